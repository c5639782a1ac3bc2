// The game's cloth world: owns the kit cloth world, binds it to the physics world so cloth
// collides with rigid and character bodies, steps it at a fixed 60 Hz whatever the frame time and
// holds the global wind (the force manager). Created after PXWorld and destroyed before it.
//
// Contract: main thread. Step runs the kit step on the calling thread and, with a job pool, on
// the kit's job threads; PXCloth operations must not overlap it. A step costs O(particles ×
// solver iterations) of the cloth added.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class PXCloth;
class PXClothForceManager;
class PXEntity;
class PXSystem;
class PXWorld;
class hclPhysicsClothWorld;
class hclWorld;

class PXClothWorld {
public:
    // The fixed step and the steps a settle frame runs.
    static constexpr zk_float32 kStepTime = 0.016666668f;
    static constexpr zk_int32 kSettleSteps = 30;

    explicit PXClothWorld(ZKKR::ZKAllocator* allocator);
    virtual ~PXClothWorld();
    PXClothWorld(const PXClothWorld&) = delete;
    PXClothWorld& operator=(const PXClothWorld&) = delete;

    // Makes the kit world (registered with the system's job queue), the bridge when there is a
    // physics world, and the force manager; points the physics world's cloth-world field here.
    bool Initialize(PXSystem* system, PXWorld* world);
    // One fixed step, or kSettleSteps of them while settle frames are pending (one pending frame
    // used up). The frame time is not used.
    void Update(zk_float32 frameTime);
    // Nothing when dt is not above 0.
    void Step(zk_float32 dt);

    // Every kit instance of the cloth into or out of the kit world. The kind (the list a model's
    // cloth control asks for) is kept with the cloth and changes nothing here.
    void AddCloth(PXCloth* cloth, zk_int32 kind = 0);
    void RemoveCloth(PXCloth* cloth);
    // The entity's kit body as a collider of every cloth (nothing without a bridge or a body).
    void AddRigidBody(PXEntity* entity);
    void RemoveRigidBody(PXEntity* entity);
    void AddCharacterBody(PXEntity* entity);
    void RemoveCharacterBody(PXEntity* entity);
    // For every simulated cloth whose data asks for world collision.
    void EnableWorldCollision(PXCloth* cloth, bool withCharacters);
    void DisableWorldCollision(PXCloth* cloth);

    // The cut-scene timeline sets 1 when it places a model for a cut.
    void SetSettleFramesPending(zk_int32 frames) { m_settleFramesPending = frames; }
    zk_int32 GetSettleFramesPending() const { return m_settleFramesPending; }
    void SetCompactionInterval(zk_int32 interval) { m_compactionInterval = interval; }
    zk_int32 GetCompactionInterval() const { return m_compactionInterval; }
    zk_int32 GetStepCounter() const { return m_stepCounter; }

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    PXSystem* GetSystem() const { return m_system; }
    PXWorld* GetPhysicsWorld() const { return m_world; }
    hclWorld* GetKitWorld() const { return m_kitWorld; }
    hclPhysicsClothWorld* GetPhysicsBridge() const { return m_bridge; }
    PXClothForceManager* GetForceManager() const { return m_forceManager; }

private:
    void Finalize();

    ZKKR::ZKAllocator* m_allocator;
    PXSystem* m_system = nullptr;
    PXWorld* m_world = nullptr;
    hclWorld* m_kitWorld = nullptr;
    hclPhysicsClothWorld* m_bridge = nullptr;
    zk_int32 m_stepCounter = 0;
    zk_int32 m_compactionInterval = 1;
    zk_int32 m_settleFramesPending = 0;
    PXClothForceManager* m_forceManager = nullptr;
};
