// The default services reach the object's own components (sound, gimmick, bullet and effect
// slots, reaction rows, model), the entity's dummy polygons, the AI manager and the rumble
// manager. Only the TimeAct sound emitters and the ready switch are stood in for (see
// IsSoundLayerReady).
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/Object/MapSoundComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/MapReplaceableService.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace MapTimeActServicesDefault {

// Keeps the first dummy polygon handed over.
class FirstDummyPoly : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override {
        if (found || query.IsEmpty()) return;
        position = query.GetPosition();
        found = true;
    }
    bool found = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace MapTimeActServicesDefault

MapTimeActServices::~MapTimeActServices() {}

zk_uint32 MapTimeActServices::PlaySound(MapSoundComponent* sound, zk_int32 kind, zk_int32 value,
                                        zk_int32 dummyPoly, zk_uint8 follow, zk_int32 last) {
    return sound != nullptr ? sound->PlayObjectSound(nullptr, kind, value, dummyPoly, follow, last) : 0;
}
zk_uint32 MapTimeActServices::PlaySoundDirect(MapSoundComponent* sound, zk_int32 soundId,
                                              zk_int32 dummyPoly) {
    return sound != nullptr ? sound->PlaySoundById(soundId, dummyPoly, 0) : 0;
}
void MapTimeActServices::StopSound(MapSoundComponent* sound, zk_uint32 handle) {
    if (sound != nullptr) sound->StopSound(handle);
}
// The component's slots carry one value for all their sounds.
void MapTimeActServices::SetSoundParameter(MapSoundComponent* sound, zk_uint32, zk_float32 value) {
    if (sound != nullptr) sound->SetSoundValue(value);
}
// Stand-in for: map — map objects (their TimeAct sound emitters and the sound layer's ready switch)
// The sound slot control makes no emitters yet: no track gets one, and updating none does nothing.
// Nothing raises the sound layer's ready switch, so a ramp's last step keeps its interpolated value.
bool MapTimeActServices::IsSoundLayerReady() const { return false; }
zk_uint32 MapTimeActServices::CreateSoundEmitter(MapSoundComponent*, zk_uint16, zk_int32, zk_int32, zk_uint8) {
    return 0;
}
void MapTimeActServices::UpdateSoundEmitter(MapSoundComponent*, zk_uint32) {}

void MapTimeActServices::GetStateActAnimation(MapObjGimmickComponent* gimmick) {
    if (gimmick != nullptr) gimmick->GetStateActAnimation();
}
void MapTimeActServices::RampAnimationSpeed(MapObjGimmickComponent* gimmick, zk_int32 reverse, zk_float32 start,
                                            zk_float32 end) {
    if (gimmick != nullptr) gimmick->RampAnimationSpeed(reverse != 0, start, end);
}
void MapTimeActServices::SetAnimationSpeedLimit(MapObjGimmickComponent* gimmick, zk_int32 limit) {
    if (gimmick != nullptr) gimmick->SetAnimationSpeedLimit(limit != 0);
}
bool MapTimeActServices::CreateDamageAtDummyPolys(MapObjGimmickComponent* gimmick, zk_int32 attackId,
                                                  zk_int32 dummyPoly, zk_int32 flags, std::vector<zk_uint32>* hits) {
    MapObjGimmickCtrl* ctrl = gimmick != nullptr ? gimmick->GetCtrl() : nullptr;
    if (ctrl == nullptr) return false;
    std::vector<MapObjDamageGimmickCtrl::HitEntry> made;
    if (!ctrl->CreateDamageAtDummyPolys(attackId, dummyPoly, flags, &made)) return false;
    if (hits != nullptr)
        for (const MapObjDamageGimmickCtrl::HitEntry& entry : made) hits->push_back(entry.hitId);
    return true;
}
// The track keeps only the hit, not the dummy polygon it was made at, so the hit stays where it
// was registered.
void MapTimeActServices::MoveDamageToDummyPoly(MapObjGimmickComponent*, zk_uint32) {}
void MapTimeActServices::EndDamage(MapObjGimmickComponent* gimmick, zk_uint32 hit) {
    if (MapObjGimmickCtrl* ctrl = gimmick != nullptr ? gimmick->GetCtrl() : nullptr) ctrl->EndDamage(hit);
}

void MapTimeActServices::FireBullet(MapBulletSlotComponent* bullets, zk_int32 attackId, zk_int32 bulletId,
                                    zk_int32 mode) {
    if (bullets != nullptr) bullets->Fire(attackId, bulletId, mode);
}

zk_int32 MapTimeActServices::CreateSlotSfx(MapSfxSlotComponent* sfx, zk_int32 slot, zk_int32 effectId,
                                           zk_int32 dummyPoly) {
    return sfx != nullptr ? sfx->GetSlots().CreateSlotSfx(slot, effectId, dummyPoly, false, 0.0f, 0) : -1;
}
bool MapTimeActServices::CreateSlotSfxAtDummyPolys(MapSfxSlotComponent* sfx, zk_int32 slot, zk_int32 effectId,
                                                   zk_int32 dummyPoly) {
    return sfx != nullptr && sfx->GetSlots().CreateSlotSfxAtDummyPolys(slot, effectId, dummyPoly, false, 0.0f, 0);
}
void MapTimeActServices::DeleteSlotSfx(MapSfxSlotComponent* sfx, zk_int32 slot) {
    if (sfx != nullptr) sfx->GetSlots().DeleteSlotSfx(slot);
}

// The row the entity factory resolved for the object, as its reaction component holds it; a row
// too short for the two parameter ids the tracks read counts as none.
const zk_uint8* MapTimeActServices::GetInstanceRow(GameEntity* entity) {
    const MapObjReactionComponent* reaction = entity != nullptr ? GetMapObjReactionComponent(entity) : nullptr;
    if (reaction == nullptr) return nullptr;
    const MapParamRow& row = reaction->GetInstanceRow();
    return row.Holds(0, kInstanceRowBytes) ? row.data : nullptr;
}

namespace MapTimeActServicesDefault {

// The entity's model component while it holds a model control; null otherwise.
MapModelComponent* ModelOf(GameEntity* entity) {
    MapModelComponent* model = GetMapModelComponent(MapEntity::CastFrom(entity));
    return model != nullptr && model->GetModel() != nullptr ? model : nullptr;
}

}  // namespace MapTimeActServicesDefault

// The fade value is the object's own opacity on its model, the one its state actions set too.
bool MapTimeActServices::GetModelFade(GameEntity* entity, zk_float32* out) {
    const MapModelComponent* model = MapTimeActServicesDefault::ModelOf(entity);
    if (model == nullptr || out == nullptr) return false;
    *out = model->GetOpacity();
    return true;
}
void MapTimeActServices::SetModelFade(GameEntity* entity, zk_float32 value) {
    if (MapModelComponent* model = MapTimeActServicesDefault::ModelOf(entity)) model->SetOpacity(value);
}
bool MapTimeActServices::GetDummyPolyPosition(GameEntity* entity, zk_int32 dummyPoly, Vector4* out) {
    if (entity == nullptr) return false;
    MapTimeActServicesDefault::FirstDummyPoly first;
    entity->CollectDummyPolys(dummyPoly, &first);
    if (!first.found) return false;
    *out = first.position;
    return true;
}

void MapTimeActServices::PostAiSound(const Vector4& position, zk_int32 type, zk_float32 value) {
    GameWorld* game = GetGameWorld();
    AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr;
    if (ai != nullptr) ai->AddSound(GetMapCharacterServices().AsEntity(LocalPlayerCharacter()), position, type, value);
}
void MapTimeActServices::RequestRumble(zk_int32 rumbleId, zk_float32 duration, const Vector4& position, zk_float32 a,
                                       zk_float32 b, zk_int32 mode) {
    GameWorld* game = GetGameWorld();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    if (rumble != nullptr)
        (void)rumble->StartPadRumble(rumbleId, duration, position, a, b, static_cast<zk_uint8>(mode));
}

void SetMapTimeActServices(MapTimeActServices* services) {
    MapReplaceableService<MapTimeActServices>::Install(services);
}

MapTimeActServices* GetMapTimeActServices() { return &MapReplaceableService<MapTimeActServices>::Get(); }
