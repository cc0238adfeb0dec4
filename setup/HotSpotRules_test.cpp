// Host tests of the hot spots' naming and placement rules.
#include "HotSpotRules.h"

#include <gtest/gtest.h>

#include <set>

using namespace hotspot;

// Checks the naming and placement rules with tables of inputs and expected results, without
// opening a window. Each test loops over its cases and prints the failing input or label. The text
// tests cover stripping, identifiers and numbering; the menu tests cover group order and wrapping;
// the popup tests cover size, place and the correction to the screen. No state passes from one
// test to the next.
TEST(HotSpotText, StripAcceleratorsRemovesEveryAmpersand) {
    const struct { const char* in; const char* out; } kCases[] = {
        {"&Baud Multiplier", "Baud Multiplier"}, {"Port && Line", "Port  Line"}, {"&&", ""}, {"", ""},
        {"End&", "End"}, {"No marks", "No marks"},
    };
    for (const auto& c : kCases) EXPECT_EQ(StripAccelerators(c.in), c.out) << c.in;
}

TEST(HotSpotText, TitleToIdentifierKeepsOnlyIdentifierCharacters) {
    // A hex escape swallows every hex digit after it, so the characters following \xe9 here are a
    // space and a t. The byte is rejected whether char is signed or not: it is either negative or
    // above 'z'.
    const struct { const char* in; const char* out; } kCases[] = {
        {"&Baud Multiplier", "BaudMultiplier"},
        {"&Port Termination", "PortTermination"},
        {"", ""},
        {"Already_An_Ident9", "Already_An_Ident9"},
        {"12 Volt Rail", "VoltRail"},          // digits in front of the first letter go
        {"_x-1", "_x1"},
        {"&&&", ""},                             // nothing to keep
        {"42", ""},
        {"Caf\xe9 Mode", "CafMode"},             // characters from 128 up count as none
        {"\xe9t\xe9", "t"},
    };
    for (const auto& c : kCases) EXPECT_EQ(TitleToIdentifier(c.in), c.out) << c.in;
}

TEST(HotSpotText, AnEntryWithoutIdentifierGetsAValidName) {
    EXPECT_EQ(EntryBaseName("BaudMultiplier"), "BaudMultiplier");
    // "42" has no letter or underscore, so the identifier is empty and the fallback base is used.
    EXPECT_EQ(EntryBaseName(TitleToIdentifier("42")), "N");
}

TEST(HotSpotText, NumberedNameTakesTheSmallestFreeNumberEvenWhenTheBareNameIsFree) {
    // Held in upper case because isTaken raises each candidate to upper case before looking it up.
    std::set<std::string> taken = {"SETTINGS1", "SETTINGS3", "PORT1"};
    auto isTaken = [&](std::string_view n) {
        std::string u(n);
        // The cast matters: toupper is undefined for a negative char value other than EOF.
        for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return taken.count(u) > 0;  // names compare without regard to case
    };
    // 1 is taken and 2 is free, so the search stops before it ever meets the taken 3.
    EXPECT_EQ(NumberedName("Settings", isTaken), "Settings2");
    EXPECT_EQ(NumberedName("port", isTaken), "port2");
    EXPECT_EQ(NumberedName("Options", isTaken), "Options1");
}

TEST(HotSpotMenu, GroupsHaveTheirCaptionsNamesAndPlaces) {
    EXPECT_EQ(GroupCaption(htOptions), "&Options");
    EXPECT_EQ(GroupCaption(htSettings), "&Settings");
    EXPECT_EQ(GroupCaption(htCalibration), "&Calibration");
    EXPECT_EQ(GroupBaseName(htCalibration), "Calibration");
    // Joins the captions with a semicolon after each, so one string comparison checks their
    // number, order and spelling together.
    auto before = [](THighlightType t) {
        std::string s;
        for (std::string_view c : GroupsPlacedBefore(t)) s += std::string(c) + ";";
        return s;
    };
    EXPECT_EQ(before(htSettings), "&Calibration;&Options;&Help;");
    EXPECT_EQ(before(htCalibration), "&Options;&Help;");
    EXPECT_EQ(before(htOptions), "&Help;");
}

TEST(HotSpotMenu, PreviousAndNextWrapAtBothEnds) {
    // With two entries both neighbours are the other entry; with one, both are the entry itself.
    const struct { int j, n, previous, next; } kCases[] = {
        {0, 3, 2, 1}, {1, 3, 0, 2}, {2, 3, 1, 0}, {0, 2, 1, 1}, {1, 2, 0, 0}, {0, 1, 0, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(PreviousIndex(c.j, c.n), c.previous) << c.j << " of " << c.n;
        EXPECT_EQ(NextIndex(c.j, c.n), c.next) << c.j << " of " << c.n;
    }
}

TEST(PopupLayout, SizesAndButtonPlacesFollowThePanel) {
    struct Case {
        const char* what;
        PopupPanel panel;
        int width, height, memoHeight, next, done, memoTop, memoWidth;
    };
    // The mode panel shows the arithmetic: width 209 + 8 = 217, height 153 + 58 + 70 = 281, next
    // (217 - 58) / 2 - 5 = 74 with the half dropped, done 217 - 58 - 17 = 142. The tiny panel's
    // height of 80 is raised to 122, so its memo starts at 122 - 25 - 0 - 45 = 52 and not at the
    // panel's height of 10.
    const Case kCases[] = {
        {"clock panel 220x59", {true, 220, 59, 357, 302, 58}, 228, 187, 58, 80, 153, 59, 210},
        {"mode panel 209x153", {true, 209, 153, 0, 176, 58}, 217, 281, 58, 74, 142, 153, 199},
        {"no panel", {}, 194, 133, 58, 63, 119, 5, 176},
        {"tiny panel: minimum size", {true, 20, 10, 0, 0, 0}, 194, 122, 0, 63, 119, 52, 176},
        {"negative memo height kept at 0", {true, 220, 59, 0, 0, -500}, 228, 129, 0, 80, 153, 59, 210},
        {"memo no higher than the screen", {true, 220, 59, 0, 0, 2000000000}, 228, 1024 + 129, 1024, 80, 153, 59, 210},
        {"huge panel does not overflow", {true, 0x7FFFFFFA, 0x7FFFFFF0, 0, 0, 58}, 0x7FFFFFFF, 0x7FFFFFFF, 58,
         (0x7FFFFFFF - 58) / 2 - 5, 0x7FFFFFFF - 75, 0x7FFFFFFF - 128, 0x7FFFFFFF - 18},
    };
    for (const Case& c : kCases) {
        // 1024 is the upper limit for the memo, so the case with 2000000000 ends at 1024 and the
        // height at 59 + 1024 + 70 = 1153.
        PopupLayout l = LayoutPopup(c.panel, 1024);
        EXPECT_EQ(l.width, c.width) << c.what;
        EXPECT_EQ(l.height, c.height) << c.what;
        EXPECT_EQ(l.memoHeight, c.memoHeight) << c.what;
        EXPECT_EQ(l.nextLeft, c.next) << c.what;
        EXPECT_EQ(l.doneLeft, c.done) << c.what;
        EXPECT_EQ(l.memoTop, c.memoTop) << c.what;
        EXPECT_EQ(l.memoWidth, c.memoWidth) << c.what;
    }
}

TEST(PopupPlace, FollowsThePanelsDesignPlaceAndThePicturesMove) {
    // The board picture was at 166,130 at its first paint and now stands at 115,190.
    const BoardPlace board{true, 115, 190, 264, 166, 130};
    struct Case {
        const char* what;
        BoardPlace parent;
        PopupPanel panel;
        int x, y;
    };
    // The mode panel lands at x = 115 - 166 = -51: PlacePopup may answer a place off the screen.
    // In the cases whose parent is no board picture, the panel's own place is ignored, so the
    // popup takes the parent's corner.
    const Case kCases[] = {
        {"clock panel", board, {true, 220, 59, 357, 302, 58}, 115 + 191, 190 + 172},
        {"mode panel", board, {true, 209, 153, 0, 176, 58}, 115 - 166, 190 + 46},
        {"no panel: below the picture", board, {}, 115, 190 + 264 + 38},
        {"panel, parent no board picture", {false, 40, 50, 100, 0, 0}, {true, 209, 153, 0, 176, 58}, 40, 50},
        {"no panel, parent no board picture", {false, 40, 50, 100, 0, 0}, {}, 40, 50 + 138},
    };
    for (const Case& c : kCases) {
        Point p = PlacePopup(c.parent, c.panel);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(PopupPlace, KeepOnScreenMovesEachEdgeBackOntoTheScreen) {
    // The left edge is judged first and the right edge only if the left was not negative. That is
    // why the 1500 wide window ends at 1280 - 1500 = -220 from x = 5, but at 0 from x = -5.
    const struct { const char* what; Point in; int w, h; Point out; } kCases[] = {
        {"inside", {10, 20}, 100, 100, {10, 20}},
        {"left of the screen", {-51, 20}, 217, 281, {0, 20}},
        {"above", {10, -5}, 217, 281, {10, 0}},
        {"past the right edge", {1200, 20}, 228, 187, {1280 - 228, 20}},
        {"past the bottom", {10, 900}, 228, 187, {10, 1024 - 187}},
        {"exactly on the edge", {1280 - 228, 1024 - 187}, 228, 187, {1280 - 228, 1024 - 187}},
        {"wider than the screen", {5, 5}, 1500, 100, {1280 - 1500, 5}},
        {"wider and left of it", {-5, 5}, 1500, 100, {0, 5}},
    };
    for (const auto& c : kCases) {
        // All cases share a screen of 1280 x 1024. A window whose far edge equals the screen size
        // is left alone, since only a larger sum moves it.
        Point p = KeepOnScreen(c.in, c.w, c.h, 1280, 1024);
        EXPECT_EQ(p.x, c.out.x) << c.what;
        EXPECT_EQ(p.y, c.out.y) << c.what;
    }
}
