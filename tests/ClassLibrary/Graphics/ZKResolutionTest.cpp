#include "ClassLibrary/Graphics/ZKResolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/PanicText.h"

namespace ZKResolutionTestDetail {

using namespace ZKGR;
namespace d3dt = plat::d3d9::testing;

// A 1 MHz manual clock (one tick a microsecond) on which a yield moves time by a quantum (0: a
// yield lets no time pass, as a stalled counter would).
class PacingClock : public ZKKR::ZKManualClock {
public:
    PacingClock() : ZKKR::ZKManualClock(1000000) {}
    void SleepMilliseconds(zk_uint32 milliseconds) override {
        if (milliseconds == 0) {
            ++yields;
            Advance(quantum);
        }
        ZKKR::ZKManualClock::SleepMilliseconds(milliseconds);
    }
    zk_uint64 quantum = 100;
    zk_uint32 yields = 0;
};

// Installs the clock for the test's length.
class InstalledClock {
public:
    InstalledClock() {
        ZKKR::SetClock(&clock);
        ZKKR::InitializePerformanceFrequency();
    }
    ~InstalledClock() {
        ZKKR::SetClock(nullptr);
        ZKKR::InitializePerformanceFrequency();
    }
    PacingClock clock;
};

ZKDrawDeviceCreationParams Params(bool windowed, zk_int32 refresh, bool pacing, zk_int32 type) {
    ZKDrawDeviceCreationParams params = GraphicsTestSupport::SmallWindowedParams();
    params.windowed = windowed ? 1 : 0;
    params.fullScreenRefreshRate = refresh;
    params.softwareFramePacing = pacing ? 1 : 0;
    params.presentIntervalType = type;
    return params;
}

TEST(ZKResolutionPacingTest, WaitUntilFrameLandsOnTheCounterTarget) {
    struct Case {
        const char* name;
        bool windowed, pacing;
        zk_int32 refresh, type;
        zk_uint32 target;
        zk_uint64 quantum;
        zk_uint64 sleptMilliseconds, endTime;
        zk_uint32 overruns;
    };
    const Case cases[] = {
        // 75 Hz in full screen: paced by software at 60 per second; under 17 ms only yields.
        {"75 Hz paced at 60", false, true, 75, 1, 1, 100, 0, 16700, 0},
        // More than 17 ms ahead: sleeps all but 17 ms (rounded up to whole ms), yields the rest.
        {"three frames at 60", false, true, 75, 3, 3, 100, 33, 50000, 0},
        // Not paced by software: the display's own rate.
        {"120 Hz display", true, false, 120, 1, 1, 100, 0, 8400, 0},
        // A counter that does not move while yielding: the spin gives up after the cap.
        {"stalled counter", false, true, 75, 1, 1, 0, 0, 0, 1},
        // No refresh rate: nothing to wait for.
        {"refresh 0", false, true, 0, 1, 1, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledClock installed;
        installed.clock.quantum = c.quantum;
        ZKResolution resolution;
        ASSERT_TRUE(resolution.Initialize(nullptr, Params(c.windowed, c.refresh, c.pacing, c.type)));
        resolution.SetDisplayInfo(c.refresh, c.windowed);
        resolution.WaitUntilFrame(c.target);
        EXPECT_EQ(installed.clock.GetCounter(), c.endTime);
        EXPECT_EQ(installed.clock.GetTotalSleepMilliseconds(), c.sleptMilliseconds);
        EXPECT_EQ(resolution.GetWaitOverrunCount(), c.overruns);
        if (c.overruns != 0) {
            EXPECT_EQ(installed.clock.yields, ZKResolution::kMaxYieldRounds);
        }
        if (c.refresh != 0) {
            // The wait is the new presentation: frames count on from the target.
            EXPECT_EQ(resolution.GetFrameCount(), c.target);
            installed.clock.Advance(1000000);
            const zk_uint32 rate = c.pacing ? 60 : static_cast<zk_uint32>(c.refresh);
            EXPECT_EQ(resolution.GetFrameCount(), c.target + rate);
        } else {
            EXPECT_EQ(resolution.GetFrameCount(), 0u);
        }
    }
}

TEST(ZKResolutionPacingTest, WaitForPresentationOnlyWhenSoftwarePacingIsActive) {
    InstalledClock installed;
    ZKResolution resolution;
    // 60 Hz full screen: the display paces (interval ONE), so nothing is waited for.
    ASSERT_TRUE(resolution.Initialize(nullptr, Params(false, 60, true, 1)));
    resolution.SetDisplayInfo(60, false);
    EXPECT_FALSE(resolution.IsSoftwarePacingActive());
    resolution.WaitForPresentation(nullptr);
    EXPECT_EQ(installed.clock.GetCounter(), 0u);
    // 75 Hz: paced at 60, two frames per presentation for type 2.
    resolution.SetDisplayInfo(75, false);
    EXPECT_EQ(resolution.SelectPresentationInterval(2), static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_TRUE(resolution.IsSoftwarePacingActive());
    resolution.WaitForPresentation(nullptr);
    EXPECT_EQ(installed.clock.GetCounter(), 33400u);
    EXPECT_EQ(resolution.GetFrameCount(), 2u);
    // Type 5 is never paced.
    resolution.SelectPresentationInterval(5);
    EXPECT_FALSE(resolution.IsSoftwarePacingActive());
}

TEST(ZKResolutionPacingTest, UnknownTypePanicsOnlyWhereTheTypeIsLookedAt) {
    struct Case {
        bool pacing, adaptive, windowed;
        zk_int32 refresh, lastMode;
        bool panics;
    };
    const Case cases[] = {
        {true, false, false, 75, 0, false},  // paced by software at 60: the type is not looked at
        {false, false, true, 60, 0, true},   // windowed, pacing clear
        {true, true, false, 60, 1, true},    // adaptive now
        {true, false, true, 60, 0, true},    // windowed, paced
        {false, false, false, 60, 0, true},  // full screen: no interval of its own either
    };
    for (const Case& c : cases) {
        UINT interval = 0;
        const std::string text = ZKTest::PanicText([&] {
            interval = ZKResolution::ChoosePresentationInterval(c.pacing, c.adaptive, c.windowed, c.refresh, 6,
                                                                c.lastMode);
        });
        EXPECT_EQ(text, c.panics ? "invalid presentIntervalType." : "(no panic)") << c.pacing << c.windowed << c.refresh;
        if (!c.panics) {
            EXPECT_EQ(interval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
        }
    }
}

class ZKResolutionPresentTest : public GraphicsTestSupport::GraphicsTest {
protected:
    InstalledClock m_installed;
};

TEST_F(ZKResolutionPresentTest, ModesBeforeAndAfterTheClockStarts) {
    ASSERT_NE(MakeDevice(Params(true, 0, false, 1)), nullptr);
    ZKResolution* resolution = ZKResolution::GetInstance();
    ASSERT_FALSE(resolution->HasPresentationClockStarted());
    const zk_uint32 before = resolution->GetPresentCount();
    // The first presentation always goes out, whatever the mode.
    EXPECT_EQ(resolution->Present(m_device, 2, nullptr, nullptr), 0);
    EXPECT_TRUE(resolution->HasPresentationClockStarted());
    EXPECT_EQ(d3dt::GetCounters().presents, 1);
    struct Case {
        zk_int32 mode;
        zk_int32 presents;
    };
    const Case cases[] = {{2, 0}, {7, 0}, {0, 1}, {1, 1}, {-1, 0}};
    for (const Case& c : cases) {
        const zk_int32 presents = d3dt::GetCounters().presents;
        EXPECT_EQ(resolution->Present(m_device, c.mode, nullptr, nullptr), 0) << c.mode;
        EXPECT_EQ(d3dt::GetCounters().presents - presents, c.presents) << c.mode;
        EXPECT_EQ(resolution->GetLastMode(), c.mode);
    }
    EXPECT_EQ(resolution->GetPresentCount(), before + 3);
    // New display information starts the clock over.
    resolution->SetDisplayInfo(60, true);
    EXPECT_FALSE(resolution->HasPresentationClockStarted());
    EXPECT_EQ(resolution->Present(m_device, 2, nullptr, nullptr), 0);
    EXPECT_EQ(d3dt::GetCounters().presents, 4);
}

TEST_F(ZKResolutionPresentTest, AdaptivePresentationRetriesALateFrameOnce) {
    ZKDrawDeviceCreationParams params = Params(false, 60, false, 1);
    params.width = 1280;
    params.height = 720;
    params.adaptivePresentation = 1;
    ASSERT_NE(MakeDevice(params), nullptr);
    ZKResolution* resolution = ZKResolution::GetInstance();
    PacingClock& clock = m_installed.clock;
    const HWND window = reinterpret_cast<HWND>(0x1234);
    const ZKPresentRect rect{0, 0, 320, 180, window, 0.9f, 0.9f};

    // Before the clock has started even an adaptive presentation goes out at once.
    EXPECT_EQ(resolution->Present(m_device, 1, nullptr, &rect), 0);
    ASSERT_EQ(d3dt::GetCounters().presents, 1);
    ASSERT_TRUE(resolution->HasPresentationClockStarted());

    // No target yet: the frame is late, nothing is presented and one retry is asked for; the
    // draw device passes the request on to its caller.
    EXPECT_EQ(m_device->Present(1, nullptr, &rect), ZKResolution::kPresentRetry);
    EXPECT_EQ(d3dt::GetCounters().presents, 1);
    EXPECT_TRUE(resolution->GetAdaptiveRecord(0).retry);
    // The retry is presented (on frame 1) and asks for nothing more.
    EXPECT_EQ(resolution->Present(m_device, 1, nullptr, &rect), 0);
    EXPECT_EQ(d3dt::GetCounters().presents, 2);
    EXPECT_EQ(clock.GetCounter(), 16700u);
    d3dt::PresentRecord record{};
    ASSERT_TRUE(d3dt::LastPresent(&record));
    ASSERT_TRUE(record.hasSource);
    EXPECT_EQ(record.source.right, 320);
    EXPECT_EQ(record.source.bottom, 180);
    EXPECT_FALSE(record.hasDestination);
    EXPECT_EQ(record.windowOverride, window);
    // On time: presented on its frame, no retry.
    EXPECT_EQ(resolution->Present(m_device, 1, nullptr, &rect), 0);
    EXPECT_EQ(d3dt::GetCounters().presents, 3);
    EXPECT_FALSE(resolution->GetAdaptiveRecord(0).late);

    // A second late frame asks again; its retry comes a second later, late too, and is still
    // presented without asking for another.
    clock.Advance(1000000);
    EXPECT_EQ(resolution->Present(m_device, 1, nullptr, &rect), ZKResolution::kPresentRetry);
    EXPECT_EQ(d3dt::GetCounters().presents, 3);
    clock.Advance(1000000);
    EXPECT_EQ(resolution->Present(m_device, 1, nullptr, nullptr), 0);
    EXPECT_EQ(d3dt::GetCounters().presents, 4);
    EXPECT_TRUE(resolution->GetAdaptiveRecord(0).late);
    EXPECT_FALSE(resolution->GetAdaptiveRecord(0).retry);
    // Without a rectangle the whole back buffer goes to the device window.
    ASSERT_TRUE(d3dt::LastPresent(&record));
    EXPECT_FALSE(record.hasSource);
    EXPECT_EQ(record.windowOverride, nullptr);
}

TEST_F(ZKResolutionPresentTest, WindowedGammaGoesThroughTheLookupPassAndPutsStatesBack) {
    ZKDrawDeviceCreationParams params = Params(true, 0, false, 1);
    params.offscreenBackBuffer = 1;
    ASSERT_NE(MakeDevice(params), nullptr);
    ZKResolution* resolution = ZKResolution::GetInstance();
    ASSERT_TRUE(resolution->IsGammaShaderActive());
    ASSERT_NE(resolution->GetGammaTexture(), nullptr);
    EXPECT_EQ(resolution->GetGammaTexture()->GetWidth(), 256u);
    EXPECT_EQ(resolution->GetGammaTexture()->GetFormat(), 47);
    ASSERT_NE(resolution->GetGammaVertexShader(), nullptr);
    EXPECT_TRUE(resolution->GetGammaVertexShader()->IsValid());
    EXPECT_TRUE(resolution->GetGammaPixelShader()->IsValid());

    zk_uint16 ramp[3][256];
    ZKResolution::MakeLinearGammaRamp(ramp[0], ramp[1], ramp[2]);
    ramp[0][5] = 0xAB00;
    ramp[1][5] = 0x1200;
    ramp[2][5] = 0xFF34;
    ramp[0][200] = 0x1234;
    ramp[1][200] = 0x5678;
    ramp[2][200] = 0x9ABC;
    m_device->SetGammaRamp(ramp[0], ramp[1], ramp[2]);
    EXPECT_FALSE(d3dt::LastGammaRamp(nullptr));  // a window: the device's ramp stays linear

    // What the game had bound before the presentation.
    IDirect3DDevice9* d3d = Native();
    auto other = Make<ZKTexture2D>();
    ASSERT_TRUE(other->Create(4, 4, 47, 1, nullptr));
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    d3d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d3d->SetSamplerState(1, D3DSAMP_ADDRESSU, 1);
    d3d->SetSamplerState(1, D3DSAMP_MAXANISOTROPY, 8);
    d3d->SetTexture(1, other->GetNative());
    IDirect3DSurface9* targetBefore = nullptr;
    d3d->GetRenderTarget(0, &targetBefore);
    const zk_int32 draws = d3dt::GetCounters().draws;

    d3dt::SetCallLogging(true);
    EXPECT_EQ(m_device->Present(0, nullptr, nullptr), 0);
    d3dt::SetCallLogging(false);
    const std::vector<std::string> log = d3dt::CallLog();
    EXPECT_EQ(d3dt::GetCounters().draws, draws + 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "DrawPrimitiveUP(TRIANGLESTRIP, 2, stride 16)"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "SetSamplerState(1, MAGFILTER, POINT)"), log.end());

    // The lookup texels: alpha 255 and the high byte of each ramp entry.
    EXPECT_FALSE(resolution->IsGammaDirty());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(resolution->GetGammaTexture()->GetNativeTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY),
              D3D_OK);
    const auto* texels = static_cast<const zk_uint32*>(locked.pBits);
    EXPECT_EQ(texels[5], 0xFFAB12FFu);
    EXPECT_EQ(texels[200], 0xFF12569Au);
    EXPECT_EQ(texels[255], 0xFFFFFFFFu);
    resolution->GetGammaTexture()->GetNativeTexture()->UnlockRect(0);

    DWORD value = 0;
    d3d->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, 1u);
    d3d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    d3d->GetRenderState(D3DRS_COLORWRITEENABLE, &value);
    EXPECT_EQ(value, 7u);
    d3d->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    d3d->GetSamplerState(1, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, 1u);
    d3d->GetSamplerState(1, D3DSAMP_MAXANISOTROPY, &value);
    EXPECT_EQ(value, 8u);
    IDirect3DBaseTexture9* texture = nullptr;
    d3d->GetTexture(1, &texture);
    EXPECT_EQ(texture, other->GetNative());
    if (texture != nullptr) texture->Release();
    d3d->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    IDirect3DSurface9* targetAfter = nullptr;
    d3d->GetRenderTarget(0, &targetAfter);
    EXPECT_EQ(targetAfter, targetBefore);
    IDirect3DPixelShader9* shader = nullptr;
    d3d->GetPixelShader(&shader);
    EXPECT_EQ(shader, nullptr);
    if (targetAfter != nullptr) targetAfter->Release();
    if (targetBefore != nullptr) targetBefore->Release();
    d3d->SetTexture(1, nullptr);

    // Full screen the device shows the ramp and the pass is not drawn.
    resolution->SetDisplayInfo(60, false);
    EXPECT_FALSE(resolution->IsGammaShaderActive());
    const zk_int32 drawsBefore = d3dt::GetCounters().draws;
    EXPECT_EQ(m_device->Present(0, nullptr, nullptr), 0);
    EXPECT_EQ(d3dt::GetCounters().draws, drawsBefore);
}

TEST_F(ZKResolutionPresentTest, FullScreenRampGoesToTheDevice) {
    ZKDrawDeviceCreationParams params = Params(false, 60, false, 1);
    params.width = 1280;
    params.height = 720;
    ASSERT_NE(MakeDevice(params), nullptr);
    EXPECT_EQ(ZKResolution::GetInstance()->GetGammaTexture(), nullptr);  // no gamma-shader flag
    zk_uint16 ramp[3][256];
    ZKResolution::MakeLinearGammaRamp(ramp[0], ramp[1], ramp[2]);
    EXPECT_EQ(ramp[0][128], 32768);
    ramp[1][7] = 0x4321;
    m_device->SetGammaRamp(ramp[0], ramp[1], ramp[2]);
    D3DGAMMARAMP shown{};
    ASSERT_TRUE(d3dt::LastGammaRamp(&shown));
    EXPECT_EQ(shown.green[7], 0x4321);
    EXPECT_EQ(shown.red[255], 0xFF00);
}

}  // namespace ZKResolutionTestDetail
