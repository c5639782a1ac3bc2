/*
 * Forwards shader loading and releasing to the installed hooks and keeps just a count, which
 * decides whether a release is due.
 */
#include "Title/Source/App/DebugShaderSet.h"

namespace DebugShaderSetDetail {

const DebugShaderSetHooks* g_hooks = nullptr;

}  // namespace DebugShaderSetDetail

void DebugShaderSet::SetHooks(const DebugShaderSetHooks* hooks) { DebugShaderSetDetail::g_hooks = hooks; }

void DebugShaderSet::Construct(ZKKR::ZKAllocator* allocator) {
    // Must precede the allocator change, because the release hook receives the allocator the
    // shaders were loaded with.
    ReleaseAll();
    m_allocator = allocator;
}

void DebugShaderSet::LoadAll() {
    ReleaseAll();
    const DebugShaderSetHooks* hooks = DebugShaderSetDetail::g_hooks;
    if (hooks == nullptr || hooks->loadAll == nullptr) return;
    const zk_int32 loaded = hooks->loadAll(m_allocator, hooks->context);
    // A negative answer counts as zero.
    m_loadedCount = loaded > 0 ? loaded : 0;
}

void DebugShaderSet::ReleaseAll() {
    if (m_loadedCount == 0) return;
    const DebugShaderSetHooks* hooks = DebugShaderSetDetail::g_hooks;
    if (hooks != nullptr && hooks->releaseAll != nullptr) hooks->releaseAll(m_allocator, hooks->context);
    m_loadedCount = 0;
}
