/*
 * Loads and saves the plain-text preferences in Plain.txt through Saver's data file. Load opens
 * the file for reading, writing the defaults first when it cannot be opened, and ParsePlain reads
 * the ten lines into Plain and the window font. Save writes the values back. Lengths are stored in
 * the file as millimetres and kept in memory as pixels; MmToPx and PxToMm round, so a saved value
 * reads back the same. A field that is not a number raises TPlainFormatError, which Load answers
 * by moving the file aside and reading the defaults instead.
 */
#include "config/UPref.h"

#include <algorithm>
#include <limits>
#include <string>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "util/SetBit.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// The comments that follow the value parts of the ten lines.
std::string Title() { return "ОПИСАНИЕ ПРАМЕТРОВ ПО УМОЛЧАНИЮ ПЛОСКОГО ТЕКСТА"_w; }
std::string PageSizeNote() {
    return "PageSize - размер страницы X,Y (297x210 - A4; 205x167 - тетрадный лист )"_w;
}
std::string ParaSizeNote() {
    return "ParaSize - размер абзаца (=полей страницы) 10мм=38точек,30=113"_w;
}
std::string AutoWideNote() { return "AutoWide - true = ширина страницы бесконечна"_w; }
const char* const kFontNameNote = "FontName";
const char* const kFontSizeNote = "FontSize";
const char* const kFontStyleNote = "FontStyle Bold / Italic / UnderLine";
const char* const kTextColorNote = "TextColor R/G/B (/FF/FF/FF/ = white; /00/00/00/ = black)";
std::string ROnlyNote() { return "ROnlyBkColor цвет фона редактора в режиме ReadOnly"_w; }
std::string RWNote() { return "RWBkColor цвет фона редактора в режиме Read/Write"_w; }

const char* const kDefaultFont = "Courier";

std::string PlainPath() { return Saver.MainDir + "Plain.txt"; }

// Whether a typeface can be drawn: the installed families plus the Windows names that
// map onto them, so the default "Courier" always passes.
bool IsInstalledFont(const std::string& name) { return IsScreenFont(name); }

// A number field: an optional sign, then decimal digits, or hexadecimal ones after "$"
// or "0x". Anything else, an empty field included, and a value beyond 32 bits is no
// number.
std::int32_t StrToInt(const std::string& text) {
    const std::optional<std::int64_t> v = ParseDecOrHex(text);
    // ParsePlain catches this and throws it again with the line number added.
    if (!v) throw TPlainFormatError("not a number");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));  // "$FFFFFFFF" is -1
}

// Clamps a 64-bit result to the int32 range instead of letting it wrap.
std::int32_t Saturate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// v * num / den rounded half away from zero, without overflow for 32-bit v.
std::int64_t MulDivRound(std::int64_t v, std::int64_t num, std::int64_t den) {
    const std::int64_t p = v * num;
    // Adding den to twice the product before dividing by twice den rounds the magnitude half up,
    // and the negative branch works on the magnitude so the sign does not change the rounding.
    // Example: MmToPx(297) is (570240 + 254) / 508 = 1123, and PxToMm(1123) is (570484 + 960) /
    // 1920 = 297.
    return p >= 0 ? (2 * p + den) / (2 * den) : -((-2 * p + den) / (2 * den));
}

// A failure to read the field throws TPlainFormatError through StrToInt.
std::int32_t Field(const std::string& line, int n) { return StrToInt(GetFld(line, '|', n)); }

// A value that was warned about as out of range is used, but held within what the pixel
// arithmetic carries, so that saving writes back the value in use.
std::int32_t Held(std::int32_t v) {
    return std::clamp(v, -TPref::kLargestValue, TPref::kLargestValue);
}

// A colour line: red, green and blue as hexadecimal fields 1 to 3.
TColor ColorOf(const std::string& line) {
    // Each part is prefixed with "$" so that it is read as hexadecimal: "80" gives 128.
    const auto part = [&](int n) { return static_cast<std::uint32_t>(StrToInt("$" + GetFld(line, '|', n))); };
    // Red is the low byte: "|80|FF|FF|" gives 0x80 + 0xFF*256 + 0xFF*65536 = 0xFFFF80, and
    // ColorFields writes the same three fields back.
    return part(1) + part(2) * 256u + part(3) * 65536u;
}

std::string Hex2(std::uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    // Only the low eight bits are written, so ColorFields can pass the shifted colour without
    // masking it.
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

std::string ColorFields(TColor c) {
    return "|" + Hex2(c) + "|" + Hex2(c >> 8) + "|" + Hex2(c >> 16) + "|";
}

std::string Bit(bool on) { return on ? "1" : "0"; }

void WriteLine(const std::string& line) { Saver.OutFile.WriteLn(line); }

[[noreturn]] void StopWith(const std::string& text) {
    Warn(text);
    StopProgram(1);
}

}  // namespace

std::int32_t MmToPx(std::int64_t mm) { return Saturate(MulDivRound(mm, 960, 254)); }
std::int32_t PxToMm(std::int64_t px) { return Saturate(MulDivRound(px, 254, 960)); }

// Without a window font the object creates and keeps its own, so Plain.Font is never null after
// construction and ParseLines and Save can dereference it.
TPref::TPref(TFont* windowFont) : windowFont_(windowFont) {
    if (!windowFont_) {
        ownFont_ = std::make_unique<TFont>();
        windowFont_ = ownFont_.get();
    }
    Plain.Font = windowFont_;
}

void TPref::ParsePlain() {
    int lineNo = 0;
    try {
        // lineNo is passed by reference, so it still holds the number of the line being read when
        // ParseLines throws.
        ParseLines(lineNo);
    } catch (const TPlainFormatError& e) {
        throw TPlainFormatError(e.what(), lineNo);
    }
}

void TPref::ParseLines(int& lineNo) {
    TTextFile& in = Saver.OutFile;
    std::string line;
    const auto next = [&] {
        in.ReadLn(line);
        ++lineNo;
    };
    next();  // the title

    next();
    const std::int32_t width = Field(line, 1);
    if (!InRange(width, 0, 1000)) Warn("PrefLd:нехорошая ширина станицы в мм"_w);
    // An out-of-range width is warned about but still used, held to kLargestValue first; 110 mm
    // gives 416 pixels.
    Plain.PageWidth = MmToPx(Held(width));
    const std::int32_t height = Field(line, 2);
    if (!InRange(height, 0, 1000)) Warn("PrefLd:нехорошая высота станицы в мм"_w);
    Plain.PageHeight = MmToPx(Held(height));

    next();
    static const char* const margins[4] = {"X1", "Y1", "X2", "Y2"};
    std::int32_t mm[4];
    for (int k = 0; k < 4; ++k) {
        mm[k] = Field(line, k + 1);
        if (!InRange(mm[k], 0, 150))
            Warn("PrefLd:нехорошая ширина поля "_w + margins[k] + " в мм"_w);
        mm[k] = Held(mm[k]);
    }
    Plain.TextArea.Left = MmToPx(mm[0]);
    Plain.TextArea.Top = MmToPx(mm[1]);
    // Right and bottom are kept as edges, not as margins: a 110 mm page (416 px) with a 10 mm
    // right margin (38 px) gives Right = 378.
    Plain.TextArea.Right = Saturate(std::int64_t(Plain.PageWidth) - MmToPx(mm[2]));
    Plain.TextArea.Bottom = Saturate(std::int64_t(Plain.PageHeight) - MmToPx(mm[3]));
    Plain.WorkRect = Plain.TextArea;

    next();
    const std::string autoWide = GetFld(line, '|', 1);
    // Only exactly "1" or "0" changes AutoWide; any other value is warned about and the previous
    // value stays.
    if (autoWide == "1")
        Plain.AutoWide = true;
    else if (autoWide == "0")
        Plain.AutoWide = false;
    else
        Warn("PrefLd:AutoWide <> 0 или 1"_w);

    // Plain.Font is pointed back at the window font before it is changed, so the settings land on
    // that font object.
    Plain.Font = windowFont_;
    TFont& font = *Plain.Font;

    next();
    std::string name = GetFld(line, '|', 1);
    // An unknown typeface is replaced by the default rather than failing the line.
    if (!IsInstalledFont(name)) {
        Warn("PrefLd:Фонт с именем "_w + name + " не найден в системе, используем Courier"_w);
        name = kDefaultFont;
    }
    font.SetName(name);

    next();
    const std::int32_t size = Field(line, 1);
    if (!InRange(size, 1, 200)) Warn("PrefLd:размер фонта должен быть 0<"_w + IntToDec(size) + "<201");
    font.SetSize(Held(size));

    next();
    TFontStyles style = 0;
    // A style field other than exactly "1" leaves that style off; the style fields never throw.
    if (GetFld(line, '|', 1) == "1") style |= fsBold;
    if (GetFld(line, '|', 2) == "1") style |= fsItalic;
    if (GetFld(line, '|', 3) == "1") style |= fsUnderline;
    font.SetStyle(style);

    next();
    font.SetColor(ColorOf(line));
    next();
    Plain.ROnlyBkColor = ColorOf(line);
    next();
    Plain.RWBkColor = ColorOf(line);
}

void TPref::WriteDefaults() {
    if (!Saver.PickOut("PlainS"))
        StopWith("Невозможно открыть для записи Plain файл <"_w + PlainPath() + ">");
    WriteLine(Title());
    // The defaults are a 110 by 110 mm page, margins of 15, 10, 10 and 10 mm, no width limit,
    // 10-point Courier without style, and then the three colours.
    WriteLine("|110|110|     " + PageSizeNote());
    WriteLine("|15|10|10|10| " + ParaSizeNote());
    WriteLine("| 1|          " + AutoWideNote());
    WriteLine(std::string("|Courier|     ") + kFontNameNote);
    WriteLine(std::string("|10|          ") + kFontSizeNote);
    WriteLine(std::string("|0|0|0|       ") + kFontStyleNote);
    WriteLine(std::string("|00|00|A0|    ") + kTextColorNote);
    WriteLine("|80|FF|FF|    " + ROnlyNote());
    WriteLine("|A0|FF|A0|    " + RWNote());
    Saver.CloseOut();
}

void TPref::Load() {
    // When the file cannot be opened for reading, the defaults are written and it is tried once
    // more; a second failure stops the program.
    const auto open = [this] {
        if (Saver.PickOut("PlainL")) return;
        WriteDefaults();
        if (!Saver.PickOut("PlainL"))
            StopWith("Невозможно прочитать только что записанный Plain файл <"_w + PlainPath() + ">");
    };
    open();
    try {
        ParsePlain();
    } catch (const TPlainFormatError& e) {
        // The defaults take the file's place, but the user's settings are not thrown
        // away: his file is kept beside them (a file kept before stays too) and he is told.
        Saver.CloseOut();
        std::string bad = PlainPath() + ".bad";
        // The first free name is used: Plain.txt.bad, then Plain.txt.bad2, Plain.txt.bad3 and so
        // on, so a file kept earlier is never overwritten.
        for (int n = 2; PathExists(bad); ++n) bad = PlainPath() + ".bad" + IntToDec(n);
        const bool kept = RenameFile(PlainPath(), bad);
        // The defaults are written even when the rename failed; the message below then says that
        // the user's file could not be kept.
        WriteDefaults();
        open();
        try {
            ParsePlain();
        } catch (const TPlainFormatError&) {
            Saver.CloseOut();
            StopWith("Ошибка в формате данных Plain файла <"_w + PlainPath() + ">");
        }
        const std::string where = kept ? "Ваш файл сохранён как <"_w + bad + ">."
                                       : "Ваш файл сохранить не удалось."_w;
        // e.Line is the line of the user's file, taken from the first ParsePlain.
        Warn("Ошибка в строке "_w + IntToDec(e.Line) + " Plain файла <"_w + PlainPath() +
             ">: настройки заменены значениями по умолчанию.\r"_w + where);
    }
    Saver.CloseOut();
}

void TPref::Save() {
    if (!Saver.PickOut("PlainS")) {
        Warn("Невозможно открыть для записи Plain файл <"_w + PlainPath() + ">");
        return;
    }
    // The font written is always the window's font object, whatever Plain.Font was set to in the
    // meantime.
    Plain.Font = windowFont_;
    const TFont& font = *Plain.Font;
    const TRect& a = Plain.TextArea;
    WriteLine(Title());
    WriteLine("|" + IntToDec(PxToMm(Plain.PageWidth)) + "|" + IntToDec(PxToMm(Plain.PageHeight)) +
              "|     " + PageSizeNote());
    // The right and bottom margins are recovered from the edges: with PageWidth 416 and Right 378,
    // PxToMm(38) gives 10 mm again.
    WriteLine("|" + IntToDec(PxToMm(a.Left)) + "|" + IntToDec(PxToMm(a.Top)) + "|" +
              IntToDec(PxToMm(std::int64_t(Plain.PageWidth) - a.Right)) + "|" +
              IntToDec(PxToMm(std::int64_t(Plain.PageHeight) - a.Bottom)) + "| " + ParaSizeNote());
    WriteLine("| " + Bit(Plain.AutoWide) + "|          " + AutoWideNote());
    WriteLine("|" + font.Name() + "|   " + kFontNameNote);
    WriteLine("|" + IntToDec(font.Size()) + "|          " + kFontSizeNote);
    WriteLine("|" + Bit(font.Style() & fsBold) + "|" + Bit(font.Style() & fsItalic) + "|" +
              Bit(font.Style() & fsUnderline) + "|       " + kFontStyleNote);
    WriteLine(ColorFields(font.Color()) + "    " + kTextColorNote);
    WriteLine(ColorFields(Plain.ROnlyBkColor) + "    " + ROnlyNote());
    WriteLine(ColorFields(Plain.RWBkColor) + "    " + RWNote());
    Saver.CloseOut();
}

}  // namespace yve
