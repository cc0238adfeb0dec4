// The rich edit control; see RichEdit.h.
#include "ui/RichEdit.h"

#include <richedit.h>

#include <climits>

#include "ui/Props.h"

namespace {

// The rich edit window class lives in riched20.dll, which stays loaded for
// the life of the process once a rich edit is made.
void LoadRichEditLibrary() {
    static HMODULE module = LoadLibraryA("riched20.dll");
    if (!module) throw EOSError("Cannot load riched20.dll", GetLastError());
}

// The flags decide what is counted, characters or bytes and one or two per break. An answer of
// zero or less is taken as an empty text.
int TextLengthOf(HWND h, DWORD flags) {
    GETTEXTLENGTHEX how{flags, CP_ACP};
    LRESULT n = SendMessageA(h, EM_GETTEXTLENGTHEX, WPARAM(&how), 0);
    return n > 0 ? int(n) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTextAttributes

TColor TTextAttributes::Color() const {
    HWND h = m_edit.WindowHandle();
    // Without a window there is no selection to ask, so the font's colour answers.
    if (!h) return m_edit.Font().Color();
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    // With the automatic colour in force, crTextColor does not hold the colour that is shown.
    if (cf.dwEffects & CFE_AUTOCOLOR) return clWindowText;
    return TColor(cf.crTextColor);
}

// With text selected this recolours it; with only a caret it sets the colour of what is inserted
// next. AddLines keeps that format for the lines it appends.
void TTextAttributes::SetColor(TColor color) {
    HWND h = m_edit.Handle();
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    // Only the fields named in the mask are applied, so the font, size and style of the selection
    // stay.
    cf.dwMask = CFM_COLOR;
    cf.dwEffects = 0;  // not the automatic colour
    cf.crTextColor = ColorToRGB(color);
    SendMessageA(h, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
}

// ---------------------------------------------------------------------------
// TRichEditLines

std::string TRichEditLines::RawText() const {
    HWND h = m_edit.Handle();
    int n = TextLengthOf(h, GTL_NUMCHARS | GTL_PRECISE);
    // The extra byte is for the terminator that EM_GETTEXTRANGE writes; the resize below drops it
    // again.
    std::string text(size_t(n) + 1, '\0');
    TEXTRANGEA range{{0, n}, text.data()};
    LRESULT got = SendMessageA(h, EM_GETTEXTRANGE, 0, LPARAM(&range));
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

// A final break ends the last line and does not start another. The text a, CR, b, CR counts 4
// plain and 6 with CR LF, so 2 breaks and 2 lines; without the last CR it is 3 and 4, so 1 break
// and still 2 lines.
int TRichEditLines::Count() const {
    HWND h = m_edit.Handle();
    int plain = TextLengthOf(h, GTL_NUMCHARS | GTL_PRECISE);
    if (plain == 0) return 0;
    // Each paragraph break counts twice with CR LF and once without.
    int breaks = TextLengthOf(h, GTL_NUMCHARS | GTL_PRECISE | GTL_USECRLF) - plain;
    char last[2] = {};
    TEXTRANGEA range{{plain - 1, plain}, last};
    SendMessageA(h, EM_GETTEXTRANGE, 0, LPARAM(&range));
    return last[0] == '\r' ? breaks : breaks + 1;
}

// An index past the last line gives the end of the text, which Delete relies on. In ab, CR, c the
// starts are 0 and 3, and index 2 gives 4.
int TRichEditLines::LineStart(const std::string& raw, int index) const {
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        size_t cr = raw.find('\r', pos);
        if (cr == std::string::npos) return int(raw.size());
        pos = cr + 1;
    }
    return int(pos);
}

std::string TRichEditLines::Get(int index) const {
    std::string raw = RawText();
    CheckIndex(index, Count());
    size_t start = size_t(LineStart(raw, index));
    size_t end = raw.find('\r', start);
    return raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// If the string itself holds breaks, the index returned is that of the last line it made.
int TRichEditLines::Add(std::string_view s) {
    AddLines({std::string(s)});
    return Count() - 1;
}

// Lines are gathered into one string and inserted with as few edits as possible, each line ending
// in its own break.
void TRichEditLines::AddLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    HWND h = m_edit.Handle();
    int end = TextLengthOf(h, GTL_NUMCHARS | GTL_PRECISE);
    std::string text;
    if (end > 0) {
        char last[2] = {};
        TEXTRANGEA range{{end - 1, end}, last};
        SendMessageA(h, EM_GETTEXTRANGE, 0, LPARAM(&range));
        if (last[0] != '\r') text = "\r";  // the last line had no break yet
    }
    CHARRANGE sel{};
    SendMessageA(h, EM_EXGETSEL, 0, LPARAM(&sel));
    // Moving the caret, even onto itself, drops the format set for it.
    if (sel.cpMin != end || sel.cpMax != end) {
        CHARRANGE at{end, end};
        SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&at));
    }
    // Each piece after the first gets the caret's format again: after an
    // insertion the caret takes the format of the break before it.
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    // Read after the caret has moved, so this is the format in force at the insertion point.
    SendMessageA(h, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&format));
    bool first = true;
    auto insert = [h, &format, &first](const std::string& piece) {
        if (!first) SendMessageA(h, EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&format));
        first = false;
        // FALSE keeps the insertion out of the undo list.
        SendMessageA(h, EM_REPLACESEL, FALSE, LPARAM(piece.c_str()));
    };
    for (const std::string& line : lines) {
        std::string_view s(line);
        // The piece is passed as a C string, so a zero byte inside one line would cut off all the
        // lines gathered after it.
        s = s.substr(0, s.find('\0'));
        // The control reads CR LF as one break: a line that begins with a LF
        // must not follow the break before it within one edit.
        if (!s.empty() && s.front() == '\n' && !text.empty()) {
            // For the lines a and LF b, one edit would hold a, CR, LF, b and lose a break; sending
            // a, CR first keeps both.
            insert(text);
            text.clear();
        }
        text.append(s);
        text += '\r';
    }
    insert(text);
}

void TRichEditLines::Insert(int index, std::string_view s) {
    int count = Count();
    // One index past the last line is allowed and means appending, which goes through Add because
    // the last line may still lack its break.
    CheckIndex(index, count + 1);
    if (index == count) {
        (void)Add(s);
        return;
    }
    std::string raw = RawText();
    int start = LineStart(raw, index);
    // An empty range replaces nothing: the new text and its break go in before the line at index
    // and push it down.
    CHARRANGE at{start, start};
    HWND h = m_edit.Handle();
    SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&at));
    std::string text(s);
    text += '\r';
    SendMessageA(h, EM_REPLACESEL, FALSE, LPARAM(text.c_str()));
}

void TRichEditLines::Delete(int index) {
    CheckIndex(index, Count());
    std::string raw = RawText();
    int start = LineStart(raw, index);
    // The range runs to the start of the next line, so the line's break goes with it. For the last
    // line it runs to the end of the text.
    int end = LineStart(raw, index + 1);
    CHARRANGE sel{start, end};
    HWND h = m_edit.Handle();
    SendMessageA(h, EM_EXSETSEL, 0, LPARAM(&sel));
    SendMessageA(h, EM_REPLACESEL, FALSE, LPARAM(""));
}

void TRichEditLines::Clear() { SetWindowTextA(m_edit.Handle(), ""); }

void TRichEditLines::SetUpdateState(bool updating) {
    if (updating)
        m_redraw.Pause(m_edit.WindowHandle());
    else
        m_redraw.Resume(m_edit);
}

// ---------------------------------------------------------------------------
// TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TCustomEdit(owner) {
    m_width = 185;
    m_height = 89;
}

void TCustomRichEdit::CreateParams(TCreateParams& p) {
    // The library registers the window class named below, so it has to be loaded before the window
    // is created.
    LoadRichEditLibrary();
    TCustomEdit::CreateParams(p);
    p.winClassName = RICHEDIT_CLASSA;
    p.style |= ES_MULTILINE | ES_WANTRETURN;
    // A multiline edit wraps at its edge only without this style. Wrapped lines need no horizontal
    // bar, so ssBoth then gives just the vertical one.
    if (m_wordWrap) p.style &= ~DWORD(ES_AUTOHSCROLL);
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth) p.style |= WS_VSCROLL;
    if ((m_scrollBars == ssHorizontal || m_scrollBars == ssBoth) && !m_wordWrap) p.style |= WS_HSCROLL;
}

void TCustomRichEdit::InitializeWnd() {
    TCustomEdit::InitializeWnd();
    // The edit's own limit of 32 K characters would stop a long session.
    SendMessageA(m_handle, EM_EXLIMITTEXT, 0, m_maxLength > 0 ? m_maxLength : 0x7FFFFFFE);
    // Colours set before the window existed were skipped by ApplyColors, so they are sent now.
    ApplyColors();
}

void TCustomRichEdit::ApplyColors() {
    if (!m_handle) return;
    SendMessageA(m_handle, EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(m_color)));
    // The font's colour is the default for new text; existing text keeps its own.
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = ColorToRGB(m_font.Color());
    SendMessageA(m_handle, EM_SETCHARFORMAT, SCF_DEFAULT, LPARAM(&cf));
}

void TCustomRichEdit::ColorChanged() {
    TCustomEdit::ColorChanged();
    ApplyColors();
}

void TCustomRichEdit::FontChanged() {
    TCustomEdit::FontChanged();
    ApplyColors();
}

void TCustomRichEdit::SetScrollBars(TScrollStyle s) {
    if (s == m_scrollBars) return;
    m_scrollBars = s;
    // The bars and the wrapping are window styles chosen in CreateParams, so the window has to be
    // made again for a change to show.
    RecreateWnd();
}

void TCustomRichEdit::SetWordWrap(bool v) {
    if (v == m_wordWrap) return;
    m_wordWrap = v;
    RecreateWnd();
}

// With a window each break counts as one character; before that the length is the stored
// caption's.
int TCustomRichEdit::TextLength() const {
    return m_handle ? TextLengthOf(m_handle, GTL_NUMCHARS | GTL_PRECISE) : int(m_caption.size());
}

std::string TCustomRichEdit::WholeText() const { return WindowText(); }

const TPropTable& TCustomRichEdit::ClassProps() {
    using P = TProps<TCustomRichEdit>;
    // The array is a template argument by reference, so it needs static storage.
    static constexpr TEnumName kScrollStyles[] = {
        {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};
    static const TPropTable t(&TCustomEdit::ClassProps(), {
        {"ScrollBars", P::Enum<&TCustomRichEdit::SetScrollBars, kScrollStyles>},
        {"WordWrap", P::Value<&TCustomRichEdit::SetWordWrap, &TReader::Boolean>},
    });
    return t;
}

void RegisterRichEdit() { RegisterClass<TRichEdit>("TRichEdit"); }
