/*
 * Fits one measured block to the area as it stands, to the area with its sides swapped, or to
 * both, and picks between the results. The text is not measured again, since turning changes only
 * the room it gets.
 */
#include "sheet/typesetting/turning.hpp"

#include <algorithm>

namespace {

TextFit cappedFit(const MeasuredLabel& text, const Rect& area, double largest, double least,
                  bool turned) {
    TextFit fit = fitText(text, area, least);
    fit.fontSize = std::min(fit.fontSize, largest);
    fit.turned = turned;
    return fit;
}

} // namespace

Rect turnedArea(const Rect& area) {
    return Rect{area.x, area.y, area.height, area.width};
}

bool triesTurned(const Rect& area, Turn turn) {
    return turn == Turn::always || (turn == Turn::automatic && area.height > area.width);
}

TextFit settingOf(const MeasuredLabel& text, const Rect& area, const TurnChoice& choice,
                  double largest, double least) {
    Rect across = turnedArea(area);
    if (choice.turn == Turn::always) {
        return cappedFit(text, across, largest, least, true);
    }
    TextFit upright = cappedFit(text, area, largest, least, false);
    if (!triesTurned(area, choice.turn)) {
        return upright;
    }
    TextFit turned = cappedFit(text, across, largest, least, true);
    // A block 100 by 20 at 10 points, in an area 50 wide and 80 high with a least size of 6, needs
    // 5 points upright (clipped) but gets 8 turned, so turned wins.
    if (upright.clipped != turned.clipped) {
        return upright.clipped ? turned : upright;
    }
    if (upright.fontSize != turned.fontSize) {
        return upright.fontSize > turned.fontSize ? upright : turned;
    }
    return choice.roll ? turned : upright;
}
