// Texts whose lines are far longer than the window: one line of megabytes, binary bytes,
// a file of zero bytes. What the editor draws and keeps stays the size of the window.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "app/UMain.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "editor/UMarker.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

namespace {

// Kilobytes of anonymous memory the process holds.
std::int64_t RssAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::int64_t kb = 0;
        if (key == "RssAnon:" && status >> kb) return kb;
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

// 6 MiB: at a few pixels a character, a picture of the whole line would take gigabytes
// and its width would not fit the bitmap's.
constexpr std::size_t kLong = std::size_t(6) << 20;

std::string WordsLine() {
    std::string text;
    text.reserve(kLong);
    const std::string words[] = {"Съешь "_w, "же "_w, "ещё "_w, "этих "_w, "мягких "_w, "булок "_w};
    for (std::size_t i = 0; text.size() < kLong; ++i) text += words[i * 7 % 6];
    text.resize(kLong);
    return text;
}

std::string RandomBytes() {
    std::string text(kLong, '\0');
    std::mt19937_64 random(15);
    for (char& c : text) c = char(random());
    return text;
}

class TLongLineTest : public TEditorTest {
protected:
    TCaret& C() { return *Ed->Caret; }
    TFramer& F() { return *Ed->Framer; }
    // Pixels of the caret's line between two columns of the window that differ from the
    // page background.
    int Ink(std::int32_t from, std::int32_t to) {
        TRect line;
        if (!C().LineRect(line)) return 0;
        const TRect page = Ed->Pager->Active()->ScreenRect();
        int ink = 0;
        for (std::int32_t y = std::max(line.Top, 0); y < line.Bottom; ++y)
            for (std::int32_t x = std::max(from, 0); x < to; ++x)
                if (PixelAt(EdForm->Surface, x, y) != PageBackColor(x - page.Left, y - page.Top)) ++ink;
        return ink;
    }
};

}  // namespace

TEST_F(TLongLineTest, ALineOfMegabytesIsShownAndWalkedInAPictureTheSizeOfTheWindow) {
    struct Case {
        const char* name;
        std::string (*bytes)();
        bool ink;  // its characters leave marks
    };
    const Case cases[] = {
        {"words.txt", WordsLine, true},
        {"random.bin", RandomBytes, false},
        {"zeros.bin", [] { return std::string(kLong, '\0'); }, false},
    };
    Start();
    for (const Case& c : cases) {
        WriteFileBytes(Dir.File(c.name), c.bytes());
        Recorder().Clear();
        const std::int64_t before = RssAnonKb();
        Show(c.name);
        ASSERT_GT(Ed->Pager->Count(), 0) << c.name;
        const std::int32_t frame = F().FrameSize().X;
        TPgOne& page = *Ed->Pager->Active();
        const std::int64_t first = page.GetStr(1).size();

        Command(TCmd::End);
        EXPECT_EQ(C().Line, 1) << c.name;
        EXPECT_EQ(C().Column, first + 1) << c.name;
        EXPECT_GE(C().Rect.Left, 0) << c.name;  // the caret is in sight
        EXPECT_LE(C().Rect.Right, frame + 1) << c.name;
        ASSERT_NE(page.Bmp(), nullptr);
        EXPECT_LE(page.Bmp()->Width(), 3 * frame + 4096) << c.name;
        if (c.ink) {
            EXPECT_GT(Ink(C().Rect.Left - 200, C().Rect.Left), 0) << c.name;  // the end was drawn
        }
        Command(TCmd::Left);
        EXPECT_EQ(C().Column, first) << c.name;

        Command(TCmd::Home);
        EXPECT_EQ(C().Column, 1) << c.name;
        EXPECT_EQ(C().Rect.Left, 0) << c.name;
        if (c.ink) {
            EXPECT_GT(Ink(0, frame), 0) << c.name;  // and the start again
        }
        EXPECT_LE(page.Bmp()->Width(), 3 * frame + 4096) << c.name;

        // A click in the middle of the window, then steps from there.
        std::int32_t line = 0, column = 0;
        ASSERT_TRUE(C().PointToPos({frame / 2, (C().Rect.Top + C().Rect.Bottom) / 2}, line, column));
        EXPECT_EQ(line, 1);
        EXPECT_GT(column, 1);
        EXPECT_LE(RssAnonKb() - before, 64 * 1024) << c.name;
        EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{}) << c.name;
    }
}

namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace

// A page of 1 mm holds no line: every line gets a page of its own, taller than the page,
// and the caret still walks them all.
TEST_F(TLongLineTest, APageOfOneMillimetreGivesEveryLineAPage) {
    Start();
    std::string plain = ReadFileBytes(Dir.File("Plain.txt"));
    const auto at = plain.find("|110|110|");
    ASSERT_NE(at, std::string::npos);
    plain.replace(at, 9, "|1|1|    ");
    RestartWithPlain(plain);
    ASSERT_LT(Ed->Framer->TextArea.Bottom, Ed->Framer->TextArea.Top);
    WriteFileBytes(Dir.File("t.txt"), Lines(50));
    Show("t.txt");
    EXPECT_EQ(Ed->Pager->TotalStr, 50);
    EXPECT_EQ(Ed->Pager->Count(), 50);
    Command(TCmd::Down);
    Command(TCmd::PageDown);
    EXPECT_EQ(C().Line, 3);
    Command(TCmd::End);
    EXPECT_EQ(C().Column, 7);
    for (int i = 0; i < 60; ++i) Command(TCmd::Down);
    EXPECT_EQ(C().Line, 50);
}

// A log that another program appends to while it is shown: the text shown is the one
// read, whatever is added; showing it again reads the rest.
TEST_F(TLongLineTest, AFileGrowingWhileShownKeepsTheTextThatWasRead) {
    Start();
    const std::string name = Dir.File("log.txt");
    WriteFileBytes(name, Lines(100));
    Show("log.txt");
    ASSERT_EQ(Ed->Pager->TotalStr, 100);
    {
        std::ofstream log(name, std::ios::binary | std::ios::app);
        for (int i = 0; i < 20000; ++i) log << "appended " << i << "\r\n";
        log << std::string(1 << 20, 'z');  // and a long last line without an end
    }
    Command(TCmd::Repaint);
    Ed->Caret->SetPos(100, 1);
    Command(TCmd::End);
    Command(TCmd::PageDown);
    EXPECT_EQ(C().Line, 100);
    EXPECT_EQ(Ed->Pager->TotalStr, 100);
    Show("log.txt");
    EXPECT_EQ(Ed->Pager->TotalStr, 20101);
    Ed->Caret->SetPos(20101, 1);
    Command(TCmd::End);
    EXPECT_EQ(C().Column, (1 << 20) + 1);
}

// Far along a line longer than any line typing may make, a character is overwritten as
// anywhere else, and the marker outlines the line as far as the window shows it.
TEST_F(TLongLineTest, ALineLongerThanTypingMakesIsEditedAndMarkedWithinTheWindow) {
    Start();
    const std::size_t length = (std::size_t(1) << 24) + 4096;
    WriteFileBytes(Dir.File("long.txt"), std::string(length, 'a'));
    Show("long.txt");
    Command(TCmd::AllowEdit);
    Recorder().Clear();
    const std::int32_t column = std::int32_t(length) - 100;
    Ed->Caret->GoColumn(column);
    ASSERT_EQ(C().Column, column);
    Ed->Overwrite('x');
    TPgOne& page = *Ed->Pager->Active();
    EXPECT_EQ(page.StrOne(1)->Text[std::size_t(column - 1)], 'x');
    EXPECT_EQ(page.StrOne(1)->Text.size(), length);
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{});

    Command(TCmd::Mark, "S");
    ASSERT_EQ(Ed->Marker->Rects.size(), 1u);
    const TRect r = Ed->Marker->Rects[0];
    EXPECT_GE(r.Left, -1);
    EXPECT_LE(r.Right, F().FrameSize().X + 200);
    EXPECT_TRUE(Ed->Marker->Running());
    Command(TCmd::Mark, " ");
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{});
}
