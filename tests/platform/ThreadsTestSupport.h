// Waiting on the main thread for work that other threads hand to it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace yve::test {

// Runs the main thread's events until done() holds; false when timeoutMs passed first.
// The time-out is only a guard against a hang: passing never depends on it.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;  // lets the wait below return now and then to look at the time
    wake.start(10);
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A generous bound for a wait that must end.
constexpr unsigned kLongWaitMs = 30000;

}  // namespace yve::test
