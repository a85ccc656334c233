// What several benchmarks share.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <string>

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

}  // namespace yve::bench
