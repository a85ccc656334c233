// Single-bit access to flag words, flag bytes and the large bit array, and a range test.
// A bit number outside the value is a caller's error: it is traced under qbErr, reads as
// false and changes nothing.
#pragma once

#include <array>
#include <cstdint>

namespace yve {

// 8001 bytes: bit numbers 0 .. 64007.
using TBitArray = std::array<std::uint8_t, 8001>;

// Bit n (0 = lowest) of the value; false for n outside 0..31.
bool GetBit32(std::uint32_t value, int n);
// Bit n (0..7) of the byte.
bool GetBit8(std::uint8_t value, int n);
void SetBit8(std::uint8_t& value, int n);
void ClearBit8(std::uint8_t& value, int n);
// Sets bit n mod 8 of byte n div 8.
void SetBitOf(TBitArray& bits, int n);
// low <= value <= high.
constexpr bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

}  // namespace yve
