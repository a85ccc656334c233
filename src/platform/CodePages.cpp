/*
 * Builds a byte-to-UTF-16 table for each code page by having iconv convert every byte on its own
 * to UTF-32LE. All three tables are made as function statics on the first call of CodePageUnicode.
 */
#include "platform/CodePages.h"

#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace yve {

namespace {

const char* IconvName(TCodePage page) {
    switch (page) {
    case TCodePage::Win1251: return "CP1251";
    case TCodePage::Dos866: return "CP866";
    case TCodePage::Koi8r: return "KOI8-R";
    }
    // Any value outside the switch falls back to Windows-1251.
    return "CP1251";
}

TUnicodeTable ReadTable(TCodePage page) {
    iconv_t cd = iconv_open("UTF-32LE", IconvName(page));
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert from ") + IconvName(page));
    TUnicodeTable table{};
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // fresh state for every byte
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Bytes that iconv rejects, or that do not yield exactly one four-byte code point, stay 0.
        if (r == static_cast<std::size_t>(-1) || sizeof out - outLeft != 4) continue;
        const std::uint32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (std::uint32_t(out[3]) << 24);
        // Code points beyond 0xFFFF cannot be held in char16_t, so they stay 0 as well.
        if (cp <= 0xFFFF) table[b] = static_cast<char16_t>(cp);
    }
    iconv_close(cd);
    return table;
}

}  // namespace

// The first call for any page builds all three tables, because every static is declared before the
// switch.
const TUnicodeTable& CodePageUnicode(TCodePage page) {
    static const TUnicodeTable win = ReadTable(TCodePage::Win1251);
    static const TUnicodeTable dos = ReadTable(TCodePage::Dos866);
    static const TUnicodeTable koi = ReadTable(TCodePage::Koi8r);
    switch (page) {
    case TCodePage::Dos866: return dos;
    case TCodePage::Koi8r: return koi;
    case TCodePage::Win1251: break;
    }
    return win;
}

}  // namespace yve
