// The player's head: every frame it takes an eye point from the head bone, aims at the lock
// target's look-at point (or straight ahead, or along the camera's pitch while the player follows
// the camera), clamps the aim to the limits of the equipped weapon and of what the player does,
// and turns the look direction towards it at limited speeds. It publishes the look-at point (3
// units along the look direction from the eye) and the look direction in its base, the look pitch
// in the status record, and the target turn rate that makes a standing, locked-on player turn
// towards a target beyond the head's yaw range.
//
// All points and directions are in the character's own space (+z forward, +y up); angles are in
// radians. The limits and speeds are reloaded every frame; the look direction is the only state
// that moves gradually. A controller whose character has no "Head" or "Pelvis" bone (or no pose)
// fails Attach and its updates do nothing. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"

class PlayerLookAtCtrl : public ChrLookAtCtrl {
public:
    // The eye sits this far along the head bone's x axis beyond the head's local position.
    static constexpr zk_float32 kEyeOffset = 0.05f;
    // The look-at point lies this far along the look direction from the eye.
    static constexpr zk_float32 kLookDistance = 3.0f;
    // Turns slow down linearly inside this angle (20 degrees) of their goal.
    static constexpr zk_float32 kRampAngle = 0.3490658f;

    PlayerLookAtCtrl() = default;
    ~PlayerLookAtCtrl() override;

    // The base stores the character (false when one is stored or for null); then the "Head" and
    // "Pelvis" bones of the character's pose. With both: the look direction straight ahead, the
    // look-at point one unit in front of the eye, true; otherwise false (the character stays
    // stored, and updates do nothing).
    bool Attach(CharacterCtrl* owner) override;
    // Forgets the bones and the character.
    void Detach() override;
    // The frame: eye, target point, limits, pitch, yaw, look-at point, published pitch. Does
    // nothing without a character, its status record or both bones in its pose.
    void UpdateLookPoint(zk_float32 frameTime) override;

    // ---- The steps of the frame (each needs HasBones()).
    // The head bone's model-space position plus its rotation applied to (its local position +
    // (kEyeOffset, 0, 0)); w = 1.
    Vector4 GetEyePoint() const;
    // The pelvis bone's model-space rotation applied to (0, 0, 1).
    Vector4 GetPelvisForward() const;
    // One unit in front of the eye, or, for the local player's type while an animation drives the
    // movement or the look-follow word is set, a point that follows the camera's pitch.
    Vector4 GetDefaultTarget(const Vector4& eye) const;
    // The locked target's look-at (lock-on) position in the character's space; the default target
    // without a locked target.
    Vector4 GetLookTarget(const Vector4& eye) const;
    Vector4 GetLockOnTarget(const Vector4& eye) const;
    // The limits and speeds of this frame.
    void LoadParameters();
    void TrackPitch(zk_float32 frameTime, const Vector4& eye);
    void TrackYaw(zk_float32 frameTime, const Vector4& eye);
    // The status record's target turn rate for a target yaw beyond the limits by excess.
    void SetTargetTurnRate(zk_float32 excess);
    void PublishPitch(const Vector4& eye);

    // ---- The angle rules.
    // atan2(y, x) for y >= 0 through the arctangent estimate (largest error about 0.0061).
    static zk_float32 Atan2Estimate(zk_float32 y, zk_float32 x);
    // The pitch of u against the pelvis forward f, in [-pi, pi]; negative below f's height.
    static zk_float32 PitchOf(const Vector4& u, const Vector4& f);
    // The yaw of v's horizontal part, in [-pi, pi]; positive towards +x.
    static zk_float32 YawOf(const Vector4& v);
    // 0 at 0, rising linearly to 1 at kRampAngle, 1 beyond.
    static zk_float32 Ramp(zk_float32 angle);

    bool HasBones() const { return m_headBone >= 0 && m_pelvisBone >= 0; }
    zk_int32 GetHeadBone() const { return m_headBone; }
    zk_int32 GetPelvisBone() const { return m_pelvisBone; }
    zk_float32 GetPitch() const { return m_pitch; }
    zk_float32 GetYaw() const { return m_yaw; }
    zk_float32 GetYawMin() const { return m_yawMin; }
    zk_float32 GetYawMax() const { return m_yawMax; }
    zk_float32 GetPitchMax() const { return m_pitchMax; }
    zk_float32 GetPitchMin() const { return m_pitchMin; }
    zk_float32 GetYawSpeed() const { return m_yawSpeed; }
    zk_float32 GetPitchSpeed() const { return m_pitchSpeed; }
    // The look direction (the base's aim direction); tests and the animation side may set it.
    void SetLookDirection(const Vector4& direction) { m_aimDirection = direction; }

private:
    // Both bones inside the character's current pose and a status record to write.
    bool CanUpdate() const;
    // The target pitch from the eye towards the point, clamped to the pitch limits.
    zk_float32 ClampedPitchTowards(const Vector4& point, const Vector4& eye, const Vector4& pelvisForward) const;
    // The WeaponTypeParam row of the weapon in the last attack hand; null without one.
    const void* GetAttackHandWeaponTypeRow() const;
    bool IsItemUseActive() const;
    bool IsAnimationDriven() const;
    bool HasLockedTarget() const;

    zk_int32 m_headBone = -1;
    zk_int32 m_pelvisBone = -1;
    zk_float32 m_pitch = 0.0f;
    zk_float32 m_yaw = 0.0f;
    zk_float32 m_yawMin = 0.0f;
    zk_float32 m_yawMax = 0.0f;
    zk_float32 m_pitchMax = 0.0f;
    zk_float32 m_pitchMin = 0.0f;
    zk_float32 m_yawSpeed = 0.0f;
    zk_float32 m_pitchSpeed = 0.0f;
};
