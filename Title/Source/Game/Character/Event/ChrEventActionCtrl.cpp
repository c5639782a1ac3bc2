/*
 * Runs a character's interaction with a map object as a state machine in which every phase change
 * passes through SetPhase: leave the old phase, enter the new one, notify, then store it. Update
 * picks LocalStep (requests, input, motion nodes) or RemoteStep (a reported phase), and Publish
 * then writes the result to the status record. The sub-action, target, event id and event type
 * must be set before idle is left, because the exit and entry steps read them. Latch bytes
 * remember which counters this object raised, so that raises and lowers stay paired. Until
 * Initialize has set an owner, Update, ForceEnd and SetPhase do nothing.
 */
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Event/ChrEventSubActions.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrEventActionCtrlDetail {
// The counters every interaction holds from its start to its end.
constexpr zk_int32 kApproachCounters[] = {38, 39, 40, 41, 50, 51, 52, 53};

using ChrMotionReads::IsNodeActive;
// The member of each slot, in creation order.
ChrEventSubActionCtrl* Create(zk_int32 slot, ZKKR::ZKAllocator* heap) {
    // The cases must cover each slot below kSubActionCount. A slot without one yields null, which
    // Initialize treats as a failed allocation and answers by tearing everything down.
    switch (slot) {
        case ChrEventActionCtrl::kSubGimmick:
            return new (heap) ChrEventGimmickActionCtrl();
        case ChrEventActionCtrl::kSubKickGimmick:
            return new (heap) ChrEventKickGimmickActionCtrl();
        case ChrEventActionCtrl::kSubKindleBonfire:
            return new (heap) ChrEventKindleBonfireActionCtrl();
        case ChrEventActionCtrl::kSubLightTorch:
            return new (heap) ChrEventLightTorchActionCtrl();
        case ChrEventActionCtrl::kSubBallista:
            return new (heap) ChrEventBallistaActionCtrl();
        case ChrEventActionCtrl::kSubDoor:
            return new (heap) ChrEventDoorActionCtrl();
        case ChrEventActionCtrl::kSubWhiteDoor:
            return new (heap) ChrEventWhiteDoorActionCtrl();
        case ChrEventActionCtrl::kSubPickUpItem:
            return new (heap) ChrEventPickUpItemActionCtrl();
        case ChrEventActionCtrl::kSubLevelUp:
            return new (heap) ChrEventLevelUpActionCtrl();
        default:
            return nullptr;
    }
}
// Null when the owner has no action control. StartFix and LeavePhase then skip the fix, while
// LocalStep ends the approach.
ChrPositionFixCtrl* FixOf(const CharacterCtrl* owner) {
    const CharacterActionCtrl* action = owner->GetActionCtrl();
    return action != nullptr ? action->GetPositionFixCtrl() : nullptr;
}
}  // namespace ChrEventActionCtrlDetail

ChrEventActionCtrl::~ChrEventActionCtrl() {
    Finalize();
}

// Finds the slot by comparing pointers, so it also works for a member put in by ReplaceSubAction.
// The phase is tested as well as the pointer, so idle answers kSubNone whatever m_current holds.
zk_int32 ChrEventActionCtrl::GetSubActionNumber() const {
    if (m_phase == kPhaseIdle || m_current == nullptr) return kSubNone;
    for (zk_int32 i = 0; i < kSubActionCount; ++i)
        if (m_subs[i] == m_current) return i;
    return kSubNone;
}

// Target kinds and event types are separate numberings and must not be mixed: 5 as a kind selects
// the door slot, while 5 as an event type selects the kick slot.
zk_int32 ChrEventActionCtrl::SubActionOfKind(zk_int32 kind) {
    switch (kind) {
        case 5:
        case 6:
            return kSubDoor;
        case 10:
        case 27:
        case 29:
        case 30:
        case 31:
        case 32:
            return kSubPickUpItem;
        case 11:
        case 18:
        case 19:
        case 21:
        case 36:
        case 40:
        case 41:
        case 42:
            return kSubGimmick;
        case 13:
            return kSubKindleBonfire;
        case 17:
            return kSubBallista;
        case 23:
        case 24:
        case 25:
        case 37:
            return kSubWhiteDoor;
        case 26:
        case 33:
            return kSubKickGimmick;
        case 28:
        case 39:
            return kSubLightTorch;
        default:
            return kSubNone;
    }
}

zk_int32 ChrEventActionCtrl::SubActionOfEventType(zk_int32 eventType) {
    // The range test has to come first because the default case below accepts the rest. Type 22 is
    // in range and unlisted, so it goes to the gimmick slot, while 0 or 39 gives kSubNone.
    if (eventType < 1 || eventType > 38) return kSubNone;
    switch (eventType) {
        case 5:
        case 6:
            return kSubKickGimmick;
        case 7:
            return kSubBallista;
        case 8:
            return kSubKindleBonfire;
        case 9:
        case 10:
        case 11:
            return kSubWhiteDoor;
        case 12:
        case 13:
        case 14:
        case 15:
            return kSubLightTorch;
        case 16:
        case 25:
        case 37:
        case 38:
            return kSubPickUpItem;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return kSubDoor;
        case 24:
        case 27:
        case 28:
        case 36:
            return kSubLevelUp;
        default:
            return kSubGimmick;
    }
}

bool ChrEventActionCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    // Set before the loop because Finalize, called when a slot fails, returns early without an
    // owner and takes the allocator from it.
    m_owner = owner;
    for (zk_int32 i = 0; i < kSubActionCount; ++i) {
        m_subs[i] = ChrEventActionCtrlDetail::Create(i, owner->GetAllocator());
        if (m_subs[i] == nullptr) {
            Finalize();
            return false;
        }
    }
    const ChrMapActionServices* services = GetChrMapActionServices();
    // Bone indices are looked up once here and kept, since GetBonePairOffset uses them each time
    // hand targets are published. A negative index marks a bone as missing.
    m_leftBones[0] = static_cast<zk_int16>(services->FindBone(owner, "L_Weapon"));
    m_leftBones[1] = static_cast<zk_int16>(services->FindBone(owner, "L_Hand"));
    m_rightBones[0] = static_cast<zk_int16>(services->FindBone(owner, "R_Weapon"));
    m_rightBones[1] = static_cast<zk_int16>(services->FindBone(owner, "R_Hand"));
    return true;
}

// Clearing m_owner at the end makes a second call do nothing, so the destructor may run after an
// explicit Finalize or a failed Initialize. The owner must still be alive here because its
// allocator frees the members.
void ChrEventActionCtrl::Finalize() {
    if (m_owner == nullptr) return;
    for (zk_int32 i = 0; i < kSubActionCount; ++i) {
        // Bit i of m_borrowed marks a member the caller owns. With m_borrowed at 4 (binary 100),
        // slot 2 is only forgotten and the other slots are destroyed.
        if ((m_borrowed & (1u << i)) == 0) ZKKR::DeleteObject(m_subs[i], m_owner->GetAllocator());
        m_subs[i] = nullptr;
    }
    m_borrowed = 0;
    m_current = nullptr;
    m_target = GameEntityHandle();
    m_owner = nullptr;
}

// Refused outside idle because m_current may point at the member that would be destroyed. The new
// member must outlive its use here, as only the pointer is kept.
void ChrEventActionCtrl::ReplaceSubAction(zk_int32 index, ChrEventSubActionCtrl* member) {
    if (m_owner == nullptr || index < 0 || index >= kSubActionCount || member == nullptr ||
        m_phase != kPhaseIdle)
        return;
    // Only a member made by Initialize is destroyed. When a slot is replaced a second time its bit
    // is already set, so the earlier borrowed member is left to its owner.
    if ((m_borrowed & (1u << index)) == 0) ZKKR::DeleteObject(m_subs[index], m_owner->GetAllocator());
    m_subs[index] = member;
    m_borrowed |= 1u << index;
}

// Builds a snapshot from the current fields. A context taken before a phase change keeps the old
// target and ids even after Clear has wiped the members.
ChrEventContext ChrEventActionCtrl::Context() const {
    ChrEventContext context;
    context.character = m_owner;
    context.target = m_target.GetEntity();
    context.requestId = m_eventId;
    context.kind = m_eventType;
    context.kindAgain = m_eventType;
    return context;
}

// Asks the sub-action for its motion variant and passes it on as the weapon kind for stowing and
// restoring. Without a sub-action the kind is 0.
zk_int32 ChrEventActionCtrl::WeaponKind() const {
    if (m_current == nullptr) return 0;
    return m_current->GetMotionVariant(m_owner, m_target.GetEntity(), m_eventType);
}

void ChrEventActionCtrl::Raise(zk_int32 counter) {
    RaiseStatusCounter(m_owner->GetStatusRecord(), counter);
}

void ChrEventActionCtrl::Lower(zk_int32 counter) {
    LowerStatusCounter(m_owner->GetStatusRecord(), counter);
}

// Forgets the interaction but leaves the phase and the counter latches alone, so counters have to
// be lowered separately, as EnterPhase does for idle.
void ChrEventActionCtrl::Clear() {
    m_current = nullptr;
    m_target = GameEntityHandle();
    m_eventId = -1;
    m_eventType = 0;
}

void ChrEventActionCtrl::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (m_owner == nullptr) return;
    // The flag separates characters driven here from those that follow reports; ForceEnd tests the
    // same flag.
    if (m_owner->GetOperatorModeFlag()) {
        LocalStep();
    } else {
        RemoteStep();
    }
    // Runs after the step, so an interaction that ended in this update has no current sub-action
    // any more and Publish writes nothing for it.
    Publish();
}

void ChrEventActionCtrl::ForceEnd() {
    if (m_owner == nullptr || m_phase == kPhaseIdle || !m_owner->GetOperatorModeFlag()) return;
    // The flag is set even when the phase is already 5, in which case the SetPhase below changes
    // nothing.
    if (ChrStatusRecord* status = m_owner->GetStatusRecord())
        status->SetStatusFlag(ChrStatusFlag::EventEndRequest, true);
    SetPhase(kPhaseLast);
}

void ChrEventActionCtrl::SetPhase(zk_int32 phase) {
    if (m_owner == nullptr) return;
    // A sub-action's answer outside the phases ends the interaction.
    if (phase < kPhaseIdle || phase > kPhaseLast) phase = kPhaseIdle;
    // Asking for the current phase does nothing, which is how a sub-action stays in its phase:
    // UpdatePhase3 returning 3 runs neither the exit nor the entry step again.
    if (phase == m_phase) return;
    // Leaving comes before entering because leaving idle fills m_approach, which entering the
    // approach phase hands to the position fix.
    LeavePhase(m_phase);
    EnterPhase(phase);
    GetChrMapActionServices()->NotifyEventAction(m_owner, m_target, m_eventId, m_eventType, phase);
    // Stored last, so the exit, entry and notify calls above still see the old value through
    // GetPhase.
    m_phase = phase;
}

// Starts from the character's own position (row 3) and facing (row 2) and replaces each only if
// the approach asks for it. An approach that wants neither holds the character where it stands.
void ChrEventActionCtrl::StartFix() {
    ChrPositionFixCtrl* fix = ChrEventActionCtrlDetail::FixOf(m_owner);
    if (fix == nullptr) return;
    Vector4 position = m_owner->GetWorldMatrix().row[3];
    Vector4 facing = m_owner->GetWorldMatrix().row[2];
    if (m_approach.usePosition != 0) position = m_approach.position;
    if (m_approach.useFacing != 0) facing = m_approach.facing;
    fix->Start(position, facing);
}

void ChrEventActionCtrl::LeavePhase(zk_int32 phase) {
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    const ChrEventContext context = Context();
    switch (phase) {
        // Leaving idle is the start of an interaction. The latches make each group of counters go
        // up once, however the interaction later moves between phases.
        case kPhaseIdle:
            if (status != nullptr) {
                status->SetStatusFlag(ChrStatusFlag::EventRunning, true);
                status->eventActionId = m_eventId;
                status->eventActionType = m_eventType;
            }
            if (m_approachRaised == 0) {
                for (zk_int32 counter : ChrEventActionCtrlDetail::kApproachCounters) Raise(counter);
                m_approachRaised = 1;
            }
            if (m_basicRaised == 0) {
                Raise(kCounterBasicA);
                Raise(kCounterBasicB);
                m_basicRaised = 1;
            }
            // Must run before EnterPhase, which reads m_approach. The sub-action sees the new
            // target and ids because the context is built from fields set before SetPhase.
            if (!m_owner->IsModeSpecial() && m_current != nullptr)
                m_current->SetupApproach(&m_approach, context);
            if (m_busyRaised == 0) {
                Raise(kCounterBusy);
                m_busyRaised = 1;
            }
            break;
        case kPhaseApproach: {
            GetChrMapActionServices()->ClearWeaponHoldRequests(m_owner);
            ChrPositionFixCtrl* fix = ChrEventActionCtrlDetail::FixOf(m_owner);
            // Only a fix that is still moving is stopped; one in another state is left as it is.
            if (fix != nullptr && fix->GetState() == ChrPositionFixCtrl::kStateMoving) fix->Stop();
            break;
        }
        case 2:
            if (m_current != nullptr) m_current->ExitPhase2(context);
            break;
        case 3:
            if (m_current != nullptr) m_current->ExitPhase3(context);
            break;
        case 4:
            if (m_current != nullptr) m_current->ExitPhase4(context);
            break;
        case 5:
            if (m_current != nullptr) m_current->ExitPhase5(context);
            break;
        default:
            break;
    }
}

void ChrEventActionCtrl::EnterPhase(zk_int32 phase) {
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrMapActionServices* services = GetChrMapActionServices();
    // Written before the entry hooks run, so a sub-action that reads the status record there
    // already finds the new phase.
    if (status != nullptr) status->eventActionPhase = phase;
    const ChrEventContext context = Context();
    switch (phase) {
        case kPhaseIdle:
            // Each counter is lowered only if its latch says it is still up. Counters 36 and 37
            // may already have been lowered by Publish, and lowering them twice would take away a
            // count raised elsewhere.
            if (m_actionRaised != 0) Lower(kCounterAction);
            if (m_basicRaised != 0) {
                Lower(kCounterBasicA);
                Lower(kCounterBasicB);
            }
            if (m_approachRaised != 0) {
                for (zk_int32 counter : ChrEventActionCtrlDetail::kApproachCounters) Lower(counter);
            }
            if (m_requestRaised != 0) Lower(kCounterEventRequest);
            m_actionRaised = m_basicRaised = m_approachRaised = m_requestRaised = 0;
            services->RestoreAfterAction(m_owner);
            // The busy counter comes down separately, after the restore call, so it is still up
            // while that call runs.
            if (m_busyRaised != 0) Lower(kCounterBusy);
            m_busyRaised = 0;
            DoEventAction(m_eventId, m_target.GetEntity(), m_owner);
            // Reset needs m_current, so it has to come before Clear, which drops the pointer
            // together with the target and ids.
            if (m_current != nullptr) m_current->Reset();
            Clear();
            if (status != nullptr) {
                status->eventActionSpeed = 1.0f;
                status->SetStatusFlag(ChrStatusFlag::EventRunning, false);
            }
            break;
        case kPhaseApproach:
            // Weapons are stowed for the walk and restored on entry to the action phase. An
            // approach that ends early goes to idle instead, where RestoreAfterAction is called.
            services->StowWeapons(m_owner, WeaponKind());
            StartFix();
            break;
        case kPhaseAction: {
            services->RestoreWeapons(m_owner, WeaponKind());
            ChrTargetRecord* target = m_owner->GetTargetRecord();
            if (target != nullptr && m_approach.usePosition != 0) {
                const Vector4& at = m_owner->GetWorldMatrix().row[3];
                const Vector4& to = m_approach.position;
                // The tolerances differ greatly: 0.01 off along x requests a move, while 0.5 off
                // in height alone does not, as it is within the 1.0 allowed.
                const bool onSpot = std::fabs(at.x - to.x) <= kOnSpotHorizontal &&
                                    std::fabs(at.z - to.z) <= kOnSpotHorizontal &&
                                    std::fabs(at.y - to.y) <= kOnSpotHeight;
                if (!onSpot) {
                    target->requestedPosition = to;
                    target->requestFlags |= ChrTargetRecord::kRequestPosition;
                }
            }
            if (target != nullptr && m_approach.useFacing != 0)
                target->requestedDirection = m_approach.facing;
            if (m_current != nullptr) m_current->EnterPhase2(context);
            break;
        }
        case 3:
            if (m_current != nullptr) m_current->EnterPhase3(context);
            break;
        case 4:
            if (m_current != nullptr) m_current->EnterPhase4(context);
            break;
        case 5:
            if (m_current != nullptr) m_current->EnterPhase5(context);
            break;
        default:
            break;
    }
}

// Steps a character driven here, with at most one transition asked for per call. The context is
// taken before any change, so it describes the interaction as it was when the step began.
void ChrEventActionCtrl::LocalStep() {
    using namespace ChrEventActionCtrlDetail;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrTargetRecord* target = m_owner->GetTargetRecord();
    ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    ChrMapActionServices* services = GetChrMapActionServices();
    const ChrEventContext context = Context();
    switch (m_phase) {
        case kPhaseIdle: {
            // A request in the target record is looked at before the player's input. It carries an
            // action type and an event id, skips the MayStartAction and Accept checks, and holds
            // counter 35 until idle.
            if (target != nullptr && (target->requestFlags & ChrTargetRecord::kRequestInputCancel) != 0) {
                const zk_int32 type = ActionTypeToCode(target->eventPairA[0]);
                const zk_int32 sub = SubActionOfEventType(type);
                // A type without a sub-action falls through to the input check below instead of
                // ending the step.
                if (sub != kSubNone) {
                    m_current = m_subs[sub];
                    m_target = target->handle;
                    m_eventId = target->eventPairA[1];
                    m_eventType = type;
                    if (m_requestRaised == 0) {
                        Raise(kCounterEventRequest);
                        m_requestRaised = 1;
                    }
                    SetPhase(kPhaseApproach);
                    break;
                }
            }
            if (manipulator == nullptr || !manipulator->TestBit2(kBitInteract)) break;
            ChrTargetInfo info;
            manipulator->GetTargetInfo(&info);
            // A value of -1 means there is no target to interact with.
            if (info.value == -1 || !MayStartAction(m_owner)) break;
            const zk_int32 sub = SubActionOfKind(info.value);
            if (sub == kSubNone) {
                // The event system both checks and runs an interaction no sub-action takes.
                GameEntity* object = info.target.GetEntity();
                if (CanDoEventAction(info.value, object, m_owner)) DoEventAction(info.value, object, m_owner);
                break;
            }
            ChrEventRequest request;
            request.id = info.value;
            request.target = info.target.GetEntity();
            // The sub-action turns the target kind into an event type, or refuses with 0. After a
            // refusal nothing has been stored or raised, so the character simply stays idle.
            const zk_int32 type = m_subs[sub]->Accept(m_owner, request);
            if (type == 0) break;
            // All four fields are set before SetPhase because leaving idle copies the ids to the
            // status record and builds the context from them.
            m_current = m_subs[sub];
            m_target = info.target;
            m_eventId = info.value;
            m_eventType = type;
            SetPhase(kPhaseApproach);
            break;
        }
        case kPhaseApproach: {
            ChrPositionFixCtrl* fix = FixOf(m_owner);
            // Without a fix, or once it has stopped, the spot cannot be reached any more, so the
            // interaction ends and the end request is set.
            if (fix == nullptr || fix->GetState() == ChrPositionFixCtrl::kStateStopped) {
                if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::EventEndRequest, true);
                SetPhase(kPhaseIdle);
            } else if (target != nullptr &&
                       (target->requestFlags &
                        (ChrTargetRecord::kRequestEvent | ChrTargetRecord::kRequestEventPhase5)) != 0) {
                SetPhase(kPhaseIdle);
            } else if (manipulator != nullptr && manipulator->TestBit2(kBitBreakOff) &&
                       m_approach.placeAtOnce == 0) {
                SetPhase(kPhaseIdle);
            } else if (IsNodeActive(m_owner, kNodeBasicMove) || IsNodeActive(m_owner, kNodeIdle)) {
                // The sub-action gets m_approach by pointer and may change it. A true answer
                // restarts the fix from the updated values; it does not decide whether the action
                // may start, which the next line does.
                if (m_current != nullptr && m_current->IsApproachReady(&m_approach, context)) StartFix();
                if (MayStartSpecialAction(m_owner)) SetPhase(kPhaseAction);
            } else {
                SetPhase(kPhaseIdle);
            }
            break;
        }
        case kPhaseAction: {
            // Phase 5 is the fallback: if the event motion is no longer active, the interaction
            // goes to its last phase without asking the sub-action.
            zk_int32 next = kPhaseLast;
            if (IsNodeActive(m_owner, kNodeEventAction) && m_current != nullptr) {
                const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
                // Both the fade flag bit and the reaction node are needed, so the object reacts
                // only in the part of the motion that is marked for it.
                if ((motion->FadeFlagWord() & kGimmickReactBit) != 0 &&
                    IsNodeActive(m_owner, kNodeGimmickReact))
                    services->ReactGimmick(m_target, m_owner);
                next = m_current->UpdatePhase2(context);
            }
            SetPhase(next);
            break;
        }
        case 3:
            // The sub-action's answer is the next phase: its own number to stay, another to move
            // on, 0 to end. Without a sub-action the interaction ends.
            SetPhase(m_current != nullptr ? m_current->UpdatePhase3(context) : kPhaseIdle);
            break;
        case 4:
            SetPhase(m_current != nullptr ? m_current->UpdatePhase4(context) : kPhaseIdle);
            break;
        case 5:
            SetPhase(m_current != nullptr ? m_current->UpdatePhase5(context) : kPhaseIdle);
            break;
        default:
            break;
    }
}

// Follows the reported phase directly, so phases can be skipped: going from 0 to 3 leaves idle and
// enters 3 without the approach or EnterPhase2 ever running.
void ChrEventActionCtrl::RemoteStep() {
    using namespace ChrEventActionCtrlDetail;
    ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    if (manipulator != nullptr && manipulator->TestBit3(kBitRemoteEvent)) {
        // The report: the target, the event id (value), the event type and the phase (words).
        ChrTargetInfo report;
        manipulator->GetTargetInfo(&report);
        const zk_int32 type = report.words[0];
        if (!(report.target == m_target) || report.value != m_eventId || type != m_eventType) {
            // The old interaction is ended first, while its sub-action, target and ids are still
            // in place. Entering idle clears those fields, so the new ones can only be written
            // afterwards.
            SetPhase(kPhaseIdle);
            const zk_int32 sub = SubActionOfEventType(type);
            if (sub == kSubNone) {
                Clear();
                return;
            }
            m_current = m_subs[sub];
            m_target = report.target;
            m_eventId = report.value;
            m_eventType = type;
        }
        SetPhase(report.words[1]);
        return;
    }
    // Without a report, an action moves to its last phase and then ends once the event motion is
    // inactive. If the motion is already inactive, both lines act in one call, taking 2 to 5 to 0
    // and running the exit of 2 and the entry and exit of 5.
    if (m_phase == kPhaseAction) SetPhase(kPhaseLast);
    if (!IsNodeActive(m_owner, kNodeEventAction)) SetPhase(kPhaseIdle);
}

Vector4 ChrEventActionCtrl::GetBonePairOffset(bool right) const {
    const zk_int16* bones = right ? m_rightBones : m_leftBones;
    const Vector4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_owner == nullptr || bones[0] < 0 || bones[1] < 0) return zero;
    const ChrMapActionServices* services = GetChrMapActionServices();
    Vector4 weapon;
    Vector4 hand;
    if (!services->GetBoneModelPosition(m_owner, bones[0], &weapon) ||
        !services->GetBoneModelPosition(m_owner, bones[1], &hand))
        return zero;
    const Vector4 d = {weapon.x - hand.x, weapon.y - hand.y, weapon.z - hand.z, 0.0f};
    const Matrix44& world = m_owner->GetWorldMatrix();
    // Rotates the model-space offset by the three axis rows only; the translation row is left out
    // because this is a direction. With row 0 at (0, 0, -1), an offset of (1, 0, 0) becomes (0, 0,
    // -1).
    return {d.x * world.row[0].x + d.y * world.row[1].x + d.z * world.row[2].x,
            d.x * world.row[0].y + d.y * world.row[1].y + d.z * world.row[2].y,
            d.x * world.row[0].z + d.y * world.row[1].z + d.z * world.row[2].z, 0.0f};
}

void ChrEventActionCtrl::Publish() {
    using namespace ChrEventActionCtrlDetail;
    if (m_current == nullptr) return;
    ChrStatusRecord* status = m_owner->GetStatusRecord();
    if (status == nullptr) return;
    const ChrEventContext context = Context();
    // Refreshed on each update because the rate may change during the interaction; entering idle
    // puts it back to 1.
    status->eventActionSpeed = m_current->GetPlayRate(context);
    if (!m_owner->IsModeSpecial()) {
        ChrEventHandTargets hands;
        m_current->GetHandTargets(&hands, context);
        status->SetStatusFlag(ChrStatusFlag::HandIk, hands.valid != 0);
        if (hands.valid != 0) {
            // The weapon-to-hand offset is added to each target, so an offset of (0, 0.1, 0) and a
            // left target at height 1.0 give 1.1. The w value comes unchanged from the sub-action.
            const Vector4 left = GetBonePairOffset(false);
            const Vector4 right = GetBonePairOffset(true);
            status->leftHandIkTarget = {left.x + hands.left.x, left.y + hands.left.y, left.z + hands.left.z,
                                        hands.left.w};
            status->rightHandIkTarget = {right.x + hands.right.x, right.y + hands.right.y,
                                         right.z + hands.right.z, hands.right.w};
        }
    }
    // Counter 72 goes up once, when the sub-action is both cancellable and released, and stays up
    // until idle.
    if (m_actionRaised == 0 && m_current->IsCancellable() && m_current->IsReleased()) {
        Raise(kCounterAction);
        m_actionRaised = 1;
    }
    status->eventActionTarget = m_target;
    // Counters 36 and 37 are given back as soon as the event motion has settled, before the
    // interaction ends. Clearing the latch keeps the idle entry from lowering them again.
    if (m_basicRaised != 0 &&
        ChrMotionStateRecord::IsSettled(ChrMotionReads::GetNodeState(m_owner, kNodeEventAction))) {
        Lower(kCounterBasicA);
        Lower(kCounterBasicB);
        m_basicRaised = 0;
    }
    if (m_current->IsCancelRequested()) status->SetStatusFlag(ChrStatusFlag::EventEndRequest, true);
}
