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
    EXPECT_EQ(c[3].caption, "C:\\Program Files\\Kit");
    EXPECT_EQ(c[5].depth, 3);
    EXPECT_FALSE(c[5].visible);
    EXPECT_EQ(c[6].caption, "Create\ta link");
    EXPECT_EQ(c[6].checked, std::optional<bool>(true));
    EXPECT_EQ(c[6].hwnd, 0x5e6fu);
    EXPECT_EQ(c[7].caption, "line one\r\nline two");
    EXPECT_EQ(c[7].extra, "extra\ntext");  // fields beyond extra are ignored
    EXPECT_EQ(c[2].extra, "");
}

TEST(ParseInspectDump, RejectsMalformedLinesNamingTheLine) {
    const std::string form = "0\tF\tTForm\tF\t1\t1\t-\t0\t0\t10\t10\t1\n";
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
            ADD_FAILURE() << "accepted: " << k.dump;
        } catch (const DumpError& e) {
            EXPECT_NE(std::string(e.what()).find(k.why), std::string::npos) << k.dump << "\n -> " << e.what();
        }
    }
}

TEST(ParseInspectDump, AcceptsAHexHandleWithPrefixAndALastLineWithoutNewline) {
    std::vector<ControlInfo> c = ParseInspectDump("0\tF\tTForm\t\t1\t1\t-\t0\t0\t1\t1\t0x00FF");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].hwnd, 0xffu);
}

TEST(FindControl, ComparesNamesWithoutCase) {
    std::vector<ControlInfo> c = ParseInspectDump(kDump);
    ASSERT_NE(FindControl(c, "installbutton"), nullptr);
    EXPECT_EQ(FindControl(c, "installbutton")->name, "InstallButton");
    EXPECT_EQ(FindControl(c, "Missing"), nullptr);
}

TEST(ClickPointOf, AimsAtTheCentreInTheNearestWindowedAncestor) {
    std::vector<ControlInfo> c = ParseInspectDump(kDump);
    struct Case { std::size_t index; std::size_t window; int x, y; };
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
