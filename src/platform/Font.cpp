/*
 * Implements TFont, a Windows-style font description, on top of Qt. Face() resolves a TFont
 * lazily: the Windows name maps to an installed family and the height to a pixel size. The result
 * is looked up in a process-wide map of TFontFace objects keyed by family, pixel size, style and
 * fixed pitch. A face holds the QFont, its metrics and one advance table per character-set slot,
 * each filled on first use. Setters that change the key drop the cached face; character set and
 * colour are not part of the key.
 */
#include "platform/Font.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/AnsiText.h"
#include "platform/CodePages.h"

namespace yve {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t p = std::int64_t(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const std::int64_t ap = p < 0 ? -p : p;
    const std::int64_t ac = c < 0 ? -std::int64_t(c) : c;
    // Magnitudes are rounded and the sign is reapplied, so halves go away from zero: MulDiv(8, 96,
    // 72) = (768 + 36) / 72 = 11.
    const std::int64_t r = (ap + ac / 2) / ac;
    return static_cast<std::int32_t>(negative ? -r : r);
}

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only ASCII letters fold, so Windows-1251 letters must match exactly.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

struct TNameMap {
    const char* Windows;
    const char* Family;
};
constexpr TNameMap kNameMap[] = {
    {"Courier", "Liberation Mono"},          {"Courier New", "Liberation Mono"},
    {"Courier New Cyr", "Liberation Mono"},  {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},            {"Terminal", "DejaVu Sans Mono"},
};

// Bytes to characters for a character set; nullptr means Latin-1 (the byte itself).
const TUnicodeTable* CharsetTable(std::uint8_t charset) {
    // Every value except 204 and 255, DEFAULT_CHARSET included, maps a byte to the same code
    // point.
    if (charset == RUSSIAN_CHARSET) return &CodePageUnicode(TCodePage::Win1251);
    if (charset == OEM_CHARSET) return &CodePageUnicode(TCodePage::Dos866);
    return nullptr;
}

int CharsetSlot(std::uint8_t charset) {
    // All sets without a table share slot 2, since they measure alike.
    return charset == RUSSIAN_CHARSET ? 0 : charset == OEM_CHARSET ? 1 : 2;
}

}  // namespace

namespace detail {

// Family holds the installed family, so "Arial" and "Liberation Sans" share a face.
struct TFaceKey {
    std::string Family;
    int PixelSize;
    TFontStyles Style;
    bool Fixed;
    auto Tie() const { return std::tie(Family, PixelSize, Style, Fixed); }
    bool operator<(const TFaceKey& o) const { return Tie() < o.Tie(); }
};

struct TFontFace {
    explicit TFontFace(const TFaceKey& key, std::uint32_t id) : Id(id) {
        Font.setFamily(QString::fromStdString(WinToUtf8(key.Family)));
        Font.setPixelSize(std::max(1, key.PixelSize));
        Font.setBold(key.Style & fsBold);
        Font.setItalic(key.Style & fsItalic);
        Font.setUnderline(key.Style & fsUnderline);
        Font.setStrikeOut(key.Style & fsStrikeOut);
        // Kerning is off because text widths are summed from single-character advances, which
        // kerning pairs would not match.
        Font.setKerning(false);
        if (key.Fixed) {
            Font.setFixedPitch(true);
            Font.setStyleHint(QFont::TypeWriter);
        }
        const QFontMetrics m(Font);
        Ascent = m.ascent();
        Height = m.ascent() + m.descent();
    }

    QFont Font;
    std::uint32_t Id;
    std::int32_t Ascent = 0;
    std::int32_t Height = 0;
    // Per-slot caches filled on demand by const methods and indexed by CharsetSlot.
    mutable std::array<TAdvanceTable, 3> Tables{};
    mutable std::array<bool, 3> Built{};
    mutable std::array<std::int32_t, 3> Uniform{};
    mutable std::unordered_map<char16_t, std::int32_t> Wide;

    std::int32_t WideAdvance(char16_t ch) const {
        const auto it = Wide.find(ch);
        if (it != Wide.end()) return it->second;
        const std::int32_t w = std::max(0, QFontMetrics(Font).horizontalAdvance(QChar(ch)));
        Wide.emplace(ch, w);
        return w;
    }

    const TAdvanceTable& Table(std::uint8_t charset) const {
        const int slot = CharsetSlot(charset);
        if (!Built[slot]) {
            const TUnicodeTable* chars = CharsetTable(charset);
            for (int b = 0; b < 256; ++b)
                Tables[slot][b] = WideAdvance(chars ? (*chars)[b] : char16_t(b));
            // Uniform keeps the space's advance only while every byte 0x21..0xFF matches it;
            // control bytes are not compared.
            Uniform[slot] = Tables[slot][0x20];
            for (int b = 0x21; b < 256; ++b)
                if (Tables[slot][b] != Uniform[slot]) Uniform[slot] = 0;
            Built[slot] = true;
        }
        return Tables[slot];
    }
};

}  // namespace detail

namespace {

// Realised faces live for the whole run: a program uses a handful of them. They are
// never destroyed, so no Qt font outlives the application object at exit. Drawing
// happens on the main thread only.
const detail::TFontFace& FindFace(const detail::TFaceKey& key) {
    static auto* faces = new std::map<detail::TFaceKey, std::unique_ptr<detail::TFontFace>>;
    auto& slot = (*faces)[key];
    // operator[] has already inserted the key, so size() includes it: ids start at 1 and, since
    // entries are never removed, never repeat.
    if (!slot) slot = std::make_unique<detail::TFontFace>(key, std::uint32_t(faces->size()));
    return *slot;
}

// The em size in pixels for a Windows height.
int PixelSizeFor(const std::string& family, std::int32_t height) {
    // A negative height is used directly as the em size; zero gives 16.
    if (height < 0) return -height;
    if (height == 0) return 16;
    // A positive height is the cell height: scale from the cell of a 100-pixel face.
    QFont probe(QString::fromStdString(WinToUtf8(family)));
    probe.setPixelSize(100);
    const double cell = QFontMetricsF(probe).height();
    // Example: height 20, with a 100-pixel face whose cell is 115, gives lround(2000 / 115.0) =
    // 17; an unmeasured cell keeps the height as given.
    return cell > 0 ? std::max(1, int(std::lround(height * 100.0 / cell))) : height;
}

}  // namespace

// -MulDiv(8, 96, 72) = -11, which is an 8-point character height.
TFont::TFont() : name_("Arial"), height_(-MulDiv(8, kScreenPixelsPerInch, 72)) {}

void TFont::SetName(std::string_view name) {
    name_ = std::string(name);
    Changed();
}

void TFont::SetHeight(std::int32_t height) {
    height_ = height;
    Changed();
}

// With height -11 at 96 pixels per inch: -MulDiv(-11, 72, 96) = 8.
std::int32_t TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(std::int32_t points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetPixelsPerInch(std::int32_t ppi) {
    // No Changed(): the height stays the same, so only the Size() reading changes.
    pixelsPerInch_ = ppi > 0 ? ppi : kScreenPixelsPerInch;
}

// No Changed(): the character set only picks a table within the same face.
void TFont::SetCharset(std::uint8_t charset) { charset_ = charset; }

void TFont::SetPitch(std::uint8_t pitch) {
    pitch_ = pitch;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    // Stray bits are dropped so that they cannot split face keys.
    style_ = style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    Changed();
}

const detail::TFontFace& TFont::Face() const {
    if (!face_) {
        const std::string family = FontFamilyFor(name_);
        // Only fpFixed requests fixed pitch; face_ stays valid because faces are never destroyed.
        face_ = &FindFace({family, PixelSizeFor(family, height_), style_, pitch_ == fpFixed});
    }
    return *face_;
}

const TAdvanceTable& TFont::Advances() const { return Face().Table(charset_); }

std::int32_t TFont::UniformAdvance() const {
    const auto& face = Face();
    // Building the table also sets Uniform for this slot.
    face.Table(charset_);
    return face.Uniform[CharsetSlot(charset_)];
}

std::int32_t TFont::WideAdvance(char16_t ch) const { return Face().WideAdvance(ch); }
std::int32_t TFont::CellHeight() const { return Face().Height; }
std::int32_t TFont::Ascent() const { return Face().Ascent; }
std::uint32_t TFont::Handle() const { return Face().Id; }
const QFont& TFont::QtFont() const { return Face().Font; }

char16_t TFont::ByteChar(std::uint8_t b) const {
    const TUnicodeTable* chars = CharsetTable(charset_);
    return chars ? (*chars)[b] : char16_t(b);
}

bool operator==(const TFont& a, const TFont& b) {
    // Compares the settings, not the cached face; colour and pixelsPerInch count as well.
    return a.name_ == b.name_ && a.height_ == b.height_ && a.pixelsPerInch_ == b.pixelsPerInch_ &&
           a.charset_ == b.charset_ && a.pitch_ == b.pitch_ && a.style_ == b.style_ &&
           a.color_ == b.color_;
}

std::string FontFamilyFor(std::string_view name) {
    for (const auto& m : kNameMap)
        if (SameNameNoCase(name, m.Windows)) return m.Family;
    return std::string(name);
}

const std::vector<std::string>& ScreenFontNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const QString& family : QFontDatabase::families())
            out.push_back(Utf8ToWin(family.toStdString()));
        for (const auto& m : kNameMap) out.emplace_back(m.Windows);
        std::sort(out.begin(), out.end());
        // unique drops only byte-identical names, so case variants both remain.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return names;
}

bool IsScreenFont(std::string_view name) {
    const auto& names = ScreenFontNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return SameNameNoCase(n, name); });
}

}  // namespace yve
