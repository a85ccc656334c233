/*
 * Checks the canvas text helpers in two situations. With a null canvas, each helper warns, names
 * itself and draws nothing. On a real bitmap, CanvasSayRect places text by column, CanvasSayBits
 * colours one cell per bit, and FrameOutsideColor draws a frame just outside a rectangle, and the
 * canvas brush is left as it was.
 */
#include <gtest/gtest.h>

#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "support/Image.h"
#include "support/TestSupport.h"
#include "util/CanvasSay.h"

using namespace yve;
using namespace yve::test;

TEST(LogCanvas, WithoutACanvasNothingIsDrawnAndTheUserIsWarned) {
    Recorder().Clear();
    EXPECT_EQ(CanvasSayRect(1, "ab", nullptr), TRect{});
    CanvasSay(1, 0, "cd", nullptr);
    CanvasClear(nullptr);
    EXPECT_EQ(Recorder().Texts(),
              (std::vector<std::string>{"W:Err-CanvasSayRect - Canvas неопределён\nS=ab"_w,
                                        "W:Err-CanvasSay - Canvas неопределён\nS=cd"_w,
                                        "W:Err-CanvasClear - Canvas неопределён"_w}));
}

TEST(LogCanvas, SayFillsItsCellsAndKeepsTheBrush) {
    TBitmap bmp(200, 30);
    TCanvas& c = bmp.Canvas;
    c.Font.SetName("Terminal");
    c.Font.SetHeight(-13);
    c.Brush.Color = 0xFFFFFF;
    c.FillRect(c.ClipRect());

    // The column unit is the width of "N", so column 3 starts at x = 3 * w; the returned rectangle
    // is the text's extent, two pixels down from the top.
    const int w = c.TextWidth("N");
    ASSERT_GT(w, 0);
    const TRect r = CanvasSayRect(3, "abcd", &c);
    EXPECT_EQ(r.Left, 3 * w);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, r.Left + c.TextWidth("abcd"));
    EXPECT_EQ(r.Bottom, c.TextHeight("abcd") + 2);

    // Bit i of the mask chooses the first colour for cell i when set and the second when clear:
    // 0b0101 sets cells 0 and 2, so columns 3 and 5 are blue and column 4 green.
    CanvasSayBits(3, 0x0000FF, 0x00FF00, &c, "    ", 0b0101);
    EXPECT_EQ(PixelAt(bmp, 3 * w + 1, 4), 0x0000FFu);  // bit 0 on
    EXPECT_EQ(PixelAt(bmp, 4 * w + 1, 4), 0x00FF00u);  // bit 1 off
    EXPECT_EQ(PixelAt(bmp, 5 * w + 1, 4), 0x0000FFu);
    EXPECT_EQ(PixelAt(bmp, 3 * w - 1, 4), 0xFFFFFFu);  // nothing left of the column
    EXPECT_EQ(c.Brush.Color, 0xFFFFFFu);

    // The frame sits one pixel outside {100, 10, 110, 20}, with corners at (99, 9) and (111, 21);
    // the inside stays white.
    FrameOutsideColor(TRect{100, 10, 110, 20}, &c, 0xFF0000);
    EXPECT_EQ(PixelAt(bmp, 99, 9), 0xFF0000u);
    EXPECT_EQ(PixelAt(bmp, 111, 21), 0xFF0000u);
    EXPECT_EQ(PixelAt(bmp, 105, 21), 0xFF0000u);
    EXPECT_EQ(PixelAt(bmp, 105, 15), 0xFFFFFFu);
    EXPECT_EQ(c.Pen.Color, 0u);
}
