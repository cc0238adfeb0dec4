// The text form format: the tree of objects, properties and values that a form
// file describes, and ParseFormText, which reads it.
//
// This is the first of the form reader's two stages. It knows only the syntax:
// it creates nothing, looks up no class and interprets no identifier (True,
// clBtnFace and FormCreate are all just identifiers here). That keeps it free of
// Win32, so it is tested on the host and fuzzed; the second stage (TReader in
// FormReader.h, called through ReadComponentText) turns a FormNode into
// components.
//
//   object MainForm: TMainForm          <- FormNode
//     Font.Height = -11                 <- FormProperty, name kept dotted
//     Hint = 'It''s'#13#10'two lines'   <- String, pieces joined
//     Items.Strings = ('9600' '19200')  <- StringList
//     Picture.Data = {0A54}             <- Binary, bytes decoded
//     Panels = <item Width = 50 end>    <- Collection
//     object HeadLabel: TLabel ... end  <- child FormNode
//   end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FormProperty;

// One property value. Which fields are meaningful depends on kind; the others
// stay empty. Strings are 8-bit (ANSI) bytes exactly as the form gave them.
struct FormValue {
    enum class Kind { Integer, Float, String, Identifier, Set, StringList, Binary, Collection };

    Kind kind = Kind::Integer;
    int64_t integer = 0;     // Integer
    double number = 0.0;     // Float
    std::string text;        // String, Identifier, or the decoded bytes of Binary
    std::vector<std::string> items;  // Set members, or the strings of a StringList
    std::vector<std::vector<FormProperty>> collection;  // the properties of each <item ... end>
    int line = 0;            // where the value starts, for the reader's error messages
};

struct FormProperty {
    std::string name;  // dotted path as written, e.g. "Font.Height"
    FormValue value;
    int line = 0;
};

struct FormNode {
    std::string name;       // "MainForm"
    std::string className;  // "TMainForm"
    int line = 0;           // line of the 'object' keyword
    std::vector<FormProperty> properties;  // in the order written
    std::vector<FormNode> children;        // in the order written (z-order, creation order)
};

// "Integer", "String", ...: for the reader's "expected X, found Y" messages.
std::string_view FormValueKindName(FormValue::Kind kind) noexcept;

// Objects and collections nested deeper than this are refused, so that hostile
// or corrupt text cannot exhaust the stack; real forms nest a handful of levels.
inline constexpr int kMaxFormNesting = 64;

// Parses one text form. Throws EParserError "<resourceName>(<line>): <what>" on
// any syntax error; never accepts part of the text and ignores the rest.
FormNode ParseFormText(std::string_view text, std::string_view resourceName);
