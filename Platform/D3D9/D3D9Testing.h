// Test control of the headless graphics layer: the adapter's mode table, desktop mode,
// capabilities and identifier; creation failures; device loss and reset; a log of device calls
// with decoded arguments; counters; the live objects per kind and pool; the contents of
// resources. Game code never includes this header.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace plat::d3d9::testing {

// The default adapter (table, desktop mode, caps, identifier), creation allowed, no loss, the
// call log off and empty, counters zero. Live objects are not touched.
void Reset();

// ---- Adapter.
// The adapter's modes (any formats, in enumeration order per format).
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
// The adapter's current mode; fails GetAdapterDisplayMode with D3DERR_NOTAVAILABLE when unset.
void SetDesktopMode(const D3DDISPLAYMODE& mode);
void ClearDesktopMode();
// Direct3DCreate9 answers null while set.
void SetCreateFails(bool fails);
// Capabilities GetDeviceCaps answers (default: shader model 3.0, dynamic textures, no power-of-two
// limits, 4096 texels, 16 anisotropy, 4 targets). The device's texture creation honours the
// power-of-two and dynamic-texture capabilities in force when it is called.
void SetCaps(const D3DCAPS9& caps);
D3DCAPS9 DefaultCaps();
// The identifier's description and device name (default "Headless Adapter", "\\.\DISPLAY1").
void SetAdapterIdentity(const char* description, const char* deviceName);
// The next CreateDevice fails with this result (0: creation allowed again).
void FailNextCreateDevice(HRESULT result);
// The next IDirect3DDevice9::CreateTexture fails with this result (0: creation allowed again).
void FailNextCreateTexture(HRESULT result);

// ---- Device loss. The layer holds one loss state for every device.
// The device becomes lost: TestCooperativeLevel answers D3DERR_DEVICELOST and Reset fails with it
// until AllowReset.
void LoseDevice();
// A lost device can be reset: TestCooperativeLevel answers D3DERR_DEVICENOTRESET.
void AllowReset();
// The next Reset fails with this result. As after any failed reset, TestCooperativeLevel then
// answers D3DERR_DEVICENOTRESET until a reset succeeds (D3DERR_DEVICELOST while lost and not yet
// resettable).
void FailNextReset(HRESULT result);
// TestCooperativeLevel answers D3DERR_DRIVERINTERNALERROR until cleared (false).
void SetDriverFailure(bool failed);

// ---- Observation.
// The call log: one line per device call while on, e.g. "SetSamplerState(258, MAGFILTER, LINEAR)",
// "SetRenderState(CULLMODE, CCW)", "SetTexture(19, texture#4)", "Reset() = D3D_OK",
// "DrawPrimitiveUP(TRIANGLESTRIP, 4, stride 16)".
void SetCallLogging(bool on);
std::vector<std::string> CallLog();
void ClearCallLog();

struct Counters {
    int32_t beginScenes;
    int32_t endScenes;
    int32_t draws;
    int64_t primitives;
    int32_t presents;
    int32_t resets;        // successful resets
    int32_t failedResets;  // resets that answered an error
    int32_t clears;
    int32_t gammaRamps;  // SetGammaRamp calls that set a ramp
};
Counters GetCounters();

// Interface objects created and not yet released (every kind), and created since Reset.
int32_t LiveObjectCount();
int32_t CreatedObjectCount();
// Live objects of one resource type (D3DRTYPE_*: surfaces include texture levels handed out) in
// one pool; declarations and shaders count with pool D3DPOOL_DEFAULT under the kinds below.
inline constexpr uint32_t kKindVertexDeclaration = 100;
inline constexpr uint32_t kKindVertexShader = 101;
inline constexpr uint32_t kKindPixelShader = 102;
inline constexpr uint32_t kKindDevice = 103;
inline constexpr uint32_t kKindDirect3D = 104;
// Queries count under this kind in the default pool (and block Reset like default-pool resources).
inline constexpr uint32_t kKindQuery = 106;
int32_t LiveObjectCount(uint32_t kind, D3DPOOL pool);
// Live default-pool resources (what blocks Reset), the implicit back buffer and depth surface
// excepted.
int32_t LiveDefaultPoolResources();

// ---- Presentation. What the last successful Present was given (any device since Reset):
// the source and destination rectangles when not null and the window override.
struct PresentRecord {
    bool hasSource;
    RECT source;
    bool hasDestination;
    RECT destination;
    HWND windowOverride;  // null when none was given
};
// False while no Present has succeeded since Reset.
bool LastPresent(PresentRecord* record);
// The last ramp SetGammaRamp set on any device since Reset and its flags; false while none was set.
bool LastGammaRamp(D3DGAMMARAMP* ramp, DWORD* flags = nullptr);

// ---- Queries. Latencies count successful Present calls (of any device) after the query's
// Issue(D3DISSUE_END): EVENT, TIMESTAMP and TIMESTAMPFREQ answers are ready after `eventPresents`
// presents (default 1; 0: at once), OCCLUSION answers after `occlusionPresents` (default 1). The
// latency in force at the END holds for that answer. A timestamp is the shared clock
// (ZKKR::GetClock) at the END, in microseconds; TIMESTAMPFREQ answers 1,000,000. An occlusion
// query answers the pixel count set here when it was ended, or while none is set the vertices
// drawn between its begin and its end.
void SetEventLatency(uint32_t eventPresents);
void SetOcclusionLatency(uint32_t occlusionPresents);
void SetOcclusionPixels(DWORD pixels);
void ClearOcclusionPixels();
// Queries of the answered types created since Reset, and Issue calls by flag.
struct QueryCounters {
    int32_t created;
    int32_t begins;
    int32_t ends;
    int32_t reads;  // GetData calls
};
QueryCounters GetQueryCounters();

// Draws from memory (DrawPrimitiveUP) since Reset, with a copy of the vertices they were given
// and the textures bound on samplers 0 to 3 then (identity only, no reference held). Only the
// most recent draws are kept, at most kMemoryDrawLimit of them holding at most
// kMemoryDrawByteLimit bytes of vertices (the newest draw always), so a process that draws every
// frame does not grow without end.
inline constexpr size_t kMemoryDrawLimit = 4096;
inline constexpr size_t kMemoryDrawByteLimit = size_t{16} << 20;
struct MemoryDraw {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    UINT stride;
    std::vector<uint8_t> vertices;
    IDirect3DBaseTexture9* textures[4];
};
std::vector<MemoryDraw> MemoryDraws();
void ClearMemoryDraws();
// The device's last presentation parameters (after CreateDevice or a successful Reset) and the
// behaviour flags and device type it was created with.
D3DPRESENT_PARAMETERS LastPresentParameters();
DWORD LastBehaviorFlags();
D3DDEVTYPE LastDeviceType();

// The bytes of a placeholder shader: its entry point and profile ("" when not made by
// D3DXCompileShader).
std::string ShaderEntry(IDirect3DVertexShader9* shader);
std::string ShaderEntry(IDirect3DPixelShader9* shader);
std::string ShaderProfile(IDirect3DVertexShader9* shader);
std::string ShaderProfile(IDirect3DPixelShader9* shader);

}  // namespace plat::d3d9::testing

namespace plat::d3d9::testing {

// The calling thread counts as inside a call of the device until EndHeldDeviceCall, so a test can
// show what a call from a second thread meanwhile does (it panics). False for a null device or one
// another thread is inside.
bool BeginHeldDeviceCall(IDirect3DDevice9* device);
void EndHeldDeviceCall(IDirect3DDevice9* device);

}  // namespace plat::d3d9::testing
