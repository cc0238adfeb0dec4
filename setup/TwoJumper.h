// Unit SetupCtrls, its two-pin jumper (TTwoJumper).
#pragma once

#include <string>

#include "BoardGeometry.h"
#include "ui/GraphicControl.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"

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
