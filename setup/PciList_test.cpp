// Reading the PCI board list: the count, the record buffer and the walk.
#include "PciList.h"

#include <gtest/gtest.h>

#include "BoardSettings.h"
#include "rtl/Exception.h"

using namespace pcilist;

namespace {
// Builds registry values in memory and runs them through the reading rules. Dword and Config make
// the count and the record list, ReadRecords turns them into a buffer, and Walk describes the
// maker's records with the real card description. The tests go from the count through type and
// size checks to the walk and the single fields. No registry is touched, so the cases can hold
// values of a wrong type or size.
RegValue Dword(uint32_t v) {
    return {kRegDword, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
}

// n records; record i has vendor `vendors[i]`, device $10D8, base $E001 + $100 x i, IRQ i.
RegValue Config(std::vector<uint16_t> vendors, size_t bytes = 0) {
    // Zeroed first, so the header fields not set below read as 0.
    RegValue v{kRegBinary, std::vector<uint8_t>(vendors.size() * 64, 0)};
    for (size_t i = 0; i < vendors.size(); ++i) {
        uint8_t* r = v.data.data() + 64 * i;
        r[0] = uint8_t(vendors[i]); r[1] = uint8_t(vendors[i] >> 8);
        r[2] = 0xD8; r[3] = 0x10;
        // Bytes 24 and 25 are the low half of base address 2. Adding i to the high byte gives each
        // record its own address, which holds without a carry while i stays below 32.
        r[24] = 0x01; r[25] = uint8_t(0xE0 + i);
        r[60] = uint8_t(i);
    }
    // Cuts the list or extends it with zeros; 0 means keep the full size, so an empty value has to
    // be made by the caller.
    if (bytes) v.data.resize(bytes);
    return v;
}

std::vector<std::string> Walk(const Records& r) {
    return Describe(r, kMakerVendorId, [](const uint8_t* rec) { return board::CardDescription(rec); });
}
}  // namespace

TEST(PciCount, OnlyAFourByteDwordCounts) {
    EXPECT_EQ(CountFrom(std::nullopt), 0);
    EXPECT_EQ(CountFrom(Dword(3)), 3);
    // All bits set reads as -1, which shows that the count is signed.
    EXPECT_EQ(CountFrom(Dword(0xFFFFFFFF)), -1);
    // The cases from here each break one condition: a text type, a binary type with the right four
    // bytes, and DWORD values of two and eight bytes.
    EXPECT_EQ(CountFrom(RegValue{kRegSz, {'3', 0}}), 0);
    EXPECT_EQ(CountFrom(RegValue{kRegBinary, {3, 0, 0, 0}}), 0);
    EXPECT_EQ(CountFrom(RegValue{kRegDword, {3, 0}}), 0);
    EXPECT_EQ(CountFrom(RegValue{kRegDword, {3, 0, 0, 0, 0, 0, 0, 0}}), 0);
}

TEST(PciRecords, NothingIsReadWithoutACountOrAValue) {
    EXPECT_EQ(ReadRecords(0, Config({kMakerVendorId})).count, 0u);
    EXPECT_EQ(ReadRecords(-5, Config({kMakerVendorId})).count, 0u);
    Records r = ReadRecords(3, std::nullopt);
    EXPECT_EQ(r.count, 0u);
    // The buffer exists even when nothing was read, so its size alone does not tell whether there
    // are records.
    EXPECT_EQ(r.buffer.size(), kDefaultBufferSize);
}

TEST(PciRecords, TextAndDwordValuesAndLongValuesAreErrors) {
    struct Case { int32_t count; RegValue value; };
    // The last two cases fail on size alone: 192 bytes against 2 x 64 = 128, and 65 bytes against
    // 64, a single byte too many.
    const Case kCases[] = {
        {1, RegValue{kRegSz, {'x', 0}}},
        {1, RegValue{kRegExpandSz, {'x', 0}}},
        {1, Dword(7)},
        {2, Config({1, 2, 3})},          // 192 bytes for 2 records
        {1, Config({1}, 65)},
    };
    for (const Case& c : kCases) {
        try {
            (void)ReadRecords(c.count, c.value);
            // Reached only when ReadRecords did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for type " << c.value.type << " size " << c.value.data.size();
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.ClassName(), "ERegistryException");
            EXPECT_EQ(e.Message(), "Invalid data type for 'PCICommonConfig'");
        }
    }
}

TEST(PciRecords, OtherTypesAreReadAsBytes) {
    RegValue v = Config({kMakerVendorId});
    v.type = 7;  // a multi-string holds bytes like any other
    EXPECT_EQ(ReadRecords(1, v).count, 1u);
}

TEST(PciRecords, OnlyStoredRecordsAreExamined) {
    struct Case { int32_t count; size_t stored; size_t examined; };
    const Case kCases[] = {
        {3, 128, 2},   // a count larger than what is stored
        {2, 128, 2},
        {1, 0, 0},     // an empty value
        {3, 100, 2},   // a partly stored record is examined with zeros after its bytes
        {0x7FFFFFFF, 64, 1},  // count x 64 does not overflow
    };
    for (const Case& c : kCases) {
        // Two full records, then resized to the stored length of the case, so a length of 100
        // leaves the second record with 36 of its bytes.
        RegValue v = Config({kMakerVendorId, kMakerVendorId});
        v.data.resize(c.stored);
        Records r = ReadRecords(c.count, v);
        EXPECT_EQ(r.count, c.examined) << c.count << " " << c.stored;
        // Each examined record must lie inside the buffer, also the one that was stored only in
        // part.
        EXPECT_GE(r.buffer.size(), r.count * kRecordSize);
    }
}

TEST(PciRecords, ALongListGetsABufferSizedToIt) {
    std::vector<uint16_t> vendors(70, 0x1234);
    // Only the last record is the maker's. It starts at byte 69 x 64 = 4416, past the usual 4096,
    // so Walk finds it only if the list was not cut.
    vendors[69] = kMakerVendorId;
    Records r = ReadRecords(70, Config(vendors));
    EXPECT_EQ(r.count, 70u);
    EXPECT_EQ(r.buffer.size(), 70 * 64u);
    EXPECT_EQ(Walk(r).size(), 1u);
    // A count above 64 with fewer records stored keeps the usual buffer.
    Records few = ReadRecords(1000, Config({kMakerVendorId}));
    // 1000 x 64 bytes would be allowed, but one record is stored and that sets the count.
    EXPECT_EQ(few.count, 1u);
    EXPECT_EQ(few.buffer.size(), kDefaultBufferSize);
}

TEST(PciWalk, MakersRecordsInRecordOrderForeignOnesSkipped) {
    Records r = ReadRecords(3, Config({kMakerVendorId, 0x8086, kMakerVendorId}));
    std::vector<std::string> d = Walk(r);
    ASSERT_EQ(d.size(), 2u);
    // The stored address is E001 and the text says E000: bit 0 of a PCI base address marks I/O
    // space and is no part of the address. The second text has E200 and IRQ 02, so record 1 was
    // skipped without shifting the others.
    EXPECT_NE(d[0].find("COM-A: E000"), std::string::npos) << d[0];
    EXPECT_NE(d[0].find("IRQ: 00"), std::string::npos);
    EXPECT_NE(d[1].find("COM-A: E200"), std::string::npos) << d[1];
    EXPECT_NE(d[1].find("IRQ: 02"), std::string::npos);
}

TEST(PciWalk, EmptyDescriptionsAddNothing) {
    Records r = ReadRecords(2, Config({kMakerVendorId, kMakerVendorId}));
    int asked = 0;
    auto d = Describe(r, kMakerVendorId, [&](const uint8_t*) { ++asked; return std::string(); });
    // Counts the calls, to tell an empty answer that was dropped from a record that was never
    // asked about.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(d.empty());
}

TEST(PciRecord, FieldsAreLittleEndian) {
    uint8_t rec[64] = {};
    rec[0] = 0xFE; rec[1] = 0x5A; rec[2] = 0x68; rec[3] = 0x10;
    // Offset 24 is 16 + 4 x 2, base address 2. Index 0 stays zero, so a reader that ignored the
    // index would fail below.
    rec[24] = 0x78; rec[25] = 0x56; rec[26] = 0x34; rec[27] = 0x12;
    rec[60] = 0x0A;
    EXPECT_EQ(VendorId(rec), 0x5AFE);
    EXPECT_EQ(DeviceId(rec), 0x1068);
    EXPECT_EQ(BaseAddress(rec, 2), 0x12345678u);
    EXPECT_EQ(BaseAddress(rec, 0), 0u);
    EXPECT_EQ(InterruptLine(rec), 0x0A);
}
