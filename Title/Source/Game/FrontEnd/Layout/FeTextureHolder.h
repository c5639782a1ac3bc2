// The reference-counted handle through which code outside a layout replaces the texture of one
// quad of an image: FeTextureProxy answers a texture, FeTextureHolder keeps one for as long as
// someone references it. The holder does not count the texture; whoever owns the texture keeps it
// alive while the holder is installed.
//
// Contract: the count changes atomically; the last Unref destroys the holder and frees it to the
// allocator that made it. Every other operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
class Texture;

class FeTextureProxy : public ZKUT::ZKReferenceCountObject {
public:
    virtual Texture* GetTexture() const = 0;
};

class FeTextureHolder final : public FeTextureProxy {
public:
    FeTextureHolder(ZKKR::ZKAllocator* allocator, Texture* texture) : m_allocator(allocator), m_texture(texture) {}
    void DeleteSelf() override;
    Texture* GetTexture() const override { return m_texture; }

private:
    ZKKR::ZKAllocator* m_allocator;
    Texture* m_texture;
};

// A holder of texture made on allocator, holding one reference; null when either is null or the
// allocation fails.
FeTextureHolder* CreateTextureHolder(ZKKR::ZKAllocator* allocator, Texture* texture);
