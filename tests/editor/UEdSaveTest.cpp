// Writing an edited text back when it is left: exactly the text on the screen with CR LF
// ends, the old bytes kept in one backup, nothing written for an unedited text, a failed
// write that changes nothing and keeps the edits, and no edit lost when another program
// removes or shortens the file meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/InputTestSupport.h"
#include "editor/UCaret.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/WriteBack.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;
namespace fs = std::filesystem;

namespace {

class TSaveTest : public TInputTest {
protected:
    std::string f;
    void Show(const std::string& text) {
        StartEditor();
        f = Dir.File("t.txt");
        WriteFileBytes(f, text);
        Ed->OpenFile(f, 1);
        ASSERT_GT(Ed->Pager->Count(), 0);
        Key(Qt::Key_F3);
        Recorder().Clear();
    }
    void Type(const std::string& chars) {
        for (const char c : chars) Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    }
    void Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) Key(key);
    }
    void GoTo(std::int32_t line, std::int32_t column) {
        Ed->Caret->SetPos(line, column);
    }
    std::vector<std::string> Backups() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir.Path()))
            if (e.path().filename().string().rfind("t.txt~", 0) == 0) names.push_back(e.path().filename().string());
        return names;
    }
};

// Runs f with files limited to 64 KiB, so a write-back of a larger text fails.
void WithFileSizeLimit(const std::function<void()>& f) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64 << 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    f();
    ::setrlimit(RLIMIT_FSIZE, &saved);
}

// Overwrites the named file in place with as many bytes and no line end, as another
// program might while the text is being written back.
std::string gRewrittenInPlace;
void RewriteInPlace(const char* moment) {
    if (std::string_view(moment) != "reserved" || gRewrittenInPlace.empty()) return;
    const std::string bytes(ReadFileBytes(gRewrittenInPlace).size(), 'x');
    const int fd = ::open(gRewrittenInPlace.c_str(), O_WRONLY);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) std::abort();
    ::close(fd);
}

std::string Lines(int n, const char* eol) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + eol;
    return s;
}

}  // namespace

TEST_F(TSaveTest, EscWritesTheEditedTextWithCrLfAndKeepsItsOldBytesInOneBackup) {
    // LF ends and a last line without one: everything is written back with CR LF.
    const std::string old = Lines(99, "\n") + "last";
    Show(old);
    const std::string listing = Ed->Filer->ParentFileName();
    ASSERT_FALSE(listing.empty());
    ASSERT_GE(Ed->Pager->Count(), 3);
    const std::int32_t third = Ed->Pager->FirstStrNum(3);

    GoTo(2, 1);
    Press(Qt::Key_End);
    Type(std::string(80, 'W'));  // wider than the page picture
    GoTo(third, 5);
    Press(Qt::Key_Delete, 4);  // narrower: "line" + the rest
    GoTo(100, 2);
    Type("A");

    Press(Qt::Key_Escape);
    EXPECT_EQ(Ed->Filer->CurFileName(), listing);
    std::string expected;
    for (int i = 1; i <= 99; ++i) {
        std::string line = "line " + std::to_string(i);
        if (i == 2) line += std::string(80, 'W');
        if (i == third) line = "line";
        expected += line + "\r\n";
    }
    expected += "lAst\r\n";
    EXPECT_EQ(ReadFileBytes(f), expected);
    ASSERT_EQ(Backups(), std::vector<std::string>{"t.txt~100000"});
    EXPECT_EQ(ReadFileBytes(Dir.File("t.txt~100000")), old);
    EXPECT_EQ(Ed->EditCount, 0);
    EXPECT_TRUE(Recorder().Boxes.empty()) << Recorder().Texts()[0];

    // Shown again, the text reads as it was written, the caret on the line it was left
    // on; leaving it unedited writes nothing more.
    Ed->OpenFile(f, 1);
    EXPECT_EQ(Ed->Pager->TotalStr, 100);
    EXPECT_EQ(Ed->CaretLineText(), "lAst");
    Press(Qt::Key_Escape);
    EXPECT_EQ(ReadFileBytes(f), expected);
    EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(TSaveTest, ATextOpenedAndLeftWithoutAnEditIsNeverWritten) {
    Show("abc\r\nlast");
    struct stat before {}, after {};
    ASSERT_EQ(::stat(f.c_str(), &before), 0);
    Type("a");  // the same character: no edit
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    ASSERT_EQ(::stat(f.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(ReadFileBytes(f), "abc\r\nlast");
    EXPECT_TRUE(Backups().empty());
    EXPECT_FALSE(FileExistsForTest(Dir.File("~b$t.txt")));
}

TEST_F(TSaveTest, AFailedWriteChangesNothingAndKeepsTheEditsForAnotherTry) {
    const std::string old = Lines(20000, "\r\n");  // about 200 KiB
    Show(old);
    Type("X");
    bool ok = true;
    WithFileSizeLimit([&] { ok = Ed->SaveText(); });

    EXPECT_FALSE(ok);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0].rfind("W:Filer.MapW.IErr=2\n", 0), 0u) << Recorder().Texts()[0];
    EXPECT_EQ(ReadFileBytes(f), old);
    EXPECT_TRUE(Backups().empty());  // no partial copy left either
    ASSERT_GT(Ed->Pager->Count(), 0);
    EXPECT_EQ(Ed->Pager->Page(1)->GetStr(1), "Xine 1");

    ASSERT_TRUE(Ed->SaveText());  // room again: the same edits are written
    EXPECT_EQ(ReadFileBytes(f), "X" + old.substr(1));
    EXPECT_EQ(ReadFileBytes(Dir.File("t.txt~100000")), old);
}

TEST_F(TSaveTest, ClosingWhileTheTextCannotBeWrittenKeepsTheWindowAndTheEdits) {
    const std::string old = Lines(20000, "\r\n");
    Show(old);
    Type("X");
    WithFileSizeLimit([&] { EdForm->close(); });

    EXPECT_FALSE(EdForm->Closed());
    EXPECT_EQ(ReadFileBytes(f), old);
    ASSERT_GT(Ed->Pager->Count(), 0);
    EXPECT_EQ(Ed->Pager->Page(1)->GetStr(1), "Xine 1");

    EdForm->close();  // room again: the close writes the edits and goes ahead
    EXPECT_TRUE(EdForm->Closed());
    EXPECT_EQ(ReadFileBytes(f), "X" + old.substr(1));
}

TEST_F(TSaveTest, ATextRemovedByAnotherProgramWhileShownIsWrittenAnewWithTheEdits) {
    const std::string old = Lines(4000, "\r\n");
    Show(old);
    Type("X");
    ASSERT_EQ(::unlink(f.c_str()), 0);
    Press(Qt::Key_Escape);
    EXPECT_EQ(ReadFileBytes(f), "X" + old.substr(1));
    EXPECT_TRUE(Backups().empty());  // there was nothing left to keep
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("удалён другой программой"_w), std::string::npos) << Recorder().Texts()[0];
}

TEST_F(TSaveTest, ATextCutShortByAnotherProgramWhileShownKeepsTheEditsAndWhatWasLeft) {
    const std::string old = Lines(4000, "\r\n");
    Show(old);
    Type("X");
    ASSERT_EQ(::truncate(f.c_str(), 10), 0);
    Press(Qt::Key_Escape);
    // The edited line is written as it is on the screen, the rest as the view reads it
    // (what is gone from the disk reads as zeros), and the user is told so.
    EXPECT_EQ(ReadFileBytes(f).substr(0, 8), "Xine 1\r\n");
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(ReadFileBytes(Dir.File(Backups()[0])), old.substr(0, 10));
    ASSERT_FALSE(Recorder().Boxes.empty());
    EXPECT_NE(Recorder().Texts()[0].find("укорочен другой программой"_w), std::string::npos) << Recorder().Texts()[0];
    EXPECT_NE(Recorder().Texts()[0].find(f), std::string::npos) << Recorder().Texts()[0];
}

TEST_F(TSaveTest, AFileChangedInPlaceWhileItIsWrittenBackIsLeftAsItIsAndTheEditsKept) {
    // The pages never shown are read from the file's view as they are written, so their
    // lines now differ from those that were counted: the copy is given up, nothing is
    // written past it, and the edits stay for another try.
    const std::string old = Lines(4000, "\r\n");
    Show(old);
    Type("X");
    gRewrittenInPlace = f;
    SetWriteBackProbe(RewriteInPlace);
    const bool ok = Ed->SaveText();
    SetWriteBackProbe(nullptr);
    gRewrittenInPlace.clear();

    EXPECT_FALSE(ok);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Texts()[0].rfind("W:Filer.MapW.IErr=8\n", 0), 0u) << Recorder().Texts()[0];
    EXPECT_EQ(ReadFileBytes(f), std::string(old.size(), 'x'));
    EXPECT_TRUE(Backups().empty());  // neither a backup nor the given-up copy
    EXPECT_EQ(Ed->Pager->Page(1)->GetStr(1), "Xine 1");

    ASSERT_TRUE(Ed->SaveText());  // the text as it reads now, with the edit
    EXPECT_EQ(ReadFileBytes(f).substr(0, 8), "Xine 1\r\n");
    EXPECT_EQ(Backups().size(), 1u);
}
