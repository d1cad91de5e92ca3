#pragma once
// The whole dialogue: banner, three questions, the label run with its dots, the summary.

#include "driver/run_state.hpp"

void runDialogue(RunState& run);
