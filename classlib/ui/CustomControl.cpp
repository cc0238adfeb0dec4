// TCustomControl; see CustomControl.h.
#include "ui/CustomControl.h"

#include "rtl/Handles.h"

// Runs Paint on a canvas leased to dc; the lease ends before PaintControls uses dc.
void TCustomControl::PaintWindow(HDC dc) {
    {
        TCanvasLease lease(m_canvas, dc);
        m_canvas.Font().Assign(m_font);
        Paint();
    }
    PaintControls(dc);
}
