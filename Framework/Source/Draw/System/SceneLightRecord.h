// The lighting environment of the world as the shaders see it: twelve scene light records (main
// and second directional light, hemisphere and additional hemisphere lighting, point-cloud scales
// and offsets, GI colour scale, flags) and twelve scene fog records (depth and height fog).
// Writers fill the records on the main thread during the update; once per frame the tables latch
// every record, and draws apply the latched values by recording a device callback on their draw
// context, which sets the shader constants when the command is executed.
//
// Each recorded callback carries its own copy of the latched values, so a later latch (the next
// frame's update) cannot change what a command list still waiting for replay sets. A context that
// cannot supply the callback's block records nothing for that record. A draw pass's own context
// (GXDrawPass_DrawContext) does not record device callbacks: code drawing into a pass applies the
// records at replay, on the runner's draw context.
//
// Cost: every operation is O(1) (O(12) for a table); no allocation but the tables' arrays and the
// context's scratch.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class IDrawContext;
struct DrawDeviceRecord;
class SceneLightRecordTable;

// x, y and z divided by their length, w 0; a zero length gives the zero vector and an infinite
// squared length four quiet NaNs.
Vector4 Normalize3(const Vector4& vector);
// The third row of MatrixRotationX(angleX) · MatrixRotationY(angleY):
// (cos x sin y, -sin x, cos x cos y, 0).
Vector4 DirectionFromAngles(zk_float32 angleX, zk_float32 angleY);
Vector4 NormalizedDirectionFromAngles(zk_float32 angleX, zk_float32 angleY);

// Vertex constants 138 (first vector), 139 (second) and 140-141 (third and fourth): the model's
// instance parameter block. A null context or block does nothing.
void SetModelInstanceShaderConstants(IDrawContext* context, const Vector4* block);

// What a light record's latch copies and its callback sends.
struct SceneLightApplied {
    Vector4 direction;
    Vector4 diffuse;
    Vector4 specular;
    Vector4 hemisphereUp;
    Vector4 hemisphereDown;
    Vector4 hemisphereAxis;
    Vector4 additionalUp;
    Vector4 additionalDown;
    Vector4 giColourScale;
    zk_uint8 followCamera;
};

// The light callback's block: the applied values by value, and the direction turned by the view's
// camera when the applied follow-camera flag is set.
struct SceneLightApplyBlock {
    SceneLightApplied applied;
    Vector4 turnedDirection;
};

// Where a map light node keeps its lighting-data header (null when it has none); the header's
// first 32-bit value is its version.
struct MapLightNodeInfo {
    const zk_uint8* lightingHeader = nullptr;
    zk_size_t lightingHeaderSize = 0;
};

class alignas(16) SceneLightRecord {
public:
    // Bytes of a map light row the row setter reads.
    static constexpr zk_size_t kMapLightRowSize = 68;
    // Bytes of a map light-node row the node setter reads, without and with point-cloud values.
    static constexpr zk_size_t kMapLightNodeRowSize = 112;
    static constexpr zk_size_t kMapLightNodeRowSizeWithPointCloud = 144;
    static constexpr zk_int32 kPointCloudSlots = 4;

    SceneLightRecord();

    // Every member from the main light colours to the flags takes its starting value; the main
    // light direction is kept.
    void SetDefaults();
    // Copies the current values into the applied block. With direction-follows-light-0 set on a
    // record other than 0, the direction copied is record 0's current main light direction and
    // record 0 is returned; otherwise null.
    SceneLightRecord* Latch();
    // The stored main light direction, or with follow-camera set that direction turned half a turn
    // about Y and then by the camera matrix (its translation does not enter).
    Vector4 GetMainLightDirection(const Matrix44& camera) const;
    // Records ApplySceneLightConstants with a copy of the applied block; false (nothing recorded)
    // when the context is null or its scratch cannot supply the block.
    bool Apply(IDrawContext* context, const Matrix44& camera) const;
    // The linear colour of the slot's stored value; slots outside 0 to 3 give zero.
    Vector4 GetPointCloudScale(zk_int32 slot) const;
    Vector4 GetPointCloudOffset(zk_int32 slot) const;

    // Writers for the map's lighting data. Each reads the row only when it holds size bytes
    // enough for what it reads, and returns false, changing nothing, when it does not.
    bool SetFromMapLightRow(const zk_uint8* row, zk_size_t size);
    bool SetFromMapLightNode(const MapLightNodeInfo& node, const zk_uint8* row, zk_size_t size);

    SceneLightRecordTable* owner = nullptr;
    zk_int32 index = 0;
    Vector4 mainDirection;
    Vector4 mainDiffuse;
    Vector4 mainSpecular;
    Vector4 secondDirection;
    Vector4 secondDiffuse;
    Vector4 secondSpecular;
    Vector4 hemisphereMean[2];
    Vector4 hemisphereUp;
    Vector4 hemisphereDown;
    Vector4 hemisphereMeanMore[2];
    Vector4 hemisphereAxis;
    Vector4 additionalUp;
    Vector4 additionalDown;
    Vector4 mapColour;
    Vector4 pointCloudScale[kPointCloudSlots];
    Vector4 pointCloudOffset[kPointCloudSlots];
    Vector4 giColourScale;
    zk_float32 mapValue = 0.0f;
    zk_uint8 followCamera = 0;
    zk_uint8 directionFollowsLight0 = 0;
    zk_uint8 disableLightMap = 0;
    SceneLightApplied applied;

private:
    void SetHemisphere(const Vector4& up, const Vector4& down);
};

// Executed with the recorded command: pixel constants 5 to 7 (direction, linear diffuse, linear
// specular), 10 and 11 (the additional hemisphere terms) and 32 to 34 (hemisphere lighting per
// colour channel) from the block. No device does nothing.
void ApplySceneLightConstants(const DrawDeviceRecord* record, void* block);

// What a fog record's latch copies.
struct SceneFogLatched {
    Vector4 colour;
    zk_float32 distance;
    zk_float32 heightBase;
    zk_float32 heightStrength;
    zk_float32 alpha;
    zk_float32 contrast;
    zk_float32 curveExponent;
    zk_uint8 attenuateUpward;
};

// The fog callback's block: the latched values by value and the camera's world height.
struct SceneFogApplyBlock {
    SceneFogLatched latched;
    zk_float32 cameraHeight;
};

class alignas(16) SceneFogRecord {
public:
    // The smallest height strength the height factor divides by; a smaller one (0 included) is
    // taken as this, with its sign.
    static constexpr zk_float32 kMinHeightStrength = 1.0e-3f;

    SceneFogRecord() { SetDefaults(); }

    // The starting values; the latched copy cleared.
    void SetDefaults();
    // Copies the values into the latched copy with the curve exponent x + 1 for a curve x > 0,
    // else 1 / (1 - 2x).
    void Latch();
    // Records ApplySceneFogConstants with a copy of the latched values and the camera's height
    // (the y of the camera matrix's translation row); false (nothing recorded) when the context is
    // null or its scratch cannot supply the block.
    bool Record(IDrawContext* context, const Matrix44& camera) const;

    Vector4 colour;
    zk_float32 distance = 0.0f;
    zk_float32 heightBase = 0.0f;
    zk_float32 heightStrength = 100.0f;
    zk_uint8 attenuateUpward = 1;
    zk_float32 alpha = 1.0f;
    zk_float32 contrast = 0.0f;
    zk_float32 curve = 0.0f;
    SceneFogLatched latched;
};

// The fog values of pixel constant 13 (and vertex constant 105) for a latched record seen from a
// camera height: (alpha × colour a, k, e × k, d) with s the height strength (negated when the
// attenuate-upward flag is 0, and kept at least kMinHeightStrength from 0), d = 1 / s,
// k = 1 / distance for a distance above 0, else 0, and e = 2^((height base - camera height) × d).
Vector4 SceneFogValues(const SceneFogLatched& latched, zk_float32 cameraHeight);

// Executed with the recorded command: pixel constants 13 (fog values) and 14 (squared colour,
// curve exponent) and vertex constant 105 (the fog values). No device does nothing.
void ApplySceneFogConstants(const DrawDeviceRecord* record, void* block);

// Twelve light records in one 16-byte aligned array from an allocator.
class SceneLightRecordTable {
public:
    static constexpr zk_int32 kRecordCount = 12;

    SceneLightRecordTable() = default;
    ~SceneLightRecordTable() { Free(); }
    SceneLightRecordTable(const SceneLightRecordTable&) = delete;
    SceneLightRecordTable& operator=(const SceneLightRecordTable&) = delete;

    // Allocates and constructs the records (count 12); a failed allocation leaves the table empty.
    bool Create(ZKKR::ZKAllocator* allocator);
    // Record i gets this table and index i.
    void Bind();
    // Latch on every record in index order.
    void LatchAll();
    // The array goes back to its allocator; count 0.
    void Free();

    zk_int32 GetCount() const { return m_count; }
    // Null outside 0 to count - 1.
    SceneLightRecord* Get(zk_int32 index) const {
        return index >= 0 && index < m_count ? &m_records[index] : nullptr;
    }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    SceneLightRecord* m_records = nullptr;
    zk_int32 m_count = 0;
};

// Twelve fog records in one 16-byte aligned array from an allocator.
class SceneFogRecordTable {
public:
    static constexpr zk_int32 kRecordCount = 12;

    SceneFogRecordTable() = default;
    ~SceneFogRecordTable() { Clear(); }
    SceneFogRecordTable(const SceneFogRecordTable&) = delete;
    SceneFogRecordTable& operator=(const SceneFogRecordTable&) = delete;

    // The allocator Create uses; no array yet.
    void Init(ZKKR::ZKAllocator* allocator);
    // Clears, then allocates the records with their defaults (count 12); a failed allocation leaves
    // the table empty.
    bool Create();
    // The array goes back to its allocator; count 0.
    void Clear();
    void LatchAll();

    zk_int32 GetCount() const { return m_count; }
    SceneFogRecord* Get(zk_int32 index) const {
        return index >= 0 && index < m_count ? &m_records[index] : nullptr;
    }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    SceneFogRecord* m_records = nullptr;
    zk_int32 m_count = 0;
};
