#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "config/UPref.h"
#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"

// The real program asked for help, its version, given an option it does not know or a
// name it cannot open: it answers on the right stream with the right status, needs no
// display for it, and leaves the working directory as it found it.
namespace {
struct TCommandLineCase {
    QStringList Args;
    int Status;
    const char* Out;  // pattern stdout must match
    const char* Err;  // pattern stderr must match
};

void PrintTo(const TCommandLineCase& c, std::ostream* os) {
    *os << "yve " << c.Args.join(' ').toStdString();
}

class TCommandLineTest : public ::testing::TestWithParam<TCommandLineCase> {};

TEST_P(TCommandLineTest, AnswersAndWritesNothing) {
    const auto& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Names that are there but cannot be shown.
    ASSERT_EQ(::mkfifo(QDir(dir.path()).filePath("fifo").toLocal8Bit().constData(), 0600), 0);
    yve::test::WriteFileBytes(QDir(dir.path()).filePath("file").toStdString(), "text\r\n");
    QProcess yve;
    yve.setWorkingDirectory(dir.path());
    auto env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    yve.setProcessEnvironment(env);
    yve.start(YVE_BINARY, c.Args);
    ASSERT_TRUE(yve.waitForFinished(60000)) << "yve did not end";
    const QString out = QString::fromUtf8(yve.readAllStandardOutput());
    const QString err = QString::fromUtf8(yve.readAllStandardError());
    EXPECT_EQ(yve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(yve.exitCode(), c.Status) << err.toStdString();
    EXPECT_TRUE(QRegularExpression(c.Out).match(out).hasMatch()) << out.toStdString();
    EXPECT_TRUE(QRegularExpression(c.Err).match(err).hasMatch()) << err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              (QStringList{"fifo", "file"}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, TCommandLineTest,
    ::testing::Values(
        TCommandLineCase{{"--version"}, 0, R"(^yve \d+\.\d+(\.\d+)*\n$)", "^$"},
        TCommandLineCase{{"--help"}, 0, R"(^Usage: yve [\s\S]*--version)", "^$"},
        TCommandLineCase{{"-h", "--bogus"}, 0, "^Usage: yve ", "^$"},
        TCommandLineCase{{"--bogus"}, 2, "^$", R"(^yve: unknown option '--bogus'\n)"},
        TCommandLineCase{{"-x"}, 2, "^$", R"(^yve: unknown option '-x'\n)"},
        // Qt's own options are passed over, with their values, before the unknown one.
        TCommandLineCase{{"-style", "fusion", "--geometry=10x10", "-reverse", "--nope"}, 2, "^$",
                         R"(^yve: unknown option '--nope'\n)"},
        TCommandLineCase{{"-platform"}, 2, "^$", R"(^yve: option '-platform' needs a value\n)"}));

INSTANTIATE_TEST_SUITE_P(
    Names, TCommandLineTest,
    ::testing::Values(
        TCommandLineCase{{"missing.txt"}, 2, "^$", R"(^yve: cannot open 'missing.txt': No such file or directory\n$)"},
        TCommandLineCase{{"file/x"}, 2, "^$", R"(^yve: cannot open 'file/x': Not a directory\n$)"},
        // A FIFO would block the start until somebody writes into it.
        TCommandLineCase{{"fifo"}, 2, "^$", R"(^yve: cannot open 'fifo': not a regular file or directory\n$)"},
        TCommandLineCase{{""}, 2, "^$", R"(^yve: an empty name names no file\n$)"},
        TCommandLineCase{{"file", "file"}, 2, "^$", R"(^yve: one file or directory at a time, not 2\n)"},
        // After "--" a leading "-" is part of a name, Qt's options included.
        TCommandLineCase{{"--", "-gone"}, 2, "^$", R"(^yve: cannot open '-gone': No such file)"},
        TCommandLineCase{{"--", "-style"}, 2, "^$", R"(^yve: cannot open '-style': No such file)"},
        TCommandLineCase{{"--", "file", "--version"}, 2, "^$", R"(^yve: one file or directory at a time)"}));

// Starts the real program (no display needed: Qt's offscreen platform) in a data directory
// where it shows no first-run boxes.
class TStartNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString d = dir_.path();
        const std::string data = d.toStdString() + "/";
        yve::test::WriteFileBytes(data + "yve.ini", "[YVE]\r\n<MainDir=" + data + ">\r\n");
        for (const char* empty : {"Tras.txt", "History.txt", "Stack.txt"}) yve::test::WriteFileBytes(data + empty, "");
        yve::test::WriteFileBytes(data + "FldLst.txt",
                                  yve::test::ReadFileBytes(YVE_TEST_DATA_DIR "/config/FldLst.txt"));
        yve::Saver.MainDir = data;
        yve::TPref().WriteDefaults();
        yve::Saver.MainDir.clear();
    }
    std::string Data() const { return dir_.path().toStdString() + "/"; }

    // Runs yve with the arguments until its tables name the file (spelt as inside the
    // program), then closes it as the desktop would; the tables are as that close wrote them.
    void RunUntilListed(const QStringList& args, const std::string& fullName) {
        QProcess yve;
        yve.setWorkingDirectory(dir_.path());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Nothing of the program's depends on a home directory.
        env.insert("HOME", dir_.path() + "/no such home");
        env.remove("XDG_RUNTIME_DIR");
        yve.setProcessEnvironment(env);
        yve.start(YVE_BINARY, args);
        ASSERT_TRUE(yve.waitForStarted());
        bool listed = false;
        for (int i = 0; i < 600 && !listed && yve.state() == QProcess::Running; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            listed = yve::test::ReadFileBytes(Data() + "History.txt").find(ExtractName(fullName)) != std::string::npos;
        }
        ::kill(pid_t(yve.processId()), SIGTERM);
        ASSERT_TRUE(yve.waitForFinished(60000)) << "yve did not close";
        EXPECT_EQ(yve.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(yve.exitCode(), 0) << yve.readAllStandardError().toStdString();
        EXPECT_TRUE(listed) << "the tables never named " << fullName;
    }
    static std::string ExtractName(const std::string& full) { return full.substr(full.rfind('/') + 1); }

    // The rows of a table: its "|"-separated fields, blanks trimmed; the header row first.
    std::vector<std::vector<std::string>> Rows(const char* table) const {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(yve::test::ReadFileBytes(Data() + table));
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] != '|') continue;
            std::vector<std::string> fields;
            std::istringstream cells(line.substr(1));
            for (std::string cell; std::getline(cells, cell, '|');) {
                const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
                fields.push_back(b == std::string::npos ? std::string() : cell.substr(b, e - b + 1));
            }
            rows.push_back(fields);
        }
        return rows;
    }
    static int Column(const std::vector<std::vector<std::string>>& rows, const std::string& name) {
        for (std::size_t i = 0; !rows.empty() && i < rows[0].size(); ++i)
            if (rows[0][i] == name) return int(i);
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    // The file ID History.txt gives a full name.
    std::string FileId(const std::string& full) const {
        const auto rows = Rows("History.txt");
        const int id = Column(rows, "ID"), path = Column(rows, "Path"), name = Column(rows, "Name");
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r][std::size_t(path)] + rows[r][std::size_t(name)] == full) return rows[r][std::size_t(id)];
        return {};
    }
    // The file ID of the visit a file's visit came from, by Stack.txt.
    std::string ParentFileId(const std::string& fileId) const {
        const auto rows = Rows("Stack.txt");
        const int idf = Column(rows, "IDF"), pf = Column(rows, "PF");
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r][std::size_t(idf)] == fileId) return rows[r][std::size_t(pf)];
        return {};
    }

    QTemporaryDir dir_;
};

struct TNameCase {
    const char* OnDisk;  // UTF-8; ending in "/": a directory
    QStringList Before;  // arguments before the name
    const char* Arg;     // the name as given, relative to the working directory
    const char* Inside;  // the file shown, spelt as inside the program (UTF-8 here)
};

void PrintTo(const TNameCase& c, std::ostream* os) { *os << c.Arg; }

class TStartNameCases : public TStartNameTest, public ::testing::WithParamInterface<TNameCase> {};

// A file or directory named at the start is shown, entered from the listing the start
// resumed (the first start's), so Esc leads back to it; every name on disk reaches its file.
TEST_P(TStartNameCases, OpensTheNamedFileFromTheResumedVisit) {
    const auto& c = GetParam();
    const std::string onDisk = dir_.path().toStdString() + "/" + c.OnDisk;
    if (onDisk.back() == '/')
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(onDisk)));
    else
        yve::test::WriteFileBytes(onDisk, "text\r\n");
    const std::string shown = yve::Utf8ToWin(Data() + c.Inside);
    RunUntilListed(c.Before + QStringList{QString::fromUtf8(c.Arg)}, shown);
    const std::string id = FileId(shown);
    ASSERT_FALSE(id.empty()) << "History.txt does not name " << shown;
    EXPECT_EQ(ParentFileId(id), FileId(Data() + "micros.dir"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TStartNameCases,
    ::testing::Values(TNameCase{"with blank.txt", {}, "with blank.txt", "with blank.txt"},
                      TNameCase{"quote\"d 'one'.txt", {}, "quote\"d 'one'.txt", "quote\\x22d 'one'.txt"},
                      TNameCase{"Привет мир.txt", {}, "./Привет мир.txt", "Привет мир.txt"},
                      TNameCase{"中文.txt", {}, "中文.txt", "\\u4E2D\\u6587.txt"},
                      TNameCase{"-dash.txt", {"--"}, "-dash.txt", "-dash.txt"},
                      TNameCase{"Папка/", {"-style", "fusion"}, "Папка", "Папка/micros.dir"},
                      TNameCase{"sub/", {}, "sub/", "sub/micros.dir"}));

// The working directory keeps yve.ini: where none is and none can be made, the program
// says so and does not start.
TEST(CommandLine, UnwritableWorkingDirectoryWithoutYveIniIsRefusedWithAMessage) {
    yve::test::TTempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    // The unprivileged child may not reach the build tree (a checkout under a private
    // directory): it runs a copy of the program from a directory it can reach.
    yve::test::TTempDir bin;
    ::chmod(bin.Path().c_str(), 0755);
    const std::string program = bin.Path() + "/yve";
    std::filesystem::copy_file(YVE_BINARY, program);
    ::chmod(program.c_str(), 0755);
    yve::test::RunWithReadOnlyDirs({dir.Path()}, [&] {
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(err[1], 2);
            if (::chdir(dir.Path().c_str()) != 0) ::_exit(100);
            ::unsetenv("DISPLAY");
            ::execl(program.c_str(), "yve", static_cast<char*>(nullptr));
            ::_exit(101);
        }
        ::close(err[1]);
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << text;
        EXPECT_NE(text.find("yve: cannot make yve.ini in the working directory '" + dir.Path() + "'"),
                  std::string::npos)
            << text;
    });
    EXPECT_TRUE(QDir(QString::fromStdString(dir.Path())).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
}  // namespace
