#pragma once
// The VT/xterm control sequences the program writes, appended to an output buffer.
