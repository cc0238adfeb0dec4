// Common controls: the progress bar (msctls_progress32) and the status bar
// (msctls_statusbar32, one simple text or a row of panels). The common
// control classes are registered once, the first time one is made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Controls.h"

// Loads the common controls library and registers its window classes (once
// per process; the controls below call it before making their window).
void InitCommonControlClasses();

enum TProgressBarOrientation : uint8_t { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    const char* ClassName() const noexcept override { return "TProgressBar"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    int Min() const noexcept { return m_min; }
    void SetMin(int v);
    int Max() const noexcept { return m_max; }
    void SetMax(int v);
    // Kept within Min..Max.
    int Position() const;
    void SetPosition(int v);
    int Step() const noexcept { return m_step; }
    void SetStep(int v);
    // Advances Position by Step; past Max it starts again from Min, as the
    // window does.
    void StepIt();
    void StepBy(int delta);
    bool Smooth() const noexcept { return m_smooth; }
    void SetSmooth(bool v);
    TProgressBarOrientation Orientation() const noexcept { return m_orientation; }
    void SetOrientation(TProgressBarOrientation o);

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;

    int m_min = 0, m_max = 100, m_position = 0, m_step = 10;
    bool m_smooth = false;
    TProgressBarOrientation m_orientation = pbHorizontal;
};

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

class TStatusPanel {
public:
    explicit TStatusPanel(TStatusBar* bar) : m_bar(bar) {}
    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string_view text);
    int Width() const noexcept { return m_width; }
    void SetWidth(int w);
    TStatusPanelBevel Bevel() const noexcept { return m_bevel; }
    void SetBevel(TStatusPanelBevel b);

private:
    TStatusBar* m_bar;
    std::string m_text;
    int m_width = 50;
    TStatusPanelBevel m_bevel = pbLowered;
};

// Sits at the bottom of its parent (Align alBottom) unless told otherwise.
// SimplePanel shows SimpleText across the whole bar instead of the panels.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    const char* ClassName() const noexcept override { return "TStatusBar"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    const std::string& SimpleText() const noexcept { return m_simpleText; }
    void SetSimpleText(std::string_view text);
    bool SimplePanel() const noexcept { return m_simplePanel; }
    void SetSimplePanel(bool v);
    bool SizeGrip() const noexcept { return m_sizeGrip; }
    void SetSizeGrip(bool v);

    int PanelCount() const noexcept { return int(m_panels.size()); }
    TStatusPanel& Panels(int index) const;
    TStatusPanel& AddPanel();
    void ClearPanels();

    // The simple text, or the panels' texts joined with \n.
    std::string InspectExtra() const override;
    // Puts the panels into the window again.
    void UpdatePanels();

protected:
    void CreateParams(TCreateParams& params) override;
    void InitializeWnd() override;

    std::vector<std::unique_ptr<TStatusPanel>> m_panels;
    std::string m_simpleText;
    bool m_simplePanel = false;
    bool m_sizeGrip = true;
};
