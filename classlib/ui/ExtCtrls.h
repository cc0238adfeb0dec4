// The panel: a windowed container that draws its bevels and caption.
#pragma once

#include "ui/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner);
    const char* ClassName() const noexcept override { return "TCustomPanel"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TAlignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(TAlignment a);
    TBevelCut BevelInner() const noexcept { return m_bevelInner; }
    void SetBevelInner(TBevelCut b);
    TBevelCut BevelOuter() const noexcept { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut b);
    int BevelWidth() const noexcept { return m_bevelWidth; }
    void SetBevelWidth(int w);
    int BorderWidth() const noexcept { return m_borderWidth; }
    void SetBorderWidth(int w);

    void Paint() override;
    // Aligned children stay inside the bevels and border.
    void AdjustClientRect(RECT& r) const override;

protected:
    void CreateParams(TCreateParams& params) override;
    void EraseBackground(HDC dc) override {}

    TAlignment m_alignment = taCenter;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
    const char* ClassName() const noexcept override { return "TPanel"; }
};
