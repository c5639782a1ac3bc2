// The map's ground over a game in play: collision parts' materials read from their shapes'
// material tables (keys from the physics world's own rays), a part without a table, and the
// line of sight across a wall and over open floor.
#include "Title/Source/Game/Map/Hit/MapGround.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HavokMeshPackfileWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Game/Map/Hit/MapGroundTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"

namespace MapGroundTest {

// A fixed box body of the half extents.
std::vector<zk_uint8> BoxShapeFile(float hx, float hy, float hz) {
    ZKTest::PackfileBuilder builder;
    ZKTest::PackfileRigidBody rigid;
    rigid.name = "hit";
    rigid.shape = builder.AddBox(hx, hy, hz);
    rigid.motion = 5;
    builder.AddPhysicsData({builder.AddPhysicsSystem("shape", {builder.AddRigidBody(rigid)})});
    return builder.Write();
}

// A fixed body over the tree of a mesh of two 2 m quads at y = 0, side by side along x (centres
// x = 0 and x = 2), of materials 10 and 11.
std::vector<zk_uint8> MeshShapeFile() {
    ZKTest::MeshPackfile mesh = ZKTest::MakeMaterialMeshPackfile(2);
    const zk_uint32 tree = static_cast<zk_uint32>(mesh.parameters.size()) + 1;
    ZKTest::PackfileRigidBody ground;
    ground.shape = tree;
    ground.motion = 5;
    mesh.trailing = {{"hkpRigidBody", ZKTest::RigidBodyPayload(ground)},
                     {"hkpPhysicsSystem", ZKTest::PhysicsSystemPayload({tree + 1})},
                     {"hkpPhysicsData", ZKTest::PhysicsDataPayload({tree + 2})}};
    return ZKTest::WriteMeshPackfile(mesh);
}

class MapGround : public ::testing::Test {
protected:
    struct Part {
        float position[3];
        std::vector<zk_uint8> file;
    };
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    }
    void TearDown() override {
        entities.clear();
        layout.reset();
        shapes.clear();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
    }
    // One collision part per entry, each with its high-detail body in the world.
    void Build(const std::vector<Part>& parts) {
        ZKTest::MsbLayoutSpec plan;
        for (zk_size_t i = 0; i < parts.size(); ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0100B0", 3, static_cast<zk_int16>(i), 0);
            std::copy(parts[i].position, parts[i].position + 3, part.position);
            ZKTest::MsbCollisionSpec hit;
            hit.kind = 100;
            part.typeData = ZKTest::MsbCollisionData(hit);
            plan.parts.push_back(part);
        }
        plan.models.push_back(ZKTest::MsbModel(u"h0100B0", 3, 0));
        image = ZKTest::WriteMsb(plan);
        layout = std::make_unique<MsbData>(ZKKR::GetDefaultHeap());
        ASSERT_EQ(layout->Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        for (zk_size_t i = 0; i < parts.size(); ++i) {
            auto shape = std::make_unique<HavokPhysicsData>(ZKKR::GetDefaultHeap());
            ASSERT_TRUE(shape->Load(parts[i].file.data(), static_cast<zk_uint32>(parts[i].file.size())));
            auto entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindCollision);
            auto* physics = new (ZKKR::GetDefaultHeap()) MapHitPhysicsComponent(ZKKR::GetDefaultHeap());
            entity->AddComponent(physics);
            ASSERT_TRUE(entity->Initialize(nullptr, layout->GetPart(static_cast<zk_int32>(i)), MsbModelEntry()));
            GameEntityComponent* components[] = {physics};
            ASSERT_TRUE(entity->SetComponents(components, 1));
            ASSERT_TRUE(physics->Initialize());
            physics->Attach(false, shape.get());
            ASSERT_TRUE(physics->HasBody(false));
            shapes.push_back(std::move(shape));
            entities.push_back(std::move(entity));
        }
    }
    // The entity and shape key a ray straight down at (x, z) meets.
    bool RayDown(float x, float z, const GameEntity** entity, zk_int32* key) {
        PXRayCastInput input;
        input.Init({x, 5.0f, z, 1.0f}, {0.0f, -10.0f, 0.0f, 0.0f}, kMapLineCastFilter);
        PXRayCastOutput output;
        game->GetPhysicsWorld()->CastRay(input, output);
        if (!output.hit) return false;
        *entity = PXUserData::ToGameEntity(output.entity);
        *key = static_cast<zk_int32>(output.shapeKey);
        return true;
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManager* game = nullptr;
    ZKTest::MsbImage image;
    std::unique_ptr<MsbData> layout;
    std::vector<std::unique_ptr<HavokPhysicsData>> shapes;
    std::vector<std::unique_ptr<MapEntity>> entities;
};

TEST_F(MapGround, GetMaterialIdReadsTheCollisionPartsMaterialTableAtTheKeyItsRaysReport) {
    Build({{{0.0f, 0.0f, 0.0f}, MeshShapeFile()}, {{0.0f, 0.0f, 10.0f}, BoxShapeFile(1.0f, 0.5f, 1.0f)}});
    const MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    const struct {
        float x, z;
        zk_int32 material;
    } probes[] = {{0.0f, 0.0f, 10}, {2.0f, 0.5f, 11}, {-0.5f, -0.5f, 10}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.x);
        const GameEntity* hit = nullptr;
        zk_int32 key = -1;
        ASSERT_TRUE(RayDown(probe.x, probe.z, &hit, &key));
        EXPECT_EQ(hit, entities[0].get());
        EXPECT_EQ(maps->GetMaterialId(hit, key), probe.material);
    }
    EXPECT_EQ(maps->GetMaterialId(entities[0].get(), -1), -1);
    EXPECT_EQ(maps->GetMaterialId(nullptr, 0), -1);
    // A box names no material: 0 (noted once), and again 0 on the next ask.
    EXPECT_EQ(maps->GetMaterialId(entities[1].get(), 0), 0);
    EXPECT_FALSE(entities[1]->FindComponent<MapHitPhysicsComponent>()->TakeMissingMaterialNote());
    EXPECT_EQ(maps->GetMaterialId(entities[1].get(), 0), 0);
    // A map entity that is no collision part has no ground material.
    MapEntity object(nullptr, MapEntity::kKindObject);
    EXPECT_EQ(maps->GetMaterialId(&object, 0), 0);
}

TEST_F(MapGround, ASlotMaterialResolvesThroughThePartsSlotsForTheMapAndTheCharacterBody) {
    // The shape names slot 241; the part's hit-group row gives it 33, or 44 in variant 1.
    zk_uint8 row[68] = {};
    row[4 + 4 * 1] = 33;
    row[4 + 4 * 1 + 1] = 44;
    MapGroundTestSupport::MaterialFloorBody body;
    {
        MapEntity hit(nullptr, MapEntity::kKindCollision);
        auto* slots = new (ZKKR::GetDefaultHeap()) MapHitMaterialSlotComponent(row, sizeof(row));
        hit.AddComponent(slots);
        ASSERT_TRUE(body.Attach(hit, 241));
        ChrProxyMapParts& parts = GetChrProxyMapParts();
        parts.Clear();
        EXPECT_EQ(game->GetMapManager()->GetMaterialId(&hit, 0), 33);
        EXPECT_EQ(parts.GetMaterialId(&hit, 0), 33);
        slots->SetSlotVariant(241, 1);
        EXPECT_EQ(MapGroundMaterialOf(&hit, -1), 44);  // a touch without a key reads key 0
        EXPECT_EQ(parts.GetMaterialId(&hit, -1), -1);
        // An entry a test set still answers first.
        parts.Set(&hit).materialId = 17;
        EXPECT_EQ(parts.GetMaterialId(&hit, 0), 17);
        parts.Clear();
        MapEntity object(nullptr, MapEntity::kKindObject);
        EXPECT_EQ(parts.GetMaterialId(&object, 0), -1);
        EXPECT_EQ(MapGroundMaterialOf(nullptr, 0), 0);
        body.Release();
    }
}

TEST_F(MapGround, TheLineOfSightIsBlockedAcrossAWallAndOpenOverTheFloor) {
    // A floor 20 m square with its top at y = 0 and a wall 4 m wide, 2 m high across z = 5.
    Build({{{0.0f, -0.5f, 0.0f}, BoxShapeFile(10.0f, 0.5f, 10.0f)}, {{0.0f, 1.0f, 5.0f}, BoxShapeFile(2.0f, 1.0f, 0.2f)}});
    const struct {
        Vector4 from, to;
        bool blocked;
    } lines[] = {
        {{0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 9.0f, 1.0f}, true},   // through the wall
        {{0.0f, 1.0f, 9.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}, true},   // back through it, lower
        {{5.0f, 1.0f, 0.0f, 1.0f}, {5.0f, 1.0f, 9.0f, 1.0f}, false},  // beside it, over the floor
        {{0.0f, 3.0f, 0.0f, 1.0f}, {0.0f, 3.0f, 9.0f, 1.0f}, false},  // over its top
        {{0.0f, 0.2f, -8.0f, 1.0f}, {0.0f, 0.2f, 4.0f, 1.0f}, false}, // just above the floor, short of it
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.from.x * 100 + line.from.y * 10 + line.to.z);
        EXPECT_EQ(MapIsLineBlocked(line.from, line.to), line.blocked);
    }
}

}  // namespace MapGroundTest
