// Offers arbitrary bytes as the play-area table ("param:/PlayAreaParam.param") that the map
// manager holds, and builds the multiplayer zones of the maps its first rows name (and of two maps
// that may have none) as an area's first build step does; then raises and lowers zone weights and
// asks for them. A zone holds only rows of its map, zones come in ascending id order, each row of
// the map that holds a zone id is in exactly one zone, and nothing reads outside the image, which
// lives in its own block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Map/Area/MapAreaMultiPlayZoneCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MultiPlayZoneRowsFuzzDetail {

GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

// The map mAA_BB_00_00 a play-area row id AABBnn belongs to.
zk_int32 MapOfRow(zk_uint32 rowId) {
    return static_cast<zk_int32>((rowId / 10000u & 0xFFu) << 24 | (rowId / 100u % 100u) << 16);
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// The zones of the map over the table the map manager holds.
void BuildAndAsk(zk_int32 mapId, const ParamTable& table) {
    MapAreaMultiPlayZoneCtrl zones(ZKKR::GetDefaultHeap(), mapId, &table);
    zk_int32 rows = 0;
    for (zk_int32 z = 0; z < zones.GetZoneCount(); ++z) {
        const MapAreaMultiPlayZoneCtrl::Zone* zone = zones.GetZone(z);
        Check(zone != nullptr && zone->rowCount > 0 && zone->rowIds != nullptr);
        if (z > 0) Check(zones.GetZone(z - 1)->zoneId < zone->zoneId);
        for (zk_int32 r = 0; r < zone->rowCount; ++r) Check(MapAreaMultiPlayZoneCtrl::IsRowOfMap(zone->rowIds[r], mapId));
        rows += zone->rowCount;
        zones.AddWeight(zone->zoneId, 1.5f);
        zones.AddWeight(zone->zoneId, -0.25f);
        Check(zones.GetWeight(zone->zoneId) == zone->weight);
    }
    Check(zones.GetZone(zones.GetZoneCount()) == nullptr && zones.GetZone(-1) == nullptr);
    // Every row of the map that holds its zone id is in a zone.
    zk_int32 expected = 0;
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView row = table.GetRow(i);
        if (!row.IsEmpty() && MapAreaMultiPlayZoneCtrl::IsRowOfMap(row.id, mapId) && table.GetRowBytes(row.data) >= 4)
            ++expected;
    }
    Check(rows == expected);
    zones.AddWeight(0x7FFFFFFF, -1.0f);
    (void)zones.GetWeight(-1);
}

}  // namespace MultiPlayZoneRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = MultiPlayZoneRowsFuzzDetail;
    if (size > (1u << 16)) return 0;
    MapParamContainer& params = detail::Game()->GetMapManager()->GetParams();
    ParamFileResourceObject* file = params.GetResource(MapParamContainer::kPlayAreaParam);
    if (file == nullptr) std::abort();
    // A copy of exactly the input's size, which the table keeps pointing into.
    std::vector<std::uint8_t> image(data, data + size);
    file->SetCopy(false);
    if (!image.empty() && file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())))
        file->SetLoadState(kResourceLoadLoaded);
    else
        file->SetLoadState(kResourceLoadFailed);
    const ParamTable table = params.GetPlayAreaTable();
    std::vector<zk_int32> maps = {0x0A010000, -1};
    for (zk_int32 i = 0; i < table.GetRowCount() && maps.size() < 6; ++i)
        if (const ParamRowView row = table.GetRow(i); !row.IsEmpty()) maps.push_back(detail::MapOfRow(row.id));
    for (zk_int32 mapId : maps) detail::BuildAndAsk(mapId, table);
    // Nothing keeps pointing into the image.
    file->ReleaseData();
    file->SetLoadState(kResourceLoadFailed);
    return 0;
}
