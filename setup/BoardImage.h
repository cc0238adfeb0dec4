// Unit SetupCtrls, its board picture (TBoardImage).
#pragma once

#include <windows.h>

#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"

// The message that starts the guided tour of the board picture (sent by the
// Help window's Start button).
inline constexpr UINT WM_STARTTOUR = WM_USER + 162;  // $4A2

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
