// The process-wide first-entry byte of the title flow: clear at program start and after a reset,
// set by the flow's start branch. While it is set, the title starts at its main screen without
// the notices and logos. Kept apart from the flow so the front end's teardown can reset it
// without depending on the title's sub-states.
//
// Contract: main thread only; O(1).
#pragma once

// The next title flow starts as after program start (notice and logos again).
void FeTitleResetFirstEntry();
bool FeTitleHasEnteredBefore();
void FeTitleMarkEntered();
