// Recording stand-ins for what the cut-scene character uses but whose own modules come later: the
// map's standing-group tables as it looks up its ground (the group entry of the map entity or map
// hit a ray met, and the entry of a key in the group table of a map block; tests fill the tables,
// each lookup is counted), and its navigation-graph location component. Delete each when the real
// one lands. Main thread only.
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
