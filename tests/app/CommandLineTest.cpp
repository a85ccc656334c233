#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ostream>

// The real program asked for help, its version or given an option it does not know: it
// answers on the right stream with the right status, needs no display for it, and leaves
// the working directory as it found it.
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
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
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
}  // namespace
