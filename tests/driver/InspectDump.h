// Reading the text dump a form sends in answer to the inspection message
// (classlib/ui/InspectProtocol.h): parsing, unescaping, finding a control by
// name, and working out where a click on a windowless control must land.
// Win32-free, so the parser is tested natively too; window handles are kept
// as plain integers here and turned into HWNDs by the driver.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace autodrive {

// A dump line that does not follow the protocol. The message names the line.
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ControlInfo {
    int depth = 0;
    std::string name;
    std::string className;
    std::string caption;            // unescaped
    bool visible = false;
    bool enabled = false;
    std::optional<bool> checked;    // empty where the control has no check
    int left = 0, top = 0, width = 0, height = 0;
    std::uintptr_t hwnd = 0;        // 0 for windowless controls
    std::string extra;              // unescaped; empty when the line has none
};

// "\\" "\t" "\r" "\n" back to their characters. An unknown escape or a lone
// trailing backslash is an error: the sender must not produce them.
[[nodiscard]] std::string UnescapeInspectText(std::string_view text);

// The dump, line by line. Throws DumpError naming the line on bad input:
// too few fields, a non-number, a depth that jumps by more than one, or a
// first line that is not the form at depth 0.
[[nodiscard]] std::vector<ControlInfo> ParseInspectDump(std::string_view dump);

// The control with this name (names compare case-insensitively, as component
// names do), or nullptr.
[[nodiscard]] const ControlInfo* FindControl(const std::vector<ControlInfo>& controls, std::string_view name);

// Where a mouse click on controls[index] must go: the nearest windowed
// ancestor (or the control itself when it has a window) and the point of the
// control's centre in that window's client coordinates.
struct ClickPoint {
    std::size_t windowIndex = 0;    // index of the control that owns the window
    int x = 0, y = 0;
};
[[nodiscard]] ClickPoint ClickPointOf(const std::vector<ControlInfo>& controls, std::size_t index);

// A menu item of the form's menu. The dump lists them after the controls,
// class TMenuItem, the menu bar's items at depth 1, each item's command
// number in the extra field.
struct MenuEntry {
    std::string name;
    std::string caption;            // as shown, '&' included
    std::string path;               // the captions from the menu bar down, without '&', joined by "/"
    int level = 0;                  // 0 for the items of the menu bar
    bool enabled = false;
    bool checked = false;
    bool hasEntries = false;        // a drop-down: choosing it does nothing
    unsigned command = 0;
};
[[nodiscard]] std::vector<MenuEntry> MenuEntries(const std::vector<ControlInfo>& controls);
// The entry whose component name or path matches (both ignoring letter case,
// the path also '&'), or nullptr.
[[nodiscard]] const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, std::string_view nameOrPath);

}  // namespace autodrive
