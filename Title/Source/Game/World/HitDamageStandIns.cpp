/*
 * Supplies the starting values of the damage structures and finds damage rows through the game
 * manager's attack-hit manager. BuildDamageBlock uses the row search to check an attack id before
 * it fills a block.
 */
#include "Title/Source/Game/World/HitDamageStandIns.h"

#include <limits>

#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/World/GameManager.h"

HitDamageModifiers::HitDamageModifiers() {
    for (zk_int32 i = 0; i < kDamageKindCount; ++i) {
        additive[i] = 0.0f;
        rates[i] = 1.0f;
    }
    for (zk_float32& value : furtherRates) value = 1.0f;
}

HitDamageInfo::HitDamageInfo() {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    // NaN keeps an unset position apart from the world origin; test it with isnan, since NaN never
    // equals itself.
    contactPosition = {nan, nan, nan, nan};
}

namespace HitDamageStandIns {
AttackHitManager* GetAttackHits() {
    GameManager* game = GetGameManager();
    return game ? game->GetAttackHitManager() : nullptr;
}
}  // namespace HitDamageStandIns

const void* FindDamageParamRow(zk_int32 id) {
    AttackHitManager* hits = HitDamageStandIns::GetAttackHits();
    if (!hits || id <= 0) return nullptr;
    const zk_uint32 key = static_cast<zk_uint32>(id);
    // The id's range picks the table: 99999999 is looked up as a player row, 100000000 as an enemy
    // row, 200000000 as a system row, and 1000000000 or more has none.
    if (key < 100000000u) return hits->FindDamageTableRow(AttackHitManager::kPlayerDamageParam, key);
    if (key < 200000000u) return hits->FindDamageTableRow(AttackHitManager::kEnemyDamageParam, key);
    if (key < 1000000000u) return hits->FindDamageTableRow(AttackHitManager::kSystemDamageParam, key);
    return nullptr;
}

const void* FindDamageSubParamRow(zk_int32 id) {
    AttackHitManager* hits = HitDamageStandIns::GetAttackHits();
    if (!hits || id <= 0) return nullptr;
    return hits->FindDamageTableRow(AttackHitManager::kDamageCtrlParam, static_cast<zk_uint32>(id));
}

bool BuildDamageBlock(HitDamageBlock* out, zk_int32 attackId, zk_int32 subAttackId, zk_int32 kind,
                      zk_float32 scale) {
    // Checked before the reset, so a failed call leaves the block untouched; subAttackId is stored
    // without a check.
    if (!out || !FindDamageParamRow(attackId)) return false;
    *out = HitDamageBlock();
    out->kind = kind;
    out->attackId = attackId;
    out->subAttackId = subAttackId;
    for (zk_float32& value : out->scales) value = scale;
    return true;
}
