// The simulated cards; see Simulation.h for the model.
#include "Simulation.h"

#include "rtl/Handles.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstring>
#include <sstream>

namespace {

// Plays the configured cards in memory. The library calls take m_lock, find the card, change or
// read its state and write a journal line; Log, Update and Expire rely on the lock being held
// already. A waiting thread sleeps on the event of a shared Wait until Complete fills in the
// outcome and signals it, on behalf of AbortRequest, Deliver or the destructor. Watchdogs have no
// timer: Update compares the clock with each running count, so an expiry is noticed at the next
// call that runs it. Command maps text lines onto the same state.
std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// Six significant digits for the journal; the callers return the full double.
std::string Real(double d) {
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", d);
    return b;
}

constexpr DWORD kAborted = ERROR_OPERATION_ABORTED;     // 995
constexpr DWORD kAlreadyPending = ERROR_INVALID_FUNCTION;  // 1

}  // namespace

CardSimulation::CardSimulation(SimConfig config, Clock clock)
    : m_config(std::move(config)), m_clock(std::move(clock)) {
    // An empty clock means real time; a caller can pass its own to control when watchdogs run out.
    if (!m_clock) m_clock = [] { return uint32_t(GetTickCount()); };
    InitializeCriticalSection(&m_lock);
    // Each card gets its own copy of its settings. The temp and status commands change that copy,
    // while m_config keeps what was passed in.
    for (const SimCardConfig& c : m_config.cards) {
        Card card;
        card.config = c;
        m_cards.push_back(card);
    }
    m_journalPath = m_config.journalFile;
}

CardSimulation::~CardSimulation() {
    // A thread still blocked in a wait must not outlive its event.
    for (Card& c : m_cards)
        if (c.wait) Complete(c, 0, kAborted);
    DeleteCriticalSection(&m_lock);
}

// Null for a negative or too large index. The vector does not grow after construction, so the
// pointer stays good when the lock is released.
CardSimulation::Card* CardSimulation::Find(int32_t card) {
    if (card < 0 || size_t(card) >= m_cards.size()) return nullptr;
    return &m_cards[size_t(card)];
}

void CardSimulation::Log(const std::string& line) {
    // Kept in memory first, so the line survives there when the file cannot be opened or written.
    m_journal.push_back(line);
    if (m_journalPath.empty()) return;
    // Opened per line so the journal is complete whenever the program ends.
    TFileHandle f(CreateFileA(m_journalPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(f.Get(), text.data(), DWORD(text.size()), &written, nullptr);
}

void CardSimulation::Note(const std::string& line) {
    TLock lock(m_lock);
    Log(line);
}

// Runs Update so that a timeout that has already passed is in the result. The lines are returned
// as a copy, which the caller can read without the lock.
std::vector<std::string> CardSimulation::Journal() {
    TLock lock(m_lock);
    Update();
    return m_journal;
}

void CardSimulation::Update() {
    const uint32_t now = m_clock();
    for (size_t i = 0; i < m_cards.size(); ++i) {
        Card& c = m_cards[i];
        // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x10 gives 0x20,
        // or 32 ms. Testing wdgExpired makes each start expire once.
        if (c.wdgRunning && !c.wdgExpired && double(uint32_t(now - c.countFrom)) >= c.timeoutMs)
            Expire(int32_t(i), c);
    }
}

// Carries out an armed action if there is one. A blocked wait on the same card is left pending, as
// an expiry is not an interrupt here.
void CardSimulation::Expire(int32_t index, Card& c) {
    c.wdgExpired = true;
    Log("watchdog " + std::to_string(index) + " expired");
    if (c.pending == Pending::WatchdogAction) {
        const uint32_t a = c.armedAction;
        // Bit 0 is a separate flag, so it is masked off before the kind is chosen: action 3 gives
        // 2, "soft restart", plus ", watchdog disabled".
        const char* what = (a & ~1u) == 2 ? "soft restart" : (a & ~1u) == 4 ? "mostly soft restart" : "no restart";
        Log("watchdog " + std::to_string(index) + " action " + std::to_string(a) + ": " + what +
            ((a & 1) ? ", watchdog disabled" : "") + " (simulated: nothing restarts)");
        // Only the running flag is cleared; wdgExpired stays set, so the status port goes on
        // showing the expiry.
        if (a & 1) c.wdgRunning = false;
        // Frees the card's single request slot: an action serves one expiry and must be armed
        // again for the next.
        c.pending = Pending::None;
    }
}

int32_t CardSimulation::GetNumCards() {
    TLock lock(m_lock);
    Log("GetNumCards() = " + std::to_string(m_cards.size()));
    return int32_t(m_cards.size());
}

// nameSize works both ways: the buffer's room on entry, the full size with terminator on return.
// With room 4, "BX-DIO-P" is cut to "BX-" and the size comes back as 9, which tells the caller to
// retry with more.
uint32_t CardSimulation::QueryCardInfo(int32_t card, uint32_t* deviceId, uint32_t* base, uint32_t* nameSize,
                                       char* name) {
    TLock lock(m_lock);
    Card* c = Find(card);
    const std::string call = "QueryCardInfo(" + std::to_string(card) + ")";
    if (!c || c->config.queryFails || !deviceId || !base || !nameSize || !name) {
        // A failed query leaves every output as the caller had it.
        Log(call + " = 0");
        return 0;
    }
    *deviceId = c->config.deviceId;
    *base = c->config.base;
    const uint32_t room = *nameSize;
    const std::string& n = c->config.name;
    // With no room nothing may be written, and room - 1 would wrap to a huge count.
    if (room > 0) {
        const size_t copy = std::min<size_t>(n.size(), room - 1);
        std::memcpy(name, n.data(), copy);
        name[copy] = '\0';
    }
    *nameSize = c->config.reportedNameSize ? *c->config.reportedNameSize : uint32_t(n.size() + 1);
    Log(call + " = 1 id " + Hex(*deviceId) + " base " + Hex(*base) + " size " + std::to_string(*nameSize));
    return 1;
}

// Runs in three stages: an optional delay, registration under the lock, and a wait outside it. For
// a change-of-state wait, data must have room for three bytes per PPI.
uint32_t CardSimulation::BlockingWait(int32_t card, Pending kind, uint32_t ppis, uint8_t* data, DWORD& lastError) {
    const std::string call =
        (kind == Pending::Wait ? "WaitForIRQ(" : "COSWaitForIRQ(") + std::to_string(card) +
        (kind == Pending::COSWait ? ", " + std::to_string(ppis) : std::string()) + ")";
    // This second reference keeps the result alive after Complete has taken the card's own.
    std::shared_ptr<Wait> wait;
    DWORD delay = 0;
    {
        TLock lock(m_lock);
        if (Card* c = Find(card)) delay = c->config.waitDelayMs;
    }
    if (delay) Sleep(delay);  // the caller is inside the library, not yet waiting
    {
        TLock lock(m_lock);
        Update();
        // Looked up and checked afresh after the delay, since another thread may have claimed the
        // card during the sleep.
        Card* c = Find(card);
        DWORD refusal = 0;
        if (!c) refusal = ERROR_INVALID_PARAMETER;
        else if (c->pending != Pending::None) refusal = kAlreadyPending;
        else if (kind == Pending::COSWait && (c->config.ppis == 0 || ppis == 0 || ppis > 2 || !data))
            refusal = ERROR_NOT_SUPPORTED;
        if (refusal) {
            Log(call + " = 0 error " + std::to_string(refusal));
            lastError = refusal;
            return 0;
        }
        wait = std::make_shared<Wait>();
        // Manual reset and initially unsignalled: if Complete runs between the unlock below and
        // the wait, the event stays set and the thread does not miss it.
        wait->done.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        if (!wait->done) {
            lastError = GetLastError();
            Log(call + " = 0 error " + std::to_string(lastError));
            return 0;
        }
        // Logged before the card takes the wait: a journal that fails leaves
        // the card as it was.
        Log(call + " waiting");
        c->pending = kind;
        c->wait = wait;
    }
    // Must be outside the lock, or the thread calling AbortRequest or Deliver could not get in to
    // end this wait.
    WaitForSingleObject(wait->done.Get(), INFINITE);
    TLock lock(m_lock);
    // Done under the lock because AbortRequest and Deliver hold it until SetEvent has returned, so
    // the handle is not released while they still use it.
    wait->done.Reset();
    // Three bytes per PPI: 3 for one, 6 for two, which is all that Wait::data holds. A failed wait
    // leaves the caller's buffer untouched.
    if (wait->result && data) std::memcpy(data, wait->data, size_t(3) * std::min<uint32_t>(ppis, 2));
    Log(call + " = " + std::to_string(wait->result) +
        (wait->result ? std::string() : " error " + std::to_string(wait->error)));
    lastError = wait->error;
    return wait->result;
}

uint32_t CardSimulation::WaitForIRQ(int32_t card, DWORD& lastError) {
    return BlockingWait(card, Pending::Wait, 0, nullptr, lastError);
}

uint32_t CardSimulation::COSWaitForIRQ(int32_t card, uint32_t ppis, uint8_t* data, DWORD& lastError) {
    return BlockingWait(card, Pending::COSWait, ppis, data, lastError);
}

void CardSimulation::Complete(Card& c, uint32_t result, DWORD error) {
    std::shared_ptr<Wait> w = std::move(c.wait);
    // The card is free at once, so a new wait may be registered before the old thread has woken;
    // that thread reads its own Wait, not the card.
    c.pending = Pending::None;
    if (!w) return;
    w->result = result;
    w->error = error;
    // Copied now, so a later cos command cannot alter this result. The latched bytes are not
    // cleared, and a following irq delivers them again.
    if (result) std::memcpy(w->data, c.latched, sizeof w->data);
    if (w->done) SetEvent(w->done.Get());
}

// Returns 1 if there was something to cancel. Update comes first, so an armed action whose
// watchdog has already run out is carried out rather than cancelled.
uint32_t CardSimulation::AbortRequest(int32_t card) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    uint32_t r = 0;
    if (c && (c->pending == Pending::Wait || c->pending == Pending::COSWait)) {
        Complete(*c, 0, kAborted);
        r = 1;
    } else if (c && c->pending == Pending::WatchdogAction) {
        c->pending = Pending::None;  // the action is disarmed
        r = 1;
    }
    Log("AbortRequest(" + std::to_string(card) + ") = " + std::to_string(r));
    return r;
}

uint32_t CardSimulation::WDGInit(int32_t card) {
    TLock lock(m_lock);
    Card* c = Find(card);
    const uint32_t r = c && c->config.isWatchdog ? 1 : 0;
    if (r) {
        c->wdgReady = true;
        c->wdgRunning = c->wdgExpired = false;
        // A zero timeout makes WDGStart refuse until WDGSetTimeout has succeeded. The request slot
        // is not touched, so an armed action survives a new WDGInit.
        c->timeoutMs = 0;
    }
    Log("WDGInit(" + std::to_string(card) + ") = " + std::to_string(r));
    return r;
}

// Arms the action and returns at once instead of blocking; Expire picks it up later. It shares the
// slot with the waits, so it is refused while one is pending.
uint32_t CardSimulation::WDGHandleIRQ(int32_t card, uint32_t action) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    uint32_t r = 0;
    if (c && c->wdgReady && c->pending == Pending::None) {
        c->pending = Pending::WatchdogAction;
        c->armedAction = action;
        r = 1;
    }
    Log("WDGHandleIRQ(" + std::to_string(card) + ", " + std::to_string(action) + ") = " + std::to_string(r));
    return r;
}

double CardSimulation::WDGSetTimeout(int32_t card, double milliseconds, double mhzClockRate) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    double actual = 0;
    if (c && c->wdgReady && milliseconds > 0 && mhzClockRate > 0) {
        // The caller's rate turns the time into counts; the card counts them
        // at its own rate.
        actual = milliseconds * mhzClockRate / c->config.clockMHz;
        // With 1000 ms, a caller rate of 2 MHz and a card at 4 MHz, the result is 500 ms. It
        // applies at once to a running count, which is not restarted. Bad arguments return 0 and
        // keep the earlier timeout.
        c->timeoutMs = actual;
    }
    Log("WDGSetTimeout(" + std::to_string(card) + ", " + Real(milliseconds) + ", " + Real(mhzClockRate) +
        ") = " + Real(actual));
    return actual;
}

// Needs WDGInit and then WDGSetTimeout. Calling it on a running watchdog restarts the count, and
// it clears an earlier expiry.
uint32_t CardSimulation::WDGStart(int32_t card) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    uint32_t r = 0;
    if (c && c->wdgReady && c->timeoutMs > 0) {
        c->wdgRunning = true;
        c->wdgExpired = false;
        c->countFrom = m_clock();
        r = 1;
    }
    Log("WDGStart(" + std::to_string(card) + ") = " + std::to_string(r));
    return r;
}

uint32_t CardSimulation::WDGStop(int32_t card) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    uint32_t r = 0;
    if (c && c->wdgReady) {
        // Reports whether it was running. One that has expired without a disabling action still
        // counts as running and gives 1.
        r = c->wdgRunning ? 1 : 0;
        c->wdgRunning = false;
    }
    Log("WDGStop(" + std::to_string(card) + ") = " + std::to_string(r));
    return r;
}

uint32_t CardSimulation::WDGPet(int32_t card) {
    TLock lock(m_lock);
    Update();
    Card* c = Find(card);
    uint32_t r = 0;
    // Update has just run, so a pet that arrives after the timeout is refused and cannot revive
    // the watchdog.
    if (c && c->wdgRunning && !c->wdgExpired) {
        c->countFrom = m_clock();
        r = 1;
    }
    Log("WDGPet(" + std::to_string(card) + ") = " + std::to_string(r));
    return r;
}

double CardSimulation::WDGReadTemp(int32_t card) {
    TLock lock(m_lock);
    Card* c = Find(card);
    const double t = c ? c->config.tempF : 0.0;
    Log("WDGReadTemp(" + std::to_string(card) + ") = " + Real(t));
    return t;
}

uint32_t CardSimulation::WDGReadStatus(int32_t card) {
    TLock lock(m_lock);
    Card* c = Find(card);
    const uint32_t s = c ? c->config.status : 0;
    Log("WDGReadStatus(" + std::to_string(card) + ") = " + Hex(s));
    return s;
}

uint32_t CardSimulation::EmergencyReboot() {
    TLock lock(m_lock);
    const uint32_t r = m_config.rebootRefused ? 0 : 1;
    Log("EmergencyReboot() = " + std::to_string(r) + (r ? " (simulated: nothing restarts)" : ""));
    return r;
}

// The first source that applies wins: the missing driver, then the [Ports] table, then the
// watchdog status. A table entry for Base+4 therefore hides the expiry bit. With the built-in set,
// port 0xE304 reads 0xFE once the watchdog has run out.
uint16_t CardSimulation::InPortB(uint32_t port) {
    TLock lock(m_lock);
    Update();
    uint16_t v = 0xFF;
    if (m_config.portDriverMissing) {
        v = 0xAA55;
    } else if (auto it = m_config.ports.find(port); it != m_config.ports.end()) {
        v = it->second;
    } else {
        for (const Card& c : m_cards)
            if (c.config.isWatchdog && port == c.config.base + 4) v = c.wdgExpired ? 0xFE : 0xFF;
    }
    Log("InPortB(" + Hex(port) + ") = " + Hex(v));
    return v;
}

// Only journalled: the value is not stored, so a later InPortB does not return it.
uint16_t CardSimulation::OutPortB(uint32_t port, uint8_t value) {
    TLock lock(m_lock);
    Log("OutPortB(" + Hex(port) + ", " + Hex(value) + ")");
    return 0;
}

std::string CardSimulation::Deliver(int32_t card, uint32_t result, DWORD error, uint32_t boundMs) {
    // A test raises an interrupt only once the demo waits for it; polling
    // keeps the lock free for the waiting thread meanwhile.
    const DWORD start = GetTickCount();
    for (;;) {
        {
            TLock lock(m_lock);
            Card* c = Find(card);
            if (!c) return "error: no card " + std::to_string(card);
            if (c->pending == Pending::Wait || c->pending == Pending::COSWait) {
                // Logged before the wait is completed, so the cause stands ahead of the waiting
                // thread's own result line, which needs this lock.
                Log((result ? "interrupt on card " : "driver error on card ") + std::to_string(card));
                Complete(*c, result, error);
                return "ok";
            }
        }
        // Tested after the first look at the card, so a bound of 0 still delivers to a wait that
        // is already pending.
        if (GetTickCount() - start >= boundMs) {
            TLock lock(m_lock);
            Log("interrupt on card " + std::to_string(card) + " lost: no wait");
            return "error: no wait pending";
        }
        Sleep(5);
    }
}

std::string CardSimulation::Command(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string verb;
    in >> verb;
    auto card = [&]() -> std::optional<int32_t> {
        long n;
        if (!(in >> n)) return std::nullopt;
        return int32_t(n);
    };
    // A missing or unreadable bound gives the default.
    auto bound = [&](uint32_t dflt) {
        uint32_t ms;
        return (in >> ms) ? ms : dflt;
    };
    // ping and journal are answered before the card number is read, because they take none.
    if (verb == "ping") return "ok pong";
    if (verb == "journal") {
        std::string out = "ok\n";
        for (const std::string& l : Journal()) out += l + "\n";
        return out;
    }
    const std::optional<int32_t> n = card();
    if (!n) return "error: card number expected";
    if (verb == "irq") return Deliver(*n, 1, 0, bound(2000));
    if (verb == "cos") {
        // Bytes not given stay zero: "cos 0 1 ff" latches 01 ff 00 00 00 00. All further numbers
        // are taken as bytes, so this command has no room for a bound and uses 2000 ms.
        uint8_t bytes[6] = {};
        int count = 0;
        unsigned v;
        while (count < 6 && (in >> std::hex >> v)) bytes[count++] = uint8_t(v);
        {
            TLock lock(m_lock);
            Card* c = Find(*n);
            if (!c) return "error: no card " + std::to_string(*n);
            // Must precede Deliver, whose Complete hands these bytes to the waiting thread. The
            // lock is released in between, since Deliver sleeps between its attempts.
            std::memcpy(c->latched, bytes, sizeof bytes);
        }
        return Deliver(*n, 1, 0, 2000);
    }
    if (verb == "error") {
        DWORD code;
        // Code 0 is refused because in Windows it means success, which would contradict a failed
        // wait.
        if (!(in >> code) || code == 0) return "error: error code expected";
        return Deliver(*n, 0, code, bound(2000));
    }
    // The commands from here on do not block, so one lock covers them all. After Update, expire
    // answers with an error if the watchdog has just run out by itself.
    TLock lock(m_lock);
    Update();
    Card* c = Find(*n);
    if (!c) return "error: no card " + std::to_string(*n);
    if (verb == "expire") {
        if (!c->wdgRunning || c->wdgExpired) return "error: watchdog not running";
        Expire(*n, *c);
        return "ok";
    }
    if (verb == "temp") {
        double t;
        if (!(in >> t)) return "error: value expected";
        c->config.tempF = t;
        return "ok";
    }
    if (verb == "status") {
        uint32_t s;
        // Read as hexadecimal with or without 0x: "status 0 10" sets 16, while temp takes a
        // decimal number.
        if (!(in >> std::hex >> s)) return "error: value expected";
        c->config.status = s;
        return "ok";
    }
    if (verb == "pending") {
        switch (c->pending) {
        case Pending::None: return "ok none";
        case Pending::Wait: return "ok wait";
        case Pending::COSWait: return "ok cos";
        case Pending::WatchdogAction: return "ok watchdog " + std::to_string(c->armedAction);
        }
    }
    // An unknown verb gets this far only with a valid card number; without a number the answer is
    // "card number expected".
    return "error: unknown command " + verb;
}
