// Unit SetupCtrls, its hot spots (TBoardHighlight) and their popup windows
// (TPopupForm).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "HotSpotRules.h"
#include "RadioPanel.h"
#include "ui/ComCtrls.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"

class TPopupForm;
using hotspot::THighlightType;
using hotspot::htOptions;
using hotspot::htSettings;
using hotspot::htCalibration;

// A hot spot: a windowless control on the board picture that marks one part
// of the board with a coloured circle. When the pointer enters it, it shows
// its hover look and opens its popup window; a click pins the popup. Its
// three looks are drawn once, at its first paint, over the piece of picture
// beneath it. Hot spots on the same board picture with the same Title and
// HighlightType are linked: they share one popup window, one menu entry and
// their hover, pin and active states; what one is told it passes to the
// others once (WParam 1 marks a passed-on notification).
class TBoardHighlight : public TGraphicControl {
public:
    explicit TBoardHighlight(TComponent* owner);
    ~TBoardHighlight() override;
    const char* ClassName() const noexcept override { return "TBoardHighlight"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool CreatePopup() const noexcept { return m_createPopup; }
    void SetCreatePopup(bool v) noexcept { m_createPopup = v; }
    THighlightType HighlightType() const noexcept { return m_highlightType; }
    void SetHighlightType(THighlightType t);
    TRadioPanel* RadioPanel() const noexcept { return m_radioPanel; }
    // Refused (silently) when a hot spot of another group already holds the panel.
    void SetRadioPanel(TRadioPanel* panel);
    void AssignRadioPanel(TRadioPanel* panel);
    const std::string& Title() const noexcept { return m_title; }
    void SetTitle(std::string_view title);
    const std::string& PlainTitle() const noexcept { return m_plainTitle; }
    const std::string& TitleIdent() const noexcept { return m_titleIdent; }

    bool Hovered() const noexcept { return m_hovered; }
    bool Pinned() const noexcept { return m_pinned; }
    bool Active() const noexcept { return m_active; }
    bool FirstPaintDone() const noexcept { return m_firstPaintDone; }
    TPopupForm* Popup() const noexcept { return m_popup; }
    TMainMenu* HostMenu() const noexcept { return m_hostMenu; }
    // The same board picture, Title and HighlightType (this one included).
    bool IsLinkedWith(const TControl* other) const;

    void Paint() override;
    // OnClick, then the popup is pinned; a hot spot whose popup is closed
    // opens it first.
    void Click() override;
    void PinPopup();
    void PinAndFocus();
    void SetActive(bool value) { SetActiveLinked(value, true); }
    void SetActiveLinked(bool value, bool propagate);
    void ClearHover();

    // The popup window: shown, found with a linked hot spot, or built.
    void ShowPopup();
    void PopupClose(TObject* sender, TCloseAction& action);
    void PreviousClick(TObject* sender);
    void NextClick(TObject* sender);
    void DoneClick(TObject* sender);

    // The menu group and entry (made at the first paint).
    void RegisterMenuEntry();
    void CheckMenuEntry(bool value);
    void MenuEntryClick(TObject* sender);
    static std::string StripAccelerators(std::string_view text) { return hotspot::StripAccelerators(text); }
    static std::string TitleToIdentifier(std::string_view text) { return hotspot::TitleToIdentifier(text); }

    std::string InspectExtra() const override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void Notification(TComponent* c, TOperation op) override;

private:
    void MouseEnterHandler(WPARAM wp);
    void MouseLeaveHandler(WPARAM wp);
    void FirstPaintSetup();
    void PrepareImages();
    void SetPens();
    bool ParentIsBoardImage() const;
    // The linked hot spots in the parent's order, this one included.
    std::vector<TBoardHighlight*> Linked() const;
    bool GroupHasPopup() const;
    // Previous (-1) or Next (+1) through the entries of the menu group.
    void StepEntry(int direction);

    TBitmap m_normalImage;
    TBitmap m_hoverImage;
    TBitmap m_activeImage;
    THighlightType m_highlightType = htOptions;
    bool m_hovered = false;
    TPopupForm* m_popup = nullptr;  // owned (a component of this hot spot)
    std::string m_title;
    std::string m_plainTitle;
    std::string m_titleIdent;
    TMainMenu* m_hostMenu = nullptr;
    TMenuItem* m_entry = nullptr;  // the entry this hot spot made, if any
    bool m_firstPaintDone = false;
    bool m_createPopup = true;
    bool m_pinned = false;
    TRadioPanel* m_radioPanel = nullptr;
    bool m_active = false;
};

// A hot spot's popup window, made by code: its radio panel, the panel's text
// in a memo, Previous, Next and Done. Closing hides it; it lives as long as
// the hot spot that built it.
class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TPopupForm"; }

    TStatusBar* PopupStatus = nullptr;
    // The hot spot that built the window; cleared when it goes first.
    TBoardHighlight* Highlight = nullptr;
    // Close as soon as the pointer leaves the window.
    bool CloseOnLeave = false;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};
