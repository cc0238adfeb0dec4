// The check list box: an owner-drawn list box whose rows each carry a check
// box in front of their text. A click on the box (not on the text) or the
// space bar on the selected row toggles it and fires OnClickCheck; setting
// Checked from the program fires nothing.
#pragma once

#include "ui/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
public:
    explicit TCheckListBox(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCheckListBox"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool Checked(int index) const { return m_items.Data(index) != 0; }
    void SetChecked(int index, bool checked);

    // The user toggled a row's check box.
    TNotifyEvent OnClickCheck;

    // Each row as "[x] text" or "[ ] text", joined with \n.
    std::string InspectExtra() const override;

    // Width of the check box column at the left of every row.
    static constexpr int kCheckColumn = 17;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool CNDrawItem(DRAWITEMSTRUCT* dis) override;
    void Toggle(int index);
    void InvalidateItem(int index);
};
