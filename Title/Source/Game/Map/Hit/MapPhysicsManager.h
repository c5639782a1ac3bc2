// The map manager's physics service: a listener of the physics world and the per-frame budget
// counter that map-object physics may charge and ask. The map manager resets the counter once a
// frame in its post-update. O(1) throughout. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"

namespace ZKKR {
class ZKAllocator;
}
class PXWorld;

class MapPhysicsManager : public PXWorldEventListener {
public:
    // A frame whose charged cost exceeds this is over budget.
    static constexpr zk_uint32 kBudget = 80;

    explicit MapPhysicsManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Leaves the world it joined.
    ~MapPhysicsManager() override;
    // A body that left the world's broad phase: only map entities are of interest, and nothing
    // follows for them yet.
    void OnEntityLeftBroadPhase(PXEntity* owner) override;

    // Joins the world's event listeners; false without a world.
    bool Attach(PXWorld* world);
    void Detach();
    // The world went first: forget it without touching it.
    void ForgetWorld() { m_world = nullptr; }
    PXWorld* GetWorld() const { return m_world; }

    void ResetBudget() { m_budget = 0; }
    void Charge(zk_uint32 amount) { m_budget += amount; }
    bool IsOverBudget() const { return m_budget > kBudget; }
    zk_uint32 GetBudget() const { return m_budget; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_budget = 0;
    PXWorld* m_world = nullptr;
};
