// The damage reaction controller of a character: what the character does about a hit that its
// damage intake accepted. ReceiveHit decides whether the hit counts at all (AcceptHit), builds the
// hit's context, asks for a reaction (guard, parry, critical or taken, with the reaction type from
// the weight tables), decides the reaction (kill, guard break, stamina break) and asks for death;
// the damage amounts (ChrDamageAmounts) are computed and applied through the protected hooks
// ComputeAttackPower / ComputeDamage / ApplyDamageValues, and the chosen reaction is played by the
// damage-action player this class derives from (ApplyReaction, SetHitStop), with the guard it owns.
// Hit effects and sounds (some kept so that they follow the character), follow-up bullets and
// block effects go through ChrHitEffects with the game's effect system, sound and bullet managers.
//
// Contract: main thread only (the character update). Every parameter row is read at fixed offsets
// inside the sizes its table guarantees (damage rows 124 bytes, control rows 192, common rows 896,
// character rows 355, weight rows 8); a missing row refuses the hit or keeps the level as the
// reaction type, never stops the processing. One hit costs O(1) row searches.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Damage/ChrGuardActionCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class BulletObject;
class CharacterCtrl;
class ChrDamageEffectResolver;
class ChrParryActionCtrl;
class GameEntity;
struct ChrHitEffectPlace;
struct ChrDamageEvent;

// The record the character's damage intake hands to ReceiveHit.
struct ChrDamageHitRecord {
    zk_int32 damageRowId = 0;
    // 26 forces the line-of-sight test of AcceptHit.
    zk_int32 hitKind = 0;
    GameEntityHandle attacker;
    zk_uint8 teamByte = 0;
    zk_float32 attackValues[5] = {};
    zk_float32 directValue = 0.0f;
    zk_float32 buildUpValues[7] = {};
    zk_float32 penetrationValues[8] = {};
    zk_float32 furtherValues[5] = {};
    zk_float32 hitScale = 100.0f;
    zk_float32 powerScale = 1.0f;
    zk_int32 carriedWords[2] = {0, 0};
    zk_float32 staminaScale = 1.0f;
    zk_float32 staminaWeight = 0.0f;
    zk_float32 breakValue = 0.0f;
    zk_int8 poiseBonus = 0;
    zk_uint8 weaponType = 0;
    zk_uint8 handByte = 0;
    // Weight class for the reaction tables; negative: none.
    zk_int32 weight = -1;
    // The hit was decided on another machine.
    zk_uint8 remoteByte = 0;
    zk_float32 nearFactor = 1.0f;
    zk_float32 farFactor = 1.0f;
    // Negative: none.
    zk_int32 dummyPolyId = -1;
    // 0 a plain hit; 5 and 6 also count as light hits.
    zk_uint8 staggerKind = 0;
    zk_uint8 bodyPartIndex = 0;
    zk_uint8 factorIndex = 0;
    // 1 for bullet-like attacks.
    zk_uint8 attackKind = 0;
    Vector4 hitPosition = {};
    Vector4 hitDirection = {};
    Vector4 secondDirection = {};
    zk_uint8 hasPosition = 0;
    zk_uint8 hasDirection = 0;
    zk_uint8 hasSecondDirection = 0;
};

// The attack's damage and control rows (null when missing).
struct DamageSource {
    zk_int32 damageRowId = -1;
    zk_int32 controlRowId = -1;
    const zk_uint8* damageRow = nullptr;
    const zk_uint8* controlRow = nullptr;
    // False when either row is missing (the source is filled as far as it goes).
    static bool FromId(DamageSource* source, zk_int32 id);
};

struct HitContext {
    Vector4 hitPosition = {};
    Vector4 hitDirection = {};
    Vector4 attackerSideDirection = {};
    Vector4 defenderSideDirection = {};
    zk_int32 weight = -1;
    zk_int32 dummyPolyId = -1;
    zk_uint8 staggerKind = 0;
    zk_uint8 bodyPartIndex = 0;
    zk_uint8 factorIndex = 0;
    zk_uint8 attackKind = 0;
    zk_int32 catchDamageId = 0;
    GameEntity* attacker = nullptr;
    CharacterCtrl* attackerCharacter = nullptr;
    BulletObject* attackerBullet = nullptr;
    GameEntity* rootOwner = nullptr;
    CharacterCtrl* rootCharacter = nullptr;
    zk_float32 distanceFactor = 0.0f;
    zk_float32 scale = 0.0f;
    zk_uint8 criticalResult = 0;
    zk_uint8 criticalDirection = 0;
    zk_uint8 remoteByte = 0;
    zk_uint8 staggerThrough = 0;
    zk_uint8 bulletFlag = 0;
};

// Guard results.
enum : zk_uint8 {
    kGuardResultNone = 0,
    kGuardResultTaken = 1,
    kGuardResultGuarded = 2,
    kGuardResultCritical = 4,
    kGuardResultParried = 5
};

struct ReactionRequest {
    zk_int32 damageType = 0;
    zk_float32 angle = 0.0f;
    // 1 front, 4 back.
    zk_uint8 frontBack = 1;
    zk_uint8 guardResult = 0;
    zk_uint8 reactionKind = 0;
    zk_float32 speedFactor = 1.0f;
    zk_uint8 staggerByte = 0;
    zk_uint8 backShieldByte = 0;
    zk_float32 criticalReactionTime = 0.0f;
    zk_int32 criticalParameter = -1;
};

struct ReactionDecision {
    zk_int32 damageType = 0;
    zk_uint8 guardResult = 0;
    zk_uint8 actionKind = 0;
    zk_uint8 killByte = 0;
    zk_uint8 guardBreakByte = 0;
    zk_uint8 staminaBreakByte = 0;
    zk_uint8 level10Byte = 0;
};

struct DamageResult {
    zk_uint8 guardResult = 0;
    zk_int32 totalDamage = 0;
    zk_int32 criticalParameter = 0;
    zk_float32 criticalReactionTime = 0.0f;
    zk_uint8 critical = 0;
    zk_uint8 kill = 0;
    zk_uint8 played = 0;
    zk_uint8 valuesApplied = 0;
    zk_uint8 anyDamage = 0;
    zk_uint8 damageType = 0;
    zk_float32 durabilityRate = 0.0f;
};

// Whether any damage value of kinds 0-5 or build-ups 0-6 is above 0.
bool HasAnyDamage(const ChrDamageValues& values);
// False when any word of the power is not finite or its magnitude is above the limit (such a power
// comes only from a broken or hostile peer).
constexpr zk_float32 kAttackPowerLimit = 1.0e6f;
bool IsAttackPowerSound(const ChrAttackPower& power);

// A hit delivered with its source and context (damage packets of remote characters).
struct ChrResolvedHit {
    DamageSource source;
    HitContext context;
    const ChrAttackPower* attackPower = nullptr;
};

// The defender's state before the values are applied.
struct ChrDefenderState {
    zk_uint8 alive = 0;
    zk_uint8 broken = 0;
};

class ChrDamageActionCtrl : public ChrDamageActionPlayer {
public:
    // Processing flags.
    enum : zk_int32 {
        kFlagParry = 0,
        kFlagApplyValues = 1,
        kFlagEffects = 2,
        kFlagReaction = 3,
        kFlagGuardHit = 4,
        kFlagCriticalAgain = 5,
        kFlagNetwork = 6,
        kFlagCount = 7
    };
    struct ProcessingFlags {
        bool flag[kFlagCount] = {false, false, true, false, false, false, false};
    };

    ChrDamageActionCtrl();
    ChrDamageActionCtrl(const ChrDamageActionCtrl&) = delete;
    ChrDamageActionCtrl& operator=(const ChrDamageActionCtrl&) = delete;
    ~ChrDamageActionCtrl() override;

    virtual bool Initialise(CharacterCtrl* character);
    virtual void Finalise();
    // The playing of the running reaction (while the character is alive).
    virtual void Update(zk_float32 dt);
    // The kept hit effects follow the character.
    virtual void UpdateHitEffects(zk_float32 dt);
    // The whole processing of a new hit; the result starts zeroed and stays so when refused.
    virtual void ReceiveHit(DamageResult* result, const ChrDamageHitRecord& hit);
    // A hit decided on another machine, delivered with its source, context and attack power.
    virtual void ReceiveResolvedHit(DamageResult* result, const ChrResolvedHit& hit);

    virtual ProcessingFlags ClassifyAttacker(GameEntity* root, GameEntity* attacker,
                                             const ChrDamageHitRecord& hit) const;
    virtual bool AcceptHit(const ProcessingFlags& flags, const DamageSource& source,
                           const ChrDamageHitRecord& hit) const;
    virtual void BuildHitContext(HitContext* context, const ChrDamageHitRecord& hit,
                                 const DamageSource& source) const;
    virtual void RequestReaction(ReactionRequest* request, const DamageSource& source,
                                 const HitContext& context, const ProcessingFlags& flags) const;
    virtual void NotifyAttacker(GameEntity* root, const ReactionRequest& request) const;
    virtual ChrDefenderState QueryDefenderState() const;
    virtual void DecideReaction(ReactionDecision* decision, const DamageSource& source,
                                const HitContext& context, const ReactionRequest& request,
                                const ChrDefenderState& state) const;
    virtual zk_uint8 ResolveGuard(zk_int32 type, const ProcessingFlags& flags, const DamageSource& source,
                                  const HitContext& context) const;
    // The matched block kind 1-4, or 0.
    virtual zk_int32 MatchBulletBlockFlags(const zk_uint8* damageRow, const BulletObject* bullet) const;
    virtual bool IsBulletWithinShieldAngle(const DamageSource& source, const HitContext& context) const;
    virtual bool TryParry(zk_int32 type, const DamageSource& source, const HitContext& context) const;
    virtual bool TryGuard(const DamageSource& source, const Vector4& direction) const;
    virtual bool IsCriticalPosition(const CharacterCtrl* attacker, const Vector4& direction) const;
    virtual bool ShouldNotifyNetwork(const ReactionRequest& request) const {
        return request.guardResult != kGuardResultParried;
    }
    virtual bool ShouldPlayHitEffects(zk_int32 kind) const;
    virtual bool ShouldSpawnHitBullet(zk_int32 kind) const;
    virtual bool ShouldPlayBlockEffect(zk_uint8 guardResult) const;
    virtual void RequestDeath(GameEntity* root, const DamageSource& source, const HitContext& context,
                              const ReactionRequest& request);
    virtual zk_int32 ComputeSpeedKind(const zk_uint8* damageRow, const HitContext& context) const;
    virtual bool IsOnLadder(zk_int32 type) const;
    virtual bool IsOnRope(zk_int32 type) const;

    zk_int32 LookUpReactionType(zk_int32 level, zk_int32 weight) const;
    zk_int32 PickDeathMotion(zk_int32 level, const HitContext& context) const;
    zk_int32 PickDeathKind(zk_int32 level) const;
    bool IsLightHitOnly(const HitContext& context, const zk_uint8* damageRow,
                        const zk_uint8* controlRow) const;
    // The guard controller's state byte: 1 while its guard is up (0 without a character).
    zk_uint8 GetGuardState() const;
    // The weapon-durability rate of the weapon type (1.0 without row or column).
    zk_float32 GetDurabilityRate(zk_uint8 weaponType) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_int32 GetLastDamageRowId() const { return lastDamageRowId; }
    zk_int32 GetLastControlRowId() const { return lastControlRowId; }
    bool WasOverkill() const { return overkill != 0; }
    bool WasAttackerColumn3() const { return m_attackerColumn3; }
    // The hits this controller decided were guarded, local and resolved ones, since it was made.
    zk_int32 GetGuardedHitCount() const { return m_guardedHits; }
    ChrGuardActionCtrl* GetGuardCtrl() { return &m_guard; }
    // A blocked hit for the guard: its hit record takes the record's control row (a grab's own
    // row as well as a local hit's), then the guard takes the push-back and reacts.
    void TakeGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase, zk_float32 delay,
                      zk_float32 deceleration, const Vector4& faceDirection);
    ChrParryActionCtrl* GetParryCtrl() { return m_parry.get(); }
    ChrKeptHitEffects* GetHitEffects() { return &m_hitEffects; }
    // The damage effect resolver of the hit effects (null: the game world's).
    void SetEffectResolver(const ChrDamageEffectResolver* resolver) { m_effectResolver = resolver; }

    // What the character's action messages carry: the reaction state (4 bits), its flag, its
    // angle (radians) and the three message words.
    zk_uint8 reactionState = 0;
    zk_uint8 reactionFlag = 0;
    zk_float32 reactionAngle = 0.0f;
    zk_int32 messageWords[3] = {0, 0, 0};

protected:
    // The guard side of the playing goes to the guard this controller owns.
    void HandGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase, zk_float32 delay,
                      zk_float32 deceleration, const Vector4& faceDirection) override;
    void ZeroGuardPushBack() override;
    void UpdateGuardAndParry(zk_float32 dt) override;

    // ---- The amounts, the effects and the playing.
    virtual void ComputeAttackPower(ChrAttackPower* power, const DamageSource& source,
                                    const HitContext& context, const ReactionRequest& request,
                                    const ChrDamageHitRecord& hit) const;
    virtual void ComputeDamage(ChrDamageValues* values, const DamageSource& source, const HitContext& context,
                               const ReactionRequest& request, const ChrAttackPower& power);
    virtual bool ShouldApplyValues(const ReactionRequest& request, const ChrDamageValues& values) const;
    // The hit's attack power goes with the values for a damage sent to another peer.
    virtual void ApplyDamageValues(DamageResult* result, const ChrDamageValues& values,
                                   const HitContext& context, const ChrAttackPower& power);
    virtual void ApplyEquipmentDamage(const ReactionRequest& request, const ChrDamageValues& values);
    // The values the hit effects are chosen by: the defender's four materials here; a kind whose
    // parts are made of something else answers those.
    virtual void GetHitEffectValues(zk_int32 (&out)[4], const HitContext& context) const;
    virtual void PlayHitEffects(const DamageSource& source, const HitContext& context,
                                const ReactionRequest& request, const ChrAttackPower& power,
                                const ReactionDecision& decision);
    virtual void SpawnHitBullet(const ChrDamageHitRecord& hit, const HitContext& context,
                                const ReactionRequest& request);
    virtual void PlayBlockEffect(const HitContext& context, zk_int32 effectId);
    virtual void ApplyReaction(const DamageSource& source, const HitContext& context,
                               const ReactionDecision& decision, const ReactionRequest& request);
    virtual void SetHitStop(const zk_uint8* controlRow);
    virtual void ForwardParried(const DamageSource& source, const HitContext& context,
                                const ReactionDecision& decision);
    virtual void ForwardGuardHit(const DamageSource& source, const HitContext& context,
                                 const ReactionRequest& request);
    virtual void NotifyNetwork(const DamageSource& source, const HitContext& context,
                               const ReactionRequest& request, const ChrDamageValues& values,
                               const ChrAttackPower& power);

    // The damage packets' event of the hit being received on this character.
    ChrDamageEvent MakeDamageEvent(zk_int32 damageRowId, const HitContext& context,
                                   const ChrAttackPower& power) const;
    // The hit's root owner: the attacking entity followed through bullet owners.
    static GameEntity* FindRootOwner(GameEntity* attacker);
    // Step 8 and step 11 of both processings.
    void ClearRampEndAndMarkBuildUp(const ChrDamageValues& values);
    // Starts the action control's light-hit ramp (kind 4); nothing without an action control.
    void StartLightHitRamp() const;
    void RecordHitHeight(const DamageSource& source, const HitContext& context);
    bool IsLocked(const zk_uint8* controlRow) const;
    // The defender's four materials and where its hit effects play.
    void GetDefenderMaterials(zk_int32 (&out)[4]) const;
    void GetEffectPlace(ChrHitEffectPlace* place, const HitContext& context) const;
    // Step 6 of the request: a transformed root owner refreshes the character's model transform.
    void RefreshModelTransform(const HitContext& context);

    bool m_attackerColumn3 = false;
    zk_int32 m_guardedHits = 0;
    // The character's guard and parry, set up and finalised with this controller, and the effects
    // of recent hits that follow the character (released by Finalise and the destructor).
    ChrGuardActionCtrl m_guard;
    // Owned; made with the controller.
    std::unique_ptr<ChrParryActionCtrl> m_parry;
    ChrKeptHitEffects m_hitEffects;
    const ChrDamageEffectResolver* m_effectResolver = nullptr;
    // What the guard reads of the blocked hit (the control row of the hit being processed).
    ChrGuardHitRecord m_guardHit;
    // The amounts' inputs of the hit being processed.
    ChrDamageInputs m_inputs;
};
