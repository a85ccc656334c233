// Directory search in the find-first / find-next manner the units expect, and the packed
// DOS date-time in which a search reports a file's modification time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace yve {

// Attribute bits of a search result and of a search's attribute mask.
enum : std::uint16_t {
    faReadOnly = 0x01,   // the user cannot write the entry
    faHidden = 0x02,     // never set here
    faSysFile = 0x04,    // never set here
    faVolumeID = 0x08,
    faDirectory = 0x10,  // the entry is (or a link to) a directory
    faArchive = 0x20,    // every entry that is not a directory
    faAnyFile = 0x3F,
};

// One result, and the open search it came from.
struct TSearchRec {
    std::uint16_t Attr = 0;
    std::uint32_t Time = 0;  // packed DOS date-time of the modification, local time
    std::int64_t Size = 0;   // bytes; 0 for a directory
    std::string Name;        // Windows-1251, without the path

    TSearchRec() = default;
    ~TSearchRec();
    TSearchRec(const TSearchRec&) = delete;
    TSearchRec& operator=(const TSearchRec&) = delete;

    void* Handle = nullptr;  // the open directory stream
    std::string DirSys;      // the directory, file-system bytes, with a trailing "/"
    std::string Pattern;     // the name part of the mask ("*.*" and "*" match every name)
    int Mask = 0;
    bool Root = false;
};

constexpr int kNoMoreFiles = 18;

// Starts a search for "directory/pattern" (Windows-1251). Entries that are directories
// are reported only when the mask holds faDirectory; "." and ".." are reported except in
// the root directory. Returns 0 with the first result, kNoMoreFiles when nothing
// matches, or the system's error number when the directory cannot be read.
int FindFirst(const std::string& mask, int attr, TSearchRec& rec);
// The next result: 0, or kNoMoreFiles at the end.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// The packed DOS date-time of a moment in local time: date (years from 1980, month, day)
// in the high word, time (hours, minutes, seconds / 2) in the low word. Moments before
// 1980 and after 2107 are held at those limits.
std::uint32_t DosDateTime(std::time_t t);

struct TDateTimeFields {
    int Year, Month, Day, Hour, Minute, Second;
};
TDateTimeFields UnpackDosDateTime(std::uint32_t packed);

}  // namespace yve
