#include "support/Fakes.h"
#include "util/yvTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "platform/Time.h"

using namespace yve;

namespace {

class TimerTest : public ::testing::Test {
protected:
    // 13:45:10.250 local time; the system counter stands near its wrap-around.
    TManualTime Time{TDateTime{2026, 12, 12, 13, 45, 10, 250}, 0xFFFFFF00u};
    TScopedTimeSource Installed{Time};
    static constexpr std::uint32_t kStart = ((13 * 60 + 45) * 60 + 10) * 1000 + 250;

    void SetUp() override { TimerStartUp(); }
};

}  // namespace

TEST_F(TimerTest, ClockCountsFromLocalMidnightAndPastIt) {
    EXPECT_EQ(Clock(), kStart);
    EXPECT_EQ(YearDays, 126 * 365 + 31);
    Time.Advance(500);  // the system counter wraps here
    EXPECT_EQ(Clock(), kStart + 500);
    Time.Advance(24 * 3600 * 1000);
    EXPECT_EQ(Clock(), kStart + 500 + 24u * 3600 * 1000);
}

TEST_F(TimerTest, StampsOfOneClientIncreaseWithinAMillisecond) {
    const std::uint32_t t = Clock();
    EXPECT_EQ(UniqueStamp(kClientMonLog), t);
    EXPECT_EQ(UniqueStamp(kClientMonLog), t + 1);
    EXPECT_EQ(UniqueStamp(kClientInf), t);  // each client has its own slot
    EXPECT_EQ(UniqueStamp(kClientMonLog), t + 2);
    Time.Advance(1);
    // The burst ran ahead of the clock: the client goes on from its last stamp.
    EXPECT_EQ(UniqueStamp(kClientMonLog), t + 3);
    EXPECT_EQ(UniqueStamp(kClientInf), t + 1);
    Time.Advance(10);
    EXPECT_EQ(UniqueStamp(kClientMonLog), t + 11);
    EXPECT_EQ(LastStamp, t + 11);
}

TEST_F(TimerTest, StampsGoOnIncreasingAcrossTheClockWrapAndAreNeverZero) {
    Time.Advance(0u - 2 - Clock());  // two milliseconds before the 32-bit wrap
    std::uint32_t previous = UniqueStamp(kClientMonLog);
    for (int ms = 0; ms < 6; ++ms) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t stamp = UniqueStamp(kClientMonLog);
            EXPECT_NE(stamp, 0u);  // 0 is "no value"
            EXPECT_GT(std::int32_t(stamp - previous), 0) << ms << " " << k;
            previous = stamp;
        }
        Time.Advance(1);
    }
    Time.Advance(20);
    EXPECT_EQ(UniqueStamp(kClientMonLog), Clock());  // the clock has caught up with the burst
    Time.Advance(0u - Clock());  // the clock reads 0
    EXPECT_EQ(UniqueStamp(3), 1u);
    EXPECT_EQ(UniqueStamp(kClientInf), 1u);
}

TEST_F(TimerTest, UnregisteredClientIsTracedAndGetsTheClock) {
    const test::TTraceRecorder catcher(1u << qbErr);
    Time.Advance(1);
    const std::uint32_t t = Clock();
    EXPECT_EQ(UniqueStamp(3), t);
    EXPECT_EQ(UniqueStamp(3), t);  // same millisecond: no second trace
    EXPECT_EQ(catcher.Lines, std::vector<std::string>{"не зарегистрирован клиент БУДИЛЬНИКОВ 3"_w});
}

TEST_F(TimerTest, ElapsedIsNeverZero) {
    MarkTime(kClientPress);
    Time.Advance(40);
    EXPECT_EQ(Elapsed(kClientPress), 40u);
    EXPECT_EQ(Elapsed(kClientPress), 1u);  // same millisecond
    EXPECT_EQ(Elapsed(kClientPress), 1u);  // and again: no wrap-around
    Time.Advance(10);
    EXPECT_EQ(Elapsed(kClientPress), 8u);  // the two extra milliseconds were already counted
    // A slot that stamps pushed ahead of the clock still gives a small positive lap.
    UniqueStamp(kClientPress);
    UniqueStamp(kClientPress);
    EXPECT_EQ(Elapsed(kClientPress), 1u);
}

TEST(TimerTexts, MillisecondTextsAndMagnitudes) {
    struct {
        std::string got, want;
    } cases[] = {
        {MsToHMS(3723004), "01:02:03.004"},
        {MsToHMS(90000000), "01:00:00.000"},
        {MsToHMS(0), "00:00:00.000"},
        {MsToHMS(86399999), "23:59:59.999"},
        {MsToStr(3723004), "010203"},
        {MsToStr(90000000), "010000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    struct {
        std::int64_t n;
        char want;
    } letters[] = {
        {-5, '0'}, {0, '0'}, {7, '7'}, {9, '8'}, {600, 'Q'}, {601, 'R'}, {1000, 'S'},
        {63000, 'j'}, {16000000, 'z'}, {16000001, '~'}, {20000000, '~'},
    };
    for (const auto& l : letters) EXPECT_EQ(MagnitudeChar(l.n), l.want) << l.n;
}
