// What several benchmarks share.
#pragma once

#include <QApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/UMain.h"
#include "platform/Messages.h"
#include "text/YVFile.h"

namespace yve::bench {

// Fonts need a GUI application and the editor's forms a widget one; the program holds
// exactly one, made on first use.
inline void NeedGuiApp() {
    static int argc = 1;
    static char name[] = "yve_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}

// A generated text file mapped read-only for the whole run.
struct TMappedText {
    yve::TMapRec Rec;
    explicit TMappedText(const std::string& name) {
        if (!yve::OpenMap(name, 'R', Rec)) std::abort();
    }
    ~TMappedText() { yve::CloseMap(Rec); }
    TMappedText(const TMappedText&) = delete;
    TMappedText& operator=(const TMappedText&) = delete;
};

// Where benchmarks keep their inputs: $YVE_BENCH_DIR, default /tmp.
inline std::string BenchRoot() {
    const char* dir = std::getenv("YVE_BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

// Fills the directory dir (with its trailing "/"; made when missing) with `count` files of
// 0 to 999 bytes, every third one ".dat", the others ".txt". Files an earlier run made
// are kept.
inline void MakeFilesDir(const std::string& dir, int count) {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const std::string name = dir + "file" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        if (fd < 0) continue;  // made by an earlier run
        const std::string bytes(std::size_t(i % 1000), 'x');
        if (::write(fd, bytes.data(), bytes.size()) < 0) std::abort();
        ::close(fd);
    }
}

// Message boxes are counted, not shown: a benchmark must not wait for anyone.
class TCountingSink final : public yve::TMessageSink {
public:
    int Boxes = 0;
    void ShowBox(const std::string&, const std::string&) override { ++Boxes; }
    [[noreturn]] void Stop(int) override { std::abort(); }
};

// The whole editor, offscreen, started in a working directory of its own (its yve.ini
// and data files are written there on the first start), removed again at the end.
struct TEditor {
    std::string WorkDir;
    std::string OldDir;
    TCountingSink Sink;
    TEditor() {
        NeedGuiApp();
        OldDir = std::filesystem::current_path().string();
        std::string tmpl = BenchRoot() + "/yve-bench-ed-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        WorkDir = tmpl;
        std::filesystem::current_path(WorkDir);
        yve::SetMessageSink(&Sink);
        yve::CreateForms();
        yve::StartUp();
    }
    ~TEditor() {
        yve::DestroyForms();
        yve::SetMessageSink(nullptr);
        std::filesystem::current_path(OldDir);
        std::error_code ec;
        std::filesystem::remove_all(WorkDir, ec);
    }
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;
};

}  // namespace yve::bench
