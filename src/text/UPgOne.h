// Pages and the lines laid out on them.
//
// A page is a run of whole lines of the mapped text. Until it is shown it is only a
// cursor over its own bytes and a few counts (a closed page); the mapping is never
// copied. Opening lays every line out as a TStrOne: its characters, its place on the
// page and its size in pixels, measured character by character with the display tag
// store; the page is then drawn once into a bitmap of its own, from which rectangles are
// copied onto the editor's bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "text/UTxtShop.h"

namespace yve {

// The background of every page: a cushion of pale blue, white at the corners, repeated
// every 8 pixels. Pixel (x, y) with v = min(x, 7 - x) + min(y, 7 - y) has red 255 - 8v,
// green 255 - 6v and blue 255 - 2v.
TColor PageBackColor(int x, int y);

// One line of an opened page.
class TStrOne {
public:
    std::string Text;   // the line's characters in the file's code page, no line end
    std::string Marks;  // groups of tags, each followed by the column it applies from
    std::int32_t Width = 0;   // sum of the cells
    std::int32_t Height = 0;  // tallest cell; for an empty line the height of "N"
    std::int32_t X = 0;       // top-left corner on the page
    std::int32_t Y = 0;

    TStrOne() = default;
    explicit TStrOne(std::string text) : Text(std::move(text)) {}

    // Puts the tag <key=value> into the marks for the column: into the group of that
    // column when there is one (an existing key gets the new value), else as a new group
    // in column order. A group not followed by a number is reported and nothing changes.
    void SetMark(std::string_view key, std::string_view value, int column);
};

class TPageHost;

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
    // Line i of an opened page; out of range: a warning and line 1. A closed page has no
    // line objects: a warning and nullptr.
    TStrOne* StrOne(std::int32_t i);

    // The size of the page written as text, each line followed by CR LF.
    std::int64_t ByteCount();
    // Writes every line followed by CR LF at p and moves p past them.
    void WriteTo(char*& p);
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

private:
    struct TShown;
    TShown& Shown();
    // Opened state and tags; absent on a page that was never shown nor given tags, so
    // that a closed page costs only its counts and its pointer into the mapping.
    std::unique_ptr<TShown> shown_;
};

}  // namespace yve
