// The Windows communications calls the serial port object makes, behind one
// interface, so that a test can script what the port answers: the line
// settings a pseudo-terminal cannot show (7 data bits, even parity, a refused
// rate), and the failures a live line rarely gives on demand. Each call has
// the meaning and the result of the Windows function of the same name; a
// failing call leaves its code for GetLastError, as the system does. The
// clock that a poll's time budget is measured by comes through here too, so
// that a test decides how long a read takes instead of the machine.
#pragma once

#include <windows.h>

class TCommCalls {
public:
    virtual ~TCommCalls() = default;
    virtual HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, DWORD disposition, DWORD flags) = 0;
    virtual BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue) = 0;
    virtual BOOL SetCommTimeouts(HANDLE h, COMMTIMEOUTS* timeouts) = 0;
    virtual BOOL GetCommState(HANDLE h, DCB* dcb) = 0;
    virtual BOOL SetCommState(HANDLE h, DCB* dcb) = 0;
    virtual BOOL ReadFile(HANDLE h, void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) = 0;
    virtual BOOL WriteFile(HANDLE h, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) = 0;
    virtual BOOL GetOverlappedResult(HANDLE h, OVERLAPPED* ov, DWORD* done, BOOL wait) = 0;
    // Waits for the event of an overlapped operation.
    virtual DWORD WaitForSingleObject(HANDLE event, DWORD ms) = 0;
    virtual BOOL CancelIo(HANDLE h) = 0;
    virtual BOOL ClearCommError(HANDLE h, DWORD* errors, COMSTAT* status) = 0;
    // Closes the port handle (events are closed directly).
    virtual BOOL CloseHandle(HANDLE h) = 0;
    // Milliseconds from a steady clock, wrapping like GetTickCount.
    virtual DWORD NowMs() = 0;
};

// The calls as the system makes them.
TCommCalls& SystemCommCalls();
