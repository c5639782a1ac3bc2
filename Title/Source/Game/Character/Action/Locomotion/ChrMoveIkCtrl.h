// Turns the ground under a walking character into the inverse-kinematics inputs its animation
// reads from the status record: how strongly the uneven-terrain foot IK and the hips adjustment
// may act (fading out with speed and on steep downhill slopes), the pitch and roll correction
// animations that tilt the body towards the ground slope, and eight foot-lock slots that pin a
// foot where a downward ray from it meets the ground. The caller decides which foot or hand each
// slot index stands for.
//
// Holds its character without owning it. Every update is O(1); UpdateFootLock casts at most one
// ray (none while the slot stays locked). The weights and the tilt run in the character's update;
// the foot locks may run in its animation task instead, never at the same time (the physics world
// takes ray queries from task workers one at a time).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class ChrMoveIkCtrl {
public:
    static constexpr zk_int32 kFootLockSlotCount = 8;
    // What Bind gives every slot: the ray starts this far above the animated foot and reaches this
    // far below it; a rise of at least the lift threshold in one update releases the lock.
    static constexpr zk_float32 kProbeHeightAbove = 1.0f;
    static constexpr zk_float32 kProbeDepthBelow = 1.0f;
    static constexpr zk_float32 kLiftThreshold = 0.1f;
    // The collision filter of the ground ray.
    static constexpr zk_uint32 kProbeFilter = 30;
    // The tilt error (degrees) that gives full correction speed.
    static constexpr zk_float32 kDefaultErrorSpan = 45.0f;
    // The weights written beside the terrain weights.
    static constexpr zk_float32 kFootLockWeight = 0.7f;
    static constexpr zk_float32 kTwoBoneFootWeight = 0.5f;
    // The downhill pitch (radians, 30 degrees) at which the slope fade is complete.
    static constexpr zk_float32 kFullSlopeFadePitch = 0.5235987901687622f;
    // The terrain flag byte's bit that, with one of the action kinds below, may switch the
    // uneven-terrain weight off.
    static constexpr zk_uint8 kTerrainFlagActionOff = 2;
    static constexpr zk_int32 kTerrainOffActionKinds[4] = {60, 70, 90, 95};

    struct FootLockSlot {
        // The foot position the animation last reported, in model space.
        Vector4 animatedPosition = {};
        // The world position the foot is pinned to.
        Vector4 lockedPosition = {};
        zk_float32 probeHeightAbove = 0.0f;
        zk_float32 probeDepthBelow = 0.0f;
        zk_float32 liftThreshold = 0.0f;
        zk_uint8 locked = 0;
    };

    ChrMoveIkCtrl() = default;
    ChrMoveIkCtrl(const ChrMoveIkCtrl&) = delete;
    ChrMoveIkCtrl& operator=(const ChrMoveIkCtrl&) = delete;
    virtual ~ChrMoveIkCtrl() = default;

    // Stores the character and gives every slot the probe reach and lift threshold above; true.
    virtual bool Bind(CharacterCtrl* character);
    virtual void Unbind() {}
    // The uneven-terrain and hips weights, the foot-lock and two-bone foot weights and the ground
    // slope in degrees, into the status record. The frame time is not read.
    virtual void UpdateTerrainWeights(zk_float32 frameTime);
    // The pitch and roll correction animations and their speeds, into the status record, from the
    // model's tilt against the target tilt. The frame time is not read.
    virtual void UpdateBodyTilt(zk_float32 frameTime);
    // The common row's correction rates (0 without the row).
    virtual zk_float32 GetPitchRate() const;
    virtual zk_float32 GetRollRate() const;
    // The ground slope (degrees) the status record holds, while the common row's tilt switch or
    // the status record's tilt request is set; else 0.
    virtual zk_float32 GetTargetPitch() const;
    virtual zk_float32 GetTargetRoll() const;

    // ---- Foot locks. An index outside 0-7 changes nothing and reads unlocked and zero.
    // Clears the slot's animated and locked positions and its lock.
    void ResetFootLock(zk_int32 index);
    bool IsFootLocked(zk_int32 index) const;
    Vector4 GetFootLockPosition(zk_int32 index) const;
    // Takes the animated position (model space): a rise of at least the lift threshold since the
    // last one releases the lock; an unlocked slot probes the ground under the foot and locks where
    // the ray hits.
    void UpdateFootLock(zk_int32 index, const Vector4& animatedPosition);
    // The ray from above over the position down to below it, with the probe filter: true with the
    // hit point in out; false without the game's physics world or without a hit.
    bool ProbeGround(const Vector4& position, zk_float32 above, zk_float32 below, Vector4* out) const;

    CharacterCtrl* GetCharacter() const { return m_character; }
    // The slot, or an empty one for an index outside 0-7.
    const FootLockSlot& GetFootLockSlot(zk_int32 index) const {
        static const FootLockSlot kNone{};
        return index >= 0 && index < kFootLockSlotCount ? m_slots[index] : kNone;
    }
    zk_float32 GetErrorSpan() const { return m_errorSpan; }

protected:
    CharacterCtrl* m_character = nullptr;
    FootLockSlot m_slots[kFootLockSlotCount];
    zk_float32 m_errorSpan = kDefaultErrorSpan;
};
