/*
 * Runs a character's rope ride as a state machine that goes from approach through ready and riding
 * to release. Update hands over either to LocalStep, which reads input and the position fix, or to
 * RemoteStep, which adopts a state reported through the manipulator. Both change state through
 * SetState, which takes and drops the holds, sets the status flags and notifies the map services.
 * Both then call UpdateAttachment, which serves attach and detach requests and drops an attachment
 * whose target has become unusable. Initialize has to succeed first, since without an owner Update
 * does nothing.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

// Finalize works on the owner, so the owner must still exist here unless Finalize has already run;
// a second run returns at once.
ChrRopeCtrl::~ChrRopeCtrl() {
    Finalize();
}

bool ChrRopeCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    m_hold.Bind(owner);
    // The player is fetched once and may be null. A local ride without one is released in the step
    // that starts it.
    const ChrMotionCtrl* motion = owner->GetMotionCtrl();
    m_player = motion != nullptr ? motion->GetAttachPlayer() : nullptr;
    return true;
}

void ChrRopeCtrl::Finalize() {
    if (m_owner == nullptr) return;
    // Comes first because Detach needs the owner and the player, which are cleared below.
    Detach();
    m_hold.ReleaseAll();
    m_hold.ReleaseCounter96();
    m_hold.ReleaseProxy();
    m_player = nullptr;
    m_owner = nullptr;
}

// Needs an owner; SetState and SetSubState check for one before they call it.
void ChrRopeCtrl::Notify() {
    if (ChrStatusRecord* status = m_owner->GetStatusRecord()) {
        status->ropeState = static_cast<zk_uint8>(m_state);
        status->ropeSubState = static_cast<zk_uint8>(m_subState);
    }
    GetChrMapActionServices()->NotifyRope(m_owner, m_rope, m_state, m_subState);
}

// Setting the current state again does nothing, so the holds are not taken twice and no repeated
// notice goes out.
void ChrRopeCtrl::SetState(zk_int32 state) {
    if (m_owner == nullptr || state == m_state) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrMapActionServices* services = GetChrMapActionServices();
    // Every way out of Off passes here, whichever state follows. A remote report that jumps from
    // Off straight to Riding still gets its holds and stowed weapons.
    if (m_state == kStateOff) {
        m_hold.HoldAll();
        m_hold.HoldCounter96();
        services->StowWeapons(m_owner, 0);
        if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::Rope, true);
    }
    switch (state) {
        case kStateOff:
            // After Release these calls run a second time; after an abandoned approach they are
            // the first.
            m_hold.ReleaseAll();
            m_hold.ReleaseCounter96();
            m_hold.ReleaseProxy();
            m_rope = GameEntityHandle();
            if (status != nullptr) {
                status->SetStatusFlag(ChrStatusFlag::SubAction, true);
                status->SetStatusFlag(ChrStatusFlag::RopeGrab, false);
            }
            // Set directly rather than through SetSubState, so that the Notify at the end reports
            // state and sub-state together, once.
            m_subState = kSubNone;
            if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::Rope, false);
            break;
        case kStateReady:
            // The proxy is held from Ready on, not during the approach.
            m_hold.HoldProxy();
            m_weaponRestored = 1;
            services->RestoreWeapons(m_owner, 0);
            break;
        case kStateRelease:
            m_hold.ReleaseAll();
            m_hold.ReleaseCounter96();
            m_hold.ReleaseProxy();
            m_rope = GameEntityHandle();
            if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::FallStart, true);
            break;
        default:
            break;
    }
    // Stored only now because the test for leaving Off needs the old state; Notify has to follow
    // so that it sends the new one.
    m_state = state;
    Notify();
}

void ChrRopeCtrl::SetSubState(zk_int32 subState) {
    if (m_owner == nullptr || subState == m_subState) return;
    m_subState = subState;
    Notify();
}

void ChrRopeCtrl::Update(zk_float32 frameTime) {
    if (m_owner == nullptr) return;
    // Cleared on every update, so afterwards it is 1 only if this update restored the weapons.
    m_weaponRestored = 0;
    if (m_owner->GetOperatorModeFlag()) {
        LocalStep(frameTime);
    } else {
        RemoteStep();
    }
}

// A negative result means no material; the writers of groundByte test for it and leave the byte
// alone.
zk_int8 ChrRopeCtrl::FloorMaterialOf(const GameEntityHandle& rope) const {
    if (m_owner->IsModeSpecial() || rope.IsEmpty()) return -1;
    return GetChrMapActionServices()->GetFloorMaterial(rope);
}

bool ChrRopeCtrl::IsInputTowardsRope() {
    ChrStatusRecord* status = m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
    if (status == nullptr) return false;
    // Each pending request stands in for one call's worth of input and is used up by it: a counter
    // of 3 makes the next three calls return true without looking at the manipulator.
    if (status->requestCounters[kCounterTowards] != 0) {
        --status->requestCounters[kCounterTowards];
        return true;
    }
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    if (manipulator == nullptr) return false;
    const Vector4 input = manipulator->GetVector(0);
    // Without this test a zero input would pass, because atan2(0, 0) is 0 and lies inside the
    // range.
    if (input.x == 0.0f && input.z == 0.0f) return false;
    const Vector4& facing = m_ropeMatrix.row[2];
    // Signed yaw from the rope's facing to the input, both flattened.
    const zk_float32 cross = facing.z * input.x - facing.x * input.z;
    // With the rope facing +Z, an input along +X gives cross 1 and dot 0, so 90 degrees; an input
    // along +Z gives 0. The lengths of the vectors do not matter.
    const zk_float32 dot = facing.x * input.x + facing.z * input.z;
    const zk_float32 angle = std::atan2(cross, dot);
    return angle > -kTowardsAngle && angle < kTowardsAngle;
}

// Call it once per step: a second call would overwrite the earlier sample and hide a change of the
// button.
void ChrRopeCtrl::SampleButton() {
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    m_heldBefore = m_heldNow;
    m_heldNow = manipulator != nullptr && manipulator->TestBit1(kBitButton) ? 1 : 0;
}

void ChrRopeCtrl::EndFrameInput(zk_float32 frameTime) {
    // Updated at the end of the step, so in the step where the button goes up the checks before it
    // can still read how long it was held.
    m_holdTime = m_heldNow != 0 ? m_holdTime + frameTime : 0.0f;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr && m_floorMaterial >= 0)
        status->groundByte = static_cast<zk_uint8>(m_floorMaterial);
}

void ChrRopeCtrl::LocalStep(zk_float32 frameTime) {
    CharacterActionCtrl* action = m_owner->GetActionCtrl();
    ChrPositionFixCtrl* fix = action != nullptr ? action->GetPositionFixCtrl() : nullptr;
    // Without a position fix control the whole step is skipped, UpdateAttachment included, so a
    // pending request waits.
    if (fix == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrMapActionServices* services = GetChrMapActionServices();
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    switch (m_state) {
        case kStateOff: {
            if (manipulator == nullptr || !manipulator->TestBit2(kBitInteract)) break;
            ChrTargetInfo info;
            manipulator->GetTargetInfo(&info);
            if (info.value != kInteractionKindRope || info.target.GetKind() != kGameEntityHandleMapEntity ||
                !services->HasRopeComponent(info.target))
                break;
            Matrix44 point = Matrix44::Identity();
            // Checked before anything is stored: a rope without this point leaves the control in
            // Off and its members as they were.
            if (!services->GetTargetPoint(info.target, kRopeDummyId, &point)) break;
            m_rope = info.target;
            m_floorMaterial = FloorMaterialOf(m_rope);
            m_ropeMatrix = point;
            Vector4 below = point.row[3];
            // The fix aims below the rope point by the drop, while the facing is taken from the
            // point unchanged.
            below.y -= kApproachDrop;
            fix->Start(below, point.row[2]);
            zk_float32 speed = 1.0f;
            m_ropeSpeed = services->GetSpeedFactor(m_rope, &speed) ? speed : 1.0f;
            SetState(kStateApproach);
            break;
        }
        case kStateApproach:
            // Ready can be entered only while the fix is still moving. If it ends before a special
            // action may start, the approach is given up.
            if (fix->GetState() == ChrPositionFixCtrl::kStateMoving) {
                if (MayStartSpecialAction(m_owner)) SetState(kStateReady);
            } else {
                SetState(kStateOff);
            }
            break;
        case kStateReady:
            SampleButton();
            if (IsInputTowardsRope()) SetSubState(kSubGrabbing);
            if (status != nullptr && status->GetStatusFlag(ChrStatusFlag::RopeGrab)) {
                // Cleared before attaching, so that one raised flag starts one ride.
                status->SetStatusFlag(ChrStatusFlag::RopeGrab, false);
                // Attach has to come before Play: it gives the player its entity and may first
                // stop an earlier attachment's animation.
                Attach(m_rope, kRopeDummyId, kOwnDummyId);
                if (m_player != nullptr) m_player->Play(kRideAnimation);
                SetState(kStateRiding);
            } else if (IsTap()) {
                SetState(kStateRelease);
            }
            EndFrameInput(frameTime);
            break;
        case kStateRiding:
            SampleButton();
            // Uses the sub-state of the step before, since SetSubState runs further down; a change
            // of speed therefore shows one step later.
            m_rideSpeed = m_subState == kSubFast ? kFastRideSpeed : m_ropeSpeed;
            if (m_player != nullptr) m_player->SetSpeed(m_rideSpeed);
            if (IsTap()) {
                SetState(kStateRelease);
            } else {
                SetSubState(m_holdTime < kTapTime ? kSubGrabbing : kSubFast);
            }
            EndFrameInput(frameTime);
            break;
        case kStateRelease:
            // Release lasts a single local step, so it is notified on its own before Off.
            SetState(kStateOff);
            break;
        default:
            break;
    }
    UpdateAttachment();
    // Runs after UpdateAttachment, because a request served there may have started another
    // animation or stopped the player. A missing player counts as finished.
    if (m_state == kStateRiding && (m_player == nullptr || m_player->IsFinished())) SetState(kStateRelease);
}

void ChrRopeCtrl::RemoteStep() {
    const ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (manipulator != nullptr && manipulator->TestBit3(kBitRemoteRope)) {
        ChrLinkedHandle report;
        manipulator->GetLinkedHandle(&report);
        // Only states the control knows are applied; anything else is a damaged report.
        const zk_int32 state = report.bytes[0];
        const zk_int32 subState = report.bytes[1];
        if (state <= kStateRelease && subState <= kSubFast) {
            // Material and handle are stored before SetState because Notify passes the handle on,
            // and because Off and Release empty it again.
            m_floorMaterial = FloorMaterialOf(report.handle);
            m_rope = report.handle;
            // The state goes first: Off resets the sub-state and would wipe the reported one if
            // the order were swapped.
            SetState(state);
            SetSubState(subState);
        }
    }
    // Repeats on every update while the node is inactive, not just on the change of state.
    if ((m_state == kStateReady || m_state == kStateRiding) &&
        !ChrMotionReads::IsNodeActive(m_owner, kNodeRopeMove)) {
        m_weaponRestored = 1;
        GetChrMapActionServices()->RestoreWeapons(m_owner, 0);
        if (status != nullptr && m_floorMaterial >= 0)
            status->groundByte = static_cast<zk_uint8>(m_floorMaterial);
    }
    UpdateAttachment();
}

void ChrRopeCtrl::RefreshOffset() {
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    Matrix44 own = Matrix44::Identity();
    // The offset is the negated position of the own dummy point: (0, 1.5, 0.2) gives (0, -1.5,
    // -0.2). Without that point the offset is zero.
    if (m_owner->GetDummyPolyMatrix(m_ownDummyId, &own, false)) {
        status->attachOffset = {-own.row[3].x, -own.row[3].y, -own.row[3].z, 0.0f};
    } else {
        status->attachOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void ChrRopeCtrl::Attach(const GameEntityHandle& target, zk_int32 targetDummyId, zk_int32 ownDummyId) {
    if (m_owner == nullptr) return;
    const zk_uint32 kind = target.GetKind();
    // A refused kind returns before Detach, so a direct call with one leaves the present
    // attachment alone.
    if (kind != kGameEntityHandleMapEntity && kind != kGameEntityHandleMapHit) return;
    Detach();
    m_attached = 1;
    m_target = target;
    m_ownDummyId = ownDummyId;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status != nullptr) {
        status->SetStatusFlag(ChrStatusFlag::HighSpeed, true);
        status->ropeAttachHandle = target;
        status->attachPointId = targetDummyId;
    }
    // Needs m_ownDummyId from above and has to run before the player reads attachOffset for the
    // placement.
    RefreshOffset();
    if (m_player != nullptr && status != nullptr) {
        m_player->Attach(target.GetEntity());
        Matrix44 placed = Matrix44::Identity();
        if (m_player->GetDummyPolyMatrix(targetDummyId, status->attachOffset, &placed)) {
            if (ChrTargetRecord* targetRecord = m_owner->GetTargetRecord()) {
                targetRecord->requestedPosition = placed.row[3];
                targetRecord->requestedDirection = placed.row[2];
                targetRecord->requestFlags |= ChrTargetRecord::kRequestPosition;
            }
        }
    }
    if (status != nullptr) ++status->requestCounters[kCounterAttached];
    if (ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy()) proxy->RaiseSuspendCounter();
    // Records that the counters were raised, so that Detach lowers them once.
    m_attachRaised = 1;
}

void ChrRopeCtrl::Detach() {
    // Makes repeated calls harmless, which Attach, Finalize and UpdateAttachment rely on.
    if (m_attached == 0 || m_owner == nullptr) return;
    if (m_attachRaised != 0) {
        if (ChrPhysicalProxy* proxy = m_owner->GetPhysicalProxy()) proxy->LowerSuspendCounter();
        ChrStatusRecord* status = m_owner->GetStatusRecord();
        // Tested because the counter may already have been brought down to 0.
        if (status != nullptr && status->requestCounters[kCounterAttached] > 0)
            --status->requestCounters[kCounterAttached];
        m_attachRaised = 0;
    }
    if (ChrStatusRecord* status = m_owner->GetStatusRecord())
        status->SetStatusFlag(ChrStatusFlag::HighSpeed, false);
    if (m_player != nullptr) m_player->Stop();
    m_target = GameEntityHandle();
    m_attached = 0;
}

void ChrRopeCtrl::UpdateAttachment() {
    // Attach wins when both bits are set. The old attachment is dropped even if Attach then
    // refuses the new target.
    if ((request.flags & ChrRopeRequestRecord::kAttach) != 0) {
        Detach();
        Attach(request.target, request.targetDummyId, request.ownDummyId);
        if (request.animationId >= 0 && m_player != nullptr) m_player->Play(request.animationId);
    } else if ((request.flags & ChrRopeRequestRecord::kDetach) != 0) {
        Detach();
    }
    // Cleared whatever the outcome, so a refused request is not tried again.
    request.flags = 0;
    if (m_attached == 0) return;
    RefreshOffset();
    if (m_target.IsEmpty()) {
        Detach();
        return;
    }
    zk_uint32 flags = 0;
    // A failed flag lookup keeps the attachment; the bit counts only when the service returned
    // flags.
    if (GetChrMapActionServices()->GetStateActFlags(m_target, &flags) && (flags & 0x4u) != 0) Detach();
}
