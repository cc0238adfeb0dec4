// TWinControl: its window, the thunk and dispatch, its children and the
// properties its window shows; see WinControl.h for the dispatch and painting
// model. Painting, alignment, tab order and the pointer have files of their
// own (WinControlPaint.cpp, WinControlAlign.cpp, WinControlTabOrder.cpp,
// WinControlPointer.cpp).
#include "ui/WinControl.h"

#include <utility>

#include "rtl/Handles.h"
#include "ui/Forms.h"
#include "ui/Props.h"

namespace {

constexpr char kObjectProp[] = "ClassLib.Object";
thread_local TWinControl* t_creating = nullptr;

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    Destroying();
    ForgetPointer();
    // Children are un-parented, not freed: their owner frees them later.
    for (TControl* c : m_controls) c->m_parent = nullptr;
    m_controls.clear();
    if (m_handle) {
        // Nothing of this object may run while the window is torn down.
        RemovePropA(m_handle, kObjectProp);
        SetWindowLongPtrA(m_handle, GWLP_WNDPROC, LONG_PTR(m_defWndProc ? m_defWndProc : DefWindowProcA));
        DestroyWindow(m_handle);
        m_handle = nullptr;
    }
    if (m_brush) DeleteObject(m_brush);
}

TWinControl* TWinControl::FromHandle(HWND h) noexcept {
    return h ? static_cast<TWinControl*>(GetPropA(h, kObjectProp)) : nullptr;
}

void TWinControl::InsertControl(TControl* c) {
    m_controls.push_back(c);
    c->m_parent = this;
    if (c->m_parentFont) {
        c->m_inheriting = true;
        c->m_font.Assign(m_font);
        c->m_inheriting = false;
    }
    if (c->m_parentColor) {
        c->m_inheriting = true;
        c->SetColor(m_color);
        c->m_inheriting = false;
    }
    if (!c->HasState(csLoading)) c->UpdateAnchorRules();
    if (auto* w = dynamic_cast<TWinControl*>(c); w && m_handle && w->m_visible) {
        w->HandleNeeded();
    }
    if (c->m_align != alNone) Realign();
    if (!c->IsWindowed()) c->Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(m_controls.begin(), m_controls.end(), c);
    if (it == m_controls.end()) return;
    if (!c->IsWindowed()) c->Invalidate();
    m_controls.erase(it);
    c->m_parent = nullptr;
    if (m_mouseControl == c) m_mouseControl = nullptr;
    if (m_captureControl == c) m_captureControl = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->m_handle && !HasState(csDestroying)) w->DestroyHandle();
    if (c->m_align != alNone && !HasState(csDestroying)) Realign();
}

void TWinControl::Notification(TComponent* c, TOperation op) {
    TControl::Notification(c, op);
    if (op == opRemove) {
        if (m_mouseControl == c) m_mouseControl = nullptr;
        if (m_captureControl == c) m_captureControl = nullptr;
    }
}

void TWinControl::CreateParams(TCreateParams& p) {
    p.caption = m_caption;
    p.style = WS_CHILD | WS_CLIPSIBLINGS;
    if (m_visible) p.style |= WS_VISIBLE;
    if (!m_enabled) p.style |= WS_DISABLED;
    if (m_tabStop) p.style |= WS_TABSTOP;
    p.x = m_left;
    p.y = m_top;
    p.width = m_width;
    p.height = m_height;
    p.parent = m_parent ? m_parent->Handle() : nullptr;
}

void TWinControl::RegisterWindowClass(const TCreateParams& p) {
    WNDCLASSA wc{};
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (GetClassInfoA(inst, p.winClassName.c_str(), &wc)) return;
    wc = {};
    wc.style = p.classStyle;
    wc.lpfnWndProc = Thunk;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = p.winClassName.c_str();
    if (!RegisterClassA(&wc)) throw EOSError("Cannot register window class " + p.winClassName, GetLastError());
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
    if (!p.predefinedClass) RegisterWindowClass(p);
    t_creating = this;
    HWND h = CreateWindowExA(p.exStyle, p.winClassName.c_str(), p.caption.c_str(), p.style, p.x, p.y, p.width,
                             p.height, p.parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    t_creating = nullptr;
    if (!h) throw EOSError("Error creating window of class " + p.winClassName, GetLastError());
    if (p.predefinedClass) {
        m_handle = h;
        SetPropA(h, kObjectProp, this);
        m_defWndProc = WNDPROC(SetWindowLongPtrA(h, GWLP_WNDPROC, LONG_PTR(Thunk)));
    } else {
        m_defWndProc = DefWindowProcA;
    }
}

void TWinControl::CreateHandle() {
    if (m_handle) return;
    if (m_parent && !m_parent->m_handle) {
        m_parent->HandleNeeded();
        if (m_handle) return;  // made with the parent's, as a visible control
    }
    TCreateParams p;
    CreateParams(p);
    if (p.winClassName.empty()) p.winClassName = ClassName();
    CreateWindowHandle(p);
    InitializeWnd();
    // A new window comes at the bottom of its siblings, not in its place;
    // a parent making its children's windows stacks them once, after all.
    if (m_parent && !m_parent->m_makingChildren) m_parent->UpdateTabOrder();
}

void TWinControl::InitializeWnd() {
    SendMessageA(m_handle, WM_SETFONT, WPARAM(m_font.Handle()), FALSE);
    // A hidden control gets its window when it is first shown or asked for
    // its handle: windows nobody sees cost the start nothing.
    struct Making {
        bool& flag;
        explicit Making(bool& f) : flag(f) { flag = true; }
        ~Making() { flag = false; }
    } making(m_makingChildren);
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->m_visible) w->HandleNeeded();
    UpdateTabOrder();
    Realign();
}

void TWinControl::RecreateWnd() {
    if (!m_handle) return;
    const HWND focus = GetFocus();
    const bool hadFocus = focus && (focus == m_handle || IsChild(m_handle, focus));
    DestroyHandle();
    HandleNeeded();
    if (hadFocus && m_handle) ::SetFocus(m_handle);
}

HWND TWinControl::Handle() {
    if (!m_handle) CreateHandle();
    return m_handle;
}

void TWinControl::DestroyHandle() {
    if (!m_handle) return;
    for (TControl* c : m_controls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    HWND h = m_handle;
    ForgetPointer();
    RemovePropA(h, kObjectProp);
    SetWindowLongPtrA(h, GWLP_WNDPROC, LONG_PTR(m_defWndProc ? m_defWndProc : DefWindowProcA));
    m_handle = nullptr;
    m_defWndProc = nullptr;
    DestroyWindow(h);
}

LRESULT CALLBACK TWinControl::Thunk(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    TWinControl* self = static_cast<TWinControl*>(GetPropA(h, kObjectProp));
    if (!self && t_creating) {
        self = t_creating;
        t_creating = nullptr;
        self->m_handle = h;
        SetPropA(h, kObjectProp, self);
    }
    if (!self) return DefWindowProcA(h, msg, wp, lp);
    LRESULT r = 0;
    try {
        r = self->WndProc(msg, wp, lp);
    } catch (...) {
        ApplicationHandleException(self);
    }
    // The window's last message: the object lets go of it however that ended.
    if (msg == WM_NCDESTROY) {
        RemovePropA(h, kObjectProp);
        self->m_handle = nullptr;
        self->ForgetPointer();
    }
    return r;
}

LRESULT TWinControl::CallDefault(UINT msg, WPARAM wp, LPARAM lp) {
    if (!m_handle) return 0;  // Perform on a control whose window is not made yet
    WNDPROC proc = m_defWndProc ? m_defWndProc : DefWindowProcA;
    return CallWindowProcA(proc, m_handle, msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) { return DefaultHandler(msg, wp, lp); }

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        return TControl::WndProc(msg, wp, lp);  // on to the parent; no window procedure knows them
    case WM_COMMAND:
        if (TWinControl* child = FromHandle(HWND(lp)); child && lp) return child->CNCommand(HIWORD(wp));
        break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (TWinControl* child = hdr ? FromHandle(hdr->hwndFrom) : nullptr) return child->CNNotify(hdr);
        break;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (TWinControl* child = dis && dis->CtlType != ODT_MENU ? FromHandle(dis->hwndItem) : nullptr)
            if (child->CNDrawItem(dis)) return TRUE;
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (TWinControl* child = FromHandle(HWND(lp))) return LRESULT(child->CNCtlColor(HDC(wp)));
        break;
    case WM_ERASEBKGND:
        if (m_defWndProc == DefWindowProcA) {
            // A double-buffered window erases in its buffer.
            if (!m_doubleBuffered && !(m_controlStyle & csOpaque)) EraseBackground(HDC(wp));
            return 1;
        }
        break;
    case WM_PAINT:
        if (m_defWndProc == DefWindowProcA) {
            // EndPaint runs even when painting throws: the region is
            // validated, so the error is shown once, not at every repaint.
            TPaintDC dc(m_handle);
            PaintHandler(dc.Get(), dc.Info().rcPaint);
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        auto* wpos = reinterpret_cast<WINDOWPOS*>(lp);
        LRESULT r = CallDefault(msg, wp, lp);
        if (!(wpos->flags & SWP_NOSIZE) || !(wpos->flags & SWP_NOMOVE)) {
            RECT wr;
            GetWindowRect(m_handle, &wr);
            if (HWND parent = GetParent(m_handle); parent && (GetWindowLongA(m_handle, GWL_STYLE) & WS_CHILD))
                MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&wr), 2);
            bool sized = (wr.right - wr.left) != m_width || (wr.bottom - wr.top) != m_height;
            m_left = wr.left;
            m_top = wr.top;
            m_width = wr.right - wr.left;
            m_height = wr.bottom - wr.top;
            if (sized) Realign();
        }
        return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
        if (!RouteMouse(msg, wp, lp)) return 0;  // a handler freed this control
        break;
    case WM_NCMOUSEMOVE: {
        // Over the caption or the frame the pointer is still over this
        // window; it may have come from another one.
        const TAlive alive(*this);
        CheckPointer();
        if (!alive) return 0;  // a leave or enter handler freed it
        break;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // The capture is gone (a modal or error box came up, another window
        // took it): the windowless control that had the press hears no more
        // of it, and the next press goes where it lands. The default handling
        // of WM_CANCELMODE lets go of the capture.
        if (msg == WM_CANCELMODE || HWND(lp) != m_handle)
            if (TControl* c = std::exchange(m_captureControl, nullptr)) c->m_mouseDown = false;
        break;
    default:
        break;
    }
    return CallDefault(msg, wp, lp);
}

TControl* TWinControl::ControlAtPos(POINT p, bool includeDisabled) const {
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !c->Visible() || (!includeDisabled && !c->Enabled())) continue;
        RECT r = c->BoundsRect();
        if (PtInRect(&r, p)) return c;
    }
    return nullptr;
}

void TWinControl::TextChanged() {
    if (m_handle) SetWindowTextA(m_handle, m_caption.c_str());
    Invalidate();
}

void TWinControl::ParentPropsChanged(bool font, bool color) {
    for (TControl* c : m_controls) {
        c->m_inheriting = true;
        if (font && c->m_parentFont) c->m_font.Assign(m_font);
        if (color && c->m_parentColor) c->SetColor(m_color);
        c->m_inheriting = false;
    }
}

void TWinControl::FontChanged() {
    if (m_handle) SendMessageA(m_handle, WM_SETFONT, WPARAM(m_font.Handle()), TRUE);
    ParentPropsChanged(true, false);
    Invalidate();
}

void TWinControl::ColorChanged() {
    ParentPropsChanged(false, true);
    Invalidate();
}

void TWinControl::VisibleChanged() {
    if (m_handle) {
        ShowWindow(m_handle, m_visible ? SW_SHOWNA : SW_HIDE);
    } else if (m_visible && m_parent && m_parent->m_handle) {
        // Hidden when its parent's window was made: its own comes now, shown.
        HandleNeeded();
    }
    if (m_parent && m_align != alNone) m_parent->Realign();
}

void TWinControl::EnabledChanged() {
    if (m_handle) EnableWindow(m_handle, m_enabled);
    Invalidate();
}

const TPropTable& TWinControl::ClassProps() {
    using P = TProps<TWinControl>;
    static const TPropTable t(&TControl::ClassProps(), {
        {"TabOrder", P::Value<&TWinControl::SetTabOrder, &TReader::Integer>},
        {"TabStop", P::Value<&TWinControl::SetTabStop, &TReader::Boolean>},
    });
    return t;
}
