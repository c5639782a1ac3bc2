/*
 * Answers where a character stands in navigation terms: its position, the area key of the block
 * under it, and the nearest graph part. The queries go through the owner entity and fall back to
 * fixed values when a link in the chain is missing. The part search is static, so it can also be
 * run for a bare position.
 */
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"

#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

ZKRF::ZKRuntimeClass* ChrNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ChrNaviGraphLocationComponent>();
}

// The cast is made on the component's owner, not on the stored m_character, so an owner of another
// class gives null.
CharacterCtrl* ChrNaviGraphLocationComponent::GetOwnerCharacter() const {
    return CastGameEntity<CharacterCtrl>(GetOwner());
}

void ChrNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    if (!out) return;
    if (CharacterCtrl* character = GetOwnerCharacter())
        character->GetPosition(out);
    else
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
}

zk_int32 ChrNaviGraphLocationComponent::GetAreaKey() const {
    CharacterCtrl* character = GetOwnerCharacter();
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy == nullptr) return -1;
    if (const MapEntity* standing = MapEntity::CastFrom(proxy->GetStandingMapEntity()))
        return NvAreaKey(standing->GetBlockSlot());
    // The mask keeps a slot from 0 to 63: a placement reference of 69 gives slot 5.
    return NvAreaKey(character->GetPlacementReference() & 0x3F);
}

zk_int32 ChrNaviGraphLocationComponent::FindNearestPart() const {
    CharacterCtrl* character = GetOwnerCharacter();
    if (character == nullptr) return -1;
    Vector4 position;
    character->GetPosition(&position);
    return FindNearestPartAt(position);
}

zk_int32 ChrNaviGraphLocationComponent::FindNearestPartAt(const Vector4& position) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return -1;
    // The key comes from the map manager's current area, not from GetAreaKey, so the part found
    // may belong to a different area than the one the character stands in.
    const zk_int32 key = NvAreaKey(maps->GetCurrentAreaNumber());
    if (key == -1) return -1;
    NvNavigationSystem* navigation = game->GetNavigationSystem();
    const NvNaviGraphWorld* graph = navigation != nullptr ? navigation->GetGraphWorld() : nullptr;
    const NvNaviGraphData* area = graph != nullptr ? graph->FindCostUpdater(key) : nullptr;
    if (area == nullptr) return -1;
    return NvFindNearestPart(area, position, kNearestPartRadius, kNearestPartBits, nullptr);
}

void ChrNaviGraphLocationComponent::Start() {
    m_started = true;
    GameCallLog::Add("ChrNaviGraphLocationComponent", "Start");
}

// Both ends are inclusive: 2 gives 1 and 7 gives 6, while 1 and 8 give 0.
zk_uint32 GetNaviTypeCode(zk_int32 typeWord) {
    return typeWord >= 2 && typeWord <= 7 ? static_cast<zk_uint32>(typeWord - 1) : 0u;
}
