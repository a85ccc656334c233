#include "app/ThdTimer.h"

#include "platform/AnsiText.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "util/UClock.h"

namespace yve {

TTimerThread::TTimerThread(TThreadedTimer& timer) : timer_(timer) {}

TTimerThread::~TTimerThread() {
    Terminate();
    timer_.Event().Signal();
    WaitFor();
}

void TTimerThread::Execute() {
    TThreadedTimer* const timer = &timer_;
    while (!Terminated()) {
        CheckSuspended();
        if (Terminated()) break;
        // A signal (enabling, a new interval, the end) starts a new wait without a tick.
        if (timer->Event().WaitFor(Interval)) continue;
        // Disabled during the wait: no tick. (One that slips through finds the timer
        // disabled and does nothing.)
        if (Suspended()) continue;
        Synchronize([timer] { timer->Timer(); });
    }
}

TThreadedTimer::TThreadedTimer() : thread_(std::make_unique<TTimerThread>(*this)) {
    thread_->Interval = 1000;
    thread_->SetPriority(TThreadPriority::Normal);
}

TThreadedTimer::~TThreadedTimer() {
    thread_->Terminate();
    event_.Signal();
    if (thread_->Suspended()) thread_->Resume();
    thread_->WaitFor();
    thread_.reset();
}

void TThreadedTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (value) {
        if (thread_->Interval > 0 || AllowZero) {
            event_.Signal();
            thread_->Resume();
        }
    } else {
        thread_->Suspend();
    }
}

void TThreadedTimer::SetInterval(std::uint32_t value) {
    if (value == thread_->Interval) return;
    const bool wasEnabled = enabled_;
    SetEnabled(false);
    thread_->Interval = value;
    SetEnabled(wasEnabled);
}

void TThreadedTimer::Timer() {
    if (!enabled_ || !OnTimer) return;
    // The handler may destroy this timer: call a copy and touch nothing of it afterwards.
    const TNotifyEvent handler = OnTimer;
    const auto reported = reported_;
    std::string failure;
    try {
        handler();
        return;
    } catch (const TProgramStopped&) {
        throw;  // an orderly stop is no failure of the tick
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "?";
    }
    // Thrown out of the tick, it would end the worker thread and with it every periodic
    // task for the rest of the run. The box keeps the ticks coming: mark the failure as
    // reported before showing it, so the same failure does not stack boxes.
    if (!reported->insert(failure).second) return;
    Warn("Сбой в такте таймера: "_w + failure + "\rТаймер продолжает работу."_w);
}

void ThdTimer1Timer() { Tick(); }

}  // namespace yve
