// A map object's target: registered with the game's target table while the component is set up,
// released from it when finalised; nothing without a table.
#include "Title/Source/Game/Map/Object/MapTargetComponent.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace MapTargetComponentTest {

// No game is started here, so there is no table to register with. Finalize must still cope with a
// component whose Initialize failed.
TEST(MapTargetComponent, WithoutATargetTableSetUpFails) {
    MapEntity entity(nullptr, MapEntity::kKindObject);
    auto* component = new (ZKKR::GetDefaultHeap()) MapTargetComponent(ZKKR::GetDefaultHeap());
    entity.AddComponent(component);
    EXPECT_FALSE(component->Initialize());
    EXPECT_EQ(component->GetTargetCtrl(), nullptr);
    component->Finalize();
    // Passing true destroys the component along with removing it, so its pointer must not be used
    // afterwards.
    entity.RemoveComponent(component, true);
}

class MapTargetComponentGameTest : public GameTestSupport::GameTest {
protected:
    // The game with its target table (made by the world build).
    TargetManager* StartTargets() {
        // Returns null when the game does not start, which the tests assert on. The table exists
        // only after CreatePlay, so it is fetched last.
        GameManagerImp* game = Start(kGameFlagTargets);
        if (game == nullptr) return nullptr;
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        return game->GetTargetManager();
    }
};

TEST_F(MapTargetComponentGameTest, RegistersItsEntityUntilFinalisedThenTheTableDropsIt) {
    TargetManager* targets = StartTargets();
    ASSERT_NE(targets, nullptr);
    // Counts are compared with this starting value, because the new world may already hold
    // targets.
    const zk_uint32 before = targets->GetCount();

    MapEntity entity(nullptr, MapEntity::kKindObject);
    auto* component = new (ZKKR::GetDefaultHeap()) MapTargetComponent(ZKKR::GetDefaultHeap());
    entity.AddComponent(component);
    ASSERT_TRUE(component->Initialize());
    TargetCtrl* target = component->GetTargetCtrl();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetKind(), kTargetKindMap);
    EXPECT_EQ(target->GetEntity(), &entity);
    EXPECT_EQ(targets->GetCount(), before + 1);
    EXPECT_NE(targets->MakeHandle(target), 0u);

    // The raw target pointer stays usable after this call only because the table holds its own
    // reference. Update drops it, so IsReleased has to be asked before that.
    component->Finalize();
    EXPECT_EQ(component->GetTargetCtrl(), nullptr);
    EXPECT_TRUE(target->IsReleased()) << "the table still holds it until its update";
    targets->Update();
    EXPECT_EQ(targets->GetCount(), before);
    entity.RemoveComponent(component, true);
}

// The component is destroyed without Finalize, and the entity then leaves its scope. Update
// therefore runs when neither exists, and has to notice that the target is no longer wanted. The
// count falls only there: it is still one higher right after the scope.
TEST_F(MapTargetComponentGameTest, DestroyingWithoutFinalisingStillReleasesTheTarget) {
    TargetManager* targets = StartTargets();
    ASSERT_NE(targets, nullptr);
    const zk_uint32 before = targets->GetCount();
    {
        MapEntity entity(nullptr, MapEntity::kKindObject);
        auto* component = new (ZKKR::GetDefaultHeap()) MapTargetComponent(ZKKR::GetDefaultHeap());
        entity.AddComponent(component);
        ASSERT_TRUE(component->Initialize());
        entity.RemoveComponent(component, true);
    }
    EXPECT_EQ(targets->GetCount(), before + 1) << "the table's own reference keeps the control";
    targets->Update();
    EXPECT_EQ(targets->GetCount(), before) << "a target whose entity is gone is not offered";
}

}  // namespace MapTargetComponentTest
