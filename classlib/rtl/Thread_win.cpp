// TThread and TCriticalSection over _beginthreadex and CRITICAL_SECTION; the
// synchronised calls go through a queue that the main thread empties when its
// utility window gets our posted message, in WaitFor, or in CheckSynchronize.
#include "rtl/Thread.h"

#include <windows.h>
#include <process.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "rtl/Handles.h"
#include "rtl/UtilityWindow.h"

namespace {

constexpr UINT kSyncMessage = WM_APP + 0x3A1;

struct SyncRequest {
    const std::function<void()>* call = nullptr;
    TThread* caller = nullptr;  // whose worker waits for it; none for a thread not ours
    HANDLE done = nullptr;
    bool ran = false;
    std::exception_ptr error;
};

// Shared by every thread; each field is guarded by lock unless it says otherwise.
struct SyncState {
    CRITICAL_SECTION lock;
    std::deque<SyncRequest*> queue;
    // Made and destroyed on the main thread, which alone writes the pointer
    // (and reads it without the lock).
    std::unique_ptr<TUtilityWindow> window;
    // Threads whose free waits for a call of theirs to return (DeferFree).
    std::vector<TThread*> freeLater;
    // The threads whose synchronised calls the main thread runs now,
    // innermost last; kept here rather than in them, since a plain delete
    // inside the call leaves nothing of them to touch (main thread only).
    std::vector<const TThread*> running;
    bool shutDown = false;
    HANDLE queued = nullptr;    // auto-reset: a request was queued (no lock needed)
    DWORD mainThread = 0;       // set once at start-up (no lock needed)

    SyncState() {
        InitializeCriticalSection(&lock);
        queued = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        mainThread = GetCurrentThreadId();
    }
    // The program's end: release whoever still waits, then leave the rest
    // (the lock and event) to the process's end, since a worker may still
    // touch them.
    ~SyncState() { TThread::ShutdownSynchronize(); }
};

SyncState& State() {
    static SyncState state;  // first used during start-up, on the main thread
    return state;
}
// Makes sure State() is built during start-up on the main thread, whatever
// the first user does.
[[maybe_unused]] const bool g_stateBuilt = (State(), true);

bool OnMainThread() { return GetCurrentThreadId() == State().mainThread; }

// The TThread whose worker this thread is; none on the main thread.
thread_local TThread* t_current = nullptr;

HWND WindowHandle(const SyncState& s) { return s.window ? s.window->Handle() : nullptr; }

// Whether the main thread runs a call now that t's worker waits for.
bool RunsACallOf(const TThread* t) {
    const std::vector<const TThread*>& r = State().running;
    return std::find(r.begin(), r.end(), t) != r.end();
}

// The window; made on the main thread the first time it is needed there.
// EOSError when the system refuses it. Our posted message runs what waits
// (CheckSynchronize catches the calls' exceptions itself).
void EnsureWindow() {
    SyncState& s = State();
    if (!OnMainThread() || s.window) return;
    {
        TLock lock(s.lock);
        if (s.shutDown) return;
    }
    auto w = std::make_unique<TUtilityWindow>([](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg != kSyncMessage) return DefWindowProcA(WindowHandle(State()), msg, wp, lp);
        (void)TThread::CheckSynchronize();
        return 0;
    });
    HWND h = w->Handle();
    bool pending;
    {
        TLock lock(s.lock);
        s.window = std::move(w);
        pending = !s.queue.empty() || !s.freeLater.empty();
    }
    if (pending) PostMessageA(h, kSyncMessage, 0, 0);
}

}  // namespace

uint32_t TThread::MainThreadID() noexcept { return State().mainThread; }

TThread::TThread(bool createSuspended) : m_createSuspended(createSuspended) {
    EnsureWindow();
    unsigned id = 0;
    const uintptr_t h = _beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &id);
    if (!h) throw EThread("Thread creation error: " + std::to_string(GetLastError()));
    m_handle = reinterpret_cast<void*>(h);
    m_threadId = id;
}

TThread::~TThread() {
    if (!m_handle) return;
    if (GetCurrentThreadId() != m_threadId && !m_suspended && WaitForSingleObject(m_handle, 0) == WAIT_TIMEOUT)
        OutputDebugStringA("TThread: destroyed while its worker runs; its class must call TerminateAndWait "
                           "first in its destructor, or be freed with FreeObject");
    TerminateAndWait();
    CloseHandle(m_handle);
    // A free asked for while this one ran (see DeferFree) is this one.
    SyncState& s = State();
    TLock lock(s.lock);
    s.freeLater.erase(std::remove(s.freeLater.begin(), s.freeLater.end(), this), s.freeLater.end());
}

void TThread::TerminateAndWait() noexcept {
    // Even a finished thread may still be in DoTerminate: wait for its end.
    if (!m_handle || GetCurrentThreadId() == m_threadId) return;
    Terminate();
    if (m_suspended) {
        m_skipExecute = true;  // never started: end without running Execute
        m_suspended = false;
        ResumeThread(m_handle);
    }
    if (OnMainThread() && RunsACallOf(this)) {
        OutputDebugStringA("TThread: not waited for inside a call it synchronised, since its worker waits for "
                           "that call; free it with FreeObject, which finishes once the call has returned");
        return;
    }
    (void)WaitFor();
}

bool TThread::DeferFree() noexcept {
    // Only the main thread runs synchronised calls and waits while it runs them.
    if (!OnMainThread() || (!RunsACallOf(this) && m_waits == 0)) return false;
    Terminate();
    if (m_freeOnTerminate) {
        OutputDebugStringA("TThread: freed while FreeOnTerminate is set; it frees itself at its end");
        return true;
    }
    SyncState& s = State();
    HWND w;
    {
        TLock lock(s.lock);
        if (std::find(s.freeLater.begin(), s.freeLater.end(), this) == s.freeLater.end()) s.freeLater.push_back(this);
        w = WindowHandle(s);
    }
    // For a free that cannot finish when the call returns (a wait for this
    // thread is under way further up): the message loop finishes it later.
    if (w) PostMessageA(w, kSyncMessage, 0, 0);
    return true;
}

void TThread::FreeDeferred() noexcept {
    SyncState& s = State();
    for (;;) {
        TThread* t;
        {
            TLock lock(s.lock);
            auto ready = std::find_if(s.freeLater.begin(), s.freeLater.end(),
                                      [](const TThread* x) { return !RunsACallOf(x) && x->m_waits == 0; });
            if (ready == s.freeLater.end()) return;
            t = *ready;
            s.freeLater.erase(ready);
        }
        FreeObject(t);
    }
}

void TThread::SetFreeOnTerminate(bool v) {
    if (!m_suspended) throw EThread("FreeOnTerminate must be set before Start");
    m_freeOnTerminate = v;
}

void TThread::AfterConstruction() {
    if (!m_createSuspended && m_suspended) Start();
}

void TThread::Start() {
    if (!m_suspended || m_finished) throw EThread("Cannot call Start on a running or suspended thread");
    m_suspended = false;
    ResumeThread(m_handle);
}

uint32_t TThread::WaitFor() {
    HANDLE h = m_handle;
    if (OnMainThread()) {
        if (RunsACallOf(this)) throw EThread("Cannot wait for a thread inside a call it synchronised: its worker waits for that call");
        // A worker may be waiting for the main thread to run its report.
        ++m_waits;
        HANDLE both[2] = {h, State().queued};
        while (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) (void)RunSynchronized(0);
        --m_waits;
    } else {
        WaitForSingleObject(h, INFINITE);
    }
    return uint32_t(m_returnValue);
}

void TThread::DoTerminate() {
    if (OnTerminate) Synchronize([this] { CallEvent(OnTerminate, this); });
}

unsigned __stdcall TThread::ThreadProc(void* self) {
    TThread* t = static_cast<TThread*>(self);
    t_current = t;
    if (!t->m_skipExecute) {
        try {
            t->Execute();
        } catch (...) {
            t->m_fatal = std::current_exception();
        }
    }
    const bool freeIt = t->m_freeOnTerminate;
    const unsigned result = unsigned(t->m_returnValue);
    t->m_finished = true;
    if (!t->m_skipExecute) {
        try {
            t->DoTerminate();
        } catch (...) {
            // OnTerminate's own failure has no one left to report to.
        }
        // A thread never started is being destroyed by its owner, which
        // waits for this end: it is not ours to free.
        if (freeIt) FreeObject(t);
    }
    return result;
}

bool TThread::Synchronize(TThread*, const std::function<void()>& call) {
    if (OnMainThread()) {
        call();
        return true;
    }
    SyncState& s = State();
    TKernelHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!done) throw EThread("Synchronize: cannot create an event");
    SyncRequest r;
    r.call = &call;
    r.caller = t_current;
    r.done = done.Get();
    HWND w;
    {
        TLock lock(s.lock);
        if (s.shutDown) return false;
        s.queue.push_back(&r);
        w = WindowHandle(s);
    }
    SetEvent(s.queued);
    if (w) PostMessageA(w, kSyncMessage, 0, 0);
    WaitForSingleObject(r.done, INFINITE);
    if (r.error) std::rethrow_exception(r.error);
    return r.ran;
}

bool TThread::CheckSynchronize(uint32_t timeoutMs) {
    if (!OnMainThread()) return false;
    EnsureWindow();
    return RunSynchronized(timeoutMs);
}

bool TThread::RunSynchronized(uint32_t timeoutMs) noexcept {
    SyncState& s = State();
    bool empty;
    {
        TLock lock(s.lock);
        empty = s.queue.empty();
    }
    if (empty && timeoutMs) WaitForSingleObject(s.queued, timeoutMs);
    bool ranOne = false;
    for (;;) {
        // First of all, and right after each call: a free deferred until
        // the call that asked for it returned.
        FreeDeferred();
        SyncRequest* r;
        {
            TLock lock(s.lock);
            if (s.queue.empty()) return ranOne;
            r = s.queue.front();
            s.queue.pop_front();
        }
        s.running.push_back(r->caller);
        try {
            (*r->call)();
            r->ran = true;
        } catch (...) {
            r->error = std::current_exception();  // thrown again in the worker
        }
        s.running.pop_back();
        // From here the worker goes on, and a thread that frees itself may be gone.
        SetEvent(r->done);
        ranOne = true;
    }
}

void TThread::ShutdownSynchronize() noexcept {
    SyncState& s = State();
    std::unique_ptr<TUtilityWindow> w;
    {
        TLock lock(s.lock);
        s.shutDown = true;
        for (SyncRequest* r : s.queue) SetEvent(r->done);
        s.queue.clear();
        // Only the main thread can destroy it; elsewhere it is left to the
        // process's end.
        if (OnMainThread()) w = std::move(s.window);
    }
}

static_assert(sizeof(CRITICAL_SECTION) <= 64, "TCriticalSection's storage is too small");

TCriticalSection::TCriticalSection() { InitializeCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_section)); }
TCriticalSection::~TCriticalSection() { DeleteCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_section)); }
void TCriticalSection::Enter() noexcept { EnterCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_section)); }
void TCriticalSection::Leave() noexcept { LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(m_section)); }
