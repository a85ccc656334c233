// Looking at what was drawn: save a bitmap or a window surface as a PNG file, read a pixel.
#pragma once

#include <string>

#include "platform/Canvas.h"

namespace yve::test {

// True when the file was written.
bool SavePng(const TBitmap& bitmap, const std::string& path);

// The pixel as a 0x00BBGGRR colour; 0xFFFFFFFF outside the bitmap.
TColor PixelAt(const TBitmap& bitmap, int x, int y);

// True when both bitmaps have the same size and the same pixels.
bool SamePixels(const TBitmap& a, const TBitmap& b);

}  // namespace yve::test
