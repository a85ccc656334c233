// What several benchmarks share.
#pragma once

#include <QApplication>

#include <cstdlib>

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

}  // namespace yve::bench
