// Host tests of the driver's Win32-free text rules.
#include "DriverText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace autodrive;

TEST(WinePathFromUnix, PutsTheUnixRootOnDriveZAndTurnsSlashes) {
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"/work/build/install.exe", "Z:\\work\\build\\install.exe"},
        {"/", "Z:\\"},
        {"rel/dir", "rel\\dir"},           // relative: no drive invented
        {"C:/Windows", "C:\\Windows"},     // already on a drive
        {"", ""},
    };
    for (const Case& c : kCases) EXPECT_EQ(WinePathFromUnix(c.in), c.out) << c.in;
}

// Expected forms follow the C runtime's rules: 2n backslashes + quote -> n
// and a delimiter, 2n+1 + quote -> n and a literal quote, others literal.
TEST(QuoteArgument, QuotesOnlyWhenNeededAndEscapesBackslashesOnlyBeforeQuotes) {
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"plain", "plain"},
        {"C:\\dir\\file", "C:\\dir\\file"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
    };
    for (const Case& c : kCases) EXPECT_EQ(QuoteArgument(c.in), c.out) << c.in;
}

TEST(BuildCommandLine, QuotesTheProgramAndEachArgumentOnItsOwn) {
    EXPECT_EQ(BuildCommandLine("Z:\\a b\\x.exe", {"-s", "C:\\Program Files\\Kit", ""}),
              "\"Z:\\a b\\x.exe\" -s \"C:\\Program Files\\Kit\" \"\"");
}

TEST(SplitScriptLine, SplitsAtBlanksGroupsQuotesAndSkipsComments) {
    struct Case { const char* line; std::vector<std::string> words; };
    const Case kCases[] = {
        {"click InstallButton", {"click", "InstallButton"}},
        {"  wait-window   \"BRDPK8 Installer\"\t10 ", {"wait-window", "BRDPK8 Installer", "10"}},
        {"settext Edit \"say \\\"hi\\\" C:\\\\x\"", {"settext", "Edit", "say \"hi\" C:\\x"}},
        {"settext Edit \"\"", {"settext", "Edit", ""}},
        {"start Z:\\a\\b.exe", {"start", "Z:\\a\\b.exe"}},   // backslashes outside quotes are plain
        {"# a comment", {}},
        {"", {}},
        {"text Note#1", {"text", "Note#1"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(SplitScriptLine(c.line), c.words) << c.line;
}

TEST(SplitScriptLine, RejectsAnUnclosedQuoteNamingItsColumn) {
    try {
        (void)SplitScriptLine("settext Edit \"open");
        ADD_FAILURE() << "accepted an unclosed quote";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("column 14"), std::string::npos) << e.what();
    }
}

TEST(EscapeText, EscapesBackslashTabCrAndLfOnly) {
    EXPECT_EQ(EscapeText("a\\b\tc\rd\ne\"f"), "a\\\\b\\tc\\rd\\ne\"f");
}

// The kit's programs split with the class library's rules: quotes group,
// backslashes stay as they are, nothing escapes.
TEST(QuoteKitArgument, QuotesBlanksAndEmptyButLeavesBackslashesAlone) {
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"D:\\Some Folder\\", "\"D:\\Some Folder\\\""},
        {"C:\\dir\\", "C:\\dir\\"},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : kCases) EXPECT_EQ(QuoteKitArgument(c.in), c.out) << c.in;
    EXPECT_THROW((void)QuoteKitArgument("say \"hi\""), std::invalid_argument);
}
