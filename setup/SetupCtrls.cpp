// The setup assistant's component set; see SetupCtrls.h.
#include "SetupCtrls.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "rtl/Exception.h"
#include "rtl/Handles.h"
#include "rtl/Rounding.h"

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
            TurnPixel(look.orientation, fw, fh, x, y, tx, ty);
            reinterpret_cast<uint32_t*>(dst + size_t(ty) * dstRow)[tx] = from[x];
        }
    }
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

namespace {

constexpr UINT_PTR kSupportTimerId = 1;
constexpr UINT kSupportTimerMs = 100;
constexpr TAnchors kAllAnchors = (1u << akLeft) | (1u << akTop) | (1u << akRight) | (1u << akBottom);
constexpr TAnchors kBottomOnly = 1u << akBottom;

const char kHelpText[] =
    "Recommended resolution for this setup program is 800x600 or larger. On a lower resolution the screen will get "
    "crowded quickly. On a higher resolution, you will probably want to drag these dialogs bigger.\r\n\r\n"
    "Place the cursor over the yellow circles for information on that jumper or switch setting. Blue circles (if any) "
    "provide information on standard and optional features of the card. Red circles (if any) handle calibration. "
    "Click on the circle to make the dialog remain on-screen.\r\n\r\n"
    "Setup(yellow) circles should be performed with the card out of the computer, so you can change the jumpers and "
    "switches.\r\n\r\n"
    "If there are calibration(red) circles, run this setup program again once the card is installed. Repeat the "
    "setup circles (using the same settings) to configure this program, then perform the calibration circles.";

struct ValueInfo {
    DWORD type = 0;
    DWORD size = 0;
};

std::optional<ValueInfo> QueryInfo(HKEY key, const char* name) {
    ValueInfo info;
    if (!key || RegQueryValueExA(key, name, nullptr, &info.type, nullptr, &info.size) != ERROR_SUCCESS)
        return std::nullopt;
    return info;
}

// The value's bytes as stored now; asks again when it grew meanwhile.
std::optional<pcilist::RegValue> QueryValue(HKEY key, const char* name, DWORD size) {
    for (;;) {
        pcilist::RegValue v;
        v.data.resize(size);
        DWORD got = size;
        const LONG rc = RegQueryValueExA(key, name, nullptr, reinterpret_cast<DWORD*>(&v.type),
                                         v.data.empty() ? nullptr : v.data.data(), &got);
        if (rc == ERROR_MORE_DATA) {
            size = got;
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        v.data.resize(std::min<DWORD>(got, size));
        return v;
    }
}

// "NumDevices": only a four-byte REG_DWORD is read at all.
int32_t ReadCount(HKEY key) {
    std::optional<ValueInfo> info = QueryInfo(key, pcilist::kCountName);
    if (!info || info->type != REG_DWORD || info->size != 4) return 0;
    return pcilist::CountFrom(QueryValue(key, pcilist::kCountName, 4));
}

// "PCICommonConfig" for count records; its type and size are judged before
// its bytes are read.
pcilist::Records ReadConfig(HKEY key, int32_t count) {
    std::optional<ValueInfo> info = QueryInfo(key, pcilist::kRecordsName);
    if (count <= 0 || !info) return pcilist::ReadRecords(count, std::nullopt);
    pcilist::CheckRecordsValue(count, info->type, info->size);
    return pcilist::ReadRecords(count, QueryValue(key, pcilist::kRecordsName, info->size));
}

// Moves the visible controls so that their common extent starts at the
// client area's top-left corner, then sizes the client area to that extent.
void FitToControls(TCustomForm* form) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        if (!c->Visible()) continue;
        left = std::min(left, c->Left());
        top = std::min(top, c->Top());
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    if (left == INT_MAX) return;
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        if (c->Visible() && (left != 0 || top != 0)) c->SetBounds(c->Left() - left, c->Top() - top, c->Width(), c->Height());
    }
    // Width and height in one step: a window that shows already is resized
    // once, not twice.
    form->SetBounds(form->Left(), form->Top(), form->Width() - form->ClientWidth() + (right - left),
                    form->Height() - form->ClientHeight() + (bottom - top));
}

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name) {
    T* c = new T(owner);
    c->SetName(name);
    if (parent) c->SetParent(parent);
    return c;
}

// The memo and the button are made whole before they go onto their window:
// on a window that shows already, a change of the scroll bars afterwards
// would make the memo's window a second time.
TMemo* MakeMemo(TCustomForm* form, const char* name, int left, int top, int width, int height) {
    TMemo* m = Make<TMemo>(form, nullptr, name);
    m->SetBounds(left, top, width, height);
    m->SetReadOnly(true);
    m->SetScrollBars(ssVertical);
    m->SetParent(form);
    return m;
}

TButton* MakeButton(TCustomForm* form, const char* name, const char* caption, int left, int top) {
    TButton* b = Make<TButton>(form, nullptr, name);
    b->SetCaption(caption);
    b->SetBounds(left, top, 73, 25);
    b->SetParent(form);
    return b;
}

void SetFont(TFont& f, const char* name, int points) {
    // One change rather than three: each change of a control's font makes
    // a new font and lays the control out again with it.
    TFont bold;
    bold.Assign(f);
    bold.SetName(name);
    bold.SetSize(points);
    bold.SetStyle(1u << fsBold);
    f.Assign(bold);
}

}  // namespace

void THelpForm::StartButtonClick(TObject*) {
    Hide();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main) return;
    for (int i = 0; i < main->ControlCount(); ++i)
        if (auto* picture = dynamic_cast<TBoardImage*>(main->Controls(i))) {
            picture->Perform(WM_STARTTOUR, 0, 0);
            return;
        }
}

TSetupSupporter::TSetupSupporter(TComponent* owner) : TComponent(owner) {
    m_timerWindow = std::make_unique<TUtilityWindow>(
        [this](UINT msg, WPARAM wp, LPARAM lp) { return TimerWndProc(msg, wp, lp); });
}

TSetupSupporter::~TSetupSupporter() {
    Destroying();
    // Going away: the timer is only stopped, never set again, and nothing
    // here may throw.
    m_calibrating = false;
    m_showHelpPending = false;
    if (m_timerWindow) KillTimer(m_timerWindow->Handle(), kSupportTimerId);
    m_timerWindow.reset();
}

void TSetupSupporter::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op != opRemove) return;
    if (c == HeaderLabel) HeaderLabel = nullptr;
    if (c == HelpForm) HelpForm = nullptr;
    if (c == TechForm) TechForm = nullptr;
    if (c == PCIForm) PCIForm = nullptr;
}

void TSetupSupporter::RestartTimer() {
    if (!m_timerWindow || HasState(csDestroying)) return;
    const HWND h = m_timerWindow->Handle();
    KillTimer(h, kSupportTimerId);
    if ((m_calibrating || m_showHelpPending) && !SetTimer(h, kSupportTimerId, kSupportTimerMs, nullptr))
        throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::SetCalibrating(bool value) {
    if (value == m_calibrating) return;
    m_calibrating = value;
    RestartTimer();
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent handler) {
    m_onBeginCalib = std::move(handler);
    RestartTimer();
}

LRESULT TSetupSupporter::TimerWndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_TIMER) return DefWindowProcA(TimerWindow(), msg, wp, lp);
    try {
        TimerTick();
    } catch (...) {
        if (Application) Application->HandleException(this);
    }
    return 0;
}

void TSetupSupporter::TimerTick() {
    if (!m_showHelpPending) return;  // a calibration pass: none in this system
    if (HelpForm) HelpForm->Show();
    m_showHelpPending = false;
    RestartTimer();
}

void TSetupSupporter::CloseButtonClick(TObject* Sender) {
    if (auto* c = dynamic_cast<TControl*>(Sender))
        if (TWinControl* window = c->Parent()) window->Hide();
}

void TSetupSupporter::DisplayPCIClick(TObject*) {
    if (PCIForm) PCIForm->Show();
}

void TSetupSupporter::AddMenuEntry(TCustomForm* main) {
    TMainMenu* menu = main->Menu();
    if (!menu) return;
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* file = items->Items(i);
        if (file->Caption() != "&File") continue;
        auto* entry = new TMenuItem(file);
        entry->SetName("DisplayPCI");
        entry->SetCaption("Display " + CardName() + " Cards Installed");
        entry->OnClick = [this](TObject* s) { DisplayPCIClick(s); };
        file->Insert(0, entry);
        return;
    }
}

bool TSetupSupporter::ListBoards() {
    pcilist::Records records;
    {
        // Query rights only, but creation allowed: a missing key is made,
        // empty, where the user may; a failed open just finds nothing.
        TRegKey key;  // closed on every path out
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pcilist::kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_QUERY_VALUE, nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
            (void)key.Release();  // nothing was opened
        const int32_t count = ReadCount(key.Get());
        if (count <= 0) return false;
        records = ReadConfig(key.Get(), count);
    }
    TStrings& lines = PCIForm->PCIMemo->Lines();
    bool found = false;
    const TPCIEvent describe = OnGetCardString;
    // However long the list, the window takes it in one go and draws it once.
    lines.BeginUpdate();
    try {
        lines.Clear();
        for (const std::string& text : pcilist::Describe(records, pcilist::kMakerVendorId, [&](const uint8_t* rec) {
                 return describe(this, reinterpret_cast<PPCI_COMMON_CONFIG>(rec));
             })) {
            lines.Add(text);
            found = true;
        }
    } catch (...) {
        lines.EndUpdate();
        throw;
    }
    lines.EndUpdate();
    return found;
}

void TSetupSupporter::BuildSupportWindows() {
    if (HasState(csDesigning)) return;
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main) throw EInvalidOperation("The support windows need the application's main window");
    const std::string card = CardName();

    // 1. Header label.
    HeaderLabel = Make<TLabel>(main, main, "HeaderLabel");
    FreeNotification(HeaderLabel);
    HeaderLabel->SetAlign(alTop);
    HeaderLabel->SetAlignment(taCenter);
    SetFont(HeaderLabel->Font(), "Arial", 18);

    // 2. Help window.
    HelpForm = new THelpForm(main);
    HelpForm->SetName("HelpForm");
    FreeNotification(HelpForm);
    HelpForm->SetCaption("Help");
    HelpForm->SetFormStyle(fsStayOnTop);
    HelpForm->SetPosition(poMainFormCenter);
    HelpForm->HelpLabel = Make<TLabel>(HelpForm, HelpForm, "HelpLabel");
    HelpForm->HelpLabel->SetCaption("How to use this program");
    HelpForm->HelpLabel->SetAlign(alTop);
    HelpForm->HelpLabel->SetAlignment(taCenter);
    SetFont(HelpForm->HelpLabel->Font(), "Arial", 12);
    HelpForm->HelpMemo = MakeMemo(HelpForm, "HelpMemo", 0, 24, 305, 73);
    HelpForm->HelpMemo->SetText(kHelpText);
    if (MultiPort) HelpForm->HelpMemo->Lines().Add("\r\nMake sure to set the jumpers for each port.");
    const int buttonTop = HelpForm->HelpMemo->Height() + 32;
    HelpForm->CloseButton = MakeButton(HelpForm, "CloseButton", "Close", 0, buttonTop);
    HelpForm->CloseButton->SetCancel(true);
    HelpForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    HelpForm->StartButton = MakeButton(HelpForm, "StartButton", "Start", 0, buttonTop);
    {
        THelpForm* help = HelpForm;
        help->StartButton->OnClick = [help](TObject* s) { help->StartButtonClick(s); };
    }
    HelpForm->SetClientWidth(HelpForm->HelpMemo->Width());
    FitToControls(HelpForm);
    HelpForm->HelpMemo->SetAnchors(kAllAnchors);
    const int cw = HelpForm->ClientWidth();
    HelpForm->CloseButton->SetLeft(cw / 3 - 73 / 2);
    HelpForm->CloseButton->SetAnchors(kBottomOnly);
    HelpForm->StartButton->SetLeft((2 * cw) / 3 - 73 / 2);
    HelpForm->StartButton->SetAnchors(kBottomOnly);
    // Larger screens get a proportionally larger Help window.
    const double scale = std::max(1.0, double(Screen->Width()) / 640.0);
    HelpForm->SetBounds(HelpForm->Left(), HelpForm->Top(), RoundHalfEven(HelpForm->Width() * scale),
                        RoundHalfEven(HelpForm->Height() * scale));

    // 3. Technical Support window.
    TechForm = new TTechForm(main);
    TechForm->SetName("TechForm");
    FreeNotification(TechForm);
    TechForm->SetCaption("Technical Support");
    TechForm->SetFormStyle(fsStayOnTop);
    TechForm->SetPosition(poDefaultPosOnly);
    TechForm->TechMemo = MakeMemo(TechForm, "TechMemo", 8, 8, 305, 89);
    TechForm->TechMemo->SetText(
        "There are several ways to get technical support. First and fastest is to skim the relevant sections of the "
        "manual. However, some questions require personal assistance, and " +
        CompanyName + " stands ready to provide that help. You can call us " + CallHow +
        " for any of your product questions.\r\n\r\nIn order to provide the best and fastest support possible, we ask "
        "that you be at your computer when you call, and have the " +
        CompanyName + " product manual and Software Master CD at hand.");
    TechForm->CloseButton = MakeButton(TechForm, "CloseButton", "Close", 165, 105);
    TechForm->CloseButton->SetCancel(true);
    TechForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
    FitToControls(TechForm);
    TechForm->TechMemo->SetAnchors(kAllAnchors);
    TechForm->CloseButton->SetLeft((TechForm->ClientWidth() - 73) / 2);
    TechForm->CloseButton->SetAnchors(kBottomOnly);

    bool found = true;
    if (OnGetCardString) {
        // 5. Help sentence and menu entry.
        HelpForm->HelpMemo->Lines().Add("\r\nFor a list of " + card + " cards installed, click \"Display " + card +
                                        " Cards Installed\" under the File menu.");
        AddMenuEntry(main);
        // 6. PCI list window: visible at once, first painted after the build.
        PCIForm = new TPCIForm(main);
        PCIForm->SetName("PCIForm");
        FreeNotification(PCIForm);
        PCIForm->SetCaption(card + " Cards installed");
        PCIForm->SetFormStyle(fsStayOnTop);
        PCIForm->SetPosition(poDefaultPosOnly);
        PCIForm->Show();
        PCIForm->PCIMemo = MakeMemo(PCIForm, "PCIMemo", 8, 8, 305, 89);
        SetFont(PCIForm->PCIMemo->Font(), "Arial", 10);
        PCIForm->CloseButton = MakeButton(PCIForm, "CloseButton", "Close", (PCIForm->Width() - 73) / 2, 105);
        PCIForm->CloseButton->SetCancel(true);
        PCIForm->CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
        FitToControls(PCIForm);
        PCIForm->PCIMemo->SetAnchors(kAllAnchors);
        PCIForm->CloseButton->SetAnchors(kBottomOnly);
        // 7. The PCI list.
        found = ListBoards();
    }

    // 8. Header.
    if (found) {
        HeaderLabel->SetCaption(card + " Setup Program");
    } else {
        if (PCIForm) PCIForm->PCIMemo->SetText("No Card Found In Registry");
        HeaderLabel->SetCaption("No " + card + " Found");
    }

    // 9. The Help window opens at the first tick.
    m_showHelpPending = true;
    RestartTimer();
}

const TPropTable& TSetupSupporter::ClassProps() {
    using S = TSetupSupporter;
    static const TPropTable t(&TComponent::ClassProps(), {
        {"CompanyName", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->CompanyName = r.String(v); }},
        {"CardNameA", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->CardNameA = r.String(v); }},
        {"CardNameB", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->CardNameB = r.String(v); }},
        {"UseCardNameB", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->UseCardNameB = r.Boolean(v); }},
        {"CallHow", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->CallHow = r.String(v); }},
        {"MultiPort", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->MultiPort = r.Boolean(v); }},
        {"Channels", [](TComponent* c, const FormValue& v, TReader& r) {
             const int n = r.Integer(v);
             if (n < 0 || n > 255) r.Fail(v, "Channels must be between 0 and 255");
             static_cast<S*>(c)->Channels = uint8_t(n);
         }},
        {"ChangeButtons", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->ChangeButtons = r.Boolean(v); }},
        {"OnBeginCalib", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->SetOnBeginCalib(r.Method<void(TObject*)>(v)); }},
        {"OnGetCardString", [](TComponent* c, const FormValue& v, TReader& r) {
             static_cast<S*>(c)->OnGetCardString = r.Method<std::string(TObject*, PPCI_COMMON_CONFIG)>(v);
         }},
        {"OnGetCalibString", [](TComponent* c, const FormValue& v, TReader& r) {
             static_cast<S*>(c)->OnGetCalibString = r.Method<std::string(TObject*, uint8_t, bool&)>(v);
         }},
        {"OnStopButtonClick", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->OnStopButtonClick = r.Method<void(TObject*)>(v); }},
        {"OnStartButtonClick", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->OnStartButtonClick = r.Method<void(TObject*)>(v); }},
        // Where a form designer put the icon; kept, shown nowhere.
        {"Left", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->DesignLeft = r.Integer(v); }},
        {"Top", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<S*>(c)->DesignTop = r.Integer(v); }},
    });
    return t;
}

// ---------------------------------------------------------------------------

void RegisterSetupClasses() {
    RegisterStandardClasses();
    RegisterMenuClasses();
    RegisterJPEGImage();
    RegisterClass<TBoardImage>("TBoardImage");
    RegisterClass<TTwoJumper>("TTwoJumper");
    RegisterClass<TRadioPanel>("TRadioPanel");
    RegisterClass<TSetupSupporter>("TSetupSupporter");
    RegisterClass<TBoardHighlight>("TBoardHighlight");
}
