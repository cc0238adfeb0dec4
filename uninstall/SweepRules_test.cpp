// Tests of the driver sweep's Win32-free rules: what the walk passes over,
// what makes a candidate, the name tables and the INF head test.
#include "SweepRules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace sweep;

TEST(SweepWalk, NamesBeginningWithDotDollarOrBraceAreNeverLookedAt) {
    struct Case { const char* name; bool skipped; };
    // Only the first character counts, so "a$b" and "x{y}" are looked at. The empty name checks
    // that the function returns before reading a character.
    const Case cases[] = {{".", true},          {"..", true},          {".hidden", true}, {"$NtUninstall", true},
                          {"{3F2504E0}", true}, {"system32", false},  {"a$b", false},    {"x{y}", false},
                          {"", false},          {"FTDIBUS.SYS", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSkippedEntry(c.name), c.skipped) << "'" << c.name << "'";
}

TEST(SweepWalk, CandidatesHaveOneOfFiveExtensionsFromTheLastDotInAnyCase) {
    struct Case { const char* name; const char* ext; bool candidate; };
    // An extension and candidacy are separate results: "oem3.pnf" has the extension ".PNF" yet is
    // no candidate, and ".sys" is one although nothing precedes its dot.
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
    // Matching is on the whole name, so an extra character at either end, as in "FTDIBUS2.SYS" or
    // "XFTDIBUS.SYS", is enough to reject it. "oem3.inf" is rejected because INF files have no
    // name table.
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

// Every entry of every table, in upper and lower case, and each one under the
// other candidate extensions (which must not be kept).
TEST(NameTables, EveryListedNameIsKeptAndOnlyUnderItsOwnExtension) {
    // The lists are repeated by hand because the real tables sit in an unnamed namespace in
    // SweepRules.cpp. A name added or removed there must be changed here as well. Stems are stored
    // without the extension so that each can be tried under the others.
    struct Table { const char* ext; std::vector<std::string> names; };
    const Table tables[] = {
        {".SYS", {"KQ447E", "ORVEXNT", "KQ5308", "KQ538", "KQ385", "KQ6308", "QZV16", "QZVUSB", "QZVUSBDA", "QZVWDM",
                  "VN1BOOTER", "VN1BOOTE", "VN1BOO~1", "VNBOOTER", "KQRL4", "VNCHG", "VNANY", "VNANYM", "ZELBUS",
                  "KQP538", "KQ4SR", "VN5ANY", "VN5CHG", "VN5DOG", "VN5PNP", "VNDOG", "FTDIBUS", "FTSENUM",
                  "FTSER2K", "FTSERIAL"}},
        {".VXD", {"KQ447E", "KQ5308", "KQ538", "KQ385", "KQ6308", "KQRL4", "VNCHG", "VNANY", "VNANYM", "KQP538",
                  "KQ4SR", "VNDOG", "FTCOMMS", "FTSENUM", "FTSERMOU"}},
        {".DLL", {"KQ447E", "KQ7DRV", "ORVEX32", "ORVEXLT", "KQ5308", "KQ538", "KQ385", "KQ9DRV", "KQ6308", "QZV16",
                  "QZVUSB", "QZVUSBDA", "QZVWDM", "KQRL4", "KQP538", "VN3ANYM", "VNW", "VN32CHG", "VN32ANY",
                  "FTSERUI", "FTSERUI2"}},
        {".EXE", {"VNCONS", "FTDIUNIN", "SLOTSCAN", "DROPSWEEP", "DROPSWEE"}},
    };
    // Expected counts in the same order as the tables above: .SYS, .VXD, .DLL, .EXE. They must
    // match the array sizes in SweepRules.cpp, and they catch a name lost from the lists here.
    const size_t sizes[] = {30, 15, 21, 5};
    for (size_t t = 0; t < std::size(tables); ++t) {
        EXPECT_EQ(tables[t].names.size(), sizes[t]) << tables[t].ext;
        // A set drops repeats, so its size falls below the expected count if a stem is listed
        // twice.
        std::set<std::string> own(tables[t].names.begin(), tables[t].names.end());
        EXPECT_EQ(own.size(), sizes[t]) << tables[t].ext << " has no duplicates";
        for (const std::string& stem : tables[t].names) {
            const std::string name = stem + tables[t].ext;
            std::string lower = name;
            // The cast is needed because std::tolower is undefined for negative values other than
            // EOF, which a plain char can hold.
            for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(IsTableName(name, "ORVEX")) << name;
            EXPECT_TRUE(IsTableName(lower, "ORVEX")) << lower;
            for (const Table& other : tables) {
                // This compares pointers, not text. It works because a table compared with itself
                // holds the same pointer, and the four extension literals differ.
                if (other.ext == tables[t].ext) continue;
                const std::set<std::string> theirs(other.names.begin(), other.names.end());
                // Some stems belong to several tables: KQ447E is listed for .SYS, .VXD and .DLL,
                // so "KQ447E.VXD" is rightly kept and must not be expected to fail. ORVEXNT is
                // only a .SYS name, so its other three forms are checked.
                if (theirs.count(stem)) continue;  // listed there too
                EXPECT_FALSE(IsTableName(stem + other.ext, "ORVEX")) << stem << other.ext;
            }
        }
    }
}

TEST(NameTables, TheUninstallersOwnNameIsBuiltFromTheVendorWordInAnyCase) {
    struct Case { const char* name; const char* vendor; bool kept; };
    // The vendor word has to match as well as the ending: "OTHERDropsweep.exe" fails for ORVEX,
    // and "ORVEXDropsweep.exe" fails for an empty vendor. The shortened DROPSWEE.EXE is only a
    // table entry, so it gets no vendor prefix and "ORVEXDropswee.exe" is not kept.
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
    // The head is a std::string, not a const char*, because some cases hold NULs. Those literals
    // need the s suffix, which keeps their full length; without it the text would end at the first
    // NUL.
    struct Case { std::string head; bool passes; };
    // In "; MSPORTS.INF\r\n; ports.inf" the search finds PORTS.INF at index 4, after the S at
    // index 3, and fails without looking at the second line. In "; MSPORTS.INF then ORVEX.INF" the
    // name ORVEX.INF is tried first and follows a blank, so the head passes and PORTS.INF is never
    // searched for.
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
        // NULs are written out as a visible \0, so that a failure message shows where they stood
        // in the head.
        for (char ch : c.head) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
        EXPECT_EQ(InfHeadPasses(c.head), c.passes) << "head '" << shown << "'";
    }
}

TEST(InfHead, PnfCompanionChangesTheExtensionOfTheFileName) {
    EXPECT_EQ(PnfPathOf("C:\\WINDOWS\\INF\\oem3.inf"), "C:\\WINDOWS\\INF\\oem3.pnf");
    // The folder "W.X" has a dot too, but the last dot lies after the last backslash, so only the
    // file's extension changes. The new extension is lower case even when the old one was not.
    EXPECT_EQ(PnfPathOf("C:\\W.X\\INF\\ports.INF"), "C:\\W.X\\INF\\ports.pnf");
    // Here the only dot is the folder's, so the extension is added to the end of the path.
    EXPECT_EQ(PnfPathOf("C:\\W.X\\INF\\noext"), "C:\\W.X\\INF\\noext.pnf");
}

}  // namespace
