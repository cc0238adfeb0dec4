// Parsing of QZVWDM.ini for the stand-in card libraries; see SimConfig.h.
#include "SimConfig.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace {

// Turns INI text into a SimConfig in two passes. ReadSections first collects upper-cased section
// and key names with their text values, then ParseSimConfig looks up the settings it knows and
// converts them with Number and Real. A value that does not convert goes through Bad, which
// throws, so a caller gets a complete configuration or none. BuiltInConfig makes its cards without
// any text. Both routes set a card's ID through ApplyDeviceId, which keeps ppis and isWatchdog in
// step with it.
std::string Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Sections and keys compare without regard to case, as in INI files.
using Section = std::map<std::string, std::string>;   // upper-case key -> value
using Sections = std::map<std::string, Section>;      // upper-case name -> keys

// Keys ahead of the first header land in the section with the empty name, which ParseSimConfig
// does not look up. A section that appears twice is merged, and a repeated key keeps its last
// value.
Sections ReadSections(std::string_view text) {
    Sections out;
    std::string current;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trimmed(line);
        // A comment must start its line: in "Base=1 ;x" the value is "1 ;x", which Number then
        // rejects.
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        // A lone "[" fails the test for "]", so t has at least two characters here and size() - 2
        // cannot wrap.
        if (t.front() == '[' && t.back() == ']') {
            current = Upper(Trimmed(t.substr(1, t.size() - 2)));
            // Creates the section even if no key follows, so a bare [Card0] still yields a card
            // with default settings.
            out[current];
            continue;
        }
        // The first '=' splits the line, so "Name=a=b" gives the value "a=b".
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        out[current][Upper(Trimmed(t.substr(0, eq)))] = Trimmed(t.substr(eq + 1));
    }
    return out;
}

// Being noreturn matters to Number, where d would otherwise be used without a value after a bad
// digit.
[[noreturn]] void Bad(const std::string& section, const std::string& key, const std::string& value) {
    throw ConfigError{"[" + section + "] " + key + "=" + value + " is not a valid value"};
}

// Decimal, or hexadecimal with 0x or $.
uint32_t Number(const std::string& section, const std::string& key, const std::string& value) {
    std::string v = value;
    int radix = 10;
    // The length tests leave a bare "0x" or "$" in decimal, where the 'x' or '$' is rejected as a
    // digit.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        v = v.substr(2);
        radix = 16;
    } else if (v.size() > 1 && v[0] == '$') {
        v = v.substr(1);
        radix = 16;
    }
    if (v.empty()) Bad(section, key, value);
    uint64_t n = 0;
    for (char c : v) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else Bad(section, key, value);
        n = n * uint64_t(radix) + uint64_t(d);
        // Checking after every digit keeps n within 32 bits before the next multiplication, so the
        // 64-bit arithmetic cannot overflow however long the text is.
        if (n > 0xFFFFFFFFu) Bad(section, key, value);
    }
    return uint32_t(n);
}

// A '.' decimal point whatever the process's locale says.
double Real(const std::string& section, const std::string& key, const std::string& value) {
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    double d = 0;
    in >> d;
    // The whole value must be consumed: "194x" stops at the 'x' short of the end and is refused,
    // as is an empty value.
    if (in.fail() || !in.eof()) Bad(section, key, value);
    return d;
}

// The key must be given in upper case, as ReadSections stores it. Null means the key is absent,
// which differs from an empty value; the pointer is good while the section map lives.
const std::string* Get(const Section& s, const char* key) {
    auto it = s.find(key);
    return it == s.end() ? nullptr : &it->second;
}

}  // namespace

void ApplyDeviceId(SimCardConfig& card, uint32_t deviceId) {
    card.deviceId = deviceId;
    // Both fields are assigned for every ID, so a second call leaves nothing of the first: COS2
    // followed by an unlisted ID ends with 0 PPIs.
    card.ppis = (deviceId == kDeviceCOS1 || deviceId == kDeviceCOS1b) ? 1 : deviceId == kDeviceCOS2 ? 2 : 0;
    card.isWatchdog = deviceId == kDeviceWatchdog;
}

SimConfig BuiltInConfig() {
    SimConfig c;
    auto add = [&](const char* name, uint32_t id, uint32_t base) {
        SimCardConfig card;
        card.name = name;
        card.base = base;
        ApplyDeviceId(card, id);
        c.cards.push_back(card);
    };
    add("BX-DIO-P", kDeviceGeneric, 0xE000);
    add("BX-COS-1P", kDeviceCOS1, 0xE100);
    add("BX-COS-2P", kDeviceCOS2, 0xE200);
    add("BX-WATCH-P", kDeviceWatchdog, 0xE300);
    return c;
}

// Settings that are absent keep the defaults of the structs. The order of keys in the text has no
// effect, because each is looked up by name in the order below.
SimConfig ParseSimConfig(std::string_view text) {
    const Sections sections = ReadSections(text);
    SimConfig c;
    if (auto it = sections.find("SIMULATION"); it != sections.end()) {
        const Section& s = it->second;
        if (auto v = Get(s, "CONTROL")) c.controlPipe = *v;
        if (auto v = Get(s, "JOURNAL")) c.journalFile = *v;
        if (auto v = Get(s, "PORTDRIVER")) {
            if (Upper(*v) == "MISSING") c.portDriverMissing = true;
            else if (Upper(*v) != "PRESENT") Bad("Simulation", "PortDriver", *v);
        }
        if (auto v = Get(s, "REBOOT")) {
            if (Upper(*v) == "REFUSE") c.rebootRefused = true;
            else if (Upper(*v) != "ACCEPT") Bad("Simulation", "Reboot", *v);
        }
    }
    if (auto it = sections.find("PORTS"); it != sections.end())
        for (const auto& [key, value] : it->second) {
            uint32_t v = Number("Ports", key, value);
            // Tested before the narrowing to 16 bits, which would turn 0x10000 into 0.
            if (v > 0xFFFF) Bad("Ports", key, value);
            // The key is itself a number, already upper-cased to "0X61", so Number has to accept a
            // capital X. "0x61" and "97" name the same port.
            c.ports[Number("Ports", key, key)] = uint16_t(v);
        }
    // Stopping at the first missing number keeps a card's index in the vector equal to the number
    // in its section name.
    for (int i = 0;; ++i) {
        const std::string name = "Card" + std::to_string(i);
        auto it = sections.find(Upper(name));
        if (it == sections.end()) break;
        const Section& s = it->second;
        SimCardConfig card;
        if (auto v = Get(s, "KIND")) {
            const std::string k = Upper(*v);
            if (k == "GENERIC") ApplyDeviceId(card, kDeviceGeneric);
            else if (k == "COS1") ApplyDeviceId(card, kDeviceCOS1);
            else if (k == "COS2") ApplyDeviceId(card, kDeviceCOS2);
            else if (k == "WATCHDOG") ApplyDeviceId(card, kDeviceWatchdog);
            else Bad(name, "Kind", *v);
        }
        // Comes after Kind so that an explicit ID replaces the one Kind chose, whichever line
        // stands first in the file.
        if (auto v = Get(s, "DEVICEID")) ApplyDeviceId(card, Number(name, "DeviceID", *v));
        if (auto v = Get(s, "BASE")) card.base = Number(name, "Base", *v);
        if (auto v = Get(s, "NAME")) card.name = *v;
        if (auto v = Get(s, "QUERY")) {
            if (Upper(*v) == "FAIL") card.queryFails = true;
            else if (Upper(*v) != "OK") Bad(name, "Query", *v);
        }
        if (auto v = Get(s, "NAMESIZE")) card.reportedNameSize = Number(name, "NameSize", *v);
        if (auto v = Get(s, "TEMP")) card.tempF = Real(name, "Temp", *v);
        if (auto v = Get(s, "STATUS")) card.status = Number(name, "Status", *v);
        if (auto v = Get(s, "CLOCKMHZ")) {
            card.clockMHz = Real(name, "ClockMHz", *v);
            // The negated comparison also catches NaN. CardSimulation::WDGSetTimeout divides by
            // this rate, so zero must not get through.
            if (!(card.clockMHz > 0)) Bad(name, "ClockMHz", *v);
        }
        if (auto v = Get(s, "WAITDELAY")) card.waitDelayMs = Number(name, "WaitDelay", *v);
        c.cards.push_back(card);
    }
    return c;
}
