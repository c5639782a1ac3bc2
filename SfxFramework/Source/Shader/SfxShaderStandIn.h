// Stand-in for: effect shaders
// The shader manager and the default shader context as the effect manager makes them, until they
// land: the manager keeps its resource manager and counts its program loads; the context knows
// its system. Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SfxFxResourceManager;
class SfxSystem;

class SfxFxShaderManager {
public:
    virtual ~SfxFxShaderManager() = default;
    void SetResourceManager(SfxFxResourceManager* resources) { m_resources = resources; }
    SfxFxResourceManager* GetResourceManager() const { return m_resources; }
    void LoadPrograms() { ++m_loads; }
    zk_int32 GetLoads() const { return m_loads; }

private:
    SfxFxResourceManager* m_resources = nullptr;
    zk_int32 m_loads = 0;
};

class SfxFxDefaultShaderContext {
public:
    SfxFxDefaultShaderContext(SfxSystem* system, SfxFxShaderManager* shaders) : m_system(system), m_shaders(shaders) {}
    SfxSystem* GetSystem() const { return m_system; }
    SfxFxShaderManager* GetShaderManager() const { return m_shaders; }

private:
    SfxSystem* m_system;
    SfxFxShaderManager* m_shaders;
};
