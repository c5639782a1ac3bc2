/*
 * Shares one counted texture per file name between model materials and loaded texture data,
 * whichever asks first. CreateTexture filters a material's path and reduces it to a name,
 * AttachData brings data by name, and both go through GetOrCreateTexture, so they meet in the same
 * list entry. Attachments are counted apart from references, since a material may hold a texture
 * with or without data. Register joins the loader's factory chain, and Shutdown takes the registry
 * out again.
 */
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrTextureManagerDetail {

// Returned by reference, so the getter and the setter work on the one static pointer.
ChrTextureManager*& Installed() {
    static ChrTextureManager* manager = nullptr;
    return manager;
}

zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// Measured once: the prefix never changes.
zk_size_t PrefixLength() {
    static const zk_size_t length = Length(ChrTextureManager::kFolderPrefix);
    return length;
}

zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

bool EqualNoCase(const zk_wchar* a, const zk_wchar* b) {
    // The terminator test comes after the comparison, so it ends the loop only when both texts end
    // together; a shorter text fails on its terminator first.
    for (;; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return false;
        if (*a == 0) return true;
    }
}

}  // namespace ChrTextureManagerDetail

ChrTextureManager* GetChrTextureManager() { return ChrTextureManagerDetail::Installed(); }
void SetChrTextureManager(ChrTextureManager* manager) { ChrTextureManagerDetail::Installed() = manager; }

// ---- ChrTexture

ChrTexture::~ChrTexture() {
    // The manager is null once Shutdown has unlinked the texture, so a texture that outlives the
    // registry does not reach back into it.
    if (manager != nullptr) manager->Unlink(this);
    if (data != nullptr) data->Release();
    data = nullptr;
    dataUses = 0;
    FreeName();
}

Texture* ChrTexture::GetTextureObject() const {
    if (data != nullptr) return data;
    DrawSystem* draw = DrawSystem::GetCurrent();
    MdlErrorTexture* error = draw != nullptr ? draw->GetErrorTexture() : nullptr;
    return error != nullptr ? error->GetTextureObject() : nullptr;
}

void ChrTexture::AttachData(Texture* texture) {
    if (dataUses == 0 && texture != data) {
        // The new data is referenced before the old is let go. Later attachments only count: after
        // two of them dataUses is 2, the first data still shows and the second was not referenced
        // here.
        if (texture != nullptr) texture->AddRef();
        if (data != nullptr) data->Release();
        data = texture;
    }
    ++dataUses;
}

void ChrTexture::ReleaseData() {
    // A release without an attachment would count below zero and drop data another attachment
    // still shows.
    if (dataUses <= 0) return;
    if (--dataUses != 0) return;
    if (data != nullptr) data->Release();
    data = nullptr;
}

void ChrTexture::FreeName() {
    if (name != nullptr) GetHeapAllocator(kAppHeapString)->Free(name);
    name = nullptr;
    nameSet = false;
}

void ChrTexture::SetName(const zk_wchar* text) {
    FreeName();
    if (text == nullptr) text = u"";
    const zk_size_t length = ChrTextureManagerDetail::Length(text);
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapString);
    void* block = heap != nullptr ? heap->AllocateAligned((length + 1) * sizeof(zk_wchar), alignof(zk_wchar)) : nullptr;
    if (block == nullptr) return;
    name = static_cast<zk_wchar*>(block);
    // Runs up to and including length to copy the terminator, for which the allocation has one
    // extra element.
    for (zk_size_t i = 0; i <= length; ++i) name[i] = text[i];
    nameSet = true;
}

// ---- ChrTextureManager

ChrTextureManager::~ChrTextureManager() { Shutdown(); }

// Returns true in every case, also when there is no chain to join. A repeated call with the same
// chain changes nothing; with another one the registry leaves the old chain first, so it is never
// in two.
bool ChrTextureManager::Register(AppResourceManagerBase* resources) {
    if (resources == nullptr) {
        GameWorld* game = GetGameWorld();
        resources = game != nullptr ? game->GetResourceManager() : nullptr;
    }
    Flver::FlverResourceFactory* chain = resources != nullptr ? resources->GetFlverResourceFactory() : nullptr;
    if (chain == nullptr || chain == m_chain) return true;
    if (m_chain != nullptr) m_chain->RemoveTextureFactory(this);
    chain->AddTextureFactory(this);
    m_chain = chain;
    return true;
}

void ChrTextureManager::Shutdown() {
    while (ChrTexture* texture = m_first) {
        Unlink(texture);
        texture->manager = nullptr;
        // Only the attachments' references are the registry's to drop: one a model's material
        // still holds must outlive the registry.
        zk_int32 attachments = texture->dataUses;
        while (texture->dataUses > 0) texture->ReleaseData();
        // A texture that was made but never referenced has no Unref to end it, so it is destroyed
        // directly.
        if (texture->GetRefCount() == 0) {
            texture->DeleteSelf();
            continue;
        }
        // Each AttachData by name added one reference, so as many are given back. Reaching 0 ends
        // the loop, and the texture is not touched after that.
        for (; attachments > 0; --attachments)
            if (texture->Unref() == 0) break;
    }
    if (m_chain != nullptr) m_chain->RemoveTextureFactory(this);
    m_chain = nullptr;
}

void ChrTextureManager::Unlink(ChrTexture* texture) {
    // A texture that has no previous neighbour and is not the head is not in the list, so m_first
    // must stay as it is.
    if (texture->previous != nullptr) texture->previous->next = texture->next;
    else if (m_first == texture) m_first = texture->next;
    if (texture->next != nullptr) texture->next->previous = texture->previous;
    texture->next = nullptr;
    texture->previous = nullptr;
}

ChrTexture* ChrTextureManager::CreateTexture(const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    const zk_size_t prefix = ChrTextureManagerDetail::PrefixLength();
    // A path shorter than the prefix fails at its terminator, so the loop never reads past its
    // end.
    for (zk_size_t i = 0; i < prefix; ++i)
        if (path[i] != kFolderPrefix[i]) return nullptr;
    const ZKTX::ZKWString name = ZKTX::GetBaseNameWithoutExtension(path);
    return GetOrCreateTexture(name.c_str());
}

ChrTexture* ChrTextureManager::FindTextureByName(const zk_wchar* name) const {
    if (name == nullptr) return nullptr;
    for (ChrTexture* texture = m_first; texture != nullptr; texture = texture->next)
        if (ChrTextureManagerDetail::EqualNoCase(texture->GetName(), name)) return texture;
    return nullptr;
}

ChrTexture* ChrTextureManager::GetOrCreateTexture(const zk_wchar* name) {
    if (name == nullptr) return nullptr;
    if (ChrTexture* found = FindTextureByName(name)) return found;
    if (m_allocator == nullptr) return nullptr;
    ChrTexture* texture = new (m_allocator) ChrTexture(this, m_allocator);
    if (texture == nullptr) return nullptr;
    texture->SetName(name);
    texture->next = m_first;
    if (m_first != nullptr) m_first->previous = texture;
    m_first = texture;
    return texture;
}

void ChrTextureManager::AttachData(Texture* texture, const zk_wchar* name) {
    ChrTexture* found = GetOrCreateTexture(name);
    if (found == nullptr) return;
    found->AttachData(texture);
    // Balances the Unref in ReleaseData by name; without it a material's release could end a
    // texture that still has data attached.
    found->AddRef();
}

void ChrTextureManager::ReleaseData(const zk_wchar* name) {
    ChrTexture* found = FindTextureByName(name);
    // A name without attachments must not reach Unref, which would take away a reference that a
    // material holds.
    if (found == nullptr || found->dataUses <= 0) return;
    found->ReleaseData();
    found->Unref();
}
