/*
 * Draws short texts on a canvas at character columns, one column being the width of "N", and draws
 * frames around rectangles. CanvasSay gets its rectangle from CanvasSayRect, fills it with the
 * background colour and writes the text; CanvasSayBits calls it once per character. Given no
 * canvas, the text routines warn and draw nothing, and the frame routines just return.
 * TScopedValue puts back any brush or pen change when the routine returns.
 */
#include "util/CanvasSay.h"

#include <algorithm>
#include <utility>

#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "platform/Report.h"
#include "util/ScopedValue.h"

namespace yve {

TColor ColorByName(const std::string& name) {
    static const std::pair<const char*, TColor> kColors[] = {
        {"clBlack", 0x000000},    {"clMaroon", 0x000080}, {"clGreen", 0x008000},
        {"clOlive", 0x008080},    {"clNavy", 0x800000},   {"clPurple", 0x800080},
        {"clTeal", 0x808000},     {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},      {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clLtGray", 0xC0C0C0},   {"clDkGray", 0x808080}, {"clWhite", 0xFFFFFF},
        {"clNone", 0x1FFFFFFF},   {"clDefault", 0x20000000},
    };
    // The comparison is exact and case-sensitive; an unknown name falls through to the same value
    // as the "clNone" entry.
    for (const auto& [n, c] : kColors)
        if (name == n) return c;
    return 0x1FFFFFFF;
}

TRect CanvasSayRect(int column, const std::string& text, TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasSayRect - Canvas неопределён"_w + "\nS=" + text);
        return {};
    }
    // Column 3, with "N" 8 pixels wide, starts at x = 24; the rectangle starts 2 pixels down and
    // is as wide and as high as the text.
    const int w = canvas->TextWidth("N");
    TRect r;
    r.Left = column * w;
    r.Top = 2;
    r.Right = r.Left + canvas->TextWidth(text);
    r.Bottom = canvas->TextHeight(text) + 2;
    return r;
}

void CanvasSay(int column, TColor background, const std::string& text, TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasSay - Canvas неопределён"_w + "\nS=" + text);
        return;
    }
    const TRect r = CanvasSayRect(column, text, canvas);
    // The brush is swapped for a default one for the fill and put back when brush goes out of
    // scope, so the caller's brush survives.
    const TScopedValue brush(canvas->Brush, TBrush{});
    canvas->Brush.Color = background;
    canvas->FillRect(r);
    canvas->TextOut(r.Left, r.Top, text);
}

void CanvasSayBits(int column, TColor on, TColor off, TCanvas* canvas, const std::string& text,
                   std::uint32_t bits) {
    // Only the first 32 characters take a bit: character i goes to column + i in on when bit i is
    // set, otherwise in off; bits = 5 colours characters 0 and 2 with on.
    const int n = int(std::min<std::size_t>(text.size(), 32));
    for (int i = 0; i < n; ++i)
        CanvasSay(column + i, ((bits >> i) & 1u) ? on : off, text.substr(std::size_t(i), 1), canvas);
}

void CanvasClear(TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasClear - Canvas неопределён"_w);
        return;
    }
    // The fill uses whatever brush the canvas holds at the time.
    canvas->FillRect(canvas->ClipRect());
}

void FrameOutside(const TRect& r, TCanvas* canvas) {
    if (!canvas) return;
    // The frame lies one pixel outside r on every side; it starts and ends at the top-left corner
    // so the outline closes.
    canvas->MoveTo(r.Left - 1, r.Top - 1);
    canvas->LineTo(r.Right + 1, r.Top - 1);
    canvas->LineTo(r.Right + 1, r.Bottom + 1);
    canvas->LineTo(r.Left - 1, r.Bottom + 1);
    canvas->LineTo(r.Left - 1, r.Top - 1);
}

void FrameOutsideColor(const TRect& r, TCanvas* canvas, TColor color) {
    if (!canvas) return;
    const TScopedValue pen(canvas->Pen.Color, color);
    FrameOutside(r, canvas);
}

}  // namespace yve
