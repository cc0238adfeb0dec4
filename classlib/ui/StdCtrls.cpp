// Standard controls: the label, the push button, the check box, the radio
// button and the group box (StdEdits.cpp has the edit and memo, StdLists.cpp
// the combo and list boxes, StdClasses.cpp registers the standard classes
// with the form reader).
#include "ui/StdCtrls.h"

#include "rtl/Handles.h"
#include "ui/Forms.h"
#include "ui/Props.h"

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    m_width = 65;
    m_height = 17;
}

// Paint and AdjustBounds share these flags, so the size measured fits the text drawn. DT_NOPREFIX
// shows an ampersand as itself.
UINT TCustomLabel::DrawTextFlags() const noexcept {
    UINT flags = DT_EXPANDTABS;
    if (m_wordWrap) flags |= DT_WORDBREAK;
    if (!m_showAccelChar) flags |= DT_NOPREFIX;
    switch (m_alignment) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    }
    return flags;
}

void TCustomLabel::Paint() {
    RECT r{0, 0, m_width, m_height};
    if (!m_transparent) {
        m_canvas.SetBrushColor(m_color);
        m_canvas.SetBrushClear(false);
        m_canvas.FillRect(r);
    }
    std::string text = m_caption;
    UINT flags = DrawTextFlags();
    // Line breaks in the caption always break lines; the layout centres or
    // bottom-aligns the whole block.
    if (m_layout != tlTop) {
        // DT_CALCRECT changes the rectangle it measures with, hence the copy. In a label 17 high,
        // a block of 13 gets top 2 when centred and top 4 at the bottom; a block of 27 centred
        // starts at -5.
        RECT calc = r;
        m_canvas.DrawText(text.empty() ? " " : text, calc, flags | DT_CALCRECT);
        int h = calc.bottom - calc.top;
        if (m_layout == tlCenter) r.top = (m_height - h) / 2;
        else r.top = m_height - h;
        r.bottom = r.top + h;
    }
    if (!m_enabled) {
        // The highlight copy, one pixel down and right, goes first; drawn second, it would cover
        // the shadow-coloured text and spoil the engraved look.
        OffsetRect(&r, 1, 1);
        m_canvas.Font().SetColor(clBtnHighlight);
        m_canvas.DrawText(text, r, flags);
        OffsetRect(&r, -1, -1);
        m_canvas.Font().SetColor(clBtnShadow);
    }
    m_canvas.DrawText(text, r, flags);
}

// Does nothing without AutoSize or during loading. With word wrap the present width is the limit
// at which lines break; otherwise the width starts at 0 and DT_CALCRECT widens it to the text.
void TCustomLabel::AdjustBounds() {
    if (!m_autoSize || HasState(csLoading)) return;
    RECT r{0, 0, m_wordWrap ? m_width : 0, 0};
    {
        TClientDC dc(nullptr);
        TCanvas canvas(dc.Get());
        canvas.Font().Assign(m_font);
        // A space stands in for an empty caption, so the label keeps the height of one line.
        canvas.DrawText(m_caption.empty() ? " " : m_caption, r, DrawTextFlags() | DT_CALCRECT);
        canvas.SetHandle(nullptr);
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    int left = m_left;
    // The edge or middle the text is aligned to stays put. A label at left 100, shrinking from 65
    // to 40 wide, moves to 125 when right-aligned (right edge still 165) and to 112 when centred.
    if (m_alignment == taRightJustify) left = m_left + m_width - w;
    else if (m_alignment == taCenter) left = m_left + (m_width - w) / 2;
    SetBounds(left, m_top, w, h);
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    // AdjustBounds does nothing while csLoading is set, so the sizing that the property setters
    // skipped is caught up on here.
    AdjustBounds();
}

void TCustomLabel::TextChanged() {
    AdjustBounds();
    // The new caption may measure the same as the old, so the repaint cannot be left to a change
    // of bounds.
    Invalidate();
}

void TCustomLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment a) {
    if (a == m_alignment) return;
    m_alignment = a;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
    if (l == m_layout) return;
    m_layout = l;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
    if (v == m_autoSize) return;
    m_autoSize = v;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool v) {
    if (v == m_wordWrap) return;
    m_wordWrap = v;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
    if (v == m_transparent) return;
    m_transparent = v;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
    if (v == m_showAccelChar) return;
    m_showAccelChar = v;
    AdjustBounds();
    Invalidate();
}

const TPropTable& TCustomLabel::ClassProps() {
    using P = TProps<TCustomLabel>;
    static const TPropTable t(&TControl::ClassProps(), {
        {"Alignment", P::Enum<&TCustomLabel::SetAlignment, kAlignmentNames>},
        {"Layout", P::Enum<&TCustomLabel::SetLayout, kLayoutNames>},
        {"AutoSize", P::Value<&TCustomLabel::SetAutoSize, &TReader::Boolean>},
        {"WordWrap", P::Value<&TCustomLabel::SetWordWrap, &TReader::Boolean>},
        {"Transparent", P::Value<&TCustomLabel::SetTransparent, &TReader::Boolean>},
        {"ShowAccelChar", P::Value<&TCustomLabel::SetShowAccelChar, &TReader::Boolean>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    m_width = 75;
    m_height = 25;
    m_tabStop = true;
}

void TButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "BUTTON";
    p.predefinedClass = true;
    p.style |= m_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

LRESULT TButton::CNCommand(WORD code) {
    if (code == BN_CLICKED) Click();
    return 0;
}

void TButton::Click() {
    // The form gets the modal result before the inherited Click, so code run from there finds it
    // set and can still change it. A result of 0 leaves the form's value alone.
    if (m_modalResult != 0)
        if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(m_modalResult);
    TWinControl::Click();
}

// Tells the parent form, if there is one, about the default and cancel roles. A flag that is off
// clears the form's pointer only when it names this button, so another button keeps its role.
void TButton::RegisterWithForm() {
    if (TCustomForm* f = GetParentForm(this)) {
        if (m_default) f->SetDefaultButton(this);
        else if (f->DefaultButton() == this) f->SetDefaultButton(nullptr);
        if (m_cancel) f->SetCancelButton(this);
        else if (f->CancelButton() == this) f->SetCancelButton(nullptr);
    }
}

void TButton::SetParent(TWinControl* parent) {
    TWinControl::SetParent(parent);
    // Default and Cancel may have been set before there was a form to tell, so they are reported
    // again here.
    RegisterWithForm();
}

void TButton::SetDefault(bool v) {
    m_default = v;
    RegisterWithForm();
    // A window created later takes its style from CreateParams; an existing one has to be told,
    // and TRUE redraws it.
    if (m_handle) SendMessageA(m_handle, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::SetCancel(bool v) {
    m_cancel = v;
    RegisterWithForm();
}

const TPropTable& TButton::ClassProps() {
    using P = TProps<TButton>;
    static constexpr TEnumName kModalResults[] = {{"mrNone", 0},  {"mrOk", IDOK},   {"mrCancel", IDCANCEL},
                                                  {"mrAbort", IDABORT}, {"mrRetry", IDRETRY}, {"mrIgnore", IDIGNORE},
                                                  {"mrYes", IDYES},   {"mrNo", IDNO}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Default", P::Value<&TButton::SetDefault, &TReader::Boolean>},
        {"Cancel", P::Value<&TButton::SetCancel, &TReader::Boolean>},
        // A modal result is a number or one of the mr* names.
        {"ModalResult", P::Code([](TButton& button, const FormValue& v, TReader& r) {
             button.SetModalResult(v.kind == FormValue::Kind::Integer ? r.Integer(v) : r.Enum(v, kModalResults));
         })},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TButtonControl: check box and radio button

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { m_tabStop = true; }

void TButtonControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "BUTTON";
    p.predefinedClass = true;
    p.style |= ButtonStyle();
    if (m_alignment == taLeftJustify) p.style |= BS_LEFTTEXT;
}

void TButtonControl::InitializeWnd() {
    TWinControl::InitializeWnd();
    // m_checked keeps the state while there is no window: DestroyHandle saves it there, and this
    // puts it into the new window.
    SendMessageA(m_handle, BM_SETCHECK, m_checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TButtonControl::DestroyHandle() {
    if (m_handle) m_checked = Checked();
    TWinControl::DestroyHandle();
}

bool TButtonControl::Checked() const {
    if (!m_handle) return m_checked;
    return SendMessageA(m_handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TButtonControl::SetChecked(bool v) {
    if (v == Checked()) return;
    // The field changes first, so CNCommand would find no difference to report a second time.
    // BM_SETCHECK sends no BN_CLICKED, which is why Click is called here, except during loading.
    m_checked = v;
    if (m_handle) SendMessageA(m_handle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!HasState(csLoading)) Click();
}

void TButtonControl::SetAlignment(TLeftRight a) {
    if (a != taLeftJustify && a != taRightJustify) throw EInvalidOperation("Alignment must be taLeftJustify or taRightJustify");
    m_alignment = a;
    if (m_handle) {
        // BS_LEFTTEXT puts the text left of the button's mark; the other style bits are kept.
        LONG style = GetWindowLongA(m_handle, GWL_STYLE);
        SetWindowLongA(m_handle, GWL_STYLE, a == taLeftJustify ? style | BS_LEFTTEXT : style & ~LONG(BS_LEFTTEXT));
        Invalidate();
    }
}

LRESULT TButtonControl::CNCommand(WORD code) {
    if (code == BN_CLICKED) {
        // The window has already changed its own check mark.
        bool now = SendMessageA(m_handle, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // m_checked still holds the state from before the click, so a BN_CLICKED that changed
        // nothing, as from a radio button already on, goes no further.
        if (now != m_checked) UserChecked(now);
    }
    return 0;
}

void TButtonControl::UserChecked(bool now) {
    m_checked = now;
    Click();
}

const TPropTable& TButtonControl::ClassProps() {
    using P = TProps<TButtonControl>;
    static constexpr TEnumName kLeftRight[] = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}};
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Checked", P::Value<&TButtonControl::SetChecked, &TReader::Boolean>},
        {"Alignment", P::Enum<&TButtonControl::SetAlignment, kLeftRight>},
    });
    return t;
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    m_width = 97;
    m_height = 17;
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    m_width = 113;
    m_height = 17;
}

// Covers radio buttons with the same direct parent, so a group box makes a group of its own. The
// field must go off along with the window's mark: CNCommand compares the two, and a stale true
// would swallow the sibling's next click.
void TRadioButton::TurnSiblingsOff() {
    if (!m_parent) return;
    for (int i = 0; i < m_parent->ControlCount(); ++i) {
        auto* other = dynamic_cast<TRadioButton*>(m_parent->Controls(i));
        if (!other || other == this) continue;
        // Unchecking a sibling tells nobody: only the checked one clicks.
        other->m_checked = false;
        if (other->m_handle) SendMessageA(other->m_handle, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void TRadioButton::SetChecked(bool v) {
    if (v == Checked()) return;
    m_checked = v;
    if (m_handle) SendMessageA(m_handle, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    if (v) {
        // Siblings go off before Click, so a handler finds the group settled. They go off during
        // loading too, but without the click.
        TurnSiblingsOff();
        if (!HasState(csLoading)) Click();
    }
}

void TRadioButton::UserChecked(bool now) {
    m_checked = now;
    if (now) {
        TurnSiblingsOff();
        Click();
    }
}

// ---------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    m_width = 185;
    m_height = 105;
}

void TCustomGroupBox::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    // Assigned, not added, so it replaces the inherited class styles. CS_HREDRAW and CS_VREDRAW
    // repaint the whole box on resizing, as the frame's right and bottom edges move.
    p.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    p.style |= WS_CLIPCHILDREN;
    p.exStyle |= WS_EX_CONTROLPARENT;
}

int TCustomGroupBox::CaptionHeight() const {
    TClientDC dc(nullptr);
    HGDIOBJ old = SelectObject(dc.Get(), m_font.Handle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.Get(), &tm);
    SelectObject(dc.Get(), old);
    return int(tm.tmHeight);
}

void TCustomGroupBox::AdjustClientRect(RECT& r) const {
    // With a caption height of 13, a client area of 185 by 105 shrinks to left 2, top 15, right
    // 183, bottom 103.
    r.top += CaptionHeight();
    InflateRect(&r, -2, -2);
}

void TCustomGroupBox::Paint() {
    HDC dc = m_canvas.Handle();
    int h = CaptionHeight();
    // The top edge runs near the middle of the caption: for a height of 13 it lies at 13 / 2 - 1 =
    // 5.
    RECT frame{0, h / 2 - 1, m_width, m_height};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (m_caption.empty()) return;
    // The caption sits in a gap of the top edge, on the box's own colour.
    RECT text{0, 0, 0, 0};
    // Measured at the origin, then moved 8 to the right: a caption 40 wide stands at 8 to 48. The
    // gap clears the edge from 6 to 50, so it must be filled after the frame and before the text.
    m_canvas.DrawText(m_caption, text, DT_SINGLELINE | DT_CALCRECT);
    OffsetRect(&text, 8, 0);
    RECT gap = text;
    gap.left -= 2;
    gap.right += 2;
    m_canvas.SetBrushColor(m_color);
    m_canvas.SetBrushClear(false);
    m_canvas.FillRect(gap);
    if (!m_enabled) m_canvas.Font().SetColor(clGrayText);
    m_canvas.DrawText(m_caption, text, DT_SINGLELINE | DT_LEFT);
}
