// The driver-file sweep's Win32-free rules; see SweepRules.h.
#include "SweepRules.h"

#include <algorithm>
#include <array>

#include "rtl/SysUtils.h"

namespace sweep {

namespace {

// The maker's drivers, libraries and tools, and the FTDI USB serial driver
// (the FT names), by extension; compared with the upper-cased file name.
constexpr std::array<std::string_view, 30> kSysNames = {
    "KQ447E.SYS",   "ORVEXNT.SYS", "KQ5308.SYS",   "KQ538.SYS",    "KQ385.SYS",     "KQ6308.SYS",
    "QZV16.SYS",    "QZVUSB.SYS",  "QZVUSBDA.SYS", "QZVWDM.SYS",   "VN1BOOTER.SYS", "VN1BOOTE.SYS",
    "VN1BOO~1.SYS", "VNBOOTER.SYS", "KQRL4.SYS",   "VNCHG.SYS",    "VNANY.SYS",     "VNANYM.SYS",
    "ZELBUS.SYS",   "KQP538.SYS",  "KQ4SR.SYS",    "VN5ANY.SYS",   "VN5CHG.SYS",    "VN5DOG.SYS",
    "VN5PNP.SYS",   "VNDOG.SYS",   "FTDIBUS.SYS",  "FTSENUM.SYS",  "FTSER2K.SYS",   "FTSERIAL.SYS"};
// InTable compares whole strings exactly, so an entry must be upper case and carry its extension.
// The array size is part of the type: too small a count does not compile, while too large a one
// silently adds empty names at the end.
constexpr std::array<std::string_view, 15> kVxdNames = {
    "KQ447E.VXD", "KQ5308.VXD", "KQ538.VXD", "KQ385.VXD",  "KQ6308.VXD",  "KQRL4.VXD",   "VNCHG.VXD",   "VNANY.VXD",
    "VNANYM.VXD", "KQP538.VXD", "KQ4SR.VXD", "VNDOG.VXD",  "FTCOMMS.VXD", "FTSENUM.VXD", "FTSERMOU.VXD"};
constexpr std::array<std::string_view, 21> kDllNames = {
    "KQ447E.DLL", "KQ7DRV.DLL", "ORVEX32.DLL",  "ORVEXLT.DLL", "KQ5308.DLL",  "KQ538.DLL", "KQ385.DLL",
    "KQ9DRV.DLL", "KQ6308.DLL", "QZV16.DLL",    "QZVUSB.DLL",  "QZVUSBDA.DLL", "QZVWDM.DLL", "KQRL4.DLL",
    "KQP538.DLL", "VN3ANYM.DLL", "VNW.DLL",     "VN32CHG.DLL", "VN32ANY.DLL", "FTSERUI.DLL", "FTSERUI2.DLL"};
// DROPSWEEP.EXE stands here without a vendor word, so that name matches whatever vendor
// IsTableName is given.
constexpr std::array<std::string_view, 5> kExeNames = {"VNCONS.EXE", "FTDIUNIN.EXE", "SLOTSCAN.EXE", "DROPSWEEP.EXE",
                                                       "DROPSWEE.EXE"};
// The names an INF of the maker's names in its opening comment, tried in this order.
constexpr std::array<std::string_view, 3> kInfNames = {"ORVEX.INF", "PORTS.INF", "VNS.INF"};

// A linear search that respects case; the caller must upper-case the name first.
template <size_t N>
bool InTable(const std::array<std::string_view, N>& table, std::string_view upperName) {
    return std::find(table.begin(), table.end(), upperName) != table.end();
}

}  // namespace

bool IsSkippedEntry(std::string_view name) noexcept {
    // The empty test must come first, because name[0] of an empty view is undefined.
    return !name.empty() && (name[0] == '.' || name[0] == '$' || name[0] == '{');
}

std::string ExtensionOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    // Starting at the dot keeps it in the result: "a.sys.bak" gives ".BAK", ".sys" gives ".SYS"
    // and "a." gives just ".".
    return UpperCase(fileName.substr(dot));
}

bool IsCandidateName(std::string_view fileName) {
    const std::string ext = ExtensionOf(fileName);
    return ext == ".SYS" || ext == ".VXD" || ext == ".DLL" || ext == ".EXE" || ext == ".INF";
}

// An INF name passes IsCandidateName but gets false here, since INF files are judged by their
// content in InfHeadPasses.
bool IsTableName(std::string_view fileName, std::string_view vendor) {
    const std::string ext = ExtensionOf(fileName);
    const std::string upper = UpperCase(fileName);
    if (ext == ".SYS") return InTable(kSysNames, upper);
    if (ext == ".VXD") return InTable(kVxdNames, upper);
    if (ext == ".DLL") return InTable(kDllNames, upper);
    // Both sides are upper-cased, so vendor "Orvex" matches "orvexdropsweep.exe".
    if (ext == ".EXE") return InTable(kExeNames, upper) || upper == UpperCase(vendor) + "DROPSWEEP.EXE";
    return false;
}

bool InfHeadPasses(std::string_view head) {
    std::string text;
    text.reserve(head.size());
    // In 16-bit little-endian text each plain letter is followed by a NUL, so dropping them turns
    // "O\0R\0" into "OR". Byte-order mark bytes stay, but they are not letters and cannot spoil
    // the test below.
    for (char c : head)
        if (c != '\0') text += c;
    text = UpperCase(text);
    size_t at = std::string::npos;
    for (std::string_view name : kInfNames) {
        at = text.find(name);
        // Table order decides, not position in the text: "; PORTS.INF then XORVEX.INF" settles on
        // ORVEX.INF, which follows an X, and so fails.
        if (at != std::string::npos) break;
    }
    if (at == std::string::npos) return false;
    // "MSPORTS.INF" is not ours: a name glued to a letter is another file's.
    // Only the first occurrence found is judged.
    return at == 0 || !(text[at - 1] >= 'A' && text[at - 1] <= 'Z');
}

std::string PnfPathOf(std::string_view infPath) {
    const size_t dot = infPath.rfind('.');
    const size_t slash = infPath.find_last_of("\\:");
    // A dot before the last separator belongs to a folder. In "C:\W.X\INF\noext" the dot is at 4
    // and the last backslash at 10, so ".pnf" is appended instead of cutting the path at "C:\W".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(infPath) + ".pnf";
    return std::string(infPath.substr(0, dot)) + ".pnf";
}

}  // namespace sweep
