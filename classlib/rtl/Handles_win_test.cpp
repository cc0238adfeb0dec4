// The handle and lock owners: each lets go exactly once, also when its scope
// ends by an exception, and a moved or released handle is not closed.
#include "rtl/Handles.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// GetHandleInformation fails once the handle is closed, so the tests can ask about a raw value
// after its owner is gone. The answer holds only until the system gives the same value to a new
// handle, so create none between the close and the check.
bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

HANDLE NewEvent() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }

TEST(Owned, ClosesAtTheEndOfItsScopeEvenWhenItEndsByAnException) {
    HANDLE raw = NewEvent();
    ASSERT_TRUE(IsOpen(raw));
    try {
        TKernelHandle owner(raw);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(IsOpen(raw));
}

TEST(Owned, AMoveHandsTheHandleOverAndAReleaseKeepsItOpen) {
    HANDLE raw = NewEvent();
    // Declared outside the inner block so that it outlives first, whose destructor must then find
    // nothing to close.
    TKernelHandle moved;
    {
        TKernelHandle first(raw);
        moved = std::move(first);
        EXPECT_FALSE(first);
    }
    EXPECT_TRUE(IsOpen(raw));
    EXPECT_EQ(moved.Release(), raw);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(IsOpen(raw));
    // After Release() no owner is left, so the test closes the event itself.
    CloseHandle(raw);
}

TEST(Owned, ResetAndOutCloseWhatWasHeldFirst) {
    HANDLE a = NewEvent(), b = NewEvent();
    TKernelHandle owner(a);
    owner.Reset(b);
    EXPECT_FALSE(IsOpen(a));
    EXPECT_EQ(owner.Get(), b);
    *owner.Out() = nullptr;
    // Out() had already closed b before handing back the address that the null was written to.
    EXPECT_FALSE(IsOpen(b));
}

TEST(Owned, AFailedSearchOrFileIsNothingHeld) {
    // Both calls report failure as INVALID_HANDLE_VALUE, the None() of these two traits, so the
    // owners test false and their destructors close nothing.
    WIN32_FIND_DATAA found;
    TFindHandle search(FindFirstFileA("C:\\no such folder here\\*", &found));
    EXPECT_FALSE(search);
    TFileHandle file(CreateFileA("C:\\no such folder here\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(file);
}

// TComPtr asks only for a Release() member. This one never deletes itself, so the counts can still
// be read after the pointer has gone.
struct Counted {
    int releases = 0;
    unsigned long Release() { return ++releases; }
};

TEST(ComPtr, ReleasesOnceAndOutReleasesTheOldReferenceFirst) {
    Counted a, b;
    {
        TComPtr<Counted> p;
        *p.Out() = &a;
        *p.Out() = &b;
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(b.releases, 0);
    }
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
}

// Runs on a thread of its own because a critical section lets its owning thread enter again, so a
// try from the test's thread would succeed even while the lock is held.
DWORD WINAPI TryTake(void* p) {
    auto* cs = static_cast<CRITICAL_SECTION*>(p);
    if (!TryEnterCriticalSection(cs)) return 0;
    LeaveCriticalSection(cs);
    return 1;
}

// Whether another thread can take the section now (and leaves it again).
bool FreeForOthers(CRITICAL_SECTION& cs) {
    HANDLE t = CreateThread(nullptr, 0, TryTake, &cs, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    DWORD taken = 0;
    GetExitCodeThread(t, &taken);
    CloseHandle(t);
    return taken != 0;
}

TEST(Lock, HoldsTheSectionForItsScopeAndLeavesItWhenAnExceptionPasses) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    try {
        TLock lock(cs);
        EXPECT_FALSE(FreeForOthers(cs));
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(FreeForOthers(cs));
    DeleteCriticalSection(&cs);
}

}  // namespace
