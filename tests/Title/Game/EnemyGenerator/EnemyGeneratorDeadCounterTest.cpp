// The dead counter: its 2832-byte block form, merging a block's table ids, counts and item-pack
// words by slot and id, clearing transient bits, saved blocks (and their refusal when malformed)
// and the guest block.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/EnemyGeneratorDeadCounterWriter.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorDeadCounterTest {

using EnemyGeneratorBlockTestSupport::kMapId;
using EnemyGeneratorBlockTestSupport::kSlot;
using Counter = EnemyGeneratorDeadCounter;
using ZKTest::DeadCounterEntry;
using ZKTest::WriteDeadCounterBlock;

// Fixture around one counter whose block for slot kSlot starts out owned by map kMapId. A test
// fills that block either with Load, which goes through the saved byte form, or with BuildTable,
// which merges ids from a generator table, and then reads it back through Ids, GetCount or the raw
// words.
class DeadCounterTest : public EnemyGeneratorBlockTestSupport::BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        // Made after the area is in slot 3, so block 3 belongs to its map.
        counter = std::make_unique<Counter>();
    }
    // The counter goes first, while the maps and areas the base fixture set up still exist.
    void TearDown() override {
        counter.reset();
        BlockTest::TearDown();
    }

    // A generator table of the ids, in the order given.
    void BuildTable(const std::vector<zk_uint32>& ids) {
        ZKTest::ParamTableDescription description;
        // With sorting off the writer keeps the rows as given, so a test can hand the counter a
        // table that is not ascending.
        description.sortById = false;
        for (zk_uint32 id : ids) {
            ZKTest::ParamTableRow row;
            row.id = id;
            row.data = ZKTest::Bytes(4, 0);
            description.rows.push_back(row);
        }
        // The bytes are held in a member beside the table, so the buffer it was built from is
        // still there after this helper returns.
        tableBytes = ZKTest::WriteParamTable(description).bytes;
        table = ParamTable(tableBytes.data(), tableBytes.size());
        counter->BuildTable(kMapId, &table);
    }
    // Lists only the first count positions, so leftovers in free positions never show. A slot
    // without a block also gives an empty list; tests that must tell the two apart check GetBlock
    // themselves.
    std::vector<zk_uint16> Ids() const {
        const Counter::Block* block = counter->GetBlock(kSlot);
        return block != nullptr ? std::vector<zk_uint16>(block->ids, block->ids + block->count) : std::vector<zk_uint16>{};
    }
    // The target block is picked by the map id inside the bytes, not by a slot argument. A failed
    // ASSERT in here ends only this helper, and the calling test runs on with the failure
    // recorded.
    void Load(const std::vector<DeadCounterEntry>& entries) {
        const std::vector<zk_uint8> bytes = WriteDeadCounterBlock(kMapId, entries);
        ASSERT_EQ(counter->LoadBlock(bytes.data(), bytes.size()), Counter::LoadResult::Loaded);
    }

    std::unique_ptr<Counter> counter;
    ZKTest::Bytes tableBytes;
    ParamTable table;
};

TEST_F(DeadCounterTest, TheBlockFormKeepsEveryFieldAtItsOffset) {
    // The values are picked to expose mix-ups: 0x11223344 has four different bytes, so a swapped
    // byte order would show, and 255 is the largest count a byte holds.
    const std::vector<zk_uint8> saved =
        WriteDeadCounterBlock(kMapId, {{3, 7, 0x11223344, 0x00800001}, {9, 255, 5, 6}});
    ASSERT_EQ(counter->LoadBlock(saved.data(), saved.size()), Counter::LoadResult::Loaded);
    const Counter::Block* block = counter->GetBlock(kSlot);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mapId, kMapId);
    EXPECT_EQ(Ids(), (std::vector<zk_uint16>{3, 9}));
    EXPECT_EQ(counter->GetCount(kSlot, 3), 7);
    EXPECT_EQ(block->wordsA[0], 0x11223344u);
    EXPECT_EQ(block->wordsB[0], 0x00800001u);
    zk_uint8 copy[Counter::kBlockSize];
    ASSERT_TRUE(counter->CopyBlock(copy, kMapId));
    // Comparing the whole copy with the saved bytes covers every offset and the free tail at once,
    // and proves that the form is exactly kBlockSize long.
    EXPECT_EQ(std::vector<zk_uint8>(copy, copy + sizeof(copy)), saved);
    // No block belongs to this map id, so the copy is refused.
    EXPECT_FALSE(counter->CopyBlock(copy, kMapId + 1));
}

// New ids are merged in order and the entries already there keep their counts; a free position
// keeps only bit 23 of its word B.
TEST_F(DeadCounterTest, BuildingATableMergesItsIdsInOrder) {
    Load({{3, 4, 1, 2}, {9, 6, 3, 4}});
    Counter::Block* block = counter->GetBlock(kSlot);
    ASSERT_NE(block, nullptr);
    // 5 lands between 3 and 9, so 9 moves from position 1 to position 2. Its count 6 and its word
    // A 3 must move along with the id, or they would end up describing another entry.
    BuildTable({5});
    EXPECT_EQ(Ids(), (std::vector<zk_uint16>{3, 5, 9}));
    EXPECT_EQ(counter->GetCount(kSlot, 3), 4);
    EXPECT_EQ(counter->GetCount(kSlot, 5), 0);
    EXPECT_EQ(counter->GetCount(kSlot, 9), 6);
    EXPECT_EQ(block->wordsA[2], 3u);

    // 5 is already present and must not be entered twice. 1 goes in at the front and pushes 9 on
    // to position 3, which is where its word A is looked up next.
    BuildTable({1, 5, 12, 20});
    EXPECT_EQ(Ids(), (std::vector<zk_uint16>{1, 3, 5, 9, 12, 20}));
    EXPECT_EQ(counter->GetCount(kSlot, 9), 6);
    EXPECT_EQ(block->wordsA[3], 3u);

    // A table that is not ascending (or holds ids past 16 bits) cannot break the order.
    BuildTable({30, 25, 0x12345, 40});
    EXPECT_EQ(Ids(), (std::vector<zk_uint16>{1, 3, 5, 9, 12, 20, 30, 40}));
}

TEST_F(DeadCounterTest, AFreePositionKeepsOnlyBit23OfItsWordB) {
    Load({});
    Counter::Block* block = counter->GetBlock(kSlot);
    ASSERT_NE(block, nullptr);
    // Stale words are planted in positions 0 and 1 while the block is empty; ids 4 and 8 then take
    // those positions. Word B of position 0 goes from bit 23 plus 0x7 to bit 23 alone, and that of
    // position 1 from 0x7 to 0.
    block->wordsA[0] = 5;
    block->wordsB[0] = Counter::kKeptWordBit | 0x7;
    block->wordsB[1] = 0x7;
    BuildTable({4, 8});
    EXPECT_EQ(block->wordsA[0], 0u);
    EXPECT_EQ(block->wordsB[0], Counter::kKeptWordBit);
    EXPECT_EQ(block->wordsB[1], 0u);
}

TEST_F(DeadCounterTest, AFullBlockTakesASmallerIdInOrderAndDropsItsLargest) {
    // Fills every position with the even ids from 10 to 10 + 2 * 255 = 520, each with count 1.
    Load(ZKTest::DeadCounterRun(10, 2, Counter::kEntryCount, 1));
    // 1000 is above the largest id, so in a full block it is the one that falls out and nothing
    // moves.
    BuildTable({1000});
    EXPECT_EQ(counter->GetCount(kSlot, 1000), 0);
    std::vector<zk_uint16> ids = Ids();
    ASSERT_EQ(ids.size(), Counter::kEntryCount);
    EXPECT_EQ(ids.back(), 520);

    // 11 fits between 10 and 12. The entries after it move up one position, which pushes out 520
    // together with its count and leaves 518 last.
    BuildTable({11});
    ids = Ids();
    ASSERT_EQ(ids.size(), Counter::kEntryCount);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 11);
    EXPECT_EQ(ids.back(), 518);
    EXPECT_EQ(counter->GetCount(kSlot, 520), 0);
    EXPECT_EQ(counter->GetCount(kSlot, 518), 1);
}

TEST_F(DeadCounterTest, CountsSaturateAndAbsentIdsDoNothing) {
    BuildTable({2, 6});
    // A count that wrapped at 256 would read 300 - 256 = 44 here instead of staying at 255.
    for (int i = 0; i < 300; ++i) counter->Increment(kSlot, 6);
    EXPECT_EQ(counter->GetCount(kSlot, 6), 255);
    // 4 would sort between 2 and 6, but counting does not create entries; only a merge or a load
    // adds ids.
    counter->Increment(kSlot, 4);
    EXPECT_EQ(counter->GetCount(kSlot, 4), 0);
    EXPECT_EQ(Ids(), (std::vector<zk_uint16>{2, 6}));
    counter->ResetCount(kSlot, 6);
    EXPECT_EQ(counter->GetCount(kSlot, 6), 0);
    // Slots outside 0..41 have no block.
    counter->Increment(Counter::kSlotCount, 2);
    EXPECT_EQ(counter->GetCount(Counter::kSlotCount, 2), 0);
    EXPECT_EQ(counter->GetCount(-1, 2), 0);
}

TEST_F(DeadCounterTest, ALinkLoadsFromOrBindsItsEntrysWords) {
    // Word A is the lot id, word B the save word: offered 0x5, remaining 0x3, lot type 1, keep.
    const zk_uint32 word = 0x5u | (0x3u << 10) | (1u << 20) | (1u << 23);
    Load({{7, 0, 1234, word}});
    MapItemPackLink read;
    // ReadEntry fills the link from the entry's two words, and the link packs them back into the
    // same save word. BindEntry below fills the link as well, and also hands out pointers to the
    // words inside the block.
    counter->ReadEntry(kSlot, 7, &read);
    EXPECT_EQ(read.lotId, 1234);
    EXPECT_EQ(read.remainingMask, 0x3);
    EXPECT_EQ(read.GetSaveWord(), word);
    EnemyGeneratorPackWords words;
    MapItemPackLink bound;
    counter->BindEntry(kSlot, 7, &words, &bound);
    EXPECT_EQ(words.lotId, &counter->GetBlock(kSlot)->wordsA[0]);
    EXPECT_EQ(words.saveWord, &counter->GetBlock(kSlot)->wordsB[0]);
    EXPECT_EQ(bound.GetSaveWord(), word);
    EnemyGeneratorPackWords none;
    MapItemPackLink absent;
    // Id 8 has no entry, so the pointers stay null and the link ends with lot id 0 and no lot
    // type.
    counter->BindEntry(kSlot, 8, &none, &absent);
    counter->ReadEntry(kSlot, 8, &absent);
    EXPECT_EQ(none.saveWord, nullptr);
    EXPECT_EQ(absent.lotId, 0);
    EXPECT_EQ(absent.lotType, MapItemPackLink::kNoLotType);
}

TEST_F(DeadCounterTest, ClearingTransientBitsSparesWordsWithBit23) {
    // The two words differ only in bit 23. The first has it and stays whole; the second loses bits
    // 10 to 19 and bit 22, the mask 0x004FFC00, which turns 0xFF7FFFFF into 0xFF3003FF.
    Load({{1, 0, 0, 0xFFFFFFFFu}, {2, 0, 0, 0xFF7FFFFFu}});
    Counter::Block* block = counter->GetBlock(kSlot);
    // Position 200 lies far beyond the two entries in use, so this shows that the sweep covers
    // free positions too. Bits 10 and 22 are both in the cleared mask, which leaves 0.
    block->wordsB[200] = 0x00400400u;
    counter->ClearTransientBits(kMapId);
    EXPECT_EQ(block->wordsB[0], 0xFFFFFFFFu);
    EXPECT_EQ(block->wordsB[1], 0xFF3003FFu);
    EXPECT_EQ(block->wordsB[200], 0u);
}

// A saved block of map -1 is ignored; one the counter has no block for, or a malformed one, is
// refused and nothing changes.
TEST_F(DeadCounterTest, SavedBlocksAreCheckedBeforeTheyLoad) {
    Load({{3, 1, 0, 0}});
    struct Case {
        const char* name;
        std::vector<zk_uint8> bytes;
        Counter::LoadResult expected;
    };
    // The last argument sets the stored count apart from the entries written, here one more than
    // the 256 positions.
    std::vector<zk_uint8> longCount = WriteDeadCounterBlock(kMapId, {{1, 9, 0, 0}}, 257);
    const std::vector<Case> cases = {
        {"free", WriteDeadCounterBlock(-1, {{1, 9, 0, 0}}), Counter::LoadResult::Ignored},
        {"map not loaded", WriteDeadCounterBlock(kMapId + 1, {{1, 9, 0, 0}}), Counter::LoadResult::NoBlock},
        {"count above 256", longCount, Counter::LoadResult::Malformed},
        {"ids descending", WriteDeadCounterBlock(kMapId, {{5, 9, 0, 0}, {4, 9, 0, 0}}), Counter::LoadResult::Malformed},
        {"id repeated", WriteDeadCounterBlock(kMapId, {{5, 9, 0, 0}, {5, 9, 0, 0}}), Counter::LoadResult::Malformed},
        {"count over a free position", WriteDeadCounterBlock(kMapId, {{5, 9, 0, 0}}, 2), Counter::LoadResult::Malformed},
        {"id after a free position", WriteDeadCounterBlock(kMapId, {{5, 9, 0, 0}, {0, 0, 0, 0}, {8, 9, 0, 0}}, 1),
         Counter::LoadResult::Malformed},
        {"short", std::vector<zk_uint8>(Counter::kBlockSize - 1, 0), Counter::LoadResult::Malformed},
    };
    // All cases run against the same counter, so the block loaded at the start, id 3 with count 1,
    // has to survive each of them in turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(counter->LoadBlock(c.bytes.data(), c.bytes.size()), c.expected);
        EXPECT_EQ(Ids(), std::vector<zk_uint16>{3});
        EXPECT_EQ(counter->GetCount(kSlot, 3), 1);
    }
    EXPECT_EQ(counter->LoadBlock(nullptr, Counter::kBlockSize), Counter::LoadResult::Malformed);
}

// While a guest, the slot's block is the host's copy, and only while it belongs to the slot's map.
TEST_F(DeadCounterTest, AGuestCountsInTheHostsBlockOfTheBoundMap) {
    Load({{4, 1, 0, 0}});
    NetRegistryStandIn registry;
    NetSummonManager summons(nullptr, nullptr);
    // The watched map starts as -1, so at first the guest is bound to no map.
    NetSummonTestSupport::StubJoin* bound = NetSummonTestSupport::BindWatchedMap(summons, -1);
    registry.summons = &summons;
    registry.guestInOtherWorld = true;
    SetNetManagerRegistry(&registry);
    // The own block for this slot is loaded, yet a guest does not fall back to it.
    EXPECT_EQ(counter->GetBlock(kSlot), nullptr);
    const std::vector<zk_uint8> host = WriteDeadCounterBlock(kMapId, {{4, 20, 0, 0}, {6, 2, 0, 0}});
    // The guest block takes its map from the host's bytes, so it serves the slot even though the
    // watched map is still -1.
    ASSERT_EQ(counter->StoreVisitEntry(host.data(), host.size()), Counter::LoadResult::Loaded);
    EXPECT_EQ(counter->GetBlock(kSlot), &counter->GetGuestBlock());
    EXPECT_EQ(counter->GetCount(kSlot, 4), 20);
    counter->Increment(kSlot, 6);
    EXPECT_EQ(counter->GetCount(kSlot, 6), 3);
    const std::vector<zk_uint8> bad = WriteDeadCounterBlock(kMapId, {{9, 0, 0, 0}, {8, 0, 0, 0}});
    // A descending pair is refused as in LoadBlock, and the host's counts already stored stay as
    // they were.
    EXPECT_EQ(counter->StoreVisitEntry(bad.data(), bad.size()), Counter::LoadResult::Malformed);
    EXPECT_EQ(counter->GetCount(kSlot, 4), 20);

    counter->ClearVisitEntry();
    EXPECT_EQ(counter->GetBlock(kSlot), nullptr);
    bound->watchedId = kMapId;
    // Clearing took the block away from its map but kept its entries. Binding it to the watched
    // map brings them back, with id 6 still at 2 + 1 = 3.
    counter->BindGuestMap();
    EXPECT_EQ(counter->GetCount(kSlot, 6), 3);

    // Back home, the own block never saw the guest's counts.
    registry.guestInOtherWorld = false;
    EXPECT_EQ(counter->GetCount(kSlot, 4), 1);
    EXPECT_EQ(counter->GetCount(kSlot, 6), 0);
    // The registry is a local of this test, so the global pointer to it is taken back before it
    // goes out of scope.
    SetNetManagerRegistry(nullptr);
}

// With a world list each block takes the map id of its list entry, the rest stay free; a list
// longer than the 42 blocks gives only its first 42 maps a block.
TEST_F(DeadCounterTest, AResetNamesTheBlocksAfterTheWorldList) {
    struct Case {
        zk_int32 listed;
        zk_int32 withBlock;
    };
    const zk_int32 before = maps->GetWorldListCount();
    // The area leaves its slot, so a map id found there after a reset can only come from the list.
    ZKTest::SetMapAreaCtrl(maps, kSlot, nullptr);
    for (const Case& c : {Case{3, 3}, Case{42, 42}, Case{50, 42}}) {
        SCOPED_TRACE(c.listed);
        const ZKTest::Bytes list = ZKTest::WriteMapWorldList(ZKTest::NumberedMapWorldListLines(c.listed));
        ASSERT_TRUE(maps->LoadWorldList(list.data(), list.size()));
        ASSERT_EQ(maps->GetWorldListCount(), c.listed);
        counter->Increment(kSlot, 4);
        counter->Reset();
        for (zk_int32 slot = 0; slot < Counter::kSlotCount; ++slot) {
            // Entry n of the numbered list is map 0x0A000000 + n * 0x10000, so slot 2 expects
            // 0x0A020000 and slot 41 expects 0x0A290000. With three maps listed, slots 3 to 41
            // stay at -1, and GetBlock still returns a block for them.
            const zk_int32 expected = slot < c.withBlock ? 0x0A000000 + slot * 0x10000 : -1;
            EXPECT_EQ(counter->GetBlock(slot)->mapId, expected) << slot;
            EXPECT_EQ(counter->GetBlock(slot)->count, 0);
        }
        EXPECT_EQ(counter->GetGuestBlock().mapId, -1);
        // Each round starts without a list, and the reset after the loop depends on the last one
        // being gone.
        maps->DestroyWorldList();
    }
    ASSERT_EQ(before, 0);
    // Without a list the blocks follow the areas placed in their slots.
    ZKTest::SetMapAreaCtrl(maps, kSlot, &area);
    counter->Reset();
    EXPECT_EQ(counter->GetBlock(kSlot)->mapId, kMapId);
    EXPECT_EQ(counter->GetBlock(0)->mapId, -1);
}

}  // namespace EnemyGeneratorDeadCounterTest
