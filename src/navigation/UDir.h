// Directories as text: the listing file "micros.dir" that the editor writes into a
// directory just before showing it, and strips back to the user's own lines when it is
// left. Every generated line carries "!----!" in columns 59 to 64 and then the full name
// it links to; any other line is the user's and survives every regeneration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yve {

inline constexpr const char* kMicrosDir = "micros.dir";
inline constexpr const char* kMicrosTmp = "micros.tmp";
inline constexpr int kMarkerColumn = 59;       // "!----!" in columns 59..64
inline constexpr int kMaxDirEntries = 4096;    // further entries are not listed
inline constexpr int kUserLineMax = 128;       // user lines are carried over cut to this

// One directory entry as the search reported it.
class TDirRec {
public:
    std::uint16_t Attr = 0;  // 0x10: a directory
    std::uint32_t Time = 0;  // packed DOS date-time
    std::int64_t Size = 0;
    std::string Name;
};
using TDirList = std::vector<TDirRec>;

// When path names a "micros.dir" (in any letter case), writes the listing of its
// directory there. The current directory is the same afterwards. True when a listing
// was written.
bool CreateMicrosDir(const std::string& path);
// When path names a "micros.dir", removes the generated lines from it; a listing left
// with fewer than three bytes is deleted.
void ClearMicrosDir(const std::string& path);

// Whether a listing line was generated: "----" in its columns 60 to 63.
bool IsGeneratedLine(const std::string& line);

// The pieces of a listing, for callers that show or test them.
void SortDirList(TDirList& list);   // directories first by name, then files by extension and name
std::vector<std::string> ListingLines(const TDirList& list, const std::string& dirPath,
                                      std::int64_t diskFree);

}  // namespace yve
