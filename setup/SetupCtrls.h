// The setup assistant's component set: the board picture (TBoardImage), the
// two-pin jumper (TTwoJumper) and the panel that explains a group of jumpers
// (TRadioPanel); the hot spots with their popup windows, and the support
// windows with the PCI board list, follow in their own sections.
//
// The components recognise one another by exact class name (compared without
// regard to letter case), never by inheritance: a class derived from one of
// them is not recognised. They have no design mode: no form designer hosts
// them, and what they do at run time does not depend on one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BoardGeometry.h"
#include "HotSpotRules.h"
#include "PciList.h"
#include "rtl/StringList.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/UtilityWindow.h"

// The message that starts the guided tour of the board picture (sent by the
// Help window's Start button).
inline constexpr UINT WM_STARTTOUR = WM_USER + 162;  // $4A2

class TRadioPanel;

// ---------------------------------------------------------------------------
// Board picture

// The board picture: a panel that draws its picture (no panel face), holds
// the hot spots as windowless children and keeps itself centred on its
// parent. Painted double-buffered, so that a hot spot that takes its
// background from what lies beneath it finds the whole picture there.
class TBoardImage : public TCustomPanel {
public:
    explicit TBoardImage(TComponent* owner);
    const char* ClassName() const noexcept override { return "TBoardImage"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    TPicture& Picture() noexcept { return m_picture; }
    // Copies the picture (the graphic, not a reference to it).
    void SetPicture(const TPicture& value) { m_picture.Assign(value); }

    bool Stretch() const noexcept { return m_stretch; }
    void SetStretch(bool v);
    bool Center() const noexcept { return m_center; }
    void SetCenter(bool v);
    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool v);
    // Kept for a form designer (height follows the picture's proportion);
    // stored only.
    bool Scale() const noexcept { return m_scale; }
    void SetScale(bool v);
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool v);
    bool CenterOnForm() const noexcept { return m_centerOnForm; }
    void SetCenterOnForm(bool v) noexcept { m_centerOnForm = v; }

    // Picture height divided by picture width; 1.0 until a picture arrives.
    double Aspect() const noexcept { return m_aspect; }
    // Where the picture is drawn, in the control's coordinates.
    RECT PictureRect() const;
    // The size the control takes when it sizes itself to its picture.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    HPALETTE GetPalette() override;

    // The main menu the hot spots add their entries to (not owned).
    TMainMenu* Menu() const noexcept { return m_menu; }
    void SetMenu(TMainMenu* menu) noexcept { m_menu = menu; }
    // The hot spot the guided tour opens (not owned).
    TControl* First() const noexcept { return m_first; }
    void SetFirst(TControl* first) noexcept { m_first = first; }

    // The position from the form resource, recorded at the first paint
    // (before centring moved the picture); popup windows are placed from it.
    int OrigLeft() const noexcept { return m_origLeft; }
    int OrigTop() const noexcept { return m_origTop; }
    bool PositionSaved() const noexcept { return m_positionSaved; }

    void Paint() override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void EraseBackground(HDC dc) override { TWinControl::EraseBackground(dc); }
    // The picture's change notification; also run by the four setters.
    void PictureUpdated();
    // Asks the form to realise a changed palette; true when it did.
    bool UpdatePalette();
    void AdjustSize();

private:
    TPicture m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_transparent = false;
    bool m_drawing = false;
    double m_aspect = 1.0;
    bool m_scale = true;
    bool m_autoSize = true;
    TMainMenu* m_menu = nullptr;
    bool m_centerOnForm = true;
    bool m_positionSaved = false;
    TControl* m_first = nullptr;
    int m_origLeft = 0;
    int m_origTop = 0;
};

// ---------------------------------------------------------------------------
// Jumpers and radio panels

// One two-pin jumper, open (the bare pins) or closed (the shunt on), drawn in
// one of four orientations. A click toggles it; inside a TRadioPanel whose
// RadioEnabled is on, the click also makes it the panel's only closed jumper.
class TTwoJumper : public TGraphicControl {
public:
    explicit TTwoJumper(TComponent* owner);
    const char* ClassName() const noexcept override { return "TTwoJumper"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool Closed() const noexcept { return m_closed; }
    void SetClosed(bool v);
    TColor BaseColor() const noexcept { return m_baseColor; }
    void SetBaseColor(TColor c);
    TColor PinColor() const noexcept { return m_pinColor; }
    void SetPinColor(TColor c);
    TColor JumperColor() const noexcept { return m_jumperColor; }
    void SetJumperColor(TColor c);
    TOrientationType Orientation() const noexcept { return m_orientation; }
    void SetOrientation(TOrientationType o);
    TBorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle s);

    // An orientation change between the level and the turned group still
    // has to exchange Width and Height (at the next paint).
    bool SwapPending() const noexcept { return m_swapPending; }
    bool Painted() const noexcept { return m_painted; }
    // The colour the jumper's margin and corners show.
    TColor BackgroundColor() const;

    void Click() override;
    void Paint() override;
    std::string InspectChecked() const override { return m_closed ? "1" : "0"; }

private:
    TOrientationType m_orientation = otUp;
    bool m_closed = false;
    TBitmap m_rotatedImage;
    TBitmap m_flatImage;
    bool m_swapPending = false;
    bool m_painted = false;
    TColor m_baseColor = TColor(0x808080);
    TColor m_jumperColor = TColor(0x80);
    TColor m_pinColor = TColor(0xFFFF);
    TBorderStyle m_borderStyle = bsSingle;

    // Everything the images depend on: a paint that finds it unchanged
    // copies the images it made last time.
    struct Look {
        int width = 0, height = 0;
        TOrientationType orientation = otUp;
        bool closed = false;
        TColor base = 0, shunt = 0, pin = 0, background = 0;
        TBorderStyle border = bsSingle;
        friend bool operator==(const Look&, const Look&) = default;
    };
    void Compose(const Look& look);
    Look m_composed;
    bool m_composedValid = false;
};

// Fired with the jumper that was selected as Sender.
using TRadioPanelChangeEvent = TNotifyEvent;

// The panel that explains one group of jumpers: jumpers, labels and choice
// controls, the text for its popup's memo (Lines) and that memo's height. It
// lies hidden on the main window until a hot spot's popup window takes it in
// (Docked).
class TRadioPanel : public TCustomPanel {
public:
    explicit TRadioPanel(TComponent* owner);
    const char* ClassName() const noexcept override { return "TRadioPanel"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    bool RadioEnabled() const noexcept { return m_radioEnabled; }
    void SetRadioEnabled(bool v) noexcept { m_radioEnabled = v; }
    TStrings& Lines() noexcept { return m_lines; }
    void SetLines(const TStrings& value) { m_lines.Assign(value); }
    int MemoHeight() const noexcept { return m_memoHeight; }
    void SetMemoHeight(int h) noexcept { m_memoHeight = h; }
    TAnchors FinalAnchors() const noexcept { return m_finalAnchors; }
    // Reaches Anchors at once only once the panel is docked.
    void SetFinalAnchors(TAnchors a);
    bool Docked() const noexcept { return m_docked; }
    void SetDocked(bool v) noexcept { m_docked = v; }

    // Closes jumper (when it is one of this panel's jumpers) and opens every
    // other TTwoJumper child; fires OnRadioChange when that changed any.
    void SelectJumper(TTwoJumper* jumper);

    TRadioPanelChangeEvent OnRadioChange;
    // Handed to the popup window that takes the panel in; never fired here.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

private:
    bool m_radioEnabled = false;
    TStringList m_lines;
    int m_memoHeight = 58;
    TAnchors m_finalAnchors = kDefaultAnchors;
    bool m_docked = false;
};

// ---------------------------------------------------------------------------
// Hot spots and their popup windows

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

// ---------------------------------------------------------------------------
// Support windows, PCI board list and support timer

// TSetupSupporter gives a board's main window its common frame: a header
// line, the Help, Technical Support and PCI board list windows (all built by
// code at the main window's first idle moment), the File menu entry that shows
// the list again, and a 100 ms timer on a hidden utility window that opens the
// Help window once, shortly after the build. The calibration flags, events
// and entry list are carried; nothing in this system starts a calibration, so
// a tick with only Calibrating set runs no pass.

// Describes one record of the PCI list; empty when it is not one of ours.
using TPCIEvent = std::function<std::string(TObject* Sender, PPCI_COMMON_CONFIG PCC)>;
// The text of one calibration channel.
using TCalibEvent = std::function<std::string(TObject* Sender, uint8_t Channel, bool& ItsAllBad)>;

class THelpForm : public TForm {
public:
    explicit THelpForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "THelpForm"; }

    TMemo* HelpMemo = nullptr;
    TLabel* HelpLabel = nullptr;
    TButton* CloseButton = nullptr;
    TButton* StartButton = nullptr;

    // Hides the window and starts the guided tour of the main window's board
    // picture (the first one among its direct children).
    void StartButtonClick(TObject* Sender);
};

class TTechForm : public TForm {
public:
    explicit TTechForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TTechForm"; }

    TMemo* TechMemo = nullptr;
    TButton* CloseButton = nullptr;
};

class TPCIForm : public TForm {
public:
    explicit TPCIForm(TComponent* owner) : TForm(owner, CreateNewTag{}) {}
    const char* ClassName() const noexcept override { return "TPCIForm"; }

    TMemo* PCIMemo = nullptr;
    TButton* CloseButton = nullptr;
};

class TSetupSupporter : public TComponent {
public:
    explicit TSetupSupporter(TComponent* owner);
    ~TSetupSupporter() override;
    const char* ClassName() const noexcept override { return "TSetupSupporter"; }
    static const TPropTable& ClassProps();
    const TPropTable& Props() const override { return ClassProps(); }

    std::string CompanyName;
    std::string CardNameA;
    std::string CardNameB;
    bool UseCardNameB = false;
    std::string CallHow;
    bool MultiPort = false;
    uint8_t Channels = 8;
    bool ChangeButtons = true;
    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    TNotifyEvent OnStopButtonClick;   // stored only
    TNotifyEvent OnStartButtonClick;  // given back to the entry buttons by a calibration reset

    // The card name every text takes at the moment it is built.
    const std::string& CardName() const noexcept { return UseCardNameB ? CardNameB : CardNameA; }

    const TNotifyEvent& OnBeginCalib() const noexcept { return m_onBeginCalib; }
    // Stores the handler and restarts the timer, changed or not.
    void SetOnBeginCalib(TNotifyEvent handler);
    bool Calibrating() const noexcept { return m_calibrating; }
    void SetCalibrating(bool value);
    bool ShowHelpPending() const noexcept { return m_showHelpPending; }

    // Builds the header label and the support windows and reads the PCI list.
    // Run once, at the main window's first idle moment.
    void BuildSupportWindows();
    // Kills the timer, then sets it again (100 ms) while a flag asks for it;
    // EOutOfResources "Not enough timers available" when the system refuses.
    void RestartTimer();

    // Click handler of the three "Close" buttons: hides the button's window.
    void CloseButtonClick(TObject* Sender);
    // Click handler of the File menu entry: shows the PCI list window.
    void DisplayPCIClick(TObject* Sender);

    // What the build made; owned by the main window.
    TLabel* HeaderLabel = nullptr;
    THelpForm* HelpForm = nullptr;
    TTechForm* TechForm = nullptr;
    TPCIForm* PCIForm = nullptr;

    HWND TimerWindow() const noexcept { return m_timerWindow ? m_timerWindow->Handle() : nullptr; }

    // Where a form designer put the icon; kept, shown nowhere.
    int DesignLeft = 0, DesignTop = 0;

    // One calibration entry: a combo box whose items show the channels, a
    // button, and a control hidden at the start of each pass.
    struct TCalibEntry {
        TComboBox* Results = nullptr;
        TButton* Button = nullptr;
        TControl* HiddenDuringPass = nullptr;
    };
    const std::vector<TCalibEntry>& CalibEntries() const noexcept { return m_calibEntries; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    LRESULT TimerWndProc(UINT msg, WPARAM wp, LPARAM lp);
    void TimerTick();
    // Reads the PCI list and fills the list window; true when a board of the
    // family was described.
    bool ListBoards();
    void AddMenuEntry(TCustomForm* mainForm);

    bool m_showHelpPending = false;
    bool m_calibrating = false;
    TNotifyEvent m_onBeginCalib;
    std::vector<TCalibEntry> m_calibEntries;
    std::unique_ptr<TUtilityWindow> m_timerWindow;
};

// ---------------------------------------------------------------------------

// Lets form resources name the component set's classes (and read JPEG
// pictures).
void RegisterSetupClasses();
