// Fonts and the canvas; see Graphics.h.
#include "ui/Graphics.h"

#include <cmath>
#include <cstdlib>

#include "rtl/Object.h"

// Turns font, pen and brush properties into GDI objects when something is drawn, and draws with
// them on a DC the canvas only borrows. ColorToRGB resolves the colours: a negative one is a
// system colour whose index is its low byte. Text runs inside WithFont and filled shapes inside
// WithPenAndBrush, which select the objects, draw and select the old ones back. The canvas needs a
// DC, such as a TCanvasLease lends, before it can draw.
COLORREF ColorToRGB(TColor color) noexcept {
    if (color < 0) return GetSysColor(color & 0xFF);
    return COLORREF(color);
}

TFont::~TFont() {
    if (m_handle) DeleteObject(m_handle);
}

// Drops the handle before the event, so a listener that calls Handle gets a font of the new shape.
void TFont::Changed(bool shapeChanged) {
    if (shapeChanged && m_handle) {
        DeleteObject(m_handle);
        m_handle = nullptr;
    }
    CallEvent(OnChange);
}

void TFont::Assign(const TFont& o) {
    if (&o == this) return;
    // Compared before the fields are overwritten. Equal shapes keep the handle, so assigning the
    // same font at each paint makes no new HFONT, though OnChange still runs.
    const bool shapeChanged =
        m_name != o.m_name || m_height != o.m_height || m_style != o.m_style || m_charset != o.m_charset;
    m_name = o.m_name;
    m_height = o.m_height;
    m_style = o.m_style;
    m_color = o.m_color;
    m_charset = o.m_charset;
    Changed(shapeChanged);
}

void TFont::SetName(std::string_view name) {
    if (name == m_name) return;
    m_name = std::string(name);
    Changed(true);
}

void TFont::SetHeight(int height) {
    if (height == m_height) return;
    m_height = height;
    Changed(true);
}

// Heights are negative pixels: -11 gives 8.25, so 8 points, and SetSize(8) gives 10.67, so -11
// again.
int TFont::Size() const noexcept { return -int(std::lround(m_height * 72.0 / 96.0)); }

void TFont::SetSize(int points) { SetHeight(-int(std::lround(points * 96.0 / 72.0))); }

void TFont::SetStyle(TFontStyles style) {
    if (style == m_style) return;
    m_style = style;
    Changed(true);
}

void TFont::SetColor(TColor color) {
    if (color == m_color) return;
    m_color = color;
    Changed(false);  // the text colour is the DC's, not the font's
}

void TFont::SetCharset(int charset) {
    if (charset == m_charset) return;
    m_charset = charset;
    Changed(true);
}

// The font keeps ownership of the handle, which lasts only until the next change of shape.
HFONT TFont::Handle() const {
    if (!m_handle) {
        LOGFONTA lf{};
        lf.lfHeight = m_height;
        lf.lfWeight = (m_style & (1u << fsBold)) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (m_style & (1u << fsItalic)) ? 1 : 0;
        lf.lfUnderline = (m_style & (1u << fsUnderline)) ? 1 : 0;
        lf.lfStrikeOut = (m_style & (1u << fsStrikeOut)) ? 1 : 0;
        lf.lfCharSet = BYTE(m_charset);
        lf.lfQuality = DEFAULT_QUALITY;
        // Cuts a longer name to fit, with room for the terminating null.
        lstrcpynA(lf.lfFaceName, m_name.c_str(), LF_FACESIZE);
        m_handle = CreateFontIndirectA(&lf);
        if (!m_handle) m_handle = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    }
    return m_handle;
}

// The initialiser list saves the DC's state before the canvas can select anything into it.
TCanvasLease::TCanvasLease(TCanvas& canvas, HDC dc) noexcept : m_canvas(canvas), m_state(dc) { canvas.SetHandle(dc); }

TCanvasLease::~TCanvasLease() { m_canvas.SetHandle(nullptr); }  // then m_state restores the DC

template <class F>
auto TCanvas::WithFont(F draw) {
    HGDIOBJ old = SelectObject(m_dc, m_font.Handle());
    ::SetTextColor(m_dc, ColorToRGB(m_font.Color()));
    // Held so that the old font can be selected back before returning. The text colour stays set
    // on the DC.
    auto result = draw();
    SelectObject(m_dc, old);
    return result;
}

void TCanvas::FillRect(const RECT& r) {
    if (m_brushClear) return;
    HBRUSH b = CreateSolidBrush(ColorToRGB(m_brushColor));
    ::FillRect(m_dc, &r, b);
    DeleteObject(b);
}

void TCanvas::FrameRect(const RECT& r, TColor color) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(color));
    ::FrameRect(m_dc, &r, b);
    DeleteObject(b);
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(m_dc, x, y, nullptr); }

namespace {

HPEN MakePen(TPenStyle style, int width, TColor color) {
    // Handled first because kStyles, indexed by TPenStyle, has no entry for psClear.
    if (style == psClear) return HPEN(GetStockObject(NULL_PEN));
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    return CreatePen(kStyles[style], width, ColorToRGB(color));
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
    HPEN pen = MakePen(m_penStyle, m_penWidth, m_penColor);
    HGDIOBJ old = SelectObject(m_dc, pen);
    ::LineTo(m_dc, x, y);
    // The pen must be out of the DC before it is deleted; GDI does not delete a selected pen.
    SelectObject(m_dc, old);
    DeleteObject(pen);  // a stock pen ignores this
}

template <class F>
void TCanvas::WithPenAndBrush(F draw) {
    HPEN pen = MakePen(m_penStyle, m_penWidth, m_penColor);
    // The stock null brush leaves the inside of the shape untouched.
    HBRUSH brush = m_brushClear ? HBRUSH(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(ColorToRGB(m_brushColor));
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    HGDIOBJ oldBrush = SelectObject(m_dc, brush);
    // Dashes show the brush between them only when asked to.
    int oldMode = ::SetBkMode(m_dc, TRANSPARENT);
    draw();
    ::SetBkMode(m_dc, oldMode);
    SelectObject(m_dc, oldBrush);
    SelectObject(m_dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    WithPenAndBrush([&] { ::Rectangle(m_dc, x1, y1, x2, y2); });
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    WithPenAndBrush([&] { ::Ellipse(m_dc, x1, y1, x2, y2); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    WithPenAndBrush([&] { ::RoundRect(m_dc, x1, y1, x2, y2, w, h); });
}

void TCanvas::CopyRect(const RECT& d, TCanvas& source, const RECT& s) {
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    // Equal sizes need no scaling, so a plain copy does.
    if (dw == sw && dh == sh) {
        BitBlt(m_dc, d.left, d.top, dw, dh, source.Handle(), s.left, s.top, SRCCOPY);
        return;
    }
    // Drops surplus rows and columns when shrinking instead of combining their colours, which
    // would distort a colour picture.
    int oldMode = SetStretchBltMode(m_dc, COLORONCOLOR);
    StretchBlt(m_dc, d.left, d.top, dw, dh, source.Handle(), s.left, s.top, sw, sh, SRCCOPY);
    SetStretchBltMode(m_dc, oldMode);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, RECT{x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const RECT& r, TGraphic& graphic) {
    if (!graphic.Empty()) graphic.Draw(*this, r);
}

void TCanvas::SetPixel(int x, int y, TColor color) { ::SetPixel(m_dc, x, y, ColorToRGB(color)); }

TColor TCanvas::Pixel(int x, int y) const {
    COLORREF c = ::GetPixel(m_dc, x, y);
    // GetPixel fails outside the clipping region; the caller then gets -1.
    return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

int TCanvas::DrawText(std::string_view text, RECT& r, UINT flags) {
    return WithFont([&] {
        ::SetBkMode(m_dc, TRANSPARENT);
        return ::DrawTextA(m_dc, text.data(), int(text.size()), &r, flags);
    });
}

SIZE TCanvas::TextExtent(std::string_view text) {
    return WithFont([&] {
        // Starts at zero, which is the result if measuring fails.
        SIZE s{};
        GetTextExtentPoint32A(m_dc, text.data(), int(text.size()), &s);
        return s;
    });
}

// With r (0,0,10,10) and width 1, right and bottom become 9, the lines run along 0 and 9, and r
// ends as (1,1,9,9). The canvas keeps bottomColor as its pen colour.
void Frame3D(TCanvas& canvas, RECT& r, TColor topColor, TColor bottomColor, int width) {
    for (int i = 0; i < width; ++i) {
        --r.bottom;
        --r.right;
        canvas.SetPenColor(topColor);
        canvas.MoveTo(r.left, r.bottom);
        canvas.LineTo(r.left, r.top);
        canvas.LineTo(r.right, r.top);
        canvas.SetPenColor(bottomColor);
        canvas.LineTo(r.right, r.bottom);
        // LineTo leaves out its end point, so it aims one pixel past the left edge to cover the
        // bottom left corner.
        canvas.LineTo(r.left - 1, r.bottom);
        ++r.left;
        ++r.top;
    }
}
