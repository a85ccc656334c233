/*
 * Saves the pixels under each horizontal or vertical segment of an outline, draws the segments
 * with eight shifting stripe patterns, and writes the pixels back afterwards. MoveTo, LineTo and
 * Frame build the segment list, and each LineTo saves its pixels through TRunLine::Init before
 * anything is drawn. Start marks the outline as running through the shared RunPhase, and each Step
 * moves the phase on and redraws every segment with it. Clear sets RunPhase to 0 before restoring,
 * so later Steps draw nothing over the restored pixels.
 */
#include "text/URunRect.h"

#include <algorithm>
#include <array>
#include <climits>

#include "platform/AnsiText.h"
#include "platform/Report.h"

namespace yve {

int RunPhase = 0;

namespace {

constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;

const std::array<TPattern, 8>& Stripes() {
    // Built once by a lambda in a function-local static. For example, phase 0 at x 3, y 1 gives (4
    // / 4) % 2 = 1, which is black, and at x 0, y 0 gives 0, which is white.
    static const std::array<TPattern, 8> stripes = [] {
        std::array<TPattern, 8> s;
        for (int p = 0; p < 8; ++p)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) s[p].Set(x, y, ((x + y + p) / 4) % 2 == 1 ? kBlack : kWhite);
        return s;
    }();
    return stripes;
}

}  // namespace

// Taking the remainder twice maps negative phases into 0..7: phase -3 gives -3 % 8 = -3, then (-3
// + 8) % 8 = 5.
const TPattern& RunStripe(int phase) { return Stripes()[((phase % 8) + 8) % 8]; }

void TRunLine::Init(const TCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (HoldsPixels()) {
        Warn("ПОВТОРНО СОХРАНЯЕМ ЛИНИЮ!"_w);
        return;
    }
    X1 = std::min(x1, x2);
    X2 = std::max(x1, x2);
    Y1 = std::min(y1, y2);
    Y2 = std::max(y1, y2);
    // The product is taken in 64 bits because two spans near the int32 range would overflow 32
    // bits, for example 70000 × 70000.
    const std::int64_t count = (std::int64_t(X2) - X1 + 1) * (std::int64_t(Y2) - Y1 + 1);
    Count = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    // An oversized segment keeps its ends and Count but no pixels, so HoldsPixels stays false and
    // both DrawSeg and Clear pass it by.
    if (count > kMaxRunPixels) {
        Warn("ХОЧЕМ СОХРАНИТЬ СЛЫШКОМ БОЛШУЮ ЛЫНИЮ!"_w);
        return;
    }
    Saved.reserve(static_cast<std::size_t>(Count));
    // The order is x outer, y inner, and Restore walks Saved in the same order.
    for (std::int32_t x = X1; x <= X2; ++x)
        for (std::int32_t y = Y1; y <= Y2; ++y) Saved.push_back(canvas.Pixel(x, y));
}

void TRunLine::Restore(TCanvas& canvas) {
    if (!HoldsPixels()) {
        Warn("ПОВТОРНО ОСВОБОЖДАЕМ ЛИНИЮ!"_w);
        return;
    }
    // Pixels outside the canvas read as 0xFFFFFFFF; writing them back does nothing.
    std::size_t i = 0;
    for (std::int32_t x = X1; x <= X2; ++x)
        for (std::int32_t y = Y1; y <= Y2; ++y) canvas.SetPixel(x, y, Saved[i++]);
    // Emptying Saved makes HoldsPixels false, so a second Restore only warns.
    Saved.clear();
    Saved.shrink_to_fit();
}

void DrawSeg(int phase, const TRunLine& seg, TCanvas& canvas) {
    if (!seg.HoldsPixels()) return;
    const TBrush oldBrush = canvas.Brush;
    const TCopyMode oldMode = canvas.CopyMode;
    canvas.CopyMode = TCopyMode::SrcCopy;
    canvas.Brush.Style = TBrushStyle::Solid;
    if (seg.Y1 == seg.Y2) {
        canvas.Brush.Pattern = RunStripe(phase + seg.Y1);
        canvas.FillRect({seg.X1, seg.Y1, seg.X2, seg.Y1 + 1});
    } else {
        canvas.Brush.Pattern = RunStripe(phase + seg.X1);
        canvas.FillRect({seg.X1, seg.Y1, seg.X1 + 1, seg.Y2});
    }
    canvas.Brush = oldBrush;
    canvas.CopyMode = oldMode;
}

void StepRunPhase() {
    // After Start (9) the first step gives 8, and 1 wraps to 8, so the cycle is 8, 7, ..., 1.
    if (--RunPhase <= 0) RunPhase = 8;
}

void TRunLines::Init(TCanvas* canvas) {
    // A nonzero RunPhase means an outline is running, and its pixels go back before the segments
    // are dropped. Otherwise the old segments are discarded unrestored.
    if (RunPhase != 0) Clear();
    Canvas = canvas;
    Segs.clear();
}

void TRunLines::MoveTo(const TPoint& p) {
    PenX = p.X;
    PenY = p.Y;
}

void TRunLines::LineTo(const TPoint& p) {
    if (Canvas) {
        // Without a canvas no segment is recorded, but the pen still moves.
        auto seg = std::make_unique<TRunLine>();
        seg->Init(*Canvas, PenX, PenY, p.X, p.Y);
        Segs.push_back(std::move(seg));
    }
    MoveTo(p);
}

void TRunLines::Frame(const TRect& r) {
    MoveTo({r.Left, r.Top});
    LineTo({r.Right, r.Top});
    LineTo({r.Right, r.Bottom});
    LineTo({r.Left, r.Bottom});
    LineTo({r.Left, r.Top});
}

void TRunLines::Start() {
    // Starting at 9 makes the first Step draw with phase 8.
    if (RunPhase == 0) RunPhase = 9;
}

void TRunLines::Clear() {
    RunPhase = 0;
    // Last first, so pixels that a later segment saved over an earlier one's come back
    // before the earlier one restores what was there originally. A segment that was too
    // long to save was never drawn and has nothing to give back.
    for (auto it = Segs.rbegin(); it != Segs.rend(); ++it)
        if (Canvas && (*it)->HoldsPixels()) (*it)->Restore(*Canvas);
    Segs.clear();
}

void TRunLines::Draw(int phase) {
    if (!Canvas) return;
    for (const auto& seg : Segs) DrawSeg(phase, *seg, *Canvas);
}

void TRunLines::Step() {
    if (RunPhase <= 0) return;  // not running: nothing may be drawn over restored pixels
    StepRunPhase();
    Draw(RunPhase);
}

}  // namespace yve
