// The process's resolution object: which presentation interval the device uses, the gamma ramp
// the device shows in full screen, the display's refresh rate and windowed flag, and the count of
// presented frames. The draw device forwards its presentation calls here. This form presents
// each frame at once (copying an off-screen back buffer to the device's back buffer first);
// software pacing, adaptive presentation and the windowed gamma pass are not part of it yet.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKDrawDevice;
class ZKTexture2D;
struct ZKDrawDeviceCreationParams;

// Where a presentation goes: a source rectangle, a window that overrides the device window, and
// two tolerances for adaptive presentation.
struct ZKPresentRect {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
    HWND window;
    float tolerance;
    float retryTolerance;
};

inline constexpr zk_int32 kGammaRampEntries = 256;

class ZKResolution {
public:
    // Uninitialised, with the linear ramp.
    ZKResolution() { MakeLinearGammaRamp(m_ramp[0], m_ramp[1], m_ramp[2]); }

    // The one instance, made on first use under the static-initialisation lock.
    static ZKResolution* GetInstance();

    // False when initialised already.
    bool Initialize(ZKDrawDevice* device, const ZKDrawDeviceCreationParams& params);
    // Clears the initialised flag (nothing when not initialised).
    void Teardown();
    bool IsInitialized() const { return m_initialized; }

    // Entry i of each ramp becomes i * 256.
    static void MakeLinearGammaRamp(zk_uint16* red, zk_uint16* green, zk_uint16* blue);
    void SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue);
    void GetGammaRamp(zk_uint16* red, zk_uint16* green, zk_uint16* blue) const;
    void MarkGammaDirty() { m_gammaDirty = true; }
    bool IsGammaDirty() const { return m_gammaDirty; }

    // Stores both; the presentation clock starts again.
    void SetDisplayInfo(zk_int32 refreshRate, bool windowed);
    zk_int32 GetRefreshRate() const { return m_refreshRate; }
    bool IsWindowed() const { return m_windowed; }

    // Stores the type and answers its device interval as chosen below.
    UINT SelectPresentationInterval(zk_int32 type);
    zk_int32 GetPresentIntervalType() const { return m_presentIntervalType; }
    // The device interval for software pacing, adaptive presentation, windowed, the refresh rate,
    // the interval type (0 to 5; others panic) and the last presentation mode.
    static UINT ChoosePresentationInterval(bool softwarePacing, bool adaptive, bool windowed, zk_int32 refreshRate,
                                           zk_int32 type, zk_int32 lastMode);
    // 1 for types 0 and 1, 2 to 4 for types 2 to 4, 0 for type 5 (no fixed rate).
    static zk_int32 GetFramesPerPresentation(zk_int32 type);
    bool IsSoftwarePacingActive() const;

    // Present (mode 0 or 1 presents now; another mode presents nothing and answers 0). The back
    // buffer texture (null: the device's own) is copied to the device's back buffer first.
    zk_int32 Present(ZKDrawDevice* device, zk_int32 mode, ZKTexture2D* backBuffer, const ZKPresentRect* rect);
    HRESULT PresentNow(ZKDrawDevice* device, ZKTexture2D* backBuffer);
    void WaitForPresentation(ZKDrawDevice* device);
    // Frames presented so far (each presentation advances it by its frames per presentation).
    zk_uint32 GetFrameCount() const { return m_frameCount; }
    zk_uint32 GetPresentCount() const { return m_presentCount; }
    zk_int32 GetLastMode() const { return m_lastMode; }

private:
    // Copies an off-screen back buffer into the device's back buffer, keeping the game's aspect
    // inside a presented size and clearing the bars.
    void CopyBackBuffer(ZKDrawDevice* device, ZKTexture2D* backBuffer);

    bool m_initialized = false;
    bool m_softwarePacing = false;
    bool m_gammaShader = false;
    bool m_adaptive = false;
    bool m_presentedSize = false;
    zk_int32 m_width = 0;
    zk_int32 m_height = 0;
    zk_int32 m_refreshRate = 0;
    zk_int32 m_presentIntervalType = 0;
    zk_int32 m_lastMode = 0;
    bool m_windowed = false;
    bool m_gammaDirty = false;
    zk_uint16 m_ramp[3][kGammaRampEntries] = {};
    bool m_clockStarted = false;
    zk_uint32 m_frameCount = 0;
    zk_uint32 m_presentCount = 0;
};

}  // namespace ZKGR
