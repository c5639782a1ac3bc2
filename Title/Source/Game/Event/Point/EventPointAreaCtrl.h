// The event points of one active map area: a location for each row of the area's event point
// table that is long enough for its type (byte 43, after the three position floats), kept in row
// order for a binary search by id; the appearance-point sets of its intrusion points; its statues
// and advice messages.
//
// Contract: main thread only. Building is O(rows); FindLocation O(log rows); ChooseSpawnPoint
// O(locations of the set).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"

namespace ZKKR {
class ZKAllocator;
}
class MapGeneralAdviceBloodMsgLocation;
class MapGeneralIntrudeLocation;
class MapGeneralLocation;
class MapGeneralStatueLocation;

class EventPointAreaCtrl {
public:
    // Where a row keeps its type; a row shorter than this plus one byte makes no location.
    static constexpr zk_size_t kTypeOffset = 43;
    static constexpr zk_size_t kMinRowSize = kTypeOffset + 1;
    // An intrusion row: its set id at 0 and its priority word at 4.
    static constexpr zk_size_t kIntrusionRowSize = 8;

    struct AppearanceSet {
        zk_int32 setId = 0;
        MapGeneralIntrudeLocation* head = nullptr;
        zk_int32 count = 0;
    };

    // Builds a location of the kind's class for each row (the area offset added to its position)
    // and activates it; one whose activation fails is dropped. Tables are not owned and must
    // outlive the control. Destruction deactivates and destroys every location.
    EventPointAreaCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapId, const ParamTable& locations,
                       const ParamTable& intrusions, const Vector4& areaOffset);
    ~EventPointAreaCtrl();
    EventPointAreaCtrl(const EventPointAreaCtrl&) = delete;
    EventPointAreaCtrl& operator=(const EventPointAreaCtrl&) = delete;

    zk_int32 GetMapId() const { return m_mapId; }
    MapGeneralLocation* FindLocation(zk_int32 id) const;
    // The locations from the one of the first id upward, stopping before the first id above the
    // last; false when the first id is not there.
    bool CollectLocations(std::vector<const MapGeneralLocation*>* out, zk_int32 firstId, zk_int32 lastId) const;
    // A location of the set for the session kind (see the point manager), or null.
    const MapGeneralLocation* ChooseSpawnPoint(zk_int32 setId, zk_int32 sessionKind) const;
    // One frame: at most one statue location snapped to the ground; advice messages enabled or
    // disabled when the mark differs from the stored visibility.
    void Update(bool adviceMark);
    // The blood messages whose message id the sign manager's set gave is the slot are enabled or
    // disabled.
    void ShowMessages(zk_int32 messageSlot, bool show);

    const std::vector<MapGeneralLocation*>& GetLocations() const { return m_locations; }
    const std::vector<AppearanceSet>& GetSets() const { return m_sets; }
    // The area's statue locations, linked through their list link (null: none).
    MapGeneralStatueLocation* GetStatues() const { return m_statues; }
    bool IsAdviceVisible() const { return m_adviceVisible != 0; }

    // The rows the table's index holds inside its image (0 when the index does not fit).
    static zk_int32 ReadableRows(const ParamTable& table);
    // The low byte of a type-1 location's priority word (0 without an intrusion row).
    static zk_uint8 PriorityOf(const MapGeneralLocation* location);

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_mapId;
    ParamTable m_table;
    ParamTable m_intrusions;
    // One slot per readable row (null where none was made), and the rows' ids in index order.
    std::vector<MapGeneralLocation*> m_locations;
    std::vector<zk_uint32> m_ids;
    std::vector<AppearanceSet> m_sets;
    MapGeneralStatueLocation* m_statues = nullptr;
    MapGeneralAdviceBloodMsgLocation* m_advice = nullptr;
    zk_uint8 m_statueSetUp = 0;
    zk_uint8 m_adviceVisible = 0;
};
