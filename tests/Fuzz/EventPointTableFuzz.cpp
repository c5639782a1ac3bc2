// Offers arbitrary bytes as an area's event point table and intrusion table (the first byte
// chooses where the input splits), builds the area's points and asks for every row's location,
// the ids beside them, ranges, and the spawn point of each session kind for the sets the table
// made. Rows too short for their type make no location; nothing reads outside the input and
// nothing crashes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t rest = size - 1;
    const std::size_t split = rest * data[0] / 255;
    // Copies, so a read past either part is a read past its own allocation.
    const std::vector<std::uint8_t> locations(data + 1, data + 1 + split);
    const std::vector<std::uint8_t> intrusions(data + 1 + split, data + size);
    MapAreaCtrl area;
    area.locationTable = ParamTable(locations.data(), locations.size());
    area.intrusionTable = ParamTable(intrusions.data(), intrusions.size());
    EventPointManager points;
    points.OnMapEnter();
    if (!points.OnAreaActivated(1, &area)) return 0;
    const EventPointAreaCtrl* ctrl = points.FindArea(1);
    const zk_int32 rows = EventPointAreaCtrl::ReadableRows(area.locationTable);
    std::vector<const MapGeneralLocation*> found;
    for (zk_int32 i = 0; i < rows && i < 64; ++i) {
        const zk_uint32 word = area.locationTable.GetRow(i).id;
        const zk_int32 id = static_cast<zk_int32>(word);
        // The neighbours wrap as words: an id of 0x7FFFFFFF has no signed successor.
        (void)points.Evaluate(1, id);
        (void)points.Evaluate(1, static_cast<zk_int32>(word + 1u));
        found.clear();
        (void)points.CollectLocations(&found, 1, id, static_cast<zk_int32>(word + 100u));
    }
    for (const EventPointAreaCtrl::AppearanceSet& set : ctrl->GetSets())
        for (zk_int32 kind = -1; kind <= 18; ++kind) (void)points.ChooseSpawnPoint(1, set.setId, kind);
    points.Update(0.0f);
    points.Update(0.0f);
    points.OnAreaDeactivated(1);
    return 0;
}
