#include "util/yvTimer.h"

#include <array>

#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "util/StrUtil.h"

namespace yve {

std::uint32_t ClockOffset = 0;
std::uint32_t LastStamp = 0;
std::int32_t YearDays = 0;

namespace {

std::array<std::uint32_t, 4> gSlots{};  // clients 1, 2, 4, 8
bool gStarted = false;

std::uint32_t* SlotOf(int client) {
    switch (client) {
        case 1: return &gSlots[0];
        case 2: return &gSlots[1];
        case 4: return &gSlots[2];
        case 8: return &gSlots[3];
        default: return nullptr;
    }
}

// Whether clock value a comes after b, across the clock's 32-bit wrap.
bool After(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

void TraceUnknown(int client) { Tras(qbErr, "не зарегистрирован клиент БУДИЛЬНИКОВ "_w + IntToDec(client)); }

}  // namespace

void TimerStartUp() {
    const TDateTime now = LocalNow();
    YearDays = (now.Year - 1900) * 365 + (now.Year - 1900) / 4;
    // Linux timers already have millisecond resolution: nothing to request.
    ClockOffset = static_cast<std::uint32_t>(now.MsOfDay()) - MilliCounter();
    gSlots.fill(0);
    gStarted = true;
    LastStamp = Clock();
}

std::uint32_t Clock() {
    if (!gStarted) TimerStartUp();
    return MilliCounter() + ClockOffset;
}

std::uint32_t MarkTime(int client) {
    const std::uint32_t now = Clock();
    if (std::uint32_t* slot = SlotOf(client))
        *slot = now;
    else
        TraceUnknown(client);
    return now;
}

std::uint32_t UniqueStamp(int client) {
    const std::uint32_t now = Clock();
    std::uint32_t stamp = now;
    if (std::uint32_t* slot = SlotOf(client)) {
        // A client's stamps always increase: within one millisecond they step by one, and
        // a burst that ran ahead of the clock goes on from its last stamp. Stamps compare
        // by difference, so they go on increasing across the clock's wrap.
        *slot = After(now, *slot) ? now : *slot + 1;
        // 0 means "no value" to the stores that keep stamps: the wrap steps over it.
        if (*slot == 0) *slot = 1;
        stamp = *slot;
    } else {
        if (After(now, LastStamp)) TraceUnknown(client);
        if (stamp == 0) stamp = 1;
    }
    LastStamp = now;
    return stamp;
}

std::uint32_t Elapsed(int client) {
    const std::uint32_t now = Clock();
    std::uint32_t* slot = SlotOf(client);
    if (!slot) {
        TraceUnknown(client);
        return 1;
    }
    const auto lap = static_cast<std::int32_t>(now - *slot);
    if (lap > 0) {
        *slot = now;
        return static_cast<std::uint32_t>(lap);
    }
    // Within the same millisecond (or behind a slot that stamps moved ahead): count one
    // millisecond and move the slot on by one, so laps never read 0 or wrap around.
    *slot += 1;
    return 1;
}

std::string MsToHMS(std::uint32_t ms) {
    return IntToZeroPad(ms / 3600000 % 24, 2) + ":" + IntToZeroPad(ms / 60000 % 60, 2) + ":" +
           IntToZeroPad(ms / 1000 % 60, 2) + "." + IntToZeroPad(ms % 1000, 3);
}

std::string MsToStr(std::uint32_t ms) {
    return IntToZeroPad(ms / 3600000 % 24, 2) + IntToZeroPad(ms / 60000 % 60, 2) + IntToZeroPad(ms / 1000 % 60, 2);
}

char MagnitudeChar(std::int64_t n) {
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ^abcdefghijklmnopqrstuvwxyz~";
    static const std::int64_t kLimits[63] = {
        0,       1,       2,       3,       4,        5,        6,        8,        10,      13,
        16,      20,      25,      32,      40,       50,       63,       80,       100,     125,
        160,     200,     250,     320,     400,      500,      600,      800,      1000,    1250,
        1600,    2000,    2500,    3200,    4000,     5000,     6300,     8000,     10000,   12500,
        16000,   20000,   25000,   32000,   40000,    50000,    63000,    80000,    100000,  125000,
        160000,  200000,  250000,  320000,  400000,   500000,   630000,   800000,   1000000, 2000000,
        4000000, 8000000, 16000000};
    for (int i = 0; i < 63; ++i)
        if (n <= kLimits[i]) return kChars[i];
    return '~';
}

}  // namespace yve
