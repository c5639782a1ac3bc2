// Stand-in for: effect shaders
// The default shader context as the effect manager makes it, until it lands: it knows its system
// and its shader manager. Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SfxFxShaderManager;
class SfxSystem;

class SfxFxDefaultShaderContext {
public:
    SfxFxDefaultShaderContext(SfxSystem* system, SfxFxShaderManager* shaders) : m_system(system), m_shaders(shaders) {}
    SfxSystem* GetSystem() const { return m_system; }
    SfxFxShaderManager* GetShaderManager() const { return m_shaders; }

private:
    SfxSystem* m_system;
    SfxFxShaderManager* m_shaders;
};
