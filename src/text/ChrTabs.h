// Code-page tables, built once at start-up from compact lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

using TByteTable = std::array<std::uint8_t, 256>;

// Builds every table; safe to call more than once (later calls do nothing).
void InitChrTabs();

const TByteTable& WinToDosTable();

// Byte-by-byte conversion through a table; the string keeps its length.
std::string ConvertStr(std::string_view s, const TByteTable& table);
std::string WinToDosStr(std::string_view s);

}  // namespace yve
