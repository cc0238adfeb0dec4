// TThread and TCriticalSection: start, synchronised calls on the main thread,
// self-freeing workers, a thread freed inside a call it synchronised, a
// thread's end before its derived part goes, and the program's end with a
// worker still reporting.
#include "rtl/Thread.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "rtl/Handles.h"
#include "testsupport/DebugLines.h"
#include "testsupport/Pump.h"

namespace {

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

BOOL CALLBACK ListClass(HWND h, LPARAM classes) {
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    reinterpret_cast<std::vector<std::string>*>(classes)->push_back(cls);
    return TRUE;
}

TEST(TThread, TheWindowThatServesSynchronizedCallsIsNoTopLevelWindow) {
    Reporter t(true);  // the main thread's window is there from now on
    t.Start();
    EXPECT_TRUE(PumpUntil([&] { return t.Finished(); }));
    (void)t.WaitFor();
    // A message-only window is never listed among the thread's windows.
    std::vector<std::string> listed;
    EnumThreadWindows(GetCurrentThreadId(), ListClass, LPARAM(&listed));
    EXPECT_TRUE(listed.empty()) << "listed: " << listed.front();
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

TEST(TThread, FreeOnTerminateIsSetBeforeStartAndANeverStartedOneIsFreedOnce) {
    Reporter started(true);
    started.Start();
    EXPECT_THROW(started.SetFreeOnTerminate(true), EThread) << "the worker may be reading it already";
    EXPECT_FALSE(started.FreeOnTerminate());
    (void)started.WaitFor();

    // Its owner destroys it: the worker, ended without Execute, leaves it alone.
    std::atomic<int> destroyed{0};
    struct Counted : Reporter {
        std::atomic<int>* counter;
        explicit Counted(std::atomic<int>* c) : Reporter(true), counter(c) {}
        ~Counted() override { ++*counter; }
    };
    auto* never = new Counted(&destroyed);
    never->SetFreeOnTerminate(true);
    delete never;
    Sleep(100);  // a second free by the worker would come now
    EXPECT_EQ(destroyed.load(), 1);
}

bool ReportedRunning(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (l.find("destroyed while its worker runs") != std::string::npos) return true;
    return false;
}

// Runs until told to stop, reporting its name; at its end DoTerminate reads
// the name too. Both need the derived part whole.
class Named : public TThread {
public:
    Named(std::string* reported, std::string* atEnd, bool waitsFirst)
        : TThread(true), m_reported(reported), m_atEnd(atEnd), m_waitsFirst(waitsFirst) {}
    ~Named() override {
        if (m_waitsFirst) TerminateAndWait();
    }
    std::atomic<bool> running{false};

protected:
    void Execute() override {
        running = true;
        while (!Terminated()) Synchronize([this] { *m_reported = m_name; });
    }
    void DoTerminate() override { *m_atEnd = m_name; }

private:
    std::string m_name = "named worker";
    std::string* m_reported;
    std::string* m_atEnd;
    bool m_waitsFirst;
};

TEST(TThread, AThreadEndsBeforeItsDerivedPartIsDestroyed) {
    struct Case {
        const char* how;
        bool waitsFirst;
        void (*free)(Named*);
    } cases[] = {
        {"its destructor waits first", true, [](Named* t) { delete t; }},
        {"FreeObject", false, [](Named* t) { FreeObject(t); }},
    };
    for (const Case& c : cases) {
        std::string reported, atEnd;
        DebugLines debug;
        auto* t = new Named(&reported, &atEnd, c.waitsFirst);
        t->Start();
        ASSERT_TRUE(PumpUntil([&] { return !reported.empty(); })) << c.how;
        c.free(t);
        EXPECT_EQ(reported, "named worker") << c.how;
        EXPECT_EQ(atEnd, "named worker") << c.how << ": DoTerminate did not run on the whole object";
        EXPECT_FALSE(ReportedRunning(debug.Lines())) << c.how;
    }
}

TEST(TThread, ADestructorThatFindsItsWorkerRunningReportsIt) {
    // Its Execute uses nothing of its own class, so the late wait is still sound here.
    struct Careless : TThread {
        using TThread::TThread;
        std::atomic<bool> running{false};
        void Execute() override {
            running = true;
            while (!Terminated()) Sleep(1);
        }
    };
    struct Case {
        const char* state;
        bool start, waitForEnd, reported;
    } cases[] = {
        {"never started", false, false, false},
        {"ended", true, true, false},
        {"running", true, false, true},
    };
    for (const Case& c : cases) {
        DebugLines debug;
        auto* t = new Careless(true);
        if (c.start) {
            t->Start();
            ASSERT_TRUE(PumpUntil([&] { return t->running.load(); })) << c.state;
        }
        if (c.waitForEnd) {
            t->Terminate();
            (void)t->WaitFor();
        }
        delete t;
        EXPECT_EQ(ReportedRunning(debug.Lines()), c.reported) << c.state;
    }
}

// Ends the test program with a message when the main thread is still stuck
// after a bound: a free that waits for its own caller never returns.
class HangGuard {
public:
    HangGuard(const char* what, DWORD boundMs)
        : m_what(what), m_boundMs(boundMs), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_thread(CreateThread(nullptr, 0, Watch, this, 0, nullptr)) {}
    ~HangGuard() {
        SetEvent(m_done.Get());
        WaitForSingleObject(m_thread.Get(), INFINITE);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static DWORD WINAPI Watch(void* p) {
        auto* g = static_cast<HangGuard*>(p);
        if (WaitForSingleObject(g->m_done.Get(), g->m_boundMs) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "The main thread hung: %s\n", g->m_what);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        return 0;
    }
    const char* m_what;
    DWORD m_boundMs;
    TKernelHandle m_done;
    TKernelHandle m_thread;
};

// What a thread that frees itself leaves behind: after the free only these
// can tell.
struct SelfFreeSeen {
    std::atomic<int> destroyed{0};
    int destroyedWhenTheFreeReturned = -1;  // main thread
    int terminations = 0;
    int destroyedAtTermination = -1;
};

// Frees itself, FreeOnTerminate off, from a call its worker waits for: its
// first report while it runs, or OnTerminate at its end.
class SelfFreeing : public TThread {
public:
    SelfFreeing(SelfFreeSeen& seen, bool inReport) : TThread(true), m_seen(seen), m_inReport(inReport) {
        OnTerminate = [&seen, inReport](TObject* sender) {
            ++seen.terminations;
            seen.destroyedAtTermination = seen.destroyed;
            if (!inReport) Free(sender, seen);
        };
    }
    ~SelfFreeing() override { ++m_seen.destroyed; }

protected:
    // One report, or, for the one that frees itself in a report, reports
    // until the free terminates it.
    void Execute() override {
        do {
            Synchronize([this, &seen = m_seen] {
                if (m_inReport) Free(this, seen);
            });
        } while (m_inReport && !Terminated());
    }

private:
    static void Free(TObject* self, SelfFreeSeen& seen) {
        FreeObject(self);
        seen.destroyedWhenTheFreeReturned = seen.destroyed;
    }
    SelfFreeSeen& m_seen;
    bool m_inReport;
};

TEST(TThread, AThreadFreedInsideACallItSynchronizedIsFreedOnceThatCallReturns) {
    struct Case {
        const char* from;
        bool inReport;
        bool ownerFrees;  // its owner frees it meanwhile, and the calls run in that free's wait
    } cases[] = {
        {"OnTerminate", false, false},
        {"a report while it runs", true, false},
        {"OnTerminate, while its owner frees it", false, true},
    };
    for (const Case& c : cases) {
        HangGuard guard(c.from, 20000);
        SelfFreeSeen seen;
        auto* t = new SelfFreeing(seen, c.inReport);
        t->Start();
        if (c.ownerFrees) FreeObject(t);
        EXPECT_TRUE(PumpUntil([&] { return seen.destroyed.load() > 0; })) << c.from << ": never freed";
        Pump(100);  // a second free would come now
        EXPECT_EQ(seen.destroyed.load(), 1) << c.from;
        EXPECT_EQ(seen.destroyedWhenTheFreeReturned, 0) << c.from << ": freed while its worker waited for the call";
        EXPECT_EQ(seen.terminations, 1) << c.from;
        EXPECT_EQ(seen.destroyedAtTermination, 0) << c.from;
    }
}

TEST(TThread, WaitingForAThreadInsideACallItSynchronizedIsAnError) {
    HangGuard guard("WaitFor inside OnTerminate", 20000);
    Reporter t(true);
    t.reports = 0;
    std::string error;
    t.OnTerminate = [&](TObject* sender) {
        try {
            (void)static_cast<TThread*>(sender)->WaitFor();
        } catch (const EThread& e) {
            error = e.Message();
        }
    };
    t.Start();
    EXPECT_EQ(t.WaitFor(), 42u);
    EXPECT_NE(error.find("inside a call it synchronised"), std::string::npos) << error;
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
