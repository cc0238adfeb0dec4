// Colour names as form files write them.
#include "ui/Colors.h"

#include "rtl/SysUtils.h"
#include "ui/Component.h"

namespace {
// Translates colours to and from their names with one table, searched from the top in both
// directions. A value without a name is written as a hexadecimal number, which IdentToColor does
// not read back: it knows the names alone.
struct ColorName {
    TColor value;
    const char* name;
};
// Order matters where two names stand for the same value: both can be read, but ColorToString
// writes the one listed first.
constexpr ColorName kColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};
}  // namespace

// An unknown name returns false and leaves color as it was, so a caller's preset value survives.
bool IdentToColor(std::string_view ident, TColor& color) noexcept {
    for (const ColorName& c : kColors)
        if (SameText(c.name, ident)) {
            color = c.value;
            return true;
        }
    return false;
}

std::string ColorToString(TColor color) {
    for (const ColorName& c : kColors)
        if (c.value == color) return c.name;
    // Padded to eight digits: a value of 0x123456 becomes $00123456.
    return "$" + IntToHex(uint32_t(color), 8);
}
