/*
 * Answers effect lookups by id: definitions added by hand come first, then those made here
 * earlier, and a miss makes a new one and keeps it, so that later calls return the same pointer.
 */
#include "SfxFramework/Source/Adapter/SfxFxResourceLookupStandIn.h"

#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

SfxFxResourceLookupStandIn::SfxFxResourceLookupStandIn() = default;
SfxFxResourceLookupStandIn::~SfxFxResourceLookupStandIn() = default;

void SfxFxResourceLookupStandIn::Reset() { m_own.clear(); }

void SfxFxResourceLookupStandIn::AddDefinition(FFX::FXObjectType* definition) {
    m_definitions[definition->GetKey()] = definition;
}

FFX::FXCreatableEffect* SfxFxResourceLookupStandIn::FindResource(zk_int32 id) {
    ++lookups;
    auto at = m_definitions.find(id);
    if (at != m_definitions.end()) return at->second;
    auto own = m_own.find(id);
    if (own != m_own.end()) return own->second.get();
    auto definition = std::make_unique<FFX::FXObjectType>(id);
    // A failed step returns before the emplace, so nothing half made is kept and the next lookup
    // of the id tries again.
    if (!definition->GetStates().Create(nullptr, 1)) return nullptr;
    FFX::FXState* state = definition->GetStates().GetState(0);
    if (state == nullptr || !state->Create(nullptr, 0, 0)) return nullptr;
    FFX::FXObjectType* made = definition.get();
    m_own.emplace(id, std::move(definition));
    return made;
}
