// Off-screen drawing in the shape the drawing code expects of a Windows canvas: a
// bitmap of 32-bit pixels, and a canvas on it with a brush (a colour, optionally an
// 8 x 8 pattern), a pen, a font and a copy mode. Rectangles have exclusive right and
// bottom edges; everything is clipped to the bitmap. Colours are 0x00BBGGRR.
//
// A window surface is a bitmap that stands for a window's client area: whatever is
// drawn on it asks the window to repaint that part, so pixel inversion and saved
// pixels behave as on a real window canvas, with or without a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Font.h"
#include "platform/Geometry.h"

class QImage;

namespace yve {

class TBitmap;

// An 8 x 8 brush pattern, aligned to the bitmap's origin: pixel (x, y) of a fill takes
// the pattern colour at (x mod 8, y mod 8).
class TPattern {
public:
    TPattern() { colors_.fill(0xFFFFFF); }
    // The top-left 8 x 8 pixels of a bitmap (a smaller bitmap is repeated).
    explicit TPattern(const TBitmap& bitmap);
    TColor At(int x, int y) const { return colors_[(y & 7) * 8 + (x & 7)]; }
    void Set(int x, int y, TColor color) { colors_[(y & 7) * 8 + (x & 7)] = color; }
    friend bool operator==(const TPattern&, const TPattern&) = default;

private:
    std::array<TColor, 64> colors_;
};

enum class TBrushStyle : std::uint8_t { Solid, Clear };

struct TBrush {
    TColor Color = 0xFFFFFF;
    // Solid fills and an opaque text background; Clear fills nothing and leaves the
    // background of text as it was.
    TBrushStyle Style = TBrushStyle::Solid;
    std::optional<TPattern> Pattern;  // fills use it instead of Color when set
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TPen {
    TColor Color = 0;  // one pixel wide
    friend bool operator==(const TPen&, const TPen&) = default;
};

enum class TCopyMode : std::uint8_t {
    SrcCopy,    // the source pixels replace the destination
    DstInvert,  // the destination is inverted; the source is not read
};

class TCanvas {
public:
    explicit TCanvas(TBitmap* owner) : owner_(owner) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush Brush;
    TPen Pen;
    TFont Font;
    TCopyMode CopyMode = TCopyMode::SrcCopy;

    // The whole bitmap: (0, 0, width, height).
    TRect ClipRect() const;

    // Fills with the brush (its pattern when it has one); a Clear brush fills nothing.
    void FillRect(const TRect& r);
    // Copies src's rectangle onto this canvas's rectangle by CopyMode; rectangles of
    // different sizes stretch. The source may be this canvas.
    void CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect);

    // 0xFFFFFFFF outside the bitmap; setting a pixel outside does nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Lines in the pen colour; the end point itself is not drawn.
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }

    // Text with its top-left corner at (x, y), in the font's colour, each character at
    // the advance the font measures for it. With a Solid brush the text's cell is first
    // filled with the brush colour. The pen moves to the right end of the text.
    // Bytes are read through the font's character set.
    void TextOut(int x, int y, std::string_view bytes);
    void TextOutW(int x, int y, std::u16string_view text);
    std::int32_t TextWidth(std::string_view bytes) const;
    std::int32_t TextHeight(std::string_view bytes) const;
    TSize TextExtent(std::string_view bytes) const;
    TSize TextExtentW(std::u16string_view text) const;

private:
    template <typename TChars>
    void DrawChars(int x, int y, std::int32_t width, const TChars& chars);
    void Changed(const TRect& r);

    TBitmap* owner_;
    TPoint penPos_{};
};

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    virtual ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Keeps the pixels that still fit; new pixels are white. Negative sizes count as 0.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    // Takes the other bitmap's size and pixels (not its canvas state).
    void Assign(const TBitmap& other);

    TCanvas Canvas{this};

    // The pixels, for the widgets that show a surface and for tests.
    const QImage& Image() const { return *image_; }

protected:
    // Called after every change of pixels with the changed rectangle.
    virtual void Changed(const TRect& r) { (void)r; }

private:
    friend class TCanvas;
    std::unique_ptr<QImage> image_;
};

// A window's client area. The widget that shows it sets the repaint callback; drawing
// calls it with the changed rectangle.
class TSurface : public TBitmap {
public:
    using TRepaint = std::function<void(const TRect&)>;
    using TBitmap::TBitmap;
    void SetRepaint(TRepaint repaint) { repaint_ = std::move(repaint); }

protected:
    void Changed(const TRect& r) override;

private:
    TRepaint repaint_;
};

}  // namespace yve
