#pragma once
// What the model draw path queues into a pass: draw requests (one per bucket and draw type, kept
// in the pass's recording memory until the pass is replayed) and, for models shared by several
// controls, instance records that the pass batches under a key. Plain data; the tables are O(1).
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/ModelDrawParams.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

class AppFlverModelData;
class GXDrawCommandList;
class AppFlverModelInstanceParam;
namespace Flver {
class FlverModelData;
class FlverModelVertexStreamPatch;
}  // namespace Flver

// The request's draw type: which shader kind and material features a queued draw uses.
enum ModelDrawType : zk_uint8 {
    kModelDrawForward = 0,
    kModelDrawDepth = 1,
    kModelDrawShadowDepth = 2,
    kModelDrawLightPrepass0 = 3,
    kModelDrawLightPrepass1 = 4,
    kModelDrawVelocity = 5,
    kModelDrawSpecial = 6,
    kModelDrawCheap = 7,
};

// The command-list ids (buckets) the draw path queues into.
namespace ModelDrawBucket {
constexpr zk_uint32 kOpaque = 2;
constexpr zk_uint32 kTranslucent = 34;
constexpr zk_uint32 kForcedTranslucent = 47;
constexpr zk_uint32 kVelocity = 49;
// The bucket of a model's draw-settings draw type: 1→1, 2→29, 3→30, 4→34, 5→28, 6→33, else 2.
zk_uint32 FromDrawType(zk_uint8 drawType);
}  // namespace ModelDrawBucket

namespace ModelDrawTypeTable {
// Shader kind of a draw type (forward 0, depth and shadow depth 2, pre-pass 4 and 5, velocity 1,
// special 0, cheap 6); draw types above 7 answer 0.
zk_int32 ShaderKind(zk_uint8 drawType);
// Draw-data flags a draw type adds (depth 0x800, shadow depth 0x1000, pre-pass 0x300 and 0x500).
zk_uint32 DrawFlags(zk_uint8 drawType);
// Material features the draw type allows (AND-ed with the draw data's mask).
zk_uint32 FeatureMask(zk_uint8 drawType);
}  // namespace ModelDrawTypeTable

// One queued draw of one model in one bucket. Lives in the pass's recording memory, which never
// runs destructors, so it must stay trivially destructible.
struct ModelDrawRequest {
    ModelDrawTemplate head;  // level of detail .. third caller byte; the colour's alpha is the near fade
    ModelDrawParams params;
    ModelDrawSettings settings;
    zk_float32 distance = 0.0f;  // scaled distance to the camera
    zk_uint8 modelIndex = 0;     // 0 main FLVER, 1 shadow FLVER
    // The pass it was queued in, as the replay needs it (the pass outlives its replay).
    const GXDrawCommandList* pass = nullptr;
    zk_int32 passKind = 0;
    zk_int32 passSubKind = 0;
};
static_assert(std::is_trivially_destructible_v<ModelDrawRequest>);

// Two world matrices of an instance (current and previous frame), copied at queueing so the replay
// never reads a control that has moved since.
struct alignas(16) ModelInstanceMatrices {
    Matrix44 world;
    Matrix44 previousWorld;
};

// The part of an instance record that decides its batch: two instances draw together only when
// every byte of this record but the key is equal. Zero it whole (padding included) before filling
// it, then call Seal.
struct ModelInstanceKey {
    const AppFlverModelData* model;  // first word: batches never mix models
    ModelDrawTemplate head;
    ModelDrawParams params;
    const Flver::FlverModelData* flver;
    const void* colourMask;
    const GXDrawCommandList* pass;
    zk_float32 sortDepthBias;
    zk_uint32 passNumber;  // the bucket the batch draws in
    zk_int32 passKind;
    zk_int32 passSubKind;
    zk_uint8 drawType;
    zk_uint8 passMask;
    zk_uint8 channelMask;
    zk_uint8 level;
    zk_uint8 modelIndex;
    zk_uint8 reserved[3];
    zk_uint64 key;  // first 8 bytes of the MD5 of the record with this field zero

    // Zeroes every byte, padding included.
    void Clear();
    // Copy the template and the parameters field by field, so that the padding cleared by Clear
    // stays zero.
    void SetHead(const ModelDrawTemplate& source);
    void SetParams(const ModelDrawParams& source);
    // Sets key from the MD5 of the record with key = 0.
    void Seal();
};
static_assert(std::is_trivially_copyable_v<ModelInstanceKey>);

// What varies per instance inside one batch.
struct ModelInstanceRecord {
    AppFlverModelCtrl* control;
    const ModelInstanceMatrices* matrices;  // in the pass's recording memory
    zk_int32 sortValue;                     // the pass's depth sort value; batches draw in ascending order
    const Matrix34* currentBones;
    const Matrix34* previousBones;  // only for velocity draws
    AppFlverModelInstanceParam* instanceParam;
    Flver::FlverModelVertexStreamPatch* vertexStreamPatch;
    zk_float32 distance;
};
static_assert(std::is_trivially_copyable_v<ModelInstanceRecord>);

// The graphics-configuration values the draw path reads, set by the application whenever its
// configuration or the quality governor changes (the defaults are those of the default
// configuration: shadow and model quality 2, feature "ObjBlur Half" on).
struct ModelDrawQuality {
    zk_int32 shadowDistanceStep = 5;  // added to non-zero shadow distances
    zk_int32 drawDistanceBias = 5;    // added to draw and level-of-detail distances
    zk_int32 cheapDistanceBias = 10;  // added to the cheap-shading distance
    bool objBlurHalf = true;          // velocity distance factor 1.0, else 0.5
};

namespace AppFlverModelDraw {
// Squared distance from a point to an oriented box (half extents; axes as unit rows 0-2 and the
// centre as row 3 of the matrix).
zk_float32 DistanceSqToOrientedBox(const Vector4& point, const Vector4& halfExtents,
                                   const Matrix44& axesAndCentre);
// The process's quality values (main thread writes between frames; passes read).
ModelDrawQuality& Quality();
}  // namespace AppFlverModelDraw
