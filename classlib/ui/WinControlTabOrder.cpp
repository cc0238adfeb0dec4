// TWinControl's tab order, the stacking of sibling windows that follows it,
// and the keyboard focus; see WinControl.h.
#include "ui/WinControl.h"

#include <algorithm>
#include <vector>

void TWinControl::SetTabOrder(int order) {
    m_tabOrder = order;
    if (m_parent) m_parent->UpdateTabOrder();
}

void TWinControl::SetTabStop(bool v) {
    m_tabStop = v;
    if (m_handle) {
        LONG style = GetWindowLongA(m_handle, GWL_STYLE);
        SetWindowLongA(m_handle, GWL_STYLE, v ? style | WS_TABSTOP : style & ~WS_TABSTOP);
        if (m_parent) m_parent->UpdateTabOrder();  // its place in the z-order goes with it
    }
}

void TWinControl::UpdateTabOrder() {
    if (!m_handle) return;
    // Tab walks the sibling windows in z-order, stopping at WS_TABSTOP ones and
    // stepping into WS_EX_CONTROLPARENT ones: those stack on top, in TabOrder
    // (controls without one after, in the order made). Tab never sees the
    // rest, so they lie beneath, the later made above the earlier, as
    // windowless controls lie beneath every window: a status bar cannot cover
    // the buttons set over its edge.
    auto seenByTab = [](HWND h) {
        return (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) || (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    };
    std::vector<TWinControl*> stack, unseen;
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->m_handle)
            (seenByTab(w->m_handle) ? stack : unseen).push_back(w);
    std::stable_sort(stack.begin(), stack.end(), [](TWinControl* a, TWinControl* b) {
        unsigned x = unsigned(a->m_tabOrder), y = unsigned(b->m_tabOrder);  // -1 sorts last
        return x < y;
    });
    stack.insert(stack.end(), unseen.rbegin(), unseen.rend());
    HWND after = HWND_TOP;
    for (TWinControl* w : stack) {
        SetWindowPos(w->m_handle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = w->m_handle;
    }
}

bool TWinControl::Focused() const noexcept { return m_handle && GetFocus() == m_handle; }

bool TWinControl::CanFocus() const noexcept {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}
