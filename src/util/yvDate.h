// Calendar dates as day numbers, registry times as tenths of a second since the first of
// January of a base year, and the fixed-width date, clock and duration texts of the
// registry tables.
//
// Day numbers: 694325 is 1 January 1901 (694324, 31 December 1900, stands for "no date").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Time.h"

namespace yve {

// The base year of registry times.
inline constexpr int kRegistryBaseYear = 2000;
inline constexpr std::uint64_t kTenthsPerDay = 864000;

struct TYmd {
    int Century = 0;  // 19 for 1901
    int Year = 0;     // within the century
    int Month = 0;
    int Day = 0;
    friend bool operator==(const TYmd&, const TYmd&) = default;
};

TYmd DayToYMD(std::int64_t day);
// "CCYYMMDD". Day numbers 0 and 694324 (and below 0) give "19000000"; a day number below
// 36525 counts from 31 December 1900 (694324 is added first).
std::string DayToStr(std::int64_t day);
std::int64_t DayNumber(int year, int month, int day);
std::int64_t TodayDay();

// Tenths of a second from 1 January of the base year, 00:00 local time, to now, rounded to
// the nearest tenth (0 before the base year).
std::uint64_t TenthsSince(int baseYear);
// 1 January of the base year plus the tenths when they make at least one day; otherwise
// the tenths as a pure time of day (no date).
TDateTime TenthsToDateTime(std::uint64_t tenths, int baseYear);

// The date part "YYYY.MM.DD" cut to its last dateWidth characters (empty without a date),
// right-aligned in dateWidth, one space, and the time "HH:MM:SS.mmm" cut to its first
// timeWidth characters.
std::string DateTimeText(const TDateTime& dt, int dateWidth, int timeWidth);

// A registry time as "Y.MM.DD HH:MM:SS.t" (18 characters, the last digit of the year);
// 0 (never) gives 18 spaces, less than a day gives the time alone.
std::string ClockText(std::uint64_t tenths);
// A span of tenths as "DDD HH:MM:SS.t": whole days right-aligned in 3 (wider when more),
// then the rest of the day; 0 gives 14 spaces.
std::string DurationText(std::uint64_t tenths);
// A packed file date-time as "YY.MM.DD HH:MM:SS" (17 characters); 0 gives the empty text.
std::string FileDateText(std::uint32_t packed);

// Reading the texts back. Blanks alone give 0; a text that does not read gives nothing.
// The year digit of a clock text is taken as the latest year not after the current one
// that ends in it (never before the base year). A text whose leading blanks were trimmed
// away still reads.
std::optional<std::uint64_t> ClockFromText(std::string_view text);
std::optional<std::uint64_t> DurationFromText(std::string_view text);
// A two-digit year below 80 is 20YY, otherwise 19YY.
std::optional<std::uint32_t> FileDateFromText(std::string_view text);

// The file system's packed date-time: date in the high 16 bits (year - 1980, month, day),
// time in the low 16 (hour, minute, second / 2). Dates outside 1980..2107 pack as 0.
std::uint32_t PackFileDate(const TDateTime& dt);
TDateTime UnpackFileDate(std::uint32_t packed);

}  // namespace yve
