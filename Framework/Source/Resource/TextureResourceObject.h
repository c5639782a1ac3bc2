// One texture published by a texture container: a resource that holds a texture of the draw system
// and loads without reading anything. It is loaded exactly when it was given a texture before its
// load was requested; an unload drops the texture, so a later load fails until it is given one
// again.
//
// Contract: main thread only.
#pragma once

#include "Framework/Source/Resource/ResourceObject.h"

class Texture;

class TextureResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TextureResourceObject)

    // No texture; named when name is not null.
    TextureResourceObject(const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~TextureResourceObject() override;

    // Takes a reference of texture (may be null) and releases the one held before.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return m_texture; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Drops the texture; load state none.
    void ReleaseData() override;
    zk_uint32 GetMemorySize(zk_int32 kind) const override;
    // Loaded with a texture, failed without one.
    void DoLoad() override;
    void DoUnload() override { ReleaseData(); }

private:
    ZKKR::ZKAllocator* m_allocator;
    Texture* m_texture;
};
