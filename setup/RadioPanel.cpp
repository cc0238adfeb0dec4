// Unit SetupCtrls, its radio panel; see RadioPanel.h.
#include "RadioPanel.h"

#include "ui/Props.h"

// Sets up the hidden panel, applies the radio rule to its jumpers and lists the properties a form
// file may set. SelectJumper walks the children, leaves at most one jumper closed and then reports
// a change. FinalAnchors are kept until the panel is docked. ClassProps extends the base panel's
// table, so inherited properties can still be read.
TRadioPanel::TRadioPanel(TComponent* owner) : TCustomPanel(owner) {
    SetAnchors(kDefaultAnchors);
    SetControlStyle(ControlStyle() & ~csSetCaption);
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(194);
    SetVisible(false);
}

void TRadioPanel::SetFinalAnchors(TAnchors a) {
    // SetDocked only sets the flag, so anchors stored earlier reach the control when this is
    // called again after docking.
    if (m_docked) SetAnchors(a);
    m_finalAnchors = a;
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
    bool changed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Compares the class name itself, so children of other classes, derived jumpers among
        // them, keep their state; the cast below relies on it.
        if (!c->ClassNameIs("TTwoJumper")) continue;
        auto* j = static_cast<TTwoJumper*>(c);
        const bool close = j == jumper;
        if (j->Closed() != close) changed = true;
        j->SetClosed(close);
    }
    // Fires after the loop, so the handler sees all jumpers in their final state. A jumper from
    // elsewhere, or null, is passed on as Sender.
    if (changed && OnRadioChange) {
        auto handler = OnRadioChange;  // the handler may replace itself
        handler(jumper);
    }
}

const TPropTable& TRadioPanel::ClassProps() {
    using P = TProps<TRadioPanel>;
    static const TPropTable t(&TCustomPanel::ClassProps(), {
        {"RadioEnabled", P::Value<&TRadioPanel::SetRadioEnabled, &TReader::Boolean>},
        {"Lines.Strings", P::Code([](TRadioPanel& panel, const FormValue& v, TReader& r) {
             TStrings& lines = panel.Lines();
             // Cleared first, so the lines read replace those already there and do not add to
             // them.
             lines.Clear();
             lines.AddStrings(r.StringList(v));
         })},
        {"MemoHeight", P::Value<&TRadioPanel::SetMemoHeight, &TReader::Integer>},
        {"FinalAnchors", P::Set<&TRadioPanel::SetFinalAnchors, kAnchorNames>},
        {"OnRadioChange", P::Event<&TRadioPanel::OnRadioChange>},
        {"OnActivate", P::Event<&TRadioPanel::OnActivate>},
        {"OnDeactivate", P::Event<&TRadioPanel::OnDeactivate>},
    });
    return t;
}
