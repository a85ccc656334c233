// Pages and the lines laid out on them.
//
// A page is a run of whole lines of the mapped text. Until it is shown it is only a
// cursor over its own bytes and a few counts (a closed page); the mapping is never
// copied. Opening lays every line out as a TStrOne: its characters, its place on the
// page and its size in pixels, measured character by character with the display tag
// store; the page is then drawn once into a bitmap of its own, from which rectangles are
// copied onto the editor's bitmap. The bitmap holds only a band of the page a few
// screens wide around what the frame shows, so a line of any length costs a picture
// the size of the window; the band moves with the frame.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "text/UTxtShop.h"

namespace yve {

class TBitmap;
class TCanvas;
class TPattern;
class TTagShop;

// The background of every page: a cushion of pale blue, white at the corners, repeated
// every 8 pixels. Pixel (x, y) with v = min(x, 7 - x) + min(y, 7 - y) has red 255 - 8v,
// green 255 - 6v and blue 255 - 2v.
TColor PageBackColor(int x, int y);
// The one 8 x 8 bitmap of that background, made once and shared by all pages, and the
// brush pattern made from it.
const TBitmap& PageBackBitmap();
const TPattern& PageBackPattern();

// Page pixels beyond which widths and places stay put: a line wider than this shows
// its characters up to here. Sums of two such values still fit in 32 bits.
inline constexpr std::int32_t kMaxPixels = std::int32_t(1) << 30;
constexpr std::int32_t SatPixels(std::int64_t v) {
    return std::int32_t(v > kMaxPixels ? kMaxPixels : v < -kMaxPixels ? -kMaxPixels : v);
}

// A line's characters: a view of the mapped text until the line is edited, then a
// string of its own, so that showing a page never copies its lines. It also keeps what
// walks over the line learnt (the left edges at every kStride-th column), so that a
// column far along a long line is found without starting from the first character.
class TLineText {
public:
    static constexpr std::size_t kStride = 4096;

    TLineText() = default;
    TLineText(std::string s) : own_(std::move(s)), owned_(true) {}  // NOLINT: a string is a line
    TLineText& operator=(std::string s);
    // A line read from bytes that outlive it (the mapping).
    static TLineText Viewing(std::string_view bytes);

    std::string_view View() const { return owned_ ? std::string_view(own_) : view_; }
    operator std::string_view() const { return View(); }  // NOLINT: reads as text
    std::size_t size() const { return View().size(); }
    bool empty() const { return View().empty(); }
    char operator[](std::size_t i) const { return View()[i]; }
    char back() const { return View().back(); }
    std::string substr(std::size_t pos, std::size_t n = std::string::npos) const {
        return std::string(View().substr(pos, n));
    }
    // The characters as a string of the line's own (made on first use).
    const std::string& Str() const;
    // The string to change; the line owns its characters from now on.
    std::string& Edit();
    friend bool operator==(const TLineText& a, std::string_view b) { return a.View() == b; }

    // Left edges at columns 1, kStride + 1, 2 kStride + 1 ... for the advance table
    // whose fingerprint is StopsKey; dropped when the text changes.
    mutable std::vector<std::int64_t> Stops;
    mutable std::uint64_t StopsKey = 0;

private:
    mutable std::string own_;
    std::string_view view_;
    mutable bool owned_ = false;
};
std::ostream& operator<<(std::ostream& os, const TLineText& t);

class TLineMeter;

// One line of an opened page.
class TStrOne {
public:
    TLineText Text;     // the line's characters in the file's code page, no line end
    std::string Marks;  // groups of tags, each followed by the column it applies from
    std::int32_t Width = 0;   // sum of the cells
    std::int32_t Height = 0;  // tallest cell; for an empty line the height of "N"
    std::int32_t X = 0;       // top-left corner on the page
    std::int32_t Y = 0;

    TStrOne() = default;
    explicit TStrOne(std::string text) : Text(std::move(text)) {}

    // Walks every character without drawing: Width is the largest right edge, Height the
    // largest bottom edge. An empty line measures one "N" for its height, width 0.
    void Measure(TTagShop& tags);
    // The cell of the character in the column (a blank past the end of the text), put at
    // the previous cell's right edge and top moved by the store's character offsets;
    // drawn when draw is set.
    TRect CharOut(TTagShop& tags, int column, bool draw, const TRect& prev) const;
    // Draws the characters whose cells reach into [clipLeft, clipRight) (all of them by
    // default), the line's top-left corner at origin + (X, Y).
    void DrawStr(TPoint origin, TTagShop& tags, std::int32_t clipLeft = -kMaxPixels,
                 std::int32_t clipRight = kMaxPixels) const;
    // The cell of the column, walking from start + (X, Y); past the text the columns
    // are blanks. A column below 1 is reported and gives the empty cell at start.
    TRect CharRect(TTagShop& tags, TPoint start, int column) const;
    // The column whose cell centre lies nearest to the target and strictly on the side
    // the direction letter asks for ('d' below, 'u' above, 'l' left, 'r' right, any
    // other letter: any side), skipping the excluded column; the walk starts at origin +
    // (X, Y) and ends at the first column farther away than the best so far. False when
    // no column qualified.
    bool NearestChar(TTagShop& tags, TPoint origin, TPoint target, char direction, int excluded,
                     int& column, TRect& cell) const;
    // The column under x when the line starts at origin + (X, Y): the first whose right
    // edge reaches x; 1 left of the line. Past the text the columns are blanks (a blank
    // of no width ends there).
    std::int32_t ColumnAt(TTagShop& tags, TPoint origin, std::int32_t x) const;

    // Puts the tag <key=value> into the marks for the column: into the group of that
    // column when there is one (an existing key gets the new value), else as a new group
    // in column order. A group not followed by a number is reported and nothing changes.
    void SetMark(std::string_view key, std::string_view value, int column);
};

// Measures lines as TStrOne::Measure does, without making line objects: the pass of
// the paginator over a whole text. Through the program's own character output and
// without character offsets every cell is as tall as the font's cell, so a line's height
// needs no walk; and when every byte has the same advance, a line's width is its length
// times that advance. Anything else is walked character by character.
class TLineMeter {
public:
    explicit TLineMeter(TTagShop& tags);
    TLineMeter(const TLineMeter&) = delete;
    TLineMeter& operator=(const TLineMeter&) = delete;
    std::int32_t Height(std::string_view text) const;
    // Widths beyond kMaxPixels stay there.
    TSize Size(std::string_view text) const;
    // True when a line's height depends only on whether it is empty: then lineHeight is
    // the height of any other line and emptyHeight that of an empty one.
    bool Even(std::int32_t& lineHeight, std::int32_t& emptyHeight) const {
        lineHeight = cellHeight_;
        emptyHeight = emptyHeight_;
        return even_;
    }

    // True when every cell is its byte's advance wide and cellHeight tall, put side by
    // side: then a cell is found by sums of advances instead of a walk.
    bool Flat() const { return flat_; }
    std::int32_t CellHeight() const { return cellHeight_; }
    std::int32_t Advance(std::uint8_t b) const { return table_[b]; }
    // The left edge of a column (from 1; past the text, blanks) from the line's start.
    std::int64_t LeftOf(const TLineText& text, std::int64_t column) const;
    // The first column whose right edge reaches x, from the line's start; 1 for x <= 0.
    // Past the text, a blank of no width gives the first column after the text.
    std::int64_t ColumnAt(const TLineText& text, std::int64_t x) const;

private:
    TSize Walk(std::string_view text) const;
    // The sum of the advances of the bytes.
    std::int64_t Sum(std::string_view bytes) const;
    // Makes the line's stops reach column index k * kStride + 1 (or the end).
    void Stops(const TLineText& text, std::size_t k) const;
    TTagShop& tags_;
    bool flat_ = false;           // cells found by sums (see Flat)
    std::uint64_t key_ = 0;       // fingerprint of the advance table
    std::array<std::int32_t, 256> own_{};  // the table when the font has none for bytes
    bool even_ = false;           // no offsets, the program's own output: cells of one height
    bool bytes_ = false;          // and measured through the byte table
    std::int32_t cellHeight_ = 0;
    std::int32_t emptyHeight_ = 0;  // the height of "N"
    std::int32_t advance_ = 0;      // the advance of every byte, 0 when they differ
    const std::int32_t* table_ = nullptr;
};

// What a page needs of the editor that shows it.
class TPageHost {
public:
    virtual ~TPageHost() = default;
    // The display tag store, through which lines are measured and drawn.
    virtual TTagShop& DisplayTags() = 0;
    // Brings the display tag store back to the editor's base store.
    virtual void ResetDisplayTags() = 0;
    // The frame's second refresh flag: while it is set, a page is laid out with the
    // display tag store as it stands.
    virtual bool FrameRefresh2() const = 0;
    // The colour of the editor's form.
    virtual TColor FormColor() const = 0;
    // The editor's drawing generation ("Ed.NViz"); raised when everything must be drawn anew.
    virtual std::int32_t EdNViz() const = 0;
    // The editor's bitmap, onto which pages are copied; nullptr when there is none.
    virtual TCanvas* EdCanvas() = 0;
    // Where the frame puts a page's top-left corner on the editor's bitmap.
    virtual TPoint PageOrigin() const = 0;
};

// One page. The inherited cursor (Data, Len, Pos, LineNo, EolMode) covers the page's own
// bytes, line ends included.
class TPgOne : public TTxtBuf {
public:
    TPageHost* Owner = nullptr;
    std::int32_t PageNo = 0;    // from 1
    std::int32_t NStr = 0;      // lines on the page
    std::int32_t FirstStr = 0;  // number of the first line in the whole text (the pager sets it)
    std::int32_t Wd = 0;        // characters in the longest line
    std::uint8_t Lit = 0;       // 0 closed: lines are read from the bytes; 1 opened

    TPgOne();
    ~TPgOne();
    TPgOne(const TPgOne&) = delete;
    TPgOne& operator=(const TPgOne&) = delete;

    void Init(TPageHost* owner, std::int32_t pageNo, std::int64_t len, const char* data,
              std::int32_t nStr, std::int32_t wd);

    // The next line of a closed page; on an opened page a trace and the empty string.
    std::string GetNextStr();
    // Line i (1..NStr); any other i gives the empty string. A closed page reads it from
    // its bytes and leaves its cursor where it was.
    std::string GetStr(std::int32_t i);
    // The same without a copy: a view of the page's bytes, or of the line object once the
    // page is opened, good until the page changes or goes.
    std::string_view LineView(std::int32_t i);
    // Line i of an opened page; out of range: a warning and line 1. A closed page has no
    // line objects: a warning and nullptr.
    TStrOne* StrOne(std::int32_t i);

    // Lays every line out as a TStrOne measured with the display tag store and draws the
    // page; an opened page is left as it is.
    void Open();
    // Draws the whole page into its bitmap (made anew when its size changed).
    void Draw();
    // Draws line i onto the bitmap at its place.
    void DrawLine(std::int32_t i);
    // Fills a rectangle of the page (page pixels) with the background, where the
    // bitmap holds it.
    void ClearRect(const TRect& r);
    // Asks the bitmap to hold the page's pixels from left to right (the columns the
    // frame shows); true when the band moved and the page must be drawn for it.
    bool WantBand(std::int64_t left, std::int64_t right);
    // The page columns the bitmap holds start here.
    std::int32_t BandLeft() const;
    // Copies a rectangle of the page (page pixels), as far as the bitmap holds it, to
    // the canvas with the page's top-left corner at pageAt.
    void CopyTo(TCanvas& dst, TPoint pageAt, const TRect& r) const;
    // Draws the page first when the editor's generation moved on or a draw is pending,
    // then copies the rectangle to the same place of the editor's bitmap, moved by the
    // page origin.
    void RectToEd(const TRect& r);
    // Recomputes the widest line (pixels) and Wd from the lines; when the width changed,
    // the page is drawn anew. True when the width changed.
    bool RefitWidth();

    // The size of the page written as text, each line followed by CR LF.
    std::int64_t ByteCount();
    // Writes every line followed by CR LF at p, never at or past end, and moves p past
    // them. False when not everything fit (the view changed since ByteCount).
    bool WriteTo(char*& p, const char* end);
    // Recomputes Wd from the lines; true when it changed.
    bool RefitWd();

    // Tag text applied to the display tag store before the page is laid out or drawn.
    const std::string& Tags() const;
    void SetTags(std::string tags);

    // What an opened page holds.
    bool Opened() const { return Lit != 0; }
    std::int32_t PixWidth() const;   // widest line
    std::int32_t PixHeight() const;  // sum of the line heights
    bool QLite() const;              // opened and not drawn since
    std::int32_t NViz() const;       // the editor's drawing generation of the bitmap
    void SetNViz(std::int32_t nviz);
    TRect ScreenRect() const;        // where the page was last put on the screen
    void SetScreenRect(const TRect& r);
    TBitmap* Bmp() const;            // the drawn band of the page, PixHeight tall; nullptr before

private:
    struct TShown;
    TShown& Shown();
    // Opened state and tags; absent on a page that was never shown nor given tags, so
    // that a closed page costs only its counts and its pointer into the mapping.
    std::unique_ptr<TShown> shown_;
};

}  // namespace yve
