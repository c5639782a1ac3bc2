// The event triggers a character is in: eight at most, removed by event and entity, entries of
// destroyed entities held until the reset.
#include <gtest/gtest.h>

#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"

namespace ChrEventTriggerCtrlTest {

class EventTriggerTest : public EntityHandleTestSupport::HandleWorldTest {};

TEST_F(EventTriggerTest, ANinthTriggerIsIgnoredUntilOneOfTheEightLeaves) {
    ChrEventTriggerCtrl triggers;
    ChrInputTestSupport::InputCharacter owner;
    CharacterCtrlBase* region = AddCharacter(4);
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(triggers.Attach(nullptr));
    EXPECT_TRUE(triggers.Attach(&owner));
    EXPECT_EQ(triggers.GetOwner(), &owner);
    EXPECT_FALSE(triggers.HasActiveEvent());
    for (zk_int32 id = 1; id <= 9; ++id) triggers.AddTrigger(id, region);
    EXPECT_EQ(triggers.GetTriggerCount(), ChrEventTriggerCtrl::kCapacity);
    EXPECT_TRUE(triggers.HasActiveEvent());
    EXPECT_EQ(triggers.GetTrigger(7)->eventId, 8);
    EXPECT_EQ(triggers.GetTrigger(8), nullptr);
    // Taking one out keeps the order of the others and makes room again.
    triggers.RemoveTrigger(3, region);
    ASSERT_EQ(triggers.GetTriggerCount(), 7);
    const zk_int32 left[] = {1, 2, 4, 5, 6, 7, 8};
    for (zk_int32 i = 0; i < 7; ++i) EXPECT_EQ(triggers.GetTrigger(i)->eventId, left[i]);
    triggers.AddTrigger(10, region);
    EXPECT_EQ(triggers.GetTrigger(7)->eventId, 10);
    EXPECT_EQ(triggers.GetTrigger(7)->entity, GameEntityHandle::FromEntity(region));
}

TEST_F(EventTriggerTest, EntriesGoByEventAndEntityAndAGoneEntityStaysUntilTheReset) {
    ChrEventTriggerCtrl triggers;
    CharacterCtrlBase* first = AddCharacter(3);
    CharacterCtrlBase* second = AddCharacter(4);
    CharacterCtrlBase* doomed = AddCharacter(5);
    ASSERT_TRUE(first && second && doomed);
    triggers.AddTrigger(5, first);
    triggers.AddTrigger(5, second);
    triggers.AddTrigger(6, doomed);
    // The same event of another entity stays; so does another event of the same entity.
    triggers.RemoveTrigger(5, first);
    ASSERT_EQ(triggers.GetTriggerCount(), 2);
    EXPECT_EQ(triggers.GetTrigger(0)->entity, GameEntityHandle::FromEntity(second));
    triggers.RemoveTrigger(6, second);
    EXPECT_EQ(triggers.GetTriggerCount(), 2);
    triggers.RemoveTrigger(5, second);
    ASSERT_EQ(triggers.GetTriggerCount(), 1);

    // The entity goes: its entry no longer resolves, so nothing removes it, not even asking for a
    // missing entity.
    RemoveCharacter(doomed);
    EXPECT_EQ(triggers.GetTrigger(0)->entity.GetEntity(), nullptr);
    triggers.RemoveTrigger(6, nullptr);
    EXPECT_EQ(triggers.GetTriggerCount(), 1);
    EXPECT_TRUE(triggers.HasActiveEvent());
    triggers.Reset();
    EXPECT_EQ(triggers.GetTriggerCount(), 0);
    EXPECT_EQ(triggers.GetOwner(), nullptr);

    // The block count follows the hold convention: never below 0.
    triggers.RaiseBlockCount();
    triggers.LowerBlockCount();
    triggers.LowerBlockCount();
    EXPECT_EQ(triggers.GetBlockCount(), 0);
}

}  // namespace ChrEventTriggerCtrlTest
