/*
 * Ties the lifetime of each payload reference to the resource's presence in the id tables. Effect
 * and texture constructors hold the payload, take the name and only then enter a table;
 * ReleaseData leaves the table before dropping the reference. Models split the same steps between
 * their derived class and the two protected helpers here. Shader resources have no numeric id and
 * skip the tables.
 */
#include "SfxFramework/Source/Resource/SfxResourceObject.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "SfxFramework/Source/Resource/SfxEffectData.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxResourceObjectDetail {
// Null without a system, so each caller tests the result and a resource can exist outside the
// tables.
SfxFxResourceManager* IdTables(const SfxResourceObject& resource) {
    return resource.GetSystem() != nullptr ? resource.GetSystem()->GetFxResourceManager() : nullptr;
}
}  // namespace SfxResourceObjectDetail

SfxResourceObject::SfxResourceObject(SfxSystem* system, ZKKR::ZKAllocator* allocator)
    : m_system(system), m_allocator(allocator) {
    GetUsage().SetCategory(kResourceCategorySfx);
}

// ---- Models

void SfxModelResourceObject::EnterIdTables() {
    // The name must be set before this call, because the id is read from it. Nothing in this class
    // calls it; the derived class does so once m_model is held.
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->AddModel(this);
}

void SfxModelResourceObject::LeaveIdTables() {
    // Call this while the name is still the one used on entering, since the id is worked out from
    // it again.
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->RemoveModel(this);
}

// ---- Effects

SfxEffectResourceObject::SfxEffectResourceObject(SfxSystem* system, const zk_wchar* name, SfxEffectData* data,
                                                 ZKKR::ZKAllocator* allocator)
    : SfxResourceObject(system, allocator) {
    ZKUT::HoldRef(m_data, data);
    TakeName(name);
    // Comes last because the id is parsed from the name just taken, and a look-up can reach the
    // data as soon as the entry exists.
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->AddEffect(this);
}

void SfxEffectResourceObject::ReleaseData() {
    if (m_data == nullptr) return;
    // The entry goes before the reference, so no look-up can reach this resource once its data may
    // be gone.
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->RemoveEffect(this);
    ZKUT::DropRef(m_data);
}

// ---- Textures

SfxTextureResourceObject::SfxTextureResourceObject(SfxSystem* system, const zk_wchar* name,
                                                   ZKGR::ZKTexture2D* texture, ZKKR::ZKAllocator* allocator)
    : SfxResourceObject(system, allocator) {
    ZKUT::HoldRef(m_texture, texture);
    TakeName(name);
    UpdateUsage();
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->AddTexture(this);
}

void SfxTextureResourceObject::ReleaseData() {
    if (m_texture == nullptr) return;
    // Removal passes this resource along with its id, so a newer texture of the same id keeps its
    // entry.
    if (SfxFxResourceManager* tables = SfxResourceObjectDetail::IdTables(*this)) tables->RemoveTexture(this);
    ZKUT::DropRef(m_texture);
}

zk_uint32 SfxTextureResourceObject::GetMemorySize(zk_int32 kind) const {
    if (m_texture == nullptr || kind != kResourceMemoryGraphics) return 0;
    // A dimension of 0 is measured as 1, so a 0 by 64 texture is sized as 1 by 64. Other memory
    // kinds were already answered with 0 above.
    const zk_uint32 width = m_texture->GetWidth() != 0 ? m_texture->GetWidth() : 1;
    const zk_uint32 height = m_texture->GetHeight() != 0 ? m_texture->GetHeight() : 1;
    return ZKGR::CalcTexture2DMemorySize(width, height, m_texture->GetFormat(), m_texture->GetLevelCount());
}

// ---- Shader programs

SfxShaderResourceObject::SfxShaderResourceObject(SfxSystem* system, const zk_wchar* name, ZKGR::ZKShader* shader,
                                                 ZKKR::ZKAllocator* allocator)
    : SfxResourceObject(system, allocator) {
    ZKUT::HoldRef(m_shader, shader);
    TakeName(name);
}

// No table has to be left first, as the constructor entered none.
void SfxShaderResourceObject::ReleaseData() { ZKUT::DropRef(m_shader); }

void SfxRegisterResourceClasses() {
    // The registry keeps every naming: the classes are named once per process, the last link
    // showing that it ran.
    if (ZKRF::GetRuntimeClassOf<SfxShaderResourceObject>()->GetBaseClass() != nullptr) return;
    ZKRF::NameClass<SfxResourceObject>(ZKRF_NAMES("SfxResourceObject"));
    ZKRF::LinkBaseClass<SfxResourceObject, ResourceObject>();
    ZKRF::NameClass<SfxModelResourceObject>(ZKRF_NAMES("SfxModelResourceObject"));
    ZKRF::LinkBaseClass<SfxModelResourceObject, SfxResourceObject>();
    ZKRF::NameClass<SfxEffectResourceObject>(ZKRF_NAMES("SfxEffectResourceObject"));
    ZKRF::LinkBaseClass<SfxEffectResourceObject, SfxResourceObject>();
    ZKRF::NameClass<SfxTextureResourceObject>(ZKRF_NAMES("SfxTextureResourceObject"));
    ZKRF::LinkBaseClass<SfxTextureResourceObject, SfxResourceObject>();
    ZKRF::NameClass<SfxShaderResourceObject>(ZKRF_NAMES("SfxShaderResourceObject"));
    // Keep this link last: the test at the top takes it as proof that everything above was
    // registered, so a new class belongs before it.
    ZKRF::LinkBaseClass<SfxShaderResourceObject, SfxResourceObject>();
}
