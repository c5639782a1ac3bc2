// The class library's shared owner of one object.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKKR {

// What the owners of one object share: a light mutex that guards the two counts.
struct ZKSharingInfo {
    ZKPlainLightMutex mutex;
    zk_int32 strongCount;
    zk_int32 weakCount;
};

// The untyped half of ZKSharedPtr, kept out of the template so every instantiation shares it.
namespace ZKSharedPtrDetail {
// A fresh sharing record (strong 1, weak 0, mutex created) from the allocator (null: the system
// heap). Panics "logical error. sharing information not null." when current is not null, and
// "Out of Memory" when the allocator has no room.
ZKSharingInfo* CreateSharing(ZKSharingInfo* current, ZKAllocator* allocator);
void AddOwner(ZKSharingInfo* sharing);
// Drops one owner. True when it was the last one; freeSharing then says whether the record itself
// is to go (no weak owner either).
bool DropOwner(ZKSharingInfo* sharing, bool& freeSharing);
void DestroySharing(ZKSharingInfo* sharing, ZKAllocator* allocator);
zk_int32 GetOwnerCount(ZKSharingInfo* sharing);
}  // namespace ZKSharedPtrDetail

// Shares one object among copies: each copy is an owner, and the last one to let go destroys the
// object (through the object allocator when one is set, else through the heap that owns its
// address) and frees the sharing record through its allocator. Copying and releasing take the
// record's light mutex; Get is a plain read. Fields: the object's allocator, the sharing record's
// allocator, the sharing record, the object (two pointers more than a bare pointer on 64-bit).
template <class T>
class ZKSharedPtr {
public:
    // Empty; the sharing record will come from the system heap, the object goes back to its own heap.
    ZKSharedPtr() : m_objectAllocator(nullptr), m_sharingAllocator(nullptr), m_sharing(nullptr), m_object(nullptr) {}
    ZKSharedPtr(ZKAllocator* objectAllocator, ZKAllocator* sharingAllocator)
        : m_objectAllocator(objectAllocator), m_sharingAllocator(sharingAllocator), m_sharing(nullptr), m_object(nullptr) {}
    ZKSharedPtr(const ZKSharedPtr& other)
        : m_objectAllocator(other.m_objectAllocator),
          m_sharingAllocator(other.m_sharingAllocator),
          m_sharing(other.m_sharing),
          m_object(other.m_object) {
        if (m_sharing != nullptr) ZKSharedPtrDetail::AddOwner(m_sharing);
    }
    ZKSharedPtr& operator=(const ZKSharedPtr& other) {
        if (this == &other) return *this;
        if (other.m_sharing != nullptr) ZKSharedPtrDetail::AddOwner(other.m_sharing);
        Release();
        m_objectAllocator = other.m_objectAllocator;
        m_sharingAllocator = other.m_sharingAllocator;
        m_sharing = other.m_sharing;
        m_object = other.m_object;
        return *this;
    }
    ~ZKSharedPtr() { Release(); }

    // Takes ownership of object (created with new (heap)). Over a live sharing record it panics
    // "logical error. sharing information not null."; without memory for the record, "Out of Memory".
    void Assign(T* object) {
        if (m_sharing != nullptr) ZKSharedPtrDetail::CreateSharing(m_sharing, m_sharingAllocator);  // panics
        m_object = object;
        if (object != nullptr) m_sharing = ZKSharedPtrDetail::CreateSharing(nullptr, m_sharingAllocator);
    }

    // Lets go of the object; the last owner destroys it. Both pointers are cleared in every case.
    void Release() {
        if (m_sharing != nullptr) {
            bool freeSharing = false;
            if (ZKSharedPtrDetail::DropOwner(m_sharing, freeSharing)) {
                ZKAllocator* heap = m_objectAllocator != nullptr ? m_objectAllocator : GetAllocatorOf(m_object);
                DeleteObject(m_object, heap);
                if (freeSharing) ZKSharedPtrDetail::DestroySharing(m_sharing, m_sharingAllocator);
            }
        }
        m_sharing = nullptr;
        m_object = nullptr;
    }

    // Sets the two allocators for the next Assign (the current object keeps the ones it has).
    void SetAllocators(ZKAllocator* objectAllocator, ZKAllocator* sharingAllocator) {
        m_objectAllocator = objectAllocator;
        m_sharingAllocator = sharingAllocator;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    ZKAllocator* GetObjectAllocator() const { return m_objectAllocator; }
    ZKAllocator* GetSharingAllocator() const { return m_sharingAllocator; }
    // Owners of the object; 0 when nothing is shared.
    zk_int32 GetUseCount() const { return m_sharing != nullptr ? ZKSharedPtrDetail::GetOwnerCount(m_sharing) : 0; }

private:
    ZKAllocator* m_objectAllocator;
    ZKAllocator* m_sharingAllocator;
    ZKSharingInfo* m_sharing;
    T* m_object;
};

}  // namespace ZKKR
