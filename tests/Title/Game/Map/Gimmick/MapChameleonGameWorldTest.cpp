// What the map's disguises read of the game's world: the chameleon mode of the observed collision,
// which placed objects (a prefab owner by its part 0) are disguises, their state requests, and an
// object carried on its character.
#include "Title/Source/Game/Map/Gimmick/MapChameleonGameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/Map/Gimmick/MapChameleonWorldFake.h"
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaSource.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace MapChameleonGameWorldTest {

// Run before a test makes its first entity. The tests of one process each call it again, so
// registering has to stand being repeated.
void Register() {
    RegisterTitlePhysicsModule();
    RegisterTitleWorldModule();
    RegisterTitleMapModule();
}

// A loaded layout of one part of the type with the type data given.
struct Layout {
    // A constructor cannot use the fatal ASSERT macros, so the outcome of the load is kept in
    // loaded for the test to check before it relies on the part.
    Layout(zk_int8 type, const ZKTest::Bytes& typeData, const zk_float32 (&scale)[3] = {1.0f, 1.0f, 1.0f})
        : msb(ZKKR::GetDefaultHeap()) {
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"o0000_0000", type, 0, 0);
        part.typeData = typeData;
        for (zk_int32 i = 0; i < 3; ++i) part.scale[i] = scale[i];
        ZKTest::MsbLayoutSpec spec;
        spec.parts = {part};
        bytes = ZKTest::WriteMsb(spec).bytes;
        loaded = msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) == kMsbLoaded;
    }
    MsbPartEntry Part() const { return msb.GetPart(0); }
    // The image is a member declared ahead of msb, so the bytes given to Load outlive the MsbData
    // read from them.
    ZKTest::Bytes bytes;
    MsbData msb;
    bool loaded = false;
};

// Collision type data of 0x44 bytes: the disguise mode at 0x40 and the light id (the 24th 16-bit
// value) at 0x2E.
ZKTest::Bytes CollisionData(zk_uint8 mode, zk_int16 lightId = 0) {
    // All other bytes stay 0. The light id's offset follows from its index: 23 values of two bytes
    // come before it, and 2 * 23 is 0x2E.
    ZKTest::Bytes data(0x44, 0);
    data[0x40] = mode;
    std::memcpy(&data[0x2E], &lightId, 2);
    return data;
}

// A map entity of the kind owning the components, its cache built over the part in the area.
std::unique_ptr<MapEntity> MakeEntity(zk_uint8 kind, const std::vector<GameEntityComponent*>& components,
                                      MapAreaCtrl* area = nullptr,
                                      const MsbPartEntry& part = MsbPartEntry()) {
    // Components are added and handed over as an array before Initialize, which then sees the
    // complete set. The checks are EXPECT, not ASSERT, because a function that returns a value
    // cannot use the fatal form. With the default arguments the entity has neither an area nor a
    // layout part.
    auto entity = std::make_unique<MapEntity>(nullptr, kind);
    for (GameEntityComponent* c : components) entity->AddComponent(c);
    EXPECT_TRUE(entity->SetComponents(components.data(), static_cast<zk_int32>(components.size())));
    EXPECT_TRUE(entity->Initialize(area, part, MsbModelEntry()));
    return entity;
}

// The physics component of an object of the instance kind (0: no instance row).
MapObjPhysicsComponent* Physics(zk_uint8 kind, zk_int32 objectId = 500) {
    // One row for each possible kind byte, so the index is always in range. The rows are static
    // because a component is given a pointer into one and may live beyond this call. Asking for
    // the same kind again refills the row with the same 64 bytes without moving it, so pointers
    // given out earlier stay good.
    static std::vector<zk_uint8> rows[256];
    std::vector<zk_uint8>& row = rows[kind];
    row.assign(64, 0);
    row[MapObjPhysicsComponent::kInstanceKindAt] = kind;
    return new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(
        ZKKR::GetDefaultHeap(), objectId, {kind != 0 ? row.data() : nullptr, row.size()});
}

TEST(MapChameleonGameWorldTest, TheModeIsTheObservedCollisionsDisguiseByteAndModeThreeAlwaysTakesKindZero) {
    Register();
    struct Case {
        zk_uint8 kind;
        zk_uint8 byte;
        zk_int32 mode;
    };
    // The byte is passed through as it is, 0 included, but only for a collision entity. The object
    // over a part with byte 3 gets 1, the same answer as for no entity or no layout part.
    const Case cases[] = {
        {MapEntity::kKindCollision, 3, 3},
        {MapEntity::kKindCollision, 2, 2},
        {MapEntity::kKindCollision, 0, 0},
        // Only a collision entity says: an object over the same part allows no disguise.
        {MapEntity::kKindObject, 3, 1},
    };
    for (const Case& c : cases) {
        Layout layout(3, CollisionData(c.byte));
        ASSERT_TRUE(layout.loaded);
        auto entity = MakeEntity(c.kind, {}, nullptr, layout.Part());
        EXPECT_EQ(GetChameleonMode(entity.get()), c.mode) << int(c.kind) << " " << int(c.byte);
    }
    EXPECT_EQ(GetChameleonMode(static_cast<const MapEntity*>(nullptr)), 1);
    EXPECT_EQ(GetChameleonMode(MakeEntity(MapEntity::kKindCollision, {}).get()), 1) << "no layout part";

    // A floor in mode 3 with kind 0 reserved: whatever is drawn, a disguise there takes kind 0.
    Layout layout(3, CollisionData(3));
    auto floor = MakeEntity(MapEntity::kKindCollision, {}, nullptr, layout.Part());
    struct FloorWorld : MapChameleonWorldFake {
        const MapEntity* floor = nullptr;
        // The leading :: is needed: inside the struct the plain name finds this member, which
        // takes no argument, and hides the free function.
        zk_int32 GetChameleonMode() override { return ::GetChameleonMode(floor); }
    } world;
    world.floor = floor.get();
    constexpr zk_int32 kArea = 10000000;
    world.anyGroundMapId = kArea;
    std::vector<zk_uint8> row(MapChameleonAreaData::kRowBytes, 0);
    row[MapChameleonAreaData::kReservedKindZeroAt] = 1;
    std::vector<MapChameleonAreaData::Object> objects;
    // Every kind gets four objects and weight 5, so all three are on offer and kind 0 cannot win
    // merely because the others are missing.
    for (zk_int32 kind = 0; kind < 3; ++kind) {
        const zk_int32 id = 500 + kind;
        std::memcpy(&row[MapChameleonAreaData::kObjectIdsAt + 4 * kind], &id, 4);
        row[MapChameleonAreaData::kWeightsAt + kind] = 5;
        for (zk_uint32 i = 0; i < 4; ++i) {
            // The number above the low four bits is unique per object and never 0: kind 0 uses 1
            // to 4, kind 1 uses 17 to 20, kind 2 uses 33 to 36. The shift leaves the low bits to
            // the entity type.
            const zk_uint32 word =
                (16 * static_cast<zk_uint32>(kind) + i + 1) << 4 | kGameEntityHandleMapEntity;
            objects.push_back({id, GameEntityHandle(word)});
            world.objectMapIds[word] = kArea;
        }
    }
    MapChameleonManager manager(ZKKR::GetFallbackHeap(), &world);
    manager.Enable();
    ASSERT_TRUE(manager.AddArea(kArea, row.data(), row.size(), &objects));
    // By weight, with a total of 15, draws 5 and 7 would fall to kind 1 and 11 and 14 to kind 2.
    // Getting 0 for all of them shows that mode 3 ignores the draw.
    for (zk_uint32 drawn : {0u, 5u, 7u, 11u, 14u, 0xFFFFFFFFu}) {
        world.random = drawn;
        EXPECT_EQ(manager.ChooseKind(1), 0) << drawn;
    }
    manager.Begin(1, 0);
    ASSERT_TRUE(manager.IsActiveFor(1));
    // Kind 0 was filled first, so its first free object is the first of the list.
    EXPECT_EQ(manager.GetActive(0)->GetObject(), objects[0].handle);
}

// Makes the given part for the prefab's part node.
class PartFactory : public PrefabPartsEntityFactory {
public:
    // Hands out the same entity whatever index is asked for, which suffices for a prefab with a
    // single part node. A null part stands for one that was not made.
    GameEntity* CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) override {
        (void)owner;
        (void)partIndex;
        return part;
    }
    GameEntity* part = nullptr;
};

// A prefab owner of one part node whose part 0 (when made) carries the physics of an object of the
// instance kind; the owner component holds the part and releases it with the owner.
struct PrefabOwned {
    // The order matters: the prefab data is set before its project is passed to the component, and
    // the part is in the factory before the component is built and initialised, since that is
    // where the component gets it.
    PrefabOwned(zk_uint8 partKind, bool made) {
        ZKTest::PfbbPrefab pfbb;
        const zk_float32 none[3] = {0.0f, 0.0f, 0.0f};
        pfbb.nodes.push_back(ZKTest::PfbbPartNode(7, none, none, 1.0f));
        const ZKTest::Bytes bytes = ZKTest::WritePfbb(pfbb).bytes;
        EXPECT_TRUE(prefab.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        if (made) {
            auto* part = new (ZKKR::GetDefaultHeap()) MapEntity(nullptr, MapEntity::kKindPrefabPart);
            GameEntityComponent* physics = Physics(partKind);
            part->AddComponent(physics);
            EXPECT_TRUE(part->SetComponents(&physics, 1));
            EXPECT_TRUE(part->Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
            factory.part = part;
        }
        component = new (ZKKR::GetDefaultHeap()) PrefabOwnerComponent(prefab.GetProject(), &factory);
        owner = MakeEntity(MapEntity::kKindPrefabOwner, {component});
        EXPECT_TRUE(component->Initialize());
    }
    PrefabBinaryData prefab{ZKKR::GetDefaultHeap()};
    PartFactory factory;
    PrefabOwnerComponent* component = nullptr;
    // Declared last and so destroyed first: the owner entity releases its component while the
    // factory and the prefab data that component was built with still exist.
    std::unique_ptr<MapEntity> owner;
};

TEST(MapChameleonGameWorldTest, AnObjectOfInstanceKind34IsADisguiseAndAPrefabOwnerIsJudgedByItsPartZero) {
    Register();
    EXPECT_TRUE(IsChameleonObject(MakeEntity(MapEntity::kKindObject, {Physics(34)}).get()));
    EXPECT_FALSE(IsChameleonObject(MakeEntity(MapEntity::kKindObject, {Physics(33)}).get()));
    EXPECT_FALSE(IsChameleonObject(MakeEntity(MapEntity::kKindObject, {Physics(0)}).get()))
        << "no instance row";
    EXPECT_FALSE(IsChameleonObject(MakeEntity(MapEntity::kKindObject, {}).get())) << "no physics";
    EXPECT_FALSE(IsChameleonObject(nullptr));

    struct Case {
        zk_uint8 partKind;
        bool made;
        bool chameleon;
    };
    // In the last case no part is made, so its 34 never reaches a physics component and the owner
    // has nothing to be judged by.
    const Case cases[] = {{34, true, true}, {33, true, false}, {34, false, false}};
    for (const Case& c : cases) {
        PrefabOwned prefab(c.partKind, c.made);
        // Checks the setup first: the owner holds a part 0 exactly when one was made, so a false
        // answer below is not due to a part that went astray.
        EXPECT_EQ(prefab.component->GetOwner(0) != nullptr, c.made);
        EXPECT_EQ(IsChameleonObject(prefab.owner.get()), c.chameleon) << int(c.partKind) << " " << c.made;
    }
}

TEST(MapChameleonGameWorldTest, ADisguiseObjectsStatesGoThroughItsStateActControl) {
    Register();
    // Declared before the object so that it outlives the component pointing at it.
    MapObjStateActTest::ScriptedCtrl ctrl;
    auto* stateAct = new (ZKKR::GetDefaultHeap()) MapObjStateActTest::ScriptedComponentOf<>();
    auto object = MakeEntity(MapEntity::kKindObject, {stateAct});
    stateAct->SetCtrl(&ctrl);
    EXPECT_TRUE(RequestChameleonObjectState(object.get(), MapChameleonActiveObjCtrl::kTakenState));
    EXPECT_TRUE(RequestChameleonObjectState(object.get(), MapChameleonActiveObjCtrl::kFreeState));
    EXPECT_EQ(ctrl.requested, (std::vector<zk_uint8>{70, 71}));
    // The control receives states as bytes, and 256 would wrap to 0, so a value out of range has
    // to be refused before it is narrowed.
    EXPECT_FALSE(RequestChameleonObjectState(object.get(), 256)) << "not a state";
    stateAct->SetCtrl(nullptr);
    EXPECT_FALSE(RequestChameleonObjectState(object.get(), 70));
    EXPECT_FALSE(RequestChameleonObjectState(MakeEntity(MapEntity::kKindObject, {}).get(), 70));
    // Still the two states from the start: none of the three refused requests reached the control.
    EXPECT_EQ(ctrl.requested.size(), 2u);
}

TEST(MapChameleonGameWorldTest, ACarriedObjectStandsOnItsCharacterScaledTurnedAndRaisedOutOfThePhysicsWorld) {
    Register();
    // A scale other than 1 shows that the layout's scale survives the move, as the length of the
    // first three matrix rows below.
    const zk_float32 scale[3] = {2.0f, 2.0f, 2.0f};
    Layout layout(1, ZKTest::MsbObjectData(0, 0), scale);
    ASSERT_TRUE(layout.loaded);
    MapAreaCtrl area;
    area.mapId = 10000000;
    area.groupMasks[MapAreaInfo::kFloorGroups].words[1] = 0x30;
    MapObjPhysicsComponent* physics = Physics(34);
    auto* model = new (ZKKR::GetDefaultHeap()) MapModelComponent(ZKKR::GetDefaultHeap());
    auto object = MakeEntity(MapEntity::kKindObject, {physics, model}, &area, layout.Part());
    // Checked before the move, so that finding the physics disabled afterwards is the effect of
    // PlaceChameleonObject.
    ASSERT_TRUE(physics->IsEnabled());

    CharacterCtrl character(nullptr, 1, 1);
    Matrix44 world = Matrix44::Identity();
    world.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    character.SetWorldMatrix(world);
    // A quarter turn: the object's x axis points along -z, its z axis along +x.
    PlaceChameleonObject(character, object.get(), 1.5707964f, 0.5f);
    const Matrix44& m = object->GetMatrix();
    // Rows 0 to 2 are the turned axes times the scale of 2, and row 3 is the position. The height
    // offset is added unscaled: the character's y of 2 plus 0.5 gives 2.5, not 3.
    const Vector4 expected[4] = {{0.0f, 0.0f, -2.0f, 0.0f},
                                 {0.0f, 2.0f, 0.0f, 0.0f},
                                 {2.0f, 0.0f, 0.0f, 0.0f},
                                 {1.0f, 2.5f, 3.0f, 1.0f}};
    // Compared with a tolerance because the float quarter turn is not exact, so its cosine is not
    // quite 0.
    for (zk_int32 r = 0; r < 4; ++r) {
        EXPECT_NEAR(m.row[r].x, expected[r].x, 1e-5f) << r;
        EXPECT_NEAR(m.row[r].y, expected[r].y, 1e-5f) << r;
        EXPECT_NEAR(m.row[r].z, expected[r].z, 1e-5f) << r;
        EXPECT_NEAR(m.row[r].w, expected[r].w, 1e-5f) << r;
    }
    // A carried object must leave the physics world, and its model must have the push matrix flag
    // set once it has been moved.
    EXPECT_FALSE(physics->IsEnabled());
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);
    // Both masks of the object are compared with the area's group mask in all four words.
    for (zk_int32 w = 0; w < 4; ++w) {
        EXPECT_EQ(object->GetDrawMask().words[w], area.groupMasks[0].words[w]) << w;
        EXPECT_EQ(object->GetDisplayGroups().words[w], area.groupMasks[0].words[w]) << w;
    }
}

// The game's world with one answer scripted: the mode (the map manager observes no floor here).
class ModeTwoWorld : public MapChameleonGameWorld {
public:
    // Mode 2 is the weighted draw. All other answers, such as the ground under a character, still
    // come from the real world class, which is what these tests exercise.
    zk_int32 GetChameleonMode() override { return 2; }
};

// A character whose place on the navigation graph the test holds.
class NaviCharacter : public ChrProxyTestCharacter {
public:
    // The location is a member of this class, and the base only gets a pointer to it.
    NaviCharacter(zk_int8 type, zk_uint32 group) : ChrProxyTestCharacter(type, group), location(this) {
        m_naviLocation = &location;
    }
    // Members are destroyed before the base destructor runs, so the pointer is cleared here;
    // otherwise the base would be left with the address of a location that is already gone.
    ~NaviCharacter() override { m_naviLocation = nullptr; }
    ChrNaviGraphLocationComponent location;
};

// A character of the game's character manager standing on map hits of two areas of the map
// manager, and four disguise objects in the first area, whose handles resolve as in play.
class ChameleonPlayTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    static constexpr zk_int32 kArea = 10000000;
    static constexpr zk_int32 kOtherArea = 10010000;
    static constexpr zk_int8 kType = 14;

    void SetUp() override {
        // The base goes first: the areas below are made in its map manager and the character is
        // registered with its character manager.
        HandleWorldTest::SetUp();
        Register();
        // 5 and 6 are the area slots, and a test can fetch the second area from the map manager by
        // its 6.
        here = std::make_unique<ChrProxyTestMapArea>(maps, 5);
        there = std::make_unique<ChrProxyTestMapArea>(maps, 6);
        for (zk_int32 i = 0; i < 4; ++i) {
            Object& o = *objects.emplace_back(std::make_unique<Object>());
            // The entity takes over the two components that the Object created; the Object keeps
            // plain pointers to them so that a test can look at them later.
            o.entity = MakeEntity(MapEntity::kKindObject, {Physics(34), o.stateAct, o.location});
            o.entity->SetMapId(kArea);
            o.stateAct->SetCtrl(&o.ctrl);
            // The offer has the same order as objects, so the first disguise taken is objects[0].
            offer.push_back({500, here->Add(*o.entity)});
        }
        for (zk_int32 i = 0; i < 2; ++i) {
            grounds[i].SetPartType(2);
            // Ground 0 belongs to kArea and ground 1 to kOtherArea. This is the map id a character
            // standing there is taken to be in.
            grounds[i].SetMapId(i == 0 ? kArea : kOtherArea);
            groundHandles[i] = (i == 0 ? here : there)->Add(grounds[i]);
        }
        ASSERT_TRUE(ChrType::IsActiveClass(kType));
        character = std::make_unique<NaviCharacter>(kType, 5);
        // The test keeps its own reference: the manager's release must not finalise it.
        character->AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(character.get()));
        character->Place({1.0f, 2.0f, 3.0f, 1.0f});
        ChrHandle handle;
        // The handle word is the key under which the manager knows the character in ChooseKind,
        // Begin and IsActiveFor.
        word = handle.Assign(character.get()).GetWord();
    }
    // Runs even when SetUp stopped at a failed ASSERT, hence the null check. The character is
    // unregistered before it is destroyed, and the objects go before the areas they were added to.
    void TearDown() override {
        // Everything the game's heaps hold goes before the game.
        if (character != nullptr) characters->UnregisterCharacter(character.get());
        character.reset();
        objects.clear();
        here.reset();
        there.reset();
        HandleWorldTest::TearDown();
    }
    // Changes only the map hit that the character's proxy reports as its contact. The character's
    // position stays where SetUp put it.
    void StandOn(zk_int32 ground) {
        ChrPhysicalProxyTestAccess::SetContact(character->proxy, groundHandles[ground], 0, -1);
    }

    // The control is declared first and the entity last, so the entity and its components are gone
    // before the control they point to. The fixture holds each Object by unique_ptr, which keeps
    // the control's address fixed while the vector grows.
    struct Object {
        MapObjStateActTest::ScriptedCtrl ctrl;
        MapObjStateActTest::ScriptedComponentOf<>* stateAct =
            new (ZKKR::GetDefaultHeap()) MapObjStateActTest::ScriptedComponentOf<>();
        MapObjNaviGraphLocationComponent* location =
            new (ZKKR::GetDefaultHeap()) MapObjNaviGraphLocationComponent();
        std::unique_ptr<MapEntity> entity;
    };
    std::unique_ptr<ChrProxyTestMapArea> here, there;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<MapChameleonAreaData::Object> offer;
    MapEntity grounds[2];
    GameEntityHandle groundHandles[2];
    std::unique_ptr<NaviCharacter> character;
    zk_uint32 word = 0;
};

TEST_F(ChameleonPlayTest, ADisguiseFollowsItsCharacterAndEndsWhenItWalksIntoAnotherMap) {
    std::vector<zk_uint8> row(MapChameleonAreaData::kRowBytes, 0);
    const zk_int32 id = 500;
    std::memcpy(&row[MapChameleonAreaData::kObjectIdsAt], &id, 4);
    // Kind 0 is the only one with an id and a weight, so whatever number the real world draws, the
    // choice can only be 0 or -1.
    row[MapChameleonAreaData::kWeightsAt] = 1;
    // Declared before the manager, which keeps a pointer to it.
    ModeTwoWorld world;
    MapChameleonManager manager(ZKKR::GetFallbackHeap(), &world);
    manager.Enable();
    ASSERT_TRUE(manager.AddArea(kArea, row.data(), row.size(), &offer));

    // The offer is looked up by the map of the ground underfoot, so without a contact there is no
    // area to choose from.
    EXPECT_EQ(manager.ChooseKind(word), -1) << "standing on nothing";
    StandOn(0);
    EXPECT_EQ(world.GetGroundMapId(word), kArea);
    EXPECT_EQ(manager.ChooseKind(word), 0);
    manager.Begin(word, 0);
    ASSERT_TRUE(manager.IsActiveFor(word));
    Object& taken = *objects[0];
    // The taken state, 70, is requested by Begin itself, before any Update.
    EXPECT_EQ(taken.ctrl.requested, std::vector<zk_uint8>{70});
    EXPECT_EQ(manager.GetActive(0)->GetMapId(), kArea);

    // Set only after Begin, so the 42 found on the object below must have been carried over by
    // Update.
    character->location.Activate(42);
    manager.Update();
    ASSERT_TRUE(manager.IsActiveFor(word));
    EXPECT_EQ(manager.GetActive(0)->GetGround(), &grounds[0]);
    EXPECT_EQ(taken.location->GetLocationValue(), 42) << "the character's place on the graph";
    // Turned half round (yaw offset 0) on the character's place.
    const Matrix44& m = taken.entity->GetMatrix();
    // PlaceChameleonObject adds no turn of its own, as the test of the carried object shows. The
    // half turn comes from the manager's update: with an offset of 0 the cosine of the angle is -1
    // on both the x and z axes.
    EXPECT_NEAR(m.row[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(m.row[2].z, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m.row[3].x, 1.0f);
    EXPECT_FLOAT_EQ(m.row[3].y, 2.0f);
    EXPECT_FLOAT_EQ(m.row[3].z, 3.0f);
    EXPECT_FALSE(GetMapObjPhysicsComponent(taken.entity.get())->IsEnabled());

    // Into the other map: the object is left behind, free again.
    StandOn(1);
    // Ground 1 has map id 10010000 while the disguise began in 10000000, so this update ends it
    // and requests the free state, 71.
    manager.Update();
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    EXPECT_EQ(taken.ctrl.requested, (std::vector<zk_uint8>{70, 71}));
    StandOn(0);
    // The disguise's end does not block the character or the kind: back on the first ground it can
    // be chosen again.
    EXPECT_EQ(manager.ChooseKind(word), 0);
    // Only the first object was ever involved; the other three received no state at all.
    for (std::size_t i = 1; i < objects.size(); ++i) EXPECT_TRUE(objects[i]->ctrl.requested.empty()) << i;
}

TEST_F(ChameleonPlayTest, APrefabOwnerWhosePartZeroIsAChameleonObjectCountsTowardsTheAreasOffer) {
    // The other area holds three disguise objects of id 500, a prefab owner whose part is a fourth,
    // and an object of another instance kind: without the owner the kind would not be offered.
    MapAreaCtrl* area = maps->GetAreaCtrl(6);
    ASSERT_NE(area, nullptr);
    // The same map in its packed form: the bytes 0x0A, 0x01, 0, 0 read as 10 01 00 00, which
    // matches the decimal id 10010000 of the row below.
    area->mapId = 0x0A010000;
    ZKTest::AreaParamRowValues values;
    values.decimalMapId = 10010000;
    values.size = MapChameleonAreaData::kRowBytes;
    values.chameleonObjectIds[0] = 500;
    ASSERT_TRUE(ZKTest::InstallAreaParamTable(maps->GetParams(), {values}));
    // Declared before the manager, so the placed entities outlive it.
    std::vector<std::unique_ptr<MapEntity>> placed;
    std::vector<GameEntityHandle> handles;
    for (zk_int32 i = 0; i < 3; ++i) {
        placed.push_back(MakeEntity(MapEntity::kKindObject, {Physics(34)}));
        handles.push_back(there->Add(*placed.back()));
    }
    PrefabOwned prefab(34, true);
    const GameEntityHandle ownerHandle = there->Add(*prefab.owner);
    // It has the same default object id, 500, as the others; the instance kind 33 alone keeps it
    // out.
    placed.push_back(MakeEntity(MapEntity::kKindObject, {Physics(33)}));
    there->Add(*placed.back());
    ModeTwoWorld world;
    // Not enabled here: an area's offer can be added and looked up without that.
    MapChameleonManager manager(ZKKR::GetFallbackHeap(), &world);
    // Unlike the tests that pass a ready list, this one gathers the objects from the area itself
    // and reads the row from the installed table.
    ASSERT_TRUE(AddChameleonArea(&manager, *area, maps->GetParams()));
    // This local hides the fixture's offer list, which belongs to the other area.
    const MapChameleonAreaData* offer = manager.FindArea(area->mapId);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->GetKinds().size(), 1u);
    const auto& kind = offer->GetKinds()[0];
    EXPECT_EQ(kind.handles[0], handles[0]);
    EXPECT_EQ(kind.handles[2], handles[2]);
    // The offer holds the owner's handle, not that of its part, although the part is what made it
    // count. It comes fourth because it was added after the three plain objects.
    EXPECT_EQ(kind.handles[3], ownerHandle);
    manager.RemoveArea(area->mapId);
    ASSERT_TRUE(ZKTest::InstallAreaParamTable(maps->GetParams(), {}));
}

}  // namespace MapChameleonGameWorldTest
