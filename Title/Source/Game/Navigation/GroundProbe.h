// Placing characters on the ground: the probe that snaps a point to the highest surface around it,
// the vertical ray that finds the ground below a point, and the world checks that every ground
// probe shares (the game's physics world, collision filter 31). A probe that finds nothing leaves
// its output as it was. Each probe is one cast of the physics world's query; nothing allocates.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
class PXCollisionCollectorBase;
class PXWorld;

namespace GroundProbe {

// The game's physics world every probe casts through; null without one (as before a map is
// loaded).
PXWorld* GetWorld();

// The collision filter of every ground probe.
inline constexpr zk_uint32 kCollisionFilter = 31;
// The entry of the game's entry table whose object keeps the placement probe's size.
inline constexpr zk_int32 kProbeSizeEntry = 100;
// Hits the placement probe looks at.
inline constexpr zk_int32 kMaxHits = 8;

// A sphere of the radius swept from start (w taken as 1) along the displacement against the ground
// filter, its hits into the collector. False, nothing cast, when the game has no physics world (as
// before a map is loaded).
bool CastSphere(const Vector4& start, const Vector4& displacement, zk_float32 radius,
                PXCollisionCollectorBase& hits);

}  // namespace GroundProbe

// Snaps the point to the highest surface that a sphere of the probe size H meets when swept from
// H above it to H below it: out = (point.x, highest hit y, point.z, 1), the earlier hit on a tie.
// False, out unchanged, without a physics world, an entry table or its entry 100, and when
// nothing is hit.
bool ProbeGround(Vector4* out, const Vector4& point);
// A ray from start + (0, height, 0) straight down over depth against the ground filter: out takes
// the hit point (w 1) and hitEntity, when given, the game entity hit (null for a body no entity
// owns). False, out and hitEntity unchanged, without a physics world and when nothing is hit.
bool ProbeGround(Vector4* out, const Vector4& start, zk_float32 height, zk_float32 depth,
                 GameEntity** hitEntity = nullptr);
