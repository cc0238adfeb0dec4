// Host tests of the inspection dump parser and of click placement.
#include "InspectDump.h"

#include <gtest/gtest.h>

using namespace autodrive;

namespace {

// A dump as a form of ours would send it: the form, a button window, a
// windowless panel with a windowless child, a check box, a label with every
// escape, and an extra field.
const char kDump[] =
    "0\tMainForm\tTMainForm\tBRDPK8 Installer\t1\t1\t-\t100\t80\t500\t400\t1a2b\n"
    "1\tInstallButton\tTButton\t&Install\t1\t0\t-\t10\t300\t90\t25\t3c4d\n"
    "1\tPathPanel\tTPanel\t\t1\t1\t-\t20\t40\t300\t100\t0\n"
    "2\tPathLabel\tTLabel\tC:\\\\Program Files\\\\Kit\t1\t1\t-\t8\t10\t200\t16\t0\n"
    "2\tSubBox\tTPanel\t\t1\t1\t-\t10\t50\t100\t40\t0\n"
    "3\tDeep\tTShape\t\t0\t1\t-\t4\t6\t20\t10\t0\n"
    "1\tShortcut\tTCheckBox\tCreate\\ta link\t1\t1\t1\t10\t200\t150\t20\t5E6F\n"
    "1\tNote\tTLabel\tline one\\r\\nline two\t1\t1\t-\t10\t230\t200\t30\t0\textra\\ntext\tfuture\n";

}  // namespace

TEST(ParseInspectDump, ReadsEveryFieldOfEveryLine) {
    std::vector<ControlInfo> c = ParseInspectDump(kDump);
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0].name, "MainForm");
    EXPECT_EQ(c[0].className, "TMainForm");
    EXPECT_EQ(c[0].caption, "BRDPK8 Installer");
    EXPECT_EQ(c[0].hwnd, 0x1a2bu);
    EXPECT_EQ(c[0].left, 100);
    EXPECT_EQ(c[0].height, 400);
    EXPECT_TRUE(c[1].visible);
    EXPECT_FALSE(c[1].enabled);
    EXPECT_FALSE(c[1].checked.has_value());
    // The literal's four backslashes are two in the dump, an escaped pair, and one after parsing.
    EXPECT_EQ(c[3].caption, "C:\\Program Files\\Kit");
    EXPECT_EQ(c[5].depth, 3);
    EXPECT_FALSE(c[5].visible);
    EXPECT_EQ(c[6].caption, "Create\ta link");
    // The check box is the only line whose check field is not "-", so it alone carries a value.
    EXPECT_EQ(c[6].checked, std::optional<bool>(true));
    // The dump writes this handle as 5E6F, so upper-case hex digits are covered along with the
    // lower-case ones of the form.
    EXPECT_EQ(c[6].hwnd, 0x5e6fu);
    EXPECT_EQ(c[7].caption, "line one\r\nline two");
    EXPECT_EQ(c[7].extra, "extra\ntext");  // fields beyond extra are ignored
    // This line stops after the twelve required fields, which leaves extra empty.
    EXPECT_EQ(c[2].extra, "");
}

TEST(ParseInspectDump, RejectsMalformedLinesNamingTheLine) {
    const std::string form = "0\tF\tTForm\tF\t1\t1\t-\t0\t0\t10\t10\t1\n";
    // why is only a part of the expected message. In the "lone backslash" row the backslash stands
    // right before a real tab; the tab ends the field first, leaving the backslash with nothing to
    // escape.
    struct Case { std::string dump; const char* why; };
    const Case kCases[] = {
        {"", "empty"},
        {"0\tF\tTForm\tF\t1\t1\t-\t0\t0\t10\t10\n", "11 fields"},
        {"1\tF\tTForm\tF\t1\t1\t-\t0\t0\t10\t10\t1\n", "depth 1"},
        {form + "2\tB\tTButton\tB\t1\t1\t-\t0\t0\t10\t10\t0\n", "line 2: depth 2"},
        {form + "1\tB\tTButton\tB\t2\t1\t-\t0\t0\t10\t10\t0\n", "line 2: bad visible"},
        {form + "1\tB\tTButton\tB\t1\t1\tx\t0\t0\t10\t10\t0\n", "line 2: bad checked"},
        {form + "1\tB\tTButton\tB\t1\t1\t-\t1a\t0\t10\t10\t0\n", "line 2: bad left"},
        {form + "1\tB\tTButton\tB\t1\t1\t-\t0\t0\t10\t10\tzz\n", "line 2: bad hwnd"},
        {form + "1\tB\tTButton\tbad\\q\t1\t1\t-\t0\t0\t10\t10\t0\n", "unknown escape \\q"},
        {form + "1\tB\tTButton\tend\\\t1\t1\t-\t0\t0\t10\t10\t0\n", "lone backslash"},
        {form + "\n", "line 2: empty line"},
    };
    for (const Case& k : kCases) {
        try {
            (void)ParseInspectDump(k.dump);
            // Recorded without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << k.dump;
        } catch (const DumpError& e) {
            EXPECT_NE(std::string(e.what()).find(k.why), std::string::npos) << k.dump << "\n -> " << e.what();
        }
    }
}

TEST(ParseInspectDump, AcceptsAHexHandleWithPrefixAndALastLineWithoutNewline) {
    // The caption field is empty here too: an empty field is accepted, only an empty line is not.
    std::vector<ControlInfo> c = ParseInspectDump("0\tF\tTForm\t\t1\t1\t-\t0\t0\t1\t1\t0x00FF");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].hwnd, 0xffu);
}

TEST(FindControl, ComparesNamesWithoutCase) {
    std::vector<ControlInfo> c = ParseInspectDump(kDump);
    // ASSERT, because the next line dereferences the result.
    ASSERT_NE(FindControl(c, "installbutton"), nullptr);
    EXPECT_EQ(FindControl(c, "installbutton")->name, "InstallButton");
    EXPECT_EQ(FindControl(c, "Missing"), nullptr);
}

TEST(ClickPointOf, AimsAtTheCentreInTheNearestWindowedAncestor) {
    std::vector<ControlInfo> c = ParseInspectDump(kDump);
    struct Case { std::size_t index; std::size_t window; int x, y; };
    // The sums spell out each step. For index 5 the centre (10,5) gains the offsets (4,6) of the
    // control itself, (10,50) of SubBox and (20,40) of PathPanel, which makes (44,101) on the
    // form. PathLabel lies between those two in the dump but shares SubBox's depth, so it must add
    // nothing. Index 1 has its own window, so its left and top are left out.
    const Case kCases[] = {
        {1, 1, 45, 12},                        // a window of its own: its own client centre
        {2, 0, 20 + 150, 40 + 50},             // windowless on the form
        {3, 0, 20 + 8 + 100, 40 + 10 + 8},     // windowless in a windowless panel
        {5, 0, 20 + 10 + 4 + 10, 40 + 50 + 6 + 5},  // two windowless levels up
        {7, 0, 10 + 100, 230 + 15},            // after a sibling subtree: parent is the form
    };
    for (const Case& k : kCases) {
        ClickPoint p = ClickPointOf(c, k.index);
        EXPECT_EQ(p.windowIndex, k.window) << c[k.index].name;
        EXPECT_EQ(p.x, k.x) << c[k.index].name;
        EXPECT_EQ(p.y, k.y) << c[k.index].name;
    }
}

namespace {

// The menu as a form sends it after its controls.
const char kMenuDump[] =
    "0\tMainForm\tTMainForm\tSetup\t1\t1\t-\t0\t0\t800\t600\t1a2b\n"
    "1\tBoardImage1\tTBoardImage\t\t1\t1\t-\t100\t130\t600\t264\t2c\n"
    "1\tFile1\tTMenuItem\t&File\t1\t1\t0\t0\t0\t0\t0\t0\t256\n"
    "2\tExit2\tTMenuItem\t&Exit\t1\t1\t0\t0\t0\t0\t0\t0\t257\n"
    "1\tSettings1\tTMenuItem\t&Settings\t1\t1\t0\t0\t0\t0\t0\t0\t300\n"
    "2\tBaudMultiplier1\tTMenuItem\t&Baud Multiplier\t1\t1\t1\t0\t0\t0\t0\t0\t301\n"
    "2\tPortTermination1\tTMenuItem\t&Port Termination\t1\t0\t0\t0\t0\t0\t0\t0\t302\n"
    "1\tEmpty1\tTMenuItem\t&Options\t1\t1\t0\t0\t0\t0\t0\t0\t303\n";

}  // namespace

TEST(MenuEntries, GiveEachItemItsPathStateAndCommand) {
    // The eight dump lines give six entries: the form and the board image are not of class
    // TMenuItem and are passed over.
    std::vector<MenuEntry> m = MenuEntries(ParseInspectDump(kMenuDump));
    // level is the dump depth less one, so BaudMultiplier1 at depth 2 has level 1. hasEntries
    // depends on the next line: File1 is followed by a deeper item, Exit2 by a shallower one, and
    // Empty1 by nothing.
    struct Case { const char* name; const char* path; int level; bool checked, enabled, hasEntries; unsigned command; };
    const Case kCases[] = {
        {"File1", "File", 0, false, true, true, 256},
        {"Exit2", "File/Exit", 1, false, true, false, 257},
        {"Settings1", "Settings", 0, false, true, true, 300},
        {"BaudMultiplier1", "Settings/Baud Multiplier", 1, true, true, false, 301},
        {"PortTermination1", "Settings/Port Termination", 1, false, false, false, 302},
        {"Empty1", "Options", 0, false, true, false, 303},
    };
    // ASSERT, because the loop uses one index for both lists and a different size would read past
    // the end of the shorter.
    ASSERT_EQ(m.size(), std::size(kCases));
    for (std::size_t i = 0; i < m.size(); ++i) {
        const Case& c = kCases[i];
        EXPECT_EQ(m[i].name, c.name);
        EXPECT_EQ(m[i].path, c.path) << c.name;
        EXPECT_EQ(m[i].level, c.level) << c.name;
        EXPECT_EQ(m[i].checked, c.checked) << c.name;
        EXPECT_EQ(m[i].enabled, c.enabled) << c.name;
        EXPECT_EQ(m[i].hasEntries, c.hasEntries) << c.name;
        EXPECT_EQ(m[i].command, c.command) << c.name;
    }
}

TEST(MenuEntries, AreFoundByNameOrByPathIgnoringCaseAndHotkeys) {
    std::vector<MenuEntry> m = MenuEntries(ParseInspectDump(kMenuDump));
    // "Exit" finds nothing because it is neither the component name, Exit2, nor the whole path,
    // File/Exit; a path must start at the menu bar. The "&Settings/&Port termination" row covers
    // hotkey marks and letter case at once.
    const struct { const char* wanted; const char* found; } kCases[] = {
        {"baudmultiplier1", "BaudMultiplier1"}, {"Settings/Baud Multiplier", "BaudMultiplier1"},
        {"&Settings/&Port termination", "PortTermination1"}, {"file/exit", "Exit2"}, {"Exit", nullptr},
        {"Settings/Nothing", nullptr},
    };
    for (const auto& c : kCases) {
        const MenuEntry* e = FindMenuEntry(m, c.wanted);
        // A miss is turned into "(none)" on both sides, so an unexpected null shows up as a
        // readable mismatch and is never dereferenced.
        EXPECT_EQ(e ? e->name : std::string("(none)"), c.found ? c.found : "(none)") << c.wanted;
    }
}

TEST(MenuEntries, RefuseAnItemWithoutItsCommand) {
    // The item line has only the twelve required fields. That is valid for the parser, which
    // leaves extra empty, and it is MenuEntries that insists on a number there.
    std::string dump = "0\tF\tTForm\t\t1\t1\t-\t0\t0\t1\t1\t1\n1\tFile1\tTMenuItem\t&File\t1\t1\t0\t0\t0\t0\t0\t0\n";
    EXPECT_THROW((void)MenuEntries(ParseInspectDump(dump)), DumpError);
    // "12x" begins with a valid number, so it is refused only because the whole field has to be
    // used up.
    dump = "0\tF\tTForm\t\t1\t1\t-\t0\t0\t1\t1\t1\n1\tFile1\tTMenuItem\t&File\t1\t1\t0\t0\t0\t0\t0\t0\t12x\n";
    EXPECT_THROW((void)MenuEntries(ParseInspectDump(dump)), DumpError);
}
