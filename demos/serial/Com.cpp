// See Com.h.
#include "Com.h"

#include "rtl/SysUtils.h"
#include "ui/ExtCtrls.h"

namespace {

// While text streams in, one tick keeps collecting reads for up to this
// long, waiting at most kNextReadWaitMs for each next one: a 255-byte read
// per 25 ms tick (10 KB/s) would fall behind a fast line. An idle line costs
// one poll that does not wait. The budget holds on every path, also while
// reads keep completing at once, so a fast peer cannot hold the window.
constexpr DWORD kCollectBudgetMs = 15;
constexpr DWORD kNextReadWaitMs = 2;
// A device that keeps completing reads with nothing in them has gone away
// (a read waits for its first byte without limit, so a live line never
// completes one empty); the poll must not spin on it.
constexpr int kMaxEmptyReads = 16;

void ResetOverlapped(OVERLAPPED& ov) noexcept {
    HANDLE event = ov.hEvent;
    ov = OVERLAPPED{};
    ov.hEvent = event;
}

}  // namespace

bool TCom::OutOfTime(DWORD started) { return m_calls.NowMs() - started >= kCollectBudgetMs; }

TCom::TCom(TCommCalls& calls) : m_calls(calls), InTime(new TTimer(nullptr)) {
    InTime->SetEnabled(false);
    InTime->SetInterval(kPollMs);
    InTime->SetOnTimer([this](TObject* sender) { InTimeTimer(sender); });
}

TCom::~TCom() {
    InTime.reset();
    ReleasePort();
}

bool TCom::Opened() const noexcept { return InTime && InTime->Enabled(); }

DWORD TCom::WriteBound(size_t bytes, DWORD baud) noexcept {
    if (baud < 110) baud = 110;
    unsigned long long wire = (unsigned long long)bytes * 10 * 1000 * 2 / baud;
    if (wire > 600000) wire = 600000;
    return DWORD(1000 + wire);
}

std::string TCom::Failure(const char* what, DWORD error) const {
    return std::string(what) + " " + m_portName + " failed: " + SysErrorMessage(error) + " The port has been closed.";
}

bool TCom::OpenCom(uint8_t Port) {
    if (Opened()) return false;
    const std::string name = "\\\\.\\COM" + std::to_string(unsigned(Port));
    HANDLE h = m_calls.CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    if (h == INVALID_HANDLE_VALUE) return false;
    hCom = h;
    m_portName = name;
    m_emptyReads = 0;

    // Refused queue sizes, timeouts or line settings are not reported: the
    // port then works with what it had.
    (void)m_calls.SetupComm(hCom, kInQueue, kOutQueue);
    // A read waits for its first byte without limit and ends when the line
    // has been quiet for 5 ms or 255 bytes have come; writes have no timeout.
    COMMTIMEOUTS timeouts{kReadIntervalMs, 0, 0, 0, 0};
    (void)m_calls.SetCommTimeouts(hCom, &timeouts);
    ComDCB = DCB{};
    ComDCB.DCBlength = sizeof ComDCB;
    (void)m_calls.GetCommState(hCom, &ComDCB);
    // Flow control and the other fields stay as the port reported them.
    ComDCB.BaudRate = kOpenBaud;
    ComDCB.ByteSize = 7;
    ComDCB.Parity = EVENPARITY;
    ComDCB.StopBits = ONESTOPBIT;
    (void)m_calls.SetCommState(hCom, &ComDCB);

    if (StartRead(m_calls.NowMs())) return true;
    m_calls.CloseHandle(hCom);
    hCom = INVALID_HANDLE_VALUE;
    return false;
}

void TCom::SetBaud(uint32_t Baud) {
    if (!Opened()) return;
    ComDCB.BaudRate = Baud;
    ComDCB.ByteSize = 7;
    ComDCB.Parity = EVENPARITY;
    ComDCB.StopBits = ONESTOPBIT;
    if (!m_calls.SetCommState(hCom, &ComDCB)) {
        // The port keeps its rate; keep our copy true to the line, since the
        // write bound is reckoned from it.
        DCB actual{};
        actual.DCBlength = sizeof actual;
        if (m_calls.GetCommState(hCom, &actual)) ComDCB = actual;
    }
}

void TCom::CloseCom() {
    if (!Opened()) return;
    ReleasePort();
}

void TCom::ReleasePort() {
    if (InTime) InTime->SetEnabled(false);
    if (hCom == INVALID_HANDLE_VALUE) return;
    if (m_readPending) {
        m_calls.CancelIo(hCom);
        // The read owns InBuf until it is over, and the object may be going:
        // wait for its end, which the cancel makes prompt.
        DWORD n = 0;
        if (m_calls.GetOverlappedResult(hCom, &osReader, &n, TRUE) || n > 0) {
            // What a cancelled read had already taken still counts.
            if (n > 0 && n <= kReadSize) TakeRead(n);
        }
        m_readPending = false;
    }
    m_calls.CloseHandle(hCom);
    hCom = INVALID_HANDLE_VALUE;
}

void TCom::Fail(const std::string& message) {
    if (hCom != INVALID_HANDLE_VALUE) {
        // A line error blocks the port until it is cleared.
        DWORD errors = 0;
        COMSTAT status{};
        (void)m_calls.ClearCommError(hCom, &errors, &status);
    }
    ReleasePort();
    if (!OnComError) throw EComError(message);
    CallEvent(OnComError, message);
}

uint32_t TCom::WriteCom(std::string_view Data) {
    if (!Opened()) return 0;
    std::string buffer(Data);
    buffer += '\r';
    ResetOverlapped(osWriter);
    DWORD written = 0;
    if (m_calls.WriteFile(hCom, buffer.data(), DWORD(buffer.size()), &written, &osWriter)) return written;
    DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING) {
        Fail(Failure("Writing to", error));
        return 0;
    }
    // The write's own event: the port handle is also signalled by reads.
    const DWORD bound = WriteBound(buffer.size(), ComDCB.BaudRate);
    if (m_calls.WaitForSingleObject(osWriter.hEvent, bound) != WAIT_OBJECT_0) {
        // Flow control holds the line, or the other end is gone: give up
        // rather than freeze the window.
        // The write owns the buffer until it is over: wait for its end,
        // which the cancel makes prompt, before the buffer goes.
        m_calls.CancelIo(hCom);
        (void)m_calls.GetOverlappedResult(hCom, &osWriter, &written, TRUE);
        Fail("Writing to " + m_portName + " did not finish within " + std::to_string(bound) +
             " ms: the line is held back, or nothing is connected. The port has been closed.");
        return 0;
    }
    if (!m_calls.GetOverlappedResult(hCom, &osWriter, &written, FALSE)) {
        error = GetLastError();
        Fail(Failure("Writing to", error));
        return 0;
    }
    return written;
}

void TCom::TakeRead(DWORD count) {
    if (count > kReadSize) count = kReadSize;
    InBuf[0] = static_cast<unsigned char>(count);
    InLin.Append(std::string_view(reinterpret_cast<const char*>(InBuf + 1), count));
}

bool TCom::StartRead(DWORD started) {
    if (IssueReads(started) != TReadState::Failed) {
        InTime->SetEnabled(true);
        return true;
    }
    // The caller reports the read's error.
    const DWORD error = GetLastError();
    InTime->SetEnabled(false);
    SetLastError(error);
    return false;
}

bool TCom::Completed(DWORD count) {
    TakeRead(count);
    if (count > 0) {
        m_emptyReads = 0;
        return true;
    }
    if (++m_emptyReads < kMaxEmptyReads) return true;
    SetLastError(ERROR_HANDLE_EOF);
    return false;
}

TCom::TReadState TCom::IssueReads(DWORD started) {
    if (m_firstRead) {
        // Both events are manual-reset and start unsignalled; each object has
        // its own, made once and reused by every later open.
        m_readEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        m_writeEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        if (!m_readEvent || !m_writeEvent) {
            const DWORD error = GetLastError();
            m_readEvent.Reset();
            m_writeEvent.Reset();
            SetLastError(error);
            return TReadState::Failed;
        }
        osReader = OVERLAPPED{};
        osWriter = OVERLAPPED{};
        osReader.hEvent = m_readEvent.Get();
        osWriter.hEvent = m_writeEvent.Get();
        m_firstRead = false;
    }
    for (;;) {
        ResetOverlapped(osReader);
        BytesRead = 0;
        if (m_calls.ReadFile(hCom, InBuf + 1, kReadSize, &BytesRead, &osReader)) {
            if (!Completed(BytesRead)) return TReadState::Failed;
            if (OutOfTime(started)) return TReadState::Deferred;
            continue;
        }
        if (GetLastError() != ERROR_IO_PENDING) return TReadState::Failed;
        m_readPending = true;
        return TReadState::Pending;
    }
}

std::optional<std::string> TCom::Collect() {
    const DWORD started = m_calls.NowMs();
    bool streaming = false;
    for (;;) {
        if (!m_readPending) {
            // The last tick's time ran out before a read was pending.
            const TReadState state = IssueReads(started);
            if (state == TReadState::Failed) return Failure("Reading from", GetLastError());
            if (state == TReadState::Deferred) return std::nullopt;
        }
        if (m_calls.GetOverlappedResult(hCom, &osReader, &BytesRead, FALSE)) {
            m_readPending = false;
            if (!Completed(BytesRead)) return Failure("Reading from", GetLastError());
            streaming = true;
            if (OutOfTime(started)) return std::nullopt;  // the next tick reads on
            continue;
        }
        DWORD error = GetLastError();
        if (error != ERROR_IO_INCOMPLETE) {
            m_readPending = false;
            if (BytesRead > 0) TakeRead(BytesRead);
            return Failure("Reading from", error);
        }
        if (!streaming || OutOfTime(started)) return std::nullopt;
        if (m_calls.WaitForSingleObject(osReader.hEvent, kNextReadWaitMs) != WAIT_OBJECT_0) return std::nullopt;
    }
}

void TCom::InTimeTimer(TObject*) {
    if (Opened()) {
        if (std::optional<std::string> failure = Collect()) Fail(*failure);
    }
    // The handler is looked up for every line and called through a copy: it
    // may replace itself while it runs, and the lines after it go to the new one.
    InLin.Deliver([this](const std::string& line) { CallEvent(OnReadCom, line); });
}
