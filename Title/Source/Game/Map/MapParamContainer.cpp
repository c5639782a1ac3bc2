/*
 * Requests, holds and looks up the map parameter tables, all addressed by one index. That index
 * selects the name, the resource path and the held table alike, so the three must stay in step.
 * RequestAll fills the tables and WaitAll then blocks on them; look-ups check the index before
 * touching an array.
 */
#include "Title/Source/Game/Map/MapParamContainer.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"

namespace MapParamContainerDetail {

const char* const kOwner = "MapParamContainer";

// Indexed by the Table enum, so the order must match it: two swapped names would load each table
// under the other's index.
const char* const kTableNames[MapParamContainer::kTableCount] = {
    "MapObjectParam",
    "MapObjectGDParam",
    "MapObjectInstanceTypeParam",
    "MapObjectDoorParam",
    "MapObjectDamageMomentumScaleParam",
    "MapObjectChrSpeedScaleParam",
    "MapObjectWeightParam",
    "MapObjectBreakActionParam",
    "MapObjectBonfireParam",
    "MapObjectWhiteDoorParam",
    "MapObjectTorchParam",
    "MapObjectDefaultInstanceParam",
    "AreaParam",
    "SlideFloorParam",
    "MapVolumeFogParam",
    "PlayAreaParam",
};

// The longest path, for MapObjectDamageMomentumScaleParam, takes 46 characters and a terminator.
constexpr zk_size_t kPathCapacity = 64;

// "param:/<name>.param" in the wide form the resource manager keys by, built once.
struct TablePaths {
    zk_wchar path[MapParamContainer::kTableCount][kPathCapacity];
    TablePaths() {
        for (zk_int32 i = 0; i < MapParamContainer::kTableCount; ++i) {
            zk_size_t n = 0;
            // The n + 1 bound keeps one element free for the terminator, so a name too long for
            // the buffer is cut short rather than overrunning it.
            for (const char* s : {"param:/", kTableNames[i], ".param"})
                for (; *s != '\0' && n + 1 < kPathCapacity; ++s) path[i][n++] = static_cast<zk_wchar>(*s);
            path[i][n] = 0;
        }
    }
};

const TablePaths& GetTablePaths() {
    // Built on the first call and kept until the program exits, so the path pointers handed out
    // stay valid for as long as the container needs them.
    static const TablePaths paths;
    return paths;
}

// kTableCount itself is rejected, as it is the number of tables and not a table.
bool ValidIndex(zk_int32 index) {
    return index >= 0 && index < MapParamContainer::kTableCount;
}

}  // namespace MapParamContainerDetail

const zk_wchar* MapParamContainer::GetTablePath(zk_int32 index) {
    return MapParamContainerDetail::ValidIndex(index) ? MapParamContainerDetail::GetTablePaths().path[index]
                                                      : nullptr;
}

zk_size_t MapParamContainer::GetRequiredRowSize(zk_int32 index) {
    // The AreaParam rows are read at fixed offsets by their users; the other tables' readers check
    // their rows themselves, so any sound image of them is accepted.
    return index == kAreaParam ? AreaParamRow::kRowSize : 0;
}

MapParamContainer::MapParamContainer() {
    // Each table learns its owner, name and least row size here, before RequestAll gives it a
    // resource.
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Describe(MapParamContainerDetail::kOwner, MapParamContainerDetail::kTableNames[i],
                             GetRequiredRowSize(i));
}

MapParamContainer::~MapParamContainer() {
    ReleaseAll();
    for (zk_int32 i = kTableCount - 1; i >= 0; --i) m_tables[i].Release();
}

bool MapParamContainer::RequestAll(AppResourceManagerBase* resources) {
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        ParamFileResourceObject* answer =
            resources != nullptr
                ? resources->GetParamFileResourceObject(GetTablePath(i), GetHeapAllocator(kRegulationHeapId), 0)
                : nullptr;
        // A null answer is handed over too, so after this loop no table keeps what an earlier
        // request gave it.
        m_tables[i].Hold(answer);
    }
    // True even with a null manager: it does not say that anything loaded. GetTableCount tells how
    // many tables are held and loaded.
    return true;
}

void MapParamContainer::WaitAll() {
    // Tables without a resource are skipped, so calling this before RequestAll returns at once
    // instead of waiting for them.
    for (zk_int32 i = 0; i < kTableCount; ++i)
        if (ParamFileResourceObject* resource = m_tables[i].GetResource()) resource->WaitForLoad();
}

void MapParamContainer::ReleaseAll() {
    for (zk_int32 i = 0; i < kTableCount; ++i) m_tables[i].Release();
}

const void* MapParamContainer::FindRow(zk_int32 index, zk_uint32 id) const {
    return MapParamContainerDetail::ValidIndex(index) ? m_tables[index].FindRow(id) : nullptr;
}

ParamTable MapParamContainer::GetTable(zk_int32 index) const {
    // An index outside the list gives an empty view, not a null, so callers can search the result
    // without checking it first.
    return MapParamContainerDetail::ValidIndex(index) ? m_tables[index].View() : ParamTable();
}

ParamFileResourceObject* MapParamContainer::GetResource(zk_int32 index) const {
    return MapParamContainerDetail::ValidIndex(index) ? m_tables[index].GetResource() : nullptr;
}
