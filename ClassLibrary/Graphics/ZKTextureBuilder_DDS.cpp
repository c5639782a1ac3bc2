/*
 * Checks the header of a DDS image in memory, then has D3DX turn it into a managed cube or 2D
 * texture. A build reads four header words, turns volume maps away and stores the single reference
 * D3DX returns. GetResult lends that pointer out without adding a reference, so it stays good only
 * until the next accepted build or the builder's end.
 */
#include "ClassLibrary/Graphics/ZKTextureBuilder_DDS.h"

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace ZKGR {

ZKTextureBuilder_DDS::~ZKTextureBuilder_DDS() { ReleaseTexture(); }

void ZKTextureBuilder_DDS::ReleaseTexture() {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

bool ZKTextureBuilder_DDS::BuildTexture(ZKDrawDevice* device, zk_uint32, zk_uint32, zk_uint32) {
    // The header is read through a bounded reader: an image too short for it is refused.
    ZKUT::ZKSpanReader reader(m_image, m_size);
    const zk_uint32 magic = reader.ReadU32LE();
    const zk_uint32 headerSize = reader.ReadU32LE();
    // Offsets count from the start of the file, magic included: the mip count sits at 28, the
    // caps-2 word at 112. The reader's failure state is tested once, after the last read.
    reader.Seek(28);
    const zk_uint32 mipCount = reader.ReadU32LE();
    reader.Seek(112);
    const zk_uint32 caps2 = reader.ReadU32LE();
    if (reader.HasFailed() || magic != D3DMakeFourCC('D', 'D', 'S', ' ') || headerSize != 124) return false;
    ReleaseTexture();
    if ((caps2 & kVolumeBit) != 0) return false;
    if (device == nullptr || device->GetD3DDevice() == nullptr) return false;
    IDirect3DDevice9* native = device->GetD3DDevice();
    HRESULT hr;
    if ((caps2 & kCubeMapBit) != 0) {
        IDirect3DCubeTexture9* cube = nullptr;
        // A header mip count of 0 makes D3DX create the whole chain down to 1x1.
        hr = D3DXCreateCubeTextureFromFileInMemoryEx(native, m_image, m_size, D3DX_DEFAULT, mipCount, 0, D3DFMT_UNKNOWN,
                                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                     &cube);
        m_texture = cube;
    } else {
        IDirect3DTexture9* texture = nullptr;
        hr = D3DXCreateTextureFromFileInMemoryEx(native, m_image, m_size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                 mipCount, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        m_texture = texture;
    }
    if (FAILED(hr)) ReleaseTexture();
    return m_texture != nullptr;
}

bool ZKTextureBuilder_DDS::GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) {
    if (texture != nullptr) *texture = m_texture;
    if (word != nullptr) *word = 0;
    return m_texture != nullptr;
}

}  // namespace ZKGR
