// TWinControl's painting: the background, the windowless children in z-order,
// double-buffered when asked, and the palette; see WinControl.h.
#include "ui/WinControl.h"

#include "rtl/Handles.h"

// The brush returned stays in use by the caller, so it is kept in m_brush and deleted only when
// the next call replaces it.
HBRUSH TWinControl::CNCtlColor(HDC dc) {
    SetTextColor(dc, ColorToRGB(m_font.Color()));
    SetBkColor(dc, ColorToRGB(m_color));
    if (m_brush) DeleteObject(m_brush);
    m_brush = CreateSolidBrush(ColorToRGB(m_color));
    return m_brush;
}

void TWinControl::EraseBackground(HDC dc) {
    RECT r = ClientRect();
    HBRUSH b = CreateSolidBrush(ColorToRGB(m_color));
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void TWinControl::PaintWindow(HDC dc) { PaintControls(dc); }

void TWinControl::PaintHandler(HDC dc, const RECT& update) {
    if (!m_doubleBuffered) {
        PaintWindow(dc);
        return;
    }
    RECT cr = ClientRect();
    const int w = cr.right - cr.left, h = cr.bottom - cr.top;
    if (w <= 0 || h <= 0) return;
    // The bitmap is kept from one paint to the next and made again only when the client size
    // changes.
    if (!m_paintBuffer || w != m_bufferWidth || h != m_bufferHeight) {
        m_paintBuffer.Reset(CreateCompatibleBitmap(dc, w, h));
        m_bufferWidth = w;
        m_bufferHeight = h;
    }
    // Without a bitmap no DC is made either, so the one test below covers both failures.
    TMemoryDC memory(m_paintBuffer ? CreateCompatibleDC(dc) : nullptr);
    if (!memory) {
        // Out of GDI memory: paint straight on the window rather than not at all.
        if (!(m_controlStyle & csOpaque)) EraseBackground(dc);
        PaintWindow(dc);
        return;
    }
    const HDC mem = memory.Get();
    DcState keep(mem);  // the buffer and palette go out of the DC before it is deleted
    SelectObject(mem, m_paintBuffer.Get());
    if (HPALETTE pal = FindPalette()) {
        SelectPalette(mem, pal, TRUE);
        RealizePalette(mem);
    }
    // Drawing is limited to the part that BitBlt copies out afterwards; the rest of the buffer may
    // hold older pixels.
    IntersectClipRect(mem, update.left, update.top, update.right, update.bottom);
    if (!(m_controlStyle & csOpaque)) EraseBackground(mem);
    PaintWindow(mem);
    BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top, mem, update.left,
           update.top, SRCCOPY);
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
    DcState keep(dc);
    // From here (0, 0) is this control's corner, so the clip below and the children's Left and Top
    // further down count from it.
    OffsetViewportOrgEx(dc, x, y, nullptr);
    IntersectClipRect(dc, 0, 0, m_width, m_height);
    if (m_handle && m_defWndProc != DefWindowProcA) {
        // A predefined control paints itself on request.
        SendMessageA(m_handle, WM_PRINT, WPARAM(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    } else {
        if (!(m_controlStyle & csOpaque)) EraseBackground(dc);
        PaintWindow(dc);
    }
    // Windowed children come last and so lie over the windowless ones. Each call saves and
    // restores the DC, which keeps one child's offset from reaching the next.
    for (TControl* c : m_controls)
        if (c->IsWindowed() && c->Visible()) static_cast<TWinControl*>(c)->PaintTo(dc, c->Left(), c->Top());
}

// Searches depth first: its own palette, then each child in order, going into windowed ones. The
// first found wins.
HPALETTE TWinControl::FindPalette() {
    if (HPALETTE p = GetPalette()) return p;
    for (TControl* c : m_controls) {
        HPALETTE p = c->IsWindowed() ? static_cast<TWinControl*>(c)->FindPalette() : c->GetPalette();
        if (p) return p;
    }
    return nullptr;
}

void TWinControl::PaintControls(HDC dc) {
    for (TControl* c : m_controls) {
        if (c->IsWindowed() || !c->Visible()) continue;
        RECT r = c->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        // Restores the origin, the clip and whatever the child selected before the next child is
        // painted.
        DcState keep(dc);
        POINT org;
        GetWindowOrgEx(dc, &org);
        // Moving the window origin back moves the drawing forward: with the origin at (0, 0) and a
        // child at (10, 5) it becomes (-10, -5), and the child's own (0, 0) lands on (10, 5) of
        // the parent.
        SetWindowOrgEx(dc, org.x - c->Left(), org.y - c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        c->PaintOn(dc);
    }
}

void TWinControl::Invalidate() {
    // An opaque control covers its whole area itself, so erasing first would only flicker.
    if (m_handle) InvalidateRect(m_handle, nullptr, (m_controlStyle & csOpaque) ? FALSE : TRUE);
}

void TWinControl::Repaint() {
    if (m_handle) {
        InvalidateRect(m_handle, nullptr, TRUE);
        // Paints now rather than when the message loop next finds the queue empty.
        UpdateWindow(m_handle);
    }
}
