// Map-object support components: ownership by one live character at a time, the event trigger's
// chain of waiting task controls, the extra component's enable reasons and drift check, and the
// navigation location's skip countdown, key and static flag.
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Map/Object/MapObjPhysicsTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Event/Script/EventTaskObjCtrl.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace MapObjSupportComponentsTest {

using EntityHandleTestSupport::HandleWorldTest;
using MapObjPhysicsTestSupport::LevelBackread;

// Small map-object components are driven here through their public calls, and the results are read
// from their neighbours: the model, the physics body, the reaction's requests or the back-read's
// listener list. Ownership needs live characters and so runs in HandleWorldTest. Most of the
// others use SupportObject, which puts the components on an entity, initialises them in order and
// finalises them in reverse. Components find each other through the entity, so the whole set is
// added before the first one is initialised.
TEST_F(HandleWorldTest, OwnershipGoesToOneLiveCharacterAtATime) {
    CharacterCtrlBase* first = AddCharacter(3);
    CharacterCtrlBase* second = AddCharacter(4);
    MapObjChrOwnershipComponent ownership;
    EXPECT_FALSE(ownership.TryAcquire(nullptr));
    EXPECT_TRUE(ownership.TryAcquire(first));
    EXPECT_TRUE(ownership.TryAcquire(first)) << "the owner acquires again";
    EXPECT_FALSE(ownership.TryAcquire(second));
    EXPECT_EQ(ownership.GetOwnerHandle().GetActiveCharacter(), first) << "a refusal changes nothing";

    ownership.Release(second);
    ownership.Release(nullptr);
    EXPECT_EQ(ownership.GetOwnerHandle().GetActiveCharacter(), first) << "only the owner releases";
    ownership.Release(first);
    EXPECT_FALSE(ownership.GetOwnerHandle().IsSet());
    // Release left the handle unset, so the character refused earlier can now take the object.
    EXPECT_TRUE(ownership.TryAcquire(second));

    // A destroyed owner stops counting.
    RemoveCharacter(second);
    // Nobody called Release for the second character. Its handle no longer leads to a live
    // character, and that alone frees the object.
    EXPECT_TRUE(ownership.TryAcquire(first));
}

// A map object with a back-read, a model, physics, a reaction and the component under test.
class SupportObject {
public:
    SupportObject() : entity(nullptr, MapEntity::kKindObject) {}
    // Runs before the entity member is destroyed, so each component can still reach its entity and
    // neighbours while it lets go. A test that finalises a component itself gets a second Finalize
    // here, which the component has to tolerate. Components added outside Build are not in the
    // list and are not finalised here.
    ~SupportObject() {
        for (auto it = added.rbegin(); it != added.rend(); ++it) (*it)->Finalize();
    }
    // Adds the components in order, sets them on the entity, then initialises each.
    void Build(std::vector<GameEntityComponent*> components) {
        for (GameEntityComponent* c : components) entity.AddComponent(c);
        // A failed ASSERT leaves only Build, not the calling test. The added list is filled last,
        // so the destructor then finalises nothing that was never initialised.
        ASSERT_TRUE(entity.SetComponents(components.data(), static_cast<zk_int32>(components.size())));
        for (GameEntityComponent* c : components) EXPECT_TRUE(c->Initialize());
        added = components;
    }
    // Serves components with a default constructor; those that take rows or a heap are created by
    // hand in the tests.
    template <class T>
    T* New() {
        return new (ZKKR::GetDefaultHeap()) T();
    }

    MapEntity entity;
    std::vector<GameEntityComponent*> added;
};

// Writes one letter per callback into a shared log: lower case when the target appears, upper case
// when it goes. One string of letters thus shows which controls were told, of what and in which
// order. For 'c', the gone letter is 'c' - 'a' + 'A' = 'C'.
class TaskLog : public EventTaskObjCtrl {
public:
    explicit TaskLog(std::vector<char>* log, char name) : m_log(log), m_name(name) {}
    void OnTargetAppeared() override { m_log->push_back(m_name); }
    void OnTargetGone() override { m_log->push_back(static_cast<char>(m_name - 'a' + 'A')); }

private:
    std::vector<char>* m_log;
    char m_name;
};

TEST(MapObjEventTriggerComponent, TellsItsTaskControlsNewestFirstAndLetsThemGoWhenTornDown) {
    std::vector<char> log;
    // The controls and their log are declared before the object and so outlive it; its destructor
    // finalises the trigger, which calls the controls still in its chain.
    TaskLog a(&log, 'a'), b(&log, 'b'), c(&log, 'c');
    SupportObject object;
    auto* backread = object.New<LevelBackread>();
    auto* trigger = object.New<MapObjEventTriggerComponent>();
    object.Build({backread, trigger});
    EXPECT_TRUE(backread->HasListener(trigger));

    trigger->AddTaskObjCtrl(nullptr);
    trigger->AddTaskObjCtrl(&a);
    trigger->AddTaskObjCtrl(&b);
    trigger->AddTaskObjCtrl(&c);
    trigger->AddTaskObjCtrl(&b);  // already in: the chain stays a chain
    trigger->OnBackreadActivate(backread, 0, 1);
    // The null left no entry, and adding b again neither doubled it nor moved it to the front,
    // which would have given b, c, a.
    EXPECT_EQ(log, (std::vector<char>{'c', 'b', 'a'}));

    log.clear();
    trigger->RemoveTaskObjCtrl(&b);
    // Removing a control that has already left is harmless; c and a stay linked around the gap.
    trigger->RemoveTaskObjCtrl(&b);
    trigger->OnBackreadDeactivate(backread, 0, 1);
    EXPECT_EQ(log, (std::vector<char>{'C', 'A'}));

    log.clear();
    // Tearing down counts as the target going: the remaining controls are told first to last, then
    // the chain is empty and the back-read no longer lists the trigger.
    trigger->Finalize();
    EXPECT_EQ(log, (std::vector<char>{'C', 'A'}));
    EXPECT_EQ(trigger->GetTaskObjCtrls(), nullptr);
    EXPECT_FALSE(backread->HasListener(trigger));
}

TEST(MapObjExtraComponent, TheObjectIsEnabledOnlyWhileAllThreeReasonsAreOn) {
    SupportObject object;
    auto* model = new (ZKKR::GetDefaultHeap()) MapModelComponent();
    auto* physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000);
    auto* extra = object.New<MapObjExtraComponent>();
    object.Build({object.New<LevelBackread>(), model, physics, extra});
    // Only the three reason bits are set at the start. The drift check bit is absent because this
    // object has no reaction component.
    EXPECT_EQ(extra->GetFlags(), MapObjExtraComponent::kEnableReasons);
    // Puts the body in the enabled state, so that the switch-off below is a visible change.
    physics->SetEnabled(true);

    extra->SetEnable(1, false);
    EXPECT_FALSE(model->IsVisible());
    EXPECT_FALSE(physics->IsEnabled());
    // The same again changes nothing: the body, switched back by hand, stays on.
    physics->SetEnabled(true);
    // Bit 1 is already clear, so the call returns without passing a value on. That is why a body
    // switched on from outside is not corrected.
    extra->SetEnable(1, false);
    EXPECT_TRUE(physics->IsEnabled());

    extra->SetEnable(0, false);
    // Setting bit 1 does change the bits, but the value passed on is whether all three are set,
    // and bit 0 is still clear.
    extra->SetEnable(1, true);
    EXPECT_FALSE(model->IsVisible()) << "reason 0 is still off";
    extra->SetEnable(0, true);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_TRUE(physics->IsEnabled());
    // Another reason sets no bit but passes the current value on.
    physics->SetEnabled(false);
    // The false argument is not what gets passed on: all three bits are still set, so the combined
    // value is true and the body comes back on.
    extra->SetEnable(7, false);
    EXPECT_TRUE(physics->IsEnabled());
    EXPECT_EQ(extra->GetFlags(), MapObjExtraComponent::kEnableReasons);
}

TEST(MapObjExtraComponent, WithoutBothModelAndPhysicsOnlyTheBitsChange) {
    SupportObject object;
    auto* model = new (ZKKR::GetDefaultHeap()) MapModelComponent();
    auto* extra = object.New<MapObjExtraComponent>();
    object.Build({object.New<LevelBackread>(), model, extra});
    // The component now answers disabled while the model stays visible: the combined value is
    // passed on only when both neighbours are present.
    extra->SetEnable(2, false);
    EXPECT_FALSE(extra->IsEnabled());
    EXPECT_TRUE(model->IsVisible());
}

TEST(MapObjExtraComponent, ItsTimeActHandlerJoinsTheAnimationsListWhileItIsSetUp) {
    SupportObject object;
    auto* animation = object.New<MapMdlAnimationComponent>();
    auto* extra = object.New<MapObjExtraComponent>();
    object.Build({object.New<LevelBackread>(), animation, extra});
    ASSERT_EQ(animation->GetTimeActHandlers().GetHandlers().size(), 1u);
    // The handler in the list belongs to the extra component, and it has to accept this record
    // type by returning a track.
    TimeActTrackRecord record{503000, nullptr, 0, 0, nullptr};
    TimeActTrack* track = animation->GetTimeActHandlers().GetHandlers()[0]->CreateTrack(nullptr, &record);
    EXPECT_NE(track, nullptr);
    // A track goes back to the handler that created it, and it must do so before Finalize takes
    // that handler off the list.
    animation->GetTimeActHandlers().GetHandlers()[0]->DestroyTrack(track);
    extra->Finalize();
    EXPECT_TRUE(animation->GetTimeActHandlers().GetHandlers().empty());
}

TEST(MapObjExtraComponent, ADynamicObjectThatDriftsHorizontallyPastItsLimitAsksForAReaction) {
    // The distance is taken over x and z only. With limit 5, an offset of (4, 4) is about 5.66 and
    // reacts, while (3, 3) is about 4.24 and does not. The comparison is strict, so limit 0 with
    // no drift asks for nothing. Of the motion types tried here, only 2 is checked for drift.
    const struct {
        zk_float32 limit;
        Vector4 at;
        zk_int32 motion;
        bool bothRecords;
        bool reacts;
    } cases[] = {
        {-1.0f, {31.0f, 0.0f, 0.0f, 1.0f}, 2, true, true},   // negative: 30 units
        {-1.0f, {29.0f, 0.0f, 0.0f, 1.0f}, 2, true, false},
        {-1.0f, {0.0f, 100.0f, 0.0f, 1.0f}, 2, true, false},  // vertical alone never
        {0.0f, {0.0f, 0.0f, 0.01f, 1.0f}, 2, true, true},     // 0: any horizontal drift
        {0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 2, true, false},
        {5.0f, {4.0f, 0.0f, 4.0f, 1.0f}, 2, true, true},      // x and z together
        {5.0f, {3.0f, 0.0f, 3.0f, 1.0f}, 2, true, false},
        {0.0f, {9.0f, 0.0f, 0.0f, 1.0f}, 0, true, false},     // fixed
        {0.0f, {9.0f, 0.0f, 0.0f, 1.0f}, 3, true, false},     // debris
        {0.0f, {9.0f, 0.0f, 0.0f, 1.0f}, 2, false, false},    // no drift check
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.at.x << "," << c.at.y << "," << c.at.z << " motion "
                                        << c.motion << " both " << c.bothRecords);
        std::vector<zk_uint8> row(32, 0);
        // The drift limit is a float at byte 16 of the row, so a row needs at least 20 bytes to
        // supply one.
        std::memcpy(row.data() + 16, &c.limit, 4);
        SupportObject object;
        auto* physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000);
        // Both records: the instance row and the MapObjectParam row.
        const MapObjReactionTestSupport::Rows rows;
        // An empty MapObjectParam row leaves the reaction with one record only, and the extra
        // component then does not set its drift check bit.
        auto* reaction = new (ZKKR::GetDefaultHeap()) MapObjReactionComponent(
            rows.Instance(), c.bothRecords ? rows.Object() : MapParamRow(), rows.Gd(), rows.Type());
        auto* extra = new (ZKKR::GetDefaultHeap()) MapObjExtraComponent({row.data(), row.size()});
        EXPECT_EQ(extra->GetUpdateGroup(), 5);
        object.Build({object.New<LevelBackread>(), physics, reaction, extra});
        EXPECT_EQ((extra->GetFlags() & MapObjExtraComponent::kDriftCheck) != 0, c.bothRecords);
        physics->SetMotionType(c.motion);
        Matrix44 m = Matrix44::Identity();
        m.row[3] = c.at;
        // The object is moved only after Build, so the position from the table is its drift from
        // where it was set up.
        object.entity.SetMatrix(m);
        extra->Update(nullptr);
        ASSERT_EQ(reaction->GetRequests().size(), c.reacts ? 1u : 0u);
        if (c.reacts) {
            // The request does not carry the object's position: even the row at x = 31 asks with x
            // = 0 and w = 0.
            EXPECT_EQ(reaction->GetRequests()[0].id, -1);
            EXPECT_EQ(reaction->GetRequests()[0].fields[0], 0);
            EXPECT_EQ(reaction->GetRequests()[0].position.x, 0.0f);
            EXPECT_EQ(reaction->GetRequests()[0].position.w, 0.0f);
        }
    }
}

TEST(MapObjExtraComponent, ARowTooShortForTheDriftLimitUsesThirtyUnits) {
    const zk_uint8 row[16] = {};
    // The row ends exactly where the limit would begin. Nothing is read and the limit stays
    // negative, which Update treats as 30 units.
    MapObjExtraComponent extra({row, sizeof row});
    EXPECT_LT(extra.GetDriftLimit(), 0.0f);
}

TEST(MapObjNaviGraphLocationComponent, SkipsTheFirstUpdateThenOneInEveryInterval) {
    MapObjNaviGraphLocationComponent location;
    std::vector<bool> skips;
    // 21 calls span two whole intervals of ten, with skips at calls 0, 10 and 20.
    for (zk_int32 i = 0; i < 21; ++i) skips.push_back(location.SkipUpdate());
    std::vector<bool> expected(21, false);
    expected[0] = expected[10] = expected[20] = true;
    EXPECT_EQ(skips, expected);
    // The last call was itself a skip, so the countdown has just been set back to the full
    // interval.
    EXPECT_EQ(location.GetSkipCountdown(), MapObjNaviGraphLocationComponent::GetSkipInterval());
}

TEST(MapObjNaviGraphLocationComponent, FollowsTheBodysMotionTypeAndKeysByTheBlockSlot) {
    MapObjNaviGraphLocationComponent detached;
    EXPECT_EQ(detached.GetLocationKey(), -1);

    SupportObject object;
    object.entity.SetAreaSlot(0x45);
    auto* physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000);
    object.Build({object.New<LevelBackread>(), physics});
    // Added after Build, so it is never initialised or finalised by SupportObject. AddComponent
    // alone makes it read the body's motion type and register as a listener.
    auto* location = object.New<MapObjNaviGraphLocationComponent>();
    object.entity.AddComponent(location);
    // The slot's low bits land in the top byte and the lower 24 bits are all ones: 0x45 loses its
    // 0x40 bit and gives 0x05FFFFFF.
    EXPECT_EQ(location->GetLocationKey(), static_cast<zk_int32>(0x05FFFFFFu));
    EXPECT_TRUE(location->IsStatic()) << "a new body is fixed";
    ASSERT_EQ(physics->GetChangeBehaviorListeners().size(), 1u);

    physics->SetMotionType(2);
    EXPECT_FALSE(location->IsStatic());
    // Debris counts as static just like a fixed body, so the flag cannot be read as "motion type
    // 0".
    physics->SetMotionType(3);
    EXPECT_TRUE(location->IsStatic());
    physics->SetMotionType(1);
    EXPECT_FALSE(location->IsStatic());
    EXPECT_EQ(location->GetUpdateGroup(), -1) << "no navigation system: nothing to track with";

    // Removal has to take the listener off as well: the physics component lives on and would
    // otherwise notify a component that is gone.
    object.entity.RemoveComponent(location, true);
    EXPECT_EQ(physics->GetChangeBehaviorListeners().size(), 0u);
}

}  // namespace MapObjSupportComponentsTest
