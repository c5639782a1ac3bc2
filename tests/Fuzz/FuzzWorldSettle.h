// What a frame's update would take out of the shared fuzz game at the end of an input: the
// targets of released characters (their rows leave the world's target table and give their
// reference back) and the winds whose owners asked for their removal. Without it every input of a
// long run would leave its characters' rows and winds behind: the 2,048-row target table fills,
// and each input ends holding more memory than it began with, which the fuzzer answers by running
// the input again for a leak check. Call it once nothing of the input holds a target or a wind.
#pragma once

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FuzzWorldSettle {

inline void Settle(GameManagerImp* game) {
    if (game == nullptr) return;
    if (TargetManager* targets = game->GetTargetManager()) targets->Update();
    MapManager* maps = game->GetMapManager();
    // A wind update of no time: released winds go. A wind still live would take a step of no
    // time (and may draw from the game's random numbers), so a target settles only once the
    // input's characters are gone and the set-up made no wind.
    if (MapWindManager* winds = maps != nullptr ? maps->GetWindSystem() : nullptr) winds->Update(0.0f);
}

}  // namespace FuzzWorldSettle
