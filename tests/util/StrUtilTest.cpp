/*
 * Checks the string helpers used for fields and tags: number formatting, 1-based searching and
 * word scanning, cells of separator-delimited lines, fixed-width padding and alignment, and
 * "<KEY=VALUE>" tags. These tags are split, walked token by token, replaced or inserted. Where a
 * helper takes an index, the tables show its base, how it is clamped and where it is left
 * afterwards.
 */
#include "util/StrUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/AnsiText.h"

using namespace yve;

TEST(StrUtil, NumbersToText) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct {
        std::string got, want;
    } cases[] = {
        {IntToDec(0), "0"},
        {IntToDec(-42), "-42"},
        {IntToDec(kMin), "-9223372036854775808"},
        {IntToHexStr(0), "0"},
        {IntToHexStr(0x1F), "1F"},
        {IntToHexStr(static_cast<std::uint32_t>(-1)), "FFFFFFFF"},
        {IntToWidth(42, 5), "   42"},
        {IntToWidth(-42, 4), " -42"},
        {IntToWidth(123456, 3), "123456"},  // never cut
        {IntToZeroPad(7, 2), "07"},
        {IntToZeroPad(-7, 2), "07"},
        {IntToZeroPad(123, 2), "23"},
        {IntToZeroPad(12345, 3), "345"},
        {IntToZeroPad(0, 3), "000"},
        {IntToZeroPad(kMin, 4), "5808"},
        {IntToZeroPad(5, 0), ""},
    };
    // IntToWidth pads on the left and never cuts. IntToZeroPad drops the sign and keeps only the
    // low digits: 123 at width 2 gives "23", and the minimum value at width 4 gives its last four
    // digits, "5808".
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrUtil, PosFromCountsFromTheStartOfTheText) {
    struct {
        const char* needle;
        const char* text;
        int start, want;
    } cases[] = {
        {"ab", "xxabxab", 1, 3}, {"ab", "xxabxab", 4, 6}, {"ab", "xxabxab", 7, 0},
        {"ab", "xxabxab", -5, 3}, {"ab", "xxabxab", 99, 0}, {"", "abc", 1, 0},
        {"abc", "ab", 1, 0},
    };
    // Positions count from 1. A start below 1 searches from the beginning, and "xxabxab" from 4
    // finds the second "ab" at 6. An empty or longer needle gives 0.
    for (const auto& c : cases) EXPECT_EQ(PosFrom(c.needle, c.text, c.start), c.want) << c.needle << " in " << c.text;
}

TEST(StrUtil, WordScanning) {
    const std::string text = "  one two  three ";
    // The index is 1-based. NextWord skips spaces, returns the word and leaves the index on the
    // character after it: "one" spans 3 to 5, so i becomes 6.
    int i = 1;
    EXPECT_EQ(NextWord(text, i), "one");
    EXPECT_EQ(i, 6);
    EXPECT_EQ(NextWord(text, i), "two");
    EXPECT_EQ(NextWord(text, i), "three");
    EXPECT_EQ(i, 17);
    EXPECT_EQ(NextWord(text, i), "");
    // The text has 17 characters, so once the last word is read the index stops at 18.
    EXPECT_EQ(i, 18);  // past the end, never further

    i = 17;  // on the trailing space
    SkipBlanksBack(text, i);
    // Scanning back from the trailing space at 17 stops on 16, the last letter of "three".
    EXPECT_EQ(i, 16);
    SkipWordBack(text, i);
    // SkipWordBack then stops on 11, the space in front of "three".
    EXPECT_EQ(i, 11);
    i = 0;  // outside the text: nothing moves
    SkipBlanks(text, i);
    SkipWord(text, i);
    EXPECT_EQ(i, 0);

    struct {
        const char* text;
        int n;
        const char* want;
    } words[] = {
        {"a bb ccc", 1, "a"}, {"a bb ccc", 3, "ccc"}, {"a bb ccc", 4, ""},
        {"a bb ccc", 0, ""},  {"  a  ", 1, "a"},      {"", 1, ""},
        {"a\tb c", 1, "a\tb"},  // only the space separates words
    };
    // Words are numbered from 1, and a number of 0 or beyond the last word gives "".
    for (const auto& w : words) EXPECT_EQ(WordN(w.text, w.n), w.want) << w.text << " #" << w.n;

    EXPECT_EQ(WordCount(""), 1);
    EXPECT_EQ(WordCount("a b"), 2);
    // The count is the number of spaces plus one, so "" counts 1 and "a  b " counts 4.
    EXPECT_EQ(WordCount("a  b "), 4);

    struct {
        const char* text;
        const char* want;
    } drops[] = {
        {"a b c ", "a b"}, {"word", ""}, {"  word  ", ""}, {"", ""}, {"file.txt 12", "file.txt"},
    };
    // Trailing spaces go first, then the last word with the space before it. A single word leaves
    // nothing.
    for (const auto& d : drops) EXPECT_EQ(DropLastWord(d.text), d.want) << '"' << d.text << '"';
}

TEST(StrUtil, TableCells) {
    struct {
        const char* line;
        int n;
        const char* raw;
        const char* trimmed;
    } cases[] = {
        {"|15|10|10|10|", 2, "10", "10"},
        {"|Courier|", 1, "Courier", "Courier"},
        {"| a |", 1, " a ", "a"},
        {"|a|b|c|", 0, "", ""},
        {"|a|b|c|", 3, "c", "c"},
        {"|a|b|c|", 4, "", ""},
        {"|a|b|c|", 9, "", ""},
        {"a|b", 0, "a", "a"},
        {"a|b", 1, "b", "b"},
        {"a|b", 3, "b", "b"},  // past the last separator the last cell repeats
        {"no separator", 2, "no separator", "no separator"},
        {"||", 1, "", ""},
        {"|\t x\x01 |", 1, "\t x\x01 ", "x"},  // control characters trimmed too
        {"", 1, "", ""},
        {"|a|", -1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFldRaw(c.line, '|', c.n), c.raw) << c.line << " #" << c.n;
        // Cell 0 is the text before the first separator, and a negative cell number gives "". A
        // line without a separator is its own cell at any positive number. GetFld then trims
        // spaces and control characters from the raw cell.
        EXPECT_EQ(GetFld(c.line, '|', c.n), c.trimmed) << c.line << " #" << c.n;
    }
    // Russian letters are bytes above 0x7F and must not be taken for blanks.
    EXPECT_EQ(GetFld("| Ёлка |"_w, '|', 1), "Ёлка"_w);
    // Only bytes up to the space are trimmed, so 0xA0 and 0xFF stay.
    EXPECT_EQ(Trim(" \xA0x\xFF "), "\xA0x\xFF");
}

TEST(StrUtil, FixedWidthFields) {
    struct {
        std::string got, want;
    } cases[] = {
        {PadCut("abcdef", 4), "abc*"},
        {PadCut("ab", 4), "ab  "},
        {PadCut("abcd", 4), "abcd"},
        {PadCut("ab", 1), "*"},
        {PadCut("ab", 0), ""},
        {PadCutLeft("ab", 4), "  ab"},
        {PadCutLeft("abcd", 4), "abcd"},
        {PadCutLeft("123456789", 5), "*6789"},  // keeps its width and the low digits
        {PadCutLeft("ab", 1), "*"},
        {PadCutLeft("ab", -3), ""},
        {AlignFld("ab", 5, 0), " ab  "},
        {AlignFld("ab", 6, 0), "  ab  "},
        {AlignFld("ab", 5, -1), "ab   "},
        {AlignFld("ab", 5, 1), "   ab"},
        {AlignFld("ab", 5, -2), " ab  "},
        {AlignFld("ab", 5, 2), "  ab "},
        {AlignFld("ab", 5, 7), "ab   "},
        {AlignFld("ab", 2, 2), "ab"},
        {AlignFld("abcdef", 4, 1), "abcd"},  // cut without a mark
        {AlignFld("abc", -1, 0), ""},
    };
    // PadCut cuts on the right and marks the cut with '*' in the last place. PadCutLeft keeps the
    // right-hand end and puts '*' first. For AlignFld, "ab" in 5 columns leaves 3 spare: 1 before
    // and 2 after for modes 0 and -2, 2 before and 1 after for mode 2, all after for -1 and 7, and
    // all before for 1.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrUtil, KeysValuesAndTags) {
    struct {
        std::string got, want;
    } cases[] = {
        {StripAngles("<Inf=FldLst.txt>"), "Inf=FldLst.txt"},
        {KeyOf("Inf=FldLst.txt"), "Inf"},
        {ValueOf("Inf=FldLst.txt"), "FldLst.txt"},
        {KeyOf("a=b=c"), "a"},
        {ValueOf("a=b=c"), "b=c"},
        {KeyOf("plain"), "plain"},
        {ValueOf("plain"), ""},
        {KeyOf("=v"), ""},
        {StripAngles("abc"), "abc"},
        {StripAngles("<>"), ""},
        {StripAngles("<"), "<"},
        {StripAngles("<abc"), "<abc"},
        {MakeTag("F.SIZE", "12"), "<F.SIZE=12>"},
        {MakeTag("B", ""), "<B>"},
    };
    // Key and value split at the first '=', so the value keeps any later '='. Angles are stripped
    // only when both ends hold them.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StrUtil, NextTagTokenWalksTagsAndText) {
    struct TToken {
        bool isTag;
        std::string token;
        int pos;
    };
    struct {
        std::string text;
        std::vector<TToken> want;
    } cases[] = {
        {"<F.SIZE=12>Text<B>",
         {{true, "F.SIZE=12", 11}, {false, "Text", 15}, {true, "B", 18}, {false, "", 19}}},
        {"<>x", {{true, "", 2}, {false, "x", 3}, {false, "", 4}}},
        {"<open", {{true, "open", 6}, {false, "", 7}}},  // not closed: pos past the end
        {"ab<", {{false, "ab", 2}, {true, "", 4}}},      // a lone "<" at the end
        {"", {{false, "", 1}}},
    };
    for (const auto& c : cases) {
        int pos = 0;
        for (const auto& w : c.want) {
            // isTag and token start out holding wrong values, so the test can tell that every call
            // overwrites both.
            bool isTag = !w.isTag;
            std::string token = "junk";
            NextTagToken(c.text, static_cast<int>(c.text.size()), pos, isTag, token);
            EXPECT_EQ(isTag, w.isTag) << c.text << " at " << w.pos;
            EXPECT_EQ(token, w.token) << c.text << " at " << w.pos;
            // pos is a 0-based index. After a tag it is just past the '>', and after text it is on
            // the next '<'. At the end it ends one past the length, or two past for an unclosed
            // "<": "<open" leaves 6, and "ab<" leaves 4.
            EXPECT_EQ(pos, w.pos) << c.text;
        }
    }
    // "last" bounds the scan even inside a tag.
    int pos = 0;
    bool isTag = false;
    std::string token;
    // With last set to 3, only "<ab" is scanned, so the tag token is cut to "ab".
    NextTagToken("<abc>def", 3, pos, isTag, token);
    EXPECT_TRUE(isTag);
    EXPECT_EQ(token, "ab");
}

TEST(StrUtil, SetTagReplacesOrInserts) {
    struct {
        std::string text;
        int pos;
        const char* key;
        const char* value;
        std::string want;
        int wantPos;
    } cases[] = {
        {"<F.SIZE=10>Text", 0, "F.SIZE", "12", "<F.SIZE=12>Text", 11},
        {"<F.SIZE=10>Text", 0, "F.COLOR", "FF", "<F.SIZE=10>Text<F.COLOR=FF>", 27},
        {"<a=1><b=22>5<b=3>9", 0, "b", "x", "<a=1><b=x>5<b=3>9", 10},
        {"<a=1>5<b=3>9", 6, "b", "x", "<a=1>5<b=x>9", 11},  // a scan from the second group
        {"<F.SIZEX=1>", 0, "F.SIZE", "2", "<F.SIZEX=1><F.SIZE=2>", 21},  // keys match exactly
        {"", 0, "B", "", "<B>", 3},
        {"<t.b=1", 0, "t.b", "2", "<t.b=2>", 7},  // an unclosed tag is closed
    };
    // A tag with the same key is replaced in place. When none is found, the new tag is added at
    // the end of the text, and pos is left just after the written tag: 27 is the new length.
    for (const auto& c : cases) {
        std::string text = c.text;
        int pos = c.pos;
        SetTag(pos, text, c.key, c.value);
        EXPECT_EQ(text, c.want) << c.text;
        EXPECT_EQ(pos, c.wantPos) << c.text;
    }
}

TEST(StrUtil, InsertTagAtPutsTagAndNumberAfterTheCharacter) {
    struct {
        int pos;
        std::string want;
    } cases[] = {
        {0, "<t.b=x>7ab"},
        {1, "a<t.b=x>7b"},
        {2, "ab<t.b=x>7"},
        {9, "ab<t.b=x>7"},
        {-1, "<t.b=x>7ab"},
    };
    for (const auto& c : cases) {
        std::string text = "ab";
        // The tag goes after pos characters, with pos held to the range 0 to the text length, so 9
        // means the end and -1 means the start. The number follows the tag directly.
        InsertTagAt(c.pos, text, "t.b", "x", 7);
        EXPECT_EQ(text, c.want) << c.pos;
    }
}
