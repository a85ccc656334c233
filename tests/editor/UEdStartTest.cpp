// Start hands a name to the desktop's opener or runs a program, as one argument and
// without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "app/UMain.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "platform/Files.h"
#include "support/EditorHarness.h"

using namespace yve;
using namespace yve::test;
namespace fs = std::filesystem;

namespace {

class TStartTest : public TEditorTest {
protected:
    void SetUp() override {
        TEditorTest::SetUp();
        fs::create_directories(Dir.File("bin"));
        // A stand-in opener that records how many arguments it got and the first one.
        WriteFileBytes(Dir.File("bin/xdg-open"),
                       "#!/bin/sh\nprintf '%s' \"$#\" > \"$YVE_TEST_OUT.n\"\n"
                       "printf '%s' \"$1\" > \"$YVE_TEST_OUT.tmp\" && mv \"$YVE_TEST_OUT.tmp\" \"$YVE_TEST_OUT\"\n");
        fs::permissions(Dir.File("bin/xdg-open"), fs::perms::owner_all);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (Dir.File("bin") + ":" + oldPath_).c_str(), 1);
        setenv("YVE_TEST_OUT", Dir.File("opened").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("YVE_TEST_OUT");
        TEditorTest::TearDown();
    }
    // What the opener received; empty when it did not run within a few seconds.
    std::string Opened() {
        for (int i = 0; i < 200 && !fs::exists(Dir.File("opened")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!fs::exists(Dir.File("opened"))) return {};
        EXPECT_EQ(ReadFileBytes(Dir.File("opened.n")), "1");
        const std::string s = ReadFileBytes(Dir.File("opened"));
        fs::remove(Dir.File("opened"));
        return s;
    }
    // The caret to the listing line of an entry.
    void CaretToEntry(const std::string& sysName) {
        const std::string link = "!----!" + WinName(Dir.Path() + "/" + sysName);
        for (int line = 1; line <= 200; ++line) {
            Command(TCmd::Jump, std::to_string(line) + " 1");
            const std::string text = Ed->CaretLineText();
            if (text.size() >= link.size() && text.compare(text.size() - link.size(), link.size(), link) == 0) return;
        }
        FAIL() << "no listing line for " << sysName;
    }
    std::string oldPath_;
};

}  // namespace

TEST_F(TStartTest, NamesReachTheOpenerWholeAndNoShellReadsThem) {
    const std::string odd = "we \"ird\"; $(touch pwned) `id` 'q'\nname.txt";
    WriteFileBytes(Dir.File(odd), "x");
    WriteFileBytes(Dir.File("RUN.EXE"), "x");  // programs are told by a lower-case ending only
    Start();
    Recorder().Clear();  // the first run's boxes about missing data files
    CaretToEntry(odd);
    Command(TCmd::Start);
    EXPECT_EQ(Opened(), Dir.File(odd));
    CaretToEntry("RUN.EXE");
    Command(TCmd::Start);
    EXPECT_EQ(Opened(), Dir.File("RUN.EXE"));
    EXPECT_FALSE(fs::exists(Dir.File("pwned")));
    EXPECT_TRUE(Recorder().Texts().empty());

    // An address is handed on as it is; Enter finds no file behind it.
    WriteFileBytes(Dir.File("links.txt"), "see https://example.org/a_b now\r\n");
    Show("links.txt");
    Command(TCmd::Jump, "1 8");
    Command(TCmd::Start);
    EXPECT_EQ(Opened(), "https://example.org/a_b");
    Command(TCmd::Enter);
    EXPECT_EQ(EdForm->windowTitle().toStdString(), "yve - " + Dir.File("links.txt"));
}

TEST_F(TStartTest, ProgramsRunInTheirDirectoryOrSayTheyCannot) {
    fs::create_directories(Dir.File("tools"));
    WriteFileBytes(Dir.File("tools/run.exe"), "#!/bin/sh\npwd > ran\n");
    fs::permissions(Dir.File("tools/run.exe"), fs::perms::owner_all);
    WriteFileBytes(Dir.File("tools/bad.exe"), "not a program");
    Start();
    Recorder().Clear();  // the first run's boxes about missing data files
    Show("tools/micros.dir");
    CaretToEntry("tools/run.exe");
    Command(TCmd::Start);
    // The shell makes the file before pwd writes into it: wait for what it writes.
    for (int i = 0; i < 200 && ReadFileBytes(Dir.File("tools/ran")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(ReadFileBytes(Dir.File("tools/ran")), Dir.File("tools") + "\n");
    EXPECT_TRUE(Recorder().Texts().empty());

    CaretToEntry("tools/bad.exe");
    Command(TCmd::Start);
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:Can't execute!"});
    EXPECT_FALSE(fs::exists(Dir.File("opened"))) << "a program is never handed to the opener";
}
