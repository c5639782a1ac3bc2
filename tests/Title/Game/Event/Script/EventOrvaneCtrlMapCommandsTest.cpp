// The event script commands on map objects, event points, map areas and items, run through the
// controller over a game in play whose map has objects with their components, event points of
// each class, hit groups, lights, a group table and the ground under the objects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/NgpWriter.h"
#include "Fixtures/EventPointTableWriter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/Object/MapObjPhysicsTestSupport.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Game/Event/Script/EventScriptTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Game/Map/Environment/MapLightDataFake.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBulletLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralNavimeshLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralWindLocation.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Game/Map/ItemPack/MapObjLotPackTestSupport.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventOrvaneCtrlMapCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::I;

// The map in which the fixture binds its objects and activates its event points, so that command
// arguments find them by id.
constexpr zk_int32 kMap = EventFlagsTestSupport::kMap10_02;

// A controller bound to a map object: its target is what the test names.
class ObjectBoundCtrl : public EventOrvaneCtrl {
public:
    ObjectBoundCtrl() : EventOrvaneCtrl(ZKKR::GetDefaultHeap()) {}
    // The target is read when a command asks for it, so a test may set it after the task has
    // started. While it is null the controller stands for no object.
    GameEntity* GetTargetEntity() const override { return target; }
    GameEntity* target = nullptr;
};

// Fields not set here keep the defaults of the row. The type chooses the class of the point: in
// these tests 14 is wind, 17 damage, 18 bright, 19 and 20 the message disable zone, 22 a blood
// message, 7 navimesh and 4 a bullet point.
ZKTest::EventPointRowSpec Row(zk_uint32 id, zk_uint8 type) {
    ZKTest::EventPointRowSpec row;
    row.id = id;
    row.type = type;
    return row;
}

// The tolerance covers the rounding of rotations built from sines and a shortened pi. All four
// components count, so an axis with a stray w fails.
bool Near(const Vector4& a, const Vector4& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f &&
           std::fabs(a.w - b.w) < 1e-4f;
}

// Fixture that runs script commands against a loaded map. Tests fill the map through Object, Give
// and Points, or write into `record`, then call Run with a command id and its arguments and look
// at the component, point or manager that should have changed.
class MapCommandTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        objects.Bind(maps, kMap);
        definition = EventScriptTestSupport::ScriptTask::DefaultDefinition();
        StartTask(definition);
        // The task's area (slot 0) has handed its record over.
        recordArea.buildStep = MapAreaCtrl::kBuildStepCount;
        // A finished build step and the handed mark go together: commands on lights, hit groups
        // and part groups find the record through the area in slot 0.
        record.handed = true;
        ZKTest::SetMapAreaCtrl(maps, 0, &recordArea);
    }
    void TearDown() override {
        // The controller runs on what the script object started it with, so it stops before that
        // is released.
        ctrl.Stop();
        script.Release();
        ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
        // Tests put bare pointers to their own entities and lights into the record; clearing it
        // leaves none behind.
        recordArea.record.Clear();
        recordArea.buildStep = 0;
        // The points were made from pointArea and pointImage, so they go before those members do.
        // A test that never called Points passes through here as well.
        if (EventPointManager* points = events->GetPointManager()) points->OnAreaDeactivated(kMap);
        objects.Clear();
        // A wind test installs a manager from its own stack, so none may stay set.
        maps->SetWindSystem(nullptr);
        EventFlagsTest::TearDown();
    }
    // SetUp has already started a task with the default definition. A test that needs another one
    // stops the controller first and calls this again.
    void StartTask(const EventTaskCtrl::Definition& with) { ASSERT_TRUE(script.Start(ctrl, with)); }
    void Run(zk_int32 id, const Cells& arguments = {}) { EventScriptTestSupport::RunCommand(ctrl, id, arguments); }
    MapAreaCtrlOwner* LoadedArea() const { return objects.LoadedArea(); }
    // A map object of the event id in the task's map.
    MapEntity* Object(zk_int32 eventId, zk_uint8 partType = 1) {
        MapEntity* entity = objects.Object(eventId, partType);
        EXPECT_NE(LoadedArea(), nullptr);
        return entity;
    }
    template <class T, class... Args>
    T* Give(GameEntity* entity, Args... args) {
        // Arguments are taken by value, so an array arrives as a pointer and a MapParamRow as a
        // copy of its pointer and size. The bytes behind them have to outlive the component.
        T* component = new (ZKKR::GetDefaultHeap()) T(args...);
        entity->AddComponent(component);
        return component;
    }
    // The task's map gets event points of these rows; answers the area's locations by id.
    void Points(const std::vector<ZKTest::EventPointRowSpec>& rows) {
        // The image is a member because the table is built over its data and does not get the
        // vector itself. Calling Points twice in a test would replace the bytes under the first
        // table.
        pointImage = ZKTest::WriteEventPointTable(rows);
        pointArea.locationTable = ParamTable(pointImage.data(), pointImage.size());
        ASSERT_TRUE(events->GetPointManager()->OnAreaActivated(kMap, &pointArea));
    }
    // Points has to have run before: FindArea's answer is used without a check.
    MapGeneralLocation* Point(zk_int32 id) { return events->GetPointManager()->FindArea(kMap)->FindLocation(id); }
    // The location of the id as its kind's class T (null for another class).
    template <class T>
    T* Point(zk_int32 id) {
        // The null for another class lets a test prove that a point is not of class T, as the
        // bullet test does for point 810.
        return MapGeneralLocationCast<T>(Point(id));
    }

    EventScriptTestSupport::ScriptTask script;
    EventTaskCtrl::Definition definition;
    ObjectBoundCtrl ctrl;
    MapAreaCtrl recordArea{ZKKR::GetDefaultHeap(), nullptr};
    // A reference into the installed area, so that a test writing record.hitGroups or
    // record.lights changes what the commands find.
    MapAreaRecord& record = recordArea.record;
    MapObjectsTestSupport::TaskMapObjects objects;
    ZKTest::Bytes pointImage;
    MapAreaCtrl pointArea;
};

TEST_F(MapCommandTest, ObjectSwitchesReachTheirComponentsAndAMissingObjectOrComponentDoesNothing) {
    MapEntity* object = Object(10);
    auto* extra = Give<MapObjExtraComponent>(object);
    auto* slots = Give<MapSfxSlotComponent>(object);
    // Effects start on; these were switched off (their area group was not drawn).
    slots->SetEffectsActive(false);
    auto* door = Give<MapObjWhiteDoorComponent>(object);
    static const MapObjReactionTestSupport::Rows kRows;
    // The rows are static, so they outlast the component attached to them.
    MapObjReactionComponent* reaction = MapObjReactionTestSupport::Attach(*object, kRows);
    auto* stateActs = Give<MapObjStateActComponent>(object);
    StateActTest::World stateActWorld;
    StateActTest::FakeEntity stateActObject;
    stateActObject.states = StateActTest::SimpleStates();
    StateActCtrl& stateAct = *stateActWorld.Register(stateActObject);
    stateActs->SetCtrl(&stateAct);
    // A map object keeps these two for its look-ups.
    object->SetKeptReactionComponent(reaction);
    object->SetKeptStateActComponent(stateActs);

    Run(130702, {I(10), I(1)});
    // One command reaches two components: the enable reason of the extra component and the flags
    // and effects of the effect slots.
    EXPECT_NE(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, 0u);
    EXPECT_EQ(slots->flags, 0x2u);
    EXPECT_TRUE(slots->GetSlots().IsActive());
    // The slots' effects change only with the on bit: on again leaves them as they are.
    slots->GetSlots().SetActive(false);
    Run(130702, {I(10), I(7)});
    EXPECT_FALSE(slots->GetSlots().IsActive());
    // Now the opposite: active again by hand, so that the off command has something visible to
    // switch.
    slots->GetSlots().SetActive(true);
    Run(130702, {I(10), I(0)});
    EXPECT_EQ(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, 0u);
    EXPECT_EQ(slots->flags, 0u);
    EXPECT_FALSE(slots->GetSlots().IsActive());

    Run(131622, {I(10), I(3)});
    // Any value other than 0 blocks the guide; 3 shows that it is not compared with 1.
    EXPECT_TRUE(door->IsGuideBlocked());
    // The touch reaches the touch control, the target request finds no target to raise, and the
    // placement reset puts the object back at rest and touchable again.
    ASSERT_NE(reaction->GetTouchCtrl(), nullptr);
    Run(131632, {I(10)});
    EXPECT_TRUE(reaction->GetTouchCtrl()->IsTouched());
    Run(131634, {I(10)});
    // The scripted state is forced so that the reset has something to undo; from the resting state
    // the check below would prove nothing.
    reaction->GetStatus().motionState = MapObjTouchCtrl::kScripted4;
    Run(131652, {I(10)});
    EXPECT_FALSE(reaction->GetTouchCtrl()->IsTouched());
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kResting);

    // The signal takes the low 8 bits; only a different value sets the changed bit.
    Run(131636, {I(10), I(0x105)});
    EXPECT_EQ(stateAct.GetSignal(), 5);
    EXPECT_EQ(stateAct.GetStatus(), StateActCtrl::kInitial | StateActCtrl::kChanged);
    // The controller's update judges the change (and finds no action for its state).
    stateActWorld.manager->Update(0.0f);
    const zk_uint32 judged = stateAct.GetStatus();
    EXPECT_EQ(judged & StateActCtrl::kChanged, 0u);
    // 5 is already the signal, so the status must equal the one saved after the update, without
    // the changed bit.
    Run(131636, {I(10), I(5)});
    EXPECT_EQ(stateAct.GetStatus(), judged);
    // The user flag, and the remote lock for a value of 0.
    Run(131638, {I(10), I(2)});
    // The two commands read their value in opposite ways: 2 sets the user flag, 0 sets the remote
    // lock. The 4 that follows lifts the lock and leaves the user flag alone.
    Run(131651, {I(10), I(0)});
    EXPECT_TRUE(stateAct.GetUserFlag());
    EXPECT_TRUE(stateAct.IsRemoteLocked());
    Run(131651, {I(10), I(4)});
    EXPECT_TRUE(stateAct.GetUserFlag());
    EXPECT_FALSE(stateAct.IsRemoteLocked());
    // A null controller ignores everything.
    NullStateActCtrl none(ZKKR::GetDefaultHeap());
    stateActs->SetCtrl(&none);
    Run(131636, {I(10), I(9)});
    // 255 is the signal the null controller had before, so the 9 was dropped.
    EXPECT_EQ(none.GetSignal(), 255);

    // Physics attach needs both objects.
    MapEntity* second = Object(11);
    auto* physics = Give<MapObjPhysicsComponent>(second);
    // The first id is the carrier, the second argument its dummy polygon and the third the object
    // that gets attached. Carrier 99 does not exist, so the attached object keeps polygon 0.
    Run(131641, {I(99), I(7), I(11)});
    EXPECT_EQ(physics->GetCarrierDummyPoly(), 0);
    Run(131641, {I(10), I(7), I(11)});
    EXPECT_EQ(physics->GetCarrierDummyPoly(), 7);

    // Nothing for an id the map does not hold.
    Run(130702, {I(12), I(1)});
    Run(131636, {I(12), I(1)});
    // The reason was last cleared by the off command, so a command for id 12 that hit object 10 by
    // mistake would show here.
    EXPECT_EQ(extra->GetFlags() & MapObjExtraComponent::kEnableReason1, 0u);
}

TEST_F(MapCommandTest, TheStateActFlagAlsoHidesAndShowsTheObjectsPlacedKeyGuides) {
    MapEntity* object = Object(10);
    auto* stateActs = Give<MapObjStateActComponent>(object);
    StateActTest::World stateActWorld;
    StateActTest::FakeEntity stateActObject;
    stateActObject.states = StateActTest::SimpleStates();
    StateActCtrl& stateAct = *stateActWorld.Register(stateActObject);
    stateActs->SetCtrl(&stateAct);
    object->SetKeptStateActComponent(stateActs);
    // A box guide of 1 m a side, placed at a character; the second guide slot stays empty.
    std::vector<zk_uint8> row(EventKeyGuideRow::kSize, 0);
    const zk_float32 side = 1.0f;
    // The row is a plain byte image, so each float is copied in by its bytes; a cast and
    // assignment would depend on alignment.
    for (zk_size_t at : {4u, 8u, 12u}) std::memcpy(row.data() + at, &side, 4);
    row[22] = 180;
    row[24] = row[25] = 0xFF;
    row[27] = 180;
    EventKeyGuideRequest request;
    KeyGuideOptions::SetDefault(&request.options);
    EventKeyGuideCtrl guide;
    ASSERT_TRUE(guide.SetupRow(row.data(), row.size(), request));
    ZKTest::ChrRecordsTestCharacter anchor(3, 1);
    ASSERT_TRUE(guide.PlaceForTest(&anchor, events->GetKeyGuideManager(), nullptr));
    stateActs->SetKeyGuide(0, &guide);
    Run(131638, {I(10), I(1)});
    EXPECT_TRUE(stateAct.GetUserFlag());
    // The flag works the other way round for the guide: setting it hides the guide, clearing it
    // shows it.
    EXPECT_NE(guide.GetGuideFlags() & EventKeyGuideCtrl::kFlagHidden, 0);
    Run(131638, {I(10), I(0)});
    EXPECT_FALSE(stateAct.GetUserFlag());
    EXPECT_EQ(guide.GetGuideFlags() & EventKeyGuideCtrl::kFlagHidden, 0);
    // Without a state-act controller the guides still follow.
    stateActs->SetCtrl(nullptr);
    Run(131638, {I(10), I(1)});
    EXPECT_NE(guide.GetGuideFlags() & EventKeyGuideCtrl::kFlagHidden, 0);
    // The guide is a local, so the component has to let go of it before it is reset and destroyed.
    stateActs->SetKeyGuide(0, nullptr);
    guide.Reset();
}

TEST_F(MapCommandTest, AnObjectBoundTaskFindsItsOwnTargetForItsId) {
    MapEntity* mapped = Object(10);
    // Two objects could answer for id 10: this one through the map's look-up and `own` through the
    // controller. Both have a door, so the door that reacts shows which was chosen.
    auto* mappedDoor = Give<MapObjWhiteDoorComponent>(mapped);
    MapEntity own;
    auto* ownDoor = Give<MapObjWhiteDoorComponent>(&own);
    // The definition is taken at the start of a task, so the running one has to stop before the
    // kind and target id can change.
    ctrl.Stop();
    definition.kind = EventTaskCtrl::kKindObject;
    definition.targetId = 10;
    StartTask(definition);
    ctrl.target = &own;
    Run(131622, {I(10), I(1)});
    EXPECT_TRUE(ownDoor->IsGuideBlocked());
    EXPECT_FALSE(mappedDoor->IsGuideBlocked());
}

TEST_F(MapCommandTest, ItemPacksSpawnWhenMissingAndWithdrawWithTheirMark) {
    MapObjLotPackTest::Installed lots(700, 4321);
    std::vector<zk_uint8> instance(40, 0);
    const zk_int32 lotId = 700;
    // The lot id is written into the raw instance bytes at the place where the pack reads it. The
    // drop and the box share these bytes and so the same lot.
    std::memcpy(&instance[MapObjLotPack::kLotIdAt], &lotId, 4);
    MapParamRow row;
    row.data = instance.data();
    row.size = instance.size();
    MapEntity* object = Object(10);
    // Loaded and with a visible model, so the drop's pack is shown and stays.
    ZKTest::BackreadLevels levels;
    levels.Set(3);
    levels.GiveTo(object);
    Give<MapModelComponent>(object);
    auto* drop = Give<MapObjItemDropComponent>(object, row);
    auto* box = Give<MapObjTreasureBoxComponent>(object, MapParamRow(), row, static_cast<zk_uint8>(1));
    Run(131411, {I(10), I(1)});
    // The second run is there to show that a component whose pack is already out gets no other
    // one; the count stays at 2.
    Run(131411, {I(10), I(1)});
    EXPECT_EQ(lots.PackCount(), 2) << "one pack each, placed once";
    // One pack goes: the item drop's before the treasure box's.
    Run(131412, {I(10)});
    EXPECT_FALSE(drop->GetPack().IsAlive());
    EXPECT_TRUE(box->GetPack().IsAlive());
    // Value 0 withdraws like the command before it. The drop's pack is already gone, so this time
    // the box's goes.
    Run(131411, {I(10), I(0)});
    EXPECT_FALSE(box->GetPack().IsAlive());
    // The drop places its lot afresh; the box's slots were offered already.
    Run(131411, {I(10), I(1)});
    EXPECT_TRUE(drop->GetPack().IsAlive());
    EXPECT_FALSE(box->GetPack().IsAlive());
}

TEST_F(MapCommandTest, AReactionRangeReachesTheEntitiesWhoseEventIdsLieInItOnceTheAreaListsThem) {
    MapEntityTable table;
    MapAreaCtrl area;
    area.entityTable = &table;
    // This area takes the place of the fixture's in slot 0, because the test needs one with an
    // entity list. It is taken out again at the end, while it still exists.
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    struct Member {
        MapEntity* entity;
        MapObjReactionComponent* reaction;
    };
    std::vector<Member> members;
    // The ids run past both ends of the range 99 to 100 used below, and members 0 to 3 follow them
    // in order.
    for (const zk_int32 id : {98, 99, 100, 101}) {
        MapEntity* entity = Object(id);
        members.push_back({entity, Give<MapObjReactionComponent>(entity)});
        entity->SetKeptReactionComponent(members.back().reaction);
        table.entries.push_back(entity);
    }
    auto requests = [&](zk_int32 i) { return members[static_cast<zk_size_t>(i)].reaction->GetRequests().size(); };
    // Before state 12 the area has no entity list.
    area.buildStep = 11;
    // The range 0 to 200 covers all four objects, so only the build step can be what keeps the
    // command from reaching them.
    Run(131613, {I(0), I(200)});
    EXPECT_EQ(requests(0), 0u);
    area.buildStep = 12;
    // A range whose first id is above its last holds nothing; the ends are not swapped.
    Run(131613, {I(100), I(99)});
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(requests(i), 0u) << i;
    // Both ends belong to the range: 99 and 100 get a request, 98 and 101 do not.
    Run(131613, {I(99), I(100), I(1)});
    EXPECT_EQ(requests(0), 0u);
    ASSERT_EQ(requests(1), 1u);
    EXPECT_EQ(requests(2), 1u);
    EXPECT_EQ(requests(3), 0u);
    const MapObjReactionRequest& request = members[1].reaction->GetRequests()[0];
    EXPECT_EQ(request.kind, 1);
    // The command names no id and no position, so the request carries -1 and 0 for them.
    EXPECT_EQ(request.id, -1);
    EXPECT_EQ(request.hasPosition, 0);
    // Another kind is kind 0.
    Run(131613, {I(98), I(98), I(5)});
    EXPECT_EQ(members[0].reaction->GetRequests()[0].kind, 0);
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

// Answers the owner for a prefab's owner entry.
class OwnerFactory : public PrefabPartsEntityFactory {
public:
    // Every entry gets the same entity, whatever parent or index is asked for, and nothing is
    // created. With `owner` left null it plays a prefab whose owner cannot be made.
    GameEntity* CreatePartsEntity(GameEntity*, zk_uint32) override { return owner; }
    GameEntity* owner = nullptr;
};

TEST_F(MapCommandTest, APrefabPartInTheRangePassesItsReactionToThePrefabsOwner) {
    ZKTest::PfbbPrefab pfbb;
    pfbb.nodes = {{PrefabOwnerComponent::kOwnerEntryKind, {}}};
    // The image is kept in a local for the whole test because SetData is given its address.
    const ZKTest::Bytes bytes = ZKTest::WritePfbb(pfbb).bytes;
    PrefabBinaryData prefabData(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(prefabData.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    const PrefabLib::PfPrefabProject project = prefabData.GetProject();
    MapEntityTable table;
    MapAreaCtrl area;
    area.buildStep = 12;
    area.entityTable = &table;
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    // The owner lies outside the range; the part (kind 4) and a part of kind 1 inside it.
    MapEntity* owner = Object(5);
    auto* ownerReaction = Give<MapObjReactionComponent>(owner);
    owner->SetKeptReactionComponent(ownerReaction);
    MapEntity* part = Object(100, 4);
    auto* partReaction = Give<MapObjReactionComponent>(part);
    OwnerFactory factory;
    factory.owner = owner;
    auto* prefab = Give<PrefabOwnerComponent>(part, project, &factory);
    // The owner is fetched from the factory here, so changing factory.owner later does not affect
    // this part.
    ASSERT_TRUE(prefab->Initialize());
    ASSERT_EQ(prefab->GetOwner(0), owner);
    MapEntity* notAPart = Object(101, 1);
    auto* notAPartReaction = Give<MapObjReactionComponent>(notAPart);
    notAPart->SetKeptReactionComponent(notAPartReaction);
    // It gets the same prefab and owner as the real part, so the part type is the one difference
    // that can decide who takes the request.
    Give<PrefabOwnerComponent>(notAPart, project, &factory)->Initialize();
    table.entries = {owner, part, notAPart};
    Run(131613, {I(100), I(101)});
    // Exactly one: the owner's own id 5 is outside the range, and the entity of kind 1 did not
    // pass its request on.
    EXPECT_EQ(ownerReaction->GetRequests().size(), 1u);
    EXPECT_TRUE(partReaction->GetRequests().empty());
    EXPECT_EQ(notAPartReaction->GetRequests().size(), 1u) << "only a part of kind 4 hands it on";
    // A part whose prefab names no owner takes the request itself.
    factory.owner = nullptr;
    MapEntity* orphan = Object(102, 4);
    auto* orphanReaction = Give<MapObjReactionComponent>(orphan);
    Give<PrefabOwnerComponent>(orphan, project, &factory)->Initialize();
    table.entries.push_back(orphan);
    Run(131613, {I(102), I(102)});
    EXPECT_EQ(orphanReaction->GetRequests().size(), 1u);
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

TEST_F(MapCommandTest, EventPointsActOnlyOnTheirOwnClass) {
    ZKTest::EventPointRowSpec navimesh = Row(200, 7);
    // The sphere of radius 0.4 sits in the middle of cell (1, 1), so it touches the two faces of
    // that cell and not the neighbours.
    navimesh.position[0] = 1.5f, navimesh.position[2] = 1.5f;
    navimesh.shape = EventLocationRow::kSphere;
    navimesh.size[0] = 0.4f;
    Points({Row(100, 19), Row(150, 20), navimesh, Row(300, 17), Row(400, 14), Row(500, 18), Row(600, 22),
            Row(700, 2)});
    // The disable zone, listed from its making: 5 disables it, 0 enables it again.
    SignManager* signs = game->GetSignManager();
    ASSERT_NE(signs, nullptr);
    // Counting instead of searching shows a double entry as well as a missing one.
    const auto listed = [&](zk_int32 id) {
        const auto& areas = signs->GetEventAreaManager()->GetAreas();
        return std::count_if(areas.begin(), areas.end(),
                             [&](const MapGeneralBloodMsgDisableLocation* r) { return r->GetEventId() == id; });
    };
    auto* zone = Point<MapGeneralBloodMsgDisableLocation>(100);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(listed(100), 1);
    Run(131101, {I(100), I(0)});
    // Enabling an enabled zone must not list it a second time.
    EXPECT_EQ(listed(100), 1) << "already enabled";
    Run(131101, {I(100), I(5)});
    EXPECT_FALSE(zone->IsEnabled());
    EXPECT_EQ(listed(100), 0);
    Run(131101, {I(100), I(0)});
    EXPECT_EQ(listed(100), 1);
    Run(131101, {I(150), I(5)});
    EXPECT_FALSE(Point<MapGeneralBloodMsgDisableLocation>(150)->IsEnabled());
    // A point of another class, or none, is left alone.
    Run(131101, {I(700), I(0)});
    Run(131101, {I(701), I(0)});
    EXPECT_NE(Point(700), nullptr);

    // Navigation faces of the point's sphere (the two faces of cell (1, 1) of the map's graph):
    // kind 0 gives the mark 0, which does nothing; marks go in and out; costs set the face type.
    if (maps->FindAreaIndex(kMap) < 0) ZKTest::SetMapTable(maps, {kMap});
    ZKTest::NgpGridOptions options;
    options.area = maps->FindAreaIndex(kMap);
    options.cellsX = 4;
    options.cellsZ = 4;
    // The starting flags are not 0, so the checks also show that marks and costs leave the other
    // bits alone.
    options.flags = 0x4F;
    const ZKTest::Bytes mesh = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    NvNaviGraphData* graph = NvNaviGraphData::Create(GetSystemHeapAllocator());
    graph->AddRef();
    ASSERT_TRUE(graph->Load(mesh.data(), static_cast<zk_int64>(mesh.size())));
    NvNaviGraphWorld* world = game->GetNavigationSystem()->GetGraphWorld();
    ASSERT_TRUE(world->AddGraphData(graph));
    const NvNaviGraphParts& part = *graph->GetPart(0);
    // Each cell has two triangles and a row has four cells, so cell (1, 1) starts at face 2 * 5 =
    // 10 and its second triangle is 11.
    const zk_int32 face = 2 * (1 * 4 + 1);
    Run(132131, {I(200), I(0)});
    EXPECT_EQ(part.GetTriangleFlags(face), 0x4Fu);
    // Kind 2 sets 256 and kind 4 sets 1024. The marks add up, and the command that takes kind 2
    // away leaves 1024 in place.
    Run(132131, {I(200), I(2)});
    Run(132131, {I(200), I(4)});
    EXPECT_EQ(part.GetTriangleFlags(face), 0x4Fu | 256u | 1024u);
    EXPECT_EQ(part.GetTriangleFlags(face + 1), 0x4Fu | 256u | 1024u);
    EXPECT_EQ(part.GetTriangleFlags(0), 0x4Fu) << "outside the sphere";
    Run(132132, {I(200), I(2)});
    EXPECT_EQ(part.GetTriangleFlags(face), 0x4Fu | 1024u);
    Run(132133, {I(200), I(8)});
    // The cost replaces the face type: from 0x44F the old 0x48 goes, 0x407 remains, and 88 comes
    // in. The 1024 set by the mark and the low three bits survive.
    EXPECT_EQ(part.GetTriangleFlags(face), 0x407u | 88u);
    Run(132133, {I(100), I(3)});
    EXPECT_EQ(part.GetTriangleFlags(face), 0x407u | 88u) << "a disable zone takes no cost";
    // The graph leaves the world before the test drops its reference, so the world does not hold a
    // graph the test has let go.
    world->RemoveGraphData(graph);
    graph->Unref();

    // The bright region's lit state, and the advice message (a blood message) switched at the sign
    // manager's message set once created.
    Run(132152, {I(500), I(9)});
    EXPECT_TRUE(Point<MapGeneralBrightLocation>(500)->IsLit());
    Run(132152, {I(500), I(0)});
    EXPECT_FALSE(Point<MapGeneralBrightLocation>(500)->IsLit());
    auto* message = Point<MapGeneralBloodMsgLocation>(600);
    ASSERT_NE(message, nullptr);
    // The message has no sign yet, so the switch is remembered in the point and takes effect when
    // CreateMessage makes the sign.
    Run(132221, {I(600), I(1)});
    EXPECT_TRUE(message->IsMessageEnabled());
    message->CreateMessage();
    IBloodMessageSetCtrl* messages = GetBloodMessageSetCtrl();
    ASSERT_NE(messages, nullptr);
    ASSERT_NE(messages->FindSign(message->GetSignHandle()), nullptr);
    EXPECT_TRUE(messages->IsEnabled(messages->FindSign(message->GetSignHandle())));
    // -1 switches the message off, unlike commands that take any value other than 0 as on. The
    // sign follows at once now that it exists.
    Run(132221, {I(600), I(-1)});
    EXPECT_FALSE(message->IsMessageEnabled());
    EXPECT_FALSE(messages->IsEnabled(messages->FindSign(message->GetSignHandle())));
}

TEST_F(MapCommandTest, ADamageRegionSwitchedOffAndOnTellsTheCharactersItsPhantomHolds) {
    // A sphere of radius 2 about the origin; its kind parameter is the damage region id.
    ZKTest::EventPointRowSpec row = Row(300, 17);
    row.shape = EventLocationRow::kSphere;
    row.size[0] = 2.0f;
    row.parameter = 4500;
    Points({row});
    auto* zone = Point<MapGeneralDamageLocation>(300);
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->IsPhantomRegistered());
    EXPECT_EQ(zone->GetRegionId(), 4500);
    // Two registered characters, one at the centre and one 5 m away, both touching the phantom.
    CharacterManager* characters = game->GetCharacterManager();
    ZKTest::ChrRecordsTestCharacter inside(3, characters->GetNextSerial());
    inside.SetChrType(14);
    inside.AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(&inside));
    ZKTest::ChrRecordsTestCharacter outside(4, characters->GetNextSerial());
    outside.SetChrType(14);
    outside.AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(&outside));
    Matrix44 away = Matrix44::Identity();
    // 5 m is outside the radius of 2, but the overlap is still reported for this character below,
    // to show that a report alone is not enough.
    away.row[3] = Vector4{5.0f, 0.0f, 0.0f, 1.0f};
    outside.SetWorldMatrix(away);
    EventPointManager* points = events->GetPointManager();
    points->RegisterCharacter(&inside);
    points->RegisterCharacter(&outside);
    EventPointChrInsideCheckManager* checks = points->GetInsideCheckManager();
    ASSERT_NE(checks, nullptr);
    checks->ReportBegin(zone, GameEntityHandle::FromCharacter(&inside));
    checks->ReportBegin(zone, GameEntityHandle::FromCharacter(&outside));
    // The reports only name candidates. The update tests each against the region's shape, so the
    // one at the centre enters and the one 5 m away does not.
    checks->Update();
    // Stepping in told the one inside it entered.
    EXPECT_EQ(inside.target.characterValue, 4500);
    EXPECT_EQ(inside.target.requestFlags, ChrTargetRecord::kRequestCharacterValue);
    EXPECT_EQ(outside.target.requestFlags, 0u);

    // Value 0 switches the region off (a leave, the second value), twice only once; 1 back on.
    inside.target = ChrTargetRecord();
    Run(131111, {I(300), I(0)});
    EXPECT_EQ(inside.target.characterSecondValue, 4500);
    EXPECT_EQ(inside.target.requestFlags, ChrTargetRecord::kRequestCharacterSecondValue);
    inside.target = ChrTargetRecord();
    Run(131111, {I(300), I(0)});
    // The region was off already, so nobody is told of a second leave.
    EXPECT_EQ(inside.target.requestFlags, 0u);
    Run(131111, {I(300), I(1)});
    // No new overlap was reported: the region still knows who stands in it and tells them as it
    // comes back on.
    EXPECT_EQ(inside.target.characterValue, 4500);
    EXPECT_EQ(inside.target.requestFlags, ChrTargetRecord::kRequestCharacterValue);
    EXPECT_EQ(outside.target.requestFlags, 0u);
    // Both managers hold the characters, which live on the stack, so each has to give them up
    // before the test ends.
    characters->UnregisterCharacter(&inside);
    characters->UnregisterCharacter(&outside);
    points->UnregisterCharacter(&inside);
    points->UnregisterCharacter(&outside);
}

TEST_F(MapCommandTest, AWindPointKeepsOneWindOfTheWindManager) {
    // An upright cylinder of radius 6 and height 4 at (1, 2, 3).
    ZKTest::EventPointRowSpec row = Row(400, 14);
    row.position[0] = 1.0f, row.position[1] = 2.0f, row.position[2] = 3.0f;
    row.rotation[1] = 40.0f;
    row.shape = EventLocationRow::kCylinder;
    row.size[0] = 6.0f;
    row.size[1] = 4.0f;
    Points({row});
    MapWindManager winds;
    MapWindManager* before = maps->GetWindSystem();
    maps->SetWindSystem(&winds);
    auto* point = Point<MapGeneralWindLocation>(400);
    ASSERT_NE(point, nullptr);
    // After the point come the priority, the lower and upper strength, the period, the inner
    // radius, the lifetime and five switches.
    const Cells arguments = {I(400), I(3), F(1.5f), F(2.5f), F(4.0f), F(5.0f), F(6.0f),
                             I(1),   I(0), I(1),    I(0),    I(1)};
    Run(132111, arguments);
    MapTargetDirectionalWind* first = point->GetWind();
    ASSERT_NE(first, nullptr);
    // One reference is the point's and the other the wind manager's.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_FLOAT_EQ(first->priority, 3.0f);
    const MapWindStrength& strength = first->strength;
    // Each strength fills two fields, and the period of 4.0 becomes the frequency 1 / 4 = 0.25,
    // used as both the lowest and the highest.
    const zk_float32 fields[8] = {1.5f, 1.5f, 2.5f, 2.5f, 0.25f, 0.25f, 5.0f, 6.0f};
    const zk_float32 given[8] = {strength.minStrength, strength.trough,       strength.maxStrength,
                                 strength.crest,       strength.minFrequency, strength.maxFrequency,
                                 first->innerRadius,   first->lifetime};
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(given[i], fields[i]) << i;
    // The switches 1, 0, 1, 0, 1 are the bits of 0x15, stored from bit 10 on.
    EXPECT_EQ(first->flags & MapWind::kKindBits, 0x15u << 10);
    EXPECT_FLOAT_EQ(first->radius, 6.0f);
    EXPECT_TRUE(Near(first->GetPosition(), point->GetPosition()));
    // The cylinder's height of 4 becomes the length of the direction. The turn of 40 about Y does
    // not tip it, so all of it stays in y.
    EXPECT_NEAR(first->direction.y, 4.0f, 1e-5f);
    // A second wind replaces the first, which the wind manager is asked to remove.
    Run(132111, arguments);
    // Both winds are listed for the moment: removal is only a flag until the manager's next
    // Update.
    ASSERT_EQ(winds.GetDirectionalWinds().size(), 2u);
    EXPECT_NE(winds.GetDirectionalWinds()[0]->flags & MapWind::kFlagRemove, 0u);
    winds.Update(0.0f);
    EXPECT_EQ(winds.GetDirectionalWinds().size(), 1u);
    Run(132112, {I(400)});
    EXPECT_EQ(point->GetWind(), nullptr);
    // After that update index 0 is the second wind, the one the command has just let go.
    EXPECT_NE(winds.GetDirectionalWinds()[0]->flags & MapWind::kFlagRemove, 0u);
    winds.Update(0.0f);
    EXPECT_TRUE(winds.GetDirectionalWinds().empty());
    // `winds` is about to go out of scope, so the map must not keep pointing at it.
    maps->SetWindSystem(before);
}

TEST_F(MapCommandTest, HitGroupsTakeOnlyTheModesSlotsAndValuesTheyDefine) {
    // Brightness 5 and 9; slot 241 variant 3 is 77, slot 255 variant 0 is 55, slot 240 variant 0 is 9.
    zk_uint8 row[68] = {5, 9};
    // A slot's byte is 4 + 4 * (slot - 240) + variant, so slot 241 variant 3 is byte 11 and slot
    // 255 variant 0 is byte 64.
    row[4 + 4 * 1 + 3] = 77;
    row[4 + 4 * 15] = 55;
    row[4] = 9;
    MapEntity a, b, other;
    auto* brightA = Give<MapHitBrightnessComponent>(&a, row, sizeof(row));
    auto* brightOther = Give<MapHitBrightnessComponent>(&other, row, sizeof(row));
    auto* physicsB = Give<MapHitPhysicsComponent>(&b);
    auto* slotsA = Give<MapHitMaterialSlotComponent>(&a, row, sizeof(row));
    // Group 5 has two members with different components. Each command passes over the one that
    // lacks what it needs, and group 6 shows that others are left out.
    record.hitGroups = {{5, &a}, {5, &b}, {6, &other}};

    Run(132151, {I(5), I(1)});
    EXPECT_EQ(brightA->GetBrightness(), 9);
    EXPECT_EQ(brightOther->GetBrightness(), 5);
    // Only modes 0 and 1 have a brightness; mode 2 would read the byte after them, so it must
    // change nothing.
    Run(132151, {I(5), I(2)});
    EXPECT_EQ(brightA->GetBrightness(), 9);
    Run(132153, {I(5), I(0)});
    EXPECT_FALSE(physicsB->IsEnabled());
    Run(132153, {I(5), I(1)});
    EXPECT_TRUE(physicsB->IsEnabled());

    Run(132161, {I(5), I(241), I(3)});
    EXPECT_EQ(slotsA->Resolve(241), 77);
    Run(132161, {I(5), I(255), I(0)});
    EXPECT_EQ(slotsA->Resolve(255), 55);
    Run(132161, {I(5), I(241), I(0)});
    Run(132161, {I(5), I(239), I(0)});
    // Variant 4 does not exist. Computed anyway it would be byte 8, the first variant of slot 241,
    // so slot 240 has to keep its 9.
    Run(132161, {I(5), I(240), I(4)});
    EXPECT_EQ(slotsA->Resolve(240), 9);
    EXPECT_EQ(slotsA->Resolve(241), 0);
    // A number below 240 is no slot and resolves to itself.
    EXPECT_EQ(slotsA->Resolve(239), 239);
}

TEST_F(MapCommandTest, PartGroupsSwitchTheirItemPacksOnAChangeOnly) {
    MapEntity part;
    auto* owner = Give<MapModelComponent>(&part);
    auto* drop = Give<MapObjItemDropComponent>(&part);
    record.partGroups = {{3, &part}};
    Run(132154, {I(3), I(0)});
    EXPECT_FALSE(owner->IsVisible());
    // The pack is shown by hand after the part was hidden, so a second "off" that acted without a
    // change would hide it again.
    drop->GetPack().Show(&part);
    Run(132154, {I(3), I(0)});
    EXPECT_TRUE(drop->GetPack().IsShown()) << "no change, no switch";
    Run(132154, {I(3), I(1)});
    EXPECT_TRUE(owner->IsVisible());
    // The part becomes visible, but its pack needs the backread level as well, and this entity was
    // never given one.
    EXPECT_FALSE(drop->GetPack().IsShown()) << "the part's level is not available";
}

TEST_F(MapCommandTest, LightsSwitchAtOnceWithoutATimeAndFadeAtItsInverseWithOne) {
    // Two lights of event 12010004 and one of 12010005 (environment records: no scene light).
    ZKTest::MapLightDataFake data;
    ZKTest::MapLightDataFake::Record light;
    light.type = MapLightCtrl::kEnvironment;
    light.eventId = 12010004;
    data.Add(light);
    data.Add(light);
    // The same record is altered and added again, so the first two lights keep event 12010004 and
    // only the third has 12010005.
    light.eventId = 12010005;
    data.Add(light);
    MapAreaLightCtrl lights{nullptr};
    ASSERT_TRUE(lights.Create(&data, nullptr));
    MapLightCtrl* first = lights.GetFirstLight();
    // The lights are linked in the order they were added, which is how the test tells them apart.
    MapLightCtrl* second = first->next;
    MapLightCtrl* otherId = second->next;
    record.lights = &lights;
    Run(132101, {I(12010004), I(1), F(2.0f)});
    // Fading on over 2 seconds is a speed of 1 / 2; fading off over 4 seconds is -1 / 4. The sign
    // gives the direction.
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(second->GetFadeSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(otherId->GetFadeSpeed(), 0.0f);
    Run(132101, {I(12010004), I(0), F(4.0f)});
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), -0.25f);
    Run(132101, {I(12010004), I(1), F(0.0f)});
    EXPECT_FLOAT_EQ(first->GetLevel(), 1.0f);
    // A time of 0 sets the level at once and also ends the fade of -0.25 that was still running.
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), 0.0f);
    // Leaving the time out works like a time of 0.
    Run(132101, {I(12010004), I(0)});
    EXPECT_FLOAT_EQ(second->GetLevel(), 0.0f);
    EXPECT_FLOAT_EQ(otherId->GetLevel(), 0.0f) << "untouched: it starts dark";
    // The lights are a local of this test, so the record drops them before it ends.
    record.lights = nullptr;
}

// A built area hands its record over with its last build step and takes it back as its teardown
// begins: a fade started before the unload keeps what it had, and the commands after it reach
// nothing of the area's lights (no freed part is touched).
TEST_F(MapCommandTest, AnAreaHandsItsRecordOverWhenBuiltAndTakesItBackWhenItUnloads) {
    ZKTest::MapLightDataFake data;
    ZKTest::MapLightDataFake::Record light;
    light.type = MapLightCtrl::kEnvironment;
    light.eventId = 12010004;
    data.Add(light);
    MapAreaLightCtrl lights{nullptr};
    ASSERT_TRUE(lights.Create(&data, nullptr));
    MapLightCtrl* first = lights.GetFirstLight();
    MapAreaCtrl area(ZKKR::GetDefaultHeap(), nullptr);
    area.SetPart(MapAreaPart::LightCtrl, &lights);
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    // Two steps remain. The first must not hand the record over, the second does and reports the
    // build as finished.
    area.buildStep = MapAreaCtrl::kBuildStepCount - 2;
    area.BuildStep();
    EXPECT_EQ(GetAreaRecord(0), nullptr) << "not before the last step";
    Run(132101, {I(12010004), I(1), F(2.0f)});
    // The command ran while no record was available, so the light was not found and did not start
    // to fade.
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), 0.0f);
    ASSERT_TRUE(area.BuildStep());
    ASSERT_EQ(GetAreaRecord(0), &area.record);
    EXPECT_EQ(area.record.lights, &lights);
    Run(132101, {I(12010004), I(1), F(2.0f)});
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), 0.5f);

    // The unload begins in the middle of the fade.
    EXPECT_FALSE(area.TeardownStep());
    EXPECT_EQ(GetAreaRecord(0), nullptr);
    EXPECT_EQ(area.record.lights, nullptr);
    // With a time of 0 and with one of 4, either command would have changed the speed of 0.5 if it
    // had still found the light.
    Run(132101, {I(12010004), I(0), F(0.0f)});
    Run(132101, {I(12010004), I(0), F(4.0f)});
    EXPECT_FLOAT_EQ(first->GetFadeSpeed(), 0.5f);
    // Indices outside the table, at the count and below 0, answer null rather than reading past
    // it.
    EXPECT_EQ(GetAreaRecord(kMapAreaRecordCount), nullptr);
    EXPECT_EQ(GetAreaRecord(-1), nullptr);
    // The lights belong to the test, so they are taken out before the area is destroyed.
    area.SetPart(MapAreaPart::LightCtrl, nullptr);
    area.buildStep = 0;
    // The fixture's area goes back into slot 0 because `area` ends with this test.
    ZKTest::SetMapAreaCtrl(maps, 0, &recordArea);
}

TEST_F(MapCommandTest, GroupFlagsSetAndClearBitOneOfTheGroupsEntries) {
    // Each entry is a group number and its flags. Group 7 occurs twice, once with bit 0 set, to
    // show that all its entries change and their other bits stay.
    record.groupTable = {{7, 0x1}, {7, 0x0}, {8, 0x0}, {0, 0x0}};
    Run(131501, {I(7)});
    EXPECT_EQ(record.groupTable[0].flags, 0x3);
    EXPECT_EQ(record.groupTable[1].flags, 0x2);
    EXPECT_EQ(record.groupTable[2].flags, 0x0);
    // Group 0 names no group: the entry numbered 0 is left as it is.
    Run(131501, {I(0)});
    EXPECT_EQ(record.groupTable[3].flags, 0x0);
    Run(131502, {I(7)});
    EXPECT_EQ(record.groupTable[0].flags, 0x1);
    // 131503 sets the bit again, as 131501 does: the entry had been cleared to 0 by 131502.
    Run(131503, {I(7)});
    EXPECT_EQ(record.groupTable[1].flags, 0x2);
}

// Adds to the command fixture an object (id 10) with a physics body, a tilted and turned target
// (id 20) and a ground box (id 30) under the target, so that a test can run a placement command
// and compare matrices.
class PlacementTest : public MapCommandTest {
protected:
    void SetUp() override {
        MapCommandTest::SetUp();
        bodies.SetWorld(game->GetPhysicsWorld());
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        object = Object(10);
        owner = Give<MapModelComponent>(object);
        physics = Give<MapObjPhysicsComponent>(object);
        model.Give(physics);
        backread.levels[0] = &model.data;
        // Out of the world, so that the ground probes under the object do not meet its own body.
        physics->SetEnabled(false);
        physics->OnBackreadActivate(&backread, 0, 0);
        ASSERT_NE(physics->GetBody(), nullptr);
        target = &targetEntity;
        targetEntity.SetPartType(1);
        targetEntity.locationKind = 1;
        targetEntity.locationEventId = 20;
        ASSERT_TRUE(objects.Place(kMap, target, 20));
        // Map id, block slot and draw mask get values of their own here, so that a test can see
        // them copied to the placed object.
        target->SetMapId(0x0A020100);
        target->SetBlockSlot(6);
        target->SetDrawMask(MapGroupMask{{42, 0, 0, 0}});
        // The target stands tilted about X and turned about Y at (4, 2, 4).
        Matrix44 yaw, tilt;
        MatrixRotationY(&yaw, 0.5f);
        const Vector4 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
        Matrix44::FromAxisAngle(&tilt, &xAxis, 0.3f);
        // The tilt is applied before the turn, so the up axis leans and the heading is not 0. A
        // placement that kept only the yaw would differ from one that kept the full rotation.
        Matrix44 m = tilt.Multiply(&yaw);
        m.row[3] = Vector4{4.0f, 2.0f, 4.0f, 1.0f};
        target->SetMatrix(m);
        ground = Object(30);
        // The box has its centre at height 1.0 and a half size of 0.5, so its top, where a placed
        // object lands, is at 1.5.
        ASSERT_TRUE(bodies.Add(ground, {4.0f, 1.0f, 4.0f, 0.5f}));
    }
    void TearDown() override {
        bodies.Clear();
        // The object's body leaves the physics world before the game takes the world down.
        physics->Finalize();
        MapCommandTest::TearDown();
    }

    // The object's body follows the object's matrix.
    bool BodyFollows() const {
        Matrix44 m;
        physics->GetBodyMatrix(&m);
        return Near(m.row[3], object->GetMatrix().row[3]);
    }

    MapObjPhysicsTestSupport::ObjectModel model{{u"root"}, {1.0f}};
    MapObjPhysicsTestSupport::LevelBackread backread;
    MapBodyTestSupport::MapBodies bodies;
    MapEntity* object = nullptr;
    MapModelComponent* owner = nullptr;
    MapObjPhysicsComponent* physics = nullptr;
    // The target's model dummy polygons are the test's.
    struct DummyPolyEntity : MapEntity {
        // Answers from the polygons a test has placed, since this entity has no model to ask. An
        // id that was not placed is the "polygon missing" case.
        void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override { dummyPolys.Answer(id, out); }
        ZKTest::PlacedDummyPolys dummyPolys;
    };
    DummyPolyEntity targetEntity;
    MapEntity* target = nullptr;
    MapEntity* ground = nullptr;
};

TEST_F(PlacementTest, OntoAnObjectWithThreeArgumentsSnapsToTheGroundAndKeepsTheFullRotationHalfTurned) {
    // A copy, so that the expected axes do not depend on the target after the command.
    const Matrix44 m = target->GetMatrix();
    zk_int32 changes = 0;
    // A lambda without captures fits the plain function pointer, so the counter comes in through
    // the data pointer.
    object->SetChangeCallback([](MapEntity*, void* data) { ++*static_cast<zk_int32*>(data); }, &changes);
    // -1 asks for the target itself and not one of its dummy polygons. With the last two arguments
    // left out, the snap to the ground and the full rotation are both on.
    Run(131640, {I(10), I(20), I(-1)});
    const Matrix44& placed = object->GetMatrix();
    // Half a turn about its own up axis: up kept, the other two axes reversed.
    EXPECT_TRUE(Near(placed.row[0], Vector4{-m.row[0].x, -m.row[0].y, -m.row[0].z, 0.0f}));
    EXPECT_TRUE(Near(placed.row[1], m.row[1]));
    EXPECT_TRUE(Near(placed.row[2], Vector4{-m.row[2].x, -m.row[2].y, -m.row[2].z, 0.0f}));
    // The target stands at height 2.0 and the ground below it ends at 1.5.
    EXPECT_TRUE(Near(placed.row[3], Vector4{4.0f, 1.5f, 4.0f, 1.0f}));
    // The target's location records and the refresh (the object has no model to cross-fade).
    zk_int32 mapId = 0;
    object->GetMapId(&mapId);
    EXPECT_EQ(mapId, 0x0A020100);
    EXPECT_EQ(object->GetBlockSlot(), 6);
    EXPECT_EQ(object->GetDrawMask().words[0], 42u);
    EXPECT_EQ(changes, 2) << "the location record and the draw groups each tell the entity once";
    EXPECT_NE(owner->GetFlags() & MapModelComponent::kFlagPushMatrix, 0u);
    EXPECT_TRUE(BodyFollows());
    // Placed there again, nothing changes.
    Run(131640, {I(10), I(20), I(-1)});
    // The records are equal now, so no change is reported; the count stays at 2.
    EXPECT_EQ(changes, 2);
    // The counter is a local, so the callback is removed before it goes out of scope.
    object->SetChangeCallback(nullptr, nullptr);
}

TEST_F(PlacementTest, WithoutSnapAndUprightTheDummyPolygonKeepsItsHeightAndOnlyItsYaw) {
    Give<MapObjGimmickComponent>(target);
    Matrix44 yaw, tilt;
    MatrixRotationY(&yaw, -2.0f);
    const Vector4 xAxis{1.0f, 0.0f, 0.0f, 0.0f};
    Matrix44::FromAxisAngle(&tilt, &xAxis, 0.6f);
    Matrix44 point = tilt.Multiply(&yaw);
    point.row[3] = Vector4{4.0f, 3.0f, 4.0f, 1.0f};
    targetEntity.dummyPolys.Place(5, point);
    // Polygon 5, then 0 for the snap and 0 for the full rotation. The height 3.0 survives although
    // the ground at 1.5 lies below.
    Run(131640, {I(10), I(20), I(5), I(0), I(0)});
    const Matrix44& placed = object->GetMatrix();
    EXPECT_TRUE(Near(placed.row[3], Vector4{4.0f, 3.0f, 4.0f, 1.0f}));
    // The tilt of 0.6 is dropped: the object's up axis is the world's.
    EXPECT_TRUE(Near(placed.row[1], Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
    // Yaw -2.0 turned half a turn.
    Matrix44 expected;
    MatrixRotationY(&expected, -2.0f + 3.14159265f);
    EXPECT_TRUE(Near(placed.row[2], expected.row[2]));
    EXPECT_TRUE(Near(placed.row[0], expected.row[0]));
    // A dummy polygon the model lacks leaves the world matrix; without the ground the position
    // stays where it is.
    bodies.Clear();
    // Polygon 8 was never placed, so the target's own matrix is used. Snapping is on, but with the
    // bodies cleared the probe finds nothing and the height of 2.0 stays.
    Run(131640, {I(10), I(20), I(8)});
    EXPECT_TRUE(Near(object->GetMatrix().row[3], target->GetMatrix().row[3]));
}

TEST_F(PlacementTest, AFacingStraightAlongTheAxesGivesNoTurnOrAHalfTurn) {
    // At these two headings the sideways part of the facing is zero or almost zero, where taking
    // an angle from it could pick the wrong side. Heading 0 must give a half turn, and heading pi
    // a full one.
    for (const zk_float32 heading : {0.0f, 3.14159265f}) {
        Matrix44 m;
        MatrixRotationY(&m, heading);
        m.row[3] = Vector4{4.0f, 9.0f, 4.0f, 1.0f};
        target->SetMatrix(m);
        Run(131640, {I(10), I(20), I(-1), I(0), I(0)});
        Matrix44 expected;
        MatrixRotationY(&expected, heading + 3.14159265f);
        EXPECT_TRUE(Near(object->GetMatrix().row[2], expected.row[2])) << heading;
    }
}

TEST_F(PlacementTest, OntoAGeneratorEntryTheObjectIsHalfTurnedAndTakesTheGroundItStandsOn) {
    EnemyGeneratorTestWorld::World world(game, false);
    world.AddArea(0, kMap, {EnemyGeneratorTestWorld::At(1001, 8.0f, 8.0f)});
    game->GetEnemyGeneratorManager()->CreateBlock(0);
    EnemyGeneratorCtrl* entry = world.Generator(0, 0);
    ASSERT_NE(entry, nullptr);
    const Matrix44 m = entry->GetMatrix();
    // No ground under the entry: its place, half turned.
    Run(131639, {I(10), I(1001)});
    EXPECT_TRUE(Near(object->GetMatrix().row[3], m.row[3]));
    EXPECT_TRUE(Near(object->GetMatrix().row[2], Vector4{-m.row[2].x, -m.row[2].y, -m.row[2].z, 0.0f}));
    MapEntity* floor = Object(40);
    floor->SetMapId(0x0A020200);
    floor->SetBlockSlot(3);
    floor->SetDrawMask(MapGroupMask{{0, 0, 0, 9}});
    // The floor's centre is 3.0 below the entry and its half size 0.5, so its top is 2.5 below.
    ASSERT_TRUE(bodies.Add(floor, {8.0f, m.row[3].y - 3.0f, 8.0f, 0.5f}));
    Run(131639, {I(10), I(1001)});
    EXPECT_TRUE(Near(object->GetMatrix().row[3], Vector4{8.0f, m.row[3].y - 2.5f, 8.0f, 1.0f}));
    zk_int32 mapId = 0;
    object->GetMapId(&mapId);
    // The object now belongs to the map, block and draw groups of the floor it landed on, since a
    // generator entry is no map object to take them from.
    EXPECT_EQ(mapId, 0x0A020200);
    EXPECT_EQ(object->GetBlockSlot(), 3);
    EXPECT_EQ(object->GetDrawMask().words[3], 9u);
    EXPECT_TRUE(BodyFollows());
    // An entry the map does not have moves nothing.
    Run(131639, {I(10), I(1002)});
    EXPECT_TRUE(BodyFollows());
}

TEST_F(PlacementTest, OntoAGeneratorsLiveCharacterTheObjectTakesItsMatrixOrItsDummyPolygonsHalfTurned) {
    // Held by pointer so that the test can take the world down itself before it clears the
    // character lists.
    auto world = std::make_unique<EnemyGeneratorTestWorld::World>(game);
    EnemyGeneratorTestWorld::World::Area& area = world->AddArea(0, kMap, {EnemyGeneratorTestWorld::At(1001, 6.0f)});
    world->Observe(area);
    ASSERT_NE(world->AddPlayer(), nullptr);
    world->Manager()->SetHoldFlags(EnemyGeneratorManager::kSpawningEnabled);
    // The generator needs some frames to bring its character out. The loop gives up after 20, and
    // the assertions below then fail instead of the test hanging.
    for (int i = 0; i < 20 && world->Manager()->GetAliveCount() == 0; ++i) world->Frame();
    EnemyGeneratorCtrl* entry = world->Generator(0, 0);
    ASSERT_TRUE(entry != nullptr && entry->GetRecord() != nullptr);
    CharacterCtrl* character = CharacterCtrl::CastFrom(static_cast<GameEntity*>(entry->GetRecord()->GetCharacter()));
    ASSERT_NE(character, nullptr);
    Matrix44 m;
    MatrixRotationY(&m, 1.0f);
    m.row[3] = Vector4{6.0f, 0.0f, 2.0f, 1.0f};
    character->SetWorldMatrix(m);
    // A dummy polygon the model does not have leaves the character's matrix.
    Run(131637, {I(10), I(1001), I(200)});
    Matrix44 expected;
    MatrixRotationY(&expected, 1.0f + 3.14159265f);
    // The character faces 1.0 and the object stands turned by pi against it, at the same place.
    EXPECT_TRUE(Near(object->GetMatrix().row[2], expected.row[2]));
    EXPECT_TRUE(Near(object->GetMatrix().row[3], m.row[3]));
    EXPECT_TRUE(BodyFollows());
    // An entry without a live character moves nothing.
    world->ForgetCharacters();
    Run(131637, {I(10), I(1001), I(-1)});
    EXPECT_TRUE(BodyFollows());
    // Fetched first because `world` is gone by the time the lists are cleared.
    CharacterManager* characters = world->Characters();
    world.reset();
    characters->ClearLists();
}

// A generator's character whose dummy polygons of id 20 stand, unturned, at the given positions.
class PointedCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    using ChrRecordsTestCharacter::ChrRecordsTestCharacter;
    // Ids other than 20 add nothing, which is how a model without the polygon looks to the caller.
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        // Static because each query is given its address and may be read after this call returns.
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        if (id != 20) return;
        for (const Vector4& at : points) {
            Matrix44 m = Matrix44::Identity();
            m.row[3] = at;
            DummyPolyMatrixQuery query;
            query.Set(&entry, ModelMatrixMath::FromRowMatrix(m), 0);
            collector->Add(query);
        }
    }
    std::vector<Vector4> points;
};

TEST_F(PlacementTest, OntoAGeneratorsCharacterThroughItsDummyPolygonTheObjectTakesTheFirstPolygonHalfTurned) {
    EnemyGeneratorTestWorld::World world(game, false);
    world.AddArea(0, kMap, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
    game->GetEnemyGeneratorManager()->CreateBlock(0);
    EnemyGeneratorCtrl* entry = GameEntityHandle::FromGeneratorEntry(0, 1001).GetGeneratorEntry();
    ASSERT_TRUE(entry != nullptr && entry->GetRecord() != nullptr);
    CharacterManager* characters = game->GetCharacterManager();
    auto character = std::make_unique<PointedCharacter>(9, characters->GetNextSerial());
    character->SetChrType(14);
    ASSERT_TRUE(ZKTest::RegisterSpEffectCharacter(characters, character.get()));
    // The record is pointed straight at the character, which spares the test the spawning frames.
    entry->GetRecord()->character = ChrHandle::FromWord(character->GetHandleWord());
    Matrix44 m;
    MatrixRotationY(&m, 1.0f);
    m.row[3] = Vector4{6.0f, 0.0f, 2.0f, 1.0f};
    character->SetWorldMatrix(m);
    // Two polygons share the id; the second one is far off, so taking it or a mean of both would
    // show.
    character->points = {{1.0f, 2.0f, 3.0f, 1.0f}, {-5.0f, 0.0f, 0.0f, 1.0f}};
    Run(131637, {I(10), I(1001), I(20)});
    // The polygons are unturned, so half a turn gives -X and -Z. The character's own heading of
    // 1.0 plays no part.
    EXPECT_TRUE(Near(object->GetMatrix().row[0], Vector4{-1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(object->GetMatrix().row[2], Vector4{0.0f, 0.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(Near(object->GetMatrix().row[3], Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
    // A negative id does not look for polygons: the character's own matrix.
    Run(131637, {I(10), I(1001), I(-1)});
    EXPECT_TRUE(Near(object->GetMatrix().row[3], m.row[3]));
    EXPECT_TRUE(BodyFollows());
    // The lists still hold the character, so they are emptied before it is destroyed.
    characters->ClearLists();
    character.reset();
}

TEST_F(MapCommandTest, ItemsGoToTheInventoryAndTheUseCountRisesByOne) {
    using HeldItemsTestSupport::HeldItems;
    HeldItems held(game->GetGameDataManager(), {500, HeldItems::kFlask});
    ASSERT_TRUE(held.IsReady());
    Run(131401, {I(500), I(3)});
    EXPECT_EQ(held.GetInventory()->CountHeld(500, 0x3), 3);
    // Without a flask the counters have nowhere to live: the command changes nothing.
    const GameDataManager* data = game->GetGameDataManager();
    Run(131421);
    // The run before the flask is held must not be counted later either: two runs with the flask
    // give exactly 2.
    EXPECT_EQ(data->GetPlayerCounter(0), 0);
    ASSERT_TRUE(held.Hold(HeldItems::kFlask, 1));
    Run(131421);
    Run(131421);
    // The counter of the key row whose value is 0: the flask's number of uses.
    EXPECT_EQ(data->GetPlayerCounter(0), 2);
    EXPECT_EQ(data->GetPlayerCounter(1), 0);
}

TEST_F(MapCommandTest, AScriptWarpMarksTheSpecialEntryAndTreatsAnUnknownModeAsModeZero) {
    EventWarpRequest* warp = events->GetWarpRequest();
    ASSERT_NE(warp, nullptr);
    // The special mark needs this map together with point 300020. The table has each of the two
    // once without the other, and there the mark stays 0.
    const zk_int32 special = MapWorldHooks::ParseMapName("m10_04_00_00");
    const struct {
        zk_int32 map;
        zk_int32 point;
        zk_int32 mode;
        bool withMode;
        zk_uint8 loadMode;
        zk_uint8 appearance;
        zk_uint8 specialEntry;
    } cases[] = {
        {10040000, 300020, 0, false, 3, 0, 1},
        {10040000, 300021, 0, false, 3, 0, 0},
        {10020000, 300020, 0, false, 3, 0, 0},
        {10040000, 300020, 1, true, 6, 1, 1},
        {10040000, 300020, 7, true, 3, 0, 1},
        {10040000, 300020, -1, true, 3, 0, 1},
    };
    for (const auto& c : cases) {
        // The request keeps its last warp, so without the reset a mark from one case could carry
        // over into the next.
        warp->Reset();
        Cells arguments = {I(55), I(9), I(c.map), I(c.point)};
        // Leaving the mode out is a case of its own and must give the same as mode 0: load mode 3
        // and appearance 0.
        if (c.withMode) arguments.push_back(I(c.mode));
        Run(132125, arguments);
        const EventWarpRecord& stored = warp->GetRecord();
        EXPECT_EQ(stored.request.mapId, c.map == 10040000 ? special : MapWorldHooks::DecimalToMapId(c.map));
        EXPECT_EQ(stored.request.areaByte, c.loadMode) << c.mode;
        EXPECT_EQ(stored.appearanceMark, c.appearance) << c.mode;
        EXPECT_EQ(stored.specialEntryMark, c.specialEntry) << c.map << " " << c.point;
        // The two ids go to different places: the first argument to the record, the second to the
        // request inside it.
        EXPECT_EQ(stored.cutSceneId, 55);
        EXPECT_EQ(stored.request.cutSceneId, 9);
    }
}

TEST_F(MapCommandTest, TheMapEntryFogDeathSpotsAndBulletsReachTheirManagers) {
    Points({Row(800, 4), Row(810, 3)});
    Run(132141, {I(810)});
    EXPECT_EQ(events->GetMapEntry().mapId, kMap);
    EXPECT_EQ(events->GetMapEntry().mode, 1);
    EXPECT_EQ(events->GetMapEntry().value, 810);
    Run(132141, {I(811)});
    // Point 811 does not exist, so the entry made for 810 stays.
    EXPECT_EQ(events->GetMapEntry().value, 810);

    // Bullet 12 has a row: the bullet point fires it, the trigger point does not.
    BulletManager* bullets = game->GetBulletManager();
    ASSERT_NE(bullets, nullptr);
    ZKTest::BulletTableLoader bulletTables;
    bulletTables.Attach(bullets);
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam,
                                     {ZKTest::ChrParamRow(12, ZKTest::kBulletParamRowSize).F32(72, -1.0f)}));
    // The number of bullets before firing is also the index of the new one, which the checks below
    // use.
    const zk_size_t live = bullets->GetBullets().size();
    Run(131801, {I(800), I(12), I(3)});
    Run(131801, {I(810), I(12), I(3)});
    ASSERT_NE(Point<MapGeneralBulletLocation>(800), nullptr);
    EXPECT_EQ(Point<MapGeneralBulletLocation>(810), nullptr);
    ASSERT_EQ(bullets->GetBullets().size(), live + 1);
    EXPECT_EQ(bullets->GetBullets()[live]->GetBulletParamId(), 12);
    // The bullets go before the tables they were made from.
    bullets->Clear();
    bulletTables.Shutdown();

    Run(132155, {I(6), F(1.0f)});
    EXPECT_EQ(events->GetFogSlot(0), 6);
    Run(132156, {F(1.0f)});
    // The second command names no fog, only a time, and frees the slot that the first one filled.
    EXPECT_EQ(events->GetFogSlot(0), EventManager::kFreeFogSlot);

    EventDeathSpotList* spots = events->GetDeathSpotList();
    ASSERT_NE(spots, nullptr);
    // The spot keeps the object's handle, which needs the object in its loaded area's table.
    MapEntity* object = Object(10);
    object->SetMapId(kMap);
    MapEntityTable table;
    table.entries.push_back(object);
    MapAreaCtrl area;
    area.buildStep = 12;
    area.entityTable = &table;
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    const zk_size_t before = spots->GetCount();
    // The last argument adds the spot when it is 1 and removes it when it is 0; the others stay
    // the same so that the removal finds it by its object.
    Run(132213, {I(10), F(2.0f), I(1000), I(1)});
    EXPECT_EQ(spots->GetCount(), before + 1);
    Run(132213, {I(10), F(2.0f), I(1000), I(0)});
    EXPECT_EQ(spots->GetCount(), before);
    // The area and its table are locals, so slot 0 must not keep them.
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

}  // namespace EventOrvaneCtrlMapCommandsTest
