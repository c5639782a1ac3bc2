/*
 * Implements the sub-actions for gimmicks, kicks, doors, fog walls, bonfires, levelling up,
 * torches, pick-ups and ballistas. Accept turns a request id into an event kind or 0, and that
 * kind then selects the approach, hands, motion variant and phase flow. The work happens in phase
 * 2, whose update returns 2 to stay, 0 to end, or a later phase; phase 4 and phase 5 just wait out
 * the event motion. A refused start call reaches the next update through the cancel byte, so
 * EnterPhase2 must run before UpdatePhase2. The cancel and released bytes and the latches such as
 * m_targetStarted are the state carried between calls, and they must be cleared before the next
 * interaction.
 */
#include "Title/Source/Game/Character/Event/ChrEventSubActions.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace ChrEventSubActionsDetail {

// Moves a by s times b and keeps a's w, so a position with w 1 stays a position whatever the w of
// the axis b.
Vector4 Add(const Vector4& a, const Vector4& b, zk_float32 s) {
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w};
}
using ZKVectorHelpers::Dot3;
// The w is set to 0 because the result is used as a direction, even when v comes from a matrix
// row.
Vector4 Negated(const Vector4& v) {
    return {-v.x, -v.y, -v.z, 0.0f};
}
Vector4 Direction(const Vector4& v) {
    return {v.x, v.y, v.z, 0.0f};
}

// The phase a target-record jump asks for, else 0.
zk_int32 PhaseJump(CharacterCtrl* character) {
    const zk_uint32 requests = ChrEventSubActionCtrl::GetTargetRequests(character);
    // Phase 4 is tested first, so it wins when the record asks for both phases in one update.
    if ((requests & ChrTargetRecord::kRequestEvent) != 0) return 4;
    if ((requests & ChrTargetRecord::kRequestEventPhase5) != 0) return 5;
    return 0;
}

// Does not clear valid, so callers set it to 0 first. One flag covers both hands: a single polygon
// found is enough to set it, and the hand without a polygon keeps the value already in hands.
void FillHands(ChrEventHandTargets* hands, GameEntity* target) {
    Matrix44 m;
    if (ChrEventSubActionCtrl::FindDummyPolyMatrix(&m, target, ChrEventSubActionCtrl::kDummyLeftHand)) {
        hands->left = m.row[3];
        hands->valid = 1;
    }
    if (ChrEventSubActionCtrl::FindDummyPolyMatrix(&m, target, ChrEventSubActionCtrl::kDummyRightHand)) {
        hands->right = m.row[3];
        hands->valid = 1;
    }
}

// The enter-2 form of the members that must have the object's consent first.
void StartThenMotion(ChrEventSubActionCtrl* self, const ChrEventContext& context) {
    // The object is asked before the motion is set, so a refusal leaves no motion running. The
    // cancel byte makes the next UpdatePhase2 of the door and the ballista return 0.
    if (ChrEventSubActionCtrl::StartTargetEvent(context))
        ChrEventSubActionCtrl::SetEventMotion(context.character, context.kind);
    else
        self->RequestCancel();
}

// Update 2 of the members whose object starts on the animation's signal (status flag 2).
zk_int32 StartOnSignal(const ChrEventContext& context) {
    // Nothing latches the signal here: the start call is made on each update that sees flag 2 up.
    // The flag is read before the end test, so a signal on the motion's last update still reaches
    // the object.
    if (ChrEventSubActionCtrl::HasStatusFlag2(context.character))
        ChrEventSubActionCtrl::StartTargetEvent(context);
    return ChrEventSubActionCtrl::IsEventMotionDone(context.character) ? 0 : 2;
}

}  // namespace ChrEventSubActionsDetail

// ---- ChrEventGimmickActionCtrl

zk_int32 ChrEventGimmickActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest& request) {
    // Requests 18 and 21 share kind 2, and the kind alone can't tell them apart later.
    // UpdatePhase2 therefore reads the request id from the context to treat 18 differently.
    switch (request.id) {
        case 11:
            return 3;
        case 18:
        case 21:
            return 2;
        case 19:
            return 1;
        case 36:
            return 4;
        case 38:
            return 22;
        case 40:
            return 32;
        case 41:
            return 31;
        case 42:
            return 33;
        default:
            return 0;
    }
}

zk_float32 ChrEventGimmickActionCtrl::GetPlayRate(const ChrEventContext& context) {
    return GetTargetPlayRate(context.target, context.character);
}

// Kinds 4 and 29 have the fixed variant 3; the others take it from the target's record, where a
// byte other than 1, 2 or 3 gives 0.
zk_int32 ChrEventGimmickActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity* target, zk_int32 kind) {
    return kind == 4 || kind == 29 ? 3 : GetGimmickVariant(target);
}

void ChrEventGimmickActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    // Kind 4 stands exactly on the lever polygon and looks against its forward axis, so a polygon
    // facing (0, 0, 1) turns the character to (0, 0, -1). Without the polygon the approach is left
    // untouched, and the return keeps the record's own approach point from being used instead.
    if (context.kind == 4) {
        Matrix44 m;
        if (FindDummyPolyMatrix(&m, context.target, kDummyLeverApproach)) {
            approach->position = m.row[3];
            approach->facing = ChrEventSubActionsDetail::Negated(m.row[2]);
            approach->usePosition = 1;
            approach->useFacing = 1;
        }
        return;
    }
    SetupApproachFromTarget(approach, context.character, context.target);
    if (context.kind == 29) approach->placeAtOnce = 1;
}

void ChrEventGimmickActionCtrl::GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) {
    // Cleared on each call, so hands found on an earlier update do not linger when the polygons
    // are gone. For kind 4 it stays 0.
    hands->valid = 0;
    if (context.kind != 4) ChrEventSubActionsDetail::FillHands(hands, context.target);
}

void ChrEventGimmickActionCtrl::EnterPhase2(const ChrEventContext& context) {
    // The start call is made just for kinds whose row demands it, and then its refusal cancels
    // instead of setting the motion. For other kinds the test stops at the row and the motion
    // starts without asking the object.
    if (GetKindRow(context.kind).needsTargetStart == 1 && !StartTargetEvent(context))
        RequestCancel();
    else
        SetEventMotion(context.character, context.kind);
}

// The order of the tests decides the outcome: cancel, then break-off, then the kinds steered by
// the target record, then request 18, and last the target's own state. Moving a later test up
// would, for example, stop the player from breaking off a request 18 interaction.
zk_int32 ChrEventGimmickActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    if (IsCancelRequested()) return 0;
    // While an event script holds the event manager no interaction may be broken off.
    const EventManager* events = GetEventManagerOfGame();
    // Without an event manager nothing is locked, and break-off depends on the manipulator bit and
    // the kind's row alone.
    const bool locked = events != nullptr && events->IsScriptHeld();
    if (TestManipulatorBit(context.character, kBitBreakOff) &&
        GetKindRow(context.kind).breakOffAllowed == 1 && !locked)
        return 5;
    // These three kinds ignore the state of the object and stay in phase 2 until the target record
    // asks for phase 4 or 5.
    if (context.kind == 26 || context.kind == 29 || context.kind == 35) {
        const zk_int32 jump = ChrEventSubActionsDetail::PhaseJump(context.character);
        return jump != 0 ? jump : 2;
    }
    // Request 18 holds phase 2 however the target's state changes; a cancel or a break-off, both
    // tested above, is what leads out of it.
    if (context.requestId == 18) return 2;
    // The two tests differ on purpose of state: a target that is idle but not free marks the
    // release and still stays in phase 2, while one that is neither marks it and moves on to phase
    // 4.
    if (!IsTargetFree(context.target)) MarkReleased();
    return IsTargetFreeOrIdle(context.target) ? 2 : 4;
}

void ChrEventGimmickActionCtrl::EnterPhase4(const ChrEventContext& context) {
    RaiseCounter10(context.character);
    MarkReleased();
}

zk_int32 ChrEventGimmickActionCtrl::UpdatePhase4(const ChrEventContext& context) {
    return WaitForMotion(context, 4);
}
void ChrEventGimmickActionCtrl::EnterPhase5(const ChrEventContext& context) {
    // Break-off leads here, so the object gets its end call before the character waits for the
    // motion to finish.
    EndAndRaise(context);
}
zk_int32 ChrEventGimmickActionCtrl::UpdatePhase5(const ChrEventContext& context) {
    return WaitForMotion(context, 5);
}

// ---- ChrEventKickGimmickActionCtrl

zk_int32 ChrEventKickGimmickActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest& request) {
    return request.id == 26 ? 5 : request.id == 33 ? 6 : 0;
}
zk_int32 ChrEventKickGimmickActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity* target, zk_int32) {
    return GetGimmickVariant(target);
}
void ChrEventKickGimmickActionCtrl::SetupApproach(ChrEventApproach* approach,
                                                  const ChrEventContext& context) {
    SetupApproachFromTarget(approach, context.character, context.target);
}
void ChrEventKickGimmickActionCtrl::EnterPhase2(const ChrEventContext& context) {
    // The motion starts without asking the object. The object's start call waits for the
    // animation's signal in UpdatePhase2, which returns 0 or 2, so a kick never enters phases 3 to
    // 5.
    SetEventMotion(context.character, context.kind);
}
zk_int32 ChrEventKickGimmickActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    return ChrEventSubActionsDetail::StartOnSignal(context);
}

// ---- ChrEventDoorActionCtrl

zk_int32 ChrEventDoorActionCtrl::Accept(CharacterCtrl* character, const ChrEventRequest& request) {
    const MapObjDoorComponent* door = GetDoorComponent(request.target);
    if (door == nullptr) return 0;
    // Doors of instance kind 3 are worked with their own motion.
    if (door->IsInstanceKind3()) return 21;
    if (request.id != 5 && request.id != 6) return 0;
    Matrix44 m;
    if (!GetApproachMatrix(&m, request.target)) return 0;
    const Vector4 from = GetCharacterPosition(character);
    const Vector4 p = m.row[3];
    const Vector4 toDoor = {p.x - from.x, p.y - from.y, p.z - from.z, 0.0f};
    const bool behind = ChrEventSubActionsDetail::Dot3(toDoor, m.row[2]) < 0.0f;
    if (request.id == 5) return behind ? 17 : 18;
    return behind ? 20 : 19;
}

zk_float32 ChrEventDoorActionCtrl::GetPlayRate(const ChrEventContext& context) {
    return GetTargetPlayRate(context.target, context.character);
}

zk_int32 ChrEventDoorActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32 kind) {
    // The pairs follow the side found in Accept, not the request: 17 and 20 come from a negative
    // product, 18 and 19 from the other side.
    switch (kind) {
        case 17:
        case 20:
            return 1;
        case 18:
        case 19:
            return 2;
        case 21:
            return 3;
        default:
            return 0;
    }
}

void ChrEventDoorActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    using namespace ChrEventSubActionsDetail;
    Matrix44 m;
    // Both flags are cleared so that an approach filled earlier is not followed when the door has
    // no approach polygon.
    if (!GetApproachMatrix(&m, context.target)) {
        approach->usePosition = 0;
        approach->useFacing = 0;
        return;
    }
    // Where a character stands to open the door from each side; a player's own body sits a
    // little differently against the door than other characters'.
    struct Offset {
        zk_float32 playerX, playerZ, otherX, otherZ;
        bool facesBack;
    };
    // A kind outside 17 to 21 keeps these values: the character stands on the polygon itself and
    // faces against its forward axis.
    Offset offset = {0.0f, 0.0f, 0.0f, 0.0f, true};
    switch (context.kind) {
        case 17:
            offset = {-0.1f, 0.7f, -0.2f, 0.7f, true};
            break;
        case 18:
            offset = {-0.7f, -0.9f, -0.7f, -0.8f, false};
            break;
        case 19:
            offset = {0.5f, -1.93f, 0.5f, -1.83f, false};
            break;
        case 20:
            offset = {0.1f, -0.3f, 0.1f, -0.3f, true};
            break;
        case 21:
            offset = {0.0f, 0.8f, 0.0f, 0.8f, true};
            break;
        default:
            break;
    }
    const bool player = PlayerCtrl::CastFrom(context.character) != nullptr;
    const zk_float32 x = player ? offset.playerX : offset.otherX;
    const zk_float32 z = player ? offset.playerZ : offset.otherZ;
    // The offsets run along the polygon's own x and z axes, so they turn with the door. For kind
    // 17, a polygon at (10, 0, 5) with unrotated axes puts a player at (9.9, 0, 5.7) and another
    // character at (9.8, 0, 5.7), both facing (0, 0, -1).
    approach->position = Add(Add(m.row[3], m.row[0], x), m.row[2], z);
    approach->facing = offset.facesBack ? Negated(m.row[2]) : Direction(m.row[2]);
    approach->usePosition = 1;
    approach->useFacing = 1;
    approach->placeAtOnce = 0;
}

void ChrEventDoorActionCtrl::GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) {
    using namespace ChrEventSubActionsDetail;
    hands->valid = 0;
    if (context.target != nullptr && IsMapObjGimmickStateTwo(context.target)) return;
    Matrix44 m;
    if (!FindDummyPolyMatrix(&m, context.target, kDummyDoorHandle)) return;
    switch (context.kind) {
        case 17:
        case 20:
            // The hand goes 0.1 along the handle's forward axis for kinds 17 and 20 and 0.1 the
            // other way for 18 and 19, which matches the side of the door Accept found the
            // character on.
            hands->left = Add(m.row[3], m.row[2], 0.1f);
            hands->valid = 1;
            break;
        case 18:
        case 19:
            hands->right = Add(m.row[3], m.row[2], -0.1f);
            hands->valid = 1;
            break;
        case 21: {
            hands->left = Add(m.row[3], m.row[2], 0.1f);
            Matrix44 second;
            // A door without the second handle still gets valid hands; the right one then keeps
            // the value already in hands.
            if (FindDummyPolyMatrix(&second, context.target, kDummyDoorSecondHandle))
                hands->right = Add(second.row[3], second.row[2], 0.1f);
            hands->valid = 1;
            break;
        }
        default:
            break;
    }
}

void ChrEventDoorActionCtrl::EnterPhase2(const ChrEventContext& context) {
    ChrEventSubActionsDetail::StartThenMotion(this, context);
}

// Returns 0 or 2, so a door interaction runs wholly in phase 2 and ends with its motion. Break-off
// makes the end call on the spot but does not change the phase: the character stays until the
// motion is done.
zk_int32 ChrEventDoorActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    if (IsCancelRequested()) return 0;
    if (!IsReleased() && !IsTargetFree(context.target)) MarkReleased();
    if (TestManipulatorBit(context.character, kBitBreakOff) && IsTargetFreeOrIdle(context.target))
        EndAndRaise(context);
    return IsEventMotionDone(context.character) ? 0 : 2;
}

void ChrEventDoorActionCtrl::ExitPhase2(const ChrEventContext& context) {
    // Covers an interaction that leaves phase 2 while the door is still free or idle. Once the
    // door has gone beyond those states no end call is made here.
    if (IsTargetFreeOrIdle(context.target)) EndAndRaise(context);
}

// ---- ChrEventWhiteDoorActionCtrl

zk_int32 ChrEventWhiteDoorActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest& request) {
    // Requests 23, 24 and 25 become the same kind; request 37 gets kind 10, which SetupApproach
    // turns to face the opposite way.
    if (request.id >= 23 && request.id <= 25) return 9;
    return request.id == 37 ? 10 : 0;
}
zk_float32 ChrEventWhiteDoorActionCtrl::GetPlayRate(const ChrEventContext& context) {
    return GetTargetPlayRate(context.target, context.character);
}
zk_int32 ChrEventWhiteDoorActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity* target, zk_int32) {
    return GetGimmickVariant(target);
}

// Moves the standing point to 0.6 in front of the wall's plane, straight along the facing, so the
// character keeps its sideways place. From the origin facing (0, 0, 1) with the wall's polygon at
// (1, 0, 3), along is 3, k is (0, 0, 3) and the point becomes (0, 0, 2.4). Each early return
// leaves the approach as it was.
void ChrEventWhiteDoorActionCtrl::AlignToWall(ChrEventApproach* approach, const ChrEventContext& context) {
    using namespace ChrEventSubActionsDetail;
    Matrix44 m;
    if (!GetApproachMatrix(&m, context.target)) return;
    const Vector4 a = m.row[3];
    const Vector4 p = GetCharacterPosition(context.character);
    const Vector4 d = Direction(approach->facing);
    const zk_float32 dd = Dot3(d, d);
    // Written as a negated comparison so that a NaN facing is turned away along with a zero one,
    // before the division by dd.
    if (!(dd > 0.0f)) return;
    const Vector4 toWall = {a.x - p.x, a.y - p.y, a.z - p.z, 0.0f};
    // Dividing by dd makes k the right projection even when the facing is not of unit length.
    const zk_float32 along = Dot3(d, toWall) / dd;
    const Vector4 k = {d.x * along, d.y * along, d.z * along, 0.0f};
    // Within 0.6 of the plane the character already stands where the passage starts.
    if (Dot3(k, k) <= 0.36f) return;
    approach->position = Add(Add(p, k, 1.0f), d, -0.6f);
    approach->position.w = 1.0f;
    approach->usePosition = 1;
}

void ChrEventWhiteDoorActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    SetupApproachFromTarget(approach, context.character, context.target);
    // The turn must come before AlignToWall, which steps back along the facing. A wall at z 0
    // faced along (0, 0, 1) gives a point at z -0.6; the reversed facing gives 0.6, on the other
    // side.
    if (context.kind == 10) approach->facing = ChrEventSubActionsDetail::Negated(approach->facing);
    if (context.kind != 11) AlignToWall(approach, context);
}

bool ChrEventWhiteDoorActionCtrl::IsApproachReady(ChrEventApproach* approach,
                                                  const ChrEventContext& context) {
    // Kind 11 keeps the approach from SetupApproach. For the other kinds the point is worked out
    // again from the character's present position, so it follows a character that has drifted
    // sideways on the way.
    if (context.kind == 11) return false;
    AlignToWall(approach, context);
    return true;
}

void ChrEventWhiteDoorActionCtrl::Reset() {
    ChrEventSubActionCtrl::Reset();
    // A latch left at 1 would keep the next fog wall from ever getting its start call.
    m_targetStarted = 0;
}

void ChrEventWhiteDoorActionCtrl::EnterPhase2(const ChrEventContext& context) {
    SetEventMotion(context.character, context.kind);
}

zk_int32 ChrEventWhiteDoorActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    // The latch limits the start call to one per interaction, though flag 2 may stay up over
    // several updates. It is set whatever the call returns, so a refused start is not tried again.
    if (m_targetStarted == 0 && HasStatusFlag2(context.character)) {
        m_targetStarted = 1;
        StartTargetEvent(context);
    }
    MapObjWhiteDoorComponent* wall =
        context.target != nullptr ? context.target->FindComponent<MapObjWhiteDoorComponent>() : nullptr;
    // Tested before break-off, so a wall that opens on the same update as the break-off bit leads
    // to phase 4. The motion's end is not tested: phase 2 lasts until one of the two happens.
    if (wall != nullptr && wall->IsPassable()) return 4;
    return TestManipulatorBit(context.character, kBitBreakOff) ? 5 : 2;
}

void ChrEventWhiteDoorActionCtrl::EnterPhase4(const ChrEventContext& context) {
    RaiseCounter10(context.character);
    MarkReleased();
}
zk_int32 ChrEventWhiteDoorActionCtrl::UpdatePhase4(const ChrEventContext& context) {
    return WaitForMotion(context, 4);
}
void ChrEventWhiteDoorActionCtrl::EnterPhase5(const ChrEventContext& context) {
    EndAndRaise(context);
}
zk_int32 ChrEventWhiteDoorActionCtrl::UpdatePhase5(const ChrEventContext& context) {
    return WaitForMotion(context, 5);
}

// ---- ChrEventKindleBonfireActionCtrl

zk_int32 ChrEventKindleBonfireActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest& request) {
    return request.id == 13 ? 8 : 0;
}
zk_int32 ChrEventKindleBonfireActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity* target, zk_int32) {
    return GetGimmickVariant(target);
}
void ChrEventKindleBonfireActionCtrl::SetupApproach(ChrEventApproach* approach,
                                                    const ChrEventContext& context) {
    SetupApproachFromTarget(approach, context.character, context.target);
}
void ChrEventKindleBonfireActionCtrl::EnterPhase2(const ChrEventContext& context) {
    SetEventMotion(context.character, context.kind);
}
zk_int32 ChrEventKindleBonfireActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    // The signal is handled before the end test, so one that arrives on the motion's last update
    // still starts the bonfire's event and marks the release.
    if (HasStatusFlag2(context.character)) {
        StartTargetEvent(context);
        MarkReleased();
    }
    return IsEventMotionDone(context.character) ? 0 : 2;
}

// ---- ChrEventLevelUpActionCtrl

zk_int32 ChrEventLevelUpActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest&) {
    return 24;
}
zk_int32 ChrEventLevelUpActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) {
    return 3;
}

void ChrEventLevelUpActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    // The character turns on the spot and never walks to the target. When no direction can be
    // found, useFacing is left as it was.
    approach->usePosition = 0;
    approach->placeAtOnce = 1;
    Vector4 facing;
    if (GetFacingToTarget(&facing, context.character, context.target)) {
        approach->facing = facing;
        approach->useFacing = 1;
    }
}

void ChrEventLevelUpActionCtrl::EnterPhase2(const ChrEventContext& context) {
    SetEventMotion(context.character, context.kind);
    // Released at once, since this member makes no start call on its target and has none to wait
    // for.
    MarkReleased();
}

// A jump to phase 4 or 5 goes before the request for phase 3, so a record that asks for both skips
// the menu phase.
zk_int32 ChrEventLevelUpActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    const zk_int32 jump = ChrEventSubActionsDetail::PhaseJump(context.character);
    if (jump != 0) return jump;
    return (GetTargetRequests(context.character) & ChrTargetRecord::kRequestEventPhase3) != 0 ? 3 : 2;
}

void ChrEventLevelUpActionCtrl::EnterPhase3(const ChrEventContext& context) {
    SetStatusFlag55(context.character);
}

zk_int32 ChrEventLevelUpActionCtrl::UpdatePhase3(const ChrEventContext& context) {
    // The menu stays open in phase 3 until the target record asks for phase 4 or 5.
    const zk_int32 jump = ChrEventSubActionsDetail::PhaseJump(context.character);
    return jump != 0 ? jump : 3;
}

void ChrEventLevelUpActionCtrl::EnterPhase4(const ChrEventContext& context) {
    RaiseCounter10(context.character);
}
zk_int32 ChrEventLevelUpActionCtrl::UpdatePhase4(const ChrEventContext& context) {
    return WaitForMotion(context, 4);
}
void ChrEventLevelUpActionCtrl::EnterPhase5(const ChrEventContext& context) {
    // Raises the counter alone, without the target's end call, because the start call was never
    // made.
    RaiseCounter6(context.character);
}
zk_int32 ChrEventLevelUpActionCtrl::UpdatePhase5(const ChrEventContext& context) {
    return WaitForMotion(context, 5);
}

// ---- ChrEventLightTorchActionCtrl

static_assert(ChrEventLightTorchActionCtrl::kReachHeightOffset + 4 <=
                  GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam),
              "the player's common row must cover the torch's reach");

// Writes inReach only when it returns true; false means the torch has no polygon 200 and there is
// nothing to measure.
bool ChrEventLightTorchActionCtrl::IsTorchInReach(CharacterCtrl* character, GameEntity* torch,
                                                  bool* inReach) {
    Matrix44 m;
    if (!FindDummyPolyMatrix(&m, torch, kDummyTorch)) return false;
    const void* row = GetPlayerCommonRow();
    // Without the common row the reach is 0, so just torches at or below the character's own
    // position count as in reach.
    const zk_float32 reach = row != nullptr ? ChrMotionReads::RowF32(row, kReachHeightOffset) : 0.0f;
    // Height is relative to the character: with a reach of 1.5, a polygon at y 3 is out of reach
    // from y 1 (2 is above 1.5) and in reach from y 1.5, as an equal height still counts.
    const zk_float32 height = m.row[3].y - GetCharacterPosition(character).y;
    *inReach = !(height > reach);
    return true;
}

zk_int32 ChrEventLightTorchActionCtrl::Accept(CharacterCtrl* character, const ChrEventRequest& request) {
    if (request.id != 28 && request.id != 39) return 0;
    bool inReach = false;
    if (!IsTorchInReach(character, request.target, &inReach)) return 0;
    // Each request has two kinds, the higher number for a torch in reach: 28 gives 13 or 12, and
    // 39 gives 15 or 14.
    if (request.id == 28) return inReach ? 13 : 12;
    return inReach ? 15 : 14;
}

zk_int32 ChrEventLightTorchActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) {
    return 4;
}
void ChrEventLightTorchActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    SetupApproachFromTarget(approach, context.character, context.target);
}
void ChrEventLightTorchActionCtrl::EnterPhase2(const ChrEventContext& context) {
    SetEventMotion(context.character, context.kind);
}
zk_int32 ChrEventLightTorchActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    // The end test comes first here, so a signal that shows up on the update where the motion is
    // done no longer reaches the torch.
    if (IsEventMotionDone(context.character)) return 0;
    if (HasStatusFlag2(context.character)) StartTargetEvent(context);
    return 2;
}

// ---- ChrEventPickUpItemActionCtrl

zk_int32 ChrEventPickUpItemActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest&) {
    return 16;
}

zk_int32 ChrEventPickUpItemActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32 kind) {
    // Accept yields kind 16 alone; the other kinds named here get their variant and, for 37 and
    // 38, their facing from this member as well.
    if (kind == 16) return 2;
    return kind == 25 || kind == 37 || kind == 38 ? 3 : 0;
}

void ChrEventPickUpItemActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    approach->usePosition = 0;
    approach->placeAtOnce = 1;
    Vector4 facing;
    // Kind 16 gets no facing, so an ordinary pick-up happens in whatever direction the character
    // already looks.
    if ((context.kind == 37 || context.kind == 38) &&
        GetFacingToTarget(&facing, context.character, context.target)) {
        approach->facing = facing;
        approach->useFacing = 1;
    }
}

void ChrEventPickUpItemActionCtrl::EnterPhase2(const ChrEventContext& context) {
    SetEventMotion(context.character, context.kind);
}
zk_int32 ChrEventPickUpItemActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    return ChrEventSubActionsDetail::StartOnSignal(context);
}

// ---- ChrEventBallistaActionCtrl

zk_int32 ChrEventBallistaActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest& request) {
    return request.id == 17 ? 7 : 0;
}

zk_float32 ChrEventBallistaActionCtrl::GetPlayRate(const ChrEventContext& context) {
    // Special mode is tested before m_busy, so such a character keeps the rate 1 even while the
    // machine is taken.
    if (context.character != nullptr && context.character->IsModeSpecial()) return 1.0f;
    // Only characters on the player's body keep turning the machine once it is taken.
    if (m_busy != 0 &&
        (context.character == nullptr || !ChrType::IsPlayerClass(context.character->GetChrType())))
        return 0.0f;
    return GetTargetPlayRate(context.target, context.character);
}

zk_int32 ChrEventBallistaActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity* target, zk_int32) {
    return GetGimmickVariant(target);
}
void ChrEventBallistaActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext& context) {
    SetupApproachFromTarget(approach, context.character, context.target);
}
void ChrEventBallistaActionCtrl::GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context) {
    hands->valid = 0;
    ChrEventSubActionsDetail::FillHands(hands, context.target);
}
void ChrEventBallistaActionCtrl::EnterPhase2(const ChrEventContext& context) {
    ChrEventSubActionsDetail::StartThenMotion(this, context);
}

zk_int32 ChrEventBallistaActionCtrl::UpdatePhase2(const ChrEventContext& context) {
    if (IsCancelRequested()) return 0;
    // A target in this state ends the interaction through phase 5, whatever the manipulator asks
    // for.
    if (context.target != nullptr && IsMapObjGimmickStateTwo(context.target)) return 5;
    // Once seen, either state sets m_busy until ExitPhase2, so a later change of state does not
    // undo it within the phase.
    const MapObjStateActComponent* stateAct = GetStateActComponent(context.target);
    if (MapEntity::CastFrom(context.target) != nullptr && stateAct != nullptr &&
        (stateAct->GetState() == 30 || stateAct->GetState() == 72))
        m_busy = 1;
    const bool breakOff = TestManipulatorBit(context.character, kBitBreakOff);
    const bool operate = TestManipulatorBit(context.character, kBitBallistaFire) ||
                         TestManipulatorBit(context.character, kBitBallistaTurn);
    // With no bit set the character stays. With m_busy set, any of the three bits leads to phase
    // 4. Otherwise fire or turn keeps phase 2, even together with break-off, and break-off alone
    // leads to phase 5.
    if (!breakOff && !operate) return 2;
    if (m_busy != 0) return 4;
    return operate ? 2 : 5;
}

void ChrEventBallistaActionCtrl::ExitPhase2(const ChrEventContext&) {
    // Cleared on leaving the phase, so the play rate of 0 for other characters ends with it and
    // the next use starts with the machine not taken.
    m_busy = 0;
}

void ChrEventBallistaActionCtrl::EnterPhase4(const ChrEventContext& context) {
    RaiseCounter10(context.character);
    // Needs the request id from the context, since the kind does not carry it into this call.
    AttachActorToObject(context.requestId, context.target, context.character);
}
zk_int32 ChrEventBallistaActionCtrl::UpdatePhase4(const ChrEventContext& context) {
    return WaitForMotion(context, 4);
}
void ChrEventBallistaActionCtrl::EnterPhase5(const ChrEventContext& context) {
    EndAndRaise(context);
}
zk_int32 ChrEventBallistaActionCtrl::UpdatePhase5(const ChrEventContext& context) {
    return WaitForMotion(context, 5);
}
