// Intrusive reference count of shared objects. The count starts at 0; the Unref that brings it
// to 0 destroys the object through DeleteSelf, which each class implements so that its memory
// goes back to the heap it came from. Exactly one thread sees the count reach 0.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUT {

class ZKReferenceCountObject {
public:
    ZKReferenceCountObject() : m_nRefCount(0) {}
    ZKReferenceCountObject(const ZKReferenceCountObject&) = delete;
    ZKReferenceCountObject& operator=(const ZKReferenceCountObject&) = delete;

    virtual void DeleteSelf() = 0;
    virtual ~ZKReferenceCountObject() {}

    void AddRef();
    // Answers the count after the release; 0 means the object is gone.
    zk_int32 Unref();
    zk_int32 GetRefCount() const { return m_nRefCount; }

protected:
    volatile zk_int32 m_nRefCount;
};

// Makes slot hold a counted reference of object (may be null) and drops the one it held before;
// the new reference is taken first, so holding what the slot already holds is safe.
template <class T>
void HoldRef(T*& slot, T* object) {
    if (object != nullptr) object->AddRef();
    T* previous = slot;
    slot = object;
    if (previous != nullptr) previous->Unref();
}

// Drops the reference slot holds, if any; the slot is cleared before the object can go.
template <class T>
void DropRef(T*& slot) {
    T* held = slot;
    slot = nullptr;
    if (held != nullptr) held->Unref();
}

}  // namespace ZKUT
