#pragma once
// The tool that starts a command as a foreground job of a shell with job control: in a
// process group of its own, in the terminal's foreground, so that a SIGTSTP stops it as
// the system stops a job (tests/program/own_group_tool.cpp).

#include <string>

inline const std::string OWN_GROUP_TOOL = TAGSMITH_TEST_BINARY_DIR "/own_group_tool";
