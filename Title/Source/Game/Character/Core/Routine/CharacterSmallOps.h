// Small entity tests, the aim prediction and the ten-value add that the bullet, AI and character
// code share. Each is a handful of reads; main thread (they resolve handles through the game
// manager's tables).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
class MapTargetComponent;

// The entity is a character that the network drives (its operator is not driving it here).
bool IsRemotelyDrivenCharacter(GameEntity* entity);

// For a bullet: the first entity along its owner handles that is not a bullet; null when a handle
// no longer resolves or the chain does not end within kMaxBulletOwnerChain bullets (owner handles
// come from other machines' packets too, so a chain that loops must not hang the frame). Any other
// entity, and null, comes back unchanged.
constexpr zk_int32 kMaxBulletOwnerChain = 64;
GameEntity* GetBulletRootOwner(GameEntity* entity);

// A map entity's target component: its first component of that runtime class; null for null.
MapTargetComponent* FindTargetComponent(const GameEntity* mapEntity);

// Where a projectile of the speed should aim at the target: the target control's aim position,
// led by the target character's movement velocity, its speed capped at kMaxAimLeadSpeed, over
// the time the projectile needs for the horizontal distance from the shooter. Only an active
// character (type class 1 or 2) is led, and only for a speed above 0. w of the answer is 1.
// Without a target control out keeps its position. Returns out.
constexpr zk_float32 kMaxAimLeadSpeed = 8.0f;
Vector4* PredictAimPoint(Vector4* out, GameEntity* target, const Vector4& shooterPosition,
                         zk_float32 projectileSpeed);

// Adds the ten values entry by entry into the block (single precision).
inline void AddTenValues(zk_float32 (&block)[10], const zk_float32 (&values)[10]) {
    for (zk_int32 i = 0; i < 10; ++i) block[i] = block[i] + values[i];
}
