/*
 * Checks TTagShop, which holds the font and alignment used for drawing and is built for a fake
 * owner Ed that supplies a form canvas, a typer and a coder. ApplyTags parses "<KEY=VALUE>" tags
 * into the Font record and Align. ApplyToCanvas carries that state onto a canvas. SetCode picks
 * the character path the typer calls and the character set for a code page. ResetFromPlain reloads
 * the font from the owner's plain font. Several checks depend on call order, because SetCode keeps
 * some settings from the previous page.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Canvas.h"
#include "support/Fakes.h"
#include "support/Image.h"
#include "support/TestSupport.h"
#include "text/UCoder.h"
#include "text/UTagShop.h"

using namespace yve;
using yve::test::Recorder;

namespace {


class TagShop : public ::testing::Test {
protected:
    // Shop is built in the member initialisers before SetUp runs, so clearing here discards
    // anything its construction recorded.
    void SetUp() override { Recorder().Clear(); }
    // Ed is declared before Shop so that it exists when Shop's constructor takes its address.
    yve::test::TFakeTagOwner Ed{200, 40};
    TTagShop Shop{&Ed};
};

// Draws the bytes one by one through the typer onto a fresh bitmap.
std::unique_ptr<TBitmap> DrawThroughTyper(TTagShop& shop, TTyper& typer, const std::string& bytes) {
    auto b = std::make_unique<TBitmap>(200, 30);
    // The bitmap gets the shop's font first. DC is then pointed at it, so CharOut draws on this
    // bitmap rather than on the form.
    shop.ApplyToCanvas(b->Canvas);
    shop.DC = &b->Canvas;
    TPoint p{3, 3};
    // Each call returns the rectangle of the character it drew, and that rectangle's Right becomes
    // the x of the next character.
    for (char c : bytes) p.X = typer.CharOut(static_cast<std::uint8_t>(c), true, shop, p).Right;
    return b;
}

}  // namespace

TEST_F(TagShop, CreatedForWindowsBytesWithTheDefaultFont) {
    TFontRec expected;
    // A freshly built shop has exactly the default-constructed font record.
    EXPECT_EQ(Shop.Font, expected);
    EXPECT_EQ(Shop.CodeTag, "WIN");
    EXPECT_EQ(Shop.DC, &Ed.Form.Canvas);
    EXPECT_EQ(Ed.TheTyper.Out, &TTagShop::CharOutA);
    EXPECT_EQ(Ed.TheCoder.Name, "WIN");
    // Construction also pushes the default font onto the form canvas.
    const TFont& f = Ed.Form.Canvas.Font;
    EXPECT_EQ(f.Name(), "Times New Roman");
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.Charset(), RUSSIAN_CHARSET);
    EXPECT_EQ(f.Style(), 0);
}

TEST_F(TagShop, WithoutAFormTheProgramStops) {
    yve::test::TFakeTagOwner noForm{200, 40};
    noForm.HasForm = false;
    // Without a form, construction throws TProgramStopped and records exactly one message.
    EXPECT_THROW(TTagShop{&noForm}, TProgramStopped);
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("TagShop.Init - Falure !!!(aForm=Nil)"), std::string::npos);
}

TEST_F(TagShop, TagsSetTheFontAndAlignment) {
    // Keys are matched without regard to case, and colours are read as hex, so "FF" gives
    // 0x0000FF. A value that is not a whole number reads as 0: "yes" turns Bold off, and "12x"
    // gives size 0. A tag that is never closed is still applied.
    struct {
        const char* tags;
        void (*check)(const TTagShop&);
    } cases[] = {
        {"<F.SIZE=14><B=1>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 14); EXPECT_TRUE(s.Font.Bold); }},
        {"<f.size=14>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 14); }},
        {"<B=1><B=0>", [](const TTagShop& s) { EXPECT_FALSE(s.Font.Bold); }},
        {"<B=1><B=yes>", [](const TTagShop& s) { EXPECT_FALSE(s.Font.Bold); }},
        {"<F.COLOR=FF>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Color, 0x0000FFu); }},
        {"<F.COLOR=A0FF00>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Color, 0xA0FF00u); }},
        {"<P.ALIGN=Right>", [](const TTagShop& s) { EXPECT_EQ(s.Align, 'r'); }},
        {"<F=Arial><F.CHARSET=255>", [](const TTagShop& s) {
             EXPECT_EQ(s.Font.Name, "Arial");
             EXPECT_EQ(s.Font.Charset, 255);
         }},
        {"x<I=1>y<F.UNDERLINE=1>z<F.STRIKEOUT=1>", [](const TTagShop& s) {
             EXPECT_TRUE(s.Font.Italic && s.Font.Underline && s.Font.StrikeOut);
         }},
        // Bad input: no numbers give 0, empty and unknown tags change nothing.
        {"<F.SIZE=x>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 0); }},
        {"<F.SIZE>x", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 0); }},
        {"<F.SIZE=12x>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 0); }},
        {"<F.COLOR=>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Color, 0u); }},
        {"<F.COLOR=GG>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Color, 0u); }},
        {"<F.CHARSET=>", [](const TTagShop& s) { EXPECT_EQ(s.Font.Charset, 0); }},
        {"<F.SIZE=12", [](const TTagShop& s) { EXPECT_EQ(s.Font.Size, 12); }},  // not closed
        {"<P.ALIGN=>", [](const TTagShop& s) { EXPECT_EQ(s.Align, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        // Each case gets a fresh shop, so settings from earlier cases cannot leak into it.
        TTagShop s(&Ed);
        s.ApplyTags(c.tags);
        c.check(s);
    }
    // None of these inputs holds a known key with a value, so the font and alignment stay at their
    // defaults.
    for (const char* nothing : {"plain text", "", "<>", "<", "<UNKNOWN=5>", ">"}) {
        TTagShop s(&Ed);
        s.ApplyTags(nothing);
        EXPECT_EQ(s.Font, TFontRec{}) << nothing;
        EXPECT_EQ(s.Align, 0) << nothing;
    }
}

TEST_F(TagShop, AppliedTagsReachTheCanvasFont) {
    Shop.ApplyTags("<F.SIZE=14><B=1><F.COLOR=FF>");
    TBitmap page(10, 10);
    // The brush colour is set on the form so the test can see that it is copied onto the page too.
    Ed.Form.Canvas.Brush.Color = 0x00FF00;
    Shop.ApplyToCanvas(page.Canvas);
    EXPECT_EQ(page.Canvas.Font.Size(), 14);
    EXPECT_TRUE(page.Canvas.Font.Bold());
    EXPECT_EQ(page.Canvas.Font.Color(), 0x0000FFu);
    // After the call, the form canvas font and the page font are equal.
    EXPECT_EQ(page.Canvas.Font, Ed.Form.Canvas.Font);
    EXPECT_EQ(page.Canvas.Brush.Color, 0x00FF00u);
}

TEST_F(TagShop, TheCodePagePicksTheDrawingPathAndCharacterSet) {
    struct {
        const char* name;
        TCharOut out;
        bool wide;
        std::uint8_t charset;  // of the store and the form font afterwards
        // The expected character set and coder depend on the step before: KOI runs after DOS, and
        // MAC runs after WIN.
        const char* coder;
    } steps[] = {
        {"DOS", &TTagShop::CharOutA, false, OEM_CHARSET, "DOS"},
        {"KOI", &TTagShop::CharOutW, true, OEM_CHARSET, "KOI"},  // set kept
        {"WIN", &TTagShop::CharOutA, false, RUSSIAN_CHARSET, "WIN"},
        {"MAC", &TTagShop::CharOutW, true, RUSSIAN_CHARSET, "WIN"},  // coder keeps its page
    };
    // All steps share one Shop, so the order of this table is part of the test.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        Shop.SetCode(s.name, false);
        EXPECT_EQ(Shop.CodeTag, s.name);
        EXPECT_EQ(Ed.TheTyper.Out, s.out);
        EXPECT_EQ(Shop.Font.Wide, s.wide);
        EXPECT_EQ(Shop.Font.Charset, s.charset);
        EXPECT_EQ(Ed.Form.Canvas.Font.Charset(), s.charset);
        EXPECT_EQ(Ed.TheCoder.Name, s.coder);
    }
}

TEST_F(TagShop, AWordDrawsAlikeInEveryPage) {
    struct {
        const char* page;
        std::string bytes;  // "Пример"
    } pages[] = {
        {"WIN", "\xCF\xF0\xE8\xEC\xE5\xF0"},
        {"DOS", "\x8F\xE0\xA8\xAC\xA5\xE0"},
        {"KOI", "\xF0\xD2\xC9\xCD\xC5\xD2"},
    };
    std::unique_ptr<TBitmap> first;
    for (const auto& p : pages) {
        Shop.SetCode(p.page, false);
        auto drawn = DrawThroughTyper(Shop, Ed.TheTyper, p.bytes);
        if (!first) {
            // The first word must leave more than 30 non-white pixels. Otherwise blank bitmaps
            // would compare equal and the test would pass for nothing.
            int ink = 0;
            for (int y = 0; y < drawn->Height(); ++y)
                for (int x = 0; x < drawn->Width(); ++x) ink += test::PixelAt(*drawn, x, y) != 0xFFFFFFu;
            EXPECT_GT(ink, 30);
            first = std::move(drawn);
            continue;
        }
        // Each code page's bytes for the same word must give the first page's image pixel for
        // pixel.
        EXPECT_TRUE(test::SamePixels(*first, *drawn)) << p.page;
    }
    // KOI8-R 0x80 and DOS 0xC4 are the same line.
    Shop.SetCode("KOI", false);
    const auto koiLine = DrawThroughTyper(Shop, Ed.TheTyper, "\x80\x80");
    Shop.SetCode("DOS", false);
    const auto dosLine = DrawThroughTyper(Shop, Ed.TheTyper, "\xC4\xC4");
    EXPECT_TRUE(test::SamePixels(*koiLine, *dosLine));
}

TEST_F(TagShop, CharacterCellsComeFromTheCanvasFont) {
    Shop.SetCode("KOI", false);
    // The expected cell size is measured on the form canvas with the wide-text extent.
    const TSize w = Ed.Form.Canvas.TextExtentW(u"\u0416");
    const TRect cell = Ed.TheTyper.CharOut(0xF6, false, Shop, {5, 7});  // KOI Ж
    // The cell starts at the given point and is as large as the measured extent.
    EXPECT_EQ(cell, (TRect{5, 7, 5 + w.Cx, 7 + w.Cy}));
    // A byte without a character is measured and drawn as code 0.
    const TSize zero = Ed.Form.Canvas.TextExtentW(std::u16string(1, u'\0'));
    // A byte that maps to no character is measured as code 0 instead.
    EXPECT_EQ(Ed.TheTyper.CharOut(0x9C, true, Shop, {0, 0}), (TRect{0, 0, zero.Cx, zero.Cy}));

    Shop.SetCode("WIN", false);
    // Under WIN, the same kind of cell is measured with the narrow extent of the byte itself.
    const TSize a = Ed.Form.Canvas.TextExtent("\xC6");
    EXPECT_EQ(Ed.TheTyper.CharOut(0xC6, true, Shop, {1, 2}), (TRect{1, 2, 1 + a.Cx, 2 + a.Cy}));
}

TEST_F(TagShop, ResetFromPlainTakesThePlainFont) {
    Shop.ApplyTags("<F.SIZE=30><I=1>");
    // No plain font has been set yet, so the reset discards the tags and takes the built-in
    // defaults, which also reach the form canvas.
    Shop.ResetFromPlain();  // no preferences yet: the built-in defaults
    EXPECT_EQ(Shop.Font.Name, "Courier");
    EXPECT_EQ(Shop.Font.Size, 10);
    EXPECT_FALSE(Shop.Font.Italic);
    EXPECT_EQ(Shop.Font.Color, 0xA00000u);
    EXPECT_EQ(Ed.Form.Canvas.Font.Name(), "Courier");

    TFont plain;
    plain.SetName("Arial");
    plain.SetSize(12);
    plain.SetStyle(fsBold | fsUnderline);
    plain.SetColor(0x123456);
    plain.SetCharset(OEM_CHARSET);
    plain.SetPitch(fpFixed);
    // Once the owner has a plain font, every property, including character set and pitch, must
    // come back unchanged on the form font.
    Ed.Plain = &plain;
    Shop.ResetFromPlain();
    EXPECT_EQ(Ed.Form.Canvas.Font, plain);  // every property made the round trip
    EXPECT_TRUE(Shop.Font.Bold && Shop.Font.Underline && !Shop.Font.StrikeOut);
}
