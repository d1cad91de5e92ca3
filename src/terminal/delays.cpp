/*
 * Gives both waits their full length: the header's constants, never shortened here.
 */
#include "terminal/delays.hpp"

int escapeWaitMs() {
    return ESCAPE_WAIT_MS;
}

int keyWaitPauseMs() {
    return KEY_WAIT_PAUSE_MS;
}
