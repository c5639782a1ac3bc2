// For resource fixtures: makes resources on the fallback heap holding one reference each, and
// releases them all at once in TearDown, before the loading service goes down.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKTest {

class HeldResources {
protected:
    template <class T, class... Args>
    T* Make(Args... args) {
        T* resource = new (ZKKR::GetFallbackHeap()) T(args...);
        resource->AddReference();
        m_held.push_back(resource);
        return resource;
    }
    void ReleaseHeld() {
        for (ResourceObject* resource : m_held) resource->Release();
        m_held.clear();
    }

private:
    std::vector<ResourceObject*> m_held;
};

}  // namespace ZKTest
