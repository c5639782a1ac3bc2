/*
 * Answers two lighting questions for the map: what brightness a collision entity reports, and
 * whether a position is reached by a light that an active character carries. The second goes
 * through the active characters, tests distance first and, on request, casts a sphere through the
 * physics world to see whether the way is clear. Both are queries that keep no state between
 * calls.
 */
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"

#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"

// The result says that a component exists, not that the surface is lit; that goes to flag, which
// stays untouched when false is returned.
bool MapGameBrightManager::FindBrightnessComponent(const GameEntity* entity, bool* flag) const {
    // A collision's brightness component says whether its surface is lit: its current value.
    const MapEntity* map = MapEntity::CastFrom(entity);
    const MapHitBrightnessComponent* brightness =
        map != nullptr ? map->FindComponent<MapHitBrightnessComponent>() : nullptr;
    if (brightness == nullptr) return false;
    if (flag != nullptr) *flag = brightness->GetBrightness() != 0;
    return true;
}

// One character that passes is enough, so a failed test moves on to the next character instead of
// ending the search.
bool MapGameBrightManager::IsLitByCharacterLight(const Vector4& position, zk_int32 checkSight) const {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return false;
    const ZKUT::PODVector<CharacterCtrlBase*>& list = characters->GetActiveList();
    const MapCharacterServices& chrs = GetMapCharacterServices();
    for (zk_size_t i = 0; i < list.size(); ++i) {
        CharacterCtrl* character = chrs.AsCharacter(list[i]);
        const ChrStatusRecord* status = chrs.GetStatusRecord(character);
        if (status == nullptr || (status->lightFlags & ChrStatusRecord::kLightFlagCarried) == 0) continue;
        if (status->lightLevel > 3) continue;
        const zk_float32 radius = GetCharacterLightRadius(status->lightLevel);
        // Squared distances avoid a square root. With radius 5 reach is 25, and an offset of (3,
        // 0, 4) gives 25, which still counts as lit.
        const zk_float32 reach = radius * radius;
        // Written as a negation so that a NaN radius is skipped along with a zero one.
        if (!(reach > 0.0f)) continue;
        Vector4 from = {0.0f, 0.0f, 0.0f, 1.0f};
        chrs.GetPosition(character, &from);
        const zk_float32 dx = position.x - from.x;
        const zk_float32 dy = position.y - from.y;
        const zk_float32 dz = position.z - from.z;
        if (dx * dx + dy * dy + dz * dz > reach) continue;
        if (checkSight == 0) return true;
        PXWorld* world = game->GetPhysicsWorld();
        // Sight was asked for and cannot be tested without a world, so this light does not count.
        if (world == nullptr) continue;
        TModelDummyPolyFixedCollector<2> dummies;
        chrs.CollectDummyPolys(character, kLightDummyPoly, &dummies);
        // The cast starts at the light's dummy poly when the model has one; the distance test
        // above used the character's position.
        if (dummies.GetCount() > 0) from = dummies.Get(0)->GetPosition();
        PXSphereCastInput input;
        input.Init({{from.x, from.y, from.z, 1.0f},
                    {position.x - from.x, position.y - from.y, position.z - from.z, 0.0f},
                    kSightRadius},
                   kSightFilter);
        // One slot is enough, since a single hit already blocks the light.
        TPXFixedCollisionCollector<1> hits;
        world->CastSphere(input, hits);
        if (hits.GetCount() == 0) return true;
    }
    return false;
}
