/*
 * Holds at most one cloth control and passes the frame's calls on to it; while none is held,
 * requests and steps do nothing.
 */
#include "Title/Source/Graphics/AppModel/ClothOwner.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

ClothOwner::ClothOwner(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ClothOwner::~ClothOwner() { Detach(); }

bool ClothOwner::Attach(AppFlverModelCtrl* model, HavokClothData* data, PXClothModelMappingData* mapping,
                        zk_uint32 maskLow, zk_uint32 maskHigh) {
    // Dropping the earlier control first means a failed attach leaves the owner empty, never with
    // the old cloth.
    Detach();
    if (m_allocator == nullptr) return false;
    m_cloth = new (m_allocator) ClothModelCtrl(m_allocator);
    if (m_cloth == nullptr) return false;
    if (m_cloth->Setup(model, data, mapping, maskLow, maskHigh)) return true;
    Detach();
    return false;
}

void ClothOwner::Detach() {
    if (m_cloth == nullptr) return;
    // Must be the allocator the control was made with in Attach; clearing the pointer afterwards
    // lets Detach run again from the destructor.
    ZKKR::DeleteObject(m_cloth, m_allocator);
    m_cloth = nullptr;
}

void ClothOwner::RequestList(bool bit3, bool bit4) {
    if (m_cloth != nullptr) m_cloth->RequestRegistration(bit3, bit4);
}

void ClothOwner::PrepareFrame(zk_float32 timeStep) {
    if (m_cloth != nullptr) m_cloth->PrepareStep(timeStep);
}

void ClothOwner::FinishFrame(zk_float32 timeStep) {
    if (m_cloth != nullptr) m_cloth->FinishStep(timeStep);
}
