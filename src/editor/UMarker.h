// The marker: lines or information-line fields outlined with moving dashes.
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "text/URunRect.h"

namespace yve {

class TEd;

class TMarker {
public:
    explicit TMarker(TEd* ed) : Ed(ed) {}
    TEd* Ed;
    char Kind = 0;  // 'S', 's' or 'I'
    TRunLines Marks;
    std::vector<TRect> Rects;  // what is outlined now

    // The command A: " ..." clears, "S" marks the caret line afresh, "s" adds the caret
    // line to the marks, "I xx" marks the information field xx; anything else is ignored.
    void Action(const std::string& param);
    // One animation step of the outline; the housekeeping task calls it.
    void Step();
    bool Running() const { return RunPhase > 0 && !Marks.Segs.empty(); }

private:
    void Clear();
    void MarkCaretLine(char kind);
    void MarkField(const std::string& id);
    void Add(const TRect& r);
};

}  // namespace yve
