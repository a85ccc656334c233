/*
 * Keeps an information line of fields described by a text table, each field a two-letter ID with a
 * position, width, colours, value type and printf-style format. InitInf must come first: it sets
 * the canvas and window and makes this object the trace target. LoadInf then reads the table
 * through Saver's "Inf" file, writing DefaultInfLines there first when it cannot be picked. Each
 * good row becomes an owned TInfField with non-owning pointers in the active, visible and logged
 * lists. Callers store bytes in a field's Store by ID, FormatValue turns them into text through a
 * vetted format, and DrawAll / DrawChanged paint the visible fields.
 */
#include "infoline/UInf.h"

#include <fmt/printf.h>

#include <algorithm>
#include <limits>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "util/CanvasSay.h"
#include "util/StrUtil.h"
#include "util/yvTimer.h"

namespace yve {

namespace {

// Used only to name the file in warnings; the file itself is picked through Saver by key.
const char* const kInfFileName = "FldLst.txt";
constexpr int kRowValues = 18;
// A row needs values 0..15, that is 16 cells, so it must reach the Comment column.
constexpr int kRequiredValues = 15;  // the three trailing numbers may be left out
const char* const kError = "ERROR";
// Upper bound for Pos and Len, in character cells.
constexpr std::int32_t kMaxCells = 1000;  // no line is wider; a typo must not cost gigabytes

// Indexed by value number; index 0 is the empty text before the first bar.
const char* const kColumnNames[kRowValues + 1] = {
    "",   "ID", "Act", "Viz", "Z",      "Log",     "Pos", "Len", "ColorBk", "Color2",
    "LD", "ND", "CD",  "FD",  "Format", "Comment", "N16", "N17", "N18",
};

// The values of a table row: value n is the text after the n-th "|", trimmed.
std::vector<std::string> RowValues(std::string_view line) {
    // Example: "|XY|1  |" gives "", "XY", "1", "". A trailing bar adds an empty last cell, and a
    // row always yields at least one cell.
    std::vector<std::string> cells;
    std::size_t b = 0;
    for (;;) {
        const std::size_t e = line.find('|', b);
        // When no bar is left, substr with npos takes the rest of the line.
        cells.push_back(Trim(line.substr(b, e == std::string_view::npos ? e : e - b)));
        if (e == std::string_view::npos) break;
        b = e + 1;
    }
    return cells;
}

// Reads one row into the field; on failure answers the number of the bad value.
int ParseRow(std::string_view line, TInfField& f) {
    const std::vector<std::string> v = RowValues(line);
    // The count equals the number of the first missing value, e.g. 15 cells report value 15
    // (Comment). It is never 0, which would read as success.
    if (int(v.size()) <= kRequiredValues) return int(v.size());
    auto number = [&](int n, std::int32_t& out) {
        // Only values 16..18 can be absent here; their targets keep whatever the field already
        // held.
        if (n >= int(v.size())) return true;  // an optional trailing number left out
        int x = 0;
        if (!TryStrToIntTrim(v[n], x)) return false;
        out = x;
        return true;
    };
    // Only the first two characters are kept, so "XYZ" is stored as "XY".
    if (v[1].size() < 2) return 1;
    f.ID = v[1].substr(0, 2);
    // Only the exact text "1" is true; "01" or "yes" read as false.
    f.Act = v[2] == "1";
    f.Viz = v[3] == "1";
    std::int32_t z = 0;
    // Range-checked before narrowing to a byte.
    if (!number(4, z) || z < 0 || z > 255) return 4;
    f.Z = std::uint8_t(z);
    f.Log = v[5] == "1";
    if (!number(6, f.Pos) || f.Pos < 0 || f.Pos > kMaxCells) return 6;
    if (!number(7, f.Len) || f.Len < 0 || f.Len > kMaxCells) return 7;
    f.ColorBk = ColorByName(v[8]);
    f.Color2 = ColorByName(v[9]);
    // ND may be any number; DeriveLength ignores a negative one.
    if (!number(10, f.LD) || f.LD < 0) return 10;
    if (!number(11, f.ND)) return 11;
    // CD and FD take the first character only; an empty cell is rejected.
    if (v[12].empty()) return 12;
    f.CD = v[12][0];
    if (v[13].empty()) return 13;
    f.FD = v[13][0];
    f.Format = v[14];
    f.Comment = v[15];
    if (!number(16, f.N16)) return 16;
    if (!number(17, f.N17)) return 17;
    if (!number(18, f.N18)) return 18;
    return 0;
}

// A value length of 0 is derived from the number of items, as long as they fit the
// four inline bytes. Bit fields get the bytes their bits need.
void DeriveLength(TInfField& f) {
    // Examples: ND=2, CD='I' gives LD=4; CD='b' with ND=7 gives (7+7)/8 = 1, and ND=32 gives 4.
    // Too many items, or the codes 'S' and 'C', leave LD at 0.
    if (f.LD != 0 || f.ND < 0) return;
    switch (f.CD) {
        case 'B': if (f.ND <= 4) f.LD = f.ND; break;
        case 'I': if (f.ND <= 2) f.LD = 2 * f.ND; break;
        case 'L': if (f.ND <= 1) f.LD = 4 * f.ND; break;
        case 'b': if (f.ND <= 32) f.LD = (f.ND + 7) / 8; break;
        default: break;
    }
}

// FieldRect multiplies in 64 bits; this saturates instead of wrapping when Pos times the cell
// width exceeds 32 bits.
std::int32_t ClampToInt32(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// What a formatted value hands to the format.
enum class TArgKind { Integer, Character, Text };

// Applies to both width and precision.
constexpr int kMaxWidth = 999;  // a wider field is never shown, and a huge one costs memory

// Checks every placeholder of a user format against the arguments it will meet: at most
// argCount placeholders, each "%" [flags] [width] ["." precision] conversion, the
// conversion fitting the kind. Hexadecimal placeholders become upper case. False for
// anything else ("%n", "%*d", "%1$d", length modifiers, a lone "%" ...).
bool CheckFormat(std::string_view format, TArgKind kind, int argCount, std::string& checked) {
    checked.clear();
    checked.reserve(format.size());
    int used = 0;
    const std::size_t n = format.size();
    auto digits = [&](std::size_t& i) {
        // Answers true without consuming anything when no digit is present.
        if (i >= n || format[i] < '0' || format[i] > '9') return true;  // none given
        unsigned value = 0;
        const std::size_t len = ReadDigits(format.substr(i), value);
        if (len == 0 || value > unsigned(kMaxWidth)) return false;
        checked += format.substr(i, len);
        i += len;
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        // Every character is copied first, including the '%' that opens a placeholder.
        checked += format[i];
        if (format[i] != '%') continue;
        // A lone '%' at the end is rejected.
        if (++i >= n) return false;
        // "%%" is copied whole and counts as no placeholder.
        if (format[i] == '%') {
            checked += '%';
            continue;
        }
        // Flags may repeat in any order; "%05d" takes the 0 as a flag before the width.
        while (i < n && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            checked += format[i++];
        if (!digits(i)) return false;
        if (i < n && format[i] == '.') {
            checked += format[i++];
            if (!digits(i)) return false;
        }
        if (i >= n) return false;
        char conversion = format[i];
        std::string_view allowed;
        switch (kind) {
            case TArgKind::Integer: allowed = "diuxXc"; break;
            case TArgKind::Character: allowed = "c"; break;
            case TArgKind::Text: allowed = "s"; break;
        }
        if (allowed.find(conversion) == std::string_view::npos) return false;
        if (conversion == 'x') conversion = 'X';
        // Counts placeholders so that the format never reads more arguments than it is given.
        if (++used > argCount) return false;
        checked += conversion;
    }
    return true;
}

// Any format CheckFormat rejects, and any exception fmt::sprintf throws, yields the text "ERROR".
template <typename... TArgs>
std::string Apply(std::string_view format, TArgKind kind, const TArgs&... args) {
    std::string checked;
    if (!CheckFormat(format, kind, int(sizeof...(args)), checked)) return kError;
    try {
        return fmt::sprintf(checked, args...);
    } catch (const std::exception&) {
        return kError;
    }
}

// An entry without a copied string formats as empty text.
std::string CopyText(const TLogValue& value) { return value.Copy ? *value.Copy : std::string(); }

}  // namespace

const std::vector<std::string>& DefaultInfLines() {
    // LoadInf reads three header lines, takes the background colour from the third, skips three
    // more, and treats the rest as field rows. The 18-value ruler line in this table is never
    // parsed.
    static const std::vector<std::string> lines = {
        "ИНФОРМАТОР ОПИСАНИЕ ПРАМЕТРОВ"_w,
        "|ColorBack|",
        "|clSilver |",
        "ОПИСАНИЕ ПОЛЕЙ ИНФОРМАТОРА"_w,
        "|ID|Act|Viz|Z|Log|Pos|Len|ColorBk |Color2  |LD|ND|CD|FD|Format    |Comment                   |",
        "|1==2===3===4=5===6===7===8========9==10=11=12=13=14=15=16=========17=",
        "|XY|1  |1  |0|0  |35 |10 |clYellow|clBlack |0 |2 |I |C |XY=%d,%d  |Поз.курсора               |0|0|0"_w,
        "|Pg|0  |0  |0|0  |21 |10 |clYellow|clBlack |0 |2 |I |C |Pg=%d/%d  |Страница текущая/всего    |0|0|0"_w,
        "|CX|0  |0  |0|0  |0  |0  |clYellow|clBlack |0 |1 |L |C |X=%d      |X-поз.курсора             |0|0|0"_w,
        "|CY|0  |0  |0|0  |0  |0  |clYellow|clBlack |0 |1 |L |C |Y=%d      |Y-поз.курсора             |0|0|0"_w,
        "|CC|1  |1  |0|0  |28 |6  |clFuchsia|clBlack|0 |1 |B |C |Cd=%x     |Код символа               |0|0|0"_w,
        "|KC|1  |1  |0|0  |19 |5  |clFuchsia|clBlack|0 |1 |I |C |K=%x      |Код клавиши               |0|0|0"_w,
        "|FN|0  |0  |0|0  |0  |20 |clYellow|clBlack |0 |1 |I |C |File=%s   |Имя файла                 |0|0|0"_w,
        "|FP|0  |0  |0|0  |0  |20 |clYellow|clBlack |0 |1 |I |C |Path=%s   |Путь файла                |0|0|0"_w,
        "|SS|1  |1  |0|0  |12 |7  |clYellow|clRed   |0 |7 |b |b |SACRLMD   |Shift State               |0|0|0",
        "|RW|1  |1  |0|0  |11 |1  |clWhite |clRed   |1 |1 |S |C |%s        |RW State                  |0|0|0",
        "|DN|0  |0  |0|0  |0  |20 |clYellow|clBlack |0 |1 |I |C |Doc=%s    |Имя документа             |0|0|0"_w,
        "|UM|0  |0  |0|0  |35 |20 |clLime  |clBlack |0 |1 |S |C |%s        |Сообщ.пользователю        |20|0|120"_w,
        "|xy|1  |1  |0|0  |0  |10 |clYellow|clBlack |0 |2 |I |C |xy=%d,%d  |Поз.мыши                  |0|0|0"_w,
        "|TS|1  |1  |0|1  |67 |50 |clLime  |clBlack |0 |1 |S |C |%s        |Трассер                   |20|0|120"_w,
        "|MI|1  |0  |0|0  |0  |10 |clYellow|clBlack |0 |2 |I |C |xy=%d,%d  |Поз.мыши в информаторе    |0|0|0"_w,
        "|cp|1  |1  |0|0  |56 |10 |clYellow|clBlack |0 |2 |I |C |xy=%d,%d  |Абс.позиция мыши (курсора)|0|0|0"_w,
        "|W2|1  |1  |0|0  |50 | 5 |clYellow|clBlack |0 |1 |L |C |%x        |просто DWORD              |0|0|0"_w,
        "|I2|0  |0  |0|0  |0  |10 |clYellow|clBlack |0 |2 |I |C |XY=%d,%d  |просто два числа          |0|0|0"_w,
        "|Cd|1  |1  |0|0  |25 |3  |clWhite |clBlack |3 |1 |S |C |%s        |Текущая кодировка тектса  |0|0|0"_w,
        "|NS|1  |1  |0|1  |45 |4  |clYellow|clBlack |0 |1 |L |C |%d        |Число строк в файле       |0|0|0"_w,
    };
    return lines;
}

TInf::~TInf() {
    // Only clears the target if it is still this object, leaving another registered object alone.
    if (TraceTarget() == this) SetTraceTarget(nullptr);
}

void TInf::InitInf(TCanvas* canvas, std::uintptr_t window) {
    Canvas = canvas;
    Window = window;
    // Resets the counts only; the field lists are cleared by LoadInf.
    Count = ActCount = VizCount = LogCount = 0;
    TimeFrom = 5;
    TimeTo = 12;
    SetTraceTarget(this);
}

void TInf::LoadInf() {
    Fields.clear();
    ActFields.clear();
    VizFields.clear();
    LogFields.clear();
    Count = ActCount = VizCount = LogCount = 0;
    const std::string path = Saver.MainDir + kInfFileName;
    if (!Saver.PickOut("Inf")) {
        if (!Saver.PickOut("InfS")) {
            Warn("Невозможно открыть для записи Inf файл <"_w + path + ">");
            StopProgram(1);
        }
        bool ok = true;
        // Writing the line before "&& ok" makes every line be attempted even after one write
        // fails.
        for (const std::string& line : DefaultInfLines()) ok = Saver.OutFile.WriteLn(line) && ok;
        ok = Saver.CloseOut() && ok;
        // The freshly written file is picked again and read like an existing one.
        if (!ok || !Saver.PickOut("Inf")) {
            Warn("Невозможно открыть только что записанный Inf файл <"_w + path + ">");
            StopProgram(1);
        }
    }
    TTextFile& file = Saver.OutFile;
    std::string line;
    file.ReadLn(line);
    file.ReadLn(line);
    file.ReadLn(line);
    // The third line, e.g. "|clSilver |", gives its first value as the background colour.
    BackColor = ColorByName(GetFld(Trim(line), '|', 1));
    for (int i = 0; i < 3; ++i) file.ReadLn(line);
    int lineNo = 6;
    while (file.ReadLn(line)) {
        ++lineNo;
        const std::string row = Trim(line);
        if (row.empty()) continue;
        auto field = std::make_unique<TInfField>();
        // A bad row is reported with its value number and column name and skipped; the rest of the
        // table still loads.
        if (const int bad = ParseRow(row, *field)) {
            Warn("Inf файл <"_w + path + ">, строка "_w + std::to_string(lineNo) +
                 ": ошибка в значении "_w + std::to_string(bad) + " (" +
                 (bad <= kRowValues ? kColumnNames[bad] : "") + "), строка пропущена:\n"_w + row);
            continue;
        }
        DeriveLength(*field);
        // The store is set up with LD already derived.
        field->Store->SetupInf(field->Log, field->CD, kClientInf, field->LD);
        // Taken before the move; the list pointers stay valid while Fields owns the fields, until
        // the next LoadInf clears them.
        TInfField* f = field.get();
        Fields.push_back(std::move(field));
        ++Count;
        if (f->Act) ActFields.push_back(f), ++ActCount;
        if (f->Viz) VizFields.push_back(f), ++VizCount;
        if (f->Log) LogFields.push_back(f), ++LogCount;
    }
    Saver.CloseOut();
}

// Linear search; with duplicate IDs the first row in the table wins.
TInfField* TInf::FindField(std::string_view id) const {
    if (Count == 0) return nullptr;
    for (const auto& f : Fields)
        if (f->ID == id) return f.get();
    return nullptr;
}

void TInf::SetField(std::string_view id, std::string_view data) {
    // Before any field is loaded, writes are dropped without a message.
    if (Count == 0) return;
    TInfField* f = FindField(id);
    if (f) {
        f->Store->SetValue(data);
        return;
    }
    // The trace lands in field "TS" itself: a table without it must not trace for ever.
    if (tracingMissing_) return;
    struct TGuard {
        bool& flag;
        ~TGuard() { flag = false; }
    } guard{tracingMissing_ = true};
    Tras(qbErr, "ERR: Поле <"_w + std::string(id) + "> не существует!"_w);
}

void TInf::SetFieldInt(std::string_view id, std::int32_t value) {
    // Bytes are laid out low first whatever the host order: 0x12345678 becomes 78 56 34 12.
    const auto u = std::uint32_t(value);
    const char bytes[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    SetField(id, std::string_view(bytes, 4));
}

void TInf::SetFieldText(const std::string& id, const std::string& text) { SetField(id, text); }

void TInf::ClearField(std::string_view id) {
    // An unknown ID is ignored silently, unlike SetField.
    if (TInfField* f = FindField(id)) f->Store->ClearValue();
}

std::string TInf::FormatValue(std::string_view format, char code, std::int32_t dataLen,
                              const TLogValue& value) {
    if (dataLen < 0) return kError;
    // Values of five or more bytes can only be text from the entry's copied string.
    if (dataLen >= 5) return code == 'S' ? Apply(format, TArgKind::Text, CopyText(value)) : kError;
    const std::uint32_t u = value.Bits;
    auto byte = [u](int i) { return unsigned((u >> (8 * i)) & 0xFF); };
    switch (code) {
        case 'L':
            return Apply(format, TArgKind::Integer, std::int32_t(u));
        case 'I':
            // Two 16-bit halves, low first: Bits 0x00030002 with "XY=%d,%d" gives "XY=2,3".
            return Apply(format, TArgKind::Integer, unsigned(u & 0xFFFF), unsigned(u >> 16));
        case 'B':
            return Apply(format, TArgKind::Integer, byte(0), byte(1), byte(2), byte(3));
        case 'C':
            return Apply(format, TArgKind::Character, char(byte(0)), char(byte(1)), char(byte(2)),
                         char(byte(3)));
        case 'S': {
            // An LD of 0 means the text lives in the copied string, not in the four inline bytes.
            if (dataLen == 0) return Apply(format, TArgKind::Text, CopyText(value));
            std::string text;
            for (int i = 0; i < 4; ++i)
                if (byte(i) != 0) text += char(byte(i));
            return Apply(format, TArgKind::Text, text);
        }
        default:
            Tras(qbInf, "Тип формата"_w + std::string(1, code) + "<>L/I/B/C! T=" + std::string(format));
            return kError;
    }
}

std::string TInf::EntryText(const TInfField& field, const TLogEntry& entry) const {
    // A stamp of 0 means no value yet; the field then shows as blank text fitted to its Len.
    const std::string text = entry.Stamp == 0 ? std::string()
                                              : FormatValue(field.Format, field.CD, field.LD, entry.Value);
    return AlignFld(text, field.Len, -1);
}

std::string TInf::FieldText(const TInfField& field) const {
    return EntryText(field, {field.Store->Current, field.Store->Stamp});
}

std::string TInf::FieldHistText(const TInfField& field, std::int64_t index) const {
    // An index equal to the entry count means the current value, one past the stored history.
    if (index == field.Store->EntryCount()) return FieldText(field);
    return EntryText(field, field.Store->EntryAt(index));
}

TRect TInf::FieldRect(const TInfField& field) const {
    if (!Canvas) return {};
    // The width of "N" serves as the cell size. Example: Pos 35, Len 10 and width 8 give left 280,
    // right 360, top 2, bottom height+2.
    const std::int64_t w = Canvas->TextWidth("N");
    const std::int64_t h = Canvas->TextHeight("N");
    const std::int64_t left = std::int64_t(field.Pos) * w;
    return {ClampToInt32(left), 2, ClampToInt32(left + std::int64_t(field.Len) * w), ClampToInt32(h + 2)};
}

TInfField* TInf::FieldAt(int x, int y) const {
    if (Count == 0 || !Canvas) return nullptr;
    // Only visible fields are hit-tested; where fields overlap, the first in table order wins.
    for (TInfField* f : VizFields)
        if (PtInRectN(x, y, FieldRect(*f))) return f;
    return nullptr;
}

void TInf::DrawField(TInfField& field) {
    // FD 'C' draws the formatted text. FD 'b' draws the current bits against the Format string.
    // Any other FD draws nothing but is still marked drawn.
    if (field.FD == 'C')
        CanvasSay(field.Pos, field.ColorBk, FieldText(field), Canvas);
    else if (field.FD == 'b')
        CanvasSayBits(field.Pos, field.ColorBk, field.Color2, Canvas, field.Format, field.Store->Current.Bits);
    field.Store->Drawn = true;
}

void TInf::DrawAll() {
    if (Count == 0) return;
    if (Canvas) Canvas->Brush.Color = BackColor;
    CanvasClear(Canvas);
    // After clearing, a field is redrawn only if it holds a value or was never drawn.
    for (TInfField* f : VizFields)
        if (f->Store->Stamp != 0 || !f->Store->Drawn) DrawField(*f);
}

void TInf::DrawChanged() {
    if (Count == 0) return;
    TInfField* changed = nullptr;
    int n = 0;
    for (TInfField* f : VizFields)
        if (!f->Store->Drawn) {
            changed = f;
            ++n;
        }
    // One undrawn field is drawn alone; two or more trigger a full clear and redraw.
    if (n == 1)
        DrawField(*changed);
    else if (n > 1)
        DrawAll();
}

}  // namespace yve
