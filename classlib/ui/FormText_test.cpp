// Host tests of the text form parser: what each kind of value parses to, the
// tree of a complete form, and the message and line of every syntax error.
#include "ui/FormText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace {

using Kind = FormValue::Kind;
using namespace std::string_literals;

// The case text as a failure message can show it: line breaks and control
// bytes made visible, so the failing case is recognisable.
std::string Shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast makes bytes from 0x80 up compare as 128 to 255. Where char is signed, the 0xE9
        // of a case text would otherwise be -23, which still passes the u < 0x20 test but is
        // printed with a minus sign.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (u < 0x20 || u >= 0x7F) out += "\\x" + std::to_string(u);
        else out += c;
    }
    return out;
}

// Wraps one value in a minimal form and returns it, parsed.
FormValue ParseValue(const std::string& valueText) {
    FormNode node = ParseFormText("object A: TA\n  P = " + valueText + "\nend\n", "TA");
    // Text that parses as a value plus further properties, such as "1 Q = 2", is caught here
    // instead of silently testing the first part. It throws because a fatal gtest assertion can
    // only be used in a function returning void; the caller's catch turns the exception into a
    // test failure.
    if (node.properties.size() != 1) throw std::runtime_error("expected exactly one property");
    return node.properties[0].value;
}

// One row of the table below. A row fills only the field that belongs to its kind; the others keep
// their defaults and are not compared. The designated initialisers must name the fields in the
// order declared here.
struct ValueCase {
    std::string text;
    Kind kind;
    int64_t integer = 0;
    double number = 0.0;
    std::string str = {};                  // String, Identifier, Binary
    std::vector<std::string> items = {};   // Set, StringList
};

// Rows to trace when changing the lexer: in "''''" the first quote opens, the middle two give one
// quote and the last closes. "$FFFFFFFFFFFFFFFF" fills all 64 bits and so reads as -1, while
// "-$10" is 16 negated in unsigned arithmetic, giving -16. Expected strings that contain a zero
// byte need the s suffix, because construction from a plain literal would stop at that byte.
// Collections have no row here, as ValueCase has no field to hold one.
const ValueCase kValues[] = {
    // Integers: decimal with optional sign, $hex, the full 64-bit range.
    {.text = "192", .kind = Kind::Integer, .integer = 192},
    {.text = "-11", .kind = Kind::Integer, .integer = -11},
    {.text = "+7", .kind = Kind::Integer, .integer = 7},
    {.text = "007", .kind = Kind::Integer, .integer = 7},
    {.text = "$FF", .kind = Kind::Integer, .integer = 255},
    {.text = "$00ff00", .kind = Kind::Integer, .integer = 0xFF00},
    {.text = "-$10", .kind = Kind::Integer, .integer = -16},
    {.text = "$80000005", .kind = Kind::Integer, .integer = 0x80000005LL},
    {.text = "$FFFFFFFFFFFFFFFF", .kind = Kind::Integer, .integer = -1},
    {.text = "9223372036854775807", .kind = Kind::Integer, .integer = std::numeric_limits<int64_t>::max()},
    {.text = "-9223372036854775808", .kind = Kind::Integer, .integer = std::numeric_limits<int64_t>::min()},
    // Floats: a fraction or an exponent makes a number a float.
    {.text = "1.5", .kind = Kind::Float, .number = 1.5},
    {.text = "-0.25", .kind = Kind::Float, .number = -0.25},
    {.text = "1.5E3", .kind = Kind::Float, .number = 1500.0},
    {.text = "2e-2", .kind = Kind::Float, .number = 0.02},
    {.text = "1E+2", .kind = Kind::Float, .number = 100.0},
    // Strings: '' is a quote, #n and #$h are byte codes, touching pieces join,
    // '+' joins across lines, bytes pass through unconverted.
    {.text = "'MainForm'", .kind = Kind::String, .str = "MainForm"},
    {.text = "''", .kind = Kind::String, .str = ""},
    {.text = "'It''s'", .kind = Kind::String, .str = "It's"},
    {.text = "''''", .kind = Kind::String, .str = "'"},
    {.text = "'It''s'#13#10'two lines'", .kind = Kind::String, .str = "It's\r\ntwo lines"},
    {.text = "#65#$42#$6a", .kind = Kind::String, .str = "ABj"},
    {.text = "#0'x'", .kind = Kind::String, .str = "\0x"s},
    {.text = "#255", .kind = Kind::String, .str = "\xFF"},
    {.text = "'d\xE9j\xE0'", .kind = Kind::String, .str = "d\xE9j\xE0"},
    {.text = "'a long string ' +\n    'continued'", .kind = Kind::String, .str = "a long string continued"},
    {.text = "'a'+'b' + #33", .kind = Kind::String, .str = "ab!"},
    {.text = "'x' +\r\n  'y'", .kind = Kind::String, .str = "xy"},
    {.text = "'{not} [a] (b) <c> // end'", .kind = Kind::String, .str = "{not} [a] (b) <c> // end"},
    // Identifiers: the parser does not interpret them.
    {.text = "clBtnFace", .kind = Kind::Identifier, .str = "clBtnFace"},
    {.text = "True", .kind = Kind::Identifier, .str = "True"},
    {.text = "Form1.Edit_2", .kind = Kind::Identifier, .str = "Form1.Edit_2"},
    {.text = "_x9", .kind = Kind::Identifier, .str = "_x9"},
    // Sets, empty or not, blanks and line breaks anywhere between members.
    {.text = "[fsBold]", .kind = Kind::Set, .items = {"fsBold"}},
    {.text = "[]", .kind = Kind::Set, .items = {}},
    {.text = "[akTop, akRight,akBottom]", .kind = Kind::Set, .items = {"akTop", "akRight", "akBottom"}},
    {.text = "[ a ,\n  b ]", .kind = Kind::Set, .items = {"a", "b"}},
    // String lists: each entry may itself be joined.
    {.text = "(\n    '9600'\n    '19200')", .kind = Kind::StringList, .items = {"9600", "19200"}},
    {.text = "()", .kind = Kind::StringList, .items = {}},
    {.text = "('a' + 'b'\n 'c'#9 '')", .kind = Kind::StringList, .items = {"ab", "c\t", ""}},
    // Binary: hex pairs, blanks and line breaks ignored, any case.
    {.text = "{\n    0A544A\n    0102}", .kind = Kind::Binary, .str = "\x0A\x54\x4A\x01\x02"},
    {.text = "{00 ff\r\n  Fe}", .kind = Kind::Binary, .str = "\0\xFF\xFE"s},
    {.text = "{}", .kind = Kind::Binary, .str = ""},
};

// Table-driven: a new row in kValues is enough to test another spelling of a value. A rejected row
// is recorded and the loop goes on, so one run can report several of them.
TEST(FormTextValue, EachKindParsesToItsValue) {
    for (const ValueCase& c : kValues) {
        SCOPED_TRACE(Shown(c.text));
        // Declared outside the try block so that the comparisons below stay out of it; only the
        // parse itself is expected to throw.
        FormValue v;
        try {
            v = ParseValue(c.text);
        } catch (const std::exception& e) {
            // The parser's own message goes into the failure, since it already says what was wrong
            // with the text. Without the continue, the checks would run on a default FormValue and
            // add misleading failures.
            ADD_FAILURE() << "rejected: " << e.what();
            continue;
        }
        // Names are compared instead of enumerators so that a mismatch prints as "Integer" against
        // "Float"; gtest has no readable form for an enum class without a printer. The assertion
        // is fatal because, with the wrong kind, the switch below would look at a field the value
        // never filled.
        ASSERT_EQ(FormValueKindName(v.kind), FormValueKindName(c.kind));
        // Holds for values that span several lines too, such as a joined string or a binary block,
        // because the parser records the line of the value's first token before it consumes
        // anything.
        EXPECT_EQ(v.line, 2);
        switch (c.kind) {
        case Kind::Integer: EXPECT_EQ(v.integer, c.integer); break;
        // Allows a difference of a few units in the last place, since 0.02 has no exact binary
        // form and the C library's conversion of "2e-2" need not round exactly as the compiler did
        // for the literal.
        case Kind::Float: EXPECT_DOUBLE_EQ(v.number, c.number); break;
        case Kind::String:
        case Kind::Identifier:
        // Both sides go through Shown so that a mismatch involving a zero byte, a tab or a byte
        // such as 0xFF can be read in the test output.
        case Kind::Binary: EXPECT_EQ(Shown(v.text), Shown(c.str)); break;
        case Kind::Set:
        case Kind::StringList: EXPECT_EQ(v.items, c.items); break;
        // No row has this kind. The case completes the switch over the enumeration, and the
        // contents of collections are checked in the sample form test.
        case Kind::Collection: break;
        }
    }
}

// One literal per line of the form, each ending in a line break, so the numbers at the right are
// the line numbers the parser reports. Inserting or removing a line shifts all that follow, and
// the line numbers expected in the test below must be changed with it.
const char kSampleForm[] =
    "object MainForm: TMainForm\n"                        // 1
    "  Left = 192\n"                                      // 2
    "  Caption = 'MainForm'\n"                            // 3
    "  Font.Height = -11\n"                               // 4
    "  Font.Style = [fsBold]\n"                           // 5
    "  OnCreate = FormCreate\n"                           // 6
    "  Text = 'a long string ' +\n"                       // 7
    "    'continued'\n"                                   // 8
    "  Items.Strings = (\n"                               // 9
    "    '9600'\n"                                        // 10
    "    '19200')\n"                                      // 11
    "  Picture.Data = {\n"                                // 12
    "    0A544A504547496D616765\n"                        // 13
    "    0102}\n"                                         // 14
    "  Ratio = 1.5\n"                                     // 15
    "  Panels = <\n"                                      // 16
    "    item\n"                                          // 17
    "      Width = 50\n"                                  // 18
    "      Columns = <\n"                                 // 19
    "        item\n"                                      // 20
    "          Caption = 'inner'\n"                       // 21
    "        end>\n"                                      // 22
    "    end\n"                                           // 23
    "    item\n"                                          // 24
    "    end>\n"                                          // 25
    "  object HeadLabel: TLabel\n"                        // 26
    "    Align = alTop\n"                                 // 27
    "    object Inner: TPanel\n"                          // 28
    "    end\n"                                           // 29
    "  end\n"                                             // 30
    "  object Empty: TPanel\n"                            // 31
    "  end\n"                                             // 32
    "end\n";                                              // 33

// Puts a carriage return before each line feed. The input must have bare line feeds; text already
// using CR LF would come out as CR CR LF. The lexer counts only '\n' and skips '\r' as a blank, so
// both versions must yield the same line numbers.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(FormTextTree, SampleFormGivesTheTreeAndLinesWithLfOrCrLf) {
    for (const std::string& text : {std::string(kSampleForm), WithCrLf(kSampleForm)}) {
        // The label comes from the text itself: only the converted copy contains a carriage
        // return.
        SCOPED_TRACE(text.find('\r') == std::string::npos ? "LF" : "CR LF");
        const FormNode root = ParseFormText(text, "TMAINFORM");
        EXPECT_EQ(root.name, "MainForm");
        EXPECT_EQ(root.className, "TMainForm");
        EXPECT_EQ(root.line, 1);

        struct Expected { const char* name; Kind kind; int line; };
        // In the order of the sample form, because the loop compares by index. The checks after it
        // use the same positions: 5 is Text, 7 is Picture.Data and 9 is Panels.
        const Expected props[] = {
            {"Left", Kind::Integer, 2},           {"Caption", Kind::String, 3},
            {"Font.Height", Kind::Integer, 4},    {"Font.Style", Kind::Set, 5},
            {"OnCreate", Kind::Identifier, 6},    {"Text", Kind::String, 7},
            {"Items.Strings", Kind::StringList, 9}, {"Picture.Data", Kind::Binary, 12},
            {"Ratio", Kind::Float, 15},           {"Panels", Kind::Collection, 16},
        };
        // Fatal, because the loop indexes root.properties up to the size of the expected table and
        // would read past the end of a shorter vector.
        ASSERT_EQ(root.properties.size(), std::size(props));
        for (size_t i = 0; i < std::size(props); ++i) {
            SCOPED_TRACE(props[i].name);
            EXPECT_EQ(root.properties[i].name, props[i].name);
            EXPECT_EQ(FormValueKindName(root.properties[i].value.kind), FormValueKindName(props[i].kind));
            EXPECT_EQ(root.properties[i].line, props[i].line);
            EXPECT_EQ(root.properties[i].value.line, props[i].line);
        }
        // The blank before "continued" comes from inside the first pair of quotes; the line break
        // and indentation around the '+' add nothing to the text.
        EXPECT_EQ(root.properties[5].value.text, "a long string continued");
        EXPECT_EQ(root.properties[7].value.text, "\x0A" "TJPEGImage\x01\x02");

        // The collection: two items, the first with a nested collection.
        const FormValue& panels = root.properties[9].value;
        // The size checks on the collections are fatal because the lines after them index into the
        // vectors just measured.
        ASSERT_EQ(panels.collection.size(), 2u);
        ASSERT_EQ(panels.collection[0].size(), 2u);
        EXPECT_EQ(panels.collection[0][0].name, "Width");
        EXPECT_EQ(panels.collection[0][0].value.integer, 50);
        // Lines inside an item are counted from the start of the whole form, not from the start of
        // the collection.
        EXPECT_EQ(panels.collection[0][0].line, 18);
        const FormValue& columns = panels.collection[0][1].value;
        ASSERT_EQ(columns.collection.size(), 1u);
        ASSERT_EQ(columns.collection[0].size(), 1u);
        EXPECT_EQ(columns.collection[0][0].value.text, "inner");
        EXPECT_EQ(columns.collection[0][0].line, 21);
        // An item with no properties must stay in the collection as an empty list. Dropping it
        // would move later items to other positions.
        EXPECT_TRUE(panels.collection[1].empty());

        // Children in order, each with its own properties and children.
        ASSERT_EQ(root.children.size(), 2u);
        const FormNode& head = root.children[0];
        EXPECT_EQ(head.name, "HeadLabel");
        EXPECT_EQ(head.className, "TLabel");
        // The line of the 'object' keyword, taken before the name is read.
        EXPECT_EQ(head.line, 26);
        ASSERT_EQ(head.properties.size(), 1u);
        EXPECT_EQ(head.properties[0].value.text, "alTop");
        ASSERT_EQ(head.children.size(), 1u);
        EXPECT_EQ(head.children[0].name, "Inner");
        // A grandchild: Inner belongs to HeadLabel and must not appear among the root's children,
        // which the count of two above also confirms.
        EXPECT_EQ(head.children[0].line, 28);
        EXPECT_EQ(root.children[1].name, "Empty");
        EXPECT_EQ(root.children[1].line, 31);
        EXPECT_TRUE(root.children[1].properties.empty());
    }
}

TEST(FormTextTree, KeywordsIgnoreCaseAndLayoutIsFree) {
    // The first text has upper-case keywords, the second puts blanks around the symbols and
    // everything on one line, and the third drops the blanks wherever a symbol already separates
    // two words. Its tab has to stay, or TA and items would be read as one identifier. The blank
    // lines at its end check that only real text after the final 'end' is refused.
    const char* const texts[] = {
        "OBJECT A: TA\n  ITEMS = <ITEM X = 1 END>\nEND",
        "Object A : TA Items = < Item X = 1 End > End",
        "\n\n  object A:TA\titems=<item x=1 end>end  \n\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(Shown(text));
        const FormNode root = ParseFormText(text, "TA");
        EXPECT_EQ(root.name, "A");
        EXPECT_EQ(root.className, "TA");
        // The property's name is left unchecked because the parser keeps it as written, so it is
        // ITEMS, Items or items depending on the text. Only keywords are matched without regard to
        // case.
        ASSERT_EQ(root.properties.size(), 1u);
        ASSERT_EQ(root.properties[0].value.collection.size(), 1u);
        ASSERT_EQ(root.properties[0].value.collection[0].size(), 1u);
        EXPECT_EQ(root.properties[0].value.collection[0][0].value.integer, 1);
    }
}

// A text that must be refused. The line is the one the message must give, and the fragment is a
// part of the message that tells this error from the others.
struct ErrorCase {
    std::string text;
    int line;
    const char* fragment;
};

const ErrorCase kErrors[] = {
    {"", 1, "the form text is empty"},
    {"  \n\n", 3, "the form text is empty"},
    {"object A: TA\n  Left 192\nend", 2, "expected '=' after the property name 'Left', found '192'"},
    {"object A: TA\r\n  Left 192\r\nend\r\n", 2, "expected '=' after the property name 'Left'"},
    {"object A: TA\n  Left = 1\n", 3, "unexpected end of text: missing 'end' of object 'A' from line 1"},
    {"object A: TA\n  object B: TB\n    Left = 1\nend\n", 5, "missing 'end' of object 'A' from line 1"},
    {"object A: TA\nend\nend", 3, "unexpected text after the final 'end'"},
    {"object A: TA\nend\n\n  ~", 4, "unexpected text after the final 'end'"},
    {"object A: TA\nend\0"s, 2, "unexpected text after the final 'end'"},
    {"inherited A: TA\nend", 1, "'inherited' objects are not supported"},
    {"inline A: TA\nend", 1, "'inline' objects are not supported"},
    {"object A: TA\n  inherited B: TB\n  end\nend", 2, "'inherited' objects are not supported"},
    {"end", 1, "expected 'object', found 'end'"},
    {"object A TA\nend", 1, "expected ':' after the object name 'A', found 'TA'"},
    {"object : TA\nend", 1, "expected an object name after 'object', found ':'"},
    {"object A.B: TA\nend", 1, "expected an object name after 'object', found 'A.B'"},
    {"object A: 'TA'\nend", 1, "expected a class name after ':', found a string"},
    {"object A: TA\n  Left = 1\n  object B: TB\n  end\n  Top = 2\nend", 5,
     "property 'Top' follows a child object; properties come before the children"},
    {"object A: TA\n  = 1\nend", 2, "expected a property name, 'object' or 'end', found '='"},
    {"object A: TA\n  Caption = 'a' 'b'\nend", 2, "expected a property name, 'object' or 'end', found a string"},
    {"object A: TA\n  Font. = 1\nend", 2, "unexpected character '.'"},
    {"object A: TA\n  Left = 1\n  % \nend", 3, "unexpected character '%'"},
    {"object A: TA\n\x01\nend", 2, "unexpected character #1"},
    {"object A: TA\n  Left = =\nend", 2, "expected a property value, found '='"},
    {"object A: TA\n  Left =", 2, "unexpected end of text, expected a property value"},
    {"object A: TA\n  Left = 9223372036854775808\nend", 2, "integer '9223372036854775808' is out of range"},
    {"object A: TA\n  Left = -9223372036854775809\nend", 2, "integer '-9223372036854775809' is out of range"},
    {"object A: TA\n  Left = 1e999\nend", 2, "number '1e999' is out of range"},
    {"object A: TA\n  Left = 12345678901234567890123456789012345678901234567890\nend", 2,
     "integer '1234567890123456789012345678901234567890...' is out of range"},
    {"object A: TA\n  Left = 12px\nend", 2, "bad number '12px'"},
    {"object A: TA\n  Left = 1.\nend", 2, "bad number '1.'"},
    {"object A: TA\n  Left = 1.2.3\nend", 2, "bad number '1.2.3'"},
    {"object A: TA\n  Left = 1e\nend", 2, "bad number '1e'"},
    {"object A: TA\n  Left = $FFG\nend", 2, "bad number '$FFG'"},
    {"object A: TA\n  Left = $\nend", 2, "expected hexadecimal digits after '$'"},
    {"object A: TA\n  Left = $12345678901234567\nend", 2, "more than 16 digits"},
    {"object A: TA\n  Caption = 'abc\nend", 2, "unterminated string"},
    {"object A: TA\n  Caption = 'abc\r\nend", 2, "unterminated string"},
    {"object A: TA\n  Caption = 'abc", 2, "unterminated string"},
    {"object A: TA\n  Caption = 'it's'\nend", 2, "unterminated string"},
    {"object A: TA\n  Caption = #256\nend", 2, "character code '#256' is out of range (0 to 255)"},
    {"object A: TA\n  Caption = #$100\nend", 2, "character code '#$100' is out of range"},
    {"object A: TA\n  Caption = #99999999999999999999\nend", 2, "is out of range (0 to 255)"},
    {"object A: TA\n  Caption = 'a'#\nend", 2, "expected a character code after '#'"},
    {"object A: TA\n  Caption = 'a' +\n\nend", 4, "expected a string after '+', found 'end'"},
    {"object A: TA\n  Caption = 'a' +", 2, "unexpected end of text, expected a string after '+'"},
    {"object A: TA\n  Data = {0A1\n}\nend", 2, "binary data has an odd number of hex digits"},
    {"object A: TA\n  Data = {\n0A\n0Z}\nend", 4, "bad character 'Z' in binary data"},
    {"object A: TA\n  Data = {\n0A\n", 2, "unterminated binary data (no closing '}')"},
    {"object A: TA\n  Style = [a, ]\nend", 2, "expected a set member name, found ']'"},
    {"object A: TA\n  Style = [a b]\nend", 2, "expected ',' or ']' in the set, found 'b'"},
    {"object A: TA\n  Style = ['a']\nend", 2, "expected a set member name, found a string"},
    {"object A: TA\n  Style = [a,\n", 3, "unexpected end of text, expected a set member name"},
    {"object A: TA\n  Items = (\n  'a'\n  1)\nend", 4, "expected a string or ')' in the list from line 2, found '1'"},
    {"object A: TA\n  Items = ('a'", 2, "unexpected end of text, expected a string or ')' in the list"},
    {"object A: TA\n  Cols = <\n  thing\n  >\nend", 3,
     "expected 'item' or '>' in the collection from line 2, found 'thing'"},
    {"object A: TA\n  Cols = <\n  item\n    Width = 5\n", 5, "missing 'end' of the item from line 3"},
    {"object A: TA\n  Cols = <item 5 end>\nend", 2, "expected a property name or 'end' in the item, found '5'"},
    {"object A: TA\n  Cols = <item\n  object B: TB\n  end\n end>\nend", 3,
     "expected '=' after the property name 'object', found 'B'"},
};

TEST(FormTextError, NamesTheResourceAndTheLineOfTheProblem) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(Shown(c.text));
        try {
            ParseFormText(c.text, "TMAINFORM");
            // Reached only if the parser returned a tree. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const EParserError& e) {
            const std::string prefix = "TMAINFORM(" + std::to_string(c.line) + "): ";
            EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix) << e.Message();
            // Only a fragment is searched for, so wording outside it may change without touching
            // the table. The complete message is printed on failure, which helps when adjusting a
            // row.
            EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.Message();
            EXPECT_STREQ(e.ClassName(), "EParserError");
        }
    }
}

// depth objects, each inside the one before, the i-th on line i.
std::string NestedObjects(int depth) {
    // Built with two plain loops, so even 200000 levels cost this helper no stack. A depth of 2
    // gives "object O0: TO", "object O1: TO", "end", "end", one to a line.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object O" + std::to_string(i) + ": TO\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

// One object holding depth collections, each inside an item of the one before.
std::string NestedCollections(int depth) {
    std::string text = "object A: TA\n";
    for (int i = 0; i < depth; ++i) text += "P = <item\n";
    for (int i = 0; i < depth; ++i) text += "end>\n";
    return text + "end\n";
}

// Objects and collections share one depth counter in the parser, so the limit is tried with both
// kinds, just inside it, just beyond it and far beyond it.
TEST(FormTextError, NestingIsCappedAtTheLimitWithoutExhaustingTheStack) {
    // At the limit: accepted, all levels present.
    FormNode node = ParseFormText(NestedObjects(kMaxFormNesting), "TO");
    // Starts at 1 for the root, then adds one for each step down to a first child; with 64 nested
    // objects the walk takes 63 steps.
    int levels = 1;
    for (const FormNode* n = &node; !n->children.empty(); n = &n->children[0]) ++levels;
    EXPECT_EQ(levels, kMaxFormNesting);
    // One collection fewer than the limit, because the object that holds them is a level too: 1 +
    // 63 = 64.
    EXPECT_NO_THROW(ParseFormText(NestedCollections(kMaxFormNesting - 1), "TA"));

    struct Case { std::string text; int line; };
    const Case tooDeep[] = {
        {NestedObjects(kMaxFormNesting + 1), kMaxFormNesting + 1},
        {NestedCollections(kMaxFormNesting), kMaxFormNesting + 1},
        {NestedObjects(200000), kMaxFormNesting + 1},
        {NestedCollections(200000), kMaxFormNesting + 1},
    };
    for (const Case& c : tooDeep) {
        // Only the first 40 characters are shown, as the largest texts run to millions of bytes.
        // The size tells apart cases whose beginnings are identical.
        SCOPED_TRACE(Shown(c.text.substr(0, 40)) + "... (" + std::to_string(c.text.size()) + " bytes)");
        try {
            ParseFormText(c.text, "TMAINFORM");
            ADD_FAILURE() << "accepted";
        } catch (const EParserError& e) {
            // The whole message is compared here, with the limit written out as 64. Changing
            // kMaxFormNesting moves the expected lines by itself, but this text has to be edited
            // by hand.
            EXPECT_EQ(e.Message(), "TMAINFORM(" + std::to_string(c.line) +
                                       "): objects and collections nest deeper than 64 levels");
        }
    }
}

}  // namespace
