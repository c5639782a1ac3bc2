/*
 * Exercises ZKDrawDevice and its helpers on top of a controllable Direct3D 9 layer, reached as
 * d3dt, which can inject failures, lose the device, replace caps and modes, and count calls. A
 * typical test adjusts a parameter record from WindowedParams or FullScreenParams, passes it to
 * MakeDevice, drives m_device, then compares the wrapper's cached answers with what the native
 * device received. Settings in d3dt are shared and outlast a device, so caps, modes and injected
 * failures must be set before the call they should affect. Loss tests follow a fixed order:
 * LoseDevice, then AllowReset, then a CheckDevice that performs the reset. Reference counts and
 * live-object totals at the end show that bindings and resets give back what they took.
 */
#include "ClassLibrary/Graphics/ZKDrawDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDepthStencilStack.h"
#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "ClassLibrary/Graphics/ZKResolution.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Fixtures/PanicText.h"

namespace ZKDrawDeviceTestSupport {

namespace d3dt = plat::d3d9::testing;
using namespace ZKGR;

// Writes "L<id>" and "R<id>" into a shared log on loss and reset.
struct Recorder {
    // Borrowed, not owned. The vector must outlive the recorders that write to it, and several
    // recorders share one log so that the order between them can be checked.
    std::vector<std::string>* log;
    int id;
    void OnDeviceLost() { log->push_back("L" + std::to_string(id)); }
    void OnDeviceReset() { log->push_back("R" + std::to_string(id)); }
};

// The braces zero every field not set here. That matters for presentedWidth and presentedHeight:
// left at zero, the device uses its own back buffer directly, and tests that want the offscreen
// one set both. Formats 6 and 17 arrive at Direct3D as A8R8G8B8 and D24S8.
ZKDrawDeviceCreationParams WindowedParams() {
    ZKDrawDeviceCreationParams params{};
    params.width = 640;
    params.height = 360;
    params.backBufferFormat = 6;
    params.depthFormat = 17;
    params.presentIntervalType = 1;
    params.backBufferCount = 2;
    params.swapEffect = 1;
    params.windowed = 1;
    params.softwareFramePacing = 0;
    params.behaviourFlags = 2;
    params.autoDepthBuffer = 1;
    return params;
}

// Differs from the windowed record in size, mode and rate only. The rate has to be set here
// because it reaches Direct3D only in full screen; a windowed device reports 0 whatever the record
// says.
ZKDrawDeviceCreationParams FullScreenParams() {
    ZKDrawDeviceCreationParams params = WindowedParams();
    params.width = 1280;  // a mode of the adapter
    params.height = 720;
    params.windowed = 0;
    params.fullScreenRefreshRate = 60;
    return params;
}

// Compares whole entries, not substrings, so the expected text must match a logged call exactly,
// including spaces and punctuation.
bool HasLine(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Adds nothing to the base fixture, which supplies m_device, m_allocator and m_liveBefore; it
// gives the device tests a suite name of their own.
class ZKDrawDeviceTest : public GraphicsTestSupport::GraphicsTest {};

// Multithreading is on unless bit 0x40 is set: 0x2 gives hardware processing plus MULTITHREADED,
// while 0x42 gives hardware processing alone. In the fifth row the three bits 0x80, 0x200 and
// 0x1000 together add just two flags to software processing.
TEST_F(ZKDrawDeviceTest, BehaviourBitsBecomeCreationFlags) {
    struct Case {
        zk_uint32 bits;
        // The version the adapter claims to support. It takes part in the choice of vertex
        // processing, so the same bits can give different flags.
        DWORD vertexShaderVersion;
        DWORD flags;
    };
    const Case cases[] = {
        {0x2, D3DVS_VERSION(3, 0), D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {0x42, D3DVS_VERSION(3, 0), D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {0x4, D3DVS_VERSION(3, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {0x8 | 0x40 | 0x1 | 0x10, D3DVS_VERSION(3, 0),
         D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE | D3DCREATE_DISABLE_DRIVER_MANAGEMENT},
        {0x4 | 0x40 | 0x80 | 0x200 | 0x1000, D3DVS_VERSION(3, 0),
         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX | D3DCREATE_NOWINDOWCHANGES},
        // Below vertex shader 1.1 hardware or mixed processing falls back to software.
        {0x2 | 0x40, D3DVS_VERSION(1, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {0x8 | 0x40, D3DVS_VERSION(1, 0), D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    };
    for (const Case& c : cases) {
        // Clears the caps and the recorded flags of the previous row. The new caps must be in
        // place before MakeDevice, because the creation flags are chosen while the device is being
        // made.
        d3dt::Reset();
        D3DCAPS9 caps = d3dt::DefaultCaps();
        caps.VertexShaderVersion = c.vertexShaderVersion;
        d3dt::SetCaps(caps);
        ZKDrawDeviceCreationParams params = WindowedParams();
        params.behaviourFlags = c.bits;
        ASSERT_NE(MakeDevice(params), nullptr) << std::hex << c.bits;
        EXPECT_EQ(d3dt::LastBehaviorFlags(), c.flags) << std::hex << c.bits;
    }
}

// Makes two devices in turn. The windowed one has a refresh rate that must be dropped and an
// automatic depth buffer; the full-screen one keeps its rate and has no depth buffer.
TEST_F(ZKDrawDeviceTest, PresentationParametersFollowTheRecord) {
    ZKDrawDeviceCreationParams params = WindowedParams();
    params.fullScreenRefreshRate = 75;
    ASSERT_NE(MakeDevice(params), nullptr);
    D3DPRESENT_PARAMETERS pp = d3dt::LastPresentParameters();
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);  // windowed: always 0
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pp.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    // Direct back buffer: the device's own surfaces are wrapped and bound.
    EXPECT_EQ(m_device->GetBackBufferTexture(), nullptr);
    // The wrapper for the back buffer is also what slot 0 reports, so code can compare surfaces by
    // pointer to tell whether the back buffer is the current target.
    EXPECT_EQ(m_device->GetRenderTarget(0), m_device->GetBackBufferSurface());
    EXPECT_EQ(m_device->GetDepthStencilSurface(), m_device->GetDepthSurface());
    EXPECT_EQ(m_device->GetDepthSurface()->GetTargetSlot(), kDepthStencilTargetSlot);
    EXPECT_EQ(m_device->GetRenderState(kRenderStatePresentIntervalType), 1u);
    // The starting values differ from the expected mode, so a call that answered true without
    // filling in the width or the rate would still fail here.
    zk_int32 width = 0, height = 0, refresh = 0, format = -1;
    EXPECT_TRUE(m_device->GetAdapterDisplayMode(&width, &height, &refresh, &format));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(refresh, 60);
    EXPECT_EQ(SurfaceFormatToD3D(format), D3DFMT_X8R8G8B8);

    // Offers one size at two rates. Seeing 75 afterwards therefore shows that the rate of the
    // record was used, not just the first mode of the right size.
    d3dt::SetAdapterModes({{1280, 720, 60, D3DFMT_X8R8G8B8}, {1280, 720, 75, D3DFMT_X8R8G8B8}});
    params = FullScreenParams();
    params.fullScreenRefreshRate = 75;
    params.autoDepthBuffer = 0;
    params.presentIntervalType = 3;
    ASSERT_NE(MakeDevice(params), nullptr);
    pp = d3dt::LastPresentParameters();
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 75u);
    EXPECT_FALSE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_THREE);
    // With autoDepthBuffer at 0 the device has no depth surface at all, so callers of
    // GetDepthSurface must expect null.
    EXPECT_EQ(m_device->GetDepthSurface(), nullptr);
}

// The record's width and height stay the size the game draws at, here 640x360, while
// presentedWidth and presentedHeight size the real back buffer, here 1280x720. The two are joined
// at presentation time, so the real buffer is not what render target 0 refers to.
TEST_F(ZKDrawDeviceTest, PresentedSizeMakesAnOffscreenBackBufferOfTheRecordSize) {
    ZKDrawDeviceCreationParams params = WindowedParams();
    params.presentedWidth = 1280;
    params.presentedHeight = 720;
    ASSERT_NE(MakeDevice(params), nullptr);
    const D3DPRESENT_PARAMETERS pp = d3dt::LastPresentParameters();
    EXPECT_EQ(pp.BackBufferWidth, 1280u);
    EXPECT_EQ(pp.BackBufferHeight, 720u);
    EXPECT_FALSE(pp.EnableAutoDepthStencil);  // the game's depth surface is its own
    ZKTexture2D* backBuffer = m_device->GetBackBufferTexture();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(backBuffer->GetWidth(), 640u);
    EXPECT_EQ(backBuffer->GetHeight(), 360u);
    // The offscreen texture's level 0 surface stands in as the back buffer, so code that asks for
    // the back-buffer surface needs no knowledge of which arrangement is in use.
    EXPECT_EQ(m_device->GetBackBufferSurface(), backBuffer->GetSurface(0));
    EXPECT_EQ(m_device->GetRenderTarget(0), backBuffer->GetSurface(0));
    ASSERT_NE(m_device->GetDepthSurface(), nullptr);
    EXPECT_EQ(m_device->GetDepthSurface()->GetWidth(), 640u);
    EXPECT_EQ(m_device->GetDepthStencilSurface(), m_device->GetDepthSurface());

    // A presentation copies the game's picture into the real back buffer and presents it.
    const zk_uint32 presents = m_device->GetPresentCount();
    EXPECT_EQ(m_device->Present(0, nullptr, nullptr), 0);
    EXPECT_EQ(m_device->GetPresentCount(), presents + 1);
    EXPECT_EQ(d3dt::GetCounters().presents, 1);

    // After a loss and a reset the game's own surfaces hold storage again and are bound.
    LoseAndReset();
    // The native getters add a reference to the surface they return, so each result is released
    // before the pointer is reused.
    IDirect3DSurface9* bound = nullptr;
    ASSERT_EQ(Native()->GetRenderTarget(0, &bound), D3D_OK);
    // The null check is needed beside the comparison below, which would also hold for two null
    // pointers and so could not show that storage came back.
    EXPECT_NE(m_device->GetBackBufferSurface()->GetNative(), nullptr);
    EXPECT_EQ(bound, m_device->GetBackBufferSurface()->GetNative());
    bound->Release();
    bound = nullptr;
    ASSERT_EQ(Native()->GetDepthStencilSurface(&bound), D3D_OK);
    EXPECT_NE(m_device->GetDepthSurface()->GetNative(), nullptr);
    EXPECT_EQ(bound, m_device->GetDepthSurface()->GetNative());
    bound->Release();
    EXPECT_EQ(m_device->Present(0, nullptr, nullptr), 0);
    // The counter runs on across the reset: one presentation before the loss and one after it make
    // two.
    EXPECT_EQ(d3dt::GetCounters().presents, 2);
}

TEST_F(ZKDrawDeviceTest, PresentedSizeKeepsTheGamesAspectBetweenBlackBars) {
    ZKDrawDeviceCreationParams params = WindowedParams();
    params.width = 640;
    params.height = 480;
    params.presentedWidth = 1280;
    params.presentedHeight = 720;
    ASSERT_NE(MakeDevice(params), nullptr);
    // This pointer is borrowed from the wrapper and not released here, unlike the surface that
    // GetBackBuffer returns with a reference added.
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    IDirect3DSurface9* real = nullptr;
    ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &real), D3D_OK);
    // Whatever the real back buffer held before must not show in the bars.
    ASSERT_EQ(d3d->SetRenderTarget(0, real), D3D_OK);
    ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    // The two target changes above go straight to the native device, so the wrapper does not know
    // of them. Binding the game's surface again brings the device back in line with the wrapper's
    // record before PresentNow runs.
    ASSERT_EQ(d3d->SetRenderTarget(0, m_device->GetBackBufferSurface()->GetNative()), D3D_OK);
    ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D3D_OK);  // the game's picture
    ASSERT_TRUE(m_device->PresentNow(nullptr));

    IDirect3DSurface9* copy = nullptr;
    // A render target in the default pool cannot be read directly. GetRenderTargetData copies it
    // into a system-memory surface, which must have the same size and format, and that copy can be
    // locked.
    ASSERT_EQ(d3d->CreateOffscreenPlainSurface(1280, 720, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(d3d->GetRenderTargetData(real, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Steps between rows by Pitch, because a locked row may be longer than width times 4 bytes. It
    // reads through locked.pBits, so it may be called only until UnlockRect.
    auto pixel = [&](int x, int y) {
        zk_uint32 value = 0;
        std::memcpy(&value, static_cast<const char*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        return value;
    };
    // 640x480 scaled by 720 / 480 is 960x720, centred: bars 160 pixels wide on either side.
    EXPECT_EQ(pixel(640, 360), 0xFF336699u);
    // These are the outermost picture pixels. The picture covers x from 160 up to but not
    // including 160 + 960 = 1120, so columns 160 and 1119 belong to it while 159 and 1120 are the
    // nearest bar pixels.
    EXPECT_EQ(pixel(160, 0), 0xFF336699u);
    EXPECT_EQ(pixel(1119, 719), 0xFF336699u);
    // The mask drops the alpha byte: the bars have to be black, but their alpha is left open.
    EXPECT_EQ(pixel(159, 360) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(pixel(1120, 360) & 0x00FFFFFFu, 0u);
    copy->UnlockRect();
    copy->Release();
    real->Release();
    // The game's own target is bound again after the bars were cleared.
    IDirect3DSurface9* bound = nullptr;
    d3d->GetRenderTarget(0, &bound);
    EXPECT_EQ(bound, m_device->GetBackBufferSurface()->GetNative());
    if (bound != nullptr) bound->Release();
}

TEST_F(ZKDrawDeviceTest, PresentedSizeScaledUnevenlyStillFillsTheFittedSideAndClearsEveryBarPixel) {
    // A 13x13 picture scaled by 15 / 13 (a scale no binary fraction holds exactly): the fitted
    // side spans the whole target and every pixel outside the picture is black.
    struct Case {
        zk_int32 width, height;
        // Right and bottom are exclusive, as usual for a RECT, so {0, 2, 15, 17} is 15 pixels wide
        // and 15 high.
        RECT picture;
    };
    // For a 15x20 target the picture becomes 15x15 and leaves 5 spare rows. Half of that is 2.5,
    // and the picture starts at row 2, giving 2 black rows above and 3 below. The second row is
    // the same case turned on its side, with the spare pixels in columns.
    const Case cases[] = {
        {15, 20, {0, 2, 15, 17}},
        {20, 15, {2, 0, 17, 15}},
    };
    for (const Case& c : cases) {
        ZKDrawDeviceCreationParams params = WindowedParams();
        params.width = 13;
        params.height = 13;
        params.presentedWidth = c.width;
        params.presentedHeight = c.height;
        ASSERT_NE(MakeDevice(params), nullptr);
        IDirect3DDevice9* d3d = m_device->GetD3DDevice();
        IDirect3DSurface9* real = nullptr;
        ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &real), D3D_OK);
        ASSERT_EQ(d3d->SetRenderTarget(0, real), D3D_OK);
        ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
        ASSERT_EQ(d3d->SetRenderTarget(0, m_device->GetBackBufferSurface()->GetNative()), D3D_OK);
        ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), D3D_OK);
        ASSERT_TRUE(m_device->PresentNow(nullptr));

        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(d3d->CreateOffscreenPlainSurface(c.width, c.height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   &copy, nullptr),
                  D3D_OK);
        ASSERT_EQ(d3d->GetRenderTargetData(real, copy), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Visits every pixel instead of sampling, since a rounding error would show up as a single
        // wrong row or column at the edge of the picture.
        for (zk_int32 y = 0; y < c.height; ++y) {
            for (zk_int32 x = 0; x < c.width; ++x) {
                zk_uint32 value = 0;
                std::memcpy(&value, static_cast<const char*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
                const bool inside =
                    x >= c.picture.left && x < c.picture.right && y >= c.picture.top && y < c.picture.bottom;
                EXPECT_EQ(value & 0x00FFFFFFu, inside ? 0x336699u : 0u)
                    << c.width << "x" << c.height << " at " << x << ", " << y;
            }
        }
        copy->UnlockRect();
        copy->Release();
        real->Release();
        // The raw surfaces are released before this, so that no reference taken by the test
        // outlives the device, and the next row starts with a device of its own size.
        DropDevice();
    }
}

// Fails creation at three different points: Direct3D itself, CreateDevice, and the query for the
// desktop mode. Each must give null. The Reset calls between them clear the injected fault, so
// that one case cannot cause the failure of the next.
TEST_F(ZKDrawDeviceTest, InitializeFailuresLeaveNoDevice) {
    d3dt::SetCreateFails(true);
    EXPECT_EQ(MakeDevice(WindowedParams()), nullptr);
    d3dt::Reset();
    d3dt::FailNextCreateDevice(D3DERR_NOTAVAILABLE);
    EXPECT_EQ(MakeDevice(WindowedParams()), nullptr);
    d3dt::Reset();
    d3dt::ClearDesktopMode();
    EXPECT_EQ(MakeDevice(WindowedParams()), nullptr);
    // A failed start must not leave the thread-local system initialised. The lines below show the
    // matching pair: a working device brings it up and dropping that device takes it down.
    EXPECT_FALSE(ZKGraphicsThreadLocalSystem::IsInitialized());
    d3dt::Reset();
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    EXPECT_TRUE(ZKGraphicsThreadLocalSystem::IsInitialized());
    DropDevice();
    EXPECT_FALSE(ZKGraphicsThreadLocalSystem::IsInitialized());
}

// The second argument of ChangeDisplayMode chooses windowed mode. The test covers a switch to
// windowed, a request that changes nothing, a real change of size, and a reset that fails.
TEST_F(ZKDrawDeviceTest, ChangeDisplayMode) {
    // Going windowed turns an interval of two, three or four frames into the default one.
    for (const zk_int32 type : {2, 3, 4}) {
        ZKDrawDeviceCreationParams params = FullScreenParams();
        params.presentIntervalType = type;
        ASSERT_NE(MakeDevice(params), nullptr);
        // Confirms that the interval is not the default one beforehand, because otherwise the
        // check after the change would pass without anything having been converted.
        ASSERT_NE(m_device->GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
        const D3DDISPLAYMODE mode{800, 600, 60, D3DFMT_X8R8G8B8};
        ASSERT_TRUE(m_device->ChangeDisplayMode(&mode, true)) << type;
        const D3DPRESENT_PARAMETERS& pp = m_device->GetPresentParameters();
        EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT) << type;
        EXPECT_TRUE(pp.Windowed);
        EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(pp.BackBufferWidth, 800u);
        // The parameters the device keeps and those Direct3D received are checked separately,
        // since either could be updated without the other.
        EXPECT_EQ(d3dt::LastPresentParameters().BackBufferWidth, 800u);
    }

    // The mode in force again: no reset.
    ASSERT_NE(MakeDevice(FullScreenParams()), nullptr);
    // A copy, not a reference, so it still describes 1280x720 after the device has moved on to a
    // larger size.
    const D3DPRESENT_PARAMETERS before = m_device->GetPresentParameters();
    const D3DDISPLAYMODE same{before.BackBufferWidth, before.BackBufferHeight, before.FullScreen_RefreshRateInHz,
                              before.BackBufferFormat};
    // Taken as a baseline because the d3dt counters may already include the resets made by the
    // loop above.
    const zk_int32 resets = d3dt::GetCounters().resets;
    EXPECT_TRUE(m_device->ChangeDisplayMode(&same, false));
    EXPECT_EQ(d3dt::GetCounters().resets, resets);

    // A new full-screen size resets once and is kept.
    const D3DDISPLAYMODE bigger{1920, 1080, 60, D3DFMT_A8R8G8B8};
    EXPECT_TRUE(m_device->ChangeDisplayMode(&bigger, false));
    EXPECT_EQ(d3dt::GetCounters().resets, resets + 1);
    EXPECT_EQ(m_device->GetPresentParameters().BackBufferWidth, 1920u);

    // A reset that fails for good answers false and keeps the old parameters.
    d3dt::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    // The device is at 1920x1080 by now, so the mode called same, 1280x720, is a real change and
    // does reach the reset that has been set to fail. Had it matched the current mode, the call
    // would have answered true without any reset.
    EXPECT_FALSE(m_device->ChangeDisplayMode(&same, false));
    EXPECT_EQ(m_device->GetPresentParameters().BackBufferWidth, 1920u);
}

// Parameters passed to Reset are a proposal: the device takes them over only once Direct3D has
// accepted them. Otherwise a failed change to 800x600 would leave the device describing a back
// buffer it does not have.
TEST_F(ZKDrawDeviceTest, ResetWithParametersKeepsThemOnlyWhenItSucceeds) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    D3DPRESENT_PARAMETERS pp = m_device->GetPresentParameters();
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;

    d3dt::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    // The Direct3D error comes back unchanged. FailNextReset covers one attempt, so the same call
    // succeeds just below.
    EXPECT_EQ(m_device->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->GetPresentParameters().BackBufferWidth, 640u);

    ASSERT_EQ(m_device->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_device->GetPresentParameters().BackBufferWidth, 800u);
    EXPECT_EQ(m_device->GetPresentParameters().BackBufferHeight, 600u);
    // A later reset of the device's own (a lost device coming back) keeps the new size.
    ASSERT_EQ(m_device->Reset(), D3D_OK);
    EXPECT_EQ(d3dt::LastPresentParameters().BackBufferWidth, 800u);
}

// CheckDevice answers 0 both when the device works and when it is merely lost, and 2 when the
// driver has failed. A caller therefore cannot read 0 as ready to draw; it means that carrying on
// and asking again is fine.
TEST_F(ZKDrawDeviceTest, CheckDeviceAnswersAndResetsWhenItCan) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    EXPECT_EQ(m_device->CheckDevice(), 0);
    d3dt::LoseDevice();
    EXPECT_EQ(m_device->CheckDevice(), 0);  // merely lost
    EXPECT_EQ(d3dt::GetCounters().resets, 0);

    // From here on CheckDevice tries a reset by itself. The first attempt meets a driver error and
    // answers 2, the second finds the device lost again and answers 0, and the third succeeds,
    // which gives one reset and two failed ones in the counters.
    d3dt::AllowReset();
    d3dt::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->CheckDevice(), 2);
    d3dt::FailNextReset(D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->CheckDevice(), 0);
    EXPECT_EQ(m_device->CheckDevice(), 0);  // resets now
    EXPECT_EQ(d3dt::GetCounters().resets, 1);
    EXPECT_EQ(d3dt::GetCounters().failedResets, 2);
    // The device's back buffer was wrapped again and is bound.
    EXPECT_NE(m_device->GetBackBufferSurface()->GetNative(), nullptr);
    EXPECT_EQ(m_device->GetRenderTarget(0), m_device->GetBackBufferSurface());

    d3dt::SetDriverFailure(true);
    EXPECT_EQ(m_device->CheckDevice(), 2);
    // EndScene uses the same codes as CheckDevice, so a frame loop can react to a driver failure
    // from either call.
    EXPECT_EQ(m_device->EndScene(), 2);
    d3dt::SetDriverFailure(false);
}

// Handlers are known by address and called in the order they were registered, once for the loss
// before a reset and once after it succeeds. Objects that own default-pool storage give it up and
// get it back around the same reset.
TEST_F(ZKDrawDeviceTest, HandlersHearLossAndResetInRegistrationOrder) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    std::vector<std::string> log;
    std::vector<Recorder> recorders;
    for (int id = 1; id <= 40; ++id) recorders.push_back(Recorder{&log, id});  // grows the list several times
    const zk_int32 before = m_device->GetDeviceLostHandlerCount();
    // Registration starts only after the vector is full. A later push_back could move the
    // recorders and leave the device with stale addresses.
    for (Recorder& r : recorders) m_device->RegisterDeviceLostHandler(&r);
    // The return value is the handler's position. Registering the second recorder again gives back
    // its existing place, before + 1, and the count stays the same.
    EXPECT_EQ(m_device->RegisterDeviceLostHandler(&recorders[1]), before + 1);  // once only
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), before + 40);
    int unknown = 0;
    m_device->UnregisterDeviceLostHandler(&unknown);
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), before + 40);
    // Keeps recorders 1 to 3, so the expected log stays short while removal from a list of this
    // size is exercised as well.
    for (size_t i = 3; i < recorders.size(); ++i) m_device->UnregisterDeviceLostHandler(&recorders[i]);

    // Dynamic usage rules out the managed pool, so this texture's storage has to be released
    // before a reset. That makes IsValid a visible sign of whether the device has restored its
    // objects.
    constexpr ZKTextureCreateOptions kDynamic{{0, 0, 0, D3DUSAGE_DYNAMIC, 0}};
    auto* texture = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(texture->Create(8, 8, 45, 1, &kDynamic));

    // A failed reset tells of the loss only and leaves the objects released.
    d3dt::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->Reset(), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(log, (std::vector<std::string>{"L1", "L2", "L3"}));
    EXPECT_FALSE(texture->IsValid());
    log.clear();
    // The retry announces the loss again, although the failed attempt already did. A handler must
    // therefore cope with two OnDeviceLost calls without an OnDeviceReset between them.
    EXPECT_EQ(m_device->Reset(), D3D_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"L1", "L2", "L3", "R1", "R2", "R3"}));
    EXPECT_TRUE(texture->IsValid());
    texture->Unref();
    // Covers recorders already removed above, which is harmless because removing an unknown
    // handler changes nothing. It has to happen here, since the recorders are destroyed at the end
    // of the test while the device belongs to the fixture.
    for (Recorder& r : recorders) m_device->UnregisterDeviceLostHandler(&r);
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), before);
}

// Binds one object of several kinds, then checks both views after UnbindAll: what the wrapper
// reports and what the native device holds.
TEST_F(ZKDrawDeviceTest, UnbindAllLeavesTheBackBufferAndTheEmptyDeclaration) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    auto* texture = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(texture->Create(16, 16, 45, 1, nullptr));
    auto* target = MakeHeld<ZKSurface>();
    ASSERT_TRUE(target->Create(64, 64, 6, 0, nullptr));
    auto* buffer = MakeHeld<ZKVertexBuffer>();
    ASSERT_TRUE(buffer->Create(256));
    auto* declaration = MakeHeld<ZKVertexDeclaration>();
    const ZKVertexElement elements[] = {{0, 0, 2, 0, 0}};
    ASSERT_TRUE(declaration->Create(elements, 1));

    // Slots 16 to 19 are the vertex-shader samplers, so slot 19 is D3DVERTEXTEXTURESAMPLER3 on the
    // device, which is where the native query below looks.
    EXPECT_TRUE(m_device->SetTexture(19, texture));
    EXPECT_TRUE(m_device->SetRenderTarget(1, target));
    EXPECT_EQ(target->GetTargetSlot(), 1);
    EXPECT_TRUE(m_device->SetStreamSource(3, buffer, 16, 12));
    EXPECT_TRUE(m_device->SetVertexDeclaration(declaration));
    EXPECT_TRUE(m_device->IsBound(texture));
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetD3DDevice()->GetTexture(D3DVERTEXTEXTURESAMPLER3, &bound);
    EXPECT_EQ(bound, texture->GetNative());
    if (bound != nullptr) bound->Release();

    m_device->UnbindAll();
    EXPECT_EQ(m_device->GetRenderTarget(0), m_device->GetBackBufferSurface());
    EXPECT_EQ(m_device->GetRenderTarget(1), nullptr);
    EXPECT_EQ(m_device->GetTexture(19), nullptr);
    EXPECT_EQ(m_device->GetStreamSource(3), nullptr);
    EXPECT_EQ(m_device->GetVertexDeclaration(), nullptr);
    EXPECT_FALSE(m_device->IsBound(texture));
    IDirect3DVertexDeclaration9* native = nullptr;
    m_device->GetD3DDevice()->GetVertexDeclaration(&native);
    // The two views differ here on purpose: the wrapper reports no declaration, while the device
    // holds the empty one. Code that wants to know whether a declaration is set must ask the
    // wrapper.
    EXPECT_EQ(native, m_device->GetEmptyDeclaration());
    if (native != nullptr) native->Release();

    for (ZKGfxReferenceCountObject* object : std::initializer_list<ZKGfxReferenceCountObject*>{
             texture, target, buffer, declaration}) {
        // The one reference left is the test's own. A higher count would mean that a binding had
        // kept its reference after UnbindAll.
        EXPECT_EQ(object->GetRefCount(), 1);
        object->Unref();
    }
}

// The primitive count is worked out from the kind and the number of vertices. Unknown kinds and
// draws too small for one primitive answer false without reaching Direct3D.
TEST_F(ZKDrawDeviceTest, DrawPrimitiveFromMemoryCountsPrimitivesByKind) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    auto* declaration = MakeHeld<ZKVertexDeclaration>();
    const ZKVertexElement elements[] = {{0, 0, 2, 0, 0}};
    ASSERT_TRUE(declaration->Create(elements, 1));
    ASSERT_TRUE(m_device->SetVertexDeclaration(declaration));
    m_device->BeginScene();
    float vertices[8 * 3] = {};
    struct Case {
        zk_int32 kind;
        zk_uint32 vertices;
        bool drawn;
        zk_int64 primitives;
    };
    // Kind 0 uses one vertex per primitive, kind 1 two (5 / 2 = 2, the odd vertex is ignored),
    // kind 2 gives n - 1, kind 3 n / 3, and kinds 4 and 5 n - 2. The last three rows guard the
    // subtraction: the counts are unsigned, so 1 - 2 or 0 - 1 would wrap to a huge number of
    // primitives.
    const Case cases[] = {
        {0, 5, true, 5}, {1, 5, true, 2}, {2, 5, true, 4}, {3, 6, true, 2}, {4, 6, true, 4},
        {5, 6, true, 4}, {6, 6, false, 0}, {7, 6, false, 0}, {8, 6, false, 0}, {-1, 6, false, 0},
        // Too few vertices for one primitive: nothing is handed to the device.
        {4, 1, false, 0}, {2, 0, false, 0}, {3, 2, false, 0},
    };
    for (const Case& c : cases) {
        // The counters add up over the whole loop, so each row is judged by the difference between
        // two snapshots.
        const d3dt::Counters before = d3dt::GetCounters();
        EXPECT_EQ(m_device->DrawPrimitiveFromMemory(c.kind, c.vertices, vertices, 12), c.drawn) << c.kind;
        const d3dt::Counters after = d3dt::GetCounters();
        EXPECT_EQ(after.draws - before.draws, c.drawn ? 1 : 0) << c.kind;
        EXPECT_EQ(after.primitives - before.primitives, c.primitives) << c.kind;
    }
    EXPECT_EQ(m_device->EndScene(), 0);
    // Makes the device let go of the declaration before the test gives up its own reference.
    m_device->UnbindAll();
    declaration->Unref();
}

// Each state has a cached value, in the wrapper's own numbering, and possibly a native state. The
// test checks the defaults, then writes states with and without a native counterpart, then refuses
// bad numbers, and finally resets everything.
TEST_F(ZKDrawDeviceTest, SamplerAndRenderStatesReachTheDeviceAndTheCache) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    DWORD value = 0;
    // Defaults after creation.
    d3d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    d3d->GetRenderState(D3DRS_POINTSIZE, &value);
    EXPECT_EQ(value, 0x42800000u);  // 64.0
    d3d->GetSamplerState(D3DVERTEXTEXTURESAMPLER3, D3DSAMP_MAXANISOTROPY, &value);
    EXPECT_EQ(value, 1u);
    d3d->GetSamplerState(5, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(m_device->GetSamplerState(5, 5), 1u);

    // Switched on after the device has been made, so the log holds only the calls caused by the
    // lines that follow.
    d3dt::SetCallLogging(true);
    EXPECT_TRUE(m_device->SetSamplerState(17, 4, 2));
    // Wrapper slot 17 is the second vertex sampler. Direct3D numbers those from 257, so the call
    // arrives with 258.
    EXPECT_TRUE(HasLine(d3dt::CallLog(), "SetSamplerState(258, MAGFILTER, LINEAR)"));
    EXPECT_EQ(m_device->GetSamplerState(17, 4), 2u);
    d3dt::ClearCallLog();
    EXPECT_TRUE(m_device->SetSamplerState(3, 9, 77));  // no device state: cache only
    EXPECT_TRUE(d3dt::CallLog().empty());
    EXPECT_EQ(m_device->GetSamplerState(3, 9), 77u);
    // Slots end at 19, so slot 20 is refused, as is state number 24. The answer is false rather
    // than a panic, so callers have to look at it.
    EXPECT_FALSE(m_device->SetSamplerState(20, 4, 2));
    EXPECT_FALSE(m_device->SetSamplerState(0, 24, 2));

    EXPECT_TRUE(m_device->SetRenderState(0, 1));
    d3d->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
    EXPECT_TRUE(m_device->SetRenderState(30, 5));  // destination blend: inverse source alpha
    d3d->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    d3dt::ClearCallLog();
    EXPECT_TRUE(m_device->SetRenderState(19, 1234));
    // State 19 has no native counterpart. The empty log together with the cached 1234 shows that
    // such a write succeeds without touching the device.
    EXPECT_TRUE(d3dt::CallLog().empty());
    EXPECT_EQ(m_device->GetRenderState(19), 1234u);
    EXPECT_FALSE(m_device->SetRenderState(87, 0));

    // ResetStates puts the defaults back but keeps the presentation-interval type.
    m_device->SetRenderStateCache(kRenderStatePresentIntervalType, 2);
    // Values written above return to their defaults: cull mode from 1 to 2, state 19 from 1234 to
    // 0, and the filter of slot 17 from 2 to 1. The interval type stays at 2, because losing it
    // would change how the device presents.
    m_device->ResetStates();
    EXPECT_EQ(m_device->GetRenderState(0), 2u);
    EXPECT_EQ(m_device->GetRenderState(19), 0u);
    EXPECT_EQ(m_device->GetSamplerState(17, 4), 1u);
    EXPECT_EQ(m_device->GetRenderState(kRenderStatePresentIntervalType), 2u);
    d3dt::SetCallLogging(false);
}

// The interval is part of the presentation parameters, so changing it needs a device reset.
// Writing the cached state only records the wish, and the next BeginScene carries it out. The
// first frame shows that an unchanged type costs no reset.
TEST_F(ZKDrawDeviceTest, BeginSceneAppliesAChangedIntervalType) {
    ASSERT_NE(MakeDevice(FullScreenParams()), nullptr);
    m_device->BeginScene();
    EXPECT_EQ(m_device->EndScene(), 0);
    EXPECT_EQ(d3dt::GetCounters().resets, 0);
    m_device->SetRenderStateCache(kRenderStatePresentIntervalType, 2);
    m_device->BeginScene();
    EXPECT_EQ(m_device->EndScene(), 0);
    EXPECT_EQ(d3dt::GetCounters().resets, 1);
    EXPECT_EQ(m_device->GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_TWO);
    EXPECT_EQ(d3dt::LastPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_TWO);
    // Equal counts show that the reset inside BeginScene left no native scene open and closed none
    // twice.
    EXPECT_EQ(d3dt::GetCounters().beginScenes, d3dt::GetCounters().endScenes);
}

// Push stores the current depth surface and binds another, and Pop binds the stored one again. The
// inner blocks are there so that the stack is destroyed before the reference counts are read.
TEST_F(ZKDrawDeviceTest, DepthStencilStack) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    ZKSurface* original = m_device->GetDepthStencilSurface();
    auto* depth = MakeHeld<ZKSurface>();
    ASSERT_TRUE(depth->Create(64, 64, 17, 0, nullptr));
    {
        ZKDepthStencilStack stack(m_device);
        EXPECT_FALSE(stack.Pop());
        ASSERT_TRUE(stack.Push(depth));
        EXPECT_EQ(m_device->GetDepthStencilSurface(), depth);
        EXPECT_EQ(stack.GetCurrent(), depth);
        EXPECT_TRUE(stack.Pop());
        EXPECT_EQ(m_device->GetDepthStencilSurface(), original);
        EXPECT_EQ(stack.GetCurrent(), original);
        IDirect3DSurface9* native = nullptr;
        m_device->GetD3DDevice()->GetDepthStencilSurface(&native);
        EXPECT_EQ(native, original->GetNative());
        if (native != nullptr) native->Release();

        // Null is a valid thing to push and takes up an entry like a real surface. Alternating the
        // two fills the stack to its limit of 15 and makes the pops restore both kinds.
        for (int i = 0; i < 15; ++i) ASSERT_TRUE(stack.Push(i % 2 == 0 ? depth : nullptr)) << i;
        // A refused push leaves the count at 15, so the fifteen pops that follow still lead back
        // to the original surface.
        EXPECT_FALSE(stack.Push(depth));  // the sixteenth
        EXPECT_EQ(stack.GetCount(), 15);
        for (int i = 0; i < 15; ++i) ASSERT_TRUE(stack.Pop());
        EXPECT_FALSE(stack.Pop());
        EXPECT_EQ(m_device->GetDepthStencilSurface(), original);
    }
    EXPECT_EQ(depth->GetRefCount(), 1);

    // A stack that goes with pushes outstanding lets go of every surface it kept.
    {
        ZKDepthStencilStack stack(m_device);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(stack.Push(depth));
    }
    // Clears any binding left by the last push, which would hold a reference apart from those of
    // the stack. After that, a count of 1 means the destroyed stack kept nothing.
    m_device->UnbindAll();
    EXPECT_EQ(depth->GetRefCount(), 1);
    depth->Unref();
}

// The arguments after the texture are the level and the cube face, and the 32x32 source is scaled
// to a 16x16 destination. A level that does not exist answers false, whereas a volume texture,
// which has no 2D surface to copy from, panics.
TEST_F(ZKDrawDeviceTest, CopyTextureLevelToSurface) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    auto* source = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(source->CreateRenderTarget(32, 32, 6, 1, nullptr, nullptr));
    auto* cube = MakeHeld<ZKTextureCube>();
    ASSERT_TRUE(cube->CreateRenderTarget(32, 6, 1, nullptr, nullptr));
    auto* destination = MakeHeld<ZKSurface>();
    ASSERT_TRUE(destination->Create(16, 16, 6, 0, nullptr));
    EXPECT_TRUE(m_device->CopyTextureLevelToSurface(source->GetNative(), 0, 0, destination, nullptr, nullptr, 2));
    EXPECT_TRUE(m_device->CopyTextureLevelToSurface(cube->GetNative(), 0, 3, destination, nullptr, nullptr, 1));
    // The source was created with a single level, so asking for level 5 finds no surface.
    EXPECT_FALSE(m_device->CopyTextureLevelToSurface(source->GetNative(), 5, 0, destination, nullptr, nullptr, 1));
    auto* volume = MakeHeld<ZKTextureVolume>();
    ASSERT_TRUE(volume->Create(8, 8, 8, 45, 1, nullptr));
    EXPECT_NE(ZKTest::PanicText([&] {
                  m_device->CopyTextureLevelToSurface(volume->GetNative(), 0, 0, destination, nullptr, nullptr, 1);
              }),
              "(no panic)");
    for (ZKGfxReferenceCountObject* object :
         std::initializer_list<ZKGfxReferenceCountObject*>{source, cube, destination, volume}) {
        object->Unref();
    }
}

// Every kind of object in both pools lives through a loss and a reset, then everything goes.
TEST_F(ZKDrawDeviceTest, LossAndResetWithEveryKindOfObjectEndsClean) {
    ASSERT_NE(MakeDevice(WindowedParams()), nullptr);
    constexpr ZKTextureCreateOptions kDynamic{{0, 0, 0, D3DUSAGE_DYNAMIC, 0}};
    std::vector<ZKGfxReferenceCountObject*> objects;

    auto* managed2D = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(managed2D->Create(32, 32, 45, 0, nullptr));
    auto* dynamic2D = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(dynamic2D->Create(32, 32, 45, 1, &kDynamic));
    auto* target2D = MakeHeld<ZKTexture2D>();
    ASSERT_TRUE(target2D->CreateRenderTarget(32, 32, 6, 1, nullptr, nullptr));
    auto* line = MakeHeld<ZKTextureLine>();
    ASSERT_TRUE(line->Create(64, 45, 1, &kDynamic));
    auto* managedVolume = MakeHeld<ZKTextureVolume>();
    ASSERT_TRUE(managedVolume->Create(8, 8, 4, 45, 1, nullptr));
    auto* dynamicVolume = MakeHeld<ZKTextureVolume>();
    ASSERT_TRUE(dynamicVolume->Create(8, 8, 4, 45, 1, &kDynamic));
    auto* managedCube = MakeHeld<ZKTextureCube>();
    ASSERT_TRUE(managedCube->Create(16, 45, 1, nullptr));
    auto* targetCube = MakeHeld<ZKTextureCube>();
    ASSERT_TRUE(targetCube->CreateRenderTarget(16, 6, 1, nullptr, nullptr));
    auto* colourSurface = MakeHeld<ZKSurface>();
    ASSERT_TRUE(colourSurface->Create(32, 32, 6, 0, nullptr));
    auto* depthSurface = MakeHeld<ZKSurface>();
    ASSERT_TRUE(depthSurface->Create(32, 32, 17, 0, nullptr));
    auto* vertexBuffer = MakeHeld<ZKVertexBuffer>();
    ASSERT_TRUE(vertexBuffer->Create(96));
    auto* indexBuffer = MakeHeld<ZKIndexBuffer>();
    ASSERT_TRUE(indexBuffer->Create(12, 0));
    auto* declaration = MakeHeld<ZKVertexDeclaration>();
    const ZKVertexElement elements[] = {{0, 0, 2, 0, 0}};
    ASSERT_TRUE(declaration->Create(elements, 1));
    auto* vertexShader = MakeHeld<ZKVertexShader>();
    ASSERT_TRUE(vertexShader->CompileFromSource("float4 main() : POSITION { return 0; }", "main", 0, nullptr, 0));
    auto* pixelShader = MakeHeld<ZKPixelShader>();
    ASSERT_TRUE(pixelShader->CompileFromSource("float4 main() : COLOR { return 0; }", "main", 4, nullptr, 0));
    objects = {managed2D,  dynamic2D,   target2D,     line,         managedVolume, dynamicVolume, managedCube,
               targetCube, colourSurface, depthSurface, vertexBuffer, indexBuffer, declaration,  vertexShader,
               pixelShader};
    // Makes sure there is default-pool storage to lose; without it the reset below would prove
    // nothing about release and restoration.
    EXPECT_GT(d3dt::LiveDefaultPoolResources(), 0);

    ASSERT_TRUE(m_device->SetTexture(0, dynamic2D));
    ASSERT_TRUE(m_device->SetTexture(18, dynamicVolume));
    ASSERT_TRUE(m_device->SetTexture(1, managedCube));
    ASSERT_TRUE(m_device->SetRenderTarget(1, target2D->GetSurface(0)));
    ASSERT_TRUE(m_device->SetDepthStencilSurface(depthSurface));
    ASSERT_TRUE(m_device->SetStreamSource(0, vertexBuffer, 0, 12));
    ASSERT_TRUE(m_device->SetIndices(indexBuffer));
    ASSERT_TRUE(m_device->SetVertexDeclaration(declaration));
    ASSERT_TRUE(m_device->SetVertexShader(vertexShader));
    ASSERT_TRUE(m_device->SetPixelShader(pixelShader));
    EXPECT_TRUE(m_device->IsBound(pixelShader));
    // A valid shader that stays unbound. It shows that IsBound compares with the bound object and
    // does not just report that some pixel shader is set. It joins the list below so that its
    // storage and count are checked too.
    auto* otherShader = MakeHeld<ZKPixelShader>();
    ASSERT_TRUE(otherShader->CompileFromSource("x", "other", 4, nullptr, 0));
    EXPECT_FALSE(m_device->IsBound(otherShader));
    objects.push_back(otherShader);

    d3dt::LoseDevice();
    EXPECT_EQ(m_device->CheckDevice(), 0);
    // A frame begun while the device is lost must be harmless: the scene calls go through,
    // EndScene answers 0, and the reset waits until AllowReset.
    m_device->BeginScene();  // still lost: no reset yet
    EXPECT_EQ(m_device->EndScene(), 0);
    d3dt::AllowReset();
    EXPECT_EQ(m_device->CheckDevice(), 0);
    EXPECT_EQ(d3dt::GetCounters().resets, 1);
    EXPECT_EQ(d3dt::GetCounters().failedResets, 0);

    // Every object holds storage again and the default-pool bindings are back on the device.
    for (auto* object : objects) EXPECT_TRUE(static_cast<ZKGPUResource*>(object)->IsValid());
    IDirect3DBaseTexture9* native = nullptr;
    m_device->GetD3DDevice()->GetTexture(0, &native);
    EXPECT_EQ(native, dynamic2D->GetNative());
    if (native != nullptr) native->Release();
    // Slot 18 above is the third vertex sampler, so its texture is looked for under
    // D3DVERTEXTEXTURESAMPLER2. The previous result has been released before native is
    // overwritten; a leaked reference would upset the live-object count at the end.
    m_device->GetD3DDevice()->GetTexture(D3DVERTEXTEXTURESAMPLER2, &native);
    EXPECT_EQ(native, dynamicVolume->GetNative());
    if (native != nullptr) native->Release();
    IDirect3DSurface9* surface = nullptr;
    m_device->GetD3DDevice()->GetDepthStencilSurface(&surface);
    EXPECT_EQ(surface, depthSurface->GetNative());
    if (surface != nullptr) surface->Release();
    m_device->GetD3DDevice()->GetRenderTarget(1, &surface);
    EXPECT_EQ(surface, target2D->GetSurface(0)->GetNative());
    if (surface != nullptr) surface->Release();

    m_device->UnbindAll();
    for (auto* object : objects) {
        // Checked after UnbindAll, so a count above 1 points to a reference that the loss and
        // reset took and did not return.
        EXPECT_EQ(object->GetRefCount(), 1);
        object->Unref();
    }
    DropDevice();
    // Must come after DropDevice, because the device owns native objects and allocator memory of
    // its own. The native total is compared with the figure from before the test, and the
    // allocator has to be back at zero.
    EXPECT_EQ(d3dt::LiveObjectCount(), m_liveBefore);
    EXPECT_EQ(m_allocator.live, 0);
}

// Needs no device, as the choice depends on the arguments alone. With pacing in full screen, rates
// of 59 and 60 allow intervals of several frames, but 75 gives IMMEDIATE. In a window, type 3
// becomes ONE without pacing, while type 2 becomes IMMEDIATE with it. Type 0 gives the default
// interval in both windowed rows that use it.
TEST(ZKResolutionTest, ChoosePresentationInterval) {
    struct Case {
        bool pacing, adaptive, windowed;
        // lastMode counts only in the adaptive rows here: type 4 gives interval ONE when it is 1
        // and FOUR when it is 0.
        zk_int32 refresh, type, lastMode;
        UINT interval;
    };
    const Case cases[] = {
        {true, false, false, 60, 3, 0, D3DPRESENT_INTERVAL_THREE},
        {true, false, false, 59, 2, 0, D3DPRESENT_INTERVAL_TWO},
        {true, false, false, 75, 1, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {false, false, true, 60, 3, 0, D3DPRESENT_INTERVAL_ONE},
        {false, false, false, 60, 3, 0, D3DPRESENT_INTERVAL_THREE},
        {false, false, true, 60, 0, 0, D3DPRESENT_INTERVAL_DEFAULT},
        {false, false, true, 60, 5, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {true, true, false, 60, 4, 1, D3DPRESENT_INTERVAL_ONE},  // adaptive now
        {true, true, false, 60, 4, 0, D3DPRESENT_INTERVAL_FOUR},
        {true, false, true, 60, 1, 0, D3DPRESENT_INTERVAL_ONE},
        {true, false, true, 60, 2, 0, D3DPRESENT_INTERVAL_IMMEDIATE},
        {true, false, true, 60, 0, 0, D3DPRESENT_INTERVAL_DEFAULT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZKResolution::ChoosePresentationInterval(c.pacing, c.adaptive, c.windowed, c.refresh, c.type,
                                                           c.lastMode),
                  c.interval)
            << c.pacing << c.adaptive << c.windowed << " " << c.refresh << " " << c.type;
    }
    // Type 6 is one past the largest accepted value. It panics in all four combinations, so
    // neither the windowed nor the paced path lets it through.
    for (const bool windowed : {false, true}) {
        for (const bool pacing : {false, true}) {
            EXPECT_EQ(ZKTest::PanicText([&] {
                          ZKResolution::ChoosePresentationInterval(pacing, false, windowed, 60, 6, 0);
                      }),
                      "invalid presentIntervalType.");
        }
    }
    EXPECT_EQ(ZKResolution::GetFramesPerPresentation(0), 1);
    EXPECT_EQ(ZKResolution::GetFramesPerPresentation(3), 3);
    EXPECT_EQ(ZKResolution::GetFramesPerPresentation(5), 0);
}

// Entry i of the ramp is i * 256: entry 1 is 256, entry 128 is 0x8000, and entry 255 is 0xFF00,
// not 0xFFFF. The three channels are alike, so the checks are spread over them.
TEST(ZKResolutionTest, LinearGammaRampEndsBelowFullScale) {
    zk_uint16 red[256], green[256], blue[256];
    ZKResolution::MakeLinearGammaRamp(red, green, blue);
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(green[1], 256);
    EXPECT_EQ(blue[255], 0xFF00);
    // A new resolution object starts with the linear ramp.
    ZKResolution fresh;
    fresh.GetGammaRamp(red, green, blue);
    EXPECT_EQ(red[1], 256);
    EXPECT_EQ(green[128], 0x8000);
    EXPECT_EQ(blue[255], 0xFF00);
}

// Present takes a mode that decides whether anything is shown, while PresentNow takes no mode and
// presents. The resolution object follows the working device: it is initialised with it and
// cleared when that device goes.
TEST_F(ZKDrawDeviceTest, PresentModesAndGamma) {
    ASSERT_NE(MakeDevice(FullScreenParams()), nullptr);
    ZKResolution* resolution = ZKResolution::GetInstance();
    EXPECT_TRUE(resolution->IsInitialized());
    EXPECT_EQ(resolution->GetRefreshRate(), 60);
    const zk_uint32 presents = m_device->GetPresentCount();
    EXPECT_EQ(m_device->Present(0, nullptr, nullptr), 0);
    EXPECT_EQ(m_device->Present(2, nullptr, nullptr), 0);  // mode 2: nothing presented
    EXPECT_EQ(m_device->GetPresentCount(), presents + 1);
    EXPECT_EQ(d3dt::GetCounters().presents, 1);
    // The mode is remembered even when nothing was presented, although the presentation count did
    // not move.
    EXPECT_EQ(resolution->GetLastMode(), 2);
    EXPECT_TRUE(m_device->PresentNow(nullptr));
    EXPECT_EQ(d3dt::GetCounters().presents, 2);

    zk_uint16 ramp[3][256];
    // A falling ramp is easy to tell from the linear default: its entry 0 is 65535 where the
    // default has 0.
    for (int i = 0; i < 256; ++i) ramp[0][i] = ramp[1][i] = ramp[2][i] = static_cast<zk_uint16>(65535 - i);
    EXPECT_EQ(m_device->SetGammaRamp(ramp[0], ramp[1], ramp[2]), resolution);
    D3DGAMMARAMP deviceRamp{};
    m_device->GetD3DDevice()->GetGammaRamp(0, &deviceRamp);  // full screen: the device shows it
    EXPECT_EQ(deviceRamp.red[0], 65535);
    EXPECT_TRUE(resolution->IsGammaDirty());
    // A device that never came up leaves the working one's resolution object alone.
    auto* idle = NewGfxObject<ZKDrawDevice>(&m_allocator, static_cast<ZKSDObjectFactory*>(nullptr));
    // Taking and dropping a reference destroys this device without it having been initialised. Its
    // teardown must leave the shared resolution object and the thread-local system alone, since
    // another device is still using them.
    idle->AddRef();
    idle->Unref();
    EXPECT_TRUE(resolution->IsInitialized());
    EXPECT_TRUE(ZKGraphicsThreadLocalSystem::IsInitialized());
    DropDevice();
    EXPECT_FALSE(resolution->IsInitialized());
}

// Checks the pure lookups behind the state setters: wrapper values to Direct3D values, wrapper
// slots to sampler numbers, and which render states have a native counterpart.
TEST(ZKDeviceStateTableTest, TranslationsAndSamplerNumbers) {
    struct Case {
        // The translators share one signature, so a single table can drive them all through a
        // function pointer.
        zk_uint32 (*translate)(zk_uint32);
        zk_uint32 value;
        zk_uint32 expected;
    };
    // Wrapper values start at 0, and the rows favour the ends of each range. Blend factors, for
    // example, run to 12, so 13 must give kInvalidDeviceValue, and 0xFFFFFFFF checks that a huge
    // value is refused instead of being used as an index.
    const Case cases[] = {
        {TranslateCull, 0, D3DCULL_NONE},
        {TranslateCull, 3, kInvalidDeviceValue},
        {TranslateFill, 0, D3DFILL_POINT},
        {TranslateShade, 1, D3DSHADE_GOURAUD},
        {TranslateShade, 2, kInvalidDeviceValue},
        {TranslateComparison, 0, D3DCMP_NEVER},
        {TranslateComparison, 7, D3DCMP_ALWAYS},
        {TranslateStencilOperation, 3, D3DSTENCILOP_INVERT},
        {TranslateStencilOperation, 4, D3DSTENCILOP_INCRSAT},
        {TranslateStencilOperation, 7, D3DSTENCILOP_DECR},
        {TranslateBlendOperation, 2, D3DBLENDOP_REVSUBTRACT},
        {TranslateBlendFactor, 10, D3DBLEND_SRCALPHASAT},
        {TranslateBlendFactor, 11, D3DBLEND_BLENDFACTOR},
        {TranslateBlendFactor, 12, D3DBLEND_INVBLENDFACTOR},
        {TranslateBlendFactor, 13, kInvalidDeviceValue},
        {TranslateBlendFactor, 0xFFFFFFFFu, kInvalidDeviceValue},
        {TranslateTextureAddress, 4, D3DTADDRESS_MIRRORONCE},
        {TranslateFilter, 4, D3DTEXF_GAUSSIANQUAD},
        {TranslateFilter, 5, kInvalidDeviceValue},
    };
    for (const Case& c : cases) EXPECT_EQ(c.translate(c.value), c.expected) << c.value;
    EXPECT_EQ(DeviceSamplerOf(15), 15u);
    EXPECT_EQ(DeviceSamplerOf(16), D3DVERTEXTEXTURESAMPLER0);
    EXPECT_EQ(DeviceSamplerOf(19), D3DVERTEXTEXTURESAMPLER3);
    // Slots outside 0 to 19 map to 0, which is also the number of a real sampler. The result alone
    // cannot reveal a bad slot, so the range has to be checked before the lookup, as
    // SetSamplerState does by refusing slot 20.
    EXPECT_EQ(DeviceSamplerOf(20), 0u);
    EXPECT_EQ(DeviceSamplerOf(-1), 0u);
    // Render states 19 to 21, 34 to 40 and 61 to 86 have no device state; 41 has one but keeps
    // the device's default at reset.
    EXPECT_FALSE(ZKDeviceStateTable::HasDeviceRenderState(20));
    EXPECT_FALSE(ZKDeviceStateTable::HasDeviceRenderState(81));
    EXPECT_EQ(ZKDeviceStateTable::DeviceRenderState(41), D3DRS_CLIPPLANEENABLE);
    // State 41 can be set on the device, but a reset of the states skips it. Having a native state
    // and being reset are therefore two separate questions.
    EXPECT_FALSE(ZKDeviceStateTable::IsResetOnDevice(41));
    EXPECT_EQ(ZKDeviceStateTable::DeviceRenderState(60), D3DRS_COLORWRITEENABLE3);
    // A null device is answered with an error code and is not dereferenced, even for a state that
    // does have a native counterpart.
    EXPECT_EQ(ZKDeviceStateTable::SetRenderState(nullptr, 0, 0), D3DERR_INVALIDCALL);
}

}  // namespace ZKDrawDeviceTestSupport
