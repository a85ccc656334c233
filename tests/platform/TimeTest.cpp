/*
 * Checks the conversions between civil dates and day counts from 1970-01-01. It also checks that
 * MilliCounter and LocalNow follow whatever time source is installed: a TManualTime installed
 * through TScopedTimeSource moves both together, and the system source must give plausible values.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

using namespace yve;

TEST(Time, CalendarArithmetic) {
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28), 2);  // 2000 is a leap year
    EXPECT_EQ(DaysFromCivil(2100, 3, 1) - DaysFromCivil(2100, 2, 28), 1);  // 2100 is not
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
    // The date-to-day conversion is checked against its inverse over two centuries plus margins,
    // which crosses the non-leap years 1900 and 2100 and the leap year 2000.
    for (std::int64_t d = DaysFromCivil(1899, 12, 25); d < DaysFromCivil(2101, 1, 5); ++d) {
        const TDateTime c = CivilFromDays(d);
        ASSERT_EQ(DaysFromCivil(c.Year, c.Month, c.Day), d);
        ASSERT_TRUE(c.Day >= 1 && c.Day <= DaysInMonth(c.Year, c.Month));
    }
}

TEST(Time, ManualTimeMovesCounterAndCalendarTogether) {
    // The counter starts 16 ms short of its 32-bit wrap, and the clock starts 100 ms before the
    // new year.
    TManualTime time(TDateTime{2024, 12, 31, 23, 59, 59, 900}, 0xFFFFFFF0u);
    TScopedTimeSource installed(time);
    time.Advance(150);
    // 0xFFFFFFF0 plus 150 wraps past 2^32 and leaves 134, which is 0x86.
    EXPECT_EQ(MilliCounter(), 0x86u);
    // 23:59:59.900 plus 150 ms rolls over the day, the month and the year to 00:00:00.050.
    EXPECT_EQ(LocalNow(), (TDateTime{2025, 1, 1, 0, 0, 0, 50}));
}

TEST(Time, SystemSourceIsPlausible) {
    const std::uint32_t a = MilliCounter();
    const TDateTime now = LocalNow();
    // The difference is read as signed, so a counter that wraps between the two reads still shows
    // as moving forward.
    EXPECT_GE(static_cast<std::int32_t>(MilliCounter() - a), 0);  // never goes back
    EXPECT_GE(now.Year, 2024);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12 && now.Day >= 1 && now.Day <= DaysInMonth(now.Year, now.Month));
    EXPECT_TRUE(now.MsOfDay() >= 0 && now.MsOfDay() < 86400000);
}
