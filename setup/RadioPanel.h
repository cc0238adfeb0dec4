// Unit SetupCtrls, the panel that explains a group of jumpers (TRadioPanel).
#pragma once

#include "TwoJumper.h"
#include "rtl/StringList.h"
#include "ui/ExtCtrls.h"

// Fired with the jumper that was selected as Sender.
using TRadioPanelChangeEvent = TNotifyEvent;

// The panel that explains one group of jumpers: jumpers, labels and choice
// controls, the text for its popup's memo (Lines) and that memo's height. It
// lies hidden on the main window until a hot spot's popup window takes it in
// (Docked).
class TRadioPanel : public TCustomPanel {
public:
    explicit TRadioPanel(TComponent* owner);
    const char* ClassName() const noexcept override { return "TRadioPanel"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool RadioEnabled() const noexcept { return m_radioEnabled; }
    void SetRadioEnabled(bool v) noexcept { m_radioEnabled = v; }
    TStrings& Lines() noexcept { return m_lines; }
    void SetLines(const TStrings& value) { m_lines.Assign(value); }
    int MemoHeight() const noexcept { return m_memoHeight; }
    void SetMemoHeight(int h) noexcept { m_memoHeight = h; }
    TAnchors FinalAnchors() const noexcept { return m_finalAnchors; }
    // Reaches Anchors at once only once the panel is docked.
    void SetFinalAnchors(TAnchors a);
    bool Docked() const noexcept { return m_docked; }
    void SetDocked(bool v) noexcept { m_docked = v; }

    // Closes jumper (when it is one of this panel's jumpers) and opens every
    // other TTwoJumper child; fires OnRadioChange when that changed any.
    void SelectJumper(TTwoJumper* jumper);

    TRadioPanelChangeEvent OnRadioChange;
    // Handed to the popup window that takes the panel in; never fired here.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

private:
    bool m_radioEnabled = false;
    TStringList m_lines;
    int m_memoHeight = 58;
    TAnchors m_finalAnchors = kDefaultAnchors;
    bool m_docked = false;
};
