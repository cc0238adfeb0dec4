// Jumper tables and card descriptions; see BoardSettings.h.
#include "BoardSettings.h"

#include <cstdio>

#include "PciList.h"

namespace board {

std::optional<Protocol> ProtocolFor(int index) noexcept {
    //                       M1     M2     A8     485    Terminate
    static constexpr Protocol kTable[] = {
        {true, false, true, true, true},     // RS-485 (two-wire)
        {false, true, true, false, true},    // RS-485 (four-wire)
        {true, true, false, false, true},    // RS-422
        {false, false, false, false, false}, // RS-232
    };
    // The bound repeats the number of rows in kTable, so a new row stays unreachable until the 3
    // is raised. A negative index, such as the -1 of a combo with nothing selected, ends here too.
    if (index < 0 || index > 3) return std::nullopt;
    return kTable[index];
}

// Inverts the m1 and m2 columns of kTable. The four rows hold four different pairs, so the pair
// alone identifies the row; reordering the table means changing these results with it.
int ProtocolFromModeJumpers(bool m1, bool m2) noexcept {
    if (m1 && !m2) return 0;
    if (!m1 && m2) return 1;
    if (m1 && m2) return 2;
    return 3;
}

namespace {
// Upper-case hexadecimal with at least `digits` digits.
std::string Hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(v));
    return buf;
}

std::string Ports(const char* head, uint32_t base, int ports, uint8_t irq) {
    std::string s = head;
    for (int n = 0; n < ports; ++n) {
        s += "\r\n   COM-";
        s += char('A' + n);
        // Ports lie 8 addresses apart, so from base E000 the fourth (n = 3) is at E018. The sum
        // stays 32 bits wide and 4 is only a minimum width, so a carry shows as a fifth digit.
        s += ": " + Hex(base + 8u * unsigned(n), 4);
    }
    s += "\r\n   IRQ: " + Hex(irq, 2);
    return s;
}
}  // namespace

std::string CardDescription(uint16_t deviceId, uint32_t bar2, uint8_t irq) {
    const uint32_t base = bar2 & 0xFFFEu;  // the I/O base: low 16 bits, bit 0 cleared
    switch (deviceId) {
    case kOctalDeviceId:
        return Ports("BX-UART-8Q    Octuple-Port Communication Card", base, 8, irq);
    case kQuadDeviceId:
        return Ports("BX-UART-4L    Quad-Port Communication Card", base, 4, irq);
    default:
        return {};
    }
}

std::string CardDescription(const uint8_t* rec) {
    return CardDescription(pcilist::DeviceId(rec), pcilist::BaseAddress(rec, 2), pcilist::InterruptLine(rec));
}

}  // namespace board
