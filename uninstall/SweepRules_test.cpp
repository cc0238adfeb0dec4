// Tests of the driver sweep's Win32-free rules: what the walk passes over,
// what makes a candidate, the name tables and the INF head test.
#include "SweepRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sweep;

TEST(SweepWalk, NamesBeginningWithDotDollarOrBraceAreNeverLookedAt) {
    struct Case { const char* name; bool skipped; };
    const Case cases[] = {{".", true},          {"..", true},          {".hidden", true}, {"$NtUninstall", true},
                          {"{3F2504E0}", true}, {"system32", false},  {"a$b", false},    {"x{y}", false},
                          {"", false},          {"FTDIBUS.SYS", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSkippedEntry(c.name), c.skipped) << "'" << c.name << "'";
}

TEST(SweepWalk, CandidatesHaveOneOfFiveExtensionsFromTheLastDotInAnyCase) {
    struct Case { const char* name; const char* ext; bool candidate; };
    const Case cases[] = {
        {"ftdibus.sys", ".SYS", true},   {"A.VxD", ".VXD", true},       {"x.dll", ".DLL", true},
        {"ORVEXDropsweep.exe", ".EXE", true}, {"oem3.inf", ".INF", true}, {"oem3.pnf", ".PNF", false},
        {"ftdibus.sy_", ".SY_", false},  {"a.sys.bak", ".BAK", false}, {"a.bak.sys", ".SYS", true},
        {"SYS", "", false},              {".sys", ".SYS", true},       {"a.", ".", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionOf(c.name), c.ext) << c.name;
        EXPECT_EQ(IsCandidateName(c.name), c.candidate) << c.name;
    }
}

TEST(NameTables, KeepTheListedNamesOfEachExtensionInAnyCase) {
    struct Case { const char* name; bool kept; };
    const Case cases[] = {
        {"FTDIBUS.SYS", true},   {"ftdibus.sys", true},   {"VN1BOO~1.SYS", true},  {"ZELBUS.SYS", true},
        {"FTSERIAL.SYS", true},  {"KQ447E.SYS", true},    {"FTSERMOU.VXD", true},  {"KQ447E.VXD", true},
        {"VNDOG.VXD", true},     {"ORVEX32.DLL", true},   {"qzvwdm.dll", true},    {"FTSERUI2.DLL", true},
        {"VNCONS.EXE", true},    {"SLOTSCAN.EXE", true},  {"DROPSWEEP.EXE", true}, {"DropSwee.exe", true},
        {"FTDIUNIN.EXE", true},
        // A name of one table under another extension is not kept.
        {"ORVEXNT.VXD", false},  {"ZELBUS.DLL", false},   {"ORVEX32.SYS", false},  {"VNCONS.DLL", false},
        {"QZVWDM.EXE", false},   {"KQ7DRV.SYS", false},
        // Neighbours of listed names.
        {"FTDIBUS2.SYS", false}, {"XFTDIBUS.SYS", false}, {"KQ447.SYS", false},    {"ORVEX.DLL", false},
        {"notepad.exe", false},  {"oem3.inf", false},     {"FTDIBUS.SY_", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTableName(c.name, "ORVEX"), c.kept) << c.name;
}

TEST(NameTables, TheUninstallersOwnNameIsBuiltFromTheVendorWordInAnyCase) {
    struct Case { const char* name; const char* vendor; bool kept; };
    const Case cases[] = {
        {"ORVEXDropsweep.exe", "ORVEX", true}, {"orvexdropsweep.EXE", "orvex", true},
        {"ORVEXDROPSWEEP.EXE", "Orvex", true}, {"OTHERDropsweep.exe", "ORVEX", false},
        {"Dropsweep.exe", "", true},           {"ORVEXDropsweep.exe", "", false},
        {"ORVEXDropswee.exe", "ORVEX", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTableName(c.name, c.vendor), c.kept) << c.name << " vendor " << c.vendor;
}

TEST(InfHead, PassesWhenTheFirstNameFoundDoesNotFollowALetter) {
    using namespace std::string_literals;
    struct Case { std::string head; bool passes; };
    const Case cases[] = {
        {"; Ports.INF\r\n; Copyright\r\n", true},
        {"; ORVEX.INF\r\n[Version]\r\n", true},
        {"; vns.inf\r\n", true},
        {"ORVEX.INF", true},
        {"[Version]\r\nSignature=\"$CHICAGO$\"\r\n", false},
        {"", false},
        // "MSPORTS.INF" is another vendor's file and decides alone.
        {"; MSPORTS.INF\r\n; ports.inf\r\n", false},
        {"; msports.inf\r\n; VNS.INF\r\n", false},
        // ORVEX.INF is tried first, wherever it stands.
        {"; PORTS.INF then XORVEX.INF", false},
        {"; MSPORTS.INF then ORVEX.INF", true},
        // An underscore or digit is no letter.
        {"; _PORTS.INF", true},
        {"; 1ORVEX.INF", true},
        // The 16-bit text of "; ORVEX.INF" with its byte-order mark.
        {"\xFF\xFE;\0 \0O\0R\0V\0E\0X\0.\0I\0N\0F\0\r\0\n\0"s, true},
        {"\xFF\xFE;\0 \0M\0S\0P\0O\0R\0T\0S\0.\0I\0N\0F\0"s, false},
        // NULs between letters are dropped before the search.
        {"OR\0VEX.INF"s, true},
        {"M\0PORTS.INF"s, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (char ch : c.head) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
        EXPECT_EQ(InfHeadPasses(c.head), c.passes) << "head '" << shown << "'";
    }
}

TEST(InfHead, PnfCompanionChangesTheExtensionOfTheFileName) {
    EXPECT_EQ(PnfPathOf("C:\\WINDOWS\\INF\\oem3.inf"), "C:\\WINDOWS\\INF\\oem3.pnf");
    EXPECT_EQ(PnfPathOf("C:\\W.X\\INF\\ports.INF"), "C:\\W.X\\INF\\ports.pnf");
    EXPECT_EQ(PnfPathOf("C:\\W.X\\INF\\noext"), "C:\\W.X\\INF\\noext.pnf");
}

}  // namespace
