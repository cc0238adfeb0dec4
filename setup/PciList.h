// The PCI board list that the PCI card finder keeps in the registry: the rules
// for reading its two values and for walking its 64-byte records. Win32-free,
// so that the reading rules are tested on the host; SetupCtrls feeds it what
// the registry holds.
//
// "NumDevices" is not trusted: it only bounds how many records are looked at,
// and only records whose bytes are actually stored are ever examined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One record of the PCI list: the 64-byte configuration header of a PCI
// function (header type 0), little-endian, as the finder stores it.
struct PCI_COMMON_CONFIG {
    uint16_t VendorID;
    uint16_t DeviceID;
    uint16_t Command;
    uint16_t Status;
    uint8_t RevisionID;
    uint8_t ProgIf;
    uint8_t SubClass;
    uint8_t BaseClass;
    uint8_t CacheLineSize;
    uint8_t LatencyTimer;
    uint8_t HeaderType;
    uint8_t BIST;
    uint32_t BaseAddresses[6];
    uint32_t CIS;
    uint16_t SubVendorID;
    uint16_t SubSystemID;
    uint32_t ROMBaseAddress;
    uint8_t CapabilitiesPtr;
    uint8_t Reserved1[3];
    uint32_t Reserved2;
    uint8_t InterruptLine;
    uint8_t InterruptPin;
    uint8_t MinimumGrant;
    uint8_t MaximumLatency;
};
static_assert(sizeof(PCI_COMMON_CONFIG) == 64, "a PCI list record is 64 bytes");
using PPCI_COMMON_CONFIG = const PCI_COMMON_CONFIG*;

namespace pcilist {

// The maker's PCI vendor ID: one constant of the build for every record.
inline constexpr uint16_t kMakerVendorId = 0x5AFE;

inline constexpr char kKeyPath[] = "Software\\SLOTSCAN\\Zelbus\\Parameters";
inline constexpr char kCountName[] = "NumDevices";
inline constexpr char kRecordsName[] = "PCICommonConfig";

inline constexpr size_t kRecordSize = 64;
// The usual buffer: room for 64 records. A longer stored list gets a buffer
// sized to it instead of being cut.
inline constexpr size_t kDefaultBufferSize = 4096;

// The registry's value types, as the system numbers them.
inline constexpr uint32_t kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4;

// One registry value as stored: its type and all of its bytes.
struct RegValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// The record count: a REG_DWORD of four bytes, read as signed. Anything else
// (missing, another type, another size) counts 0.
int32_t CountFrom(const std::optional<RegValue>& numDevices) noexcept;

// The records read for a count: a zeroed buffer holding the stored bytes from
// its start, and how many records of it are examined (never more than count,
// never one whose bytes were not stored).
struct Records {
    std::vector<uint8_t> buffer;
    size_t count = 0;
    const uint8_t* Record(size_t i) const noexcept { return buffer.data() + i * kRecordSize; }
};

// Judges "PCICommonConfig" by its type and size before its bytes are read:
// raises the error below for a text or DWORD value or one longer than
// count x 64 bytes (count > 0).
void CheckRecordsValue(int32_t count, uint32_t type, uint64_t size);

// Reads "PCICommonConfig" for count records. A missing value or a count of 0
// or less reads nothing. A text or DWORD value, or one longer than count x 64
// bytes, raises ERegistryException "Invalid data type for 'PCICommonConfig'".
Records ReadRecords(int32_t count, const std::optional<RegValue>& config);

// Fields of a record (little-endian, offsets of the configuration header).
uint16_t VendorId(const uint8_t* record) noexcept;
uint16_t DeviceId(const uint8_t* record) noexcept;
uint32_t BaseAddress(const uint8_t* record, int index) noexcept;
uint8_t InterruptLine(const uint8_t* record) noexcept;

// The descriptions of the maker's records, in record order: describe is asked
// for each record with the maker's vendor ID; empty answers are dropped.
std::vector<std::string> Describe(const Records& records, uint16_t vendorId,
                                  const std::function<std::string(const uint8_t* record)>& describe);

}  // namespace pcilist
