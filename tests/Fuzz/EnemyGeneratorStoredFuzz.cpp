// Hands arbitrary bytes to the generator records as a block's stored entry (the map's snap data or
// a save) and as a host's transfer items: the entry is parsed bounded, and a sound one builds the
// records of a block of eight generators (ids 1, 2, 3, 5, 8, 13, 21, 34) through the single
// ascending walk; every stored record is also read into a loose record, and the same bytes are
// imported as transfer items. Nothing crashes or reads past the input, and no record keeps a
// position or yaw that is not a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorStoredFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    MapAreaCtrl area;
    ZKTest::Bytes images[3];
    ParamTable tables[3];
    EnemyGeneratorAreaCtrl* block = nullptr;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        w->game = FuzzGameInPlay::Start();
        w->area.mapId = 0x0A0B0000;
        w->area.buildStep = 12;
        ZKTest::SetMapAreaCtrl(w->game->GetMapManager(), 3, &w->area);
        std::vector<ZKTest::ChrParamRow> generators, placements;
        for (const zk_uint32 id : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u}) {
            generators.push_back(ZKTest::ChrParamRow(id, EnemyGeneratorParamRow::kRowSize).I32(8, 50));
            placements.push_back(ZKTest::ChrParamRow(id, EnemyGeneratorPlacementRow::kRowSize));
        }
        w->images[0] = ZKTest::WriteChrParamTable(generators);
        w->images[1] = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(50, EnemyGeneratorChrRow::kRowSize)});
        w->images[2] = ZKTest::WriteChrParamTable(placements);
        for (int i = 0; i < 3; ++i) w->tables[i] = ParamTable(w->images[i].data(), w->images[i].size());
        EnemyGeneratorAreaCtrl::CreateInfo info;
        info.heap = GetGlobalHeapAllocator();
        info.manager = w->game->GetEnemyGeneratorManager();
        info.area = &w->area;
        info.generatorTable = &w->tables[0];
        info.characterTable = &w->tables[1];
        info.placementTable = &w->tables[2];
        w->block = new EnemyGeneratorAreaCtrl(info);
        if (w->block->GetCount() != 8) std::abort();
        return w;
    }();
    return *world;
}

void CheckPlaced(const EnemyGeneratorChrRecord& record) {
    if (!std::isfinite(record.position[0]) || !std::isfinite(record.position[1]) ||
        !std::isfinite(record.position[2]) || !std::isfinite(record.yaw))
        std::abort();
}

}  // namespace EnemyGeneratorStoredFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EnemyGeneratorStoredFuzzDetail;
    World& world = Get();
    // A copy of exactly the input, so a read past it is caught.
    std::vector<zk_uint8> bytes(data, data + size);
    EnemyGeneratorAreaChrStatus status(GetGlobalHeapAllocator(), world.game->GetEnemyGeneratorManager());
    EnemyGeneratorStoredEntry stored;
    if (EnemyGeneratorStoredEntry::Parse(bytes.data(), bytes.size(), &stored)) {
        if (!status.Build(world.block, &stored)) std::abort();
        for (zk_uint32 i = 0; i < stored.count; ++i) {
            EnemyGeneratorChrRecord loose;
            zk_uint8 item[EnemyGeneratorChrRecord::kStoredSize];
            std::memcpy(item, stored.Record(i), sizeof(item));
            if (EnemyGeneratorChrRecord::StoredIsSound(item)) loose.ReadStored(item);
        }
    } else if (!status.Build(world.block, nullptr)) {
        std::abort();
    }
    status.ImportRecords(bytes.data(), bytes.size());
    for (zk_uint32 i = 0; i < status.GetCount(); ++i) CheckPlaced(*status.GetRecord(i));
    std::vector<zk_uint8> again;
    status.WriteStoredEntry(&again);
    status.ExportRecords(&again);
    status.DetachArea();
    return 0;
}
