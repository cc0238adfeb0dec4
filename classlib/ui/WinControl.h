// WinControl: TWinControl, the windowed control.
//
// A TWinControl is a real Win32 window. Its window procedure is bound in one
// thunk (a thread-local "being created" pointer claimed by the first message,
// a window property after that); predefined classes (BUTTON, EDIT) are
// subclassed and their old procedure kept. Dispatch has three tiers: WndProc
// (virtual) -> DefaultHandler (reflects WM_COMMAND/WM_NOTIFY/WM_CTLCOLOR* to
// the child's object, routes mouse input to windowless children) -> the old
// procedure or DefWindowProcA. No C++ exception leaves the thunk: it goes to
// ApplicationHandleException.
//
// It paints its windowless children in z-order, double-buffered when asked,
// routes their mouse input to them, and follows the pointer across windows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "rtl/Handles.h"
#include "ui/Control.h"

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
    // Makes the window again, for a style only creation can give. It keeps
    // its place among its siblings and the focus when it had it; what the
    // control keeps of its own (text, items, selection) a DestroyHandle
    // override saves and InitializeWnd gives to the new window.
    void RecreateWnd();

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
    // Windowless and windowed, in the order they were put here as
    // BringToFront and SendToBack leave it: windowless ones paint and take
    // the mouse in this order; windows stack as UpdateTabOrder puts them.
    std::vector<TControl*> m_controls;
    int m_tabOrder = -1;
    bool m_tabStop = false;
    bool m_aligning = false;
    bool m_makingChildren = false;  // InitializeWnd is making the children's windows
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
    // Routes a mouse message to the windowless child under it (or holding
    // the capture); false when a handler freed this control.
    bool RouteMouse(UINT msg, WPARAM wp, LPARAM lp);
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
