// Text rules of the automation driver that need no Windows: turning a Unix
// path into the path a Wine process sees, and quoting a command line the way
// the Microsoft C runtime splits it again. Kept Win32-free so they are tested
// natively as well as under Wine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace autodrive {

// "/x/y" -> "Z:\x\y": Wine maps the Unix root to drive Z:. A path that already
// names a drive ("C:\...") or is relative keeps its text, with '/' -> '\'.
[[nodiscard]] std::string WinePathFromUnix(std::string_view unixPath);

// One argument quoted so that CommandLineToArgv / the C runtime give it back
// unchanged: quotes only when needed, backslashes doubled only before a quote.
[[nodiscard]] std::string QuoteArgument(std::string_view arg);

// The program and its arguments as one command line for CreateProcessA.
[[nodiscard]] std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& args);
// The kit's programs split their command line with the class library's rules
// (a double quote toggles quoting, backslashes are plain characters), not the
// C runtime's: an argument is wrapped in quotes when it is empty or holds a
// blank, and one that holds a double quote cannot be passed (invalid_argument).
[[nodiscard]] std::string QuoteKitArgument(std::string_view arg);
[[nodiscard]] std::string BuildKitCommandLine(std::string_view program, const std::vector<std::string>& args);

// One line of an autodrive script split into words: blanks separate words,
// "double quotes" group them (\" and \\ inside quotes stand for " and \),
// and a line whose first word starts with '#' is a comment (no words).
// Throws std::invalid_argument on an unclosed quote.
[[nodiscard]] std::vector<std::string> SplitScriptLine(std::string_view line);

// "\\", "\t", "\r", "\n" for backslash, tab, CR and LF: how the driver prints
// a text on one line, the same escaping the inspection dump uses.
[[nodiscard]] std::string EscapeText(std::string_view text);

}  // namespace autodrive
