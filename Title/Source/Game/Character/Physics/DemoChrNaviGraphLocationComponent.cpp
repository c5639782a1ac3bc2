/*
 * Answers the navigation-graph queries of a cut-scene character by casting the owner anew on each
 * call, so an owner of another type falls through to the neutral values.
 */
#include "Title/Source/Game/Character/Physics/DemoChrNaviGraphLocationComponent.h"

#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"

ZKRF::ZKRuntimeClass* DemoChrNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<DemoChrNaviGraphLocationComponent>();
}

DemoCharacterCtrl* DemoChrNaviGraphLocationComponent::GetOwnerCharacter() const {
    return CastGameEntity<DemoCharacterCtrl>(GetOwner());
}

void DemoChrNaviGraphLocationComponent::GetPosition(Vector4* out) const {
    if (!out) return;
    if (DemoCharacterCtrl* character = GetOwnerCharacter())
        character->GetPosition(out);
    else
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
}

zk_int32 DemoChrNaviGraphLocationComponent::GetAreaKey() const {
    if (GetOwnerCharacter() == nullptr) return -1;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? NvAreaKey(maps->GetCurrentAreaNumber()) : -1;
}

zk_int32 DemoChrNaviGraphLocationComponent::FindNearestPart() const {
    DemoCharacterCtrl* character = GetOwnerCharacter();
    if (character == nullptr) return -1;
    Vector4 position;
    character->GetPosition(&position);
    // The search is a static function of ChrNaviGraphLocationComponent, so this component supplies
    // only the position and stores nothing itself.
    return ChrNaviGraphLocationComponent::FindNearestPartAt(position);
}

zk_int32 DemoChrNaviGraphLocationComponent::GetPartIndex() const {
    // Only -1 counts as unbound, so part 0 is a real binding: bound 0 with cached 7 gives 0, bound
    // -1 with cached 7 gives 7, and both at -1 give -1.
    const zk_int32 bound = GetLocationValue();
    return bound != -1 ? bound : m_cachedPart;
}
