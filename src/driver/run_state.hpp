#pragma once
// The run's state in one record, owned by the program's entry for the whole run: the
// terminal held, the two files and the stop's part. Every step is handed what it works on
// from here, so that a stop still finds whatever is open after a failure has left every
// step that held it.

#include "console/console.hpp"
#include "driver/stop.hpp"
#include "labels/label_file.hpp"
#include "userfile/user_file.hpp"

struct RunState {
    Console console; // the terminal held, from startConsole to endConsole
    UserFile userFile;
    LabelFile labelFile;
    StopState stop; // the list of the files open and whether a stop has begun
};
