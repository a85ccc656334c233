/*
 * Runs the key-repeat schedule: Start picks a row, EnterStep loads a step's period and repeat
 * count and re-times the task, and each due repeat calls Advance to count off and move on.
 */
#include "app/UKb.h"

#include "platform/Keys.h"

namespace yve {

TYVKeyb::TYVKeyb(TickTask& task) : task_(task) {
    Table[0][0] = {192, 1};
    Table[0][1] = {24, 5};
    Table[0][2] = {12, kForever};
    Table[1][0] = {96, 1};
    Table[1][1] = {24, 3};
    Table[1][2] = {12, 5};
    Table[1][3] = {8, 8};
    Table[1][4] = {3, kForever};
    Table[2][0] = {255, kForever};
}

int TYVKeyb::RowFor(std::uint16_t key) { return key >= kVkLeft && key <= kVkDown ? 1 : 2; }

void TYVKeyb::EnterStep() {
    Countdown = Table[Row][Step].Repeats;
    Period = Table[Row][Step].Period;
    TaskSetPeriod(task_, Period);
}

void TYVKeyb::Start(int row) {
    // A row out of range falls back to row 2.
    Row = std::uint8_t(row >= 0 && row < kRows ? row : 2);
    Step = 0;
    EnterStep();
}

void TYVKeyb::Advance() {
    if (Countdown == kForever) return;
    // An empty step (no repeats) is passed at once rather than read as endless.
    if (Countdown > 0) --Countdown;
    if (Countdown > 0) return;
    if (Step < kSteps - 1) {
        ++Step;
        EnterStep();
    } else {
        // The last step is used up: it repeats for ever at its period.
        Countdown = kForever;
    }
}

bool TYVKeyb::RepeatDue(std::uint16_t heldKey, bool queueHasData) {
    if (heldKey == 0 || queueHasData) return false;
    Advance();
    return true;
}

}  // namespace yve
