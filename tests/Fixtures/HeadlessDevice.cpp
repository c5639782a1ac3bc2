/*
 * Makes the Direct3D object first and the device from it, and hands both over only once both
 * exist. The two outputs are nulled up front, so they are null after a failure at either step.
 */
#include "Fixtures/HeadlessDevice.h"

namespace ZKTest {

HRESULT CreateHeadlessDevice(UINT width, UINT height, bool depthStencil, IDirect3D9** d3d,
                             IDirect3DDevice9** device) {
    *d3d = nullptr;
    *device = nullptr;
    IDirect3D9* made = Direct3DCreate9(D3D_SDK_VERSION);
    if (made == nullptr) return E_FAIL;
    // Zeroed, so the refresh rate stays 0, as Direct3D 9 requires of a windowed device.
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = 1;
    if (depthStencil) {
        parameters.EnableAutoDepthStencil = 1;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    }
    const HRESULT result = made->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, device);
    if (FAILED(result)) {
        *device = nullptr;
        // The caller has not received this object, so its one reference has to be dropped here.
        made->Release();
        return result;
    }
    *d3d = made;
    return D3D_OK;
}

}  // namespace ZKTest
