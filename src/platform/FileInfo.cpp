/*
 * Fills a TFileInfo from one stat of the expanded name, which follows symbolic links. An empty
 * name or a failed stat leaves Kind Missing with zero size and time, though FullName is still set.
 */
#include "platform/FileInfo.h"

#include <sys/stat.h>

#include "platform/DirSearch.h"
#include "platform/Files.h"

namespace yve {

TFileInfo FileInfoOf(const std::string& winName) {
    TFileInfo info;
    info.FullName = ExpandFileName(winName);
    struct stat st;
    if (winName.empty() || ::stat(SysName(info.FullName).c_str(), &st) != 0) return info;
    info.Kind = S_ISREG(st.st_mode)   ? TFileKind::Regular
                : S_ISDIR(st.st_mode) ? TFileKind::Directory
                                      : TFileKind::Other;
    info.Size = S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : 0;
    info.TimeFile = DosDateTime(st.st_mtime);
    return info;
}

}  // namespace yve
