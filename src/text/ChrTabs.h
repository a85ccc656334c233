// Code-page tables of the three Cyrillic pages, built once at start-up from compact
// lists: the 33 + 33 Russian letters with their Unicode values, the byte of each letter
// in each page, and the 48 box-drawing characters of DOS-866 with their Unicode values
// and their KOI8-R bytes. Nothing changes them afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

using TByteTable = std::array<std::uint8_t, 256>;
using TWideTable = std::array<char16_t, 256>;

// Builds every table; later calls do nothing. The accessors build them on first use too.
void InitChrTabs();

const TByteTable& IdentityTable();
const TByteTable& WinToDosTable();
const TByteTable& WinToKoiTable();  // letters only; other high bytes to 0
const TWideTable& WinToWideTable();  // letters only; other high bytes to 0
const TWideTable& DosToWideTable();  // letters and box drawing
const TWideTable& KoiToWideTable();  // letters and box drawing
const TByteTable& WinUpTable();
const TByteTable& DosUpTable();
const TByteTable& KoiUpTable();

// Byte-by-byte conversion through a table; the string keeps its length.
std::string ConvertStr(std::string_view s, const TByteTable& table);
std::u16string WideStr(std::string_view s, const TWideTable& table);
std::string WinToDosStr(std::string_view s);

}  // namespace yve
