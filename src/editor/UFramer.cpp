/*
 * Builds the drawing frame around the window's text area, reloading page geometry from preferences
 * and resetting the drawing origin.
 */
#include "editor/UFramer.h"

namespace yve {

TFramer::TFramer(TEd* ed, const TRect& frameRect) : Ed(ed), FrameRect(frameRect) {}

void TFramer::RefreshPlain(const TPref& pref) {
    Plain = pref.Plain;
    PageW = Plain.PageWidth;
    PageH = Plain.PageHeight;
    WorkRect = Plain.WorkRect;
    TextArea = Plain.TextArea;
    Refresh1 = Refresh2 = Refresh3 = true;
    ResetOrigin();
}

}  // namespace yve
