// Writing a file's new content in place: what stands on disk after a success, after
// each kind of failure, and after the process is killed at any moment of the save.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WriteBack.h"
#include "support/TestSupport.h"

using namespace yve;
using namespace yve::test;
namespace fs = std::filesystem;

namespace {

// Each test works in its own directory, which TWorkDirTest provides.
class WriteBackTest : public TWorkDirTest {
protected:
    std::string F(const std::string& name) { return Dir.File(name); }
    // Saves bytes through WriteBack, whose callback fills a buffer of the given size. Every save
    // in the same test uses the stamp "101500" unless told otherwise, so backups made in one
    // second end up sharing that suffix.
    static TWriteBackResult Save(const std::string& name, const std::string& bytes,
                                 const std::string& stamp = "101500") {
        return WriteBack(
            name, std::int64_t(bytes.size()), [&bytes](char* p) {
                std::memcpy(p, bytes.data(), bytes.size());
                return true;
            },
            stamp);
    }
    // The names in the working directory.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir.Path())) names.insert(e.path().filename().string());
        return names;
    }
};

// Runs body in a child process and returns its exit code (or 128 + the signal).
template <typename TBody>
int InChild(TBody body) {
    // Buffered output is flushed first so that the child cannot print it a second time.
    std::fflush(nullptr);
    // Running in a fork keeps rlimits, kills and global probe settings inside the child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Using 128 plus the signal keeps kills apart from WriteBack error codes; the kill test
    // compares against 128 + SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Makes deterministic lowercase text in which the seed shifts the pattern: with seed 1, byte 0 is
// 'b' and byte 1 is 'i'. This lets old and new contents of nearly the same size be told apart.
std::string Text(std::size_t size, char seed) {
    std::string s(size, ' ');
    for (std::size_t i = 0; i < size; ++i) s[i] = char('a' + (i * 7 + std::size_t(seed)) % 26);
    return s;
}

}  // namespace

TEST_F(WriteBackTest, NewContentInPlaceOldKeptBesideWithPermissionsAndNoBackupEverReplaced) {
    const std::string f = F("a.txt");
    WriteFileBytes(f, "old\r\n");
    ::chmod(f.c_str(), 0640);
    TWriteBackResult r = Save(f, "new one\r\n");
    ASSERT_TRUE(r.Ok()) << r.ErrText;
    EXPECT_EQ(ReadFileBytes(f), "new one\r\n");
    // The old content moves to a backup named after the file, "~" and the stamp.
    EXPECT_EQ(r.Backup, f + "~101500");
    EXPECT_EQ(ReadFileBytes(f + "~101500"), "old\r\n");
    struct stat st;
    ::stat(f.c_str(), &st);
    // The new file keeps the old mode bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Two more saves in the same second: each keeps its own backup.
    ASSERT_TRUE(Save(f, "third").Ok());
    r = Save(f, "");
    ASSERT_TRUE(r.Ok());
    // The second and third saves in the same second find the stamp name taken and add ".1" and
    // then ".2"; no backup is ever overwritten.
    EXPECT_EQ(r.Backup, f + "~101500.2");
    EXPECT_EQ(ReadFileBytes(f + "~101500.1"), "new one\r\n");
    EXPECT_EQ(ReadFileBytes(f + "~101500.2"), "third");
    EXPECT_EQ(ReadFileBytes(f), "");
    // No temporary files remain, only the file and its three backups.
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "a.txt~101500", "a.txt~101500.1", "a.txt~101500.2"}));
}

TEST_F(WriteBackTest, ALinkStaysALinkAndHardLinksKeepTheOldContent) {
    fs::create_directory(F("real"));
    WriteFileBytes(F("real/t.txt"), "old");
    fs::create_symlink("real/t.txt", F("link.txt"));
    TWriteBackResult r = Save(F("link.txt"), "new");
    ASSERT_TRUE(r.Ok()) << r.ErrText;
    EXPECT_TRUE(fs::is_symlink(F("link.txt")));
    EXPECT_EQ(ReadFileBytes(F("link.txt")), "new");
    // The save follows the link, so both the backup and the new content sit in real/, and the link
    // itself is kept.
    EXPECT_EQ(ReadFileBytes(F("real/t.txt~101500")), "old");  // beside the file itself
    EXPECT_EQ(Names(), (std::set<std::string>{"link.txt", "real"}));

    fs::create_hard_link(F("real/t.txt"), F("hard.txt"));
    r = Save(F("real/t.txt"), "newer", "101501");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.OtherLinks, 1);
    // The hard link still shows the previous text, so the path got a new file rather than a
    // rewrite of the shared one; OtherLinks counted that one other link.
    EXPECT_EQ(ReadFileBytes(F("hard.txt")), "new");
    EXPECT_EQ(ReadFileBytes(F("real/t.txt")), "newer");

    // A file another program removed meanwhile is written anew, with nothing to keep.
    fs::remove(F("real/t.txt"));
    r = Save(F("real/t.txt"), "again", "101502");
    ASSERT_TRUE(r.Ok());
    // With no old file there is nothing to back up, and Backup stays empty.
    EXPECT_EQ(r.Backup, "");
    EXPECT_EQ(ReadFileBytes(F("real/t.txt")), "again");
}

TEST_F(WriteBackTest, AReadOnlyDirectoryLeavesTheFileUntouched) {
    fs::create_directory(F("ro"));
    const std::string f = F("ro/t.txt");
    WriteFileBytes(f, "old");
    ::chmod(Dir.Path().c_str(), 0755);
    HandToUnprivileged(f);  // the file itself may be written, its directory not
    RunWithReadOnlyDirs({F("ro")}, [&] {
        const TWriteBackResult r = Save(f, "new text");
        // A directory that cannot be written gives error code 1.
        EXPECT_EQ(r.ErrCode, 1) << r.ErrText;
    });
    ::chmod(F("ro").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(f), "old");
    // Apart from the file, nothing was left behind in the directory.
    EXPECT_EQ(DirSnapshot(F("ro")).size(), 1u);
}

TEST_F(WriteBackTest, AFileSizeLimitBelowTheTextLeavesTheFileUntouched) {
    const std::string f = F("t.txt");
    const std::string old = Text(1000, 1);
    WriteFileBytes(f, old);
    // The 1 MiB file-size limit applies only inside the child; 100 marks a failed setrlimit and so
    // cannot be mistaken for a WriteBack code.
    const int code = InChild([&] {
        const rlimit lim{1 << 20, 1 << 20};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 100;
        const TWriteBackResult r = Save(f, Text(3 << 20, 2));
        return r.ErrCode;
    });
    // A write cut short by the size limit reports code 2, the same code a full disk gives below.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(ReadFileBytes(f), old);
    EXPECT_EQ(Names(), std::set<std::string>{"t.txt"});
}

TEST_F(WriteBackTest, AFullFileSystemLeavesTheFileUntouched) {
    // A file system of 256 KiB holding a file of 100 KB: the new text of 200 KB has no room.
    const std::string mnt = F("full");
    fs::create_directory(mnt);
    // Mounting tmpfs needs privileges, so without them the test is skipped rather than failed.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    // The detached unmount runs even when an expectation fails.
    struct TUnmount {
        std::string Dir;
        ~TUnmount() { ::umount2(Dir.c_str(), MNT_DETACH); }
    } unmount{mnt};
    const std::string f = mnt + "/t.txt";
    const std::string old = Text(100000, 5);
    WriteFileBytes(f, old);
    // 100 000 old bytes plus 200 000 new ones exceed 262 144, so the two copies cannot both fit.
    const TWriteBackResult r = Save(f, Text(200000, 6));
    EXPECT_EQ(r.ErrCode, 2) << r.ErrText;
    EXPECT_EQ(ReadFileBytes(f), old);
    // The failed save leaves only the original file on the mount.
    EXPECT_EQ(std::distance(fs::directory_iterator(mnt), fs::directory_iterator()), 1);
}

namespace {
// Set only in the forked child, so every child starts with the parent's 0 in probeSeen.
int killAt = 0;     // the probe moment that kills the process, counted from 1
int probeSeen = 0;
// Counts WriteBack's probe calls and kills the process at the chosen one.
void KillingProbe(const char*) {
    if (++probeSeen == killAt) ::raise(SIGKILL);
}
}  // namespace

TEST_F(WriteBackTest, AKillAtAnyMomentLeavesTheOldOrTheNewTextWholeAndTheOldOneKept) {
    const std::size_t size = 4u << 20;
    const std::string f = F("t.txt");
    // The old text is 1000 bytes shorter, so a half-switched file would show up by its size as
    // well as its content.
    const std::string oldText = Text(size - 1000, 3), newText = Text(size, 4);
    constexpr int kFillSteps = 48;  // kills spread over the writing of the new copy
    constexpr int kMoments = 6;     // and one at each moment between the steps of the save
    int points = 0, sawNew = 0, sawOld = 0;
    // Points 1 to 48 kill the child inside the fill, just before step point-1 is copied. Points 49
    // to 54 kill it at probe calls 1 to 6, and point 55 sets killAt to 7, which the expected total
    // of 54 kills leaves unreached so that save completes.
    for (int point = 1; point <= kFillSteps + kMoments + 1; ++point) {
        // Backups from earlier points are removed so that they cannot satisfy the kept-old check.
        for (const auto& e : fs::directory_iterator(Dir.Path())) fs::remove(e.path());
        WriteFileBytes(f, oldText);
        const int code = InChild([&] {
            if (point > kFillSteps) {
                killAt = point - kFillSteps;
                SetWriteBackProbe(KillingProbe);
            }
            const TWriteBackResult r = WriteBack(
                f, std::int64_t(size),
                [&](char* p) {
                    // The step is 4 194 304 / 48, which is 87 381 bytes; the last step also covers
                    // the 16-byte remainder.
                    const std::size_t step = size / kFillSteps;
                    for (int k = 0; k < kFillSteps; ++k) {
                        if (k + 1 == point) ::raise(SIGKILL);
                        std::memcpy(p + k * step, newText.data() + k * step, k + 1 == kFillSteps ? size - k * step : step);
                    }
                    return true;
                },
                "101500");
            return r.ErrCode;
        });
        const std::string now = ReadFileBytes(f);
        // After any kill, the path holds one text or the other in full, never a mixture.
        ASSERT_TRUE(now == oldText || now == newText) << "point " << point << ": " << now.size() << " bytes";
        bool oldKept = now == oldText;
        // Backups are found by their "t.txt~1" prefix, which the stamp "101500" gives.
        for (const auto& e : fs::directory_iterator(Dir.Path()))
            if (e.path().filename().string().rfind("t.txt~1", 0) == 0 && ReadFileBytes(e.path().string()) == oldText)
                oldKept = true;
        EXPECT_TRUE(oldKept) << "point " << point;
        if (code == 128 + SIGKILL) ++points;
        (now == newText ? sawNew : sawOld) += 1;
    }
    // At least 50 of the 55 points must end with SIGKILL; the rest let the save finish.
    EXPECT_GE(points, 50);  // every point but the last killed the save
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);
}
