/*
 * Drives the map object state-act component against prefab files built in memory and checks its
 * names, graph, judging, actions and sounds. Most tests build an instance row whose kind byte
 * selects a project name, script a project under that name, and then call the component directly
 * or through an entity. A file-level manager pointer is what the component's static manager query
 * returns, so a test can take the manager away by clearing it. Where no real controller or sound
 * service is wanted, a scripted or recording one is put in and must be detached before it goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Game/Map/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Event/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Map/MapBackreadObj.h"
#include "Title/Source/Game/Map/MapEntity.h"
#include "Title/Source/Game/Map/MapEntityFactoryComponents.h"
#include "Title/Source/Game/Map/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/MapTimeActServices.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/PrefabComponents.h"

namespace MapObjStateActComponentTest {

using namespace ZKTest;
using MapObjStateActTest::ScriptedComponent;

// Kept at namespace scope so that the query lambda needs no capture and reads the value at the
// time of each call. Setting it to null in mid-test therefore takes effect at once.
StateActManager* g_manager = nullptr;

// Hands the judge a registry it only points to, so the prefab system that holds the registry has
// to outlive the runner.
struct LocalRunner : StateActJudgeRunner {
    explicit LocalRunner(const PrefabLib::PfEvaluationRegistry* r) : registry(r) {}
    const PrefabLib::PfEvaluationRegistry* GetRegistry() override { return registry; }
    const PrefabLib::PfEvaluationRegistry* registry;
};

// A prefab file in memory and the project over it.
struct Project {
    // A rejected file is reported with EXPECT, because the fatal ASSERT macros return from the
    // function and cannot be used in a constructor. The test goes on after such a failure, so
    // later errors may only be its consequence.
    explicit Project(const PfbbPrefab& prefab) : data(ZKKR::GetDefaultHeap()) {
        const Bytes bytes = WritePfbb(prefab).bytes;
        EXPECT_TRUE(data.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    PrefabLib::PfPrefabProject Get() const { return data.GetProject(); }
    PrefabBinaryData data;
};

// A program whose judge event names the record id as the next state.
PfbbProgram JudgeTo(zk_uint32 recordId) {
    PfbbProgram program;
    program.events = {{3004, {PfbbActionNode(5001, PfbbWords({recordId}))}}};
    return program;
}

// An instance row of the kind (byte 24).
std::vector<zk_uint8> InstanceRow(zk_uint8 kind) {
    std::vector<zk_uint8> row(64, 0);
    row[24] = kind;
    return row;
}

// Member order matters here. The runner takes the registry's address from the prefab system, so
// that one is declared first. Destruction runs in reverse, so the world, whose manager was given
// the runner, goes before the runner and the runner goes before the registry.
class StateActComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameModules(); }
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so it must cope with
        // a query that was never set.
        ASSERT_TRUE(prefabs.Initialize());
        world.manager->SetJudgeRunner(&runner);
        g_manager = world.manager.get();
        // The query is static and outlives the fixture, which is why TearDown resets it: otherwise
        // a later test would still ask through this lambda.
        MapObjStateActComponent::SetManagerQuery([] { return g_manager; });
    }
    void TearDown() override {
        MapObjStateActComponent::SetManagerQuery(nullptr);
        g_manager = nullptr;
    }
    // Fills in the instance row alone; tests that need the other row or a model id add them to the
    // result before building the component.
    MapObjStateActRows Rows(zk_uint8 kind) {
        // Every row made stays: components keep views of their rows while they live.
        const std::vector<zk_uint8>& instance = instances.emplace_back(InstanceRow(kind));
        MapObjStateActRows rows;
        rows.instanceRow = {instance.data(), instance.size()};
        return rows;
    }

    AppPrefabSystem prefabs{nullptr};
    LocalRunner runner{&prefabs.GetRegistry()};
    StateActTest::World world;
    // A list, because adding a row leaves the earlier elements where they are, and a test may make
    // several rows while older components still point into theirs.
    std::list<std::vector<zk_uint8>> instances;
};

// An object entity with its back-read component and the component under test, attached and set
// up as the factory does; torn down before the manager goes.
struct Object {
    // Only builds and attaches: Initialize is left to each test, since several change the scripted
    // projects, the manager or the controller first. The map id set here is the one under which
    // the tests later look up the manager's block.
    explicit Object(const MapObjStateActRows& rows) : entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject) {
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

// Several kinds share a project, such as 1, 28 and 36, while 0, 33 and 255 all end at the same
// fallback name.
TEST(MapObjStateActNames, ProjectsAreNamedByKind) {
    const std::pair<zk_uint8, std::u16string> cases[] = {
        {1, u"o85_0200"},  {28, u"o85_0200"}, {36, u"o85_0200"}, {2, u"o85_0300"},  {7, u"o85_1100"},
        {34, u"o85_0120"}, {39, u"o85_1920"}, {0, u"o10_2030"},  {33, u"o10_2030"}, {255, u"o10_2030"}};
    // The kind is cast to int in the message because an 8-bit value would be printed as a
    // character.
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(std::u16string(MapObjStateActComponent::GetProjectName(kind)), name) << int(kind);
}

// The position of the digit depends on the underscores. With one at 3, another is required at 8
// and the digit is read at 9; without one at 3, an underscore at 5 puts the digit at 6. The result
// is the character minus '0', so '5' gives 5 and '/' gives -1, whereas a name that does not fit
// gives 0.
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
    // A null name is acceptable with length 0 and gives group 0, like a name that is too short.
    EXPECT_EQ(MapObjStateActComponent::GetGroupOfName(nullptr, 0), 0);
}

// The mapping is not the identity: modes 3 to 5 shift up to 4 to 6, and mode 6 takes the 3 left
// free. Mode 7 is the first outside the table and gives -1.
TEST(MapObjStateActNames, TouchModesMapToTouchStates) {
    const zk_int32 expected[] = {0, 1, 2, 4, 5, 6, 3};
    for (zk_uint8 mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(MapObjStateActComponent::GetTouchStateOfMode(mode), expected[mode]);
    EXPECT_EQ(MapObjStateActComponent::GetTouchStateOfMode(7), -1);
}

// Both kinds sit on an entity whose parts component already offers a project. The scripted
// component records each name it is asked for, so an empty record shows that the parts' project
// was used without a lookup by name.
TEST_F(StateActComponentTest, Kind34TakesItsOwnProjectEvenAsAPrefabPartOthersTakeThePrefabs) {
    const Project placed(PfbbPrefab{});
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
        // Both components live on the stack, so they are taken off the entity before the scope
        // ends; false leaves the objects themselves alone.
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
    rows.gdRow = {gd.data(), gd.size()};
    rows.modelId = 12;
    ScriptedComponent component(rows);
    EXPECT_EQ(component.GetGraphId(), 7);
    // The component reads the row through its view, so this edit after construction changes the
    // answer. The graph id grows from the bare kind 7 to 1207, that is 7 plus 100 times the model
    // id 12.
    gd[9] = 0x2;
    EXPECT_EQ(component.GetGraphId(), 7 + 1200);
    EXPECT_EQ(component.GetInitialState(), 10);
    MapObjStateActTest::ScriptedComponentOf<MapObjPrefabStateActComponent> part(rows);
    EXPECT_EQ(part.GetInitialState(), 255) << "no prefab parts component";
}

// The only record has no state attribute, so the graph falls back to a single state with id 0. The
// controller nevertheless starts in 10, which comes from the component and need not be in the
// graph.
TEST_F(StateActComponentTest, RegistrationGivesTheObjectItsControllerAndTheDefaultStateWithoutStateRecords) {
    PfbbPrefab prefab;
    PfbbRecord plain;
    plain.id = 3;
    plain.name = u"plain";
    prefab.records = {plain};
    const Project project(prefab);
    Object object(Rows(7));
    // The key has to be the name that kind 7 maps to; with another kind the scripted project would
    // not be found under it.
    object.stateAct->projects[u"o85_1100"] = project.Get();
    ASSERT_TRUE(object.stateAct->Initialize());
    StateActCtrl* ctrl = world.manager->FindBlock(0x0A010000)->FindCtrl(object.stateAct);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(object.stateAct->GetCtrl(), ctrl);
    ASSERT_EQ(ctrl->GetGraph()->GetStateCount(), 1u);
    EXPECT_EQ(ctrl->GetGraph()->GetStateAt(0)->GetId(), 0);
    EXPECT_EQ(ctrl->GetState(), 10) << "the initial state";
    EXPECT_TRUE(object.backread->HasListener(object.stateAct));

    // A set-up run again keeps the controller; the clean-up leaves it in its block.
    object.stateAct->Finalize();
    EXPECT_EQ(object.stateAct->GetCtrl(), nullptr);
    EXPECT_FALSE(object.backread->HasListener(object.stateAct));
    ASSERT_TRUE(object.stateAct->Initialize());
    EXPECT_EQ(object.stateAct->GetCtrl(), ctrl);
    // A count of 1 shows that the second Initialize found the existing controller instead of
    // adding another one.
    EXPECT_EQ(world.manager->FindBlock(0x0A010000)->GetCount(), 1u);

    // Destroying the component takes its controller out of the block.
    object.entity.RemoveComponent(object.stateAct, false);
    // Finalize alone keeps the controller in the block, as seen above, so the drop to 0 comes from
    // the deletion. The removal did not delete the component, so the test frees it on the heap it
    // was allocated from.
    object.stateAct->Finalize();
    ZKKR::DeleteObject(object.stateAct, ZKKR::GetDefaultHeap());
    EXPECT_EQ(world.manager->FindBlock(0x0A010000)->GetCount(), 0u);
}

TEST_F(StateActComponentTest, WithoutAManagerOrABackreadComponentTheAttachFails) {
    Object object(Rows(7));
    g_manager = nullptr;
    EXPECT_FALSE(object.stateAct->Initialize());
    // The manager is back before the next case, so that failure can only come from the missing
    // back-read component.
    g_manager = world.manager.get();
    MapEntity entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    ScriptedComponent lone(Rows(7));
    entity.AddComponent(&lone);
    EXPECT_FALSE(lone.Initialize());
    EXPECT_EQ(world.manager->FindBlock(0), nullptr) << "nothing registered";
    // The component was declared after the entity and is destroyed first, so without this the
    // entity would be left holding a dead pointer.
    entity.RemoveComponent(&lone, false);
    // A project that fails its header check gives no graph: the object keeps the null controller.
    ASSERT_TRUE(object.stateAct->Initialize());
    // Having no graph is not an attach failure: Initialize succeeds and the component gets the
    // manager's null controller, not a null pointer.
    EXPECT_EQ(object.stateAct->GetCtrl(), world.manager->GetNullCtrl());
}

TEST_F(StateActComponentTest, TheGraphTakesStateRecordsWithTheirGroupsAndSyncKinds) {
    PfbbPrefab prefab;
    PfbbRecord first = PfbbStateRecord(1, u"abc_defg_2", 10);
    // Byte 0 is the state id 10, the next two are the mark and notify flags, and byte 3 is the
    // sync kind. Three little-endian 32-bit flag ids follow: 5, 6 and 7. Sync kind 7 is unknown
    // and has no earlier record to copy from, so it becomes 0, and the second record's unknown 9
    // then inherits that 0.
    first.attributes[0].chunks[0].data = {10, 1, 1, 7, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0};
    PfbbRecord second = PfbbStateRecord(2, u"abcde_3", 11);
    second.attributes[0].chunks[0].data[3] = 9;  // unknown: the previous record's kind
    const PfbbRecord left = PfbbStateRecord(3, u"abc_defg_/", 12);
    prefab.records = {first, second, left};
    const Project project(prefab);
    ScriptedComponent component(Rows(7));
    component.projects[u"o85_1100"] = project.Get();
    StateActGraphMaker maker(ZKKR::GetDefaultHeap(), 7);
    ASSERT_TRUE(component.BuildGraph(maker));
    StateActGraph* graph = maker.Finish();
    ASSERT_NE(graph, nullptr);
    // Three records give two states, because the name ending in '/' yields group -1 and its record
    // is skipped.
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
    EXPECT_EQ(b->GetSyncKind(), a->GetSyncKind());
    EXPECT_EQ(graph->FindState(12), nullptr);
    // The finished graph belongs to the test, and the state pointers taken from it are not used
    // after this call.
    graph->DeleteThis();

    // Without a project the build fails.
    component.projects.clear();
    StateActGraphMaker none(ZKKR::GetDefaultHeap(), 7);
    EXPECT_FALSE(component.BuildGraph(none));
}

// Judging state 10 runs the program of its record, which names record 2, and that record's state
// 11 is the answer. Record 999 does not exist, so state 11 still gets an answer, but it is 255.
// Only a state without a record makes the call return false.
TEST_F(StateActComponentTest, TheJudgeAnswerNamesTheNextStateAndAnUnknownRecordAsksFor255) {
    PfbbPrefab prefab;
    const PfbbProgram toEleven = JudgeTo(2);
    const PfbbProgram toNothing = JudgeTo(999);
    prefab.records = {PfbbStateRecord(1, u"s10", 10, &toEleven), PfbbStateRecord(2, u"s11", 11, &toNothing)};
    const Project project(prefab);
    Object object(Rows(7));
    object.stateAct->projects[u"o85_1100"] = project.Get();
    ASSERT_TRUE(object.stateAct->Initialize());
    zk_uint8 next = 0;
    EXPECT_TRUE(object.stateAct->Judge(10, StateActJudgeStatus(), &next));
    EXPECT_EQ(next, 11);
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
    // The judge of 11 answers 255, which is not 10; in the next check the judge of 10 answers 11,
    // which is not 12.
    EXPECT_FALSE(object.stateAct->CanTransit(11, 10));
    EXPECT_FALSE(object.stateAct->CanTransit(10, 12));
}

// Action items hang on event 3005, whereas the judge programs use 3004. An event that is present
// but holds no items counts the same as a missing record: nothing is built.
TEST_F(StateActComponentTest, AnActionIsBuiltFromTheStatesActionItems) {
    PfbbProgram program;
    program.events = {{3005, {PfbbActionNode(5005, PfbbFloats({2.0f})), PfbbActionNode(5006)}}};
    PfbbProgram empty;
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

TEST_F(StateActComponentTest, AnimationMarksAndSpeedsFollowTheController) {
    MapObjStateActTest::ScriptedCtrl ctrl;
    ScriptedComponent component(Rows(7));
    component.SetCtrl(&ctrl);
    EXPECT_EQ(component.GetSpeedOrOne(), 1.0f);
    EXPECT_TRUE(component.IsAnimationUnmarkedOrNone());
    EXPECT_EQ(component.GetCurrentAnimationMarked(), MapObjStateActComponent::kNoAnimation);
    EXPECT_TRUE(component.IsAnimationUnmarked()) << "no animation marks nothing";
    ctrl.animation = 4;
    component.SetSpeed(0.5f);
    EXPECT_EQ(component.GetSpeedOrOne(), 0.5f);
    // Reading the animation this way also marks it, so the two checks that follow depend on this
    // call coming first.
    EXPECT_EQ(component.GetCurrentAnimationMarked(), 4);
    EXPECT_FALSE(component.IsAnimationUnmarked());
    EXPECT_FALSE(component.IsAnimationUnmarkedOrNone());
    EXPECT_EQ(component.GetAnimationProgress(), 1.0f) << "no animation component";
    // The controller is a local of the test and not one the manager registered, so it is detached
    // by hand before either object is destroyed.
    component.SetCtrl(nullptr);
}

// Kinds 1, 28, 29 and 36 are synchronised and 7 stands for the others. The second half checks that
// each operation reaches the attached controller, with Resync arriving exactly once.
TEST_F(StateActComponentTest, SynchronisedKindsAndTheControllerOperations) {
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
    // The guide is on the stack, so releasing it must only drop the pointer and not delete it. It
    // also dies before the object, which is why the slot is emptied within the test.
    EventKeyGuideCtrl guide;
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
        return static_cast<zk_uint32>(played.size());
    }
    void StopSound(MapSoundComponent*, zk_uint32 handle) override { stopped.push_back(handle); }
    std::vector<Played> played;
    std::vector<zk_uint32> stopped;
};

TEST_F(StateActComponentTest, StateSoundsPlayTheObjectsOwnSoundIdAtTheirPointAndOnlyTheKeptOneIsStopped) {
    RecordingSounds sounds;
    // The service is global, so the objects live in an inner block and are destroyed while it is
    // still set; it is cleared only after that.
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
        // Position kind 0 becomes dummy polygon -1 and kind 1 becomes -2, and only kind 2 passes
        // on the caller's 150. Kinds 3 and -1 play nothing, hence three entries from five calls.
        const zk_int32 dummies[] = {-1, -2, 150};
        for (zk_int32 i = 0; i < 3; ++i) {
            EXPECT_EQ(sounds.played[i].sound, sound);
            EXPECT_EQ(sounds.played[i].kind, MapObjStateActComponent::kObjectSoundKind);
            EXPECT_EQ(sounds.played[i].value, 30 + i);
            EXPECT_EQ(sounds.played[i].dummyPoly, dummies[i]);
        }
        object.stateAct->StopSound();
        EXPECT_TRUE(sounds.stopped.empty()) << "a sound not kept has no handle to stop";

        // Three sounds have been played so far, so this one gets handle 4, and the first argument
        // true makes the component keep it.
        object.stateAct->PlaySound(true, 0, 40, 0);
        EXPECT_EQ(object.stateAct->GetKeptSound(), 4u);
        object.stateAct->PlaySound(true, 1, 41, 0);
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4})) << "a second kept sound stops the first";
        // This play takes handle 6 but is not kept, so it neither stops nor replaces the kept 5.
        object.stateAct->PlaySound(false, 1, 42, 0);
        EXPECT_EQ(object.stateAct->GetKeptSound(), 5u);
        object.stateAct->StopSound();
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4, 5}));
        EXPECT_EQ(object.stateAct->GetKeptSound(), 0u);
        // The seventh play, so Finalize stops handle 7; handle 6 does not appear among the stopped
        // ones because it was not kept.
        object.stateAct->PlaySound(true, 2, 43, 7);
        object.stateAct->Finalize();
        EXPECT_EQ(sounds.stopped, std::vector<zk_uint32>({4, 5, 7})) << "the clean-up stops the kept sound";
    }
    SetMapTimeActServices(nullptr);
}

}  // namespace MapObjStateActComponentTest
