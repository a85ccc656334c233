/*
 * Tests the monitor log TMonLog. Every command, typed character, raw byte and parameter command is
 * appended as a time-stamped entry, with a switch byte inserted only when the mode changes. A
 * reader drains the entries through HasData and Take. Entries between a MacroRecord command and a
 * Macro command become a macro that is written to Macro.txt and can be replayed, and SaveMonLog
 * writes the entries with their timing codes to MonLog.txt. A manual clock is installed for each
 * test so that stamps and timings are fixed.
 */
#include "diagnostics/UMon.h"

#include <gtest/gtest.h>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "support/TestSupport.h"
#include "util/ScopedValue.h"
#include "util/yvTimer.h"

using namespace yve;
using namespace yve::test;

namespace {

struct TOwner : TMonOwner {};

class MonTest : public TWorkDirTest {
protected:
    // The clock starts at a fixed moment and moves only when a test calls Advance.
    TManualTime Time{TDateTime{2026, 12, 12, 9, 0, 0, 0}};
    TScopedTimeSource Installed{Time};
    TOwner Owner;
    std::unique_ptr<TMonLog> Mon;
    const TScopedValue<std::uint32_t> tracesOff_{TrasFlags, 0u};  // given back after the test

    void SetUp() override {
        TWorkDirTest::SetUp();
        TimerStartUp();
        Saver.MainDir = Dir.Path() + "/";
        // Each test gets a fresh log; Owner carries the MacroRec flag that the Command helper
        // sets.
        Mon = std::make_unique<TMonLog>(&Owner);
    }
    void TearDown() override {
        Saver.CloseOut();
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }
    // Logged reads every entry through ByteAt without moving the read position, whereas Drain
    // consumes entries through Take.
    std::string Logged() const {
        std::string s;
        for (std::size_t i = 0; i < Mon->Entries.size(); ++i) s += char(Mon->ByteAt(i));
        return s;
    }
    std::string Drain() {
        std::string s;
        while (Mon->HasData()) s += char(Mon->Take());
        return s;
    }
    // What the command interpreter does with the recording commands.
    void Command(TCmd c) {
        // The command is logged first, then the interpreter's reaction is imitated: MacroRecord
        // sets the owner's flag, and Macro ends the recording or replays it.
        Mon->PutCommand(c);
        if (c == TCmd::MacroRecord) Owner.MacroRec = true;
        if (c == TCmd::Macro) Mon->MacroKey();
    }
};

}  // namespace

TEST_F(MonTest, ModeSwitchesStandOnlyBetweenBytesOfDifferentModes) {
    // Commands are mode '0', the starting mode, so the first command needs no switch. Characters
    // need "\x06" followed by '1'; a raw byte is written in the current mode; a parameter command
    // switches to '2' for its name and back to '0' for its command byte 'F'.
    Mon->PutCommand(TCmd::PageDown);
    EXPECT_EQ(Logged(), "D");
    Mon->PutChar('a');
    Mon->PutChar('b');
    EXPECT_EQ(Logged(), "D\x06" "1ab");
    Mon->PutCommand(TCmd::Enter);
    EXPECT_EQ(Logged(), "D\x06" "1ab\x06" "0E");
    Mon->PutRaw('3');
    Mon->PutParamCmd("LogMon");
    EXPECT_EQ(Logged(), "D\x06" "1ab\x06" "0E3\x06" "2LogMon\x06" "0F");

    EXPECT_EQ(Drain(), Logged());
    EXPECT_EQ(Mon->ReadPos, std::int32_t(Mon->Entries.size()));
    // Stamps rise strictly even when the clock did not move between entries.
    for (std::size_t i = 1; i < Mon->Entries.size(); ++i)
        EXPECT_LT(Mon->Entries[i - 1].Stamp, Mon->Entries[i].Stamp);
}

TEST_F(MonTest, AnUnknownModeIsReportedAndWritesNothing) {
    // An unknown mode warns, writes no switch bytes and leaves the mode at '0'.
    Mon->SetMode('3');
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(Mon->WriteMode, '0');
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:ветвь монитора 3 не предусмотрена!"_w}));
}

TEST_F(MonTest, ARecordingBecomesTheMacroAndIsWrittenToMacroTxt) {
    // One second passes between commands, so the timing string starts with '0' for the first key
    // and has 'S' for each one-second gap.
    for (const TCmd c : {TCmd::MacroRecord, TCmd::PageDown, TCmd::PageDown}) {
        Command(c);
        Time.Advance(1000);
    }
    Command(TCmd::Macro);
    EXPECT_FALSE(Owner.MacroRec);
    ASSERT_NE(Mon->Macro, nullptr);
    // The macro holds the MacroRecord command byte 'm' and the two 'D's; the closing Macro command
    // is not part of it.
    EXPECT_EQ(Mon->Macro->Keys, "mDD");
    EXPECT_EQ(Mon->Macro->Timings, "0SS");
    // EndStamp is the stamp of the last recorded entry, entry 2.
    EXPECT_EQ(Mon->Macro->EndStamp, Mon->Entries[2].Stamp);
    EXPECT_EQ(ReadFileBytes(Dir.File("Macro.txt")), "Ma\r\n" + "Просто макро"_w + "\r\nmDD\r\n0SS\r\n");

    // Replaying feeds the bytes to the reader, one box each, without logging them.
    Drain();
    // On replay the reader gets "mDD" before the Macro command 'M', and only that command adds a
    // log entry.
    const std::size_t logged = Mon->Entries.size();
    Command(TCmd::Macro);
    EXPECT_EQ(Drain(), "mDDM");
    EXPECT_EQ(Mon->Entries.size(), logged + 1);
    // Each replayed byte raises a box with its code: 109 for 'm' and 68 for 'D'.
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:Result =109", "W:Result =68", "W:Result =68"}));
}

TEST_F(MonTest, OnlyCommandMStaysOutOfAMacro) {
    // A typed 'M' in character mode stays in the macro, along with the mode-switch bytes; only the
    // Macro command ends the recording.
    Command(TCmd::MacroRecord);
    Mon->PutChar('M');
    Mon->PutChar('a');
    Command(TCmd::PageDown);
    Command(TCmd::Macro);
    ASSERT_NE(Mon->Macro, nullptr);
    EXPECT_EQ(Mon->Macro->Keys, "m\x06" "1Ma\x06" "0D");
    EXPECT_EQ(Mon->Macro->Timings.size(), Mon->Macro->Keys.size());
}

TEST_F(MonTest, TheRecordingStartsAtTheFirstMOfTheNewestCommandSegment) {
    // The last mode switch to '0' comes after the typed 'q', so the segment is "mEm" followed by
    // the closing Macro command, and the recording starts at that segment's first 'm'.
    Command(TCmd::MacroRecord);
    Command(TCmd::Back);
    Mon->PutChar('q');
    Command(TCmd::MacroRecord);
    Command(TCmd::Enter);
    Command(TCmd::MacroRecord);
    Command(TCmd::Macro);
    ASSERT_NE(Mon->Macro, nullptr);
    EXPECT_EQ(Mon->Macro->Keys, "mEm");
}

TEST_F(MonTest, EndingARecordingThatWasNeverOpenedKeepsTheMacro) {
    // The 'm' is logged as a character, so no MacroRecord command exists. Ending clears MacroRec
    // but only warns, keeps the macro null and writes no file.
    Mon->PutChar('m');  // typed, not the command
    Owner.MacroRec = true;
    Command(TCmd::Macro);
    EXPECT_FALSE(Owner.MacroRec);
    EXPECT_EQ(Mon->Macro, nullptr);
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:Макрокоманда ещё не открыта!!!"_w}));
    EXPECT_FALSE(FileExistsForTest(Dir.File("Macro.txt")));
}

TEST_F(MonTest, PlayWithoutAMacroDoesNothingAndPlaysStackNewestFirst) {
    // Play with no macro queues nothing for the reader.
    Mon->Play();
    EXPECT_FALSE(Mon->HasData());

    Mon->Macro = std::make_unique<TMacro>();
    Mon->Macro->Keys = "ab";
    // Each Play stacks a replay and the newest is read first, so "cd" comes before "ab". The Back
    // command 'X' is read only after both replays.
    Mon->Play();
    Mon->Macro->Keys = "cd";
    Mon->Play();
    Mon->PutCommand(TCmd::Back);  // waits until the replays are done
    EXPECT_EQ(Drain(), "cdabX");
}

TEST_F(MonTest, MonLogTxtHoldsLinePairsOfFortyEntriesAfterTheFirst) {
    // The first line pair holds 41 entries and each later pair holds 40: 81 = 41 + 40 gives 4
    // lines, and 82 needs a third pair holding one entry.
    for (int n : {81, 82}) {
        Mon = std::make_unique<TMonLog>(&Owner);
        for (int i = 0; i < n; ++i) {
            Mon->PutRaw(std::uint8_t('A' + i % 26));
            // The clock jumps one second once entry index 40, the 41st entry, is stamped.
            Time.Advance(i == 40 ? 1000 : 0);
        }
        Mon->SaveMonLog();
        const std::string text = ReadFileBytes(Dir.File("MonLog.txt"));
        std::vector<std::string> lines;
        for (std::size_t b = 0, e; (e = text.find("\r\n", b)) != std::string::npos; b = e + 2)
            lines.push_back(text.substr(b, e - b));
        ASSERT_EQ(lines.size(), n == 81 ? 4u : 6u) << n;
        EXPECT_EQ(lines[0].size(), 41u);
        EXPECT_EQ(lines[2].size(), 40u);
        EXPECT_EQ(lines[0].substr(0, 3), "ABC");
        // Stamps taken in one millisecond count 1 apart; entry 41 came 960 ms after 40.
        EXPECT_EQ(lines[1], "0" + std::string(40, '1'));
        EXPECT_EQ(lines[3].substr(0, 2), "S1");
        if (n == 82) {
            EXPECT_EQ(lines[4], "D");
        }
    }
}

TEST_F(MonTest, UnwritableFilesLoseNothingInMemory) {
    // A MainDir that does not exist makes SaveMonLog fail with no box, while the macro is still
    // built in memory and only its file write warns.
    Saver.MainDir = Dir.File("missing") + "/";
    Mon->PutCommand(TCmd::Enter);
    Mon->SaveMonLog();
    EXPECT_TRUE(Recorder().Boxes.empty());

    Command(TCmd::MacroRecord);
    Command(TCmd::Macro);
    ASSERT_NE(Mon->Macro, nullptr);
    EXPECT_EQ(Mon->Macro->Keys, "m");
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0], "W:Невозможно записать файл макрокоманды <"_w + Saver.MainDir + "Macro.txt>");
}
