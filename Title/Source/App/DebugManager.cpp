#include "Title/Source/App/DebugManager.h"

#include "Framework/Source/Memory/AppMemoryManager.h"

DebugManager::DebugManager() : m_setting32(416), m_setting16(0), m_setting8(1) {
    m_shaderSet.Init(GetHeapAllocator(kDebugHeapId));
}

DebugManager::~DebugManager() = default;  // the shader set releases its shaders as it goes

bool DebugManager::Initialize() {
    m_shaderSet.Load();
    return true;
}

void DebugManager::Finalize() { m_shaderSet.Release(); }
