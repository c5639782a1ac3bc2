/*
 * Finds the stored light sample nearest a position in an area's grids, and lets a receiver follow
 * those samples over time with a blend. Attaching sorts the data's grids into static ones, tried
 * directly, and navigation mesh ones, linked to the entity of the same part name; the lookups read
 * these lists and fall back to the default grid. A receiver must be bound before it updates; an
 * update decides whether to resample, asks each area's control, keeps the best answer and blends
 * towards it.
 */
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Navigation/MapNvmInfoComponent.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaPointCloudCtrlDetail {

// Puts the value together from single bytes, low byte first, so p needs no two-byte alignment.
zk_int16 ReadS16(const zk_uint8* p) {
    return static_cast<zk_int16>(static_cast<zk_uint16>(p[0] | p[1] << 8));
}

// The index on one axis: the integer part of f + 0.5 limited to 0..count-1. Non-numbers and
// values past the ends are limited before the conversion.
zk_int32 AxisIndex(zk_float32 f, zk_int32 count) {
    const zk_float32 v = f + 0.5f;
    // Written as a negated test so that a NaN also ends at index 0. With count 4, f = 0.4 gives 0,
    // f = 2.6 gives 3 (v = 3.1), and f = 3.5 gives v = 4.0, which the next test limits to 3.
    if (!(v >= 1.0f)) return 0;
    if (v >= static_cast<zk_float32>(count)) return count - 1;
    return static_cast<zk_int32>(v);
}

zk_float32 Axis(const Vector4& v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

}  // namespace MapAreaPointCloudCtrlDetail

// Reads 13 signed 16-bit values, so packed must hold at least 26 bytes. Values 0-2 fill column 3
// of the three rows, 3-5 column 1, 6-8 column 2 and 9-11 column 0; value 12 is the scalar. 1024
// stands for 1.0, so a raw 512 in value 0 gives rows[0][3] = 0.5 × kY0.
PointCloudLightSample PointCloudLightSample::Decode(const zk_uint8* packed) {
    using MapAreaPointCloudCtrlDetail::ReadS16;
    PointCloudLightSample sample;
    const auto s = [packed](int i) { return static_cast<zk_float32>(ReadS16(packed + 2 * i)); };
    for (int c = 0; c < 3; ++c) {
        sample.rows[c][0] = s(9 + c) * kY1 / 1024.0f;
        sample.rows[c][1] = s(3 + c) * kY1 / 1024.0f;
        sample.rows[c][2] = s(6 + c) * kY1 / 1024.0f;
        sample.rows[c][3] = s(c) * kY0 / 1024.0f;
    }
    sample.scalar = s(12) / 1024.0f;
    return sample;
}

// Exact float comparison is enough here: equal packed values decode to identical floats, and a
// finished blend copies its target instead of computing it.
bool PointCloudLightSample::operator==(const PointCloudLightSample& other) const {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k)
            if (rows[c][k] != other.rows[c][k]) return false;
    return scalar == other.scalar;
}

MapAreaPointCloudCtrl::~MapAreaPointCloudCtrl() {
    Detach();
}

// Null data is accepted and leaves the control empty. The entity list is kept by pointer, and
// bound entities are visited again on detaching, so they must stay alive until then.
bool MapAreaPointCloudCtrl::Attach(GIEnginePointCloudData* data, const Vector4& areaOffset,
                                   const std::vector<MapEntity*>* entities) {
    Detach();
    ZKUT::HoldRef(m_data, data);
    m_offset = areaOffset;
    m_entities = entities;
    if (m_data == nullptr) return true;
    m_static.reserve(kStaticReserve);
    zk_wchar name[256];
    const std::vector<GIEnginePointCloudGrid>& grids = m_data->GetGrids();
    for (zk_size_t i = 0; i < grids.size(); ++i) {
        const GIEnginePointCloudGrid& grid = grids[i];
        if (grid.kind == GIEnginePointCloudGrid::kStatic) {
            // Only the index is kept, in file order; that order decides which static grid wins
            // where two overlap.
            m_static.push_back(static_cast<zk_uint16>(i));
            continue;
        }
        if (grid.kind != GIEnginePointCloudGrid::kNaviMesh || m_entities == nullptr) continue;
        if (m_data->GridNameEquals(static_cast<zk_int32>(i), u"")) continue;
        for (MapEntity* entity : *m_entities) {
            MapNvmInfoComponent* info = entity != nullptr ? GetMapNvmInfoComponent(entity) : nullptr;
            const MsbPartEntry* part = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
            if (info == nullptr || info->naviMeshRecord == nullptr || part == nullptr) continue;
            if (!part->CopyName(name, sizeof name / sizeof name[0])) continue;
            if (!m_data->GridNameEquals(static_cast<zk_int32>(i), name)) continue;
            // Points into the data's own grid vector, so the link is valid only while m_data is
            // held. The first entity with the matching name takes the grid. If two grids share a
            // name, the later one replaces the link and the entity is listed twice, which Detach
            // tolerates.
            info->pointCloudRecord = &grid;
            m_bound.push_back(entity);
            break;
        }
    }
    return true;
}

void MapAreaPointCloudCtrl::Detach() {
    // The grids bound to entities go with the data, so the links are cleared first.
    for (MapEntity* entity : m_bound) {
        MapNvmInfoComponent* info = GetMapNvmInfoComponent(entity);
        if (info == nullptr || m_data == nullptr) continue;
        const std::vector<GIEnginePointCloudGrid>& grids = m_data->GetGrids();
        const auto* record = static_cast<const GIEnginePointCloudGrid*>(info->pointCloudRecord);
        // Clears the link only if it points into this data's grids; an entity linked since then to
        // a grid of other data keeps that link.
        if (!grids.empty() && record >= grids.data() && record < grids.data() + grids.size())
            info->pointCloudRecord = nullptr;
    }
    m_bound.clear();
    m_static.clear();
    m_entities = nullptr;
    ZKUT::DropRef(m_data);
}

// Returns the nearest sample of a box grid, or null when the position is outside the box widened
// by margin. The box is stored relative to the area, hence areaOffset. A position in the margin
// gets the sample at the box's edge, since the index is limited. samplePosition is written only on
// success.
const zk_uint8* MapAreaPointCloudCtrl::SampleGrid(const GIEnginePointCloudGrid& grid, const Vector4& position,
                                                  const Vector4& areaOffset, zk_float32 margin,
                                                  Vector4* samplePosition) {
    using namespace MapAreaPointCloudCtrlDetail;
    if (grid.nx < 1 || grid.ny < 1 || grid.nz < 1) return nullptr;
    const zk_int32 counts[3] = {grid.nx, grid.ny, grid.nz};
    zk_int32 index[3];
    zk_float32 at[3];
    for (int k = 0; k < 3; ++k) {
        const zk_float32 p = Axis(position, k), o = Axis(areaOffset, k);
        const zk_float32 lo = o + grid.boxMin[k], hi = o + grid.boxMax[k];
        // Strict outside tests: a point on a face is inside.
        if (p < lo - margin || p > hi + margin || p != p) return nullptr;
        // An axis with one sample may have a spacing of 0: the quotient is then infinite or NaN,
        // and AxisIndex still returns 0.
        index[k] = AxisIndex((p - lo) / grid.spacing[k], counts[k]);
        // A single sample on an axis is placed at the middle of the box, not at its lower face.
        at[k] = counts[k] < 2 ? o + (grid.boxMin[k] + grid.boxMax[k]) * 0.5f
                              : lo + grid.spacing[k] * static_cast<zk_float32>(index[k]);
    }
    // x runs fastest, then y, then z. With nx = 4 and ny = 3, index (1, 2, 1) gives (2 + 1 × 3) ×
    // 4 + 1 = 21. The sum is made in 64 bits so large counts cannot wrap before the range test
    // below.
    const zk_int64 i =
        (static_cast<zk_int64>(index[1]) + static_cast<zk_int64>(index[2]) * grid.ny) * grid.nx + index[0];
    const zk_uint8* sample = i <= 0x7FFFFFFF ? grid.GetSample(static_cast<zk_int32>(i)) : nullptr;
    if (sample != nullptr && samplePosition != nullptr) *samplePosition = Vector4{at[0], at[1], at[2], 1.0f};
    return sample;
}

// The last resort of both lookups. It uses no margin, so a position outside the default grid's box
// still yields null; grid is left untouched then.
const zk_uint8* MapAreaPointCloudCtrl::FindDefault(const Vector4& position, Vector4* samplePosition,
                                                   const GIEnginePointCloudGrid** grid) const {
    if (m_data == nullptr || m_data->GetRecordCount() <= 0) return nullptr;
    const GIEnginePointCloudGrid* fallback = m_data->GetGrid(m_data->GetDefaultGrid());
    if (fallback == nullptr) return nullptr;
    const zk_uint8* sample = SampleGrid(*fallback, position, m_offset, 0.0f, samplePosition);
    if (sample != nullptr && grid != nullptr) *grid = fallback;
    return sample;
}

// Tries the static grids, then the grid linked to the navigation mesh under polygonId (-1: no
// polygon), then the default grid. The first hit wins, even if a later grid has a closer sample.
const zk_uint8* MapAreaPointCloudCtrl::FindSample(const Vector4& position, zk_int32 polygonId,
                                                  Vector4* samplePosition,
                                                  const GIEnginePointCloudGrid** grid) const {
    if (m_data == nullptr) return nullptr;
    for (zk_uint16 i : m_static) {
        const GIEnginePointCloudGrid* g = m_data->GetGrid(i);
        const zk_uint8* sample =
            g != nullptr ? SampleGrid(*g, position, m_offset, 0.0f, samplePosition) : nullptr;
        if (sample == nullptr) continue;
        if (grid != nullptr) *grid = g;
        return sample;
    }
    if (polygonId != -1 && m_naviMeshes != nullptr) {
        // The low 15 bits of the id are the triangle; setting the low 17 bits gives one key for
        // all triangles of a mesh. Id 0xA40005 gives key 0xA5FFFF and triangle 5.
        const zk_int32 meshKey = static_cast<zk_int32>(static_cast<zk_uint32>(polygonId) | 0x1FFFFu);
        const zk_int32 t = polygonId & 0x7FFF;
        const MapEntity* entity = nullptr;
        zk_int32 triangles = -1;
        Vector4 v[3];
        const MapNvmInfoComponent* info = nullptr;
        if (m_naviMeshes->GetTriangle(meshKey, t, &entity, &triangles, v) && entity != nullptr)
            info = GetMapNvmInfoComponent(const_cast<MapEntity*>(entity));
        const auto* g =
            info != nullptr ? static_cast<const GIEnginePointCloudGrid*>(info->pointCloudRecord) : nullptr;
        if (g != nullptr && g->ny > 0) {
            // A mesh grid holds one column of ny samples per triangle. A triangle count that
            // differs from the column count means the mesh and the grid do not belong together,
            // and the default grid is used.
            const zk_int32 columns = g->sampleCount / g->ny;
            if (t < columns && triangles == columns) {
                // The column stands on the triangle's centre. m_offset is not applied here, so the
                // corners must be in the same space as position.
                const Vector4 c{(v[0].x + v[1].x + v[2].x) / 3.0f, (v[0].y + v[1].y + v[2].y) / 3.0f,
                                (v[0].z + v[1].z + v[2].z) / 3.0f, 1.0f};
                const zk_float32 sy = g->spacing[1];
                zk_int32 n = 0;
                // Picks the nearest level by testing the midpoints between samples from the top
                // down. With c.y = 10, sy = 2 and ny = 4 the samples sit at 12, 14, 16 and 18;
                // height 15.5 is above 15 but not above 17, so n = 2. Anything lower than the
                // first midpoint stays at level 0.
                for (zk_int32 level = g->ny - 1; level >= 1; --level) {
                    if (static_cast<zk_float32>(level) * sy + c.y + sy / 2.0f < position.y) {
                        n = level;
                        break;
                    }
                }
                // Levels run fastest within a column, unlike the x-first order of box grids.
                const zk_uint8* sample = g->GetSample(n + t * g->ny);
                if (sample != nullptr) {
                    if (samplePosition != nullptr)
                        *samplePosition = Vector4{c.x, c.y + sy * static_cast<zk_float32>(n + 1), c.z, 1.0f};
                    if (grid != nullptr) *grid = g;
                    return sample;
                }
            }
        }
    }
    return FindDefault(position, samplePosition, grid);
}

// Like FindSample but without a polygon: the candidates come from the grid list of the world cell
// around the position, so only those few boxes are tested.
const zk_uint8* MapAreaPointCloudCtrl::FindBoxSample(const Vector4& position, Vector4* samplePosition,
                                                     const GIEnginePointCloudGrid** grid) const {
    using namespace MapAreaPointCloudCtrlDetail;
    if (m_data == nullptr) return nullptr;
    // Without a world box the index has no bounds to place a cell in.
    if (m_data->HasBounds()) {
        zk_uint16 cell[3];
        // The cells are laid out in the area's own space, so the offset is taken off first.
        for (int k = 0; k < 3; ++k) cell[k] = m_data->CellOf(k, Axis(position, k) - Axis(m_offset, k));
        if (const std::vector<zk_uint16>* list =
                m_data->FindCell(GIEnginePointCloudData::MortonKey(cell[0], cell[1], cell[2]))) {
            // The whole list is tried without a margin first, so a grid that really contains the
            // position beats an earlier one that only comes near it.
            for (zk_float32 margin : {0.0f, kBoxMargin}) {
                for (zk_uint16 i : *list) {
                    const GIEnginePointCloudGrid* g = m_data->GetGrid(i);
                    const zk_uint8* sample =
                        g != nullptr ? SampleGrid(*g, position, m_offset, margin, samplePosition) : nullptr;
                    if (sample == nullptr) continue;
                    if (grid != nullptr) *grid = g;
                    return sample;
                }
            }
        }
    }
    return FindDefault(position, samplePosition, grid);
}

// Uses column 3 of the decoded rows as the colour, with negative parts raised to 0. Without a
// sample the result is white, so a caller multiplying by it sees no change.
Vector4 MapAreaPointCloudCtrl::FindAmbientColor(const Vector4& position) const {
    const zk_uint8* sample = FindBoxSample(position, nullptr, nullptr);
    if (sample == nullptr) return Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    const PointCloudLightSample decoded = PointCloudLightSample::Decode(sample);
    zk_float32 rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = decoded.rows[c][3] < 0.0f ? 0.0f : decoded.rows[c][3];
    return Vector4{rgb[0], rgb[1], rgb[2], 1.0f};
}

// ---- the game's areas

namespace MapAreaPointCloudCtrlDetail {

// The map world's area slots.
constexpr zk_int32 kAreaSlots = 42;

class GameAreas : public PointCloudSampleAreas {
public:
    zk_int32 GetAreaCount() const override { return kAreaSlots; }
    // Looks everything up anew on each call, so no pointer to an area is kept here across its
    // unloading. A missing world, map manager, area or part gives null, which Resample skips.
    const MapAreaPointCloudCtrl* GetPointCloudCtrl(zk_int32 i) const override {
        const GameWorld* game = GetGameWorld();
        const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        const MapAreaCtrl* area = maps != nullptr ? maps->GetAreaCtrl(i) : nullptr;
        return area != nullptr
                   ? dynamic_cast<const MapAreaPointCloudCtrl*>(area->GetPart(MapAreaPart::PointCloudCtrl))
                   : nullptr;
    }
};

}  // namespace MapAreaPointCloudCtrlDetail

// The one object is made on the first call and has no state of its own, so receivers may keep the
// pointer.
const PointCloudSampleAreas* GetGamePointCloudAreas() {
    static const MapAreaPointCloudCtrlDetail::GameAreas areas;
    return &areas;
}

// ---- the receiver

void PointCloudLightReceiver::Init() {
    *this = PointCloudLightReceiver();
}

// Keeps the current sample, so light found after binding again is blended in from the old one. The
// areas object is only borrowed and must outlive the binding.
void PointCloudLightReceiver::Bind(const void* newOwner, zk_uint32 ownerHandle, const Vector4& position,
                                   const PointCloudSampleAreas* areas) {
    owner = newOwner;
    seed = ownerHandle;
    lastPosition = position;
    mapManager = areas;
    bound = true;
    firstUpdate = true;
    resampleTimer = 0.0f;
}

// Returns false and leaves out untouched while there is no sample, so the caller must have its own
// fallback light.
bool PointCloudLightReceiver::Apply(PointCloudLightSample* out) const {
    if (!hasSample) return false;
    if (out != nullptr) *out = current;
    return true;
}

void PointCloudLightReceiver::Blend(zk_float32 dt) {
    // The negated tests also turn away NaN times.
    if (!hasSample || !(blendTimeLeft > 0.0f) || !(dt > 0.0f)) return;
    if (dt >= blendTimeLeft) {
        current = target;
        blendTimeLeft = 0.0f;
        return;
    }
    // Dividing by the time left, not the full time, makes the blend linear. With 0.5 left and
    // steps of 0.1, k is 0.2 and then 0.25, leaving 0.8 and then 0.6 of the first gap.
    const zk_float32 k = dt / blendTimeLeft;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            current.rows[c][i] = current.rows[c][i] * (1.0f - k) + target.rows[c][i] * k;
    current.scalar = current.scalar * (1.0f - k) + target.scalar * k;
    blendTimeLeft -= dt;
}

void PointCloudLightReceiver::Update(zk_float32 dt, const Vector4& position, zk_int32 polygonId) {
    if (!bound || mapManager == nullptr) return;
    if (!firstUpdate) {
        const zk_float32 dx = position.x - lastPosition.x, dy = position.y - lastPosition.y,
                         dz = position.z - lastPosition.z;
        // The distance is measured from the last sampled position, not the last frame's, so slow
        // drift adds up until it triggers a resample.
        if (dx * dx + dy * dy + dz * dz < kStillDistanceSquared) {
            if (resampleTimer < kResampleInterval) {
                resampleTimer += dt;
                Blend(dt);
                return;
            }
            // After the interval, a still receiver looks again only if its light came from the
            // default grid and it now has a polygon, as a navigation mesh grid may then answer.
            if (!(fromDefault && polygonId != -1)) return;
        }
    }
    if (firstUpdate) {
        XorShiftRandom random(seed);
        // Starts the timer at a fraction in [0, 1) drawn from the seed, so receivers with
        // different seeds do not all reach the interval in the same frame. 24 bits fit a float
        // exactly, so the result cannot round up to 1.
        resampleTimer = static_cast<zk_float32>(random.Next() >> 8) / 16777216.0f;
        firstUpdate = false;
    } else if (resampleTimer >= kResampleInterval && resampleTimer - kResampleInterval < kResampleInterval) {
        // Carries the overshoot into the next interval: 1.25 intervals restart at 0.25. A resample
        // caused by movement before the interval is over, or a timer of two intervals or more,
        // restarts at 0.
        resampleTimer -= kResampleInterval;
    } else {
        resampleTimer = 0.0f;
    }
    // Resampling comes first so that a new target already moves the light in this frame.
    Resample(position, polygonId);
    Blend(dt);
}

// Expects mapManager to be set, which Update checks.
void PointCloudLightReceiver::Resample(const Vector4& position, zk_int32 polygonId) {
    lastPosition = position;
    ++sampleCount;
    const zk_uint8* best = nullptr;
    const GIEnginePointCloudGrid* bestGrid = nullptr;
    for (zk_int32 i = 0; i < mapManager->GetAreaCount(); ++i) {
        const MapAreaPointCloudCtrl* ctrl = mapManager->GetPointCloudCtrl(i);
        if (ctrl == nullptr) continue;
        const GIEnginePointCloudGrid* grid = nullptr;
        const zk_uint8* sample = ctrl->FindSample(position, polygonId, nullptr, &grid);
        if (sample == nullptr || grid == nullptr) continue;
        // The smaller kind value wins across areas, so the order of the kind values is the
        // priority. On a tie the area with the lower index keeps its sample.
        if (best == nullptr || grid->kind < bestGrid->kind) {
            best = sample;
            bestGrid = grid;
        }
    }
    if (best == nullptr) {
        // With the sample gone, the next one found is taken at once instead of being blended from
        // outdated light.
        hasSample = false;
        blendTimeLeft = 0.0f;
        return;
    }
    fromDefault = bestGrid->kind == GIEnginePointCloudGrid::kDefault;
    // The bytes are copied because best points into an area's data, which may be dropped while the
    // receiver lives on.
    std::memcpy(packed, best, sizeof packed);
    const PointCloudLightSample decoded = PointCloudLightSample::Decode(packed);
    if (!hasSample) {
        current = decoded;
        hasSample = true;
        blendTimeLeft = 0.0f;
        return;
    }
    // Compares with where the light is heading, so finding the same sample again neither restarts
    // a running blend nor begins a needless one.
    if (decoded == (blendTimeLeft > 0.0f ? target : current)) return;
    // The blend starts from current as it stands, even midway through an earlier blend, so a
    // change of target causes no jump.
    target = decoded;
    blendTimeLeft = kBlendTime;
}
