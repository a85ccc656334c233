/*
 * Exercises the drawing layer through the pixels it leaves in a TBitmap or TSurface, read back
 * with PixelAt. The tests cover clipped pixel and rectangle fills, pattern brushes aligned to the
 * bitmap origin, copying with stretch, overlap and destination inversion, lines that leave out
 * their end point, and text measured and drawn under a font's character set. They also cover
 * resizing, the repaint rectangles a TSurface reports, and OEM pseudo-graphics whose cells must
 * join with their neighbours. Rectangles are half-open throughout: Right and Bottom lie just
 * outside.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Canvas.h"
#include "platform/CodePages.h"
#include "support/Image.h"
#include "support/TestSupport.h"

using namespace yve;
using yve::test::PixelAt;
using yve::test::SamePixels;

namespace {

// The colour every new bitmap starts with, and so the colour untouched pixels must still show.
constexpr TColor kWhite = 0xFFFFFF;

// Counts pixels of the rectangle that are not the colour.
int CountOther(const TBitmap& b, const TRect& r, TColor color) {
    // Right and Bottom are exclusive, so {1, 1, 6, 2} checks x 1..5 on row 1 only; zero means the
    // whole rectangle is the colour.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += PixelAt(b, x, y) != color;
    return n;
}

}  // namespace

TEST(Canvas, PixelsKeepTheirColourAndIgnoreOutsidePoints) {
    TBitmap b(4, 3);
    EXPECT_EQ(PixelAt(b, 0, 0), kWhite);  // a new bitmap is white
    for (TColor c : {0x000000u, 0x123456u, 0x0000FFu, 0xFF0000u}) {
        b.Canvas.SetPixel(3, 2, c);
        EXPECT_EQ(b.Canvas.Pixel(3, 2), c);
    }
    // Both writes fall outside the 4x3 bitmap and are dropped; reads outside return 0xFFFFFFFF, a
    // value above any colour used here.
    b.Canvas.SetPixel(4, 0, 0);
    b.Canvas.SetPixel(-1, 0, 0);
    for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}}) EXPECT_EQ(b.Canvas.Pixel(x, y), 0xFFFFFFFFu);
    EXPECT_EQ(b.Canvas.ClipRect(), (TRect{0, 0, 4, 3}));
}

TEST(Canvas, FillRectIsClippedAndAClearBrushFillsNothing) {
    TBitmap b(10, 10);
    b.Canvas.Brush.Color = 0x0000FF;
    // Clipped to the bitmap, this paints x and y 0..2; column 3 and row 3 lie past the exclusive
    // edge and stay white.
    b.Canvas.FillRect({-5, -5, 3, 3});
    EXPECT_EQ(CountOther(b, {0, 0, 3, 3}, 0x0000FF), 0);
    EXPECT_EQ(PixelAt(b, 3, 0), kWhite);
    EXPECT_EQ(PixelAt(b, 0, 3), kWhite);
    b.Canvas.FillRect({8, 8, 20, 20});
    EXPECT_EQ(PixelAt(b, 9, 9), 0x0000FFu);
    // Left 5 exceeds Right 4, so the rectangle is empty.
    b.Canvas.FillRect({5, 5, 4, 6});  // inverted: nothing
    EXPECT_EQ(PixelAt(b, 4, 5), kWhite);

    // A clear brush paints nothing even when the fill covers the whole bitmap.
    b.Canvas.Brush.Style = TBrushStyle::Clear;
    b.Canvas.Brush.Color = 0x00FF00;
    b.Canvas.FillRect(b.Canvas.ClipRect());
    EXPECT_EQ(PixelAt(b, 5, 5), kWhite);
}

TEST(Canvas, PatternBrushIsAlignedToTheBitmapOrigin) {
    TPattern pattern;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pattern.Set(x, y, TColor(0x010000 * x + 0x000100 * y + 7));
    TBitmap b(20, 20);
    b.Canvas.Brush.Pattern = pattern;
    b.Canvas.FillRect({3, 2, 17, 19});
    for (int y = 2; y < 19; ++y)
        for (int x = 3; x < 17; ++x) ASSERT_EQ(PixelAt(b, x, y), pattern.At(x % 8, y % 8)) << x << "," << y;
    EXPECT_EQ(PixelAt(b, 2, 2), kWhite);

    // A pattern taken from a bitmap, as the stripe brushes are made.
    TBitmap source(8, 8);
    source.Canvas.SetPixel(1, 2, 0x000000);
    // The pattern is read from the 8x8 bitmap pixel for pixel.
    const TPattern fromBitmap(source);
    EXPECT_EQ(fromBitmap.At(1, 2), 0x000000u);
    EXPECT_EQ(fromBitmap.At(2, 1), kWhite);
}

TEST(Canvas, CopyRectCopiesOrInvertsTheDestination) {
    TBitmap src(6, 6), dst(10, 10);
    src.Canvas.Brush.Color = 0x00FF00;
    src.Canvas.FillRect({0, 0, 6, 6});
    src.Canvas.SetPixel(1, 1, 0x0000FF);

    // The rectangles are the same size, so there is no stretch; source x and y 1..5 exist and land
    // on 4..8, and 6 lies outside the 6-pixel source, leaving destination column and row 9
    // untouched.
    dst.Canvas.CopyRect({4, 4, 10, 10}, src.Canvas, {1, 1, 7, 7});  // source runs past its edge
    EXPECT_EQ(PixelAt(dst, 4, 4), 0x0000FFu);
    EXPECT_EQ(PixelAt(dst, 8, 8), 0x00FF00u);
    EXPECT_EQ(PixelAt(dst, 9, 9), kWhite);  // nothing to copy from there
    EXPECT_EQ(PixelAt(dst, 3, 4), kWhite);

    // Inverting twice gives the picture back; the source is not read.
    TBitmap before(10, 10);
    before.Canvas.CopyRect({0, 0, 10, 10}, dst.Canvas, {0, 0, 10, 10});
    dst.Canvas.CopyMode = TCopyMode::DstInvert;
    // DstInvert flips the destination: the blue pixel at (4, 4) becomes 0xFFFF00, white (3, 3)
    // becomes black, and (6, 6) lies past the exclusive edge and stays green.
    dst.Canvas.CopyRect({3, 3, 6, 6}, dst.Canvas, {3, 3, 6, 6});
    EXPECT_EQ(PixelAt(dst, 4, 4), 0xFFFF00u);
    EXPECT_EQ(PixelAt(dst, 3, 3), 0x000000u);
    EXPECT_EQ(PixelAt(dst, 6, 6), 0x00FF00u);
    // The source rectangle is empty, so the inversion depends on the destination alone and
    // restores the picture saved in before.
    dst.Canvas.CopyRect({3, 3, 6, 6}, src.Canvas, {0, 0, 0, 0});
    EXPECT_TRUE(SamePixels(dst, before));
}

TEST(Canvas, CopyRectWithinOneCanvasHandlesOverlap) {
    for (int shift : {-2, 2}) {
        TBitmap b(1, 8);
        // Pixel y holds colour y, so after the copy destination row y must hold y + shift, as if
        // the whole source had been read before any write.
        for (int y = 0; y < 8; ++y) b.Canvas.SetPixel(0, y, TColor(y));
        b.Canvas.CopyRect({0, 2, 1, 6}, b.Canvas, {0, 2 + shift, 1, 6 + shift});
        for (int y = 2; y < 6; ++y) EXPECT_EQ(PixelAt(b, 0, y), TColor(y + shift)) << shift;
    }
    TBitmap b(2, 2);
    b.Canvas.SetPixel(0, 0, 0x123456);
    TBitmap big(4, 4);
    // Each source pixel becomes a 2x2 block: (1, 1) comes from source (0, 0), and (3, 3) from
    // white source (1, 1).
    big.Canvas.CopyRect({0, 0, 4, 4}, b.Canvas, {0, 0, 2, 2});  // stretched
    EXPECT_EQ(PixelAt(big, 1, 1), 0x123456u);
    EXPECT_EQ(PixelAt(big, 3, 3), kWhite);
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
    TBitmap b(12, 12);
    b.Canvas.Pen.Color = 0xFF0000;
    b.Canvas.MoveTo(1, 1);
    // The line paints x 1..5 and leaves out (6, 1), but the pen still moves to the end point.
    b.Canvas.LineTo(6, 1);
    EXPECT_EQ(CountOther(b, {1, 1, 6, 2}, 0xFF0000), 0);
    EXPECT_EQ(PixelAt(b, 6, 1), kWhite);
    EXPECT_EQ(b.Canvas.PenPos(), (TPoint{6, 1}));
    // A closed outline drawn as four lines covers every corner.
    b.Canvas.MoveTo(2, 4);
    // Each side leaves out its end point, which is where the next side starts, so the closing line
    // back to (2, 4) completes all four corners while the interior stays white.
    for (auto [x, y] : {std::pair{8, 4}, {8, 9}, {2, 9}, {2, 4}}) b.Canvas.LineTo(x, y);
    EXPECT_EQ(CountOther(b, {2, 4, 9, 5}, 0xFF0000), 0);
    EXPECT_EQ(CountOther(b, {2, 9, 9, 10}, 0xFF0000), 0);
    EXPECT_EQ(CountOther(b, {2, 4, 3, 10}, 0xFF0000), 0);
    EXPECT_EQ(CountOther(b, {8, 4, 9, 10}, 0xFF0000), 0);
    EXPECT_EQ(CountOther(b, {3, 5, 8, 9}, kWhite), 0);
    // A diagonal, partly outside, touches one pixel per row.
    b.Canvas.MoveTo(-3, -3);
    // The line ends before (4, 4), and its part with negative coordinates is clipped, leaving (0,
    // 0) through (3, 3).
    b.Canvas.LineTo(4, 4);
    EXPECT_EQ(PixelAt(b, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(b, 3, 3), 0xFF0000u);
}

TEST(Canvas, TextIsMeasuredByTheFontsAdvances) {
    TBitmap b(10, 10);
    b.Canvas.Font.SetName("Times New Roman");
    b.Canvas.Font.SetSize(12);
    b.Canvas.Font.SetCharset(RUSSIAN_CHARSET);
    const std::string word = "\xD8\xE8\xF0\xEE\xEA\xE8\xE9 mm";  // "Широкий mm"
    int sum = 0;
    // Advances is indexed by the unsigned byte; a plain char above 0x7F would be negative as an
    // index.
    for (char c : word) sum += b.Canvas.Font.Advances()[static_cast<std::uint8_t>(c)];
    EXPECT_EQ(b.Canvas.TextWidth(word), sum);
    EXPECT_EQ(b.Canvas.TextExtent(word), (TSize{sum, b.Canvas.Font.CellHeight()}));
    EXPECT_EQ(b.Canvas.TextHeight(""), b.Canvas.Font.CellHeight());
    EXPECT_EQ(b.Canvas.TextWidth(""), 0);
    // The UTF-16 form of the same word measures the same, so the Russian set reads these bytes as
    // those characters.
    EXPECT_EQ(b.Canvas.TextExtentW(u"\u0428\u0438\u0440\u043E\u043A\u0438\u0439 mm").Cx, sum);
}

TEST(Canvas, TextOutDrawsInsideItsCellOverAnOpaqueOrClearBackground) {
    TBitmap b(120, 40);
    b.Canvas.Brush.Color = 0x808080;
    b.Canvas.FillRect(b.Canvas.ClipRect());
    TCanvas& c = b.Canvas;
    c.Font.SetName("Arial");
    c.Font.SetSize(12);
    c.Font.SetColor(0x0000FF);
    c.Brush.Color = kWhite;
    // The white brush is opaque, so the whole text cell is filled white behind the red strokes,
    // and the pen ends at the cell's right edge on the starting row.
    c.TextOut(10, 5, "HIH");
    const TSize ext = c.TextExtent("HIH");
    const TRect cell{10, 5, 10 + ext.Cx, 5 + ext.Cy};
    EXPECT_EQ(c.PenPos(), (TPoint{cell.Right, 5}));
    // Grey only outside the cell, and red strokes inside it.
    EXPECT_EQ(CountOther(b, {0, 0, 120, 5}, 0x808080), 0);
    EXPECT_EQ(CountOther(b, {cell.Right, 0, 120, 40}, 0x808080), 0);
    EXPECT_EQ(CountOther(b, {0, cell.Bottom, 120, 40}, 0x808080), 0);
    int red = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x) red += PixelAt(b, x, y) == 0x0000FFu;
    // More than ten red pixels show that strokes were drawn and not just the white cell.
    EXPECT_GT(red, 10);

    // With a clear brush the background stays where no stroke falls.
    c.Brush.Style = TBrushStyle::Clear;
    // A single space has no strokes, and with a clear brush its cell keeps the grey from row 22
    // down.
    c.TextOut(10, 22, " ");
    EXPECT_EQ(CountOther(b, {0, 22, 120, 40}, 0x808080), 0);
}

TEST(Canvas, BytesAreDrawnAsTheirCharacterSetReadsThem) {
    // Builds a Courier New 12 bitmap with the given character set, lets out draw on it and returns
    // it for pixel comparison.
    auto draw = [](std::uint8_t charset, auto&& out) {
        auto b = std::make_unique<TBitmap>(160, 24);
        b->Canvas.Font.SetName("Courier New");
        b->Canvas.Font.SetSize(12);
        b->Canvas.Font.SetCharset(charset);
        out(b->Canvas);
        return b;
    };
    const std::string win = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in each page
    const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2";
    const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4";
    const auto byWin = draw(RUSSIAN_CHARSET, [&](TCanvas& c) { c.TextOut(2, 2, win); });
    const auto byDos = draw(OEM_CHARSET, [&](TCanvas& c) { c.TextOut(2, 2, dos); });
    const auto byKoi = draw(RUSSIAN_CHARSET, [&](TCanvas& c) {
        std::u16string wide;
        // Each KOI8-R byte is turned into its UTF-16 character through the code-page table, so
        // this drawing goes through TextOutW rather than the font's character set.
        for (char ch : koi) wide += CodePageUnicode(TCodePage::Koi8r)[static_cast<std::uint8_t>(ch)];
        c.TextOutW(2, 2, wide);
    });
    // Requires real ink, so the equal comparisons below cannot pass between two blank bitmaps.
    EXPECT_GT(CountOther(*byWin, byWin->Canvas.ClipRect(), kWhite), 20);
    EXPECT_TRUE(SamePixels(*byWin, *byDos));
    EXPECT_TRUE(SamePixels(*byWin, *byKoi));

    // DOS 0xB0..0xDF are box drawing with the OEM set, letters with the Russian set.
    std::string box;
    std::u16string boxWide;
    // Every fourth byte from 0xB0 to 0xDC, twelve in all.
    for (int b = 0xB0; b < 0xE0; b += 4) {
        box += char(b);
        boxWide += CodePageUnicode(TCodePage::Dos866)[b];
    }
    const auto oem = draw(OEM_CHARSET, [&](TCanvas& c) { c.TextOut(0, 0, box); });
    const auto lines = draw(OEM_CHARSET, [&](TCanvas& c) { c.TextOutW(0, 0, boxWide); });
    const auto letters = draw(RUSSIAN_CHARSET, [&](TCanvas& c) { c.TextOut(0, 0, box); });
    // Under the OEM set the bytes draw exactly as their Dos866 characters; under the Russian set
    // they draw differently.
    EXPECT_TRUE(SamePixels(*oem, *lines));
    EXPECT_FALSE(SamePixels(*oem, *letters));
}

TEST(Canvas, BytesWithoutACharacterAreDrawnAsCodeZero) {
    TBitmap b(60, 20);
    b.Canvas.Font.SetCharset(RUSSIAN_CHARSET);
    // The explicit length keeps the embedded zero byte; both 0x98 and zero measure as two zero
    // characters in UTF-16.
    const std::string text("a\x98\0b", 4);
    b.Canvas.TextOut(0, 0, text);
    EXPECT_EQ(b.Canvas.TextWidth(text), b.Canvas.TextExtentW(std::u16string(u"a\0\0b", 4)).Cx);
    // These calls carry no expectation; they only have to run, including a zero character and text
    // placed far outside the bitmap.
    b.Canvas.TextOutW(0, 0, std::u16string(u"\0", 1));
    b.Canvas.TextOut(-500, -500, "far outside");
}

TEST(Bitmap, ResizingKeepsThePixelsThatStillFit) {
    TBitmap b(3, 3);
    b.Canvas.SetPixel(1, 1, 0x112233);
    b.Canvas.SetPixel(2, 2, 0x445566);
    // The width shrinks and the height grows: (1, 1) still fits and keeps its colour, and the new
    // rows are white.
    b.SetSize(2, 5);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 5);
    EXPECT_EQ(PixelAt(b, 1, 1), 0x112233u);
    EXPECT_EQ(PixelAt(b, 1, 4), kWhite);
    // A negative width ends up as 0; drawing on the empty bitmap and assigning it must still work.
    b.SetSize(-1, 4);
    EXPECT_EQ(b.Width(), 0);
    b.Canvas.FillRect({0, 0, 5, 5});  // nothing to draw on
    b.Canvas.TextOut(0, 0, "x");
    TBitmap copy;
    copy.Assign(b);
    EXPECT_TRUE(SamePixels(copy, b));
}

TEST(Surface, DrawingAsksForARepaintOfWhatChanged) {
    TSurface s(20, 20);
    std::vector<TRect> repaints;
    s.SetRepaint([&](const TRect& r) { repaints.push_back(r); });
    // Each change reports its rectangle clipped to the 20x20 surface, so the fill at {15, 15, 30,
    // 30} is reported as {15, 15, 20, 20}.
    s.Canvas.SetPixel(3, 4, 0);
    s.Canvas.Brush.Color = 0;
    s.Canvas.FillRect({15, 15, 30, 30});
    s.Canvas.CopyMode = TCopyMode::DstInvert;
    s.Canvas.CopyRect({1, 1, 3, 3}, s.Canvas, {1, 1, 3, 3});
    s.Canvas.FillRect({25, 25, 30, 30});  // outside: nothing changed, no repaint
    s.Canvas.MoveTo(0, 0);
    s.Canvas.LineTo(0, 5);
    s.Canvas.TextOut(2, 2, "A");
    // Five reports for six drawing calls: the fill wholly outside the surface reports nothing.
    ASSERT_EQ(repaints.size(), 5u);
    EXPECT_EQ(repaints[0], (TRect{3, 4, 4, 5}));
    EXPECT_EQ(repaints[1], (TRect{15, 15, 20, 20}));
    EXPECT_EQ(repaints[2], (TRect{1, 1, 3, 3}));
    // The line's reported rectangle covers rows 0 through 5, its end point included.
    EXPECT_EQ(repaints[3], (TRect{0, 0, 1, 6}));
    EXPECT_EQ(repaints[4].Left, 2);
}

class SurfaceFile : public yve::test::TWorkDirTest {};

TEST_F(SurfaceFile, SavesAsPng) {
    TSurface s(8, 8);
    s.Canvas.SetPixel(2, 3, 0x0000FF);
    ASSERT_TRUE(test::SavePng(s, Dir.File("s.png")));
    const std::string png = test::ReadFileBytes(Dir.File("s.png"));
    // A PNG file's signature holds the letters PNG in bytes 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(Canvas, PseudoGraphicsFillTheirCellsSoNeighboursJoin) {
    for (const char* face : {"Courier New", "Times New Roman"}) {
        for (int points : {10, 12, 20}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(points));
            TBitmap b(300, 120);
            TCanvas& c = b.Canvas;
            c.Font.SetName(face);
            c.Font.SetSize(points);
            c.Font.SetCharset(OEM_CHARSET);
            c.Font.SetColor(0x000000);
            // h is the cell height and w the width of one cell of the horizontal-line character;
            // every check below is measured in these cells.
            const int h = c.TextHeight("");
            const int w = c.TextWidth("\xC4");
            // Five horizontal lines in a row: one unbroken black row of pixels.
            c.TextOut(0, 0, "\xC4\xC4\xC4\xC4\xC4");
            int fullRows = 0;
            // A row counts only when it is black across all five cells, so any gap between
            // neighbours fails it.
            for (int y = 0; y < h; ++y) fullRows += CountOther(b, {0, y, 5 * w, y + 1}, 0x000000) == 0;
            EXPECT_GE(fullRows, 1);
            // Two vertical lines one under the other: one unbroken black column.
            c.TextOut(100, 0, "\xB3");
            c.TextOut(100, h, "\xB3");
            int fullColumns = 0;
            // The column must be black over both stacked cells, 2 * h rows.
            for (int x = 100; x < 100 + c.TextWidth("\xB3"); ++x)
                fullColumns += CountOther(b, {x, 0, x + 1, 2 * h}, 0x000000) == 0;
            EXPECT_GE(fullColumns, 1);
            // A full block is the whole cell; the shades cover a quarter, half, three quarters.
            c.TextOut(0, 2 * h, "\xDB\xB0\xB1\xB2");
            const int area = w * h;
            const double expected[] = {1.0, 0.25, 0.5, 0.75};
            for (int i = 0; i < 4; ++i) {
                // Ink is the black share of each cell, and it must lie within 0.1 of the expected
                // fraction.
                const int ink = area - CountOther(b, {i * w, 2 * h, (i + 1) * w, 3 * h}, 0x000000);
                EXPECT_NEAR(double(ink) / area, expected[i], 0.1) << i;
            }
            // A single cross runs through its cell both ways; a double cross is four
            // corners, so no rail runs through.
            auto runsThrough = [&](const char* ch, int left) {
                c.TextOut(left, 0, ch);
                bool across = false, down = false;
                for (int y = 0; y < h; ++y) across |= CountOther(b, {left, y, left + w, y + 1}, 0) == 0;
                for (int x = left; x < left + w; ++x) down |= CountOther(b, {x, 0, x + 1, h}, 0) == 0;
                return std::pair{across, down};
            };
            EXPECT_EQ(runsThrough("\xC5", 160), (std::pair{true, true}));
            EXPECT_EQ(runsThrough("\xCE", 200), (std::pair{false, false}));
        }
    }
}
