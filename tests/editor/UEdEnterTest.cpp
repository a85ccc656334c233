// Following links through the real form: Enter, Esc and F2 over a small tree, with the
// registry and the listings on disk checked after each move.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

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
    EXPECT_EQ(Ed->Caret->Line, 2);
    EXPECT_EQ(Ed->Caret->Column, 6);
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
