/*
 * Ties prefab parts to map entities and passes prefab actions on to them. The owner component has
 * the factory build the owning entity and holds a reference to it; the part component reads its
 * state and placement from the prefab data and combines the placement with its entity's matrix.
 * The action handler reads parameter words from an action item, finds the entity's state-act or
 * reaction component through the two lookup functions and sends it the request. Missing or short
 * data leads to a default or to no request.
 */
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <cmath>

#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

// --- PrefabOwnerComponent ---

PrefabOwnerComponent::~PrefabOwnerComponent() = default;

ZKRF::ZKRuntimeClass* PrefabOwnerComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PrefabOwnerComponent>();
}

bool PrefabOwnerComponent::Initialize() {
    // Set before the factory test, so Finalize does its work even for a component that never made
    // an owner.
    m_initialized = true;
    if (m_factory == nullptr) return true;
    const zk_uint32 count = m_prefab.GetNodeCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabNode node = m_prefab.GetNode(i);
        if (node.IsNull() || node.GetKind() != kOwnerEntryKind) continue;
        MapEntity* owner = MapEntity::CastFrom(m_factory->CreatePartsEntity(GameEntityComponent::GetOwner(), i));
        if (owner == nullptr) continue;
        // Prefabs have one owner entry; with more, the last one made is kept and the earlier ones
        // are let go, so none is left without a holder.
        owner->AddReference();
        // The new owner is counted before the old one is released, so an entity returned twice
        // would not be destroyed in between.
        GameObject::ReleaseReference(m_owner);
        m_owner = owner;
    }
    return true;
}

void PrefabOwnerComponent::Finalize() {
    // Makes a second Finalize, or one without Initialize, do nothing, so the reference is dropped
    // once.
    if (!m_initialized) return;
    GameObject::ReleaseReference(m_owner);
    m_owner = nullptr;
    m_initialized = false;
}

// --- PrefabPartsComponent ---

ZKRF::ZKRuntimeClass* PrefabPartsComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PrefabPartsComponent>();
}

bool PrefabPartsComponent::Initialize() {
    const MapEntity* owner = MapEntity::CastFrom(GetOwner());
    // Part data word 0 of the owning map entity; a part whose entity is of another kind gets 0.
    m_result = owner != nullptr ? owner->GetPartData(0) : 0;
    return true;
}

// Follows two links: the part's record id picks a record of the prefab, and that record's state
// attribute holds the state in its first byte. A first byte of 5 gives state 5; a break anywhere
// on the way gives 0xFF.
zk_uint8 PrefabPartsComponent::GetStateActState() const {
    const PrefabLib::PfPrefabData id = m_part.GetRecordIdData();
    if (id.size < 4) return kNoState;
    const PrefabLib::PfPrefabAttribute state = m_prefab.FindRecord(id.ReadU32(0)).FindAttribute(kStateAttribute);
    if (state.IsNull() || !state.IsValid()) return kNoState;
    const PrefabLib::PfPrefabData data = state.GetData();
    return data.size >= 1 ? data.ReadU8(0) : kNoState;
}

Matrix44* PrefabPartsComponent::ComputeWorldMatrix(Matrix44* out) const {
    const MapEntity* owner = MapEntity::CastFrom(GetOwner());
    // Uses the entity's current matrix, so the result follows it as it moves. Without a map entity
    // the base is identity and the local transform comes out alone.
    return Place(owner != nullptr ? owner->GetMatrix() : Matrix44::Identity(), out);
}

Matrix44* PrefabPartsComponent::GetPlacementMatrix(Matrix44* out) const {
    const MapEntity* owner = MapEntity::CastFrom(GetOwner());
    Matrix44 layout = Matrix44::Identity();
    if (owner != nullptr) owner->GetLayoutMatrix(&layout);
    return Place(layout, out);
}

// Builds scale, rotation and translation into one local matrix and multiplies it by base. With
// translation (1, 0, 0), a quarter turn about z and scale 2, the local point (1, 0, 0) becomes (0,
// 1, 0), then (0, 2, 0), then (1, 2, 0) before base applies.
Matrix44* PrefabPartsComponent::Place(const Matrix44& base, Matrix44* out) const {
    // Without a whole placement the part sits at its owner, unturned and unscaled.
    zk_float32 placement[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const PrefabLib::PfPrefabData data = m_part.GetPlacementData();
    if (data.size >= kPlacementSize)
        for (zk_uint32 i = 0; i < 7; ++i) placement[i] = data.ReadF32(4 * i);
    const zk_float32* translation = placement;
    const zk_float32* rotation = placement + 3;
    // Row vectors: a point turns about z first, then x, then y (the rotation qy * qx * qz).
    const zk_float32 cx = std::cos(rotation[0]), sx = std::sin(rotation[0]);
    const zk_float32 cy = std::cos(rotation[1]), sy = std::sin(rotation[1]);
    const zk_float32 cz = std::cos(rotation[2]), sz = std::sin(rotation[2]);
    Matrix44 rz = Matrix44::Identity();
    rz.row[0] = {cz, sz, 0.0f, 0.0f};
    rz.row[1] = {-sz, cz, 0.0f, 0.0f};
    Matrix44 rx = Matrix44::Identity();
    rx.row[1] = {0.0f, cx, sx, 0.0f};
    rx.row[2] = {0.0f, -sx, cx, 0.0f};
    Matrix44 ry = Matrix44::Identity();
    ry.row[0] = {cy, 0.0f, -sy, 0.0f};
    ry.row[2] = {sy, 0.0f, cy, 0.0f};
    Matrix44 local;
    rz.Multiply(&local, &rx);
    // local is both operand and result here, so this step relies on Multiply allowing its output
    // to alias its left operand.
    local.Multiply(&local, &ry);
    const zk_float32 scale = placement[6];
    // Only the three rotation rows are scaled. The default scale of 1 matters here: a 0 would
    // collapse a part without placement data to a point.
    for (zk_int32 i = 0; i < 3; ++i) {
        local.row[i].x *= scale;
        local.row[i].y *= scale;
        local.row[i].z *= scale;
    }
    // Written after the scaling, so the offset from the owner is not scaled.
    local.row[3] = {translation[0], translation[1], translation[2], 1.0f};
    return local.Multiply(out, &base);
}

// --- Finding the map-object components ---

namespace PrefabComponentsDetail {

// Accepts null, which lets the lookups below pass on a failed cast without testing it first.
bool KeepsMapObjectComponents(const MapEntity* entity) {
    return entity != nullptr && (entity->GetPartType() == 1 || entity->GetPartType() == 5);
}

}  // namespace PrefabComponentsDetail

// Tries the sources in a fixed order and stops at the first that applies. Once a map entity has a
// component cache, the cache's answer is final, even when it is null.
MapObjStateActComponent* GetMapObjStateActComponent(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map != nullptr && map->GetComponentCache() != nullptr)
        return static_cast<MapObjStateActComponent*>(
            MapEntityComponentCache::FindObjectSlot(map, MapEntityComponentCache::kObjStateAct));
    if (PrefabComponentsDetail::KeepsMapObjectComponents(map)) return map->GetKeptStateActComponent();
    return entity->FindComponent<MapObjStateActComponent>();
}

// Must keep the same order of sources as the state-act lookup, or the two could disagree about
// where one entity's components live.
MapObjReactionComponent* GetMapObjReactionComponent(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (map != nullptr && map->GetComponentCache() != nullptr)
        return static_cast<MapObjReactionComponent*>(
            MapEntityComponentCache::FindObjectSlot(map, MapEntityComponentCache::kObjReaction));
    if (PrefabComponentsDetail::KeepsMapObjectComponents(map)) return map->GetKeptReactionComponent();
    return entity->FindComponent<MapObjReactionComponent>();
}

// --- EntityPrefabActionHandler ---

zk_int32 EntityPrefabActionHandler::Action(zk_int32 operation, zk_int32, const void* item, zk_uint32, const void*) {
    // The two operation numbers differ, so at most one branch runs. Operation 3, for example,
    // passes both tests by and still answers 0.
    if (operation == kActionOperation) OnAction(item);
    if (operation == kRequestOperation) OnRequest(item);
    return 0;
}

namespace PrefabComponentsDetail {

// The parameter words of an action item: its attribute's data; null without an item.
PrefabLib::PfPrefabData ActionParameters(const void* item) {
    // The cast is unchecked: a non-null item must really point to a prefab attribute.
    return item != nullptr ? static_cast<const PrefabLib::PfPrefabAttribute*>(item)->GetData() : PrefabLib::PfPrefabData();
}

}  // namespace PrefabComponentsDetail

void EntityPrefabActionHandler::OnAction(const void* item) {
    const PrefabLib::PfPrefabData words = PrefabComponentsDetail::ActionParameters(item);
    // The size test comes first because reading word 0 needs four bytes. State 0 counts as no
    // request.
    if (words.size < 4 || words.ReadU32(0) == 0 || m_done) return;
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(m_entity);
    // Only an accepted request sets m_done. If the component is missing or refuses, a later action
    // can try again.
    if (stateAct != nullptr && stateAct->RequestEnterState(static_cast<zk_int32>(words.ReadU32(0)))) m_done = true;
}

// Words are four bytes apart, so the fourth starts at offset 12 and needs 16 bytes of data. Words
// 1, 0, 0, 1 make a request; 1, 0, 0, 0 do not.
void EntityPrefabActionHandler::OnRequest(const void* item) {
    const PrefabLib::PfPrefabData words = PrefabComponentsDetail::ActionParameters(item);
    // A block too short to hold the fourth word asks for nothing.
    if (words.size < 16 || words.ReadU32(0) == 0 || words.ReadU32(12) == 0) return;
    // Unlike OnAction, this path neither tests nor sets m_done, so a handler can make requests
    // repeatedly, even after its state action was accepted.
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(m_entity);
    if (reaction == nullptr) return;
    MapObjReactionRequest request;
    reaction->Request(request);
}
