// The program's millisecond clock, counting from local midnight of the start day (it
// goes on past 24 hours), time stamps for a fixed set of alarm clients, and millisecond
// texts.
#pragma once

#include <cstdint>
#include <string>

namespace yve {

// Alarm clients: each has a slot holding its last stamp.
enum : int {
    kClientMonLog = 1,  // the command queue's entries
    kClientPress = 2,   // the key and mouse press stopwatch
    kClientSpare = 4,
    kClientInf = 8,     // the information line's values
};

// Added to the platform's millisecond counter so that Clock reads milliseconds since
// local midnight of the start day.
extern std::uint32_t ClockOffset;
// The clock value of the last stamp given to any client.
extern std::uint32_t LastStamp;
// Days from 1900 to the start year: (y - 1900) * 365 + (y - 1900) div 4.
extern std::int32_t YearDays;

// Reads the local date and time and sets the clock; clears every client's slot. Runs once
// at start-up (and again in tests after installing a time source).
void TimerStartUp();

std::uint32_t Clock();
// The client's slot := Clock; returns it.
std::uint32_t MarkTime(int client);
// A stamp that is distinct and increasing for stamps one client takes within one
// millisecond.
std::uint32_t UniqueStamp(int client);
// Milliseconds since the client's slot was last set, never 0; the slot moves on.
std::uint32_t Elapsed(int client);

// "HH:MM:SS.mmm", hours mod 24.
std::string MsToHMS(std::uint32_t ms);
// "HHMMSS", hours mod 24.
std::string MsToStr(std::uint32_t ms);
// One character for a magnitude: "0" for 0, rising roughly logarithmically to "~".
char MagnitudeChar(std::int64_t n);

}  // namespace yve
