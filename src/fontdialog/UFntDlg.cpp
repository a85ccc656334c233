/*
 * Runs a fixed-size dialog for inspecting and changing one font. Its samples are drawn on an
 * off-screen surface, which paintEvent copies to the window, and a column of edits and step
 * buttons shows and changes the font's properties. Every change goes to DlgFont(). RefreshFontInfo
 * then redraws the samples (DrawFontInfo) and rewrites the edits from the surface canvas's font
 * (ShowValues). ApplyFontInfo reads the edits back, taking a field only when it parses and differs
 * from what the font held; Refresh, OK and Cancel all run it. The system font and colour dialogs
 * are reached through the replaceable FontChooser and ColorChooser callbacks.
 */
#include "fontdialog/UFntDlg.h"

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "text/ChrTabs.h"
#include "util/SetBit.h"
#include "util/StrUtil.h"

namespace yve {

TFormFontDialog* FormFontDialog = nullptr;

namespace {

// Text here is held as Windows code-page bytes; these two convert it to and from Qt strings by way
// of UTF-8.
QString Q(const std::string& win) { return QString::fromStdString(WinToUtf8(win)); }
std::string W(const QString& text) { return Utf8ToWin(text.toStdString()); }

// ---- The letter lists

constexpr int kLetters = 33;

// The Russian alphabet in order, Ё and ё after Е and е.
char16_t Capital(int i) { return i < 6 ? char16_t(0x0410 + i) : i == 6 ? u'\u0401' : char16_t(0x0410 + i - 1); }
char16_t Small(int i) { return i == 6 ? u'\u0451' : char16_t(Capital(i) + 0x20); }

// The bytes of the 33 letters in a code page, found through its Unicode table.
std::string LettersOf(const TWideTable& table, bool capitals) {
    std::string out;
    for (int i = 0; i < kLetters; ++i) {
        const char16_t ch = capitals ? Capital(i) : Small(i);
        // Only bytes from 0x80 up are searched, and the first match wins. A letter the table lacks
        // is left out, so the line can be shorter than 33 characters.
        for (int b = 0x80; b < 256; ++b)
            if (table[b] == ch) {
                out += char(b);
                break;
            }
    }
    return out;
}

// Mac Cyrillic: А..Я at 0x80, а..ю at 0xE0, я 0xDF, Ё 0xDD, ё 0xDE.
std::string MacLetters(bool capitals) {
    std::string out;
    for (int i = 0; i < kLetters; ++i) {
        const char16_t ch = capitals ? Capital(i) : Small(i);
        // The three letters outside the contiguous runs get their own bytes; every other letter's
        // byte is its offset from the first letter of its case.
        if (ch == u'\u0401') out += char(0xDD);
        else if (ch == u'\u0451') out += char(0xDE);
        else if (ch == u'\u044F') out += char(0xDF);
        else if (capitals) out += char(0x80 + (ch - 0x0410));
        else out += char(0xE0 + (ch - 0x0430));
    }
    return out;
}

// ISO 8859-5: А..Я at 0xB0, а..я at 0xD0, Ё 0xA1, ё 0xF1.
std::string IsoLetters(bool capitals) {
    std::string out;
    for (int i = 0; i < kLetters; ++i) {
        const char16_t ch = capitals ? Capital(i) : Small(i);
        // Only Ё and ё sit outside the block; every other letter follows by its offset from А.
        if (ch == u'\u0401') out += char(0xA1);
        else if (ch == u'\u0451') out += char(0xF1);
        else out += char(0xB0 + (ch - 0x0410));
    }
    return out;
}

// The 48 box-drawing characters of DOS-866 (0xB0..0xDF) at their KOI8-R bytes.
std::string KoiBoxBytes() {
    std::string out;
    const TWideTable& dos = DosToWideTable();
    const TWideTable& koi = KoiToWideTable();
    // A DOS character with no KOI8-R byte that maps to the same Unicode character is dropped, so
    // the result may hold fewer than 48 bytes.
    for (int d = 0xB0; d <= 0xDF; ++d)
        for (int b = 0x80; b < 256; ++b)
            if (koi[b] == dos[d]) {
                out += char(b);
                break;
            }
    return out;
}

// ---- Names of the properties

std::string CharsetName(std::uint8_t charset) {
    // A charset number indexes this list directly; numbers past its 23 entries are shown in
    // decimal instead.
    static const char* const names[] = {
        "fcsLatin1",       "fcsAnyCharSet",   "fcsLatin2",   "fcsLatin3",     "fcsLatin4",
        "fcsISO_8859_5",   "fcsISO_8859_6",   "fcsISO_8859_7", "fcsISO_8859_8", "fcsLatin5",
        "fcsLatin6",       "fcsISO_8859_11",  "fcsISO_8859_12", "fcsLatin7",    "fcsLatin8",
        "fcsLatin9",       "fcsKOI8R",        "fcsSet_Ja",   "fcsSet_Ko",     "fcsSet_Th_TH",
        "fcsSet_Zh",       "fcsSet_Zh_TW",    "fcsUnicode"};
    return charset < std::size(names) ? names[charset] : IntToDec(charset);
}

std::string PitchName(std::uint8_t pitch) {
    switch (pitch) {
        case fpDefault: return "fpDefault";
        case fpVariable: return "fpVariable";
        case fpFixed: return "fpFixed";
        default: return IntToDec(pitch);
    }
}

std::string StyleNames(TFontStyles style) {
    std::string out;
    // Each set bit adds its name and a trailing blank; a style with no bits gives an empty string.
    if (style & fsBold) out += "fsBold ";
    if (style & fsItalic) out += "fsItalic ";
    if (style & fsUnderline) out += "fsUnderline ";
    if (style & fsStrikeOut) out += "fsStrikeOut ";
    return out;
}

// Upper-case hexadecimal, at least digits long.
std::string Hex(std::uint32_t v, int digits) {
    std::string s = IntToHexStr(v);
    // Example: Hex(0x1F, 4) gives "001F". A value longer than digits is kept whole, never cut.
    if (int(s.size()) < digits) s.insert(0, std::size_t(digits) - s.size(), '0');
    return s;
}

// ---- Reading the edits

// A whole number as the edits take it: a settings-file number with blanks around it.
std::optional<std::int64_t> ReadNumber(const std::string& raw) { return ParseDecOrHex(Trim(raw)); }

// An empty or non-numeric edit reads as no value, so ApplyFontInfo leaves that property alone.
std::optional<std::int64_t> ReadEdit(const QLineEdit* edit) { return ReadNumber(W(edit->text())); }

// One colour component: one or two hexadecimal digits. Longer texts would shift the
// other components when the three are read as one number, so they do not read at all.
std::optional<std::uint32_t> ReadComponent(const QLineEdit* edit) {
    const std::string text = Trim(W(edit->text()));
    if (text.empty() || text.size() > 2) return std::nullopt;
    // The "$" prefix has the digits read as hexadecimal, matching how ShowValues writes the
    // components. Example: "FF" reads 255, while "1FF" was already refused by the length check.
    const auto v = ReadNumber("$" + text);
    if (!v) return std::nullopt;
    return std::uint32_t(*v);
}

// The height a point size gives at a resolution, when it stays within the bounds.
std::optional<std::int32_t> HeightForSize(std::int64_t points, std::int32_t ppi) {
    // The product is formed in 64 bits and checked before the 32-bit MulDiv, so a huge size typed
    // in an edit cannot overflow. The extra 36 is half the divisor 72.
    const std::int64_t px = points * ppi;
    if (px > std::int64_t(TFormFontDialog::kMaxHeight) * 72 + 36 ||
        px < -std::int64_t(TFormFontDialog::kMaxHeight) * 72 - 36)
        return std::nullopt;
    // Example: 12 points at 96 pixels per inch gives 1152, within bounds, and a height of -16. A
    // positive size gives a negative height.
    return -MulDiv(std::int32_t(points), ppi, 72);
}

// Heights of either sign are accepted up to kMaxHeight in magnitude, the same bound HeightForSize
// applies.
bool HeightFits(std::int64_t h) { return InRange(h, -TFormFontDialog::kMaxHeight, TFormFontDialog::kMaxHeight); }

// ---- The system dialogs

bool SameNameNoCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

bool RunSystemFontDialog(QWidget* parent, TFont& font) {
    // The system dialog starts from the font's current family, style and size; a size below 1
    // starts at 1.
    QFont initial(Q(FontFamilyFor(font.Name())));
    initial.setPointSize(std::max(1, font.Size()));
    initial.setBold(font.Bold());
    initial.setItalic(font.Italic());
    initial.setUnderline(font.Style() & fsUnderline);
    initial.setStrikeOut(font.Style() & fsStrikeOut);
    bool ok = false;
    // A cancelled dialog leaves the font untouched.
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return false;
    // A Windows name that draws with the chosen family stays as it was.
    const std::string family = W(chosen.family());
    if (!SameNameNoCase(family, FontFamilyFor(font.Name()))) font.SetName(family);
    // A font chosen by pixel size reports no point size, so its points are derived at
    // kScreenPixelsPerInch. The height is then recomputed at the font's own resolution. If that
    // height is out of bounds, the old height stays, but the style is still taken.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize()
                                              : MulDiv(chosen.pixelSize(), 72, kScreenPixelsPerInch);
    if (const auto h = HeightForSize(points, font.PixelsPerInch())) font.SetHeight(*h);
    font.SetStyle(TFontStyles((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                              (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0)));
    return true;
}

std::optional<TColor> RunSystemColorDialog(QWidget* parent, TColor color) {
    // TColor keeps red in its low byte and blue in its third byte, so 0x0000FF opens the dialog on
    // pure red.
    const QColor initial(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(initial, parent, "Color");
    if (!chosen.isValid()) return std::nullopt;
    // Packed back the same way; the dialog's alpha is dropped.
    return TColor(chosen.red()) | TColor(chosen.green()) << 8 | TColor(chosen.blue()) << 16;
}

}  // namespace

TFormFontDialog::TFormFontDialog(QWidget* parent) : QDialog(parent), Surface(kClientWidth, kClientHeight) {
    setObjectName("FontDialog");
    setWindowTitle("FontDialog");
    setFixedSize(kClientWidth, kClientHeight);
    QFont panelFont = font();
    // Every panel widget inherits this 10-pixel font.
    panelFont.setPixelSize(10);
    setFont(panelFont);
    // Drawing on the surface requests a window update for the touched rectangle. The exception is
    // while paintEvent itself redraws, where a further update would only schedule another paint.
    Surface.SetRepaint([this](const TRect& r) {
        if (!painting_) update(QRect(r.Left, r.Top, r.Width(), r.Height()));
    });
    FontChooser = [this](TFont& f) { return RunSystemFontDialog(this, f); };
    ColorChooser = [this](TColor c) { return RunSystemColorDialog(this, c); };
    BuildPanel();
}

void TFormFontDialog::BuildPanel() {
    // Rows are kRow pixels apart, starting at kTop. Each row puts its label at kLeft, its edit at
    // kEditX and its two buttons at kPlusX and kMinusX.
    constexpr int kLeft = 4, kRow = 28, kTop = 6, kEditX = 60, kPlusX = 102, kMinusX = 164, kButton = 60;
    auto rowY = [](int row) { return kTop + row * kRow; };
    auto label = [this](const char* caption, int x, int y, int w) {
        auto* l = new QLabel(caption, this);
        l->setGeometry(x, y, w, 22);
    };
    auto edit = [this](int x, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setGeometry(x, y, w, 22);
        return e;
    };
    // Widgets take the dialog as parent, so Qt deletes them with it. autoDefault is off so that
    // Enter in an edit reaches only the OK button, made default below.
    auto button = [this](const char* caption, int x, int y, int w, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(x, y, w, 24);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // The pitch and character-set buttons leave the drawing to the next paint.
    auto stepPitch = [this](int d) {
        // Pitch and charset are bytes, so each step stays within 0..255; for example, Pitch - at 0
        // changes nothing. Invalidate marks the samples stale, and the next paint runs
        // RefreshFontInfo, which also rewrites the edits.
        DlgFont().SetPitch(std::uint8_t(std::clamp(DlgFont().Pitch() + d, 0, 255)));
        Invalidate();
    };
    auto stepCharset = [this](int d) {
        DlgFont().SetCharset(std::uint8_t(std::clamp(DlgFont().Charset() + d, 0, 255)));
        Invalidate();
    };
    auto setStyleBit = [this](TFontStyles bit, bool on) {
        const TFontStyles s = DlgFont().Style();
        DlgFont().SetStyle(TFontStyles(on ? (s | bit) : (s & ~bit)));
        RefreshFontInfo();
    };
    auto stepPixelsPerInch = [this](int d) {
        // The resolution stays within 1..kMaxPixelsPerInch, so HeightForSize never multiplies by
        // zero or a negative number.
        DlgFont().SetPixelsPerInch(std::clamp(DlgFont().PixelsPerInch() + d, 1, kMaxPixelsPerInch));
        RefreshFontInfo();
    };
    auto stepHeight = [this](int d) {
        DlgFont().SetHeight(std::clamp(DlgFont().Height() + d, -kMaxHeight, kMaxHeight));
        RefreshFontInfo();
    };
    auto stepSize = [this](int d) {
        // The new height comes from Size() + d at the current resolution. A size outside the
        // bounds leaves the height alone but still redraws.
        if (const auto h = HeightForSize(std::int64_t(DlgFont().Size()) + d, DlgFont().PixelsPerInch()))
            DlgFont().SetHeight(*h);
        RefreshFontInfo();
    };

    ComboBox1 = new QComboBox(this);
    // With NoInsert, a typed name is not added to the list; it reaches the font only when
    // ApplyFontInfo reads currentText. activated fires for a user's pick, not for setCurrentText
    // or the filling.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(kLeft, kTop, kMinusX + kButton - kLeft, 22);
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int index) { ComboBox1Change(W(ComboBox1->itemText(index))); });

    label("CharSet", kLeft, rowY(1), 54);
    Edit6 = edit(kEditX, rowY(1), 40);
    Button7 = button("CharSet +", kPlusX, rowY(1), kButton, [=] { stepCharset(+1); });
    Button8 = button("CharSet -", kMinusX, rowY(1), kButton, [=] { stepCharset(-1); });

    label("Pitch", kLeft, rowY(2), 54);
    Edit7 = edit(kEditX, rowY(2), 40);
    Button3 = button("Pitch +", kPlusX, rowY(2), kButton, [=] { stepPitch(+1); });
    Button4 = button("Pitch -", kMinusX, rowY(2), kButton, [=] { stepPitch(-1); });

    label("PixPerInch", kLeft, rowY(3), 54);
    Edit1 = edit(kEditX, rowY(3), 40);
    Button12 = button("PixPerInch +", kPlusX, rowY(3), kButton, [=] { stepPixelsPerInch(+1); });
    Button13 = button("PixPerInch -", kMinusX, rowY(3), kButton, [=] { stepPixelsPerInch(-1); });

    label("Height", kLeft, rowY(4), 54);
    Edit2 = edit(kEditX, rowY(4), 40);
    // Height + subtracts one and Height - adds one. For the negative heights a size gives,
    // subtracting makes the magnitude larger.
    Button14 = button("Heigth +", kPlusX, rowY(4), kButton, [=] { stepHeight(-1); });
    Button15 = button("Heigth -", kMinusX, rowY(4), kButton, [=] { stepHeight(+1); });

    label("Size", kLeft, rowY(5), 54);
    Edit3 = edit(kEditX, rowY(5), 40);
    Button16 = button("Size +", kPlusX, rowY(5), kButton, [=] { stepSize(+1); });
    Button17 = button("Size -", kMinusX, rowY(5), kButton, [=] { stepSize(-1); });

    label("Style", kLeft, rowY(6), 54);
    Edit4 = edit(kEditX, rowY(6), 40);
    Button5 = button("Bold +", kPlusX, rowY(6), kButton, [=] { setStyleBit(fsBold, true); });
    Button6 = button("Bold -", kMinusX, rowY(6), kButton, [=] { setStyleBit(fsBold, false); });
    Button9 = button("Italic +", kPlusX, rowY(7), kButton, [=] { setStyleBit(fsItalic, true); });
    Button10 = button("Italic -", kMinusX, rowY(7), kButton, [=] { setStyleBit(fsItalic, false); });

    // The three colour edits show red, green and blue from left to right, held in Edit10, Edit9
    // and Edit8.
    label("R", kLeft, rowY(8), 12);
    Edit10 = edit(kLeft + 12, rowY(8), 28);
    label("G", kLeft + 44, rowY(8), 12);
    Edit9 = edit(kLeft + 56, rowY(8), 28);
    label("B", kLeft + 88, rowY(8), 12);
    Edit8 = edit(kLeft + 100, rowY(8), 28);
    Button11 = button("Color", kMinusX, rowY(8), kButton, [this] { Button11Click(); });

    Button1 = button("Refresh", kLeft, rowY(9), kPlusX - kLeft - 2, [this] { Button1Click(); });
    Button2 = button("FONT", kPlusX, rowY(9), 2 * kButton + 2, [this] { Button2Click(); });

    BitBtn1 = button("OK", kLeft, kClientHeight - 36, kPlusX - kLeft - 2, [this] { BitBtn1Click(); });
    BitBtn1->setDefault(true);
    BitBtn2 = button("Cancel", kPlusX, kClientHeight - 36, 2 * kButton + 2, [this] { BitBtn2Click(); });
}

void TFormFontDialog::FillFontNames() {
    // The blocker keeps the combo box silent while its list is rebuilt. The first name is
    // selected, and ShowValues later puts the font's own name in the edit.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    for (const std::string& name : ScreenFontNames()) ComboBox1->addItem(Q(name));
    ComboBox1->setCurrentIndex(0);
}

void TFormFontDialog::DrawFontInfo() {
    TCanvas& c = Surface.Canvas;
    c.Brush = TBrush{};  // white, solid: the memo behind the lines
    c.FillRect(kMemo);
    // drawn_ records each line's text, kind, position and height in drawing order; it is rebuilt
    // on every call.
    drawn_.clear();
    const int x = kMemo.Left + 5;
    int y = kMemo.Top + 5;
    auto line = [&](const std::string& text, bool wide) {
        // A wide line is read as KOI8-R bytes, turned into Unicode and drawn with the wide calls;
        // any other line goes out as bytes. Each line's own height moves y on, so lines never
        // overlap whatever the font.
        std::int32_t h;
        if (wide) {
            const std::u16string chars = WideStr(text, KoiToWideTable());
            c.TextOutW(x, y, chars);
            h = c.TextExtentW(chars).Cy;
        } else {
            c.TextOut(x, y, text);
            h = c.TextHeight(text);
        }
        drawn_.push_back({text, wide, {x, y}, h});
        y += h;
    };
    auto both = [&](const std::string& text) {
        line(text, false);
        line(text, true);
    };

    // The Latin lines appear twice, once drawn as bytes and once through the wide path.
    both("ABCDEFGHIJKLMNOPQRSTVUWXYZ0123456789");
    both("abcdefghijklmnopqrstvuwxyz");
    const TWideTable& winTable = WinToWideTable();
    const TWideTable& dosTable = DosToWideTable();
    const TWideTable& koiTable = KoiToWideTable();
    line("WIN: " + LettersOf(winTable, true), false);
    line("win: " + LettersOf(winTable, false), false);
    line("DOS: " + LettersOf(dosTable, true), false);
    line("dos: " + LettersOf(dosTable, false), false);
    line("KOI8:" + LettersOf(koiTable, true), false);
    // The KOI8 capitals and the box characters are drawn through the wide path as well, decoded by
    // the KOI8-R table.
    line(LettersOf(koiTable, true), true);
    line(KoiBoxBytes(), true);
    line("koi8:" + LettersOf(koiTable, false), false);
    line("MAC: " + MacLetters(true), false);
    line("mac: " + MacLetters(false), false);
    line("ISO: " + IsoLetters(true), false);
    line("iso: " + IsoLetters(false), false);

    // The property lines are read from the canvas font, the one the samples were just drawn with.
    const TFont& f = c.Font;
    line("Height=" + IntToDec(f.Height()), false);
    line("Name = " + f.Name(), false);
    line("CharSet=" + CharsetName(f.Charset()) + " / " + IntToDec(f.Charset()), false);
    line("Pitch=" + PitchName(f.Pitch()) + " / " + IntToDec(f.Pitch()), false);
    line("Styles=" + StyleNames(f.Style()) + " / " + Hex(f.Style(), 2), false);
    line("Handle=" + Hex(f.Handle(), 8), false);
    line("PixPerInch=" + IntToDec(f.PixelsPerInch()), false);
    line("Size=" + IntToDec(f.Size()), false);
    line("Color=" + Hex(f.Color(), 6), false);
    // Cleared last, so a paint arriving after this call does not draw the samples again.
    stale_ = false;
}

void TFormFontDialog::ShowValues() {
    // Every edit is rewritten from the font, so anything typed but not applied is discarded.
    const TFont& f = Surface.Canvas.Font;
    Edit6->setText(QString::number(f.Charset()));
    Edit7->setText(QString::number(f.Pitch()));
    Edit1->setText(QString::number(f.PixelsPerInch()));
    Edit2->setText(QString::number(f.Height()));
    Edit3->setText(QString::number(f.Size()));
    Edit4->setText(Q(Hex(f.Style(), 2)));
    Edit10->setText(Q(Hex(f.Color() & 0xFF, 2)));
    Edit9->setText(Q(Hex((f.Color() >> 8) & 0xFF, 2)));
    Edit8->setText(Q(Hex((f.Color() >> 16) & 0xFF, 2)));
    // Blocked as in FillFontNames, so the combo box emits nothing while its text is set.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->setCurrentText(Q(f.Name()));
}

void TFormFontDialog::RefreshFontInfo() {
    DrawFontInfo();
    ShowValues();
}

bool TFormFontDialog::ApplyFontInfo() {
    TFont& f = DlgFont();
    // Every property is read before any is set. An edit is applied only when it differs from these
    // values, so an edit still showing what ShowValues wrote is never applied, even after an
    // earlier step here changed the font.
    const std::int32_t ppi = f.PixelsPerInch();
    const std::int32_t height = f.Height();
    const std::int32_t size = f.Size();
    const TFontStyles style = f.Style();
    const TColor color = f.Color();
    const std::string name = f.Name();
    const std::uint8_t charset = f.Charset();
    const std::uint8_t pitch = f.Pitch();

    // The resolution comes first, so a size typed in the same pass becomes a height at the new
    // resolution.
    if (const auto v = ReadEdit(Edit1); v && *v != ppi && InRange(*v, 1, kMaxPixelsPerInch))
        f.SetPixelsPerInch(std::int32_t(*v));
    if (const auto v = ReadEdit(Edit2); v && *v != height && HeightFits(*v)) f.SetHeight(std::int32_t(*v));
    // A changed size is applied after a changed height and so wins over it. Example: with Edit3
    // changed from 10 to 12 at 96 pixels per inch, the height becomes -16.
    if (const auto v = ReadEdit(Edit3); v && *v != size)
        if (const auto h = HeightForSize(*v, f.PixelsPerInch())) f.SetHeight(*h);
    // The style edit is read as hexadecimal, as Hex writes it, and only its low byte is kept.
    if (const auto v = ReadNumber("$" + Trim(W(Edit4->text()))); v && *v != style)
        f.SetStyle(TFontStyles(*v & 0xFF));
    {
        // The colour changes only when all three components read; one bad edit leaves the whole
        // colour as it was.
        const auto r = ReadComponent(Edit10), g = ReadComponent(Edit9), b = ReadComponent(Edit8);
        if (r && g && b) {
            const TColor c = *r | *g << 8 | *b << 16;
            if (c != color) f.SetColor(c);
        }
    }
    // An empty name would only stand for the system's default face.
    if (const std::string typed = Trim(W(ComboBox1->currentText())); !typed.empty() && typed != name)
        f.SetName(typed);
    // Only the character set is refused with a message. The properties applied above stay applied,
    // the pitch is not reached, and false keeps the dialog open on OK.
    if (const auto v = ReadEdit(Edit6); v && *v != charset) {
        if (!InRange(*v, 0, 255)) {
            Warn("CharSet="_w + IntToDec(*v) + ": набор символов (CharSet) должен быть от 0 до 255"_w);
            return false;
        }
        f.SetCharset(std::uint8_t(*v));
    }
    // A pitch outside 0..255 is ignored without a message, unlike the character set.
    if (const auto v = ReadEdit(Edit7); v && *v != pitch && InRange(*v, 0, 255)) f.SetPitch(std::uint8_t(*v));
    return true;
}

void TFormFontDialog::Button1Click() {
    // After a refused character set the edits stay as typed, to be put right; the
    // samples still show what was applied before it.
    if (ApplyFontInfo())
        RefreshFontInfo();
    else
        DrawFontInfo();
}

void TFormFontDialog::Button2Click() {
    TFont& f = DlgFont();
    // The character set from before the chooser is restored, whatever the chooser did to it.
    const std::uint8_t charset = f.Charset();
    if (!FontChooser || !FontChooser(f)) return;
    f.SetCharset(charset);
    // A height out of bounds after the chooser is clamped to ±kMaxHeight rather than rejected.
    if (!HeightFits(f.Height())) f.SetHeight(std::clamp(f.Height(), -kMaxHeight, kMaxHeight));
    RefreshFontInfo();
}

void TFormFontDialog::ComboBox1Change(const std::string& name) {
    // An empty pick changes nothing.
    if (name.empty()) return;
    DlgFont().SetName(name);
    RefreshFontInfo();
}

void TFormFontDialog::Button11Click() {
    if (!ColorChooser) return;
    if (const auto c = ColorChooser(DlgFont().Color())) {
        // Only the low 24 bits, the three components, are kept.
        DlgFont().SetColor(*c & 0xFFFFFF);
        RefreshFontInfo();
    }
}

void TFormFontDialog::BitBtn1Click() {
    if (!ApplyFontInfo()) return;  // stays open so that the character set can be put right
    ResultFlag = 1;
    done(QDialog::Accepted);
}

void TFormFontDialog::BitBtn2Click() {
    // Cancel still applies the edits to the dialog's font. Its result is ignored, so a refused
    // character set does not keep the dialog open, and ResultFlag stays 0.
    ApplyFontInfo();
    ResultFlag = 0;
    done(QDialog::Rejected);
}

// Esc and the window's close button both reach reject, so they behave exactly like Cancel.
void TFormFontDialog::reject() { BitBtn2Click(); }

void TFormFontDialog::Invalidate() {
    // The samples are not redrawn here; paintEvent redraws them once, however many steps came
    // before it.
    stale_ = true;
    update();
}

void TFormFontDialog::showEvent(QShowEvent* event) {
    // Each showing starts as not accepted, refills the font list and then shows the current font.
    ResultFlag = 0;
    FillFontNames();
    RefreshFontInfo();
    QDialog::showEvent(event);
}

void TFormFontDialog::paintEvent(QPaintEvent* event) {
    if (stale_) {
        // Drawing on the surface asks for a repaint; this paint shows it already.
        painting_ = true;
        RefreshFontInfo();
        painting_ = false;
    }
    QPainter p(this);
    // Only the damaged rectangle is copied from the surface image.
    p.drawImage(event->rect(), Surface.Image(), event->rect());
}

}  // namespace yve
