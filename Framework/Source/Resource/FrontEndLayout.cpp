/*
 * Remembers a layout block by address and passes texture calls on to whichever container is
 * installed. The reader and the container are plain globals shared by all layouts and callers.
 */
#include "Framework/Source/Resource/FrontEndLayout.h"

#include "Framework/Source/Resource/TextureContainer.h"

namespace FrontEndLayoutHooks {
FrontEndLayout::Reader g_reader = nullptr;
TextureContainer* g_frontEndTextures = nullptr;
}  // namespace FrontEndLayoutHooks

bool FrontEndLayout::Read(const void* data, zk_uint32 size) {
    // Cleared first, so a failed read leaves an empty layout rather than the previous block.
    Clear();
    const bool read = FrontEndLayoutHooks::g_reader != nullptr ? FrontEndLayoutHooks::g_reader(*this, data, size)
                                                               : data != nullptr && size != 0;
    if (read) {
        // Stored only after the reader has accepted the block; while it runs, GetData still
        // answers null, so a reader has to work from its data argument.
        m_data = data;
        m_size = size;
    }
    return read;
}

void FrontEndLayout::Clear() {
    m_data = nullptr;
    m_size = 0;
}

void FrontEndLayout::SetReader(Reader reader) { FrontEndLayoutHooks::g_reader = reader; }

TextureContainer* GetFrontEndTextureContainer() { return FrontEndLayoutHooks::g_frontEndTextures; }

void SetFrontEndTextureContainer(TextureContainer* container) { FrontEndLayoutHooks::g_frontEndTextures = container; }

void RegisterFrontEndTextures(const void* data, zk_uint32 size) {
    if (TextureContainer* container = GetFrontEndTextureContainer()) container->LoadFromTpf(data, size);
}

void UnregisterFrontEndTexture(const zk_wchar* name) {
    if (TextureContainer* container = GetFrontEndTextureContainer()) container->RemoveTexture(name);
}

bool IsTextureRegistered(const zk_wchar* name) {
    TextureContainer* container = GetFrontEndTextureContainer();
    return container != nullptr && container->FindTexture(name) != nullptr;
}
