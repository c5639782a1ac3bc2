// The multiplayer zones of one area: the play-area rows of the area's map grouped by zone id, each
// zone with a weight that the map's zone queries raise and lower. Lowering a weight is reported to
// the online side. Built once in the area's first build step, destroyed with the area. Main thread
// only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class ParamTable;

class MapAreaMultiPlayZoneCtrl : public MapAreaComponent {
public:
    struct Zone {
        ZKKR::ZKAllocator* allocator = nullptr;
        zk_int32 zoneId = 0;
        zk_uint32* rowIds = nullptr;
        zk_int32 rowCount = 0;
        zk_float32 weight = 0.0f;
    };

    // The zones of the map's rows (ids AABBnn for map mAA_BB_CC_DD) in ascending zone id. No table
    // or no allocator gives no zones; a row too short to hold its zone id is skipped.
    MapAreaMultiPlayZoneCtrl(ZKKR::ZKAllocator* allocator, zk_int32 mapId, const ParamTable* playAreaTable);
    ~MapAreaMultiPlayZoneCtrl() override;
    MapAreaMultiPlayZoneCtrl(const MapAreaMultiPlayZoneCtrl&) = delete;
    MapAreaMultiPlayZoneCtrl& operator=(const MapAreaMultiPlayZoneCtrl&) = delete;

    // Adds delta to the first zone with the id (nothing when there is none); a negative delta
    // reports its magnitude online.
    void AddWeight(zk_int32 zoneId, zk_float32 delta);
    // The zone's weight, 0 when there is no such zone.
    zk_float32 GetWeight(zk_int32 zoneId) const;

    zk_int32 GetZoneCount() const { return m_zoneCount; }
    const Zone* GetZone(zk_int32 index) const {
        return index >= 0 && index < m_zoneCount ? &m_zones[index] : nullptr;
    }

    // Whether a play-area row id belongs to the map (row id / 100 = AA * 100 + BB).
    static bool IsRowOfMap(zk_uint32 rowId, zk_int32 mapId);
    // Tells the online player context of a lowered weight; nothing without online play.
    static void ReportLoweredWeight(zk_float32 magnitude);

private:
    void Build(zk_int32 mapId, const ParamTable& table);
    void DropZones();

    ZKKR::ZKAllocator* m_allocator;
    Zone* m_zones = nullptr;
    zk_int32 m_zoneCount = 0;
};
