// The model layer's cloth interface (ClothStandIns.h) answered by the physics layer's real cloth
// and cloth world, with the names the two layers use for the same operations: initialise is
// Create, set simulation enabled SetMode, the collidable set RemoveCollidables of the previous set
// then AddCollidables, the second collision setter the cloth world's world collision, pre-step
// UpdateFromPose, post-step WritePose, shut down Release. Goes with ClothStandIns.h when the
// model layer calls the physics layer directly.
#pragma once

#include <vector>

#include "Title/Source/Game/Physics/PXCloth.h"
#include "Title/Source/Graphics/AppModel/ClothStandIns.h"

class PXClothWorld;

namespace PXClothStandIn {

class ClothAdapter : public PXCloth {
public:
    // world: the cloth world whose world collision the second setter switches (may be null).
    ClothAdapter(ZKKR::ZKAllocator* allocator, ::PXClothWorld* world);
    ~ClothAdapter() override;

    bool Initialize(PXSystem* system, HavokClothData* data, PXClothModelMappingData* mapping,
                    const MdlSkeleton* skeleton, const Matrix44& world, zk_uint32 maskLow, zk_uint32 maskHigh) override;
    void SetSimulationEnabled(bool enabled) override;
    // The model layer's actions have no physics counterpart yet: not forwarded.
    void AddAction(PXClothAction* action) override;
    void RemoveAction(PXClothAction* action) override;
    void SetCollidableSet(PXClothCollidableSet* set) override;
    // On with a set, off without one.
    void SetSecondaryCollidableSet(PXClothCollidableSet* set) override;
    void SetTransform(const Matrix44& world, zk_int32 mode) override;
    void PreStep(zk_float32 timeStep, ModelBonePose& pose) override;
    // Also takes a copy of the simulated cloths for the vertex writer.
    void PostStep(zk_float32 timeStep, ModelBonePose& pose) override;
    bool IsValid() const override;
    void Shutdown() override;
    zk_uint32 GetSimulatedClothCount() const override;
    const SimulatedCloth* GetSimulatedCloth(zk_uint32 index) const override;
    const Matrix44& GetTransform() const override;

    ::PXCloth& GetCloth() { return m_cloth; }

private:
    void Snapshot();

    ::PXCloth m_cloth;
    ::PXClothWorld* m_world;
    PXClothCollidableSet* m_collidables = nullptr;
    std::vector<SimulatedCloth> m_simulated;
    std::vector<std::vector<Vector4>> m_arrays;
};

class ClothWorldAdapter : public PXClothWorld {
public:
    explicit ClothWorldAdapter(::PXClothWorld* world) : m_world(world) {}
    // Cloth made by ClothAdapter only.
    void Add(PXCloth* cloth, zk_int32 kind) override;
    void Remove(PXCloth* cloth) override;

private:
    ::PXClothWorld* m_world;
};

}  // namespace PXClothStandIn
