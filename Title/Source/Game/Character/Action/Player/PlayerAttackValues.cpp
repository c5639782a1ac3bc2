/*
 * Turns a player's attack request into the numbers the hit code needs: stamina cost and drain,
 * attack and guard values, damage blocks, spell ids and cast strength. Inputs come from raw
 * parameter rows read by byte offset, where a missing row or an offset past the end reads as zero,
 * so most formulas fall to zero rather than fail. BindCharacter gathers a character's rows, stats
 * and calculator into the environment that the formulas then read. ComputeAttackValues must run
 * before the guard, damage and cast functions for the same request, because it stores the stamina
 * cost from which they derive their shortfall. The damage functions build blocks and hand them to
 * a step sink.
 */
#include "Title/Source/Game/Character/Action/Player/PlayerAttackValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

zk_float32 PlayerParamRow::F32(zk_uint32 offset) const {
    // The offset is compared with the size before the subtraction, since both are unsigned and the
    // difference would otherwise wrap to a huge number. With size 10 and offset 8, 10 - 8 = 2 is
    // below 4, so the read yields 0.
    if (data == nullptr || offset > size || size - offset < 4) return 0.0f;
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(data + offset);
    zk_float32 value;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules that a
    // pointer cast would.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

zk_int32 PlayerParamRow::I32(zk_uint32 offset) const {
    if (data == nullptr || offset > size || size - offset < 4) return 0;
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + offset));
}

zk_uint16 PlayerParamRow::U16(zk_uint32 offset) const {
    if (data == nullptr || offset > size || size - offset < 2) return 0;
    return ZKUT::LoadLittleEndian16(data + offset);
}

zk_uint8 PlayerParamRow::U8(zk_uint32 offset) const {
    // A single byte needs no remaining-length test; an offset below the size is enough.
    if (data == nullptr || offset >= size) return 0;
    return data[offset];
}

// ---- The game's tables.
namespace PlayerAttackValuesDetail {
// A row of a character parameter table with the bytes its image holds from it on.
PlayerParamRow CharacterRow(ChrParamSlot slot, zk_int32 id) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    // Negative ids stop here because the lookup takes an unsigned id, and -1 would become
    // 4294967295.
    if (characters == nullptr || id < 0) return {};
    const ParamTable table = characters->GetParamTable(slot);
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    return PlayerParamRow(row, static_cast<zk_uint32>(table.BytesFrom(row)));
}

// Returns a pointer into the hit manager, not a copy, or null while the world or the manager does
// not exist.
DamageParamContainer* DamageContainer() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    return hits != nullptr ? &hits->GetDamageParams() : nullptr;
}
}  // namespace PlayerAttackValuesDetail

PlayerParamRow GamePlayerAttackTables::FindStaminaCostRow(zk_int32 id) const {
    return PlayerAttackValuesDetail::CharacterRow(ChrParamSlot::WeaponStaminaCostParam, id);
}

PlayerParamRow GamePlayerAttackTables::FindDamageRow(zk_int32 id) const {
    // The container hands out only rows that hold every field its readers use.
    return PlayerParamRow(FindDamageParamRow(id), DamageParamContainer::kDamageRowSize);
}

PlayerParamRow GamePlayerAttackTables::FindDamageCtrlRow(zk_int32 id) const {
    return PlayerParamRow(FindDamageSubParamRow(id), DamageParamContainer::kDamageCtrlRowSize);
}

PlayerParamRow GamePlayerAttackTables::GetDamageGlobalRow() const {
    DamageParamContainer* container = PlayerAttackValuesDetail::DamageContainer();
    if (container == nullptr) return {};
    return PlayerParamRow(container->GetFirstRow(DamageParamContainer::kDamageAdjustParam),
                          DamageParamContainer::kDamageAdjustRowSize);
}

// Ids of 0 and below count as absent without a lookup, so ResolveSpellIds keeps the row's own id
// when an offset sum is not positive.
bool GamePlayerAttackTables::HasBulletParam(zk_int32 id) const {
    GameWorld* game = GetGameWorld();
    BulletManager* bullets = game != nullptr ? game->GetBulletManager() : nullptr;
    return bullets != nullptr && id > 0 && bullets->GetBulletParam(id) != nullptr;
}

PlayerParamRow GamePlayerAttackTables::FindCurrencyCostRow(zk_int32 id) const {
    return PlayerAttackValuesDetail::CharacterRow(ChrParamSlot::SpellVyreConsumeParam, id);
}

// ---- The formulas.
namespace PlayerAttackValuesDetail {
// Field offsets the row field tables do not list.
// WeaponTypeParam: the guard level byte.
inline constexpr zk_uint32 kGuardLevelAt = 162;
// SpellParam: the type word (0-4 choose the spell-type factors and hit-point changes).
inline constexpr zk_uint32 kSpellTypeAt = 8;
// The currency-cost row's mode byte.
inline constexpr zk_uint32 kCostModeAt = 0;

// Both comparisons are false for NaN, so a NaN passes through unchanged.
zk_float32 Clamp01(zk_float32 x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Gives the share left after a percentage is taken away: 30 becomes 0.7, 100 or more becomes 0,
// and a negative value becomes 1. A field missing from its row reads 0 and so also gives 1.
zk_float32 Percent(zk_float32 value) {
    return Clamp01((100.0f - value) * 0.01f);
}

// Picks one of the calculator's three evaluations by op; a value other than 1 or 2 goes to the
// third. Without a calculator the result is 1, which leaves the products built on it unchanged.
zk_float32 Evaluate(const PlayerAttackEnv& env, zk_int32 op, zk_int32 query, zk_int32 hand, zk_int32 mode,
                    zk_float32 shortfall) {
    if (env.calculator == nullptr) return 1.0f;
    const ChrParamQuery q{query, hand, mode, shortfall};
    switch (op) {
    case 1: return env.calculator->EvaluateFirst(q);
    case 2: return env.calculator->EvaluateSecond(q);
    default: return env.calculator->EvaluateThird(q);
    }
}

bool IsRangedSubType(zk_int32 subType) {
    return subType >= 8 && subType <= 11;
}

// Falls back to one shared, constant default object, so callers can read fields without a null
// test. The reference otherwise points at the caller's own stats and lives only as long as they
// do.
const PlayerAttackStats& Stats(const PlayerAttackEnv& env) {
    static const PlayerAttackStats kDefaults{};
    return env.stats != nullptr ? *env.stats : kDefaults;
}

const PlayerAttackStatusInputs& Status(const PlayerAttackEnv& env) {
    static const PlayerAttackStatusInputs kDefaults{};
    return env.status != nullptr ? *env.status : kDefaults;
}

// The damage row's value of a damage type (the sum of its entries naming it).
zk_float32 RowValueOfType(const PlayerParamRow& row, zk_int32 type) {
    // The row holds three entries: the type bytes start at 25 and the matching 32-bit values at
    // 12. With types 0, 0, 2 and values 50, 20, 30, type 0 gives 70, type 2 gives 30 and type 1
    // gives 0.
    zk_float32 sum = 0.0f;
    for (zk_uint32 i = 0; i < 3; ++i) {
        if (row.U8(25 + i) == type) sum += static_cast<zk_float32>(row.I32(12 + 4 * i));
    }
    return sum;
}

// Differs from testing the sum against zero: an entry that names the type with a value of 0 still
// counts.
bool RowNamesType(const PlayerParamRow& row, zk_int32 type) {
    for (zk_uint32 i = 0; i < 3; ++i) {
        if (row.U8(25 + i) == type) return true;
    }
    return false;
}

// The override pair index (0: bit 7, 1: bit 9, 2: bit 8) of a sub-type; -1 for none.
zk_int32 OverridePairIndex(zk_int32 subType, zk_uint32 word) {
    if (subType == 8) return (word & (1u << 7)) != 0 ? 0 : -1;
    // Sub-type 9 tries its own bit first and then falls through to bit 8, which it shares with 10
    // and 11. With both bits set it gets pair 1, with bit 8 alone pair 2.
    if (subType == 9 && (word & (1u << 9)) != 0) return 1;
    if (subType >= 9 && subType <= 11) return (word & (1u << 8)) != 0 ? 2 : -1;
    return -1;
}

// The non-player damage: the row's values by type, the first 13 scaled by ChrParam +216.
void FillPlainDamage(const PlayerAttackEnv& env, const PlayerAttackTables& tables, zk_int32 damageId,
                     PlayerDamageBlock& block) {
    const PlayerParamRow row = tables.FindDamageRow(damageId);
    if (!row) return;
    for (zk_uint32 i = 0; i < 3; ++i) {
        const zk_uint8 type = row.U8(25 + i);
        // The type byte comes straight from the row and is used as an array index, so values
        // outside the table are dropped.
        if (type < HitDamageModifiers::kDamageKindCount) {
            block.modifiers.additive[type] += static_cast<zk_float32>(row.I32(12 + 4 * i));
        }
    }
    const zk_float32 factor = env.chrParam.F32(216);
    // Scales the whole array, including anything it held on entry, so the block should arrive with
    // fresh additive values. A missing ChrParam row makes the factor 0 and clears them.
    for (zk_float32& value : block.modifiers.additive) value *= factor;
}
}  // namespace PlayerAttackValuesDetail

namespace PlayerAttack {
namespace D = PlayerAttackValuesDetail;

PlayerParamRow FindCharacterParamRow(ChrParamSlot slot, zk_int32 id) {
    return D::CharacterRow(slot, id);
}

// Resets all three outputs and then fills them from the character. The environment keeps pointers
// to the stats and status objects passed in, so both must outlive it. With a null character the
// defaults remain and no tables are set, which makes FillDamageValues return at once.
void BindCharacter(PlayerAttackEnv& env, PlayerAttackStats& stats, PlayerAttackStatusInputs& status,
                   const CharacterCtrl* character) {
    // Static because the environment keeps a pointer to it after this function returns.
    static const GamePlayerAttackTables kTables;
    env = PlayerAttackEnv{};
    stats = PlayerAttackStats{};
    status = PlayerAttackStatusInputs{};
    env.stats = &stats;
    env.status = &status;
    if (character == nullptr) return;
    // A character without player game data keeps the default stats, while its rows and calculator
    // are still bound below.
    if (const PlayerGameData* data = PlayerCtrl::GameDataOf(character)) {
        for (zk_int32 i = 0; i < 9; ++i) stats.p[i] = static_cast<zk_float32>(data->GetAttackValue(i));
        for (zk_int32 i = 0; i < 4; ++i) stats.q[i] = static_cast<zk_float32>(data->GetAttackValue2(i));
        stats.guardFactor = data->GetGuardFactor();
        stats.castFactor = data->GetCastFactor();
        stats.hitPointsAt99 = static_cast<zk_float32>(PlayerGameData::GetHitPointValueAll99());
        stats.currency = data->GetCurrency();
    }
    // Only the cast multiplier is taken from the record here; the other status inputs keep their
    // defaults unless the caller sets them.
    if (const ChrStatusRecord* record = character->GetStatusRecord()) status.castMultiplier = record->castMultiplier;
    env.calculator = character->GetGameParamCalculator();
    env.tables = &kTables;
    env.equipment = character->GetEquipData();
    // The character tables keep only rows that own their required sizes, which cover every
    // field read here.
    env.chrParam = PlayerParamRow(character->GetMainRow(), GetChrParamRequiredRowSize(ChrParamSlot::ChrParam));
    env.chrMove = PlayerParamRow(character->GetMoveRow(), GetChrParamRequiredRowSize(ChrParamSlot::ChrMoveParam));
    env.chrCommon =
        PlayerParamRow(character->GetCommonRow(), GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam));
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    env.playerCommon = characters != nullptr ? PlayerParamRow(characters->GetPlayerCommonParam(),
                                                              GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam))
                                             : PlayerParamRow{};
    // Zero in this column sends FillDamageValues down the plain path, which uses neither weapon
    // nor attributes.
    env.chrTypeColumn3 = ChrType::GetTraits(character->GetChrType()).column3;
    const ChrPhysicalProxy* proxy = character->GetPhysicalProxy();
    if (proxy != nullptr) {
        const Vector4& v = proxy->GetMeasuredVelocity();
        // The length of the velocity over x, y and z. ComputeStaminaDrain uses it for kind 5;
        // without a proxy the default speed stays.
        env.proxySpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
}

// Without a spell the result is -1, which matches none of the types 0 to 4, so callers need no
// separate test.
zk_int32 SpellType(const PlayerAttackRequest& request) {
    return request.spell ? request.spell.I32(PlayerAttackValuesDetail::kSpellTypeAt) : -1;
}

// Maps a style and a kind to a byte offset in the stamina cost row, or -1 when either is out of
// range. Each style from 2 to 6 owns a 40-byte group of ten floats; kinds 11 to 23 share the
// floats from 200 to 248 across styles, and 24 and 25 share 252. Style 3, kind 8 gives 40 + 28 + 4
// = 72.
zk_int32 StyleKindOffset(zk_int32 style, zk_int32 kind) {
    if (style < 2 || style > 6 || kind < 1 || kind > 25) return -1;
    if (kind >= 24) return 252;
    if (kind >= 11) return 200 + (kind - 11) * 4;
    const zk_int32 base = (style - 2) * 40;
    if (kind <= 6) return base + (kind - 1) * 4;
    // Kind 10 sits between kinds 6 and 7 in the group, so kinds 7 to 9 follow it at 28, 32 and 36.
    if (kind == 10) return base + 24;
    return base + 28 + (kind - 7) * 4;
}

// Returns the uncovered share of the cost, from 0 to 1: cost 40 with stamina 30 gives 0.25. The
// negated comparisons also catch NaN: a NaN cost counts as no shortfall, a NaN stamina as a full
// one.
zk_float32 StaminaShortfall(zk_float32 cost, zk_float32 stamina) {
    if (!(cost > 0.0f) || stamina >= cost) return 0.0f;
    if (!(stamina > 0.0f)) return 1.0f;
    return (cost - stamina) / cost;
}

zk_float32 RequestShortfall(const PlayerAttackRequest& request) {
    return StaminaShortfall(request.staminaCost, request.usableStamina);
}

// Multiplies a per-style, per-kind row value, a weapon factor and a calculator factor. An unknown
// style or kind, or a sub-type outside 1 to 12, leaves its factor at 0 and makes the cost 0.
zk_float32 ComputeStaminaCost(const PlayerAttackEnv& env, const PlayerAttackRequest& request) {
    zk_float32 t = 0.0f;
    const zk_int32 offset = StyleKindOffset(request.style, request.kind);
    if (env.tables != nullptr && offset >= 0) {
        const PlayerParamRow row = env.tables->FindStaminaCostRow(request.weapon.I32(60));
        t = row.F32(static_cast<zk_uint32>(offset));
    }
    zk_float32 w = 0.0f;
    if (request.subType >= 1 && request.subType <= 7) {
        w = request.weapon.F32(52);
    } else if (request.subType >= 8 && request.subType <= 12) {
        w = request.weapon.F32(56);
    }
    // The shortfall passed here rests on the cost already held by the request, since the caller
    // stores the new one only after this returns.
    const zk_float32 k = D::Evaluate(env, 2, 11, request.hand, 2, RequestShortfall(request));
    return t * w * k;
}

// The sub-type selects which weapon type fields are paired with which movement fields, and the
// motion row then scales the products. A sub-type with no branch leaves kind at 0 and gets a
// default block, as does sub-type 12 with a spell whose byte 184 is 0.
PlayerAttackValueBlock ComputeAttackValueBlock(const PlayerAttackEnv& env, const PlayerAttackRequest& request) {
    const PlayerParamRow& w = request.weaponType;
    const PlayerParamRow& m = env.chrMove;
    const PlayerParamRow& s = request.spell;
    zk_int32 kind = 0;
    zk_float32 a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, fifth = 0.0f;
    const zk_int32 sub = request.subType;
    if (sub == 1 || sub == 4) {
        kind = 4;
        c = w.F32(232) * m.F32(188);
        d = w.F32(236) * m.F32(192);
    } else if (sub == 2 || sub == 5) {
        kind = 3;
        a = w.F32(224) * m.F32(180);
        b = w.F32(228) * m.F32(184);
        c = w.F32(232) * m.F32(188);
        d = w.F32(236) * m.F32(192);
    } else if (sub == 3) {
        kind = 1;
        a = w.F32(240) * m.F32(196);
        b = w.F32(248) * m.F32(204);
        c = w.F32(244) * m.F32(200);
        d = w.F32(252) * m.F32(208);
    } else if (sub == 7) {
        kind = 3;
        a = w.F32(224) * m.F32(180);
        b = w.F32(228) * m.F32(184);
    } else if (sub == 9 && request.ammunition) {
        kind = 5;
        a = w.F32(260) * m.F32(216);
        b = w.F32(264) * m.F32(212);
    } else if (D::IsRangedSubType(sub) || sub == 16 || sub == 17) {
        kind = 2;
        a = w.F32(260) * m.F32(216);
        b = w.F32(264) * m.F32(212);
        // These three are shares left after a percentage, not products with the movement row: a
        // field of 30 gives 0.7.
        c = D::Percent(w.F32(276));
        d = D::Percent(w.F32(280));
        fifth = D::Percent(w.F32(284));
    } else if (sub == 12 && !s) {
        kind = 2;
        a = w.F32(260) * m.F32(216);
        b = w.F32(264) * m.F32(212);
        // Without a spell row there are no percentages to read, so fixed halves stand in for them.
        c = d = fifth = 0.5f;
    } else if (sub == 12 && s.U8(184) != 0) {
        kind = 2;
        a = w.F32(260) * m.F32(216);
        b = w.F32(264) * m.F32(212);
        c = D::Percent(s.F32(212));
        d = D::Percent(s.F32(216));
        fifth = D::Percent(s.F32(220));
    }
    PlayerAttackValueBlock block;
    if (kind == 0) return block;
    const PlayerParamRow& motion = request.motion;
    block.kind = kind;
    // The motion floats at 16 and 20 alternate over the four values, while fifth is not scaled.
    // Without a motion row a to d become 0, but the kind and the rates are still set.
    block.a = a * motion.F32(16);
    block.b = b * motion.F32(20);
    block.c = c * motion.F32(16);
    block.d = d * motion.F32(20);
    block.fifth = fifth;
    block.rates[0] = w.F32(288) * m.F32(236);
    // The middle two rates are read in crossed order: index 1 comes from 296 and 244, index 2 from
    // 292 and 240.
    block.rates[1] = w.F32(296) * m.F32(244);
    block.rates[2] = w.F32(292) * m.F32(240);
    block.rates[3] = w.F32(300) * m.F32(248);
    block.finalWord = motion.I32(24);
    return block;
}

void ComputeStaminaRates(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_float32 (&out)[2][2]) {
    const zk_float32 shortfall = RequestShortfall(request);
    const zk_uint32 percentAt[2] = {32, 36};
    const zk_int32 queries[2] = {13, 14};
    for (zk_int32 i = 0; i < 2; ++i) {
        // The motion row stores the cap as a whole percentage, so 80 limits the rate to 0.8.
        // Without a motion row the cap is 1.
        const zk_float32 limit =
            request.motion ? static_cast<zk_float32>(request.motion.I32(percentAt[i])) * 0.01f : 1.0f;
        out[i][0] = std::min(D::Evaluate(env, 1, queries[i], request.hand, 2, shortfall), limit);
        out[i][1] = 0.0f;
    }
}

// Takes two base values from the spell row if there is one, otherwise from the motion row, and
// scales them. The second is always scaled by the calculator; the first is scaled by movement
// speed for kind 5 and by the calculator for other kinds.
void ComputeStaminaDrain(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_float32 (&out)[2]) {
    const zk_float32 shortfall = RequestShortfall(request);
    zk_float32 x, y;
    if (request.spell) {
        x = request.spell.F32(224);
        y = request.spell.F32(228);
    } else {
        x = request.motion.F32(8);
        y = request.motion.F32(12);
    }
    y *= D::Evaluate(env, 3, 8, request.hand, 2, shortfall);
    if (request.kind == 5) {
        const zk_float32 v = env.proxySpeed;
        const zk_float32 lo = env.playerCommon.F32(132);
        const zk_float32 hi = env.chrMove.F32(72);
        zk_float32 f;
        // Testing the low bound first and the high bound second means the division runs only when
        // lo < v < hi, so hi - lo is above 0 even if the rows hold equal or reversed bounds.
        if (v <= lo) {
            f = 0.0f;
        } else if (v >= hi) {
            f = 1.0f;
        } else {
            f = (v - lo) / (hi - lo);
        }
        const zk_float32 lowRate = env.playerCommon.F32(136);
        const zk_float32 highRate = env.playerCommon.F32(140);
        // Blends linearly between the two rates. With bounds 2 and 6 and speed 3, f is 0.25, and
        // rates of 1 and 2 give a factor of 1.25.
        x *= lowRate + (highRate - lowRate) * f;
    } else {
        x *= D::Evaluate(env, 3, 7, request.hand, 2, shortfall);
    }
    out[0] = x;
    out[1] = y;
}

PlayerAttackValues ComputeAttackValues(const PlayerAttackEnv& env, PlayerAttackRequest& request) {
    PlayerAttackValues values;
    // Has to come first: the rates, the calculator value and the drain below all derive their
    // shortfall from the cost stored here. This is why the request is taken by non-const
    // reference.
    request.staminaCost = ComputeStaminaCost(env, request);
    values.staminaCost = request.staminaCost;
    values.block = ComputeAttackValueBlock(env, request);
    ComputeStaminaRates(env, request, values.staminaRates);
    values.ammunitionValue = static_cast<zk_float32>(request.motion.I32(28)) * 0.01f;
    values.motionValue = static_cast<zk_float32>(request.motion.I32(40)) * 0.01f;
    values.calculatorValue = D::Evaluate(env, 1, 27, request.hand, 2, RequestShortfall(request));
    ComputeStaminaDrain(env, request, values.drain);
    values.drainFlag = 0;
    return values;
}

PlayerGuardValues ComputeGuardValues(const PlayerAttackEnv& env, const PlayerAttackRequest& request) {
    PlayerGuardValues guard;
    const zk_float32 shortfall = RequestShortfall(request);
    guard.staminaValue = request.weaponType.F32(204) * D::Evaluate(env, 3, 6, request.hand, 2, shortfall);
    // Without a motion row the rate keeps its default; the stamina value and the level do not
    // depend on one.
    if (request.motion) {
        guard.rate = D::Stats(env).guardFactor * request.motion.F32(8) *
                     D::Evaluate(env, 3, 9, request.hand, 0, shortfall);
    }
    zk_uint8 level = request.weaponType.U8(D::kGuardLevelAt);
    // Hand 0 selects the left weapon and any other value the right one.
    const zk_int32 equipHand = request.hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    // A positive second value on that hand's weapon raises the level one step: 10 to 20, 20 to 30,
    // 30 to 40. Level 40 is the ceiling, and levels outside these steps stay as they are.
    if (env.equipment != nullptr && env.equipment->GetWeaponSecondValue(equipHand) > 0.0f) {
        if (level == 10) {
            level = 20;
        } else if (level == 20) {
            level = 30;
        } else if (level == 30 || level == 40) {
            level = 40;
        }
    }
    guard.level = level;
    return guard;
}

// Combines reinforcement, attributes, base damage and the damage row into one block. An id of 0,
// absent tables or a missing row returns early and leaves the block as the caller passed it, so
// callers hand in a fresh one.
void FillDamageValues(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_int32 damageId,
                      bool withMask, PlayerDamageBlock& block) {
    if (damageId == 0 || env.tables == nullptr) return;
    const PlayerAttackTables& tables = *env.tables;
    if (env.chrTypeColumn3 == 0) {
        // This path adds only to the additive values; it writes no extras and leaves the filled
        // flag alone.
        D::FillPlainDamage(env, tables, damageId, block);
        return;
    }
    // 1. The rows.
    const PlayerParamRow row = tables.FindDamageRow(damageId);
    if (!row) return;
    // The first word of the damage row is the id of its control row.
    const PlayerParamRow control = tables.FindDamageCtrlRow(row.I32(0));
    const PlayerParamRow global = tables.GetDamageGlobalRow();
    // The hand test also keeps later indexing in range, since the additions and multipliers are
    // looked up by hand.
    if (!control || !global) return;
    // The point of the hand; other hands stop here.
    if (request.hand != 0 && request.hand != 1) return;
    const zk_uint32 pointAt = request.hand == 0 ? 84 : 96;
    const zk_float32 px = request.weaponType.F32(pointAt);
    const zk_float32 py = request.weaponType.F32(pointAt + 4);
    const zk_float32 pz = request.weaponType.F32(pointAt + 8);
    const PlayerAttackStats& stats = D::Stats(env);
    const PlayerAttackStatusInputs& status = D::Status(env);
    const zk_float32 shortfall = RequestShortfall(request);

    // 2. R, the reinforcement bonuses.
    zk_float32 r[kSlotCount] = {};
    // For a non-zero sameWeapon, or without equipment, the bonuses stay 0 and the attribute part
    // stands alone.
    if (request.sameWeapon == 0 && env.equipment != nullptr) env.equipment->GetReinforceBonuses(request.detail, r);
    // 3. A, the attribute part, from the detail's reinforcement sub-block.
    const zk_uint8 index = request.detail.reinforceIndex;
    zk_uint32 sub = 0;
    bool hasSub = true;
    // Finds the 36-byte sub-block for the reinforcement index: index 2 starts at 80, index 9 at
    // 296 + 36 = 332. An index above 10 has none, and e then returns 0 for each factor.
    if (index < 8) {
        sub = 8 + 36u * index;
    } else if (index <= 10) {
        sub = 296 + 36u * (index - 8u);
    } else {
        hasSub = false;
    }
    const PlayerParamRow& rein = request.detail.reinforceRow;
    auto e = [&](zk_uint32 offset) { return hasSub ? rein.F32(sub + offset) : 0.0f; };
    const zk_float32* p = stats.p;
    const zk_float32* q = stats.q;
    zk_float32 a[kSlotCount] = {};
    // Path 9 takes the stat directly, with no factor from the reinforcement row; path 8 adds one
    // further scaled stat to the usual two.
    if (request.detail.path == 9) {
        a[0] = p[2];
    } else {
        a[0] = p[1] * e(4) + p[0] * e(0);
        if (request.detail.path == 8) a[0] += p[3] * e(32);
    }
    a[1] = p[3] * e(8);
    a[2] = p[5] * e(12);
    a[3] = p[4] * e(16);
    const zk_int32 spellType = PlayerAttack::SpellType(request);
    // Spell types 3 and 4 use their own stat; the rest, and attacks without a spell, use p[6].
    a[4] = e(20) * (spellType == 3 ? p[7] : (spellType == 4 ? p[8] : p[6]));
    a[5] = q[2] * e(24);
    a[6] = q[1] * e(28);
    a[7] = q[0];
    a[8] = 0.0f;
    a[9] = q[3];
    const zk_float32* additions = env.handAdditions[request.hand];
    const zk_float32 multiplier = env.hasSpEffectOwner ? env.handMultipliers[request.hand] : 1.0f;
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        // The addition comes before the multiplier and is scaled by it: 100 with an addition of 10
        // and a multiplier of 1.2 gives 132. Without an effect owner the multiplier is 1 and the
        // value stays as it is.
        if (env.hasSpEffectOwner) a[i] += additions[i];
        a[i] *= multiplier;
    }
    // 4. B, the weapon part.
    zk_float32 b[kSlotCount] = {};
    if (env.equipment != nullptr) env.equipment->GetBaseDamage(request.detail, b);
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        // The same additions count here as percentages, so 10 raises the weapon part by 0.1.
        if (env.hasSpEffectOwner) b[i] += additions[i] * 0.01f;
        if (withMask && !D::RowNamesType(row, kSlotDamageTypes[i])) b[i] = 0.0f;
        // Comes last so that a negative addition cannot push the weapon part below 0.
        if (b[i] < 0.0f) b[i] = 0.0f;
    }
    // 7. D.
    const zk_float32 u = D::Evaluate(env, 3, 2, request.hand, 2, shortfall);
    const zk_float32 dFactor = px * u * env.chrParam.F32(216);
    // 5, 8. T and V; G for types 10-12.
    zk_float32 v[kSlotCount];
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        const zk_float32 t = D::RowValueOfType(row, kSlotDamageTypes[i]);
        // The row's flat value joins after the weapon multiplication and shares the final factor.
        // With r 20, a 80, b 1.5, t 10 and dFactor 0.5 the result is (100 * 1.5 + 10) * 0.5 = 80.
        v[i] = std::max(0.0f, ((r[i] + a[i]) * b[i] + t) * dFactor);
    }
    zk_float32 g[3];
    for (zk_int32 i = 0; i < 3; ++i) g[i] = std::max(0.0f, D::RowValueOfType(row, 10 + i) * dFactor);
    // 9. L and Q.
    const zk_float32 l = request.weapon.F32(144);
    // Rescales values to a basis of 100 hit points: with 2000 the factor is 0.05, and 400 becomes
    // 20. If the stat is not above 0 the factor is 0 instead of dividing by it, so the additive
    // values of types 6 to 12 vanish.
    const zk_float32 qFactor = stats.hitPointsAt99 > 0.0f ? 100.0f / stats.hitPointsAt99 : 0.0f;
    // 10. The block, by damage type.
    zk_float32* add = block.modifiers.additive;
    zk_float32* rates = block.modifiers.rates;
    // Slots 0 to 4 match the damage types of the same number. From slot 5 on they shift, because
    // type 5 is read directly from the damage row.
    for (zk_int32 i = 0; i < 5; ++i) {
        add[i] = v[i];
        rates[i] = b[i] * l;
    }
    // Type 5 skips the weapon, attribute and scaling steps and uses the row's plain sum.
    add[5] = D::RowValueOfType(row, 5);
    rates[5] = 0.0f;
    add[6] = v[5] * qFactor;
    add[7] = v[6] * qFactor;
    add[8] = v[7] * qFactor;
    // Slot 9 feeds type 9; slot 8 has no additive value of its own and appears only in the rate of
    // type 12.
    add[9] = v[9] * qFactor;
    rates[6] = b[5] * l;
    rates[7] = b[6] * l;
    rates[8] = b[7] * l;
    rates[9] = b[9] * l;
    for (zk_int32 i = 0; i < 3; ++i) add[10 + i] = g[i] * qFactor;
    // Types 10 and 11 reuse the rates of types 3 and 6, so both copies must follow the assignments
    // above.
    rates[10] = rates[3];
    rates[11] = rates[6];
    rates[12] = b[8] * l;
    // 11. The further entries.
    PlayerDamageExtras& x = block.extras;
    x.weaponFactor = request.weapon.F32(140);
    x.lowHpFactor = status.lowHpBaseFactor;
    // The threshold is inclusive: at 20 percent with a threshold of 20 the multiplier applies.
    if (status.hitPointPercent <= static_cast<zk_float32>(status.lowHpThreshold)) x.lowHpFactor *= status.lowHpMultiplier;
    // The range test guards the array index; without a spell the type is -1 and the factor is 1.
    const zk_float32 spellTypeFactor = spellType >= 0 && spellType <= 4 ? status.spellTypeFactors[spellType] : 1.0f;
    x.spellFactor = request.weapon.F32(128) * spellTypeFactor;
    x.typeFactor = request.weaponType.F32(108) * (control.U8(0) == 1 ? status.controlRowFactor : 1.0f);
    x.damageKind = status.damageKind;
    x.hand = request.hand;
    // The hand point's three components go to different results: px into the damage factor, py
    // here and pz into the point factor below.
    x.globalFactor = global.F32(12) * request.weapon.F32(132) * py * D::Evaluate(env, 3, 1, request.hand, 2, shortfall);
    x.pointFactor = pz * request.weapon.F32(136) * u;
    x.thirdFactor = request.weapon.F32(148) * D::Evaluate(env, 3, 3, request.hand, 2, shortfall);
    const zk_int32 pair = D::OverridePairIndex(request.subType, status.overrideWord);
    x.hasOverridePair = pair >= 0;
    if (pair >= 0) {
        x.overridePair[0] = status.overridePairs[pair][0];
        x.overridePair[1] = status.overridePairs[pair][1];
    }
    // A spell uses the fixed sound 1 instead of the weapon type's byte.
    x.hitSound = request.spell ? 1 : request.weaponType.U8(161);
    x.controlWord = control.I32(12);
    // Set last, past every early return, so the flag means that all the values above were written.
    block.filled = true;
}

// Builds a complete step block from scratch. It returns false only without a motion row; true does
// not promise damage values, as FillDamageValues may have stopped early.
bool BuildStepBlock(const PlayerAttackEnv& env, const PlayerAttackRequest& request, zk_int32 attackId,
                    zk_int32 damageId, bool withMask, PlayerDamageBlock& block) {
    if (!request.motion) return false;
    // Clears whatever the caller had put in the block, so presets must be written after this call.
    block = PlayerDamageBlock{};
    block.attackId = attackId;
    block.hand = request.hand;
    block.reachFactor = request.weapon.F32(64);
    if (request.subType == 12 && request.spell) block.castReachFactor = request.spell.F32(180) * block.reachFactor;
    // For sub-type 12 the spell must also allow the push through its byte 186; without a spell row
    // that byte reads 0 and there is no push.
    if (request.weaponType.I32(256) != 0 && (request.subType != 12 || request.spell.U8(186) != 0)) {
        block.hasPush = true;
        block.push = request.motion.F32(24);
    }
    if (D::IsRangedSubType(request.subType)) {
        const PlayerAttackStatusInputs& status = D::Status(env);
        // Sub-type 8 looks at bit 7, sub-type 9 at bit 9, and 10 and 11 at bit 8.
        const zk_uint32 bit = request.subType == 8 ? 7u : (request.subType == 9 ? 9u : 8u);
        if ((status.overrideWord & (1u << bit)) != 0) {
            block.hasOverrideRates = true;
            for (zk_int32 i = 0; i < 3; ++i) block.overrideRates[i] = status.overrideRates[i];
        }
    }
    FillDamageValues(env, request, damageId, withMask, block);
    return true;
}

// Repeats an attack with the other hand's weapon: motion, style, spell and stamina cost stay,
// while the hand and its weapon rows come from otherHand.
PlayerAttackRequest MirrorRequest(const PlayerAttackRequest& request, const PlayerAttackRequest& otherHand) {
    PlayerAttackRequest mirrored = request;
    mirrored.hand = otherHand.hand;
    mirrored.detail = otherHand.detail;
    mirrored.weapon = otherHand.weapon;
    mirrored.weaponType = otherHand.weaponType;
    mirrored.actionCategory = otherHand.actionCategory;
    // The base depends on the original hand, not the mirrored one: 5 when the original is hand 1,
    // otherwise 0.
    const zk_int32 base = request.hand == 1 ? 5 : 0;
    mirrored.firstStepBase = base;
    mirrored.secondStepBase = base;
    return mirrored;
}

// Works in two passes over the motion row: first it sets three attack slots by damage id, then it
// registers three steps by attack and damage id. Returns the first step's attack id, or 0 if the
// second pass is skipped.
zk_int32 RegisterDamageSteps(const PlayerAttackEnv& env, const PlayerAttackRequest& request,
                             PlayerAttackStepSink& sink) {
    if (!request.motion) return 0;
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_int32 damageId = request.motion.I32(44 + 4u * static_cast<zk_uint32>(i));
        PlayerDamageBlock block;
        // Written before the fill, which does not touch these rates; they therefore reach the sink
        // even when the damage id is 0.
        for (zk_int32 k = 0; k < 4; ++k) {
            block.modifiers.furtherRates[k] = request.weapon.F32(152 + 4u * static_cast<zk_uint32>(k));
        }
        FillDamageValues(env, request, damageId, false, block);
        sink.SetAttackSlot(request.firstStepBase + i, damageId, block, request.hand, request.staminaCost);
    }
    // Either flag being non-zero ends the work after the slots, with no steps registered.
    if (request.sameWeapon != 0 || request.usableWeapon != 0) return 0;
    zk_int32 pendingId = 0;
    for (zk_int32 i = 0; i < 3; ++i) {
        // Each step is a pair of 32-bit ids, attack first: step 1 reads 64 and 68.
        const zk_uint32 at = 56 + 8u * static_cast<zk_uint32>(i);
        const zk_int32 attackId = request.motion.I32(at);
        const zk_int32 damageId = request.motion.I32(at + 4);
        PlayerDamageBlock block;
        if (BuildStepBlock(env, request, attackId, damageId, false, block)) {
            sink.RegisterStep(request.secondStepBase + i, block, request.hand);
        }
        if (i == 0) pendingId = attackId;
    }
    return pendingId;
}

// Reads the attack and damage ids for a style from the ammunition row. Either output pointer may
// be null, and on failure neither is written.
bool GetRangedStep(const PlayerAttackRequest& request, zk_int32* attackId, zk_int32* damageId) {
    zk_uint32 word;
    switch (request.style) {
    case 3: word = 5; break;
    case 4: word = 9; break;
    case 5: word = 13; break;
    case 2:
    case 6: word = 1; break;
    default: return false;
    }
    if (!request.ammunition) return false;
    if (attackId != nullptr) *attackId = request.ammunition.I32(4 * word);
    // Word numbers are turned into byte offsets, with the damage id two words after the attack id:
    // style 3 reads bytes 20 and 28.
    if (damageId != nullptr) *damageId = request.ammunition.I32(4 * (word + 2));
    return true;
}

bool RegisterRangedStep(const PlayerAttackEnv& env, const PlayerAttackRequest& request, PlayerAttackStepSink& sink,
                        zk_int32* attackId) {
    zk_int32 id = 0;
    zk_int32 damageId = 0;
    if (!GetRangedStep(request, &id, &damageId)) return false;
    PlayerDamageBlock block;
    if (!BuildStepBlock(env, request, id, damageId, false, block)) return false;
    // A ranged attack has a single step, so it goes to the base position without an index. The
    // attack id is handed out only after the step is registered.
    sink.RegisterStep(request.secondStepBase, block, request.hand);
    if (attackId != nullptr) *attackId = id;
    return true;
}

// Returns the id offset for a button and style, where 0 means keep the base id. For styles 2 to 6,
// button 2 lies 100 above button 1; an unknown button or style gives 0.
zk_int32 SpellOffset(zk_int32 button, zk_int32 style) {
    static constexpr zk_int32 kOffsets[2][7] = {{0, 0, 0, 200, 400, 600, 0}, {0, 0, 100, 300, 500, 700, 100}};
    if ((button != 1 && button != 2) || style < 0 || style > 6) return 0;
    return kOffsets[button - 1][style];
}

// Takes one of two routes. With a currency cost row, the covered share of the cost picks one entry
// that serves as both bullet and damage id; otherwise the spell row's ids are used, shifted by
// button and style where the shifted ids exist.
PlayerSpellIds ResolveSpellIds(const PlayerAttackEnv& env, const PlayerAttackRequest& request) {
    PlayerSpellIds ids;
    const PlayerParamRow& spell = request.spell;
    const bool paired = request.style == 6 || (request.style == 3 && request.hand == 0);
    const zk_int32 costId = spell.I32(252);
    const PlayerParamRow cost =
        env.tables != nullptr && costId > 0 ? env.tables->FindCurrencyCostRow(costId) : PlayerParamRow{};
    if (cost) {
        const zk_int32 reference = cost.I32(4);
        const zk_uint32 currency = D::Stats(env).currency;
        // A reference amount not above 0 has no share to compare; it counts as fully covered.
        const zk_float32 f = reference > 0 ? (static_cast<zk_float32>(reference) - static_cast<zk_float32>(currency)) /
                                                 static_cast<zk_float32>(reference)
                                           : 0.0f;
        // Each set holds five 4-byte entries, so the paired set begins 20 bytes later, at 28.
        const zk_uint32 first = paired ? 8 + 20 : 8;
        zk_int32 entry = 0;
        const zk_uint8 mode = cost.U8(D::kCostModeAt);
        // Mode 0 charges the reference amount and picks by the uncovered share: 0.1 takes slot 1,
        // 0.7 slot 3, and no currency at all slot 4.
        if (mode == 0) {
            const zk_uint32 slot = f <= 0.0f ? 0 : (f <= 0.2f ? 1 : (f <= 0.6f ? 2 : (f < 1.0f ? 3 : 4)));
            entry = cost.I32(first + 4 * slot);
            ids.currencyCost = reference > 0 ? static_cast<zk_uint32>(reference) : 0;
        } else if (mode == 1) {
            const zk_float32 g = 1.0f - f;
            const zk_uint32 slot = g > 1.0f ? 0 : (g > 0.7f ? 1 : (g > 0.4f ? 2 : (g > 0.0f ? 3 : 4)));
            entry = cost.I32(first + 4 * slot);
            ids.currencyCost = currency;
        } else {
            // Other modes still set a cost, but the entry stays 0 and so do both ids.
            ids.currencyCost = reference > 0 ? static_cast<zk_uint32>(reference) : 0;
        }
        ids.bulletId = entry;
        ids.damageId = entry;
        return ids;
    }
    zk_int32 e = paired ? spell.I32(256) : spell.I32(12);
    zk_int32 d = paired ? spell.I32(260) : spell.I32(16);
    const zk_int32 o = SpellOffset(request.button, request.style);
    if (o != 0 && env.tables != nullptr) {
        // Ids come from the row; the sum wraps rather than overflow (no such id exists anyway).
        const zk_int32 eo = static_cast<zk_int32>(static_cast<zk_uint32>(e) + static_cast<zk_uint32>(o));
        const zk_int32 dd = static_cast<zk_int32>(static_cast<zk_uint32>(d) + static_cast<zk_uint32>(o));
        // The two ids are checked separately, so one may shift while the other keeps its base. For
        // button 2 and style 3 the offset is 300: a bullet id of 5000 becomes 5300 only if that
        // row exists.
        if (env.tables->HasBulletParam(eo)) e = eo;
        if (env.tables->FindDamageRow(dd)) d = dd;
    }
    ids.bulletId = e;
    ids.damageId = d;
    return ids;
}

// Multiplies the caller's entry value by a per-button, per-style factor, the spell's own factor,
// the cast stats and the calculator. A style outside 2 to 6, or a missing common or spell row,
// gives 0.
zk_float32 ComputeCastStrength(const PlayerAttackEnv& env, const PlayerAttackRequest& request,
                               zk_float32 castEntryFloat) {
    // Buttons 1 and 3 share the first float of each style's pair; any other button reads the one 4
    // bytes later.
    const bool first = request.button == 1 || request.button == 3;
    zk_uint32 at = 0;
    switch (request.style) {
    case 3: at = first ? 572 : 576; break;
    case 4: at = first ? 580 : 584; break;
    case 5: at = first ? 588 : 592; break;
    case 2:
    case 6: at = first ? 564 : 568; break;
    default: return 0.0f;
    }
    const zk_float32 h = env.chrCommon.F32(at);
    return castEntryFloat * h * request.spell.F32(268) * D::Stats(env).castFactor *
           D::Evaluate(env, 2, 10, request.hand, 1, RequestShortfall(request)) * D::Status(env).castMultiplier;
}
}  // namespace PlayerAttack
