#include "util/yvDate.h"

#include <algorithm>

#include "util/StrUtil.h"

namespace yve {

namespace {

// Converts between day numbers, tenths of a second counted from a base year's 1 January, packed
// file time stamps and the fixed-width texts shown for them. Day numbers go to and from the civil
// count through DaysFromCivil and CivilFromDays, shifted by kDay1901. Each ...Text routine writes
// a fixed layout that the matching ...FromText routine reads back. The readers accept a text whose
// leading blanks were trimmed and read an all-blank text as 0. Packed stamps hold the date in the
// upper 16 bits and the time in the lower 16.
constexpr std::int64_t kDay1901 = 694325;  // day number of 1 January 1901
constexpr std::int64_t kNoDate = 694324;   // 31 December 1900
// The widths of the fixed texts: a clock is 7 date + 1 + 10 time = 18, a duration is 3 days + 1 +
// 10 = 14, a file date is 8 + 1 + 8 = 17, and a time "HH:MM:SS.t" is 10.
constexpr std::size_t kClockLen = 18, kDurationLen = 14, kFileDateLen = 17, kTimeLen = 10;

std::string TimeText(const TDateTime& dt) {
    return IntToZeroPad(dt.Hour, 2) + ":" + IntToZeroPad(dt.Minute, 2) + ":" + IntToZeroPad(dt.Second, 2) + "." +
           IntToZeroPad(dt.MSec, 3);
}

// The tenths within the day are split from the bottom: 36615 gives 5 tenths (MSec 500), then 3661
// seconds, which give 1 second, then 61 minutes, which give 1 minute and 1 hour.
TDateTime TimeOfDay(std::uint64_t tenths) {
    TDateTime t;
    std::uint64_t rest = tenths % kTenthsPerDay;
    t.MSec = static_cast<int>(rest % 10) * 100;
    rest /= 10;
    t.Second = static_cast<int>(rest % 60);
    rest /= 60;
    t.Minute = static_cast<int>(rest % 60);
    t.Hour = static_cast<int>(rest / 60);
    return t;
}

// n decimal digits at s[at]; false when any is not a digit.
bool Digits(std::string_view s, std::size_t at, int n, int& out) {
    unsigned v = 0;
    // ReadDigits reads an unsigned value, so a sign is not a digit; a field that reads fewer than
    // n characters fails.
    if (ReadDigits(s.substr(at, std::size_t(n)), v) != std::size_t(n)) return false;
    out = int(v);
    return true;
}

bool IsBlanks(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// "HH:MM:SS.t" as tenths of the day.
std::optional<std::uint64_t> TimeFromText(std::string_view s) {
    int h, m, sec, tenth;
    if (s.size() != kTimeLen || s[2] != ':' || s[5] != ':' || s[8] != '.' || !Digits(s, 0, 2, h) ||
        !Digits(s, 3, 2, m) || !Digits(s, 6, 2, sec) || !Digits(s, 9, 1, tenth) || h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return static_cast<std::uint64_t>(((h * 60 + m) * 60 + sec) * 10 + tenth);
}

// Right-aligns a text whose leading blanks may have been trimmed away.
std::string RightAligned(std::string_view text, std::size_t width) {
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

bool ValidDate(int year, int month, int day) { return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month); }

}  // namespace

TYmd DayToYMD(std::int64_t day) {
    // Day kDay1901 maps to DaysFromCivil(1901, 1, 1) and so to 1 January 1901; the year is then
    // split into its century and its last two digits.
    const TDateTime d = CivilFromDays(day - kDay1901 + DaysFromCivil(1901, 1, 1));
    return {d.Year / 100, d.Year % 100, d.Month, d.Day};
}

std::string DayToStr(std::int64_t day) {
    // Zero, negative numbers and kNoDate give the placeholder "19000000".
    if (day <= 0 || day == kNoDate) return "19000000";
    // Values below 36525 are taken as days counted from kNoDate: day 1 becomes kDay1901, which
    // gives "19010101".
    if (day < 36525) day += kNoDate;
    const TYmd d = DayToYMD(day);
    return IntToZeroPad(d.Century, 2) + IntToZeroPad(d.Year, 2) + IntToZeroPad(d.Month, 2) + IntToZeroPad(d.Day, 2);
}

std::int64_t DayNumber(int year, int month, int day) {
    return DaysFromCivil(year, month, day) - DaysFromCivil(1901, 1, 1) + kDay1901;
}

std::int64_t TodayDay() {
    const TDateTime now = LocalNow();
    return DayNumber(now.Year, now.Month, now.Day);
}

std::uint64_t TenthsSince(int baseYear) {
    const TDateTime now = LocalNow();
    const std::int64_t days = DaysFromCivil(now.Year, now.Month, now.Day) - DaysFromCivil(baseYear, 1, 1);
    if (days < 0) return 0;
    // Milliseconds are rounded to the nearest tenth, so 1250 ms gives 13; a date before the base
    // year gives 0.
    return static_cast<std::uint64_t>(days) * kTenthsPerDay + static_cast<std::uint64_t>(now.MsOfDay() + 50) / 100;
}

TDateTime TenthsToDateTime(std::uint64_t tenths, int baseYear) {
    TDateTime t = TimeOfDay(tenths);
    // Below one day only the time is filled and the date stays empty, so DateTimeText prints
    // blanks for it.
    if (tenths < kTenthsPerDay) return t;
    const TDateTime d = CivilFromDays(DaysFromCivil(baseYear, 1, 1) + static_cast<std::int64_t>(tenths / kTenthsPerDay));
    t.Year = d.Year;
    t.Month = d.Month;
    t.Day = d.Day;
    return t;
}

std::string DateTimeText(const TDateTime& dt, int dateWidth, int timeWidth) {
    std::string date;
    if (dt.HasDate()) {
        date = IntToZeroPad(dt.Year, 4) + "." + IntToZeroPad(dt.Month, 2) + "." + IntToZeroPad(dt.Day, 2);
        // An over-long date keeps its right end: in ClockText's width of 7, "yyyy.mm.dd" becomes
        // "y.mm.dd", the last year digit that ClockFromText reads back.
        if (static_cast<int>(date.size()) > dateWidth) date.erase(0, date.size() - std::max(dateWidth, 0));
    }
    std::string time = TimeText(dt);
    // The time is cut from the right, so width 10 keeps "HH:MM:SS.m" (the first millisecond digit,
    // which is the tenths) and width 8 keeps "HH:MM:SS".
    time.resize(std::min<std::size_t>(time.size(), std::max(timeWidth, 0)));
    return PadCutLeft(date, dateWidth) + " " + PadCutLeft(time, timeWidth);
}

std::string ClockText(std::uint64_t tenths) {
    // Zero means no time and gives 18 blanks, which ClockFromText reads back as 0.
    if (tenths == 0) return std::string(kClockLen, ' ');
    return DateTimeText(TenthsToDateTime(tenths, kRegistryBaseYear), 7, 10);
}

std::string DurationText(std::uint64_t tenths) {
    if (tenths == 0) return std::string(kDurationLen, ' ');
    // The day count fills three places; a longer count makes the text wider than 14.
    return IntToWidth(static_cast<std::int64_t>(tenths / kTenthsPerDay), 3) + " " +
           TimeText(TimeOfDay(tenths)).substr(0, kTimeLen);
}

std::string FileDateText(std::uint32_t packed) {
    if (packed == 0) return {};
    return DateTimeText(UnpackFileDate(packed), 8, 8);
}

std::optional<std::uint64_t> ClockFromText(std::string_view text) {
    if (IsBlanks(text)) return 0;
    const std::string s = RightAligned(text, kClockLen);
    // The blank at index 7 separates the 7-character date from the 10-character time.
    if (s.size() != kClockLen || s[7] != ' ') return std::nullopt;
    const auto time = TimeFromText(std::string_view(s).substr(8));
    if (!time) return std::nullopt;
    const std::string_view date = std::string_view(s).substr(0, 7);
    // A blank date stands for a time on the base year's first day, matching what TenthsToDateTime
    // produces below one day.
    if (IsBlanks(date)) return *time;
    int digit, month, day;
    if (date[1] != '.' || date[4] != '.' || !Digits(date, 0, 1, digit) || !Digits(date, 2, 2, month) ||
        !Digits(date, 5, 2, day))
        return std::nullopt;
    // Only the last digit of the year is written: take the latest such year up to now.
    const int current = LocalNow().Year;
    // This finds the latest year, not after the current one, that ends in digit. With the current
    // year ending in 5 and digit 7, ((5 - 7) mod 10 + 10) mod 10 = 8, so the year is 8 back.
    int year = current - ((current - digit) % 10 + 10) % 10;
    while (year < kRegistryBaseYear) year += 10;
    // 29 February was written in a leap year: the latest one with that digit.
    while (!ValidDate(year, month, day) && year - 10 >= kRegistryBaseYear) year -= 10;
    if (!ValidDate(year, month, day)) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(kRegistryBaseYear, 1, 1);
    return static_cast<std::uint64_t>(days) * kTenthsPerDay + *time;
}

std::optional<std::uint64_t> DurationFromText(std::string_view text) {
    if (IsBlanks(text)) return 0;
    const std::string s = RightAligned(text, kDurationLen);
    const std::size_t timeAt = s.size() - kTimeLen;
    // The size test runs before s[timeAt - 1], so a short text never reaches that index; the time
    // takes the last 10 characters and must be preceded by a blank.
    if (s.size() < kDurationLen || s[timeAt - 1] != ' ') return std::nullopt;
    const auto time = TimeFromText(std::string_view(s).substr(timeAt));
    const std::string days = Trim(std::string_view(s).substr(0, timeAt - 1));
    // Nine day digits at most, which always fit an int.
    if (!time || days.empty() || days.size() > 9) return std::nullopt;
    int n;
    if (!Digits(days, 0, static_cast<int>(days.size()), n)) return std::nullopt;
    return static_cast<std::uint64_t>(n) * kTenthsPerDay + *time;
}

std::optional<std::uint32_t> FileDateFromText(std::string_view text) {
    if (IsBlanks(text)) return 0;
    const std::string s = RightAligned(text, kFileDateLen);
    TDateTime dt;
    if (s.size() != kFileDateLen || s[2] != '.' || s[5] != '.' || s[8] != ' ' || s[11] != ':' || s[14] != ':' ||
        !Digits(s, 0, 2, dt.Year) || !Digits(s, 3, 2, dt.Month) || !Digits(s, 6, 2, dt.Day) ||
        !Digits(s, 9, 2, dt.Hour) || !Digits(s, 12, 2, dt.Minute) || !Digits(s, 15, 2, dt.Second))
        return std::nullopt;
    // Two-digit years below 80 are read as 20xx, the rest as 19xx.
    dt.Year += dt.Year < 80 ? 2000 : 1900;
    if (!ValidDate(dt.Year, dt.Month, dt.Day) || dt.Hour > 23 || dt.Minute > 59 || dt.Second > 59) return std::nullopt;
    return PackFileDate(dt);
}

std::uint32_t PackFileDate(const TDateTime& dt) {
    if (dt.Year < 1980 || dt.Year > 2107) return 0;
    // The upper half holds year - 1980 in bits 9-15, the month in bits 5-8 and the day in bits
    // 0-4; the range check keeps the year within 7 bits.
    const std::uint32_t date = static_cast<std::uint32_t>((dt.Year - 1980) << 9 | dt.Month << 5 | dt.Day);
    // The lower half holds the hour in bits 11-15, the minute in bits 5-10 and the seconds halved
    // in bits 0-4, so an odd second comes back one less: 59 returns as 58.
    const std::uint32_t time = static_cast<std::uint32_t>(dt.Hour << 11 | dt.Minute << 5 | dt.Second / 2);
    return date << 16 | time;
}

TDateTime UnpackFileDate(std::uint32_t packed) {
    // Zero gives an empty TDateTime, matching the 0 that PackFileDate returns for years out of
    // range.
    if (packed == 0) return {};
    TDateTime dt;
    dt.Year = static_cast<int>(packed >> 25) + 1980;
    dt.Month = static_cast<int>(packed >> 21 & 15);
    dt.Day = static_cast<int>(packed >> 16 & 31);
    dt.Hour = static_cast<int>(packed >> 11 & 31);
    dt.Minute = static_cast<int>(packed >> 5 & 63);
    dt.Second = static_cast<int>(packed & 31) * 2;
    return dt;
}

}  // namespace yve
