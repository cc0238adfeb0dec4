// Standard controls: the windowless label, and the predefined Win32 controls
// the programs use (push button, edit, memo, combo box, list box, check box,
// radio button), plus the group box, which paints itself.
//
// A control's state (text, items, check mark, selection) is kept in the object
// until the window exists and read from the window once it does, so a form
// file or a program may set anything before the handle is made. Notifications
// come back reflected from the parent (CNCommand); OnChange-style events fire
// only for what the user did, unless a class below says otherwise.
#pragma once

#include <cstdint>

#include "rtl/StringList.h"
#include "ui/Controls.h"
#include "ui/Forms.h"

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomLabel"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TAlignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const noexcept { return m_layout; }
    void SetLayout(TTextLayout l);
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool v);
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool v);
    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const noexcept { return m_showAccelChar; }
    void SetShowAccelChar(bool v);

    void Paint() override;
    void Loaded() override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    UINT DrawTextFlags() const noexcept;
    void AdjustBounds();

    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
    const char* ClassName() const noexcept override { return "TLabel"; }
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);
    const char* ClassName() const noexcept override { return "TButton"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool Default() const noexcept { return m_default; }
    void SetDefault(bool v);
    bool Cancel() const noexcept { return m_cancel; }
    void SetCancel(bool v);
    int ModalResult() const noexcept { return m_modalResult; }
    void SetModalResult(int r) noexcept { m_modalResult = r; }

    // Sets the form's modal result (when the button has one), then OnClick.
    void Click() override;
    // Registers as the form's default or cancel button in its new place.
    void SetParent(TWinControl* parent) override;

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT CNCommand(WORD code) override;
    void RegisterWithForm();

    bool m_default = false;
    bool m_cancel = false;
    int m_modalResult = 0;
};

// ---------------------------------------------------------------------------
// Keeps a control's window from drawing while many lines or items go in.
// WM_SETREDRAW's default answer works through the window's WS_VISIBLE style
// (FALSE clears it, TRUE sets it), so only a window that is shown is paused,
// and it draws again only if its control is still meant to be seen: a hidden
// control stays hidden.
class TRedrawPause {
public:
    void Pause(HWND h) noexcept {
        if (m_paused || !h || !(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) return;
        SendMessageA(h, WM_SETREDRAW, FALSE, 0);
        m_paused = h;
    }
    // Draws the control again as it is now; a window made again meanwhile
    // was never paused.
    void Resume(const TWinControl& control) noexcept {
        const HWND h = m_paused;
        m_paused = nullptr;
        if (!h || h != control.WindowHandle() || !control.Visible()) return;
        SendMessageA(h, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(h, nullptr, TRUE);
    }

private:
    HWND m_paused = nullptr;
};

// ---------------------------------------------------------------------------
// Items that live on a combo box or list box window: kept here in full (so
// they survive the window and exist before it), mirrored into the window
// while it exists. Each item carries one integer of data (the check list box
// keeps its check marks there).
class TListControlItems : public TStrings {
public:
    struct Messages {
        UINT insert, remove, reset;
    };
    TListControlItems(TWinControl* control, Messages messages) : m_control(control), m_msg(messages) {}
    const char* ClassName() const noexcept override { return "TListControlItems"; }

    int Count() const override { return int(m_items.size()); }
    std::string Get(int index) const override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;

    intptr_t Data(int index) const;
    void SetData(int index, intptr_t value);

    // Puts every item into the control's new window.
    void FillWindow(HWND h) const;
    std::string Joined(char separator) const;

protected:
    void SetUpdateState(bool updating) override;

private:
    HWND Window() const noexcept { return m_control->WindowHandle(); }
    TWinControl* m_control;
    Messages m_msg;
    TRedrawPause m_redraw;
    std::vector<std::string> m_items;
    std::vector<intptr_t> m_data;
};

// Offers a typed character to the form's OnKeyPress (when the form previews
// keys), then to the control's own; true when one of them swallowed it (set
// key to 0).
bool DoKeyPress(TWinControl* control, const TKeyPressEvent& own, char& key);

// ---------------------------------------------------------------------------
// Edit and memo

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomEdit"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    // The text as the window holds it now (Text() follows it on every
    // change the window reports).
    std::string WindowText() const;
    int MaxLength() const noexcept { return m_maxLength; }  // 0: no limit
    void SetMaxLength(int n);
    bool ReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool v);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();
    void Clear() { SetText(""); }

    // Any change of the text, by the user or the program: once per change,
    // with or without a window.
    TNotifyEvent OnChange;
    // A typed character; set key to 0 to swallow it.
    TKeyPressEvent OnKeyPress;

    void DestroyHandle() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT CNCommand(WORD code) override;
    virtual void Change();

    void TextChanged() override;

    int m_maxLength = 0;
    bool m_readOnly = false;
    int m_selStart = 0, m_selLength = 0;  // while there is no window
    // Changes whenever the text does, however it was changed.
    unsigned m_textVersion = 0;
    // The program is putting text in itself: the window's report of the
    // change is not news.
    bool m_inserting = false;
    // Changes the window reported (EN_CHANGE), so that a change it did not
    // report is told by the program's own call.
    unsigned m_changesReported = 0;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    const char* ClassName() const noexcept override { return "TEdit"; }
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo;

// The lines of a memo: read from and written to the memo's text, so what the
// user typed is what the program reads. A line break at the very end of the
// text makes no extra line, as in any TStrings; so an empty last line is
// written with a break of its own, and an empty line added is a line.
//
// A line added at the end goes in with the window's own insert and costs what
// that line costs, however long the text already is; while the lines are
// being updated (BeginUpdate), the lines added wait and go in together at the
// last EndUpdate. The count of lines is kept between changes of the text.
// Changes anywhere else write the whole text again.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TCustomMemo* memo) : m_memo(memo) {}
    const char* ClassName() const noexcept override { return "TMemoLines"; }
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, std::string_view s) override;
    void Insert(int index, std::string_view s) override;
    int Add(std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    std::string Text() const override;
    // The memo's text becomes exactly this.
    void SetText(std::string_view text) override;
    // One change of the window's text, not one per line.
    void Assign(const TStrings& source) override;
    std::vector<std::string> ToVector() const override { return Split(); }

protected:
    void SetUpdateState(bool updating) override;

private:
    std::vector<std::string> Split() const;
    void Store(const std::vector<std::string>& lines);
    void Append(std::string_view s);
    TCustomMemo* m_memo;
    TRedrawPause m_redraw;
    // The number of lines as counted at that version of the memo's text.
    mutable int m_count = -1;
    mutable unsigned m_countedVersion = 0;
};

class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomMemo"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TStrings& Lines() noexcept { return m_lines; }
    const TStrings& Lines() const noexcept { return m_lines; }
    void SetLines(const TStrings& lines) { m_lines.Assign(lines); }
    TScrollStyle ScrollBars() const noexcept { return m_scrollBars; }
    void SetScrollBars(TScrollStyle s);
    // Wrapping memos have no horizontal scrolling.
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool v);

    std::string InspectExtra() const override;

    void DestroyHandle() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void TextChanged() override;
    LRESULT CNCommand(WORD code) override;

    TMemoLines m_lines{this};
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;

private:
    friend class TMemoLines;
    // Puts text at the end, at once or (while the lines are being updated)
    // at the last EndUpdate; false when the window did not take it all.
    bool AppendText(std::string_view text);
    // Gives the window what was appended meanwhile, with its own insert and
    // keeping the selection and the scroll position; false when it did not
    // take it all (its text was then read again).
    bool FlushAppended();
    // Appended to the text (m_caption has it) but not yet to the window.
    std::string m_appended;
};

class TMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
    const char* ClassName() const noexcept override { return "TMemo"; }
};

// ---------------------------------------------------------------------------
// Combo box and list box

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomComboBox"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TStrings& Items() noexcept { return m_items; }
    const TStrings& Items() const noexcept { return m_items; }
    void SetItems(const TStrings& items) { m_items.Assign(items); }
    // -1: nothing selected. Setting it fires no OnChange.
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const noexcept { return m_style; }
    void SetStyle(TComboBoxStyle s);
    int ItemHeight() const noexcept { return m_itemHeight; }
    void SetItemHeight(int h);
    int DropDownCount() const noexcept { return m_dropDownCount; }
    void SetDropDownCount(int n);
    bool DroppedDown() const;

    // The user picked an item or typed in the edit part.
    TNotifyEvent OnChange;

    std::string InspectExtra() const override { return m_items.Joined('\n'); }
    void DestroyHandle() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    void UpdateWindowBounds() override;
    void TextChanged() override;
    LRESULT CNCommand(WORD code) override;
    virtual void Change();
    void SyncText();

    TListControlItems m_items{this, {CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT}};
    int m_itemIndex = -1;  // while there is no window
    TComboBoxStyle m_style = csDropDown;
    int m_itemHeight = 13;
    int m_dropDownCount = 8;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    const char* ClassName() const noexcept override { return "TComboBox"; }
};

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomListBox"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TStrings& Items() noexcept { return m_items; }
    const TStrings& Items() const noexcept { return m_items; }
    void SetItems(const TStrings& items) { m_items.Assign(items); }
    // -1: nothing selected. The user's selection fires OnClick.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const noexcept { return m_itemHeight; }
    void SetItemHeight(int h);
    // The row at a point in client coordinates, or -1.
    int ItemAtPos(POINT p) const;
    RECT ItemRect(int index) const;

    std::string InspectExtra() const override { return m_items.Joined('\n'); }
    void DestroyHandle() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT CNCommand(WORD code) override;

    TListControlItems m_items{this, {LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT}};
    int m_itemIndex = -1;  // while there is no window
    int m_itemHeight = 0;  // 0: from the font
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
    const char* ClassName() const noexcept override { return "TListBox"; }
};

// ---------------------------------------------------------------------------
// Check box, radio button, group box

// Which side of the box the caption stands on.
using TLeftRight = TAlignment;  // taLeftJustify or taRightJustify

class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* owner);
    const char* ClassName() const noexcept override { return "TButtonControl"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool Checked() const;
    // A change made by the program fires OnClick too, as the class library
    // does (not while the form is being read).
    virtual void SetChecked(bool v);
    TLeftRight Alignment() const noexcept { return m_alignment; }
    void SetAlignment(TLeftRight a);

    std::string InspectChecked() const override { return Checked() ? "1" : "0"; }
    void DestroyHandle() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT CNCommand(WORD code) override;
    virtual DWORD ButtonStyle() const noexcept = 0;
    // The user's click changed the check to now.
    virtual void UserChecked(bool now);

    bool m_checked = false;  // while there is no window
    TLeftRight m_alignment = taRightJustify;
};

class TCustomCheckBox : public TButtonControl {
public:
    explicit TCustomCheckBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomCheckBox"; }

protected:
    DWORD ButtonStyle() const noexcept override { return BS_AUTOCHECKBOX; }
};

class TCheckBox : public TCustomCheckBox {
public:
    using TCustomCheckBox::TCustomCheckBox;
    const char* ClassName() const noexcept override { return "TCheckBox"; }
};

// Checking one radio button unchecks the radio buttons beside it (same
// parent).
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* owner);
    const char* ClassName() const noexcept override { return "TRadioButton"; }
    void SetChecked(bool v) override;

protected:
    DWORD ButtonStyle() const noexcept override { return BS_AUTORADIOBUTTON; }
    void UserChecked(bool now) override;
    void TurnSiblingsOff();
};

// A container that draws an etched frame with its caption in the top edge.
class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomGroupBox"; }
    void Paint() override;
    // Aligned children stay inside the frame, below the caption.
    void AdjustClientRect(RECT& r) const override;

protected:
    void CreateParams(TCreateParams& params) override;
    void TextChanged() override { Invalidate(); }
    int CaptionHeight() const;
};

class TGroupBox : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
    const char* ClassName() const noexcept override { return "TGroupBox"; }
};

// Registers the standard classes with the form reader: TMainMenu, TMenuItem,
// TLabel, TButton, TEdit, TMemo, TComboBox, TListBox, TCheckBox,
// TRadioButton, TGroupBox, TPanel, TTimer, TProgressBar, TStatusBar, TBitBtn,
// TCheckListBox. The drive box and directory list (RegisterFileCtrlClasses)
// and the rich edit (RegisterRichEdit) are registered apart.
void RegisterStandardClasses();
