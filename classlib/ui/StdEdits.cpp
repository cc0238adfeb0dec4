// The edit and the memo of StdCtrls.h: EDIT windows whose text the object
// follows on every EN_CHANGE, and whose typed characters go through
// OnKeyPress first.
#include "ui/StdCtrls.h"

#include "ui/Props.h"

namespace {

// The shortest text ForEachLine splits into these lines: a break between
// lines, and one after an empty last line, which would otherwise be no line.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    if (!lines.empty() && lines.back().empty()) out += "\r\n";
    return out;
}

}  // namespace

bool DoKeyPress(TWinControl* control, const TKeyPressEvent& own, char& key) {
    if (TCustomForm* form = GetParentForm(control); form && form->KeyPreview() && form->OnKeyPress) {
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
    if (msg == WM_SETTEXT) {
        // Also a text set from outside: a multi-line edit reports no
        // EN_CHANGE for it.
        LRESULT r = TWinControl::WndProc(msg, wp, lp);
        m_caption = WindowText();
        ++m_textVersion;
        return r;
    }
    if (msg == WM_CHAR) {
        char key = char(wp);
        if (DoKeyPress(this, OnKeyPress, key)) return 0;
        wp = WPARAM(static_cast<unsigned char>(key));
    }
    return TWinControl::WndProc(msg, wp, lp);
}

LRESULT TCustomEdit::CNCommand(WORD code) {
    if (code == EN_CHANGE && !m_inserting) {
        m_caption = WindowText();
        ++m_textVersion;
        ++m_changesReported;
        Change();
    }
    return 0;
}

void TCustomEdit::TextChanged() {
    ++m_textVersion;
    const unsigned reported = m_changesReported;
    TWinControl::TextChanged();
    // A single-line window reports the text it is given; a multi-line one
    // does not, and without a window nothing does.
    if (m_changesReported == reported) Change();
}

void TCustomEdit::Change() {
    CallEvent(OnChange, this);
}

const TPropTable& TCustomEdit::ClassProps() {
    using P = TProps<TCustomEdit>;
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"Text", P::Value<&TCustomEdit::SetText, &TReader::String>},
        {"MaxLength", P::Value<&TCustomEdit::SetMaxLength, &TReader::Integer>},
        {"ReadOnly", P::Value<&TCustomEdit::SetReadOnly, &TReader::Boolean>},
        {"OnChange", P::Event<&TCustomEdit::OnChange>},
        {"OnKeyPress", P::Event<&TCustomEdit::OnKeyPress>},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TMemoLines

namespace {

// How many lines Split makes of the text, without keeping them.
int LinesIn(std::string_view text) {
    int n = 0;
    ForEachLine(text, [&n](std::string_view) { ++n; });
    return n;
}

}  // namespace

std::vector<std::string> TMemoLines::Split() const {
    m_memo->FlushAppended();
    TStringList parts;
    parts.SetText(m_memo->WindowText());
    return parts.ToVector();
}

void TMemoLines::Store(const std::vector<std::string>& lines) { m_memo->SetText(JoinLines(lines)); }

int TMemoLines::Count() const {
    if (m_count < 0 || m_countedVersion != m_memo->m_textVersion) {
        m_memo->FlushAppended();
        m_count = LinesIn(m_memo->WindowText());
        m_countedVersion = m_memo->m_textVersion;
    }
    return m_count;
}

std::string TMemoLines::Get(int index) const {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()));
    return lines[size_t(index)];
}

std::string TMemoLines::Text() const {
    std::string out;
    for (const std::string& line : Split()) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void TMemoLines::Put(int index, std::string_view s) {
    std::vector<std::string> lines = Split();
    CheckIndex(index, int(lines.size()));
    lines[size_t(index)] = std::string(s);
    Store(lines);
}

void TMemoLines::Insert(int index, std::string_view s) {
    const int count = Count();
    CheckIndex(index, count + 1);
    if (index == count) {
        Append(s);
        return;
    }
    std::vector<std::string> lines = Split();
    lines.insert(lines.begin() + index, std::string(s));
    Store(lines);
}

int TMemoLines::Add(std::string_view s) {
    const int index = Count();
    Append(s);
    return index;
}

void TMemoLines::Append(std::string_view s) {
    const std::string& text = m_memo->Text();
    const bool endsWithCrLf = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    if (!text.empty() && !endsWithCrLf && (text.back() == '\r' || text.back() == '\n')) {
        // A lone CR or LF at the end: the text is written out again with
        // CR LF, as any other change writes it.
        std::vector<std::string> lines = Split();
        lines.emplace_back(s);
        Store(lines);
        return;
    }
    const int count = Count();
    // An empty line is there only by the break that ends it.
    const std::string_view line = s.empty() ? std::string_view("\r\n") : s;
    std::string piece = text.empty() || endsWithCrLf ? std::string() : std::string("\r\n");
    piece += line;
    if (m_memo->AppendText(piece)) {
        m_count = count + LinesIn(line);
        m_countedVersion = m_memo->m_textVersion;
    } else {
        m_count = -1;
    }
    // The window reports no insert of the program's own; told last, as the
    // handler may change the text again.
    m_memo->Change();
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
    // Many lines added one by one go in and redraw once.
    if (updating) {
        m_redraw.Pause(m_memo->WindowHandle());
        return;
    }
    if (!m_memo->FlushAppended()) m_count = -1;
    m_redraw.Resume(*m_memo);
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

bool TCustomMemo::AppendText(std::string_view text) {
    ++m_textVersion;
    m_caption.append(text);
    if (!m_handle) return true;
    m_appended.append(text);
    // Under Wine every insert into a visible memo with a scroll bar costs
    // milliseconds, however short: lines added during an update go in as one.
    return m_lines.UpdateCount() > 0 || FlushAppended();
}

bool TCustomMemo::FlushAppended() {
    if (m_appended.empty()) return true;
    const std::string text = std::move(m_appended);
    m_appended.clear();
    if (!m_handle) return true;
    // The caret goes to the end for the insert and comes back, and so does
    // the first line shown.
    DWORD selStart = 0, selEnd = 0, end = 0, after = 0;
    SendMessageA(m_handle, EM_GETSEL, WPARAM(&selStart), LPARAM(&selEnd));
    const LRESULT firstShown = SendMessageA(m_handle, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(m_handle, EM_SETSEL, 0, -1);
    SendMessageA(m_handle, EM_GETSEL, 0, LPARAM(&end));
    SendMessageA(m_handle, EM_SETSEL, end, end);
    m_inserting = true;
    SendMessageA(m_handle, EM_REPLACESEL, FALSE, LPARAM(text.c_str()));
    m_inserting = false;
    SendMessageA(m_handle, EM_GETSEL, WPARAM(&after), 0);
    SendMessageA(m_handle, EM_SETSEL, selStart, selEnd);
    if (const LRESULT nowShown = SendMessageA(m_handle, EM_GETFIRSTVISIBLELINE, 0, 0); nowShown != firstShown)
        SendMessageA(m_handle, EM_LINESCROLL, 0, firstShown - nowShown);
    // The window counts characters, not bytes.
    const int added = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    if (int(after - end) == added) return true;
    // Refused in part (a length limit): what the window holds is the text.
    m_caption = WindowText();
    ++m_textVersion;
    return false;
}

void TCustomMemo::TextChanged() {
    m_appended.clear();  // the whole text is replaced
    TCustomEdit::TextChanged();
}

LRESULT TCustomMemo::CNCommand(WORD code) {
    // The user changed the text while appended lines waited: they go in
    // first, so that the text read back holds both.
    if (code == EN_CHANGE && !m_inserting) FlushAppended();
    return TCustomEdit::CNCommand(code);
}

void TCustomMemo::DestroyHandle() {
    FlushAppended();
    TCustomEdit::DestroyHandle();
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
    using P = TProps<TCustomMemo>;
    static constexpr TEnumName kScrollStyles[] = {
        {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};
    static const TPropTable t(&TCustomEdit::ClassProps(), {
        {"Lines.Strings", P::Code([](TCustomMemo& memo, const FormValue& v, TReader& r) {
             TStringList lines;
             lines.AddStrings(r.StringList(v));
             memo.SetLines(lines);
         })},
        {"ScrollBars", P::Enum<&TCustomMemo::SetScrollBars, kScrollStyles>},
        {"WordWrap", P::Value<&TCustomMemo::SetWordWrap, &TReader::Boolean>},
    });
    return t;
}
