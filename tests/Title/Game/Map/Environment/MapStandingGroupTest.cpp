// The standing group of map entities (a map piece's and a collision part's from their layout part,
// a map object's from the collision part a ray below its model meets), the light map it picks in
// its area's bank, and which entities take a cube-environment light map at all.
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapStandingGroupTest {

// Checks how an entity is matched to a light map, using scripted rays and small layouts written in
// memory in place of real map data. GetStandingGroupId takes the group from the entity's layout
// part, while FindStandingGroupIdBelow takes it from the collision part a ray meets; both answer
// -1 when there is none. GetStandingGroupEntry goes on from that group through the entity's block
// slot to the area, its bank and finally a texture. The last test covers the separate question of
// whether an entity or a model needs such a light map at all.
class Body : public PXEntity {
public:
    hkpWorldObject* GetBody() const override { return nullptr; }
};

// Answers every ray with the chosen body (or none) and keeps the last query.
class ScriptedRays : public FloorRayWorld {
public:
    void CastRay(const PXRayCastInput& input, PXRayCastOutput& output) override {
        // Counted because a ray that meets nothing and a ray that is never cast both lead to -1.
        // Only the count tells them apart.
        ++casts;
        last = input;
        output.Reset();
        output.hit = hit != nullptr;
        output.entity = hit;
    }
    // Not owned: the test keeps the body alive for as long as rays may answer with it.
    PXEntity* hit = nullptr;
    PXRayCastInput last;
    int casts = 0;
};

// A layout of one part of the type whose type data (of the type's size) holds the 16-bit group at
// the index; no type data when withData is false.
ZKTest::Bytes GroupLayout(zk_int8 type, zk_uint32 index, zk_int16 group, bool withData = true) {
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"p0000B0", type, 0, 0);
    if (withData) {
        // The index is not checked against this size, so index * 2 + 1 must stay below it: 64
        // bytes for a collision part, 12 for the other types.
        part.typeData = ZKTest::Bytes(type == 3 ? 0x40 : 0x0C, 0);
        // Stored low byte first. 1234 is 0x04D2 and becomes D2 04, and -3 becomes FD FF. The 24th
        // value, index 23, takes bytes 46 and 47.
        part.typeData[index * 2] = static_cast<zk_uint8>(group & 0xFF);
        part.typeData[index * 2 + 1] = static_cast<zk_uint8>((group >> 8) & 0xFF);
    }
    ZKTest::MsbLayoutSpec spec;
    spec.parts = {part};
    return ZKTest::WriteMsb(spec).bytes;
}

// A map entity of the kind over the first part of its own loaded layout.
struct LaidOutEntity {
    LaidOutEntity(zk_uint8 kind, const ZKTest::Bytes& bytes)
        : layout(GetSystemHeapAllocator()), entity(ZKKR::GetDefaultHeap(), kind) {
        // The result is kept in a flag because a constructor cannot use ASSERT. The tests check it
        // before they rely on the entity.
        loaded = layout.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) == kMsbLoaded;
        entity.SetLayoutPartRecord(layout.GetPart(0));
    }
    // The entity gets an empty record first, so it does not refer to the layout while the members
    // are being destroyed.
    ~LaidOutEntity() { entity.SetLayoutPartRecord(MsbPartEntry()); }
    // Declared before the entity, and therefore built before it and destroyed after it, since the
    // entity's part record comes from this data.
    MsbData layout;
    MapEntity entity;
    bool loaded = false;
};

// Each test calls this before anything else, so it must tolerate being called more than once in
// the same process.
void Register() {
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
}

TEST(MapStandingGroupTest, PiecesAndCollisionPartsReadTheirGroupFromTheirTypeData) {
    Register();
    struct Case {
        zk_uint8 kind;
        zk_int8 partType;
        zk_uint32 index;
        zk_int16 group;
        bool withData;
        zk_int32 expected;
    };
    // The -3 case shows that the value is read as signed, since an unsigned read would give 65533.
    // The collision case that stores its group at the piece's index expects 0 and not -1: the data
    // is there, and the value at the collision index is simply zero. The navigation mesh has data
    // too, but its kind gives no group.
    const Case cases[] = {
        {MapEntity::kKindMapPiece, 0, kPieceStandingGroupIndex, 7, true, 7},
        {MapEntity::kKindMapPiece, 0, kPieceStandingGroupIndex, -3, true, -3},
        {MapEntity::kKindMapPiece, 0, kPieceStandingGroupIndex, 7, false, -1},
        {MapEntity::kKindCollision, 3, kCollisionStandingGroupIndex, 1234, true, 1234},
        // A collision part's group is the 24th value, not the first.
        {MapEntity::kKindCollision, 3, kPieceStandingGroupIndex, 1234, true, 0},
        {MapEntity::kKindNavMesh, 4, 0, 5, true, -1},
        // An object without a model has nothing to cast a ray from.
        {MapEntity::kKindObject, 1, 0, 5, true, -1},
    };
    for (const Case& c : cases) {
        LaidOutEntity part(c.kind, GroupLayout(c.partType, c.index, c.group, c.withData));
        ASSERT_TRUE(part.loaded);
        EXPECT_EQ(GetStandingGroupId(&part.entity), c.expected) << int(c.kind) << " " << c.group;
    }
    MapEntity bare(ZKKR::GetDefaultHeap(), MapEntity::kKindMapPiece);
    EXPECT_EQ(GetStandingGroupId(&bare), -1) << "no layout part";
    EXPECT_EQ(GetStandingGroupId(nullptr), -1);
    EXPECT_EQ(GetStandingGroupEntry(nullptr), nullptr);
}

TEST(MapStandingGroupTest, TheRayGoesFromAboveTheBoxCentreToTwoBelowItsBottom) {
    Register();
    ScriptedRays rays;
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    // The centre of this box is (1, 4, 2) and its bottom is at y 2. The ray therefore starts 0.1
    // above the centre, at 4.1, and ends at 2 - 2 = 0.
    const AppModelBox box{{0.0f, 2.0f, 0.0f, 1.0f}, {2.0f, 6.0f, 4.0f, 1.0f}};
    EXPECT_EQ(FindStandingGroupIdBelow(box, &rays, none, 0.0f), -1);
    EXPECT_EQ(rays.casts, 1);
    EXPECT_FLOAT_EQ(rays.last.from.x, 1.0f);
    EXPECT_FLOAT_EQ(rays.last.from.y, 4.1f);
    EXPECT_FLOAT_EQ(rays.last.from.z, 2.0f);
    EXPECT_FLOAT_EQ(rays.last.to.x, 1.0f);
    EXPECT_FLOAT_EQ(rays.last.to.y, 0.0f) << "two below the bottom";
    EXPECT_FLOAT_EQ(rays.last.to.z, 2.0f);

    // The caller's offset moves the start, its extra length the end.
    FindStandingGroupIdBelow(box, &rays, Vector4{1.0f, 1.0f, -1.0f, 0.0f}, 0.5f);
    // The offset is added to each axis of the start: 1 + 1 = 2, 4.1 + 1 = 5.1 and 2 - 1 = 1.
    EXPECT_FLOAT_EQ(rays.last.from.x, 2.0f);
    EXPECT_FLOAT_EQ(rays.last.from.y, 5.1f);
    EXPECT_FLOAT_EQ(rays.last.from.z, 1.0f);
    EXPECT_FLOAT_EQ(rays.last.to.y, 0.5f);

    // One box has a height of 0 and the other a height of -4, as its minimum lies above its
    // maximum. Both must be turned away before the ray world is asked.
    const AppModelBox flat{{0.0f, 2.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 4.0f, 1.0f}};
    const AppModelBox empty{{0.0f, 6.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 4.0f, 1.0f}};
    EXPECT_EQ(FindStandingGroupIdBelow(flat, &rays, none, 0.0f), -1);
    EXPECT_EQ(FindStandingGroupIdBelow(empty, &rays, none, 0.0f), -1);
    // The two casts are those of the calls above; these last two calls added none.
    EXPECT_EQ(rays.casts, 2) << "no ray without positive height";
    EXPECT_EQ(FindStandingGroupIdBelow(box, nullptr, none, 0.0f), -1);
}

TEST(MapStandingGroupTest, OnlyACollisionPartTheRayMeetsGivesItsGroup) {
    Register();
    ScriptedRays rays;
    Body body;
    rays.hit = &body;
    const Vector4 none{0.0f, 0.0f, 0.0f, 0.0f};
    const AppModelBox box{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // The body has no user data yet, so there is nothing that leads from the hit to a map entity.
    EXPECT_EQ(FindStandingGroupIdBelow(box, &rays, none, 0.0f), -1) << "a body of no map entity";

    LaidOutEntity collision(MapEntity::kKindCollision, GroupLayout(3, kCollisionStandingGroupIndex, 42));
    // Both entities carry group 42, so the different answers come from the kind of entity and not
    // from a missing group.
    LaidOutEntity piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 42));
    ASSERT_TRUE(collision.loaded && piece.loaded);
    PXUserDataMapEntity pieceData(&piece.entity);
    body.SetUserData(&pieceData);
    EXPECT_EQ(FindStandingGroupIdBelow(box, &rays, none, 0.0f), -1) << "a map piece";
    PXUserDataMapEntity collisionData(&collision.entity);
    body.SetUserData(&collisionData);
    EXPECT_EQ(FindStandingGroupIdBelow(box, &rays, none, 0.0f), 42);
    // The user data objects are declared after the body and go before it, so the body must let go
    // of the pointer first.
    body.SetUserData(nullptr);
}

// An area whose light-map bank the test hands in (not owned).
class BankArea : public MapAreaCtrl {
public:
    void SetBank(MapCubeEnvLightMapBank* bank) {
        // Writes the area's part table directly, which lets the test choose the bank without
        // loading an area.
        m_parts[static_cast<zk_int32>(MapAreaPart::CubeEnvLightMapBank)] = bank;
    }
    // Takes the bank out again before the base destructor runs, so that the base finds no part
    // there that belongs to the test.
    ~BankArea() override { SetBank(nullptr); }
};

// An empty cube texture. The tests compare addresses only, so it needs no image.
class LightMap : public Texture {
public:
    LightMap() : Texture(kTextureKindCube, nullptr) {}
};

class MapStandingGroupEntryTest : public GameTestSupport::GameTest {};

TEST_F(MapStandingGroupEntryTest, TheGroupPicksTheLightMapOfTheEntitysAreaBank) {
    Register();
    constexpr zk_uint16 kSlot = 3;
    LightMap low, high;
    TextureContainer binder(ZKKR::GetDefaultHeap());
    // The digits at the end of the name are the group: 0123 answers to 123 and 0300 to 300.
    ASSERT_TRUE(binder.AddTexture(u"m10_00__0123", &low));
    ASSERT_TRUE(binder.AddTexture(u"m10_00__0300", &high));
    LaidOutEntity piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 123));
    LaidOutEntity wide(MapEntity::kKindCollision, GroupLayout(3, kCollisionStandingGroupIndex, 300));
    // A stored group of -1 reads the same as having none, and the lookup must answer null for it
    // even with a bank in place.
    LaidOutEntity negative(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, -1));
    ASSERT_TRUE(piece.loaded && wide.loaded && negative.loaded);
    for (LaidOutEntity* each : {&piece, &wide, &negative}) each->entity.SetBlockSlot(kSlot);
    // The group and the slot are already set here, so the running game is the missing piece. The
    // steps below add the area and then the bank, and the lookup answers null until the whole
    // chain is there.
    EXPECT_EQ(GetStandingGroupEntry(&piece.entity), nullptr) << "no game";

    GameWorld* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    MapCubeEnvLightMapBank bank(ZKKR::GetDefaultHeap());
    bank.Setup(&binder);
    // Declared after the bank, so the area goes first and never holds a bank that has already been
    // destroyed.
    BankArea area;
    ZKTest::SetMapAreaCtrl(maps, kSlot, &area);
    EXPECT_EQ(GetStandingGroupEntry(&piece.entity), nullptr) << "no bank";
    area.SetBank(&bank);
    EXPECT_EQ(GetStandingGroupEntry(&piece.entity), &low);
    // 300 does not fit in eight bits; cut down to a byte it would become 44 and miss the texture.
    EXPECT_EQ(GetStandingGroupEntry(&wide.entity), &high) << "ids above 255 are found here";
    EXPECT_EQ(GetStandingGroupEntry(&negative.entity), nullptr);
    // The group is still 123, but no area was placed in slot 4 by the test, so the bank of slot 3
    // must not be used.
    piece.entity.SetBlockSlot(kSlot + 1);
    EXPECT_EQ(GetStandingGroupEntry(&piece.entity), nullptr) << "another area";
    // The map manager outlives this local area and must not keep a pointer to it.
    ZKTest::SetMapAreaCtrl(maps, kSlot, nullptr);
    // The textures are locals of the test, so the binder is emptied while they still exist.
    binder.Clear();
}

class MapCubeEnvModelTest : public GraphicsTestSupport::GraphicsDeviceTest {};

// Map pieces always take a light map, collision parts and navigation meshes never; a model takes
// one when any material uses image-based lighting.
TEST_F(MapCubeEnvModelTest, PiecesAndModelsWithImageLightingUseALightMap) {
    Register();
    MapEntity piece(ZKKR::GetDefaultHeap(), MapEntity::kKindMapPiece);
    EXPECT_TRUE(UsesCubeEnvLightMap(&piece));
    MapEntity collision(ZKKR::GetDefaultHeap(), MapEntity::kKindCollision);
    MapEntity object(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    EXPECT_FALSE(UsesCubeEnvLightMap(&collision));
    EXPECT_FALSE(UsesCubeEnvLightMap(&object)) << "no model";
    EXPECT_FALSE(UsesCubeEnvLightMap(nullptr));

    ZKTest::FakeFlverResourceFactory factory;
    ZKTest::FlverDescription description = ZKTest::MakeRichFlver();
    // Three copies of one material, so that the flag can be set on the last alone and a check that
    // stops at the first material would fail.
    description.materials.resize(3, description.materials.front());
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(description));
    const ZKTest::Binder4File binder = writer.Build();
    AppFlverModelData model(nullptr);
    EXPECT_FALSE(ModelUsesCubeEnvLightMap(&model)) << "not loaded";
    EXPECT_FALSE(ModelUsesCubeEnvLightMap(nullptr));
    ASSERT_TRUE(model.Load(u"o1000", &factory, binder.bytes.data(), binder.bytes.size()));
    // Checked before the loop, which writes through the last element and needs it to exist.
    ASSERT_EQ(factory.materialsMade.size(), 3u);
    const struct {
        zk_uint32 word;
        bool expected;
    } cases[] = {{0, false}, {AppFlverMaterial::kReflection | AppFlverMaterial::kGrass, false},
                 {AppFlverMaterial::kIbl, true}, {AppFlverMaterial::kIbl | AppFlverMaterial::kCloth, true}};
    for (const auto& c : cases) {
        // The word is changed after loading, and the expected answer changes with it, so the flags
        // must be read at each call and not remembered from the load.
        factory.materialsMade.back()->flagWord = c.word;
        EXPECT_EQ(ModelUsesCubeEnvLightMap(&model), c.expected) << c.word;
    }
    // Released while the factory that made its materials is still alive.
    model.Release();
}

}  // namespace MapStandingGroupTest
