// The rich edit control: an edit window of the system's rich edit class
// (RichEdit20A from riched20.dll) whose text carries a colour per character.
//
// Lines are paragraphs: every line added is followed by a paragraph break,
// as in any TStrings text. Adding a line at the end leaves the selection
// alone when it already stands there, so the character format just set for
// an empty selection (SelAttributes) is the format the new line gets.
//
// The control keeps no copy of its text (it may hold megabytes); Lines reads
// the window, and only Add and AddLines are meant to be called often: they
// cost the same however long the text is. Each edit of the control costs far
// more than the characters it adds, so many lines go in faster by AddLines.
#pragma once

#include <string>
#include <vector>

#include "rtl/StringList.h"
#include "ui/StdCtrls.h"

class TCustomRichEdit;

// The character format of the selection, or of what is typed or added at
// the caret when nothing is selected.
class TTextAttributes {
public:
    explicit TTextAttributes(TCustomRichEdit& edit) noexcept : m_edit(edit) {}
    TTextAttributes(const TTextAttributes&) = delete;
    TTextAttributes& operator=(const TTextAttributes&) = delete;

    // The colour of the selection's first character (clWindowText for
    // text in the automatic colour).
    [[nodiscard]] TColor Color() const;
    void SetColor(TColor color);

private:
    TCustomRichEdit& m_edit;
};

class TRichEditLines : public TStrings {
public:
    explicit TRichEditLines(TCustomRichEdit& edit) noexcept : m_edit(edit) {}
    const char* ClassName() const noexcept override { return "TRichEditLines"; }

    int Count() const override;
    std::string Get(int index) const override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(std::string_view s) override;
    // Adds each line as a new last line, with the text and formats Add would
    // give them one by one, in as few edits of the control as that allows.
    // A line ends at its first NUL, which the control cannot hold.
    void AddLines(const std::vector<std::string>& lines);

protected:
    void SetUpdateState(bool updating) override;

private:
    // The text with one CR per paragraph break, as the control counts.
    std::string RawText() const;
    // Character position where line index starts (index == Count: the end).
    int LineStart(const std::string& raw, int index) const;
    TCustomRichEdit& m_edit;
    TRedrawPause m_redraw;
};

class TCustomRichEdit : public TCustomEdit {
public:
    explicit TCustomRichEdit(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomRichEdit"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TRichEditLines& Lines() noexcept { return m_lines; }
    const TRichEditLines& Lines() const noexcept { return m_lines; }
    TTextAttributes& SelAttributes() noexcept { return m_selAttributes; }
    const TTextAttributes& SelAttributes() const noexcept { return m_selAttributes; }

    TScrollStyle ScrollBars() const noexcept { return m_scrollBars; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool v);

    // Characters in the control, one per paragraph break (the positions
    // SelStart counts in).
    [[nodiscard]] int TextLength() const;
    // The whole text with CR LF between paragraphs.
    [[nodiscard]] std::string WholeText() const;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    void ApplyColors();

    TRichEditLines m_lines{*this};
    TTextAttributes m_selAttributes{*this};
    TScrollStyle m_scrollBars = ssBoth;
    bool m_wordWrap = true;
};

class TRichEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
    const char* ClassName() const noexcept override { return "TRichEdit"; }
};

// Makes TRichEdit known to the form reader.
void RegisterRichEdit();
