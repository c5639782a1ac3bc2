#include "ClassLibrary/Graphics/ZKResolution.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKResolutionDetail {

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
    T* object = nullptr;
    ~Held() {
        if (object != nullptr) object->Release();
    }
};

}  // namespace ZKResolutionDetail

ZKResolution* ZKResolution::GetInstance() {
    ZKResolution* instance = ZKUT::ZKSingleton<ZKResolution, ZKUT::ZKRecreateLifetime>::GetInstance();
    return instance;
}

bool ZKResolution::Initialize(ZKDrawDevice* device, const ZKDrawDeviceCreationParams& params) {
    (void)device;
    if (m_initialized) return false;
    m_softwarePacing = params.softwareFramePacing != 0;
    m_gammaShader = params.offscreenBackBuffer != 0;
    m_adaptive = params.adaptivePresentation != 0;
    m_presentedSize = params.presentedWidth != 0 || params.presentedHeight != 0;
    m_width = params.width;
    m_height = params.height;
    m_refreshRate = params.fullScreenRefreshRate;
    m_presentIntervalType = params.presentIntervalType;
    m_windowed = params.windowed != 0;
    m_lastMode = 0;
    m_gammaDirty = true;
    m_clockStarted = false;
    m_initialized = true;
    return true;
}

void ZKResolution::Teardown() {
    if (!m_initialized) return;
    m_initialized = false;
}

void ZKResolution::MakeLinearGammaRamp(zk_uint16* red, zk_uint16* green, zk_uint16* blue) {
    for (zk_int32 i = 0; i < kGammaRampEntries; ++i) {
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
    m_clockStarted = false;
}

UINT ZKResolution::SelectPresentationInterval(zk_int32 type) {
    m_presentIntervalType = type;
    return ChoosePresentationInterval(m_softwarePacing, m_adaptive, m_windowed, m_refreshRate, type, m_lastMode);
}

UINT ZKResolution::ChoosePresentationInterval(bool softwarePacing, bool adaptive, bool windowed, zk_int32 refreshRate,
                                              zk_int32 type, zk_int32 lastMode) {
    const bool adaptiveNow = adaptive && lastMode == 1;
    if (softwarePacing && refreshRate != 60 && refreshRate != 59) return D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!adaptiveNow && !softwarePacing && !windowed) return ZKResolutionDetail::TypeInterval(type);
    if (adaptiveNow || !softwarePacing) {
        if (type == 0) return D3DPRESENT_INTERVAL_DEFAULT;
        if (type >= 1 && type <= 4) return D3DPRESENT_INTERVAL_ONE;
        if (type == 5) return D3DPRESENT_INTERVAL_IMMEDIATE;
        ZK_PANIC("invalid presentIntervalType.");
        return D3DPRESENT_INTERVAL_DEFAULT;
    }
    if (windowed) {
        if (type == 0) return D3DPRESENT_INTERVAL_DEFAULT;
        if (type == 1) return D3DPRESENT_INTERVAL_ONE;
        if (type >= 2 && type <= 5) return D3DPRESENT_INTERVAL_IMMEDIATE;
        ZK_PANIC("invalid presentIntervalType.");
        return D3DPRESENT_INTERVAL_DEFAULT;
    }
    return ZKResolutionDetail::TypeInterval(type);
}

zk_int32 ZKResolution::GetFramesPerPresentation(zk_int32 type) {
    if (type == 0 || type == 1) return 1;
    if (type >= 2 && type <= 4) return type;
    return 0;
}

bool ZKResolution::IsSoftwarePacingActive() const {
    return m_softwarePacing && m_presentIntervalType != 5 &&
           ChoosePresentationInterval(m_softwarePacing, m_adaptive, m_windowed, m_refreshRate, m_presentIntervalType,
                                      m_lastMode) == D3DPRESENT_INTERVAL_IMMEDIATE;
}

zk_int32 ZKResolution::Present(ZKDrawDevice* device, zk_int32 mode, ZKTexture2D* backBuffer,
                               const ZKPresentRect* rect) {
    (void)rect;
    if (!m_clockStarted || mode == 0 || mode == 1) {
        if (m_clockStarted) WaitForPresentation(device);
        PresentNow(device, backBuffer);
    }
    m_lastMode = mode;
    return 0;
}

HRESULT ZKResolution::PresentNow(ZKDrawDevice* device, ZKTexture2D* backBuffer) {
    if (device == nullptr || device->GetD3DDevice() == nullptr) return D3DERR_INVALIDCALL;
    CopyBackBuffer(device, backBuffer);
    const HRESULT result = device->GetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    m_clockStarted = true;
    ++m_presentCount;
    const zk_int32 frames = GetFramesPerPresentation(m_presentIntervalType);
    m_frameCount += static_cast<zk_uint32>(frames > 0 ? frames : 1);
    m_lastMode = 0;
    return result;
}

void ZKResolution::WaitForPresentation(ZKDrawDevice* device) {
    // Presentations are not paced in this form: the device's own interval decides.
    (void)device;
}

void ZKResolution::CopyBackBuffer(ZKDrawDevice* device, ZKTexture2D* backBuffer) {
    if (backBuffer == nullptr || backBuffer->GetNativeTexture() == nullptr) return;
    IDirect3DDevice9* d3d = device->GetD3DDevice();
    ZKResolutionDetail::Held<IDirect3DSurface9> target;
    if (d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target.object) < 0 || target.object == nullptr) return;
    ZKResolutionDetail::Held<IDirect3DSurface9> source;
    if (backBuffer->GetNativeTexture()->GetSurfaceLevel(0, &source.object) < 0 || source.object == nullptr) return;

    RECT destination{};
    const RECT* destinationRect = nullptr;
    if (m_presentedSize && m_width > 0 && m_height > 0) {
        D3DSURFACE_DESC desc{};
        if (target.object->GetDesc(&desc) < 0) return;
        // The larger scale that still fits both ways: a picture narrower than the target gets
        // bars at the sides, a wider one above and below.
        const double byWidth = static_cast<double>(desc.Width) / m_width;
        const double byHeight = static_cast<double>(desc.Height) / m_height;
        const double scale = byWidth < byHeight ? byWidth : byHeight;
        const auto width = static_cast<LONG>(m_width * scale);
        const auto height = static_cast<LONG>(m_height * scale);
        destination.left = (static_cast<LONG>(desc.Width) - width) / 2;
        destination.top = (static_cast<LONG>(desc.Height) - height) / 2;
        destination.right = destination.left + width;
        destination.bottom = destination.top + height;
        destinationRect = &destination;

        // The two bars beside (or above and below) the picture are cleared to black.
        D3DRECT bars[2];
        DWORD barCount = 0;
        if (destination.left > 0) {
            bars[barCount++] = {0, 0, destination.left, static_cast<LONG>(desc.Height)};
            bars[barCount++] = {destination.right, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        } else if (destination.top > 0) {
            bars[barCount++] = {0, 0, static_cast<LONG>(desc.Width), destination.top};
            bars[barCount++] = {0, destination.bottom, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        }
        if (barCount > 0) {
            ZKResolutionDetail::Held<IDirect3DSurface9> savedTarget;
            ZKResolutionDetail::Held<IDirect3DSurface9> savedDepth;
            d3d->GetRenderTarget(0, &savedTarget.object);
            d3d->GetDepthStencilSurface(&savedDepth.object);
            if (d3d->SetRenderTarget(0, target.object) >= 0) {
                d3d->SetDepthStencilSurface(nullptr);
                d3d->Clear(barCount, bars, D3DCLEAR_TARGET, 0, 1.0f, 0);
                if (savedTarget.object != nullptr) d3d->SetRenderTarget(0, savedTarget.object);
                d3d->SetDepthStencilSurface(savedDepth.object);
            }
        }
    }
    d3d->StretchRect(source.object, nullptr, target.object, destinationRect, D3DTEXF_LINEAR);
}

}  // namespace ZKGR
