// The debug draw shaders, as far as the debug manager needs them: bound to an allocator, loads
// every compiled debug effect ("title:/shader/Simple/Simple<name>.fxo") and releases them. The
// graphics device that compiles effects is not in the tree yet, so loading and releasing go
// through a settable hook set; by default nothing is loaded (a set with no shaders, which debug
// drawing treats as "draw nothing").
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// What stands in for the shader objects until the graphics device arrives. Each call receives the
// set's allocator; loadAll answers how many shaders it now holds.
struct DebugShaderSetHooks {
    zk_int32 (*loadAll)(ZKKR::ZKAllocator* allocator, void* context);
    void (*releaseAll)(ZKKR::ZKAllocator* allocator, void* context);
    void* context;
};

class DebugShaderSet {
public:
    static constexpr const zk_wchar* kFolder = u"title:/shader/Simple/";

    // Installs the hooks; null goes back to the default (load nothing, release nothing). The
    // caller keeps the context alive while the hooks are installed.
    static void SetHooks(const DebugShaderSetHooks* hooks);

    DebugShaderSet() : m_allocator(nullptr), m_loadedCount(0) {}
    DebugShaderSet(const DebugShaderSet&) = delete;
    DebugShaderSet& operator=(const DebugShaderSet&) = delete;
    ~DebugShaderSet() { ReleaseAll(); }

    // Binds the set to the allocator its shaders live on and clears it.
    void Construct(ZKKR::ZKAllocator* allocator);
    // Releases whatever the set holds, then loads every debug shader.
    void LoadAll();
    // Releases the shaders; nothing happens when none are held.
    void ReleaseAll();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_int32 GetLoadedCount() const { return m_loadedCount; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_loadedCount;
};
