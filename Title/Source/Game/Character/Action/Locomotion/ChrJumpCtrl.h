// Turns a character's jump request into a take-off: the request waits until the animation
// reaches the airborne part of the jump, then the jump velocity goes to the movement control
// and the fall tracking starts. The jump's stamina cost is charged once per jump, when the jump
// state is really entered. The horizontal take-off speed follows the reference velocity along the
// character's facing, clamped to the move row's range for the jump kind, so a reference pointing
// backwards never gives a backward jump.
//
// Enemies' action controls create it; the player's control derives from it and replaces the
// per-frame step and the velocity queries. Every operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ChrManipulator;

class alignas(16) ChrJumpCtrl {
public:
    // The status record's jump kinds: the running jump and the standing jump.
    static constexpr zk_int32 kKindJump = 4;
    static constexpr zk_int32 kKindStandingJump = 5;
    // Move-row speed ranges (least, greatest) of the two kinds.
    static constexpr zk_uint32 kJumpLeastAt = 300;
    static constexpr zk_uint32 kJumpGreatestAt = 304;
    static constexpr zk_uint32 kStandingJumpLeastAt = 308;
    static constexpr zk_uint32 kStandingJumpGreatestAt = 312;
    // The jump overrides that replace the running jump's range while the override bit is set.
    static constexpr zk_int32 kOverrideLeast = 1;
    static constexpr zk_int32 kOverrideGreatest = 2;
    // Request bit of group 1 that takes the reference velocity from the physical proxy.
    static constexpr zk_int32 kBitTakeReference = 13;
    // The manipulator's move input and the length under which it counts as none.
    static constexpr zk_int32 kVectorMove = 0;
    static constexpr zk_float32 kMoveInputEpsilon = 1.1920929e-7f;
    // The stamina charge kind of a jump.
    static constexpr zk_int32 kChargeJump = 3;

    // Jump-loop states.
    enum LoopState : zk_int32 { kLoopNone = 0, kLoopSet = 1, kLoopSeen = 2 };

    ChrJumpCtrl() = default;
    ChrJumpCtrl(const ChrJumpCtrl&) = delete;
    ChrJumpCtrl& operator=(const ChrJumpCtrl&) = delete;
    // Forgets the character.
    virtual ~ChrJumpCtrl();
    // False without a character; else binds it.
    virtual bool Initialize(CharacterCtrl* owner);
    virtual void Finalize();
    virtual void Update(zk_float32 frameTime);
    virtual bool HasMoveInput() const;
    virtual bool HasNoMoveInput() const { return !HasMoveInput(); }
    // The take-off velocity of either kind (zero without a character).
    virtual void GetKind4JumpVelocity(Vector4* out) const;
    virtual void GetKind5JumpVelocity(Vector4* out) const;
    // Store the kind's velocity in the status record and keep the kind's stamina cost pending.
    virtual void PrepareKind5Jump();
    virtual void PrepareKind4Jump();

    // The action side sets it when the character jumps.
    void RequestJump() { m_request = 1; }
    void SetReferenceVelocity(const Vector4& velocity) { m_referenceVelocity = velocity; }

    CharacterCtrl* GetOwner() const { return m_owner; }
    zk_float32 GetStaminaCost() const { return m_staminaCost; }
    const Vector4& GetReferenceVelocity() const { return m_referenceVelocity; }
    bool IsRequested() const { return m_request != 0; }
    bool IsJumping() const { return m_jumping != 0; }
    zk_int32 GetLoopState() const { return m_loopState; }

protected:
    // clamp(r·f, least × s, greatest × s) along the horizontal facing f, with the calculator's
    // vertical speed.
    void GetJumpVelocity(Vector4* out, zk_float32 least, zk_float32 greatest, zk_float32 vertical) const;
    // Hands the velocity to the movement control and the status record.
    void TakeOff(const Vector4& velocity);
    zk_float32 JumpStaminaCost(bool standing) const;

    CharacterCtrl* m_owner = nullptr;
    zk_float32 m_staminaCost = 0.0f;
    Vector4 m_referenceVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 m_request = 0;
    zk_uint8 m_secondByte = 0;
    zk_int32 m_jumping = 0;
    zk_int32 m_loopState = kLoopNone;
    // Kept for the player's control; the base never uses it.
    zk_int32 m_subclassWord = 0;
};
