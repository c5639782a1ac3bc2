/*
 * Carries out event script commands and answers event script queries on behalf of one bound map
 * object. InitWithTarget must succeed before there is an object to act on, and Stop drops it
 * again; between the two, the handlers work through the one stored entity pointer. Commands and
 * queries take the same path: an id from the bound lists is claimed here and handled in a switch,
 * and other ids go on to the base controller. A claimed id counts as handled even when the object
 * is missing or lacks the component concerned, so scripts get no error from that. The helpers at
 * the top turn script values into requests to the object's components or the player's record.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneObjCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <algorithm>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace EventOrvaneObjCtrlDetail {
// The sub-id of the event action toward the bound object that EventActionOnObject asks for.
constexpr zk_int32 kObjectActionSubId = 38;
// The kind that asks for the event phase without an action record.
constexpr zk_int32 kPhaseOnlyKind = -9999;

EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// The durability becomes the value: a rise is stored (never below 0), a lower positive value is
// reached through a damage request of the difference, 0 or less through a break request.
void ChangeDurability(GameEntity* entity, zk_int32 value) {
    // With a current durability of 80, a value of 100 is stored, 30 requests damage of 50, 0
    // requests a break and 80 does nothing. An object whose durability can't be read is left
    // alone.
    zk_int32 current = 0;
    if (!GetObjDurability(entity, &current, nullptr)) return;
    // The rise is tested first, so a negative current value raised to another negative one is
    // stored as 0 and doesn't count as a break.
    if (value > current)
        SetObjDurability(entity, std::max(value, 0));
    else if (value <= 0)
        RequestObjBreak(entity);
    else if (value < current)
        RequestObjDamage(entity, current - value);
}

// A reaction request of kind 0 or 1 (any other kind is 0), id -1, with the position when given.
void RequestReaction(GameEntity* entity, zk_int32 kind, const Vector4* position) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    if (reaction == nullptr) return;
    MapObjReactionRequest request;
    request.id = -1;
    request.kind = kind == 1 ? 1 : 0;
    // The flag tells the receiver whether the position means anything; without it the position
    // field isn't set from here.
    request.hasPosition = position != nullptr ? 1 : 0;
    if (position != nullptr) request.position = *position;
    reaction->Request(request);
}

// The live character of the generator entry of the id in the map.
CharacterCtrl* CharacterOfEntry(zk_int32 mapIndex, zk_int32 id) {
    // A negative index has to be turned away before the cast below: as an unsigned byte, -1 would
    // become 255 and name some other map.
    if (mapIndex < 0) return nullptr;
    const EnemyGeneratorCtrl* generator =
        GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(mapIndex), id).GetGeneratorEntry();
    // An entry may lack a generator, a record or a character; each gap ends in null, so callers
    // need only one test.
    const EnemyGeneratorChrRecord* record = generator != nullptr ? generator->GetRecord() : nullptr;
    return record != nullptr ? CharacterCtrl::CastFrom(record->GetCharacter()) : nullptr;
}

// The rider count the reaction reports before any mask picks among its counts: its first.
zk_int32 RiderCount(GameEntity* entity) {
    zk_int32 counts[4];
    ReportObjRiders(entity, counts);
    return counts[0];
}

// The local player's event request record, or null.
ChrTargetRecord* PlayerRequests() {
    const CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr ? player->GetTargetRecord() : nullptr;
}
}  // namespace EventOrvaneObjCtrlDetail

EventOrvaneObjCtrl::EventOrvaneObjCtrl(ZKKR::ZKAllocator* allocator) : EventOrvaneCtrl(allocator) {}

bool EventOrvaneObjCtrl::InitWithTarget(OrvaneData* data, MapEntity* entity, EventTaskCtrl* task) {
    const bool component =
        entity != nullptr && (GetMapObjStateActComponent(entity) != nullptr || GetMapObjReactionComponent(entity) != nullptr);
    // Init is evaluated first, so the base is set up even when the component is missing, and Stop
    // then undoes that. The entity is stored only after both checks pass, so a failed call leaves
    // no target behind.
    if (!Init(data, task) || !component) {
        Stop();
        return false;
    }
    m_entity = entity;
    m_hasComponent = true;
    return true;
}

bool EventOrvaneObjCtrl::Stop() {
    // Cleared before the base Stop, so that whatever runs during it already finds no target
    // through the overrides of this class.
    m_entity = nullptr;
    m_hasComponent = false;
    return EventOrvaneCtrl::Stop();
}

// Without an entity the target counts as inactive.
bool EventOrvaneObjCtrl::IsTargetActive() const { return m_entity != nullptr && m_entity->IsLevelAvailable(-1); }

GameEntity* EventOrvaneObjCtrl::GetTargetEntity() const { return m_entity; }

void EventOrvaneObjCtrl::RefreshKeyGuide() {
    EventKeyGuideCtrl* guide = GetKeyGuide();
    if (guide != nullptr && guide->GetRow() != nullptr && m_entity != nullptr) guide->Place(m_entity);
}

void EventOrvaneObjCtrl::SuspendKeyGuide() {
    EventKeyGuideCtrl* guide = GetKeyGuide();
    if (guide != nullptr && guide->IsPlaced()) guide->Hide();
}

void EventOrvaneObjCtrl::GetMatrix(Matrix44* out) const {
    if (out != nullptr) GetEntityWorldMatrix(out, m_entity);
}

bool EventOrvaneObjCtrl::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const {
    if (out == nullptr || m_entity == nullptr) return false;
    // -1 has to be tested before the general negative check, which would otherwise swallow it.
    if (dummyPolyId == -1) {
        GetEntityWorldMatrix(out, m_entity);
        return true;
    }
    // For an id such as -2 the caller gets true but an untouched matrix, so the caller must have
    // filled it beforehand if it means to read it.
    if (dummyPolyId < 0) return true;
    return GetMapObjDummyPolyMatrix(m_entity, dummyPolyId, out);
}

void EventOrvaneObjCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    // The object layer gets the first look, and a claimed command doesn't reach the base even if
    // its handler did nothing. The rest goes through the virtual PassCommandOn, so a derived class
    // can change where unclaimed commands go without touching the claimed ones.
    if (!ExecuteBoundCommand(event.GetId(), event)) PassCommandOn(event, machine);
}

void EventOrvaneObjCtrl::PassCommandOn(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    EventOrvaneCtrl::ExecuteCommand(event, machine);
}

void EventOrvaneObjCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                       Orvane::OrvaneMachine* machine) {
    // This is the default answer. Bound handlers that return early without writing rely on it, so
    // it must be set before they run.
    out = Orvane::OrvaneValue::FromInt(0);
    if (EvaluateBoundQuery(query.GetId(), query, out)) return;
    EventOrvaneCtrl::EvaluateQuery(out, query, machine);
}

bool EventOrvaneObjCtrl::ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneObjCtrlDetail;
    namespace B = EventBoundCommand;
    namespace C = EventBoundObjectCommand;
    // This first switch only decides whether the id is claimed; the second one does the work. A
    // new command needs an entry in one of the id lists as well as a case below: with the case
    // alone it returns false here and goes to the base, with the list entry alone it is claimed
    // and dropped.
    switch (id) {
#define EVENT_BOUND_COMMAND_CASE(number, name) case number:
        // Each list entry becomes a case label. A number that appears twice across the two lists
        // is a duplicate label and doesn't compile.
        EVENT_BOUND_COMMANDS(EVENT_BOUND_COMMAND_CASE)
        EVENT_BOUND_OBJECT_COMMANDS(EVENT_BOUND_COMMAND_CASE)
#undef EVENT_BOUND_COMMAND_CASE
            break;
        default:
            return false;
    }
    MapEntity* entity = m_entity;
    EventManager* events = Events();
    const auto arg = [&event](zk_int32 n) { return ArgumentInt(event, n); };
    switch (id) {
        case C::kSwitchExtras:
            if (entity == nullptr) return true;
            SetExtraComponentFlag(entity, 1, arg(1) != 0);
            SetSfxSlotsOn(entity, arg(1) != 0);
            return true;
        case C::kSetDurability:
        case C::kSetDurabilityPercent: {
            zk_int32 maximum = 0;
            // The maximum is read for both ids though only the percentage needs it; the call also
            // serves as the test that the object has a durability at all.
            if (!GetObjDurability(entity, nullptr, &maximum)) return true;
            // The percentage is taken of the maximum, not of the current value. Both forms end in
            // the same helper, so a lower target is reached by a damage or break request here too.
            ChangeDurability(entity, id == C::kSetDurability ? arg(1) : PercentOf(maximum, ArgumentFloat(event, 1)));
            return true;
        }
        case C::kCreateSlotSfx:
        case C::kDeleteSlotSfx:
        case C::kEndSlotSfx:
        case C::kStopSlotSfx: {
            SfxSlotCtrl* slots = GetMapSfxSlotCtrl(entity);
            if (slots == nullptr) return true;
            // The script's third argument is passed ahead of its second when creating; keep that
            // order when changing this call.
            if (id == C::kCreateSlotSfx)
                slots->CreateSlotSfx(arg(1), arg(3), arg(2), false, 0.0f, 0);
            else if (id == C::kDeleteSlotSfx)
                slots->DeleteSlotSfx(arg(1));
            else if (id == C::kEndSlotSfx)
                slots->EndSlotSfx(arg(1), ArgumentFloat(event, 2));
            else
                slots->ForceDeleteSlotSfx(arg(1));
            return true;
        }
        case C::kSetDoorBlock: {
            // The fifth and sixth values are optional.
            const zk_int32 values[6] = {arg(1), arg(2), arg(3), arg(4), event.GetCellCount() > 5 ? arg(5) : 0,
                                        event.GetCellCount() > 6 ? arg(6) : 0};
            // A cell at index n exists when the count is above n: with a count of 6 the fifth
            // value is read and the sixth is 0.
            SetObjDoorBlock(entity, values);
            return true;
        }
        case C::kResetReaction:
        case C::kResetReactionSecond:
            ResetObjReaction(entity, id == C::kResetReaction ? 0 : 1);
            return true;
        case B::kCameraNoiseAtTarget:
        case B::kPadRumbleAtTarget:
            if (entity != nullptr) RequestRumbleAt(id, event, PositionOf(entity));
            return true;
        case B::kFocusOnTarget:
            if (entity != nullptr) FocusOnTarget(event, GameEntityHandle::FromEntity(entity), PositionOf(entity));
            return true;
        case B::kPlaySoundAtTarget: {
            EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
            if (sound == nullptr || entity == nullptr) return true;
            // At the object's target point of the id when it has one.
            Matrix44 at;
            // The matrix is uninitialized until the lookup succeeds, so its translation row is
            // read only in that case; otherwise the sound plays at the object's own position.
            const Vector4 position =
                GetMapObjDummyPolyMatrix(entity, arg(3), &at) ? at.row[3] : PositionOf(entity);
            sound->PlaySoundAt(arg(1), arg(2), position);
            return true;
        }
        case C::kRequestReaction:
            RequestReaction(entity, arg(1), nullptr);
            return true;
        case C::kRequestReactionAtEntity: {
            // At the character of the entity id when there is one.
            const CharacterCtrl* character = CharacterOfEntry(GetMapIndex(), arg(1));
            Vector4 position{};
            if (character != nullptr) position = PositionOf(character);
            // The request goes out even when no live character is found, just without a position.
            // The kind is the second argument here, since the first names the character.
            RequestReaction(entity, arg(2), character != nullptr ? &position : nullptr);
            return true;
        }
        case B::kShowKeyGuide:
            // Map objects keep no parameter row with option bytes yet: the default options.
            ShowDefaultKeyGuide(event);
            return true;
        case C::kRequestEnterState: {
            MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct != nullptr) stateAct->RequestEnterState(arg(1));
            return true;
        }
        case C::kEventActionOnObject:
        case C::kEventActionOnObjectWithSubId: {
            ChrTargetRecord* requests = PlayerRequests();
            if (requests == nullptr) return true;
            // The two forms differ in argument layout. The plain form with argument 7 gives sub-id
            // 38 and kind 7; the other form with arguments 5 and 7 gives sub-id 5 and kind 7.
            const zk_int32 subId = id == C::kEventActionOnObject ? kObjectActionSubId : arg(1);
            const zk_int32 kind = arg(id == C::kEventActionOnObject ? 1 : 2);
            // Only the plain form treats -9999 specially: it adds a flag to those already set and
            // leaves the event target alone. In the form with a sub-id the same number is passed
            // on as an ordinary kind.
            if (id == C::kEventActionOnObject && kind == kPhaseOnlyKind) {
                requests->requestFlags |= ChrTargetRecord::kRequestEventPhase3;
            } else {
                const zk_int32 target[2] = {GetTargetHandle(), subId};
                const zk_int32 value[2] = {-1, kind};
                requests->SetEventTarget(target, value);
            }
            // Added on both paths above, but not when the player has no record, as the case has
            // returned by then.
            AddStepRequest(0x2u);
            return true;
        }
        default:
            // The accepted ids mean nothing to an object and go nowhere.
            return true;
    }
}

bool EventOrvaneObjCtrl::EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& out) {
    using namespace EventOrvaneObjCtrlDetail;
    namespace B = EventBoundQuery;
    namespace Q = EventBoundObjectQuery;
    // Works as in ExecuteBoundCommand: the lists decide what is claimed, the second switch
    // answers. Returning true without writing leaves the 0 that EvaluateQuery put in.
    switch (id) {
#define EVENT_BOUND_QUERY_CASE(number, name) case number:
        EVENT_BOUND_QUERIES(EVENT_BOUND_QUERY_CASE)
        EVENT_BOUND_OBJECT_QUERIES(EVENT_BOUND_QUERY_CASE)
#undef EVENT_BOUND_QUERY_CASE
            break;
        default:
            return false;
    }
    MapEntity* entity = m_entity;
    const auto truth = [&out](bool value) { out.SetInt(value ? 1 : 0); };
    switch (id) {
        case B::kPlayerDistance:
            // With no object the distance is the largest float, so a script test for the player
            // being near fails instead of passing on a 0.
            out.SetFloat(entity != nullptr ? PlayerDistanceTo(PositionOf(entity)) : std::numeric_limits<zk_float32>::max());
            return true;
        case B::kHitPoints:
        case B::kHitPointsPercent: {
            zk_int32 current = 0;
            zk_int32 maximum = 0;
            if (!GetObjDurability(entity, &current, &maximum)) {
                // The percentage answers as a float in every case, so the integer default is
                // replaced here; the plain hit points can keep it.
                if (id == B::kHitPointsPercent) out.SetFloat(0.0f);
                return true;
            }
            // The conversion to double comes before the division: 45 of 60 gives 75.0, where an
            // integer division would give 0.
            if (id == B::kHitPoints)
                out.SetInt(current);
            else
                // No maximum: 0 rather than a division by zero.
                out.SetFloat(maximum > 0 ? static_cast<zk_float32>(static_cast<zk_float64>(current) / maximum * 100.0)
                                         : 0.0f);
            return true;
        }
        case Q::kHasSlotSfx:
            truth(IsMapSfxSlotInUse(entity, ArgumentInt(query, 1)));
            return true;
        case Q::kIsDoorInState: {
            const zk_int32 state = GetObjDoorState(entity);
            // A positive argument asks for open, 0 or less for closed. A negative door state
            // answers 0 to both questions, so a 0 for open doesn't prove that the door is closed.
            truth(state >= 0 && state == (ArgumentInt(query, 1) > 0 ? MapObjDoorComponent::kStateOpen
                                                                    : MapObjDoorComponent::kStateClosed));
            return true;
        }
        case Q::kRiderCount:
        case Q::kMaskedRiderCount: {
            zk_int32 mask = 0;
            // Argument n sets bit n - 1 when positive: arguments 1, 0, 1, 0 give the mask 5. For
            // the plain count the loop doesn't run, so those arguments aren't read.
            for (zk_int32 n = 1; id == Q::kMaskedRiderCount && n <= 4; ++n)
                if (ArgumentInt(query, n) > 0) mask |= 1 << (n - 1);
            out.SetInt(id == Q::kRiderCount ? RiderCount(entity)
                                            : EventConditionObj_CompareRideNum::CountRiders(entity, mask));
            return true;
        }
        case Q::kCompareSignal: {
            const MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            // Without the component the answer stays 0 whatever the operator, so even a test for
            // inequality comes out false.
            if (stateAct == nullptr) return true;
            // (value) op (previous state): the state byte the event commands set, the signal.
            truth(EventConditionOp::Compare(ArgumentInt(query, 2), ArgumentInt(query, 1), static_cast<zk_int32>(stateAct->GetSignal())));
            return true;
        }
        case Q::kIsGimmickStateTwo:
            truth(entity != nullptr && IsMapObjGimmickStateTwo(entity));
            return true;
        case B::kIsInPoint:
            truth(entity != nullptr && IsInEventPoint(entity, GetMapId(), ArgumentInt(query, 1)));
            return true;
        case Q::kCompareState: {
            const MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct == nullptr) return true;
            // The script's value is the left operand: value 3 against state 5 is tested as 3 op 5,
            // so swapping the two would reverse ordering operators.
            const zk_int32 value = ArgumentInt(query, 1);
            const zk_int32 state = stateAct->GetState();
            // (value) op (state).
            truth(EventConditionOp::Compare(ArgumentInt(query, 2), value, state));
            return true;
        }
        case Q::kIsDamaged: {
            // The object's damage of this frame: any (index below 0) or of the damage kind.
            EventManager* events = Events();
            const EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr;
            const GameEntityHandle self = GameEntityHandle::FromEntity(entity);
            // The lookup is made only with a non-empty handle, so an unbound controller finds no
            // hit.
            const EventNotifyManager::HitRecord* hit =
                notices != nullptr && !self.IsEmpty() ? notices->FindHitOnTarget(self) : nullptr;
            const zk_int32 index = ArgumentInt(query, 1);
            // An index past the last kind leaves the answer at 0, and returning here keeps it away
            // from DamageKindBit below.
            if (hit == nullptr || index >= EventNotifyManager::kDamageKindCount) return true;
            // The two bytes are joined with the second one on top: 0x04 and 0x01 give 0x0104.
            const zk_uint32 kinds =
                static_cast<zk_uint32>(hit->damageKinds[0]) | (static_cast<zk_uint32>(hit->damageKinds[1]) << 8);
            // A negative index is settled first, so any hit record counts, even one with no kind
            // bits, and no bit is computed from a negative number.
            truth(index < 0 || (kinds & EventNotifyManager::DamageKindBit(index)) != 0);
            return true;
        }
        default:
            return true;
    }
}
