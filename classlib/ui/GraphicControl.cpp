// TGraphicControl; see GraphicControl.h.
#include "ui/GraphicControl.h"

#include "rtl/Handles.h"
#include "ui/WinControl.h"

// Paints a windowless control on a DC it is handed or, through PaintNow, at once on its parent's
// client DC.
void TGraphicControl::PaintOn(HDC dc) {
    TCanvasLease lease(m_canvas, dc);
    m_canvas.Font().Assign(m_font);
    Paint();
}

void TGraphicControl::PaintNow() {
    if (!m_parent || !m_parent->HandleAllocated() || !Showing()) return;
    TClientDC parentDc(m_parent->WindowHandle());
    if (!parentDc) return;
    HDC dc = parentDc.Get();
    DcState keep(dc);
    // Puts the control's corner at the origin; the clip that follows is in these shifted
    // coordinates.
    SetWindowOrgEx(dc, -m_left, -m_top, nullptr);
    IntersectClipRect(dc, 0, 0, m_width, m_height);
    PaintOn(dc);
}
