// The local player's manipulator: each frame it reads the pad state of the pad its character owns
// (pad 5, which is never connected, for a character that does not own the pad), maps it through
// its logical input, derives a camera-relative move vector with a dead zone, runs the attack
// command resolver, the press gate and the three input detectors, buffers a request for a short
// time while the character
// cannot act yet, and fills the request-bit record the player's action controllers read. The
// player's operator creates, attaches and drives it. The first detector is the evasion input: it
// is enabled while the character may evade, and its three tests are its roll release, step release
// and jump press.
//
// Requests that need stamina are issued only while the character has some left (the window is
// open). Update is O(1) apart from the detectors' own steps; main thread only.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Input/PadPressGate.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class AppPadState;
class ChrLogicalInput;
class PadEvasionInput;
class PadInputDetector3;
class PadInputDetector4;
struct PadKeyAssignSet;

// Where the pad manipulator reads pad states: the application's input object unless a manipulator
// is given another source.
class ChrPadStateSource {
public:
    virtual ~ChrPadStateSource() = default;
    // The state of the pad index, or null when there is none.
    virtual const AppPadState* GetPadState(zk_int32 index) = 0;
};

// What the pad manipulator attaches with.
struct ChrPadAttachRecord {
    CharacterCtrl* character = nullptr;
    const PadKeyAssignSet* keyMap = nullptr;
    zk_int32 padIndex = 5;
};

class ChrPadManipulator : public ChrManipulator {
public:
    // The pad index of a character that does not own the pad.
    static constexpr zk_int32 kUnownedPadIndex = 5;
    static constexpr zk_int32 kBlockTimerCount = 20;
    // Buffered request codes.
    enum PendingCode : zk_int32 {
        kPendingNone = 0,
        kPendingHand0Light = 1,
        kPendingHand1Light = 2,
        kPendingHand0Heavy = 3,
        kPendingHand1Heavy = 4,
        kPendingDodge = 5,
        kPendingStep = 6,
        kPendingRequest7 = 7,
        kPendingSpecial = 8,
        kPendingItem1 = 9,
        kPendingItem2 = 10,
        kPendingTap1 = 11,
        kPendingTap2 = 12,
        kPendingAction8 = 13,
        kPendingInteraction = 14,
    };

    // Process-wide and writable, as a developer tunes them.
    struct Tunables {
        zk_float32 outerStickRadius = 0.8f;
        zk_float32 innerStickRadius = 0.0f;
        zk_float32 stickActivityThreshold = 0.3f;
        zk_float32 stickActivityAngleDegrees = 20.0f;
        zk_float32 forwardBackThreshold = 0.2f;
        zk_float32 blockTimerReset = -1.0f;
        zk_float32 blockReleaseDelay = 0.16f;
    };
    static Tunables& GetTunables();

    // Pad index 5, every vector and value 0, move threshold 0.6, block timers off.
    explicit ChrPadManipulator(ZKKR::ZKAllocator* allocator);
    // As Detach.
    ~ChrPadManipulator() override;

    // Stores the key map and pad index, resets the attack command resolver and the press gate for
    // the character, then makes the evasion input and detectors 3 and 4 (each bound to the
    // character) and the logical input on the allocator, then the base attach; answers
    // IsAttached. Whatever was made stays until Detach when a later step fails.
    bool Attach(const ChrPadAttachRecord& record);
    // Attach with no key map, which leaves the manipulator not attached.
    bool Attach(CharacterCtrl* character) override;
    // The base detach, then the detectors, the evasion input and the logical input are destroyed
    // and the resolver and the press gate forget the character; pad state none, pad index 5, key
    // map none.
    void Detach() override;
    // The logical input, the key map and the base's attachment are all present.
    bool IsAttached() const override;
    void Update(const GameFrameRecord& frame) override;
    // Index 0-19 (others are ignored). On: blocks the filter's entry and stops its timer; off:
    // starts the entry's release timer when none runs.
    void SetInputBlock(zk_int32 index, bool on) override;
    // Kind 0 the move vector, 5 the impulse, 6 the jump velocity, others zero.
    Vector4 GetVector(zk_int32 kind) const override;
    ChrCameraStick GetCameraStick(zk_int32 kind) const override;
    // The resolver's attack command of hand 0 or 1 (others: zeros) and its cast command's head.
    void GetAttackCommand(zk_int32 hand, AttackCommand* out) const override;
    void GetCastCommand(CastCommandHead* out) const override;
    void GetSelection(ChrSelectionRecord* out) const override;
    // Detector 4's four values.
    void GetTargetInfo(ChrTargetInfo* out) const override;
    // False when the flag is set; else logical action 0, 1, 2 or 3 pressed this frame.
    bool IsAttackRequested(bool flag) const override;
    zk_int32 GetActivityCount() const override { return m_activityCount; }
    bool HasLockTarget() const override;
    bool GetToggleA() const override;
    bool GetToggleB() const override;
    // The cast command's kind is set.
    bool GetCommandFlag() const override;

    // Tests and tools read the pad from their own source (null: the application's input object).
    void SetPadStateSource(ChrPadStateSource* source) { m_padSource = source; }

    ChrLogicalInput* GetLogicalInput() const { return m_logicalInput; }
    PadAttackCommandResolver& GetResolver() { return m_resolver; }
    const PadAttackCommandResolver& GetResolver() const { return m_resolver; }
    PressGate& GetPressGate() { return m_pressGate; }
    const PressGate& GetPressGate() const { return m_pressGate; }
    PadEvasionInput* GetEvasionInput() const { return m_evasionInput; }
    PadInputDetector3* GetDetector3() const { return m_detector3; }
    PadInputDetector4* GetDetector4() const { return m_detector4; }
    const AppPadState* GetPadState() const { return m_padState; }
    zk_int32 GetPadIndex() const { return m_padIndex; }
    zk_int32 GetPendingCode() const { return m_pendingCode; }
    zk_float32 GetPendingTimer() const { return m_pendingTimer; }
    void SetPending(zk_int32 code, zk_float32 timer) {
        m_pendingCode = code;
        m_pendingTimer = timer;
    }
    const Vector4& GetLastMoveVector() const { return m_lastMoveVector; }
    const Vector4& GetHeldMoveVector() const { return m_heldMoveVector; }
    zk_float32 GetBlockTimer(zk_int32 index) const {
        return index >= 0 && index < kBlockTimerCount ? m_blockTimers[index] : GetTunables().blockTimerReset;
    }
    bool WasIssued() const { return m_issued; }

private:
    void ReleaseParts();
    bool IsWindowOpen() const;
    void ClearPending() { SetPending(kPendingNone, 0.0f); }
    // Sets group 2's bit and clears the pending code.
    void Issue2(zk_int32 bit);
    bool ItemCheck(zk_int32 index) const;
    bool CanIssue(zk_int32 hand) const;
    void ReadPad();
    void ComputeMove();
    void UpdatePending(zk_float32 dt);
    // The buffered attack requests and the new attack commands.
    void AttackRequests();
    void Group1Requests();
    void Group2Requests();
    void CancelOnEvent();
    void ComputeImpulse();
    void ComputeJumpVelocity();
    void CountActivity();
    void StepBlockTimers(zk_float32 dt);

    ChrLogicalInput* m_logicalInput = nullptr;
    const PadKeyAssignSet* m_keyMap = nullptr;
    zk_int32 m_padIndex = kUnownedPadIndex;
    const AppPadState* m_padState = nullptr;
    Vector4 m_moveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lastMoveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_impulseVector = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_jumpVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_heldMoveVector = {0.0f, 0.0f, 0.0f, 0.0f};
    ChrCameraStick m_cameraStick;
    PadAttackCommandResolver m_resolver;
    PressGate m_pressGate;
    PadEvasionInput* m_evasionInput = nullptr;
    PadInputDetector3* m_detector3 = nullptr;
    PadInputDetector4* m_detector4 = nullptr;
    zk_int32 m_pendingCode = kPendingNone;
    zk_float32 m_pendingTimer = 0.0f;
    zk_float32 m_moveThreshold = 0.6f;
    bool m_issued = false;
    // Requests 13, 9 and 10 waiting until they can be issued.
    bool m_deferred[3] = {false, false, false};
    zk_float32 m_lastStickX = 0.0f;
    zk_float32 m_lastStickY = 0.0f;
    zk_int32 m_activityCount = 0;
    zk_float32 m_lastStickAngle = 0.0f;
    zk_float32 m_blockTimers[kBlockTimerCount];
    ChrPadStateSource* m_padSource = nullptr;
};
