// A headless device for tests and fuzz targets of the device layer and its helpers: windowed, one
// X8R8G8B8 back buffer of the given size with a discarding swap, hardware vertex processing, and a
// D24S8 depth buffer when asked for.
#pragma once

#include "Platform/D3D9/D3D9.h"

namespace ZKTest {

// D3D_OK with the Direct3D object and its device, each holding one reference for the caller; else
// the failing step's result and nothing left made (E_FAIL when Direct3DCreate9 answers null).
HRESULT CreateHeadlessDevice(UINT width, UINT height, bool depthStencil, IDirect3D9** d3d,
                             IDirect3DDevice9** device);

}  // namespace ZKTest
