// Controls: the windowless TControl, the windowed TWinControl and the
// painted-by-us TCustomControl.
//
// A TWinControl is a real Win32 window. Its window procedure is bound in one
// thunk (a thread-local "being created" pointer claimed by the first message,
// a window property after that); predefined classes (BUTTON, EDIT) are
// subclassed and their old procedure kept. Dispatch has three tiers: WndProc
// (virtual) -> DefaultHandler (reflects WM_COMMAND/WM_NOTIFY/WM_CTLCOLOR* to
// the child's object, routes mouse input to windowless children) -> the old
// procedure or DefWindowProcA. No C++ exception leaves the thunk: it goes to
// Application->HandleException.
//
// Windowless children (labels, hot spots, the progress bar) are painted by
// their parent in z-order and get their mouse input from it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Handles.h"
#include "ui/Component.h"
#include "ui/FormReader.h"
#include "ui/Graphics.h"
#include "ui/Published.h"

class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = unsigned;  // bit per TAnchorKind
inline constexpr TAnchors kDefaultAnchors = (1u << akLeft) | (1u << akTop);
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton button, unsigned shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, unsigned shift, int x, int y)>;

// Component messages sent to controls (the class library's CM_* values).
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;

// What a control is and how it paints (the class library's control style).
enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1u << 0,
    // The control takes its component name as its caption while they agree.
    csSetCaption = 1u << 1,
    // The control covers its whole area: invalidating it erases nothing first.
    csOpaque = 1u << 2,
    // The control can be drawn into a copy of itself (kept for form designers).
    csReplicatable = 1u << 3,
    // A double-click is one click and then DblClick; without the flag its
    // second press is one more press (and a second click).
    csDoubleClicks = 1u << 4,
};
using TControlStyle = unsigned;  // bit per TControlStyleFlag

class TSizeConstraints {
public:
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0 = no limit
    // Clamps a proposed size to the limits.
    void Apply(int& width, int& height) const noexcept;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    const char* ClassName() const noexcept override { return "TControl"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TWinControl* Parent() const noexcept { return m_parent; }
    virtual void SetParent(TWinControl* parent);
    void SetParentComponent(TComponent* parent) override;

    int Left() const noexcept { return m_left; }
    int Top() const noexcept { return m_top; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void SetLeft(int v) { SetBounds(v, m_top, m_width, m_height); }
    void SetTop(int v) { SetBounds(m_left, v, m_width, m_height); }
    void SetWidth(int v) { SetBounds(m_left, m_top, v, m_height); }
    void SetHeight(int v) { SetBounds(m_left, m_top, m_width, v); }
    RECT BoundsRect() const noexcept { return {m_left, m_top, m_left + m_width, m_top + m_height}; }
    // An explicit move or resize: the anchors are measured again from here.
    virtual void SetBounds(int left, int top, int width, int height);

    virtual RECT ClientRect() const { return {0, 0, m_width, m_height}; }
    int ClientWidth() const { RECT r = ClientRect(); return r.right - r.left; }
    int ClientHeight() const { RECT r = ClientRect(); return r.bottom - r.top; }
    void SetClientWidth(int v) { SetBounds(m_left, m_top, m_width - ClientWidth() + v, m_height); }
    void SetClientHeight(int v) { SetBounds(m_left, m_top, m_width, m_height - ClientHeight() + v); }

    TAlign Align() const noexcept { return m_align; }
    void SetAlign(TAlign a);
    TAnchors Anchors() const noexcept { return m_anchors; }
    void SetAnchors(TAnchors a);
    TSizeConstraints& Constraints() noexcept { return m_constraints; }
    virtual void ConstraintsChanged();

    bool Visible() const noexcept { return m_visible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const noexcept { return m_enabled; }
    virtual void SetEnabled(bool v);
    // Visible here and in every parent.
    bool Showing() const noexcept;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string_view text);
    const std::string& Text() const noexcept { return m_caption; }
    void SetText(std::string_view text) { SetCaption(text); }

    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor c);
    bool ParentColor() const noexcept { return m_parentColor; }
    void SetParentColor(bool v);
    TFont& Font() noexcept { return m_font; }
    const TFont& Font() const noexcept { return m_font; }
    bool ParentFont() const noexcept { return m_parentFont; }
    void SetParentFont(bool v);

    const std::string& Hint() const noexcept { return m_hint; }
    void SetHint(std::string_view h) { m_hint = std::string(h); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    virtual void Click();
    virtual void DblClick();

    virtual void Invalidate();
    virtual void Repaint();
    virtual bool IsWindowed() const noexcept { return false; }

    // Mouse input routed by the parent (windowless) or from the window.
    virtual void MouseDown(TMouseButton button, unsigned shift, int x, int y);
    virtual void MouseUp(TMouseButton button, unsigned shift, int x, int y);
    virtual void MouseMove(unsigned shift, int x, int y);
    // The second press of a double-click (WM_LBUTTONDBLCLK).
    void DoubleClickPress(unsigned shift, int x, int y);
    // Delivers a message into the control's own message handling (WndProc)
    // at once, not through the queue; windowed or not.
    LRESULT Perform(UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); }

    TControlStyle ControlStyle() const noexcept { return m_controlStyle; }
    void SetControlStyle(TControlStyle s) noexcept { m_controlStyle = s; }
    // Moves the control to the top (end) or bottom (start) of its parent's
    // z-order; a windowless control among its windowless siblings.
    void BringToFront();
    void SendToBack();
    // The palette the control draws with, realised by its form; none here.
    virtual HPALETTE GetPalette() { return nullptr; }

    // Paints a windowless control on its parent's DC (origin moved to the
    // control, clipped to it).
    virtual void PaintOn(HDC dc) {}

    // What the inspection dump shows beyond the common fields.
    virtual std::string InspectChecked() const { return "-"; }
    virtual std::string InspectExtra() const { return {}; }

    void Loaded() override;

    // Alignment and anchoring move controls without re-measuring anchors.
    void SetBoundsFromParent(int left, int top, int width, int height);
    void ApplyAnchors(int parentWidth, int parentHeight);
    void UpdateAnchorRules();

protected:
    // The control's message handling. A windowless control handles the mouse
    // messages (client coordinates of the control) and nothing else; CM_*
    // messages reach overrides of this.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual void BoundsChanged(bool sizeChanged) {}
    virtual void TextChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void EnabledChanged() { Invalidate(); }
    void RequestAlign();
    void DoSetBounds(int left, int top, int width, int height);
    virtual void UpdateWindowBounds() {}

    TWinControl* m_parent = nullptr;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    TAlign m_align = alNone;
    TAnchors m_anchors = kDefaultAnchors;
    TSizeConstraints m_constraints;
    bool m_visible = true;
    bool m_enabled = true;
    std::string m_caption;
    std::string m_hint;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    bool m_parentFont = true;
    TFont m_font;
    bool m_inheriting = false;  // copying the parent's font or colour
    bool m_mouseDown = false;
    TControlStyle m_controlStyle = csSetCaption | csDoubleClicks;

    // Where the control stood relative to its parent's client size when its
    // anchors were last measured.
    struct AnchorRules {
        bool valid = false;
        int left = 0, top = 0, width = 0, height = 0;
        int parentWidth = 0, parentHeight = 0;
    } m_anchorRules;

    friend class TWinControl;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const noexcept override { return "TGraphicControl"; }
    TCanvas& Canvas() noexcept { return m_canvas; }
    void PaintOn(HDC dc) override;
    // Draws on the canvas; public so that code which holds the message loop
    // can draw at once.
    virtual void Paint() {}
    // Paints immediately on a DC of the parent window, outside WM_PAINT.
    void PaintNow();

protected:
    TCanvas m_canvas;
};

struct TCreateParams {
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    std::string winClassName;      // empty: the control's ClassName()
    bool predefinedClass = false;  // BUTTON, EDIT...: subclass after creation
    UINT classStyle = CS_DBLCLKS;
};

class TWinControl : public TControl {
    friend class TControl;  // z-order moves reorder the parent's list

public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    const char* ClassName() const noexcept override { return "TWinControl"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool IsWindowed() const noexcept override { return true; }
    HWND Handle();
    bool HandleAllocated() const noexcept { return m_handle != nullptr; }
    HWND WindowHandle() const noexcept { return m_handle; }
    void HandleNeeded() { (void)Handle(); }
    virtual void DestroyHandle();

    int ControlCount() const noexcept { return int(m_controls.size()); }
    TControl* Controls(int i) const { return m_controls.at(size_t(i)); }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);

    int TabOrder() const noexcept { return m_tabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const noexcept { return m_tabStop; }
    void SetTabStop(bool v);
    bool Focused() const noexcept;
    virtual void SetFocus();
    virtual bool CanFocus() const noexcept;

    // Lays out aligned children, then moves anchored ones.
    void Realign();
    virtual void AdjustClientRect(RECT& r) const {}
    RECT ClientRect() const override;

    void Invalidate() override;
    void Repaint() override;

    // Paints windowless children in z-order on dc.
    void PaintControls(HDC dc);
    // Paints the whole control (background unless opaque, its own surface,
    // windowless children, then windowed children) on dc with its top-left
    // corner at (x, y): off-screen pictures, tests.
    void PaintTo(HDC dc, int x, int y);
    // Paint off screen first, then copy to the window in one block: the
    // window never shows a half-painted state, and a windowless child that
    // reads what lies under it finds the complete picture.
    bool DoubleBuffered() const noexcept { return m_doubleBuffered; }
    void SetDoubleBuffered(bool v) noexcept { m_doubleBuffered = v; }
    // The first palette among this control and its children.
    HPALETTE FindPalette();
    // The windowless child under (x, y) in client coordinates, topmost first.
    TControl* ControlAtPos(POINT p, bool includeDisabled = false) const;

    static TWinControl* FromHandle(HWND h) noexcept;

    // The windowless child under the mouse, told CM_MOUSEENTER/CM_MOUSELEAVE.
    TControl* MouseControl() const noexcept { return m_mouseControl; }

    // Follows the pointer: every window it has left, caption and frame
    // included, hears CM_MOUSELEAVE, and the window under it (with its
    // windowless child there) CM_MOUSEENTER. Runs at every pointer move over
    // a window of ours, and on a short timer while the pointer is over one,
    // so that leaving into another program's window is heard too.
    static void CheckPointer();

protected:
    virtual void CreateParams(TCreateParams& params);
    virtual void CreateHandle();
    virtual void CreateWindowHandle(const TCreateParams& params);
    // After the window exists: fonts, children, z-order.
    virtual void InitializeWnd();

    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT DefaultHandler(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp);

    // Reflected notifications from the parent (WM_COMMAND, WM_NOTIFY).
    virtual LRESULT CNCommand(WORD code) { return 0; }
    virtual LRESULT CNNotify(NMHDR* hdr) { return 0; }
    // Reflected WM_DRAWITEM of an owner-drawn control; false: not handled.
    virtual bool CNDrawItem(DRAWITEMSTRUCT* dis) { return false; }
    // Colours of a predefined control: reflected WM_CTLCOLOR*.
    virtual HBRUSH CNCtlColor(HDC dc);

    // WM_PAINT of a window we paint ourselves.
    virtual void PaintWindow(HDC dc);
    // Paints the update area, through an off-screen buffer when double-buffered.
    void PaintHandler(HDC dc, const RECT& update);
    virtual void EraseBackground(HDC dc);

    void BoundsChanged(bool sizeChanged) override;
    void UpdateWindowBounds() override;
    void TextChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void Notification(TComponent* c, TOperation op) override;

    void UpdateTabOrder();
    void ParentPropsChanged(bool font, bool color);

    HWND m_handle = nullptr;
    WNDPROC m_defWndProc = nullptr;
    std::vector<TControl*> m_controls;  // windowless and windowed, in z-order
    int m_tabOrder = -1;
    bool m_tabStop = false;
    bool m_aligning = false;
    HBRUSH m_brush = nullptr;  // background brush for reflected colours
    TControl* m_mouseControl = nullptr;
    TControl* m_captureControl = nullptr;
    bool m_mouseInside = false;  // the pointer is over the window (CM_MOUSEENTER sent)
    bool m_doubleBuffered = false;
    // The off-screen buffer of a double-buffered control, kept while its
    // size stays.
    TGdiObject m_paintBuffer;
    int m_bufferWidth = 0, m_bufferHeight = 0;

private:
    static LRESULT CALLBACK Thunk(HWND h, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    static void RegisterWindowClass(const TCreateParams& params);
    void RouteMouse(UINT msg, WPARAM wp, LPARAM lp);
    void UpdateMouseControl(TControl* c);
    // The window of this thread under the screen point (the nearest of ours
    // above a predefined control's own child); none over another program's
    // window or a disabled one.
    static TWinControl* WindowAt(POINT screen);
    void PointerEntered();
    void PointerLeft();
    // Forgets the window without telling it (it is going).
    void ForgetPointer() noexcept;
};

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    const char* ClassName() const noexcept override { return "TCustomControl"; }
    TCanvas& Canvas() noexcept { return m_canvas; }
    virtual void Paint() {}

protected:
    void PaintWindow(HDC dc) override;
    TCanvas m_canvas;
};

// Names shared by the property tables of several classes.
inline constexpr TEnumName kAlignNames[] = {{"alNone", alNone},   {"alTop", alTop},     {"alBottom", alBottom},
                                           {"alLeft", alLeft},   {"alRight", alRight}, {"alClient", alClient}};
inline constexpr TEnumName kAnchorNames[] = {
    {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
inline constexpr TEnumName kAlignmentNames[] = {
    {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
inline constexpr TEnumName kLayoutNames[] = {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};
inline constexpr TEnumName kFontStyleNames[] = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
