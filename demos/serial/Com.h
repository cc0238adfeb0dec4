// TCom: a line-oriented serial port over the Windows communications calls.
//
// The port is opened by number for overlapped input and output. One read of
// up to 255 bytes is kept pending; a 25 ms timer on the main thread polls
// it without blocking, gathers the text and hands it to OnReadCom one line at
// a time (a line ends at a carriage return; see ComLines.h). WriteCom sends a
// line and one carriage return and waits for the write on its own event, so
// a completed read can never be mistaken for the end of a write.
//
// Everything runs on the main thread. The object counts as open exactly
// while its timer runs. A tick that used up its 15 ms budget leaves no read
// pending; the next tick issues one before anything else.
//
// When the line fails (a read or a write fails, or a write cannot finish
// within its bound) the object releases the port itself, so that it can be
// opened again, and reports the failure through OnComError; without a
// handler the failure is raised as EComError.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ComLines.h"
#include "CommCalls.h"
#include "rtl/Exception.h"
#include "rtl/Handles.h"
#include "rtl/Object.h"

class TTimer;

CL_DECLARE_EXCEPTION(EComError, Exception);

using TReadComProc = std::function<void(const std::string& Data)>;
using TComErrorProc = std::function<void(const std::string& Message)>;

class TCom : public TObject {
public:
    // Queues, timeouts and line settings the port gets when it is opened.
    static constexpr DWORD kInQueue = 1026, kOutQueue = 255;
    static constexpr DWORD kReadIntervalMs = 5;
    static constexpr DWORD kOpenBaud = 9600;
    static constexpr UINT kPollMs = 25;
    static constexpr DWORD kReadSize = 255;

    explicit TCom(TCommCalls& calls = SystemCommCalls());
    ~TCom() override;
    const char* ClassName() const noexcept override { return "TCom"; }

    // Opens "\\.\COM" + Port and starts reading; false when already open,
    // when the port cannot be opened or when the first read fails.
    [[nodiscard]] bool OpenCom(uint8_t Port);
    // While open: the rate, with 7 data bits, even parity, one stop bit.
    void SetBaud(uint32_t Baud);
    // While open: stops reading and releases the port.
    void CloseCom();
    // While open: sends Data and one carriage return and waits until it has
    // gone out; the number of bytes written. 0, and nothing sent, while
    // closed or when the write failed (which ends the connection).
    uint32_t WriteCom(std::string_view Data);
    [[nodiscard]] bool Opened() const noexcept;

    // Each received line, without its carriage return. Lines that complete
    // while it is unassigned are dropped.
    TReadComProc OnReadCom;
    // The connection ended by itself; the object is closed when it is called.
    TComErrorProc OnComError;

    // How long a write of this many bytes may take at this rate before the
    // line counts as stuck: twice the time on the wire (ten bits a
    // character) and a second for the driver.
    [[nodiscard]] static DWORD WriteBound(size_t bytes, DWORD baud) noexcept;

private:
    friend struct TComProbe;  // the unit test drives the timer by hand

    // How issuing reads ended: one is pending; reads kept completing until
    // the tick's time was up (the next tick issues again); a read failed.
    enum class TReadState { Pending, Deferred, Failed };
    // Issues reads until one is pending and leaves the timer on, or off
    // when a read failed. The timer is not switched off and on around the
    // reads: a poll issues hundreds of them while text streams in, and each
    // switch is a call to the window server. `started`: when the tick (or
    // the open) began; reads that keep completing at once stop at its budget.
    [[nodiscard]] bool StartRead(DWORD started);
    [[nodiscard]] TReadState IssueReads(DWORD started);
    // The tick (or the open) that began at `started` has used its budget.
    [[nodiscard]] bool OutOfTime(DWORD started);
    // Takes a completed read; false (with ERROR_HANDLE_EOF) once too many
    // reads in a row brought nothing.
    [[nodiscard]] bool Completed(DWORD count);
    void InTimeTimer(TObject* Sender);
    // Collects every completed read; the failure's message when the line failed.
    std::optional<std::string> Collect();
    // Takes the bytes of the completed read into InLin.
    void TakeRead(DWORD count);
    // Stops reading, waits until a pending read is over with the buffer,
    // closes the port.
    void ReleasePort();
    // Ends the connection after a failure and reports it.
    void Fail(const std::string& message);
    [[nodiscard]] std::string Failure(const char* what, DWORD error) const;

    TCommCalls& m_calls;
    // The overlapped events; made on the first open and kept for later ones.
    TKernelHandle m_readEvent;
    TKernelHandle m_writeEvent;
    HANDLE hCom = INVALID_HANDLE_VALUE;
    DCB ComDCB{};
    OVERLAPPED osReader{};
    OVERLAPPED osWriter{};
    unsigned char InBuf[kReadSize + 1] = {};  // InBuf[0]: byte count of the last read
    DWORD BytesRead = 0;
    TLineBuffer InLin;
    TOwnedObject<TTimer> InTime;

    bool m_firstRead = true;
    bool m_readPending = false;
    // Reads in a row that completed with nothing, across ticks.
    int m_emptyReads = 0;
    std::string m_portName;
};
