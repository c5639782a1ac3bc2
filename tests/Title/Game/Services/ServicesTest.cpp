// The user record's sign-in listener, the state-script controller base and the cut-scene sound
// handle, over recording stand-ins of the services they call.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/UserIndexStore.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Game/Services/AppPadSettings.h"
#include "Title/Source/Game/Services/AppUserRecord.h"
#include "Title/Source/Game/Services/DemoSoundHandle.h"
#include "Orvane/Source/Interface/OrvaneMachine.h"
#include "Title/Source/Game/Services/OrvaneCtrl.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"

namespace ServicesTest {

// ---- preferences ----

class AppUserRecordTest : public ::testing::Test {
protected:
    AppUserRecordTest() : heap(1 << 18) {
        ResetAppUserState();
        user = service->CreateUser();
        service->ActivateUser(user);
    }
    ~AppUserRecordTest() override {
        record.Shutdown();
        ResetAppUserState();
    }

    ZKTest::BufferHeap heap;
    std::unique_ptr<ZKUP::ZKUserPreferenceService> service = std::make_unique<ZKUP::ZKUserPreferenceService>(heap.get());
    ZKUP::UserHandle user = ZKUP::kInvalidUserHandle;
    AppUserRecord record;
};

TEST_F(AppUserRecordTest, InitSelectsUserZeroAndReadsItsPreferences) {
    EXPECT_EQ(record.GetCurrentUserIndex(), -1);
    ASSERT_TRUE(record.Init(service.get()));
    EXPECT_EQ(GetAppUserRecord(), &record);
    EXPECT_EQ(record.GetCurrentUser(), user);
    EXPECT_EQ(record.GetUser(1), ZKUP::kInvalidUserHandle);
    EXPECT_EQ(GetSigninStatus(), 1);  // the first user starts signed in
    record.Shutdown();
    EXPECT_EQ(GetAppUserRecord(), nullptr);
}

TEST_F(AppUserRecordTest, ListenerFollowsOnlyTheCurrentUsersStatus) {
    record.Init(service.get());
    record.Subscribe();
    ClearSigninStatusChanged();
    SignInOutNotifyListener* listener = record.GetListener();
    ASSERT_NE(listener, nullptr);

    listener->OnUserStateChanged(user + 1, 0);  // another user
    EXPECT_FALSE(IsSigninStatusChanged());
    EXPECT_FALSE(IsSignedOutLatched());

    listener->OnUserStateChanged(user, 0);
    EXPECT_TRUE(IsSigninStatusChanged());
    EXPECT_TRUE(IsSignedOutLatched());
    EXPECT_EQ(GetSigninStatus(), 0);
    ClearSigninStatusChanged();
    listener->OnUserStateChanged(user, 1);
    EXPECT_TRUE(IsSigninStatusChanged());
    EXPECT_EQ(GetSigninStatus(), 1);
    EXPECT_TRUE(IsSignedOutLatched());  // a later sign-in leaves the latch
    ClearSigninStatusChanged();
    listener->OnUserStateChanged(user, 1);  // no change
    EXPECT_FALSE(IsSigninStatusChanged());
}

TEST_F(AppUserRecordTest, MultiplayerNeedsAStoreThatAllowsIt) {
    EXPECT_FALSE(record.IsMultiplayerAllowed());  // no service, no store
    record.Init(service.get());
    EXPECT_TRUE(record.IsMultiplayerAllowed());
    record.Shutdown();
    EXPECT_FALSE(record.IsMultiplayerAllowed());
}

TEST_F(AppUserRecordTest, ThePadSettingsTakeTheCurrentUsersIndexAsTheActivePad) {
    // Other tests quiet the log for their own length; this one reads what it writes.
    AppLog::SetEnabled(true);
    // The service's first user is user 0: it plays the first pad.
    ReadPadSettings(nullptr);
    ZKTest::UserIndexStore second(2);
    ReadPadSettings(&second);
    ASSERT_EQ(GetPadSettings().activePadIndex, 2);
    record.Init(service.get());
    EXPECT_EQ(GetPadSettings().activePadIndex, 0);

    struct Case {
        const char* what;
        zk_int32 index;
        bool present;
        zk_int32 active;
        bool logs;
    };
    const Case cases[] = {
        {"the last pad", 3, true, 3, false},
        {"the first pad", 0, true, 0, false},
        {"an index past the four pads", 4, true, 0, true},
        {"a negative index", -1, true, 0, true},
        {"no index in the store", 1, false, 0, true},
    };
    for (const Case& c : cases) {
        ReadPadSettings(&second);  // a record that is not the default before each read
        ZKTest::UserIndexStore store(c.index, c.present);
        testing::internal::CaptureStdout();
        ReadPadSettings(&store);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(GetPadSettings().activePadIndex, c.active) << c.what;
        EXPECT_EQ(output.find("pad settings:") != std::string::npos, c.logs) << c.what << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), c.logs ? 1 : 0) << c.what;
    }
    // A user without a store (none signed in) reads none of its preferences: the first pad, quietly.
    ReadPadSettings(&second);
    testing::internal::CaptureStdout();
    ReadPadSettings(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no store";
    EXPECT_EQ(GetPadSettings().activePadIndex, 0);
}

// ---- state-script controllers ----

// Map 10: one state that stays (its condition is false) and fires event 7 with the query 3's
// answer in its while events. Map 11: state 0 moves to the final state 1.
ZKTest::Bytes ControllerScript(zk_int32 firstMap = 10) {
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 stay = writer.AddMap(firstMap, 1);
    const zk_int32 move = writer.AddMap(firstMap + 1, 2);
    ZKTest::OrvaneScriptCondition never;
    never.test = ZKTest::OrvaneByteCode{64, 161};
    ZKTest::OrvaneScriptCondition always;
    always.test = ZKTest::OrvaneByteCode{65, 161};
    always.target = move + 1;
    writer.conditions = {never, always};
    writer.states[stay].conditions = {0};
    ZKTest::OrvaneScriptEvent event;
    event.kind = 1;
    event.id = 7;
    event.arguments = {ZKTest::OrvaneByteCode{67, 132, 161}};
    writer.states[stay].whileEvents = {event};
    writer.states[move].conditions = {1};
    return writer.Build();
}

// Records what reaches the controller from its machine.
struct RecordingCtrl : OrvaneCtrl {
    void SetData(OrvaneData* data) { ReplaceData(data); }
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        events.push_back(std::to_string(event.GetId()) + ":" + std::to_string(event.GetCell(1).ToInt()));
        EXPECT_EQ(machine, GetMachine());
    }
    void OnHook(Orvane::OrvaneMachine* machine) override { hooked.push_back(machine); }
    std::vector<std::string> events;
    std::vector<Orvane::OrvaneMachine*> hooked;
};

class OrvaneCtrlTest : public ::testing::Test {
protected:
    OrvaneCtrlTest() : heap(1 << 16) {
        data = OrvaneData::Create(heap.get());
        data->AddRef();
        const ZKTest::Bytes script = ControllerScript();
        EXPECT_TRUE(data->Load(script.data(), static_cast<zk_uint32>(script.size())));
    }
    ~OrvaneCtrlTest() override {
        data->Unref();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }

    ZKTest::BufferHeap heap;
    OrvaneData* data = nullptr;
};

TEST_F(OrvaneCtrlTest, StartForAMissingMapStopsTheRunningMachineAndStaysIdle) {
    RecordingCtrl ctrl;
    EXPECT_FALSE(ctrl.Start(10));  // no data yet
    ctrl.SetData(data);
    EXPECT_EQ(data->GetRefCount(), 2);
    ctrl.SetData(data);
    EXPECT_EQ(data->GetRefCount(), 2);
    const zk_uint32 scriptBlocks = heap->GetAllocatedBlockCount();

    ASSERT_TRUE(ctrl.Start(10));
    EXPECT_TRUE(ctrl.IsRunning());
    EXPECT_EQ(ctrl.GetMachine()->GetOwner(), &ctrl);
    EXPECT_GT(heap->GetAllocatedBlockCount(), scriptBlocks) << "machines live on the data's heap";

    ASSERT_TRUE(ctrl.Start(11));  // replaces the machine
    ctrl.Update();
    EXPECT_EQ(ctrl.hooked, std::vector<Orvane::OrvaneMachine*>{ctrl.GetMachine()}) << "state changes reach OnHook";
    EXPECT_FALSE(ctrl.IsRunning()) << "map 11 ends in a final state";
    EXPECT_FALSE(ctrl.Start(99));
    EXPECT_EQ(ctrl.GetMachine(), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), scriptBlocks);
    EXPECT_FALSE(ctrl.Stop());
}

TEST_F(OrvaneCtrlTest, UpdateRunsUntilIdleUnlessSuspendedAndQueryAnswersMinusOne) {
    {
        RecordingCtrl ctrl;
        ctrl.SetData(data);
        ctrl.Update();  // no machine
        ASSERT_TRUE(ctrl.Start(10));
        ctrl.Update();  // one step: nothing changes, the while event fires once
        ctrl.SetSuspended(true);
        ctrl.Update();
        EXPECT_EQ(ctrl.events, std::vector<std::string>{"7:-1"}) << "the event carries the base query's answer";
    }  // destruction destroys the machine and drops the reference
    EXPECT_EQ(data->GetRefCount(), 1);
}

TEST_F(OrvaneCtrlTest, ChangingTheDataStopsTheMachine) {
    OrvaneData* other = OrvaneData::Create(heap.get());
    other->AddRef();
    const ZKTest::Bytes script = ControllerScript(20);
    ASSERT_TRUE(other->Load(script.data(), static_cast<zk_uint32>(script.size())));
    const zk_uint32 scriptBlocks = heap->GetAllocatedBlockCount();
    {
        RecordingCtrl ctrl;
        ctrl.SetData(data);
        ASSERT_TRUE(ctrl.Start(10));
        ctrl.SetData(other);
        EXPECT_EQ(ctrl.GetMachine(), nullptr);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), scriptBlocks);
        EXPECT_FALSE(ctrl.Stop());
        EXPECT_FALSE(ctrl.Start(10)) << "the other script has maps 20 and 21";
        ASSERT_TRUE(ctrl.Start(20));
        ctrl.SetData(nullptr);
        ctrl.Update();
        EXPECT_TRUE(ctrl.events.empty());
    }
    other->Unref();
}

TEST_F(OrvaneCtrlTest, AReloadDestroysTheRunningMachineUnsteppedAndLeavesTheControllerIdle) {
    RecordingCtrl ctrl;
    ctrl.SetData(data);
    ASSERT_TRUE(ctrl.Start(10));
    const ZKTest::Bytes script = ControllerScript();
    ASSERT_TRUE(data->Load(script.data(), static_cast<zk_uint32>(script.size())));
    EXPECT_FALSE(ctrl.IsRunning());
    ctrl.Update();  // destroys the stale machine without stepping it
    EXPECT_EQ(ctrl.GetMachine(), nullptr);
    EXPECT_TRUE(ctrl.events.empty());
    EXPECT_FALSE(ctrl.Stop());

    ASSERT_TRUE(ctrl.Start(10));  // the new script runs as usual
    ctrl.Update();
    EXPECT_EQ(ctrl.events, std::vector<std::string>{"7:-1"});
}

TEST_F(OrvaneCtrlTest, DataGivesItsScriptBackWhenReloadedOrRefused) {
    EXPECT_NE(data->GetScriptHandle(), nullptr);
    EXPECT_FALSE(data->Load("", 0));
    EXPECT_EQ(data->GetScriptHandle(), nullptr);
    const zk_uint8 garbage[64] = {'k', 'W', 'S', 'L'};
    EXPECT_FALSE(data->Load(garbage, sizeof(garbage)));
    EXPECT_FALSE(data->HasScript());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u) << "the data alone";
}

// ---- cut-scene sound ----

// The cut-scene's sound on the running sound library, whose one event the cut-scene sound names
// do not name: their cues are released without loading.
class DemoSoundHandleTest : public SoundPlaybackTestSupport::SoundPlaybackTest {};

TEST_F(DemoSoundHandleTest, ACueIsReadyOnceLoadedOrGoneAndStartsAndStops) {
    ASSERT_TRUE(Start());
    DemoSoundHandle handle;
    EXPECT_TRUE(handle.IsReady());  // nothing asked for
    Freeze();
    handle.Prepare(1234);
    const zk_uint32 cue = handle.GetSoundObject().GetCueHandle();
    EXPECT_EQ(Cue(cue).name, "p000001234");
    EXPECT_EQ(Cue(cue).group, static_cast<zk_uint32>(DemoSoundHandle::kSoundGroup));
    EXPECT_TRUE(handle.IsRequested());
    EXPECT_FALSE(handle.IsReady()) << "not yet bound on the sound thread";
    Thaw();
    // No bank defines it: released without loading, which must not hold the cut-scene back.
    for (int i = 0; i < 300 && !handle.GetSoundObject().IsStopped(); ++i) RunCycles(1);
    EXPECT_TRUE(handle.IsReady());
    EXPECT_TRUE(handle.Start());
    handle.Stop();
    EXPECT_FALSE(handle.IsRequested());
}

TEST_F(DemoSoundHandleTest, AStoppedSoundSystemNeverHoldsTheCutSceneBack) {
    playback.running = false;
    DemoSoundHandle handle;
    handle.Prepare(5);
    EXPECT_TRUE(handle.IsRequested());
    EXPECT_TRUE(handle.GetSoundObject().IsEmpty());
    EXPECT_TRUE(handle.IsReady());
    EXPECT_FALSE(handle.Start());
    handle.Stop();
    EXPECT_FALSE(handle.IsRequested());

    Sound::SetSoundPlayback(nullptr);
    DemoSoundHandle alone;
    alone.Prepare(5);
    EXPECT_TRUE(alone.IsReady());
}

}  // namespace ServicesTest
