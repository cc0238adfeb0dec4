// Irqdemo's formatting and classification rules.
#include "CardText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Checks the text and classification functions against tables of inputs and expected results, with
// no card, driver or window needed. Expected strings are written out in full, so a changed wording
// or format has to be changed here as well. The tests share no state and can run in any order.
// Where a table is used, a failing case prints its input to show which row broke.
TEST(CardText, FloatsShowInTheGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // The values sit on both sides of each switch of layout: 999999999999999 against 1e15, and
    // 0.00001 against 0.000001. Two thirds shows the fifteenth digit rounded up, and 100 shows
    // stripped zeros being restored.
    const Case cases[] = {
        {194.0, "194"},
        {0, "0"},
        {-0.0, "0"},
        {77.5, "77.5"},
        {-40.25, "-40.25"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {100.0, "100"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStrGeneral(c.value, '.'), c.text) << c.value;
    // The separator is an argument, so a comma can be tested without touching the machine's
    // locale.
    EXPECT_EQ(FloatToStrGeneral(77.5, ','), "77,5") << "the locale's separator";
    EXPECT_EQ(FloatToStrGeneral(1.5e-7, ','), "1,5E-7");
}

TEST(CardText, HexTextsHaveTheirMinimumDigitsAndGrowWhenNeeded) {
    struct Case {
        bool ok;
        uint32_t base;
        const char* item;
    };
    // Base 0 is padded to three digits and 0xFFFFFFFF keeps all eight. A failed query still shows
    // name and base after its prefix.
    const Case items[] = {
        {true, 0x2C0, "Card[2C0]"},       {true, 0xE000, "Card[E000]"},
        {true, 0, "Card[000]"},           {true, 0xFFFFFFFF, "Card[FFFFFFFF]"},
        {false, 0x2C0, "Error getting data: Card[2C0]"},
    };
    for (const Case& c : items) EXPECT_EQ(CardItemText(c.ok, "Card", c.base), c.item) << c.base;
    EXPECT_EQ(StatusText(5), "05");
    EXPECT_EQ(StatusText(0xAB), "AB");
    // A status wider than a byte is shown whole, not masked to its low byte.
    EXPECT_EQ(StatusText(0x1A5), "1A5");
    EXPECT_EQ(StatusText(0), "00");
}

TEST(CardText, CardNamesAreCutToTheReportedSizeButNeverPastTheBufferOrItsNul) {
    // The buffer has one byte more than the size passed on, and the first 256 hold no NUL, so only
    // the size limit can end the name at 256.
    char buffer[kCardNameBuffer + 1];
    std::fill(buffer, buffer + kCardNameBuffer, 'N');
    buffer[kCardNameBuffer] = '\0';
    struct Case {
        uint32_t reported;
        size_t length;
    };
    // The reported size counts the NUL, so 256 gives 255 characters and 257 is the first to give
    // all 256. A reported 0 must not wrap round and give 256 as well.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {256, 255}, {257, 256}, {300, 256}, {0xFFFFFFFF, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(CutCardName(buffer, kCardNameBuffer, c.reported).size(), c.length) << c.reported;
    // The initializer fills the rest of the array with NULs. Size 10 is nine characters plus the
    // NUL, and size 4 cuts the name after three.
    char named[kCardNameBuffer] = "BX-COS-1P";
    EXPECT_EQ(CutCardName(named, kCardNameBuffer, 10), "BX-COS-1P");
    EXPECT_EQ(CutCardName(named, kCardNameBuffer, 4), "BX-");
    EXPECT_EQ(CutCardName(named, kCardNameBuffer, 256), "BX-COS-1P") << "the rest of the buffer is not shown";
}

TEST(CardText, DeviceIdsClassifyTheCards) {
    struct Case {
        uint32_t id;
        uint32_t ppis;
        bool wdg;
        const char* introStart;
    };
    // 0x0E51 lies next to a known ID and must still count as a generic card. The three intros
    // begin alike, so each expected start runs on to the words where they part.
    const Case cases[] = {
        {0x0E50, 1, false, "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ"},
        {0xACA8, 1, false, "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ"},
        {0x0E60, 2, false, "QZVWDM provides generic IRQ-handling functions for all cards and special IRQ"},
        {0x22C0, 0, true, "QZVWDM provides generic IRQ-handling functions for all cards and special functions"},
        {0x0E51, 0, false, "QZVWDM provides generic IRQ-handling functions for all cards.\r\n"},
        {0, 0, false, "QZVWDM provides generic IRQ-handling functions for all cards.\r\n"},
    };
    for (const Case& c : cases) {
        // Each case needs a new record, since ClassifyCard does not clear what an earlier ID set.
        TCardData card;
        ClassifyCard(card, c.id);
        EXPECT_EQ(card.PPIs, c.ppis) << std::hex << c.id;
        EXPECT_EQ(card.IsWDG, c.wdg) << std::hex << c.id;
        EXPECT_EQ(card.LastCOSData.size(), c.ppis) << std::hex << c.id;
        // With position 0, rfind can match only at the start, so this is a starts-with check.
        EXPECT_EQ(IntroText(card).rfind(c.introStart, 0), 0u) << std::hex << c.id;
        // AddLine appends straight to the intro, so the intro must end with its own blank line.
        EXPECT_EQ(IntroText(card).substr(IntroText(card).size() - 4), "\r\n\r\n");
        EXPECT_EQ(COSDataText(card.LastCOSData), c.ppis == 1 ? "  00 00 00" : c.ppis == 2 ? "  00 00 00  00 00 00" : "")
            << std::hex << c.id;
    }
}

TEST(CardText, LabelsAndLogLines) {
    EXPECT_EQ(IRQCountText(0), "");
    EXPECT_EQ(IRQCountText(1), "1 IRQ(s) detected");
    // The largest uint32_t proves that the count is printed unsigned, not as -1.
    EXPECT_EQ(IRQCountText(4294967295u), "4294967295 IRQ(s) detected");
    EXPECT_EQ(COSDataText({{0x01, 0xAB, 0xFF}, {0x7F, 0x80, 0x0C}}), "  01 AB FF  7F 80 0C");
    EXPECT_EQ(WaitEndText(995), "IRQ request aborted.");
    EXPECT_EQ(WaitEndText(1), "Error: this card already has a pending IRQ request. IRQ request aborted.");
    // These include the neighbours of the two special codes, which must not get their texts.
    for (uint32_t other : {0u, 2u, 31u, 996u})
        EXPECT_EQ(WaitEndText(other), "Some error occurred in the driver. IRQ request aborted.") << other;
    EXPECT_EQ(PetText(3), "Petting watchdog, pet 3 of 3...");
}

TEST(CardText, RadioButtonsAndCheckBoxGiveTheWatchdogAction) {
    struct Case {
        bool soft, mostlySoft, disable;
        uint32_t action;
    };
    // No row sets both restart choices, as radio buttons normally exclude each other.
    const Case cases[] = {
        {true, false, false, 2}, {true, false, true, 3}, {false, true, false, 4},
        {false, true, true, 5},  {false, false, false, 0}, {false, false, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WatchdogAction(c.soft, c.mostlySoft, c.disable), c.action)
            << "soft " << c.soft << " mostly soft " << c.mostlySoft << " disable " << c.disable;
}
