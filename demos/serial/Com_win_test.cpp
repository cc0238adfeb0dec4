// TCom against a scripted fake of the communications calls: what a
// pseudo-terminal cannot show (7 data bits, even parity, a refused rate, the
// queue sizes and timeouts) and the failures of a line (a read or write that
// fails, a write that never finishes, a device gone at re-issue).
#include "Com.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Drives the poll timer by hand: the test runs no message loop.
struct TComProbe {
    // One call stands for one poll, so a test decides exactly what the port has ready before each.
    static void Tick(TCom& c) { c.InTimeTimer(nullptr); }
    static HANDLE ReadEvent(const TCom& c) { return c.osReader.hEvent; }
    static HANDLE WriteEvent(const TCom& c) { return c.osWriter.hEvent; }
    // The count of characters held back for lack of a carriage return, which the tests compare
    // with TLineBuffer::kMaxLine.
    static size_t Pending(const TCom& c) { return c.InLin.Pending().size(); }
};

namespace {

// CreateFileA of the fake hands this value out and CloseHandle expects it back, so closing any
// other handle through these calls fails the test.
const HANDLE kPort = reinterpret_cast<HANDLE>(0x4242);

// Plays the port in two steps, as overlapped I/O does: ReadFile and WriteFile start an operation
// and note its buffer and event, and GetOverlappedResult later settles it from the fields a test
// has set. Failures travel through SetLastError, as with the real calls.
class FakeComm : public TCommCalls {
public:
    // The port's answers.
    DWORD openError = 0;             // CreateFileA fails with this when set
    // An accepted SetCommState replaces it and a refused one does not, so it also tells at which
    // rate the port now runs.
    DCB state{};                     // what GetCommState reports
    DWORD refusedBaud = 0;           // SetCommState fails for this rate
    // Each entry is used up by one call, so a single entry fails the next read and lets the one
    // after it go pending.
    std::deque<DWORD> readFailures;  // ReadFile fails at once with these, one per call, before pending
    // Unset means still pending, while an empty string means finished with no bytes; the two must
    // stay distinct. Taking the result resets it, so a text is read once.
    std::optional<std::string> completed;  // the pending read has completed with this
    // Takes precedence over completed and, unlike it, stays in force until the test sets it back
    // to 0.
    DWORD readError = 0;             // the pending read has failed with this
    // AtOnce and Fails are decided in WriteFile itself. The other three start as pending and part
    // later: Stuck never signals its event, CompletesWithError signals but its result is a
    // failure, and Pending succeeds.
    enum class WriteMode { AtOnce, Pending, Stuck, Fails, CompletesWithError } writeMode = WriteMode::Pending;

    // What TCom did.
    std::vector<std::string> opened;
    // Sharing starts at 99 so that the expected 0 can only come from a recorded call.
    DWORD access = 0, share = 99, disposition = 0, flags = 0;
    DWORD inQueue = 0, outQueue = 0;
    COMMTIMEOUTS timeouts{};
    std::vector<DCB> setStates;
    int reads = 0, cancels = 0, clears = 0, closes = 0;
    int cancelledWriteWaits = 0;  // waits for the end of a cancelled write
    std::string written;
    std::vector<DWORD> writeWaits;
    // Null until the first write. Afterwards it is how the shared result and wait calls tell a
    // write from a read.
    HANDLE writeEvent = nullptr, readEvent = nullptr;
    // The clock; it moves only when a test moves it.
    DWORD now = 0;

    // Rate, data bits, parity and stop bits all differ from 9600 7E1, so a field left unset shows
    // up in the test. The flow control values are there to reveal settings that were overwritten
    // instead of kept.
    FakeComm() {
        state.DCBlength = sizeof state;
        state.BaudRate = 38400;
        state.ByteSize = 8;
        state.Parity = NOPARITY;
        state.StopBits = TWOSTOPBITS;
        state.fOutxCtsFlow = TRUE;
        state.fRtsControl = RTS_CONTROL_HANDSHAKE;
        state.XonChar = 0x11;
    }

    HANDLE CreateFileA(LPCSTR name, DWORD a, DWORD s, DWORD d, DWORD f) override {
        opened.push_back(name);
        access = a, share = s, disposition = d, flags = f;
        if (openError) {
            SetLastError(openError);
            return INVALID_HANDLE_VALUE;
        }
        return kPort;
    }
    BOOL SetupComm(HANDLE, DWORD in, DWORD out) override {
        inQueue = in, outQueue = out;
        return TRUE;
    }
    BOOL SetCommTimeouts(HANDLE, COMMTIMEOUTS* t) override {
        timeouts = *t;
        return TRUE;
    }
    BOOL GetCommState(HANDLE, DCB* dcb) override {
        *dcb = state;
        return TRUE;
    }
    BOOL SetCommState(HANDLE, DCB* dcb) override {
        // Recorded before the refusal is decided, so a refused request can be inspected too.
        setStates.push_back(*dcb);
        if (refusedBaud && dcb->BaudRate == refusedBaud) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        state = *dcb;
        return TRUE;
    }
    // No data is delivered here: the buffer address is kept, and GetOverlappedResult fills it
    // later. The buffer must therefore stay alive until the read has completed or its cancellation
    // has been waited for.
    BOOL ReadFile(HANDLE, void* buffer, DWORD size, DWORD*, OVERLAPPED* ov) override {
        ++reads;
        readBuffer = buffer;
        readSize = size;
        readEvent = ov->hEvent;
        if (!readFailures.empty()) {
            SetLastError(readFailures.front());
            readFailures.pop_front();
            return FALSE;
        }
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    BOOL WriteFile(HANDLE, const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        writeEvent = ov->hEvent;
        // Kept apart from written, which grows only when the write succeeds. A failed or cancelled
        // write thus leaves no trace in written.
        pendingWrite.assign(static_cast<const char*>(buffer), size);
        switch (writeMode) {
        case WriteMode::AtOnce:
            written += pendingWrite;
            *done = size;
            return TRUE;
        case WriteMode::Fails:
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        // Covers Pending, Stuck and CompletesWithError, which look alike until the event is waited
        // for or the result is fetched.
        default:
            SetLastError(ERROR_IO_PENDING);
            return FALSE;
        }
    }
    // Serves reads and writes alike, told apart by the event. With wait set, it reports how a
    // cancelled operation ended; without, it polls and must answer at once.
    BOOL GetOverlappedResult(HANDLE, OVERLAPPED* ov, DWORD* done, BOOL wait) override {
        if (wait) {
            // Only the end of a cancelled operation is waited for.
            EXPECT_GT(cancels, 0) << "TCom must never block in GetOverlappedResult on a live operation";
            // The second condition matters before any write, when writeEvent is null: an operation
            // without an event would otherwise be taken for a write.
            if (ov->hEvent == writeEvent && writeEvent) {
                ++cancelledWriteWaits;
                *done = 0;
                SetLastError(ERROR_OPERATION_ABORTED);
                return FALSE;
            }
            // Cancelling does not undo a read that had already completed, so its text is still
            // handed over.
            if (completed) {
                memcpy(readBuffer, completed->data(), completed->size());
                *done = DWORD(completed->size());
                completed.reset();
                return TRUE;
            }
            *done = 0;
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
        if (ov->hEvent == writeEvent && writeEvent) {
            if (writeMode == WriteMode::CompletesWithError) {
                SetLastError(ERROR_GEN_FAILURE);
                return FALSE;
            }
            written += pendingWrite;
            *done = DWORD(pendingWrite.size());
            return TRUE;
        }
        if (readError) {
            *done = 0;
            SetLastError(readError);
            return FALSE;
        }
        if (completed) {
            EXPECT_LE(completed->size(), readSize);
            memcpy(readBuffer, completed->data(), completed->size());
            *done = DWORD(completed->size());
            completed.reset();
            return TRUE;
        }
        *done = 0;
        // The answer Windows gives for an operation still in progress. The poll must read it as
        // "nothing yet", not as a failed read.
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    // Never sleeps: a stuck write times out at once and only the requested bound is recorded, so
    // the tests check long waits without spending the time.
    DWORD WaitForSingleObject(HANDLE event, DWORD ms) override {
        if (event == writeEvent && writeEvent) {
            writeWaits.push_back(ms);
            return writeMode == WriteMode::Stuck ? WAIT_TIMEOUT : WAIT_OBJECT_0;
        }
        return completed ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    // Only counts the request. Cancelling does not end an operation by itself; the later
    // GetOverlappedResult with wait set reports the end.
    BOOL CancelIo(HANDLE) override {
        ++cancels;
        return TRUE;
    }
    BOOL ClearCommError(HANDLE, DWORD* errors, COMSTAT*) override {
        ++clears;
        *errors = CE_FRAME;
        return TRUE;
    }
    BOOL CloseHandle(HANDLE h) override {
        EXPECT_EQ(h, kPort);
        ++closes;
        return TRUE;
    }
    DWORD NowMs() override { return now; }

private:
    void* readBuffer = nullptr;
    DWORD readSize = 0;
    std::string pendingWrite;
};

// The fake is declared before com and so is destroyed after it, which keeps it there for any call
// com makes while being destroyed.
class ComTest : public ::testing::Test {
protected:
    FakeComm fake;
    TCom com{fake};
    std::vector<std::string> lines;
    std::vector<std::string> errors;

    void SetUp() override {
        com.OnReadCom = [this](const std::string& l) { lines.push_back(l); };
        com.OnComError = [this](const std::string& m) { errors.push_back(m); };
    }
    // One read completes with text; then ticks until it is delivered.
    void Receive(const std::string& text) {
        // Stands for exactly one completed read, which lets tests count reads: one from OpenCom
        // and one more for each Receive.
        fake.completed = text;
        TComProbe::Tick(com);
    }
};

// Windows needs the device prefix to open ports above COM9. The number must be formatted as an
// integer, since a uint8_t written to a stream comes out as a character. Each port gets a new
// object because OpenCom refuses while one is open.
TEST_F(ComTest, OpenComNamesThePortInDecimalAfterTheDevicePrefix) {
    struct Case {
        uint8_t port;
        const char* name;
    };
    for (Case c : {Case{5, "\\\\.\\COM5"}, Case{12, "\\\\.\\COM12"}, Case{255, "\\\\.\\COM255"}, Case{0, "\\\\.\\COM0"}}) {
        FakeComm f;
        TCom port(f);
        ASSERT_TRUE(port.OpenCom(c.port)) << c.name;
        ASSERT_EQ(f.opened.size(), 1u);
        EXPECT_EQ(f.opened[0], c.name);
        EXPECT_EQ(f.access, DWORD(GENERIC_READ | GENERIC_WRITE)) << c.name;
        EXPECT_EQ(f.share, 0u) << "no sharing: " << c.name;
        EXPECT_EQ(f.disposition, DWORD(OPEN_EXISTING)) << c.name;
        EXPECT_EQ(f.flags, DWORD(FILE_FLAG_OVERLAPPED)) << c.name;
    }
}

TEST_F(ComTest, OpenComSetsQueuesTimeoutsAnd7E1At9600AndKeepsThePortsOtherSettings) {
    ASSERT_TRUE(com.OpenCom(5));
    EXPECT_EQ(fake.inQueue, 1026u);
    EXPECT_EQ(fake.outQueue, 255u);
    // With both read totals at 0, only the 5 ms gap between characters ends a read that has begun
    // to receive; a silent line leaves it pending.
    EXPECT_EQ(fake.timeouts.ReadIntervalTimeout, 5u);
    EXPECT_EQ(fake.timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(fake.timeouts.ReadTotalTimeoutConstant, 0u);
    // Zero write totals mean the driver never ends a write by time, so the limit on a stuck write
    // has to come from the wait in WriteCom.
    EXPECT_EQ(fake.timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(fake.timeouts.WriteTotalTimeoutConstant, 0u);
    ASSERT_EQ(fake.setStates.size(), 1u);
    const DCB& d = fake.setStates[0];
    EXPECT_EQ(d.BaudRate, 9600u);
    EXPECT_EQ(d.ByteSize, 7);
    EXPECT_EQ(d.Parity, EVENPARITY);
    EXPECT_EQ(d.StopBits, ONESTOPBIT);
    // Flow control and the rest stay as the port reported them.
    EXPECT_TRUE(d.fOutxCtsFlow);
    EXPECT_EQ(d.fRtsControl, DWORD(RTS_CONTROL_HANDSHAKE));
    EXPECT_EQ(d.XonChar, 0x11);
    EXPECT_TRUE(com.Opened());
    EXPECT_EQ(fake.reads, 1) << "one read pending";
}

// The middle rate is refused, so the port stays at the 115200 set just before, and the following
// 14400 still takes effect. A refusal neither closes the port nor reaches OnComError.
TEST_F(ComTest, SetBaudSetsTheRateWith7E1AndARefusedRateLeavesTheLineAsItWas) {
    fake.refusedBaud = 256000;
    ASSERT_TRUE(com.OpenCom(5));
    struct Case {
        DWORD baud;
        DWORD lineAfter;  // the rate the port then runs at
    };
    for (Case c : {Case{115200, 115200}, Case{256000, 115200}, Case{14400, 14400}}) {
        com.SetBaud(c.baud);
        const DCB& asked = fake.setStates.back();
        EXPECT_EQ(asked.BaudRate, c.baud);
        EXPECT_EQ(asked.ByteSize, 7) << c.baud;
        EXPECT_EQ(asked.Parity, EVENPARITY) << c.baud;
        EXPECT_EQ(asked.StopBits, ONESTOPBIT) << c.baud;
        EXPECT_EQ(fake.state.BaudRate, c.lineAfter) << c.baud;
        EXPECT_TRUE(com.Opened()) << "a refused rate is not reported: " << c.baud;
    }
    EXPECT_TRUE(errors.empty());
}

// Closing twice must not reach CloseHandle twice: Windows may by then have given the same handle
// value to something else.
TEST_F(ComTest, SetBaudCloseComAndWriteComDoNothingWhileClosed) {
    com.SetBaud(19200);
    com.CloseCom();
    EXPECT_EQ(com.WriteCom("hello"), 0u);
    EXPECT_TRUE(fake.setStates.empty());
    EXPECT_EQ(fake.closes, 0);
    EXPECT_EQ(fake.written, "");
    ASSERT_TRUE(com.OpenCom(5));
    com.CloseCom();
    com.CloseCom();
    EXPECT_EQ(fake.closes, 1) << "CloseCom twice closes once";
    EXPECT_FALSE(com.Opened());
}

// The single entry in opened shows that the second call is turned down before it reaches
// CreateFileA, so port 6 is not touched.
TEST_F(ComTest, OpenComWhileOpenFailsAndKeepsThePort) {
    ASSERT_TRUE(com.OpenCom(5));
    EXPECT_FALSE(com.OpenCom(6));
    EXPECT_EQ(fake.opened.size(), 1u);
    EXPECT_TRUE(com.Opened());
    EXPECT_EQ(fake.closes, 0);
}

TEST_F(ComTest, AMissingPortFailsAndALaterOpenOfAnExistingOneWorks) {
    fake.openError = ERROR_FILE_NOT_FOUND;
    EXPECT_FALSE(com.OpenCom(9));
    EXPECT_FALSE(com.Opened());
    fake.openError = 0;
    EXPECT_TRUE(com.OpenCom(5));
}

// The handle already exists when the first read is issued, so a failure there has to give it back.
// The one scripted failure is then used up and the second OpenCom gets its pending read.
TEST_F(ComTest, AFirstReadThatFailsReleasesThePortAndLeavesItClosed) {
    fake.readFailures = {ERROR_ACCESS_DENIED};
    EXPECT_FALSE(com.OpenCom(5));
    EXPECT_FALSE(com.Opened());
    EXPECT_EQ(fake.closes, 1);
    EXPECT_TRUE(com.OpenCom(5)) << "the port can be opened again";
}

// The count includes the carriage return: "hello" gives 5 + 1 = 6 and the empty text gives 1. A
// write that finishes at once must answer the same way as one that was pending.
TEST_F(ComTest, WriteComSendsTheTextAndOneCarriageReturnAndAnswersTheRealCount) {
    struct Case {
        const char* text;
        FakeComm::WriteMode mode;
        uint32_t count;
    };
    const Case cases[] = {{"hello", FakeComm::WriteMode::Pending, 6},
                          {"", FakeComm::WriteMode::Pending, 1},
                          {"at once", FakeComm::WriteMode::AtOnce, 8}};
    ASSERT_TRUE(com.OpenCom(5));
    for (const Case& c : cases) {
        fake.written.clear();
        fake.writeMode = c.mode;
        EXPECT_EQ(com.WriteCom(c.text), c.count) << '"' << c.text << '"';
        EXPECT_EQ(fake.written, std::string(c.text) + "\r") << '"' << c.text << '"';
    }
    // The write waits on its own event, never on the read's or the port's.
    EXPECT_NE(fake.writeEvent, nullptr);
    EXPECT_EQ(fake.writeEvent, TComProbe::WriteEvent(com));
    EXPECT_NE(fake.writeEvent, TComProbe::ReadEvent(com));
    EXPECT_TRUE(errors.empty());
}

// The rows fail at three stages: when the write is started, when its result is fetched, and when
// its wait runs out. Only the last needs a cancel, followed by one wait for the write to end,
// because the system may use the buffer until then.
TEST_F(ComTest, AWriteThatFailsOrCannotFinishEndsTheConnectionWithAMessageInsteadOfWaiting) {
    struct Case {
        FakeComm::WriteMode mode;
        const char* words;  // the message must say this
        int cancels;
    };
    const Case cases[] = {{FakeComm::WriteMode::Fails, "Writing to \\\\.\\COM5 failed", 0},
                          {FakeComm::WriteMode::CompletesWithError, "Writing to \\\\.\\COM5 failed", 0},
                          {FakeComm::WriteMode::Stuck, "did not finish within", 1}};
    for (const Case& c : cases) {
        FakeComm f;
        TCom port(f);
        std::vector<std::string> messages;
        port.OnComError = [&](const std::string& m) { messages.push_back(m); };
        ASSERT_TRUE(port.OpenCom(5));
        f.writeMode = c.mode;
        EXPECT_EQ(port.WriteCom("stuck?"), 0u) << c.words;
        ASSERT_EQ(messages.size(), 1u) << c.words;
        EXPECT_NE(messages[0].find(c.words), std::string::npos) << messages[0];
        EXPECT_FALSE(port.Opened()) << c.words;
        EXPECT_EQ(f.closes, 1) << "the port is released: " << c.words;
        // A lower limit only, since releasing a port whose read is still pending may cancel as
        // well; the exact check is on the cancelled write waits below.
        EXPECT_GE(f.cancels, c.cancels) << c.words;
        EXPECT_EQ(f.cancelledWriteWaits, c.cancels) << "a cancelled write is over before its buffer goes: " << c.words;
        // An INFINITE wait is the largest DWORD value and would fail this limit.
        for (DWORD ms : f.writeWaits) EXPECT_LT(ms, 60000u) << "every wait is bounded: " << c.words;
        EXPECT_TRUE(port.OpenCom(5)) << "and can be opened again: " << c.words;
    }
}

// With 7E1 a byte takes 10 bits on the line: start, seven data, parity, stop. So 10000 bytes need
// 100000 / 9600 = 10.4 s, and the bound asked for is nearly twice that. At 256000 baud the same
// bytes need only 0.39 s.
TEST_F(ComTest, TheWriteBoundGrowsWithTheLengthAndShrinksWithTheRate) {
    EXPECT_LT(TCom::WriteBound(6, 9600), 1100u);
    EXPECT_GT(TCom::WriteBound(10000, 9600), 20000u) << "10000 bytes take 10.4 s at 9600 baud";
    EXPECT_LT(TCom::WriteBound(10000, 256000), 2000u);
    EXPECT_GT(TCom::WriteBound(10, 0), 0u) << "a rate of 0 must not divide by zero";
}

// The failure must not pass unnoticed when nobody listens. The port is already closed when the
// exception reaches the caller, so no further cleanup is needed for it.
TEST_F(ComTest, WithoutAnErrorHandlerAFailureIsRaised) {
    ASSERT_TRUE(com.OpenCom(5));
    com.OnComError = nullptr;
    fake.writeMode = FakeComm::WriteMode::Fails;
    EXPECT_THROW((void)com.WriteCom("x"), EComError);
    EXPECT_FALSE(com.Opened());
}

// The empty read is neither an error nor the end of a line, so "abc" goes on waiting. The last
// text starts with the carriage return that completes it, and its double carriage return yields
// the empty line at the end.
TEST_F(ComTest, ReceivedTextBecomesLinesAtCarriageReturnsWhateverTheReadsAre) {
    ASSERT_TRUE(com.OpenCom(5));
    TComProbe::Tick(com);  // nothing yet
    Receive("abc");
    Receive("");
    EXPECT_TRUE(lines.empty()) << "no carriage return yet";
    Receive("\rone\r\ntwo\r\r");
    EXPECT_EQ(lines, (std::vector<std::string>{"abc", "one", "\ntwo", ""}));
    // One read from OpenCom and three from the completed ones. The tick that found nothing must
    // not issue another while the first is still pending.
    EXPECT_EQ(fake.reads, 4) << "the next read is issued after each completed one";
}

// The scripted error hits a read that was pending, one tick after "end" arrived. ClearCommError is
// expected once, because Windows holds back further I/O after a line error until it is called.
TEST_F(ComTest, AFailedReadEndsTheConnectionVisiblyClearsLineErrorsAndDeliversWhatCame) {
    ASSERT_TRUE(com.OpenCom(5));
    Receive("last words\r");
    lines.clear();
    fake.completed = "end\r";
    TComProbe::Tick(com);
    fake.readError = ERROR_OPERATION_ABORTED;  // a line error aborts reads until cleared
    TComProbe::Tick(com);
    EXPECT_EQ(lines, std::vector<std::string>{"end"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Reading from \\\\.\\COM5 failed"), std::string::npos) << errors[0];
    EXPECT_EQ(fake.clears, 1);
    EXPECT_EQ(fake.closes, 1);
    EXPECT_FALSE(com.Opened());
    fake.readError = 0;
    EXPECT_TRUE(com.OpenCom(5));
}

TEST_F(ComTest, WhenReissuingTheReadFailsThePortIsReleasedSoItCanBeOpenedAgain) {
    ASSERT_TRUE(com.OpenCom(5));
    // Set after OpenCom, so it strikes the read that follows the received text and not the first
    // one. The text already taken must still be delivered although the connection ends.
    fake.readFailures = {ERROR_BAD_COMMAND};  // the device went away
    Receive("partial\r");
    EXPECT_EQ(lines, std::vector<std::string>{"partial"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(com.Opened());
    EXPECT_EQ(fake.closes, 1);
    EXPECT_TRUE(com.OpenCom(5));
}

// A success with 0 bytes sets no error, so a loop that simply reads again would never leave
// OpenCom. The limit of 100 only asks that the attempts are bounded, not how many there are.
TEST_F(ComTest, ReadsThatCompleteAtOnceWithNothingDoNotSpinForEver) {
    class Empty : public FakeComm {
    public:
        BOOL ReadFile(HANDLE h, void* b, DWORD s, DWORD* done, OVERLAPPED* ov) override {
            ++reads;
            *done = 0;
            return TRUE;
        }
    } f;
    TCom port(f);
    EXPECT_FALSE(port.OpenCom(5));
    EXPECT_LT(f.reads, 100);
    EXPECT_EQ(f.closes, 1);
}

// A port whose reads complete at once, every one: with text (a peer that
// sends faster than the poll drains; each read takes a millisecond of the
// fake clock), or with nothing (a device gone bad) either from ReadFile
// itself or from the pending read's result.
class Flooding : public FakeComm {
public:
    enum class Mode { TextAtOnce, NothingWhenPolled } mode = Mode::TextAtOnce;
    int limit = 100000;  // ends the flood in any case, so a failure cannot hang the test
    int completions = 0;
    BOOL ReadFile(HANDLE h, void* b, DWORD size, DWORD* done, OVERLAPPED* ov) override {
        // The first read goes pending, so OpenCom returns normally and the flood begins with the
        // first tick.
        if (mode == Mode::TextAtOnce && completions < limit && reads > 0) {
            ++reads, ++completions;
            // Each read costs one millisecond of fake time, which makes a 15 ms budget equal to at
            // most 15 such reads.
            ++now;
            memset(b, 'x', size);
            static_cast<char*>(b)[size - 1] = '\r';
            *done = size;
            return TRUE;
        }
        return FakeComm::ReadFile(h, b, size, done, ov);
    }
    BOOL GetOverlappedResult(HANDLE h, OVERLAPPED* ov, DWORD* done, BOOL wait) override {
        // Completes the pending read at every poll, so that each tick has a start from which to
        // run into the flood.
        if (mode == Mode::TextAtOnce && !wait && completions < limit) completed = "first\r";
        if (mode == Mode::NothingWhenPolled && !wait && completions < limit) {
            ++completions;
            *done = 0;
            return TRUE;
        }
        // Past the limit the flood stops and the reads behave as ordinary pending ones.
        return FakeComm::GetOverlappedResult(h, ov, done, wait);
    }
};

// Time advances only through reads that complete at once, so the measured span counts them.
// Several ticks are run because each must get its own budget, and stopping on the budget must
// leave the port open.
TEST_F(ComTest, ATickReturnsWithinItsBudgetWhileReadsKeepCompletingAtOnce) {
    Flooding f;
    TCom port(f);
    int delivered = 0;
    port.OnReadCom = [&](const std::string&) { ++delivered; };
    ASSERT_TRUE(port.OpenCom(5));
    for (int tick = 0; tick < 3; ++tick) {
        const DWORD start = f.now;
        TComProbe::Tick(port);
        EXPECT_LE(f.now - start, 15u) << "tick " << tick << " held the window: its budget is 15 ms";
        EXPECT_TRUE(port.Opened());
    }
    EXPECT_LT(f.completions, f.limit) << "a tick read until the flood ended";
    // The three polls alone account for three lines, so a count above 3 proves that text from the
    // flood was delivered as well.
    EXPECT_GT(delivered, 3) << "what came in the budget is delivered";
}

// Every new read goes pending successfully and only its polled result is empty. A count that
// started afresh with each issued read would never reach a limit, so it has to carry over.
TEST_F(ComTest, ReadsThatKeepCompletingEmptyWhenPolledEndTheConnection) {
    Flooding f;
    f.mode = Flooding::Mode::NothingWhenPolled;
    TCom port(f);
    std::vector<std::string> messages;
    port.OnComError = [&](const std::string& m) { messages.push_back(m); };
    ASSERT_TRUE(port.OpenCom(5));
    for (int tick = 0; tick < 3 && port.Opened(); ++tick) TComProbe::Tick(port);
    EXPECT_FALSE(port.Opened());
    EXPECT_LT(f.completions, 100) << "the empty reads were not counted across the loop";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Reading from \\\\.\\COM5 failed"), std::string::npos) << messages[0];
    EXPECT_EQ(f.closes, 1);
}

TEST_F(ComTest, WithoutAReadHandlerLinesAreDropped) {
    ASSERT_TRUE(com.OpenCom(5));
    com.OnReadCom = nullptr;
    Receive("dropped\rkept");
    com.OnReadCom = [this](const std::string& l) { lines.push_back(l); };
    Receive("\r");
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

// The waiting "half" must survive CloseCom and join the text of the next connection. Reusing the
// event avoids creating another one with every open.
TEST_F(ComTest, TextOverACloseStaysAndTheReadEventIsReused) {
    ASSERT_TRUE(com.OpenCom(5));
    const HANDLE event = TComProbe::ReadEvent(com);
    ASSERT_NE(event, nullptr);
    com.OnReadCom = nullptr;
    fake.completed = "half";
    TComProbe::Tick(com);
    com.OnReadCom = [this](const std::string& l) { lines.push_back(l); };
    com.CloseCom();
    ASSERT_TRUE(com.OpenCom(5));
    EXPECT_EQ(TComProbe::ReadEvent(com), event);
    EXPECT_EQ(fake.readEvent, event);
    Receive(" line\r");
    EXPECT_EQ(lines, std::vector<std::string>{"half line"});
}

// With a shared event, a read completing on one port would look like a completion on the other.
TEST_F(ComTest, EachObjectReadsWithAnEventOfItsOwn) {
    FakeComm f2;
    TCom second(f2);
    ASSERT_TRUE(com.OpenCom(5));
    ASSERT_TRUE(second.OpenCom(6));
    EXPECT_NE(TComProbe::ReadEvent(second), nullptr);
    EXPECT_NE(TComProbe::ReadEvent(second), TComProbe::ReadEvent(com));
}

TEST_F(ComTest, AHandlerThatThrowsLosesOnlyItsLine) {
    ASSERT_TRUE(com.OpenCom(5));
    com.OnReadCom = [this](const std::string& l) {
        lines.push_back(l);
        if (l == "bad") throw Exception("handler");
    };
    fake.completed = "bad\rgood\r";
    EXPECT_THROW(TComProbe::Tick(com), Exception);
    // No new text has come in; this tick must deliver what the exception left waiting, so delivery
    // cannot depend on a fresh read.
    TComProbe::Tick(com);
    EXPECT_EQ(lines, (std::vector<std::string>{"bad", "good"}));
    EXPECT_TRUE(com.Opened());
}

TEST_F(ComTest, TextWithoutCarriageReturnsComesOutInBoundedLinesAndNothingIsDropped) {
    // A device that ends its lines with line feeds alone: 100 KB of them.
    std::string sent;
    for (int i = 0; sent.size() < 100000; ++i) sent += "reading " + std::to_string(i) + " ok\n";
    ASSERT_TRUE(com.OpenCom(5));
    for (size_t at = 0; at < sent.size(); at += TCom::kReadSize) {
        Receive(sent.substr(at, TCom::kReadSize));
        ASSERT_LE(TComProbe::Pending(com), TLineBuffer::kMaxLine) << "after " << at << " bytes";
    }
    // The text ends within one short record past 100000 characters, so this is 3 full lines
    // (98304) with a rest that is never empty. That rest becomes the fourth line below.
    const size_t cut = sent.size() / TLineBuffer::kMaxLine;
    ASSERT_EQ(lines.size(), cut) << "each bound's worth is shown as a line";
    std::string shown;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.size(), TLineBuffer::kMaxLine);
        shown += l;
    }
    Receive("\r");
    ASSERT_EQ(lines.size(), cut + 1) << "the rest comes with its carriage return";
    shown += lines.back();
    EXPECT_EQ(shown, sent);
    EXPECT_EQ(TComProbe::Pending(com), 0u);
}

// What the self-replacing handlers below saw. Global, because a handler
// destroyed under itself must not be read through its own captures.
struct HandlerWitness {
    bool gone = false;              // the first handler's state was destroyed
    bool goneWhileRunning = false;  // ... before it returned
    std::vector<std::string> seen;
} g_witness;
// Marks the moment the last copy of a handler goes. Copies of the std::function share one of these
// through a shared_ptr, so copying a handler does not set the flag too early.
struct HandlerLife {
    ~HandlerLife() { g_witness.gone = true; }
};

TEST_F(ComTest, AHandlerThatReplacesItselfWhileItRunsRunsToItsEnd) {
    // The handler's own state must live until it returns, and what comes
    // after goes to the handler that replaced it.
    ASSERT_TRUE(com.OpenCom(5));
    g_witness = HandlerWitness{};
    {
        // The local pointer ends with this block, leaving the handler's captures as the only
        // owners. Otherwise the flag could not be set while the test runs.
        auto life = std::make_shared<HandlerLife>();
        com.OnReadCom = [this, life](const std::string& l) {
            // The assignment drops the stored handler while its body is still running, so the
            // caller must hold a copy for the length of the call. The next lines touch only the
            // global, never a capture.
            com.OnReadCom = [](const std::string& l2) { g_witness.seen.push_back("new " + l2); };
            g_witness.goneWhileRunning = g_witness.gone;
            g_witness.seen.push_back("old " + l);
        };
    }
    Receive("one\rtwo\r");
    EXPECT_FALSE(g_witness.goneWhileRunning) << "OnReadCom was destroyed while it ran";
    EXPECT_EQ(g_witness.seen, (std::vector<std::string>{"old one", "new two"}));

    // Starts the second half with clear flags, so the destruction of the read handler cannot be
    // mistaken for that of the error handler.
    g_witness = HandlerWitness{};
    {
        auto life = std::make_shared<HandlerLife>();
        com.OnComError = [this, life](const std::string& m) {
            com.OnComError = [](const std::string&) { g_witness.seen.push_back("new"); };
            g_witness.goneWhileRunning = g_witness.gone;
            g_witness.seen.push_back("old " + m.substr(0, 7));
        };
    }
    fake.writeMode = FakeComm::WriteMode::Fails;
    // A handler was set when the failure occurred, so the call answers 0 and does not throw, even
    // though that handler was replaced on the way.
    EXPECT_EQ(com.WriteCom("x"), 0u);
    EXPECT_FALSE(g_witness.goneWhileRunning) << "OnComError was destroyed while it ran";
    EXPECT_EQ(g_witness.seen, std::vector<std::string>{"old Writing"});
    EXPECT_TRUE(g_witness.gone) << "the replaced handler is freed once it has returned";
    EXPECT_FALSE(com.Opened());
}

}  // namespace
