// The character component that owns the character's animation network instance: it creates the
// instance from the character's network resource, steps it every frame at a level set by the
// distance to the camera and whether the character was drawn lately, turns the network's root
// motion and the latched requests into the character's world matrix, feeds the character's
// position and orientation back after physics and runs the bone rules over the pose.
//
// Cost: distant and unseen characters compute the full network result only at about 10 Hz and
// 3 Hz; two refresh clocks at random phases spread those refreshes over frames.
//
// Threads: Update, ContinueUpdate and ApplyPose run on a task worker, each character's on one
// worker at a time, touching only this character, its network and the allocator handed in. Every
// other operation runs on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace NMP {
class TempMemoryAllocator;
}
class MdlSkeleton;
class BoneDriverSet;
class CharacterCtrl;
class ChrMorphemeCtrl;
class MapDmyPolyAnimPlayer;
class MorphemeMotionCtrl;

class ChrMotionCtrl {
public:
    // Update levels: 0 unseen within the culling distance, 1 full, 2 beyond the culling distance.
    static constexpr zk_int32 kLevelUnseen = 0;
    static constexpr zk_int32 kLevelFull = 1;
    static constexpr zk_int32 kLevelFar = 2;
    // The refresh periods, kept as the single-precision constants the clocks were tuned with
    // (not 1/3 and 1/10).
    static constexpr zk_float32 kRefreshPeriod = 0.333333f;
    static constexpr zk_float32 kFarRefreshPeriod = 0.0999999f;
    static constexpr zk_float32 kDefaultCullingDistance = 50.0f;
    static constexpr zk_float32 kMinimumCullingDistance = 20.0f;
    static constexpr zk_float32 kDefaultCullingFactor = 20.0f;
    static constexpr zk_float32 kRootMotionTolerance = 0.3f;
    // Characters this close to the camera (5 m, squared) always update fully.
    static constexpr zk_float32 kNearDistanceSq = 25.0f;
    // A model counts as drawn lately when drawn within this many frames.
    static constexpr zk_uint32 kDrawnFrames = 5;

    // Fields at their construction values; the start-up flag is cleared while the game manager is
    // in its start-up phases (0 and 1).
    explicit ChrMotionCtrl(CharacterCtrl* character);
    ChrMotionCtrl(const ChrMotionCtrl&) = delete;
    ChrMotionCtrl& operator=(const ChrMotionCtrl&) = delete;
    // Finalise.
    virtual ~ChrMotionCtrl();

    // Builds the attach player, the network instance with its controller position and orientation,
    // the morpheme control (the one given, or a base one) bound to it and its first update, then
    // the bone rules and the refresh clocks. Without a network the given morpheme control is
    // destroyed and every network operation answers its neutral value. False on any failure; what
    // was built stays for Finalise.
    bool Initialise(ChrMorphemeCtrl* morphemeCtrl);
    // Releases the bone rules, the morpheme control (Finalise, then destroyed to its allocator), the
    // network and the attach player; safe to repeat.
    void Finalise();

    // Picks the level and the full-update flag, moves the clocks, checks the root motion, writes
    // the set-controller requests, steps the sub-components and starts the network's update (none
    // for a step time of 0 or less), then remembers the position and forward axis.
    void Update(zk_float32 stepTime, NMP::TempMemoryAllocator* allocator);
    // Completes a started network update; true (done) at once when none is pending.
    bool ContinueUpdate(zk_float32 stepTime);
    // No network, or no update pending.
    bool IsUpdateDone() const;
    // The network's pose into the character's pose buffer, then the node states.
    void ApplyPose(zk_float32 stepTime);
    // The skeleton of a model that arrived after set-up: the network poses its bones from the
    // next motion task on. Main thread, between motion tasks. False without a network.
    bool TakeSkeleton(MdlSkeleton* skeleton);
    // On the main thread after the animation tasks: the kind's post-update, the attach player, the
    // per-frame clears of the motion state and status records, the event tracks, and the world
    // matrix from the root transform (kept as it is without a morpheme control).
    void PostUpdate(zk_float32 stepTime);
    // After the physics step: the character's position and orientation back into the network
    // (unless the status record keeps them), and the bone rules over the pose when the update was
    // full or a ragdoll acts.
    void AfterPhysics(zk_float32 stepTime);

    // 0, 1 or 2 (see the level constants).
    zk_int32 GetUpdateLevel() const;
    // The network's root translation delta of its last update (character space, +Z forward).
    Vector4 GetRootDeltaTranslation() const;
    Vector4 GetControllerPosition() const;
    // Bytes of network memory the last update used; 0 without a network.
    zk_float32 GetNetworkMemoryUsed() const;
    // The animation index as the network definition maps it; our definitions carry no index
    // table, so every index maps to itself.
    zk_int32 MapAnimationIndex(zk_int32 index) const;

    // False only for the character models that initialise their network without it (6030, 6191).
    bool GetInitialiseFlag() const { return m_initialiseFlag; }
    bool IsFullUpdate() const { return m_fullUpdate != 0; }
    bool GetStartUpFlag() const { return m_startUp != 0; }
    zk_float32 GetRefreshTimer() const { return m_refreshTimer; }
    zk_float32 GetFarRefreshTimer() const { return m_farRefreshTimer; }
    void SetRefreshTimers(zk_float32 refresh, zk_float32 farRefresh) {
        m_refreshTimer = refresh;
        m_farRefreshTimer = farRefresh;
    }
    zk_float32 GetCullingDistance() const { return m_cullingDistance; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    MorphemeMotionCtrl* GetMotionCtrl() const { return m_motion; }
    BoneDriverSet* GetPosePostProcessor() const { return m_posePostProcessor; }
    MapDmyPolyAnimPlayer* GetAttachPlayer() const { return m_attachPlayer; }
    ChrMorphemeCtrl* GetMorphemeCtrl() const { return m_morphemeCtrl; }
    const Vector4& GetLastPosition() const { return m_lastPosition; }
    const Vector4& GetLastForward() const { return m_lastForward; }

    // The process-wide culling factor (20.0 until set); read by Initialise.
    static zk_float32& CullingFactor();

private:
    // Whether the network's root motion is still to be trusted: false when the character moved
    // along the turned root delta by less than the tolerance of its length.
    bool CheckRootMotion() const;

    CharacterCtrl* m_character;
    zk_uint8 m_fullUpdate = 1;
    zk_uint8 m_startUp = 1;
    zk_float32 m_refreshTimer = 0.0f;
    zk_float32 m_farRefreshTimer = 0.0f;
    zk_float32 m_cullingDistance = kDefaultCullingDistance;
    zk_float32 m_rootMotionTolerance = kRootMotionTolerance;
    MorphemeMotionCtrl* m_motion = nullptr;
    BoneDriverSet* m_posePostProcessor = nullptr;
    MapDmyPolyAnimPlayer* m_attachPlayer = nullptr;
    ChrMorphemeCtrl* m_morphemeCtrl = nullptr;
    Vector4 m_lastPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_lastForward = {0.0f, 0.0f, 0.0f, 1.0f};
    // The network update started by the last Update that ContinueUpdate has yet to complete.
    bool m_updatePending = false;
    bool m_initialiseFlag = true;
};
