// The process's resolution object: which presentation interval the device uses, whether frames
// are paced by software against the performance counter (at 60 per second when the display is not
// a 60 Hz one) instead of by the display, adaptive presentation that drops a late frame once and
// retries it, the copy or scale of an off-screen back buffer to the device's back buffer, and the
// gamma ramp: shown by the device in full screen, applied by a shader pass through a 256-texel
// lookup texture in a window. It counts presentations. The draw device forwards its presentation
// calls here.
//
// Contract: main thread only, between the draw device's end of scene and the next begin of scene.
// Waiting sleeps while more than 17 ms remain and then yields (Sleep(0)) until the counter reaches
// the target, at most kMaxYieldRounds times: a wait that still falls short then is counted as an
// overrun and presents a little early rather than spinning without end.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKDrawDevice;
class ZKTexture2D;
class ZKTextureLine;
class ZKVertexShader;
class ZKPixelShader;
class ZKVertexDeclaration;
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

// The lookup texel of the gamma pass for ramp entries: alpha 255 and the high byte of each.
constexpr zk_uint32 GammaLookupTexel(zk_uint16 red, zk_uint16 green, zk_uint16 blue) {
    return 0xFF000000u | (static_cast<zk_uint32>(red >> 8) << 16) | (static_cast<zk_uint32>(green >> 8) << 8) |
           static_cast<zk_uint32>(blue >> 8);
}

class ZKResolution {
public:
    // The most Sleep(0) rounds one wait spins, as the frame timer's own limiter.
    static constexpr zk_uint32 kMaxYieldRounds = 10000;
    // A wait sleeps only while more than this many microseconds remain.
    static constexpr zk_int64 kSpinMicroseconds = 17000;
    // Adaptive presentation asks for a retry of the frame with this result.
    static constexpr zk_int32 kPresentRetry = 2;

    // One presentation of the adaptive history.
    struct AdaptiveRecord {
        zk_uint64 sampleTime;
        zk_uint32 targetFrame;
        bool late;
        bool retry;
    };

    // Uninitialised, with the linear ramp.
    ZKResolution();
    ~ZKResolution();

    // The one instance, made on first use under the static-initialisation lock.
    static ZKResolution* GetInstance();

    // False when initialised already, or when the gamma-shader objects (made with an off-screen
    // back buffer) cannot be made; the object is torn down then.
    bool Initialize(ZKDrawDevice* device, const ZKDrawDeviceCreationParams& params);
    // Releases the gamma-shader objects and clears the initialised flag (nothing when not
    // initialised).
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
    // The gamma-shader flag and a window: the ramp goes through the lookup-texture pass.
    bool IsGammaShaderActive() const { return m_gammaShader && m_windowed; }

    // Before the presentation clock has started every mode presents at once. Then mode 0 waits
    // for its frame (software pacing) and presents; mode 1 presents adaptively with the adaptive
    // flag (answering kPresentRetry for a late frame, once) and as mode 0 without it; any other
    // mode presents nothing. Answers 0 unless adaptive presentation asks for a retry. The back
    // buffer texture (null: none) is copied to the device's back buffer first.
    zk_int32 Present(ZKDrawDevice* device, zk_int32 mode, ZKTexture2D* backBuffer, const ZKPresentRect* rect);
    HRESULT PresentNow(ZKDrawDevice* device, ZKTexture2D* backBuffer);
    // Software pacing only: waits for the frame one presentation on from the last.
    void WaitForPresentation(ZKDrawDevice* device);
    // Waits until the counter reaches the target frame's time at the pacing rate (at once with a
    // refresh rate of 0), then records now and the target as the last presentation.
    void WaitUntilFrame(zk_uint32 targetFrame);
    // Frames at the pacing rate since the last presentation, added to its frame number.
    zk_uint32 GetFrameCount() const;
    zk_uint32 GetPresentCount() const { return m_presentCount; }
    zk_int32 GetLastMode() const { return m_lastMode; }
    bool HasPresentationClockStarted() const { return m_clockStarted; }
    // Waits that reached kMaxYieldRounds before their target time.
    zk_uint32 GetWaitOverrunCount() const { return m_waitOverruns; }
    const AdaptiveRecord& GetAdaptiveRecord(zk_int32 index) const { return m_history[index & 3]; }

    // The gamma-shader objects (null without the gamma-shader flag).
    ZKTextureLine* GetGammaTexture() const { return m_gammaTexture.Get(); }
    ZKVertexShader* GetGammaVertexShader() const { return m_vertexShader.Get(); }
    ZKPixelShader* GetGammaPixelShader() const { return m_pixelShader.Get(); }
    ZKVertexDeclaration* GetGammaDeclaration() const { return m_declaration.Get(); }

private:
    // Copies an off-screen back buffer into the device's back buffer, keeping the game's aspect
    // inside a presented size and clearing the bars; through the gamma pass when it is active.
    void CopyBackBuffer(ZKDrawDevice* device, ZKTexture2D* backBuffer);
    // Draws the back-buffer texture into the device's back buffer through the lookup texture.
    void DrawGammaPass(IDirect3DDevice9* d3d, ZKTexture2D* backBuffer, IDirect3DSurface9* target,
                       const RECT* destination);
    void UpdateGammaTexture();
    // Direct3D Present with the record's source rectangle (when at least 1 x 1) and window.
    HRESULT PresentToDevice(ZKDrawDevice* device, const ZKPresentRect* rect);
    zk_int32 PresentAdaptive(ZKDrawDevice* device, ZKTexture2D* backBuffer, const ZKPresentRect* rect);
    zk_int32 GetPacingRate() const;
    void ClearPresentationClock();
    void ReleaseGammaObjects();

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
    ZKGfxRefPtr<ZKVertexShader> m_vertexShader;
    ZKGfxRefPtr<ZKPixelShader> m_pixelShader;
    ZKGfxRefPtr<ZKVertexDeclaration> m_declaration;
    ZKGfxRefPtr<ZKTextureLine> m_gammaTexture;
    bool m_clockStarted = false;
    zk_uint64 m_lastPresentTime = 0;
    zk_uint32 m_frameAtLastPresent = 0;
    zk_uint32 m_presentCount = 0;
    zk_uint32 m_waitOverruns = 0;
    AdaptiveRecord m_history[4] = {};
};

}  // namespace ZKGR
