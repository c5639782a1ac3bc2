// Hands arbitrary bytes to the bonfire manager as outside state: with an even first byte the rest
// fills the bonfire part of an event save block (LoadBonfires), with an odd one it is a joining
// peer's image of 8-byte entries (ApplyBonfireImage, as many whole entries as it holds, in a block
// of exactly their size). The table holds bonfires 10, 20, ... 80. What is loaded keeps every level
// within 0-127 and the table as it was; input that is refused changes no bonfire.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventBonfireImageFuzzDetail {

struct World {
    EventBonfireManager* bonfires = nullptr;
    ZKTest::Bytes table;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        GameManagerImp* game = FuzzGameInPlay::Start();
        MapManager* maps = game->GetMapManager();
        ZKTest::SetMapTable(maps, {MapWorldHooks::MakeMapId(10, 2, 0, 0), MapWorldHooks::MakeMapId(10, 18, 0, 0)});
        std::vector<ZKTest::BonfireRowSpec> rows;
        for (zk_uint32 id = 10; id <= 80; id += 10) rows.push_back({id, id < 50 ? 10020000 : 10180000});
        w->table = ZKTest::WriteBonfireTable(rows);
        if (!ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, w->table))
            std::abort();
        w->bonfires = game->GetEventManager()->GetBonfireManager();
        if (w->bonfires == nullptr) std::abort();
        w->bonfires->Initialize();
        if (w->bonfires->GetRecordCount() != 8) std::abort();
        return w;
    }();
    return *world;
}

std::vector<EventBonfireRecord> Records(const EventBonfireManager& bonfires) {
    std::vector<EventBonfireRecord> records;
    for (zk_int32 i = 0; i < bonfires.GetRecordCount(); ++i) records.push_back(bonfires.GetRecordAt(i));
    return records;
}

bool Same(const std::vector<EventBonfireRecord>& a, const std::vector<EventBonfireRecord>& b) {
    if (a.size() != b.size()) return false;
    for (zk_size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].ownState != b[i].ownState || a[i].guestState != b[i].guestState ||
            a[i].mapMask != b[i].mapMask || a[i].row != b[i].row)
            return false;
    return true;
}

}  // namespace EventBonfireImageFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventBonfireImageFuzzDetail;
    if (size < 1 || size > 1 + EventBonfireManager::kSaveEnd) return 0;
    World& w = Get();
    const std::vector<EventBonfireRecord> before = Records(*w.bonfires);
    EventBonfireLoadResult result;
    if ((data[0] & 1) == 0) {
        std::vector<zk_uint8> block(EventManager::kSaveBlockSize, 0);
        const zk_size_t room = EventBonfireManager::kSaveEnd - EventBonfireManager::kSaveIdsOffset;
        std::memcpy(block.data() + EventBonfireManager::kSaveIdsOffset, data + 1, std::min<zk_size_t>(size - 1, room));
        result = w.bonfires->LoadBonfires(block.data(), block.size());
    } else {
        const zk_int32 count = static_cast<zk_int32>((size - 1) / EventBonfireManager::kImageEntrySize);
        const std::vector<zk_uint8> entries(data + 1, data + 1 + count * EventBonfireManager::kImageEntrySize);
        result = w.bonfires->ApplyBonfireImage(entries.empty() ? nullptr : entries.data(), count);
    }
    const std::vector<EventBonfireRecord> after = Records(*w.bonfires);
    if (result != EventBonfireLoadResult::kLoaded && !Same(before, after)) std::abort();
    if (after.size() != before.size()) std::abort();
    for (zk_size_t i = 0; i < after.size(); ++i)
        if (after[i].id != before[i].id || after[i].row != before[i].row) std::abort();
    // The image never touches the own copy, the save part never the guest copy.
    for (zk_size_t i = 0; i < after.size(); ++i) {
        if ((data[0] & 1) != 0 && (after[i].ownState != before[i].ownState || after[i].mapMask != before[i].mapMask))
            std::abort();
        if ((data[0] & 1) == 0 && after[i].guestState != before[i].guestState) std::abort();
    }
    return 0;
}
