// Owners of the system's handles and locks. Each closes, releases or leaves
// what it holds when it goes, whichever way its scope ends (an exception
// included), and none can be copied, so nothing is closed twice.
//
//   TOwned<Traits>   files, events and threads, searches, registry keys, GDI
//                    objects: a handle and the call that closes it
//   TComPtr<I>       one reference to a COM interface
//   TMemoryDC        CreateCompatibleDC .. DeleteDC
//   TClientDC        GetDC .. ReleaseDC
//   TPaintDC         BeginPaint .. EndPaint
//   TLock            EnterCriticalSection .. LeaveCriticalSection
//
// Before:  HDC dc = GetDC(h); Draw(dc); ReleaseDC(h, dc);   // Draw throws: the DC leaks
// After:   TClientDC dc(h); Draw(dc.Get());
#pragma once

#include <windows.h>

#include <utility>

// One handle and how it is closed. Traits gives the handle's type, its
// "nothing held" value and Close.
template <class Traits>
class TOwned {
public:
    using Handle = typename Traits::Handle;

    TOwned() noexcept = default;
    explicit TOwned(Handle h) noexcept : m_h(h) {}
    ~TOwned() { Reset(); }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    TOwned(TOwned&& o) noexcept : m_h(o.Release()) {}
    TOwned& operator=(TOwned&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }

    Handle Get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::None(); }
    // Closes what is held and holds h instead.
    void Reset(Handle h = Traits::None()) noexcept {
        if (m_h != Traits::None()) Traits::Close(m_h);
        m_h = h;
    }
    // Gives the handle up without closing it.
    Handle Release() noexcept { return std::exchange(m_h, Traits::None()); }
    // For calls that hand a new handle back through a pointer; what was
    // held is closed first.
    Handle* Out() noexcept {
        Reset();
        return &m_h;
    }

private:
    Handle m_h = Traits::None();
};

namespace handle_traits {

// CreateFile's failure is INVALID_HANDLE_VALUE.
struct File {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { CloseHandle(h); }
};
// Events, threads, processes, mutexes: null when there is none.
struct Kernel {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { CloseHandle(h); }
};
struct Find {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { FindClose(h); }
};
struct RegKey {
    using Handle = HKEY;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { RegCloseKey(h); }
};
struct Gdi {
    using Handle = HGDIOBJ;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DeleteObject(h); }
};
struct MemoryDC {
    using Handle = HDC;
    static Handle None() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { DeleteDC(h); }
};

}  // namespace handle_traits

using TFileHandle = TOwned<handle_traits::File>;
using TKernelHandle = TOwned<handle_traits::Kernel>;
using TFindHandle = TOwned<handle_traits::Find>;
using TRegKey = TOwned<handle_traits::RegKey>;
// A pen, brush, font or bitmap. Declare it before anything that selects it
// into a DC, so that the DC lets go of it before it is deleted.
using TGdiObject = TOwned<handle_traits::Gdi>;
// A memory DC. Select into it under a DcState (ui/Graphics.h) declared after
// it, so that what it held goes back before the DC is deleted.
using TMemoryDC = TOwned<handle_traits::MemoryDC>;

// One reference to a COM interface, released when it goes.
template <class I>
class TComPtr {
public:
    TComPtr() noexcept = default;
    ~TComPtr() { Reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;

    I* Get() const noexcept { return m_p; }
    I* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void Reset() noexcept {
        if (m_p) std::exchange(m_p, nullptr)->Release();
    }
    // For CoCreateInstance and QueryInterface; what was held is released first.
    I** Out() noexcept {
        Reset();
        return &m_p;
    }
    void** OutVoid() noexcept { return reinterpret_cast<void**>(Out()); }

private:
    I* m_p = nullptr;
};

// The DC of a window's client area (or of the screen, for a null window)
// from GetDC; the whole window's, frame included, would be GetWindowDC's.
class TClientDC {
public:
    explicit TClientDC(HWND window) noexcept : m_window(window), m_dc(GetDC(window)) {}
    ~TClientDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    TClientDC(const TClientDC&) = delete;
    TClientDC& operator=(const TClientDC&) = delete;
    HDC Get() const noexcept { return m_dc; }
    explicit operator bool() const noexcept { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// BeginPaint .. EndPaint for one WM_PAINT. EndPaint also validates the
// region, so a paint that throws is not asked for again and again.
class TPaintDC {
public:
    explicit TPaintDC(HWND window) noexcept : m_window(window), m_dc(BeginPaint(window, &m_ps)) {}
    ~TPaintDC() { EndPaint(m_window, &m_ps); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC Get() const noexcept { return m_dc; }
    const PAINTSTRUCT& Info() const noexcept { return m_ps; }

private:
    HWND m_window;
    PAINTSTRUCT m_ps{};
    HDC m_dc;
};

// Holds a critical section from construction to destruction.
class TLock {
public:
    explicit TLock(CRITICAL_SECTION& cs) noexcept : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~TLock() { LeaveCriticalSection(&m_cs); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};
