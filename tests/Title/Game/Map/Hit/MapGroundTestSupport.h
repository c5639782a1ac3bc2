// A collision part's body of a known ground material, for tests that stand a character on it:
// a 2 m box whose shape names the material at shape key 0, as the sample floor's shapes do.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/SampleWorldFloor.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"

namespace MapGroundTestSupport {

// Keeps the shape data the body was made from: declare it before the entity it serves, and
// release it before the physics world goes.
class MaterialFloorBody {
public:
    // The entity (a collision part) gets a physics component whose high-detail body names the
    // material; false without a physics world or when the shape does not load.
    bool Attach(MapEntity& entity, zk_uint8 material) {
        ZKTest::SampleFloorBox box;
        box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 1.0f;
        box.material = material;
        const ZKTest::Bytes file = ZKTest::SampleFloorMaterialPackfile(box);
        m_shape = std::make_unique<HavokPhysicsData>(ZKKR::GetDefaultHeap());
        if (!m_shape->Load(file.data(), static_cast<zk_uint32>(file.size()))) return false;
        auto* physics = new (ZKKR::GetDefaultHeap()) MapHitPhysicsComponent(ZKKR::GetDefaultHeap());
        entity.AddComponent(physics);
        physics->Attach(false, m_shape.get());
        m_entity = &entity;
        m_physics = physics;
        return physics->HasBody(false);
    }
    // Takes the component and its body from the entity and frees the shape: call it before the
    // physics world and the heaps go.
    void Release() {
        if (m_entity != nullptr) m_entity->RemoveComponent(m_physics, true);
        m_entity = nullptr;
        m_physics = nullptr;
        m_shape.reset();
    }

private:
    MapEntity* m_entity = nullptr;
    MapHitPhysicsComponent* m_physics = nullptr;
    std::unique_ptr<HavokPhysicsData> m_shape;
};

}  // namespace MapGroundTestSupport
