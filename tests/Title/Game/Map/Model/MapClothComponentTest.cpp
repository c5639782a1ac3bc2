// The map cloth component: it builds its cloth only from a level that has both cloth resources,
// runs it through the proxy in slot 9 while built, and on a level's deactivation rebuilds from
// the highest lower level with both resources or releases it. The entity has no model here, so
// the cloth control stays unbound (its set-up refuses a missing model).
#include "Title/Source/Game/Map/Model/MapClothComponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapClothComponentTest {

// Levels whose cloth data and mapping the test chooses (null: the level lacks it).
class ClothLevels : public MapBackreadComponent {
public:
    // Levels outside 0 to 2 answer null, the same as a level that lacks the resource, so the
    // component may probe one level past either end of the arrays.
    const void* GetClothResource(zk_int32 level) const override { return level >= 0 && level < 3 ? data[level] : nullptr; }
    const void* GetClothSetup(zk_int32 level) const override { return level >= 0 && level < 3 ? setup[level] : nullptr; }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    // Only level 0 reports ready, whatever pointers the test has stored; level 1 is driven by the
    // notifications alone.
    bool IsReady(zk_int32 level) const override { return level == 0; }
    bool IsSettled() const override { return true; }

    // Borrowed pointers into the fixture's resources, set through Give; nothing here frees them.
    const void* data[3] = {nullptr, nullptr, nullptr};
    const void* setup[3] = {nullptr, nullptr, nullptr};
};

class MapClothComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: both components join the entity before it is initialised, and the
        // cloth initialises last, since that is when it looks for the levels and registers as
        // their listener. The components are allocated from the heap and handed over, so the tests
        // never delete them.
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        entity = std::make_unique<MapEntity>(heap, MapEntity::kKindObject);
        levels = new (heap) ClothLevels();
        cloth = new (heap) MapClothComponent(heap);
        entity->AddComponent(levels);
        entity->AddComponent(cloth);
        ASSERT_TRUE(entity->Initialize(nullptr, MsbPartEntry(), MsbModelEntry()));
        GameEntityComponent* components[] = {levels, cloth};
        ASSERT_TRUE(entity->SetComponents(components, 2));
        ASSERT_TRUE(cloth->Initialize());
    }
    // The pointers are only distinct non-null addresses, one byte for the data and one for the
    // mapping. A false flag clears the pointer, so a call fully replaces what the level held
    // before.
    void Give(zk_int32 level, bool data, bool setup) {
        levels->data[level] = data ? &resources[level][0] : nullptr;
        levels->setup[level] = setup ? &resources[level][1] : nullptr;
    }
    // Requires the cloth, its wind reactor and the link between the two, so a half-finished build
    // counts as not built.
    bool Built() const {
        return cloth->GetCloth() != nullptr && cloth->GetWindReactor() != nullptr &&
               cloth->GetWindReactor()->GetCloth() == cloth->GetCloth();
    }

    // Declared before the entity, so it is destroyed after it and the level pointers stay valid
    // through the entity's teardown.
    char resources[3][2] = {};
    std::unique_ptr<MapEntity> entity;
    ClothLevels* levels = nullptr;
    MapClothComponent* cloth = nullptr;
};

TEST_F(MapClothComponentTest, ALevelBuildsTheClothOnlyWithBothResourcesAndTheProxyJoins) {
    ASSERT_TRUE(levels->HasListener(cloth));
    const struct {
        bool data, setup;
    } lacking[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& c : lacking) {
        Give(0, c.data, c.setup);
        // The second argument is the streaming flag. Even with it set, a level lacking either
        // resource must leave the proxy out, not just the cloth.
        levels->NotifyActivate(0, 1);
        EXPECT_EQ(cloth->GetCloth(), nullptr) << c.data << c.setup;
        EXPECT_FALSE(cloth->IsProxyAttached());
    }
    Give(0, true, true);
    levels->NotifyActivate(0, 0);
    EXPECT_TRUE(Built());
    EXPECT_TRUE(cloth->IsProxyAttached()) << "whatever streaming says";
    EXPECT_EQ(cloth->GetUpdateGroup(), MapClothComponent::kStepTaskSlot);
    EXPECT_EQ(cloth->GetProxy().GetOwner(), entity.get());
    EXPECT_EQ(cloth->GetProxy().GetUpdateGroup(), MapClothComponent::kClothTaskSlot);
    // The first id is taken from the entity's block slot; the second stays at 0xFFFF when no
    // collision part is found.
    EXPECT_EQ(cloth->GetWindReactor()->groupIds[0], entity->GetBlockSlot());
    EXPECT_EQ(cloth->GetWindReactor()->groupIds[1], 0xFFFF) << "no collision part below";
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    // Nothing is checked after these two calls: they only have to run through with a cloth control
    // that has no model bound.
    cloth->Update(&frame);
    cloth->UpdateCloth(&frame);
}

TEST_F(MapClothComponentTest, DeactivatingALevelRebuildsFromLevelZeroOnlyWithBothOfItsResources) {
    Give(1, true, true);
    // Level 0 has data but no mapping, so it cannot serve as the fall-back when level 1 goes.
    Give(0, true, false);
    levels->NotifyActivate(1, 1);
    ASSERT_TRUE(Built());
    levels->NotifyDeactivate(1, 1);
    EXPECT_EQ(cloth->GetCloth(), nullptr);
    EXPECT_EQ(cloth->GetWindReactor(), nullptr);
    EXPECT_FALSE(cloth->IsProxyAttached());
    EXPECT_EQ(cloth->GetUpdateGroup(), -1);
    EXPECT_EQ(cloth->GetProxy().GetOwner(), nullptr);

    levels->NotifyActivate(1, 1);
    // Level 0 gets its mapping after level 1 was activated, so the rebuild passes only if the
    // resources are looked up at the moment of deactivation.
    Give(0, true, true);
    levels->NotifyDeactivate(1, 1);
    EXPECT_TRUE(Built()) << "rebuilt from level 0";
    EXPECT_FALSE(cloth->IsProxyAttached()) << "a rebuild does not bring the proxy back";

    // Without streaming the proxy stays while the cloth is rebuilt.
    levels->NotifyActivate(1, 0);
    ASSERT_TRUE(cloth->IsProxyAttached());
    levels->NotifyDeactivate(1, 0);
    EXPECT_TRUE(Built());
    EXPECT_TRUE(cloth->IsProxyAttached());
}

TEST_F(MapClothComponentTest, FinalizeReleasesTheClothAndLeavesTheLevels) {
    Give(0, true, true);
    levels->NotifyActivate(0, 1);
    ASSERT_TRUE(Built());
    // Detaching removes the proxy and its owner first; Finalize then drops the cloth and the
    // listener entry, after which no level event may reach the component.
    cloth->OnDetach();
    EXPECT_FALSE(cloth->IsProxyAttached());
    EXPECT_EQ(cloth->GetProxy().GetOwner(), nullptr);
    cloth->Finalize();
    EXPECT_EQ(cloth->GetCloth(), nullptr);
    EXPECT_EQ(cloth->GetModelComponent(), nullptr);
    EXPECT_FALSE(levels->HasListener(cloth));
    // Level 0 still has both resources, so a cloth would appear here if the component were still
    // listening.
    levels->NotifyActivate(0, 1);
    EXPECT_EQ(cloth->GetCloth(), nullptr);
}

}  // namespace MapClothComponentTest
