/*
 * Runs an event script's commands and queries against one map object. InitWithTarget binds the
 * object and Stop releases it; in between, ExecuteCommand and EvaluateQuery offer each id to a
 * handler for the bound object first and pass it to the base controller only when that handler
 * returns false. Inside a handler, true means the id is dealt with, even when a missing entity or
 * component left nothing to do. Most effects go out as requests to the object's components, the
 * managers or the local player's record, while queries write their answer into a value that starts
 * as integer 0.
 */
#include "Title/Source/Game/Event/EventOrvaneObjCtrl.h"
#include "Title/Source/Game/Map/MapObjStateActComponent.h"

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
#include "Title/Source/Game/Event/EventConditions.h"
#include "Title/Source/Game/Event/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/EventSoundManager.h"
#include "Title/Source/Game/Map/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/MapObjEventStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/PrefabComponents.h"
#include "Title/Source/Game/Map/MapObjReactionComponent.h"

namespace EventOrvaneObjCtrlDetail {
// The sub-id of the event action toward the bound object that 132302 asks for.
constexpr zk_int32 kObjectActionSubId = 38;
// The kind that asks for the event phase without an action record.
constexpr zk_int32 kPhaseOnlyKind = -9999;

// Null when there is no game manager, so callers test the result before asking it for a
// sub-manager.
EventManager* Events() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// The durability becomes the value: a rise is stored (never below 0), a lower positive value is
// reached through a damage request of the difference, 0 or less through a break request.
void ChangeDurability(GameEntity* entity, zk_int32 value) {
    // With a current value of 80, a target of 100 is stored, 50 sends a damage request of 30, and
    // 0 or -5 sends a break request. A positive target equal to the current value does nothing.
    zk_int32 current = 0;
    if (!GetObjDurability(entity, &current, nullptr)) return;
    // The rise is tested first, so a negative target above an even lower current value is stored
    // as 0 and does not become a break request.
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
    request.hasPosition = position != nullptr ? 1 : 0;
    if (position != nullptr) request.position = *position;
    reaction->Request(request);
}

// The live character of the generator entry of the id in the map.
CharacterCtrl* CharacterOfEntry(zk_int32 mapIndex, zk_int32 id) {
    // The test has to come before the narrowing cast: -1 as an unsigned byte would be 255 and
    // would name another map.
    if (mapIndex < 0) return nullptr;
    const EnemyGeneratorCtrl* generator =
        GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(mapIndex), id).GetGeneratorEntry();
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

// Succeeds only when the base Init does and the entity has a state-act or a reaction component;
// one of the two is enough. Init runs even when the component is missing, which is why the failure
// path goes through Stop: it ends what Init began and leaves no entity bound.
bool EventOrvaneObjCtrl::InitWithTarget(OrvaneData* data, MapEntity* entity, EventTaskCtrl* task) {
    const bool component =
        entity != nullptr && (GetMapObjStateActComponent(entity) != nullptr || GetMapObjReactionComponent(entity) != nullptr);
    if (!Init(data, task) || !component) {
        Stop();
        return false;
    }
    m_entity = entity;
    m_hasComponent = true;
    return true;
}

bool EventOrvaneObjCtrl::Stop() {
    // The binding is cleared before the base Stop runs, so IsTargetActive already answers false
    // and GetTargetEntity null during that call.
    m_entity = nullptr;
    m_hasComponent = false;
    return EventOrvaneCtrl::Stop();
}

bool EventOrvaneObjCtrl::IsTargetActive() const { return m_entity != nullptr && m_entity->IsLevelAvailable(-1); }

GameEntity* EventOrvaneObjCtrl::GetTargetEntity() const { return m_entity; }

void EventOrvaneObjCtrl::RefreshKeyGuide() {
    EventKeyGuideCtrl* guide = GetKeyGuide();
    // A guide without a row has nothing chosen to show, so it is not placed at the object.
    if (guide != nullptr && guide->GetRow() != nullptr && m_entity != nullptr) guide->Place(m_entity);
}

void EventOrvaneObjCtrl::SuspendKeyGuide() {
    EventKeyGuideCtrl* guide = GetKeyGuide();
    if (guide != nullptr && guide->IsPlaced()) guide->Hide();
}

void EventOrvaneObjCtrl::GetMatrix(Matrix44* out) const {
    if (out != nullptr) GetEntityWorldMatrix(out, m_entity);
}

// Id -1 gives the object's own world matrix and ids from 0 up look for that point on the object.
// The result is false without an output or a bound entity, and otherwise for an id from 0 up it is
// what the lookup returns.
bool EventOrvaneObjCtrl::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const {
    if (out == nullptr || m_entity == nullptr) return false;
    if (dummyPolyId == -1) {
        GetEntityWorldMatrix(out, m_entity);
        return true;
    }
    // Ids below -1, such as -2, return true but leave the output untouched, so the caller's matrix
    // must already hold a usable value.
    if (dummyPolyId < 0) return true;
    return GetMapObjDummyPolyMatrix(m_entity, dummyPolyId, out);
}

// Exactly one side handles a command: the base sees it only if the bound handler does not claim
// the id.
void EventOrvaneObjCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    if (!ExecuteBoundCommand(event.GetId(), event)) PassCommandOn(event, machine);
}

void EventOrvaneObjCtrl::PassCommandOn(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    EventOrvaneCtrl::ExecuteCommand(event, machine);
}

void EventOrvaneObjCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                       Orvane::OrvaneMachine* machine) {
    // Set before either handler runs. A bound query that returns true without writing therefore
    // answers integer 0.
    out = Orvane::OrvaneValue::FromInt(0);
    if (EvaluateBoundQuery(query.GetId(), query, out)) return;
    EventOrvaneCtrl::EvaluateQuery(out, query, machine);
}

bool EventOrvaneObjCtrl::ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneObjCtrlDetail;
    // This first switch decides which ids belong to the object, and the second carries them out. A
    // new command needs an entry in both: missing here, it goes to the base controller; missing
    // below, it is swallowed by the default case.
    switch (id) {
        case 130311: case 130312: case 130408: case 130541: case 130701: case 130911: case 130921:
        case 131231: case 131511: case 131512: case 131513: case 131514: case 131531: case 131532:
        case 131533: case 131534: case 131602: case 131611: case 131612: case 131631: case 131633:
        case 131635: case 131911: case 132302: case 132304:
            break;
        default:
            return false;
    }
    MapEntity* entity = m_entity;
    EventManager* events = Events();
    const auto arg = [&event](zk_int32 n) { return ArgumentInt(event, n); };
    switch (id) {
        case 130701:
            if (entity == nullptr) return true;
            // One argument drives both the component flag and the effect slots, so the two switch
            // together; any nonzero value means on.
            SetExtraComponentFlag(entity, 1, arg(1) != 0);
            SetSfxSlotsOn(entity, arg(1) != 0);
            return true;
        case 130311:
        case 130312: {
            zk_int32 maximum = 0;
            // Only the maximum is fetched, as the base for the percentage of 130312;
            // ChangeDurability reads the current value itself. An object without durability ends
            // the command here.
            if (!GetObjDurability(entity, nullptr, &maximum)) return true;
            ChangeDurability(entity, id == 130311 ? arg(1) : PercentOf(maximum, ArgumentFloat(event, 1)));
            return true;
        }
        case 131511:
        case 131512:
        case 131513:
        case 131514: {
            SfxSlotCtrl* slots = GetMapSfxSlotCtrl(entity);
            if (slots == nullptr) return true;
            // The script's second and third values change places in this call: the slot comes
            // first, then value 3, then value 2.
            if (id == 131511)
                slots->CreateSlotSfx(arg(1), arg(3), arg(2), false, 0.0f, 0);
            else if (id == 131512)
                slots->DeleteSlotSfx(arg(1));
            else if (id == 131513)
                slots->EndSlotSfx(arg(1), ArgumentFloat(event, 2));
            else
                slots->ForceDeleteSlotSfx(arg(1));
            return true;
        }
        case 131602: {
            // The fifth and sixth values are optional.
            const zk_int32 values[6] = {arg(1), arg(2), arg(3), arg(4), event.GetCellCount() > 5 ? arg(5) : 0,
                                        event.GetCellCount() > 6 ? arg(6) : 0};
            SetObjDoorBlock(entity, values);
            return true;
        }
        case 131631:
        case 131633:
            ResetObjReaction(entity, id == 131631 ? 0 : 1);
            return true;
        case 130911:
        case 131911:
            if (entity != nullptr) RequestRumbleAt(id, event, PositionOf(entity));
            return true;
        case 130921:
            if (entity != nullptr) FocusOnTarget(event, GameEntityHandle::FromEntity(entity), PositionOf(entity));
            return true;
        case 131231: {
            EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
            if (sound == nullptr || entity == nullptr) return true;
            // At the object's target point of the id when it has one.
            Matrix44 at;
            // Row 3 of the matrix is its translation. The matrix is read only when the lookup
            // succeeded; otherwise the sound plays at the object's own position. The id goes
            // straight to the lookup, without the special handling of negative ids in
            // GetDummyPolyMatrix.
            const Vector4 position =
                GetMapObjDummyPolyMatrix(entity, arg(3), &at) ? at.row[3] : PositionOf(entity);
            sound->PlaySoundAt(arg(1), arg(2), position);
            return true;
        }
        case 131611:
            // The kind is the first argument here but the second in 131612, where the first names
            // the character.
            RequestReaction(entity, arg(1), nullptr);
            return true;
        case 131612: {
            // At the character of the entity id when there is one.
            const CharacterCtrl* character = CharacterOfEntry(GetMapIndex(), arg(1));
            Vector4 position{};
            if (character != nullptr) position = PositionOf(character);
            // The reaction is requested even when no character is found; it then carries no
            // position, and the zero vector above is not passed on as if it were one.
            RequestReaction(entity, arg(2), character != nullptr ? &position : nullptr);
            return true;
        }
        case 130408:
            // Map objects keep no parameter row with option bytes yet: the default options.
            ShowDefaultKeyGuide(event);
            return true;
        case 131635: {
            MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct != nullptr) stateAct->RequestEnterState(arg(1));
            return true;
        }
        case 132302:
        case 132304: {
            ChrTargetRecord* requests = PlayerRequests();
            // Without a record for the local player the command still counts as handled, but no
            // step request is added.
            if (requests == nullptr) return true;
            // 132302 carries only a kind, and 132304 a sub-id followed by a kind. So 132302 with 5
            // yields sub-id 38 and kind 5, while 132304 with 12 and 5 yields sub-id 12 and kind 5.
            const zk_int32 subId = id == 132302 ? kObjectActionSubId : arg(1);
            const zk_int32 kind = arg(id == 132302 ? 1 : 2);
            // The special kind counts only for 132302; 132304 hands -9999 on as an ordinary kind.
            if (id == 132302 && kind == kPhaseOnlyKind) {
                requests->requestFlags |= ChrTargetRecord::kRequestEventPhase3;
            } else {
                const zk_int32 target[2] = {GetTargetHandle(), subId};
                const zk_int32 value[2] = {-1, kind};
                requests->SetEventTarget(target, value);
            }
            // Added after both branches, whether the record got a target or only the phase flag.
            AddStepRequest(0x2u);
            return true;
        }
        default:
            // 130541 and 131531-131534 mean nothing to an object and go nowhere.
            return true;
    }
}

bool EventOrvaneObjCtrl::EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& out) {
    using namespace EventOrvaneObjCtrlDetail;
    // Works like the command handler's pair of switches: an id must be listed here to reach its
    // case below, and an unlisted one falls to the base controller.
    switch (id) {
        case 130201: case 130301: case 130302: case 130303: case 131102: case 131501: case 131611:
        case 131621: case 131622: case 131641: case 131651: case 131652:
            break;
        default:
            return false;
    }
    MapEntity* entity = m_entity;
    const auto truth = [&out](bool value) { out.SetInt(value ? 1 : 0); };
    switch (id) {
        case 130201:
            // With no object the distance is the largest float, so a script's "nearer than" test
            // does not pass by accident.
            out.SetFloat(entity != nullptr ? PlayerDistanceTo(PositionOf(entity)) : std::numeric_limits<zk_float32>::max());
            return true;
        case 130301:
        case 130302: {
            zk_int32 current = 0;
            zk_int32 maximum = 0;
            if (!GetObjDurability(entity, &current, &maximum)) {
                // Replaces the integer 0 already in the output, so that 130302 answers with a
                // float on every path; 130301 keeps the integer.
                if (id == 130302) out.SetFloat(0.0f);
                return true;
            }
            if (id == 130301)
                out.SetInt(current);
            else
                // No maximum: 0 rather than a division by zero.
                out.SetFloat(maximum > 0 ? static_cast<zk_float32>(static_cast<zk_float64>(current) / maximum * 100.0)
                                         : 0.0f);
            return true;
        }
        case 131501:
            truth(IsMapSfxSlotInUse(entity, ArgumentInt(query, 1)));
            return true;
        case 131611: {
            const zk_int32 state = GetObjDoorState(entity);
            // An argument above 0 asks whether the door is open, any other whether it is closed. A
            // negative state answers 0 to both questions.
            truth(state >= 0 && state == (ArgumentInt(query, 1) > 0 ? MapObjDoorComponent::kStateOpen
                                                                    : MapObjDoorComponent::kStateClosed));
            return true;
        }
        case 131621:
        case 131622: {
            zk_int32 mask = 0;
            // Each argument above 0 sets the bit of its position: 1, 0, 1, 0 gives bits 0 and 2, a
            // mask of 5. For 131621 the loop body does not run, as that query takes the plain
            // count.
            for (zk_int32 n = 1; id == 131622 && n <= 4; ++n)
                if (ArgumentInt(query, n) > 0) mask |= 1 << (n - 1);
            out.SetInt(id == 131621 ? RiderCount(entity) : EventConditionObj_CompareRideNum::CountRiders(entity, mask));
            return true;
        }
        case 131651: {
            const MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct == nullptr) return true;
            // (value) op (previous state): the state byte the event commands set, the signal.
            truth(EventConditionOp::Compare(ArgumentInt(query, 2), ArgumentInt(query, 1), static_cast<zk_int32>(stateAct->GetSignal())));
            return true;
        }
        case 130303:
            truth(entity != nullptr && IsMapObjGimmickStateTwo(entity));
            return true;
        case 131102:
            // The map id passed along is the one of the script's map.
            truth(entity != nullptr && IsInEventPoint(entity, GetMapId(), ArgumentInt(query, 1)));
            return true;
        case 131652: {
            const MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct == nullptr) return true;
            const zk_int32 value = ArgumentInt(query, 1);
            const zk_int32 state = stateAct->GetState();
            // (value) op (state).
            truth(EventConditionOp::Compare(ArgumentInt(query, 2), value, state));
            return true;
        }
        case 131641: {
            // The object's damage of this frame: any (index below 0) or of the damage kind.
            EventManager* events = Events();
            const EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr;
            const GameEntityHandle self = GameEntityHandle::FromEntity(entity);
            const EventNotifyManager::HitRecord* hit =
                notices != nullptr && !self.IsEmpty() ? notices->FindHitOnTarget(self) : nullptr;
            const zk_int32 index = ArgumentInt(query, 1);
            // An index at or past the number of kinds answers 0 even when the object was hit.
            if (hit == nullptr || index >= EventNotifyManager::kDamageKindCount) return true;
            const zk_uint32 kinds =
                static_cast<zk_uint32>(hit->damageKinds[0]) | (static_cast<zk_uint32>(hit->damageKinds[1]) << 8);
            // A negative index is settled by the first test, so DamageKindBit is called only with
            // an index inside the range.
            truth(index < 0 || (kinds & EventNotifyManager::DamageKindBit(index)) != 0);
            return true;
        }
        default:
            return true;
    }
}
