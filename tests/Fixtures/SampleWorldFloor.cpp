#include "Fixtures/SampleWorldFloor.h"

#include <algorithm>
#include <cmath>

#include "Fixtures/HavokMeshPackfileWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

namespace SampleWorldFloorDetail {

// The model type and part type of collision.
constexpr zk_int8 kCollisionType = static_cast<zk_int8>(MsbPartEntry::kTypeCollision);
// The ramp's slab is half this thick below its top face.
constexpr zk_float32 kRampHalfThickness = 0.25f;

SampleFloorBox Box(const char16_t* part, zk_float32 hx, zk_float32 hy, zk_float32 hz, zk_float32 x,
                   zk_float32 y, zk_float32 z, zk_float32 rotationX = 0.0f) {
    SampleFloorBox box;
    box.part = part;
    box.model = part;
    box.halfExtents[0] = hx;
    box.halfExtents[1] = hy;
    box.halfExtents[2] = hz;
    box.centre[0] = x;
    box.centre[1] = y;
    box.centre[2] = z;
    box.rotationX = rotationX;
    return box;
}

// The common row's damage rates of the three physical attack kinds.
constexpr zk_uint32 kAttackKindRatesAt[3] = {624, 628, 632};

bool Inside(zk_float32 x, zk_float32 z, const zk_float32 (&low)[2], const zk_float32 (&high)[2]) {
    return x >= low[0] && x <= high[0] && z >= low[1] && z <= high[1];
}

}  // namespace SampleWorldFloorDetail

std::vector<SampleFloorBox> SampleFloorBoxes() {
    using namespace SampleWorldFloorDetail;
    std::vector<SampleFloorBox> boxes;
    // The ground runs on along +z past the platform, so that what stands beyond it (the ladder)
    // stands on the floor.
    boxes.push_back(Box(u"h0000B0", kSampleFloorHalfSize, -0.5f * kSampleGroundBottom,
                        0.5f * (kSampleGroundEndZ + kSampleFloorHalfSize), 0.0f, 0.5f * kSampleGroundBottom,
                        0.5f * (kSampleGroundEndZ - kSampleFloorHalfSize)));
    boxes.push_back(Box(u"h0001B0", 0.5f * (kSampleStepMax[0] - kSampleStepMin[0]), 0.5f * kSampleStepHeight,
                        0.5f * (kSampleStepMax[1] - kSampleStepMin[1]),
                        0.5f * (kSampleStepMin[0] + kSampleStepMax[0]), 0.5f * kSampleStepHeight,
                        0.5f * (kSampleStepMin[1] + kSampleStepMax[1])));
    // The ramp: a slab whose top face runs from the ground at the start to the platform's top at
    // the end. Turning the part by -angle about x lifts its +z end.
    const zk_float32 run = kSampleRampEndZ - kSampleRampStartZ;
    const zk_float32 angle = std::atan2(kSamplePlatformTop, run);
    const zk_float32 halfLength = 0.5f * std::sqrt(run * run + kSamplePlatformTop * kSamplePlatformTop);
    const zk_float32 topY = 0.5f * kSamplePlatformTop;
    const zk_float32 topZ = 0.5f * (kSampleRampStartZ + kSampleRampEndZ);
    // The centre lies half the thickness below the top face's middle, along the face's normal
    // (0, cos, -sin).
    boxes.push_back(Box(u"h0002B0", kSampleRampHalfWidth, kRampHalfThickness, halfLength, 0.0f,
                        topY - kRampHalfThickness * std::cos(angle),
                        topZ + kRampHalfThickness * std::sin(angle), -angle / kMsbDegreesToRadians));
    boxes.push_back(Box(u"h0003B0", 0.5f * (kSamplePlatformMax[0] - kSamplePlatformMin[0]),
                        0.5f * kSamplePlatformTop, 0.5f * (kSamplePlatformMax[1] - kSamplePlatformMin[1]),
                        0.5f * (kSamplePlatformMin[0] + kSamplePlatformMax[0]), 0.5f * kSamplePlatformTop,
                        0.5f * (kSamplePlatformMin[1] + kSamplePlatformMax[1])));
    boxes.push_back(Box(u"h0004B0", 0.5f * (kSampleTopPlatformMax[0] - kSampleTopPlatformMin[0]),
                        0.5f * kSampleTopPlatformTop, 0.5f * (kSampleTopPlatformMax[1] - kSampleTopPlatformMin[1]),
                        0.5f * (kSampleTopPlatformMin[0] + kSampleTopPlatformMax[0]), 0.5f * kSampleTopPlatformTop,
                        0.5f * (kSampleTopPlatformMin[1] + kSampleTopPlatformMax[1])));
    boxes.back().material = kSampleTopPlatformMaterial;
    return boxes;
}

zk_float32 SampleFloorHeight(zk_float32 x, zk_float32 z) {
    using SampleWorldFloorDetail::Inside;
    zk_float32 height = 0.0f;
    if (Inside(x, z, kSampleStepMin, kSampleStepMax)) height = std::max(height, kSampleStepHeight);
    if (Inside(x, z, kSamplePlatformMin, kSamplePlatformMax)) height = std::max(height, kSamplePlatformTop);
    if (Inside(x, z, kSampleTopPlatformMin, kSampleTopPlatformMax))
        height = std::max(height, kSampleTopPlatformTop);
    if (std::fabs(x) <= kSampleRampHalfWidth && z >= kSampleRampStartZ && z <= kSampleRampEndZ)
        height = std::max(
            height, kSamplePlatformTop * (z - kSampleRampStartZ) / (kSampleRampEndZ - kSampleRampStartZ));
    return height;
}

Bytes SampleFloorMaterialPackfile(const SampleFloorBox& box) {
    // The box as a closed mesh of twelve triangles, one subpart whose parameter names the box's
    // material, under a tree, so that the physics world reports a shape key wherever a body or a
    // ray touches it and the key's material can be read. The triangles lie on the box's faces;
    // bodies meet them through the mesh's convex radius, as they would meet a box shape.
    MeshPackfile mesh;
    MeshPackfileSubpart part;
    for (zk_uint32 i = 0; i < 8; ++i)
        for (zk_uint32 axis = 0; axis < 3; ++axis)
            part.vertices.push_back((i >> axis) & 1u ? box.halfExtents[axis] : -box.halfExtents[axis]);
    for (zk_uint32 axis = 0; axis < 3; ++axis) {
        // (axis, u, v) turn the right way round: corners counter-clockwise in (u, v) face +axis.
        const zk_uint32 u = (axis + 1) % 3;
        const zk_uint32 v = (axis + 2) % 3;
        for (zk_uint32 positive = 0; positive < 2; ++positive) {
            const zk_uint32 base = positive << axis;
            zk_uint32 corners[4] = {base, base | (1u << u), base | (1u << u) | (1u << v), base | (1u << v)};
            if (positive == 0) std::swap(corners[1], corners[3]);
            for (zk_uint32 c : {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]})
                part.indices.push_back(c);
        }
    }
    mesh.subparts.push_back(part);
    MeshPackfileParameter parameter;
    parameter.primitiveData = {0, box.material, 0, 0};
    mesh.parameters.push_back(parameter);
    mesh.materials.push_back(0);
    // Objects: the parameter, the mesh, the tree (2), then the body over the tree, its system and
    // the physics data.
    PackfileRigidBody body;
    body.shape = 2;
    body.motion = 5;
    body.mass = 0.0f;
    mesh.trailing = {{"hkpRigidBody", RigidBodyPayload(body)},
                     {"hkpPhysicsSystem", PhysicsSystemPayload({3})},
                     {"hkpPhysicsData", PhysicsDataPayload({4})}};
    return WriteMeshPackfile(mesh);
}

Bytes SampleFloorShapeFile(const SampleFloorBox& box) { return WriteDcx(SampleFloorMaterialPackfile(box)).bytes; }

std::vector<std::pair<std::string, Bytes>> SampleFloorShapeEntries(const std::string& mapName,
                                                                   bool lowDetail) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const SampleFloorBox& box : SampleFloorBoxes()) {
        const std::string model(box.model.begin(), box.model.end());
        const std::string file = lowDetail ? "l" + model.substr(1) : model;
        entries.emplace_back(mapName + "\\" + file + ".hkx.dcx", SampleFloorShapeFile(box));
    }
    return entries;
}

void AddSampleFloorParts(MsbLayoutSpec& layout) {
    using SampleWorldFloorDetail::kCollisionType;
    zk_int16 parts = 0;
    for (const MsbPartSpec& part : layout.parts)
        if (part.type == kCollisionType) ++parts;
    zk_int16 models = 0;
    for (const MsbModelSpec& model : layout.models)
        if (model.type == kCollisionType) ++models;
    for (const SampleFloorBox& box : SampleFloorBoxes()) {
        MsbPartSpec part =
            MsbPart(box.part, kCollisionType, parts++, static_cast<zk_int16>(layout.models.size()));
        // Floor kind: the player's body takes the part it stands on as its floor, and standing on
        // any of them shows the area's first display group.
        MsbCollisionSpec hit;
        hit.kind = kSampleFloorCollisionKind;
        part.typeData = MsbCollisionData(hit);
        part.floorGroups[0] = kSampleFloorGroups;
        // And the floor is drawn in that group itself, so what stands on it (a server's sign,
        // whose floor must be shown) shows with it.
        part.drawGroups[0] = kSampleFloorGroups;
        std::copy(box.centre, box.centre + 3, part.position);
        part.rotation[0] = box.rotationX;
        layout.parts.push_back(part);
        layout.models.push_back(MsbModel(box.model, kCollisionType, models++));
    }
}

NgpFileDesc SampleFloorNavigationMesh() {
    NgpGridOptions options;
    options.partsX = 2;
    options.partsZ = 2;
    options.cellsX = 10;
    options.cellsZ = 10;
    options.cellSize = 2.0f;
    options.origin[0] = -kSampleFloorHalfSize;
    options.origin[2] = -kSampleFloorHalfSize;
    NgpFileDesc mesh = MakeNgpGrid(options);
    for (NgpPartDesc& part : mesh.parts) {
        for (zk_size_t v = 0; v + 2 < part.vertices.size(); v += 3) {
            part.vertices[v + 1] = SampleFloorHeight(part.vertices[v], part.vertices[v + 2]);
            part.boundsMax[1] = std::max(part.boundsMax[1], part.vertices[v + 1]);
        }
    }
    for (NgpGateDesc& gate : mesh.gates)
        gate.position[1] = SampleFloorHeight(gate.position[0], gate.position[2]);
    return mesh;
}

void FillSamplePlayerCommonRow(ChrParamRow& row) {
    row.Set(ChrCommonParamRow::kCapsuleHeight, ChrPhysicalProxy::kDefaultHeight);
    row.Set(ChrCommonParamRow::kCapsuleRadius, ChrPhysicalProxy::kDefaultRadius);
    row.Set(ChrCommonParamRow::kMaxSpeed, ChrPhysicalProxy::kDefaultMaxSpeed);
    // The world's gravity, so that the player falls from a ledge it runs off.
    row.Set(ChrCommonParamRow::kGravityRateLow, 1.0f).Set(ChrCommonParamRow::kGravityRateHigh, 1.0f);
    // A raised guard takes hits from anywhere in front of the player (a quarter turn either way,
    // and as far up or down).
    row.Set(ChrCommonParamRow::kGuardAngleLimit, 1.5707964f).Set(ChrCommonParamRow::kGuardElevationLimit, 1.5707964f);
    // Physical damage of the three attack kinds (slash, strike, thrust) reaches the player whole.
    for (const zk_uint32 at : SampleWorldFloorDetail::kAttackKindRatesAt) row.F32(at, 1.0f);
}

void FillSamplePlayerParamRow(ChrParamRow& row) {
    row.Set(::ChrParamRow::kFlatRecovery, kSamplePlayerVitals);
}

}  // namespace ZKTest
