// Host tests of the portable SysUtils rules: parameter splitting, path parts,
// ASCII case, trimming and integer text.
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Brackets keep parameter boundaries visible: {"prog", "a b"} gives "[prog][a b]", which three
// parameters could not give. An empty list gives "", as the last two rows of kSplitCases expect.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += "[" + p + "]";
    return out;
}

// The line is a string_view so that a row can carry a NUL inside its text; a plain char pointer
// would already end there and never reach the cut in SplitCommandLine.
struct SplitCase {
    std::string_view line;
    const char* expected;  // each parameter in brackets
};

// A "" pair is skipped only where a parameter would start, so `"" ""x` gives x; inside a
// parameter, as in x""y, it is an empty quoted run and the text goes on to xy. Literals such as
// "\x01" "a\x1f" "b" are split because a hex escape would otherwise take the following a or b as
// another digit.
const SplitCase kSplitCases[] = {
    {"prog a b", "[prog][a][b]"},
    {"\"C:\\Program Files\\x.exe\" /s", "[C:\\Program Files\\x.exe][/s]"},
    {"  prog\t\ta \r\n", "[prog][a]"},
    {"\"\" prog a", "[prog][a]"},
    {"prog \"\" a", "[prog][a]"},
    {"prog \"\"\"\" a", "[prog][a]"},
    {"prog \"\" \"\"x", "[prog][x]"},
    {"prog a\"b c\"d", "[prog][ab cd]"},
    {"prog x\"\"y", "[prog][xy]"},
    {"prog \" \"", "[prog][ ]"},
    {"prog a\\\"b c\"", "[prog][a\\b c]"},   // no escape character
    {"prog \"a b", "[prog][a b]"},            // unterminated quote runs to the end
    {"prog \"", "[prog]"},                    // a lone quote is an empty parameter: the list ends
    {"prog a \"\"", "[prog][a]"},
    {"prog\x01" "a\x1f" "b", "[prog][a][b]"}, // every control character separates
    {"prog \xE9t\xE9", "[prog][\xE9t\xE9]"},  // code-page bytes are ordinary
    {std::string_view("prog a\0b", 8), "[prog][a]"},
    {"", ""},
    {"   ", ""},
};

TEST(SplitCommandLine, FollowsTheParamStrRules) {
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(Joined(SplitCommandLine(c.line)), c.expected) << "line: " << c.line;
}

// One row serves both PathParts tests, so dir + name must spell path again.
struct PathCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* drive;
};

// For "\\srv\" the drive scan meets one separator and runs to the end at 6, then steps back to 5,
// giving "\\srv". A bare "\\" stays whole because that step needs more than the two prefix
// characters.
const PathCase kPathCases[] = {
    {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", "C:"},
    {"C:file.txt", "C:", "file.txt", "C:"},
    {"C:\\", "C:\\", "", "C:"},
    {"file.txt", "", "file.txt", ""},
    {"dir\\", "dir\\", "", ""},
    {"\\\\srv\\shr\\d\\f.txt", "\\\\srv\\shr\\d\\", "f.txt", "\\\\srv\\shr"},
    {"\\\\srv\\shr", "\\\\srv\\", "shr", "\\\\srv\\shr"},
    {"\\\\srv\\", "\\\\srv\\", "", "\\\\srv"},
    {"\\\\srv", "\\\\", "srv", "\\\\srv"},
    {"\\\\", "\\\\", "", "\\\\"},
    {"a/b", "", "a/b", ""},  // '/' is no delimiter here
    {"", "", "", ""},
};

TEST(PathParts, SplitAtTheLastBackslashOrColon) {
    for (const PathCase& c : kPathCases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        // Both functions cut at the same index, so no character may be lost or doubled, the
        // delimiter included.
        EXPECT_EQ(ExtractFilePath(c.path) + ExtractFileName(c.path), c.path) << c.path;
    }
}

TEST(PathParts, DriveIsTheLetterOrTheServerAndShare) {
    for (const PathCase& c : kPathCases) EXPECT_EQ(ExtractFileDrive(c.path), c.drive) << c.path;
}

TEST(TrailingBackslash, IsAddedOrDroppedOnce) {
    struct Case {
        const char* in;
        const char* included;
        const char* excluded;
    };
    // Two trailing backslashes show that neither call normalises: including leaves both, excluding
    // drops just one.
    const Case cases[] = {
        {"", "\\", ""},
        {"C:", "C:\\", "C:"},
        {"C:\\", "C:\\", "C:"},
        {"C:\\a\\\\", "C:\\a\\\\", "C:\\a\\"},
        {"a", "a\\", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncludeTrailingBackslash(c.in), c.included) << c.in;
        EXPECT_EQ(ExcludeTrailingBackslash(c.in), c.excluded) << c.in;
    }
}

TEST(CaseRules, MapAsciiLettersOnly) {
    EXPECT_EQ(UpperCase("abc XyZ 09 \xE9\xC9"), "ABC XYZ 09 \xE9\xC9");
    EXPECT_EQ(LowerCase("ABC xYz 09 \xE9\xC9"), "abc xyz 09 \xE9\xC9");
    EXPECT_TRUE(SameText("Setup.EXE", "setup.exe"));
    // These bytes are a lower and upper case pair in the Western code page, yet must differ
    // because only ASCII is folded.
    EXPECT_FALSE(SameText("\xE9", "\xC9"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    // The two differ by 0x20, as ASCII letter pairs do, so folding by that bit alone would wrongly
    // match them.
    EXPECT_FALSE(SameText("a[", "A{"));  // '[' and '{' are not a case pair
    EXPECT_TRUE(SameText("", ""));
}

TEST(CaseRules, CompareTextOrdersAsIfBothWereUpperCased) {
    // The sign is that of CompareText(a, b). Row "_" against "a" pins the folding direction: '_'
    // is 0x5F, above 'A' (0x41) but below 'a' (0x61), so lower-casing would reverse the result.
    struct Case {
        std::string_view a, b;
        int sign;
    } cases[] = {
        {"Setup.EXE", "setup.exe", 0},
        {"", "", 0},
        {"a", "B", -1},
        {"abc", "ABCD", -1},  // a text before a longer one it begins
        {"", "a", -1},
        {"_", "a", 1},        // upper-cased, 'a' is 'A', which comes before '_'
        {"Z", "[", -1},
        {"z", "\xE9", -1},    // code-page bytes after ASCII, compared unsigned
        {"\xE9", "\xC9", 1},  // and never folded
        {std::string_view("a\0b", 3), std::string_view("A\0C", 3), -1},
    };
    // CompareText promises only the sign of its result, so the value is reduced to -1, 0 or 1
    // first.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.sign) << "[" << c.a << "] [" << c.b << "]";
        // Swapping the arguments must reverse the order, or sorting with CompareText would be
        // inconsistent.
        EXPECT_EQ(sign(CompareText(c.b, c.a)), -c.sign) << "[" << c.b << "] [" << c.a << "]";
        EXPECT_EQ(SameText(c.a, c.b), c.sign == 0) << "[" << c.a << "] [" << c.b << "]";
    }
}

TEST(Trim, RemovesEveryCharacterUpToSpace) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f"), "a b");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    // Where char is signed, 0xA0 is negative and would pass a plain <= ' ' test; the unsigned cast
    // in IsBlank prevents that.
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // above 0x7F is not blank
    EXPECT_EQ(Trim("   "), "");
}

TEST(IntText, FormatsDecimalAndPaddedUpperHex) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    // INT64_MIN has no positive counterpart, so formatting by negating first would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    struct Case {
        uint32_t value;
        int digits;
        const char* hex;
    };
    // The digit count is a minimum width: 0x1234 at 2 keeps all four digits, and 1 at 10 is padded
    // beyond eight. Zero still prints one digit at width 0, and a negative width counts as 0.
    const Case cases[] = {
        {255, 4, "00FF"}, {0x1234, 2, "1234"}, {0, 0, "0"}, {0, 3, "000"},
        {static_cast<uint32_t>(-1), 2, "FFFFFFFF"}, {0xABC, -1, "ABC"}, {1, 10, "0000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), c.hex) << c.value << "/" << c.digits;
}

TEST(StrToInt, AcceptsSignedDecimalAndHexWithinInt32) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // The negative limit is one larger than the positive one, so "-2147483648" fits. For "-$10"
    // the bits of 16 are negated to give -16.
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-42", -42}, {"+7", 7}, {"  12", 12}, {"007", 7},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"$FF", 255}, {"0x1f", 31}, {"-$10", -16}, {"$FFFFFFFF", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        // The default 99 is no row's value, so a rejected text cannot pass as a parsed one.
        EXPECT_EQ(StrToIntDef(c.text, 99), c.value) << c.text;
    }
}

TEST(StrToInt, RejectsOtherTextWithEConvertError) {
    // Only leading ' ' is skipped, hence "12 " and "\t5" fail. "$100000000" is one past 32 bits.
    // The longest text is refused at the first digit that passes the limit, before the 64-bit
    // accumulator could wrap.
    const char* bad[] = {"", " ", "-", "$", "0x", "12 ", "1a", "2147483648", "-2147483649",
                         "$100000000", "1.0", "\t5", "99999999999999999999999"};
    for (const char* text : bad) {
        EXPECT_FALSE(TryStrToInt(text).has_value()) << text;
        EXPECT_EQ(StrToIntDef(text, 99), 99) << text;
        try {
            (void)StrToInt(text);
            // Reached only when StrToInt returns; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.ClassName(), "EConvertError");
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

}  // namespace
