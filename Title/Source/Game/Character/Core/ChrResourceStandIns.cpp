#include "Title/Source/Game/Character/Core/ChrResourceStandIns.h"

namespace ChrResourceStandInsDetail {
ChrTextureManager*& TextureManager() {
    static ChrTextureManager* manager = nullptr;
    return manager;
}
ZKKR::ZKAllocator*& ResourceAllocator() {
    static ZKKR::ZKAllocator* allocator = nullptr;
    return allocator;
}
}  // namespace ChrResourceStandInsDetail

void ChrResourceLoader::RequestResource(ZKKR::ZKAllocator* allocator, zk_int32 kind, zk_int32 id,
                                        zk_int32 priority, zk_uint8 flag) {
    requests.push_back(Request{allocator, kind, id, priority, flag});
}

void ChrResourceLoader::CancelResource(zk_int32 kind, zk_int32 id) {
    cancels.push_back(Resource{kind, id});
}

bool ChrResourceLoader::IsResourceReady(zk_int32 kind, zk_int32 id) const {
    if (allReady) return true;
    for (const Resource& resource : ready)
        if (resource == Resource{kind, id}) return true;
    return false;
}

zk_int32 ChrResourceLoader::GetBoundValue(zk_int32 modelId) const {
    (void)modelId;
    return boundValue;
}

void* const* ChrResourceLoader::GetTextureList(zk_int32 modelId, zk_int32* count) const {
    (void)modelId;
    if (count != nullptr) *count = static_cast<zk_int32>(textures.size());
    return textures.empty() ? nullptr : textures.data();
}

ChrResourceSharedItem* ChrResourceLoader::GetSharedItem(zk_int32 motionId) const {
    (void)motionId;
    return sharedItem;
}

MorphemeBinderData* ChrResourceLoader::GetBinderData(zk_int32 motionId) const {
    (void)motionId;
    return binderData;
}

void ChrResourceLoader::GetCharacterItems(zk_int32 id, void* (&items)[3]) const {
    (void)id;
    for (zk_int32 i = 0; i < 3; ++i) items[i] = characterItems[i];
}

ChrTextureManager* GetChrTextureManager() {
    return ChrResourceStandInsDetail::TextureManager();
}
void SetChrTextureManager(ChrTextureManager* manager) {
    ChrResourceStandInsDetail::TextureManager() = manager;
}
ZKKR::ZKAllocator* GetChrResourceAllocator() {
    return ChrResourceStandInsDetail::ResourceAllocator();
}
void SetChrResourceAllocator(ZKKR::ZKAllocator* allocator) {
    ChrResourceStandInsDetail::ResourceAllocator() = allocator;
}

TimeActData* ChrResourceTimeActData(const CharacterCtrl*, zk_int32) {
    return nullptr;
}
