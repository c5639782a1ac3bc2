/*
 * Carries a hit on a character from its raw record to all its consequences. ReceiveHit finds the
 * parameter rows, asks whether the hit counts, settles guard, parry or critical, computes power
 * and damage, applies them, and then decides and plays the reaction, effects and reports.
 * ReceiveResolvedHit joins that path with a context and an attack power worked out elsewhere. The
 * steps share members: ComputeDamage leaves its inputs in m_inputs for the applying and effect
 * steps, and ApplyDamageValues leaves the overkill mark for the reaction and death steps. The
 * reaction has to be decided after the values are applied, because it reads the hit points,
 * stamina and break gauge that the hit left behind.
 */
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"

#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Sound/SoundObject.h"

#include <cmath>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Damage/ChrHitEffectPlayer.h"
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Damage/ChrParryActionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrDamageActionCtrlDetail {

constexpr zk_float32 kPi = 3.14159265358979f;

// Request counters and status flags read here.
constexpr zk_int32 kCounterGuard = 31;
constexpr zk_int32 kCounterParry = 32;
constexpr zk_int32 kCounterNoBulletGuard = 56;
constexpr zk_int32 kCounterNoReflection = 57;
constexpr zk_int32 kCounterNoShield = 58;
constexpr zk_int32 kCounterLockA = 70;
constexpr zk_int32 kCounterLockB = 71;
constexpr zk_int32 kCounterDown = 73;
constexpr zk_int32 kCounterRefuseA = 75;
constexpr zk_int32 kCounterRefuseB = 76;
constexpr zk_int32 kCounterNoEffects = 78;
constexpr zk_int32 kCounterStagger = 79;
constexpr zk_int32 kCounterAttackScale = 88;
// While a damage action of this type runs, hits do not wear the break gauge.
constexpr zk_int32 kDamageTypeNoBreak = 11;
// These two are motion nodes, not counters. An active dodge node forbids guarding; an active rope
// node selects the rope reaction rows and the rope death motion.
constexpr zk_int32 kSlotDodge = 10;
constexpr zk_int32 kSlotRope = 41;

constexpr zk_uint32 kBulletKind = 3;
// The bullet record's bytes: set, the bullet can be parried or caught on a shield; 1, it can be
// reflected.
constexpr zk_int32 kBulletRecordBlockable = 260;
constexpr zk_int32 kBulletRecordReflectable = 263;

const zk_uint8* Bytes(const void* row) {
    return static_cast<const zk_uint8*>(row);
}

// A missing record or an index outside the table reads as zero. Callers take zero as not
// requested, so a character without a status record is neither blocked nor refused anything by a
// counter.
zk_int32 Counter(const ChrStatusRecord* status, zk_int32 n) {
    return status != nullptr && n >= 0 && n < ChrStatusRecord::kRequestCounterCount
               ? status->requestCounters[n]
               : 0;
}
// The action controller's gauges: without one there is no poise and nothing to break.
bool HasPoise(const CharacterCtrl* character) {
    const CharacterActionCtrl* action = character->GetActionCtrl();
    const ChrPoiseCtrl* poise = action != nullptr ? action->GetPoiseCtrl() : nullptr;
    return poise != nullptr && poise->HasPoise();
}
bool IsBreakGaugeBroken(const CharacterCtrl* character) {
    const CharacterActionCtrl* action = character->GetActionCtrl();
    const ChrBreakGaugeCtrl* gauge = action != nullptr ? action->GetBreakGauge() : nullptr;
    return gauge != nullptr && gauge->IsBroken();
}
bool Flag(const ChrStatusRecord* status, ChrStatusFlag n) {
    return status != nullptr && status->GetStatusFlag(n);
}
bool Condition(const ChrStatusRecord* status, ChrCondition n) {
    return status != nullptr && status->HasCondition(n);
}
bool SlotActive(const CharacterCtrl* character, zk_int32 slot) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}
// While this bit is set, ResolveGuard counts a direct hit as guarded without testing its
// direction, and ForwardGuardHit repels with a fixed guard kind.
bool GuardPoseBit(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return motion != nullptr && (motion->perFrameWords[1] & 0x100) != 0;
}
// The damage row's attack scale counts while the character asks for it by counter or motion.
bool AttackScaleActive(const CharacterCtrl* character) {
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    return Counter(character->GetStatusRecord(), kCounterAttackScale) != 0 ||
           (motion != nullptr && (motion->perFrameWords[1] & 0x20) != 0);
}

Vector4 Position(const CharacterCtrlBase* character) {
    Vector4 p{};
    character->GetPosition(&p);
    return p;
}
Vector4 Forward(const CharacterCtrl* character) {
    Vector4 f{};
    character->GetForward(&f);
    return f;
}
// The opposite direction (w 0).
Vector4 Negated(const Vector4& v) {
    return {-v.x, -v.y, -v.z, 0.0f};
}
// The difference of two positions is a direction, so w is set to zero instead of being subtracted.
Vector4 Sub(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
Vector4 Normalised(const Vector4& v) {
    const zk_float32 n = Length3(v);
    // Written as a negated comparison so that a NaN length also ends here. A zero vector comes
    // back as zero instead of being divided by zero; (3, 0, 4) becomes (0.6, 0, 0.8).
    if (!(n > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / n, v.y / n, v.z / n, 0.0f};
}

// A character's or a bullet's position and facing; false for other entities.
bool EntityPlace(GameEntity* entity, Vector4* position, Vector4* facing) {
    if (const CharacterCtrl* character = CharacterCtrl::CastFrom(entity)) {
        *position = Position(character);
        *facing = Forward(character);
        return true;
    }
    if (const BulletObject* bullet = BulletObject::CastFrom(entity)) {
        // The bullet's matrix keeps its translation in row 3 and its forward axis in row 2.
        const Matrix44 m = bullet->GetMatrix();
        *position = m.row[3];
        *facing = m.row[2];
        return true;
    }
    // Both outputs are left unwritten here, so the caller has to look at the answer before using
    // them.
    return false;
}

// Null without a world or a hit manager. Callers then fall back to neutral results: the reaction
// level stays as it was and a weapon rate becomes 1.
DamageParamContainer* Container() {
    GameWorld* game = GetGameWorld();
    AttackHitManager* hits = game ? game->GetAttackHitManager() : nullptr;
    return hits ? &hits->GetDamageParams() : nullptr;
}

// Reads the kind from the handle alone, so it also works when the bullet no longer resolves to an
// object.
bool IsBulletEntity(const GameEntityHandle& handle) {
    return handle.GetKind() == kBulletKind;
}

// The comparison is exact on purpose of its single use: a matrix that differs in the slightest
// from identity counts as one that has been placed.
bool IsIdentity(const Matrix44& m) {
    const Matrix44 identity = Matrix44::Identity();
    for (zk_int32 r = 0; r < 4; ++r)
        if (m.row[r].x != identity.row[r].x || m.row[r].y != identity.row[r].y ||
            m.row[r].z != identity.row[r].z || m.row[r].w != identity.row[r].w)
            return false;
    return true;
}

// The hand (-1 or -2) of the guarding weapon by the status record's guard side.
zk_int32 GuardHand(const ChrStatusRecord* status) {
    // Only side 2 picks the left hand. Other values, and a missing record, fall to the right hand.
    return status != nullptr && status->guardSide == 2 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
}

// The guarding hand's held weapon row: its material word at 48 and parry rule byte at 78.
constexpr zk_uint32 kWeaponMaterialAt = 48;
constexpr zk_uint32 kWeaponParryRuleAt = 78;

// The DamageWeaponType tables: a rate for each durability column, the column chosen by the
// common row.
zk_float32 WeaponTypeRate(const void* row, const zk_uint8* common) {
    // Columns are counted from 1, so column 3 reads index 2 of the rates. Column 0, a column past
    // the table and a missing row all give a rate of 1, which leaves the scaled amount unchanged.
    const zk_uint8 column = common != nullptr ? ReadRow(common, ChrCommonParamRow::kDurabilityColumn) : 0;
    if (row == nullptr || column < 1 || column > WeaponTypeDurabilityParamRow::kColumnCount) return 1.0f;
    return ReadRow(row, WeaponTypeDurabilityParamRow::kRateByColumn.At(column - 1u));
}

// The hit's rows as the amounts read them (the container keeps rows of these lengths).
ChrRowBytes DamageRowBytes(const DamageSource& source) {
    return ChrRowBytes(source.damageRow, static_cast<zk_uint32>(DamageParamContainer::kDamageRowSize));
}
ChrRowBytes ControlRowBytes(const DamageSource& source) {
    return ChrRowBytes(source.controlRow, static_cast<zk_uint32>(DamageParamContainer::kDamageCtrlRowSize));
}

// What both the attack power and the damage read of the hit and the defender.
ChrDamageInputs HitInputs(const DamageSource& source, const HitContext& context, CharacterCtrl* defender) {
    // Fills only what both computations share. ComputeDamage adds the guard result, the reaction
    // kind, the back shield and the defence divisors to it, while ComputeAttackPower uses it as it
    // stands.
    ChrDamageInputs in;
    in.damageRow = DamageRowBytes(source);
    in.controlRow = ControlRowBytes(source);
    ChrDamageAmounts::ReadDefender(in, defender);
    in.rateRecord = GetChrDamageServices().GetRateRecord(defender);
    in.distanceFactor = context.distanceFactor;
    in.remote = context.remoteByte != 0;
    return in;
}

// What the guard reads of a blocked hit, from its control row: the row id names the guard level
// motion row, word 12 the reaction motion and float 32 the turn rate.
ChrGuardHitRecord GuardHitOf(zk_int32 controlRowId, const void* controlRow) {
    ChrGuardHitRecord hit;
    // Without a control row the guard gets a default record, not the values of an earlier hit.
    if (controlRow == nullptr) return hit;
    hit.guardMotionId = controlRowId;
    hit.reactionWord = ReadRow(controlRow, DamageCtrlParamRow::kReactionWord);
    hit.turnRate = ReadRow(controlRow, DamageCtrlParamRow::kTurnRate);
    return hit;
}
ChrGuardHitRecord GuardHitOf(const DamageSource& source) {
    return GuardHitOf(source.controlRowId, source.controlRow);
}

}  // namespace ChrDamageActionCtrlDetail

// ---- Records

bool DamageSource::FromId(DamageSource* source, zk_int32 id) {
    namespace D = ChrDamageActionCtrlDetail;
    *source = DamageSource();
    // The id is stored before the lookup, so a failed source still tells which row was asked for.
    // Its row pointers stay null, and that is what AcceptHit tests.
    source->damageRowId = id;
    source->damageRow = D::Bytes(FindDamageParamRow(id));
    if (source->damageRow == nullptr) return false;
    source->controlRowId = ReadRow(source->damageRow, DamageParamRow::kControlId);
    source->controlRow = D::Bytes(FindDamageSubParamRow(source->controlRowId));
    return source->controlRow != nullptr;
}

// Only amounts above zero count, so a hit whose amounts are all zero or negative reports no
// damage.
bool HasAnyDamage(const ChrDamageValues& values) {
    for (zk_float32 v : values.kinds)
        if (v > 0.0f) return true;
    for (zk_float32 v : values.buildUps)
        if (v > 0.0f) return true;
    return false;
}

// The finite test is needed beside the limit: a NaN compares false with everything and would pass
// the limit test alone.
bool IsAttackPowerSound(const ChrAttackPower& power) {
    for (zk_float32 v : power.words)
        if (!std::isfinite(v) || std::fabs(v) > kAttackPowerLimit) return false;
    return true;
}

// ---- Life

ChrDamageActionCtrl::ChrDamageActionCtrl() : m_parry(std::make_unique<ChrParryActionCtrl>()) {}

// Destroying the unique_ptr needs the complete type of the parry controller, which this source
// includes.
ChrDamageActionCtrl::~ChrDamageActionCtrl() = default;

bool ChrDamageActionCtrl::Initialise(CharacterCtrl* character) {
    // A null character is bound too, but the guard and the parry are then left as they were and
    // the answer is false.
    BindPlayer(character);
    if (character != nullptr) {
        m_guard.Initialize(character);
        // The guard keeps the address of m_guardHit, so each later assignment to that member
        // reaches the guard with no further call. The controller must therefore stay at its
        // address while the guard is in use.
        m_guard.SetHitRecord(&m_guardHit);
        m_parry->Bind(character);
    }
    m_hitEffects.ReleaseAll();
    lastDamageRowId = -1;
    lastControlRowId = -1;
    return character != nullptr;
}

void ChrDamageActionCtrl::Update(zk_float32 dt) {
    // Playing stops once the vital value is gone. UpdateHitEffects has no such test, so effects
    // still follow the body of a dead character.
    if (m_character != nullptr && m_character->IsVitalAboveZero()) UpdatePlaying(dt);
}

void ChrDamageActionCtrl::UpdateHitEffects(zk_float32 dt) {
    (void)dt;
    if (m_character != nullptr) m_hitEffects.Update(m_character->GetWorldMatrix());
}

void ChrDamageActionCtrl::Finalise() {
    // Effects, parry and guard let go before the character is unbound, the reverse of the order in
    // Initialise.
    m_hitEffects.ReleaseAll();
    m_parry->Reset();
    m_guard.Finalize();
    BindPlayer(nullptr);
}

// Walks from a bullet to its owner until something that is not a bullet turns up. A bullet fired
// by a bullet fired by a character therefore answers the character.
GameEntity* ChrDamageActionCtrl::FindRootOwner(GameEntity* attacker) {
    GameEntity* root = attacker;
    // A chain of bullets is short; the bound keeps a looped chain from hanging the hit.
    for (zk_int32 i = 0; i < 64; ++i) {
        BulletObject* bullet = BulletObject::CastFrom(root);
        if (bullet == nullptr) break;
        GameEntity* owner = bullet->GetOwner().GetEntity();
        // When an owner no longer resolves, the last bullet reached is the root. Callers that cast
        // the root to a character then get null.
        if (owner == nullptr) break;
        root = owner;
    }
    return root;
}

// ---- Processing a hit

void ChrDamageActionCtrl::ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hitIn) {
    namespace D = ChrDamageActionCtrlDetail;
    *result = DamageResult();
    // The result has already been reset, so every early return below leaves a default result and
    // not that of an earlier hit.
    if (m_character == nullptr) return;
    GameEntity* attacker = hitIn.attacker.GetEntity();
    GameEntity* root = FindRootOwner(attacker);
    // A remote decision is honoured only for an attacker that the sending peer drives: a remote
    // byte on a hit by a locally driven attacker is a forged claim.
    ChrDamageHitRecord hit = hitIn;
    if (hit.remoteByte != 0) {
        CharacterCtrl* rootCharacter = CharacterCtrl::CastFrom(root);
        if (rootCharacter == nullptr || !rootCharacter->IsRemotelyDriven()) hit.remoteByte = 0;
    }
    const ProcessingFlags flags = ClassifyAttacker(root, attacker, hit);
    DamageSource source;
    DamageSource::FromId(&source, hit.damageRowId);
    if (!AcceptHit(flags, source, hit)) return;
    // Written only for an accepted hit, so a refused one leaves the guard's record alone. It has
    // to be in place before the reaction steps, which let the guard read it.
    m_guardHit = D::GuardHitOf(source);
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!m_character->IsVitalAboveZero() || D::Flag(status, ChrStatusFlag::Dead)) return;

    HitContext context;
    BuildHitContext(&context, hit, source);
    ReactionRequest request;
    // The reaction request precedes the amounts because they depend on it: the attack power takes
    // its speed factor and stagger byte, and the damage takes its guard result, reaction kind and
    // back shield.
    RequestReaction(&request, source, context, flags);
    RefreshModelTransform(context);
    // Has to run before ComputeAttackPower, which reads the attacker's chance success that this
    // call rolls or clears.
    NotifyAttacker(root, request);
    ChrAttackPower power;
    ComputeAttackPower(&power, source, context, request, hit);
    ChrDamageValues values;
    ComputeDamage(&values, source, context, request, power);
    // Taken before the values are applied. DecideReaction compares it with the gauge afterwards to
    // recognise the very hit that broke the gauge.
    const ChrDefenderState state = QueryDefenderState();
    if (flags.flag[kFlagApplyValues] && ShouldApplyValues(request, values)) {
        ApplyDamageValues(result, values, context, power);
        ApplyEquipmentDamage(request, values);
        result->valuesApplied = 1;
    }
    // Runs whether or not the values were applied. It zeroes the ramp end byte, so it must stay
    // ahead of the light-hit branch below, which sets that byte to 1.
    ClearRampEndAndMarkBuildUp(values);

    ReactionDecision decision;
    DecideReaction(&decision, source, context, request, state);
    if (decision.killByte != 0) {
        RequestDeath(root, source, context, request);
    } else if (IsLightHitOnly(context, source.damageRow, source.controlRow)) {
        // Replaces whatever type the decision came to. A killing hit does not reach this branch,
        // so a death reaction is not turned into a light one.
        decision.damageType = 1;
        StartLightHitRamp();
        if (status != nullptr) status->rampEndByte = 1;
    }

    if (flags.flag[kFlagEffects]) {
        if (ShouldPlayHitEffects(decision.actionKind))
            PlayHitEffects(source, context, request, power, decision);
        if (ShouldSpawnHitBullet(decision.actionKind)) SpawnHitBullet(hit, context, request);
        // The parried result alone is not enough: the raw attacker must be a bullet, since
        // parrying a direct blow has no block effect.
        if (ShouldPlayBlockEffect(decision.guardResult) && D::IsBulletEntity(hit.attacker)) {
            // A matching kind from 1 to 4 selects its own effect from the status record, so kind 3
            // reads entry 2. With no match the character row names the effect. An id of zero or
            // less plays nothing, and a matched kind does not fall back to the row.
            const zk_int32 kind = MatchBulletBlockFlags(source.damageRow, context.attackerBullet);
            zk_int32 effect = 0;
            if (kind >= 1 && kind <= 4 && status != nullptr) {
                effect = status->blockEffectIds[kind - 1];
            } else if (const zk_uint8* main = D::Bytes(m_character->GetMainRow())) {
                effect = ReadRow(main, ChrParamRow::kBlockEffect);
            }
            if (effect > 0) PlayBlockEffect(context, effect);
        }
    }
    RecordHitHeight(source, context);
    if (flags.flag[kFlagReaction]) {
        ApplyReaction(source, context, decision, request);
        // A hit that ended as guarded gets no hit stop here. The decision is asked and not the
        // request, so a guard that broke under the hit does get one.
        if (decision.guardResult != kGuardResultGuarded) SetHitStop(source.controlRow);
    }
    ForwardParried(source, context, decision);
    // ClassifyAttacker sets this flag together with the reaction flag, so a critical hit then has
    // its reaction applied a second time.
    if (flags.flag[kFlagCriticalAgain] && decision.guardResult == kGuardResultCritical)
        ApplyReaction(source, context, decision, request);
    // This works from the request, not the decision. A guard that met the blow and then broke for
    // lack of stamina still repels the attacker.
    if (flags.flag[kFlagGuardHit]) ForwardGuardHit(source, context, request);
    if (flags.flag[kFlagNetwork] && ShouldNotifyNetwork(request))
        NotifyNetwork(source, context, request, values, power);

    // Counts by the final decision, so a guard broken by this hit is not counted as a guarded hit.
    if (decision.guardResult == kGuardResultGuarded) ++m_guardedHits;
    result->totalDamage = values.totalDamage;
    // Action kind 4 is the reflected bullet; the other action kinds leave this byte at zero.
    result->played = decision.actionKind == 4 ? 1 : 0;
    result->guardResult = decision.guardResult;
    result->kill = decision.killByte;
    result->anyDamage = HasAnyDamage(values) ? 1 : 0;
    // The type is reported only when the reaction was played here; otherwise zero is answered even
    // though a type was decided.
    result->damageType = flags.flag[kFlagReaction] ? static_cast<zk_uint8>(decision.damageType) : 0;
    result->durabilityRate = GetDurabilityRate(hit.weaponType);
    result->critical = context.criticalResult;
    result->criticalReactionTime = request.criticalReactionTime;
    // A positional critical takes its parameter from the defender's common row, through the
    // request. Type 13 reached in another way takes it from the damage row, and other hits report
    // zero.
    if (context.criticalResult != 0)
        result->criticalParameter = request.criticalParameter;
    else if (decision.damageType == 13)
        result->criticalParameter = ReadRow(source.damageRow, DamageParamRow::kCriticalParameter);
    else
        result->criticalParameter = 0;
}

void ChrDamageActionCtrl::ReceiveResolvedHit(DamageResult* result, const ChrResolvedHit& hit) {
    namespace D = ChrDamageActionCtrlDetail;
    *result = DamageResult();
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // AcceptHit does not run on this path, so this counter is tested directly.
    if (D::Counter(status, D::kCounterRefuseB) != 0) return;
    // A resolved hit comes from the network, whose receiver checked that the sending peer may
    // speak for it: a hit naming an attacker driven here is still a forged claim. It counts only
    // when its rows are the ones its ids name and its attack power is sound. A projectile's
    // shooter is its source but not its owner, so either names the attacker.
    const HitContext& context = hit.context;
    const CharacterCtrl* attacker =
        context.rootCharacter != nullptr ? context.rootCharacter : context.attackerCharacter;
    if (attacker != nullptr && !attacker->IsRemotelyDriven()) return;
    if (hit.attackPower == nullptr || !IsAttackPowerSound(*hit.attackPower)) return;
    DamageSource source;
    // The rows are looked up again by id. The row pointers that came with the hit are not used, so
    // the numbers applied are those of the tables loaded here.
    if (!DamageSource::FromId(&source, hit.source.damageRowId)) return;
    // The damage row found here must name the same control row as the sender did. Otherwise the
    // two sides would work from different data, and the hit is dropped.
    if (source.controlRowId != hit.source.controlRowId) return;
    m_guardHit = D::GuardHitOf(source);

    // With no flag set, ResolveGuard cannot answer parried through the bullet block conditions or
    // through TryParry. A bullet caught within the shield angle can still be parried, because that
    // rule does not ask for the flag.
    const ProcessingFlags none = {{false, false, false, false, false, false, false}};
    ReactionRequest request;
    RequestReaction(&request, source, context, none);
    // A hit that does not count ends before any value, effect or motion is touched, and the result
    // stays at its defaults.
    if (request.guardResult == kGuardResultNone) return;
    ChrDamageValues values;
    ComputeDamage(&values, source, context, request, *hit.attackPower);
    // Taken before the values are applied, for the same comparison of the break gauge as in
    // ReceiveHit.
    const ChrDefenderState state = QueryDefenderState();
    if (ShouldApplyValues(request, values)) {
        ApplyDamageValues(result, values, context, *hit.attackPower);
        ApplyEquipmentDamage(request, values);
    }
    ClearRampEndAndMarkBuildUp(values);
    ReactionDecision decision;
    DecideReaction(&decision, source, context, request, state);
    if (decision.killByte != 0) RequestDeath(context.rootOwner, source, context, request);
    if (ShouldPlayHitEffects(decision.actionKind))
        PlayHitEffects(source, context, request, *hit.attackPower, decision);
    RecordHitHeight(source, context);
    ApplyReaction(source, context, decision, request);
    if (request.guardResult != kGuardResultGuarded) SetHitStop(source.controlRow);
    ForwardParried(source, context, decision);

    if (decision.guardResult == kGuardResultGuarded) ++m_guardedHits;
    result->totalDamage = values.totalDamage;
    result->guardResult = decision.guardResult;
    result->kill = decision.killByte;
    result->played = decision.actionKind == 4 ? 1 : 0;
    result->anyDamage = HasAnyDamage(values) ? 1 : 0;
    result->damageType = static_cast<zk_uint8>(decision.damageType);
    result->criticalParameter =
        decision.damageType == 13 ? ReadRow(source.damageRow, DamageParamRow::kCriticalParameter) : 0;
}

void ChrDamageActionCtrl::StartLightHitRamp() const {
    if (CharacterActionCtrl* action = m_character != nullptr ? m_character->GetActionCtrl() : nullptr) {
        // Changes the action controller's ramp and nothing in this object, which is why the const
        // DecideReaction may call it too.
        action->GetActionRamp().Start(ChrActionRamp::kKindLightHit, 0.0f);
    }
}

void ChrDamageActionCtrl::ClearRampEndAndMarkBuildUp(const ChrDamageValues& values) {
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr) return;
    status->rampEndByte = 0;
    // The flag is only ever raised here; an amount of zero leaves it as it was.
    if (values.kinds[3] > 0.0f) status->SetStatusFlag(ChrStatusFlag::DamageBuildUp, true);
}

void ChrDamageActionCtrl::RecordHitHeight(const DamageSource& source, const HitContext& context) {
    namespace D = ChrDamageActionCtrlDetail;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || source.controlRow == nullptr ||
        ReadRow(source.controlRow, DamageCtrlParamRow::kRecordsHitHeight) == 0)
        return;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const zk_float32 model = common != nullptr ? ReadRow(common, ChrCommonParamRow::kModelHeight) : 0.0f;
    zk_float32 height = 0.0f;
    // The height is relative to the model: a hit 1.5 above the character's position on a model 2.0
    // high records 0.75. Without a positive model height the division is skipped and 0 is
    // recorded.
    if (model > 0.0f) height = (context.hitPosition.y - D::Position(m_character).y) / model;
    // The negated comparison also turns a NaN into 0. Together with the next test it keeps the
    // recorded height from 0 to 1, even for hits below the feet or above the head.
    if (!(height > 0.0f)) height = 0.0f;
    if (height > 1.0f) height = 1.0f;
    status->relativeHitHeight = height;
    status->hitHeightSet = 1;
    status->hitHeightByte = ReadRow(source.controlRow, DamageCtrlParamRow::kHitHeightByte);
}

// Decides which parts of ReceiveHit run here, from whether defender and root attacker are in
// operator mode and whether the hit was decided remotely. The flag for applying values is raised
// only for a defender in operator mode. When only the attacker is in operator mode and the hit is
// not remote, reaction, guard, parry and report run without applying values.
ChrDamageActionCtrl::ProcessingFlags ChrDamageActionCtrl::ClassifyAttacker(
    GameEntity* root, GameEntity* attacker, const ChrDamageHitRecord& hit) const {
    (void)attacker;
    ProcessingFlags flags;
    const CharacterCtrl* rootCharacter = CharacterCtrl::CastFrom(root);
    const bool remote = hit.remoteByte != 0;
    const bool rootDriven = rootCharacter != nullptr && rootCharacter->GetOperatorModeFlag();
    if (m_character->GetOperatorModeFlag()) {
        if (rootCharacter != nullptr && !rootDriven) {
            flags.flag[kFlagEffects] = false;
            // A defender in operator mode struck by a character that is not waits for the remote
            // decision. Until the remote byte is set, nothing beyond the default flags is
            // processed here.
            if (!remote) return flags;
        }
        for (zk_int32 f : {kFlagParry, kFlagApplyValues, kFlagReaction, kFlagGuardHit, kFlagNetwork})
            flags.flag[f] = true;
        flags.flag[kFlagCriticalAgain] = false;
    } else if (rootDriven && !remote) {
        for (zk_int32 f : {kFlagParry, kFlagReaction, kFlagGuardHit, kFlagCriticalAgain, kFlagNetwork})
            flags.flag[f] = true;
    } else {
        flags.flag[kFlagEffects] = false;
    }
    return flags;
}

// Every test below can refuse the hit, and acceptance needs them all to pass. Both parameter rows
// are checked first, since the later tests read them without asking again.
bool ChrDamageActionCtrl::AcceptHit(const ProcessingFlags& flags, const DamageSource& source,
                                    const ChrDamageHitRecord& hit) const {
    namespace D = ChrDamageActionCtrlDetail;
    (void)flags;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (m_character->GetVitalValue() <= 0 || source.damageRow == nullptr || source.controlRow == nullptr)
        return false;
    if (D::Counter(status, D::kCounterRefuseA) != 0 || D::Counter(status, D::kCounterRefuseB) != 0)
        return false;
    const zk_uint8 overrides = ReadRow(source.damageRow, DamageParamRow::kOverrides);
    ChrDamageServices& services = GetChrDamageServices();
    // A remote hit passes the no-damage state, because the deciding side has already judged it. A
    // row with the override bit passes it as well.
    if (services.IsInNoDamageState(m_character) && hit.remoteByte == 0 &&
        (overrides & DamageParamRow::kOverrideNoDamage) == 0)
        return false;
    // While the latch is set and damage type 5 or 6 is running, further hits are refused, so that
    // such a reaction is not interrupted by another hit.
    if (status != nullptr && status->damageLatchByte != 0 &&
        (status->runningDamageType == 5 || status->runningDamageType == 6))
        return false;
    const zk_uint8 rowFlags = ReadRow(source.damageRow, DamageParamRow::kHitFlags);
    // A row marked down-only needs either the down byte or a running down counter; one of them is
    // enough.
    if ((rowFlags & DamageParamRow::kHitFlagDownOnly) != 0 && (status == nullptr || status->downByte == 0) &&
        D::Counter(status, D::kCounterDown) == 0)
        return false;
    GameEntity* attacker = hit.attacker.GetEntity();
    if (const BulletObject* bullet = BulletObject::CastFrom(attacker)) {
        if (services.HasBulletRecord(bullet) && services.GetBulletRecordMode(bullet) == 2) return false;
    }
    GameEntity* root = FindRootOwner(attacker);
    const ChrAttributeRecord* attributes = m_character->GetAttributeRecord();
    const zk_int32 defenderTeam = attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0;
    const zk_uint8 relation = ChrAttributeTable::GetKind(hit.teamByte, defenderTeam);
    // Compares the root owner and not the raw attacker, so a character's own bullet coming back
    // counts as a hit on itself and needs the self flag.
    const bool self = root == static_cast<GameEntity*>(m_character);
    bool accepted = false;
    if ((rowFlags & DamageParamRow::kHitFlagSelf) != 0 && self) accepted = true;
    if ((rowFlags & DamageParamRow::kHitFlagHostile) != 0 && !self) {
        if (relation == ChrAttributeTable::kKindFriendly) accepted = true;
        if ((rowFlags & DamageParamRow::kHitFlagAllied) != 0 &&
            (relation == ChrAttributeTable::kKindHostile || relation == ChrAttributeTable::kKindHostileAlt))
            accepted = true;
    }
    if (!accepted) return false;
    // Rows without event damage skip the service, so an ordinary hit does not depend on its
    // answer.
    if (ReadRow(source.controlRow, DamageCtrlParamRow::kEventDamage) != 0 &&
        !services.CanTakeEventDamage(m_character, source.controlRow))
        return false;
    const CharacterCtrl* rootCharacter = CharacterCtrl::CastFrom(root);
    // The map test is limited to root characters whose type has column 3 set. For them, either the
    // override bit or hit kind 26 asks for it.
    if (rootCharacter != nullptr && ChrType::GetTraits(rootCharacter->GetChrType()).column3 != 0 &&
        ((overrides & DamageParamRow::kOverrideRayTest) != 0 || hit.hitKind == 26)) {
        // The line runs from the hit position, or from the defender when the hit carries none, to
        // the root character and not to the bullet.
        const Vector4 from = hit.hasPosition != 0 ? hit.hitPosition : D::Position(m_character);
        if (services.IsLineBlockedByMap(from, D::Position(rootCharacter))) return false;
    }
    return true;
}

void ChrDamageActionCtrl::BuildHitContext(HitContext* context, const ChrDamageHitRecord& hit,
                                          const DamageSource& source) const {
    namespace D = ChrDamageActionCtrlDetail;
    *context = HitContext();
    const Vector4 own = D::Position(m_character);
    context->hitPosition = hit.hasPosition != 0 ? hit.hitPosition : own;
    // A hit without a direction uses the way from the character to the hit position. If the
    // position is missing as well, both points are the same and the direction becomes the zero
    // vector.
    context->hitDirection =
        D::Normalised(hit.hasDirection != 0 ? hit.hitDirection : D::Sub(context->hitPosition, own));
    context->attacker = hit.attacker.GetEntity();
    context->rootOwner = FindRootOwner(context->attacker);
    ChrAttackDirectionInputs directions;
    directions.position = own;
    directions.facing = D::Forward(m_character);
    directions.hasRootOwner =
        D::EntityPlace(context->rootOwner, &directions.rootOwnerPosition, &directions.rootOwnerFacing);
    Vector4 attackerFacing{};
    // The attacker's facing goes into a local that nothing reads afterwards; only the position is
    // handed on.
    directions.hasAttacker = D::EntityPlace(context->attacker, &directions.attackerPosition, &attackerFacing);
    directions.hasDirection = hit.hasDirection != 0;
    directions.hitDirection = hit.hitDirection;
    directions.hasSecondDirection = hit.hasSecondDirection != 0;
    directions.secondDirection = hit.secondDirection;
    if (source.damageRow != nullptr) {
        const ChrRowBytes row = D::DamageRowBytes(source);
        context->attackerSideDirection = ChrDamageAmounts::GetAttackDirection(
            row, ReadRow(source.damageRow, DamageParamRow::kAttackerDirectionKind), directions);
        const Vector4 toward = ChrDamageAmounts::GetAttackDirection(
            row, ReadRow(source.damageRow, DamageParamRow::kDefenderDirectionKind), directions);
        // Stored reversed. The guard, the parry and the yaw computation negate it again to get the
        // direction the defender has to face.
        context->defenderSideDirection = D::Negated(toward);
    } else {
        // Without a damage row there are no direction kinds to choose by, so both sides fall back
        // to the plain hit direction.
        context->attackerSideDirection = context->hitDirection;
        context->defenderSideDirection = D::Negated(context->hitDirection);
    }
    context->weight = hit.weight;
    context->dummyPolyId = hit.dummyPolyId;
    context->staggerKind = hit.staggerKind;
    context->bodyPartIndex = hit.bodyPartIndex;
    context->factorIndex = hit.factorIndex;
    context->attackKind = hit.attackKind;
    context->remoteByte = hit.remoteByte;
    context->attackerCharacter = CharacterCtrl::CastFrom(context->attacker);
    context->attackerBullet = BulletObject::CastFrom(context->attacker);
    context->bulletFlag = context->attackerBullet != nullptr ? 1 : 0;
    context->rootCharacter = CharacterCtrl::CastFrom(context->rootOwner);
    if (context->attackerCharacter != nullptr && context->attackerCharacter->GetStatusRecord() != nullptr)
        context->catchDamageId = context->attackerCharacter->GetStatusRecord()->catchDamageId;

    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const zk_uint8* control = source.controlRow;
    if (context->rootCharacter != nullptr && common != nullptr && control != nullptr) {
        const zk_float32 d = D::Length3(D::Sub(D::Position(context->rootCharacter), own));
        // Distances up to the common row's near-hit distance keep the context's default factor.
        // Beyond it the factor rises linearly between the two limits: with near 4 and far 10, a
        // distance of 7 gives 3 / 6 = 0.5.
        if (d > ReadRow(common, ChrCommonParamRow::kNearHitDistance)) {
            const zk_float32 nearLimit = ReadRow(control, DamageCtrlParamRow::kNearDistance) * hit.nearFactor;
            const zk_float32 farLimit = ReadRow(control, DamageCtrlParamRow::kFarDistance) * hit.farFactor;
            // Testing the far limit first also protects the division. The last branch is reached
            // only with the distance above near and below far, so far minus near is positive even
            // for oddly scaled limits.
            if (d >= farLimit)
                context->distanceFactor = 1.0f;
            else if (d > nearLimit)
                context->distanceFactor = (d - nearLimit) / (farLimit - nearLimit);
        }
    }
    // The row holds a percentage: 50 with a hit scale of 2 gives 50 * 2 * 0.01 = 1.0. Without a
    // control row the context keeps its default scale.
    if (control != nullptr)
        context->scale = static_cast<zk_float32>(ReadRow(control, DamageCtrlParamRow::kScalePercent)) *
                         hit.hitScale * 0.01f;

    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // All of these must hold together: a bullet or a character set to stagger, a common row that
    // allows stagger-through, a control row and condition that do not forbid it, and a hit without
    // a stagger kind of its own. The result later overrides the reaction type.
    if (common != nullptr && control != nullptr &&
        (context->bulletFlag != 0 || ReadRow(common, ChrCommonParamRow::kAlwaysStaggers) != 0 ||
         D::Counter(status, D::kCounterStagger) != 0) &&
        ReadRow(common, ChrCommonParamRow::kStaggerThrough) != 0 &&
        ReadRow(control, DamageCtrlParamRow::kNoStaggerThrough) == 0 &&
        !D::Condition(status, ChrCondition::NoStaggerThrough) && hit.staggerKind == 0)
        context->staggerThrough = 1;

    const CharacterCtrl* attacker = context->attackerCharacter;
    const ChrStatusRecord* attackerStatus = attacker != nullptr ? attacker->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* attackerMotion =
        attacker != nullptr ? attacker->GetMotionStateRecord() : nullptr;
    // Only a player-class character striking directly can qualify, since a bullet has no attacking
    // character. The defender's common row must permit it with a parameter of zero or more, and
    // the attacker must have the falling flag, hand byte 1 and an active attack.
    if (common != nullptr && ReadRow(common, ChrCommonParamRow::kCriticalParameter) >= 0 &&
        attackerStatus != nullptr && attackerMotion != nullptr &&
        ChrType::IsPlayerClass(attacker->GetChrType()) &&
        attackerStatus->GetStatusFlag(ChrStatusFlag::Falling) && attackerStatus->handByte == 1 &&
        attackerMotion->attackActiveWord != 0) {
        // The direction is taken over even when the position test fails; the critical result alone
        // tells whether it counts.
        context->criticalResult = IsCriticalPosition(attacker, context->attackerSideDirection) ? 1 : 0;
        context->criticalDirection = attackerStatus->criticalDirectionByte;
    }
}

// ---- The reaction

void ChrDamageActionCtrl::RequestReaction(ReactionRequest* request, const DamageSource& source,
                                          const HitContext& context, const ProcessingFlags& flags) const {
    namespace D = ChrDamageActionCtrlDetail;
    *request = ReactionRequest();
    // The request has already been reset, so without a control row the caller gets the defaults.
    if (source.controlRow == nullptr) return;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // The type is needed before the guard is resolved, because type 13 makes the hit critical
    // there.
    request->damageType =
        LookUpReactionType(ReadRow(source.controlRow, DamageCtrlParamRow::kLevel), context.weight);
    // A hit decided remotely counts as taken without asking guard or parry here, so the local pose
    // cannot overturn the decision of the other side.
    request->guardResult = context.remoteByte != 0
                               ? static_cast<zk_uint8>(kGuardResultTaken)
                               : ResolveGuard(request->damageType, flags, source, context);
    // Clears the type looked up above, so a hit that does not count asks for no reaction.
    if (request->guardResult == kGuardResultNone) request->damageType = 0;
    switch (request->guardResult) {
        case kGuardResultTaken:
            request->reactionKind = 0;
            request->staggerByte = 1;
            break;
        case kGuardResultGuarded:
            request->reactionKind = 1;
            request->staggerByte = 1;
            break;
        case kGuardResultParried:
            request->reactionKind = 4;
            break;
        default:
            request->reactionKind = 0;
            break;
    }
    // Runs after the switch, so type 13 replaces the looked-up type. A result that is critical
    // because the type already was 13 skips this block unless the context holds a positional
    // critical.
    if (request->guardResult == kGuardResultCritical && context.attackerCharacter != nullptr &&
        context.criticalResult != 0 && common != nullptr) {
        request->criticalReactionTime =
            ReadRow(common, context.criticalDirection == 0 ? ChrCommonParamRow::kCriticalTimeFront
                                                           : ChrCommonParamRow::kCriticalTimeBack);
        request->criticalParameter = ReadRow(common, ChrCommonParamRow::kCriticalParameter);
        request->damageType = 13;
    }
    if (common != nullptr &&
        (context.bulletFlag != 0 || ReadRow(common, ChrCommonParamRow::kAlwaysStaggers) != 0 ||
         D::Counter(status, D::kCounterStagger) != 0)) {
        zk_float32 factors[ChrCommonParamRow::kStaggerSpeedFactorCount];
        for (zk_int32 i = 0; i < ChrCommonParamRow::kStaggerSpeedFactorCount; ++i) {
            factors[i] =
                ReadRow(common, ChrCommonParamRow::kStaggerSpeedFactors.At(static_cast<zk_uint32>(i)));
            // The per-frame value replaces the row's factor unless it is negative. Zero is
            // therefore a real override that stops the motion, and a negative value means not set.
            if (status != nullptr && !(status->perFrameFloats[i] < 0.0f))
                factors[i] = status->perFrameFloats[i];
        }
        if (context.staggerKind != 0 || request->guardResult != kGuardResultGuarded) {
            // The index is counted from 1, with 0 reserved for a factor of zero: index 2 reads
            // factors[1], and anything above 5 gives 1. The upper test keeps a value from the hit
            // record out of reach of the array's end.
            const zk_uint8 i = context.factorIndex;
            request->speedFactor = i == 0 ? 0.0f : i <= 5 ? factors[i - 1] : 1.0f;
        } else {
            // A guarded hit without a stagger kind ignores the hit's own index and takes the third
            // factor, the one index 3 would choose.
            request->speedFactor = factors[2];
        }
    }
    if (ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator()) {
        request->angle = calculator->GetSignedYawTo(D::Negated(context.defenderSideDirection)).x;
    }
    const zk_float32 frontLimit = common != nullptr ? ReadRow(common, ChrCommonParamRow::kFrontAngle) : 0.0f;
    // The value 1 stands for front and 4 for back. The comparison is strict, and a missing common
    // row gives a limit of 0, so the hit then counts as coming from behind.
    request->frontBack = std::fabs(request->angle) < frontLimit ? 1 : 4;
    // The back shield needs a hit from behind, the slot 10 state reported by the service and the
    // condition, all three.
    if (request->frontBack == 4 && GetChrDamageServices().IsEquipmentSlot10Broken(m_character) &&
        D::Condition(status, ChrCondition::BackShield))
        request->backShieldByte = 1;
    // Comes last, so that stagger-through wins over the looked-up type as well as the critical
    // one.
    if (context.staggerThrough != 0) request->damageType = 14;
}

// Turns the row's level into a reaction type through a weight table. The row id joins a part for
// the level and a part for the hit's weight, and the defender's load class picks the column. Each
// missing piece, and a negative weight, makes it answer the level unchanged.
zk_int32 ChrDamageActionCtrl::LookUpReactionType(zk_int32 level, zk_int32 weight) const {
    namespace D = ChrDamageActionCtrlDetail;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    if (weight < 0 || common == nullptr) return level;
    zk_int32 levelPart = 0;
    if (level == 0 || level == 23)
        levelPart = 1000;
    else if (level >= 1 && level <= 14)
        levelPart = 1000 * (level + 1);
    else if (level == 17)
        levelPart = 16000;
    else if (level == 18)
        levelPart = 17000;
    else if (level == 19)
        levelPart = 18000;
    // The weight adds 10 to 80: level 3 with weight 2 gives 4000 + 30 = 4030. A weight above 7
    // adds nothing, so the lookup uses the level part alone.
    const zk_int32 weightPart = weight <= 7 ? 10 * (weight + 1) : 0;
    const zk_uint32 id = static_cast<zk_uint32>(levelPart + weightPart);
    DamageParamContainer* container = D::Container();
    if (container == nullptr) return level;
    const void* row;
    // The tables are tried in this order, so a character on a ladder or rope uses its own table
    // even when dead. Levels 5 and 6 count as neither, and go to the living or dead table.
    if (IsOnLadder(level))
        row = container->FindDamageMotionLadderWeightParam(id);
    else if (IsOnRope(level))
        row = container->FindDamageMotionRopeWeightParam(id);
    else if (m_character->IsVitalAboveZero())
        row = container->FindDamageMotionWeightParam(id);
    else
        row = container->FindDeadDamageMotionWeightParam(id);
    if (row == nullptr) return level;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    const zk_int32 weightClass = calculator != nullptr ? calculator->GetLoadClass() : 0;
    // The load class indexes the row's columns directly, so a value outside them has to be turned
    // away before the read.
    if (weightClass < 0 || weightClass >= DamageMotionWeightParamRow::kLoadClassCount) return level;
    zk_int32 type =
        ReadRow(row, DamageMotionWeightParamRow::kTypeByLoadClass.At(static_cast<zk_uint32>(weightClass)));
    // Type 7 is given only to characters whose common row keeps it; the others get type 4 in its
    // place.
    if (type == 7 && ReadRow(common, ChrCommonParamRow::kKeepsType7) == 0) type = 4;
    return type;
}

// The first rule that fits decides, so the order is part of the result. Hits that do not count
// come first, then criticals, then parries by condition, then ranged rules, and only then the
// character's own parry or guard. A hit that no rule claims is taken.
zk_uint8 ChrDamageActionCtrl::ResolveGuard(zk_int32 type, const ProcessingFlags& flags,
                                           const DamageSource& source, const HitContext& context) const {
    namespace D = ChrDamageActionCtrlDetail;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrDamageServices& services = GetChrDamageServices();
    const zk_uint8 overrides = ReadRow(source.damageRow, DamageParamRow::kOverrides);
    // A remote hit can reach this point in the no-damage state because AcceptHit lets it through,
    // but RequestReaction does not call here for those.
    if ((services.IsInNoDamageState(m_character) && (overrides & DamageParamRow::kOverrideNoDamage) == 0) ||
        (D::Counter(status, D::kCounterDown) != 0 &&
         (ReadRow(source.damageRow, DamageParamRow::kHitFlags) & DamageParamRow::kHitFlagDownOnly) == 0))
        return kGuardResultNone;
    // Type 13 is critical only for a defender that is neither attached to a ladder nor holding a
    // grab. A positional critical by an attacking character does not ask for either.
    if ((type == 13 && !D::Flag(status, ChrStatusFlag::LadderAttached) &&
         !ChrGrabActionCtrl::CharacterHoldsGrab(m_character)) ||
        (context.attackerCharacter != nullptr && context.criticalResult != 0))
        return kGuardResultCritical;
    if (flags.flag[kFlagParry] && MatchBulletBlockFlags(source.damageRow, context.attackerBullet) != 0)
        return kGuardResultParried;
    if (context.attackKind == 1) {
        if (context.attackerBullet != nullptr) {
            // A bullet outside the shield angle is not refused here; it falls through to the parry
            // and guard rules below.
            if (IsBulletWithinShieldAngle(source, context)) return kGuardResultParried;
        } else {
            const zk_uint8* main = D::Bytes(m_character->GetMainRow());
            if (D::Counter(status, D::kCounterNoBulletGuard) == 0 && main != nullptr &&
                ReadRow(main, ChrParamRow::kGuardsRanged) != 0)
                return kGuardResultGuarded;
        }
    }
    // While a parry is requested the guard is not considered. A parry that fails leaves the hit
    // taken, even if the guard counter runs as well.
    if (D::Counter(status, D::kCounterParry) != 0) {
        if (flags.flag[kFlagParry] && TryParry(type, source, context)) return kGuardResultParried;
    } else {
        // The pose bit guards against direct hits from any side. Bullets have to pass the guard's
        // direction test below.
        if (D::GuardPoseBit(m_character) && context.attackerBullet == nullptr) return kGuardResultGuarded;
        if (D::Counter(status, D::kCounterGuard) != 0)
            // The guard faces the attack: the way back along the defender-side direction.
            return TryGuard(source, D::Negated(context.defenderSideDirection)) ? kGuardResultGuarded
                                                                               : kGuardResultTaken;
    }
    return kGuardResultTaken;
}

// Answers which of the four block conditions stops the bullet, or 0 for none. Conditions are tried
// from 1 upward, so the lowest match wins: a row with kinds 3, 0 and 1 answers 1 when conditions 1
// and 3 both run.
zk_int32 ChrDamageActionCtrl::MatchBulletBlockFlags(const zk_uint8* damageRow,
                                                    const BulletObject* bullet) const {
    namespace D = ChrDamageActionCtrlDetail;
    // Only a bullet that has a record can be blocked this way, so direct attacks always answer 0.
    if (damageRow == nullptr || bullet == nullptr || !GetChrDamageServices().HasBulletRecord(bullet))
        return 0;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    for (zk_int32 kind = 1; kind <= 4; ++kind) {
        if (!D::Condition(status, GetSpellParryCondition(kind - 1))) continue;
        for (zk_uint32 i = 0; i < 3; ++i)
            if (ReadRow(damageRow, DamageParamRow::kAddedValueKinds.At(i)) == kind) return kind;
    }
    return 0;
}

bool ChrDamageActionCtrl::IsBulletWithinShieldAngle(const DamageSource& source,
                                                    const HitContext& context) const {
    namespace D = ChrDamageActionCtrlDetail;
    const BulletObject* bullet = context.attackerBullet;
    ChrDamageServices& services = GetChrDamageServices();
    const zk_uint8* main = D::Bytes(m_character->GetMainRow());
    if (bullet == nullptr || bullet->GetMotion() == nullptr || !services.HasBulletRecord(bullet) ||
        services.GetBulletRecordByte(bullet, D::kBulletRecordBlockable) == 0 || main == nullptr ||
        source.controlRow == nullptr)
        return false;
    const zk_uint8 control3 = ReadRow(source.controlRow, DamageCtrlParamRow::kDefenceRule);
    // Defence rules 1 and 3 switch off the shield here just as they switch off the parry in
    // TryParry.
    if (control3 == 1 || control3 == 3 ||
        D::Counter(m_character->GetStatusRecord(), D::kCounterNoShield) != 0 ||
        ReadRow(main, ChrParamRow::kShieldsBullets) == 0)
        return false;
    Vector4 facing = D::Forward(m_character);
    Matrix44 dummy;
    // The struck dummy polygon supplies the facing when it can be found, so a shield that the
    // animation turns is judged by its own direction. Otherwise the character's forward stands in.
    if (context.dummyPolyId >= 0 && m_character->GetDummyPolyMatrix(context.dummyPolyId, &dummy, true))
        facing = dummy.row[2];
    const Vector4 a = D::Normalised(facing);
    const Vector4 b = D::Normalised(bullet->GetMatrix().row[2]);
    zk_float32 dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // Rounding can push the product of two unit vectors slightly past 1, for which acos gives NaN.
    // The negated comparison below would let a NaN through, so the value is clamped first.
    dot = dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot;
    const zk_float32 degrees = std::acos(dot) * 180.0f / D::kPi;
    // An angle equal to the limit still counts as shielded.
    return !(degrees > ReadRow(main, ChrParamRow::kShieldAngle));
}

bool ChrDamageActionCtrl::TryParry(zk_int32 type, const DamageSource& source,
                                   const HitContext& context) const {
    namespace D = ChrDamageActionCtrlDetail;
    ChrDamageServices& services = GetChrDamageServices();
    const zk_uint8 control3 =
        source.controlRow != nullptr ? ReadRow(source.controlRow, DamageCtrlParamRow::kDefenceRule) : 0;
    // The same control byte governs both defences: 1 forbids the parry, 2 forbids the guard in
    // TryGuard, and 3 forbids both.
    if (control3 == 1 || control3 == 3) return false;
    const BulletObject* bullet = context.attackerBullet;
    // A bullet must be marked blockable in its record. One without a record is not turned away
    // here and goes on to the rule below.
    if (bullet != nullptr && services.HasBulletRecord(bullet) &&
        services.GetBulletRecordByte(bullet, D::kBulletRecordBlockable) == 0)
        return false;
    const zk_uint8* main = D::Bytes(m_character->GetMainRow());
    zk_uint8 rule = main != nullptr ? ReadRow(main, ChrParamRow::kParryRule) : 0;
    // A character row without its own parry (word 24 zero) takes the guarding hand's weapon rule.
    if (main != nullptr && ReadRow(main, ChrParamRow::kTypeWord) == 0) {
        if (const EquipData* equip = m_character->GetEquipData()) {
            const zk_uint8* weapon = equip->GetWeaponRow(D::GuardHand(m_character->GetStatusRecord()));
            // An empty hand gives rule 0, which means no parry.
            rule = weapon != nullptr ? weapon[D::kWeaponParryRuleAt] : 0;
        }
    }
    // Rule 0 allows no parry, 2 only parries direct attacks and 3 only bullets. The remaining
    // values allow both kinds.
    if (rule == 0 || (rule == 2 && bullet != nullptr) || (rule == 3 && bullet == nullptr)) return false;
    (void)type;
    // The parry faces the attack as the guard does: the way back along the defender-side direction.
    return m_parry->CanParryDirection(D::Negated(context.defenderSideDirection));
}

bool ChrDamageActionCtrl::TryGuard(const DamageSource& source, const Vector4& direction) const {
    namespace D = ChrDamageActionCtrlDetail;
    const zk_uint8 control3 =
        source.controlRow != nullptr ? ReadRow(source.controlRow, DamageCtrlParamRow::kDefenceRule) : 0;
    // An active dodge node refuses the guard from every direction, before the angle is looked at.
    if (control3 == 2 || control3 == 3 || D::SlotActive(m_character, D::kSlotDodge)) return false;
    return m_guard.IsInGuardRange(direction);
}

// Tests whether the blow comes at the defender's target dummy polygon within the allowed angle and
// the attacker stands close enough to it. Height plays no part in either measure.
bool ChrDamageActionCtrl::IsCriticalPosition(const CharacterCtrl* attacker, const Vector4& direction) const {
    namespace D = ChrDamageActionCtrlDetail;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    if (common == nullptr || attacker == nullptr ||
        ReadRow(common, ChrCommonParamRow::kCriticalParameter) < 0 ||
        ReadRow(common, ChrCommonParamRow::kTargetDummyPoly) < 0)
        return false;
    Matrix44 dummy;
    if (!m_character->GetDummyPolyMatrix(ReadRow(common, ChrCommonParamRow::kTargetDummyPoly), &dummy, true))
        return false;
    Vector4 facing = dummy.row[2];
    if (ReadRow(common, ChrCommonParamRow::kCriticalFacingReversed) != 0) facing = D::Negated(facing);
    const zk_float32 cross = direction.z * facing.x - direction.x * facing.z;
    const zk_float32 dot = direction.x * facing.x + direction.z * facing.z;
    // The absolute cross product with the dot product gives the unsigned angle in the ground
    // plane, from 0 to pi, without normalising first. Direction (0, 0, 1) against facing (1, 0, 0)
    // has cross 1 and dot 0, which is a quarter turn.
    const zk_float32 angle = std::atan2(std::fabs(cross), dot);
    if (angle > ReadRow(common, ChrCommonParamRow::kCriticalAngle)) return false;
    const Vector4 at = D::Position(attacker);
    const zk_float32 dx = at.x - dummy.row[3].x;
    const zk_float32 dz = at.z - dummy.row[3].z;
    // Measured from the dummy polygon, not from the character's position. A distance equal to the
    // limit still counts.
    return !(std::sqrt(dx * dx + dz * dz) > ReadRow(common, ChrCommonParamRow::kCriticalDistance));
}

void ChrDamageActionCtrl::NotifyAttacker(GameEntity* root, const ReactionRequest& request) const {
    CharacterCtrl* attacker = CharacterCtrl::CastFrom(root);
    if (attacker == nullptr) return;
    const ChrStatusRecord* status = attacker->GetStatusRecord();
    // Each hit by a root character either rolls the chance or clears the last success, so a
    // success from one hit does not carry over into the power of the next.
    if (request.staggerByte != 0 && status != nullptr && status->HasCondition(ChrCondition::ChanceOnStagger))
        GetChrDamageServices().RollChance(attacker);
    else
        GetChrDamageServices().ClearChanceSuccess(attacker);
}

ChrDefenderState ChrDamageActionCtrl::QueryDefenderState() const {
    ChrDefenderState state;
    state.alive = m_character->IsVitalAboveZero() ? 1 : 0;
    state.broken = ChrDamageActionCtrlDetail::IsBreakGaugeBroken(m_character) ? 1 : 0;
    return state;
}

bool ChrDamageActionCtrl::IsLocked(const zk_uint8* controlRow) const {
    namespace D = ChrDamageActionCtrlDetail;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // Lock B holds against every hit. Lock A gives way to a control row with lock rule 2, and does
    // not hold when there is no control row.
    return D::Counter(status, D::kCounterLockB) != 0 ||
           (D::Counter(status, D::kCounterLockA) != 0 && controlRow != nullptr &&
            ReadRow(controlRow, DamageCtrlParamRow::kLockRule) != 2);
}

// Turns the request into the final type, guard result and action, reading the gauges as this hit
// left them. Though const, it can start the light-hit ramp of the action controller.
void ChrDamageActionCtrl::DecideReaction(ReactionDecision* decision, const DamageSource& source,
                                         const HitContext& context, const ReactionRequest& request,
                                         const ChrDefenderState& state) const {
    namespace D = ChrDamageActionCtrlDetail;
    *decision = ReactionDecision();
    zk_int32 a = request.damageType;
    zk_uint8 b = request.guardResult;
    // Starts as a kill and is cleared on the living path. On the dead path it stays set unless a
    // death request is already pending.
    decision->killByte = 1;
    const zk_uint8* control = source.controlRow;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    ChrDamageServices& services = GetChrDamageServices();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (m_character->IsVitalAboveZero()) {
        const bool locked = IsLocked(control);
        if (b == kGuardResultTaken) {
            // The order of these tests is a ranking: holding a grab suppresses the reaction first,
            // a gauge broken by this hit comes next, then a lock, then poise. A break is therefore
            // shown even on a locked character.
            if (ChrGrabActionCtrl::CharacterHoldsGrab(m_character)) {
                a = 0;
            } else if (D::IsBreakGaugeBroken(m_character) && state.broken == 0) {
                // The gauge must be broken now and not have been before the values were applied,
                // so only the hit that broke it gives type 10. Later hits on a broken gauge go on
                // to the tests below.
                a = 10;
                decision->guardBreakByte = 1;
            } else if (locked) {
                a = 0;
            } else if (D::HasPoise(m_character) && control != nullptr &&
                       ReadRow(control, DamageCtrlParamRow::kLockRule) == 0) {
                if (ChrType::IsPlayerClass(m_character->GetChrType())) {
                    // Poise turns the reaction of a player-class character into type 1 with a
                    // light ramp, while the others show no reaction.
                    a = 1;
                    StartLightHitRamp();
                } else {
                    a = 0;
                }
            }
        } else if (b == kGuardResultGuarded && !(m_character->GetGaugeRecord()->stamina.value > 0.0f)) {
            // The guard caught the hit but the stamina is used up, so it counts as taken with type
            // 10. The byte set below keeps the action kind that of a guard.
            b = kGuardResultTaken;
            a = 10;
            decision->staminaBreakByte = 1;
        }
        if (control != nullptr && ReadRow(control, DamageCtrlParamRow::kLevel) == 10) {
            if (b == kGuardResultGuarded) {
                // Level 10 breaks a guard only if the common row allows it and no lock is held;
                // otherwise the hit stays guarded.
                if (!locked && common != nullptr &&
                    ReadRow(common, ChrCommonParamRow::kLevel10BreaksGuard) != 0) {
                    b = kGuardResultTaken;
                    a = 10;
                    decision->level10Byte = 1;
                }
            } else if (b == kGuardResultTaken) {
                // Applies after the grab, break and poise choices above and replaces them: a level
                // 10 hit that is taken gives type 2, or 0 under a lock.
                a = locked ? 0 : 2;
                decision->level10Byte = 2;
            }
        }
        decision->killByte = 0;
        // Results past parried, such as a critical, leave with action kind 0, so the mapping and
        // the bullet reflection below do not apply to them.
        if (b > kGuardResultParried) {
            decision->damageType = a;
            decision->guardResult = b;
            decision->actionKind = 0;
            return;
        }
    } else {
        b = kGuardResultTaken;
        // Once a death request is pending, further hits must not file a second one, so the kill
        // byte is cleared. Failing that, overkill gives type 5, stagger-through gives 14, and
        // other deaths look up the row's poise level.
        if (status != nullptr && status->deathRequestPending != 0)
            decision->killByte = 0;
        else if (overkill != 0)
            a = 5;
        else if (context.staggerThrough != 0)
            a = 14;
        else
            a = LookUpReactionType(control != nullptr ? ReadRow(control, DamageCtrlParamRow::kPoiseLevel) : 0,
                                   context.weight);
    }
    if (b == kGuardResultNone)
        decision->actionKind = 0;
    else if (b == kGuardResultGuarded)
        decision->actionKind = 2;
    else if (b == kGuardResultParried)
        decision->actionKind = context.attackerBullet == nullptr ? 3 : 0;
    else
        decision->actionKind = decision->staminaBreakByte != 0 ? 2 : 1;
    const zk_uint8* main = D::Bytes(m_character->GetMainRow());
    // Reflection replaces the action with 4. It needs an action that is not 0, and a parried
    // bullet has just been given 0, so a parried bullet is not also reflected.
    if (context.attackKind == 1 && decision->actionKind != 0 && context.attackerBullet != nullptr &&
        services.HasBulletRecord(context.attackerBullet) &&
        services.GetBulletRecordByte(context.attackerBullet, D::kBulletRecordReflectable) == 1 &&
        D::Counter(status, D::kCounterNoReflection) == 0 && main != nullptr &&
        ReadRow(main, ChrParamRow::kReflectsBullets) != 0)
        decision->actionKind = 4;
    decision->damageType = a;
    decision->guardResult = b;
}

// ---- Death

void ChrDamageActionCtrl::RequestDeath(GameEntity* root, const DamageSource& source,
                                       const HitContext& context, const ReactionRequest& request) {
    namespace D = ChrDamageActionCtrlDetail;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status == nullptr || source.controlRow == nullptr) return;
    status->SetStatusFlag(ChrStatusFlag::DeathRequested, true);
    status->deathHitPosition = context.hitPosition;
    const zk_int32 level = ReadRow(source.controlRow, DamageCtrlParamRow::kAngleLevel);
    const bool playerBody = ChrType::IsPlayerClass(m_character->GetChrType());
    // A player-class body falls along the exact yaw of the hit when the control row has no
    // positive turn rate. In the other cases the angle comes from the front or back side alone.
    const zk_float32 angle = playerBody && !(ReadRow(source.controlRow, DamageCtrlParamRow::kTurnRate) > 0.0f)
                                 ? request.angle
                                 : BackAngle(request.frontBack);
    DeathRequest death;
    death.killer = GameEntityHandle::FromEntity(root);
    death.suppressionFlags = 0;
    death.angle = angle;
    death.motion = PickDeathMotion(level, context);
    // Motion and kind are chosen separately from the same level; the special motions for ladder,
    // rope and overkill do not alter the kind.
    death.kind = static_cast<zk_uint8>(PickDeathKind(level));
    death.source = 1;
    status->SetDeathRequest(death);
}

zk_int32 ChrDamageActionCtrl::PickDeathMotion(zk_int32 level, const HitContext& context) const {
    // Where the character hangs outranks how it was struck, and both outrank the level table. The
    // zero passed here only avoids types 5 and 6, which IsOnLadder and IsOnRope do not count.
    if (IsOnLadder(0)) return 80;
    if (IsOnRope(0)) return 120;
    if (context.staggerThrough != 0) return 170;
    if (overkill != 0) return 20;
    switch (level) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
            return 10;
        case 3:
            return 120;
        case 8:
            return 30;
        case 9:
            return 40;
        case 10:
            return 50;
        case 11:
            return 180;
        default:
            return 0;
    }
}

zk_int32 ChrDamageActionCtrl::PickDeathKind(zk_int32 level) const {
    if (level == 2) return 1;
    if (level == 3) {
        const ChrStatusRecord* status = m_character->GetStatusRecord();
        const zk_int32 running = status != nullptr ? status->runningDamageType : 0;
        // A level 3 death depends on the damage type already running: 6 gives kind 4, 8 gives kind
        // 5 and the rest, a missing status record included, give kind 3.
        return running == 6 ? 4 : running == 8 ? 5 : 3;
    }
    return level >= 4 && level <= 9 ? 2 : 0;
}

// True for a character whose common row limits it to light reactions, unless a lock or the
// no-damage state holds. ReceiveHit then replaces the decided type with 1.
bool ChrDamageActionCtrl::IsLightHitOnly(const HitContext& context, const zk_uint8* damageRow,
                                         const zk_uint8* controlRow) const {
    namespace D = ChrDamageActionCtrlDetail;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (common == nullptr || damageRow == nullptr || controlRow == nullptr ||
        ReadRow(common, ChrCommonParamRow::kLightHitOnly) == 0)
        return false;
    if (D::Counter(status, D::kCounterLockA) != 0 || D::Counter(status, D::kCounterLockB) != 0) return false;
    if (GetChrDamageServices().IsInNoDamageState(m_character) &&
        (ReadRow(damageRow, DamageParamRow::kOverrides) & DamageParamRow::kOverrideNoDamage) == 0)
        return false;
    const zk_float32 time = ReadRow(controlRow, DamageCtrlParamRow::kReactionTime);
    // A row without a reaction time asks for no reaction at all, so there is none to replace with
    // a light one.
    if (time == 0.0f) return false;
    return ReadRow(controlRow, DamageCtrlParamRow::kHoldsReaction) != 0 || context.staggerKind == 5 ||
           context.staggerKind == 6;
}

zk_int32 ChrDamageActionCtrl::ComputeSpeedKind(const zk_uint8* damageRow, const HitContext& context) const {
    namespace D = ChrDamageActionCtrlDetail;
    if (damageRow == nullptr) return 0;
    const zk_uint8 kind = ReadRow(damageRow, DamageParamRow::kSpeedKind);
    if (kind == 1) return 1;
    if (kind != 2) return 0;
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const zk_float32 limit = common != nullptr ? ReadRow(common, ChrCommonParamRow::kLowHitHeight) : 0.0f;
    // Kind 2 depends on how low the hit lands: with a limit of 0.5, a hit 0.3 above the
    // character's position gives 1 and one at 0.5 gives 0. Without a common row only hits below
    // the position give 1.
    return context.hitPosition.y - D::Position(m_character).y < limit ? 1 : 0;
}

bool ChrDamageActionCtrl::IsOnLadder(zk_int32 type) const {
    // Types 5 and 6 are treated as off the ladder even while the character is attached, so they
    // use the ordinary reaction rows; IsOnRope makes the same exception.
    if (type == 5 || type == 6) return false;
    return ChrDamageActionCtrlDetail::Flag(m_character->GetStatusRecord(), ChrStatusFlag::LadderAttached);
}

bool ChrDamageActionCtrl::IsOnRope(zk_int32 type) const {
    if (type == 5 || type == 6) return false;
    return ChrDamageActionCtrlDetail::SlotActive(m_character, ChrDamageActionCtrlDetail::kSlotRope);
}

bool ChrDamageActionCtrl::ShouldPlayHitEffects(zk_int32 kind) const {
    namespace D = ChrDamageActionCtrlDetail;
    // Three things can silence the effects: no action, the counter against effects, and a
    // character type without body effects.
    return kind != 0 && D::Counter(m_character->GetStatusRecord(), D::kCounterNoEffects) == 0 &&
           ChrType::HasBodyEffects(m_character->GetChrType());
}

bool ChrDamageActionCtrl::ShouldSpawnHitBullet(zk_int32 kind) const {
    namespace D = ChrDamageActionCtrlDetail;
    // A reflected bullet, action kind 4, leaves no hit bullet, although it does play hit effects.
    return kind != 0 && kind != 4 && D::Counter(m_character->GetStatusRecord(), D::kCounterNoEffects) == 0;
}

bool ChrDamageActionCtrl::ShouldPlayBlockEffect(zk_uint8 guardResult) const {
    namespace D = ChrDamageActionCtrlDetail;
    return guardResult == kGuardResultParried &&
           D::Counter(m_character->GetStatusRecord(), D::kCounterNoEffects) == 0;
}

zk_uint8 ChrDamageActionCtrl::GetGuardState() const {
    return m_character != nullptr && m_guard.IsGuardActive() ? 1 : 0;
}

zk_float32 ChrDamageActionCtrl::GetDurabilityRate(zk_uint8 weaponType) const {
    namespace D = ChrDamageActionCtrlDetail;
    DamageParamContainer* container = D::Container();
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    // A missing container or row gives a rate of 1, as does a common row without a valid column.
    return D::WeaponTypeRate(
        container != nullptr ? container->FindDamageWeaponTypeDurabilityParam(weaponType) : nullptr, common);
}

// ---- Forwarding

void ChrDamageActionCtrl::ForwardParried(const DamageSource& source, const HitContext& context,
                                         const ReactionDecision& decision) {
    (void)source;
    // Only a direct attacker opens the window. A parried bullet has no attacking character, so it
    // is stopped without opening one.
    if (decision.guardResult == kGuardResultParried && context.attackerCharacter != nullptr)
        m_parry->OpenWindow();
}

void ChrDamageActionCtrl::ForwardGuardHit(const DamageSource& source, const HitContext& context,
                                          const ReactionRequest& request) {
    if (request.guardResult != kGuardResultGuarded || context.attackerBullet != nullptr) return;
    (void)source;
    // The pose bit overrides the guard's own kind with 6. Bullets have left above, so the root
    // character repelled here is the one that struck.
    const zk_int32 kind = ChrDamageActionCtrlDetail::GuardPoseBit(m_character) ? 6 : m_guard.GetGuardKind();
    m_guard.RepelAttacker(context.rootCharacter, &m_guardHit, kind);
}

void ChrDamageActionCtrl::NotifyNetwork(const DamageSource& source, const HitContext& context,
                                        const ReactionRequest& request, const ChrDamageValues& values,
                                        const ChrAttackPower& power) {
    (void)request;
    (void)values;
    // Only the row id, the context and the attack power travel. ReceiveResolvedHit computes the
    // damage again from the defender's data there, which is why the values are not sent.
    GetChrDamageServices().SendDamageReport(MakeDamageEvent(source.damageRowId, context, power));
}

ChrDamageEvent ChrDamageActionCtrl::MakeDamageEvent(zk_int32 damageRowId, const HitContext& context,
                                                    const ChrAttackPower& power) const {
    ChrDamageEvent event;
    event.target = m_character;
    // A projectile has no attacking character: its shooter (the root character) is named, and the
    // flag below keeps it out of the owner fields on the other side.
    event.attacker = context.attackerCharacter != nullptr ? context.attackerCharacter : context.rootCharacter;
    // A hit whose root owner is not its attacking character names no owner on the other side.
    event.attackerNotOwner = context.rootCharacter != context.attackerCharacter;
    event.damageParamId = damageRowId;
    event.context = context;
    event.power = power;
    return event;
}

// ---- The guard

void ChrDamageActionCtrl::HandGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase,
                                       zk_float32 delay, zk_float32 deceleration,
                                       const Vector4& faceDirection) {
    TakeGuardHit(record, pushBase, delay, deceleration, faceDirection);
}

void ChrDamageActionCtrl::TakeGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase,
                                       zk_float32 delay, zk_float32 deceleration,
                                       const Vector4& faceDirection) {
    // A grab's guard hit comes with no hit being processed: without this the guard would read the
    // last local hit's row.
    if (record.controlRow != nullptr)
        m_guardHit = ChrDamageActionCtrlDetail::GuardHitOf(record.controlRowId, record.controlRow);
    // Push-back and facing are handed over before the reaction is applied, so that both belong to
    // this hit when it starts.
    m_guard.SetPushBack(pushBase, delay, deceleration);
    m_guard.SetFaceDirection(faceDirection);
    m_guard.ApplyGuardReaction(record.guardKind, record.attackerIsColumn3 != 0);
}

void ChrDamageActionCtrl::ZeroGuardPushBack() {
    m_guard.SetPushBackVelocity(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

void ChrDamageActionCtrl::UpdateGuardAndParry(zk_float32 dt) {
    m_guard.Update(dt);
    m_parry->Update(dt);
}

// ---- The amounts and the playing

void ChrDamageActionCtrl::ComputeAttackPower(ChrAttackPower* power, const DamageSource& source,
                                             const HitContext& context, const ReactionRequest& request,
                                             const ChrDamageHitRecord& hit) const {
    namespace D = ChrDamageActionCtrlDetail;
    ChrDamageServices& services = GetChrDamageServices();
    // The hit record supplies the raw attack numbers, the root character its rates and factors,
    // and the defender its own multipliers. The local block gathers them all, and one call
    // combines them into the power.
    const ChrDamageInputs in = D::HitInputs(source, context, m_character);
    ChrAttackPowerInputs from;
    for (zk_int32 i = 0; i < 5; ++i) from.attack[i] = hit.attackValues[i];
    from.direct = hit.directValue;
    for (zk_int32 i = 0; i < 7; ++i) from.buildUps[i] = hit.buildUpValues[i];
    for (zk_int32 i = 0; i < 8; ++i) from.penetration[i] = hit.penetrationValues[i];
    for (zk_int32 i = 0; i < 5; ++i) from.further[i] = hit.furtherValues[i];
    from.powerScale = hit.powerScale;
    // The carried words travel as the power's values.
    for (zk_int32 i = 0; i < 2; ++i) from.carried[i] = static_cast<zk_float32>(hit.carriedWords[i]);
    from.staminaScale = hit.staminaScale;
    from.staminaWeight = hit.staminaWeight;
    from.breakValue = hit.breakValue;
    from.poiseBonus = hit.poiseBonus;
    const CharacterCtrl* root = context.rootCharacter;
    if (const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator())
        calculator->GetHitReactionParamsA(from.attackFactors, root);
    // Without a root character, as for a trap, these attacker values keep their neutral defaults
    // instead of being read from a null pointer.
    if (root != nullptr) {
        from.attackerRates = services.GetRateRecord(root);
        from.rootBreakFactor = services.GetBreakFactor(root);
        from.actionFactor = services.GetActionFactor(root, m_character);
        // The poise factor belongs to the weapon in the striking hand, so a bullet does not ask
        // for one.
        if (context.attackerBullet == nullptr)
            from.attackerPoiseFactor = services.GetPoiseFactor(
                root, m_character, hit.handByte != 0 ? EquipData::kSelectorRight : EquipData::kSelectorLeft);
        from.chanceSuccess = services.GetChanceSuccess(root);
    }
    // A root that is neither a character nor a bullet counts as part of the map. A bullet left as
    // root because its owner is gone is not one.
    from.rootIsMapEntity = context.rootOwner != nullptr && root == nullptr &&
                           BulletObject::CastFrom(context.rootOwner) == nullptr;
    DamageParamContainer* container = D::Container();
    from.weaponTypeRate = D::WeaponTypeRate(
        container != nullptr ? container->FindDamageWeaponTypeParam(hit.weaponType) : nullptr,
        D::Bytes(m_character->GetCommonRow()));
    from.speedFactor = request.speedFactor;
    from.staggerByte = request.staggerByte != 0;
    if (const ChrStatusRecord* status = m_character->GetStatusRecord()) {
        from.damageTakenMultiplier = status->effectMultipliers[26];
        from.f170 = status->byteF170 != 0;
        from.lowHpThreshold = static_cast<zk_int8>(status->effectBytes[5]);
        from.lowHpMultiplier = status->effectMultipliers[28];
    }
    // Every character holds its hit points; the inputs have read them already.
    from.hasHpHolder = true;
    // The maximum is tested to avoid a division by zero: 30 of 120 points give 25, and a maximum
    // of zero gives 0.
    from.hpPercent = in.maxHp > 0
                         ? 100.0f * static_cast<zk_float32>(in.currentHp) / static_cast<zk_float32>(in.maxHp)
                         : 0.0f;
    ChrDamageAmounts::ComputeAttackPower(*power, in, from);
}

void ChrDamageActionCtrl::ComputeDamage(ChrDamageValues* values, const DamageSource& source,
                                        const HitContext& context, const ReactionRequest& request,
                                        const ChrAttackPower& power) {
    // A reference to the member, not a copy. ApplyDamageValues, ApplyEquipmentDamage and
    // PlayHitEffects read these inputs later for the same hit, so this has to run before them.
    ChrDamageInputs& in = m_inputs;
    in = ChrDamageActionCtrlDetail::HitInputs(source, context, m_character);
    // The adjustment row's defence divisors, read with the root owner as the attack factors are.
    if (const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator())
        calculator->GetHitReactionParamsB(in.defenceDivisors, context.rootCharacter);
    in.attackScaleActive = ChrDamageActionCtrlDetail::AttackScaleActive(m_character);
    in.inNoDamageState = GetChrDamageServices().IsInNoDamageState(m_character);
    in.guardResult = request.guardResult;
    in.reactionKind = request.reactionKind;
    in.backShield = request.backShieldByte != 0;
    // Kept in a member because the apply step and ApplyReaction need it after the root character
    // has gone out of their view.
    m_attackerColumn3 = context.rootCharacter != nullptr &&
                        ChrType::GetTraits(context.rootCharacter->GetChrType()).column3 != 0;
    ChrDefenceBlock defence;
    // A guarded hit is cut by the weapon in the guarding hand.
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // Stays all zero unless the hit was guarded, so an unguarded hit brings no cut from a weapon
    // into the defence block.
    zk_float32 guardCutRates[kChrDamageTypeCount] = {};
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (calculator != nullptr && status != nullptr && in.guardResult == kGuardResultGuarded)
        calculator->GetGuardCutRateBlock(guardCutRates, status->guardHandByte == 0 ? 0 : 1);
    ChrDamageAmounts::FillDefenceBlock(defence, calculator, in, guardCutRates);
    ChrDamageAmounts::ComputeDamage(*values, in, power, defence);
}

bool ChrDamageActionCtrl::ShouldApplyValues(const ReactionRequest& request,
                                            const ChrDamageValues& values) const {
    return ChrDamageAmounts::ShouldApplyValues(request.guardResult, values,
                                               m_character->GetOperatorModeFlag());
}

void ChrDamageActionCtrl::ApplyDamageValues(DamageResult* result, const ChrDamageValues& values,
                                            const HitContext& context, const ChrAttackPower& power) {
    (void)result;
    (void)context;
    (void)power;
    // Collects the gauges the values are to change. Without an action controller stamina, break
    // gauge and poise stay null, while hit points, build-ups and status come from the character
    // itself.
    ChrDamageTargets targets;
    targets.hp = m_character->GetHpCtrl();
    targets.status = m_character->GetStatusRecord();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    targets.stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr;
    targets.breakGauge = action != nullptr ? action->GetBreakGauge() : nullptr;
    targets.poise = action != nullptr ? action->GetPoiseCtrl() : nullptr;
    targets.buildUps = m_character->GetBuildUpCtrl();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    // The gauge wears only while lock B is not requested and no damage action of the no-break type
    // is running. Without a status record neither hindrance exists.
    targets.breakAllowed = ChrDamageActionCtrlDetail::Counter(status, ChrDamageActionCtrlDetail::kCounterLockB) == 0 &&
                           !(status != nullptr && status->runningDamageType == ChrDamageActionCtrlDetail::kDamageTypeNoBreak);
    const void* main = m_character->GetMainRow();
    targets.breakImmune = main != nullptr && ReadRow(main, ChrParamRow::kBreakGaugeImmune) != 0;
    ChrDamageApplyResult applied;
    ChrDamageApply::ApplyDamageValues(applied, values, m_inputs, m_attackerColumn3, targets);
    // DecideReaction, PickDeathMotion and through them the death request read this mark, so the
    // values must be applied before the reaction is decided.
    overkill = applied.overkill ? 1 : 0;
}

void ChrDamageActionCtrl::ApplyEquipmentDamage(const ReactionRequest& request,
                                               const ChrDamageValues& values) {
    // Works on a copy, because PlayHitEffects still reads m_inputs after this.
    ChrDamageInputs in = m_inputs;
    in.guardResult = request.guardResult;
    in.backShield = request.backShieldByte != 0;
    ChrDamageApply::ApplyEquipmentDamage(GetChrDamageServices().GetEquipDamageRecord(m_character), in,
                                         values);
}

void ChrDamageActionCtrl::GetDefenderMaterials(zk_int32 (&out)[4]) const {
    ChrMaterialInputs in;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (status != nullptr) in.overrideWord = status->materialOverrideWord;
    if (const ChrAttributeRecord* attributes = m_character->GetAttributeRecord())
        for (zk_int32 i = 0; i < 10; ++i) in.attributeWords[i] = attributes->groundMaterialWords[i];
    if (const EquipData* equip = m_character->GetEquipData()) {
        in.hasEquipment = true;
        namespace D = ChrDamageActionCtrlDetail;
        const zk_uint8* weapon = equip->GetWeaponRow(D::GuardHand(status));
        // An empty guarding hand is marked with -1, apart from a character without equipment data,
        // for which hasEquipment is not set at all.
        in.guardWeaponMaterial =
            weapon != nullptr ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(weapon + D::kWeaponMaterialAt)) : -1;
    }
    ChrHitEffects::GetDefenderMaterials(out, in);
}

void ChrDamageActionCtrl::GetHitEffectValues(zk_int32 (&out)[4], const HitContext& context) const {
    (void)context;
    GetDefenderMaterials(out);
}

void ChrDamageActionCtrl::GetEffectPlace(ChrHitEffectPlace* place, const HitContext& context) const {
    namespace D = ChrDamageActionCtrlDetail;
    place->world = m_character->GetWorldMatrix();
    const zk_uint8* common = D::Bytes(m_character->GetCommonRow());
    const Vector4 own = D::Position(m_character);
    const zk_float32 half =
        common != nullptr ? 0.5f * ReadRow(common, ChrCommonParamRow::kModelHeight) : 0.0f;
    // The centre lies half the model height above the character's position: a height of 1.8 at y
    // 10 gives 10.9. Without a common row it is the position itself.
    place->centre = {own.x, own.y + half, own.z, 1.0f};
    place->hitPosition = {context.hitPosition.x, context.hitPosition.y, context.hitPosition.z, 1.0f};
    place->hitDirection = context.hitDirection;
    // Only a character that strikes directly is named as the sound's owner; a bullet gives 0 even
    // when its shooter is known.
    place->soundOwner =
        context.attackerCharacter != nullptr
            ? static_cast<zk_int32>(GameEntityHandle::FromEntity(context.attackerCharacter).GetWord())
            : 0;
    place->rootOwnerPlayerClass =
        context.rootCharacter != nullptr && ChrType::IsPlayerClass(context.rootCharacter->GetChrType());
}

void ChrDamageActionCtrl::PlayHitEffects(const DamageSource& source, const HitContext& context,
                                         const ReactionRequest& request, const ChrAttackPower& power,
                                         const ReactionDecision& decision) {
    (void)source;
    // Starts from the inputs ComputeDamage stored for this hit and changes a copy, so
    // ComputeDamage must have run before.
    ChrDamageInputs in = m_inputs;
    in.backShield = request.backShieldByte != 0;
    zk_int32 materials[4];
    GetHitEffectValues(materials, context);
    ChrHitEffectRequest effect;
    ChrHitEffects::BuildHitEffectRequest(effect, in, power, materials, decision.actionKind,
                                         decision.killByte);
    ChrHitEffectPlace place;
    GetEffectPlace(&place, context);
    // Stands in when no resolver was set. It lives on the stack, so it serves only for the length
    // of the call below.
    const ChrDamageEffectResolver base;
    GameWorld* game = GetGameWorld();
    const ChrHitEffectsPlayed played = ChrHitEffects::PlayHitEffects(
        m_hitEffects, effect, place, power, m_effectResolver != nullptr ? *m_effectResolver : base,
        game != nullptr ? game->GetSfxSystem() : nullptr, Sound::GetSoundPlayback());
    if (AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr) {
        // Counts what was really played and not what was asked for; without a hit manager the
        // effects still play uncounted.
        hits->CountHitEffects(played.effects);
        // A guarded hit's cue is the guard's, not a hit's.
        if (effect.guardFlag == 0) hits->CountHitSounds(played.sounds);
    }
}

void ChrDamageActionCtrl::SpawnHitBullet(const ChrDamageHitRecord& hit, const HitContext& context,
                                         const ReactionRequest& request) {
    const BulletObject* bullet = context.attackerBullet;
    ChrHitBulletSource from;
    from.attackerIsBullet = bullet != nullptr;
    // A direct hit has no follow-up link to ask for, so the link fields keep their defaults.
    if (bullet != nullptr)
        from.hasFollowUpLink =
            GetChrDamageServices().GetFollowUpLink(bullet, &from.followUpDirection, &from.bulletWord);
    from.owner = GameEntityHandle::FromEntity(context.rootOwner);
    from.dummyPolyId = hit.dummyPolyId;
    from.hitPosition = context.hitPosition;
    from.staggerThrough = context.staggerThrough != 0;
    from.guardReaction = request.guardResult == kGuardResultGuarded;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    from.guardSide = status != nullptr ? status->guardSide : 0;
    zk_int32 materials[4];
    GetDefenderMaterials(materials);
    // Of the four materials only the first matters to the bullet; PlayHitEffects passes on all of
    // them.
    from.material = materials[0];
    GameWorld* game = GetGameWorld();
    ChrHitEffects::SpawnHitBullet(from, game != nullptr ? game->GetBulletManager() : nullptr);
}

void ChrDamageActionCtrl::PlayBlockEffect(const HitContext& context, zk_int32 effectId) {
    ChrHitEffectPlace place;
    GetEffectPlace(&place, context);
    GameWorld* game = GetGameWorld();
    ChrHitEffects::PlayBlockEffect(effectId, place, game != nullptr ? game->GetSfxSystem() : nullptr);
}

void ChrDamageActionCtrl::RefreshModelTransform(const HitContext& context) {
    const CharacterCtrl* root = context.rootCharacter;
    CharacterModelCtrl* model = m_character->GetModelCtrl();
    // The model is placed again only when both characters have a model and the root's has been
    // moved from identity. A hit by something that is not a character leaves the transform alone.
    if (root == nullptr || model == nullptr || root->GetModelCtrl() == nullptr ||
        ChrDamageActionCtrlDetail::IsIdentity(root->GetModelCtrl()->GetWorldMatrix()))
        return;
    model->SetWorldMatrix(m_character->GetWorldMatrix());
}

void ChrDamageActionCtrl::ApplyReaction(const DamageSource& source, const HitContext& context,
                                        const ReactionDecision& decision, const ReactionRequest& request) {
    ChrReactionToApply r;
    r.guardResult = decision.guardResult;
    r.damageRowId = source.damageRowId;
    r.controlRowId = source.controlRowId;
    r.damageRow = source.damageRow;
    r.controlRow = source.controlRow;
    // The reversed direction is passed on as it is stored, not turned back toward the attack as it
    // is for the guard test.
    r.direction = context.defenderSideDirection;
    r.attacker = GameEntityHandle::FromEntity(context.attacker);
    r.distanceFactor = context.distanceFactor;
    r.speedKind = ComputeSpeedKind(source.damageRow, context);
    // The type and guard result come from the decision, while side and angle come from the
    // request, because deciding the reaction does not change where the hit came from.
    r.type = decision.damageType;
    r.staminaBreak = decision.staminaBreakByte;
    r.guardBreak = decision.guardBreakByte;
    r.level10 = decision.level10Byte;
    r.staggerThrough = context.staggerThrough;
    r.frontBack = request.frontBack;
    r.requestAngle = request.angle;
    // Read at this moment from the guard and not carried in the request, so it is the kind in use
    // when the reaction begins.
    r.guardKind = m_guard.GetGuardKind();
    r.attackerIsColumn3 = m_attackerColumn3 ? 1 : 0;
    r.catchDamageId = context.catchDamageId;
    ChrDamageActionPlayer::ApplyReaction(r);
}

void ChrDamageActionCtrl::SetHitStop(const zk_uint8* controlRow) {
    ChrDamageActionPlayer::SetHitStop(controlRow);
}
