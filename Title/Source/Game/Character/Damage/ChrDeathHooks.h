// The game rules the death control hands a dead character's rewards to, which the game sets at
// start-up: granting the reward of a kill to the local player, dropping the dead character's
// items at a target. Unset hooks answer false and do nothing.
//
// Main thread only; set once before characters die.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class GameEntity;

struct ChrDeathHooks {
    // True when the reward went to the player.
    using GrantRewardFn = bool (*)(CharacterCtrl* player, zk_int32 amount, zk_int32 kind,
                                   CharacterCtrl* character);
    using RequestItemDropFn = void (*)(GameEntity* target, CharacterCtrl* character, zk_int32 deathKind,
                                       zk_int32 deathMotion);

    GrantRewardFn grantReward = nullptr;
    RequestItemDropFn requestItemDrop = nullptr;
};

// The hooks in use (all unset at first).
ChrDeathHooks& GetChrDeathHooks();

bool GrantReward(CharacterCtrl* player, zk_int32 amount, zk_int32 kind, CharacterCtrl* character);
void RequestItemDrop(GameEntity* target, CharacterCtrl* character, zk_int32 deathKind, zk_int32 deathMotion);
