// Map models and their area's cube-environment light maps: a map piece's model takes the record of
// its standing group's light map as its environment when it is built, or later once the area's
// collision is all in, and settles without one when its own area's collision is all in and none
// lies under it; a carried disguise object fades to the light map of its new ground.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Game/Map/Environment/MapCubeLightMapTestSupport.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapChameleonGameWorld.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapModelLightMapTest {

using MapCubeLightMapTestSupport::CubeLightMap;
using MapCubeLightMapTestSupport::LightMapArea;

constexpr zk_uint16 kSlot = 3;
constexpr zk_int32 kMapId = 0x0A020000;  // m10_02_00_00

// The one level of the model data the test chooses.
class OneLevel : public MapBackreadComponent {
public:
    const void* GetModelResource(zk_int32 level) const override { return level == 0 ? model : nullptr; }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return level == 0; }
    bool IsSettled() const override { return true; }
    AppFlverModelData* model = nullptr;
};

// A layout of one part of the type whose type data holds the 16-bit group at the index.
ZKTest::Bytes GroupLayout(zk_int8 type, zk_uint32 index, zk_int16 group) {
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"p0000B0", type, 0, 0);
    part.typeData = ZKTest::Bytes(type == 3 ? 0x40 : 0x0C, 0);
    part.typeData[index * 2] = static_cast<zk_uint8>(group & 0xFF);
    part.typeData[index * 2 + 1] = static_cast<zk_uint8>((group >> 8) & 0xFF);
    ZKTest::MsbLayoutSpec spec;
    spec.parts = {part};
    return ZKTest::WriteMsb(spec).bytes;
}

// A map entity of the kind in the test's area slot and map, over the first part of its own
// layout, with levels and a model component.
struct LaidOutModel {
    LaidOutModel(zk_uint8 kind, const ZKTest::Bytes& bytes)
        : layout(ZKKR::GetDefaultHeap()), entity(ZKKR::GetDefaultHeap(), kind) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        loaded = layout.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) == kMsbLoaded;
        levels = new (heap) OneLevel();
        component = new (heap) MapModelComponent();
        entity.AddComponent(levels);
        entity.AddComponent(component);
        ready = entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
        GameEntityComponent* components[] = {levels, component};
        ready = ready && entity.SetComponents(components, 2) && component->Initialize();
        entity.SetLayoutPartRecord(layout.GetPart(0));
        entity.SetBlockSlot(kSlot);
        entity.SetMapId(kMapId);
    }
    ~LaidOutModel() { entity.SetLayoutPartRecord(MsbPartEntry()); }
    void Build(AppFlverModelData* model) {
        levels->model = model;
        levels->NotifyActivate(0, 1);
    }
    void Step() {
        GameFrameRecord frame;
        frame.frameTime = 1.0f / 30.0f;
        component->UpdateModel(&frame);
    }
    bool Settled() const { return (component->GetFlags() & MapModelComponent::kFlagLightMapSettled) != 0; }
    const IblCubeRecord* Environment() const {
        return component->GetModel() != nullptr ? component->GetModel()->GetCubeEnv() : nullptr;
    }

    MsbData layout;
    MapEntity entity;
    OneLevel* levels = nullptr;
    MapModelComponent* component = nullptr;
    bool loaded = false;
    bool ready = false;
};

class MapModelLightMapTest : public MapCubeLightMapTestSupport::GameDeviceTest {
protected:
    void SetUp() override {
        GameDeviceTest::SetUp();
        RegisterTitleMapModule();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        ZKTest::SetMapAreaCtrl(maps, kSlot, &area);
        red = std::make_unique<CubeLightMap>(device, 0xFFFF0000u);
        green = std::make_unique<CubeLightMap>(device, 0xFF00FF00u);
        blue = std::make_unique<CubeLightMap>(device, 0xFF0000FFu);
        bank = std::make_unique<MapCubeEnvLightMapBank>(ZKKR::GetDefaultHeap());
        area.SetBank(bank.get());
        model = Load();
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override {
        if (maps != nullptr) {
            ZKTest::SetMapAreaCtrl(maps, kSlot, nullptr);
            ZKTest::SetMapTable(maps, {});
        }
        // The bank holds references of the light maps: it goes first, the cubes before the device.
        area.SetBank(nullptr);
        bank.reset();
        red.reset();
        green.reset();
        blue.reset();
        if (model != nullptr) model->Release();
        GameDeviceTest::TearDown();
    }
    AppFlverModelData* Load() {
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\m0000B0.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
        file = w.Build();
        data = std::make_unique<AppFlverModelData>(nullptr);
        if (!data->Load(u"m0000B0", &factory, file.bytes.data(), file.bytes.size())) return nullptr;
        return data.get();
    }
    // The bank pairs the binder's light maps, added since the last call.
    void AddLightMap(const char16_t* name, Texture* texture) {
        TextureContainer more(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(more.AddTexture(name, texture));
        bank->Setup(&more);
        more.Clear();
    }

    GameWorld* game = nullptr;
    MapManager* maps = nullptr;
    std::unique_ptr<CubeLightMap> red, green, blue;
    TextureCube empty{nullptr};
    Texture2D flat{nullptr};
    std::unique_ptr<MapCubeEnvLightMapBank> bank;
    LightMapArea area;
    ZKTest::FakeFlverResourceFactory factory;
    ZKTest::Binder4File file;
    std::unique_ptr<AppFlverModelData> data;
    AppFlverModelData* model = nullptr;
};

TEST_F(MapModelLightMapTest, TheBankKeepsARecordOfEachCubeWithItsLight) {
    ASSERT_NE(red->Cube(), nullptr);
    AddLightMap(u"m10_02__0001", &red->holder);
    AddLightMap(u"m10_02__0002", &empty);
    AddLightMap(u"m10_02__0003", &flat);
    ASSERT_EQ(bank->GetCount(), 3);

    const IblCubeRecord* record = bank->FindEnvironment(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->cube.Get(), red->Cube());
    // Every face red: no gradient, a quarter of the colour as the constant.
    EXPECT_FLOAT_EQ(record->lightingVectors[0].w, 0.25f);
    EXPECT_FLOAT_EQ(record->lightingVectors[0].x, 0.0f);
    EXPECT_FLOAT_EQ(record->lightingVectors[1].w, 0.0f);
    // A texture that is no cube, or holds none, has no record, but is still found as a texture.
    EXPECT_EQ(bank->FindEnvironment(2), nullptr);
    EXPECT_EQ(bank->FindEnvironment(3), nullptr);
    EXPECT_EQ(bank->Find(3), &flat);
    EXPECT_EQ(bank->FindEnvironment(4), nullptr);

    // A model lets go only of this bank's records.
    AppFlverModelCtrl control(ZKKR::GetDefaultHeap());
    control.CrossFadeTo(record);
    bank->DropFrom(&control);
    EXPECT_EQ(control.GetCubeEnv(), nullptr);
    IblCubeRecord other;
    control.CrossFadeTo(&other);
    bank->DropFrom(&control);
    EXPECT_EQ(control.GetCubeEnv(), &other);
    bank->DropFrom(nullptr);
}

TEST_F(MapModelLightMapTest, APieceOverALightMapTakesItsRecordWhenBuilt) {
    AddLightMap(u"m10_02__0007", &blue->holder);
    LaidOutModel piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 7));
    ASSERT_TRUE(piece.loaded && piece.ready);
    piece.Build(model);
    ASSERT_NE(piece.component->GetModel(), nullptr);
    EXPECT_NE(piece.component->GetFlags() & MapModelComponent::kFlagCubeEnvLightMap, 0);
    EXPECT_TRUE(piece.Settled());
    ASSERT_NE(piece.Environment(), nullptr);
    EXPECT_EQ(piece.Environment(), bank->FindEnvironment(7));
    EXPECT_EQ(piece.Environment()->cube.Get(), blue->Cube());
}

TEST_F(MapModelLightMapTest, WithoutALightMapThePieceAsksAgainOnceTheCollisionIsIn) {
    LaidOutModel piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 8));
    ASSERT_TRUE(piece.loaded && piece.ready);
    piece.Build(model);
    EXPECT_FALSE(piece.Settled());
    EXPECT_EQ(piece.Environment(), nullptr);

    // The light map arrives, but the area's collision is not in: the model waits.
    AddLightMap(u"m10_02__0008", &green->holder);
    piece.Step();
    EXPECT_FALSE(piece.Settled());
    EXPECT_EQ(piece.Environment(), nullptr);

    // With the collision all in (an area with none) the settling step hands it over.
    MapAreaHitBuilder hits(ZKKR::GetDefaultHeap(), &area);
    hits.Update();
    ASSERT_TRUE(hits.IsAllLoaded());
    area.SetHits(&hits);
    piece.Step();
    EXPECT_TRUE(piece.Settled());
    EXPECT_EQ(piece.Environment(), bank->FindEnvironment(8));
    area.SetHits(nullptr);
}

TEST_F(MapModelLightMapTest, APieceWithNoneComingSettlesWithoutOne) {
    LaidOutModel piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 9));
    ASSERT_TRUE(piece.loaded && piece.ready);
    MapAreaHitBuilder hits(ZKKR::GetDefaultHeap(), &area);
    hits.Update();
    area.SetHits(&hits);
    piece.Build(model);
    EXPECT_FALSE(piece.Settled());
    // The entity's map is not the area's in the map table yet: its collision is not known to be in.
    ZKTest::SetMapTable(maps, {-1, -1, -1, -1, kMapId});
    piece.Step();
    EXPECT_FALSE(piece.Settled());
    ZKTest::SetMapTable(maps, {-1, -1, -1, kMapId});
    piece.Step();
    EXPECT_TRUE(piece.Settled());
    EXPECT_EQ(piece.Environment(), nullptr);
    area.SetHits(nullptr);
}

TEST_F(MapModelLightMapTest, ACarriedObjectFadesToTheLightMapOfItsNewGround) {
    AddLightMap(u"m10_02__0012", &red->holder);
    AddLightMap(u"m10_02__0013", &blue->holder);
    // An object whose model takes no light map of its own: settled at once, with none.
    LaidOutModel object(MapEntity::kKindObject, GroupLayout(1, 0, 0));
    LaidOutModel first(MapEntity::kKindCollision, GroupLayout(3, kCollisionStandingGroupIndex, 12));
    LaidOutModel second(MapEntity::kKindCollision, GroupLayout(3, kCollisionStandingGroupIndex, 13));
    LaidOutModel dark(MapEntity::kKindCollision, GroupLayout(3, kCollisionStandingGroupIndex, 14));
    LaidOutModel piece(MapEntity::kKindMapPiece, GroupLayout(0, kPieceStandingGroupIndex, 13));
    for (const LaidOutModel* each : {&object, &first, &second, &dark, &piece}) ASSERT_TRUE(each->loaded && each->ready);
    CrossFadeChameleonObject(&object.entity, &first.entity);  // no model yet: nothing to fade
    object.Build(model);
    ASSERT_TRUE(object.Settled());
    ASSERT_EQ(object.Environment(), nullptr);

    object.component->GetModel()->SetCubeEnvFadeEnabled(true);
    CrossFadeChameleonObject(&object.entity, &first.entity);
    EXPECT_EQ(object.Environment(), bank->FindEnvironment(12));
    CrossFadeChameleonObject(&object.entity, &second.entity);
    EXPECT_EQ(object.Environment(), bank->FindEnvironment(13));
    EXPECT_EQ(object.component->GetModel()->GetPreviousCubeEnv(), bank->FindEnvironment(12)) << "a fade from the last";
    // Ground without a light map, no ground, or ground that is no collision part: it stays.
    for (const GameEntity* ground : {static_cast<const GameEntity*>(&dark.entity), static_cast<const GameEntity*>(nullptr),
                                     static_cast<const GameEntity*>(&piece.entity)})
        CrossFadeChameleonObject(&object.entity, ground);
    EXPECT_EQ(object.Environment(), bank->FindEnvironment(13));
    CrossFadeChameleonObject(nullptr, &first.entity);
}

}  // namespace MapModelLightMapTest
