// The map objects whose item state the save keeps: records made from a map object's state-act
// state and item-drop link, the 1540-byte block they are stored in, reading a block back (formats
// 100 and 101, a guest skipping it) and applying it to the live objects; a picked-up pack lists its
// object, and the save item writes and reads the block.
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Game/Map/ItemPack/MapLotPackBlockTestSupport.h"
#include "Title/Game/Map/ItemPack/MapObjLotPackTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapObjItemStateListTest {

using namespace EnemyGeneratorBlockTestSupport;
using namespace MapLotPackBlockTestSupport;

// A map object of the test area at entity index 0 with a model, an item drop and a state-act
// component whose control answers state 7.
class ItemObject : public ZKTest::DummyPolyMapEntity {
public:
    explicit ItemObject(const MapParamRow& row) : drop(row) {
        SetPartType(1);
        SetAreaSlot(kSlot);
        SetIndex(0);
        ctrl.state = 7;
        stateAct.SetCtrl(&ctrl);
        AddComponent(&model);
        AddComponent(&drop);
        AddComponent(&stateAct);
    }
    ~ItemObject() override {
        RemoveComponent(&stateAct, false);
        RemoveComponent(&drop, false);
        RemoveComponent(&model, false);
    }
    MapItemPackLink& Link() { return drop.GetPack().GetLink(); }

    ZKTest::FakeStateActCtrl ctrl;
    MapModelComponent model;
    MapObjItemDropComponent drop;
    MapObjStateActComponent stateAct;
};

class ItemStateListTest : public LotPackBlockTest {
protected:
    void TearDown() override {
        SetNetManagerRegistry(nullptr);
        LotPackBlockTest::TearDown();
    }
    static void GiveLot(MapItemPackLink& link) {
        link.lotType = kMapItemLotOther;
        link.lotId = kLotId;
        link.offeredMask = 0x5;
        link.remainingMask = 0x1;
    }
    // A block of the records (handle word, state, offered mask, lot id) and the count.
    static std::vector<zk_uint8> Block(const std::vector<MapObjItemStateList::Record>& records,
                                       zk_uint32 count) {
        std::vector<zk_uint8> block(MapObjItemStateList::kByteSize, 0);
        for (size_t i = 0; i < records.size(); ++i) {
            zk_uint8* at = block.data() + i * MapObjItemStateList::kRecordSize;
            ZKUT::StoreLittleEndian32(at, records[i].handle.GetWord());
            at[4] = records[i].state;
            ZKUT::StoreLittleEndian16(at + 6, records[i].offeredMask);
            ZKUT::StoreLittleEndian32(at + 8, static_cast<zk_uint32>(records[i].lotId));
        }
        ZKUT::StoreLittleEndian32(block.data() + MapObjItemStateList::kCountOffset, count);
        return block;
    }
    static MapObjItemStateList::Record Rec(GameEntityHandle handle, zk_uint8 state, zk_uint16 mask,
                                           zk_int32 lot) {
        MapObjItemStateList::Record record;
        record.handle = handle;
        record.state = state;
        record.offeredMask = mask;
        record.lotId = lot;
        return record;
    }

    MapObjItemStateList list;
};

TEST_F(ItemStateListTest, AnAddedObjectIsRecordedAndTheListHoldsAtMost128) {
    ItemObject object(row);
    const GameEntityHandle handle = Enter(object);
    GiveLot(object.Link());
    EXPECT_FALSE(list.Add(nullptr));

    ASSERT_TRUE(list.Add(&object));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetRecord(0).handle, handle);
    EXPECT_EQ(list.GetRecord(0).state, 7);
    EXPECT_EQ(list.GetRecord(0).offeredMask, 0x5);
    EXPECT_EQ(list.GetRecord(0).lotId, kLotId);

    for (zk_int32 i = 1; i < MapObjItemStateList::kRecordCapacity; ++i) ASSERT_TRUE(list.Add(&object));
    object.ctrl.state = 9;
    EXPECT_FALSE(list.Add(&object)) << "the 129th";
    EXPECT_EQ(list.GetCount(), 128);
    EXPECT_EQ(list.GetRecord(127).state, 7);

    list.Remove(&object);
    EXPECT_EQ(list.GetCount(), 127);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ItemStateListTest, StoreWritesTheRecordsAndCountAndACompleteSaveEmptiesTheList) {
    ItemObject object(row);
    const GameEntityHandle handle = Enter(object);
    GiveLot(object.Link());
    ASSERT_TRUE(list.Add(&object));
    ASSERT_TRUE(list.Add(&object));

    list.Store();
    const std::vector<zk_uint8> expected =
        Block({Rec(handle, 7, 0x5, kLotId), Rec(handle, 7, 0x5, kLotId)}, 2);
    EXPECT_EQ(std::memcmp(list.GetBlock(), expected.data(), MapObjItemStateList::kByteSize), 0);

    NetRegistryStandIn registry;
    GetGameWorld()->SetMultiplayFlag(true);
    SetNetManagerRegistry(&registry);
    list.SetCompleteSave(true);
    list.Store();
    EXPECT_EQ(list.GetCount(), 2) << "a guest stores nothing";
    GetGameWorld()->SetMultiplayFlag(false);
    SetNetManagerRegistry(nullptr);

    list.Store();
    EXPECT_EQ(list.GetCount(), 0);
    const std::vector<zk_uint8> empty = Block({}, 0);
    EXPECT_EQ(std::memcmp(list.GetBlock(), empty.data(), MapObjItemStateList::kByteSize), 0);
}

TEST_F(ItemStateListTest, OnlyFormats100And101LoadAndAGuestSkipsTheBlock) {
    ItemObject object(row);
    Enter(object);
    ASSERT_TRUE(list.Add(&object));
    const std::vector<zk_uint8> block = Block({Rec(GameEntityHandle(0x1234u), 1, 2, 3)}, 1);

    for (const zk_int32 format : {0, 99, 102}) {
        EXPECT_FALSE(list.Load(format, block.data(), block.size())) << format;
        EXPECT_EQ(list.GetCount(), 1) << format;
        EXPECT_EQ(list.GetFormat(), 0) << format;
    }
    EXPECT_FALSE(list.Load(101, block.data(), block.size() - 1)) << "a short block";
    EXPECT_EQ(list.GetCount(), 1);

    NetRegistryStandIn registry;
    GetGameWorld()->SetMultiplayFlag(true);
    SetNetManagerRegistry(&registry);
    EXPECT_TRUE(list.Load(101, block.data(), block.size()));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetFormat(), 0);
    GetGameWorld()->SetMultiplayFlag(false);
    SetNetManagerRegistry(nullptr);

    ASSERT_TRUE(list.Load(100, block.data(), block.size()));
    EXPECT_EQ(list.GetCount(), 0) << "a load clears the list";
    EXPECT_EQ(list.GetFormat(), 100);
    EXPECT_EQ(std::memcmp(list.GetBlock(), block.data(), block.size()), 0);
}

TEST_F(ItemStateListTest, ApplyRestoresLiveObjectsOnlyAndFormat100KeepsTheOfferedMask) {
    struct Case {
        zk_int32 format;
        zk_uint16 mask;
    };
    for (const Case c : {Case{101, 0x3}, Case{100, 0x8}}) {
        SCOPED_TRACE(c.format);
        ItemObject object(row);
        const GameEntityHandle handle = Enter(object);
        object.Link().offeredMask = 0x8;
        object.Link().remainingMask = 0x8;
        object.Link().bonus = 1;
        object.ctrl.state = 0;
        // Entity index 5 is not in the area's table; area slot 9 has no area.
        const GameEntityHandle gone = GameEntityHandle::MakeMapEntity(kSlot, 0, 5);
        const GameEntityHandle noArea = GameEntityHandle::MakeMapEntity(9, 0, 0);
        const std::vector<zk_uint8> block =
            Block({Rec(gone, 4, 1, 11), Rec(noArea, 4, 1, 12), Rec(handle, 4, 0x3, kLotId)}, 3);
        MapObjItemStateList applied;
        ASSERT_TRUE(applied.Load(c.format, block.data(), block.size()));

        applied.Apply();
        EXPECT_EQ(object.ctrl.state, 4);
        const MapItemPackLink& link = object.Link();
        EXPECT_EQ(link.lotId, kLotId);
        EXPECT_EQ(link.offeredMask, c.mask);
        EXPECT_EQ(link.remainingMask, 0);
        EXPECT_EQ(link.taken, 1);
        EXPECT_EQ(link.bonus, 0);
        EXPECT_TRUE(link.id.IsNull());
        ASSERT_EQ(applied.GetCount(), 1) << "only the live object is listed again";
        EXPECT_EQ(applied.GetRecord(0).handle, handle);

        applied.Apply();
        EXPECT_EQ(applied.GetCount(), 1) << "a later area's set-up does not list it twice";
    }
}

TEST_F(ItemStateListTest, ACountAboveTheCapacityReadsAs128AndNothingAppliesWithoutABlock) {
    ItemObject object(row);
    Enter(object);
    object.ctrl.state = 0;
    list.Apply();
    EXPECT_EQ(object.ctrl.state, 0);
    EXPECT_EQ(list.GetCount(), 0);

    std::vector<zk_uint8> block = Block({}, 0xFFFFFFFFu);
    EXPECT_EQ(MapObjItemStateList::ReadCount(block.data()), 128);
    ASSERT_TRUE(list.Load(101, block.data(), block.size()));
    list.Apply();
    EXPECT_EQ(list.GetCount(), 0) << "zero handles name no object";
}

TEST_F(ItemStateListTest, APickedUpPackListsItsMapObjectInTheMapsList) {
    ItemObject object(row);
    const GameEntityHandle handle = Enter(object);
    MapObjItemStateList* mapList = maps->GetObjItemStateList();
    mapList->Clear();
    object.drop.RespawnLot();
    ASSERT_TRUE(object.drop.GetPack().IsAlive());

    ASSERT_TRUE(packs.PickUp(object.Link().id));
    ASSERT_EQ(mapList->GetCount(), 1);
    EXPECT_EQ(mapList->GetRecord(0).handle, handle);
    EXPECT_EQ(mapList->GetRecord(0).lotId, kLotId);
    EXPECT_EQ(mapList->GetRecord(0).state, 7);
    mapList->Clear();
}

// The save item of the character list: a save outside a boss battle empties the list and writes
// the empty block; a read block of format 101 is taken by the map's list.
TEST_F(ItemStateListTest, TheSaveItemWritesTheBlockAndTheListTakesItBack) {
    SaveDataSectionLists* lists = game->GetSaveLoadSystem()->GetSectionLists();
    ASSERT_NE(lists, nullptr);
    lists->context.gameData = game->GetGameDataManager();
    ItemObject object(row);
    const GameEntityHandle handle = Enter(object);
    MapObjItemStateList* mapList = maps->GetObjItemStateList();
    mapList->Clear();
    ASSERT_TRUE(mapList->Add(&object));

    std::vector<zk_uint8> bytes(lists->character.totalSize, 0);
    ZKIO::ZKMemoryOutputStream out(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    WriteSections(out, lists->character, 4);
    EXPECT_EQ(mapList->GetCount(), 0);

    // Find the block by walking the section headers.
    size_t at = 0;
    zk_uint32 version = 0;
    for (;;) {
        ASSERT_LE(at + SaveDataSections::kHeaderSize, bytes.size());
        const zk_uint32 id = ZKUT::LoadLittleEndian32(&bytes[at]);
        const zk_uint32 size = ZKUT::LoadLittleEndian32(&bytes[at + 8]);
        ASSERT_NE(id, SaveDataSections::kEndId);
        if (id == SaveDataSections::IdOfSlot(13)) {
            version = ZKUT::LoadLittleEndian32(&bytes[at + 4]);
            ASSERT_EQ(size, MapObjItemStateList::kByteSize);
            break;
        }
        at += SaveDataSections::kHeaderSize + size;
    }
    EXPECT_EQ(version, 101u);
    zk_uint8* block = &bytes[at + SaveDataSections::kHeaderSize];
    const std::vector<zk_uint8> empty = Block({}, 0);
    EXPECT_EQ(std::memcmp(block, empty.data(), empty.size()), 0);

    const std::vector<zk_uint8> saved = Block({Rec(handle, 2, 0x1, kLotId)}, 1);
    std::memcpy(block, saved.data(), saved.size());
    ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    // The other sections of the list may refuse what this bare game wrote; only this block is looked at.
    ReadSections(in, lists->character, SaveDataSections::kPassApply);
    EXPECT_EQ(mapList->GetFormat(), 101);
    EXPECT_EQ(std::memcmp(mapList->GetBlock(), saved.data(), saved.size()), 0);
    mapList->Clear();
}

}  // namespace MapObjItemStateListTest
