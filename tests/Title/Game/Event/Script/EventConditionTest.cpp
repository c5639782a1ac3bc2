// The condition commands and classes: how script arguments fill each class (group byte, scaled
// rates, optional times, the place mask, value scopes, map numbers, the truth tests), and the
// classes' tests of entries, boss slots, random slots, flags, values and hit records.
#include "Framework/Source/Resource/MapWorldHooks.h"
#include <memory>

#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"

namespace EventConditionTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;

// Fixture with a running task and a script controller bound to it, so that a test can either run a
// command and look at the condition it made, or build a condition directly and evaluate it against
// the flags, values and generator entries of the game.
class EventConditionTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        ASSERT_NE(data, nullptr);
        // This reference is the fixture's own and is paired with the Unref in TearDown.
        data->AddRef();
        EventTaskCtrl::Definition definition;
        definition.mapId = EventFlagsTestSupport::kMap10_02;
        definition.mapIndex = 0;
        definition.taskId = 1000;
        task = std::make_unique<EventTaskCtrl>(definition);
        task->SetState(EventTaskCtrl::kStateRunning);
        ctrl = std::make_unique<EventOrvaneCtrl>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(ctrl->Init(data, task.get()));
    }
    void TearDown() override {
        // The controller was initialised with the bare task pointer, so it stops while the task
        // still exists.
        if (ctrl) ctrl->Stop();
        task.reset();
        ctrl.reset();
        world.reset();
        if (data != nullptr) data->Unref();
        EventFlagsTest::TearDown();
    }
    // Runs the command and answers the condition it put at the head of its group (null: none).
    template <class T>
    T* Made(zk_int32 id, const Cells& arguments) {
        // The clear makes sure that the answer comes from this command. It also deletes the
        // condition of the previous call, so a pointer from Made is good only until the next one.
        task->GetConditions()->ClearGroups();
        FakeEvent event(id, arguments);
        ctrl->ExecuteCommand(event, nullptr);
        const EventConditionGroup* group = task->GetConditions()->GetGroups();
        // Null means either that no group was made or that the first condition is of another
        // class, so an assertion on the result checks the class too.
        return group != nullptr ? dynamic_cast<T*>(group->first) : nullptr;
    }

    OrvaneData* data = nullptr;
    std::unique_ptr<EventTaskCtrl> task;
    std::unique_ptr<EventOrvaneCtrl> ctrl;
    std::unique_ptr<EnemyGeneratorTestWorld::World> world;
};

TEST(EventConditionOp, TheOperatorTableHasSixComparisonsAndAnyOtherIsFalse) {
    // By row the operators are equal, not equal, greater, greater or equal, less, less or equal,
    // with the left value compared to 2.
    const bool expected[6][3] = {
        // 1 vs 2, 2 vs 2, 3 vs 2
        {false, true, false}, {true, false, true}, {false, false, true},
        {false, true, true},  {true, false, false}, {true, true, false},
    };
    for (zk_int32 op = 0; op < 6; ++op)
        for (zk_int32 a = 1; a <= 3; ++a)
            EXPECT_EQ(EventConditionOp::Compare(op, a, 2), expected[op][a - 1]) << op << " " << a;
    // The operands are equal on purpose: an unknown operator treated like 0, 3 or 5 would answer
    // true here.
    for (const zk_int32 op : {-1, 6, 100}) EXPECT_FALSE(EventConditionOp::Compare(op, 2, 2)) << op;
}

TEST_F(EventConditionTest, TheGroupKeepsItsLowByteAndGroupsWithoutAMaskBitAreDropped) {
    // 257 is 0x101, and its low byte is 1.
    ASSERT_NE(Made<EventConditionSystem_IsTrue>(140021, {I(257)}), nullptr);
    EXPECT_EQ(task->GetConditions()->GetGroups()->number, 1);
    // 16-255 have no bit in the holder's 16-bit mask: the condition is refused.
    EXPECT_EQ(Made<EventConditionSystem_IsTrue>(140021, {I(16)}), nullptr);
    // 0x110 keeps 0x10, which is 16 again.
    EXPECT_EQ(Made<EventConditionSystem_IsTrue>(140021, {I(0x110)}), nullptr);
}

TEST_F(EventConditionTest, ArgumentsBecomeTheClassesParameters) {
    // The arguments are the group, the entry id, the rate in percent and the operator.
    auto* rate = Made<EventConditionChr_CompareHpRate>(140121, {I(0), I(1001), I(50), I(3)});
    ASSERT_NE(rate, nullptr);
    // The expected value is multiplied in double and then narrowed, because the comparison is
    // exact; the product of two floats may differ in the last bit.
    EXPECT_EQ(rate->GetRate(), static_cast<zk_float32>(50.0 * 0.01));
    EXPECT_FLOAT_EQ(rate->GetRate(), 0.5f);
    // Group, first time, comparison: the second time is the first.
    auto* time = Made<EventConditionEvent_CompareStateTime>(140511, {I(0), F(2.5f), I(3)});
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(time->GetTime(), 2.5f);
    time = Made<EventConditionEvent_CompareStateTime>(140511, {I(0), F(1.0f), I(3), F(2.0f)});
    ASSERT_NE(time, nullptr);
    // With two times given, the condition's time lies from the first up to but not including the
    // second. The test holds it to that range and not to one value.
    EXPECT_GE(time->GetTime(), 1.0f);
    EXPECT_LT(time->GetTime(), 2.0f);
    // Six arguments: places 0 and 1, A5 and A6 unread; seven: one bit each.
    auto* items = Made<EventConditionItem_CompareItemNum>(140801, {I(0), I(500), I(1), I(0), I(0), I(0)});
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetPlaceMask(), 0x3);
    // The last three arguments are places 0, 1 and 2. The -1 for place 1 leaves its bit clear, so
    // places 0 and 2 give 0x5.
    items = Made<EventConditionItem_CompareItemNum>(140801, {I(0), I(500), I(1), I(0), I(1), I(-1), I(1)});
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetPlaceMask(), 0x5);
    // A scope of 2 is the task's own map index (0), 0 the global values.
    auto* value = Made<EventConditionFlag_CompareValue>(140311, {I(0), I(2), I(5), I(1), I(0)});
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetMapIndex(), 0);
    value = Made<EventConditionFlag_CompareValue>(140311, {I(0), I(0), I(5), I(1), I(0)});
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetMapIndex(), -1);
    // A map number resolves to the index of the loaded map that holds it.
    EXPECT_EQ(MapWorldHooks::DecimalToMapId(10020000), EventFlagsTestSupport::kMap10_02);
    auto* backread = Made<EventConditionMap_IsBackreadStabilize>(140403, {I(0), I(10020000), I(1)});
    ASSERT_NE(backread, nullptr);
    EXPECT_EQ(backread->GetSlot(), 0);
    backread = Made<EventConditionMap_IsBackreadStabilize>(140403, {I(0), I(11990000), I(1)});
    ASSERT_NE(backread, nullptr);
    // A map that is not loaded still makes a condition, with slot -1, rather than dropping the
    // command.
    EXPECT_EQ(backread->GetSlot(), -1);
    // 140651 tests above 0, 140611 not 0.
    auto* host = Made<EventConditionNet_IsHostDead>(140651, {I(0), I(-1)});
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->GetExpected());
    auto* bell = Made<EventConditionNet_IsReceivedBell>(140611, {I(0), I(-1)});
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->GetExpected());
}

TEST_F(EventConditionTest, EntriesAnswerTheirMissingValueAndReadTheirFlagsAndDeathBits) {
    // No generator exists yet, so the conditions have only their answer for a missing entry: dead,
    // not active, and no flag comparison that holds.
    EXPECT_TRUE(EventConditionChr_IsDead(0, 1001).Evaluate()) << "an entry that no longer exists";
    EXPECT_FALSE(EventConditionChr_CompareLogicOrvaneFlag(0, 1001, 0, 0, 0).Evaluate());
    EXPECT_FALSE(EventConditionChr_IsActiveChr(0, 1001, true).Evaluate());
    EXPECT_TRUE(EventConditionChr_IsActiveChr(0, 1001, false).Evaluate());
    world = std::make_unique<EnemyGeneratorTestWorld::World>(game, false);
    world->AddArea(0, EventFlagsTestSupport::kMap10_02, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
    game->GetEnemyGeneratorManager()->CreateBlock(0);
    ASSERT_NE(world->Generator(0, 0), nullptr);
    EnemyGeneratorChrRecord* record = world->Generator(0, 0)->GetRecord();
    ASSERT_NE(record, nullptr);
    record->deathState = 0;
    EXPECT_FALSE(EventConditionChr_IsDead(0, 1001).Evaluate());
    record->deathState = 2;
    EXPECT_TRUE(EventConditionChr_IsDead(0, 1001).Evaluate());
    // The third argument picks the value: 9 reads unpackedValues[7] and -1 reads
    // unpackedValues[0]. The two hold different numbers, so a mix-up would fail.
    record->unpackedValues[7] = 9;
    record->unpackedValues[0] = 4;
    EXPECT_TRUE(EventConditionChr_CompareLogicOrvaneFlag(0, 1001, 9, 9, 0).Evaluate());
    EXPECT_TRUE(EventConditionChr_CompareLogicOrvaneFlag(0, 1001, -1, 4, 0).Evaluate());
    // Part n is bit n - 1, so 0x2 marks part 2 and leaves part 1 whole. Part 0 has no bit and
    // answers false even when "not destroyed" is asked.
    record->destroyedParts = 0x2;
    EXPECT_TRUE(EventConditionChr_IsPartsDead(0, 1001, 2, true).Evaluate());
    EXPECT_TRUE(EventConditionChr_IsPartsDead(0, 1001, 1, false).Evaluate());
    EXPECT_FALSE(EventConditionChr_IsPartsDead(0, 1001, 0, false).Evaluate());
}

TEST_F(EventConditionTest, BossRandomTimerAndValueConditions) {
    // No boss in any slot: every boss counts as killed; a number above 3 names none.
    EXPECT_TRUE(EventConditionEvent_IsBossKill(1, 0, true).Evaluate());
    EXPECT_TRUE(EventConditionEvent_IsBossKill(1, 3, true).Evaluate());
    // For boss 4 the kill test itself is false, so asking for true fails and asking for false
    // passes.
    EXPECT_FALSE(EventConditionEvent_IsBossKill(1, 4, true).Evaluate());
    EXPECT_TRUE(EventConditionEvent_IsBossKill(1, 4, false).Evaluate());
    EXPECT_TRUE(EventConditionEvent_IsBossBattle(5, false).Evaluate());
    EXPECT_TRUE(EventConditionSystem_CompareBossBattleId(0, 0).Evaluate());
    // The random slots 0-3 of the controller; slot 4 is false whatever the operator.
    for (zk_int32 op = 0; op < 6; ++op) EXPECT_FALSE(EventConditionEvent_CompareRandValue(ctrl.get(), 4, 0, op).Evaluate());
    EXPECT_TRUE(EventConditionEvent_CompareRandValue(ctrl.get(), 3, 0, 0).Evaluate());
    EXPECT_FALSE(EventConditionEvent_CompareRandValue(nullptr, 0, 0, 0).Evaluate());
    // A missing timer reads 0.0.
    EXPECT_TRUE(EventConditionEvent_CompareTimer(0, 8, 0.0f, 0).Evaluate());
    values->SetGlobalValue(7, 12);
    // The area has to be loaded before SetAreaValue can store in it. Value 7 then exists twice, 12
    // globally and 3 in the area, so a wrong scope shows.
    values->OnAreaLoaded(EventFlagsTestSupport::kMap10_02);
    ASSERT_TRUE(values->SetAreaValue(0, 7, 3));
    EXPECT_TRUE(EventConditionFlag_CompareValue(-1, 7, 12, 0).Evaluate());
    EXPECT_TRUE(EventConditionFlag_CompareValue(0, 7, 3, 0).Evaluate());
    // Operator 2 is "greater": global value 7 is 12, the area's is 3.
    EXPECT_TRUE(EventConditionFlag_CompareValueId(-1, 7, 0, 7, 2).Evaluate());
}

TEST_F(EventConditionTest, AFlagConditionFollowsItsFlagAndLetsGoOfItWhenDestroyed) {
    const zk_uint32 flag = 118000081;
    flags->OnAreaLoaded(EventFlagsTestSupport::kMap10_18);
    auto condition = std::make_unique<EventConditionFlag_Compare>(flag, true);
    EXPECT_FALSE(condition->Evaluate());
    flags->SetEventFlag(flag, true);
    EXPECT_TRUE(condition->Evaluate());
    flags->SetEventFlag(flag, false);
    EXPECT_FALSE(condition->Evaluate());
    EXPECT_EQ(condition->GetFlagId(), flag);
    condition.reset();
    // There is nothing to expect here. The change must not reach the destroyed condition, which it
    // would if the condition had stayed attached to its flag.
    flags->SetEventFlag(flag, true);
    // Flag 0 watches nothing and compares a clear flag.
    EXPECT_TRUE(EventConditionFlag_Compare(0, false).Evaluate());
}

TEST_F(EventConditionTest, AnObjectsHitPassesByAttackIdOrDamageFlagThenByTheAttackersKind) {
    EventNotifyManager::HitRecord hit;
    hit.attackId = 70;
    // Damage flag 2 is bit 3 of the first byte; flag 9 bit 1 of the second.
    hit.damageKinds[0] = 0x08;
    hit.damageKinds[1] = 0x02;
    // No character attacker: only the kinds without an attacker test pass.
    EXPECT_TRUE(EventConditionObj_IsDamaged::Passes(hit, -1, -1, 0)) << "any hit";
    EXPECT_TRUE(EventConditionObj_IsDamaged::Passes(hit, 2, -1, 0));
    EXPECT_FALSE(EventConditionObj_IsDamaged::Passes(hit, 3, -1, 0));
    EXPECT_TRUE(EventConditionObj_IsDamaged::Passes(hit, 9, -1, 0));
    EXPECT_FALSE(EventConditionObj_IsDamaged::Passes(hit, 13, -1, 0));
    EXPECT_TRUE(EventConditionObj_IsDamaged::Passes(hit, 3, -1, 70)) << "the attack id decides instead";
    // Flag 2 is set in the hit, so this fails through the attack id alone: once an id is given the
    // damage flag is not asked.
    EXPECT_FALSE(EventConditionObj_IsDamaged::Passes(hit, 2, -1, 71));
    for (const zk_int32 kind : {0, -2, -3, -4, 5}) EXPECT_FALSE(EventConditionObj_IsDamaged::Passes(hit, -1, kind, 0)) << kind;

    // A character attacker: its event kind bits decide.
    ZKTest::ChrRecordsTestCharacter attacker(0, game->GetCharacterManager()->GetNextSerial());
    // The character lives on the stack, so the test takes a reference of its own and unregisters
    // it before it goes out of scope.
    attacker.AddReference();
    ASSERT_TRUE(game->GetCharacterManager()->RegisterCharacter(&attacker));
    hit.attacker = GameEntityHandle::FromEntity(&attacker);
    // If the handle did not lead back to the attacker, the cases expected to fail would pass the
    // test for the wrong reason.
    ASSERT_EQ(hit.attacker.GetEntity(), &attacker);
    const struct {
        zk_uint8 mode;
        zk_int32 kind;
        bool passes;
    } cases[] = {{1, 0, true},  {1, -3, true},  {1, -4, false}, {1, -2, false},
                 {18, 0, false}, {18, -2, false}, {6, -3, false}, {6, 0, true}};
    for (const auto& c : cases) {
        attacker.attributes.mode = c.mode;
        EXPECT_EQ(EventConditionObj_IsDamaged::Passes(hit, -1, c.kind, 0), c.passes) << int(c.mode) << " " << c.kind;
    }
    // Kind 1 and more: the attacker's generator entry id.
    attacker.generatorOrigin = (1001 << 8) | 3;
    EXPECT_TRUE(EventConditionObj_IsDamaged::Passes(hit, -1, 1001, 0));
    EXPECT_FALSE(EventConditionObj_IsDamaged::Passes(hit, -1, 1002, 0));
    game->GetCharacterManager()->UnregisterCharacter(&attacker);
}

}  // namespace EventConditionTest
