/*
 * Supplies the process-wide time source: the system clock by default, or an installed source such
 * as a hand-driven clock for tests. It also provides proleptic Gregorian day arithmetic, which the
 * manual clock uses to turn its millisecond count into a date. Installing a source is a plain
 * pointer swap without locking, and the scoped installer restores whatever source was in force
 * before.
 */
#include "platform/Time.h"

#include <ctime>

namespace yve {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

class TSystemTime final : public TTimeSource {
public:
    std::uint32_t MilliCounter() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        // Keeping only the low 32 bits of the 64-bit millisecond total gives a counter that wraps
        // at 2^32 ms, about every 49.7 days.
        const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
        return static_cast<std::uint32_t>(ms);
    }
    TDateTime LocalNow() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        // The local fields follow the system's time zone and daylight saving, and the milliseconds
        // come from the same clock reading, so the fraction matches the seconds.
        localtime_r(&ts.tv_sec, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                // a leap second reads as the last ordinary one
                local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
    }
};

TSystemTime gSystemTime;
TTimeSource* gSource = nullptr;

}  // namespace

// The system clock is used while nothing is installed, or after nullptr has been installed.
TTimeSource& TimeSource() { return gSource ? *gSource : gSystemTime; }
void SetTimeSource(TTimeSource* source) { gSource = source; }

// Day counting after H. Hinnant's "chrono-compatible low-level date algorithms".
std::int64_t DaysFromCivil(int year, int month, int day) {
    // The year is counted from March so that February, and with it the leap day, comes last; for 1
    // January 1970 this gives y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 = 0.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Floor division, so years before 0 still fall into the right 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TDateTime CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    // The same floor division on day counts, for dates before the epoch's era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    TDateTime d;
    d.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the added 1.
    d.Year = static_cast<int>(yoe + era * 400 + (d.Month <= 2 ? 1 : 0));
    return d;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Combines the start's day count and its time of day into one millisecond count; for example, 2
// January 1970 00:00:01 gives 86401000.
TManualTime::TManualTime(const TDateTime& start, std::uint32_t counter)
    : counter_(counter), localMs_(DaysFromCivil(start.Year, start.Month, start.Day) * kMsPerDay + start.MsOfDay()) {}

TDateTime TManualTime::LocalNow() {
    // Floor division, so a time before 1970 lands on the earlier day with a non-negative time of
    // day; for example, localMs_ -1 gives days -1 and ms 86399999, which is 31 December 1969
    // 23:59:59.999.
    const std::int64_t days = localMs_ >= 0 ? localMs_ / kMsPerDay : (localMs_ - kMsPerDay + 1) / kMsPerDay;
    std::int64_t ms = localMs_ - days * kMsPerDay;
    TDateTime d = CivilFromDays(days);
    d.MSec = static_cast<int>(ms % 1000);
    ms /= 1000;
    d.Second = static_cast<int>(ms % 60);
    ms /= 60;
    d.Minute = static_cast<int>(ms % 60);
    // No modulo is needed: ms is now less than a day, so the hour is 0 to 23.
    d.Hour = static_cast<int>(ms / 60);
    return d;
}

void TManualTime::Advance(std::uint32_t ms) {
    counter_ += ms;  // wraps like the system counter
    // The local time does not wrap, so the date keeps advancing when the counter rolls over.
    localMs_ += ms;
}

// previous_ holds the source in force, which is the system clock's own object when none was
// installed, and the destructor reinstalls exactly that; nested scopes must end in reverse order
// to restore correctly.
TScopedTimeSource::TScopedTimeSource(TTimeSource& source) : previous_(&TimeSource()) { SetTimeSource(&source); }
TScopedTimeSource::~TScopedTimeSource() { SetTimeSource(previous_); }

}  // namespace yve
