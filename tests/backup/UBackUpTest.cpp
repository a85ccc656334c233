// The change-record file beside an edited text: read when editing is switched on,
// written back aligned when it is switched off.
#include <gtest/gtest.h>

#include "backup/UBackUp.h"
#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "support/EditorHarness.h"
#include "support/Fakes.h"

using namespace yve;
using namespace yve::test;

namespace {

class TBackUpTest : public TEditorTest {
protected:
    void Show(const std::string& records) {
        Start();
        WriteFileBytes(Dir.File("t.txt"), "text\r\n");
        if (!records.empty()) WriteFileBytes(Dir.File("~b$t.txt"), records);
        Ed->OpenFile(Dir.File("t.txt"), 1);
        if (!Ed->Filer->CurFile()) {  // the registry knows the file shown
            auto rec = std::make_unique<TVFSFileRec>();
            rec->Path = Dir.Path() + "/";
            rec->Name = "t.txt";
            Ed->Filer->ICFile = Ed->Filer->AddFile(std::move(rec));
        }
        Recorder().Clear();
    }
    std::vector<std::string> Traces() {
        std::vector<std::string> texts;
        for (const TBox& b : Recorder().Boxes)
            if (b.Caption == "Трассировка"_w) texts.push_back(b.Text);
        return texts;
    }
};

}  // namespace

TEST_F(TBackUpTest, SwitchingEditingOnAndOffWithoutRecordsWritesNothing) {
    Show("");
    Command(TCmd::AllowEdit);
    EXPECT_EQ(Ed->BackUper->Count(), 0);
    Command(TCmd::Protect);
    EXPECT_FALSE(FileExistsForTest(Dir.File("~b$t.txt")));
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TBackUpTest, RecordsReadFromUntidySpacingAreWrittenBackAligned) {
    Show("a   1f 12  3 -4   3 2 abc de\r\n"
         "b 100 5 10 0 0 0\r\n"
         "c 0 0 0 0 3 2   x  y\r\n");
    Command(TCmd::AllowEdit);
    ASSERT_EQ(Ed->BackUper->Count(), 3);
    const TBackUpRec& a = *Ed->BackUper->Item(0);
    EXPECT_EQ(a.Kind, 'a');
    EXPECT_EQ(a.PageID, 0x1Fu);
    EXPECT_EQ(a.KStr, 12);
    EXPECT_EQ(a.BackLines, 3);
    EXPECT_EQ(a.JumpLines, -4);
    EXPECT_EQ(a.SS(), "abc");
    EXPECT_EQ(a.SF(), "de");
    // One blank separates: texts that begin with blanks keep them.
    EXPECT_EQ(Ed->BackUper->Item(2)->SS(), "  x");
    EXPECT_EQ(Ed->BackUper->Item(2)->SF(), " y");

    Command(TCmd::AllowEdit);  // switching on again does not read the records twice
    EXPECT_EQ(Ed->BackUper->Count(), 3);
    Command(TCmd::Protect);
    EXPECT_EQ(Ed->BackUper->Count(), 0);
    EXPECT_EQ(ReadFileBytes(Dir.File("~b$t.txt")),
              "a  1f 12  3 -4 3 2 abc de\r\n"
              "b 100  5 10  0 0 0  \r\n"
              "c   0  0  0  0 3 2   x  y\r\n");
    // What was written reads back the same.
    Command(TCmd::AllowEdit);
    Command(TCmd::Protect);
    EXPECT_EQ(ReadFileBytes(Dir.File("~b$t.txt")),
              "a  1f 12  3 -4 3 2 abc de\r\n"
              "b 100  5 10  0 0 0  \r\n"
              "c   0  0  0  0 3 2   x  y\r\n");
}

TEST_F(TBackUpTest, UnreadableNumbersAreTracedWithTheLineAndWord) {
    Show("a 1 2 3 4 0 0\r\n"
         "z 1g 12x 0 0\r\n");
    {
        const TTraceRecorder boxes(1u << qbBackUp, false);  // traces shown as boxes, for the recorder
        Command(TCmd::AllowEdit);
    }
    const std::string file = Dir.File("~b$t.txt");
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "ОШИБКА в файле "_w + file + " в строке 2 в слове 2 ToHex Page ID <1g> IErr=2"_w,
                            "ОШИБКА в файле "_w + file + " в строке 2 в слове 3 ToInt KStr <12x> IErr=3"_w,
                            "ОШИБКА в файле "_w + file + " в строке 2 в слове 6 ToInt Length SS <> IErr=1"_w,
                            "ОШИБКА в файле "_w + file + " в строке 2 в слове 7 ToInt Length SF <> IErr=1"_w,
                        }));
    ASSERT_EQ(Ed->BackUper->Count(), 2);  // the bad record is kept, with the values read
    EXPECT_EQ(Ed->BackUper->Item(1)->Kind, 'z');
    EXPECT_EQ(Ed->BackUper->Item(1)->PageID, 0u);
}

TEST(BackUpLine, BadLengthsAndShortLinesStayInsideTheLine) {
    struct Case {
        std::string line, ss, sf;
    } cases[] = {
        {"k 1 1 1 1 -5 -1 abc", "", ""},          // negative lengths read nothing
        {"k 1 1 1 1 10 4 abc def", "abc def", ""},  // lengths beyond the line stop at its end
        {"k", "", ""},                             // a line of one word
        {"", "", ""},
        {"k 1 1 1 1 99999999999 2 ab", "", "ab"},   // a length that is no 32-bit number: 0
    };
    for (const Case& c : cases) {
        TBackUpRec rec;
        ReadBackUpLine(c.line, rec, nullptr);
        EXPECT_EQ(rec.SS(), c.ss) << c.line;
        EXPECT_EQ(rec.SF(), c.sf) << c.line;
    }
}
