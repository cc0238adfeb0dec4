// Win32-free text rules of the automation driver (see DriverText.h).
#include "DriverText.h"

#include "ui/InspectProtocol.h"

#include <stdexcept>

namespace autodrive {

std::string WinePathFromUnix(std::string_view unixPath) {
    std::string out;
    out.reserve(unixPath.size() + 2);
    // Only the drive is added here; the leading slash stays in the input and the loop turns it, so
    // "/" becomes "Z:\".
    if (!unixPath.empty() && unixPath.front() == '/') out = "Z:";
    for (char c : unixPath) out += (c == '/') ? '\\' : c;
    return out;
}

std::string QuoteArgument(std::string_view arg) {
    // An empty argument must not return here: unquoted it would vanish from the command line, so
    // it falls through and comes out as "".
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
    std::string out = "\"";
    // Length of the backslash run not yet written, held back until the next character shows
    // whether it needs escaping. For a\"b the run is 1, so 1 * 2 + 1 = 3 backslashes go out before
    // the quote.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them; then each one
        // needs an escape, and the quote its own.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows: trailing backslashes must be doubled.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& args) {
    std::string line = QuoteArgument(program);
    for (const std::string& a : args) {
        line += ' ';
        line += QuoteArgument(a);
    }
    return line;
}

std::string QuoteKitArgument(std::string_view arg) {
    if (arg.find('"') != std::string_view::npos)
        throw std::invalid_argument("a kit program cannot be given a double quote: " + std::string(arg));
    bool blank = arg.empty();
    // The cast keeps bytes above 0x7F from comparing as negative, and so as blanks, where char is
    // signed. Control characters count as blanks too.
    for (char c : arg)
        if (static_cast<unsigned char>(c) <= ' ') blank = true;
    return blank ? "\"" + std::string(arg) + "\"" : std::string(arg);
}

std::string BuildKitCommandLine(std::string_view program, const std::vector<std::string>& args) {
    std::string line = QuoteKitArgument(program);
    for (const std::string& a : args) {
        line += ' ';
        line += QuoteKitArgument(a);
    }
    return line;
}

std::vector<std::string> SplitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i == line.size()) break;
        // Only at the start of the first word; a later '#', as in Note#1, is plain text.
        if (words.empty() && line[i] == '#') break;
        std::string word;
        // Quotes may open and close inside a word: a"b c"d gives the single word ab cd.
        while (i < line.size() && !blank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const std::size_t open = i++;
            for (;;) {
                if (i == line.size())
                    throw std::invalid_argument("unclosed quote at column " + std::to_string(open + 1));
                char c = line[i++];
                if (c == '"') break;
                // A backslash before any other character stays as it is.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
        }
        // Pushed even when empty, so "" counts as a word.
        words.push_back(std::move(word));
    }
    return words;
}

std::string EscapeText(std::string_view text) { return EscapeInspectField(text); }

}  // namespace autodrive
