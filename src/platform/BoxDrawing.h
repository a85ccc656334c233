// The line, block and shade characters of the DOS pseudo-graphics drawn as pixel
// rectangles fitted to the character cell, so that neighbouring cells join without gaps
// whatever the font's own glyphs look like at a given size. Internal to the canvas.
#pragma once

#include <QRgb>

#include "platform/Geometry.h"

class QImage;

namespace yve::detail {

// True for the characters drawn here: the single and double lines U+2500..U+256C that
// DOS-866 holds, the blocks and the three shades.
bool IsBoxChar(char16_t ch);

// Draws ch into the cell (x, y, x + w, y + h), clipped to clip, in the colour.
void DrawBoxChar(QImage& image, const TRect& clip, char16_t ch, int x, int y, int w, int h, QRgb color);

}  // namespace yve::detail
