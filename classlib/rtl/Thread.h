// Worker threads and the critical section of the class library.
//
// TThread runs Execute on a thread of its own (made with _beginthreadex).
// Synchronize hands a call to the main thread and waits until the main thread
// has run it: it posts to a utility window (rtl/UtilityWindow.h) made on the
// main thread, so the call runs wherever the main thread dispatches messages
// (its message loop, a modal box), or in CheckSynchronize. The worker never
// runs it itself.
//
// A thread made with createSuspended = false starts once its constructor is
// complete: construct it with TThread::Create<T>(...), which calls
// AfterConstruction (a C++ base constructor cannot start a thread that calls
// the derived class's Execute). A suspended thread starts with Start/Resume.
//
// A thread ends before anything of it is destroyed: a derived class whose
// Execute, DoTerminate or synchronised calls use its own members calls
// TerminateAndWait first in its destructor, and FreeObject does it through
// BeforeDestruction. ~TThread cannot do it for them: by then the derived part
// is gone, so a worker it finds still running is a bug, which it reports on
// the debug output (then it waits, as the lesser harm).
//
// A thread freed (FreeObject) inside a call that its worker waits for, its
// OnTerminate freeing Sender or any other call it synchronised, cannot end
// there: its free is deferred. It is terminated at once, and the free itself
// (the wait for the worker's end, then delete) runs as soon as that call has
// returned, or, while a WaitFor for it runs further up, when the message
// loop next serves synchronised calls. A free asked for while one runs
// further up joins that one, and a thread set to FreeOnTerminate frees
// itself. Waiting for it there (WaitFor) is an EThread, since it would never
// end; TerminateAndWait and a plain delete there do not wait, and say so on
// the debug output.
//
// At program end nothing blocks for ever: when the main thread shuts the
// synchronisation down (ShutdownSynchronize, also run when the program exits),
// waiting and later Synchronize calls return without running their call.
// WaitFor on the main thread keeps running synchronised calls meanwhile, so a
// worker that reports while the main thread waits for it cannot deadlock.
//
// The header stays free of <windows.h>; handles are kept as void*.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

#include "rtl/Exception.h"
#include "rtl/Object.h"

class TThread : public TObject {
public:
    using TNotifyEvent = std::function<void(TObject* Sender)>;

    explicit TThread(bool createSuspended);
    // A thread never started ends without running Execute. A worker still
    // running is reported as a bug, then terminated and waited for.
    ~TThread() override;
    // Ends the thread: Terminate, then wait for the worker's end, running
    // the synchronised calls it waits for meanwhile; a thread never started
    // ends without running Execute. Nothing on the worker itself (a thread
    // that frees itself) or once the thread has ended.
    void TerminateAndWait() noexcept;
    void BeforeDestruction() noexcept override { TerminateAndWait(); }
    // Inside a call that its worker waits for (see above), the free waits
    // until that call has returned.
    bool DeferFree() noexcept override;
    const char* ClassName() const noexcept override { return "TThread"; }

    // new T(args...) followed by AfterConstruction().
    template <class T, class... A>
    static T* Create(A&&... args) {
        T* t = new T(std::forward<A>(args)...);
        t->AfterConstruction();
        return t;
    }
    // Starts a thread made with createSuspended = false.
    void AfterConstruction();

    // Lets a suspended thread run. Raises EThread when it runs already.
    void Start();
    void Resume() { Start(); }
    bool Suspended() const noexcept { return m_suspended; }

    // Asks Execute to stop; Execute looks at Terminated() itself.
    void Terminate() noexcept { m_terminated = true; }
    bool Terminated() const noexcept { return m_terminated; }
    bool Finished() const noexcept { return m_finished; }

    // Waits until the thread has ended; returns ReturnValue. On the main
    // thread synchronised calls run meanwhile. Inside one of this thread's
    // own synchronised calls it raises EThread: the worker waits for that call.
    uint32_t WaitFor();

    // The worker frees the object itself after OnTerminate. Set before
    // Start: the worker reads it when Execute ends (EThread after Start).
    bool FreeOnTerminate() const noexcept { return m_freeOnTerminate; }
    void SetFreeOnTerminate(bool v);
    uint32_t ThreadID() const noexcept { return m_threadId; }
    void* Handle() const noexcept { return m_handle; }
    int32_t ReturnValue() const noexcept { return m_returnValue; }
    // The exception that ended Execute, if any.
    std::exception_ptr FatalException() const noexcept { return m_fatal; }

    // Runs on the main thread (through Synchronize) after Execute has ended.
    // Set before Start: the worker looks at it when Execute ends.
    TNotifyEvent OnTerminate;

    // Runs call on the main thread and waits for it; an exception it throws
    // is thrown again here. On the main thread itself the call runs at once.
    // The call counts as one of the calling worker's own, whatever thread is
    // given.
    // Returns false (without running call) once synchronisation is shut down.
    static bool Synchronize(TThread* thread, const std::function<void()>& call);
    // Runs the synchronised calls waiting now, first waiting up to timeoutMs
    // for one when none is there; main thread only. True when it ran one.
    static bool CheckSynchronize(uint32_t timeoutMs = 0);
    // Called by the main thread when it stops serving synchronised calls
    // (the program's end): waiting workers are released without their call.
    static void ShutdownSynchronize() noexcept;
    // The thread that serves synchronised calls: the one that first used this
    // unit (program start-up).
    static uint32_t MainThreadID() noexcept;

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate on the main thread.
    virtual void DoTerminate();
    bool Synchronize(const std::function<void()>& call) { return Synchronize(this, call); }
    void SetReturnValue(int32_t v) noexcept { m_returnValue = v; }

private:
    static unsigned __stdcall ThreadProc(void* self);
    // Runs the synchronised calls waiting now and the deferred frees that
    // can finish; main thread only.
    static bool RunSynchronized(uint32_t timeoutMs) noexcept;
    static void FreeDeferred() noexcept;

    void* m_handle = nullptr;
    uint32_t m_threadId = 0;
    // Shared between the owning thread and the worker.
    std::atomic<bool> m_suspended{true};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_skipExecute{false};
    bool m_createSuspended = true;
    // Written by the owning thread before Start, read by the worker after.
    bool m_freeOnTerminate = false;
    // Written by the worker, read by others once it has ended.
    int32_t m_returnValue = 0;
    std::exception_ptr m_fatal;
    // Main thread only: how many waits for this thread it is in.
    int m_waits = 0;
};

// A critical section: one thread at a time between Enter and Leave.
class TCriticalSection : public TObject {
public:
    TCriticalSection();
    ~TCriticalSection() override;
    const char* ClassName() const noexcept override { return "TCriticalSection"; }
    void Enter() noexcept;
    void Leave() noexcept;
    void Acquire() noexcept { Enter(); }
    void Release() noexcept { Leave(); }

private:
    alignas(8) unsigned char m_section[64];  // CRITICAL_SECTION lives here (24 bytes on 32-bit)
};
