// Menus; see Menus.h for how the Win32 menu follows the item tree.
#include "ui/Menus.h"

#include <algorithm>
#include <bitset>

#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/InspectProtocol.h"
#include "ui/Props.h"

namespace {

// Command numbers are 16 bits in WM_COMMAND. The low ones stay free for the
// dialog ids (IDOK...) that the same message carries from buttons.
constexpr UINT kFirstCommand = 0x100;
constexpr UINT kLastCommand = 0xFFFF;

std::bitset<kLastCommand + 1>& CommandsInUse() {
    static std::bitset<kLastCommand + 1> used;
    return used;
}

UINT AllocateCommand() {
    static UINT next = kFirstCommand;
    auto& used = CommandsInUse();
    for (UINT tries = 0; tries <= kLastCommand - kFirstCommand; ++tries) {
        UINT c = next;
        next = next == kLastCommand ? kFirstCommand : next + 1;
        if (!used[c]) {
            used[c] = true;
            return c;
        }
    }
    throw EMenuError("Too many menu items");
}

std::string WithoutHotkey(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '&') out += c;
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), m_command(AllocateCommand()) {}

TMenuItem::~TMenuItem() {
    Destroying();
    // Entries go with their item, newest first; each leaves this list itself.
    while (!m_items.empty()) FreeObject(m_items.back());
    if (m_parent) m_parent->Remove(this);
    CommandsInUse()[m_command] = false;
}

void TMenuItem::SetCaption(std::string_view caption) {
    if (caption == m_caption) return;
    m_caption = std::string(caption);
    Changed();
}

void TMenuItem::SetChecked(bool v) {
    if (v == m_checked) return;
    m_checked = v;
    Changed();
}

void TMenuItem::SetEnabled(bool v) {
    if (v == m_enabled) return;
    m_enabled = v;
    Changed();
}

void TMenuItem::Click() { CallEvent(OnClick, this); }

int TMenuItem::MenuIndex() const noexcept { return m_parent ? m_parent->IndexOf(this) : -1; }

int TMenuItem::IndexOf(const TMenuItem* item) const noexcept {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) throw EMenuError("Cannot insert a missing menu item");
    if (item->m_parent) throw EMenuError("Menu inserted twice");
    for (const TMenuItem* p = this; p; p = p->m_parent)
        if (p == item) throw EMenuError("A menu item cannot hold itself");
    if (index < 0 || index > Count()) throw EMenuError("Menu index out of bounds");
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return;
    m_items.erase(it);
    item->m_parent = nullptr;
    Changed();
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
    const std::string wanted = WithoutHotkey(caption);
    for (TMenuItem* i : m_items)
        if (SameText(WithoutHotkey(i->m_caption), wanted)) return i;
    return nullptr;
}

TMainMenu* TMenuItem::GetParentMenu() const noexcept {
    const TMenuItem* root = this;
    while (root->m_parent) root = root->m_parent;
    return root->m_menu;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* item = dynamic_cast<TMenuItem*>(parent)) item->Add(this);
    else if (auto* menu = dynamic_cast<TMainMenu*>(parent)) menu->Items()->Add(this);
}

void TMenuItem::Changed() {
    if (HasState(csDestroying)) return;
    TMainMenu* menu = GetParentMenu();
    if (menu && !menu->HasState(csDestroying)) menu->Rebuild();
}

void TMenuItem::AppendTo(HMENU menu) const {
    UINT flags = (m_checked ? MF_CHECKED : MF_UNCHECKED) | (m_enabled ? MF_ENABLED : MF_GRAYED);
    if (m_caption == "-") {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!m_items.empty()) {
        HMENU sub = CreatePopupMenu();
        if (!sub) throw EOSError("Cannot make a menu", GetLastError());
        for (const TMenuItem* i : m_items) i->AppendTo(sub);
        AppendMenuA(menu, flags | MF_POPUP, UINT_PTR(sub), m_caption.c_str());
    } else {
        AppendMenuA(menu, flags | MF_STRING, m_command, m_caption.c_str());
    }
}

TMenuItem* TMenuItem::FindCommand(UINT command) noexcept {
    if (m_command == command && m_parent) return this;
    for (TMenuItem* i : m_items)
        if (TMenuItem* found = i->FindCommand(command)) return found;
    return nullptr;
}

const TPropTable& TMenuItem::ClassProps() {
    using P = TProps<TMenuItem>;
    static const TPropTable t(&TComponent::ClassProps(), {
        {"Caption", P::Value<&TMenuItem::SetCaption, &TReader::String>},
        {"Checked", P::Value<&TMenuItem::SetChecked, &TReader::Boolean>},
        {"Enabled", P::Value<&TMenuItem::SetEnabled, &TReader::Boolean>},
        {"OnClick", P::Event<&TMenuItem::OnClick>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), m_items(new TMenuItem(nullptr)) {
    m_items->m_menu = this;
}

TMainMenu::~TMainMenu() {
    Destroying();
    FreeObject(m_items);
    if (m_handle) DestroyMenu(m_handle);
}

TComponent* TMainMenu::GetChildParent() noexcept { return m_items; }

HMENU TMainMenu::Handle() {
    if (!m_handle) m_handle = Build();
    return m_handle;
}

HMENU TMainMenu::Build() const {
    HMENU bar = CreateMenu();
    if (!bar) throw EOSError("Cannot make a menu", GetLastError());
    try {
        for (const TMenuItem* i : m_items->m_items) i->AppendTo(bar);
    } catch (...) {
        DestroyMenu(bar);
        throw;
    }
    return bar;
}

void TMainMenu::Rebuild() {
    if (!m_handle) return;  // made when first shown
    if (m_updating > 0) {
        m_rebuildPending = true;
        return;
    }
    HMENU fresh = Build();
    HMENU old = m_handle;
    m_handle = fresh;
    if (m_window && m_window->HandleAllocated()) {
        // SetMenu redraws the frame with the new bar: under Wine each redraw
        // of a maximized window's frame costs several milliseconds.
        ::SetMenu(m_window->WindowHandle(), fresh);
        // A bar that wraps onto another line changes the client area.
        m_window->Realign();
    }
    DestroyMenu(old);
}

void TMainMenu::EndUpdate() {
    if (m_updating == 0 || --m_updating > 0 || !m_rebuildPending) return;
    m_rebuildPending = false;
    Rebuild();
}

bool TMainMenu::DispatchCommand(UINT command) {
    if (command < kFirstCommand) return false;
    TMenuItem* item = m_items->FindCommand(command);
    if (!item) return false;
    item->Click();
    return true;
}

void TMainMenu::Inspect(std::string& out, int depth) const {
    struct Walk {
        static void Item(std::string& out, const TMenuItem* i, int depth) {
            out += std::to_string(depth);
            out += '\t';
            out += EscapeInspectField(i->Name());
            out += "\tTMenuItem\t";
            out += EscapeInspectField(i->Caption());
            out += "\t1\t";
            out += i->Enabled() ? '1' : '0';
            out += '\t';
            out += i->Checked() ? '1' : '0';
            out += "\t0\t0\t0\t0\t0\t";
            out += std::to_string(i->Command());
            out += '\n';
            for (int k = 0; k < i->Count(); ++k) Item(out, i->Items(k), depth + 1);
        }
    };
    for (int k = 0; k < m_items->Count(); ++k) Walk::Item(out, m_items->Items(k), depth);
}

const TPropTable& TMainMenu::ClassProps() {
    using P = TProps<TMainMenu>;
    static const TPropTable t(&TComponent::ClassProps(), {
        {"Left", P::Value<&TMainMenu::DesignLeft, &TReader::Integer>},
        {"Top", P::Value<&TMainMenu::DesignTop, &TReader::Integer>},
    });
    return t;
}

void RegisterMenuClasses() {
    RegisterClass<TMainMenu>("TMainMenu");
    RegisterClass<TMenuItem>("TMenuItem");
}
