#include "editor/UMarker.h"

#include <algorithm>

#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "infoline/UInf.h"

namespace yve {

void TMarker::Action(const std::string& param) {
    if (param.empty()) return;
    if (param[0] == ' ') {
        Clear();
    } else if (param == "S" || param == "s") {
        MarkCaretLine(param[0]);
    } else if (param.size() >= 4 && param[0] == 'I' && param[1] == ' ') {
        MarkField(param.substr(2, 2));
    }
}

void TMarker::Step() {
    if (Running()) Marks.Step();
}

void TMarker::Add(const TRect& r) {
    Marks.Frame(r);
    Rects.push_back(r);
    Marks.Start();
}

void TMarker::Clear() {
    const bool onWindow = Marks.Canvas == &Ed->WindowCanvas();
    if (!onWindow || (Kind != 'S' && Kind != 's')) {
        Marks.Clear();
        Rects.clear();
        return;
    }
    // The caret may have blinked under the dashes, and the pages may have been drawn
    // again since the pixels were saved: the marked places come back from the picture
    // of the pages, with the caret as it is.
    TCaret* caret = Ed->Caret.get();
    const bool shown = caret && caret->Shown;
    if (caret) caret->Hide();
    Marks.Clear();
    TCanvas& window = Ed->WindowCanvas();
    for (const TRect& r : Rects) {
        const TRect area{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
        window.CopyRect(area, Ed->Buffer.Canvas, area);
    }
    Rects.clear();
    if (shown) caret->Show();
}

void TMarker::MarkCaretLine(char kind) {
    if (!Ed->Caret) return;
    TRect r;
    if (!Ed->Caret->LineRect(r)) return;
    TCanvas* window = &Ed->WindowCanvas();
    // A line wider than the window is outlined as far as the window shows it.
    const TRect all = window->ClipRect();
    r.Left = std::max(r.Left, all.Left - 1);
    r.Right = std::min(r.Right, all.Right);
    // "S" starts a new marking; "s" adds the line to the one on the window.
    if (kind == 'S' || Marks.Canvas != window) {
        Marks.Init(window);
        Rects.clear();
    }
    Kind = kind;
    Add(r);
}

void TMarker::MarkField(const std::string& id) {
    if (!Ed->Inf || !Ed->Inf->Canvas) return;
    const TInfField* field = Ed->Inf->FindField(id);
    if (!field) return;
    Kind = 'I';
    Marks.Init(Ed->Inf->Canvas);
    Rects.clear();
    Add(Ed->Inf->FieldRect(*field));
}

}  // namespace yve
