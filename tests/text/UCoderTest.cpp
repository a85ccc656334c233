/*
 * Tests TCoder, which holds one of the pages "WIN", "DOS" or "KOI" by name and converts typed
 * characters, upper case and wide text through it. It also reports page changes to a TCoderOwner.
 * The cases check what each Assign sets, that an unknown name keeps the page, what a fresh coder
 * converts, and when SetCode calls ShowCodeName and CodeChanged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "text/UCoder.h"

using namespace yve;

namespace {

// Records each name shown and counts change calls, so the test can compare the exact call
// sequence.
struct TRecordingOwner : TCoderOwner {
    std::vector<std::string> Shown;
    int Changes = 0;
    void ShowCodeName(const std::string& name) override { Shown.push_back(name); }
    void CodeChanged() override { ++Changes; }
};

}  // namespace

TEST(Coder, EachPageSetsItsNamesAndConversions) {
    TCoder c;
    EXPECT_EQ(c.Name, "");
    struct {
        const char* name;
        const char* full;
        std::uint8_t typedYo, typedNumero, upSmallYo, upF5;
        char16_t wide80;
    } cases[] = {
        {"WIN", "Win-1251", 0xA8, 0xB9, 0xA8, 0xD5, u'\0'},  // upF5: х to Х
        {"DOS", "Dos-866", 0xF0, 0xB9, 0xF0, 0xD5, u'\u0410'},
        {"KOI", "Koi-8r", 0xB3, 0x00, 0xB3, 0xF5, u'\u2500'},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(c.Assign(k.name));
        EXPECT_EQ(c.Name, k.name);
        EXPECT_EQ(c.FullName, k.full);
        EXPECT_EQ(c.CharToPage(0xA8), k.typedYo) << k.name;     // Windows Ё typed
        EXPECT_EQ(c.CharToPage(0xB9), k.typedNumero) << k.name;  // Windows № typed
        // The small-Ё byte differs per page, so it is chosen by the name's first letter.
        const std::uint8_t smallYo = k.name[0] == 'W' ? 0xB8 : k.name[0] == 'D' ? 0xF1 : 0xA3;
        EXPECT_EQ(c.UpCase(std::string(1, char(smallYo)))[0], char(k.upSmallYo)) << k.name;
        EXPECT_EQ(c.UpCase("\xF5")[0], char(k.upF5)) << k.name;
        EXPECT_EQ(c.PageToWide("\x80")[0], k.wide80) << k.name;
        // StrToPage keeps the length, high byte included, on every page.
        EXPECT_EQ(c.StrToPage("Ok\xC0").size(), 3u);
    }
    c.Assign("KOI");
    EXPECT_EQ(c.PageToWide("\x9C"), std::u16string(1, u'\0'));  // degree sign: no entry
}

TEST(Coder, OtherNamesChangeNothing) {
    TCoder c;
    c.Assign("DOS");
    for (const char* name : {"win", "MAC", "ISO", "", "WIN "}) {
        // Names match exactly: lower case, a trailing space and the empty name are all refused.
        EXPECT_FALSE(c.Assign(name)) << name;
        EXPECT_EQ(c.Name, "DOS");
        // The DOS conversion still in effect shows that the refused Assign changed nothing.
        EXPECT_EQ(c.CharToPage(0xC0), 0x80);
    }
}

TEST(Coder, ANewCoderConvertsAsWindows) {
    TCoder c;
    EXPECT_EQ(c.StrToPage("\xC0\xB9"), "\xC0\xB9");
    EXPECT_EQ(c.UpCase("abc\xE0"), "ABC\xC0");
    EXPECT_EQ(c.PageToWide("\xC0"), u"\u0410");
}

TEST(Coder, SetCodeShowsThePageAndAsksForLayoutOnlyOnAChange) {
    TRecordingOwner owner;
    TCoder c(&owner);
    c.SetCode("WIN", true);
    c.SetCode("WIN", true);   // shown again, no new layout
    c.SetCode("DOS", false);  // no layout asked for
    c.SetCode("KOI", true);
    EXPECT_EQ(owner.Shown, (std::vector<std::string>{"WIN", "WIN", "DOS", "KOI"}));
    // Two changes: the first WIN, from a fresh coder, and KOI. The repeated WIN changes nothing,
    // and DOS asked for no layout.
    EXPECT_EQ(owner.Changes, 2);

    owner.Shown.clear();
    c.SetCode("XYZ", false);  // refused: nothing shown, page kept
    EXPECT_TRUE(owner.Shown.empty());
    EXPECT_EQ(c.Name, "KOI");
    TCoder alone;
    // With no owner, SetCode still switches the page and has nothing to show or notify.
    alone.SetCode("DOS", true);  // without an owner
    EXPECT_EQ(alone.Name, "DOS");
}
