// The graphics device interface the game is written against, adapter part, headless: one adapter
// whose current (desktop) mode and display modes come from a configurable table (by default
// 1280x720 and 1920x1080 at 60 Hz in A8R8G8B8 and X8R8G8B8, desktop 1920x1080 X8R8G8B8). Objects
// keep real reference counts and the layer counts the live ones.
#pragma once

#include "Platform/Win32Ui/WinTypes.h"

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A2R10G10B10 = 35,
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

class IDirect3D9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual UINT GetAdapterCount() = 0;
    // D3DERR_INVALIDCALL for an unknown adapter or a null mode.
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    // Modes of the format on the adapter; 0 for an unknown adapter.
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    // D3DERR_INVALIDCALL for an unknown adapter, an index past the count or a null mode.
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) = 0;

protected:
    virtual ~IDirect3D9() = default;
};

// Null unless the version is D3D_SDK_VERSION (or a test made creation fail).
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
