// The engine's render-state and sampler-state numbering and how each engine value reaches the
// device: 87 render states and 24 sampler states, each a setter that translates the engine value
// (cull, fill, shade, comparison, stencil, blend, address and filter indices) into the device's
// value and sets it. Entries that have no device state do nothing here; the draw device keeps
// every value in its caches either way. Lookups are bounded: an index outside a translation table
// gives kInvalidDeviceValue, which the device rejects.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

inline constexpr zk_uint32 kInvalidDeviceValue = 0x7FFFFFFFu;

// Value translations (engine index -> device value).
zk_uint32 TranslateCull(zk_uint32 value);
zk_uint32 TranslateFill(zk_uint32 value);
zk_uint32 TranslateShade(zk_uint32 value);
zk_uint32 TranslateComparison(zk_uint32 value);
zk_uint32 TranslateStencilOperation(zk_uint32 value);
zk_uint32 TranslateBlendOperation(zk_uint32 value);
zk_uint32 TranslateBlendFactor(zk_uint32 value);
zk_uint32 TranslateTextureAddress(zk_uint32 value);
zk_uint32 TranslateFilter(zk_uint32 value);

// The device sampler of an engine sampler: 0 to 15 as they are, 16 to 19 the vertex-texture
// samplers 257 to 260, any other number sampler 0.
DWORD DeviceSamplerOf(zk_int32 sampler);

class ZKDeviceStateTable {
public:
    // Whether the engine render state reaches a device state (false: cache only).
    static bool HasDeviceRenderState(zk_int32 state);
    // The device state of an engine render state (0 when it has none).
    static D3DRENDERSTATETYPE DeviceRenderState(zk_int32 state);
    // Sets engine render state 0 to 86 on the device. D3D_OK for the entries without a device
    // state; D3DERR_INVALIDCALL for a state outside the table or a null device.
    static HRESULT SetRenderState(IDirect3DDevice9* device, zk_int32 state, zk_uint32 value);
    // The engine default of a render state (what ResetStates puts in the cache).
    static zk_uint32 DefaultRenderState(zk_int32 state);
    // Whether ResetStates sets the state on the device (the others get their default in the cache
    // only).
    static bool IsResetOnDevice(zk_int32 state);

    static bool HasDeviceSamplerState(zk_int32 kind);
    // Sets engine sampler state 0 to 23 of an engine sampler (0 to 19) on the device; D3D_OK for
    // the kinds without a device state.
    static HRESULT SetSamplerState(IDirect3DDevice9* device, zk_int32 sampler, zk_int32 kind, zk_uint32 value);
    static zk_uint32 DefaultSamplerState(zk_int32 kind);
};

}  // namespace ZKGR
