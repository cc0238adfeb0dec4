// The panel (a windowed container that draws its bevels and caption) and the
// timer (a non-visual component ticking on a hidden window of its own).
#pragma once

#include <memory>

#include "rtl/UtilityWindow.h"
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

// Calls OnTimer every Interval milliseconds while Enabled, on the thread that
// made it, from that thread's message loop. Nothing runs while Enabled is
// false, Interval is 0 or OnTimer is empty; any change restarts the period.
// An exception from OnTimer goes to the application's error box.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    const char* ClassName() const noexcept override { return "TTimer"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    unsigned Interval() const noexcept { return m_interval; }
    void SetInterval(unsigned ms);
    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool v);
    const TNotifyEvent& OnTimer() const noexcept { return m_onTimer; }
    void SetOnTimer(TNotifyEvent handler);
    // Whether a Windows timer is running now.
    bool Running() const noexcept { return m_running; }

    // Where a form designer put the icon; kept, shown nowhere.
    int DesignLeft = 0, DesignTop = 0;

protected:
    virtual void Timer();

private:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    void UpdateTimer();

    std::unique_ptr<TUtilityWindow> m_window;  // made when the timer first runs
    unsigned m_interval = 1000;
    bool m_enabled = true;
    bool m_running = false;
    TNotifyEvent m_onTimer;
};
