// The inspection protocol: how a test driver reads what a person sees.
//
// A form answers the registered message kInspectMessageName, sent with
// wParam = the requester's window. It replies by sending WM_COPYDATA to that
// window (wParam = the form's window, dwData = kInspectCopyDataTag) with a text
// dump of its control tree, windowless controls included, and returns
// kInspectAnswered. It changes nothing and reads no environment variable.
//
// Dump: one line per control, '\n'-terminated, depth-first (the form itself
// first, depth 0), children in their parent's list: the order they were put
// there (a form file's order) as BringToFront and SendToBack leave it, the
// order windowless children paint in (windows stack as
// TWinControl::UpdateTabOrder puts them). Fields are separated by a tab:
//   depth  name  class  caption  visible  enabled  checked  left  top  width  height  hwnd  [extra]
// - caption: backslash, tab, CR and LF are escaped as \\ \t \r \n;
// - visible, enabled: 0 or 1; checked: 0, 1 or '-' where the control has no check;
// - bounds: relative to the parent's client area (for the form: its screen rect);
// - hwnd: the window handle in hex, 0 for windowless controls;
// - extra: optional escaped text (for example list items joined by \n); readers
//   must accept lines without it and ignore fields beyond it.
// - a form with a menu lists its items after its controls, class TMenuItem,
//   the menu bar's items at depth 1 and their entries below them; checked is
//   0 or 1, bounds and hwnd are 0, and extra is the item's command number
//   (choosing the item is a WM_COMMAND with it in the low word of wParam).
#pragma once

#include <string>
#include <string_view>

inline constexpr const char kInspectMessageName[] = "ClassLib.Inspect.1";
inline constexpr unsigned long kInspectCopyDataTag = 0x494E5350;  // 'INSP'
inline constexpr long kInspectAnswered = 0x4F4B;

// Escapes a field of the dump: backslash, tab, CR and LF.
inline std::string EscapeInspectField(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}
