/*
 * Checks how TFont turns point sizes into pixel heights through MulDiv, maps Windows face names
 * onto installed families, and fills per-byte advance tables that follow the character set in use.
 * It also checks the code-page tables those byte readings rely on. Each font is configured through
 * its setters before Handle, Advances, UniformAdvance or CellHeight is read, so every expectation
 * reflects the name, size, charset or style set just before it.
 */
#include <gtest/gtest.h>

#include "platform/CodePages.h"
#include "platform/Font.h"

using namespace yve;

TEST(Font, SizeAndHeightAreConvertedAtTheFontsResolution) {
    struct {
        // Height is the negated pixel size, size times ppi over 72, rounded to the nearest pixel:
        // at 96 ppi, 10 pt gives 13.33, so -13; 14 pt gives 18.67, so -19; at 120 ppi, 10 pt gives
        // 16.67, so -17.
        int ppi, points, height;
    } cases[] = {{96, 10, -13}, {96, 8, -11}, {96, 12, -16}, {96, 14, -19}, {72, 10, -10}, {120, 10, -17}};
    for (const auto& c : cases) {
        TFont f;
        f.SetPixelsPerInch(c.ppi);
        f.SetSize(c.points);
        EXPECT_EQ(f.Height(), c.height) << c.ppi << " " << c.points;
        EXPECT_EQ(f.Size(), c.points);
    }
    TFont f;
    // Going back the other way, MulDiv(16, 72, 96) is exactly 12, so the size reads 12 points.
    f.SetHeight(-16);
    EXPECT_EQ(f.Size(), 12);
    EXPECT_EQ(MulDiv(13, 72, 96), 10);   // 9.75
    EXPECT_EQ(MulDiv(-13, 72, 96), -10);  // rounds away from zero
    // A half rounds up: 0.5 becomes 1.
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    // A zero divisor yields -1 rather than trapping.
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

TEST(Font, WindowsNamesDrawWithTheirInstalledTwins) {
    // The lookup ignores case and accepts the "Cyr" variant name, so all three Courier spellings
    // land on the same family.
    EXPECT_EQ(FontFamilyFor("Courier"), "Liberation Mono");
    EXPECT_EQ(FontFamilyFor("courier new"), "Liberation Mono");
    EXPECT_EQ(FontFamilyFor("Courier New Cyr"), "Liberation Mono");
    EXPECT_EQ(FontFamilyFor("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(FontFamilyFor("Arial"), "Liberation Sans");
    EXPECT_EQ(FontFamilyFor("Terminal"), "DejaVu Sans Mono");
    // A name that is already an installed family passes through unchanged.
    EXPECT_EQ(FontFamilyFor("DejaVu Serif"), "DejaVu Serif");

    TFont windows, twin;
    windows.SetName("Courier New");
    twin.SetName("Liberation Mono");
    // A Windows name and its twin share one face, so both the handle and the whole advance table
    // are equal.
    EXPECT_EQ(windows.Handle(), twin.Handle());
    EXPECT_EQ(windows.Advances(), twin.Advances());
}

TEST(Font, ScreenFontListHoldsInstalledFamiliesAndWindowsNames) {
    for (const char* name : {"Courier", "COURIER NEW", "Courier New Cyr", "Times New Roman", "arial",
                             "Terminal", "Liberation Mono", "DejaVu Sans"})
        EXPECT_TRUE(IsScreenFont(name)) << name;
    // Unknown names and the empty name are both rejected; the check does not fall back to a
    // default.
    EXPECT_FALSE(IsScreenFont("No Such Typeface"));
    EXPECT_FALSE(IsScreenFont(""));
}

TEST(Font, ByteAdvancesFollowTheCharacterSet) {
    TFont f;
    f.SetName("Times New Roman");
    f.SetSize(12);
    struct {
        std::uint8_t charset, byte;
        char16_t ch;
    } cases[] = {
        {RUSSIAN_CHARSET, 0xC0, u'\u0410'}, {RUSSIAN_CHARSET, 0xA8, u'\u0401'},
        {OEM_CHARSET, 0x80, u'\u0410'},     {OEM_CHARSET, 0xC4, u'\u2500'},
        {OEM_CHARSET, 0xF0, u'\u0401'},     {ANSI_CHARSET, 0xC0, u'\u00C0'},
        {DEFAULT_CHARSET, 0xE9, u'\u00E9'}, {RUSSIAN_CHARSET, 0x98, u'\0'},  // no character
    };
    // For each charset the byte is first read as a character, and then its advance must equal that
    // character's wide advance. The 0x98 byte under RUSSIAN_CHARSET reads as u'\0', so its advance
    // is whatever the empty character measures.
    for (const auto& c : cases) {
        f.SetCharset(c.charset);
        EXPECT_EQ(f.ByteChar(c.byte), c.ch) << int(c.charset) << " " << int(c.byte);
        EXPECT_EQ(f.Advances()[c.byte], f.WideAdvance(c.ch)) << int(c.charset) << " " << int(c.byte);
    }
    // Proportional letters differ in width.
    f.SetCharset(RUSSIAN_CHARSET);
    EXPECT_GT(f.Advances()[0xD8], f.Advances()[0xE3]);  // Ш wider than г
    // A proportional face has no single width, and UniformAdvance reports 0 to say so.
    EXPECT_EQ(f.UniformAdvance(), 0);
}

TEST(Font, MonospacedFontsHaveOneAdvanceForEveryByte) {
    // The same uniform width must hold under both byte readings, since the charset only changes
    // which characters the bytes stand for.
    for (std::uint8_t charset : {RUSSIAN_CHARSET, OEM_CHARSET}) {
        TFont f;
        f.SetName("Courier");
        f.SetSize(10);
        f.SetCharset(charset);
        EXPECT_GT(f.UniformAdvance(), 0);
        EXPECT_EQ(f.Advances()['W'], f.UniformAdvance());
    }
}

TEST(Font, LargerAndBolderFacesMeasureLarger) {
    TFont small, big, bold;
    for (TFont* f : {&small, &big, &bold}) f->SetName("Arial");
    small.SetSize(10);
    big.SetSize(20);
    bold.SetSize(10);
    bold.SetStyle(fsBold);
    EXPECT_GT(big.CellHeight(), small.CellHeight());
    EXPECT_GT(big.Advances()['M'], small.Advances()['M']);
    // Bold selects a different face handle, while the size alone keeps the same family.
    EXPECT_NE(bold.Handle(), small.Handle());
    EXPECT_TRUE(bold.Bold());
    // The character set changes how bytes read, not the face.
    const auto handle = small.Handle();
    // Switching to OEM_CHARSET must not rebuild the face; only the byte-to-character reading
    // changes.
    small.SetCharset(OEM_CHARSET);
    EXPECT_EQ(small.Handle(), handle);
}

TEST(CodePages, TablesComeFromTheSystemConverter) {
    struct {
        TCodePage page;
        std::uint8_t byte;
        char16_t ch;
    } cases[] = {
        {TCodePage::Win1251, 'a', u'a'},         {TCodePage::Win1251, 0xC0, u'\u0410'},
        {TCodePage::Win1251, 0xA8, u'\u0401'},   {TCodePage::Win1251, 0xB9, u'\u2116'},
        {TCodePage::Win1251, 0x98, u'\0'},       {TCodePage::Dos866, 0x80, u'\u0410'},
        {TCodePage::Dos866, 0xB0, u'\u2591'},    {TCodePage::Dos866, 0xF1, u'\u0451'},
        {TCodePage::Koi8r, 0x80, u'\u2500'},     {TCodePage::Koi8r, 0xE1, u'\u0410'},
        {TCodePage::Koi8r, 0xB3, u'\u0401'},
    };
    // Each byte indexes the page's 256-entry table; bytes that have no character in the page read
    // as u'\0', as 0x98 does in Win1251.
    for (const auto& c : cases) EXPECT_EQ(CodePageUnicode(c.page)[c.byte], c.ch) << int(c.byte);
}
