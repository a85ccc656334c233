/*
 * Checks a bit number against the width of its value before shifting. GetBit32 answers false
 * without a trace, while the byte routines and SetBitOf report the number under qbErr and leave
 * the value unchanged.
 */
#include "util/SetBit.h"

#include "platform/Report.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

bool ByteBitOk(const char* who, int n) {
    if (InRange(n, 0, 7)) return true;
    Tras(qbErr, std::string(who) + " n=" + IntToDec(n) + " out of range 0..7");
    return false;
}

}  // namespace

bool GetBit32(std::uint32_t value, int n) { return InRange(n, 0, 31) && ((value >> n) & 1u) != 0; }

bool GetBit8(std::uint8_t value, int n) { return ByteBitOk("GetBit8", n) && ((value >> n) & 1u) != 0; }

void SetBit8(std::uint8_t& value, int n) {
    if (ByteBitOk("SetBit8", n)) value = static_cast<std::uint8_t>(value | (1u << n));
}

void ClearBit8(std::uint8_t& value, int n) {
    if (ByteBitOk("ClearBit8", n)) value = static_cast<std::uint8_t>(value & ~(1u << n));
}

void SetBitOf(TBitArray& bits, int n) {
    // The last valid number is 8 bits per byte times the array size, minus one.
    if (!InRange(n, 0, static_cast<std::int64_t>(bits.size()) * 8 - 1)) {
        Tras(qbErr, "SetBitOf n=" + IntToDec(n) + " out of range");
        return;
    }
    // Bit n lives in byte n / 8 at position n % 8, so bit 10 is bit 2 of byte 1.
    bits[n / 8] = static_cast<std::uint8_t>(bits[n / 8] | (1u << (n % 8)));
}

}  // namespace yve
