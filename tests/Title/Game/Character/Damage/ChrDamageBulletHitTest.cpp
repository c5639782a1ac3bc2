// The damage reaction controller against bullets and with its effects, in a running game with
// bullets: the refusal of an ending bullet, block flags and the block effect, the shield angle (in
// degrees), reflection, the follow-up bullet, kept hit effects, the critical position (its angle
// in radians, on a dummy polygon of the defender's model), the parry rule of the guarding weapon,
// the attack power's inputs, and the action controller handing received hits to the controller.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/StandIns/SfxStandInControl.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ChrDamageBulletHitTestDetail {

using ZKTest::ChrParamRow;

constexpr zk_int32 kDamageId = 1000;
constexpr zk_int32 kControlId = 77;
constexpr zk_int32 kBulletId = 10;
constexpr zk_float32 kPi = 3.14159265f;

// A model with one dummy polygon (id 5) at a position, facing a direction.
class DummyModel : public ZKTest::TestCharacterModelCtrl {
public:
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        (void)reference;
        if (id != 5) return false;
        query.Set(&entry, ModelMatrixMath::Identity(), 0);
        return true;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 index, const Matrix44& reference) override {
        return index == 0 && FindDummyPoly(query, 5, reference);
    }
    Flver::MdlDmyEntry entry{};
};

class Character : public ZKTest::DamageTestCharacter {
public:
    using DamageTestCharacter::DamageTestCharacter;
    ~Character() override { m_modelCtrl = nullptr; }
    void SetModel(CharacterModelCtrl* model) { m_modelCtrl = model; }
    void Face(zk_float32 yaw) {
        Matrix44 m = Matrix44::Identity();
        m.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
        m.row[2] = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
        m.row[3] = GetWorldMatrix().row[3];
        SetWorldMatrix(m);
    }
};

// Answers one kept effect (id 300) per request; records the requests.
class Resolver : public ChrDamageEffectResolver {
public:
    HitReactionSet Resolve(const ChrHitEffectRequest& request) const override {
        requests.push_back(request);
        HitReactionSet set;
        set.effects[0] = {300, 1};
        return set;
    }
    mutable std::vector<ChrHitEffectRequest> requests;
};

// Records the attack power the amounts are handed.
class PowerCtrl : public ChrDamageActionCtrl {
public:
    ChrAttackPower power;

protected:
    void ComputeDamage(ChrDamageValues* values, const DamageSource& source, const HitContext& context,
                       const ReactionRequest& request, const ChrAttackPower& p) override {
        power = p;
        ChrDamageActionCtrl::ComputeDamage(values, source, context, request, p);
    }
};

class DamageBulletTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        SetChrDamageServices(&services);
        defender = Add(50, 14);
        attacker = Add(51, 14);
        defender->common.F32(428, 1.0f);  // the front half-angle
        defender->SetParams();
        ASSERT_TRUE(ctrl.Initialise(defender));
        ctrl.SetEffectResolver(&resolver);
        Bullets({BulletTestSupport::BulletRow(kBulletId).F32(72, 10.0f)});
        LoadRows(ChrParamRow(kControlId, ZKTest::kDamageCtrlParamRowSize));
    }
    void TearDown() override {
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        BulletWorldTest::TearDown();
    }
    Character* Add(zk_uint32 slot, zk_int8 type) {
        owned.push_back(std::make_unique<Character>(slot, characters->GetNextSerial()));
        Character* c = owned.back().get();
        c->SetChrType(type);
        c->AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(c));
        return c;
    }
    void LoadRows(const ChrParamRow& control, ChrParamRow damage = BulletTestSupport::DamageRow(kDamageId)) {
        damage.I32(0, kControlId).U8(0x40, 0x08);
        Damages({damage});
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {control}));
    }
    // A bullet of the attacker at (0, 1, -2) flying along +z.
    BulletObject* Shoot() {
        BulletCreateInfo info = Info(kBulletId, kDamageId, {0.0f, 1.0f, -2.0f, 1.0f});
        info.owner = attacker;
        BulletObject* bullet = bullets->CreateBullet(info, 0);
        EXPECT_NE(bullet, nullptr);
        return bullet;
    }
    ChrDamageHitRecord Hit(GameEntity* from) const {
        ChrDamageHitRecord hit;
        hit.damageRowId = kDamageId;
        hit.attacker = GameEntityHandle::FromEntity(from);
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
            for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
                if (ChrAttributeTable::GetKind(a, d) == ChrAttributeTable::kKindFriendly) {
                    hit.teamByte = static_cast<zk_uint8>(a);
                    defender->attributes.teamByte = static_cast<zk_uint8>(d);
                    return hit;
                }
        return hit;
    }
    DamageResult Receive(const ChrDamageHitRecord& hit) {
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result;
    }

    RecordingChrDamageServices services;
    Resolver resolver;
    std::vector<std::unique_ptr<Character>> owned;
    Character* defender = nullptr;
    Character* attacker = nullptr;
    PowerCtrl ctrl;
};

}  // namespace ChrDamageBulletHitTestDetail

using namespace ChrDamageBulletHitTestDetail;

TEST_F(DamageBulletTest, AnEndingBulletIsRefusedAndAMatchedBlockFlagPlaysItsBlockEffect) {
    BulletObject* bullet = Shoot();
    ASSERT_NE(bullet, nullptr);
    services.bulletMode = 2;
    DamageResult result = Receive(Hit(bullet));
    EXPECT_EQ(result.guardResult, 0);
    services.bulletMode = 0;
    EXPECT_EQ(Receive(Hit(bullet)).guardResult, kGuardResultTaken);

    // Condition 12 blocks value 2, which damage row byte 26 holds: block kind 2, its effect id.
    LoadRows(ChrParamRow(kControlId, ZKTest::kDamageCtrlParamRowSize),
             BulletTestSupport::DamageRow(kDamageId).U8(26, 2));
    defender->status.SetCondition(ChrCondition::SpellParryKind1, true);
    defender->status.blockEffectIds[1] = 321;
    GetSfxStandInControl().createdSfx.clear();
    result = Receive(Hit(bullet));
    EXPECT_EQ(result.guardResult, kGuardResultParried);
    ASSERT_EQ(GetSfxStandInControl().createdSfx.size(), 1u);
    EXPECT_EQ(GetSfxStandInControl().createdSfx[0].effectId, 321);
    // Another condition matches nothing: no block, no effect.
    defender->status.SetCondition(ChrCondition::SpellParryKind1, false);
    defender->status.SetCondition(ChrCondition::SpellParryKind0, true);
    GetSfxStandInControl().createdSfx.clear();
    EXPECT_EQ(Receive(Hit(bullet)).guardResult, kGuardResultTaken);
    // Counter 78 holds every effect back, the block itself stays.
    defender->status.SetCondition(ChrCondition::SpellParryKind1, true);
    defender->status.requestCounters[78] = 1;
    GetSfxStandInControl().createdSfx.clear();
    EXPECT_EQ(Receive(Hit(bullet)).guardResult, kGuardResultParried);
    for (const auto& made : GetSfxStandInControl().createdSfx.List()) EXPECT_NE(made.effectId, 321);
}

TEST_F(DamageBulletTest, TheShieldAngleLimitIsInDegrees) {
    BulletObject* bullet = Shoot();
    ASSERT_NE(bullet, nullptr);
    services.bulletByte260 = 1;
    defender->main.U8(251, 1).F32(276, 30.0f);
    defender->SetParams();
    ChrDamageHitRecord hit = Hit(bullet);
    hit.attackKind = 1;
    struct Case {
        zk_float32 yawDegrees;
        zk_uint8 control3;
        zk_uint8 want;
    } cases[] = {
        {0.0f, 0, kGuardResultParried},   // facing along the bullet
        {20.0f, 0, kGuardResultParried},  // inside 30 degrees
        {40.0f, 0, kGuardResultTaken},    // outside 30 degrees (but well inside 30 radians)
        {0.0f, 1, kGuardResultTaken},     // control byte 3 = 1 cannot be shielded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yawDegrees);
        LoadRows(ChrParamRow(kControlId, ZKTest::kDamageCtrlParamRowSize).U8(3, c.control3));
        defender->Face(c.yawDegrees * kPi / 180.0f);
        EXPECT_EQ(Receive(hit).guardResult, c.want);
    }
}

TEST_F(DamageBulletTest, AReflectingBulletIsPlayedAndAFollowUpLinkSpawnsABullet) {
    BulletObject* bullet = Shoot();
    ASSERT_NE(bullet, nullptr);
    ChrDamageHitRecord hit = Hit(bullet);
    hit.attackKind = 1;
    hit.dummyPolyId = 7;
    services.bulletByte263 = 1;
    defender->main.U8(250, 1);
    defender->SetParams();
    EXPECT_EQ(Receive(hit).played, 1);
    // Played (kind 4) spawns no follow-up bullet.
    EXPECT_EQ(bullets->GetFollowUpBulletCount(), 0);
    defender->status.requestCounters[57] = 1;
    EXPECT_EQ(Receive(hit).played, 0);

    // A plain taken hit by a linked bullet asks for one, from the root owner at the hit.
    services.followUpLink = true;
    services.followUpWord = 44;
    services.followUpDirection = {0.0f, 0.0f, 1.0f, 1.0f};
    Receive(hit);
    ASSERT_EQ(bullets->GetFollowUpBulletCount(), 1);
    const BulletManager::FollowUpBulletRequest& request = bullets->GetLastFollowUpBullet();
    EXPECT_EQ(request.owner.GetEntity(), attacker);
    EXPECT_EQ(request.dummyPolyId, 7);
    EXPECT_EQ(request.bulletWord, 44);
    EXPECT_EQ(request.kind, 0);
    EXPECT_EQ(request.direction.z, 1.0f);
    // A character's hit has no link to follow.
    Receive(Hit(attacker));
    EXPECT_EQ(bullets->GetFollowUpBulletCount(), 1);
}

TEST_F(DamageBulletTest, HitEffectsAreKeptOnTheCharacter) {
    ASSERT_TRUE(ChrType::HasBodyEffects(defender->GetChrType()));
    for (zk_int32 i = 0; i < 12; ++i) Receive(Hit(attacker));
    EXPECT_EQ(resolver.requests.size(), 12u);
    EXPECT_EQ(ctrl.GetHitEffects()->GetCount(), ChrKeptHitEffects::kCapacity);
    // Counter 78 holds them back.
    defender->status.requestCounters[78] = 1;
    Receive(Hit(attacker));
    EXPECT_EQ(resolver.requests.size(), 12u);
}

TEST_F(DamageBulletTest, TheCriticalAngleLimitIsInRadians) {
    DummyModel model;
    model.entry.position = {0.0f, 1.0f, 0.0f, 1.0f};
    model.entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
    defender->SetModel(&model);
    attacker->SetWorldMatrix(Matrix44::Identity());
    defender->common.I32(672, 3).I32(676, 5).F32(684, 2.0f).F32(688, 0.5f);
    defender->SetParams();
    struct Case {
        zk_float32 angle;
        zk_float32 distance;
        zk_uint8 reversed;
        bool want;
    } cases[] = {
        {0.3f, 1.0f, 0, true},        // inside 0.5 rad (0.5 degrees would refuse it)
        {0.7f, 1.0f, 0, false},       // outside 0.5 rad
        {-0.3f, 1.0f, 0, true},       // either side
        {0.3f, 3.0f, 0, false},       // too far from the dummy polygon
        {0.3f + kPi, 1.0f, 1, true},  // byte 680 turns the facing round
        {0.3f, 1.0f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        defender->common.U8(680, c.reversed);
        defender->SetParams();
        Matrix44 at = Matrix44::Identity();
        at.row[3] = {c.distance, 0.0f, 0.0f, 1.0f};
        attacker->SetWorldMatrix(at);
        const Vector4 direction = {std::sin(c.angle), 0.0f, std::cos(c.angle), 0.0f};
        EXPECT_EQ(ctrl.IsCriticalPosition(attacker, direction), c.want);
    }
    // A negative parameter word turns the test off.
    defender->common.I32(672, -1);
    defender->SetParams();
    EXPECT_FALSE(ctrl.IsCriticalPosition(attacker, {0.0f, 0.0f, 1.0f, 0.0f}));
    defender->SetModel(nullptr);
}

TEST_F(DamageBulletTest, WithoutItsOwnParryTheCharacterTakesTheGuardingWeaponsRule) {
    // Limits that take a hit from any direction.
    defender->common.F32(0x98, 4.0f).F32(0x9C, 4.0f);
    defender->SetParams();
    defender->status.requestCounters[32] = 1;
    // Weapons 1, 2 and 3 carry parry rules 1, 3 and 2 (WeaponParam byte 78).
    ChrParamTableTestSupport::ChrParamTableInstaller weaponTables(characters);
    std::vector<ZKTest::ChrParamRow> weapons;
    const zk_uint8 rules[] = {1, 3, 2};
    for (zk_uint32 i = 0; i < 3; ++i)
        weapons.push_back(ZKTest::ChrParamRow(1 + i, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(78, rules[i]));
    ASSERT_TRUE(weaponTables.Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable(weapons)));
    EquipData equip;
    equip.SetWeapon(1, 0, 1);
    defender->SetEquipData(&equip);
    // Character row word 24 is 0: the right-hand weapon's rule 1 parries any hit.
    EXPECT_EQ(Receive(Hit(attacker)).guardResult, kGuardResultParried);
    // Rule 3 takes bullets only; the left hand guards for guard side 2.
    equip.SetWeapon(1, 0, 2);
    EXPECT_EQ(Receive(Hit(attacker)).guardResult, kGuardResultTaken);
    defender->status.guardSide = 2;
    equip.SetWeapon(0, 0, 3);
    EXPECT_EQ(Receive(Hit(attacker)).guardResult, kGuardResultParried);
    // A row with its own parry (word 24 set) keeps byte 107 (0: never).
    defender->main.I32(24, 1);
    defender->SetParams();
    EXPECT_EQ(Receive(Hit(attacker)).guardResult, kGuardResultTaken);
    defender->SetEquipData(nullptr);
}

TEST_F(DamageBulletTest, TheAttackPowerCarriesTheHitsWordsTheWeaponRateAndTheChance) {
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageWeaponTypeParam,
                                     {ChrParamRow(3, 20).F32(4, 0.5f)}));
    defender->common.U8(113, 2);
    defender->SetParams();
    ChrDamageHitRecord hit = Hit(attacker);
    hit.carriedWords[0] = 12;
    hit.carriedWords[1] = -3;
    hit.weaponType = 3;
    services.chanceSuccess = true;
    Receive(hit);
    EXPECT_EQ(ctrl.power[ChrAttackPower::kCarried], 12.0f);
    EXPECT_EQ(ctrl.power[ChrAttackPower::kCarried + 1], -3.0f);
    EXPECT_FLOAT_EQ(ctrl.power[ChrAttackPower::kWeaponTypeRate], 0.5f);
    // A taken hit has the stagger byte: the attacker's success counts.
    EXPECT_EQ(ctrl.power[ChrAttackPower::kChance], 1.0f);
    services.chanceSuccess = false;
    hit.weaponType = 4;  // no row: rate 1
    Receive(hit);
    EXPECT_EQ(ctrl.power[ChrAttackPower::kChance], 0.0f);
    EXPECT_FLOAT_EQ(ctrl.power[ChrAttackPower::kWeaponTypeRate], 1.0f);
}

TEST_F(DamageBulletTest, TheActionControllerHandsReceivedHitsToItsDamageController) {
    Character* target = Add(52, 14);
    ASSERT_TRUE(target->action.Initialize());
    ChrDamageActionCtrl* damage = target->action.GetDamageActionCtrl();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->GetCharacter(), target);
    const ChrDamageHitRecord hit = Hit(attacker);
    target->attributes.teamByte = defender->attributes.teamByte;
    attacker->attributes.teamByte = hit.teamByte;
    ChrReceivedHitRecord record;
    record.damageRowId = kDamageId;
    record.attacker = hit.attacker;
    HitDamageResult result;
    target->action.OnReceiveHit(&result, &record);
    EXPECT_EQ(damage->GetLastDamageRowId(), kDamageId);
    target->action.Finalize();
    EXPECT_EQ(target->action.GetDamageActionCtrl(), nullptr);
}
