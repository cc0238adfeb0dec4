// Unit SetupCtrls, its two-pin jumper; see TwoJumper.h.
#include "TwoJumper.h"

#include <algorithm>
#include <cstdint>

#include "RadioPanel.h"
#include "ui/Props.h"

// Draws a two-pin jumper and keeps its state. The setters store a value and ask for a repaint;
// Paint gathers what affects the drawing into one Look and calls Compose when that differs from
// the last one drawn. Compose draws the jumper unturned into one bitmap and turns it pixel by
// pixel into a second, which Paint copies to the canvas. An orientation change can also leave an
// exchange of width and height for the next Paint to settle.
TTwoJumper::TTwoJumper(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetBounds(m_left, m_top, 34, 18);
}

// Setting the state from code does not go through Click, so a form handler may call this without
// being called back by the jumper.
void TTwoJumper::SetClosed(bool v) {
    if (v == m_closed) return;
    m_closed = v;
    Invalidate();
}

void TTwoJumper::SetBaseColor(TColor c) {
    if (c == m_baseColor) return;
    m_baseColor = c;
    Invalidate();
}

void TTwoJumper::SetPinColor(TColor c) {
    if (c == m_pinColor) return;
    m_pinColor = c;
    Invalidate();
}

void TTwoJumper::SetJumperColor(TColor c) {
    if (c == m_jumperColor) return;
    m_jumperColor = c;
    Invalidate();
}

void TTwoJumper::SetBorderStyle(TBorderStyle s) {
    if (s == m_borderStyle) return;
    m_borderStyle = s;
    Invalidate();
}

void TTwoJumper::SetOrientation(TOrientationType o) {
    if (o == m_orientation) return;
    // A change back to the group the size belongs to cancels the pending
    // exchange: the size follows the group the orientation ends in.
    if (!SameOrientationGroup(o, m_orientation)) m_swapPending = !m_swapPending;
    m_orientation = o;
    Invalidate();
}

TColor TTwoJumper::BackgroundColor() const {
    // Asked anew at each paint and kept in the Look, so a panel that changes colour gets a fresh
    // drawing at the next paint.
    if (m_parent && m_parent->ClassNameIs("TRadioPanel")) return m_parent->Color();
    return clBtnFace;
}

void TTwoJumper::Click() {
    // Toggled before the panel and the inherited Click are called, so both can already read the
    // new state.
    m_closed = !m_closed;
    Invalidate();
    if (m_parent && m_parent->ClassNameIs("TRadioPanel"))
        if (auto* panel = dynamic_cast<TRadioPanel*>(m_parent); panel && panel->RadioEnabled()) panel->SelectJumper(this);
    TGraphicControl::Click();
}

void TTwoJumper::Paint() {
    // The exchange of Width and Height comes first, so that no paint shows
    // the jumper drawn for the old size; the size change repaints anyway.
    if (m_swapPending) {
        m_swapPending = false;
        // Before the first paint the exchange is dropped: a size and an orientation set by then
        // are taken to belong together. Later, a 34 by 18 jumper becomes 18 by 34 with its top
        // left corner in place.
        if (m_painted) SetBounds(m_left, m_top, m_height, m_width);
    }
    const Look look{m_width, m_height, m_orientation, m_closed, m_baseColor, m_jumperColor, m_pinColor, BackgroundColor(), m_borderStyle};
    if (!m_composedValid || !(look == m_composed)) {
        Compose(look);
        m_composed = look;
        m_composedValid = true;
    }
    const int w = std::min(m_rotatedImage.Width(), m_width), h = std::min(m_rotatedImage.Height(), m_height);
    if (w > 0 && h > 0) BitBlt(m_canvas.Handle(), 0, 0, w, h, m_rotatedImage.Canvas().Handle(), 0, 0, SRCCOPY);
    m_painted = true;
}

void TTwoJumper::Compose(const Look& look) {
    int fw, fh;
    FlatImageSize(look.orientation, look.width, look.height, fw, fh);
    m_flatImage.SetSize(fw, fh);
    TCanvas& flat = m_flatImage.Canvas();
    flat.SetPenWidth(1);

    // Set anew each time, since the pins drawn at the end of the last run left the pen clear.
    flat.SetPenStyle(psSolid);
    flat.SetPenColor(look.background);
    flat.SetBrushStyle(bsSolid);
    flat.SetBrushColor(look.background);
    flat.Rectangle(0, 0, fw, fh);

    const TJumperLayout j = JumperLayout(fw, fh);
    const TColor body = look.closed ? look.shunt : look.base;
    flat.SetPenColor(look.border == bsSingle ? clBlack : body);
    flat.SetBrushColor(body);
    if (look.closed)
        flat.Rectangle(j.closedBody.left, j.closedBody.top, j.closedBody.right, j.closedBody.bottom);
    else
        flat.RoundRect(j.openBody.left, j.openBody.top, j.openBody.right, j.openBody.bottom, j.corner, j.corner);

    flat.SetPenStyle(psClear);
    flat.SetBrushColor(look.pin);
    flat.Ellipse(j.leftPin.left, j.leftPin.top, j.leftPin.right, j.leftPin.bottom);
    flat.Ellipse(j.rightPin.left, j.rightPin.top, j.rightPin.right, j.rightPin.bottom);

    // The turn, pixel by pixel (both bitmaps hold 32 bits a pixel).
    int rw, rh;
    TurnedImageSize(look.orientation, fw, fh, rw, rh);
    m_rotatedImage.SetSize(rw, rh);
    if (fw <= 0 || fh <= 0) return;
    const unsigned char* src = m_flatImage.ScanLine(0);  // drawing flushed once
    unsigned char* dst = m_rotatedImage.ScanLine(0);
    const int srcRow = m_flatImage.RowBytes(), dstRow = m_rotatedImage.RowBytes();
    for (int y = 0; y < fh; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(src + size_t(y) * srcRow);
        for (int x = 0; x < fw; ++x) {
            int tx, ty;
            // Nothing checks tx and ty: they must stay inside the rw by rh image that
            // TurnedImageSize gave for the same orientation, or the write leaves the bitmap.
            TurnPixel(look.orientation, fw, fh, x, y, tx, ty);
            reinterpret_cast<uint32_t*>(dst + size_t(ty) * dstRow)[tx] = from[x];
        }
    }
}

const TPropTable& TTwoJumper::ClassProps() {
    using P = TProps<TTwoJumper>;
    static constexpr TEnumName kOrientations[] = {{"otUp", otUp}, {"otDown", otDown}, {"otLeft", otLeft}, {"otRight", otRight}};
    static constexpr TEnumName kBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
    // Reading a property runs its setter, so an Orientation read before the first paint can mark
    // an exchange, which Paint then drops.
    static const TPropTable t(&TControl::ClassProps(), {
        {"Closed", P::Value<&TTwoJumper::SetClosed, &TReader::Boolean>},
        {"BaseColor", P::Value<&TTwoJumper::SetBaseColor, &TReader::Color>},
        {"PinColor", P::Value<&TTwoJumper::SetPinColor, &TReader::Color>},
        {"JumperColor", P::Value<&TTwoJumper::SetJumperColor, &TReader::Color>},
        {"Orientation", P::Enum<&TTwoJumper::SetOrientation, kOrientations>},
        {"BorderStyle", P::Enum<&TTwoJumper::SetBorderStyle, kBorderStyles>},
    });
    return t;
}
