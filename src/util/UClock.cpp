#include "util/UClock.h"

#include <exception>
#include <utility>

#include "util/yvTimer.h"

namespace yve {

TickTask KeyboardTask;
TickTask HousekeepingTask;
TickTask HoverTask;
TickTask TwoSecondTask;

namespace {

// Whether the clock reading now has reached due. The clock wraps after 2^32 ms (some 49.7
// days), so times are compared by their difference, which holds across the wrap as long
// as the two lie less than 2^31 ms apart.
bool Reached(std::uint32_t now, std::uint32_t due) { return static_cast<std::int32_t>(now - due) >= 0; }

// Tasks whose handler is running, so that a tick nested inside it (a modal box keeps the
// timer going) does not enter it again.
bool gRunning[4] = {};

void RunTask(TickTask& task, bool& running, std::uint32_t now) {
    if (running || !Reached(now, task.Due)) return;
    // The handler may replace itself (TaskInit from within): run a copy.
    const TTaskHandler handler = task.Handler;
    if (handler) {
        running = true;
        try {
            handler();
        } catch (...) {
            // A failing task keeps its period: it is not retried at every tick.
            running = false;
            task.Due = now + static_cast<std::uint32_t>(task.Period);
            throw;
        }
        running = false;
    }
    task.Due = now + static_cast<std::uint32_t>(task.Period);
}

// Runs one task; what it throws is kept (the first of a tick) so that the other tasks
// still run.
void RunGuarded(TickTask& task, bool& running, std::uint32_t now, std::exception_ptr& failure) {
    try {
        RunTask(task, running, now);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

void TaskInit(TickTask& task, std::int32_t period, TTaskHandler handler) {
    task.Period = period;
    task.Handler = std::move(handler);
    // Due now, so it runs at the next tick. (A fixed 0 would read as "49 days ahead" for
    // the half of the clock's range that lies before it.)
    task.Due = Clock();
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
    std::exception_ptr failure;
    RunGuarded(HoverTask, gRunning[0], now, failure);
    RunGuarded(HousekeepingTask, gRunning[1], now, failure);
    RunGuarded(TwoSecondTask, gRunning[2], now, failure);
    RunGuarded(KeyboardTask, gRunning[3], now, failure);
    if (failure) std::rethrow_exception(failure);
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
