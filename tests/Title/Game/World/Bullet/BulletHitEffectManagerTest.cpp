// Effects bullets leave at their hits: when a hit makes one (row, material, effect system), where it
// is placed (at the hit along the bullet, or by an attach variant on the struck model, mirrored
// for a hit from behind), how the 64 slots follow their models and make room, the one-off
// effect of a hit on something without a model, and the bullet manager's map hits.
#include "Title/Source/Game/World/Bullet/BulletHitEffectManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "BulletTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Hit/MapHitDamageComponent.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

namespace BulletHitEffectManagerTest {

using BulletTestSupport::BulletRow;
using namespace SfxEffectTestSupport;
using ZKTest::ChrParamRow;

constexpr zk_int32 kEffect = 8100;

// A character whose model has no parts: no dummy polygons, only its world matrix.
class ModelCharacter : public CharacterCtrl {
public:
    ModelCharacter(zk_uint32 slot, zk_uint32 serial) : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, serial) {
        body.model = &model;
        m_modelCtrl = &body;
    }
    ~ModelCharacter() override { m_modelCtrl = nullptr; }
    void MoveModel(Vector4 position) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = position;
        model.SetWorldMatrix(world);
    }
    ModelCtrl model{ZKKR::GetDefaultHeap()};
    ZKTest::TestCharacterModelCtrl body;
};

class HitEffectTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        // Effect 8100 for 3 s, pushed 0.5 along the bullet, attach row 7.
        Bullets({BulletRow(10).I32(192, kEffect).F32(196, 3.0f).F32(200, 0.5f).I32(204, 7),
                 BulletRow(11).I32(196, 3.0f)});
        // Variant 1 follows dummy-polygon kind 5 at (0, 1, 2), no spreads.
        ChrParamRow attach(7, BulletHitEffectManager::kAttachRowSize);
        attach.U8(52, 5).F32(56, 0.0f).F32(60, 1.0f).F32(64, 2.0f);
        ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletAttachParam, {attach}));
        character = std::make_unique<ModelCharacter>(61, characters->GetNextSerial());
        character->SetChrType(14);
        character->AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(character.get()));
        character->MoveModel(Vector4{10, 0, 0, 1});
        manager = &bullets->GetHitEffectManager();
    }
    void TearDown() override {
        manager->Clear();
        characters->UnregisterCharacter(character.get());
        character.reset();
        BulletWorldTest::TearDown();
    }
    BulletHitEffectRecord Hit(Vector4 position = {10, 1, 0, 1}) const {
        BulletHitEffectRecord hit;
        hit.entity = GameEntityHandle::FromCharacter(character.get());
        hit.position = position;
        hit.bulletParamId = 10;
        hit.direction = Vector4{0, 0, 2, 0};
        return hit;
    }
    std::unique_ptr<ModelCharacter> character;
    BulletHitEffectManager* manager = nullptr;
};

TEST_F(HitEffectTest, AHitAtABodyPointFollowsTheModel) {
    manager->Spawn(Hit());
    ASSERT_EQ(manager->GetCount(), 1);
    const FFX::FXEffectInstance* effect = LastEffectOf(kEffect);
    ASSERT_NE(effect, nullptr);
    // At the hit pushed 0.5 along the bullet, facing it.
    EXPECT_NEAR(MatrixOf(effect).row[3].z, 0.5f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[2].z, 1.0f, 1e-5f);
    EXPECT_NEAR(manager->GetSlot(0).offset.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(manager->GetSlot(0).remaining, 3.0f);
    character->MoveModel(Vector4{20, 0, 0, 1});
    manager->Update(1.0f);
    EXPECT_NEAR(MatrixOf(effect).row[3].x, 20.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].y, 1.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].z, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(manager->GetSlot(0).remaining, 2.0f);
    // Its time runs out: the effect stops and the slot goes.
    manager->Update(2.5f);
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_TRUE(IsGone(effects, effect));
    EXPECT_FALSE(IsEmitting(effect));
}

TEST_F(HitEffectTest, TheBulletManagersFrameStepsTheHitEffectsUnlessSuspended) {
    manager->Spawn(Hit());
    ASSERT_EQ(manager->GetCount(), 1);
    bullets->Update(1.0f);
    EXPECT_FLOAT_EQ(manager->GetSlot(0).remaining, 2.0f);
    bullets->Suspend(1);
    bullets->Update(1.0f);
    EXPECT_FLOAT_EQ(manager->GetSlot(0).remaining, 2.0f);
    bullets->Suspend(0);
    bullets->Update(2.5f);
    EXPECT_EQ(manager->GetCount(), 0);
}

TEST_F(HitEffectTest, AHitOnABoneKeepsItsPlaceOnTheBone) {
    // One bone 2 m above the model's origin.
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(MdlSkeleton), alignof(MdlSkeleton));
    MdlSkeleton* skeleton = new (block) MdlSkeleton(ZKKR::GetDefaultHeap());
    skeleton->AddRef();
    BoneTransform up = BoneTransform::Identity();
    up.translation = Vector4{0, 2, 0, 1};
    ASSERT_TRUE(skeleton->BuildSingleBone(u"Spine", up));
    ModelBonePose& pose = character->model.GetPose();
    ASSERT_TRUE(pose.Init(skeleton, nullptr));
    BulletHitEffectRecord hit = Hit();
    hit.boneIndex = 0;
    manager->Spawn(hit);
    ASSERT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->GetSlot(0).boneIndex, 0);
    // At the hit (10, 1, 0.5): 1 m below the bone at (10, 2, 0).
    EXPECT_NEAR(manager->GetSlot(0).offset.y, -1.0f, 1e-5f);
    EXPECT_NEAR(manager->GetSlot(0).offset.z, 0.5f, 1e-5f);
    // The bone rises by 1 m and turns half round; the model moves: the effect stays under it.
    BoneTransform raised = BoneTransform::Identity();
    raised.translation = Vector4{0, 3, 0, 1};
    raised.rotation = Vector4{0, 1, 0, 0};
    pose.SetModel(0, raised, true);
    character->MoveModel(Vector4{20, 0, 0, 1});
    manager->Update(0.1f);
    const FFX::FXEffectInstance* effect = LastEffectOf(kEffect);
    EXPECT_NEAR(MatrixOf(effect).row[3].x, 20.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].y, 2.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].z, -0.5f, 1e-5f);
    manager->Clear();
    pose.Release();
    skeleton->Unref();
}

TEST_F(HitEffectTest, AVariantWithoutItsDummyPolygonFollowsTheModelAndMirrorsForAHitFromBehind) {
    BulletHitEffectRecord hit = Hit();
    hit.variantIndex = 1;
    manager->Spawn(hit);
    ASSERT_EQ(manager->GetCount(), 1);
    const BulletHitEffectManager::Slot& front = manager->GetSlot(0);
    EXPECT_EQ(front.mode, 5);
    // The push adds to the variant's z; the model's world matrix is the attachment.
    EXPECT_NEAR(front.offset.z, 2.5f, 1e-5f);
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[3].x, 10.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[3].z, 2.5f, 1e-5f);
    hit.direction = Vector4{0, 0, -1, 0};
    manager->Spawn(hit);
    const BulletHitEffectManager::Slot& behind = manager->GetSlot(1);
    EXPECT_NEAR(behind.offset.z, -2.5f, 1e-5f);
    EXPECT_NEAR(behind.offset.y, 1.0f, 1e-5f);
    // Turned half round about y.
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[2].z, -1.0f, 1e-5f);
    character->MoveModel(Vector4{0, 0, 0, 1});
    manager->Update(0.1f);
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[3].z, -2.5f, 1e-5f);
}

TEST_F(HitEffectTest, AFullListReplacesTheFirstOfTheLeastTimeLeft) {
    for (zk_int32 i = 0; i < BulletHitEffectManager::kSlotCount; ++i) manager->Spawn(Hit());
    ASSERT_EQ(manager->GetCount(), 64);
    const FFX::FXEffectInstance* first = manager->GetSlot(0).effect.GetInstance();
    const FFX::FXEffectInstance* last = manager->GetSlot(63).effect.GetInstance();
    manager->Spawn(Hit());
    EXPECT_EQ(manager->GetCount(), 64);
    EXPECT_TRUE(IsGone(effects, first));
    // The last slot took the first one's place; the new one is appended.
    EXPECT_EQ(manager->GetSlot(0).effect.GetInstance(), last);
    EXPECT_EQ(manager->GetSlot(63).effect.GetInstance(), LastEffectOf(kEffect));
    // An ended effect's slot is the victim before any time is compared.
    manager->GetSlot(10).effect = FX4CG::FXCGSfxCtrl();
    const FFX::FXEffectInstance* eleventh = manager->GetSlot(11).effect.GetInstance();
    manager->Spawn(Hit());
    EXPECT_FALSE(IsGone(effects, eleventh));
    EXPECT_EQ(manager->GetCount(), 64);
}

TEST_F(HitEffectTest, AnEndedEffectsSlotGoesBeforeItsTimeRuns) {
    manager->Spawn(Hit());
    manager->Spawn(Hit());
    manager->GetSlot(0).effect = FX4CG::FXCGSfxCtrl();
    manager->Update(1.0f);
    // The second slot moved into the first place and was examined in the same update.
    ASSERT_EQ(manager->GetCount(), 1);
    EXPECT_FLOAT_EQ(manager->GetSlot(0).remaining, 2.0f);
    manager->RemoveOwner(GameEntityHandle::FromCharacter(character.get()));
    EXPECT_EQ(manager->GetCount(), 0);
}

TEST_F(HitEffectTest, WhatMakesNoEffect) {
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    ASSERT_TRUE(tables.Install(
        ChrParamSlot::MaterialParam,
        ZKTest::WriteChrParamTable({ChrParamRow(5, 8).U8(0, 0x01), ChrParamRow(6, 8).U8(0, 0x02)})));
    struct Case {
        const char* name;
        zk_int32 bulletId;
        zk_int32 material;
        zk_uint8 effectSwitch;
        zk_int32 made;
    };
    const Case cases[] = {
        {"a material without bit 0x02", 10, 5, 1, 0},
        {"a material with it", 10, 6, 1, 1},
        {"a material without a row", 10, 9, 1, 1},
        {"a row without an effect", 11, 6, 1, 0},
        {"no row", 12, 6, 1, 0},
        {"a disabled effect system", 10, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zk_int32 before = EffectsOf(kEffect) + EffectsOf(0);
        effects->SetSwitchByte(c.effectSwitch);
        BulletHitEffectRecord hit = Hit();
        hit.bulletParamId = c.bulletId;
        hit.materialId = c.material;
        manager->Spawn(hit);
        EXPECT_EQ(EffectsOf(kEffect) + EffectsOf(0) - before, c.made);
        effects->SetSwitchByte(1);
    }
    manager->Clear();
}

TEST_F(HitEffectTest, WithoutAModelTheEffectIsMadeOnceAndEndsByItself) {
    BulletHitEffectRecord hit = Hit(Vector4{1, 2, 3, 1});
    hit.entity = GameEntityHandle();
    hit.direction = Vector4{3, 4, 0, 0};
    manager->Spawn(hit);
    EXPECT_EQ(manager->GetCount(), 0);
    const FFX::FXEffectInstance* effect = LastEffectOf(kEffect);
    ASSERT_NE(effect, nullptr);
    // It ends after 3 seconds without a fade; only the fade's copy of its handle is left.
    const SfxTimedFadeList::Entry* fade = FadeOf(effects, effect);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->timeLeft, 3.0f);
    EXPECT_EQ(fade->duration, 0.0f);
    EXPECT_EQ(fade->flags, SfxTimedFadeList::kEndWhenDone);
    EXPECT_EQ(HandleCount(effect), 1);
    EXPECT_NEAR(MatrixOf(effect).row[3].x, 1.3f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].y, 2.4f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[2].y, 0.8f, 1e-5f);
}

TEST_F(HitEffectTest, ABulletsMapHitLeavesItsRowsEffectOnceAtThePointAlongTheBullet) {
    // A bullet turned a quarter round about y: its forward axis is +x. Its rotation as the
    // collisions' services read it from the bullet's transform.
    Matrix44 turned = Matrix44::Identity();
    turned.row[0] = Vector4{0, 0, -1, 0};
    turned.row[1] = Vector4{0, 1, 0, 0};
    turned.row[2] = Vector4{1, 0, 0, 0};
    BulletManager::MapHitRequest request;
    request.point = Vector4{1, 2, 3, 1};
    Matrix44::ToUnitQuaternion(&request.rotation, &turned);
    request.bulletParamId = 10;
    request.material = 9;
    bullets->AddMapHit(request);
    // A collision has no model: nothing is kept, the effect ends by itself after the row's 3 s.
    EXPECT_EQ(manager->GetCount(), 0);
    const FFX::FXEffectInstance* effect = LastEffectOf(kEffect);
    ASSERT_NE(effect, nullptr);
    const SfxTimedFadeList::Entry* fade = FadeOf(effects, effect);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->timeLeft, 3.0f);
    // Pushed 0.5 along the bullet, facing along it.
    EXPECT_NEAR(MatrixOf(effect).row[3].x, 1.5f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].y, 2.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[3].z, 3.0f, 1e-5f);
    EXPECT_NEAR(MatrixOf(effect).row[2].x, 1.0f, 1e-5f);

    // The collisions' default services hand their request to the game's bullet manager.
    SetMapHitDamageServices(nullptr);
    MapHitBulletRequest viaCollision;
    viaCollision.point = Vector4{4, 0, 0, 1};
    viaCollision.rotation = request.rotation;
    viaCollision.bulletParamId = 10;
    viaCollision.material = 9;
    zk_int32 before = EffectsOf(kEffect);
    GetMapHitDamageServices().AddBulletMapHit(viaCollision);
    ASSERT_EQ(EffectsOf(kEffect), before + 1);
    EXPECT_NEAR(MatrixOf(LastEffectOf(kEffect)).row[3].x, 4.5f, 1e-5f);

    // A material that keeps bullet effects off, and a bullet row without an effect, leave nothing.
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    ASSERT_TRUE(tables.Install(ChrParamSlot::MaterialParam,
                               ZKTest::WriteChrParamTable({ChrParamRow(5, 8).U8(0, 0x01)})));
    before = EffectsOf(kEffect) + EffectsOf(0);
    request.material = 5;
    bullets->AddMapHit(request);
    request.material = 9;
    request.bulletParamId = 11;
    bullets->AddMapHit(request);
    EXPECT_EQ(EffectsOf(kEffect) + EffectsOf(0), before);
}

}  // namespace BulletHitEffectManagerTest
