/*
 * Tests the sub-actions of an event interaction one by one, without the control that runs them. A
 * test joins a character and a fake map object in a context and calls Accept, the approach and the
 * phase methods itself. The object's scripted state, its dummy polygons and the character's flags
 * steer the answers, and an UpdatePhase method returns the phase to go to, with 0 for the end.
 * Effects show in the status record's counters, in the object's count of operations and in flags
 * the sub-action keeps. These carry over between statements, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "tests/Title/Game/Map/Gimmick/MapObjDoorServicesFake.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Event/ChrEventSubActions.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace ChrEventSubActionsTest {

struct Dummy {
    // The w of 1 marks a point and the w of 0 below a direction. A dummy left at its defaults sits
    // at the origin and faces +z.
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
};

// Answers its dummy polygons by id, in world space.
class DummyTable {
public:
    // Each call builds new entries for the dummies under the id and hands them to the collector in
    // the order they were put in. An unknown id adds nothing, which is how a test gets an object
    // without that polygon.
    void Collect(zk_int32 id, ModelDummyPolyCollector* collector) {
        auto it = dummies.find(id);
        if (it == dummies.end()) return;
        for (const Dummy& d : it->second) {
            m_entries.emplace_back();
            Flver::MdlDmyEntry& entry = m_entries.back();
            // The entry is zeroed first, so that the fields not filled in below hold 0 rather than
            // leftover memory.
            std::memset(&entry, 0, sizeof(entry));
            entry.position = d.position;
            entry.forward = d.forward;
            entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
            DummyPolyMatrixQuery query;
            query.Set(&entry, ModelMatrixMath::Identity(), 0);
            collector->Add(query);
        }
    }
    std::map<zk_int32, std::vector<Dummy>> dummies;

private:
    // The queries are given the addresses of these entries. A deque does not move its elements
    // when it grows at the end, so earlier addresses stay valid; a vector could move them.
    std::deque<Flver::MdlDmyEntry> m_entries;
};

// A door, fog wall, torch, ballista or lever: a map entity with a state-act component (and a
// door or white-door one when asked) and dummy polygons 190-200.
class MapObjectFake : public MapEntity {
public:
    // A gimmick makes it an object the gimmick event actions take.
    explicit MapObjectFake(bool door = false, bool whiteDoor = false, bool withGimmick = false, zk_uint8 doorKind = 2)
        : doorComponent(nullptr, doorKind) {
        // The door, wall and gimmick components exist in every fake but belong to the entity only
        // once they are added. The door kind therefore matters only with door set; with kind 3 the
        // door action answers 21 to the requests tried below.
        stateAct.SetCtrl(&ctrl);
        AddComponent(&stateAct);
        if (door) AddComponent(&doorComponent);
        if (whiteDoor) AddComponent(&wall);
        if (withGimmick) AddComponent(&gimmick);
    }
    // The components are the fake's own, not the entity's to free.
    ~MapObjectFake() override {
        // All five are removed, although some may never have been added. The reaction and the
        // gimmick may also have come in later, through Break.
        RemoveComponent(&reaction, false);
        RemoveComponent(&stateAct, false);
        RemoveComponent(&doorComponent, false);
        RemoveComponent(&wall, false);
        RemoveComponent(&gimmick, false);
    }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        table.Collect(id, collector);
    }
    // Adds to the polygons of the id and does not replace them, so a second call with the same id
    // gives the object two of them.
    void Put(zk_int32 id, const Vector4& position, const Vector4& forward = {0.0f, 0.0f, 1.0f, 0.0f}) {
        table.dummies[id].push_back({position, forward});
    }
    // The approach polygon (byte 16 of the state-act record names it).
    void PutApproach(zk_int32 id, const Vector4& position, const Vector4& forward) {
        // The record keeps the id in one byte, so it has to lie between 0 and 255.
        stateAct.interactionRecord[16] = static_cast<zk_uint8>(id);
        Put(id, position, forward);
    }
    void PlaceAt(const Vector4& position) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = position;
        SetMatrix(m);
    }

    // Tests steer the object through operatorValid and the bytes of interactionRecord: 16 names
    // the approach polygon, 17 switches the position on, 18 gives the variant and 19 chooses the
    // facing. The scripted control beside it holds the state and the animation and counts the
    // operations.
    MapObjStateActTest::ScriptedComponent stateAct;
    MapObjStateActTest::ScriptedCtrl ctrl;
    MapObjDoorComponent doorComponent;
    MapObjWhiteDoorComponent wall;
    MapObjGimmickComponent gimmick;
    DummyTable table;
    // With it the object has a break mode: its gimmick state is 2 while the graph's state is
    // marked broken.
    MapObjReactionComponent reaction;
    void Break() {
        // The owner checks let this be called on a fake built with or without a gimmick, and more
        // than once. Nothing undoes it, so the object stays broken for the rest of the test.
        if (gimmick.GetOwner() == nullptr) AddComponent(&gimmick);
        if (reaction.GetOwner() == nullptr) AddComponent(&reaction);
        reaction.GetStatus().breakMode = 1;
        ctrl.marked = true;
    }
};

// The using-declaration makes SetModeFlags callable from the tests, which switch between a locally
// driven and a remote character.
class EventOperator : public CharacterOperator {
public:
    using CharacterOperator::SetModeFlags;
};

class EventManipulator : public ChrManipulator {
public:
    EventManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
};

// A character with its own records, a locally driven operator and a manipulator; Base is
// CharacterCtrl or PlayerCtrl.
template <class Base>
class EventCharacter : public Base {
public:
    EventCharacter() : Base(ZKKR::GetDefaultHeap(), 3u, 1u) {
        // The base class gets pointers to members of this object in place of records of its own.
        // The this-> is needed because Base is a template parameter, and names inherited from it
        // are not found without it.
        this->m_statusRecord = &status;
        this->m_motionStateRecord = &motion;
        this->m_targetRecord = &target;
        this->m_operator = &op;
        op.SetModeFlags(true, true);
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
    }
    ~EventCharacter() override {
        // The members die after this body but before the Base destructor runs. Clearing the
        // pointers keeps Base from reaching records and an operator that are already gone.
        op.SetManipulator(nullptr);
        this->m_statusRecord = nullptr;
        this->m_motionStateRecord = nullptr;
        this->m_targetRecord = nullptr;
        this->m_operator = nullptr;
    }
    void PlaceAt(const Vector4& position) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = position;
        this->SetWorldMatrix(m);
    }
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    EventOperator op;
    EventManipulator manipulator;
};

// Compares x, y and z and leaves w out, so a point and a direction with the same numbers count as
// equal.
void ExpectNear(const Vector4& actual, const Vector4& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class SubActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleCharacterModule();
        character.PlaceAt({0.0f, 0.0f, 0.0f, 1.0f});
    }
    // Both kind fields get the same value. The character is the fixture's own; the door approach
    // test puts a player in its place afterwards.
    ChrEventContext Context(GameEntity* target, zk_int32 kind, zk_int32 requestId = 0) {
        ChrEventContext context;
        context.character = &character;
        context.target = target;
        context.requestId = requestId;
        context.kind = kind;
        context.kindAgain = kind;
        return context;
    }
    void SetEventNode(bool active) {
        // Writes the whole state byte, so any transition bits set earlier are lost as well.
        character.motion.nodeStates[kNodeSlotEventAction] = active ? kNodeStateActive : 0;
    }

    EventCharacter<CharacterCtrl> character;
};

// ---- The kind table and the shared operations

TEST_F(SubActionTest, MotionIdsFollowTheKindTableAndStartOnlyOutsideTheEventNode) {
    // Several kinds share a motion: 3 and 4 give 20, and 8 and 37 give 60. The kinds -1 and 39
    // give 0 like kind 0, so 0 means that there is nothing to play.
    const std::pair<zk_int32, zk_int32> cases[] = {{0, 0},   {1, 10},   {2, 110},  {3, 20},   {4, 20},
                                                   {8, 60},  {11, 71},  {17, 120}, {24, 510}, {29, 210},
                                                   {37, 60}, {38, 900}, {-1, 0},   {39, 0}};
    for (const auto& [kind, motion] : cases)
        EXPECT_EQ(ChrEventSubActionCtrl::GetMotionId(kind), motion) << kind;
    // The member group of a kind (3 door, 8 pick-up, 9 level-up, 1 gimmick, 0 kick).
    const std::pair<zk_int32, zk_int32> groups[] = {{17, 3}, {21, 3}, {25, 8}, {38, 8}, {24, 9},
                                                    {36, 9}, {29, 1}, {5, 0},  {39, 0}};
    // Kind 39 has no motion and still answers group 0, the same number as the kick, so group 0
    // alone does not prove that a kind is a kick.
    for (const auto& [kind, group] : groups)
        EXPECT_EQ(ChrEventSubActionCtrl::GetKindRow(kind).group, group) << kind;

    EXPECT_EQ(ChrEventSubActionCtrl::SetEventMotion(&character, 38), 900);
    EXPECT_EQ(character.status.eventActionCategory, 900);
    EXPECT_EQ(character.status.requestCounters[5], 1);
    // Kind 0 starts nothing; while the event node runs nothing starts either.
    EXPECT_EQ(ChrEventSubActionCtrl::SetEventMotion(&character, 0), 0);
    SetEventNode(true);
    // The return value is the motion of the kind even when nothing starts. Here it is 10, while
    // the category keeps the 900 from before and counter 5 stays at 1.
    EXPECT_EQ(ChrEventSubActionCtrl::SetEventMotion(&character, 1), 10);
    EXPECT_EQ(character.status.eventActionCategory, 900);
    EXPECT_EQ(character.status.requestCounters[5], 1);
}

TEST_F(SubActionTest, TargetStartSucceedsInSpecialModeOrForARemoteCharacterAndEndNeedsTheObject) {
    // Request 11 acts on a map object with a gimmick whose state-act entity accepts the character.
    MapObjectFake lever(false, false, true);
    const ChrEventContext context = Context(&lever, 3, 11);
    lever.stateAct.operatorValid = false;
    EXPECT_FALSE(ChrEventSubActionCtrl::StartTargetEvent(context));
    EXPECT_EQ(lever.stateAct.operatorQuestions, 1);
    // Ending does not depend on the object accepting the character: operatorValid is still false
    // here, and the object is operated all the same.
    EXPECT_TRUE(ChrEventSubActionCtrl::EndTargetEvent(context));
    EXPECT_EQ(lever.ctrl.operations, 1);
    // Without a gimmick the object ends nothing.
    MapObjectFake plain;
    EXPECT_FALSE(ChrEventSubActionCtrl::EndTargetEvent(Context(&plain, 3, 11)));
    // A character its operator does not drive takes the object's answer as given.
    character.op.SetModeFlags(false, false);
    EXPECT_TRUE(ChrEventSubActionCtrl::StartTargetEvent(context));
    character.op.SetModeFlags(true, true);
    lever.stateAct.operatorValid = true;
    EXPECT_TRUE(ChrEventSubActionCtrl::StartTargetEvent(context));
}

TEST_F(SubActionTest, PlayRateFreeAndVariantComeFromTheStateActComponent) {
    MapObjectFake lever;
    // The speed counts only while the object plays an animation. Idle objects and a null target
    // give the neutral rate 1, and the 0.25 comes through once state and animation are set.
    EXPECT_FLOAT_EQ(ChrEventSubActionCtrl::GetTargetPlayRate(&lever, &character), 1.0f);  // idle
    lever.ctrl.state = lever.ctrl.animation = 5;
    lever.stateAct.SetSpeed(0.25f);
    EXPECT_FLOAT_EQ(ChrEventSubActionCtrl::GetTargetPlayRate(&lever, &character), 0.25f);
    EXPECT_FLOAT_EQ(ChrEventSubActionCtrl::GetTargetPlayRate(nullptr, &character), 1.0f);
    MapEntity bare;
    // An entity without a state-act component is not free, so a target of that sort cannot be
    // taken by mistake.
    EXPECT_FALSE(ChrEventSubActionCtrl::IsTargetFree(&bare));
    EXPECT_TRUE(ChrEventSubActionCtrl::IsTargetFree(&lever));
    lever.stateAct.Mark(true);
    EXPECT_FALSE(ChrEventSubActionCtrl::IsTargetFreeOrIdle(&lever));
    // The mark is still set, so the object is not free, but without an animation it is idle, and
    // either of the two is enough for this check.
    lever.ctrl.animation = MapObjStateActComponent::kNoAnimation;
    EXPECT_TRUE(ChrEventSubActionCtrl::IsTargetFreeOrIdle(&lever));
    // The bytes 0, 1 and 3 come through unchanged, while 4 falls back to variant 0.
    for (const auto& [byte, variant] : {std::pair<int, int>{0, 0}, {1, 1}, {3, 3}, {4, 0}}) {
        lever.stateAct.interactionRecord[18] = static_cast<zk_uint8>(byte);
        EXPECT_EQ(ChrEventSubActionCtrl::GetGimmickVariant(&lever), variant);
    }
}

TEST_F(SubActionTest, ApproachFromTargetTakesThePolygonPositionAndTheChosenFacing) {
    MapObjectFake lever;
    lever.PutApproach(195, {2.0f, 0.0f, 4.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    lever.stateAct.interactionRecord[17] = 1;
    // The character stands at the origin, so the way to the polygon equals its position. The
    // direction is not scaled to length 1, unlike the facing of the level-up.
    const Vector4 toPolygon = {2.0f, 0.0f, 4.0f, 0.0f};
    const std::pair<zk_uint8, Vector4> cases[] = {
        {0, {1.0f, 0.0f, 0.0f, 0.0f}}, {1, {-1.0f, 0.0f, 0.0f, 0.0f}}, {2, toPolygon}};
    // Choice 0 takes the polygon's forward axis, choice 1 its opposite, and choice 2 the direction
    // from the character to the polygon. The position is the same in all three.
    for (const auto& [choice, facing] : cases) {
        lever.stateAct.interactionRecord[19] = choice;
        ChrEventApproach approach;
        ChrEventSubActionCtrl::SetupApproachFromTarget(&approach, &character, &lever);
        EXPECT_EQ(approach.usePosition, 1);
        EXPECT_EQ(approach.useFacing, 1);
        ExpectNear(approach.position, {2.0f, 0.0f, 4.0f, 1.0f});
        ExpectNear(approach.facing, facing);
    }
    // Byte 17 at 0 switches the position off and facing choice 3 switches the facing off, so the
    // polygon is present but goes unused.
    lever.stateAct.interactionRecord[17] = 0;
    lever.stateAct.interactionRecord[19] = 3;
    ChrEventApproach approach;
    ChrEventSubActionCtrl::SetupApproachFromTarget(&approach, &character, &lever);
    EXPECT_EQ(approach.usePosition, 0);
    EXPECT_EQ(approach.useFacing, 0);
}

// ---- Doors

TEST_F(SubActionTest, ADoorIsAcceptedByItsSideAndALockedDoorAsKind21WhateverTheRequest) {
    MapObjectFake door(true);
    // The door faces +z from the origin; a character at z = -1 stands in front (the polygon is
    // ahead of it along the door's forward axis), one at z = +1 behind.
    door.PutApproach(191, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    ChrEventDoorActionCtrl doorAction;
    // Request 5 gives 18 in front and 17 behind, request 6 gives 19 in front and 20 behind. The
    // requests 7 and 13 are no door requests and are refused on both sides tried.
    struct Case {
        zk_float32 z;
        zk_int32 request;
        zk_int32 kind;
    } cases[] = {{-1.0f, 5, 18}, {1.0f, 5, 17}, {-1.0f, 6, 19}, {1.0f, 6, 20}, {-1.0f, 7, 0}, {1.0f, 13, 0}};
    for (const Case& c : cases) {
        character.PlaceAt({0.0f, 0.0f, c.z, 1.0f});
        EXPECT_EQ(doorAction.Accept(&character, {c.request, &door}), c.kind) << c.z << " " << c.request;
    }
    // A door of kind 3 answers 21 even to the requests 7 and 0, of which an ordinary door refuses
    // 7 above. Neither the side nor the request plays a part.
    MapObjectFake kind3(true, false, false, 3);
    kind3.PutApproach(191, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    for (zk_int32 request : {5, 6, 7, 0}) EXPECT_EQ(doorAction.Accept(&character, {request, &kind3}), 21);
    MapObjectFake notADoor;
    EXPECT_EQ(doorAction.Accept(&character, {5, &notADoor}), 0);
}

TEST_F(SubActionTest, DoorApproachDependsOnKindAndWhetherThePlayerOpensIt) {
    MapObjectFake door(true);
    // P = (10, 0, 0), forward Z = +x, so the side axis X = up x Z = (0, 0, -1).
    door.PutApproach(191, {10.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    EventCharacter<PlayerCtrl> player;
    // The x and z are offsets along the door's own axes, so the world position is P + x * X + z *
    // Z = (10 + z, 0, -x). For kind 17 with a player, x = -0.1 and z = 0.7 give (10.7, 0, 0.1).
    // Another character stands at x = -0.2 instead, and for the kinds 18 and 19 a player stands
    // 0.1 farther back.
    struct Case {
        zk_int32 kind;
        bool player;
        zk_float32 x, z;
        bool facesBack;
    } cases[] = {{17, true, -0.1f, 0.7f, true},   {17, false, -0.2f, 0.7f, true},
                 {18, true, -0.7f, -0.9f, false}, {18, false, -0.7f, -0.8f, false},
                 {19, true, 0.5f, -1.93f, false}, {19, false, 0.5f, -1.83f, false},
                 {20, true, 0.1f, -0.3f, true},   {21, false, 0.0f, 0.8f, true}};
    ChrEventDoorActionCtrl doorAction;
    for (const Case& c : cases) {
        ChrEventContext context = Context(&door, c.kind, 5);
        if (c.player) context.character = &player;
        ChrEventApproach approach;
        // Set to 1 beforehand, so that the 0 checked below proves that a door clears the flag and
        // does not merely leave it alone.
        approach.placeAtOnce = 1;
        doorAction.SetupApproach(&approach, context);
        EXPECT_EQ(approach.usePosition, 1);
        EXPECT_EQ(approach.useFacing, 1);
        EXPECT_EQ(approach.placeAtOnce, 0);
        ExpectNear(approach.position, {10.0f + c.z, 0.0f, -c.x, 1.0f});
        ExpectNear(approach.facing, {c.facesBack ? -1.0f : 1.0f, 0.0f, 0.0f, 0.0f});
    }
    // This door has no approach polygon. Both flags start at 1 and have to be cleared, or the
    // character would approach a position that was never filled in.
    MapObjectFake bare(true);
    ChrEventApproach approach;
    approach.usePosition = approach.useFacing = 1;
    doorAction.SetupApproach(&approach, Context(&bare, 17, 5));
    EXPECT_EQ(approach.usePosition, 0);
    EXPECT_EQ(approach.useFacing, 0);
}

TEST_F(SubActionTest, DoorHandsReachTheHandlesUntilTheDoorIsOpen) {
    MapObjectFake door(true);
    // A hand goes 0.1 from the handle along the polygon's forward axis, or against it for kind 19.
    // Polygon 191 faces +z, so kind 17 gives z = 0.1 and kind 19 gives z = -0.1. For kind 21 the
    // right hand uses 192, which faces -z, and so also ends at z = -0.1.
    door.Put(191, {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    door.Put(192, {-1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
    ChrEventDoorActionCtrl doorAction;
    ChrEventHandTargets hands;
    doorAction.GetHandTargets(&hands, Context(&door, 17));
    EXPECT_EQ(hands.valid, 1);
    ExpectNear(hands.left, {1.0f, 1.0f, 0.1f, 1.0f});
    hands = {};
    doorAction.GetHandTargets(&hands, Context(&door, 19));
    ExpectNear(hands.right, {1.0f, 1.0f, -0.1f, 1.0f});
    hands = {};
    doorAction.GetHandTargets(&hands, Context(&door, 21));
    ExpectNear(hands.left, {1.0f, 1.0f, 0.1f, 1.0f});
    ExpectNear(hands.right, {-1.0f, 1.0f, -0.1f, 1.0f});
    // The targets are not reset before this call: valid is still 1 from kind 21, so the action has
    // to write the 0 itself for a kind that is not a door's.
    doorAction.GetHandTargets(&hands, Context(&door, 9));
    EXPECT_EQ(hands.valid, 0);
    door.Break();
    doorAction.GetHandTargets(&hands, Context(&door, 17));
    EXPECT_EQ(hands.valid, 0);
}

TEST_F(SubActionTest, ADoorCancelsWhenItRefusesToStartAndEndsWhenReleasedFromTheMotion) {
    MapObjectFake door(true, false, true);
    ChrEventDoorActionCtrl doorAction;
    const ChrEventContext context = Context(&door, 17, 17);
    // A refusal shows at once on entering phase 2: the cancel is requested, counter 5 stays at 0
    // because no motion starts, and the next update ends the interaction.
    door.stateAct.operatorValid = false;
    doorAction.EnterPhase2(context);
    EXPECT_TRUE(doorAction.IsCancelRequested());
    EXPECT_EQ(character.status.requestCounters[5], 0);
    EXPECT_EQ(doorAction.UpdatePhase2(context), 0);
    doorAction.Reset();
    EXPECT_FALSE(doorAction.IsCancelRequested());

    door.stateAct.operatorValid = true;
    doorAction.EnterPhase2(context);
    EXPECT_EQ(character.status.eventActionCategory, 120);
    SetEventNode(true);
    // The door now runs an animation and is marked, which releases the action. It still stays in
    // phase 2, because the event node is active and the motion has not ended.
    door.ctrl.state = door.ctrl.animation = 1;
    door.stateAct.Mark(true);
    EXPECT_EQ(doorAction.UpdatePhase2(context), 2);
    EXPECT_TRUE(doorAction.IsReleased());
    // Breaking off while the door is still moving ends nothing; once it is idle the exit does.
    character.manipulator.SetBit2(ChrEventSubActionCtrl::kBitBreakOff, true);
    EXPECT_EQ(doorAction.UpdatePhase2(context), 2);
    EXPECT_TRUE(door.ctrl.operations == 0);
    SetEventNode(false);
    EXPECT_EQ(doorAction.UpdatePhase2(context), 0);
    // Once the animation is gone, leaving phase 2 with the break-off bit still set operates the
    // door once and raises counter 6. The door was built with a gimmick, which ending a target
    // event needs.
    door.ctrl.animation = MapObjStateActComponent::kNoAnimation;
    doorAction.ExitPhase2(context);
    EXPECT_EQ(door.ctrl.operations, 1);
    EXPECT_EQ(character.status.requestCounters[6], 1);
}

// ---- Fog walls

TEST_F(SubActionTest, FogWallAlignmentMovesTheApproachOnlyWhenFartherThanPointSixFromThePlane) {
    MapObjectFake wall(false, true);
    wall.PutApproach(190, {0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    struct Case {
        zk_float32 z;
        bool moves;
    } cases[] = {{0.0f, true}, {4.4f, false}, {4.5f, false}, {4.3f, true}};
    // The wall's plane is at z = 5, so the distances are 5, 0.6, 0.5 and 0.7, and the exact 0.6
    // does not count as farther. A moved approach keeps the character's x of 1 and goes to z = 5 -
    // 0.6 = 4.4.
    for (const Case& c : cases) {
        character.PlaceAt({1.0f, 0.0f, c.z, 1.0f});
        ChrEventApproach approach;
        approach.facing = {0.0f, 0.0f, 1.0f, 0.0f};
        // The sevens are a marker: when the wall is near enough, they have to come back unchanged.
        approach.position = {7.0f, 7.0f, 7.0f, 1.0f};
        ChrEventWhiteDoorActionCtrl::AlignToWall(&approach, Context(&wall, 9));
        EXPECT_EQ(approach.usePosition, c.moves ? 1 : 0) << c.z;
        ExpectNear(approach.position,
                   c.moves ? Vector4{1.0f, 0.0f, 4.4f, 1.0f} : Vector4{7.0f, 7.0f, 7.0f, 1.0f});
    }
}

TEST_F(SubActionTest, AFogWallStartsOnTheSignalOnceAndPassesWhenTheWallOpens) {
    MapObjDoorServicesFake gates;
    gates.positions[&character] = {0.0f, 0.0f, -1.0f, 1.0f};
    MapObjectFake wall(false, true);
    ChrEventWhiteDoorActionCtrl action;
    EXPECT_EQ(action.Accept(&character, {24, &wall}), 9);
    EXPECT_EQ(action.Accept(&character, {37, &wall}), 10);
    EXPECT_EQ(action.Accept(&character, {26, &wall}), 0);
    const ChrEventContext context = Context(&wall, 9, 24);
    action.EnterPhase2(context);
    EXPECT_EQ(character.status.eventActionCategory, 70);
    EXPECT_EQ(action.UpdatePhase2(context), 2);
    // The test sets the signal once and does not clear it. The two updates that follow must still
    // acquire the passage only once, which the action remembers until Reset.
    character.status.SetStatusFlag(ChrStatusFlag::EventSignal, true);
    EXPECT_EQ(action.UpdatePhase2(context), 2);
    EXPECT_EQ(action.UpdatePhase2(context), 2);
    EXPECT_EQ(gates.acquireCalls, 1) << "the target event starts the passage once";
    // In mode 0 the gate is passable once the enemy generators let it be.
    wall.wall.SetMode(0);
    EXPECT_EQ(action.UpdatePhase2(context), 4);
    action.Reset();
    EXPECT_FALSE(action.HasStartedTarget());
}

// ---- Gimmicks, kicks, bonfires

TEST_F(SubActionTest, GimmickRequestsMapToTheirKindsAndKind4ApproachesFromPolygon190) {
    ChrEventGimmickActionCtrl gimmick;
    MapObjectFake lever;
    // The requests 18 and 21 lead to the same kind 2. Request 5, which a door takes, gives 0 and
    // is refused here.
    const std::pair<zk_int32, zk_int32> cases[] = {{11, 3},  {18, 2},  {21, 2},  {19, 1},  {36, 4},
                                                   {38, 22}, {40, 32}, {41, 31}, {42, 33}, {5, 0}};
    for (const auto& [request, kind] : cases) EXPECT_EQ(gimmick.Accept(&character, {request, &lever}), kind);
    lever.Put(190, {1.0f, 0.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    lever.Put(198, {1.0f, 1.0f, 0.0f, 1.0f});
    ChrEventApproach approach;
    gimmick.SetupApproach(&approach, Context(&lever, 4));
    EXPECT_EQ(approach.usePosition, 1);
    EXPECT_EQ(approach.useFacing, 1);
    ExpectNear(approach.position, {1.0f, 0.0f, 2.0f, 1.0f});
    // Kind 4 faces against the polygon's forward axis, so the +z of polygon 190 becomes -z.
    ExpectNear(approach.facing, {0.0f, 0.0f, -1.0f, 0.0f});
    EXPECT_EQ(gimmick.GetMotionVariant(&character, &lever, 4), 3);
    ChrEventHandTargets hands;
    gimmick.GetHandTargets(&hands, Context(&lever, 4));
    EXPECT_EQ(hands.valid, 0);
    gimmick.GetHandTargets(&hands, Context(&lever, 3));
    EXPECT_EQ(hands.valid, 1);
    // The left hand goes exactly to polygon 198, without the offset of 0.1 that the doors add.
    ExpectNear(hands.left, {1.0f, 1.0f, 0.0f, 1.0f});
}

TEST_F(SubActionTest, GimmickPhasesFollowTheTargetAndTheTargetRecordJumps) {
    ChrEventGimmickActionCtrl gimmick;
    MapObjectFake lever;
    ChrEventContext context = Context(&lever, 3, 11);
    gimmick.EnterPhase2(context);
    EXPECT_EQ(character.status.eventActionCategory, 20);
    EXPECT_EQ(gimmick.UpdatePhase2(context), 2);
    EXPECT_FALSE(gimmick.IsReleased());
    lever.stateAct.Mark(true);
    lever.ctrl.state = lever.ctrl.animation = 4;
    EXPECT_EQ(gimmick.UpdatePhase2(context), 4);
    EXPECT_TRUE(gimmick.IsReleased());
    // Kinds 26, 29 and 35 jump by the target record's bits only.
    context.kind = 29;
    // The object is still marked and running, which took kind 3 to phase 4 just before. For kind
    // 29 that changes nothing until a bit is set in the target record.
    EXPECT_EQ(gimmick.UpdatePhase2(context), 2);
    character.target.requestFlags = ChrTargetRecord::kRequestEvent;
    EXPECT_EQ(gimmick.UpdatePhase2(context), 4);
    character.target.requestFlags = ChrTargetRecord::kRequestEventPhase5;
    EXPECT_EQ(gimmick.UpdatePhase2(context), 5);
    // Request 18 stays in phase 2.
    context = Context(&lever, 2, 18);
    // The phase 5 bit is still set in the target record and the object is still running, yet
    // request 18 heeds neither.
    EXPECT_EQ(gimmick.UpdatePhase2(context), 2);

    gimmick.EnterPhase4(context);
    EXPECT_EQ(character.status.requestCounters[10], 1);
    // Phase 4 lasts as long as the event node is active. Phase 5 is then asked with the node off
    // and ends.
    SetEventNode(true);
    EXPECT_EQ(gimmick.UpdatePhase4(context), 4);
    SetEventNode(false);
    EXPECT_EQ(gimmick.UpdatePhase5(context), 0);
    gimmick.EnterPhase5(context);
    EXPECT_EQ(lever.ctrl.operations, 1);
    EXPECT_EQ(character.status.requestCounters[6], 1);
}

TEST_F(SubActionTest, KickAndBonfireStartTheObjectOnTheAnimationSignal) {
    MapObjectFake ladder;
    ChrEventKickGimmickActionCtrl kick;
    EXPECT_EQ(kick.Accept(&character, {26, &ladder}), 5);
    EXPECT_EQ(kick.Accept(&character, {33, &ladder}), 6);
    EXPECT_EQ(kick.Accept(&character, {13, &ladder}), 0);
    EXPECT_FALSE(kick.IsCancellable());
    ChrEventKindleBonfireActionCtrl bonfire;
    EXPECT_EQ(bonfire.Accept(&character, {13, &ladder}), 8);
    EXPECT_EQ(bonfire.Accept(&character, {26, &ladder}), 0);

    // The kindling is started on the signal only (without a game no bonfire answers it).
    SetEventNode(true);
    // The event node is active throughout, so the motion counts as running. The signal releases
    // the action but does not end its phase, which is why both updates return 2.
    const ChrEventContext context = Context(&ladder, 8, 13);
    EXPECT_EQ(bonfire.UpdatePhase2(context), 2);
    EXPECT_FALSE(bonfire.IsReleased());
    character.status.SetStatusFlag(ChrStatusFlag::EventSignal, true);
    EXPECT_EQ(bonfire.UpdatePhase2(context), 2);
    EXPECT_TRUE(bonfire.IsReleased());
    EXPECT_EQ(kick.UpdatePhase2(Context(&ladder, 5, 26)), 2);
    // The motion is done once the basic-movement node has both bits 0x6.
    character.motion.nodeStates[kNodeSlotBasicMovement] = 0x6;
    // The event node is still active here, so the two bits of the basic-movement node are enough
    // by themselves to end the motion.
    EXPECT_EQ(kick.UpdatePhase2(Context(&ladder, 5, 26)), 0);
}

// ---- Level-up and pick-up

TEST_F(SubActionTest, LevelUpAndPickUpAcceptEveryRequestAndFaceTheTarget) {
    ChrEventLevelUpActionCtrl levelUp;
    ChrEventPickUpItemActionCtrl pickUp;
    MapObjectFake bonfire;
    bonfire.PlaceAt({3.0f, 5.0f, 4.0f, 1.0f});
    // The request plays no part in the answer, not even a negative one; the kind is fixed for each
    // of the two actions.
    for (zk_int32 request : {0, 1, 13, 99, -5}) {
        EXPECT_EQ(levelUp.Accept(&character, {request, &bonfire}), 24);
        EXPECT_EQ(pickUp.Accept(&character, {request, &bonfire}), 16);
    }
    ChrEventApproach approach;
    approach.usePosition = 1;
    levelUp.SetupApproach(&approach, Context(&bonfire, 24));
    EXPECT_EQ(approach.usePosition, 0);
    EXPECT_EQ(approach.useFacing, 1);
    EXPECT_EQ(approach.placeAtOnce, 1);
    // The direction from the origin to (3, 5, 4) drops its height and is scaled to length 1: (3,
    // 0, 4) / 5 = (0.6, 0, 0.8).
    ExpectNear(approach.facing, {0.6f, 0.0f, 0.8f, 0.0f});

    // Only the kinds 37 and 38 turn to the item. Kind 16, which Accept answers, leaves the facing
    // alone, and none of the three uses a position.
    for (const auto& [kind, facing] : {std::pair<zk_int32, bool>{37, true}, {38, true}, {16, false}}) {
        ChrEventApproach item;
        pickUp.SetupApproach(&item, Context(&bonfire, kind));
        EXPECT_EQ(item.useFacing, facing ? 1 : 0) << kind;
        EXPECT_EQ(item.placeAtOnce, 1);
        EXPECT_EQ(item.usePosition, 0);
    }
    const std::pair<zk_int32, zk_int32> variants[] = {{16, 2}, {25, 3}, {37, 3}, {38, 3}, {24, 0}};
    for (const auto& [kind, variant] : variants)
        EXPECT_EQ(pickUp.GetMotionVariant(&character, &bonfire, kind), variant);
}

TEST_F(SubActionTest, LevelUpMovesThroughItsMenuPhaseByTheTargetRecordBits) {
    ChrEventLevelUpActionCtrl levelUp;
    MapObjectFake bonfire;
    const ChrEventContext context = Context(&bonfire, 24);
    levelUp.EnterPhase2(context);
    EXPECT_TRUE(levelUp.IsReleased());
    EXPECT_EQ(character.status.eventActionCategory, 510);
    // The last row sets two bits at once, and phase 5 wins over phase 3. With no bit set both
    // phases stay where they are, so the menu waits for the target record.
    struct Case {
        zk_uint32 bits;
        zk_int32 phase2;
        zk_int32 phase3;
    } cases[] = {{0, 2, 3},
                 {ChrTargetRecord::kRequestEventPhase3, 3, 3},
                 {ChrTargetRecord::kRequestEvent, 4, 4},
                 {ChrTargetRecord::kRequestEventPhase5 | ChrTargetRecord::kRequestEventPhase3, 5, 5}};
    for (const Case& c : cases) {
        character.target.requestFlags = c.bits;
        EXPECT_EQ(levelUp.UpdatePhase2(context), c.phase2) << c.bits;
        EXPECT_EQ(levelUp.UpdatePhase3(context), c.phase3) << c.bits;
    }
    // The entry methods are called one after the other without updates between them. Phase 4
    // raises counter 10 and phase 5 counter 6, the same two as for a gimmick.
    levelUp.EnterPhase3(context);
    EXPECT_TRUE(character.status.GetStatusFlag(ChrStatusFlag::EventSubAction));
    levelUp.EnterPhase4(context);
    levelUp.EnterPhase5(context);
    EXPECT_EQ(character.status.requestCounters[10], 1);
    EXPECT_EQ(character.status.requestCounters[6], 1);
    EXPECT_TRUE(bonfire.ctrl.operations == 0) << "a level-up tells the object nothing";
}

// ---- Ballistas

TEST_F(SubActionTest, TheBallistaStopsTurningOnceBusyForCharactersNotOnThePlayersBody) {
    MapObjectFake ballista;
    ballista.ctrl.state = ballista.ctrl.animation = 30;
    ballista.stateAct.SetSpeed(0.5f);
    ChrEventBallistaActionCtrl action;
    EXPECT_EQ(action.Accept(&character, {17, &ballista}), 7);
    EXPECT_EQ(action.Accept(&character, {18, &ballista}), 0);
    ChrEventContext context = Context(&ballista, 7, 17);
    // Before the first update the action has not noted the object as busy, so the rate is the
    // object's own 0.5. The update notes it, and from then on the body type decides.
    EXPECT_FLOAT_EQ(action.GetPlayRate(context), 0.5f);
    EXPECT_EQ(action.UpdatePhase2(context), 2);
    EXPECT_TRUE(action.IsObjectBusy());
    character.SetType(14);  // an enemy body
    EXPECT_FLOAT_EQ(action.GetPlayRate(context), 0.0f);
    character.SetType(1);  // the local player: class 2
    EXPECT_FLOAT_EQ(action.GetPlayRate(context), 0.5f);
    action.ExitPhase2(context);
    // The object still has its state 30, so the busy mark is the action's own note, which leaving
    // phase 2 clears.
    EXPECT_FALSE(action.IsObjectBusy());
}

TEST_F(SubActionTest, BallistaControlsChoosePhasesAndTheFinishCallRuns) {
    MapObjectFake ballista(false, false, true);
    ChrEventBallistaActionCtrl action;
    const ChrEventContext context = Context(&ballista, 7, 17);
    // Firing needs a busy object: on an idle one it stays in phase 2, on a busy one it gives 4. A
    // break-off gives 5 on an idle object but 4 on a busy one.
    struct Case {
        bool breakOff, fire, busy;
        zk_int32 phase;
    } cases[] = {{false, false, false, 2},
                 {true, false, false, 5},
                 {false, true, false, 2},
                 {true, false, true, 4},
                 {false, true, true, 4}};
    for (const Case& c : cases) {
        ballista.ctrl.state = ballista.ctrl.animation = c.busy ? 72 : 0;
        // Leaving phase 2 first drops the busy mark of the case before, so that each row starts
        // afresh.
        action.ExitPhase2(context);
        character.manipulator.SetBit2(ChrEventSubActionCtrl::kBitBreakOff, c.breakOff);
        character.manipulator.SetBit2(ChrEventSubActionCtrl::kBitBallistaFire, c.fire);
        EXPECT_EQ(action.UpdatePhase2(context), c.phase) << c.breakOff << c.fire << c.busy;
    }
    ballista.Break();
    // The fire bit and the busy state of the last row still stand and would give 4, so a broken
    // ballista takes precedence with 5.
    EXPECT_EQ(action.UpdatePhase2(context), 5);
    action.EnterPhase4(context);
    EXPECT_EQ(ballista.ctrl.operations, 1);
    ballista.stateAct.operatorValid = false;
    action.EnterPhase2(context);
    EXPECT_TRUE(action.IsCancelRequested());
    // The ballista is still broken, which gave 5 above, but a requested cancel comes first and
    // ends the action with 0.
    EXPECT_EQ(action.UpdatePhase2(context), 0);
}

// ---- Torches: the reach height comes from PlayerCommonParam

class TorchTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The modules are registered before the game starts, and the play is created before its
        // character manager is asked for the tables.
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameFrameRecord());
        tables =
            std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        character = std::make_unique<EventCharacter<CharacterCtrl>>();
        // The height of 1 adds to the reach from the parameter table, so the torch test has to
        // count from here and not from 0.
        character->PlaceAt({0.0f, 1.0f, 0.0f, 1.0f});
    }
    void TearDown() override {
        // The character and the tables are released before the game is torn down, because the
        // installer works on the game's character manager.
        character.reset();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<EventCharacter<CharacterCtrl>> character;
};

TEST_F(TorchTest, ATorchIsInReachWhenItsPolygonIsNotHigherThanTheParameter) {
    ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam,
                                ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(188, 1.5f)})));
    ChrEventLightTorchActionCtrl torch;
    MapObjectFake sconce;
    EXPECT_EQ(torch.Accept(character.get(), {28, &sconce}), 0);  // no polygon 200
    // The parameter is 1.5 and the character stands at height 1, so the limit is 2.5. A polygon at
    // exactly 2.5 is in reach and gives 13, one at 2.6 gives 12. Request 39 makes the same split:
    // 0 is in reach and gives 15, 3 is not and gives 14.
    struct Case {
        zk_float32 height;
        zk_int32 request;
        zk_int32 kind;
    } cases[] = {{2.5f, 28, 13}, {2.6f, 28, 12}, {0.0f, 39, 15}, {3.0f, 39, 14}};
    for (const Case& c : cases) {
        MapObjectFake object;
        object.Put(200, {0.0f, c.height, 0.0f, 1.0f});
        EXPECT_EQ(torch.Accept(character.get(), {c.request, &object}), c.kind) << c.height;
    }
    MapObjectFake object;
    object.Put(200, {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(torch.Accept(character.get(), {13, &object}), 0);
    // The 13 here is a kind, the torch in reach, while the 13 given to Accept just above is a
    // request, which the torch refuses although polygon 200 is present.
    EXPECT_EQ(torch.GetMotionVariant(character.get(), &object, 13), 4);
    EXPECT_FALSE(torch.IsCancellable());
}

}  // namespace ChrEventSubActionsTest
