/*
 * Runs find-first/find-next directory searches over a POSIX directory stream, reporting each
 * match's attributes, size and packed DOS modification time. FindFirst closes any earlier search
 * held in the record, splits the mask into a directory and a name pattern, and opens the stream
 * into Handle. It then hands over to FindNext, which reads entries until one passes the root rule
 * for "." and "..", the pattern and the directory mask. FindClose, also run by the destructor,
 * releases the stream.
 */
#include "platform/DirSearch.h"

#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace yve {

namespace {

bool MatchesAll(const std::string& pattern) { return pattern == "*.*" || pattern == "*"; }

bool Matches(const std::string& pattern, const std::string& name) {
    // The pattern is matched against the Windows-1251 spelling of the name, case-sensitively.
    return MatchesAll(pattern) || ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

}  // namespace

TSearchRec::~TSearchRec() { FindClose(*this); }

int FindFirst(const std::string& mask, int attr, TSearchRec& rec) {
    FindClose(rec);
    std::string dir = ExtractFilePath(mask);
    rec.Pattern = ExtractFileName(mask);
    if (rec.Pattern.empty()) rec.Pattern = "*";
    rec.Mask = attr;
    if (dir.empty()) dir = "./";
    rec.DirSys = SysName(dir);
    if (rec.DirSys.back() != '/') rec.DirSys += '/';
    rec.Root = ExpandFileName(dir) == "/";
    DIR* d = ::opendir(rec.DirSys.c_str());
    // A zero errno would read as success, so kNoMoreFiles is returned in its place.
    if (!d) return errno ? errno : kNoMoreFiles;
    rec.Handle = d;
    return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
    auto* d = static_cast<DIR*>(rec.Handle);
    if (!d) return kNoMoreFiles;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) return kNoMoreFiles;
        const std::string sysName = e->d_name;
        if (rec.Root && (sysName == "." || sysName == "..")) continue;
        const std::string name = WinName(sysName);
        if (!Matches(rec.Pattern, name)) continue;

        const std::string full = rec.DirSys + sysName;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;  // gone
        const bool isDir = S_ISDIR(st.st_mode);
        if (isDir && !(rec.Mask & faDirectory)) continue;
        rec.Attr = isDir ? faDirectory : faArchive;
        if (::access(full.c_str(), W_OK) != 0) rec.Attr |= faReadOnly;
        rec.Time = DosDateTime(st.st_mtime);
        rec.Size = isDir ? 0 : std::int64_t(st.st_size);
        rec.Name = name;
        return 0;
    }
}

void FindClose(TSearchRec& rec) {
    if (rec.Handle) ::closedir(static_cast<DIR*>(rec.Handle));
    rec.Handle = nullptr;
}

std::uint32_t DosDateTime(std::time_t t) {
    std::tm tm{};
    if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1 Jan 1980
    // Later moments clamp to 31 December 2107 23:59:58, the largest value the 7-bit year field
    // holds.
    if (tm.tm_year > 207) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
    // Example: 15 March 2024 14:30:45 packs date 44<<9 | 3<<5 | 15 = 22639 and time 14<<11 | 30<<5
    // | 22 = 29654, so odd seconds are lost.
    const std::uint32_t date = std::uint32_t(tm.tm_year - 80) << 9 | std::uint32_t(tm.tm_mon + 1) << 5 |
                               std::uint32_t(tm.tm_mday);
    const std::uint32_t time = std::uint32_t(tm.tm_hour) << 11 | std::uint32_t(tm.tm_min) << 5 |
                               std::uint32_t(tm.tm_sec / 2);
    return date << 16 | time;
}

TDateTimeFields UnpackDosDateTime(std::uint32_t packed) {
    const std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
    // Seconds come back doubled from the stored halves: a field of 22 gives 44.
    return {int(date >> 9) + 1980, int(date >> 5 & 15), int(date & 31),
            int(time >> 11), int(time >> 5 & 63), int(time & 31) * 2};
}

}  // namespace yve
