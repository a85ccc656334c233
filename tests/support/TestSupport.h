// Shared test fixtures: the message recorder that stands in for message boxes, and a
// temporary working directory per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace yve::test {

struct TBox {
    std::string Caption;  // Windows-1251
    std::string Text;     // Windows-1251
};

// Records every message box; a stop becomes a TProgramStopped exception.
class TMessageRecorder final : public TMessageSink {
public:
    void ShowBox(const std::string& caption, const std::string& text) override;
    [[noreturn]] void Stop(int exitCode) override;

    std::vector<TBox> Boxes;
    int Stops = 0;
    void Clear() { Boxes.clear(); Stops = 0; }
    // The texts of all boxes, in order.
    std::vector<std::string> Texts() const;
};

// The recorder installed for the whole test run.
TMessageRecorder& Recorder();

// A fresh directory, removed with everything in it when the object dies.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return path_; }  // no trailing "/"
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs each test in its own temporary working directory with a cleared recorder.
class TWorkDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TTempDir Dir;

private:
    std::string oldCwd_;
};

// Whole-file helpers for checking what the program wrote (raw bytes).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace yve::test

namespace yve::test {
bool FileExistsForTest(const std::string& path);
}

namespace yve::test {
// Runs body in a forked child for which the directories cannot be written: as the user
// nobody when the tests run as root (file modes do not hold for root), otherwise with the
// directories made read-only (r-x). Fails the test loudly when neither can be arranged, so
// the check never passes without testing; failures of EXPECT/ASSERT in the body fail it
// too. The body runs as nobody: what it must reach needs r-x for others on every parent,
// and what it must write HandToUnprivileged. No thread of the test survives the fork.
void RunWithReadOnlyDirs(const std::vector<std::string>& dirs, const std::function<void()>& body);
// Gives a path to the user RunWithReadOnlyDirs runs as (a no-op unless we are root).
void HandToUnprivileged(const std::string& path);
// Every entry of a directory -> its modification time and, for a file, its content: equal
// snapshots mean nothing was written into the directory.
std::map<std::string, std::string> DirSnapshot(const std::string& dir);
}  // namespace yve::test
