// The draw system's volume texture: a slot holding one device volume texture made on the draw
// system's device from the resource allocator.
#pragma once

#include "ClassLibrary/Graphics/TextureBase.h"

class TextureVolume : public TextureBase {
public:
    TextureVolume() = default;
    ~TextureVolume() override;

    // Clears, then makes and creates the volume texture; false (and empty) when either fails.
    bool CreateVolume(zk_uint32 width, zk_uint32 height, zk_uint32 depth, zk_int32 format, zk_uint32 levels,
                      const ZKGR::ZKTextureCreateOptions* options);
    void Clear() { m_slot.Clear(); }

    ZKGR::ZKTextureVolume* GetTexture() const { return static_cast<ZKGR::ZKTextureVolume*>(m_slot.texture.Get()); }
    float GetScale() const { return m_slot.scale; }
    bool IsSet() const { return m_slot.set; }
    TextureSlot& GetSlot() { return m_slot; }

private:
    TextureSlot m_slot;
};
