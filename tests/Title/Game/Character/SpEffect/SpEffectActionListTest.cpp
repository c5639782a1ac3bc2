// The action list: capacity, the frame's rates, the update with its time shortening, removals and
// their network records, the sequence and key queries, the effect-sound priority pass and the
// factory's answers for pairs inside and outside its table.
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"

#include <gtest/gtest.h>

#include <memory>

#include "SpEffectActionProbe.h"
#include "SpEffectTestSupport.h"

namespace SpEffectActionListTest {

using namespace SpEffectTestSupport;
using SpEffectActionProbe::Context;
using SpEffectActionProbe::Keep;
using SpEffectActionProbe::Probe;
using SpEffectActionProbe::Record;

// A wide-use effect id, needed just by the table test near the end, which goes through the
// controller's Add. The other tests start their probes straight into the list and install no
// effect.
constexpr zk_int32 kA = 100000001;

class ActionListTest : public SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        player = AddPlayer();
        ctrl = player->Ctrl();
        list = ctrl->GetActionList();
    }
    // A probe of the sequence (bank 1000, index 1 unless given).
    Probe* KeepProbe(Record* record, zk_uint16 sequence, zk_float32 time = 5.0f, zk_uint32 serial = 77,
                     zk_int32 effectId = 4100) {
        // Null when the list dropped the probe, so a caller that chains a member access onto the
        // result relies on the list having room.
        return Keep(*list, record, Context(1000, 1, sequence, effectId, serial), time);
    }

    // The probes' records outlive the characters, whose controllers release the probes last.
    Record r[65];
    Player* player = nullptr;
    SpEffectCtrl* ctrl = nullptr;
    SpEffectActionList* list = nullptr;
};

// The list holds 64 actions. StartAndKeep starts an action before it finds that there is no room,
// so the 65th has seen Start by the time it is released. Code in an action's Start therefore can't
// assume that the action will be kept.
TEST_F(ActionListTest, A65thActionIsStartedAndThenDropped) {
    for (zk_int32 i = 0; i < 64; ++i) ASSERT_NE(KeepProbe(&r[i], 1), nullptr);
    // Null means that the count stayed at 64. The probe is gone by now, so the checks below read
    // its record and not the probe.
    EXPECT_EQ(KeepProbe(&r[64], 1), nullptr);
    EXPECT_TRUE(r[64].started);
    EXPECT_TRUE(r[64].destroyed);
    EXPECT_EQ(list->GetCount(), 64);
    EXPECT_FALSE(r[63].destroyed);
}

TEST_F(ActionListTest, TheRatesActOnTheActionsStartedBeforeTheNextUpdateOnly) {
    // Both rates begin at 1 and are multiplied. Under a time rate of 2 the probes started with 3
    // and 1 seconds hold 6 and 2, and under a scale rate of 3 a scale of 1 becomes 3. Starting an
    // action does not use a rate up: the second probe gets the same doubling as the first.
    list->MultiplyRate(2.0f, SpEffectActionList::kTimeRateKey);
    list->MultiplyRate(3.0f, SpEffectActionList::kScaleRateKey);
    list->MultiplyRate(5.0f, 7);  // no rate has key 7
    EXPECT_FLOAT_EQ(list->GetRate(7), 1.0f);
    Probe* first = KeepProbe(&r[0], 1, 3.0f);
    Probe* second = KeepProbe(&r[1], 1, 1.0f);
    EXPECT_FLOAT_EQ(first->GetRemainingTime(), 6.0f);
    EXPECT_FLOAT_EQ(second->GetRemainingTime(), 2.0f);
    EXPECT_FLOAT_EQ(first->GetScale(), 3.0f);
    // A step of zero puts the rates back to 1 without taking time from the probes, so the first
    // still holds 6 seconds at the end and the third starts with its plain 3.
    list->Update(0.0f);
    EXPECT_FLOAT_EQ(list->GetRate(SpEffectActionList::kTimeRateKey), 1.0f);
    Probe* third = KeepProbe(&r[2], 1, 3.0f);
    EXPECT_FLOAT_EQ(third->GetRemainingTime(), 3.0f);
    EXPECT_FLOAT_EQ(third->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(first->GetRemainingTime(), 6.0f);
}

TEST_F(ActionListTest, AnActionThatIsDoneIsRemovedAndTheOneThatMovesUpStillRunsThatFrame) {
    KeepProbe(&r[0], 1);
    // Execute returns `stays`, and false asks the list to remove the action after this run.
    KeepProbe(&r[1], 2)->stays = false;
    KeepProbe(&r[2], 3);
    // Removing the middle action shifts the third into its place during the walk. An index that
    // went on regardless would skip the third; a walk that began again would run the first twice.
    // One execution each, and a single advance of 0.25 for the third, rule out both.
    list->Update(0.25f);
    EXPECT_TRUE(r[1].destroyed);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(r[0].executed, 1);
    EXPECT_EQ(r[1].executed, 1);
    EXPECT_EQ(r[2].executed, 1);
    ASSERT_EQ(r[2].advances.size(), 1u);
    EXPECT_FLOAT_EQ(r[2].advances[0], 0.25f);
}

TEST_F(ActionListTest, AnActionMayEndItselfAndOthersWhileItRuns) {
    KeepProbe(&r[0], 1);
    Probe* ender = KeepProbe(&r[1], 2);
    KeepProbe(&r[2], 2);
    // Sequence 2 holds the running probe and the one after it, so the list shrinks under its own
    // walk. Execute still reads `stays` once the callback returns, which means the running probe
    // has to outlive the call that ends it.
    ender->onExecute = [this] { list->EndBySequence(2); };
    list->Update(0.1f);
    EXPECT_TRUE(r[1].destroyed);
    EXPECT_TRUE(r[2].destroyed);
    EXPECT_FALSE(r[0].destroyed);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(r[1].executed, 1);
}

TEST_F(ActionListTest, ASequenceIsAliveWhileAnActionOfItsFirstRunHasTime) {
    KeepProbe(&r[0], 3, 0.0f);  // untimed
    KeepProbe(&r[1], 3, 2.0f);
    // One timed action is enough: the first probe of sequence 3 has no time, but the second, right
    // behind it, has 2 seconds. Nothing is in sequence 4.
    EXPECT_TRUE(list->IsSequenceAlive(3));
    EXPECT_FALSE(list->IsSequenceAlive(4));
    // A second run of a sequence is not looked at once another action ends the first.
    KeepProbe(&r[2], 5, 0.0f);
    KeepProbe(&r[3], 6, 1.0f);
    KeepProbe(&r[4], 5, 1.0f);
    // The list now reads 3, 3, 5, 6, 5. The first run of 5 is a single untimed probe, and the
    // search stops at the 6, so the timed probe behind it does not count.
    EXPECT_FALSE(list->IsSequenceAlive(5));
}

TEST_F(ActionListTest, AResidentShorteningAdvancesItselfAndTheLaterActionsOfItsSequence) {
    KeepProbe(&r[0], 7);
    Probe* shortening = KeepProbe(&r[1], 7);
    // The probe answers 2 seconds when the requested kinds include bit 3 (value 8), and 0 for
    // other kinds.
    shortening->shortenKinds = 1u << 3;
    shortening->shortening = 2.0f;
    KeepProbe(&r[2], 7);
    KeepProbe(&r[3], 8);
    // 35 & 31 is 3, so the pending mask becomes 1 << 3, or 8, the bit that the second probe
    // answers to.
    list->RequestTimeShortening(3 + 32);  // only the low 5 bits count
    EXPECT_EQ(list->GetPendingShortening(), 1u << 3);
    // The shortening is added to the step from the answering action onward: 0.5 + 2.0 = 2.5 for
    // the second and third probes. The first stands ahead of it and the fourth belongs to sequence
    // 8, so both get the plain 0.5. List order therefore decides who is shortened.
    list->Update(0.5f);
    EXPECT_EQ(list->GetPendingShortening(), 0u);
    EXPECT_FLOAT_EQ(r[0].advances.at(0), 0.5f);
    EXPECT_FLOAT_EQ(r[1].advances.at(0), 2.5f);
    EXPECT_FLOAT_EQ(r[2].advances.at(0), 2.5f);
    EXPECT_FLOAT_EQ(r[3].advances.at(0), 0.5f);
    // The request is used up; another kind finds no resident.
    list->RequestTimeShortening(4);
    list->Update(0.5f);
    EXPECT_FLOAT_EQ(r[2].advances.at(1), 0.5f);
}

TEST_F(ActionListTest, ARemovalRecordsTheEndOfItsApplicationOnlyWhenNothingOfItStaysAlive) {
    // Two actions of one application: the same sequence 4 and serial 31, but different indexes, so
    // that they can be ended one at a time.
    Keep(*list, &r[0], Context(1000, 1, 4, 4100, 31));
    Keep(*list, &r[1], Context(1000, 2, 4, 4100, 31));
    SpEffectNetCtrl* net = ctrl->GetNetCtrl();
    // Empties the network records first, so that the counts below come from the removals alone.
    net->Clear();
    // The second action still has 5 seconds in sequence 4, so the application goes on and no end
    // is recorded. Ending the second one leaves nothing alive, and then one record with the effect
    // id and serial is written.
    EXPECT_TRUE(list->EndBySubKind(1000, 1));
    EXPECT_TRUE(r[0].destroyed);
    EXPECT_EQ(net->GetRecordCount(), 0u);
    EXPECT_FALSE(list->EndBySubKind(1000, 1));
    EXPECT_TRUE(list->EndBySubKind(1000, 2));
    ASSERT_EQ(net->GetRecordCount(), 1u);
    EXPECT_EQ(net->GetRecord(0).effectId, 4100);
    EXPECT_EQ(net->GetRecord(0).serial, 31u);
}

TEST_F(ActionListTest, TheBestKeyOfASerialCountsNoTimeAsOneSecondAndIsMinusOneWithoutIt) {
    KeepProbe(&r[0], 1, 0.0f, 50);
    // The probe has no time, yet its key is built as if it had 1 second. The 0 and 2 are the state
    // type and overlap mode that Context gives by default.
    EXPECT_FLOAT_EQ(list->GetBestKeyBySerial(50), SpEffect::MakeKey(1.0f, 0, 2));
    KeepProbe(&r[1], 1, 3.0f, 50);
    // The larger key wins: 3 seconds beats the 1 second counted for the untimed probe. A serial
    // that no action carries answers -1.
    EXPECT_FLOAT_EQ(list->GetBestKeyBySerial(50), SpEffect::MakeKey(3.0f, 0, 2));
    EXPECT_FLOAT_EQ(list->GetBestKeyBySerial(51), -1.0f);
}

TEST_F(ActionListTest, TheBestSoundPriorityGoesToEveryActionFromTheLastWithTheAnswersSoFar) {
    // The smallest number is the best priority: of 5, 3, 3 and 255 it is 3. The probe says yes to
    // OnSfxPriority when its own priority equals the best.
    KeepProbe(&r[0], 1)->priority = 5;
    KeepProbe(&r[1], 1)->priority = 3;
    KeepProbe(&r[2], 1)->priority = 3;
    KeepProbe(&r[3], 1);  // shows nothing: 255
    // The walk runs from last to first. The fourth probe gets bits 0 and says no; the third also
    // gets 0 and says yes, which sets bit 0; the second and the first then get 1. An action can
    // thus tell whether one behind it has already taken the sound.
    list->Update(0.0f);
    const std::vector<std::pair<zk_int32, zk_uint32>> last = {{3, 0}};
    EXPECT_EQ(r[3].priorities, last);
    const std::vector<std::pair<zk_int32, zk_uint32>> third = {{3, 0}};
    EXPECT_EQ(r[2].priorities, third);
    const std::vector<std::pair<zk_int32, zk_uint32>> second = {{3, 1}};
    EXPECT_EQ(r[1].priorities, second);
    const std::vector<std::pair<zk_int32, zk_uint32>> first = {{3, 1}};
    EXPECT_EQ(r[0].priorities, first);
}

TEST_F(ActionListTest, OverlapsAreFoundByEffectIdOrByTheStateTypeByte) {
    // The last three arguments of Context are serial, state type and overlap mode. The first two
    // probes share effect 4100 in mode 4; the others have the special types -4 and 20, in modes 1
    // and 3.
    Keep(*list, &r[0], Context(1000, 1, 1, 4100, 1, 0, 4), 3.0f);
    Keep(*list, &r[1], Context(1000, 1, 1, 4100, 1, 0, 4), 7.0f);
    Keep(*list, &r[2], Context(1000, 1, 2, 4200, 2, -4, 1), 1.0f);
    Keep(*list, &r[3], Context(1000, 1, 3, 4300, 3, 20, 3), 1.0f);
    zk_float32 longest = -1.0f;
    // The answer is the mode of the match. For mode 4 the search also raises `longest` to the
    // greatest remaining time, here the 7 of 3 and 7.
    EXPECT_EQ(list->FindOverlap(longest, 4100, true), 4);
    EXPECT_FLOAT_EQ(longest, 7.0f);
    longest = -1.0f;
    // The equipment type is special: never matched by its effect id, but by its byte.
    EXPECT_EQ(list->FindOverlap(longest, 4200, true), 6);
    EXPECT_EQ(list->FindOverlap(longest, -4, false), 1);
    EXPECT_EQ(list->FindOverlap(longest, 20, false), 3);
    // 6 is the answer when nothing matches. The matches in modes 1 and 3 before it left `longest`
    // at -1, since times are gathered for mode 4.
    EXPECT_EQ(list->FindOverlap(longest, 21, false), 6);
    EXPECT_FLOAT_EQ(longest, -1.0f);
    EXPECT_TRUE(list->EndByStateType(-4));
    EXPECT_TRUE(r[2].destroyed);
    // The one action of type 20 is in sequence 3, the spared one, so nothing ends. Sparing
    // sequence 2 instead ends it.
    EXPECT_FALSE(list->EndSameTypeExcept(20, 3));
    EXPECT_TRUE(list->EndSameTypeExcept(20, 2));
    // With true, only actions in mode 2 may be ended; with false the mode does not matter and both
    // probes of 4100 go.
    EXPECT_TRUE(list->EndByEffectId(4100, true) == false);  // mode 4, not 2
    EXPECT_TRUE(list->EndByEffectId(4100, false));
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ActionListTest, PairsOutsideTheTableGoToTheSlotsAndADecliningMakerLeavesNothing) {
    InstallWideUse({SpEffectEvent(kA, {
                                          // Equipment destruction outside an equipment type declines.
                                          SpEffectOp(100110, 3, SpEffectArgs().U8(0).U8(0)),
                                          StatusTime(5.0f),                       // a slot
                                          SpEffectOpWithoutArguments(100040, 6),  // an action
                                      })});
    // All three instructions run under one application of plain type. The first has a row in the
    // table, but its maker returns nothing; the second has no row and becomes a status slot; the
    // third becomes the one action in the list. A refusal in the middle of an effect does not stop
    // the instructions after it.
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(list->HasSubKind(100040, 6));
    EXPECT_FALSE(list->HasSubKind(100110, 3));
    EXPECT_EQ(ctrl->GetGroups()->status.GetCount(0), 1u);
}

TEST(SpEffectActionFactoryRows, EveryRowHasItsMaker) {
    const SpEffectActionFactory::Row* rows = SpEffectActionFactory::GetRows();
    // The message names the row index, which finds the entry in the table when a maker is null.
    for (zk_int32 i = 0; i < SpEffectActionFactory::kRowCount; ++i) EXPECT_NE(rows[i].maker, nullptr) << i;
}

}  // namespace SpEffectActionListTest
