// The boards both PCI list benchmarks use: record i of the list that
// bench_drive writes into the registry, whose description (as the setup
// assistant lists it) bench_loop gives the system's edit control. Made with
// setup's own record layout and texts, so the benchmarks follow the program.
#pragma once

#include <string>

#include "BoardSettings.h"
#include "PciList.h"

// A four-port board of the maker at an I/O base of its own.
inline PCI_COMMON_CONFIG BenchBoard(int i) {
    PCI_COMMON_CONFIG r{};
    r.VendorID = pcilist::kMakerVendorId;
    r.DeviceID = board::kQuadDeviceId;
    r.BaseAddresses[2] = (0x100u + 0x20u * unsigned(i)) | 1u;  // an I/O address
    r.InterruptLine = uint8_t(3 + i % 12);
    return r;
}

// What the setup assistant lists for it.
inline std::string BenchBoardText(int i) {
    const PCI_COMMON_CONFIG r = BenchBoard(i);
    return board::CardDescription(reinterpret_cast<const uint8_t*>(&r));
}
