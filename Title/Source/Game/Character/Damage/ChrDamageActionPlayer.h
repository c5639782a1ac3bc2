// Carries a decided hit reaction out: turns it into a damage action, a guard reaction or a critical
// reaction, starts damage actions (overwrite priority, push, reaction time and the motion data the
// animation side reads from the status record), plays what the network manipulator requests
// (forced damage, hit back, being grabbed, a status pair), applies the target record's counter
// requests and counts the hit stop and the type-12 time.
//
// The damage action controller derives from it: its reaction choice fills a ChrReactionToApply
// and calls ApplyReaction, and its Update calls UpdatePlaying. The guard, parry, knock-back and
// sound calls go through ChrDamagePlayServices, whose game object forwards them to those controllers
// and the sound manager.
// Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
struct ChrStatusRecord;

// One damage action to start; lives for one call.
struct ChrDamageActionRequest {
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
    const void* damageRow = nullptr;
    const void* controlRow = nullptr;
    // Radians.
    zk_float32 angle = 0.0f;
    zk_int32 type = 0;
    zk_int32 speedKind = 0;
    zk_float32 distanceFactor = 0.0f;
    zk_uint8 guardBreak = 0;
};

// A blocked hit for the guard controller.
struct ChrGuardHitRequest {
    Vector4 faceVector = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 pushVector = {0.0f, 0.0f, -1.0f, 0.0f};
    const void* controlRow = nullptr;
    // The control row's id: it names the guard level motion row of the blocked hit.
    zk_int32 controlRowId = 0;
    GameEntityHandle attacker;
    zk_uint8 guardKind = 0;
    zk_uint8 attackerIsColumn3 = 0;
};

// What ApplyReaction reads of the hit's source, context, decision and request.
struct ChrReactionToApply {
    // 1 taken, 2 guarded, 4 critical; others do nothing.
    zk_int32 guardResult = 0;
    zk_int32 damageRowId = 0;
    zk_int32 controlRowId = 0;
    const void* damageRow = nullptr;
    const void* controlRow = nullptr;
    // Defender-side direction of the hit.
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
    GameEntityHandle attacker;
    zk_float32 distanceFactor = 0.0f;
    // ComputeSpeedKind of the damage row and context.
    zk_int32 speedKind = 0;
    zk_int32 type = 0;
    zk_uint8 staminaBreak = 0;
    zk_uint8 guardBreak = 0;
    zk_uint8 level10 = 0;
    zk_uint8 staggerThrough = 0;
    // The request's front/back byte and angle (radians).
    zk_uint8 frontBack = 0;
    zk_float32 requestAngle = 0.0f;
    // The guard controller's kind and this controller's attacker-is-column-3 flag.
    zk_uint8 guardKind = 0;
    zk_uint8 attackerIsColumn3 = 0;
    // The attacker's catch damage id (critical reactions).
    zk_int32 catchDamageId = 0;
};

// The out records the network manipulator fills for requests 12 (forced damage), 13 (hit back),
// 14 (grabbed) and 15 (status pair).
struct ChrRemoteDamageData {
    zk_int32 damageRowId = 0;
    // Radians.
    zk_float32 yaw = 0.0f;
    zk_int32 type = 0;
};
struct ChrRemoteHitBackData {
    // The hit-back word, two further values and the hit-back kind.
    zk_int32 values[4] = {0, 0, 0, 0};
};
struct ChrRemoteGrabData {
    zk_int32 controlRowId = 0;
    // Radians.
    zk_float32 yawA = 0.0f;
    zk_float32 yawB = 0.0f;
    zk_int32 idWord = 0;
    zk_uint8 guardKind = 0;
    zk_uint8 attackerFlag = 0;
    zk_uint8 partnerFlag = 0;
    zk_uint8 sideByte = 0;
};
struct ChrRemoteStatusData {
    zk_int32 words[2] = {0, 0};
};

// The calls into the guard, parry and action controllers and the sound manager. The game's own
// reach the guard and the parry of the character's damage reaction controller (nothing for a
// character without one).
class ChrDamagePlayServices {
public:
    virtual ~ChrDamagePlayServices() = default;
    virtual void ApplyGuardHit(CharacterCtrl* character, const ChrGuardHitRequest& record,
                               const Vector4& pushBase, zk_float32 delay, zk_float32 deceleration,
                               const Vector4& faceDirection) = 0;
    virtual void ZeroGuardPushBack(CharacterCtrl* character) = 0;
    virtual void UpdateGuardAndParry(CharacterCtrl* character, zk_float32 dt) = 0;
    virtual void StartKnockBack(CharacterCtrl* character, const Vector4& vector) = 0;
    virtual void PlaySound(CharacterCtrl* character, zk_int32 kind, const Vector4& position) = 0;
};
// The installed services, else the game's own.
ChrDamagePlayServices& GetChrDamagePlayServices();
// Not owned; null restores the game's own.
void SetChrDamagePlayServices(ChrDamagePlayServices* services);

class ChrDamageActionPlayer {
public:
    static constexpr zk_int32 kRowStaminaBreak = 7010;
    static constexpr zk_int32 kRowGuardBreak = 5010;
    static constexpr zk_int32 kRowLevel10 = 1000;
    static constexpr zk_float32 kMaxRemainingPush = 9999.9f;
    static constexpr zk_int32 kSlotAttack = 6;

    // The motion offset of a damage type (0 for unlisted types) and its overwrite priority from
    // row 0 of DamageOverWriteParam (0 without the row or for types without a byte).
    static zk_int32 MotionOffset(zk_int32 type);
    static zk_int32 OverwritePriority(const void* overwriteRow, zk_int32 type);
    // The HitBackMatrixParam row's level for the kind (3 outside 0-5) and the HitBackParam row's
    // pair of that level (1.0, 1.0 outside 0-4) into the status record with flag 33. Without
    // either row nothing changes.
    static void SetHitBack(ChrStatusRecord* status, const void* matrixRow, const void* hitBackRow,
                           zk_int32 kind);
    // That level alone (the row must be present).
    static zk_int32 HitBackLevel(const void* matrixRow, zk_int32 kind);
    // The turn of a back hit (front/back byte 4): pi; 0 for a front hit.
    static zk_float32 BackAngle(zk_uint8 frontBack);

    ChrDamageActionPlayer() = default;
    ChrDamageActionPlayer(const ChrDamageActionPlayer&) = delete;
    ChrDamageActionPlayer& operator=(const ChrDamageActionPlayer&) = delete;
    virtual ~ChrDamageActionPlayer();

    void BindPlayer(CharacterCtrl* owner) { m_character = owner; }

    void ApplyReaction(const ChrReactionToApply& reaction);
    void PlayDamageAction(const ChrDamageActionRequest& request);
    void PlayForcedDamage();
    // The playing steps of the controller's update (only while the character is alive).
    void UpdatePlaying(zk_float32 dt);
    void SetHitStop(const void* controlRow);
    void UpdateHitStop(zk_float32 dt);
    void UpdateType12Time(zk_float32 dt);
    void ApplyGuardHit(const ChrGuardHitRequest& record);

    // The controller's overkill flag (set by the damage amounts).
    zk_uint8 overkill = 0;
    zk_int32 lastDamageRowId = 0;
    zk_int32 lastControlRowId = 0;
    zk_float32 pushDistance = 0.0f;
    Vector4 damageDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 reactionTime = 0.0f;
    Vector4 startPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 pushTravelled = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 hitStopTimer = 0.0f;
    zk_uint8 hitStopActive = 0;
    zk_int32 motionParameter = 0;
    zk_float32 type12Time = 0.0f;
    zk_int32 currentDamageType = 0;

protected:
    // The guard controller's side of a blocked hit, of a new damage action and of the update; the
    // owner that holds the guard and parry controllers replaces them. Here they go to the
    // ChrDamagePlayServices.
    virtual void HandGuardHit(const ChrGuardHitRequest& record, const Vector4& pushBase, zk_float32 delay,
                              zk_float32 deceleration, const Vector4& faceDirection);
    virtual void ZeroGuardPushBack();
    virtual void UpdateGuardAndParry(zk_float32 dt);

    CharacterCtrl* m_character = nullptr;
};
