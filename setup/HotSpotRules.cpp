// The hot spots' text and placement rules; see HotSpotRules.h.
#include "HotSpotRules.h"

#include <algorithm>
#include <cstdint>

namespace hotspot {
namespace {

// Turns a hot spot's type and title into menu captions and component names, and its panel and
// board picture into a popup's size and place. The functions keep no state: each answer comes from
// the arguments, and NumberedName also asks the predicate it is given. Names build up from
// TitleToIdentifier through EntryBaseName to NumberedName. For windows, LayoutPopup gives a size,
// PlacePopup a position that may lie off the screen, and KeepOnScreen corrects such a position
// once the size is known.
bool AsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool AsciiDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The arrays and the literals behind them have static storage, so the spans handed out by
// GroupsPlacedBefore stay valid for the whole run.
constexpr std::string_view kBeforeSettings[] = {"&Calibration", "&Options", "&Help"};
constexpr std::string_view kBeforeCalibration[] = {"&Options", "&Help"};
constexpr std::string_view kBeforeOptions[] = {"&Help"};

// Sizes are added in 64 bits and kept in int range: a designed panel may be
// any size the form file says.
int Clamp(int64_t v, int64_t lo, int64_t hi) noexcept { return int(std::clamp(v, lo, hi)); }
constexpr int64_t kIntMax = 0x7FFFFFFF;

}  // namespace

std::string_view GroupCaption(THighlightType type) noexcept {
    switch (type) {
    case htOptions: return "&Options";
    case htCalibration: return "&Calibration";
    case htSettings: break;
    }
    // Reached for htSettings and also for a byte outside the three enumerators, so an odd stored
    // type still gets a caption.
    return "&Settings";
}

std::string_view GroupBaseName(THighlightType type) noexcept {
    switch (type) {
    case htOptions: return "Options";
    case htCalibration: return "Calibration";
    case htSettings: break;
    }
    return "Settings";
}

std::span<const std::string_view> GroupsPlacedBefore(THighlightType type) noexcept {
    switch (type) {
    case htOptions: return kBeforeOptions;
    case htCalibration: return kBeforeCalibration;
    case htSettings: break;
    }
    return kBeforeSettings;
}

std::string StripAccelerators(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

std::string TitleToIdentifier(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && !AsciiLetter(text[i]) && text[i] != '_') ++i;
    std::string out;
    if (i == text.size()) return out;
    out += text[i];
    // The first character is already taken, so digits count from here on: "12 Volt Rail" starts at
    // V and gives "VoltRail".
    for (++i; i < text.size(); ++i)
        if (AsciiLetter(text[i]) || AsciiDigit(text[i]) || text[i] == '_') out += text[i];
    return out;
}

std::string EntryBaseName(std::string_view titleIdent) {
    return titleIdent.empty() ? std::string("N") : std::string(titleIdent);
}

std::string NumberedName(std::string_view base, const std::function<bool(std::string_view)>& taken) {
    // Ends only when taken answers false, so the predicate must free some number. With Settings1
    // and Settings3 taken, k = 2 is returned.
    for (unsigned k = 1;; ++k) {
        std::string name = std::string(base) + std::to_string(k);
        if (!taken(name)) return name;
    }
}

// Both need n of at least 1; with n = 0 this one would give -1. A single entry is its own
// neighbour.
int PreviousIndex(int j, int n) noexcept { return j <= 0 ? n - 1 : j - 1; }
int NextIndex(int j, int n) noexcept { return j >= n - 1 ? 0 : j + 1; }

PopupLayout LayoutPopup(const PopupPanel& panel, int screenHeight) noexcept {
    PopupLayout l;
    int64_t w, h;
    if (panel.present) {
        // A negative screen height is raised to 0 first, because std::clamp requires a lower bound
        // no greater than the upper one.
        l.memoHeight = Clamp(panel.memoHeight, 0, std::max(screenHeight, 0));
        w = int64_t(panel.width) + 8;
        h = int64_t(panel.height) + l.memoHeight + 70;
    } else {
        l.memoHeight = 58;
        w = 194;
        h = 133;
    }
    l.width = Clamp(std::max<int64_t>(w, kPopupMinWidth), kPopupMinWidth, kIntMax);
    l.height = Clamp(std::max<int64_t>(h, kPopupMinHeight), kPopupMinHeight, kIntMax);
    // Integer division truncates toward zero, as the layout was designed.
    l.nextLeft = (l.width - kPopupButtonWidth) / 2 - 5;
    l.doneLeft = l.width - kPopupButtonWidth - 17;
    // Takes off 25 + 45 = 70, the same 70 added to h above, so the memo starts at the panel's own
    // height unless a size was clamped: 187 - 25 - 58 - 45 = 59.
    l.memoTop = Clamp(int64_t(l.height) - kPopupButtonHeight - l.memoHeight - 45, -kIntMax, kIntMax);
    l.memoWidth = l.width - 18;
    return l;
}

Point PlacePopup(const BoardPlace& parent, const PopupPanel& panel) noexcept {
    int64_t dx = 0, dy = 0;
    if (parent.isBoardImage) {
        // dx and dy are subtracted at the end. A picture first at 166 and a panel at 357 give dx =
        // -191, so a picture now at 115 puts the popup at 306.
        dx = int64_t(parent.origLeft) - (panel.present ? panel.left : 0);
        dy = int64_t(parent.origTop) - (panel.present ? panel.top : 0);
    }
    if (!panel.present) {
        // Drops the picture's move again: without a panel the popup lines up with the parent's
        // left edge, and the negative dy pushes it down.
        dx = 0;
        dy = -(int64_t(parent.height) + 38);
    }
    return {Clamp(parent.left - dx, -kIntMax, kIntMax), Clamp(parent.top - dy, -kIntMax, kIntMax)};
}

Point KeepOnScreen(Point p, int width, int height, int screenWidth, int screenHeight) noexcept {
    if (p.x < 0) p.x = 0;
    else if (int64_t(p.x) + width > screenWidth) p.x = screenWidth - width;
    if (p.y < 0) p.y = 0;
    else if (int64_t(p.y) + height > screenHeight) p.y = screenHeight - height;
    return p;
}

}  // namespace hotspot
