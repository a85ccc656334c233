/*
 * Tests caret movement in the editor through the test harness. Commands move the line and column,
 * scroll the frame horizontally and vertically and cross page boundaries, while the pixel column X
 * is kept over lines of different length. Jump and PointToPos map text and screen positions to
 * each other. The caret shows itself by inverting its cell on the window surface. Show opens t.txt
 * from the work directory, and State captures caret and frame fields so that two move sequences
 * can be compared as a whole.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "app/UMain.h"
#include "config/USaver.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

namespace {

// Line i (from 1) of the test text: (i mod 7) * 5 letters, so that lines of different
// length follow each other; 300 lines make 14 pages of 22 lines in the default layout.
std::string LongText(int lines = 300) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += std::string(std::size_t(i % 7 * 5), 'a') + "\r\n";
    return text;
}

class TCaretTest : public TEditorTest {
protected:
    // Start builds the editor before the file is written and opened; messages from opening are
    // cleared so each test sees only its own.
    void Show(const std::string& text) {
        Start();
        WriteFileBytes(Dir.File("t.txt"), text);
        Ed->OpenFile(Dir.File("t.txt"), 1);
        Recorder().Clear();
        ASSERT_GT(Ed->Pager->Count(), 0);
    }
    TCaret& C() { return *Ed->Caret; }
    TFramer& F() { return *Ed->Framer; }
    // The line count of page 1, used as the page length because the long text fills that page.
    std::int32_t PageLines() { return Ed->Pager->Page(1)->NStr; }
    void Repeat(TCmd c, int n) {
        for (int i = 0; i < n; ++i) Command(c);
    }
    struct TState {
        std::int32_t Line, Column, Page, LineInPage, ScrollX, ScrollY, X;
        TRect Rect;
        // The defaulted == compares every captured field, so any change in caret, scroll or cell
        // rectangle fails the comparison.
        bool operator==(const TState&) const = default;
    };
    TState State() {
        return {C().Line, C().Column, C().Page, C().LineInPage, F().ScrollX, F().ScrollY, C().X, C().Rect};
    }
};

}  // namespace

TEST_F(TCaretTest, CaretInvertsItsCellOnTheWindow) {
    Show(LongText());
    ASSERT_TRUE(C().Shown);
    const TRect r = C().Rect;
    const int x = r.Left + 1, y = r.Top + 1;
    const TColor shown = PixelAt(EdForm->Surface, x, y);
    const TColor outside = PixelAt(EdForm->Surface, r.Right + 20, y);
    C().Hide();
    const TColor hidden = PixelAt(EdForm->Surface, x, y);
    // The caret inverts its cell: the shown colour is the hidden colour XOR white, and pixels
    // outside the cell are untouched.
    EXPECT_EQ(shown, hidden ^ 0xFFFFFFu);
    EXPECT_EQ(outside, PixelAt(EdForm->Surface, r.Right + 20, y));
    C().Show();
    EXPECT_EQ(PixelAt(EdForm->Surface, x, y), shown);

    // A step moves the inversion: the old cell comes back, the new one is inverted.
    Command(TCmd::Right);
    EXPECT_EQ(PixelAt(EdForm->Surface, x, y), hidden);
    EXPECT_EQ(PixelAt(EdForm->Surface, C().Rect.Left + 1, C().Rect.Top + 1),
              hidden ^ 0xFFFFFFu);  // a cell of the same page background, one column on
}

TEST_F(TCaretTest, RightGoesOnPastTheLineEndAndEndStandsOnePastTheLastCharacter) {
    // Right does not wrap at the end of "abc": five steps from column 1 reach column 6 and move
    // the cell five widths on, and X stays the cell's horizontal centre.
    Show("abc\r\n" + std::string(30, 'x') + "\r\nde\r\n");
    const TRect first = C().Rect;
    const int w = first.Right - first.Left;
    Repeat(TCmd::Right, 5);
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(C().Column, 6);
    EXPECT_EQ(C().Rect.Left, first.Left + 5 * w);
    EXPECT_EQ(C().X, (first.Left + first.Right) / 2 + 5 * w);

    // End stands one past the last character, so "abc" gives column 4.
    Command(TCmd::End);
    EXPECT_EQ(C().Column, 4);
    Command(TCmd::Home);
    EXPECT_EQ(C().Column, 1);
    EXPECT_EQ(C().Rect, first);
    // The longest line of the page too: its end is one past it.
    Command(TCmd::Down);
    Command(TCmd::End);
    EXPECT_EQ(C().Line, 2);
    EXPECT_EQ(C().Column, 31);
    Command(TCmd::Left);
    EXPECT_EQ(C().Column, 30);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, RightScrollsTheFrameAndLeftOnColumnOneScrollsBack) {
    Show(std::string(200, 'x') + "\r\n");
    const TRect first = C().Rect;
    const std::int32_t frameWidth = F().FrameSize().X;
    const int w = first.Right - first.Left;
    // Ten cells beyond the frame width in columns is enough for column 1 to scroll out of view.
    const int steps = frameWidth / w + 10;  // far enough for column 1 to leave the frame
    Repeat(TCmd::Right, steps);
    EXPECT_EQ(C().Column, steps + 1);
    EXPECT_LT(F().ScrollX, 0);
    // While the text scrolls left, the caret cell stays at the frame's right edge.
    EXPECT_EQ(C().Rect.Right, frameWidth + 1);
    EXPECT_TRUE(C().Shown);

    // Home moves the caret to column 1 at the frame's left edge without unscrolling; only Left on
    // column 1 resets ScrollX to 0.
    Command(TCmd::Home);
    EXPECT_EQ(C().Column, 1);
    EXPECT_EQ(C().Rect.Left, 0);  // the cell came back into the frame at its left edge
    Command(TCmd::Left);
    EXPECT_EQ(F().ScrollX, 0);
    EXPECT_EQ(C().Rect, first);
    EXPECT_EQ(C().X, (first.Left + first.Right) / 2);
}

TEST_F(TCaretTest, UpAndDownKeepTheColumnPositionOverShortAndLongLines) {
    Show(std::string(20, 'x') + "\r\nab\r\n\r\n" + std::string(20, 'y') + "\r\n");
    // Column 12 and X survive the two-letter line and the empty line, because columns past a
    // line's end are allowed.
    Repeat(TCmd::Right, 11);
    const std::int32_t x = C().X;
    for (int line = 2; line <= 4; ++line) {
        Command(TCmd::Down);
        EXPECT_EQ(C().Line, line);
        EXPECT_EQ(C().Column, 12);
        EXPECT_EQ(C().X, x);
    }
    Repeat(TCmd::Up, 3);
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(C().Column, 12);
    EXPECT_EQ(C().X, x);
}

TEST_F(TCaretTest, DownOnTheLastLineAndUpOnTheFirstDoNothing) {
    Show("one\r\ntwo\r\n");
    // At both ends of the text the whole state, scrolling included, is unchanged.
    const TState top = State();
    Command(TCmd::Up);
    EXPECT_EQ(State(), top);
    Command(TCmd::Down);
    const TState last = State();
    EXPECT_EQ(last.Line, 2);
    Command(TCmd::Down);
    EXPECT_EQ(State(), last);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, UpOnLineOneScrolledDownScrollsBackToTheTop) {
    Show(LongText());
    F().ScrollY = -40;
    Ed->DrawPages();
    C().PlaceOnCurrentPoint();
    const TRect scrolled = C().Rect;
    Command(TCmd::Up);
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(F().ScrollY, 0);
    EXPECT_EQ(C().Rect.Top, scrolled.Top + 40);
    EXPECT_TRUE(C().Shown);
}

TEST_F(TCaretTest, DownScrollsAtTheFrameBottomAndCrossesPages) {
    Show(LongText());
    const std::int32_t n = PageLines();
    const std::int32_t frameHeight = F().FrameSize().Y;
    Repeat(TCmd::Down, n + 5);
    EXPECT_EQ(C().Line, n + 6);
    EXPECT_EQ(C().Page, 2);
    EXPECT_EQ(C().LineInPage, 6);
    EXPECT_EQ(Ed->Pager->ActivePage, 2);
    EXPECT_LE(C().Rect.Bottom, frameHeight);
    EXPECT_GE(C().Rect.Top, 0);
    // Back up over the page boundary: page 1 is current again and the caret in sight.
    Repeat(TCmd::Up, 6);
    EXPECT_EQ(C().Line, n);
    EXPECT_EQ(C().Page, 1);
    EXPECT_EQ(C().LineInPage, n);
    EXPECT_GE(C().Rect.Top, 0);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, WheelMovesTheTextUnderACaretThatKeepsItsPlace) {
    Show(LongText());
    Command(TCmd::Down);
    const TRect at = C().Rect;
    const std::int32_t scroll = F().ScrollY;
    Command(TCmd::WheelDown);
    EXPECT_EQ(C().Line, 3);
    EXPECT_EQ(C().Rect, at);
    EXPECT_EQ(F().ScrollY, scroll - at.Height());
    Command(TCmd::WheelUp);
    Command(TCmd::WheelUp);
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(C().Rect, at);
    EXPECT_FALSE(Ed->NoRepaint);
    // On line 1 the wheel leaves the scrolled text alone.
    const TState top = State();
    Command(TCmd::WheelUp);
    EXPECT_EQ(State(), top);
}

// A jump to the end or the top must leave exactly the state that 299 single steps from column 4
// leave.
TEST_F(TCaretTest, FarLineMovesEndWhereSingleStepsEnd) {
    Show(LongText());
    Repeat(TCmd::Right, 3);
    Command(TCmd::TextEnd);
    const TState jumped = State();
    EXPECT_EQ(jumped.Line, 300);
    EXPECT_EQ(Ed->Pager->ActivePage, Ed->Pager->Count());
    Command(TCmd::TextTop);
    const TState jumpedBack = State();
    EXPECT_EQ(jumpedBack.Line, 1);

    // A second run of its own: a registry that remembered t.txt would put the caret back.
    const std::string history = Saver.MainDir + TSaver::DataFileName("History");
    const std::string stack = Saver.MainDir + TSaver::DataFileName("Stack");
    TearDown();
    std::remove(history.c_str());
    std::remove(stack.c_str());
    SetUp();
    Show(LongText());
    Repeat(TCmd::Right, 3);
    Repeat(TCmd::Down, 299);
    EXPECT_EQ(State(), jumped);
    Repeat(TCmd::Up, 299);
    EXPECT_EQ(State(), jumpedBack);
}

TEST_F(TCaretTest, PageDownAndUpKeepTheLineWithinThePage) {
    Show(LongText());
    const std::int32_t n = PageLines(), pages = Ed->Pager->Count();
    Repeat(TCmd::Down, 4);
    Command(TCmd::PageDown);
    EXPECT_EQ(C().Line, n + 5);
    EXPECT_EQ(C().Page, 2);
    EXPECT_EQ(C().LineInPage, 5);
    Command(TCmd::PageUp);
    EXPECT_EQ(C().Line, 5);
    Command(TCmd::PageUp);  // no page before the first
    EXPECT_EQ(C().Line, 5);
    EXPECT_EQ(C().Page, 1);

    Command(TCmd::TextEnd);
    Command(TCmd::PageDown);  // no page after the last
    EXPECT_EQ(C().Line, 300);
    EXPECT_EQ(C().Page, pages);
    // With PageWrap set, PageDown on the last page goes to the first page, and PageUp on the first
    // goes to the last.
    Ed->PageWrap = true;
    Command(TCmd::PageDown);
    EXPECT_EQ(C().Page, 1);
    Command(TCmd::PageUp);
    EXPECT_EQ(C().Page, pages);
    Command(TCmd::PageUp);
    Command(TCmd::PageDown);  // from the last page but one: onto the last, no wrap yet
    EXPECT_EQ(C().Page, pages);
    C().SetPos(Ed->Pager->FirstStrNum(2), 1);
    Command(TCmd::PageUp);  // from page 2: onto the first
    EXPECT_EQ(C().Page, 1);
}

TEST_F(TCaretTest, PageDownOntoAShortLastPageStopsAtTheLastLine) {
    Show(LongText());
    const std::int32_t pages = Ed->Pager->Count();
    Ed->Mode = 1u << mbEdit;  // editable: the missing lines are only traced
    C().SetPos(Ed->Pager->FirstStrNum(pages) - 1, 1);
    Command(TCmd::PageDown);
    EXPECT_EQ(C().Line, 300);
    EXPECT_EQ(C().Page, pages);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, ACountBeforeDownMovesThatManyLines) {
    Show(LongText());
    // The count applies only to the next Down: 1 + 3 = 4, and the following Down moves one line.
    Command(TCmd::Count, "3");
    Command(TCmd::Down);
    EXPECT_EQ(C().Line, 4);
    Command(TCmd::Down);
    EXPECT_EQ(C().Line, 5);
}

TEST_F(TCaretTest, JumpTakesLineAndColumnAndIgnoresBadWords) {
    Show(LongText());
    // The first word is the line and the second is the column.
    Command(TCmd::Jump, "40 7");
    EXPECT_EQ(C().Line, 40);
    EXPECT_EQ(C().Column, 7);
    const TState at = State();
    // Non-numbers, zeros, a missing column and an overflowing number leave the state unchanged,
    // whereas a negative line clamps to 1 and an over-large one to the last line.
    for (const char* bad : {"x 5", "12 y", "0 5", "5 0", "", "7", "99999999999999999999 3"}) {
        Command(TCmd::Jump, bad);
        EXPECT_EQ(State(), at) << bad;
    }
    Command(TCmd::Jump, "-3 2");
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(C().Column, 2);
    Command(TCmd::Jump, "100000 1");
    EXPECT_EQ(C().Line, 300);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, PointToPosGivesLineAndColumnUnderAPoint) {
    Show("abc\r\n\r\nabcdef\r\n" + LongText());
    const TRect cell = C().Rect;  // line 1, column 1
    const int w = cell.Width(), h = cell.Height();
    std::int32_t line = 0, column = 0;
    struct TCase {
        int X, Y, Line, Column;
    };
    // Columns grow by one cell width and carry on past a line's end. A point left of the text is
    // column 1, and a cell owns its right edge, so x = Left + 3w is still column 3.
    const std::vector<TCase> cases = {
        {cell.Left + 1, cell.Top + 1, 1, 1},
        {cell.Left + 2 * w + 1, cell.Top + h / 2, 1, 3},
        {2, cell.Top + 2 * h + 1, 3, 1},                  // left of the text
        {cell.Left + 10 * w + 3, cell.Top + 2 * h + 1, 3, 11},  // right of the line's end
        {cell.Left + 4 * w + 3, cell.Top + h + 1, 2, 5},   // an empty line
        {cell.Right, cell.Top + 1, 1, 1},                  // a cell's right edge is still its own
        {cell.Left + 3 * w, cell.Top + 1, 1, 3},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(C().PointToPos({c.X, c.Y}, line, column));
        EXPECT_EQ(line, c.Line) << c.X << "," << c.Y;
        EXPECT_EQ(column, c.Column) << c.X << "," << c.Y;
    }
    // Below the first page: a line of the second.
    const TRect page1 = Ed->Pager->Page(1)->ScreenRect();
    ASSERT_TRUE(C().PointToPos({cell.Left + 1, page1.Bottom + 1}, line, column));
    EXPECT_EQ(line, PageLines() + 1);
    // A click jumps there.
    ASSERT_TRUE(C().PointToPos({cell.Left + 10 * w + 3, cell.Top + 2 * h + 1}, line, column));
    Command(TCmd::Jump, std::to_string(line) + " " + std::to_string(column));
    EXPECT_EQ(C().Line, 3);
    EXPECT_EQ(C().Column, 11);
}

TEST_F(TCaretTest, MovesInAnEmptyTextDoNothing) {
    Show("x\r\n");
    // Opening a missing file keeps t.txt open; the empty file then gives zero pages, so every
    // move, the jump and PointToPos do nothing and raise no box.
    Ed->OpenFile(Dir.File("none.txt"), 1);  // stays on t.txt
    WriteFileBytes(Dir.File("empty.txt"), "");
    Ed->OpenFile(Dir.File("empty.txt"), 1);
    ASSERT_EQ(Ed->Pager->Count(), 0);
    for (const TCmd c : {TCmd::Home, TCmd::Down, TCmd::End, TCmd::Left, TCmd::Right, TCmd::Up, TCmd::TextTop,
                         TCmd::TextEnd, TCmd::PageDown, TCmd::PageUp, TCmd::WheelUp, TCmd::WheelDown})
        Command(c);
    Command(TCmd::Jump, "3 3");
    std::int32_t line = 0, column = 0;
    EXPECT_FALSE(C().PointToPos({10, 10}, line, column));
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TCaretTest, SetPosClampsLinesOutsideTheTextAndSaysSo) {
    Show(LongText());
    C().SetPos(0, 4);
    EXPECT_EQ(C().Line, 1);
    EXPECT_EQ(C().Column, 4);
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:Ed.SetPos строка =0<1!"_w});
    Recorder().Clear();
    // Past the end of a protected text the caret stops on the last line, and the
    // protection warning says why no lines are added.
    C().SetPos(400, 2);
    EXPECT_EQ(C().Line, 300);
    EXPECT_EQ(C().Page, Ed->Pager->Count());
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("ТЕКСТ ЗАКРЫТ ОТ ИЗМЕНЕНИЙ!"_w), std::string::npos);
    EXPECT_TRUE(C().Shown);
}

TEST_F(TCaretTest, AStepAfterThePagesMovedAwayBringsThemBackToTheCaret) {
    Show(LongText());
    Command(TCmd::Jump, "5 3");
    Ed->Pager->SetPg(4);  // as a drag of the pages leaves them
    Ed->DrawPages();
    Command(TCmd::Down);
    EXPECT_EQ(C().Line, 5);
    EXPECT_EQ(C().Page, 1);
    EXPECT_EQ(Ed->Pager->ActivePage, 1);
    EXPECT_TRUE(C().Shown);
    Command(TCmd::Down);
    EXPECT_EQ(C().Line, 6);
    EXPECT_TRUE(Recorder().Boxes.empty());
}
