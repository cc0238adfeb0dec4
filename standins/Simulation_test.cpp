// The simulated cards behind the stand-in libraries, driven in-process (and
// once through the real named pipe) the way Irqdemo and its tests use them.
#include "ControlChannel.h"
#include "Simulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Carries one wait's outcome from its worker thread back to the test; the six bytes hold the
// latched data of two PPIs at three bytes each.
struct WaitResult {
    uint32_t result;
    DWORD error;
    uint8_t data[6];
};

// Runs a wait on its own thread, as the demo's workers do.
std::future<WaitResult> StartWait(CardSimulation& sim, int32_t card, uint32_t cosPPIs = 0) {
    // The async policy matters: a deferred task would not run before get(), so the wait would
    // never show up as pending below. The lambda holds `sim` by reference, so the simulation has
    // to outlive the future.
    auto f = std::async(std::launch::async, [&sim, card, cosPPIs] {
        // The 0xEE fill marks bytes that the wait did not write, so a test can tell how many were
        // really stored.
        WaitResult w{0, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};
        // Zero PPIs selects the plain wait, which is given no data buffer, so `data` then keeps
        // its fill.
        w.result = cosPPIs ? sim.COSWaitForIRQ(card, cosPPIs, w.data, w.error) : sim.WaitForIRQ(card, w.error);
        return w;
    });
    // Until the wait is really pending in the simulation.
    for (int i = 0; i < 400 && sim.Command("pending " + std::to_string(card)).rfind("ok none", 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above gives up quietly after 400 polls of 5 ms, about two seconds; a wait that
    // never became pending then shows up in the caller's own expectations.
    return f;
}

// Collects the result with a bound of five seconds. It works once per future, because get() leaves
// the future without a state.
WaitResult Finish(std::future<WaitResult>& f) {
    if (f.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the wait did not end";
        std::abort();  // a blocked wait would hang the run
    }
    return f.get();
}

SimConfig FourCards() {
    SimConfig c = BuiltInConfig();
    // The watchdog tests pass this same rate to WDGSetTimeout, so the ratio of the two clocks is 1
    // and a timeout of 2000 ms stays 2000 ms.
    c.cards[3].clockMHz = 2.08333;
    return c;
}

}  // namespace

TEST(Simulation, AWaitEndsWithTheInterruptOrTheAbortOrTheDriversError) {
    CardSimulation sim(FourCards());
    auto a = StartWait(sim, 0);
    // StartWait has already seen the request as pending, so this interrupt cannot come too early
    // and be lost.
    EXPECT_EQ(sim.Command("irq 0"), "ok");
    WaitResult r = Finish(a);
    EXPECT_EQ(r.result, 1u);

    auto b = StartWait(sim, 0);
    EXPECT_EQ(sim.AbortRequest(0), 1u);
    r = Finish(b);
    EXPECT_EQ(r.result, 0u);
    // 995 is ERROR_OPERATION_ABORTED, the Windows code for a request that was cancelled.
    EXPECT_EQ(r.error, 995u);
    EXPECT_EQ(sim.AbortRequest(0), 0u) << "nothing is pending after the abort";

    auto c = StartWait(sim, 0);
    // The last number is the error code that the wait hands back: 31 goes in here and comes out in
    // `r.error`.
    EXPECT_EQ(sim.Command("error 0 31"), "ok");
    r = Finish(c);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.error, 31u);
}

TEST(Simulation, ASecondRequestOnABusyCardFailsAtOnceAndTheFirstGoesOn) {
    CardSimulation sim(FourCards());
    auto first = StartWait(sim, 1);
    DWORD error = 0;
    // This call runs on the test's own thread and has no time bound, so it must return at once; if
    // it queued behind the first wait, the test would hang here.
    EXPECT_EQ(sim.WaitForIRQ(1, error), 0u);
    EXPECT_EQ(error, 1u);
    uint8_t data[3];
    // A change-of-state wait is refused just like a plain one, so both kinds share the card's
    // single pending request.
    EXPECT_EQ(sim.COSWaitForIRQ(1, 1, data, error), 0u);
    EXPECT_EQ(error, 1u);
    EXPECT_EQ(sim.Command("irq 1"), "ok");
    EXPECT_EQ(Finish(first).result, 1u);
}

TEST(Simulation, AnInterruptWithNoWaitIsLost) {
    CardSimulation sim(FourCards());
    EXPECT_EQ(sim.Command("irq 0 50"), "error: no wait pending");
    const auto j = sim.Journal();
    // The loss must be the newest journal entry, so no other call on the simulation may come
    // between the command and reading the journal.
    EXPECT_EQ(j.back(), "interrupt on card 0 lost: no wait");
}

TEST(Simulation, AChangeOfStateWaitReturnsTheLatchedBytesPerPPI) {
    CardSimulation sim(FourCards());
    auto two = StartWait(sim, 2, 2);
    // The bytes are given in hexadecimal, three for each of the two PPIs, and must arrive in the
    // order they were typed.
    EXPECT_EQ(sim.Command("cos 2 01 02 03 a4 b5 c6"), "ok");
    WaitResult r = Finish(two);
    ASSERT_EQ(r.result, 1u);
    const uint8_t want[6] = {1, 2, 3, 0xA4, 0xB5, 0xC6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.data[i], want[i]) << "byte " << i;

    auto one = StartWait(sim, 1, 1);
    EXPECT_EQ(sim.Command("cos 1 7f 80 ff"), "ok");
    // The whole struct is replaced, so byte 3 checked below holds this wait's own 0xEE fill and
    // not the 0xA4 from the card before.
    r = Finish(one);
    EXPECT_EQ(r.data[2], 0xFF);
    EXPECT_EQ(r.data[3], 0xEE) << "one PPI writes three bytes only";

    DWORD error = 0;
    uint8_t data[3];
    EXPECT_EQ(sim.COSWaitForIRQ(0, 1, data, error), 0u) << "not a change-of-state card";
    EXPECT_NE(error, 0u);
}

TEST(Simulation, QueryCardInfoReportsTheNameAndLeavesOutputsAloneWhenItFails) {
    SimConfig config = FourCards();
    // Cards 1 to 3 each get one special case before the simulation is built; card 0 stays as it
    // was and serves as the normal case.
    config.cards[1].queryFails = true;
    config.cards[2].reportedNameSize = 300;
    config.cards[3].name = std::string(400, 'W');
    CardSimulation sim(config);

    // The sevens and the name "stale" are markers: a call that writes an output changes them.
    // `size` goes in as the buffer's capacity and comes back as the reported length.
    uint32_t id = 7, base = 7, size = 256;
    char name[256] = "stale";
    EXPECT_EQ(sim.QueryCardInfo(0, &id, &base, &size, name), 1u);
    EXPECT_EQ(std::string(name), "BX-DIO-P");
    // Eight characters and the terminating zero make 9.
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(base, 0xE000u);

    // The successful call overwrote these, so the markers are set again before the call that must
    // leave them alone.
    id = 7, base = 7, size = 256;
    std::strcpy(name, "stale");
    EXPECT_EQ(sim.QueryCardInfo(1, &id, &base, &size, name), 0u);
    EXPECT_EQ(std::string(name), "stale");
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(base, 7u);

    size = 256;
    EXPECT_EQ(sim.QueryCardInfo(2, &id, &base, &size, name), 1u);
    EXPECT_EQ(size, 300u) << "the configured size is reported whatever the name";

    // The call before left 300 here. Passed on unchanged, that would claim more room than the 256
    // bytes `name` has.
    size = 256;
    EXPECT_EQ(sim.QueryCardInfo(3, &id, &base, &size, name), 1u);
    // 400 characters and the terminating zero make 401, while the copy keeps 255 characters and a
    // zero in the 256-byte buffer.
    EXPECT_EQ(size, 401u) << "a long name reports its whole length";
    EXPECT_EQ(std::strlen(name), 255u) << "but the copy stays inside the buffer";
}

TEST(Simulation, AWatchdogExpiresAtItsTimeoutUnlessPettedAndShowsItAtBasePlus4) {
    std::atomic<uint32_t> now{1000};
    // The simulation reads its time through this lambda, so the test moves time by changing `now`
    // and never sleeps. `now` is declared first because the lambda refers to it for as long as the
    // simulation lives.
    CardSimulation sim(FourCards(), [&] { return now.load(); });
    // Bit 0 at this port reads 1 while the watchdog has not expired and 0 once it has.
    const uint32_t port = 0xE300 + 4;
    sim.WDGInit(3);
    EXPECT_DOUBLE_EQ(sim.WDGSetTimeout(3, 2000.0, 2.08333), 2000.0);
    sim.WDGStart(3);
    EXPECT_EQ(sim.InPortB(port) & 1, 1);
    // The start was at 1000, so the pet comes at 2500 and the new expiry lies at 4500. Without the
    // pet the watchdog would have run out at 3000, well before the check at 4499.
    now += 1500;
    EXPECT_EQ(sim.WDGPet(3), 1u);
    now += 1999;
    EXPECT_EQ(sim.InPortB(port) & 1, 1) << "1999 ms after the pet";
    now += 1;
    EXPECT_EQ(sim.InPortB(port) & 1, 0) << "2000 ms after the pet";
    EXPECT_EQ(sim.WDGPet(3), 0u) << "a pet does not undo an expiry";
    EXPECT_EQ(sim.InPortB(port) & 1, 0);
    sim.WDGStart(3);
    EXPECT_EQ(sim.InPortB(port) & 1, 1) << "a new start clears the expiry";

    // The caller's clock rate against the card's own scales the timeout.
    EXPECT_DOUBLE_EQ(sim.WDGSetTimeout(3, 2000.0, 2.08333 * 2), 4000.0);
}

TEST(Simulation, AnArmedWatchdogActionIsCarriedOutAtExpiryOrDisarmedByAbort) {
    std::atomic<uint32_t> now{0};
    CardSimulation sim(FourCards(), [&] { return now.load(); });
    sim.WDGInit(3);
    sim.WDGSetTimeout(3, 2000.0, 2.08333);
    // Arming returns at once and needs no worker thread, yet it occupies the card's pending
    // request until the expiry or an abort.
    EXPECT_EQ(sim.WDGHandleIRQ(3, 3), 1u);
    EXPECT_EQ(sim.Command("pending 3"), "ok watchdog 3");
    DWORD error = 0;
    EXPECT_EQ(sim.WaitForIRQ(3, error), 0u) << "the armed action is the card's pending request";
    EXPECT_EQ(error, 1u);
    sim.WDGStart(3);
    // Forces the expiry without moving the clock, which stays at 0 here. It needs a running
    // watchdog, hence the start just before.
    EXPECT_EQ(sim.Command("expire 3"), "ok");
    EXPECT_EQ(sim.Command("pending 3"), "ok none");
    const auto j = sim.Journal();
    EXPECT_EQ(j.back(), "watchdog 3 action 3: soft restart, watchdog disabled (simulated: nothing restarts)");

    // The expiry used up the first action, so the card is free to be armed again even though its
    // watchdog is now disabled.
    EXPECT_EQ(sim.WDGHandleIRQ(3, 4), 1u);
    EXPECT_EQ(sim.AbortRequest(3), 1u);
    EXPECT_EQ(sim.Command("pending 3"), "ok none");
    EXPECT_EQ(sim.Command("expire 3"), "error: watchdog not running") << "the action disabled the watchdog";
}

TEST(Simulation, PortsAnswerTheDriverMissingValueOrTheirConfiguredValue) {
    SimConfig config = FourCards();
    // The value is wider than a byte on purpose: it must come back whole, not cut down to 0x55.
    config.ports[0x61] = 0x1255;
    CardSimulation present(config);
    EXPECT_EQ(present.InPortB(0x61), 0x1255);
    EXPECT_EQ(present.InPortB(0x300), 0xFF);
    // Applies to the simulation built next. Without the port driver even the configured port 0x61
    // and the watchdog's port give the 0xAA55 marker.
    config.portDriverMissing = true;
    CardSimulation missing(config);
    EXPECT_EQ(missing.InPortB(0x61), 0xAA55);
    EXPECT_EQ(missing.InPortB(0xE300 + 4), 0xAA55);
}

TEST(Simulation, TemperatureStatusAndRebootAreAnsweredAsConfigured) {
    SimConfig config = FourCards();
    config.cards[3].tempF = 194.0;
    config.cards[3].status = 5;
    CardSimulation sim(config);
    EXPECT_DOUBLE_EQ(sim.WDGReadTemp(3), 194.0);
    EXPECT_EQ(sim.WDGReadStatus(3), 5u);
    EXPECT_EQ(sim.Command("temp 3 -40.25"), "ok");
    // The status is read as hexadecimal, so 1a5 becomes 0x1A5 (421), while the temperature above
    // is a signed decimal number.
    EXPECT_EQ(sim.Command("status 3 1a5"), "ok");
    EXPECT_DOUBLE_EQ(sim.WDGReadTemp(3), -40.25);
    EXPECT_EQ(sim.WDGReadStatus(3), 0x1A5u);
    EXPECT_EQ(sim.EmergencyReboot(), 1u);
    config.rebootRefused = true;
    CardSimulation refusing(config);
    EXPECT_EQ(refusing.EmergencyReboot(), 0u);
}

TEST(ControlChannel, APipeThatCannotBeMadeOpensNoChannelAndSaysWhy) {
    const std::string name = "standin-taken-" + std::to_string(GetCurrentProcessId());
    // The first-instance flag and the limit of one instance keep the name occupied, so a further
    // request for a pipe of that name fails while `taken` is open.
    HANDLE taken = CreateNamedPipeA(("\\\\.\\pipe\\" + name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                    PIPE_TYPE_MESSAGE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(taken, INVALID_HANDLE_VALUE);
    try {
        ControlChannel channel(name, [](std::string_view) { return std::string("ok"); });
        ADD_FAILURE() << "a channel was opened on a pipe that is taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("with remote clients refused"), std::string::npos) << e.what();
    }
    CloseHandle(taken);
}

TEST(ControlChannel, ThePipeIsMadeWithRemoteClientsRefusedOrNotAtAll) {
    // The system's own answer is played here: one that knows the flag makes
    // the pipe, one that rejects it (as systems before it do) gets no
    // second request without it.
    constexpr DWORD kRejectRemote = 0x00000008;  // PIPE_REJECT_REMOTE_CLIENTS
    struct Case {
        const char* what;
        bool systemKnowsTheFlag;
    };
    for (const Case c : {Case{"a system that knows the flag", true}, Case{"a system that rejects the flag", false}}) {
        const std::string name = "standin-remote-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(int(c.systemKnowsTheFlag));
        std::vector<DWORD> asked;  // the pipe mode of every pipe asked for
        // Stands in for CreateNamedPipeA with the same parameters. It refers to `asked` and `c`,
        // which are declared before the channel and so outlive it.
        auto makePipe = [&](LPCSTR path, DWORD open, DWORD mode, DWORD n, DWORD out, DWORD in, DWORD ms,
                            LPSECURITY_ATTRIBUTES sa) -> HANDLE {
            // Recorded before the refusal, so a rejected request counts as well and a second try
            // without the flag would be noticed.
            asked.push_back(mode);
            if (!c.systemKnowsTheFlag && (mode & kRejectRemote)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            return CreateNamedPipeA(path, open, mode, n, out, in, ms, sa);
        };
        // Stays empty when the constructor throws, and keeps a channel that was opened alive
        // beyond the try block for the call below.
        std::optional<ControlChannel> channel;
        std::string refusal;
        try {
            channel.emplace(name, [](std::string_view) { return std::string("ok pong"); }, makePipe);
        } catch (const std::runtime_error& e) {
            refusal = e.what();
        }
        // Ends the test when the count is wrong, since the next line reads `asked[0]`.
        ASSERT_EQ(asked.size(), 1u) << c.what << ": one pipe is asked for, and only one";
        EXPECT_NE(asked[0] & kRejectRemote, 0u) << c.what << ": with remote clients refused";
        EXPECT_EQ(channel.has_value(), c.systemKnowsTheFlag) << c.what;
        if (channel) {
            EXPECT_EQ(ControlCall(name, "ping"), "ok pong") << c.what;
        } else {
            EXPECT_NE(refusal.find("with remote clients refused"), std::string::npos) << refusal;
            // Nobody listens under the name.
            HANDLE client = CreateFileA(("\\\\.\\pipe\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_EQ(client, INVALID_HANDLE_VALUE) << c.what << ": a channel listens all the same";
            if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
        }
    }
}

TEST(ControlChannel, CommandsTravelOverTheNamedPipe) {
    CardSimulation sim(FourCards());
    const std::string name = "standin-test-" + std::to_string(GetCurrentProcessId());
    // The handler uses `sim` by reference; the channel is declared later and is therefore
    // destroyed first.
    ControlChannel channel(name, [&](std::string_view line) { return sim.Command(line); });
    EXPECT_EQ(ControlCall(name, "ping"), "ok pong");
    auto w = StartWait(sim, 0);
    EXPECT_EQ(ControlCall(name, "irq 0"), "ok");
    EXPECT_EQ(Finish(w).result, 1u);
    // Read only after Finish, when the wait has returned and its closing entry is in the journal
    // too.
    const std::string journal = ControlCall(name, "journal");
    EXPECT_NE(journal.find("WaitForIRQ(0) waiting\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find("WaitForIRQ(0) = 1\n"), std::string::npos) << journal;
    EXPECT_EQ(ControlCall(name, "bogus 1"), "error: unknown command bogus");
}
