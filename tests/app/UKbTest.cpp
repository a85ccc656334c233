#include "app/UKb.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Keys.h"
#include "platform/Time.h"
#include "util/UClock.h"
#include "util/yvTimer.h"

using namespace yve;

namespace {

// The keyboard task driven by a hand-run clock at the real timer's period: one tick
// every 10 ms, so repeats come at the first tick their schedule allows.
class KeyRepeatTest : public ::testing::Test {
protected:
    TManualTime Time{TDateTime{2026, 12, 12, 10, 0, 0, 0}};
    TScopedTimeSource Installed{Time};
    TYVKeyb Keyb;
    std::uint16_t HeldKey = 0;
    bool QueueBusy = false;
    std::uint32_t Start = 0;
    std::vector<std::uint32_t> Repeats;  // ms after the key went down

    void SetUp() override {
        TimerStartUp();
        TaskInit(KeyboardTask, 4, [this] {
            if (Keyb.RepeatDue(HeldKey, QueueBusy)) Repeats.push_back(Clock() - Start);
        });
        Tick();
    }
    void TearDown() override { StopTasks(); }

    void Press(std::uint16_t key) {
        Start = Clock();
        HeldKey = key;
        Keyb.Hold(key);
    }
    void RunFor(std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 10) {
            Time.Advance(10);
            Tick();
        }
    }
    std::vector<std::uint32_t> Gaps() const {
        std::vector<std::uint32_t> gaps;
        std::uint32_t last = 0;
        for (std::uint32_t t : Repeats) {
            gaps.push_back(t - last);
            last = t;
        }
        return gaps;
    }
};

std::vector<std::uint32_t> Repeated(std::uint32_t gap, int times) { return std::vector<std::uint32_t>(times, gap); }

std::vector<std::uint32_t> Join(std::initializer_list<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(YVKeyb, ArrowKeysTakeTheFastSchedule) {
    for (int key : {kVkLeft, kVkUp, kVkRight, kVkDown}) EXPECT_EQ(TYVKeyb::RowFor(key), 1) << key;
    for (int key : {int(kVkHome), int(kVkInsert), int(kVkNext), int('A'), int(kVkReturn)})
        EXPECT_EQ(TYVKeyb::RowFor(key), 2) << key;
}

TEST_F(KeyRepeatTest, EachRowRepeatsOnItsSchedule) {
    struct TCase {
        int Row;
        std::vector<std::uint32_t> Gaps;
    };
    const TCase cases[] = {
        // 192 x 1, 24 x 5, then 12.
        {0, Join({{200}, Repeated(30, 5), Repeated(20, 10)})},
        // 96 x 1, 24 x 3, 12 x 5, 8 x 8, then 3.
        {1, Join({{100}, Repeated(30, 3), Repeated(20, 5), Repeated(10, 8), Repeated(10, 40)})},
        // 255 for ever.
        {2, Repeated(260, 4)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        Repeats.clear();
        Start = Clock();
        HeldKey = 'A';
        Keyb.Start(c.Row);
        std::uint32_t span = 0;
        for (std::uint32_t g : c.Gaps) span += g;
        RunFor(span);
        EXPECT_EQ(Gaps(), c.Gaps);
    }
}

TEST_F(KeyRepeatTest, AHeldArrowRepeatsFirstAfter96MsThenFaster) {
    Press(kVkDown);
    RunFor(90);
    EXPECT_TRUE(Repeats.empty());
    RunFor(400);
    ASSERT_GE(Repeats.size(), 20u);
    EXPECT_EQ(Repeats[0], 100u);
    EXPECT_EQ(Repeats[1], 130u);
    EXPECT_EQ(Repeats.back() - Repeats[Repeats.size() - 2], 10u);  // every tick
    EXPECT_EQ(Keyb.Countdown, TYVKeyb::kForever);
}

TEST_F(KeyRepeatTest, ABusyQueueHoldsTheRepeatAndTheSchedule) {
    Press(kVkUp);
    QueueBusy = true;
    RunFor(150);  // due at 96, but the queue still works
    EXPECT_TRUE(Repeats.empty());
    EXPECT_EQ(Keyb.Step, 0);
    QueueBusy = false;
    RunFor(100);
    // Looked at again one period later; the schedule goes on where it stood.
    EXPECT_EQ(Repeats, (std::vector<std::uint32_t>{200, 230}));
}

TEST_F(KeyRepeatTest, ReleasingTheKeyStopsTheRepeat) {
    Press(kVkRight);
    RunFor(130);
    EXPECT_EQ(Repeats.size(), 2u);
    HeldKey = 0;
    RunFor(1000);
    EXPECT_EQ(Repeats.size(), 2u);
    // A new key starts its schedule from the beginning.
    Press(kVkRight);
    RunFor(100);
    EXPECT_EQ(Repeats.back(), 100u);
}

TEST_F(KeyRepeatTest, AnEmptyStepIsPassedNotRepeatedForEver) {
    Keyb.Table[3][0] = {10, 2};  // then five empty steps
    HeldKey = 'A';
    Start = Clock();
    Keyb.Start(3);
    RunFor(100);
    EXPECT_EQ(Keyb.Countdown, TYVKeyb::kForever);
    EXPECT_EQ(Keyb.Step, TYVKeyb::kSteps - 1);
}
