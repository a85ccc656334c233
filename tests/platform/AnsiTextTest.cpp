/*
 * Checks the conversion between UTF-8 and Windows-1251, covering the _w literal, a round trip over
 * the byte range, and the question mark that stands for any character or sequence that cannot be
 * converted.
 */
#include <gtest/gtest.h>

#include "platform/AnsiText.h"

using namespace yve;

TEST(AnsiText, LiteralsBecomeWindows1251AtCompileTime) {
    EXPECT_EQ("ПОЕХАЛИ!!!"_w, "\xCF\xCE\xC5\xD5\xC0\xCB\xC8!!!");
    EXPECT_EQ("ёЁ№«»—"_w, "\xB8\xA8\xB9\xAB\xBB\x97");
    EXPECT_EQ("abc"_w, "abc");
    EXPECT_EQ(""_w, "");
}

TEST(AnsiText, RoundTripsEveryWindows1251Byte) {
    // Byte zero and 0x98, which has no character in Windows-1251, are left out, so only bytes with
    // a character must survive the round trip.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWin(WinToUtf8(all)), all);
}

TEST(AnsiText, UnencodableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToWin("a\xE4\xB8\xAD" "b"), "a?b");  // a CJK character
    EXPECT_EQ(Utf8ToWin("a\xFF" "b"), "a?b");           // not UTF-8 at all
    EXPECT_EQ(Utf8ToWin("\xC3"), "?");                  // cut-off sequence
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));              // overlong slash
    EXPECT_TRUE(IsValidUtf8("Привет"));
}
