/*
 * Turns resource names into numeric ids and answers look-ups by those ids from separate hash
 * tables for models, effects and textures. Adding and removing both derive the id from the
 * resource's current name, so that name must not change while the resource is in a table.
 * Initialize has to come first, since a table without buckets ignores inserts. Shader programs
 * bypass the tables and are found by name. FindResource falls back to a process-wide maker when
 * the effect table has no answer, and keeps what it makes in a separate map.
 */
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"

#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/Resource/SfxEffectData.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/System/SfxSystem.h"

// "f0012_a" gives 12, and "f-7" gives -7, which TableId then rejects.
zk_int32 ResourceIdFromName(const zk_wchar* name) {
    if (name == nullptr || name[0] == 0) return 0;
    const zk_wchar* at = name + 1;
    while (*at == u' ' || *at == u'\t' || *at == u'\n' || *at == u'\v' || *at == u'\f' || *at == u'\r') ++at;
    bool negative = false;
    if (*at == u'+' || *at == u'-') {
        negative = *at == u'-';
        ++at;
    }
    // Accumulated in 64 bits and held at the 32-bit limits, so a long run of digits cannot
    // overflow.
    zk_int64 value = 0;
    for (; *at >= u'0' && *at <= u'9'; ++at) {
        value = value * 10 + (*at - u'0');
        // The cap is one above the positive limit so that "-2147483648" still reaches the smallest
        // 32-bit value; with a cap of 0x7FFFFFFF it would come out one short.
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<zk_int32>(value);
}

namespace SfxFxResourceManagerDetail {
// Ids of 0 or less enter no table.
bool TableId(const ResourceObject* resource, zk_uint32* id) {
    const zk_int32 value = resource != nullptr ? ResourceIdFromName(resource->GetName()) : 0;
    if (value <= 0) return false;
    *id = static_cast<zk_uint32>(value);
    return true;
}

// Names such as "s123456_n" (a letter, six digits, then '_') are found by name only.
bool IsNameOnlyTexture(const ResourceObject* resource) {
    const zk_wchar* name = resource->GetName();
    if (name == nullptr) return false;
    // Stops at a terminator among the first seven characters, so a short name is never read past
    // its end. Only the position of the '_' counts: "s12345_n" has it at index 6 and so still
    // enters the table.
    for (zk_int32 i = 0; i < 7; ++i)
        if (name[i] == 0) return false;
    return name[7] == u'_';
}

// Returns the static by reference, so the setter and the getter share one pointer.
SfxFxResourceManager::UnheldEffectMaker& UnheldMaker() {
    static SfxFxResourceManager::UnheldEffectMaker maker = nullptr;
    return maker;
}
}  // namespace SfxFxResourceManagerDetail

SfxFxResourceManager::~SfxFxResourceManager() { Clear(); }

void SfxFxResourceManager::SetUnheldEffectMaker(UnheldEffectMaker maker) {
    SfxFxResourceManagerDetail::UnheldMaker() = maker;
}

SfxFxResourceManager::UnheldEffectMaker SfxFxResourceManager::GetUnheldEffectMaker() {
    return SfxFxResourceManagerDetail::UnheldMaker();
}

bool SfxFxResourceManager::Initialize(SfxSystem* system, SfxResourceManager* resources) {
    m_system = system;
    m_resources = resources;
    // Stops at the first failure, so the tables after it are not reset.
    return m_models.Reset() && m_effects.Reset() && m_textures.Reset();
}

// m_unheld is left alone on purpose: definitions already handed out must stay valid until the
// manager itself is destroyed.
void SfxFxResourceManager::Clear() {
    m_models.Clear();
    m_effects.Clear();
    m_textures.Clear();
    m_system = nullptr;
    m_resources = nullptr;
}

void SfxFxResourceManager::AddModel(ResourceObject* resource) {
    zk_uint32 id = 0;
    if (SfxFxResourceManagerDetail::TableId(resource, &id)) m_models.Insert(id, resource);
}

void SfxFxResourceManager::RemoveModel(ResourceObject* resource) {
    zk_uint32 id = 0;
    if (SfxFxResourceManagerDetail::TableId(resource, &id)) m_models.Remove(id, resource);
}

void SfxFxResourceManager::AddEffect(ResourceObject* resource) {
    zk_uint32 id = 0;
    if (!SfxFxResourceManagerDetail::TableId(resource, &id)) return;
    // The hook receives the id itself in the pointer's bits, not an address; it must not be
    // dereferenced.
    if (m_system != nullptr) m_system->OnPointerHook(reinterpret_cast<void*>(static_cast<zk_uintptr>(id)));
    m_effects.Insert(id, resource);
}

void SfxFxResourceManager::RemoveEffect(ResourceObject* resource) {
    zk_uint32 id = 0;
    if (!SfxFxResourceManagerDetail::TableId(resource, &id)) return;
    if (m_system != nullptr) m_system->RemoveEffectEntry(static_cast<zk_int32>(id));
    m_effects.Remove(id, resource);
}

void SfxFxResourceManager::AddTexture(ResourceObject* resource) {
    zk_uint32 id = 0;
    // The id test must come first: it turns away a null resource, which the name test would
    // dereference.
    if (!SfxFxResourceManagerDetail::TableId(resource, &id) || SfxFxResourceManagerDetail::IsNameOnlyTexture(resource))
        return;
    m_textures.Insert(id, resource);
}

void SfxFxResourceManager::RemoveTexture(ResourceObject* resource) {
    zk_uint32 id = 0;
    if (!SfxFxResourceManagerDetail::TableId(resource, &id) || SfxFxResourceManagerDetail::IsNameOnlyTexture(resource))
        return;
    // Uses the same two tests as AddTexture, so a texture that was kept out is not searched for
    // here.
    m_textures.Remove(id, resource);
}

Flver::FlverModelData* SfxFxResourceManager::FindModel(zk_int32 id) const {
    // A negative id becomes a large unsigned value that finds nothing, because only ids from 1 to
    // 0x7FFFFFFF are inserted.
    auto* resource = static_cast<SfxModelResourceObject*>(m_models.Find(static_cast<zk_uint32>(id)));
    return resource != nullptr ? resource->GetModel() : nullptr;
}

SfxEffectData* SfxFxResourceManager::FindEffect(zk_int32 id) const {
    auto* resource = static_cast<SfxEffectResourceObject*>(m_effects.Find(static_cast<zk_uint32>(id)));
    return resource != nullptr ? resource->GetEffectData() : nullptr;
}

ZKGR::ZKTexture2D* SfxFxResourceManager::FindTexture(zk_int32 id) const {
    auto* resource = static_cast<SfxTextureResourceObject*>(m_textures.Find(static_cast<zk_uint32>(id)));
    ZKGR::ZKTexture2D* texture = resource != nullptr ? resource->GetTexture() : nullptr;
    return texture != nullptr && texture->GetResourceType() == ZKGR::kResourceTexture2D ? texture : nullptr;
}

ZKGR::ZKShader* SfxFxResourceManager::FindShader(const zk_wchar* name) const {
    if (m_resources == nullptr || name == nullptr) return nullptr;
    auto* resource = static_cast<SfxShaderResourceObject*>(
        m_resources->Find(name, ZKRF::GetRuntimeClassOf<SfxShaderResourceObject>()));
    return resource != nullptr ? resource->GetShader() : nullptr;
}

FFX::FXCreatableEffect* SfxFxResourceManager::FindResource(zk_int32 id) {
    SfxEffectData* data = FindEffect(id);
    // A binder's effect wins even if a definition was made for the id earlier. Data without an
    // effect falls through to the maker.
    if (data != nullptr && data->GetEffect() != nullptr) return data->GetEffect();
    auto made = m_unheld.find(id);
    if (made != m_unheld.end()) return made->second.get();
    const UnheldEffectMaker maker = SfxFxResourceManagerDetail::UnheldMaker();
    if (maker == nullptr) return nullptr;
    std::unique_ptr<FFX::FXObjectType> definition = maker(id);
    // A refusal is not remembered, so the maker is asked again at the next look-up of the id.
    if (definition == nullptr) return nullptr;
    // Taken before the move below empties the unique_ptr; the object itself stays where it is, so
    // the pointer remains valid.
    FFX::FXObjectType* found = definition.get();
    m_unheld.emplace(id, std::move(definition));
    return found;
}
