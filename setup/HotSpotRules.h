// The hot spots' text and placement rules, without windows: the names of
// their menu groups and entries, the texts made from a hot spot's title, and
// the size and place of a hot spot's popup window. The components in
// SetupCtrls do what these say. Win32-free and tested on the host.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace hotspot {

// A hot spot's kind: its colours and its menu group. One byte, as stored.
enum THighlightType : uint8_t { htOptions = 0, htSettings = 1, htCalibration = 2 };

// The menu group of a type: "&Options", "&Settings", "&Calibration".
std::string_view GroupCaption(THighlightType type) noexcept;
// The component name of the group before its number: "Options"...
std::string_view GroupBaseName(THighlightType type) noexcept;
// The captions of the top-level items a new group goes before, so that the
// groups stand "&Settings", "&Calibration", "&Options", all before "&Help".
std::span<const std::string_view> GroupsPlacedBefore(THighlightType type) noexcept;

// The title without any '&' ("&Baud Multiplier" gives "Baud Multiplier").
std::string StripAccelerators(std::string_view text);
// The title made an identifier: leading characters dropped up to the first
// ASCII letter or underscore, then everything that is no ASCII letter,
// digit or underscore. "&Port Termination" gives "PortTermination".
std::string TitleToIdentifier(std::string_view text);

// The base of a menu entry's component name: the title's identifier, or "N"
// for a title without a letter or underscore, where the identifier alone
// would leave a bare number.
std::string EntryBaseName(std::string_view titleIdent);
// base + the smallest number from 1 up whose name is not taken.
std::string NumberedName(std::string_view base, const std::function<bool(std::string_view)>& taken);

// The neighbour of entry j among n entries, wrapping at both ends.
int PreviousIndex(int j, int n) noexcept;
int NextIndex(int j, int n) noexcept;

// The popup window of a hot spot, built from its radio panel (or none).
struct PopupPanel {
    bool present = false;
    int width = 0, height = 0;  // the panel's size
    int left = 0, top = 0;      // where it stood on the main window
    int memoHeight = 58;
};
struct PopupLayout {
    int width = 0, height = 0;  // outer size; also the smallest the user may make it
    int memoHeight = 0;         // M
    int nextLeft = 0, doneLeft = 0;
    int memoTop = 0, memoWidth = 0;
};
// kMinWidth x kMinHeight at least; the memo's height is kept between 0 and
// the screen's height, so an odd panel can make neither a negative memo nor
// a window size that overflows.
inline constexpr int kPopupMinWidth = 194, kPopupMinHeight = 122;
inline constexpr int kPopupButtonWidth = 58, kPopupButtonHeight = 25;
PopupLayout LayoutPopup(const PopupPanel& panel, int screenHeight) noexcept;

// Where the popup goes, in screen coordinates as they stand: the panel's
// place on the main window, moved as far as the board picture has moved
// since its first paint; without a panel, 38 pixels below the picture.
struct BoardPlace {
    bool isBoardImage = false;  // the hot spot's parent is the board picture
    int left = 0, top = 0, height = 0;
    int origLeft = 0, origTop = 0;
};
struct Point {
    int x = 0, y = 0;
};
Point PlacePopup(const BoardPlace& parent, const PopupPanel& panel) noexcept;
// Keeps a window of this size on a screen of that size: first the left or
// top edge onto the screen, else the right or bottom edge back onto it; a
// window larger than the screen may end with a negative position.
Point KeepOnScreen(Point p, int width, int height, int screenWidth, int screenHeight) noexcept;

}  // namespace hotspot
