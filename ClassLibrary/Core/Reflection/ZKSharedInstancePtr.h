// A reference-counted owner of an instance built by reflection.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKKR {
class ZKAllocator;
class ZKPlainLightMutex;
}  // namespace ZKKR

namespace ZKRF {

// Shares one reflectively built object: copies add an owner, and the last owner destroys the
// object through its runtime class (on the heap it was built on, or the heap that owns its
// address) and frees the sharing information. The sharing information (a light mutex and the
// counts) is allocated once per object from the allocator: the build heap, or the system heap's
// allocator when none was given. Copies and releases take the light mutex.
class ZKSharedInstancePtr {
public:
    // Nothing shared; heap is where a later Reset's object lives (null: the system heap).
    explicit ZKSharedInstancePtr(ZKKR::ZKAllocator* heap = nullptr);
    ZKSharedInstancePtr(const ZKSharedInstancePtr& other);
    ZKSharedInstancePtr& operator=(const ZKSharedInstancePtr& other);
    ~ZKSharedInstancePtr();

    // Takes ownership of a built instance. A pointer that already shares an object panics
    // "logical error. sharing information not null."; an exhausted allocator panics "Out of Memory".
    void Reset(ZKInstancePair instance);

    void* Get() const { return m_object; }
    ZKRuntimeClass* GetRuntimeClass() const { return m_runtimeClass; }
    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // Owners of the object; 0 when nothing is shared.
    zk_int32 GetUseCount() const;

private:
    struct SharingInfo;
    void Release();

    ZKKR::ZKAllocator* m_heap;
    ZKKR::ZKAllocator* m_allocator;
    SharingInfo* m_sharing;
    ZKRuntimeClass* m_runtimeClass;
    void* m_object;
};

}  // namespace ZKRF
