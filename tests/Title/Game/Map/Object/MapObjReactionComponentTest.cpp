// Map actions and reactions: the action component's ownership, task slots and proxy; the reaction
// component's parts, durability, touch, scripted states, resets and requests; the touch control.
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Map/Object/MapActionComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/Object/MapObjDamageComponent.h"
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapObjReactionComponentTest {

using MapObjReactionTestSupport::Rows;

// A back-read component whose load state the test sets (3 and up: level 0 is there).
class Backread : public MapBackreadComponent {
public:
    // The wanted level is ignored, so nothing here starts a load. A test moves the load state
    // itself through SetLoaded.
    void SetWantedLevel(zk_int32) override {}
    // Readiness depends on the level alone, not on the state SetLoaded writes: level 0 and below
    // are ready even after SetLoaded(false).
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    // The load state sits in the low four bits, and the high four are kept. A state of 0x51
    // becomes 0x53 when loaded and 0x50 when not.
    void SetLoaded(bool loaded) { state = static_cast<zk_uint8>((state & 0xF0) | (loaded ? 3 : 0)); }
};

// A map object with a back-read, physics, an ownership component and a state-act component, to
// which a test adds its reaction as the entity factory would.
StateActManager* g_noticeManager = nullptr;

// The components are made on the default heap and handed to the entity, which releases them; the
// pointers kept here are borrowed. The order of the members matters, because they are destroyed in
// reverse.
class Object {
public:
    Object() : entity(nullptr, MapEntity::kKindObject) {
        backread = new (ZKKR::GetDefaultHeap()) Backread();
        physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000);
        ownership = new (ZKKR::GetDefaultHeap()) MapActionOwnershipComponent();
        stateAct = new (ZKKR::GetDefaultHeap()) MapObjStateActTest::ScriptedComponent();
        stateAct->SetCtrl(&ctrl);
        // The back-read component goes first, where the entity's cache looks for it; the cache
        // also holds the state-act component.
        entity.AddComponent(backread);
        entity.AddComponent(stateAct);
        entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
        GameEntityComponent* kept[] = {backread, stateAct};
        entity.SetComponents(kept, 2);
        entity.AddComponent(physics);
        entity.AddComponent(ownership);
        entity.SetKeptStateActComponent(stateAct);
        // Set-up runs by hand once all the components are on the entity. The physics component has
        // to be there before a movable reaction is initialised, since a move control cannot be set
        // up without it.
        backread->Initialize();
        physics->Initialize();
        ownership->Initialize();
    }
    // The reaction is finalised here while the entity and its other components still exist. A test
    // that deletes the reaction itself must set the pointer to null first, or this would call into
    // freed memory.
    ~Object() {
        entity.SetKeptStateActComponent(nullptr);
        if (reaction != nullptr) reaction->Finalize();
    }
    // The component reads its rows for as long as it lives (as it does the game's parameter
    // tables), so the object keeps its own copy.
    MapObjReactionComponent* Add(const Rows& given) {
        // The copy comes before the construction because the row accessors return a pointer and a
        // size into the arrays of the Rows they are called on. Taking them from the argument would
        // leave the component pointing at a caller's temporary. A second Add on the same object
        // would overwrite the rows under the first reaction.
        rows = given;
        reaction = new (ZKKR::GetDefaultHeap())
            MapObjReactionComponent(rows.Instance(), rows.Object(), rows.Gd(), rows.Type());
        // Adding the component builds its parts, but Initialize is left to the test, which can
        // then look at the parts before set-up and check the result of the call.
        entity.AddComponent(reaction);
        return reaction;
    }
    // Calls the listener directly instead of going through a load. The last argument of 1 marks a
    // real change; 0 would be a mere refresh. Add must have run, as the reaction is used without a
    // null check.
    void StreamIn() { reaction->OnBackreadActivate(backread, 0, 1); }
    void StreamOut() { reaction->OnBackreadDeactivate(backread, 0, 1); }

    // Declared first: it outlives the entity's components.
    Rows rows;
    MapEntity entity;
    Backread* backread = nullptr;
    MapObjPhysicsComponent* physics = nullptr;
    MapActionOwnershipComponent* ownership = nullptr;
    MapObjStateActTest::ScriptedComponent* stateAct = nullptr;
    MapObjStateActTest::ScriptedCtrl ctrl;
    MapObjReactionComponent* reaction = nullptr;
};

// A movable object (movement class 0, weight class 1) of the durability and kind, with the mass,
// friction and restitution the touch gives its body.
Rows Movable(zk_int16 durability, zk_uint8 kind) {
    // Rows starts out with the immovable weight class, so the weight class below must be
    // overwritten for the object to get a move control.
    Rows rows(durability, kind);
    rows.type[MapObjReactionComponent::kTypeMoveClassAt] = 0;
    rows.type[MapObjReactionComponent::kTypeWeightClassAt] = 1;
    const zk_float32 material[3] = {40.0f, 0.5f, 0.25f};
    // Mass, friction and restitution are three floats in a row, so one copy of 12 bytes from the
    // mass offset fills them all. The order of the array must match.
    std::memcpy(rows.type + MapObjTouchCtrl::kMassAt, material, sizeof(material));
    return rows;
}

// Both kinds go through the same steps. With kind 33 the action finds no ownership component even
// though the entity has one, so its request leaves the list of handles empty; with kind 15 the
// request puts it at the head.
TEST(MapActionComponent, AKind33ObjectTakesPartInNoOwnershipOthersFindTheirs) {
    for (const zk_uint8 kind : {zk_uint8{33}, zk_uint8{15}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Object object;
        auto* action = new (ZKKR::GetDefaultHeap()) MapActionComponent(2, kind);
        object.entity.AddComponent(action);
        ASSERT_TRUE(action->Initialize());
        EXPECT_EQ(action->ownership, kind == 33 ? nullptr : object.ownership);
        // Ownership and streaming are separate: kind 33 still listens to the back-read component.
        EXPECT_TRUE(object.backread->HasListener(action));
        action->RequestOwnership();
        EXPECT_EQ(object.ownership->GetHandles(), kind == 33 ? nullptr : action);
        // Teardown leaves the list and the listeners.
        action->Finalize();
        EXPECT_EQ(object.ownership->GetHandles(), nullptr);
        EXPECT_EQ(action->ownership, nullptr);
        EXPECT_FALSE(object.backread->HasListener(action));
    }
}

TEST(MapActionComponent, StreamingMovesItIntoSlot3AndItsProxyIntoSlot5) {
    Object object;
    auto* action = new (ZKKR::GetDefaultHeap()) MapActionComponent(2, 0);
    object.entity.AddComponent(action);
    ASSERT_TRUE(action->Initialize());
    // A group of -1 means that the component is in no task slot, which holds until the first real
    // stream-in and again after each stream-out.
    EXPECT_EQ(action->GetUpdateGroup(), -1);
    action->OnBackreadActivate(object.backread, 0, 0);
    EXPECT_FALSE(action->IsProxyAttached()) << "a refresh is no stream-in";
    action->OnBackreadActivate(object.backread, 0, 1);
    EXPECT_EQ(action->GetUpdateGroup(), MapActionComponent::kTaskSlot);
    EXPECT_TRUE(action->IsProxyAttached());
    EXPECT_EQ(action->GetProxy()->GetOwner(), &object.entity);
    EXPECT_EQ(action->GetProxy()->GetUpdateGroup(), MapActionComponent::kProxyTaskSlot);
    action->OnBackreadDeactivate(object.backread, 0, 1);
    EXPECT_EQ(action->GetUpdateGroup(), -1);
    EXPECT_FALSE(action->IsProxyAttached());
    EXPECT_EQ(action->GetProxy()->GetOwner(), nullptr) << "taken off, not deleted";
    // Detaching while streamed in takes the proxy along.
    action->OnBackreadActivate(object.backread, 0, 1);
    action->Finalize();
    // With true the entity releases the component, so the test does not delete it. Finalize has to
    // come first, while the action is still on the entity.
    object.entity.RemoveComponent(action, true);
    // Walks to the fourth component and expects nothing after it. The four are the back-read,
    // state-act, physics and ownership components of the fixture; a proxy left behind would be a
    // fifth.
    EXPECT_EQ(object.entity.GetFirstComponent()->GetNext()->GetNext()->GetNext()->GetNext(), nullptr);
}

TEST(MapObjReactionComponent, AttachingBuildsThePartsTheRowsAskForAndDetachingFreesThem) {
    struct Case {
        const char* name;
        Rows rows;
        bool breakCtrl;
        bool moveCtrl;
        bool movable;
    };
    // Weight class 1 with movement class 2 separates the two conditions: the weight class alone
    // brings a move control, while the movable flag also needs movement class 0.
    Rows pushedOnly = Movable(5, 0);
    pushedOnly.type[MapObjReactionComponent::kTypeMoveClassAt] = 2;
    // The rows lead to the parts as follows. A durability of 0 gives no break control and 5 gives
    // one; weight class 7 gives no move control and 1 gives one. Rows(5) has movement class 0 too,
    // yet it is not movable because of its weight class.
    for (const Case& c : {Case{"immovable, unbreakable", Rows(), false, false, false},
                          Case{"breakable", Rows(5), true, false, false},
                          Case{"movable and breakable", Movable(5, 0), true, true, true},
                          Case{"moved, not movable", pushedOnly, true, true, false}}) {
        SCOPED_TRACE(c.name);
        Object object;
        MapObjReactionComponent* reaction = object.Add(c.rows);
        EXPECT_EQ(reaction->GetPriority(), MapObjReactionComponent::kActionPriority);
        // The touch control does not depend on the rows: even the immovable, unbreakable object
        // has one.
        ASSERT_NE(reaction->GetTouchCtrl(), nullptr);
        EXPECT_EQ(reaction->GetBreakCtrl() != nullptr, c.breakCtrl);
        EXPECT_EQ(reaction->GetMoveCtrl() != nullptr, c.moveCtrl);
        EXPECT_EQ(reaction->GetStatus().movable != 0, c.movable);
        EXPECT_EQ(reaction->GetStatus().breakMode, c.breakCtrl ? kMapObjBreakModeNormal : 0);
        // Every part is in the common record, and the three components are on the entity.
        const MapObjReactionCommon& common = reaction->GetCommon();
        EXPECT_EQ(common.entity, &object.entity);
        EXPECT_EQ(common.touchCtrl, reaction->GetTouchCtrl());
        EXPECT_EQ(common.breakCtrl, reaction->GetBreakCtrl());
        EXPECT_EQ(common.moveCtrl, reaction->GetMoveCtrl());
        // The reactions read the type row the component was given, with no table to look it up in.
        EXPECT_EQ(common.GetInstanceTypeRow().data, object.rows.type);
        EXPECT_EQ(common.GetInstanceTypeFields().weightClass, c.rows.type[MapObjReactionComponent::kTypeWeightClassAt]);
        EXPECT_EQ(object.entity.FindComponent<MapObjCollideNotifyComponent>(), reaction->GetCollideNotify());
        EXPECT_EQ(object.entity.FindComponent<MapObjDamageComponent>(), reaction->GetDamage());
        EXPECT_EQ(object.entity.FindComponent<MapObjSupportNotifyComponent>(), reaction->GetSupportNotify());
        ASSERT_NE(reaction->GetChrCollide(), nullptr);
        EXPECT_EQ(reaction->GetSupportNotify()->GetReaction(), reaction->GetChrCollide());
        // The checks above ran before this call, so it is the attachment that builds the parts.
        // Initialize then sets up the touch control, after which the durability can be read as the
        // row's 5.
        ASSERT_TRUE(reaction->Initialize());
        EXPECT_TRUE(reaction->GetTouchCtrl()->IsSetUp());
        if (c.breakCtrl) EXPECT_EQ(reaction->GetStatus().currentDurability, 5);

        reaction->Finalize();
        // False takes the component off without deleting it, so that the getters below can show
        // that its parts are gone.
        object.entity.RemoveComponent(reaction, false);
        EXPECT_EQ(reaction->GetTouchCtrl(), nullptr);
        EXPECT_EQ(reaction->GetBreakCtrl(), nullptr);
        EXPECT_EQ(reaction->GetMoveCtrl(), nullptr);
        EXPECT_EQ(reaction->GetCollideNotify(), nullptr);
        EXPECT_EQ(object.entity.FindComponent<MapObjCollideNotifyComponent>(), nullptr);
        EXPECT_EQ(object.entity.FindComponent<MapObjDamageComponent>(), nullptr);
        EXPECT_EQ(object.entity.FindComponent<MapObjSupportNotifyComponent>(), nullptr);
        EXPECT_EQ(reaction->GetCommon().touchCtrl, nullptr);
        // Cleared before the deletion so that the fixture's destructor does not finalise a
        // component that no longer exists.
        object.reaction = nullptr;
        ZKKR::DeleteObject(reaction, ZKKR::GetDefaultHeap());
    }
}

TEST(MapObjReactionComponent, ASetUpThatFailsRefusesTheAttachment) {
    // Without an instance type row the touch control cannot be set up.
    Rows rows;
    Object object;
    // The fixture adds no reaction of its own until Add is called, so the lookup finds nothing.
    MapObjReactionComponent* reaction = object.entity.FindComponent<MapObjReactionComponent>();
    EXPECT_EQ(reaction, nullptr);
    reaction = new (ZKKR::GetDefaultHeap())
        MapObjReactionComponent(rows.Instance(), rows.Object(), rows.Gd(), MapParamRow());
    object.entity.AddComponent(reaction);
    // Stored although the set-up is about to fail, so that the fixture's destructor still
    // finalises it.
    object.reaction = reaction;
    EXPECT_FALSE(reaction->Initialize());
    // A move control needs the physics component.
    MapEntity bare(nullptr, MapEntity::kKindObject);
    const Rows movable = Movable(5, 0);
    auto* unmoved = MapObjReactionTestSupport::Attach(bare, movable);
    // Attach has already called Initialize once and dropped the result. This second call reads it,
    // and shows that the failure repeats.
    EXPECT_FALSE(unmoved->Initialize());
}

// Counts the rumble stops a reaction asks of the object's model.
class RumbleStops : public MapObjDamageSource {
public:
    // Registers itself as the one global damage source. The destructor sets that back to null and
    // not to an earlier source, so two of these must not be alive at the same time.
    RumbleStops() { SetMapObjDamageSource(this); }
    ~RumbleStops() override { SetMapObjDamageSource(nullptr); }
    void StopRumble(MapEntity* object) override { stopped.push_back(object); }
    std::vector<MapEntity*> stopped;
};

// A value below the current durability is applied as a damage, which goes through the break
// control and raises an event. A value above it is stored directly. The steps build on each other,
// so their order matters: 100, 61, 250, 0, then back to 100.
TEST(MapObjReactionComponent, DurabilityRisesWithoutAnEventFallsByADamageAndBreaksAtZero) {
    RumbleStops rumble;
    Object object;
    MapObjReactionComponent* reaction = object.Add(Rows(100));
    ASSERT_TRUE(reaction->Initialize());
    const MapObjStatus& status = reaction->GetStatus();
    ASSERT_EQ(status.currentDurability, 100);

    // The difference is truncated, not the target: 100 - 60.9 = 39.1 becomes a damage of 39, which
    // leaves 61 where truncating the target would leave 60.
    reaction->SetDurability(60.9f, 0);
    EXPECT_EQ(status.currentDurability, 61) << "a damage of 39 (100 - 60.9 truncated)";
    EXPECT_TRUE(rumble.stopped.empty()) << "the model shakes on while the object stands";
    ASSERT_EQ(object.stateAct->prefabEvents.size(), 1u);
    EXPECT_EQ(object.stateAct->prefabEvents[0].eventId, MapObjBreakServices::kEventHit);

    reaction->SetDurability(250.7f, 0);
    EXPECT_EQ(status.currentDurability, 250) << "raised, truncated";
    EXPECT_EQ(object.stateAct->prefabEvents.size(), 1u) << "a rise tells the graph nothing";
    // The rise to 250 went past the maximum without moving it, so a later reset returns to 100 and
    // not to 250.
    EXPECT_EQ(status.maxDurability, 100);

    reaction->SetDurability(0.0f, 0);
    EXPECT_EQ(status.currentDurability, 0);
    EXPECT_TRUE(reaction->GetBreakCtrl()->IsBroken());
    EXPECT_EQ(rumble.stopped, std::vector<MapEntity*>{&object.entity}) << "a broken object stops shaking";
    EXPECT_FALSE(reaction->Accepts() && status.motionState == MapObjStatus::kMotionBroken);

    reaction->ResetDurability();
    EXPECT_EQ(status.currentDurability, 100);
    // 3.0e10 is beyond 2147483647, the largest signed 32-bit value, and converting a float that
    // does not fit is undefined in C++. The value must therefore be limited before it is
    // converted. The check asks for a large result, not an exact one.
    reaction->SetDurability(3.0e10f, 0);
    EXPECT_GT(status.currentDurability, 2000000000) << "a huge value stays within the durability's range";

    // Without a break control nothing changes.
    Object plain;
    MapObjReactionComponent* unbreakable = plain.Add(Rows());
    ASSERT_TRUE(unbreakable->Initialize());
    // Forced or not makes no difference here: neither the zero nor the 50 is stored, no event is
    // raised, and the rumble count stays at the one stop from the first object.
    unbreakable->SetDurability(0.0f, 1);
    unbreakable->SetDurability(50.0f, 1);
    EXPECT_EQ(unbreakable->GetStatus().currentDurability, 0);
    EXPECT_TRUE(plain.stateAct->prefabEvents.empty());
    EXPECT_EQ(rumble.stopped.size(), 1u);
}

TEST(MapObjReactionComponent, AnOnlyForcedObjectBreaksOnlyForAForcedDurabilityOfZero) {
    Rows rows(10);
    rows.instance[AbstractMapObjBreakCtrl::kInstanceFlagsAt] = AbstractMapObjBreakCtrl::kOnlyForcedBit;
    Object object;
    MapObjReactionComponent* reaction = object.Add(rows);
    ASSERT_TRUE(reaction->Initialize());
    // The second argument is the forced flag. With the only-forced bit set, an unforced call is
    // dropped whatever its value, so neither the 0 nor the 4 moves the durability from 10.
    reaction->SetDurability(0.0f, 0);
    reaction->SetDurability(4.0f, 0);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 10);
    // Forced, the same 4 goes through as an ordinary damage of 6, and the zero after it breaks the
    // object.
    reaction->SetDurability(4.0f, 1);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 4);
    reaction->SetDurability(0.0f, 1);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 0);
    // An immediate break follows the same rule.
    reaction->ResetDurability();
    // Registered only now, so the stops asked for by the forced break above are not counted.
    RumbleStops rumble;
    MapObjBreakAttack attack;
    reaction->BreakNow(attack);
    EXPECT_EQ(rumble.stopped.size(), 1u) << "an immediate break stops the model's rumble";
    // The unforced break was refused and left the durability at 10, yet the rumble stop was
    // already asked for. The stop does not wait for the break to be accepted.
    EXPECT_EQ(reaction->GetStatus().currentDurability, 10);
    attack.forced = 1;
    reaction->BreakNow(attack);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 0);
}

// The kind shows in the motion state: a kind 15 object falls into kFallingKind15, where kind 0
// goes to kFalling.
TEST(MapObjReactionComponent, ATouchOnAKind15ObjectMakesItFallOnLayer22Once) {
    Object object;
    MapObjReactionComponent* reaction = object.Add(Movable(5, 15));
    ASSERT_TRUE(reaction->Initialize());
    ASSERT_TRUE(reaction->IsMovable());
    reaction->Touch();
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kFallingKind15);
    EXPECT_EQ(object.physics->GetMotionType(), MapObjPhysicsComponent::kDynamic);
    EXPECT_EQ(object.physics->GetBodyFlags(), 1);

    // A second touch before the object streams out does nothing.
    reaction->GetStatus().motionState = MapObjTouchCtrl::kResting;
    // State and motion type are put back by hand while the touched mark stays. A second fall would
    // change both again, so the unchanged values prove that the mark alone holds it back.
    object.physics->SetMotionType(MapObjPhysicsComponent::kFixed);
    reaction->Touch();
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kResting);
    EXPECT_EQ(object.physics->GetMotionType(), MapObjPhysicsComponent::kFixed);
    // Streamed out and in, it can be touched again.
    object.StreamOut();
    object.StreamIn();
    reaction->Touch();
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kFallingKind15);
}

TEST(MapObjReactionComponent, OnlyAMovableIntactRestingObjectFallsWhenTouched) {
    struct Case {
        const char* name;
        Rows rows;
        zk_int32 motionState;
        bool breakFirst;
        zk_int32 expected;
        zk_int32 motionType;
    };
    // Each refused case breaks one condition and keeps the others: weight class 7, a durability of
    // 0, or a motion state other than 0. The expected 1 is the plain falling state.
    for (const Case& c : {Case{"kind 0 falls", Movable(5, 0), 0, false, 1, MapObjPhysicsComponent::kDynamic},
                          Case{"not movable", Rows(5), 0, false, 0, MapObjPhysicsComponent::kFixed},
                          Case{"broken", Movable(5, 0), 0, true, 0, MapObjPhysicsComponent::kFixed},
                          Case{"not resting", Movable(5, 0), 4, false, 4, MapObjPhysicsComponent::kFixed}}) {
        SCOPED_TRACE(c.name);
        Object object;
        MapObjReactionComponent* reaction = object.Add(c.rows);
        ASSERT_TRUE(reaction->Initialize());
        // The durability is written directly, past the break control, so the motion state stays 0
        // and the empty durability is the one thing that keeps the object from falling.
        if (c.breakFirst) reaction->GetStatus().currentDurability = 0;
        reaction->GetStatus().motionState = c.motionState;
        reaction->Touch();
        // The touch is recorded in all four cases. Whether the object then falls is a separate
        // decision.
        EXPECT_TRUE(reaction->GetTouchCtrl()->IsTouched());
        EXPECT_EQ(reaction->GetStatus().motionState, c.expected);
        EXPECT_EQ(object.physics->GetMotionType(), c.motionType);
    }
}

// The layers and contact reporting reach only a body; without one the motion type, the body
// flags and the contact filtering of layer 17 show the row.
TEST(MapObjTouchCtrl, ScriptedStatesSetTheBodyAsTheirRowSays) {
    struct Case {
        zk_int32 state;
        zk_int32 motionType;
        zk_uint8 bodyFlags;
        bool filtering;
    };
    // States 5 and 6 differ from the others in clearing the body flags, and 5 alone turns contact
    // filtering on. The motion type given for state 0 is not compared, because the body starts
    // keyframed and rest leaves that as it is.
    for (const Case& c : {Case{0, 0, 1, false}, Case{1, 2, 1, false}, Case{2, 3, 1, false}, Case{3, 2, 1, false},
                          Case{4, 0, 1, false}, Case{5, 0, 0, true}, Case{6, 0, 0, false}}) {
        SCOPED_TRACE(c.state);
        Object object;
        MapObjReactionComponent* reaction = object.Add(Movable(5, 0));
        ASSERT_TRUE(reaction->Initialize());
        object.physics->SetMotionType(MapObjPhysicsComponent::kKeyframed);
        // Starts the flags at the opposite of the expected value, so that a state which failed to
        // write them would be noticed.
        object.physics->SetBodyFlags(c.bodyFlags == 0 ? 1 : 0);
        reaction->SetTouchState(c.state);
        EXPECT_EQ(reaction->GetStatus().motionState, c.state);
        EXPECT_EQ(object.physics->GetMotionType(), c.state == 0 ? MapObjPhysicsComponent::kKeyframed : c.motionType);
        EXPECT_EQ(object.physics->GetBodyFlags(), c.bodyFlags);
        EXPECT_EQ(object.physics->IsContactFiltering(), c.filtering);
        // This is the state in which the rigid-body contact listener switches contacts off, so the
        // query must hold for 5 and no other value in the table.
        EXPECT_EQ(IsMapObjInMotionState5(&object.entity), c.state == 5);
    }
}

TEST(MapObjTouchCtrl, ScriptedStatesThatDoNotApplyAreIgnored) {
    Object object;
    MapObjReactionComponent* reaction = object.Add(Rows(5));
    ASSERT_TRUE(reaction->Initialize());
    MapObjStatus& status = reaction->GetStatus();
    // Falling needs a movable object.
    status.motionState = 4;
    // Rows(5) has the immovable weight class, so both falling states are refused and the stored
    // state is not touched either.
    reaction->SetTouchState(1);
    reaction->SetTouchState(3);
    EXPECT_EQ(status.motionState, 4);
    // A keyframed body stays keyframed at rest.
    object.physics->SetMotionType(MapObjPhysicsComponent::kKeyframed);
    reaction->SetTouchState(0);
    EXPECT_EQ(object.physics->GetMotionType(), MapObjPhysicsComponent::kKeyframed);
    EXPECT_EQ(status.motionState, 0);
    // Resting is refused once touched.
    status.motionState = 4;
    // Touching an immovable object does not make it fall, but it still sets the touched mark. That
    // mark is what refuses the return to rest on the next line.
    reaction->Touch();
    reaction->SetTouchState(0);
    EXPECT_EQ(status.motionState, 4);
    // Unknown states are only stored.
    object.physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    reaction->SetTouchState(9);
    EXPECT_EQ(status.motionState, 9);
    EXPECT_EQ(object.physics->GetMotionType(), MapObjPhysicsComponent::kDebris);
    // A broken object that names no broken-state physics entry keeps its physics.
    status.motionState = MapObjStatus::kMotionBroken;
    // The instance row carries 255 at byte 29, which stands for no entry. The request then changes
    // nothing, and the broken state is kept instead of being overwritten with 4.
    reaction->SetTouchState(4);
    EXPECT_EQ(status.motionState, MapObjStatus::kMotionBroken);

    MapObjTouchCtrl touch;
    MapObjStatus other;
    const zk_uint8 typeRow[24] = {};
    // Each call lacks one of the three things a set-up needs: the entity, the status or the type
    // row. A refused set-up must leave the control unset, or the complete one further down would
    // be turned away as a second.
    EXPECT_FALSE(touch.Setup(nullptr, &other, {typeRow, sizeof(typeRow)}, true));
    EXPECT_FALSE(touch.Setup(&object.entity, nullptr, {typeRow, sizeof(typeRow)}, true));
    EXPECT_FALSE(touch.Setup(&object.entity, &other, MapParamRow(), true));
    touch.Touch();
    touch.SetTouchState(4);
    EXPECT_EQ(other.motionState, 0) << "nothing before set-up";
    // With false as the last argument, the set-up flag is the only one raised.
    EXPECT_TRUE(touch.Setup(&object.entity, &other, {typeRow, sizeof(typeRow)}, false));
    EXPECT_EQ(touch.GetFlags(), MapObjTouchCtrl::kSetUp) << "kind 15";
    EXPECT_FALSE(touch.Setup(&object.entity, &other, {typeRow, sizeof(typeRow)}, true)) << "set up once";
}

TEST(MapObjReactionComponent, TheReactionUpdateLetsAnObjectTouchedByItsPushesFall) {
    Object object;
    MapObjReactionComponent* reaction = object.Add(Movable(5, 0));
    ASSERT_TRUE(reaction->Initialize());
    object.StreamIn();
    GameFrameRecord frame;
    frame.frameTime = 0.5f;
    // Nothing past the rider step while the object's level is not there.
    object.backread->SetLoaded(false);
    // Without the level the update stops early, so the impact cooldown stays at its starting 3.0
    // although half a second was passed in.
    reaction->GetProxy()->Update(&frame);
    EXPECT_FLOAT_EQ(reaction->GetEntityCollide()->GetImpactCooldown(), 3.0f);
    object.backread->SetLoaded(true);
    reaction->GetProxy()->Update(&frame);
    // Now the frame time is taken off: 3.0 - 0.5 = 2.5. With no push waiting, the object stays at
    // rest.
    EXPECT_FLOAT_EQ(reaction->GetEntityCollide()->GetImpactCooldown(), 2.5f);
    EXPECT_EQ(reaction->GetStatus().motionState, 0);
    // A push the move control hands to the touch control makes it fall in the same update.
    reaction->GetMoveCtrl()->AddPush(nullptr, {1.0f, 0.0f, 0.0f, 0.0f});
    // The push was only queued. The update has to run the move control before it looks at the
    // touch, otherwise the fall would come one update later.
    reaction->GetProxy()->Update(&frame);
    EXPECT_TRUE(reaction->GetTouchCtrl()->IsTouched());
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kFalling);
}

TEST(MapObjReactionComponent, MoveFlagsAndMovableNeedAMoveControl) {
    Object object;
    MapObjReactionComponent* movable = object.Add(Movable(5, 0));
    ASSERT_TRUE(movable->Initialize());
    movable->SetMoveFlags(0x12345678u);
    zk_uint32 flags = 0;
    EXPECT_TRUE(movable->GetMoveFlags(&flags));
    EXPECT_EQ(flags, 0x12345678u);

    Object fixed;
    MapObjReactionComponent* immovable = fixed.Add(Rows(5));
    ASSERT_TRUE(immovable->Initialize());
    immovable->SetMoveFlags(7);
    // Preset to 99 so that the zero below proves that a failed query writes its output and does
    // not leave the caller's old value.
    flags = 99;
    EXPECT_FALSE(immovable->GetMoveFlags(&flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(immovable->SetMovable());
    EXPECT_FALSE(immovable->IsMovable());
    // A null array is accepted: the per-slot counts are skipped and the total, 0 here, is still
    // returned.
    EXPECT_EQ(immovable->GetSupportInfo(nullptr), 0);
}

TEST(MapObjReactionComponent, AForcedBrokenStateEmptiesTheDurabilityAndTellsTheEntitySide) {
    Object object;
    MapObjReactionComponent* reaction = object.Add(Rows(8));
    ASSERT_TRUE(reaction->Initialize());
    StateActTest::World world;
    MapObjStateActComponent::SetManagerQuery([] { return g_noticeManager; });
    // The query lambda captures nothing, so it reaches the manager through this namespace-level
    // pointer.
    g_noticeManager = world.manager.get();
    // The control is not marked yet, so state 3 is passed on to it, but the durability stays at 8
    // and no change is recorded for the manager.
    reaction->ForceStateActState(3);
    EXPECT_EQ(object.ctrl.changed, std::vector<zk_uint8>{3});
    EXPECT_EQ(reaction->GetStatus().currentDurability, 8);
    EXPECT_EQ(world.manager->GetChangeCount(), 0u);
    // The mark makes the control treat the next state as broken. The same call then empties the
    // durability and records one change.
    object.ctrl.marked = true;
    reaction->ForceStateActState(6);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 0);
    ASSERT_EQ(world.manager->GetChangeCount(), 1u) << "the other players hear of the broken state";
    EXPECT_EQ(world.manager->GetChange(0).state, 6);
    EXPECT_EQ(world.manager->GetChange(0).entity, object.stateAct);
    // The world is destroyed before the object, as it was declared later. The query is cleared so
    // that nothing run during the object's teardown can reach the dead manager.
    MapObjStateActComponent::SetManagerQuery(nullptr);
    g_noticeManager = nullptr;
}

TEST(MapObjReactionComponent, AResetPutsTheObjectBackAtItsPlacementRaisedIntactAndResting) {
    Object object;
    MapObjReactionComponent* reaction = object.Add(Movable(5, 0));
    ASSERT_TRUE(reaction->Initialize());
    reaction->Touch();
    // Takes the durability from 5 to 1, so that together with the touch and the move below every
    // value the reset must restore differs from its start.
    reaction->SetDurability(1.0f, 0);
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = {9.0f, 9.0f, 9.0f, 1.0f};
    object.entity.SetMatrix(moved);
    reaction->ResetObject();
    EXPECT_EQ(reaction->GetStatus().currentDurability, 5);
    EXPECT_EQ(reaction->GetStatus().motionState, 0);
    EXPECT_FALSE(reaction->GetTouchCtrl()->IsTouched());
    Matrix44 layout;
    object.entity.GetLayoutMatrix(&layout);
    const Matrix44& now = object.entity.GetMatrix();
    // The object is put 0.05 above its placement along the placement's own up axis, not the
    // world's. With an up axis of (0, 1, 0), x stays the same and y grows by 0.05.
    EXPECT_FLOAT_EQ(now.row[3].x, layout.row[3].x + layout.row[1].x * 0.05f);
    EXPECT_FLOAT_EQ(now.row[3].y, layout.row[3].y + layout.row[1].y * 0.05f);
    EXPECT_EQ(object.ctrl.resyncs, 1);
}

TEST(MapObjReactionComponent, DataComesFromTheInstanceRowAndRequestsKeepTheMostRecent) {
    Rows rows;
    rows.instance[0] = 7;
    rows.instance[24] = 11;
    rows.instance[25] = 3;
    // Built on the stack and never attached: the row data and the request list work without an
    // entity or Initialize.
    MapObjReactionComponent reaction(rows.Instance(), rows.Object(), rows.Gd(), rows.Type());
    EXPECT_EQ(reaction.GetData().kind, 11);
    // Kind and sub-type are both read from byte 24, so one value of 11 shows up in both.
    EXPECT_EQ(reaction.GetData().subType, 11);
    EXPECT_EQ(reaction.GetData().reactionType, 3);
    EXPECT_EQ(reaction.GetData().firstWord, 7);
    EXPECT_TRUE(reaction.HasBothReactionRecords());
    EXPECT_TRUE(reaction.Accepts());

    // The loop makes more requests than the list holds, and the oldest are dropped. With ids 0 to
    // 39 the front is 40 minus the limit: a limit of 32, for example, would leave 8 to 39.
    for (zk_int32 i = 0; i < 40; ++i) {
        MapObjReactionRequest request;
        request.id = i;
        reaction.Request(request);
    }
    ASSERT_EQ(reaction.GetRequests().size(), MapObjReactionComponent::kRequestLimit);
    EXPECT_EQ(reaction.GetRequests().front().id, 40 - static_cast<zk_int32>(MapObjReactionComponent::kRequestLimit));
    EXPECT_EQ(reaction.GetRequests().back().id, 39);
    reaction.ClearRequests();
    EXPECT_TRUE(reaction.GetRequests().empty());

    // A row too short for a field reads it as absent.
    const zk_uint8 shortRow[24] = {5};
    // The row has bytes 0 to 23, so the kind at byte 24 lies just past its end and reads as 0,
    // while the first word still reads 5. With the instance row alone, the reaction records are
    // absent.
    MapObjReactionComponent cut({shortRow, sizeof(shortRow)});
    EXPECT_EQ(cut.GetData().kind, 0);
    EXPECT_EQ(cut.GetData().firstWord, 5);
    EXPECT_FALSE(cut.HasBothReactionRecords());
}

}  // namespace MapObjReactionComponentTest
