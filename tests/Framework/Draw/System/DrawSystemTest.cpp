// The draw system over the headless device: the frame protocol and its panics, screen targets and
// the letterbox, display modes, the render-target stacks, the default textures, deferred release
// and the gamma ramp of the brightness setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKResolution.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace DrawSystemTest {

namespace d3dt = plat::d3d9::testing;

// Runs the real draw system on a headless Direct3D 9 device whose counters, call log and recorded
// draws the tests read back. The fixture resets that device around each test and turns panics into
// exceptions, so a broken rule can be compared by its text. Most tests initialise a small windowed
// system from the parameters built here, then drive it by whole frames: lock, begin, end, present,
// unlock. Adapter and desktop modes are set on the headless device before the system starts or
// changes mode, since they decide which sizes it can take.
DrawSystemCreationParams Windowed(zk_int32 width = 64, zk_int32 height = 64) {
    DrawSystemCreationParams params;
    params.width = width;
    params.height = height;
    params.windowed = 1;
    return params;
}

class DrawSystemFixture : public ::testing::Test {
protected:
    // The panic mode is global to the process, so the old value is saved here and put back in
    // TearDown. Without the exception mode PanicOf would have nothing to catch.
    void SetUp() override {
        d3dt::Reset();
        m_savedPanicMode = ZKKR::GetPanicMode();
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    }
    void TearDown() override {
        // The system must give up its device objects before the headless device is reset beneath
        // it. Tests that finalise on their own, or whose start fails, leave nothing to do here.
        if (system.IsCreated()) system.Finalize();
        ZKKR::SetPanicMode(m_savedPanicMode);
        d3dt::Reset();
    }

    // Runs one whole frame on the calling thread.
    void Frame() {
        // BeginScene and EndScene panic for a thread without the lock. The guard spans Present too
        // and lets go at the end of the function.
        DrawSystemLock lock(&system);
        system.BeginScene();
        system.EndScene();
        system.Present();
    }

    // The panic text fn raises, or "" when it raises none.
    template <class Fn>
    static std::string PanicOf(Fn fn) {
        try {
            fn();
        } catch (const corvale2::ZKPanicException& e) {
            // Returned from inside the handler, so the text is copied into the string before the
            // exception object goes away.
            return e.what();
        }
        return "";
    }

    DrawSystem system;

private:
    zk_int32 m_savedPanicMode = 0;
};

TEST_F(DrawSystemFixture, FramesPresentWithBalancedScenesAndInstallTheSystem) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    EXPECT_EQ(GetDrawSystem(), &system);
    EXPECT_EQ(ZKGR::GetCurrentDrawDevice(), system.GetDevice());
    EXPECT_EQ(system.GetAvailableTextureMemory(), 512u << 20);
    // The seven sampler presets live in the system's table while it runs.
    for (int i = 0; i < RenderUtilities::kSamplerPresetCount; ++i)
        EXPECT_NE(RenderUtilities::GetSamplerPresets()[i], nullptr) << i;
    // Drops whatever Initialize may have drawn, so that the count below belongs to the three
    // frames alone.
    d3dt::ClearMemoryDraws();
    for (int i = 0; i < 3; ++i) Frame();
    const d3dt::Counters counters = d3dt::GetCounters();
    EXPECT_EQ(counters.presents, 3);
    EXPECT_EQ(counters.beginScenes, counters.endScenes);
    // In a window every frame ends with the colour-control quad: a strip of two triangles.
    const std::vector<d3dt::MemoryDraw> draws = d3dt::MemoryDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    // Six floats to a vertex, 6 x 4 = 24 bytes. The corner test below relies on this layout.
    EXPECT_EQ(draws[0].stride, 24u);
    // The screen target is back to the back buffer after the frame.
    EXPECT_EQ(system.GetCurrentRenderTarget(), nullptr);
    system.Finalize();
    // Only the difference is checked, because GetDrawSystem may still return some other system
    // once this one has gone.
    EXPECT_NE(GetDrawSystem(), &system);
    EXPECT_EQ(ZKGR::GetCurrentDrawDevice(), nullptr);
    // Counts what the headless device still has alive, so one reference left behind by the system
    // would make this fail.
    EXPECT_EQ(d3dt::LiveObjectCount(), 0);
    EXPECT_EQ(RenderUtilities::GetSamplerPresets()[0], nullptr);
}

TEST_F(DrawSystemFixture, TheWindowFrameEndsWithTheColourControlOfTheBrightness) {
    d3dt::SetCallLogging(true);
    ASSERT_TRUE(system.Initialize(Windowed()));
    d3dt::SetCallLogging(false);
    // Both control programs come from their sources, entry "main".
    int compiled = 0;
    // The comparison binds tighter than +=, so each line that starts with the text adds 1 and any
    // other adds 0. Asking rfind to search from position 0 makes it a test of the prefix.
    for (const std::string& line : d3dt::CallLog()) compiled += line.rfind("D3DXCompileShader(main", 0) == 0;
    EXPECT_EQ(compiled, 2);
    system.SetBrightness(0);
    Frame();
    // The quad loaded exponent, scale and offset into c0 to c2, each with the next stored value
    // as its fourth.
    float constants[12] = {};
    ASSERT_EQ(system.GetDevice()->GetD3DDevice()->GetPixelShaderConstantF(0, constants, 3), D3D_OK);
    // The exponent falls by 0.004 for each step of brightness: 0 gives 0.8 + 0.4 = 1.2, 50 gives
    // 1.0, which leaves colours alone, and 100 gives 0.8.
    const float exponent = 0.8f + 100 * 0.004f;
    // Read in fours: c0 is the exponent three times and then the first scale, c1 is the scale 1
    // three times and then the first offset, c2 is the offset 0 three times and then a 1.
    const float expected[12] = {exponent, exponent, exponent, 1, 1, 1, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(constants[i], expected[i]) << "constant " << i;
}

TEST_F(DrawSystemFixture, TheColourControlQuadCoversTheWindowNotTheLargerScreenTarget) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    // The screen targets round the window's 62x61 up to 64x64.
    system.ResizeBackBuffer(62, 61);
    d3dt::ClearMemoryDraws();
    Frame();
    const std::vector<d3dt::MemoryDraw> draws = d3dt::MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u * 24u);
    // The last vertex: x 2(W - 0.5)/W - 1, y 1 - 2(H - 0.5)/H, texture coordinate (W / 64, H / 64).
    float corner[6] = {};
    // The fourth vertex starts at byte 3 x 24 = 72. Its floats 0 and 1 are the position and 4 and
    // 5 the texture coordinate; 2 and 3 are not compared.
    std::memcpy(corner, draws[0].vertices.data() + 3 * 24, sizeof(corner));
    EXPECT_FLOAT_EQ(corner[0], 2.0f * 61.5f / 62.0f - 1.0f);
    EXPECT_FLOAT_EQ(corner[1], 1.0f - 2.0f * 60.5f / 61.0f);
    // 62 / 64 = 0.96875 and 61 / 64 = 0.953125. A coordinate of 1 would stretch the unused border
    // of the target into the window.
    EXPECT_FLOAT_EQ(corner[4], 62.0f / 64.0f);
    EXPECT_FLOAT_EQ(corner[5], 61.0f / 64.0f);
}

// Records the stretch copies it is asked for.
class StretchRecorder : public IDrawContext {
public:
    // Keeps the rectangle pointers and not their contents, which lets the test check that the
    // caller's own rectangles are passed through. They must therefore live as long as the record
    // is read.
    bool StretchRect(ZKGR::ZKSurface* source, const RECT* sourceRect, ZKGR::ZKSurface* destination,
                     const RECT* destinationRect, zk_int32 filter) override {
        copies.push_back({source, sourceRect, destination, destinationRect, filter});
        return true;
    }
    struct Copy {
        ZKGR::ZKSurface* source;
        const RECT* sourceRect;
        ZKGR::ZKSurface* destination;
        const RECT* destinationRect;
        zk_int32 filter;
    };
    std::vector<Copy> copies;
};

TEST_F(DrawSystemFixture, FiltersCopyTheScreenIntoTheScreenTextureThroughTheirContext) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    ASSERT_NE(system.GetScreenTexture(), nullptr);
    DrawSystemLock lock(&system);
    // The screen colour surface is the current target only while a scene is open; after the frame
    // the current target is null. The copy is therefore asked for between BeginScene and EndScene.
    system.BeginScene();
    StretchRecorder context;
    const RECT from{0, 0, 32, 32};
    const RECT to{0, 0, 16, 16};
    system.CopyScreenToTexture(&context, &from, &to);
    ASSERT_EQ(context.copies.size(), 1u);
    const StretchRecorder::Copy& copy = context.copies[0];
    EXPECT_EQ(copy.source, system.GetCurrentRenderTarget());  // the screen colour surface
    EXPECT_EQ(copy.destination, system.GetScreenTexture()->GetSurface(0));
    EXPECT_EQ(copy.sourceRect, &from);
    EXPECT_EQ(copy.destinationRect, &to);
    EXPECT_EQ(copy.filter, 2);  // linear
    // With no context there is nothing to copy through, and the call just has to return.
    system.CopyScreenToTexture(nullptr, &from, &to);
    system.EndScene();
}

TEST_F(DrawSystemFixture, InitializeFailsWhenTheDeviceCannotBeCreated) {
    // Applies to the next device creation only, which is why the second Initialize in this test
    // can succeed without a reset.
    d3dt::FailNextCreateDevice(D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(system.Initialize(Windowed()));
    EXPECT_FALSE(system.IsCreated());
    EXPECT_EQ(system.GetDevice(), nullptr);
    EXPECT_NE(GetDrawSystem(), &system);
    // Nothing half-made blocks a later start.
    EXPECT_TRUE(system.Initialize(Windowed()));
}

TEST_F(DrawSystemFixture, FrameProtocolBreachesPanic) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    // The text asks the caller to call Lock first. The other Japanese texts here say that Begin
    // and EndScene do not match, that BeginScene came before EndScene, and that Finalize must be
    // called without the lock held.
    const std::string notLocked = "事前にLockを呼び出してください";
    EXPECT_EQ(PanicOf([&] { system.BeginScene(); }), notLocked);
    EXPECT_EQ(PanicOf([&] { system.EndScene(); }), notLocked);
    {
        DrawSystemLock lock(&system);
        // The lock is held now, so this reaches the next rule: an EndScene needs an open scene.
        // The refused call must leave the state as it was, or the BeginScene after it would fail.
        EXPECT_EQ(PanicOf([&] { system.EndScene(); }), "Begin/EndScene不一致！");
        system.BeginScene();
        EXPECT_EQ(PanicOf([&] { system.BeginScene(); }), "EndSceneの前にBeginSceneが呼ばれました！");
        // Another thread does not hold the lock even while this one does.
        std::string other;
        // The panic is caught inside the thread, as an exception leaving a thread function ends
        // the process. Joining at once means the string is read only after the thread has written
        // it.
        std::thread([&] { other = PanicOf([&] { system.EndScene(); }); }).join();
        EXPECT_EQ(other, notLocked);
        // The device itself refuses a caller without the lock while the frame is open.
        std::thread([&] {
            other = PanicOf([&] { system.GetDevice()->GetD3DDevice()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); });
        }).join();
        EXPECT_EQ(other, "IDirect3DDevice9 called during a frame by a thread that does not hold the draw lock");
        system.EndScene();
        // The lock is recursive: a nested hold keeps the owner.
        system.Lock();
        EXPECT_TRUE(system.IsLockedByCurrentThread());
        // Gives back one of two holds. The guard's own hold remains, so the thread is still the
        // owner.
        system.Unlock();
        EXPECT_TRUE(system.IsLockedByCurrentThread());
        // Finalize is refused while the caller holds the lock, and the system stays up. The same
        // call succeeds once the block has ended and the guard has let go.
        EXPECT_EQ(PanicOf([&] { system.Finalize(); }), "Lockしていない状態で DrawSystem::Finalize を呼んでください");
    }
    EXPECT_FALSE(system.IsLockedByCurrentThread());
    system.Finalize();
    EXPECT_FALSE(system.IsCreated());
}

TEST(DrawSystemLetterbox, SixteenByNineInsideTheBackBuffer) {
    struct Case {
        zk_int32 width, height;
        DrawLetterbox box;
    };
    // The box fields are width, height, top and left. At 2560x1080 the height limits the picture:
    // 1080 x 16 / 9 = 1920, leaving (2560 - 1920) / 2 = 320 on the left. At 1920x1200 the width
    // limits it: 1920 x 9 / 16 = 1080, leaving (1200 - 1080) / 2 = 60 on top.
    const Case cases[] = {
        {2560, 1080, {1920, 1080, 0, 320}},
        {1920, 1200, {1920, 1080, 60, 0}},
        {1280, 720, {1280, 720, 0, 0}},
    };
    for (const Case& c : cases) {
        const DrawLetterbox box = DrawSystem::ComputeLetterbox(c.width, c.height);
        EXPECT_EQ(box.width, c.box.width) << c.width << "x" << c.height;
        EXPECT_EQ(box.height, c.box.height) << c.width << "x" << c.height;
        EXPECT_EQ(box.top, c.box.top) << c.width << "x" << c.height;
        EXPECT_EQ(box.left, c.box.left) << c.width << "x" << c.height;
    }
}

TEST_F(DrawSystemFixture, FullScreenSizesTheScreenByTheLetterboxAndCopiesIntoIt) {
    // The mode has to be listed before Initialize, since full screen can only use a size the
    // adapter offers.
    d3dt::SetAdapterModes({{2560, 1080, 60, D3DFMT_X8R8G8B8}});
    d3dt::SetDesktopMode({2560, 1080, 60, D3DFMT_X8R8G8B8});
    DrawSystemCreationParams params = Windowed(2560, 1080);
    params.windowed = 0;
    ASSERT_TRUE(system.Initialize(params));
    // The screen target takes the size of the letterbox and not that of the 2560-wide back buffer.
    EXPECT_EQ(system.GetScreenWidth(), 1920);
    EXPECT_EQ(system.GetScreenHeight(), 1080);
    EXPECT_EQ(system.GetLetterbox().left, 320);
    d3dt::SetCallLogging(true);
    Frame();
    d3dt::SetCallLogging(false);
    // Looks for a single logged call that both used the linear filter and succeeded. A failed copy
    // is logged as well, so the name alone would not be enough.
    bool stretched = false;
    for (const std::string& line : d3dt::CallLog())
        if (line.rfind("StretchRect(", 0) == 0 && line.find("LINEAR") != std::string::npos &&
            line.find("D3D_OK") != std::string::npos)
            stretched = true;
    EXPECT_TRUE(stretched);
    EXPECT_EQ(d3dt::GetCounters().presents, 1);
}

TEST_F(DrawSystemFixture, ScreenModeChangesResizeTheScreenTargets) {
    d3dt::SetAdapterModes({{2560, 1080, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}});
    d3dt::SetDesktopMode({2560, 1080, 60, D3DFMT_X8R8G8B8});
    ASSERT_TRUE(system.Initialize(Windowed(1280, 720)));
    // Stored for later: the system is still windowed at 1280x720, and the size is taken up by the
    // ChangeScreenMode call that asks for full screen.
    system.SetFullScreenSize(2560, 1080);
    zk_int32 width = 0, height = 0;
    ASSERT_TRUE(system.ChangeScreenMode(&width, &height, 0, 0, true));
    // The size written back is that of the mode, 2560, while the screen target is the 1920 that
    // fits inside it.
    EXPECT_EQ(width, 2560);
    EXPECT_EQ(system.GetScreenWidth(), 1920);
    Frame();
    EXPECT_EQ(d3dt::GetCounters().presents, 1);
    ASSERT_TRUE(system.ChangeScreenMode(&width, &height, 0, 0, false));
    // Going back to a window restores the size the window had before, and the side bars go with
    // it.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(system.GetScreenWidth(), 1280);
    EXPECT_EQ(system.GetLetterbox().left, 0);
    system.ResizeBackBuffer(998, 601);
    // Both sides are rounded up to a multiple of four: 998 becomes 1000 and 601 becomes 604.
    EXPECT_EQ(system.GetScreenWidth(), 1000);
    EXPECT_EQ(system.GetScreenHeight(), 604);
    // The device keeps the exact window size, and the next frame keeps the resized targets.
    EXPECT_EQ(system.GetDevice()->GetPresentParameters().BackBufferWidth, 998u);
    EXPECT_EQ(system.GetDevice()->GetPresentParameters().BackBufferHeight, 601u);
    Frame();
    EXPECT_EQ(system.GetScreenWidth(), 1000);
    EXPECT_EQ(system.GetScreenHeight(), 604);
    // A size the adapter does not list leaves the mode alone.
    system.SetFullScreenSize(1920, 1080);
    // Only 2560x1080 and 1280x720 are listed, so 1920x1080 is refused and the screen keeps the
    // 1000 of the last resize.
    EXPECT_FALSE(system.ChangeScreenMode(&width, &height, 0, 0, true));
    EXPECT_EQ(system.GetScreenWidth(), 1000);
    // A reset tells the system the adapter's refresh rate.
    d3dt::SetDesktopMode({2560, 1080, 59, D3DFMT_X8R8G8B8});
    // This size already is a multiple of four. The call is here for the reset it causes, which is
    // when the new desktop rate of 59 is read.
    system.ResizeBackBuffer(1000, 604);
    EXPECT_EQ(system.GetRefreshRate(), 59);
    // A mode the application set on the device directly is taken up at the next frame.
    const D3DDISPLAYMODE mode{2560, 1080, 60, D3DFMT_X8R8G8B8};
    ASSERT_TRUE(system.GetDevice()->ChangeDisplayMode(&mode, false));
    Frame();
    EXPECT_EQ(system.GetScreenWidth(), 1920);
    EXPECT_EQ(system.GetLetterbox().left, 320);
    // One for each of the three frames run in this test, so neither a mode change nor a resize
    // presented anything by itself.
    EXPECT_EQ(d3dt::GetCounters().presents, 3);
}

TEST_F(DrawSystemFixture, FindDisplayModePrefersSixtyThenFiftyNine) {
    struct Mode {
        UINT rate;
        D3DFORMAT format;
    };
    struct Case {
        std::vector<Mode> modes;
        bool found;
        zk_int32 rate;
        zk_int32 format;  // surface format index
    };
    const D3DFORMAT x8 = D3DFMT_X8R8G8B8;
    // The colour depth is weighed before the rate: a 16-bit mode at 60 loses to a 32-bit one at
    // 59. Among the 32-bit formats the rate decides, whichever format it comes with, and a lone 75
    // counts as not found. The last number is the surface format index expected for the winner, 7
    // for X8R8G8B8 and 8 for A2R10G10B10.
    const Case cases[] = {
        {{{59, x8}, {60, x8}, {75, x8}}, true, 60, 7},
        {{{75, x8}, {59, x8}}, true, 59, 7},
        {{{75, x8}}, false, 0, 0},
        // The 32-bit formats share one class above the 16-bit ones.
        {{{60, D3DFMT_R5G6B5}, {59, x8}}, true, 59, 7},
        {{{59, D3DFMT_A2R10G10B10}, {60, x8}}, true, 60, 7},
        {{{60, D3DFMT_A2R10G10B10}, {59, x8}}, true, 60, 8},
    };
    for (const Case& c : cases) {
        std::vector<D3DDISPLAYMODE> modes;
        for (const Mode& m : c.modes) modes.push_back({1920, 1080, m.rate, m.format});
        // Added last but expected first in the list of sizes, which shows that the list is sorted.
        // The several rates of 1920x1080 give one entry there, and the size is listed even when 75
        // is its only rate.
        modes.push_back({1280, 720, 60, x8});
        d3dt::SetAdapterModes(modes);
        ASSERT_TRUE(system.Initialize(Windowed()));
        DrawDisplayMode mode{};
        EXPECT_EQ(system.FindDisplayMode(&mode, 1920, 1080), c.found) << c.modes.size() << " modes, first " << c.modes[0].rate;
        if (c.found) {
            EXPECT_EQ(mode.refreshRate, c.rate);
            EXPECT_EQ(mode.format, c.format);
            EXPECT_EQ(mode.width, 1920);
        }
        std::vector<std::pair<zk_int32, zk_int32>> sizes;
        system.ListResolutions(sizes);
        EXPECT_EQ(sizes, (std::vector<std::pair<zk_int32, zk_int32>>{{1280, 720}, {1920, 1080}}));
        // Each case needs a fresh start with its own adapter modes, so the system is taken down
        // before the next Initialize.
        system.Finalize();
    }
}

TEST_F(DrawSystemFixture, ASixteenthRenderTargetPushFailsAndBindsNothing) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    DrawSystemLock lock(&system);
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    std::vector<ZKGR::ZKSurface*> surfaces;
    // One more than a stack holds. The first goes in through the immediate context and the next
    // fourteen through the system, which fills slot 0 with fifteen.
    for (int i = 0; i < 16; ++i) {
        auto* surface = ZKGR::NewGfxObject<ZKGR::ZKSurface>(allocator, system.GetDevice(), allocator);
        // The test takes a reference of its own on each surface, given back by the Unref at the
        // end, so that popping cannot destroy a surface still in use here.
        surface->AddRef();
        ASSERT_TRUE(surface->Create(8, 8, 6, 0, nullptr));
        surfaces.push_back(surface);
    }
    // The immediate context's target slots reach the same stacks.
    ASSERT_NE(system.GetImmediateContext(), nullptr);
    EXPECT_TRUE(system.GetImmediateContext()->PushRenderTarget(0, surfaces[0]));
    EXPECT_EQ(system.GetCurrentRenderTarget(), surfaces[0]);
    for (int i = 1; i < 15; ++i) EXPECT_TRUE(system.PushRenderTarget(0, surfaces[i]));
    EXPECT_FALSE(system.PushRenderTarget(0, surfaces[15]));
    EXPECT_FALSE(system.GetImmediateContext()->PushRenderTarget(0, surfaces[15]));
    // A refused push must leave the device as it was: the fifteenth surface is still bound, not
    // the sixteenth.
    EXPECT_EQ(system.GetDevice()->GetRenderTarget(0), surfaces[14]);
    // Direct3D 9 has at most four render targets, numbered 0 to 3, so 4 lies just past the end.
    EXPECT_FALSE(system.PushRenderTarget(4, surfaces[15]));
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(system.PopRenderTarget(0));
    // Fifteen pops match the fifteen pushes, so the refused ones left no entry behind. The target
    // bound before the first push is not an entry that can be popped.
    EXPECT_FALSE(system.PopRenderTarget(0));
    EXPECT_FALSE(system.PopDepthStencil());
    for (ZKGR::ZKSurface* surface : surfaces) surface->Unref();
}

TEST_F(DrawSystemFixture, ElevenOneTexelDefaultTextures) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    // Alpha is the top byte, then red, green and blue. The two entries with a zero alpha differ
    // only in colour, so a check by eye on a blended surface could confuse them.
    const zk_uint32 expected[DrawSystem::kDefaultTextureCount] = {
        0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFF800A80u, 0xFF010080u, 0xFF8080FFu,
        0x00FFFFFFu, 0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (zk_int32 i = 0; i < DrawSystem::kDefaultTextureCount; ++i) {
        ZKGR::ZKTexture2D* texture = system.GetDefaultTexture(i);
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_EQ(texture->GetWidth(), 1u);
        EXPECT_EQ(texture->GetHeight(), 1u);
        D3DLOCKED_RECT locked{};
        // One texel is read from the top level. The lock is read-only and is given back before the
        // comparison, so a mismatch does not leave the texture locked.
        ASSERT_EQ(texture->GetNativeTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        zk_uint32 texel = 0;
        std::memcpy(&texel, locked.pBits, sizeof(texel));
        texture->GetNativeTexture()->UnlockRect(0);
        EXPECT_EQ(texel, expected[i]) << i;
    }
    // The valid indices are 0 to 10, and both sides of that range give null instead of reading
    // past the table.
    EXPECT_EQ(system.GetDefaultTexture(11), nullptr);
    EXPECT_EQ(system.GetDefaultTexture(-1), nullptr);
}

TEST_F(DrawSystemFixture, TheErrorTextureAlternatesTheWhiteAndTheBlackDefaultTexture) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    MdlErrorTexture* error = system.GetErrorTexture();
    ASSERT_NE(error, nullptr);
    // Asks for the texture object again on each call, since the error texture swaps what it shows
    // and a pointer kept from before would hide the change.
    auto shown = [&] { return static_cast<Texture2D*>(error->GetTextureObject())->GetTexture2D(); };
    EXPECT_EQ(shown(), system.GetDefaultTexture(0));
    error->Update(0.6f);
    EXPECT_EQ(shown(), system.GetDefaultTexture(1));
    system.Finalize();
    EXPECT_EQ(system.GetErrorTexture(), nullptr);
    // The error texture shows textures that belong to the system. A zero count shows that it held
    // no reference that kept one of them alive past Finalize.
    EXPECT_EQ(d3dt::LiveObjectCount(), 0);
}

TEST_F(DrawSystemFixture, TextureFilesBecomeTexturesThroughTheInstalledSystem) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    struct Case {
        ZKTest::DdsKind kind;
        TextureKind made;
    };
    for (const Case& c : {Case{ZKTest::DdsKind::k2D, kTextureKind2D}, Case{ZKTest::DdsKind::kCube, kTextureKindCube}}) {
        ZKTest::DdsSpec spec;
        spec.kind = c.kind;
        const ZKTest::Bytes file = ZKTest::WriteDds(spec);
        // The resources reach the system only through GetDrawSystem.
        Texture* texture = CreateTextureFromMemory(nullptr, file.data(), static_cast<zk_uint32>(file.size()),
                                                   kTextureFileDetect);
        ASSERT_NE(texture, nullptr) << static_cast<int>(c.kind);
        EXPECT_EQ(texture->GetKind(), c.made);
        EXPECT_NE(texture->GetGraphicsTexture(), nullptr);
        // The reference from CreateTextureFromMemory belongs to the caller. It is given back
        // before TearDown finalises the system whose device the texture was made on.
        texture->Release();
    }
}

// Counts its own destruction.
class WatchedObject : public GraphicsObject {
public:
    explicit WatchedObject(bool* destroyed) : m_destroyed(destroyed) {}
    ~WatchedObject() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(DrawSystemFixture, DeferredReleaseLastsTwoEndScenesAndEndsInTheThird) {
    ASSERT_TRUE(system.Initialize(Windowed()));
    bool destroyed = false;
    // Starts with one reference, held by the test. DeferRelease takes another, so the Release that
    // follows does not destroy the object but leaves the system as its only owner.
    auto* object = new WatchedObject(&destroyed);
    system.DeferRelease(object);
    object->Release();  // the caller's own reference
    for (int end = 1; end <= 3; ++end) {
        // Taken anew for each frame, so the lock is dropped between frames as it would be in
        // normal use. The checks on both sides of EndScene show that BeginScene and Present free
        // nothing.
        DrawSystemLock lock(&system);
        system.BeginScene();
        EXPECT_FALSE(destroyed) << "before EndScene " << end;
        system.EndScene();
        EXPECT_EQ(destroyed, end == 3) << "after EndScene " << end;
        system.Present();
    }
    // Finalize lets go of what is still waiting.
    bool late = false;
    auto* pending = new WatchedObject(&late);
    system.DeferRelease(pending);
    pending->Release();
    // No frame has run since the object was deferred, so Finalize must empty the waiting list
    // whatever the age of its entries.
    system.Finalize();
    EXPECT_TRUE(late);
    // What is deferred to a system that does not run goes with the system.
    bool orphan = false;
    {
        // This system is never initialised, so it has no EndScene or Finalize to free the object.
        // Its destructor, at the end of the block, has to do it.
        DrawSystem stopped;
        auto* stray = new WatchedObject(&orphan);
        stopped.DeferRelease(stray);
        stray->Release();
        EXPECT_FALSE(orphan);
    }
    EXPECT_TRUE(orphan);
}

// The gamma ramp reaches the device in full screen; the device counts every ramp it is sent.
TEST_F(DrawSystemFixture, BrightnessBecomesOneGammaRampAtTheNextEndScene) {
    d3dt::SetAdapterModes({{1280, 720, 60, D3DFMT_X8R8G8B8}});
    d3dt::SetDesktopMode({1280, 720, 60, D3DFMT_X8R8G8B8});
    DrawSystemCreationParams params = Windowed(1280, 720);
    params.windowed = 0;
    ASSERT_TRUE(system.Initialize(params));
    auto sent = [] { return d3dt::GetCounters().gammaRamps; };
    // Entry i of a channel: (i / 255)^exponent x 255 x 256, truncated.
    auto entry = [](int i, float exponent) {
        // For i = 255 the power is 1, giving 255 x 256 = 65280 whatever the exponent. For i = 128
        // it gives about 37600 at exponent 0.8 and about 28500 at 1.2, so a brighter setting lifts
        // the middle and leaves both ends fixed.
        return static_cast<zk_uint16>(static_cast<zk_uint32>(std::pow(i / 255.0, double(exponent)) * 255.0 * 256.0));
    };
    // Starting the system may send ramps of its own, so the counts below are taken relative to
    // this one.
    const int start = sent();
    Frame();
    EXPECT_EQ(sent(), start);  // brightness 50 changes nothing
    system.SetBrightness(100);
    // At brightness 100 nothing is added to the base of 0.8. The first three values are the
    // exponents for red, green and blue.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(system.GetColourControl()[i], 0.8f);
    {
        DrawSystemLock lock(&system);
        system.BeginScene();
        // Neither SetBrightness nor BeginScene sends the ramp. It goes out in EndScene, and just
        // once for the change.
        EXPECT_EQ(sent(), start);
        system.EndScene();
        EXPECT_EQ(sent(), start + 1);
        system.Present();
    }
    D3DGAMMARAMP ramp{};
    ASSERT_TRUE(d3dt::LastGammaRamp(&ramp));
    for (const WORD* channel : {ramp.red, ramp.green, ramp.blue}) {
        EXPECT_EQ(channel[255], 65280);
        EXPECT_EQ(channel[0], 0);
        EXPECT_EQ(channel[128], entry(128, 0.8f));
    }
    Frame();
    EXPECT_EQ(sent(), start + 1);  // no change, no ramp
    system.SetBrightness(0);
    Frame();
    EXPECT_EQ(sent(), start + 2);
    ASSERT_TRUE(d3dt::LastGammaRamp(&ramp));
    // Back at 0 the exponent is 0.8 + 0.4 = 1.2. The entry must differ from the one at brightness
    // 100, which shows that a second ramp was built and not the first sent again.
    EXPECT_EQ(ramp.red[128], entry(128, 0.8f + 100 * 0.004f));
}

}  // namespace DrawSystemTest
