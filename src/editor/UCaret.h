// The caret: a character cell shown by inverting the window's pixels under it, addressed
// by line and column of the text.
#pragma once

#include <cstdint>

#include "platform/Geometry.h"

namespace yve {

class TEd;

class TCaret {
public:
    explicit TCaret(TEd* ed);

    TEd* Ed;
    std::int32_t X = 0;  // the column position vertical moves try to keep
    std::int32_t Y = 0;
    TRect Rect;          // the cell the caret covers
    bool Shown = false;
    std::int32_t Page = 0;
    std::int32_t Line = 0;
    std::int32_t Column = 0;
    std::int32_t LineInPage = 0;

    // Inverts the cell on the window and flips Shown.
    void Toggle();
    void Hide() {
        if (Shown) Toggle();
    }
    void Show() {
        if (!Shown) Toggle();
    }
    // Hides the caret and takes a new cell (shown again only by Show).
    void SetRect(const TRect& r);
    // The screen cell of a column of line KY of the current page; false when there is none.
    bool GetCharFrame(std::int32_t ky, std::int32_t column, TRect& cell);
    // Puts the caret on the cell of LineInPage and Column.
    void PlaceOnCurrentPoint();
    // Makes the page of Line current and puts the caret on the screen.
    void CaretSetCurPoint();
    // Forgets the cell without touching the window (the picture under it was replaced).
    void Forget() { Shown = false; }
};

}  // namespace yve
