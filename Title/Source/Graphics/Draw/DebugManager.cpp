/*
 * Keeps one global pointer to the debug manager initialised last, through which static callers
 * reach its shader set. The constructor only binds the set to its heap; Initialize loads the
 * shaders before publishing the pointer, and Finalize or destruction withdraws it.
 */
#include "Title/Source/Graphics/Draw/DebugManager.h"

#include "Framework/Source/Memory/AppMemoryManager.h"

namespace DebugManagerState {
DebugManager* g_current = nullptr;
}  // namespace DebugManagerState

DebugManager* DebugManager::GetCurrent() { return DebugManagerState::g_current; }

const SimpleShaderSet* DebugManager::GetCurrentShaderSet() {
    return DebugManagerState::g_current != nullptr ? &DebugManagerState::g_current->m_shaderSet : nullptr;
}

DebugManager::DebugManager() : m_setting32(416), m_setting16(0), m_setting8(1) {
    m_shaderSet.Init(GetHeapAllocator(kDebugHeapId));
}

DebugManager::~DebugManager() {
    // The shader set releases its shaders as it goes.
    if (DebugManagerState::g_current == this) DebugManagerState::g_current = nullptr;
}

bool DebugManager::Initialize() {
    m_shaderSet.Load();
    DebugManagerState::g_current = this;
    return true;
}

void DebugManager::Finalize() {
    // Withdrawn before the shaders go, and only if still this one's: a manager initialised later
    // stays current.
    if (DebugManagerState::g_current == this) DebugManagerState::g_current = nullptr;
    m_shaderSet.Release();
}
