// The sample area's floor: fixed boxes, each a collision part of its own with its own collision
// model and shape files (the collision loader binds one rigid body per shape file), each shape a
// closed triangle mesh of its box that names the box's ground material: a flat ground
// of 40 m x 40 m with its top at y = 0, a step of 0.3 m on it, a ramp rising 2 m over 8 m along +z
// and the raised platform it leads to (top at y = 2), and the top platform behind the ladder, level
// with the ladder's top (y = 3), which a climb steps off onto. Each shape body sits at its part's origin;
// the layout places it (a part's world matrix replaces the body's own placement when the part
// attaches it). The navigation mesh is a grid over the whole ground whose vertices follow the top
// of the floor under them, so it rises over the step, the ramp and the platform.
//
// Also the local player's row fields its body and its life need: the common row's capsule, which the
// physical proxy builds its body from, and the parameter row's first vitals maximum.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NgpWriter.h"

namespace ZKTest {

// The ground materials of the floor's collision shapes: the top platform's differs from the rest.
inline constexpr zk_uint8 kSampleFloorMaterial = 1;
inline constexpr zk_uint8 kSampleTopPlatformMaterial = 2;

struct SampleFloorBox {
    // The collision part's name and its model's ("h" and four digits, then the map's "B0").
    std::u16string part;
    std::u16string model;
    zk_float32 halfExtents[3] = {0, 0, 0};
    // The part's position (the box's centre) and its rotation about x in degrees.
    zk_float32 centre[3] = {0, 0, 0};
    zk_float32 rotationX = 0.0f;
    // The ground material its shape names (the ground, the step, the ramp and the platform share
    // one; the top platform has another).
    zk_uint8 material = kSampleFloorMaterial;
};

// Where the floor's pieces lie (x, z ranges in metres).
inline constexpr zk_float32 kSampleFloorHalfSize = 20.0f;
// The ground reaches further along +z, the walk line, than the navigation mesh: to z = 40.
inline constexpr zk_float32 kSampleGroundEndZ = 40.0f;
inline constexpr zk_float32 kSampleStepHeight = 0.3f;
inline constexpr zk_float32 kSampleStepMin[2] = {6.0f, -2.0f};
inline constexpr zk_float32 kSampleStepMax[2] = {10.0f, 2.0f};
inline constexpr zk_float32 kSampleRampHalfWidth = 2.0f;
inline constexpr zk_float32 kSampleRampStartZ = 4.0f;
inline constexpr zk_float32 kSampleRampEndZ = 12.0f;
inline constexpr zk_float32 kSamplePlatformTop = 2.0f;
inline constexpr zk_float32 kSamplePlatformMin[2] = {-4.0f, 12.0f};
inline constexpr zk_float32 kSamplePlatformMax[2] = {4.0f, 20.0f};
// The top platform: it starts just behind the ladder's rungs (the ladder stands at z = 30, 3 m
// high) and reaches on along +z; its top is the ladder's top.
inline constexpr zk_float32 kSampleTopPlatformTop = 3.0f;
inline constexpr zk_float32 kSampleTopPlatformMin[2] = {-4.0f, 30.3f};
inline constexpr zk_float32 kSampleTopPlatformMax[2] = {4.0f, 38.0f};

// The ground's slab is 1 m thick: its lowest point lies 1 m below its top.
inline constexpr zk_float32 kSampleGroundBottom = -1.0f;
// How long the local player may fall before the fall kills it (its movement row's maximum fall
// time): every drop of the floor, at most the top platform's 3 m (about 0.8 s), is survived; a
// fall off the ground's edge kills about 20 m below it.
inline constexpr zk_float32 kSamplePlayerMaxFallTime = 2.0f;

// The ground, the step, the ramp, the platform and the top platform, in that order.
std::vector<SampleFloorBox> SampleFloorBoxes();
// The top of the floor at (x, z): the highest box top over the point, edges included; 0 off the
// raised pieces, and 0 outside the ground too.
zk_float32 SampleFloorHeight(zk_float32 x, zk_float32 z);

// A box's shape file: its material packfile, compressed as the shape archives hold them.
Bytes SampleFloorShapeFile(const SampleFloorBox& box);
// A shape packfile (uncompressed) of one fixed rigid body at the origin whose shape is the box as
// a closed triangle mesh naming the box's material at its one subpart.
Bytes SampleFloorMaterialPackfile(const SampleFloorBox& box);
// The shape archive entries of every box for the map: "<map>\\l<model from its second letter>.hkx.dcx"
// (low detail) or "<map>\\<model>.hkx.dcx" (high detail), as the collision loaders name them.
std::vector<std::pair<std::string, Bytes>> SampleFloorShapeEntries(const std::string& mapName,
                                                                   bool lowDetail);
// The display groups a player standing on the floor sees (the first word of the floor parts'
// floor-group mask): what shows in them is streamed in while the player stands there.
inline constexpr zk_uint32 kSampleFloorGroups = 1;
// The floor parts' collision kind: a walkable floor, which a character's body reports as the floor
// it stands on.
inline constexpr zk_int8 kSampleFloorCollisionKind = 100;
// Appends the boxes' collision parts (kind 0, each with its collision model) to the layout; the
// part and model indexes follow what the layout holds already.
void AddSampleFloorParts(MsbLayoutSpec& layout);

// The navigation mesh over the ground: 2 x 2 parts of 10 x 10 cells of 2 m, their vertices lifted
// to the floor's top.
NgpFileDesc SampleFloorNavigationMesh();

// The local player's common row: a capsule of the proxy's default size and top speed, and the
// world's gravity.
void FillSamplePlayerCommonRow(ChrParamRow& row);
// The local player's parameter row: the first vitals maximum its set-up reads, so that it starts
// with hit points (at zero it asks for its own death in its first frame).
inline constexpr zk_float32 kSamplePlayerVitals = 400.0f;
void FillSamplePlayerParamRow(ChrParamRow& row);

}  // namespace ZKTest
