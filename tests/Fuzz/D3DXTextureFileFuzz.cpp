// Reads arbitrary bytes as a DDS or PNG texture file through both loaders: as the file stands,
// at the default size with the whole chain in 32 bits, compressed to DXT, and as a cube map. A
// refused file leaves no texture; an accepted one describes itself consistently, and nothing is
// left alive after it is released.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/HeadlessDevice.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3DXTextureFileFuzz {

// Conversions to DXT cost time per texel: only small images take that road.
constexpr uint64_t kMaxCompressedPixels = 256 * 256;

IDirect3DDevice9* Device() {
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = nullptr;
        IDirect3DDevice9* made = nullptr;
        if (FAILED(ZKTest::CreateHeadlessDevice(16, 16, false, &d3d, &made))) std::abort();
        d3d->Release();
        return made;
    }();
    return device;
}

template <class Texture>
void Check(HRESULT result, Texture* texture, const D3DXIMAGE_INFO& info) {
    if (FAILED(result)) {
        if (texture != nullptr) std::abort();
        return;
    }
    if (texture == nullptr || texture->GetLevelCount() == 0) std::abort();
    if (info.Width == 0 || info.Height == 0 || info.MipLevels == 0) std::abort();
    if (texture->Release() != 0) std::abort();
}

}  // namespace D3DXTextureFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace D3DXTextureFileFuzz;
    IDirect3DDevice9* device = Device();
    const int32_t live = plat::d3d9::testing::LiveObjectCount();
    const auto bytes = static_cast<UINT>(size);

    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    HRESULT result = D3DXCreateTextureFromFileInMemoryEx(
        device, data, bytes, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    Check(result, texture, info);
    const bool small = SUCCEEDED(result) && uint64_t{info.Width} * info.Height <= kMaxCompressedPixels;

    if (SUCCEEDED(result)) {
        texture = nullptr;
        result = D3DXCreateTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     &info, nullptr, &texture);
        Check(result, texture, info);
    }
    if (small) {
        texture = nullptr;
        result = D3DXCreateTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                     D3DX_DEFAULT, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                     D3DX_DEFAULT, 0, &info, nullptr, &texture);
        Check(result, texture, info);
    }

    IDirect3DCubeTexture9* cube = nullptr;
    info = D3DXIMAGE_INFO{};
    result = D3DXCreateCubeTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     &info, nullptr, &cube);
    Check(result, cube, info);
    if (plat::d3d9::testing::LiveObjectCount() != live) std::abort();
    return 0;
}
