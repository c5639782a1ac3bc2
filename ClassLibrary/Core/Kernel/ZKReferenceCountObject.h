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

}  // namespace ZKUT
