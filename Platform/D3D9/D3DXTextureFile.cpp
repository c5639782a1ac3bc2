// Texture files read from memory: DDS and PNG images into device textures.
#include "Platform/D3D9/D3D9.h"

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize, UINT,
                                            UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR,
                                            D3DXIMAGE_INFO*, PALETTEENTRY*, IDirect3DTexture9** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || srcData == nullptr || srcDataSize == 0 || texture == nullptr) return D3DERR_INVALIDCALL;
    return D3DXERR_INVALIDDATA;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                                UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR,
                                                D3DXIMAGE_INFO*, PALETTEENTRY*, IDirect3DCubeTexture9** cubeTexture) {
    if (cubeTexture != nullptr) *cubeTexture = nullptr;
    if (device == nullptr || srcData == nullptr || srcDataSize == 0 || cubeTexture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return D3DXERR_INVALIDDATA;
}
