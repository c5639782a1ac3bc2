// The headless graphics adapter: one adapter over a mode table, capabilities and identity the
// tests can replace; devices come from D3D9Device.cpp.
#include "Platform/D3D9/D3D9.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9Detail {

// Modes of one format in table order.
std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format) {
    // Takes the state lock itself, so a caller must not already hold it. The result is a copy that
    // stays valid if the table changes afterwards.
    plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<D3DDISPLAYMODE> out;
    for (const D3DDISPLAYMODE& mode : state.modes) {
        // Formats must be equal: asking for D3DFMT_A8R8G8B8 does not find modes listed as
        // D3DFMT_X8R8G8B8.
        if (mode.Format == format) out.push_back(mode);
    }
    return out;
}

// Colour and depth formats the adapter renders with 2 or 4 samples.
bool MultiSampleFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24FS8:
        case D3DFMT_D16:
            return true;
        default:
            return false;
    }
}

// The adapter object has no data but its reference count. Modes, capabilities and names are read
// from the shared LayerState under its lock at each call, so a change made there shows through
// objects that already exist.
class HeadlessDirect3D9 final : public IDirect3D9 {
public:
    // The kind and pool noted here must be the same as in Release, or the live count would not
    // return to where it was.
    HeadlessDirect3D9() { plat::d3d9::internal::NoteCreated(plat::d3d9::testing::kKindDirect3D, D3DPOOL_DEFAULT); }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The decremented value is kept in a local because the member is gone after the delete. It
        // also settles races: if two threads drop the last two references, one gets 1 and the
        // other 0, so just one deletes.
        const ULONG left = --m_references;
        if (left == 0) {
            plat::d3d9::internal::NoteReleased(plat::d3d9::testing::kKindDirect3D, D3DPOOL_DEFAULT);
            delete this;
        }
        return left;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // A full-screen device puts its own mode in force while it lives.
        if (state.fullScreenDevice != nullptr) {
            *mode = state.fullScreenMode;
            return D3D_OK;
        }
        // The desktop mode may be unset; the caller's record is then left as it was.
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
        // The bounds check and the read use the same copy, so a table that shrank since
        // GetAdapterModeCount gives an error, not a read past the end. With 3 modes, indexes 0 to
        // 2 succeed and 3 fails.
        const std::vector<D3DDISPLAYMODE> modes = ModesOf(format);
        if (index >= modes.size()) return D3DERR_INVALIDCALL;
        *mode = modes[index];
        return D3D_OK;
    }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
        if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The clearing also terminates the strings: strncpy below stops one byte short of each
        // array, so the last byte stays zero even when a name is cut. DeviceName, 32 bytes long,
        // keeps at most 31 characters.
        std::memset(identifier, 0, sizeof(*identifier));
        std::strncpy(identifier->Driver, "headless.drv", sizeof(identifier->Driver) - 1);
        std::strncpy(identifier->Description, state.description.c_str(), sizeof(identifier->Description) - 1);
        std::strncpy(identifier->DeviceName, state.deviceName.c_str(), sizeof(identifier->DeviceName) - 1);
        identifier->DriverVersionHighPart = 1;
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL,
                                       D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) override {
        // D3DDEVTYPE_SW is refused here as in GetDeviceCaps. The windowed flag has no name because
        // it does not affect the answer.
        if (adapter != D3DADAPTER_DEFAULT || (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF)) {
            return D3DERR_INVALIDCALL;
        }
        bool supported = false;
        if (type == D3DMULTISAMPLE_NONE) {
            supported = true;
        } else if (type == D3DMULTISAMPLE_2_SAMPLES || type == D3DMULTISAMPLE_4_SAMPLES) {
            supported = MultiSampleFormat(surfaceFormat);
        }
        // Written for a refusal too: 8 samples give 0 levels and D3DERR_NOTAVAILABLE, while 4
        // samples on D3DFMT_D16 give 1 level and D3D_OK. After D3DERR_INVALIDCALL above, the
        // caller's value is untouched.
        if (qualityLevels != nullptr) *qualityLevels = supported ? 1 : 0;
        return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override {
        if (adapter != D3DADAPTER_DEFAULT || caps == nullptr) return D3DERR_INVALIDCALL;
        if (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        *caps = state.caps;
        // Set after the table's record is copied, so the caller sees the device type and adapter
        // it asked about, whatever the table holds.
        caps->DeviceType = deviceType;
        caps->AdapterOrdinal = adapter;
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
        // The adapter index is checked here because it is not passed on; the other arguments go to
        // CreateHeadlessDevice unchecked.
        if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
        return plat::d3d9::layer::CreateHeadlessDevice(this, deviceType, focusWindow, behaviorFlags, parameters,
                                                       device);
    }

private:
    // Private, so the object cannot live on the stack or be deleted from outside; Release is the
    // way to end it.
    ~HeadlessDirect3D9() override = default;
    // Starts at 1, the reference that the caller of Direct3DCreate9 receives and must release.
    std::atomic<ULONG> m_references{1};
};

}  // namespace D3D9Detail

namespace D3D9Detail {

// At exit, the scenes and presentations of the run and the count of interface objects never
// released, on the error stream.
void ReportLiveObjects() {
    // Runs as an exit handler, so the figures are those of that moment. A static object
    // constructed before the handler was registered is destroyed after it, and whatever it still
    // holds is counted as live.
    const plat::d3d9::testing::Counters counters = plat::d3d9::testing::GetCounters();
    std::fprintf(stderr, "d3d9: scenes begun %d, ended %d, presents %d\n", static_cast<int>(counters.beginScenes),
                 static_cast<int>(counters.endScenes), static_cast<int>(counters.presents));
    std::fprintf(stderr, "d3d9: %d live objects\n", static_cast<int>(plat::d3d9::internal::LiveObjectTotal()));
}

// With PLAT_D3D9_LIVE_REPORT set (non-empty), the process reports the objects it leaves behind
// when it exits, so a run of the whole game can show that shutdown released everything.
void ArmLiveObjectReport() {
    // Without the once flag, each Direct3DCreate9 call would register the handler again and the
    // report would print several times. The variable is read at the first call only; setting it
    // later has no effect.
    static std::once_flag armed;
    std::call_once(armed, [] {
        const char* value = std::getenv("PLAT_D3D9_LIVE_REPORT");
        if (value != nullptr && value[0] != '\0') std::atexit(&ReportLiveObjects);
    });
}

}  // namespace D3D9Detail

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    // Checked first, so a call with the wrong version neither arms the report nor touches the
    // shared state.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    D3D9Detail::ArmLiveObjectReport();
    {
        // The inner block ends the lock before the object is built, so the constructor and its
        // NoteCreated call run without the mutex held.
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.createFails) return nullptr;
    }
    return new D3D9Detail::HeadlessDirect3D9();
}
