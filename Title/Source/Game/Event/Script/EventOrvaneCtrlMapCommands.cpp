// The event script commands on map objects, event points, map areas and items. A missing object,
// component, point of the wrong class, area, light or manager makes a command do nothing.
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaRecord.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBulletLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralNavimeshLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralWindLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjEventAccess.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace EventOrvaneCtrlMapCommands {
constexpr zk_float32 kPi = 3.14159265358979323846f;
// The ground probe of the placements (the ground filter): a ray down from 0.5 above the position
// over 10.0.
constexpr zk_float32 kProbeUp = 0.5f;
constexpr zk_float32 kProbeLength = 10.0f;
// The area state from which an area's entity list is there.
constexpr zk_int32 kEntityListState = 12;
// The entity kind of a prefab part, whose owner takes a reaction request in its place.
constexpr zk_uint8 kPrefabPartKind = 4;
// The warp into "m10_04_00_00" at this point is a special entry.
constexpr zk_int32 kSpecialEntryMapNumber = 10040000;
constexpr zk_int32 kSpecialEntryPoint = 300020;
// Below and above these dot products the heading turn is none and a half turn.
constexpr zk_float32 kHeadingSame = 0.99999f;

using EventOrvaneCtrlLookups::ArgumentCount;
using EventOrvaneCtrlLookups::FindEventPoint;
using EventOrvaneCtrlLookups::FindGeneratorEntry;
using EventOrvaneCtrlLookups::FindMapEntityByEventId;
using EventOrvaneCtrlLookups::Maps;

// A task bound to a map object answers its own target for the object's id; any other id, and
// any other task, the map entity of that event id in the task's map.
MapEntity* FindEventEntity(const EventOrvaneCtrl& ctrl, zk_int32 id) {
    const EventTaskCtrl* task = ctrl.GetTask();
    if (task != nullptr && task->GetDefinition().kind == EventTaskCtrl::kKindObject &&
        task->GetDefinition().targetId == id)
        return MapEntity::CastFrom(ctrl.GetTargetEntity());
    return FindMapEntityByEventId(ctrl.GetMapId(), id);
}

// The event point of the id in the task's map when it is of the class (or derives from it), else
// null.
template <class T>
T* FindPoint(const EventOrvaneCtrl& ctrl, zk_int32 pointId) {
    // The point manager hands its locations out read-only; the commands switch their state.
    return MapGeneralLocationCast<T>(const_cast<MapGeneralLocation*>(FindEventPoint(ctrl.GetMapId(), pointId)));
}

IStateActCtrl* FindStateActCtrl(GameEntity* entity) {
    MapObjStateActComponent* component = GetMapObjStateActComponent(entity);
    return component != nullptr ? component->GetCtrl() : nullptr;
}

// A reaction request of kind 0 or 1 (any other kind is 0), id -1, without a position.
void RequestObjReaction(GameEntity* entity, zk_int32 kind) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    if (reaction == nullptr) return;
    MapObjReactionRequest request;
    request.kind = kind == 1 ? 1 : 0;
    request.id = -1;
    request.hasPosition = 0;
    reaction->Request(request);
}

// M turned half a turn about its own up axis (M x R, row vectors), M's translation kept.
Matrix44 HalfTurn(const Matrix44& m) {
    Matrix44 turn;
    const Vector4 up = m.row[1];
    Matrix44::FromAxisAngleNormalised(&turn, &up, kPi);
    Matrix44 out = m.Multiply(&turn);
    out.row[3] = m.row[3];
    return out;
}

// The turn about the vertical axis that brings +Z onto the horizontal part of the rotated +Z
// axis. A rotated +Z that points straight up or down has no heading: no turn.
Matrix44 HeadingOf(const Matrix44& m) {
    const Vector4& z = m.row[2];
    const zk_float32 length = std::sqrt(z.x * z.x + z.z * z.z);
    zk_float32 angle = 0.0f;
    if (length > 0.0f) {
        const zk_float32 dot = z.z / length;
        if (dot < -kHeadingSame) {
            angle = kPi;
        } else if (dot <= kHeadingSame) {
            // The shortest arc from +Z: its w is cos(angle / 2) and its y has the sign of x.
            const zk_float32 w = std::sqrt((1.0f + dot) * 0.5f);
            angle = 2.0f * std::acos(w);
            if (z.x < 0.0f) angle = -angle;
        }
    }
    Matrix44 out;
    MatrixRotationY(&out, angle);
    return out;
}

// The ground below the position (the ray from kProbeUp above over kProbeLength): the hit point
// and the map entity hit (null for anything else); false without a hit.
bool ProbeGroundEntity(const Vector4& position, Vector4* hitPoint, MapEntity** hitEntity) {
    GameEntity* entity = nullptr;
    if (!ProbeGround(hitPoint, position, kProbeUp, kProbeLength, &entity)) return false;
    *hitEntity = MapEntity::CastFrom(entity);
    return true;
}

// The object takes over where the other entity lies: its location record and its hit group.
void TakeLocationRecords(MapEntity* object, const MapEntity* from) {
    SetEntityLocationRecord(object, GetEntityLocationRecord(from));
    MapEntityHitGroupRecord hitGroup;
    GetEntityHitGroupRecord(from, &hitGroup);
    SetEntityHitGroupRecord(object, hitGroup);
}

// After a move: the bodies follow, the data owner's update mark gets bit 0, the item pack
// follows, and with crossFade the model fades to the group of what the object stands on.
void RefreshObject(MapEntity* object, const Matrix44& matrix, bool crossFade) {
    object->SetMatrix(matrix);
    if (MapObjPhysicsComponent* physics = FindMapObjPhysicsComponent(object)) physics->SyncBodyToEntity();
    MapModelComponent* owner = GetEntityDataOwner(object);
    if (owner != nullptr) owner->SetWorldMatrixDirty();
    ItemDropFollow(object);
    if (crossFade) CrossFadeEntityModel(owner, object);
}

Matrix44 ToMatrix(const DummyPolyMatrixQuery& point) {
    zk_float32 rows[4][4];
    point.GetMatrix(rows);
    Matrix44 m;
    for (zk_int32 i = 0; i < 4; ++i) m.row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
    return m;
}

// PlaceObjOnCharacter: onto a generator's live character, or its dummy polygon.
void PlaceOnCharacter(const EventOrvaneCtrl& ctrl, zk_int32 objectId, zk_int32 entryId, zk_int32 dummyPoly) {
    EnemyGeneratorCtrl* entry = FindGeneratorEntry(ctrl.GetMapIndex(), entryId);
    CharacterCtrlBase* character =
        entry != nullptr ? GameEntityHandle::FromGenerator(entry).GetGeneratedCharacter().GetCharacter() : nullptr;
    MapEntity* object = FindEventEntity(ctrl, objectId);
    if (character == nullptr || object == nullptr) return;
    Matrix44 m;
    GetEntityWorldMatrix(&m, character);
    if (dummyPoly >= 0) {
        ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
        character->CollectDummyPolys(dummyPoly, &points);
        if (const DummyPolyMatrixQuery* first = points.GetFirst()) m = ToMatrix(*first);
    }
    RefreshObject(object, HalfTurn(m), false);
}

// PlaceObjOnGenerator: onto a generator entry's place, snapped to the ground.
void PlaceOnGenerator(const EventOrvaneCtrl& ctrl, zk_int32 objectId, zk_int32 entryId) {
    MapEntity* object = FindEventEntity(ctrl, objectId);
    EnemyGeneratorCtrl* entry = FindGeneratorEntry(ctrl.GetMapIndex(), entryId);
    if (object == nullptr || entry == nullptr) return;
    Matrix44 m = HalfTurn(entry->GetMatrix());
    Vector4 hitPoint;
    MapEntity* ground = nullptr;
    if (ProbeGroundEntity(m.row[3], &hitPoint, &ground) && ground != nullptr) {
        m.row[3] = hitPoint;
        TakeLocationRecords(object, ground);
    }
    RefreshObject(object, m, true);
}

// PlaceObjOnObject: onto another object or its dummy polygon.
void PlaceOnObject(const EventOrvaneCtrl& ctrl, const Orvane::OrvaneEvent& event) {
    MapEntity* object = FindEventEntity(ctrl, EventOrvaneCtrl::ArgumentInt(event, 1));
    MapEntity* target = FindEventEntity(ctrl, EventOrvaneCtrl::ArgumentInt(event, 2));
    if (object == nullptr || target == nullptr) return;
    const zk_int32 dummyPoly = EventOrvaneCtrl::ArgumentInt(event, 3);
    const bool snap = ArgumentCount(event) < 4 || EventOrvaneCtrl::ArgumentInt(event, 4) > 0;
    const bool upright = ArgumentCount(event) < 5 || EventOrvaneCtrl::ArgumentInt(event, 5) > 0;
    Matrix44 m = target->GetMatrix();
    // Id -1 and the other negative ids keep the world matrix; a polygon the model lacks too.
    if (dummyPoly >= 0) GetMapObjDummyPolyMatrix(target, dummyPoly, &m);
    Vector4 position = m.row[3];
    Vector4 hitPoint;
    MapEntity* ground = nullptr;
    if (snap && ProbeGroundEntity(position, &hitPoint, &ground)) position = hitPoint;
    Matrix44 result = HalfTurn(upright ? m : HeadingOf(m));
    result.row[3] = position;
    TakeLocationRecords(object, target);
    RefreshObject(object, result, true);
}

// RequestObjReactions: a reaction request to every entity of the area whose event id lies in first..last.
void RequestReactions(const EventOrvaneCtrl& ctrl, zk_int32 first, zk_int32 last, zk_int32 kind) {
    MapManager* maps = Maps();
    const MapAreaCtrl* area = maps != nullptr ? maps->GetAreaCtrl(ctrl.GetMapIndex()) : nullptr;
    if (area == nullptr || area->buildStep < kEntityListState || area->entityTable == nullptr) return;
    for (MapEntity* entity : area->entityTable->entries) {
        if (entity == nullptr) continue;
        const zk_int32 eventId = MapEntityEventId(entity);
        if (eventId < first || eventId > last) continue;
        GameEntity* target = entity;
        if (entity->GetPartType() == kPrefabPartKind) {
            const PrefabOwnerComponent* prefab = entity->FindComponent<PrefabOwnerComponent>();
            if (MapEntity* owner = prefab != nullptr ? prefab->GetOwner(0) : nullptr) target = owner;
        }
        RequestObjReaction(target, kind);
    }
}

// WarpToOtherMap: the script warp to an event point of another map.
void RequestScriptWarp(const Orvane::OrvaneEvent& event) {
    EventManager* events = GetEventManagerOfGame();
    EventWarpRequest* warp = events != nullptr ? events->GetWarpRequest() : nullptr;
    if (warp == nullptr) return;
    Orvane::OrvaneValue arguments[5];
    const zk_int32 count = ArgumentCount(event) < 5 ? ArgumentCount(event) : 5;
    for (zk_int32 i = 0; i < count; ++i) arguments[i] = event.GetCell(i + 1);
    // A mode other than 0 and 1 has no load mode of its own: it warps as mode 0 does.
    EventWarpRecord record = EventWarpRecord::MakeScriptWarp(arguments, count);
    record.specialEntryMark = record.request.mapId == MapWorldHooks::DecimalToMapId(kSpecialEntryMapNumber) &&
                                      EventOrvaneCtrl::ArgumentInt(event, 4) == kSpecialEntryPoint
                                  ? 1
                                  : 0;
    warp->SetWarp(record);
}

// SetWindSource's wind source: the strength, p3..p7 and the mask of b8 (bit 0) to b12 (bit 4).
// The priority, the five floats (two strengths, the period, the inner radius and the lifetime)
// and the five reactor-kind switches of a wind command.
MapWindLocationRecord ReadWindRecord(const Orvane::OrvaneEvent& event) {
    MapWindLocationRecord record;
    record.priority = EventOrvaneCtrl::ArgumentInt(event, 2);
    record.strength1 = EventOrvaneCtrl::ArgumentFloat(event, 3);
    record.strength2 = EventOrvaneCtrl::ArgumentFloat(event, 4);
    record.period = EventOrvaneCtrl::ArgumentFloat(event, 5);
    record.innerRadius = EventOrvaneCtrl::ArgumentFloat(event, 6);
    record.lifetime = EventOrvaneCtrl::ArgumentFloat(event, 7);
    for (zk_int32 bit = 0; bit < 5; ++bit)
        if (EventOrvaneCtrl::ArgumentInt(event, 8 + bit) != 0)
            record.reactorKinds |= static_cast<zk_uint16>(1u << bit);
    return record;
}

void SwitchLights(zk_int32 mapIndex, zk_int32 lightId, bool on, zk_float32 time) {
    MapAreaRecord* record = GetAreaRecord(mapIndex);
    if (record == nullptr) return;
    if (time <= 0.0f)
        SetAreaLight(record, lightId, on);
    else if (on)
        FadeAreaLightIn(record, lightId, time);
    else
        FadeAreaLightOut(record, lightId, time);
}
}  // namespace EventOrvaneCtrlMapCommands

bool EventOrvaneCtrl::ExecuteMapCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneCtrlMapCommands;
    namespace C = EventMapCommand;
    const zk_int32 a1 = ArgumentInt(event, 1);
    const zk_int32 a2 = ArgumentInt(event, 2);
    const zk_int32 a3 = ArgumentInt(event, 3);
    switch (id) {
        // ---- Map objects
        case C::kSwitchObjectExtras: {
            MapEntity* object = FindEventEntity(*this, a1);
            if (object == nullptr) return true;
            SetExtraComponentFlag(object, 1, a2 != 0);
            SetSfxSlotsOn(object, a2 != 0);
            return true;
        }
        case C::kSetWhiteDoorGuideBlocked: {
            MapEntity* object = FindEventEntity(*this, a1);
            MapObjWhiteDoorComponent* door = object != nullptr ? object->FindComponent<MapObjWhiteDoorComponent>() : nullptr;
            if (door != nullptr) door->SetGuideBlocked(a2 != 0);
            return true;
        }
        case C::kTriggerObjTouch:
            TriggerObjTouch(FindEventEntity(*this, a1));
            return true;
        case C::kRequestObjReactionTarget:
            RequestObjReactionTarget(FindEventEntity(*this, a1));
            return true;
        case C::kResetObjPlacement:
            ResetObjPlacement(FindEventEntity(*this, a1));
            return true;
        case C::kSetObjStateSignal:
            if (IStateActCtrl* stateAct = FindStateActCtrl(FindEventEntity(*this, a1)))
                stateAct->SetSignal(static_cast<zk_uint8>(a2 & 0xFF));
            return true;
        case C::kSetObjUserFlag: {
            MapObjStateActComponent* component = GetMapObjStateActComponent(FindEventEntity(*this, a1));
            if (component != nullptr) component->SetUserFlag(a2 != 0);
            return true;
        }
        case C::kSetObjRemoteLocked:
            if (IStateActCtrl* stateAct = FindStateActCtrl(FindEventEntity(*this, a1)))
                stateAct->SetRemoteLocked(a2 == 0);
            return true;
        case C::kAttachPhysicsTo: {
            MapEntity* first = FindEventEntity(*this, a1);
            MapEntity* second = FindEventEntity(*this, a3);
            MapObjPhysicsComponent* physics = second != nullptr ? FindMapObjPhysicsComponent(second) : nullptr;
            if (first != nullptr && physics != nullptr) physics->SetCarrier(GameEntityHandle::FromMapEntity(first), a2);
            return true;
        }
        case C::kRequestObjReactions:
            RequestReactions(*this, a1, a2, ArgumentCount(event) >= 3 ? a3 : 0);
            return true;
        // ---- Placements
        case C::kPlaceObjOnCharacter:
            PlaceOnCharacter(*this, a1, a2, a3);
            return true;
        case C::kPlaceObjOnGenerator:
            PlaceOnGenerator(*this, a1, a2);
            return true;
        case C::kPlaceObjOnObject:
            PlaceOnObject(*this, event);
            return true;
        // ---- Event points
        case C::kSetBloodMsgDisableActive:
            if (auto* zone = FindPoint<MapGeneralBloodMsgDisableLocation>(*this, a1))
                zone->SetEnabled(a2 == 0);
            return true;
        case C::kSetDamageLocationActive:
            // A value of 0 switches the region off: the characters inside are told they left.
            if (auto* zone = FindPoint<MapGeneralDamageLocation>(*this, a1))
                zone->SetDisabled(a2 == 0);
            return true;
        case C::kSetWindSource:
        case C::kClearWindSource:
            if (auto* wind = FindPoint<MapGeneralWindLocation>(*this, a1)) {
                if (id == C::kSetWindSource)
                    wind->StartWind(ReadWindRecord(event));
                else
                    wind->StopWind();
            }
            return true;
        case C::kSetNaviNodeMark:
        case C::kClearNaviNodeMark: {
            const zk_int32 mark = GetNaviMarkOfKind(a2);
            auto* navimesh = FindPoint<MapGeneralNavimeshLocation>(*this, a1);
            if (mark == 0 || navimesh == nullptr) return true;
            if (id == C::kSetNaviNodeMark)
                navimesh->SetFaceBits(static_cast<zk_uint32>(mark));
            else
                navimesh->ClearFaceBits(static_cast<zk_uint32>(mark));
            return true;
        }
        case C::kSetNaviNodeCost:
            // The cost kinds give face types (the bits under 0x78).
            if (auto* navimesh = FindPoint<MapGeneralNavimeshLocation>(*this, a1))
                navimesh->SetFaceType(static_cast<zk_uint32>(GetNaviCostOfKind(a2)));
            return true;
        case C::kSetBrightLocationOn:
            if (auto* location = FindPoint<MapGeneralBrightLocation>(*this, a1))
                location->SetLit(a2 != 0);
            return true;
        case C::kSetBloodMsgShown:
            if (auto* message = FindPoint<MapGeneralBloodMsgLocation>(*this, a1))
                message->SetMessageEnabled(a2 > 0);
            return true;
        case C::kFireFromBulletPoint: {
            EventManager* events = GetEventManagerOfGame();
            EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
            EventPointAreaCtrl* area = points != nullptr ? points->FindArea(GetMapId()) : nullptr;
            if (auto* bullets = MapGeneralLocationCast<MapGeneralBulletLocation>(
                    area != nullptr ? area->FindLocation(a1) : nullptr))
                bullets->Fire(a2, a3, nullptr);
            return true;
        }
        case C::kSetMapEntry: {
            EventManager* events = GetEventManagerOfGame();
            EventPointManager* points = events != nullptr ? events->GetPointManager() : nullptr;
            if (points != nullptr && points->Evaluate(GetMapId(), a1) != nullptr) events->SetMapEntry(GetMapId(), 1, a1);
            return true;
        }
        // ---- Map areas, hits, lights and fog
        case C::kSetAreaLight:
            SwitchLights(GetMapIndex(), a1, a2 != 0, ArgumentCount(event) >= 3 ? ArgumentFloat(event, 3) : 0.0f);
            return true;
        case C::kSetMapGroupFlag:
            SetMapGroupFlag(GetMapIndex(), a1);
            return true;
        case C::kClearMapGroupFlag:
            ClearMapGroupFlag(GetMapIndex(), a1);
            return true;
        case C::kResetMapGroupFlag:
            ClearMapGroupFlag(GetMapIndex(), a1);
            SetMapGroupFlag(GetMapIndex(), a1);
            return true;
        case C::kSetHitGroupBrightness:
            if (a2 == 0 || a2 == 1) SetHitGroupBrightness(GetMapIndex(), a1, a2);
            return true;
        case C::kSetHitGroupPhysics:
            SetHitGroupPhysics(GetMapIndex(), a1, a2 > 0);
            return true;
        case C::kSetHitGroupMaterialSlot:
            if (a3 >= 0 && a3 <= 3 && a2 >= 240 && a2 <= 255) SetHitGroupMaterialSlot(GetMapIndex(), a1, a2, a3);
            return true;
        case C::kSetPartGroupOn:
            SetPartGroupOn(GetMapIndex(), a1, a2 > 0);
            return true;
        case C::kPushFog:
            if (EventManager* events = GetEventManagerOfGame()) events->PushFog(a1, ArgumentFloat(event, 2));
            return true;
        case C::kPopFog:
            if (EventManager* events = GetEventManagerOfGame()) events->PopFog(ArgumentFloat(event, 1));
            return true;
        // ---- Map entry and warps
        case C::kWarpToOtherMap:
            RequestScriptWarp(event);
            return true;
        // ---- Items, item packs and death spots
        case C::kAddInventoryItem:
            if (ItemInventory2* inventory = EventOrvaneCtrlLookups::GetGameDataInventory()) inventory->AcquireItem(a1, a2);
            return true;
        case C::kSwitchEntityItemPacks: {
            MapEntity* object = FindEventEntity(*this, a1);
            if (object == nullptr) return true;
            if (a2 > 0)
                SpawnEntityItemPacks(object);
            else
                WithdrawEntityItemPacks(object, 1);
            return true;
        }
        case C::kIncrementKeyRowCounter: {
            // The counter of the key-table row whose value is 0; no such row selects no counter.
            GameWorld* game = GetGameWorld();
            GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
            const zk_uint8 key = FindItemTableRow(0);
            if (data == nullptr || key == 255) return true;
            data->SetPlayerCounter(key, static_cast<zk_uint8>(data->GetPlayerCounter(key) + 1));
            return true;
        }
        case C::kWithdrawEntityItemPack:
            if (MapEntity* object = FindEventEntity(*this, a1)) WithdrawEntityItemPack(object, 0);
            return true;
        case C::kSwitchDeathSpot: {
            EventManager* events = GetEventManagerOfGame();
            EventDeathSpotList* spots = events != nullptr ? events->GetDeathSpotList() : nullptr;
            if (spots == nullptr) return true;
            const zk_uint32 flagId = static_cast<zk_uint32>(a3);
            if (ArgumentInt(event, 4) != 0) {
                const zk_int32 dummyPoly = ArgumentCount(event) >= 5 ? ArgumentInt(event, 5) : -1;
                spots->AddDeathSpot(GetMapId(), a1, ArgumentFloat(event, 2), flagId, static_cast<zk_int16>(dummyPoly));
            } else {
                spots->RemoveDeathSpot(GetMapId(), a1, flagId);
            }
            return true;
        }
        case C::kAddPersistentHitRegistration:
            AddPersistentHitRegistration(GetMapIndex(), a1, a2);
            return true;
        case C::kAddAreaHitRegistration:
            AddAreaHitRegistration(GetMapIndex(), a1, a2);
            return true;
        default:
            return false;
    }
}
