#include "navigation/UDir.h"

#include <algorithm>
#include <unistd.h>

#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "platform/DirSearch.h"
#include "platform/Files.h"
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

// A name as it may stand in a line: a line end or other control byte in a file name
// would split or garble the listing.
std::string Shown(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return name;
}

// Base name and extension of the columns: split at the last dot; "." and ".." have none.
void SplitName(const std::string& name, std::string& base, std::string& ext) {
    const auto dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string::npos) {
        base = name;
        ext.clear();
    } else {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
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
        link = dirPath + Shown(r.Name) + "/" + kMicrosDir;
    else
        link = dirPath + Shown(r.Name);
    // The reader trims the link; quotes keep a name that ends in a blank.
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

bool WriteListing(const std::string& dirPath) {
    const std::string dirFile = dirPath + kMicrosDir;
    const std::string tmpFile = dirPath + kMicrosTmp;

    TDirList list = ReadDir(dirPath);
    SortDirList(list);

    std::vector<std::string> lines;
    if (FileExists(dirFile)) {
        TTextFile old;
        if (!OpenText(old, 0, dirFile)) {
            // Without its user lines the listing must not be replaced.
            Warn("ERROR:  file not found (" + dirFile + ")");
            return false;
        }
        std::string line;
        while (old.ReadLn(line)) {
            if (int(line.size()) > kUserLineMax) line.resize(kUserLineMax);
            if (!IsGeneratedLine(line)) lines.push_back(line);
        }
        old.Close();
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

void StripListing(const std::string& dirPath) {
    const std::string dirFile = dirPath + kMicrosDir;
    const std::string tmpFile = dirPath + kMicrosTmp;
    if (!CanEnter(dirPath) || !FileExists(dirFile)) return;
    TTextFile in, out;
    if (!OpenText(in, 0, dirFile) || !OpenText(out, 1, tmpFile)) {
        Tras(qbDirer, "ClearMicrosDir: " + dirFile + " не удалось переписать"_w);
        return;
    }
    std::string line;
    bool ok = true;
    while (ok && in.ReadLn(line))
        if (!IsGeneratedLine(line)) ok = out.WriteLn(line);
    in.Close();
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
        SplitName(Shown(list[i].Name), cols[i].base, cols[i].ext);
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

bool CreateMicrosDir(const std::string& path) {
    const std::string full = ExpandFileName(path);
    std::string name = ExtractFileName(full);
    if (name.empty()) name = kMicrosDir;
    if (!IsMicrosDirName(name)) return false;
    std::string dir = ExtractFilePath(full);
    if (dir.empty()) dir = GetCurrentDir();
    bool ok = false;
    if (!CanEnter(dir))
        Tras(qbWarn, "В каталог \""_w + dir + "\" не удаётся зайти!"_w);
    else
        ok = WriteListing(AddSlash(dir));
    Tras(qbDirer, "CreateMicrosDir=" + dir + "|" + full);
    return ok;
}

void ClearMicrosDir(const std::string& path) {
    const std::string full = ExpandFileName(path);
    std::string dir = ExtractFilePath(full);
    const std::string name = ExtractFileName(full);
    Tras(qbDirer, "ClearMicrosDir=" + dir + "|" + name);
    if (!IsMicrosDirName(name)) return;
    if (dir.empty()) dir = GetCurrentDir();
    if (!dir.empty()) StripListing(AddSlash(dir));
}

}  // namespace yve
