/*
 * Keeps a table of area owners for one entered map and drives it once a frame. Enter creates a
 * stepper and a group tracker but no areas; the stepper calls SetupAreas and DestroyAreas from
 * inside Update, a few frames later. Each Update steps that state, turns the tracker's masks and
 * the player's floor into per-slot requests and group masks, and then lets every owner act on
 * them. The slot index is shared by the owner table, the mask arrays and the floor's area slot, so
 * it has to mean the same area in all of them. Floor pointers are borrowed from the areas and are
 * dropped when the areas go.
 */
#include "Title/Source/Game/Map/Area/MapWorld.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"

namespace MapWorldDetail {

// Takes the top byte of the id, so 0x1E000000 gives 30. Casting to unsigned first keeps the shift
// free of sign bits: an id of -1 gives 255, not -1.
zk_int32 AreaNumberOf(zk_int32 mapId) {
    return static_cast<zk_int32>((static_cast<zk_uint32>(mapId) >> 24) & 0xFF);
}

}  // namespace MapWorldDetail

// Makes at most one transition per call. After Enter the calls go 0 to 1, 1 to 2 and 2 to 3, and
// the fourth runs SetupAreas and lands in 4. A request dropped in states 1 to 3 leaves without
// building anything; a request that returns during 5 or 6 still has to pass through 0 before a new
// set-up.
void MapWorldStepper::Step() {
    m_wanted = m_requested;
    const bool wanted = m_wanted != 0;
    switch (m_state) {
        case 0:
            if (wanted) m_state = 1;
            break;
        case 1:
            m_state = wanted ? 2 : 0;
            break;
        case 2:
            m_state = wanted ? 3 : 6;
            break;
        case 3:
            // Runs once per pass through state 3. State 4 follows whatever SetupAreas managed to
            // create, so a set-up that produced no owner is not repeated.
            if (wanted) m_world->SetupAreas();
            m_state = wanted ? 4 : 5;
            break;
        case 4:
            if (!wanted) {
                m_world->DestroyAreas();
                m_state = 5;
            }
            break;
        case 5:
            m_state = 6;
            break;
        // State 6 ends here and falls back to 0 without looking at the request; the next call
        // reads it.
        default:
            m_state = 0;
            break;
    }
}

MapWorld::MapWorld(ZKKR::ZKAllocator* allocator, MapWorldHost* manager)
    : m_allocator(allocator), m_manager(manager) {}

MapWorld::~MapWorld() {
    Leave();
}

// Either allocation can fail and leave its pointer null, and the result is still true, so code
// that uses the stepper or the tracker has to test for null.
bool MapWorld::Enter(zk_int32 mapId) {
    Leave();
    m_mapId = mapId;
    m_loadedCount = 0;
    m_idleCount = 0;
    m_purge = 0;
    void* block = m_allocator->AllocateAligned(sizeof(MapWorldStepper), alignof(MapWorldStepper));
    if (block != nullptr) {
        m_stepper = new (block) MapWorldStepper(m_allocator, this);
        m_stepper->SetRequested(true);
    }
    block = m_allocator->AllocateAligned(sizeof(MapNaviGroupTracker), alignof(MapNaviGroupTracker));
    if (block != nullptr) {
        m_tracker = new (block)
            MapNaviGroupTracker(m_allocator, m_manager != nullptr ? m_manager->GetNaviGroupNavigation() : nullptr);
        m_tracker->StartSearch();
    }
    return true;
}

// Can be called repeatedly: each part does nothing once its content is gone. Enter and the
// destructor both rely on this.
void MapWorld::Leave() {
    DestroyTracker();
    DestroyAreas();
    DestroyStepper();
}

// The object was built by placement new in allocator memory, so it needs an explicit destructor
// call and then Free on the same allocator. The member is cleared first, so nothing reached during
// the teardown finds the dying tracker through it.
void MapWorld::DestroyTracker() {
    if (m_tracker == nullptr) return;
    MapNaviGroupTracker* tracker = m_tracker;
    m_tracker = nullptr;
    tracker->StopSearch();
    tracker->~MapNaviGroupTracker();
    m_allocator->Free(tracker);
}

void MapWorld::DestroyStepper() {
    if (m_stepper == nullptr) return;
    MapWorldStepper* stepper = m_stepper;
    m_stepper = nullptr;
    stepper->~MapWorldStepper();
    m_allocator->Free(stepper);
}

void MapWorld::SetupAreas() {
    using MapWorldDetail::AreaNumberOf;
    // Clears the old owners and also zeroes the area count, which the loop below only increments.
    DestroyAreas();
    const MapWorldList* list = m_manager != nullptr ? m_manager->GetWorldList() : nullptr;
    // The list counts only with 1 to 42 entries and the entered map among them. The upper bound
    // protects the fixed slot table; a list of 43 is treated like no list at all.
    if (list != nullptr && list->GetCount() >= 1 && list->GetCount() <= kMaxAreas &&
        list->FindPosition(m_mapId) >= 0) {
        // Slots include the gaps, areas do not: with five entries, one of area number 30 and one
        // whose Setup fails, the slot count is 5 and the area count 3.
        m_slotCount = static_cast<zk_int16>(list->GetCount());
        for (zk_int32 j = 0; j < m_slotCount; ++j) {
            const zk_int32 id = list->GetId(j);
            if (AreaNumberOf(id) == kUnplacedAreaNumber) continue;
            MapAreaCtrlOwner* owner = CreateMapAreaCtrlOwner(m_allocator, m_manager);
            if (owner == nullptr) continue;
            // An owner that fails its set-up never enters the table, so DestroyAreas would not
            // reach it; it has to be deleted here.
            if (!owner->Setup(id, j)) {
                owner->DeleteSelf();
                continue;
            }
            // Until the navigation groups decide which areas are wanted, only the world's own map is.
            owner->SetRequested(id == m_mapId);
            m_areas[j] = owner;
            ++m_areaCount;
        }
    } else if (m_mapId != MapWorldHooks::kNoMap && AreaNumberOf(m_mapId) >= kSoloAreaNumber) {
        // (The "no map" id's top byte is 255: it names no map to stand alone.)
        MapAreaCtrlOwner* owner = CreateMapAreaCtrlOwner(m_allocator, m_manager);
        if (owner != nullptr && owner->Setup(m_mapId, 0)) {
            owner->SetRequested(true);
            m_areas[0] = owner;
            m_areaCount = 1;
            m_slotCount = 1;
        } else if (owner != nullptr) {
            owner->DeleteSelf();
        }
    }
    // Until a floor is reported, the floor area is the slot of the entered map. A miss leaves
    // index untouched, and slot 0 is used.
    zk_int32 index = 0;
    m_floorArea = FirstOwnerOf(m_mapId, &index) != nullptr ? index : 0;
}

// The loop needs the old slot count, so the counts are reset after it. Each slot is emptied before
// its owner is deleted, so a lookup during the deletion does not return that owner.
void MapWorld::DestroyAreas() {
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* owner = m_areas[j];
        m_areas[j] = nullptr;
        if (owner != nullptr) owner->DeleteSelf();
    }
    // The floors are parts of the areas just destroyed: keeping them would leave dangling pointers.
    m_lastFloor = nullptr;
    m_floor = nullptr;
    m_floorArea = 0;
    m_currentArea = -1;
    m_areaCount = 0;
    m_slotCount = 0;
}

// Writes the index on a hit only; callers give it a starting value for the miss. With duplicate
// ids the lowest slot wins.
MapAreaCtrlOwner* MapWorld::FirstOwnerOf(zk_int32 mapId, zk_int32* index) const {
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        if (m_areas[j] != nullptr && m_areas[j]->GetMapId() == mapId) {
            *index = j;
            return m_areas[j];
        }
    }
    return nullptr;
}

// A null floor clears m_floor but leaves the floor area as it was, so while the player stands on
// nothing the area stood in before stays requested.
void MapWorld::SetObserver(const Vector4& position, zk_int32 navigationIndex, MapEntity* floor,
                           zk_uint8 playerFlag) {
    m_playerFlag = playerFlag;
    if (m_tracker != nullptr) m_tracker->SetPosition(position, navigationIndex);
    m_floor = floor;
    if (floor != nullptr) m_floorArea = floor->GetAreaSlot();
}

void MapWorld::SetFloor(MapEntity* entity) {
    if (entity != nullptr) m_lastFloor = entity;
}

// An index outside 0 to 41 becomes -1, which ends forcing; the masks are stored either way but are
// read only while an area is forced.
void MapWorld::SetForcedArea(zk_int32 index, const MapGroupMask& visible, const MapGroupMask& nearNavigation) {
    m_forcedArea = index >= 0 && index < kMaxAreas ? index : -1;
    m_forcedVisible = visible;
    m_forcedNear = nearNavigation;
}

MapAreaCtrlOwner* MapWorld::GetArea(zk_int32 index) const {
    return index >= 0 && index < m_slotCount ? m_areas[index] : nullptr;
}

// Test the returned pointer, not the index. With owners in slots 0, 2 and 3 a miss yields index 3,
// which is also an occupied slot.
MapAreaCtrlOwner* MapWorld::FindArea(zk_int32 mapId, zk_int32* index) const {
    zk_int32 found = m_areaCount;
    MapAreaCtrlOwner* owner = FirstOwnerOf(mapId, &found);
    if (index != nullptr) *index = owner != nullptr ? found : m_areaCount;
    return owner;
}

bool MapWorld::IsAreaLoaded(zk_int32 mapId) const {
    const MapAreaCtrlOwner* owner = FindArea(mapId, nullptr);
    return owner != nullptr && owner->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt;
}

zk_int32 MapWorld::CountBusyAreas() const {
    zk_int32 busy = 0;
    for (zk_int32 j = 0; j < m_slotCount; ++j)
        if (m_areas[j] != nullptr && m_areas[j]->GetOwnerState() != MapAreaCtrlOwner::kStateIdle) ++busy;
    return busy;
}

// Any stepper state but 4 counts as unsettled, so the answer is also false during the tear-down
// and in state 0.
bool MapWorld::IsSettled() const {
    if (m_stepper != nullptr && m_stepper->GetState() != 4) return false;
    for (zk_int32 j = 0; j < m_slotCount; ++j)
        if (m_areas[j] != nullptr && !m_areas[j]->IsSettled()) return false;
    return true;
}

bool MapWorld::IsSettingUp() const {
    return m_stepper != nullptr && m_stepper->IsRequested() && m_stepper->GetState() < 4;
}

void MapWorld::DistributeFloorGroups() {
    // Every mask starts empty; a forced area shows its forced mask, and the all-groups switch shows
    // everything everywhere.
    // Without forcing, the area the player last stood in shows the groups of that floor part.
    const bool all = m_manager != nullptr && m_manager->AreAllGroupsShown();
    zk_int32 floorSlot = -1;
    MapGroupMask floorMask;
    if (m_forcedArea < 0 && m_lastFloor != nullptr) {
        if (const MsbPartEntry* part = m_lastFloor->GetLayoutPartRecord()) {
            floorSlot = m_lastFloor->GetAreaSlot();
            part->GetFloorGroups(floorMask.words);
        }
    }
    MapGroupMask masks[kMaxAreas];
    if (floorSlot >= 0 && floorSlot < kMaxAreas) masks[floorSlot] = floorMask;
    // A floor joined to other areas shows their connected groups too.
    if (floorSlot >= 0) AddConnectedGroups(m_lastFloor, masks);
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        if (m_areas[j] == nullptr) continue;
        MapGroupMask mask = masks[j];
        // The order sets the priority: the forced mask replaces the floor's, and the all-groups
        // switch replaces both.
        if (j == m_forcedArea) mask = m_forcedVisible;
        if (all) mask = MapGroupMask::All();
        m_areas[j]->SetFloorGroupMask(mask);
    }
}

// The masks array must hold at least m_slotCount entries. The event flag read here is renewed by
// DistributeGroups, so Update has to run that before DistributeFloorGroups.
void MapWorld::AddConnectedGroups(const MapEntity* floor, MapGroupMask* masks) const {
    if (m_eventFlag != 0) return;
    if (const MapHitConnectComponent* connect = GetMapHitConnectComponent(floor))
        connect->CollectConnectMasks(masks, m_slotCount);
}

// Works in passes over all slots, because one area's hits can contribute to another slot's mask:
// collect the opened groups, set requests and the first masks, apply hits, set the remaining
// masks, then apply pieces and objects.
void MapWorld::DistributeGroups(zk_float32 frame) {
    zk_int32 number = 0;
    zk_int32 stateWord = 0;
    m_eventFlag = m_manager != nullptr && m_manager->GetActiveEvent(&number, &stateWord) &&
                          number == kConnectionSuppressingEvent && stateWord == 1
                      ? 1
                      : 0;

    if (m_manager != nullptr && m_manager->AreAllGroupsShown()) {
        // Only the floor area is wanted, and it shows everything.
        for (zk_int32 j = 0; j < m_slotCount; ++j) {
            MapAreaCtrlOwner* area = m_areas[j];
            if (area == nullptr) continue;
            const bool floorArea = j == m_floorArea;
            area->SetRequested(floorArea);
            const MapGroupMask mask = floorArea ? MapGroupMask::All() : MapGroupMask();
            area->groupMasks[MapAreaInfo::kNearNavigationGroups] = mask;
            area->groupMasks[MapAreaInfo::kVisibleGroups] = mask;
            area->groupMasks[MapAreaInfo::kFarNavigationGroups] = mask;
            area->groupMasks[MapAreaInfo::kCollisionVisibleGroups] = mask;
        }
        for (zk_int32 j = 0; j < m_slotCount; ++j) {
            MapAreaCtrlOwner* area = m_areas[j];
            if (area == nullptr) continue;
            area->ApplyHitGroups(m_floor, m_floorArea, 1);
            area->ApplyPieceGroups();
            area->ApplyObjectGroups();
        }
        return;
    }

    // Must come before the near, far and core masks are read below, or they would describe the
    // previous frame's position.
    if (m_tracker != nullptr) m_tracker->Update(frame);
    MapGroupMask nearOpened[kMaxAreas];
    MapGroupMask farOpened[kMaxAreas];
    const MapGroupMask none;
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* area = m_areas[j];
        if (area == nullptr) continue;
        area->CollectHitGroups(m_tracker != nullptr ? m_tracker->GetNearSet().GetMask(j) : none, nearOpened);
        area->CollectHitGroups(m_tracker != nullptr ? m_tracker->GetFarSet().GetMask(j) : none, farOpened);
    }
    // The floor's own groups count as near even without a tracker. The range check is needed
    // because the floor area comes from the entity and indexes a fixed array.
    if (m_floor != nullptr && m_floorArea >= 0 && m_floorArea < kMaxAreas) {
        if (const MsbPartEntry* part = m_floor->GetLayoutPartRecord()) {
            MapGroupMask floorGroups;
            part->GetFloorGroups(floorGroups.words);
            nearOpened[m_floorArea] |= floorGroups;
        }
        AddConnectedGroups(m_floor, nearOpened);
    }

    const bool forced = m_forcedArea >= 0;
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* area = m_areas[j];
        if (area == nullptr) continue;
        // With the floor in slot 2, near groups opened in slot 3 and far groups in slot 7, slots
        // 2, 3 and 7 are requested and the rest are not. Forcing leaves just the forced slot.
        const bool requested = forced ? j == m_forcedArea
                                      : j == m_floorArea || !nearOpened[j].IsZero() || !farOpened[j].IsZero();
        area->SetRequested(requested);
        const MapGroupMask& core = m_tracker != nullptr ? m_tracker->GetCoreMask(j) : none;
        if (!forced) {
            area->groupMasks[MapAreaInfo::kFarNavigationGroups] =
                m_tracker != nullptr ? m_tracker->GetFarSet().GetMask(j) : none;
            // Collision reaches further than display: with near groups 1 and 4 and far group 9
            // opened, the collision mask holds 1, 4 and 9, while the visible mask set later holds
            // 1 and 4.
            MapGroupMask visible = nearOpened[j];
            visible |= farOpened[j];
            area->groupMasks[MapAreaInfo::kCollisionVisibleGroups] = visible;
            area->groupMasks[MapAreaInfo::kCoreNavigationGroups] = core;
        } else if (j == m_forcedArea) {
            area->groupMasks[MapAreaInfo::kFarNavigationGroups] = m_forcedNear;
            area->groupMasks[MapAreaInfo::kCollisionVisibleGroups] = m_forcedVisible;
            area->groupMasks[MapAreaInfo::kCoreNavigationGroups] = core;
        } else {
            area->groupMasks[MapAreaInfo::kFarNavigationGroups] = none;
            area->groupMasks[MapAreaInfo::kCollisionVisibleGroups] = none;
            area->groupMasks[MapAreaInfo::kCoreNavigationGroups] = none;
        }
    }
    // Runs between the two mask passes: the far, collision and core masks are new here, while the
    // near and visible masks still hold what the previous distribution wrote.
    for (zk_int32 j = 0; j < m_slotCount; ++j)
        if (MapAreaCtrlOwner* area = m_areas[j]) area->ApplyHitGroups(m_floor, m_floorArea, m_playerFlag);
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* area = m_areas[j];
        if (area == nullptr) continue;
        if (!forced) {
            area->groupMasks[MapAreaInfo::kNearNavigationGroups] =
                m_tracker != nullptr ? m_tracker->GetNearSet().GetMask(j) : none;
            area->groupMasks[MapAreaInfo::kVisibleGroups] = nearOpened[j];
        } else {
            area->groupMasks[MapAreaInfo::kNearNavigationGroups] = j == m_forcedArea ? m_forcedNear : none;
            area->groupMasks[MapAreaInfo::kVisibleGroups] = j == m_forcedArea ? m_forcedVisible : none;
        }
    }
    // Without the player flag the masks are still stored, but pieces and objects keep what was
    // last applied to them.
    if (m_playerFlag == 0) return;
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* area = m_areas[j];
        if (area == nullptr) continue;
        area->ApplyPieceGroups();
        // The objects exist once the area's build has passed step 11.
        if (area->buildStep > 11) area->ApplyObjectGroups();
    }
}

// The stepper goes first, so areas set up in this frame already get their requests and masks
// before their own Update, and floors of destroyed areas are cleared before anything below uses
// them.
void MapWorld::Update(zk_float32 frame) {
    if (m_stepper != nullptr) m_stepper->Step();
    DistributeGroups(frame);
    DistributeFloorGroups();

    // The current area: the last floor's area, or the world's own map without a floor.
    zk_int32 currentMap = m_mapId;
    if (m_lastFloor != nullptr) {
        const MapAreaCtrlOwner* floorOwner = GetArea(m_lastFloor->GetAreaSlot());
        // A floor whose slot has no owner gives -1 and does not fall back to the entered map.
        currentMap = floorOwner != nullptr ? floorOwner->GetMapId() : -1;
    }
    zk_int32 index = 0;
    MapAreaCtrlOwner* current = FirstOwnerOf(currentMap, &index);
    m_currentArea = current != nullptr ? index : -1;
    if (current != nullptr) current->ApplyEnvironment();

    zk_int16 loaded = 0;
    zk_int16 idle = 0;
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        MapAreaCtrlOwner* owner = m_areas[j];
        if (owner == nullptr) continue;
        owner->Update(frame);
    }
    // Counted in a second pass, after every owner has updated, so both numbers describe the same
    // moment. An area between the two states is in neither: three built, one idle and one loading
    // give 3 and 1.
    for (zk_int32 j = 0; j < m_slotCount; ++j) {
        const MapAreaCtrlOwner* owner = m_areas[j];
        if (owner == nullptr) continue;
        if (owner->GetOwnerState() == MapAreaCtrlOwner::kStateBuilt) ++loaded;
        if (owner->GetOwnerState() == MapAreaCtrlOwner::kStateIdle) ++idle;
    }
    m_loadedCount = loaded;
    m_idleCount = idle;

    // Purges before testing, so a request causes at least one purge even when everything has
    // settled already.
    if (m_purge != 0) {
        if (m_manager != nullptr) m_manager->PurgeUnusedResources();
        if (IsSettled()) m_purge = 0;
    }
}
