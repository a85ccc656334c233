// The program's clock component: a worker thread waits on an event with the interval as
// time-out and, each time the wait runs out, has the main thread run the timer's tick.
// The tick calls OnTimer, so everything a tick does happens on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/Threads.h"

namespace yve {

class TThreadedTimer;

class TTimerThread final : public TThread {
public:
    explicit TTimerThread(TThreadedTimer& timer);
    ~TTimerThread() override;

    // The wait's time-out in ms.
    std::atomic<std::uint32_t> Interval{1000};

protected:
    void Execute() override;

private:
    TThreadedTimer& timer_;
};

class TThreadedTimer {
public:
    using TNotifyEvent = std::function<void()>;

    // Disabled, interval 1000 ms, normal priority; the thread waits suspended.
    TThreadedTimer();
    // Ends the thread, whether it waits, is suspended or waits for a tick to run.
    ~TThreadedTimer();
    TThreadedTimer(const TThreadedTimer&) = delete;
    TThreadedTimer& operator=(const TThreadedTimer&) = delete;

    // Whether an interval of 0 (a tick as fast as the main thread runs them) may run.
    bool AllowZero = false;
    TNotifyEvent OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    std::uint32_t Interval() const { return thread_->Interval; }
    // Restarts the wait with the new time-out.
    void SetInterval(std::uint32_t value);
    TThreadPriority ThreadPriority() const { return thread_->Priority(); }
    void SetThreadPriority(TThreadPriority value) { thread_->SetPriority(value); }

    // One tick, on the main thread: OnTimer when enabled. An exception from OnTimer ends
    // that tick only: it is reported once (each different failure once) and the timer
    // goes on ticking.
    void Timer();

    TTimerThread& Thread() { return *thread_; }
    TAutoResetEvent& Event() { return event_; }

private:
    bool enabled_ = false;
    // The failures of ticks reported so far; shared, because a tick may destroy its timer.
    std::shared_ptr<std::set<std::string>> reported_ = std::make_shared<std::set<std::string>>();
    TAutoResetEvent event_;
    std::unique_ptr<TTimerThread> thread_;  // after the event: ends before it
};

// The main window's timer handler: runs the periodic tasks due now.
void ThdTimer1Timer();

}  // namespace yve
