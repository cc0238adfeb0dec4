// The check list box; see CheckLst.h.
#include "ui/CheckLst.h"

#include <windowsx.h>

#include <algorithm>

#include "rtl/Handles.h"
#include "ui/Props.h"

namespace {
// Adds check marks to an owner-drawn list box, keeping each mark in the data value of its item,
// where zero means unchecked. Mouse and space bar input arrives in WndProc and goes through Toggle
// to SetChecked, which stores the mark and invalidates the row. The repaint comes back through
// CNDrawItem, which reads the same value. No mark is held by the window, so marks can be set
// before it exists.
constexpr int kBoxSize = 13;
}

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::CreateParams(TCreateParams& p) {
    TCustomListBox::CreateParams(p);
    // The fixed style gives all rows one height, which is why InitializeWnd sets it once, with
    // index 0.
    p.style |= LBS_OWNERDRAWFIXED;
}

void TCheckListBox::InitializeWnd() {
    TCustomListBox::InitializeWnd();
    if (m_itemHeight <= 0) {
        // Tall enough for the font and for the box.
        TClientDC dc(m_handle);
        HGDIOBJ old = SelectObject(dc.Get(), m_font.Handle());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc.Get(), &tm);
        SelectObject(dc.Get(), old);
        // A text height of 16 gives rows of max(18, 15) = 18 pixels; a height of 11 gives max(13,
        // 15) = 15, so the box still fits.
        SendMessageA(m_handle, LB_SETITEMHEIGHT, 0, std::max(int(tm.tmHeight) + 2, kBoxSize + 2));
    }
}

void TCheckListBox::SetChecked(int index, bool checked) {
    // The mark takes the item's whole data value, so a program cannot keep data of its own there.
    m_items.SetData(index, checked ? 1 : 0);
    InvalidateItem(index);
}

void TCheckListBox::InvalidateItem(int index) {
    if (!m_handle) return;
    RECT r = ItemRect(index);
    // No background erase is asked for, because CNDrawItem fills both the box column and the text
    // area itself.
    InvalidateRect(m_handle, &r, FALSE);
}

void TCheckListBox::Toggle(int index) {
    // The mark changes before the event fires, so the handler already reads the new state.
    SetChecked(index, !Checked(index));
    CallEvent(OnClickCheck, this);
}

LRESULT TCheckListBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; without this case two fast
    // clicks would toggle only once.
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Found before the base class runs, so it is the row that was under the pointer at the
        // press.
        int index = ItemAtPos(p);
        // Selecting the row may tell a handler of the selection, which may
        // free the list: it is touched again only while it exists.
        const TAlive alive(*this);
        LRESULT r = TCustomListBox::WndProc(msg, wp, lp);  // selects the row first
        if (alive && index >= 0 && p.x < kCheckColumn && m_enabled) Toggle(index);
        return r;
    }
    case WM_CHAR:
        if (wp == ' ') {
            int index = ItemIndex();
            if (index >= 0) Toggle(index);
            // The space is used up here and does not reach the list box's own handling of typed
            // characters.
            return 0;
        }
        break;
    default:
        break;
    }
    return TCustomListBox::WndProc(msg, wp, lp);
}

bool TCheckListBox::CNDrawItem(DRAWITEMSTRUCT* dis) {
    if (int(dis->itemID) < 0 || int(dis->itemID) >= m_items.Count()) {
        // An empty list still shows where the focus is.
        if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
        return true;
    }
    HDC dc = dis->hDC;
    DcState keep(dc);
    RECT row = dis->rcItem;
    bool selected = (dis->itemState & ODS_SELECTED) != 0;

    RECT boxArea = row;
    boxArea.right = boxArea.left + kCheckColumn;
    HBRUSH window = CreateSolidBrush(ColorToRGB(m_color));
    FillRect(dc, &boxArea, window);
    DeleteObject(window);
    // Centres the box: a row of 18 pixels leaves (18 - 13) / 2 = 2 above it and 3 below.
    RECT box{row.left + 2, row.top + (row.bottom - row.top - kBoxSize) / 2, 0, 0};
    box.right = box.left + kBoxSize;
    box.bottom = box.top + kBoxSize;
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (Checked(int(dis->itemID))) state |= DFCS_CHECKED;
    if (!m_enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);

    RECT text = row;
    text.left += kCheckColumn;
    // The highlight brush belongs to the system and must not be deleted; only the brush created
    // for an unselected row is.
    HBRUSH back = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    if (!selected) back = CreateSolidBrush(ColorToRGB(m_color));
    FillRect(dc, &text, back);
    if (!selected) DeleteObject(back);
    SelectObject(dc, m_font.Handle());
    SetBkMode(dc, TRANSPARENT);
    // Selection is tested first, so a selected row keeps the highlight text colour even in a
    // disabled list.
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : m_enabled ? ColorToRGB(m_font.Color()) : GetSysColor(COLOR_GRAYTEXT));
    RECT t = text;
    t.left += 2;
    std::string s = m_items[int(dis->itemID)];
    // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
    DrawTextA(dc, s.c_str(), int(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    if (dis->itemState & ODS_FOCUS) DrawFocusRect(dc, &text);
    return true;
}

std::string TCheckListBox::InspectExtra() const {
    std::string out;
    for (int i = 0; i < m_items.Count(); ++i) {
        if (i) out += '\n';
        out += Checked(i) ? "[x] " : "[ ] ";
        out += m_items[i];
    }
    return out;
}

const TPropTable& TCheckListBox::ClassProps() {
    using P = TProps<TCheckListBox>;
    static const TPropTable t(&TCustomListBox::ClassProps(), {
        {"OnClickCheck", P::Event<&TCheckListBox::OnClickCheck>},
    });
    return t;
}
