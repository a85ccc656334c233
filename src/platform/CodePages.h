// The Unicode characters of the three Cyrillic code pages, as the system's iconv knows
// them. Read once, the first time they are asked for; the drawing code turns bytes into
// characters through these tables.
#pragma once

#include <array>

namespace yve {

enum class TCodePage { Win1251, Dos866, Koi8r };

// Indexed by a byte; 0 where the page has no character for it.
using TUnicodeTable = std::array<char16_t, 256>;

const TUnicodeTable& CodePageUnicode(TCodePage page);

}  // namespace yve
