// The headless graphics adapter: its mode table per format, its errors and its object count.
#include <gtest/gtest.h>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9AdapterTest {

namespace testing = plat::d3d9::testing;

// The adapter's table, desktop mode and failure switches are shared by the whole process, so they
// are reset on both sides of a test.
class D3D9AdapterFixture : public ::testing::Test {
protected:
    void SetUp() override { testing::Reset(); }
    void TearDown() override { testing::Reset(); }
};

TEST_F(D3D9AdapterFixture, TheDefaultAdapterOffersTwoModesInTheTwo32BitFormatsOnly) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(testing::LiveObjectCount(), 1);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Width, 1920u);
    EXPECT_EQ(desktop.Height, 1080u);

    const struct {
        D3DFORMAT format;
        UINT count;
    } formats[] = {{D3DFMT_A1R5G5B5, 0}, {D3DFMT_A2R10G10B10, 0}, {D3DFMT_A8R8G8B8, 2},
                   {D3DFMT_R5G6B5, 0},   {D3DFMT_X1R5G5B5, 0},    {D3DFMT_X8R8G8B8, 2}};
    // A format with count 0 skips the inner loop; for the two others index 0 is the 1280 mode and
    // index 1 the 1920 one.
    for (const auto& f : formats) {
        ASSERT_EQ(d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, f.format), f.count) << f.format;
        for (UINT i = 0; i < f.count; ++i) {
            D3DDISPLAYMODE mode{};
            ASSERT_EQ(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, f.format, i, &mode), D3D_OK);
            EXPECT_EQ(mode.Format, f.format);
            EXPECT_EQ(mode.RefreshRate, 60u);
            EXPECT_EQ(mode.Width, i == 0 ? 1280u : 1920u);
        }
    }
    D3DDISPLAYMODE mode{};
    // Index 2 is one past the last of two modes, and adapter 1 does not exist because the count is
    // 1.
    EXPECT_EQ(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, 2, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 0u);
    EXPECT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, nullptr), D3DERR_INVALIDCALL);

    // The count goes from 1 to 2, so the first release answers 1 and the second ends the object.
    d3d->AddRef();
    EXPECT_EQ(d3d->Release(), 1u);
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(testing::LiveObjectCount(), 0);
}

TEST_F(D3D9AdapterFixture, TestsReplaceTheTableAndCanTakeTheAdapterAway) {
    testing::SetAdapterModes({{800, 600, 75, D3DFMT_R5G6B5}});
    // The desktop mode is held apart from the table: the table still lists one mode while the
    // current mode is not available.
    testing::ClearDesktopMode();
    IDirect3D9* d3d = Direct3DCreate9(32);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    ASSERT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3DERR_NOTAVAILABLE);
    d3d->Release();

    EXPECT_EQ(Direct3DCreate9(31), nullptr);  // only the interface version the game was built for
    // The version is the accepted one here, so the null comes from the switch alone.
    testing::SetCreateFails(true);
    EXPECT_EQ(Direct3DCreate9(32), nullptr);
    // Neither refused creation may leave an object counted as alive.
    EXPECT_EQ(testing::LiveObjectCount(), 0);
}

}  // namespace D3D9AdapterTest
