#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace yve::test {

void TMessageRecorder::ShowBox(const std::string& caption, const std::string& text) {
    Boxes.push_back({caption, text});
}

void TMessageRecorder::Stop(int exitCode) {
    ++Stops;
    throw TProgramStopped(exitCode);
}

std::vector<std::string> TMessageRecorder::Texts() const {
    std::vector<std::string> out;
    for (const auto& b : Boxes) out.push_back(b.Text);
    return out;
}

TMessageRecorder& Recorder() {
    static TMessageRecorder recorder;
    return recorder;
}

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yve-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TTempDir::~TTempDir() {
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
    Recorder().Clear();
}

void TWorkDirTest::TearDown() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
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
