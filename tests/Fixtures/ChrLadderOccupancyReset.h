// Starts the ladder registry (when a game holds one) afresh, so a ladder test sees no climber of
// an earlier test.
#pragma once

#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"

inline void ResetChrLadderOccupancy() {
    if (ChrLadderOccupancy* registry = GetChrLadderOccupancy()) registry->Init();
}
