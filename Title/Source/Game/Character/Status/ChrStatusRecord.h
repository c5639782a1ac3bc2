// The status record a character's components share instead of calling each other: action, attack,
// guard, ladder, damage and animation state words, speed and turn factors, the values the special
// effects drive, 117 status flags, 98 request counters and the latched position and orientation
// requests. Status flag n is bit n mod 32 of flag word n div 32; request counter n is entry n of
// requestCounters.
//
// Plain data owned by its character (or embedded in a special-effect target), created once and
// kept for the owner's life. Every operation is O(1) except the clears, which touch a fixed
// number of fields. No locks: only the owning character's update, and the animation task of that
// character on its worker, touch it, never both at once.
//
// The field order follows the record's layout; groups no component names keep their defaults
// under positional names. Fields that other components name and whose place in the layout is not
// fixed come last.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;

// The fields of a death request without its pending byte: what SetDeathRequest takes and what
// the death control carries out. Starts with no killer and every field 0.
struct DeathRequest {
    GameEntityHandle killer;
    // One bit per death event that must not fire.
    zk_uint32 suppressionFlags = 0;
    zk_float32 angle = 0.0f;
    zk_int32 motion = 0;
    zk_uint8 kind = 0;
    // 4 marks a death without rewards.
    zk_uint8 source = 0;
};

struct alignas(16) ChrStatusRecord {
    static constexpr zk_int32 kStatusFlagCount = 117;
    static constexpr zk_int32 kRequestCounterCount = 98;
    static constexpr zk_int32 kSpeedFactorCount = 7;
    static constexpr zk_int32 kTurnFactorCount = 6;
    static constexpr zk_int32 kEffectByteCount = 21;
    static constexpr zk_int32 kEffectWordCount = 30;
    static constexpr zk_int32 kEffectMultiplierCount = 58;
    static constexpr zk_int32 kConditionCount = 27;
    static constexpr zk_int32 kNodeSummaryCount = 7;
    static constexpr zk_int32 kJumpOverrideCount = 5;
    static constexpr zk_int32 kAttackMultiplierCount = 9;
    // The bit of the jump override word that makes the jump overrides apply.
    static constexpr zk_int32 kJumpOverrideBit = 0x20;
    // The speed and turn factors the special-effect layer owns.
    static constexpr zk_int32 kEffectSpeedFactor = 6;
    static constexpr zk_int32 kEffectTurnFactor = 5;
    // Request counters other components hold.
    // While raised, each stamina regeneration step also adds the character's flat recovery.
    static constexpr zk_int32 kCounterFlatRecovery = 12;
    static constexpr zk_int32 kCounterRecoveryBlock = 34;
    // Held by the stamina control while its penalty timer runs.
    static constexpr zk_int32 kCounterStaminaPenalty = 68;
    static constexpr zk_int32 kCounterLandingReset = 59;
    static constexpr zk_int32 kCounterDeathBlock = 75;
    static constexpr zk_int32 kCounterAirborne = 83;
    // "Is guarding": held by the player's hand-weapon controller while the guard it raised is up;
    // the damage reaction guards a hit only while it is raised.
    static constexpr zk_int32 kCounterGuarding = 31;

    ChrStatusRecord();

    // ---- Flags and counters. Status flags are named (ChrStatusFlag); a number outside the 117
    // flags reads false and changes nothing.
    bool GetStatusFlag(ChrStatusFlag flag) const;
    void SetStatusFlag(ChrStatusFlag flag, bool on);
    bool HasCondition(zk_int32 n) const;
    void SetCondition(zk_int32 n, bool on);
    bool HasCondition(ChrCondition condition) const { return HasCondition(static_cast<zk_int32>(condition)); }
    void SetCondition(ChrCondition condition, bool on) { SetCondition(static_cast<zk_int32>(condition), on); }

    // Movement kind 4 or 5.
    bool IsState4Or5() const { return movementKind == 4 || movementKind == 5; }
    // The fixed turn speed (degrees per second) in radians per second.
    zk_float32 GetFixedTurnRate() const { return fixedTurnSpeed * 0.017453292f; }
    // Index 7 or more (or negative) is ignored on set and reads 1.0.
    void SetSpeedFactor(zk_int32 index, zk_float32 value);
    zk_float32 GetSpeedFactor(zk_int32 index) const;
    // The same over the six turn factors.
    void SetTurnFactor(zk_int32 index, zk_float32 value);
    zk_float32 GetTurnFactor(zk_int32 index) const;
    // Left-to-right float products: all seven speed factors, all six turn factors, and speed
    // factors 1 × 2 × 3.
    zk_float32 GetSpeedFactorProduct() const;
    zk_float32 GetTurnFactorProduct() const;
    zk_float32 GetMotionRateProduct() const;

    // Latched requests: taken when the priority is at least the one already taken this frame, so
    // the last of equal priority wins; ClearFrameRequests opens every kind again. The two
    // position kinds share one priority and one value. RequestForcedPosition answers whether it
    // was taken.
    void RequestForcedHeight(zk_float32 height, zk_int32 priority);
    void RequestForcedHorizontalPosition(const Vector4& position, zk_int32 priority);
    bool RequestForcedPosition(const Vector4& position, zk_int32 priority);
    void RequestForcedOrientation(const Vector4& orientation, zk_int32 priority);

    // WeaponSwitchZero = (value is 0), WeaponSwitchOther = (value is not 0).
    void SetWeaponSwitchFlags(zk_uint8 value);
    // Ids below 50: bit (id mod 32) of enable mask A; others bit ((id - 50) mod 32) of mask B.
    bool IsScriptIdEnabled(zk_int32 id) const;
    bool HasCondition2Or3() const {
        return HasCondition(ChrCondition::HoldStateA) || HasCondition(ChrCondition::HoldStateB);
    }
    // In a ladder state or attached to a ladder (the ladder state is tested first).
    bool IsOnLadder() const {
        return GetStatusFlag(ChrStatusFlag::OnLadder) || GetStatusFlag(ChrStatusFlag::LadderAttached);
    }
    bool IsAttachedToLadder() const { return GetStatusFlag(ChrStatusFlag::LadderAttached); }
    // The jump-override flag: bit 5 of the jump override word.
    bool IsJumpOverrideSet() const { return (jumpOverrideWord & kJumpOverrideBit) != 0; }

    // Pending byte set; killer, flags, angle and motion stored; the kind word's low byte is the
    // kind and its next byte the source.
    void SetDeathRequest(const GameEntityHandle& killer, zk_uint32 flags, zk_float32 angle, zk_int32 motion,
                         zk_uint32 kindWord);
    void SetDeathRequest(const DeathRequest& request);

    // ---- The fixed points of the frame at which the character clears the per-frame parts.
    // Before the action control's update: the latched requests and the per-frame request flags.
    void ClearFrameRequests();
    // After it: BulletStartedLastFrame takes BulletStarted; BulletStarted, EventSignal and
    // DamageMotion clear; the damage latch rolls over; the per-frame word, the second and fourth
    // hand masks clear; the five per-frame floats go to -1.
    void EndFrame();
    // Node summary bytes 1, 2, 3, 5, 6, 7 and the shot flags clear (the fourth byte stays).
    void ClearNodeSummaries();
    void ClearGuardRequest() { SetStatusFlag(ChrStatusFlag::GuardRequest, false); }
    void ClearDamageLatch() { damageLatchByte = 0; }
    // DamageBuildUp clears; the held value clears unless the hold byte was set, then the hold byte
    // clears, so a held value is read for one more frame.
    void EndPostAnimation();
    // Before the active effects apply again: effect bytes, words, multipliers, the condition set,
    // speed factor 6, turn factor 5 and the bullet factors back to their defaults.
    void ResetEffectValues();

    // ---- Fields in record order.
    zk_int32 headerWord = 1;
    // 2 step, 3 dodge, 4 jump, 5 standing jump, 12 ladder up, 13 ladder down, 17 rope.
    zk_int32 actionKind = 0;
    // The code of the action kind's current action (ActionTypeToCode of its type); like the kind,
    // valid while status flag 31 is set.
    zk_int32 actionCode = 0;
    // Written by the movement control (4 while dashing); the animation side's action state.
    zk_int32 movementKind = 0;
    // 1 to 3 walk, run, dash.
    zk_int32 movementMode = 0;
    // Players 41 to 48; other characters the attack number 1 to 39.
    zk_int32 attackRequestKind = 0;
    // 1 or 2 while guarding.
    zk_int32 guardSide = 0;
    // The four words the culling group reads each frame.
    zk_int32 cullingWords[4] = {0, 0, 0, 0};
    // [2] is the pivot offset.
    Vector4 vectorsA[5] = {};
    zk_int32 wordsA[2] = {0, 0};
    zk_int16 word16A = 0;
    // 3 or 4.
    zk_int32 landingType = 0;
    zk_uint8 byteA = 0;
    zk_float32 floatA = 0.0f;
    zk_int32 wordMinusOneA = -1;
    zk_uint8 bytesA[3] = {0, 0, 0};
    // Dodge and step kinds 1 to 3.
    zk_uint8 dodgeKind = 0;
    zk_uint8 stepKind = 0;
    // The rate of the dodge or step being started (the damage-action track compares with it).
    zk_float32 dodgeRate = 0.0f;
    // Direction and length of the requested dodge or step.
    Vector4 dodgeVector = {};
    // The dodge override: 1 scales the direction by the percentages below (roll and step of
    // weight kind 1, then roll and step of kind 2), 2 makes the move one kind heavier, 3 forces
    // kind 3; other values change nothing.
    zk_uint8 dodgeOverrideMode = 0;
    static constexpr zk_int32 kDodgeScaleRoll1 = 0;
    static constexpr zk_int32 kDodgeScaleStep1 = 1;
    static constexpr zk_int32 kDodgeScaleRoll2 = 2;
    static constexpr zk_int32 kDodgeScaleStep2 = 3;
    zk_float32 dodgeScales[4] = {100.0f, 100.0f, 100.0f, 100.0f};
    Vector4 jumpVector = {};
    // 4 jump, 5 standing jump.
    zk_int32 jumpKind = 0;
    zk_int32 wordB = 0;
    // Two-bit states received for non-player and player characters.
    zk_int32 nonPlayerSyncState = 0;
    zk_uint32 reactionByte = 0;
    zk_float32 floatsA[2] = {0.0f, 0.0f};
    // Survives one frame longer than its hold byte (EndPostAnimation).
    zk_int32 heldValue = 0;
    zk_uint8 holdByte = 0;
    zk_uint8 battleStance = 0;
    // The player's stance (0 to 3) as its stance machine last set it.
    zk_int32 stanceWord = 0;
    zk_uint8 switchStance = 0;
    zk_int8 upperBodyOverwrite = 0;
    zk_int32 startUpType = 0;
    // The record's constructor leaves it to whoever starts the character up; it starts 0 here so
    // that no read sees an indeterminate byte.
    zk_uint8 startUpKind = 0;
    // A torch change the torch control takes up on its next update: the pending flag and the
    // new torch id.
    zk_uint8 pendingTorchChange = 0;
    zk_uint8 pendingTorchId = 0;
    // A torch put out from outside (the wetness control's): the pending flag and the off reason.
    zk_uint8 pendingTorchOff = 0;
    zk_int32 pendingTorchOffReason = 0;
    // The torch the torch control burns (a TorchCtrlParam row id; 0: none), and the request that
    // keeps an unlit torch's change coming while it can light.
    zk_uint8 torchId = 0;
    zk_uint8 torchRequest = 0;
    // The light the character carries, for the map's lit-point test: kLightFlagCarried in
    // lightFlags marks it, lightLevel (0 none, 1 to 3) sets its reach.
    static constexpr zk_uint32 kLightFlagCarried = 0x80000;
    zk_uint32 lightFlags = 0;
    zk_uint8 lightLevel = 0;
    // The PlayerLight row the status asks the player's light to show (0: none).
    zk_int32 lightRowId = 0;
    zk_uint8 playerSyncState = 0;
    // Entry 6 belongs to the special-effect layer.
    zk_float32 speedFactors[kSpeedFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Entry 5 belongs to the special-effect layer.
    zk_float32 turnFactors[kTurnFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The five zero entries after the sixth are the walk parameters.
    zk_float32 furtherFactors[14] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    // The active attack hand: 1 hand -1, 0 hand -2.
    zk_uint8 handByte = 2;
    zk_uint8 reactionGuardByte = 2;
    zk_uint8 attackCategory = 0;
    // 9 shooting; 12 tested by the physical proxy.
    zk_uint8 weaponKind = 0;
    // 3 bits used.
    zk_uint8 attackHand = 0;
    zk_int32 attackParamA = 0;
    zk_uint8 upperBodyByte = 3;
    zk_uint8 swingSpeedBlockByte = 0;
    // The hand stagger id is the hand stagger code of the stagger events 800-844, the hips
    // stagger id the stagger code of 890-894.
    zk_float32 handStaggerWeight = 0.0f;
    zk_int32 handStaggerId = 0;
    zk_float32 hipsStaggerWeight = 0.0f;
    zk_int32 hipsStaggerId = 0;
    zk_float32 handTilt = 0.0f;
    zk_float32 floatsB[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 swingSpeedFactors[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 wordC = 0;
    zk_int32 attackParamB = 0;
    zk_float32 floatC = 0.0f;
    zk_int16 word16B = 0;
    zk_uint8 byteC = 0;
    zk_int16 word16MinusOne = -1;
    zk_int32 wordsB[2] = {0, 0};
    zk_int32 attachPointId = 0;
    Vector4 attachOffset = {};
    zk_uint8 bytesB[3] = {0, 0, 0};
    zk_int8 ropeMove = 0;
    // 0 or 1.
    zk_uint8 ladderStart = 0;
    // 0 up, 1 down.
    zk_uint8 ladderEnd = 0;
    zk_uint8 byteD = 0;
    zk_int32 wordD = 0;
    // The ladder entity of the current ladder request, and the byte after it.
    GameEntityHandle ladderHandle;
    zk_uint8 ladderByte = 255;
    zk_int32 wordE = 0;
    zk_int32 guardCategory = 0;
    zk_int32 guardBottomCategory = 0;
    zk_float32 guardDuration = 0.0f;
    zk_float32 floatD = 0.0f;
    zk_float32 guardSpeed = 1.0f;
    zk_uint8 guardCancelSpeedByte = 0;
    // 9 bits used; its sub-byte 4 bits.
    zk_int32 hitBackWord = 0;
    zk_uint8 hitBackSubByte = 0;
    zk_float32 floatsC[2] = {0.0f, 0.0f};
    // Also the catch-damage parameter.
    zk_int32 attackSizeValue = 0;
    // Category times 10000 plus number.
    zk_int32 catchDamageId = 0;
    zk_int32 catchHitCategory = 0;
    zk_int16 word16C = 0;
    zk_int32 wordsC[2] = {0, 0};
    zk_int16 word16D = 0;
    zk_int32 wordMinusOneB = -1;
    zk_int32 wordF = 0;
    zk_int32 eventActionCategory = 0;
    zk_float32 eventActionSpeed = 1.0f;
    // [2] is the bonfire category.
    zk_int32 wordsD[4] = {0, 0, 0, 0};
    // World space.
    Vector4 leftHandIkTarget = {};
    Vector4 rightHandIkTarget = {};
    zk_int32 wordsMinusOne[2] = {-1, -1};
    // 3 bits used.
    zk_int32 enemyAttackHand = 0;
    zk_int32 wordMinusOneC = -1;
    zk_int32 catchAttackCategory = 0;
    zk_int32 hitCategory = 0;
    // Radians; the aim pitch sent with the character's sync record.
    zk_float32 lookPitch = 0.0f;
    // Set: the player's head follows the camera's pitch while nothing is locked on.
    zk_int32 lookFollowWord = 0;
    zk_float32 floatsD[2] = {0.0f, 0.0f};
    zk_uint8 byteE = 0;
    // Driven by the special effects; ResetEffectValues restores them each frame.
    zk_uint8 effectBytes[kEffectByteCount] = {};
    zk_int32 effectWords[kEffectWordCount] = {};
    zk_float32 effectMultipliers[kEffectMultiplierCount];
    // 27 conditions; condition 10 is the silent-step condition.
    zk_uint32 conditionSet = 0;
    zk_uint32 statusFlags[4] = {0, 0, 0, 0};
    zk_int32 requestCounters[kRequestCounterCount] = {};
    zk_uint8 movementVelocityFlag = 0;
    zk_int32 heightPriority = 0;
    zk_int32 positionPriority = 0;
    zk_int32 orientationPriority = 0;
    zk_float32 forcedHeight = 0.0f;
    // Shared by the forced position and the forced horizontal position.
    Vector4 forcedPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 forcedOrientation = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 movementVelocity = {};
    // Published by the movement control; the airborne velocity of the motion control.
    Vector4 velocity = {};
    Vector4 controllerPosition = {};
    Vector4 controllerOrientation = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 floatE = 0.0f;
    zk_int16 word16E = 0;
    zk_uint8 byteF = 0;
    zk_int32 wordG = 0;
    zk_uint8 byteG = 0;
    // A per-frame item request the network data reports to the peers (cleared every frame).
    zk_uint8 itemHoldByte = 0;
    zk_uint8 byteH = 0;
    zk_int32 wordH = 0;
    zk_float32 floatF = 0.0f;
    zk_int32 wordI = 0;
    zk_float32 floatG = 0.0f;
    zk_int32 wordsE[4] = {0, 0, 0, 0};
    zk_int32 itemId = 0;
    zk_uint8 byteI = 0;
    zk_uint8 staggerByte = 0;
    zk_int32 wordTen = 10;
    zk_int32 wordsF[2] = {0, 0};
    zk_float32 floatH = 0.0f;
    zk_float32 damageDistance = 0.0f;
    zk_int32 wordJ = 0;
    zk_uint8 byteJ = 0;
    zk_float32 floatI = 0.0f;
    zk_uint8 byteK = 0;
    zk_uint8 bytesC[6] = {0, 0, 0, 0, 0, 0};
    zk_int32 gestureId = 0;
    zk_uint8 byteL = 0;
    Vector4 vectorB = {};
    zk_int16 word16F = 0;
    zk_float32 floatJ = 0.0f;
    zk_int16 word16G = 0;
    GameEntityHandle handleB;
    zk_int32 wordK = 0;
    zk_float32 floatK = 0.0f;
    zk_int32 wordL = 0;
    zk_int16 word16H = 0;
    // Reset to -1.0 every frame.
    zk_float32 perFrameFloats[5] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    zk_uint8 byte255 = 255;
    zk_float32 floatsE[2] = {0.0f, 0.0f};
    // Tested by IsScriptIdEnabled.
    zk_uint32 enableMaskA = 0xFFFFFFFFu;
    zk_uint32 enableMaskB = 0xFFFFFFFFu;
    // Cleared every frame.
    zk_int32 perFrameWord = 0;
    zk_float32 floatsF[2] = {0.0f, 0.0f};
    zk_uint8 byteM = 0;
    // Written by the weapon-style track: first hand with set, first hand without set, other hand
    // with set, other hand without set; the second and fourth clear every frame.
    zk_uint64 handMasks[4] = {0, 0, 0, 0};
    // Written by the animation layer each frame.
    zk_uint8 nodeSummaryBytes[kNodeSummaryCount] = {};
    // The per-frame damage latch (cleared after the animation update) and its value the frame
    // before.
    zk_uint8 damageLatchByte = 0;
    zk_uint8 previousDamageLatchByte = 0;

    // ---- Fields other components name (their place among the groups above is not fixed).
    // The death request: its pending byte and fields.
    zk_uint8 deathRequestPending = 0;
    DeathRequest deathRequest;
    // Three lock counters (AdjustLocks) and the action control's further counters (set-up and
    // delayed-flag counters).
    zk_int32 lockCounters[3] = {0, 0, 0};
    zk_int32 furtherCounters[8] = {};
    // The kind (15, 16, 17 or the creation value), the link to a map entity and the class value.
    zk_int32 kind = 0;
    zk_int32 linkState = 0;
    GameEntity* linkedMapEntity = nullptr;
    zk_int32 classValue = 0;
    // While the override word is set, the stamina's regeneration rate is scaled by the override.
    zk_int32 recoveryOverrideWord = 0;
    zk_float32 recoveryOverride = 0.0f;
    // A pending recovery amount and the effect it shows.
    zk_uint8 recoveryAmount = 0;
    zk_int32 recoveryEffectIds[2] = {0, 0};
    // Negative: a new map entity replaces the cached map value.
    zk_int8 mapIndexByte = -1;
    // The landing value the landing impact waits on.
    zk_uint8 landingValue = 0;
    // What the fall control reads and keeps: while the fall-suppress byte is set no fall starts or
    // is timed; the no-fall-damage byte spares the character fall damage and fall death; with
    // either fall-tracking byte a landing is also measured from the last grounded position; a
    // first landing-effect selector of 1 or more plays the landing effect instead of the floor's;
    // the time of the running fall.
    zk_uint8 fallSuppressByte = 0;
    zk_uint8 noFallDamageByte = 0;
    zk_uint8 fallTrackingBytes[2] = {0, 0};
    zk_int32 landingEffectSelectors[2] = {0, 0};
    zk_int32 landingEffect = 0;
    zk_float32 fallTime = 0.0f;
    // The model fade's two times and byte.
    zk_float32 fadeTimes[2] = {0.0f, 0.0f};
    zk_uint8 fadeByte = 0;
    zk_int32 surfaceEffect = 0;
    zk_uint8 markHit = 0;
    zk_int32 blockingValue = 0;
    // Each hand's weapon switch word (hand 0 with status flag 5, hand 1 with flag 6: 6 switch,
    // 9 restore, 0 none) and the byte of the hands' weapon display.
    zk_int32 handSwitchWords[2] = {0, 0};
    zk_uint8 handDisplayByte = 0;
    // The direction the character is heading for a map object it works (zero: none).
    Vector4 targetDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    // The jump overrides that replace the move row's jump values while the jump-override flag is
    // set: 1 the vertical speed, 2 and 3 the least and greatest horizontal speed (the jump speed
    // pair), 4 and 5 the two gravity rates.
    zk_int32 jumpOverrideWord = 0;
    zk_float32 jumpOverrides[kJumpOverrideCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The fall-height offset taken off a fall's height before its damage.
    zk_int8 fallHeightOffset = 0;
    // The common rate the player's calculator answers (set by special effects).
    zk_float32 commonRateValue = 0.0f;
    // The turn a turn control asks of the animation this frame (0: none); every turn control's
    // update starts by clearing it.
    zk_int32 turnRequestWord = 0;
    // ---- What the player's turn control and evasion input read besides the movement's strafe
    // byte (2: no turn; 1: a turn only out of or into move state 15 without a lock target): the
    // walk-motion flag the walk motion writes each frame; the word that keeps a move-state-15 turn
    // from being asked; the two counters that block any turn.
    zk_uint8 walkMotionFlag = 0;
    zk_int32 mode15BlockerWord = 0;
    zk_int32 turnBlockCounters[2] = {0, 0};
    // Non-zero: no evasion may start (unless the character is in action kind 1).
    zk_int32 evasionBlockWord = 0;
    // The per-type attack multipliers of damage types 0, 1, 2, 3, 4, 6, 7, 8, 9.
    zk_float32 attackMultipliers[kAttackMultiplierCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                            1.0f, 1.0f, 1.0f, 1.0f};
    // The byte the attribute record takes at the end of the action update.
    zk_uint8 currentByte = 0;
    // The ground material's two friction factors, its byte and four words.
    zk_float32 groundFactors[2] = {1.0f, 1.0f};
    zk_uint8 groundByte = 0;
    zk_int32 groundWords[4] = {0, 0, 0, 0};
    // The operator's four animation channels (1 to 4): the value each was last set to and the
    // priority it came with.
    zk_int32 channelValues[4] = {0, 0, 0, 0};
    zk_int32 channelPriorities[4] = {0, 0, 0, 0};
    // The bullet factors the special effects scale: three groups of five, back to 1.0 with the
    // other effect values (ResetEffectValues), as the effects multiply them again every frame.
    static constexpr zk_int32 kBulletFactorGroupCount = 3;
    static constexpr zk_int32 kBulletFactorCount = 5;
    zk_float32 bulletFactors[kBulletFactorGroupCount][kBulletFactorCount];
    // Above 0 while the character is disguised as a map object.
    zk_int32 mimicryCounter = 0;
    // The strength of the last impact the character's equipment took (read by the reflection and
    // durability-bullet effects).
    zk_int32 impactValue = 0;
    // The factors the game rules scale the vitals limit of hollowing (and of a network phantom) and
    // soul rewards by, and the byte that marks a change of the souls held.
    zk_float32 vitalsFactor = 1.0f;
    zk_float32 hollowFactor = 1.0f;
    zk_float32 soulFactor = 1.0f;
    zk_uint8 soulsChanged = 0;
    // ---- What the damage, down and death actions keep for the animation side and each other.
    // The damage type of the running damage action; the reaction time and recovery the animation
    // times it by; a copy of its motion offset.
    zk_int32 runningDamageType = 0;
    zk_float32 reactionTimeWord = 0.0f;
    zk_float32 recoveryWord = 0.0f;
    zk_int32 motionOffsetCopy = 0;
    // The two hit-back floats of the level the last hit back chose: its distance and duration,
    // with the event id the hit-back animation plays.
    zk_float32 hitBackPair[2] = {1.0f, 1.0f};
    zk_uint32 hitBackEventId = 0;
    // Set while the action ramp started for a light hit runs (no push, no heavier reaction).
    zk_uint8 rampEndByte = 0;
    // Set while the character lies down; while the get-up block byte is set it does not get up.
    zk_uint8 downByte = 0;
    zk_uint8 getUpBlockByte = 0;
    // The two words a remote status request carries.
    zk_int32 remoteStatusWords[2] = {0, 0};
    void SetChannelValue(zk_int32 channel, zk_int32 value, zk_int32 priority) {
        if (channel < 1 || channel > 4) return;
        channelValues[channel - 1] = value;
        channelPriorities[channel - 1] = priority;
    }
    // The damage and guard values: the last hit-point damage taken and the byte that marks it; the
    // material override word (0: the character's own materials); the guard-stance and guard-hand
    // bytes; the guard reaction's two strength words, its level and motion words; the repel factor
    // a guard that repels sets on its attacker.
    zk_int32 lastDamage = 0;
    zk_uint8 damagedByte = 0;
    zk_int32 materialOverrideWord = 0;
    zk_uint8 guardStanceByte = 0;
    zk_uint8 guardHandByte = 0;
    zk_int32 guardReactionStrength[2] = {0, 0};
    zk_int32 guardReactionLevel = 0;
    zk_int32 guardReactionMotion = 0;
    zk_float32 repelFactor = 0.0f;
    // Status byte F170: follows animation event 170 (1 while it lasts); a remote copy does not
    // steer towards its received position meanwhile.
    zk_uint8 byteF170 = 0;

    // ---- What the damage reaction controller reads and writes: the attacker's critical
    // direction byte (0 front, 1 back), the four block-effect ids of block kinds 1-4, the hit
    // height relative to the model (0 to 1) with its set byte and the control row's byte, and
    // where the killing hit landed.
    zk_uint8 criticalDirectionByte = 0;
    zk_int32 blockEffectIds[4] = {0, 0, 0, 0};
    zk_float32 relativeHitHeight = 0.0f;
    zk_uint8 hitHeightSet = 0;
    zk_uint8 hitHeightByte = 0;
    Vector4 deathHitPosition = {};

    // ---- What an enemy's attack controller writes for its animation network and reads back. The
    // attack request itself is attackRequestKind (attack index + 1, combo index + 33, 40 the end);
    // statusByteE106 steps a combo, statusByteE120 lets the attack continue.
    zk_int32 attackStepValue = 0;
    zk_uint8 attackOnlineByte = 0;
    zk_uint8 attackIndexByte = 0;
    // The attack a remote copy's selection waits for: set once the attack of that index and value
    // has been taken up, which lets the network AI manipulator stop asking for it.
    zk_uint8 attackSelectedByte = 0;
    zk_uint8 selectedAttackIndex = 0;
    zk_uint8 selectedAttackValue = 0;
    zk_uint8 attackPendingByte = 0;
    zk_int16 comboStep = 0;
    zk_uint8 dashSuppressByte = 0;
    zk_uint8 shotByte = 0;
    zk_uint8 secondShotByte = 0;
    // Where the character stood when the attack (or its combo step) began.
    Vector4 attackPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 shotEffectPair[2] = {0, 0};
    zk_float32 approachBlend = 0.0f;
    zk_float32 stepMoveValue = 0.0f;
    // 80000000 + weapon category × 1000000 + attack index × 10000 + character id.
    zk_int32 attackAnimationId = 0;
    // Indexes the character parameter row's equip-weapon id list.
    zk_int32 weaponCategory = 0;
    // ---- An enemy's weapon slots: the slot status flag 44 asks for, the lock word (while set no
    // slot counts as active), whether the slot in use and each of the six slots is broken, and the
    // hand mask of weapon models to re-attach (cleared once done).
    zk_int32 requestedWeaponSlot = 0;
    zk_int32 weaponLockWord = 0;
    zk_uint8 weaponBreakByte = 0;
    zk_uint8 slotBrokenBytes[6] = {0, 0, 0, 0, 0, 0};
    zk_uint8 weaponModelRefreshByte = 0;
    // ---- An enemy's head: whether its look-at target is being looked at this frame.
    zk_uint8 lookAtTargetByte = 0;
    zk_float32 damageScale = 1.0f;
    zk_int32 attackEventCounter = 0;
    zk_int32 attackHoldCounters[2] = {0, 0};
    // Bit i: attack i (0-31) / combo i (0-6) is not cooling down.
    zk_uint32 availableAttackMask = 0;
    zk_uint32 availableComboMask = 0;
    // While any of the three is set no attack starts; while the cancel-block word is set moving
    // does not cancel an attack; while the sight-block word is set a target's evasion does not
    // end an approach.
    zk_int32 attackBlockWord = 0;
    zk_uint8 attackBlockByte = 0;
    zk_uint8 stanceBlockByte = 0;
    zk_int32 cancelBlockWord = 0;
    zk_int32 sightBlockWord = 0;
    // Raised by the character's first evasion event.
    zk_uint8 firstEventByte = 0;
    // What the enemy's attack and walk members read besides: the weapon-break byte above (both
    // hands' break parameters follow it), the switches (non-zero: on) of the target angles and of
    // the target distance, the speed-hold byte (no speed is written while set) and the front
    // direction (radians) the network's turn follows.
    zk_int32 targetAngleSwitch = 0;
    zk_int32 targetDistanceSwitch = 0;
    zk_uint8 speedHoldByte = 0;
    zk_float32 frontDirection = 0.0f;

    // ---- What the motion sub-components read and write.
    // The node summaries they write each frame, by index into nodeSummaryBytes (the fourth, which
    // ClearNodeSummaries keeps, is not theirs).
    static constexpr zk_int32 kSummaryBasicMoveSettled = 0;
    static constexpr zk_int32 kSummaryBasicMove = 1;
    static constexpr zk_int32 kSummaryTurning = 2;
    static constexpr zk_int32 kSummaryIdleSettled = 4;
    // The walk parameters among the further factors: the dash blend weight, then the pitch and
    // roll animations with their speeds.
    zk_float32 DashBlendWeight() const { return furtherFactors[6]; }
    zk_float32 PitchAnim() const { return furtherFactors[7]; }
    zk_float32 PitchAnimSpeed() const { return furtherFactors[8]; }
    zk_float32 RollAnim() const { return furtherFactors[9]; }
    zk_float32 RollAnimSpeed() const { return furtherFactors[10]; }
    // Written by the move IK's body tilt.
    zk_float32& PitchAnim() { return furtherFactors[7]; }
    zk_float32& PitchAnimSpeed() { return furtherFactors[8]; }
    zk_float32& RollAnim() { return furtherFactors[9]; }
    zk_float32& RollAnimSpeed() { return furtherFactors[10]; }
    // The damage being started: its category, direction (radians), down-or-up value and kind
    // (1 slash); the durations (the override taken while status flag 70 is set, 1.3 over the
    // damage speed while the speed-override byte is set, else the default); set while a damage
    // must wait.
    zk_int32 damageCategory = 0;
    // The breakable parts: the part a hit damaged and the part destroyed last (-1: none), the part
    // bit word the parts' model states set, and the phase index (0 to 5) that turns model states on.
    zk_int32 damagedPartNumber = -1;
    zk_int32 destroyedPartNumber = -1;
    // The angle (radians, positive from +Z towards +X) of the quick turn started last.
    zk_float32 quickTurnAngle = 0.0f;
    zk_uint32 partBitWord = 0;
    zk_int32 partPhaseIndex = 0;
    zk_float32 damageDirection = 0.0f;
    zk_int32 downOrUpValue = 0;
    zk_int32 damageKind = 0;
    zk_float32 overrideDuration = 0.0f;
    zk_uint8 speedOverrideByte = 0;
    zk_float32 damageSpeed = 0.0f;
    zk_float32 defaultDuration = 0.0f;
    zk_uint8 damageSuppressedByte = 0;
    // Set while a dodge state of the network is active.
    zk_uint8 dodgeActiveByte = 0;
    // Status byte E120: set by the attack track's event 120 while it runs.
    zk_uint8 statusByteE120 = 0;
    // Non-zero: an attack guard is made with the right hand.
    zk_int32 guardHandWord = 0;
    zk_int32 weaponHideCategory = 0;
    // 0 normal, 1 side walk, other values radio control.
    zk_uint8 controlModeByte = 0;

    // ---- What the rope and event-action controls publish.
    // The rope state (0 off .. 4 letting go) and sub-state (0 none, 1 grabbing, 2 riding fast),
    // and the map object the character is attached to (its dummy polygon is attachPointId and
    // the owner's offset attachOffset).
    zk_uint8 ropeState = 0;
    zk_uint8 ropeSubState = 0;
    GameEntityHandle ropeAttachHandle;
    // The running event action: its id, type, phase (0 idle .. 5) and target.
    zk_int32 eventActionId = -1;
    zk_int32 eventActionType = 0;
    zk_int32 eventActionPhase = 0;
    GameEntityHandle eventActionTarget;
    // The posture values of the partial IK: the foot-lock weight, the two-hand IK target, the
    // hips yaw (radians), the hips blend slope and position slope, the left and right stabilise
    // weights and the spine spiral weight.
    zk_float32 footLockWeight = 0.0f;
    Vector4 twoHandIkTarget = {};
    zk_float32 hipsYaw = 0.0f;
    zk_float32 hipsBlendSlope = 0.0f;
    Vector4 hipsPositionSlope = {};
    zk_float32 stabiliseWeights[2] = {0.0f, 0.0f};
    zk_float32 spineSpiralWeight = 0.0f;
    // The move IK's terrain values: the uneven-terrain and hips weights (0 to 1), the two-bone
    // foot weight of locked feet and the ground slope in degrees; the slope-tilt request (non-zero:
    // the body follows the slope); the two hold words its action-kind rule tests.
    zk_float32 unevenTerrainWeight = 0.0f;
    zk_float32 unevenTerrainHipsWeight = 0.0f;
    zk_float32 twoBoneFootWeight = 0.0f;
    zk_float32 slopePitchDegrees = 0.0f;
    zk_float32 slopeRollDegrees = 0.0f;
    zk_int32 slopeTiltRequest = 0;
    zk_int32 terrainHoldWords[2] = {0, 0};

    // ---- What the foot effects read: the walk-mode byte (1 walking), the no-footstep byte (every
    // footstep effect and sound off; condition 10 is the silent step), the water byte with the
    // water surface point under the character, and the share (0 to 1) of the probed ground height
    // a footstep takes over the character's own.
    zk_uint8 walkModeByte = 0;
    zk_uint8 noFootstepByte = 0;
    zk_uint8 waterByte = 0;
    Vector4 waterSurfacePoint = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 groundBlendFactor = 0.0f;

    // ---- What the wetness control reads besides the water byte and surface point: the wet flag
    // (fully wet from the flag depth on); a pending wet request (its flag, wetness row 0..2 and
    // amount), which the control takes and clears; and a forced liquid id (-1: none).
    zk_uint8 wetFlag = 0;
    zk_uint8 wetRequestPending = 0;
    zk_uint8 wetRequestRow = 0;
    zk_float32 wetRequestAmount = 0.0f;
    zk_int32 forcedLiquidId = -1;
    // The appearance id special effects give the character's phantom look (0: none).
    zk_int32 appearanceEffectId = 0;

    // ---- What the animation event tracks write for the components that read them: status bytes
    // E106, E250, E260 (set while their events run) and F270 (follows its event); the grip side
    // the hold-state event toggles by (1 hand 0, 2 hand 1, 3 both); the stamina an attack charges
    // when its stamina event starts; the damage word W280; the time the light-hit ramp runs (rise
    // and fall); the upper-body request of each hand; the weapon-change value and byte a slot
    // change resets.
    zk_uint8 statusByteE106 = 0;
    zk_uint8 statusByteE250 = 0;
    zk_uint8 statusByteE260 = 0;
    zk_uint8 statusByteF270 = 0;
    // The item hand mode (1 left, 2 right, 3 both) the item event 900 hides and shows.
    zk_int32 gripSideWord = 0;
    zk_float32 pendingStaminaCost = 0.0f;
    zk_int32 wordW280 = 0;
    zk_float32 rampEndTime = 0.0f;
    zk_int32 upperBodyRequests[2] = {0, 0};
    zk_float32 weaponChangeValue = 0.0f;
    zk_uint8 weaponChangeByte = 0;

    // ---- What the TimeAct tracks read and write: the current weapon style byte and the one
    // requested with status flag 44; the values requested with status flags 38 and 39; the float
    // value slots; the enchant effect count and its dummy polygon; the sound value of sound
    // category 6 (the water byte is the foot effects').
    static constexpr zk_int32 kEventValueSlotCount = 4;
    zk_uint8 currentWeaponStyle = 0;
    zk_uint8 requestedWeaponStyle = 0;
    zk_int32 attackRequestValues[2] = {0, 0};
    zk_float32 eventValueSlots[kEventValueSlotCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 enchantEffectCount = 0;
    zk_int32 enchantDummyPoly = 0;
    zk_int32 soundValue = 0;
    // What the character-side tracks write for the other components besides counters,
    // flags and the fade values: the two gimmick bytes, the kind of character a generate event
    // asks for, the item effect selector with the three item effect ids, the model event value
    // and the state number.
    zk_uint8 gimmickBytes[2] = {0, 0};
    zk_uint8 generateKind = 0;
    zk_int32 itemEffectSelector = 0;
    zk_int32 itemEffectIds[3] = {0, 0, 0};
    zk_int32 modelEventValue = 0;
    zk_int32 stateNumber = 0;

    // ---- What the jump and item-use controls write for the animation and movement side.
    // The running jump's rate from the calculator (GetJumpRate) as a jump is prepared.
    zk_float32 jumpRateValue = 0.0f;
    // The item use: its use-speed word, three animation words, use-motion and hand words, the
    // usage row's category and the use category the player's animation reads (1, 3, 0 or 2), the
    // item-use byte the animation clears, the use request the animation's item event sets when the
    // use is done (the item control applies the item and clears it), the held count of the item
    // and the item-use speed factor (1.0 unless an effect slows the use).
    zk_float32 itemUseSpeed = 1.0f;
    zk_int32 itemAnimationWords[3] = {0, 0, 0};
    zk_int32 itemUseMotion = 0;
    zk_int32 itemHandWord = 0;
    zk_int32 itemCategoryWord = 0;
    zk_int32 itemUseCategory = 0;
    zk_uint8 itemUseByte = 0;
    // The item controller's use state (0 idle to 4 ending), published for the animation.
    zk_int32 itemUsePhase = 0;
    zk_uint8 itemUseRequest = 0;
    zk_int32 itemCountWord = 0;
    zk_float32 itemUseSpeedFactor = 1.0f;

    // ---- What the ladder control publishes besides the ladder handle (ladderHandle), the
    // mounted-at-top byte (ladderStart), the exit side (ladderEnd: 0 top, 1 bottom, 2 let go), the
    // floor material under the ladder (ladderByte) and the action id (startUpType, 17 on a
    // ladder): its state (0-4) and the ladder's map-object parameter word. Its exit position and
    // direction are the controller position and orientation (requested with status flags 58 and
    // 59).
    zk_uint8 ladderStateByte = 0;
    zk_int32 ladderParamWord = 0;

    // ---- The throw fields the grab control and the throw manager share: the throw lock (no
    // throw may start while set), the byte set while this character throws, the release byte that
    // lets a thrown character go, the held byte (set while a throw holds the character), the
    // thrower's two throw-source words handed to the thrown and the attack slot (0..2) the throw
    // applies when it hits. The position and direction the throw asks the character to take are
    // the controller position and orientation (with status flags 58/60 and 59/61).
    zk_uint8 throwLock = 0;
    zk_uint8 throwActive = 0;
    zk_uint8 throwRelease = 0;
    zk_uint8 throwHeld = 0;
    zk_int32 throwSourceWords[2] = {0, 0};
    zk_int32 throwAttackSlot = 0;

    // ---- What a computer-driven player character's AI tests besides the player sync state: the
    // network-hold byte that blocks acting like holdByte, and the control flag word (bit 0x80 with
    // request counter 1 blocks a two-handed act).
    zk_uint8 networkHoldByte = 0;
    zk_uint32 controlFlags = 0;

    // ---- What a boss's state-machine script asks of its add generator: bit 10 of the request
    // word spawns an add with the signed step byte (-1: none), bit 11 releases the finished adds.
    // The generator clears each bit it served and the step byte with the spawn.
    zk_uint32 requestWord = 0;
    zk_int8 stepByte = -1;

    // ---- What the player's action control reads and writes each frame.
    // The vignette is shown while this is at least 1.
    zk_int32 vignetteCounter = 0;
    // The bases of maximum hit points, maximum stamina and two further values, and the indices.
    static constexpr zk_int32 kMaxValueBaseCount = 4;
    static constexpr zk_int32 kMaxBaseHitPoints = 0;
    static constexpr zk_int32 kMaxBaseStamina = 1;
    zk_float32 maxValueBases[kMaxValueBaseCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The action state byte and the two flags derived from it (12; 8 to 11).
    zk_uint8 actionStateByte = 0;
    zk_uint8 actionStateIs12 = 0;
    zk_uint8 actionStateIn8To11 = 0;
    // The speed-rate slot the hit-point speed rate takes.
    static constexpr zk_int32 kSpeedFactorHitPoints = 5;
    // ---- What the player's movement control reads and writes besides the locomotion word
    // (movementKind), the animation move kind (movementMode), the velocity and the override
    // velocity (movementVelocity with its flag, cleared every frame).
    // Set by the animation: the hold word (no target input, no dash ramp), the halt word (maximum
    // speed 0, stops at once), the movement-stop word, the animation-turn word, the partner-turn
    // word (turn toward the action partner), the direction-reset word (no smoothed direction, no
    // turn), the physics-velocity word (the velocity follows the physical proxy under the cap).
    zk_int32 movementHoldWord = 0;
    zk_int32 haltWord = 0;
    zk_int32 movementStopWord = 0;
    zk_int32 animationTurnWord = 0;
    zk_int32 partnerTurnWord = 0;
    zk_int32 directionResetWord = 0;
    zk_int32 physicsVelocityWord = 0;
    // Set while the character falls; set while it carries a special load.
    zk_uint8 fallByte = 0;
    zk_uint8 specialLoadByte = 0;
    // The movement's strafe byte (1 while moving in the local frame, 2 standing in states 6 and 9
    // or in an event move); set: the smoothed direction is cleared when the stick is released;
    // set: the smoothed direction takes the input direction at once.
    zk_uint8 strafeByte = 0;
    zk_uint8 clearOnReleaseByte = 0;
    zk_uint8 directionSmoothingBlock = 0;
    // The turn rate (radians per second) of a turn to the lock target.
    zk_float32 targetTurnRate = 0.0f;
    // The nine animation move values M1 to M9 the animation-driven states use.
    static constexpr zk_int32 kAnimationMoveValueCount = 9;
    zk_float32 animationMoveValues[kAnimationMoveValueCount] = {};
    // An extra speed factor applied while its switch is set; the dash is blocked while the
    // dash-block word is set; the dash ramp's current value.
    zk_float32 extraSpeedFactor = 1.0f;
    zk_uint8 extraSpeedSwitch = 0;
    zk_int32 dashBlockWord = 0;
    zk_float32 dashRampValue = 0.0f;

    // ---- What an enemy's movement reads and writes besides the rate tables, the fall byte (set
    // while airborne), status flags 49, 76, 77 and 93 and the control mode byte (the mode it
    // publishes while driven here and follows otherwise): the attack-move byte; the fixed turn
    // speed (degrees per second) of the fixed-turn frame flag; the move-input and turn-input
    // locks; the fall counter (non-zero while falling or sliding); the first and second tracking
    // flags of a tracked attack move; the lead time (seconds) and its scale; the keep-facing
    // byte; the walk-style byte (1 in side walk); the attack-move offset it publishes.
    zk_uint8 attackMoveByte = 0;
    zk_float32 fixedTurnSpeed = 0.0f;
    zk_int32 moveInputLock = 0;
    zk_int32 turnInputLock = 0;
    zk_int32 fallCounter = 0;
    zk_int32 trackingFlags[2] = {0, 0};
    zk_float32 leadTime = 0.0f;
    zk_float32 leadScale = 0.0f;
    zk_uint8 keepFacingByte = 0;
    zk_uint8 walkStyleByte = 0;
    Vector4 attackMoveOffset = {};

    // ---- The player's attack as its hand-weapon controller writes it for the state-machine script
    // (which starts attackRequestKind) and the attack command resolver. The per-hand request words
    // are handSwitchWords (status flags 5 and 6); the stamina the attack charges is
    // pendingStaminaCost; the guard hand is guardHandByte. Status flags it sets: 23 (attacks
    // cleared), 31 (a new attack), 92 (guard from the weapon), 103 (the second button).
    // The last attack: hand (0, 1; 2 without hand), kind, sub-type and style; the hand code (3 both
    // hands or style 3, 1 hand 0, 0 hand 1); the weapon byte of hand 1's weapon type.
    zk_uint8 lastAttackHand = 0;
    zk_uint8 lastAttackKind = 0;
    zk_uint8 lastAttackSubType = 0;
    zk_uint8 lastAttackStyle = 0;
    zk_int32 attackHandCode = 0;
    zk_uint8 attackWeaponByte = 0;
    // The attack's values (PlayerAttackValueBlock's fields: kind, four factors, a fifth, four
    // rates, a final word), the two stamina-rate pairs, the drain pair and flag, the ammunition,
    // calculator and motion values, the ranged stamina cost and the input-hold byte.
    zk_int32 attackValueKind = 0;
    zk_float32 attackValueFactors[5] = {};
    zk_float32 attackValueRates[4] = {};
    zk_int32 attackValueFinalWord = 0;
    zk_float32 staminaRatePairs[2][2] = {};
    zk_float32 staminaDrain[2] = {};
    zk_uint8 staminaDrainFlag = 0;
    zk_float32 ammunitionValue = 0.0f;
    zk_float32 calculatorValue = 0.0f;
    zk_float32 motionValue = 0.0f;
    zk_float32 rangedStaminaCost = 0.0f;
    zk_uint8 inputHoldByte = 0;
    // The ranged attack's ammunition category and count.
    zk_int32 ammunitionCategory = 0;
    zk_int32 ammunitionCount = 0;
    // The spell values a cast sets and a failed cast clears.
    zk_float32 castStrength = 0.0f;
    zk_float32 castMultiplier = 1.0f;
    zk_int32 spellItemId = 0;
    // Guarding: the hand state (0 none, 1 hand 0, 2 hand 1), its stamina value, rate and level;
    // the guard block word and the override word, flag and value the guard-weapon byte obeys.
    zk_int32 guardHandState = 0;
    zk_float32 guardStaminaValue = 0.0f;
    zk_float32 guardRate = 1.0f;
    zk_uint8 guardLevel = 0;
    zk_int32 guardBlockWord = 0;
    zk_int32 guardOverrideWord = 0;
    zk_uint8 guardOverrideFlag = 0;
    zk_uint8 guardOverrideValue = 0;
    // The status bytes the controller derives at the end of its frame.
    zk_uint8 lockFreeByte = 1;
    zk_uint8 guardWeaponByte = 0;
    zk_uint8 guardStyleByte = 0;
    // The lock-on flag and counter, and the word that blocks the counter.
    zk_uint8 lockFlag = 0;
    zk_int32 lockCounter = 0;
    zk_int32 lockBlockWord = 0;
    // Critical attacks are blocked while this is set; the rolling flag a critical counter reads.
    zk_int32 criticalBlockWord = 0;
    zk_uint8 rollingFlag = 0;
    // What a critical attack reads of its candidate: the untouchable word (set: no critical
    // attack takes the character), the override word (bit 1 set: no attack from behind) and the
    // two counter flags (a counter attack may take the character). What it writes of the
    // attacker for the throw's script: the grab target type (1 or 2, 0 other), the critical
    // damage parameter id and the grab animation and grab motion words.
    zk_int32 untouchableWord = 0;
    zk_uint32 criticalOverrideWord = 0;
    zk_uint8 counterAFlag = 0;
    zk_uint8 counterBFlag = 0;
    zk_int32 grabTargetType = 0;
    zk_int32 criticalDamageParamId = 0;
    zk_int32 grabAnimationWord = 0;
    zk_int32 grabMotionWord = 0;
    // The attack rate (1.0 default) and the slope lean: the slope flag, the lean vector and weight.
    zk_float32 attackRate = 1.0f;
    zk_uint8 slopeFlag = 0;
    Vector4 leanVector = {};
    zk_float32 leanWeight = 0.0f;
    // What the character's state record would carry (it has not landed): the slope angle in
    // radians and the one-hand flag of the last attack.
    zk_float32 slopeAngle = 0.0f;
    zk_uint8 oneHandFlag = 0;
    // The item flag (set 0 bit 11), the item-use guard, and the used item's kind and value.
    // The charge of a charged attack (negative: no charge runs).
    zk_float32 chargeValue = -1.0f;
    zk_uint8 itemFlag = 0;
    zk_uint8 itemUseGuard = 0;
    zk_int32 itemKind = 0;
    zk_int32 itemValue = 0;

    // ---- What the pad's attack resolver reads besides the last attack: the combo word (hold
    // counter 1) and the four block words of buttons 1 and 2 (each for the last attack hand and
    // for the other hand of a paired style) the state-machine script raises; the action flag byte
    // with action kind 1 lifts the blocks.
    static constexpr zk_int32 kCounterCombo = 1;
    zk_int32 ComboWord() const { return requestCounters[kCounterCombo]; }
    zk_int32 button1BlockWord = 0;
    zk_int32 dualButton1BlockWord = 0;
    zk_int32 button2BlockWord = 0;
    zk_int32 dualButton2BlockWord = 0;
    zk_uint8 actionFlagByte = 0;


    // ---- What the gauges read (the special-effect engine's status actions write them): poise's
    // signed bonus, its freeze byte (no regeneration while set) and its alternate-regeneration
    // word; the break gauge's alternate word; one resistance per build-up kind (70 or more: immune)
    // and the word that blocks every build-up while non-zero; the damage information a fatal
    // build-up records (SetDamageInfo).
    static constexpr zk_int32 kBuildUpKindCount = 7;
    zk_int8 poiseBonus = 0;
    // The totals the special-effect view reads besides the poise bonus: five rates, the eleven
    // attribute bonus bytes and the view's bytes 1, 2 and 4 (byte 3 is the poise bonus).
    zk_float32 effectRates[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    zk_int8 bonusBytes[11] = {};
    zk_int8 effectTotalBytes[3] = {};
    zk_uint8 poiseFreeze = 0;
    zk_int32 poiseAlternateWord = 0;
    zk_int32 breakGaugeAlternateWord = 0;
    zk_float32 buildUpResistances[kBuildUpKindCount] = {};
    zk_int32 buildUpBlockWord = 0;
    zk_int32 damageInfoKind = 0;
    zk_int32 damageInfoValue = 0;
    // The seconds an AI-driven player's cast waits after its weapon effect starts.
    zk_float32 castTriggerDelay = 0.0f;
    void SetDamageInfo(zk_int32 kind, zk_int32 value) {
        damageInfoKind = kind;
        damageInfoValue = value;
    }

    // ---- What the player's reaction controllers read and write: the reaction kind word (13
    // holds the damage turn); the wear multipliers of weapons, armour and rings; the attack-event
    // byte the attack event track raises (weapon wear counts only while it is set); the five
    // pending repair words (weapon -2, weapon -1, weapon slots, armour, rings; each adds to every
    // target of its group); the NPC-action category and the start-up counter.
    static constexpr zk_int32 kWearWeapon = 0;
    static constexpr zk_int32 kWearArmour = 1;
    static constexpr zk_int32 kWearRing = 2;
    static constexpr zk_int32 kPendingRepairCount = 5;
    zk_int32 reactionKindWord = 0;
    zk_float32 wearMultipliers[3] = {1.0f, 1.0f, 1.0f};
    zk_uint8 attackEventByte = 0;
    zk_int32 pendingRepairs[kPendingRepairCount] = {0, 0, 0, 0, 0};
    zk_uint8 npcActionCategory = 0;
    zk_int32 startUpCounter = 0;
    // Each hand's weapon effect kind (left, right: 0 none, 6 the weapon shown, 9 hidden) and its
    // flag bit in handEffectFlags.
    static constexpr zk_uint32 kHandEffectFlagLeft = 0x20;
    static constexpr zk_uint32 kHandEffectFlagRight = 0x40;
    zk_int32 handEffectKinds[2] = {0, 0};
    zk_uint32 handEffectFlags = 0;
};
