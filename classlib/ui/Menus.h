// Menus: a form's main menu and its items.
//
// A TMainMenu holds a tree of TMenuItem components, read from the form
// resource or built and changed at run time. The Win32 menu is made from the
// tree when a form first shows the menu, and made again whole after every
// change (caption, check mark, enabled state, an item added or removed): the
// menus are small, and one way of building keeps the bar and the tree alike.
// A top-level item with entries is a drop-down; one without is a command of
// the bar itself. Each item has a command number of its own; the form hands
// the WM_COMMAND of a chosen item to the menu, which clicks the item.
//
// Items belong to their component owner (the form); an item that is freed
// leaves its parent item, and an item frees the entries under it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/Component.h"
#include "ui/FormReader.h"
#include "ui/Published.h"

class TMainMenu;
class TWinControl;

CL_DECLARE_EXCEPTION(EMenuError, Exception);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    const char* ClassName() const noexcept override { return "TMenuItem"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string_view caption);
    bool Checked() const noexcept { return m_checked; }
    void SetChecked(bool v);
    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool v);

    TNotifyEvent OnClick;
    // Runs a copy of OnClick: a handler may replace itself.
    virtual void Click();

    int Count() const noexcept { return int(m_items.size()); }
    TMenuItem* Items(int index) const { return m_items.at(size_t(index)); }
    TMenuItem* Parent() const noexcept { return m_parent; }
    // The place among the parent's entries; -1 without a parent.
    int MenuIndex() const noexcept;
    int IndexOf(const TMenuItem* item) const noexcept;
    void Add(TMenuItem* item);
    // Puts item before the entry at index (index == Count() appends).
    void Insert(int index, TMenuItem* item);
    // Takes item out of this item's entries; it is not freed.
    void Remove(TMenuItem* item);
    // The first entry whose caption matches, ignoring '&' and letter case.
    TMenuItem* Find(std::string_view caption) const;

    // The number the Win32 menu reports in WM_COMMAND when this item is chosen.
    UINT Command() const noexcept { return m_command; }
    // The menu whose tree holds this item, or nullptr.
    TMainMenu* GetParentMenu() const noexcept;

    void SetParentComponent(TComponent* parent) override;

private:
    friend class TMainMenu;
    void Changed();
    void AppendTo(HMENU menu) const;
    TMenuItem* FindCommand(UINT command) noexcept;

    std::string m_caption;
    bool m_checked = false;
    bool m_enabled = true;
    UINT m_command = 0;
    TMenuItem* m_parent = nullptr;
    TMainMenu* m_menu = nullptr;  // set on a menu's root item only
    std::vector<TMenuItem*> m_items;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    const char* ClassName() const noexcept override { return "TMainMenu"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // The root whose entries are the items of the menu bar.
    TMenuItem* Items() const noexcept { return m_items; }
    // The Win32 menu, made on first use.
    HMENU Handle();
    bool HandleAllocated() const noexcept { return m_handle != nullptr; }

    // The form that shows this menu as its bar (set by the form).
    void SetWindow(TWinControl* window) noexcept { m_window = window; }
    TWinControl* Window() const noexcept { return m_window; }

    // Changes made between BeginUpdate and the matching EndUpdate remake the
    // Win32 menu once, at the end, instead of at each change (each remake of
    // a shown bar redraws its window's frame). The calls nest.
    void BeginUpdate() noexcept { ++m_updating; }
    void EndUpdate();

    // Clicks the item with this command number; false when none has it.
    bool DispatchCommand(UINT command);
    // The items for the inspection dump, one line each, the menu bar's items
    // at depth `depth`; the extra field is the item's command number.
    void Inspect(std::string& out, int depth) const;

    TComponent* GetChildParent() noexcept override;

    // Where a form designer put the icon; kept, shown nowhere.
    int DesignLeft = 0, DesignTop = 0;

private:
    friend class TMenuItem;
    // Makes the Win32 menu again after a change and shows it in the bar.
    void Rebuild();
    HMENU Build() const;

    TMenuItem* m_items;
    HMENU m_handle = nullptr;
    TWinControl* m_window = nullptr;
    int m_updating = 0;
    bool m_rebuildPending = false;
};

// Registers TMainMenu and TMenuItem with the form reader.
void RegisterMenuClasses();
