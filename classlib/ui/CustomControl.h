// CustomControl: TCustomControl, a windowed control painted by us.
#pragma once

#include <windows.h>

#include "ui/Graphics.h"
#include "ui/WinControl.h"

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    const char* ClassName() const noexcept override { return "TCustomControl"; }
    TCanvas& Canvas() noexcept { return m_canvas; }
    virtual void Paint() {}

protected:
    void PaintWindow(HDC dc) override;
    TCanvas m_canvas;
};
