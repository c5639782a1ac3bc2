// The state the whole headless graphics layer shares: the adapter's table, capabilities and
// identity, the one loss state every device sees, the call log, the counters and the last
// device's creation record. Internal to Platform/D3D9; tests reach it through D3D9Testing.h.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace plat::d3d9::layer {

// Where the devices stand: working, lost and not resettable yet, or lost and resettable now.
enum class LossState { kOk, kLost, kNotReset };

struct LayerState {
    std::mutex mutex;
    // Adapter.
    std::vector<D3DDISPLAYMODE> modes;
    std::optional<D3DDISPLAYMODE> desktop;
    bool createFails = false;
    D3DCAPS9 caps{};
    std::string description;
    std::string deviceName;
    HRESULT failNextCreateDevice = D3D_OK;
    HRESULT failNextCreateTexture = D3D_OK;
    // Devices.
    LossState loss = LossState::kOk;
    // The full-screen mode in force and the device that holds it (null: the desktop's mode).
    const void* fullScreenDevice = nullptr;
    D3DDISPLAYMODE fullScreenMode{};
    HRESULT failNextReset = D3D_OK;
    bool driverFailure = false;
    // Read without the mutex, so a call can skip building its line while logging is off.
    std::atomic<bool> callLogging{false};
    std::vector<std::string> callLog;
    plat::d3d9::testing::Counters counters{};
    D3DPRESENT_PARAMETERS lastParameters{};
    DWORD lastBehaviorFlags = 0;
    // Presentation and gamma read-back.
    std::optional<plat::d3d9::testing::PresentRecord> lastPresent;
    std::optional<D3DGAMMARAMP> lastGammaRamp;
    DWORD lastGammaFlags = 0;
    // Queries. Presents and vertices drawn since the process began (never reset, so a query
    // pending across testing::Reset still finishes).
    uint64_t presentSerial = 0;
    uint64_t verticesDrawn = 0;
    uint32_t eventLatency = 1;
    uint32_t occlusionLatency = 1;
    std::optional<DWORD> occlusionPixels;  // unset: the vertices drawn between begin and end
    plat::d3d9::testing::QueryCounters queryCounters{};
    D3DDEVTYPE lastDeviceType = D3DDEVTYPE_HAL;
    // The most recent draws from memory and the vertex bytes they hold (bounded, oldest dropped).
    std::deque<plat::d3d9::testing::MemoryDraw> memoryDraws;
    size_t memoryDrawBytes = 0;
};

// The one layer state (never destroyed: objects released at exit still count themselves out).
LayerState& State();
// Restores the adapter defaults, no loss, an empty call log that is off and zero counters.
void ResetState(LayerState& state);

// Adds one line to the call log when logging is on. Callers ask CallLogging() (no lock) before
// they build a line, so a device with logging off spends nothing on its log.
void LogCall(const std::string& line);
bool CallLogging();

}  // namespace plat::d3d9::layer

namespace plat::d3d9::layer {

// The device factory behind IDirect3D9::CreateDevice: validates the behaviour flags and the
// presentation parameters (filling a zero size from the desktop mode), and on success answers a
// device with one reference that holds one reference to d3d.
HRESULT CreateHeadlessDevice(IDirect3D9* d3d, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                             D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

}  // namespace plat::d3d9::layer
