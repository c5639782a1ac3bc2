// The slots and their groups: life states and countdown, the abnormal-state table and the end
// effects of states, visual effects, counts beyond a byte, the (id, key) list of a player's state
// record, previews and the controller's destruction.
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SpEffectTestSupport.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

namespace SpEffectSlotTest {

using namespace SpEffectTestSupport;

constexpr zk_int32 kA = 100000001;
constexpr zk_int32 kB = 100000002;
constexpr zk_int32 kC = 100000003;

class SlotTest : public SpEffectTest {
protected:
    // Lays out the arguments of operation 101070/2: the kind byte at 0, the duration at 4, two
    // words, the visual effect id at 16 and the dummy poly at 20. The zeros ask for no particular
    // visual; the visual effect test below writes its own.
    static SpEffectArgs StateArgs(zk_uint8 kind, zk_float32 amount) {
        return SpEffectArgs().U8(kind).PadTo(4).F32(amount).U32(0).U32(0).S32(0).U8(0);
    }
};

TEST(SpEffectAbnormalTable, KindsCarryTheSystemsNamesNumbersAndWetFlags) {
    // The number is the kind plus one, and kinds 6, 7, 9 and 11 are the wet ones. The last two
    // rows step just outside the range on either side, where the invalid entry with number 255 has
    // to come back.
    const struct {
        zk_int32 kind;
        const char16_t* name;
        zk_uint8 number;
        zk_uint8 wet;
    } cases[] = {
        {0, u"毒", 1, 0},        {1, u"出血", 2, 0},       {2, u"武器破壊", 3, 0}, {3, u"呪", 4, 0},
        {4, u"燃焼", 5, 0},      {5, u"スペル封印", 6, 0}, {6, u"水濡れ", 7, 1},   {7, u"血濡れ", 8, 1},
        {8, u"猛毒", 9, 0},      {9, u"油濡れ", 10, 1},    {10, u"石化", 11, 0},   {11, u"毒濡れ", 12, 1},
        {-1, u"無効値", 255, 0}, {12, u"無効値", 255, 0},
    };
    for (const auto& c : cases) {
        const SpEffectAbnormalKind& kind = SpEffectAbnormal::GetAbnormalKind(c.kind);
        EXPECT_EQ(std::u16string(kind.name), c.name) << c.kind;
        EXPECT_EQ(kind.number, c.number) << c.kind;
        EXPECT_EQ(kind.wet, c.wet) << c.kind;
    }
    // 11 is the last valid kind; from 12 on the check gives -1, not the 255 that the invalid entry
    // carries as its number.
    EXPECT_EQ(SpEffectAbnormal::ValidAbnormalKind(11), 11);
    EXPECT_EQ(SpEffectAbnormal::ValidAbnormalKind(12), -1);
    EXPECT_EQ(SpEffectAbnormal::CurseIndex(), 3);
    EXPECT_EQ(SpEffectAbnormal::PoisonWetIndex(), 11);
    EXPECT_EQ(SpEffectAbnormal::InvalidIndex(), 255);
    EXPECT_EQ(SpEffectAbnormal::AbnormalKindListEnd() - SpEffectAbnormal::AbnormalKindListBegin(), 12);
    // The list holds the kinds in their own order, so an entry's position equals its value.
    EXPECT_EQ(SpEffectAbnormal::AbnormalKindListBegin()[6], 6);
}

TEST_F(SlotTest, StatesTurnActiveAStepLaterThanOtherSlotsAndCountDownOnlyThen) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(1.0f), SpEffectOp(101070, 2, StateArgs(4, 1.0f))}),
                    SpEffectEvent(kB, {StatusTime(0.0f)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroupSet& groups = *ctrl->GetGroups();
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    SpEffectEach_Status* status = groups.status.GetHead();
    SpEffectEach_AbnormalStateSub* state = groups.abnormal.GetHead();
    // Both slots come from one application, but the state begins one stage further back and
    // therefore needs one more step to become active.
    EXPECT_TRUE(status->IsStarting());
    EXPECT_TRUE(state->IsStartPending());
    ctrl->Update(0.25f);
    EXPECT_TRUE(status->IsActive());
    // The step that activates the status already counts: 1.0 - 0.25 is 0.75. The state has only
    // moved on to starting and keeps its full second.
    EXPECT_FLOAT_EQ(status->GetRemainingTime(), 0.75f);
    EXPECT_TRUE(state->IsStarting());
    EXPECT_FLOAT_EQ(state->GetRemainingTime(), 1.0f);
    ctrl->Update(0.25f);
    EXPECT_TRUE(state->IsActive());
    // The second step activates the state and takes its first 0.25 s, which shows in the remaining
    // time and in activeTime alike.
    EXPECT_FLOAT_EQ(state->GetRemainingTime(), 0.75f);
    EXPECT_FLOAT_EQ(state->activeTime, 0.25f);
    // A slot of a counting kind made without time ends in its first active step.
    ctrl->Add(Request(kB));
    ctrl->Update(0.0f);
    // The slot of kB is gone after a step of zero time. The one left belongs to kA, with 0.5 s to
    // go.
    EXPECT_EQ(groups.status.GetCount(0), 1u);
}

TEST_F(SlotTest, TheEndOfAWetStateEndsType17AndTheEndOfACurseRecomputesAPlayersVitals) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101070, 2, StateArgs(6, 2.0f))}),
                    SpEffectEvent(kB, {HealValue(1)}),
                    SpEffectEvent(kC, {SpEffectOp(101070, 2, StateArgs(3, 1.0f))})});
    Player* player = AddPlayer();
    Enemy* enemy = AddEnemy();
    SpEffectCtrl* ctrl = player->Ctrl();
    // A heal applied with state type 17. It has no time of its own here, so the end of the wet
    // state is what must remove it.
    ASSERT_NE(ctrl->Add(Request(kB, IndexOf(17), 2)), 0);
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    zk_int32 wet = -1;
    EXPECT_TRUE(ctrl->GetWetKind(&wet));
    EXPECT_EQ(wet, 6);
    EXPECT_FLOAT_EQ(ctrl->GetWetRatio(), 1.0f);
    for (zk_int32 i = 0; i < 3; ++i) ctrl->Update(0.5f);  // active from the second step
    // Of the three steps the first only starts the state; the other two take 0.5 s each, so 1.0 of
    // 2.0 is left.
    EXPECT_FLOAT_EQ(ctrl->GetWetRatio(), 0.5f);
    ctrl->Update(0.5f);
    EXPECT_TRUE(ctrl->IsActive(6));
    ctrl->Update(0.5f);  // the state ends
    EXPECT_FALSE(ctrl->IsActive(6));
    EXPECT_EQ(player->parts.abnormalities.Find(6), nullptr);
    // One more step, of zero time, is given for the type 17 slot to leave its group after the
    // state has ended.
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetGroups()->heal.GetHead(), nullptr);

    // The end of a curse gives the player its whole base maximum again; the enemy keeps its own.
    player->GetGaugeRecord()->baseMaxHitPoints = 300;
    player->SetVitalsMaximum(7);
    enemy->GetGaugeRecord()->baseMaxHitPoints = 300;
    enemy->SetVitalsMaximum(7);
    // Both characters go through the same curse, so the different results come from the character.
    // The first step starts the state, the second and third use up its 1 s, and the fourth leaves
    // room for the end to take effect.
    for (SpEffectCtrl* each : {ctrl, enemy->Ctrl()}) {
        ASSERT_NE(each->Add(Request(kC, IndexOf(0), 2)), 0);
        for (zk_int32 i = 0; i < 4; ++i) each->Update(0.5f);
    }
    EXPECT_EQ(player->GetVitalLimit(), 300);
    EXPECT_EQ(enemy->GetVitalLimit(), 7);
}

TEST_F(SlotTest, AStateCanBeEndedScaledAndMeasured) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101070, 2, StateArgs(9, 8.0f))}),
                    SpEffectEvent(kB, {SpEffectOp(101070, 1, SpEffectArgs().U8(9))})},
                   {SpEffectEvent(780, {SpEffectOp(101070, 2, SpEffectArgs().U8(9))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_AbnormalStateSub& abnormal = ctrl->GetGroups()->abnormal;
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    for (zk_int32 i = 0; i < 3; ++i) ctrl->Update(1.0f);
    // The first of three steps starts the state and two count, so 6 of 8 s remain. FindActive
    // gives the time already spent, 2.0, and -1 once no such state is active.
    EXPECT_FLOAT_EQ(ctrl->GetActiveRatio(9), 6.0f / 8.0f);
    EXPECT_FLOAT_EQ(ctrl->FindActive(9), 2.0f);
    // The factor applies to the starting time, not to what is left: 6 s go back up to 8, and 0.25
    // then gives 2 s.
    abnormal.ScaleActive(9, 2.0f);  // clamped to 1: the whole start
    EXPECT_FLOAT_EQ(abnormal.GetActiveValue(9), 8.0f);
    abnormal.ScaleActive(9, 0.25f);
    EXPECT_FLOAT_EQ(abnormal.GetHead()->GetRemainingTime(), 2.0f);
    ctrl->Add(Request(kB));
    ctrl->Update(0.0f);
    EXPECT_FALSE(ctrl->IsActive(9));
    EXPECT_FLOAT_EQ(ctrl->FindActive(9), -1.0f);
    // A condition's 101070/2 ends the states of its kind byte.
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    // No Update has run since the Add, so the condition must also end a state that is not active
    // yet.
    EXPECT_TRUE(ctrl->ApplyCondition(780));
    ctrl->Update(0.0f);
    EXPECT_EQ(abnormal.GetHead(), nullptr);
}

TEST_F(SlotTest, SlotsAttachTheirVisualEffectAndReleaseItWhenRemoved) {
    const SpEffectArgs state = SpEffectArgs().U8(0).PadTo(4).F32(1.0f).U32(0).U32(0).S32(4321).U8(6);
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101070, 2, state)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    // Checked before any Update: the visual effect is attached by the application itself.
    const std::vector<ZKTest::SfxSlotEntry> made = ZKTest::LiveSlots(player->parts.sfx);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].effectId, 4321);
    const ChrStatusAbnormalityEffect* shown = player->parts.abnormalities.Find(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->visualEffectId, 4321);
    EXPECT_EQ(shown->dummyPoly, 6);
    // The slot keeps the handle of the effect it made. The removal deletes by this handle, so a
    // lost one would leave the effect on the character.
    const zk_int32 handle = ctrl->GetGroups()->abnormal.GetHead()->visualHandle;
    EXPECT_EQ(handle, made[0].handleId);
    ctrl->RemoveById(kA);
    ctrl->Update(0.0f);
    EXPECT_TRUE(ZKTest::LiveSlots(player->parts.sfx).empty()) << "the visual's effect is deleted by its handle";
}

TEST_F(SlotTest, CountsGoPast255SoTheTakersStillFindEverySlot) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOpWithoutArguments(100090, 8)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Mode 4 gives each application its own slot. A count kept in one byte would wrap to 300 - 256
    // = 44 and hide the rest from the taker.
    for (zk_int32 i = 0; i < 300; ++i) ctrl->Add(Request(kA, IndexOf(0), 4));
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(8), 300u);
    ctrl->Update(0.0f);
    zk_int32 taken = 0;
    while (ctrl->TakeTrigger()) ++taken;
    EXPECT_EQ(taken, 300);
    // Every trigger has been taken by now; this step clears the used slots out of the group.
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(8), 0u);
    EXPECT_FALSE(ctrl->TakeTrigger());
}

TEST_F(SlotTest, TheStateRecordsListTakesTimedSlotsByTheirKeysTypesAndIds) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(3.0f)}), SpEffectEvent(kB, {HealValue(1)}),
                    SpEffectEvent(kC, {SpEffectOp(100090, 1, SpEffectArgs().F32(2.0f).F32(1.0f))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ctrl->Add(Request(kA, IndexOf(20), 2));
    ctrl->Add(Request(kB, IndexOf(0), 1));  // untimed: a negative key
    ctrl->Add(Request(kA, IndexOf(0), 4));
    ctrl->Add(Request(kA, IndexOf(0), 4));   // the same id again
    ctrl->Add(Request(kC, IndexOf(-5), 2));  // equipment
    SpEffectIdKeyList list;
    // A stale value that the collection must overwrite. It ends at 1 although pairs 0 and 20 are
    // both filled, so a loop that stops at count would miss the typed pair.
    list.count = 7;
    ASSERT_TRUE(ctrl->CollectList(list));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.pairs[0].effectId, kA);
    EXPECT_EQ(SpEffect::KeyStateType(list.pairs[0].key), 0);
    EXPECT_EQ(SpEffect::KeyOverlapMode(list.pairs[0].key), 4);
    // A typed slot goes to the pair with the index of its type, here 20. The two type 0 slots
    // share an id and become one pair, while the untimed heal and the slot of type -5 are left
    // out.
    EXPECT_EQ(list.pairs[20].effectId, kA);
    EXPECT_EQ(SpEffect::KeyStateType(list.pairs[20].key), 20);
    EXPECT_NEAR(list.pairs[20].key, 3.0f, 1e-3f);

    // The list comes back through AddFromList with each pair's type and mode.
    Player* other = AddPlayer(4);
    ASSERT_TRUE(other->Ctrl()->AddFromList(list, 1, 0));
    // One slot for each filled pair. The source has three such slots, so the repeated application
    // does not survive the trip.
    EXPECT_EQ(other->Ctrl()->GetGroups()->status.GetCount(0), 2u);
}

TEST_F(SlotTest, APreviewCopiesTheControllerAndTouchesNoWorld) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(3.0f), SpEffectOpWithoutArguments(1000, 11)})});
    Player* player = AddPlayer();
    ASSERT_NE(player->Ctrl()->Add(Request(kA)), 0);
    ChrStatusRecord status;
    SpEffectOwner preview;
    // The preview gets the player to read from and a separate status record to write to.
    preview.AttachPreview(player, &status);
    SpEffectCtrl* copy = SpEffectCtrl::Create(ZKKR::GetDefaultHeap(), &preview);
    ASSERT_NE(copy, nullptr);
    copy->CopyFrom(*player->Ctrl());
    // Runs the copied actions against the separate record, so the player's own record is not the
    // target.
    copy->ApplyActionsTo(&status);
    EXPECT_EQ(copy->GetTargetStatusRecord(), &status);
    // The sequence number is copied too, so the copy carries on from the same point as the source.
    EXPECT_EQ(copy->GetApplier()->GetLastSequence(), player->Ctrl()->GetApplier()->GetLastSequence());
    // The preview hands out no effect slots and no live character, and calls that would act on the
    // world report failure with false or 0.
    EXPECT_EQ(preview.GetSfxSlotCtrl(), nullptr);
    EXPECT_EQ(preview.GetCharacterIfLive(), nullptr);
    EXPECT_FALSE(preview.FireBullet(nullptr, 1, 1, 0, 1.0f));
    EXPECT_EQ(preview.AddEffectToCharacter(kA), 0);
    EXPECT_EQ(game->GetBulletEmitterManager()->GetEmitterCount(), 0);  // no bullet table
    // The copy was created on the address of preview, so it is destroyed while that owner is still
    // attached.
    SpEffectCtrl::Destroy(copy);
    preview.Detach();
    EXPECT_FALSE(preview.IsAttached());
}

}  // namespace SpEffectSlotTest
