/*
 * Keeps one shared hook table and forwards kill rewards and item drops through it, testing each
 * pointer before the call.
 */
#include "Title/Source/Game/Character/Damage/ChrDeathHooks.h"

ChrDeathHooks& GetChrDeathHooks() {
    static ChrDeathHooks hooks;
    return hooks;
}

bool GrantReward(CharacterCtrl* player, zk_int32 amount, zk_int32 kind, CharacterCtrl* character) {
    const ChrDeathHooks& hooks = GetChrDeathHooks();
    // False covers both an unset hook and a hook that refused the reward.
    return hooks.grantReward != nullptr && hooks.grantReward(player, amount, kind, character);
}

void RequestItemDrop(GameEntity* target, CharacterCtrl* character, zk_int32 deathKind, zk_int32 deathMotion) {
    const ChrDeathHooks& hooks = GetChrDeathHooks();
    if (hooks.requestItemDrop != nullptr) hooks.requestItemDrop(target, character, deathKind, deathMotion);
}
