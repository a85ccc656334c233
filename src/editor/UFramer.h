// The drawing frame: the window's text area, the page geometry copied from the
// preferences, and the scroll offsets of the column of pages.
#pragma once

#include <cstdint>

#include "config/UPref.h"
#include "platform/Geometry.h"

namespace yve {

class TEd;

class TFramer {
public:
    TFramer(TEd* ed, const TRect& frameRect);

    TEd* Ed;
    // Set each time the plain values are refreshed; the page layout reads the second to
    // know that the display state was reset for the current preferences.
    bool Refresh1 = false;
    bool Refresh2 = false;
    bool Refresh3 = false;
    std::int32_t PageW = 0;
    std::int32_t PageH = 0;
    TRect WorkRect;
    TRect TextArea;
    TPlain Plain;
    TRect FrameRect;
    std::int32_t ScrollX = 0;
    std::int32_t ScrollY = 0;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t SavedX = 0;
    std::int32_t SavedY = 0;

    // Copies the plain values from the preferences.
    void RefreshPlain(const TPref& pref);
    // Width and height of the frame (Right - Left, Bottom - Top).
    TPoint FrameSize() const { return {FrameRect.Right - FrameRect.Left, FrameRect.Bottom - FrameRect.Top}; }
    // The drawing origin at rest: the text area's corner.
    void ResetOrigin() {
        OriginX = TextArea.Left;
        OriginY = TextArea.Top;
    }
    // Where a page is drawn: the scroll offsets plus the origin.
    TPoint DrawPoint() const { return {ScrollX + OriginX, ScrollY + OriginY}; }
};

}  // namespace yve
