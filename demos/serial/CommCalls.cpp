// See CommCalls.h.
#include "CommCalls.h"

namespace {

// Passes the port calls straight to Windows and returns their results unchanged, so GetLastError
// still holds a failing call's code. The leading :: picks the system function; without it a method
// would call itself. Only NowMs computes something, and SystemCommCalls hands out the one shared
// object.
class TSystemCommCalls final : public TCommCalls {
public:
    HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, DWORD disposition, DWORD flags) override {
        // The first null makes the handle one that child processes do not inherit.
        return ::CreateFileA(name, access, share, nullptr, disposition, flags, nullptr);
    }
    BOOL SetupComm(HANDLE h, DWORD in, DWORD out) override { return ::SetupComm(h, in, out); }
    BOOL SetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) override { return ::SetCommTimeouts(h, t); }
    BOOL GetCommState(HANDLE h, DCB* dcb) override { return ::GetCommState(h, dcb); }
    BOOL SetCommState(HANDLE h, DCB* dcb) override { return ::SetCommState(h, dcb); }
    BOOL ReadFile(HANDLE h, void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return ::ReadFile(h, buffer, size, done, ov);
    }
    BOOL WriteFile(HANDLE h, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        return ::WriteFile(h, buffer, size, done, ov);
    }
    BOOL GetOverlappedResult(HANDLE h, OVERLAPPED* ov, DWORD* done, BOOL wait) override {
        return ::GetOverlappedResult(h, ov, done, wait);
    }
    DWORD WaitForSingleObject(HANDLE event, DWORD ms) override { return ::WaitForSingleObject(event, ms); }
    BOOL CancelIo(HANDLE h) override { return ::CancelIo(h); }
    BOOL ClearCommError(HANDLE h, DWORD* errors, COMSTAT* status) override {
        return ::ClearCommError(h, errors, status);
    }
    BOOL CloseHandle(HANDLE h) override { return ::CloseHandle(h); }
    // From the performance counter: the tick count can stand still for many
    // milliseconds while a loop is busy.
    DWORD NowMs() override {
        // Worked out once, on the first call: 10,000,000 counts a second give 10,000 per
        // millisecond.
        static const LONGLONG perMs = [] {
            LARGE_INTEGER f;
            QueryPerformanceFrequency(&f);
            // At least 1, since NowMs divides by it.
            return f.QuadPart / 1000 > 0 ? f.QuadPart / 1000 : 1;
        }();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        // The cast keeps the low 32 bits; unsigned subtraction still works across the wrap: 5 -
        // 4294967290 gives 11.
        return DWORD(now.QuadPart / perMs);
    }
};

}  // namespace

TCommCalls& SystemCommCalls() {
    static TSystemCommCalls calls;
    return calls;
}
