/*
 * Keeps the font, paragraph alignment and code-page choice used to set text, and routes each
 * character through the typer hook. The constructor takes the owner's form canvas as DC and
 * installs CharOutW. SetCode("WIN") then switches the hook to CharOutA and applies the font.
 * ApplyTags and ApplyTag edit the TFontRec, FontToRec and RecToFont copy between it and a platform
 * font, and ApplyFont pushes it onto the form canvas. CharOutA and CharOutW measure one character
 * on DC, draw it when asked, and return its cell.
 */
#include "text/UTagShop.h"

#include <cctype>
#include <limits>

#include "platform/Canvas.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "text/UCoder.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// A whole decimal number (leading blanks and a sign allowed); 0 for anything else.
std::int32_t DecimalOr0(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // Only leading spaces are skipped here; a parse that gives no value yields 0.
    return ParseNumber<std::int32_t>(s).value_or(0);
}

// Up to eight hexadecimal digits; 0 for anything else.
std::uint32_t HexOr0(std::string_view s) {
    std::uint32_t v = 0;
    // Every character must be a hex digit: "FF00" gives 0xFF00, while "FFG" or nine digits give 0.
    // The eight-digit limit keeps the value within 32 bits.
    return !s.empty() && s.size() <= 8 && ReadDigits(s, v, 16) == s.size() ? v : 0;
}

char LowerByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    // ASCII capitals move up by 32, for example 'P' becomes 'p'.
    if (u >= 'A' && u <= 'Z') return char(u + 32);
    if (u >= 0xC0 && u <= 0xDF) return char(u + 32);  // Windows-1251 capitals
    // Windows-1251 capital Ё becomes small ё.
    if (u == 0xA8) return char(0xB8);
    return c;
}

TRect Cell(TPoint start, TSize size) {
    // The cell's right and bottom edges are the start plus the size, so an empty size gives a
    // zero-width cell at start.
    return {start.X, start.Y, start.X + size.Cx, start.Y + size.Cy};
}

}  // namespace

TRect TTyper::CharOut(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start) const {
    // With no routine installed, nothing is drawn and the cell is empty at start.
    if (!Out) return {start.X, start.Y, start.X, start.Y};
    return Out(ch, draw, shop, start);
}

// DC is set in the initializer list from the owner's form canvas, or nullptr when there is no
// owner.
TTagShop::TTagShop(TTagShopOwner* owner) : Owner(owner), DC(owner ? owner->FormCanvas() : nullptr) {
    if (!DC) {
        Warn("TagShop.Init - Falure !!!(aForm=Nil)");
        StopProgram(1);
    }
    // CharOutW is installed first; the SetCode call that follows replaces it with CharOutA.
    Owner->Typer().Out = &TTagShop::CharOutW;
    SetCode("WIN", false);
    ApplyFont();
}

void TTagShop::SetCode(std::string_view name, bool relayout) {
    // Only the first three characters are kept, but the test below uses the whole name. For
    // example, "WINDOWS" stores "WIN" yet takes the Unicode branch.
    CodeTag = std::string(name.substr(0, 3));
    Font.CodeName = CodeTag;
    if (name == "WIN" || name == "DOS") {
        Owner->Typer().Out = &TTagShop::CharOutA;
        Font.Wide = false;
        Font.Charset = name == "WIN" ? RUSSIAN_CHARSET : OEM_CHARSET;
        ApplyFont();
    } else {
        Owner->Typer().Out = &TTagShop::CharOutW;
        Font.Wide = true;
    }
    // The coder receives the full name, not the shortened tag.
    Owner->Coder().SetCode(name, relayout);
}

void TTagShop::FontToRec(const TFont& font) {
    Font.Name = font.Name();
    Font.Size = font.Size();
    // Each style flag is a set-membership test stored as a bool.
    Font.Bold = font.Style() & fsBold;
    Font.Italic = font.Style() & fsItalic;
    Font.Underline = font.Style() & fsUnderline;
    Font.StrikeOut = font.Style() & fsStrikeOut;
    Font.Color = font.Color();
    Font.Charset = font.Charset();
    Font.Pitch = font.Pitch();
}

void TTagShop::RecToFont(TFont& font) const {
    font.SetName(Font.Name);
    font.SetSize(Font.Size);
    font.SetStyle(TFontStyles((Font.Bold ? fsBold : 0) | (Font.Italic ? fsItalic : 0) |
                              (Font.Underline ? fsUnderline : 0) | (Font.StrikeOut ? fsStrikeOut : 0)));
    font.SetColor(Font.Color);
    font.SetCharset(Font.Charset);
    font.SetPitch(Font.Pitch);
}

void TTagShop::ResetFromPlain() {
    if (const TFont* plain = Owner->PlainFont()) {
        FontToRec(*plain);
    } else {
        TFont defaults;
        defaults.SetName("Courier");
        defaults.SetSize(10);
        defaults.SetColor(0xA00000);  // red 00, green 00, blue A0
        defaults.SetCharset(RUSSIAN_CHARSET);
        FontToRec(defaults);
    }
    ApplyFont();
}

void TTagShop::ApplyTag(std::string_view tag) {
    // Keys are matched case-insensitively ("f.size" works), while values are used as given. For
    // the flags, only exactly "1" turns them on, so "B=yes" clears bold.
    const std::string key = UpperAscii(KeyOf(tag));
    const std::string value = ValueOf(tag);
    if (key == "F") Font.Name = value;
    else if (key == "F.SIZE") Font.Size = DecimalOr0(value);
    else if (key == "F.COLOR") Font.Color = HexOr0(value);
    else if (key == "F.CHARSET") Font.Charset = std::uint8_t(DecimalOr0(value));
    else if (key == "B") Font.Bold = value == "1";
    else if (key == "I") Font.Italic = value == "1";
    else if (key == "F.UNDERLINE") Font.Underline = value == "1";
    else if (key == "F.STRIKEOUT") Font.StrikeOut = value == "1";
    else if (key == "P.ALIGN" && !value.empty()) Align = LowerByte(value[0]);
}

void TTagShop::ApplyTags(std::string_view text) {
    const int last = int(text.size());
    int pos = 0;
    bool isTag = false;
    std::string token;
    while (pos < last) {
        const int before = pos;
        NextTagToken(text, last, pos, isTag, token);
        if (isTag) ApplyTag(token);
        // If NextTagToken fails to advance, the loop stops here instead of spinning forever.
        if (pos <= before) break;
    }
}

void TTagShop::ApplyFont() {
    if (TCanvas* form = Owner->FormCanvas()) RecToFont(form->Font);
}

void TTagShop::ApplyToCanvas(TCanvas& canvas) {
    ApplyFont();
    // Copying onto the form canvas itself is skipped; any other canvas takes the form canvas's
    // font and brush.
    if (TCanvas* form = Owner->FormCanvas(); form && form != &canvas) {
        canvas.Font = form->Font;
        canvas.Brush = form->Brush;
    }
}

TRect TTagShop::CharOutA(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start) {
    if (!shop.DC) return Cell(start, {});
    const char c = static_cast<char>(ch);
    const std::string_view one(&c, 1);
    const TSize size = shop.DC->TextExtent(one);
    if (draw) shop.DC->TextOut(start.X, start.Y, one);
    return Cell(start, size);
}

TRect TTagShop::CharOutW(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start) {
    if (!shop.DC) return Cell(start, {});
    // The byte goes through the coder's table to one UTF-16 unit, which is then measured and
    // drawn.
    const char16_t w = shop.Owner->Coder().CharToWide(ch);
    const std::u16string_view one(&w, 1);
    const TSize size = shop.DC->TextExtentW(one);
    if (draw) shop.DC->TextOutW(start.X, start.Y, one);
    return Cell(start, size);
}

}  // namespace yve
