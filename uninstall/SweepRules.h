// The driver-file sweep's rules that need no file system: which entries the
// walk passes over, which extensions make a candidate, the name tables per
// extension and the test of an INF file's first bytes.
//
// Win32-free so that the tables and the head test are tested natively; the
// walk and the deletion live in ScrubUnit.
#pragma once

#include <string>
#include <string_view>

namespace sweep {

// How many bytes of an INF file the head test looks at.
inline constexpr int kHeadSize = 80;

// The walk never looks at entries whose names begin with '.', '$' or '{'
// (files and folders alike; "." and ".." among them).
[[nodiscard]] bool IsSkippedEntry(std::string_view name) noexcept;

// From the last '.' of the name, the dot included, upper-cased; "" without a dot.
[[nodiscard]] std::string ExtensionOf(std::string_view fileName);

// ".SYS", ".VXD", ".DLL", ".EXE" or ".INF" in any case.
[[nodiscard]] bool IsCandidateName(std::string_view fileName);

// For a .SYS, .VXD, .DLL or .EXE file: the upper-cased name is in the table
// of its extension, or (for .EXE) is the uninstaller's own name,
// upper-cased vendor + "DROPSWEEP.EXE". Any other extension: false.
[[nodiscard]] bool IsTableName(std::string_view fileName, std::string_view vendor);

// The INF head test on the first bytes of a file: NULs dropped (a 16-bit
// head reads as 8-bit), upper-cased; the first of "ORVEX.INF", "PORTS.INF",
// "VNS.INF" that occurs, tried in that order, must not follow a letter.
[[nodiscard]] bool InfHeadPasses(std::string_view head);

// The precompiled companion of an INF path: the extension changed to ".pnf".
[[nodiscard]] std::string PnfPathOf(std::string_view infPath);

}  // namespace sweep
