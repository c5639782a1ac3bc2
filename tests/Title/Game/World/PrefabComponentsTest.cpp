// The prefab components over a small prefab library: the owner found through the parts factory and
// its reference, a part's state-act byte and world matrix, and the action handler's state and
// reaction requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/Prefab/PrefabStandIn.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/PrefabComponents.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace PrefabComponentsTest {

constexpr zk_float32 kHalfPi = 1.57079633f;

// Answers the entity set for each entry kind (the same for every entry of that kind).
class KindFactory : public PrefabPartsEntityFactory {
public:
    // Every call is noted before the kind is looked at, so the list also shows requests that are
    // answered with null.
    GameEntity* FindEntity(GameEntity* owner, const PrefabEntry* entry) override {
        asked.push_back(owner);
        return entry->kind == 1 ? forOwnerEntry : nullptr;
    }
    GameEntity* forOwnerEntry = nullptr;
    std::vector<GameEntity*> asked;
};

// A map entity on the heap that notes its finalisation and destruction.
class CountedMapEntity : public MapEntity {
public:
    explicit CountedMapEntity(std::vector<std::string>* journal) : journal(journal) {}
    ~CountedMapEntity() override { journal->push_back("destroyed"); }
    // The journal is shared with the test and outlives this object, which is how the order of
    // finalisation and destruction can be read after the object is gone.
    void Finalize() override { journal->push_back("Finalize"); }
    std::vector<std::string>* journal;
};

class PrefabFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterTitlePhysicsModule();
        RegisterTitleWorldModule();
    }
    void SetUp() override {
        // Prefab 0: entries of kinds 0, 1, 2. Prefab 1: no owner entry.
        library.prefabs = {{{0}, {1}, {2}}, {{0}, {2}}};
        // Part list 0: entry 7 without property 102, entry 8 with it (value 3).
        library.partLists = {{{7, {{100, 9}}}, {8, {{101, 1}, {102, 3}}}}};
        // Quarter turns about X and Z, a scale of 2 and a move of 1 along x give each step of the
        // matrix its own visible effect on a test point.
        PrefabPartRecord turned;
        turned.id = 7;
        turned.transform.rotation[0] = kHalfPi;
        turned.transform.rotation[2] = kHalfPi;
        turned.transform.scale = 2.0f;
        turned.transform.translation[0] = 1.0f;
        PrefabPartRecord flagged;
        flagged.id = 8;
        library.parts = {turned, flagged};
        // An action item picks a row here by index. The first word is the state to enter, 0
        // meaning none, and a reaction request needs both the first and the fourth word to be
        // nonzero.
        library.actions = {{0, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 1}, {0, 0, 0, 1}};
        PrefabLibrary::SetCurrent(&library);
    }
    // The current library is a pointer to this fixture's member, so it is cleared before the
    // member dies.
    void TearDown() override { PrefabLibrary::SetCurrent(nullptr); }

    PrefabLibrary library;
};

TEST_F(PrefabFixture, TheOwnerComponentCountsTheOwnerMapEntityUntilFinalized) {
    std::vector<std::string> journal;
    // The owner lives on the default heap because releasing the last reference destroys it; a
    // stack object could not be used here.
    auto* owner = new (ZKKR::GetDefaultHeap()) CountedMapEntity(&journal);
    MapEntity part;
    KindFactory factory;
    factory.forOwnerEntry = owner;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabOwnerComponent(0, &factory);
    EXPECT_EQ(component->GetUpdateGroup(), 2);
    part.AddComponent(component);

    component->Finalize();  // before Initialize: nothing to release
    EXPECT_TRUE(component->Initialize());
    // Prefab 0 has three entries, yet the factory is asked once, with the entity that holds the
    // component rather than with the owner being looked for.
    EXPECT_EQ(factory.asked, std::vector<GameEntity*>{&part});
    EXPECT_EQ(component->GetOwner(0), owner);
    EXPECT_EQ(component->GetOwner(1), nullptr);
    // This one reference is the component's, so the Finalize below drops the count to zero and the
    // owner is finalised and then destroyed.
    EXPECT_EQ(owner->GetReferenceCount(), 1);

    component->Finalize();
    EXPECT_EQ(journal, (std::vector<std::string>{"Finalize", "destroyed"}));
    EXPECT_EQ(component->GetOwner(0), nullptr);
    EXPECT_FALSE(component->IsInitialized());
    // The owner no longer exists here, so a repeated Finalize must not touch it; the journal
    // staying at two entries shows that.
    component->Finalize();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(PrefabFixture, TheOwnerComponentKeepsNoOwnerThatIsNotAMapEntity) {
    GameEntity notMap;
    MapEntity part;
    KindFactory factory;
    factory.forOwnerEntry = &notMap;
    // In turn: an owner that is not a map entity, a prefab without an entry of kind 1, a prefab
    // index past the library's two, and no factory. Initialize still succeeds in each case and
    // merely leaves the owner null.
    const struct {
        zk_uint32 prefab;
        PrefabPartsEntityFactory* factory;
    } cases[] = {{0, &factory}, {1, &factory}, {9, &factory}, {0, nullptr}};
    for (const auto& c : cases) {
        PrefabOwnerComponent component(c.prefab, c.factory);
        EXPECT_TRUE(component.Initialize());
        EXPECT_TRUE(component.IsInitialized());
        EXPECT_EQ(component.GetOwner(0), nullptr);
        component.Finalize();
    }
    // A count of zero shows that the rejected entity was not left with a reference.
    EXPECT_EQ(notMap.GetReferenceCount(), 0);
}

TEST_F(PrefabFixture, APartsStateActByteComesFromItsOwnEntryWithProperty102) {
    // Part 1 has id 8, whose entry in list 0 gives property 102 the value 3. Part 0 has id 7,
    // whose entry lacks that property; list 5 and part 5 do not exist. These three answer 0xFF.
    const struct {
        zk_uint32 part;
        zk_uint32 list;
        zk_uint8 expected;
    } cases[] = {{1, 0, 3}, {0, 0, 0xFF}, {1, 5, 0xFF}, {5, 0, 0xFF}};
    for (const auto& c : cases) {
        PrefabPartsComponent component(0, c.part, c.list);
        EXPECT_EQ(component.GetStateActState(), c.expected) << c.part << " " << c.list;
    }
}

TEST_F(PrefabFixture, APartsWorldMatrixTurnsAboutZThenXScalesMovesAndFollowsItsOwner) {
    MapEntity owner;
    auto* component = new (ZKKR::GetDefaultHeap()) PrefabPartsComponent(0, 0, 0);
    owner.AddComponent(component);
    owner.SetPartData(0, 0x1234);
    EXPECT_TRUE(component->Initialize());
    EXPECT_EQ(component->GetResult(), 0x1234u);

    struct Case {
        zk_float32 ownerX;
        Vector4 expected;
    };
    // The point (1,0,0) scales to (2,0,0), turns about Z to (0,2,0), then about X to (0,0,2), and
    // moves to (1,0,2); an owner at x = 10 makes it (11,0,2). Turning about X first would end at
    // (1,2,0), so the order of the turns is really tested.
    for (const Case& c : {Case{0.0f, {1.0f, 0.0f, 2.0f, 1.0f}}, Case{10.0f, {11.0f, 0.0f, 2.0f, 1.0f}}}) {
        Matrix44 world = Matrix44::Identity();
        world.row[3].x = c.ownerX;
        owner.SetMatrix(world);
        Matrix44 m;
        ASSERT_EQ(component->ComputeWorldMatrix(&m), &m);
        const Vector4 point{1.0f, 0.0f, 0.0f, 1.0f};
        Vector4 out;
        Vector4::Transform(&out, &point, &m);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
        EXPECT_NEAR(out.w, 1.0f, 1e-6f);
    }
}

TEST_F(PrefabFixture, TheActionHandlerEntersAStateOnceAndPassesReactionRequests) {
    // The numbers are rows of the fixture's action list; 9 lies past its four rows and stands for
    // an action that cannot be found.
    const PrefabActionItem noState{0}, state5{1}, state6WithRequest{2}, requestWithoutState{3}, unknown{9};
    struct Case {
        const char* name;
        zk_uint8 partType;  // 1 and 5 use the components the map entity keeps
    };
    for (const Case& c : {Case{"found in the list", 3}, Case{"kept by the map entity", 1}}) {
        SCOPED_TRACE(c.name);
        MapEntity entity;
        entity.SetPartType(c.partType);
        auto* stateAct = new (ZKKR::GetDefaultHeap()) MapObjStateActComponent();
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
        EntityPrefabActionHandler handler(&entity);

        // While the component refuses, only state5 reaches it: the row without a state and the
        // missing row ask for nothing. A refused request leaves the handler not done, so it can
        // try again.
        stateAct->accepts = false;
        for (const PrefabActionItem* item : {&noState, &unknown, &state5})
            EXPECT_EQ(handler.Action(EntityPrefabActionHandler::kActionOperation, 0, item, 0, nullptr), 0);
        EXPECT_EQ(stateAct->requestedStates, std::vector<zk_int32>{5});
        EXPECT_FALSE(handler.IsDone());
        stateAct->accepts = true;
        handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state6WithRequest, 0, nullptr);
        // State 6 was accepted just before, so the handler is done and state 5 is not even
        // requested; the list stays at 5, 6.
        handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state5, 0, nullptr);
        EXPECT_EQ(stateAct->requestedStates, (std::vector<zk_int32>{5, 6}));
        EXPECT_TRUE(handler.IsDone());
        EXPECT_EQ(stateAct->enteredState, 6);

        // Requests need the first and the fourth word; an inactive reaction passes nothing on.
        for (const PrefabActionItem* item : {&requestWithoutState, &state5, &state6WithRequest})
            handler.Action(EntityPrefabActionHandler::kRequestOperation, 0, item, 0, nullptr);
        // Of the three items only state6WithRequest has both words set: the first lacks a state
        // and state5 lacks the fourth word.
        ASSERT_EQ(reaction->passedOn.size(), 1u);
        EXPECT_EQ(reaction->passedOn[0].id, -1);
        EXPECT_EQ(reaction->passedOn[0].enable, 1);
        reaction->active = false;
        handler.Action(EntityPrefabActionHandler::kRequestOperation, 0, &state6WithRequest, 0, nullptr);
        EXPECT_EQ(reaction->passedOn.size(), 1u);
        // Other operations do nothing.
        handler.Action(3, 0, &state6WithRequest, 0, nullptr);
        EXPECT_EQ(stateAct->requestedStates.size(), 2u);
        // Kept components are not in the entity's component list, so the test deletes them itself,
        // on the heap they came from.
        if (kept) {
            ZKKR::DeleteObject(stateAct, ZKKR::GetDefaultHeap());
            ZKKR::DeleteObject(reaction, ZKKR::GetDefaultHeap());
        }
    }

    // An entity without the components: nothing happens.
    GameEntity bare;
    // A plain GameEntity has neither component, so both operations must find nothing and leave the
    // handler not done.
    EntityPrefabActionHandler handler(&bare);
    handler.Action(EntityPrefabActionHandler::kActionOperation, 0, &state5, 0, nullptr);
    handler.Action(EntityPrefabActionHandler::kRequestOperation, 0, &state6WithRequest, 0, nullptr);
    EXPECT_FALSE(handler.IsDone());
}

}  // namespace PrefabComponentsTest
