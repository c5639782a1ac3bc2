// The prefab components over small prefab files: the owner found through the parts factory and
// its reference, a part's state-act byte and world matrix, and the action handler's state and
// reaction requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace PrefabComponentsTest {

// A quarter turn in radians. With it a turned unit vector lands on another axis, so the matrix
// tests can expect whole numbers.
constexpr zk_float32 kHalfPi = 1.57079633f;

using PrefabLib::PfPrefabAttribute;
using PrefabLib::PfPrefabNode;
using PrefabLib::PfPrefabProject;

// Answers the entity set for each node kind (the same for every node of that kind).
class KindFactory : public PrefabPartsEntityFactory {
public:
    // Notes who asked and for which index, then hands out the same preset pointer each time. It
    // creates nothing and takes no reference, so the tests can attribute changes in the reference
    // count to the component.
    GameEntity* CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) override {
        asked.push_back(owner);
        indices.push_back(partIndex);
        return forOwnerEntry;
    }
    std::vector<zk_uint32> indices;
    GameEntity* forOwnerEntry = nullptr;
    std::vector<GameEntity*> asked;
};

// A map entity on the heap that notes its finalisation and destruction.
class CountedMapEntity : public MapEntity {
public:
    // The journal is held by pointer and written to as late as the destructor, so it has to
    // outlive the entity. The tests declare it first for that reason.
    explicit CountedMapEntity(std::vector<std::string>* journal) : journal(journal) {}
    ~CountedMapEntity() override { journal->push_back("destroyed"); }
    // Only records the call and does not run the base version. Together with the destructor's
    // entry it shows the order in which a released entity ends: finalised first, destroyed second.
    void Finalize() override { journal->push_back("Finalize"); }
    std::vector<std::string>* journal;
};

// Builds both prefabs anew for each test. Tests address nodes, records and action items by their
// position in these lists, so inserting an entry in the middle shifts what the later indices mean.
class PrefabFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterTitlePhysicsModule();
        RegisterTitleWorldModule();
    }
    void SetUp() override {
        using namespace ZKTest;
        // Prefab 0: a turned part node (kind 1, record 7), a node of kind 0 for record 8, one of
        // kind 2, one of kind 0 for record 9 (no such record) and one without attributes.
        // Records: 7 without attribute 102, 8 with state 3, a second 8 with state 4.
        const zk_float32 translation[3] = {1.0f, 0.0f, 0.0f};
        const zk_float32 rotation[3] = {kHalfPi, 0.0f, kHalfPi};
        PfbbPrefab pfbb;
        pfbb.nodes.push_back(PfbbPartNode(7, translation, rotation, 2.0f));
        pfbb.nodes.push_back({0, {PfbbDataAttribute(1, PfbbWords({8}))}});
        pfbb.nodes.push_back({2, {}});
        pfbb.nodes.push_back({0, {PfbbDataAttribute(1, PfbbWords({9}))}});
        pfbb.nodes.push_back({0, {}});
        // The 9 sits under attribute 100, so a lookup that ignored the attribute id would report
        // state 9 where the test expects 0xFF.
        pfbb.records.push_back({7, u"plain", {PfbbDataAttribute(100, {9})}});
        PfbbRecord flagged = PfbbStateRecord(8, u"flagged", 3);
        // Attribute 101 goes in front of the state attribute, so the state has to be found by
        // attribute id. Taking the first attribute's first byte would give 1 instead of 3.
        flagged.attributes.insert(flagged.attributes.begin(), PfbbDataAttribute(101, {1, 0}));
        pfbb.records.push_back(flagged);
        // Same id as the record before it but a different state, so the answer tells which was
        // used: 3 for the first, 4 for this one.
        pfbb.records.push_back(PfbbStateRecord(8, u"again", 4));
        // Action items: parameter words (0...), (5...), (6, 0, 0, 1), (0, 0, 0, 1), none, (7) alone.
        PfbbRecord actions;
        actions.id = 30;
        // The order fixes the indices that Action() takes: 0 has neither state nor request, 1 is
        // state 5, 2 is state 6 with a request, 3 is a request without a state.
        for (const std::vector<zk_uint32>& words :
             {std::vector<zk_uint32>{0, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 1}, {0, 0, 0, 1}})
            actions.attributes.push_back(PfbbDataAttribute(5001, PfbbWords(words)));
        // Item 4 has no parameter words at all, so the handler has to cope with a missing payload
        // as well as with zero words.
        actions.attributes.push_back({5001, {}});
        pfbb.records.push_back(actions);
        const Bytes bytes = WritePfbb(pfbb).bytes;
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a prefab that did not load.
        ASSERT_TRUE(prefab.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        // Prefab 1: no node of kind 1.
        PfbbPrefab ownerless;
        ownerless.nodes = {{0, {}}, {2, {}}};
        const Bytes other = WritePfbb(ownerless).bytes;
        ASSERT_TRUE(noOwner.SetData(other.data(), static_cast<zk_uint32>(other.size())));
    }

    const PfPrefabProject& Project() const { return prefab.GetProject(); }
    // Record 3 is a position, not an id: the action record has id 30 and follows record 7 and the
    // two records 8.
    PfPrefabAttribute Action(zk_uint32 index) const { return Project().GetRecord(3).GetAttribute(index); }

    PrefabBinaryData prefab{ZKKR::GetDefaultHeap()};
    PrefabBinaryData noOwner{ZKKR::GetDefaultHeap()};
};

TEST_F(PrefabFixture, TheOwnerComponentCountsTheOwnerMapEntityUntilFinalized) {
    std::vector<std::string> journal;
    auto* owner = new (ZKKR::GetDefaultHeap()) CountedMapEntity(&journal);
    MapEntity part;
    KindFactory factory;
    factory.forOwnerEntry = owner;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabOwnerComponent(Project(), &factory);
    EXPECT_EQ(component->GetUpdateGroup(), 2);
    part.AddComponent(component);

    // Were something released here, the exact journal comparison further down would see the extra
    // entries.
    component->Finalize();  // before Initialize: nothing to release
    EXPECT_TRUE(component->Initialize());
    // The factory is asked once, on behalf of the entity the component was added to. Node 0 is the
    // only node of kind 1, hence the single index 0.
    EXPECT_EQ(factory.asked, std::vector<GameEntity*>{&part});
    EXPECT_EQ(factory.indices, std::vector<zk_uint32>{0u});
    EXPECT_EQ(component->GetOwner(0), owner);
    EXPECT_EQ(component->GetOwner(1), nullptr);
    // The component's reference is the only one, so giving it up must end the entity.
    EXPECT_EQ(owner->GetReferenceCount(), 1);

    // Drops the last reference, which deletes the entity. The raw owner pointer dangles from here
    // on, so the checks below go through the journal and the component only.
    component->Finalize();
    EXPECT_EQ(journal, (std::vector<std::string>{"Finalize", "destroyed"}));
    EXPECT_EQ(component->GetOwner(0), nullptr);
    EXPECT_FALSE(component->IsInitialized());
    // A second Finalize must not release again: the journal stays at its two entries.
    component->Finalize();
    EXPECT_EQ(journal.size(), 2u);
}

// Makes a new counted entity for every part it is asked for.
class MakingFactory : public PrefabPartsEntityFactory {
public:
    explicit MakingFactory(std::vector<std::string>* journal) : journal(journal) {}
    GameEntity* CreatePartsEntity(GameEntity*, zk_uint32 partIndex) override {
        indices.push_back(partIndex);
        // Nobody but the caller holds the new entity, so whether it lives on depends on the
        // references the component takes and drops.
        return new (ZKKR::GetDefaultHeap()) CountedMapEntity(journal);
    }
    std::vector<std::string>* journal;
    std::vector<zk_uint32> indices;
};

TEST_F(PrefabFixture, WithTwoPartNodesTheOwnerKeepsTheLastPartMadeAndLetsTheFirstGo) {
    using namespace ZKTest;
    const zk_float32 zero[3] = {0.0f, 0.0f, 0.0f};
    PfbbPrefab pfbb;
    // Part nodes at positions 0 and 2 with another kind between them. The prefab has no records,
    // so finding the owner has to work from the nodes alone.
    pfbb.nodes = {PfbbPartNode(7, zero, zero, 1.0f), {0, {}}, PfbbPartNode(8, zero, zero, 1.0f)};
    const Bytes bytes = WritePfbb(pfbb).bytes;
    PrefabBinaryData two(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(two.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    std::vector<std::string> journal;
    MakingFactory factory(&journal);
    MapEntity part;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabOwnerComponent(two.GetProject(), &factory);
    part.AddComponent(component);
    ASSERT_TRUE(component->Initialize());
    // The index passed is the node's position in the prefab, not a running count of parts, which
    // would have given 0 and 1.
    EXPECT_EQ(factory.indices, (std::vector<zk_uint32>{0u, 2u}));
    // One of the two entities has already ended during Initialize; replacing the held owner
    // releases the earlier one rather than leaking it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Finalize", "destroyed"}));
    ASSERT_NE(component->GetOwner(0), nullptr);
    EXPECT_EQ(component->GetOwner(0)->GetReferenceCount(), 1);
    component->Finalize();
    // Two entries for each of the two entities made: both are gone once the component is
    // finalised.
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(PrefabFixture, APrefabPartsChangeCallbackIsAlsoSetOnTheEntityItsOwnerComponentHolds) {
    MapEntity owner(nullptr, MapEntity::kKindPrefabOwner);
    MapEntity part(nullptr, MapEntity::kKindPrefabPart);
    MapEntity piece(nullptr, MapEntity::kKindMapPiece);
    KindFactory factory;
    factory.forOwnerEntry = &owner;
    // Both entities get the same owner, so only their kind can explain why one passes its callback
    // on and the other does not.
    for (MapEntity* entity : {&part, &piece}) {
        auto* component = new (ZKKR::GetDefaultHeap()) PrefabOwnerComponent(Project(), &factory);
        entity->AddComponent(component);
        ASSERT_TRUE(component->Initialize());
    }
    int calls = 0;
    const MapEntity::ChangeCallback count = [](MapEntity*, void* data) { ++*static_cast<int*>(data); };
    // A map piece keeps the callback to itself.
    piece.SetChangeCallback(count, &calls);
    // The map piece is tried before the part. Once the part has put its callback on the owner, a
    // count of zero here could no longer be expected.
    owner.SetDrawMask(MapGroupMask{{1, 0, 0, 0}});
    EXPECT_EQ(calls, 0);
    part.SetChangeCallback(count, &calls);
    owner.SetDrawMask(MapGroupMask{{2, 0, 0, 0}});
    part.SetDrawMask(MapGroupMask{{2, 0, 0, 0}});
    // One call from the owner, where the part's callback was also set, and one from the part
    // itself.
    EXPECT_EQ(calls, 2);
}

// A missing or unsuitable owner is no error: Initialize still succeeds and GetOwner answers null.
TEST_F(PrefabFixture, TheOwnerComponentKeepsNoOwnerThatIsNotAMapEntity) {
    GameEntity notMap;
    MapEntity part;
    KindFactory factory;
    factory.forOwnerEntry = &notMap;
    // In order: the factory returns a plain GameEntity, the prefab has no node of kind 1, the
    // project is empty, there is no factory.
    const struct {
        PfPrefabProject prefab;
        PrefabPartsEntityFactory* factory;
    } cases[] = {{Project(), &factory}, {noOwner.GetProject(), &factory}, {PfPrefabProject(), &factory}, {Project(), nullptr}};
    for (const auto& c : cases) {
        PrefabOwnerComponent component(c.prefab, c.factory);
        EXPECT_TRUE(component.Initialize());
        EXPECT_TRUE(component.IsInitialized());
        EXPECT_EQ(component.GetOwner(0), nullptr);
        component.Finalize();
    }
    // The rejected entity must not be left with a reference from any of the cases.
    EXPECT_EQ(notMap.GetReferenceCount(), 0);
}

// The lookup goes from the node's attribute 1 to a record id, then to that record's attribute 102.
// Node 1 names record 8, whose state is 3; a break anywhere in the chain gives 0xFF.
TEST_F(PrefabFixture, APartsStateActByteComesFromTheFirstRecordOfItsIdWithAttribute102) {
    const struct {
        zk_uint32 node;
        bool inPrefab;
        zk_uint8 expected;
    } cases[] = {
        {1, true, 3},      // record 8: the first of the two wins
        {0, true, 0xFF},   // record 7 has no attribute 102
        {3, true, 0xFF},   // no record 9
        {4, true, 0xFF},   // no attribute 1
        {1, false, 0xFF},  // no project
        {9, true, 0xFF},   // no node
    };
    for (const auto& c : cases) {
        // The node still names record 8 when the project is empty, so that case fails at the
        // record lookup and not at the node.
        PrefabPartsComponent component(0, Project().GetNode(c.node), c.inPrefab ? Project() : PfPrefabProject());
        EXPECT_EQ(component.GetStateActState(), c.expected) << c.node << " " << c.inPrefab;
    }
}

TEST_F(PrefabFixture, APartsWorldMatrixTurnsAboutZThenXScalesMovesAndFollowsItsOwner) {
    MapEntity owner;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabPartsComponent(0, Project().GetNode(0), Project());
    owner.AddComponent(component);
    owner.SetPartData(0, 0x1234);
    EXPECT_TRUE(component->Initialize());
    EXPECT_EQ(component->GetResult(), 0x1234u);

    struct Case {
        zk_float32 ownerX;
        Vector4 expected;
    };
    // The point (1, 0, 0) turns about Z to (0, 1, 0), about X to (0, 0, 1), doubles to (0, 0, 2)
    // and moves to (1, 0, 2). Turning about X first would end at (1, 2, 0). An owner at x = 10
    // adds 10 to x.
    for (const Case& c : {Case{0.0f, {1.0f, 0.0f, 2.0f, 1.0f}}, Case{10.0f, {11.0f, 0.0f, 2.0f, 1.0f}}}) {
        Matrix44 world = Matrix44::Identity();
        world.row[3].x = c.ownerX;
        owner.SetMatrix(world);
        Matrix44 m;
        ASSERT_EQ(component->ComputeWorldMatrix(&m), &m);
        // The w of 1 lets the matrix's translation row act on the point; with 0 only turn and
        // scale would show.
        const Vector4 point{1.0f, 0.0f, 0.0f, 1.0f};
        Vector4 out;
        Vector4::Transform(&out, &point, &m);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(out.w, 1.0f, 1e-6f);
    }
}

TEST_F(PrefabFixture, APartsPlacementFollowsItsOwnersLayoutNotWhereItHasMoved) {
    MapEntity owner;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabPartsComponent(0, Project().GetNode(0), Project());
    owner.AddComponent(component);
    Matrix44 placed;
    // The reference is taken while the owner has not been moved; each later placement is compared
    // with it.
    component->ComputeWorldMatrix(&placed);
    // The entity falls away and is placed again twice: the placement does not build on itself.
    for (zk_int32 i = 0; i < 2; ++i) {
        Matrix44 moved = Matrix44::Identity();
        // A placement that followed the moved entity would have x = 1 + 5 = 6 in its last row
        // instead of 1.
        moved.row[3] = {5.0f, -7.0f, 3.0f, 1.0f};
        owner.SetMatrix(moved);
        Matrix44 m;
        ASSERT_EQ(component->GetPlacementMatrix(&m), &m);
        for (zk_int32 r = 0; r < 4; ++r) {
            EXPECT_NEAR(m.row[r].x, placed.row[r].x, 1e-5f) << r;
            EXPECT_NEAR(m.row[r].y, placed.row[r].y, 1e-5f) << r;
            EXPECT_NEAR(m.row[r].z, placed.row[r].z, 1e-5f) << r;
        }
        // Puts the entity at its computed placement, so the second round shows that applying the
        // result does not change the next one.
        owner.SetMatrix(m);
    }
}

TEST_F(PrefabFixture, TheActionHandlerEntersAStateOnceAndPassesReactionRequests) {
    // The first word is the state to enter and the fourth asks for a reaction; a zero means that
    // part is absent.
    const PfPrefabAttribute noState = Action(0), state5 = Action(1), state6WithRequest = Action(2),
                            requestWithoutState = Action(3), unknown = Action(4);
    struct Case {
        const char* name;
        zk_uint8 partType;  // 1 and 5 use the components the map entity keeps
    };
    for (const Case& c : {Case{"found in the list", 3}, Case{"kept by the map entity", 1}}) {
        SCOPED_TRACE(c.name);
        MapEntity entity;
        entity.SetPartType(c.partType);
        auto* stateAct = new (ZKKR::GetDefaultHeap()) MapObjStateActComponent();
        MapObjStateActTest::ScriptedCtrl ctrl;
        ctrl.SetGraphStates({6});
        stateAct->SetCtrl(&ctrl);
        auto* reaction = new (ZKKR::GetDefaultHeap()) MapObjReactionComponent();
        // The kept ones are found without being in the list.
        const bool kept = c.partType == 1;
        if (kept) {
            entity.SetKeptStateActComponent(stateAct);
            entity.SetKeptReactionComponent(reaction);
        } else {
            entity.AddComponent(stateAct);
            entity.AddComponent(reaction);
        }
        // The handler remembers that it has entered a state, so each case needs its own.
        EntityPrefabActionHandler handler(&entity);

        // The graph has no state 5: the component refuses it and the handler goes on.
        for (const PfPrefabAttribute* item : {&noState, &unknown, &state5})
            EXPECT_EQ(handler.Action(EntityPrefabActionHandler::kActionOperation, 0, item, 0, nullptr), 0);
        EXPECT_TRUE(ctrl.requested.empty());
        // A refused state does not count as entered, so a later item can still succeed.
        EXPECT_FALSE(handler.IsDone());
        // State 5 is now in the graph, so when it is not requested below, the reason is the
        // handler being done and not a refusal.
        ctrl.SetGraphStates({5, 6});
        handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state6WithRequest, 0, nullptr);
        handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state5, 0, nullptr);
        EXPECT_EQ(ctrl.requested, std::vector<zk_uint8>{6});
        EXPECT_TRUE(handler.IsDone());

        // Requests need the first and the fourth word.
        for (const PfPrefabAttribute* item : {&requestWithoutState, &state5, &state6WithRequest})
            handler.Action(EntityPrefabActionHandler::kRequestOperation, 0, item, 0, nullptr);
        // Of the three items only the last has both words set. It passes although the handler is
        // already done, so being done stops states but not requests.
        ASSERT_EQ(reaction->GetRequests().size(), 1u);
        EXPECT_EQ(reaction->GetRequests()[0].id, -1);
        EXPECT_EQ(reaction->GetRequests()[0].enable, 1);
        // Other operations do nothing.
        handler.Action(3, 0, &state6WithRequest, 0, nullptr);
        EXPECT_EQ(ctrl.requested.size(), 1u);
        // Components in the entity's list are freed by the entity; the kept ones are not in it, so
        // the test deletes them, after the last handler call that could reach them.
        if (kept) {
            ZKKR::DeleteObject(stateAct, ZKKR::GetDefaultHeap());
            ZKKR::DeleteObject(reaction, ZKKR::GetDefaultHeap());
        }
    }

    // An entity without the components: nothing happens.
    GameEntity bare;
    EntityPrefabActionHandler handler(&bare);
    handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state5, 0, nullptr);
    handler.Action(EntityPrefabActionHandler::kRequestOperation, 0, &state6WithRequest, 0, nullptr);
    EXPECT_FALSE(handler.IsDone());
}

}  // namespace PrefabComponentsTest
