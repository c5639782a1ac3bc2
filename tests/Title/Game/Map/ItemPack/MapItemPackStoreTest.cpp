// The map's item-pack store: its block layout, the dropped packs saved and restored, the special
// lot masks, the stamp table and the block read from a save.
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace MapItemPackStoreTest {

// Gives every entry a quantity of 1. An item id of 0 is appended like the others, which is how the
// test for unnamed items gets its entry.
MapItemPackRecord Items(std::initializer_list<zk_uint32> items) {
    MapItemPackRecord record;
    for (zk_uint32 item : items) {
        MapItemPackEntry entry;
        entry.itemId = item;
        entry.quantity = 1;
        record.Append(entry);
    }
    return record;
}

// Makes a pack of kind 2, the kind that the store saves. Only x varies, so a restored pack can be
// recognised by it; y is always 2, which lets a test see that the pack has not fallen.
MapItemPackId Drop(MapItemPackSystem& system, std::initializer_list<zk_uint32> items, zk_float32 x) {
    MapItemPackRequest request;
    request.kind = 2;
    request.contents = Items(items);
    request.matrix.row[3] = {x, 2.0f, 3.0f, 1.0f};
    return system.Create(request);
}

class MapItemPackStoreTest : public ::testing::Test {
protected:
    void SetUp() override { system.Initialize(); }
    void TearDown() override { system.Finalize(); }
    MapItemPackSystem system;
    MapItemPackStore store;
};

// The offsets follow from the sizes: 32 slots of 152 bytes end at 4864, 100 bytes of masks end at
// 4964, eight 4-byte ids end at 4996, and eight 2-byte stamps end at 5012. A change to any part
// moves those after it and breaks the layout of saved blocks.
TEST_F(MapItemPackStoreTest, BlockLayoutPutsMasksAndStampsAtTheirOffsets) {
    EXPECT_EQ(MapItemPackStore::kByteSize, 5012u);
    EXPECT_EQ(MapItemPackStore::kMaskOffset, 4864u);
    EXPECT_EQ(MapItemPackStore::kStampIdOffset, 4964u);
    EXPECT_EQ(MapItemPackStore::kStampOffset, 4996u);
    *store.GetSpecialLotMask(3, 9) = 0xBEEF;
    store.SetStamp(42, 0x1234);
    Drop(system, {7}, 1.0f);
    std::vector<zk_uint8> bytes(MapItemPackStore::kByteSize);
    store.SaveItem(system, bytes.data());
    // Type 3 with index 9 lies at 4864 + 18 = 4882. Only the index moves the offset here; the type
    // adds nothing.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(&bytes[4864 + 9 * 2]), 0xBEEF);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[4964]), 42u);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(&bytes[4996]), 0x1234);
    // The first slot holds the pack; the second is empty with extra value -1.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[4]), 7u);
    // The second slot starts at byte 152 and its extra value lies 148 bytes into it, at byte 300.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[152 + 148]), 0xFFFFFFFFu);
}

TEST_F(MapItemPackStoreTest, SpecialLotMasksSelectByIndexAndCheckTypeRange) {
    // Types 2 and 5 give the same pointer for the same index, so a mask written under one type is
    // read under the other.
    EXPECT_EQ(store.GetSpecialLotMask(2, 4), store.GetSpecialLotMask(5, 4));
    EXPECT_NE(store.GetSpecialLotMask(2, 4), store.GetSpecialLotMask(2, 5));
    // The pairs sit just outside each limit: types 1 and 6 around the range 2 to 5, and indexes -1
    // and 10 around 0 to 9. Callers get null and must check for it before writing.
    for (auto bad : std::vector<std::pair<zk_int32, zk_int32>>{{1, 0}, {6, 0}, {2, -1}, {2, 10}})
        EXPECT_EQ(store.GetSpecialLotMask(bad.first, bad.second), nullptr);
}

TEST_F(MapItemPackStoreTest, StampTableKeepsEightIdsAndDropsTheNinth) {
    for (zk_int32 id = 1; id <= 8; ++id) store.SetStamp(id, static_cast<zk_uint16>(100 + id));
    store.SetStamp(9, 999);
    // An id without an entry reads as 0, so a caller cannot tell a missing stamp from a stored 0.
    // The ninth id pushes none of the first eight out.
    EXPECT_EQ(store.GetStamp(9), 0);
    for (zk_int32 id = 1; id <= 8; ++id) EXPECT_EQ(store.GetStamp(id), 100 + id);
    store.SetStamp(3, 7);  // an existing key is overwritten
    EXPECT_EQ(store.GetStamp(3), 7);
    store.SetStamp(0, 5);
    store.SetStamp(-4, 5);
    EXPECT_EQ(store.GetStamp(0), 0);
    EXPECT_EQ(store.GetStamp(-4), 0);
}

// Two packs are saved and then restored into the system that still holds them. The pool ends with
// two and not four, so the restore replaces what was there, and it does so without telling the
// announcer.
TEST_F(MapItemPackStoreTest, RestoredDroppedPacksRestAtOnceAndAreNotAnnounced) {
    class Announcer : public MapItemPackAnnouncer {
    public:
        void AnnounceCreated(const MapItemPackId&, const MapItemPackPlacement&) override { ++created; }
        void AnnounceRemoved(const MapItemPackId&) override { ++removed; }
        bool NeedsHostConsent(const MapItemPackId&, const MapItemPackRecord&) override { return false; }
        void RequestPickUp(const MapItemPackId&) override {}
        void Flush() override {}
        zk_int32 created = 0, removed = 0;
    } announcer;
    Drop(system, {5, 6}, 1.0f);
    Drop(system, {8}, 4.0f);
    store.SaveDropped(system);
    // The announcer is set only after the drops and the save, so the counts of 0 below speak for
    // the restore alone.
    system.SetAnnouncer(&announcer);
    store.RestoreDropped(system);
    EXPECT_EQ(announcer.created, 0);
    EXPECT_EQ(announcer.removed, 0);
    // The system still has its announcer after the restore, so packs made later can be announced
    // as usual.
    EXPECT_EQ(system.GetAnnouncer(), &announcer);
    const MapItemPackPool* pool = system.GetPool(2);
    ASSERT_EQ(pool->GetActiveCount(), 2);
    const MapItemPack* first = pool->GetActive()[0];
    EXPECT_EQ(first->state, MapItemPack::kResting);
    EXPECT_FLOAT_EQ(first->GetPosition().x, 1.0f);
    EXPECT_EQ(first->contents.GetCount(), 2);
    // Half a second passes and the pack keeps its height of 2, so it was restored as lying still
    // and does not start to fall again.
    system.Update(0.5f);
    EXPECT_EQ(first->state, MapItemPack::kResting);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 2.0f);
    // The announcer is a local that is gone before TearDown finalizes the system, so the pointer
    // is taken back here.
    system.SetAnnouncer(nullptr);
}

TEST_F(MapItemPackStoreTest, SlotsWithAnUnnamedItemAreNotRestored) {
    // One entry with item 0 is enough to lose the whole slot: item 5 of the same pack is not
    // restored either.
    Drop(system, {5, 0}, 1.0f);
    Drop(system, {9}, 2.0f);
    store.SaveDropped(system);
    store.RestoreDropped(system);
    ASSERT_EQ(system.GetPool(2)->GetActiveCount(), 1);
    EXPECT_EQ(system.GetPool(2)->GetActive()[0]->contents.entries[0].itemId, 9u);
}

TEST_F(MapItemPackStoreTest, SaveKeepsAtMostThirtyTwoPacks) {
    // Thirty-two packs fill every slot, in the order they were made: slot 0 holds item 1 and slot
    // 31 holds item 32.
    for (zk_int32 i = 0; i < 32; ++i) Drop(system, {static_cast<zk_uint32>(i + 1)}, 0.0f);
    store.SaveDropped(system);
    for (zk_int32 i = 0; i < 32; ++i) EXPECT_EQ(store.GetSlot(i).contents.entries[0].itemId, zk_uint32(i + 1));
}

TEST_F(MapItemPackStoreTest, LoadItemReadsBothFormatsAndRefusesOthers) {
    store.SetStamp(11, 22);
    *store.GetSpecialLotMask(2, 0) = 3;
    Drop(system, {4}, 1.0f);
    std::vector<zk_uint8> bytes(MapItemPackStore::kByteSize);
    store.SaveItem(system, bytes.data());

    MapItemPackSystem other;
    other.Initialize();
    MapItemPackStore loaded;
    EXPECT_TRUE(loaded.LoadItem(other, 102, bytes.data(), bytes.size()));
    EXPECT_EQ(loaded.GetStamp(11), 22);
    // The mask was written under type 2 and is read here under type 4, since these types share
    // their masks.
    EXPECT_EQ(*loaded.GetSpecialLotMask(4, 0), 3);
    EXPECT_EQ(other.GetPool(2)->GetActiveCount(), 1);

    // The older format ends before the stamp table, which stays as it was.
    MapItemPackStore old;
    old.SetStamp(5, 6);
    // The buffer is the full block, cut short by the size passed in. Stamp 11 is in the bytes but
    // past that size, so it is not read, while the masks before it are.
    EXPECT_TRUE(old.LoadItem(other, 101, bytes.data(), MapItemPackStore::kOldByteSize));
    EXPECT_EQ(old.GetStamp(5), 6);
    EXPECT_EQ(old.GetStamp(11), 0);
    EXPECT_EQ(*old.GetSpecialLotMask(2, 0), 3);

    EXPECT_FALSE(loaded.LoadItem(other, 103, bytes.data(), bytes.size()));
    // The format number and the size must agree: 102 with the older size is refused, although 101
    // accepts that same size.
    EXPECT_FALSE(loaded.LoadItem(other, 102, bytes.data(), MapItemPackStore::kOldByteSize));
    // The fixture finalizes only its own system, so this local one has to be finalized here.
    other.Finalize();
}

TEST_F(MapItemPackStoreTest, BadBlocksLeaveTheStoreAsItWas) {
    store.SetStamp(1, 2);
    std::vector<zk_uint8> bytes(MapItemPackStore::kByteSize);
    store.Write(bytes.data());
    // A slot's entry count above eight is clamped, not read past.
    bytes[128] = 200;
    // Replaces the id of the first stamp, 1, with 77 and leaves its value alone. The clamped store
    // therefore finds the value 2 under 77.
    ZKUT::StoreLittleEndian32(&bytes[4964], 77);
    MapItemPackStore clamped;
    ASSERT_EQ(clamped.Read(bytes.data(), bytes.size()), MapItemPackStore::ReadResult::kOk);
    EXPECT_EQ(clamped.GetSlot(0).contents.GetCount(), 8);
    EXPECT_EQ(clamped.GetStamp(77), 2);
    // A position that is not a number refuses the whole block.
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    // The x position of slot 3 lies at 152 * 3 + 132 = 588. One bad slot anywhere makes the read
    // fail as a whole.
    std::memcpy(&bytes[152 * 3 + 132], &nan, 4);
    EXPECT_EQ(store.Read(bytes.data(), bytes.size()), MapItemPackStore::ReadResult::kBadPlacement);
    EXPECT_EQ(store.Read(bytes.data(), 100), MapItemPackStore::ReadResult::kBadSize);
    EXPECT_EQ(store.Read(nullptr, bytes.size()), MapItemPackStore::ReadResult::kBadSize);
    // The bytes hold id 77 where the store has id 1. That the store still knows 1 and not 77 shows
    // that a failed read copies nothing, not even the parts that were in order.
    EXPECT_EQ(store.GetStamp(1), 2);
    EXPECT_EQ(store.GetStamp(77), 0);
}

}  // namespace MapItemPackStoreTest
