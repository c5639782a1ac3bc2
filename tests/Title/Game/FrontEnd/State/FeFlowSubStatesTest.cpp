/*
 * Drives an FeStateFlow through one window, process or fade sub-state and checks what it asks of
 * the common operator, which hooks run and where the flow goes next. A test hands a maker function
 * to the shared script; OneSubStateMain calls it when the flow builds its sub-states, and adds
 * recording targets 10 and 20, so the current number tells which transition fired. The fake
 * operator logs window requests and calls, and the test itself plays the player and ends the close
 * animation. The last test uses no flow and calls a job sub-state directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Title/Game/FrontEnd/State/FeFlowTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/State/FeJobUsableSubState.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateCommonWindow.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateFadeOut.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateProcessWindow.h"

namespace FeFlowSubStatesTest {

using FeFlowTest::Log;
using FeFlowTest::RecordingServices;

// The recording common operator whose close animation ends only when the test says so.
class SlowClosingCommon : public FeCommonTest::FakeCommonOperator {
public:
    bool IsSelectCloseFinished() const override { return closeDone; }
    // The operator outlives a single flow, so a value set here carries over into the next
    // StartWith of the same test.
    bool closeDone = false;
};

class SlowClosingFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager&) override {
        // The tests talk to no operator but the common one, so other slots are left empty.
        if (slot != FeOperatorSlot::kCommon) return nullptr;
        return common = FeOperatorAllocation::New<SlowClosingCommon>(allocator);
    }
    // Not owned: it points at the operator made from the caller's allocator and is never freed
    // here.
    SlowClosingCommon* common = nullptr;
};

// A window sub-state that notes its hooks.
class NotingWindow : public FeSubStateCommonWindow {
public:
    using FeSubStateCommonWindow::FeSubStateCommonWindow;
    // Tests compare the whole log, so a hook that runs twice or in the wrong order fails as surely
    // as a missing one.
    Log hooks;

protected:
    void OnFirstChoice() override { hooks.push_back("first"); }
    void OnSecondChoice() override { hooks.push_back("second"); }
    void OnAbandoned() override { hooks.push_back("abandoned"); }
};

class ScriptedProcess : public FeSubStateProcessWindowSimple {
public:
    using FeSubStateProcessWindowSimple::FeSubStateProcessWindowSimple;
    // Read on entry: -1 leaves the process undecided and its window comes up, while 1 decides it
    // at once with that result.
    zk_int32 begin = -1;
    bool running = false;
    // The result once the work has ended: 0 leads to the first target and 1 to the second, which
    // are 10 and 20 in these tests.
    zk_int32 finish = 1;

protected:
    zk_int32 Begin() override { return begin; }
    bool IsRunning() override { return running; }
    zk_int32 Finish() override { return finish; }
};

// One sub-state under test, made by a main state beside two plain targets (10 and 20).
struct SubStateScript {
    // A plain function pointer, so a lambda given here must capture nothing; what it needs comes
    // in through the two parameters.
    FeSubStateBase* (*make)(ZKKR::ZKAllocator*, RecordingServices*) = nullptr;
    RecordingServices* services = nullptr;
    // Set while the flow builds its sub-states and replaced by the next StartWith. The sub-state
    // can still be read after the flow has left it, but not after that flow is destroyed.
    FeSubStateBase* made = nullptr;
};

// The flow takes a plain function as its factory, which has no room for test data, so the script
// travels through this static pointer. It is returned by reference for the fixture to set and
// clear, and must be set before a flow starts because BuildSubStates uses it unchecked.
SubStateScript*& Script() {
    static SubStateScript* script = nullptr;
    return script;
}

class OneSubStateMain : public FeMainStateBase {
public:
    void BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) override {
        SubStateScript* script = Script();
        script->made = script->make(allocator, script->services);
        list.Add(script->made, allocator);
        // With a null log and an empty transition list the targets record nothing and register no
        // transitions, so the flow can rest there while the test reads its number.
        list.Add(FeStateNew<FeFlowTest::RecordingSubState>(allocator, 10, nullptr), allocator);
        list.Add(FeStateNew<FeFlowTest::RecordingSubState>(allocator, 20, nullptr), allocator);
    }
};

// The main state number is ignored, so any number the flow asks for gives the same main state.
FeMainStateBase* MakeOneSubStateMain(ZKKR::ZKAllocator* allocator, zk_int32, zk_uint32) {
    return FeStateNew<OneSubStateMain>(allocator);
}

class FeFlowSubStatesTest : public ::testing::Test {
protected:
    // 0x400000 is 4,194,304 bytes, or 4 MiB.
    static constexpr zk_size_t kMenuHeapSize = 0x400000;

    FeFlowSubStatesTest() : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        // Must come before CreateResidentOperators, so that the common operator is made by this
        // factory and factory.common is filled for Common().
        manager.SetOperatorFactory(&factory);
        manager.Initialize(&m_menuHeap, nullptr);
        manager.CreateResidentOperators();
        manager.EnterGame();
        services.manager = &manager;
        script.services = &services;
        Script() = &script;
    }
    ~FeFlowSubStatesTest() override {
        // The flow has to go while the manager is still up, because its sub-states work through
        // the manager. Member destruction alone would be too late: it runs after this body, when
        // Finalize and the heap release have already happened.
        flow.reset();
        Script() = nullptr;
        manager.Finalize();
        m_menuHeap.Release();
    }

    template <class Make>
    void StartWith(Make make) {
        script.make = make;
        // On a second call the new flow is constructed first, the assignment then destroys the old
        // one, and Start runs last, so two started flows never share the operator.
        flow = std::make_unique<FeStateFlow>(GetFeDynamicAllocator(), 0, &MakeOneSubStateMain);
        flow->Start(0);
    }
    SlowClosingCommon& Common() const { return *factory.common; }
    zk_int32 Current() const {
        // -1 stands for no current sub-state; no sub-state here uses that number.
        return flow->GetCurrentSubState() != nullptr ? flow->GetCurrentSubState()->GetNumber() : -1;
    }
    // The player closes the window with a result.
    void PlayerCloses(zk_int32 result) {
        // Nothing reacts at this point; the window sub-state finds the closed state and the result
        // in its next Update.
        Common().selectState = FeWindowState::kClosed;
        Common().result = result;
    }
    template <class T>
    T& Made() const {
        // Unchecked cast: T must be the type the current maker created.
        return *static_cast<T*>(script.made);
    }

private:
    // Declared before the heap that lives in it, so it is destroyed after that heap.
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};

protected:
    // Declared before the manager, which keeps a pointer to it, so it is destroyed later.
    SlowClosingFactory factory;
    FeManager manager;
    RecordingServices services;
    SubStateScript script;
    std::unique_ptr<FeStateFlow> flow;
};

FeSubStateBase* MakeTimedOneChoice(ZKKR::ZKAllocator* allocator, RecordingServices* services) {
    return FeStateNew<NotingWindow>(allocator, 2, zk_int16{10}, u"message", u"ok", 10.0f, services);
}

FeSubStateBase* MakeTwoChoices(ZKKR::ZKAllocator* allocator, RecordingServices* services) {
    // The first choice leads to 10 and the second to 20; the two null texts ask for the default
    // ones.
    return FeStateNew<NotingWindow>(allocator, 2, zk_int16{10}, zk_int16{20}, u"message", nullptr, nullptr,
                                    services);
}

TEST_F(FeFlowSubStatesTest, AOneChoiceWindowTakesItsChoiceWhenItsTimeRunsOut) {
    StartWith(&MakeTimedOneChoice);
    // The window is requested on entry, before any Update.
    ASSERT_EQ(Common().requests.size(), 1u);
    const FeCommonSelectRequest& request = Common().requests[0];
    EXPECT_EQ(std::u16string(request.messageText), u"message");
    EXPECT_EQ(std::u16string(request.option1Text), u"ok");
    EXPECT_EQ(request.optionCount, 1);
    EXPECT_EQ(request.secondFlag, 1);
    EXPECT_EQ(request.frameVariant, 1);

    for (int i = 0; i < 99; ++i) flow->Update(0.1f);  // 9.9 s
    EXPECT_EQ(Made<NotingWindow>().GetWindowState(), FeSubStateCommonWindowBase::kShown);
    // The 100th step of 0.1 s reaches the 10 s limit, and this one update both takes the first
    // choice and begins closing.
    flow->Update(0.1f);
    EXPECT_EQ(Made<NotingWindow>().GetWindowState(), FeSubStateCommonWindowBase::kClosing);
    EXPECT_EQ(Made<NotingWindow>().hooks, (Log{"first"}));
    EXPECT_EQ(Common().calls, (std::vector<std::string>{"CloseSelectWindow", "ClearSelectResult"}));
    // The flow moves only once the close animation has ended.
    flow->Update(0.1f);
    EXPECT_EQ(Current(), 2);
    Common().closeDone = true;
    flow->Update(0.1f);
    EXPECT_EQ(Current(), 10);
}

TEST_F(FeFlowSubStatesTest, AOneChoiceWindowThePlayerClosesEndsAtOnce) {
    StartWith(&MakeTimedOneChoice);
    Common().closeDone = true;
    flow->Update(0.1f);
    PlayerCloses(3);
    flow->Update(0.1f);
    EXPECT_EQ(Made<NotingWindow>().hooks, (Log{"first"}));
    flow->Update(0.1f);
    EXPECT_EQ(Current(), 10);
}

TEST_F(FeFlowSubStatesTest, TwoChoicesGoByTheWindowsResult) {
    struct Case {
        zk_int32 result;
        // Results 1 and 3 count as the first choice, 2 and 5 as the second, so the mapping cannot
        // be reduced to odd and even.
        const char* hook;
        zk_int32 target;
    };
    for (const Case& c :
         {Case{1, "first", 10}, Case{2, "second", 20}, Case{3, "first", 10}, Case{5, "second", 20}}) {
        SCOPED_TRACE(c.result);
        StartWith(&MakeTwoChoices);
        // The previous case left this true; without the reset the closing state checked below
        // would not be held.
        Common().closeDone = false;
        flow->Update(0.1f);
        PlayerCloses(c.result);
        flow->Update(0.1f);
        EXPECT_EQ(Made<NotingWindow>().hooks, (Log{c.hook}));
        EXPECT_EQ(Current(), 2);  // closing
        Common().closeDone = true;
        flow->Update(0.1f);
        EXPECT_EQ(Current(), c.target);
    }
}

TEST_F(FeFlowSubStatesTest, MissingChoiceTextsDefaultToTheCommonTexts) {
    StartWith(&MakeTwoChoices);
    ASSERT_EQ(Common().requests.size(), 1u);
    const FeCommonSelectRequest& defaulted = Common().requests[0];
    EXPECT_EQ(defaulted.optionCount, 2);
    EXPECT_EQ(std::u16string(defaulted.option1Text), u"yes");
    EXPECT_EQ(std::u16string(defaulted.option2Text), u"no");
    // A defaulted first choice starts the cursor on the second.
    EXPECT_EQ(defaulted.initialCursor, 1);
    EXPECT_EQ(defaulted.secondFlag, 1);
    EXPECT_EQ(defaulted.frameVariant, 1);
    EXPECT_EQ(defaulted.cancelAllowed, 1);

    // Each missing text is filled on its own: "A" stays, the null second text becomes "no", and
    // the cursor starts on 0 because the first text was given.
    StartWith([](ZKKR::ZKAllocator* allocator, RecordingServices* services) -> FeSubStateBase* {
        return FeStateNew<NotingWindow>(allocator, 2, zk_int16{10}, zk_int16{20}, u"message", u"A", nullptr,
                                        services);
    });
    // Requests pile up over both flows, so the newest one is at the back.
    const FeCommonSelectRequest& given = Common().requests.back();
    EXPECT_EQ(std::u16string(given.option1Text), u"A");
    EXPECT_EQ(std::u16string(given.option2Text), u"no");
    EXPECT_EQ(given.initialCursor, 0);
}

TEST_F(FeFlowSubStatesTest, LeavingAShownWindowAbandonsItWithoutAChoice) {
    StartWith(&MakeTwoChoices);
    // The forced change takes effect in the next Update.
    flow->SetForcedSubState(20);
    flow->Update(0.1f);
    EXPECT_EQ(Current(), 20);
    EXPECT_EQ(Made<NotingWindow>().hooks, (Log{"abandoned"}));
    // Unlike a window that runs out of time, an abandoned one does not clear the select result. It
    // also goes idle at once, although closeDone is still false.
    EXPECT_EQ(Common().calls, (std::vector<std::string>{"CloseSelectWindow"}));
    EXPECT_EQ(Made<NotingWindow>().GetWindowState(), FeSubStateCommonWindowBase::kIdle);
}

TEST_F(FeFlowSubStatesTest, WithoutACommonOperatorAWindowPassesThroughWithTheFirstChoice) {
    // Set before StartWith because the window looks for its operator on entry. The first hook must
    // still run, so that code relying on a choice is not skipped.
    services.manager = nullptr;
    StartWith(&MakeTwoChoices);
    flow->Update(0.1f);
    flow->Update(0.1f);
    EXPECT_EQ(Made<NotingWindow>().hooks, (Log{"first"}));
    EXPECT_EQ(Current(), 10);
}

TEST_F(FeFlowSubStatesTest, TheOfflineNoticeShowsItsOwnText) {
    StartWith([](ZKKR::ZKAllocator* allocator, RecordingServices* services) -> FeSubStateBase* {
        return FeStateNew<FeSubStateOfflineModeWindow>(allocator, 2, zk_int16{10}, u"ok", 0.0f, services);
    });
    // The window is given no message; it asks the services for category 24, id 101, which the
    // recording services answer with "offline".
    EXPECT_EQ(std::u16string(Common().requests.at(0).messageText), u"offline");
}

FeSubStateBase* MakeProcess(ZKKR::ZKAllocator* allocator, RecordingServices* services) {
    return FeStateNew<ScriptedProcess>(allocator, 2, zk_int16{10}, zk_int16{20}, u"working", 3.0f, services);
}

// A process decided on entry shows no window; its transition fires in the first update.
TEST_F(FeFlowSubStatesTest, AProcessDecidedOnEntryShowsNoWindow) {
    script.make = [](ZKKR::ZKAllocator* allocator, RecordingServices* services) -> FeSubStateBase* {
        ScriptedProcess* process =
            FeStateNew<ScriptedProcess>(allocator, 2, zk_int16{10}, zk_int16{20}, u"working", 3.0f, services);
        // Begin is called during StartWith, so the value has to be in place before the maker
        // returns.
        process->begin = 1;
        return process;
    };
    StartWith(script.make);
    EXPECT_TRUE(Common().requests.empty());
    EXPECT_EQ(Made<ScriptedProcess>().GetResult(), 1);
    EXPECT_EQ(Made<ScriptedProcess>().GetProcessState(), FeSubStateProcessWindowBase::kDone);
    // A step of zero length is enough, as the transition depends on the result and not on time.
    flow->Update(0.0f);
    EXPECT_EQ(Current(), 20);
}

TEST_F(FeFlowSubStatesTest, AProcessWindowStaysUpForItsMinimumTime) {
    StartWith(&MakeProcess);
    ASSERT_EQ(Common().requests.size(), 1u);
    EXPECT_EQ(Common().requests[0].optionCount, 0);
    EXPECT_EQ(std::u16string(Common().requests[0].messageText), u"working");
    ScriptedProcess& process = Made<ScriptedProcess>();
    EXPECT_EQ(process.GetResult(), -1);
    // The work is done at once, yet the window stays 3 s.
    for (int i = 0; i < 5; ++i) flow->Update(0.5f);
    // Five steps of 0.5 s make 2.5 s, short of the 3 s minimum; the sixth reaches 3.0 s and starts
    // the closing.
    EXPECT_EQ(process.GetProcessState(), FeSubStateProcessWindowBase::kRunning);
    EXPECT_TRUE(Common().calls.empty());
    flow->Update(0.5f);
    EXPECT_EQ(process.GetProcessState(), FeSubStateProcessWindowBase::kClosing);
    EXPECT_EQ(Common().calls, (std::vector<std::string>{"CloseSelectWindow"}));
    // The result is held back until the close animation ends, so the transitions that watch it
    // cannot fire while the window is closing.
    EXPECT_EQ(process.GetResult(), -1);
    Common().closeDone = true;
    flow->Update(0.5f);
    EXPECT_EQ(Current(), 20);
    EXPECT_EQ(process.GetResult(), 1);  // kept after leaving
}

TEST_F(FeFlowSubStatesTest, AProcessWindowWaitsForItsWork) {
    script.make = [](ZKKR::ZKAllocator* allocator, RecordingServices* services) -> FeSubStateBase* {
        ScriptedProcess* process =
            FeStateNew<ScriptedProcess>(allocator, 2, zk_int16{10}, zk_int16{20}, u"working", 1.0f, services);
        process->running = true;
        process->finish = 0;
        return process;
    };
    StartWith(script.make);
    Common().closeDone = true;
    // Ten seconds is far past the 1 s minimum, so running work is all that keeps the window up.
    for (int i = 0; i < 10; ++i) flow->Update(1.0f);
    EXPECT_EQ(Made<ScriptedProcess>().GetProcessState(), FeSubStateProcessWindowBase::kRunning);
    Made<ScriptedProcess>().running = false;
    // The minimum time has passed and closeDone is set, so two updates of zero length are enough
    // to close the window and move on; finish is 0, which leads to 10.
    flow->Update(0.0f);
    flow->Update(0.0f);
    EXPECT_EQ(Current(), 10);
    // Left while running: its window is closed.
    StartWith(script.make);
    // Drops the calls logged by the first run, leaving the close caused by the forced change to be
    // compared.
    Common().calls.clear();
    flow->SetForcedSubState(20);
    flow->Update(0.0f);
    EXPECT_EQ(Common().calls, (std::vector<std::string>{"CloseSelectWindow"}));
}

FeSubStateBase* MakeFadeOut(ZKKR::ZKAllocator* allocator, RecordingServices* services) {
    return FeStateNew<FeSubStateFadeOut>(allocator, 2, 10, 1.0f, services);
}

TEST_F(FeFlowSubStatesTest, AFadeOutGoesOnWhenTheFadeIsComplete) {
    StartWith(&MakeFadeOut);
    // The fade starts on entry. The text holds the seconds, printed by std::to_string with six
    // decimals, and then the mode.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"fade to one 1.000000 1"}));
    flow->Update(0.5f);
    EXPECT_EQ(Current(), 2);
    // The recorded fade never ends by itself: StartFadeToOne raised this flag and the test has to
    // lower it.
    services.fading = false;
    flow->Update(0.5f);
    EXPECT_EQ(Current(), 10);
    EXPECT_EQ(services.calls.size(), 1u);  // nothing undone
}

TEST_F(FeFlowSubStatesTest, AFadeOutLeftEarlyRestoresTheScreenAtOnce) {
    StartWith(&MakeFadeOut);
    // The fade is still running here, so leaving must undo it; the undoing fade lasts 0 seconds.
    flow->SetForcedSubState(20);
    flow->Update(0.1f);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"fade to one 1.000000 1", "fade to zero 0.000000 1"}));
}

// A job that reports what the test sets.
class SettableJob : public FeBasicJob {
public:
    void Update(zk_float32, FeJobUpdateContext&) override { ++steps; }
    void Finish(FeJobResult result) { SetResult(result); }
    int steps = 0;
};

class JobRunner : public FeJobUsableSubState {
public:
    using FeJobUsableSubState::FeJobUsableSubState;
    // One entry for each OnJobFinished call, which shows how often the hook runs as well as with
    // what.
    std::vector<FeJobResult> finished;

protected:
    void OnJobFinished(FeJobResult result) override { finished.push_back(result); }
};

TEST_F(FeFlowSubStatesTest, AJobRunningSubStateStepsItsJobUntilItIsLeft) {
    ZKUT::ZKReferencePointer<SettableJob> job = FeNewDynamic<SettableJob>();
    ASSERT_TRUE(job);
    JobRunner runner(5, &services);
    runner.SetJob(job.Get());
    runner.SetJob(job.Get());  // the same job again: one reference still
    // One reference is the test's own pointer and one the runner's; a second SetJob that added
    // without releasing would give 3.
    EXPECT_EQ(job->GetRefCount(), 2);
    runner.Update(0.1f);
    EXPECT_TRUE(runner.finished.empty());
    job->Finish(3);
    runner.Update(0.1f);
    runner.Update(0.1f);
    // The hook runs in each update that finds a result, not once per job, so an override must cope
    // with repeats.
    EXPECT_EQ(runner.finished, (std::vector<FeJobResult>{3, 3}));
    // One step before the result was set and two after it: a finished job is still stepped while
    // the runner holds it.
    EXPECT_EQ(job->steps, 3);
    runner.OnLeave();
    EXPECT_EQ(runner.GetJob(), nullptr);
    // Leaving gives up the runner's reference, so the count falls from 2 to 1 and the job lives on
    // through the test's pointer.
    EXPECT_EQ(job->GetRefCount(), 1);
    runner.SetJob(nullptr);
    EXPECT_EQ(runner.GetGroupCount(), 0);
}

}  // namespace FeFlowSubStatesTest
