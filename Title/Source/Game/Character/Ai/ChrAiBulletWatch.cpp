/*
 * Keeps a short-lived list of the bullets one target has shot and answers whether one of them is
 * near and fast enough. IsBulletIncoming goes through Refresh, which rebuilds the list only once
 * the countdown lowered by Step has run out, and then scans the stored entries. Distances and
 * speeds therefore stay as measured at the last rebuild.
 */
#include "Title/Source/Game/Character/Ai/ChrAiBulletWatch.h"

#include <cmath>

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletMotionBase.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrAiBulletWatchDetail {

using ZKVectorHelpers::Length;

// atan2(|a x b|, a . b) in radians.
zk_float32 Angle(const Vector4& a, const Vector4& b) {
    // This form needs neither unit vectors nor a clamp and gives 0 to pi: (0, 0, 1) against (1, 0,
    // 0) has cross length 1 and dot 0, so pi/2. A zero vector gives 0.
    const zk_float32 cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a.x * b.x + a.y * b.y + a.z * b.z);
}

BulletManager* Bullets() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetBulletManager() : nullptr;
}

}  // namespace ChrAiBulletWatchDetail

bool ChrAiBulletWatch::Refresh(const TargetCtrl* target) {
    if (target == nullptr || ChrAiBulletWatchDetail::Bullets() == nullptr) return false;
    if (refreshTimer > 0.0f) return true;
    Rebuild(*target);
    refreshTimer = kRefreshPeriod;
    return true;
}

// Relies on Refresh having checked the bullet manager, which the loop dereferences without a test.
void ChrAiBulletWatch::Rebuild(const TargetCtrl& target) {
    using namespace ChrAiBulletWatchDetail;
    count = 0;
    const GameEntity* shooter = target.GetEntity();
    Vector4 p = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 f = {0.0f, 0.0f, 1.0f, 0.0f};
    if (character != nullptr) {
        character->GetPosition(&p);
        character->GetForward(&f);
    }
    for (BulletObject* bullet : Bullets()->GetBullets()) {
        // When more bullets match than fit, the manager's order decides which are kept, not their
        // distance.
        if (count >= kMaxEntries) break;
        if (bullet == nullptr || !bullet->IsActive() || shooter == nullptr || bullet->GetOwner().GetEntity() != shooter)
            continue;
        const BulletMotionBase* motion = bullet->GetMotion();
        const Vector4 b = motion != nullptr ? motion->GetPosition() : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        const Vector4 v = motion != nullptr ? motion->GetVelocity() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        const Vector4 toBullet = {b.x - p.x, b.y - p.y, b.z - p.z, 0.0f};
        const Vector4 toCharacter = {p.x - b.x, p.y - b.y, p.z - b.z, 0.0f};
        Entry& entry = entries[count++];
        entry.distance = Length(toBullet);
        entry.speed = Length(v);
        entry.facingAngle = Angle(f, toBullet);
        // 0 means the bullet flies straight at the character, pi straight away from it.
        entry.approachAngle = Angle(v, toCharacter);
    }
}

bool ChrAiBulletWatch::IsBulletIncoming(const TargetCtrl* target, zk_float32 maxDistance, zk_int32 thresholdIndex,
                                        zk_float32 explicitThreshold) {
    if (!Refresh(target) || count == 0) return false;
    zk_float32 threshold = explicitThreshold;
    if (thresholdIndex >= 0 && thresholdIndex < kThresholdRowCount) {
        GameWorld* game = GetGameWorld();
        AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr;
        // Index 2 reads row 3002. Without an AI manager the threshold is 0, which any speed meets,
        // so distance alone decides.
        threshold = ais != nullptr ? ais->GetSharedParamFloat(kThresholdRowBase + thresholdIndex) : 0.0f;
    }
    for (zk_int32 i = 0; i < count; ++i)
        if (entries[i].distance < maxDistance && entries[i].speed >= threshold) return true;
    return false;
}
