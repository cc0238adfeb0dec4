// TThread and TCriticalSection: start, synchronised calls on the main thread,
// self-freeing workers, and the program's end with a worker still reporting.
#include "rtl/Thread.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Pumps the main thread's messages (as a message loop would) until done or
// the bound passes.
bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > boundMs) return false;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(1);
    }
    return true;
}

class Reporter : public TThread {
public:
    using TThread::TThread;
    int reports = 3;
    std::vector<DWORD> ranOn;     // main thread only
    std::atomic<bool> executed{false};
    DWORD workerId = 0;

protected:
    void Execute() override {
        executed = true;
        workerId = GetCurrentThreadId();
        for (int i = 0; i < reports && !Terminated(); ++i)
            Synchronize([this] { ranOn.push_back(GetCurrentThreadId()); });
        SetReturnValue(42);
    }
};

}  // namespace

TEST(TThread, SynchronizedCallsRunOnTheMainThreadAndTheWorkerWaitsForThem) {
    Reporter t(true);
    EXPECT_TRUE(t.Suspended());
    Sleep(50);
    EXPECT_FALSE(t.executed) << "a suspended thread must not run";
    t.Start();
    // WaitFor on the main thread serves the reports meanwhile.
    EXPECT_EQ(t.WaitFor(), 42u);
    ASSERT_EQ(t.ranOn.size(), 3u);
    for (DWORD id : t.ranOn) EXPECT_EQ(id, GetCurrentThreadId());
    EXPECT_NE(t.workerId, GetCurrentThreadId());
    EXPECT_TRUE(t.Finished());
    EXPECT_THROW(t.Start(), EThread);
}

TEST(TThread, ReportsAreDeliveredByTheMessageLoop) {
    Reporter t(true);
    t.Start();
    EXPECT_TRUE(PumpUntil([&] { return t.Finished(); })) << "the hidden window never ran the reports";
    EXPECT_EQ(t.ranOn.size(), 3u);
    (void)t.WaitFor();
}

TEST(TThread, ANonSuspendedThreadStartsWhenMadeWithCreate) {
    Reporter* t = TThread::Create<Reporter>(false);
    (void)t->WaitFor();
    EXPECT_TRUE(t->executed);
    delete t;
}

TEST(TThread, ANeverStartedThreadIsDestroyedWithoutRunning) {
    // The flags live outside the object: after delete only they can tell.
    struct Marker : TThread {
        std::atomic<bool>& ran;
        explicit Marker(std::atomic<bool>& r) : TThread(true), ran(r) {}
        void Execute() override { ran = true; }
    };
    std::atomic<bool> executed{false};
    bool terminated = false;
    auto* t = new Marker(executed);
    t->OnTerminate = [&](TObject*) { terminated = true; };
    delete t;  // waits for the thread's end, so the flags are final
    EXPECT_FALSE(executed) << "Execute ran for a thread that was never started";
    EXPECT_FALSE(terminated);
}

TEST(TThread, FreeOnTerminateReleasesTheThreadAfterOnTerminateRanOnTheMainThread) {
    std::atomic<int> destroyed{0};
    struct Counted : Reporter {
        std::atomic<int>* counter;
        Counted(std::atomic<int>* c) : Reporter(true), counter(c) {}
        ~Counted() override { ++*counter; }
    };
    auto* t = new Counted(&destroyed);
    t->SetFreeOnTerminate(true);
    DWORD terminateRanOn = 0;
    t->OnTerminate = [&](TObject*) { terminateRanOn = GetCurrentThreadId(); };
    t->Start();
    EXPECT_TRUE(PumpUntil([&] { return destroyed.load() == 1; }));
    EXPECT_EQ(terminateRanOn, GetCurrentThreadId());
}

TEST(TThread, AnExceptionInASynchronizedCallIsThrownAgainInTheWorker) {
    struct Thrower : TThread {
        using TThread::TThread;
        std::string caught;
        void Execute() override {
            try {
                Synchronize([] { throw EConvertError("bad value"); });
            } catch (const Exception& e) {
                caught = std::string(e.ClassName()) + ": " + e.Message();
            }
        }
    } t(true);
    t.Start();
    (void)t.WaitFor();
    EXPECT_EQ(t.caught, "EConvertError: bad value");
}

TEST(TThread, CheckSynchronizeWaitsUpToItsBoundForAReport) {
    Reporter t(true);
    t.reports = 1;
    t.Start();
    EXPECT_TRUE(PumpUntil([&] { return TThread::CheckSynchronize(50) || !t.ranOn.empty(); }));
    (void)t.WaitFor();
    EXPECT_EQ(t.ranOn.size(), 1u);
    EXPECT_FALSE(TThread::CheckSynchronize(100)) << "nothing was reported";

    // A report that comes while CheckSynchronize waits is run by that call.
    struct Late : Reporter {
        using Reporter::Reporter;
        void Execute() override {
            Sleep(200);
            Reporter::Execute();
        }
    } late(true);
    late.reports = 1;
    late.Start();
    EXPECT_TRUE(TThread::CheckSynchronize(10000)) << "the wait ended before the report came";
    EXPECT_EQ(late.ranOn.size(), 1u);
    (void)late.WaitFor();
}

TEST(TCriticalSection, KeepsCountersExact) {
    TCriticalSection cs;
    long counter = 0;
    struct Adder : TThread {
        TCriticalSection& cs;
        long& counter;
        Adder(TCriticalSection& c, long& n) : TThread(true), cs(c), counter(n) {}
        void Execute() override {
            for (int i = 0; i < 100000; ++i) {
                cs.Enter();
                long v = counter;
                counter = v + 1;
                cs.Leave();
            }
        }
    };
    Adder a(cs, counter), b(cs, counter);
    a.Start();
    b.Start();
    (void)a.WaitFor();
    (void)b.WaitFor();
    EXPECT_EQ(counter, 200000);
}

// Last, since it shuts synchronisation down for the rest of the process.
TEST(TThread, AfterShutdownAWorkerStuckInSynchronizeIsReleasedWithoutItsCall) {
    // On the heap: if the worker stayed blocked, its destructor would wait for
    // it for ever, so a failed run leaves it behind.
    auto* t = new Reporter(true);
    t->Start();
    Sleep(100);  // the worker now waits in its first Synchronize
    TThread::ShutdownSynchronize();
    ASSERT_EQ(WaitForSingleObject(t->Handle(), 5000), DWORD(WAIT_OBJECT_0)) << "the worker stayed blocked";
    EXPECT_TRUE(t->ranOn.empty());
    delete t;
}
