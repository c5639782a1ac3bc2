// The owner link of an item pack: its save word, taking a lot, what becomes of the pack it holds
// and the item states of a save.
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

namespace MapItemPackLinkTest {

// Owner 7 and kind 0 are fixed, so two ids differ only in the serial, and a comparison that
// ignored it would take Id(9) for Id(2).
MapItemPackId Id(zk_uint32 serial) {
    return MapItemPackId::Make(7, serial, 0);
}

MapItemLotRequest Lot(zk_int32 type, zk_int32 id, zk_uint16 picked, zk_uint8 bonus = 0) {
    MapItemLotRequest lot;
    lot.lotType = type;
    lot.lotId = id;
    lot.pickedMask = picked;
    lot.bonusFlag = bonus;
    return lot;
}

TEST(MapItemPackLinkTest, TheSaveWordPacksMasksLotTypeAndFlagsAndLoadsBack) {
    MapItemPackLink link;
    link.offeredMask = 0x3FF;
    link.remainingMask = 0x201;
    link.lotType = 2;
    link.bonus = 1;
    link.keep = 1;
    link.taken = 1;
    // From the low end: ten bits of offered mask, ten of remaining mask, two of lot type, then
    // three one-bit flags. With these values the word is 0x1E807FF.
    const zk_uint32 word = 0x3FFu | (0x201u << 10) | (2u << 20) | (1u << 22) | (1u << 23) | (1u << 24);
    EXPECT_EQ(link.GetSaveWord(), word);
    MapItemPackLink loaded;
    // The save word carries no pack id, so Load has to drop the id set here; the lot id comes as
    // its own argument.
    loaded.id = Id(3);
    loaded.Load(word | 0xFE000000u, 55);  // bits above 24 are not the link's
    EXPECT_TRUE(loaded.id.IsNull());
    EXPECT_EQ(loaded.lotId, 55);
    EXPECT_EQ(loaded.GetSaveWord(), word);

    // No lot type is stored as 3 and comes back as none; an empty word clears the keep flag too.
    MapItemPackLink none;
    EXPECT_EQ(none.GetSaveWord(), 3u << 20);
    loaded.Load(3u << 20, 0);
    EXPECT_EQ(loaded.lotType, MapItemPackLink::kNoLotType);
    // Type bits of zero mean the real lot type 0, not kNoLotType, so an empty word does not load
    // as an unset link.
    loaded.Load(0, 0);
    EXPECT_EQ(loaded.lotType, 0);
    EXPECT_EQ(loaded.keep, 0);
}

TEST(MapItemPackLinkTest, TakingALotGathersOfferedSlotsAndADifferentLotStartsAfresh) {
    MapItemPackLink link;
    link.keep = 1;
    link.TakeLot(MapItemPackId::Null(), Lot(1, 700, 0x1));
    EXPECT_EQ(link.lotId, 0) << "the null id takes nothing";

    link.TakeLot(Id(1), Lot(1, 700, 0x1, 1));
    link.OnPickedUp(Id(1));
    // Same type and lot id as before, so the offered slots add up: 0x1 | 0x6 = 0x7. The remaining
    // mask holds only the new 0x6, because the pick-up had emptied it.
    link.TakeLot(Id(2), Lot(1, 700, 0x6));
    EXPECT_EQ(link.id, Id(2));
    EXPECT_EQ(link.offeredMask, 0x7);
    EXPECT_EQ(link.remainingMask, 0x6);
    EXPECT_EQ(link.taken, 1) << "the same lot keeps what was taken of it";
    EXPECT_EQ(link.bonus, 0);

    // Each of these differs from the held lot in one field, first the type and then the id, so
    // either alone is enough to start afresh.
    for (const MapItemLotRequest& other : {Lot(2, 700, 0x8), Lot(1, 701, 0x8)}) {
        link.TakeLot(Id(3), other);
        EXPECT_EQ(link.offeredMask, 0x8);
        EXPECT_EQ(link.taken, 0);
        EXPECT_EQ(link.keep, 1) << "the keep flag outlives a reset";
        // Puts lot 700 of type 1 back; otherwise the second pass would differ from the held lot in
        // both fields.
        link.TakeLot(Id(2), Lot(1, 700, 0x6));
    }
    link.FullReset();
    EXPECT_EQ(link.keep, 0);
    EXPECT_EQ(link.lotType, MapItemPackLink::kNoLotType);
}

TEST(MapItemPackLinkTest, OnlyTheHeldIdIsPickedUpGoneOrForgotten) {
    enum Op { kPickedUp, kGone, kForget };
    struct Case {
        Op op;
        bool held;
        bool idCleared;
        zk_uint16 remaining;
        zk_uint8 taken;
        zk_uint8 bonus;
    };
    // A pick-up and a loss both clear the remaining slots and the bonus, but only the pick-up sets
    // taken. Forget drops the id alone, so slots 0x6 stay pending.
    const Case cases[] = {
        {kPickedUp, true, true, 0, 1, 0}, {kGone, true, true, 0, 0, 0},
        {kForget, true, true, 0x6, 0, 1}, {kPickedUp, false, false, 0x6, 0, 1},
        {kGone, false, false, 0x6, 0, 1}, {kForget, false, false, 0x6, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " held " << c.held);
        MapItemPackLink link;
        link.TakeLot(Id(2), Lot(1, 700, 0x6, 1));
        const MapItemPackId given = c.held ? Id(2) : Id(9);
        if (c.op == kPickedUp) link.OnPickedUp(given);
        if (c.op == kGone) link.OnGone(given);
        if (c.op == kForget) link.Forget(given);
        EXPECT_EQ(link.id.IsNull(), c.idCleared);
        EXPECT_EQ(link.remainingMask, c.remaining);
        EXPECT_EQ(link.taken, c.taken);
        EXPECT_EQ(link.bonus, c.bonus);
        EXPECT_EQ(link.lotId, 700);
        EXPECT_EQ(link.IsTaken(), c.taken != 0);
        EXPECT_EQ(link.IsPending(), c.remaining != 0);
    }
    // The null id names no pack, even on a link that holds none.
    MapItemPackLink empty;
    // The link's own id is null as well, so a plain comparison of ids would match and mark this
    // lot taken.
    empty.lotId = 700;
    empty.OnPickedUp(MapItemPackId::Null());
    EXPECT_FALSE(empty.IsTaken());
}

TEST(MapItemPackLinkTest, SavedItemStatesMarkTheLotTakenAndTheOlderFormKeepsTheMask) {
    MapItemPackLink link;
    link.TakeLot(Id(2), Lot(1, 700, 0x6, 1));
    link.SetTakenFromSave(800, 0x30);
    EXPECT_TRUE(link.id.IsNull());
    EXPECT_EQ(link.lotId, 800);
    EXPECT_EQ(link.offeredMask, 0x30);
    EXPECT_EQ(link.remainingMask, 0);
    EXPECT_TRUE(link.IsTaken());
    EXPECT_EQ(link.bonus, 0);
    // The older form gives a lot id only, so the mask 0x30 from the call above stays.
    link.SetTakenFromOldSave(900);
    EXPECT_EQ(link.lotId, 900);
    EXPECT_EQ(link.offeredMask, 0x30);
}

}  // namespace MapItemPackLinkTest
