/*
 * Stores the current lighting system and the frame clock, and answers slot lookups with null for
 * an index out of range.
 */
#include "Title/Source/Graphics/AppModel/LightingSystem.h"

namespace LightingSystemState {
// Not owned: SetCurrent only swaps the pointer, so a system must be replaced here before it is
// destroyed.
LightingSystem* g_current = nullptr;
}

LightingSystem* LightingSystem::GetCurrent() {
    return LightingSystemState::g_current;
}
void LightingSystem::SetCurrent(LightingSystem* system) {
    LightingSystemState::g_current = system;
}

LightingSet* LightingSystem::GetLightingSet(zk_uint32 index) const {
    return index < m_sets.size() ? m_sets[index] : nullptr;
}

PointLightTable* LightingSystem::GetPointLightTable(zk_uint32 index) const {
    return index < m_pointLights.size() ? m_pointLights[index] : nullptr;
}

void LightingSystem::Update(zk_float32 frameTime) {
    m_frameTime = frameTime;
    m_elapsed += frameTime;
}

void LightingSystem::ResetTime() {
    m_elapsed = 0.0f;
    m_frameTime = 0.0f;
}
