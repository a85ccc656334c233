/*
 * Exercises TAutoResetEvent and the TThread worker through TProbeThread, whose Execute runs a
 * lambda set by each test. A worker starts suspended and runs only after Resume. Synchronize hands
 * a call to the main thread and blocks until that call has run; the main thread serves it either
 * by pumping events with PumpUntil or by blocking in WaitFor. Destroying a worker terminates it
 * and waits for it to end, which releases a suspended worker and one still waiting on a call.
 */
#include "platform/Threads.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ThreadsTestSupport.h"

using namespace yve;
using yve::test::kLongWaitMs;
using yve::test::PumpUntil;

namespace {

// A worker whose body the test gives.
class TProbeThread final : public TThread {
public:
    // Called from Execute on the worker thread. Its captures must outlive the thread, which the
    // destructor ensures by joining first.
    std::function<void(TProbeThread&)> Body;
    // Stops and joins the thread before the members it uses go away.
    ~TProbeThread() override { TerminateAndWait(); }
    using TThread::CheckSuspended;
    using TThread::Synchronize;

protected:
    void Execute() override { Body(*this); }
};

}  // namespace

TEST(AutoResetEvent, AWaitConsumesTheSignalAndSignalsDoNotCount) {
    TAutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(0));
    event.Signal();
    event.Signal();
    EXPECT_TRUE(event.WaitFor(0));
    // Two signals left only one wake-up: the first wait consumed it, and nothing remained for a
    // second.
    EXPECT_FALSE(event.WaitFor(1));

    TAutoResetEvent initially(true);
    // An event created signalled lets exactly one wait through.
    EXPECT_TRUE(initially.WaitFor(0));
    EXPECT_FALSE(initially.WaitFor(0));
}

TEST(AutoResetEvent, ASignalFromAnotherThreadEndsAWait) {
    TAutoResetEvent event;
    std::thread other([&] { event.Signal(); });
    EXPECT_TRUE(event.WaitFor(kLongWaitMs));
    other.join();
}

TEST(WorkerThread, SynchronizedCallsRunOnTheMainThreadBeforeTheWorkerGoesOn) {
    TProbeThread worker;
    int calls = 0;  // touched on the main thread only
    std::vector<int> seen;
    std::vector<bool> onMain;
    worker.Body = [&](TProbeThread& self) {
        for (int i = 0; i < 3; ++i) {
            // Synchronize returns true once the call has run on the main thread.
            EXPECT_TRUE(self.Synchronize([&] {
                onMain.push_back(IsMainThread());
                ++calls;
            }));
            // The count read here is already 1, 2 and 3, so each call finished before the worker
            // went on.
            seen.push_back(calls);
        }
    };
    EXPECT_TRUE(worker.Suspended());  // created suspended
    worker.Resume();
    // Pumping the main thread's events is what serves the Synchronize calls; without it the worker
    // would stay blocked.
    ASSERT_TRUE(PumpUntil([&] { return worker.Finished(); }));
    worker.WaitFor();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST(WorkerThread, WaitingOnTheMainThreadRunsTheWorkersCalls) {
    TProbeThread worker;
    int ran = 0;
    worker.Body = [&](TProbeThread& self) { self.Synchronize([&] { ++ran; }); };
    worker.Resume();
    // WaitFor on the main thread serves pending synchronized calls itself, so it cannot deadlock
    // with the worker.
    worker.WaitFor();  // no event loop runs here, yet the worker is not left waiting
    EXPECT_EQ(ran, 1);
    // The call also sits in the event queue, but when that copy runs it finds the call already
    // done and does nothing.
    QCoreApplication::processEvents();  // the queued copy finds the call done
    EXPECT_EQ(ran, 1);
}

TEST(WorkerThread, AnExceptionInTheCallEndsTheWorkerAndIsKept) {
    TProbeThread worker;
    worker.Body = [](TProbeThread& self) { self.Synchronize([] { throw std::runtime_error("tick"); }); };
    worker.Resume();
    worker.WaitFor();
    // The exception thrown by the call on the main thread ends the worker and is kept in
    // FatalException, which is non-null afterwards.
    ASSERT_TRUE(worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(worker.FatalException()), std::runtime_error);
}

TEST(WorkerThread, ASuspendedWorkerStopsAtItsNextCheckAndEndsWhenDestroyed) {
    auto worker = std::make_unique<TProbeThread>();
    TAutoResetEvent passed, go;
    std::atomic<int> passes = 0;
    worker->Body = [&](TProbeThread& self) {
        while (!self.Terminated()) {
            self.CheckSuspended();
            // After a terminated worker is released from CheckSuspended, this check stops it
            // before it counts another pass.
            if (self.Terminated()) break;
            ++passes;
            passed.Signal();
            go.WaitFor(kLongWaitMs);
        }
    };
    worker->Resume();
    ASSERT_TRUE(passed.WaitFor(kLongWaitMs));

    worker->Suspend();
    go.Signal();
    // The worker wakes from go, loops back and parks in CheckSuspended, so no second pass is
    // signalled within 50 ms.
    EXPECT_FALSE(passed.WaitFor(50));  // held at the check
    EXPECT_EQ(passes, 1);
    worker->Resume();
    ASSERT_TRUE(passed.WaitFor(kLongWaitMs));
    EXPECT_EQ(passes, 2);

    worker->Suspend();
    go.Signal();
    // Whether the worker already sits in CheckSuspended or has yet to reach it, the destructor's
    // termination lets it return and then break at the check above.
    worker.reset();  // suspended (or about to be): ends all the same
    EXPECT_EQ(passes, 2);
}

TEST(WorkerThread, DestroyingItWhileItWaitsForTheBusyMainThreadDropsTheCall) {
    auto worker = std::make_unique<TProbeThread>();
    int ran = 0;
    std::atomic<int> result = -1;
    TAutoResetEvent posted;
    // OnCallPosted fires once the call is queued for the main thread; the test waits on it to be
    // sure the worker is now blocked.
    worker->OnCallPosted = [&] { posted.Signal(); };
    worker->Body = [&](TProbeThread& self) { result = self.Synchronize([&] { ++ran; }) ? 1 : 0; };
    worker->Resume();
    ASSERT_TRUE(posted.WaitFor(kLongWaitMs));
    // The main thread never got to the call: destruction releases the worker.
    worker.reset();
    // Destruction makes Synchronize return false without running the call.
    EXPECT_EQ(result, 0);
    // The queued call is cancelled, so draining the queue afterwards leaves ran at 0.
    QCoreApplication::processEvents();  // the call still queued must not run any more
    EXPECT_EQ(ran, 0);
}

TEST(WorkerThread, ANeverStartedThreadEndsWithoutRunning) {
    bool ran = false;
    {
        TProbeThread worker;
        worker.Body = [&](TProbeThread&) { ran = true; };
        // Terminate before the first Resume keeps Execute from ever running, yet WaitFor still
        // returns.
        worker.Terminate();
        worker.Resume();  // terminated first: does not start
        worker.WaitFor();
    }
    EXPECT_FALSE(ran);
}
