// Builds a 2D texture from a PNG file image in memory through D3DX (decoded into A8R8G8B8). The
// image belongs to the caller and outlives the builder; the builder keeps one reference to the
// texture it made and drops it on destruction or the next build.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"

namespace ZKGR {

class ZKTextureBuilder_PNG : public ZKTextureBuilder {
public:
    ZKTextureBuilder_PNG() = default;
    ZKTextureBuilder_PNG(const void* image, zk_uint32 size) : m_image(image), m_size(size) {}
    ~ZKTextureBuilder_PNG() override;

    // The image's own size and format, the builder's mip count (0: the whole chain).
    bool BuildTexture(ZKDrawDevice* device, zk_uint32 a, zk_uint32 b, zk_uint32 c) override;
    // Hands out the texture built (or null) and answers the result byte, which stays 0: callers
    // look at the texture, not the answer.
    bool GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) override;
    zk_int32 GetBuilderType() const override { return 2; }

private:
    ZKTextureBuilder_PNG(const ZKTextureBuilder_PNG&) = delete;
    ZKTextureBuilder_PNG& operator=(const ZKTextureBuilder_PNG&) = delete;
    void ReleaseTexture();

    IDirect3DBaseTexture9* m_texture = nullptr;
    const void* m_image = nullptr;
    zk_uint32 m_size = 0;
    zk_uint32 m_reserved = 0;
    zk_uint8 m_result = 0;
    zk_uint32 m_mipLevels = 0;
};

}  // namespace ZKGR
