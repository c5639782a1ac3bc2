// What presentation asks of the headless device: Present's rectangles and window override kept
// for tests, the gamma ramp read back, the letterboxed copy of an off-screen image (bars cleared
// by rectangles, the image scaled linearly into the middle), and every state a full-screen pass
// saves readable and restorable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9PresentationTest {

namespace testing = plat::d3d9::testing;

// Every test starts from a new 8 x 4 windowed device with an automatic depth buffer, and holds one
// reference of its own on the back buffer. The size is small enough that the tests can spell out
// the pixels they expect.
class D3D9PresentationFixture : public ::testing::Test {
protected:
    // The testing state is global to the process, so it is reset before the device exists. Without
    // that, a present or gamma ramp recorded by an earlier test would break the checks that
    // nothing has been recorded yet.
    void SetUp() override {
        testing::Reset();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 8;
        p.BackBufferHeight = 4;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = 1;
        p.EnableAutoDepthStencil = 1;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
        // GetBackBuffer hands out a counted reference, which TearDown gives back before it
        // releases the device.
        ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer), D3D_OK);
    }
    // The order matters: the back buffer goes first, then the device, whose count must fall to 0,
    // then the Direct3D object. Only after that can the count of live objects be 0, so a test that
    // forgets to release something fails here and not in a later test.
    void TearDown() override {
        m_backBuffer->Release();
        EXPECT_EQ(m_device->Release(), 0u);
        m_d3d->Release();
        EXPECT_EQ(testing::LiveObjectCount(), 0);
        testing::Reset();
    }
    // The back buffer's pixels, row by row.
    std::vector<uint32_t> BackBufferPixels() {
        // The pixels are read straight from the surface's memory, without locking it. Pixel (x, y)
        // ends up at index y * width + x, so on this 8-wide buffer row 2 starts at index 16.
        plat::d3d9::internal::SurfaceMemory memory{};
        EXPECT_TRUE(plat::d3d9::internal::GetSurfaceMemory(m_backBuffer, &memory));
        std::vector<uint32_t> pixels(size_t{memory.width} * memory.height);
        for (UINT y = 0; y < memory.height; ++y) {
            // Rows are copied one at a time because the pitch is a distance in bytes and need not
            // equal width * 4. The result is packed without any padding; 4 is the size of an
            // A8R8G8B8 pixel.
            std::memcpy(&pixels[size_t{y} * memory.width], memory.bits + y * memory.pitch, size_t{memory.width} * 4);
        }
        return pixels;
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DSurface9* m_backBuffer = nullptr;
};

TEST_F(D3D9PresentationFixture, PresentKeepsItsRectanglesAndWindowOverrideForTests) {
    // A null record only asks whether a present has been recorded.
    EXPECT_FALSE(testing::LastPresent(nullptr));
    // The four numbers of the source all differ, so a swapped edge would show in the logged text,
    // which prints left,top-right,bottom.
    const RECT source{1, 2, 7, 4};
    const RECT destination{0, 0, 6, 2};
    // The handle belongs to no window. The test only checks that the same value comes back.
    const HWND window = reinterpret_cast<HWND>(0x42);
    const struct {
        const RECT* source;
        const RECT* destination;
        HWND window;
        const char* logged;
    } cases[] = {
        {nullptr, nullptr, nullptr, "Present()"},
        {&source, nullptr, window, "Present(source 1,2-7,4, window)"},
        {&source, &destination, nullptr, "Present(source 1,2-7,4, destination 0,0-6,2)"},
        {nullptr, nullptr, window, "Present(window)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // The log is emptied on each pass, so it must hold exactly one line, the one for this
        // Present. A leftover line or a second logged call would make the vectors differ.
        testing::SetCallLogging(true);
        testing::ClearCallLog();
        ASSERT_EQ(m_device->Present(c.source, c.destination, c.window, nullptr), D3D_OK);
        EXPECT_EQ(testing::CallLog(), std::vector<std::string>{c.logged});
        testing::PresentRecord record{};
        ASSERT_TRUE(testing::LastPresent(&record));
        // The flags tell a rectangle that was not passed from one of zeros, so the edges are
        // compared only when the case passed a rectangle.
        EXPECT_EQ(record.hasSource, c.source != nullptr);
        if (c.source != nullptr) {
            EXPECT_EQ(record.source.left, 1);
            EXPECT_EQ(record.source.bottom, 4);
        }
        EXPECT_EQ(record.hasDestination, c.destination != nullptr);
        if (c.destination != nullptr) {
            EXPECT_EQ(record.destination.right, 6);
        }
        EXPECT_EQ(record.windowOverride, c.window);
    }
    EXPECT_EQ(testing::GetCounters().presents, 4);

    // A refused present leaves the record of the last one that went through.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // A present between BeginScene and EndScene is refused. It passes a source rectangle on
    // purpose: the last accepted case had none, so hasSource would turn true if a refused call
    // were recorded.
    EXPECT_EQ(m_device->Present(&source, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    // The scene is closed before the device is lost, so the second refusal comes from the loss and
    // not from an open scene.
    testing::LoseDevice();
    EXPECT_EQ(m_device->Present(&source, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    testing::PresentRecord record{};
    ASSERT_TRUE(testing::LastPresent(&record));
    // This still describes the last table case, which passed a window and no rectangles.
    EXPECT_FALSE(record.hasSource);
    // Neither refused call is counted either, so the number stays at the four from the table.
    EXPECT_EQ(testing::GetCounters().presents, 4);
}

TEST_F(D3D9PresentationFixture, TheLastGammaRampSetReadsBackWithItsFlags) {
    EXPECT_FALSE(testing::LastGammaRamp(nullptr));
    D3DGAMMARAMP ramp{};
    // Each channel gets its own pattern, so swapped channels cannot compare equal: red climbs from
    // 0 to 0xFF00, green falls from 0xFFFF to 0xFF00 and blue is constant. All the values fit the
    // 16 bits of a WORD.
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<WORD>(i * 256);
        ramp.green[i] = static_cast<WORD>(0xFFFF - i);
        ramp.blue[i] = 0x1234;
    }
    m_device->SetGammaRamp(1, 0, &ramp);        // no second swap chain: ignored
    m_device->SetGammaRamp(0, 0, nullptr);      // ignored
    // Both calls above return nothing, so the missing record is the sign that they were ignored.
    EXPECT_FALSE(testing::LastGammaRamp(nullptr));
    // The flag passed is 1 because the variable it is read into starts at 0; a getter that left it
    // alone would be noticed.
    m_device->SetGammaRamp(0, 1, &ramp);
    D3DGAMMARAMP read{};
    DWORD flags = 0;
    ASSERT_TRUE(testing::LastGammaRamp(&read, &flags));
    // Comparing bytes is enough here: the ramp is three arrays of WORD with no padding between
    // them.
    EXPECT_EQ(std::memcmp(&read, &ramp, sizeof(ramp)), 0);
    EXPECT_EQ(flags, 1u);
    // Three calls were made, and only the accepted one counts.
    EXPECT_EQ(testing::GetCounters().gammaRamps, 1);
    // The reset happens while the device is still alive. It drops the recorded ramp, and TearDown
    // can still release the device normally afterwards.
    testing::Reset();
    EXPECT_FALSE(testing::LastGammaRamp(nullptr));
}

// The copy of an off-screen image 2 texels wide into a back buffer 8 x 4 at the image's aspect:
// the image fills rows 1 and 2, the bars (rows 0 and 3) are cleared in one call of two rectangles.
TEST_F(D3D9PresentationFixture, ALetterboxedCopyScalesLinearlyIntoItsRectangleAndClearsTheBars) {
    IDirect3DTexture9* image = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 1, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &image, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(image->GetSurfaceLevel(0, &level), D3D_OK);
    // Clear writes to the current target, so the image is bound as target 0 to be painted and the
    // back buffer is put back afterwards.
    ASSERT_EQ(m_device->SetRenderTarget(0, level), D3D_OK);
    // The right and bottom edges are exclusive, so this covers only the second texel.
    const D3DRECT right{1, 0, 2, 1};
    // Both clears of the image use alpha 0. The 0xFF alpha expected after the copy therefore
    // cannot come from the clear colour.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(1, &right, D3DCLEAR_TARGET, 0x00FF8040u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, m_backBuffer), D3D_OK);
    // A colour that occurs nowhere in the image marks the back buffer, which makes pixels the copy
    // did not touch easy to recognise.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0), D3D_OK);

    // The bottom edge is exclusive too, so the copy fills rows 1 and 2 across the full width.
    const RECT middle{0, 1, 8, 3};
    ASSERT_EQ(m_device->StretchRect(level, nullptr, m_backBuffer, &middle, D3DTEXF_LINEAR), D3D_OK);
    // Each texel spreads over four pixels: the outer two at each end hold the texels, the four
    // between move linearly (weights 1/8, 3/8, 5/8, 7/8 of the second), and the X format's alpha
    // reads opaque.
    const uint32_t row[8] = {0xFF000000u, 0xFF000000u, 0xFF201008u, 0xFF603018u,
                             0xFF9F5028u, 0xFFDF7038u, 0xFFFF8040u, 0xFFFF8040u};
    std::vector<uint32_t> pixels = BackBufferPixels();
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixels[x], 0xFF123456u) << x;       // above the rectangle: untouched
        // Pixel x samples the image at (x + 0.5) / 4 - 0.5, held to the range 0 to 1. For x = 2
        // that is 1/8: red 255 / 8 = 31.9 rounds to 0x20, green 128 / 8 is 0x10 and blue 64 / 8 is
        // 0x08. For x = 0 it is below zero, which leaves the first texel unmixed.
        EXPECT_EQ(pixels[8 + x], row[x]) << x;
        // The image is one texel high, so there is nothing to blend vertically and both rows are
        // equal.
        EXPECT_EQ(pixels[16 + x], row[x]) << x;
        EXPECT_EQ(pixels[24 + x], 0xFF123456u) << x;  // below
    }

    const D3DRECT bars[2] = {{0, 0, 8, 1}, {0, 3, 8, 4}};
    // With a count of 2, Clear touches only the listed rectangles; a count of 0 with null, as
    // above, clears the whole target.
    ASSERT_EQ(m_device->Clear(2, bars, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    pixels = BackBufferPixels();
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixels[x], 0xFF000000u) << x;
        EXPECT_EQ(pixels[8 + x], row[x]) << x;  // the image between the bars stays
        EXPECT_EQ(pixels[24 + x], 0xFF000000u) << x;
    }
    // The level and its texture are separate references, and both must go before TearDown counts
    // the live objects.
    level->Release();
    image->Release();
}

// Everything a full-screen pass over the image saves before it draws and restores after it reads
// back as set, so the restore puts the caller's state back exactly.
TEST_F(D3D9PresentationFixture, EveryStateAFullScreenPassSavesReadsBackAsSet) {
    // The values differ from what Direct3D 9 starts with on a device that has an automatic depth
    // buffer, so a getter that answered with defaults would fail.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } renderStates[] = {{D3DRS_ZENABLE, D3DZB_FALSE},        {D3DRS_ZWRITEENABLE, 0},
                        {D3DRS_STENCILENABLE, 1},            {D3DRS_ALPHABLENDENABLE, 1},
                        {D3DRS_ALPHATESTENABLE, 1},          {D3DRS_CULLMODE, D3DCULL_NONE},
                        {D3DRS_COLORWRITEENABLE, 0x7}};
    for (const auto& r : renderStates) {
        ASSERT_EQ(m_device->SetRenderState(r.state, r.value), D3D_OK);
        // No entry in the table has this value, so a getter that reports success without writing
        // is caught. The sampler loop below does the same.
        DWORD value = 0xDEAD;
        ASSERT_EQ(m_device->GetRenderState(r.state, &value), D3D_OK);
        EXPECT_EQ(value, r.value) << r.state;
    }
    const struct {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    } samplerStates[] = {{D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC},
                         {D3DSAMP_MIPFILTER, D3DTEXF_NONE},     {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
                         {D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR}, {D3DSAMP_ADDRESSW, D3DTADDRESS_BORDER},
                         {D3DSAMP_MAXANISOTROPY, 8}};
    // The sampler's index is added to each value, so the maximum anisotropy is 8 on sampler 0 and
    // 9 on sampler 1. All states of a sampler are written before the first is read, so a write
    // that spilled into a state with a different value would show.
    for (DWORD sampler : {0u, 1u}) {
        for (const auto& s : samplerStates) {
            const DWORD value = s.value + sampler;  // the two samplers keep apart
            ASSERT_EQ(m_device->SetSamplerState(sampler, s.type, value), D3D_OK);
        }
        for (const auto& s : samplerStates) {
            DWORD value = 0xDEAD;
            ASSERT_EQ(m_device->GetSamplerState(sampler, s.type, &value), D3D_OK);
            EXPECT_EQ(value, s.value + sampler) << sampler << " " << s.type;
        }
    }

    IDirect3DTexture9* textures[2] = {};
    IDirect3DSurface9* target = nullptr;
    // The loop variable is a reference to the array's slot, because CreateTexture writes the new
    // pointer through it. Two separate textures are needed to tell the stages apart.
    for (IDirect3DTexture9*& texture : textures) {
        ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    }
    ASSERT_EQ(m_device->CreateRenderTarget(8, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr), D3D_OK);
    // The texture coordinate starts at byte 8, right after the two floats of the position.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // A version token followed directly by the end token is enough of a program to create a shader
    // object. Nothing is drawn with it in this test.
    const DWORD vertexCode[] = {D3DVS_VERSION(2, 0), plat::d3d9::internal::kShaderEndToken};
    const DWORD pixelCode[] = {D3DPS_VERSION(2, 0), plat::d3d9::internal::kShaderEndToken};
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vertexCode, &vertexShader), D3D_OK);
    ASSERT_EQ(m_device->CreatePixelShader(pixelCode, &pixelShader), D3D_OK);

    ASSERT_EQ(m_device->SetTexture(0, textures[0]), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(1, textures[1]), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, target), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixelShader), D3D_OK);

    IDirect3DBaseTexture9* boundTexture = nullptr;
    // The getters here and below return a counted reference, so each is released as soon as the
    // pointer is compared. A forgotten one would keep the final Release calls from returning 0.
    for (DWORD sampler : {0u, 1u}) {
        ASSERT_EQ(m_device->GetTexture(sampler, &boundTexture), D3D_OK);
        EXPECT_EQ(boundTexture, textures[sampler]);
        boundTexture->Release();
    }
    IDirect3DSurface9* boundTarget = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &boundTarget), D3D_OK);
    EXPECT_EQ(boundTarget, target);
    boundTarget->Release();
    // Nothing is bound at these indices. The variable still holds the address of the target from
    // the check above, so finding null shows that the failing call clears it.
    for (DWORD index : {1u, 2u, 3u}) {
        EXPECT_EQ(m_device->GetRenderTarget(index, &boundTarget), D3DERR_NOTFOUND);
        EXPECT_EQ(boundTarget, nullptr);
    }
    IDirect3DVertexDeclaration9* boundDeclaration = nullptr;
    ASSERT_EQ(m_device->GetVertexDeclaration(&boundDeclaration), D3D_OK);
    EXPECT_EQ(boundDeclaration, declaration);
    boundDeclaration->Release();
    IDirect3DVertexShader9* boundVertexShader = nullptr;
    ASSERT_EQ(m_device->GetVertexShader(&boundVertexShader), D3D_OK);
    EXPECT_EQ(boundVertexShader, vertexShader);
    boundVertexShader->Release();
    IDirect3DPixelShader9* boundPixelShader = nullptr;
    ASSERT_EQ(m_device->GetPixelShader(&boundPixelShader), D3D_OK);
    EXPECT_EQ(boundPixelShader, pixelShader);
    boundPixelShader->Release();

    // Restoring the back buffer as target 0 gives it back; the objects are let go by the device.
    ASSERT_EQ(m_device->SetRenderTarget(0, m_backBuffer), D3D_OK);
    // Textures, declaration and shaders are unbound with null. Target 0 cannot be emptied that way
    // in Direct3D 9, which is why it was given the back buffer instead.
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(1, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShader(nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShader(nullptr), D3D_OK);
    // Only the reference from creation may be left on each object. A result above 0 would mean
    // that the device still holds it or that a getter's reference was not released.
    EXPECT_EQ(target->Release(), 0u);
    EXPECT_EQ(declaration->Release(), 0u);
    EXPECT_EQ(vertexShader->Release(), 0u);
    EXPECT_EQ(pixelShader->Release(), 0u);
    for (IDirect3DTexture9* texture : textures) EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace D3D9PresentationTest
