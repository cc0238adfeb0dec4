// The bitmap button: a push button with a Kind that gives it a standard
// caption, modal result and default/cancel role. Glyphs are not drawn: it is
// a plain BUTTON window, so a form file that carries glyph data is refused
// rather than shown without it.
#pragma once

#include "ui/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

inline constexpr TModalResult mrAll = mrNo + 1;

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);
    const char* ClassName() const noexcept override { return "TBitBtn"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TBitBtnKind Kind() const noexcept { return m_kind; }
    // Any kind but bkCustom sets Default (bkOK, bkYes), Cancel (bkCancel,
    // bkNo) and ModalResult; it sets the caption too, except while a form is
    // read and that form gave a caption of its own.
    void SetKind(TBitBtnKind kind);

    // bkClose closes the form instead of running OnClick; every other kind
    // clicks like a TButton.
    void Click() override;

    // The standard caption and modal result of a kind.
    static const char* KindCaption(TBitBtnKind kind) noexcept;
    static TModalResult KindModalResult(TBitBtnKind kind) noexcept;

private:
    TBitBtnKind m_kind = bkCustom;
};
