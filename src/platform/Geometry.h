// Rectangles and points as the drawing code uses them: four signed 32-bit edges, the
// right and bottom edges inclusive where a routine says so.
#pragma once

#include <cstdint>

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

}  // namespace yve
