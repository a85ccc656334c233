// Fonts as the drawing code knows them from Windows: a typeface name, a height in the
// Windows sense (negative: the character height in pixels; positive: the cell height),
// a point size at 96 pixels per inch, a character set that says how bytes become
// characters (204 Windows-1251, 255 OEM = DOS-866, anything else Latin-1), a pitch,
// a style and a colour. Windows typeface names are drawn with their installed metric
// twins. Each realised face keeps a 256-entry advance table per character set, so the
// width of a byte is one load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

class QFont;

namespace yve {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // or-ed TFontStyle bits

enum TFontPitch : std::uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t RUSSIAN_CHARSET = 204;
inline constexpr std::uint8_t OEM_CHARSET = 255;

// Every length is computed at this resolution, whatever the screen says.
inline constexpr std::int32_t kScreenPixelsPerInch = 96;

using TAdvanceTable = std::array<std::int32_t, 256>;

// a * b / c rounded half away from zero, as the Windows routine of that name.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

namespace detail {
struct TFontFace;
}

class TFont {
public:
    TFont();  // "Arial", 8 points, DEFAULT_CHARSET, black

    const std::string& Name() const { return name_; }
    void SetName(std::string_view name);
    std::int32_t Height() const { return height_; }
    void SetHeight(std::int32_t height);
    // Points: -MulDiv(Height, 72, PixelsPerInch); setting it sets Height.
    std::int32_t Size() const;
    void SetSize(std::int32_t points);
    std::int32_t PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(std::int32_t ppi);  // values below 1 are taken as 96
    std::uint8_t Charset() const { return charset_; }
    void SetCharset(std::uint8_t charset);
    std::uint8_t Pitch() const { return pitch_; }
    void SetPitch(std::uint8_t pitch);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    bool Bold() const { return style_ & fsBold; }
    bool Italic() const { return style_ & fsItalic; }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

    // Measuring. Byte advances go through the character set; a byte that the set has no
    // character for is measured (and drawn) as character 0.
    const TAdvanceTable& Advances() const;
    // The advance shared by every byte 0x20..0xFF, or 0 when they differ.
    std::int32_t UniformAdvance() const;
    std::int32_t WideAdvance(char16_t ch) const;
    std::int32_t CellHeight() const;  // ascent + descent: the height of any text
    std::int32_t Ascent() const;
    // The character a byte stands for in this font's character set.
    char16_t ByteChar(std::uint8_t b) const;
    // A number naming the realised face (same for fonts that draw alike).
    std::uint32_t Handle() const;

    // For the platform's own widgets and painters.
    const QFont& QtFont() const;

    friend bool operator==(const TFont& a, const TFont& b);

private:
    const detail::TFontFace& Face() const;
    void Changed() { face_ = nullptr; }

    std::string name_;
    std::int32_t height_;
    std::int32_t pixelsPerInch_ = kScreenPixelsPerInch;
    std::uint8_t charset_ = DEFAULT_CHARSET;
    std::uint8_t pitch_ = fpDefault;
    TFontStyles style_ = 0;
    TColor color_ = 0;
    mutable const detail::TFontFace* face_ = nullptr;
};

// The installed family that draws a typeface name: the Windows names "Courier",
// "Courier New" and "Courier New Cyr" draw with Liberation Mono, "Times New Roman" with
// Liberation Serif, "Arial" with Liberation Sans, "Terminal" with DejaVu Sans Mono;
// any other name is its own family. Names are Windows-1251.
std::string FontFamilyFor(std::string_view name);

// The screen fonts a name may be chosen from: the installed families and the Windows
// names above, sorted, Windows-1251.
const std::vector<std::string>& ScreenFontNames();
// True when the name is one of ScreenFontNames, compared without regard to case.
bool IsScreenFont(std::string_view name);

}  // namespace yve
