// Adding effects: valid ids and their files, counts and serials, the lists of a player's state
// record, how a new application replaces, yields to or joins an existing one, sequences, nested
// applications, the equipment and the removals.
#include "Title/Source/Game/Character/Core/ChrEffectLink.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Character/Status/SpEffectView.h"

#include "SpEffectActionProbe.h"
#include "SpEffectTestSupport.h"

namespace SpEffectAddTest {

using namespace SpEffectTestSupport;

// Ids in the range that is looked up in the wide-use file. One test also uses kD + 1.
constexpr zk_int32 kA = 100000001;
constexpr zk_int32 kB = 100000002;
constexpr zk_int32 kC = 100000003;
constexpr zk_int32 kD = 100000004;

class AddTest : public SpEffectTest {
protected:
    // Sub-kind 3 of the heal group is where HealValue's slots land, so this counts the heal
    // instructions that took effect.
    zk_uint32 HealSlots(Player* player) const { return player->Ctrl()->GetGroups()->heal.GetCount(3); }
};

TEST_F(AddTest, OnlyValidIdsWithADefinitionAreApplied) {
    // Every file holds an effect of the ids below that fall in its range.
    Install({{"SpEffectTest0.emevd", {SpEffectEvent(0, {HealValue(1)})}},
             {"SpEffectCondition.emevd",
              {SpEffectEvent(600, {HealValue(1)}), SpEffectEvent(799, {HealValue(1)})}},
             {"SpEffectMustSub.emevd", {SpEffectEvent(800, {HealValue(1)})}},
             {"SpEffectWeapon.emevd", {SpEffectEvent(5000000, {HealValue(1)})}},
             {"SpEffectWideUse.emevd",
              {SpEffectEvent(599, {HealValue(1)}), SpEffectEvent(70000000, {HealValue(1)})}}});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Apart from -5, these ids do have a definition in the files above, so it is the id that gets
    // refused: 0, the condition ids 600 and 799, and 599 and 70000000, which lie outside the
    // accepted ranges.
    for (zk_int32 id : {0, 600, 799, 599, 70000000, -5}) {
        EXPECT_EQ(ctrl->Add(Request(id)), 0) << id;
        EXPECT_EQ(HealSlots(player), 0u) << id;
    }
    // A refused id must not use up a serial; the next one is still 1.
    EXPECT_EQ(ctrl->GetNetCtrl()->PeekNextSerial(), 1u);  // no serial was taken
    EXPECT_NE(ctrl->Add(Request(800)), 0);
    EXPECT_NE(ctrl->Add(Request(5000000)), 0);
    EXPECT_EQ(HealSlots(player), 2u);
}

TEST_F(AddTest, ACountTakesConsecutiveSerialsAndAnswersTheLastSequence) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(5)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Mode 4 lets the three copies live side by side; in mode 2 each would end the one before.
    // They take sequences 1, 2 and 3, and the last is the answer.
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4, -1.0f, 3)), 3);
    std::vector<zk_int32> serials;
    for (const auto* slot : Slots(ctrl->GetGroups()->heal)) serials.push_back(slot->serial);
    // New slots go in at the head of a group, so a walk meets the newest first. Many checks in
    // this file rely on that order.
    EXPECT_EQ(serials, (std::vector<zk_int32>{3, 2, 1}));
    EXPECT_EQ(ctrl->GetNetCtrl()->PeekNextSerial(), 4u);
    // A count of 0 applies nothing and answers 0, the same answer as a refusal.
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4, -1.0f, 0)), 0);
}

TEST_F(AddTest, ACharacterControlledElsewhereGetsNothing) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(5)})});
    Enemy* enemy = AddEnemy();
    GoOnline();
    // Between the two attempts just this flag changes, so the control of the character alone
    // decides. While it is false the request answers 0 and leaves no slot.
    PlaceOnGenerator(enemy, false);
    EXPECT_EQ(enemy->Ctrl()->Add(Request(kA)), 0);
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->heal.GetCount(3), 0u);
    PlaceOnGenerator(enemy, true);
    EXPECT_NE(enemy->Ctrl()->Add(Request(kA)), 0);
}

TEST_F(AddTest, AListIsAddedOnlyInModeOneWithoutFlagBit3AndSkipsEmptyPairs) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f)}), SpEffectEvent(kB, {StatusTime(9.0f)})});
    SpEffectIdKeyList list;
    // A key carries a time, a state type and an overlap mode in one value; here 2 seconds, type 0,
    // mode 1. The slots below get all three back from it.
    list.pairs[0] = {kA, SpEffect::MakeKey(2.0f, 0, 1)};
    list.pairs[1] = {0, SpEffect::MakeKey(2.0f, 0, 1)};
    list.pairs[20] = {kB, SpEffect::MakeKey(3.0f, 20, 2)};
    // The count does not limit the walk: the pair at index 20 is applied although the count is 1.
    list.count = 1;
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Neither call adds anything, the first for its mode 2 and the second for flag 8 (bit 3), yet
    // both answer true. The result doesn't tell whether effects were added.
    EXPECT_TRUE(ctrl->AddFromList(list, 2, 0));
    EXPECT_TRUE(ctrl->AddFromList(list, 1, 8));
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(0), 0u);
    // Flag 4 leaves bit 3 clear, so this call goes through. The pair with id 0 is passed over, and
    // two slots remain.
    EXPECT_TRUE(ctrl->AddFromList(list, 1, 4));
    const auto slots = Slots(ctrl->GetGroups()->status);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1]->effectId, kA);
    EXPECT_EQ(slots[1]->stateType, 0);
    EXPECT_EQ(slots[1]->overlapMode, 1);
    EXPECT_EQ(slots[0]->effectId, kB);
    EXPECT_EQ(slots[0]->stateType, 20);
    EXPECT_EQ(slots[0]->overlapMode, 2);
    // A key above 0 is the time the new slots get; the list's effects are not permanent.
    EXPECT_NEAR(slots[0]->GetRemainingTime(), 3.0f, 1e-3f);
    // The 2 seconds of the key replace the 9 that the instruction gives. The tolerance leaves room
    // for a time read back out of a key that also holds the type and mode.
    EXPECT_NEAR(slots[1]->GetRemainingTime(), 2.0f, 1e-3f);
    EXPECT_FALSE(slots[0]->IsPermanent());
}

// ---- Overlap

TEST_F(AddTest, AnExistingModeThreeBlocksAndModeTwoIsReplaced) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(5)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 3)), 0);
    // The live mode-3 slot refuses the newcomer whatever mode that one asks for, and the conflict
    // result is the mode found, 3.
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 1)), 0);
    EXPECT_EQ(HealSlots(player), 1u);
    EXPECT_EQ(ctrl->GetApplier()->GetConflictResult(), 3);

    // Clears the mode-3 slot so that it can't block the next case. Removal just marks a slot as
    // ended; the Update drops it, and a step of 0 does so without passing any time.
    ctrl->RemoveById(kA);
    ctrl->Update(0.0f);
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    const auto first = Slots(ctrl->GetGroups()->heal);
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    const auto both = Slots(ctrl->GetGroups()->heal);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[1]->IsEnded());  // the old one, gone at the next step
    EXPECT_FALSE(both[0]->IsEnded());
    // The old slot is the same object, now behind the new one. These pointers may be read only
    // until the next Update, which drops the ended slot.
    EXPECT_EQ(both[1], first[0]);
    ctrl->Update(0.0f);
    EXPECT_EQ(HealSlots(player), 1u);
}

TEST_F(AddTest, TheModeAndStateTypeOfARequestAreResolvedBeforeTheConflictSearch) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(5)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Each row gives the requested index and mode, whether the request applies, and the type and
    // mode the slot then has. The last two mean nothing in refused rows. The index is a position
    // in a table of state types and not the type itself, which is why IndexOf is used.
    const struct {
        zk_uint8 index;
        zk_uint8 mode;
        bool applied;
        zk_int8 type;
        zk_uint8 slotMode;
    } cases[] = {
        {IndexOf(0), 5, true, 0, 1},    // automatic: 1 for a plain type
        {IndexOf(20), 5, true, 20, 2},  // 2 for a special one
        {IndexOf(-5), 5, true, -5, 2},  // equipment types are special
        {IndexOf(20), 1, false, 0, 0},  // a special type refuses mode 1
        {IndexOf(0), 0, false, 0, 0},   // mode 0: none
        {1, 1, false, 0, 0},            // index 1 is type -2
        {0, 1, true, 0, 1},             // index 0 is type -1: applied as type 0
        {31, 1, false, 0, 0},           // past the table
    };
    for (const auto& c : cases) {
        // Nothing of kA is live at this point, so a 0 comes from resolving the request and not
        // from a conflict with an earlier row.
        const zk_uint16 sequence = ctrl->Add(Request(kA, c.index, c.mode));
        EXPECT_EQ(sequence != 0, c.applied) << int(c.index) << " " << int(c.mode);
        if (sequence != 0) {
            const auto* slot = ctrl->GetGroups()->heal.GetHead();
            EXPECT_EQ(slot->stateType, c.type);
            EXPECT_EQ(slot->overlapMode, c.slotMode);
        }
        // Cleans up for the next row. In a refused row there is nothing to remove and the call
        // does no harm.
        ctrl->RemoveById(kA);
        ctrl->Update(0.0f);
    }
}

TEST_F(AddTest, ARefusedRequestEndsNothing) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(5)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(20), 2)), 0);
    // A mode-2 slot is one that a newcomer may replace. The request must fail before the search
    // for conflicts ends anything, or the player would lose the old effect and gain none.
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(20), 1)), 0);  // a special type refuses mode 1
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(20), 0)), 0);
    EXPECT_FALSE(ctrl->GetGroups()->heal.GetHead()->IsEnded());
    EXPECT_NE(ctrl->Add(Request(kA, IndexOf(20), 2)), 0);  // a mode-2 request does replace it
    // The new slot is at the head, so the replaced one is next, ended but still linked until an
    // Update.
    EXPECT_TRUE(ctrl->GetGroups()->heal.GetHead()->next->IsEnded());
}

TEST_F(AddTest, ModeFourKeepsBothAndRecordsTheLongestRemainingTime) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(3.0f)}), SpEffectEvent(kB, {StatusTime(5.0f)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Special type 20: keyed by type, whatever the effect.
    ASSERT_NE(ctrl->Add(Request(kB, IndexOf(20), 4)), 0);
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(20), 4)), 0);
    // The second request finds just B's slot, with 5 seconds. The time recorded is that of the
    // slots already there, not of the newcomer.
    EXPECT_FLOAT_EQ(ctrl->GetApplier()->GetLongestMode4Time(), 5.0f);
    // The third request finds 5 and 3 seconds and keeps the larger. All three slots stay, since
    // mode 4 ends nothing.
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(20), 4)), 0);
    EXPECT_FLOAT_EQ(ctrl->GetApplier()->GetLongestMode4Time(), 5.0f);
    // A mode 4 found before the last group is not the groups' answer: the last group's 6 is.
    EXPECT_EQ(ctrl->GetApplier()->GetConflictResult(), 6);
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(0), 3u);
}

TEST_F(AddTest, OverTheGroupsTheFirstTwoOrThreeWinsElseTheLastGroupAnswers) {
    Player* player = AddPlayer();
    SpEffectGroupSet& groups = *player->Ctrl()->GetGroups();
    // Makes a slot directly in one group, past the applier, so that a test can pick which group
    // holds which mode without the conflict rules stepping in. The time is set before FinishSlot
    // puts the slot into use.
    auto place = [](auto& group, zk_int32 id, zk_uint8 mode, zk_float32 time) {
        SpEffectSlotInit init;
        init.effectId = id;
        init.stateType = 0;
        init.overlapMode = mode;
        auto* slot = group.NewSlot(init);
        slot->SetRemainingTime(time);
        group.FinishSlot(slot, init, SpEffectEach_Common::kLifeStarting, false);
    };
    place(groups.heal, 5, 4, 2.0f);
    place(groups.specialSub, 5, 1, 0.0f);
    zk_float32 longest = -1.0f;
    // The mode 4 in the heal group gives its 2 seconds to `longest` but doesn't end the search. No
    // group has mode 2 or 3, so the last group answers with its own mode 1.
    EXPECT_EQ(groups.FindOverlap(longest, 5, true), 1);  // SpecialSub's own answer
    EXPECT_FLOAT_EQ(longest, 2.0f);
    longest = -1.0f;
    EXPECT_EQ(groups.FindOverlap(longest, 6, true), 6);  // nothing matched
    // A mode 3 now stands in the status group, and it wins over the 1 that the last group would
    // answer.
    place(groups.status, 5, 3, 0.0f);
    longest = -1.0f;
    EXPECT_EQ(groups.FindOverlap(longest, 5, true), 3);
    // By effect id only slots of plain types match.
    SpEffectSlotInit special;
    special.effectId = 9;
    special.stateType = 20;
    special.overlapMode = 3;
    auto* slot = groups.others.NewSlot(special);
    groups.others.FinishSlot(slot, special, SpEffectEach_Common::kLifeStarting, false);
    // Effect 9 was placed with special type 20, so a search by effect id passes it by and answers
    // 6. The search by type finds it and answers its mode, 3.
    EXPECT_EQ(groups.FindOverlap(longest, 9, true), 6);
    EXPECT_EQ(groups.FindOverlap(longest, 20, false), 3);
}

// ---- Sequences

TEST_F(AddTest, SequencesRunOnAfterTheLastAndAreZeroWhileAll256Live) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(100.0f)}), SpEffectEvent(kB, {StatusTime(100.0f)}),
                    SpEffectEvent(kC, {})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // An effect without instructions answers 0 like a refusal, and the sequence it might have had
    // stays free: the next request gets 1.
    EXPECT_EQ(ctrl->Add(Request(kC)), 0);  // no instruction ran: no sequence taken
    // B is applied once so that a single sequence can be freed further down, by removing B alone.
    EXPECT_EQ(ctrl->Add(Request(kB, IndexOf(0), 4)), 1);
    // 255 more applications in mode 4 take 2 to 256, and with B's 1 every sequence is in use.
    for (zk_uint16 expected = 2; expected <= 256; ++expected)
        ASSERT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4)), expected);
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
    // The sequence is free at once, with no Update in between. The last one given was 256, so the
    // search goes round to 1, and after that all are in use again.
    ctrl->RemoveById(kB);  // frees sequence 1
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4)), 1);
    EXPECT_EQ(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
}

TEST_F(AddTest, ANestedEffectSharesItsParentsApplicationAndOneNestedInItRunsNothing) {
    // The nested effect's instructions read the arguments after the effect id: (0, C).
    InstallWideUse(
        {SpEffectEvent(kA, {HealValue(1), SpEffectOp(100050, 0, SpEffectNestedArgs(0, kB).S32(0).S32(kC))}),
         SpEffectEvent(kB, {SpEffectOp(100070, 0), SpEffectOp(100050, 3)}),
         SpEffectEvent(kC, {HealValue(3)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // The first application serves as a background: the second gets sequence 2 and serial 2, so
    // the checks can tell its slots from the first one's.
    ASSERT_NE(ctrl->Add(Request(kA)), 0);  // sequence 1
    const zk_uint16 sequence = ctrl->Add(Request(kA, IndexOf(0), 4));
    EXPECT_EQ(sequence, 2);
    const auto slots = Slots(ctrl->GetGroups()->heal);
    ASSERT_EQ(slots.size(), 4u);  // two of each application: C ran nowhere
    // B's instructions have no arguments of their own and read A's from after the nested id. B's
    // heal reads the first word, 0, and comes after A's own heal, so it is at the head with value
    // 0 and A's value 1 follows. The 3 of C appears nowhere, since a second level of nesting runs
    // nothing.
    EXPECT_EQ(slots[0]->value, 0);
    EXPECT_EQ(slots[1]->value, 1);
    for (zk_int32 i = 0; i < 2; ++i) {
        EXPECT_EQ(slots[i]->sequence, sequence);
        EXPECT_EQ(slots[i]->serial, 2);
        // Slots made by B also carry A's id, so removing A by id reaches the nested part as well.
        EXPECT_EQ(slots[i]->effectId, kA);  // the application's effect
    }
    // The depth must be back at 0 after an application, or the next plain effect would count as
    // nested.
    EXPECT_EQ(ctrl->GetApplier()->GetDepth(), 0);
}

TEST_F(AddTest, ANestedEffectFromTheStoreNeedsAValidIdAndParametersSkipAWord) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(100050, 0, SpEffectNestedArgs(1, kB).S32(77))}),
                    SpEffectEvent(kB, {SpEffectOp(100050, 3)}),
                    SpEffectEvent(kC, {SpEffectOp(100050, 0, SpEffectNestedArgs(1, kD).S32(0).S32(88))}),
                    SpEffectEvent(kD, {SpEffectOp(100050, 3)}, 1),
                    SpEffectEvent(kD + 1, {SpEffectOp(100050, 0, SpEffectNestedArgs(1, 600))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // The nested effect's instructions read the parent's arguments after the effect id.
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    // D is installed with a parameter flag of 1, so its heal skips the word 0 and reads 88. B has
    // no such flag and reads 77, the first word after the id.
    ASSERT_NE(ctrl->Add(Request(kC)), 0);
    // The nested id 600 is a condition id and not valid here, so no heal comes of it and the count
    // below stays at 2. What Add answers is left unchecked.
    ctrl->Add(Request(kD + 1));
    const auto slots = Slots(ctrl->GetGroups()->heal);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1]->value, 77);
    EXPECT_EQ(slots[0]->value, 88);  // a parameter flag skips one more word
}

TEST_F(AddTest, EquipmentAppliesAnItemOnceAndEndsTheLastItemsSequenceForAnother) {
    // Status sub-kind 1 makes permanent slots for the equipment types.
    const auto rate = SpEffectOp(100090, 1, SpEffectArgs().F32(0.5f).F32(1.2f));
    Install({{"SpEffectWeapon.emevd", {SpEffectEvent(1000001, {rate}), SpEffectEvent(1000002, {rate})}}});
    PlayerGameData data;
    // Each entry is an equipment slot, an item and the effect that the item has in that slot.
    data.equipEffects = {{0, 0, 1000001}, {0, 1, 1000002}};
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    ctrl->ApplyEquipment(0, 0);
    // The same item again must change nothing: a second application would end the first and start
    // the effect anew, and two slots would show below.
    ctrl->ApplyEquipment(0, 0);
    auto slots = Slots(ctrl->GetGroups()->status);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]->stateType, -4);
    EXPECT_TRUE(slots[0]->IsPermanent());
    EXPECT_FLOAT_EQ(slots[0]->GetRemainingTime(), 1.0f);  // a permanent slot reads at least 1.0
    // Ten seconds pass without the slot counting down; equipment lasts until the item changes.
    ctrl->Update(10.0f);
    EXPECT_FLOAT_EQ(slots[0]->GetRemainingTime(), 1.0f);
    // Another item in the same equipment slot starts its effect and ends the sequence recorded for
    // the old one. The old status slot stays linked behind the new one until the next Update.
    ctrl->ApplyEquipment(0, 1);
    slots = Slots(ctrl->GetGroups()->status);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->effectId, 1000002);
    EXPECT_TRUE(slots[1]->IsEnded());
    // The records are indexed by state type + 12, so that type -12 is entry 0; type -4 is entry 8.
    // The sequence is kept beside the effect id because the next change of item ends the old
    // effect by it.
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-4 + 12], 1000002);
    EXPECT_EQ(ctrl->GetEquipSlots()->sequences[-4 + 12], slots[0]->sequence);
}

TEST_F(AddTest, ACharactersEffectLinkAppliesTheEquippedItemsEffectAndItem0EndsIt) {
    Install({{"SpEffectWeapon.emevd", {SpEffectEvent(1000001, {StatusTime(1.0f)})}}});
    PlayerGameData data;
    // Armour slot 6 (state type -9) holding item 7.
    data.equipEffects = {{6, 7, 1000001}};
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    ChrEffectLink& link = *player->GetEffectLink();
    link.SetEquipSlotItem(6, 7);
    link.SetEquipSlotItem(6, 7);
    auto slots = Slots(ctrl->GetGroups()->status);
    ASSERT_EQ(slots.size(), 1u) << "the same item applies once";
    EXPECT_EQ(slots[0]->effectId, 1000001);
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-9 + 12], 1000001);
    // Item 0 stands for an empty slot: the effect ends and the recorded id goes back to 0. The
    // status slot is still there to be read, because no Update has run.
    link.SetEquipSlotItem(6, 0);
    slots = Slots(ctrl->GetGroups()->status);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_TRUE(slots[0]->IsEnded()) << "item 0 ends the slot's effect";
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-9 + 12], 0);

    // A link made on its own, not taken from a character. Setting an item on it reaches no
    // controller, so the record of type -9 stays empty.
    ChrEffectLink preview;
    preview.SetEquipSlotItem(6, 7);
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-9 + 12], 0) << "the base link changes nothing";
    EXPECT_EQ(link.GetBareHandWeaponId(), kEquipBareHandWeaponId);
    EXPECT_FALSE(link.HasBareHandOverride());

    // A strong fist replaces the bare hand with its first weapon while it lasts.
    ChrStatusRecord* status = player->GetStatusRecord();
    ASSERT_NE(status, nullptr);
    // The replacing weapon id is kept in one of the record's effect words, but the link uses it
    // only while the condition is on.
    status->effectWords[SpEffectView::kFistWeaponWord] = 3401500;
    status->SetCondition(ChrCondition::StrongFist, true);
    EXPECT_TRUE(link.HasBareHandOverride());
    EXPECT_EQ(link.GetBareHandWeaponId(), 3401500);
    EXPECT_FALSE(preview.HasBareHandOverride()) << "the base link replaces nothing";
    // Turning off the condition is enough to get the bare hand back; the word still holds 3401500
    // and is then ignored.
    status->SetCondition(ChrCondition::StrongFist, false);
    EXPECT_FALSE(link.HasBareHandOverride());
    EXPECT_EQ(link.GetBareHandWeaponId(), kEquipBareHandWeaponId);
}

TEST_F(AddTest, EquipmentSlotsMapToTheirStateTypes) {
    // Slots 0 to 5 alternate between the types -4 and -3, so three slots share each. Slots 6 to 9
    // go down from -9 to -12, 10 to 15 answer their own number, and 16 to 19 go down from -5 to
    // -8.
    const zk_int32 expected[20] = {-4, -3, -4, -3, -4, -3, -9, -10, -11, -12,
                                   10, 11, 12, 13, 14, 15, -5, -6,  -7,  -8};
    for (zk_int32 slot = 0; slot < 20; ++slot)
        EXPECT_EQ(SpEffectEquipSlots::SlotStateType(slot), expected[slot]) << slot;
}

TEST_F(AddTest, AnEquipmentSlotOutsideTheEquipmentTypesHasNoRecordAndAppliesNothing) {
    Install({{"SpEffectWeapon.emevd", {SpEffectEvent(1000001, {StatusTime(1.0f)})}}});
    PlayerGameData data;
    // Both slots have an effect in the data and the effect is installed, so nothing but the slot
    // number can be the reason that no status slot appears.
    data.equipEffects = {{10, 0, 1000001}, {-20, 0, 1000001}};
    Player* player = AddPlayer();
    player->SetGameData(&data);
    player->Ctrl()->ApplyEquipment(10, 0);  // type 10: not an equipment type
    player->Ctrl()->ApplyEquipment(-20, 0);
    EXPECT_EQ(player->Ctrl()->GetGroups()->status.GetHead(), nullptr);
}

TEST_F(AddTest, WithEverySequenceInUseEquipmentAppliesAndRecordsNothingUntilOneIsFree) {
    Install({{"SpEffectWeapon.emevd", {SpEffectEvent(1000001, {StatusTime(1.0f)})}},
             {"SpEffectWideUse.emevd", {SpEffectEvent(kA, {StatusTime(100.0f)})}}});
    PlayerGameData data;
    data.equipEffects = {{1, 0, 1000001}};
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    // Takes every sequence; mode 4 keeps the 256 applications from replacing one another.
    for (zk_int32 i = 0; i < 256; ++i) ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
    ctrl->ApplyEquipment(1, 0);
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(0), 256u);
    // Slot 1 is type -3, entry 9. The effect id must not be recorded when nothing was applied: the
    // next call with the same item would pass for a repeat and be skipped.
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-3 + 12], 0);

    ctrl->RemoveById(kA);  // frees them all
    ctrl->ApplyEquipment(1, 0);
    // The same call now succeeds, since removing kA freed its sequences at once, with no Update in
    // between.
    EXPECT_EQ(ctrl->GetEquipSlots()->effectIds[-3 + 12], 1000001);
    EXPECT_NE(ctrl->GetEquipSlots()->sequences[-3 + 12], 0);
}

// ---- Removals and conditions

TEST_F(AddTest, RemovalsEndByIdStateTypeAndSameTypeExceptAndFreeTheirSequences) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(1)}), SpEffectEvent(kB, {HealValue(2)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    // Both are of the special type 20. Conflicts there go by type and not by effect, so it takes
    // mode 4 to have the two live together.
    const zk_uint16 first = ctrl->Add(Request(kA, IndexOf(20), 4));
    const zk_uint16 second = ctrl->Add(Request(kB, IndexOf(20), 4));
    EXPECT_FALSE(ctrl->RemoveById(600));
    EXPECT_TRUE(ctrl->HasEffect(kA));
    EXPECT_FALSE(ctrl->HasEffect(0));
    // Ends the slots of the type apart from those of the given sequence, and frees the ended
    // sequence right away. This call takes an index into the type table, while RemoveByStateType
    // below takes the type itself.
    EXPECT_TRUE(ctrl->RemoveSameTypeExcept(IndexOf(20), second));
    EXPECT_FALSE(ctrl->GetApplier()->GetLiveSequences().IsMarked(first));
    EXPECT_TRUE(ctrl->GetApplier()->GetLiveSequences().IsMarked(second));
    EXPECT_FALSE(ctrl->RemoveSameTypeExcept(IndexOf(20), second));  // already ended
    EXPECT_TRUE(ctrl->RemoveByStateType(20));
    // The ended slots are dropped here, and after that neither effect is found.
    ctrl->Update(0.0f);
    EXPECT_FALSE(ctrl->HasEffect(kA));
    EXPECT_FALSE(ctrl->HasEffect(kB));
}

TEST_F(AddTest, AConditionEndsTheSlotsOfEachOfItsInstructions) {
    InstallWideUse(
        {SpEffectEvent(
             kA, {HealValue(1), StatusTime(5.0f), SpEffectOp(100090, 1, SpEffectArgs().F32(5.0f).F32(1.0f))}),
         SpEffectEvent(kB, {HealValue(2)})},
        {SpEffectEvent(700, {SpEffectOp(100090, 0), SpEffectOp(100700, 3, SpEffectArgs().S32(kB))})});
    // Condition 700 holds two instructions: 100090/0 ends the timed status slots, and 100700/3
    // names effect B and ends it. Effect A keeps its heal and its 100090/1 slot, which shows that
    // a condition ends single instructions and not the whole effect they came from.
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ctrl->Add(Request(kA));
    ctrl->Add(Request(kB));
    // The condition's instructions end the actions of their (bank, index) too.
    SpEffectActionProbe::Record kept, ended;
    // The two probes differ just in their index. The condition holds 100090/0, so the probe with
    // index 0 must go and the one with index 1 must stay.
    SpEffectActionProbe::Keep(*ctrl->GetActionList(), &kept, SpEffectActionProbe::Context(100090, 1));
    SpEffectActionProbe::Keep(*ctrl->GetActionList(), &ended, SpEffectActionProbe::Context(100090, 0));
    EXPECT_FALSE(ctrl->ApplyCondition(800));  // not a condition id
    EXPECT_TRUE(ctrl->ApplyCondition(700));
    EXPECT_TRUE(ended.destroyed);
    EXPECT_FALSE(kept.destroyed);
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(0), 0u);
    // Sub-kind 1 comes from A's 100090/1, which the condition doesn't hold, so its slot outlives
    // the timed one of sub-kind 0.
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(1), 1u);
    const auto heals = Slots(ctrl->GetGroups()->heal);
    ASSERT_EQ(heals.size(), 1u);
    // The heal left over is A's, with value 1; B's, with value 2, is gone.
    EXPECT_EQ(heals[0]->value, 1);
    ctrl->GetActionList()->Clear();  // before the probe's record goes
}

}  // namespace SpEffectAddTest
