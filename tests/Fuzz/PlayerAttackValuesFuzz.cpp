// Offers arbitrary bytes as a player attack: the request's head and its weapon, weapon type,
// action-category, motion, stamina-cost, spell and ammunition rows, the damage, control, global and
// reinforcement rows and the character's rows, each of any length (see
// Fixtures/PlayerAttackRowsInput.h), and runs every attack-value computation over them: the values,
// the guard values, the damage steps, the ranged step, the spell ids and the cast strength. Each
// row lives in a buffer of exactly its length, so a read past a row's end is caught.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/PlayerAttackRowsInput.h"
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace PlayerAttackValuesFuzzDetail {

using Input = ZKTest::PlayerAttackRowsInput;

// Every id finds the offered row (when offered); odd ids name bullets.
class Tables : public PlayerAttackTables {
public:
    PlayerParamRow FindStaminaCostRow(zk_int32) const override { return rows[Input::kStaminaCost]; }
    PlayerParamRow FindDamageRow(zk_int32) const override { return rows[Input::kDamage]; }
    PlayerParamRow FindDamageCtrlRow(zk_int32) const override { return rows[Input::kDamageCtrl]; }
    PlayerParamRow GetDamageGlobalRow() const override { return rows[Input::kDamageGlobal]; }
    bool HasBulletParam(zk_int32 id) const override { return (id & 1) != 0; }
    PlayerParamRow FindCurrencyCostRow(zk_int32) const override { return rows[Input::kCurrencyCost]; }
    PlayerParamRow rows[Input::kRowCount];
};

class Sink : public PlayerAttackStepSink {
public:
    void SetAttackSlot(zk_int32, zk_int32, const PlayerDamageBlock& block, zk_int32, zk_float32) override {
        Check(block);
    }
    void RegisterStep(zk_int32, const PlayerDamageBlock& block, zk_int32) override { Check(block); }
    // The player formula never gives negative damage (type 5 is the row's own sum, unclamped).
    static void Check(const PlayerDamageBlock& block) {
        if (!block.filled) return;
        for (zk_int32 type = 0; type < HitDamageModifiers::kDamageKindCount; ++type)
            if (type != 5 && block.modifiers.additive[type] < 0.0f) std::abort();
    }
};

zk_float32 Float(const std::uint8_t* p) {
    zk_float32 value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace PlayerAttackValuesFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PlayerAttackValuesFuzzDetail;
    if (size < Input::kHeadSize) return 0;
    // The rows, each copied into a buffer of its own length.
    std::vector<std::vector<std::uint8_t>> buffers(Input::kRowCount);
    Tables tables;
    std::size_t at = Input::kHeadSize;
    for (zk_uint32 i = 0; i < Input::kRowCount && size - at >= 2; ++i) {
        std::size_t length = static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
        if (length > size - at) length = size - at;
        if (length == 0) continue;
        buffers[i].assign(data + at, data + at + length);
        at += length;
        tables.rows[i] = PlayerParamRow(buffers[i].data(), static_cast<zk_uint32>(length));
    }

    const zk_uint8 flags = data[5];
    PlayerCalculatorFake calculator;
    calculator.evaluations[2][2] = 0.75f;
    EquipData equipment;
    for (zk_int32 i = 0; i < 10; ++i) {
        equipment.reinforceBonuses[i] = static_cast<zk_float32>(i) - 3.0f;
        equipment.baseDamage[i] = 50.0f - 12.0f * static_cast<zk_float32>(i);
    }
    equipment.weaponSecondValues[0] = equipment.weaponSecondValues[1] = 1.0f;
    PlayerAttackStats stats;
    for (zk_int32 i = 0; i < 9; ++i) stats.p[i] = static_cast<zk_float32>(10 + i);
    stats.q[0] = stats.q[3] = 2.0f;
    stats.hitPointsAt99 = 1500.0f;
    std::memcpy(&stats.currency, data + 16, sizeof stats.currency);
    PlayerAttackStatusInputs status;
    status.overrideWord = 0x380;

    PlayerAttackEnv env;
    env.calculator = &calculator;
    env.tables = &tables;
    env.equipment = &equipment;
    env.stats = &stats;
    env.status = &status;
    env.chrParam = tables.rows[Input::kChrParam];
    env.chrMove = tables.rows[Input::kChrMove];
    env.chrCommon = tables.rows[Input::kChrCommon];
    env.playerCommon = tables.rows[Input::kPlayerCommon];
    env.chrTypeColumn3 = (flags & Input::kFlagPlayerFormula) != 0 ? 1 : 0;
    env.proxySpeed = Float(data + 12);
    env.hasSpEffectOwner = (flags & Input::kFlagSpEffectOwner) != 0;
    for (zk_int32 i = 0; i < 10; ++i) env.handAdditions[0][i] = env.handAdditions[1][i] = -5.0f;

    PlayerAttackRequest request;
    request.hand = data[0] % 4;  // 3: neither hand
    request.style = data[1];
    request.button = data[2];
    request.kind = data[3];
    request.subType = data[4];
    request.sameWeapon = (flags & Input::kFlagSameWeapon) != 0;
    request.usableWeapon = (flags & Input::kFlagUsableWeapon) != 0;
    request.twoWeapon = request.kind >= 13 && request.kind <= 15;
    request.detail.reinforceIndex = data[6];
    request.detail.path = data[7];
    request.detail.reinforceRow = tables.rows[Input::kReinforce];
    request.usableStamina = Float(data + 8);
    request.weapon = tables.rows[Input::kWeapon];
    request.weaponType = tables.rows[Input::kWeaponType];
    request.actionCategory = tables.rows[Input::kActionCategory];
    request.motion = tables.rows[Input::kMotion];
    request.ammunition = tables.rows[Input::kAmmunition];
    request.spell = tables.rows[Input::kSpell];

    PlayerAttack::ComputeAttackValues(env, request);
    PlayerAttack::ComputeGuardValues(env, request);
    Sink sink;
    PlayerAttack::RegisterDamageSteps(env, request, sink);
    PlayerAttack::RegisterDamageSteps(env, PlayerAttack::MirrorRequest(request, request), sink);
    zk_int32 attackId = 0;
    zk_int32 damageId = 0;
    if (PlayerAttack::GetRangedStep(request, &attackId, &damageId)) {
        PlayerDamageBlock block;
        if (PlayerAttack::BuildStepBlock(env, request, attackId, damageId, false, block)) Sink::Check(block);
    }
    const PlayerSpellIds ids = PlayerAttack::ResolveSpellIds(env, request);
    PlayerDamageBlock spellBlock;
    if (PlayerAttack::BuildStepBlock(env, request, ids.bulletId, ids.damageId,
                                     (flags & Input::kFlagMask) != 0, spellBlock)) {
        Sink::Check(spellBlock);
    }
    PlayerAttack::ComputeCastStrength(env, request, 1.5f);
    return 0;
}
