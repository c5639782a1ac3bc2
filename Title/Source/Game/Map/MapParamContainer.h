// The sixteen parameter tables of map objects and map areas that the map manager holds for the
// whole game, as counted uses of parameter-file resources on the regulation heap, and the row
// look-ups by id over them.
//
// Contract: main thread only. RequestAll asks for every table, WaitAll blocks until each has
// finished loading (loaded or failed), ReleaseAll lets them go. A look-up into a table that is not
// loaded, or that lacks the id, answers null: id 0 of an unloaded table is null, never a row. A
// table that fails to load only leaves its own look-ups answering null. A look-up is one binary
// search over the table's rows sorted by id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

class AppResourceManagerBase;
class ParamFileResourceObject;

class MapParamContainer {
public:
    // In the order the tables are requested and released.
    enum Table : zk_int32 {
        kMapObjectParam = 0,
        kMapObjectGDParam,
        kMapObjectInstanceTypeParam,
        kMapObjectDoorParam,
        kMapObjectDamageMomentumScaleParam,
        kMapObjectChrSpeedScaleParam,
        kMapObjectWeightParam,
        kMapObjectBreakActionParam,
        kMapObjectBonfireParam,
        kMapObjectWhiteDoorParam,
        kMapObjectTorchParam,
        kMapObjectDefaultInstanceParam,
        kAreaParam,
        kSlideFloorParam,
        kMapVolumeFogParam,
        kPlayAreaParam,
        kTableCount
    };
    // The regulation heap the tables live on.
    static constexpr zk_int32 kRegulationHeapId = 28;

    // "param:/MapObjectParam.param" ... "param:/PlayAreaParam.param"; null outside the list.
    static const zk_wchar* GetTablePath(zk_int32 index);
    // The bytes every row of the table must hold for it to be kept (0: any sound table); a table
    // with shorter rows is refused with a log line and answers as not loaded.
    static zk_size_t GetRequiredRowSize(zk_int32 index);

    MapParamContainer();
    MapParamContainer(const MapParamContainer&) = delete;
    MapParamContainer& operator=(const MapParamContainer&) = delete;
    virtual ~MapParamContainer();

    // For each table in order, gets or creates its parameter-file resource through the resource
    // manager on the regulation heap and holds it (a null manager holds nothing). True.
    bool RequestAll(AppResourceManagerBase* resources);
    // Returns when every held table has finished loading, whatever the outcome.
    void WaitAll();
    // Lets every table go, first to last; each release stamps the resource's release time.
    void ReleaseAll();

    // The row of the id in the table, or null (also for an index outside the list).
    const void* FindRow(zk_int32 index, zk_uint32 id) const;
    // The AreaParam row of a decimal map id (AA*1000000 + BB*10000 + CC*100 + DD), or null; its
    // fields are those of AreaParamRowFields.h.
    const void* FindAreaRow(zk_int32 decimalMapId) const {
        return FindRow(kAreaParam, static_cast<zk_uint32>(decimalMapId));
    }
    // The loaded view of the bonfire and play-area tables; a view without data when not loaded.
    ParamTable GetBonfireTable() const { return GetTable(kMapObjectBonfireParam); }
    ParamTable GetPlayAreaTable() const { return GetTable(kPlayAreaParam); }
    ParamTable GetTable(zk_int32 index) const;

    // The held resource of the table, or null.
    ParamFileResourceObject* GetResource(zk_int32 index) const;
    // Tables held (asked for) and loaded.
    ResourceLoadCount GetTableCount() const { return CheckedParamTable::Count(m_tables, kTableCount); }

private:
    CheckedParamTable m_tables[kTableCount];
};
