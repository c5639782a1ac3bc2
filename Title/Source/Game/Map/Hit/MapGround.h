// The map's ground as characters and their damage read it: the material of a collision part at a
// shape key (the material table of the part's collision shape, slot ids resolved through the
// part's material slots), the material under a character, and whether map collision lies across
// a line. Each answer costs at most one look-up in a shape or one sphere cast into the physics
// world. Main thread only, like the physics world's queries; nothing here takes a lock.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;

// The material id of the collision part's shape at the shape key: the high-detail body's shape
// when it is in place, else the low one's. -1 without an entity or for a negative key; 0 for an
// entity that is no collision part, has no body, or whose shape has no material table (that last
// case logs one line per part) or none for the key.
zk_int32 MapHitMaterialOf(const GameEntity* entity, zk_int32 shapeKey);

// The damage reaction's line of sight: a thin sphere cast from `from` to `to` meets a map
// collision part. False without a physics world.
bool MapIsLineBlocked(const Vector4& from, const Vector4& to);
// The cast's radius, filter and the most hits it looks at.
inline constexpr zk_float32 kMapLineCastRadius = 0.01f;
inline constexpr zk_uint32 kMapLineCastFilter = 30;
inline constexpr zk_int32 kMapLineCastHits = 30;

// The ground material under a character, as its TimeAct sounds read it: the material of the floor
// part its body stands on at the shape key it touched; 0 without a floor or a material there.
zk_int32 MapGroundMaterialOf(const GameEntity* floor, zk_int32 shapeKey);
// The ground kind of a floor part: 0 (no collision part names one).
zk_int32 MapGroundKindOf(const GameEntity* floor);
