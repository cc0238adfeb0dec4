// Unit SetupCtrls, its hot spots (TBoardHighlight), their popup windows
// (TPopupForm) and their menu entries; see BoardHighlight.h. The text and
// placement rules they follow are in HotSpotRules (tested on the host).
#include "BoardHighlight.h"

#include <algorithm>
#include <exception>

#include "BoardImage.h"
#include "ui/ComCtrls.h"
#include "ui/Menus.h"
#include "ui/Props.h"
#include "ui/StdCtrls.h"

namespace {

// The looks of each type: circle of the idle image (none for htOptions),
// circle of the hover image, rectangle of the active image; $00BBGGRR.
struct Looks {
    TColor normal, hover, active;
    bool normalCircle;
};
Looks LooksOf(THighlightType t) noexcept {
    switch (t) {
    case htOptions: return {TColor(0x000000), TColor(0xFF0000), TColor(0xFFD0D0), false};
    case htCalibration: return {TColor(0x6060E0), TColor(0x0000FF), TColor(0xD0D0FF), true};
    case htSettings: break;
    }
    return {TColor(0x60C0E0), TColor(0x00FFFF), TColor(0xD0FFFF), true};
}

bool IsClass(const TObject* o, const char* name) { return o && o->ClassNameIs(name); }

void PrepareCanvas(TBitmap& image) {
    TCanvas& c = image.Canvas();
    c.SetBrushStyle(bsClear);
    c.SetPenStyle(psSolid);
    c.SetPenWidth(3);
}

bool PointerInside(const TControl* window) {
    POINT p;
    if (!GetCursorPos(&p)) return false;
    RECT r{window->Left(), window->Top(), window->Left() + window->Width(), window->Top() + window->Height()};
    return PtInRect(&r, p) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBoardHighlight: construction, properties, the linked group

TBoardHighlight::TBoardHighlight(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    m_width = 65;
    m_height = 65;
    PrepareCanvas(m_normalImage);
    PrepareCanvas(m_hoverImage);
    PrepareCanvas(m_activeImage);
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() {
    Destroying();
    // The popup goes first, while everything its last messages reach (the
    // images, the menu entry, this object) is still whole; then the entry
    // stops calling a hot spot that is gone.
    if (m_popup) {
        TPopupForm* popup = m_popup;
        m_popup = nullptr;
        popup->Highlight = nullptr;
        popup->OnClose = nullptr;
        FreeObject(popup);
    }
    if (m_entry) m_entry->OnClick = nullptr;
}

void TBoardHighlight::Notification(TComponent* c, TOperation op) {
    TGraphicControl::Notification(c, op);
    if (op != opRemove) return;
    if (c == m_popup) m_popup = nullptr;
    if (c == m_radioPanel) m_radioPanel = nullptr;
    if (c == m_hostMenu) m_hostMenu = nullptr;
    if (c == m_entry) m_entry = nullptr;
}

void TBoardHighlight::SetPens() {
    Looks l = LooksOf(m_highlightType);
    if (m_highlightType != htOptions) m_normalImage.Canvas().SetPenColor(l.normal);
    m_hoverImage.Canvas().SetPenColor(l.hover);
    m_activeImage.Canvas().SetPenColor(l.active);
}

void TBoardHighlight::SetHighlightType(THighlightType t) {
    if (t == m_highlightType) return;
    m_highlightType = t;
    SetPens();
    Invalidate();
}

void TBoardHighlight::SetTitle(std::string_view title) {
    if (title == m_title) return;
    m_title = std::string(title);
    m_plainTitle = StripAccelerators(title);
    m_titleIdent = TitleToIdentifier(title);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* panel) {
    if (panel == m_radioPanel) return;
    if (panel && m_parent) {
        // A panel belongs to one linked group at most.
        for (int i = 0; i < m_parent->ControlCount(); ++i) {
            auto* other = dynamic_cast<TBoardHighlight*>(m_parent->Controls(i));
            if (!other || other == this || !IsClass(other, "TBoardHighlight")) continue;
            if (other->m_radioPanel == panel &&
                (other->m_title != m_title || other->m_highlightType != m_highlightType))
                return;
        }
    }
    AssignRadioPanel(panel);
}

void TBoardHighlight::AssignRadioPanel(TRadioPanel* panel) {
    if (panel == m_radioPanel) return;
    m_radioPanel = panel;
    if (panel) panel->FreeNotification(this);
}

bool TBoardHighlight::ParentIsBoardImage() const { return m_parent && IsClass(m_parent, "TBoardImage"); }

bool TBoardHighlight::IsLinkedWith(const TControl* other) const {
    if (!other || other->Parent() != m_parent || !ParentIsBoardImage() || !IsClass(other, "TBoardHighlight"))
        return false;
    auto* h = static_cast<const TBoardHighlight*>(other);
    return h->m_title == m_title && h->m_highlightType == m_highlightType;
}

std::vector<TBoardHighlight*> TBoardHighlight::Linked() const {
    std::vector<TBoardHighlight*> group;
    if (!ParentIsBoardImage()) return group;
    for (int i = 0; i < m_parent->ControlCount(); ++i)
        if (IsLinkedWith(m_parent->Controls(i))) group.push_back(static_cast<TBoardHighlight*>(m_parent->Controls(i)));
    return group;
}

bool TBoardHighlight::GroupHasPopup() const {
    if (m_popup) return true;
    for (TBoardHighlight* h : Linked())
        if (h->m_popup) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Looks and painting

void TBoardHighlight::PrepareImages() {
    // Each look holds the piece of picture that lies beneath the hot spot
    // now (its parent has painted it into the same off-screen buffer).
    const RECT r{0, 0, m_width, m_height};
    for (TBitmap* image : {&m_normalImage, &m_hoverImage, &m_activeImage}) {
        image->SetSize(m_width, m_height);
        image->Canvas().CopyRect(r, m_canvas, r);
    }
    if (m_highlightType != htOptions) m_normalImage.Canvas().Ellipse(3, 3, m_width - 3, m_height - 3);
    m_hoverImage.Canvas().Ellipse(2, 2, m_width - 2, m_height - 2);
    m_activeImage.Canvas().Rectangle(1, 1, m_width - 1, m_height - 1);
}

void TBoardHighlight::FirstPaintSetup() {
    PrepareImages();
    if (ParentIsBoardImage()) {
        m_hostMenu = static_cast<TBoardImage*>(m_parent)->Menu();
        if (m_hostMenu) m_hostMenu->FreeNotification(this);
        RegisterMenuEntry();
    } else {
        m_hostMenu = nullptr;
    }
}

void TBoardHighlight::Paint() {
    std::exception_ptr failed;
    if (!m_firstPaintDone) {
        // Done once, even when making the menu entry fails: the failure is
        // shown once, not at every paint.
        m_firstPaintDone = true;
        try {
            FirstPaintSetup();
        } catch (...) {
            failed = std::current_exception();
        }
    }
    TBitmap& image = m_active ? m_activeImage : m_hovered ? m_hoverImage : m_normalImage;
    if (image.Width() > 0 && image.Height() > 0)
        BitBlt(m_canvas.Handle(), 0, 0, image.Width(), image.Height(), image.Canvas().Handle(), 0, 0, SRCCOPY);
    if (!failed) return;
    // Shown here, once; nothing unwinds through the rest of the paint.
    try {
        std::rethrow_exception(failed);
    } catch (...) {
        ApplicationHandleException(this);
    }
}

std::string TBoardHighlight::InspectExtra() const {
    std::string s = m_active ? "active" : m_hovered ? "hover" : "normal";
    if (m_pinned) s += " pinned";
    return s;
}

// ---------------------------------------------------------------------------
// The pointer, clicks, pinning and the active look

LRESULT TBoardHighlight::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The hot spot keeps these to itself: its parents are not told.
    if (msg == CM_MOUSEENTER) {
        MouseEnterHandler(wp);
        return 0;
    }
    if (msg == CM_MOUSELEAVE) {
        MouseLeaveHandler(wp);
        return 0;
    }
    return TGraphicControl::WndProc(msg, wp, lp);
}

void TBoardHighlight::MouseEnterHandler(WPARAM wp) {
    if (m_hovered) return;
    m_hovered = true;
    Repaint();
    if (m_createPopup) ShowPopup();
    if (wp == 1 || !ParentIsBoardImage()) return;
    // The list is taken first: showing a popup activates it, and the active
    // look reorders the parent's controls.
    for (TBoardHighlight* h : Linked()) h->Perform(CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::MouseLeaveHandler(WPARAM wp) {
    if (!m_hovered) return;
    if (m_popup && !m_pinned) {
        if (PointerInside(m_popup)) {
            // From the hot spot into its popup: it stays, and closes itself
            // when the pointer leaves it.
            m_popup->CloseOnLeave = true;
            PinPopup();
        } else {
            m_popup->Close();
        }
    } else if (!GroupHasPopup()) {
        // No popup whose closing would clear the hover look: clear it here.
        ClearHover();
    }
    if (wp == 1 || !ParentIsBoardImage()) return;
    for (TBoardHighlight* h : Linked()) h->Perform(CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::Click() {
    TGraphicControl::Click();
    // The popup was closed (by the keyboard, say) while the pointer stayed
    // here: open it first, as the menu entry does.
    if (!m_hovered) Perform(CM_MOUSEENTER, 0, 0);
    PinPopup();
}

void TBoardHighlight::PinPopup() {
    if (m_popup) {
        m_pinned = true;
        CheckMenuEntry(true);
    }
    for (TBoardHighlight* h : Linked()) h->PinAndFocus();
}

void TBoardHighlight::PinAndFocus() {
    if (!m_popup) return;
    m_pinned = true;
    CheckMenuEntry(true);
    if (m_popup->Visible() && m_popup->Enabled()) m_popup->SetFocus();
}

void TBoardHighlight::SetActiveLinked(bool value, bool propagate) {
    m_active = value;
    BringToFront();
    Repaint();
    if (!propagate || !ParentIsBoardImage()) return;
    // Each linked hot spot moves to the end of the list when it comes to the
    // front, so the next one then stands at the same index.
    int n = m_parent->ControlCount();
    for (int i = 0; i < n && i < m_parent->ControlCount();) {
        TControl* c = m_parent->Controls(i);
        if (c != this && IsLinkedWith(c)) {
            static_cast<TBoardHighlight*>(c)->SetActiveLinked(value, false);
            --n;
        } else {
            ++i;
        }
    }
}

void TBoardHighlight::ClearHover() {
    m_hovered = false;
    Repaint();
}

// ---------------------------------------------------------------------------
// The popup window

void TBoardHighlight::ShowPopup() {
    if (m_popup) {
        if (!m_popup->Visible()) m_pinned = false;
        m_popup->Show();
        return;
    }
    // A linked hot spot's popup serves the whole group. Only a popup built
    // by this group counts, so no other window can stand in its way.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* p = dynamic_cast<TPopupForm*>(Screen->Forms(i)); p && p->Highlight && IsLinkedWith(p->Highlight))
            return;

    auto* popup = new TPopupForm(this);
    m_popup = popup;
    popup->Highlight = this;
    m_pinned = false;

    hotspot::PopupPanel panel;
    if (TRadioPanel* rp = m_radioPanel) {
        panel = {true, rp->Width(), rp->Height(), rp->Left(), rp->Top(), rp->MemoHeight()};
        popup->OnActivate = rp->OnActivate;
        popup->OnDeactivate = rp->OnDeactivate;
    }
    const hotspot::PopupLayout layout = hotspot::LayoutPopup(panel, Screen->Height());

    // The frame first: the window's outer size below is the one that counts.
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    popup->SetTag(int(m_highlightType));
    popup->SetPosition(poDesigned);
    popup->SetCaption(m_plainTitle);

    hotspot::BoardPlace place;
    if (m_parent) {
        place.left = m_parent->Left();
        place.top = m_parent->Top();
        place.height = m_parent->Height();
        if (ParentIsBoardImage()) {
            auto* board = static_cast<TBoardImage*>(m_parent);
            place.isBoardImage = true;
            place.origLeft = board->OrigLeft();
            place.origTop = board->OrigTop();
        }
    }
    const hotspot::Point at = hotspot::PlacePopup(place, panel);
    popup->SetBounds(at.x, at.y, layout.width, layout.height);
    popup->Constraints().MinWidth = layout.width;
    popup->Constraints().MinHeight = layout.height;
    popup->ConstraintsChanged();

    if (TRadioPanel* rp = m_radioPanel) {
        // The panel moves into the window for good; shown only there, so that
        // its windows are made once, in the popup.
        rp->SetBounds(0, 0, rp->Width(), rp->Height());
        rp->SetParent(popup);
        rp->SetVisible(true);
        rp->SetAnchors(rp->FinalAnchors());
        rp->SetDocked(true);
    }
    popup->OnClose = [this](TObject* sender, TCloseAction& action) { PopupClose(sender, action); };

    const int cw = popup->ClientWidth(), ch = popup->ClientHeight();
    constexpr TAnchors kBottom = 1u << akBottom, kLeft = 1u << akLeft, kRight = 1u << akRight, kTop = 1u << akTop;
    auto* status = new TStatusBar(popup);
    status->SetName("PopupStatus");
    status->AddPanel().SetBevel(pbNone);
    status->SetAlign(alNone);
    status->SetBounds(0, ch - status->Height(), cw, status->Height());
    status->SetParent(popup);
    status->SetAnchors(kLeft | kRight | kBottom);
    popup->PopupStatus = status;

    auto button = [&](const char* name, const char* text, int left, TAnchors anchors, void (TBoardHighlight::*handler)(TObject*)) {
        auto* b = new TButton(popup);
        b->SetName(name);
        b->SetCaption(text);
        b->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
        b->SetBounds(left, ch - b->Height() - 11, hotspot::kPopupButtonWidth, b->Height());
        b->SetParent(popup);
        b->SetAnchors(anchors);
        return b;
    };
    button("PreviousButton", "Previous", 6, kLeft | kBottom, &TBoardHighlight::PreviousClick);
    button("NextButton", "Next", layout.nextLeft, kBottom, &TBoardHighlight::NextClick);
    TButton* done = button("DoneButton", "Done", layout.doneLeft, kRight | kBottom, &TBoardHighlight::DoneClick);

    auto* memo = new TMemo(popup);
    memo->SetName("StatusMemo");
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->Lines().Clear();
    memo->SetBounds(6, layout.memoTop, layout.memoWidth, layout.memoHeight);
    memo->SetParent(popup);
    memo->SetAnchors(kLeft | kTop | kRight | kBottom);
    if (m_radioPanel) memo->Lines().Assign(m_radioPanel->Lines());

    const hotspot::Point onScreen =
        hotspot::KeepOnScreen({popup->Left(), popup->Top()}, popup->Width(), popup->Height(), Screen->Width(), Screen->Height());
    popup->SetBounds(onScreen.x, onScreen.y, popup->Width(), popup->Height());

    popup->Show();
    TWinControl* focus = m_radioPanel ? static_cast<TWinControl*>(m_radioPanel) : done;
    if (focus->CanFocus()) focus->SetFocus();
}

void TBoardHighlight::PopupClose(TObject*, TCloseAction&) {
    CheckMenuEntry(false);
    if (m_popup) m_popup->CloseOnLeave = false;
    ClearHover();
    for (TBoardHighlight* h : Linked()) h->ClearHover();
}

void TBoardHighlight::DoneClick(TObject*) {
    if (m_popup) m_popup->Close();
}

void TBoardHighlight::PreviousClick(TObject*) { StepEntry(-1); }
void TBoardHighlight::NextClick(TObject*) { StepEntry(+1); }

void TBoardHighlight::StepEntry(int direction) {
    if (!m_hostMenu) return;
    const std::string_view group = hotspot::GroupCaption(m_highlightType);
    TMenuItem* bar = m_hostMenu->Items();
    for (int g = 0; g < bar->Count(); ++g) {
        TMenuItem* item = bar->Items(g);
        if (item->Caption() != group) continue;
        const int n = item->Count();
        for (int j = 0; j < n; ++j) {
            if (item->Items(j)->Caption() != m_title) continue;
            TMenuItem* neighbour = item->Items(direction < 0 ? hotspot::PreviousIndex(j, n) : hotspot::NextIndex(j, n));
            TNotifyEvent open = neighbour->OnClick;  // a copy: closing may change the menu
            if (m_popup) m_popup->Close();
            if (open) open(this);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The menu group and entry

void TBoardHighlight::RegisterMenuEntry() {
    if (!m_hostMenu) return;
    TComponent* owner = m_hostMenu->Owner() ? m_hostMenu->Owner() : m_hostMenu;
    auto taken = [owner](std::string_view name) { return owner->FindComponent(name) != nullptr; };
    const std::string_view caption = hotspot::GroupCaption(m_highlightType);
    TMenuItem* bar = m_hostMenu->Items();
    const int count = bar->Count();

    TMenuItem* group = nullptr;
    for (int i = 0; i < count && !group; ++i)
        if (bar->Items(i)->Caption() == caption) group = bar->Items(i);
    int insertAt = -1;  // where a new group goes
    if (group) {
        for (int j = 0; j < group->Count(); ++j)
            if (group->Items(j)->Caption() == m_title) return;  // shared with the hot spot that made it
    } else {
        group = new TMenuItem(owner);
        group->SetCaption(caption);
        group->SetName(hotspot::NumberedName(hotspot::GroupBaseName(m_highlightType), taken));
        insertAt = count;
        auto before = hotspot::GroupsPlacedBefore(m_highlightType);
        for (int i = 0; i < count && insertAt == count; ++i)
            if (std::find(before.begin(), before.end(), bar->Items(i)->Caption()) != before.end()) insertAt = i;
    }
    if (!m_title.empty()) {
        auto* entry = new TMenuItem(owner);
        entry->SetCaption(m_title);
        entry->SetName(hotspot::NumberedName(hotspot::EntryBaseName(m_titleIdent), taken));
        entry->OnClick = [this](TObject* sender) { MenuEntryClick(sender); };
        group->Add(entry);
        m_entry = entry;
        entry->FreeNotification(this);
    }
    // A new group goes onto the bar with its entry in it: the bar is
    // rebuilt and redrawn once, not once for the group and again for the entry.
    if (insertAt >= 0) bar->Insert(insertAt, group);
}

void TBoardHighlight::CheckMenuEntry(bool value) {
    if (!m_hostMenu) return;
    const std::string_view caption = hotspot::GroupCaption(m_highlightType);
    TMenuItem* bar = m_hostMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        TMenuItem* group = bar->Items(i);
        if (group->Caption() != caption) continue;
        for (int j = 0; j < group->Count(); ++j)
            if (group->Items(j)->Caption() == m_title) {
                group->Items(j)->SetChecked(value);
                return;
            }
    }
}

void TBoardHighlight::MenuEntryClick(TObject* sender) {
    auto* item = IsClass(sender, "TMenuItem") ? static_cast<TMenuItem*>(sender) : nullptr;
    if (item && item->Checked()) {
        // The entry is checked: its popup is open and pinned, and closes.
        if (m_popup) {
            m_popup->Close();
            return;
        }
        for (TBoardHighlight* h : Linked())
            if (h != this && h->m_popup) h->MenuEntryClick(sender);
        return;
    }
    Perform(CM_MOUSEENTER, 0, 0);
    PinPopup();
    Perform(CM_MOUSELEAVE, 0, 0);
}

const TPropTable& TBoardHighlight::ClassProps() {
    using P = TProps<TBoardHighlight>;
    static constexpr TEnumName kTypes[] = {
        {"htOptions", htOptions}, {"htSettings", htSettings}, {"htCalibration", htCalibration}};
    static const TPropTable t(&TGraphicControl::ClassProps(), {
        {"CreatePopup", P::Value<&TBoardHighlight::SetCreatePopup, &TReader::Boolean>},
        {"HighlightType", P::Enum<&TBoardHighlight::SetHighlightType, kTypes>},
        {"Title", P::Value<&TBoardHighlight::SetTitle, &TReader::String>},
        {"RadioPanel", P::Code([](TBoardHighlight& self, const FormValue& v, TReader& r) {
             r.Reference(v, [h = &self, &r, line = v.line](TComponent* p) {
                 if (!IsClass(p, "TRadioPanel")) r.Fail(line, p->Name() + " is no TRadioPanel");
                 h->SetRadioPanel(static_cast<TRadioPanel*>(p));
             });
         })},
    });
    return t;
}

// ---------------------------------------------------------------------------
// TPopupForm

LRESULT TPopupForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        // The group shows the active look while this window is active; the
        // form's own handling then runs OnActivate or OnDeactivate and gives
        // the focus back to the control that had it.
        if (Highlight) Highlight->SetActive(LOWORD(wp) != WA_INACTIVE);
        TForm::WndProc(msg, wp, lp);
        return 0;
    case CM_MOUSELEAVE:
        // Also what a control inside passes on when the pointer leaves it:
        // the window stays while the pointer is anywhere over it.
        if (CloseOnLeave && !PointerInside(this)) {
            Close();
            return 0;
        }
        break;
    default:
        break;
    }
    return TForm::WndProc(msg, wp, lp);
}
