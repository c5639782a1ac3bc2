/*
 * Answers map questions for code that holds no map manager, and passes hit sounds on to the AI.
 * Each query fetches the manager anew through the game world and falls back to -1, null, false or
 * an identity matrix when there is none. The setters for collision groups reach the builder of a
 * loaded area and otherwise do nothing. A hit sound is described from its damage rows, expanded
 * into a set of ids, and reported to the AI one id at a time.
 */
#include "Title/Source/Game/Map/MapQueries.h"

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sound/SoundHitEffects.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/ModelDummyPolyMatrix.h"

namespace MapQueries {
const MapManager* Maps() {
    // Nothing is cached, so a world or manager that goes away between two calls is noticed by the
    // next one.
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
constexpr zk_int32 kFirstHitSoundKind = 1;
constexpr zk_int32 kLastHitSoundKind = 44;
}  // namespace MapQueries

zk_int32 FindAreaIndexByDecimal(zk_int32 decimalMapId) {
    const MapManager* maps = MapQueries::Maps();
    // -1 stands for no manager here, so callers must test the index before using it.
    return maps != nullptr ? maps->FindWorldListIndexByDecimal(decimalMapId) : -1;
}

zk_int32 GetWorldListMapId(zk_int32 index) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->GetWorldListMapId(index) : -1;
}

MapEntity* FindMapEntityByName(zk_int32 mapId, const zk_wchar* name) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->FindMapObjectByName(mapId, name) : nullptr;
}

MapEntity* FindEventEntityByLocalId(zk_int32 mapId, zk_int32 id) {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->FindMapObjectByLocalId(mapId, id) : nullptr;
}

MapEntity* MapGetObserverEntity() {
    const MapManager* maps = MapQueries::Maps();
    return maps != nullptr ? maps->GetObserverEntity() : nullptr;
}

bool IsObserverFloorFlagged() {
    const MapManager* maps = MapQueries::Maps();
    // Without a manager the answer is false, the same as for a floor that is not flagged.
    return maps != nullptr && maps->IsObserverFloorFlagged();
}

Matrix44 GetEntityDummyPolyMatrix(GameEntity* entity, zk_int32 id) {
    // Starts as identity because a null entity skips the call below, and callers then still get a
    // usable matrix.
    Matrix44 matrix = Matrix44::Identity();
    if (entity != nullptr) ModelDummyPolyMatrix(&matrix, entity, 0, id, 0);
    return matrix;
}

zk_int32 GetHitMaterialSlot(const MapEntity* entity, zk_int32 slot) {
    // A value that is not a slot id is taken as a material already and returned unchanged, even
    // when the entity is null.
    if (!MapHitMaterialSlotComponent::IsSlotId(slot)) return slot;
    // A collision without a slot table has no current material in any slot.
    const MapHitMaterialSlotComponent* slots =
        entity != nullptr ? entity->FindComponent<MapHitMaterialSlotComponent>() : nullptr;
    return slots != nullptr ? slots->Resolve(slot) : 0;
}

namespace MapQueries {
// The collision builder of the loaded area of the map id, or null.
const MapAreaHitBuilder* HitBuilder(zk_int32 mapId) {
    const MapManager* maps = Maps();
    const MapAreaCtrlOwner* area = maps != nullptr ? maps->FindLoadedArea(mapId) : nullptr;
    // The area keeps its parts under a general type, so the cast checks that this one really is a
    // builder; a missing part or one of another type gives null, as an unloaded area does.
    return area != nullptr ? dynamic_cast<const MapAreaHitBuilder*>(area->GetPart(MapAreaPart::HitBuilder)) : nullptr;
}
}  // namespace MapQueries

void ApplyToPieceGroup(zk_int32, zk_int32, zk_int32) {}

void SetHitGroupValue(zk_int32 mapId, zk_int32 group, zk_int32 value) {
    // A map whose area is not loaded is skipped silently, and the value is not kept for when it
    // loads.
    if (const MapAreaHitBuilder* hits = MapQueries::HitBuilder(mapId)) hits->SetGroupBrightness(group, value);
}

void SetHitMaterialSlot(zk_int32 mapId, zk_int32 group, zk_int32 slot, zk_int32 value) {
    // Group and slot pick the target and the value is the variant; as with the brightness, nothing
    // happens unless the area is loaded.
    if (const MapAreaHitBuilder* hits = MapQueries::HitBuilder(mapId)) hits->SetGroupSlotVariant(group, slot, value);
}

void SetHitPhysicsValue(zk_int32, zk_int32, zk_int32) {}
void AddZoneWeight(const void*, zk_int32) {}
void RemoveZoneWeight(const void*, zk_int32) {}
void RemoveEventZoneWeight(const void*, zk_int32) {}
zk_float32 GetZoneWeight(const void*, zk_int32) { return 0.0f; }
bool HasUnsetBonfireFlag(zk_int32) { return false; }
zk_float32 SumUnsetBonfireWeights(zk_int32) { return 0.0f; }
void ApplySetBonfireWeights(zk_int32) {}

void DispatchMapHitSound(const void* damageRow, const void* controlRow, const HitDamageInfo& hit, zk_int32 kind,
                         zk_int32 firstValue, zk_int32 secondValue, zk_uint8 flag, zk_float32 range) {
    // Kinds 1 to 44 pass, both ends included. The damage row is required because the effect's
    // material and level come from it, while the control row may be null.
    if (kind < MapQueries::kFirstHitSoundKind || kind > MapQueries::kLastHitSoundKind || damageRow == nullptr)
        return;
    GameWorld* game = GetGameWorld();
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    // With no AI manager there is no one to hear the sound, so this leaves before any effect is
    // built. Past this line the game pointer is known to be valid, since the AI manager came from
    // it.
    if (ai == nullptr) return;
    HitEffectDescription description;
    description.materialA = ReadRow(damageRow, DamageParamRow::kEffectRow);
    description.level = ReadRow(damageRow, DamageParamRow::kEffectKind);
    // Without a control row the mode keeps the description's default.
    if (controlRow != nullptr)
        description.mode = static_cast<zk_int8>(ReadRow(controlRow, DamageCtrlParamRow::kDamageKind));
    description.materialF = firstValue;
    description.materialM = secondValue;
    description.variant = flag;
    description.soundKind = kind;
    HitReactionSet set;
    BuildHitEffects(set, description);
    // Source and range are set after the build, so they replace whatever the build may have left
    // in those two fields.
    set.source = hit.record.desc.owner.GetCharacter();
    set.range = range;
    Vector4 position = hit.contact.position;
    // The contact's own position counts only when its flag says it has one. Otherwise the attack
    // hit manager is asked by hit id, and if that is missing too the sound is placed at the
    // origin.
    if ((hit.contact.flags & PXBulletHitEvent::kHasPosition) == 0) {
        const AttackHitManager* hits = game->GetAttackHitManager();
        position = hits != nullptr ? hits->GetHitPosition(hit.record.hitId) : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Negative entries are skipped, and the others are offsets from the set's base: base 100 with
    // entry 3 reports sound 103. One hit can therefore add several sounds, all with the same
    // source, position and range.
    for (zk_int32 id : set.aiSoundIds)
        if (id >= 0) ai->AddSound(set.source, position, set.baseId + id, set.range);
}
