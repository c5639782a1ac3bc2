// Baked irradiance for things that move: an area's point-cloud control binds the area's
// point-cloud grids to its navigation meshes and answers sample queries (static grids first, then
// the grid over the navigation mesh under the asker, then the default grid; world boxes through a
// Morton-keyed index for effects), and a PointCloudLightReceiver samples the areas at most once a
// second while its owner stands still and blends to each new sample over one second.
//
// Queries are O(static grids + one cell list) and never allocate. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

class GIEnginePointCloudData;
class MapEntity;
struct GIEnginePointCloudGrid;

// Decoded lighting: one row per colour channel (linear x, y, z terms and the constant term) and
// the scalar handed with it.
struct PointCloudLightSample {
    static constexpr zk_float32 kY0 = 0.282095f;
    static constexpr zk_float32 kY1 = 0.488603f;
    zk_float32 rows[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    zk_float32 scalar = 1.0f;

    // From a packed 28-byte sample.
    static PointCloudLightSample Decode(const zk_uint8* packed);
    bool operator==(const PointCloudLightSample& other) const;
    bool operator!=(const PointCloudLightSample& other) const { return !(*this == other); }
};

// What the point-cloud control reads of the navigation graph world: the mesh of a polygon id
// (looked up with the id's low 17 bits set), its map entity, its triangle count and a triangle's
// three vertices in world space.
class PointCloudNaviMeshSource {
public:
    virtual ~PointCloudNaviMeshSource() = default;
    // False when the graph world has no such mesh or triangle.
    virtual bool GetTriangle(zk_int32 meshKey, zk_int32 triangle, const MapEntity** entity,
                             zk_int32* triangleCount, Vector4 (&vertices)[3]) const = 0;
};

class MapAreaPointCloudCtrl : public MapAreaComponent {
public:
    static constexpr zk_int32 kStaticReserve = 128;
    static constexpr zk_float32 kBoxMargin = 5.0f;

    explicit MapAreaPointCloudCtrl(const PointCloudNaviMeshSource* naviMeshes = nullptr)
        : m_naviMeshes(naviMeshes) {}
    ~MapAreaPointCloudCtrl() override;

    // Keeps the data (a counted reference), the area's world offset and entity list; binds the
    // named navigation-mesh grids to the first entity of that name whose navigation-mesh
    // information is set, and lists the static grids. True.
    bool Attach(GIEnginePointCloudData* data, const Vector4& areaOffset,
                const std::vector<MapEntity*>* entities);
    // Unbinds the grids it bound, drops the data and forgets the entity list.
    void Detach();

    // The receivers' query: the packed sample, its position and grid record, or null.
    const zk_uint8* FindSample(const Vector4& position, zk_int32 polygonId, Vector4* samplePosition,
                               const GIEnginePointCloudGrid** grid) const;
    // The query by world boxes (then the default grid).
    const zk_uint8* FindBoxSample(const Vector4& position, Vector4* samplePosition,
                                  const GIEnginePointCloudGrid** grid) const;
    // The effects' ambient colour: the three constant terms (each at least 0) and 1, or
    // (1, 1, 1, 1) when no grid answers.
    Vector4 FindAmbientColor(const Vector4& position) const;

    // One grid sampled at a world position with a margin on every side (the rule behind both
    // queries); null when the position lies outside.
    static const zk_uint8* SampleGrid(const GIEnginePointCloudGrid& grid, const Vector4& position,
                                      const Vector4& areaOffset, zk_float32 margin, Vector4* samplePosition);

    const GIEnginePointCloudData* GetData() const { return m_data; }
    const std::vector<zk_uint16>& GetStaticGrids() const { return m_static; }

private:
    const zk_uint8* FindDefault(const Vector4& position, Vector4* samplePosition,
                                const GIEnginePointCloudGrid** grid) const;

    const PointCloudNaviMeshSource* m_naviMeshes;
    GIEnginePointCloudData* m_data = nullptr;
    Vector4 m_offset{0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<MapEntity*>* m_entities = nullptr;
    std::vector<zk_uint16> m_static;
    std::vector<MapEntity*> m_bound;
};

// What a receiver samples: the areas of the map manager that have a point-cloud control, in slot
// order.
class PointCloudSampleAreas {
public:
    virtual ~PointCloudSampleAreas() = default;
    virtual zk_int32 GetAreaCount() const = 0;
    // Null for an area without a control.
    virtual const MapAreaPointCloudCtrl* GetPointCloudCtrl(zk_int32 i) const = 0;
};

// The areas of the game's map manager.
const PointCloudSampleAreas* GetGamePointCloudAreas();

struct PointCloudLightReceiver {
    static constexpr zk_float32 kResampleInterval = 1.0f;
    static constexpr zk_float32 kBlendTime = 1.0f;
    static constexpr zk_float32 kStillDistanceSquared = 0.01f;

    // Neutral lighting, everything else zero or null.
    void Init();
    // ownerHandle seeds the pseudo-random start of the resample timer, so receivers resample on
    // different frames and runs repeat.
    void Bind(const void* owner, zk_uint32 ownerHandle, const Vector4& position,
              const PointCloudSampleAreas* areas);
    void Unbind() { bound = false; }
    // The sampling step; every frame before Apply.
    void Update(zk_float32 dt, const Vector4& position, zk_int32 polygonId);
    // The lighting handed to a model: true with the current lighting copied out; false (reset the
    // model's parameter) without a sample.
    bool Apply(PointCloudLightSample* out) const;

    const void* owner = nullptr;
    const PointCloudSampleAreas* mapManager = nullptr;
    Vector4 lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 blendTimeLeft = 0.0f;
    zk_float32 resampleTimer = 0.0f;
    bool bound = false;
    bool hasSample = false;
    bool fromDefault = false;
    bool firstUpdate = false;
    zk_uint32 seed = 0;
    zk_uint8 packed[28] = {};
    PointCloudLightSample current;
    PointCloudLightSample target;
    // How many times the areas were asked (for the owner's statistics).
    zk_uint32 sampleCount = 0;

private:
    void Blend(zk_float32 dt);
    void Resample(const Vector4& position, zk_int32 polygonId);
};
