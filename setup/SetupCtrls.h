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

#include <string>

#include "BoardGeometry.h"
#include "rtl/StringList.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"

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

// ---------------------------------------------------------------------------
// Support windows, PCI board list and support timer

// ---------------------------------------------------------------------------

// Lets form resources name the component set's classes (and read JPEG
// pictures).
void RegisterSetupClasses();
