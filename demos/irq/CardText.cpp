// Texts and formats of Irqdemo; see CardText.h.
#include "CardText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rtl/SysUtils.h"

// Turns card data, counts, codes and readings into the strings the window shows, and sorts cards
// by device ID. It works only on its arguments and constant texts, so nothing here calls the
// driver or the window. ClassifyCard has to run on a record before IntroText, which chooses its
// text from the PPIs and IsWDG set there. The other functions stand alone and keep no state
// between calls.
std::string CutCardName(const char* buffer, uint32_t bufferSize, uint32_t reportedSize) {
    if (!buffer || reportedSize == 0) return {};
    // The zero check above keeps this subtraction from wrapping to 0xFFFFFFFF. A reported 10 gives
    // a limit of 9, while 300 with a 256-byte buffer gives 256, so the loop stops in time even if
    // the buffer holds no NUL.
    const uint32_t limit = std::min(reportedSize - 1, bufferSize);
    uint32_t n = 0;
    while (n < limit && buffer[n] != '\0') ++n;
    return std::string(buffer, n);
}

std::string CardItemText(bool queryOk, std::string_view name, uint32_t base) {
    std::string item = queryOk ? std::string() : std::string("Error getting data: ");
    item += name;
    item += "[" + IntToHex(base, 3) + "]";
    return item;
}

void ClassifyCard(TCardData& card, uint32_t deviceId) {
    switch (deviceId) {
    case 0x0E50:
    case 0xACA8:
        // PPIs and the length of LastCOSData must agree: the worker sizes its own buffer from
        // PPIs, and the label prints one group per record.
        card.PPIs = 1;
        card.LastCOSData.assign(1, TCOSRecord{0, 0, 0});
        break;
    case 0x0E60:
        card.PPIs = 2;
        card.LastCOSData.assign(2, TCOSRecord{0, 0, 0});
        break;
    case 0x22C0:
        card.IsWDG = true;
        break;
    // An unknown ID leaves the record untouched. Nothing is reset here, so the caller passes a
    // fresh record.
    default:
        break;
    }
}

namespace {
const std::string kIntroCOS =
    "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ-handling functions for COS "
    "cards like this one.\r\n\r\nClick \"Detect Generic IRQs\" to handle IRQs generically for the card selected "
    "above, or \"Detect COS IRQs\" to handle IRQs for the card selected above by updating COS data.\r\n\r\n";
const std::string kIntroWDG =
    "QZVWDM provides generic IRQ-handling functions for all cards and special functions for watchdog cards like "
    "this one.\r\n\r\nClick \"Detect Generic IRQs\" to handle IRQs generically for the card selected above, or "
    "\"Handle Watchdog IRQ\" to handle the next IRQ for the card selected above with the selected action.\r\n\r\n"
    "You can also click \"Test Watchdog Timing\" to set the watchdog timer, pet it a few times, then let it time "
    "out, \"Read Temp\" to read the temperature(if installed), \"Read Status\" to read the card's status byte, or "
    "\"Reboot\" to quickly reboot your computer.\r\n\r\n";
const std::string kIntroGeneric =
    "QZVWDM provides generic IRQ-handling functions for all cards.\r\n\r\nClick \"Detect Generic IRQs\" to "
    "handle IRQs for the card selected above.\r\n\r\n";
}  // namespace

const std::string kNoCardsText =
    "No cards found. The cards may not be installed, or they may be installed using a driver other than "
    "QZVWDM.sys.";
const std::string kDriverMissingText =
    "ORVEXNT.SYS not detected. Please copy ORVEXNT.SYS into [NT]/system32/drivers and re-run this sample.";

const std::string& IntroText(const TCardData& card) {
    if (card.PPIs != 0) return kIntroCOS;
    if (card.IsWDG) return kIntroWDG;
    return kIntroGeneric;
}

std::string IRQCountText(uint32_t count) {
    if (count == 0) return {};
    return std::to_string(count) + " IRQ(s) detected";
}

std::string COSDataText(const TCOSData& data) {
    std::string out;
    for (const TCOSRecord& r : data)
        out += "  " + IntToHex(r.A, 2) + " " + IntToHex(r.B, 2) + " " + IntToHex(r.C, 2);
    return out;
}

std::string FloatToStrGeneral(double value, char decimalSeparator) {
    // NaN and infinity must leave before the digit code: their printed forms hold no 'e', so
    // strchr would return null.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal to 0 and so loses its sign.
    if (value == 0) return "0";
    // 15 significant digits, rounded once; then laid out by the exponent.
    char buf[40];
    // Without the sign, buf[0] is the first digit and the other 14 start at buf + 2, whatever
    // character the C locale puts between them. The exponent is read from this text because
    // rounding can carry into it.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // d.dddddddddddddde[+-]xx
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // 999999999999999 has exponent 14 and stays plain, 1e15 does not; 0.00001 has exponent -5 and
    // stays plain, 0.000001 becomes 1E-6.
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.substr(1);
        }
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0";
        out += decimalSeparator;
        // For 0.000012345 the exponent is -5, so four zeros go before 12345.
        out += std::string(size_t(-exponent - 1), '0') + digits;
    } else {
        const size_t whole = size_t(exponent) + 1;
        // Stripping zeros may have eaten into the whole part: 100 is left as "1" with exponent 2,
        // so whole is 3 and two zeros are put back.
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole);
            out += decimalSeparator;
            out += digits.substr(whole);
        }
    }
    return out;
}

std::string StatusText(uint32_t status) { return IntToHex(status, 2); }

uint32_t WatchdogAction(bool softRestart, bool mostlySoftRestart, bool disableWatchdog) {
    // If both restart flags are set, soft restart wins. The base values are even, so adding 1 for
    // the disable flag keeps them distinct, as in 4 + 1 = 5.
    uint32_t action = softRestart ? 2u : mostlySoftRestart ? 4u : 0u;
    if (disableWatchdog) action += 1;
    return action;
}

std::string WaitEndText(uint32_t lastError) {
    // 995 is also what the worker sets itself when it was told to stop between waits. A code of 0
    // gets the driver error text.
    switch (lastError) {
    case 995: return "IRQ request aborted.";
    case 1: return "Error: this card already has a pending IRQ request. IRQ request aborted.";
    default: return "Some error occurred in the driver. IRQ request aborted.";
    }
}

std::string PetText(uint32_t pets) { return "Petting watchdog, pet " + std::to_string(pets) + " of 3..."; }
