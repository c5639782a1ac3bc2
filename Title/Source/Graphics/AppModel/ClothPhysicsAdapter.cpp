/*
 * Translates the model layer's cloth calls into the physics cloth held by value here, and keeps a
 * private copy of its results. Initialize and PostStep refresh that copy through Snapshot, and the
 * simulated cloth getters read only the copy, so between steps they show the state as of the last
 * one. The world adapter unwraps a ClothAdapter to reach the physics cloth before listing or
 * unlisting it.
 */
#include "Title/Source/Graphics/AppModel/ClothPhysicsAdapter.h"

#include "Title/Source/Game/Physics/PXClothWorld.h"

namespace PXClothStandIn {

ClothAdapter::ClothAdapter(ZKKR::ZKAllocator* allocator, ::PXClothWorld* world) : m_cloth(allocator), m_world(world) {}

ClothAdapter::~ClothAdapter() { Shutdown(); }

bool ClothAdapter::Initialize(PXSystem* system, HavokClothData* data, PXClothModelMappingData* mapping,
                              const MdlSkeleton* skeleton, const Matrix44& world, zk_uint32 maskLow, zk_uint32 maskHigh) {
    const bool made = m_cloth.Create(system, data, mapping, skeleton, world, maskLow, maskHigh);
    // Taken whatever Create returned, so the getters match the cloth before any step has run.
    Snapshot();
    return made;
}

void ClothAdapter::SetSimulationEnabled(bool enabled) { m_cloth.SetMode(enabled ? 1 : 0); }

void ClothAdapter::AddAction(PXClothAction* action) { (void)action; }

void ClothAdapter::RemoveAction(PXClothAction* action) { (void)action; }

void ClothAdapter::SetCollidableSet(PXClothCollidableSet* set) {
    // The set is remembered only so that it can be taken out again here or in Shutdown; the cloth
    // holds at most one set through this adapter.
    if (m_collidables != nullptr) m_cloth.RemoveCollidables(m_collidables);
    m_collidables = set;
    if (set != nullptr) m_cloth.AddCollidables(set);
}

void ClothAdapter::SetSecondaryCollidableSet(PXClothCollidableSet* set) {
    if (m_world == nullptr) return;
    if (set != nullptr) {
        m_world->EnableWorldCollision(&m_cloth, true);
    } else {
        m_world->DisableWorldCollision(&m_cloth);
    }
}

// Any nonzero mode counts as true.
void ClothAdapter::SetTransform(const Matrix44& world, zk_int32 mode) { m_cloth.SetTransform(world, mode != 0); }

void ClothAdapter::PreStep(zk_float32 timeStep, ModelBonePose& pose) { m_cloth.UpdateFromPose(timeStep, pose); }

void ClothAdapter::PostStep(zk_float32 timeStep, ModelBonePose& pose) {
    m_cloth.WritePose(timeStep, pose);
    // Has to follow WritePose, so that the copy holds this step's vertices.
    Snapshot();
}

bool ClothAdapter::IsValid() const { return m_cloth.IsValid(); }

void ClothAdapter::Shutdown() {
    // Collidables leave while the cloth still exists, and the cleared pointer keeps the
    // destructor's second Shutdown from removing them twice.
    if (m_collidables != nullptr) m_cloth.RemoveCollidables(m_collidables);
    m_collidables = nullptr;
    m_cloth.Release();
    // Both go together, because the entries point into the arrays.
    m_simulated.clear();
    m_arrays.clear();
}

zk_uint32 ClothAdapter::GetSimulatedClothCount() const { return static_cast<zk_uint32>(m_simulated.size()); }

const SimulatedCloth* ClothAdapter::GetSimulatedCloth(zk_uint32 index) const {
    return index < m_simulated.size() ? &m_simulated[index] : nullptr;
}

const Matrix44& ClothAdapter::GetTransform() const { return m_cloth.GetTransform(); }

// The kit's particles are four floats each like ours, but live in the kit's own arrays: copied.
void ClothAdapter::Snapshot() {
    const zk_uint32 count = m_cloth.GetSimulatedClothCount();
    // Replacing the entries invalidates pointers handed out by GetSimulatedCloth earlier.
    m_simulated.assign(count, SimulatedCloth());
    // Two arrays per cloth: cloth i has positions at 2i and normals at 2i + 1, so cloth 3 uses 6
    // and 7.
    m_arrays.assign(zk_size_t{count} * 2, std::vector<Vector4>());
    for (zk_uint32 i = 0; i < count; ++i) {
        PXClothSimulatedCloth source;
        // A cloth that gives no data keeps an empty entry, so later indices still match the
        // physics cloth's.
        if (!m_cloth.GetSimulatedCloth(i, source)) continue;
        SimulatedCloth& target = m_simulated[i];
        target.boxMin = Vector4{source.box.m_min.x, source.box.m_min.y, source.box.m_min.z, 1.0f};
        target.boxMax = Vector4{source.box.m_max.x, source.box.m_max.y, source.box.m_max.z, 1.0f};
        target.vertexCount = source.vertexCount;
        const hkVector4* arrays[2] = {source.positions, source.normals};
        for (zk_uint32 a = 0; a < 2; ++a) {
            if (arrays[a] == nullptr) continue;
            std::vector<Vector4>& copy = m_arrays[zk_size_t{i} * 2 + a];
            copy.resize(source.vertexCount);
            for (zk_uint32 v = 0; v < source.vertexCount; ++v)
                copy[v] = Vector4{arrays[a][v].x, arrays[a][v].y, arrays[a][v].z, arrays[a][v].w};
        }
        // An absent or zero-length array becomes null, which readers can test for.
        target.positions = m_arrays[zk_size_t{i} * 2].empty() ? nullptr : m_arrays[zk_size_t{i} * 2].data();
        target.normals = m_arrays[zk_size_t{i} * 2 + 1].empty() ? nullptr : m_arrays[zk_size_t{i} * 2 + 1].data();
    }
}

void ClothWorldAdapter::Add(PXCloth* cloth, zk_int32 kind) {
    // The cast gives null for a null cloth or one of another class, and the call is then ignored.
    auto* adapter = dynamic_cast<ClothAdapter*>(cloth);
    if (m_world != nullptr && adapter != nullptr) m_world->AddCloth(&adapter->GetCloth(), kind);
}

void ClothWorldAdapter::Remove(PXCloth* cloth) {
    auto* adapter = dynamic_cast<ClothAdapter*>(cloth);
    if (m_world != nullptr && adapter != nullptr) m_world->RemoveCloth(&adapter->GetCloth());
}

}  // namespace PXClothStandIn
