/*
 * Implements the automatic-reset event and the worker thread on top of QThread. One mutex and one
 * condition variable, kept in a shared block, coordinate suspension, termination, completion and
 * the calls handed to the main thread. A worker's Synchronize records its call as Waiting, posts
 * it to the application's event queue and sleeps until the call is Done or Dropped, or the thread
 * is terminated. The main thread runs the call either from the queue or directly inside WaitFor.
 * Each call's state moves from Pending to Running to Done, or from Pending to Dropped, always
 * under the mutex, so whichever side reaches a pending call first decides what happens to it.
 */
#include "platform/Threads.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <utility>

namespace yve {

// The flag is set under the lock, but the notification is sent after the lock is released, so the
// woken waiter does not block straight away on the mutex.
void TAutoResetEvent::Signal() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    cv_.notify_one();
}

bool TAutoResetEvent::WaitFor(std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wakeups and returns at once when the event is already
    // signalled.
    if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; }))
        return false;
    // Clearing the flag under the same lock makes the reset automatic: one Signal releases only
    // one waiter.
    signalled_ = false;
    return true;
}

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object no thread counts as main; Synchronize then has no queue to
    // post to and returns false.
    return app != nullptr && QThread::currentThread() == app->thread();
}

namespace detail {

// One call handed to the main thread.
struct TMainCall {
    enum EState { Pending, Running, Done, Dropped };
    EState State = Pending;
    std::function<void()> Call;
    std::exception_ptr Error;
};

struct TThreadShared {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Started = false;
    bool Suspended = true;
    bool Terminated = false;
    bool Finished = false;
    // Synchronize sets this and resets it when its wait ends; Terminate and WaitFor reach the
    // pending call through it.
    std::shared_ptr<TMainCall> Waiting;  // the call the worker waits for

    // Runs a call that is still pending; on the main thread only.
    void RunCall(TMainCall& call) {
        {
            std::lock_guard lock(Mutex);
            // A call that has already been dropped, or begun by the other path (the queue or
            // WaitFor), is not run a second time.
            if (call.State != TMainCall::Pending) return;
            call.State = TMainCall::Running;
        }
        try {
            call.Call();
        } catch (...) {
            call.Error = std::current_exception();
        }
        {
            std::lock_guard lock(Mutex);
            call.State = TMainCall::Done;
        }
        Changed.notify_all();
    }
};

// What the main thread's event queue holds for one call. Should the queue discard it
// without running it (the application going away), the call counts as dropped, so the
// worker is never left waiting for it.
struct TPostedCall {
    std::shared_ptr<TThreadShared> Shared;
    std::shared_ptr<TMainCall> Call;

    TPostedCall(std::shared_ptr<TThreadShared> shared, std::shared_ptr<TMainCall> call)
        : Shared(std::move(shared)), Call(std::move(call)) {}
    TPostedCall(const TPostedCall&) = delete;
    TPostedCall& operator=(const TPostedCall&) = delete;
    // This runs when the queued lambda is destroyed after running, and also when it was never
    // queued; only a call still Pending becomes Dropped, so a finished call keeps Done.
    ~TPostedCall() {
        {
            std::lock_guard lock(Shared->Mutex);
            if (Call->State == TMainCall::Pending) Call->State = TMainCall::Dropped;
        }
        Shared->Changed.notify_all();
    }
};

}  // namespace detail

namespace {

QThread::Priority QtPriority(TThreadPriority p) {
    switch (p) {
        case TThreadPriority::Idle: return QThread::IdlePriority;
        case TThreadPriority::Lowest: return QThread::LowestPriority;
        case TThreadPriority::Lower: return QThread::LowPriority;
        case TThreadPriority::Normal: return QThread::NormalPriority;
        case TThreadPriority::Higher: return QThread::HighPriority;
        case TThreadPriority::Highest: return QThread::HighestPriority;
        case TThreadPriority::TimeCritical: return QThread::TimeCriticalPriority;
    }
    // Reached only for a value outside the enumerators.
    return QThread::NormalPriority;
}

}  // namespace

using detail::TMainCall;

TThread::TThread() : shared_(std::make_shared<detail::TThreadShared>()) {}

TThread::~TThread() {
    TerminateAndWait();
    // TerminateAndWait comes first, so the QThread is deleted only after it has stopped running.
    delete thread_;
}

void TThread::Resume() {
    {
        std::lock_guard lock(shared_->Mutex);
        shared_->Suspended = false;
        // A thread terminated before its first Resume is never created; WaitFor then returns at
        // once because Started stays false.
        if (!shared_->Started && !shared_->Terminated) {
            shared_->Started = true;
            // Suspended is already false here, so the worker's first CheckSuspended passes;
            // creating the thread under the lock means concurrent Resume calls start at most one
            // thread.
            thread_ = QThread::create([this] { Run(); });
            thread_->start(QtPriority(priority_));
        }
    }
    shared_->Changed.notify_all();
}

void TThread::Suspend() {
    std::lock_guard lock(shared_->Mutex);
    // Once the thread is terminated a suspension is refused, so the worker cannot stop again on
    // its way out.
    if (!shared_->Terminated) shared_->Suspended = true;
}

bool TThread::Suspended() const {
    std::lock_guard lock(shared_->Mutex);
    return shared_->Suspended;
}

void TThread::Terminate() {
    {
        std::lock_guard lock(shared_->Mutex);
        shared_->Terminated = true;
        // Only a Pending call is dropped; a Running call finishes on the main thread, and
        // Synchronize's wait still ends because its predicate also checks Terminated.
        if (shared_->Waiting && shared_->Waiting->State == TMainCall::Pending)
            shared_->Waiting->State = TMainCall::Dropped;
    }
    shared_->Changed.notify_all();
}

bool TThread::Terminated() const {
    std::lock_guard lock(shared_->Mutex);
    return shared_->Terminated;
}

bool TThread::Finished() const {
    std::lock_guard lock(shared_->Mutex);
    return shared_->Finished;
}

void TThread::WaitFor() {
    std::unique_lock lock(shared_->Mutex);
    // Returns without waiting when the thread never started, and when called from the worker
    // itself, which would otherwise wait for its own end.
    if (!shared_->Started || QThread::currentThread() == thread_) return;
    const bool onMain = IsMainThread();
    while (!shared_->Finished) {
        // On the main thread, a queued call cannot run until WaitFor returns, so a worker blocked
        // in Synchronize would never finish if this loop only slept. Running the waiting call here
        // avoids that deadlock; the lock is released around the call because RunCall takes it
        // itself.
        if (onMain && shared_->Waiting && shared_->Waiting->State == TMainCall::Pending) {
            const std::shared_ptr<TMainCall> call = shared_->Waiting;
            lock.unlock();
            shared_->RunCall(*call);
            lock.lock();
            continue;
        }
        shared_->Changed.wait(lock);
    }
    lock.unlock();
    // Finished is set just before Run returns, so this join waits only for the short rest of the
    // thread function.
    thread_->wait();
}

void TThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

TThreadPriority TThread::Priority() const { return priority_; }

void TThread::SetPriority(TThreadPriority priority) {
    priority_ = priority;
    // Before the first start the value is only stored; Resume applies it when it starts the
    // thread.
    if (thread_ != nullptr && thread_->isRunning()) thread_->setPriority(QtPriority(priority));
}

std::exception_ptr TThread::FatalException() const {
    std::lock_guard lock(shared_->Mutex);
    return fatal_;
}

bool TThread::Synchronize(const std::function<void()>& call) {
    // On the main thread the call runs inline, and any exception passes straight to the caller.
    if (IsMainThread()) {
        call();
        return true;
    }
    auto mainCall = std::make_shared<TMainCall>();
    mainCall->Call = call;
    {
        std::lock_guard lock(shared_->Mutex);
        // A terminated thread posts nothing and reports the call as not run.
        if (shared_->Terminated) return false;
        shared_->Waiting = mainCall;
    }
    shared_->Changed.notify_all();  // a WaitFor on the main thread may take it

    auto posted = std::make_shared<detail::TPostedCall>(shared_, mainCall);
    QCoreApplication* app = QCoreApplication::instance();
    const bool queued = app != nullptr &&
                        QMetaObject::invokeMethod(
                            app, [posted] { posted->Shared->RunCall(*posted->Call); },
                            Qt::QueuedConnection);
    // When queuing failed, this drops the last owner, and the destructor marks the call Dropped;
    // when it succeeded, the queued lambda holds the remaining reference.
    posted.reset();  // not queued: this drops the call
    if (queued && OnCallPosted) OnCallPosted();

    std::unique_lock lock(shared_->Mutex);
    // Terminated is checked as well, so a call the main thread is still Running no longer holds
    // the worker.
    shared_->Changed.wait(lock, [&] {
        return mainCall->State == TMainCall::Done || mainCall->State == TMainCall::Dropped ||
               shared_->Terminated;
    });
    // If the thread was terminated while the call was still Pending, marking it Dropped stops the
    // queued event from running it later.
    if (mainCall->State == TMainCall::Pending) mainCall->State = TMainCall::Dropped;
    shared_->Waiting.reset();
    // A call left Running at termination counts as not run, even though it still completes on the
    // main thread.
    const bool ran = mainCall->State == TMainCall::Done;
    lock.unlock();
    // The exception is rethrown only after the lock is released, so it leaves the mutex free.
    if (ran && mainCall->Error) std::rethrow_exception(mainCall->Error);
    return ran;
}

void TThread::CheckSuspended() {
    std::unique_lock lock(shared_->Mutex);
    shared_->Changed.wait(lock, [this] { return !shared_->Suspended || shared_->Terminated; });
}

void TThread::Run() {
    std::exception_ptr fatal;
    try {
        CheckSuspended();
        // Termination also releases CheckSuspended, so Execute is skipped for a thread terminated
        // before it got to work.
        if (!Terminated()) Execute();
    } catch (...) {
        fatal = std::current_exception();
    }
    std::lock_guard lock(shared_->Mutex);
    // fatal_ is written under the same mutex FatalException reads it with, and Finished is set in
    // the same step, so WaitFor sees both together.
    fatal_ = fatal;
    shared_->Finished = true;
    shared_->Changed.notify_all();
}

}  // namespace yve
