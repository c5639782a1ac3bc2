// The touch control on an object whose level has bodies: the falling state reaches the bodies'
// collision layer and contact reporting.
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Game/Map/Object/MapObjPhysicsTestSupport.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace MapObjTouchCtrlTest {

using MapObjPhysicsTestSupport::LevelBackread;
using MapObjPhysicsTestSupport::ObjectModel;

// A game in play surrounds one map object whose back-read, physics and reaction components are
// wired as in a level, so that a touch can be followed down to real bodies. SetUp fills the rows,
// adds all components, initialises physics and then reaction, gives the physics its model and only
// then activates the back-read, which creates the body. The test then changes state through the
// reaction component and reads the outcome from the physics component's motion type, layer and
// contact reporting. TearDown undoes this from the inside out.
class MapObjTouchCtrlBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindObject);
        backread = new (ZKKR::GetDefaultHeap()) LevelBackread();
        backread->levels[0] = &model.data;
        physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000);
        // Movable (movement class 0, weight class 1), durability 5, kind 15.
        rows = MapObjReactionTestSupport::Rows(5, 15);
        // The type row is patched before the reaction component is constructed from it. These two
        // classes make the object movable; without that a touch would not let it fall.
        rows.type[MapObjReactionComponent::kTypeMoveClassAt] = 0;
        rows.type[MapObjReactionComponent::kTypeWeightClassAt] = 1;
        reaction = new (ZKKR::GetDefaultHeap())
            MapObjReactionComponent(rows.Instance(), rows.Object(), rows.Gd(), rows.Type());
        std::vector<GameEntityComponent*> components{backread, physics, reaction};
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        ASSERT_TRUE(entity->SetComponents(components.data(), static_cast<zk_int32>(components.size())));
        // The physics component finds the collide-notify component the reaction added.
        ASSERT_TRUE(physics->Initialize());
        ASSERT_TRUE(reaction->Initialize());
        // Must come before the activation below, which builds the body from the model's data.
        model.Give(physics);
        physics->OnBackreadActivate(backread, 0, 0);
        ASSERT_NE(physics->GetBody(), nullptr);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a fatal assertion. If the game did not start
        // there is no entity, and the component pointers are still null.
        if (entity != nullptr) {
            reaction->Finalize();
            physics->Finalize();
        }
        entity.reset();
        // The entity is gone by now, so nothing of the object is left when the game manager and
        // then the heaps that served it are released.
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        // The clock is a member of the fixture and dies with it, so the global pointer must not
        // keep referring to it.
        ZKKR::SetClock(nullptr);
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManager* game = nullptr;
    ObjectModel model{{u"root"}, {1.0f}};
    MapObjReactionTestSupport::Rows rows;
    std::unique_ptr<MapEntity> entity;
    LevelBackread* backread = nullptr;
    MapObjPhysicsComponent* physics = nullptr;
    MapObjReactionComponent* reaction = nullptr;
};

TEST_F(MapObjTouchCtrlBodyTest, AKind15ObjectFallsOnLayer22WithContactsReportedAndOnlyOnce) {
    EXPECT_EQ(physics->GetCollisionLayer(), MapObjPhysicsComponent::kDefaultLayer);
    // A movable object leaves rest on its first touch. Kind 15 selects its own falling state,
    // which makes the body dynamic, moves it to layer 22 and turns contact reporting on.
    reaction->Touch();
    EXPECT_EQ(reaction->GetStatus().motionState, MapObjTouchCtrl::kFallingKind15);
    EXPECT_EQ(physics->GetMotionType(), MapObjPhysicsComponent::kDynamic);
    EXPECT_EQ(physics->GetCollisionLayer(), 22);
    EXPECT_TRUE(physics->IsContactReporting());
    // Scripted back to rest is refused while touched; a fresh stream-in allows it.
    reaction->SetTouchState(MapObjTouchCtrl::kResting);
    EXPECT_EQ(physics->GetCollisionLayer(), 22);
    // Streaming out clears the touched mark, so the same request that was just refused goes
    // through on the next line.
    reaction->OnBackreadDeactivate(backread, 0, 1);
    reaction->SetTouchState(MapObjTouchCtrl::kResting);
    EXPECT_EQ(physics->GetCollisionLayer(), 19);
    EXPECT_FALSE(physics->IsContactReporting());
    // The touched mark no longer blocks scripted states. This one uses yet another layer, 17, and
    // reports contacts although the object is not falling from a touch.
    reaction->SetTouchState(MapObjTouchCtrl::kScripted5);
    EXPECT_EQ(physics->GetCollisionLayer(), 17);
    EXPECT_TRUE(physics->IsContactReporting());
}

}  // namespace MapObjTouchCtrlTest
