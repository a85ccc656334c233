#include "util/UClock.h"

#include <utility>

#include "util/yvTimer.h"

namespace yve {

TickTask KeyboardTask;
TickTask HousekeepingTask;
TickTask HoverTask;
TickTask TwoSecondTask;

namespace {

// Tasks whose handler is running, so that a tick nested inside it (a modal box keeps the
// timer going) does not enter it again.
bool gRunning[4] = {};

void RunTask(TickTask& task, bool& running, std::uint32_t now) {
    if (running || task.Due > now) return;
    // The handler may replace itself (TaskInit from within): run a copy.
    const TTaskHandler handler = task.Handler;
    if (handler) {
        running = true;
        try {
            handler();
        } catch (...) {
            running = false;
            throw;
        }
        running = false;
    }
    task.Due = now + static_cast<std::uint32_t>(task.Period);
}

}  // namespace

void TaskInit(TickTask& task, std::int32_t period, TTaskHandler handler) {
    task.Period = period;
    task.Handler = std::move(handler);
    task.Due = 0;
}

void TaskStart(TickTask& task, std::int32_t period, TTaskHandler handler) {
    task.Period = period;
    task.Handler = std::move(handler);
    task.Due = Clock() + static_cast<std::uint32_t>(period);
}

void TaskSetPeriod(TickTask& task, std::int32_t period) {
    task.Period = period;
    task.Due = Clock() + static_cast<std::uint32_t>(period);
}

void Tick() {
    const std::uint32_t now = Clock();
    RunTask(HoverTask, gRunning[0], now);
    RunTask(HousekeepingTask, gRunning[1], now);
    RunTask(TwoSecondTask, gRunning[2], now);
    RunTask(KeyboardTask, gRunning[3], now);
}

void ArmTasks(const TTaskHandlers& handlers) {
    TaskInit(TwoSecondTask, 2000, [] {});
    TaskInit(HoverTask, 350, handlers.Hover);
    TaskInit(HousekeepingTask, 30, handlers.Housekeeping);
    TaskInit(KeyboardTask, 4, handlers.Keyboard);
}

void StopTasks() {
    TaskInit(KeyboardTask, 4, nullptr);
    TaskInit(HousekeepingTask, 56, nullptr);
    TaskInit(HoverTask, 350, nullptr);
    TaskInit(TwoSecondTask, 600, nullptr);
}

}  // namespace yve
