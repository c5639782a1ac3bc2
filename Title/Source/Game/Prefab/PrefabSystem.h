// The prefab library's system: while initialized, the library's messages go to an empty callback
// (so they are dropped). Derived systems add the services evaluation looks up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class PrefabSystem {
public:
    explicit PrefabSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // Finalizes when still initialized.
    virtual ~PrefabSystem();
    PrefabSystem(const PrefabSystem&) = delete;
    PrefabSystem& operator=(const PrefabSystem&) = delete;

    // Finalizes first when already initialized; installs the empty message callback.
    bool Initialize();
    // Removes the message callback; no longer initialized.
    virtual void Finalize();

    bool IsInitialized() const { return m_initialized; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    bool m_initialized = false;
    ZKKR::ZKAllocator* m_allocator;
};
