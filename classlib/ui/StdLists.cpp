// The combo box and the list box of StdCtrls.h, and the item list they share:
// COMBOBOX and LISTBOX windows whose items and selection the object keeps
// while there is no window.
#include "ui/StdCtrls.h"

#include "ui/Props.h"

// ---------------------------------------------------------------------------
// TListControlItems

std::string TListControlItems::Get(int index) const {
    CheckIndex(index, Count());
    // The size_t cast is sound only after the check above has ruled out a negative index.
    return m_items[size_t(index)];
}

void TListControlItems::Insert(int index, std::string_view s) {
    // One more than Count() is allowed because inserting at the end is an append: with 3 items,
    // index 3 is valid here although Get(3) is not.
    CheckIndex(index, Count() + 1);
    // A string_view need not end in a null, and the message below needs a C string.
    std::string text(s);
    if (HWND h = Window()) {
        LRESULT r = SendMessageA(h, m_msg.insert, WPARAM(index), LPARAM(text.c_str()));
        // The window goes first and its negative answers (error, out of space) throw before the
        // vectors are touched, so a refused item leaves the object's list as it was.
        if (r < 0) throw EOutOfResources("Cannot add \"" + text + "\" to " + m_control->Name());
    }
    m_items.insert(m_items.begin() + index, std::move(text));
    // m_items and m_data run in parallel, one value for each string, so every insert and erase
    // must be done on both at the same index. New items start with 0.
    m_data.insert(m_data.begin() + index, 0);
}

void TListControlItems::Delete(int index) {
    CheckIndex(index, Count());
    // m_msg holds the message numbers, which lets the same code drive a combo box and a list box.
    // With no window only the vectors change.
    if (HWND h = Window()) SendMessageA(h, m_msg.remove, WPARAM(index), 0);
    m_items.erase(m_items.begin() + index);
    m_data.erase(m_data.begin() + index);
}

void TListControlItems::Clear() {
    if (HWND h = Window()) SendMessageA(h, m_msg.reset, 0, 0);
    m_items.clear();
    m_data.clear();
}

intptr_t TListControlItems::Data(int index) const {
    CheckIndex(index, Count());
    return m_data[size_t(index)];
}

void TListControlItems::SetData(int index, intptr_t value) {
    CheckIndex(index, Count());
    // The value stays in the object and is never sent to the window, so making the window again
    // cannot lose it.
    m_data[size_t(index)] = value;
}

void TListControlItems::FillWindow(HWND h) const {
    // Emptying first makes the call repeatable: a window that already has items ends with one copy
    // of the list, in the object's order.
    SendMessageA(h, m_msg.reset, 0, 0);
    for (size_t i = 0; i < m_items.size(); ++i)
        SendMessageA(h, m_msg.insert, WPARAM(i), LPARAM(m_items[i].c_str()));
}

std::string TListControlItems::Joined(char separator) const {
    std::string out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The separator goes only between items: "a", "b", "c" with ';' give "a;b;c", and an empty
        // list gives an empty string. Items that contain the separator are not escaped.
        if (i) out += separator;
        out += m_items[i];
    }
    return out;
}

void TListControlItems::SetUpdateState(bool updating) {
    if (updating)
        m_redraw.Pause(Window());
    else
        m_redraw.Resume(*m_control);
}

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    m_width = 145;
    m_height = 21;
    m_tabStop = true;
    // InsertControl gives the parent's colour to children with this flag on, which would replace
    // the window colour set next.
    m_parentColor = false;
    m_color = clWindow;
}

void TCustomComboBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "COMBOBOX";
    // CreateWindowHandle then registers no class and puts the thunk in after creation, keeping the
    // system's procedure for default handling.
    p.predefinedClass = true;
    p.style |= WS_VSCROLL | CBS_AUTOHSCROLL;
    switch (m_style) {
    case csDropDown: p.style |= CBS_DROPDOWN; break;
    case csSimple: p.style |= CBS_SIMPLE; break;
    case csDropDownList: p.style |= CBS_DROPDOWNLIST; break;
    }
    // The window's height is the height with the list dropped down; Windows
    // keeps the closed height itself.
    if (m_style != csSimple) p.height = m_height + m_itemHeight * m_dropDownCount + 2;
}

void TCustomComboBox::UpdateWindowBounds() {
    if (!m_handle) return;
    // This must stay the same sum as in CreateParams, or the first move or resize would change the
    // room for the list.
    int h = m_style == csSimple ? m_height : m_height + m_itemHeight * m_dropDownCount + 2;
    SetWindowPos(m_handle, nullptr, m_left, m_top, m_width, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomComboBox::InitializeWnd() {
    TWinControl::InitializeWnd();
    // The items must be in before anything is selected, since CB_SETCURSEL fails for an index the
    // list does not have yet.
    m_items.FillWindow(m_handle);
    // A kept index takes precedence over the kept text, which is used only when nothing was
    // selected.
    if (m_itemIndex >= 0) {
        SendMessageA(m_handle, CB_SETCURSEL, WPARAM(m_itemIndex), 0);
    } else if (m_style == csDropDownList) {
        // A list-only combo shows its text by selecting that item.
        int i = m_caption.empty() ? -1 : m_items.IndexOf(m_caption);
        // An index of -1 clears the selection, the result for an empty or unmatched caption.
        SendMessageA(m_handle, CB_SETCURSEL, WPARAM(i), 0);
    } else {
        SetWindowTextA(m_handle, m_caption.c_str());
    }
    // Takes back what the window really shows, so a list-only combo whose caption matched no item
    // ends with an empty m_caption.
    SyncText();
}

void TCustomComboBox::DestroyHandle() {
    if (m_handle) {
        // Selection and text must be read while the window still lives. InitializeWnd gives both
        // to the next window, which is how they survive RecreateWnd.
        m_itemIndex = ItemIndex();
        SyncText();
    }
    TWinControl::DestroyHandle();
}

void TCustomComboBox::SyncText() {
    if (!m_handle) return;
    int n = GetWindowTextLengthA(m_handle);
    // One extra byte holds the terminating null: for "Green" the length is 5, the buffer 6, and
    // the string is cut back to 5. A count of 0 leaves it empty.
    std::string s(size_t(n) + 1, '\0');
    n = GetWindowTextA(m_handle, s.data(), n + 1);
    s.resize(size_t(n > 0 ? n : 0));
    // Written straight to the field, because TextChanged itself calls SyncText.
    m_caption = s;
}

int TCustomComboBox::ItemIndex() const {
    // While there is a window it owns the selection, and m_itemIndex may be out of date until
    // DestroyHandle refreshes it.
    if (!m_handle) return m_itemIndex;
    return int(SendMessageA(m_handle, CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(int index) {
    if (m_handle) {
        // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made from code does not raise
        // OnChange.
        SendMessageA(m_handle, CB_SETCURSEL, WPARAM(index), 0);
        SyncText();
        return;
    }
    // A form file may give the index before the items.
    m_itemIndex = index;
    // During loading the caption is left alone, so a Text value already read is kept. Otherwise an
    // index outside the list gives an empty text, though the index itself is stored.
    if (!HasState(csLoading)) m_caption = index >= 0 && index < m_items.Count() ? m_items[index] : std::string();
}

void TCustomComboBox::TextChanged() {
    if (!m_handle) return;
    if (m_style == csDropDownList) {
        int i = m_items.IndexOf(m_caption);
        // Text that matches no item leaves the selection alone, and SyncText then restores the
        // caption: with "Red" selected, setting an unlisted "Blue" ends as "Red" again.
        if (i >= 0) SendMessageA(m_handle, CB_SETCURSEL, WPARAM(i), 0);
    } else {
        SetWindowTextA(m_handle, m_caption.c_str());
    }
    SyncText();
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
    if (s == m_style) return;
    m_style = s;
    // The kind of combo is fixed when the window is made, so a new style needs a new window.
    // Without one this does nothing and CreateParams picks the style up later.
    RecreateWnd();
}

void TCustomComboBox::SetItemHeight(int h) {
    if (h <= 0) throw EInvalidOperation("ItemHeight must be positive");
    m_itemHeight = h;
    // Item 0 stands for all rows of the list; the closed part has a separate height, addressed by
    // -1.
    if (m_handle) SendMessageA(m_handle, CB_SETITEMHEIGHT, 0, h);
    UpdateWindowBounds();
}

void TCustomComboBox::SetDropDownCount(int n) {
    if (n <= 0) throw EInvalidOperation("DropDownCount must be positive");
    m_dropDownCount = n;
    UpdateWindowBounds();
}

bool TCustomComboBox::DroppedDown() const {
    return m_handle && SendMessageA(m_handle, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

LRESULT TCustomComboBox::CNCommand(WORD code) {
    switch (code) {
    case CBN_SELCHANGE: {
        // The edit part still shows the old text now: take the picked item's.
        int i = int(SendMessageA(m_handle, CB_GETCURSEL, 0, 0));
        // m_caption is set before Change, so an OnChange handler already reads the new text.
        if (i >= 0 && i < m_items.Count()) m_caption = m_items[i];
        else SyncText();
        Change();
        break;
    }
    case CBN_EDITCHANGE:
        // Unlike CBN_SELCHANGE, this notification comes after the edit part has been updated, so
        // the window's text can be read directly.
        SyncText();
        Change();
        break;
    default:
        break;
    }
    return 0;
}

void TCustomComboBox::Change() {
    CallEvent(OnChange, this);
}

const TPropTable& TCustomComboBox::ClassProps() {
    using P = TProps<TCustomComboBox>;
    // The table is a template argument below, which requires static storage.
    static constexpr TEnumName kStyles[] = {
        {"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Style", P::Enum<&TCustomComboBox::SetStyle, kStyles>},
        {"Items.Strings", P::Code([](TCustomComboBox& combo, const FormValue& v, TReader& r) {
             auto& items = combo.Items();
             // The strings read replace the list, so reading the property again does not double
             // the items.
             items.Clear();
             items.AddStrings(r.StringList(v));
         })},
        {"ItemIndex", P::Value<&TCustomComboBox::SetItemIndex, &TReader::Integer>},
        {"ItemHeight", P::Value<&TCustomComboBox::SetItemHeight, &TReader::Integer>},
        {"DropDownCount", P::Value<&TCustomComboBox::SetDropDownCount, &TReader::Integer>},
        {"Text", P::Value<&TCustomComboBox::SetText, &TReader::String>},
        {"OnChange", P::Event<&TCustomComboBox::OnChange>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
    m_width = 121;
    m_height = 97;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
}

void TCustomListBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "LISTBOX";
    p.predefinedClass = true;
    // Without LBS_NOTIFY the parent gets no LBN_SELCHANGE and Click would not run.
    // LBS_NOINTEGRALHEIGHT keeps the height asked for; otherwise Windows trims it to whole rows.
    p.style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::InitializeWnd() {
    TWinControl::InitializeWnd();
    // The height follows the base call because that sets the font, from which a list box derives
    // its row height. 0 means none was set and leaves the derived height.
    if (m_itemHeight > 0) SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, m_itemHeight);
    m_items.FillWindow(m_handle);
    if (m_itemIndex >= 0) SendMessageA(m_handle, LB_SETCURSEL, WPARAM(m_itemIndex), 0);
}

void TCustomListBox::DestroyHandle() {
    // Read before the window goes, so that InitializeWnd can select the same item in the next one.
    if (m_handle) m_itemIndex = ItemIndex();
    TWinControl::DestroyHandle();
}

int TCustomListBox::ItemIndex() const {
    if (!m_handle) return m_itemIndex;
    return int(SendMessageA(m_handle, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int index) {
    m_itemIndex = index;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so setting the index from code does not call Click. An
    // index of -1 clears the selection.
    if (m_handle) SendMessageA(m_handle, LB_SETCURSEL, WPARAM(index), 0);
}

void TCustomListBox::SetItemHeight(int h) {
    if (h <= 0) throw EInvalidOperation("ItemHeight must be positive");
    m_itemHeight = h;
    if (m_handle) {
        SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, h);
        Invalidate();
    }
}

int TCustomListBox::ItemAtPos(POINT p) const {
    if (!m_handle) return -1;
    DWORD r = DWORD(SendMessageA(m_handle, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)));
    // The high word says the point lies outside every item.
    if (HIWORD(r)) return -1;
    int i = int(LOWORD(r));
    // Guards against an index with no item behind it: in an empty list even 0 fails the test and
    // gives -1.
    return i < m_items.Count() ? i : -1;
}

RECT TCustomListBox::ItemRect(int index) const {
    // Without a window the caller gets this zero rectangle.
    RECT r{};
    if (m_handle) SendMessageA(m_handle, LB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    return r;
}

LRESULT TCustomListBox::CNCommand(WORD code) {
    // Reached through the parent, whose DefaultHandler reflects WM_COMMAND to the child that sent
    // it.
    if (code == LBN_SELCHANGE) Click();
    return 0;
}

const TPropTable& TCustomListBox::ClassProps() {
    using P = TProps<TCustomListBox>;
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Items.Strings", P::Code([](TCustomListBox& list, const FormValue& v, TReader& r) {
             auto& items = list.Items();
             // As for the combo box, the strings read replace the old ones.
             items.Clear();
             items.AddStrings(r.StringList(v));
         })},
        {"ItemIndex", P::Value<&TCustomListBox::SetItemIndex, &TReader::Integer>},
        {"ItemHeight", P::Value<&TCustomListBox::SetItemHeight, &TReader::Integer>},
    });
    return t;
}
