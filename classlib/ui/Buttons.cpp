// The bitmap button; see Buttons.h.
#include "ui/Buttons.h"

#include "ui/Props.h"

// Turns a button kind into the settings of an ordinary push button. SetKind takes the caption and
// modal result from two lookup functions and passes them, with the default and cancel roles, to
// the setters inherited from TButton. ClassProps lets a form file give the kind by name, and Click
// looks at the stored kind only to tell bkClose from the rest.
TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

const char* TBitBtn::KindCaption(TBitBtnKind kind) noexcept {
    switch (kind) {
    case bkOK: return "OK";
    case bkCancel: return "Cancel";
    case bkHelp: return "&Help";
    case bkYes: return "&Yes";
    case bkNo: return "&No";
    case bkClose: return "&Close";
    case bkAbort: return "Abort";
    case bkRetry: return "&Retry";
    case bkIgnore: return "&Ignore";
    case bkAll: return "&All";
    case bkCustom: break;
    }
    return "";
}

// bkHelp and bkClose share mrNone with bkCustom, so choosing one of them also clears a modal
// result set earlier.
TModalResult TBitBtn::KindModalResult(TBitBtnKind kind) noexcept {
    switch (kind) {
    case bkOK: return mrOk;
    case bkCancel: return mrCancel;
    case bkYes: return mrYes;
    case bkNo: return mrNo;
    case bkAbort: return mrAbort;
    case bkRetry: return mrRetry;
    case bkIgnore: return mrIgnore;
    case bkAll: return mrAll;
    case bkCustom:
    case bkHelp:
    case bkClose: break;
    }
    return mrNone;
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    m_kind = kind;
    // bkCustom only records the kind: caption, roles and modal result stay as the previous kind or
    // the program left them.
    if (kind == bkCustom) return;
    // Both roles are assigned each time, so a change from bkOK to bkCancel also takes the default
    // role away.
    SetDefault(kind == bkOK || kind == bkYes);
    SetCancel(kind == bkCancel || kind == bkNo);
    if (!HasState(csLoading) || m_caption.empty()) SetCaption(KindCaption(kind));
    SetModalResult(KindModalResult(kind));
}

void TBitBtn::Click() {
    if (m_kind == bkClose) {
        // A bkClose button without a parent form falls through to the ordinary click.
        if (TCustomForm* f = GetParentForm(this)) {
            f->Close();
            return;
        }
    }
    TButton::Click();
}

const TPropTable& TBitBtn::ClassProps() {
    using P = TProps<TBitBtn>;
    static constexpr TEnumName kKinds[] = {{"bkCustom", bkCustom}, {"bkOK", bkOK},         {"bkCancel", bkCancel},
                                           {"bkHelp", bkHelp},     {"bkYes", bkYes},       {"bkNo", bkNo},
                                           {"bkClose", bkClose},   {"bkAbort", bkAbort},   {"bkRetry", bkRetry},
                                           {"bkIgnore", bkIgnore}, {"bkAll", bkAll}};
    static const TPropTable t(&TButton::ClassProps(), {
        {"Kind", P::Enum<&TBitBtn::SetKind, kKinds>},
    });
    return t;
}
