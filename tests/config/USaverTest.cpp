/*
 * Exercises the shared Saver object: reading yve.ini, creating it with default keys when it is
 * absent, resolving data files against MainDir, opening them in read, write or truncate modes, and
 * the exclusive lock that keeps a second copy of the program off the same data directory. Saver
 * and TrasFlags are process-wide, so the fixture closes both Saver files and clears MainDir before
 * and after each test, and it zeroes the trace flags for the test's duration. LoadTras is always
 * called after ReadIni because it finds Tras.txt through the MainDir that ReadIni sets.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "config/USaver.h"
#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"
#include "util/ScopedValue.h"

using namespace yve;
using namespace yve::test;

namespace {

class SaverTest : public TWorkDirTest {
protected:
    // Closing both files and clearing MainDir makes every test see a first start, whatever an
    // earlier test left open in the shared Saver.
    void SetUp() override {
        TWorkDirTest::SetUp();
        Saver.CloseOut();
        Saver.CloseIni();
        Saver.MainDir.clear();
    }
    // The same reset is done before the base class removes the work directory, so no open file or
    // lock still points into it.
    void TearDown() override {
        Saver.CloseOut();
        Saver.CloseIni();
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }
    // The form ReadIni stores MainDir in: the work directory with exactly one trailing slash.
    std::string DirSlash() const { return Dir.Path() + "/"; }
    const TScopedValue<std::uint32_t> tracesOff_{TrasFlags, 0u};  // given back after the test
};

// Appends CRLF after every line to match the ini files' line ends; {"a", "b"} gives "a\r\nb\r\n",
// and an empty list gives "".
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace

// The first ReadIni writes the default ini and LoadTras writes the default Tras.txt, each with a
// warning; a second start on those files must raise no box at all.
TEST_F(SaverTest, FirstStartWritesIniAndTrasThenSecondStartIsSilent) {
    Saver.ReadIni();
    LoadTras();
    EXPECT_EQ(Saver.MainDir, DirSlash());
    EXPECT_EQ(ReadFileBytes(Dir.File("yve.ini")),
              Lines({"[YVE]", "<MainDir=" + DirSlash() + ">", "<Inf=FldLst.txt>",
                     "<Plain=Plain.txt>", "<History=History.txt>", "<Stack=Stack.txt>",
                     "<Macro=Macro.txt>", "<MonLog=MonLog.txt>", "<Tras=Tras.txt>"}));
    // The Tras.txt written on first start must match the reference copy in the test data byte for
    // byte.
    EXPECT_EQ(ReadFileBytes(Dir.File("Tras.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/config/Tras.txt"));
    // The default flags are bits 1, 6, 7, 8, 12 and 16; that is 2 + 64 + 128 + 256 + 4096 + 65536
    // = 70082.
    EXPECT_EQ(TrasFlags, (1u << 1) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 12) | (1u << 16));
    EXPECT_EQ(Recorder().Texts(),
              (std::vector<std::string>{"W:создаём YVE.INI в каталоге "_w + DirSlash(),
                                        "W:Файл "_w + DirSlash() + "Tras.txt НЕ НАЙДЕН!"_w}));

    Recorder().Clear();
    // CloseIni releases the directory lock, so the same process can start again as a second run.
    Saver.CloseIni();
    Saver.ReadIni();
    LoadTras();
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(SaverTest, WrongFirstLineStopsBeforeAnythingIsWritten) {
    // The header check is exact: a lowercase header, surrounding spaces, or an empty first line
    // all stop the program.
    for (const std::string first : {"[yve]", "[YVE] ", "", " [YVE]"}) {
        Recorder().Clear();
        WriteFileBytes(Dir.File("yve.ini"), first + "\r\n<MainDir=" + DirSlash() + ">\r\n");
        EXPECT_THROW(Saver.ReadIni(), TProgramStopped) << first;
        EXPECT_EQ(Recorder().Texts(),
                  std::vector<std::string>{"W:Первая строка yve.ini должна содержать \"[YVE]\""_w});
        // Tras.txt is still absent, which shows that the header check runs before anything is
        // written.
        EXPECT_FALSE(FileExistsForTest(Dir.File("Tras.txt")));
        // Closing between iterations means the next ReadIni starts from a closed Saver.
        Saver.CloseIni();
    }
}

TEST_F(SaverTest, MainDirMovesEveryDataFileAndTheFirstKeyWins) {
    TTempDir other;
    // Lines without the <key=value> shape, including the bare "MainDir", are skipped; of the two
    // MainDir keys, the earlier one is used.
    WriteFileBytes(Dir.File("yve.ini"),
                   Lines({"[YVE]", "junk without equals", "<Plain=Other.txt>",
                          "<MainDir=" + other.Path() + ">", "<MainDir=" + DirSlash() + ">",
                          "MainDir"}));
    Saver.ReadIni();
    EXPECT_EQ(Saver.MainDir, other.Path() + "/");  // a trailing "/" is added
    LoadTras();
    EXPECT_TRUE(FileExistsForTest(other.File("Tras.txt")));
    EXPECT_FALSE(FileExistsForTest(Dir.File("Tras.txt")));
    // PickValue returns the raw value of a key, or an empty string when the key is missing, while
    // DataFileName keeps the built-in name whatever the ini says.
    EXPECT_EQ(Saver.PickValue("Plain"), "Other.txt");
    EXPECT_EQ(Saver.PickValue("Absent"), "");
    EXPECT_EQ(Saver.DataFileName("Plain"), "Plain.txt");  // the ini lines do not rename files
}

TEST_F(SaverTest, PickOutNamesModesAndMistakes) {
    Saver.ReadIni();
    Recorder().Clear();

    // An empty name raises a warning; unknown or wrongly cased names just return false with no
    // box.
    EXPECT_FALSE(Saver.PickOut(""));
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:не задан параметр процедуры USaver.PickOut!"_w});

    Recorder().Clear();
    EXPECT_FALSE(Saver.PickOut("Nonsense"));
    EXPECT_FALSE(Saver.PickOut("plain"));  // names are case-sensitive
    EXPECT_TRUE(Recorder().Boxes.empty());

    // A trailing S opens the file for writing; no suffix and a trailing L both reopen it for
    // reading the line written here.
    ASSERT_TRUE(Saver.PickOut("PlainS"));
    Saver.OutFile.WriteLn("one");
    EXPECT_TRUE(Saver.CloseOut());
    for (const char* name : {"Plain", "PlainL"}) {
        ASSERT_TRUE(Saver.PickOut(name));
        std::string line;
        EXPECT_TRUE(Saver.OutFile.ReadLn(line));
        EXPECT_EQ(line, "one");
        Saver.CloseOut();
    }
    // Reopening with S truncates the file, so closing straight away leaves it empty.
    ASSERT_TRUE(Saver.PickOut("PlainS"));  // "S" truncates
    EXPECT_TRUE(Saver.CloseOut());
    EXPECT_EQ(ReadFileBytes(Dir.File("Plain.txt")), "");
}

TEST_F(SaverTest, MissingMainDirStopsAtTheFirstDataFile) {
    // An ini without a MainDir key reads without error and leaves MainDir empty; the program stops
    // only when a data file is first needed.
    WriteFileBytes(Dir.File("yve.ini"), Lines({"[YVE]", "<Inf=FldLst.txt>"}));
    Saver.ReadIni();
    EXPECT_EQ(Saver.MainDir, "");
    EXPECT_THROW(Saver.PickOut("Tras"), TProgramStopped);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:MainDir не найден - не было обращения к ini файлу!"_w});
}

TEST_F(SaverTest, UnwritableDataDirectoryStopsWithAClearMessage) {
    // A nested directory that does not exist makes the Tras.txt write fail; the last message names
    // the full path.
    const std::string missing = Dir.Path() + "/no/such/dir/";
    WriteFileBytes(Dir.File("yve.ini"), Lines({"[YVE]", "<MainDir=" + missing + ">"}));
    Saver.ReadIni();
    EXPECT_THROW(LoadTras(), TProgramStopped);
    ASSERT_FALSE(Recorder().Texts().empty());
    EXPECT_EQ(Recorder().Texts().back(),
              "W:Невозможно открыть для записи Tras файл <"_w + missing + "Tras.txt>");
}

// A second copy of the program on the same data directory would write its own idea of
// the tables over the first one's: it is stopped at once, and says why.
TEST_F(SaverTest, ASecondCopyOnTheSameDataDirectoryStopsAndTheDirectoryIsFreeAfterClose) {
    TTempDir data;
    WriteFileBytes(Dir.File("yve.ini"), Lines({"[YVE]", "<MainDir=" + data.Path() + "/>"}));
    // Another process's lock: a descriptor of its own on the data directory.
    auto otherCopyLocks = [&] {
        // Opens the data directory itself and tries a non-blocking exclusive flock. The result is
        // the descriptor now holding the lock, or -1 when the lock is already held. Because flock
        // locks belong to open file descriptions, this conflicts with Saver's own lock even inside
        // one process.
        const int fd = ::open(data.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        ::close(fd);
        return -1;
    };

    const int other = otherCopyLocks();
    ASSERT_GE(other, 0);
    // While the lock is held elsewhere, ReadIni stops with a message that names the directory.
    EXPECT_THROW(Saver.ReadIni(), TProgramStopped);
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:С каталогом данных "_w + data.Path() +
                                                           "/ уже работает другая копия yve. Закройте её и запустите снова."_w});
    ::close(other);

    Recorder().Clear();
    // Once the other descriptor is closed, ReadIni succeeds and keeps the lock until CloseIni.
    Saver.ReadIni();
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_EQ(otherCopyLocks(), -1) << "the running copy holds its data directory";
    Saver.CloseIni();
    const int after = otherCopyLocks();
    EXPECT_GE(after, 0) << "closing lets the next copy in";
    ::close(after);
}
