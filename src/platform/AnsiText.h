// Text inside the program is std::string holding single bytes: Windows-1251 for the
// program's own texts, the file's code page for text content. Source files are UTF-8;
// a Russian literal is written "ТЕКСТ"_w and becomes Windows-1251 at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace yve::detail {

// Unicode code points of Windows-1251 bytes 0x80..0xBF (0 where the page has no character).
inline constexpr std::array<char16_t, 64> kWin1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char16_t Win1251ToUnicode(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return char16_t(0x0410 + (b - 0xC0));
    return kWin1251High[b - 0x80];
}

// The Windows-1251 byte of a code point; -1 when the page cannot hold it.
constexpr int UnicodeToWin1251(char32_t cp) {
    if (cp < 0x80) return int(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return int(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kWin1251High[i] != 0 && kWin1251High[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i.
// Returns 0xFFFFFFFF for a malformed sequence (i advances by one byte).
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return kBadUtf8;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return kBadUtf8;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are malformed.
    constexpr char32_t minOf[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBadUtf8;
    }
    i += extra + 1;
    return cp;
}

template <std::size_t N>
struct TUtf8Literal {
    char text[N]{};
    constexpr TUtf8Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view View() const { return {text, N - 1}; }
};

template <TUtf8Literal L>
constexpr std::size_t Win1251Length() {
    std::size_t n = 0;
    const auto v = L.View();
    for (std::size_t i = 0; i < v.size();) {
        const char32_t cp = DecodeUtf8(v, i);
        if (cp == kBadUtf8 || UnicodeToWin1251(cp) < 0)
            throw "literal holds a character that Windows-1251 cannot encode";
        ++n;
    }
    return n;
}

template <TUtf8Literal L>
constexpr auto Win1251Bytes() {
    std::array<char, Win1251Length<L>() + 1> out{};
    const auto v = L.View();
    std::size_t n = 0;
    for (std::size_t i = 0; i < v.size();) out[n++] = static_cast<char>(UnicodeToWin1251(DecodeUtf8(v, i)));
    return out;
}

}  // namespace yve::detail

// "Текст"_w: the Windows-1251 bytes of a UTF-8 literal, converted at compile time.
template <yve::detail::TUtf8Literal L>
inline std::string operator""_w() {
    static constexpr auto bytes = yve::detail::Win1251Bytes<L>();
    return std::string(bytes.data(), bytes.size() - 1);
}

namespace yve {

// Windows-1251 bytes to UTF-8; bytes without a character (0x98) become U+FFFD.
std::string WinToUtf8(std::string_view win);

// UTF-8 to Windows-1251; characters the page cannot hold (and malformed bytes) become '?'.
std::string Utf8ToWin(std::string_view utf8);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// True when the bytes form valid UTF-8.
bool IsValidUtf8(std::string_view s);

}  // namespace yve
