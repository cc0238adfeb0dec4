// Forms; see Form.h.
#include "ui/Form.h"

#include <algorithm>

#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "ui/Application.h"
#include "ui/InspectProtocol.h"
#include "ui/Menus.h"
#include "ui/Props.h"
#include "ui/Screen.h"
#include "ui/StartSteps.h"

namespace {

// Runs top-level windows from construction to release: the form's resource, its window, menu,
// modal loop, closing and inspection dump. A new form enters the Screen's list, AfterConstruction
// reads its components and fires OnCreate, and the first time it becomes visible it is placed and
// its window made. Border and form style are kept in fields, so they can be set before the window
// exists; CreateParams then carries them into it and InitializeWnd attaches the menu and reads
// back the real size. During a modal run Close only sets m_modalResult, and the loop in ShowModal
// does the closing.
UINT InspectMessage() {
    static UINT msg = RegisterWindowMessageA(kInspectMessageName);
    return msg;
}


// Writes one tab-separated line per control, parents before their children, with the depth as the
// first field. The bounds are passed in because the form at the top is given in screen coordinates
// while the children use their own BoundsRect. The extra field is left out when empty, so lines
// differ in their number of fields.
void DumpControl(std::string& out, TControl* c, int depth, const RECT& bounds) {
    // A control without a window of its own reports handle 0.
    HWND h = c->IsWindowed() ? static_cast<TWinControl*>(c)->WindowHandle() : nullptr;
    out += std::to_string(depth);
    out += '\t';
    out += EscapeInspectField(c->Name());
    out += '\t';
    out += c->ClassName();
    out += '\t';
    out += EscapeInspectField(c->Caption());
    for (const std::string& field :
         {std::string(c->Visible() ? "1" : "0"), std::string(c->Enabled() ? "1" : "0"), c->InspectChecked(),
          std::to_string(bounds.left), std::to_string(bounds.top), std::to_string(bounds.right - bounds.left),
          std::to_string(bounds.bottom - bounds.top),
          LowerCase(IntToHex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)), 0))}) {
        out += '\t';
        out += field;
    }
    std::string extra = c->InspectExtra();
    if (!extra.empty()) {
        out += '\t';
        out += EscapeInspectField(extra);
    }
    out += '\n';
    if (auto* w = dynamic_cast<TWinControl*>(c))
        for (int i = 0; i < w->ControlCount(); ++i) DumpControl(out, w->Controls(i), depth + 1, w->Controls(i)->BoundsRect());
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // Forms start hidden, so no window is made for showing until VisibleChanged sees the form turn
    // visible.
    m_visible = false;
    m_color = clBtnFace;
    m_parentColor = false;
    m_parentFont = false;
    m_width = 320;
    m_height = 240;
    // The list holds a plain pointer; the destructor must take it out again.
    Screen->m_forms.push_back(this);
}

// The tag makes AfterConstruction skip the resource; OnCreate still fires.
TCustomForm::TCustomForm(TComponent* owner, CreateNewTag) : TCustomForm(owner) { m_createNew = true; }

TCustomForm::~TCustomForm() {
    Destroying();
    // The window goes before the menu it shows, and would take the menu with it.
    DetachMenu();
    auto& forms = Screen->m_forms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void TCustomForm::BeforeDestruction() noexcept {
    TWinControl::BeforeDestruction();
    DoDestroy();
}

// An exception leaving a noexcept function would end the process, so an error in OnDestroy is
// handed to the application's handler here.
void TCustomForm::DoDestroy() noexcept {
    try {
        CallEvent(OnDestroy, this);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

// Reads the form's components and then fires OnCreate, so the handler finds them in place.
// ClassName is virtual and names the resource: a class TSetupForm would look for "TSETUPFORM". The
// call cannot move into the constructor, where it would not yet reach the derived class.
void TCustomForm::AfterConstruction() {
    try {
        if (!m_createNew) {
            std::string resName = UpperCase(ClassName());
            TResourceStream res(GetModuleHandleA(nullptr), resName, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
            std::string text(static_cast<const char*>(res.Memory()), size_t(res.Size()));
            ReadComponentText(this, text, resName);
            MarkStep(ClassName(), "read");
        }
        DoCreate();
    } catch (...) {
        // A form whose creation failed must not fire OnDestroy when it is freed, as its handler
        // could count on work that was never done.
        OnDestroy = nullptr;
        throw;
    }
}

void TCustomForm::DoCreate() {
    // An error in OnCreate is shown in the standard error box and the form
    // still comes up, as the class library does.
    if (!OnCreate) return;
    try {
        CallEvent(OnCreate, this);
    } catch (...) {
        // With no Application to show the error, it goes on to AfterConstruction, which clears
        // OnDestroy and passes it to the caller.
        if (!Application) throw;
        Application->HandleException(this);
    }
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    // One button may be both the default and the cancel button, so each pointer is tested on its
    // own.
    if (op == opRemove) {
        if (c == m_defaultButton) m_defaultButton = nullptr;
        if (c == m_cancelButton) m_cancelButton = nullptr;
        if (c == m_menu) {
            if (c->HasState(csDestroying)) {
                // The menu is being freed: the window lets go of its bar,
                // and the menu, whose own part is gone, is asked nothing.
                if (m_handle) ::SetMenu(m_handle, nullptr);
                m_menu = nullptr;
            } else {
                // This menu lives on, so DetachMenu can still clear its link to the form.
                DetachMenu();
            }
        }
    }
}

// The form does not own the button. FreeNotification asks for the opRemove call in which
// Notification clears the pointer, so a freed button leaves none dangling.
void TCustomForm::SetDefaultButton(TWinControl* b) {
    m_defaultButton = b;
    if (b) FreeNotification(b);
}

void TCustomForm::SetCancelButton(TWinControl* b) {
    m_cancelButton = b;
    if (b) FreeNotification(b);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == m_menu) return;
    DetachMenu();
    if (!menu) return;
    // A menu serves one window at a time. The form now showing it lets go first, and its
    // DetachMenu clears the menu's link before this form takes it over.
    if (auto* other = dynamic_cast<TCustomForm*>(menu->Window()); other && other != this) other->SetMenu(nullptr);
    m_menu = menu;
    FreeNotification(menu);
    // Without a window the menu is only remembered; InitializeWnd attaches it.
    if (m_handle) AttachMenu();
}

void TCustomForm::AttachMenu() {
    if (!m_menu || !m_handle) return;
    m_menu->SetWindow(this);
    // SetMenu redraws the frame with the bar itself.
    ::SetMenu(m_handle, m_menu->Handle());
    // The window keeps its outer size; the bar takes its height from the client area.
    Realign();
}

void TCustomForm::DetachMenu() noexcept {
    if (!m_menu) return;
    if (m_handle) ::SetMenu(m_handle, nullptr);
    // The link is cleared only while it names this form, so a menu linked to another form keeps
    // that link.
    if (m_menu->Window() == this) m_menu->SetWindow(nullptr);
    m_menu = nullptr;
}

void TCustomForm::DestroyHandle() {
    // Windows destroys the menu of a window it destroys; the menu is ours.
    if (m_handle && m_menu) ::SetMenu(m_handle, nullptr);
    TWinControl::DestroyHandle();
}

void TCustomForm::SetFormStyle(TFormStyle s) {
    if (s == m_formStyle) return;
    m_formStyle = s;
    // An existing window becomes topmost through SetWindowPos, not by setting the style bit.
    // Before that, WindowExStyle carries the choice into CreateParams.
    if (m_handle)
        SetWindowPos(m_handle, s == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::Activated(bool active) { CallEvent(active ? OnActivate : OnDeactivate, this); }

// CreateParams, ClientRect and SetBorderStyle all take the style from here, so the frame worked
// out before the window exists matches the one it gets. WS_VISIBLE is left out, and SetBorderStyle
// has to add it itself.
DWORD TCustomForm::WindowStyle() const noexcept {
    DWORD s = WS_CLIPCHILDREN;
    switch (m_borderStyle) {
    case bsNone: s |= WS_POPUP; break;
    case bsSingle: s |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER; break;
    case bsSizeable: s |= WS_OVERLAPPEDWINDOW; break;
    case bsDialog: s |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_DLGFRAME; break;
    case bsToolWindow: s |= WS_CAPTION | WS_SYSMENU | WS_BORDER; break;
    case bsSizeToolWin: s |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    return s;
}

DWORD TCustomForm::WindowExStyle() const noexcept {
    DWORD ex = WS_EX_CONTROLPARENT;
    if (m_borderStyle == bsDialog) ex |= WS_EX_DLGMODALFRAME;
    if (m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
    if (m_formStyle == fsStayOnTop) ex |= WS_EX_TOPMOST;
    return ex;
}

void TCustomForm::SetBorderStyle(TBorderStyle s) {
    if (s == m_borderStyle) return;
    // Measured before m_borderStyle changes, since without a window ClientRect derives the frame
    // from it.
    RECT before = ClientRect();
    m_borderStyle = s;
    if (m_handle) {
        // Setting the style replaces all its bits; without WS_VISIBLE a window on screen would be
        // marked hidden.
        SetWindowLongA(m_handle, GWL_STYLE, LONG(WindowStyle() | (m_visible ? WS_VISIBLE : 0)));
        SetWindowLongA(m_handle, GWL_EXSTYLE, LONG(WindowExStyle() & ~DWORD(WS_EX_TOPMOST)));
        // Windows keeps the old frame until SWP_FRAMECHANGED makes it work out the frame again.
        SetWindowPos(m_handle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    } else {
        // The client area keeps its size, as when a form file sets both.
        RECT after = ClientRect();
        // If the client width was 320 and the new frame would leave 312, the form grows by 8 to
        // keep 320.
        SetBounds(m_left, m_top, m_width + (before.right - after.right), m_height + (before.bottom - after.bottom));
    }
}

RECT TCustomForm::ClientRect() const {
    if (m_handle) return TWinControl::ClientRect();
    // Before the window exists the client area is what the frame leaves.
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle gives the frame's thickness. A result of {-4, -23, 4, 4} means 8
    // across and 27 down, so a form of 320 by 240 has a client area of 312 by 213. A form smaller
    // than its frame gets 0, not a negative size.
    AdjustWindowRectEx(&frame, WindowStyle(), m_menu != nullptr, WindowExStyle());
    int w = m_width - (frame.right - frame.left), h = m_height - (frame.bottom - frame.top);
    return {0, 0, std::max(w, 0), std::max(h, 0)};
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    DoSetBounds(left, top, width, height);
    // Without a window no size message arrives, so the children are aligned here.
    if (!m_handle) Realign();
}

void TCustomForm::ConstraintsChanged() { DoSetBounds(m_left, m_top, m_width, m_height); }

void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.style = WindowStyle();
    p.exStyle = WindowExStyle();
    // A form is a top-level window, whatever component owns it.
    p.parent = nullptr;
    p.classStyle = CS_DBLCLKS;
    // CW_USEDEFAULT leaves the choice to Windows, so m_left, m_top, m_width and m_height are not
    // yet true; InitializeWnd reads them back.
    if (m_position == poDefault || m_position == poDefaultPosOnly) p.x = p.y = CW_USEDEFAULT;
    if (m_position == poDefault || m_position == poDefaultSizeOnly) p.width = p.height = CW_USEDEFAULT;
}

void TCustomForm::InitializeWnd() {
    // The bar goes on first because it takes height from the client area that the children are
    // aligned in below.
    AttachMenu();
    TWinControl::InitializeWnd();
    // The window manager may have given another size than asked for.
    RECT wr;
    GetWindowRect(m_handle, &wr);
    m_width = wr.right - wr.left;
    m_height = wr.bottom - wr.top;
    if (m_position == poDefault || m_position == poDefaultPosOnly) {
        // Where Windows put it.
        m_left = wr.left;
        m_top = wr.top;
    }
    Realign();
}

void TCustomForm::PlaceOnScreen() {
    // Placing happens once, so a form that is hidden and shown again stays where the user moved
    // it.
    if (m_placed) return;
    m_placed = true;
    if (m_position == poScreenCenter || m_position == poDesktopCenter ||
        (m_position == poMainFormCenter || m_position == poOwnerFormCenter)) {
        // A form 320 wide on a screen of 1024 gets x = 352. This also stands for the form-centred
        // positions when there is no other main form with a window.
        int x = (GetSystemMetrics(SM_CXSCREEN) - m_width) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - m_height) / 2;
        if (m_position == poMainFormCenter || m_position == poOwnerFormCenter) {
            if (Application && Application->MainForm() && Application->MainForm() != this &&
                Application->MainForm()->HandleAllocated()) {
                TCustomForm* mf = Application->MainForm();
                x = mf->Left() + (mf->Width() - m_width) / 2;
                y = mf->Top() + (mf->Height() - m_height) / 2;
            }
        }
        // A form larger than the screen would start off its edge: 1200 wide on 1024 gives -88,
        // which is raised to 0 so the top left corner stays in reach.
        DoSetBounds(std::max(x, 0), std::max(y, 0), m_width, m_height);
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    // Also brings a form forward that was already visible.
    if (m_handle) SetForegroundWindow(m_handle);
}

namespace {
int ShowCommand(TWindowState s) noexcept {
    return s == wsMaximized ? SW_SHOWMAXIMIZED : s == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
}
}  // namespace

void TCustomForm::SetWindowState(TWindowState s) {
    if (s == m_windowState) return;
    m_windowState = s;
    // ShowWindow would make a hidden form appear, so for that one the state is only stored and
    // VisibleChanged applies it later.
    if (m_handle && m_visible) ShowWindow(m_handle, ShowCommand(s));
}

void TCustomForm::VisibleChanged() {
    if (m_visible) {
        // Placed before the window is made, so it is created in its final position.
        PlaceOnScreen();
        if (!m_handle) {
            HandleNeeded();
            MarkStep(ClassName(), "windows made");
        }
        // SW_SHOW keeps the window's present size and state, whereas SW_SHOWNORMAL would restore
        // one that is minimized or maximized.
        ShowWindow(m_handle, m_windowState == wsNormal ? SW_SHOW : ShowCommand(m_windowState));
        MarkStep(ClassName(), "shown");
        CallEvent(OnShow, this);
    } else if (m_handle) {
        ShowWindow(m_handle, SW_HIDE);
    }
}

void TCustomForm::TextChanged() {
    if (m_handle) SetWindowTextA(m_handle, m_caption.c_str());
}

void TCustomForm::DoClose(TCloseAction& action) {
    CallEvent(OnClose, this, action);
}

bool TCustomForm::CloseQuery() {
    // Closing is allowed unless the OnCloseQuery handler says otherwise.
    bool canClose = true;
    CallEvent(OnCloseQuery, this, canClose);
    return canClose;
}

// Asks CloseQuery first, then OnClose, whose handler may change the action; caNone keeps the form
// open.
void TCustomForm::Close() {
    if (!CloseQuery()) return;
    // The modal loop sees the result and calls DoClose itself, so OnClose is not fired here. A
    // result that is already set, such as a button's, is kept.
    if (m_modal) {
        if (m_modalResult == mrNone) m_modalResult = mrCancel;
        return;
    }
    TCloseAction action = (Application && Application->MainForm() == this) ? caFree : caHide;
    DoClose(action);
    if (action == caNone) return;
    // For the main form any action but caNone ends the application, even if the handler changed
    // caFree to caHide.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caHide) Hide();
    else if (action == caFree) Release();
    else if (action == caMinimize && m_handle) ShowWindow(m_handle, SW_MINIMIZE);
}

// The form is queued and not deleted on the spot, so Close can be called from one of its own
// handlers without the object vanishing under it.
void TCustomForm::Release() {
    if (Application) Application->QueueRelease(this);
}

TModalResult TCustomForm::ShowModal() {
    if (m_visible || m_modal) throw EInvalidOperation("Cannot make a visible window modal");
    // Every other form is disabled while this one is up.
    std::vector<HWND> disabled;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        // Only windows that were enabled are disabled and remembered. When one modal form opens
        // another, the inner run thus leaves disabled what the outer one had disabled.
        if (f != this && f->HandleAllocated() && IsWindowEnabled(f->WindowHandle())) {
            EnableWindow(f->WindowHandle(), FALSE);
            disabled.push_back(f->WindowHandle());
        }
    }
    m_modal = true;
    m_modalResult = mrNone;
    TModalResult result = mrCancel;
    try {
        Show();
        while (m_modalResult == mrNone) {
            // A false return ends the run as cancelled without firing OnClose. The quit message is
            // posted again so that the message loop outside this one ends too.
            if (!Application->HandleMessage()) {
                m_modalResult = mrCancel;
                PostQuitMessage(0);
            } else if (m_modalResult != mrNone) {
                // A handled message has set a result. OnClose may refuse it with caNone, which
                // resets the result and keeps the loop going.
                TCloseAction action = caHide;
                DoClose(action);
                if (action == caNone) m_modalResult = mrNone;
            }
        }
        result = m_modalResult;
    } catch (...) {
        m_modal = false;
        // The error path must enable the other forms too, or the application would stay locked.
        for (HWND h : disabled) EnableWindow(h, TRUE);
        Hide();
        throw;
    }
    // Enabled before this form hides: with all its other windows disabled, Windows would activate
    // some other application's window instead.
    for (HWND h : disabled) EnableWindow(h, TRUE);
    Hide();
    m_modal = false;
    return result;
}

std::string TCustomForm::InspectionDump() {
    std::string out;
    // Once the window exists its screen rectangle replaces the stored bounds. The menu's entries
    // follow the whole control tree, at depth 1.
    RECT wr = BoundsRect();
    if (m_handle) GetWindowRect(m_handle, &wr);
    DumpControl(out, this, 0, wr);
    if (m_menu) m_menu->Inspect(out, 1);
    return out;
}

LRESULT TCustomForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // RegisterWindowMessageA gives 0 when it fails, and 0 is WM_NULL, which must not be taken for
    // a request.
    if (msg == InspectMessage() && msg != 0) {
        std::string dump = InspectionDump();
        COPYDATASTRUCT cds{kInspectCopyDataTag, DWORD(dump.size()), dump.data()};
        // The wParam is the window that asked. SendMessageA returns only after that window has
        // handled the data, so the local string lives long enough, and the asker has the dump
        // before it gets the answer code.
        SendMessageA(HWND(wp), WM_COPYDATA, WPARAM(m_handle), LPARAM(&cds));
        return kInspectAnswered;
    }
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_GETMINMAXINFO: {
        // The default handling fills in the system's figures first, and constraints above 0 then
        // replace them. The maximum also goes into ptMaxSize, so a maximized window keeps to it as
        // well.
        LRESULT r = CallDefault(msg, wp, lp);
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        const TSizeConstraints& c = m_constraints;
        if (c.MinWidth > 0) mmi->ptMinTrackSize.x = c.MinWidth;
        if (c.MinHeight > 0) mmi->ptMinTrackSize.y = c.MinHeight;
        if (c.MaxWidth > 0) mmi->ptMaxTrackSize.x = mmi->ptMaxSize.x = c.MaxWidth;
        if (c.MaxHeight > 0) mmi->ptMaxTrackSize.y = mmi->ptMaxSize.y = c.MaxHeight;
        return r;
    }
    case WM_COMMAND:
        // A chosen menu item: no control window, notification code 0.
        if (lp == 0 && HIWORD(wp) == 0 && m_menu && m_menu->DispatchCommand(LOWORD(wp))) return 0;
        break;
    case WM_DESTROY:
        if (m_menu) ::SetMenu(m_handle, nullptr);  // the menu outlives the window
        break;
    case WM_ACTIVATE: {
        bool active = LOWORD(wp) != WA_INACTIVE;
        // Noted before the default handling, while the focus may still be on one of this form's
        // controls.
        if (!active) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_handle, focus)) m_lastFocus = focus;
        }
        LRESULT r = TWinControl::WndProc(msg, wp, lp);
        // The high word is nonzero for a minimized window, which is given no focus.
        if (active && !HIWORD(wp)) {
            // The default handling gives the keyboard to the form itself: hand
            // it back to the control that had it, or the first that takes it.
            HWND focus = GetFocus();
            if (!focus || !IsChild(m_handle, focus)) {
                // The remembered handle may be stale: its control can have been destroyed, hidden
                // or disabled since, so it is tested before use.
                HWND want = m_lastFocus;
                if (!want || !IsWindow(want) || !IsChild(m_handle, want) || !IsWindowVisible(want) ||
                    !IsWindowEnabled(want))
                    want = GetNextDlgTabItem(m_handle, nullptr, FALSE);
                if (want) ::SetFocus(want);
            }
        }
        // Fired after the focus is settled, so a handler that moves the focus has the last word.
        Activated(active);
        return r;
    }
    case WM_QUERYNEWPALETTE:
        return RealizeControlPalette(true) ? TRUE : FALSE;
    // Realizing our own palette can send this message back to us; answering it again would go
    // round in a loop.
    case WM_PALETTECHANGED:
        // Another window took the palette: fit ours in behind it.
        if (HWND(wp) != m_handle) RealizeControlPalette(false);
        return 0;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

// Returns true when there was a palette to realize, whether or not any colour changed.
// SelectPalette's last argument is TRUE for a background palette, hence the reversed flag.
bool TCustomForm::RealizeControlPalette(bool foreground) {
    HPALETTE pal = FindPalette();
    if (!pal || !m_handle) return false;
    TClientDC dc(m_handle);
    if (!dc) return false;
    HPALETTE old = SelectPalette(dc.Get(), pal, foreground ? FALSE : TRUE);
    UINT changed = RealizePalette(dc.Get());
    // The old palette goes back before the device context is released.
    SelectPalette(dc.Get(), old, TRUE);
    // Colours moved in the system palette: repaint with the new mapping.
    if (changed != 0 && changed != GDI_ERROR) RedrawWindow(m_handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    return true;
}

const TPropTable& TCustomForm::ClassProps() {
    using P = TProps<TCustomForm>;
    // The name tables are static because they are passed as template arguments, which need static
    // storage.
    static constexpr TEnumName kBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable},
                                                  {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow},
                                                  {"bsSizeToolWin", bsSizeToolWin}};
    static constexpr TEnumName kPositions[] = {{"poDesigned", poDesigned}, {"poDefault", poDefault},
                                               {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
                                               {"poScreenCenter", poScreenCenter}, {"poDesktopCenter", poDesktopCenter},
                                               {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter}};
    static constexpr TEnumName kFormStyles[] = {{"fsNormal", fsNormal}, {"fsStayOnTop", fsStayOnTop}};
    static constexpr TEnumName kStates[] = {
        {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};
    // Built on the first call and linked to TWinControl's table, so only what a form adds is
    // listed.
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"BorderStyle", P::Enum<&TCustomForm::SetBorderStyle, kBorderStyles>},
        {"Position", P::Enum<&TCustomForm::SetPosition, kPositions>},
        {"KeyPreview", P::Value<&TCustomForm::SetKeyPreview, &TReader::Boolean>},
        {"WindowState", P::Enum<&TCustomForm::SetWindowState, kStates>},
        {"PixelsPerInch", P::Value<&TCustomForm::PixelsPerInch, &TReader::Integer>},
        {"TextHeight", P::Value<&TCustomForm::TextHeight, &TReader::Integer>},
        {"OnCreate", P::Event<&TCustomForm::OnCreate>},
        {"OnDestroy", P::Event<&TCustomForm::OnDestroy>},
        {"OnShow", P::Event<&TCustomForm::OnShow>},
        {"OnCloseQuery", P::Event<&TCustomForm::OnCloseQuery>},
        {"OnClose", P::Event<&TCustomForm::OnClose>},
        {"OnKeyPress", P::Event<&TCustomForm::OnKeyPress>},
        {"OnActivate", P::Event<&TCustomForm::OnActivate>},
        {"OnDeactivate", P::Event<&TCustomForm::OnDeactivate>},
        {"FormStyle", P::Enum<&TCustomForm::SetFormStyle, kFormStyles>},
        {"Menu", P::Code([](TCustomForm& self, const FormValue& v, TReader& r) {
             // Menu names another component, so the reader gets a callback to run with that
             // component. The callback keeps a copy of the line for its error message but only
             // references to the form and the reader, which must both live until it runs.
             r.Reference(v, [form = &self, &r, line = v.line](TComponent* m) {
                 auto* menu = dynamic_cast<TMainMenu*>(m);
                 if (!menu) r.Fail(line, m->Name() + " is no TMainMenu");
                 form->SetMenu(menu);
             });
         })},
    });
    return t;
}

// The search starts at the control itself, so a form gives itself. A null control, or one whose
// parents include no form, gives nullptr.
TCustomForm* GetParentForm(TControl* control) noexcept {
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return nullptr;
}
