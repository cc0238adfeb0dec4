// The configuration rules of the stand-in card libraries.
#include "SimConfig.h"

#include <gtest/gtest.h>

// Checks BuiltInConfig and ParseSimConfig on literal text, with no file involved. The earlier
// tests compare the resulting struct with expected values, and the last one expects a ConfigError
// for each bad text. Where a test indexes into the cards, an ASSERT on their count comes first, so
// a wrong count ends the test instead of reading past the vector.
TEST(SimConfig, BuiltInSetHasOneCardOfEachKind) {
    const SimConfig c = BuiltInConfig();
    ASSERT_EQ(c.cards.size(), 4u);
    EXPECT_EQ(c.cards[0].ppis, 0u);
    EXPECT_FALSE(c.cards[0].isWatchdog);
    EXPECT_EQ(c.cards[1].deviceId, kDeviceCOS1);
    EXPECT_EQ(c.cards[1].ppis, 1u);
    EXPECT_EQ(c.cards[2].ppis, 2u);
    EXPECT_TRUE(c.cards[3].isWatchdog);
    EXPECT_TRUE(c.controlPipe.empty()) << "the shipped set must not open the control channel";
    EXPECT_TRUE(c.journalFile.empty());
}

// The parser starts from an empty card list and does not fall back on the built-in set, even for
// empty text.
TEST(SimConfig, AFileWithoutCardSectionsHasNoCards) {
    const SimConfig c = ParseSimConfig("[Simulation]\nPortDriver=missing\n");
    EXPECT_TRUE(c.cards.empty());
    EXPECT_TRUE(c.portDriverMissing);
    EXPECT_TRUE(ParseSimConfig("").cards.empty());
}

// Card1 stands before Card0 in the text and in lower case, yet comes second: the number decides
// the order. Card3 is dropped because there is no Card2.
TEST(SimConfig, CardsAreReadInOrderUntilTheFirstGap) {
    const SimConfig c = ParseSimConfig(
        "[card1]\nname = Second\n[Card0]\nName=First\nBase=0x2C0\n[Card3]\nName=Never\n");
    ASSERT_EQ(c.cards.size(), 2u);
    EXPECT_EQ(c.cards[0].name, "First");
    EXPECT_EQ(c.cards[0].base, 0x2C0u);
    EXPECT_EQ(c.cards[1].name, "Second");
}

// One row: the lines put into [Card0], then the ID, PPI count and watchdog flag they must produce.
struct KindCase {
    const char* text;
    uint32_t deviceId;
    uint32_t ppis;
    bool watchdog;
};

TEST(SimConfig, KindAndDeviceIdDecideTheCardsBehaviour) {
    // The rows mix letter case and the three number forms: 0x, $ and plain decimal. In the last
    // row the ID 1 must also clear the 2 PPIs that cos2 had set.
    const KindCase cases[] = {
        {"Kind=generic", kDeviceGeneric, 0, false},
        {"Kind=COS1", kDeviceCOS1, 1, false},
        {"Kind=cos2", kDeviceCOS2, 2, false},
        {"Kind=watchdog", kDeviceWatchdog, 0, true},
        {"DeviceID=0xACA8", 0xACA8, 1, false},
        {"DeviceID=$22C0", 0x22C0, 0, true},
        {"DeviceID=1234", 1234, 0, false},
        {"Kind=cos2\nDeviceID=0x1", 1, 0, false},  // the later key wins
    };
    for (const KindCase& k : cases) {
        const SimConfig c = ParseSimConfig(std::string("[Card0]\n") + k.text + "\n");
        ASSERT_EQ(c.cards.size(), 1u) << k.text;
        EXPECT_EQ(c.cards[0].deviceId, k.deviceId) << k.text;
        EXPECT_EQ(c.cards[0].ppis, k.ppis) << k.text;
        EXPECT_EQ(c.cards[0].isWatchdog, k.watchdog) << k.text;
    }
}

// The card values differ from the struct defaults (194.5 against 77.0, for instance), so a key
// that was ignored would show up.
TEST(SimConfig, ReadsEverySetting) {
    const SimConfig c = ParseSimConfig(
        "; test set\n[Simulation]\nControl=pipe-1\nJournal=j.txt\nReboot=refuse\n[Ports]\n0x61=0x1255\n"
        "[Card0]\nQuery=fail\nNameSize=300\nTemp=194.5\nStatus=0x105\nClockMHz=4.1666\nWaitDelay=1500\n");
    EXPECT_EQ(c.controlPipe, "pipe-1");
    EXPECT_EQ(c.journalFile, "j.txt");
    EXPECT_TRUE(c.rebootRefused);
    // Guards the at() below, which throws if the port is absent.
    ASSERT_EQ(c.ports.count(0x61), 1u);
    EXPECT_EQ(c.ports.at(0x61), 0x1255);
    ASSERT_EQ(c.cards.size(), 1u);
    EXPECT_TRUE(c.cards[0].queryFails);
    // An empty optional compares unequal to 300, so this also proves that a value is present.
    EXPECT_EQ(c.cards[0].reportedNameSize, 300u);
    EXPECT_DOUBLE_EQ(c.cards[0].tempF, 194.5);
    EXPECT_EQ(c.cards[0].status, 0x105u);
    EXPECT_DOUBLE_EQ(c.cards[0].clockMHz, 4.1666);
    EXPECT_EQ(c.cards[0].waitDelayMs, 1500u);
}

TEST(SimConfig, MalformedValuesAreErrorsThatNameTheKey) {
    // Some rows are numbers that break a range: 0x10000 is one past 16 bits, 0x100000000 one past
    // 32 bits, and a clock rate of 0 is not positive.
    const char* bad[] = {
        "[Card0]\nBase=0xZZ",   "[Card0]\nBase=",          "[Card0]\nKind=serial",  "[Card0]\nTemp=hot",
        "[Card0]\nQuery=maybe", "[Card0]\nClockMHz=0",     "[Ports]\n0x61=0x10000", "[Simulation]\nReboot=later",
        "[Card0]\nBase=0x100000000",
    };
    for (const char* text : bad) {
        try {
            (void)ParseSimConfig(text);
            // Reached when nothing was thrown; the loop then goes on to the remaining rows.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ConfigError& e) {
            // Bad writes messages such as "[Card0] Base=0xZZ is not a valid value"; the test looks
            // for the '=' between key and value.
            EXPECT_NE(e.message.find('='), std::string::npos) << text << " -> " << e.message;
        }
    }
}
