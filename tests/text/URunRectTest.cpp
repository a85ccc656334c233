/*
 * Checks the marching-outline code: a TRunLines bound to a canvas turns each frame or line into
 * TRunLine segments that first save the pixels they cover. Start, then Step, redraw the stripes in
 * the phase held in the shared RunPhase. Clear or Init puts every saved pixel back and sets the
 * phase to zero. Each test draws on Window and compares it with the untouched twin Before. Misuse
 * is reported through the test Recorder, whose texts and boxes the tests count.
 */
#include "text/URunRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AnsiText.h"
#include "support/Image.h"
#include "support/TestSupport.h"

using namespace yve;
using yve::test::PixelAt;
using yve::test::Recorder;
using yve::test::SamePixels;

namespace {

// The stripe test below counts a pixel as striped only if it has one of these two colours.
constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;

// A bitmap whose every pixel differs from its neighbours and from both stripe colours.
void Paint(TBitmap& b) {
    // For example, pixel (3,2) gets 0x100203. On the 40×30 fixtures the values run from 0x100000
    // to 0x101D27, so no pixel starts out black or white and no two pixels match.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.Canvas.SetPixel(x, y, 0x100000u + TColor(y * 256 + x));
}

// Window is the canvas the outline draws on. Before is painted the same way and never touched, so
// any difference between them is left-over drawing.
class RunLinesTest : public ::testing::Test {
protected:
    TBitmap Window{40, 30};
    TBitmap Before{40, 30};
    TRunLines Lines;

    void SetUp() override {
        // The Recorder and RunPhase outlive a single test, so both are reset here; otherwise an
        // earlier test's warnings or phase would leak into this one.
        Recorder().Clear();
        RunPhase = 0;
        Paint(Window);
        Paint(Before);
        Lines.Init(&Window.Canvas);
    }
    // Clearing here means a failed assertion cannot leave segments holding pixels or a nonzero
    // phase behind.
    void TearDown() override { Lines.Clear(); }
};

}  // namespace

TEST_F(RunLinesTest, FrameSavesFourSidesAndClearRestoresEveryPixel) {
    // Sides come out in the order top, right, bottom, left, with inclusive counts: 20-10+1 = 11
    // across and 15-10+1 = 6 down.
    Lines.Frame({10, 10, 20, 15});
    struct {
        int x1, y1, x2, y2, count;
    } want[] = {{10, 10, 20, 10, 11}, {20, 10, 20, 15, 6}, {10, 15, 20, 15, 11}, {10, 10, 10, 15, 6}};
    ASSERT_EQ(Lines.Segs.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const TRunLine& s = *Lines.Segs[i];
        EXPECT_EQ((std::vector{s.X1, s.Y1, s.X2, s.Y2, s.Count}),
                  (std::vector{want[i].x1, want[i].y1, want[i].x2, want[i].y2, want[i].count}));
        EXPECT_EQ(static_cast<int>(s.Saved.size()), want[i].count);
    }
    // On the right side, saved index 5 is the sixth pixel down from y=10, which is (20,15).
    EXPECT_EQ(Lines.Segs[1]->Saved[5], Before.Canvas.Pixel(20, 15));  // x outer, y inner

    Lines.Start();
    for (int i = 0; i < 3; ++i) Lines.Step();
    // Stripes only on the outline, never inside or outside it.
    int striped = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The outline of the 11×6 box has 2·11 + 2·6 - 4 = 30 distinct pixels.
            const bool onOutline = (x >= 10 && x <= 20 && (y == 10 || y == 15)) || (y >= 10 && y <= 15 && (x == 10 || x == 20));
            const TColor c = PixelAt(Window, x, y);
            if (!onOutline) {
                ASSERT_EQ(c, Before.Canvas.Pixel(x, y)) << x << "," << y;
            }
            striped += c == kBlack || c == kWhite;
        }
    // Each side stops short of its end point, and the corners (20,10) and (10,15) are covered by
    // the next side. (20,15) is the end of both the right and the bottom side, so it stays
    // unstriped.
    EXPECT_EQ(striped, 29);  // all 30 outline pixels but the bottom-right corner (edges exclusive)

    Lines.Clear();
    EXPECT_EQ(RunPhase, 0);
    EXPECT_TRUE(Lines.Segs.empty());
    EXPECT_TRUE(SamePixels(Window, Before));
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(RunLinesTest, OverlappingOutlinesComeBackInOrder) {
    Lines.Frame({5, 5, 25, 20});
    Lines.Start();
    Lines.Step();
    // The second outline saves pixels that already carry the first outline's stripes. Window ends
    // equal to Before only if the later segments are put back before the earlier ones.
    Lines.Frame({0, 12, 30, 12});  // added while running: saves stripes of the first
    Lines.Step();
    Lines.Clear();
    EXPECT_TRUE(SamePixels(Window, Before));
}

TEST_F(RunLinesTest, PhaseCyclesFromEightDownToOne) {
    Lines.Start();
    // A second Start keeps the phase at 9 instead of moving it on.
    EXPECT_EQ(RunPhase, 9);
    Lines.Start();
    EXPECT_EQ(RunPhase, 9);
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i) {
        Lines.Step();
        seen.push_back(RunPhase);
    }
    // Each Step counts down from 8 to 1 and then wraps back to 8, so the cycle is 8 phases long.
    EXPECT_EQ(seen, (std::vector{8, 7, 6, 5, 4, 3, 2, 1, 8, 7}));
    Lines.Clear();
    // Once Clear has left no segments, Step leaves RunPhase at 0.
    Lines.Step();  // a stray step after the outline went does nothing
    EXPECT_EQ(RunPhase, 0);
}

TEST_F(RunLinesTest, DashesAreFourPixelsLongAndMarchOnePixelPerPhase) {
    TRunLine seg;
    // The row is read only up to x=38, because the segment's end pixel at x=39 is never drawn.
    seg.Init(Window.Canvas, 0, 3, 39, 3);
    auto row = [&](int phase) {
        DrawSeg(phase, seg, Window.Canvas);
        std::string s;
        for (int x = 0; x < 39; ++x) s += PixelAt(Window, x, 3) == kBlack ? '#' : '.';
        return s;
    };
    const std::string r5 = row(5), r6 = row(6);
    // At phase 6, pixel x has the colour that pixel x+1 had at phase 5.
    EXPECT_EQ(r5.substr(1), r6.substr(0, 38));  // the next phase is the same dashes one pixel on
    // Dashes are four black pixels followed by four others. No run is longer than four, which
    // gives a period of 8, the same as the phase count.
    EXPECT_NE(r5.find("####...."), std::string::npos);
    EXPECT_EQ(r5.find("#####"), std::string::npos);
    EXPECT_EQ(r5.find("....."), std::string::npos);
    EXPECT_EQ(PixelAt(Window, 39, 3), Before.Canvas.Pixel(39, 3));  // right end exclusive

    // Vertical segments march the same way down their column.
    TRunLine up;
    // A segment given bottom-up is stored top-down, with Y1 ≤ Y2.
    up.Init(Window.Canvas, 7, 29, 7, 0);
    EXPECT_EQ((std::vector{up.X1, up.Y1, up.X2, up.Y2}), (std::vector{7, 0, 7, 29}));
    auto column = [&](int phase) {
        DrawSeg(phase, up, Window.Canvas);
        std::string s;
        for (int y = 0; y < 29; ++y) s += PixelAt(Window, 7, y) == kBlack ? '#' : '.';
        return s;
    };
    const std::string c1 = column(1), c2 = column(2);
    EXPECT_EQ(c1.substr(1), c2.substr(0, 28));
    // The column was saved after the row had striped (7,3), so it is put back first. The row then
    // restores that pixel's original colour.
    up.Restore(Window.Canvas);
    seg.Restore(Window.Canvas);
    EXPECT_TRUE(SamePixels(Window, Before));
}

TEST_F(RunLinesTest, DrawingLeavesTheCanvasBrushAndCopyModeAlone) {
    // A clear brush and an inverting copy mode are set on purpose. Drawing must not depend on
    // them, and it must not change them.
    Window.Canvas.Brush = TBrush{0x123456, TBrushStyle::Clear, std::nullopt};
    Window.Canvas.CopyMode = TCopyMode::DstInvert;
    Lines.Frame({1, 1, 8, 8});
    Lines.Draw(3);
    EXPECT_EQ(Window.Canvas.Brush, (TBrush{0x123456, TBrushStyle::Clear, std::nullopt}));
    EXPECT_EQ(Window.Canvas.CopyMode, TCopyMode::DstInvert);
    EXPECT_FALSE(SamePixels(Window, Before));  // drawn although the canvas brush was clear
}

TEST_F(RunLinesTest, MisuseIsWarnedAndSkipped) {
    TRunLine seg;
    seg.Init(Window.Canvas, 0, 0, 5, 0);
    // A segment that already holds pixels ignores a second Init and warns.
    seg.Init(Window.Canvas, 0, 0, 9, 0);
    EXPECT_EQ(seg.X2, 5);  // the second save changed nothing
    seg.Restore(Window.Canvas);
    // A second Restore also only warns. The test expects exactly these two warnings, in this
    // order.
    seg.Restore(Window.Canvas);
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:ПОВТОРНО СОХРАНЯЕМ ЛИНИЮ!"_w, "W:ПОВТОРНО ОСВОБОЖДАЕМ ЛИНИЮ!"_w}));
}

TEST_F(RunLinesTest, TooLongSegmentIsWarnedNeitherSavedNorDrawn) {
    // The canvas is 20000 pixels wide, so a segment just over the size limit still fits on it.
    TBitmap wide(20000, 4);
    TBitmap wideBefore(20000, 4);
    Lines.Init(&wide.Canvas);
    Lines.MoveTo({0, 2});
    // From x=0 to x=16383 inclusive is 16384 pixels, which is exactly the limit.
    Lines.LineTo({16383, 2});  // exactly the limit: kept
    // From 16383 back to -1 is 16385 pixels. The segment is still added, but it holds no pixels.
    Lines.LineTo({16383 - 16384, 2});  // one pixel more
    ASSERT_EQ(Lines.Segs.size(), 2u);
    EXPECT_EQ(Lines.Segs[0]->Saved.size(), 16384u);
    EXPECT_FALSE(Lines.Segs[1]->HoldsPixels());
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:ХОЧЕМ СОХРАНИТЬ СЛЫШКОМ БОЛШУЮ ЛЫНИЮ!"_w});
    Lines.Start();
    Lines.Step();
    Lines.Clear();  // no second warning for the segment that was never saved
    // Drawing and clearing add nothing to the single box already recorded.
    EXPECT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_TRUE(SamePixels(wide, wideBefore));
}

TEST_F(RunLinesTest, OutlinePartlyOutsideTheCanvasWritesNothingOutside) {
    TBitmap small(6, 6);
    TBitmap smallBefore(6, 6);
    Paint(small);
    Paint(smallBefore);
    Lines.Init(&small.Canvas);
    // Only part of this frame lies on the 6×6 canvas. Step must still change visible pixels, and
    // Clear must restore all of them without a warning.
    Lines.Frame({-3, 2, 8, 9});
    Lines.Start();
    Lines.Step();
    EXPECT_FALSE(SamePixels(small, smallBefore));
    Lines.Clear();
    EXPECT_TRUE(SamePixels(small, smallBefore));
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(RunLinesTest, InitWhileRunningPutsTheOldOutlineBackFirst) {
    Lines.Frame({2, 2, 12, 12});
    Lines.Start();
    Lines.Step();
    TBitmap other(10, 10);
    // Rebinding while the outline runs first restores the old outline onto Window, then empties
    // the segments, zeroes the phase and points at the new canvas.
    Lines.Init(&other.Canvas);
    EXPECT_EQ(RunPhase, 0);
    EXPECT_TRUE(Lines.Segs.empty());
    EXPECT_EQ(Lines.Canvas, &other.Canvas);
    EXPECT_TRUE(SamePixels(Window, Before));
}
