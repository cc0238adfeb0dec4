// Reads the text form format into a FormNode tree (see FormText.h).
//
// A lexer turns bytes into tokens and a recursive-descent parser builds the
// tree from one token of look-ahead. The lexer already joins adjacent string
// pieces ('a'#13#10'b') and decodes binary blocks, because both are decided by
// raw characters (no blanks allowed between pieces; line breaks allowed inside
// a block); '+' concatenation across lines is the parser's job.
//
// The input is untrusted in the sense that it may be corrupt or fuzzed: every
// read is bounds-checked, numbers are range-checked instead of wrapping, and
// nesting is capped so recursion depth stays bounded.
#include "ui/FormText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

#if defined(_WIN32) && defined(__i386__)
// msvcrt's strtod under its own name: the toolchain's headers route strtod to
// a converter of their own that every program would carry.
extern "C" double __cdecl SystemStrtod(const char* text, char** end) __asm__("_strtod");
#else
inline double SystemStrtod(const char* text, char** end) { return std::strtod(text, end); }
#endif

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a') return c - 'a' + 10;
    return c - 'A' + 10;
}
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A byte as a message can show it: printable ones quoted, the rest as the
// form itself would write them (#nnn), so a stray control byte is visible.
std::string ShowChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    return "#" + std::to_string(u);
}

enum class Tok { End, Identifier, Integer, Float, String, Binary, Symbol };

struct Token {
    Tok kind = Tok::End;
    std::string_view raw;  // the token's characters in the source
    std::string text;      // String: joined pieces; Binary: decoded bytes
    int64_t integer = 0;
    double number = 0.0;
    int line = 1;
};

class Lexer {
public:
    Lexer(std::string_view text, std::string_view resourceName)
        : m_src(text), m_resource(resourceName) {}

    [[noreturn]] void Fail(int line, std::string_view what) const {
        std::string message(m_resource);
        message.append("(").append(std::to_string(line)).append("): ").append(what);
        throw EParserError(std::move(message));
    }

    void SkipBlanks() {
        while (m_pos < m_src.size() && IsBlank(m_src[m_pos])) {
            if (m_src[m_pos] == '\n') ++m_line;
            ++m_pos;
        }
    }
    bool AtEnd() const { return m_pos >= m_src.size(); }
    int Line() const { return m_line; }

    Token Next() {
        SkipBlanks();
        Token t;
        t.line = m_line;
        const size_t start = m_pos;
        if (AtEnd()) return t;
        const char c = m_src[m_pos];
        const char next = Peek(1);
        if (IsIdentStart(c)) {
            LexIdentifier(t);
        } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(next) || next == '$'))) {
            LexNumber(t);
        } else if (c == '\'' || c == '#') {
            LexString(t);
        } else if (c == '{') {
            LexBinary(t);
        } else if (std::string_view("=:[](),<>+").find(c) != std::string_view::npos) {
            t.kind = Tok::Symbol;
            ++m_pos;
        } else {
            Fail(m_line, "unexpected character " + ShowChar(c));
        }
        t.raw = m_src.substr(start, m_pos - start);
        return t;
    }

private:
    // The source from start to here, for a message; bounded, because a
    // corrupt number can be any length.
    std::string Quoted(size_t start) const {
        constexpr size_t kShown = 40;
        const std::string_view raw = m_src.substr(start, m_pos - start);
        if (raw.size() > kShown) return "'" + std::string(raw.substr(0, kShown)) + "...'";
        return "'" + std::string(raw) + "'";
    }

    char Peek(size_t ahead = 0) const {
        return m_pos + ahead < m_src.size() ? m_src[m_pos + ahead] : '\0';
    }

    // Dotted paths (Font.Height, Form1.Edit1) are one token; every segment
    // must start like an identifier, so "Font." and "a..b" do not lex as one.
    void LexIdentifier(Token& t) {
        t.kind = Tok::Identifier;
        for (;;) {
            while (IsIdentChar(Peek())) ++m_pos;
            if (Peek() != '.' || !IsIdentStart(Peek(1))) break;
            ++m_pos;
        }
    }

    void LexNumber(Token& t) {
        const size_t start = m_pos;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') {
            negative = Peek() == '-';
            ++m_pos;
        }
        if (Peek() == '$') {
            ++m_pos;
            const size_t begin = m_pos;
            uint64_t value = 0;
            while (IsHexDigit(Peek())) {
                if (m_pos - begin == 16) Fail(t.line, "hexadecimal number has more than 16 digits");
                value = value * 16 + static_cast<uint64_t>(HexValue(Peek()));
                ++m_pos;
            }
            if (m_pos == begin) Fail(t.line, "expected hexadecimal digits after '$'");
            CheckNumberEnds(t, start);
            // Sixteen digits are a 64-bit pattern ($FFFFFFFFFFFFFFFF is -1);
            // negating in unsigned arithmetic keeps -$8000000000000000 defined.
            t.kind = Tok::Integer;
            t.integer = static_cast<int64_t>(negative ? 0 - value : value);
            return;
        }
        const size_t digits = m_pos;
        bool isFloat = false;
        while (IsDigit(Peek())) ++m_pos;
        if (Peek() == '.' && IsDigit(Peek(1))) {
            isFloat = true;
            ++m_pos;
            while (IsDigit(Peek())) ++m_pos;
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            isFloat = true;
            m_pos += 2;
            while (IsDigit(Peek())) ++m_pos;
        }
        CheckNumberEnds(t, start);
        const std::string_view body = m_src.substr(digits, m_pos - digits);
        if (isFloat) {
            // The C library's strtod rather than from_chars, which adds 40 KB
            // to each program; on Windows the system's own (msvcrt), as the
            // toolchain's replacement adds 20 KB. The text is digits, '.',
            // 'e' and a sign only, so the locale's decimal point is the only
            // thing that could differ: forms are read in the "C" locale,
            // which the programs never change.
            const std::string copy(body);
            char* end = nullptr;
            errno = 0;
            const double value = SystemStrtod(copy.c_str(), &end);
            if (errno == ERANGE || end != copy.c_str() + copy.size())
                Fail(t.line, "number " + Quoted(start) + " is out of range");
            t.kind = Tok::Float;
            t.number = negative ? -value : value;
            return;
        }
        // Accumulate the magnitude unsigned: -9223372036854775808 is valid, its
        // positive counterpart is not.
        const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
        uint64_t value = 0;
        for (char d : body) {
            const auto digit = static_cast<uint64_t>(d - '0');
            if (value > (limit - digit) / 10)
                Fail(t.line, "integer " + Quoted(start) + " is out of range");
            value = value * 10 + digit;
        }
        t.kind = Tok::Integer;
        t.integer = static_cast<int64_t>(negative ? 0 - value : value);
    }

    // "12px", "1.5.2", "1." or "$FFG" are one bad token, not a number followed
    // by something the parser would then misreport.
    void CheckNumberEnds(const Token& t, size_t start) {
        if (!IsIdentChar(Peek()) && Peek() != '.') return;
        while (IsIdentChar(Peek()) || Peek() == '.') ++m_pos;
        Fail(t.line, "bad number " + Quoted(start));
    }

    // Quoted pieces and #codes, joined as long as they touch.
    void LexString(Token& t) {
        t.kind = Tok::String;
        for (;;) {
            if (Peek() == '\'') {
                ++m_pos;
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail(t.line, "unterminated string");
                    const char c = m_src[m_pos++];
                    if (c != '\'') {
                        t.text += c;
                    } else if (Peek() == '\'') {
                        t.text += '\'';
                        ++m_pos;
                    } else {
                        break;
                    }
                }
            } else if (Peek() == '#') {
                const size_t start = m_pos++;
                const bool hex = Peek() == '$';
                if (hex) ++m_pos;
                const size_t begin = m_pos;
                unsigned code = 0;
                // Saturate at 256: enough to know the code is out of range,
                // and no overflow however many digits follow.
                while (hex ? IsHexDigit(Peek()) : IsDigit(Peek())) {
                    code = std::min(code * (hex ? 16u : 10u) + static_cast<unsigned>(HexValue(Peek())), 256u);
                    ++m_pos;
                }
                if (m_pos == begin) Fail(t.line, "expected a character code after '#'");
                if (code > 255)
                    Fail(t.line, "character code " + Quoted(start) + " is out of range (0 to 255)");
                t.text += static_cast<char>(code);
            } else {
                return;
            }
        }
    }

    void LexBinary(Token& t) {
        t.kind = Tok::Binary;
        ++m_pos;
        int high = -1;  // first digit of a byte waiting for its second
        for (;;) {
            if (AtEnd()) Fail(t.line, "unterminated binary data (no closing '}')");
            const char c = m_src[m_pos++];
            if (c == '}') break;
            if (c == '\n') ++m_line;
            if (IsBlank(c)) continue;
            if (!IsHexDigit(c)) Fail(m_line, "bad character " + ShowChar(c) + " in binary data");
            if (high < 0) {
                high = HexValue(c);
            } else {
                t.text += static_cast<char>(high * 16 + HexValue(c));
                high = -1;
            }
        }
        if (high >= 0) Fail(t.line, "binary data has an odd number of hex digits");
    }

    std::string_view m_src;
    std::string_view m_resource;
    size_t m_pos = 0;
    int m_line = 1;
};

// Counts one level of object or collection nesting for as long as it is open.
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : m_depth(depth) { ++m_depth; }
    ~NestingLevel() { --m_depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_depth;
};

class Parser {
public:
    Parser(std::string_view text, std::string_view resourceName) : m_lexer(text, resourceName) {}

    FormNode ParseRoot() {
        Advance();
        if (m_tok.kind == Tok::End) Fail(m_tok.line, "the form text is empty; expected 'object'");
        FormNode root = ParseObject(/*isRoot=*/true);
        // Checked as raw text, not as a token: "end garbage~" must say that
        // something follows the form, not complain about the '~'.
        m_lexer.SkipBlanks();
        if (!m_lexer.AtEnd()) Fail(m_lexer.Line(), "unexpected text after the final 'end'");
        return root;
    }

private:
    void Advance() { m_tok = m_lexer.Next(); }

    [[noreturn]] void Fail(int line, std::string_view what) const { m_lexer.Fail(line, what); }

    // "expected X, found Y" at the current token, or "unexpected end of text".
    [[noreturn]] void Unexpected(std::string_view expected) const {
        std::string what;
        if (m_tok.kind == Tok::End) {
            what.append("unexpected end of text, expected ").append(expected);
        } else {
            what.append("expected ").append(expected).append(", found ").append(Describe(m_tok));
        }
        Fail(m_tok.line, what);
    }

    static std::string Describe(const Token& t) {
        switch (t.kind) {
        case Tok::End: return "the end of text";
        case Tok::String: return "a string";
        case Tok::Binary: return "binary data";
        default: break;
        }
        // Identifiers, numbers and symbols are printable ASCII; only the
        // length needs a bound.
        constexpr size_t kShown = 40;
        if (t.raw.size() > kShown) return "'" + std::string(t.raw.substr(0, kShown)) + "...'";
        return "'" + std::string(t.raw) + "'";
    }

    bool IsKeyword(std::string_view word) const {
        return m_tok.kind == Tok::Identifier && SameText(m_tok.raw, word);
    }
    bool IsSymbol(char c) const { return m_tok.kind == Tok::Symbol && m_tok.raw[0] == c; }
    bool IsObjectStart() const { return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"); }

    void CheckNesting() const {
        if (m_depth >= kMaxFormNesting)
            Fail(m_tok.line, "objects and collections nest deeper than " + std::to_string(kMaxFormNesting) + " levels");
    }

    std::string ExpectPlainName(std::string_view expected) {
        if (m_tok.kind != Tok::Identifier || m_tok.raw.find('.') != std::string_view::npos) Unexpected(expected);
        std::string name(m_tok.raw);
        Advance();
        return name;
    }

    FormNode ParseObject(bool isRoot) {
        if (IsKeyword("inherited") || IsKeyword("inline"))
            Fail(m_tok.line, "'" + std::string(m_tok.raw) + "' objects are not supported, only 'object'");
        if (!IsKeyword("object")) Unexpected("'object'");
        CheckNesting();
        NestingLevel level(m_depth);
        FormNode node;
        node.line = m_tok.line;
        Advance();
        node.name = ExpectPlainName("an object name after 'object'");
        if (!IsSymbol(':')) Unexpected("':' after the object name '" + node.name + "'");
        Advance();
        node.className = ExpectPlainName("a class name after ':'");
        // Properties first, then children, then 'end': the order forms are
        // written in. A property after a child is an error, not reordered.
        for (;;) {
            if (m_tok.kind == Tok::End)
                Fail(m_tok.line, "unexpected end of text: missing 'end' of object '" + node.name + "' from line " +
                                     std::to_string(node.line));
            if (IsKeyword("end")) break;
            if (IsObjectStart()) {
                node.children.push_back(ParseObject(/*isRoot=*/false));
                continue;
            }
            if (m_tok.kind != Tok::Identifier) Unexpected("a property name, 'object' or 'end'");
            if (!node.children.empty())
                Fail(m_tok.line, "property '" + std::string(m_tok.raw) +
                                     "' follows a child object; properties come before the children");
            node.properties.push_back(ParseProperty());
        }
        // The root's 'end' is the last token; ParseRoot checks what follows.
        if (!isRoot) Advance();
        return node;
    }

    FormProperty ParseProperty() {
        FormProperty property;
        property.name = std::string(m_tok.raw);
        property.line = m_tok.line;
        Advance();
        if (!IsSymbol('=')) Unexpected("'=' after the property name '" + property.name + "'");
        Advance();
        property.value = ParseValue();
        return property;
    }

    FormValue ParseValue() {
        FormValue value;
        value.line = m_tok.line;
        switch (m_tok.kind) {
        case Tok::Integer:
            value.kind = FormValue::Kind::Integer;
            value.integer = m_tok.integer;
            Advance();
            return value;
        case Tok::Float:
            value.kind = FormValue::Kind::Float;
            value.number = m_tok.number;
            Advance();
            return value;
        case Tok::Identifier:
            value.kind = FormValue::Kind::Identifier;
            value.text = std::string(m_tok.raw);
            Advance();
            return value;
        case Tok::String:
            value.kind = FormValue::Kind::String;
            value.text = ParseString();
            return value;
        case Tok::Binary:
            value.kind = FormValue::Kind::Binary;
            value.text = std::move(m_tok.text);
            Advance();
            return value;
        case Tok::Symbol:
            if (IsSymbol('[')) {
                value.kind = FormValue::Kind::Set;
                ParseSet(value);
                return value;
            }
            if (IsSymbol('(')) {
                value.kind = FormValue::Kind::StringList;
                ParseStringList(value);
                return value;
            }
            if (IsSymbol('<')) {
                value.kind = FormValue::Kind::Collection;
                ParseCollection(value);
                return value;
            }
            break;
        case Tok::End:
            break;
        }
        Unexpected("a property value");
    }

    // A string token and any "+ string" continuations.
    std::string ParseString() {
        std::string text = std::move(m_tok.text);
        Advance();
        while (IsSymbol('+')) {
            Advance();
            if (m_tok.kind != Tok::String) Unexpected("a string after '+'");
            text += m_tok.text;
            Advance();
        }
        return text;
    }

    void ParseSet(FormValue& value) {
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return;
        }
        for (;;) {
            if (m_tok.kind != Tok::Identifier) Unexpected("a set member name");
            value.items.emplace_back(m_tok.raw);
            Advance();
            if (IsSymbol(']')) break;
            if (!IsSymbol(',')) Unexpected("',' or ']' in the set");
            Advance();
        }
        Advance();
    }

    void ParseStringList(FormValue& value) {
        Advance();
        while (!IsSymbol(')')) {
            if (m_tok.kind != Tok::String) Unexpected("a string or ')' in the list from line " + std::to_string(value.line));
            value.items.push_back(ParseString());
        }
        Advance();
    }

    void ParseCollection(FormValue& value) {
        CheckNesting();
        NestingLevel level(m_depth);
        Advance();
        while (!IsSymbol('>')) {
            if (!IsKeyword("item")) Unexpected("'item' or '>' in the collection from line " + std::to_string(value.line));
            const int itemLine = m_tok.line;
            Advance();
            std::vector<FormProperty> properties;
            while (!IsKeyword("end")) {
                if (m_tok.kind == Tok::End)
                    Fail(m_tok.line, "unexpected end of text: missing 'end' of the item from line " +
                                         std::to_string(itemLine));
                if (m_tok.kind != Tok::Identifier) Unexpected("a property name or 'end' in the item");
                properties.push_back(ParseProperty());
            }
            Advance();
            value.collection.push_back(std::move(properties));
        }
        Advance();
    }

    Lexer m_lexer;
    Token m_tok;
    int m_depth = 0;  // objects and collections currently open
};

}  // namespace

std::string_view FormValueKindName(FormValue::Kind kind) noexcept {
    switch (kind) {
    case FormValue::Kind::Integer: return "Integer";
    case FormValue::Kind::Float: return "Float";
    case FormValue::Kind::String: return "String";
    case FormValue::Kind::Identifier: return "Identifier";
    case FormValue::Kind::Set: return "Set";
    case FormValue::Kind::StringList: return "StringList";
    case FormValue::Kind::Binary: return "Binary";
    case FormValue::Kind::Collection: return "Collection";
    }
    return "?";
}

FormNode ParseFormText(std::string_view text, std::string_view resourceName) {
    return Parser(text, resourceName).ParseRoot();
}
