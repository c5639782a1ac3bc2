/*
 * Hands a PNG image in memory to D3DX, holds the managed 2D texture that comes back, and lends its
 * pointer out through GetResult until the next build or destruction.
 */
#include "ClassLibrary/Graphics/ZKTextureBuilder_PNG.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace ZKGR {

ZKTextureBuilder_PNG::~ZKTextureBuilder_PNG() { ReleaseTexture(); }

void ZKTextureBuilder_PNG::ReleaseTexture() {
    if (m_texture != nullptr) m_texture->Release();
    m_texture = nullptr;
}

bool ZKTextureBuilder_PNG::BuildTexture(ZKDrawDevice* device, zk_uint32, zk_uint32, zk_uint32) {
    // Dropped ahead of the checks, so a failed build leaves no earlier texture to hand out.
    ReleaseTexture();
    if (device == nullptr || device->GetD3DDevice() == nullptr || m_image == nullptr) return false;
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    // The NONPOW2 defaults keep the file's width and height, where D3DX_DEFAULT would round them
    // up to powers of two.
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device->GetD3DDevice(), m_image, m_size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, m_mipLevels, 0,
        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    m_texture = texture;
    if (FAILED(hr)) ReleaseTexture();
    return m_texture != nullptr;
}

bool ZKTextureBuilder_PNG::GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) {
    if (texture != nullptr) *texture = m_texture;
    if (word != nullptr) *word = 0;
    return m_result != 0;
}

}  // namespace ZKGR
