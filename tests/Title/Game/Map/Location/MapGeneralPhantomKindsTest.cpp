// The kinds of general location that watch the characters inside them: lock-off, logic and
// no-entry counters, damage regions switched off and on with characters inside, bright regions
// following their torch, slide floors, event triggers and the back-read safety wait, each over a
// game in play whose character manager holds the characters.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Location/MapGeneralBackreadSafetyLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventJudgmentLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventTriggerLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralGeneratorLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLockOffLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLogicLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLogicNoEntryLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralSlideLocation.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapGeneralPhantomKindsTest {

using MapGeneralLocationTestSupport::LocationRow;

// Doubles as the id the trigger and torch regions are made for and as the map the back-read test
// names in decimal, 10020000; a change here has to be matched there.
constexpr zk_int32 kMap = EventFlagsTestSupport::kMap10_02;

// Fixture that owns its characters while the game's character manager refers to them. The game,
// map and event managers it uses come from the base fixture, so they exist once the base SetUp has
// run and are gone after the base TearDown.
class PhantomKindsTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void TearDown() override {
        // Unregistering needs both the live game and the live character, so it comes before the
        // vector is cleared and before the base fixture takes the game down. Otherwise the manager
        // would be left with pointers to deleted characters.
        for (auto& character : characters) game->GetCharacterManager()->UnregisterCharacter(character.get());
        characters.clear();
        EventFlagsTest::TearDown();
    }
    // A character at the position, in the character manager.
    ZKTest::ChrRecordsTestCharacter* Add(const Vector4& at = {0.0f, 0.0f, 0.0f, 1.0f}) {
        CharacterManager* manager = game->GetCharacterManager();
        // The first argument follows the size of the vector, so characters added in one test get
        // 10, 11, 12 and so on, and the serial comes from the manager itself.
        characters.push_back(std::make_unique<ZKTest::ChrRecordsTestCharacter>(
            10 + static_cast<zk_uint32>(characters.size()), manager->GetNextSerial()));
        ZKTest::ChrRecordsTestCharacter* character = characters.back().get();
        character->SetChrType(14);
        // This reference is not given back in the fixture: the character ends when TearDown drops
        // its unique_ptr, not by a count reaching zero.
        character->AddReference();
        Matrix44 m = Matrix44::Identity();
        // Row 3 of the matrix is the translation, so the character stands at the given point with
        // no rotation. The position has to carry w = 1, as the default argument does.
        m.row[3] = at;
        character->SetWorldMatrix(m);
        // The position is set before this call, so the manager holds the character at its final
        // place from the start. EXPECT is used because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(manager->RegisterCharacter(character));
        return character;
    }

    // Held by unique_ptr so that the raw pointers returned by Add stay valid when a later Add
    // makes the vector grow.
    std::vector<std::unique_ptr<ZKTest::ChrRecordsTestCharacter>> characters;
};

// The counter is held in the character's state and stops at 11. The twelfth enter therefore adds
// nothing, eleven leaves bring the counter to 0, and the twelfth leave must not take it below
// that.
TEST_F(PhantomKindsTest, TwelveOverlappingLockOffRegionsCountElevenAndLeavingAllBringsZero) {
    ZKTest::ChrRecordsTestCharacter* character = Add();
    std::vector<std::unique_ptr<MapGeneralLockOffLocation>> regions;
    for (zk_int32 i = 0; i < 12; ++i)
        regions.push_back(LocationRow(100 + i, 8).Sphere(5.0f).MakeAs<MapGeneralLockOffLocation>());
    for (auto& region : regions) region->OnEnter(character);
    EXPECT_EQ(character->GetMapLocationState()->GetLockOffCount(), 11);
    for (auto& region : regions) region->OnLeave(character);
    EXPECT_EQ(character->GetMapLocationState()->GetLockOffCount(), 0);
    // A leave without its enter takes nothing below 0; a body that is no character changes nothing.
    regions[0]->OnLeave(character);
    // Runs after the unmatched leave, so the single check below covers both calls: the first must
    // not give -1, the second must not give 1.
    regions[0]->OnEnter(nullptr);
    EXPECT_EQ(character->GetMapLocationState()->GetLockOffCount(), 0);
}

// The state has room for six logic locations and records which ones they are, not just how many.
// That is what lets it ignore the leave of a region it had no room for.
TEST_F(PhantomKindsTest, ASeventhLogicLocationIsNotRecordedAndLeavingItChangesNothing) {
    ZKTest::ChrRecordsTestCharacter* character = Add();
    ChrMapLocationState* state = character->GetMapLocationState();
    std::vector<std::unique_ptr<MapGeneralLogicLocation>> regions;
    for (zk_int32 i = 0; i < 7; ++i)
        regions.push_back(LocationRow(200 + i, 2).Sphere(5.0f).MakeAs<MapGeneralLogicLocation>());
    for (zk_int32 i = 0; i < 6; ++i) regions[i]->OnEnter(character);
    regions[6]->OnEnter(character);
    EXPECT_EQ(state->CountLogicLocations(), 6);
    EXPECT_FALSE(state->HasLogicLocation(static_cast<const MapGeneralLocation*>(regions[6].get())));
    regions[6]->OnLeave(character);
    // A plain counter would read 5 here. It stays at 6 because the seventh region is not among
    // those recorded, so its leave finds nothing to remove.
    EXPECT_EQ(state->CountLogicLocations(), 6);
    // Leaving one frees its slot for the next.
    regions[2]->OnLeave(character);
    EXPECT_FALSE(state->HasLogicLocation(static_cast<const MapGeneralLocation*>(regions[2].get())));
    // The same region that was turned away while six were held is taken now, in the place
    // regions[2] gave up.
    regions[6]->OnEnter(character);
    EXPECT_TRUE(state->HasLogicLocation(static_cast<const MapGeneralLocation*>(regions[6].get())));
}

// The region id of the damage region, as its row's kind parameter.
constexpr zk_int32 kDamageRegionId = 4500;

// The region reports through two separate fields of the target record: characterValue when a
// character comes under it, and characterSecondValue when it no longer is. Switching the region
// off counts as a leave for those inside, and switching it on as an enter.
TEST_F(PhantomKindsTest, SwitchingADamageRegionOffAndOnTellsBothCharactersInside) {
    auto region =
        LocationRow(300, 17).Sphere(3.0f).Parameter(kDamageRegionId).MakeAs<MapGeneralDamageLocation>();
    ASSERT_NE(region, nullptr);
    // With a radius of 3, the distances 1 and 2 of the first two characters are inside and the
    // distance 10 of the third is outside.
    ZKTest::ChrRecordsTestCharacter* first = Add({1.0f, 0.0f, 0.0f, 1.0f});
    ZKTest::ChrRecordsTestCharacter* second = Add({0.0f, 0.0f, -2.0f, 1.0f});
    ZKTest::ChrRecordsTestCharacter* outside = Add({10.0f, 0.0f, 0.0f, 1.0f});
    // Replaces the whole record, since values and request flags from an earlier step would
    // otherwise satisfy the checks of the next one.
    const auto clear = [&] {
        for (auto& character : characters) character->target = ChrTargetRecord();
    };

    // Without a phantom the region holds whom its exact test holds.
    region->SetDisabled(true);
    for (ZKTest::ChrRecordsTestCharacter* inside : {first, second}) {
        EXPECT_EQ(inside->target.characterSecondValue, kDamageRegionId);
        EXPECT_EQ(inside->target.requestFlags, ChrTargetRecord::kRequestCharacterSecondValue);
    }
    EXPECT_EQ(outside->target.requestFlags, 0u);
    // The same state again tells nobody; switched off, steps in and out tell nobody either.
    clear();
    // The region is already off, so this is no change of state and must not send a second leave.
    region->SetDisabled(true);
    region->OnEnter(first);
    region->OnLeave(second);
    for (auto& character : characters) EXPECT_EQ(character->target.requestFlags, 0u);

    region->SetDisabled(false);
    for (ZKTest::ChrRecordsTestCharacter* inside : {first, second}) {
        // The flags are compared whole, so this also shows that switching on raises no leave
        // request beside the enter request.
        EXPECT_EQ(inside->target.characterValue, kDamageRegionId);
        EXPECT_EQ(inside->target.requestFlags, ChrTargetRecord::kRequestCharacterValue);
    }
    EXPECT_EQ(outside->target.requestFlags, 0u);

    // Switched on, steps in and out are told; a region that goes away tells those inside they left.
    clear();
    // The region reports the step it is told of without testing the position again: this character
    // is 10 units away and was not reported as entering, yet it still gets the leave.
    region->OnLeave(outside);
    EXPECT_EQ(outside->target.characterSecondValue, kDamageRegionId);
    clear();
    // Destroys the region while its characters are still registered, which it needs in order to
    // reach them. The records were cleared just before, so the flags below can come only from the
    // destruction.
    region.reset();
    EXPECT_EQ(first->target.requestFlags, ChrTargetRecord::kRequestCharacterSecondValue);
    EXPECT_EQ(second->target.requestFlags, ChrTargetRecord::kRequestCharacterSecondValue);
    EXPECT_EQ(outside->target.requestFlags, 0u);
}

// The event manager keys a met region by map and event id together, which is why the same id 400
// under kMap + 1 is not met.
TEST_F(PhantomKindsTest, AnEventTriggerMeetsItsAreasRegionConditionsWhileThePlayerIsIn) {
    auto trigger = LocationRow(400, 3).Sphere(2.0f).Map(kMap).MakeAs<MapGeneralEventTriggerLocation>();
    ASSERT_NE(trigger, nullptr);
    ZKTest::ChrRecordsTestCharacter* player = Add();
    trigger->OnEnter(player);
    trigger->OnEnter(player);
    EXPECT_TRUE(events->AreRegionConditionsMet(kMap, 400));
    EXPECT_FALSE(events->AreRegionConditionsMet(kMap + 1, 400));
    // Two enters in a row leave one entry, so the single leave that follows is enough to end the
    // condition.
    EXPECT_EQ(events->metRegions.size(), 1u);
    trigger->OnLeave(player);
    EXPECT_FALSE(events->AreRegionConditionsMet(kMap, 400));
    // The list belongs to the event manager and not to the trigger, so the test empties it before
    // the fixture is torn down.
    events->metRegions.clear();
}

// A slide-floor table whose row 7 holds the five values 1 to 5 and row 8 only two of them.
ZKTest::Bytes SlideTable() {
    ZKTest::ParamTableDescription table;
    ZKTest::ParamTableRow full;
    full.id = 7;
    for (zk_int32 i = 1; i <= 5; ++i) {
        const zk_float32 value = static_cast<zk_float32>(i);
        const auto* bytes = reinterpret_cast<const zk_uint8*>(&value);
        // Appends the four bytes of the float as they lie in memory. After five rounds row 7 is 5
        // * 4 = 20 bytes long.
        full.data.insert(full.data.end(), bytes, bytes + sizeof(value));
    }
    ZKTest::ParamTableRow shortRow;
    shortRow.id = 8;
    // Eight bytes are the first two floats of row 7, the values 1 and 2. The row can be found by
    // its id but is too short to hold all five values.
    shortRow.data.assign(full.data.begin(), full.data.begin() + 8);
    table.rows = {full, shortRow};
    table.namedRows = false;
    return ZKTest::WriteParamTable(table).bytes;
}

TEST_F(PhantomKindsTest, ASlideFloorReportsItsAxisAndRowAndCountsEntriesAndExits) {
    // Kept as a local declared ahead of the regions, so the bytes of the table last longer than
    // the regions made from it.
    const ZKTest::Bytes image = SlideTable();
    ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kSlideFloorParam, image));
    auto slide = LocationRow(500, 15)
                     .Box(4.0f, 1.0f, 4.0f)
                     .Rotated(0.0f, 90.0f, 0.0f)
                     .Parameter(7)
                     .MakeAs<MapGeneralSlideLocation>();
    auto tooShort = LocationRow(501, 15).Box(4.0f, 1.0f, 4.0f).Parameter(8).MakeAs<MapGeneralSlideLocation>();
    // Id 9 is in neither row of the table, so this covers a failed lookup, while id 8 covers a row
    // that is found but too short.
    auto missing = LocationRow(502, 15).Box(4.0f, 1.0f, 4.0f).Parameter(9).MakeAs<MapGeneralSlideLocation>();
    // Empties the table once all three regions are made. The first region still has its row
    // afterwards, which shows that the row is looked up when the region is made and not at each
    // enter.
    ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kSlideFloorParam, {});
    ASSERT_NE(slide->GetSlideRow(), nullptr);
    EXPECT_EQ(tooShort->GetSlideRow(), nullptr);
    EXPECT_EQ(missing->GetSlideRow(), nullptr);

    ZKTest::ChrRecordsTestCharacter* player = Add();
    slide->OnEnter(player);
    // A reference, not a copy, so the checks further down see what the later enter and leave calls
    // write.
    const ChrTargetRecord& record = player->target;
    // Row 2 is the region's local z axis in world space. For a turn by a about y it is (sin a, 0,
    // cos a), so 90 degrees gives about (1, 0, 0).
    const Vector4 axis = slide->GetWorldMatrix().row[2];
    EXPECT_EQ(record.slideAxis.x, axis.x);
    EXPECT_EQ(record.slideAxis.z, axis.z);
    EXPECT_NEAR(record.slideAxis.x, 1.0f, 1e-6f) << "rotated 90 degrees about y, local z points along x";
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(record.slideValues[i], static_cast<zk_float32>(i + 1));
    slide->OnLeave(player);
    // Entries and exits are two running counts: the leave adds to the exits and does not take the
    // entry back.
    EXPECT_EQ(record.slideEntries, 1);
    EXPECT_EQ(record.slideExits, 1);
    // Without a row nothing is reported or counted.
    tooShort->OnEnter(player);
    missing->OnLeave(player);
    EXPECT_EQ(record.slideEntries, 1);
    EXPECT_EQ(record.slideExits, 1);
}

// The cast tells the kinds apart by class and accepts a base class too: kind 10 answers both as a
// phantom location and as an event judgment location, while kind 9 is refused as the latter.
TEST_F(PhantomKindsTest, GeneratorAndJudgmentRegionsAnswerByTheirClassAndShape) {
    auto generator = LocationRow(600, 9).Sphere(2.0f).Make();
    auto judgment = LocationRow(601, 10).Sphere(2.0f).Make();
    EXPECT_NE(MapGeneralLocationCast<MapGeneralGeneratorLocation>(generator.get()), nullptr);
    EXPECT_NE(MapGeneralLocationCast<MapGeneralPhantomLocation>(judgment.get()), nullptr);
    EXPECT_NE(MapGeneralLocationCast<MapGeneralEventJudgmentLocation>(judgment.get()), nullptr);
    EXPECT_EQ(MapGeneralLocationCast<MapGeneralEventJudgmentLocation>(generator.get()), nullptr);
    // The judgment region never has a phantom: its users ask the exact test.
    EXPECT_TRUE(judgment->Activate());
    // The static_cast is valid because the phantom cast on the same object was checked above.
    // Activate returns true even though no phantom is registered.
    EXPECT_FALSE(static_cast<MapGeneralPhantomLocation*>(judgment.get())->IsPhantomRegistered());
    EXPECT_TRUE(judgment->IsPointInside({1.0f, 0.0f, 0.0f, 1.0f}));
    // The point lies exactly on the surface, 2 from the centre with a radius of 2, and counts as
    // outside: the distance has to be less than the radius.
    EXPECT_FALSE(judgment->IsPointInside({2.0f, 0.0f, 0.0f, 1.0f}));
    judgment->Deactivate();
}

// ---- Bright regions

// A torch map object: an object back-read component without a loader, an animation component, a
// state-act component over a fake control and the torch.
class TorchObject {
public:
    // The row and the control are members that the components point into, so this object must stay
    // where it was built and must not be copied.
    TorchObject() : entity(nullptr, MapEntity::kKindObject) {
        row.data = rowBytes;
        row.size = sizeof(rowBytes);
        torch = new (ZKKR::GetDefaultHeap()) MapObjTorchComponent(row);
        Add(new (ZKKR::GetDefaultHeap()) MapObjBackreadComponent(nullptr, nullptr));
        Add(new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent());
        stateAct = new (ZKKR::GetDefaultHeap()) MapObjStateActComponent();
        // The control has to be in place before the torch is initialised or asked for its light,
        // since its state is what the tests change to light the torch and put it out.
        stateAct->SetCtrl(&ctrl);
        Add(stateAct);
        Add(torch);
    }
    ~TorchObject() {
        // Finalized while the control it points to still exists, and ahead of the entity that
        // holds it. Members are destroyed only after this body, so row and control outlast both
        // calls.
        stateAct->Finalize();
        entity.Finalize();
    }
    // Puts the component both on the entity and in the list that Build hands over. It has to be
    // called before Build, which passes the list as it stands at that moment.
    void Add(GameEntityComponent* component) {
        entity.AddComponent(component);
        components.push_back(component);
    }
    void Build(MapAreaCtrl* area) {
        entity.Initialize(area, MsbPartEntry(), MsbModelEntry());
        entity.SetComponents(components.data(), static_cast<zk_int32>(components.size()));
    }

    zk_uint8 rowBytes[8] = {};
    MapParamRow row;
    ZKTest::FakeStateActCtrl ctrl;
    MapEntity entity;
    std::vector<GameEntityComponent*> components;
    MapObjTorchComponent* torch = nullptr;
    MapObjStateActComponent* stateAct = nullptr;
};

// Links region and torch: the object is placed under this event id, and the region names it as its
// kind parameter.
constexpr zk_int32 kTorchEventId = 77;
constexpr zk_int32 kTorchSlot = 40;

TEST_F(PhantomKindsTest, ABrightRegionFollowsItsTorchAndKeepsItsLastStateWhenTheTorchIsGone) {
    // The torch is an object of the map's loaded area, found by its event id, and resolves by its
    // handle through its area's entity table.
    MapObjectsTestSupport::TaskMapObjects objects;
    objects.Bind(maps, kMap);
    MapAreaCtrl area;
    area.mapId = kMap;
    area.slot = kTorchSlot;
    // The area counts as loaded through this step, which the torch's handle needs in order to
    // resolve to its entity.
    area.buildStep = GameEntityHandle::kAreaLoadedState;
    MapEntityTable table;
    area.entityTable = &table;
    TorchObject object;
    object.Build(&area);
    // The index has to match the entity's place in the table's entries, here 0, because the handle
    // finds the entity through that table.
    object.entity.SetIndex(0);
    object.entity.SetPartType(1);
    table.entries = {&object.entity};
    ASSERT_TRUE(objects.Place(kMap, &object.entity, kTorchEventId));
    ZKTest::SetMapAreaCtrl(maps, kTorchSlot, &area);
    ASSERT_TRUE(object.torch->Initialize());

    // Made after the object is placed and its area installed: the region finds its object by event
    // id while it is being made, so the link is already there in the checks below.
    auto region = LocationRow(700, 18)
                      .Sphere(4.0f)
                      .Map(kMap)
                      .Parameter(kTorchEventId)
                      .MakeAs<MapGeneralBrightLocation>();
    auto unlinked = LocationRow(701, 18).Sphere(4.0f).Map(kMap).MakeAs<MapGeneralBrightLocation>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetLinkedObject().GetMapEntity(), &object.entity);
    EXPECT_TRUE(unlinked->GetLinkedObject().IsEmpty());

    ZKTest::ChrRecordsTestCharacter* character = Add();
    ChrMapLocationState* state = character->GetMapLocationState();
    // Clears the override before each stay, so the value returned is what this one OnStay wrote
    // and not what an earlier check left behind.
    const auto check = [&] {
        state->SetBrightOverride(ChrMapLocationState::kNoOverride);
        region->OnStay(character);
        return state->GetBrightOverride();
    };
    // An unlit torch lights nothing; lit, it marks the character inside.
    EXPECT_EQ(check(), ChrMapLocationState::kNoOverride);
    object.ctrl.state = MapObjTorchComponent::kStateBurning;
    ASSERT_TRUE(object.torch->GivesLight());
    EXPECT_EQ(check(), MapGeneralBrightLocation::kInLight);
    // The torch goes out: from the next check on nobody is marked.
    object.ctrl.state = MapObjTorchComponent::kStateOut;
    EXPECT_EQ(check(), ChrMapLocationState::kNoOverride);
    EXPECT_FALSE(region->IsLit());
    // Lit again, then its object unloaded: the last state stays.
    object.ctrl.state = MapObjTorchComponent::kStateBurning;
    EXPECT_EQ(check(), MapGeneralBrightLocation::kInLight);
    // The handle now resolves to nothing, as with an unloaded object. The control is then set to
    // out, so a region that still reached the torch would answer differently from one that keeps
    // its last state.
    table.entries = {nullptr};
    object.ctrl.state = MapObjTorchComponent::kStateOut;
    EXPECT_EQ(check(), MapGeneralBrightLocation::kInLight);
    // A region without an object keeps what event scripts set.
    state->SetBrightOverride(ChrMapLocationState::kNoOverride);
    unlinked->OnStay(character);
    EXPECT_EQ(state->GetBrightOverride(), ChrMapLocationState::kNoOverride);
    // With no torch to ask, the region's lit state is whatever SetLit gave it, and a stay passes
    // that on to the character.
    unlinked->SetLit(true);
    unlinked->OnStay(character);
    EXPECT_EQ(state->GetBrightOverride(), MapGeneralBrightLocation::kInLight);

    // The area, its table and the object are locals, so the map manager must let go of them before
    // this scope ends.
    ZKTest::SetMapAreaCtrl(maps, kTorchSlot, nullptr);
    objects.Clear();
}

// ---- Back-read safety

TEST_F(PhantomKindsTest, ABackreadSafetyRegionWaitsForTheAreaItNamesOnlyInPlayWithAConnectedFloor) {
    // The map number 10020000 is kMap, index 0 of the map table.
    auto region =
        LocationRow(800, 23).Sphere(4.0f).Parameter(10020000).MakeAs<MapGeneralBackreadSafetyLocation>();
    // No map of the table has this number, so the lookup gives -1. The region must then ask for no
    // wait, even under conditions where the other one does.
    auto unknown =
        LocationRow(801, 23).Sphere(4.0f).Parameter(99000000).MakeAs<MapGeneralBackreadSafetyLocation>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetAreaIndex(), maps->FindAreaIndex(kMap));
    ASSERT_GE(region->GetAreaIndex(), 0);
    EXPECT_EQ(unknown->GetAreaIndex(), -1);
    EXPECT_TRUE(region->CollectAreaHitMask(nullptr).IsZero());

    ZKTest::ChrRecordsTestCharacter* player = Add();
    MapWorld* world = maps->GetWorld();
    ASSERT_NE(world, nullptr);
    // No floor under the player: nothing to wait for.
    world->SetFloor(nullptr);
    region->OnStay(player);
    EXPECT_FALSE(game->IsLoadingWait());

    // A floor with its connections, in an area without collision builder: the game waits.
    MapEntity floor;
    auto* connect = new (ZKKR::GetDefaultHeap()) MapHitConnectComponent(ZKKR::GetDefaultHeap());
    GameEntityComponent* components[] = {connect};
    floor.AddComponent(connect);
    // Initialised with no area, which gives a floor whose connections can be read without any
    // loaded map behind it.
    floor.Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
    floor.SetComponents(components, 1);
    world->SetFloor(&floor);
    // Tried before the region that names a real map: the wait flag is still false here, so a true
    // value could only come from this call.
    unknown->OnStay(player);
    EXPECT_FALSE(game->IsLoadingWait()) << "a map without an area";
    region->OnStay(player);
    EXPECT_TRUE(game->IsLoadingWait());

    // Outside play, or while the cut-scene event holds the world, it does not.
    game->SetLoadingWait(false);
    // The two refusals are tested one at a time: first the event flag while the game is in play,
    // then the leaving state with the flag off again.
    world->SetEventFlag(true);
    region->OnStay(player);
    world->SetEventFlag(false);
    game->SetState(kGameStateLeaving);
    region->OnStay(player);
    // Put back before the check, so the fixture finds the game in play when it tears it down.
    game->SetState(kGameStateInGame);
    EXPECT_FALSE(game->IsLoadingWait());
    // The floor is a local entity, so it is taken out of the world before it is finalized and goes
    // out of scope.
    world->SetFloor(nullptr);
    floor.Finalize();
}

// ---- No-entry regions

using EnemyGeneratorTestWorld::World;

constexpr zk_int32 kGeneratorMap = 0x0A010000;
constexpr zk_int32 kGeneratorSlot = 2;

// Needs an enemy that a real generator made, because the no-entry region decides by the zones of a
// character's generator. SetUp runs a small world up to that spawn, and a failed ASSERT on the way
// keeps the test body from running.
class NoEntryTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        world = std::make_unique<World>(game);
        // A generator whose characters have zones 1 and 2.
        EnemyGeneratorTestWorld::GeneratorSpec spec = EnemyGeneratorTestWorld::At(1, 0.0f);
        // Bits 0 and 1 are set, which stand for zones 1 and 2.
        spec.zoneMask = 0x0003;
        World::Area& area = world->AddArea(kGeneratorSlot, kGeneratorMap, {spec});
        world->Observe(area);
        ASSERT_NE(world->AddPlayer(), nullptr);
        world->Frames(4);
        EnemyGeneratorCtrl* generator = world->Generator(kGeneratorSlot, 0);
        ASSERT_NE(generator, nullptr);
        // A result of 0 or more means the request was taken. The character is then read from the
        // generator's record, and the fixture keeps a plain pointer that it does not own.
        ASSERT_GE(world->Manager()->RequestSpawn(generator, 0, generator->GetSpawnPosition(),
                                                 generator->GetSpawnRotation(), false, false),
                  0);
        enemy = CharacterCtrl::CastFrom(generator->GetRecord()->GetCharacter());
        ASSERT_NE(enemy, nullptr);
    }
    void TearDown() override {
        // Fetched before the world is destroyed, since the world is the way to reach it. The
        // manager belongs to the game and is still there for its lists to be cleared before the
        // base fixture ends the game.
        CharacterManager* characters = world->Characters();
        world.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }
    static std::unique_ptr<MapGeneralLogicNoEntryLocation> Region(zk_int32 parameter) {
        return LocationRow(900, 11)
            .Sphere(3.0f)
            .Parameter(parameter)
            .MakeAs<MapGeneralLogicNoEntryLocation>();
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<World> world;
    // A character no generator made, as the player is.
    ZKTest::ChrRecordsTestCharacter playerCharacter{20, 1};
    // Typed as the base class, so the player and the enemy are passed to the regions in the same
    // way.
    CharacterCtrl* player = &playerCharacter;
    CharacterCtrl* enemy = nullptr;
};

TEST_F(NoEntryTest, AParameterOf10000HoldsBackThePlayerAndEveryEnemy) {
    const auto everyone = Region(10000);
    EXPECT_TRUE(everyone->AppliesTo(player));
    EXPECT_TRUE(everyone->AppliesTo(enemy));
    // Below it, the characters whose generator fails the zone test and those without one.
    struct Case {
        zk_int32 parameter;
        bool player;
        bool enemy;
    };
    // A parameter names two zones, 102 being 1 and 2, and 201 the same pair turned round. The
    // enemy passes when its generator has both. With zones 1 and 2 it passes 102 and 201, but is
    // held by 103 and 301, which ask for zone 3, and by -102. The player has no generator and is
    // held by all five.
    for (const Case c : {Case{102, true, false}, Case{201, true, false}, Case{103, true, true},
                         Case{301, true, true}, Case{-102, true, true}}) {
        const auto region = Region(c.parameter);
        EXPECT_EQ(region->AppliesTo(player), c.player) << c.parameter;
        EXPECT_EQ(region->AppliesTo(enemy), c.enemy) << c.parameter;
    }
    EXPECT_FALSE(Region(102)->AppliesTo(nullptr));

    // The counter stops at 6 and a leave without its enter keeps it at 0.
    ChrMapLocationState* state = enemy->GetMapLocationState();
    // Seven enters against a limit of 6. The seventh is not remembered, so six of the seven leaves
    // below bring the counter to 0 and the last one changes nothing.
    for (zk_int32 i = 0; i < 7; ++i) everyone->OnEnter(enemy);
    EXPECT_EQ(state->GetNoEntryCount(), 6);
    for (zk_int32 i = 0; i < 7; ++i) everyone->OnLeave(enemy);
    EXPECT_EQ(state->GetNoEntryCount(), 0);
    // A region the enemy passes leaves its counter alone.
    Region(102)->OnEnter(enemy);
    EXPECT_EQ(state->GetNoEntryCount(), 0);
    // The region is a temporary that is gone at the end of this statement. The counter is in the
    // player's own state and is not taken back with the region, so it still reads 1 below.
    Region(102)->OnEnter(player);
    EXPECT_EQ(player->GetMapLocationState()->GetNoEntryCount(), 1);
}

}  // namespace MapGeneralPhantomKindsTest
