// The event script controller: the state path, the held effects and their release, the tables of
// the command handlers, and the dispatch of the core commands (tasks, flags, values, registers,
// timers and holds).
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Fixtures/RumbleParamWriter.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace EventOrvaneCtrlTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;

// A controller whose machines are names: the state index of each is what the test sets.
class PathCtrl : public EventOrvaneCtrl {
public:
    PathCtrl() : EventOrvaneCtrl(ZKKR::GetDefaultHeap()) {}
    std::map<Orvane::OrvaneMachine*, zk_uint8> stateIndex;

protected:
    // Looks the machine up by address alone and never reads through the pointer, so invented
    // addresses will do. A machine that is not in the map answers kNoState, which the path stores
    // as 0xFF.
    zk_uint8 StateIndexOf(Orvane::OrvaneMachine* machine) const override {
        const auto found = stateIndex.find(machine);
        return found != stateIndex.end() ? found->second : kNoState;
    }
};

// Makes distinct fake addresses, such as 0x3000 for Machine(3). They serve as map keys and for
// comparing pointers, and must never be dereferenced.
Orvane::OrvaneMachine* Machine(zk_uintptr n) { return reinterpret_cast<Orvane::OrvaneMachine*>(0x1000 * n); }

// Makes its group true as soon as the group is evaluated, so a test can predict which mask bit
// gets set.
class TrueCondition : public EventConditionBase {
public:
    bool Evaluate() override { return true; }
};

// Gives each test a controller already bound to a running task of map kMap10_02, with the game
// services coming from the base fixture. Tests send commands by id through Run and then read the
// services to see the effect.
class EventScriptTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    // The base set-up comes first because events and registry belong to it and are used right
    // after.
    void SetUp() override {
        EventFlagsTest::SetUp();
        // Own timers are looked up by the task's map id, so that area has to be active before a
        // timer command can find its record.
        events->GetTimerManager()->OnMapEnter();
        events->GetTimerManager()->OnAreaActivated(EventFlagsTestSupport::kMap10_02);
        // Connects the summon manager owned by this fixture, so the block counts the commands
        // change can be read directly.
        registry.summons = &summons;
        data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        ASSERT_NE(data, nullptr);
        // This reference belongs to the fixture and is paired with the Unref in TearDown. It keeps
        // the data alive while the controller uses it.
        data->AddRef();
        EventTaskCtrl::Definition definition;
        definition.mapId = EventFlagsTestSupport::kMap10_02;
        definition.mapIndex = 0;
        definition.taskId = 1000;
        task = std::make_unique<EventTaskCtrl>(definition);
        task->SetState(EventTaskCtrl::kStateRunning);
        ASSERT_TRUE(ctrl.Init(data, task.get()));
    }
    // Stop runs while the services still exist, because letting go of a hold calls back into them.
    // The data reference goes next, and the base fixture is taken down last.
    void TearDown() override {
        ctrl.Stop();
        data->Unref();
        EventFlagsTest::TearDown();
    }
    // Sends one command through the same entry point as a script event. Leaving the arguments out
    // gives an event with no cells, as the task commands 130001 and 130002 use it.
    void Run(zk_int32 id, const Cells& arguments = {}) {
        FakeEvent event(id, arguments);
        ctrl.ExecuteCommand(event, nullptr);
    }

    NetSummonManager summons{nullptr, nullptr};
    // Kept while the game's resource manager holds the table.
    ZKTest::Bytes rumbleTable;
    OrvaneData* data = nullptr;
    std::unique_ptr<EventTaskCtrl> task;
    // Declared after task and summons, so it is destroyed before them and the pointers it was
    // given stay valid for its whole life.
    PathCtrl ctrl;
};

TEST_F(EventScriptTest, TheStatePathFollowsTheLevelOfTheMachineThatEnteredAState) {
    // Init refuses a null task. The path is still empty at this point, which reads as depth -1;
    // the first machine to report becomes level 0.
    EXPECT_FALSE(ctrl.Init(data, nullptr));
    EXPECT_EQ(ctrl.GetDepth(), -1);
    // Machine n answers state 10 + n, so each byte of the path shows which machine wrote it.
    for (zk_uintptr n = 0; n < 7; ++n) ctrl.stateIndex[Machine(n)] = static_cast<zk_uint8>(10 + n);
    // A machine not yet in the chain is added one level below the last. Three hooks in this order
    // therefore give levels 0, 1 and 2.
    ctrl.OnHook(Machine(0));
    ctrl.OnHook(Machine(1));
    ctrl.OnHook(Machine(2));
    EXPECT_EQ(ctrl.GetDepth(), 2);
    // Levels not in use hold 0xFF, so whole paths can be compared byte by byte whatever their
    // depth.
    const zk_uint8 three[6] = {10, 11, 12, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(ctrl.GetStatePath().bytes, three, 6));
    // Level 1 enters a new state: inner levels are dropped.
    ctrl.stateIndex[Machine(1)] = 40;
    // Machine(1) is already in the chain at level 1, so the depth falls back from 2 to 1. Byte 1
    // becomes 40 and byte 2 returns to 0xFF.
    ctrl.OnHook(Machine(1));
    EXPECT_EQ(ctrl.GetDepth(), 1);
    const zk_uint8 two[6] = {10, 40, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(ctrl.GetStatePath().bytes, two, 6));
    // Six levels in use: a seventh machine gives depth 6 and changes nothing else.
    for (zk_uintptr n = 2; n < 6; ++n) ctrl.OnHook(Machine(n));
    // Taken as a copy, so the comparison after the next hook is against the old bytes and not
    // against the live path.
    const EventConditionHolder::Path six = ctrl.GetStatePath();
    ctrl.OnHook(Machine(6));
    EXPECT_EQ(ctrl.GetDepth(), 6);
    EXPECT_EQ(ctrl.GetStatePath(), six);
    // The last chain slot still belongs to the sixth machine: the seventh is counted in the depth
    // but does not overwrite a level.
    EXPECT_EQ(ctrl.GetChainMachine(5), Machine(5));
    // The chain must still be searchable after the overflow. Machine(3) is found at its old level,
    // and the depth drops from 6 to 3.
    ctrl.OnHook(Machine(3));
    EXPECT_EQ(ctrl.GetDepth(), 3);
    // A state missing from its list records 0xFF.
    ctrl.stateIndex.erase(Machine(3));
    ctrl.OnHook(Machine(3));
    EXPECT_EQ(ctrl.GetStatePath().bytes[3], 0xFF);
}

// Condition results belong to the state that was active when they were evaluated. When the state
// changes, the result has to be recorded under the old path before the groups are emptied for the
// new state.
TEST_F(EventScriptTest, AStateChangePublishesTheLocalResultThenClearsTheGroups) {
    ctrl.stateIndex[Machine(0)] = 1;
    ctrl.OnHook(Machine(0));
    // The condition is created with new and not deleted here, so ownership passes along with the
    // call.
    ctrl.AddCondition(5, new TrueCondition());
    EventConditionHolder* holder = task->GetConditions();
    // Evaluating before the change gives group 5 a true result, which the next hook then
    // publishes.
    ASSERT_TRUE(holder->EvaluateGroups());
    // Copied before the second hook, which replaces byte 0 with 2. The record must carry the path
    // being left, with 1 in that byte.
    const EventConditionHolder::Path left = ctrl.GetStatePath();
    ctrl.stateIndex[Machine(0)] = 2;
    ctrl.OnHook(Machine(0));
    EXPECT_FALSE(holder->HasGroups());
    ASSERT_NE(holder->GetRecords(), nullptr);
    EXPECT_EQ(holder->GetRecords()->kind, EventConditionHolder::kKindLocal);
    EXPECT_EQ(holder->GetRecords()->path, left);
    // Each group has one bit in the mask. Group 5 alone was true, so the mask is 1 << 5, or 32.
    EXPECT_EQ(holder->GetRecords()->mask, 1 << 5);
}

// The controller remembers each hold it has taken, so repeating a command does not raise the
// service's count a second time. The same memory makes a second release do nothing.
TEST_F(EventScriptTest, HoldsChangeTheirServiceOnceAndAreReleasedInOrderOnce) {
    // The summon holds are refused outside online play, so the block counts below would stay 0
    // without this.
    GoOnline();
    // 130611 tests above 0, 132242 not 0.
    Run(130611, {I(1)});
    Run(130611, {I(1)});
    EXPECT_EQ(summons.GetSummonBlockCount(), 1);
    // -1 is not above 0, so this command lets the hold go and the count returns from 1 to 0. A
    // not-zero test would have kept it.
    Run(130611, {I(-1)});
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    // The same argument takes this hold, since -1 is not 0. The two commands read their argument
    // differently, and scripts can depend on that.
    Run(132242, {I(-1)});
    EXPECT_EQ(events->GetSaveLockCount(), 1);
    Run(130612, {I(1)});
    Run(130613, {I(1)});
    Run(130432, {I(1)});
    ctrl.SetKeyGuideHold(true);
    EXPECT_EQ(summons.GetSecondBlockCount(), 1);
    EXPECT_EQ(events->GetScriptHoldCount(), 1);
    EXPECT_EQ(game->GetFeManager()->GetMenuOpenLockCount(), 1);
    EXPECT_EQ(events->GetKeyGuideManager()->GetHoldCount(), 1);
    // Both ways of ending are called in a row. The second finds no hold left, so the counts below
    // must read 0 and not -1.
    ctrl.End();
    ctrl.Stop();
    // The hold bits do not cover the key-guide hold, which is why it is checked by itself at the
    // end of the test.
    EXPECT_EQ(ctrl.GetHoldBits(), 0);
    EXPECT_EQ(events->GetSaveLockCount(), 0);
    EXPECT_EQ(summons.GetSecondBlockCount(), 0);
    EXPECT_EQ(events->GetScriptHoldCount(), 0);
    EXPECT_EQ(game->GetFeManager()->GetMenuOpenLockCount(), 0);
    EXPECT_EQ(events->GetKeyGuideManager()->GetHoldCount(), 0);
    EXPECT_FALSE(ctrl.HasKeyGuideHold());
}

// A local player whose operator notes, when the input switch is let go, which holds are still on.
class ReleaseOrderPlayer : public PlayerCtrl {
public:
    class Operator : public CharacterOperator {
    public:
        // The callback runs before the base call, so it sees the services just before the switch
        // goes off. Switching on does not trigger it, and an empty callback is skipped.
        void SetInputSwitch(zk_int32 id, bool on) override {
            if (!on && onRelease) onRelease();
            CharacterOperator::SetInputSwitch(id, on);
        }
        std::function<void()> onRelease;
    };
    // Points the player at its own member, which is already constructed when the constructor body
    // runs.
    ReleaseOrderPlayer() : PlayerCtrl(ZKKR::GetDefaultHeap(), 7, 1) { m_operator = &op; }
    // op is destroyed before the base destructor runs, so the pointer is cleared first to keep the
    // base from reaching a dead operator.
    ~ReleaseOrderPlayer() override { m_operator = nullptr; }
    Operator op;
};

// The release has a fixed order around the input switch: some holds go before it and the counted
// ones after it. The counts at the end cannot show that order, so the test looks at them from
// inside the switch call.
TEST_F(EventScriptTest, StopAndEndLetGoOfTheSaveInputAndMenuHoldsBeforeTheSwitchAndTheCountsAfterIt) {
    GoOnline();
    ReleaseOrderPlayer player;
    game->TakePlayer(&player);
    // End and Stop must follow the same order. The second pass also shows that the controller can
    // take its holds again after End.
    for (const bool end : {true, false}) {
        // The argument 1 satisfies both an above-0 and a not-0 test, so each command takes its
        // hold. Seven commands set seven bits, which gives 0x7F.
        for (const zk_int32 id : {130611, 130612, 130613, 130303, 132242, 130432, 132243}) Run(id, {I(1)});
        ctrl.SetKeyGuideHold(true);
        ASSERT_EQ(ctrl.GetHoldBits(), 0x7F);
        bool released = false;
        // Captures locals of this pass by reference, so the callback must not outlive the pass; it
        // is cleared after the release.
        player.op.onRelease = [&] {
            released = true;
            // Bits 4, 3 and 5 are already let go of; 0, 1, 2 and the key-guide hold still held.
            EXPECT_EQ(events->GetSaveLockCount(), 0);
            EXPECT_EQ(player.flagWordRecord.words[0] & 1u, 0u);
            EXPECT_EQ(game->GetFeManager()->GetMenuOpenLockCount(), 0);
            EXPECT_EQ(summons.GetSummonBlockCount(), 1);
            EXPECT_EQ(summons.GetSecondBlockCount(), 1);
            EXPECT_EQ(events->GetScriptHoldCount(), 1);
            EXPECT_EQ(events->GetKeyGuideManager()->GetHoldCount(), 1);
        };
        // Both branches of the conditional need the same type, so the result of Stop is cast to
        // void to match End.
        end ? ctrl.End() : static_cast<void>(ctrl.Stop());
        // Without this check the expectations in the callback could be skipped unnoticed if the
        // switch were never let go.
        EXPECT_TRUE(released) << (end ? "End" : "Stop");
        player.op.onRelease = nullptr;
        EXPECT_EQ(ctrl.GetHoldBits(), 0);
        EXPECT_EQ(summons.GetSummonBlockCount(), 0);
        EXPECT_EQ(events->GetScriptHoldCount(), 0);
        EXPECT_EQ(events->GetKeyGuideManager()->GetHoldCount(), 0);
    }
    // The player is a local of this test, so the game must forget it before it is destroyed; the
    // fixture is torn down later.
    game->TakePlayer(nullptr);
}

// A refused command must leave both the count and the hold bit alone. If the bit were set without
// the count being raised, a later release would lower a count this controller never raised.
TEST_F(EventScriptTest, WithoutOnlinePlayTheSummonHoldsStayAsTheyAre) {
    Run(130611, {I(1)});
    Run(130612, {I(1)});
    EXPECT_FALSE(ctrl.IsHeld(EventOrvaneCtrl::kHoldSummonFirst));
    EXPECT_FALSE(ctrl.IsHeld(EventOrvaneCtrl::kHoldSummonSecond));
    EXPECT_EQ(summons.GetSummonBlockCount(), 0);
    // Without a local player the player holds stay off.
    Run(130303, {I(1)});
    Run(132243, {I(1)});
    EXPECT_FALSE(ctrl.IsHeld(EventOrvaneCtrl::kHoldPlayerInput));
    EXPECT_FALSE(ctrl.IsHeld(EventOrvaneCtrl::kHoldInputSwitch));
}

// This hold lives in the player's own flag word and not in a service count, so it needs a local
// player. Stop must clear the bit again.
TEST_F(EventScriptTest, ThePlayerInputHoldSetsAndClearsBitZeroOfItsFlagWord) {
    PlayerCtrl player(ZKKR::GetDefaultHeap(), 7, 1);
    game->TakePlayer(&player);
    Run(130303, {I(1)});
    EXPECT_EQ(player.flagWordRecord.words[0], 1u);
    ctrl.Stop();
    EXPECT_EQ(player.flagWordRecord.words[0], 0u);
    game->TakePlayer(nullptr);
}

// The controller keeps one camera noise handle. A new request gives up the old one first, so a
// refused request leaves handle 0 and not the handle of the earlier effect.
TEST_F(EventScriptTest, EachRumbleRequestReleasesThePreviousOneAndARefusalLeavesNoHandle) {
    RumbleManager* rumble = game->GetRumbleManager();
    AppResourceManager* resources = game->GetResourceManager();
    ASSERT_TRUE(rumble != nullptr && resources != nullptr);
    // The table's resource class must be known before the resource manager can type it.
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    ctrl.RequestCameraNoise(5, 1.0f);
    EXPECT_EQ(ctrl.GetCameraNoiseHandle(), 0u) << "no table yet";
    // Setup comes before the table is filled, and the resource is then fetched under the manager's
    // own path constant.
    ASSERT_TRUE(rumble->Setup(resources));
    ZKTest::CameraNoiseRowData row;
    row.id = 5;
    rumbleTable = ZKTest::WriteCameraNoiseParamTable({row});
    ParamFileResourceObject* table = resources->GetParamFileResourceObject(RumbleManager::kCameraNoisePath, nullptr, 0);
    ASSERT_NE(table, nullptr);
    // The test supplies the bytes and sets the load state by hand, in that order, in place of a
    // file load.
    ASSERT_TRUE(table->OnFileRead(rumbleTable.data(), static_cast<zk_uint32>(rumbleTable.size())));
    table->SetLoadState(kResourceLoadLoaded);
    // More requests than the 64 slots: each frees the slot of the one before.
    zk_uint32 last = 0;
    // With 64 slots this makes 70 requests. If the old slots were not freed, the 65th would find
    // none and return handle 0.
    for (zk_int32 i = 0; i < RumbleManager::kSlotCount + 6; ++i) {
        ctrl.RequestCameraNoise(5, 1.0f);
        ASSERT_NE(ctrl.GetCameraNoiseHandle(), 0u) << i;
        // The handle must differ from the previous one even when a freed slot is used again, so an
        // old handle is not mistaken for the new one.
        EXPECT_NE(ctrl.GetCameraNoiseHandle(), last);
        last = ctrl.GetCameraNoiseHandle();
    }
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    // A position with a NaN in it is refused. A live handle was held before this call, so reading
    // 0 afterwards shows it was released and not kept.
    ctrl.RequestCameraNoise(5, 1.0f, Vector4{nan, 0.0f, 0.0f, 0.0f}, 1.0f, 2.0f);
    EXPECT_EQ(ctrl.GetCameraNoiseHandle(), 0u);
    // Takes a handle again so that End has one to let go of.
    ctrl.RequestCameraNoise(5, 1.0f);
    ctrl.End();
    EXPECT_EQ(ctrl.GetCameraNoiseHandle(), 0u);
}

TEST(EventOrvaneCtrlTables, PartStateNaviAndEquipTables) {
    // The position in the list is the script's index, so index 2 gives 6. Indexes outside 0 to 6
    // give 0, the same as index 1.
    const zk_uint8 parts[] = {5, 0, 6, 1, 2, 3, 4};
    for (zk_int32 i = 0; i < 7; ++i) EXPECT_EQ(EventOrvaneCtrl::GetSpEffectPartByte(i), parts[i]);
    EXPECT_EQ(EventOrvaneCtrl::GetSpEffectPartByte(7), 0);
    EXPECT_EQ(EventOrvaneCtrl::GetSpEffectPartByte(-1), 0);
    // Written as signed numbers but compared as unsigned bytes, so -1 is expected as 255 and -12
    // as 244.
    const zk_int8 positions[32] = {-1, -2, -3, -4, -5, -6, -9, -10, -11, -12, 31, 28, 27, 26, 25, 23,
                                   22, 21, 20, 0,  18, 24, 0,  29,  29,  29,  0,  19, -7, -8, 30, 29};
    for (zk_int32 i = 0; i < 32; ++i)
        EXPECT_EQ(EventOrvaneCtrl::GetSpEffectStateType(i), static_cast<zk_uint8>(positions[i])) << i;
    // An index past the table gives 254, which is the byte of -2 and so the same answer as index
    // 1.
    EXPECT_EQ(EventOrvaneCtrl::GetSpEffectStateType(32), 254);
    const zk_int32 marks[] = {0, 128, 256, 512, 1024};
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(EventOrvaneCtrl::GetNaviMarkOfKind(i), marks[i]);
    // A kind outside the table comes back unchanged, so 5 gives 5. The cost table below does the
    // same with -3.
    EXPECT_EQ(EventOrvaneCtrl::GetNaviMarkOfKind(5), 5);
    const zk_int32 costs[] = {0, 16, 32, 48, 56, 64, 72, 80, 88};
    for (zk_int32 i = 0; i < 9; ++i) EXPECT_EQ(EventOrvaneCtrl::GetNaviCostOfKind(i), costs[i]);
    EXPECT_EQ(EventOrvaneCtrl::GetNaviCostOfKind(-3), -3);
    // Indexes 0 to 2 map to themselves, 3 to 9 move up by one, and index 10 takes slot 3. Outside
    // the table the answer is -1, because 0 is a real slot.
    const zk_int32 slots[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 3};
    for (zk_int32 i = 0; i < 11; ++i) EXPECT_EQ(EventOrvaneCtrl::GetEquipSlotOfIndex(i), slots[i]);
    EXPECT_EQ(EventOrvaneCtrl::GetEquipSlotOfIndex(11), -1);
    EXPECT_EQ(EventOrvaneCtrl::GetEquipSlotOfIndex(-1), -1);
}

TEST(EventOrvaneCtrlDispatch, ExactlyTheEventSystemsIdsAreTaken) {
    // Counts over the whole id range, so an id added or dropped by mistake changes the total. The
    // list of runs in the next test must change together with this number.
    zk_int32 handled = 0;
    for (zk_int32 id = 130000; id <= 140999; ++id) handled += EventOrvaneCtrl::IsHandledCommand(id) ? 1 : 0;
    EXPECT_EQ(handled, 242);
    for (zk_int32 id : {130466, 130467, 130511, 130901, 130465, 140001, 132331})
        EXPECT_TRUE(EventOrvaneCtrl::IsHandledCommand(id)) << id;
    // 130468 is the id just past the run that ends at 130467, so a range that is one too long
    // shows up here.
    for (zk_int32 id : {130468, 1, 90, 130000, 141000}) EXPECT_FALSE(EventOrvaneCtrl::IsHandledCommand(id)) << id;
}

TEST(EventOrvaneCtrlDispatch, TheHandledIdsAreTheFamiliesRanges) {
    // Every id of the command families and the condition commands, as runs of consecutive ids.
    const struct {
        zk_int32 first;
        zk_int32 last;
    } runs[] = {
        {130001, 130004}, {130101, 130101}, {130121, 130124}, {130127, 130128}, {130131, 130131},
        {130303, 130303}, {130317, 130317}, {130331, 130334}, {130341, 130343}, {130381, 130382},
        {130407, 130407}, {130431, 130432}, {130441, 130448}, {130451, 130455}, {130461, 130467},
        {130471, 130471}, {130481, 130482}, {130491, 130494}, {130511, 130511}, {130611, 130613},
        {130631, 130633}, {130641, 130641}, {130651, 130652}, {130702, 130702}, {130713, 130714},
        {130721, 130721}, {130801, 130801}, {130901, 130903}, {130912, 130914}, {130922, 130923},
        {131101, 131101}, {131111, 131111}, {131201, 131203}, {131220, 131224}, {131301, 131304},
        {131311, 131314}, {131401, 131402}, {131411, 131412}, {131421, 131421}, {131501, 131503},
        {131613, 131613}, {131622, 131622}, {131632, 131632}, {131634, 131634}, {131636, 131641},
        {131651, 131652}, {131702, 131703}, {131711, 131711}, {131721, 131722}, {131731, 131732},
        {131741, 131742}, {131801, 131801}, {131821, 131821}, {131831, 131832}, {131912, 131914},
        {132101, 132101}, {132111, 132112}, {132121, 132122}, {132125, 132125}, {132131, 132133},
        {132141, 132141}, {132151, 132156}, {132161, 132161}, {132201, 132204}, {132211, 132213},
        {132221, 132221}, {132231, 132231}, {132241, 132243}, {132251, 132251}, {132261, 132261},
        {132271, 132271}, {132301, 132301}, {132303, 132303}, {132305, 132306}, {132311, 132311},
        {132321, 132321}, {132331, 132331}, {140001, 140001}, {140011, 140011}, {140021, 140021},
        {140031, 140032}, {140101, 140101}, {140111, 140113}, {140121, 140123}, {140131, 140132},
        {140141, 140141}, {140151, 140157}, {140161, 140163}, {140171, 140171}, {140181, 140182},
        {140191, 140191}, {140201, 140209}, {140301, 140301}, {140311, 140311}, {140321, 140321},
        {140401, 140405}, {140501, 140501}, {140511, 140513}, {140521, 140523}, {140531, 140531},
        {140601, 140602}, {140611, 140611}, {140621, 140623}, {140631, 140631}, {140641, 140641},
        {140651, 140651}, {140661, 140661}, {140671, 140671}, {140701, 140702}, {140711, 140711},
        {140721, 140721}, {140801, 140803}, {140811, 140811}
    };
    // Compares both ways for each id: a listed id must be taken, and an id in a gap between runs
    // must not be.
    for (zk_int32 id = 130000; id <= 140999; ++id) {
        bool listed = false;
        for (const auto& run : runs) listed = listed || (id >= run.first && id <= run.last);
        EXPECT_EQ(EventOrvaneCtrl::IsHandledCommand(id), listed) << id;
    }
}

TEST_F(EventScriptTest, UnhandledIdsReachTheCommonCommands) {
    ctrl.SetData(data);
    // Ids 4 and 2 are not among the handled ones. Seeing timer 1 stop and then run shows that they
    // are passed on and not dropped.
    Run(4, {I(1)});  // the common pause of timer 1
    EXPECT_FALSE(ctrl.IsTimerRunning(1));
    Run(2, {I(1)});
    EXPECT_TRUE(ctrl.IsTimerRunning(1));
}

TEST_F(EventScriptTest, RegistersClampAndReadFloatsAsTruncatedIntegers) {
    struct Case {
        zk_int32 id;
        Orvane::OrvaneValue value;
        zk_uint8 expected;
    };
    // The cases run in order on the same register, so each addition starts from the result before
    // it: 250 + 10 is 260 and clamps to 255, then 255 - 300 clamps to 0. Reordering the rows
    // changes the expected values.
    const Case cases[] = {
        {130127, I(-5), 0},    {130127, I(300), 255}, {130127, F(2.9f), 2},
        {130127, I(250), 250}, {130128, I(10), 255},  {130128, I(-300), 0},
    };
    for (const Case& c : cases) {
        Run(c.id, {I(2), c.value});
        EXPECT_EQ(ctrl.GetRegister(2), c.expected) << c.id;
    }
    // Valid registers are 0 to 3. Indexes -1 and 4 lie just outside, so the value 9 must not turn
    // up in any of them.
    Run(130127, {I(-1), I(9)});
    Run(130127, {I(4), I(9)});
    for (zk_int32 r = 0; r < 4; ++r) EXPECT_EQ(ctrl.GetRegister(r), r == 2 ? 0 : 0) << r;
    // A missing argument reads as 0.
    Run(130127, {I(1)});
    EXPECT_EQ(ctrl.GetRegister(1), 0);
}

// Time passes only when Update is called, so the values are exact: 2.0 while running, no gain from
// the 1.0 while stopped, then 2.5 after resuming for 0.5.
TEST_F(EventScriptTest, TimerCommandsActOnTheOwnOrTheGlobalRecord) {
    EventTimerManager* timers = events->GetTimerManager();
    Run(131301, {I(3)});
    timers->Update(2.0f);
    Run(131302, {I(3)});
    timers->Update(1.0f);
    EXPECT_FLOAT_EQ(timers->GetTimer(EventFlagsTestSupport::kMap10_02, 3), 2.0f);
    EXPECT_TRUE(timers->IsTimerStopped(EventFlagsTestSupport::kMap10_02, 3));
    Run(131303, {I(3)});
    timers->Update(0.5f);
    EXPECT_FLOAT_EQ(timers->GetTimer(EventFlagsTestSupport::kMap10_02, 3), 2.5f);
    // This command both clears the timer to 0 and stops it, unlike 131302, which keeps the value.
    Run(131304, {I(3)});
    EXPECT_FLOAT_EQ(timers->GetTimer(EventFlagsTestSupport::kMap10_02, 3), 0.0f);
    EXPECT_TRUE(timers->IsTimerStopped(EventFlagsTestSupport::kMap10_02, 3));
    // Timer 8 does not run: after a start and a full second it still reads 0.
    Run(131301, {I(8)});
    timers->Update(1.0f);
    EXPECT_FLOAT_EQ(timers->GetTimer(EventFlagsTestSupport::kMap10_02, 8), 0.0f);
    // The global record, even for a task whose map has no timers.
    EventTaskCtrl::Definition other;
    other.mapId = EventFlagsTestSupport::kUnknownMap;
    EventTaskCtrl otherTask(other);
    // A second controller is needed because the fixture's one is bound to a task whose map does
    // have timers. Run always uses that one, so the command is sent by hand here.
    PathCtrl global;
    ASSERT_TRUE(global.Init(data, &otherTask));
    FakeEvent start(131311, {I(0)});
    global.ExecuteCommand(start, nullptr);
    timers->Update(1.5f);
    // Map id 0 addresses the global record in the timer manager.
    EXPECT_FLOAT_EQ(timers->GetTimer(0, 0), 1.5f);
    EXPECT_FALSE(timers->IsTimerStopped(0, 0));
}

TEST_F(EventScriptTest, FlagAndValueCommandsSkipIdZeroAndSaturate) {
    // Rows 1000-1002 name the flags 100050-100052.
    HoldFlagList({{1000, 100050}, {1001, 100051}, {1002, 100052}});
    // The first row is above the last, so the range is empty and no flag changes.
    Run(130131, {I(1002), I(1000), I(1)});
    for (zk_uint32 id : {100050u, 100051u, 100052u}) EXPECT_FALSE(flags->GetFlag(id));
    // The range includes both ends: rows 1000 and 1001 are set, and row 1002 just past the end
    // stays off.
    Run(130131, {I(1000), I(1001), I(1)});
    EXPECT_TRUE(flags->GetFlag(100050));
    EXPECT_TRUE(flags->GetFlag(100051));
    EXPECT_FALSE(flags->GetFlag(100052));
    // This command takes the flag id itself and not a row number, and a float argument of 1.0
    // counts as on.
    Run(130101, {I(100052), F(1.0f)});
    EXPECT_TRUE(flags->GetFlag(100052));
    Run(130101, {I(0), I(1)});
    EXPECT_FALSE(flags->GetFlag(0));

    // The area values belong to a loaded area, so it is loaded before the commands that write
    // them.
    values->OnAreaLoaded(EventFlagsTestSupport::kMap10_02);

    Run(130121, {I(5), I(2147483647)});
    // The value already stands at the largest 32-bit integer, so adding 1 must leave it there and
    // not wrap to a negative number.
    Run(130123, {I(5), I(1)});
    EXPECT_EQ(values->GetAreaValue(0, 5), 2147483647);
    Run(130122, {I(3), I(-2147483647)});
    Run(130124, {I(3), I(-10)});
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be written as a plain negated literal.
    EXPECT_EQ(values->GetGlobalValue(3), -2147483647 - 1);
}

TEST_F(EventScriptTest, TaskCommandsChangeTheOwnTasksState) {
    Run(130001);
    EXPECT_EQ(task->GetState(), EventTaskCtrl::kStateStopRequested);
    // The first command has moved the task on, so it is set back to running to judge the second
    // from the same start.
    task->SetState(EventTaskCtrl::kStateRunning);
    Run(130002);
    EXPECT_EQ(task->GetState(), EventTaskCtrl::kStateRestartRequested);
    struct Case {
        zk_uint8 from, finish, restart, both;
    };
    // Each row is a start state followed by the state after Finish, Restart and FinishAndRestart.
    // From 4, for example, Finish gives 5, Restart leaves 4 and the combined call gives 6. States
    // 0 and 3 are left by none of them.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 6, 6}, {2, 5, 6, 6}, {3, 3, 3, 3},
                          {4, 5, 4, 6}, {5, 5, 6, 6}, {6, 5, 6, 6}};
    EventTaskCtrl probe;
    for (const Case& c : cases) {
        // The start state is set again before each call, since the call before it may have changed
        // it.
        probe.SetState(c.from);
        probe.Finish();
        EXPECT_EQ(probe.GetState(), c.finish) << int(c.from);
        probe.SetState(c.from);
        probe.Restart();
        EXPECT_EQ(probe.GetState(), c.restart) << int(c.from);
        probe.SetState(c.from);
        probe.FinishAndRestart();
        EXPECT_EQ(probe.GetState(), c.both) << int(c.from);
    }
}

}  // namespace EventOrvaneCtrlTest
