/*
 * Runs a character's climb as a state machine: off, waiting for the ladder's model, snapping to a
 * rung, approaching an end, and on the ladder. Mount reads the ladder's geometry and answers with
 * the state to enter, and SetState does the entry and exit work, so each mount has to pass its
 * result on to SetState. Update picks the local or the remote step by the operator mode flag and
 * then publishes the outcome to the status record. A registry ticket stands for the character's
 * place among the climbers on one ladder. Request counters are raised and lowered in pairs,
 * guarded by a flag per group.
 */
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"

#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrHandRoutines.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace ChrLadderCtrlDetail {
// Request counters.
constexpr zk_int32 kCounterHold = 35;
constexpr zk_int32 kCounterClimb = 50;
constexpr zk_int32 kCounterAttached = 59;
constexpr zk_int32 kCounterAction = 96;
constexpr zk_int32 kGroupA[] = {51, 52, 53, 36, 37};
constexpr zk_int32 kGroupB[] = {38, 38, 39, 40, 41};
// The hand routines' type for both hands.
constexpr zk_int32 kBothHands = 3;
// Motion node slots.
constexpr zk_int32 kNodeLadder = 16;
constexpr zk_int32 kNodeSlideLoop = 18;
constexpr zk_int32 kNodeLadderIdle = 19;
// Manipulator request bits.
constexpr zk_int32 kBitDash = 1;
constexpr zk_int32 kBitUp = 2;
constexpr zk_int32 kBitDown = 3;
constexpr zk_int32 kBitInteraction = 16;
constexpr zk_int32 kBitRemoteAbort = 20;
constexpr zk_int32 kBitRemoteExitTop = 21;
constexpr zk_int32 kBitRemoteExitBottom = 22;
constexpr zk_int32 kBitRemoteTopExit = 23;
// Hits that never make a character let go.
constexpr zk_int32 kDamageKindKeepA = 20;
constexpr zk_int32 kDamageKindKeepB = 22;
constexpr zk_int32 kReactionKindBottomEnds = 18;
constexpr zk_int32 kGuardCounter = 20;
constexpr zk_float32 kTopExitDashTime = 0.2f;
constexpr zk_float32 kSpeedEpsilon = 0.01f;
constexpr zk_float32 kBottomExitRise = 0.3f;
// The navigation search range on a ladder and off it.
constexpr zk_float32 kSearchOnLadder = 2.0f;
constexpr zk_float32 kSearchOff = 10.0f;

bool GetFlag(const ChrStatusRecord* status, ChrStatusFlag n) {
    return status != nullptr && status->GetStatusFlag(n);
}
Vector4 Offset(const Vector4& p, const Vector4& d, zk_float32 scale) {
    return {p.x + d.x * scale, p.y + d.y * scale, p.z + d.z * scale, p.w};
}
}  // namespace ChrLadderCtrlDetail

// Gives the ticket back, or the registry would keep an entry for a climber that no longer exists.
ChrLadderCtrl::~ChrLadderCtrl() {
    Unregister();
}

zk_int32 ChrLadderCtrl::RungCount(zk_float32 fromY, zk_float32 toY) {
    // Rounding to whole centimetres comes before the division, so a ladder of 3.9999 m counts as
    // 400 / 40 = 10 rungs and not 9. The division then drops a started rung: 4.39 m also gives 10.
    // The order of the two heights does not matter.
    const zk_int32 centimetres = static_cast<zk_int32>(::RoundHalfAway(std::fabs(toY - fromY) * 100.0f));
    return centimetres / 40;
}

zk_int32 ChrLadderCtrl::RungFromHeight(zk_float32 y, zk_float32 baseY, zk_int32 rungSpan) {
    // The rung is that of the character's upper end, which is why the span is added. At 1.2 m
    // above the base with a span of 3, d is 12, 120 / 40 gives 3, and 3 + 3 - 1 is rung 5. At 1.0
    // m the sum 2.5 + 3 is cut to 5, giving rung 4. A height below the base counts like the same
    // distance above it.
    const zk_int32 d = static_cast<zk_int32>(::RoundHalfAway(std::fabs(y - baseY) * 10.0f));
    return static_cast<zk_int32>(static_cast<zk_float32>(d * 10) / 40.0f +
                                 static_cast<zk_float32>(rungSpan)) -
           1;
}

bool ChrLadderCtrl::Initialize(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    m_owner = owner;
    ChrStatusRecord* status = Status();
    // A character that starts up with the ladder action is put back on the ladder named in its
    // status record, without an approach. Mount may still answer with off or waiting, so its
    // result decides the state.
    if (status != nullptr && status->startUpType == kLadderActionId) {
        SetState(Mount(status->ladderHandle, kMountBottom, kStateSnap));
    } else {
        SetState(kStateOff);
    }
    return true;
}

void ChrLadderCtrl::Finalize() {
    Unregister();
    m_owner = nullptr;
}

void ChrLadderCtrl::Unregister() {
    // Ticket 0 means not registered, which makes repeated calls harmless.
    if (m_ticket == 0) return;
    if (ChrLadderOccupancy* registry = GetChrLadderOccupancy()) registry->Leave(m_ticket);
    m_ticket = 0;
}

ChrStatusRecord* ChrLadderCtrl::Status() const {
    return m_owner != nullptr ? m_owner->GetStatusRecord() : nullptr;
}

ChrManipulator* ChrLadderCtrl::GetManipulator() const {
    ChrManipulator* manipulator = GetCharacterManipulator(m_owner);
    // A manipulator without request bits is treated as none, so callers can test bits after a
    // single null check.
    return manipulator != nullptr && manipulator->GetRequestBits() != nullptr ? manipulator : nullptr;
}

GameEntity* ChrLadderCtrl::GetLadder() const {
    // The registry's entry comes first while a ticket is held; the stored handle serves characters
    // that have no ticket.
    const ChrLadderOccupancy* registry = m_ticket != 0 ? GetChrLadderOccupancy() : nullptr;
    if (registry != nullptr) {
        if (const ChrLadderOccupancy::Entry* entry = registry->Find(m_ticket)) return entry->ladder;
    }
    return m_ladderHandle.GetEntity();
}

Vector4 ChrLadderCtrl::OwnerPosition() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_owner != nullptr) m_owner->GetPosition(&position);
    return position;
}

zk_int32 ChrLadderCtrl::GetRungSpan() const {
    const void* row = m_owner != nullptr ? m_owner->GetMoveRow() : nullptr;
    return row != nullptr ? ReadRow(row, ChrMoveParamRow::kLadderRungSpan) : 0;
}

bool ChrLadderCtrl::IsNodeActive(zk_int32 slot) const {
    return ChrMotionReads::IsNodeActive(m_owner, slot);
}

void ChrLadderCtrl::SetSearchRange(zk_float32 range) const {
    if (ChrNaviGraphLocationComponent* navi =
            m_owner != nullptr ? m_owner->GetNaviLocationComponent() : nullptr)
        navi->SetSearchRange(range);
}

bool ChrLadderCtrl::DashAllowed() const {
    // Reads the dash state stored by the current step, so it has to be called after m_dashHeld is
    // updated. A character without a stamina control is never held back by exhaustion.
    if (m_dashHeld == 0) return false;
    CharacterActionCtrl* action = m_owner != nullptr ? m_owner->GetActionCtrl() : nullptr;
    const ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr;
    return stamina == nullptr || stamina->GetExhaustionTimer() <= 0.0f;
}

bool ChrLadderCtrl::IsRungFree(zk_int32 rung) const {
    // Characters in the special mode ignore the other climbers; Mount takes no ticket for them
    // either.
    if (m_owner != nullptr && m_owner->IsModeSpecial()) return true;
    // Without a ticket (nobody to ask about) the way is free.
    const ChrLadderOccupancy* registry = m_ticket != 0 ? GetChrLadderOccupancy() : nullptr;
    return registry == nullptr || registry->IsClear(rung, m_ticket);
}

// ---- Counter groups

void ChrLadderCtrl::RaiseGroup(zk_uint8& flag, const zk_int32* counters, zk_int32 count) {
    // The flag records whether this object has raised the group. The counter's own value could not
    // tell, since it may include raises from elsewhere. A second raise without it would leave the
    // counter too high after one lowering.
    if (flag != 0) return;
    for (zk_int32 i = 0; i < count; ++i) RaiseStatusCounter(Status(), counters[i]);
    flag = 1;
}

void ChrLadderCtrl::LowerGroup(zk_uint8& flag, const zk_int32* counters, zk_int32 count) {
    // Lowers only what this object raised, so SetState can call it from any state.
    if (flag == 0) return;
    for (zk_int32 i = 0; i < count; ++i) LowerStatusCounter(Status(), counters[i]);
    flag = 0;
}

void ChrLadderCtrl::RaiseGroupA() {
    RaiseGroup(m_groupARaised, ChrLadderCtrlDetail::kGroupA, 5);
}
void ChrLadderCtrl::LowerGroupA() {
    LowerGroup(m_groupARaised, ChrLadderCtrlDetail::kGroupA, 5);
}
void ChrLadderCtrl::RaiseGroupB() {
    RaiseGroup(m_groupBRaised, ChrLadderCtrlDetail::kGroupB, 5);
}
void ChrLadderCtrl::LowerGroupB() {
    LowerGroup(m_groupBRaised, ChrLadderCtrlDetail::kGroupB, 5);
}

// ---- Mount, attach, detach

zk_int32 ChrLadderCtrl::Mount(const GameEntityHandle& handle, zk_int32 kind, zk_int32 nextState) {
    using namespace ChrLadderCtrlDetail;
    GameEntity* ladder = handle.GetEntity();
    // Fails before the new handle is stored, so m_ladderHandle still names the earlier ladder.
    if (ladder == nullptr || GetMapObjGimmickComponent(ladder) == nullptr) return kStateOff;
    m_ladderHandle = handle;
    // Attaches at once and leaves the geometry, rungs and ticket for a later call. The waiting
    // state calls Mount again on each update, always with kMountBottom and kStateSnap, so the end
    // and the next state asked for here are not kept.
    if (!IsMapObjModelLoaded(ladder)) {
        Attach();
        return kStateWaitingForModel;
    }
    Matrix44 bottom = Matrix44::Identity();
    Matrix44 top = Matrix44::Identity();
    // A ladder model without its two ends cannot be climbed.
    if (!GetMapObjDummyPolyMatrix(ladder, kDummyBottom, &bottom) ||
        !GetMapObjDummyPolyMatrix(ladder, kDummyTop, &top))
        return kStateOff;
    const bool atBottom = kind == kMountBottom;
    m_entryPose = atBottom ? bottom : top;
    // Row 3 is the position and row 2 the facing. The entry point is moved backwards along the
    // facing, by a distance that depends on the end, so the character stands in front of the
    // rungs.
    m_entryPose.row[3] =
        Offset(m_entryPose.row[3], m_entryPose.row[2], -(atBottom ? kBottomEntryBack : kTopEntryBack));
    // The base is the bottom end even for a mount at the top, because rung numbers are counted
    // from there.
    m_ladderBase = bottom.row[3];
    m_mountedAtTop = atBottom ? 0 : 1;
    m_topRung = RungCount(bottom.row[3].y, top.row[3].y);
    // At the top the rung is taken from the ladder's length, not from the character's height,
    // which need not match a rung before the approach is done.
    m_currentRung = atBottom ? RungFromHeight(OwnerPosition().y, m_ladderBase.y, GetRungSpan()) : m_topRung;

    const bool special = m_owner != nullptr && m_owner->IsModeSpecial();
    // A ticket already held is kept, so mounting again does not enter the registry twice.
    if (!special && m_ticket == 0 && m_owner != nullptr)
        if (ChrLadderOccupancy* registry = GetChrLadderOccupancy()) m_ticket = registry->Enter(ladder, m_owner);
    m_floorMaterial = special ? static_cast<zk_int8>(-1) : GetMapObjFloorMaterial(ladder);

    if (ChrStatusRecord* status = Status()) {
        status->ladderParamWord = GetMapObjParamWord(ladder);
        const MapObjReactionData* reaction = GetMapObjReactionData(ladder);
        status->SetStatusFlag(ChrStatusFlag::BottomEndsClimb,
                              reaction != nullptr && reaction->kind == kReactionKindBottomEnds);
        status->ladderStart = static_cast<zk_uint8>(m_mountedAtTop);
        // A floor material of -1 arrives in the unsigned byte as 255.
        status->ladderByte = static_cast<zk_uint8>(m_floorMaterial);
    }
    // An approach attaches later, when SetState enters kStateOnLadder; the other targets attach
    // right away.
    if (nextState != kStateApproach) Attach();
    return nextState;
}

void ChrLadderCtrl::Attach() {
    using namespace ChrLadderCtrlDetail;
    // Guards the three raises below, which Detach undoes one for one. Running them twice would
    // leave the proxy's counters up after the climb.
    if (m_attached != 0) return;
    m_attached = 1;
    // Dash state left over from an earlier climb could look like a short press just released, and
    // TopExitTest would let go of the ladder at once.
    m_dashHeld = 0;
    m_dashHeldPrevious = 0;
    m_detachRequest = 0;
    m_dashTime = 0.0f;
    SetStatusRecordFlag(Status(), ChrStatusFlag::LadderStart, true);
    if (ChrPhysicalProxy* proxy = m_owner != nullptr ? m_owner->GetPhysicalProxy() : nullptr) {
        proxy->RaiseTeleportCounter();
        proxy->RaiseSuspendCounter();
    }
    RaiseStatusCounter(Status(), kCounterAttached);
    // Starting from the present height keeps the first ClimbStep from measuring a huge speed
    // against the height of an earlier climb.
    m_lastHeight = OwnerPosition().y;
}

void ChrLadderCtrl::Detach() {
    using namespace ChrLadderCtrlDetail;
    // Leaves m_state alone. After a let-go during the climb, the next on-ladder step finds
    // m_attached at 0 and moves to kStateOff, which finishes the cleanup. The guard makes the
    // second call from there do nothing.
    if (m_attached == 0) return;
    m_attached = 0;
    m_sliding = 0;
    if (ChrStatusRecord* status = Status()) {
        status->ladderEnd = kExitLetGo;
        status->SetStatusFlag(ChrStatusFlag::SubAction, true);
    }
    LowerStatusCounter(Status(), kCounterAttached);
    if (ChrPhysicalProxy* proxy = m_owner != nullptr ? m_owner->GetPhysicalProxy() : nullptr) {
        proxy->LowerTeleportCounter();
        proxy->LowerSuspendCounter();
    }
}

// ---- States

void ChrLadderCtrl::SetState(zk_int32 state) {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    CharacterActionCtrl* action = m_owner != nullptr ? m_owner->GetActionCtrl() : nullptr;
    ChrEventTriggerCtrl* triggers = m_owner != nullptr ? m_owner->GetEventTriggerCtrl() : nullptr;
    // Exit work comes first and depends on the old state. The block count has no flag of its own;
    // it stays balanced because the approach is both entered and left through this method.
    if (m_state == kStateApproach) {
        LowerGroup(m_climbRaised, &kCounterClimb, 1);
        LowerGroupB();
        if (triggers != nullptr) triggers->LowerBlockCount();
    }
    if (m_state == kStateOnLadder) LowerGroup(m_holdRaised, &kCounterHold, 1);
    switch (state) {
        case kStateOff:
            // This state can be entered from any other, including a failed mount, so the steps
            // that lower, detach or unregister do nothing when there is nothing to undo.
            Detach();
            LowerGroupA();
            LowerGroupB();
            LowerGroup(m_holdRaised, &kCounterHold, 1);
            // The hands come back as they were before the climb.
            if (m_owner != nullptr) RestoreHandWeaponDisplay(m_owner);
            LowerGroup(m_actionRaised, &kCounterAction, 1);
            Unregister();
            // Only the ladder's own action id is given back; another start-up type is not ours.
            if (status != nullptr && status->startUpType == kLadderActionId) status->startUpType = 0;
            m_climbState = kClimbIdle;
            break;
        case kStateApproach:
            if (triggers != nullptr) triggers->RaiseBlockCount();
            if (ChrPositionFixCtrl* fix = action != nullptr ? action->GetPositionFixCtrl() : nullptr)
                fix->Start(m_entryPose.row[3], m_entryPose.row[2]);
            // Group A and the action counter stay raised until kStateOff, while group B and the
            // climb counter last only as long as the approach. Mounts that skip the approach do
            // not raise group A.
            RaiseGroupA();
            // Both hands put their weapons away for the climb.
            if (m_owner != nullptr) SwitchHandWeapons(m_owner, kBothHands);
            RaiseGroup(m_actionRaised, &kCounterAction, 1);
            RaiseGroupB();
            RaiseGroup(m_climbRaised, &kCounterClimb, 1);
            break;
        case kStateOnLadder:
            RaiseGroup(m_actionRaised, &kCounterAction, 1);
            RaiseGroup(m_holdRaised, &kCounterHold, 1);
            // On the rungs both hands stay empty.
            if (m_owner != nullptr) SetHandWeaponDisplay(m_owner, kBothHands);
            // After an approach this is where the character attaches. For mounts that attached
            // earlier the call does nothing.
            Attach();
            // Update clears this at its start, so it marks only the update in which the ladder was
            // entered.
            m_enteredState4 = 1;
            break;
        default:
            break;
    }
    // Stored after the exit and entry work, because the tests above still need the old state.
    m_state = state;
    if (status != nullptr) status->ladderStateByte = static_cast<zk_uint8>(state);
}

void ChrLadderCtrl::OnDamage(zk_int32 damageKind) {
    using namespace ChrLadderCtrlDetail;
    if (damageKind == kDamageKindKeepA || damageKind == kDamageKindKeepB) return;
    if (GetFlag(Status(), ChrStatusFlag::Dead) || m_state == kStateOff) return;
    // Only a note; the on-ladder step acts on it. A hit during the approach is forgotten, since
    // Attach clears the request when the climb begins.
    m_detachRequest = 1;
}

void ChrLadderCtrl::RefreshRung() {
    // The climb and slide steps read m_currentRung but do not change it. Update does not call this
    // method, so its caller has to, or the rung stays where the mount put it.
    if (m_state != kStateOnLadder) return;
    m_currentRung = RungFromHeight(OwnerPosition().y, m_ladderBase.y, GetRungSpan());
}

bool ChrLadderCtrl::OccupiesRung(const CharacterCtrl* asker, zk_int32 rung) const {
    CharacterActionCtrl* askerAction = asker != nullptr ? asker->GetActionCtrl() : nullptr;
    // The asker's own ladder control, which supplies its span and, if it is attached, its rung. An
    // asker without one counts with a span of 0.
    const ChrLadderCtrl* m = askerAction != nullptr ? askerAction->GetLadderCtrl() : nullptr;
    const zk_int32 askerSpan = m != nullptr ? m->GetRungSpan() : 0;
    const zk_int32 c = m_currentRung;
    const zk_int32 ownBottom = c - GetRungSpan();
    if (m != nullptr && m->IsAttached()) {
        const zk_int32 mine = m->m_currentRung;
        const zk_int32 mineBottom = mine - askerSpan;
        // Spans that already overlap never block each other, or neither could move away. From
        // above, the spans overlap when this one's reaches below the asker's rung (the asker's
        // bottom is then below this rung as well).
        if (c < mine && mineBottom < c) return false;
        // Example with both spans 2: an asker on rung 10 and this character on 11 share a rung (9
        // < 10 and 8 < 11), so there is no block. With this character on 12 its lower limit is 10,
        // the spans only touch, and the normal test below decides.
        if (c >= mine && ownBottom < mine && mineBottom < c) return false;
    }
    // The rung asked about is the asker's upper one, so the blocked range grows by the asker's
    // span. With this character on rung 10 and both spans 2, the limits are 8 and 12: rungs 9 to
    // 11 are refused, and 12 is free because its lower limit just touches rung 10.
    zk_int32 top = c + askerSpan;
    zk_int32 bottom = ownBottom;
    // A moving climber also claims the next rung in its direction, so two characters cannot head
    // for the same one. In the example above, climbing up raises the limit to 13 and rung 12 is
    // refused too.
    if (m_climbState == kClimbUp) {
        top += 1;
    } else if (m_climbState == kClimbDown) {
        bottom -= 1;
    } else if (m_climbState == kClimbIdle) {
        // Without climb input the measured speed still counts, as the body may be finishing a
        // step. An armed slide claims the rung below before it moves.
        if (m_verticalSpeed > ChrLadderCtrlDetail::kSpeedEpsilon) top += 1;
        if (m_verticalSpeed < -ChrLadderCtrlDetail::kSpeedEpsilon || m_slideArmed != 0) bottom -= 1;
    }
    return bottom < rung && rung < top;
}

// ---- The per-frame step

void ChrLadderCtrl::Update(zk_float32 frameTime) {
    using namespace ChrLadderCtrlDetail;
    if (m_owner == nullptr) return;
    CharacterActionCtrl* action = m_owner->GetActionCtrl();
    // The steps below use the action control and its position fix without testing them again, so
    // this check must stay ahead of them.
    if (action == nullptr || action->GetPositionFixCtrl() == nullptr ||
        m_owner->GetEventTriggerCtrl() == nullptr)
        return;
    m_enteredState4 = 0;
    if (m_owner->GetOperatorModeFlag()) {
        LocalStep(frameTime);
    } else {
        RemoteStep(frameTime);
    }
    // Runs after either step, even one that returned early, so the flags describe the state this
    // update ended in.
    Publish();
}

void ChrLadderCtrl::Publish() {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    if (status == nullptr) return;
    const ChrLadderOccupancy* registry = m_ticket != 0 ? GetChrLadderOccupancy() : nullptr;
    if (registry != nullptr) {
        // Initialize reads this handle back when a character starts up on a ladder.
        status->ladderHandle = m_ladderHandle;
        const CharacterLockTargetCtrl* lock = m_owner->GetLockTargetCtrl();
        const TargetCtrl* target = lock != nullptr ? lock->GetLockedTarget() : nullptr;
        const CharacterCtrl* t = target != nullptr ? CharacterCtrl::CastFrom(target->GetEntity()) : nullptr;
        status->SetStatusFlag(ChrStatusFlag::LadderAboveTaken,
                              !registry->IsClear(m_currentRung + 1, m_ticket));
        status->SetStatusFlag(ChrStatusFlag::LadderBelowTaken,
                              !registry->IsClear(m_currentRung - 1, m_ticket));
        status->SetStatusFlag(ChrStatusFlag::TargetOnLadder,
                              t != nullptr && registry->IsUsedByOther(m_ticket, t));
        status->SetStatusFlag(ChrStatusFlag::TargetAbove,
                              t != nullptr && registry->OverlapsOther(m_ticket, m_currentRung + 1, t));
        status->SetStatusFlag(ChrStatusFlag::TargetBelow,
                              t != nullptr && registry->OverlapsOther(m_ticket, m_currentRung - 1, t));
    } else {
        // Without a registry place nothing can be known about neighbours, and flags from an
        // earlier climb must not linger.
        for (ChrStatusFlag flag :
             {ChrStatusFlag::LadderAboveTaken, ChrStatusFlag::LadderBelowTaken, ChrStatusFlag::TargetOnLadder,
              ChrStatusFlag::TargetAbove, ChrStatusFlag::TargetBelow})
            status->SetStatusFlag(flag, false);
    }
    // Being on a ladder includes waiting and approaching; the attached flag tells whether the
    // character really holds on.
    status->SetStatusFlag(ChrStatusFlag::OnLadder, m_state != kStateOff);
    status->SetStatusFlag(ChrStatusFlag::LadderAttached, m_attached != 0);
}

bool ChrLadderCtrl::TakeMountRequest(GameEntityHandle* handle, zk_int32* kind) const {
    const ChrManipulator* manipulator = GetManipulator();
    if (manipulator == nullptr || !manipulator->TestBit2(ChrLadderCtrlDetail::kBitInteraction)) return false;
    ChrTargetInfo info;
    manipulator->GetTargetInfo(&info);
    // The interaction's value doubles as the mount kind. Other interactions are left alone, and
    // the outputs are written only on success.
    if (info.value != kMountBottom && info.value != kMountTop) return false;
    *handle = info.target;
    *kind = info.value;
    return true;
}

void ChrLadderCtrl::LocalStep(zk_float32 frameTime) {
    switch (m_state) {
        case kStateOff: {
            GameEntityHandle handle;
            zk_int32 kind = 0;
            if (!TakeMountRequest(&handle, &kind)) return;
            if (m_owner->GetOperatorModeFlag() && !MayStartAction(m_owner)) return;
            SetState(Mount(handle, kind, kStateApproach));
            return;
        }
        case kStateWaitingForModel:
            SetState(Mount(m_ladderHandle, kMountBottom, kStateSnap));
            return;
        case kStateSnap: {
            // The result is capped at the top rung, because a character placed above the ladder's
            // end would otherwise get a rung that does not exist.
            zk_int32 rung = RungFromHeight(OwnerPosition().y, m_ladderBase.y, GetRungSpan());
            if (rung > m_topRung) rung = m_topRung;
            m_currentRung = rung;
            // The reverse of RungFromHeight: rung 5 with a span of 3 stands 5 - 3 + 1 = 3 rung
            // heights above the base. This removes any offset between rungs that the character had
            // before.
            const zk_float32 rise = static_cast<zk_float32>(rung - GetRungSpan() + 1) * kRungHeight;
            Vector4 position = {m_ladderBase.x, m_ladderBase.y + rise, m_ladderBase.z, m_ladderBase.w};
            position = ChrLadderCtrlDetail::Offset(position, m_entryPose.row[2], -kSnapBack);
            if (ChrStatusRecord* status = Status()) {
                status->RequestForcedPosition(position, 0);
                status->RequestForcedOrientation(FacingToQuaternion(m_entryPose.row[2]), 0);
            }
            SetState(kStateOnLadder);
            return;
        }
        case kStateApproach:
            StepApproach();
            return;
        case kStateOnLadder:
            StepOnLadderLocal(frameTime);
            return;
        default:
            return;
    }
}

void ChrLadderCtrl::StepApproach() {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    if (status != nullptr) status->ladderByte = static_cast<zk_uint8>(m_floorMaterial);
    ChrPositionFixCtrl* fix = m_owner->GetActionCtrl()->GetPositionFixCtrl();
    const zk_int32 f = fix->GetState();
    // Also ends approaches given up further down, once the position fix reports that it has
    // stopped.
    if (f == ChrPositionFixCtrl::kStateStopped) {
        SetState(kStateOff);
        return;
    }
    const ChrMotionStateRecord* motion = m_owner->GetMotionStateRecord();
    const bool node0 = IsNodeActive(0);
    const bool node1 = IsNodeActive(1);
    // One of the two nodes is enough to go on. Both together are accepted as well, unless the
    // attack word is set.
    if ((!node0 && !node1) || (node0 && node1 && motion != nullptr && motion->attackActiveWord != 0)) {
        // The character was taken out of its standing animation: give the approach up.
        fix->Stop();
        return;
    }
    const bool atTop = m_mountedAtTop != 0;
    // Occupancy is not asked about while the fix is still moving. After that, an entry at the top
    // needs the top rung itself free and one at the bottom the rung above; role 0 is exempt at the
    // top.
    const bool mayStart = f == ChrPositionFixCtrl::kStateMoving ||
                          (atTop && ChrType::GetRole(m_owner->GetChrType()) == 0) ||
                          IsRungFree(atTop ? m_currentRung : m_currentRung + 1);
    if (!mayStart) {
        SetState(kStateOff);
        return;
    }
    // Not a refusal: the approach stays as it is and asks again on the next update.
    if (!MayStartSpecialAction(m_owner)) return;
    if (status != nullptr) {
        // The exit position and direction are the controller position and orientation the motion
        // control sets the character to; the orientation is a quaternion, the one that faces the
        // direction (the direction itself, taken as a quaternion, would turn the character over).
        status->controllerPosition = m_entryPose.row[3];
        status->SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
        status->controllerOrientation = FacingToQuaternion(m_entryPose.row[2]);
        status->SetStatusFlag(ChrStatusFlag::SetControllerOrientation, true);
    }
    SetState(kStateOnLadder);
}

void ChrLadderCtrl::StepOnLadderLocal(zk_float32 frameTime) {
    using namespace ChrLadderCtrlDetail;
    if (ChrStatusRecord* status = Status()) status->ladderByte = static_cast<zk_uint8>(m_floorMaterial);
    SetSearchRange(kSearchOnLadder);
    const ChrManipulator* manipulator = GetManipulator();
    // Saved before the new value is read, since TopExitTest recognises a release by comparing the
    // two.
    m_dashHeldPrevious = m_dashHeld;
    m_dashHeld = manipulator != nullptr && manipulator->TestBit1(kBitDash) ? 1 : 0;
    if (m_attached != 0 && IsNodeActive(kNodeLadder)) {
        // Letting go is tested before ClimbStep, which resets m_dashTime as soon as dash is
        // released. The other way round, each release would look like a press of no length.
        if (m_detachRequest != 0 || TopExitTest()) {
            Detach();
        } else if (!IsMapObjGimmickStateTwo(GetLadder())) {
            // SlideStep arms a slide from the climb state that ClimbStep has just set, so the
            // order matters. Returning here keeps the short search range; the other paths fall
            // through to the wide one.
            ClimbStep(frameTime);
            SlideStep(frameTime);
            return;
        } else {
            Detach();
        }
    } else if (m_owner->GetOperatorModeFlag()) {
        // The ladder node has to be active by the first on-ladder step, or the climb ends here.
        SetState(kStateOff);
    }
    SetSearchRange(kSearchOff);
}

bool ChrLadderCtrl::TopExitTest() const {
    using namespace ChrLadderCtrlDetail;
    if (m_attached == 0) return false;
    if (!m_owner->GetOperatorModeFlag()) {
        const ChrManipulator* manipulator = GetManipulator();
        return manipulator != nullptr && manipulator->TestBit3(kBitRemoteTopExit);
    }
    const ChrStatusRecord* status = Status();
    // A short tap of dash while idle on the ladder lets go: dash released after 0.15 s passes,
    // after 0.25 s it does not. A raised guard or a blocking counter prevents it.
    return m_dashHeld == 0 && m_dashHeldPrevious != 0 && m_dashTime < kTopExitDashTime &&
           IsNodeActive(kNodeLadderIdle) && status != nullptr && status->guardStanceByte == 0 &&
           status->requestCounters[kGuardCounter] == 0;
}

void ChrLadderCtrl::ClimbStep(zk_float32 frameTime) {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    m_dashTime = m_dashHeld != 0 ? m_dashTime + frameTime : 0.0f;
    const zk_float32 y = OwnerPosition().y;
    // A frame without time gives speed 0 and avoids a division by zero. OccupiesRung uses the
    // result for idle climbers.
    m_verticalSpeed = frameTime > 0.0f ? (y - m_lastHeight) / frameTime : 0.0f;
    m_lastHeight = y;
    const ChrManipulator* manipulator = GetManipulator();
    const bool wantsDown = manipulator != nullptr && manipulator->TestBit1(kBitDown);
    const bool wantsUp = manipulator != nullptr && manipulator->TestBit1(kBitUp);
    const zk_int32 span = GetRungSpan();
    // Down wins when both directions are pressed. If the rung below is taken, the up input still
    // gets its chance in the branches after this one.
    if (wantsDown && IsRungFree(m_currentRung - 1)) {
        // The lower end is reached when the span covers all remaining rungs, for instance rung 2
        // with a span of 2.
        if (span >= m_currentRung) {
            if (GetFlag(status, ChrStatusFlag::BottomEndsClimb)) {
                Detach();
                return;
            }
            m_climbState = kClimbAtBottom;
            // No end request is made while node 0 is active, although the climb state already says
            // the end was reached.
            if (!IsNodeActive(0) && status != nullptr) {
                status->SetStatusFlag(ChrStatusFlag::LadderEnd, true);
                status->ladderEnd = kExitBottom;
            }
            return;
        }
        m_climbState = kClimbDown;
    } else if (!wantsUp || !IsRungFree(m_currentRung + 1)) {
        SetStatusRecordFlag(status, ChrStatusFlag::LadderDashAllowed, false);
        m_climbState = kClimbIdle;
    } else if (m_currentRung >= m_topRung) {
        // Reached only when the place above the top rung is free, so a character standing there
        // also holds up the exit.
        m_climbState = kClimbAtTop;
        if (!IsNodeActive(0) && status != nullptr) {
            status->SetStatusFlag(ChrStatusFlag::LadderEnd, true);
            status->ladderEnd = kExitTop;
        }
        return;
    } else {
        m_climbState = kClimbUp;
    }
    if (m_climbState == kClimbUp || m_climbState == kClimbDown)
        SetStatusRecordFlag(status, ChrStatusFlag::LadderDashAllowed, DashAllowed());
}

void ChrLadderCtrl::SlideStep(zk_float32 frameTime) {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    const zk_int32 span = GetRungSpan();
    if (m_sliding == 0) {
        // A slide starts in two stages: dashing downwards arms it here, and movement begins only
        // once the slide loop node is active.
        if (m_slideArmed == 0 && m_climbState == kClimbDown && DashAllowed() && span < m_currentRung)
            m_slideArmed = 1;
        if (m_slideArmed == 0 || !IsNodeActive(kNodeSlideLoop)) return;
        m_sliding = 1;
        m_slideStart = OwnerPosition();
        m_slideReleaseSeen = 0;
    }
    if (!IsNodeActive(kNodeSlideLoop)) return;
    const Vector4 position = OwnerPosition();
    if (span < m_currentRung) {
        const ChrManipulator* manipulator = GetManipulator();
        const bool dashInput = manipulator != nullptr && manipulator->TestBit1(kBitDash);
        const void* row = m_owner->GetMoveRow();
        const zk_float32 speed = row != nullptr ? ReadRow(row, ChrMoveParamRow::kLadderSlideSpeed) : 0.0f;
        Vector4 next = {position.x, position.y - speed * frameTime, position.z, position.w};
        m_dashHeld = 1;
        // Set again because ClimbStep may have found no down input. It keeps the rung below
        // claimed in OccupiesRung for as long as the slide runs.
        m_climbState = kClimbDown;
        // The stop is fixed once, at the first update without dash or with the rung below taken.
        // Working it out again on each update would push it further down as the character falls.
        if ((!dashInput || !IsRungFree(m_currentRung - 1)) && m_slideReleaseSeen == 0) {
            m_slideReleaseSeen = 1;
            // Stops lie whole rungs below the start. After 2.5 rung heights, 2.5 + 1 is cut to 3,
            // so the slide ends half a rung further down; after exactly 2 it still goes one full
            // rung further.
            const zk_int32 n = static_cast<zk_int32>((m_slideStart.y - position.y) / kRungHeight + 1.0f);
            m_slideStop = {m_slideStart.x, m_slideStart.y - kRungHeight * static_cast<zk_float32>(n),
                           m_slideStart.z, m_slideStart.w};
        }
        bool stopped = false;
        // A long frame could carry the character past the stop, so the position is set to the
        // boundary itself.
        if (m_slideReleaseSeen != 0 && next.y <= m_slideStop.y) {
            // Released between rungs: the slide ends on the next rung boundary below.
            next = {position.x, m_slideStop.y, position.z, position.w};
            stopped = true;
        }
        if (status != nullptr) status->RequestForcedPosition(next, 0);
        if (stopped) {
            m_sliding = 0;
            m_slideArmed = 0;
        }
        return;
    }
    // The lowest rung was reached, so the slide ends whether or not dash is still held.
    m_dashHeld = 0;
    m_sliding = 0;
    m_slideArmed = 0;
    if (GetFlag(status, ChrStatusFlag::BottomEndsClimb)) {
        Detach();
        return;
    }
    m_climbState = kClimbAtBottom;
    if (status != nullptr) {
        status->controllerPosition = {position.x, m_ladderBase.y + kBottomExitRise, position.z, 1.0f};
        status->SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
    }
}

// ---- Remotely driven characters follow what their manipulator reports.

void ChrLadderCtrl::RemoteStep(zk_float32 frameTime) {
    using namespace ChrLadderCtrlDetail;
    (void)frameTime;
    switch (m_state) {
        case kStateOff: {
            GameEntityHandle handle;
            zk_int32 kind = 0;
            // Goes straight onto the ladder with no approach and no test whether an action may
            // start, as both belong to the local step.
            if (TakeMountRequest(&handle, &kind)) SetState(Mount(handle, kind, kStateOnLadder));
            break;
        }
        case kStateWaitingForModel:
            SetState(Mount(m_ladderHandle, kMountBottom, kStateSnap));
            break;
        case kStateSnap:
            // No position is forced here, and the rung stays as Mount worked it out.
            SetState(kStateOnLadder);
            break;
        case kStateApproach:
            if (ChrStatusRecord* status = Status())
                status->ladderByte = static_cast<zk_uint8>(m_floorMaterial);
            break;
        case kStateOnLadder:
            StepOnLadderRemote();
            break;
        default:
            break;
    }
    const ChrManipulator* manipulator = GetManipulator();
    // The range test relies on the numeric order of the states; one added between these two would
    // take the abort as well. It runs after the switch and so sees the state just entered.
    if (m_state >= kStateWaitingForModel && m_state <= kStateApproach && manipulator != nullptr &&
        manipulator->TestBit3(kBitRemoteAbort)) {
        if (IsNodeActive(kNodeLadder)) SetStatusRecordFlag(Status(), ChrStatusFlag::SubAction, true);
        SetState(kStateOff);
    }
}

void ChrLadderCtrl::StepOnLadderRemote() {
    using namespace ChrLadderCtrlDetail;
    ChrStatusRecord* status = Status();
    if (status != nullptr) status->ladderByte = static_cast<zk_uint8>(m_floorMaterial);
    SetSearchRange(kSearchOnLadder);
    const ChrManipulator* manipulator = GetManipulator();
    m_dashHeldPrevious = m_dashHeld;
    m_dashHeld = manipulator != nullptr && manipulator->TestBit1(kBitDash) ? 1 : 0;
    // Also finishes a let-go from the end of this method: Detach clears m_attached there, and the
    // next update leaves the ladder here.
    if (m_attached == 0 || !IsNodeActive(kNodeLadder)) {
        SetState(kStateOff);
        SetSearchRange(kSearchOff);
        return;
    }
    if (manipulator != nullptr && status != nullptr) {
        // The exits come from reported bits, not from the rung. If both are set, the bottom exit
        // is written last and stays.
        if (manipulator->TestBit3(kBitRemoteExitTop)) {
            status->SetStatusFlag(ChrStatusFlag::LadderEnd, true);
            status->ladderEnd = kExitTop;
        }
        if (manipulator->TestBit3(kBitRemoteExitBottom)) {
            status->SetStatusFlag(ChrStatusFlag::LadderEnd, true);
            status->ladderEnd = kExitBottom;
        }
    }
    const bool wantsDown = manipulator != nullptr && manipulator->TestBit1(kBitDown);
    const bool wantsUp = manipulator != nullptr && manipulator->TestBit1(kBitUp);
    const zk_int32 span = GetRungSpan();
    // Down again comes before up, but at either end the climb state turns idle instead of marking
    // the end. With a span of 2, moving down is possible from rung 3 and not from rung 2.
    if (wantsDown && IsRungFree(m_currentRung - 1) && m_currentRung > span) {
        m_climbState = kClimbDown;
        SetStatusRecordFlag(status, ChrStatusFlag::LadderDashAllowed, DashAllowed());
    } else if (wantsUp && IsRungFree(m_currentRung + 1) && m_currentRung < m_topRung) {
        m_climbState = kClimbUp;
        SetStatusRecordFlag(status, ChrStatusFlag::LadderDashAllowed, DashAllowed());
    } else {
        m_climbState = kClimbIdle;
        SetStatusRecordFlag(status, ChrStatusFlag::LadderDashAllowed, false);
    }
    // m_state stays on the ladder for one more update, so the wide search range is restored here
    // already.
    if (m_detachRequest != 0 || TopExitTest()) {
        Detach();
        SetSearchRange(kSearchOff);
    }
}
