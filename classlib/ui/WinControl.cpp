// TWinControl; see WinControl.h for the dispatch and painting model.
#include "ui/WinControl.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "rtl/Handles.h"
#include "ui/Forms.h"
#include "ui/Props.h"

namespace {

constexpr char kObjectProp[] = "ClassLib.Object";
thread_local TWinControl* t_creating = nullptr;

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

TControl* TWinControl::ControlAtPos(POINT p, bool includeDisabled) const {
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() || !c->Visible() || (!includeDisabled && !c->Enabled())) continue;
        RECT r = c->BoundsRect();
        if (PtInRect(&r, p)) return c;
    }
    return nullptr;
}

HBRUSH TWinControl::CNCtlColor(HDC dc) {
    SetTextColor(dc, ColorToRGB(m_font.Color()));
    SetBkColor(dc, ColorToRGB(m_color));
    if (m_brush) DeleteObject(m_brush);
    m_brush = CreateSolidBrush(ColorToRGB(m_color));
    return m_brush;
}

void TWinControl::EraseBackground(HDC dc) {
    RECT r = ClientRect();
    HBRUSH b = CreateSolidBrush(ColorToRGB(m_color));
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void TWinControl::PaintWindow(HDC dc) { PaintControls(dc); }

void TWinControl::PaintHandler(HDC dc, const RECT& update) {
    if (!m_doubleBuffered) {
        PaintWindow(dc);
        return;
    }
    RECT cr = ClientRect();
    const int w = cr.right - cr.left, h = cr.bottom - cr.top;
    if (w <= 0 || h <= 0) return;
    if (!m_paintBuffer || w != m_bufferWidth || h != m_bufferHeight) {
        m_paintBuffer.Reset(CreateCompatibleBitmap(dc, w, h));
        m_bufferWidth = w;
        m_bufferHeight = h;
    }
    TMemoryDC memory(m_paintBuffer ? CreateCompatibleDC(dc) : nullptr);
    if (!memory) {
        // Out of GDI memory: paint straight on the window rather than not at all.
        if (!(m_controlStyle & csOpaque)) EraseBackground(dc);
        PaintWindow(dc);
        return;
    }
    const HDC mem = memory.Get();
    DcState keep(mem);  // the buffer and palette go out of the DC before it is deleted
    SelectObject(mem, m_paintBuffer.Get());
    if (HPALETTE pal = FindPalette()) {
        SelectPalette(mem, pal, TRUE);
        RealizePalette(mem);
    }
    IntersectClipRect(mem, update.left, update.top, update.right, update.bottom);
    if (!(m_controlStyle & csOpaque)) EraseBackground(mem);
    PaintWindow(mem);
    BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top, mem, update.left,
           update.top, SRCCOPY);
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
    DcState keep(dc);
    OffsetViewportOrgEx(dc, x, y, nullptr);
    IntersectClipRect(dc, 0, 0, m_width, m_height);
    if (m_handle && m_defWndProc != DefWindowProcA) {
        // A predefined control paints itself on request.
        SendMessageA(m_handle, WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    } else {
        if (!(m_controlStyle & csOpaque)) EraseBackground(dc);
        PaintWindow(dc);
    }
    for (TControl* c : m_controls)
        if (c->IsWindowed() && c->Visible()) static_cast<TWinControl*>(c)->PaintTo(dc, c->Left(), c->Top());
}

HPALETTE TWinControl::FindPalette() {
    if (HPALETTE p = GetPalette()) return p;
    for (TControl* c : m_controls) {
        HPALETTE p = c->IsWindowed() ? static_cast<TWinControl*>(c)->FindPalette() : c->GetPalette();
        if (p) return p;
    }
    return nullptr;
}

void TWinControl::PaintControls(HDC dc) {
    for (TControl* c : m_controls) {
        if (c->IsWindowed() || !c->Visible()) continue;
        RECT r = c->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        DcState keep(dc);
        POINT org;
        GetWindowOrgEx(dc, &org);
        SetWindowOrgEx(dc, org.x - c->Left(), org.y - c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        c->PaintOn(dc);
    }
}

RECT TWinControl::ClientRect() const {
    if (m_handle) {
        RECT r;
        GetClientRect(m_handle, &r);
        return r;
    }
    return TControl::ClientRect();
}

void TWinControl::Realign() {
    if (m_aligning || HasState(csLoading) || HasState(csDestroying)) return;
    m_aligning = true;
    RECT r = ClientRect();
    int pw = r.right - r.left, ph = r.bottom - r.top;
    AdjustClientRect(r);
    auto place = [&](TAlign a) {
        std::vector<TControl*> list;
        for (TControl* c : m_controls)
            if (c->Align() == a && c->Visible()) list.push_back(c);
        // alTop and alLeft stack in their order on screen; alBottom and
        // alRight from the far edge inwards.
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
            case alTop: return x->Top() < y->Top();
            case alBottom: return x->Top() + x->Height() > y->Top() + y->Height();
            case alLeft: return x->Left() < y->Left();
            case alRight: return x->Left() + x->Width() > y->Left() + y->Width();
            default: return false;
            }
        });
        for (TControl* c : list) {
            int w = c->Width(), h = c->Height();
            switch (a) {
            case alTop:
                c->SetBoundsFromParent(r.left, r.top, r.right - r.left, h);
                r.top += c->Height();
                break;
            case alBottom:
                c->SetBoundsFromParent(r.left, r.bottom - h, r.right - r.left, h);
                r.bottom -= c->Height();
                break;
            case alLeft:
                c->SetBoundsFromParent(r.left, r.top, w, r.bottom - r.top);
                r.left += c->Width();
                break;
            case alRight:
                c->SetBoundsFromParent(r.right - w, r.top, w, r.bottom - r.top);
                r.right -= c->Width();
                break;
            case alClient:
                c->SetBoundsFromParent(r.left, r.top, r.right - r.left, r.bottom - r.top);
                break;
            default: break;
            }
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    for (TControl* c : m_controls)
        if (c->Align() == alNone) c->ApplyAnchors(pw, ph);
    m_aligning = false;
}

void TWinControl::BoundsChanged(bool sizeChanged) {
    if (sizeChanged) Realign();
}

void TWinControl::UpdateWindowBounds() {
    if (m_handle) SetWindowPos(m_handle, nullptr, m_left, m_top, m_width, m_height, SWP_NOZORDER | SWP_NOACTIVATE);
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

void TWinControl::Invalidate() {
    if (m_handle) InvalidateRect(m_handle, nullptr, (m_controlStyle & csOpaque) ? FALSE : TRUE);
}

void TWinControl::Repaint() {
    if (m_handle) {
        InvalidateRect(m_handle, nullptr, TRUE);
        UpdateWindow(m_handle);
    }
}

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

const TPropTable& TWinControl::ClassProps() {
    using P = TProps<TWinControl>;
    static const TPropTable t(&TControl::ClassProps(), {
        {"TabOrder", P::Value<&TWinControl::SetTabOrder, &TReader::Integer>},
        {"TabStop", P::Value<&TWinControl::SetTabStop, &TReader::Boolean>},
    });
    return t;
}
