// Counted objects of the graphics layer: each remembers the allocator its memory came from and
// gives itself back to it when the last reference goes. ZKGfxRefPtr holds one counted reference.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKGfxReferenceCountObject : public ZKUT::ZKReferenceCountObject {
public:
    explicit ZKGfxReferenceCountObject(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Runs the destructor, then frees the memory through the stored allocator.
    void DeleteSelf() override;
    ~ZKGfxReferenceCountObject() override {}

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};

// Shared memory of the draw system; adds nothing to its base.
class ZKSharedMemoryObject : public ZKGfxReferenceCountObject {
public:
    explicit ZKSharedMemoryObject(ZKKR::ZKAllocator* allocator) : ZKGfxReferenceCountObject(allocator) {}
    ~ZKSharedMemoryObject() override {}
};

// The token the draw system hands to the draw device, which keeps a reference for its lifetime.
class ZKSDObjectFactory : public ZKGfxReferenceCountObject {
public:
    explicit ZKSDObjectFactory(ZKKR::ZKAllocator* allocator) : ZKGfxReferenceCountObject(allocator) {}
    ~ZKSDObjectFactory() override {}
};

// Makes a T with placement new on allocator's memory (no reference taken yet); null when the
// allocator is null or out of memory. The object's DeleteSelf frees it.
template <class T, class... Args>
T* NewGfxObject(ZKKR::ZKAllocator* allocator, Args&&... args);

// One counted reference to a graphics object, or none.
template <class T>
class ZKGfxRefPtr {
public:
    ZKGfxRefPtr() = default;
    // Takes a new reference of object.
    explicit ZKGfxRefPtr(T* object) { Reset(object); }
    ZKGfxRefPtr(const ZKGfxRefPtr& other) { Reset(other.m_object); }
    ZKGfxRefPtr& operator=(const ZKGfxRefPtr& other) {
        Reset(other.m_object);
        return *this;
    }
    ~ZKGfxRefPtr() { Reset(nullptr); }

    // Takes a reference of object (may be null) and drops the one held before.
    void Reset(T* object) {
        if (object != nullptr) object->AddRef();
        T* previous = m_object;
        m_object = object;
        if (previous != nullptr) previous->Unref();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

}  // namespace ZKGR

#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.inl"
