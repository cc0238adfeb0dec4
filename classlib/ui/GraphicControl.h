// GraphicControl: TGraphicControl, a windowless control that paints itself
// on a canvas lent from its parent's DC.
#pragma once

#include <windows.h>

#include "ui/Control.h"
#include "ui/Graphics.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const noexcept override { return "TGraphicControl"; }
    TCanvas& Canvas() noexcept { return m_canvas; }
    void PaintOn(HDC dc) override;
    // Draws on the canvas; public so that code which holds the message loop
    // can draw at once.
    virtual void Paint() {}
    // Paints immediately on a DC of the parent window, outside WM_PAINT.
    void PaintNow();

protected:
    TCanvas m_canvas;
};
