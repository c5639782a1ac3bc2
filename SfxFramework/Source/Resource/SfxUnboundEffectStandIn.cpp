/*
 * Makes a one-state definition for an effect id on first request and returns the same object on
 * later ones, owning it in a map.
 */
#include "SfxFramework/Source/Resource/SfxUnboundEffectStandIn.h"

#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

SfxUnboundEffectStandIn::SfxUnboundEffectStandIn() = default;
SfxUnboundEffectStandIn::~SfxUnboundEffectStandIn() = default;

FFX::FXCreatableEffect* SfxUnboundEffectStandIn::Find(zk_int32 id) {
    auto own = m_own.find(id);
    if (own != m_own.end()) return own->second.get();
    auto definition = std::make_unique<FFX::FXObjectType>(id);
    // A failed creation returns null and is not cached, so a later call for the id starts afresh.
    if (!definition->GetStates().Create(nullptr, 1)) return nullptr;
    FFX::FXState* state = definition->GetStates().GetState(0);
    if (state == nullptr || !state->Create(nullptr, 0, 0)) return nullptr;
    FFX::FXObjectType* made = definition.get();
    m_own.emplace(id, std::move(definition));
    return made;
}
