// The registry across runs: the tables History.txt and Stack.txt, aligned for reading by
// eye and read back by field position.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "config/USaver.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "util/StrUtil.h"
#include "util/yvDate.h"

namespace yve {

namespace {

// ---- Writing ----

enum class TCell {
    Right,      // right-justified; the column grows to its longest value
    Left,       // left-justified; likewise
    Fixed,      // a time text of fixed width; a longer one is cut with a leading "*"
    FixedOrEmpty  // as Fixed, but an empty text stays an empty field
};

template <class TRec>
struct TColumn {
    std::string Head;  // Windows-1251
    int MinWidth;
    TCell Kind;
    std::string (*Value)(const TRec& rec, int recNo);
};

std::string Hex(std::uint32_t v) {
    std::string s = IntToHexStr(v);
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Dec(std::uint64_t v) { return std::to_string(v); }
std::string Dec(std::uint32_t v) { return Dec(static_cast<std::uint64_t>(v)); }
std::string Dec(int v) { return IntToDec(v); }

// Writes one table through the data-file channel: the title, the heads, a line per record.
// Every column is at least as wide as its longest value, so no value is cut and the
// columns stay aligned down the table; only a time text longer than its fixed width is
// cut.
template <class TRec, std::size_t N>
bool WriteTable(const std::string& shortName, const std::string& title, const TColumn<TRec> (&cols)[N],
                const std::vector<std::unique_ptr<TRec>>& recs, bool quiet, bool& couldNotOpen) {
    couldNotOpen = false;
    int widths[N];
    for (std::size_t c = 0; c < N; ++c) widths[c] = cols[c].MinWidth;
    for (std::size_t r = 0; r < recs.size(); ++r)
        for (std::size_t c = 0; c < N; ++c)
            if (cols[c].Kind == TCell::Right || cols[c].Kind == TCell::Left)
                widths[c] = std::max(widths[c], static_cast<int>(cols[c].Value(*recs[r], static_cast<int>(r + 1)).size()));

    if (!Saver.PickOut(shortName)) {
        couldNotOpen = true;
        return false;
    }
    TTextFile& out = Saver.OutFile;
    out.WriteLn(title);
    std::string line = "|";
    for (std::size_t c = 0; c < N; ++c) line += AlignFld(cols[c].Head, widths[c], -1) + "|";
    out.WriteLn(line);
    for (std::size_t r = 0; r < recs.size() && !out.Failed(); ++r) {
        line.assign(1, '|');
        for (std::size_t c = 0; c < N; ++c) {
            const std::string v = cols[c].Value(*recs[r], static_cast<int>(r + 1));
            switch (cols[c].Kind) {
            case TCell::Right: line += PadCutLeft(v, widths[c]); break;
            case TCell::Left: line += PadCut(v, widths[c]); break;
            case TCell::FixedOrEmpty:
                if (!v.empty()) line += PadCutLeft(v, widths[c]);
                break;
            case TCell::Fixed: line += PadCutLeft(v, widths[c]); break;
            }
            line += '|';
        }
        out.WriteLn(line);
    }
    // A periodic save must not put up a box each time the disk refuses.
    return quiet ? out.Close() : Saver.CloseOut();
}

const TColumn<TVFSFileRec> kHistoryCols[] = {
    {"N п/п"_w, 5, TCell::Right, [](const TVFSFileRec&, int n) { return Dec(n); }},
    {"IDFile  ", 2, TCell::Right, [](const TVFSFileRec& f, int) { return Hex(f.IDFile); }},
    {"Path", 4, TCell::Left, [](const TVFSFileRec& f, int) { return f.Path; }},
    {"Name", 4, TCell::Left, [](const TVFSFileRec& f, int) { return f.Name; }},
    {"Size", 4, TCell::Right, [](const TVFSFileRec& f, int) { return Dec(f.Size); }},
    {"Time Create", 17, TCell::FixedOrEmpty, [](const TVFSFileRec& f, int) { return FileDateText(f.TimeFile); }},
    {"Time Enter", 18, TCell::Fixed, [](const TVFSFileRec& f, int) { return ClockText(f.TimeEnter); }},
    {"Time Esc", 18, TCell::Fixed, [](const TVFSFileRec& f, int) { return ClockText(f.TimeEsc); }},
    {"TimeOnAir", 14, TCell::Fixed, [](const TVFSFileRec& f, int) { return DurationText(f.TimeOnAir); }},
    {"Count", 5, TCell::Right, [](const TVFSFileRec& f, int) { return Dec(f.Count); }},
    {"IStack", 6, TCell::Right, [](const TVFSFileRec& f, int) { return Dec(f.IStack); }},
};

using TS = TVFSStackRec;
const TColumn<TS> kStackCols[] = {
    {"Num", 5, TCell::Right, [](const TS&, int n) { return Dec(n); }},
    {"IDStack ", 3, TCell::Right, [](const TS& s, int) { return Hex(s.IDStack); }},
    {"IDFile  ", 3, TCell::Right, [](const TS& s, int) { return Hex(s.IDFile); }},
    {"Time File", 17, TCell::FixedOrEmpty, [](const TS& s, int) { return FileDateText(s.TimeFile); }},
    {"Size", 4, TCell::Right, [](const TS& s, int) { return Dec(s.Size); }},
    {"Pg", 3, TCell::Right, [](const TS& s, int) { return Dec(s.LastPos.KPg); }},
    {"Str", 4, TCell::Right, [](const TS& s, int) { return Dec(s.LastPos.IStr); }},
    {"Pos", 3, TCell::Right, [](const TS& s, int) { return Dec(s.LastPos.JPos); }},
    {"C", 1, TCell::Right, [](const TS& s, int) { return std::string(1, ModeLetter(s.LastPos.Mode)); }},
    {"P.X", 5, TCell::Left, [](const TS& s, int) { return Dec(s.LastPos.furnax.X); }},
    {"P.Y", 5, TCell::Left, [](const TS& s, int) { return Dec(s.LastPos.furnax.Y); }},
    {"W.X", 5, TCell::Left, [](const TS& s, int) { return Dec(s.LastPos.Frame.X); }},
    {"W.Y", 5, TCell::Left, [](const TS& s, int) { return Dec(s.LastPos.Frame.Y); }},
    {"E", 1, TCell::Right, [](const TS& s, int) { return Dec(s.CaseEntering); }},
    {"PFId    ", 2, TCell::Right, [](const TS& s, int) { return Hex(s.Parent.IDFile); }},
    {"PSId    ", 2, TCell::Right, [](const TS& s, int) { return Hex(s.Parent.IDStack); }},
    {"PPg", 3, TCell::Right, [](const TS& s, int) { return Dec(s.Parent.LastPos.KPg); }},
    {"PStr", 4, TCell::Right, [](const TS& s, int) { return Dec(s.Parent.LastPos.IStr); }},
    {"PPo", 3, TCell::Right, [](const TS& s, int) { return Dec(s.Parent.LastPos.JPos); }},
    {"CFId    ", 2, TCell::Right, [](const TS& s, int) { return Hex(s.Child.IDFile); }},
    {"CSId    ", 2, TCell::Right, [](const TS& s, int) { return Hex(s.Child.IDStack); }},
    {"CPg", 3, TCell::Right, [](const TS& s, int) { return Dec(s.Child.LastPos.KPg); }},
    {"CStr", 4, TCell::Right, [](const TS& s, int) { return Dec(s.Child.LastPos.IStr); }},
    {"CPo", 3, TCell::Right, [](const TS& s, int) { return Dec(s.Child.LastPos.JPos); }},
    {"Time Create", 18, TCell::Fixed, [](const TS& s, int) { return ClockText(s.TimeCreate); }},
    {"Time Enter", 18, TCell::Fixed, [](const TS& s, int) { return ClockText(s.TimeEnter); }},
    {"Time Esc", 18, TCell::Fixed, [](const TS& s, int) { return ClockText(s.TimeEsc); }},
    {"TimeOnAir", 14, TCell::Fixed, [](const TS& s, int) { return DurationText(s.TimeOnAir); }},
    {"KEnt", 4, TCell::Right, [](const TS& s, int) { return Dec(s.CountEnter); }},
    {"KRet", 4, TCell::Right, [](const TS& s, int) { return Dec(s.CountReturn); }},
    {"IPrev", 6, TCell::Right, [](const TS& s, int) { return Dec(s.IPrev); }},
};

// ---- Reading ----

constexpr int kHistoryFields = 11;
constexpr int kStackFields = 31;

// The fields of a table line: the texts between its "|", trimmed. False when the line is
// not framed by "|" (text outside the frame, or fewer than two "|").
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    const std::size_t first = line.find('|');
    const std::size_t last = line.rfind('|');
    if (first == std::string_view::npos || first == last) return false;
    auto blank = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    };
    if (!blank(line.substr(0, first)) || !blank(line.substr(last + 1))) return false;
    std::size_t from = first + 1;
    while (from <= last) {
        const std::size_t bar = line.find('|', from);
        std::string_view f = line.substr(from, bar - from);
        while (!f.empty() && static_cast<unsigned char>(f.front()) <= ' ') f.remove_prefix(1);
        while (!f.empty() && static_cast<unsigned char>(f.back()) <= ' ') f.remove_suffix(1);
        fields.push_back(f);
        from = bar + 1;
    }
    return true;
}

// A decimal number of the field's type (a sign only for signed types), or hexadecimal
// (upper or lower case, "0x" tolerated). Returns 0 when it converts, else the 1-based
// position of the first character that does not fit (a digit that overflows included);
// the value is then 0.
template <class T>
int ReadNumber(std::string_view s, bool hex, T& out) {
    out = 0;
    using TWide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
    std::size_t i = 0;
    bool negative = false;
    if (!hex && std::is_signed_v<T> && !s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        i = 1;
    }
    if (hex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) i = 2;
    if (i >= s.size()) return static_cast<int>(i) + 1;
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1
                                         : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return static_cast<int>(i) + 1;
        if (v > (limit - d) / base) return static_cast<int>(i) + 1;
        v = v * base + d;
    }
    out = !negative ? static_cast<T>(v) : v == 0 ? T(0) : static_cast<T>(-static_cast<TWide>(v - 1) - 1);
    return 0;
}

// Reads the fields of one line, counting what does not convert.
class TFieldReader {
public:
    explicit TFieldReader(const std::vector<std::string_view>& fields) : fields_(fields) {}
    int Bad = 0;

    std::string Text(int k) const { return std::string(fields_[static_cast<std::size_t>(k - 1)]); }

    template <class T>
    void Number(int k, const char* name, T& out) { Convert(k, name, false, out); }
    template <class T>
    void HexNumber(int k, const char* name, T& out) { Convert(k, name, true, out); }

    void FileDate(int k, const char* name, TFileTime& out) { Time(k, name, FileDateFromText(Field(k)), out); }
    void Clock(int k, const char* name, TRegTime& out) { Time(k, name, ClockFromText(Field(k)), out); }
    void Duration(int k, const char* name, TRegTime& out) {
        // A span of 1000 days or more was written cut to "*" and the last two digits of its
        // days: read it as the smallest such span (exact from 1000 to 1099 days).
        std::string_view s = Field(k);
        if (!s.empty() && s[0] == '*') {
            const auto rest = DurationFromText(s.substr(1));
            Time(k, name, rest ? std::optional<TRegTime>(*rest + 1000 * kTenthsPerDay) : std::nullopt, out);
            return;
        }
        Time(k, name, DurationFromText(s), out);
    }

private:
    std::string_view Field(int k) const { return fields_[static_cast<std::size_t>(k - 1)]; }

    template <class T>
    void Convert(int k, const char* name, bool hex, T& out) {
        const std::string_view s = Field(k);
        if (const int err = ReadNumber(s, hex, out)) {
            ++Bad;
            Tras(0, std::string(hex ? "Err StrToHex(" : "Err StrToInt(") + name + ") <" + std::string(s) +
                        "> IErr=" + Dec(err));
        }
    }
    template <class T, class V>
    void Time(int k, const char* name, const std::optional<V>& v, T& out) {
        out = v ? static_cast<T>(*v) : T(0);
        if (!v) {
            ++Bad;
            Tras(0, std::string("Err StrToTime(") + name + ") <" + std::string(Field(k)) + ">");
        }
    }

    const std::vector<std::string_view>& fields_;
};

// A History line with more fields than the table has "|" inside its path or name (a
// name on disk may hold one): the fields before and after those two are fixed in number,
// and the path ends with "/" while a name holds none, so the split is at the first "|"
// after the last "/".
bool JoinPathAndName(std::vector<std::string_view>& fields, std::string& path,
                     std::string& name) {
    if (fields.size() == kHistoryFields) {
        path = fields[2];
        name = fields[3];
        return true;
    }
    if (fields.size() < kHistoryFields) return false;
    // The raw text from the start of field 3 to the end of the field before the last seven.
    const char* from = fields[2].data();
    const char* to = fields[fields.size() - 8].data() + fields[fields.size() - 8].size();
    std::string_view middle(from, static_cast<std::size_t>(to - from));
    const std::size_t slash = middle.rfind('/');
    if (slash == std::string_view::npos) return false;
    const std::size_t bar = middle.find('|', slash);
    if (bar == std::string_view::npos) return false;
    path = Trim(middle.substr(0, bar));
    name = Trim(middle.substr(bar + 1));
    // Fields 3 and 4 stay as places; the rest follow at their numbers.
    fields.erase(fields.begin() + 4, fields.begin() + static_cast<std::ptrdiff_t>(fields.size() - 7));
    return true;
}

// What went wrong reading one table, for the one message after loading.
struct TTableDamage {
    std::string FileName;
    int BadLines = 0;
    int Loops = 0;
    bool Unreadable = false;
    std::string KeptAs;  // where the damaged file was kept, "" when it could not be
    bool Damaged() const { return BadLines > 0 || Loops > 0 || Unreadable; }
};

// Reads the table's lines after its title and heads, calling take(line) for each
// non-empty one. False when the file exists but could not be opened for reading.
template <class F>
bool ReadTable(const std::string& shortName, F take) {
    const std::string path = Saver.MainDir + TSaver::DataFileName(shortName);
    const bool existed = FileExists(path);
    if (!Saver.PickOut(shortName + "L")) return !existed;
    TTextFile& in = Saver.OutFile;
    std::string line;
    for (int n = 1; in.ReadLn(line); ++n) {
        if (n <= 2 || Trim(line).empty()) continue;
        take(line);
    }
    Saver.CloseOut();
    return true;
}

// Keeps the damaged table beside the one the next save writes: a copy "<name>.bad" (or
// ".bad2", ... when an older one is there), or the file itself moved aside when it cannot
// be read.
void KeepAside(TTableDamage& d) {
    const std::string path = Saver.MainDir + d.FileName;
    for (int i = 1; i < 100; ++i) {
        const std::string aside = path + ".bad" + (i == 1 ? std::string() : Dec(i));
        if (PathExists(aside)) continue;
        if (d.Unreadable ? RenameFile(path, aside) : CopyFileNew(path, aside)) d.KeptAs = aside;
        return;
    }
}

void TellDamage(const TTableDamage& h, const TTableDamage& s) {
    if (!h.Damaged() && !s.Damaged()) return;
    std::string text = "Таблицы посещений прочитаны с ошибками; всё, что прочиталось, сохранено."_w;
    for (const TTableDamage* d : {&h, &s}) {
        if (!d->Damaged()) continue;
        text += "\n" + d->FileName + ":";
        if (d->Unreadable) text += " не читается;"_w;
        if (d->BadLines) text += " строк с ошибками "_w + Dec(d->BadLines) + ";";
        if (d->Loops) text += " разорвано петель в ссылках на родителя "_w + Dec(d->Loops) + ";";
        text += d->KeptAs.empty() ? " копию сохранить не удалось"_w : " прежний файл сохранён как "_w + d->KeptAs;
    }
    Warn(text);
}

}  // namespace

void TFiler::Load() {
    Clear();
    TTableDamage history, stack;
    history.FileName = TSaver::DataFileName("History");
    stack.FileName = TSaver::DataFileName("Stack");
    std::vector<std::string_view> fields;

    history.Unreadable = !ReadTable("History", [&](const std::string& line) {
        auto f = std::make_unique<TVFSFileRec>();
        if (!SplitFields(line, fields) || !JoinPathAndName(fields, f->Path, f->Name)) {
            ++history.BadLines;
            Tras(0, "Err Filer.Load: <"_w + line + ">");
            return;
        }
        TFieldReader r(fields);
        r.HexNumber(2, "IDFile", f->IDFile);
        r.Number(5, "Volume", f->Size);
        r.FileDate(6, "TimeFile", f->TimeFile);
        r.Clock(7, "TimeEnter", f->TimeEnter);
        r.Clock(8, "TimeEsc", f->TimeEsc);
        r.Duration(9, "TimeOnAir", f->TimeOnAir);
        r.Number(10, "Counter", f->Count);
        r.Number(11, "IStack", f->IStack);
        f->Present = 1;
        const int count = AddFile(std::move(f));
        int number;
        r.Number(1, "Number", number);
        if (number != count) Tras(qbFiler, "Err Filer.Load("_w + r.Text(1) + " на место "_w + Dec(count));
        if (r.Bad) ++history.BadLines;
    });

    std::unordered_map<std::uint32_t, int> fileIndex;
    fileIndex.reserve(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) fileIndex.emplace(files_[i]->IDFile, static_cast<int>(i + 1));

    bool numberTold = false;
    stack.Unreadable = !ReadTable("Stack", [&](const std::string& line) {
        if (!SplitFields(line, fields) || fields.size() != kStackFields) {
            ++stack.BadLines;
            Tras(0, "Err Filer.StackLoad: <"_w + line + ">");
            return;
        }
        auto s = std::make_unique<TVFSStackRec>(Owner);
        TFieldReader r(fields);
        r.HexNumber(2, "ID", s->IDStack);
        r.HexNumber(3, "IDFile", s->IDFile);
        r.FileDate(4, "TimeFile", s->TimeFile);
        r.Number(5, "Volume", s->Size);
        r.Number(6, "LastPos.KPg", s->LastPos.KPg);
        r.Number(7, "LastPos.IStr", s->LastPos.IStr);
        r.Number(8, "LastPos.JPos", s->LastPos.JPos);
        s->LastPos.Mode = ModeFromLetter(r.Text(9).empty() ? '\0' : r.Text(9)[0]);
        r.Number(10, "LastPos.furnax.X", s->LastPos.furnax.X);
        r.Number(11, "LastPos.furnax.X", s->LastPos.furnax.Y);
        r.Number(12, "LastPos.Frame.X", s->LastPos.Frame.X);
        r.Number(13, "LastPos.Frame.Y", s->LastPos.Frame.Y);
        r.Number(14, "CaseEntering", s->CaseEntering);
        r.HexNumber(15, "Parent.IDFile", s->Parent.IDFile);
        r.HexNumber(16, "Parent.IDStack", s->Parent.IDStack);
        r.Number(17, "Parent.LastPos.KPg", s->Parent.LastPos.KPg);
        r.Number(18, "Parent.LastPos.IStr", s->Parent.LastPos.IStr);
        r.Number(19, "Parent.LastPos.JPos", s->Parent.LastPos.JPos);
        r.HexNumber(20, "Child.IDFile", s->Child.IDFile);
        r.HexNumber(21, "Child.IDStack", s->Child.IDStack);
        r.Number(22, "Child.LastPos.KPg", s->Child.LastPos.KPg);
        r.Number(23, "Child.LastPos.IStr", s->Child.LastPos.IStr);
        r.Number(24, "Child.LastPos.JPos", s->Child.LastPos.JPos);
        r.Clock(25, "TimeCreate", s->TimeCreate);
        r.Clock(26, "TimeEnter", s->TimeEnter);
        r.Clock(27, "TimeEsc", s->TimeEsc);
        r.Duration(28, "TimeOnAir", s->TimeOnAir);
        r.Number(29, "CountEnter", s->CountEnter);
        r.Number(30, "CountReturn", s->CountReturn);
        r.Number(31, "IPrev", s->IPrev);
        const auto file = fileIndex.find(s->IDFile);
        s->IFile = file == fileIndex.end() ? 0 : file->second;
        const int count = AddStack(std::move(s));
        int number;
        r.Number(1, "Stack INum", number);
        if (number != count) {
            // One box is enough: a line taken out of a long table would shift all the rest.
            const std::string text = "Err Filer.StackLoad("_w + r.Text(1) + " на место "_w + Dec(count);
            if (numberTold) Tras(qbFiler, text);
            else Warn(text);
            numberTold = true;
        }
        if (r.Bad) ++stack.BadLines;
    });

    // Links between visits are stored as identifiers; a table turns them back into
    // indexes in one pass (the first visit in list order wins, as in StackIndexByID).
    std::unordered_map<std::uint32_t, int> stackIndex;
    stackIndex.reserve(stacks_.size());
    for (std::size_t i = 0; i < stacks_.size(); ++i) stackIndex.emplace(stacks_[i]->IDStack, static_cast<int>(i + 1));
    auto indexOf = [&](std::uint32_t id) {
        if (id == 0) return 0;
        const auto it = stackIndex.find(id);
        return it == stackIndex.end() ? 0 : it->second;
    };
    for (const auto& s : stacks_) {
        s->IParent = indexOf(s->Parent.IDStack);
        s->IChild = indexOf(s->Child.IDStack);
    }
    stack.Loops = BreakParentLoops();

    MissingCount = 0;
    for (CheckPos = 1; CheckPos <= FileCount(); ++CheckPos) {
        TVFSFileRec* f = FileByIndex(CheckPos);
        if (!FileExists(f->FullName())) {
            f->Present = 0;
            ++MissingCount;
        }
    }

    for (TTableDamage* d : {&history, &stack})
        if (d->Damaged()) KeepAside(*d);
    TellDamage(history, stack);
    savedStamp_ = ChangeStamp();
    savedAtMs_ = MilliCounter();
    Tras(1, "Filer загружен "_w + Dec(FileCount()) + " файлов "_w + Dec(StackCount()) + " закладок"_w);
}

int TFiler::BreakParentLoops() {
    // Walk up from every visit once: 1 = on the way up being walked, 2 = known to end.
    std::vector<std::uint8_t> state(stacks_.size() + 1, 0);
    std::vector<int> way;
    int cut = 0;
    for (int start = 1; start <= StackCount(); ++start) {
        way.clear();
        int i = start;
        while (i >= 1 && i <= StackCount() && state[static_cast<std::size_t>(i)] == 0) {
            state[static_cast<std::size_t>(i)] = 1;
            way.push_back(i);
            i = StackByIndex(i)->IParent;
        }
        if (i >= 1 && i <= StackCount() && state[static_cast<std::size_t>(i)] == 1) {
            // The last visit of the way leads back into it: it keeps no parent.
            TVFSStackRec* s = StackByIndex(way.back());
            Tras(qbWarn, "Err Filer: петля в ссылках на родителя у закладки "_w + Hex(s->IDStack));
            s->Parent = TStackLink{};
            s->IParent = 0;
            ++cut;
        }
        for (const int w : way) state[static_cast<std::size_t>(w)] = 2;
    }
    return cut;
}

std::uint64_t TFiler::ChangeStamp() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(FileCount()));
    mix(static_cast<std::uint64_t>(StackCount()));
    mix(static_cast<std::uint64_t>(ICFile));
    mix(static_cast<std::uint64_t>(ICStack));
    if (const TVFSFileRec* f = CurFile()) {
        mix(f->Count);
        mix(f->TimeEnter);
        mix(f->TimeEsc);
    }
    if (const TVFSStackRec* s = CurStack()) {
        mix(s->CountEnter);
        mix(s->CountReturn);
        mix(s->TimeEnter);
        mix(s->TimeEsc);
    }
    if (Owner && CurStack()) {
        const TLastPos p = Owner->CurrentPos();
        for (const std::int32_t v : {p.IStr, p.JPos, p.KPg, std::int32_t(p.Mode), p.furnax.X, p.furnax.Y})
            mix(static_cast<std::uint32_t>(v));
    }
    return h;
}

bool TFiler::SaveWhenChanged() {
    constexpr std::uint32_t kEveryMs = 3000;
    // The data-file channel is busy while a table is read or written (a box shown then
    // lets the timer run): try again later.
    if (Saver.OutFile.Mode() == TTextMode::Input || Saver.OutFile.Mode() == TTextMode::Output) return false;
    const std::uint32_t now = MilliCounter();
    if (now - savedAtMs_ < kEveryMs) return false;
    const std::uint64_t stamp = ChangeStamp();
    if (stamp == savedStamp_) return false;

    // Write the current stay as if it ended now, then put the records back.
    TVFSFileRec* f = CurFile();
    TVFSStackRec* s = CurStack();
    if (s && s->IFile != ICFile) s = nullptr;
    const TVFSFileRec fileKept = f ? *f : TVFSFileRec{};
    const TVFSStackRec stackKept = s ? *s : TVFSStackRec{};
    const TRegTime nowT = TenthsSince(kRegistryBaseYear);
    if (f) {
        f->TimeEsc = nowT;
        if (nowT > f->TimeEnter) f->TimeOnAir += nowT - f->TimeEnter;
        if (s) f->IStack = ICStack;
    }
    if (s) {
        s->TimeEsc = nowT;
        if (nowT > s->TimeEnter) s->TimeOnAir += nowT - s->TimeEnter;
        if (Owner) s->LastPos = Owner->CurrentPos();
    }
    Save(true);
    if (f) *f = fileKept;
    if (s) *s = stackKept;
    // A failed save is told once and not retried until something changes again.
    savedStamp_ = stamp;
    savedAtMs_ = now;
    return true;
}

bool TFiler::Save(bool quiet) {
    bool hOpenFailed = false, sOpenFailed = false;
    const bool historyOk =
        WriteTable("HistoryS", "СПИСОК ФАЙЛОВ, ОТКРЫТЫХ YVERH РЕДАКТОРОМ"_w, kHistoryCols, files_, quiet, hOpenFailed);
    const bool stackOk = WriteTable("StackS", "СТЕК ВХОДОВ (СЕССИЙ), ОТКРЫТЫХ YVERH РЕДАКТОРОМ"_w, kStackCols,
                                    stacks_, quiet, sOpenFailed);
    if (historyOk && stackOk) {
        savedStamp_ = ChangeStamp();
        savedAtMs_ = MilliCounter();
        return true;
    }
    // Unless quiet, a failed close was already told by the data-file channel.
    const bool tell = quiet ? !saveFailTold_ : hOpenFailed || sOpenFailed;
    if (tell) {
        std::string names;
        if (!historyOk) names += TSaver::DataFileName("History");
        if (!stackOk) names += (names.empty() ? "" : ", ") + TSaver::DataFileName("Stack");
        Warn("Не удалось записать "_w + names + " в каталог "_w + Saver.MainDir +
             ": прежние таблицы остались как были"_w);
    }
    saveFailTold_ = true;
    return false;
}

}  // namespace yve
