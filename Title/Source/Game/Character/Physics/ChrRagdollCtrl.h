// A character's ragdoll, made from its model's ragdoll resource: each frame it decides in which
// mode the ragdoll runs, how strongly it overrides the animated pose (a blend weight that ramps in
// and out), which collision filter it uses and when the ragdoll's pose is handed back to the
// character so that the get-up animation starts where the body lies. Modes come from the event
// tracks, the damage side and the per-character automatic setting.
//
// Main thread only: PreStep before the physics step, PostStep after it (inside the character
// manager's post-physics list, one character after another); PostStep writes only its own
// character's matrix, pose and status flag 47. Each step is O(ragdoll bones).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ModelBonePose;
class PXRagdoll;

class ChrRagdollCtrl {
public:
    // Modes the callers use: -1 leaves the ragdoll alone, 0 off (blends out), 2 and 3 on (blend
    // in), 5 and 6 further on modes (6 for dead characters).
    static constexpr zk_int32 kModeNone = -1;
    static constexpr zk_int32 kModeOff = 0;
    // Filter layers.
    static constexpr zk_uint32 kLayerSpecial = 40;
    static constexpr zk_uint32 kLayerActive = 5;
    static constexpr zk_uint32 kLayerActiveBodyKind1 = 8;
    static constexpr zk_uint32 kLayerRest = 6;
    static constexpr zk_uint32 kLayerRunning = 41;
    static constexpr zk_uint32 kLayerRunningBodyKind1 = 42;
    static constexpr zk_uint32 kLayerBody = 25;
    static constexpr zk_uint32 kLayerEscape = 55;
    // The automatic setting's ramps, per second.
    static constexpr zk_float32 kAutomaticOnRate = 10.0f;
    static constexpr zk_float32 kAutomaticOffRate = -3.3333333f;
    static constexpr zk_float32 kBlendTime = 0.3f;
    // The death motion of a death by falling.
    static constexpr zk_int32 kFallDeathMotion = 90;

    explicit ChrRagdollCtrl(CharacterCtrl* character);
    virtual ~ChrRagdollCtrl();
    ChrRagdollCtrl(const ChrRagdollCtrl&) = delete;
    ChrRagdollCtrl& operator=(const ChrRagdollCtrl&) = delete;

    // Without a ragdoll resource: true, and the controller answers neutral values. False only when
    // the ragdoll cannot be made from the resource (nothing is kept).
    bool Initialise();
    // m -1: stay in the current mode. Blend time t > 0: mode 0 ramps the weight down over t, 2 and
    // 3 up, other modes switch when no ramp runs. t <= 0: the weight jumps (0 for mode 0, 1 for 2
    // and 3) and the mode switches at the next PreStep.
    void SetMode(zk_int32 mode, zk_float32 blendTime);
    // The ragdoll's own mode; -1 without a ragdoll.
    zk_int32 GetState() const;
    void SetGravityFactor(zk_float32 factor);
    // The root body's position (body 1's without a root; zero without either).
    Vector4 GetRootPosition() const;
    // The root body's world matrix / a frame facing from the second key body towards the root;
    // the identity without a ragdoll.
    Matrix44 GetRootMatrix() const;
    Matrix44 GetBodyFrame() const;
    bool IsOwnRagdoll(const void* object) const;
    // For every model bone of the group: bit 0 (A: the body leaves the world) or bit 1 (B: the
    // body takes the second filter) of its ragdoll bone flags, then the ragdoll's matching change
    // bit.
    void SetBoneFlagA(zk_uint8 group, bool on);
    void SetBoneFlagB(zk_uint8 group, bool on);
    void PreStep(zk_float32 stepTime);
    void PostStep(zk_float32 stepTime);
    // Clears the ragdoll's user data, takes it out of its world and destroys it.
    void Finalise();

    CharacterCtrl* GetCharacter() const { return m_character; }
    PXRagdoll* GetRagdoll() const { return m_ragdoll; }
    zk_int32 GetCurrentMode() const { return m_currentMode; }
    zk_int32 GetRequestedMode() const { return m_requestedMode; }
    zk_float32 GetBlendWeight() const { return m_blendWeight; }
    zk_float32 GetBlendRate() const { return m_blendRate; }
    zk_uint32 GetActiveFilterInfo() const { return m_activeFilterInfo; }
    zk_uint32 GetRestFilterInfo() const { return m_restFilterInfo; }
    bool IsAutomatic() const { return m_automatic != 0; }

protected:
    // Whether the character's row of the ragdoll settings table has its automatic byte set. That
    // table is not among the character tables the manager loads, so no character is automatic
    // until it is known.
    virtual bool IsAutomaticRagdoll() const { return false; }

private:
    zk_uint32 MakeFilterInfo(zk_uint32 layer) const;
    zk_int32 GetBodyKind() const;
    bool IsDead() const;
    // The common row's ground-align byte together with status flag 62.
    bool ShouldAlignToGround() const;
    void AlignPoseToGround(ModelBonePose* pose) const;
    void SetBoneFlag(zk_uint8 group, zk_uint8 bit, bool on);

    CharacterCtrl* m_character;
    PXRagdoll* m_ragdoll = nullptr;
    zk_int32 m_currentMode = 0;
    zk_int32 m_requestedMode = 0;
    zk_uint32 m_activeFilterInfo = 0;
    zk_uint32 m_restFilterInfo = 0;
    zk_float32 m_blendWeight = 1.0f;
    zk_float32 m_blendRate = 0.0f;
    zk_uint8 m_automatic = 0;
};
