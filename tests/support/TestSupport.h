// Shared test fixtures: the message recorder that stands in for message boxes, and a
// temporary working directory per test.
#pragma once

#include <gtest/gtest.h>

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
