// Standard controls: the windowless label and the push button.
#pragma once

#include "ui/Controls.h"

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
    ~TButton() override;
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

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT CNCommand(WORD code) override;
    void SetParent(TWinControl* parent) override;
    void RegisterWithForm();

    bool m_default = false;
    bool m_cancel = false;
    int m_modalResult = 0;
};

// Registers every standard class with the form reader.
void RegisterStandardClasses();
