// The cube-environment light map under a map entity: the standing group of the entity (a map
// piece's own, a collision part's own, or for a map object the group of the collision part a ray
// straight down from its model meets) picks the light map of its area's light-map bank. The map
// model asks it when it sets up its model, the character code asks for the group id alone.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class AppFlverModelCtrl;
class AppFlverModelData;
class FloorRayWorld;
class GameEntity;
class MapEntity;
class Texture;
struct AppModelBox;
struct IblCubeRecord;

// The 16-bit values of the layout part's type data that hold the standing group: the first of a
// map piece's, the 24th of a collision part's.
constexpr zk_uint32 kPieceStandingGroupIndex = 0;
constexpr zk_uint32 kCollisionStandingGroupIndex = 23;

// How far above the model box's centre the ray starts and how far below its bottom it ends.
constexpr zk_float32 kStandingRayLift = 0.1f;
constexpr zk_float32 kStandingRayDrop = 2.0f;

// Whether the model data has a material that takes a cube-environment light map (image-based
// lighting); false for null or a model not loaded.
bool ModelUsesCubeEnvLightMap(const AppFlverModelData* model);
// Map pieces: true; map objects: when their model uses a cube-environment light map; others false.
bool UsesCubeEnvLightMap(const GameEntity* entity);

// The group of the collision part a ray meets that starts kStandingRayLift above the box's centre
// (plus offset) and points straight down, kStandingRayDrop past the box's bottom (plus
// extraLength); -1 for a box without positive height, no world, no hit, or a hit that is not a
// collision part with the group in its type data.
zk_int32 FindStandingGroupIdBelow(const AppModelBox& box, FloorRayWorld* world, const Vector4& offset,
                                  zk_float32 extraLength);
// The ray test from the world box of the model (null: the entity's own model) through the game's
// physics world (world null) or the given one. -1 without an entity or model, or when the ray
// finds no group. The test flag is taken for the callers' sake and does not change the answer.
zk_int32 FindStandingGroupId(const GameEntity* entity, const AppFlverModelCtrl* model, bool testFlag,
                             const Vector4& offset, zk_float32 extraLength, FloorRayWorld* world = nullptr);

// The standing group of the entity by its kind: a map piece's and a collision part's from their
// layout part, a map object's by the ray test; -1 for other kinds or when none is found.
zk_int32 GetStandingGroupId(const GameEntity* entity, FloorRayWorld* world = nullptr);
// The light map of the entity's standing group in the light-map bank of the entity's area (through
// the map manager); null for a negative group, or without the map manager, the area or its bank.
Texture* GetStandingGroupEntry(const GameEntity* entity, FloorRayWorld* world = nullptr);
// The environment record of that light map, what the entity's model takes; null under the same
// rules, or when the light map is not a cube.
const IblCubeRecord* GetStandingGroupEnvironment(const GameEntity* entity, FloorRayWorld* world = nullptr);
