/*
 * Connects map entities with the prefab data that describes them. One component finds and holds a
 * prefab's owner entity, another reads a part's properties and places the part in the world, and
 * the action handler turns prefab action items into requests to the state-act and reaction
 * components. Prefab data comes from PrefabLibrary::GetCurrent(), asked anew in each call; it may
 * be null, and the callers then fall back to a neutral result. The two finder functions hide from
 * the handler where an entity keeps its components.
 */
#include "Title/Source/Game/World/PrefabComponents.h"

#include <cmath>

#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Prefab/PrefabStandIn.h"

// --- PrefabOwnerComponent ---

PrefabOwnerComponent::~PrefabOwnerComponent() = default;

ZKRF::ZKRuntimeClass* PrefabOwnerComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PrefabOwnerComponent>();
}

bool PrefabOwnerComponent::Initialize() {
    // Set before the early return, so Finalize also resets a component that found no owner.
    m_initialized = true;
    const PrefabLibrary* library = PrefabLibrary::GetCurrent();
    const std::vector<PrefabEntry>* entries = library != nullptr ? library->GetEntries(m_prefab) : nullptr;
    // A missing library, entry list or factory is not an error: the component is initialised and
    // simply has no owner.
    if (entries == nullptr || m_factory == nullptr) return true;
    for (const PrefabEntry& entry : *entries) {
        if (entry.kind != kOwnerEntryKind) continue;
        // The qualified call asks the base class for the entity this component sits on, which is
        // not the owner being looked for. The loop runs by reference, so the address passed is
        // that of the library's own entry and not of a loop copy.
        MapEntity* owner = MapEntity::CastFrom(m_factory->FindEntity(GameEntityComponent::GetOwner(), &entry));
        if (owner == nullptr) continue;
        // Prefabs have one owner entry; with more, each is counted and the last one is kept.
        owner->AddReference();
        m_owner = owner;
    }
    return true;
}

void PrefabOwnerComponent::Finalize() {
    // The flag is cleared at the end, so a second call without a new Initialize returns here and
    // does not release again.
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
    // An owner that is missing or is not a map entity gives 0.
    m_result = owner != nullptr ? owner->GetPartData(0) : 0;
    return true;
}

// The part record supplies the id, and the part list is then searched for entries with that id. An
// entry that matches but lacks the property does not end the search; a later entry with the same
// id can still answer. A break anywhere in the chain gives kNoState.
zk_uint8 PrefabPartsComponent::GetStateActState() const {
    const PrefabLibrary* library = PrefabLibrary::GetCurrent();
    if (library == nullptr) return kNoState;
    const PrefabPartRecord* part = library->GetPartRecord(m_part);
    const std::vector<PrefabPartListEntry>* list = library->GetPartList(m_partList);
    if (part == nullptr || list == nullptr) return kNoState;
    for (const PrefabPartListEntry& entry : *list) {
        if (entry.id != part->id) continue;
        for (const PrefabPartProperty& property : entry.properties)
            if (property.id == PrefabLibrary::kStateActProperty) return property.value;
    }
    return kNoState;
}

Matrix44* PrefabPartsComponent::ComputeWorldMatrix(Matrix44* out) const {
    const PrefabLibrary* library = PrefabLibrary::GetCurrent();
    const PrefabPartRecord* part = library != nullptr ? library->GetPartRecord(m_part) : nullptr;
    // Without a library or part record the default transform is used, so the result still follows
    // the owner's matrix.
    const PrefabPartTransform transform = part != nullptr ? part->transform : PrefabPartTransform{};
    // Row vectors: a point turns about z first, then x, then y (the rotation qy * qx * qz).
    const zk_float32 cx = std::cos(transform.rotation[0]), sx = std::sin(transform.rotation[0]);
    const zk_float32 cy = std::cos(transform.rotation[1]), sy = std::sin(transform.rotation[1]);
    const zk_float32 cz = std::cos(transform.rotation[2]), sz = std::sin(transform.rotation[2]);
    Matrix44 rz = Matrix44::Identity();
    // With a quarter turn this row is (0, 1, 0, 0), so the row vector (1, 0, 0) becomes (0, 1, 0).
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
    // The result is written over the left operand, so Multiply has to allow its output to alias an
    // input.
    local.Multiply(&local, &ry);
    const zk_float32 scale = transform.scale;
    // The scale goes in before the translation row is written, so the translation stays unscaled:
    // without rotation, scale 2 and translation (5, 0, 0) take (1, 0, 0) to (7, 0, 0).
    for (zk_int32 i = 0; i < 3; ++i) {
        local.row[i].x *= scale;
        local.row[i].y *= scale;
        local.row[i].z *= scale;
    }
    local.row[3] = {transform.translation[0], transform.translation[1], transform.translation[2], 1.0f};
    const MapEntity* owner = MapEntity::CastFrom(GetOwner());
    const Matrix44 world = owner != nullptr ? owner->GetMatrix() : Matrix44::Identity();
    // With row vectors the matrix on the left acts first, so the part's own transform comes before
    // the owner's.
    return local.Multiply(out, &world);
}

// --- Finding the map-object components ---

namespace PrefabComponentsDetail {

// Entities of part types 1 and 5 hand out their components through direct getters. Null gives
// false, which sends entities that are not map entities to the component search.
bool KeepsMapObjectComponents(const MapEntity* entity) {
    return entity != nullptr && (entity->GetPartType() == 1 || entity->GetPartType() == 5);
}

}  // namespace PrefabComponentsDetail

MapObjStateActComponent* GetMapObjStateActComponent(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    const MapEntity* map = MapEntity::CastFrom(entity);
    // The kept pointer is returned as it is; if it is null, no component search follows.
    if (PrefabComponentsDetail::KeepsMapObjectComponents(map)) return map->GetKeptStateActComponent();
    return entity->FindComponent<MapObjStateActComponent>();
}

MapObjReactionComponent* GetMapObjReactionComponent(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    const MapEntity* map = MapEntity::CastFrom(entity);
    if (PrefabComponentsDetail::KeepsMapObjectComponents(map)) return map->GetKeptReactionComponent();
    return entity->FindComponent<MapObjReactionComponent>();
}

// --- EntityPrefabActionHandler ---

zk_int32 EntityPrefabActionHandler::Action(zk_int32 operation, zk_int32, const void* item, zk_uint32, const void*) {
    // The return value is 0 for every operation, so the caller cannot tell from it whether a
    // request was made or accepted.
    if (operation == kActionOperation) OnAction(item);
    if (operation == kRequestOperation) OnRequest(item);
    return 0;
}

void EntityPrefabActionHandler::OnAction(const void* item) {
    const PrefabLibrary* library = PrefabLibrary::GetCurrent();
    const std::vector<zk_uint32>* words = library != nullptr ? library->GetActionParameters(item) : nullptr;
    // The null and empty tests must stand before the first word is read. A first word of 0 asks
    // for no state.
    if (words == nullptr || words->empty() || (*words)[0] == 0 || m_done) return;
    MapObjStateActComponent* stateAct = GetMapObjStateActComponent(m_entity);
    // Only an accepted request sets m_done. A refused one, or an entity without the component,
    // leaves the handler open for the next action; after one success later actions are ignored.
    if (stateAct != nullptr && stateAct->RequestEnterState(static_cast<zk_int32>((*words)[0]))) m_done = true;
}

// Unlike OnAction this keeps no done flag, so each valid item sends another request.
void EntityPrefabActionHandler::OnRequest(const void* item) {
    const PrefabLibrary* library = PrefabLibrary::GetCurrent();
    const std::vector<zk_uint32>* words = library != nullptr ? library->GetActionParameters(item) : nullptr;
    // A block too short to hold the fourth word asks for nothing.
    if (words == nullptr || words->size() < 4 || (*words)[0] == 0 || (*words)[3] == 0) return;
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(m_entity);
    if (reaction == nullptr) return;
    MapObjReactionRequest request;
    reaction->Request(request);
}
