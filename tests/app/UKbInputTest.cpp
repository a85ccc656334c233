// Keys through the real main window: the key table, typed characters, counts after F9
// and the editor's own key repeat.
#include <gtest/gtest.h>

#include "app/InputTestSupport.h"
#include "app/UKb.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "text/UPager.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"

using namespace yve;
using namespace yve::test;

namespace {

class KeyInputTest : public TInputTest {};

}  // namespace

TEST_F(KeyInputTest, EachKeyQueuesItsCommand) {
    StartEditor();
    HoldQueue();
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Mods;
        std::string Queued;
    };
    const TCase cases[] = {
        {Qt::Key_PageUp, Qt::NoModifier, "U"},
        {Qt::Key_PageDown, Qt::NoModifier, "D"},
        {Qt::Key_End, Qt::NoModifier, "e"},
        {Qt::Key_Home, Qt::NoModifier, "b"},
        {Qt::Key_Left, Qt::NoModifier, "l"},
        {Qt::Key_Up, Qt::NoModifier, "u"},
        {Qt::Key_Right, Qt::NoModifier, "r"},
        {Qt::Key_Down, Qt::NoModifier, "d"},
        {Qt::Key_Insert, Qt::NoModifier, "i"},
        {Qt::Key_Delete, Qt::NoModifier, "x"},
        {Qt::Key_F2, Qt::NoModifier, "."},
        {Qt::Key_F3, Qt::NoModifier, "+"},  // the text is protected: allow editing
        {Qt::Key_F5, Qt::NoModifier, "<Repaint>"},
        {Qt::Key_F6, Qt::NoModifier, "<ShowLine>"},
        {Qt::Key_F7, Qt::NoModifier, "s"},
        {Qt::Key_F8, Qt::NoModifier, "M"},
        {Qt::Key_PageUp, Qt::ControlModifier, "B"},
        {Qt::Key_PageDown, Qt::ControlModifier, "K"},
        {Qt::Key_F8, Qt::ShiftModifier, "m"},
        // Other combinations do nothing.
        {Qt::Key_Down, Qt::ControlModifier, ""},
        {Qt::Key_PageUp, Qt::AltModifier, ""},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_F8, Qt::ControlModifier, ""},
        {Qt::Key_F1, Qt::NoModifier, ""},
        {Qt::Key_Shift, Qt::ShiftModifier, ""},
    };
    for (const TCase& c : cases) {
        Key(c.Key, c.Mods);
        EXPECT_EQ(Queued(), c.Queued) << std::hex << c.Key << " " << c.Mods;
    }

    Ed->Mode |= 1u << mbEdit;  // editing allowed: F3 protects
    Key(Qt::Key_F3);
    EXPECT_EQ(Queued(), "=");
}

TEST_F(KeyInputTest, TypedCharactersAndControlKeys) {
    StartEditor();
    HoldQueue();
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Mods;
        QString Text;
        std::string Queued;
    };
    const TCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", "{a}"},
        {Qt::Key_Q, Qt::NoModifier, QString::fromUtf8("й"), "{" + "й"_w + "}"},
        {Qt::Key_Return, Qt::NoModifier, "\r", "E"},
        {Qt::Key_Return, Qt::ControlModifier, "", "<Start>"},
        // Shift+Enter is the Start item's shortcut: it starts, it does not open.
        {Qt::Key_Return, Qt::ShiftModifier, "\r", "<Start>"},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, "\r", "<Start>"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", "X"},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "<"},
    };
    for (const TCase& c : cases) {
        Key(c.Key, c.Mods, c.Text);
        EXPECT_EQ(Queued(), c.Queued) << c.Text.toStdString();
    }
    // The typed character lands in "CC".
    EXPECT_EQ(Ed->Inf->FindField("CC")->Store->Current.Bits, 8u);
}

TEST_F(KeyInputTest, ShiftEnterHeldStartsOnce) {
    StartEditor();
    HoldQueue();
    KeyDown(Qt::Key_Return, Qt::ShiftModifier, "\r");
    RunFor(1000);
    EXPECT_EQ(Queued(), "<Start>");
}

TEST_F(KeyInputTest, AMessageBoxEndsTheHeldKey) {
    // The box takes the key's release; dismissed with the mouse, the key must not go on
    // repeating its command and bring the box back.
    StartEditor();
    struct TCase {
        const char* What;
        int Key;
        bool FileProtected;
    } cases[] = {
        {"F6 shows the caret line in a box", Qt::Key_F6, false},
        {"F3 on a file protected on disk", Qt::Key_F3, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.FileProtected) Ed->Mode |= 1u << mbWriteProtected;
        Recorder().Clear();
        KeyDown(c.Key);
        RunFor(2000);
        EXPECT_EQ(Recorder().Boxes.size(), 1u);
        EXPECT_EQ(Ed->HeldKey, 0);
        // A new press is a new press.
        KeyDown(c.Key);
        RunFor(100);
        EXPECT_EQ(Recorder().Boxes.size(), 2u);
    }
}

TEST_F(KeyInputTest, AnUnknownControlCharacterWarnsOncePerNewCharacter) {
    StartEditor();
    HoldQueue();
    Recorder().Clear();
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(Recorder().Texts(),
              (std::vector<std::string>{"W:нажата клавиша с кодом 1\rИ что теперь делать???"_w,
                                        "W:нажата клавиша с кодом 2\rИ что теперь делать???"_w}));
}

TEST_F(KeyInputTest, ACountTypedAfterF9RepeatsTheNextCommand) {
    StartEditor();
    // F5 repaints once per run, so the count shows in the repaint counter.
    const std::int32_t before = Ed->NViz;
    Key(Qt::Key_F9);
    Key(Qt::Key_1, Qt::NoModifier, "1");
    Key(Qt::Key_2, Qt::NoModifier, "2");
    // Nothing runs while the count is typed.
    EXPECT_TRUE(Ed->Mon->CountEntry);
    EXPECT_TRUE(Ed->Mon->HasData());
    Key(Qt::Key_F5);
    EXPECT_EQ(Queued(), "[12]:<Repaint>");
    EXPECT_FALSE(Ed->Mon->CountEntry);
    EXPECT_FALSE(Ed->Mon->HasData());
    EXPECT_EQ(Ed->NViz, before + 12);

    // An empty count is 0: the command does not run at all.
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    EXPECT_EQ(Queued(), "[]:<Repaint>");
    EXPECT_EQ(Ed->NViz, before + 12);
    // The next command runs once again.
    Key(Qt::Key_F5);
    EXPECT_EQ(Ed->NViz, before + 13);
    Mark();

    // A typed non-digit ends the count too, then types itself; a count too long for a
    // number counts as none.
    HoldQueue();
    Key(Qt::Key_F9);
    for (int i = 0; i < 30; ++i) Key(Qt::Key_9, Qt::NoModifier, "9");
    Key(Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(Queued(), "[" + std::string(30, '9') + "]:{a}");
    Ed->RunQueue();
    EXPECT_FALSE(Ed->Mon->HasData());
}

TEST_F(KeyInputTest, AHeldKeyRepeatsOnItsScheduleUntilReleased) {
    StartEditor();
    RunFor(1);
    Mark();
    KeyDown(Qt::Key_Down);
    EXPECT_EQ(Ed->HeldKey, kVkDown);
    EXPECT_EQ(Queued(), "d");
    // The timer ticks every 10 ms: a repeat comes at the first tick its period allows.
    RunFor(90);
    EXPECT_EQ(Queued(), "");
    RunFor(10);  // 96 ms
    EXPECT_EQ(Queued(), "d");
    RunFor(90);  // 24 ms: at every third tick
    EXPECT_EQ(Queued(), "ddd");
    RunFor(100);  // 12 ms: at every second tick
    EXPECT_EQ(Queued(), "ddddd");
    RunFor(100);  // 8 ms, then 3 ms: at every tick
    EXPECT_EQ(Queued(), std::string(10, 'd'));
    EXPECT_FALSE(Ed->Mon->HasData());  // each repeat ran before the next

    // The platform's own repeats add nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    Send(EdForm, repeat);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    Send(EdForm, repeatUp);
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(Ed->HeldKey, kVkDown);

    KeyUp(Qt::Key_Down);
    EXPECT_EQ(Ed->HeldKey, 0);
    RunFor(1000);
    EXPECT_EQ(Queued(), "");

    // Any other key repeats every 255 ms.
    KeyDown(Qt::Key_PageDown);
    RunFor(250);
    EXPECT_EQ(Queued(), "D");
    RunFor(10);  // 255 ms
    EXPECT_EQ(Queued(), "D");
    RunFor(250);
    EXPECT_EQ(Queued(), "");
    RunFor(10);
    EXPECT_EQ(Queued(), "D");
    // Releasing any key stops the repeat.
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    KeyUp(Qt::Key_Shift);
    RunFor(1000);
    EXPECT_EQ(Queued(), "");
}

TEST_F(KeyInputTest, KeysAndClicksMoveTheCaretThroughTheEditor) {
    StartEditor();
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFileBytes(Dir.File("t.txt"), text);
    Ed->OpenFile(Dir.File("t.txt"), 1);
    ASSERT_GT(Ed->Pager->Count(), 1);
    TCaret& caret = *Ed->Caret;
    ASSERT_EQ(caret.Line, 1);

    Key(Qt::Key_F9);
    Key(Qt::Key_1, Qt::NoModifier, "1");
    Key(Qt::Key_2, Qt::NoModifier, "2");
    Key(Qt::Key_Down);
    EXPECT_EQ(caret.Line, 13);
    Key(Qt::Key_F9);
    Key(Qt::Key_Down);
    EXPECT_EQ(caret.Line, 13);
    Key(Qt::Key_End);
    EXPECT_EQ(caret.Column, 8);  // one past "line 13"
    Key(Qt::Key_Right);
    EXPECT_EQ(caret.Column, 9);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(caret.Line, 60);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(caret.Line, 1);

    // A click left of the text: column 1 of the line under the pointer.
    RunFor(300);
    TRect cell;
    ASSERT_TRUE(caret.GetCharFrame(3, 4, cell));
    Click(Qt::LeftButton, QPoint(2, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(caret.Line, 3);
    EXPECT_EQ(caret.Column, 1);
    RunFor(300);
    Click(Qt::LeftButton, QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    EXPECT_EQ(caret.Column, 4);
}
