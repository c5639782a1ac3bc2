/*
 * Turns a texture path from a model's material into a new model texture over a graphics texture
 * that the effect resources already hold. The path is cut down to its bare file name, which is
 * looked up in the pending textures and then in the resource manager. FindTexture is the virtual
 * entry and simply forwards to CreateTexture, so each successful call makes a fresh object and
 * nothing is cached here.
 */
#include "Title/Source/Game/Sfx/SfxMdlTextureFactory.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Resource/Texture.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

namespace SfxMdlTextureFactoryDetail {
// Folds only the ASCII letters A to Z; an accented capital stays as it is and so matches only
// itself.
zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

// A null on either side is no match, even against another null. The end test comes after the
// comparison, so "ab" against "abc" fails where the terminator meets the c.
bool EqualNoCase(const zk_wchar* a, const zk_wchar* b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return false;
        if (*a == 0) return true;
    }
}
}  // namespace SfxMdlTextureFactoryDetail

MdlTexture* SfxMdlTextureFactory::FindTexture(const zk_wchar* path) { return CreateTexture(path); }

FlverTexture* SfxMdlTextureFactory::CreateTexture(const zk_wchar* path) {
    if (path == nullptr || path[0] == 0 || m_system == nullptr || m_allocator == nullptr) return nullptr;
    SfxResourceManager* resources = m_system->GetResourceManager();
    if (resources == nullptr) return nullptr;
    const ZKTX::ZKWString name = ZKTX::GetBaseNameWithoutExtension(path);
    SfxTextureResourceObject* found = nullptr;
    if (const SfxResourceManager::TextureList* pending = resources->GetPendingTextures()) {
        for (SfxTextureResourceObject* texture : *pending) {
            if (SfxMdlTextureFactoryDetail::EqualNoCase(texture->GetName(), name.c_str())) {
                found = texture;
                break;
            }
        }
    }
    // Reached only when no pending texture has the name, so a pending one hides a registered one
    // of the same name. The cast relies on Find being asked for this very class.
    if (found == nullptr)
        found = static_cast<SfxTextureResourceObject*>(
            resources->Find(name.c_str(), ZKRF::GetRuntimeClassOf<SfxTextureResourceObject>()));
    ZKGR::ZKTexture2D* texture = found != nullptr ? found->GetTexture() : nullptr;
    if (texture == nullptr || texture->GetResourceType() != ZKGR::kResourceTexture2D) return nullptr;
    // The model texture draws through a texture holder of its own over the same graphics texture.
    Texture2D* holder = new (m_allocator) Texture2D(m_allocator);
    if (holder == nullptr) return nullptr;
    holder->SetTexture(texture);
    holder->SetMemorySize(found->GetMemorySize(kResourceMemoryGraphics));
    FlverTexture* made = new (m_allocator) FlverTexture(std::u16string(name.c_str()), holder, m_allocator);
    // Gives up the reference held since creation, leaving the holder's lifetime to the model
    // texture.
    holder->Release();
    return made;
}
