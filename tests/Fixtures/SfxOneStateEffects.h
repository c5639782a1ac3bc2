// Effects for tests whose effect ids come from no binder: every Sfx system answers an id that no
// loaded binder holds with a definition of one state, no actions and no transitions, made on first
// use and kept by the system's resource manager until it goes. Installing is process-wide and
// stays until RemoveOneStateEffects; a fixture that needs it installs it itself. Header only.
#pragma once

#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"

namespace ZKTest {

// The id's one-state definition, or null when its tables cannot be made. Its tables live on the
// effect library's heap: it must go before the library shuts down.
inline std::unique_ptr<FFX::FXObjectType> OneStateDefinition(zk_int32 id) {
    auto definition = std::make_unique<FFX::FXObjectType>(id);
    if (!definition->GetStates().Create(nullptr, 1)) return nullptr;
    FFX::FXState* state = definition->GetStates().GetState(0);
    if (state == nullptr || !state->Create(nullptr, 0, 0)) return nullptr;
    return definition;
}

inline void InstallOneStateEffects() { SfxFxResourceManager::SetUnheldEffectMaker(&OneStateDefinition); }
inline void RemoveOneStateEffects() { SfxFxResourceManager::SetUnheldEffectMaker(nullptr); }

// Installed for its scope (for a test without a fixture, or a fixture inside one that installed
// it already); the maker before it comes back at the end.
class ScopedOneStateEffects {
public:
    ScopedOneStateEffects() : m_previous(SfxFxResourceManager::GetUnheldEffectMaker()) { InstallOneStateEffects(); }
    ~ScopedOneStateEffects() { SfxFxResourceManager::SetUnheldEffectMaker(m_previous); }
    ScopedOneStateEffects(const ScopedOneStateEffects&) = delete;
    ScopedOneStateEffects& operator=(const ScopedOneStateEffects&) = delete;

private:
    SfxFxResourceManager::UnheldEffectMaker m_previous;
};

}  // namespace ZKTest
