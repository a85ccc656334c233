// Running lines: the animated dashed outline ("marching ants") drawn straight onto a
// window canvas around a marked rectangle. Each segment saves the pixels it covers before
// anything is drawn and puts them back when the outline goes; the dashes move because
// the clock redraws the segments with a phase that cycles 8, 7, ..., 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Geometry.h"

namespace yve {

// Longest segment whose pixels are kept.
inline constexpr std::int32_t kMaxRunPixels = 16384;

// 0 while no outline runs; otherwise the phase of the last step, cycling 8 down to 1
// (9 right after a start, before the first step).
extern int RunPhase;

// The stripe pattern of a phase (0..7): pixel (x, y) is black when (x + y + phase) div 4
// is odd, white otherwise. Made once, on first use.
const TPattern& RunStripe(int phase);

// One horizontal or vertical segment with the pixels under it.
class TRunLine {
public:
    // The pixels under the segment, x outer and y inner; empty when none are held.
    std::vector<TColor> Saved;
    std::int32_t Count = 0;  // (X2 - X1 + 1) * (Y2 - Y1 + 1)
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    // Orders the ends and saves the pixels under the segment. Warns, and saves nothing,
    // when the segment already holds pixels or is longer than kMaxRunPixels. Pixels
    // outside the canvas are kept as "none" and never written back.
    void Init(const TCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Writes the saved pixels back and lets them go; warns when none are held.
    void Restore(TCanvas& canvas);
    bool HoldsPixels() const { return !Saved.empty(); }
};

// Draws one segment with the stripes of the phase: a horizontal segment (Y1 = Y2) fills
// (X1, Y1)-(X2, Y1 + 1) with stripe (phase + Y1) mod 8, any other (X1, Y1)-(X1 + 1, Y2)
// with stripe (phase + X1) mod 8 (right and bottom edges exclusive). A segment that holds
// no pixels is not drawn, so nothing is left behind that Clear could not take away. The
// canvas's brush and copy mode are left as they were.
void DrawSeg(int phase, const TRunLine& seg, TCanvas& canvas);

// One outline: its segments in drawing order, the canvas they are drawn on, a pen.
class TRunLines {
public:
    TRunLines() = default;
    TRunLines(const TRunLines&) = delete;
    TRunLines& operator=(const TRunLines&) = delete;

    std::vector<std::unique_ptr<TRunLine>> Segs;
    TCanvas* Canvas = nullptr;  // not owned
    std::int32_t PenX = 0, PenY = 0;

    // Clears a running outline first, then starts an empty one on the canvas.
    void Init(TCanvas* canvas);
    void MoveTo(const TPoint& p);
    // Adds the segment from the pen to p, saving the pixels under it.
    void LineTo(const TPoint& p);
    // The four sides of the rectangle, right and bottom edges included.
    void Frame(const TRect& r);
    // Sets RunPhase to 9 unless an outline already runs.
    void Start();
    // Stops the animation and puts every segment's pixels back, last segment first.
    void Clear();
    // Draws every segment with the phase.
    void Draw(int phase);
    // One animation step: RunPhase moves on, then every segment is drawn with it.
    void Step();
};

// RunPhase - 1, with 0 becoming 8.
void StepRunPhase();

}  // namespace yve
