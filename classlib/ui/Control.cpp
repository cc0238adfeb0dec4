// TControl and its size constraints; see Control.h.
#include "ui/Control.h"

#include <windowsx.h>

#include <algorithm>

#include "rtl/Rounding.h"
#include "ui/Props.h"
#include "ui/WinControl.h"

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Apply(int& width, int& height) const noexcept {
    // The minimum is applied after the maximum and wins if they conflict: with MaxWidth 100 and
    // MinWidth 120, a width of 150 becomes 100, then 120.
    if (MaxWidth > 0 && width > MaxWidth) width = MaxWidth;
    if (MinWidth > 0 && width < MinWidth) width = MinWidth;
    if (MaxHeight > 0 && height > MaxHeight) height = MaxHeight;
    if (MinHeight > 0 && height < MinHeight) height = MinHeight;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Changing the font directly ends the following of the parent's font. SetParentFont raises
    // m_inheriting while it copies, so that its own change does not count as one.
    m_font.OnChange = [this] {
        if (!m_inheriting) m_parentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // The base destructor marks the subtree too, but only after RemoveControl has run; marking
    // here lets the parent see csDestroying during the removal.
    Destroying();
    m_font.OnChange = nullptr;
    if (m_parent) m_parent->RemoveControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
    // A component that is not a TWinControl cannot be a parent, so nesting in one leaves the
    // parent as it was.
    if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == m_parent) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (m_parent) m_parent->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

bool TControl::Showing() const noexcept {
    for (const TControl* c = this; c; c = c->m_parent)
        if (!c->m_visible) return false;
    return true;
}

void TControl::DoSetBounds(int left, int top, int width, int height) {
    // Limits come first, then negative sizes become 0. The comparison below therefore sees the
    // final size, and a request that the limits turn back into the present size does nothing.
    m_constraints.Apply(width, height);
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    bool sizeChanged = width != m_width || height != m_height;
    bool moved = left != m_left || top != m_top;
    if (!sizeChanged && !moved) return;
    // Must come before the fields change. The parent is repainted to uncover what lay beneath; the
    // Invalidate further down uses the new bounds.
    if (!IsWindowed() && m_parent && m_visible) m_parent->Invalidate();  // the old place
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    UpdateWindowBounds();
    if (!IsWindowed()) Invalidate();
    BoundsChanged(sizeChanged);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    DoSetBounds(left, top, width, height);
    // During loading the parent may not have its final size, so measuring waits for Loaded.
    if (!HasState(csLoading)) UpdateAnchorRules();
    // An aligned control does not keep bounds of its own choosing: the parent lays out its
    // children again.
    if (m_align != alNone) RequestAlign();
}

void TControl::SetBoundsFromParent(int left, int top, int width, int height) {
    // Neither measures anchors nor asks for alignment. Going through SetBounds here would make the
    // parent's Realign call itself again, and would lose the anchor measurements at each resize.
    DoSetBounds(left, top, width, height);
}

void TControl::UpdateAnchorRules() {
    if (!m_parent) {
        m_anchorRules.valid = false;
        return;
    }
    RECT pr = m_parent->ClientRect();
    // A snapshot of the control and its parent's client size together; ApplyAnchors works from the
    // difference between this parent size and the new one.
    m_anchorRules = {true, m_left, m_top, m_width, m_height, pr.right - pr.left, pr.bottom - pr.top};
}

void TControl::ApplyAnchors(int pw, int ph) {
    if (!m_anchorRules.valid || m_align != alNone) return;
    // Stretching and shifting start from the snapshot, not from the last result, so repeated
    // resizes do not add up errors. Take left 10, width 80 and parent width 200, with the parent
    // growing to 300: both sides anchored gives width 180, right alone gives left 110, and neither
    // moves the centre from 50 to 75, so left is 35.
    const AnchorRules& r = m_anchorRules;
    int left = m_left, top = m_top, width = m_width, height = m_height;
    bool l = m_anchors & (1u << akLeft), rt = m_anchors & (1u << akRight);
    bool t = m_anchors & (1u << akTop), b = m_anchors & (1u << akBottom);
    if (l && rt) {
        left = r.left;
        width = r.width + (pw - r.parentWidth);
    } else if (rt) {
        left = r.left + (pw - r.parentWidth);
    } else if (!l && r.parentWidth > 0) {
        // Neither side: the centre keeps its proportion of the parent's width.
        left = RoundHalfEven((r.left + r.width / 2.0) * pw / r.parentWidth - width / 2.0);
    }
    if (t && b) {
        top = r.top;
        height = r.height + (ph - r.parentHeight);
    } else if (b) {
        top = r.top + (ph - r.parentHeight);
    } else if (!t && r.parentHeight > 0) {
        top = RoundHalfEven((r.top + r.height / 2.0) * ph / r.parentHeight - height / 2.0);
    }
    // Limits may cut the result, but the snapshot stays. With both sides anchored in the example
    // above, a parent 50 wide gives width -70, stored as 0, and a return to 200 gives 80 again.
    DoSetBounds(left, top, width, height);
}

void TControl::SetAlign(TAlign a) {
    if (a == m_align) return;
    m_align = a;
    // Asked for even when the new value is alNone, since the siblings may have to take over the
    // space given up.
    RequestAlign();
}

void TControl::SetAnchors(TAnchors a) {
    if (a == m_anchors) return;
    m_anchors = a;
    if (!HasState(csLoading)) UpdateAnchorRules();
}

void TControl::ConstraintsChanged() {
    // Goes past SetBounds, so anchors are not measured again. Only the current size is clamped: a
    // control forced from 50 to 80 by MinWidth stays at 80 when the limit is lifted.
    DoSetBounds(m_left, m_top, m_width, m_height);
}

void TControl::RequestAlign() {
    if (m_parent) m_parent->Realign();
}

void TControl::SetVisible(bool v) {
    if (v == m_visible) return;
    m_visible = v;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    if (m_parent) {
        // The parent is invalidated because the control's own Invalidate returns early once it is
        // hidden.
        m_parent->Invalidate();
        if (m_align != alNone) m_parent->Realign();
    }
}

void TControl::SetEnabled(bool v) {
    if (v == m_enabled) return;
    m_enabled = v;
    EnabledChanged();
}

void TControl::SetCaption(std::string_view text) {
    if (text == m_caption) return;
    m_caption = std::string(text);
    TextChanged();
}

void TControl::SetColor(TColor c) {
    // Comes before the equality test, so setting even the same colour explicitly stops the control
    // following its parent.
    if (!m_inheriting) m_parentColor = false;
    if (c == m_color) return;
    m_color = c;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    m_parentColor = v;
    // Without a parent only the wish is recorded. With one, m_inheriting keeps SetColor from
    // clearing the flag just set.
    if (v && m_parent) {
        m_inheriting = true;
        SetColor(m_parent->Color());
        m_inheriting = false;
    }
}

void TControl::SetParentFont(bool v) {
    m_parentFont = v;
    if (v && m_parent) {
        m_inheriting = true;
        m_font.Assign(m_parent->Font());
        m_inheriting = false;
    }
}

void TControl::Click() {
    CallEvent(OnClick, this);
}

void TControl::DblClick() {
    CallEvent(OnDblClick, this);
}

void TControl::Invalidate() {
    if (!m_parent || !m_parent->HandleAllocated() || !m_visible) return;
    // A windowless control has no window to invalidate, so its rectangle, in the parent's client
    // coordinates, is marked in the parent's window.
    RECT r = BoundsRect();
    InvalidateRect(m_parent->WindowHandle(), &r, (m_controlStyle & csOpaque) ? FALSE : TRUE);
}

void TControl::Repaint() {
    Invalidate();
    // Makes the parent's window paint at once instead of when its queue is next empty.
    if (m_parent && m_parent->HandleAllocated()) UpdateWindow(m_parent->WindowHandle());
}

void TControl::MouseDown(TMouseButton button, unsigned shift, int x, int y) {
    if (button == mbLeft) m_mouseDown = true;
    CallEvent(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, unsigned shift, int x, int y) {
    // Taken before the flag is cleared and the handler runs. A release of any button clears it, so
    // a right release during a left press cancels the click.
    bool wasDown = m_mouseDown && button == mbLeft;
    m_mouseDown = false;
    const TAlive alive(*this);
    CallEvent(OnMouseUp, this, button, shift, x, y);
    // A click is a press and release inside the control, if the handler
    // left the control in being.
    if (alive && wasDown && x >= 0 && y >= 0 && x < m_width && y < m_height) Click();
}

void TControl::MouseMove(unsigned shift, int x, int y) {
    CallEvent(OnMouseMove, this, shift, x, y);
}

void TControl::DoubleClickPress(unsigned shift, int x, int y) {
    if (!(m_controlStyle & csDoubleClicks)) {
        MouseDown(mbLeft, shift, x, y);
        return;
    }
    // The first press and release were the click; this press is the
    // double-click, and its release clicks nothing. Either handler may free
    // the control.
    const TAlive alive(*this);
    DblClick();
    if (!alive) return;
    MouseDown(mbLeft, shift, x, y);
    // MouseDown has just set the flag; clearing it afterwards makes the coming MouseUp find no
    // press.
    if (alive) m_mouseDown = false;
}

LRESULT TControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // These macros keep the sign, which matters when the pointer is left of or above the control:
    // a low word of 0xFFFB is -5, not 65531, and MouseUp depends on that to reject the click.
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    const unsigned shift = unsigned(wp);
    switch (msg) {
    case WM_LBUTTONDOWN: MouseDown(mbLeft, shift, x, y); break;
    case WM_LBUTTONDBLCLK: DoubleClickPress(shift, x, y); break;
    case WM_LBUTTONUP: MouseUp(mbLeft, shift, x, y); break;
    case WM_RBUTTONDOWN: MouseDown(mbRight, shift, x, y); break;
    case WM_RBUTTONUP: MouseUp(mbRight, shift, x, y); break;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // The pointer entering or leaving a control is news for its parents
        // too (a window closes when the pointer leaves one of its buttons);
        // lp names the control it happened to.
        if (m_parent) return m_parent->Perform(msg, wp, lp);
        break;
    default: break;
    }
    return 0;
}

void TControl::BringToFront() {
    if (!m_parent) return;
    auto& list = m_parent->m_controls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // Moves this one entry to the end and keeps the others in order: bringing B forward turns A B
    // C D into A C D B.
    std::rotate(it, it + 1, list.end());
    if (IsWindowed()) {
        // The cast relies on IsWindowed being true only for a TWinControl. With no window made
        // yet, only the list order changes.
        if (HWND h = static_cast<TWinControl*>(this)->WindowHandle())
            SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        Invalidate();
    }
}

void TControl::SendToBack() {
    if (!m_parent) return;
    auto& list = m_parent->m_controls;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // The mirror of BringToFront: sending C back turns A B C D into C A B D.
    std::rotate(list.begin(), it, it + 1);
    if (IsWindowed()) {
        if (HWND h = static_cast<TWinControl*>(this)->WindowHandle())
            SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        Invalidate();
    }
}

void TControl::Loaded() {
    TComponent::Loaded();
    // Makes up for the measurements that SetBounds and SetAnchors skipped during loading.
    UpdateAnchorRules();
}

namespace {

// Font.* entries set the control's own font.
TFont& FontOf(TControl& control) noexcept { return control.Font(); }

// Constraints.* set one bound and apply the constraints at once.
template <int TSizeConstraints::*Bound>
constexpr auto kConstraint = TProps<TControl>::Code([](TControl& control, const FormValue& v, TReader& r) {
    // Stored before the constraints are applied, so a minimum above the current size enlarges the
    // control as it is read.
    control.Constraints().*Bound = r.Integer(v);
    control.ConstraintsChanged();
});

}  // namespace

// Built on the first call and chained to TComponent's table. Entries go through the ordinary
// setters with their side effects: reading Color clears ParentColor, and a later ParentColor of
// true copies the parent's colour over it.
const TPropTable& TControl::ClassProps() {
    using P = TProps<TControl>;
    using Font = TProps<TControl, FontOf>;
    static const TPropTable t(&TComponent::ClassProps(), {
        {"Left", P::Value<&TControl::SetLeft, &TReader::Integer>},
        {"Top", P::Value<&TControl::SetTop, &TReader::Integer>},
        {"Width", P::Value<&TControl::SetWidth, &TReader::Integer>},
        {"Height", P::Value<&TControl::SetHeight, &TReader::Integer>},
        {"ClientWidth", P::Value<&TControl::SetClientWidth, &TReader::Integer>},
        {"ClientHeight", P::Value<&TControl::SetClientHeight, &TReader::Integer>},
        {"Align", P::Enum<&TControl::SetAlign, kAlignNames>},
        {"Anchors", P::Set<&TControl::SetAnchors, kAnchorNames>},
        {"Caption", P::Value<&TControl::SetCaption, &TReader::String>},
        {"Color", P::Value<&TControl::SetColor, &TReader::Color>},
        {"ParentColor", P::Value<&TControl::SetParentColor, &TReader::Boolean>},
        {"ParentFont", P::Value<&TControl::SetParentFont, &TReader::Boolean>},
        {"Enabled", P::Value<&TControl::SetEnabled, &TReader::Boolean>},
        {"Visible", P::Value<&TControl::SetVisible, &TReader::Boolean>},
        {"Hint", P::Value<&TControl::SetHint, &TReader::String>},
        {"Font.Name", Font::Value<&TFont::SetName, &TReader::String>},
        {"Font.Height", Font::Value<&TFont::SetHeight, &TReader::Integer>},
        {"Font.Size", Font::Value<&TFont::SetSize, &TReader::Integer>},
        {"Font.Color", Font::Value<&TFont::SetColor, &TReader::Color>},
        {"Font.Style", Font::Set<&TFont::SetStyle, kFontStyleNames>},
        // A charset is a number or one of the charset names.
        {"Font.Charset", P::Code([](TControl& control, const FormValue& v, TReader& r) {
             static constexpr TEnumName kCharsets[] = {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                       {"SYMBOL_CHARSET", SYMBOL_CHARSET}, {"OEM_CHARSET", OEM_CHARSET}};
             // An integer is taken as it stands, so a charset without a name in the list can still
             // be given by number.
             control.Font().SetCharset(v.kind == FormValue::Kind::Integer ? r.Integer(v) : r.Enum(v, kCharsets));
         })},
        {"Constraints.MinWidth", kConstraint<&TSizeConstraints::MinWidth>},
        {"Constraints.MinHeight", kConstraint<&TSizeConstraints::MinHeight>},
        {"Constraints.MaxWidth", kConstraint<&TSizeConstraints::MaxWidth>},
        {"Constraints.MaxHeight", kConstraint<&TSizeConstraints::MaxHeight>},
        {"OnClick", P::Event<&TControl::OnClick>},
        {"OnMouseDown", P::Event<&TControl::OnMouseDown>},
        {"OnMouseUp", P::Event<&TControl::OnMouseUp>},
        {"OnMouseMove", P::Event<&TControl::OnMouseMove>},
    });
    return t;
}
