// Puts a character on a ladder map object and keeps it there rung by rung while the animation
// climbs: the mount at the bottom (dummy polygon 191) or the top (192) under the position fix, the
// climb with its rung tests against the other characters on the ladder, the slide, and the exits
// at the top, at the bottom or when a hit makes the character let go. What the animation and the
// other components should do it publishes through the status record's request counters, flags and
// ladder words. Remotely driven characters follow what their network manipulator reports.
//
// One per character, a component of the action control, updated once per frame by it. Rungs are
// 0.4 m apart; a character occupies the span of rungs below its current rung that its movement row
// gives (rung span). Every operation is O(1) except the rung tests, which ask every other
// character on the ladder. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class ChrManipulator;
class GameEntity;
struct ChrStatusRecord;

class alignas(16) ChrLadderCtrl {
public:
    enum State : zk_int32 {
        kStateOff = 0,
        kStateWaitingForModel = 1,
        kStateSnap = 2,
        kStateApproach = 3,
        kStateOnLadder = 4,
    };
    enum ClimbState : zk_int32 {
        kClimbIdle = 0,
        kClimbUp = 1,
        kClimbAtTop = 2,
        kClimbDown = 3,
        kClimbAtBottom = 4,
    };
    // Mount kinds: the interaction target's kind at the bottom and at the top.
    static constexpr zk_int32 kMountBottom = 2;
    static constexpr zk_int32 kMountTop = 3;
    static constexpr zk_int32 kDummyBottom = 191;
    static constexpr zk_int32 kDummyTop = 192;
    static constexpr zk_float32 kRungHeight = 0.4f;
    // How far the entry pose stands back from the dummy polygon, and the snap back from the rungs.
    static constexpr zk_float32 kBottomEntryBack = 0.705f;
    static constexpr zk_float32 kTopEntryBack = 0.975f;
    static constexpr zk_float32 kSnapBack = 0.615f;
    // The status action id while on a ladder.
    static constexpr zk_int32 kLadderActionId = 17;
    // Exit sides of the status record's exit byte.
    static constexpr zk_uint8 kExitTop = 0;
    static constexpr zk_uint8 kExitBottom = 1;
    static constexpr zk_uint8 kExitLetGo = 2;

    ChrLadderCtrl() = default;
    ChrLadderCtrl(const ChrLadderCtrl&) = delete;
    ChrLadderCtrl& operator=(const ChrLadderCtrl&) = delete;
    // Releases the registry entry.
    virtual ~ChrLadderCtrl();

    // Binds the owner; a character that was on a ladder (action id 17) mounts again at once on the
    // status record's ladder. False for null.
    bool Initialize(CharacterCtrl* owner);
    // Releases the registry entry and forgets the owner.
    void Finalize();
    void Update(zk_float32 frameTime);
    // A hit of a kind other than 20 or 22 makes a living character on a ladder let go.
    void OnDamage(zk_int32 damageKind);
    // In state 4, the current rung from the height (after the action control moved the character).
    void RefreshRung();
    // Whether this character, on the same ladder as the asker, keeps the asker off the rung.
    bool OccupiesRung(const CharacterCtrl* asker, zk_int32 rung) const;
    // Leaves the old state, enters the new one and copies it to the status record.
    void SetState(zk_int32 state);
    // The animation asks the character to let go.
    void RequestDetach() { m_detachRequest = 1; }

    // Rungs between two heights: |dy| in centimetres (rounded half away from zero) over 40.
    static zk_int32 RungCount(zk_float32 fromY, zk_float32 toY);
    // The rung of the height above the ladder base for the rung span.
    static zk_int32 RungFromHeight(zk_float32 y, zk_float32 baseY, zk_int32 rungSpan);

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetClimbState() const { return m_climbState; }
    zk_int32 GetTopRung() const { return m_topRung; }
    zk_int32 GetCurrentRung() const { return m_currentRung; }
    zk_float32 GetVerticalSpeed() const { return m_verticalSpeed; }
    bool IsAttached() const { return m_attached != 0; }
    bool IsDashHeld() const { return m_dashHeld != 0; }
    bool IsDetachRequested() const { return m_detachRequest != 0; }
    bool IsMountedAtTop() const { return m_mountedAtTop != 0; }
    bool IsSliding() const { return m_sliding != 0; }
    bool IsSlideArmed() const { return m_slideArmed != 0; }
    bool HasEnteredOnLadder() const { return m_enteredState4 != 0; }
    zk_int8 GetFloorMaterial() const { return m_floorMaterial; }
    // The ticket held with the ladder registry; 0 while none is held.
    zk_int32 GetLadderTicket() const { return m_ticket; }
    const GameEntityHandle& GetLadderHandle() const { return m_ladderHandle; }
    const Vector4& GetLadderBase() const { return m_ladderBase; }
    const Vector4& GetSlideStop() const { return m_slideStop; }
    const Matrix44& GetEntryPose() const { return m_entryPose; }
    CharacterCtrl* GetOwner() const { return m_owner; }
    zk_int32 GetRungSpan() const;

private:
    friend struct ChrLadderCtrlTestAccess;

    // The next state: 0 when the ladder does not resolve, 1 while its model is not loaded.
    zk_int32 Mount(const GameEntityHandle& handle, zk_int32 kind, zk_int32 nextState);
    void Attach();
    void Detach();
    void LocalStep(zk_float32 frameTime);
    void RemoteStep(zk_float32 frameTime);
    void StepApproach();
    void StepOnLadderLocal(zk_float32 frameTime);
    void StepOnLadderRemote();
    void ClimbStep(zk_float32 frameTime);
    void SlideStep(zk_float32 frameTime);
    bool TopExitTest() const;
    void Publish();
    void Unregister();
    // A mount request of the manipulator: its interaction target when it is a ladder end.
    bool TakeMountRequest(GameEntityHandle* handle, zk_int32* kind) const;
    bool IsRungFree(zk_int32 rung) const;
    bool DashAllowed() const;
    bool IsNodeActive(zk_int32 slot) const;
    void SetSearchRange(zk_float32 range) const;
    ChrManipulator* GetManipulator() const;
    ChrStatusRecord* Status() const;
    GameEntity* GetLadder() const;
    Vector4 OwnerPosition() const;
    // The counter groups, each raised only while its flag is clear and lowered only while set.
    void RaiseGroup(zk_uint8& flag, const zk_int32* counters, zk_int32 count);
    void LowerGroup(zk_uint8& flag, const zk_int32* counters, zk_int32 count);
    void RaiseGroupA();
    void LowerGroupA();
    void RaiseGroupB();
    void LowerGroupB();

    CharacterCtrl* m_owner = nullptr;
    zk_int32 m_state = kStateOff;
    zk_int8 m_floorMaterial = -1;
    zk_uint8 m_groupARaised = 0;
    zk_uint8 m_climbRaised = 0;
    zk_uint8 m_groupBRaised = 0;
    zk_uint8 m_holdRaised = 0;
    zk_uint8 m_actionRaised = 0;
    zk_uint8 m_enteredState4 = 0;
    zk_int32 m_topRung = 0;
    zk_int32 m_currentRung = 0;
    zk_float32 m_lastHeight = 0.0f;
    zk_float32 m_verticalSpeed = 0.0f;
    zk_int32 m_climbState = kClimbIdle;
    zk_int32 m_mountedAtTop = 0;
    zk_uint8 m_attached = 0;
    zk_uint8 m_dashHeld = 0;
    zk_uint8 m_dashHeldPrevious = 0;
    zk_uint8 m_detachRequest = 0;
    zk_uint8 m_slideArmed = 0;
    zk_uint8 m_slideReleaseSeen = 0;
    zk_float32 m_dashTime = 0.0f;
    zk_uint8 m_sliding = 0;
    zk_int32 m_ticket = 0;
    GameEntityHandle m_ladderHandle;
    Vector4 m_ladderBase = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_slideStart = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_slideStop = {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 m_entryPose = Matrix44::Identity();
};
