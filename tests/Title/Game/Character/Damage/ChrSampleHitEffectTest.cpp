// The sample world's hit effect through the game's hit path: a hit whose damage row names the
// sample's material row, taken by a character in a running game whose hit effect tables are the
// sample regulation's own, creates the sample hit effect at the hit and is counted as a hit
// effect; a damage row that names no material row, or an effect no binder holds, creates none.
// The sample's hit sound table gives such a hit one cue (a killing one its own), which the sample's
// sound bank holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrSampleHitEffectTestDetail {

using ZKTest::ChrParamRow;

constexpr zk_int32 kControlId = 77;
constexpr zk_int32 kNamedDamageId = 1000;
constexpr zk_int32 kPlainDamageId = 1001;

class SampleHitEffect : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        SetChrDamageServices(&services);
        defender = Add(50);
        attacker = Add(51);
        defender->SetParams();
        ASSERT_TRUE(ctrl.Initialise(defender));
        // The sample regulation's hit effect tables, as the folder holds them.
        for (const ZKTest::SampleParamTable& table : ZKTest::SampleParamTables()) {
            for (zk_int32 i : {DamageParamContainer::kDamageEffectMaterialParam,
                               DamageParamContainer::kDamageEffectSfxParam,
                               DamageParamContainer::kDamageEffectSeParam})
                if (table.name == std::string(DamageParamContainer::GetTableName(i)) + ".param")
                    ASSERT_TRUE(damageTables.DeliverImage(i, table.image)) << table.name;
        }
        ChrParamRow named = BulletTestSupport::DamageRow(kNamedDamageId);
        ZKTest::SetSampleHitEffectRow(named);
        ChrParamRow plain = BulletTestSupport::DamageRow(kPlainDamageId);
        for (ChrParamRow* row : {&named, &plain}) row->I32(0, kControlId).U8(0x40, 0x08);
        Damages({named, plain});
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam,
                                         {ChrParamRow(kControlId, ZKTest::kDamageCtrlParamRowSize)}));
    }
    void TearDown() override {
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        BulletWorldTest::TearDown();
    }
    ZKTest::DamageTestCharacter* Add(zk_uint32 slot) {
        owned.push_back(std::make_unique<ZKTest::DamageTestCharacter>(slot, characters->GetNextSerial()));
        ZKTest::DamageTestCharacter* c = owned.back().get();
        c->SetChrType(14);
        c->AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(c));
        return c;
    }
    // A hit of the attacker's with the damage row, from teams that may hit each other.
    DamageResult Receive(zk_int32 damageId) {
        ChrDamageHitRecord hit;
        hit.damageRowId = damageId;
        hit.attacker = GameEntityHandle::FromEntity(attacker);
        hit.hitPosition = {0.0f, 1.0f, -0.3f, 1.0f};
        hit.hasPosition = 1;
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
            for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
                if (ChrAttributeTable::GetKind(a, d) == ChrAttributeTable::kKindFriendly) {
                    hit.teamByte = static_cast<zk_uint8>(a);
                    defender->attributes.teamByte = static_cast<zk_uint8>(d);
                    a = d = ChrAttributeTable::kAttributeCount;
                }
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result;
    }

    RecordingChrDamageServices services;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
    ZKTest::DamageTestCharacter* defender = nullptr;
    ZKTest::DamageTestCharacter* attacker = nullptr;
    ChrDamageActionCtrl ctrl;
};

}  // namespace ChrSampleHitEffectTestDetail

using namespace ChrSampleHitEffectTestDetail;

TEST_F(SampleHitEffect, AHitNamingTheSampleRowCreatesTheSampleEffectAtTheHit) {
    ASSERT_EQ(EffectsOf(ZKTest::kSampleHitEffectId), 0);
    EXPECT_EQ(Receive(kNamedDamageId).guardResult, kGuardResultTaken);
    EXPECT_EQ(EffectsOf(ZKTest::kSampleHitEffectId), 1);
    EXPECT_EQ(hits->GetHitEffectCount(), 1);
    FFX::FXEffectInstance* effect = LastEffectOf(ZKTest::kSampleHitEffectId);
    ASSERT_NE(effect, nullptr);
    const Matrix44 placed = SfxEffectTestSupport::MatrixOf(effect);
    EXPECT_FLOAT_EQ(placed.row[3].y, 1.0f);
    EXPECT_FLOAT_EQ(placed.row[3].z, -0.3f);
    // It plays out by itself: the character keeps none.
    EXPECT_EQ(ctrl.GetHitEffects()->GetCount(), 0);
    Receive(kNamedDamageId);
    EXPECT_EQ(hits->GetHitEffectCount(), 2);
}

TEST_F(SampleHitEffect, APlainDamageRowOrAnEffectNoBinderHoldsCreatesNone) {
    EXPECT_EQ(Receive(kPlainDamageId).guardResult, kGuardResultTaken);
    EXPECT_EQ(EffectsOf(ZKTest::kSampleHitEffectId), 0);
    EXPECT_EQ(hits->GetHitEffectCount(), 0);
    // Without the test's maker of unheld effects every id is one no binder holds.
    ZKTest::ScopedOneStateEffects restored;
    ZKTest::RemoveOneStateEffects();
    EXPECT_EQ(Receive(kNamedDamageId).guardResult, kGuardResultTaken);
    EXPECT_EQ(EffectsOf(ZKTest::kSampleHitEffectId), 0);
    EXPECT_EQ(hits->GetHitEffectCount(), 0);
}

TEST_F(SampleHitEffect, TheSampleRowSelectsOneHitCueOrTheKillingOneUnlessTheHitIsGuarded) {
    // An unguarded hit of attack kind 0 on a character of the default materials (1, so that the
    // second candidate equals the first and drops out).
    ChrHitEffectRequest request;
    request.effectRow = ZKTest::kSampleHitMaterialRowId;
    request.material = 1;
    request.secondMaterial = 1;
    const ChrDamageEffectResolver resolver;
    HitReactionSet set = resolver.Resolve(request);
    ASSERT_EQ(set.sounds[0].valid, 1);
    EXPECT_EQ(std::string(set.sounds[0].sound.GetName()), ZKTest::SampleHitSoundCue());
    EXPECT_EQ(set.sounds[1].valid, 0);
    // A killing hit takes the killing cue.
    request.kill = 1;
    set = resolver.Resolve(request);
    ASSERT_EQ(set.sounds[0].valid, 1);
    EXPECT_EQ(std::string(set.sounds[0].sound.GetName()), ZKTest::SampleHitSoundCue(5));
    request.kill = 0;
    // A guarded hit (sound kind 1) takes the guard's cue.
    request.guardFlag = 1;
    set = resolver.Resolve(request);
    ASSERT_EQ(set.sounds[0].valid, 1);
    EXPECT_EQ(std::string(set.sounds[0].sound.GetName()), ZKTest::SampleHitSoundCue(1));
}
