// The sign manager: its parts' set-up, the blocks it follows and the events its listeners hear,
// the key guides of its active slots (prompts, action ids, the use of a sign and its end) and
// the preview's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignPreviewCtrl.h"
#include "Title/Source/Network/Server/NetSvrSignEventListener.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "tests/Fixtures/GameInPlay.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "tests/Title/Game/Sign/SignServicesFake.h"
#include "tests/Title/Game/Sign/SignSetTestSupport.h"

namespace SignManagerTest {

// Every event a listener hears, as text.
struct Recorder : SignEventListener {
    // mapId arrives by reference and is turned into text at once, so the recorder never holds on
    // to the caller's variable.
    void OnBlockEnter(const zk_int32& mapId, zk_int32 group) override { Add("enter", mapId, group); }
    void OnBlockLeave(const zk_int32& mapId, zk_int32 group) override { Add("leave", mapId, group); }
    void OnSignUsed(zk_uint32 handle) override { Add("used", static_cast<zk_int64>(handle)); }
    void OnSignUseEnded(zk_uint32 handle, zk_int32 reason) override {
        Add("ended", static_cast<zk_int64>(handle), reason);
    }
    void OnPreviewStart(zk_uint32 handle) override { Add("start", static_cast<zk_int64>(handle)); }
    void OnPreviewEnd(zk_uint32 handle) override { Add("end", static_cast<zk_int64>(handle)); }
    // A second number below zero is left out, so a use of handle 5 reads "used 5" and its end with
    // reason 3 reads "ended 5 3". The first number is printed even when negative, which is how a
    // block without a map shows up as "leave -1 1".
    void Add(const char* what, zk_int64 a, zk_int64 b = -1) {
        events.push_back(std::string(what) + " " + std::to_string(a) + (b >= 0 ? " " + std::to_string(b) : ""));
    }
    // Hands over what was heard since the last call and leaves the list empty by swapping. A test
    // step therefore compares only its own events, and a step that ignores them must still call
    // this to drop them before the next comparison.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};
using Lines = std::vector<std::string>;

// Gives each test an initialised manager with three areas, a real key-guide manager and one
// listener. A fatal failure in SetUp keeps the test body from running, so tests may use the
// manager's parts without null checks.
class SignManagerParts : public ::testing::Test {
protected:
    // The parameter row is filled before Initialize because the manager's parts may read it while
    // they are set up: the preview's wait is already 1.5 when Initialize returns.
    void SetUp() override {
        RegisterTitleWorldModule();
        ASSERT_TRUE(world.effects.IsRunning());
        world.areaMaps = {{0, 10000000}, {1, 10010000}, {2, 10020000}};
        // Key-guide cylinders: summon signs radius 2, messages 1.5, bloodstains 1; half-height 1.
        world.SetFloat(12, 2.0f), world.SetFloat(16, 1.0f);
        world.SetFloat(96, 1.5f), world.SetFloat(100, 1.0f);
        world.SetFloat(164, 1.0f), world.SetFloat(168, 1.0f);
        // This is the preview's wait in seconds, which the first test reads back through
        // GetWaitTime.
        world.SetFloat(48, 1.5f);
        // Without this pointer the fake reports that there is no key-guide manager and answers
        // each prompt request with action id 0.
        world.guides = &guides;
        ASSERT_TRUE(signs.Initialize());
        ASSERT_TRUE(signs.AddListener(&heard));
    }
    ActiveSignManager& Slots() { return *signs.GetActiveSignManager(); }
    // Moves the observed block first and then runs one update, since enter and leave events come
    // out of Update and not out of the change itself. Walking to the block already current is
    // allowed and is expected to be silent.
    void Walk(zk_int32 area, zk_int32 group) {
        world.block = SignBlockKey{area, group};
        signs.Update(0.1f);
    }

    // The manager is built from the addresses of world and sets, so both stand before it here.
    // Members are destroyed in reverse order, which keeps these two and the key-guide manager
    // alive until signs is gone.
    SignServicesFake::Services world;
    SignSetTesting::FakeSignWorld sets;
    EventKeyGuideManager guides;
    SignManager signs{ZKKR::GetDefaultHeap(), &world, &sets};
    Recorder heard;
};

// The refused second Initialize must leave the first set-up usable, which the wait time and slot
// count show. After Finalize the getters answer null, and the same object can be initialised
// again.
TEST_F(SignManagerParts, ASecondInitializeFailsAndFinalizeTakesEveryPart) {
    EXPECT_FALSE(signs.Initialize());
    EXPECT_EQ(signs.GetPreviewCtrl()->GetWaitTime(), 1.5f);
    EXPECT_EQ(Slots().GetSlotCount(), SignManager::kSlotCount);
    signs.Finalize();
    EXPECT_EQ(signs.GetActiveSignManager(), nullptr);
    EXPECT_EQ(signs.GetPreviewCtrl(), nullptr);
    EXPECT_EQ(signs.GetSetCtrlManager(), nullptr);
    EXPECT_TRUE(signs.Initialize());
}

// The manager is given neither services nor a sign world here. Initialize still succeeds, and the
// wait falls back to 0 instead of the 1.5 the fixture writes.
TEST(SignManagerAlone, WithoutTheParameterBlockThePreviewWaitsNothing) {
    SignManager signs(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(signs.Initialize());
    EXPECT_EQ(signs.GetPreviewCtrl()->GetWaitTime(), 0.0f);
}

// A first run without failures counts the allocations of a full Initialize. The loop then repeats
// it once for each of them, failing the first, then the second and so on, so a part added later is
// covered without changing the test.
TEST(SignManagerAlone, AnyFailedAllocationOfItsPartsFinalisesEverythingAndReportsFalse) {
    SignServicesFake::Services world;
    SignSetTesting::FakeSignWorld sets;
    SignSetTesting::FailingSignAllocator counting;
    {
        SignManager signs(&counting, &world, &sets);
        ASSERT_TRUE(signs.Initialize());
        signs.Finalize();
        EXPECT_EQ(counting.live, 0);
    }
    const zk_int32 allocations = counting.count;
    // Guards the loop below against passing without having checked anything: with a count of 0 it
    // would not run once.
    ASSERT_GT(allocations, SignManager::kSlotCount);
    for (zk_int32 failAt = 1; failAt <= allocations; ++failAt) {
        SCOPED_TRACE(failAt);
        SignSetTesting::FailingSignAllocator failing;
        failing.failAt = failAt;
        SignManager signs(&failing, &world, &sets);
        EXPECT_FALSE(signs.Initialize());
        EXPECT_EQ(signs.GetActiveSignManager(), nullptr);
        EXPECT_EQ(signs.GetSetCtrlManager(), nullptr);
        EXPECT_EQ(signs.GetPreviewCtrl(), nullptr);
        // Checked while signs still exists, so Initialize itself has to give back the blocks it
        // had taken. Leaving that to the destructor would fail here.
        EXPECT_EQ(failing.live, 0);
    }
}

// The listener list works without Initialize and without a heap. Null and a listener already in
// the list are refused, and so is a fourth one while three are held.
TEST(SignManagerAlone, ListenersAreAtMostThreeAndEachOnce) {
    Recorder listeners[4];
    SignManager signs(nullptr);
    EXPECT_FALSE(signs.AddListener(nullptr));
    EXPECT_TRUE(signs.AddListener(&listeners[0]));
    EXPECT_FALSE(signs.AddListener(&listeners[0]));
    EXPECT_TRUE(signs.AddListener(&listeners[1]));
    EXPECT_TRUE(signs.AddListener(&listeners[2]));
    EXPECT_FALSE(signs.AddListener(&listeners[3]));
    EXPECT_TRUE(signs.RemoveListener(&listeners[0]));
    EXPECT_FALSE(signs.RemoveListener(&listeners[0]));
    // Removal closes the gap and keeps the order, so the second listener moves to index 0. The
    // freed place can then be taken by the listener refused before.
    ASSERT_EQ(signs.GetListeners().size(), 2u);
    EXPECT_EQ(signs.GetListeners()[0], &listeners[1]);
    EXPECT_TRUE(signs.AddListener(&listeners[3]));
}

// The manager follows two blocks, the current one and the one before. A leave is sent only when a
// block falls out of that pair, so stepping back and forth over one border stays silent.
TEST_F(SignManagerParts, WalkingBackToTheBlockBeforeSendsNoLeaveAndAThirdBlockLeavesTheOldest) {
    Walk(0, 1);
    EXPECT_EQ(heard.Take(), (Lines{"enter 10000000 1"}));
    Walk(1, 2);
    EXPECT_EQ(heard.Take(), (Lines{"enter 10010000 2"}));
    Walk(0, 1);
    Walk(0, 1);
    EXPECT_TRUE(heard.Take().empty());
    Walk(2, 3);
    // Area 1 is left and not area 0, because walking back to area 0 had made it the current block
    // and area 1 the older one. The leave is heard before the enter.
    EXPECT_EQ(heard.Take(), (Lines{"leave 10010000 2", "enter 10020000 3"}));
    // A block whose area is gone leaves with map id -1.
    world.areaMaps.erase(0);
    // The pair is now area 2 and area 0, so this step drops area 0. Its map id is looked up at the
    // time of leaving, when the area is already gone from the table, while the group 1 is still
    // known.
    Walk(1, 2);
    EXPECT_EQ(heard.Take(), (Lines{"leave -1 1", "enter 10010000 2"}));
    // Without an observed part nothing happens at all.
    world.hasBlock = false;
    signs.Update(0.1f);
    EXPECT_TRUE(heard.Take().empty());
    // An update without an observed block keeps both followed blocks, so the walk can go on from
    // them later.
    EXPECT_EQ(signs.GetCurrentBlocks().size(), 2u);
}

// A sign can be used only if a record exists for its handle; handle 0 and a well-formed handle
// without a record both fail silently. Ending a use needs no record: it clears the mark and tells
// the listeners.
TEST_F(SignManagerParts, NoSignIsUsedWithoutARecordAndAnEndedUseIsHeardWithItsReason) {
    const SignHandle handle = SignHandleBits::Make(kSignOriginServer, 5, 8);
    EXPECT_FALSE(signs.UseSign(0));
    EXPECT_FALSE(signs.UseSign(handle));
    EXPECT_TRUE(heard.Take().empty());
    // The mark belongs to the sign type and not to one sign, so it takes 8, the last argument the
    // handle was made with.
    Slots().MarkInUse(8);
    signs.EndSignUse(handle, SignManager::kUseEndReason);
    EXPECT_FALSE(Slots().IsInUse(8));
    EXPECT_EQ(heard.Take(), (Lines{"ended " + std::to_string(handle) + " 3"}));
}

// Ownership changes the text for types 1, 5 and 6 only. Type 10 answers 0 while the unknown types
// 0 and 11 answer -1, so the two values must not be treated as the same result.
TEST(SignKeyGuideTables, TextIdsByTypeAndOwnership) {
    const struct {
        zk_int32 type;
        zk_int32 own;
        zk_int32 others;
    } cases[] = {{1, 43, 12}, {5, 43, 12}, {6, 45, 44}, {7, 46, 46}, {8, 15, 15},
                 {9, 16, 16}, {10, 0, 0},  {11, -1, -1}, {0, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SignKeyGuideTextId(c.type, true), c.own) << c.type;
        EXPECT_EQ(SignKeyGuideTextId(c.type, false), c.others) << c.type;
    }
}

TEST(SignKeyGuideTables, TheCylinderHoldsBothEndsAndItsRim) {
    const SignCylinder cylinder = SignCylinder::Around(Vector4(1.0f, 2.0f, 3.0f, 1.0f), 2.0f, 0.5f);
    const struct {
        Vector4 point;
        bool inside;
    } cases[] = {{{1.0f, 1.5f, 3.0f, 1.0f}, true},  {{1.0f, 2.5f, 3.0f, 1.0f}, true},
                 {{1.0f, 2.51f, 3.0f, 1.0f}, false}, {{1.0f, 1.49f, 3.0f, 1.0f}, false},
                 {{3.0f, 2.0f, 3.0f, 1.0f}, true},  {{1.0f, 2.0f, 5.01f, 1.0f}, false}};
    for (const auto& c : cases) EXPECT_EQ(cylinder.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// A sign at the origin with its key guide; the player inside its cylinder.
class KeyGuides : public SignManagerParts {
protected:
    // Puts the sign at the origin. The check is an EXPECT because the fatal ASSERT form cannot be
    // used in a function that returns a value.
    zk_int32 Place(SignHandle handle, zk_int32 priority) {
        const zk_int32 slot = Slots().Acquire(handle, 0.0f, 0.0f, 0.0f, 0.0f, priority, true);
        EXPECT_GE(slot, 0);
        return slot;
    }
    const SignKeyGuideCtrl& Guide(zk_int32 slot) { return *Slots().GetSlot(slot)->keyGuide; }
    // Updates the slots alone and not the whole manager, so no block events mix with what the
    // guides send.
    void Step() { Slots().Update(0.1f); }
};

TEST_F(KeyGuides, TheNearestSignPromptsWithItsTextAndAnActionIdOfSlotAndSerial) {
    Place(SignHandleBits::Make(kSignOriginServer, 1, 1), 1);
    // The player stands 3 from the sign at the origin and 1 from the sign placed at x 4. With a
    // radius of 2 only the second cylinder holds the player.
    world.player = Vector4(3.0f, 0.0f, 0.0f, 1.0f);
    const zk_int32 near = Slots().Acquire(SignHandleBits::Make(kSignOriginOwn, 2, 1), 4.0f, 0.0f, 0.0f, 0.0f, 3, true);
    ASSERT_EQ(near, 1);
    // One below the limit, so the next prompt gets the limit itself as its serial and the one
    // after that has to wrap.
    guides.SetSerialForTest(EventKeyGuideManager::kSerialLimit - 1);
    Step();
    EXPECT_EQ(Guide(0).GetState(), SignKeyGuideCtrl::kOff);
    ASSERT_EQ(Guide(1).GetState(), SignKeyGuideCtrl::kPrompting);
    EXPECT_EQ(Guide(1).GetTextId(), 43);
    // The serial sits above the low five bits, and those hold the key-guide manager's own slot.
    // That is 0 for its first prompt, although the sign is in active slot 1.
    EXPECT_EQ(Guide(1).GetActionId(), 0u + (EventKeyGuideManager::kSerialLimit << 5));
    ASSERT_EQ(world.prompts.size(), 1u);
    EXPECT_EQ(world.prompts[0], (std::pair<zk_int32, GameEntity*>{43, Slots().GetKeyGuideEntity(1)}));
    EXPECT_EQ(Slots().NearestOfType(1), SignHandleBits::Make(kSignOriginOwn, 2, 1));
    EXPECT_EQ(signs.GetSignSlotInteractState(1, SignHandleBits::Make(kSignOriginOwn, 2, 1)), 4);
    EXPECT_EQ(signs.GetSignSlotInteractState(0, SignHandleBits::Make(kSignOriginServer, 1, 1)), 2);
    // Handle 77 is not the one held by slot 0, so the answer differs from the 2 given for the
    // slot's own handle.
    EXPECT_EQ(signs.GetSignSlotInteractState(0, 77), 1);

    // Out and back in: the serial wraps past its limit to 1 (the manager's slot is 0 again).
    world.player = Vector4(30.0f, 0.0f, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(Guide(1).GetState(), SignKeyGuideCtrl::kWaiting);
    // Leaving has to withdraw the prompt in two places, the player's prompt list and the key-guide
    // manager's orders.
    EXPECT_TRUE(world.prompts.empty());
    EXPECT_EQ(guides.GetOrderCount(), 0);
    world.player = Vector4(4.5f, 0.0f, 0.0f, 1.0f);
    Step();
    EXPECT_EQ(Guide(1).GetActionId(), 0u + (1u << 5));
}

// Both types go through the same steps and differ only at the end: leaving the cylinder ends the
// use of type 8 with reason 3, while type 9 stays in use and nothing is heard.
TEST_F(KeyGuides, AGuideInUseIsSuspendedInsideAndLeavingEndsTheUseButNotABloodstains) {
    for (const zk_uint32 type : {8u, 9u}) {
        SCOPED_TRACE(type);
        const SignHandle handle = SignHandleBits::Make(kSignOriginServer, 3, type);
        const zk_int32 slot = Place(handle, 0);
        // Half a unit off the axis and half a unit up is inside for both types, whose radii are
        // 1.5 and 1. The position must be set again here because the previous round left the
        // player outside.
        world.player = Vector4(0.5f, 0.5f, 0.0f, 1.0f);
        Step();
        ASSERT_EQ(Guide(slot).GetState(), SignKeyGuideCtrl::kPrompting);
        Slots().MarkInUse(static_cast<zk_int32>(type));
        for (int frame = 0; frame < 3; ++frame) Step();
        EXPECT_EQ(Guide(slot).GetState(), SignKeyGuideCtrl::kSuspended);
        EXPECT_TRUE(world.prompts.empty());
        EXPECT_TRUE(heard.Take().empty());
        // Leaves through the top: the distance from the axis is unchanged, but height 5 is beyond
        // the half-height of 1.
        world.player = Vector4(0.5f, 5.0f, 0.0f, 1.0f);
        Step();
        EXPECT_EQ(Guide(slot).GetState(), SignKeyGuideCtrl::kWaiting);
        if (type == 9) {
            EXPECT_TRUE(heard.Take().empty());
            EXPECT_TRUE(Slots().IsInUse(9));
        } else {
            EXPECT_EQ(heard.Take(), (Lines{"ended " + std::to_string(handle) + " 3"}));
            EXPECT_FALSE(Slots().IsInUse(8));
        }
        Slots().Release(handle, slot);
        // The slot keeps its guide after Release, so the state can still be read through it.
        EXPECT_EQ(Guide(slot).GetState(), SignKeyGuideCtrl::kOff);
    }
}

// The preview's states, driven with the frame's candidate (wait 1.5 s).
class Preview : public ::testing::Test {
protected:
    // Runs one step and returns only the events of that step. At the default half second, three
    // counted frames make up the wait of 1.5.
    std::vector<SignPreviewCtrl::Event> Frame(zk_uint32 candidate, zk_float32 dt = 0.5f) {
        preview.Step(dt, candidate);
        std::vector<SignPreviewCtrl::Event> events;
        preview.TakeEvents(&events);
        return events;
    }
    static constexpr zk_int32 kTypes[6] = {1, 2, 3, 4, 5, 6};
    SignPreviewCtrl preview{nullptr, 1.5f, kTypes};
};

// Compares kind and handle position by position, so order matters. Kind 0 is a start and kind 1 an
// end. The sizes are compared first, which keeps the index within both lists.
bool Is(const std::vector<SignPreviewCtrl::Event>& events, std::vector<std::pair<zk_int32, zk_uint32>> expected) {
    if (events.size() != expected.size()) return false;
    for (zk_size_t i = 0; i < events.size(); ++i)
        if (events[i].kind != expected[i].first || events[i].handle != expected[i].second) return false;
    return true;
}

// The frame in which a sign first becomes the candidate only begins the wait and adds no time. The
// start therefore comes with the fourth frame: 0, 0.5, 1.0, 1.5.
TEST_F(Preview, LingeringForTheWaitStartsAndSteppingToAnotherSignEndsTheFirstBeforeItsWait) {
    EXPECT_TRUE(Frame(11).empty());
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kWaiting);
    EXPECT_TRUE(Frame(11).empty());
    EXPECT_TRUE(Frame(11).empty());
    EXPECT_TRUE(Is(Frame(11), {{0, 11}}));
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kPreviewing);
    EXPECT_TRUE(Frame(11).empty());
    // Changing signs ends the running preview in the same frame and begins a new wait from 0, so
    // three more frames are needed before sign 22 starts.
    EXPECT_TRUE(Is(Frame(22), {{1, 11}}));
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kWaiting);
    EXPECT_EQ(preview.GetCurrent(), 22u);
    EXPECT_EQ(preview.GetElapsed(), 0.0f);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Frame(22).empty());
    EXPECT_TRUE(Is(Frame(22), {{0, 22}}));
    EXPECT_TRUE(Is(Frame(0), {{1, 22}}));
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kIdle);
    // Waiting at one sign, then at another, then none: no event at all.
    Frame(11);
    Frame(22);
    EXPECT_EQ(preview.GetCurrent(), 22u);
    // Neither wait ran to its end, so no start was sent and there is nothing to end.
    EXPECT_TRUE(Frame(0).empty());
    EXPECT_EQ(preview.GetCurrent(), 0u);
}

// A requested end is silent while the player stays at the sign. Ten frames are five seconds, well
// past the wait, and still bring no new start; the end event comes once, when the candidate goes
// away.
TEST_F(Preview, AfterRequestEndNoNewStartWhileThePlayerStaysAndLeavingEndsOnce) {
    for (int i = 0; i < 4; ++i) Frame(11);
    ASSERT_EQ(preview.GetState(), SignPreviewCtrl::kPreviewing);
    preview.RequestEnd(22);
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kPreviewing) << "another sign's end changes nothing";
    preview.RequestEnd(11);
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kEnding);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Frame(11).empty());
    EXPECT_TRUE(Is(Frame(0), {{1, 11}}));
    EXPECT_TRUE(Frame(0).empty());
    EXPECT_EQ(preview.GetState(), SignPreviewCtrl::kIdle);
}

// Two server summon signs of different types in one area, both within the key-guide cylinder of
// the player (radius 2): the records, their active slots and the preview together.
class PreviewOfSigns : public SignManagerParts {
protected:
    // The base set-up must run first, as it initialises the manager used here. Area 0 is then
    // given to the sign sets under the same map id that the block services use for it, so both
    // sides agree on where the signs are.
    void SetUp() override {
        SignManagerParts::SetUp();
        sets.AddArea(0, 10000000);
        sets.paramFloats[52] = 30.0f;
        world.SetFloat(40, 0.1f), world.SetFloat(44, 0.1f);
    }
    // Creates the sign through the set controller instead of taking a slot directly, so the
    // manager itself has to bring the record into an active slot during its updates.
    SignHandle Place(zk_uint32 kind, zk_float32 x) {
        NetSvrSignPlacement where;
        where.mapId = 10000000;
        where.x = x;
        const zk_uint8 identity[16] = {};
        // Starts at 0, which the test takes to mean that no sign was made.
        zk_uint32 handle = 0;
        signs.GetSetCtrlManager()->GetSummonSignSetCtrl()->CreateServerSign(&handle, kind, where, 0, 0, identity, 0, 5,
                                                                           u"Knight");
        return handle;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) signs.Update(0.5f);
    }
};

TEST_F(PreviewOfSigns, TheCloserOfTwoSignsOfDifferentTypesIsPreviewedAfterTheWait) {
    const SignHandle far = Place(1, 1.5f);
    const SignHandle near = Place(2, -0.5f);
    ASSERT_NE(far, 0u);
    ASSERT_NE(near, 0u);
    Frames(1);
    // Drops the enter event of the first block, so that the next comparison holds preview events
    // only.
    heard.Take();
    EXPECT_EQ(signs.GetActiveSignManager()->CountOccupied(), 2);
    EXPECT_EQ(signs.GetPreviewCtrl()->GetCurrent(), near);
    Frames(3);
    EXPECT_EQ(heard.Take(), (Lines{"start " + std::to_string(near)}));
    // The player steps over to the other sign: the first preview ends before the second waits.
    world.player = sets.player = Vector4(1.4f, 0.0f, 0.0f, 1.0f);
    Frames(1);
    EXPECT_EQ(heard.Take(), (Lines{"end " + std::to_string(near)}));
    EXPECT_EQ(signs.GetPreviewCtrl()->GetCurrent(), far);
    // The preview of a sign whose end was asked for raises no new start while the player stays.
    Frames(4);
    EXPECT_EQ(heard.Take(), (Lines{"start " + std::to_string(far)}));
    signs.EndPreview(far);
    Frames(6);
    EXPECT_TRUE(heard.Take().empty());
    // A player who cannot interact has no candidate sign. That ends the preview just as walking
    // away would, and only now is the end heard.
    world.canInteract = false;
    Frames(1);
    EXPECT_EQ(heard.Take(), (Lines{"end " + std::to_string(far)}));
}

}  // namespace SignManagerTest
