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

// The listing file of a directory (a full name, with or without its trailing "/"): the
// directory's own "micros.dir", or, when the user cannot write into that directory, its
// mirror under the data directory: <data dir>mirrors<directory>micros.dir (so the listing
// of "/usr/share/doc/" lives in "<data dir>mirrors/usr/share/doc/micros.dir"). A mirror
// holds the same lines and links as the listing would in its directory.
std::string ListingNameOf(const std::string& dir);
// The directory that a listing file lists, with its trailing "/": the mirrored directory
// for a mirror, the name's own directory otherwise (the current one when it has none).
std::string ListedDirOf(const std::string& listingName);
// Whether a full name lies in the data directory's mirrors.
bool IsMirrorName(const std::string& fullName);

// When path names a "micros.dir" (in any letter case), writes the listing of its
// directory to ListingNameOf that directory; a mirror's name lists the mirrored one. The current directory is the same afterwards. True when a listing
// was written.
bool CreateMicrosDir(const std::string& path);
// When path names a "micros.dir", removes the generated lines from that listing (from the
// directory's mirror, when it has one); a listing left with fewer than three bytes is
// deleted, and an emptied mirror goes with its empty directories.
void ClearMicrosDir(const std::string& path);

// Whether a listing line was generated: "----" in its columns 60 to 63.
bool IsGeneratedLine(const std::string& line);

// The pieces of a listing, for callers that show or test them.
void SortDirList(TDirList& list);   // directories first by name, then files by extension and name
std::vector<std::string> ListingLines(const TDirList& list, const std::string& dirPath,
                                      std::int64_t diskFree);

}  // namespace yve
