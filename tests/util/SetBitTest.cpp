/*
 * Checks the bit helpers: single bits in a 32-bit word and in a byte, bits in a TBitArray and the
 * closed-range test InRange. Bit numbers outside the word, byte or array are ignored when setting
 * and read as false.
 */
#include "util/SetBit.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace yve;

TEST(SetBit, WordAndByteBits) {
    struct {
        std::uint32_t value;
        int n;
        bool want;
    } words[] = {
        {0x80000000u, 31, true}, {0x80000000u, 30, false}, {1u, 0, true},
        {0xFFFFFFFFu, 32, false}, {0xFFFFFFFFu, -1, false},
    };
    // Valid bits run from 0 to 31, so 32 and -1 read false even in a word with every bit set.
    for (const auto& w : words) EXPECT_EQ(GetBit32(w.value, w.n), w.want) << w.value << " bit " << w.n;

    std::uint8_t b = 0;
    SetBit8(b, 7);
    SetBit8(b, 0);
    EXPECT_EQ(b, 0x81);
    EXPECT_TRUE(GetBit8(b, 7));
    EXPECT_FALSE(GetBit8(b, 6));
    ClearBit8(b, 7);
    EXPECT_EQ(b, 0x01);
    // Bit numbers outside the byte change nothing and read as false.
    SetBit8(b, 8);
    ClearBit8(b, -1);
    EXPECT_EQ(b, 0x01);
    EXPECT_FALSE(GetBit8(0xFF, 8));
}

TEST(SetBit, BitArray) {
    TBitArray bits{};
    // Bit n lives in byte n/8 at bit n%8. Bit 9 is byte 1, bit 1, which gives 0x02.
    SetBitOf(bits, 9);
    EXPECT_EQ(bits[1], 0x02);
    // 8001·8 - 1 = 64007 is byte 8000, bit 7, the last bit the array accepts.
    SetBitOf(bits, 8001 * 8 - 1);
    EXPECT_EQ(bits[8000], 0x80);
    SetBitOf(bits, 8001 * 8);  // outside: ignored
    SetBitOf(bits, -1);
    int set = 0;
    for (auto byte : bits) set += __builtin_popcount(byte);
    // The two out-of-range calls added nothing, so only two bits are set in the whole array.
    EXPECT_EQ(set, 2);

    EXPECT_TRUE(InRange(5, 5, 7));
    EXPECT_TRUE(InRange(7, 5, 7));
    EXPECT_FALSE(InRange(8, 5, 7));
    // Both ends of the range count, and a range whose low end is above its high end holds nothing.
    EXPECT_FALSE(InRange(1, 5, 3));
}
