// The narrow view of the front end that the front-end bind resources need: layout objects read
// from ".flo" files, and the front end's shared texture registry (a texture container) with its
// register, unregister and look-up calls. The front-end framework replaces these; until then the
// registry is whatever container is installed (none: the front end does not exist) and a layout
// reader is a settable hook.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class TextureContainer;

// A front-end layout read from a ".flo" file held in a memory block that its owner keeps alive.
class FrontEndLayout {
public:
    // Reads a layout block; true when it was read.
    typedef bool (*Reader)(FrontEndLayout& layout, const void* data, zk_uint32 size);

    explicit FrontEndLayout(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    FrontEndLayout(const FrontEndLayout&) = delete;
    FrontEndLayout& operator=(const FrontEndLayout&) = delete;
    ~FrontEndLayout() { Clear(); }

    // Reads the layout through the installed reader (default: any non-empty block is accepted).
    bool Read(const void* data, zk_uint32 size);
    // Forgets the block.
    void Clear();
    const void* GetData() const { return m_data; }
    zk_uint32 GetSize() const { return m_size; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Installs the reader; null goes back to the default.
    static void SetReader(Reader reader);

private:
    ZKKR::ZKAllocator* m_allocator;
    const void* m_data = nullptr;
    zk_uint32 m_size = 0;
};

// The front end's shared texture container, or null before the front end exists.
TextureContainer* GetFrontEndTextureContainer();
// Installs the container; null: no front end (the default).
void SetFrontEndTextureContainer(TextureContainer* container);
// Adds the textures of a TPF container to the front end's container; nothing without one.
void RegisterFrontEndTextures(const void* data, zk_uint32 size);
// Removes one texture of the name from the front end's container; nothing without one.
void UnregisterFrontEndTexture(const zk_wchar* name);
// Whether the front end's container holds a texture of the name (false without one).
bool IsTextureRegistered(const zk_wchar* name);
