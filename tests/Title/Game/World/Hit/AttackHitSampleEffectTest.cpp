// The sample hit effect from the attack-hit manager's dispatch: an attack volume whose damage row
// names the sample's hit effect touches a character whose damage control takes the hit, and the
// manager's frame hands it over, which creates the sample effect and counts it as a hit effect;
// the hit lands once, however long its volume touches the character.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldHitEffect.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace AttackHitSampleEffectTestDetail {

constexpr zk_int32 kDamageId = 1000;
constexpr zk_int32 kControlId = 77;

class SampleHitDispatch : public HitTestSupport::HitWorldTest {
protected:
    void SetUp() override {
        HitWorldTest::SetUp();
        SetChrDamageServices(&services);
        effects = game->GetSfxSystem();
        ASSERT_NE(effects, nullptr);
        effects->BeginLoad();
        effects->Tick();
        attacker = Add(60);
        defender = Add(61);
        defender->SetParams();
        ASSERT_TRUE(defender->action.Initialize());
        // Teams that may hit each other.
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
            for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
                if (ChrAttributeTable::GetKind(a, d) == ChrAttributeTable::kKindFriendly) {
                    attacker->attributes.teamByte = static_cast<zk_uint8>(a);
                    defender->attributes.teamByte = static_cast<zk_uint8>(d);
                    a = d = ChrAttributeTable::kAttributeCount;
                }
        ZKTest::ChrParamRow damage = DamageRow(kDamageId);
        damage.I32(0, kControlId).U8(0x40, 0x08);
        ZKTest::SetSampleHitEffectRow(damage);
        Tables({damage}, {ControlRow(kControlId)});
        for (const ZKTest::SampleParamTable& table : ZKTest::SampleParamTables()) {
            for (zk_int32 i : {DamageParamContainer::kDamageEffectMaterialParam,
                               DamageParamContainer::kDamageEffectSfxParam})
                if (table.name == std::string(DamageParamContainer::GetTableName(i)) + ".param")
                    ASSERT_TRUE(tables.DeliverImage(i, table.image)) << table.name;
        }
        body = std::make_unique<HitTestSupport::TargetBody>(defender);
    }
    void TearDown() override {
        hits->Clear();
        body.reset();
        defender->action.Finalize();
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        SetChrDamageServices(nullptr);
        HitWorldTest::TearDown();
    }
    ZKTest::DamageTestCharacter* Add(zk_uint32 slot) {
        owned.push_back(std::make_unique<ZKTest::DamageTestCharacter>(slot, characters->GetNextSerial()));
        ZKTest::DamageTestCharacter* c = owned.back().get();
        c->SetChrType(14);
        c->AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(c));
        return c;
    }
    zk_int32 EffectsOf(zk_int32 effectId) const {
        zk_int32 uses = 0;
        zk_uint8 idle = 0;
        return effects->GetEffectUse(effectId, &uses, &idle) ? uses : 0;
    }

    // The play's effects come from no binder.
    ZKTest::ScopedOneStateEffects oneState;
    RecordingChrDamageServices services;
    RaveloSfxSystem* effects = nullptr;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
    ZKTest::DamageTestCharacter* attacker = nullptr;
    ZKTest::DamageTestCharacter* defender = nullptr;
    std::unique_ptr<HitTestSupport::TargetBody> body;
};

}  // namespace AttackHitSampleEffectTestDetail

using namespace AttackHitSampleEffectTestDetail;

TEST_F(SampleHitDispatch, AnAttackTouchingACharacterShowsTheSampleHitEffect) {
    const zk_uint32 hitId = Register(Request(attacker, kDamageId));
    PXBulletBase* volume = Volume(hitId);
    ASSERT_NE(volume, nullptr);
    const Vector4 contact = {0.0f, 1.0f, -0.3f, 1.0f};
    const Vector4 normal = {0.0f, 0.0f, -1.0f, 0.0f};
    volume->OnCollisionAdded(body->body.GetRigidBody());
    volume->OnContactPoint(body->body.GetRigidBody(), nullptr, &contact, &normal);
    Frame(1.0f / 30.0f);
    EXPECT_EQ(defender->action.GetDamageActionCtrl()->GetLastDamageRowId(), kDamageId);
    EXPECT_EQ(EffectsOf(ZKTest::kSampleHitEffectId), 1);
    EXPECT_EQ(hits->GetHitEffectCount(), 1);
    // The hit took effect: it is counted as landed and strikes the character once, however many
    // frames its volume still touches it.
    EXPECT_EQ(hits->GetLandedHitCount(GameEntityHandle::FromEntity(attacker)), 1);
    for (int frame = 0; frame < 3; ++frame) {
        volume->OnContactPoint(body->body.GetRigidBody(), nullptr, &contact, &normal);
        Frame(1.0f / 30.0f);
    }
    EXPECT_EQ(hits->GetLandedHitCount(GameEntityHandle::FromEntity(attacker)), 1);
    EXPECT_EQ(hits->GetHitEffectCount(), 1);
}
