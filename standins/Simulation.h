// The simulated cards behind both stand-in libraries: one object per process,
// owned by QZVWDM.dll; ORVEX32.dll reaches its ports through QZVWDM.dll.
//
// The model follows what the demo relies on from the real driver:
// - one pending request per card (a wait, a change-of-state wait or an armed
//   watchdog action); a second one fails at once with last error 1;
// - a wait blocks its thread until an interrupt, a driver error or
//   AbortRequest ends it; an interrupt with no wait pending is lost;
// - a watchdog counts from WDGStart or its last pet; its timeout is the time
//   asked for, scaled by the clock rate the caller gave against the card's
//   own; when it runs out, bit 0 of port Base+4 reads 0 until WDGStart, and
//   an armed action is carried out (recorded only: nothing ever restarts);
// - EmergencyReboot only records that it was asked.
// Every call is written to the journal. The control channel (ControlChannel.h)
// feeds Command().
//
// Threads: every method may be called on any thread; one critical section
// guards all state, and a wait blocks outside it on its own event.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SimConfig.h"
#include "rtl/Handles.h"

class CardSimulation {
public:
    using Clock = std::function<uint32_t()>;  // milliseconds, wrapping like GetTickCount
    explicit CardSimulation(SimConfig config, Clock clock = {});
    ~CardSimulation();
    CardSimulation(const CardSimulation&) = delete;
    CardSimulation& operator=(const CardSimulation&) = delete;

    // The library calls. The waits hand back the last-error code for the
    // export to set as its very last action.
    int32_t GetNumCards();
    uint32_t QueryCardInfo(int32_t card, uint32_t* deviceId, uint32_t* base, uint32_t* nameSize, char* name);
    uint32_t WaitForIRQ(int32_t card, DWORD& lastError);
    uint32_t COSWaitForIRQ(int32_t card, uint32_t ppis, uint8_t* data, DWORD& lastError);
    uint32_t AbortRequest(int32_t card);
    uint32_t WDGInit(int32_t card);
    uint32_t WDGHandleIRQ(int32_t card, uint32_t action);
    double WDGSetTimeout(int32_t card, double milliseconds, double mhzClockRate);
    uint32_t WDGStart(int32_t card);
    uint32_t WDGStop(int32_t card);
    uint32_t WDGPet(int32_t card);
    double WDGReadTemp(int32_t card);
    uint32_t WDGReadStatus(int32_t card);
    uint32_t EmergencyReboot();
    uint16_t InPortB(uint32_t port);
    uint16_t OutPortB(uint32_t port, uint8_t value);

    // One line of the control channel; the answer text. Commands:
    //   irq N [ms]        interrupt card N, waiting up to ms (2000) for a wait
    //   cos N b0 b1 ...   latch the bytes (hex), then as irq
    //   error N code [ms] end card N's wait with a driver error
    //   expire N          card N's watchdog runs out now
    //   temp N value      status N value
    //   pending N         none | wait | cos | watchdog
    //   journal           every journal line, each ending in "\n"
    //   ping
    // Answers start with "ok" or "error:".
    std::string Command(std::string_view line);
    std::vector<std::string> Journal();
    // Adds a line of the library's own to the journal.
    void Note(const std::string& line);

    const SimConfig& Config() const noexcept { return m_config; }

private:
    enum class Pending { None, Wait, COSWait, WatchdogAction };
    struct Wait {
        TKernelHandle done;  // set once result and error are final
        uint32_t result = 0;
        DWORD error = 0;
        uint8_t data[6] = {};
    };
    struct Card {
        SimCardConfig config;
        Pending pending = Pending::None;
        std::shared_ptr<Wait> wait;  // while pending is Wait or COSWait
        uint32_t armedAction = 0;    // while pending is WatchdogAction
        uint8_t latched[6] = {};     // change-of-state bytes at the next interrupt
        bool wdgReady = false;
        bool wdgRunning = false;
        bool wdgExpired = false;
        double timeoutMs = 0;
        uint32_t countFrom = 0;  // clock at start or last pet
    };

    Card* Find(int32_t card);
    uint32_t BlockingWait(int32_t card, Pending kind, uint32_t ppis, uint8_t* data, DWORD& lastError);
    // Ends the card's pending wait (caller holds the lock).
    void Complete(Card& c, uint32_t result, DWORD error);
    // Notices watchdogs that ran out since the last call (caller holds the lock).
    void Update();
    void Expire(int32_t index, Card& c);
    void Log(const std::string& line);  // caller holds the lock
    std::string Deliver(int32_t card, uint32_t result, DWORD error, uint32_t boundMs);

    SimConfig m_config;
    Clock m_clock;
    CRITICAL_SECTION m_lock;
    std::vector<Card> m_cards;
    std::vector<std::string> m_journal;
    std::string m_journalPath;  // full path, or empty
};
