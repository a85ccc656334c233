// Every entry of every table, checked against the system's iconv tables.
#include <gtest/gtest.h>

#include <map>

#include "platform/CodePages.h"
#include "text/ChrTabs.h"

using namespace yve;

namespace {

// The block from 0x0410 to 0x044F plus the two code points outside it, which CapitalOf also treats
// apart.
bool IsRussianLetter(char16_t c) { return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451; }
bool IsSmallRussian(char16_t c) { return (c >= 0x0430 && c <= 0x044F) || c == 0x0451; }
// A small letter of the block lies 0x20 above its capital, so 0x0430 gives 0x0410; 0x0451 is
// outside the block and is mapped by hand.
char16_t CapitalOf(char16_t c) { return c == 0x0451 ? 0x0401 : char16_t(c - 0x20); }
// The 48 box-drawing characters both DOS-866 and KOI8-R hold lie in this block.
bool IsBoxDrawing(char16_t c) { return c >= 0x2500 && c <= 0x259F; }

// The byte of a character in a page, by iconv; -1 when it has none.
int ByteOf(TCodePage page, char16_t c) {
    // A linear search, so when several bytes hold the same character the lowest one is returned.
    const auto& t = CodePageUnicode(page);
    for (int b = 0; b < 256; ++b)
        if (t[b] == c) return b;
    return -1;
}

// Expected →Unicode entry: ASCII, letters and (where the page has them) box drawing.
char16_t ExpectedWide(TCodePage page, int b, bool withBoxes) {
    const char16_t c = CodePageUnicode(page)[b];
    // Bytes below 0x80 are expected unchanged whatever the character; every other byte that is
    // neither a letter nor allowed box drawing is expected to be zero.
    if (b < 0x80 || IsRussianLetter(c) || (withBoxes && IsBoxDrawing(c))) return c;
    return 0;
}

// Expected upper-case entry: Latin and Russian small letters to capitals, the listed
// extra bytes as given, everything else unchanged.
int ExpectedUp(TCodePage page, int b, const std::map<int, int>& extra) {
    // Latin small letters are raised by arithmetic before the page is looked at: 'c' (0x63) gives
    // 0x43.
    if (b >= 'a' && b <= 'z') return b - 'a' + 'A';
    const char16_t c = CodePageUnicode(page)[b];
    // A small Russian letter goes to the byte that holds its capital in the same page, found
    // through the iconv table and not by a byte offset.
    if (b >= 0x80 && IsSmallRussian(c)) return ByteOf(page, CapitalOf(c));
    // Extras are looked at only after letters, so a listed byte can never override a letter.
    if (const auto it = extra.find(b); it != extra.end()) return it->second;
    return b;
}

}  // namespace

TEST(ChrTabs, UnicodeTablesHoldLettersAndBoxDrawingOnly) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(WinToWideTable()[b], ExpectedWide(TCodePage::Win1251, b, false)) << "WIN " << b;
        EXPECT_EQ(DosToWideTable()[b], ExpectedWide(TCodePage::Dos866, b, true)) << "DOS " << b;
        EXPECT_EQ(KoiToWideTable()[b], ExpectedWide(TCodePage::Koi8r, b, true)) << "KOI " << b;
    }
    int boxes = 0;
    // Each bool adds 0 or 1, so this counts the DOS entries that are box drawing.
    for (int b = 0; b < 256; ++b) boxes += IsBoxDrawing(DosToWideTable()[b]);
    EXPECT_EQ(boxes, 48);
    EXPECT_EQ(KoiToWideTable()[0x80], u'\u2500');
    EXPECT_EQ(KoiToWideTable()[0x9C], u'\0');  // the degree sign has no entry
}

TEST(ChrTabs, WinToKoiMovesLettersAndZeroesOtherHighBytes) {
    for (int b = 0; b < 256; ++b) {
        const char16_t c = CodePageUnicode(TCodePage::Win1251)[b];
        // ASCII stays, Russian letters move to their KOI byte, and any other high byte must become
        // zero.
        const int expected = b < 0x80 ? b : IsRussianLetter(c) ? ByteOf(TCodePage::Koi8r, c) : 0;
        EXPECT_EQ(WinToKoiTable()[b], expected) << b;
    }
}

TEST(ChrTabs, WinToDosMovesLettersAndReplacesSignsByTheTable) {
    // Windows 0x80..0xBF: the 866 form, a near ASCII form or a question mark.
    constexpr std::uint8_t high[64] = {
        0x3F, 0x3F, 0x82, 0x3F, 0x22, 0x3A, 0x2B, 0x2B, 0x3F, 0x25, 0x3F, 0x3C, 0x3F, 0x3F, 0x3F, 0x3F,
        0x3F, 0x91, 0x92, 0x22, 0x22, 0x07, 0x2D, 0x2D, 0x3F, 0x54, 0x3F, 0x3E, 0x3F, 0x3F, 0x3F, 0x3F,
        0xA0, 0xA1, 0xA2, 0x3F, 0xA4, 0x3F, 0xA6, 0xA7, 0xF0, 0x63, 0xAA, 0x3C, 0xAC, 0x2D, 0x52, 0xAF,
        0xB0, 0x2B, 0x3F, 0x3F, 0x3F, 0xF7, 0xB6, 0xB7, 0xF1, 0xB9, 0xBA, 0x3E, 0x3F, 0x3F, 0x3F, 0xBF};
    for (int b = 0; b < 256; ++b) {
        const char16_t c = CodePageUnicode(TCodePage::Win1251)[b];
        int expected = b;
        // Bytes 0x80 to 0xBF take the listed replacement, bytes from 0xC0 up take their 866 byte,
        // and ASCII stays.
        if (b >= 0x80 && b < 0xC0) expected = high[b - 0x80];
        else if (b >= 0xC0) expected = ByteOf(TCodePage::Dos866, c);
        EXPECT_EQ(WinToDosTable()[b], expected) << b;
        // A second check for letters anywhere in the range, including those among the listed bytes
        // below 0xC0.
        if (IsRussianLetter(c)) {
            EXPECT_EQ(WinToDosTable()[b], ByteOf(TCodePage::Dos866, c)) << b;
        }
    }
    EXPECT_EQ(WinToDosStr("\xC0\xE0\xA8\xB8z"), "\x80\xA0\xF0\xF1z");
}

TEST(ChrTabs, UpperCaseTablesRaiseLettersAndMapTheListedSigns) {
    const std::map<int, int> winExtra = {{0xA3, 0x3F}, {0xA5, 0x3F}, {0xB2, 0x3F}, {0xB3, 0x3F},
                                         {0xB4, 0x3F}, {0xBC, 0x3F}, {0xBD, 0x3F}, {0xBE, 0x3F},
                                         {0xA9, 0x63}, {0xAB, 0x3C}, {0xAD, 0x2D}, {0xAE, 0x52},
                                         {0xB1, 0x2B}, {0xB5, 0xF7}, {0xBB, 0x3E}};
    std::map<int, int> dosExtra = {{0xB2, 0x3F}, {0xB3, 0x3F}, {0xB4, 0x3F}, {0xBC, 0x3F},
                                   {0xBD, 0x3F}, {0xBE, 0x3F}, {0xB1, 0x2B}, {0xB5, 0xF7},
                                   {0xB8, 0xA8}, {0xBB, 0x3E}};
    // Bytes 0xF2 to 0xFF each map 0x20 lower, so 0xF3 gives 0xD3.
    for (int b = 0xF2; b <= 0xFF; ++b) dosExtra[b] = b - 0x20;
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(WinUpTable()[b], ExpectedUp(TCodePage::Win1251, b, winExtra)) << "WIN " << b;
        EXPECT_EQ(DosUpTable()[b], ExpectedUp(TCodePage::Dos866, b, dosExtra)) << "DOS " << b;
        // KOI has no extras: everything except letters stays unchanged.
        EXPECT_EQ(KoiUpTable()[b], ExpectedUp(TCodePage::Koi8r, b, {})) << "KOI " << b;
    }
}

TEST(ChrTabs, StringsKeepTheirLength) {
    // Built with an explicit length so the embedded zero byte is part of the input, which shows
    // conversion does not stop at it.
    const std::string s("a\0\xFF", 3);
    EXPECT_EQ(ConvertStr(s, WinToKoiTable()), std::string("a\0\xD1", 3));
    EXPECT_EQ(WideStr(s, WinToWideTable()), std::u16string(u"a\0\u044F", 3));
    // An empty input gives an empty output.
    EXPECT_EQ(ConvertStr("", IdentityTable()), "");
}
