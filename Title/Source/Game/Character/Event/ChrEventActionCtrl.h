// A character's interaction with a map object or an event (a door, a lever, a gimmick kicked down,
// a bonfire, a torch, a ballista, a white door, a pick-up, levelling up): the common part that
// recognises the request, walks the character into place with the position fix and steps the
// interaction through phases 0 (idle), 1 (approach), 2 (action) and 3 to 5, handing each phase to
// one of nine sub-actions. Every entry to phase 0 lowers whatever the interaction raised, so a
// hit (ForceEnd) or a break-off never leaves a count behind. Remotely driven characters apply
// the phase their network reports.
//
// The player's and the enemies' action controls own one each, update it every frame and call
// ForceEnd from their hit handling. O(1) per update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Event/ChrEventSubActionCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;

class alignas(16) ChrEventActionCtrl {
public:
    // The nine sub-actions, in creation order.
    enum SubAction : zk_int32 {
        kSubGimmick,
        kSubKickGimmick,
        kSubKindleBonfire,
        kSubLightTorch,
        kSubBallista,
        kSubDoor,
        kSubWhiteDoor,
        kSubPickUpItem,
        kSubLevelUp,
        kSubActionCount,
        kSubNone = -1,
    };
    static constexpr zk_int32 kPhaseIdle = 0;
    static constexpr zk_int32 kPhaseApproach = 1;
    static constexpr zk_int32 kPhaseAction = 2;
    static constexpr zk_int32 kPhaseLast = 5;

    // Manipulator bits: group 2 interaction start and break-off, group 3 the network's report.
    static constexpr zk_int32 kBitInteract = 16;
    static constexpr zk_int32 kBitBreakOff = 19;
    static constexpr zk_int32 kBitRemoteEvent = 17;
    // Request counters.
    static constexpr zk_int32 kCounterEventRequest = 35;
    static constexpr zk_int32 kCounterBasicA = 36;
    static constexpr zk_int32 kCounterBasicB = 37;
    static constexpr zk_int32 kCounterAction = 72;
    static constexpr zk_int32 kCounterBusy = 96;
    // Motion nodes: basic movement, idle, the gimmick-reaction node and the event action.
    static constexpr zk_int32 kNodeBasicMove = 0;
    static constexpr zk_int32 kNodeIdle = 1;
    static constexpr zk_int32 kNodeGimmickReact = 10;
    static constexpr zk_int32 kNodeEventAction = 30;
    // The bit of the motion state record's fade flag word that lets the gimmick react.
    static constexpr zk_int32 kGimmickReactBit = 0x80;
    // An owner already within these of the approach position is not moved there again.
    static constexpr zk_float32 kOnSpotHorizontal = 1.1920929e-7f;
    static constexpr zk_float32 kOnSpotHeight = 1.0f;

    ChrEventActionCtrl() = default;
    ChrEventActionCtrl(const ChrEventActionCtrl&) = delete;
    ChrEventActionCtrl& operator=(const ChrEventActionCtrl&) = delete;
    virtual ~ChrEventActionCtrl();

    // Creates the nine sub-actions on the owner's allocator and resolves the hand bones; false
    // when any allocation fails (what was made is destroyed again).
    bool Initialize(CharacterCtrl* owner);
    void Finalize();
    void Update(zk_float32 frameTime);
    // A hit: an interaction that is running goes to phase 5 with the end request set (local
    // characters only).
    void ForceEnd();
    void SetPhase(zk_int32 phase);

    // The sub-action of an interaction target kind, or of an event type (1..38); kSubNone when
    // there is none.
    static zk_int32 SubActionOfKind(zk_int32 kind);
    static zk_int32 SubActionOfEventType(zk_int32 eventType);

    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetEventId() const { return m_eventId; }
    zk_int32 GetEventType() const { return m_eventType; }
    const GameEntityHandle& GetTarget() const { return m_target; }
    ChrEventSubActionCtrl* GetCurrent() const { return m_current; }
    // The slot (0-8) of the sub-action an interaction is in, kSubNone while idle.
    zk_int32 GetSubActionNumber() const;
    // Puts a member the caller owns into the slot instead of the one made at initialisation (which
    // is destroyed); Finalize leaves it to its owner. Nothing for a slot outside 0-8 or while idle
    // is not the phase.
    void ReplaceSubAction(zk_int32 index, ChrEventSubActionCtrl* member);
    ChrEventSubActionCtrl* GetSubAction(zk_int32 index) const {
        return index >= 0 && index < kSubActionCount ? m_subs[index] : nullptr;
    }
    // The offset of the weapon bone from the hand bone of the right or left pair in world
    // orientation; zero when either bone is missing.
    Vector4 GetBonePairOffset(bool right) const;

private:
    void LocalStep();
    void RemoteStep();
    void Publish();
    void LeavePhase(zk_int32 phase);
    void EnterPhase(zk_int32 phase);
    void StartFix();
    ChrEventContext Context() const;
    zk_int32 WeaponKind() const;
    void Raise(zk_int32 counter);
    void Lower(zk_int32 counter);
    void Clear();

    CharacterCtrl* m_owner = nullptr;
    GameEntityHandle m_target;
    zk_int32 m_eventId = -1;
    zk_int32 m_eventType = 0;
    zk_int32 m_phase = kPhaseIdle;
    ChrEventSubActionCtrl* m_current = nullptr;
    ChrEventSubActionCtrl* m_subs[kSubActionCount] = {};
    // One bit per slot whose member ReplaceSubAction put there (not destroyed here).
    zk_uint32 m_borrowed = 0;
    // Weapon bone then hand bone, -1 when missing.
    zk_int16 m_leftBones[2] = {-1, -1};
    zk_int16 m_rightBones[2] = {-1, -1};
    ChrEventApproach m_approach;
    // Which counters this interaction raised: 36/37, the approach group (38-41, 50-53), 72, 35
    // and 96.
    zk_uint8 m_basicRaised = 0;
    zk_uint8 m_approachRaised = 0;
    zk_uint8 m_actionRaised = 0;
    zk_uint8 m_requestRaised = 0;
    zk_uint8 m_busyRaised = 0;
};
