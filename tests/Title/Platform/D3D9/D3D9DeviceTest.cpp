// The headless device: creation and its checks, states and bindings with their defaults and
// call-log lines, draw validation, clears into real memory, the loss and reset cycle, and the
// one-thread-at-a-time rule.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9DeviceTest {

namespace testing = plat::d3d9::testing;

// The valid starting point of the tests; a test changes one member and so knows what caused the
// result. The members not named stay zero, among them the refresh rate, which must be zero for a
// window. A size of 0 by 0 asks for the desktop's size.
D3DPRESENT_PARAMETERS Windowed(UINT width = 320, UINT height = 240) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return p;
}

// Owns the Direct3D object and at most one device. TearDown expects the device's last release to
// answer 0 and no object to be left alive, so a test must release what it created before it ends.
class D3D9DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
    }
    void TearDown() override {
        // Null when the test made no device or ended it itself; such a test has to clear the
        // member, or the device would be released twice.
        if (m_device != nullptr) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        m_d3d->Release();
        EXPECT_EQ(testing::LiveObjectCount(), 0);
        // Comes after the count check, so that clearing the shared state cannot hide a leaked
        // object.
        testing::Reset();
    }
    // Takes the parameters by value because creation writes the sizes it used back into them; the
    // caller's copy stays as it was.
    void Create(D3DPRESENT_PARAMETERS p = Windowed()) {
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
    }
    // A declaration of one float3 position in stream 0.
    IDirect3DVertexDeclaration9* Float3Declaration() {
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
        IDirect3DVertexDeclaration9* declaration = nullptr;
        EXPECT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        return declaration;
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

// A declaration the layer did not make.
class ForeignDeclaration final : public IDirect3DVertexDeclaration9 {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT*) override { return D3DERR_INVALIDCALL; }
};

// While logging is off a frame's calls leave no line; with it on, the same calls name every object
// by its kind and serial, and a foreign object is refused without a line.
TEST_F(D3D9DeviceFixture, CallLogHasLinesOnlyWhileOnAndNamesObjectsByKindAndSerial) {
    Create();
    IDirect3DVertexDeclaration9* declaration = Float3Declaration();
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(48, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Builds the text the log should hold, such as "texture#" and the object's serial. The serial
    // is read from the object, so the test does not depend on how many objects were made before.
    auto name = [](IUnknown* object, const char* kind) {
        plat::d3d9::internal::ObjectTag tag{};
        EXPECT_TRUE(plat::d3d9::internal::GetObjectTag(object, &tag));
        return std::string(kind) + "#" + std::to_string(tag.serial);
    };
    ForeignDeclaration foreign;
    // Run twice with the same calls; the logging switch is the one thing that differs between the
    // two runs.
    auto frame = [&] {
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        // Refused, and therefore missing from the expected lines below. The declaration set next
        // is the first one logged.
        EXPECT_EQ(m_device->SetVertexDeclaration(&foreign), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, vertices, 0, 12), D3D_OK);
        EXPECT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        EXPECT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
    };
    frame();
    EXPECT_TRUE(testing::CallLog().empty());
    testing::SetCallLogging(true);
    frame();
    EXPECT_EQ(testing::CallLog(),
              (std::vector<std::string>{"BeginScene()", "SetVertexDeclaration(" + name(declaration, "declaration") + ")",
                                        "SetStreamSource(0, " + name(vertices, "vertexbuffer") + ", 0, 12)",
                                        "SetTexture(0, " + name(texture, "texture") + ")",
                                        "DrawPrimitive(TRIANGLELIST, 0, 1)", "SetTexture(0, null)", "EndScene()"}));
    plat::d3d9::internal::ObjectTag tag{};
    EXPECT_FALSE(plat::d3d9::internal::GetObjectTag(&foreign, &tag));
    // Draws are counted with logging on or off, one for each frame.
    EXPECT_EQ(testing::GetCounters().draws, 2);
    // The tag leaves the ordinary interface questions as they were.
    void* same = nullptr;
    // QueryInterface adds a reference, which the release two lines down gives back.
    ASSERT_EQ(texture->QueryInterface(IID_IUnknown, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(static_cast<IUnknown*>(texture)));
    texture->Release();
    // The declaration and the buffer are still bound after the frame. They are unbound first, so
    // that the creator's releases below end them; the frame already unbound the texture.
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    texture->Release();
    vertices->Release();
    declaration->Release();
}

TEST_F(D3D9DeviceFixture, CreationChecksFlagsAndParametersAndRecordsWhatItWasGiven) {
    // A device needs exactly one kind of vertex processing out of hardware, software and mixed,
    // and a pure device needs the hardware kind.
    struct Case {
        DWORD flags;
        HRESULT result;
    } cases[] = {
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, D3D_OK},
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE | D3DCREATE_FPU_PRESERVE, D3D_OK},
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {D3DCREATE_MIXED_VERTEXPROCESSING, D3D_OK},
        {0, D3DERR_INVALIDCALL},  // no vertex processing named
        {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        D3DPRESENT_PARAMETERS p = Windowed(0, 0);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.flags, &p, &device), c.result) << c.flags;
        // A refused creation leaves the pointer null, so there is nothing further to check or
        // release.
        if (device == nullptr) continue;
        EXPECT_EQ(testing::LastBehaviorFlags(), c.flags);
        // A window's zero size comes from the desktop, and the caller sees what was used.
        EXPECT_EQ(p.BackBufferWidth, 1920u);
        EXPECT_EQ(testing::LastPresentParameters().BackBufferHeight, 1080u);
        // The device must go here, because the next case creates another one on the same adapter.
        EXPECT_EQ(device->Release(), 0u);
    }

    // Each change breaks or meets one rule. A window takes no refresh rate and no interval of two,
    // Direct3D 9 allows at most three back buffers, the depth format must be a depth format, and
    // multisampling goes with the discard swap effect only. A full-screen size must be in the
    // adapter's mode table, which has 1280 by 720 but not 1024 by 768.
    struct ParameterCase {
        const char* what;
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT result;
    } parameterCases[] = {
        {"windowed refresh", [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_RefreshRateInHz = 60; }, D3DERR_INVALIDCALL},
        {"windowed interval two", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = D3DPRESENT_INTERVAL_TWO; },
         D3DERR_INVALIDCALL},
        {"four back buffers", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 4; }, D3DERR_INVALIDCALL},
        {"colour depth format", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; },
         D3DERR_INVALIDCALL},
        {"multisample with flip", [](D3DPRESENT_PARAMETERS& p) {
             p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
             p.SwapEffect = D3DSWAPEFFECT_FLIP;
         },
         D3DERR_INVALIDCALL},
        {"full screen mode of the table", [](D3DPRESENT_PARAMETERS& p) {
             p.Windowed = 0;
             p.BackBufferWidth = 1280;
             p.BackBufferHeight = 720;
             p.FullScreen_RefreshRateInHz = 60;
             p.PresentationInterval = D3DPRESENT_INTERVAL_TWO;
         },
         D3D_OK},
        {"full screen mode outside the table", [](D3DPRESENT_PARAMETERS& p) {
             p.Windowed = 0;
             p.BackBufferWidth = 1024;
             p.BackBufferHeight = 768;
         },
         D3DERR_INVALIDCALL},
    };
    for (const ParameterCase& c : parameterCases) {
        // Made anew for each case, so a change does not carry over into the next.
        D3DPRESENT_PARAMETERS p = Windowed();
        c.change(p);
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
                  c.result)
            << c.what;
        if (device != nullptr) device->Release();
    }

    // The failure is spent on one call: the parameters are valid, the next creation answers the
    // injected code, and Create after it succeeds.
    testing::FailNextCreateDevice(D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = Windowed();
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    Create();
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindDevice, D3DPOOL_DEFAULT), 1);
}

TEST_F(D3D9DeviceFixture, TheAdapterAnswersIdentityCapsAndMultisampleSupport) {
    testing::SetAdapterIdentity("Test Board", "\\\\.\\DISPLAY2");
    D3DADAPTER_IDENTIFIER9 identifier{};
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    EXPECT_STREQ(identifier.Description, "Test Board");
    EXPECT_STREQ(identifier.DeviceName, "\\\\.\\DISPLAY2");
    EXPECT_EQ(m_d3d->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);

    D3DCAPS9 caps{};
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_NE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES, 0u);
    // Starts from the default capabilities and changes one member, so the rest stays valid for
    // creating the device.
    D3DCAPS9 pow2 = testing::DefaultCaps();
    pow2.TextureCaps = D3DPTEXTURECAPS_POW2;
    // Set before the device exists; the device then reports the same changed value as its own.
    testing::SetCaps(pow2);
    Create();
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.TextureCaps, D3DPTEXTURECAPS_POW2);

    // A value that neither answer uses, so both writes are visible: 1 for a supported type and 0
    // for a refused one.
    DWORD quality = 7;
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_4_SAMPLES,
                                                &quality),
              D3D_OK);
    EXPECT_EQ(quality, 1u);
    // The quality pointer may be null when the caller wants just the yes or no.
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, 0, D3DMULTISAMPLE_2_SAMPLES, nullptr),
              D3D_OK);
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_8_SAMPLES,
                                                &quality),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(quality, 0u);
    // A block-compressed format cannot be multisampled, although two samples are fine for the
    // depth format above.
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, 1, D3DMULTISAMPLE_2_SAMPLES, nullptr),
              D3DERR_NOTAVAILABLE);
}

TEST_F(D3D9DeviceFixture, StatesStartAtTheirDefaultsAndTheLogDecodesThem) {
    Create();
    DWORD value = 0;
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } defaults[] = {{D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_CULLMODE, D3DCULL_CCW},
                    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},    {D3DRS_SRCBLEND, D3DBLEND_ONE},
                    {D3DRS_COLORWRITEENABLE, 0xF},     {D3DRS_STENCILMASK, 0xFFFFFFFFu},
                    {D3DRS_ALPHABLENDENABLE, 0}};
    for (const auto& d : defaults) {
        ASSERT_EQ(m_device->GetRenderState(d.state, &value), D3D_OK);
        EXPECT_EQ(value, d.value) << d.state;
    }
    // Two ranges of samplers exist in Direct3D 9: 0 to 15 for pixel shaders, and 256 to 260 for
    // the displacement map and the four vertex samplers. The values test the ends of both.
    for (DWORD sampler : {0u, 15u, 256u, 260u}) {
        ASSERT_EQ(m_device->GetSamplerState(sampler, D3DSAMP_ADDRESSU, &value), D3D_OK);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
        ASSERT_EQ(m_device->GetSamplerState(sampler, D3DSAMP_MAGFILTER, &value), D3D_OK);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
        ASSERT_EQ(m_device->GetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, &value), D3D_OK);
        EXPECT_EQ(value, 1u);
    }
    // The neighbours just outside the two ranges: 16 and 255 lie in the gap and 261 is past the
    // end.
    for (DWORD sampler : {16u, 255u, 261u}) {
        EXPECT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    }
    // The numbers 3 and 14 name no render state and no sampler state, so the calls are refused
    // rather than stored.
    EXPECT_EQ(m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(3), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(14), 1), D3DERR_INVALIDCALL);

    testing::SetCallLogging(true);
    ASSERT_EQ(m_device->SetSamplerState(258, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, 0), D3D_OK);
    // Float states travel as the bits of the float in a DWORD. The log has to turn the bits back,
    // so that it reads 0.5 and not a large integer.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(0.5f)), D3D_OK);
    // The value 99 names no comparison, yet the call succeeds; the log then falls back to the
    // plain number.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILFUNC, 99), D3D_OK);
    EXPECT_EQ(testing::CallLog(),
              (std::vector<std::string>{"SetSamplerState(258, MAGFILTER, LINEAR)", "SetRenderState(CULLMODE, CW)",
                                        "SetRenderState(ZWRITEENABLE, FALSE)", "SetRenderState(DEPTHBIAS, 0.5)",
                                        "SetRenderState(STENCILFUNC, 99)"}));
    ASSERT_EQ(m_device->GetSamplerState(258, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    // The neighbouring sampler must keep its default, which shows that 258 was stored in a slot of
    // its own.
    ASSERT_EQ(m_device->GetSamplerState(257, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(D3D9DeviceFixture, BindingsHoldReferencesAndRefuseWhatCannotBeBound) {
    Create();
    IDirect3DTexture9* managed = nullptr;
    IDirect3DTexture9* system = nullptr;
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);

    testing::SetCallLogging(true);
    // Five samplers take the same texture, and each binding holds one reference of its own.
    for (DWORD sampler : {0u, 15u, 256u, 257u, 260u}) EXPECT_EQ(m_device->SetTexture(sampler, managed), D3D_OK);
    EXPECT_EQ(managed->AddRef(), 7u);  // the creator's, five samplers' and this one
    managed->Release();
    EXPECT_EQ(m_device->SetTexture(16, managed), D3DERR_INVALIDCALL);
    // A texture in system memory cannot be bound for drawing. Sampler 1 stays empty, which is
    // checked below.
    EXPECT_EQ(m_device->SetTexture(1, system), D3DERR_INVALIDCALL);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(260, &bound), D3D_OK);
    EXPECT_EQ(bound, managed);
    // GetTexture hands out a reference that the caller has to give back.
    bound->Release();
    ASSERT_EQ(m_device->GetTexture(1, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    // A search backwards that starts at position 0 finds the text only at the very beginning, so
    // this tests the prefix and leaves the serial open.
    EXPECT_EQ(testing::CallLog().front().rfind("SetTexture(0, texture#", 0), 0u) << testing::CallLog().front();
    // Unbinding gives every reference back.
    for (DWORD sampler : {0u, 15u, 256u, 257u, 260u}) ASSERT_EQ(m_device->SetTexture(sampler, nullptr), D3D_OK);
    // The creator's reference and this one: 1 + 1 = 2.
    EXPECT_EQ(managed->AddRef(), 2u);
    managed->Release();

    // Targets: the first is never null, a texture level is one only with render-target usage,
    // and a new first target resizes the viewport.
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* plainLevel = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(managed->GetSurfaceLevel(0, &plainLevel), D3D_OK);
    // The refusals in turn: target 0 may not be empty, slots run from 0 to 3, a texture made
    // without render-target usage cannot be a target, and a colour surface is no depth surface.
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(4, level), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(1, plainLevel), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetDepthStencilSurface(level), D3DERR_INVALIDCALL);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    IDirect3DSurface9* current = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &current), D3D_OK);
    EXPECT_EQ(current, backBuffer);
    current->Release();
    // An empty slot answers "not found" and hands out no reference, so nothing is released for it.
    EXPECT_EQ(m_device->GetRenderTarget(3, &current), D3DERR_NOTFOUND);
    ASSERT_EQ(m_device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 32u);
    // One pixel wider than the 64 by 32 target that is now bound.
    D3DVIEWPORT9 tooWide{0, 0, 65, 32, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // Puts the back buffer in place again, so the texture's level is no longer bound when its
    // references are released below.
    ASSERT_EQ(m_device->SetRenderTarget(0, backBuffer), D3D_OK);

    // The list is typed as IUnknown pointers because it mixes surfaces and textures.
    for (IUnknown* object : std::initializer_list<IUnknown*>{backBuffer, level, plainLevel, managed, system, target}) {
        object->Release();
    }
}

TEST_F(D3D9DeviceFixture, ConstantsHave256VertexAnd224PixelRegistersAndSixClipPlanes) {
    Create();
    // Register r holds the values 4r to 4r + 3, so a value read back tells which register and
    // component it came from.
    std::vector<float> in(256 * 4);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i);
    EXPECT_EQ(m_device->SetVertexShaderConstantF(0, in.data(), 256), D3D_OK);
    // Registers 255 and 256 would be written, and 256 does not exist. The range has to be refused
    // as a whole.
    EXPECT_EQ(m_device->SetVertexShaderConstantF(255, in.data(), 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetPixelShaderConstantF(0, in.data(), 224), D3D_OK);
    EXPECT_EQ(m_device->SetPixelShaderConstantF(224, in.data(), 1), D3DERR_INVALIDCALL);
    // Start plus count wraps to 1 in 32 bits, so a check that simply adds the two would let this
    // through.
    EXPECT_EQ(m_device->SetPixelShaderConstantF(0xFFFFFFFFu, in.data(), 2), D3DERR_INVALIDCALL);
    float out[8] = {};
    // Reads registers 254 and 255: the first value is 1016 and the last 1023. The refused write
    // above would have changed register 255.
    ASSERT_EQ(m_device->GetVertexShaderConstantF(254, out, 2), D3D_OK);
    EXPECT_EQ(out[0], 254.0f * 4);
    EXPECT_EQ(out[7], 255.0f * 4 + 3);
    ASSERT_EQ(m_device->GetPixelShaderConstantF(223, out, 1), D3D_OK);
    EXPECT_EQ(out[3], 223.0f * 4 + 3);

    // Six clip planes, likewise kept.
    const float plane[4] = {1.0f, 0.0f, 0.0f, -2.0f};
    // Planes are numbered 0 to 5, so 5 is the last one and 6 is refused.
    EXPECT_EQ(m_device->SetClipPlane(5, plane), D3D_OK);
    EXPECT_EQ(m_device->SetClipPlane(6, plane), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->GetClipPlane(5, out), D3D_OK);
    EXPECT_EQ(out[3], -2.0f);
}

// The copies of draws from memory are bounded: a run that draws every frame keeps only the newest.
TEST_F(D3D9DeviceFixture, DrawsFromMemoryKeepOnlyTheNewestCopies) {
    Create();
    IDirect3DVertexDeclaration9* declaration = Float3Declaration();
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // Five more than are kept, so draws 0 to 4 must drop out and the oldest one left is number 5.
    const size_t total = testing::kMemoryDrawLimit + 5;
    float triangle[9] = {};
    for (size_t i = 0; i < total; ++i) {
        // The draw's number goes into the first vertex; the copies are told apart by it, and the
        // shape of the triangle does not matter.
        triangle[0] = static_cast<float>(i);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 12), D3D_OK);
    }
    std::vector<testing::MemoryDraw> draws = testing::MemoryDraws();
    ASSERT_EQ(draws.size(), testing::kMemoryDrawLimit);
    float first = -1.0f;
    float last = -1.0f;
    // The copy is held as bytes, so the float is copied out rather than read through a cast
    // pointer.
    std::memcpy(&first, draws.front().vertices.data(), 4);
    std::memcpy(&last, draws.back().vertices.data(), 4);
    EXPECT_EQ(first, 5.0f);
    EXPECT_EQ(last, static_cast<float>(total - 1));

    // Large draws are bounded by their bytes too; the newest is kept whatever its size.
    testing::ClearMemoryDraws();
    const UINT triangles = 0x8000;  // 3 * 12 bytes each: 1.125 MiB per draw
    std::vector<float> big(static_cast<size_t>(triangles) * 9);
    for (int i = 0; i < 20; ++i) {
        big[0] = static_cast<float>(i);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, big.data(), 12), D3D_OK);
    }
    draws = testing::MemoryDraws();
    size_t bytes = 0;
    for (const auto& draw : draws) bytes += draw.vertices.size();
    // The 20 draws come to 22.5 MiB. The two checks together show that the total stays inside the
    // limit and that older copies were dropped to get there.
    EXPECT_LE(bytes, testing::kMemoryDrawByteLimit);
    EXPECT_LT(draws.size(), 20u);
    std::memcpy(&last, draws.back().vertices.data(), 4);
    EXPECT_EQ(last, 19.0f);

    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    // The device holds its own reference while the declaration is bound; unbinding first lets the
    // release below end it.
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    declaration->Release();
}

TEST_F(D3D9DeviceFixture, DrawsAreCheckedAgainstSceneDeclarationAndDataThenRecorded) {
    Create();
    IDirect3DVertexDeclaration9* declaration = Float3Declaration();
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Room for four vertices of 12 bytes, and in the next buffer for six 16-bit indices. The
    // limits tested below follow from these two sizes.
    ASSERT_EQ(m_device->CreateVertexBuffer(12 * 4, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(2 * 6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Two triangles that share an edge. The highest index is 3, so the draw needs all four
    // vertices.
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, vertices, 0, 12), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices), D3D_OK);

    // The checks are met one at a time: this draw lacks a scene, the next one has a scene but no
    // declaration, and the one after that succeeds.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // no scene
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // no declaration
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    testing::SetCallLogging(true);

    // The draws run here, in order, while the array is filled. With 4 vertices a strip of 2 needs
    // 2 + 2 = 4 and fits, and a strip of 3 needs 5. A list from vertex 2 needs 2 + 3 = 5. With 6
    // indices, starting at 3 for two triangles needs 3 + 6 = 9. A range of 3 vertices allows
    // indices 0 to 2, but the quad uses 3. Base vertex 1 moves index 3 to vertex 4.
    const struct {
        const char* what;
        HRESULT result;
    } expectations[] = {{"strip of 2 in 4 vertices", m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)},
                        {"strip of 3 past the data", m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3)},
                        {"list from vertex 2 past the data", m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1)},
                        {"no points", m_device->DrawPrimitive(D3DPT_POINTLIST, 0, 0)},
                        {"no strip triangles", m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 0)},
                        {"no fan triangles", m_device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 0)},
                        {"no strip lines", m_device->DrawPrimitive(D3DPT_LINESTRIP, 0, 0)},
                        {"unknown type", m_device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1)},
                        {"indexed quad", m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)},
                        {"indices past the buffer", m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2)},
                        {"an index outside the range", m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2)},
                        {"base vertex past the data", m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2)}};
    // In step with the array above: the strip of 2 and the indexed quad succeed, the other ten are
    // refused.
    const HRESULT wanted[] = {D3D_OK,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3D_OK,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL,
                              D3DERR_INVALIDCALL};
    // The two arrays are matched by position, so a case added to one of them must not compile
    // without the other.
    static_assert(std::size(wanted) == std::size(expectations));
    for (size_t i = 0; i < std::size(expectations); ++i) {
        EXPECT_EQ(expectations[i].result, wanted[i]) << expectations[i].what;
    }

    // Six vertices of three floats, exactly what a strip of four triangles needs: 4 + 2 = 6.
    const float memory[6 * 3] = {};
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, memory, 12), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, memory, 8), D3DERR_INVALIDCALL);  // float3 in 8 bytes
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, nullptr, 12), D3DERR_INVALIDCALL);
    // Drawing from memory unsets stream 0.
    IDirect3DVertexBuffer9* stream = vertices;
    // The pointer, offset and stride start out non-zero, so a call that wrote nothing could not
    // pass for an empty stream.
    UINT offset = 1;
    UINT stride = 1;
    ASSERT_EQ(m_device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, quad, D3DFMT_INDEX16, memory, 12), D3D_OK);
    // The same draw with a range of three vertices: index 3 of the quad now lies outside it.
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 2, quad, D3DFMT_INDEX16, memory, 12),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);

    const testing::Counters counters = testing::GetCounters();
    // The four accepted draws are the strip, the indexed quad and one of each from memory. Refused
    // draws add nothing, and neither does the second BeginScene or EndScene.
    EXPECT_EQ(counters.draws, 4);
    EXPECT_EQ(counters.primitives, 2 + 2 + 4 + 2);
    EXPECT_EQ(counters.beginScenes, 1);
    EXPECT_EQ(counters.endScenes, 1);
    const std::vector<std::string> log = testing::CallLog();
    // Four draws and the EndScene. Logging was turned on after BeginScene, and refused calls leave
    // no line.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "DrawPrimitive(TRIANGLESTRIP, 0, 2)");
    EXPECT_EQ(log[1], "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 4, 0, 2)");
    EXPECT_EQ(log[2], "DrawPrimitiveUP(TRIANGLESTRIP, 4, stride 12)");
    EXPECT_EQ(log[4], "EndScene()");

    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(nullptr), D3D_OK);
    declaration->Release();
    vertices->Release();
    indices->Release();
}

TEST_F(D3D9DeviceFixture, ClearWritesTheTargetsAndDepthInsideTheViewport) {
    Create(Windowed(8, 4));
    // The left half of the 8 by 4 back buffer; a clear without rectangles fills the viewport and
    // not the whole target.
    D3DVIEWPORT9 left{0, 0, 4, 4, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&left), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x11223344u, 1.0f, 5),
              D3D_OK);
    // Reaches far past the target. Clipped to 8 by 4 it leaves x 6 to 7 and y 2 to 3, the four
    // pixels in the corner.
    const D3DRECT corner{6, 2, 100, 100};
    const D3DVIEWPORT9 whole{0, 0, 8, 4, 0.0f, 1.0f};
    // The corner lies outside the left viewport, so the viewport is widened before the rectangle
    // is cleared.
    ASSERT_EQ(m_device->SetViewport(&whole), D3D_OK);
    ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, 0xAABBCCDDu, 0.0f, 0), D3D_OK);
    // Refused for a count without rectangles, for no flags at all, and for a depth outside 0 to 1.
    // The counter below stays at the two clears that worked.
    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, 0, 0, 0.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 2.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(testing::GetCounters().clears, 2);

    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // The back buffer is read through a copy in system memory, which must have the same size and
    // format.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Steps from row to row by the pitch, since a row in memory may be longer than the eight
    // visible pixels.
    auto pixel = [&](int x, int y) {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        return value;
    };
    EXPECT_EQ(pixel(0, 0), 0x11223344u);
    EXPECT_EQ(pixel(3, 3), 0x11223344u);
    EXPECT_EQ(pixel(4, 0), 0u);  // outside the first viewport
    EXPECT_EQ(pixel(6, 2), 0xAABBCCDDu);
    EXPECT_EQ(pixel(7, 3), 0xAABBCCDDu);
    // One pixel left of the corner and right of the first viewport, so neither clear reached it.
    EXPECT_EQ(pixel(5, 3), 0u);
    ASSERT_EQ(copy->UnlockRect(), D3D_OK);
    copy->Release();
    backBuffer->Release();

    // Stencil needs a depth format that has it; depth needs a depth surface.
    IDirect3DSurface9* d16 = nullptr;
    // D16 has depth but no stencil, so the stencil clear is refused and the depth clear accepted
    // on the same surface.
    ASSERT_EQ(m_device->CreateDepthStencilSurface(8, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 0, &d16, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(d16), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // Also gives back the device's reference, so the release at the end is the last one.
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    d16->Release();
}

TEST_F(D3D9DeviceFixture, ALostDeviceResetsOnlyWhenAllowedAndWithoutDefaultPoolObjects) {
    Create();
    IDirect3DTexture9* dynamic = nullptr;
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    // A state and a binding away from their defaults, so that the reset can be seen to bring both
    // back.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, managed), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    // The loss goes through three stages: lost, where a reset is refused; not reset, where it is
    // allowed but may still fail; and working again after one that succeeds.
    testing::LoseDevice();
    D3DPRESENT_PARAMETERS p = Windowed(640, 480);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(&p), D3DERR_DEVICELOST);
    testing::AllowReset();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Reset(&p), D3DERR_INVALIDCALL);  // the dynamic texture still lives
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Removes the last object in the default pool. The managed texture may stay, even while it is
    // bound.
    dynamic->Release();
    testing::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->Reset(&p), D3DERR_DRIVERINTERNALERROR);
    // Turned on after the three failed attempts, so the log is expected to hold the successful
    // reset alone.
    testing::SetCallLogging(true);
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    EXPECT_EQ(testing::CallLog(), std::vector<std::string>{"Reset() = D3D_OK"});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    const testing::Counters counters = testing::GetCounters();
    EXPECT_EQ(counters.resets, 1);
    // One while the device was lost, one with the dynamic texture alive and one injected.
    EXPECT_EQ(counters.failedResets, 3);
    EXPECT_EQ(testing::LastPresentParameters().BackBufferWidth, 640u);
    // A reset replaces the implicit surfaces and brings every state and binding back to its default.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 640u);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &target), D3D_OK);
    // Target 0 points at the new back buffer of 640 by 480, not at the one from before the reset.
    EXPECT_EQ(target, backBuffer);
    DWORD cull = 0;
    ASSERT_EQ(m_device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(managed->Release(), 0u);  // the managed texture survived and the device let it go
    target->Release();
    backBuffer->Release();

    // Checked last, because the switch stays on until the fixture resets the shared state.
    testing::SetDriverFailure(true);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DRIVERINTERNALERROR);
}

TEST_F(D3D9DeviceFixture, PresentCountsOutsideScenesAndTheGammaRampIsKept) {
    Create();
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // Refused inside a scene and not counted; the total below is the two calls that follow
    // EndScene.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(testing::GetCounters().presents, 2);

    D3DGAMMARAMP ramp{};
    m_device->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[255], 0xFFFF);  // identity to begin with
    // Changes the green channel only. Red must come back as the identity, where entry i is i *
    // 257: 257 for entry 1, and 65535, or 0xFFFF, for entry 255.
    for (int i = 0; i < 256; ++i) ramp.green[i] = static_cast<WORD>(i);
    m_device->SetGammaRamp(0, 0, &ramp);
    D3DGAMMARAMP read{};
    m_device->GetGammaRamp(0, &read);
    EXPECT_EQ(read.green[200], 200);
    EXPECT_EQ(read.red[1], 257);
}

// Objects hold no reference on their device: the device goes with its own last reference whatever
// is bound, bound objects held elsewhere live on and answer no device, and those only the
// bindings held go with it.
TEST_F(D3D9DeviceFixture, TheDeviceGoesWithItsLastReferenceWhateverIsBound) {
    Create();
    IDirect3DVertexDeclaration9* declaration = Float3Declaration();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(1, texture), D3D_OK);
    // Leaves the device's binding as the declaration's only holder, while the texture keeps its
    // creator's reference as well.
    declaration->Release();
    EXPECT_EQ(m_device->AddRef(), 2u);  // nothing the device made or bound counts on it
    m_device->Release();

    IDirect3DDevice9* device = m_device;
    // The device ends on the next line; TearDown must not release it again.
    m_device = nullptr;
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindDevice, D3DPOOL_DEFAULT), 0);
    // The declaration went together with the binding that held it.
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindVertexDeclaration, D3DPOOL_DEFAULT), 0);
    // Starts as the old address, so the null below proves that the call cleared the pointer
    // instead of leaving it alone.
    IDirect3DDevice9* again = device;
    EXPECT_EQ(texture->GetDevice(&again), D3DERR_INVALIDCALL);
    EXPECT_EQ(again, nullptr);
    // The creator's reference and this one. Before the device went, the two bindings would have
    // made it 4.
    EXPECT_EQ(texture->AddRef(), 2u);  // the two bindings gave their references back
    texture->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

// Releasing what the device made only unregisters it: another thread may do it while the device's
// own thread is inside a call, and the device's count never moves.
TEST_F(D3D9DeviceFixture, ObjectsReleasedOnAnotherThreadDuringACallNeverTouchTheDevice) {
    Create();
    IDirect3DVertexDeclaration9* declaration = Float3Declaration();
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // Bound and unbound again, so that the texture has been through the device but is not held by
    // it when the other thread lets it go.
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    const zk_int32 savedMode = ZKKR::GetPanicMode();
    // Turns a panic into an exception, so the other thread can catch it and the test can report
    // its message.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    // From here until EndHeldDeviceCall this thread counts as being inside a device call, so a
    // device call from another thread would panic.
    ASSERT_TRUE(testing::BeginHeldDeviceCall(m_device));
    std::string message;
    std::thread other([&] {
        try {
            level->Release();
            texture->Release();
            declaration->Release();
        } catch (const corvale2::ZKPanicException& e) {
            message = e.what();
        }
    });
    // The message is read after the join, so the two threads do not touch the string at the same
    // time.
    other.join();
    DWORD cull = 0;
    EXPECT_EQ(m_device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    testing::EndHeldDeviceCall(m_device);
    ZKKR::SetPanicMode(savedMode);
    // An empty message means that none of the three releases panicked.
    EXPECT_EQ(message, "");
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_MANAGED), 0);
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindVertexDeclaration, D3DPOOL_DEFAULT), 0);
    // The device's own reference and this one; the releases on the other thread changed nothing.
    EXPECT_EQ(m_device->AddRef(), 2u);
    m_device->Release();
}

// A failed reset of any cause leaves the device answering "not reset" until a reset succeeds (the
// draw device retries on its next BeginScene or check); one lost and not yet resettable stays lost.
TEST_F(D3D9DeviceFixture, AFailedResetLeavesTheDeviceWaitingForAResetThatSucceeds) {
    Create();
    IDirect3DSurface9* target = nullptr;
    // Each entry prepares one reason for the next reset to fail, and names the code it should fail
    // with. The second one hands the surface it creates back through the held pointer, for the
    // loop to release.
    const struct {
        const char* what;
        HRESULT result;
        void (*before)(IDirect3DDevice9*, IDirect3DSurface9**, D3DPRESENT_PARAMETERS&);
    } causes[] = {
        {"injected", D3DERR_DRIVERINTERNALERROR,
         [](IDirect3DDevice9*, IDirect3DSurface9**, D3DPRESENT_PARAMETERS&) {
             testing::FailNextReset(D3DERR_DRIVERINTERNALERROR);
         }},
        {"a default-pool object lives", D3DERR_INVALIDCALL,
         [](IDirect3DDevice9* device, IDirect3DSurface9** held, D3DPRESENT_PARAMETERS&) {
             ASSERT_EQ(
                 device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, held, nullptr),
                 D3D_OK);
         }},
        {"bad parameters", D3DERR_INVALIDCALL,
         [](IDirect3DDevice9*, IDirect3DSurface9**, D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 4; }},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.what);
        // Holds on each turn because the one before ended with a successful reset.
        ASSERT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
        D3DPRESENT_PARAMETERS p = Windowed();
        cause.before(m_device, &target, p);
        EXPECT_EQ(m_device->Reset(&p), cause.result);
        // The device was not lost in this loop, yet after a failed reset it asks for another one
        // just as a lost device would.
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);  // until a reset succeeds
        // Must go before the good reset, which would otherwise be refused for the same living
        // object. The other causes leave the pointer null.
        if (target != nullptr) target->Release();
        target = nullptr;
        // New parameters, since the last cause spoiled the first set with four back buffers.
        D3DPRESENT_PARAMETERS good = Windowed();
        ASSERT_EQ(m_device->Reset(&good), D3D_OK);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    }

    testing::LoseDevice();
    // The device is lost and no reset has been allowed yet. The injected code is answered all the
    // same, but the device must stay lost and not move on to "not reset".
    testing::FailNextReset(D3DERR_DRIVERINTERNALERROR);
    D3DPRESENT_PARAMETERS p = Windowed();
    EXPECT_EQ(m_device->Reset(&p), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    testing::AllowReset();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

// Every outside reference to the back buffer and the depth surface must go before a reset; the
// device's own bindings of them do not count.
TEST_F(D3D9DeviceFixture, ResetRefusesWhileTheBackBufferOrDepthSurfaceIsHeldOutside) {
    Create();
    // Each getter hands out one outside reference. Target 0 is the back buffer reached by another
    // way, so the reset has to count references on the surface and not care who gave them out.
    const struct {
        const char* what;
        HRESULT (*get)(IDirect3DDevice9*, IDirect3DSurface9**);
    } holders[] = {
        {"back buffer",
         [](IDirect3DDevice9* d, IDirect3DSurface9** s) {
             return d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, s);
         }},
        {"target 0", [](IDirect3DDevice9* d, IDirect3DSurface9** s) { return d->GetRenderTarget(0, s); }},
        {"depth surface",
         [](IDirect3DDevice9* d, IDirect3DSurface9** s) { return d->GetDepthStencilSurface(s); }},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.what);
        IDirect3DSurface9* held = nullptr;
        ASSERT_EQ(holder.get(m_device, &held), D3D_OK);
        D3DPRESENT_PARAMETERS p = Windowed();
        EXPECT_EQ(m_device->Reset(&p), D3DERR_INVALIDCALL);
        held->Release();
        // The same parameters work as soon as the one reference is gone, which leaves that
        // reference as the cause of the refusal.
        ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    }
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // Binds the back buffer a second time, to slot 1, and then drops the outside reference. Only
    // the device's own bindings are left, and the reset goes through.
    ASSERT_EQ(m_device->SetRenderTarget(1, backBuffer), D3D_OK);
    backBuffer->Release();
    D3DPRESENT_PARAMETERS p = Windowed();
    EXPECT_EQ(m_device->Reset(&p), D3D_OK);
}

// While a full-screen device lives the adapter's current mode is the one it put in force.
TEST_F(D3D9DeviceFixture, TheAdapterAnswersTheFullScreenModeWhileAFullScreenDeviceLives) {
    // The two modes differ in their refresh rate as well, so the rate tells which mode the adapter
    // is answering.
    testing::SetAdapterModes({{1280, 720, 75, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8}});
    auto adapterMode = [&] {
        D3DDISPLAYMODE mode{};
        EXPECT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
        return std::vector<UINT>{mode.Width, mode.Height, mode.RefreshRate, static_cast<UINT>(mode.Format)};
    };
    const std::vector<UINT> desktop{1920, 1080, 60, D3DFMT_X8R8G8B8};
    const std::vector<UINT> fullScreen{1280, 720, 75, D3DFMT_X8R8G8B8};
    EXPECT_EQ(adapterMode(), desktop);
    // No refresh rate is given, so the 75 comes from the table's entry for this size.
    D3DPRESENT_PARAMETERS p = Windowed(1280, 720);
    p.Windowed = 0;
    Create(p);
    EXPECT_EQ(adapterMode(), fullScreen);
    D3DDISPLAYMODE own{};
    ASSERT_EQ(m_device->GetDisplayMode(0, &own), D3D_OK);
    EXPECT_EQ(own.RefreshRate, 75u);

    // A reset to a window gives the desktop mode back, and one to full screen puts the other mode
    // in force again.
    D3DPRESENT_PARAMETERS windowed = Windowed();
    ASSERT_EQ(m_device->Reset(&windowed), D3D_OK);
    EXPECT_EQ(adapterMode(), desktop);
    D3DPRESENT_PARAMETERS again = p;
    ASSERT_EQ(m_device->Reset(&again), D3D_OK);
    EXPECT_EQ(adapterMode(), fullScreen);
    // The end of the device restores the desktop mode too, without a reset before it.
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    EXPECT_EQ(adapterMode(), desktop);
}

TEST_F(D3D9DeviceFixture, ACallFromASecondThreadWhileAnotherIsInsidePanics) {
    Create();
    const zk_int32 savedMode = ZKKR::GetPanicMode();
    // Without this the panic on the other thread could not be caught there and compared.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    ASSERT_TRUE(testing::BeginHeldDeviceCall(m_device));
    // The holding thread itself may call in again (a call inside a call).
    EXPECT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    std::string message;
    std::thread other([&] {
        try {
            m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        } catch (const corvale2::ZKPanicException& e) {
            message = e.what();
        }
    });
    // The held call must still be open while the other thread tries, so the join comes before the
    // call is ended.
    other.join();
    testing::EndHeldDeviceCall(m_device);
    EXPECT_NE(message.find("second thread"), std::string::npos) << message;
    DWORD cull = 0;
    // Still the value set by the holding thread: the refused call stopped before it changed the
    // state.
    ASSERT_EQ(m_device->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));

    // Once no call is in progress another thread may use the device.
    HRESULT fromOther = E_FAIL;
    std::thread later([&] { fromOther = m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); });
    later.join();
    EXPECT_EQ(fromOther, D3D_OK);
    ZKKR::SetPanicMode(savedMode);
}

// Colour copies run mid-frame (a blur copies a region of the back buffer into a texture between
// BeginScene and EndScene, the draw system uploads into targets); only depth surfaces are kept
// out of scenes.
TEST_F(D3D9DeviceFixture, StretchRectOfColourSurfacesWorksInsideAScene) {
    Create(Windowed(8, 4));
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DTexture9* copy = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* upload = nullptr;
    IDirect3DSurface9* readBack = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &copy,
                                      nullptr),
              D3D_OK);
    ASSERT_EQ(copy->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &upload, nullptr),
        D3D_OK);
    ASSERT_EQ(
        m_device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(upload->LockRect(&locked, nullptr, 0), D3D_OK);
    // Marks the second pixel of the first row, which is followed through the upload and the
    // read-back.
    static_cast<uint32_t*>(locked.pBits)[1] = 0x11223344u;
    ASSERT_EQ(upload->UnlockRect(), D3D_OK);

    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->StretchRect(backBuffer, nullptr, level, nullptr, D3DTEXF_LINEAR), D3D_OK);
    // Runs after the stretch into the same level, so it overwrites those pixels; the mark found
    // below came through this upload.
    EXPECT_EQ(m_device->UpdateSurface(upload, nullptr, level, nullptr), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    // The level is a render target and cannot be locked here, so its pixels are read through a
    // system memory surface of the same size and format.
    ASSERT_EQ(m_device->GetRenderTargetData(level, readBack), D3D_OK);
    ASSERT_EQ(readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const uint32_t*>(locked.pBits)[1], 0x11223344u);
    ASSERT_EQ(readBack->UnlockRect(), D3D_OK);
    for (IUnknown* object : std::initializer_list<IUnknown*>{readBack, upload, level, copy, backBuffer}) {
        object->Release();
    }
}

// A back buffer or depth surface someone still holds must not lead to a freed device.
TEST_F(D3D9DeviceFixture, ABackBufferHeldPastTheDeviceNeverAnswersAFreedDevice) {
    Create();
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    // Answers 0 although two of the device's surfaces are held outside; they do not keep it alive.
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    for (IDirect3DSurface9* surface : {backBuffer, depth}) {
        // Any non-null address will do here. It is not dereferenced, and the call has to replace
        // it with null.
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(this);
        EXPECT_EQ(surface->GetDevice(&device), D3DERR_INVALIDCALL);
        EXPECT_EQ(device, nullptr);
        // The test holds the last reference to each surface, so both end here, after the device.
        EXPECT_EQ(surface->Release(), 0u);
    }
}

// A stand-alone target that only the device's binding holds still holds the device: the last
// outside reference to the device must end both.
TEST_F(D3D9DeviceFixture, AStandAloneTargetBoundOnlyByTheDeviceGoesWithTheDevice) {
    Create();
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(
        m_device->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr),
        D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(1, target), D3D_OK);
    // From here on the binding in slot 1 is the target's only holder.
    target->Release();
    IDirect3DDevice9* device = m_device;
    m_device = nullptr;
    // One release is enough, so the bound target adds nothing to the device's count.
    EXPECT_EQ(device->Release(), 0u);
    // The target went with its binding, and so did the back buffer and the depth surface.
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_DEFAULT), 0);
}

}  // namespace D3D9DeviceTest

namespace D3D9DeviceTest {

// Texture creation follows the adapter's capabilities: sizes that are no powers of two only where
// the adapter allows them (conditionally: one level), dynamic usage only with dynamic textures.
TEST_F(D3D9DeviceFixture, TexturesAreMadeOnlyAsTheCapabilitiesAllow) {
    Create();
    constexpr DWORD kPow2 = D3DPTEXTURECAPS_POW2;
    constexpr DWORD kConditional = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    // Zero levels asks for the full chain. With the conditional capability 640 by 360 works with
    // one level, but not with the full chain or with two; 512 by 256 is a power of two on both
    // sides, so its chain is allowed. The last three cases separate dynamic usage from the
    // texture: 64 by 64 is refused only when the usage is dynamic and the capability is missing.
    const struct {
        DWORD textureCaps;
        DWORD caps2;
        UINT width;
        UINT height;
        UINT levels;
        DWORD usage;
        HRESULT result;
    } cases[] = {
        {0, D3DCAPS2_DYNAMICTEXTURES, 640, 360, 0, 0, D3D_OK},
        {kPow2, D3DCAPS2_DYNAMICTEXTURES, 640, 360, 1, 0, D3DERR_INVALIDCALL},
        {kPow2, D3DCAPS2_DYNAMICTEXTURES, 1024, 512, 0, 0, D3D_OK},
        {kConditional, D3DCAPS2_DYNAMICTEXTURES, 640, 360, 1, 0, D3D_OK},
        {kConditional, D3DCAPS2_DYNAMICTEXTURES, 640, 360, 0, 0, D3DERR_INVALIDCALL},
        {kConditional, D3DCAPS2_DYNAMICTEXTURES, 640, 360, 2, 0, D3DERR_INVALIDCALL},
        {kConditional, D3DCAPS2_DYNAMICTEXTURES, 512, 256, 0, 0, D3D_OK},
        {0, D3DCAPS2_DYNAMICTEXTURES, 64, 64, 1, D3DUSAGE_DYNAMIC, D3D_OK},
        {0, 0, 64, 64, 1, D3DUSAGE_DYNAMIC, D3DERR_INVALIDCALL},
        {0, 0, 64, 64, 1, 0, D3D_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.textureCaps << " " << c.caps2 << " " << c.width << "x" << c.height
                                          << " levels " << c.levels << " usage " << c.usage);
        D3DCAPS9 caps = testing::DefaultCaps();
        caps.TextureCaps = c.textureCaps;
        caps.Caps2 = c.caps2;
        // Set while the device already exists, so creation must look at the current capabilities
        // and not at those from the device's start.
        testing::SetCaps(caps);
        // A non-null marker that is not dereferenced; a refused creation has to overwrite it with
        // null.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        // Dynamic textures are not allowed in the managed pool. Without this choice a dynamic case
        // would be refused for its pool and not for the capability under test.
        const D3DPOOL pool = (c.usage & D3DUSAGE_DYNAMIC) != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        ASSERT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, c.usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr),
                  c.result);
        if (SUCCEEDED(c.result)) {
            texture->Release();
        } else {
            EXPECT_EQ(texture, nullptr);
        }
    }

    // Without dynamic textures no kind of texture is dynamic; with them a dynamic texture of the
    // default pool locks and is lost with the device like the rest of the pool.
    D3DCAPS9 caps = testing::DefaultCaps();
    // Clears the dynamic capability alone; size and format are fine in both calls below.
    caps.Caps2 = 0;
    testing::SetCaps(caps);
    IDirect3DCubeTexture9* cube = nullptr;
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(m_device->CreateCubeTexture(8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVolumeTexture(8, 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &volume,
                                            nullptr),
              D3DERR_INVALIDCALL);
    // Brings dynamic textures back, so the texture below can be created.
    testing::SetCaps(testing::DefaultCaps());
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    // Discarding the old contents is a lock flag for dynamic resources only.
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Eight pixels of four bytes, with no padding.
    EXPECT_EQ(locked.Pitch, 32);
    ASSERT_EQ(dynamic->UnlockRect(0), D3D_OK);
    // Only the texture is counted; the device's own back buffer and depth surface are not.
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 1);
    dynamic->Release();
}

}  // namespace D3D9DeviceTest
