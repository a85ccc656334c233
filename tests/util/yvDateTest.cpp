/*
 * Tests the date helpers that convert between day numbers, tenths of a second counted from a base
 * year, packed file dates and fixed-width texts. The tests that read the current time install a
 * TManualTime through a TScopedTimeSource, so the expected values stay fixed.
 */
#include "util/yvDate.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Time.h"

using namespace yve;

// Day numbers of 694324 and below, including zero and negatives, give the "19000000" text, and
// 694325 is 1901-01-01. The first leap day is 694325 + 1154: three 365-day years plus January's 31
// days plus 28 days land on 1904-02-29.
TEST(Date, DayNumbers) {
    struct {
        std::int64_t day;
        const char* want;
    } cases[] = {
        {694325, "19010101"}, {1, "19010101"},         {0, "19000000"},         {694324, "19000000"},
        {-3, "19000000"},     {694325 + 365, "19020101"}, {694325 + 1154, "19040229"},  // first leap day
        {DayNumber(2000, 2, 29), "20000229"}, {DayNumber(2026, 12, 12), "20261212"},
        {36524, "20001230"},  {36525, "01000102"},  // the last day counted from the epoch, the first not
    };
    for (const auto& c : cases) EXPECT_EQ(DayToStr(c.day), c.want) << c.day;
    // 1460 days past 1901-01-01 is the last day of 1904, since 1904 has 366 days; TYmd holds the
    // century and the year within it apart.
    EXPECT_EQ(DayToYMD(694325 + 1460), (TYmd{19, 4, 12, 31}));
    EXPECT_EQ(DayToYMD(DayNumber(2099, 12, 31)), (TYmd{20, 99, 12, 31}));
}

// A day is 864000 tenths; 13:45:10.250 is 495102.5 tenths and rounds up to 495103, and a time
// before the base year gives zero.
TEST(Date, TenthsSinceRoundsToTheNearestTenth) {
    struct {
        TDateTime now;
        int base;
        std::uint64_t want;
    } cases[] = {
        {{2000, 1, 1, 0, 0, 0, 0}, 2000, 0},
        {{2000, 1, 1, 0, 0, 1, 249}, 2000, 12},
        {{2000, 1, 1, 0, 0, 1, 250}, 2000, 13},
        {{2000, 1, 2, 0, 0, 0, 0}, 2000, 864000},
        {{2026, 12, 12, 13, 45, 10, 250}, 2000, std::uint64_t(9842) * 864000 + 495103},  // past 2^32
        {{1999, 12, 31, 23, 0, 0, 0}, 2000, 0},                                            // before the base
        {{2026, 3, 1, 0, 0, 0, 0}, 2026, 59 * 864000},
    };
    for (const auto& c : cases) {
        TManualTime time(c.now);
        TScopedTimeSource installed(time);
        EXPECT_EQ(TenthsSince(c.base), c.want) << c.now.Year << "-" << c.now.Month << "-" << c.now.Day;
    }
}

TEST(Date, TenthsToDateTime) {
    // Five tenths become 500 milliseconds; a value under one day leaves the date fields at zero.
    EXPECT_EQ(TenthsToDateTime(864000 + 36000 + 5, 2000), (TDateTime{2000, 1, 2, 1, 0, 0, 500}));
    EXPECT_EQ(TenthsToDateTime(863999, 2000), (TDateTime{0, 0, 0, 23, 59, 59, 900}));  // a pure time
    // 2000 is a leap year, so 366 days from its start is 2001-01-01.
    EXPECT_EQ(TenthsToDateTime(std::uint64_t(366) * 864000, 2000), (TDateTime{2001, 1, 1}));
}

// Zero gives an all-blank text of the field's width, and a time under a day blanks only the date
// part. The clock text shows the year by its last digit, 59 days after 2000-01-01 is 2000-02-29,
// and a file date shows 31 seconds as 30.
TEST(Date, RegistryTexts) {
    const std::uint64_t day = 864000;
    struct {
        std::string got, want;
    } cases[] = {
        {ClockText(0), std::string(18, ' ')},
        {ClockText(59 * day + 36000 * 13 + 600 * 5 + 70 + 4), "0.02.29 13:05:07.4"},
        {ClockText(std::uint64_t(9842) * day + 495103), "6.12.12 13:45:10.3"},
        {ClockText(123), "        00:00:12.3"},
        {DurationText(0), std::string(14, ' ')},
        {DurationText(5), "  0 00:00:00.5"},
        {DurationText(3 * day + 36000 + 10), "  3 01:00:01.0"},
        {DurationText(std::uint64_t(1234) * day), "1234 00:00:00.0"},  // widens rather than lies
        {FileDateText(0), ""},
        {FileDateText(PackFileDate({2004, 3, 7, 9, 5, 31})), "04.03.07 09:05:30"},
        {DateTimeText({2004, 3, 7, 9, 5, 31, 123}, 10, 12), "2004.03.07 09:05:31.123"},
        {DateTimeText({0, 0, 0, 9, 5, 31, 123}, 4, 5), "     09:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A one-digit year is read as the latest year up to the current 2026 that ends in that digit, so 7
// gives 2017 and 0 gives 2020. A bad month, day, hour, separator or year digit gives no value.
TEST(Date, ClockTextReadsBackWithTheLatestMatchingYear) {
    TManualTime time(TDateTime{2026, 12, 12, 12, 0, 0, 0});
    TScopedTimeSource installed(time);
    const std::uint64_t day = 864000;
    struct {
        std::string text;
        std::optional<std::uint64_t> want;
    } cases[] = {
        {"6.12.12 13:45:10.3", std::uint64_t(9842) * day + 495103},  // 2026
        {"7.01.02 00:00:00.0", std::uint64_t(DayNumber(2017, 1, 2) - DayNumber(2000, 1, 1)) * day},
        {"0.03.01 13:05:07.4", std::uint64_t(DayNumber(2020, 3, 1) - DayNumber(2000, 1, 1)) * day + 471074},
        {"        00:00:12.3", 123},
        {"00:00:12.3", 123},  // the leading blanks trimmed away
        {std::string(18, ' '), 0},
        {"", 0},
        {"6.13.12 13:45:10.3", std::nullopt},
        {"6.02.30 13:45:10.3", std::nullopt},
        {"6.12.12 24:00:00.0", std::nullopt},
        {"6-12-12 13:45:10.3", std::nullopt},
        {"x.12.12 13:45:10.3", std::nullopt},
        {"16.12.12 13:45:10.3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockFromText(c.text), c.want) << '"' << c.text << '"';

    // Every time written within the last ten years reads back as itself.
    const std::uint64_t from2017 = std::uint64_t(DayNumber(2017, 1, 1) - DayNumber(2000, 1, 1)) * day;
    for (std::uint64_t t : {std::uint64_t(1), day - 1, from2017, from2017 + 7, from2017 + 3650 * day + 12345})
        EXPECT_EQ(ClockFromText(ClockText(t)), t) << ClockText(t);
}

// 999 * day + day - 1 is the largest duration whose day count fits three digits; a text without
// the tenths is rejected.
TEST(Date, DurationAndFileDateTextsReadBack) {
    const std::uint64_t day = 864000;
    for (std::uint64_t t : {std::uint64_t(0), std::uint64_t(5), 3 * day + 36010, 999 * day + day - 1, 1234 * day})
        EXPECT_EQ(DurationFromText(DurationText(t)), t) << t;
    EXPECT_EQ(DurationFromText("0 00:00:00.5"), 5u);  // trimmed
    EXPECT_EQ(DurationFromText("  x 00:00:00.5"), std::nullopt);
    EXPECT_EQ(DurationFromText("  0 00:00:00"), std::nullopt);

    for (const TDateTime& dt : {TDateTime{1980, 1, 1, 0, 0, 0}, TDateTime{2004, 3, 7, 9, 5, 30}, TDateTime{2079, 12, 31, 23, 59, 58}}) {
        const std::uint32_t packed = PackFileDate(dt);
        EXPECT_EQ(UnpackFileDate(packed), dt);
        EXPECT_EQ(FileDateFromText(FileDateText(packed)), packed) << FileDateText(packed);
    }
    EXPECT_EQ(FileDateFromText(""), 0u);
    // The two-digit year 79 reads as 2079.
    EXPECT_EQ(FileDateFromText("79.12.31 00:00:00"), PackFileDate({2079, 12, 31}));
    EXPECT_EQ(FileDateFromText("04.02.30 00:00:00"), std::nullopt);
    // A date before 1980 packs to zero, which the file date text shows as empty.
    EXPECT_EQ(PackFileDate({1979, 12, 31}), 0u);
}
