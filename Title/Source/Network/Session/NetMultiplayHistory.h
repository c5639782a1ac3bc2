// What the multiplay flows of this process did, kept past the flows' own lives for the run report
// and other diagnostics: for each side (the host's accept flows, the guest's join flow) the
// distinct phases the flows were in after a step, in the order first reached, and the report
// codes they gave the online features, in order. Nothing in the game reads it back.
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace NetMultiplayHistory {

enum class Side { Host, Guest };

// Adds the phase unless the side reached it before.
void NotePhase(Side side, zk_int32 phase);
void NoteReport(Side side, zk_int32 code);
const std::vector<zk_int32>& GetPhases(Side side);
const std::vector<zk_int32>& GetReports(Side side);
// Forgets both sides (tests).
void Clear();

}  // namespace NetMultiplayHistory
