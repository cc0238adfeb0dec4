// The edit and the memo of StdCtrls.h: EDIT windows whose text the object
// follows on every EN_CHANGE, and whose typed characters go through
// OnKeyPress first.
#include "ui/StdCtrls.h"

namespace {

TCustomForm* ParentForm(TControl* c) {
    for (TControl* p = c; p; p = p->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(p)) return f;
    return nullptr;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

}  // namespace

bool DoKeyPress(TWinControl* control, const TKeyPressEvent& own, char& key) {
    if (TCustomForm* form = ParentForm(control); form && form->KeyPreview() && form->OnKeyPress) {
        CallEvent(form->OnKeyPress, control, key);
        if (key == 0) return true;
    }
    CallEvent(own, control, key);
    return key == 0;
}

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    m_width = 121;
    m_height = 21;
    m_tabStop = true;
    m_parentColor = false;
    m_color = clWindow;
}

void TCustomEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.winClassName = "EDIT";
    p.predefinedClass = true;
    p.style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (m_readOnly) p.style |= ES_READONLY;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::InitializeWnd() {
    TWinControl::InitializeWnd();
    SendMessageA(m_handle, EM_LIMITTEXT, WPARAM(m_maxLength), 0);
    SendMessageA(m_handle, EM_SETSEL, WPARAM(m_selStart), LPARAM(m_selStart + m_selLength));
}

void TCustomEdit::DestroyHandle() {
    if (m_handle) {
        // What the user typed outlives the window.
        m_caption = WindowText();
        m_selStart = SelStart();
        m_selLength = SelLength();
    }
    TWinControl::DestroyHandle();
}

void TCustomEdit::RecreateWnd() {
    if (!m_handle) return;
    DestroyHandle();
    HandleNeeded();
    SetTabOrder(m_tabOrder);  // back into its place in the tab order
}

std::string TCustomEdit::WindowText() const {
    if (!m_handle) return m_caption;
    int n = GetWindowTextLengthA(m_handle);
    std::string s(size_t(n) + 1, '\0');
    n = GetWindowTextA(m_handle, s.data(), n + 1);
    s.resize(size_t(n > 0 ? n : 0));
    return s;
}

void TCustomEdit::SetMaxLength(int n) {
    if (n < 0) throw EInvalidOperation("MaxLength cannot be negative");
    m_maxLength = n;
    if (m_handle) SendMessageA(m_handle, EM_LIMITTEXT, WPARAM(n), 0);
}

void TCustomEdit::SetReadOnly(bool v) {
    m_readOnly = v;
    if (m_handle) SendMessageA(m_handle, EM_SETREADONLY, v, 0);
}

int TCustomEdit::SelStart() const {
    if (!m_handle) return m_selStart;
    DWORD start = 0, end = 0;
    SendMessageA(m_handle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return int(start);
}

int TCustomEdit::SelLength() const {
    if (!m_handle) return m_selLength;
    DWORD start = 0, end = 0;
    SendMessageA(m_handle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return int(end - start);
}

void TCustomEdit::SetSelStart(int start) {
    m_selStart = start;
    m_selLength = 0;
    if (m_handle) SendMessageA(m_handle, EM_SETSEL, WPARAM(start), LPARAM(start));
}

void TCustomEdit::SetSelLength(int length) {
    int start = SelStart();
    m_selLength = length;
    if (m_handle) SendMessageA(m_handle, EM_SETSEL, WPARAM(start), LPARAM(start + length));
}

void TCustomEdit::SelectAll() {
    if (m_handle) SendMessageA(m_handle, EM_SETSEL, 0, -1);
    m_selStart = 0;
    m_selLength = int(m_caption.size());
}

LRESULT TCustomEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CHAR) {
        char key = char(wp);
        if (DoKeyPress(this, OnKeyPress, key)) return 0;
        wp = WPARAM(static_cast<unsigned char>(key));
    }
    return TWinControl::WndProc(msg, wp, lp);
}

LRESULT TCustomEdit::CNCommand(WORD code) {
    if (code == EN_CHANGE) {
        m_caption = WindowText();
        Change();
    }
    return 0;
}

void TCustomEdit::Change() {
    CallEvent(OnChange, this);
}

const TPropTable& TCustomEdit::ClassProps() {
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Text", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomEdit*>(c)->SetText(r.String(v)); }},
        {"MaxLength", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomEdit*>(c)->SetMaxLength(r.Integer(v)); }},
        {"ReadOnly", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomEdit*>(c)->SetReadOnly(r.Boolean(v)); }},
        {"OnChange", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomEdit*>(c)->OnChange = r.Method<void(TObject*)>(v); }},
        {"OnKeyPress", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomEdit*>(c)->OnKeyPress = r.Method<void(TObject*, char&)>(v); }},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TMemoLines

std::vector<std::string> TMemoLines::Split() const {
    TStringList parts;
    parts.SetText(m_memo->WindowText());
    return parts.ToVector();
}

void TMemoLines::Store(const std::vector<std::string>& lines) { m_memo->SetText(JoinLines(lines)); }

int TMemoLines::Count() const { return int(Split().size()); }

std::string TMemoLines::Get(int index) const {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()));
    return lines[size_t(index)];
}

void TMemoLines::Put(int index, std::string_view s) {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()));
    lines[size_t(index)] = std::string(s);
    Store(lines);
}

void TMemoLines::Insert(int index, std::string_view s) {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()) + 1);
    lines.insert(lines.begin() + index, std::string(s));
    Store(lines);
}

void TMemoLines::Delete(int index) {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()));
    lines.erase(lines.begin() + index);
    Store(lines);
}

void TMemoLines::Clear() { m_memo->SetText(""); }

void TMemoLines::SetText(std::string_view text) { m_memo->SetText(text); }

void TMemoLines::Assign(const TStrings& source) {
    if (&source != this) Store(source.ToVector());
}

void TMemoLines::SetUpdateState(bool updating) {
    // Many lines added one by one redraw once.
    if (HWND h = m_memo->WindowHandle()) {
        SendMessageA(h, WM_SETREDRAW, updating ? FALSE : TRUE, 0);
        if (!updating) InvalidateRect(h, nullptr, TRUE);
    }
}

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
    m_width = 185;
    m_height = 89;
}

void TCustomMemo::CreateParams(TCreateParams& p) {
    TCustomEdit::CreateParams(p);
    p.style |= ES_MULTILINE | ES_WANTRETURN;
    if (m_wordWrap) p.style &= ~DWORD(ES_AUTOHSCROLL);
    bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    bool horizontal = (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) && !m_wordWrap;
    if (vertical) p.style |= WS_VSCROLL;
    if (horizontal) p.style |= WS_HSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
    if (s == m_scrollBars) return;
    m_scrollBars = s;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool v) {
    if (v == m_wordWrap) return;
    m_wordWrap = v;
    RecreateWnd();
}

std::string TCustomMemo::InspectExtra() const {
    std::string out;
    std::vector<std::string> lines = m_lines.ToVector();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

const TPropTable& TCustomMemo::ClassProps() {
    static constexpr TEnumName kScrollStyles[] = {
        {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};
    static const TPropTable t(&TCustomEdit::ClassProps(), {
        {"Lines.Strings", [](TComponent* c, const FormValue& v, TReader& r) {
             TStringList lines;
             lines.AddStrings(r.StringList(v));
             static_cast<TCustomMemo*>(c)->SetLines(lines);
         }},
        {"ScrollBars", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomMemo*>(c)->SetScrollBars(TScrollStyle(r.Enum(v, kScrollStyles))); }},
        {"WordWrap", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TCustomMemo*>(c)->SetWordWrap(r.Boolean(v)); }},
    });
    return t;
}
