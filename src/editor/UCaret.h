// The caret: a character cell shown by inverting the window's pixels under it, addressed
// by line and column of the text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace yve {

class TEd;
class TPgOne;
class TStrOne;
class TTagShop;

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

    // One line up or down, keeping X; the frame scrolls to keep the caret in sight, or,
    // while the editor's NoRepaint is set (the wheel), the text moves under the caret.
    void CurUp();
    void CurDn();
    // One column left or right; columns past the end of a line are empty cells.
    void Left();
    void Right();
    // Column 1; one column past the line's last character.
    void Home();
    void End();
    // To a line (clamped to the text) as steps up or down would take the caret.
    void GoLine(std::int32_t n);
    // To a column (clamped to one past the page's widest line) as steps left or right
    // would take the caret.
    void GoColumn(std::int32_t c);
    // To the line and column given as the first two words of the text; nothing unless
    // both are numbers other than 0.
    void Jump(const std::string& param);
    // One page down (+1) or up (-1), keeping the caret's place within the page.
    void PageStep(int delta);
    // To a line and column, redrawing the pages from the page that holds the line.
    void SetPos(std::int32_t line, std::int32_t column);
    // The line and column under a window point; false when no text is shown.
    bool PointToPos(TPoint p, std::int32_t& line, std::int32_t& column);

    // The caret line on the screen; false when there is none.
    bool LineRect(TRect& r);
    // The info fields of the caret position and of the page.
    void ShowXY();
    void ShowPg(std::int32_t page);

private:
    // The scratch typesetting state, ready to measure the lines of the current page.
    TTagShop& LineTags(const TPgOne& page);
    // The line's rectangle when its page stands at origin.
    static TRect LineScreenRect(const TStrOne& line, TPoint origin);
    // The pages drawn again after a scroll; inside a long move only the current page's
    // place is kept up to date, and the pages are drawn once at the end.
    void Redraw();
    // Puts the current page at the frame's drawing point.
    void PlaceActivePage();
    // The cell of the caret line nearest to p on the side the direction names; within
    // the line only when p lies inside it (and away from the caret's own column).
    bool Nearest(TPgOne& page, TPoint p, char direction, bool withinLine, std::int32_t& column, TRect& cell);
    // Puts the caret on the cell a vertical move found, scrolling it into the frame.
    void Land(TRect cell);
    // Column moves: the state single steps would reach.
    void ColumnTo(std::int32_t c);
    // A far line move starts here: line m at the caret's height on the screen.
    void JumpNear(std::int32_t m);
    // The current page opened, its line index checked against the caret line; nullptr
    // (with the caret put back on its page) when they disagree.
    TPgOne* CaretPage();
    bool batch_ = false;
    bool skipped_ = false;
};

}  // namespace yve
