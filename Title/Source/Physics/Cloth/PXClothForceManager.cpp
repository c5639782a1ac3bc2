/*
 * Creates a single wind action, registers it with the kit's cloth world and advances its time by
 * the step it is given. The manager keeps its own reference on the action until it is destroyed.
 */
#include "Title/Source/Physics/Cloth/PXClothForceManager.h"

#include "Platform/Havok/hclWorld.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"

PXClothForceManager::PXClothForceManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXClothForceManager::~PXClothForceManager() {
    if (m_action == nullptr) return;
    // m_world is a plain pointer, so the cloth world must still exist when the manager is
    // destroyed.
    if (m_world != nullptr && m_world->GetKitWorld() != nullptr) m_world->GetKitWorld()->removeAction(m_action);
    m_action->removeReference();
    m_action = nullptr;
}

bool PXClothForceManager::Setup(PXClothWorld* world) {
    m_world = world;
    if (m_action == nullptr) {
        m_action = new PXClothGlobalDirectionWindAction(hkVector4{0.0f, 0.0f, 0.0f, 0.0f});
        m_action->setWindDirection(hkVector4{0.0f, 0.0f, 1.0f, 0.0f});
        m_action->setWindParams(-1.0f, 5.0f, 0.5f, 3.0f);
    }
    if (world != nullptr && world->GetKitWorld() != nullptr) world->GetKitWorld()->addAction(m_action);
    return true;
}

void PXClothForceManager::Update(zk_float32 dt) {
    if (m_action != nullptr) m_action->addTime(dt);
}
