#include "editor/UCaret.h"

#include "diagnostics/ULog.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "text/UPager.h"
#include "util/StrUtil.h"

namespace yve {

TCaret::TCaret(TEd* ed) : Ed(ed) {}

void TCaret::Toggle() {
    TCanvas& c = Ed->WindowCanvas();
    const TCopyMode saved = c.CopyMode;
    c.CopyMode = TCopyMode::DstInvert;
    c.CopyRect(Rect, c, Rect);
    c.CopyMode = saved;
    Shown = !Shown;
}

void TCaret::SetRect(const TRect& r) {
    Hide();
    Rect = r;
}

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
    TTagShop& display = Ed->DisplayTags();
    display.DC = &Ed->WindowCanvas();
    Ed->ResetDisplayTags();
    display.ApplyTags(page->Tags());
    TTagShop& scratch = Ed->ScratchTags();
    scratch.Font = display.Font;
    scratch.CodeTag = display.CodeTag;
    scratch.Align = display.Align;
    scratch.DC = display.DC;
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

}  // namespace yve
