// The user record's sign-in listener, the state-script controller base and the cut-scene sound
// handle, over recording stand-ins of the services they call.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/App/Services/AppUserRecord.h"
#include "Title/Source/App/Services/DemoSoundHandle.h"
#include "Title/Source/App/Services/OrvaneCtrl.h"

namespace ServicesTest {

// ---- preferences ----

struct RecordingOptions : AppUserRecord::CameraOptions {
    bool IsLocked() override { return locked; }
    // Keeping each write, not just the last value, lets a test tell a skipped write from one that
    // repeats the same value.
    void SetCameraInversion(bool inverted) override { writes.push_back(inverted); }
    bool locked = false;
    std::vector<bool> writes;
};

class AppUserRecordTest : public ::testing::Test {
protected:
    // The sign-in state is reached through free functions and outlives a single test, so it is
    // reset before the user is created and again on teardown.
    AppUserRecordTest() : heap(1 << 18) {
        ResetAppUserState();
        user = service->CreateUser();
        service->ActivateUser(user);
        AppUserRecord::SetCameraOptions(&options);
    }
    ~AppUserRecordTest() override {
        // The body runs before the members are destroyed, so the record shuts down while its
        // service exists and the options pointer is cleared before the options go away.
        record.Shutdown();
        AppUserRecord::SetCameraOptions(nullptr);
        ResetAppUserState();
    }

    // Declared before the service that allocates from it, so that it is destroyed after it.
    ZKTest::BufferHeap heap;
    std::unique_ptr<ZKUP::ZKUserPreferenceService> service = std::make_unique<ZKUP::ZKUserPreferenceService>(heap.get());
    RecordingOptions options;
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
    EXPECT_EQ(options.writes, std::vector<bool>{false});  // the built-in inversion is off
    record.Shutdown();
    EXPECT_EQ(GetAppUserRecord(), nullptr);

    // Locked options keep their own setting.
    options.locked = true;
    // The new service is built before the old one is released, so for a moment both occupy the
    // heap.
    service = std::make_unique<ZKUP::ZKUserPreferenceService>(heap.get());
    service->ActivateUser(service->CreateUser());
    record.Init(service.get());
    // The single write is the one from the first Init; the second Init added none.
    EXPECT_EQ(options.writes.size(), 1u);
}

TEST_F(AppUserRecordTest, ListenerFollowsOnlyTheCurrentUsersStatus) {
    record.Init(service.get());
    record.Subscribe();
    // Clears whatever Init and Subscribe left behind, so the checks below see only the effect of
    // the direct listener calls.
    ClearSigninStatusChanged();
    SignInOutNotifyListener* listener = record.GetListener();
    ASSERT_NE(listener, nullptr);

    // Status 0 would raise both flags for the current user, as the next call shows, so the handle
    // alone makes the difference here.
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

// ---- state-script controllers ----

struct ScriptLog {
    std::vector<std::string> lines;
    // Raised by the machine's constructor and lowered by its destructor, so a machine that is not
    // handed back leaves it above zero.
    zk_int32 liveMachines = 0;
};

class FakeMachine : public Orvane::OrvaneMachine {
public:
    FakeMachine(ScriptLog& log, zk_int32 map) : m_log(log), m_map(map) { ++log.liveMachines; }
    ~FakeMachine() override { --m_log.liveMachines; }
    // There is one listener slot, and the parameter hides the member of the same name, hence the
    // explicit this.
    void AddListener(Orvane::OrvaneEventListener* listener) override { this->listener = listener; }
    void RemoveListener(Orvane::OrvaneEventListener*) override { listener = nullptr; }
    void SetEnvironment(Orvane::OrvaneEnvironment* environment) override { this->environment = environment; }
    void SetHookCallback(Orvane::OrvaneHookCallback callback) override { hook = callback; }
    void Step(zk_int32 budget) override { m_log.lines.push_back("step " + std::to_string(m_map) + " " + std::to_string(budget)); }
    // Constantly true, so when a controller reports that it is not running, the answer comes from
    // the controller itself.
    bool IsRunning() override { return true; }

    Orvane::OrvaneEventListener* listener = nullptr;
    Orvane::OrvaneEnvironment* environment = nullptr;
    Orvane::OrvaneHookCallback hook = nullptr;

private:
    ScriptLog& m_log;
    zk_int32 m_map;
};

class FakeProject : public Orvane::OrvaneProject {
public:
    // Static because the loader is a static function with no test object to hand; the fixture sets
    // it before loading a project.
    static ScriptLog* s_log;
    bool HasStateMachine(zk_int32 map) override { return map == 10 || map == 11; }
    // The listener argument is ignored, so a machine has a listener only if the controller calls
    // AddListener itself.
    Orvane::OrvaneMachine* CreateMachine(zk_int32 map, Orvane::OrvaneEventListener*) override {
        auto* machine = new FakeMachine(*s_log, map);
        m_machines.insert(machine);
        return machine;
    }
    void DestroyMachine(Orvane::OrvaneMachine* machine) override {
        // erase returns 0 for a machine this project did not create. Such a machine is logged and
        // left alive, so a controller that hands one to the wrong project shows up in both the log
        // and the live count.
        if (m_machines.erase(machine) == 0) {
            s_log->lines.push_back("foreign machine");
            return;
        }
        delete static_cast<FakeMachine*>(machine);
    }
    // As the runtime does, the machines still alive end with their project.
    void Destroy() override {
        s_log->lines.push_back("project destroyed");
        for (Orvane::OrvaneMachine* machine : m_machines) delete static_cast<FakeMachine*>(machine);
        delete this;
    }

    // Only the size matters: zero bytes yield no project, any other size yields a new one. Destroy
    // deletes the object itself, so it has to come from new.
    static Orvane::OrvaneProject* Load(ZKIO::ZKInputStream&, zk_uint32 size, ZKKR::ZKAllocator*) {
        return size == 0 ? nullptr : new FakeProject();
    }

private:
    std::set<Orvane::OrvaneMachine*> m_machines;
};
ScriptLog* FakeProject::s_log = nullptr;

struct HookedCtrl : CommonOrvaneCtrl {
    void OnHook(Orvane::OrvaneHookObject* object) override { hooked = object; }
    Orvane::OrvaneHookObject* hooked = nullptr;
};

class OrvaneCtrlTest : public ::testing::Test {
protected:
    OrvaneCtrlTest() : heap(1 << 16) {
        FakeProject::s_log = &log;
        // The log and the loader must be in place before Load below, which creates the fake
        // project through them.
        OrvaneData::SetProjectLoader(&FakeProject::Load);
        data = OrvaneData::Create(heap.get());
        // This is the fixture's own reference, which is why the tests count 2 while a controller
        // also holds the data, and 1 afterwards.
        data->AddRef();
        const zk_uint8 bytes[4] = {1, 2, 3, 4};
        EXPECT_TRUE(data->Load(bytes, sizeof(bytes)));
    }
    ~OrvaneCtrlTest() override {
        // Dropping the last reference has to come before the checks, since the data occupies a
        // block of the heap whose count must return to zero.
        data->Unref();
        OrvaneData::SetProjectLoader(nullptr);
        EXPECT_EQ(log.liveMachines, 0);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }

    ZKTest::BufferHeap heap;
    ScriptLog log;
    OrvaneData* data = nullptr;
};

TEST_F(OrvaneCtrlTest, StartForAMissingMapStopsTheRunningMachineAndStaysIdle) {
    HookedCtrl ctrl;
    EXPECT_FALSE(ctrl.Start(10));  // no data yet
    ctrl.SetData(data);
    EXPECT_EQ(data->GetRefCount(), 2);
    // Setting the same data again takes no second reference.
    ctrl.SetData(data);
    EXPECT_EQ(data->GetRefCount(), 2);

    ASSERT_TRUE(ctrl.Start(10));
    EXPECT_TRUE(ctrl.IsRunning());
    auto* machine = static_cast<FakeMachine*>(ctrl.GetMachine());
    EXPECT_EQ(machine->listener, &ctrl);
    // The cast yields the address of the environment base within the controller, which can differ
    // from the controller's own address.
    EXPECT_EQ(machine->environment, static_cast<Orvane::OrvaneEnvironment*>(&ctrl));
    ASSERT_NE(machine->hook, nullptr);
    // The callback is given only this object, so the controller in its second field is what leads
    // the call back to the OnHook override.
    Orvane::OrvaneHookObject object{nullptr, &ctrl};
    machine->hook(&object);
    EXPECT_EQ(ctrl.hooked, &object);

    EXPECT_TRUE(ctrl.Start(11));  // replaces the machine
    EXPECT_EQ(log.liveMachines, 1);
    // A failed Start is not a no-op: map 99 has no state machine, yet the machine for map 11 is
    // ended, so Stop then finds nothing to do.
    EXPECT_FALSE(ctrl.Start(99));
    EXPECT_FALSE(ctrl.IsRunning());
    EXPECT_EQ(log.liveMachines, 0);
    EXPECT_FALSE(ctrl.Stop());
}

TEST_F(OrvaneCtrlTest, UpdateStepsWithTheBudgetUnlessSuspendedAndQueryAnswersMinusOne) {
    {
        CommonOrvaneCtrl ctrl;
        ctrl.SetData(data);
        ctrl.Update();  // no machine
        ASSERT_TRUE(ctrl.Start(10));
        ctrl.Update();
        ctrl.SetSuspended(true);
        ctrl.Update();
        // Three updates leave one line: the first had no machine and the third was suspended. The
        // line reads map 10, budget 100.
        EXPECT_EQ(log.lines, std::vector<std::string>{"step 10 100"});

        Orvane::OrvaneValue result;
        ctrl.Query(result, 1234, nullptr, 0);
        EXPECT_EQ(result.type, Orvane::OrvaneValue::kInteger);
        EXPECT_EQ(result.integer, -1);
    }  // destruction hands the machine back and drops the reference
    EXPECT_EQ(log.liveMachines, 0);
    EXPECT_EQ(data->GetRefCount(), 1);
}

TEST_F(OrvaneCtrlTest, ChangingTheDataStopsTheMachineAgainstItsOwnProject) {
    OrvaneData* other = OrvaneData::Create(heap.get());
    other->AddRef();
    const zk_uint8 bytes[4] = {5, 6, 7, 8};
    ASSERT_TRUE(other->Load(bytes, sizeof(bytes)));
    {
        CommonOrvaneCtrl ctrl;
        ctrl.SetData(data);
        ASSERT_TRUE(ctrl.Start(10));
        ctrl.SetData(other);  // the machine goes back to data's project, not other's
        // Had the machine gone to the other project, it would still be counted here and the log
        // would hold a foreign machine line.
        EXPECT_EQ(log.liveMachines, 0);
        EXPECT_EQ(ctrl.GetMachine(), nullptr);
        EXPECT_FALSE(ctrl.Stop());

        ASSERT_TRUE(ctrl.Start(11));
        ctrl.SetData(nullptr);
        EXPECT_EQ(log.liveMachines, 0);
        ctrl.Update();
    }
    // An empty log also shows that neither change of data destroyed a project and that the update
    // without data stepped nothing.
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    other->Unref();
}

TEST_F(OrvaneCtrlTest, AReloadEndsTheRunningMachineAndLeavesTheControllerIdle) {
    CommonOrvaneCtrl ctrl;
    ctrl.SetData(data);
    ASSERT_TRUE(ctrl.Start(10));
    const zk_uint8 bytes[4] = {5, 6, 7, 8};
    ASSERT_TRUE(data->Load(bytes, sizeof(bytes)));  // the old project ends its machine
    EXPECT_EQ(log.liveMachines, 0);
    // The machine was deleted along with its project, so the controller must have let go of its
    // pointer by now; using it would touch freed memory.
    EXPECT_FALSE(ctrl.IsRunning());
    ctrl.Update();  // steps nothing
    // Handing the old pointer to the new project would log a foreign machine, which the next check
    // rules out.
    EXPECT_FALSE(ctrl.Stop());
    EXPECT_EQ(log.lines, std::vector<std::string>{"project destroyed"});

    ASSERT_TRUE(ctrl.Start(11));  // the new project runs as usual
    ctrl.Update();
    EXPECT_EQ(log.lines.back(), "step 11 100");
}

TEST_F(OrvaneCtrlTest, DataHandsItsProjectBackWhenReloadedOrDestroyed) {
    EXPECT_NE(data->GetProject(), nullptr);
    // The empty load fails, but the old project is already gone by then, so a failed load leaves
    // the data without a project instead of keeping the previous one.
    EXPECT_FALSE(data->Load("", 0));
    EXPECT_EQ(data->GetProject(), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"project destroyed"});
}

// ---- cut-scene sound ----

class RecordingCues : public AppSoundCueService {
public:
    bool IsRunning() override { return running; }
    zk_uint32 CreateCue(const char* soundId, zk_int32 mode) override {
        created.push_back(std::string(soundId) + "/" + std::to_string(mode));
        return 7;
    }
    // Only the cue number handed out by CreateCue is accepted. The count rises within the test
    // itself, so a different number returns false and is not counted.
    bool Play(zk_uint32 cue) override { return cue == 7 && ++plays > 0; }
    void Stop(zk_uint32) override { ++stops; }
    bool IsCueReady(zk_uint32) override { return ready; }

    bool running = true;
    bool ready = false;
    std::vector<std::string> created;
    int plays = 0;
    int stops = 0;
};

class DemoSoundHandleTest : public ::testing::Test {
protected:
    DemoSoundHandleTest() { SetAppSoundCueService(&cues); }
    // The service is registered globally, so it is unregistered before the member it points to is
    // destroyed.
    ~DemoSoundHandleTest() override { SetAppSoundCueService(nullptr); }
    RecordingCues cues;
};

TEST_F(DemoSoundHandleTest, PreparedCueIsReadyWhenItSaysSoAndStartsAndStops) {
    DemoSoundHandle handle;
    EXPECT_TRUE(handle.IsReady());  // nothing asked for
    handle.Prepare(1234);
    // The number 1234 is padded to nine digits after the letter p; the 3 after the slash is the
    // mode passed to CreateCue.
    EXPECT_EQ(cues.created, std::vector<std::string>{"p000001234/3"});
    EXPECT_TRUE(handle.IsRequested());
    EXPECT_FALSE(handle.IsReady());
    cues.ready = true;
    EXPECT_TRUE(handle.IsReady());
    EXPECT_TRUE(handle.Start());
    handle.Stop();
    EXPECT_EQ(cues.stops, 1);
    EXPECT_FALSE(handle.IsRequested());
}

TEST_F(DemoSoundHandleTest, AStoppedSoundSystemNeverHoldsTheCutSceneBack) {
    // With the system stopped, Prepare still records the request but creates no cue. The handle
    // then reports ready, so a caller waiting on it can go on, while Start returns false and Stop
    // does not reach the service.
    cues.running = false;
    DemoSoundHandle handle;
    handle.Prepare(5);
    EXPECT_TRUE(handle.IsRequested());
    EXPECT_TRUE(cues.created.empty());
    EXPECT_TRUE(handle.IsReady());
    EXPECT_FALSE(handle.Start());
    handle.Stop();
    EXPECT_EQ(cues.stops, 0);
    EXPECT_FALSE(handle.IsRequested());

    SetAppSoundCueService(nullptr);
    DemoSoundHandle alone;
    alone.Prepare(5);
    EXPECT_TRUE(alone.IsReady());
}

TEST(SoundId, CategoryLetterAndNineDigits) {
    char id[16];
    ASSERT_TRUE(MakeSoundId(4, 1234, id, sizeof(id)));
    EXPECT_STREQ(id, "p000001234");
    // The largest number that fits in nine digits, so no padding is added.
    ASSERT_TRUE(MakeSoundId(0, 999999999, id, sizeof(id)));
    EXPECT_STREQ(id, "s999999999");
    EXPECT_FALSE(MakeSoundId(7, 1, id, sizeof(id)));
    EXPECT_FALSE(MakeSoundId(4, -1, id, sizeof(id)));
    // One letter, nine digits and the terminator need 11 characters, so a buffer of 10 is refused.
    EXPECT_FALSE(MakeSoundId(4, 1, id, 10));
}

}  // namespace ServicesTest
