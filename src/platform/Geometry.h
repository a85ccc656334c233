// Rectangles and points as the drawing code uses them: four signed 32-bit edges, the
// right and bottom edges inclusive where a routine says so.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace yve {

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
    std::int32_t Cx = 0;
    std::int32_t Cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Colours are 0x00BBGGRR values.
using TColor = std::uint32_t;

inline void AddPoint(TPoint& p, const TPoint& offset) {
    p.X += offset.X;
    p.Y += offset.Y;
}

inline void OffsetRect(TRect& r, const TPoint& offset) {
    r.Left += offset.X;
    r.Right += offset.X;
    r.Top += offset.Y;
    r.Bottom += offset.Y;
}

// The point lies in the rectangle, edges included, whichever way its corners are given.
inline bool PtInRectN(int x, int y, const TRect& r) {
    const int l = std::min(r.Left, r.Right), rt = std::max(r.Left, r.Right);
    const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
    return l <= x && x <= rt && t <= y && y <= b;
}

inline bool PtInRectP(const TPoint& p, const TRect& r) { return PtInRectN(p.X, p.Y, r); }

// The distance along the axes (x and y summed).
inline int Distance(const TPoint& a, const TPoint& b) { return std::abs(a.X - b.X) + std::abs(a.Y - b.Y); }

}  // namespace yve
