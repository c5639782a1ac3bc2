// The layer's shared state and the tests' control over it.
#include "Platform/D3D9/D3D9Testing.h"

#include <mutex>

#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"

namespace plat::d3d9::layer {

// The first call builds the state and later calls return the same object; C++ makes other threads
// wait while the static is being initialised. The initialiser calls ResetState directly on the new
// object, because going through State() again from inside it would be undefined behaviour. So
// neither ResetState nor DefaultCaps, which it calls, may use State().
LayerState& State() {
    static LayerState* state = [] {
        auto* made = new LayerState();  // outlives any object released at exit
        // No lock is taken here: other threads cannot reach the object until the initialiser has
        // returned.
        ResetState(*made);
        return made;
    }();
    return *state;
}

// Takes no lock itself, so a caller must hold state.mutex, as Reset does through WithState, or be
// the sole holder of the object, as State() is. Fields are set one by one because the object
// contains its own mutex, which cannot be assigned. A field added to LayerState needs a line here,
// or its value leaks from one test into the next.
void ResetState(LayerState& state) {
    state.modes = {{1280, 720, 60, D3DFMT_X8R8G8B8},
                   {1920, 1080, 60, D3DFMT_X8R8G8B8},
                   {1280, 720, 60, D3DFMT_A8R8G8B8},
                   {1920, 1080, 60, D3DFMT_A8R8G8B8}};
    state.desktop = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    state.createFails = false;
    // May run with state.mutex held, so DefaultCaps must stay free of calls that take the lock.
    state.caps = plat::d3d9::testing::DefaultCaps();
    state.description = "Headless Adapter";
    state.deviceName = "\\\\.\\DISPLAY1";
    state.failNextCreateDevice = D3D_OK;
    state.failNextCreateTexture = D3D_OK;
    state.loss = LossState::kOk;
    state.fullScreenDevice = nullptr;
    state.failNextReset = D3D_OK;
    state.driverFailure = false;
    state.callLogging = false;
    state.callLog.clear();
    state.memoryDraws.clear();
    // Goes back to 0 together with the list above, since it is the running byte total of that
    // list.
    state.memoryDrawBytes = 0;
    state.counters = {};
    state.lastParameters = {};
    state.lastBehaviorFlags = 0;
    state.lastDeviceType = D3DDEVTYPE_HAL;
    state.lastPresent.reset();
    state.lastGammaRamp.reset();
    state.lastGammaFlags = 0;
    state.eventLatency = 1;
    state.occlusionLatency = 1;
    state.occlusionPixels.reset();
    state.queryCounters = {};
}

// The first check takes no lock, so a call with logging off costs one atomic load. The caller must
// not hold state.mutex, which is not recursive.
void LogCall(const std::string& line) {
    LayerState& state = State();
    if (!state.callLogging.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(state.mutex);
    // Checked again because logging may have been switched off while this thread waited.
    // SetCallLogging stores under the same mutex, so once SetCallLogging(false) has returned no
    // further line is added.
    if (state.callLogging.load(std::memory_order_relaxed)) state.callLog.push_back(line);
}

// The answer is a snapshot that another thread can change at once; LogCall therefore makes its own
// check.
bool CallLogging() {
    return State().callLogging.load(std::memory_order_relaxed);
}

}  // namespace plat::d3d9::layer

namespace plat::d3d9::testing {

namespace D3D9TestingDetail {
// Runs f on the layer state under its lock.
template <typename F>
auto WithState(F f) {
    layer::LayerState& state = layer::State();
    // Held until f's result has been built. The return type is plain auto, so getters hand out
    // copies made under the lock, not references into the state. f must not call State-locking
    // functions such as LogCall, which would lock the same mutex twice.
    std::lock_guard<std::mutex> lock(state.mutex);
    return f(state);
}
}  // namespace D3D9TestingDetail

// The created count is kept outside LayerState, so it is cleared separately, after the lock has
// been released. The two steps are not atomic together: objects created meanwhile on another
// thread may or may not be counted.
void Reset() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) { layer::ResetState(state); });
    internal::ResetCreatedCount();
}

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.modes = modes; });
}

void SetDesktopMode(const D3DDISPLAYMODE& mode) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.desktop = mode; });
}

void ClearDesktopMode() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) { state.desktop.reset(); });
}

void SetCreateFails(bool fails) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.createFails = fails; });
}

void SetCaps(const D3DCAPS9& caps) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.caps = caps; });
}

// Starts from a zeroed structure, so a capability not named below reads as 0 or unsupported.
D3DCAPS9 DefaultCaps() {
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    // With the D3DPTEXTURECAPS_POW2 bit clear, the D3DX creation functions do not round sizes: a
    // width of 1000 stays 1000.
    caps.TextureCaps = 0;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxVolumeExtent = 4096;
    caps.MaxAnisotropy = 16;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxStreams = 16;
    caps.NumSimultaneousRTs = 4;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    return caps;
}

void SetAdapterIdentity(const char* description, const char* deviceName) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) {
        // A null pointer must not reach the std::string assignment, where it is undefined
        // behaviour.
        state.description = description != nullptr ? description : "";
        state.deviceName = deviceName != nullptr ? deviceName : "";
    });
}

// There is one slot, not a queue: a second call before the failure is used replaces the first
// result.
void FailNextCreateDevice(HRESULT result) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.failNextCreateDevice = result; });
}

void FailNextCreateTexture(HRESULT result) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.failNextCreateTexture = result; });
}

// Applies from any state, so a device already made resettable needs AllowReset again.
void LoseDevice() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) { state.loss = layer::LossState::kLost; });
}

void AllowReset() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) {
        // Moves on from kLost alone. Called without a preceding LoseDevice it leaves kOk as it is,
        // so a working device does not start to report a loss.
        if (state.loss == layer::LossState::kLost) state.loss = layer::LossState::kNotReset;
    });
}

void FailNextReset(HRESULT result) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.failNextReset = result; });
}

void SetDriverFailure(bool failed) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.driverFailure = failed; });
}

// Switching off keeps the lines collected so far; ClearCallLog or Reset removes them.
void SetCallLogging(bool on) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.callLogging = on; });
}

std::vector<std::string> CallLog() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.callLog; });
}

void ClearCallLog() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) { state.callLog.clear(); });
}

Counters GetCounters() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.counters; });
}

int32_t LiveObjectCount() { return internal::LiveObjectTotal(); }
int32_t CreatedObjectCount() { return internal::CreatedObjectTotal(); }

bool LastPresent(PresentRecord* record) {
    return D3D9TestingDetail::WithState([&](layer::LayerState& state) {
        if (!state.lastPresent.has_value()) return false;
        // Null is accepted from a caller that just wants to know whether a Present succeeded. When
        // the answer is false the record is left untouched.
        if (record != nullptr) *record = *state.lastPresent;
        return true;
    });
}

std::vector<MemoryDraw> MemoryDraws() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) {
        // Copies the vertex bytes of each kept draw too, so the result survives ClearMemoryDraws
        // but can be large.
        return std::vector<MemoryDraw>(state.memoryDraws.begin(), state.memoryDraws.end());
    });
}

void ClearMemoryDraws() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) {
        state.memoryDraws.clear();
        // A total left behind would go on counting vertices that are no longer held.
        state.memoryDrawBytes = 0;
    });
}

bool LastGammaRamp(D3DGAMMARAMP* ramp, DWORD* flags) {
    return D3D9TestingDetail::WithState([&](layer::LayerState& state) {
        // Both outputs keep their old contents when no ramp was set, so check the result before
        // reading them.
        if (!state.lastGammaRamp.has_value()) return false;
        if (ramp != nullptr) *ramp = *state.lastGammaRamp;
        if (flags != nullptr) *flags = state.lastGammaFlags;
        return true;
    });
}

void SetEventLatency(uint32_t eventPresents) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.eventLatency = eventPresents; });
}

void SetOcclusionLatency(uint32_t occlusionPresents) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.occlusionLatency = occlusionPresents; });
}

// Zero is a real setting, a fully hidden object, and differs from having none set; use
// ClearOcclusionPixels for that.
void SetOcclusionPixels(DWORD pixels) {
    D3D9TestingDetail::WithState([&](layer::LayerState& state) { state.occlusionPixels = pixels; });
}

void ClearOcclusionPixels() {
    D3D9TestingDetail::WithState([](layer::LayerState& state) { state.occlusionPixels.reset(); });
}

QueryCounters GetQueryCounters() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.queryCounters; });
}

D3DPRESENT_PARAMETERS LastPresentParameters() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.lastParameters; });
}

DWORD LastBehaviorFlags() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.lastBehaviorFlags; });
}

// D3DDEVTYPE_HAL is also the value after Reset, so it does not show that a device was created.
D3DDEVTYPE LastDeviceType() {
    return D3D9TestingDetail::WithState([](layer::LayerState& state) { return state.lastDeviceType; });
}

}  // namespace plat::d3d9::testing
