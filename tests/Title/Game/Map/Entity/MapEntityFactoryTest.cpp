// The area's entity factory over small layouts and parameter tables: the component lists of
// objects by their rows and instance kinds, the lift of movable objects, collision parts with and
// without a connect part, navigation meshes, prefab owners and the parts they ask for, the debris
// hook, and the component list's bound and refused set-up steps.
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Area/MapAreaDebriCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <deque>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace MapEntityFactoryTest {

using ZKTest::Bytes;
using Names = std::vector<std::string>;

// The runtime class names of the entity's components, in list order.
Names NamesOf(const MapEntity* entity) {
    Names names;
    for (zk_int32 i = 0; i < entity->GetComponentCount(); ++i)
        names.push_back(entity->GetComponent(i)->GetRuntimeClass()->GetName());
    return names;
}

// The names after the state-act component (what the instance row decides).
Names TailOf(const MapEntity* entity) {
    const Names all = NamesOf(entity);
    Names tail;
    bool after = false;
    for (const std::string& name : all) {
        // The name is tested before the flag is raised, so the state-act component itself is left
        // out of the tail. Without such a component the tail is empty.
        if (after) tail.push_back(name);
        if (name == "MapObjStateActComponent" || name == "MapObjPrefabStateActComponent") after = true;
    }
    return tail;
}

// Writes the lowest byte first, so 5 becomes 5, 0, 0, 0. There is no bounds check; the row must
// already hold four bytes from the offset on.
void Put32(Bytes& b, zk_size_t at, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(v >> (8 * i));
}

// The tests fill this by position: row id, gimmick row, bullet, instance type, kind, item drop. A
// new field in the middle would shift all those lists.
struct InstanceRow {
    zk_uint32 id = 0;
    zk_uint32 gimmickId = 0;
    zk_uint32 bulletId = 0;
    zk_uint32 typeId = 0;
    zk_uint8 kind = 0;
    zk_uint32 itemDrop = 0;
};

ZKTest::ParamTableRow MakeInstanceRow(const InstanceRow& r) {
    ZKTest::ParamTableRow row;
    row.id = r.id;
    // The row must reach its full 40 bytes before the fields are put in, and every byte not named
    // stays 0.
    row.data.assign(40, 0);
    Put32(row.data, MapEntityFactory::kGimmickParamAt, r.gimmickId);
    Put32(row.data, MapEntityFactory::kBulletParamAt, r.bulletId);
    Put32(row.data, MapEntityFactory::kInstanceTypeAt, r.typeId);
    row.data[MapEntityFactory::kInstanceKindAt] = r.kind;
    Put32(row.data, MapEntityFactory::kItemDropAt, r.itemDrop);
    return row;
}

ZKTest::ParamTableRow MakeRow(zk_uint32 id, Bytes data) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data = std::move(data);
    return row;
}

// A component whose set-up step refuses.
class RefusingComponent : public MapEntityComponent {
public:
    // Refusing here is how a test makes the component list drop an entry during Commit.
    bool Initialize() override { return false; }
};

// Keeps the first refusing sibling it finds in its set-up and lets it go in its teardown.
class FindingComponent : public MapEntityComponent {
public:
    // Runs again at each renewed set-up of the entity. It walks the linked sibling list, so it can
    // pick up a pointer to a component that refuses later, which is the situation the list has to
    // clear up.
    bool Initialize() override {
        ++setUps;
        for (GameEntityComponent* c = GetOwner()->GetFirstComponent(); c != nullptr; c = c->GetNext())
            if (dynamic_cast<RefusingComponent*>(c) != nullptr) found = c;
        return true;
    }
    // Clearing the pointer here keeps it from outliving the removed sibling; the next set-up fills
    // it only if such a sibling is still in the list.
    void Finalize() override { found = nullptr; }
    zk_int32 setUps = 0;
    GameEntityComponent* found = nullptr;
};

// Counts how often its set-up is undone and whether it was deleted.
class CountingComponent : public MapEntityComponent {
public:
    // The counters belong to the test, so they can still be read after the component has been
    // deleted.
    CountingComponent(zk_int32* finalized, zk_int32* destroyed)
        : m_finalized(finalized), m_destroyed(destroyed) {}
    ~CountingComponent() override { ++*m_destroyed; }
    void Finalize() override { ++*m_finalized; }

private:
    zk_int32* m_finalized;
    zk_int32* m_destroyed;
};

// The system heap, refusing every block once its grants are used up.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Only the two allocating calls are overridden; everything else is forwarded, so blocks handed
    // out earlier can be given back even when no grants remain.
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t size) override {
        return Grant() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr;
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Grant() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }
    // Blocks still given (-1: every one).
    zk_int32 grants = -1;

private:
    // A negative count is not touched and lasts for ever. With 1 the first call succeeds and
    // leaves 0, and every call after it is refused until the test sets the field again.
    bool Grant() {
        if (grants == 0) return false;
        if (grants > 0) --grants;
        return true;
    }
};

// Owns all that a factory needs: a layout image, the parameter tables with the bytes under them,
// one loader per object model, and the entities made, which the destructor destroys.
class MapEntityFactoryTest : public ::testing::Test {
protected:
    // Instance type 1 lifts (weight class 3), type 2 does not (7). Door row 5, treasure row 6.
    static constexpr zk_uint32 kLiftType = 1;
    // Both weight classes are the byte at offset 1 of an instance type row: 3 lifts the object, 7
    // leaves it where the layout puts it.
    static constexpr zk_uint32 kFixedType = 2;
    // Type 3 shakes when hit: amplitude 0.1 (float at 28), duration 2 s (float at 32).
    static constexpr zk_uint32 kShakeType = 3;
    static constexpr zk_uint32 kDoorRow = 5;
    static constexpr zk_uint32 kTreasureRow = 6;
    static constexpr zk_uint32 kWhiteDoorRow = 8;

    static void SetUpTestSuite() { ZKTest::RegisterGameModules(); }

    // The objects register their state-act graphs with a manager of the test's own.
    MapEntityFactoryTest() {
        area.mapId = 0x0A020000;
        // Must be in place before the first object is made. The query lambda captures nothing and
        // so reads the manager from a static member.
        s_stateActs = stateActs.manager.get();
        MapObjStateActComponent::SetManagerQuery([] { return s_stateActs; });
    }
    // The factory's entities hold no reference yet, so one is added and released to destroy each
    // of them. This runs before the members are destroyed and before the query is withdrawn, so
    // the area, the loaders and the state-act manager still exist for the components' teardown.
    ~MapEntityFactoryTest() override {
        for (MapEntity* entity : made) {
            entity->AddReference();
            GameObject::ReleaseReference(entity);
        }
        MapObjStateActComponent::SetManagerQuery(nullptr);
        s_stateActs = nullptr;
    }

    // The table is built on a pointer into the stored bytes, so the image has to stay in images as
    // long as the table is used. Growing the outer vector moves the byte vectors but not the
    // blocks they own.
    ParamTable Keep(const ZKTest::ParamTableDescription& description) {
        images.push_back(ZKTest::WriteParamTable(description).bytes);
        return ParamTable(images.back().data(), images.back().size());
    }
    ParamTable KeepRows(std::vector<ZKTest::ParamTableRow> rows) {
        ZKTest::ParamTableDescription description;
        description.rows = std::move(rows);
        return Keep(description);
    }

    // Objects of the models, each with the instance id given (0: no type data), and the area's
    // instance rows; collision parts and connect parts as given.
    void Build(const std::vector<std::u16string>& models, const std::vector<zk_int32>& instanceIds,
               const std::vector<InstanceRow>& instanceRows, std::vector<ZKTest::MsbPartSpec> extra = {}) {
        ZKTest::MsbLayoutSpec description;
        for (zk_size_t i = 0; i < models.size(); ++i)
            description.models.push_back(ZKTest::MsbModel(models[i], 1, static_cast<zk_int16>(i)));
        // The collision model is added to every layout, so the collision tests can use it without
        // asking; object tests simply ignore it.
        description.models.push_back(ZKTest::MsbModel(u"h0100B0", 3, 0));
        // Part i takes model i while there is one and model 0 after that: three ids over one model
        // make three objects of the same model.
        for (zk_size_t i = 0; i < instanceIds.size(); ++i) {
            ZKTest::MsbPartSpec part =
                ZKTest::MsbPart(u"o" + std::u16string(1, u'a' + static_cast<char16_t>(i)), 1,
                                static_cast<zk_int16>(i), static_cast<zk_int16>(i < models.size() ? i : 0));
            // The quarter turn about x makes the object's up axis differ from the world's, so a
            // lift along the wrong axis shows up in the lift test.
            part.rotation[0] = 90.0f;
            part.position[1] = 2.0f;
            // Instance id 0 leaves the part without type data, and with it the object has no
            // instance row.
            if (instanceIds[i] != 0) part.typeData = ZKTest::MsbObjectData(instanceIds[i], 0);
            description.parts.push_back(part);
        }
        for (auto& part : extra) description.parts.push_back(part);
        images.reserve(16);
        const Bytes bytes = ZKTest::WriteMsb(description).bytes;
        ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));

        ZKTest::ParamTableDescription instance;
        for (const InstanceRow& row : instanceRows) instance.rows.push_back(MakeInstanceRow(row));
        area.view.mapObjectInstanceParam = Keep(instance);
        area.view.treasureBoxParam = KeepRows({MakeRow(kTreasureRow, Bytes(8, 0))});
        // The object and GD tables hold only row 0 here, and the tests' objects are built from
        // that row although their numbers differ.
        tables.objectParam = KeepRows({MakeRow(0, Bytes(8, 0))});
        tables.gdParam = KeepRows({MakeRow(0, Bytes(16, 0))});
        tables.instanceTypeParam =
            KeepRows({MakeRow(kLiftType, Bytes{0, 3, 0, 0}), MakeRow(kFixedType, Bytes{0, 7, 0, 0}),
                      MakeRow(kShakeType, ShakeTypeRow())});
        tables.doorParam = KeepRows({MakeRow(kDoorRow, Bytes(8, 0))});
        tables.whiteDoorParam = KeepRows({MakeRow(kWhiteDoorRow, Bytes(8, 0))});
        // Made after the tables are filled. A test that changes a table afterwards makes a new
        // factory, as the colour and default-row tests do.
        factory = std::make_unique<MapEntityFactory>(nullptr, &area, &layout, debris, tables);
        // One loader per object model, in model order, so a part's model index finds its loader. A
        // deque keeps the loaders' addresses as it grows, which matters because the entities'
        // components point at them.
        for (zk_int32 i = 0; i < layout.GetModelCount(1); ++i) loaders.emplace_back().model = layout.GetModel(1, i);
    }

    static Bytes ShakeTypeRow() {
        // The 36 bytes end exactly with the second float: 32 + 4. Weight class 7 keeps the shaking
        // object from being lifted as well.
        Bytes row(36, 0);
        row[1] = 7;
        const zk_float32 amplitude = 0.1f, duration = 2.0f;
        std::memcpy(row.data() + 28, &amplitude, 4);
        std::memcpy(row.data() + 32, &duration, 4);
        return row;
    }

    // Makes the object for the i-th part of type 1 and keeps it for the destructor. The checked
    // at() turns a model index without a loader into an exception.
    MapEntity* Object(zk_int32 i) {
        const MsbPartEntry part = layout.GetPart(1, i);
        MapEntity* entity =
            factory->CreateObject(&loaders.at(static_cast<zk_size_t>(part.GetModelIndex())), part);
        made.push_back(entity);
        return entity;
    }

    // Static only because the manager query has no way to carry the fixture along; the constructor
    // sets it and the destructor clears it.
    static inline StateActManager* s_stateActs = nullptr;
    StateActTest::World stateActs;
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MapAreaCtrl area;
    MsbData msb{heap};
    MapAreaLayout layout{heap, &area};
    // The area's debris control, which the factory hands to every object's physics.
    MapAreaDebriCtrl debrisCtrl{heap};
    MapObjChangeBehaviorListener* debris = &debrisCtrl;
    std::vector<Bytes> images;
    MapEntityFactoryTables tables;
    std::unique_ptr<MapEntityFactory> factory;
    std::deque<MapAreaObjectLoader> loaders;
    // Entities to destroy at the end. One that a test destroys itself must be taken out first, or
    // the destructor would release it again.
    std::vector<MapEntity*> made;
};

// These tests run without a game, so the target component (made after the extra component)
// finds no target table, refuses its set-up and leaves the entity.
const Names kObjectSteps = {
    "MapObjBackreadComponent", "MapModelComponent",    "MapMdlAnimationComponent",    "MapObjPhysicsComponent",
    "MapClothComponent",       "MapSfxSlotComponent",  "MapSoundComponent",           "MapObjExtraComponent",
    "MapDemoComponent",        "MapActionOwnershipComponent", "MapObjStateActComponent"};

// The plain case against which the other object tests are read: no instance row, so the list ends
// with the state-act component, and the lookup functions find the components through the entity's
// cache.
TEST_F(MapEntityFactoryTest, AnObjectWithoutTypeDataGetsOnlyTheCommonStepsAndItsCacheFindsThem) {
    Build({u"o1000"}, {0}, {});
    MapEntity* entity = Object(0);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetKind(), MapEntity::kKindObject);
    EXPECT_EQ(NamesOf(entity), kObjectSteps);
    EXPECT_NE(GetMapObjPhysicsComponent(entity), nullptr);
    EXPECT_NE(dynamic_cast<MapObjBackreadComponent*>(entity->GetBackreadComponent()), nullptr);
    EXPECT_EQ(entity->GetArea(), &area);
    // The physics component took the area's debris listener.
    ASSERT_EQ(GetMapObjPhysicsComponent(entity)->GetChangeBehaviorListeners().size(), 1u);
    EXPECT_EQ(GetMapObjPhysicsComponent(entity)->GetChangeBehaviorListeners()[0], debris);
    // Room for one more; a third stops the program.
    GetMapObjPhysicsComponent(entity)->AddChangeBehaviorListener(debris);
    EXPECT_EQ(ZKTest::PanicText([&] { GetMapObjPhysicsComponent(entity)->AddChangeBehaviorListener(debris); }),
              "out of memory.");
}

// Builds one object per case and compares two stretches of its component list: the common part up
// to the state-act component, and the tail that the row decides. In the case of type 77 no
// instance type row exists, so the reaction component is missing from the tail.
TEST_F(MapEntityFactoryTest, TheInstanceRowAndItsKindChooseTheObjectsLaterComponents) {
    const struct {
        const char16_t* model;
        InstanceRow row;
        bool quiet;  // a number without cloth or sound
        // Everything expected after the state-act component, in order. The component chosen by the
        // kind, where there is one, comes just before the bullet slot.
        Names tail;
    } cases[] = {
        // Lightweight: no animation, cloth, effect slot, sound, target, ownership or trigger;
        // the reaction (its rows exist), the item drop and a bullet slot by their words only.
        {u"o1000",
         {1, 0, 9, kLiftType, MapEntityFactory::kLightweightKind, 1},
         false,
         {"MapObjReactionComponent", "MapObjItemDropComponent", "MapBulletSlotComponent"}},
        {u"o1000",
         {1, 0, 0, kLiftType, MapEntityFactory::kLightweightKind, 0},
         false,
         {"MapObjReactionComponent"}},
        // No cloth or sound for these numbers, an effect slot all the same.
        {u"o25_2010",
         {1, 0, 0, kLiftType, 0, 0},
         true,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjGimmickComponent", "MapBulletSlotComponent"}},
        // A treasure kind without its row: the item drop marks nothing, so the general gimmick.
        {u"o1000",
         {1, 99, 0, kLiftType, 1, 7},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjItemDropComponent", "MapObjGimmickComponent", "MapBulletSlotComponent"}},
        {u"o1000",
         {1, kTreasureRow, 0, kLiftType, 28, 7},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjTreasureBoxComponent", "MapBulletSlotComponent"}},
        {u"o1000",
         {1, kTreasureRow, 0, 77, 36, 0},
         false,
         {"MapObjChrOwnershipComponent", "MapObjEventTriggerComponent", "MapObjSvrEventTreasureBoxComponent",
          "MapBulletSlotComponent"}},
        {u"o1000",
         {1, kDoorRow, 0, kFixedType, 3, 0},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjDoorComponent", "MapBulletSlotComponent"}},
        // A door without its row is no door.
        {u"o1000",
         {1, 1234, 0, kFixedType, 2, 0},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjGimmickComponent", "MapBulletSlotComponent"}},
        // White doors read their own table: a door row's number is none of theirs.
        {u"o1000",
         {1, kWhiteDoorRow, 0, kFixedType, 6, 0},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjWhiteDoorComponent", "MapBulletSlotComponent"}},
        {u"o1000",
         {1, kDoorRow, 0, kFixedType, 6, 0},
         false,
         {"MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent",
          "MapObjGimmickComponent", "MapBulletSlotComponent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row.kind) + " " + std::to_string(c.row.itemDrop));
        made.clear();
        // Each case builds a whole new layout in the same fixture, so the old one, its tables and
        // its loaders must go first. Build appends to loaders, and a leftover would shift the
        // model indices.
        msb.Release();
        layout.Clear();
        images.clear();
        loaders.clear();
        Build({c.model}, {1}, {c.row});
        MapEntity* entity = Object(0);
        const Names names = NamesOf(entity);
        // A lightweight object has its own shorter opening of six components, so it is compared
        // with a list written out here and not with the common steps.
        if (c.row.kind == MapEntityFactory::kLightweightKind) {
            const Names head = {"MapObjBackreadComponent", "MapModelComponent", "MapObjPhysicsComponent",
                                "MapObjExtraComponent",    "MapDemoComponent",  "MapObjStateActComponent"};
            EXPECT_EQ(Names(names.begin(), names.begin() + 6), head);
        } else {
            Names expected = kObjectSteps;
            // Taking cloth and sound out of the eleven common steps leaves nine, and the
            // comparison uses that length.
            if (c.quiet)
                std::erase_if(expected, [](const std::string& n) {
                    return n == "MapClothComponent" || n == "MapSoundComponent";
                });
            EXPECT_EQ(Names(names.begin(), names.begin() + static_cast<long>(expected.size())), expected);
        }
        EXPECT_EQ(TailOf(entity), c.tail);
        // Destroys the entity now, while the layout and loaders of this case still exist. The list
        // is then emptied so that the fixture's destructor does not touch it again.
        GameObject::ReleaseReference((entity->AddReference(), entity));
        made.clear();
    }
}

// Puts eight objects with one kind each into a single layout. The gimmick kinds differ while the
// rest of the row stays the same, so the only change expected in the tail is the component before
// the bullet slot.
TEST_F(MapEntityFactoryTest, LaddersAreKinds4And18And26AndRopesStatuesTorchesAndBonfiresTheirOwn) {
    const struct {
        zk_uint8 kind;
        const char* gimmick;
    } cases[] = {{4, "MapObjLadderComponent"}, {18, "MapObjLadderComponent"}, {26, "MapObjLadderComponent"},
                 {5, "MapObjRopeComponent"},   {35, "MapObjStatueComponent"}, {10, "MapObjTorchComponent"},
                 {39, "MapObjTorchComponent"}, {7, "MapObjBonfireComponent"}};
    std::vector<InstanceRow> rows;
    std::vector<zk_int32> ids;
    for (zk_int32 i = 0; i < 8; ++i) {
        // Row ids start at 1 because an instance id of 0 would leave the part without type data.
        rows.push_back({static_cast<zk_uint32>(i + 1), 0, 0, kFixedType, cases[i].kind, 0});
        ids.push_back(i + 1);
    }
    Build({u"o1000"}, ids, rows);
    for (zk_int32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].kind);
        const Names tail = TailOf(Object(i));
        if (cases[i].kind == 7 || cases[i].kind == 35) {
            // The bonfire's set-up needs the event system's bonfire list, the statue's the area's
            // statue list, and neither is here: each refuses and the factory leaves it out; its
            // siblings, set up again, all stay.
            EXPECT_EQ(std::find(tail.begin(), tail.end(), cases[i].gimmick), tail.end());
            // The four that stay are the character ownership, the reaction, the event trigger and
            // the bullet slot, which moves up to index 3.
            ASSERT_EQ(tail.size(), 4u);
            EXPECT_EQ(tail[3], "MapBulletSlotComponent");
            continue;
        }
        // With the gimmick in place the tail has five entries, the gimmick at index 3 and the
        // bullet slot at 4.
        ASSERT_EQ(tail.size(), 5u);
        EXPECT_EQ(tail[3], cases[i].gimmick);
        EXPECT_EQ(tail[4], "MapBulletSlotComponent");
    }
}

TEST_F(MapEntityFactoryTest, MovableObjectsSitALittleHigherAlongTheirOwnUpAxis) {
    // Three objects of one model: weight class 3, weight class 7, and one with no instance row at
    // all. Only the first may leave its layout position.
    Build({u"o1000"}, {1, 2, 0}, {{1, 0, 0, kLiftType, 0, 0}, {2, 0, 0, kFixedType, 0, 0}});
    const MapEntity* lifted = Object(0);
    const MapEntity* fixed = Object(1);
    const MapEntity* plain = Object(2);
    // The placement straight from the layout, before any lift; row 1 is the object's up axis and
    // row 3 its position.
    const Matrix44 placed = layout.GetPart(1, 0).GetMatrix();
    // Turned 90 degrees about x, the object's up axis is the world's z.
    EXPECT_NEAR(lifted->GetMatrix().row[3].x, placed.row[3].x + 0.05f * placed.row[1].x, 1e-6f);
    EXPECT_NEAR(lifted->GetMatrix().row[3].y, placed.row[3].y + 0.05f * placed.row[1].y, 1e-6f);
    // The up axis is close to (0, 0, 1) after the quarter turn, so nearly all of the 0.05 goes
    // into z and the height of 2 hardly changes.
    EXPECT_NEAR(lifted->GetMatrix().row[3].z, placed.row[3].z + 0.05f * placed.row[1].z, 1e-6f);
    // Makes sure that the part really is turned; unturned, the z check would compare two equal
    // numbers and prove nothing.
    EXPECT_GT(std::abs(placed.row[1].z), 0.9f);
    // The lift moves the position only, so the rows above it must stay exactly as placed.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(lifted->GetMatrix().row[r].y, placed.row[r].y);
    EXPECT_EQ(fixed->GetMatrix().row[3].z, layout.GetPart(1, 1).GetMatrix().row[3].z);
    EXPECT_EQ(plain->GetMatrix().row[3].z, layout.GetPart(1, 2).GetMatrix().row[3].z);
}

TEST_F(MapEntityFactoryTest, OnlyAnObjectWhoseInstanceTypeNamesARumbleShakesWhenHitAndEachTakesItsGdColours) {
    Build({u"o1000"}, {1, 2, 0}, {{1, 0, 0, kShakeType, 0, 0}, {2, 0, 0, kLiftType, 0, 0}});
    Bytes gd(16, 0);
    // Bytes 11 and 12 of the GD row are the first two initial colour bytes. Two different values
    // show that they are not swapped.
    gd[11] = 40;
    gd[12] = 200;
    tables.gdParam = KeepRows({MakeRow(0, gd)});
    // The fixture's factory was made with the old GD table, so a new one is made with the changed
    // tables.
    factory = std::make_unique<MapEntityFactory>(nullptr, &area, &layout, debris, tables);
    for (zk_int32 i = 0; i < 3; ++i) {
        const MapModelComponent* model = Object(i)->FindComponent<MapModelComponent>();
        ASSERT_NE(model, nullptr) << i;
        // Only the first object's type row has an amplitude and a duration. The second has a
        // four-byte type row that ends long before those fields, and the third has no type.
        EXPECT_EQ(model->ShakesWhenHit(), i == 0) << i;
        EXPECT_EQ(model->GetInitialColourByte(0), 40) << i;
        EXPECT_EQ(model->GetInitialColourByte(1), 200) << i;
    }
}

// Separates two failures: with no block for the entity there is nothing to return, while a failure
// after that still returns the entity, placed but without components.
TEST_F(MapEntityFactoryTest, NoEntityWithoutMemoryAndABareButLiftedOneWhenItsInitialisationFails) {
    Build({u"o1000"}, {1}, {{1, 0, 0, kLiftType, 0, 0}});
    RefusingAllocator refusing;
    MapEntityFactory starved(&refusing, &area, &layout, debris, tables);
    const MsbPartEntry part = layout.GetPart(1, 0);
    refusing.grants = 0;
    // The very first request is refused, so null is the whole result and there is nothing to
    // destroy.
    EXPECT_EQ(starved.CreateObject(&loaders[0], part), nullptr);
    // The entity is made, its component cache is not.
    refusing.grants = 1;
    MapEntity* bare = starved.CreateObject(&loaders[0], part);
    // The limit is lifted before the checks, so that the teardown of the bare entity can allocate
    // if it needs to.
    refusing.grants = -1;
    ASSERT_NE(bare, nullptr);
    made.push_back(bare);
    EXPECT_EQ(bare->GetComponentCount(), 0);
    EXPECT_EQ(bare->GetFirstComponent(), nullptr);
    const Matrix44 placed = part.GetMatrix();
    // The lift is applied although the initialisation failed, so the entity stands where a
    // complete one would.
    EXPECT_NEAR(bare->GetMatrix().row[3].z, placed.row[3].z + 0.05f * placed.row[1].z, 1e-6f);
}

TEST_F(MapEntityFactoryTest, ACollisionPartGetsFiveComponentsAndSixWhenAConnectPartNamesIt) {
    ZKTest::MsbPartSpec hit0 = ZKTest::MsbPart(u"h0100B0_0000", 3, 0, 0);
    hit0.typeData = ZKTest::MsbCollisionData({});
    ZKTest::MsbPartSpec hit1 = ZKTest::MsbPart(u"h0100B0_0001", 3, 1, 0);
    hit1.typeData = ZKTest::MsbCollisionData({});
    ZKTest::MsbPartSpec connect = ZKTest::MsbPart(u"h0100B0_0002", 5, 0, 0);
    // The first value, 1, names the second collision part, so only the entity made for i = 1 gets
    // the connect component.
    connect.typeData = ZKTest::MsbConnectData(1, 10, 1, 0, 0);
    Build({u"o1000"}, {}, {}, {hit0, hit1, connect});
    MapAreaHitLoader low, high;
    // Both loaders are set up from the same collision model and differ in the flag before it:
    // false for the high one, true for the low one.
    ASSERT_TRUE(high.Setup(nullptr, nullptr, nullptr, 0, false, layout.GetModel(3, 0)));
    ASSERT_TRUE(low.Setup(nullptr, nullptr, nullptr, 0, true, layout.GetModel(3, 0)));
    const Names five = {"MapHitBackreadComponent", "MapHitPhysicsComponent", "MapHitDamageComponent",
                        "MapHitBrightnessComponent", "MapHitMaterialSlotComponent"};
    for (zk_int32 i = 0; i < 2; ++i) {
        MapEntity* entity = factory->CreateHit(&low, &high, layout.GetPart(3, i), nullptr, 0);
        made.push_back(entity);
        Names expected = five;
        if (i == 1) expected.push_back("MapHitConnectComponent");
        EXPECT_EQ(NamesOf(entity), expected);
        EXPECT_EQ(entity->GetKind(), MapEntity::kKindCollision);
        EXPECT_EQ(entity->GetPartType(), MapEntity::kKindCollision);
        // The cache has four slots for a collision although it has five or six components, so not
        // each of them has a slot of its own.
        EXPECT_EQ(entity->GetComponentCache()->GetSlotCount(), 4);
        // Its physics is no object physics; the loaders reach the entity's own through its
        // back-read component.
        EXPECT_EQ(GetMapObjPhysicsComponent(entity), nullptr);
        // The cast is unchecked and rests on the list compared above, in which a collision's
        // back-read component is a MapHitBackreadComponent.
        const auto* backread = static_cast<const MapHitBackreadComponent*>(entity->GetBackreadComponent());
        EXPECT_EQ(backread->GetLowLoader(), &low);
        EXPECT_EQ(backread->FindPhysics(), entity->FindComponent<MapHitPhysicsComponent>());
        // The lookup answers null for the first collision, so callers must expect an entity
        // without a connect component.
        EXPECT_EQ(GetMapHitConnectComponent(entity) != nullptr, i == 1);
    }
}

// Covers the two short component lists. Asking a piece for a component it does not have gives
// null, and the mesh is made even with an empty model entry.
TEST_F(MapEntityFactoryTest, PiecesAndNavigationMeshesGetTheirFewComponents) {
    ZKTest::MsbPartSpec piece = ZKTest::MsbPart(u"m0000B0", 0, 0, 0);
    piece.typeData = ZKTest::MsbPieceData(0);
    ZKTest::MsbPartSpec mesh = ZKTest::MsbPart(u"n0000B0", 4, 0, 0);
    Build({u"o1000"}, {}, {}, {piece, mesh});
    MapAreaSceneryLoader loader;
    MapEntity* p = factory->CreateMapPiece(&loader, layout.GetPart(0, 0));
    made.push_back(p);
    EXPECT_EQ(NamesOf(p), (Names{"MapPartsBackreadComponent", "MapModelComponent"}));
    EXPECT_EQ(GetMapObjReactionComponent(p), nullptr);
    MapEntity* n = factory->CreateNaviMesh(layout.GetPart(4, 0), MsbModelEntry());
    made.push_back(n);
    EXPECT_EQ(NamesOf(n), Names{"MapNvmInfoComponent"});
    EXPECT_NE(GetMapNvmInfoComponent(n), nullptr);
    EXPECT_EQ(n->GetKind(), MapEntity::kKindNavMesh);
}

// The owner entity carries only its back-read and the owner component. The visible part is a
// separate entity, made by the same factory from the prefab's one node and placed relative to the
// owner.
TEST_F(MapEntityFactoryTest, APrefabOwnerMakesItsPartThroughTheFactoryAtItsOwnersPlacement) {
    Build({u"o1000"}, {1}, {{1, 0, 0, kFixedType, MapEntityFactory::kLightweightKind, 0}});
    const zk_float32 translation[3] = {3.0f, 0.0f, 0.0f};
    const zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    ZKTest::PfbbPrefab prefab;
    // A single part node, 3 units along x with no rotation, so that the expected position depends
    // on one row of the owner's matrix only.
    prefab.nodes = {ZKTest::PfbbPartNode(7, translation, rotation, 1.0f)};
    const Bytes bytes = ZKTest::WritePfbb(prefab).bytes;
    PrefabBinaryData data(heap);
    ASSERT_TRUE(data.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    data.AddRef();  // the test's own reference: the data lives on the stack
    // The loader must have the prefab data before the owner is made, because the part is expected
    // to exist as soon as the factory returns.
    loaders[0].SetPrefabData(&data);

    MapEntity* owner = factory->CreatePrefabOwner(&loaders[0], layout.GetPart(1, 0));
    made.push_back(owner);
    EXPECT_EQ(NamesOf(owner), (Names{"MapObjBackreadComponent", "PrefabOwnerComponent"}));
    const PrefabOwnerComponent* ownerComponent = owner->FindComponent<PrefabOwnerComponent>();
    ASSERT_NE(ownerComponent, nullptr);
    MapEntity* part = ownerComponent->GetOwner(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetKind(), MapEntity::kKindPrefabPart);
    // The one reference is the owner component's. The part is not added to made, as it is the
    // owner that releases it.
    EXPECT_EQ(part->GetReferenceCount(), 1);
    // Lightweight parts keep the effect slot, both ownerships and the trigger (the target leaves
    // without a game's target table).
    EXPECT_EQ(
        NamesOf(part),
        (Names{"MapPrefabPartsBackreadComponent", "MapModelComponent", "MapObjPhysicsComponent",
               "MapSfxSlotComponent", "MapObjExtraComponent", "MapDemoComponent",
               "PrefabPartsComponent", "MapActionOwnershipComponent", "MapObjPrefabStateActComponent",
               "MapObjChrOwnershipComponent", "MapObjReactionComponent", "MapObjEventTriggerComponent"}));
    const auto* backread = dynamic_cast<MapPrefabPartsBackreadComponent*>(part->GetBackreadComponent());
    ASSERT_NE(backread, nullptr);
    EXPECT_EQ(backread->GetObjectLoader(), &loaders[0]);
    // The cut-scene component follows the part's levels.
    EXPECT_TRUE(backread->HasListener(part->FindComponent<MapDemoComponent>()));
    // The part sits 3 along the owner's x row from the owner.
    const Matrix44& at = owner->GetMatrix();
    EXPECT_NEAR(part->GetMatrix().row[3].x, at.row[3].x + 3.0f * at.row[0].x, 1e-5f);
    EXPECT_NEAR(part->GetMatrix().row[3].y, at.row[3].y + 3.0f * at.row[0].y, 1e-5f);
    EXPECT_NEAR(part->GetMatrix().row[3].z, at.row[3].z + 3.0f * at.row[0].z, 1e-5f);
    // Tearing the owner down releases the part.
    owner->Finalize();
    loaders[0].SetPrefabData(nullptr);
}

// Shows the order of calls for the component list: Begin with the entity, one Add per component,
// then Commit, which runs the set-up steps and settles what stays.
TEST_F(MapEntityFactoryTest, AComponentThatRefusesItsSetUpIsLeftOutAndTheEntityKeepsTheRest) {
    MapEntity entity(nullptr, MapEntity::kKindMapPiece);
    ASSERT_TRUE(entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
    MapEntityComponentList list;
    list.Begin(&entity);
    // The components come from the default heap and are handed over with Add; the test does not
    // delete them, not even the refused one.
    list.Add(new (heap) RefusingComponent);
    list.Add(new (heap) MapModelComponent);
    list.Commit();
    EXPECT_EQ(NamesOf(&entity), Names{"MapModelComponent"});
    // The entity keeps its components both as an indexed list and as a linked chain. Both must
    // lose the refused one, and the lookup must agree with them.
    EXPECT_EQ(entity.GetFirstComponent(), entity.GetComponent(0));
    EXPECT_EQ(entity.GetFirstComponent()->GetNext(), nullptr);
    EXPECT_EQ(GetMapModelComponent(&entity), entity.GetComponent(0));
}

// A refused component may already have been seen by a sibling that was set up earlier. Commit
// therefore undoes the others and sets them up again without it, so that no pointer to it is left.
TEST_F(MapEntityFactoryTest, SiblingsThatFoundARefusingComponentAreSetUpAgainWithoutIt) {
    MapEntity entity(nullptr, MapEntity::kKindMapPiece);
    ASSERT_TRUE(entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
    auto* finder = new (heap) FindingComponent;
    MapEntityComponentList list;
    list.Begin(&entity);
    list.Add(finder);
    list.Add(new (heap) RefusingComponent);
    list.Add(new (heap) RefusingComponent);
    list.Add(new (heap) MapModelComponent);
    list.Commit();
    // FindingComponent declares no runtime class of its own, so it reports the name of its base
    // class.
    EXPECT_EQ(NamesOf(&entity), (Names{"MapEntityComponent", "MapModelComponent"}));
    EXPECT_EQ(finder->found, nullptr);
    // Three set-ups: the first pass, and one more after each of the two refusals. This shows that
    // the refused components are taken out one at a time.
    EXPECT_EQ(finder->setUps, 3);
}

// Here every component accepts its set-up and it is the entity that cannot store them. None may
// stay attached, and each must be undone and deleted exactly once.
TEST_F(MapEntityFactoryTest, AnEntityThatCannotKeepItsSetIsLeftWithNoComponentAttached) {
    RefusingAllocator refusing;
    zk_int32 finalized = 0;
    zk_int32 destroyed = 0;
    {
        MapEntity entity(&refusing, MapEntity::kKindMapPiece);
        ASSERT_TRUE(entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
        // Set after Initialize has taken what it needs, so the first request to fail is made while
        // the component list is at work. The components themselves come from another heap and are
        // not affected.
        refusing.grants = 0;
        MapEntityComponentList list;
        list.Begin(&entity);
        list.Add(new (heap) MapModelComponent);
        list.Add(new (heap) CountingComponent(&finalized, &destroyed));
        list.Commit();
        // Lifted before the entity leaves its scope, so its teardown does not run into the
        // refusal.
        refusing.grants = -1;
        EXPECT_EQ(entity.GetComponentCount(), 0);
        EXPECT_EQ(entity.GetFirstComponent(), nullptr);
        EXPECT_EQ(GetMapModelComponent(&entity), nullptr);
        // One of each: the set-up was undone and the component deleted during Commit, before the
        // entity's own destructor runs.
        EXPECT_EQ(finalized, 1);
        EXPECT_EQ(destroyed, 1);
    }
    // Tearing the entity down later undoes nothing twice.
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(destroyed, 1);
}

// The list's room is fixed, so the call after the last free place stops the program instead of
// dropping the component.
TEST_F(MapEntityFactoryTest, AThirtyThirdComponentStopsTheProgram) {
    MapEntityComponentList list;
    MapEntity entity;
    list.Begin(&entity);
    GameEntityComponent* component = nullptr;
    // Null pointers are enough, because Add only takes a place in the list and Commit is never
    // called here.
    for (zk_uint32 i = 0; i < MapEntityComponentList::kCapacity; ++i) list.Add(component);
    EXPECT_EQ(ZKTest::PanicText([&] { list.Add(component); }), "out of memory.");
}

TEST_F(MapEntityFactoryTest, NoClothOrSoundHoldsForTheSeventeenNumbersOnly) {
    zk_int32 count = 0;
    // Counting over the whole range of numbers catches one added by mistake, which checking the
    // seventeen by name would not.
    for (zk_int32 id = 0; id < 260000; ++id) count += MapObjBuildTraits::IsNoClothOrSound(id) ? 1 : 0;
    EXPECT_EQ(count, 17);
    EXPECT_TRUE(MapObjBuildTraits::IsNoClothOrSound(252121));
    EXPECT_FALSE(MapObjBuildTraits::IsNoClothOrSound(252014));
}

TEST_F(MapEntityFactoryTest, InstanceRowsFallBackToTheDefaultTableByNumberThenByCategory) {
    Build({u"o1000"}, {}, {{5, 0, 0, 0, 11, 0}});
    // Each default row is filled with its own byte, 0 to 3, so the first byte read tells which row
    // the lookup chose.
    tables.defaultInstanceParam = KeepRows({MakeRow(0, Bytes(40, 0)), MakeRow(1, Bytes(40, 1)),
                                            MakeRow(1000, Bytes(40, 2)), MakeRow(10, Bytes(40, 3))});
    // Row 4 has the lowest bit of byte 9 set and row 0 has not. This flag is what sends object 4
    // to category 1 while object 3 stays in category 0.
    tables.gdParam =
        KeepRows({MakeRow(0, Bytes(16, 0)), MakeRow(4, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0})});
    MapEntityFactory withDefaults(nullptr, &area, &layout, nullptr, tables);
    const struct {
        zk_int32 objectId;
        zk_uint32 instanceId;
        zk_uint8 firstByte;
    } cases[] = {
        {1000, 5, 0},  // the area's own row (its kind byte is 11)
        {1000, 6, 2},  // no such area row: the object number's default row
        {1000, 0, 2},  // no instance id: the default row as well
        {200, 6, 3},   // 200 is of category 10
        {3, 6, 0},     // category 0, GD flag bit 0 clear
        {4, 6, 1},     // category 0 with GD flag bit 0: category 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectId);
        // The search goes from the area's row to the default row of the object number and then to
        // that of its category. For 200 there is no row 200, so row 10 answers, whose bytes are 3.
        const MapParamRow row = withDefaults.FindInstanceRow(c.objectId, c.instanceId);
        ASSERT_TRUE(row.Exists());
        if (c.instanceId == 5)
            EXPECT_EQ(row.U8(MapEntityFactory::kInstanceKindAt), 11);
        else
            EXPECT_EQ(row.U8(0), c.firstByte);
    }
    // A field past the end of a short row reads as absent.
    const MapParamRow gd = MapParamRow{tables.gdParam.GetData(), 4};
    EXPECT_EQ(gd.U32(2), 0u);
    // Also when the table holds a further row after it: its bytes are not the short row's fields.
    tables.defaultInstanceParam = KeepRows({MakeRow(1000, Bytes(4, 0)), MakeRow(1001, Bytes(40, 0xFF))});
    MapEntityFactory withShortRow(nullptr, &area, &layout, nullptr, tables);
    const MapParamRow shortRow = withShortRow.FindInstanceRow(1000, 0);
    ASSERT_TRUE(shortRow.Exists());
    EXPECT_EQ(shortRow.U8(MapEntityFactory::kInstanceKindAt), 0);
    EXPECT_EQ(shortRow.U32(MapEntityFactory::kItemDropAt), 0u);
    // The neighbour read through its own id gives 0xFF, which confirms that the zeros above come
    // from the row's length and not from an empty table.
    EXPECT_EQ(withShortRow.FindInstanceRow(1001, 0).U8(MapEntityFactory::kInstanceKindAt), 0xFF);
}

// The table takes one reference on each entity added, and an entity's index is its position in the
// table. These entities are not put in made, as the table is the one to release them.
TEST_F(MapEntityFactoryTest, TheEntityTableCountsItsEntitiesAndIndexesThemByPosition) {
    Build({u"o1000"}, {0, 0}, {});
    MapEntityTable table;
    MapEntity* first = factory->CreateObject(&loaders[0], layout.GetPart(1, 0));
    MapEntity* second = factory->CreateObject(&loaders[0], layout.GetPart(1, 1));
    EXPECT_EQ(table.Add(first), 0);
    // A null entry still takes a position and counts, so the next entity gets index 2 and not 1.
    EXPECT_EQ(table.Add(nullptr), 1);
    EXPECT_EQ(table.Add(second), 2);
    EXPECT_EQ(second->GetIndex(), 2);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(table.GetCount(), 3);
    // The second reference keeps this entity alive through Clear, so that its count can still be
    // read there.
    second->AddReference();
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    // Gives back the test's own reference, the last one, and so destroys the entity. The first
    // entity went with the table's reference in Clear.
    GameObject::ReleaseReference(second);
}

// A map manager whose areas build with the game's providers.
class GameProvidersHost : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return nullptr; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    // The one answer that matters here: these providers are what the area's build step uses to
    // make its debris control and factory.
    MapAreaProviders* GetAreaProviders() const override { return MapAreaGameProviders::Get(); }
};

TEST_F(MapEntityFactoryTest, TheAreasFirstBuildStepMakesItsDebrisControlAndFactoryAndTeardownDestroysThem) {
    GameProvidersHost host;
    MapAreaCtrl built(heap, &host);
    // Before the first build step the area has no factory, and asking for it answers null.
    EXPECT_EQ(MapEntityFactory::FromArea(&built), nullptr);
    built.BuildStep();
    // This local hides the fixture's list of the same name; the area owns this factory, so nothing
    // has to be added to that list.
    MapEntityFactory* made = MapEntityFactory::FromArea(&built);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetArea(), &built);
    EXPECT_EQ(made->GetAllocator(), heap);
    // The same step made the area's debris control first, and the factory hands it on.
    auto* debrisPart = dynamic_cast<MapAreaDebriCtrl*>(built.GetPart(MapAreaPart::DebriCtrl));
    ASSERT_NE(debrisPart, nullptr);
    // The factory points at the debris control, so the control has to exist before the factory is
    // made.
    EXPECT_EQ(made->GetDebrisListener(), debrisPart);
    // Destroys both parts, so the two local pointers must not be used after this; the checks ask
    // the area again instead.
    built.TeardownAll();
    EXPECT_EQ(MapEntityFactory::FromArea(&built), nullptr);
    EXPECT_EQ(built.GetPart(MapAreaPart::DebriCtrl), nullptr);
}

}  // namespace MapEntityFactoryTest
