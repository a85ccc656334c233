// What several benchmarks share.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace yve::bench {

// Fonts need a GUI application; the program holds exactly one, made on first use.
inline void NeedGuiApp() {
    static int argc = 1;
    static char name[] = "yve_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

}  // namespace yve::bench
