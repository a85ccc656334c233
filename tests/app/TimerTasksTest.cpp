// The main window's clock and the periodic tasks it runs: started with the editor,
// stopped first when the window closes; the hover task's caret blink and information-line
// tracking; housekeeping that drains the queue and animates the marker.
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/InputTestSupport.h"
#include "app/ThdTimer.h"
#include "editor/UCaret.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "platform/ThreadsTestSupport.h"
#include "support/TestSupport.h"
#include "text/URunRect.h"

using namespace yve;
using namespace yve::test;

namespace {

class TimerTasksTest : public TInputTest {
protected:
    // The pointer at a client point of a widget.
    static void PointAt(QWidget* w, QPoint at) {
        const QPoint g = w->mapToGlobal(at);
        SetCursorPos(TPoint{g.x(), g.y()});
    }
    QPoint FieldPoint(const char* id) const {
        const TRect r = Ed->Inf->FieldRect(*Ed->Inf->FindField(id));
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    std::string Hint() const { return Utf8ToWin(EdForm->LInf->toolTip().toStdString()); }
};

}  // namespace

TEST_F(TimerTasksTest, TheTasksRunWhileTheEditorLivesAndStopFirstOnClose) {
    EXPECT_EQ(EdForm->ThdTimer1->Interval(), 10u);
    EXPECT_FALSE(EdForm->ThdTimer1->Enabled());
    StartEditor();
    EXPECT_TRUE(EdForm->ThdTimer1->Enabled());
    EXPECT_NE(EdForm->Keyb, nullptr);
    for (const TickTask* t : {&HoverTask, &HousekeepingTask, &KeyboardTask, &TwoSecondTask})
        EXPECT_TRUE(t->Handler);
    EXPECT_EQ(HoverTask.Period, 350);
    EXPECT_EQ(HousekeepingTask.Period, 30);
    EXPECT_EQ(KeyboardTask.Period, 4);
    EXPECT_EQ(TwoSecondTask.Period, 2000);

    // The real timer thread drives the housekeeping, which runs what was queued.
    Ed->Mon->PutCommand(TCmd::Repaint);
    const std::int32_t before = Ed->NViz;
    ASSERT_TRUE(PumpUntil([] { return !Ed->Mon->HasData(); }));
    EXPECT_EQ(Ed->NViz, before + 1);

    EdForm->FormClose();
    EXPECT_FALSE(EdForm->ThdTimer1->Enabled());
    for (const TickTask* t : {&HoverTask, &HousekeepingTask, &KeyboardTask, &TwoSecondTask})
        EXPECT_FALSE(t->Handler);
    EXPECT_EQ(HousekeepingTask.Period, 56);
    EXPECT_EQ(TwoSecondTask.Period, 600);
}

TEST_F(TimerTasksTest, WithThePointerRestingTheHoverTaskOnlyBlinksTheCaret) {
    StartEditor();
    EdForm->show();
    PointAt(EdForm, QPoint(100, 100));
    RunFor(1);
    const TRect cell = Ed->Caret->Rect;
    ASSERT_GT(cell.Width(), 0);
    const auto pixel = [&] { return EdForm->Surface.Canvas.Pixel(cell.Left + 1, cell.Top + 1); };
    const bool shown = Ed->Caret->Shown;
    const TColor colour = pixel();
    const std::int32_t cp = std::int32_t(Ed->Inf->FindField("cp")->Store->Current.Bits);
    const std::size_t fieldSets = Ed->Inf->FindField("cp")->Store->EntryCount();
    Mark();

    RunFor(340);
    EXPECT_EQ(Ed->Caret->Shown, shown);
    RunFor(10);
    EXPECT_NE(Ed->Caret->Shown, shown);  // 350 ms on, 350 ms off
    EXPECT_NE(pixel(), colour);
    RunFor(350);
    EXPECT_EQ(Ed->Caret->Shown, shown);
    EXPECT_EQ(pixel(), colour);

    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(std::int32_t(Ed->Inf->FindField("cp")->Store->Current.Bits), cp);
    EXPECT_EQ(std::size_t(Ed->Inf->FindField("cp")->Store->EntryCount()), fieldSets);
    EdForm->hide();
}

TEST_F(TimerTasksTest, TheHoverTaskMarksTheFieldUnderThePointer) {
    StartEditor();
    HoldQueue();
    EdForm->show();
    QWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    const auto hover = [&](QWidget* w, QPoint at) {
        PointAt(w, at);
        RunFor(350);
    };

    hover(EdForm, QPoint(100, 100));
    EXPECT_EQ(EdForm->HoverWindow, WindowId(EdForm));
    EXPECT_EQ(EdForm->HoverMark, "ww");
    const QPoint g = EdForm->mapToGlobal(QPoint(100, 100));
    EXPECT_EQ(Ed->Inf->FindField("cp")->Store->Current.Bits, std::uint32_t(g.y() * 65536 + g.x()));
    EXPECT_EQ(Queued(), "");  // nothing was marked

    hover(EdForm->LInf, FieldPoint("Cd"));
    EXPECT_EQ(Queued(), "[I Cd]A");
    EXPECT_EQ(Hint(), Ed->Inf->FindField("Cd")->Comment);
    EXPECT_FALSE(EdForm->ComboBox1->isVisible());
    hover(EdForm->LInf, FieldPoint("Cd") + QPoint(1, 0));  // the same field: nothing new
    EXPECT_EQ(Queued(), "");

    // A field with a history shows it; the list over the field counts as the field.
    hover(EdForm->LInf, FieldPoint("NS"));
    EXPECT_EQ(Queued(), "[I NS]A");
    EXPECT_TRUE(EdForm->ComboBox1->isVisible());
    hover(EdForm->LInf, FieldPoint("NS") + QPoint(1, 0));
    EXPECT_EQ(Queued(), "");
    EXPECT_TRUE(EdForm->ComboBox1->isVisible());

    // The line between fields: the mark goes, the line's own hint comes back.
    const TRect last = Ed->Inf->FieldRect(*Ed->Inf->FindField("NS"));
    hover(EdForm->LInf, QPoint(last.Right + 3, 5));
    EXPECT_EQ(EdForm->HoverMark, "00");
    EXPECT_EQ(Queued(), "[ ]A");
    EXPECT_EQ(Hint(), "СТРОКА - ИНФОРМАТОР"_w);
    EXPECT_FALSE(EdForm->ComboBox1->isVisible());

    // Another program's window: the mark goes once.
    hover(EdForm->LInf, FieldPoint("Cd"));
    EXPECT_EQ(Queued(), "[I Cd]A");
    hover(&other, QPoint(10, 10));
    EXPECT_EQ(EdForm->HoverMark, "  ");
    EXPECT_EQ(Queued(), "[ ]A");
    hover(&other, QPoint(20, 20));
    hover(EdForm, QPoint(100, 100));
    EXPECT_EQ(Queued(), "");
    EdForm->hide();
}

TEST_F(TimerTasksTest, ACountTypedAfterF9IsNotBrokenByTheHoverTask) {
    StartEditor();
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFileBytes(Dir.File("t.txt"), text);
    Ed->OpenFile(Dir.File("t.txt"), 1);
    EdForm->show();
    PointAt(EdForm, QPoint(100, 100));
    RunFor(400);
    Mark();

    // The pointer comes to rest on a field and leaves the line again while the count is
    // typed: marking the field and clearing the mark wait for the count to end.
    Key(Qt::Key_F9);
    PointAt(EdForm->LInf, FieldPoint("Cd"));
    RunFor(400);
    Key(Qt::Key_1, Qt::NoModifier, "1");
    PointAt(EdForm, QPoint(100, 100));
    RunFor(400);
    PointAt(EdForm->LInf, FieldPoint("NS"));
    RunFor(400);
    Key(Qt::Key_2, Qt::NoModifier, "2");
    Key(Qt::Key_Down);
    EXPECT_EQ(Queued(), "[12]:d");
    EXPECT_EQ(Ed->Caret->Line, 13);
    RunFor(400);
    EXPECT_EQ(Queued(), "[I NS]A");  // then the pointer is followed again
    EdForm->hide();
}

TEST_F(TimerTasksTest, HousekeepingStepsARunningOutline) {
    StartEditor();
    RunFor(1);
    Command(TCmd::Mark, "S");  // mark the caret line
    ASSERT_EQ(RunPhase, 9);
    RunFor(30);
    EXPECT_EQ(RunPhase, 8);
    RunFor(30 * 8);
    EXPECT_EQ(RunPhase, 8);  // round again: 7 ... 1, 8
    Command(TCmd::Mark, " ");
    RunFor(60);
    EXPECT_EQ(RunPhase, 0);
}
