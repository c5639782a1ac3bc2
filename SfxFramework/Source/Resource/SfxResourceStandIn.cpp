/*
 * Imitates binder loading with plain state changes and answers effect look-ups with minimal
 * definitions. RequestLoad marks a binder as loading, and the manager's next Update settles it
 * with the state from the process-wide answers object. Dropping a reference never deletes a
 * binder; that is left to the manager's Release or destructor.
 */
#include "SfxFramework/Source/Resource/SfxResourceStandIn.h"

#include <algorithm>
#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

namespace SfxResourceStandIn {
const SfxBinderStandInAnswers*& Answers() {
    static const SfxBinderStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SfxResourceStandIn

void SetSfxBinderStandInAnswers(const SfxBinderStandInAnswers* answers) { SfxResourceStandIn::Answers() = answers; }

SfxBinderResourceObject::SfxBinderResourceObject(const zk_wchar* path) {
    if (path != nullptr)
        for (const zk_wchar* at = path; *at != 0; ++at) m_path.push_back(*at);
    // The terminator is added even for a null path, so GetName always yields a valid string, if an
    // empty one.
    m_path.push_back(0);
    const SfxBinderStandInAnswers* answers = SfxResourceStandIn::Answers();
    // Asked once, at construction: answers set later do not change this binder, whereas Settle
    // reads them when it runs.
    m_keepCopy = answers != nullptr && answers->KeepsCopy(m_path.data());
}

void SfxBinderResourceObject::RequestLoad() {
    // A binder that has failed or loaded stays so; only the initial state starts a load.
    if (m_state == kStateNone) m_state = kStateLoading;
}

void SfxBinderResourceObject::Release(zk_uint32 tickCount) {
    (void)tickCount;
    if (m_references > 0) --m_references;
}

void SfxBinderResourceObject::LoadEffect(zk_int32 effectId) {
    if (std::find(m_loadedEffects.begin(), m_loadedEffects.end(), effectId) == m_loadedEffects.end())
        m_loadedEffects.push_back(effectId);
}

void SfxBinderResourceObject::UnloadEffect(zk_int32 effectId) {
    auto at = std::find(m_loadedEffects.begin(), m_loadedEffects.end(), effectId);
    if (at == m_loadedEffects.end()) return;
    m_loadedEffects.erase(at);
    // Counts only unloads of an id that was loaded; the id may be loaded again afterwards.
    ++m_unloads;
}

void SfxBinderResourceObject::Settle() {
    if (m_state != kStateLoading) return;
    const SfxBinderStandInAnswers* answers = SfxResourceStandIn::Answers();
    // An answer of kStateLoading leaves the binder unsettled, and it is asked again at the next
    // update.
    m_state = answers != nullptr ? answers->GetFinalState(m_path.data()) : kStateFailed;
}

void SfxResourceManager::Release(SfxBinderResourceObject* binder) {
    auto at = std::find(m_binders.begin(), m_binders.end(), binder);
    if (at == m_binders.end()) return;
    m_binders.erase(at);
    // A binder still referenced is off the list but not deleted, so the manager's destructor will
    // not free it either.
    if (binder->GetReferences() <= 0) delete binder;
}

void SfxResourceManager::Update() {
    ++m_updates;
    for (SfxBinderResourceObject* binder : m_binders) binder->Settle();
}

SfxResourceManager::~SfxResourceManager() {
    // Deletes the binders still listed whatever their reference counts.
    for (SfxBinderResourceObject* binder : m_binders) delete binder;
}

bool SfxFxResourceManager::SetUp(SfxSystem* system, SfxResourceManager* resources) {
    m_system = system;
    m_resources = resources;
    return true;
}

SfxFxResourceLookupStandIn::SfxFxResourceLookupStandIn() = default;
// Defined here because the map's unique_ptr needs the complete FXObjectType to delete it, and the
// header only declares that type.
SfxFxResourceLookupStandIn::~SfxFxResourceLookupStandIn() = default;

// Pointers FindResource returned from m_own dangle after this; definitions added by hand stay.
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
    // A failure here or below stores nothing, so the next look-up of the id tries again.
    if (!definition->GetStates().Create(nullptr, 1)) return nullptr;
    FFX::FXState* state = definition->GetStates().GetState(0);
    if (state == nullptr || !state->Create(nullptr, 0, 0)) return nullptr;
    FFX::FXObjectType* made = definition.get();
    m_own.emplace(id, std::move(definition));
    return made;
}
