/*
 * Checks the answers a game manager gives about collision layers, the local player, navigation and
 * the camera. The layer rules are run twice: into a recorder that keeps the calls themselves, then
 * into a real physics world whose group filter is read back. The fixture tests start a manager
 * from a bit mask that picks its systems, and the expectations depend on which bits are set. The
 * camera test also reads the shared call log.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

namespace GameManagerQueryTest {

using GameTestSupport::GameTest;
using GameTestSupport::Lines;

// A world that records the collision calls it receives.
struct RecordingWorld {
    struct Call {
        zk_int32 a, b;
        bool enable;
    };
    std::vector<Call> calls;
    // RecordingWorld has no base class, so ApplyCollisionLayers accepts it for having these two
    // methods; their names and parameters have to stay in step with what it calls.
    void EnableCollision(zk_int32 a, zk_int32 b) { calls.push_back({a, b, true}); }
    void DisableCollision(zk_int32 a, zk_int32 b) { calls.push_back({a, b, false}); }
    // The last call for the pair, in either order; -1 when there was none.
    int Find(zk_int32 a, zk_int32 b) const {
        // Searches from the newest call so that a later call overrides an earlier one for the same
        // pair. A result of 0 therefore means an explicit disable, distinct from the -1 of a pair
        // never mentioned.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((it->a == a && it->b == b) || (it->a == b && it->b == a)) return it->enable ? 1 : 0;
        return -1;
    }
};

TEST(GameCollisionLayers, EveryPairUpToLayer55GetsOneCall) {
    RecordingWorld world;
    GameManagerImp::ApplyCollisionLayers(world);
    // Layers 0 to 55 make 56 * 57 / 2 = 1596 unordered pairs, counting each layer with itself.
    ASSERT_EQ(world.calls.size(), 1596u);
    EXPECT_EQ(std::count_if(world.calls.begin(), world.calls.end(), [](const auto& c) { return c.enable; }), 360);
    zk_int32 highest = 0;
    for (const RecordingWorld::Call& call : world.calls) highest = std::max({highest, call.a, call.b});
    EXPECT_EQ(highest, 55);
    EXPECT_EQ(world.Find(20, 12), 1);
    EXPECT_EQ(world.Find(53, 17), 1);
    EXPECT_EQ(world.Find(12, 3), 0);
    EXPECT_EQ(world.Find(53, 0), 0);
    EXPECT_EQ(world.Find(55, 55), 0);
}

TEST_F(GameTest, TheWorldBuildAppliesTheLayersToThePhysicsWorld) {
    GameManagerImp* manager = Start(0x400000);
    ASSERT_NE(manager, nullptr);
    PXWorld* world = manager->GetPhysicsWorld();
    ASSERT_NE(world, nullptr);
    const PXGroupFilter* filter = world->GetGroupFilter();
    ASSERT_NE(filter, nullptr);
    // Everything touched is written both ways, whatever the table held before.
    for (zk_int32 a = 0; a < 64; ++a)
        for (zk_int32 b = 0; b < 64; ++b) world->DisableCollision(a, b);
    manager->SetupCollisionLayers();
    for (zk_int32 a = 0; a < 64; ++a) {
        for (zk_int32 b = 0; b < 64; ++b) {
            // Layers 56 to 63 must stay disabled, and the bounds tests come first so that
            // GameLayersCollide is not asked about them.
            const bool expected = a < 56 && b < 56 && GameManagerImp::GameLayersCollide(a, b);
            EXPECT_EQ(filter->IsCollisionEnabled(zk_uint32(a), zk_uint32(b)), expected) << a << " " << b;
        }
    }
}

TEST_F(GameTest, ThePlayerQueriesFallBackWithoutAPlayer) {
    GameManagerImp* manager = Start(0xFFC01FF7);
    ASSERT_NE(manager, nullptr);
    // Starts from nines so that the fallback is seen to write all four components, including w =
    // 1.
    zk_float32 position[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    manager->GetLocalPlayerPosition(position);
    EXPECT_EQ(std::vector<zk_float32>(position, position + 4), (std::vector<zk_float32>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Only lends an address that belongs to no player; it is not a GameEntity, so IsLocalPlayer
    // may compare the pointer but not read through it.
    int other = 0;
    EXPECT_FALSE(manager->IsLocalPlayer(reinterpret_cast<const GameEntity*>(&other)));
    EXPECT_FALSE(manager->IsLocalPlayer(nullptr));

    GetFallbackPlayerControl().playerExists = true;
    PlayerCharacter* player = manager->GetFallbackPlayerWorld()->GetPlayer();
    ASSERT_NE(player, nullptr);
    const zk_float32 at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    player->SetPhysicsPosition(at);
    manager->GetLocalPlayerPosition(position);
    EXPECT_EQ(std::vector<zk_float32>(position, position + 4), (std::vector<zk_float32>{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(manager->IsLocalPlayer(reinterpret_cast<const GameEntity*>(player)));
    EXPECT_FALSE(manager->IsLocalPlayer(reinterpret_cast<const GameEntity*>(&other)));
}

TEST_F(GameTest, TheNavigationGraphAndTheCameraReachTheirSystems) {
    GameManagerImp* manager = Start(0x2000000);  // effects, no navigation
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetNaviGraphWorld(), nullptr);
    manager->OnCameraUpdate(Matrix44::Identity());  // no effect system yet: the listener only
    DestroyGameManager(GetGlobalHeapAllocator());

    manager = Start(0x2800000);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetNavigationSystem(), nullptr);
    ASSERT_NE(manager->GetNaviGraphWorld(), nullptr);
    EXPECT_EQ(manager->GetNaviGraphWorld(), manager->GetNavigationSystem()->GetGraphWorld());

    manager->CreatePlay(GameTestSupport::Frame(0.0f));
    ASSERT_NE(manager->GetSfxSystem(), nullptr);
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    // Cleared after CreatePlay so that the log holds just the calls of this camera update, which
    // are compared in order.
    GameCallLog::Clear();
    manager->OnCameraUpdate(camera);
    EXPECT_EQ(GameCallLog::Lines(), (Lines{"RaveloSfxSystem.SetCameraMatrix", "SoundManager.SetListenerMatrix"}));
    EXPECT_EQ(manager->GetSfxSystem()->GetReferencePosition().y, 5.0f);
}

}  // namespace GameManagerQueryTest
