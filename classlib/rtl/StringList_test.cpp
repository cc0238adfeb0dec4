// Host tests of the string lists: line splitting, case-insensitive lookup,
// "name=value" lines, sorted lists, index checks and change notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/StringList.h"

namespace {

// Shows a list as one string, so that a failed check prints the whole content. No strings and one
// empty string both come out as "[]", while two empty strings give "[|]"; where that difference
// matters, check Count as well.
std::string Joined(const TStrings& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) out += (i ? "|" : "") + list[i];
    return "[" + out + "]";
}

TEST(StringListText, SplitsAtCrLfCrOrLfAndATrailingBreakAddsNoLine) {
    struct Case {
        const char* text;
        const char* lines;
    } cases[] = {
        {"", "[]"},
        {"a", "[a]"},
        {"a\r\nb", "[a|b]"},
        {"a\r\nb\r\n", "[a|b]"},
        {"a\rb\nc", "[a|b|c]"},
        {"a\n\rb", "[a||b]"},         // LF then CR: two breaks
        {"a\r\n\r\nb", "[a||b]"},
        {"\r\n", "[]"},
        {"\r\n\r\n", "[|]"},
        {"x\r\r\n", "[x|]"},
        {" a \t", "[ a \t]"},          // no trimming
    };
    for (const Case& c : cases) {
        TStringList list;
        // In "x\r\r\n" the first CR ends "x", as no LF follows it. The second CR and the LF then
        // form one break that ends an empty line, hence "[x|]".
        list.SetText(c.text);
        EXPECT_EQ(Joined(list), c.lines) << "text \"" << c.text << "\"";
    }
}

TEST(StringListText, TextEndsEveryLineWithCrLf) {
    TStringList list;
    EXPECT_EQ(list.Text(), "");
    list.Add("one");
    list.Add("");
    list.Add("three");
    EXPECT_EQ(list.Text(), "one\r\n\r\nthree\r\n");
    TStringList back;
    // The round trip works because none of the strings holds a line break. The empty one in the
    // middle must survive it, and Equals compares exactly.
    back.SetText(list.Text());
    EXPECT_TRUE(back.Equals(list)) << Joined(back);
}

TEST(StringListLookup, IndexOfIgnoresLetterCaseAndFindsTheFirst) {
    TStringList list;
    list.SetText("COM1\r\ncom2\r\nCom2\r\n");
    struct Case {
        const char* s;
        int index;
    } cases[] = {{"com1", 0}, {"COM2", 1}, {"Com2", 1}, {"com3", -1}, {"", -1}, {"com", -1}};
    for (const Case& c : cases) EXPECT_EQ(list.IndexOf(c.s), c.index) << c.s;
}

TEST(StringListValues, NameIsUpToTheFirstEqualsSignAndLookupIgnoresCase) {
    TStringList list;
    // The odd lines are the edge cases: "noequals" has neither name nor value, "Expr=a=b" splits
    // at the first '=' only, and "=lead" has an empty name with the '=' at position 0.
    list.SetText("Port=COM1\r\nBaud=9600\r\nnoequals\r\nExpr=a=b\r\n=lead\r\n");
    struct Case {
        int index;
        const char* name;
        const char* value;
    } rows[] = {{0, "Port", "COM1"}, {1, "Baud", "9600"}, {2, "", ""}, {3, "Expr", "a=b"}, {4, "", "lead"}};
    for (const Case& c : rows) {
        EXPECT_EQ(list.Names(c.index), c.name) << "line " << c.index;
        EXPECT_EQ(list.ValueFromIndex(c.index), c.value) << "line " << c.index;
    }
    EXPECT_EQ(list.Values("baud"), "9600");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.IndexOfName("PORT"), 0);
    // The line is there, but without '=' it does not count as a name.
    EXPECT_EQ(list.IndexOfName("noequals"), -1);

    list.SetValue("BAUD", "19200");  // replaces in place, keeps the new spelling
    EXPECT_EQ(list[1], "BAUD=19200");
    list.SetValue("Parity", "None");  // appends
    EXPECT_EQ(list[list.Count() - 1], "Parity=None");
    list.SetValue("Port", "");  // an empty value removes the line
    EXPECT_EQ(list.IndexOfName("Port"), -1);
}

TEST(StringListIndex, ABadIndexIsAnEListErrorThatNamesIt) {
    TStringList list;
    list.Add("a");
    list.Add("b");
    struct Case {
        const char* op;
        std::function<void()> run;
        const char* message;
    } cases[] = {
        {"Get(2)", [&] { (void)list.Get(2); }, "List index out of bounds (2)"},
        {"Get(-1)", [&] { (void)list.Get(-1); }, "List index out of bounds (-1)"},
        {"Delete(5)", [&] { list.Delete(5); }, "List index out of bounds (5)"},
        {"Insert(3)", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"Put(2)", [&] { list.Put(2, "x"); }, "List index out of bounds (2)"},
    };
    // All rows share one list, which works because a refused call must change nothing. With two
    // strings, 2 is already too far for Get and Put, while Insert still takes it and refuses 3.
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.op << " did not throw";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.op;
            EXPECT_STREQ(e.ClassName(), "EListError");
        }
    }
    EXPECT_EQ(Joined(list), "[a|b]") << "a refused change leaves the list alone";
    list.Insert(2, "c");  // inserting at Count appends
    EXPECT_EQ(Joined(list), "[a|b|c]");
}

TEST(StringListEdit, AddInsertPutDeleteAndClearChangeTheList) {
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("d"), 1);
    // From b, d this gives a, b, d; the insert at 2 then puts "c" before "d".
    list.Insert(0, "a");
    list.Insert(2, "c");
    EXPECT_EQ(Joined(list), "[a|b|c|d]");
    list.Put(1, "B");
    list.Delete(3);
    EXPECT_EQ(Joined(list), "[a|B|c]");
    TStringList copy;
    // This string must be gone after Assign, which shows that the copy replaces the content and
    // does not append to it.
    copy.Add("old");
    copy.Assign(list);
    EXPECT_EQ(Joined(copy), "[a|B|c]");
    // The source is copied into a vector before the first Add, so the three strings are added once
    // and the loop does not chase its own additions.
    copy.AddStrings(copy);  // adding a list to itself doubles it
    EXPECT_EQ(Joined(copy), "[a|B|c|a|B|c]");
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST(StringListSorted, KeepsCaseInsensitiveOrderAndHandlesDuplicatesAsAsked) {
    // An accepted duplicate goes before its equals.
    struct Case {
        TDuplicates dup;
        const char* after;
    } cases[] = {{dupIgnore, "[apple|Banana|cherry]"}, {dupAccept, "[apple|BANANA|Banana|cherry]"}};
    for (const Case& c : cases) {
        TStringList list;
        list.SetDuplicates(c.dup);
        // Added out of order while the list is unsorted, so SetSorted has to put them in order
        // before "Banana" can find its place at 1.
        list.Add("cherry");
        list.Add("apple");
        list.SetSorted(true);
        EXPECT_EQ(list.Add("Banana"), 1);
        list.Add("BANANA");
        EXPECT_EQ(Joined(list), c.after) << "duplicates " << int(c.dup);
        // Holds for both rows: the search gives the first of equal strings, which is the one
        // "Banana" under dupIgnore and the newer "BANANA" under dupAccept.
        EXPECT_EQ(list.IndexOf("banana"), 1);
        EXPECT_THROW(list.Insert(0, "x"), EListError);
    }
    TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(dupError);
    strict.Add("a");
    try {
        // Equal without regard to letter case is enough to count as a duplicate.
        strict.Add("A");
        ADD_FAILURE() << "duplicate accepted";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
}

TEST(StringListChange, OnChangeRunsOncePerOutermostUpdate) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    // The count goes 1, 2, 1, 0. The inner EndUpdate leaves it at 1, so the handler stays quiet
    // until the outer one, which reports the Add and the Delete in a single call.
    list.BeginUpdate();
    list.Add("b");
    list.BeginUpdate();
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    // Clear and three Adds are four changes inside SetText's own update pair.
    list.SetText("x\r\ny\r\nz");  // one change for the whole text
    EXPECT_EQ(changes, 3);
    list.BeginUpdate();
    list.EndUpdate();  // nothing changed: nothing told
    EXPECT_EQ(changes, 3);
}

TEST(StringListChange, AHandlerThatReplacesItselfStillHasWhatItCaptured) {
    TStringList list;
    std::vector<std::string> seen;
    // Long enough to live on the heap: reading it after it was freed is
    // what the sanitizers catch.
    const std::string name(64, 'n');
    list.OnChange = [&list, &seen, name](TObject*) {
        // Assigning to OnChange while it runs would destroy this very lambda and its copy of name,
        // unless the caller keeps the callable alive until it returns. The next line reads name
        // after the assignment to prove that it does.
        list.OnChange = [&seen](TObject*) { seen.push_back("second"); };
        seen.push_back(name);
    };
    list.Add("a");
    // This change must reach the replacement, so seen ends up with one entry from each handler, in
    // that order.
    list.Add("b");
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(64, 'n'), "second"}));
}

}  // namespace
