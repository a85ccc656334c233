// What the fuzz targets of the data-file readers share: a data directory of their own,
// a message sink that swallows boxes and turns a stop into
// TProgramStopped, and writing the input as one of the files.
#pragma once

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "config/USaver.h"
#include "platform/Messages.h"

namespace yve::fuzz {

class TStopSink final : public TMessageSink {
public:
    void ShowBox(const std::string&, const std::string&) override {}
    // Some inputs stop the program in an orderly way; that is an outcome, not a fault.
    [[noreturn]] void Stop(int code) override { throw TProgramStopped(code); }
};

// The data directory, removed when the run ends.
struct TDataDir {
    std::string Path;
    ~TDataDir() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
};

// Makes the data directory and points Saver at it; a GUI application when the target
// measures fonts. (The working directory stays: libFuzzer names its corpus relative to it.)
inline const std::string& SetUpDataDir(int* argc, char*** argv, bool gui) {
    static TStopSink sink;
    static TDataDir dir;
    if (gui) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static QGuiApplication app(*argc, *argv);
    }
    SetMessageSink(&sink);
    char dirTemplate[] = "/tmp/yve-fuzz-XXXXXX";
    if (!::mkdtemp(dirTemplate)) std::abort();
    dir.Path = dirTemplate;
    Saver.MainDir = dir.Path + "/";
    return dir.Path;
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace yve::fuzz
