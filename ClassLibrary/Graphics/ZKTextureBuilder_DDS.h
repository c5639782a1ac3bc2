// Builds a 2D or cube texture from a DDS file image in memory through D3DX. The image belongs to
// the caller and outlives the builder; the builder keeps one reference to the texture it made and
// drops it on destruction or the next build, so a texture that keeps the result adds its own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"

namespace ZKGR {

class ZKTextureBuilder_DDS : public ZKTextureBuilder {
public:
    static constexpr zk_uint32 kHeaderSize = 128;  // "DDS " and the 124-byte header
    static constexpr zk_uint32 kCubeMapBit = 0x200;
    static constexpr zk_uint32 kVolumeBit = 0x200000;

    ZKTextureBuilder_DDS() = default;
    ZKTextureBuilder_DDS(const void* image, zk_uint32 size) : m_image(image), m_size(size) {}
    ~ZKTextureBuilder_DDS() override;

    // False unless the image holds "DDS " and a header of size 124; a volume map (caps-2 bit
    // 0x200000) fails; a cube map (0x200) builds a cube texture, anything else a 2D one, with the
    // header's mip count.
    bool BuildTexture(ZKDrawDevice* device, zk_uint32 a, zk_uint32 b, zk_uint32 c) override;
    bool GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) override;
    zk_int32 GetBuilderType() const override { return 1; }

private:
    ZKTextureBuilder_DDS(const ZKTextureBuilder_DDS&) = delete;
    ZKTextureBuilder_DDS& operator=(const ZKTextureBuilder_DDS&) = delete;
    void ReleaseTexture();

    IDirect3DBaseTexture9* m_texture = nullptr;
    const void* m_image = nullptr;
    zk_uint32 m_size = 0;
};

}  // namespace ZKGR
