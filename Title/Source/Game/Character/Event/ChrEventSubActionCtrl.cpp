/*
 * Provides the default behaviour and shared helpers for the interaction sub-actions. By default a
 * sub-action accepts nothing, sets no position and ends its phase at once, because an update that
 * returns 0 sends the controller to idle. Event types index a table of motions; SetEventMotion
 * requests one through the status record, WaitForMotion holds the phase until it is over, and
 * EndAndRaise runs the target's event and raises a counter. Other helpers read the target's
 * interaction record and dummy polygons to place and turn the character.
 */
#include "Title/Source/Game/Character/Event/ChrEventSubActionCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Action/ChrActionServices.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrEventSubActionCtrlDetail {

// Indices into the status record's request counters: the first goes up when an event motion is
// requested, the other two through RaiseCounter6 and RaiseCounter10.
constexpr zk_int32 kCounterEventMotion = 5;
constexpr zk_int32 kCounterActionEnd = 6;
constexpr zk_int32 kCounterActionFinish = 10;
constexpr zk_uint8 kMotionDoneBits = 0x6;

// Group 0 is a real group but also fills the empty rows, so the group alone cannot tell whether a
// kind exists; an empty row is known by its motion 0.
enum Group : zk_uint8 {
    kKick = 0,
    kGimmick = 1,
    kDoor = 3,
    kFogWall = 4,
    kBallista = 5,
    kBonfire = 6,
    kTorch = 7,
    kPickUp = 8,
    kLevelUp = 9,
};

constexpr ChrEventKindRow Row(zk_uint8 group, zk_uint16 motion) {
    return {group, 0, motion, {0, 0}, 0, 0};
}

// Kinds 0 to 38: the member that runs each and the character motion it starts.
constexpr ChrEventKindRow kKindTable[ChrEventSubActionCtrl::kKindCount] = {
    Row(0, 0),          Row(kGimmick, 10),  Row(kGimmick, 110), Row(kGimmick, 20),  Row(kGimmick, 20),
    Row(kKick, 40),     Row(kKick, 30),     Row(kBallista, 50), Row(kBonfire, 60),  Row(kFogWall, 70),
    Row(kFogWall, 70),  Row(kFogWall, 71),  Row(kTorch, 90),    Row(kTorch, 91),    Row(kTorch, 90),
    Row(kTorch, 91),    Row(kPickUp, 100),  Row(kDoor, 120),    Row(kDoor, 121),    Row(kDoor, 130),
    Row(kDoor, 131),    Row(kDoor, 140),    Row(kGimmick, 150), Row(kGimmick, 151), Row(kLevelUp, 510),
    Row(kPickUp, 530),  Row(kGimmick, 160), Row(kLevelUp, 540), Row(kLevelUp, 541), Row(kGimmick, 210),
    Row(kGimmick, 170), Row(kGimmick, 180), Row(kGimmick, 190), Row(kGimmick, 200), Row(kGimmick, 220),
    Row(kGimmick, 160), Row(kLevelUp, 230), Row(kPickUp, 60),   Row(kPickUp, 900),
};

// Returned for kinds outside the table. Its motion 0 makes no request in a caller that treats 0 as
// nothing to play.
constexpr ChrEventKindRow kNoRow = Row(0, 0);

// Keeps the first polygon handed over.
class FirstDummyCollector : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override {
        if (found) return;
        // An empty query is stored but leaves found false, so the next one replaces it. What
        // remains is the first query that is not empty.
        first = query;
        found = !query.IsEmpty();
    }
    DummyPolyMatrixQuery first;
    bool found = false;
};

void Raise(CharacterCtrl* character, zk_int32 counter) {
    RaiseStatusCounter(character != nullptr ? character->GetStatusRecord() : nullptr, counter);
}

bool IsSpecial(const CharacterCtrl* character) {
    return character != nullptr && character->IsModeSpecial();
}

}  // namespace ChrEventSubActionCtrlDetail

ChrEventSubActionCtrl::~ChrEventSubActionCtrl() = default;

// 0 refuses the request, so a sub-action that does not override this cannot be started by the
// interact input.
zk_int32 ChrEventSubActionCtrl::Accept(CharacterCtrl*, const ChrEventRequest&) {
    return 0;
}
zk_float32 ChrEventSubActionCtrl::GetPlayRate(const ChrEventContext&) {
    return 1.0f;
}
zk_int32 ChrEventSubActionCtrl::GetMotionVariant(CharacterCtrl*, GameEntity*, zk_int32) {
    return 0;
}
// With no position wanted, the controller fixes the character at its own place, and with
// placeAtOnce at 0 the break-off input still works during the approach.
void ChrEventSubActionCtrl::SetupApproach(ChrEventApproach* approach, const ChrEventContext&) {
    approach->usePosition = 0;
    approach->placeAtOnce = 0;
}
void ChrEventSubActionCtrl::GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext&) {
    hands->valid = 0;
}
// False only means that the fix is not restarted with new values; the controller may still go on
// to the action phase.
bool ChrEventSubActionCtrl::IsApproachReady(ChrEventApproach*, const ChrEventContext&) {
    return false;
}
bool ChrEventSubActionCtrl::IsCancellable() {
    return true;
}
// The controller calls this on entry to idle. The same object serves the next interaction, so
// marks left standing would carry over into it.
void ChrEventSubActionCtrl::Reset() {
    m_released = 0;
    m_cancel = 0;
}
void ChrEventSubActionCtrl::EnterPhase2(const ChrEventContext&) {}
// 0 is the idle phase, so a sub-action that enters a phase without overriding its update ends on
// the next step.
zk_int32 ChrEventSubActionCtrl::UpdatePhase2(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase2(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase3(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase3(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase3(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase4(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase4(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase4(const ChrEventContext&) {}
void ChrEventSubActionCtrl::EnterPhase5(const ChrEventContext&) {}
zk_int32 ChrEventSubActionCtrl::UpdatePhase5(const ChrEventContext&) {
    return 0;
}
void ChrEventSubActionCtrl::ExitPhase5(const ChrEventContext&) {}

// Safe for every number: 5 gives the kick row with motion 40, while -1 or a number past the end
// gives the empty row.
const ChrEventKindRow& ChrEventSubActionCtrl::GetKindRow(zk_int32 kind) {
    using namespace ChrEventSubActionCtrlDetail;
    return kind >= 0 && kind < kKindCount ? kKindTable[kind] : kNoRow;
}

// Returns the motion id whether or not a request was made, so the result does not tell if the
// motion will start.
zk_int32 ChrEventSubActionCtrl::SetEventMotion(CharacterCtrl* character, zk_int32 kind) {
    using namespace ChrEventSubActionCtrlDetail;
    const zk_int32 motion = GetMotionId(kind);
    if (character == nullptr) return motion;
    const ChrMotionStateRecord* states = character->GetMotionStateRecord();
    // While the event action node is active the request is not repeated, so calling this again
    // during the motion does not raise the counter a second time.
    if (states != nullptr && ChrMotionStateRecord::IsActive(states->GetNodeState(kNodeSlotEventAction)))
        return motion;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (motion == 0 || status == nullptr) return motion;
    // The category is written before the counter goes up, so whoever sees the request finds the
    // motion that belongs to it.
    status->eventActionCategory = motion;
    ++status->requestCounters[kCounterEventMotion];
    return motion;
}

// False only for a character driven here whose event is refused. Special-mode characters pass
// without the check, and remote ones pass even when it fails.
bool ChrEventSubActionCtrl::StartTargetEvent(const ChrEventContext& context) {
    using namespace ChrEventSubActionCtrlDetail;
    if (IsSpecial(context.character)) return true;
    if (CanDoEventAction(context.requestId, context.target, context.character)) return true;
    return context.character == nullptr || !context.character->GetOperatorModeFlag();
}

// A special-mode character reports success without running the event.
bool ChrEventSubActionCtrl::EndTargetEvent(const ChrEventContext& context) {
    using namespace ChrEventSubActionCtrlDetail;
    if (IsSpecial(context.character)) return true;
    return DoEventAction(context.requestId, context.target, context.character);
}

// A character without a motion record counts as done, so that a wait on it cannot last forever.
bool ChrEventSubActionCtrl::IsEventMotionDone(CharacterCtrl* character) {
    using namespace ChrEventSubActionCtrlDetail;
    const ChrMotionStateRecord* states = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    if (states == nullptr) return true;
    // Both bits must be set: a state of 7 gives 6 and counts as done, while 2 gives 2 and leaves
    // the decision to the event action node.
    if ((states->GetNodeState(::kNodeSlotBasicMovement) & kMotionDoneBits) == kMotionDoneBits) return true;
    return !ChrMotionStateRecord::IsActive(states->GetNodeState(kNodeSlotEventAction));
}

// Returns the given phase while the motion runs, which SetPhase ignores as no change, and 0 once
// it is done, which ends the interaction.
zk_int32 ChrEventSubActionCtrl::WaitForMotion(const ChrEventContext& context, zk_int32 phase) {
    return IsEventMotionDone(context.character) ? 0 : phase;
}

// The counter goes up whether or not the event could be run, since the result of EndTargetEvent is
// not used.
void ChrEventSubActionCtrl::EndAndRaise(const ChrEventContext& context) {
    EndTargetEvent(context);
    RaiseCounter6(context.character);
}

// Without a character the answer is the origin with w at 1, so callers needing a real position
// must check the pointer themselves.
Vector4 ChrEventSubActionCtrl::GetCharacterPosition(CharacterCtrl* character) {
    Vector4 p = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&p);
    return p;
}

MapObjStateActComponent* ChrEventSubActionCtrl::GetStateActComponent(GameEntity* entity) {
    return GetMapObjStateActComponent(entity);
}

MapObjDoorComponent* ChrEventSubActionCtrl::GetDoorComponent(GameEntity* entity) {
    return entity != nullptr ? entity->FindComponent<MapObjDoorComponent>() : nullptr;
}

zk_int32 ChrEventSubActionCtrl::GetGimmickVariant(GameEntity* target) {
    const MapObjStateActComponent* stateAct = GetStateActComponent(target);
    const zk_int32 variant = stateAct != nullptr ? stateAct->interactionRecord[18] : 0;
    // Only 1 to 3 are variants. A record holding 4 or -1 gives 0, the same as a target without the
    // component.
    return variant >= 1 && variant <= 3 ? variant : 0;
}

// Special-mode characters play at normal speed and ignore the target's own rate.
zk_float32 ChrEventSubActionCtrl::GetTargetPlayRate(GameEntity* target, CharacterCtrl* character) {
    using namespace ChrEventSubActionCtrlDetail;
    if (IsSpecial(character) || target == nullptr) return 1.0f;
    const MapObjStateActComponent* stateAct = GetStateActComponent(target);
    return stateAct != nullptr ? stateAct->GetSpeedOrOne() : 1.0f;
}

bool ChrEventSubActionCtrl::IsTargetFree(GameEntity* target) {
    const MapObjStateActComponent* stateAct = GetStateActComponent(target);
    return stateAct != nullptr && stateAct->IsAnimationUnmarked();
}

// Accepts more than IsTargetFree: a target whose animation is marked still passes if the animation
// it reports is none. A target without the component fails both tests.
bool ChrEventSubActionCtrl::IsTargetFreeOrIdle(GameEntity* target) {
    if (IsTargetFree(target)) return true;
    MapObjStateActComponent* stateAct = GetStateActComponent(target);
    return stateAct != nullptr && stateAct->GetCurrentAnimationMarked() == MapObjStateActComponent::kNoAnimation;
}

// Leaves the output untouched when it returns false, so the result must be checked before the
// matrix is used.
bool ChrEventSubActionCtrl::FindDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32 id) {
    if (entity == nullptr) return false;
    ChrEventSubActionCtrlDetail::FirstDummyCollector collector;
    entity->CollectDummyPolys(id, &collector);
    if (!collector.found) return false;
    zk_float32 rows[4][4];
    collector.first.GetMatrix(rows);
    for (zk_int32 r = 0; r < 4; ++r) out->row[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
    return true;
}

// Entry 16 of the target's interaction record is the id of the dummy polygon that marks where the
// character should stand.
bool ChrEventSubActionCtrl::GetApproachMatrix(Matrix44* out, GameEntity* target) {
    const MapObjStateActComponent* stateAct = GetStateActComponent(target);
    return stateAct != nullptr && FindDummyPolyMatrix(out, target, stateAct->interactionRecord[16]);
}

void ChrEventSubActionCtrl::SetupApproachFromTarget(ChrEventApproach* approach, CharacterCtrl* character,
                                                    GameEntity* target) {
    const MapObjStateActComponent* stateAct = GetStateActComponent(target);
    Matrix44 m;
    // Without the component or its dummy polygon the approach keeps whatever the caller put there,
    // because the flags below are only set and never cleared.
    if (stateAct == nullptr || !GetApproachMatrix(&m, target)) return;
    const Vector4 p = m.row[3];
    // Entry 17 decides whether the dummy polygon's position is used; the facing below is chosen
    // separately, so a target may turn the character without moving it.
    if (stateAct->interactionRecord[17] != 0) {
        approach->position = p;
        approach->usePosition = 1;
    }
    const Vector4 z = m.row[2];
    // Entry 19 selects the facing: 0 along the dummy polygon's z axis, 1 against it, 2 from the
    // character towards the point. Other values leave the facing alone.
    switch (stateAct->interactionRecord[19]) {
        case 0:
            approach->facing = {z.x, z.y, z.z, 0.0f};
            approach->useFacing = 1;
            break;
        case 1:
            approach->facing = {-z.x, -z.y, -z.z, 0.0f};
            approach->useFacing = 1;
            break;
        case 2: {
            const Vector4 from = GetCharacterPosition(character);
            // Not normalised and with the height difference kept: from (1, 0, 1) to a point at (4,
            // 0, 5) this gives (3, 0, 4), of length 5.
            approach->facing = {p.x - from.x, p.y - from.y, p.z - from.z, 0.0f};
            approach->useFacing = 1;
            break;
        }
        default:
            break;
    }
}

void ChrEventSubActionCtrl::RaiseCounter10(CharacterCtrl* character) {
    ChrEventSubActionCtrlDetail::Raise(character, ChrEventSubActionCtrlDetail::kCounterActionFinish);
}

void ChrEventSubActionCtrl::RaiseCounter6(CharacterCtrl* character) {
    ChrEventSubActionCtrlDetail::Raise(character, ChrEventSubActionCtrlDetail::kCounterActionEnd);
}

void ChrEventSubActionCtrl::SetStatusFlag55(CharacterCtrl* character) {
    ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::EventSubAction, true);
}

bool ChrEventSubActionCtrl::HasStatusFlag2(CharacterCtrl* character) {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::EventSignal);
}

// Reads bit group 2, the one the controller uses for interact and break-off. Without a manipulator
// every bit reads as not pressed.
bool ChrEventSubActionCtrl::TestManipulatorBit(CharacterCtrl* character, zk_int32 bit) {
    const ChrManipulator* manipulator = GetCharacterManipulator(character);
    return manipulator != nullptr && manipulator->TestBit2(bit);
}

// No record reads as no requests, so callers can test bits without a null check.
zk_uint32 ChrEventSubActionCtrl::GetTargetRequests(CharacterCtrl* character) {
    const ChrTargetRecord* record = character != nullptr ? character->GetTargetRecord() : nullptr;
    return record != nullptr ? record->requestFlags : 0u;
}

// Gives a horizontal unit direction, unlike the approach facing above. An offset of 3 in x and 4
// in z has length 5 and gives (0.6, 0, 0.8), whatever the height difference.
bool ChrEventSubActionCtrl::GetFacingToTarget(Vector4* out, CharacterCtrl* character, GameEntity* target) {
    const MapEntity* map = MapEntity::CastFrom(target);
    if (character == nullptr || map == nullptr) return false;
    const Vector4 from = GetCharacterPosition(character);
    const Vector4 to = map->GetMatrix().row[3];
    const zk_float32 dx = to.x - from.x, dz = to.z - from.z;
    const zk_float32 length = std::sqrt(dx * dx + dz * dz);
    // Written as a negated comparison so that a NaN length is refused along with zero, which
    // occurs when the target is straight above or below; the division is never reached with
    // either.
    if (!(length > 0.0f)) return false;
    *out = {dx / length, 0.0f, dz / length, 0.0f};
    return true;
}
