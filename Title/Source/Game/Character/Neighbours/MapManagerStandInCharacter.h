// Recording stand-ins for what the cut-scene character uses but whose own modules come later: the
// map's standing-group tables as it looks up its ground (the group entry of the map entity or map
// hit a ray met, and the entry of a key in the group table of a map block; tests fill the tables,
// each lookup is counted), its navigation-graph location component and its weapon control. Delete each when
// the real one lands. Main thread only.
#pragma once

#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

class CharacterCtrlBase;
class GameEntity;

class ChrGroundGroupTables {
public:
    // 0 for an entity without an entry.
    zk_int32 GetStandingGroupEntry(const GameEntity* entity, zk_int32 index) {
        (void)index;
        ++standingLookups;
        const auto found = standing.find(entity);
        return found != standing.end() ? found->second : 0;
    }
    // 0 for a block or key without an entry.
    zk_int32 FindBlockEntry(zk_uint16 blockSlot, zk_uint8 key) {
        ++blockLookups;
        const auto found = blocks.find({blockSlot, key});
        return found != blocks.end() ? found->second : 0;
    }
    void Clear() { *this = ChrGroundGroupTables(); }

    std::map<const GameEntity*, zk_int32> standing;
    std::map<std::pair<zk_uint16, zk_uint8>, zk_int32> blocks;
    zk_int32 standingLookups = 0;
    zk_int32 blockLookups = 0;
};

ChrGroundGroupTables& GetChrGroundGroupTables();

// The cut-scene character's place on the navigation graph: at the character's position, under no
// key. The nearest-part search is scripted: UpdateNearestPart stores nearestPart as the location
// value and counts the calls.
class DemoChrNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    explicit DemoChrNaviGraphLocationComponent(CharacterCtrlBase* character) : m_character(character) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void GetLocationPosition(Vector4* out) const override;
    zk_int32 GetLocationKey() const override { return -1; }
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }
    void UpdateNearestPart() {
        ++nearestPartUpdates;
        Activate(nearestPart);
    }

    zk_int32 nearestPart = -1;
    zk_int32 nearestPartUpdates = 0;

private:
    CharacterCtrlBase* m_character;
};

// The character's equipment-weapon control as the cut-scene character drives it: initialised for
// the character (false when "ChrEquipWeaponCtrl" is listed among the character stand-ins' failing
// set-ups), stepped with the frame time, and given the draw-group pair (which the real control
// writes into the culling group control). Records what it was given.
class ChrEquipWeaponCtrl {
public:
    bool Initialize(CharacterCtrlBase* character);
    void Update(zk_float32 dt) {
        ++updates;
        lastDt = dt;
    }
    void SetDrawGroups(zk_uint32 low, zk_uint32 high) {
        drawGroups = static_cast<zk_uint64>(high) << 32 | low;
    }

    CharacterCtrlBase* character = nullptr;
    zk_int32 updates = 0;
    zk_float32 lastDt = 0.0f;
    zk_uint64 drawGroups = 0;
};
