/*
 * Tests for TThreadedTimer, whose worker thread waits out the interval and posts each tick to the
 * main thread, where OnTimer runs. The fixture's OnTimer counts ticks and notes any tick run off
 * the main thread, and PumpUntil runs the main event loop until a condition holds. The tests cover
 * the defaults and which states leave the thread suspended. They also cover destroying the timer
 * in several states, including from inside its own tick, how a throwing tick is reported, and the
 * main window's handler driving the periodic tasks.
 */
#include "app/ThdTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ThreadsTestSupport.h"
#include "platform/Time.h"
#include "support/TestSupport.h"
#include "util/UClock.h"
#include "util/yvTimer.h"

using namespace yve;
using yve::test::kLongWaitMs;
using yve::test::PumpUntil;
using yve::test::Recorder;

namespace {

// One hour in milliseconds (60 × 60 × 1000). It is long enough that a tick seen during a test
// cannot come from the wait running out.
constexpr std::uint32_t kHour = 3600000;

class ThreadedTimerTest : public ::testing::Test {
protected:
    std::unique_ptr<TThreadedTimer> Timer = std::make_unique<TThreadedTimer>();
    int Ticks = 0;
    // Once set, this stays true, so a single off-thread tick fails the check made after later
    // ones.
    bool OffMain = false;

    void SetUp() override {
        Timer->OnTimer = [this] {
            ++Ticks;
            if (!IsMainThread()) OffMain = true;
        };
    }
    // Returns PumpUntil's result, so callers use ASSERT to stop when the count is never reached.
    bool TicksReach(int n) {
        return PumpUntil([&] { return Ticks >= n; });
    }
};

}  // namespace

TEST_F(ThreadedTimerTest, StartsDisabledWithItsThreadSuspended) {
    EXPECT_FALSE(Timer->Enabled());
    EXPECT_FALSE(Timer->AllowZero);
    EXPECT_EQ(Timer->Interval(), 1000u);
    EXPECT_EQ(Timer->ThreadPriority(), TThreadPriority::Normal);
    EXPECT_TRUE(Timer->Thread().Suspended());
    Timer->SetThreadPriority(TThreadPriority::Higher);
    EXPECT_EQ(Timer->ThreadPriority(), TThreadPriority::Higher);
}

TEST_F(ThreadedTimerTest, TicksRunOnTheMainThreadWhileEnabled) {
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    EXPECT_FALSE(Timer->Thread().Suspended());
    ASSERT_TRUE(TicksReach(3));
    EXPECT_FALSE(OffMain);
    Timer->SetEnabled(false);
    EXPECT_TRUE(Timer->Thread().Suspended());
}

TEST_F(ThreadedTimerTest, AZeroIntervalRunsOnlyWhenAllowed) {
    Timer->SetInterval(0);
    Timer->SetEnabled(true);
    EXPECT_TRUE(Timer->Enabled());
    EXPECT_TRUE(Timer->Thread().Suspended());  // not resumed

    Timer->SetEnabled(false);
    Timer->AllowZero = true;
    Timer->SetEnabled(true);
    EXPECT_FALSE(Timer->Thread().Suspended());
    ASSERT_TRUE(TicksReach(2));
}

TEST_F(ThreadedTimerTest, ANewIntervalRestartsAWaitInProgress) {
    Timer->SetInterval(kHour);
    Timer->SetEnabled(true);
    // Without this, a leftover signal could end the first wait early, and the test would pass even
    // if SetInterval did not cut a running wait short.
    Timer->Event().WaitFor(0);  // no signal left: the thread goes into the hour's wait
    Timer->SetInterval(1);
    EXPECT_TRUE(Timer->Enabled());
    ASSERT_TRUE(TicksReach(1));  // long before the hour
}

TEST_F(ThreadedTimerTest, ATickArrivingAfterDisablingDoesNothing) {
    TAutoResetEvent posted;
    Timer->Thread().OnCallPosted = [&] { posted.Signal(); };
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    // Waiting for the post guarantees that a tick is already queued for the main thread before
    // disabling. processEvents then delivers it, and a Ticks of 0 shows the delivered tick is
    // dropped.
    ASSERT_TRUE(posted.WaitFor(kLongWaitMs));
    Timer->SetEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticks, 0);
}

TEST_F(ThreadedTimerTest, DestroyingItNeverHangs) {
    struct TCase {
        const char* What;
        std::uint32_t Interval;
        bool Enable, Disable;
    };
    // Each case leaves the worker in a different state at destruction: never resumed, suspended
    // again, inside the hour's wait, or enabled but kept suspended by the zero interval.
    const TCase cases[] = {
        {"never enabled", 1000, false, false},
        {"suspended after running", 1, true, true},
        {"waiting out an hour", kHour, true, false},
        {"zero interval, not allowed", 0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto timer = std::make_unique<TThreadedTimer>();
        timer->SetInterval(c.Interval);
        if (c.Enable) timer->SetEnabled(true);
        if (c.Disable) timer->SetEnabled(false);
        timer.reset();
    }
}

TEST_F(ThreadedTimerTest, DestroyingItWhileItsTickWaitsForTheBusyMainThread) {
    TAutoResetEvent posted;
    Timer->Thread().OnCallPosted = [&] { posted.Signal(); };
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    ASSERT_TRUE(posted.WaitFor(kLongWaitMs));
    Timer.reset();  // the main thread never ran the tick the worker waits for
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticks, 0);
}

TEST_F(ThreadedTimerTest, DestroyingItFromItsOwnTick) {
    Timer->OnTimer = [this] {
        ++Ticks;
        // Timer is null once this returns, which is what PumpUntil waits for below. Ticks staying
        // at 1 shows no later tick reaches the destroyed timer.
        Timer.reset();  // the worker waits for this very tick to end
    };
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return Timer == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Ticks, 1);
}

TEST_F(ThreadedTimerTest, ATickThatThrowsIsReportedOnceAndTheTicksGoOn) {
    Recorder().Clear();
    Timer->OnTimer = [this] {
        ++Ticks;
        // Ticks 1 to 3 throw the same text and tick 5 a different one, so two reports mean the
        // repeats of the first are not reported again.
        if (Ticks <= 3) throw std::runtime_error("broken task");
        if (Ticks == 5) throw std::logic_error("another fault");
    };
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    ASSERT_TRUE(TicksReach(10));
    EXPECT_FALSE(Timer->Thread().Finished());
    const std::vector<std::string> texts = Recorder().Texts();
    ASSERT_EQ(texts.size(), 2u);  // each failure once, not once per tick
    EXPECT_NE(texts[0].find("broken task"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("another fault"), std::string::npos) << texts[1];
}

TEST_F(ThreadedTimerTest, TheMainWindowsHandlerRunsThePeriodicTasks) {
    // With the clock held still, each periodic task becomes due exactly once during the run.
    TManualTime time(TDateTime{2026, 12, 12, 9, 0, 0, 0});
    TScopedTimeSource installed(time);
    TimerStartUp();
    std::string ran;
    ArmTasks({[&] { ran += 'k'; }, [&] { ran += 'h'; }, [&] { ran += 'v'; }});
    Timer->OnTimer = ThdTimer1Timer;
    Timer->SetInterval(1);
    Timer->SetEnabled(true);
    const bool done = PumpUntil([&] { return ran.size() >= 3; });
    // The timer goes before StopTasks and before the assertion, so a failed wait cannot leave
    // ticks running into the stopped tasks.
    Timer.reset();
    StopTasks();
    ASSERT_TRUE(done);
    EXPECT_EQ(ran, "vhk");  // the clock stands still: each ran once, in task order
}
