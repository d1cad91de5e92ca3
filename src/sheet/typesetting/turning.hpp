#pragma once
// Which way a label's text runs: upright, or turned to read from bottom to top along a
// tall text area's long side, as a label printer's landscape does.

#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/text_fit.hpp"

enum class Turn { automatic, never, always };

struct TurnChoice {
    Turn turn = Turn::automatic;
    bool roll = false; // a tie goes to the turned setting on a roll, to the upright on a sheet
};

// The area as turned text runs in it: its height across, its width down.
Rect turnedArea(const Rect& area);

// Whether the text is tried turned in `area`: always, or where the area is taller than wide.
bool triesTurned(const Rect& area, Turn turn);

// The label's setting in `area`, at most `largest` points and clipped under `least`: of
// upright and (where the area is taller than wide, or always) turned, one that fits unclipped
// first, then the larger size, then the tie as `choice.roll` says. `never` and `always` leave
// one of them.
TextFit settingOf(const MeasuredLabel& text, const Rect& area, const TurnChoice& choice,
                  double largest, double least);
