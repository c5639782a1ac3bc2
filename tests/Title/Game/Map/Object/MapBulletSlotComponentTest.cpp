// Map-object bullets: the emission request a map object's bullet control builds, how the slot
// reuses finished emitter entries and gone bullets, and what streaming out, a level drop and a
// hidden model end.
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace MapBulletSlotComponentTest {

using BulletTestSupport::BulletRow;
using ZKTest::ChrParamRow;

// Sets up a map object with a model and a bullet slot on top of the shared bullet world. The raw
// pointers are shortcuts to components added to the entity and must not be used after it is reset.
class MapBulletSlotTest : public BulletTestSupport::BulletWorldTest {
protected:
    static constexpr zk_int32 kDamageId = 5;
    // Row 10 fires one shot and ends at its first step; row 11 never ends.
    static constexpr zk_int32 kOneShot = 10;
    static constexpr zk_int32 kEndless = 11;
    static constexpr zk_float32 kFrame = 1.0f / 30.0f;

    // The base goes first because the tables filled below belong to its world.
    void SetUp() override {
        BulletWorldTest::SetUp();
        // The two rows differ only in the byte at 47, 1 against 128, which is what makes one
        // emitter end and the other run on.
        Bullets({BulletRow(kOneShot).U8(46, 1).U8(47, 1).F32(72, -1.0f),
                 BulletRow(kEndless).U8(46, 1).U8(47, 128).F32(72, -1.0f)});
        // Damage row 5 holds 40 at offset 0, and control row 40 holds 77 at offset 12. Following 5
        // to 40 to 77 gives the modifier id the first test expects in the request.
        ASSERT_TRUE(damageTables.Deliver(
            DamageParamContainer::kPlayerDamageParam,
            {ChrParamRow(kDamageId, ZKTest::kDamageParamRowSize).I32(0, 40).I32(12, 10).U8(25, 2)}));
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam,
                                         {ChrParamRow(40, ZKTest::kDamageCtrlParamRowSize).I32(12, 77)}));
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindObject);
        model = new (ZKKR::GetDefaultHeap()) MapModelComponent();
        slot = new (ZKKR::GetDefaultHeap()) MapBulletSlotComponent();
        // Both components are on the entity before Initialize runs, so the slot can find its owner
        // and the model whose visibility it follows.
        entity->AddComponent(model);
        entity->AddComponent(slot);
        ASSERT_TRUE(slot->Initialize());
    }
    void TearDown() override {
        // The entity goes before the base world, so the slot is taken down while the emitter and
        // bullet managers it refers to still exist.
        entity.reset();
        BulletWorldTest::TearDown();
    }
    // Advances the emitters alone. Bullets they fire show up in the bullet manager but are not
    // moved or aged by this step.
    void StepEmitters() { emitters->Update(kFrame); }

    std::unique_ptr<MapEntity> entity;
    MapModelComponent* model = nullptr;
    MapBulletSlotComponent* slot = nullptr;
};

TEST_F(MapBulletSlotTest, TheEmissionNamesTheObjectAsOwnerWithTheDamageRowsModifiers) {
    ASSERT_NE(slot->GetBulletCtrl(), nullptr);
    EXPECT_EQ(slot->GetFlags() & MapBulletSlotComponent::kFlagSetUp, MapBulletSlotComponent::kFlagSetUp);
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    ASSERT_EQ(slot->GetEmitters().size(), 1u);
    // The slot keeps just the emitter's id; the request itself lives in the emitter manager and is
    // looked up through that id.
    const BulletEmitRequest* request = emitters->FindRequest(slot->GetEmitters()[0]);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->bulletParamId, kEndless);
    EXPECT_EQ(request->damageParamId, kDamageId);
    EXPECT_EQ(request->attribute, MapBulletCtrl::kMapObjectAttribute);
    EXPECT_EQ(request->owner, GameEntityHandle::FromEntity(entity.get()));
    EXPECT_EQ(request->systemGroup, 0);  // no physics component
    EXPECT_EQ(request->target >> 16, 0u);
    EXPECT_EQ(request->modifiers.id, 77);
    // A damage row that cannot give its modifiers fires nothing.
    EXPECT_FALSE(slot->Fire(6, kEndless, 3));
    // Damage row 6 was not delivered, so the refused shot must leave no trace in either place: not
    // in the slot's list, not in the manager.
    EXPECT_EQ(slot->GetEmitters().size(), 1u);
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
}

// After two shots the list is endless, one-shot. The step ends the second, and the third shot
// takes index 1, so the size stays 2 and the running emitter keeps index 0.
TEST_F(MapBulletSlotTest, AFireWithAFinishedEmitterListedTakesItsEntry) {
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    ASSERT_TRUE(slot->Fire(kDamageId, kOneShot, 3));
    const zk_uint32 endless = slot->GetEmitters()[0];
    StepEmitters();  // the one-shot emitter ends and the manager drops it
    ASSERT_TRUE(slot->Fire(kDamageId, kOneShot, 3));
    ASSERT_EQ(slot->GetEmitters().size(), 2u);
    EXPECT_EQ(slot->GetEmitters()[0], endless);
    EXPECT_TRUE(emitters->IsActive(slot->GetEmitters()[1]));
    // With every entry running, the list grows.
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    EXPECT_EQ(slot->GetEmitters().size(), 3u);
}

TEST_F(MapBulletSlotTest, ALevelDropEndsOnlyEmittersStreamingOutEndsBulletsToo) {
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    // An emitter fires when it is stepped, not when it is created, so there is no bullet to hand
    // to the slot before this call.
    StepEmitters();
    ASSERT_EQ(bullets->GetBullets().size(), 1u);
    BulletObject* bullet = bullets->GetBullets()[0];
    slot->AddBullet(bullet);
    // A null bullet is ignored and takes no entry.
    slot->AddBullet(nullptr);
    ASSERT_EQ(slot->GetBullets().size(), 1u);

    slot->OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(slot->GetUpdateGroup(), MapBulletSlotComponent::kTaskSlot);
    // The last argument tells the two cases apart: 0 is a level drop, which ends the emitters and
    // spares bullets already flying, while 1 is streaming out, which ends both and leaves the task
    // slot.
    slot->OnBackreadDeactivate(nullptr, 0, 0);
    EXPECT_TRUE(slot->GetEmitters().empty());
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
    EXPECT_EQ(slot->GetBullets().size(), 1u);
    EXPECT_TRUE(bullet->IsActive());

    slot->OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_TRUE(slot->GetBullets().empty());
    EXPECT_FALSE(bullet->IsActive());
    EXPECT_EQ(slot->GetUpdateGroup(), -1);
    EXPECT_EQ(slot->GetFlags() & MapBulletSlotComponent::kFlagInTaskSlot, 0);
}

TEST_F(MapBulletSlotTest, AHiddenModelEndsEverythingTheObjectFired) {
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    GameFrameRecord frame;
    frame.frameTime = kFrame;
    // Updating once while the model is visible shows that the update itself ends nothing; the
    // second pass differs only in the visibility.
    slot->Update(&frame);
    EXPECT_EQ(slot->GetEmitters().size(), 1u) << "visible: nothing ends";
    model->SetVisible(false);
    slot->Update(&frame);
    EXPECT_TRUE(slot->GetEmitters().empty());
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
}

TEST_F(MapBulletSlotTest, TearDownLetsTheControlGoAndAGoneBulletsEntryIsReused) {
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    StepEmitters();
    StepEmitters();
    ASSERT_GE(bullets->GetBullets().size(), 1u);
    slot->AddBullet(bullets->GetBullets()[0]);
    // Clearing the manager makes the listed bullet stale without telling the slot. The slot finds
    // out when the next bullet is added, and overwrites that entry instead of growing to two.
    bullets->Clear();
    ASSERT_TRUE(slot->Fire(kDamageId, kEndless, 3));
    StepEmitters();
    ASSERT_GE(bullets->GetBullets().size(), 1u);
    slot->AddBullet(bullets->GetBullets()[0]);
    EXPECT_EQ(slot->GetBullets().size(), 1u) << "the first bullet is gone: its entry is taken";

    // Finalize drops the bullet control together with the set-up flag. Fire then refuses even the
    // row ids that worked before.
    slot->Finalize();
    EXPECT_EQ(slot->GetBulletCtrl(), nullptr);
    EXPECT_EQ(slot->GetFlags() & MapBulletSlotComponent::kFlagSetUp, 0);
    EXPECT_FALSE(slot->Fire(kDamageId, kEndless, 3));
}

}  // namespace MapBulletSlotComponentTest
