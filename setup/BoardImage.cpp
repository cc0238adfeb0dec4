// Unit SetupCtrls, its board picture; see BoardImage.h.
#include "BoardImage.h"

#include <cmath>

#include "BoardGeometry.h"
#include "ui/Forms.h"
#include "ui/Props.h"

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
    TCustomForm* form = GetParentForm(this);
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
    if (msg == WM_PAINT && m_menu) {
        // The hot spots make their menu entries at their first paint: the
        // bar is remade and redrawn once, after all of them.
        TMainMenu* menu = m_menu;
        menu->BeginUpdate();
        LRESULT r = 0;
        try {
            r = TCustomPanel::WndProc(msg, wp, lp);
        } catch (...) {
            menu->EndUpdate();
            throw;
        }
        menu->EndUpdate();
        return r;
    }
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
    using P = TProps<TBoardImage>;
    static const TPropTable t(&TWinControl::ClassProps(), {
        {"First", P::Code([](TBoardImage& image, const FormValue& v, TReader& r) {
             r.Reference(v, [self = &image, &r, v](TComponent* target) {
                 auto* control = dynamic_cast<TControl*>(target);
                 if (target && !control) r.Fail(v, "Invalid property value: " + target->Name() + " is no control");
                 self->SetFirst(control);
             });
         })},
        {"Menu", P::Code([](TBoardImage& image, const FormValue& v, TReader& r) {
             r.Reference(v, [self = &image, &r, v](TComponent* target) {
                 auto* menu = dynamic_cast<TMainMenu*>(target);
                 if (target && !menu) r.Fail(v, "Invalid property value: " + target->Name() + " is no main menu");
                 self->SetMenu(menu);
             });
         })},
        {"CenterOnForm", P::Value<&TBoardImage::SetCenterOnForm, &TReader::Boolean>},
        {"Scale", P::Value<&TBoardImage::SetScale, &TReader::Boolean>},
        {"AutoSize", P::Value<&TBoardImage::SetAutoSize, &TReader::Boolean>},
        {"Center", P::Value<&TBoardImage::SetCenter, &TReader::Boolean>},
        {"Stretch", P::Value<&TBoardImage::SetStretch, &TReader::Boolean>},
        {"Transparent", P::Value<&TBoardImage::SetTransparent, &TReader::Boolean>},
        {"Picture.Data", P::Code([](TBoardImage& image, const FormValue& v, TReader& r) {
             image.Picture().LoadFromData(r.Binary(v));
         })},
    });
    return t;
}
