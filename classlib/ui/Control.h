// Control: TControl, the base of every control, windowless or windowed, with
// its size constraints, the control messages and style flags, and the names
// the controls' property tables share.
//
// Windowless children (TGraphicControl: the label here, setup's hot spots and
// jumpers, the installer's tinted progress bar) are painted by their parent
// in z-order and get their mouse input from it; the library's own progress
// bar (ComCtrls.h) is a window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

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
    // A form designer gives the control its name as its caption; kept with
    // the class library's meaning, read by nothing here.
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
