// Mouse gestures through the real main window: single and double presses told apart by
// time, the delayed popup menu, page drag, the wheel and clicks on the information line.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <algorithm>
#include <QMenu>

#include "app/InputTestSupport.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "support/TestSupport.h"
#include "text/UPager.h"
#include "text/UPgOne.h"
#include "util/yvTimer.h"

using namespace yve;
using namespace yve::test;

namespace {

class MouseInputTest : public TInputTest {
protected:
    void StartEditor() {
        TInputTest::StartEditor();
        RunFor(1);
        Mark();
    }
    // The queued parameter of a jump to the text position under a client point.
    std::string JumpTo(QPoint p) const {
        std::int32_t line = 0, column = 0;
        EXPECT_TRUE(EdForm->TextPosAt(p.x(), p.y(), line, column)) << p.x() << "," << p.y();
        return "[" + std::to_string(line) + " " + std::to_string(column) + "]J";
    }
    bool PopupShown() const { return EdForm->PopupMenu1->isVisible(); }
    void TearDown() override {
        EdForm->PopupMenu1->hide();
        TInputTest::TearDown();
    }
    // The middle of an information-line field, in the label's coordinates.
    QPoint FieldPoint(const char* id) const {
        const TRect r = Ed->Inf->FieldRect(*Ed->Inf->FindField(id));
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

}  // namespace

TEST_F(MouseInputTest, PressesAreToldApartByTime) {
    StartEditor();
    HoldQueue();
    const QPoint p(30, 40);
    // A left press puts the caret where it points.
    const std::string jump = JumpTo(p);
    Click(Qt::LeftButton, p);
    EXPECT_EQ(Queued(), jump);
    // With Shift or Ctrl the caret line is marked as well.
    RunFor(300);
    Click(Qt::LeftButton, p, Qt::ShiftModifier);
    RunFor(300);
    Click(Qt::LeftButton, p, Qt::ControlModifier);
    EXPECT_EQ(Queued(), jump + "[S]A" + jump + "[s]A");

    // A left double click comes as press, release, double click, press: Enter once.
    RunFor(300);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p);
    RunFor(150);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p);
    EXPECT_EQ(Queued(), jump + "E");

    // Right, then left within 200 ms: start the file named where the left press points.
    RunFor(300);
    Click(Qt::RightButton, p);
    RunFor(190);
    const std::string start = JumpTo(QPoint(7, 9));
    Click(Qt::LeftButton, QPoint(7, 9));
    EXPECT_EQ(Queued(), start + "<Start>");
    RunFor(500);
    EXPECT_FALSE(PopupShown());
}

TEST_F(MouseInputTest, ARightDoublePressGoesBackAndOpensNoMenu) {
    StartEditor();
    HoldQueue();
    const QPoint p(30, 40);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, p);
    RunFor(120);
    Mouse(QEvent::MouseButtonDblClick, Qt::RightButton, p);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, p);
    EXPECT_EQ(Queued(), "X");
    RunFor(1000);
    EXPECT_FALSE(PopupShown());
}

TEST_F(MouseInputTest, ASingleRightClickOpensTheMenu201MsLater) {
    StartEditor();
    Click(Qt::RightButton, QPoint(50, 60));
    RunFor(200);
    EXPECT_FALSE(PopupShown());
    RunFor(10);  // the first tick after 201 ms
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(EdForm->PopupMenu1->pos(), EdForm->mapToGlobal(QPoint(50, 60)));
    EXPECT_EQ(Queued(), "");
    EdForm->PopupMenu1->hide();
    RunFor(3000);  // once only
    EXPECT_FALSE(PopupShown());

    // A press after 200 ms is no double press, but still cancels the menu.
    Click(Qt::RightButton, QPoint(50, 60));
    RunFor(200);
    Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(50, 60));
    RunFor(500);
    EXPECT_FALSE(PopupShown());
}

TEST_F(MouseInputTest, ARightDragMovesThePagesOnlyPastTenPixels) {
    StartEditor();
    TPgOne* page = Ed->Pager->Active();
    ASSERT_NE(page, nullptr);
    const TRect shown = page->ScreenRect();
    const QPoint p(shown.Left + 20, shown.Top + 20);
    const std::int32_t x0 = Ed->Framer->ScrollX, y0 = Ed->Framer->ScrollY;

    Mouse(QEvent::MouseButtonPress, Qt::RightButton, p);
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(4, 5));
    EXPECT_EQ(Ed->Framer->ScrollX, x0);
    EXPECT_EQ(Ed->Framer->ScrollY, y0);
    // The distance counts from the press, not from the last move.
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(5, 5));
    EXPECT_EQ(Ed->Framer->ScrollX, x0 + 5);
    EXPECT_EQ(Ed->Framer->ScrollY, y0 + 5);
    EXPECT_EQ(page->ScreenRect().Top, shown.Top + 5);  // drawn there
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(-3, 9));
    EXPECT_EQ(Ed->Framer->ScrollX, x0 - 3);
    EXPECT_EQ(Ed->Framer->ScrollY, y0 + 9);
    // The caret follows to the character under the pointer.
    std::int32_t line = 0, column = 0;
    ASSERT_TRUE(EdForm->TextPosAt(p.x() - 3, p.y() + 9, line, column));
    EXPECT_EQ(Ed->Caret->Line, line);
    EXPECT_EQ(Ed->Caret->Column, column);
    // The release after a drag opens no menu.
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, p + QPoint(-3, 9));
    RunFor(500);
    EXPECT_FALSE(PopupShown());
}

TEST_F(MouseInputTest, ADragEndsWhenTheTextUnderItIsReplaced) {
    StartEditor();
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFileBytes(Dir.File("long.txt"), text);
    WriteFileBytes(Dir.File("short.txt"), text.substr(0, text.find("line 11")));
    Ed->OpenFile(Dir.File("long.txt"), 1);
    Key(Qt::Key_PageDown, Qt::ControlModifier);  // the last of many pages
    ASSERT_GT(Ed->Pager->ActivePage, 3);
    // Where the new text's first page will stand.
    const QPoint p(Ed->Framer->TextArea.Left + 20, Ed->Framer->TextArea.Top + 20);
    RunFor(300);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, p);

    // Enter (or Esc) replaces the text while the button is held.
    Ed->OpenFile(Dir.File("short.txt"), 1);
    ASSERT_EQ(Ed->Pager->Count(), 1);
    ASSERT_TRUE(PtInRectN(p.x() + 25, p.y() + 40, Ed->Pager->Active()->ScreenRect()));
    const std::int32_t x0 = Ed->Framer->ScrollX, y0 = Ed->Framer->ScrollY;
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(20, 30));
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(25, 40));
    EXPECT_EQ(Ed->Framer->ScrollX, x0);
    EXPECT_EQ(Ed->Framer->ScrollY, y0);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, p + QPoint(25, 40));

    // The next drag drags the new text.
    RunFor(300);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, p);
    Mouse(QEvent::MouseMove, Qt::RightButton, p + QPoint(0, 15));
    EXPECT_EQ(Ed->Framer->ScrollY, y0 + 15);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, p + QPoint(0, 15));
}

TEST_F(MouseInputTest, TheReadOnlyMarkShowsTheProtectionState) {
    StartEditor();
    QAction* item = EdForm->MReadOnly;
    EXPECT_TRUE(item->isChecked());  // texts open protected
    item->trigger();
    EXPECT_FALSE(Ed->IsProtectedQuiet());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());

    // On a file protected on disk the editor refuses: the mark stays.
    Ed->Mode |= 1u << mbWriteProtected;
    Recorder().Clear();
    item->trigger();
    EXPECT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_TRUE(Ed->IsProtectedQuiet());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(MouseInputTest, PressesOutsideTheWindowAreReportedAndIgnored) {
    StartEditor();
    Recorder().Clear();
    EdForm->FormMouseDown(mbLeft, ssLeft, -5, 7);
    EdForm->FormMouseDown(mbRight, ssRight, 10, EdForm->height() + 3);
    EXPECT_EQ(Recorder().Texts(),
              (std::vector<std::string>{"W:Поймали X=-5 Y=7"_w,
                                        "W:Поймали X=10 Y="_w + std::to_string(EdForm->height() + 3)}));
    EXPECT_EQ(Queued(), "");
    EdForm->FormMouseUp(mbRight, 0, 10, EdForm->height() + 3);
    EXPECT_EQ(Recorder().Texts().size(), 2u);

    // A drag goes on past the window's edge without a word; a plain move there is odd.
    EdForm->FormMouseMove(ssRight, -20, 40);
    EdForm->FormMouseMove(ssLeft, 40, 40000);
    EXPECT_EQ(Recorder().Texts().size(), 2u);
    EdForm->FormMouseMove(0, -20, 40);
    EXPECT_EQ(Recorder().Texts().back(), "W:MouseMove X,Y=-20,40");
}

TEST_F(MouseInputTest, TheWheelActsOnlyOverTheWindowItStartedIn) {
    StartEditor();
    HoldQueue();
    EdForm->show();
    EdForm->UpdateCornerWindow();
    auto wheel = [](int dy) {
        QWheelEvent e(QPointF(30, 30), QPointF(EdForm->mapToGlobal(QPoint(30, 30))), QPoint(),
                      QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        Send(EdForm, e);
    };
    const QPoint inside = EdForm->mapToGlobal(QPoint(100, 100));
    SetCursorPos(TPoint{inside.x(), inside.y()});
    RunFor(350);  // the hover task sees the pointer there
    wheel(-120);
    wheel(120);
    EXPECT_EQ(Queued(), "<WheelDown><WheelDown><WheelDown><WheelDown><WheelUp><WheelUp><WheelUp><WheelUp>");

    // The same wheel turned while the pointer rests over another window does nothing.
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    const QPoint there = other.mapToGlobal(QPoint(10, 10));
    SetCursorPos(TPoint{there.x(), there.y()});
    RunFor(350);
    wheel(-120);
    EXPECT_EQ(Queued(), "");
    EdForm->hide();
}

TEST_F(MouseInputTest, TheInformationLineSwitchesCodePageAndModeAndListsHistory) {
    StartEditor();
    Command(TCmd::CodePage, "KOI");
    ASSERT_EQ(FieldText("Cd").substr(0, 3), "KOI");
    Mark();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, FieldPoint("Cd"), Qt::NoModifier, EdForm->LInf);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, FieldPoint("Cd"), Qt::NoModifier, EdForm->LInf);
    EXPECT_EQ(Queued(), "[DOS]$");
    EXPECT_EQ(FieldText("Cd").substr(0, 3), "DOS");
    EXPECT_TRUE(EdForm->InfPressed);

    // The mode field: protected text becomes editable and back.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, FieldPoint("RW"), Qt::NoModifier, EdForm->LInf);
    EXPECT_EQ(Queued(), "+");
    EXPECT_FALSE(Ed->IsProtectedQuiet());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, FieldPoint("RW"), Qt::NoModifier, EdForm->LInf);
    EXPECT_EQ(Queued(), "=");
    EXPECT_TRUE(Ed->IsProtectedQuiet());

    // A field that keeps a history lists it, the current value last.
    EdForm->show();
    Ed->Inf->SetFieldInt("NS", 11);
    Time.Advance(1234);
    Ed->Inf->SetFieldInt("NS", 22);
    TInfField& ns = *Ed->Inf->FindField("NS");
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, FieldPoint("NS"), Qt::NoModifier, EdForm->LInf);
    ASSERT_TRUE(EdForm->ComboBox1->isVisible());
    const int n = EdForm->ComboBox1->count();
    ASSERT_EQ(n, ns.Store->EntryCount() + 1);
    const std::string last = EdForm->ComboBox1->itemText(n - 1).toStdString();
    EXPECT_EQ(last, MsToHMS(ns.Store->Stamp).substr(4, 8) + " " + Ed->Inf->FieldText(ns));
    EXPECT_EQ(EdForm->ComboBox1->itemText(n - 2).toStdString(),
              MsToHMS(ns.Store->EntryAt(n - 2).Stamp).substr(4, 8) + " " + Ed->Inf->FieldHistText(ns, n - 2));
    EXPECT_EQ(EdForm->ComboBox1->currentText().toStdString(), Ed->Inf->FieldText(ns));
    // A right click on the line opens no menu.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, FieldPoint("XY"), Qt::NoModifier, EdForm->LInf);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, FieldPoint("XY"), Qt::NoModifier, EdForm->LInf);
    RunFor(500);
    EXPECT_FALSE(PopupShown());
    // A press anywhere else on the line takes the list away.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, FieldPoint("Cd"), Qt::NoModifier, EdForm->LInf);
    EXPECT_FALSE(EdForm->ComboBox1->isVisible());
    EdForm->hide();
}

TEST_F(MouseInputTest, DraggingTheBackgroundOrTheInformationLineMovesTheWindow) {
    StartEditor();
    HoldQueue();
    const QPoint start = EdForm->pos();
    // A press on the information line, then moves with the left button held.
    const QPoint onLine(5, 5);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, onLine, Qt::NoModifier, EdForm->LInf);
    Mouse(QEvent::MouseMove, Qt::LeftButton, onLine + QPoint(3, 3), Qt::NoModifier, EdForm->LInf);
    EXPECT_EQ(EdForm->pos(), start);  // the first move only takes the pointer's place
    const QPoint from = EdForm->LInf->mapToGlobal(onLine + QPoint(3, 3));
    SetCursorPos(TPoint{from.x() + 7, from.y() - 4});
    EdForm->FormMouseMove(ssLeft, 10, EdForm->height() - 5);
    EXPECT_EQ(EdForm->pos(), start + QPoint(7, -4));
    EXPECT_EQ(Queued(), "");
}

TEST_F(MouseInputTest, ThousandsOfRandomEventsLeaveTheCaretOnAnExistingLine) {
    StartEditor();
    std::string text;
    for (int i = 1; i <= 200; ++i) text += std::string(std::size_t(i % 9 * 4), 'x') + "\r\n";
    WriteFileBytes(Dir.File("t.txt"), text);
    Ed->OpenFile(Dir.File("t.txt"), 1);
    ASSERT_GT(Ed->Pager->Count(), 1);
    // Commands that would leave this text or start programs are dropped before they run:
    // the window only writes the queue, and this housekeeping task runs the rest.
    HoldQueue();
    TTaskHandlers tasks;
    tasks.Hover = [] { EdForm->Hover(); };
    tasks.Keyboard = [] { EdForm->KeyRepeat(); };
    tasks.Housekeeping = [] {
        static const TCmd leaving[] = {TCmd::Enter, TCmd::Back, TCmd::OpenEmpty, TCmd::Macro, TCmd::MacroRecord,
                                       TCmd::Start};
        while (Ed->Mon->HasData() && !Ed->Mon->CountEntry) {
            const std::uint8_t b = Ed->Mon->Take();
            if (Ed->Mon->ReadMode == kModeCommand &&
                std::find(std::begin(leaving), std::end(leaving), TCmd(b)) != std::end(leaving))
                continue;
            Ed->DoCom(b);
        }
        EdForm->Housekeeping();
    };
    ArmTasks(tasks);
    const int keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down, Qt::Key_Home,
                        Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F9, Qt::Key_3,
                        Qt::Key_0,      Qt::Key_F5,    Qt::Key_F3,     Qt::Key_Shift, Qt::Key_A};
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const QEvent::Type kinds[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseMove};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        const Qt::KeyboardModifiers mods =
            next(4) == 0 ? Qt::ControlModifier : next(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        if (next(2) == 0) {
            const int key = keys[next(std::size(keys))];
            const QString typed = key == Qt::Key_3 ? "3" : key == Qt::Key_0 ? "0" : key == Qt::Key_A ? "a" : "";
            if (next(3) == 0)
                KeyUp(key, mods);
            else
                KeyDown(key, mods, typed);
        } else {
            const QPoint at(int(next(900)) - 150, int(next(700)) - 150);  // some outside the window
            Mouse(kinds[next(std::size(kinds))], buttons[next(std::size(buttons))], at, mods);
        }
        RunFor(next(40));
        EdForm->PopupMenu1->hide();
        ASSERT_GE(Ed->Caret->Line, 1) << i;
        ASSERT_LE(Ed->Caret->Line, Ed->Pager->TotalStr) << i;
    }
    EXPECT_FALSE(EdForm->Closed());
}
