/*
 * Drives a character from a pad: each frame it reads the pad, maps it to logical actions and turns
 * these into request bits, a camera-relative move vector and impulses. Commands pressed too early
 * are kept as one pending code for a short time and issued when the character's state allows.
 * Update fixes the order: input, move, detectors, pending code, the three request steps,
 * cancellation, then the vectors that depend on the surviving bits. Attach makes the parts these
 * steps use, and Update does nothing until it has succeeded.
 */
#include "Title/Source/Game/Character/Input/ChrPadManipulator.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Character/Input/PadEvasionInput.h"
#include "Title/Source/Game/Character/Input/PadInputDetector3.h"
#include "Title/Source/Game/Character/Input/PadInputDetector4.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Camera/CameraManager.h"

namespace ChrPadManipulatorDetail {

constexpr zk_float32 kPi = 3.14159265f;
// The squared length from which a move vector counts as a direction worth remembering.
constexpr zk_float32 kLastMoveMinSquared = 0.0001f;
// The stick is read 10% hotter for the activity count.
constexpr zk_float32 kActivityStickGain = 1.1f;
// The remembered stick angle after the stick rests: far outside any real angle, so the next flick
// counts.
constexpr zk_float32 kRestingStickAngle = -20.0f;
// The pad's buttons whose presses count as activity.
constexpr zk_int32 kActivityButtons[] = {6, 7, 8, 9, 12, 13, 14, 15};
// The first row of PlayerCommonParam holds the request buffer time.
constexpr zk_size_t kBufferTimeOffset = 100;

// Status record parts the pad reads.
constexpr zk_int32 kCounterHeldMoveA = 0;
constexpr zk_int32 kCounterRequestE = 2;
constexpr zk_int32 kCounterRequestG = 3;
constexpr zk_int32 kCounterLoadVariant = 23;
constexpr zk_int32 kCounterRequestH = 24;
constexpr zk_int32 kCounterSelection = 28;
constexpr zk_int32 kCounterHeldMoveB = 36;
constexpr zk_int32 kCounterLightPermitted = 38;
constexpr zk_int32 kCounterHeavyPermitted = 39;
constexpr zk_int32 kCounterGuardBlock = 46;
// The attack sub-types the requests single out: a tap action (request 11 or 12 for its hand) and
// the one issued whether or not the window is open.
constexpr zk_uint8 kTapSubType = 15;
constexpr zk_uint8 kAnyTimeSubType = 16;
// Cast kinds: one that lets a catalyst command through at any time, and the pending cast of the
// move attack.
constexpr zk_uint8 kCastKindOpen = 10;
constexpr zk_uint8 kCastKindPending = 11;
// A command of a button pressed this frame (1 or 2), not held (3 or 4).
bool IsPress(const AttackCommand& command) {
    return command.button == 1 || command.button == 2;
}
// Logical actions read here.
constexpr zk_int32 kActionGuard = 5;
constexpr zk_int32 kActionEventPress = 15;

// UpdatePending copies four bytes at offset 100, so a row has to be at least 104 bytes long; this
// stops the build if the table's row gets shorter.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam) >= kBufferTimeOffset + 4);

GameWorld* Game() {
    return GetGameWorld();
}

// The pad states of the application's input object.
class AppInputPadStates : public ChrPadStateSource {
public:
    const AppPadState* GetPadState(zk_int32 index) override {
        InputServices* services = GetInputServices();
        AppInput* input = services ? services->GetAppInput() : nullptr;
        return input ? &input->GetPadState(index) : nullptr;
    }
};

AppInputPadStates& ApplicationPads() {
    static AppInputPadStates pads;
    return pads;
}

// An absent status record or an index out of range reads as 0, so callers can treat the counter as
// simply not raised.
zk_int32 Counter(const ChrStatusRecord* status, zk_int32 n) {
    return status && n >= 0 && n < ChrStatusRecord::kRequestCounterCount ? status->requestCounters[n] : 0;
}

bool NodeActive(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector4 Scaled(const Vector4& v, zk_float32 s) {
    return Vector4{v.x * s, v.y * s, v.z * s, 0.0f};
}

// The horizontal unit vector, or false when it has no horizontal length.
bool Horizontal(zk_float32 x, zk_float32 z, Vector4* out) {
    // The negated comparison also turns away a NaN length, which a plain "less than" test would
    // let through. On false the output is left untouched.
    const zk_float32 length = std::sqrt(x * x + z * z);
    if (!(length > 1e-6f)) return false;
    *out = Vector4{x / length, 0.0f, z / length, 0.0f};
    return true;
}

// The counterpart of NewGameObject for the parts: destructor by hand, then the free. The pointer
// is taken by reference and set to null, so releasing twice does nothing.
template <class T>
void Destroy(ZKKR::ZKAllocator* allocator, T*& object) {
    if (!object) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

}  // namespace ChrPadManipulatorDetail

ChrPadManipulator::Tunables& ChrPadManipulator::GetTunables() {
    static Tunables tunables;
    return tunables;
}

ChrPadManipulator::ChrPadManipulator(ZKKR::ZKAllocator* allocator) : ChrManipulator(allocator) {
    // A timer below 0 means that no release is running, so the reset value has to be negative for
    // this state to hold.
    for (zk_float32& timer : m_blockTimers) timer = GetTunables().blockTimerReset;
}

ChrPadManipulator::~ChrPadManipulator() {
    ReleaseParts();
}

// ---- Attachment

bool ChrPadManipulator::Attach(CharacterCtrl* character) {
    ChrPadAttachRecord record;
    record.character = character;
    return Attach(record);
}

// Can be called again: parts that exist are kept and bound to the new character. On a failure the
// parts made so far stay, for a later Attach to reuse or ReleaseParts to free.
bool ChrPadManipulator::Attach(const ChrPadAttachRecord& record) {
    m_keyMap = record.keyMap;
    m_padIndex = record.padIndex;
    m_padState = nullptr;
    CharacterCtrl* character = record.character;
    ZKKR::ZKAllocator* allocator = GetAllocator();
    if (!character || !allocator) return false;
    // Makes the part if its slot is empty and then binds it, so both a failed allocation and a
    // refused bind come back as false.
    auto make = [&](auto*& slot, const char* name) {
        using T = std::remove_reference_t<decltype(*slot)>;
        if (!slot) slot = NewGameObject<T>(allocator, name);
        return slot && slot->Bind(character);
    };
    m_resolver.Reset(character);
    m_pressGate.Reset(character);
    if (!m_evasionInput) m_evasionInput = NewGameObject<PadEvasionInput>(allocator, "PadEvasionInput");
    if (!m_evasionInput || !m_evasionInput->Init(character)) return false;
    if (!make(m_detector3, "PadInputDetector3")) return false;
    if (!make(m_detector4, "PadInputDetector4")) return false;
    if (!m_logicalInput) m_logicalInput = NewGameObject<ChrLogicalInput>(allocator, "ChrLogicalInput");
    if (!m_logicalInput) return false;
    ChrManipulator::Attach(character);
    // Asks again instead of answering true, because a null key map leaves the manipulator
    // unattached even with every part made.
    return IsAttached();
}

// The logical input is made last and freed together with the other parts, so finding it here means
// the evasion input and both detectors exist too. Update relies on this and uses them without null
// checks.
bool ChrPadManipulator::IsAttached() const {
    return m_logicalInput != nullptr && m_keyMap != nullptr && ChrManipulator::IsAttached();
}

// Also drops the key map, which makes IsAttached false. Without an allocator there is nothing to
// free, since Attach refuses to make parts then.
void ChrPadManipulator::ReleaseParts() {
    ZKKR::ZKAllocator* allocator = GetAllocator();
    if (allocator) {
        using ChrPadManipulatorDetail::Destroy;
        Destroy(allocator, m_detector4);
        Destroy(allocator, m_detector3);
        Destroy(allocator, m_evasionInput);
        Destroy(allocator, m_logicalInput);
    }
    m_resolver.Reset();
    m_pressGate.Reset();
    m_padState = nullptr;
    m_padIndex = kUnownedPadIndex;
    m_keyMap = nullptr;
}

void ChrPadManipulator::Detach() {
    ChrManipulator::Detach();
    ReleaseParts();
}

// ---- Queries

Vector4 ChrPadManipulator::GetVector(zk_int32 kind) const {
    // The move vector is new each frame. The impulse and the jump velocity keep their last value
    // until another dodge, step or jump is issued, so they mean something only together with the
    // request bits.
    switch (kind) {
        case 0:
            return m_moveVector;
        case 5:
            return m_impulseVector;
        case 6:
            return m_jumpVelocity;
        default:
            return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

ChrCameraStick ChrPadManipulator::GetCameraStick(zk_int32 kind) const {
    return kind == 0 ? m_cameraStick : ChrCameraStick{};
}

void ChrPadManipulator::GetAttackCommand(zk_int32 hand, AttackCommand* out) const {
    if (!out) return;
    *out = hand == 0 || hand == 1 ? m_resolver.GetAttackCommand(hand) : AttackCommand{};
}

void ChrPadManipulator::GetCastCommand(CastCommandHead* out) const {
    if (out) *out = m_resolver.GetCastCommandHead();
}

// The four selections and the usable flag come from the local player's game data, while the raised
// flag comes from the attached character's request counter. Without game data the base answers.
void ChrPadManipulator::GetSelection(ChrSelectionRecord* out) const {
    if (!out) return;
    const PlayerGameData* data = GetLocalPlayerGameData();
    if (!data) {
        ChrManipulator::GetSelection(out);
        return;
    }
    CharacterCtrl* character = GetCharacter();
    for (zk_int32 i = 0; i < 4; ++i) out->values[i] = data->selections[i];
    out->counterRaised = ChrPadManipulatorDetail::Counter(character ? character->GetStatusRecord() : nullptr,
                                                          ChrPadManipulatorDetail::kCounterSelection) != 0;
    out->usable = data->selectionUsable ? 1 : 0;
}

void ChrPadManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (!out) return;
    if (m_detector4) {
        *out = m_detector4->GetValues();
    } else {
        ChrManipulator::GetTargetInfo(out);
    }
}

bool ChrPadManipulator::IsAttackRequested(bool flag) const {
    if (flag || !m_logicalInput) return false;
    // Actions 0 to 3 pressed in this frame; holding one does not count.
    return (m_logicalInput->pressed & 0xFu) != 0;
}

bool ChrPadManipulator::HasLockTarget() const {
    CharacterCtrl* character = GetCharacter();
    const CharacterLockTargetCtrl* lock = character ? character->GetLockTargetCtrl() : nullptr;
    return lock && lock->GetLockedTarget() != nullptr;
}

bool ChrPadManipulator::GetToggleA() const {
    return m_logicalInput && m_logicalInput->toggleA != 0;
}

bool ChrPadManipulator::GetToggleB() const {
    return m_logicalInput && m_logicalInput->toggleB != 0;
}

bool ChrPadManipulator::GetCommandFlag() const {
    return m_resolver.GetCastCommand().castKind != 0;
}

// ---- Input blocks

void ChrPadManipulator::SetInputBlock(zk_int32 index, bool on) {
    // The index comes from the callers' scripts and events: one outside the filter's entries would
    // write past the timers.
    if (index < 0 || index >= kBlockTimerCount || !m_logicalInput) return;
    // Locking works at once and also stops a release already counting down, so an off followed
    // quickly by an on leaves no gap.
    if (on) {
        m_logicalInput->filter.SetEntry(index, true);
        m_blockTimers[index] = GetTunables().blockTimerReset;
    } else if (m_blockTimers[index] < 0.0f) {
        m_blockTimers[index] = GetTunables().blockReleaseDelay;
    }
}

// A timer of exactly 0 still counts as running, so even a delay of 0 is released by the next step
// with a positive frame time. Update calls this last, so a lock lifted here affects the next
// frame's input.
void ChrPadManipulator::StepBlockTimers(zk_float32 dt) {
    for (zk_int32 i = 0; i < kBlockTimerCount; ++i) {
        if (m_blockTimers[i] < 0.0f) continue;
        m_blockTimers[i] -= dt;
        if (m_blockTimers[i] < 0.0f) {
            m_logicalInput->filter.SetEntry(i, false);
            m_blockTimers[i] = GetTunables().blockTimerReset;
        }
    }
}

// ---- The frame

bool ChrPadManipulator::IsWindowOpen() const {
    // The window is open while any stamina is left; the cost of the action is not compared with
    // it.
    const CharacterCtrl* character = GetCharacter();
    return character && character->GetGaugeRecord()->stamina.value > 0.0f;
}

// Sending the request uses up the pending code, so one buffered press is not issued again on the
// next frame.
void ChrPadManipulator::Issue2(zk_int32 bit) {
    SetBit2(bit, true);
    ClearPending();
}

// The index is not checked; the callers here pass 0 or 1. Without game data the check counts as
// failed.
bool ChrPadManipulator::ItemCheck(zk_int32 index) const {
    const PlayerGameData* data = GetLocalPlayerGameData();
    return data && data->itemChecks[index];
}

// The configured pad index is used only while the ownership manager names this character as owner;
// otherwise the unowned index is asked for. An installed source takes the place of the
// application's pads.
void ChrPadManipulator::ReadPad() {
    CharacterCtrl* character = GetCharacter();
    GameWorld* game = ChrPadManipulatorDetail::Game();
    const PadOwnershipManager* owners = game ? game->GetPadOwnershipManager() : nullptr;
    const bool owner = owners && owners->GetOwner() == character;
    ChrPadStateSource* source = m_padSource ? m_padSource : &ChrPadManipulatorDetail::ApplicationPads();
    m_padState = source->GetPadState(owner ? m_padIndex : kUnownedPadIndex);
}

void ChrPadManipulator::Update(const GameFrameRecord& frame) {
    if (!IsAttached()) return;
    const zk_float32 dt = frame.frameTime;
    CharacterCtrl* character = GetCharacter();
    const ChrTargetRecord* target = character->GetTargetRecord();

    ReadPad();
    m_logicalInput->ClearFrame();
    const bool inputBlocked = target && (((target->word16 >> 8) & 0xFF) != 0 || target->wordsE[0] != 0);
    // The frame was cleared just before, so a blocked character reads as having no button pressed
    // and the sticks at rest. The steps below still run, so a pending command keeps ageing.
    if (!inputBlocked) m_logicalInput->Update(m_padState, m_keyMap);

    ClearBits();
    m_moveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_cameraStick = ChrCameraStick{};
    // Set before the event branch, because that branch returns early and this press must be
    // reported in both cases.
    SetBit2(27, m_logicalInput->IsPressed(ChrPadManipulatorDetail::kActionEventPress));

    const ChrEventTriggerCtrl* triggers = character->GetEventTriggerCtrl();
    // During an active event only the fourth detector's three answers get through. The early
    // return also halts the pending code's timer and the block timers until the event ends.
    if (triggers && triggers->HasActiveEvent()) {
        SetBit2(16, m_detector4->IsPress(m_logicalInput));
        SetBit2(18, m_detector4->IsHold(m_logicalInput));
        SetBit2(19, m_detector4->IsSecondPress(m_logicalInput));
        return;
    }

    m_issued = false;
    ComputeMove();
    m_cameraStick.x = m_logicalInput->cameraX;
    m_cameraStick.y = m_logicalInput->cameraY;

    m_resolver.Update(dt, m_logicalInput);
    m_evasionInput->Update(dt, m_logicalInput);
    m_pressGate.Update(dt, m_logicalInput);
    m_detector4->Step(dt, m_logicalInput);

    // This has to precede the request steps: a command remembered here can be issued in the same
    // frame.
    UpdatePending(dt);
    AttackRequests();
    Group1Requests();
    Group2Requests();
    // A command that was tried without stamina is dropped; otherwise it would go off by itself
    // once stamina returned within the buffer time.
    if (m_issued && !IsWindowOpen() && m_pendingCode != kPendingNone) ClearPending();

    // Cancelling has to come before the impulse and jump steps, which read the request bits: a
    // dodge wiped here must not set an impulse.
    CancelOnEvent();
    ComputeImpulse();
    ComputeJumpVelocity();
    CountActivity();
    StepBlockTimers(dt);
}

// Turns the stick into a ground direction relative to the camera. With forward (0,0,1) and right
// (1,0,0), a stick of (0,1) moves along +z. Without a camera matrix the move vector is zero and
// the remembered vectors stay as they were.
void ChrPadManipulator::ComputeMove() {
    using namespace ChrPadManipulatorDetail;
    GameWorld* game = Game();
    const Matrix44* camera = game && game->GetCameraManager() ? game->GetCurrentCameraMatrix() : nullptr;
    if (!camera) {
        m_moveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    // Forward on the ground; a camera looking straight down takes it from its first axis.
    const Vector4& first = camera->row[0];
    // For a first axis of (1,0,0) the fallback gives forward (0,0,1), which is perpendicular to
    // it. If neither axis has a horizontal part there is no direction to use.
    Vector4 forward;
    if (!Horizontal(camera->row[2].x, camera->row[2].z, &forward) &&
        !Horizontal(-first.z, first.x, &forward)) {
        m_moveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    // Right on the ground, perpendicular to forward, on the side of the camera's first axis.
    Vector4 right = {forward.z, 0.0f, -forward.x, 0.0f};
    if (right.x * first.x + right.z * first.z < 0.0f) right = Scaled(right, -1.0f);

    const zk_float32 mx = m_logicalInput->moveX;
    const zk_float32 my = m_logicalInput->moveY;
    Vector4 v = {mx * right.x + my * forward.x, 0.0f, mx * right.z + my * forward.z, 0.0f};
    const Tunables& tunables = GetTunables();
    const zk_float32 length = Length3(v);
    // Rescales the length so that the inner radius maps to 0 and the outer to 1, keeping the
    // direction. With radii of 0.2 and 0.9, for instance, a length of 0.55 becomes 0.35 / 0.7 =
    // 0.5. The test for a positive length avoids a division by zero.
    if (length > 0.0f) {
        const zk_float32 clamped =
            std::fmin(std::fmax(length, tunables.innerStickRadius), tunables.outerStickRadius);
        const zk_float32 span = tunables.outerStickRadius - tunables.innerStickRadius;
        const zk_float32 scaled = span > 0.0f ? (clamped - tunables.innerStickRadius) / span : 0.0f;
        v = Scaled(v, scaled / length);
    }
    m_moveVector = v;
    const zk_float32 moveLength = Length3(v);
    // A dodge made with the stick at rest still needs a direction, so the last vector longer than
    // 0.01 is kept for ComputeImpulse.
    if (moveLength * moveLength > kLastMoveMinSquared) m_lastMoveVector = v;

    CharacterCtrl* character = GetCharacter();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    // The held vector follows the stick from the threshold upwards. Below it, the old vector
    // survives only while the attack word is set and the swing word is 0; otherwise it drops to
    // zero.
    if (moveLength >= m_moveThreshold) {
        m_heldMoveVector = v;
    } else if (!motion || motion->attackActiveWord == 0 || motion->swingSpeedSourceWords[1] != 0) {
        m_heldMoveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const ChrStatusRecord* status = character->GetStatusRecord();
    // With both counters raised the held vector replaces the stick's. The last move vector was
    // stored earlier, so it still shows what the player really pushed.
    if (Counter(status, kCounterHeldMoveB) != 0 && Counter(status, kCounterHeldMoveA) != 0) {
        m_moveVector = m_heldMoveVector;
    }
}

// Decides what to remember from this frame's input. There is one slot, and later tests overwrite
// earlier ones, so their order is the priority. With none of the three counters raised nothing new
// is remembered, but an older command lives on until its time is up.
void ChrPadManipulator::UpdatePending(zk_float32 dt) {
    using namespace ChrPadManipulatorDetail;
    CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    // A hit throws away what was buffered before it, so the character does not act on an old press
    // after the damage.
    if (status && status->GetStatusFlag(ChrStatusFlag::DamageStart)) ClearPending();
    if (m_pendingTimer > 0.0f) {
        m_pendingTimer -= dt;
        if (m_pendingTimer <= 0.0f) ClearPending();
    }
    const bool e = Counter(status, kCounterRequestE) != 0;
    const bool g = Counter(status, kCounterRequestG) != 0;
    const bool h = Counter(status, kCounterRequestH) != 0;
    if (!e && !g && !h) return;

    zk_int32 b = kPendingNone;
    if (g || e) {
        const bool light = Counter(status, kCounterLightPermitted) != 0;
        const bool heavy = Counter(status, kCounterHeavyPermitted) != 0;
        // For each hand button 1 hides button 2, even when the light attack is not permitted. Hand
        // 1 is tested after hand 0 and so wins when both are pressed.
        if (m_resolver.IsButton1(0, m_logicalInput)) {
            b = light ? kPendingHand0Light : kPendingNone;
        } else if (m_resolver.IsButton2(0, m_logicalInput)) {
            if (heavy) b = kPendingHand0Heavy;
        }
        if (m_resolver.IsButton1(1, m_logicalInput)) {
            if (light) b = kPendingHand1Light;
        } else if (m_resolver.IsButton2(1, m_logicalInput)) {
            if (heavy) b = kPendingHand1Heavy;
        }
    }
    if (h && m_detector3->IsSpecial(m_logicalInput)) b = kPendingSpecial;
    if (e) {
        // The press is remembered only while the item check fails; once the check passes,
        // Group2Requests issues it. With the check already passing, that step handles the press
        // directly.
        if (m_pressGate.IsPressed11(m_logicalInput) && !ItemCheck(0)) b = kPendingItem1;
        if (m_pressGate.IsPressed10(m_logicalInput) && !ItemCheck(1)) b = kPendingItem2;
        // A dodge or step overrides the attacks and items found above, and a roll release is
        // preferred to a step release.
        if (m_evasionInput->CanEvade()) {
            if (m_evasionInput->IsRollRelease(m_logicalInput)) {
                b = kPendingDodge;
            } else if (m_evasionInput->IsStepRelease(m_logicalInput)) {
                b = kPendingStep;
            }
        }
        const bool q = NodeActive(motion, kNodeSlotMove);
        const bool p = motion && motion->wordsB[2] != 0;
        // With the move node active and p false, Group2Requests tests these inputs itself, so
        // buffering them is left to the other states.
        if (!q || p) {
            if (m_detector3->IsFirst(m_logicalInput)) {
                // A special request found above keeps its place, but the first detector answer
                // still ends the chain, so the later inputs are not looked at.
                if (b != kPendingSpecial) b = kPendingRequest7;
            } else if (m_detector4->IsPress(m_logicalInput)) {
                b = kPendingInteraction;
            } else if (m_resolver.GetAttackCommand(0).subType == kTapSubType || m_pressGate.IsShortPress()) {
                b = kPendingTap1;
            } else if (m_resolver.GetAttackCommand(1).subType == kTapSubType || m_pressGate.IsLongPress()) {
                b = kPendingTap2;
            } else if (m_pressGate.IsPressed8(m_logicalInput)) {
                b = kPendingAction8;
            }
        }
    }
    // A new command replaces the old one and starts the full buffer time again. The time is copied
    // out with memcpy because the row is untyped memory.
    if (b != kPendingNone) {
        CharacterManager* characters = Game() ? Game()->GetCharacterManager() : nullptr;
        const void* row = characters ? characters->GetPlayerCommonParam() : nullptr;
        zk_float32 bufferTime = 0.0f;
        if (row)
            std::memcpy(&bufferTime, static_cast<const zk_uint8*>(row) + kBufferTimeOffset,
                        sizeof(bufferTime));
        SetPending(b, bufferTime);
    }
}

// Some commands may go out without stamina: sub-type 9 from a held button (3 or 4) passes, while
// the same sub-type from a fresh press (1 or 2) has to wait for the stamina test.
bool ChrPadManipulator::CanIssue(zk_int32 hand) const {
    using namespace ChrPadManipulatorDetail;
    const AttackCommand& command = m_resolver.GetAttackCommand(hand);
    if (command.subType == kAnyTimeSubType) return true;
    if (command.subType >= 8 && command.subType <= 11 && !IsPress(command)) return true;
    if (command.subType == 12 && m_resolver.GetCastCommand().castKind == kCastKindOpen) return true;
    return IsWindowOpen();
}

void ChrPadManipulator::AttackRequests() {
    using namespace ChrPadManipulatorDetail;
    // A remembered attack is resolved again before the commands are read, so the code below treats
    // it like one pressed in this frame. The second argument is 1 for light and 2 for heavy.
    switch (m_pendingCode) {
        case kPendingHand0Light:
            m_resolver.Resolve(0, 1);
            break;
        case kPendingHand1Light:
            m_resolver.Resolve(1, 1);
            break;
        case kPendingHand0Heavy:
            m_resolver.Resolve(0, 2);
            break;
        case kPendingHand1Heavy:
            m_resolver.Resolve(1, 2);
            break;
        default:
            break;
    }
    const AttackCommand commands[2] = {m_resolver.GetAttackCommand(0), m_resolver.GetAttackCommand(1)};
    const bool fresh[2] = {commands[0].subType != 0, commands[1].subType != 0};
    if (fresh[0] || fresh[1]) {
        // Noted even if CanIssue refuses below, so that Update can tell an attempt without stamina
        // from no attempt.
        m_issued = true;
        SetBit0(8, fresh[0] && CanIssue(0));
        SetBit0(9, fresh[1] && CanIssue(1));
        // Only a fresh press uses up the pending code; a command from a held button leaves it
        // waiting.
        if ((IsPress(commands[0]) || IsPress(commands[1])) && m_pendingCode != kPendingNone) ClearPending();
        // The catalyst hand's command takes its cast (the resolver leaves other sub-types alone).
        m_resolver.SetCastCommand(0, 0, commands[0].button);
        m_resolver.SetCastCommand(1, 0, commands[1].button);
    }
    // Outside the test for new commands, as the cast may have been set in an earlier frame.
    SetBit0(11, m_resolver.GetCastCommand().castKind == kCastKindPending);
}

void ChrPadManipulator::Group1Requests() {
    using namespace ChrPadManipulatorDetail;
    CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Guarding comes from the latched toggle or the held action and raises two bits together. The
    // counter suppresses it without switching the toggle off, so guarding resumes when the counter
    // falls to 0.
    if ((m_logicalInput->toggleB || m_logicalInput->IsHeld(kActionGuard)) &&
        Counter(status, kCounterGuardBlock) == 0) {
        SetBit1(0, true);
        SetBit1(1, true);
    }
    if (m_evasionInput->CanEvade()) {
        const bool l = m_pendingCode == kPendingDodge || m_evasionInput->IsRollRelease(m_logicalInput);
        const bool r = m_pendingCode == kPendingStep || m_evasionInput->IsStepRelease(m_logicalInput);
        const ChrAttributeRecord* attribute = character->GetAttributeRecord();
        // The load class picks the variant bit that goes with the base bit: a dodge in class 1
        // sets bits 5 and 8, in class 2 bits 5 and 6. A character without an attribute record
        // counts as carrying nothing.
        const zk_int32 k = PadEvasionInput::GetEquipLoadClass(attribute ? attribute->loadFraction : 0.0f);
        if (IsWindowOpen()) {
            SetBit1(5, l);
            SetBit1(8, l && k == 1);
            SetBit1(6, l && k == 2);
            SetBit1(7, l && Counter(status, kCounterLoadVariant) != 0);
            SetBit1(9, r);
            SetBit1(11, r && k == 1);
            SetBit1(10, r && k == 2);
        }
        // Recorded outside the stamina test, so an attempt without stamina lets Update drop the
        // pending dodge or step.
        m_issued = m_issued || l || r;
        const bool d = m_evasionInput->IsJumpPress(m_logicalInput);
        if (IsWindowOpen()) SetBit1(13, d);
        m_issued = m_issued || d;
    }
    const zk_float32 threshold = GetTunables().forwardBackThreshold;
    // Uses the raw stick, not the camera-relative move vector, so turning the camera does not
    // change these two bits.
    SetBit1(2, m_logicalInput->moveY >= threshold);
    SetBit1(3, m_logicalInput->moveY <= -threshold);
}

void ChrPadManipulator::Group2Requests() {
    using namespace ChrPadManipulatorDetail;
    CharacterCtrl* character = GetCharacter();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    const bool p = motion && motion->wordsB[2] != 0;
    const bool q = NodeActive(motion, kNodeSlotMove);
    const bool r7 = motion && motion->wordsA[3] != 0;
    const AttackCommand commands[2] = {m_resolver.GetAttackCommand(0), m_resolver.GetAttackCommand(1)};
    auto tapped = [](const AttackCommand& command) { return command.subType == kTapSubType && IsPress(command); };
    // These flags live in the object, so a deferred request outlasts both the button press and the
    // pending code's time.
    bool& deferred13 = m_deferred[0];
    bool& deferred9 = m_deferred[1];
    bool& deferred10 = m_deferred[2];

    if ((q || r7) && !p) {
        // A tap needs a fresh press; the same sub-type from a held button would otherwise repeat
        // the request every frame.
        if (m_pendingCode == kPendingTap1 || tapped(commands[0]) || m_pressGate.IsShortPress()) Issue2(1);
        if (m_pendingCode == kPendingTap2 || tapped(commands[1]) || m_pressGate.IsLongPress()) Issue2(2);
        // Requests that wait while the attack's window word A4 runs (and the move node is not
        // active), and are issued once it ends.
        auto waitOrIssue = [&](bool asked, bool& deferred, zk_int32 bit, bool allowed) {
            if (!asked) return;
            // Example: action 8 pressed while r7 is set and the move node is inactive raises bit 5
            // of group 0 and sets the flag. Later, with r7 clear and the node active, the flag
            // alone issues bit 3 and is cleared. In the states between, or when not allowed, the
            // flag simply stays.
            if (r7 && !q) {
                SetBit0(5, true);
                deferred = true;
            } else if (!r7 && allowed) {
                Issue2(bit);
                deferred = false;
            }
        };
        waitOrIssue(m_pendingCode == kPendingAction8 || deferred13 || m_pressGate.IsPressed8(m_logicalInput), deferred13,
                    3, true);
        waitOrIssue(m_pendingCode == kPendingItem1 || deferred9 || m_pressGate.IsPressed11(m_logicalInput), deferred9, 7,
                    ItemCheck(0));
        waitOrIssue(m_pendingCode == kPendingItem2 || deferred10 || m_pressGate.IsPressed10(m_logicalInput), deferred10,
                    8, ItemCheck(1));
    }
    const bool open = IsWindowOpen();
    if (!p && (q || NodeActive(motion, kNodeSlotLadderIdle))) {
        if (m_pendingCode == kPendingRequest7 || m_detector3->IsFirst(m_logicalInput)) {
            m_issued = true;
            if (open) Issue2(4);
        }
    }
    if (NodeActive(motion, kNodeSlotItemUse) && m_detector3->IsSecond(m_logicalInput)) {
        m_issued = true;
        // Set directly instead of through Issue2, so a pending command is not used up by it.
        if (open) SetBit2(6, true);
    }
    // A remembered special request goes out only once the detector confirms it; the detector's
    // third answer needs no pending code.
    if ((m_pendingCode == kPendingSpecial && m_detector3->IsConfirmation(m_logicalInput)) ||
        m_detector3->IsThird(m_logicalInput)) {
        const PlayerGameData* data = GetLocalPlayerGameData();
        // Without game data the request counts as not blocked.
        if (!(data && data->requestBlock)) {
            m_issued = true;
            if (open) Issue2(5);
        }
    }
    SetBit2(9, m_logicalInput->IsPressed(12));
    SetBit2(10, m_logicalInput->IsPressed(13));
    SetBit2(13, m_logicalInput->IsPressed(14));
    if (m_pendingCode == kPendingInteraction || m_detector4->IsPress(m_logicalInput)) {
        // If the character may not start an action or the detector has not confirmed, the pending
        // interaction is kept and tried again until its time runs out. Issuing bit 16 also makes
        // CancelOnEvent clear the competing requests.
        if (MayStartAction(character) && m_detector4->IsConfirmed()) Issue2(16);
    }
    SetBit2(17, m_detector4->IsPress(m_logicalInput));
    SetBit2(18, m_detector4->IsHold(m_logicalInput));
    SetBit2(19, m_detector4->IsSecondPress(m_logicalInput));
}

void ChrPadManipulator::CancelOnEvent() {
    const ChrTargetRecord* target = GetCharacter()->GetTargetRecord();
    const bool cancel = target && (target->requestFlags & ChrTargetRecord::kRequestInputCancel) != 0;
    // An interaction issued in this frame wins over attacks, guard and dodges asked for at the
    // same time, so pressing both does not start both.
    if (!TestBit2(16) && !cancel) return;
    ClearGroup0();
    ClearGroup1();
    ClearBit2(4);
    ClearBit2(0);
    // Without this reset a button already down could complete a roll or step on its release, after
    // the cancellation.
    m_evasionInput->Reset();
    ClearPending();
}

void ChrPadManipulator::ComputeImpulse() {
    CharacterCtrl* character = GetCharacter();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    // A dodge takes precedence when step bits are set too. Its direction is the last real move, so
    // it works with the stick at rest, and bit 7 makes its cost 0.
    if (TestBit1(5) || TestBit1(8)) {
        const zk_float32 cost = TestBit1(7) ? 0.0f : GetDodgeStaminaCost(character);
        if (calculator) {
            m_impulseVector = TestBit1(8) ? calculator->GetImpulseForwardB(m_lastMoveVector, cost)
                                          : calculator->GetImpulseForwardA(m_lastMoveVector, cost);
        }
        // Group1Requests sets its bits without Issue2, so the pending dodge is used up here, once
        // it is certain that the request was not cancelled.
        if (m_pendingCode == kPendingDodge) ClearPending();
    } else if (TestBit1(9)) {
        const zk_float32 cost = GetStepStaminaCost(character);
        if (calculator) {
            // A step has no stick direction: it is given the zero vector, and bit 11 chooses the
            // variant.
            m_impulseVector = TestBit1(11) ? calculator->GetImpulseBackB(zero, cost)
                                           : calculator->GetImpulseBackA(zero, cost);
        }
        if (m_pendingCode == kPendingStep) ClearPending();
    }
}

void ChrPadManipulator::ComputeJumpVelocity() {
    const ChrGameParamCalculator* calculator = GetCharacter()->GetGameParamCalculator();
    if (!calculator) return;
    // With neither bit set the last velocity stays; bit 12 takes precedence over bit 13.
    if (TestBit1(12)) {
        m_jumpVelocity = calculator->GetJumpVelocitySecond();
    } else if (TestBit1(13)) {
        m_jumpVelocity = calculator->GetJumpVelocityNormal();
    }
}

// Counts the listed buttons pressed in this frame, plus one for a stick flick. It reads the raw
// pad state, so input that the filter or the target record holds back still counts as activity.
void ChrPadManipulator::CountActivity() {
    using namespace ChrPadManipulatorDetail;
    if (!m_padState) {
        m_activityCount = 0;
        return;
    }
    zk_int32 count = 0;
    for (zk_int32 bit : kActivityButtons) {
        if ((m_padState->pressed >> bit) & 1u) ++count;
    }
    const zk_float32 x = m_padState->floats[0];
    const zk_float32 y = m_padState->floats[1];
    const Tunables& tunables = GetTunables();
    const zk_float32 gx = kActivityStickGain * x;
    const zk_float32 gy = kActivityStickGain * y;
    // The gain makes a stick at 0.5 count as 0.55 against the threshold. At rest the stored angle
    // moves out of the range 0 to pi that is measured below, so the next push counts whatever its
    // direction.
    if (std::sqrt(gx * gx + gy * gy) < tunables.stickActivityThreshold) {
        m_lastStickAngle = kRestingStickAngle;
    } else {
        const zk_float32 angle = std::fabs(std::atan2(y, x));
        const zk_float32 spread = tunables.stickActivityAngleDegrees * kPi / 180.0f;
        // The comparison is with the last counted angle, not last frame's, so a slow turn adds up
        // and counts once it passes the spread. A spread of 45 degrees would be 0.785 radians.
        if (angle < m_lastStickAngle - spread || angle > m_lastStickAngle + spread) {
            m_lastStickAngle = angle;
            ++count;
        }
    }
    m_lastStickX = x;
    m_lastStickY = y;
    m_activityCount = count;
}
