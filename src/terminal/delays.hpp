#pragma once
// Two waits that a person never notices but a test must wait out. The test build links a
// second implementation of this file that may shorten them.

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int ESCAPE_WAIT_MS = 50;
// The key wait's pause before it drops typed-ahead keys: long enough that a key still
// bouncing from the failing answer is not taken as the reply.
constexpr int KEY_WAIT_PAUSE_MS = 250;

int escapeWaitMs();
int keyWaitPauseMs();
