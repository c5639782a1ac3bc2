// Map entities and their component cache: cache sizes and slots by kind, the search for classes a
// kind does not cache, the hand-over of components, the draw mask and its callback, the item level
// and area-group test over a game in play, and the teardown order; the back-read base's listener
// chain, variant refresh and destruction notices.
#include "Title/Source/Game/Map/Entity/MapEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MsbWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapEntityTest {

// A back-read component with a settable load state; the derived state machines are not needed.
class TestBackread : public MapBackreadComponent {
public:
    // The log is borrowed and may be null. It has to outlive the component, because the destructor
    // still writes to it.
    explicit TestBackread(std::vector<std::string>* log = nullptr) : m_log(log) {}
    ~TestBackread() override {
        if (m_log) m_log->push_back("delete backread");
    }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    // Readiness does not follow the load state that the tests set: level 0 counts as ready and
    // levels 1 and 2 do not, whatever the state says.
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    void Finalize() override {
        if (m_log) m_log->push_back("teardown backread");
    }

private:
    std::vector<std::string>* m_log;
};

// Records every notice as "a<level>/<streaming>" or "d<level>/<streaming>".
class RecordingListener : public MapBackreadEventListener {
public:
    // Passing the zk_uint8 through to_string promotes it to an integer, so streaming 1 is recorded
    // as the digit in "a0/1" and not as a control character.
    void OnBackreadActivate(MapBackreadComponent*, zk_int32 level, zk_uint8 streaming) override {
        calls.push_back("a" + std::to_string(level) + "/" + std::to_string(streaming));
    }
    void OnBackreadDeactivate(MapBackreadComponent*, zk_int32 level, zk_uint8 streaming) override {
        calls.push_back("d" + std::to_string(level) + "/" + std::to_string(streaming));
    }
    std::vector<std::string> calls;
};

// A model component that logs its teardown, detach and deletion and keeps the mask it was given.
class TestModel : public MapModelComponent {
public:
    explicit TestModel(std::vector<std::string>* log = nullptr) : m_log(log) {}
    ~TestModel() override {
        if (m_log) m_log->push_back("delete model");
    }
    void Finalize() override {
        if (m_log) m_log->push_back("teardown model");
    }
    void OnDetach() override {
        if (m_log) m_log->push_back("detach model");
    }
    // Counting the calls as well as keeping the value lets a test tell "not called" from "called
    // with an equal mask".
    void SetDrawMask(const MapGroupMask& value) override {
        mask = value;
        ++masks;
    }
    MapGroupMask mask;
    zk_int32 masks = 0;

private:
    std::vector<std::string>* m_log;
};

class MapEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::RegisterGameModules();
        // The load and unload budgets are static and shared by the back-read components. Without
        // the reset, a test that used them up would leave the next one in the same process with
        // nothing to take.
        MapBackreadComponent::ResetBackreadBudgets();
    }
    // Components on the default heap, as the factory creates them on its allocator.
    template <class T, class... A>
    T* Make(A&&... args) {
        // The entity deletes the components it was given when it is finalized or destroyed, so
        // they must be heap objects. A local component attached to an entity would be destroyed
        // twice.
        return new (ZKKR::GetDefaultHeap()) T(static_cast<A&&>(args)...);
    }
    // Attaches the components, initialises the entity and hands them over, as the factory does.
    void Build(MapEntity* entity, std::vector<GameEntityComponent*> components, MapAreaCtrl* area = nullptr,
               const MsbPartEntry& part = MsbPartEntry()) {
        // The order of the vector is the order of attachment. It decides which of two components
        // of one class gets the cache slot, and it sets the teardown order, which runs from the
        // last one back.
        for (GameEntityComponent* component : components) entity->AddComponent(component);
        // A failing ASSERT leaves this helper but not the test that called it, which would then go
        // on with an entity that is only partly set up.
        ASSERT_TRUE(entity->Initialize(area, part, MsbModelEntry()));
        // The vector ends with this call while the entity goes on using the components, so the
        // component pointers may be kept but not the array that carries them.
        ASSERT_TRUE(entity->SetComponents(components.data(), static_cast<zk_int32>(components.size())));
    }
};

// The first half walks kinds 0 to 5 with no components at all. The second half builds one entity
// for each of four kinds and asks the free look-up functions, which answer from a cache slot if
// the kind has one for the class and otherwise search the attached components.
TEST_F(MapEntityTest, TheCacheHasTheKindsSlotsAndFindsTheFirstComponentOfEachClass) {
    const struct {
        zk_uint8 kind;
        zk_int32 slots;
    } cases[] = {{0, 2}, {1, 9}, {2, 4}, {3, 3}, {4, 2}, {5, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MapEntity entity(nullptr, c.kind);
        // A null area and default records are accepted here, and the cache exists right after this
        // call, before a component has been attached or handed over.
        ASSERT_TRUE(entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
        ASSERT_NE(entity.GetComponentCache(), nullptr);
        EXPECT_EQ(entity.GetComponentCache()->GetSlotCount(), c.slots);
        // The slot count is the first index past the end. For kind 0 with 2 slots this asks for
        // slot 2, which has to give null instead of reading beyond the array.
        EXPECT_EQ(entity.GetComponentCache()->Get(c.slots), nullptr);
    }

    // An object: two back-read components, the first appended wins; a reaction found by the cache.
    MapEntity object(nullptr, MapEntity::kKindObject);
    TestBackread* first = Make<TestBackread>();
    TestBackread* second = Make<TestBackread>();
    MapObjReactionComponent* reaction = Make<MapObjReactionComponent>();
    MapObjPhysicsComponent* physics = Make<MapObjPhysicsComponent>();
    Build(&object, {first, second, Make<TestModel>(), physics, reaction});
    EXPECT_EQ(object.GetBackreadComponent(), first);
    EXPECT_EQ(GetMapBackreadComponent(&object), first);
    EXPECT_EQ(GetMapObjPhysicsComponent(&object), physics);
    EXPECT_EQ(GetMapObjReactionComponent(&object), reaction);
    EXPECT_EQ(GetMapObjExtraComponent(&object), nullptr);
    // Added after the cache was built: found only after the next rebuild.
    MapObjExtraComponent* extra = Make<MapObjExtraComponent>();
    // The object kind has a slot for this class and the look-up trusts it, even when it is empty.
    // A component attached late therefore stays hidden until the cache is rebuilt, although it is
    // already part of the entity.
    object.AddComponent(extra);
    EXPECT_EQ(GetMapObjExtraComponent(&object), nullptr);
    object.RebuildComponentCache();
    EXPECT_EQ(GetMapObjExtraComponent(&object), extra);

    // A collision part's physics is a hit physics component: the physics slot stays null.
    MapEntity collision(nullptr, MapEntity::kKindCollision);
    MapHitConnectComponent* connect = Make<MapHitConnectComponent>();
    Build(&collision, {Make<TestBackread>(), Make<MapHitPhysicsComponent>(), connect});
    // The slot is filled by class. The hit physics component shares the general physics base with
    // the object physics component but is not one of them, so it does not match.
    EXPECT_EQ(collision.GetComponentCache()->Get(MapEntityComponentCache::kObjPhysics), nullptr);
    EXPECT_EQ(GetMapObjPhysicsComponent(&collision), nullptr);
    EXPECT_EQ(GetMapHitConnectComponent(&collision), connect);

    // A map piece does not cache reactions: the search finds none, and finds one that is there.
    MapEntity piece(nullptr, MapEntity::kKindMapPiece);
    Build(&piece, {Make<TestBackread>(), Make<TestModel>()});
    EXPECT_EQ(GetMapObjReactionComponent(&piece), nullptr);
    MapNvmInfoComponent* info = Make<MapNvmInfoComponent>();
    // No rebuild is needed here, unlike for the object's late component: a map piece has no slot
    // for this class, so the look-up goes through the attached components at the time of the call.
    piece.AddComponent(info);
    EXPECT_EQ(GetMapNvmInfoComponent(&piece), info);

    MapEntity mesh(nullptr, MapEntity::kKindNavMesh);
    MapNvmInfoComponent* meshInfo = Make<MapNvmInfoComponent>();
    Build(&mesh, {Make<TestBackread>(), meshInfo});
    EXPECT_EQ(GetMapNvmInfoComponent(&mesh), meshInfo);
    EXPECT_EQ(GetMapModelComponent(&mesh), nullptr);
}

// One part record is written, loaded and used to build the entity, so the placement and the mask
// pass through the real layout reader. The mask is then set twice, first to an equal value and
// then to a different one.
TEST_F(MapEntityTest, InitialisingTakesThePartsPlacementAndADrawMaskChangeCallsTheCallbackOnce) {
    ZKTest::MsbLayoutSpec plan;
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0100_0000", 1, 0, 0);
    // The x position comes back as row 3 of the matrices, which is where they hold the
    // translation.
    part.position[0] = 3.0f;
    part.drawGroups[0] = 0x5;
    part.drawGroups[3] = 0x80000000u;
    plan.parts.push_back(part);
    plan.models.push_back(ZKTest::MsbModelSpec{});
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData layout(ZKKR::GetDefaultHeap());
    ASSERT_EQ(layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);

    MapAreaCtrl area;
    area.mapId = 0x0A020000;
    area.slot = 7;
    MapEntity entity(nullptr, MapEntity::kKindObject);
    TestModel* model = Make<TestModel>();
    // With the area given, both slot getters report its slot 7, and the layout's part takes the
    // place of the empty default record.
    Build(&entity, {model}, &area, layout.GetPart(0));
    EXPECT_EQ(entity.GetArea(), &area);
    EXPECT_EQ(entity.GetBlockSlot(), 7);
    EXPECT_EQ(entity.GetAreaSlot(), 7);
    EXPECT_FLOAT_EQ(entity.GetMatrix().row[3].x, 3.0f);
    Matrix44 layoutMatrix;
    entity.GetLayoutMatrix(&layoutMatrix);
    EXPECT_FLOAT_EQ(layoutMatrix.row[3].x, 3.0f);
    EXPECT_EQ(entity.GetDrawMask(), (MapGroupMask{{0x5, 0, 0, 0x80000000u}}));
    // The entity packs the four 32-bit words in pairs, the lower word first. Words 2 and 3 are 0
    // and 0x80000000, so the second 64-bit value is 0x80000000 shifted up by 32.
    EXPECT_EQ(entity.drawGroups[1], 0x8000000000000000ull);

    int calls = 0;
    // The lambda captures nothing, so that it can serve as a plain function pointer. The counter
    // reaches it through the user data pointer instead.
    entity.SetChangeCallback([](MapEntity*, void* data) { ++*static_cast<int*>(data); }, &calls);
    // This equals the mask taken from the part, so neither the callback nor the model component
    // hears of it.
    entity.SetDrawMask(MapGroupMask{{0x5, 0, 0, 0x80000000u}});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(model->masks, 0);
    // A single bit in word 2 differs from the current mask. That is enough for one callback, and
    // the model receives the whole new mask, not the difference.
    entity.SetDrawMask(MapGroupMask{{0x5, 0, 1, 0x80000000u}});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model->mask, (MapGroupMask{{0x5, 0, 1, 0x80000000u}}));
    // Without a map manager the area groups are never met.
    EXPECT_FALSE(entity.IsInAreaGroups());
}

// A part lies in the zone its layout record names; one naming none (0 or above 16) or without a
// record lies in zone 1.
TEST_F(MapEntityTest, APartLiesInTheZoneItsLayoutRecordNamesElseInZoneOne) {
    ZKTest::MsbLayoutSpec plan;
    // 3 is an ordinary zone and 16 the highest valid one, while 0 and 17 lie just outside the
    // range on either side.
    for (const zk_uint8 zone : {3, 16, 0, 17}) {
        // The size is read before the part is appended, so the four parts get the numbers 0 to 3.
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0100_0000", 1, static_cast<zk_int16>(plan.parts.size()), 0);
        part.zone = zone;
        plan.parts.push_back(part);
    }
    plan.models.push_back(ZKTest::MsbModelSpec{});
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData layout(ZKKR::GetDefaultHeap());
    ASSERT_EQ(layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    const zk_uint8 expected[] = {3, 16, 1, 1};
    for (zk_int32 i = 0; i < 4; ++i) {
        MapEntity entity(nullptr, MapEntity::kKindObject);
        ASSERT_TRUE(entity.Initialize(&area, layout.GetPart(i), MsbModelEntry()));
        EXPECT_EQ(entity.zoneByte, expected[i]) << i;
        // The flag belongs to the area, which the four entities share. Parts 0 and 1 leave it
        // clear and part 2, with zone 0, sets it. Keep the valid zones first: in another order the
        // test would also require a valid zone to clear the flag.
        EXPECT_EQ(area.zoneDefaulted, i >= 2) << i;
        entity.Finalize();
    }
    MapEntity bare(nullptr, MapEntity::kKindObject);
    ASSERT_TRUE(bare.Initialize(&area, MsbPartEntry(), MsbModelEntry()));
    EXPECT_EQ(bare.zoneByte, MapEntity::kDefaultZone);
    bare.Finalize();
}

// Each case sets the load state by hand, builds a map piece with a back-read and a model
// component, and then compares two records of the same Finalize call: the listener's notices and
// the components' log.
TEST_F(MapEntityTest, FinalizeNotifiesTheLoadedLevelsThenTearsDownDetachesAndDeletesLastFirst) {
    const struct {
        // The rows show which levels count as loaded: none at state 2, level 0 at state 3, levels
        // 0 and 1 at state 7, and levels 0 to 2 at states 9 and 12. The notices run from the
        // highest loaded level down to 0.
        zk_uint8 loadState;
        std::vector<std::string> notices;
    } cases[] = {{9, {"d2/1", "d1/1", "d0/1"}}, {12, {"d2/1", "d1/1", "d0/1"}}, {7, {"d1/1", "d0/1"}},
                 {3, {"d0/1"}},
                 {2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.loadState));
        // The log and the listener are declared before the entity, so they are destroyed after it
        // and can still be written to while its components go.
        std::vector<std::string> log;
        RecordingListener listener;
        MapEntity entity(nullptr, MapEntity::kKindMapPiece);
        TestBackread* backread = Make<TestBackread>(&log);
        backread->state = c.loadState;
        backread->AddListener(&listener);
        Build(&entity, {backread, Make<TestModel>(&log)});
        // Taking the listener out and adding it again leaves it in the chain once, so a loaded
        // level gives one notice and not two.
        backread->RemoveListener(&listener);
        backread->AddListener(&listener);
        entity.Finalize();
        EXPECT_EQ(listener.calls, c.notices);
        // Both teardowns come before the first deletion, so a component can still reach the others
        // during its own teardown. Detaching and deleting then go component by component. The
        // back-read class here does not log its detach, hence five entries and not six.
        EXPECT_EQ(log, (std::vector<std::string>{"teardown model", "teardown backread", "detach model",
                                                 "delete model", "delete backread"}));
        EXPECT_EQ(entity.GetComponentCount(), 0);
        EXPECT_EQ(entity.GetFirstComponent(), nullptr);
        EXPECT_EQ(entity.GetComponentCache(), nullptr);
        // The look-up has to cope with an entity whose cache is already gone and give null.
        EXPECT_EQ(GetMapModelComponent(&entity), nullptr);
    }

    // Without components: nothing to free, and the placement still goes.
    MapAreaCtrl area;
    MapEntity bare(nullptr, MapEntity::kKindObject);
    ASSERT_TRUE(bare.Initialize(&area, MsbPartEntry(), MsbModelEntry()));
    // A null array is accepted with a count of 0.
    ASSERT_TRUE(bare.SetComponents(nullptr, 0));
    bare.Finalize();
    EXPECT_EQ(bare.GetArea(), nullptr);
    EXPECT_EQ(bare.GetLayoutPartRecord(), nullptr);
    // A second Finalize finds nothing left to undo and must do no harm.
    bare.Finalize();
}

TEST_F(MapEntityTest, TheBackreadListenerChainKeepsOneEntryAndAVariantChangeRefreshesTheLoadedLevel) {
    TestBackread backread;
    RecordingListener a;
    RecordingListener b;
    backread.AddListener(&a);
    // Adding the same listener twice, adding null and removing a listener that was not added must
    // all leave the chain as it was. A second entry for the first listener would show up below as
    // a doubled notice.
    backread.AddListener(&a);
    backread.AddListener(nullptr);
    backread.RemoveListener(&b);
    backread.AddListener(&b);
    backread.state = 3;  // level 0 loaded
    backread.NotifyActivate(0, 1);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"a0/1"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"a0/1"}));

    a.calls.clear();
    b.calls.clear();
    // 0x12 keeps its low four bits, which gives 2. Level 0 is loaded, so the listeners see it go
    // and come back, both with streaming 0, in place of a silent change.
    backread.SetWantedVariant(0x12);  // only the low 4 bits count
    EXPECT_EQ(backread.GetWantedVariant(), 2);
    EXPECT_EQ(backread.GetAppliedVariant(), 2);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"d0/0", "a0/0"}));
    EXPECT_EQ(b.calls, a.calls);
    // Variant 2 is already applied, so the count of notices stays at two.
    backread.SetWantedVariant(2);
    EXPECT_EQ(a.calls.size(), 2u);

    backread.RemoveListener(&a);
    // The listener's own link is cleared too, so it keeps no pointer into the chain it has left.
    EXPECT_EQ(a.backreadLink, nullptr);
    EXPECT_FALSE(backread.HasListener(&a));
    EXPECT_TRUE(backread.HasListener(&b));
    // Nothing loaded: only the variant changes.
    backread.state = 0;
    b.calls.clear();
    backread.SetWantedVariant(1);
    EXPECT_EQ(backread.GetAppliedVariant(), 1);
    EXPECT_TRUE(b.calls.empty());
    // The listener is declared after the component and so is destroyed before it. It leaves the
    // chain first, so the component holds no pointer to a dead listener.
    backread.RemoveListener(&b);
}

TEST_F(MapEntityTest, TheFrameBudgetsAllowTenLoadsAndTenUnloadsUntilReset) {
    // Loads and unloads are taken in turn, which shows that they are counted apart: one shared
    // budget of ten would be used up after five rounds.
    for (zk_int32 i = 0; i < 10; ++i) {
        EXPECT_TRUE(MapBackreadComponent::TryTakeLoadBudget());
        EXPECT_TRUE(MapBackreadComponent::TryTakeUnloadBudget());
    }
    EXPECT_FALSE(MapBackreadComponent::TryTakeLoadBudget());
    EXPECT_FALSE(MapBackreadComponent::TryTakeUnloadBudget());
    MapBackreadComponent::ResetBackreadBudgets();
    EXPECT_TRUE(MapBackreadComponent::TryTakeLoadBudget());
}

// This fixture does not inherit the set-up of the other one, which is why its test registers the
// game modules itself.
class MapEntityInPlayTest : public GameTestSupport::GameTest {};

TEST_F(MapEntityInPlayTest, TheItemLevelIsTheGroupValuePlusThePlaythroughAtMostEightAndAreaGroupsMeet) {
    ZKTest::RegisterGameModules();
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ZKTest::MsbLayoutSpec plan;
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0100_0000", 1, 0, 0);
    part.typeData = ZKTest::Bytes(0x20, 0);
    // Byte 4 of the type data holds the object group, and the check after loading makes sure that
    // the reader finds the 42 there.
    part.typeData[4] = 42;  // the object's group
    part.drawGroups[1] = 0x10;
    plan.parts.push_back(part);
    plan.models.push_back(ZKTest::MsbModelSpec{});
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData layout(ZKKR::GetDefaultHeap());
    ASSERT_EQ(layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    ASSERT_EQ(layout.GetPart(0).GetObjectGroup(), 42);

    EventManager* events = game->GetEventManager();
    ASSERT_NE(events, nullptr);
    PlayerStatusRecord* status = game->GetGameDataManager()->GetPlayerStatus();
    ASSERT_NE(status, nullptr);
    MapAreaCtrl area;
    area.slot = 3;
    MapEntity entity(nullptr, MapEntity::kKindObject);
    ASSERT_TRUE(entity.Initialize(&area, layout.GetPart(0), layout.GetModel(0)));
    const struct {
        // The level is the value's low part plus the round, limited to 8: 2 + 1 gives 3, 0x105
        // counts as 5, 7 + 1 just reaches 8, and 6 + 4 = 10 is cut to 8.
        zk_int32 value;
        zk_int32 round;
        zk_int32 level;
    } cases[] = {{2, 1, 3}, {0x105, 0, 5}, {7, 1, 8}, {6, 4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The entry for group 41 is a decoy. If the search did not match the group, the first case
        // would give 1 + 1 = 2 instead of 3.
        events->eventValues = {EventManager::EventValueEntry{41, 1}, EventManager::EventValueEntry{42, c.value}};
        status->SetRound(c.round);
        EXPECT_EQ(entity.GetItemLevel(), c.level);
    }
    events->eventValues.clear();

    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    // The slot is already reported although no area has been registered there, so the answer comes
    // from the entity and not from the manager's table.
    EXPECT_EQ(maps->FindAreaOf(&entity), 3);
    // Only the area that built an entity places it.
    MapEntity unbuilt(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    unbuilt.SetBlockSlot(3);
    EXPECT_EQ(maps->FindAreaOf(&unbuilt), -1);
    EXPECT_EQ(maps->FindAreaOf(nullptr), -1);
    EXPECT_FALSE(entity.IsInAreaGroups());  // no area at the slot
    ZKTest::SetMapAreaCtrl(maps, 3, &area);
    // The area is now registered, but its group masks are still empty, so no bit is shared.
    EXPECT_FALSE(entity.IsInAreaGroups());
    // The part's word 1 is 0x10 and the area's becomes 0x30. Sharing bit 4 is enough; the masks
    // need not be equal.
    area.groupMasks[0].words[1] = 0x30;
    EXPECT_TRUE(entity.IsInAreaGroups());
    // The area is a local of this test while the manager belongs to the game, so the slot is
    // emptied before the area is destroyed.
    ZKTest::SetMapAreaCtrl(maps, 3, nullptr);
}

}  // namespace MapEntityTest

namespace MapEntityTest {

TEST_F(MapEntityTest, PhysicsComponentsListenFromSetUpToTeardownAndTheirUserDataNamesTheOwner) {
    MapEntity collision(nullptr, MapEntity::kKindCollision);
    TestBackread* backread = Make<TestBackread>();
    MapHitPhysicsComponent* physics = Make<MapHitPhysicsComponent>();
    EXPECT_TRUE(physics->IsKindOf(ZKRF::GetRuntimeClassOf<MapPhysicsComponent>()));
    // This is why a collision part's physics does not fill the object physics slot: the two
    // classes are siblings under the common base.
    EXPECT_FALSE(physics->IsKindOf(ZKRF::GetRuntimeClassOf<MapObjPhysicsComponent>()));
    Build(&collision, {backread, physics});
    EXPECT_EQ(physics->GetUserData()->GetEntity(), &collision);
    // The physics component joins the listener chain here. The entity is the link between the two
    // components, so both have to be attached before this call.
    EXPECT_TRUE(physics->Initialize());
    EXPECT_TRUE(backread->HasListener(physics));
    physics->SetEnabled(false);
    EXPECT_FALSE(physics->IsEnabled());
    physics->Finalize();
    EXPECT_FALSE(backread->HasListener(physics));
    // Joining again after a Finalize makes the entity's own teardown start with a registered
    // listener, which is the case that has to be undone before the deletion.
    EXPECT_TRUE(physics->Initialize());
    collision.Finalize();  // tears down, detaches and deletes both
    EXPECT_EQ(collision.GetFirstComponent(), nullptr);

    // Components never handed over go with the entity, the back-read component first: the
    // listener is let go and its own destruction reaches nothing freed.
    {
        MapEntity piece(nullptr, MapEntity::kKindMapPiece);
        TestBackread* first = Make<TestBackread>();
        MapObjPhysicsComponent* late = Make<MapObjPhysicsComponent>();
        piece.AddComponent(first);
        piece.AddComponent(late);
        EXPECT_TRUE(late->Initialize());
        // The block ends right after this check, and destroying the entity there is the step under
        // test: the first component goes while the second still refers to it.
        EXPECT_EQ(late->backreadChain, first);
    }
}

}  // namespace MapEntityTest
