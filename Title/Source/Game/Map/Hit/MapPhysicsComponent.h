// The base of the map components that hang physics bodies on a map entity (object physics and
// collision-part physics): it listens to the entity's back-read component from set-up to teardown
// and carries the physics user data whose entity is the owner while the component is attached, so
// that a physics hit leads back to the map entity.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

namespace ZKKR {
class ZKAllocator;
}

class MapPhysicsComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // heap: the entity's heap (kept for the bodies the derived classes create).
    explicit MapPhysicsComponent(zk_int32 taskSlot = -1, ZKKR::ZKAllocator* heap = nullptr)
        : MapEntityComponent(taskSlot), m_heap(heap), m_userData(nullptr) {}
    // Leaves the back-read component's chain.
    ~MapPhysicsComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Joins the listeners of the entity's back-read component (found by runtime class). True.
    bool Initialize() override;
    // Leaves them.
    void Finalize() override;
    void OnAttached() override;
    void OnDetach() override;
    virtual void SetEnabled(bool on) = 0;
    virtual bool IsEnabled() const = 0;

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    PXUserDataMapEntity* GetUserData() { return &m_userData; }

private:
    void LeaveBackread();

    ZKKR::ZKAllocator* m_heap;
    PXUserDataMapEntity m_userData;
};
