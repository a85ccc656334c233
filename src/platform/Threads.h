// Threads as the program uses them: an automatic-reset event, and a worker thread that
// can be suspended, resumed and terminated and that hands calls to the main thread.
//
// A worker never outlives its object, and destroying it never hangs: terminating a worker
// releases it from every wait of its own (a suspension, a call waiting for the main
// thread), so the owner can destroy it from the main thread while that thread is busy,
// while the worker is suspended, or while the worker is waiting for the main thread to
// run a call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace yve {

namespace detail {
struct TThreadShared;
}

// Signalled by any thread; a successful wait consumes the signal. Signals do not count:
// two signals before a wait release one wait.
class TAutoResetEvent {
public:
    explicit TAutoResetEvent(bool signalled = false) : signalled_(signalled) {}
    TAutoResetEvent(const TAutoResetEvent&) = delete;
    TAutoResetEvent& operator=(const TAutoResetEvent&) = delete;

    void Signal();
    // Waits up to timeoutMs: true when the event was signalled (and is now reset), false
    // when the time ran out.
    bool WaitFor(std::uint32_t timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_;
};

enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// True on the thread that runs the application's event loop.
bool IsMainThread();

// A worker thread running Execute. It is created suspended: the first Resume starts it.
// Suspension is cooperative: the worker stops at its next CheckSuspended. A class derived
// from TThread whose Execute uses members of its own calls TerminateAndWait in its
// destructor, before those members go.
class TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // A suspended thread goes on; a thread that never ran starts (unless terminated).
    void Resume();
    // The worker stops at its next CheckSuspended until resumed.
    void Suspend();
    bool Suspended() const;

    // Asks Execute to end. From then on no call of this thread runs on the main thread:
    // a call still waiting is dropped and the worker released from the wait (a call the
    // main thread has begun finishes there, but the worker no longer waits for it); a
    // worker that is suspended goes on so that it can end.
    void Terminate();
    bool Terminated() const;

    // Waits until Execute has returned. On the main thread it runs this thread's calls
    // meanwhile, so a worker waiting for the main thread cannot hold it up. A thread that
    // never started is not waited for.
    void WaitFor();
    void TerminateAndWait();
    bool Finished() const;

    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority priority);

    // What escaped Execute, if anything (read after WaitFor).
    std::exception_ptr FatalException() const;

    // Called on the worker each time it has handed a call to the main thread, before it
    // waits for it. Set it while the thread is suspended.
    std::function<void()> OnCallPosted;

protected:
    virtual void Execute() = 0;

    // Has the main thread run call and waits until it has. Returns false when the call
    // did not run (the thread was terminated, or the application could not take it). An
    // exception from call is thrown again here. On the main thread, call simply runs.
    bool Synchronize(const std::function<void()>& call);

    // Waits while the thread is suspended; returns at once when it is terminated.
    void CheckSuspended();

private:
    void Run();

    // Shared with the calls handed to the main thread, which may outlive the thread.
    std::shared_ptr<detail::TThreadShared> shared_;
    QThread* thread_ = nullptr;  // created on the first start
    TThreadPriority priority_ = TThreadPriority::Normal;
    std::exception_ptr fatal_;
};

}  // namespace yve
