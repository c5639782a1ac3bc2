// The menu window: the group stack and who gets the frame's input, the common window gate, the
// modal and parallel jobs, the command lists with their sounds, the key-guide menu and the table of command keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FexMenuWindowTest {

using FrontendEx::FexCommandList;
using FrontendEx::FexKeyGuideEntry;
using FrontendEx::FexKeyGuideKey;
using FrontendEx::FexKeyGuideList;
using FeMenuTest::kFrame;
using FeMenuTest::Press;
using Log = std::vector<std::string>;

// Swapping with an empty vector hands over the entries and clears the log at once, so each check
// sees only what was logged since the last Take.
Log Take(Log& log) {
    Log taken;
    taken.swap(log);
    return taken;
}

// Logs the pressed bits of every frame's input as "<name>:<hex>"; closes itself on decide when
// asked to, or refuses to open.
class Group : public FeGroupBase {
public:
    Group(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // An empty input still logs an entry, such as "t:0", so a group that got nothing pressed can
    // be told from one that was not called at all.
    void HandleInput(zk_float32, bool, const FeMenuInput& input) override {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%x", input.pressed);
        m_log->push_back(m_name + ":" + bits);
        // The close comes after the log entry, so the frame in which the group closes itself still
        // shows up in the log.
        if (closeOnDecide && (input.pressed & 0x100) != 0) Close();
    }
    // Closing inside the open callback leaves the group inactive by the time PushGroup looks at
    // it, which is how a push is made to fail.
    void OnOpen() override {
        if (refuseOpen) Close();
    }
    bool closeOnDecide = false;
    bool refuseOpen = false;

private:
    Log* m_log;
    std::string m_name;
};

// Window with its three hooks under the test's control: the owner's input goes to the log, and the
// command list and key guide come from public fields. Left at their defaults they give no commands
// and no key-guide entries.
class Window : public FrontendEx::FexMenuWindow {
public:
    explicit Window(Log* log) : m_log(log) {}
    void UpdateOwner(zk_float32, const FeMenuInput& input) override {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%x", input.pressed);
        m_log->push_back(std::string("owner:") + bits);
    }
    const FexCommandList* GetCommandList() const override { return commands; }
    // Copies the entries into the caller's list; an empty guide adds nothing, and then the
    // key-guide menu key is treated as ordinary input.
    void GetKeyGuide(FexKeyGuideList& list) const override {
        for (const FexKeyGuideEntry& entry : guide) list.Add(entry);
    }
    const FexCommandList* commands = nullptr;
    std::vector<FexKeyGuideEntry> guide;

private:
    Log* m_log;
};

// A job that runs for a number of steps and logs them.
class StepJob : public FeBasicJob {
public:
    StepJob(Log* log, std::string name, zk_int32 steps) : m_log(log), m_name(std::move(name)), m_steps(steps) {}
    // The jobs live on the test's stack, so dropping the last reference must not free them. The
    // flag records that the window has let go.
    void DeleteSelf() override { deleted = true; }
    void Update(zk_float32, FeJobUpdateContext&) override {
        m_log->push_back(m_name);
        // The count drops before it is compared, so a job made with 2 steps logs twice and
        // finishes during its second update, and one made with 1 finishes in its first.
        if (--m_steps <= 0) SetResult(kFinished);
    }
    bool deleted = false;

private:
    Log* m_log;
    std::string m_name;
    zk_int32 m_steps;
};

// Command action that leaves its name in the shared log, so the order of commands and owner input
// can be checked in one sequence. DeleteSelf is empty because the actions are locals of the test.
class Action : public FeCommandExecFunctor {
public:
    Action(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void DeleteSelf() override {}
    void Execute() override { m_log->push_back(m_name); }

private:
    Log* m_log;
    std::string m_name;
};

// Predicate with a fixed answer, used to switch a command entry on or off.
class Enabled : public FeCommandPredicate {
public:
    explicit Enabled(bool value) : m_value(value) {}
    void DeleteSelf() override {}
    bool Test() override { return m_value; }

private:
    bool m_value;
};

TEST(FexMenuWindow, PushRefusesNoneAGroupThatStaysInactiveAndANinthAndRemoveTakesTheTopmostMatch) {
    Log log;
    Group owner(&log, "o");
    Window window(&log);
    window.SetWindowOwner(&owner);
    EXPECT_FALSE(window.PushGroup(nullptr));
    Group refusing(&log, "r");
    // Must be set before the push, because the open callback that reads it runs during PushGroup.
    refusing.refuseOpen = true;
    EXPECT_FALSE(window.PushGroup(&refusing));
    EXPECT_EQ(window.GetGroupCount(), 0);
    std::vector<std::unique_ptr<Group>> groups;
    for (zk_int32 i = 0; i < 9; ++i) {
        // The stack holds plain pointers, so the groups are allocated one by one; growing the
        // vector then does not move them. The ninth, at index 8, is refused but kept for the
        // removal check below.
        groups.push_back(std::make_unique<Group>(&log, "s"));
        EXPECT_EQ(window.PushGroup(groups.back().get()), i < 8);
    }
    // A pushed group is parented to the window's owner, not to the group below it on the stack.
    EXPECT_EQ(groups[0]->GetParent(), &owner);
    // Removing null or a group that is not on the stack changes nothing, so the count stays at 8.
    window.RemoveGroup(nullptr);
    window.RemoveGroup(groups[8].get());  // never pushed
    EXPECT_EQ(window.GetGroupCount(), 8);
    // Taking a group out of the middle closes the gap: 7 remain and index 7 of the vector is still
    // on top.
    window.RemoveGroup(groups[3].get());
    EXPECT_EQ(window.GetGroupCount(), 7);
    EXPECT_EQ(window.GetTopGroup(), groups[7].get());
    // Also passes groups 3 and 8, which are not on the stack, and still ends at exactly 0. The
    // vector is destroyed before the window, so the stack is emptied while the groups still exist.
    for (auto& group : groups) window.RemoveGroup(group.get());
    EXPECT_EQ(window.GetGroupCount(), 0);
}

TEST(FexMenuWindow, TheTopGroupGetsTheInputTheOthersAndTheOwnerAnEmptyOneAndASelfClosedTopLeavesInThatFrame) {
    Log log;
    Window window(&log);
    Group lower(&log, "l");
    Group top(&log, "t");
    ASSERT_TRUE(window.PushGroup(&lower));
    ASSERT_TRUE(window.PushGroup(&top));
    const FeMenuInput decide = Press(0x100);
    // A group pushed before this frame only becomes active in it and logs nothing, yet its
    // presence on the stack already keeps the press from the owner, which gets 0.
    window.Update(kFrame, decide);  // both become active
    EXPECT_EQ(Take(log), (Log{"owner:0"}));
    // Groups are served from the top down and the owner comes last; only the top one sees 0x100.
    window.Update(kFrame, decide);
    EXPECT_EQ(Take(log), (Log{"t:100", "l:0", "owner:0"}));
    top.closeOnDecide = true;
    // The top closes itself while handling the press. The lower group still gets 0 in this frame,
    // so one press cannot act on two groups, and the top is off the stack when Update returns.
    window.Update(kFrame, decide);
    EXPECT_EQ(Take(log), (Log{"t:100", "l:0", "owner:0"}));
    EXPECT_EQ(window.GetTopGroup(), &lower);
    // A group closed from outside still has its last frame, then leaves; then the owner has the input.
    lower.Close();
    window.Update(kFrame, decide);
    EXPECT_EQ(window.GetGroupCount(), 0);
    window.Update(kFrame, decide);
    // Covers both frames since the last Take: "l:100" and "owner:0" from the closing frame, then
    // "owner:100" once the stack is empty.
    EXPECT_EQ(Take(log), (Log{"l:100", "owner:0", "owner:100"}));
}

TEST(FexMenuWindow, WhileTheCommonSelectionWindowIsOpenTheTopGroupGetsAnEmptyInput) {
    Log log;
    // Declared before the window so that the manager the window points to outlives it.
    FeCommonTest::ManagerWithCommon front;
    Window window(&log);
    window.SetFrontEndManager(&front.manager);
    Group top(&log, "t");
    ASSERT_TRUE(window.PushGroup(&top));
    window.Update(kFrame, Press(0x100));
    // Drops the entry of the activation frame, so the expected log starts with the frame in which
    // the selection window is open.
    Take(log);
    // Only the state of the fake is changed; the window has to ask for it each frame. While it is
    // open the press reaches neither the group nor the owner, and after closing the group gets the
    // next press again.
    front.Common()->selectState = FeCommonTest::FakeCommonOperator::kOpen;
    window.Update(kFrame, Press(0x100));
    front.Common()->selectState = FeWindowState::kClosed;
    window.Update(kFrame, Press(0x100));
    EXPECT_EQ(Take(log), (Log{"t:0", "owner:0", "t:100", "owner:0"}));
}

TEST(FexMenuWindow, ModalAndParallelJobsStepOnceEachAfterTheGroupsAndLeaveTheirSlotsWhenTheyEnd) {
    Log log;
    Window window(&log);
    // With 5 steps it could not have ended by itself, so its release can only come from being
    // replaced. It never steps: "modal1" does not appear in the log.
    StepJob first(&log, "modal1", 5);
    StepJob second(&log, "modal2", 1);
    StepJob parallel(&log, "parallel", 2);
    window.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(&first));
    window.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(&second));  // replaces (and releases) the first
    EXPECT_TRUE(first.deleted);
    window.SetParallelJob(ZKUT::ZKReferencePointer<FeJob>(&parallel));
    window.Update(kFrame, Press(0x100));
    // The owner still gets its input while the modal job runs.
    EXPECT_EQ(Take(log), (Log{"owner:100", "modal2", "parallel"}));
    EXPECT_EQ(window.GetModalJob(), nullptr);
    EXPECT_TRUE(second.deleted);
    // The second step ends the parallel job, and its slot is emptied in the same frame; the modal
    // slot was empty, so nothing else runs.
    window.Update(kFrame, FeMenuInput());
    EXPECT_EQ(Take(log), (Log{"owner:0", "parallel"}));
    EXPECT_EQ(window.GetParallelJob(), nullptr);
    EXPECT_TRUE(parallel.deleted);
}

TEST(FexMenuWindow, AListGroupIsItsOwnWindowsOwnerAndClosingItEmptiesTheModalJob) {
    Log log;
    FrontendEx::FexGroupList<FeGroupListUD> list;
    // The list is both group and window, so a child pushed on it gets the list itself as its
    // parent.
    EXPECT_EQ(list.GetWindowOwner(), &list);
    Group child(&log, "c");
    ASSERT_TRUE(list.PushGroup(&child));
    EXPECT_EQ(child.GetParent(), &list);
    StepJob job(&log, "job", 5);
    list.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(&job));
    list.Open();
    list.Update(kFrame, Press(0x100));
    EXPECT_EQ(Take(log), (Log{"job"}));  // the child takes input from the next frame
    list.Update(kFrame, Press(0x100));
    EXPECT_EQ(Take(log), (Log{"c:100", "job"}));
    // The job has used 2 of its 5 steps here, so it is closing the list that releases it and not
    // its own end.
    list.Close();
    EXPECT_EQ(list.GetModalJob(), nullptr);
    EXPECT_TRUE(job.deleted);
}

TEST(FexMenuWindow, TheFirstMatchingEnabledCommandOfTheChainRunsWithItsSoundAndADisabledOneHidesItsKey) {
    Log log;
    Window window(&log);
    Action decideFirst(&log, "decide-first"), decideLater(&log, "decide-later"), cancel(&log, "cancel"),
        extra(&log, "extra");
    Enabled no(false), yes(true);
    const FexKeyGuideKey* decideKey = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    const FexKeyGuideKey* cancelKey = FexKeyGuideKey::At(FexKeyGuideKey::kCancel);
    const FexKeyGuideKey* extraKey = FexKeyGuideKey::At(FexKeyGuideKey::kExtra);
    FexCommandList first, second;
    // The decide key is in both lists: here with a predicate that says no, in the second list with
    // no predicate at all. Finding the key here ends the search, so the later action must not run.
    first.Add(decideKey, ZKUT::ZKReferencePointer<FeCommandExecFunctor>(&decideFirst),
              ZKUT::ZKReferencePointer<FeCommandPredicate>(&no));
    first.Add(cancelKey, ZKUT::ZKReferencePointer<FeCommandExecFunctor>(&cancel),
              ZKUT::ZKReferencePointer<FeCommandPredicate>(&yes));
    second.Add(decideKey, ZKUT::ZKReferencePointer<FeCommandExecFunctor>(&decideLater));
    FexKeyGuideEntry extraEntry;
    extraEntry.key = extraKey;
    // An entry may carry its own sound, which is then requested in place of the key's default; the
    // entries made with Add(key, action) rely on that default.
    extraEntry.sound = FeCommandSE{7, 100};
    extraEntry.action = ZKUT::ZKReferencePointer<FeCommandExecFunctor>(&extra);
    second.Add(extraEntry);
    // The lists are chained by pointer and searched in order, the second after the first.
    first.SetNext(&second);
    window.commands = &first;
    struct Case {
        zk_uint32 pressed;
        Log expected;
        zk_int32 sound;  // -1: none requested
    };
    const Case cases[] = {
        {0x100, {"owner:100"}, -1},            // the disabled decide hides the later one
        {0x200, {"cancel", "owner:0"}, 3},     // the key's default sound
        {0x800, {"extra", "owner:0"}, 7},      // the entry's own sound
        {0x1000, {"owner:1000"}, -1},          // no entry of that key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        PlayPendingCommandSound();  // clears the pending request
        // A command that runs uses up the press: 0x200 logs "cancel" first and then "owner:0".
        // When none runs, as with 0x100 and 0x1000, the owner gets the press unchanged and no
        // sound is requested.
        window.Update(kFrame, Press(c.pressed));
        EXPECT_EQ(Take(log), c.expected);
        EXPECT_EQ(GetPendingCommandSound().number, c.sound);
    }
    // While a modal job runs no command runs; the owner gets the input.
    StepJob job(&log, "job", 2);
    window.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(&job));
    window.Update(kFrame, Press(0x200));
    EXPECT_EQ(Take(log), (Log{"owner:200", "job"}));
    // The job has one step left and is destroyed before the window, so the slot is emptied while
    // the job still exists.
    window.ClearModalJob();
}

TEST(FexMenuWindow, TheKeyGuideMenuKeyOpensThePopupOnlyWithEntriesAndNoModalJob) {
    FeJobTest::FeDynamicHeapFixture heaps;
    Log log;
    Window window(&log);
    const FeMenuInput menuKey = Press(0x8000);
    window.Update(kFrame, menuKey);  // no key guide: the input passes
    EXPECT_EQ(Take(log), (Log{"owner:8000"}));
    EXPECT_EQ(window.GetModalJob(), nullptr);
    FexKeyGuideEntry entry;
    entry.key = FexKeyGuideKey::At(FexKeyGuideKey::kDecide);
    window.guide = {entry, entry};
    // Two steps: one is used in the frame with the menu key, which passes to the owner because the
    // modal slot is taken, the other in the empty frame after it. The slot is then free for the
    // popup.
    StepJob job(&log, "job", 2);
    window.SetModalJob(ZKUT::ZKReferencePointer<FeJob>(&job));
    window.Update(kFrame, menuKey);
    EXPECT_EQ(Take(log), (Log{"owner:8000", "job"}));
    window.Update(kFrame, FeMenuInput());
    Take(log);
    // The popup's job takes the key; without its binder no popup can be made and it fails in
    // its first step, which leaves the slot empty.
    const zk_uint32 blocks = heaps.LiveBlocks();
    window.Update(kFrame, menuKey);
    // The owner gets 0 although no popup appears: the key is used up as soon as the popup's job is
    // started.
    EXPECT_EQ(Take(log), (Log{"owner:0"}));
    EXPECT_EQ(window.GetModalJob(), nullptr);
    // The failed job has given back everything it took from the heap.
    EXPECT_EQ(heaps.LiveBlocks(), blocks);
}

TEST(FexMenuWindow, TheCommandKeyTableHoldsTheThirtyKeysInOrder) {
    struct Case {
        zk_int32 number;  // 1-based, as the keys are listed
        zk_uint32 mask;
        zk_uint8 repeat;
        FeTextId label;
        zk_int32 sound;
    };
    // A sample of 12 rows from the table. Rows 8 and 9 share the mask 0x100 but differ in label
    // and sound, so a mask alone does not identify a key.
    const Case cases[] = {
        {1, 0x4, 1, {0, 0}, 1},           {2, 0x8, 1, {0, 0}, 1},
        {5, 0x800, 0, {0, 10016}, 100000015}, {8, 0x100, 0, {0, 10001}, 2},
        {9, 0x100, 0, {0, 10024}, 0},     {10, 0x1000, 0, {0, 10001}, 2},
        {11, 0x200, 0, {0, 10002}, 3},    {12, 0x800, 0, {0, 10003}, 0},
        {22, 0x4000, 0, {0, 10010}, 0},   {24, 0x8000, 0, {0, 0}, 1},
        {28, 0x100, 0, {22, 9900002}, 5}, {30, 0x400, 0, {22, 9900007}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The case numbers count from 1 and At counts from 0, so number 8 is looked up at index 7.
        const FexKeyGuideKey* key = FexKeyGuideKey::At(c.number - 1);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->inputMask, c.mask);
        EXPECT_EQ(key->repeat, c.repeat);
        EXPECT_EQ(key->label.category, c.label.category);
        EXPECT_EQ(key->label.id, c.label.id);
        EXPECT_EQ(key->sound.number, c.sound);
        EXPECT_EQ(key->sound.priority, FeCommandSE::kTablePriority);
    }
    // Valid indexes run from 0 to 29; the values just outside either end give null rather than a
    // neighbouring entry.
    EXPECT_EQ(FexKeyGuideKey::At(-1), nullptr);
    EXPECT_EQ(FexKeyGuideKey::At(30), nullptr);
    // A repeat key matches its repeat bits, the others only presses.
    EXPECT_TRUE(FexKeyGuideKey::At(0)->Matches(FeMenuTest::Repeat(0x4)));
    // Index 7 is row 8, whose repeat flag is 0, so holding the button does not trigger it again;
    // index 0 is row 1 with the flag at 1.
    EXPECT_FALSE(FexKeyGuideKey::At(7)->Matches(FeMenuTest::Repeat(0x100)));
    EXPECT_TRUE(FexKeyGuideKey::At(7)->Matches(Press(0x100)));
}

}  // namespace FexMenuWindowTest
