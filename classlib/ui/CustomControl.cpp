// TCustomControl; see CustomControl.h.
#include "ui/CustomControl.h"

#include "rtl/Handles.h"

void TCustomControl::PaintWindow(HDC dc) {
    m_canvas.SetHandle(dc);
    m_canvas.Font().Assign(m_font);
    {
        DcState keep(dc);
        Paint();
    }
    m_canvas.SetHandle(nullptr);
    PaintControls(dc);
}
