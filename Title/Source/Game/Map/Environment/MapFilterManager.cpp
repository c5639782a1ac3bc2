/*
 * Applies the graphics filter set named by the map part the observer is on, and registers each
 * area's volume fogs with the fog bank. MapAreaFilterCtrl passes the observer's filter id to
 * SetAreaFilter, which blends to the new set when the map or id changes. MapFilterManager::Update
 * advances the blends and runs three effects on top: colour grading, the directional light
 * override and the cut scene alphas. All of these act on the shared m_tables, whose lock holds
 * back area set changes. Fog sets live per area slot from AddArea to RemoveArea.
 */
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Filter/AppLightFilter.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

namespace MapFilterManagerDetail {

RaveloDrawSystem* GameDrawSystem() {
    GraphicsServices* graphics = GetGraphicsServices();
    return graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
}

const RaveloFilterParamReaderImplBase* ReaderOf(const FilterParamFileData* data) {
    return data != nullptr ? &data->GetReader() : nullptr;
}

// The top byte of the id: 0x140A0000 gives 20 here and 10 from SecondNumber, and -1 gives 255.
zk_int32 FirstNumber(zk_int32 mapId) {
    return static_cast<zk_int32>((static_cast<zk_uint32>(mapId) >> 24) & 0xFFu);
}
zk_int32 SecondNumber(zk_int32 mapId) {
    return static_cast<zk_int32>((static_cast<zk_uint32>(mapId) >> 16) & 0xFFu);
}

// Two decimal digits per byte: 0x140A0102 becomes 20000000 + 100000 + 100 + 2 = 20100102. A byte
// above 99 would spill into the digits of its neighbour.
zk_int32 DecimalMapNumber(zk_int32 mapId) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    return static_cast<zk_int32>((id >> 24) & 0xFFu) * 1000000 +
           static_cast<zk_int32>((id >> 16) & 0xFFu) * 10000 +
           static_cast<zk_int32>((id >> 8) & 0xFFu) * 100 + static_cast<zk_int32>(id & 0xFFu);
}

zk_int32 ReadInt32(const MsbData& msb, zk_uint64 at) {
    return static_cast<zk_int32>(msb.ReadU32(at));
}

zk_float32 ReadFloat(const zk_uint8* bytes) {
    zk_float32 value = 0.0f;
    // A copy, because the row bytes carry no promise of float alignment.
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

}  // namespace MapFilterManagerDetail

// ---- The running game's environment.

bool MapFilterEnvironment::IsCutSceneRunning() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetDemoWorldFlag() != 0;
}

bool MapFilterEnvironment::GetEventFlag(zk_uint32 flagId) const {
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::GetEventFlag(flagId);
}

AppSystemMessageSource* MapFilterEnvironment::GetApplication() const {
    const RaveloDrawSystem* draw = MapFilterManagerDetail::GameDrawSystem();
    return draw != nullptr ? draw->GetServices().application : nullptr;
}

AppVolumeFogFilter* MapFilterEnvironment::GetVolumeFogBank() const {
    RaveloDrawSystem* draw = MapFilterManagerDetail::GameDrawSystem();
    return draw != nullptr ? draw->GetMainDrawState().GetVolumeFogFilter() : nullptr;
}

AppLightFilter* MapFilterEnvironment::GetLightFilter() const {
    RaveloDrawSystem* draw = MapFilterManagerDetail::GameDrawSystem();
    return draw != nullptr ? draw->GetMainDrawState().GetLightFilter() : nullptr;
}

void MapFilterEnvironment::RequestLightRefresh() {
    if (RaveloDrawSystem* draw = MapFilterManagerDetail::GameDrawSystem()) draw->RequestLightRefresh();
}

const MetaInfoRegistry* MapFilterEnvironment::GetFilterRegistry() const {
    return MetaInfoRegistry::GetApplicationRegistry();
}

ParamTable MapFilterEnvironment::GetVolumeFogTable(const MapManager* maps) const {
    return maps != nullptr ? maps->GetParams().GetTable(MapParamContainer::kMapVolumeFogParam)
                           : ParamTable{nullptr, 0};
}

MapFilterEnvironment* MapFilterEnvironment::GetGame() {
    static MapFilterEnvironment environment;
    return &environment;
}

// ---- Volume fogs.

zk_uint32 MapAreaVolumeFogSet::PackColour(const zk_uint8* bytes) {
    // Byte 3 goes on top and bytes 0 to 2 follow: hex 10 20 30 FF packs to FF102030.
    return static_cast<zk_uint32>(bytes[3]) << 24 | static_cast<zk_uint32>(bytes[0]) << 16 |
           static_cast<zk_uint32>(bytes[1]) << 8 | static_cast<zk_uint32>(bytes[2]);
}

bool MapAreaVolumeFogSet::Setup(const MapAreaCtrl* area) {
    if (area == nullptr || m_maps == nullptr) return false;
    // Must run before m_mapNumber changes, since volumes are removed by the number they were added
    // under.
    Remove();
    m_mapNumber = MapFilterManagerDetail::DecimalMapNumber(area->mapId);
    m_areaNumber = area->slot;
    Register(*area);
    return true;
}

void MapAreaVolumeFogSet::Refresh() {
    const MapAreaCtrl* area = m_maps != nullptr ? m_maps->GetAreaCtrl(m_areaNumber) : nullptr;
    if (area != nullptr) Register(*area);
}

void MapAreaVolumeFogSet::Remove() {
    AppVolumeFogFilter* bank = m_environment != nullptr ? m_environment->GetVolumeFogBank() : nullptr;
    if (bank != nullptr && m_mapNumber != -1) bank->RemoveVolumes(m_mapNumber);
}

// Adds one volume for each box region whose kind data, fog kind and parameter row are all usable.
// A bad region is skipped on its own and does not cost the others. Volumes are numbered by region
// index, so skipped regions leave gaps.
void MapAreaVolumeFogSet::Register(const MapAreaCtrl& area) {
    using namespace MapFilterManagerDetail;
    AppVolumeFogFilter* bank = m_environment != nullptr ? m_environment->GetVolumeFogBank() : nullptr;
    const MapAreaLayout* layout = area.GetLayout();
    if (bank == nullptr || layout == nullptr || m_maps == nullptr) return;
    const ParamTable table = m_environment->GetVolumeFogTable(m_maps);
    const zk_int32 count = layout->GetPointCount(MsbPointEntry::kVolumeFogPoint);
    for (zk_int32 i = 0; i < count; ++i) {
        const MsbPointEntry region = layout->GetPointEntry(MsbPointEntry::kVolumeFogPoint, i);
        const MsbData* msb = region.GetData();
        if (!region.IsValid() || msb == nullptr || region.GetShape() != MsbPointEntry::kBox) continue;
        const zk_uint32 data = region.GetKindDataOffset();
        // The row id and the fog kind must lie wholly inside the layout's buffer.
        if (data == 0 || static_cast<zk_uint64>(data) + kRegionDataSize > msb->GetSize()) {
            ZKKR::Trace("MapFilterManager: volume fog %d of map %d has no region data\n", i, m_mapNumber);
            continue;
        }
        const zk_int32 rowId = ReadInt32(*msb, data);
        const zk_int32 kind = ReadInt32(*msb, static_cast<zk_uint64>(data) + 4);
        if (kind < 0 || kind >= kFogKindCount) continue;
        // A negative id must not reach the cast, which would turn -1 into row 4294967295.
        const ParamRowView row =
            rowId >= 0 ? table.GetRowById(static_cast<zk_uint32>(rowId)) : ParamRowView();
        if (row.IsEmpty()) continue;
        // The code below reads the colour from bytes 0 to 3 and floats at bytes 4 and 8, so a
        // short row has to be dropped first.
        if (table.GetRowBytes(row.data) < kRowSize) {
            ZKKR::Trace("MapFilterManager: MapVolumeFogParam row %d is too short\n", rowId);
            continue;
        }
        const auto* bytes = static_cast<const zk_uint8*>(row.data);
        // The box's axes are the region's rotated unit axes scaled by its three shape values; the
        // region's position is the middle of the box's base.
        const Matrix44 rotation = MakeMsbPointMatrix(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, region.GetRotation());
        // Without rotation, shape values 4, 2, 6 at position (10, 0, 5) give the rows (4, 0, 0),
        // (0, 2, 0), (0, 0, 6) and the centre (10, 1, 5).
        Matrix44 world = rotation;
        for (zk_int32 axis = 0; axis < 3; ++axis) {
            const zk_float32 scale = region.GetShapeValue(axis);
            world.row[axis] = Vector4{rotation.row[axis].x * scale, rotation.row[axis].y * scale,
                                      rotation.row[axis].z * scale, 0.0f};
        }
        const Vector4 position = region.GetPosition();
        // Half of the box's own scaled second axis, not half its height along the world's Y, so a
        // tilted box still rests on its base.
        const Vector4 centre{position.x + world.row[1].x * 0.5f, position.y + world.row[1].y * 0.5f,
                             position.z + world.row[1].z * 0.5f, 1.0f};
        world.row[3] = centre;
        bank->AddVolume(m_mapNumber, i, kind, world, ZKMT::ZK_COLOR_32{PackColour(bytes)},
                        ReadFloat(bytes + 4), ReadFloat(bytes + 8), centre);
    }
}

// ---- The filter manager.

MapFilterManager::MapFilterManager(ZKKR::ZKAllocator* allocator, MapManager* maps,
                                   MapFilterEnvironment* environment)
    : m_allocator(allocator),
      m_maps(maps),
      m_environment(environment != nullptr ? environment : MapFilterEnvironment::GetGame()),
      m_tables(allocator, m_environment->GetFilterRegistry()) {}

MapFilterManager::~MapFilterManager() {
    Clear();
    // Clear leaves the fog sets in place, so they are freed here.
    for (zk_int32 n = 0; n < kAreaCount; ++n) RemoveArea(n);
}

void MapFilterManager::OnScreenSizeChanged(zk_int32 width, zk_int32 height) {
    (void)width;
    (void)height;
    RefreshFogs();
}

void MapFilterManager::OnSettingsChanged(zk_uint32 mask) {
    if ((mask & kRefreshSettingsMask) != 0) RefreshFogs();
}

void MapFilterManager::RefreshFogs() {
    for (MapAreaVolumeFogSet* set : m_fogSets)
        if (set != nullptr) set->Refresh();
}

// m_registered is set even when there is no application, so further calls do nothing until Clear.
// m_application is kept so that Clear removes the listener from the object it was added to.
bool MapFilterManager::Init() {
    if (m_registered != 0) return true;
    m_application = m_environment->GetApplication();
    if (m_application != nullptr) m_application->AddDisplayModeListener(this);
    m_registered = 1;
    return true;
}

void MapFilterManager::Clear() {
    // Must come before m_application is dropped, or the application would keep a pointer to this
    // object.
    if (m_registered != 0 && m_application != nullptr) m_application->RemoveDisplayModeListener(this);
    m_application = nullptr;
    m_registered = 0;
    m_tables.Clear();
    m_areaFilterIds.clear();
    m_currentMapId = m_previousMapId = -1;
    m_currentData = m_previousData = nullptr;
    m_currentFilterId = m_previousFilterId = -1;
    m_colourGradingTimer = m_colourGradingDuration = 0.0f;
    m_colourGradingReturn = 0;
    m_colourGradingArmed = 0;
    m_colourGradingState = kIdle;
    m_lightTimer = m_lightHoldTime = m_lightReturnTime = 0.0f;
    m_lightPrevious = m_lightValue = 0;
    m_lightState = kIdle;
    m_cutSceneAlphas = 0;
    m_savedSsaoAlpha = m_savedDofAlpha = 1.0f;
    m_pending = 0;
}

// While the tables are locked, new ids are recorded but no set is applied, and m_pending forces
// the first call after the unlock through. Going from filter 3 to 4 under lock stores 4; the next
// unlocked call with 4 differs in nothing, yet still applies the set.
void MapFilterManager::SetAreaFilter(zk_int32 mapId, const FilterParamFileData* filterData, zk_int32 filterId,
                                     const MapAreaLayout* layout) {
    using namespace MapFilterManagerDetail;
    const bool locked = m_tables.IsLocked();
    bool forced = false;
    if (locked) {
        m_pending = 1;
    } else {
        forced = m_pending != 0;
        m_pending = 0;
    }
    if (mapId == m_currentMapId && filterId == m_currentFilterId && !forced) return;
    if (mapId != m_currentMapId) {
        // Collects the ids used by the new map's parts, sorted and without repeats: 3, 1, 3 leaves
        // 1, 3. A null layout leaves the list empty.
        m_areaFilterIds.clear();
        for (zk_int32 type = 0; layout != nullptr && type < MapAreaLayout::kPartTypeCount; ++type) {
            const zk_int32 count = layout->GetPartCount(type);
            for (zk_int32 i = 0; i < count; ++i) {
                const MsbPartEntry part = layout->GetPart(type, i);
                if (part.IsValid()) m_areaFilterIds.push_back(part.GetFilterId());
            }
        }
        std::sort(m_areaFilterIds.begin(), m_areaFilterIds.end());
        m_areaFilterIds.erase(std::unique(m_areaFilterIds.begin(), m_areaFilterIds.end()),
                              m_areaFilterIds.end());
        // Runs under lock too, and ahead of ApplySet so that the set is applied with the new map's
        // data in place.
        m_tables.RebuildSets(ReaderOf(filterData));
        m_tables.ResetInterpolator(ReaderOf(filterData));
    }
    if (!locked) {
        m_tables.SetGlobalBlendTime(kAreaBlendTime);
        m_tables.ApplySet(filterId, kAreaBlendTime);
    }
    const zk_int32 previousMapId = m_currentMapId;
    m_previousMapId = m_currentMapId;
    m_previousData = m_currentData;
    m_previousFilterId = m_currentFilterId;
    m_currentMapId = mapId;
    m_currentData = filterData;
    m_currentFilterId = filterId;
    const zk_int32 second = SecondNumber(mapId);
    // Starts the effect on entering first number 20 from outside: 0x0A000000 to 0x140A0000 does,
    // 0x140A0000 to 0x141A0000 does not. After Clear the old id is -1, whose first number is 255,
    // so a first load counts as entering.
    if (FirstNumber(previousMapId) != 20 && FirstNumber(mapId) == 20 && (second == 10 || second == 26))
        ResetColourGrading();
}

// Jumps to kColourGradingValue and leaves the blend back to UpdateColourGrading. The value to
// return to is read first because SetFilterValue replaces it. Arming allows one later blend to
// kColourGradingValue, set off by an event flag.
void MapFilterManager::ResetColourGrading() {
    if (m_tables.IsLocked()) return;
    zk_int32 current = 0;
    m_tables.GetValue(kColourGrading, &current);
    m_colourGradingReturn = current;
    SetFilterValue(kColourGrading, kColourGradingValue, 0.0f);
    m_colourGradingTimer = 0.0f;
    m_colourGradingDuration = kColourGradingTime;
    m_colourGradingArmed = 1;
    m_colourGradingState = kStart;
}

void MapFilterManager::Update(zk_float32 frameTime) {
    const bool cutScene = m_environment->IsCutSceneRunning();
    // Comes before the alphas are forced to 1 below, so the first cut scene frame saves the real
    // ones.
    UpdateCutSceneAlphas(cutScene);
    m_tables.Advance(frameTime);
    UpdateColourGrading(frameTime);
    UpdateDirectionalLight(frameTime);
    if (cutScene) {
        // Written last, so no blend step of this update can change the alphas after it.
        m_tables.SetParam(kSsao, kAlpha, 1.0f);
        m_tables.SetParam(kLensSimulation, kDofAlpha, 1.0f);
    }
}

void MapFilterManager::UpdateCutSceneAlphas(bool cutScene) {
    if (!cutScene) {
        if (m_cutSceneAlphas == 0) return;
        m_tables.SetParam(kSsao, kAlpha, m_savedSsaoAlpha);
        m_tables.SetParam(kLensSimulation, kDofAlpha, m_savedDofAlpha);
        m_savedSsaoAlpha = m_savedDofAlpha = 1.0f;
        m_cutSceneAlphas = 0;
        return;
    }
    // Saved once per cut scene; a second read would pick up the forced 1.0 and lose the real
    // values.
    if (m_cutSceneAlphas != 0) return;
    m_savedSsaoAlpha = m_tables.GetParam(kSsao, kAlpha);
    m_savedDofAlpha = m_tables.GetParam(kLensSimulation, kDofAlpha);
    m_cutSceneAlphas = 1;
}

// kStart issues a single blend to m_colourGradingReturn; kRunning waits out its duration, then
// puts the global blend time back to the area's.
void MapFilterManager::UpdateColourGrading(zk_float32 frameTime) {
    if (m_colourGradingState == kStart) {
        m_tables.SetGlobalBlendTime(kColourGradingTime);
        m_tables.SetValue(kColourGrading, m_colourGradingReturn, kColourGradingTime);
        m_colourGradingState = kRunning;
    } else if (m_colourGradingState == kRunning) {
        m_colourGradingTimer += frameTime;
        if (m_colourGradingTimer >= m_colourGradingDuration) {
            m_colourGradingTimer = m_colourGradingDuration = 0.0f;
            m_colourGradingReturn = 0;
            m_colourGradingState = kIdle;
            m_tables.SetGlobalBlendTime(kAreaBlendTime);
        }
    }
    // Tested after the states, so the blend it asks for starts on the next update. Disarming makes
    // it fire once per ResetColourGrading, however long the flag stays on.
    if (m_colourGradingArmed != 0 && (m_environment->GetEventFlag(kColourGradingFlags[0]) ||
                                      m_environment->GetEventFlag(kColourGradingFlags[1]))) {
        m_colourGradingTimer = 0.0f;
        m_colourGradingDuration = kColourGradingTime;
        m_colourGradingReturn = kColourGradingValue;
        m_colourGradingArmed = 0;
        m_colourGradingState = kStart;
    }
}

void MapFilterManager::UpdateDirectionalLight(zk_float32 frameTime) {
    if (m_lightState == kHolding) {
        // Time is added after the test: a hold of 1.0 with frames of 0.5 sets the value on two
        // updates and starts the return on the third.
        if (m_lightTimer < m_lightHoldTime) {
            // Repeated on each update of the hold, so that a filter set applied meanwhile does not
            // displace the override.
            m_tables.SetValue(kDirectionalLight, m_lightValue, MapFilterTables::kMinimumBlendTime);
            m_lightTimer += frameTime;
        } else {
            // Returns to the value of the set in force now, which may differ from the one at the
            // start if the area changed during the hold.
            m_tables.SetValue(kDirectionalLight, m_tables.GetSetValue(kDirectionalLight), m_lightReturnTime);
            m_lightTimer = 0.0f;
            m_lightState = kReturning;
        }
    } else if (m_lightState == kReturning) {
        if (m_lightTimer >= m_lightHoldTime + m_lightReturnTime) {
            m_lightTimer = m_lightHoldTime = m_lightReturnTime = 0.0f;
            m_lightPrevious = m_lightValue = 0;
            m_lightState = kIdle;
        } else {
            m_lightTimer += frameTime;
        }
    }
}

// A slot that has a set keeps it, so RemoveArea must come before another area can use the slot.
// Without an allocator no set is made and the area has no fog.
void MapFilterManager::AddArea(const MapAreaCtrl* area) {
    if (area == nullptr || area->slot < 0 || area->slot >= kAreaCount || m_fogSets[area->slot] != nullptr)
        return;
    auto* set = m_allocator != nullptr ? new (m_allocator)
                                             MapAreaVolumeFogSet(m_allocator, m_maps, m_environment)
                                       : nullptr;
    if (set == nullptr) return;
    m_fogSets[area->slot] = set;
    set->Setup(area);
}

void MapFilterManager::RemoveArea(zk_int32 areaNumber) {
    if (areaNumber < 0 || areaNumber >= kAreaCount || m_fogSets[areaNumber] == nullptr) return;
    MapAreaVolumeFogSet* set = m_fogSets[areaNumber];
    m_fogSets[areaNumber] = nullptr;
    // The bank holds the volumes apart from the set, so they are taken out while the set still
    // knows its map number.
    set->Remove();
    ZKKR::DeleteObject(set, set->GetAllocator());
}

// Times below the minimum are raised to it, so 0 asks for the quickest change. The global blend
// time changes too and stays changed after the call.
void MapFilterManager::SetFilterValue(const char* filter, zk_int32 value, zk_float32 blendTime) {
    const zk_float32 time = std::max(blendTime, MapFilterTables::kMinimumBlendTime);
    m_tables.SetGlobalBlendTime(time);
    m_tables.SetValue(filter, value, time);
}

void MapFilterManager::SetFilterBlendTime(const char* filter, zk_float32 blendTime) {
    const zk_float32 time = std::max(blendTime, MapFilterTables::kMinimumBlendTime);
    m_tables.SetGlobalBlendTime(time);
    m_tables.SetBlendTime(filter, time);
}

// Allows one override per filter: with 5 pushed, a push of 7 is ignored and 5 stays until
// PopOverride. A pop without an override likewise does nothing.
void MapFilterManager::PushOverride(const char* filter, zk_int32 value, zk_float32 blendTime) {
    if (m_tables.GetOverrideDepth(filter) == MapFilterTables::kNoOverride)
        m_tables.PushOverride(filter, value, blendTime);
}

void MapFilterManager::PopOverride(const char* filter, zk_float32 blendTime) {
    if (m_tables.GetOverrideDepth(filter) != MapFilterTables::kNoOverride)
        m_tables.PopOverride(filter, blendTime);
}

// Without immediate, the blend times change but no set is applied and filterId has no effect. The
// light fade restarts in both cases.
void MapFilterManager::ApplyFilterSet(zk_float32 blendTime, zk_int32 filterId, bool immediate) {
    m_tables.SetAllBlendTimes(blendTime);
    if (immediate) {
        m_tables.SetGlobalBlendTime(0.0f);
        m_tables.ApplySet(filterId, 0.0f);
    }
    RestartLightFade();
}

void MapFilterManager::SetAllBlendTimes(zk_float32 blendTime) {
    m_tables.SetAllBlendTimes(blendTime);
}

// A call during a hold or return starts over with the new value and times. The value goes in with
// the shortest blend, then UpdateDirectionalLight holds it and leads it back.
void MapFilterManager::OverrideDirectionalLight(zk_int32 value, zk_float32 holdTime, zk_float32 returnTime) {
    zk_int32 current = 0;
    m_tables.GetValue(kDirectionalLight, &current);
    m_lightPrevious = current;
    SetFilterValue(kDirectionalLight, value, 0.0f);
    m_lightValue = value;
    m_lightTimer = 0.0f;
    m_lightHoldTime = holdTime;
    m_lightReturnTime = returnTime;
    m_lightState = kHolding;
    m_environment->RequestLightRefresh();
}

void MapFilterManager::RestartLightFade() {
    if (AppLightFilter* light = m_environment->GetLightFilter()) light->RestartFade();
}

// ---- The area's filter control.

bool MapAreaFilterCtrl::Init(const MapAreaLayout* layout, const RaveloFilterParamResourceObject* resource,
                             MapManager* maps) {
    // Points into the resource, which must outlive this control. Without a resource m_data is null
    // and Update does nothing.
    m_data = resource != nullptr ? &resource->GetData() : nullptr;
    m_filterMapId = resource != nullptr ? resource->GetMapId() : -1;
    m_maps = maps;
    m_layout = layout;
    return true;
}

void MapAreaFilterCtrl::Update(zk_float32 frame, zk_int32 pass) {
    (void)frame;
    (void)pass;
    MapEntity* observer = m_maps != nullptr ? m_maps->GetObserverEntity() : nullptr;
    MapFilterManager* filters = m_maps != nullptr ? m_maps->GetFilterManager() : nullptr;
    if (observer == nullptr || filters == nullptr || m_data == nullptr) return;
    zk_int32 mapId = -1;
    observer->GetMapId(&mapId);
    const MsbPartEntry* part = observer->GetLayoutPartRecord();
    // Only the control whose map the observer is in goes on, so areas do not compete for the
    // filter. An observer without a layout part keeps the last set.
    if (mapId != m_filterMapId || part == nullptr) return;
    // Called even when nothing has changed, which lets a set held back by the lock through once
    // the lock is gone.
    filters->SetAreaFilter(m_filterMapId, m_data, part->GetFilterId(), m_layout);
}
