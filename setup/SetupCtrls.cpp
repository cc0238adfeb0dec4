// The setup assistant's component set; see SetupCtrls.h.
#include "SetupCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/Jpeg.h"
#include "ui/StdCtrls.h"

namespace {

// The form that holds a control (its topmost parent), or null.
TCustomForm* ParentForm(TControl* c) {
    while (c && c->Parent()) c = c->Parent();
    return dynamic_cast<TCustomForm*>(c);
}

}  // namespace

// ---------------------------------------------------------------------------
// TBoardImage

TBoardImage::TBoardImage(TComponent* owner) : TCustomPanel(owner) {
    m_picture.OnChange = [this] { PictureUpdated(); };
    SetHeight(105);
    SetWidth(105);
    m_bevelOuter = bvNone;  // the picture is all it draws
    // Hot spots read the picture beneath them from the off-screen paint.
    SetDoubleBuffered(true);
}

void TBoardImage::SetStretch(bool v) {
    if (v == m_stretch) return;
    m_stretch = v;
    PictureUpdated();
}

void TBoardImage::SetCenter(bool v) {
    if (v == m_center) return;
    m_center = v;
    PictureUpdated();
}

void TBoardImage::SetTransparent(bool v) {
    if (v == m_transparent) return;
    m_transparent = v;
    PictureUpdated();
}

void TBoardImage::SetScale(bool v) {
    if (v == m_scale) return;
    m_scale = v;
    PictureUpdated();
}

void TBoardImage::SetAutoSize(bool v) {
    if (v == m_autoSize) return;
    m_autoSize = v;
    if (v) AdjustSize();
}

void TBoardImage::AdjustSize() {
    if (HasState(csLoading)) return;
    int w = m_width, h = m_height;
    if (CanAutoSize(w, h)) SetBounds(m_left, m_top, w, h);
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) {
    // (A form designer would keep an empty picture from shrinking the
    // control; at run time the picture's size is taken as it is.)
    if (m_align == alNone || m_align == alLeft || m_align == alRight) newWidth = m_picture.Width();
    if (m_align == alNone || m_align == alTop || m_align == alBottom) newHeight = m_picture.Height();
    return true;
}

RECT TBoardImage::PictureRect() const {
    RECT cr = ClientRect();
    TBox b = ::PictureRect(m_stretch, m_center, cr.right - cr.left, cr.bottom - cr.top, m_width, m_height,
                           m_picture.Width(), m_picture.Height());
    return {b.left, b.top, b.right, b.bottom};
}

HPALETTE TBoardImage::GetPalette() {
    TGraphic* g = m_picture.Graphic();
    return g ? g->Palette() : nullptr;
}

void TBoardImage::PictureUpdated() {
    const int pw = m_picture.Width(), ph = m_picture.Height();
    if (pw > 0 && ph > 0) {
        double aspect = double(ph) / double(pw);
        m_aspect = std::isfinite(aspect) ? aspect : 1.0;
        if (m_autoSize) SetBounds(m_left, m_top, pw, ph);
    }
    if (TGraphic* g = m_picture.Graphic()) {
        // A bitmap or JPEG graphic; this class library has no metafiles or icons.
        g->SetTransparent(m_transparent);
        const bool covers = !g->Transparent() && (m_stretch || (g->Width() >= m_width && g->Height() >= m_height));
        SetControlStyle(covers ? (ControlStyle() | csOpaque) : (ControlStyle() & ~csOpaque));
        if (UpdatePalette() && m_drawing && HandleAllocated()) UpdateWindow(WindowHandle());
    } else {
        SetControlStyle(ControlStyle() & ~csOpaque);
    }
    if (!m_drawing) Invalidate();
}

bool TBoardImage::UpdatePalette() {
    TGraphic* g = m_picture.Graphic();
    if (!Visible() || HasState(csLoading) || !g || !g->PaletteModified()) return false;
    if (!g->Palette()) {
        g->SetPaletteModified(false);
        return false;
    }
    TCustomForm* form = ParentForm(this);
    if (!form || !form->HandleAllocated() || GetActiveWindow() != form->WindowHandle()) return false;
    if (m_drawing)
        SendMessageA(form->WindowHandle(), WM_QUERYNEWPALETTE, 0, 0);
    else
        PostMessageA(form->WindowHandle(), WM_QUERYNEWPALETTE, 0, 0);
    g->SetPaletteModified(false);
    return true;
}

void TBoardImage::Paint() {
    if (!m_positionSaved) {
        m_origLeft = m_left;
        m_origTop = m_top;
        m_positionSaved = true;
    }
    // The parent's outer size (for a form: frame, caption and menu bar too).
    if (m_centerOnForm && m_parent) {
        const int left = m_left, top = m_top;
        SetLeft(CenterOffset(m_parent->Width(), m_width));
        SetTop(CenterOffset(m_parent->Height(), m_height));
        // The device context of this paint was set up for the old place:
        // paint once more where the picture stands now.
        if (m_left != left || m_top != top) Invalidate();
    }
    struct Drawing {
        bool& flag;
        bool saved;
        explicit Drawing(bool& f) : flag(f), saved(f) { flag = true; }
        ~Drawing() { flag = saved; }
    } drawing(m_drawing);
    if (TGraphic* g = m_picture.Graphic()) m_canvas.StretchDraw(PictureRect(), *g);
}

LRESULT TBoardImage::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_STARTTOUR) {
        // The first hot spot as if the mouse entered it, clicked it (which
        // pins its popup) and left it again.
        if (TControl* first = m_first) {
            first->Perform(CM_MOUSEENTER, wp, lp);
            first->Click();
            first->Perform(CM_MOUSELEAVE, wp, lp);
        }
        return 0;
    }
    return TCustomPanel::WndProc(msg, wp, lp);
}

const TPropTable& TBoardImage::ClassProps() {
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"First", [](TComponent* c, const FormValue& v, TReader& r) {
             auto* self = static_cast<TBoardImage*>(c);
             r.Reference(v, [self, &r, v](TComponent* target) {
                 auto* control = dynamic_cast<TControl*>(target);
                 if (target && !control) r.Fail(v, "Invalid property value: " + target->Name() + " is no control");
                 self->SetFirst(control);
             });
         }},
        {"Menu", [](TComponent* c, const FormValue& v, TReader& r) {
             auto* self = static_cast<TBoardImage*>(c);
             r.Reference(v, [self, &r, v](TComponent* target) {
                 auto* menu = dynamic_cast<TMainMenu*>(target);
                 if (target && !menu) r.Fail(v, "Invalid property value: " + target->Name() + " is no main menu");
                 self->SetMenu(menu);
             });
         }},
        {"CenterOnForm", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetCenterOnForm(r.Boolean(v)); }},
        {"Scale", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetScale(r.Boolean(v)); }},
        {"AutoSize", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetAutoSize(r.Boolean(v)); }},
        {"Center", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetCenter(r.Boolean(v)); }},
        {"Stretch", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetStretch(r.Boolean(v)); }},
        {"Transparent", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->SetTransparent(r.Boolean(v)); }},
        {"Picture.Data", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TBoardImage*>(c)->Picture().LoadFromData(r.Binary(v)); }},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TTwoJumper

TTwoJumper::TTwoJumper(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetBounds(m_left, m_top, 34, 18);
}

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
    if (m_parent && m_parent->ClassNameIs("TRadioPanel")) return m_parent->Color();
    return clBtnFace;
}

void TTwoJumper::Click() {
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
        if (m_painted) SetBounds(m_left, m_top, m_height, m_width);
    }
    int fw, fh;
    FlatImageSize(m_orientation, m_width, m_height, fw, fh);
    m_flatImage.SetSize(fw, fh);
    TCanvas& flat = m_flatImage.Canvas();
    flat.SetPenWidth(1);

    const TColor background = BackgroundColor();
    flat.SetPenStyle(psSolid);
    flat.SetPenColor(background);
    flat.SetBrushStyle(bsSolid);
    flat.SetBrushColor(background);
    flat.Rectangle(0, 0, fw, fh);

    const TJumperLayout j = JumperLayout(fw, fh);
    const TColor body = m_closed ? m_jumperColor : m_baseColor;
    flat.SetPenColor(m_borderStyle == bsSingle ? clBlack : body);
    flat.SetBrushColor(body);
    if (m_closed)
        flat.Rectangle(j.closedBody.left, j.closedBody.top, j.closedBody.right, j.closedBody.bottom);
    else
        flat.RoundRect(j.openBody.left, j.openBody.top, j.openBody.right, j.openBody.bottom, j.corner, j.corner);

    flat.SetPenStyle(psClear);
    flat.SetBrushColor(m_pinColor);
    flat.Ellipse(j.leftPin.left, j.leftPin.top, j.leftPin.right, j.leftPin.bottom);
    flat.Ellipse(j.rightPin.left, j.rightPin.top, j.rightPin.right, j.rightPin.bottom);

    // The turn, pixel by pixel (both bitmaps hold 32 bits a pixel).
    int rw, rh;
    TurnedImageSize(m_orientation, fw, fh, rw, rh);
    m_rotatedImage.SetSize(rw, rh);
    if (fw > 0 && fh > 0) {
        for (int y = 0; y < fh; ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(m_flatImage.ScanLine(y));
            for (int x = 0; x < fw; ++x) {
                int tx, ty;
                TurnPixel(m_orientation, fw, fh, x, y, tx, ty);
                reinterpret_cast<uint32_t*>(m_rotatedImage.ScanLine(ty))[tx] = src[x];
            }
        }
        const int w = std::min(rw, m_width), h = std::min(rh, m_height);
        BitBlt(m_canvas.Handle(), 0, 0, w, h, m_rotatedImage.Canvas().Handle(), 0, 0, SRCCOPY);
    }
    m_painted = true;
}

const TPropTable& TTwoJumper::ClassProps() {
    static constexpr TEnumName kOrientations[] = {{"otUp", otUp}, {"otDown", otDown}, {"otLeft", otLeft}, {"otRight", otRight}};
    static constexpr TEnumName kBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
    static const TPropTable t(&TControl::ClassProps(), {
        {"Closed", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetClosed(r.Boolean(v)); }},
        {"BaseColor", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetBaseColor(r.Color(v)); }},
        {"PinColor", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetPinColor(r.Color(v)); }},
        {"JumperColor", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetJumperColor(r.Color(v)); }},
        {"Orientation", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetOrientation(TOrientationType(r.Enum(v, kOrientations))); }},
        {"BorderStyle", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TTwoJumper*>(c)->SetBorderStyle(TBorderStyle(r.Enum(v, kBorderStyles))); }},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TRadioPanel

TRadioPanel::TRadioPanel(TComponent* owner) : TCustomPanel(owner) {
    SetAnchors(kDefaultAnchors);
    SetControlStyle(ControlStyle() & ~csSetCaption);
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(194);
    SetVisible(false);
}

void TRadioPanel::SetFinalAnchors(TAnchors a) {
    if (m_docked) SetAnchors(a);
    m_finalAnchors = a;
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
    bool changed = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->ClassNameIs("TTwoJumper")) continue;
        auto* j = static_cast<TTwoJumper*>(c);
        const bool close = j == jumper;
        if (j->Closed() != close) changed = true;
        j->SetClosed(close);
    }
    if (changed && OnRadioChange) {
        auto handler = OnRadioChange;  // the handler may replace itself
        handler(jumper);
    }
}

const TPropTable& TRadioPanel::ClassProps() {
    static const TPropTable t(&TCustomPanel::ClassProps(), {
        {"RadioEnabled", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetRadioEnabled(r.Boolean(v)); }},
        {"Lines.Strings", [](TComponent* c, const FormValue& v, TReader& r) {
             TStrings& lines = static_cast<TRadioPanel*>(c)->Lines();
             lines.Clear();
             lines.AddStrings(r.StringList(v));
         }},
        {"MemoHeight", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetMemoHeight(r.Integer(v)); }},
        {"FinalAnchors", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->SetFinalAnchors(r.Set(v, kAnchorNames)); }},
        {"OnRadioChange", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnRadioChange = r.Method<void(TObject*)>(v); }},
        {"OnActivate", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnActivate = r.Method<void(TObject*)>(v); }},
        {"OnDeactivate", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TRadioPanel*>(c)->OnDeactivate = r.Method<void(TObject*)>(v); }},
    });
    return t;
}

// ---------------------------------------------------------------------------
// Hot spots and their popup windows

// ---------------------------------------------------------------------------
// Support windows, PCI board list and support timer

// ---------------------------------------------------------------------------

void RegisterSetupClasses() {
    RegisterStandardClasses();
    RegisterMenuClasses();
    RegisterJPEGImage();
    RegisterClass<TBoardImage>("TBoardImage");
    RegisterClass<TTwoJumper>("TTwoJumper");
    RegisterClass<TRadioPanel>("TRadioPanel");
}
