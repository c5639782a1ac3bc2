/*
 * Keeps a map object's durability in step with its state graph and reports hits and breaks. Damage
 * and Break build a result that ApplyResult turns into a durability loss, a graph event, a hit log
 * entry and, at zero, the break sound and noise. Update covers the other direction, where the
 * graph breaks or repairs the object by itself. Work outside the control goes through the
 * replaceable services, and the durability lives in a status record the control points to but does
 * not own. Setup must succeed before the rest has an effect. The last part picks the physics of a
 * broken object and passes characters standing on an object to its reaction component.
 */
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/Map/MapReplaceableService.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace MapObjBreakCtrlDetail {

MapObjStateActComponent* StateActOf(MapEntity* entity) {
    if (entity == nullptr) return nullptr;
    MapObjStateActComponent* kept = entity->GetKeptStateActComponent();
    // The pointer kept on the entity saves the component search, which is the fallback.
    return kept != nullptr ? kept : entity->FindComponent<MapObjStateActComponent>();
}

// Keeps the first dummy polygon handed over.
class FirstDummyPoly : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override {
        // Later matches and empty queries are ignored, so the result depends on the order in which
        // the model hands over its dummy polygons.
        if (found || query.IsEmpty()) return;
        position = query.GetPosition();
        found = true;
    }
    bool found = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

Vector4 EntityPosition(const MapEntity* entity) {
    Matrix44 world;
    GetEntityWorldMatrix(&world, entity);
    return world.row[3];
}

zk_int32 ModelNumberOf(const MapEntity* entity) { return entity->GetModelEntry().GetObjectModelNumber(); }

zk_float32 Ratio(zk_int32 current, zk_int32 maximum) {
    // Durability 30 of 120 gives 0.25; a maximum of 0 gives 0 instead of a division by zero.
    return maximum != 0 ? static_cast<zk_float32>(current) / static_cast<zk_float32>(maximum) : 0.0f;
}

}  // namespace MapObjBreakCtrlDetail

// ---- Hit log entries

void MapObjHitLogEntry::SetFlags(zk_uint8 resultFlags, zk_uint8 resultFlags2) {
    // Thirteen bits are packed across two bytes: bits 2 to 7 of the first value go to bits 0 to 5,
    // and bits 0 and 1 of the second to bits 6 and 7. Values 0x84 and 0x05 give 0x21 | 0x40 = 0x61
    // here and 0x01 in flags2.
    flags = static_cast<zk_uint8>(((resultFlags >> 2) & 0x3F) | ((resultFlags2 & 0x3) << 6));
    flags2 = static_cast<zk_uint8>((resultFlags2 >> 2) & 0x1F);
}

// ---- Services

MapObjBreakServices::~MapObjBreakServices() {}

bool MapObjBreakServices::HasStateAct(MapEntity* entity) {
    return MapObjBreakCtrlDetail::StateActOf(entity) != nullptr;
}

bool MapObjBreakServices::IsGraphBroken(MapEntity* entity) {
    MapObjStateActComponent* stateAct = MapObjBreakCtrlDetail::StateActOf(entity);
    // An entity without a state graph counts as not broken, so callers that must tell the two
    // apart ask HasStateAct as well.
    return stateAct != nullptr && stateAct->IsInBrokenState();
}

void MapObjBreakServices::RunPrefabEvent(MapEntity* entity, zk_int32 eventId, const void* arguments, zk_size_t size) {
    MapObjStateActComponent* stateAct = MapObjBreakCtrlDetail::StateActOf(entity);
    if (stateAct != nullptr) stateAct->RunPrefabEvent(eventId, arguments, size);
}

void MapObjBreakServices::RunPrefabEventAt(MapEntity* entity, const Vector4& position, zk_float32 scale,
                                           const void* arguments, zk_size_t size) {
    MapObjStateActComponent* stateAct = MapObjBreakCtrlDetail::StateActOf(entity);
    if (stateAct != nullptr) stateAct->RunPrefabEventAt(position, scale, arguments, size);
}

void MapObjBreakServices::AppendMapObjHit(const MapObjHitLogEntry& entry) {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    // The entry is dropped without notice when the world, its event manager or the notify manager
    // is missing.
    if (EventNotifyManager* notices = events != nullptr ? events->GetNotifyManager() : nullptr)
        notices->AddMapObjHit(entry);
}

bool MapObjBreakServices::CanPlayBreakEffects() {
    GameWorld* game = GetGameWorld();
    // The AI manager takes the noise and the map manager supplies the rows for it; if one of these
    // is missing, the sound is held back too.
    return game != nullptr && game->GetAiManager() != nullptr && game->GetMapManager() != nullptr &&
           Sound::GetSoundPlayback() != nullptr;
}

void MapObjBreakServices::PlayObjectSound(MapEntity* entity, zk_int32 soundNumber, const Vector4& position) {
    (void)entity;
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (sounds == nullptr) return;
    AppSoundID id;
    id.SetKindId(0, soundNumber);
    // The sound runs on by itself; its object is not kept.
    (void)sounds->PlaySoundAt(id, position, Sound::kGroupGame);
}

void MapObjBreakServices::PostNoise(MapEntity* entity, const Vector4& position, zk_int32 soundType,
                                    zk_float32 range) {
    GameWorld* game = GetGameWorld();
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    if (ai != nullptr) ai->AddSound(entity, position, soundType, range);
}

bool MapObjBreakServices::GetDummyPolyPosition(MapEntity* entity, zk_int32 dummyPoly, Vector4* out) {
    if (entity == nullptr) return false;
    MapObjBreakCtrlDetail::FirstDummyPoly first;
    entity->CollectDummyPolys(dummyPoly, &first);
    // The output is left untouched on failure, so a caller can preset it with a fallback position.
    if (!first.found) return false;
    *out = first.position;
    return true;
}

const zk_uint8* MapObjBreakServices::FindObjectParamRow(MapEntity* entity) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || entity == nullptr) return nullptr;
    // The row is looked up by the model number, so objects that share a model share their row.
    const void* row = maps->FindMapObjectParamRow(static_cast<zk_uint32>(MapObjBreakCtrlDetail::ModelNumberOf(entity)));
    if (row == nullptr) return nullptr;
    // A row too short for the sound type is read as missing.
    if (maps->GetParams().GetTable(MapParamContainer::kMapObjectParam).GetRowBytes(row) < kObjectRowSize)
        return nullptr;
    return static_cast<const zk_uint8*>(row);
}

const zk_uint8* MapObjBreakServices::FindAreaParamRow(MapEntity* entity) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || entity == nullptr) return nullptr;
    zk_int32 mapId = 0;
    entity->GetMapId(&mapId);
    // The parameter table is keyed by the decimal form of the map id, hence the conversion before
    // the search.
    return static_cast<const zk_uint8*>(maps->GetParams().FindAreaRow(MapWorldHooks::MapIdToDecimal(mapId)));
}

void MapObjBreakServices::Touch(MapEntity* entity) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity)) reaction->Touch();
}

void SetMapObjBreakServices(MapObjBreakServices* services) {
    MapReplaceableService<MapObjBreakServices>::Install(services);
}

MapObjBreakServices* GetMapObjBreakServices() { return &MapReplaceableService<MapObjBreakServices>::Get(); }

// ---- AbstractMapObjBreakCtrl

AbstractMapObjBreakCtrl::AbstractMapObjBreakCtrl(MapEntity* entity, const MapParamRow& instanceTypeRow,
                                                 MapObjStatus* status, const MapParamRow& instanceRow)
    : entity(entity),
      status(status),
      instanceTypeRow(instanceTypeRow),
      instanceRow(instanceRow) {}

AbstractMapObjBreakCtrl::~AbstractMapObjBreakCtrl() {
    // The derived part is already gone in this destructor, so the base version of Release is named
    // outright.
    if (IsSetUp()) AbstractMapObjBreakCtrl::Release();
}

bool AbstractMapObjBreakCtrl::Setup() {
    // A second Setup fails without refilling the durability, so a damaged object can't be restored
    // by accident.
    if (IsSetUp() || entity == nullptr || status == nullptr) return false;
    flags = static_cast<zk_uint8>(flags | kSetUp);
    const zk_int32 durability = RowDurability();
    // Zero durability means broken, so an intact object needs at least 1: rows with 0 or -1 both
    // give 1.
    status->maxDurability = durability > 0 ? durability : 1;
    status->currentDurability = status->maxDurability;
    // An object whose graph is already broken starts at zero without a hit event, a log entry or
    // effects.
    if (IsGraphBroken()) status->currentDurability = 0;
    return true;
}

void AbstractMapObjBreakCtrl::Release() {
    if (!IsSetUp()) return;
    // Clearing the flag first makes the other methods return early, which they must do once the
    // two pointers are null.
    flags = static_cast<zk_uint8>(flags & ~kSetUp);
    entity = nullptr;
    status = nullptr;
}

void AbstractMapObjBreakCtrl::Update(zk_float32 dt) {
    (void)dt;
    // Without a state graph IsGraphBroken is false, so an object broken by damage would be taken
    // for repaired below and refilled on the next update.
    if (!IsSetUp() || !GetMapObjBreakServices()->HasStateAct(entity)) return;
    const bool graphBroken = IsGraphBroken();
    if (status->currentDurability > 0 && graphBroken) {
        // A break the graph drives raises no hit event of its own.
        MapObjBreakAttack attack;
        // Being forced lets this break pass the test for objects that accept forced breaks only.
        attack.forced = 1;
        attack.noGraphEvent = 1;
        Break(attack);
    } else if (status->currentDurability == 0 && !graphBroken) {
        // The graph left its broken state: the object was repaired.
        status->currentDurability = status->maxDurability;
    }
}

void AbstractMapObjBreakCtrl::OnSupportCountChanged(zk_int32, zk_int32, zk_int32, zk_int32) {}

void AbstractMapObjBreakCtrl::OnImpact(zk_float32) {}

void AbstractMapObjBreakCtrl::ResetDurability() {
    if (!IsSetUp()) return;
    // As at set-up, a row without a positive durability gives durability 1: a reset object is
    // intact, never left broken without having broken.
    const zk_int32 durability = RowDurability();
    status->maxDurability = durability > 0 ? durability : 1;
    status->currentDurability = status->maxDurability;
}

void AbstractMapObjBreakCtrl::Break(const MapObjBreakAttack& attack) {
    // An object already at zero can't break again, so the effects and the log entry are not
    // repeated.
    if (!IsSetUp() || status->currentDurability <= 0) return;
    if (attack.forced == 0 && OnlyForcedBreaks()) return;
    MapObjBreakResult result;
    // The damage equals what is left, so the result is consistent with its lethal flag.
    result.damage = static_cast<zk_uint32>(status->currentDurability);
    result.hit = 1;
    result.flags = MapObjBreakResult::kLethal;
    if (attack.markFlag != 0) result.flags = static_cast<zk_uint8>(result.flags | MapObjBreakResult::kMark);
    if (attack.hasPosition != 0) {
        result.flags = static_cast<zk_uint8>(result.flags | MapObjBreakResult::kPositionValid);
        result.position = attack.position;
    }
    result.damageParamId = attack.damageParamId;
    ApplyResult(result, attack);
}

bool AbstractMapObjBreakCtrl::Damage(const GameEntityHandle& attacker, const MapObjBreakDamage& damage,
                                     const MapObjBreakAttack& attack) {
    if (!IsSetUp() || status->currentDurability <= 0) return false;
    if (attack.forced == 0 && OnlyForcedBreaks()) return false;
    MapObjBreakResult result;
    result.damage = damage.amount;
    result.hit = 1;
    // The low two bits of the caller's flags are cut off. Bits 2 to 7 are the ones that the hit
    // log and the graph event read.
    result.flags = static_cast<zk_uint8>(damage.damageFlags & 0xFC);
    result.flags2 = static_cast<zk_uint8>(damage.attributeFlags & 0x7F);
    result.graphValue = damage.graphValue;
    result.attacker = attacker;
    result.damageParamId = attack.damageParamId;
    // This is worked out before ApplyResult changes the durability. With 40 left, an amount of 40
    // is lethal and 39 leaves 1. It describes the hit and not the outcome: a protected object
    // keeps its durability although the call returns true.
    const bool lethal = (damage.damageFlags & MapObjBreakResult::kLethal) != 0 ||
                        damage.amount >= static_cast<zk_uint32>(status->currentDurability);
    if (lethal) {
        result.flags = static_cast<zk_uint8>(result.flags | MapObjBreakResult::kLethal);
        // The position is copied from the attack for a lethal hit only.
        if (attack.hasPosition != 0) {
            result.flags = static_cast<zk_uint8>(result.flags | MapObjBreakResult::kPositionValid);
            result.position = attack.position;
        }
    }
    ApplyResult(result, attack);
    // A later hit without a position makes the stored one invalid again, and GetLastHitPosition
    // then returns false.
    lastHitValid = (result.flags & MapObjBreakResult::kPositionValid) != 0;
    if (lastHitValid) lastHitPosition = result.position;
    return lethal;
}

// A released control has no status and reports not broken.
bool AbstractMapObjBreakCtrl::IsBroken() const { return status != nullptr && status->currentDurability == 0; }

bool AbstractMapObjBreakCtrl::GetLastHitPosition(Vector4* out) const {
    if (!lastHitValid || out == nullptr) return false;
    *out = lastHitPosition;
    return true;
}

void AbstractMapObjBreakCtrl::SetProtected(bool on) {
    flags = static_cast<zk_uint8>(on ? (flags | kProtected) : (flags & ~kProtected));
}

zk_int32 AbstractMapObjBreakCtrl::RowDurability() const {
    // The row field is a signed 16-bit value, so it can be negative; callers raise anything below
    // 1 to 1.
    return instanceTypeRow.S16(kDurabilityAt);
}

bool AbstractMapObjBreakCtrl::OnlyForcedBreaks() const {
    return (instanceRow.U8(kInstanceFlagsAt) & kOnlyForcedBit) != 0;
}

bool AbstractMapObjBreakCtrl::IsGraphBroken() const { return GetMapObjBreakServices()->IsGraphBroken(entity); }

void AbstractMapObjBreakCtrl::SyncBrokenState() {
    // A graph event may have broken the object. Setting zero here makes both sides agree, so the
    // next Update does not run Break for it. No log entry or effects come from this path.
    if (IsSetUp() && IsGraphBroken()) status->currentDurability = 0;
}

void AbstractMapObjBreakCtrl::ApplyResult(const MapObjBreakResult& result, const MapObjBreakAttack& attack) {
    if (result.hit == 0) return;
    // The value before the hit is kept because both the graph event and the log entry report it
    // after the durability has changed.
    const zk_int32 before = status->currentDurability;
    const zk_int32 maximum = status->maxDurability;
    // Protection stops just the loss of durability; the graph event and the log entry still
    // follow. In the subtracting branch the damage is below the current durability, so the result
    // stays at 1 or more.
    if ((flags & kProtected) == 0) {
        if ((result.flags & MapObjBreakResult::kLethal) != 0 ||
            result.damage >= static_cast<zk_uint32>(status->currentDurability))
            status->currentDurability = 0;
        else
            status->currentDurability -= static_cast<zk_int32>(result.damage);
    }
    // The event goes out after the durability is lowered, since its handler reads the new value
    // from the status and gets the old one as a ratio.
    OnDamaged(MapObjBreakCtrlDetail::Ratio(before, maximum), result, attack);
    // OnDamaged may run the graph, which may release the control.
    if (!IsSetUp()) return;
    // The graph may have broken in response to a hit that left durability, and its state wins.
    if (IsGraphBroken()) status->currentDurability = 0;

    MapObjHitLogEntry entry;
    entry.attacker = result.attacker;
    entry.object = GameEntityHandle::FromMapEntity(entity);
    entry.durabilityBefore = before;
    entry.damageParamId = result.damageParamId;
    entry.SetFlags(result.flags, result.flags2);
    entry.graphValue = result.graphValue;
    GetMapObjBreakServices()->AppendMapObjHit(entry);

    // This test also catches a break caused by the graph's answer to the event, even when the hit
    // itself was not lethal.
    if (status->currentDurability == 0) {
        PlayBreakEffects();
        GetMapObjBreakServices()->Touch(entity);
    }
}

void AbstractMapObjBreakCtrl::PlayBreakEffects() {
    MapObjBreakServices* services = GetMapObjBreakServices();
    if (!services->CanPlayBreakEffects()) return;
    const zk_int32 soundNumber = MapObjBreakCtrlDetail::ModelNumberOf(entity);
    // The silent flag holds back the noise for the AI as well as the sound.
    if (entity->GetModel() == nullptr || (flags & kSilent) != 0) return;
    const Vector4 position = MapObjBreakCtrlDetail::EntityPosition(entity);
    Vector4 soundAt = position;
    // The fallback is written again on failure, so the sound position does not depend on what a
    // replaced service left in the output.
    if (!services->GetDummyPolyPosition(entity, kBreakSoundDummyPoly, &soundAt)) soundAt = position;
    services->PlayObjectSound(entity, soundNumber, soundAt);
    const zk_uint8* objectRow = services->FindObjectParamRow(entity);
    const zk_uint8* areaRow = services->FindAreaParamRow(entity);
    // The sound is already playing at this point; missing rows cost only the noise.
    if (objectRow == nullptr || areaRow == nullptr) return;
    // The byte is read as signed, so 0xFF means -1 and not 255.
    const zk_int32 soundType = static_cast<zk_int8>(objectRow[MapObjBreakServices::kObjectSoundTypeAt]);
    const zk_float32 range = ReadRow(areaRow, AreaParamRow::kEntryValue28);
    // The noise is placed at the entity's own position, even when the sound plays at a dummy
    // polygon.
    services->PostNoise(entity, position, soundType, range);
}

void AbstractMapObjBreakCtrl::PostHitEvent(zk_float32 ratioBefore, const MapObjBreakResult& result,
                                           const MapObjBreakAttack& attack) {
    // Breaks that came from the graph stop here, so it is not told about a state it already has.
    if (attack.noGraphEvent != 0) return;
    MapObjBreakHitPayload payload;
    // This is the ratio after the hit. With 30 of 120 left after a hit of 60, ratio is 0.25 and
    // ratioBefore is 0.75.
    payload.ratio = MapObjBreakCtrlDetail::Ratio(status->currentDurability, status->maxDurability);
    payload.broken = status->currentDurability == 0 ? 1 : 0;
    payload.ratioBefore = ratioBefore;
    // Bits 2 to 7 of the first byte fill attributes 0 to 5, and bits 0 to 6 of the second fill 6
    // to 12. Bit 7 of the first lands in attribute 5 and bit 0 of the second in attribute 6.
    for (zk_int32 bit = 2; bit < 8; ++bit) payload.attributes[bit - 2] = (result.flags >> bit) & 1;
    for (zk_int32 bit = 0; bit < 7; ++bit) payload.attributes[6 + bit] = (result.flags2 >> bit) & 1;
    payload.graphValue = static_cast<zk_float32>(result.graphValue);
    // For a protected object attribute 0, taken from bit 2, is the one attribute that survives;
    // the ratios are sent as they are.
    if ((flags & kProtected) != 0) {
        for (zk_int32 i = 1; i < 13; ++i) payload.attributes[i] = 0;
        payload.graphValue = 0.0f;
    }
    MapObjBreakServices* services = GetMapObjBreakServices();
    // A hit with a position runs the event at that place with the control's scale; the others use
    // the numbered hit event with the same payload.
    if ((result.flags & MapObjBreakResult::kPositionValid) != 0)
        services->RunPrefabEventAt(entity, result.position, eventScale, &payload, sizeof(payload));
    else
        services->RunPrefabEvent(entity, MapObjBreakServices::kEventHit, &payload, sizeof(payload));
}

void AbstractMapObjBreakCtrl::PostSupportEvent(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB,
                                               zk_int32 others, zk_uint8* steppedOn) {
    // Broken objects no longer report who stands on them.
    if (!IsSetUp() || status->currentDurability <= 0) return;
    MapObjBreakSupportPayload payload;
    // The mark belongs to the derived control and stays set, so firstStep goes out once for the
    // local player and not on each change of the counts.
    if (localPlayer != 0 && *steppedOn == 0) {
        *steppedOn = 1;
        payload.firstStep = 1;
    }
    payload.localPlayer = static_cast<zk_float32>(localPlayer);
    // With one local player, two in group A, none in B and three others, the total sent is 6. The
    // counts travel as floats.
    payload.total = static_cast<zk_float32>(localPlayer + groupA + groupB + others);
    payload.groupA = static_cast<zk_float32>(groupA);
    payload.groupB = static_cast<zk_float32>(groupB);
    GetMapObjBreakServices()->RunPrefabEvent(entity, MapObjBreakServices::kEventSupport, &payload, sizeof(payload));
    // The graph may break the object in answer to the weight, so its state is read back right
    // after the event.
    SyncBrokenState();
}

void AbstractMapObjBreakCtrl::PostImpactEvent(zk_float32 impact) {
    if (!IsSetUp() || status->currentDurability <= 0) return;
    // The payload is the bare float, so its size is four bytes and there is no structure around
    // it.
    GetMapObjBreakServices()->RunPrefabEvent(entity, MapObjBreakServices::kEventImpact, &impact, sizeof(impact));
    SyncBrokenState();
}

// ---- The two controls

MapObjNormalBreakCtrl::~MapObjNormalBreakCtrl() {}

void MapObjNormalBreakCtrl::OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB,
                                                  zk_int32 others) {
    PostSupportEvent(localPlayer, groupA, groupB, others, &steppedOn);
}

void MapObjNormalBreakCtrl::OnImpact(zk_float32 impact) { PostImpactEvent(impact); }

void MapObjNormalBreakCtrl::OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result,
                                      const MapObjBreakAttack& attack) {
    PostHitEvent(ratioBefore, result, attack);
}

MapObjPrefabBreakCtrl::~MapObjPrefabBreakCtrl() {}

void MapObjPrefabBreakCtrl::OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB,
                                                  zk_int32 others) {
    PostSupportEvent(localPlayer, groupA, groupB, others, &steppedOn);
}

void MapObjPrefabBreakCtrl::OnImpact(zk_float32 impact) { PostImpactEvent(impact); }

void MapObjPrefabBreakCtrl::ResetDurability() {
    AbstractMapObjBreakCtrl::ResetDurability();
    // Clearing the mark lets a restored object report the local player's first step again.
    steppedOn = 0;
}

void MapObjPrefabBreakCtrl::OnDamaged(zk_float32 ratioBefore, const MapObjBreakResult& result,
                                      const MapObjBreakAttack& attack) {
    PostHitEvent(ratioBefore, result, attack);
}

// ---- Creation

AbstractMapObjBreakCtrl* CreateMapObjBreakCtrl(ZKKR::ZKAllocator* heap, MapEntity* entity,
                                               const MapParamRow& instanceTypeRow, MapObjStatus* status,
                                               const MapParamRow& instanceRow) {
    if (status == nullptr) return nullptr;
    // Without a heap from the caller the control comes from the default heap;
    // DestroyMapObjBreakCtrl finds the right one from the block itself.
    ZKKR::ZKAllocator* on = heap != nullptr ? heap : ZKKR::GetDefaultHeap();
    switch (status->breakMode) {
        case kMapObjBreakModeNormal:
            return new (on) MapObjNormalBreakCtrl(entity, instanceTypeRow, status, instanceRow);
        case kMapObjBreakModePrefab:
            return new (on) MapObjPrefabBreakCtrl(entity, instanceTypeRow, status, instanceRow);
        default:
            // Other break modes have no control, so callers must accept null. A new control is not
            // set up yet either: Setup is a separate call.
            return nullptr;
    }
}

void DestroyMapObjBreakCtrl(AbstractMapObjBreakCtrl* ctrl) {
    if (ctrl == nullptr) return;
    // The cast to void yields the start of the complete object, the address the heap handed out,
    // even if the base pointer is offset from it. It needs a live object and so comes before the
    // deletion.
    void* block = dynamic_cast<void*>(ctrl);
    ZKKR::DeleteObject(ctrl, ZKKR::GetAllocatorOf(block));
}

void PostMapObjHitLog(const GameEntityHandle& attacker, const GameEntityHandle& object, zk_int32 damageParamId,
                      const MapObjBreakDamage& damage) {
    MapObjHitLogEntry entry;
    entry.attacker = attacker;
    entry.object = object;
    // No control or status is consulted on this path, so there is no earlier durability to report.
    entry.durabilityBefore = 0;
    entry.damageParamId = damageParamId;
    // The masks match those in Damage, so entries from both paths carry the same bits.
    entry.SetFlags(static_cast<zk_uint8>(damage.damageFlags & 0xFC), static_cast<zk_uint8>(damage.attributeFlags & 0x7F));
    entry.graphValue = damage.graphValue;
    GetMapObjBreakServices()->AppendMapObjHit(entry);
}

MapObjBreakPhysicsState GetBreakPhysicsState(const MapParamRow& instanceRow, const MapObjStatus* status,
                                             bool hasBreakEntry) {
    MapObjBreakPhysicsState state;
    state.entry = instanceRow.U8(MapObjBreakPhysicsState::kEntryAt, MapObjBreakPhysicsState::kNoEntry);
    state.namesEntry = state.entry != MapObjBreakPhysicsState::kNoEntry ? 1 : 0;
    const bool broken = status != nullptr && status->motionState == MapObjStatus::kMotionBroken;
    // Both choices need a broken motion state. A row that names an entry which is not bound sets
    // neither, and the object's physics is left as it is.
    state.applyEntry = broken && hasBreakEntry ? 1 : 0;
    state.placeAtLayout = broken && state.namesEntry == 0 ? 1 : 0;
    return state;
}

MapObjBreakPhysicsState GetBreakPhysicsState(MapEntity* entity) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(entity);
    // An empty row and a null status leave applyEntry and placeAtLayout at 0, so ApplyBreakPhysics
    // does nothing for an entity without a reaction component.
    if (reaction == nullptr) return GetBreakPhysicsState(MapParamRow(), nullptr, false);
    const MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(entity);
    return GetBreakPhysicsState(reaction->GetInstanceRow(), &reaction->GetStatus(),
                                physics != nullptr && physics->HasBreakEntry());
}

void ApplyBreakPhysics(MapEntity* entity) {
    MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(entity);
    if (physics == nullptr) return;
    const MapObjBreakPhysicsState state = GetBreakPhysicsState(entity);
    // A bound break entry takes precedence over the layout position.
    if (state.applyEntry != 0)
        physics->ApplyBreak();
    else if (state.placeAtLayout != 0)
        physics->PlaceAtLayout();
}

void BindAreaBreakObject(MapEntity* entity) {
    MapObjPhysicsComponent* physics = GetMapObjPhysicsComponent(entity);
    // Objects whose row names no entry are not searched for; once broken, they are placed at their
    // layout position instead.
    if (physics == nullptr || GetBreakPhysicsState(entity).namesEntry == 0) return;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // The entity's own area, else the area of its block slot in the map manager's table.
    const MapAreaCtrl* area = entity->GetArea();
    if (area == nullptr && maps != nullptr) area = maps->GetAreaCtrl(maps->FindAreaOf(entity));
    // The area can still be null here when neither the entity nor the map manager supplies one.
    physics->SetBreakEntry(FindAreaBreakobjEntry(area, physics->GetObjectId(), 0));
}

// ---- MapObjSupportNotifyComponent

ZKRF::ZKRuntimeClass* MapObjSupportNotifyComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjSupportNotifyComponent>();
}

void MapObjSupportNotifyComponent::OnSupportBegin(GameEntity* supported) {
    CharacterCtrl* character = GetMapCharacterServices().AsCharacter(supported);
    // Supported entities that are not characters are ignored. OnSupportEnd applies the same test,
    // so enters and leaves stay paired.
    if (m_reaction == nullptr || character == nullptr) return;
    m_reaction->OnCharacterEnter(character);
}

void MapObjSupportNotifyComponent::OnSupportEnd(GameEntity* supported) {
    CharacterCtrl* character = GetMapCharacterServices().AsCharacter(supported);
    if (m_reaction == nullptr || character == nullptr) return;
    m_reaction->OnCharacterLeave(character);
}

void RegisterMapObjBreakCtrlClasses() {
    ZKRF::NameClass<MapObjSupportNotifyComponent>(ZKRF_NAMES("MapObjSupportNotifyComponent"));
    ZKRF::LinkBaseClass<MapObjSupportNotifyComponent, GameEntitySupportNotifyInterface>();
}
