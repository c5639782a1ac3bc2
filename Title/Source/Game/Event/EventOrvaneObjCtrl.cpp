#include "Title/Source/Game/Event/EventOrvaneObjCtrl.h"

#include <cmath>
#include <limits>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Event/EventCameraManager.h"
#include "Title/Source/Game/Event/EventConditions.h"
#include "Title/Source/Game/Event/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/EventSoundManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/PrefabComponents.h"

namespace EventOrvaneObjCtrlDetail {
// The sub-id of the event action toward the bound object that 132302 asks for.
constexpr zk_int32 kObjectActionSubId = 38;
// The kind that asks for the event phase without an action record.
constexpr zk_int32 kPhaseOnlyKind = -9999;

EventManager* Events() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

Vector4 PositionOf(const GameEntity* entity) {
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    return world.row[3];
}

// The player's distance to the point in three dimensions; the largest float without a player.
zk_float32 PlayerDistance(const Vector4& point) {
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player == nullptr) return std::numeric_limits<zk_float32>::max();
    const Vector4 from = PositionOf(player);
    const zk_float32 dx = from.x - point.x;
    const zk_float32 dy = from.y - point.y;
    const zk_float32 dz = from.z - point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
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
    if (!Init(data, task) || !component) {
        Stop();
        return false;
    }
    m_entity = entity;
    m_hasComponent = true;
    return true;
}

bool EventOrvaneObjCtrl::Stop() {
    m_entity = nullptr;
    m_hasComponent = false;
    return EventOrvaneCtrl::Stop();
}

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
    if (dummyPolyId == -1) {
        GetEntityWorldMatrix(out, m_entity);
        return true;
    }
    if (dummyPolyId < 0) return true;
    return GetMapObjDummyPolyMatrix(m_entity, dummyPolyId, out);
}

void EventOrvaneObjCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    if (!ExecuteBoundCommand(event.GetId(), event)) PassCommandOn(event, machine);
}

void EventOrvaneObjCtrl::PassCommandOn(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    EventOrvaneCtrl::ExecuteCommand(event, machine);
}

void EventOrvaneObjCtrl::EvaluateQuery(Orvane::OrvaneValue& out, const Orvane::OrvaneEnvironmentQuery& query,
                                       Orvane::OrvaneMachine* machine) {
    out = Orvane::OrvaneValue::FromInt(0);
    if (EvaluateBoundQuery(query.GetId(), query, out)) return;
    EventOrvaneCtrl::EvaluateQuery(out, query, machine);
}

bool EventOrvaneObjCtrl::ExecuteBoundCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneObjCtrlDetail;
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
            if (MapSfxSlotComponent* sfx = entity->FindComponent<MapSfxSlotComponent>()) sfx->switchedOn = arg(1) != 0;
            return true;
        case 130911:
        case 131911:
            if (entity == nullptr) return true;
            if (id == 130911)
                RequestCameraNoise(arg(1), ArgumentFloat(event, 2), PositionOf(entity), ArgumentFloat(event, 3),
                                   ArgumentFloat(event, 4));
            else
                RequestPadRumble(arg(1), ArgumentFloat(event, 2), PositionOf(entity), ArgumentFloat(event, 3),
                                 ArgumentFloat(event, 4));
            return true;
        case 130921: {
            EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
            if (camera == nullptr || entity == nullptr) return true;
            EventCameraFocus focus;
            focus.position = PositionOf(entity);
            focus.entity = GameEntityHandle::FromEntity(entity);
            focus.dummyPolyId = arg(1);
            focus.argument = arg(2);
            focus.follow = event.GetCellCount() > 3 ? (arg(3) != 0 ? 1 : 0) : 1;
            camera->FocusOn(this, focus);
            return true;
        }
        case 131231: {
            EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
            if (sound == nullptr || entity == nullptr) return true;
            // At the object's target point of the id when it has one.
            Matrix44 at;
            const Vector4 position =
                GetMapObjDummyPolyMatrix(entity, arg(3), &at) ? at.row[3] : PositionOf(entity);
            sound->PlaySoundAt(arg(1), arg(2), position);
            return true;
        }
        case 131611:
        case 131612: {
            MapObjReactionComponent* reaction = entity != nullptr ? GetMapObjReactionComponent(entity) : nullptr;
            if (reaction == nullptr) return true;
            MapObjReactionRequest request;
            request.id = -1;
            const zk_int32 kind = arg(id == 131611 ? 1 : 2);
            request.fields[0] = kind == 1 ? 1 : 0;
            reaction->Request(request);
            return true;
        }
        case 130408: {
            // Map objects keep no parameter row with option bytes yet: the default options.
            EventKeyGuideRequest request;
            request.actionId = arg(1);
            request.rowId = arg(2);
            KeyGuideOptions::SetDefault(&request.options);
            ShowKeyGuide(request);
            return true;
        }
        case 131635: {
            MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct != nullptr) stateAct->RequestEnterState(arg(1));
            return true;
        }
        case 132302:
        case 132304: {
            ChrTargetRecord* requests = PlayerRequests();
            if (requests == nullptr) return true;
            const zk_int32 subId = id == 132302 ? kObjectActionSubId : arg(1);
            const zk_int32 kind = arg(id == 132302 ? 1 : 2);
            if (id == 132302 && kind == kPhaseOnlyKind) {
                requests->requestFlags |= ChrTargetRecord::kRequestEventPhase3;
            } else {
                const zk_int32 target[2] = {GetTargetHandle(), subId};
                const zk_int32 value[2] = {-1, kind};
                requests->SetEventTarget(target, value);
            }
            AddStepRequest(0x2u);
            return true;
        }
        default:
            // 130541 and 131531-131534 mean nothing to an object and go nowhere. The durability,
            // effect slot, door block and reset commands need component operations the map
            // objects do not offer yet: taken, no action.
            return true;
    }
}

bool EventOrvaneObjCtrl::EvaluateBoundQuery(zk_int32 id, const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneValue& out) {
    using namespace EventOrvaneObjCtrlDetail;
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
            out.SetFloat(entity != nullptr ? PlayerDistance(PositionOf(entity)) : std::numeric_limits<zk_float32>::max());
            return true;
        case 130302:
            out.SetFloat(0.0f);
            return true;
        case 130303:
            truth(entity != nullptr && IsMapObjGimmickStateTwo(entity));
            return true;
        case 131102:
            truth(entity != nullptr && IsInEventPoint(entity, GetMapId(), ArgumentInt(query, 1)));
            return true;
        case 131652: {
            const MapObjStateActComponent* stateAct = entity != nullptr ? GetMapObjStateActComponent(entity) : nullptr;
            if (stateAct == nullptr) return true;
            const zk_int32 value = ArgumentInt(query, 1);
            const zk_int32 state = stateAct->currentState;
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
            if (hit == nullptr || index >= EventNotifyManager::kDamageKindCount) return true;
            const zk_uint32 kinds =
                static_cast<zk_uint32>(hit->damageKinds[0]) | (static_cast<zk_uint32>(hit->damageKinds[1]) << 8);
            truth(index < 0 || (kinds & EventNotifyManager::DamageKindBit(index)) != 0);
            return true;
        }
        default:
            // The reaction's hit points and riders, the effect slots, the door state and the
            // previous state are not kept by the map objects yet: 0.
            return true;
    }
}
