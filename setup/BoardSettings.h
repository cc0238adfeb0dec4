// The serial board's jumper logic and card descriptions, without windows: the
// main window's handlers only move what these tables say. Win32-free and
// tested on the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace board {

// What one protocol choice of the mode combo sets. true = jumper closed.
struct Protocol {
    bool m1;
    bool m2;
    bool a8;
    bool r485;             // both 485 jumpers
    bool terminateVisible; // false: "Terminate" hidden and unchecked, LD disabled
};

// By the combo's index: 0 "RS-485 (two-wire)", 1 "RS-485 (four-wire)",
// 2 "RS-422", 3 "RS-232"; any other index changes nothing.
std::optional<Protocol> ProtocolFor(int index) noexcept;
// The protocol index the two mode jumpers stand for.
int ProtocolFromModeJumpers(bool m1Closed, bool m2Closed) noexcept;

// The clock jumper is closed for every choice but the first (1X).
inline bool ClockJumperClosedFor(int clockIndex) noexcept { return clockIndex != 0; }
inline int ClockIndexFor(bool jumperClosed) noexcept { return jumperClosed ? 1 : 0; }

inline constexpr uint16_t kOctalDeviceId = 0x1068;
inline constexpr uint16_t kQuadDeviceId = 0x10D8;

// The description of one board from its device ID, third base address
// register and interrupt line; empty for any other device.
std::string CardDescription(uint16_t deviceId, uint32_t baseAddress2, uint8_t interruptLine);
// The same, read from a 64-byte PCI record.
std::string CardDescription(const uint8_t* record);

}  // namespace board
