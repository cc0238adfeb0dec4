// The class library's string, path and number helpers, and on Win32 the
// command-line, OS-error and folder calls. Paths are Windows paths ('\' and
// ':' delimit) in both builds, so the rules are tested on the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exception.h"

// Splits a command line by the class library's parameter rules: characters
// <= ' ' separate parameters, a leading "" pair is skipped, a double quote
// toggles quoting and is dropped, and there is no escape character
// (a"b c"d is the one parameter `ab cd`). The list ends at the first empty
// parameter (a lone unterminated quote at the end). Element 0 is the program's
// own token.
std::vector<std::string> SplitCommandLine(std::string_view cmdLine);

// Adds '\' unless the last character is one ("" gives "\").
std::string IncludeTrailingBackslash(std::string_view s);
// Drops one trailing '\' if there is one.
std::string ExcludeTrailingBackslash(std::string_view s);
// The part after the last '\' or ':'.
std::string ExtractFileName(std::string_view fileName);
// The part up to and including the last '\' or ':'.
std::string ExtractFilePath(std::string_view fileName);
// "C:" for a drive path, "\\server\share" for a UNC path, else "".
std::string ExtractFileDrive(std::string_view fileName);

// ASCII-only case mapping: other bytes (code-page letters) stay as they are.
constexpr char UpCase(char c) noexcept { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// The library's one comparison without regard to letter case (names, class
// names, list items, the words of a form file): both sides as if
// upper-cased by UpCase, then byte by byte as unsigned, a shorter text before
// a longer one it begins. Negative, zero or positive, as a before, equal to
// or after b.
int CompareText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;

// Removes characters <= ' ' from both ends / the start / the end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string IntToStr(int64_t value);
// Upper-case hex, at least digits digits; a negative int shows its 32 bits.
std::string IntToHex(uint32_t value, int digits);
// Decimal with optional sign, or hex with '$' or "0x"; leading blanks allowed.
// Out of range or malformed raises EConvertError("'<s>' is not a valid integer value").
int32_t StrToInt(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t defaultValue) noexcept;
std::optional<int32_t> TryStrToInt(std::string_view s) noexcept;

#ifdef _WIN32
// Parameter index of the running program: 0 is the module's file name; past the
// last parameter (or negative) gives "".
std::string ParamStr(int index);
int ParamCount();

// The system's text for an error code without its trailing whitespace ("" when
// the system has none).
std::string SysErrorMessage(unsigned long errorCode);
// Raise EOSError for GetLastError(): "System Error.  Code: N.\r\n<text>"; the
// what variant prefixes "<what>: ". Call them right after the failing call.
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(std::string_view what);

// The Windows and system folders, each with a trailing '\'.
std::string GetWindowsDir();
std::string GetSystemDir();

bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& dir);
// Creates dir and any missing parents; false when one cannot be made.
// An empty dir raises EInOutError("Unable to create directory").
[[nodiscard]] bool ForceDirectories(const std::string& dir);
std::string GetCurrentDir();
[[nodiscard]] bool SetCurrentDir(const std::string& dir);
#endif
