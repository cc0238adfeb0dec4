// Parser of the inspection dump (see InspectDump.h for the rules it checks).
#include "InspectDump.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace autodrive {
namespace {

// Turns the dump text into a flat list of controls in dump order and answers questions about that
// list. The tree is not stored: a control's parent is the nearest earlier entry whose depth is one
// less, and ParseInspectDump refuses depths that would break this. ClickPointOf climbs the list
// backwards by that rule, while MenuEntries walks it forwards to build menu paths. Bad input ends
// in a DumpError, which for a dump line quotes at most its first 120 characters. The lookups
// return pointers into the caller's vector, valid only while that vector is unchanged.
[[noreturn]] void Fail(std::size_t lineNo, std::string_view line, const std::string& why) {
    throw DumpError("inspection dump line " + std::to_string(lineNo) + ": " + why + " in \"" +
                    std::string(line.substr(0, 120)) + "\"");
}

// Empty fields are kept, so positions stay fixed: "a", tab, tab, "b" gives three fields, the
// middle one empty. The results are views into the line and must not outlive the dump text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

template <class T>
T Number(std::string_view field, int base, std::size_t lineNo, std::string_view line, const char* what) {
    T value{};
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, base);
    // from_chars stops at the first character it can't use and still reports success, so "1a" in
    // base 10 would pass as 1 without the end check. Overflow is reported through ec.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        Fail(lineNo, line, std::string("bad ") + what + " \"" + std::string(field) + "\"");
    return value;
}

bool Flag(std::string_view field, std::size_t lineNo, std::string_view line, const char* what) {
    if (field == "0") return false;
    if (field == "1") return true;
    // Fail is declared noreturn, so no return value is needed after it.
    Fail(lineNo, line, std::string("bad ") + what + " \"" + std::string(field) + "\" (want 0 or 1)");
}

bool SameName(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal is given no end for b and would read past a
    // shorter one. The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string UnescapeInspectText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps from the backslash to the letter after it, so an escaped backslash is consumed as
        // a pair and can't start another escape.
        if (++i == text.size()) throw DumpError("escaped text ends in a lone backslash");
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: throw DumpError(std::string("unknown escape \\") + text[i] + " in escaped text");
        }
    }
    return out;
}

std::vector<ControlInfo> ParseInspectDump(std::string_view dump) {
    std::vector<ControlInfo> controls;
    std::size_t lineNo = 0;
    while (!dump.empty()) {
        std::size_t nl = dump.find('\n');
        std::string_view line = dump.substr(0, nl);
        // A newline at the very end leaves the dump empty and ends the loop, so it does not count
        // as an extra empty line. A last line without one is taken whole.
        dump.remove_prefix(nl == std::string_view::npos ? dump.size() : nl + 1);
        ++lineNo;
        if (line.empty()) Fail(lineNo, line, "empty line");
        std::vector<std::string_view> f = SplitTabs(line);
        // Twelve fields are required, a thirteenth is the extra text, and later ones are ignored.
        if (f.size() < 12) Fail(lineNo, line, std::to_string(f.size()) + " fields, want at least 12");
        ControlInfo c;
        c.depth = Number<int>(f[0], 10, lineNo, line, "depth");
        c.name = std::string(f[1]);
        c.className = std::string(f[2]);
        // Unescaping knows nothing of line numbers, so its error is caught and raised again with
        // the line. It runs after the split, when the remaining tabs are still escaped.
        try {
            c.caption = UnescapeInspectText(f[3]);
            if (f.size() > 12) c.extra = UnescapeInspectText(f[12]);
        } catch (const DumpError& e) {
            Fail(lineNo, line, e.what());
        }
        c.visible = Flag(f[4], lineNo, line, "visible");
        c.enabled = Flag(f[5], lineNo, line, "enabled");
        if (f[6] != "-") c.checked = Flag(f[6], lineNo, line, "checked");
        c.left = Number<int>(f[7], 10, lineNo, line, "left");
        c.top = Number<int>(f[8], 10, lineNo, line, "top");
        c.width = Number<int>(f[9], 10, lineNo, line, "width");
        c.height = Number<int>(f[10], 10, lineNo, line, "height");
        std::string_view hex = f[11];
        // from_chars does not accept a 0x prefix even in base 16. A bare "0x" is not stripped and
        // then fails as a bad number.
        if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
        c.hwnd = Number<std::uintptr_t>(hex, 16, lineNo, line, "hwnd");
        // Only the first line may have depth 0. After depth 2 a line may go to 3 or back to 2 or
        // 1, but 4 would have no parent.
        if (controls.empty() ? c.depth != 0 : (c.depth < 1 || c.depth > controls.back().depth + 1))
            Fail(lineNo, line, "depth " + std::to_string(c.depth) + " does not fit the tree");
        controls.push_back(std::move(c));
    }
    if (controls.empty()) throw DumpError("inspection dump is empty");
    return controls;
}

const ControlInfo* FindControl(const std::vector<ControlInfo>& controls, std::string_view name) {
    // With duplicate names the first in dump order wins.
    for (const ControlInfo& c : controls)
        if (SameName(c.name, name)) return &c;
    return nullptr;
}

ClickPoint ClickPointOf(const std::vector<ControlInfo>& controls, std::size_t index) {
    if (index >= controls.size()) throw DumpError("control index out of range");
    const ControlInfo& target = controls[index];
    // Integer division rounds down, so a height of 25 gives 12.
    ClickPoint p{index, target.width / 2, target.height / 2};
    if (target.hwnd != 0) return p;  // its own window: client coordinates of itself
    // Bounds are relative to the parent's client area; climb through
    // windowless parents, adding their offsets, to the first windowed one.
    p.x += target.left;
    p.y += target.top;
    int depth = target.depth;
    // The test comes before the decrement, so the loop visits index - 1 down to 0 without the
    // unsigned index wrapping.
    for (std::size_t i = index; i-- > 0;) {
        const ControlInfo& c = controls[i];
        // Skips siblings and their subtrees; the first earlier entry one level up is the parent.
        if (c.depth != depth - 1) continue;
        depth = c.depth;
        if (c.hwnd != 0) {
            p.windowIndex = i;
            return p;
        }
        p.x += c.left;
        p.y += c.top;
    }
    // Reached when no ancestor, the form included, has a handle.
    throw DumpError("windowless control " + target.name + " has no windowed ancestor");
}

namespace {

// Drops every '&', doubled ones too. Stored paths and the path searched for both pass through
// here, so they still match.
std::string WithoutHotkey(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

}  // namespace

std::vector<MenuEntry> MenuEntries(const std::vector<ControlInfo>& controls) {
    std::vector<MenuEntry> entries;
    std::vector<std::string> path;  // captions of the items above, by level
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlInfo& c = controls[i];
        if (c.className != "TMenuItem") continue;
        MenuEntry e;
        e.level = c.depth - 1;
        // An item may be at most one level below the item before it. This also refuses a first
        // menu item that is deeper than the menu bar.
        if (e.level < 0 || static_cast<std::size_t>(e.level) > path.size())
            throw DumpError("menu item " + c.name + " does not fit the menu tree");
        // Cuts the path back to the item's ancestors before adding its own caption: when Settings
        // at level 0 follows File/Exit, both old parts go.
        path.resize(static_cast<std::size_t>(e.level));
        path.push_back(WithoutHotkey(c.caption));
        for (const std::string& p : path) e.path += (e.path.empty() ? "" : "/") + p;
        e.name = c.name;
        e.caption = c.caption;
        e.enabled = c.enabled;
        e.checked = c.checked.value_or(false);
        // Children directly follow their parent in the dump, so looking at the next entry is
        // enough.
        e.hasEntries = i + 1 < controls.size() && controls[i + 1].className == "TMenuItem" &&
                       controls[i + 1].depth == c.depth + 1;
        auto [end, ec] = std::from_chars(c.extra.data(), c.extra.data() + c.extra.size(), e.command);
        if (c.extra.empty() || ec != std::errc() || end != c.extra.data() + c.extra.size())
            throw DumpError("menu item " + c.name + " has no command number (\"" + c.extra + "\")");
        entries.push_back(std::move(e));
    }
    return entries;
}

const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, std::string_view nameOrPath) {
    // All names are tried before any path, so a name wins over an equal path. Items without a name
    // can be reached by path only.
    for (const MenuEntry& e : entries)
        if (!e.name.empty() && SameName(e.name, nameOrPath)) return &e;
    std::string wanted = WithoutHotkey(nameOrPath);
    for (const MenuEntry& e : entries)
        if (SameName(e.path, wanted)) return &e;
    return nullptr;
}

}  // namespace autodrive
