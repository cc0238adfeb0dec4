// Unit SetupCtrls, its radio panel; see RadioPanel.h.
#include "RadioPanel.h"

TRadioPanel::TRadioPanel(TComponent* owner) : TCustomPanel(owner) {
    SetAnchors(kDefaultAnchors);
    SetControlStyle(ControlStyle() & ~csSetCaption);
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(194);
    SetVisible(false);
}

void TRadioPanel::SetFinalAnchors(TAnchors a) {
    if (m_docked) SetAnchors(a);
    m_finalAnchors = a;
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
    bool changed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->ClassNameIs("TTwoJumper")) continue;
        auto* j = static_cast<TTwoJumper*>(c);
        const bool close = j == jumper;
        if (j->Closed() != close) changed = true;
        j->SetClosed(close);
    }
    if (changed && OnRadioChange) {
        auto handler = OnRadioChange;  // the handler may replace itself
        handler(jumper);
    }
}

const TPropTable& TRadioPanel::ClassProps() {
    static const TPropTable t(&TCustomPanel::ClassProps(), {
        {"RadioEnabled", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetRadioEnabled(r.Boolean(v)); }},
        {"Lines.Strings", [](TComponent* c, const FormValue& v, TReader& r) {
             TStrings& lines = static_cast<TRadioPanel*>(c)->Lines();
             lines.Clear();
             lines.AddStrings(r.StringList(v));
         }},
        {"MemoHeight", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetMemoHeight(r.Integer(v)); }},
        {"FinalAnchors", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetFinalAnchors(r.Set(v, kAnchorNames)); }},
        {"OnRadioChange", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnRadioChange = r.Method<void(TObject*)>(v); }},
        {"OnActivate", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnActivate = r.Method<void(TObject*)>(v); }},
        {"OnDeactivate", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnDeactivate = r.Method<void(TObject*)>(v); }},
    });
    return t;
}
