#include "GuiFramework/GUIObject.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

GUIObject::GUIObject() {
    // The top bit belongs to whoever owns the memory: keep what the block held there.
    asm volatile("" : "+m"(m_referenceWord));
    m_referenceWord = (m_referenceWord & 0x80000000u) | kAliveBit;
}

GUIObject::~GUIObject() {
    GUIObject::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIObject::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIObject>();
}

void GUIObject::OnDestroy() {}

void GUIObject::DeleteSelf() {
    // The most-derived object's address is where the block begins.
    void* block = dynamic_cast<void*>(this);
    this->~GUIObject();
    ZKKR::HeapDelete(block, GUIObjectAllocator);
}

void GUIObject::EndLife() {
    if (!IsAlive()) return;
    OnDestroy();
    ClearAlive();
}

void GUIObject::AcquireStrong() {
    const zk_uint32 strong = (m_referenceWord + 1) & kStrongMask;
#ifndef NDEBUG
    if (strong == 0) ZK_PANIC("GUI object strong count overflow.");
#endif
    m_referenceWord = (m_referenceWord & ~kStrongMask) | strong;
}

void GUIObject::AcquireHolder() {
    const zk_uint32 holders = (GetHolderCount() + 1) & kCountMax;
#ifndef NDEBUG
    // All ones is the mark of an object being deleted (whose pairs wrap through zero harmlessly),
    // so a real count must stay below it.
    if (holders == kCountMax) ZK_PANIC("GUI object holder count overflow.");
#endif
    m_referenceWord = (m_referenceWord & ~kHolderMask) | (holders << kHolderShift);
}

void GUIObject::ReleaseStrong() {
    const zk_uint32 strong = (m_referenceWord - 1) & kStrongMask;
    m_referenceWord = (m_referenceWord & ~kStrongMask) | strong;
    if (strong == 0 && IsAlive()) {
        OnDestroy();
        ClearAlive();
    }
}

void GUIObject::ReleaseHolder() {
    const zk_uint32 holders = (GetHolderCount() - 1) & kCountMax;
    if (holders != 0) {
        m_referenceWord = (m_referenceWord & ~kHolderMask) | (holders << kHolderShift);
        return;
    }
    // All ones keeps any acquire and release pair during the deletion from reaching zero again.
    m_referenceWord |= kHolderMask;
    DeleteSelf();
}

}  // namespace GuiFramework
