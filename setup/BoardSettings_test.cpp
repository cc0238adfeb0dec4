// Jumper tables both ways and the card descriptions.
#include "BoardSettings.h"

#include <gtest/gtest.h>

#include <array>

using board::CardDescription;

// The expected rows are written out again instead of being taken from the table, so an accidental
// edit to either copy fails here. ASSERT_TRUE ends the test before an empty optional could be
// dereferenced.
TEST(Protocol, EachChoiceSetsItsJumpers) {
    struct Case { int index; bool m1, m2, a8, r485, terminate; };
    const Case kCases[] = {
        {0, true, false, true, true, true},
        {1, false, true, true, false, true},
        {2, true, true, false, false, true},
        {3, false, false, false, false, false},
    };
    for (const Case& c : kCases) {
        auto p = board::ProtocolFor(c.index);
        ASSERT_TRUE(p) << c.index;
        EXPECT_EQ(p->m1, c.m1) << c.index;
        EXPECT_EQ(p->m2, c.m2) << c.index;
        EXPECT_EQ(p->a8, c.a8) << c.index;
        EXPECT_EQ(p->r485, c.r485) << c.index;
        EXPECT_EQ(p->terminateVisible, c.terminate) << c.index;
    }
}

TEST(Protocol, AnyOtherIndexChangesNothing) {
    // -1 and 4 are the nearest values on either side of the valid range 0 to 3.
    for (int i : {-1, 4, 100}) EXPECT_FALSE(board::ProtocolFor(i)) << i;
}

TEST(Protocol, ModeJumpersGiveBackTheChoiceThatSetsThem) {
    struct Case { bool m1, m2; int index; };
    const Case kCases[] = {{true, false, 0}, {false, true, 1}, {true, true, 2}, {false, false, 3}};
    for (const Case& c : kCases) {
        EXPECT_EQ(board::ProtocolFromModeJumpers(c.m1, c.m2), c.index) << c.m1 << c.m2;
        auto p = board::ProtocolFor(c.index);
        // The round trip: the jumpers that ProtocolFor sets must lead back to the same index,
        // which fails if the table and the reverse mapping drift apart.
        EXPECT_EQ(board::ProtocolFromModeJumpers(p->m1, p->m2), c.index);
    }
}

TEST(Clock, SecondChoiceClosesTheJumperAndBack) {
    EXPECT_FALSE(board::ClockJumperClosedFor(0));
    EXPECT_TRUE(board::ClockJumperClosedFor(1));
    EXPECT_EQ(board::ClockIndexFor(false), 0);
    EXPECT_EQ(board::ClockIndexFor(true), 1);
}

TEST(CardDescription, FourPortBoard) {
    // Bit 0 of E001 is cleared, giving base E000; COM-D is then E000 + 3 * 8 = E018. The interrupt
    // is padded to two digits.
    EXPECT_EQ(CardDescription(0x10D8, 0xE001, 5),
              "BX-UART-4L    Quad-Port Communication Card\r\n"
              "   COM-A: E000\r\n   COM-B: E008\r\n   COM-C: E010\r\n   COM-D: E018\r\n   IRQ: 05");
}

// The last port is E000 + 7 * 8 = E038, and interrupt 11 appears in hexadecimal as 0B.
TEST(CardDescription, EightPortBoard) {
    EXPECT_EQ(CardDescription(0x1068, 0xE001, 11),
              "BX-UART-8Q    Octuple-Port Communication Card\r\n"
              "   COM-A: E000\r\n   COM-B: E008\r\n   COM-C: E010\r\n   COM-D: E018\r\n"
              "   COM-E: E020\r\n   COM-F: E028\r\n   COM-G: E030\r\n   COM-H: E038\r\n   IRQ: 0B");
}

TEST(CardDescription, BaseKeepsLowSixteenBitsWithBitZeroCleared) {
    struct Case { uint32_t bar; const char* comA; };
    // In turn: the upper half is dropped along with bit 0, a short address is padded to four
    // digits, all bits set leaves FFFE, and a zero register still yields a full description.
    const Case kCases[] = {{0x0001E0F1, "E0F0"}, {0x00000301, "0300"}, {0xFFFFFFFF, "FFFE"}, {0, "0000"}};
    for (const Case& c : kCases) {
        std::string s = CardDescription(0x10D8, c.bar, 0);
        // The line break in the searched text makes the whole number match, so extra trailing
        // digits would fail.
        EXPECT_NE(s.find(std::string("COM-A: ") + c.comA + "\r\n"), std::string::npos) << s;
    }
}

TEST(CardDescription, SumsAreNotCutToSixteenBits) {
    // FFF9 is masked to FFF8, the highest multiple of 8 in 16 bits, so the second port already
    // carries: FFF8 + 8 = 10000, and the eighth is FFF8 + 38 = 10030 in hexadecimal.
    std::string s = CardDescription(0x1068, 0xFFF9, 0xFF);
    EXPECT_NE(s.find("COM-A: FFF8\r\n"), std::string::npos) << s;
    EXPECT_NE(s.find("COM-B: 10000\r\n"), std::string::npos) << s;
    EXPECT_NE(s.find("COM-H: 10030\r\n"), std::string::npos) << s;
    EXPECT_TRUE(s.ends_with("COM-H: 10030\r\n   IRQ: FF")) << s;
}

TEST(CardDescription, OtherDevicesAreEmpty) {
    // 1067 and 10D9 are direct neighbours of the two known IDs, so a range comparison in place of
    // exact matches would be caught.
    for (uint16_t id : {0x0000, 0x1067, 0x10D9, 0xFFFF}) EXPECT_EQ(CardDescription(id, 0xE001, 5), "") << id;
}

TEST(CardDescription, ReadsTheRecordsFields) {
    std::array<uint8_t, 64> rec{};
    rec[0] = 0x12; rec[1] = 0x34;          // vendor: not looked at
    rec[2] = 0xD8; rec[3] = 0x10;          // device $10D8
    rec[16] = 0x01; rec[17] = 0xD0;        // BAR0: ignored
    // Bytes are stored lowest first. The 07 lies above the low 16 bits and is masked away, which
    // is why the result equals that for E001; reading BAR0 by mistake would give D000 instead.
    rec[24] = 0x01; rec[25] = 0xE0; rec[26] = 0x07;  // BAR2 $0007E001
    rec[60] = 9;
    EXPECT_EQ(CardDescription(rec.data()), CardDescription(0x10D8, 0xE001, 9));
}
