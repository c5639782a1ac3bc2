/*
 * Exercises the component that ties a placed map object to a state controller: choosing a prefab
 * project, building graphs and actions from its records, answering judges, and driving sounds,
 * effects, opacity, key guides and animations. Most tests write a small prefab in memory and hand
 * it to a ScriptedComponent under the project name its kind asks for. Tests of registration attach
 * the component to an entity and call Initialize, which finds the manager through a static query;
 * others call the methods directly or put a scripted controller in with SetCtrl. Rows reach the
 * components as views, so their storage must outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldRest.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactoryComponents.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MapObjStateActComponentTest {

using namespace ZKTest;
using MapObjStateActTest::ScriptedComponent;

// Read by the manager query at each lookup. Setting it to null makes components see no manager
// while the world still owns a live one.
StateActManager* g_manager = nullptr;

// Borrows the registry, so the prefab system that owns it must outlive the runner.
struct LocalRunner : StateActJudgeRunner {
    explicit LocalRunner(const PrefabLib::PfEvaluationRegistry* r) : registry(r) {}
    const PrefabLib::PfEvaluationRegistry* GetRegistry() override { return registry; }
    const PrefabLib::PfEvaluationRegistry* registry;
};

// A prefab file in memory and the project over it.
struct Project {
    explicit Project(const PfbbPrefab& prefab) : data(ZKKR::GetDefaultHeap()) {
        const Bytes bytes = WritePfbb(prefab).bytes;
        // The fatal ASSERT macros cannot be used in a constructor, so a failed load is only
        // recorded here and the test runs on.
        EXPECT_TRUE(data.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    PrefabLib::PfPrefabProject Get() const { return data.GetProject(); }
    PrefabBinaryData data;
};

// A program whose judge event names the record id as the next state.
PfbbProgram JudgeTo(zk_uint32 recordId) {
    PfbbProgram program;
    // The word is a record id, not a state id. JudgeTo(2) on a prefab whose record 2 carries state
    // 11 makes the judge answer 11.
    program.events = {{3004, {PfbbActionNode(5001, PfbbWords({recordId}))}}};
    return program;
}

// An instance row of the kind (byte 24).
std::vector<zk_uint8> InstanceRow(zk_uint8 kind) {
    // Every byte but the kind is zero, so flags and display bytes read as unset until a test
    // writes them.
    std::vector<zk_uint8> row(64, 0);
    row[24] = kind;
    return row;
}

class StateActComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameModules(); }
    void SetUp() override {
        ASSERT_TRUE(prefabs.Initialize());
        world.manager->SetJudgeRunner(&runner);
        g_manager = world.manager.get();
        // The lambda reads the global when it is called, not when it is installed, so a test can
        // change the manager between two Initialize calls.
        MapObjStateActComponent::SetManagerQuery([] { return g_manager; });
    }
    void TearDown() override {
        // The query is static and would outlast this fixture, so it is cleared before the world
        // and its manager are destroyed.
        MapObjStateActComponent::SetManagerQuery(nullptr);
        g_manager = nullptr;
    }
    // A list keeps the address of its elements when it grows, so views handed out earlier stay
    // valid; a vector of rows could not promise that for its elements. The newest row is at the
    // back, where a test can still edit it through instances.back(). Only instanceRow is filled
    // here; tests add the other rows themselves.
    MapObjStateActRows Rows(zk_uint8 kind) {
        // Every row made stays: components keep views of their rows while they live.
        const std::vector<zk_uint8>& instance = instances.emplace_back(InstanceRow(kind));
        MapObjStateActRows rows;
        rows.instanceRow = {instance.data(), instance.size()};
        return rows;
    }

    // Members are destroyed in reverse order: the world, which holds a pointer to the runner, goes
    // before the runner, and the runner goes before the prefab system whose registry it borrows.
    // Keep this order when adding members.
    AppPrefabSystem prefabs{nullptr};
    LocalRunner runner{&prefabs.GetRegistry()};
    StateActTest::World world;
    std::list<std::vector<zk_uint8>> instances;
};

// An object entity with its back-read component and the component under test, attached and set
// up as the factory does; torn down before the manager goes.
struct Object {
    // Initialize is left to the test, because projects and the manager have to be in place before
    // the component builds its graph.
    explicit Object(const MapObjStateActRows& rows) : entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject) {
        // Registration files the controller in the manager's block for this map id, so tests look
        // it up with the same number.
        entity.SetMapId(0x0A010000);
        backread = new (ZKKR::GetDefaultHeap()) MapObjBackreadComponent(ZKKR::GetDefaultHeap(), nullptr);
        stateAct = new (ZKKR::GetDefaultHeap()) ScriptedComponent(rows);
        entity.AddComponent(backread);
        entity.AddComponent(stateAct);
    }
    MapEntity entity;
    MapObjBackreadComponent* backread;
    ScriptedComponent* stateAct;
};

TEST(MapObjStateActNames, ProjectsAreNamedByKind) {
    const std::pair<zk_uint8, std::u16string> cases[] = {
        {1, u"o85_0200"},  {28, u"o85_0200"}, {36, u"o85_0200"}, {2, u"o85_0300"},  {7, u"o85_1100"},
        {34, u"o85_0120"}, {39, u"o85_1920"}, {0, u"o10_2030"},  {33, u"o10_2030"}, {255, u"o10_2030"}};
    // Kinds 0, 33 and 255 have no project of their own and share one name. The kind is printed
    // through int because a byte would be streamed as a character.
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(std::u16string(MapObjStateActComponent::GetProjectName(kind)), name) << int(kind);
}

// The underscore at position 3 picks the path. With it, the second underscore must be at 8 and the
// digit at 9; without it, the underscore must be at 5 and the digit at 6. Once position 3 matches,
// position 5 is not tried. The group is the character minus '0', so '/' gives 47 - 48 = -1,
// whereas a name that is too short or does not match gives 0.
TEST(MapObjStateActNames, TheGroupDigitFollowsTheUnderscoresAndNeverReadsPastTheName) {
    struct Case {
        std::u16string name;
        zk_int32 group;
    };
    const Case cases[] = {
        {u"abc_defg_5x", 5},  // underscores at 3 and 8, '5' at 9
        {u"abcde_3xxxx", 3},  // none at 3, one at 5, '3' at 6
        {u"abc__3xxxxx", 0},  // one at 3, none at 8, though one at 5
        {u"abc_defg_", 0},    // nine characters: position 9 is past the name
        {u"abc_defg", 0},     // eight: no character at 8
        {u"abcde_", 0},       // six: position 6 is past the name
        {u"abcde", 0},        // five: no character at 5
        {u"abc", 0},          // no character at 3
        {u"abc_defg_/", -1},  // '/' is one below '0': the record is left out
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            MapObjStateActComponent::GetGroupOfName(c.name.data(), static_cast<zk_uint32>(c.name.size())),
            c.group)
            << std::string(c.name.begin(), c.name.end());
    // A null name with length 0 must be answered from the length alone, without a read.
    EXPECT_EQ(MapObjStateActComponent::GetGroupOfName(nullptr, 0), 0);
}

TEST(MapObjStateActNames, TouchModesMapToTouchStates) {
    // Modes 3, 4 and 5 move up by one, because state 3 belongs to mode 6.
    const zk_int32 expected[] = {0, 1, 2, 4, 5, 6, 3};
    for (zk_uint8 mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(MapObjStateActComponent::GetTouchStateOfMode(mode), expected[mode]);
    // 7 is the first mode outside the table, and it gives -1 rather than a state.
    EXPECT_EQ(MapObjStateActComponent::GetTouchStateOfMode(7), -1);
}

TEST_F(StateActComponentTest, Kind34TakesItsOwnProjectEvenAsAPrefabPartOthersTakeThePrefabs) {
    const Project placed(PfbbPrefab{});
    // Both kinds sit on an entity that has a prefab parts component. Kind 34 still asks for its
    // project by name, while kind 1 takes the project of the parts and asks for nothing, which the
    // recorded names in asked show.
    for (const zk_uint8 kind : {34, 1}) {
        ScriptedComponent component(Rows(kind));
        MapEntity entity;
        PrefabPartsComponent parts(0, placed.Get().GetNode(0), placed.Get());
        entity.AddComponent(&parts);
        entity.AddComponent(&component);
        const PrefabLib::PfPrefabProject project = component.GetPrefabProject();
        if (kind == 34) {
            EXPECT_EQ(component.asked, std::vector<std::u16string>{u"o85_0120"});
        } else {
            EXPECT_TRUE(component.asked.empty());
            EXPECT_EQ(project.GetFile(), placed.Get().GetFile());
        }
        // Both components live on the stack, so they are taken out, with false to leave them
        // undeleted, before the entity is destroyed.
        entity.RemoveComponent(&component, false);
        entity.RemoveComponent(&parts, false);
    }
    // No instance row: no project is looked for.
    ScriptedComponent bare;
    EXPECT_TRUE(bare.GetPrefabProject().IsNull());
    EXPECT_TRUE(bare.asked.empty());
}

TEST_F(StateActComponentTest, GraphIdsInitialStatesAndTouchStatesComeFromTheRows) {
    MapObjStateActRows rows = Rows(7);
    std::vector<zk_uint8> gd(64, 0);
    // The row is a view of gd, so the later write to gd[9] is seen by the component without
    // building it again.
    rows.gdRow = {gd.data(), gd.size()};
    rows.modelId = 12;
    ScriptedComponent component(rows);
    EXPECT_EQ(component.GetGraphId(), 7);
    // Bit 1 of byte 9 adds the model id times 100 to the kind: 7 + 12 * 100 = 1207. With the bit
    // clear the graph id is the kind alone.
    gd[9] = 0x2;
    EXPECT_EQ(component.GetGraphId(), 7 + 1200);
    EXPECT_EQ(component.GetInitialState(), 10);
    MapObjStateActTest::ScriptedComponentOf<MapObjPrefabStateActComponent> part(rows);
    EXPECT_EQ(part.GetInitialState(), 255) << "no prefab parts component";
}

TEST_F(StateActComponentTest, RegistrationGivesTheObjectItsControllerAndTheDefaultStateWithoutStateRecords) {
    PfbbPrefab prefab;
    PfbbRecord plain;
    plain.id = 3;
    plain.name = u"plain";
    prefab.records = {plain};
    const Project project(prefab);
    Object object(Rows(7));
    // The name has to match the one kind 7 gives, and the project has to be there before
    // Initialize, which builds the graph from it.
    object.stateAct->projects[u"o85_1100"] = project.Get();
    ASSERT_TRUE(object.stateAct->Initialize());
    StateActCtrl* ctrl = world.manager->FindBlock(0x0A010000)->FindCtrl(object.stateAct);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(object.stateAct->GetCtrl(), ctrl);
    // The only record holds no state data, so it adds no state and the graph gets a single default
    // state with id 0. The controller still reports 10, so its current state need not be one the
    // graph contains.
    ASSERT_EQ(ctrl->GetGraph()->GetStateCount(), 1u);
    EXPECT_EQ(ctrl->GetGraph()->GetStateAt(0)->GetId(), 0);
    EXPECT_EQ(ctrl->GetState(), 10) << "the initial state";
    EXPECT_TRUE(object.backread->HasListener(object.stateAct));

    // A set-up run again keeps the controller; the clean-up leaves it in its block.
    object.stateAct->Finalize();
    // Finalize drops the component's pointer and its back-read listener only. The controller stays
    // in the block under this component, so the next Initialize finds it again instead of adding a
    // second one.
    EXPECT_EQ(object.stateAct->GetCtrl(), nullptr);
    EXPECT_FALSE(object.backread->HasListener(object.stateAct));
    ASSERT_TRUE(object.stateAct->Initialize());
    EXPECT_EQ(object.stateAct->GetCtrl(), ctrl);
    EXPECT_EQ(world.manager->FindBlock(0x0A010000)->GetCount(), 1u);

    // Destroying the component takes its controller out of the block.
    object.entity.RemoveComponent(object.stateAct, false);
    // The component is already detached and was not deleted by the entity, so the test finalizes
    // it and then frees it on the heap it came from. The block is emptied by the destruction, not
    // by this call.
    object.stateAct->Finalize();
    ZKKR::DeleteObject(object.stateAct, ZKKR::GetDefaultHeap());
    EXPECT_EQ(world.manager->FindBlock(0x0A010000)->GetCount(), 0u);
}

TEST_F(StateActComponentTest, WithoutAManagerOrABackreadComponentTheAttachFails) {
    Object object(Rows(7));
    // Only the query's answer goes; the world's manager is untouched and comes back two lines
    // further down.
    g_manager = nullptr;
    EXPECT_FALSE(object.stateAct->Initialize());
    g_manager = world.manager.get();
    MapEntity entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    // This entity has no back-read component, which alone makes Initialize fail although the
    // manager is available again.
    ScriptedComponent lone(Rows(7));
    entity.AddComponent(&lone);
    EXPECT_FALSE(lone.Initialize());
    EXPECT_EQ(world.manager->FindBlock(0), nullptr) << "nothing registered";
    entity.RemoveComponent(&lone, false);
    // A project that fails its header check gives no graph: the object keeps the null controller.
    ASSERT_TRUE(object.stateAct->Initialize());
    // Unlike the two cases above, Initialize succeeds here. GetCtrl then gives the manager's
    // shared null controller, not a null pointer.
    EXPECT_EQ(object.stateAct->GetCtrl(), world.manager->GetNullCtrl());
}

TEST_F(StateActComponentTest, TheGraphTakesStateRecordsWithTheirGroupsAndSyncKinds) {
    PfbbPrefab prefab;
    PfbbRecord first = PfbbStateRecord(1, u"abc_defg_2", 10);
    // Byte 0 is the state id 10, bytes 1 and 2 set the mark and notify flags, and byte 3 is the
    // sync kind, here the unknown 7. Three little-endian 32-bit flag ids follow: 5, 6 and 7.
    first.attributes[0].chunks[0].data = {10, 1, 1, 7, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0};
    PfbbRecord second = PfbbStateRecord(2, u"abcde_3", 11);
    second.attributes[0].chunks[0].data[3] = 9;  // unknown: the previous record's kind
    // The name gives group -1, so the record is skipped: the graph has two states and state 12 is
    // not found.
    const PfbbRecord left = PfbbStateRecord(3, u"abc_defg_/", 12);
    prefab.records = {first, second, left};
    const Project project(prefab);
    ScriptedComponent component(Rows(7));
    component.projects[u"o85_1100"] = project.Get();
    StateActGraphMaker maker(ZKKR::GetDefaultHeap(), 7);
    ASSERT_TRUE(component.BuildGraph(maker));
    // Finish hands the graph over to the caller, who ends it with DeleteThis.
    StateActGraph* graph = maker.Finish();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetStateCount(), 2u);
    const StateActState* a = graph->FindState(10);
    const StateActState* b = graph->FindState(11);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->GetGroup(), 2);
    EXPECT_TRUE(a->IsMarked());
    EXPECT_TRUE(a->IsNotify());
    EXPECT_EQ(a->GetFlagId(0), 5u);
    EXPECT_EQ(a->GetFlagId(2), 7u);
    EXPECT_EQ(b->GetGroup(), 3);
    EXPECT_EQ(a->GetSyncKind(), 0) << "a first unknown kind is local";
    // The second record's kind 9 is unknown too, so it takes over the kind of the record before
    // it. That one had nothing before it and fell back to 0, so both end at 0.
    EXPECT_EQ(b->GetSyncKind(), a->GetSyncKind());
    EXPECT_EQ(graph->FindState(12), nullptr);
    graph->DeleteThis();

    // Without a project the build fails.
    component.projects.clear();
    StateActGraphMaker none(ZKKR::GetDefaultHeap(), 7);
    EXPECT_FALSE(component.BuildGraph(none));
}

TEST_F(StateActComponentTest, TheJudgeAnswerNamesTheNextStateAndAnUnknownRecordAsksFor255) {
    PfbbPrefab prefab;
    const PfbbProgram toEleven = JudgeTo(2);
    const PfbbProgram toNothing = JudgeTo(999);
    // Record ids 1 and 2 differ from their states 10 and 11 on purpose of the lookup: the judge
    // names a record, and the answer is the state that record carries.
    prefab.records = {PfbbStateRecord(1, u"s10", 10, &toEleven), PfbbStateRecord(2, u"s11", 11, &toNothing)};
    const Project project(prefab);
    Object object(Rows(7));
    object.stateAct->projects[u"o85_1100"] = project.Get();
    ASSERT_TRUE(object.stateAct->Initialize());
    zk_uint8 next = 0;
    EXPECT_TRUE(object.stateAct->Judge(10, StateActJudgeStatus(), &next));
    EXPECT_EQ(next, 11);
    // The judge does give an answer here, so the call returns true, but record 999 does not exist
    // and the next state becomes 255. False is kept for a state that has no record, such as 12
    // below.
    EXPECT_TRUE(object.stateAct->Judge(11, StateActJudgeStatus(), &next));
    EXPECT_EQ(next, 255);
    EXPECT_FALSE(object.stateAct->Judge(12, StateActJudgeStatus(), &next)) << "no state record";
    // The controller ignores 255: the object stays where it is.
    IStateActCtrl* ctrl = object.stateAct->GetCtrl();
    ctrl->ChangeState(11);
    ctrl->RequestState(255);
    EXPECT_EQ(ctrl->GetState(), 11);
    // A shared state may move there when the judge of the state names it.
    EXPECT_TRUE(object.stateAct->CanTransit(10, 11));
    // The judge of 11 names a record that does not exist, so it allows no move to 10. The judge of
    // 10 names only 11, so 12 is refused as well.
    EXPECT_FALSE(object.stateAct->CanTransit(11, 10));
    EXPECT_FALSE(object.stateAct->CanTransit(10, 12));
}

TEST_F(StateActComponentTest, AnActionIsBuiltFromTheStatesActionItems) {
    PfbbProgram program;
    // Action items are read from event 3005, whereas the judge uses event 3004. The second item
    // has no parameters, which does not stop the build.
    program.events = {{3005, {PfbbActionNode(5005, PfbbFloats({2.0f})), PfbbActionNode(5006)}}};
    PfbbProgram empty;
    // The event is present but has no items. The build for state 11 therefore fails on the empty
    // list, not on a missing event or record.
    empty.events = {{3005, {}}};
    PfbbPrefab prefab;
    prefab.records = {PfbbStateRecord(1, u"s10", 10, &program), PfbbStateRecord(2, u"s11", 11, &empty)};
    const Project project(prefab);
    ScriptedComponent component(Rows(7));
    component.projects[u"o85_1100"] = project.Get();
    StateActActionMaker maker(ZKKR::GetDefaultHeap());
    EXPECT_TRUE(component.BuildAction(10, maker));
    EXPECT_TRUE(maker.HasAction());
    StateActActionMaker none(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(component.BuildAction(11, none)) << "a state without items has no action";
    EXPECT_FALSE(component.BuildAction(12, none)) << "no state record";
}

TEST_F(StateActComponentTest, AStatesKeyGuideTakesItsOptionsFromTheInstanceRowsDisplayBytes) {
    // Modes 1 and 3 (first byte, bit 0), affiliation 0 (second byte, bit 1), non-players (third
    // byte, bit 3).
    std::vector<zk_uint8> bytes = InstanceRow(7);
    bytes[26] = 0x01;
    bytes[27] = 0x02;
    bytes[28] = 0x08;
    // The row is copied into the list, so the display bytes have to be written before this line; a
    // later change to bytes would not reach the view.
    const std::vector<zk_uint8>& instance = instances.emplace_back(bytes);
    MapObjStateActRows rows;
    rows.instanceRow = {instance.data(), instance.size()};
    ScriptedComponent component(rows);
    const EventKeyGuideRequest request = component.MakeKeyGuideRequest(1100, 14);
    EXPECT_EQ(request.rowId, 1100);
    EXPECT_EQ(request.actionId, 14);
    const KeyGuideOptions expected = KeyGuideOptions::FromParamBytes(0x01, 0x02, 0x08);
    // Bit 0 of the first byte sets two options, 0 and 1, so the later bytes land one higher than
    // byte times 8 plus bit: bit 1 of the second byte is option 10, and bit 3 of the third is
    // option 20. Naming the four bits outright also catches an error in FromParamBytes, which the
    // first comparison would miss.
    for (zk_int32 bit = 0; bit < 24; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(request.options.GetBit(bit), expected.GetBit(bit));
        EXPECT_EQ(request.options.GetBit(bit), bit == 0 || bit == 1 || bit == 10 || bit == 20);
    }
}

TEST_F(StateActComponentTest, TheSampleBonfiresUnlitStateOffersTheKindlingAndItsLitStateTheRest) {
    const Bytes bytes = SampleBonfirePrefab();
    PrefabBinaryData data(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(data.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    ScriptedComponent component(Rows(7));
    // Kind 7 must ask for exactly this name, or the component finds no project and BuildAction
    // fails.
    component.projects[kSampleBonfirePrefabName] = data.GetProject();
    for (const auto& [state, actionId] : {std::pair<zk_uint8, zk_int32>{kSampleBonfireUnlitState, kSampleKindleAction},
                                          std::pair<zk_uint8, zk_int32>{kSampleBonfireLitState, kSampleRestAction}}) {
        SCOPED_TRACE(state);
        StateActActionMaker maker(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(component.BuildAction(state, maker));
        // Take passes ownership of the action to the test, which deletes it below on the heap the
        // maker was given.
        StateActAction* action = maker.Take();
        ASSERT_NE(action, nullptr);
        const StateActActionRecord* guide = action->FindFirst(StateActActionRecord::kKeyGuide);
        ASSERT_NE(guide, nullptr);
        // The record's integers have the order of MakeKeyGuideRequest's arguments: the guide row
        // first, then the action id.
        EXPECT_EQ(guide->Int(0), kSampleBonfireKeyGuideRow);
        EXPECT_EQ(guide->Int(1), actionId);
        EXPECT_EQ(action->GetCount(), 1u);
        ZKKR::DeleteObject(action, ZKKR::GetDefaultHeap());
    }
    // Its key guide row: a cylinder about the bonfire that any facing may use.
    const Bytes table = SampleKeyGuideTable(EventKeyGuideRow::kSize);
    const ParamTable view(table.data(), table.size());
    const ParamRowView row = view.GetRowById(kSampleBonfireKeyGuideRow);
    EventKeyGuideRow guide;
    ASSERT_TRUE(EventKeyGuideRow::Read(row.data, EventKeyGuideRow::kSize, &guide));
    EXPECT_TRUE(guide.HasValidShape());
    EXPECT_EQ(guide.shapeType, 1);
    EXPECT_FLOAT_EQ(guide.measures[0], kSampleBonfireGuideRadius);
    EXPECT_EQ(guide.facingLimit, 180);
    EXPECT_EQ(guide.approachLimit, 180);
    EXPECT_EQ(guide.dummyPoly, -1);
    // Its instance row: the bonfire id first, kind 7, and display bytes any character passes.
    const ChrParamRow instance = SampleBonfireInstanceRow();
    const MapParamRow instanceRow{instance.data.data(), instance.data.size()};
    EXPECT_EQ(static_cast<zk_int32>(instanceRow.U32(0)), kSampleBonfireInstanceId);
    // Byte 24 is the same kind byte InstanceRow writes. The value 7 leads to the project name
    // under which the sample prefab was stored above.
    EXPECT_EQ(instanceRow.U8(24), 7);
}

TEST_F(StateActComponentTest, AnimationMarksAndSpeedsFollowTheController) {
    MapObjStateActTest::ScriptedCtrl ctrl;
    ScriptedComponent component(Rows(7));
    // Setting the controller by hand skips registration, so no manager, map id or back-read
    // component is needed.
    component.SetCtrl(&ctrl);
    EXPECT_EQ(component.GetSpeedOrOne(), 1.0f);
    EXPECT_TRUE(component.IsAnimationUnmarkedOrNone());
    EXPECT_EQ(component.GetCurrentAnimationMarked(), MapObjStateActComponent::kNoAnimation);
    EXPECT_TRUE(component.IsAnimationUnmarked()) << "no animation marks nothing";
    ctrl.animation = 4;
    component.SetSpeed(0.5f);
    EXPECT_EQ(component.GetSpeedOrOne(), 0.5f);
    EXPECT_EQ(component.GetCurrentAnimationMarked(), 4);
    EXPECT_FALSE(component.IsAnimationUnmarked());
    EXPECT_FALSE(component.IsAnimationUnmarkedOrNone());
    // Without an animation component the progress reads as complete, so code that waits for 1.0 is
    // not held up.
    EXPECT_EQ(component.GetAnimationProgress(), 1.0f) << "no animation component";
    // The controller is the test's own and sits in no manager block, so the component lets go of
    // it before it is destroyed.
    component.SetCtrl(nullptr);
}

TEST_F(StateActComponentTest, SynchronisedKindsAndTheControllerOperations) {
    // 1, 28, 29 and 36 are synchronised; 7 stands for the kinds that are not.
    for (const zk_uint8 kind : {1, 28, 29, 36, 7}) {
        ScriptedComponent component(Rows(kind));
        EXPECT_EQ(component.IsSynchronised(), kind != 7) << int(kind);
    }
    MapObjStateActTest::ScriptedCtrl ctrl;
    ScriptedComponent component(Rows(7));
    component.SetCtrl(&ctrl);
    component.SetRemoteLocked(true);
    component.SetUserFlag(true);
    component.Resync();
    EXPECT_TRUE(ctrl.remoteLocked);
    EXPECT_TRUE(ctrl.userFlag);
    EXPECT_EQ(ctrl.resyncs, 1);
    component.SetCtrl(nullptr);
}

TEST_F(StateActComponentTest, AKeyGuideWhoseRowIsMissingIsReleasedAndAPlacedOneIsLetGo) {
    MapObjStateActTest::ScriptedCtrl ctrl;
    Object object(Rows(7));
    object.stateAct->SetCtrl(&ctrl);
    object.stateAct->CreateKeyGuide(1234, 5);
    EXPECT_EQ(object.stateAct->GetKeyGuide(0), nullptr) << "no key-guide row: nothing is kept";
    EventKeyGuideCtrl guide;
    // The guide is on the stack and is destroyed before the object. ReleaseKeyGuides must
    // therefore clear the slot without deleting the guide, and must run before the scope ends.
    object.stateAct->SetKeyGuide(1, &guide);
    object.stateAct->SetUserFlag(true);
    EXPECT_TRUE(ctrl.userFlag);
    object.stateAct->ReleaseKeyGuides();
    EXPECT_EQ(object.stateAct->GetKeyGuide(1), nullptr);
    object.stateAct->SetCtrl(nullptr);
}

// The map sound service, recording what it is asked to play and stop; handles count from 1.
class RecordingSounds : public MapTimeActServices {
public:
    struct Played {
        MapSoundComponent* sound;
        zk_int32 kind, value, dummyPoly;
    };
    zk_uint32 PlaySound(MapSoundComponent* sound, zk_int32 kind, zk_int32 value, zk_int32 dummyPoly, zk_uint8,
                        zk_int32) override {
        played.push_back({sound, kind, value, dummyPoly});
        // The size after the push is the handle, so the nth sound played has handle n. Zero is
        // never handed out, which leaves it free to mean that no sound is kept.
        return static_cast<zk_uint32>(played.size());
    }
    void StopSound(MapSoundComponent*, zk_uint32 handle) override { stopped.push_back(handle); }
    std::vector<Played> played;
    std::vector<zk_uint32> stopped;
};

TEST_F(StateActComponentTest, StateSoundsPlayTheObjectsOwnSoundIdAtTheirPointAndOnlyTheKeptOneIsStopped) {
    RecordingSounds sounds;
    // The service is global. The inner block destroys the objects while it is still installed, so
    // a stop during their clean-up reaches a live recorder.
    SetMapTimeActServices(&sounds);
    {
        Object bare(Rows(7));
        bare.stateAct->PlaySound(true, 0, 12, 0);
        EXPECT_TRUE(sounds.played.empty()) << "no sound component: nothing plays";

        Object object(Rows(7));
        MapSoundComponent* sound = new (ZKKR::GetDefaultHeap()) MapSoundComponent();
        object.entity.AddComponent(sound);
        // Origin, model centre, the dummy polygon; an unknown position kind plays nothing.
        for (const zk_int32 kind : {0, 1, 2, 3, -1}) object.stateAct->PlaySound(false, kind, 30 + kind, 150);
        ASSERT_EQ(sounds.played.size(), 3u);
        // Position kinds 0 and 1 send the fixed marks -1 and -2 and ignore the 150 they were
        // given; only kind 2 passes it on. Kinds 3 and -1 play nothing, so three of the five calls
        // are recorded.
        const zk_int32 dummies[] = {-1, -2, 150};
        for (zk_int32 i = 0; i < 3; ++i) {
            EXPECT_EQ(sounds.played[i].sound, sound);
            EXPECT_EQ(sounds.played[i].kind, MapObjStateActComponent::kObjectSoundKind);
            EXPECT_EQ(sounds.played[i].value, 30 + i);
            EXPECT_EQ(sounds.played[i].dummyPoly, dummies[i]);
        }
        object.stateAct->StopSound();
        EXPECT_TRUE(sounds.stopped.empty()) << "a sound not kept has no handle to stop";

        object.stateAct->PlaySound(true, 0, 40, 0);
        // Three sounds were played before, so this one gets handle 4. Only a sound played with
        // true is remembered.
        EXPECT_EQ(object.stateAct->GetKeptSound(), 4u);
        object.stateAct->PlaySound(true, 1, 41, 0);
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4})) << "a second kept sound stops the first";
        object.stateAct->PlaySound(false, 1, 42, 0);
        // The sound just played got handle 6, but it was played with false, so 5 remains the kept
        // one and is what StopSound ends.
        EXPECT_EQ(object.stateAct->GetKeptSound(), 5u);
        object.stateAct->StopSound();
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4, 5}));
        EXPECT_EQ(object.stateAct->GetKeptSound(), 0u);
        object.stateAct->PlaySound(true, 2, 43, 7);
        object.stateAct->Finalize();
        // The last sound is the seventh played, hence handle 7. Handle 6 never appears among the
        // stopped ones, since it was not kept.
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4, 5, 7})) << "the clean-up stops the kept sound";
    }
    SetMapTimeActServices(nullptr);
}

TEST_F(StateActComponentTest, EffectsStartUnderTheirIdAsSlotAndStopByTheirStopMode) {
    ZKTest::SfxSlotTestSystem effects;
    ASSERT_TRUE(effects.IsRunning());
    MapObjStateActRows rows = Rows(7);
    // The rows already view this element, so setting the flag now still takes effect. With 0x20
    // set, StartEffect uses its third argument: 6 in the first call, not 5.
    instances.back()[MapObjStateActComponent::kEffectFlagsAt] = 0x20;  // the second value is the effect
    Object bare(rows);
    bare.stateAct->StartEffect(-16369, 5, 6, 0, true, 0, 0, 0.0f, 1);  // no effect slots: nothing
    bare.stateAct->StopEffect(-16369, 0, 0.0f);

    Object object(rows);
    auto* sfx = new (ZKKR::GetDefaultHeap()) MapSfxSlotComponent();
    object.entity.AddComponent(sfx);
    ASSERT_TRUE(sfx->Initialize());
    // The fourth argument is the position kind and works as it does for sounds: 0 gives dummy -1
    // and 1 gives -2, so the 99 passed in both calls is ignored. The bool after it is the opposite
    // of the slot's fixed flag: true here gives fixed false.
    object.stateAct->StartEffect(-16369, 5, 6, 0, true, 99, 0, 0.0f, 1);
    object.stateAct->StartEffect(-16380, 5, 8, 1, false, 99, 1, 0.5f, 1);
    object.stateAct->StartEffect(-16379, 5, 9, 0, true, 0, 2, 0.0f, 1);    // variant 2 starts nothing
    object.stateAct->StartEffect(-16378, 5, -1, 0, true, 0, 0, 0.0f, 1);   // no effect
    object.stateAct->StartEffect(-16377, 5, 10, 2, true, 40, 0, 0.0f, 1);  // the model has no dummy 40
    const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(sfx->GetSlots());
    // Only the first two of the five calls start an effect. The others fail, in turn, on the
    // variant, on the effect id -1 and on the missing dummy.
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].slot, -16369);
    EXPECT_EQ(live[0].effectId, 6);
    EXPECT_EQ(live[0].dummyId, -1);
    EXPECT_FALSE(live[0].fixed);
    EXPECT_EQ(live[1].slot, -16380);
    EXPECT_EQ(live[1].effectId, 8);
    EXPECT_EQ(live[1].dummyId, -2);
    EXPECT_TRUE(live[1].fixed);

    object.stateAct->StopEffect(-16369, 1, 0.0f);
    object.stateAct->StopEffect(-16380, 7, 0.0f);  // an unknown stop mode leaves it
    const std::vector<ZKTest::SfxSlotEntry> left = ZKTest::LiveSlots(sfx->GetSlots());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].slot, -16380);
    // Modes 0 and 1 both empty the slot, while 7 above left it running.
    object.stateAct->StopEffect(-16380, 0, 1.0f);
    EXPECT_TRUE(ZKTest::LiveSlots(sfx->GetSlots()).empty());
}

TEST_F(StateActComponentTest, OpacityAndChannelsAreClampedAVisibleOpacityShowsTheModelPoseZeroPlacesIt) {
    Object object(Rows(7));
    object.stateAct->SetOpacity(0.5f);  // no model component: nothing
    auto* model = new (ZKKR::GetDefaultHeap()) MapModelComponent();
    object.entity.AddComponent(model);
    struct Case {
        zk_float32 value;
        zk_float32 opacity;
        bool visible;
    };
    // Visibility follows the clamped opacity, not the value passed in: 1.5 shows the model at 1.0,
    // and -1.0 hides it at 0. NaN fails every ordered comparison, so a plain clamp could let it
    // through; it has to end as 0. The last case makes the model visible again after being hidden.
    const Case cases[] = {{0.25f, 0.25f, true}, {1.5f, 1.0f, true}, {0.0f, 0.0f, false},
                          {-1.0f, 0.0f, false}, {std::nanf(""), 0.0f, false}, {1.0f, 1.0f, true}};
    for (const Case& c : cases) {
        object.stateAct->SetOpacity(c.value);
        EXPECT_FLOAT_EQ(model->GetOpacity(), c.opacity) << c.value;
        EXPECT_EQ(model->IsVisible(), c.visible) << c.value;
    }
    object.stateAct->SetColourChannels(0.0f, 0.5f, 2.0f, -1.0f);
    // Each channel is clamped to 0..1 and scaled to a byte with rounding: 0.5 * 255 = 127.5
    // becomes 128, 2.0 becomes 255 and -1.0 becomes 0.
    const zk_uint8 expected[4] = {0, 128, 255, 0};
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(model->GetChannelAlpha(i), expected[i]) << i;
    object.stateAct->SetColourChannels(1.0f, 1.0f, 1.0f, std::nanf(""));
    EXPECT_EQ(model->GetChannelAlpha(0), 255);
    EXPECT_EQ(model->GetChannelAlpha(3), 0);

    // Pose mode 0 puts the object back at its placement (the identity without a part record)
    // and has the model's matrix pushed again.
    Matrix44 moved = Matrix44::Identity();
    // Row 3 holds the translation, so it is the row that must return to zero after the reset.
    moved.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    object.entity.SetMatrix(moved);
    object.stateAct->ResetPose(0, 0);
    EXPECT_EQ(object.entity.GetMatrix().row[3].x, 0.0f);
    EXPECT_EQ(object.entity.GetMatrix().row[3].z, 0.0f);
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);
}

// Answers one animation container at level 0.
class AnimationBackread : public MapBackreadComponent {
public:
    void SetWantedLevel(zk_int32) override {}
    // Level 0 and below count as ready, which matches the one level at which a container is given
    // out.
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    const void* GetAnimationResource(zk_int32 level) const override {
        // The cast to the base comes before the conversion to const void*. A reader that turns the
        // void pointer back into the base type needs the address of that base part, which may
        // differ from the address of the derived object.
        return level == 0 ? static_cast<MdlSkeletalAnimationContainer*>(container) : nullptr;
    }
    ScriptedAnimationContainer* container = nullptr;
};

TEST_F(StateActComponentTest, AnAnimationStartedAtItsEndWithoutLoopAndAPoseAnimationAreHeld) {
    MdlSkeleton* skeleton = MakeTestSkeleton({u"root", u"door"}, {-1, 0});
    ASSERT_NE(skeleton, nullptr);
    auto pose = std::make_unique<ModelBonePose>(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(pose->Init(skeleton, nullptr));
    auto container = std::make_unique<ScriptedAnimationContainer>(ZKKR::GetDefaultHeap());
    auto* opening = new (ZKKR::GetDefaultHeap()) ScriptedSkeletalAnimation();
    // One transform and one weight for each of the skeleton's two bones, root and its child door.
    opening->pose.assign(2, MakeBoneTransform(0, 1, 0));
    opening->weights.assign(2, 1.0f);
    // Start ratios are fractions of this length: 1.0 starts at 2.0 seconds and 0.5 at 1.0.
    opening->duration = 2.0f;
    container->Add(3000, opening);
    // Upper bound 2, lower bound 0.5, fixed speed 1.5.
    const zk_float32 speeds[3] = {2.0f, 0.5f, 1.5f};
    MapObjStateActRows rows = Rows(7);
    // The row views the local array, which is declared outside the inner block and so outlives the
    // component that reads it.
    rows.objectRow = {reinterpret_cast<const zk_uint8*>(speeds), sizeof speeds};
    {
        // The inner block destroys the entity and its components before the pose, container and
        // skeleton they point to are released.
        MapEntity entity(nullptr, MapEntity::kKindObject);
        auto* backread = new (ZKKR::GetDefaultHeap()) AnimationBackread();
        backread->container = container.get();
        auto* animation = new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent();
        auto* stateAct = new (ZKKR::GetDefaultHeap()) ScriptedComponent(rows);
        GameEntityComponent* components[] = {backread, animation, stateAct};
        for (GameEntityComponent* c : components) entity.AddComponent(c);
        ASSERT_TRUE(entity.SetComponents(components, 3));
        ASSERT_TRUE(animation->Initialize());
        animation->SetModelSource(skeleton, pose.get());
        // The player is made from the skeleton, the pose and the container, so the container and
        // the model source are set before this activation.
        animation->OnBackreadActivate(backread, 0, 1);
        MdlAnimationPlayer* player = animation->GetPlayer();
        ASSERT_NE(player, nullptr);
        MapObjStateActTest::ScriptedCtrl ctrl;
        stateAct->SetCtrl(&ctrl);

        // Without a loop, a start at ratio 1.0 has nothing left to play, so the layer is held on
        // its last frame. The value returned is both the layer's id in the player and the
        // animation handle for the controller.
        const zk_int32 held = stateAct->PlayAnimation(3000, false, 1.0f, 0.0f, 0);
        ASSERT_NE(held, MapObjStateActComponent::kNoAnimation);
        ASSERT_NE(player->FindLayer(static_cast<zk_uint32>(held)), nullptr);
        EXPECT_NE(player->FindLayer(static_cast<zk_uint32>(held))->flags & MdlAnimationPlayer::kHeld, 0u);
        // Update adjusts the animation the controller names, so the handle has to be stored after
        // each start or the check would look at the wrong layer.
        ctrl.animation = held;
        GameFrameRecord frame;
        frame.frameTime = 0.1f;
        stateAct->Update(&frame);
        EXPECT_FLOAT_EQ(player->FindLayer(static_cast<zk_uint32>(held))->control->m_speed, 0.0f)
            << "the speed upkeep does not set it going";
        EXPECT_FLOAT_EQ(animation->GetAnimationTime(static_cast<zk_uint32>(held)), 2.0f);

        // A looping one at its end runs on at the stored speed; one from its middle takes the
        // row's first speed.
        struct Case {
            bool loop;
            zk_float32 ratio;
            zk_float32 speed;
        };
        // The looping case starts at the end but wraps, so it is not held and keeps the stored
        // speed 1.0. The other starts at 1.0 of 2.0 seconds and gets speeds[0], which is 2.0.
        for (const Case& c : {Case{true, 1.0f, 1.0f}, Case{false, 0.5f, 2.0f}}) {
            const zk_int32 handle = stateAct->PlayAnimation(3000, c.loop, c.ratio, 0.0f, 0);
            const MdlAnimationPlayer::Layer* layer = player->FindLayer(static_cast<zk_uint32>(handle));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->flags & MdlAnimationPlayer::kHeld, 0u);
            ctrl.animation = handle;
            stateAct->Update(&frame);
            EXPECT_FLOAT_EQ(layer->control->m_speed, c.speed) << c.loop;
        }

        // A pose record's animation is held at its start the same way.
        ctrl.animation = MapObjStateActComponent::kNoAnimation;
        stateAct->ResetPose(1, 3000);
        stateAct->Update(&frame);
        const MdlAnimationPlayer::Layer* snapped = nullptr;
        // The handle of the pose animation is not returned, so its layer is searched for. Earlier
        // layers can share id 3000, and the first one was held as well; the last match is kept,
        // and its local time of 0 sets it apart from the one held at 2.0.
        for (const MdlAnimationPlayer::Layer* l = player->GetFirstLayer(); l != nullptr; l = l->next)
            if (l->animationId == 3000 && (l->flags & MdlAnimationPlayer::kHeld) != 0) snapped = l;
        ASSERT_NE(snapped, nullptr);
        EXPECT_FLOAT_EQ(snapped->control->m_localTime, 0.0f);
        stateAct->SetCtrl(nullptr);
    }
    // The pose was initialised over the skeleton, so it goes before the test gives up its
    // reference to the skeleton.
    pose.reset();
    container.reset();
    skeleton->Unref();
}

}  // namespace MapObjStateActComponentTest
