// Arbitrary bytes as an old "micros.dir": regenerating keeps the user's lines (cut to 128
// characters) above exactly one generated block, and stripping leaves no generated line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "navigation/UDir.h"

namespace {

// A fresh directory with one file in it, removed again after each input.
struct TFuzzDir {
    std::string Path;
    TFuzzDir() {
        char tmpl[] = "/tmp/yve-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl)) std::abort();
        Path = std::string(tmpl) + "/";
        std::ofstream(Path + "file.txt") << "x";
    }
    ~TFuzzDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TFuzzDir dir;
    const std::string listing = dir.Path + "micros.dir";
    std::ofstream(listing, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      std::streamsize(size));
    if (!yve::CreateMicrosDir(listing)) std::abort();
    std::istringstream made(Read(listing));
    int rulers = 0;
    for (std::string line; std::getline(made, line);) {
        if (line.empty() || line.back() != '\r') std::abort();  // CR LF throughout
        line.pop_back();
        if (line.size() > 128 && line.compare(58, 6, "!----!") != 0) std::abort();
        rulers += line == std::string(58, ':') + "!----!";
    }
    if (rulers != 1) std::abort();

    yve::ClearMicrosDir(listing);
    std::istringstream left(Read(listing));
    for (std::string line; std::getline(left, line);)
        if (yve::IsGeneratedLine(line)) std::abort();
    return 0;
}
