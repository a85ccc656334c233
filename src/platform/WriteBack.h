// Putting a new content of a file in place without ever losing a byte.
//
// The new content is written into a fresh file beside the file and flushed to the disk
// before anything is renamed. The old content then gets a second name (the backup) and
// the fresh file is renamed over the file's name in one step, so that at every moment,
// whatever stops the program, the name holds either its whole old or its whole new
// content, and the old content is still on disk under the name or the backup. A failure
// before the rename leaves the file untouched and removes the partial copy.
//
// A symbolic link is followed: the file it points to gets the new content (its backup
// lies beside it) and the link stays a link. The new file keeps the permissions and, when
// allowed, the owner of the old one. Other hard links of the old file keep the old
// content: the name saved to is a new file from now on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace yve {

struct TWriteBackResult {
    // 0 written; 1 the new copy could not be created, 2 not given its size (no room, a
    // file size limit), 4 not mapped, 8 not filled or not written to the disk, 16 not
    // put in place.
    int ErrCode = 0;
    std::string ErrText;  // what failed and why, for the user (Windows-1251)
    std::string Written;  // the name the new content was written to (a link's target)
    std::string Backup;   // where the old content is kept; "" when there was none
    int OtherLinks = 0;   // other hard links of the old file; they keep the old content
    bool Ok() const { return ErrCode == 0; }
};

// Writes exactly size bytes at the view it is given; false when it could not (the copy
// is then given up).
using TWriteFill = std::function<bool(char* view)>;

// Replaces the content of the file (a Windows-1251 name) by the size bytes that fill
// writes. The backup is the file's name + "~" + stamp, with ".1", ".2", ... added when
// that name is taken, so that no backup is ever replaced; the fresh copy is written as
// the name + "~~" + stamp until it is complete.
TWriteBackResult WriteBack(const std::string& winName, std::int64_t size, const TWriteFill& fill,
                           const std::string& stamp);

// Called at the named moments of a write-back (tests stop the process there).
using TWriteBackProbe = void (*)(const char* moment);
void SetWriteBackProbe(TWriteBackProbe probe);

}  // namespace yve
