/*
 * Tests for the editor's command layer: mode letters, repeat counts, edit protection, the monitor
 * log and the command queue. Commands are queued on Ed->Mon and run by Ed->RunQueue or by the
 * harness's Command. Warnings reach the Recorder sink, whose texts the tests compare. NViz rises
 * by one for each Repaint that runs, so the tests use it to count the commands that ran.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "app/UMain.h"
#include "config/UPref.h"
#include "editor/UEd.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

namespace {

const std::string kProtectedWarning =
    "W:ТЕКСТ ЗАКРЫТ ОТ ИЗМЕНЕНИЙ!\nЧТОБЫ РАЗРЕШИТЬ РЕДАКТИРОВАНИЕ\nНАЖМИТЕ КНОПКУ F3"_w;

// A count as the keyboard sends it: the digits as parameter text, then ':'.
void Count(const std::string& digits) {
    Ed->Mon->PutParam(digits);
    Ed->Mon->PutCommand(TCmd::Count);
}

}  // namespace

TEST(ModeLetters, BothWays) {
    struct Case {
        std::uint8_t mode;
        char letter;
    } cases[] = {
        {0, '='},           {1 << 1, '+'},           {1 << 6 | 1 << 1, 'x'},
        {1 << 5, '#'},      {1 << 5 | 1 << 1, '@'},  {1 << 5 | 1 << 1 | 1 << 7, '$'},
        {1 << 1 | 1 << 7, '*'},
    };
    // Each mode maps to its letter, for example 1 << 5 | 1 << 1 gives '@'.
    for (const auto& c : cases) EXPECT_EQ(ModeLetter(c.mode), c.letter) << int(c.mode);
    for (const auto& c : cases) {
        if (c.letter == 'x') continue;  // the protection bit stands alone
        EXPECT_EQ(ModeFromLetter(c.letter), c.mode) << c.letter;
    }
    // 'x' reads back as bit 6 alone, not as the combination with bit 1 that it was shown from.
    EXPECT_EQ(ModeFromLetter('x'), 1 << 6);
    EXPECT_EQ(ModeFromLetter('?'), 0);
    EXPECT_EQ(ModeLetter(1 << 7), '=');  // bit 7 alone shows nothing
}

TEST_F(TEditorTest, RepeatCountsRunTheNextCommandThatOften) {
    Start();
    const int nviz = Ed->NViz;
    // Count "3" followed by Repaint runs Repaint three times, so NViz goes up by 3, and the count
    // drops back to 0 afterwards.
    Count("3");
    Ed->Mon->PutCommand(TCmd::Repaint);  // F5: a fresh layout
    Ed->RunQueue();
    EXPECT_EQ(Ed->NViz, nviz + 3);
    EXPECT_EQ(Ed->RepeatCount, 0);

    Count("0");
    Ed->Mon->PutCommand(TCmd::Repaint);
    Ed->RunQueue();
    EXPECT_EQ(Ed->NViz, nviz + 3);  // skipped
    Command(TCmd::Repaint);
    EXPECT_EQ(Ed->NViz, nviz + 4);  // and the count is gone afterwards

    // An empty count leaves RepeatCount at -1, and the Repaint after it adds nothing to NViz.
    Count("");
    Ed->RunQueue();
    EXPECT_EQ(Ed->RepeatCount, -1);
    Command(TCmd::Repaint);
    EXPECT_EQ(Ed->NViz, nviz + 4);

    // A negative count (only a hand-edited macro can hold one) runs nothing instead of
    // counting down for ever.
    Count("-4");
    Command(TCmd::Repaint);
    EXPECT_EQ(Ed->NViz, nviz + 4);
    EXPECT_EQ(Ed->RepeatCount, 0);
}

TEST_F(TEditorTest, AModeSwitchWithNothingAfterItIsReported) {
    Start();
    Recorder().Clear();
    // A lone raw byte 6 with nothing queued after it must produce exactly one warning.
    Ed->Mon->PutRaw(6);
    Ed->RunQueue();
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:DoCom ESwitch нет продолжения "_w});
}

TEST_F(TEditorTest, EditingIsAllowedAndProtectedByCommands) {
    Start();
    EXPECT_TRUE(EdForm->MReadOnly->isChecked());
    Command(TCmd::AllowEdit);
    EXPECT_FALSE(Ed->IsProtectedQuiet());
    EXPECT_EQ(Ed->BgColor, Ed->Pref->Plain.RWBkColor);
    EXPECT_FALSE(EdForm->MReadOnly->isChecked());
    // After AllowEdit the RW field starts with '+', the same letter ModeLetter gives for 1 << 1.
    EXPECT_EQ(FieldText("RW").substr(0, 1), "+");
    Command(TCmd::ToggleProtect);
    EXPECT_TRUE(Ed->IsProtectedQuiet());
    EXPECT_EQ(Ed->BgColor, Ed->Pref->Plain.ROnlyBkColor);
    Command(TCmd::ToggleProtect);
    EXPECT_FALSE(Ed->IsProtectedQuiet());
    EdForm->MReadOnly->trigger();  // the menu item protects again
    EXPECT_TRUE(Ed->IsProtectedQuiet());

    // A write-protected file cannot be opened for editing.
    Recorder().Clear();
    // While the write-protect bit is set, ToggleProtect and AllowEdit each give the same warning,
    // so two identical texts are expected.
    Ed->Mode = 1 << mbWriteProtected;
    Command(TCmd::ToggleProtect);
    Command(TCmd::AllowEdit);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>(2, "W:Запрещено снимать защиту файла от записи"_w));
    EXPECT_TRUE(Ed->IsProtectedQuiet());
}

TEST_F(TEditorTest, TypingOnAProtectedTextWarnsAndChangesNothing) {
    Start();
    WriteFileBytes(Dir.File("t.txt"), "abc\r\n");
    Show("t.txt");
    Recorder().Clear();
    Ed->Mon->PutChar('z');
    Ed->RunQueue();
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{kProtectedWarning});
    EXPECT_EQ(Ed->Pager->Page(1)->GetStr(1), "abc");
}

TEST_F(TEditorTest, OnlyLogMonWritesTheMonitorLog) {
    Start();
    // Only the exact parameter "LogMon" creates MonLog.txt; a shorter name and a lowercase one do
    // not.
    Command(TCmd::LogMon, "LogMo");
    Command(TCmd::LogMon, "logmon");
    EXPECT_FALSE(FileExistsForTest(Dir.File("MonLog.txt")));
    Command(TCmd::LogMon, "LogMon");
    EXPECT_TRUE(FileExistsForTest(Dir.File("MonLog.txt")));
}

TEST_F(TEditorTest, TheQueueIsNotRunInsideItself) {
    Start();
    const int nviz = Ed->NViz;
    // A box opened by a command lets the timer call RunQueue again: the queued commands
    // must wait until the box is closed.
    struct TNested final : TMessageSink {
        int nvizInside = -1;
        // The box calls RunQueue again while the first run is still inside AllowEdit; NViz taken
        // at that point shows whether the queued Repaints ran too early.
        void ShowBox(const std::string&, const std::string&) override {
            Ed->RunQueue();
            nvizInside = Ed->NViz;
        }
        // Stop throws, so it never returns to the code that called it.
        [[noreturn]] void Stop(int code) override { throw TProgramStopped(code); }
    } nested;
    Ed->Mode = 1 << mbWriteProtected;
    Ed->Mon->PutCommand(TCmd::AllowEdit);  // warns
    Ed->Mon->PutCommand(TCmd::Repaint);
    Ed->Mon->PutCommand(TCmd::Repaint);
    SetMessageSink(&nested);
    Ed->RunQueue();
    // The Recorder is set back so that later messages are recorded again.
    SetMessageSink(&Recorder());
    EXPECT_EQ(nested.nvizInside, nviz);
    // Both Repaints run only after the outer run resumes, adding 2.
    EXPECT_EQ(Ed->NViz, nviz + 2);
}
