/*
 * Thin helpers over a bitmap's Qt image and canvas, for checking drawn output.
 */
#include "support/Image.h"

#include <QImage>
#include <QString>

namespace yve::test {

bool SavePng(const TBitmap& bitmap, const std::string& path) {
    // Qt picks the writer by the "PNG" name, and save reports whether the file was written.
    return bitmap.Image().save(QString::fromStdString(path), "PNG");
}

TColor PixelAt(const TBitmap& bitmap, int x, int y) { return bitmap.Canvas.Pixel(x, y); }

bool SamePixels(const TBitmap& a, const TBitmap& b) { return a.Image() == b.Image(); }

}  // namespace yve::test
