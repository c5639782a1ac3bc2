// The draw system's narrow texture base: what every draw-system texture (2D, cube, volume) shares.
// A draw-system texture keeps its device texture in a slot together with the extension record
// that a texture file entry fills (scale, set flag); clearing the slot drops the texture and puts
// the record back to its defaults.
#pragma once

#include "ClassLibrary/Graphics/ZKTexture.h"

class TextureBase {
public:
    TextureBase() = default;
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;
    virtual ~TextureBase() {}
};

// A counted reference to a device texture, its extension record and a reserved word.
struct TextureSlot {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureBase> texture;
    float scale = 1.0f;
    bool set = false;
    zk_uint32 reserved = 0;

    // Drops the texture reference; scale 1.0, flag clear.
    void Clear();
};
