// The card list's records and the texts Irqdemo shows: item texts, the
// classification by device ID, the intro texts, the labels' formats and the
// log lines. Win32-free, so the formatting rules are tested on the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of one PPI's ports A, B and C, as COSWaitForIRQ writes them.
#pragma pack(push, 1)
struct TCOSRecord {
    uint8_t A, B, C;
};
#pragma pack(pop)
static_assert(sizeof(TCOSRecord) == 3, "COSWaitForIRQ writes 3 bytes per PPI");

// One record per PPI. Copied on assignment: the window keeps its own copy of
// each report while the worker refills its buffer.
using TCOSData = std::vector<TCOSRecord>;

struct TCardData {
    uint32_t Base = 0;
    uint32_t PPIs = 0;  // change-of-state PPIs; 0 for every other card
    bool IsWDG = false;
    uint32_t IRQCount = 0;
    TCOSData LastCOSData;
    std::string Log;
    uint32_t WDGPets = 0;  // pets made in the running watchdog test
};

// The size of the name buffer handed to QueryCardInfo.
inline constexpr uint32_t kCardNameBuffer = 256;

// The name in a QueryCardInfo buffer of bufferSize characters: its first
// reportedSize - 1 characters, but never past the buffer or its first NUL
// (a size of 0 gives an empty name).
[[nodiscard]] std::string CutCardName(const char* buffer, uint32_t bufferSize, uint32_t reportedSize);

// The combo box item: name + "[" + base in at least three upper-case hex
// digits + "]", after "Error getting data: " when the query failed.
[[nodiscard]] std::string CardItemText(bool queryOk, std::string_view name, uint32_t base);

// Sets PPIs (with zeroed LastCOSData) or IsWDG from the PCI device ID.
void ClassifyCard(TCardData& card, uint32_t deviceId);

// The log a card starts with: change-of-state, watchdog or generic text.
[[nodiscard]] const std::string& IntroText(const TCardData& card);
extern const std::string kNoCardsText;
extern const std::string kDriverMissingText;

// "" for 0, else the count + " IRQ(s) detected".
[[nodiscard]] std::string IRQCountText(uint32_t count);
// "  " + A + " " + B + " " + C per record, each byte two upper-case hex digits.
[[nodiscard]] std::string COSDataText(const TCOSData& data);
// The general number format: up to 15 significant digits, no trailing zeros,
// no decimal point for a whole number, scientific ("1E20", "1.5E-6") for
// exponents of 15 and up or values below 0.00001.
[[nodiscard]] std::string FloatToStrGeneral(double value, char decimalSeparator);
// Upper-case hex, at least two digits.
[[nodiscard]] std::string StatusText(uint32_t status);

// The WDGHandleIRQ action for the radio buttons and the check box.
[[nodiscard]] uint32_t WatchdogAction(bool softRestart, bool mostlySoftRestart, bool disableWatchdog);

// The line a worker logs when its waiting ended with this last-error code.
[[nodiscard]] std::string WaitEndText(uint32_t lastError);
// "Petting watchdog, pet N of 3...".
[[nodiscard]] std::string PetText(uint32_t pets);

// Log lines and their fixed values.
namespace irqtext {
inline constexpr std::string_view DetectGeneric =
    "Detecting generic IRQs; generate IRQs to see this sample count them. Press \"Abort IRQ Detect\" to cancel "
    "when done.";
inline constexpr std::string_view DetectCOS =
    "Detecting COS IRQs; change the input data to see the COS data update. Press \"Abort IRQ Detect\" to cancel "
    "when done.";
inline constexpr std::string_view Aborting = "Aborting IRQ detection...";
inline constexpr std::string_view NothingToAbort = "No IRQ request to abort.";
inline constexpr std::string_view HandlerStarted =
    "Watchdog IRQ handler started, press \"Abort IRQ Detect\" to cancel.";
inline constexpr std::string_view TimingStarted = "Watchdog timing started...";
inline constexpr std::string_view TimedOutEarly = "Watchdog timed out early!";
inline constexpr std::string_view Waiting = "Waiting for timeout...";
inline constexpr std::string_view TimedOut = "Watchdog timed out.";
inline constexpr std::string_view Cancelled = "Watchdog timing cancelled.";
inline constexpr std::string_view Rebooting = "Rebooting...";
inline constexpr std::string_view RebootFailed = "Reboot failed.";
}  // namespace irqtext
