// The hit volumes of a character's attacks over the game's real attack-hit manager and the
// recording effect system: chain walks, serials, the full list, modifier blocks, registration
// fields, disabled dummy polygons, trace effects and their trails, colour look-ups, and the bone
// and part transforms.
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Damage/CharacterDamageCtrl.h"
#include "Title/StandIns/SfxStandInControl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrAttackTestSupport.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"

namespace CharacterDamageCtrlTest {

using namespace SfxEffectTestSupport;

using namespace ChrAttackTestSupport;

class DamageCtrlTest : public AttackWorldTest {
protected:
    void SetUp() override {
        AttackWorldTest::SetUp();
        ctrl = std::make_unique<CharacterDamageCtrl>(owner.get());
    }
    void TearDown() override {
        ctrl->EndAll();
        ctrl.reset();
        AttackWorldTest::TearDown();
    }
    const AttackHitRecord* Hit(zk_uint32 i) const { return hits->FindHit(ctrl->GetHits()[i].hitHandle); }
    // A chain of rows first .. first + count - 1, each pointing at the next.
    static std::vector<DamageRowSpec> Chain(zk_uint32 first, zk_uint32 count, zk_float32 secondRadius) {
        std::vector<DamageRowSpec> rows;
        for (zk_uint32 i = 0; i < count; ++i) {
            DamageRowSpec row;
            row.id = first + i;
            row.next = i + 1 < count ? static_cast<zk_int32>(first + i + 1) : 0;
            row.secondRadius = secondRadius;
            rows.push_back(row);
        }
        return rows;
    }
    std::unique_ptr<CharacterDamageCtrl> ctrl;
};

TEST_F(DamageCtrlTest, AMissingFirstRowGivesNoSerialAndChainsStopAtAVisitedRow) {
    EXPECT_EQ(ctrl->StartAttack(Attack(100)), 0);
    EXPECT_EQ(ctrl->GetNextSerial(), 1);

    // Three rows with a second volume each, the last pointing back at the first.
    std::vector<DamageRowSpec> rows = Chain(100, 3, 0.25f);
    rows[2].next = 100;
    DamageRows(rows);
    const zk_uint32 firstId = hits->GetNextHitId();
    EXPECT_EQ(ctrl->StartAttack(Attack(100)), 1);
    EXPECT_EQ(ctrl->GetNextSerial(), 2);
    ASSERT_EQ(ctrl->GetHits().size(), 6u);
    EXPECT_EQ(hits->GetNextHitId(), firstId + 6);
    const zk_int32 kinds[6] = {26, 30, 26, 30, 26, 30};
    for (zk_uint32 i = 0; i < 6; ++i) {
        EXPECT_EQ(ctrl->GetHits()[i].attackSerial, 1);
        EXPECT_EQ(ctrl->GetHits()[i].isSecondHit, i % 2);
        ASSERT_NE(Hit(i), nullptr);
        EXPECT_EQ(Hit(i)->desc.layer, kinds[i]);
        EXPECT_EQ(Hit(i)->desc.damageParamId, 100 + static_cast<zk_int32>(i / 2));
    }
    // A second volume links to its row's first.
    EXPECT_EQ(Hit(1)->desc.linkedHitId, ctrl->GetHits()[0].hitHandle);
    EXPECT_EQ(Hit(0)->desc.linkedHitId, 0u);
    EXPECT_TRUE(ctrl->IsAttackActive(1));

    // Ending lets the manager finish them, or removes them at once.
    ctrl->EndAttack(1, true);
    EXPECT_FALSE(ctrl->IsAttackActive(1));
    EXPECT_EQ(hits->GetHitCount(), 6);
    for (const AttackHitRecord& record : hits->GetHits()) EXPECT_EQ(record.removalRequested, 1);
    EXPECT_EQ(ctrl->StartAttack(Attack(100)), 2);
    ctrl->EndAttack(2, false);
    EXPECT_EQ(hits->GetHitCount(), 6);
}

TEST_F(DamageCtrlTest, AFullListDropsTheNewVolumeAndOnlyAFirstVolumeEndsTheChain) {
    // 17 first volumes: the 17th is registered, removed at once, and the 18th row is never read.
    DamageRows(Chain(200, 18, 0.0f));
    zk_uint32 before = hits->GetNextHitId();
    ctrl->StartAttack(Attack(200));
    EXPECT_EQ(ctrl->GetHits().size(), 16u);
    EXPECT_EQ(hits->GetHitCount(), 16);
    EXPECT_EQ(hits->GetNextHitId(), before + 17);
    ctrl->EndAll();
    EXPECT_EQ(hits->GetHitCount(), 0);

    // Seven rows of two, one of one, then a row whose second volume is the 17th: it goes, the
    // walk goes on, and the next row's first volume (also over) ends it.
    std::vector<DamageRowSpec> rows = Chain(300, 11, 0.25f);
    rows[7].secondRadius = 0.0f;
    DamageRows(rows);
    before = hits->GetNextHitId();
    ctrl->StartAttack(Attack(300));
    EXPECT_EQ(ctrl->GetHits().size(), 16u);
    EXPECT_EQ(hits->GetHitCount(), 16);
    EXPECT_EQ(hits->GetNextHitId(), before + 14 + 1 + 2 + 1);
}

TEST_F(DamageCtrlTest, FirstVolumesTakeTheRequestsOrFilledModifiersAndSecondVolumesAFreshBlock) {
    DamageRows({{.id = 400, .secondRadius = 0.5f}});
    AttackRequest request = Attack(400);
    request.modifiers.additive[0] = 1.0f;
    request.modifiers.additive[1] = 2.0f;
    request.modifiers.id = 77;
    ctrl->StartAttack(request);
    EXPECT_EQ(Hit(0)->modifiers.additive[1], 2.0f);
    EXPECT_EQ(Hit(0)->modifiers.id, 77);
    EXPECT_TRUE(owner->filledRows.empty());
    const HitDamageModifiers fresh;
    EXPECT_EQ(Hit(1)->modifiers.id, fresh.id);
    EXPECT_EQ(Hit(1)->modifiers.additive[1], 0.0f);

    // With computeModifiers the additive values are cleared and filled for the row.
    request.computeModifiers = 1;
    ctrl->EndAll();
    ctrl->StartAttack(request);
    EXPECT_EQ(owner->filledRows, std::vector<zk_int32>{400});
    EXPECT_EQ(Hit(0)->modifiers.additive[0], 5.0f);
    EXPECT_EQ(Hit(0)->modifiers.additive[1], 0.0f);
    EXPECT_EQ(Hit(0)->modifiers.id, 77);
    EXPECT_EQ(Hit(1)->modifiers.additive[0], 0.0f);
}

TEST_F(DamageCtrlTest, RegistrationsCarryShapeFlagsHandGroupAndTheRemappedTeam) {
    DamageRows({{.id = 500,
                 .firstSource = 1,
                 .firstShape = 1,
                 .firstRadius = 0.5f,
                 .firstLength = 2.0f,
                 .flags = 0x04,
                 .rowInt = 33,
                 .rowFloat = 0.25f},
                {.id = 501, .firstRadius = 0.5f}});
    owner->collisionGroup = 9;
    owner->attributes.teamByte = 3;
    struct Case {
        zk_uint8 first;
        zk_uint8 second;
        zk_int32 team;
    };
    const Case cases[] = {{0, 0, 3},
                          {1, 0, ChrAttributeTable::GetSlotA(3)},
                          {0, 1, ChrAttributeTable::GetSlotB(3)},
                          {1, 1, ChrAttributeTable::GetSlotA(3)}};
    for (const Case& c : cases) {
        owner->attributes.firstRemapFlag = c.first;
        owner->attributes.secondRemapFlag = c.second;
        AttackRequest request = Attack(500, 4);
        request.firstRadiusScale = 2.0f;
        request.firstLengthScale = 3.0f;
        ctrl->StartAttack(request);
        const AttackHitRecord* capsule = Hit(0);
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->desc.attackAttributes[0], c.team);
        EXPECT_EQ(capsule->desc.categoryBits, 0x1Fu);
        ctrl->EndAll();
    }
    ctrl->StartAttack(Attack(500, 4));
    const AttackHitRecord* capsule = Hit(0);
    EXPECT_EQ(capsule->desc.shape.kind, 1);
    EXPECT_EQ(capsule->desc.shape.radius, 0.5f);
    EXPECT_EQ(capsule->desc.shape.pointB[2], 2.0f);
    EXPECT_EQ(capsule->desc.systemGroup, 0);  // the row asks for no owner group
    EXPECT_EQ(capsule->desc.groupId, 33);
    EXPECT_EQ(capsule->desc.rehitInterval, 0.25f);
    EXPECT_EQ(capsule->desc.attackAttributes[1], 1);  // slot 4 is the right hand
    ctrl->EndAll();
    ctrl->StartAttack(Attack(500, 1));
    EXPECT_EQ(Hit(0)->desc.attackAttributes[1], 2);
    ctrl->StartAttack(Attack(501, 1));
    EXPECT_EQ(Hit(1)->desc.attackAttributes[1], 0);  // own model: no hand
    EXPECT_EQ(Hit(1)->desc.systemGroup, 9);
    EXPECT_EQ(Hit(1)->desc.shape.kind, 0);
}

TEST_F(DamageCtrlTest, VolumesFollowTheirDummyPolygonsAndDisabledBodyPolygonsDropThem) {
    DamageRows({{.id = 600,
                 .firstSource = 0,
                 .firstPoly = 1,
                 .secondSource = 0,
                 .secondPoly = 2,
                 .secondRadius = 0.5f},
                {.id = 601, .firstSource = 1, .firstPoly = 1}});
    owner->AddOwn(1, At(1.0f, 2.0f, 3.0f));
    owner->AddEquip(0, 1, At(4.0f, 5.0f, 6.0f));
    ctrl->StartAttack(Attack(600));
    ctrl->StartAttack(Attack(601));
    ASSERT_EQ(ctrl->GetHits().size(), 3u);
    EXPECT_EQ(ctrl->GetHits()[2].sourceKind, kAttackSourceEquip);

    owner->own[1][0].matrix = At(1.0f, 2.0f, 9.0f);
    owner->counters[CharacterDamageCtrl::kSecondHitPauseCounter] = 1;
    ctrl->Update();
    EXPECT_EQ(hits->FindHit(ctrl->GetHits()[0].hitHandle)->paused, 0);
    EXPECT_EQ(hits->FindHit(ctrl->GetHits()[1].hitHandle)->paused, 1);

    // Disabling polygon 1 drops the body volume on the next update, not the equipment one.
    const zk_uint32 body = ctrl->GetHits()[0].hitHandle;
    owner->disabled.push_back({0, 1});
    ctrl->Update();
    EXPECT_EQ(hits->FindHit(body), nullptr);
    ASSERT_EQ(ctrl->GetHits().size(), 2u);
    for (const AttackHitEntry& entry : ctrl->GetHits()) EXPECT_NE(entry.hitHandle, body);
    // A first volume on a disabled body polygon is never made; its row's second volume neither.
    ctrl->EndAll();
    EXPECT_EQ(ctrl->StartAttack(Attack(600)), 3);
    EXPECT_TRUE(ctrl->GetHits().empty());
}

TEST_F(DamageCtrlTest, TraceDummyPolygonsMakeTrailsForTheFirstRowOnly) {
    DamageRows({{.id = 700, .next = 701, .traceEffect = 900}, {.id = 701, .traceEffect = 900}});
    owner->AddOwn(160, At(0.0f, 0.0f, 0.0f));
    owner->AddOwn(161, At(0.0f, 1.0f, 0.0f));
    owner->AddOwn(162, At(0.0f, 2.0f, 0.0f));
    owner->AddOwn(165, At(0.0f, 5.0f, 0.0f));
    const zk_int32 serial = ctrl->StartAttack(Attack(700));
    ASSERT_EQ(ctrl->GetEffects().size(), 2u);
    EXPECT_EQ(EffectsOf(900), 2);
    EXPECT_EQ(ctrl->GetEffects()[0].dummyPolyId, 160);
    EXPECT_EQ(ctrl->GetEffects()[1].dummyPolyId, 165);
    for (const AttackEffectEntry& entry : ctrl->GetEffects())
        EXPECT_EQ(entry.placement, AttackEffectEntry::kTrail);
    for (const AttackEffectEntry& entry : ctrl->GetEffects())
        EXPECT_EQ(SfxRootOf(entry.effect.GetInstance())->GetCategory(), 0);

    // 160 has two further polygons, 165 none: three points and nothing.
    ctrl->Update();
    const FFX::FXEffectInstance* trail = ctrl->GetEffects()[0].effect.GetInstance();
    ASSERT_NE(UserDataOf(trail), nullptr);
    EXPECT_EQ(UserDataOf(trail)->pointCount, 3);
    EXPECT_EQ(UserDataOf(trail)->point2.y, 2.0f);
    EXPECT_EQ(UserDataOf(ctrl->GetEffects()[1].effect.GetInstance())->pointCount, 0);

    FFX::FXEffectInstance* instance = ctrl->GetEffects()[0].effect.GetInstance();
    ctrl->EndAttack(serial, true);
    EXPECT_TRUE(ctrl->GetEffects().empty());
    EXPECT_TRUE(IsGone(effects, instance));
    EXPECT_FALSE(IsEmitting(instance));
}

TEST_F(DamageCtrlTest, WithoutTraceDummyPolygonsTheEffectSitsOnTheVolumeOrAtItsFarEnd) {
    DamageRows({{.id = 710, .firstLength = 2.0f, .traceEffect = 901},
                {.id = 711, .firstLength = 2.0f, .traceEffect = 902, .traceAtFarEnd = 1}});
    // Polygon 1 at (1, 0, 0) facing world +x.
    Matrix44 turned = At(1.0f, 0.0f, 0.0f);
    turned.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    turned.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    owner->AddOwn(1, turned);
    ctrl->StartAttack(Attack(710));
    ctrl->StartAttack(Attack(711));
    ASSERT_EQ(ctrl->GetEffects().size(), 2u);
    const FFX::FXEffectInstance* near = LastEffectOf(901);
    const FFX::FXEffectInstance* far = LastEffectOf(902);
    EXPECT_EQ(MatrixOf(near).row[3].x, 1.0f);
    EXPECT_EQ(MatrixOf(far).row[3].x, 3.0f);
    EXPECT_EQ(ctrl->GetEffects()[1].placement, AttackEffectEntry::kAtFarEnd);

    owner->own[1][0].matrix.row[3].x = 5.0f;
    ctrl->Update();
    EXPECT_EQ(MatrixOf(far).row[3].x, 7.0f);
    EXPECT_EQ(MatrixOf(near).row[3].x, 5.0f);
    // Nothing is made while the effect system is switched off.
    effects->SetSwitchByte(0);
    ctrl->StartAttack(Attack(710));
    EXPECT_EQ(ctrl->GetEffects().size(), 2u);
}

TEST_F(DamageCtrlTest, AColourRowPicksTheDummyPolygonOfItsColour) {
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageSfxTraceDummyPolyColorParam,
                                     {ColourRow(5, 0x12, 0x34, 0x56)}));
    owner->AddOwn(160, At(1.0f, 0.0f, 0.0f), 0xFF000000u);
    owner->AddOwn(160, At(7.0f, 0.0f, 0.0f), 0xFF123456u);
    owner->AddEquip(2, 160, At(9.0f, 0.0f, 0.0f), 0xFF123456u);
    owner->world = At(-1.0f, 0.0f, 0.0f);
    Matrix44 m;
    EXPECT_TRUE(ctrl->GetDummyPolyTransform(&m, kAttackSourceOwn, 160, 0, 5));
    EXPECT_EQ(m.row[3].x, 7.0f);
    EXPECT_TRUE(ctrl->GetDummyPolyTransform(&m, kAttackSourceOwn, 160, 0, 0));
    EXPECT_EQ(m.row[3].x, 1.0f);
    // An unknown colour row looks up without a colour.
    EXPECT_TRUE(ctrl->GetDummyPolyTransform(&m, kAttackSourceOwn, 160, 0, 6));
    EXPECT_EQ(m.row[3].x, 1.0f);
    EXPECT_TRUE(ctrl->GetDummyPolyTransform(&m, kAttackSourceEquip, 160, 2, 5));
    EXPECT_EQ(m.row[3].x, 9.0f);
    // Not found: the owner's world matrix.
    EXPECT_FALSE(ctrl->GetDummyPolyTransform(&m, kAttackSourceEquip, 160, 3, 5));
    EXPECT_EQ(m.row[3].x, -1.0f);
    EXPECT_FALSE(ctrl->GetDummyPolyTransform(&m, kAttackSourceNone, 160, 0, 0));
}

TEST_F(DamageCtrlTest, PartTransformsFindTheirBonesOrFallBack) {
    owner->world = At(5.0f, 0.0f, 0.0f);
    // Without a sword bone part 0 is the origin, not the character.
    EXPECT_EQ(ctrl->GetPartTransform(0).position.x, 0.0f);
    EXPECT_EQ(ctrl->GetPartTransform(0).scale.x, 1.0f);
    EXPECT_EQ(ctrl->GetPartTransform(1).position.x, 5.0f);
    owner->bones = {{"r_hand_sword", At(0.0f, 1.0f, 0.0f)}, {"L_Foot", At(0.0f, 0.0f, 2.0f)}};
    EXPECT_EQ(ctrl->GetPartTransform(0).position.x, 5.0f);
    EXPECT_EQ(ctrl->GetPartTransform(0).position.y, 1.0f);
    EXPECT_EQ(ctrl->GetPartTransform(6).position.z, 2.0f);
    owner->bones.insert(owner->bones.begin(), {"Sword", At(0.0f, 3.0f, 0.0f)});
    EXPECT_EQ(ctrl->GetPartTransform(0).position.y, 3.0f);
    // Other parts: the owner, its scale the lengths of its axis rows.
    owner->world.row[0].x = 2.0f;
    EXPECT_EQ(ctrl->GetPartTransform(9).scale.x, 2.0f);
    EXPECT_EQ(ctrl->GetPartTransform(9).position.x, 5.0f);
    EXPECT_EQ(ctrl->GetBoneTransform(-1).position.x, 5.0f);
    // The pose array, or the owner without one.
    EXPECT_EQ(ctrl->GetPoseTransform(0).position.x, 5.0f);
    owner->pose = {At(0.0f, 0.0f, 8.0f)};
    EXPECT_EQ(ctrl->GetPoseTransform(0).position.z, 8.0f);
    EXPECT_EQ(ctrl->GetPoseTransform(-1).position.x, 5.0f);
}

}  // namespace CharacterDamageCtrlTest
