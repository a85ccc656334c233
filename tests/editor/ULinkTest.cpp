// Reading links out of listing lines and text lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/ULink.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"

using namespace yve;
using namespace yve::test;

namespace {

// A listing line with its link after the marker.
std::string ListLine(const std::string& link) { return std::string(58, ' ') + "!----!" + link; }

class TLinkTest : public TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        std::filesystem::create_directories(Dir.File("sub"));
        WriteFileBytes(Dir.File("notes.txt"), "x");
        WriteFileBytes(Dir.File("my file.txt"), "x");
        WriteFileBytes(Dir.File("a.b"), "x");
    }
};

}  // namespace

TEST_F(TLinkTest, ListingLines) {
    const struct {
        std::string Line;
        std::string S;
        int Line2, Column;
    } cases[] = {
        {ListLine("/d/notes.txt"), "/d/notes.txt", 0, 0},
        {ListLine("  /d/sub/micros.dir  "), "/d/sub/micros.dir", 0, 0},
        {ListLine("."), "MICROS.DIR", 0, 0},
        {ListLine(".."), "../MICROS.DIR", 0, 0},
        {ListLine(""), "", 0, 0},                         // the "." line ends at the marker
        {ListLine(" "), "MICROS.DIR", 0, 0},              // long enough, but empty
        {ListLine("\"/d/my file.txt\" 120 7"), "/d/my file.txt", 120, 7},
        {ListLine("\"/d/x.txt\""), "/d/x.txt", 0, 0},
        {ListLine("/d/no such 12 3"), "/d/no such", 12, 3},
        {ListLine("/d/no such 12"), "/d/no such", 12, 0},
        {ListLine("/d/no such file"), "/d/no such file", 0, 0},
        {ListLine("\"/d/odd"), "\"/d/odd", 0, 0},          // a lone quote is part of the name
        {"short user line", "", 0, 0},
    };
    for (const auto& c : cases) {
        const TURL url = ParseListLine(c.Line, 65);
        EXPECT_EQ(url.S, c.S) << c.Line;
        EXPECT_EQ(url.Line, c.Line2) << c.Line;
        EXPECT_EQ(url.Column, c.Column) << c.Line;
        EXPECT_EQ(url.Scheme, "file");
    }
    // A name with blanks that exists is taken whole, numbers and all.
    WriteFileBytes(Dir.File("part 2"), "x");
    EXPECT_EQ(ParseListLine(ListLine(Dir.File("part 2")), 65).S, Dir.File("part 2"));
}

TEST_F(TLinkTest, TextLines) {
    const struct {
        std::string Line;
        int Column;
        std::string S, Scheme, Rest;
    } cases[] = {
        {"see notes.txt here", 6, "notes.txt", "file", "here"},
        {"see notes.txt here", 4, "notes.txt", "file", "here"},       // on the blank before it
        {"see \"my file.txt\" now", 8, "my file.txt", "file", "\" now"},  // quoted: the span first
        {"my file.txt", 2, "my file.txt", "file", ""},                 // the word fails, the span holds
        {"go to sub", 8, "sub", "file", ""},                            // a directory is a name too
        {"notes.txt    ", 13, "notes.txt", "file", ""},                 // past the end of the blanks
        {"notes.txt    ", 40, "notes.txt", "file", ""},
        {"     ", 3, "", "file", ""},                                   // a line of blanks
        {"", 1, "", "file", ""},
        {"open http://example.org/a?b=1 now", 10, "example.org/a", "http", "?b=1 now"},
        {"x verylongscheme://host/p y", 5, "host/p", "scheme", "y"},
        {"File://notes.txt", 3, "notes.txt", "file", ""},
        {"a|notes.txt|b", 5, "notes.txt", "file", "|b"},
    };
    for (const auto& c : cases) {
        Recorder().Clear();
        const TURL url = ParseTextLine(c.Line, "", c.Column);
        EXPECT_EQ(url.S, c.S) << c.Line << " @" << c.Column;
        EXPECT_EQ(url.Scheme, c.Scheme) << c.Line;
        EXPECT_EQ(url.Rest, c.Rest) << c.Line;
    }
}

TEST_F(TLinkTest, AMissingWordIsTriedWithTheDefaultExtensionAndSaysSo) {
    Recorder().Clear();
    const TURL url = ParseTextLine("read notes first", ".txt", 7);
    EXPECT_EQ(url.S, "notes.txt");
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0], "W:" + "_файл+расширение_ = "_w + "notes.txt");

    Recorder().Clear();
    EXPECT_EQ(ParseTextLine("\"nothing here\"", ".txt", 3).S, "");
    ASSERT_EQ(Recorder().Texts().size(), 2u);  // the span, then the word
    EXPECT_EQ(Recorder().Texts()[0], "W:\"" + "файл+расширение"_w + "\" = nothing here.txt");
    EXPECT_EQ(Recorder().Texts()[1], "W:" + "_файл+расширение_ = "_w + "nothing.txt");
}

TEST_F(TLinkTest, AVeryLongLineAndNameDoNotTrouble) {
    const std::string name(4000, 'n');
    EXPECT_EQ(ParseListLine(ListLine(name), 65).S, name);
    Recorder().Clear();
    EXPECT_EQ(ParseTextLine("x " + name + " y", "", 3000).S, "");
}
