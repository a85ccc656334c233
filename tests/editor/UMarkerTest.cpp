/*
 * Drives the editor's marker through Mark commands on a 30-line text and compares whole-window
 * snapshots taken before marking with the picture after clearing. Kind 'S' starts a single outline
 * round the caret line, 's' adds one rectangle per call, and 'I' followed by a two-letter id
 * outlines an information-line field. Step moves the dashes, so pixels differ between steps, while
 * clearing with a blank must give back the exact earlier pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/UMain.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UMarker.h"
#include "infoline/UInf.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

namespace {

// Copies every pixel into a new bitmap of the same size, so later drawing on the source cannot
// change the snapshot.
std::unique_ptr<TBitmap> Snapshot(const TBitmap& from) {
    auto copy = std::make_unique<TBitmap>(from.Width(), from.Height());
    const TRect all{0, 0, from.Width(), from.Height()};
    copy->Canvas.CopyRect(all, from.Canvas, all);
    return copy;
}

class TMarkerTest : public TEditorTest {
protected:
    void SetUp() override {
        TEditorTest::SetUp();
        Start();
        std::string text;
        for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
        WriteFileBytes(Dir.File("t.txt"), text);
        Ed->OpenFile(Dir.File("t.txt"), 1);
        Recorder().Clear();
    }
    TMarker& M() { return *Ed->Marker; }
    TSurface& Window() { return EdForm->Surface; }
};

}  // namespace

TEST_F(TMarkerTest, ShiftMarksTheCaretLineWithMovingDashesAndClearingPutsThePictureBack) {
    Command(TCmd::Down);
    const auto before = Snapshot(Window());
    TRect line;
    ASSERT_TRUE(Ed->Caret->LineRect(line));
    Command(TCmd::Mark, "S");
    EXPECT_EQ(M().Kind, 'S');
    ASSERT_EQ(M().Rects.size(), 1u);
    EXPECT_EQ(M().Rects[0], line);
    EXPECT_TRUE(M().Running());

    // Each Step advances the dash pattern: the first step changes the window from the unmarked
    // picture, and the second changes it from the first.
    M().Step();
    const auto phase1 = Snapshot(Window());
    EXPECT_FALSE(SamePixels(*before, *phase1));
    M().Step();
    EXPECT_FALSE(SamePixels(*phase1, Window()));  // the dashes moved
    // Inside the outline nothing was touched.
    EXPECT_EQ(PixelAt(Window(), line.Left + 20, line.Top + 5), PixelAt(*before, line.Left + 20, line.Top + 5));

    // The caret blinks under the marks meanwhile; clearing still restores the picture.
    Ed->Caret->Toggle();
    // Two toggles leave the caret shown again, having drawn over the marked line twice before the
    // marks are cleared.
    Ed->Caret->Toggle();
    Command(TCmd::Mark, " ");
    EXPECT_FALSE(M().Running());
    EXPECT_TRUE(M().Rects.empty());
    EXPECT_TRUE(SamePixels(*before, Window()));
    EXPECT_TRUE(Ed->Caret->Shown);
}

TEST_F(TMarkerTest, CtrlAddsLinesToTheMarksAndShiftStartsAfresh) {
    const auto before = Snapshot(Window());
    Command(TCmd::Mark, "s");
    Command(TCmd::Down);
    Command(TCmd::Down);
    Command(TCmd::Mark, "s");
    EXPECT_EQ(M().Kind, 's');
    // Lowercase marks on lines one and three give two rectangles; the uppercase mark that follows
    // drops both and keeps only the current line.
    EXPECT_EQ(M().Rects.size(), 2u);
    M().Step();
    Command(TCmd::Mark, "S");
    EXPECT_EQ(M().Rects.size(), 1u);
    Command(TCmd::Mark, " ");
    // The caret moved since the first picture: compare away from its line.
    EXPECT_EQ(PixelAt(Window(), 300, 5), PixelAt(*before, 300, 5));
    TRect line;
    ASSERT_TRUE(Ed->Caret->LineRect(line));
    for (int x = line.Left; x <= line.Right; x += 3)
        EXPECT_EQ(PixelAt(Window(), x, line.Bottom), PixelAt(*before, x, line.Bottom)) << x;
}

TEST_F(TMarkerTest, InfoFieldMarksNeedTheWholeFieldId) {
    TSurface& inf = EdForm->LInf->Surface;
    if (inf.Width() == 0) inf.SetSize(EdForm->ClientWidth(), TEdForm::kPanelHeight);  // not laid out offscreen
    const auto before = Snapshot(inf);
    // Each of these ids is refused: the marker stays stopped and the information line keeps every
    // pixel.
    for (const char* ignored : {"", "I", "I X", "IXY", "I zz", "x", "SS"}) {
        Command(TCmd::Mark, ignored);
        EXPECT_FALSE(M().Running()) << ignored;
        EXPECT_TRUE(SamePixels(*before, inf)) << ignored;
    }
    Command(TCmd::Mark, "I XY");
    EXPECT_EQ(M().Kind, 'I');
    ASSERT_EQ(M().Rects.size(), 1u);
    EXPECT_EQ(M().Rects[0], Ed->Inf->FieldRect(*Ed->Inf->FindField("XY")));
    M().Step();
    EXPECT_FALSE(SamePixels(*before, inf));
    // Marking another field takes the dashes off the first.
    Command(TCmd::Mark, "I RW");
    Command(TCmd::Mark, " ");
    // The whole line is compared after clearing, so dashes left on either the XY or the RW field
    // would fail this.
    EXPECT_TRUE(SamePixels(*before, inf));
    EXPECT_TRUE(Recorder().Boxes.empty());
}
