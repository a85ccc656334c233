// Time as the program sees it: a monotonic millisecond counter and the local date and
// time. Both come from one replaceable source, so tests can run the clock by hand.
#pragma once

#include <cstdint>

namespace yve {

// A local calendar date and time of day. Year 0 means no date: a pure time of day.
struct TDateTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;

    bool HasDate() const { return Year != 0; }
    int MsOfDay() const { return ((Hour * 60 + Minute) * 60 + Second) * 1000 + MSec; }
    friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

class TTimeSource {
public:
    virtual ~TTimeSource() = default;
    // Milliseconds from an arbitrary start, never going back; wraps at 2^32.
    virtual std::uint32_t MilliCounter() = 0;
    virtual TDateTime LocalNow() = 0;
};

// The source in force; the system's until another is installed.
TTimeSource& TimeSource();
// Installs a source (not owned); nullptr restores the system's.
void SetTimeSource(TTimeSource* source);

inline std::uint32_t MilliCounter() { return TimeSource().MilliCounter(); }
inline TDateTime LocalNow() { return TimeSource().LocalNow(); }

// Proleptic Gregorian calendar arithmetic: days since 1 January 1970.
std::int64_t DaysFromCivil(int year, int month, int day);
// The date of a day count (time fields zero).
TDateTime CivilFromDays(std::int64_t days);
int DaysInMonth(int year, int month);

// A source that moves only when told: the counter and the local time advance together.
class TManualTime final : public TTimeSource {
public:
    explicit TManualTime(const TDateTime& start, std::uint32_t counter = 0x12345678u);
    std::uint32_t MilliCounter() override { return counter_; }
    TDateTime LocalNow() override;
    void Advance(std::uint32_t ms);

private:
    std::uint32_t counter_;
    std::int64_t localMs_;  // local milliseconds since 1 January 1970
};

// Installs a source for the lifetime of the object, then puts the previous one back.
class TScopedTimeSource {
public:
    explicit TScopedTimeSource(TTimeSource& source);
    ~TScopedTimeSource();
    TScopedTimeSource(const TScopedTimeSource&) = delete;
    TScopedTimeSource& operator=(const TScopedTimeSource&) = delete;

private:
    TTimeSource* previous_;
};

}  // namespace yve
