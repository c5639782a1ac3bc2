// The guard side of a character's damage reaction: whether an attack comes from a direction the
// guard covers, the reaction level a blocked attack causes (GuardLevelMotionParam), the share of
// damage the guard lets through, the push-back of the blocked hit and the turn towards the
// attacker while the character is pushed back.
//
// Owned by the character's damage reaction controller, which fills the push-back base, delay,
// deceleration, face direction and hit record of each blocked hit before ApplyGuardReaction.
// Every operation is O(1). Main thread only (the character's action update).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

// What the guard reads of the blocked hit's damage record.
struct ChrGuardHitRecord {
    zk_int32 guardMotionId = 0;
    zk_float32 pushScale = 1.0f;
    zk_int32 reactionWord = 0;
    // Degrees per second.
    zk_float32 turnRate = 0.0f;
};

class ChrGuardActionCtrl {
public:
    static constexpr zk_float32 kRadiansPerDegree = 0.017453292f;
    // The status values the guard reads and sets.
    static constexpr zk_int32 kCounterGuard = 66;
    static constexpr zk_int32 kGuardKindCount = 7;

    ChrGuardActionCtrl() = default;
    ChrGuardActionCtrl(const ChrGuardActionCtrl&) = delete;
    ChrGuardActionCtrl& operator=(const ChrGuardActionCtrl&) = delete;
    // Clears owner and hit record.
    virtual ~ChrGuardActionCtrl();
    // False for null.
    virtual bool Initialize(CharacterCtrl* owner);
    // Clears owner and hit record; 0.
    virtual zk_int32 Finalize();
    virtual void Update(zk_float32 frameTime);

    bool IsInGuardRange(const Vector4& attackDirection) const;
    // Whether a direction lies within the common row's guard limits (its horizontal angle from the
    // forward axis, its elevation) as the guard and the parry both judge it; a non-number refuses.
    static bool IsWithinGuardLimits(const void* commonRow, const Vector4& forward, const Vector4& direction);
    zk_uint8 GetGuardKind() const;
    // 0..4, from the character manager's GuardLevelMotionParam row; 0 without a row or for a kind
    // outside 0..6.
    zk_int32 GetGuardLevel(const ChrGuardHitRecord* hit, zk_int32 guardKind, bool attackerFlag) const;
    // 1 - the common row's guard cut percentage of the kind; 1 for a kind outside 0..6.
    zk_float32 GetGuardCutRate(zk_int32 guardKind) const;
    void ApplyGuardReaction(zk_int32 guardKind, bool attackerFlag);
    void RepelAttacker(CharacterCtrl* attacker, const ChrGuardHitRecord* hit, zk_int32 guardKind);
    // 0..1 over the movement row's turn angle.
    zk_float32 GetTurnFactor(const Vector4& direction) const;

    // What the damage reaction controller writes before ApplyGuardReaction.
    void SetPushBack(const Vector4& base, zk_float32 delay, zk_float32 deceleration) {
        m_pushBackBase = base;
        m_pushBackDelay = delay;
        m_pushBackDeceleration = deceleration;
    }
    void SetFaceDirection(const Vector4& direction) { m_faceDirection = direction; }
    // Not owned; must outlive its use here.
    void SetHitRecord(const ChrGuardHitRecord* hit) { m_hitRecord = hit; }

    CharacterCtrl* GetOwner() const { return m_owner; }
    const Vector4& GetPushBackVelocity() const { return m_pushBackVelocity; }
    void SetPushBackVelocity(const Vector4& velocity) { m_pushBackVelocity = velocity; }
    zk_float32 GetPushBackTime() const { return m_pushBackTime; }
    zk_int16 GetLastGuardKind() const { return m_lastGuardKind; }
    bool IsGuardActive() const { return m_guardActive != 0; }

private:
    CharacterCtrl* m_owner = nullptr;
    Vector4 m_pushBackVelocity = {};
    Vector4 m_pushBackBase = {};
    zk_uint8 m_guardActivePrevious = 0;
    zk_uint8 m_guardActive = 0;
    zk_int16 m_lastGuardKind = 0;
    zk_float32 m_pushBackTime = 0.0f;
    zk_float32 m_pushBackDelay = 0.0f;
    zk_float32 m_pushBackDeceleration = 0.0f;
    Vector4 m_faceDirection = {};
    const ChrGuardHitRecord* m_hitRecord = nullptr;
};
