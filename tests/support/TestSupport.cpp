/*
 * Implements the shared fixtures: a message sink that records boxes and turns a stop into an
 * exception, a temporary directory made with mkdtemp and removed recursively, and a fixture that
 * moves into that directory for each test. It also holds whole-file helpers and a forked check
 * that runs code where given directories cannot be written. TWorkDirTest owns its TTempDir, so the
 * directory exists before SetUp changes into it and is removed only after TearDown has changed
 * back.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yve::test {

void TMessageRecorder::ShowBox(const std::string& caption, const std::string& text) {
    Boxes.push_back({caption, text});
}

void TMessageRecorder::Stop(int exitCode) {
    ++Stops;
    // Throwing unwinds the code under test back to the test, and Stops is counted first so the
    // stop stays visible when the exception is caught.
    throw TProgramStopped(exitCode);
}

std::vector<std::string> TMessageRecorder::Texts() const {
    std::vector<std::string> out;
    for (const auto& b : Boxes) out.push_back(b.Text);
    return out;
}

TMessageRecorder& Recorder() {
    // A function-local static, built on first call and shared by every test of the run.
    static TMessageRecorder recorder;
    return recorder;
}

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yve-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed; on failure the
    // constructor throws and no object exists with an unset path.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TTempDir::~TTempDir() {
    // Every step uses the error_code overloads, so a failure leaves files behind instead of
    // throwing from a destructor.
    std::error_code ec;
    // Give back write permission first so read-only fixtures can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TWorkDirTest::SetUp() {
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(Dir.Path());
    // The recorder is shared by the whole run, so boxes from an earlier test are dropped here.
    Recorder().Clear();
}

void TWorkDirTest::TearDown() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace yve::test

namespace yve::test {
bool FileExistsForTest(const std::string& path) { return std::filesystem::exists(path); }
}  // namespace yve::test

namespace yve::test {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

void RunWithReadOnlyDirs(const std::vector<std::string>& dirs, const std::function<void()>& body) {
    namespace fs = std::filesystem;
    // Root ignores file modes, so for root the child drops to nobody instead; otherwise the write
    // bits are taken away here, in the parent.
    const bool root = ::geteuid() == 0;
    if (!root) {
        for (const auto& dir : dirs)
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    // Flushing before the fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Groups are dropped first, then the group id, then the user id, because after setuid the
        // process may no longer change its groups; exit code 3 reports any failure.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        for (const auto& dir : dirs)
            if (::access(dir.c_str(), W_OK) == 0) ::_exit(4);  // writable after all
        if (::chdir("/") != 0) ::_exit(5);
        body();
        std::fflush(stdout);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    // Codes 3 to 5 are setup failures the child reports before body runs; checking them first
    // keeps a broken setup from passing for a result of body.
    const int code = WEXITSTATUS(status);
    ASSERT_NE(code, 3) << "could not become the user nobody to make a directory read-only";
    ASSERT_NE(code, 4) << "could not make the directories read-only: the check would prove nothing";
    ASSERT_NE(code, 5) << "the unprivileged child could not leave the working directory";
    EXPECT_EQ(code, 0) << "the checks above, made in the child, failed";
}

void HandToUnprivileged(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
}

std::map<std::string, std::string> DirSnapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // Each value joins the lstat modification time in seconds and nanoseconds with a regular
        // file's content, so a touch or a rewrite both change it, and a directory contributes its
        // time only.
        out[e.path().filename().string()] = std::to_string(st.st_mtim.tv_sec) + "." +
                                            std::to_string(st.st_mtim.tv_nsec) +
                                            (e.is_regular_file() ? ReadFileBytes(e.path().string()) : "");
    }
    return out;
}

}  // namespace yve::test
