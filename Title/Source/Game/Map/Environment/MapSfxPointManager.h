// The map's ambient effect points: each built area's kind-9 layout points become effect records,
// kept sorted by group so that switching a group touches one contiguous run. An effect is spawned
// when the observed position comes within its draw distance and ended when it leaves (always-shown
// effects stay once spawned); the manager also plays the two floor effects chosen by the collision
// part under the player. Effects are made by the game's Sfx system (found as the effect-slot
// controls find it; none: nothing is made) and held by their handles. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

namespace ZKKR {
class ZKAllocator;
}  // namespace ZKKR

class MapAreaLayout;
class SfxSystem;

// One effect point as the layout gives it.
struct MapSfxPointSource {
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 rotationDegrees{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 effectId = 0;
    zk_int32 groupId = 0;
};

// The effect points of one area.
class MapSfxPointSet {
public:
    enum Flag : zk_uint8 { kSpawned = 1, kEnabled = 2, kAlwaysShown = 4, kValid = 8 };
    static constexpr zk_float32 kDefaultDrawDistance = 400.0f;
    struct Record {
        Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        zk_int32 effectId = 0;
        FX4CG::FXCGSfxCtrl handle;
        zk_uint8 flags = 0;
        zk_float32 drawDistance = -1.0f;
    };
    struct Group {
        zk_int32 groupId = 0;
        zk_int32 first = 0;
    };

    MapSfxPointSet() = default;
    ~MapSfxPointSet() { Clear(); }
    MapSfxPointSet(const MapSfxPointSet&) = delete;
    MapSfxPointSet& operator=(const MapSfxPointSet&) = delete;

    // Rebuilds the records from the points, sorted by group id (layout order kept within a group).
    // The draw distance is the Sfx system's for the effect id; without a system or a parameter
    // record for the id the record stays invalid. No parameter names the always-shown switch: it
    // stays clear.
    void Build(const MapSfxPointSource* points, zk_int32 count);
    // The layout's kind-9 points that carry effect-point data.
    void BuildFromLayout(const MapAreaLayout& layout);
    // Ends every spawned effect and drops the records.
    void Clear();
    void Update(const Vector4& observed);
    void SetGroupEnabled(zk_int32 groupId, bool enabled);

    static bool IsUngrouped(zk_int32 groupId) { return groupId == 0 || groupId == 999999999; }
    const std::vector<Record>& GetRecords() const { return m_records; }
    const std::vector<Group>& GetGroups() const { return m_groups; }

private:
    static void Spawn(Record& record);
    static void EndRecord(Record& record);

    std::vector<Record> m_records;
    std::vector<Group> m_groups;
};

// What the floor under the player asks for this frame.
struct MapSfxFloorState {
    bool hasFloor = false;
    zk_int32 effectIds[2] = {0, 0};
    zk_int32 modes[2] = {0, 0};
    zk_int32 floorValue = 0;
    Vector4 observed{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 camera = Matrix44::Identity();
    Vector4 cameraTarget{0.0f, 0.0f, 1.0f, 1.0f};
};

class MapSfxPointManager {
public:
    static constexpr zk_int32 kSlotCount = 42;
    // The value the player's floor-value field is given with its "changed" flag.
    static constexpr zk_uint32 kFloorChangedFlag = 0x20;
    struct FloorSlot {
        FX4CG::FXCGSfxCtrl current;
        FX4CG::FXCGSfxCtrl fading;
        zk_int32 currentId = 0;
        zk_int32 previousId = 0;
        zk_int32 currentMode = 0;
        zk_int32 previousMode = 0;
    };

    explicit MapSfxPointManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~MapSfxPointManager();
    MapSfxPointManager(const MapSfxPointManager&) = delete;
    MapSfxPointManager& operator=(const MapSfxPointManager&) = delete;

    // The game's Sfx system (null without one; with ready, also while it is not ready).
    static SfxSystem* FindSystem(bool ready);

    // Builds the set of the layout's block slot unless it has one.
    void AddLayout(const MapAreaLayout& layout);
    // The same from points already read, for the slot; false for a slot outside 0-41 or one that
    // has a set.
    bool AddPoints(zk_int32 slot, const MapSfxPointSource* points, zk_int32 count);
    void RemoveSlot(zk_int32 slot);
    void RemoveAll();
    void Update(const Vector4& observed);
    // Slots 0-41 and non-zero group ids only.
    void EnableGroup(zk_int32 slot, zk_int32 groupId) { SetGroup(slot, groupId, true); }
    void DisableGroup(zk_int32 slot, zk_int32 groupId) { SetGroup(slot, groupId, false); }
    // The floor effects (nothing without the Sfx system); true, with the value for the player's floor-value field (-1 for 0), when
    // the floor value changed since it was last handed over.
    bool UpdateFloorEffects(const MapSfxFloorState& floor, zk_int32* floorValueOut);

    const MapSfxPointSet* GetSet(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_sets[slot] : nullptr;
    }
    const FloorSlot& GetFloorSlot(zk_int32 i) const { return m_floor[i]; }
    zk_int32 GetLastFloorValue() const { return m_lastFloorValue; }

private:
    void SetGroup(zk_int32 slot, zk_int32 groupId, bool enabled);
    static void PlaceFloorEffect(FX4CG::FXCGSfxCtrl& handle, zk_int32 mode, const MapSfxFloorState& floor);

    ZKKR::ZKAllocator* m_allocator;
    MapSfxPointSet* m_sets[kSlotCount] = {};
    FloorSlot m_floor[2];
    zk_int32 m_lastFloorValue = -1;
};
