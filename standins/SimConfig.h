// The card set the stand-in libraries simulate, read from QZVWDM.ini beside
// QZVWDM.dll, or the built-in set (one card of each kind) when there is no
// such file, so that the shipped demo has something to show.
//
//   [Simulation]            every key optional
//   Control=name            serve the test control channel on \\.\pipe\name
//   Journal=file            append every library call to this file
//                           (relative to the DLL's folder)
//   PortDriver=missing      every port read answers 0xAA55
//   Reboot=refuse           EmergencyReboot answers 0
//   [Ports]
//   0x61=0x1255             the raw 16-bit answer of a port read
//   [Card0] [Card1] ...     consecutive from 0; the first gap ends the list
//   Kind=generic|cos1|cos2|watchdog   sets the device ID and PPIs
//   DeviceID=0x0E50  Base=0x2C0  Name=text
//   Query=fail              QueryCardInfo fails and leaves its outputs alone
//   NameSize=300            the name size QueryCardInfo reports, whatever the name
//   Temp=194.0  Status=0x05  ClockMHz=2.08333
//   WaitDelay=ms            each wait takes this long to become pending
//
// Win32-free, so the parsing rules are tested on the host.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SimCardConfig {
    std::string name;
    uint32_t deviceId = 0;
    uint32_t base = 0;
    uint32_t ppis = 0;  // change-of-state PPIs (0 = not a change-of-state card)
    bool isWatchdog = false;
    bool queryFails = false;
    std::optional<uint32_t> reportedNameSize;
    double tempF = 77.0;
    uint32_t status = 0x01;
    double clockMHz = 2.08333;  // the rate the watchdog really counts at
    uint32_t waitDelayMs = 0;   // a slow driver: each wait takes this long to become pending
};

struct SimConfig {
    std::string controlPipe;  // empty: no control channel
    std::string journalFile;  // empty: no journal file
    bool portDriverMissing = false;
    bool rebootRefused = false;
    std::map<uint32_t, uint16_t> ports;
    std::vector<SimCardConfig> cards;
};

// Device IDs by kind of card.
inline constexpr uint32_t kDeviceCOS1 = 0x0E50;
inline constexpr uint32_t kDeviceCOS1b = 0xACA8;
inline constexpr uint32_t kDeviceCOS2 = 0x0E60;
inline constexpr uint32_t kDeviceWatchdog = 0x22C0;
inline constexpr uint32_t kDeviceGeneric = 0x0C78;

// The kind a device ID stands for: PPIs and watchdog flag.
void ApplyDeviceId(SimCardConfig& card, uint32_t deviceId);

// One card of each kind.
[[nodiscard]] SimConfig BuiltInConfig();

// Parses the configuration text. A malformed value is an error whose message
// names the section and key (ConfigError).
struct ConfigError {
    std::string message;
};
[[nodiscard]] SimConfig ParseSimConfig(std::string_view text);
