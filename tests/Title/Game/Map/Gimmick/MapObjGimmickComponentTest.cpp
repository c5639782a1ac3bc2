// The gimmick base of interactive map objects: its set-up over the entity's animation, back-read
// and heap, the update slot that follows streaming, the reaction protocol, the gimmick control
// without a damage control, the points of the object's model and the gimmick state.
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"

namespace MapObjGimmickComponentTest {

// A gimmick whose own acceptance the test sets.
class ChoosyGimmick : public MapObjGimmickComponent {
public:
    using MapObjGimmickComponent::MapObjGimmickComponent;
    // Ignores the geometry, so a test of OnReaction sees the base's own conditions and one switch.
    bool CanReact(const Vector4&, const Vector4&, const Vector4&) override { return accepts; }
    bool accepts = true;
};

// A map object whose model component has no model.
using GimmickObject = ZKTest::ComponentTestObject<MapModelComponent>;

// A slot of -1 gives a gimmick that joins no update group; keep decides whether a stream-out
// leaves it in its group. The object it is added to takes it over, so callers do not delete it.
MapObjGimmickComponent* NewGimmick(zk_int8 slot, zk_uint8 keep) {
    return new (ZKKR::GetDefaultHeap()) MapObjGimmickComponent(slot, keep);
}

// Set-up hands raw pointers to two other components: the handler to the animation and the gimmick
// itself to the back-read. Finalize has to withdraw both, or those components would go on calling
// objects that are gone.
TEST(MapObjGimmickComponentTest, SetUpRegistersTheHandlerAndTheListenerAndTeardownTakesThemBack) {
    GimmickObject object;
    MapObjGimmickComponent* gimmick = NewGimmick(-1, 0);
    ASSERT_TRUE(object.SetUp(gimmick));
    ASSERT_NE(gimmick->GetTimeActHandler(), nullptr);
    ASSERT_NE(gimmick->GetCtrl(), nullptr);
    EXPECT_TRUE(gimmick->GetCtrl()->IsInitialized());
    EXPECT_NE(gimmick->GetCtrl()->GetBulletCtrl(), nullptr);
    // The default heap has room for both controls; a heap that runs out after the first one leaves
    // this null.
    EXPECT_NE(gimmick->GetCtrl()->GetDamageCtrl(), nullptr);
    const std::vector<MapTimeActEventHandler*>& handlers = object.animation->GetTimeActHandlers().GetHandlers();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0], gimmick->GetTimeActHandler());
    EXPECT_TRUE(object.backread->HasListener(gimmick));
    EXPECT_EQ(GetMapObjGimmickComponent(&object.entity), gimmick);

    gimmick->Finalize();
    EXPECT_EQ(gimmick->GetTimeActHandler(), nullptr);
    EXPECT_EQ(gimmick->GetCtrl(), nullptr);
    EXPECT_TRUE(object.animation->GetTimeActHandlers().GetHandlers().empty());
    EXPECT_FALSE(object.backread->HasListener(gimmick));
    gimmick->Finalize();  // harmless again
}

TEST(MapObjGimmickComponentTest, WithoutAnAnimationComponentTheSetUpFailsAndMakesNothing) {
    // The false leaves out the animation component, which the set-up requires. The back-read is
    // still there, so the last check shows that the failed set-up did not leave the gimmick
    // registered as a listener.
    GimmickObject object(false);
    MapObjGimmickComponent* gimmick = NewGimmick(10, 0);
    EXPECT_FALSE(object.SetUp(gimmick));
    EXPECT_EQ(gimmick->GetTimeActHandler(), nullptr);
    EXPECT_EQ(gimmick->GetCtrl(), nullptr);
    EXPECT_FALSE(object.backread->HasListener(gimmick));
}

// Real stream-ins and -outs (streaming 1) move the gimmick; level-of-detail refreshes (0) never do.
TEST(MapObjGimmickComponentTest, TheUpdateSlotFollowsRealStreamingOnly) {
    struct Step {
        bool activate;
        zk_uint8 streaming;
    };
    // Each row is a sequence of notifications and the group expected after the last one. In the
    // final row the stream-in moves the gimmick to 10, and the two refreshes after it, an out and
    // an in, leave it there. The kept gimmick stays at 10 after a real stream-out, where the one
    // with keep 0 drops to -1.
    const struct {
        const char* name;
        zk_int8 slot;
        zk_uint8 keep;
        std::vector<Step> steps;
        zk_int32 group;  // after the steps
    } cases[] = {
        {"plain gimmick, streamed in", -1, 0, {{true, 1}}, -1},
        {"plain gimmick, in and out", -1, 1, {{true, 1}, {false, 1}, {true, 1}}, -1},
        {"streamed in", 10, 0, {{true, 1}}, 10},
        {"streamed in and out", 10, 0, {{true, 1}, {false, 1}}, -1},
        {"kept when streamed out", 10, 1, {{true, 1}, {false, 1}}, 10},
        {"a refresh does not stream in", 10, 0, {{true, 0}}, -1},
        {"a refresh does not stream out", 10, 0, {{true, 1}, {false, 0}, {true, 0}}, 10},
    };
    for (const auto& c : cases) {
        // A new object for each row, so the group reached in one case cannot carry over into the
        // next.
        GimmickObject object;
        MapObjGimmickComponent* gimmick = NewGimmick(c.slot, c.keep);
        ASSERT_TRUE(object.SetUp(gimmick)) << c.name;
        // Set-up alone does not join the group; that waits for the first real stream-in.
        EXPECT_EQ(gimmick->GetUpdateGroup(), -1) << c.name;
        for (const Step& step : c.steps) {
            if (step.activate)
                object.backread->NotifyActivate(0, step.streaming);
            else
                object.backread->NotifyDeactivate(0, step.streaming);
        }
        EXPECT_EQ(gimmick->GetUpdateGroup(), c.group) << c.name;
        EXPECT_EQ(gimmick->IsInTaskSlot(), c.group != -1) << c.name;
        // The teardown always takes it out.
        gimmick->Finalize();
        // Holds for the kept gimmick as well: keep covers a stream-out, not the teardown.
        EXPECT_EQ(gimmick->GetUpdateGroup(), -1) << c.name;
        EXPECT_FALSE(gimmick->IsInTaskSlot()) << c.name;
    }
}

// SetUpdateActive moves the gimmick directly, without a streaming notification. Turning it off
// removes even a gimmick with keep set, unlike a stream-out, and with slot -1 turning it on has no
// effect.
TEST(MapObjGimmickComponentTest, TheAreaLoadingPutsAKeptGimmickIntoItsSlot) {
    GimmickObject object;
    MapObjGimmickComponent* gimmick = NewGimmick(10, 1);
    ASSERT_TRUE(object.SetUp(gimmick));
    gimmick->SetUpdateActive(true);
    EXPECT_EQ(gimmick->GetUpdateGroup(), 10);
    gimmick->SetUpdateActive(false);
    EXPECT_EQ(gimmick->GetUpdateGroup(), -1);
    MapObjGimmickComponent* plain = NewGimmick(-1, 0);
    // Added without running its Initialize, so switching the update does not depend on the set-up.
    object.Add(plain);
    plain->SetUpdateActive(true);
    EXPECT_EQ(plain->GetUpdateGroup(), -1);
}

// Kind 26 gets group 10 on stream-in and loses it on stream-out, so it is not a kept gimmick.
// Kinds 4 and 18 stay at -1 throughout.
TEST(MapObjGimmickComponentTest, LaddersOfKind26UpdateWhileStreamedInOthersNever) {
    for (const int kind : {4, 18, 26}) {
        GimmickObject object;
        auto* ladder = new (ZKKR::GetDefaultHeap()) MapObjLadderComponent(static_cast<zk_uint8>(kind));
        ASSERT_TRUE(object.SetUp(ladder));
        EXPECT_EQ(GetMapObjGimmickComponent(&object.entity), ladder);
        object.backread->NotifyActivate(0, 1);
        EXPECT_EQ(ladder->GetUpdateGroup(), kind == 26 ? 10 : -1) << kind;
        object.backread->NotifyDeactivate(0, 1);
        EXPECT_EQ(ladder->GetUpdateGroup(), -1) << kind;
        EXPECT_EQ(ladder->GetParamWord(), 0);
    }
}

// The object's row allows reactions (byte 26), its graph has seen an animation, and the concrete
// gimmick accepts: only then does a character's action reach it.
TEST(MapObjGimmickComponentTest, AReactionNeedsTheSwitchAStartedGraphAndTheGimmicksConsent) {
    // The first row meets every condition and each later row takes one away, so a failure names
    // the condition that is no longer checked.
    const struct {
        const char* name;
        zk_uint8 reactionSwitch;
        bool withStateAct;
        bool started;
        bool accepts;
        bool reacts;
    } cases[] = {
        {"everything there", 1, true, true, true, true},
        {"switch off", 0, true, true, true, false},
        {"no state-act component", 1, false, true, true, false},
        {"graph never had an animation", 1, true, false, true, false},
        {"gimmick refuses", 1, true, true, false, false},
    };
    for (const auto& c : cases) {
        // Declared before object, and so destroyed after it: the reaction component is given a row
        // that points at these bytes.
        zk_uint8 objectRow[32] = {};
        objectRow[MapObjGimmickComponent::kReactionSwitchAt] = c.reactionSwitch;
        MapParamRow row;
        row.data = objectRow;
        row.size = sizeof(objectRow);
        GimmickObject object;
        object.Add(new (ZKKR::GetDefaultHeap()) MapObjReactionComponent(MapParamRow(), row));
        ZKTest::FakeStateActCtrl ctrl;
        ctrl.animation = 3;
        MapObjStateActComponent* stateAct = nullptr;
        if (c.withStateAct) {
            stateAct = object.Add(new (ZKKR::GetDefaultHeap()) MapObjStateActComponent());
            stateAct->SetCtrl(&ctrl);
        }
        auto* gimmick = new (ZKKR::GetDefaultHeap()) ChoosyGimmick(static_cast<zk_int8>(-1), 0);
        gimmick->accepts = c.accepts;
        ASSERT_TRUE(object.SetUp(gimmick));
        const Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
        const Vector4 facing{0.0f, 0.0f, 1.0f, 0.0f};
        // Refused in every row, even the complete one, because the graph's animation has not been
        // read yet.
        EXPECT_FALSE(gimmick->OnReaction(at, facing, facing)) << c.name << ": before the graph's first animation";
        if (c.started) {
            // The read itself is what counts as the first animation, so a row with started false
            // skips it. Without a state-act component the answer is 0x3FFFFFFF instead of an
            // animation number.
            EXPECT_EQ(gimmick->GetStateActAnimation(), c.withStateAct ? 3 : 0x3FFFFFFF);
        }
        EXPECT_EQ(gimmick->OnReaction(at, facing, facing), c.reacts) << c.name;
        // ctrl is declared after object and is destroyed first, so the component holding its
        // pointer has to be finalized before this iteration ends.
        if (stateAct != nullptr) stateAct->Finalize();
    }
}

// The first half runs without a state-act component: setters do nothing and getters return fixed
// answers, with a speed of 1, finished true and state 0. The second half repeats the calls with a
// component present.
TEST(MapObjGimmickComponentTest, StateActOperationsAnswerTheirDefaultsWithoutAComponent) {
    GimmickObject object;
    MapObjGimmickComponent* gimmick = NewGimmick(-1, 0);
    ASSERT_TRUE(object.SetUp(gimmick));
    gimmick->SetReactFlag(true);
    EXPECT_FALSE(gimmick->GetReactFlag());
    EXPECT_FLOAT_EQ(gimmick->GetAnimationSpeed(), 1.0f);
    EXPECT_TRUE(gimmick->IsStateActAnimationFinished());
    EXPECT_EQ(gimmick->GetStateActState(), 0);
    gimmick->SetStateActState(30);
    EXPECT_FALSE(gimmick->GivesLight());

    ZKTest::FakeStateActCtrl ctrl;
    ctrl.state = 10;
    // Added after the gimmick's set-up, yet the calls below reach it, so the gimmick does not need
    // a second Initialize to find it.
    auto* stateAct = object.Add(new (ZKKR::GetDefaultHeap()) MapObjStateActComponent());
    stateAct->SetCtrl(&ctrl);
    gimmick->SetReactFlag(true);
    EXPECT_TRUE(gimmick->GetReactFlag());
    // The gimmick's react flag shows up on the component as its fixed speed.
    EXPECT_TRUE(stateAct->IsFixedSpeed());
    gimmick->SetReactFlag(false);
    EXPECT_FALSE(gimmick->GetReactFlag());
    EXPECT_EQ(gimmick->GetStateActState(), 10);
    gimmick->SetStateActState(30);
    // A state change arrives at the control as a signal. The single entry also shows that the 30
    // requested before the component existed was dropped, not held back.
    EXPECT_EQ(ctrl.signals, std::vector<zk_uint8>{30});
    stateAct->Finalize();
}

// A heap that gives the first n blocks and refuses every later one.
class CountedHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // The count covers plain and aligned requests together. Freed blocks are not credited back, so
    // it limits the number of allocations over the heap's life rather than those alive at once.
    explicit CountedHeap(zk_int32 blocks) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_left(blocks) {}
    void* Allocate(zk_size_t size) override { return Take() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }

private:
    // Compares first and decrements after. Starting from 1, the first call sees 1 and succeeds,
    // and the second sees 0 and fails; starting from 0, the first call already fails.
    bool Take() { return m_left-- > 0; }
    zk_int32 m_left;
};

TEST(MapObjGimmickComponentTest, AControlWithoutItsDamageControlStillWorksWithoutDamage) {
    GimmickObject object;
    // One block is enough for the bullet control, which is made first; the request for the damage
    // control is then refused. Initialize still succeeds, and the damage calls below answer false
    // or do nothing.
    CountedHeap heap(1);
    MapObjGimmickCtrl ctrl(&heap, &object.entity);
    ASSERT_TRUE(ctrl.Initialize());
    EXPECT_TRUE(ctrl.IsInitialized());
    EXPECT_NE(ctrl.GetBulletCtrl(), nullptr);
    EXPECT_EQ(ctrl.GetDamageCtrl(), nullptr);
    std::vector<MapObjDamageGimmickCtrl::HitEntry> hits;
    EXPECT_FALSE(ctrl.CreateDamageAtDummyPolys(5, 100, 0, &hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(ctrl.MoveDamageToDummyPoly({1, 100}));
    ctrl.EndDamage(1);
    ctrl.Update(0.1f);
    // A second set-up is refused; the release frees the bullet control once.
    EXPECT_FALSE(ctrl.Initialize());
    ctrl.Release();
    EXPECT_EQ(ctrl.GetBulletCtrl(), nullptr);
    ctrl.Release();

    // Without a bullet control there is no control at all.
    CountedHeap none(0);
    MapObjGimmickCtrl failed(&none, &object.entity);
    EXPECT_FALSE(failed.Initialize());
    EXPECT_EQ(failed.GetBulletCtrl(), nullptr);
}

TEST(MapObjGimmickComponentTest, TargetPointsOfAModelWithoutABoxOrDummyPolygons) {
    GimmickObject object;
    MapObjGimmickComponent* gimmick = NewGimmick(-1, 0);
    ASSERT_TRUE(object.SetUp(gimmick));
    Matrix44 placed = Matrix44::Identity();
    placed.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    object.entity.SetMatrix(placed);
    Matrix44 out = Matrix44::Identity();
    // The level is not available: the entity's own matrix, and false.
    EXPECT_FALSE(gimmick->GetMapObjTargetPoint(&out, -1));
    EXPECT_EQ(out.row[3].z, 3.0f);
    EXPECT_FALSE(gimmick->IsEntityLevelAvailable());

    // After this the same query for -1 succeeds, so the earlier refusal came from the level alone.
    object.backread->SetLoadState(3);
    EXPECT_TRUE(gimmick->IsEntityLevelAvailable());
    // Without a model box, -1 and -2 both give the entity's own matrix. Resetting out to identity
    // in each pass makes sure the values were written by that call and not left from the one
    // before.
    for (const zk_int32 id : {-1, -2}) {
        out = Matrix44::Identity();
        EXPECT_TRUE(gimmick->GetMapObjTargetPoint(&out, id)) << id;
        EXPECT_EQ(out.row[3].x, 1.0f) << id;
        EXPECT_EQ(out.row[3].y, 2.0f) << id;
        EXPECT_EQ(out.row[3].z, 3.0f) << id;
    }
    // An id that names a dummy polygon has no such fallback: the model has none, so the call
    // fails. A null output is refused as well.
    EXPECT_FALSE(gimmick->GetMapObjTargetPoint(&out, 191));
    EXPECT_FALSE(gimmick->GetMapObjTargetPoint(nullptr, -1));
}

TEST(MapObjGimmickComponentTest, TheGimmickStateNeedsABreakModeAndTellsABrokenGraph) {
    GimmickObject object;
    MapObjGimmickComponent* gimmick = NewGimmick(-1, 0);
    ASSERT_TRUE(object.SetUp(gimmick));
    // Without the attached parts the state is 0, the same answer as for a null entity and as for
    // parts that report 0.
    EXPECT_EQ(GetMapObjGimmickState(&object.entity), 0);
    ZKTest::GimmickStateParts parts;
    parts.AttachTo(&object.entity);
    // The parts are attached straight to the entity, so its component cache has to be rebuilt by
    // hand before lookups find them; the same goes for detaching below.
    object.entity.RebuildComponentCache();
    // Ends by going from 2 back to 1, which shows that the state is read afresh on each call and
    // that a broken state is not remembered.
    for (const zk_int32 state : {0, 1, 2, 1}) {
        parts.SetState(state);
        EXPECT_EQ(GetMapObjGimmickState(&object.entity), state);
        EXPECT_EQ(gimmick->IsMapObjGimmickStateTwo(), state == 2);
    }
    // parts is declared after object and is destroyed first, so it is taken off the entity while
    // both still exist.
    parts.Detach();
    object.entity.RebuildComponentCache();
    EXPECT_EQ(GetMapObjGimmickState(&object.entity), 0);
    EXPECT_EQ(GetMapObjGimmickState(nullptr), 0);
}

}  // namespace MapObjGimmickComponentTest
