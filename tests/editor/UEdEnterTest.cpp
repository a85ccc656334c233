// Following links through the real form: Enter, Esc and F2 over a small tree, with the
// registry and the listings on disk checked after each move.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/UMain.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class TEnterTest : public TEditorTest {
protected:
    void SetUp() override {
        TEditorTest::SetUp();
        fs::create_directories(Dir.File("a/b"));
        WriteFileBytes(Dir.File("a/b/deep.txt"), "deep one\r\ndeep two\r\n");
        WriteFileBytes(Dir.File("a/notes.txt"), "first\r\nsee deep\r\nthird\r\n");
        WriteFileBytes(Dir.File("top.txt"), Lines(40));
    }

    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    }

    std::string Caption() const { return EdForm->windowTitle().toStdString(); }

    // The caret to the line of the listing shown whose link is exactly target.
    void CaretToLink(const std::string& target) {
        const std::vector<std::string> lines = SplitLines(ReadFileBytes(Ed->Filer->CurFileName()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() > 64 && lines[i].substr(64) == target) {
                GoTo(int(i) + 1, 1);
                return;
            }
        FAIL() << "no listing line links " << target;
    }

    void GoTo(int line, int column) { Command(TCmd::Jump, std::to_string(line) + " " + std::to_string(column)); }

    std::string Shown() const { return Ed->Filer->CurFileName(); }
};

}  // namespace

TEST_F(TEnterTest, WalksDownAndBackWithTheCaretWhereItWas) {
    Start();
    const std::string root = Dir.Path() + "/";
    EXPECT_EQ(Caption(), "yve - " + root + "micros.dir");

    CaretToLink(root + "a/micros.dir");
    const int lineOfA = Ed->Caret->Line;
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "a/micros.dir");
    EXPECT_EQ(Caption(), "yve - " + root + "a/micros.dir");
    EXPECT_TRUE(Ed->ListingMode);
    // The listing left held nothing of the user's: it is gone.
    EXPECT_FALSE(fs::exists(Dir.File("micros.dir")));

    CaretToLink(root + "a/notes.txt");
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "a/notes.txt");
    EXPECT_FALSE(Ed->ListingMode);
    EXPECT_EQ(Ed->CaretLineText(), "first");
    EXPECT_FALSE(fs::exists(Dir.File("a/micros.dir")));

    // A word of the text names a file in the text's own directory; ".txt" is tried too.
    WriteFileBytes(Dir.File("a/deep.txt"), "the deep file\r\n");
    GoTo(2, 6);
    Recorder().Clear();
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "a/deep.txt");
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0], "W:" + "_файл+расширение_ = "_w + "deep.txt");

    Command(TCmd::Back);
    EXPECT_EQ(Shown(), root + "a/notes.txt");
    EXPECT_EQ(CaretAt(), std::make_pair(2, 6));
    Command(TCmd::Back);
    EXPECT_EQ(Shown(), root + "a/micros.dir");
    Command(TCmd::Back);
    EXPECT_EQ(Shown(), root + "micros.dir");
    EXPECT_EQ(Ed->Caret->Line, lineOfA);
    EXPECT_EQ(Caption(), "yve - " + root + "micros.dir");

    // Esc from the first visit closes the program; the listing is stripped on the way.
    Command(TCmd::Back);
    EXPECT_TRUE(Ed->Leaving);
    EXPECT_FALSE(fs::exists(Dir.File("micros.dir")));
}

// On a line far longer than any name only the part around the caret is read for the
// link: the name under the caret is found wherever it lies in the line.
TEST_F(TEnterTest, ANameInAVeryLongLineIsFoundAroundTheCaret) {
    const std::string blanks(200000, ' ');
    WriteFileBytes(Dir.File("long1.txt"), "top.txt" + blanks + "\r\n");
    WriteFileBytes(Dir.File("long2.txt"),
                   blanks.substr(0, 150000) + "top.txt" + blanks.substr(0, 1000) + "none.txt" + blanks + "\r\n");
    Start();
    const std::string root = Dir.Path() + "/";
    for (const auto& [file, column] : {std::pair<std::string, int>{"long1.txt", 3}, {"long2.txt", 150003}}) {
        CaretToLink(root + file);
        Command(TCmd::Enter);
        ASSERT_EQ(Shown(), root + file);
        GoTo(1, column);
        Command(TCmd::Enter);
        EXPECT_EQ(Shown(), root + "top.txt") << file;
        Command(TCmd::Back);
        Command(TCmd::Back);
        EXPECT_EQ(Shown(), root + "micros.dir");
    }
}

TEST_F(TEnterTest, DotDotAndDirectoryNamesInTextsOpenListings) {
    WriteFileBytes(Dir.File("a/b/names.txt"), "../../a\r\n\"../../top.txt\"\r\n/\r\n");
    Start();
    const std::string root = Dir.Path() + "/";
    CaretToLink(root + "a/micros.dir");
    Command(TCmd::Enter);
    CaretToLink(root + "micros.dir");  // the ".." line
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "micros.dir");
    EXPECT_EQ(Ed->Filer->ParentFileName(), root + "a/micros.dir") << "going up is a move forward";

    // The "." line has no link: the same listing, made afresh.
    WriteFileBytes(Dir.File("new.txt"), "n\r\n");
    GoTo(3, 1);
    ASSERT_EQ(Ed->CaretLineText().substr(0, 2), ". ");
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "micros.dir");
    EXPECT_NE(ReadFileBytes(Dir.File("micros.dir")).find(root + "new.txt"), std::string::npos);

    Show("a/b/names.txt");
    GoTo(1, 3);  // a directory named without its trailing "/"
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "a/micros.dir");
    Command(TCmd::Back);
    GoTo(2, 5);  // a quoted name
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "top.txt");
    Command(TCmd::Back);
    GoTo(3, 1);  // the root directory, written with its "/"
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), "/micros.dir");
}

TEST_F(TEnterTest, AFailedEnterChangesNothing) {
    Start();
    const std::string root = Dir.Path() + "/";
    CaretToLink(root + "a/micros.dir");
    Command(TCmd::Enter);
    const std::string listing = ReadFileBytes(Dir.File("a/micros.dir"));
    const int files = Ed->Filer->FileCount(), visits = Ed->Filer->StackCount(), current = Ed->Filer->ICStack;
    const TVFSStackRec before = *Ed->Filer->CurStack();

    // Deleted between the listing and Enter.
    fs::remove(Dir.File("a/notes.txt"));
    CaretToLink(root + "a/notes.txt");
    const std::string line = Ed->CaretLineText();
    Recorder().Clear();
    Command(TCmd::Enter);
    EXPECT_TRUE(Recorder().Texts().empty());
    EXPECT_EQ(Shown(), root + "a/micros.dir");
    EXPECT_EQ(ReadFileBytes(Dir.File("a/micros.dir")), listing) << "the listing was neither stripped nor made anew";
    EXPECT_EQ(Ed->CaretLineText(), line) << "the pages still read the open view";
    EXPECT_EQ(Ed->Filer->FileCount(), files);
    EXPECT_EQ(Ed->Filer->StackCount(), visits);
    EXPECT_EQ(Ed->Filer->ICStack, current);
    EXPECT_EQ(Ed->Filer->CurStack()->TimeEsc, before.TimeEsc) << "the visit was not left";

    // A FIFO is refused without being opened: a reader would wait for a writer.
    ASSERT_EQ(mkfifo(Dir.File("a/pipe").c_str(), 0600), 0);
    WriteFileBytes(Dir.File("a/links.txt"), "pipe\r\n");
    Show("a/links.txt");
    alarm(30);  // a blocked open ends the run instead of hanging it
    Recorder().Clear();
    Command(TCmd::Enter);
    alarm(0);
    EXPECT_EQ(Shown(), root + "a/links.txt");
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("не обычный файл"_w), std::string::npos);
    EXPECT_EQ(Ed->CaretLineText(), "pipe");
}

TEST_F(TEnterTest, EscToAVanishedParentShowsAnEmptyTextAndGoesOnUp) {
    WriteFileBytes(Dir.File("top.txt"), "see a/notes.txt\r\n");
    Start();
    const std::string root = Dir.Path() + "/";
    CaretToLink(root + "top.txt");
    Command(TCmd::Enter);
    GoTo(1, 6);
    Command(TCmd::Enter);
    ASSERT_EQ(Shown(), root + "a/notes.txt");

    fs::remove(Dir.File("top.txt"));
    Recorder().Clear();
    Command(TCmd::Back);
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0], "W:" + "Ed.EscFile To Файл \""_w + root + "top.txt\"" +
                                         " не найден. ПРОГРАММУ НАДО ДОПИСАТЬ!"_w);
    EXPECT_EQ(Ed->Pager->Count(), 0);
    EXPECT_EQ(Shown(), root + "top.txt");
    EXPECT_EQ(Caption(), "yve - " + root + "top.txt");
    Ed->Paint();  // nothing reads the closed view

    Recorder().Clear();
    Command(TCmd::Back);
    EXPECT_TRUE(Recorder().Texts().empty());
    EXPECT_EQ(Shown(), root + "micros.dir");
    EXPECT_GT(Ed->Pager->Count(), 0);
}

TEST_F(TEnterTest, AListingLinkWithALineAndColumnPutsTheCaretThere) {
    const std::string root = Dir.Path() + "/";
    WriteFileBytes(Dir.File("hits.dir"), std::string(58, ' ') + "!----!\"" + root + "top.txt\" 20 3\r\n" +
                                             std::string(58, ' ') + "!----!\"" + root + "top.txt\"\r\n");
    Start();
    CaretToLink(root + "hits.dir");
    Command(TCmd::Enter);
    ASSERT_TRUE(Ed->ListingMode);
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), root + "top.txt");
    EXPECT_EQ(CaretAt(), std::make_pair(20, 3));
    Command(TCmd::Down);
    Command(TCmd::Back);
    GoTo(2, 1);
    Command(TCmd::Enter);  // no line given: where top.txt was left
    EXPECT_EQ(Ed->Caret->Line, 21);
}
