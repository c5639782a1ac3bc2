// Owners of item packs, named by their handles: a map object's item drop and an enemy generator's
// entry show, hide, drop and release their packs; the pack system tells a creator's link when its
// pack is picked up; a generator entry's link is kept in its dead-counter entry.
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Game/Map/ItemPack/MapLotPackBlockTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Map/ItemPack/MapObjLotPackTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"

namespace MapItemPackOwnerTest {

using namespace EnemyGeneratorBlockTestSupport;
using namespace MapLotPackBlockTestSupport;

// A map object in block slot 3 (entity index 0) with a visible model and an item drop whose instance
// row names lot 700.
class DropObject : public ZKTest::DummyPolyMapEntity {
public:
    // The part type, slot and index are set before the test enters the object, so that it goes in
    // at slot kSlot, index 0. The row reaches the drop through its constructor; the model takes
    // nothing from it.
    explicit DropObject(const MapParamRow& row) : drop(row) {
        SetPartType(1);
        SetAreaSlot(kSlot);
        SetIndex(0);
        AddComponent(&model);
        AddComponent(&drop);
    }
    // Both components are members of this class, and members are destroyed before the base class
    // destructor runs. They are taken off here, in the reverse order of adding, so that the base
    // is not left with pointers to destroyed components.
    ~DropObject() override {
        RemoveComponent(&drop, false);
        RemoveComponent(&model, false);
    }
    MapModelComponent model;
    MapObjItemDropComponent drop;
};

class PackOwnerTest : public LotPackBlockTest {
protected:
    // Counts the packs still active in the pool of one kind. The tests use it to tell whether a
    // pack itself has gone, which the link's id alone does not show.
    zk_int32 Count(zk_int32 kind) const { return packs.GetPool(kind)->GetActiveCount(); }

public:
    // A lot of the "Other" table, slot 0 still on the ground.
    static void GiveLot(MapItemPackLink& link) {
        // Only the link is filled in; no pack is made until ShowPack is called. Offered and
        // remaining masks both hold just bit 0, so one slot was offered and the same slot is still
        // there to take. The function is public and static because the generator tests, which have
        // another base class, call it too.
        link.lotType = kMapItemLotOther;
        link.lotId = kLotId;
        link.offeredMask = 0x1;
        link.remainingMask = 0x1;
    }
};

// Takes one map object through the life of its pack: respawned, hidden, shown again from the lot
// kept in the link, and picked up. After the pick-up the link counts as taken, so there is nothing
// left to show.
TEST_F(PackOwnerTest, AMapObjectsPackIsShownOnceHiddenWithItsLotKeptAndGoneOncePickedUp) {
    DropObject object(row);
    const GameEntityHandle owner = Enter(object);
    ASSERT_EQ(MapItemPackOwner::FindLink(owner), &object.drop.GetPack().GetLink());
    object.drop.RespawnLot();
    ASSERT_TRUE(object.drop.GetPack().IsAlive());
    // The id is copied, not referenced, so that the refused ShowPack below can be seen to have
    // kept the same pack and not swapped it for a new one.
    const MapItemPackId first = object.drop.GetPack().GetId();

    EXPECT_FALSE(MapItemPackOwner::ShowPack(owner)) << "its pack still exists";
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(object.drop.GetPack().GetId(), first);

    MapItemPackOwner::HidePack(owner);
    EXPECT_EQ(Count(0), 0) << "removed at once";
    // This is a reference into the component, so the later checks on the link see what ShowPack
    // and PickUp do to it without fetching it again.
    const MapItemPackLink& link = object.drop.GetPack().GetLink();
    EXPECT_TRUE(link.id.IsNull());
    EXPECT_EQ(link.lotId, kLotId);
    EXPECT_EQ(link.remainingMask, 0x1);

    // Hiding nulled the id but kept the lot and its remaining bit, which is enough to build the
    // pack anew with the same item and with the object as its creator.
    ASSERT_TRUE(MapItemPackOwner::ShowPack(owner));
    ASSERT_EQ(Count(0), 1);
    MapItemPackRecord contents;
    ASSERT_TRUE(packs.GetContents(link.id, &contents));
    EXPECT_EQ(contents.entries[0].itemId, kItem);
    GameEntityHandle creator;
    ASSERT_TRUE(packs.GetCreator(link.id, &creator));
    EXPECT_EQ(creator, owner);

    ASSERT_TRUE(packs.PickUp(link.id));
    EXPECT_TRUE(link.IsTaken());
    EXPECT_TRUE(link.id.IsNull());
    // The count is read here and not assumed to be zero, so the check below holds whether or not
    // the picked pack still counts as active. What matters is that ShowPack adds none.
    const zk_int32 fading = Count(0);
    EXPECT_FALSE(MapItemPackOwner::ShowPack(owner)) << "nothing remains of the lot";
    EXPECT_EQ(Count(0), fading);
}

TEST_F(PackOwnerTest, DroppingOrReleasingHonoursTheLinksKeepFlagAndTheCallersKeep) {
    struct Case {
        const char* name;
        bool release;
        zk_uint8 keepFlag;
        bool keep;
        // Expected results start here: the number of packs still active after the call, then the
        // lot id and offered mask left in the link.
        zk_int32 left;
        zk_int32 lotId;
        zk_uint16 offered;
    };
    // Dropping clears the lot unless the link's own keep flag is set; releasing leaves it in
    // place. The pack stays only if the caller asks to keep it and the link's flag is clear:
    // "drop, pack kept" leaves 1 pack, while "drop, link kept" passes the same argument with the
    // flag at 1 and leaves 0.
    const Case cases[] = {
        {"drop", false, 0, false, 0, 0, 0},
        {"drop, pack kept", false, 0, true, 1, 0, 0},
        {"drop, link kept", false, 1, true, 0, kLotId, 0x1},
        {"release", true, 0, false, 0, kLotId, 0x1},
        {"release, pack kept", true, 0, true, 1, kLotId, 0x1},
        {"release, link kept", true, 1, true, 0, kLotId, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case gives it a fresh link, so a lot or flag left by the case
        // before cannot affect the result.
        DropObject object(row);
        const GameEntityHandle owner = Enter(object);
        MapItemPackLink& link = object.drop.GetPack().GetLink();
        GiveLot(link);
        link.keep = c.keepFlag;
        ASSERT_TRUE(MapItemPackOwner::ShowPack(owner));
        if (c.release)
            MapItemPackOwner::ReleasePack(owner, c.keep);
        else
            MapItemPackOwner::DropPack(owner, c.keep);
        EXPECT_EQ(Count(0), c.left);
        // The id is null in every case, also where a pack stays behind: from then on the owner's
        // link no longer leads to that pack.
        EXPECT_TRUE(link.id.IsNull());
        EXPECT_EQ(link.lotId, c.lotId);
        EXPECT_EQ(link.offeredMask, c.offered);
        EXPECT_EQ(link.keep, c.keepFlag);
        // The cases that keep the pack leave one active with no link to it. Without this call it
        // would be added to the next case's count.
        packs.ClearAll();
    }
}

TEST_F(PackOwnerTest, OtherKindsAndHandlesThatDoNotResolveDoNothing) {
    // This test enters no object, so the handle names a slot and index where nothing stands. The
    // default handle covers the other way of not resolving.
    const GameEntityHandle stale = GameEntityHandle::MakeMapEntity(kSlot, 0, 5);
    for (const GameEntityHandle& owner : {GameEntityHandle(), stale}) {
        EXPECT_EQ(MapItemPackOwner::FindLink(owner), nullptr);
        EXPECT_FALSE(MapItemPackOwner::ShowPack(owner));
        MapItemPackOwner::HidePack(owner);
        MapItemPackOwner::DropPack(owner, false);
        MapItemPackOwner::ReleasePack(owner, false);
        Matrix44 out;
        EXPECT_FALSE(MapItemPackOwner::GetMatrix(owner, &out));
    }
    EXPECT_EQ(Count(0) + Count(1), 0);
}

// A block of one generator in slot 5, built the game's way so its kind-4 handle resolves.
class GeneratorOwnerTest : public GameTestSupport::GameTest {
protected:
    // The steps build on each other: the game must be in play before the world is made from it,
    // and the area must be added before its block is created. If the game does not start, the
    // world stays null, which TearDown allows for.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        GameManagerImp* game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<EnemyGeneratorTestWorld::World>(game, false);
        world->AddArea(kGeneratorSlot, 0x0A050000, {EnemyGeneratorTestWorld::At(1, 0.0f)});
        world->Manager()->CreateBlock(kGeneratorSlot);
        lots.packs.SetServices(&taking);
    }
    void TearDown() override {
        if (world) {
            // The manager is fetched through the world, so the pointer has to be taken before the
            // reset. Its lists are cleared only after the world has gone.
            CharacterManager* characters = world->Characters();
            world.reset();
            characters->ClearLists();
        }
        // Members are destroyed in reverse order, so the services object goes before the pack
        // system that points to it. The pointer is cleared here first.
        lots.packs.SetServices(nullptr);
        GameTest::TearDown();
    }
    EnemyGeneratorChrRecord* Record() const {
        EnemyGeneratorCtrl* generator = world->Generator(kGeneratorSlot, 0);
        return generator != nullptr ? generator->GetRecord() : nullptr;
    }
    zk_int32 Count(zk_int32 kind) const { return lots.packs.GetPool(kind)->GetActiveCount(); }
    static constexpr zk_int32 kGeneratorSlot = 5;

    MapObjLotPackTest::Installed lots{kLotId, kItem};
    TakingServices taking;
    std::unique_ptr<EnemyGeneratorTestWorld::World> world;
};

TEST_F(GeneratorOwnerTest, AGeneratorEntrysPackLiesAtItsStoredPositionAndItsLinkLivesInTheDeadCounter) {
    EnemyGeneratorChrRecord* record = Record();
    ASSERT_NE(record, nullptr);
    const GameEntityHandle owner = record->generator;
    ASSERT_EQ(MapItemPackOwner::FindLink(owner), &record->itemPackLink);
    // The entry's words are read through pointers further down, so they must be bound before the
    // test goes on.
    ASSERT_NE(record->packWords.saveWord, nullptr);
    record->position[0] = 4.0f;
    record->position[1] = 5.0f;
    record->position[2] = 6.0f;
    PackOwnerTest::GiveLot(record->itemPackLink);
    record->itemPackLink.bonus = 0;

    ASSERT_TRUE(MapItemPackOwner::ShowPack(owner));
    ASSERT_EQ(Count(1), 1) << "a generator entry's pack is of kind 1";
    Matrix44 at;
    ASSERT_TRUE(lots.packs.GetMatrix(record->itemPackLink.id, &at));
    EXPECT_EQ(at.row[3].x, 4.0f);
    EXPECT_EQ(at.row[3].z, 6.0f);
    EXPECT_EQ(at.row[0].x, 1.0f) << "no rotation without a character";
    EXPECT_EQ(*record->packWords.lotId, static_cast<zk_uint32>(kLotId));
    EXPECT_EQ(*record->packWords.saveWord, record->itemPackLink.GetSaveWord());

    // Picked up: the entry's words say the lot is taken, and a reload finds it so.
    ASSERT_TRUE(lots.packs.PickUp(record->itemPackLink.id));
    EXPECT_NE(*record->packWords.saveWord & MapItemPackLink::kTakenBit, 0u);
    // The reload fills the link again from the entry's words. The lot still counts as taken, so
    // the pick-up reached the words and not just the link in memory.
    record->ReloadLink();
    EXPECT_TRUE(record->itemPackLink.IsTaken());
    EXPECT_EQ(record->itemPackLink.remainingMask, 0);
}

TEST_F(GeneratorOwnerTest, AGeneratorRecordShowsReloadsHidesAndRefreshesItsLink) {
    EnemyGeneratorChrRecord* record = Record();
    ASSERT_NE(record, nullptr);
    PackOwnerTest::GiveLot(record->itemPackLink);
    record->RefreshPackLink();
    record->ShowAndReloadLink();
    ASSERT_EQ(Count(1), 1);
    EXPECT_TRUE(lots.packs.Exists(record->itemPackLink.id)) << "the reload keeps the pack it shows";
    EXPECT_FALSE(MapItemPackOwner::ShowPack(record->generator));
    EXPECT_EQ(Count(1), 1);

    // The flag is set by hand before the call, because HideIfVisible depends on the record being
    // visible.
    record->stateFlags |= EnemyGeneratorChrRecord::kVisible;
    record->HideIfVisible();
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(record->itemPackLink.remainingMask, 0x1) << "the lot stays to be shown again";
    // The remaining bit of slot 0 is still set in the save word as well as in the link, so the
    // reload that follows can show the same lot again.
    EXPECT_NE(*record->packWords.saveWord & (0x1u << MapItemPackLink::kRemainingShift), 0u);

    // A refresh lets go of a pack on the ground (it stays there) and of the lot.
    record->ShowAndReloadLink();
    ASSERT_EQ(Count(1), 1);
    record->RefreshLink();
    EXPECT_EQ(Count(1), 1);
    EXPECT_TRUE(record->itemPackLink.id.IsNull());
    EXPECT_EQ(record->itemPackLink.lotId, 0);
    EXPECT_EQ(*record->packWords.lotId, 0u);
}

}  // namespace MapItemPackOwnerTest
