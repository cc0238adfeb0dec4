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
