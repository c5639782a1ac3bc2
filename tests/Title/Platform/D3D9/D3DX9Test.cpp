// The helper library over a headless device: texture sizes and level chains as the device's
// capabilities ask, the compiler's call-log line, and device-made resources answering their
// device and leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Platform/D3D9/HeadlessDeviceTest.h"

namespace D3DX9Test {

namespace testing = plat::d3d9::testing;

class D3DX9Fixture : public HeadlessDeviceTestSupport::HeadlessDeviceTest {
protected:
    D3DX9Fixture() : HeadlessDeviceTest(640, 480, true) {}
};

TEST_F(D3DX9Fixture, TexturesReadZeroAsOneAndDefaultLevelsAsTheWholeChain) {
    // Each row pairs the size and levels asked for with what the texture must report. A full chain
    // halves the larger edge down to 1 and counts both ends: 16 x 4 goes 16, 8, 4, 2, 1, which
    // makes 5 levels, while 0 x 0 reads as 1 x 1 with one level.
    const struct {
        UINT width, height, levels;
        UINT madeWidth, madeHeight, madeLevels;
    } cases[] = {
        {0, 0, 0, 1, 1, 1},
        {16, 4, 0, 16, 4, 5},
        {16, 4, D3DX_DEFAULT, 16, 4, 5},
        {16, 4, 9, 16, 4, 5},  // more than the chain holds
        {100, 60, 2, 100, 60, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTexture(m_device, c.width, c.height, c.levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &texture),
                  D3D_OK);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.madeWidth);
        EXPECT_EQ(desc.Height, c.madeHeight);
        EXPECT_EQ(texture->GetLevelCount(), c.madeLevels);
        // GetDevice hands out a counted reference, so owner needs a Release of its own or the
        // device would outlive the test.
        IDirect3DDevice9* owner = nullptr;
        ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
        EXPECT_EQ(owner, m_device);
        owner->Release();
        texture->Release();
    }

    IDirect3DVolumeTexture9* volume = nullptr;
    // The height of 0 becomes 1 and the chain follows the largest edge: 8, 4, 2, 1 gives 4 levels.
    ASSERT_EQ(D3DXCreateVolumeTexture(m_device, 8, 0, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume), D3D_OK);
    D3DVOLUME_DESC volumeDesc{};
    ASSERT_EQ(volume->GetLevelDesc(0, &volumeDesc), D3D_OK);
    EXPECT_EQ(volumeDesc.Height, 1u);
    EXPECT_EQ(volume->GetLevelCount(), 4u);
    volume->Release();
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTexture(m_device, 0, D3DX_DEFAULT, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 1u);
    cube->Release();

    // Starts null and passes through both refused calls, so the null check at the end shows that
    // neither left a texture in it. The second is refused because a render target cannot live in
    // the managed pool.
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTexture(m_device, 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DX9Fixture, SizesFollowThePowerOfTwoCapabilityAndTheLimit) {
    D3DCAPS9 caps = testing::DefaultCaps();
    caps.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    caps.MaxTextureWidth = 64;
    testing::SetCaps(caps);
    // A full chain rounds the height of 60 up to 64. The width of 100 is past the limit and comes
    // out as 64 in both rows.
    const struct {
        UINT levels;
        UINT width, height;
    } cases[] = {{0, 64, 64}, {1, 64, 60}};  // one level may keep a size that is not a power of two
    for (const auto& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTexture(m_device, 100, 60, c.levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.width) << c.levels;
        EXPECT_EQ(desc.Height, c.height) << c.levels;
        texture->Release();
    }
}

TEST_F(D3DX9Fixture, TheCompilerLogsItsEntryAndProfileAndItsCodeMakesAShader) {
    testing::SetCallLogging(true);
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCompileShader("x", 1, nullptr, nullptr, "VertexMain", "vs_2_0", 0, &code, &errors, nullptr), D3D_OK);
    // Released before the next call is given the same variable, or this buffer could no longer be
    // reached.
    code->Release();
    EXPECT_TRUE(FAILED(D3DXCompileShader("x", 1, nullptr, nullptr, "VertexMain", "", 0, &code, &errors, nullptr)));
    // Read after both compiles, because the refused one must be logged too. The searches compare
    // whole entries, so quotes and spacing count.
    const std::vector<std::string> log = testing::CallLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "D3DXCompileShader(VertexMain, \"vs_2_0\")"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "D3DXCompileShader(VertexMain, \"\")"), log.end());
    ASSERT_NE(errors, nullptr);
    errors->Release();
    ASSERT_EQ(D3DXCompileShader("x", 1, nullptr, nullptr, "VertexMain", "vs_2_0", 0, &code, nullptr, nullptr), D3D_OK);
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
    code->Release();
    // The code buffer is already released here, so the entry and profile must be known to the
    // shader without it.
    EXPECT_EQ(testing::ShaderEntry(shader), "VertexMain");
    EXPECT_EQ(testing::ShaderProfile(shader), "vs_2_0");
    shader->Release();
}

// A reference to the device's back buffer that outlives the device answers no device rather
// than the freed one.
TEST_F(D3DX9Fixture, ABackBufferHeldPastTheDeviceAnswersNoDevice) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // The count reaches 0 while the back buffer is still held, so a surface reference does not
    // keep the device alive.
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    // An arbitrary non-null value that is never dereferenced: finding null afterwards proves that
    // GetDevice wrote to it.
    IDirect3DDevice9* owner = reinterpret_cast<IDirect3DDevice9*>(this);
    EXPECT_EQ(backBuffer->GetDevice(&owner), D3DERR_INVALIDCALL);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(backBuffer->Release(), 0u);
}

}  // namespace D3DX9Test
