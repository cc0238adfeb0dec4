// The portable SysUtils helpers: command-line splitting, Windows path parts,
// ASCII case rules and integer text. Bytes are unsigned for every comparison
// with ' ', so code-page characters above 0x7F count as ordinary characters.
#include "rtl/SysUtils.h"

#include <cstdio>
#include <limits>

namespace {

bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }
bool IsPathDelimiter(char c) noexcept { return c == '\\' || c == ':'; }
char ToLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Index just past the last '\' or ':' (0 when there is none).
size_t AfterLastDelimiter(std::string_view s) noexcept {
    for (size_t i = s.size(); i > 0; --i)
        if (IsPathDelimiter(s[i - 1])) return i;
    return 0;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view cmdLine) {
    // The command line Windows hands over ends at its NUL.
    if (const size_t nul = cmdLine.find('\0'); nul != std::string_view::npos) cmdLine = cmdLine.substr(0, nul);
    std::vector<std::string> params;
    size_t i = 0;
    const size_t n = cmdLine.size();
    for (;;) {
        for (;;) {
            while (i < n && IsBlank(cmdLine[i])) ++i;
            if (i + 1 < n && cmdLine[i] == '"' && cmdLine[i + 1] == '"')
                i += 2;
            else
                break;
        }
        std::string param;
        while (i < n && !IsBlank(cmdLine[i])) {
            if (cmdLine[i] == '"') {
                ++i;
                while (i < n && cmdLine[i] != '"') param += cmdLine[i++];
                if (i < n) ++i;  // the closing quote
            } else {
                param += cmdLine[i++];
            }
        }
        if (param.empty()) break;
        params.push_back(std::move(param));
    }
    return params;
}

std::string IncludeTrailingBackslash(std::string_view s) {
    std::string out(s);
    if (out.empty() || out.back() != '\\') out += '\\';
    return out;
}

std::string ExcludeTrailingBackslash(std::string_view s) {
    if (!s.empty() && s.back() == '\\') s.remove_suffix(1);
    return std::string(s);
}

std::string ExtractFileName(std::string_view fileName) {
    return std::string(fileName.substr(AfterLastDelimiter(fileName)));
}

std::string ExtractFilePath(std::string_view fileName) {
    return std::string(fileName.substr(0, AfterLastDelimiter(fileName)));
}

std::string ExtractFileDrive(std::string_view fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':') return std::string(fileName.substr(0, 2));
    if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
        // "\\server\share": up to, not including, the second '\' after the prefix.
        size_t separators = 0;
        size_t i = 2;
        for (; i < fileName.size(); ++i) {
            if (fileName[i] == '\\' && ++separators == 2) break;
        }
        // A share name cut short ("\\server\") loses its trailing '\' too.
        if (i == fileName.size() && i > 2 && fileName[i - 1] == '\\') --i;
        return std::string(fileName.substr(0, i));
    }
    return {};
}

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpCase(c);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b) noexcept {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(UpCase(a[i])), y = static_cast<unsigned char>(UpCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(uint32_t value, int digits) {
    // Eight hex digits hold any value; more digits only add zeros.
    // By hand, not by printf: a program that formats nothing else then links
    // no printf engine.
    if (digits < 0) digits = 0;
    std::string hex;
    do {
        hex.insert(hex.begin(), "0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (hex.size() < static_cast<size_t>(digits)) hex.insert(0, static_cast<size_t>(digits) - hex.size(), '0');
    return hex;
}

std::optional<int32_t> TryStrToInt(std::string_view s) noexcept {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    // Hex may use all 32 bits (so $FFFFFFFF is -1); decimal must fit the signed range.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > limit) return std::nullopt;
    }
    auto bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

int32_t StrToInt(std::string_view s) {
    if (const auto value = TryStrToInt(s)) return *value;
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

int32_t StrToIntDef(std::string_view s, int32_t defaultValue) noexcept {
    return TryStrToInt(s).value_or(defaultValue);
}
