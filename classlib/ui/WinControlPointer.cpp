// TWinControl and the pointer: which window and which windowless child it is
// over, the enter and leave messages as it moves, and the mouse input routed
// to windowless children; see WinControl.h.
#include "ui/WinControl.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "ui/ErrorBox.h"

namespace {

// The windows the pointer is over as they were last told (CM_MOUSEENTER
// sent, CM_MOUSELEAVE not yet), on this thread, and the timer that looks for
// the pointer while there are any.
thread_local std::vector<TWinControl*> t_entered;
thread_local UINT_PTR t_pointerTimer = 0;
thread_local bool t_checkingPointer = false;
constexpr UINT kPointerCheckMs = 40;

void CALLBACK PointerTimerProc(HWND, UINT, UINT_PTR, DWORD) noexcept {
    try {
        TWinControl::CheckPointer();
    } catch (...) {
        ApplicationHandleException(nullptr);
    }
}

}  // namespace

void TWinControl::UpdateMouseControl(TControl* c) {
    if (c == m_mouseControl) return;
    // The leave handler may free or hide this window, the control it leaves
    // or the one chosen to be entered: that one is entered only if it is
    // still a child here that takes the mouse (the next check of the pointer
    // finds whatever lies there now).
    const TAlive alive(*this);
    const std::optional<TAlive> next = c ? std::optional<TAlive>(*c) : std::nullopt;
    if (TControl* left = std::exchange(m_mouseControl, nullptr)) left->Perform(CM_MOUSELEAVE, 0, LPARAM(left));
    if (!alive || !c || !*next || c->Parent() != this || !c->Visible() || !c->Enabled()) return;
    m_mouseControl = c;
    c->Perform(CM_MOUSEENTER, 0, LPARAM(c));
}

TWinControl* TWinControl::WindowAt(POINT screen) {
    // A predefined control may be made of windows of its own (a combo box
    // holds an edit): the pointer over them is over the control.
    for (HWND h = WindowFromPoint(screen); h; h = GetParent(h)) {
        if (GetWindowThreadProcessId(h, nullptr) != GetCurrentThreadId()) return nullptr;
        if (TWinControl* w = FromHandle(h)) {
            // A window that takes no input (its form waits for a modal box)
            // is not entered.
            if (!IsWindowEnabled(h) || !IsWindowEnabled(GetAncestor(h, GA_ROOT))) return nullptr;
            return w;
        }
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) return nullptr;
    }
    return nullptr;
}

void TWinControl::PointerEntered() {
    if (m_mouseInside || !m_handle) return;
    m_mouseInside = true;
    t_entered.push_back(this);
    // Nothing tells a program that the pointer went on into another
    // program's window: while it is over one of ours, it is looked for.
    if (!t_pointerTimer) t_pointerTimer = SetTimer(nullptr, 0, kPointerCheckMs, PointerTimerProc);
    Perform(CM_MOUSEENTER, 0, LPARAM(this));
}

void TWinControl::PointerLeft() {
    const TAlive alive(*this);
    UpdateMouseControl(nullptr);
    if (!alive || !m_mouseInside) return;  // its child's leave handler may free it
    ForgetPointer();
    Perform(CM_MOUSELEAVE, 0, LPARAM(this));
}

void TWinControl::ForgetPointer() noexcept {
    m_mouseInside = false;
    std::erase(t_entered, this);
    if (t_entered.empty() && t_pointerTimer) {
        KillTimer(nullptr, t_pointerTimer);
        t_pointerTimer = 0;
    }
}

void TWinControl::CheckPointer() {
    // A handler below that runs the message loop finds the check under way.
    if (t_checkingPointer) return;
    t_checkingPointer = true;
    struct Done {
        ~Done() { t_checkingPointer = false; }
    } done;
    POINT p;
    const bool known = GetCursorPos(&p) != 0;
    // Leaves first: a control hears that it was left before the next one
    // hears that it was entered. A leave may show, hide or free windows, so
    // each window is judged afresh and one that is gone is skipped.
    const std::vector<TWinControl*> entered = t_entered;
    for (TWinControl* w : entered) {
        if (std::find(t_entered.begin(), t_entered.end(), w) == t_entered.end()) continue;
        if (known && WindowAt(p) == w) continue;
        w->PointerLeft();
    }
    if (!known) return;
    TWinControl* under = WindowAt(p);
    if (!under) return;
    const TAlive alive(*under);
    under->PointerEntered();
    if (!alive || !under->m_mouseInside) return;  // freed or left meanwhile
    // The windowless child there; none over the caption or the frame.
    TControl* child = nullptr;
    RECT client;
    if (ScreenToClient(under->m_handle, &p) && GetClientRect(under->m_handle, &client) && PtInRect(&client, p))
        child = under->ControlAtPos(p);
    under->UpdateMouseControl(child);
}

bool TWinControl::RouteMouse(UINT msg, WPARAM wp, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // Every handler called below may free this control; nothing of it is
    // touched after one has run unless it still exists.
    const TAlive alive(*this);
    if (msg == WM_MOUSEMOVE) {
        // The pointer itself says which window and which windowless child it
        // is over: under Wine a move can reach a window just shown or hidden
        // with a point the X server measured for another. A move that comes
        // late, after the pointer has gone on, still enters its window (not
        // when the mouse is captured and the move lies outside); the next
        // check tells it that it was left.
        CheckPointer();
        if (!alive) return false;
        RECT client;
        if (!m_mouseInside && GetClientRect(m_handle, &client) && PtInRect(&client, p)) PointerEntered();
        if (!alive) return false;
    }
    TControl* target = m_captureControl ? m_captureControl : ControlAtPos(p);
    unsigned shift = unsigned(wp);
    if (!target) {
        // Over none of its windowless children: the window's own, as any control hears them.
        if (m_defWndProc == DefWindowProcA) TControl::WndProc(msg, wp, lp);
        return bool(alive);
    }
    int x = p.x - target->Left(), y = p.y - target->Top();
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The capture first: taking it may tell a window that held it.
        SetCapture(m_handle);
        m_captureControl = target;
        if (msg == WM_LBUTTONDOWN) target->MouseDown(mbLeft, shift, x, y);
        else target->DoubleClickPress(shift, x, y);
        break;
    case WM_LBUTTONUP:
        m_captureControl = nullptr;
        if (GetCapture() == m_handle) ReleaseCapture();
        target->MouseUp(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN: target->MouseDown(mbRight, shift, x, y); break;
    case WM_RBUTTONUP: target->MouseUp(mbRight, shift, x, y); break;
    case WM_MOUSEMOVE: target->MouseMove(shift, x, y); break;
    default: break;
    }
    return bool(alive);
}
