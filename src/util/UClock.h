// The periodic tasks run from the ticks of the threaded timer: keyboard repeat,
// housekeeping, mouse hover and a two-second slot. Each task is a record with a period,
// the clock time it is due and its handler.
#pragma once

#include <cstdint>
#include <functional>

namespace yve {

using TTaskHandler = std::function<void()>;

struct TickTask {
    std::int32_t Period = 0;  // ms between runs
    std::uint32_t Due = 0;    // Clock value of the next run
    TTaskHandler Handler;     // may be empty: nothing runs
};

extern TickTask KeyboardTask;      // repeats the held key
extern TickTask HousekeepingTask;  // info line, command queue, marker animation
extern TickTask HoverTask;         // caret blink and mouse hover
extern TickTask TwoSecondTask;     // no work of its own; the main window reuses it for delays

// Due now: it runs at the next tick.
void TaskInit(TickTask& task, std::int32_t period, TTaskHandler handler);
// Due one period from now.
void TaskStart(TickTask& task, std::int32_t period, TTaskHandler handler);
// Due one period from now, handler kept.
void TaskSetPeriod(TickTask& task, std::int32_t period);

// Reads Clock once and runs, in the order hover, housekeeping, two-second, keyboard, every
// task whose Due is not after it (compared across the clock's wrap); a task that ran is next due one period after that clock
// reading (a slow handler does not shift later runs). A task whose handler is still
// running (a modal box inside it keeps the ticks coming) is not run again inside itself.
// A task that throws does not keep the others from running: the first exception of the
// tick is thrown again once every task has had its turn.
void Tick();

struct TTaskHandlers {
    TTaskHandler Keyboard, Housekeeping, Hover;
};
// Arms the four tasks with their periods (4, 30, 350 and 2000 ms), each due at the next tick.
void ArmTasks(const TTaskHandlers& handlers);
// Leaves the four tasks doing nothing (periods 4, 56, 350 and 600 ms).
void StopTasks();

}  // namespace yve
