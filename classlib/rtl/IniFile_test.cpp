// Host tests of TMemIniFile's text rules: what a line means when read, how a
// write lands (in place, at the end of its section, as a new last section),
// and the exact text that is saved.
#include "rtl/IniFile.h"

#include <gtest/gtest.h>

namespace {

// These tests run each rule through one route: text goes in by SetText or WriteString, and comes
// out by ReadString, the listing calls or Text, which is compared byte for byte. The rules with
// many variants sit in tables, and each row gets a new store, so no row can depend on what another
// left behind. A row's label or key is printed when it fails. The listing checks turn a vector of
// names into one string with every name in brackets, so order, count and spelling are compared at
// once.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += "[" + p + "]";
    return out;
}

// One text and one lookup in it. A null expected value differs from "": the first means no such
// entry, the second an entry whose value is empty.
struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: not found (the default comes back)
};

// Several rows come in pairs, one that finds the entry and one that must miss it, such as " a "
// and "a" for an untrimmed key. The row "a==b=c" shows the split: key "a", value "=b=c". In the
// last row the hex escapes end where they should because "=" and the backslash are not hex digits.
const ReadCase kReadCases[] = {
    {"plain entry", "[S]\r\na=b\r\n", "S", "a", "b"},
    {"nothing trimmed", "[S]\r\n a = b \r\n", "S", " a ", " b "},
    {"trimmed key is another key", "[S]\r\n a = b \r\n", "S", "a", nullptr},
    {"split at the first =", "[S]\r\na==b=c\r\n", "S", "a", "=b=c"},
    {"empty value", "[S]\r\na=\r\n", "S", "a", ""},
    {"empty key", "[S]\r\n=v\r\n", "S", "", "v"},
    {"section names ignore case", "[Start]\r\na=1\r\n", "START", "a", "1"},
    {"keys ignore case", "[S]\r\nC:\\Src\\X.EXE=1\r\n", "S", "c:\\src\\x.exe", "1"},
    {"LF only", "[S]\na=1\nb=2\n", "S", "b", "2"},
    {"lone CR", "[S]\ra=1\rb=2", "S", "b", "2"},
    {"last line without end", "[S]\r\na=1", "S", "a", "1"},
    {"lines before the first section are dropped", "a=1\r\n[S]\r\n", "S", "a", nullptr},
    {"comment line skipped", "[S]\r\n;a=1\r\n", "S", ";a", nullptr},
    {"; inside a line is text", "[S]\r\na=1;2\r\n", "S", "a", "1;2"},
    {"blank line does not end a section", "[S]\r\n\r\n\r\na=1\r\n", "S", "a", "1"},
    {"section name with blanks kept", "[ S ]\r\na=1\r\n", " S ", "a", "1"},
    {"untrimmed section is another", "[ S ]\r\na=1\r\n", "S", "a", nullptr},
    {"leading blank: not a section", "[S]\r\n [T]\r\n", "S", " [T]", ""},
    {"line without = is a key", "[S]\r\njust text\r\n", "S", "just text", ""},
    {"first of two equal keys", "[S]\r\na=1\r\nA=2\r\n", "S", "a", "1"},
    {"a repeated section reads as one", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n", "S", "b", "2"},
    {"entry of the section opened last", "[S]\r\n[T]\r\na=1\r\n", "S", "a", nullptr},
    {"[] is a section with an empty name", "[]\r\na=1\r\n", "", "a", "1"},
    {"bytes above 127 kept", "[S]\r\n\xC4=\xE9\r\n", "S", "\xC4", "\xE9"},
};

TEST(MemIniRead, EachLineMeansWhatTheTextRulesSay) {
    for (const ReadCase& c : kReadCases) {
        TMemIniFile ini;
        ini.SetText(c.text);
        const std::string got = ini.ReadString(c.section, c.key, "<default>");
        // No row expects the text "<default>", so getting it back can only mean that the lookup
        // missed.
        EXPECT_EQ(got, c.expected ? c.expected : "<default>") << c.what;
    }
}

// Sections are saved in the order of their first write, here the log section before START. The
// same text serves as a section name and as a key in START without the two meeting. The backslash
// that ends the last value is plain text and does not join it to the next line.
TEST(MemIniWrite, SavedTextIsSectionsWithCrLfLinesAndAnEmptyLineAfterEach) {
    TMemIniFile ini;
    ini.WriteString("V File Log - P", "C:\\src\\a.exe", "C:\\P\\a.exe,123");
    ini.WriteString("V File Log - P", "C:\\src\\b.txt", "C:\\P\\b.txt,-5");
    ini.WriteString("START", "V File Log - P", "C:\\Menu\\V P\\");
    EXPECT_EQ(ini.Text(),
              "[V File Log - P]\r\nC:\\src\\a.exe=C:\\P\\a.exe,123\r\nC:\\src\\b.txt=C:\\P\\b.txt,-5\r\n\r\n"
              "[START]\r\nV File Log - P=C:\\Menu\\V P\\\r\n\r\n");
    // A store without sections saves as no bytes at all, not as a lone line end.
    EXPECT_EQ(TMemIniFile().Text(), "");
}

TEST(MemIniWrite, ReplacedValuesStayWhereTheyStandAndNewOnesGoLast) {
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    };
    // This text is already in the form Text gives, so a difference in the result comes from the
    // write alone.
    const std::string start = "[A]\r\nk1=1\r\nk2=2\r\n\r\n[B]\r\nx=9\r\n\r\n";
    // The first row finds "k1" through "a" and "K1" but saves the spelling that was read. The last
    // one writes an empty value and still gets its "=", unlike a line that was read without one.
    const Case cases[] = {
        {"replace in place, key's case kept", "a", "K1", "new", "[A]\r\nk1=new\r\nk2=2\r\n\r\n[B]\r\nx=9\r\n\r\n"},
        {"new key at the end of its section", "A", "k3", "3", "[A]\r\nk1=1\r\nk2=2\r\nk3=3\r\n\r\n[B]\r\nx=9\r\n\r\n"},
        {"new section after the last", "C", "y", "", "[A]\r\nk1=1\r\nk2=2\r\n\r\n[B]\r\nx=9\r\n\r\n[C]\r\ny=\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TMemIniFile ini;
        ini.SetText(start);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ini.Text(), c.expected) << c.what;
    }
}

// "plain" must come back without "=", because it was read that way. The ";note" line and the entry
// before the first section leave no trace once saved. The key "Other" in START is unrelated to the
// section of that name.
TEST(MemIniWrite, OtherContentKeepsItsOrderAndCommentsAndStrayLinesAreDropped) {
    TMemIniFile ini;
    ini.SetText("stray=1\r\n[Other]\r\n;note\r\nz=1\r\nplain\r\n\r\n[START]\r\nOther=C:\\M\\\r\n");
    ini.WriteString("Mine", "k", "v");
    // START already exists, so its new entry joins it there, while [Mine], created one line
    // earlier, stays after it.
    ini.WriteString("START", "Mine", "C:\\N\\");
    EXPECT_EQ(ini.Text(), "[Other]\r\nz=1\r\nplain\r\n\r\n[START]\r\nOther=C:\\M\\\r\nMine=C:\\N\\\r\n\r\n"
                          "[Mine]\r\nk=v\r\n\r\n");
}

TEST(MemIniWrite, SavedTextReadsBackTheSame) {
    TMemIniFile a;
    a.WriteString("S", " spaced key ", " spaced value ");
    // The saved line is "[half=x". It begins with "[" but does not end with "]", so it reads back
    // as an entry.
    a.WriteString("S", "[half", "x");
    // An empty key with the value "=" is saved as "==", and the split at the first "=" gives both
    // back.
    a.WriteString("T", "", "=");
    TMemIniFile b;
    b.SetText(a.Text());
    // Equal text is not proof enough: "==" split at its second "=" would give the key "=" with an
    // empty value and save as "==" again. The lookups below check where the split fell.
    EXPECT_EQ(b.Text(), a.Text());
    EXPECT_EQ(b.ReadString("S", " spaced key ", "-"), " spaced value ");
    EXPECT_EQ(b.ReadString("T", "", "-"), "=");
}

TEST(MemIniWrite, RefusesWhatWouldNotReadBackAndChangesNothing) {
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
    };
    // Written out, the first row would become the lines "k=a" and "[START]", and so open a
    // section. In the last row key and value each pass alone, but the joined line "[k=v]" reads as
    // a section, so the pair has to be checked together.
    const Case cases[] = {
        {"CR LF in a value", "S", "k", "a\r\n[START]"},
        {"LF in a key", "S", "a\nb", "v"},
        {"= in a key", "S", "a=b", "v"},
        {"key that reads as a comment", "S", ";k", "v"},
        {"key that reads as a section", "S", "[k]", "v"},
        {"CR in a section name", "S\r", "k", "v"},
        {"entry that reads as a section", "S", "[k", "v]"},
    };
    for (const Case& c : cases) {
        TMemIniFile ini;
        ini.SetText("[S]\r\nk=1\r\n");
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.what;
        // The refusal must come before any change, including the creation of a new section for the
        // row with the CR in its name. The empty line at the end is the writer's own; the text
        // that was read had none.
        EXPECT_EQ(ini.Text(), "[S]\r\nk=1\r\n\r\n") << c.what;
    }
}

TEST(MemIniQuery, SectionsKeysAndRemoval) {
    TMemIniFile ini;
    ini.SetText("[A]\r\nk1=1\r\nK1=dup\r\nk2=2\r\n[B]\r\nx=9\r\n");
    EXPECT_EQ(Joined(ini.ReadSections()), "[A][B]");
    // Duplicate keys are both listed, each in its own spelling, although a lookup of "k1" reaches
    // just the first.
    EXPECT_EQ(Joined(ini.ReadSection("a")), "[k1][K1][k2]");
    EXPECT_EQ(Joined(ini.ReadSection("missing")), "");
    EXPECT_TRUE(ini.SectionExists("b"));
    EXPECT_FALSE(ini.SectionExists("C"));
    EXPECT_TRUE(ini.ValueExists("A", "K2"));
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    ini.DeleteKey("A", "k1");  // every entry of the key
    EXPECT_EQ(Joined(ini.ReadSection("A")), "[k2]");
    ini.EraseSection("a");
    // Erasing an absent section must neither raise nor touch [B], which the saved text below
    // confirms.
    ini.EraseSection("missing");
    EXPECT_EQ(ini.Text(), "[B]\r\nx=9\r\n\r\n");
}

// The key is judged without its value. "[a" therefore passes here, though WriteString still
// refuses it with a value that ends in "]". The empty key passes because "=v" reads back as an
// entry.
TEST(MemIniKeys, StorableKeysAreThoseThatReadBackAsThemselves) {
    struct Case {
        const char* key;
        bool storable;
    };
    const Case cases[] = {{"C:\\src\\a.exe", true}, {"", true},      {"[a", true},   {"a]", true},
                          {"a;b", true},            {";a", false},   {"[a]", false}, {"a=b", false},
                          {"a\rb", false},          {"a\nb", false}, {"[]", false}};
    // The quotes make an empty key visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(IsStorableIniKey(c.key), c.storable) << "\"" << c.key << "\"";
}

}  // namespace
