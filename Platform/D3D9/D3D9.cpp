// The headless graphics adapter: one adapter over a mode table the tests can replace.
#include "Platform/D3D9/D3D9.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9Detail {

std::vector<D3DDISPLAYMODE> DefaultModes() {
    return {{1280, 720, 60, D3DFMT_X8R8G8B8},
            {1920, 1080, 60, D3DFMT_X8R8G8B8},
            {1280, 720, 60, D3DFMT_A8R8G8B8},
            {1920, 1080, 60, D3DFMT_A8R8G8B8}};
}

struct AdapterState {
    std::mutex mutex;
    std::vector<D3DDISPLAYMODE> modes = DefaultModes();
    std::optional<D3DDISPLAYMODE> desktop = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    bool createFails = false;
    std::atomic<int32_t> live{0};
    std::atomic<int32_t> created{0};
};

AdapterState& State() {
    static AdapterState* state = new AdapterState();  // outlives any object released at exit
    return *state;
}

// Modes of one format in table order.
std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format) {
    AdapterState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<D3DDISPLAYMODE> out;
    for (const D3DDISPLAYMODE& mode : state.modes) {
        if (mode.Format == format) out.push_back(mode);
    }
    return out;
}

class HeadlessDirect3D9 final : public IDirect3D9 {
public:
    HeadlessDirect3D9() {
        ++State().live;
        ++State().created;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            --State().live;
            delete this;
        }
        return left;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
        AdapterState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.desktop.has_value()) return D3DERR_NOTAVAILABLE;
        *mode = *state.desktop;
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
        if (adapter != D3DADAPTER_DEFAULT) return 0;
        return static_cast<UINT>(ModesOf(format).size());
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
        const std::vector<D3DDISPLAYMODE> modes = ModesOf(format);
        if (index >= modes.size()) return D3DERR_INVALIDCALL;
        *mode = modes[index];
        return D3D_OK;
    }

    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return D3DERR_NOTAVAILABLE; }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override {
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9*) override { return D3DERR_NOTAVAILABLE; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override {
        return D3DERR_NOTAVAILABLE;
    }

private:
    ~HeadlessDirect3D9() override = default;
    std::atomic<ULONG> m_references{1};
};

}  // namespace D3D9Detail

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    {
        D3D9Detail::AdapterState& state = D3D9Detail::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.createFails) return nullptr;
    }
    return new D3D9Detail::HeadlessDirect3D9();
}

namespace plat::d3d9::testing {

void Reset() {
    D3D9Detail::AdapterState& state = D3D9Detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.modes = D3D9Detail::DefaultModes();
    state.desktop = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    state.createFails = false;
    state.created = state.live.load();
}

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes) {
    D3D9Detail::AdapterState& state = D3D9Detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.modes = modes;
}

void SetDesktopMode(const D3DDISPLAYMODE& mode) {
    D3D9Detail::AdapterState& state = D3D9Detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.desktop = mode;
}

void ClearDesktopMode() {
    D3D9Detail::AdapterState& state = D3D9Detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.desktop.reset();
}

void SetCreateFails(bool fails) {
    D3D9Detail::AdapterState& state = D3D9Detail::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.createFails = fails;
}

int32_t LiveObjectCount() { return D3D9Detail::State().live.load(); }
int32_t CreatedObjectCount() { return D3D9Detail::State().created.load(); }

}  // namespace plat::d3d9::testing
