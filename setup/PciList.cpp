// PCI board list reading rules; see PciList.h.
#include "PciList.h"

#include <algorithm>

#include "rtl/Exception.h"

namespace pcilist {

namespace {
// Reads the PCI board list from two registry values already fetched by the caller. CountFrom turns
// the first into a record count; ReadRecords checks the second against that count and copies it
// into a zeroed buffer; Describe walks the records and collects texts for one vendor. The field
// readers assemble bytes one by one, so records need no alignment and the host's byte order does
// not matter.
uint32_t Le(const uint8_t* p, int bytes) noexcept {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

int32_t CountFrom(const std::optional<RegValue>& v) noexcept {
    if (!v || v->type != kRegDword || v->data.size() != 4) return 0;
    // 0xFFFFFFFF becomes -1 here, which ReadRecords treats like 0.
    return static_cast<int32_t>(Le(v->data.data(), 4));
}

void CheckRecordsValue(int32_t count, uint32_t type, uint64_t size) {
    const uint64_t allowed = uint64_t(std::max<int32_t>(count, 0)) * kRecordSize;  // no overflow in 64 bits
    if (type == kRegSz || type == kRegExpandSz || type == kRegDword || size > allowed)
        throw ERegistryException(std::string("Invalid data type for '") + kRecordsName + "'");
}

Records ReadRecords(int32_t count, const std::optional<RegValue>& config) {
    Records r;
    // Filled before the early return, so even an empty result has a buffer of the usual size.
    r.buffer.assign(kDefaultBufferSize, 0);
    if (count <= 0 || !config) return r;
    const size_t stored = config->data.size();
    CheckRecordsValue(count, config->type, stored);
    // Rounds up, so a partly stored record counts and is completed by the buffer's zeros: 100
    // bytes give 163 / 64 = 2 records.
    const size_t storedRecords = (stored + kRecordSize - 1) / kRecordSize;
    if (storedRecords * kRecordSize > r.buffer.size()) r.buffer.assign(storedRecords * kRecordSize, 0);
    std::copy(config->data.begin(), config->data.end(), r.buffer.begin());
    // Records past the stored bytes would be all zero and never match: they
    // are not looked at at all.
    r.count = std::min<uint64_t>(uint64_t(count), storedRecords);
    return r;
}

uint16_t VendorId(const uint8_t* rec) noexcept { return uint16_t(Le(rec + 0, 2)); }
uint16_t DeviceId(const uint8_t* rec) noexcept { return uint16_t(Le(rec + 2, 2)); }
// index runs from 0 to 5, the header's six base addresses; index 2 reads bytes 24 to 27.
uint32_t BaseAddress(const uint8_t* rec, int index) noexcept { return Le(rec + 16 + 4 * index, 4); }
uint8_t InterruptLine(const uint8_t* rec) noexcept { return rec[60]; }

std::vector<std::string> Describe(const Records& records, uint16_t vendorId,
                                  const std::function<std::string(const uint8_t*)>& describe) {
    std::vector<std::string> out;
    for (size_t i = 0; i < records.count; ++i) {
        // Points into the records' buffer, so describe must not keep it beyond the life of that
        // buffer.
        const uint8_t* rec = records.Record(i);
        if (VendorId(rec) != vendorId) continue;
        std::string text = describe(rec);
        if (!text.empty()) out.push_back(std::move(text));
    }
    return out;
}

}  // namespace pcilist
