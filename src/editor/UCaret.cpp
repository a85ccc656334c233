/*
 * Moves and draws the caret over the paged text. A position is kept as Line in the whole text,
 * Page and LineInPage, plus Column. Screen cells come from the current page's line geometry
 * through GetCharFrame and Nearest, shifted by the framer's ScrollX and ScrollY. CurUp and CurDn
 * look in the neighbouring line for the cell nearest the caret's X, crossing page borders by
 * moving ScrollY by a page height. Land then scrolls the cell into the frame. GoLine and GoColumn
 * repeat single steps; while batch_ is set, Redraw only places the current page, and the pages are
 * drawn once at the end.
 */
#include "editor/UCaret.h"

#include <algorithm>

#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "platform/Geometry.h"
#include "platform/Report.h"
#include "text/UPager.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"

namespace yve {

TCaret::TCaret(TEd* ed) : Ed(ed) {}

// Copying the cell onto itself with DstInvert inverts it, and a second Toggle restores the pixels,
// so Shown must match what the window shows. The scoped value puts CopyMode back at the end of the
// block.
void TCaret::Toggle() {
    TCanvas& c = Ed->WindowCanvas();
    {
        const TScopedValue mode(c.CopyMode, TCopyMode::DstInvert);
        c.CopyRect(Rect, c, Rect);
    }
    Shown = !Shown;
}

void TCaret::SetRect(const TRect& r) {
    Hide();
    Rect = r;
}

// The display state is reset and given the page's tags. Its font, code tag, alignment and canvas
// are then copied to the scratch state, which does the measuring.
TTagShop& TCaret::LineTags(const TPgOne& page) {
    TTagShop& display = Ed->DisplayTags();
    display.DC = &Ed->WindowCanvas();
    Ed->ResetDisplayTags();
    display.ApplyTags(page.Tags());
    TTagShop& scratch = Ed->ScratchTags();
    scratch.Font = display.Font;
    scratch.CodeTag = display.CodeTag;
    scratch.Align = display.Align;
    scratch.DC = display.DC;
    return scratch;
}

TRect TCaret::LineScreenRect(const TStrOne& line, TPoint origin) {
    const std::int32_t left = origin.X + line.X, top = origin.Y + line.Y;
    return {left, top, left + line.Width, top + line.Height};
}

// ky counts from 1 within the current page and must not exceed NStr. The framer origin is set to
// the page's screen place less the scroll while the draw point is read, and it is reset before the
// line is checked, so both return paths leave it reset.
bool TCaret::GetCharFrame(std::int32_t ky, std::int32_t column, TRect& cell) {
    if (ky < 1) {
        Warn("Ed.GetCharFrame KY=" + IntToDec(ky) + " <1!!!");
        return false;
    }
    TPgOne* page = Ed->Pager->Active();
    if (!page) return false;
    if (ky > page->NStr) {
        Warn("Ed.GetCharFrame Поз.символа KY="_w + IntToDec(ky) +
             " ниже последн. строки (>Pg.NStr="_w + IntToDec(page->NStr) + ")!!!");
        return false;
    }
    if (!page->Opened()) page->Open();
    TFramer& f = *Ed->Framer;
    const TRect screen = page->ScreenRect();
    f.OriginX = screen.Left - f.ScrollX;
    f.OriginY = screen.Top - f.ScrollY;
    TTagShop& scratch = LineTags(*page);
    TStrOne* line = page->StrOne(ky);
    const TPoint at = f.DrawPoint();
    f.ResetOrigin();
    if (!line) return false;
    cell = line->CharRect(scratch, at, column);
    return true;
}

void TCaret::PlaceOnCurrentPoint() {
    TRect r;
    if (!GetCharFrame(LineInPage, Column, r)) return;
    Hide();
    Rect = r;
    // X and Y take the cell's centre; X is what the next vertical step aims at.
    Y = (r.Top + r.Bottom) / 2;
    X = (r.Left + r.Right) / 2;
    Toggle();
}

void TCaret::CaretSetCurPoint() {
    TPager& pager = *Ed->Pager;
    pager.SetPgByStr(Line);
    LineInPage = Line - pager.ActiveFirstStr + 1;
    Page = pager.ActivePage;
    TPgOne* page = pager.Page(Page);
    if (page && LineInPage >= 1 && LineInPage <= page->NStr)
        PlaceOnCurrentPoint();
    else
        Warn("ERROR CaretSetCurPoint KY=" + IntToDec(LineInPage));
}

void TCaret::ShowXY() {
    if (Ed->Inf) Ed->Inf->SetFieldInt("XY", MakeLong(Column, Line));
}

void TCaret::ShowPg(std::int32_t page) {
    if (Ed->Inf) Ed->Inf->SetFieldInt("Pg", MakeLong(page, Ed->Pager->Count()));
}

bool TCaret::LineRect(TRect& r) {
    // Active is asked for only when the pager holds pages.
    TPgOne* page = Ed->Pager->Count() > 0 ? Ed->Pager->Active() : nullptr;
    if (!page || LineInPage < 1 || LineInPage > page->NStr) return false;
    if (!page->Opened()) page->Open();
    const TStrOne* line = page->StrOne(LineInPage);
    if (!line) return false;
    const TRect screen = page->ScreenRect();
    r = LineScreenRect(*line, {screen.Left, screen.Top});
    return true;
}

void TCaret::PlaceActivePage() {
    TPgOne* page = Ed->Pager->Active();
    if (!page) return;
    if (!page->Opened()) page->Open();
    const TPoint at = Ed->Framer->DrawPoint();
    page->SetScreenRect({at.X, at.Y, at.X + page->PixWidth(), at.Y + page->PixHeight()});
}

// Inside a batch nothing is drawn; skipped_ tells GoLine to draw the pages once when it ends.
void TCaret::Redraw() {
    if (batch_) {
        PlaceActivePage();
        skipped_ = true;
    } else {
        Ed->DrawPages();
    }
}

// Page and LineInPage are recomputed from Line on every call, so they follow the pager's active
// page.
TPgOne* TCaret::CaretPage() {
    TPager& pager = *Ed->Pager;
    if (pager.Count() == 0) return nullptr;
    TPgOne* page = pager.Active();
    if (!page) return nullptr;
    Page = pager.ActivePage;
    LineInPage = Line - pager.ActiveFirstStr + 1;
    if (LineInPage < 1 || LineInPage > page->NStr) {
        // The pages were moved away from the caret line: bring them back to it.
        SetPos(Line, Column);
        return nullptr;
    }
    if (!page->Opened()) page->Open();
    return page;
}

// ---------------------------------------------------------------------------------------
// Lines

bool TCaret::Nearest(TPgOne& page, TPoint p, char direction, bool withinLine, std::int32_t& column, TRect& cell) {
    // Without withinLine, column 0 is passed and the whole line is searched.
    const TStrOne* line = page.StrOne(LineInPage);
    if (!line) return false;
    const TRect screen = page.ScreenRect();
    const TPoint origin{screen.Left, screen.Top};
    if (withinLine && !PtInRectP(p, LineScreenRect(*line, origin))) return false;
    return line->NearestChar(LineTags(page), origin, p, direction, withinLine ? Column : 0, column, cell);
}

// Under NoRepaint, ScrollY changes by the gap between the old caret top and the new cell's top, so
// the cell lands where the caret was: a caret at 200 and a cell at 180 give ScrollY += 20. Each
// scroll is followed by Redraw and a new measurement, since the pages moved.
void TCaret::Land(TRect cell) {
    TFramer& f = *Ed->Framer;
    if (Ed->NoRepaint) {
        // The wheel: the text moves so that the caret keeps its place on the screen.
        f.ScrollY += Rect.Top - cell.Top;
        Redraw();
        GetCharFrame(LineInPage, Column, cell);
    }
    // A cell above the frame scrolls down by -Top. One below scrolls up by the overshoot: with a
    // frame 600 high and a cell bottom of 615, ScrollY drops by 15.
    const std::int32_t frameHeight = f.FrameSize().Y;
    if (cell.Top < 0) {
        f.ScrollY += -cell.Top;
        Redraw();
        GetCharFrame(LineInPage, Column, cell);
    } else if (cell.Bottom > frameHeight) {
        f.ScrollY -= cell.Bottom - frameHeight;
        Redraw();
        GetCharFrame(LineInPage, Column, cell);
    }
    SetRect(cell);
    Show();
    Y = (cell.Top + cell.Bottom) / 2;
    ShowXY();
    ShowPg(Page);
}

void TCaret::CurUp() {
    TPgOne* page = CaretPage();
    if (!page) return;
    TPager& pager = *Ed->Pager;
    TFramer& f = *Ed->Framer;
    // The probe point lies one pixel above the caret's cell, at the caret's X.
    const TPoint p{X, Rect.Top - 1};
    std::int32_t column = 0;
    TRect cell;
    if (!Nearest(*page, p, 'u', true, column, cell)) {
        if (Line == 1) {
            if (f.ScrollY != 0 && !Ed->NoRepaint) {
                f.ScrollY = 0;
                Redraw();
                PlaceOnCurrentPoint();
                Show();
            }
            return;
        }
        Ed->LeaveStr();
        --Line;
        if (LineInPage > 1) {
            --LineInPage;
        } else {
            --Page;
            pager.SetPg(Page);
            page = pager.Active();
            if (!page) return;
            if (!page->Opened()) page->Open();
            // The page above is drawn one page height higher, so ScrollY drops by that page's
            // height and the pages stay where they were on the screen.
            f.ScrollY -= page->PixHeight();
            PlaceActivePage();
            LineInPage = page->NStr;
        }
        // The second search looks at the whole neighbouring line, not just the part near the
        // probe.
        if (!Nearest(*page, p, 'u', false, column, cell)) {
            Warn("CurUp в строке "_w + IntToDec(Line) + " все символы НИЖЕ, чем в строке"_w +
                 IntToDec(Line + 1) + " !!!");
            return;
        }
    }
    Column = column;
    Land(cell);
}

void TCaret::CurDn() {
    TPgOne* page = CaretPage();
    if (!page) return;
    TPager& pager = *Ed->Pager;
    TFramer& f = *Ed->Framer;
    const TPoint p{X, Rect.Bottom + 1};
    std::int32_t column = 0;
    TRect cell;
    if (!Nearest(*page, p, 'd', true, column, cell)) {
        // The last line of the text has nothing below, and the caret stays.
        if (Line >= pager.TotalStr) return;
        Ed->LeaveStr();
        ++Line;
        if (LineInPage < page->NStr) {
            ++LineInPage;
        } else {
            // The height is read before SetPg makes the next page active; it is the height of the
            // page being left.
            const std::int32_t height = page->PixHeight();
            ++Page;
            pager.SetPg(Page);
            page = pager.Active();
            if (!page) return;
            if (!page->Opened()) page->Open();
            f.ScrollY += height;
            PlaceActivePage();
            LineInPage = 1;
        }
        if (!Nearest(*page, p, 'd', false, column, cell)) {
            Warn("CurDn в строке "_w + IntToDec(Line) + " все символы ВЫШЕ, чем в строке"_w +
                 IntToDec(Line - 1) + " !!!");
            return;
        }
    }
    Column = column;
    Land(cell);
}

void TCaret::JumpNear(std::int32_t m) {
    TPager& pager = *Ed->Pager;
    TFramer& f = *Ed->Framer;
    Ed->LeaveStr();
    pager.SetPgByStr(m);
    TPgOne* page = pager.Active();
    if (!page) return;
    if (!page->Opened()) page->Open();
    Line = m;
    Page = pager.ActivePage;
    LineInPage = m - pager.ActiveFirstStr + 1;
    const TStrOne* line = page->StrOne(LineInPage);
    if (!line) return;
    // Line m's top goes where the caret's top is now, as the steps that pass it leave it.
    f.ScrollY = Rect.Top - f.TextArea.Top - line->Y;
    PlaceActivePage();
    // Nothing was drawn here; skipped_ has GoLine draw the pages when the batch ends.
    skipped_ = true;
}

void TCaret::GoLine(std::int32_t n) {
    TPager& pager = *Ed->Pager;
    if (pager.Count() == 0) return;
    n = std::clamp(n, 1, std::max(1, pager.TotalStr));
    if (n == Line) return;
    batch_ = true;
    skipped_ = false;
    // Steps from far away all end with the caret held at the frame's edge: start the
    // last stretch, longer than the frame holds lines, at the caret's height instead of
    // laying out every page on the way.
    const std::int32_t cellHeight = std::max(1, Rect.Bottom - Rect.Top);
    const std::int64_t stretch = std::int64_t(Ed->Framer->FrameSize().Y) / cellHeight + 2;
    const std::int64_t distance = std::int64_t(n) - Line;
    if (distance > 2 * stretch)
        JumpNear(std::int32_t(n - stretch));
    else if (-distance > 2 * stretch)
        JumpNear(std::int32_t(n + stretch));
    // The guard allows four steps per remaining line plus four, so the loop ends even if the steps
    // never reach n; with 32 lines left, it allows 132.
    for (std::int64_t guard = 4 * (std::abs(std::int64_t(n) - Line) + 1); Line != n && guard > 0; --guard) {
        const std::int32_t line = Line, column = Column;
        const TRect rect = Rect;
        if (Line < n)
            CurDn();
        else
            CurUp();
        if (Line == line && Column == column && Rect == rect) break;  // stuck: warned already
    }
    batch_ = false;
    // The pages are drawn only if some Redraw inside the batch was skipped.
    if (skipped_) {
        skipped_ = false;
        Ed->DrawPages();
        PlaceOnCurrentPoint();
    }
}

// ---------------------------------------------------------------------------------------
// Columns

void TCaret::ColumnTo(std::int32_t c) {
    // The direction of the move decides which edge is checked for scrolling and which edge X
    // follows.
    const bool right = c > Column;
    const TRect old = Rect;
    Column = c;
    TRect r;
    if (!GetCharFrame(LineInPage, Column, r)) return;
    TFramer& f = *Ed->Framer;
    const std::int32_t frameWidth = f.FrameSize().X;
    if (right && frameWidth - 1 < r.Right) {
        f.ScrollX -= r.Right - frameWidth - 1;
        Redraw();
        GetCharFrame(LineInPage, Column, r);
    } else if (!right && r.Left < 0) {
        f.ScrollX -= r.Left;
        Redraw();
        GetCharFrame(LineInPage, Column, r);
    }
    // X moves by the shift of the leading edge rather than snapping to the cell centre: an old
    // right edge at 100 and a new one at 108 give X += 8.
    if (right)
        X += r.Right - old.Right;
    else
        X -= old.Left - r.Left;
    SetRect(r);
    Show();
    ShowXY();
}

void TCaret::Left() {
    if (!CaretPage()) return;
    if (Column > 1) {
        ColumnTo(Column - 1);
        return;
    }
    TFramer& f = *Ed->Framer;
    // At column 1, the only move left is to undo the horizontal scroll and recentre X and Y on the
    // cell.
    if (f.ScrollX == 0) return;
    f.ScrollX = 0;
    Redraw();
    TRect r;
    if (!GetCharFrame(LineInPage, Column, r)) return;
    SetRect(r);
    X = (r.Left + r.Right) / 2;
    Y = (r.Top + r.Bottom) / 2;
    Show();
}

void TCaret::Right() {
    if (!CaretPage()) return;
    // The check keeps Column + 1 from overflowing.
    if (Column < INT32_MAX) ColumnTo(Column + 1);
}

void TCaret::Home() {
    if (!CaretPage()) return;
    if (Column > 1) ColumnTo(1);
}

void TCaret::End() {
    TPgOne* page = CaretPage();
    if (!page) return;
    const TStrOne* line = page->StrOne(LineInPage);
    // The text length is capped so that +1 cannot overflow: a 12-character line gives column 13.
    if (line) GoColumn(std::int32_t(std::min<std::size_t>(line->Text.size(), INT32_MAX - 1)) + 1);
}

void TCaret::GoColumn(std::int32_t c) {
    TPgOne* page = CaretPage();
    if (!page) return;
    // One past the widest line, so that the end of every line can be reached.
    c = std::clamp(c, 1, std::max(1, page->Wd < INT32_MAX ? page->Wd + 1 : page->Wd));
    if (c != Column) ColumnTo(c);
}

void TCaret::Jump(const std::string& param) {
    int line = 0, column = 0;
    if (!TryStrToIntTrim(WordN(param, 1), line)) line = 0;
    if (!TryStrToIntTrim(WordN(param, 2), column)) column = 0;
    if (line == 0 || column == 0) return;
    GoLine(line);
    GoColumn(column);
}

// ---------------------------------------------------------------------------------------
// Pages

void TCaret::PageStep(int delta) {
    TPager& pager = *Ed->Pager;
    const std::int32_t count = pager.Count();
    if (count == 0) return;
    // Page is clamped first, so an out-of-range Page still steps from a real page.
    const std::int32_t from = std::clamp(Page, 1, count);
    std::int32_t p = from + delta;
    // With PageWrap, a step past the last page goes to page 1 and a step before page 1 goes to the
    // last page; otherwise the step stops at the end.
    if (Ed->PageWrap) {
        if (p < 1)
            p = count;
        else if (p > count)
            p = 1;
    } else {
        p = std::clamp(p, 1, count);
    }
    SetPos(Line + (pager.FirstStrNum(p) - pager.FirstStrNum(from)), Column);
    ShowPg(p);
    ShowXY();
}

void TCaret::SetPos(std::int32_t line, std::int32_t column) {
    TPager& pager = *Ed->Pager;
    if (pager.Count() == 0) return;
    // Lines below 1 become 1 and lines past TotalStr become TotalStr; only the first case warns,
    // the second is traced.
    if (line < 1) {
        Warn("Ed.SetPos строка ="_w + IntToDec(line) + "<1!");
        line = 1;
    }
    const std::int32_t count = pager.TotalStr;
    if (line > count) {
        if (!Ed->IsProtected())
            Tras(qbPager, "надо создавать пустые строки "_w + IntToDec(line) + ">" + IntToDec(count) + "!");
        else
            Tras(qbPager, "Ed.SetPos строка ="_w + IntToDec(line) + ">" + IntToDec(count) + "!");
        line = count;
    }
    Column = std::max(1, column);
    Line = line;
    // The page comes from the line number itself, not from the pager's current page, and the pages
    // are drawn before the caret is placed.
    Page = pager.PageByStrNum(line);
    LineInPage = line - pager.FirstStrNum(Page) + 1;
    pager.SetPg(Page);
    Ed->DrawPages();
    CaretSetCurPoint();
}

// ---------------------------------------------------------------------------------------
// The mouse

bool TCaret::PointToPos(TPoint p, std::int32_t& lineNo, std::int32_t& column) {
    TPager& pager = *Ed->Pager;
    if (pager.Count() == 0) return false;
    TPgOne* page = pager.Active();
    if (!page) return false;
    std::int32_t k = pager.ActivePage;
    if (!page->Opened()) page->Open();
    // Pages stand one under the other; those off the screen were not drawn, so their
    // places are counted from the current page's.
    TRect screen = page->ScreenRect();
    while (p.Y < screen.Top && k > 1) {
        page = pager.Page(--k);
        if (!page->Opened()) page->Open();
        screen = {screen.Left, screen.Top - page->PixHeight(), screen.Left + page->PixWidth(), screen.Top};
    }
    while (p.Y > screen.Bottom && k < pager.Count()) {
        page = pager.Page(++k);
        if (!page->Opened()) page->Open();
        screen = {screen.Left, screen.Bottom, screen.Left + page->PixWidth(), screen.Bottom + page->PixHeight()};
    }
    if (page->NStr < 1) return false;
    const TPoint origin{screen.Left, screen.Top};
    std::int32_t i = 1;
    TStrOne* line = page->StrOne(1);
    while (line && p.Y > LineScreenRect(*line, origin).Bottom && i < page->NStr) line = page->StrOne(++i);
    if (!line) return false;
    // The index within the page plus the page's first line, less one, gives the line in the whole
    // text.
    lineNo = i + page->FirstStr - 1;

    const TRect r = LineScreenRect(*line, origin);
    // A point at or left of the line's left edge gives column 1 without measuring.
    column = p.X > r.Left ? line->ColumnAt(LineTags(*page), origin, p.X) : 1;
    Ed->Framer->ResetOrigin();
    return true;
}

}  // namespace yve
