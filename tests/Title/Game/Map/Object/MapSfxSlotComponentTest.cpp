// The map effect slots: the effects follow the entity's area group (off as soon as it stops being
// drawn, on when it returns), the task slot follows streaming, and placements come from the
// object's matrix without a model.
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapSfxSlotComponentTest {

// Map effect slots are checked from two sides. With a game in play, Update looks up the area
// control by the entity's block slot and switches the effects on or off by whether their group
// masks share a bit. Without a game, the back-read callbacks move the component into and out of
// its update group, and the slot control is asked directly for placements. The fixture itself adds
// nothing to GameTest beyond a suite name of its own.
class MapSfxSlotComponentInPlayTest : public GameTestSupport::GameTest {};

TEST_F(MapSfxSlotComponentInPlayTest, EffectsSwitchOffWhenTheAreaGroupStopsBeingDrawnAndOnWhenItReturns) {
    ZKTest::RegisterGameModules();
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);

    MapAreaCtrl area;
    area.slot = 3;
    MapEntity entity(nullptr, MapEntity::kKindObject);
    // The slot has to match the one the area control is registered under below, since it is the
    // only link from the entity to its area.
    entity.SetBlockSlot(3);
    entity.SetDrawMask(MapGroupMask{{0, 0x10, 0, 0}});
    auto* slots = new (ZKKR::GetDefaultHeap()) MapSfxSlotComponent();
    entity.AddComponent(slots);
    ASSERT_TRUE(slots->Initialize());
    ZKTest::SetMapAreaCtrl(maps, 3, &area);
    ASSERT_NE(slots->flags & MapSfxSlotComponent::kFlagEffectsActive, 0u) << "on at construction";

    GameFrameRecord frame;
    frame.frameTime = 0.1f;
    slots->Update(&frame);  // the area's floor groups miss the entity's
    EXPECT_EQ(slots->flags & MapSfxSlotComponent::kFlagEffectsActive, 0u);
    EXPECT_FALSE(slots->GetSlots().IsActive());

    // 0x30 and the entity's 0x10 share a bit in word 1, so the group counts as drawn again and the
    // next Update turns the effects on.
    area.groupMasks[0].words[1] = 0x30;
    slots->Update(&frame);
    EXPECT_NE(slots->flags & MapSfxSlotComponent::kFlagEffectsActive, 0u);
    EXPECT_TRUE(slots->GetSlots().IsActive());

    area.groupMasks[0].words[1] = 0;
    // A single Update is enough to switch off; there is no delay or countdown over frames.
    slots->Update(&frame);
    EXPECT_FALSE(slots->GetSlots().IsActive());
    // The area control is a local of this test, so the manager has to forget it before it goes out
    // of scope.
    ZKTest::SetMapAreaCtrl(maps, 3, nullptr);
}

TEST(MapSfxSlotComponentTest, StreamingMovesTheTaskSlotAndPlacementsFallBackToTheObjectMatrix) {
    MapEntity entity(nullptr, MapEntity::kKindObject);
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    entity.SetMatrix(matrix);
    auto* slots = new (ZKKR::GetDefaultHeap()) MapSfxSlotComponent();
    entity.AddComponent(slots);
    // Until the first stream-in the component is in no update group.
    EXPECT_EQ(slots->GetUpdateGroup(), -1);
    slots->OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(slots->GetUpdateGroup(), MapSfxSlotComponent::kTaskSlot);
    EXPECT_NE(slots->flags & MapSfxSlotComponent::kFlagInTaskSlot, 0u);
    slots->OnBackreadDeactivate(nullptr, 0, 0);  // a refresh keeps it
    EXPECT_EQ(slots->GetUpdateGroup(), MapSfxSlotComponent::kTaskSlot);
    // The last argument tells a real stream-out (1) from a refresh (0); only the real one gives up
    // the task slot and clears its flag.
    slots->OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_EQ(slots->GetUpdateGroup(), -1);
    EXPECT_EQ(slots->flags & MapSfxSlotComponent::kFlagInTaskSlot, 0u);

    // Without a model component the placements answer the origin; with one but no model, the
    // object's matrix, whatever the id.
    const auto placementOf = [](MapSfxSlotCtrl& slots, zk_int32 id) {
        PosQuat placement;
        SfxSlotTargetPoints targets;
        slots.GetSlotPlacement(&placement, id, &targets);
        return placement;
    };
    // Never bound to a model component, so it has no way to reach the entity's matrix and answers
    // the origin, not x = 1.
    MapSfxSlotCtrl bare(nullptr);
    EXPECT_FLOAT_EQ(placementOf(bare, MapSfxSlotCtrl::kObjectMatrix).position.x, 0.0f);
    MapModelComponent* model = new (ZKKR::GetDefaultHeap()) MapModelComponent();
    entity.AddComponent(model);
    MapSfxSlotCtrl bound(nullptr);
    // Binding succeeds although the component holds no model; the component is enough to lead to
    // the entity and its matrix.
    ASSERT_TRUE(bound.Bind(model));
    // The model centre and dummy polygon 120 would need a loaded model, so they give the same (1,
    // 2, 3) position and unrotated quaternion as the object matrix.
    for (zk_int32 id : {MapSfxSlotCtrl::kObjectMatrix, MapSfxSlotCtrl::kModelCentre, 120}) {
        const PosQuat placement = placementOf(bound, id);
        EXPECT_FLOAT_EQ(placement.position.x, 1.0f) << id;
        EXPECT_FLOAT_EQ(placement.position.z, 3.0f) << id;
        EXPECT_FLOAT_EQ(placement.rotation.w, 1.0f) << id;
    }
}

}  // namespace MapSfxSlotComponentTest
