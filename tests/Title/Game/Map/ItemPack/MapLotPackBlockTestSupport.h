// A block world (EnemyGeneratorBlockTestSupport) whose map objects place item lots: a pack system
// the test owns, pick-ups that always fit, recording lot-pack services and lot 700 of the "Other"
// table holding item 4321, and an instance row that names it. A test enters one object into the
// area's entity table and gets its handle.
#pragma once

#include <cstring>
#include <vector>

#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Game/Map/ItemPack/MapObjLotPackTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"

namespace MapLotPackBlockTestSupport {

constexpr zk_int32 kLotId = 700;
constexpr zk_uint32 kItem = 4321;

// Every pick-up fits.
class TakingServices : public MapItemPackServices {
public:
    bool ContentsFit(const MapItemPackRecord&) override { return true; }
    bool AddContents(const MapItemPackRecord&) override { return true; }
};

class LotPackBlockTest : public EnemyGeneratorBlockTestSupport::BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        packs.Initialize();
        packs.SetServices(&taking);
        services.packs = &packs;
        MapObjLotPacks::SetServices(&services);
        MapItemLot::SetServices(&lots);
        lots.AddLot(kMapItemLotOther, kLotId, kItem);
        instance.assign(40, 0);
        std::memcpy(&instance[MapObjLotPack::kLotIdAt], &kLotId, 4);
        row.data = instance.data();
        row.size = instance.size();
    }
    void TearDown() override {
        area.entityTable = nullptr;
        MapItemLot::SetServices(nullptr);
        MapObjLotPacks::SetServices(nullptr);
        packs.Finalize();
        BlockTest::TearDown();
    }
    // The object entered into the area's entity table (entity index 0 of the block slot); its
    // handle.
    GameEntityHandle Enter(MapEntity& object) {
        entities.entries = {&object};
        area.entityTable = &entities;
        return GameEntityHandle::MakeMapEntity(EnemyGeneratorBlockTestSupport::kSlot, 0, 0);
    }

    MapItemPackSystem packs;
    TakingServices taking;
    MapObjLotPackTest::FakeServices services;
    MapObjLotPackTest::FakeLots lots;
    std::vector<zk_uint8> instance;
    MapParamRow row;
    MapEntityTable entities;
};

}  // namespace MapLotPackBlockTestSupport
