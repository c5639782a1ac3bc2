/*
 * Turns contacts and hits on a map object into breaks, pushes, effects, sounds and rumble. Three
 * controls work from a MapObjReactionCommon record: one counts riders and weighs character
 * contacts, one judges hits, and one handles contacts with objects, prefab parts and collision.
 * They reach the break and move controls through that record, and either of those may be null. A
 * contact is reduced to one impact number, the weighted relative speed along the normal, which is
 * compared with the type's threshold. A hit is first described by the replaceable damage source,
 * then decided, and its outcome is left in m_result.
 */
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/Character/Core/ChrMapObjCollideState.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Map/MapReplaceableService.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace MapObjCollideReactionDetail {
// An impact at or below this never breaks an object, so a type whose threshold is 0 still needs
// more than 0.01.
constexpr zk_float32 kMinimumImpact = 0.01f;
constexpr zk_float32 kSplashImpact = 3.0f;
constexpr zk_float32 kHitEffectImpact = 5.0f;
constexpr zk_int32 kSplashHitType = 40;
constexpr zk_uint8 kKindIgnoresImpacts = 37;
constexpr zk_uint8 kKindThatStillImpacts = 38;
constexpr zk_uint16 kLocalHostId = 0x7F00;
// First bit and width of each rider field.
constexpr zk_int32 kFieldShift[MapObjChrCollideReactionCtrl::kFieldCount] = {0, 1, 4, 6, 11};
// Each shift is the previous shift plus the previous width, so the five fields fill bits 0 to 15
// without gaps. Widening one means moving all those after it, and the touch flags kept in the same
// word must stay clear of them.
constexpr zk_int32 kFieldWidth[MapObjChrCollideReactionCtrl::kFieldCount] = {1, 3, 2, 5, 5};

using ZKVectorHelpers::Dot3;
// The fourth component becomes 0, as for a direction; Position sets it to 1, so that its result
// can serve as the translation row of a matrix.
Vector4 Scaled(const Vector4& v, zk_float32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }
bool IsZero(const Vector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
// The normal without its fourth component, over its length (zero for a zero normal).
Vector4 UnitNormal(const Vector4& normal) {
    Vector4 unit{normal.x, normal.y, normal.z, 0.0f};
    Vector4::Normalize3(&unit);
    return unit;
}
Vector4 Position(const Vector4& point) { return {point.x, point.y, point.z, 1.0f}; }


// Damage types of physical hits (a character's and a bullet's), the sound value of a hit too weak
// to matter, the two factor sets of a damage momentum row, and the facing direction's turn.
constexpr zk_int32 kPhysicalDamage = 26;
constexpr zk_int32 kPhysicalBulletDamage = 27;
constexpr zk_int32 kWeakHitSoundValue = 2;
constexpr zk_int32 kMomentumFactorSet = 0;
constexpr zk_int32 kBreakFactorSet = 1;
constexpr zk_float32 kRadiansPerDegree = 0.017453292f;
constexpr zk_float32 kPitchLimit = 1.5550884f;
// Treasure-type objects, which a closed gimmick shields from hits.
bool IsTreasureKind(zk_uint8 kind) { return kind == 1 || kind == 28 || kind == 29 || kind == 36; }

// The break control's operations the reactions use: a break at a position (no damage parameter,
// no flags), an impact and the rider counts.
void Break(AbstractMapObjBreakCtrl* control, const Vector4& position) {
    MapObjBreakAttack attack;
    attack.damageParamId = -1;
    attack.hasPosition = 1;
    attack.position = position;
    control->Break(attack);
}
void Impact(AbstractMapObjBreakCtrl* control, zk_float32 impact) { control->OnImpact(impact); }
// The hit's damage parameter row and the control row it names; false without both.
bool FindDamageRows(zk_int32 damageParamId, const void** row, const void** control) {
    *row = FindDamageParamRow(damageParamId);
    *control = *row != nullptr ? FindDamageSubParamRow(ReadRow(*row, DamageParamRow::kControlId)) : nullptr;
    return *row != nullptr && *control != nullptr;
}
void RiderCounts(AbstractMapObjBreakCtrl* control, zk_int32 localHost, zk_int32 typed, zk_int32 others,
                 zk_int32 characters) {
    control->OnSupportCountChanged(localHost, typed, others, characters);
}
}  // namespace MapObjCollideReactionDetail

// ---- Effects

MapObjCollideEffects::~MapObjCollideEffects() = default;

// Gives the collision kind only for a map entity whose layout part is of the collision type.
// Everything else, a missing record included, gives -1, which can't match the splash type 40.
zk_int32 MapObjCollideEffects::GetHitType(const GameEntity* entity) const {
    const MapEntity* map = MapEntity::CastFrom(entity);
    const MsbPartEntry* part = map != nullptr ? map->GetLayoutPartRecord() : nullptr;
    if (part == nullptr || part->GetPartType() != MsbPartEntry::kTypeCollision) return -1;
    return part->GetCollisionKind();
}

zk_int32 MapObjCollideEffects::ProbeSplashEffect(const Vector4& point) const {
    // The collision entities keep no shape materials yet, so nothing below names an effect.
    (void)point;
    return -1;
}

zk_int32 MapObjCollideEffects::GetMaterialHitEffect(zk_int32 materialValue) const {
    // The character manager's material table is not loaded yet.
    (void)materialValue;
    return -1;
}

void MapObjCollideEffects::CreateEffect(zk_int32 effectId, const Vector4& point) {
    Matrix44 matrix = Matrix44::Identity();
    // Row 3 is the translation; the rest stays identity, so the effect appears at the point
    // without any rotation.
    matrix.row[3] = MapObjCollideReactionDetail::Position(point);
    SpawnSfxAtMatrix(nullptr, effectId, matrix, -1);
}

void SetMapObjCollideEffects(MapObjCollideEffects* effects) {
    MapReplaceableService<MapObjCollideEffects>::Install(effects);
}

MapObjCollideEffects& GetMapObjCollideEffects() { return MapReplaceableService<MapObjCollideEffects>::Get(); }

// ---- Characters

void MapObjChrCollideReactionCtrl::BeginFrame() {
    // Ages the touch flag: a touch of the frame just ended becomes last frame's, and an older one
    // is dropped. The rider counts in the same word are kept. This has to run before the new
    // frame's collisions, or their touches would be aged at once.
    m_riders = (m_riders & ~(kTouchedThisFrame | kTouchedLastFrame)) |
               ((m_riders & kTouchedThisFrame) != 0 ? kTouchedLastFrame : 0u);
}

zk_int32 MapObjChrCollideReactionCtrl::Read(zk_int32 field) const {
    namespace D = MapObjCollideReactionDetail;
    // For example, a word whose count bits are 0x85 reads as 1, 2, 0, 2, 0 for fields 0 to 4: bit
    // 0 is set, bits 1 to 3 hold 2 and bits 6 to 10 hold 2.
    return static_cast<zk_int32>((m_riders >> D::kFieldShift[field]) & ((1u << D::kFieldWidth[field]) - 1u));
}

void MapObjChrCollideReactionCtrl::Count(zk_int32 field, zk_int32 step) {
    namespace D = MapObjCollideReactionDetail;
    const zk_uint32 mask = ((1u << D::kFieldWidth[field]) - 1u) << D::kFieldShift[field];
    if (D::kFieldWidth[field] == 1) {
        // A one-bit field is flipped whatever the sign of step, so calls for entering and leaving
        // have to alternate.
        m_riders ^= mask;
        return;
    }
    // A count never spills into its neighbour nor wraps below 0.
    const zk_int32 limit = (1 << D::kFieldWidth[field]) - 1;
    // Field 2 is two bits wide, so its limit is 3: a fourth rider leaves it at 3, and a leave at 0
    // keeps it at 0.
    zk_int32 value = Read(field) + step;
    value = value < 0 ? 0 : (value > limit ? limit : value);
    m_riders = (m_riders & ~mask) | (static_cast<zk_uint32>(value) << D::kFieldShift[field]);
}

// Callers that need only the total can pass null. The one-bit field adds at most 1, so count bits
// of 0x85 give 1 + 2 + 0 + 2 + 0 = 5.
zk_int32 MapObjChrCollideReactionCtrl::GetRiderCounts(zk_int32 out[5]) const {
    zk_int32 sum = 0;
    for (zk_int32 field = 0; field < kFieldCount; ++field) {
        const zk_int32 value = Read(field);
        if (out != nullptr) out[field] = value;
        sum += value;
    }
    return sum;
}

zk_int32 MapObjChrCollideReactionCtrl::FieldOf(CharacterCtrl* character) const {
    namespace D = MapObjCollideReactionDetail;
    if (character == nullptr) return -1;
    const MapCharacterServices& characters = GetMapCharacterServices();
    if (characters.IsPlayer(character)) {
        // The -1 makes both the enter and the leave handler skip the character, so such a player
        // is neither counted nor able to break the object by standing on it.
        if (characters.IsModeSpecial(character)) return -1;
        NetPlayerManager* players = NetIsOnlineSetUp() ? NetGetPlayerManager() : nullptr;
        // Tested before the character type, so the local host isn't also counted as a typed
        // player. Without the online set-up there is no player manager, and the type alone picks
        // the field.
        if (players != nullptr && players->FindCharacterById(D::kLocalHostId) == character) return kLocalHost;
        const zk_int32 type = characters.GetChrType(character);
        return type >= 1 && type <= 5 ? kTypedPlayers : kOtherPlayers;
    }
    return characters.GetMapObjCollideState(character).kind == 4 ? kKind4 : kOthers;
}

void MapObjChrCollideReactionCtrl::OnCharacterEnter(CharacterCtrl* character) {
    const zk_int32 field = FieldOf(character);
    if (field < 0) return;
    // Counting comes first, so the counts stay right when there is no break control, and the
    // numbers reported below already include this rider.
    Count(field, 1);
    if (m_common == nullptr || m_common->breakCtrl == nullptr) return;
    const zk_int32 sizeClass = MapObjReactionRows::SizeClassOf(GetMapCharacterServices().GetMapObjCollideState(character).sizeValue);
    // The limit itself is already too heavy: with a limit of 3, size class 2 reports the counts
    // and size class 3 breaks the object.
    if (sizeClass < m_common->GetInstanceTypeFields().riderSizeLimit) {
        // Four of the five counts are passed on; riders in the kKind4 field are counted but not
        // reported here.
        MapObjCollideReactionDetail::RiderCounts(m_common->breakCtrl, Read(kLocalHost), Read(kTypedPlayers),
                                                 Read(kOtherPlayers), Read(kOthers));
        return;
    }
    // Too heavy a rider: the break control reacts downwards; the vector stands in the position.
    MapObjCollideReactionDetail::Break(m_common->breakCtrl, {0.0f, -1.0f, 0.0f, 0.0f});
}

void MapObjChrCollideReactionCtrl::OnCharacterLeave(CharacterCtrl* character) {
    // The field is worked out afresh rather than remembered from the enter, so the counts balance
    // only if the character still falls into the same field. The break control isn't told of the
    // new counts.
    const zk_int32 field = FieldOf(character);
    if (field >= 0) Count(field, -1);
}

zk_float32 MapObjChrCollideReactionCtrl::ComputeImpact(zk_int32 sizeClass, const Vector4& unitNormal,
                                                       const Vector4& ownVelocity,
                                                       const Vector4& otherVelocity) const {
    namespace D = MapObjCollideReactionDetail;
    // Without a record there are no weights to apply; zero then stays below every test that could
    // break the object.
    if (m_common == nullptr || m_common->GetInstanceKind() == D::kKindIgnoresImpacts) return 0.0f;
    const zk_float32 weight = m_common->GetWeightFactor();
    const zk_float32 speed = MapObjReactionRows::SpeedFactor(m_common->GetParamContainer(), sizeClass);
    const Vector4 v{weight * ownVelocity.x - speed * otherVelocity.x, weight * ownVelocity.y - speed * otherVelocity.y,
                    weight * ownVelocity.z - speed * otherVelocity.z, 0.0f};
    // The absolute value makes the result independent of which way the normal points. With weight
    // 2, own velocity 1, speed factor 0.5 and other velocity -4, all along the normal, the impact
    // is |2 - (-2)| = 4. A zero normal gives 0.
    return std::fabs(D::Dot3(v, unitNormal));
}

void MapObjChrCollideReactionCtrl::OnCharacterCollide(CharacterCtrl* character, const Vector4& point,
                                                      const Vector4& normal, const Vector4& otherVelocity,
                                                      const Vector4& ownVelocity) {
    namespace D = MapObjCollideReactionDetail;
    // Set before the record is checked, so a touch is noted even for an object that can't react.
    m_riders |= kTouchedThisFrame;
    if (m_common == nullptr) return;
    // A null character gets a default state and size class 0, so the rest of the method can run
    // without further null checks.
    const ChrMapObjCollideState state =
        character != nullptr ? GetMapCharacterServices().GetMapObjCollideState(character) : ChrMapObjCollideState();
    const zk_int32 sizeClass = character != nullptr ? MapObjReactionRows::SizeClassOf(state.sizeValue) : 0;
    const Vector4 unit = D::UnitNormal(normal);
    const MapObjInstanceTypeFields type = m_common->GetInstanceTypeFields();
    AbstractMapObjBreakCtrl* breakCtrl = m_common->breakCtrl;
    zk_float32 impact = 0.0f;
    // Two zero velocities, which is also what OnCollide passes for null pointers, mean the contact
    // carries no motion of its own, so the character's state supplies it.
    if (D::IsZero(otherVelocity) && D::IsZero(ownVelocity)) {
        // The character pushes with its own motion.
        if (m_common->status.motionState == MapObjStatus::kMotionResting)
            impact = ComputeImpact(sizeClass, unit, ownVelocity, state.velocity);
        if (m_common->moveCtrl != nullptr) {
            const zk_float32 factor = MapObjReactionRows::SpeedFactor(m_common->GetParamContainer(), sizeClass);
            m_common->moveCtrl->AddPush(character, D::Scaled(unit, state.speed * factor));
        }
        if (breakCtrl != nullptr) {
            // This route to a break depends on the type's sturdiness, the character's size class
            // and its collide class, not on the impact, so it can break an object that the
            // threshold test below would spare.
            const zk_int32 row = MapObjReactionRows::BreakActionRowId(type.sturdiness, sizeClass);
            if (MapObjReactionRows::BreakActionAllows(m_common->GetParamContainer(), row,
                                                      MapObjReactionRows::CharacterCollideClass(state)))
                D::Break(breakCtrl, D::Position(point));
        }
    } else {
        impact = ComputeImpact(sizeClass, unit, ownVelocity, otherVelocity);
    }
    // A negative threshold switches off breaking by impact. Otherwise the impact has to exceed it:
    // at a threshold of 2, an impact of 2 does nothing and 2.1 breaks.
    if (impact > D::kMinimumImpact && breakCtrl != nullptr && type.impactThreshold >= 0.0f &&
        impact > type.impactThreshold)
        D::Break(breakCtrl, D::Position(point));
    // Reported on every contact that gets this far, even when the impact is 0 or a break was just
    // requested.
    if (breakCtrl != nullptr) D::Impact(breakCtrl, impact);
}

// ---- Hits

MapObjDamageSource::~MapObjDamageSource() = default;

bool MapObjDamageSource::Describe(const HitDamageInfo& info, const MapObjReactionCommon& common,
                                  MapObjDamageHit* out) {
    (void)common;
    const void* row = nullptr;
    const void* control = nullptr;
    // On failure the output is left untouched, so the caller must not use it after a false return.
    if (!MapObjCollideReactionDetail::FindDamageRows(info.record.desc.damageParamId, &row, &control)) return false;
    *out = MapObjDamageHit();
    out->damageParamId = info.record.desc.damageParamId;
    out->damageType = info.record.desc.layer;
    // The object is the defender: it is pushed the way the defender's direction kind points.
    out->directionKind = ReadRow(row, DamageParamRow::kDefenderDirectionKind);
    out->yawDegrees = static_cast<zk_float32>(ReadRow(row, DamageParamRow::kDirectionYaw));
    out->pitchDegrees = static_cast<zk_float32>(ReadRow(row, DamageParamRow::kDirectionPitch));
    out->subDamageLevel = ReadRow(control, DamageCtrlParamRow::kLevel);
    // The rows do not say yet whether they reach map objects, so no hit does: affectsObjects
    // stays 0 and the object is left alone.
    return true;
}

void MapObjDamageSource::RegisterBulletHit(const HitDamageInfo& info, MapEntity* object) {
    (void)info;
    (void)object;
}

void MapObjDamageSource::PlayHitSound(const HitDamageInfo& info, const MapObjDamageHit& hit, zk_int32 secondValue) {
    const void* row = nullptr;
    const void* control = nullptr;
    // The hit holds only the parameter id, not the rows, so they are looked up again; if either is
    // missing, no sound plays.
    if (!MapObjCollideReactionDetail::FindDamageRows(hit.damageParamId, &row, &control)) return;
    DispatchMapHitSound(row, control, info, hit.soundKind, 1, secondValue, 0,
                        MapObjDmgCollideReactionCtrl::kHitSoundRange);
}

void MapObjDamageSource::PostHitLog(const GameEntityHandle& attacker, MapEntity* object, zk_int32 damageParamId,
                                    const MapObjBreakDamage& damage) {
    PostMapObjHitLog(attacker, GameEntityHandle::FromMapEntity(object), damageParamId, damage);
}

void MapObjDamageSource::StartRumble(MapEntity* object, zk_float32 duration, zk_float32 amplitude) {
    // An object without a model component simply doesn't rumble; the same goes for StopRumble.
    if (MapModelComponent* model = GetMapModelComponent(object)) model->StartRumble(duration, amplitude);
}

void MapObjDamageSource::StopRumble(MapEntity* object) {
    if (MapModelComponent* model = GetMapModelComponent(object)) model->StopRumble();
}

void SetMapObjDamageSource(MapObjDamageSource* source) {
    MapReplaceableService<MapObjDamageSource>::Install(source);
}

MapObjDamageSource& GetMapObjDamageSource() { return MapReplaceableService<MapObjDamageSource>::Get(); }

void MapObjDmgCollideReactionCtrl::OnDamage(const HitDamageInfo* info) {
    // Cleared before the early returns, so a hit that is ignored can't leave the previous hit's
    // result to be read.
    m_result = MapObjDamageResult();
    if (info == nullptr || m_common == nullptr) return;
    MapObjDamageHit hit;
    if (!GetMapObjDamageSource().Describe(*info, *m_common, &hit)) return;
    Decide(*info, hit);
}

void MapObjDmgCollideReactionCtrl::OnDamage(const HitDamageInfo& info, const MapObjDamageHit& hit) {
    m_result = MapObjDamageResult();
    if (m_common == nullptr) return;
    Decide(info, hit);
}

void MapObjDmgCollideReactionCtrl::Decide(const HitDamageInfo& info, const MapObjDamageHit& hit) {
    namespace D = MapObjCollideReactionDetail;
    // Returning here leaves the result at its default, with no sound, no log entry and no push.
    if (hit.affectsObjects == 0 || hit.bulletRefuses != 0) return;
    MapObjDamageSource& source = GetMapObjDamageSource();
    MapEntity* object = m_common->entity;
    const GameEntityHandle attacker = info.record.desc.owner;

    // Non-physical damage never reaches the break control or the push. At most it is marked too
    // weak, which needs a level strictly below the threshold: with a threshold of 3, level 2 is
    // too weak and level 3 leaves the default result.
    if (hit.damageType != D::kPhysicalDamage && hit.damageType != D::kPhysicalBulletDamage) {
        if (hit.noObjectFlag != 0) return;
        if (hit.subDamageLevel < hit.thresholdByte) {
            m_result.kind = MapObjDamageResult::kTooWeak;
            if (hit.asksHitSound != 0) source.PlayHitSound(info, hit, D::kWeakHitSoundValue);
        }
        return;
    }

    // Done before the outcome is known, so refused bullet hits are registered as well.
    if (attacker.GetKind() == kGameEntityHandleBullet) source.RegisterBulletHit(info, object);
    const MapObjInstanceTypeFields type = m_common->GetInstanceTypeFields();
    AbstractMapObjBreakCtrl* breakCtrl = m_common->breakCtrl;
    // The break control hears nothing of a shielded hit, but the sound and the push further down
    // still follow.
    if (D::IsTreasureKind(m_common->GetInstanceKind()) && hit.closedAgainstAttacker != 0) {
        m_result.kind = MapObjDamageResult::kRefused;
    } else if (breakCtrl == nullptr) {
        // With no break control to take the damage, the hit is logged directly and counts as
        // handled.
        source.PostHitLog(attacker, object, hit.damageParamId, hit.damage);
        m_result.kind = MapObjDamageResult::kHandled;
    } else {
        MapObjBreakAttack attack;
        attack.damageParamId = hit.damageParamId;
        attack.forced = hit.breakFlag;
        attack.hasPosition = 1;
        attack.position = D::Position(info.contact.position);
        // A copy with the amount set to 0 lets the break control learn of a hit that must take no
        // durability; it serves both the switched-off and the refused case.
        MapObjBreakDamage unapplied = hit.damage;
        unapplied.amount = 0;
        const bool onlyForced = m_common->GetInstanceFields().OnlyForcedBreaks();
        // Three cases: a switched-off break is handled without damage; a damage level that reaches
        // the resistance deals it in full; a lower one is refused. Level 3 against resistance 3
        // deals damage, level 2 is refused, unless the object only breaks when forced and this hit
        // carries the break flag.
        if (hit.breakSwitch == 0) {
            m_result.kind = MapObjDamageResult::kHandled;
            breakCtrl->Damage(attacker, unapplied, attack);
        } else if (hit.resistanceLevel <= hit.damageLevel || (onlyForced && hit.breakFlag != 0)) {
            m_result.kind = MapObjDamageResult::kHandled;
            m_result.broke = breakCtrl->Damage(attacker, hit.damage, attack) ? 1 : 0;
            m_result.amount = static_cast<zk_int32>(hit.damage.amount);
            if (m_result.broke != 0) {
                source.StopRumble(object);
                // Read by the graph's next positional hit event, so only once Damage is done.
                breakCtrl->eventScale =
                    MapObjReactionRows::MomentumFactor(m_common->GetParamContainer(), static_cast<zk_uint32>(hit.momentumId),
                                                       D::kBreakFactorSet, type.weightClass) *
                    hit.hitFactor;
            } else if (m_common->status.currentDurability != 0 && hit.damage.amount != 0) {
                // StartRumble takes the duration first, so hitRumbleB is the duration and
                // hitRumbleA the amplitude. It starts only if durability is left after the damage
                // and the hit had an amount to deal.
                source.StartRumble(object, type.hitRumbleB, type.hitRumbleA);
            }
        } else {
            m_result.kind = MapObjDamageResult::kRefused;
            breakCtrl->Damage(attacker, unapplied, attack);
        }
    }

    // A break suppresses the hit sound, and so does the silent object id when it comes with a
    // non-zero damage value; with a damage value of 0 that id still sounds.
    if (m_result.broke == 0 && hit.asksHitSound != 0 &&
        !(hit.objectId == MapObjDamageSource::kSilentObjectId && hit.damageValue != 0))
        source.PlayHitSound(info, hit, 0);
    m_result.reactionKind5 = hit.reactionKind5;
    // Pushing doesn't depend on the outcome above: handled, refused and breaking hits all push.
    // The direction has length 1, so a momentum factor of 2 and a hit factor of 1.5 give a push of
    // length 3.
    if (MapObjMoveCtrl* move = m_common->moveCtrl) {
        const zk_float32 magnitude =
            MapObjReactionRows::MomentumFactor(m_common->GetParamContainer(), static_cast<zk_uint32>(hit.momentumId),
                                               D::kMomentumFactorSet, type.weightClass) *
            hit.hitFactor;
        GameEntity* hitter = attacker.GetEntity();
        GameEntity* owner = hitter;
        // For a bullet, the owner is whoever fired it, while the hitter stays the bullet itself;
        // direction kinds 0 and 1 differ only in which of the two they use.
        if (BulletObject* bullet = BulletObject::CastFrom(hitter)) owner = bullet->GetOwner().GetEntity();
        move->AddPush(nullptr, D::Scaled(PushDirection(info, hit, hitter, owner), magnitude));
    }
}

Vector4 MapObjDmgCollideReactionCtrl::PushDirection(const HitDamageInfo& info, const MapObjDamageHit& hit,
                                                    GameEntity* attacker, GameEntity* owner) const {
    namespace D = MapObjCollideReactionDetail;
    // The fallback for a missing source or a zero direction, so the result always has a length to
    // scale.
    const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    switch (hit.directionKind) {
        case 0:
        case 1: {
            GameEntity* from = hit.directionKind == 0 ? owner : attacker;
            if (from == nullptr || m_common == nullptr) return forward;
            Matrix44 matrix;
            GetEntityWorldMatrix(&matrix, from);
            const Vector4 centre = m_common->GetObjectCenter();
            // Height is left out, so the push is level and points away from the source. A source
            // at (2, 5, 0) and a centre at (5, 1, 4) give (3, 0, 4), normalised to (0.6, 0, 0.8).
            Vector4 d{centre.x - matrix.row[3].x, 0.0f, centre.z - matrix.row[3].z, 0.0f};
            if (D::IsZero(d)) return forward;
            Vector4::Normalize3(&d);
            return d;
        }
        case 2: {
            if (attacker == nullptr) return forward;
            Matrix44 matrix;
            GetEntityWorldMatrix(&matrix, attacker);
            const Vector4& f = matrix.row[2];
            // The half turn makes a yaw of 0 point against the attacker's facing: facing (0, 0, 1)
            // with yaw and pitch 0 gives (0, 0, -1). The pitch is negated, so a positive row value
            // pushes downwards; 30 degrees gives a y of -0.5.
            const zk_float32 yaw = (hit.yawDegrees + 180.0f) * D::kRadiansPerDegree;
            zk_float32 pitch = -hit.pitchDegrees * D::kRadiansPerDegree;
            // The limit is about 89.1 degrees. Short of vertical, the cosine stays positive, so a
            // steep pitch can't flip the horizontal part to the opposite side.
            if (pitch > D::kPitchLimit) pitch = D::kPitchLimit;
            if (pitch < -D::kPitchLimit) pitch = -D::kPitchLimit;
            const zk_float32 c = std::cos(yaw);
            const zk_float32 s = std::sin(yaw);
            Vector4 h{f.x * c + f.z * s, 0.0f, f.z * c - f.x * s, 0.0f};
            if (D::IsZero(h)) return forward;
            Vector4::Normalize3(&h);
            return {h.x * std::cos(pitch), std::sin(pitch), h.z * std::cos(pitch), 0.0f};
        }
        case 3: {
            const PXBulletHitEvent& contact = info.contact;
            Vector4 d{0.0f, 0.0f, 0.0f, 0.0f};
            // The displacement is preferred; if it is absent or zero, the normal is used, negated
            // so that the push goes into the struck surface.
            if ((contact.flags & PXBulletHitEvent::kHasDisplacement) != 0 && !D::IsZero(contact.displacement))
                d = {contact.displacement.x, contact.displacement.y, contact.displacement.z, 0.0f};
            else if ((contact.flags & PXBulletHitEvent::kHasNormal) != 0)
                d = {-contact.normal.x, -contact.normal.y, -contact.normal.z, 0.0f};
            if (D::IsZero(d)) return forward;
            Vector4::Normalize3(&d);
            return d;
        }
        default:
            return forward;
    }
}

// ---- Other entities

void MapObjEntityCollideReactionCtrl::Tick(zk_float32 frameTime) {
    // The timers may run below zero; an effect is allowed whenever its timer is at or below 0, so
    // they need no clamping.
    m_impactCooldown -= frameTime;
    m_splashCooldown -= frameTime;
}

void MapObjEntityCollideReactionCtrl::OnEntityCollide(GameEntity* other, const Vector4& point, const Vector4& normal,
                                                      const Vector4& ownVelocity, const Vector4& otherVelocity,
                                                      zk_int32 materialValue) {
    namespace D = MapObjCollideReactionDetail;
    MapEntity* otherMap = MapEntity::CastFrom(other);
    if (m_common == nullptr || otherMap == nullptr) return;
    const zk_uint8 otherKind = otherMap->GetKind();
    // Other kinds of map entity are ignored entirely, without even an impact report.
    if (otherKind != MapEntity::kKindObject && otherKind != MapEntity::kKindCollision &&
        otherKind != MapEntity::kKindPrefabPart)
        return;
    const bool otherIsObject = otherKind == MapEntity::kKindObject || otherKind == MapEntity::kKindPrefabPart;
    const Vector4 unit = D::UnitNormal(normal);
    const MapObjReactionCommon* otherCommon = otherIsObject ? FindMapObjReactionCommon(otherMap) : nullptr;
    const zk_float32 ownWeight = m_common->GetWeightFactor();
    // Collision, or an object without a reaction record, weighs 0, so only this object's motion
    // counts. With weight 2 and a fall of 3 onto a level floor the impact is |2 * -3| = 6.
    const zk_float32 otherWeight = otherCommon != nullptr ? otherCommon->GetWeightFactor() : 0.0f;
    const Vector4 relative{ownWeight * ownVelocity.x - otherWeight * otherVelocity.x,
                           ownWeight * ownVelocity.y - otherWeight * otherVelocity.y,
                           ownWeight * ownVelocity.z - otherWeight * otherVelocity.z, 0.0f};
    zk_float32 impact = std::fabs(D::Dot3(relative, unit));
    MapObjCollideEffects& effects = GetMapObjCollideEffects();

    // Contact with this hit type ends here: it can make a splash, but never breaks, pushes or
    // reports an impact.
    if (effects.GetHitType(other) == D::kSplashHitType) {
        if (materialValue != 0 && m_splashCooldown <= 0.0f && impact >= D::kSplashImpact &&
            (otherKind == MapEntity::kKindObject || otherKind == MapEntity::kKindCollision)) {
            // A negative probe result means no particular effect was found, so the default splash
            // is used.
            const zk_int32 probed = effects.ProbeSplashEffect(point);
            effects.CreateEffect(probed >= 0 ? probed : kDefaultSplashEffect, point);
            m_splashCooldown = kEffectCooldown;
        }
        return;
    }

    MapObjMoveCtrl* move = m_common->moveCtrl;
    if (move != nullptr) move->TakeFloorDrawMask(other);
    // This test precedes the zeroing of the impact below, so an object whose kind ignores impacts
    // can still show a hit effect.
    if (materialValue != 0 && m_impactCooldown <= 0.0f && impact >= D::kHitEffectImpact &&
        otherKind == MapEntity::kKindCollision) {
        const zk_int32 effect = effects.GetMaterialHitEffect(materialValue);
        if (effect >= 0) effects.CreateEffect(effect, point);
        // The cooldown starts even when the material has no effect, so the lookup isn't repeated
        // on every contact.
        m_impactCooldown = kEffectCooldown;
    }
    // An object of kind 37 counts an impact only when the other object is of kind 38.
    const bool counts = m_common->GetInstanceKind() != D::kKindIgnoresImpacts ||
                        (otherCommon != nullptr && otherCommon->GetInstanceKind() == D::kKindThatStillImpacts);
    if (!counts) impact = 0.0f;
    AbstractMapObjBreakCtrl* breakCtrl = m_common->breakCtrl;
    if (impact > D::kMinimumImpact) {
        const MapObjInstanceTypeFields type = m_common->GetInstanceTypeFields();
        if (breakCtrl != nullptr && type.impactThreshold >= 0.0f && impact > type.impactThreshold)
            D::Break(breakCtrl, D::Position(point));
        // The object is pushed along the normal by the size of the impact, but only if it also has
        // a touch control.
        if (move != nullptr && m_common->touchCtrl != nullptr) move->AddPush(other, D::Scaled(unit, impact));
    }
    // Weak and ignored contacts are reported too, the latter as 0.
    if (breakCtrl != nullptr) D::Impact(breakCtrl, impact);
}
