// The editor's own key auto-repeat: a held key repeats on an accelerating schedule, one
// repeat at a time, driven by the keyboard task of the periodic tasks.
#pragma once

#include <cstdint>

#include "util/UClock.h"

namespace yve {

class TYVKeyb {
public:
    struct TStep {
        std::uint8_t Period = 0;   // ms
        std::uint8_t Repeats = 0;  // 255: the step lasts for ever
    };
    static constexpr int kRows = 8;
    static constexpr int kSteps = 6;
    static constexpr std::uint8_t kForever = 255;

    int Period = 0;                  // current repeat period, ms
    std::uint8_t Row = 0;            // schedule row in use
    std::uint8_t Step = 0;           // step within the row
    std::uint8_t Countdown = 0;      // repeats left in this step; kForever: no end
    TStep Table[kRows][kSteps] = {};  // the schedules

    // Row 0: 192 x 1, 24 x 5, then 12; row 1 (arrows): 96 x 1, 24 x 3, 12 x 5, 8 x 8, then
    // 3; row 2 (every other key): 255 for ever. The schedules re-time task.
    explicit TYVKeyb(TickTask& task = KeyboardTask);

    // The row a held key repeats on: 1 for the arrow keys, 2 for every other key.
    static int RowFor(std::uint16_t key);
    // Starts a schedule: its first step, and the task next due one period from now.
    void Start(int row);
    // A key went down and becomes the held key: starts its row's schedule.
    void Hold(std::uint16_t key) { Start(RowFor(key)); }
    // One repeat done: counts it off and moves to the next step when the step is used up
    // (the task takes the new period).
    void Advance();

    // The keyboard task's rule: with a key held and the command queue drained, the
    // schedule moves on and the key is to be repeated now (true). While the queue still
    // holds work nothing moves, so repeats never pile up.
    bool RepeatDue(std::uint16_t heldKey, bool queueHasData);

private:
    void EnterStep();
    TickTask& task_;
};

}  // namespace yve
