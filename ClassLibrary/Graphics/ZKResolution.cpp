/*
 * Brings finished frames to the screen: it chooses the device's presentation interval, paces
 * frames with the performance counter when software pacing is active, and copies an off-screen
 * back buffer to the device's own, through a gamma lookup if wanted. Initialize comes first, as it
 * fixes the pacing flags and builds the gamma objects; the first presentation then starts the
 * clock. The last presentation's time and frame number form one shared reference point, which
 * WaitUntilFrame moves and GetFrameCount counts on from. Adaptive presentation adds a short
 * history that decides whether a frame is asked for again.
 */
#include "ClassLibrary/Graphics/ZKResolution.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKResolutionDetail {

// Translates types 0 to 5 one to one; a type outside that range panics.
UINT TypeInterval(zk_int32 type) {
    switch (type) {
        case 0: return D3DPRESENT_INTERVAL_DEFAULT;
        case 1: return D3DPRESENT_INTERVAL_ONE;
        case 2: return D3DPRESENT_INTERVAL_TWO;
        case 3: return D3DPRESENT_INTERVAL_THREE;
        case 4: return D3DPRESENT_INTERVAL_FOUR;
        case 5: return D3DPRESENT_INTERVAL_IMMEDIATE;
        default: break;
    }
    ZK_PANIC("invalid presentIntervalType.");
    return D3DPRESENT_INTERVAL_DEFAULT;
}

// Releases an interface pointer when the scope ends.
template <class T>
struct Held {
    // Direct3D getters that fill this pointer add a reference for the caller, which the destructor
    // gives back. A Held must not be copied, because both copies would release the same reference.
    T* object = nullptr;
    ~Held() {
        if (object != nullptr) object->Release();
    }
};

// The gamma pass's vertex shader (vs_2_0): position and texture coordinate pass through.
constexpr DWORD kGammaVertexShader[] = {
    0xFFFE0200,                          // vs_2_0
    0x0200001F, 0x80000000, 0x900F0000,  // dcl_position v0
    0x0200001F, 0x80000005, 0x900F0001,  // dcl_texcoord v1
    0x02000001, 0xC00F0000, 0x90E40000,  // mov oPos, v0
    0x02000001, 0xE00F0000, 0x90E40001,  // mov oT0, v1
    0x0000FFFF,
};

// The gamma pass's pixel shader (ps_2_0): samples the back buffer (s0) and looks each colour
// channel up in the 256-texel line (s1), keeping the back buffer's alpha.
constexpr DWORD kGammaPixelShader[] = {
    0xFFFF0200,                                                  // ps_2_0
    0x05000051, 0xA00F0000, 0x00000000, 0x3F000000, 0x00000000, 0x00000000,  // def c0, 0, 0.5, 0, 0
    0x0200001F, 0x80000000, 0xB0030000,                          // dcl t0.xy
    0x0200001F, 0x90000000, 0xA00F0800,                          // dcl_2d s0
    0x0200001F, 0x90000000, 0xA00F0801,                          // dcl_2d s1
    0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,              // texld r0, t0, s0
    0x02000001, 0x80020001, 0xA0550000,                          // mov r1.y, c0.y
    0x02000001, 0x80010001, 0x80000000,                          // mov r1.x, r0.x
    0x03000042, 0x800F0002, 0x80E40001, 0xA0E40801,              // texld r2, r1, s1
    0x02000001, 0x80010001, 0x80550000,                          // mov r1.x, r0.y
    0x03000042, 0x800F0003, 0x80E40001, 0xA0E40801,              // texld r3, r1, s1
    0x02000001, 0x80010001, 0x80AA0000,                          // mov r1.x, r0.z
    0x03000042, 0x800F0004, 0x80E40001, 0xA0E40801,              // texld r4, r1, s1
    0x02000001, 0x80010005, 0x80000002,                          // mov r5.x, r2.x
    0x02000001, 0x80020005, 0x80550003,                          // mov r5.y, r3.y
    0x02000001, 0x80040005, 0x80AA0004,                          // mov r5.z, r4.z
    0x02000001, 0x80080005, 0x80FF0000,                          // mov r5.w, r0.w
    0x02000001, 0x800F0800, 0x80E40005,                          // mov oC0, r5
    0x0000FFFF,
};

// Stream 0: float2 position at 0, float2 texture coordinate at 8.
constexpr ZKVertexElement kGammaVertexElements[] = {
    {0, 0, 1, D3DDECLUSAGE_POSITION, 0},
    {0, 8, 1, D3DDECLUSAGE_TEXCOORD, 0},
};

// Line texture of the lookup: 256 texels of X8R8G8B8 (format code 47).
constexpr zk_int32 kGammaTextureFormat = 47;

// The layout must match kGammaVertexElements (position at byte 0, texture coordinate at byte 8),
// since the size of this struct, 16 bytes, is passed as the vertex stride.
struct GammaVertex {
    float x, y, u, v;
};

// The render states the pass changes, saved and restored around it.
constexpr D3DRENDERSTATETYPE kGammaRenderStates[] = {
    D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE, D3DRS_STENCILENABLE,     D3DRS_ALPHABLENDENABLE,
    D3DRS_ALPHATESTENABLE, D3DRS_CULLMODE,     D3DRS_COLORWRITEENABLE,
};
// Paired by index with kGammaRenderStates: depth, stencil, blending and alpha test are off,
// nothing is culled, and 15 enables writes to all four colour channels.
constexpr DWORD kGammaRenderValues[] = {0, 0, 0, 0, 0, D3DCULL_NONE, 15};

// The columns of kGammaSamplerValues and the saved values in DrawGammaPass follow this order, so
// an entry added here needs one in each of them.
constexpr D3DSAMPLERSTATETYPE kGammaSamplerStates[] = {
    D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER,    D3DSAMP_ADDRESSU,
    D3DSAMP_ADDRESSV,  D3DSAMP_ADDRESSW,  D3DSAMP_MAXANISOTROPY,
};
// Sampler 0 reads the back buffer filtered, sampler 1 the lookup exactly.
constexpr DWORD kGammaSamplerValues[2][7] = {
    {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 1},
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 1},
};

// Microseconds in a tick span, without overflowing for long spans.
zk_int64 TicksToMicroseconds(zk_uint64 ticks, zk_uint64 frequency) {
    // Whole seconds and the remainder are converted apart, so the remainder's product stays below
    // frequency times a million. At 10,000,000 ticks a second, 25,000,000 ticks give 2 * 1,000,000
    // + 5,000,000 * 1,000,000 / 10,000,000 = 2,500,000.
    return static_cast<zk_int64>((ticks / frequency) * 1000000 + (ticks % frequency) * 1000000 / frequency);
}

}  // namespace ZKResolutionDetail

ZKResolution::ZKResolution() { MakeLinearGammaRamp(m_ramp[0], m_ramp[1], m_ramp[2]); }

ZKResolution::~ZKResolution() = default;

ZKResolution* ZKResolution::GetInstance() {
    ZKResolution* instance = ZKUT::ZKSingleton<ZKResolution, ZKUT::ZKRecreateLifetime>::GetInstance();
    return instance;
}

bool ZKResolution::Initialize(ZKDrawDevice* device, const ZKDrawDeviceCreationParams& params) {
    // A second call is refused and leaves the running settings alone until Teardown clears the
    // flag.
    if (m_initialized) return false;
    m_softwarePacing = params.softwareFramePacing != 0;
    m_gammaShader = params.offscreenBackBuffer != 0;
    m_adaptive = params.adaptivePresentation != 0;
    // One nonzero side is enough to turn on the fitted picture in CopyBackBuffer, which takes its
    // proportions from width and height.
    m_presentedSize = params.presentedWidth != 0 || params.presentedHeight != 0;
    m_width = params.width;
    m_height = params.height;
    // Set before the gamma objects are made, because Teardown does nothing while the flag is clear
    // and the failure path below needs it to release whatever was made.
    m_initialized = true;
    if (m_gammaShader) {
        ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
        using namespace ZKResolutionDetail;
        // NewGfxObject takes no reference, so Reset takes the first one and these pointers keep
        // the objects alive.
        m_vertexShader.Reset(NewGfxObject<ZKVertexShader>(allocator, device, allocator));
        m_pixelShader.Reset(NewGfxObject<ZKPixelShader>(allocator, device, allocator));
        m_declaration.Reset(NewGfxObject<ZKVertexDeclaration>(allocator, device, allocator));
        m_gammaTexture.Reset(NewGfxObject<ZKTextureLine>(allocator, device, allocator));
        // The chain stops at the first failure, so the null tests at its front guard the four
        // create calls behind them.
        const bool made =
            m_vertexShader && m_pixelShader && m_declaration && m_gammaTexture &&
            m_vertexShader->CreateFromByteCode(kGammaVertexShader, nullptr, sizeof(kGammaVertexShader)) &&
            m_pixelShader->CreateFromByteCode(kGammaPixelShader, nullptr, sizeof(kGammaPixelShader)) &&
            m_declaration->Create(kGammaVertexElements, 2) &&
            m_gammaTexture->Create(kGammaRampEntries, kGammaTextureFormat, 1, nullptr);
        if (!made) {
            Teardown();
            return false;
        }
    }
    m_refreshRate = params.fullScreenRefreshRate;
    m_presentIntervalType = params.presentIntervalType;
    m_windowed = params.windowed != 0;
    m_lastMode = 0;
    // Makes the first gamma pass write the ramp into the lookup texture.
    m_gammaDirty = true;
    ClearPresentationClock();
    return true;
}

// Only the gamma objects and the flag go; the ramp stays as it was set.
void ZKResolution::Teardown() {
    if (!m_initialized) return;
    ReleaseGammaObjects();
    m_initialized = false;
}

void ZKResolution::ReleaseGammaObjects() {
    m_vertexShader.Reset(nullptr);
    m_pixelShader.Reset(nullptr);
    m_declaration.Reset(nullptr);
    m_gammaTexture.Reset(nullptr);
}

// Restarts the timing. With the clock marked as not started, the next Present shows its frame
// without waiting and PresentNow takes a new reference time. The history is emptied as well,
// because its target frames were counted from the old reference.
void ZKResolution::ClearPresentationClock() {
    m_clockStarted = false;
    m_lastPresentTime = 0;
    m_frameAtLastPresent = 0;
    for (AdaptiveRecord& record : m_history) record = AdaptiveRecord{};
}

void ZKResolution::MakeLinearGammaRamp(zk_uint16* red, zk_uint16* green, zk_uint16* blue) {
    for (zk_int32 i = 0; i < kGammaRampEntries; ++i) {
        // The index goes into the high byte: entry 1 is 256, entry 128 is 32768 and entry 255 is
        // 65280, so the product fits 16 bits.
        const auto value = static_cast<zk_uint16>(i * 256);
        red[i] = value;
        green[i] = value;
        blue[i] = value;
    }
}

void ZKResolution::SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue) {
    for (zk_int32 i = 0; i < kGammaRampEntries; ++i) {
        m_ramp[0][i] = red[i];
        m_ramp[1][i] = green[i];
        m_ramp[2][i] = blue[i];
    }
}

void ZKResolution::GetGammaRamp(zk_uint16* red, zk_uint16* green, zk_uint16* blue) const {
    for (zk_int32 i = 0; i < kGammaRampEntries; ++i) {
        red[i] = m_ramp[0][i];
        green[i] = m_ramp[1][i];
        blue[i] = m_ramp[2][i];
    }
}

void ZKResolution::SetDisplayInfo(zk_int32 refreshRate, bool windowed) {
    m_refreshRate = refreshRate;
    m_windowed = windowed;
    // Frame numbers are derived from the refresh rate, so a reference point taken at the old rate
    // cannot be carried over.
    ClearPresentationClock();
}

UINT ZKResolution::SelectPresentationInterval(zk_int32 type) {
    // The requested type is kept even when another interval is chosen for the device, since the
    // frame count per presentation is worked out from it.
    m_presentIntervalType = type;
    return ChoosePresentationInterval(m_softwarePacing, m_adaptive, m_windowed, m_refreshRate, type, m_lastMode);
}

// Depends on its arguments alone, so IsSoftwarePacingActive can ask the same question without
// changing anything. The tests run from the most specific case down, and each later one relies on
// the earlier ones having returned.
UINT ZKResolution::ChoosePresentationInterval(bool softwarePacing, bool adaptive, bool windowed, zk_int32 refreshRate,
                                              zk_int32 type, zk_int32 lastMode) {
    // Adaptive presentation counts only when the last recorded mode was 1, so the interval can
    // differ before and after the first adaptive frame.
    const bool adaptiveNow = adaptive && lastMode == 1;
    // At any rate but 59 or 60 the device is told not to wait and the counter does the pacing. At
    // 144 Hz, type 2 gives the immediate interval here, and WaitForPresentation then spaces
    // presentations two sixtieths of a second apart.
    if (softwarePacing && refreshRate != 60 && refreshRate != 59) return D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!adaptiveNow && !softwarePacing && !windowed) return ZKResolutionDetail::TypeInterval(type);
    // A window or adaptive presentation gets at most one interval: types 2 to 4 all become one.
    // Direct3D 9 offers the longer intervals to full-screen devices only.
    if (adaptiveNow || !softwarePacing) {
        if (type == 0) return D3DPRESENT_INTERVAL_DEFAULT;
        if (type >= 1 && type <= 4) return D3DPRESENT_INTERVAL_ONE;
        if (type == 5) return D3DPRESENT_INTERVAL_IMMEDIATE;
        ZK_PANIC("invalid presentIntervalType.");
        return D3DPRESENT_INTERVAL_DEFAULT;
    }
    // Software pacing in a window at 59 or 60 Hz: types 2 to 4 become immediate, which in turn
    // makes IsSoftwarePacingActive true, so the counter spaces the frames. Types 0 and 1 leave the
    // pacing to the device.
    if (windowed) {
        if (type == 0) return D3DPRESENT_INTERVAL_DEFAULT;
        if (type == 1) return D3DPRESENT_INTERVAL_ONE;
        if (type >= 2 && type <= 5) return D3DPRESENT_INTERVAL_IMMEDIATE;
        ZK_PANIC("invalid presentIntervalType.");
        return D3DPRESENT_INTERVAL_DEFAULT;
    }
    // Software pacing in full screen at 59 or 60 Hz, where the device's own interval matches the
    // type directly.
    return ZKResolutionDetail::TypeInterval(type);
}

// Type 5 gives 0, meaning no spacing: PresentAdaptive then presents without any timing.
zk_int32 ZKResolution::GetFramesPerPresentation(zk_int32 type) {
    if (type == 0 || type == 1) return 1;
    if (type >= 2 && type <= 4) return type;
    return 0;
}

// The choice is worked out anew on each call, so it follows changes of rate, window mode and last
// mode. Type 5 is excluded because there the immediate interval is the request itself and not a
// sign that the counter must pace.
bool ZKResolution::IsSoftwarePacingActive() const {
    return m_softwarePacing && m_presentIntervalType != 5 &&
           ChoosePresentationInterval(m_softwarePacing, m_adaptive, m_windowed, m_refreshRate, m_presentIntervalType,
                                      m_lastMode) == D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Counter-paced frames last a sixtieth of a second whatever the display does; otherwise a frame is
// one refresh of the display.
zk_int32 ZKResolution::GetPacingRate() const { return IsSoftwarePacingActive() ? 60 : m_refreshRate; }

// Sleeps through most of the wait, yields through the rest, then makes targetFrame the new
// reference point. A target already past is not waited for, but the reference still moves to the
// present time. With an unknown rate of 0 it returns and moves nothing.
void ZKResolution::WaitUntilFrame(zk_uint32 targetFrame) {
    if (m_refreshRate == 0) return;
    const zk_int32 rate = GetPacingRate();
    if (rate <= 0) return;
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    // Frames may lie behind the last presentation as well as ahead of it.
    const auto frames = static_cast<zk_int64>(static_cast<zk_int32>(targetFrame - m_frameAtLastPresent));
    // Multiplying before dividing keeps the rounding below one tick. At 10,000,000 ticks a second
    // and rate 60, a target 2 frames ahead lies 20,000,000 / 60 = 333,333 ticks after the
    // reference.
    const zk_int64 targetTime =
        static_cast<zk_int64>(m_lastPresentTime) + frames * static_cast<zk_int64>(frequency) / rate;
    zk_uint64 now = ZKKR::GetPerformanceCounter();
    if (static_cast<zk_int64>(now) < targetTime) {
        const zk_int64 remaining =
            ZKResolutionDetail::TicksToMicroseconds(static_cast<zk_uint64>(targetTime) - now, frequency);
        if (remaining > kSpinMicroseconds) {
            // A sleep can overrun, so it is cut short by the spin margin and the loop below covers
            // what is left. The clamp keeps the cast to 32 bits from wrapping on very long waits.
            const zk_int64 sleep = remaining - kSpinMicroseconds;
            ZKKR::SleepMicroseconds(sleep > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<zk_int32>(sleep));
        }
        // The spin is capped as the frame timer's is: a counter that stops short of the target
        // (or a yield that does not let time pass) cannot hold the frame for ever.
        zk_uint32 rounds = 0;
        while (static_cast<zk_int64>(ZKKR::GetPerformanceCounter()) < targetTime) {
            if (rounds == kMaxYieldRounds) {
                ++m_waitOverruns;
                break;
            }
            ZKKR::YieldThread();
            ++rounds;
        }
        // Read again after the wait, so the reference holds the time really reached and not the
        // one planned.
        now = ZKKR::GetPerformanceCounter();
    }
    m_lastPresentTime = now;
    m_frameAtLastPresent = targetFrame;
}

zk_uint32 ZKResolution::GetFrameCount() const {
    const zk_int32 rate = GetPacingRate();
    const zk_uint64 now = ZKKR::GetPerformanceCounter();
    // A counter reading behind the reference would wrap in the unsigned subtraction below and
    // yield a huge frame count.
    if (rate <= 0 || now < m_lastPresentTime) return m_frameAtLastPresent;
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    const zk_uint64 ticks = now - m_lastPresentTime;
    // Seconds and remainder are scaled apart to keep the products small. At 10,000,000 ticks a
    // second and rate 60, 25,000,000 ticks give 2 * 60 + 5,000,000 * 60 / 10,000,000 = 150 frames.
    const zk_uint64 frames = (ticks / frequency) * static_cast<zk_uint64>(rate) +
                             (ticks % frequency) * static_cast<zk_uint64>(rate) / frequency;
    return m_frameAtLastPresent + static_cast<zk_uint32>(frames);
}

// Returns at once when the device's interval does the pacing. Otherwise the target is counted from
// the last presentation: type 3 waits for the third frame, 50 ms after it at 60 frames a second.
void ZKResolution::WaitForPresentation(ZKDrawDevice* device) {
    (void)device;
    if (!IsSoftwarePacingActive()) return;
    const zk_int32 frames = GetFramesPerPresentation(m_presentIntervalType);
    WaitUntilFrame(m_frameAtLastPresent + static_cast<zk_uint32>(frames > 0 ? frames : 1));
}

// While the clock is not started, the frame is shown at once in any mode. After that, mode 0 waits
// and presents, mode 1 does the same unless adaptive presentation is on, and any other mode shows
// nothing and is only recorded.
zk_int32 ZKResolution::Present(ZKDrawDevice* device, zk_int32 mode, ZKTexture2D* backBuffer,
                               const ZKPresentRect* rect) {
    zk_int32 result = 0;
    if (!m_clockStarted) {
        PresentNow(device, backBuffer);
    } else if (mode == 0 || (mode == 1 && !m_adaptive)) {
        WaitForPresentation(device);
        PresentNow(device, backBuffer);
    } else if (mode == 1) {
        result = PresentAdaptive(device, backBuffer, rect);
    }
    // Must follow the branches, because PresentNow sets the mode to 0. The value recorded here
    // feeds the adaptive test in ChoosePresentationInterval.
    m_lastMode = mode;
    return result;
}

HRESULT ZKResolution::PresentNow(ZKDrawDevice* device, ZKTexture2D* backBuffer) {
    if (device == nullptr || device->GetD3DDevice() == nullptr) return D3DERR_INVALIDCALL;
    CopyBackBuffer(device, backBuffer);
    const HRESULT result = device->GetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    // The first presentation supplies the time for the reference point, whatever result the device
    // gave; later calls leave it to WaitUntilFrame.
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_lastPresentTime = ZKKR::GetPerformanceCounter();
    }
    ++m_presentCount;
    m_lastMode = 0;
    return result;
}

// Does not test the device itself, so the caller must have done so, as PresentAdaptive does.
HRESULT ZKResolution::PresentToDevice(ZKDrawDevice* device, const ZKPresentRect* rect) {
    RECT source{};
    const RECT* sourceRect = nullptr;
    HWND window = nullptr;
    if (rect != nullptr) {
        source = RECT{rect->left, rect->top, rect->right, rect->bottom};
        // An empty or inverted rectangle falls back to null, which presents the whole back buffer.
        // A null window likewise means the device's own.
        if (source.right - source.left >= 1 && source.bottom - source.top >= 1) sourceRect = &source;
        window = rect->window;
    }
    ++m_presentCount;
    return device->GetD3DDevice()->Present(sourceRect, nullptr, window, nullptr);
}

// Presents against a target frame kept in m_history[0], then measures how long the presentation
// took and sets the next target. Entry 0 is the open record for the call in progress, and entries
// 1 to 3 are closed ones, newest first. A late frame is answered with kPresentRetry, but a call
// that was itself the retry answers 0.
zk_int32 ZKResolution::PresentAdaptive(ZKDrawDevice* device, ZKTexture2D* backBuffer, const ZKPresentRect* rect) {
    if (device == nullptr || device->GetD3DDevice() == nullptr) return 0;
    const zk_int32 n = GetFramesPerPresentation(m_presentIntervalType);
    if (n <= 0) {
        CopyBackBuffer(device, backBuffer);
        PresentToDevice(device, rect);
        return 0;
    }
    // Ticks one presentation may take, on time and on a retry (kept in floating point: a
    // tolerance of 0 allows any time rather than dividing by zero).
    const double frequency = static_cast<double>(ZKKR::GetPerformanceFrequency());
    const double tolerance = rect != nullptr ? rect->tolerance : 1.0;
    const double retryTolerance = rect != nullptr ? rect->retryTolerance : 1.0;
    // The time for n frames at 60 a second, divided by the tolerance. With n = 2, 10,000,000 ticks
    // a second and tolerance 1.0 this is 10,000,000 / 30 = 333,333 ticks; a tolerance of 0.5
    // doubles it.
    const double allowed = frequency / (60.0 / n * tolerance);
    const double retryAllowed = frequency / (60.0 / n * retryTolerance);

    CopyBackBuffer(device, backBuffer);
    const zk_uint32 frame = GetFrameCount();
    const zk_uint32 target = m_history[0].targetFrame;
    // The signed difference stays right when the frame number wraps: target 2 and frame 0xFFFFFFFF
    // are 3 apart.
    const auto ahead = static_cast<zk_int32>(target - frame);
    bool presentedLate = false;
    // With n = 2, a target 1 to 5 frames ahead is waited for. A target reached, passed or further
    // off is shown at once if this call is the retry; otherwise nothing is shown now and the
    // caller is asked for the frame again.
    if (ahead > 0 && ahead < 3 * n) {
        WaitUntilFrame(target);
        PresentToDevice(device, rect);
    } else if (m_history[0].retry) {
        PresentToDevice(device, rect);
    } else {
        presentedLate = true;
    }

    const zk_uint64 sample = ZKKR::GetPerformanceCounter();
    // Read after the wait and the presentation, both of which may have taken several frames, so
    // new targets start from the present frame.
    const zk_uint32 frameAfter = GetFrameCount();
    zk_uint32 newTarget = target + static_cast<zk_uint32>(n);
    bool late = false;
    // The previous frame was on time, so only the time since the last closed sample counts. Within
    // the allowance the schedule restarts n frames from now; beyond it the frame is late and keeps
    // the old schedule, target + n.
    if (!m_history[0].late) {
        if (static_cast<double>(sample - m_history[1].sampleTime) <= allowed) {
            newTarget = frameAfter + static_cast<zk_uint32>(n);
        } else {
            late = true;
        }
    } else if (m_history[0].retry) {
        // On a retry, entry 2 lies two samples back, so half the span is the average time of the
        // last two calls. If that exceeds the retry allowance, the old schedule is dropped and the
        // frame still counts as late.
        if (static_cast<double>(sample - m_history[2].sampleTime) / 2.0 > retryAllowed) {
            newTarget = frameAfter + static_cast<zk_uint32>(n);
            late = true;
        }
    } else {
        late = true;
    }
    const zk_int32 distance = static_cast<zk_int32>(newTarget - frameAfter);
    // A target 3 * n or more frames away in either direction is set anew, not chased. With n = 1,
    // a target 3 frames behind becomes the next frame.
    if (distance >= 3 * n || distance <= -3 * n) newTarget = frameAfter + static_cast<zk_uint32>(n);

    // The sample goes into the open record before the shift, so entry 1 holds this call's time
    // afterwards. The copies run from the oldest entry to the newest; the other way round would
    // overwrite entries before they moved.
    m_history[0].sampleTime = sample;
    m_history[3] = m_history[2];
    m_history[2] = m_history[1];
    m_history[1] = m_history[0];
    m_history[0] = AdaptiveRecord{0, newTarget, presentedLate || late, false};
    // Entry 1 is now the record of this call, so its retry flag tells whether this call was
    // already a second attempt. This keeps two retry answers from following each other.
    if ((presentedLate || late) && !m_history[1].retry) {
        m_history[0].retry = true;
        return kPresentRetry;
    }
    return 0;
}

void ZKResolution::UpdateGammaTexture() {
    IDirect3DTexture9* texture = m_gammaTexture ? m_gammaTexture->GetNativeTexture() : nullptr;
    if (texture == nullptr) return;
    D3DLOCKED_RECT locked{};
    // A failed lock leaves m_gammaDirty set, so the next pass tries again.
    if (texture->LockRect(0, &locked, nullptr, 0) < 0 || locked.pBits == nullptr) return;
    auto* texels = static_cast<zk_uint32*>(locked.pBits);
    // The lookup is a single row, so the texels lie side by side and the pitch is not needed.
    for (zk_int32 i = 0; i < kGammaRampEntries; ++i) texels[i] = GammaLookupTexel(m_ramp[0][i], m_ramp[1][i], m_ramp[2][i]);
    texture->UnlockRect(0);
    m_gammaDirty = false;
}

// Draws the off-screen picture as one quad onto target, with each colour channel passed through
// the ramp. It talks to the native device directly, behind the binding caches of ZKDrawDevice, so
// the earlier values are read from the device and not from those caches.
void ZKResolution::DrawGammaPass(IDirect3DDevice9* d3d, ZKTexture2D* backBuffer, IDirect3DSurface9* target,
                                 const RECT* destination) {
    using namespace ZKResolutionDetail;
    if (!m_gammaTexture || !m_vertexShader || !m_pixelShader || !m_declaration) return;
    if (m_gammaDirty) UpdateGammaTexture();

    D3DSURFACE_DESC targetDesc{};
    // Width and height are divisors below, so an empty target ends the pass before any state is
    // touched.
    if (target->GetDesc(&targetDesc) < 0 || targetDesc.Width == 0 || targetDesc.Height == 0) return;

    // What the pass changes is saved first and put back afterwards.
    DWORD renderStates[7] = {};
    for (zk_int32 i = 0; i < 7; ++i) d3d->GetRenderState(kGammaRenderStates[i], &renderStates[i]);
    DWORD samplerStates[2][7] = {};
    Held<IDirect3DBaseTexture9> textures[2];
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (zk_int32 i = 0; i < 7; ++i) d3d->GetSamplerState(sampler, kGammaSamplerStates[i], &samplerStates[sampler][i]);
        // The returned reference keeps the texture alive while the pass has another one bound in
        // its place.
        d3d->GetTexture(sampler, &textures[sampler].object);
    }
    Held<IDirect3DSurface9> savedTarget;
    d3d->GetRenderTarget(0, &savedTarget.object);
    Held<IDirect3DVertexDeclaration9> savedDeclaration;
    d3d->GetVertexDeclaration(&savedDeclaration.object);
    Held<IDirect3DVertexShader9> savedVertexShader;
    d3d->GetVertexShader(&savedVertexShader.object);
    Held<IDirect3DPixelShader9> savedPixelShader;
    d3d->GetPixelShader(&savedPixelShader.object);

    for (zk_int32 i = 0; i < 7; ++i) d3d->SetRenderState(kGammaRenderStates[i], kGammaRenderValues[i]);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (zk_int32 i = 0; i < 7; ++i) d3d->SetSamplerState(sampler, kGammaSamplerStates[i], kGammaSamplerValues[sampler][i]);
    }
    d3d->SetTexture(0, backBuffer->GetNative());
    d3d->SetTexture(1, m_gammaTexture->GetNative());
    // Setting target 0 also resets the viewport to the whole surface, which the clip-space corners
    // below count on.
    d3d->SetRenderTarget(0, target);
    for (DWORD i = 1; i < 4; ++i) d3d->SetRenderTarget(i, nullptr);
    d3d->SetVertexDeclaration(m_declaration->GetNative());
    d3d->SetVertexShader(m_vertexShader->GetNativeVertexShader());
    d3d->SetPixelShader(m_pixelShader->GetNativePixelShader());

    // The destination rectangle in clip space (the whole target without one); texture
    // coordinates shifted by half a texel so texel centres meet pixel centres.
    const RECT whole{0, 0, static_cast<LONG>(targetDesc.Width), static_cast<LONG>(targetDesc.Height)};
    const RECT& area = destination != nullptr ? *destination : whole;
    const float width = static_cast<float>(targetDesc.Width);
    const float height = static_cast<float>(targetDesc.Height);
    // Pixels map to the range -1 to 1: in a target 1280 wide, an area from 0 to 640 gives left =
    // -1 and right = 640 * 2 / 1280 - 1 = 0. The vertical formulas are negated because clip space
    // points up while pixel rows count down.
    const float left = static_cast<float>(area.left) * 2.0f / width - 1.0f;
    const float right = static_cast<float>(area.right) * 2.0f / width - 1.0f;
    const float top = 1.0f - static_cast<float>(area.top) * 2.0f / height;
    const float bottom = 1.0f - static_cast<float>(area.bottom) * 2.0f / height;
    const float du = backBuffer->GetWidth() > 0 ? 0.5f / static_cast<float>(backBuffer->GetWidth()) : 0.0f;
    const float dv = backBuffer->GetHeight() > 0 ? 0.5f / static_cast<float>(backBuffer->GetHeight()) : 0.0f;
    // Strip order: the first three corners form one triangle and the last three the other.
    const GammaVertex quad[4] = {
        {left, top, du, dv},
        {right, top, 1.0f + du, dv},
        {left, bottom, du, 1.0f + dv},
        {right, bottom, 1.0f + du, 1.0f + dv},
    };
    // The pass opens its own scene, and Direct3D 9 refuses nested ones, so it must run after the
    // frame's scene has ended. If the scene cannot begin, only the drawing is skipped and the
    // restoring below still runs.
    if (d3d->BeginScene() >= 0) {
        d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(GammaVertex));
        d3d->EndScene();
    }

    for (zk_int32 i = 0; i < 7; ++i) d3d->SetRenderState(kGammaRenderStates[i], renderStates[i]);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        for (zk_int32 i = 0; i < 7; ++i) d3d->SetSamplerState(sampler, kGammaSamplerStates[i], samplerStates[sampler][i]);
        // A null here unbinds the sampler, which is how it was found.
        d3d->SetTexture(sampler, textures[sampler].object);
    }
    // Direct3D 9 does not accept a null target 0, so it is set back only when the read above
    // delivered one.
    if (savedTarget.object != nullptr) d3d->SetRenderTarget(0, savedTarget.object);
    d3d->SetVertexDeclaration(savedDeclaration.object);
    d3d->SetVertexShader(savedVertexShader.object);
    d3d->SetPixelShader(savedPixelShader.object);
}

// Without an off-screen picture there is nothing to copy, and the device's own back buffer is
// presented as it stands. Otherwise the picture is fitted to the target, bars are cleared around
// it, and either the gamma pass or a plain stretch moves the pixels.
void ZKResolution::CopyBackBuffer(ZKDrawDevice* device, ZKTexture2D* backBuffer) {
    if (backBuffer == nullptr || backBuffer->GetNativeTexture() == nullptr) return;
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    ZKResolutionDetail::Held<IDirect3DSurface9> target;
    if (d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target.object) < 0 || target.object == nullptr) return;

    RECT destination{};
    // Stays null when no presented size was asked for, and the picture then fills the whole
    // target.
    const RECT* destinationRect = nullptr;
    if (m_presentedSize && m_width > 0 && m_height > 0) {
        D3DSURFACE_DESC desc{};
        if (target.object->GetDesc(&desc) < 0) return;
        // The larger scale that still fits both ways: a picture narrower than the target gets
        // bars at the sides, a wider one above and below. The fitted side takes the target's
        // whole length and the other is scaled in whole numbers, so an inexact scale cannot leave
        // the picture a pixel short of the target's edge.
        const zk_int64 targetWidth = desc.Width;
        const zk_int64 targetHeight = desc.Height;
        zk_int64 width = targetWidth;
        zk_int64 height = targetHeight;
        // Compares the proportions by cross-multiplying, so no fraction is lost. A 1280 by 720
        // picture on a 1280 by 1024 target gives 921,600 < 1,310,720, so the width is kept, the
        // height becomes 720 * 1280 / 1280 = 720, and bars of 152 rows remain above and below.
        if (targetWidth * m_height < targetHeight * m_width) {
            height = static_cast<zk_int64>(m_height) * targetWidth / m_width;
        } else {
            width = static_cast<zk_int64>(m_width) * targetHeight / m_height;
        }
        // Halving rounds down, so an odd remainder leaves the extra pixel at the right or bottom
        // bar.
        destination.left = static_cast<LONG>((targetWidth - width) / 2);
        destination.top = static_cast<LONG>((targetHeight - height) / 2);
        destination.right = destination.left + static_cast<LONG>(width);
        destination.bottom = destination.top + static_cast<LONG>(height);
        destinationRect = &destination;

        // Whatever the picture leaves of the target is cleared to black.
        const LONG right = static_cast<LONG>(targetWidth);
        const LONG bottom = static_cast<LONG>(targetHeight);
        const D3DRECT sides[4] = {
            {0, 0, destination.left, bottom},
            {destination.right, 0, right, bottom},
            {0, 0, right, destination.top},
            {0, destination.bottom, right, bottom},
        };
        D3DRECT bars[4];
        DWORD barCount = 0;
        for (const D3DRECT& side : sides) {
            // The fitted side spans the target, so its two strips are empty and at most two bars
            // remain.
            if (side.x2 > side.x1 && side.y2 > side.y1) bars[barCount++] = side;
        }
        if (barCount > 0) {
            ZKResolutionDetail::Held<IDirect3DSurface9> savedTarget;
            ZKResolutionDetail::Held<IDirect3DSurface9> savedDepth;
            d3d->GetRenderTarget(0, &savedTarget.object);
            d3d->GetDepthStencilSurface(&savedDepth.object);
            if (d3d->SetRenderTarget(0, target.object) >= 0) {
                // The depth surface is taken off for the clear, since one that does not suit the
                // back buffer's size or multisampling could make it fail.
                d3d->SetDepthStencilSurface(nullptr);
                d3d->Clear(barCount, bars, D3DCLEAR_TARGET, 0, 1.0f, 0);
                if (savedTarget.object != nullptr) d3d->SetRenderTarget(0, savedTarget.object);
                d3d->SetDepthStencilSurface(savedDepth.object);
            }
        }
    }
    if (IsGammaShaderActive()) {
        DrawGammaPass(d3d, backBuffer, target.object, destinationRect);
        return;
    }
    ZKResolutionDetail::Held<IDirect3DSurface9> source;
    if (backBuffer->GetNativeTexture()->GetSurfaceLevel(0, &source.object) < 0 || source.object == nullptr) return;
    // A linear stretch scales the picture to the destination rectangle, or to the whole target
    // when that is null.
    d3d->StretchRect(source.object, nullptr, target.object, destinationRect, D3DTEXF_LINEAR);
}

}  // namespace ZKGR
