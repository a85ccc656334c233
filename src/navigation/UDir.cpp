#include "navigation/UDir.h"

#include <algorithm>
#include <unistd.h>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/DirSearch.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/TextFile.h"
#include "text/YVFile.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

const std::string kMarker = "!----!";
constexpr int kLeftPart = kMarkerColumn - 1;  // characters before the marker
constexpr int kMinBaseWidth = 8;              // the name column never shrinks below this

bool IsMicrosDirName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return name == "MICROS.DIR";
}

bool IsDir(const TDirRec& r) { return (r.Attr & faDirectory) != 0; }

// Base name and extension of the columns: split at the last dot; "." and ".." have none.
void SplitName(const std::string& name, std::string& base, std::string& ext) {
    const std::string dotted = name == "." || name == ".." ? std::string() : ExtractFileExt(name);
    base = name.substr(0, name.size() - dotted.size());
    ext = dotted.empty() ? std::string() : dotted.substr(1);
}

// The extension files are sorted by: after the first dot, unless the name starts with it.
std::string SortExt(const std::string& name) {
    const auto dot = name.find('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

std::string DateText(std::uint32_t packed) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const TDateTimeFields f = UnpackDosDateTime(packed);
    const char* month = f.Month >= 1 && f.Month <= 12 ? kMonths[f.Month - 1] : "???";
    return IntToWidth(f.Day, 4) + "-" + month + "-" + IntToZeroPad(f.Year % 100, 2) +
           IntToWidth(f.Hour, 3) + ":" + IntToZeroPad(f.Minute, 2);
}

std::string ParentPath(const std::string& dirPath) {
    if (dirPath.size() < 2) return dirPath;
    const auto slash = dirPath.rfind('/', dirPath.size() - 2);
    return slash == std::string::npos ? dirPath : dirPath.substr(0, slash + 1);
}

std::string LinkOf(const TDirRec& r, const std::string& dirPath) {
    if (r.Name == ".") return {};
    std::string link;
    if (r.Name == "..")
        link = ParentPath(dirPath) + kMicrosDir;
    else if (IsDir(r))
        link = dirPath + r.Name + "/" + kMicrosDir;
    else
        link = dirPath + r.Name;
    // The reader trims the link; quotes keep a name that ends in a blank. (Names read
    // from the disk are spelt with such a blank escaped, and never hold a quote.)
    if (link.back() == ' ' && link.find('"') == std::string::npos) link = '"' + link + '"';
    return link;
}

std::string HeaderLine(const std::string& dirPath) {
    constexpr std::size_t room = kLeftPart - 3;  // two blanks before, one after
    const std::string path = dirPath.size() <= room ? PadCut(dirPath, int(room))
                                                    : "*" + dirPath.substr(dirPath.size() - room + 1);
    return "  " + path + " " + kMarker;
}

// Everything below the user's lines, as one pass over the file system read it.
TDirList ReadDir(const std::string& dirPath) {
    TDirList list;
    TSearchRec sr;
    for (int rc = FindFirst(dirPath + "*.*", faReadOnly | faDirectory | faArchive, sr);
         rc == 0 && int(list.size()) < kMaxDirEntries; rc = FindNext(sr))
        list.push_back(TDirRec{sr.Attr, sr.Time, sr.Size, sr.Name});
    FindClose(sr);
    return list;
}

bool CanEnter(const std::string& dir) {
    return DirectoryExists(dir) && ::access(SysName(dir).c_str(), X_OK) == 0;
}

// The directory that holds the mirrors, without a trailing "/"; empty without a data directory.
std::string MirrorRoot() {
    return Saver.MainDir.empty() ? std::string() : AddSlash(ExpandFileName(Saver.MainDir)) + "mirrors";
}

// The user's own lines of a listing, each cut to kUserLineMax; false when the file exists
// but cannot be read.
bool ReadUserLines(const std::string& dirFile, std::vector<std::string>& lines) {
    if (!FileExists(dirFile)) return true;
    TTextFile old;
    if (!OpenText(old, 0, dirFile)) return false;
    std::string line;
    while (old.ReadLn(line)) {
        if (int(line.size()) > kUserLineMax) line.resize(kUserLineMax);
        if (!IsGeneratedLine(line)) lines.push_back(line);
    }
    old.Close();
    return true;
}

// Writes the listing of dirPath into dirFile (its own "micros.dir" or its mirror).
bool WriteListing(const std::string& dirPath, const std::string& dirFile) {
    const std::string tmpFile = ExtractFilePath(dirFile) + kMicrosTmp;
    const bool mirrored = dirFile != dirPath + kMicrosDir;
    if (mirrored && !ForceDirectories(ExtractFilePath(dirFile))) {
        Warn("Can't create file (" + dirFile + ")");
        return false;
    }

    TDirList list = ReadDir(dirPath);
    SortDirList(list);

    std::vector<std::string> lines;
    // A new mirror starts from the user's lines of the directory's own listing, if any.
    const std::string userSource = mirrored && !FileExists(dirFile) ? dirPath + kMicrosDir : dirFile;
    if (!ReadUserLines(userSource, lines) && userSource == dirFile) {
        // Without its user lines the listing must not be replaced.
        Warn("ERROR:  file not found (" + userSource + ")");
        return false;
    }
    for (auto& line : ListingLines(list, dirPath, DiskFree(dirPath))) lines.push_back(std::move(line));

    // The new listing is complete on disk before it replaces the old one.
    TTextFile tmp;
    bool ok = OpenText(tmp, 1, tmpFile);
    for (std::size_t i = 0; ok && i < lines.size(); ++i) ok = tmp.WriteLn(lines[i]);
    ok = tmp.Close() && ok;
    if (!ok) {
        Warn("Can't create file (" + tmpFile + ")");
        return false;
    }
    if (!RenameOver(tmpFile, dirFile)) {
        DeleteIfExists(tmpFile);
        Warn("Can't create file (" + dirFile + ")");
        return false;
    }
    return true;
}

// Removes a mirror's directories that hold nothing any more, up to the mirrors' own.
void RemoveEmptyMirrorDirs(std::string dir) {
    const std::string root = MirrorRoot();
    while (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0) {
        if (!RemoveDir(dir)) return;
        dir = ParentPath(AddSlash(dir));
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    }
    if (dir == root) RemoveDir(root);
}

void StripListing(const std::string& dirFile) {
    const std::string dirPath = ExtractFilePath(dirFile);
    const std::string tmpFile = dirPath + kMicrosTmp;
    if (!CanEnter(dirPath) || !FileExists(dirFile)) return;
    TTextFile in, out;
    if (!OpenText(in, 0, dirFile)) {
        Tras(qbDirer, "ClearMicrosDir: " + dirFile + " не удалось переписать"_w);
        return;
    }
    std::vector<std::string> kept;
    std::string line;
    while (in.ReadLn(line))
        if (!IsGeneratedLine(line)) kept.push_back(std::move(line));
    in.Close();
    // A listing of generated lines only (the usual case) holds nothing of the user's.
    if (kept.empty()) {
        RemoveFile(dirFile);
        return;
    }
    if (!OpenText(out, 1, tmpFile)) {
        Tras(qbDirer, "ClearMicrosDir: " + dirFile + " не удалось переписать"_w);
        return;
    }
    bool ok = true;
    for (std::size_t i = 0; ok && i < kept.size(); ++i) ok = out.WriteLn(kept[i]);
    ok = out.Close() && ok;
    if (!ok || !RenameOver(tmpFile, dirFile)) {
        DeleteIfExists(tmpFile);
        Tras(qbDirer, "ClearMicrosDir: " + dirFile + " не удалось переписать"_w);
        return;
    }
    DeleteIfTiny(dirFile);
}

}  // namespace

bool IsGeneratedLine(const std::string& line) {
    return line.size() >= std::size_t(kMarkerColumn + 4) && line.compare(kMarkerColumn, 4, "----") == 0;
}

void SortDirList(TDirList& list) {
    const auto firstFile = std::stable_partition(list.begin(), list.end(), IsDir);
    // Ordinal byte order: std::string compares its characters as unsigned bytes.
    std::sort(list.begin(), firstFile, [](const TDirRec& a, const TDirRec& b) { return a.Name < b.Name; });
    std::sort(firstFile, list.end(), [](const TDirRec& a, const TDirRec& b) {
        const std::string ea = SortExt(a.Name), eb = SortExt(b.Name);
        return ea != eb ? ea < eb : a.Name < b.Name;
    });
}

std::vector<std::string> ListingLines(const TDirList& list, const std::string& dirPath,
                                      std::int64_t diskFree) {
    struct TCols {
        std::string base, ext, size;
    };
    std::vector<TCols> cols(list.size());
    int wb = 0, we = 0, ws = 0;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SplitName(list[i].Name, cols[i].base, cols[i].ext);
        cols[i].size = IsDir(list[i]) ? "<DIR>" : IntToDec(list[i].Size);
        wb = std::max(wb, int(cols[i].base.size()));
        we = std::max(we, int(cols[i].ext.size()));
        ws = std::max(ws, int(cols[i].size.size()));
        total += list[i].Size;
    }
    // Name, blank, extension, blank, size and the 17-character date take 58 characters
    // with the gap; when they do not fit, the name column gives way first, and very wide
    // extension or size columns are cut too, so the marker always stands in column 59.
    int gap = 39 - (wb + we + ws);
    if (wb + we + ws + 22 > kLeftPart) {
        if (we + ws > 38 - kMinBaseWidth) {
            ws = std::min(ws, 15);
            we = std::min(we, 38 - kMinBaseWidth - ws);
        }
        wb = 38 - we - ws;
        gap = 1;
    }

    std::vector<std::string> lines;
    lines.reserve(list.size() + 3);
    lines.push_back(std::string(kLeftPart, ':') + kMarker);
    lines.push_back(HeaderLine(dirPath));
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.push_back(PadCut(cols[i].base, wb) + " " + PadCut(cols[i].ext, we) + " " +
                        PadCutLeft(cols[i].size, ws) + DateText(list[i].Time) + std::string(std::size_t(gap), ' ') +
                        kMarker + LinkOf(list[i], dirPath));
    std::string summary = " " + IntToDec(std::int64_t(list.size())) + " files, " + IntToDec(total) + " bytes, " +
                          IntToDec(diskFree) + " bytes free";
    if (int(summary.size()) > kUserLineMax) summary.resize(kUserLineMax);
    lines.push_back(PadCut(summary, kLeftPart) + kMarker);
    return lines;
}

bool IsMirrorName(const std::string& fullName) {
    const std::string root = MirrorRoot();
    return !root.empty() && fullName.size() > root.size() && fullName.compare(0, root.size(), root) == 0 &&
           fullName[root.size()] == '/';
}

std::string ListedDirOf(const std::string& listingName) {
    const std::string full = ExpandFileName(listingName);
    std::string dir = ExtractFilePath(full);
    if (dir.empty()) dir = AddSlash(GetCurrentDir());
    return IsMirrorName(dir) ? dir.substr(MirrorRoot().size()) : dir;
}

std::string ListingNameOf(const std::string& dir) {
    const std::string path = AddSlash(ExpandFileName(dir));
    const std::string root = MirrorRoot();
    // Only a directory that exists and cannot be written is mirrored; a missing one keeps
    // its own name, so that what is reported about it names the directory.
    if (root.empty() || IsMirrorName(path) || !DirectoryExists(path) || DirIsWritable(path))
        return path + kMicrosDir;
    return root + path + kMicrosDir;
}

bool CreateMicrosDir(const std::string& path) {
    const std::string full = ExpandFileName(path);
    std::string name = ExtractFileName(full);
    if (name.empty()) name = kMicrosDir;
    if (!IsMicrosDirName(name)) return false;
    const std::string dir = ListedDirOf(full);
    bool ok = false;
    if (!CanEnter(dir))
        Tras(qbWarn, "В каталог \""_w + dir + "\" не удаётся зайти!"_w);
    else
        ok = WriteListing(dir, ListingNameOf(dir));
    Tras(qbDirer, "CreateMicrosDir=" + dir + "|" + full);
    return ok;
}

void ClearMicrosDir(const std::string& path) {
    const std::string full = ExpandFileName(path);
    const std::string name = ExtractFileName(full);
    Tras(qbDirer, "ClearMicrosDir=" + ExtractFilePath(full) + "|" + name);
    if (!IsMicrosDirName(name)) return;
    const std::string dirFile = IsMirrorName(full) ? ExtractFilePath(full) + kMicrosDir : ListingNameOf(ListedDirOf(full));
    StripListing(dirFile);
    if (IsMirrorName(dirFile) && !PathExists(dirFile)) {
        std::string dir = ExtractFilePath(dirFile);
        dir.pop_back();
        RemoveEmptyMirrorDirs(dir);
    }
}

}  // namespace yve
