/*
 * Draws straight into the rows of the owning bitmap's QImage, clips every operation to the bitmap,
 * and passes each changed rectangle through TCanvas::Changed to the bitmap's virtual Changed,
 * which a TSurface forwards to its repaint callback. Text goes through DrawChars. It fills the
 * background, blends ordinary glyphs from a cache of pictures drawn once by Qt, and then draws the
 * box characters over them, fitted to their cells. TBitmap keeps its pixels as RGB32 and, when
 * resized, keeps the overlapping pixels and makes the rest white.
 */
#include "platform/Canvas.h"

#include "platform/BoxDrawing.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <unordered_map>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace yve {

namespace {

// Swaps the red and blue bytes and forces alpha to 255: the TColor 0x000000FF (red) becomes the
// QRgb 0xFFFF0000.
QRgb ToRgb(TColor c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The inverse of ToRgb; alpha is dropped, so the top byte of the result is always 0.
TColor FromRgb(QRgb p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

// Disjoint rectangles give an empty rectangle rather than one with negative size: {0,0,5,5} and
// {10,10,20,20} give {10,10,10,10}.
TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The image is always 32 bits per pixel, so a scan line can be read as QRgb; y must lie inside the
// image.
QRgb* Row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }
const QRgb* Row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

}  // namespace

// Each of the 64 pattern cells takes the bitmap pixel at (x mod w, y mod h), so a 3 x 2 bitmap
// puts its pixel (1, 1) at pattern cell (7, 5); an empty bitmap leaves the pattern white.
TPattern::TPattern(const TBitmap& bitmap) {
    colors_.fill(0xFFFFFF);
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) Set(x, y, bitmap.Canvas.Pixel(x % w, y % h));
}

// ---------------------------------------------------------------- TCanvas

TRect TCanvas::ClipRect() const { return {0, 0, owner_->Width(), owner_->Height()}; }

// Empty rectangles are not reported, so the owner never hears of a change that touched no pixel.
void TCanvas::Changed(const TRect& r) {
    if (!IsEmpty(r)) owner_->Changed(r);
}

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == TBrushStyle::Clear) return;
    const TRect r = Intersect(rect, ClipRect());
    if (IsEmpty(r)) return;
    QImage& image = *owner_->image_;
    // The pattern is converted to QRgb once, then indexed by x & 7 and y & 7 in bitmap
    // coordinates, so adjacent fills line up whatever their origin.
    if (Brush.Pattern) {
        std::array<QRgb, 64> pat;
        for (int i = 0; i < 64; ++i) pat[i] = ToRgb(Brush.Pattern->At(i % 8, i / 8));
        for (int y = r.Top; y < r.Bottom; ++y) {
            QRgb* row = Row(image, y);
            const QRgb* patRow = &pat[(y & 7) * 8];
            for (int x = r.Left; x < r.Right; ++x) row[x] = patRow[x & 7];
        }
    } else {
        const QRgb c = ToRgb(Brush.Color);
        for (int y = r.Top; y < r.Bottom; ++y) std::fill(Row(image, y) + r.Left, Row(image, y) + r.Right, c);
    }
    Changed(r);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect) {
    QImage& image = *owner_->image_;
    // Inverts only the colour bits and keeps alpha; the source canvas and srcRect are ignored.
    if (CopyMode == TCopyMode::DstInvert) {
        const TRect r = Intersect(dest, ClipRect());
        if (IsEmpty(r)) return;
        for (int y = r.Top; y < r.Bottom; ++y) {
            QRgb* row = Row(image, y);
            for (int x = r.Left; x < r.Right; ++x) row[x] ^= 0x00FFFFFFu;
        }
        Changed(r);
        return;
    }
    if (IsEmpty(dest) || IsEmpty(srcRect)) return;
    // Stretching goes through QPainter on a copy of the source part, and QPainter does the
    // clipping; the reported change is the destination clipped to this bitmap.
    if (dest.Width() != srcRect.Width() || dest.Height() != srcRect.Height()) {
        const QImage from = src.owner_->image_->copy(srcRect.Left, srcRect.Top, srcRect.Width(),
                                                     srcRect.Height());
        {
            QPainter p(&image);
            p.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), from);
        }
        Changed(Intersect(dest, ClipRect()));
        return;
    }
    // Same size: clip the destination against both bitmaps, then copy rows.
    const int dx = srcRect.Left - dest.Left, dy = srcRect.Top - dest.Top;
    const TRect srcClip = src.ClipRect();
    TRect r = Intersect(dest, ClipRect());
    // Maps the source bitmap's bounds into destination coordinates, so no row or column is read
    // outside the source.
    r = Intersect(r, {srcClip.Left - dx, srcClip.Top - dy, srcClip.Right - dx, srcClip.Bottom - dy});
    if (IsEmpty(r)) return;
    const QImage& from = *src.owner_->image_;
    const int n = r.Width();
    // Copying within one image: when the source lies lower (dy > 0), copying top-down reads each
    // row before it is overwritten; otherwise bottom-up does. Memmove covers rows that overlap
    // themselves horizontally.
    if (&from == &image && dy > 0) {
        for (int y = r.Top; y < r.Bottom; ++y)
            std::memmove(Row(image, y) + r.Left, Row(from, y + dy) + r.Left + dx, n * sizeof(QRgb));
    } else if (&from == &image) {
        for (int y = r.Bottom - 1; y >= r.Top; --y)
            std::memmove(Row(image, y) + r.Left, Row(from, y + dy) + r.Left + dx, n * sizeof(QRgb));
    } else {
        for (int y = r.Top; y < r.Bottom; ++y)
            std::copy_n(Row(from, y + dy) + r.Left + dx, n, Row(image, y) + r.Left);
    }
    Changed(r);
}

TColor TCanvas::Pixel(int x, int y) const {
    const QImage& image = *owner_->image_;
    // 0xFFFFFFFF cannot come from FromRgb, whose top byte is 0, so it marks an outside point
    // unambiguously.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0xFFFFFFFFu;
    return FromRgb(Row(image, y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    QImage& image = *owner_->image_;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    Row(image, y)[x] = ToRgb(color);
    Changed({x, y, x + 1, y + 1});
}

void TCanvas::LineTo(int x, int y) {
    QImage& image = *owner_->image_;
    const QRgb c = ToRgb(Pen.Color);
    int x0 = penPos_.X, y0 = penPos_.Y;
    const int ddx = std::abs(x - x0), ddy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // Bresenham's error term over both axes. From (0,0) to (3,1) it plots (0,0), (1,0), (2,1) and
    // stops at (3,1) without drawing it; pixels outside the image are skipped one by one.
    int err = ddx + ddy;
    // The bounding box including the end point, so a zero-length line still reports its one pixel
    // even though none is drawn.
    TRect touched{std::min(x0, x), std::min(y0, y), std::max(x0, x) + 1, std::max(y0, y) + 1};
    while (x0 != x || y0 != y) {
        if (x0 >= 0 && y0 >= 0 && x0 < image.width() && y0 < image.height()) Row(image, y0)[x0] = c;
        const int e2 = 2 * err;
        if (e2 >= ddy) {
            err += ddy;
            x0 += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            y0 += sy;
        }
    }
    penPos_ = {x, y};
    Changed(Intersect(touched, ClipRect()));
}

namespace {

// One character drawn once by Qt into a transparent picture, then blended wherever it
// is needed: text is drawn a character at a time at the cells the advance table gives,
// and a painter per character would cost far more than the character itself.
struct TGlyph {
    QImage Picture;  // premultiplied ARGB
    int Pad = 0;     // room left of the cell for glyphs that lean out of it
};

const TGlyph& GlyphFor(const TFont& font, char16_t ch, QRgb color, std::int32_t advance) {
    static std::unordered_map<std::uint64_t, TGlyph> cache;
    // Font handle in the top 16 bits, character in the next 16, and colour in the low 32; the
    // advance is not part of the key.
    const std::uint64_t key = (std::uint64_t(font.Handle()) << 48) ^ (std::uint64_t(ch) << 32) ^ color;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The whole cache is cleared past 8192 entries, so a returned reference stays valid only until
    // a later call clears it.
    if (cache.size() > 8192) cache.clear();
    TGlyph g;
    const int height = std::max(1, font.CellHeight());
    // A cell height of padding on both sides keeps glyphs that lean out of the cell from being cut
    // off.
    g.Pad = height;
    g.Picture = QImage(std::max(1, advance) + 2 * g.Pad, height, QImage::Format_ARGB32_Premultiplied);
    g.Picture.fill(Qt::transparent);
    {
        QPainter p(&g.Picture);
        p.setFont(font.QtFont());
        p.setPen(QColor::fromRgb(color));
        // Qt places text by its baseline, so the glyph is drawn at the font's ascent below the
        // top.
        p.drawText(QPoint(g.Pad, font.Ascent()), QString(QChar(ch)));
    }
    return cache.emplace(key, std::move(g)).first->second;
}

// Source-over of a premultiplied picture onto an opaque image, clipped to the image.
void Blend(QImage& image, const TGlyph& g, int x, int y) {
    const int left = x - g.Pad;
    // Limits the picture columns and rows to those that fall inside the image.
    const int x0 = std::max(0, -left), x1 = std::min(g.Picture.width(), image.width() - left);
    const int y0 = std::max(0, -y), y1 = std::min(g.Picture.height(), image.height() - y);
    for (int gy = y0; gy < y1; ++gy) {
        const QRgb* src = reinterpret_cast<const QRgb*>(g.Picture.constScanLine(gy));
        QRgb* dst = Row(image, y + gy) + left;
        for (int gx = x0; gx < x1; ++gx) {
            const QRgb s = src[gx];
            const unsigned a = qAlpha(s);
            if (a == 0) continue;
            if (a == 255) {
                dst[gx] = s | 0xFF000000u;
                continue;
            }
            const QRgb d = dst[gx];
            const unsigned inv = 255 - a;
            // Premultiplied source-over with rounding: for a = 128, a source red of 128 over a
            // destination red of 255 gives 128 + (255 * 127 + 127) / 255 = 255.
            dst[gx] = qRgb(int(qRed(s) + (qRed(d) * inv + 127) / 255), int(qGreen(s) + (qGreen(d) * inv + 127) / 255),
                           int(qBlue(s) + (qBlue(d) * inv + 127) / 255));
        }
    }
}

}  // namespace

template <typename TChars>
void TCanvas::DrawChars(int x, int y, std::int32_t width, const TChars& chars) {
    const std::int32_t height = Font.CellHeight();
    // The pen moves before the clip test, so text that lies wholly outside the bitmap still
    // advances it.
    penPos_ = {x + width, y};
    const TRect cell = Intersect({x, y, x + width, y + height}, ClipRect());
    if (IsEmpty(cell)) return;
    QImage& image = *owner_->image_;
    if (Brush.Style == TBrushStyle::Solid) {
        const QRgb bk = ToRgb(Brush.Color);
        for (int yy = cell.Top; yy < cell.Bottom; ++yy)
            std::fill(Row(image, yy) + cell.Left, Row(image, yy) + cell.Right, bk);
    }
    const QRgb color = ToRgb(Font.Color());
    bool boxes = false;
    {
        // A space is drawn only when the font underlines or strikes out, since then it carries a
        // visible line.
        const bool lined = Font.Style() & (fsUnderline | fsStrikeOut);
        int cx = x;
        chars([&](char16_t ch, std::int32_t advance) {
            if (cx >= cell.Right) return false;
            if (detail::IsBoxChar(ch)) boxes = true;
            else if (cx + advance > cell.Left && (ch != u' ' || lined))
                Blend(image, GlyphFor(Font, ch, color, advance), cx, y);
            cx += advance;
            return true;
        });
    }
    // Box characters are drawn after every glyph, so an overhanging neighbour glyph cannot paint
    // over the lines.
    if (boxes) {  // pseudo-graphics fitted to the cells
        int cx = x;
        chars([&](char16_t ch, std::int32_t advance) {
            if (cx >= cell.Right) return false;
            if (detail::IsBoxChar(ch)) detail::DrawBoxChar(image, cell, ch, cx, y, advance, height, color);
            cx += advance;
            return true;
        });
    }
    Changed(cell);
}

void TCanvas::TextOut(int x, int y, std::string_view bytes) {
    const TAdvanceTable& adv = Font.Advances();
    // Each byte is turned into a character by the font, and its width comes from the font's
    // advance table for that byte.
    DrawChars(x, y, TextWidth(bytes), [&](auto&& put) {
        for (const char c : bytes) {
            const auto b = static_cast<std::uint8_t>(c);
            if (!put(Font.ByteChar(b), adv[b])) break;
        }
    });
}

void TCanvas::TextOutW(int x, int y, std::u16string_view text) {
    DrawChars(x, y, TextExtentW(text).Cx, [&](auto&& put) {
        for (const char16_t ch : text)
            if (!put(ch, Font.WideAdvance(ch))) break;
    });
}

// The sum of the per-byte advances; an empty string is 0 wide.
std::int32_t TCanvas::TextWidth(std::string_view bytes) const {
    const TAdvanceTable& adv = Font.Advances();
    std::int32_t w = 0;
    for (const char c : bytes) w += adv[static_cast<std::uint8_t>(c)];
    return w;
}

// Every string is one cell high, whatever it holds.
std::int32_t TCanvas::TextHeight(std::string_view) const { return Font.CellHeight(); }

TSize TCanvas::TextExtent(std::string_view bytes) const {
    return {TextWidth(bytes), Font.CellHeight()};
}

TSize TCanvas::TextExtentW(std::u16string_view text) const {
    std::int32_t w = 0;
    for (const char16_t ch : text) w += Font.WideAdvance(ch);
    return {w, Font.CellHeight()};
}

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return image_->width(); }
int TBitmap::Height() const { return image_->height(); }

// Resizing from 10 x 10 to 5 x 20 keeps columns 0..4 of rows 0..9; the rest is white, and the
// whole new area is reported as changed.
void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(0xFFFFFFFFu);
    const int w = std::min(width, Width()), h = std::min(height, Height());
    for (int y = 0; y < h; ++y) std::copy_n(Row(*image_, y), w, Row(next, y));
    *image_ = std::move(next);
    Changed({0, 0, width, height});
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    *image_ = other.image_->copy();
    Changed({0, 0, Width(), Height()});
}

// With no repaint callback set, a change goes unreported.
void TSurface::Changed(const TRect& r) {
    if (repaint_) repaint_(r);
}

}  // namespace yve
