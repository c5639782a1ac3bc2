/*
 * Builds a volume texture in two steps, first the wrapper object and then its device storage, and
 * leaves the slot empty when either step fails.
 */
#include "ClassLibrary/Graphics/TextureVolume.h"

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"

TextureVolume::~TextureVolume() { Clear(); }

bool TextureVolume::CreateVolume(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 format,
                                 zk_uint32 levels, const ZKGR::ZKTextureCreateOptions* options) {
    Clear();
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKGR::ZKTextureVolume* texture =
        ZKGR::NewGfxObject<ZKGR::ZKTextureVolume>(allocator, ZKGR::GetCurrentDrawDevice(), allocator);
    if (texture == nullptr) return false;
    // The slot holds the object before Create runs, so the failure path only has to reset the
    // slot.
    m_slot.texture.Reset(texture);
    if (!texture->Create(width, height, depth, format, levels, options)) {
        m_slot.texture.Reset(nullptr);
        return false;
    }
    return true;
}
