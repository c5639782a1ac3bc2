// Whether a point is lit by a character's light: the radius by light level, the light flag, the
// reach boundary, and the sight sweep from the light's dummy polygon 7 past map walls, over
// characters registered with the game's character manager in a world in play with physics.
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapGameBrightManagerTest {

// A character at a position with a light of a level and dummy polygons the test places.
class LightCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    explicit LightCharacter(zk_uint32 slot) : ChrRecordsTestCharacter(slot, 1) {
        SetChrType(14);
        m_modelCtrl = &dummies;
    }
    ~LightCharacter() override { m_modelCtrl = nullptr; }
    void Place(const Vector4& at) {
        Matrix44 matrix = GetWorldMatrix();
        matrix.row[3] = {at.x, at.y, at.z, 1.0f};
        SetWorldMatrix(matrix);
    }
    void Light(zk_uint8 level, bool carried = true) {
        status.lightLevel = level;
        status.lightFlags = carried ? ChrStatusRecord::kLightFlagCarried : 0;
    }
    ZKTest::DummyPolyTestModel dummies;
};

class BrightTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleCharacterModule();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        ASSERT_NE(game->GetCharacterManager(), nullptr);
        bodies.SetWorld(game->GetPhysicsWorld());
    }
    void TearDown() override {
        bodies.Clear();
        if (game != nullptr && game->GetCharacterManager() != nullptr)
            for (LightCharacter* c : registered) game->GetCharacterManager()->UnregisterCharacter(c);
        GameTest::TearDown();
    }
    void Register(LightCharacter* character) {
        // The manager drops a reference when the character leaves; the test keeps its own.
        character->AddReference();
        ASSERT_TRUE(game->GetCharacterManager()->RegisterCharacter(character));
        registered.push_back(character);
    }
    // A map wall across the z axis at z from the floor to the top, 6 m wide.
    void AddWall(zk_float32 z, zk_float32 top) {
        ASSERT_TRUE(bodies.AddBox(std::make_unique<PXUserDataMapEntity>(&wall), {0.0f, top * 0.5f, z, 1.0f},
                                  {3.0f, top * 0.5f, 0.2f, 0.0f}));
    }

    GameManagerImp* game = nullptr;
    MapGameBrightManager bright;
    MapEntity wall;
    MapBodyTestSupport::MapBodies bodies;
    std::vector<LightCharacter*> registered;
    // Members, so they outlive the tear-down that takes them out of the character manager.
    LightCharacter lamp{10};
    LightCharacter other{11};
};

TEST(MapGameBrightManagerRadiusTest, LevelsOneToThreeReach27AndOthersNothing) {
    const struct {
        zk_int32 level;
        zk_float32 radius;
    } cases[] = {{0, 0.0f}, {1, 27.0f}, {2, 27.0f}, {3, 27.0f}, {4, 0.0f}, {-1, 0.0f}, {255, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(MapGameBrightManager::GetCharacterLightRadius(c.level), c.radius) << c.level;
}

TEST(MapGameBrightManagerCollectorTest, KeepsTheFirstTwoDummyPolygons) {
    TModelDummyPolyFixedCollector<2> collector;
    EXPECT_EQ(collector.GetCount(), 0);
    EXPECT_EQ(collector.Get(0), nullptr);
    for (zk_uint16 i = 1; i <= 4; ++i) {
        DummyPolyMatrixQuery query;
        query.index = i;
        collector.Add(query);
    }
    ASSERT_EQ(collector.GetCount(), 2);
    EXPECT_EQ(collector.Get(0)->GetIndex(), 1);
    EXPECT_EQ(collector.Get(1)->GetIndex(), 2);
    EXPECT_EQ(collector.Get(2), nullptr);
    EXPECT_EQ(collector.Get(-1), nullptr);
}

TEST_F(BrightTest, ReachIsInclusiveAndNeedsACarriedLightOfALitLevel) {
    lamp.Place({0.0f, 0.0f, 0.0f, 1.0f});
    Register(&lamp);
    const Vector4 at27 = {27.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 beyond = {27.01f, 0.0f, 0.0f, 1.0f};
    const Vector4 near = {1.0f, 0.0f, 0.0f, 1.0f};

    lamp.Light(2);
    EXPECT_TRUE(bright.IsLitByCharacterLight(at27, 0));
    EXPECT_FALSE(bright.IsLitByCharacterLight(beyond, 0));
    lamp.Light(0);
    EXPECT_FALSE(bright.IsLitByCharacterLight(near, 0)) << "level 0 has no reach";
    lamp.Light(4);
    EXPECT_FALSE(bright.IsLitByCharacterLight(near, 0)) << "a level outside 0-3";
    lamp.Light(3, false);
    EXPECT_FALSE(bright.IsLitByCharacterLight(near, 0)) << "no light carried";
    lamp.Light(1);
    EXPECT_TRUE(bright.IsLitByCharacterLight(near, 0));
}

TEST_F(BrightTest, AWallBetweenTheLightAndThePointUnlightsItForThatCharacterOnly) {
    lamp.Place({0.0f, 0.0f, 0.0f, 1.0f});
    lamp.dummies.Place(MapGameBrightManager::kLightDummyPoly, {0.0f, 1.5f, 0.0f, 1.0f});
    lamp.Light(2);
    Register(&lamp);
    const Vector4 point = {0.0f, 1.5f, 10.0f, 1.0f};
    EXPECT_TRUE(bright.IsLitByCharacterLight(point, 1)) << "nothing in the way";

    AddWall(5.0f, 3.0f);
    EXPECT_TRUE(bright.IsLitByCharacterLight(point, 0)) << "without the sight check walls do not matter";
    EXPECT_FALSE(bright.IsLitByCharacterLight(point, 1));

    other.Place({0.0f, 1.5f, 15.0f, 1.0f});
    other.Light(1);
    Register(&other);
    EXPECT_TRUE(bright.IsLitByCharacterLight(point, 1)) << "the second light sees the point";
}

TEST_F(BrightTest, TheSweepStartsAtDummyPolygonSevenElseAtThePosition) {
    // A low wall hides the point from the character's feet but not from its raised light.
    AddWall(5.0f, 1.0f);
    lamp.Place({0.0f, 0.2f, 0.0f, 1.0f});
    lamp.Light(1);
    Register(&lamp);
    const Vector4 point = {0.0f, 0.2f, 10.0f, 1.0f};
    EXPECT_FALSE(bright.IsLitByCharacterLight(point, 1)) << "no dummy polygon 7: from the position";
    lamp.dummies.Place(MapGameBrightManager::kLightDummyPoly, {0.0f, 6.0f, 0.0f, 1.0f});
    lamp.dummies.Place(MapGameBrightManager::kLightDummyPoly + 1, {0.0f, 0.2f, 0.0f, 1.0f});
    EXPECT_TRUE(bright.IsLitByCharacterLight(point, 1));
}

// A collision's brightness component answers for the floor: its current value, switched between
// its hit-group row's two bytes; an entity without one (or no entity) answers nothing.
TEST(MapGameBrightManagerFloorTest, AFloorsBrightnessComponentSaysWhetherItIsLit) {
    MapGameBrightManager manager;
    const zk_uint8 row[2] = {0, 7};
    MapEntity floor, plain;
    auto* brightness = new (ZKKR::GetDefaultHeap()) MapHitBrightnessComponent(row, sizeof(row));
    floor.AddComponent(brightness);
    brightness->OnAttached();
    bool lit = true;
    ASSERT_TRUE(manager.FindBrightnessComponent(&floor, &lit));
    EXPECT_FALSE(lit);
    brightness->SetMode(1);
    ASSERT_TRUE(manager.FindBrightnessComponent(&floor, &lit));
    EXPECT_TRUE(lit);
    lit = false;
    EXPECT_FALSE(manager.FindBrightnessComponent(&plain, &lit));
    EXPECT_FALSE(manager.FindBrightnessComponent(nullptr, &lit));
    EXPECT_FALSE(lit);
}

}  // namespace MapGameBrightManagerTest
