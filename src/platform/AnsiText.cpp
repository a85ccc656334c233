/*
 * Converts between Windows-1251 bytes and UTF-8 through the table helpers in detail, one character
 * at a time. Neither direction fails: unmapped bytes become U+FFFD, and characters with no
 * Windows-1251 byte become '?'.
 */
#include "platform/AnsiText.h"

namespace yve {

void AppendUtf8(std::string& out, char32_t cp) {
    // Example: 0x416 is below 0x800, so it takes two bytes: 0xC0|(0x416>>6) = 0xD0, then 0x80|0x16
    // = 0x96.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string WinToUtf8(std::string_view win) {
    std::string out;
    out.reserve(win.size() * 2);
    for (char ch : win) {
        const char16_t u = detail::Win1251ToUnicode(static_cast<unsigned char>(ch));
        // A zero from the table for a nonzero byte means the byte has no character; a real NUL
        // byte stays NUL.
        AppendUtf8(out, u == 0 && ch != 0 ? char32_t(0xFFFD) : char32_t(u));
    }
    return out;
}

std::string Utf8ToWin(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = detail::DecodeUtf8(utf8, i);
        // A bad UTF-8 sequence also becomes '?'; DecodeUtf8 advances i past what it read, so each
        // decoded code point yields one output byte.
        const int b = cp == detail::kBadUtf8 ? -1 : detail::UnicodeToWin1251(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();)
        if (detail::DecodeUtf8(s, i) == detail::kBadUtf8) return false;
    return true;
}

}  // namespace yve
