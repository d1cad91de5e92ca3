#pragma once
// The whole dialogue: banner, three questions, the label run with its dots, the summary.

#include "console/console.hpp"

void runDialogue(Console& console);
