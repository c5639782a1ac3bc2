// The active slots: effects per sign type, the overlap rules between signs of one category and
// ownership, the victims chosen when every slot is held, and the slots' key guides.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "tests/Title/Game/Sign/SignServicesFake.h"

namespace ActiveSignManagerTest {

using Slots = ActiveSignManager;

// Handles of the creators: own signs priority 3, server messages and bloodstains 0, server summon
// signs 1, character signs 2.
SignHandle Own(zk_uint32 type, zk_uint32 serial) { return SignHandleBits::Make(kSignOriginOwn, serial, type); }
SignHandle Server(zk_uint32 type, zk_uint32 serial) { return SignHandleBits::Make(kSignOriginServer, serial, type); }
SignHandle Game(zk_uint32 type, zk_uint32 serial) { return SignHandleBits::Make(kSignOriginGame, serial, type); }

class ActiveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.effects.IsRunning());
        // Overlap cylinders of radius 1 and half-height 1 for summon signs and messages.
        for (zk_int32 at : {40, 124, 204}) {
            world.SetFloat(at, 1.0f);
            world.SetFloat(at + 4, 1.0f);
        }
        ASSERT_TRUE(slots.Initialize());
    }
    zk_int32 Acquire(SignHandle handle, zk_float32 x, zk_int32 priority, zk_float32 z = 0.0f) {
        return slots.Acquire(handle, x, 0.0f, z, 0.0f, priority, true);
    }

    SignServicesFake::Services world;
    Slots slots{ZKKR::GetDefaultHeap(), 20, world};
};

TEST_F(ActiveSlots, AppearEffectsAreDroppedAtOnceTheMainEffectIsKeptAndMessagesVanish) {
    ASSERT_EQ(Acquire(Server(1, 1), 0.0f, 1), 0);
    ASSERT_EQ(world.made.size(), 2u);
    EXPECT_EQ(world.made[0], (std::pair<zk_int32, bool>{1101, false}));
    EXPECT_EQ(world.made[1], (std::pair<zk_int32, bool>{1102, true}));
    EXPECT_FALSE(slots.GetSlot(0)->effect.IsEmpty());
    EXPECT_EQ(slots.GetKeyGuideEntity(0)->GetSignHandle(), Server(1, 1));
    world.made.clear();

    // Type 7 has no appear effect; its release makes the vanish effect and drops the main one.
    ASSERT_EQ(Acquire(Own(7, 2), 5.0f, 3), 1);
    EXPECT_EQ(world.TakeEffects(), (std::vector<zk_int32>{204}));
    slots.Release(Own(7, 2), 1);
    EXPECT_EQ(world.TakeEffects(), (std::vector<zk_int32>{208}));
    EXPECT_EQ(slots.GetSlot(1)->handle, 0u);
    EXPECT_TRUE(slots.GetSlot(1)->effect.IsEmpty());
    EXPECT_EQ(slots.GetKeyGuideEntity(1)->GetSignHandle(), 0u);
    // A summon sign's main effect ends on its own; a wrong handle or index releases nothing.
    slots.Release(Server(1, 9), 0);
    slots.Release(Server(1, 1), 20);
    EXPECT_EQ(slots.GetSlot(0)->handle, Server(1, 1));
    slots.Release(Server(1, 1), 0);
    EXPECT_TRUE(world.TakeEffects().empty());
    EXPECT_EQ(slots.CountOccupied(), 0);
    // Appear and main effects count; the vanish effect does not.
    EXPECT_EQ(slots.GetEffectsMade(), 3);
}

TEST_F(ActiveSlots, ASignWithoutAMainEffectOrWithoutTheEffectSystemGetsNoSlot) {
    EXPECT_EQ(Acquire(Server(kSignTypeHiddenBloodstain, 1), 0.0f, 0), -1);
    ASSERT_EQ(Acquire(Server(1, 2), 0.0f, 1), 0);
    world.effectSystem = false;
    // A character sign there would take the summon sign's slot, but cannot show: nothing changes.
    EXPECT_EQ(Acquire(Game(1, 3), 0.0f, 2), -1);
    EXPECT_EQ(slots.GetSlot(0)->handle, Server(1, 2));
    EXPECT_EQ(slots.CountOccupied(), 1);
}

TEST_F(ActiveSlots, TwentyOwnSignsKeepEverySlotFromAServerSign) {
    for (zk_uint32 i = 0; i < 20; ++i) ASSERT_EQ(Acquire(Own(7, i), 10.0f * (i + 1), 3), static_cast<zk_int32>(i));
    EXPECT_EQ(Acquire(Server(8, 50), 0.0f, 0, 30.0f), -1);
    EXPECT_EQ(slots.CountOccupied(), 20);
}

TEST_F(ActiveSlots, OverlapBlocksOnlySignsOfOneCategoryAndOwnershipAndYieldsToHigherPriority) {
    // Two own messages inside each other's cylinder both get slots.
    EXPECT_EQ(Acquire(Own(7, 1), 0.0f, 3), 0);
    EXPECT_EQ(Acquire(Own(7, 2), 0.5f, 3), 1);
    // A server message is not blocked by an own one.
    EXPECT_EQ(Acquire(Server(8, 3), 0.5f, 0), 2);
    // A second server message there is (same priority), and so is one on the cylinder's rim.
    EXPECT_EQ(Acquire(Server(8, 4), 0.2f, 0), -1);
    EXPECT_EQ(Acquire(Server(8, 5), 1.5f, 0), -1);
    EXPECT_EQ(Acquire(Server(8, 6), 1.6f, 0), 3);

    // A server summon sign (priority 1) inside a character sign's cylinder (priority 2) gets none;
    // a character sign next to a server summon sign takes that sign's slot.
    EXPECT_EQ(Acquire(Game(1, 7), 20.0f, 2), 4);
    EXPECT_EQ(Acquire(Server(2, 8), 20.5f, 1), -1);
    EXPECT_EQ(Acquire(Server(2, 9), 30.0f, 1), 5);
    EXPECT_EQ(Acquire(Game(3, 10), 30.5f, 2), 5);
    EXPECT_EQ(slots.GetSlot(5)->handle, Game(3, 10));
    EXPECT_EQ(slots.CountOccupied(), 6);
}

// Twenty server messages at x = 1..20 (index i at x = i + 1); the player at the origin.
class FullSlots : public ActiveSlots {
protected:
    void FillWithMessages(zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i)
            ASSERT_EQ(Acquire(Server(8, static_cast<zk_uint32>(i)), 3.0f * (i + 1), 0), i);
    }
};

TEST_F(FullSlots, OverItsCapTheFarthestServerSignOfTheCategoryGoes) {
    world.row[434] = 17;
    world.row[432] = 20;
    world.row[433] = 20;
    FillWithMessages(18);
    ASSERT_EQ(Acquire(Game(1, 100), 100.0f, 2), 18);
    ASSERT_EQ(Acquire(Server(1, 101), 200.0f, 1), 19);
    // 18 messages over a cap of 17: the farthest message goes, although the summon sign is farther.
    EXPECT_EQ(Acquire(Server(2, 102), 0.0f, 1, 50.0f), 17);
    // 17 messages now: the cap holds, so the farthest slot of priority 0 or 1 goes (the summon
    // sign), never the character sign (priority 2) while one of those is left.
    EXPECT_EQ(Acquire(Server(2, 103), 0.0f, 1, 90.0f), 19);
}

TEST_F(FullSlots, TheFirstOfEqualDistancesGoesAndASlotAtThePlayerNeverDoes) {
    // Slot 0 at the player, slots 1-17 along x, slots 18 and 19 equally far on both sides.
    for (zk_int32 i = 0; i < 18; ++i) ASSERT_EQ(Acquire(Server(8, static_cast<zk_uint32>(i)), 3.0f * i, 0), i);
    ASSERT_EQ(Acquire(Server(8, 18), -100.0f, 0), 18);
    ASSERT_EQ(Acquire(Server(8, 19), 100.0f, 0), 19);
    // The row holds no caps (0), so server messages are over theirs: the first of the two goes.
    EXPECT_EQ(Acquire(Server(8, 40), 0.0f, 0, 50.0f), 18);

    // A slot at distance 0 is never a victim: alone, it keeps its sign.
    Slots alone(ZKKR::GetDefaultHeap(), 1, world);
    ASSERT_TRUE(alone.Initialize());
    ASSERT_EQ(alone.Acquire(Server(8, 1), 0.0f, 0.0f, 0.0f, 0.0f, 0, true), 0);
    EXPECT_EQ(alone.Acquire(Server(8, 2), 9.0f, 0.0f, 0.0f, 0.0f, 0, true), -1);
    world.player = Vector4(5.0f, 0.0f, 0.0f, 1.0f);
    world.hasPlayer = false;
    EXPECT_EQ(alone.Acquire(Server(8, 3), 9.0f, 0.0f, 0.0f, 0.0f, 0, true), -1) << "no victim without a player";
    world.hasPlayer = true;
    EXPECT_EQ(alone.Acquire(Server(8, 4), 9.0f, 0.0f, 0.0f, 0.0f, 0, true), 0);
}

TEST_F(FullSlots, ReleaseAllFreesEverySlotWithoutVanishEffects) {
    FillWithMessages(20);
    world.made.clear();
    slots.ReleaseAll();
    EXPECT_TRUE(world.made.empty());
    EXPECT_EQ(slots.CountOccupied(), 0);
    for (zk_int32 i = 0; i < 20; ++i) EXPECT_TRUE(slots.GetSlot(i)->effect.IsEmpty());
}

}  // namespace ActiveSignManagerTest
