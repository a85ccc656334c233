#include "util/UClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Time.h"
#include "util/yvTimer.h"

using namespace yve;

namespace {

class ClockTaskTest : public ::testing::Test {
protected:
    TManualTime Time{TDateTime{2026, 12, 12, 8, 0, 0, 0}};
    TScopedTimeSource Installed{Time};
    std::string Log;

    void SetUp() override { TimerStartUp(); }
    void TearDown() override { StopTasks(); }

    TTaskHandler Note(char c) {
        return [this, c] { Log += c; };
    }
    // Ticks every 10 ms for the given time.
    void RunFor(int ms) {
        for (int t = 0; t < ms; t += 10) {
            Time.Advance(10);
            Tick();
        }
    }
};

}  // namespace

TEST_F(ClockTaskTest, ArmedTasksRunInOrderAtTheirPeriods) {
    ArmTasks({Note('k'), Note('h'), Note('v')});
    Tick();  // all due at once: hover, housekeeping, two-second, keyboard
    EXPECT_EQ(Log, "vhk");
    Log.clear();
    RunFor(700);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), 'k'), 70);  // 4 ms: at every 10 ms tick
    EXPECT_EQ(std::count(Log.begin(), Log.end(), 'h'), 23);  // 30 ms
    EXPECT_EQ(std::count(Log.begin(), Log.end(), 'v'), 2);   // 350 ms
    EXPECT_EQ(TwoSecondTask.Period, 2000);

    StopTasks();
    Log.clear();
    Tick();
    RunFor(3000);
    EXPECT_EQ(Log, "");
    EXPECT_EQ(KeyboardTask.Period, 4);
    EXPECT_EQ(HousekeepingTask.Period, 56);
    EXPECT_EQ(HoverTask.Period, 350);
    EXPECT_EQ(TwoSecondTask.Period, 600);
}

TEST_F(ClockTaskTest, DueTimesFollowTheClockReadAtTheStartOfTheTick) {
    const std::uint32_t t0 = Clock();
    TaskStart(HoverTask, 100, [this] {
        Log += 'v';
        Time.Advance(35);  // a slow handler
    });
    Tick();
    EXPECT_EQ(Log, "");  // not due yet
    Time.Advance(100);
    Tick();
    EXPECT_EQ(Log, "v");
    EXPECT_EQ(HoverTask.Due, t0 + 200);  // one period after the tick's clock, not after the handler

    TaskSetPeriod(HoverTask, 20);
    EXPECT_EQ(HoverTask.Due, Clock() + 20);
    EXPECT_TRUE(HoverTask.Handler);
}

TEST_F(ClockTaskTest, AHandlerThatReArmsItsTaskGetsItsNewPeriod) {
    // The popup delay: the callback puts an idle handler with a long period in its place.
    TaskStart(TwoSecondTask, 201, [this] {
        Log += 'p';
        TaskInit(TwoSecondTask, 1000, nullptr);
    });
    RunFor(200);
    EXPECT_EQ(Log, "");
    RunFor(10);
    EXPECT_EQ(Log, "p");
    EXPECT_EQ(TwoSecondTask.Period, 1000);
    EXPECT_EQ(TwoSecondTask.Due, Clock() + 1000);
    RunFor(3000);
    EXPECT_EQ(Log, "p");
}

TEST_F(ClockTaskTest, TasksKeepTheirPeriodsAcrossTheClockWrap) {
    // The clock counts milliseconds in 32 bits and wraps some 49.7 days after the start
    // day's midnight. Every task, the one the key repeat re-times and the delayed one,
    // runs as often across the wrap as anywhere else.
    const auto countsFrom = [this](std::uint32_t clockStart) {
        Time.Advance(clockStart - Clock());
        Log.clear();
        ArmTasks({Note('k'), Note('h'), Note('v')});
        TaskStart(TwoSecondTask, 2000, Note('t'));
        Tick();
        RunFor(500);
        TaskSetPeriod(KeyboardTask, 96);  // a key goes down
        RunFor(4500);
        std::string counts;
        for (char c : std::string("khvt")) counts += c + std::to_string(std::count(Log.begin(), Log.end(), c));
        return counts;
    };
    const std::string away = countsFrom(Clock() + 10000);
    EXPECT_EQ(away, "k96h167v15t2");
    // Tasks fall due just before the wrap and just after it.
    for (std::uint32_t beforeWrap : {1000u, 520u, 300u, 5u}) EXPECT_EQ(countsFrom(0u - beforeWrap), away) << beforeWrap;
}

TEST_F(ClockTaskTest, ATaskThatThrowsLeavesTheOtherTasksRunning) {
    ArmTasks({Note('k'), [] { throw std::runtime_error("housekeeping broke"); }, Note('v')});
    EXPECT_THROW(Tick(), std::runtime_error);  // the failure still reaches the timer
    EXPECT_EQ(Log, "vk");
    Log.clear();
    Time.Advance(10);
    EXPECT_NO_THROW(Tick());  // the failing task keeps its period: not due again yet
    EXPECT_EQ(Log, "k");
    Time.Advance(20);
    EXPECT_THROW(Tick(), std::runtime_error);
}

TEST_F(ClockTaskTest, ATaskIsNotEnteredAgainFromATickInsideIt) {
    // A modal box inside a handler keeps the ticks coming.
    int depth = 0, most = 0;
    TaskInit(HousekeepingTask, 30, [&] {
        most = std::max(most, ++depth);
        Log += 'h';
        RunFor(100);
        --depth;
    });
    TaskInit(HoverTask, 50, Note('v'));
    Tick();
    EXPECT_EQ(most, 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), 'h'), 1);
    EXPECT_GE(std::count(Log.begin(), Log.end(), 'v'), 2);  // the other tasks went on
}
