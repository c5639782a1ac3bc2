// The character side of riding a rope: a map object with a rope component that the character is
// walked under, grabs, and is carried along by while an animation of the object plays, one of the
// character's dummy polygons held on the rope's grab point.
//
// States: 0 off, 1 walking to the grab point (the position fix), 2 ready to grab, 3 riding, 4
// letting go (one frame, then 0). Leaving 0 holds the standard action counters and counter 96;
// every return to 0 (and state 4) releases whatever was held, so a hit mid-ride (Reset) never
// leaves a count behind. Remotely driven characters apply the state their network reports.
//
// The character's action control owns one per character and steps it every frame. O(1) per
// update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Status/StatusHold.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class MapDmyPolyAnimPlayer;

// What the animation asks of the rope attachment: re-attach (flag bit 1, value 2: to the handle's
// dummy polygon, starting the animation id when not negative) or let go (bit 2, value 4). Taken
// and cleared by the next update.
struct ChrRopeRequestRecord {
    static constexpr zk_uint32 kAttach = 0x2;
    static constexpr zk_uint32 kDetach = 0x4;
    zk_uint32 flags = 0;
    GameEntityHandle target;
    zk_int32 targetDummyId = 0;
    zk_int32 ownDummyId = 0;
    zk_int32 animationId = -1;
};

class ChrRopeCtrl {
public:
    static constexpr zk_int32 kStateOff = 0;
    static constexpr zk_int32 kStateApproach = 1;
    static constexpr zk_int32 kStateReady = 2;
    static constexpr zk_int32 kStateRiding = 3;
    static constexpr zk_int32 kStateRelease = 4;
    static constexpr zk_int32 kSubNone = 0;
    static constexpr zk_int32 kSubGrabbing = 1;
    static constexpr zk_int32 kSubFast = 2;

    // The interaction kind of a rope, the rope's grab point, the character's hand point and the
    // ride animation.
    static constexpr zk_int32 kInteractionKindRope = 4;
    static constexpr zk_int32 kRopeDummyId = 191;
    static constexpr zk_int32 kOwnDummyId = 20;
    static constexpr zk_int32 kRideAnimation = 10001;
    // The character stands this far below the grab point to grab it.
    static constexpr zk_float32 kApproachDrop = 2.5f;
    static constexpr zk_float32 kFastRideSpeed = 1.5f;
    // A press shorter than this, then released, is a tap.
    static constexpr zk_float32 kTapTime = 0.2f;
    // Input within this yaw (radians, exclusive) of the rope's facing points towards it.
    static constexpr zk_float32 kTowardsAngle = 0.7853982f;

    // Request counters.
    static constexpr zk_int32 kCounterTowards = 19;
    static constexpr zk_int32 kCounterAttached = 59;
    // Manipulator bits: group 2 interaction, group 1 the first button, group 3 the rope report.
    static constexpr zk_int32 kBitInteract = 16;
    static constexpr zk_int32 kBitButton = 0;
    static constexpr zk_int32 kBitRemoteRope = 24;
    // The motion node of the rope move.
    static constexpr zk_int32 kNodeRopeMove = 41;

    ChrRopeCtrl() = default;
    ChrRopeCtrl(const ChrRopeCtrl&) = delete;
    ChrRopeCtrl& operator=(const ChrRopeCtrl&) = delete;
    ~ChrRopeCtrl();

    // Binds the owner and its motion control's attachment player; false for null.
    bool Initialize(CharacterCtrl* owner);
    // Detaches and releases every held counter.
    void Finalize();
    void Update(zk_float32 frameTime);
    // Replaces the attachment player Initialize took from the motion control (null: none).
    void BindPlayer(MapDmyPolyAnimPlayer* player) { m_player = player; }
    // A hit: state 0, and the attachment is let go too, so that no count the ride raised stays.
    void Reset() {
        SetState(kStateOff);
        Detach();
    }
    void SetState(zk_int32 state);
    void SetSubState(zk_int32 subState);

    // Whether the input points towards the rope (counter 19 counts once and is lowered).
    bool IsInputTowardsRope();
    void Attach(const GameEntityHandle& target, zk_int32 targetDummyId, zk_int32 ownDummyId);
    void Detach();

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetSubState() const { return m_subState; }
    const GameEntityHandle& GetRopeHandle() const { return m_rope; }
    bool IsAttached() const { return m_attached != 0; }
    zk_float32 GetRideSpeed() const { return m_rideSpeed; }
    zk_float32 GetHoldTime() const { return m_holdTime; }
    bool IsWeaponRestored() const { return m_weaponRestored != 0; }
    const StatusHold& GetHold() const { return m_hold; }

    ChrRopeRequestRecord request;

private:
    void LocalStep(zk_float32 frameTime);
    void RemoteStep();
    void UpdateAttachment();
    void SampleButton();
    bool IsTap() const { return m_holdTime < kTapTime && m_heldNow == 0 && m_heldBefore != 0; }
    void EndFrameInput(zk_float32 frameTime);
    zk_int8 FloorMaterialOf(const GameEntityHandle& rope) const;
    void Notify();
    void RefreshOffset();

    CharacterCtrl* m_owner = nullptr;
    // The attachment.
    MapDmyPolyAnimPlayer* m_player = nullptr;
    GameEntityHandle m_target;
    zk_int32 m_ownDummyId = 0;
    zk_uint8 m_attached = 0;

    StatusHold m_hold;
    zk_int8 m_floorMaterial = -1;
    zk_uint8 m_weaponRestored = 0;
    zk_int32 m_state = kStateOff;
    zk_int32 m_subState = kSubNone;
    Matrix44 m_ropeMatrix = Matrix44::Identity();
    GameEntityHandle m_rope;
    zk_float32 m_rideSpeed = 0.0f;
    zk_float32 m_holdTime = 0.0f;
    zk_uint8 m_heldNow = 0;
    zk_uint8 m_heldBefore = 0;
    zk_float32 m_ropeSpeed = 1.0f;
    // Whether the suspend counter and counter 59 are raised for the attachment.
    zk_uint8 m_attachRaised = 0;
};
