/*
 * Owns the Direct3D 9 device and brackets each frame on it. Between BeginScene and EndScene, both
 * called under the system's lock, drawing goes to off-screen colour and depth surfaces; EndScene
 * brings the colour to the back buffer, by a copy into the letterbox in full screen or through the
 * colour control shader in a window, and Present shows it. The screen targets follow the device's
 * present parameters, which BeginScene compares with the stored ones. Objects a frame may still
 * use wait in three rotating lists before they are released.
 */
#include "Framework/Source/Draw/System/DrawSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKResolution.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureFileUtility.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace DrawSystemDetail {

// Numbers of the draw device's own tables, not of Direct3D: format 6 here is D3DFMT_A8R8G8B8,
// which Direct3D numbers 21, so the two kinds must not be mixed.
constexpr zk_int32 kFormatA8R8G8B8 = 6;
constexpr zk_int32 kFormatD24S8 = 17;
constexpr zk_int32 kFormatDefaultTexture = 45;
constexpr zk_int32 kRenderStateCull = 0;
constexpr zk_int32 kRenderStateAlphaTest = 3;
constexpr zk_int32 kRenderStateDepthTest = 6;
constexpr zk_int32 kRenderStateStencil = 9;
constexpr zk_int32 kRenderStateAlphaBlend = 25;
constexpr zk_int32 kRenderStateMultiSample = 50;
constexpr zk_int32 kRenderStateScissor = 54;
constexpr zk_int32 kRenderState70 = 70;
constexpr zk_int32 kCullNone = 1;
constexpr zk_int32 kPrimitiveTriangleStrip = 4;
constexpr zk_int32 kFilterLinear = 2;

// Indexed like m_defaultTextures. Entries 0 and 1 also go into the error texture, so their places
// matter.
constexpr zk_uint32 kDefaultTexels[DrawSystem::kDefaultTextureCount] = {
    0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFF800A80u, 0xFF010080u, 0xFF8080FFu,
    0x00FFFFFFu, 0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// Passes the vertex through unchanged, because DrawColourControlQuad already gives clip-space
// corners.
constexpr const char kControlVertexSource[] =
    "float4x4 matWVP : register(c0);\n"
    "struct VS_IO { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };\n"
    "VS_IO main(VS_IO i) { return i; }\n";

// Works out pow(c, exponent) * scale + offset per channel, clamped to 0 to 1, the same sum
// ApplyGammaRamp uses for its ramp; alpha is left alone. Registers c0 to c2 are filled by one call
// in DrawColourControlQuad, so their order must match it.
constexpr const char kControlPixelSource[] =
    "sampler2D Texture0 : register(s0);\n"
    "float4 g_ControlValueExp : register(c0);\n"
    "float4 g_ControlValueScale : register(c1);\n"
    "float4 g_ControlValueOffset : register(c2);\n"
    "float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {\n"
    "  float4 c = tex2D(Texture0, uv);\n"
    "  c.rgb = saturate(pow(c.rgb, g_ControlValueExp.xyz) * g_ControlValueScale.xyz + g_ControlValueOffset.xyz);\n"
    "  return c;\n"
    "}\n";

struct ControlVertex {
    zk_float32 x, y, z;
    zk_uint32 colour;
    zk_float32 u, v;
};

// Next multiple of 4: 1366 becomes 1368, while 1080 stays 1080.
zk_int32 RoundUp4(zk_int32 value) { return (value + 3) & ~3; }

// A new T of device on allocator holding one counted reference, or null when it cannot be made
// or create refuses it.
template <class T, class Create>
T* MakeCounted(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device, Create create) {
    T* object = ZKGR::NewGfxObject<T>(allocator, device, allocator);
    if (object == nullptr) return nullptr;
    // The reference is taken before create runs, so a refused object goes away with a single
    // Unref.
    object->AddRef();
    if (create(*object)) return object;
    object->Unref();
    return nullptr;
}

// Format class of a surface format index; higher is better.
zk_int32 FormatClass(zk_int32 format) {
    if (format == 16) return 4;
    if (format == 14 || format == 15) return 3;
    if (format >= 6 && format <= 13) return 2;
    if (format >= 0 && format <= 5) return 1;
    return 0;
}

// The adapter formats display modes are enumerated in, in order.
constexpr D3DFORMAT kModeFormats[] = {D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10, D3DFMT_A8R8G8B8,
                                      D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,    D3DFMT_X8R8G8B8};

// Not owned. Set at the end of a successful Initialize and cleared by Finalize.
DrawSystem* g_current = nullptr;

}  // namespace DrawSystemDetail

DrawSystem* DrawSystem::GetCurrent() { return DrawSystemDetail::g_current; }

DrawSystem::DrawSystem() {
    // Both mutexes live as long as the object, not just from Initialize to Finalize, so
    // DeferRelease can be called before the device exists.
    m_mutex.Create();
    m_releaseMutex.Create();
}

DrawSystem::~DrawSystem() {
    if (m_created) Finalize();
    // Objects deferred while the system was not running still hold a reference here.
    for (auto& list : m_deferred) {
        for (GraphicsObject* object : list) object->Release();
        list.clear();
    }
    m_releaseMutex.Destroy();
    m_mutex.Destroy();
}

ZKKR::ZKAllocator* DrawSystem::Allocator() const {
    return m_params.allocator != nullptr ? m_params.allocator : ZKKR::GetDefaultHeap();
}

// Answers false when already created or when the device cannot be made; the allocators set here
// are then taken back. Once the device exists the answer is true, even if a screen target, texture
// or shader could not be made and its pointer stays null.
bool DrawSystem::Initialize(const DrawSystemCreationParams& params) {
    if (m_created) return false;
    m_params = params;
    // m_params holds the rounded size from here on; SyncWithDevice relies on that when it
    // compares.
    m_params.width = DrawSystemDetail::RoundUp4(m_params.width);
    m_params.height = DrawSystemDetail::RoundUp4(m_params.height);
    if (m_params.noMultiSample != 0) m_params.multiSample = 0;
    if (m_params.windowed != 0) {
        m_windowWidth = m_params.width;
        m_windowHeight = m_params.height;
    } else {
        m_fullScreenWidth = m_params.width;
        m_fullScreenHeight = m_params.height;
    }

    ZKKR::ZKAllocator* allocator = Allocator();
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    // Graphics allocators somebody else set stay theirs; the ones set here go with Finalize.
    m_ownsResourceAllocator = allocators->GetResourceAllocator() == nullptr;
    m_ownsAllocator3 = allocators->GetAllocator3() == nullptr;
    if (m_ownsResourceAllocator) allocators->SetResourceAllocator(allocator);
    if (m_ownsAllocator3) allocators->SetAllocator3(allocator);
    for (auto& list : m_deferred) {
        list.clear();
        // Up to 512 objects can be deferred per list before a push has to allocate while holding
        // the release mutex.
        list.reserve(512);
    }
    m_currentDeferred = 0;

    if (!CreateDevice()) {
        ForgetAllocators();
        return false;
    }
    // Read once, before the system's own targets and textures take their share.
    m_availableTextureMemory = m_device->GetD3DDevice()->GetAvailableTextureMem();
    m_device->RegisterDeviceLostHandler(this);
    // MayCallDevice now decides which threads may use the device; Finalize takes the guard off
    // again before the device goes.
    plat::d3d9::SetDeviceCallGuard(m_device->GetD3DDevice(), &DrawSystem::MayCallDevice, this);

    DrawSystemLock lock(this);
    // The adapter must take the sample count for both the colour and the depth format.
    if (m_params.multiSample == 1 || m_params.multiSample == 2) {
        // Setting 1 stands for 2 samples and setting 2 for 4. Other values skip this test, and
        // CreateScreenTargets treats them as no multisampling.
        const auto type = static_cast<D3DMULTISAMPLE_TYPE>(m_params.multiSample == 1 ? 2 : 4);
        IDirect3D9* d3d = m_device->GetD3D();
        const BOOL windowed = m_params.windowed != 0 ? 1 : 0;
        if (d3d == nullptr ||
            d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, windowed, type, nullptr) < 0 ||
            d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, windowed, type, nullptr) < 0)
            m_params.multiSample = 0;
    }
    // These are Direct3D's own format values as the device holds them, not the table indexes used
    // to create it.
    const D3DPRESENT_PARAMETERS& present = m_device->GetPresentParameters();
    m_params.backBufferFormat[0] = static_cast<zk_uint32>(present.BackBufferFormat);
    m_params.backBufferFormat[1] = static_cast<zk_uint32>(present.AutoDepthStencilFormat);
    m_letterbox = m_params.windowed != 0 ? DrawLetterbox{0, 0, 0, 0} : ComputeLetterbox(m_params.width, m_params.height);
    // The order counts: the letterbox just computed sizes the full-screen targets, and the error
    // texture wraps the first two default textures.
    CreateScreenTargets();
    CreateDefaultTextures();
    CreateErrorTexture();
    // The shared sampler descriptions with the renderer's presets; a table without storage
    // answers 0 for every preset.
    m_samplerTable.Init(allocator);
    RenderUtilities::CreateSamplerPresets(&m_samplerTable);
    m_presentInterval = m_params.presentInterval;
    m_pendingPresentInterval = m_params.presentInterval;
    m_presentIntervalPending = false;
    CreateColourControl();
    // Three exponents, three scales and three offsets, each for red, green and blue. The wanted
    // and the applied values start out equal, so ApplyGammaRamp sends no ramp until one of them
    // changes.
    const zk_float32 neutral[kColourControlCount] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    std::memcpy(m_colourControl, neutral, sizeof(neutral));
    std::memcpy(m_appliedColourControl, neutral, sizeof(neutral));
    // Agrees with the neutral values: SetBrightness(50) works out to an exponent of 0.8 + 50 *
    // 0.004 = 1.0.
    m_brightness = 50;
    m_gammaRampCount = 0;
    zk_int32 width = 0, height = 0, refresh = 0, format = 0;
    if (m_device->GetAdapterDisplayMode(&width, &height, &refresh, &format)) m_refreshRate = refresh;
    m_immediateContext = new DrawContext(m_device);
    // The system becomes reachable through the globals last, when the device and the context
    // behind it exist.
    DrawContext::SetServices(this);
    m_created = true;
    SetDrawSystem(this);
    DrawSystemDetail::g_current = this;
    return true;
}

// Clears just the allocators that Initialize put in. The flags are reset as well, so a second call
// changes nothing.
void DrawSystem::ForgetAllocators() {
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    if (m_ownsResourceAllocator) allocators->SetResourceAllocator(nullptr);
    if (m_ownsAllocator3) allocators->SetAllocator3(nullptr);
    m_ownsResourceAllocator = false;
    m_ownsAllocator3 = false;
}

// Makes the object factory, then the device on top of it, and finally makes that the current draw
// device. On failure whatever was already made is dropped again, the device before the factory it
// uses.
bool DrawSystem::CreateDevice() {
    ZKKR::ZKAllocator* allocator = Allocator();
    m_factory = ZKGR::NewGfxObject<ZKGR::ZKSDObjectFactory>(allocator, allocator);
    if (m_factory == nullptr) return false;
    m_factory->AddRef();
    m_device = ZKGR::NewGfxObject<ZKGR::ZKDrawDevice>(allocator, m_factory);
    if (m_device == nullptr) {
        ZKUT::DropRef(m_factory);
        return false;
    }
    m_device->AddRef();

    D3DCAPS9 caps{};
    bool hardware = true;
    if (IDirect3D9* probe = Direct3DCreate9(D3D_SDK_VERSION)) {
        // Hardware vertex processing is chosen from vertex shader version 1.1 (0xFFFE0101)
        // upwards. If the capabilities cannot be read, hardware is assumed.
        if (probe->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps) >= 0) hardware = caps.VertexShaderVersion >= 0xFFFE0101u;
        probe->Release();
    }
    zk_uint32 flags = hardware ? 2u : 4u;
    if (m_params.singleThreaded != 0) flags |= 0x40u;
    if (m_params.driverManagementOff != 0) flags |= 0x10u;

    ZKGR::ZKDrawDeviceCreationParams device{};
    device.width = m_params.width;
    device.height = m_params.height;
    device.backBufferFormat = DrawSystemDetail::kFormatA8R8G8B8;
    // The back buffer takes no samples: they belong to the surfaces made by CreateScreenTargets,
    // and the StretchRect in EndScene resolves them.
    device.multiSample = 0;
    device.depthFormat = DrawSystemDetail::kFormatD24S8;
    device.presentIntervalType = m_params.presentInterval;
    device.backBufferCount = 2;
    device.multiSampleQuality = 0;
    device.swapEffect = 1;
    device.deviceWindow = static_cast<HWND>(m_params.window);
    device.windowed = m_params.windowed;
    device.focusWindow = static_cast<HWND>(m_params.window);
    device.softwareFramePacing = 1;
    device.behaviourFlags = flags;
    if (!m_device->Initialize(device)) {
        ZKUT::DropRef(m_device);
        ZKUT::DropRef(m_factory);
        return false;
    }
    ZKGR::SetCurrentDrawDevice(m_device);
    return true;
}

// Makes only the targets whose pointer is null, so a repeated call leaves existing ones alone;
// after a size change they must be released first. A window also needs a texture, because the
// colour control shader samples a texture and not a surface, while full screen copies straight to
// the back buffer.
void DrawSystem::CreateScreenTargets() {
    // The letterbox is rounded up too: a width of 1365 gets a target 1368 wide, of which EndScene
    // copies the first 1365 columns.
    const zk_int32 width = m_params.windowed != 0 ? m_params.width : DrawSystemDetail::RoundUp4(m_letterbox.width);
    const zk_int32 height = m_params.windowed != 0 ? m_params.height : DrawSystemDetail::RoundUp4(m_letterbox.height);
    ZKKR::ZKAllocator* allocator = Allocator();
    const zk_int32 samples = m_params.multiSample == 1 ? 2 : (m_params.multiSample == 2 ? 4 : 0);
    using DrawSystemDetail::MakeCounted;
    if (m_screenDepth == nullptr) {
        m_screenDepth = MakeCounted<ZKGR::ZKSurface>(allocator, m_device, [&](ZKGR::ZKSurface& surface) {
            return surface.Create(width, height, DrawSystemDetail::kFormatD24S8, samples, nullptr);
        });
    }
    if (m_params.windowed != 0 && m_screenTexture == nullptr) {
        m_screenTexture =
            MakeCounted<ZKGR::ZKTexture2D>(allocator, m_device, [&](ZKGR::ZKTexture2D& texture) {
                return texture.CreateRenderTarget(width, height, DrawSystemDetail::kFormatA8R8G8B8, 1,
                                                  nullptr, nullptr);
            });
    }
    if (m_screenColour == nullptr) {
        m_screenColour = MakeCounted<ZKGR::ZKSurface>(allocator, m_device, [&](ZKGR::ZKSurface& surface) {
            return surface.Create(width, height, DrawSystemDetail::kFormatA8R8G8B8, samples, nullptr);
        });
    }
}

void DrawSystem::ReleaseScreenTargets() {
    ZKUT::DropRef(m_screenDepth);
    ZKUT::DropRef(m_screenTexture);
    ZKUT::DropRef(m_screenColour);
}

void DrawSystem::CreateDefaultTextures() {
    ZKKR::ZKAllocator* allocator = Allocator();
    for (zk_int32 i = 0; i < kDefaultTextureCount; ++i) {
        auto* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(allocator, m_device, allocator);
        // A failed allocation ends the whole loop, whereas a texture the device refuses only
        // leaves its own slot empty.
        if (texture == nullptr) return;
        texture->AddRef();
        if (!texture->Create(1, 1, DrawSystemDetail::kFormatDefaultTexture, 1, nullptr)) {
            texture->Unref();
            continue;
        }
        m_defaultTextures[i] = texture;
        // A texture that cannot be locked stays unfilled.
        IDirect3DTexture9* native = texture->GetNativeTexture();
        D3DLOCKED_RECT locked{};
        if (native != nullptr && native->LockRect(0, &locked, nullptr, 0) >= 0) {
            // The texture is 1 x 1, so one texel fills it and the row pitch plays no part.
            std::memcpy(locked.pBits, &DrawSystemDetail::kDefaultTexels[i], sizeof(zk_uint32));
            native->UnlockRect(0);
        }
    }
}

void DrawSystem::CreateErrorTexture() {
    // Model textures are framework holders: the white and the black default texture go into two
    // that the error texture keeps.
    ZKKR::ZKAllocator* allocator = Allocator();
    Texture2D* shown[2] = {};
    for (zk_int32 i = 0; i < 2; ++i) {
        shown[i] = new (allocator) Texture2D(allocator);
        if (shown[i] != nullptr) shown[i]->SetTexture(m_defaultTextures[i]);
    }
    m_errorTexture = new (allocator) MdlErrorTexture(shown[0], shown[1], allocator);
    if (m_errorTexture != nullptr) m_errorTexture->AddRef();
    for (Texture2D*& holder : shown) ReleaseGraphicsObject(holder);
}

void DrawSystem::ReleaseDefaultTextures() {
    for (auto*& texture : m_defaultTextures) ZKUT::DropRef(texture);
}

// Compiles the two shaders from the source strings above. One that does not compile leaves its
// pointer null, and Initialize carries on.
void DrawSystem::CreateColourControl() {
    ZKKR::ZKAllocator* allocator = Allocator();
    using DrawSystemDetail::MakeCounted;
    m_controlVertexShader =
        MakeCounted<ZKGR::ZKVertexShader>(allocator, m_device, [](ZKGR::ZKVertexShader& shader) {
            return shader.CompileFromSource(DrawSystemDetail::kControlVertexSource, "main", 4, nullptr, 0);
        });
    m_controlPixelShader =
        MakeCounted<ZKGR::ZKPixelShader>(allocator, m_device, [](ZKGR::ZKPixelShader& shader) {
            return shader.CompileFromSource(DrawSystemDetail::kControlPixelSource, "main", 4, nullptr, 0);
        });
    m_controlDeclaration = MakeCounted<ZKGR::ZKVertexDeclaration>(
        allocator, m_device, [](ZKGR::ZKVertexDeclaration& declaration) {
            // Offsets 0, 12 and 16 are those of position, colour and texture coordinates in
            // ControlVertex; a change to that struct must be made here too.
            const ZKGR::ZKVertexElement elements[3] = {
                {0, 0, 2, D3DDECLUSAGE_POSITION, 0},
                {0, 12, 16, D3DDECLUSAGE_COLOR, 0},
                {0, 16, 1, D3DDECLUSAGE_TEXCOORD, 0},
            };
            return declaration.Create(elements, 3);
        });
}

void DrawSystem::ReleaseColourControl() {
    ZKUT::DropRef(m_controlPixelShader);
    ZKUT::DropRef(m_controlVertexShader);
    ZKUT::DropRef(m_controlDeclaration);
}

// Does nothing when not created. The caller must not hold the lock. Deferred objects go first,
// then what was made on the device, then the device, its factory and last the allocators they were
// made on.
void DrawSystem::Finalize() {
    if (!m_created) return;
    m_releaseMutex.Lock(ZKKR::kSyncInfinite);
    // All three lists go, whatever their age, as no later EndScene will rotate round to them.
    for (zk_int32 i = 0; i < 3; ++i) ReleaseDeferredList(i);
    // Given up before the main mutex is taken: EndScene takes the main one first and this one
    // second, and nesting them the other way round here could deadlock.
    m_releaseMutex.Unlock();
    m_mutex.Lock(ZKKR::kSyncInfinite);
    // The mutex can be taken again by the thread that holds it, so getting here with a depth above
    // 0 means the caller itself is still inside Lock. Another thread's lock is simply waited for.
    if (m_lockDepth != 0) {
        m_mutex.Unlock();
        ZK_PANIC("Lockしていない状態で DrawSystem::Finalize を呼んでください");
        return;
    }
    if (DrawContext::GetServices() == this) DrawContext::SetServices(nullptr);
    delete m_immediateContext;
    m_immediateContext = nullptr;
    RenderUtilities::CreateSamplerPresets(nullptr);
    m_samplerTable.Release();
    // A push without its pop still holds references to surfaces, which must not outlive the
    // device.
    for (auto& stack : m_colourStacks) ClearStack(stack);
    ClearStack(m_depthStack);
    ZKUT::DropRef(m_backBuffer);
    ReleaseScreenTargets();
    ReleaseColourControl();
    ZKUT::DropRef(m_errorTexture);
    ReleaseDefaultTextures();
    // Each global is cleared only if it still points to this system or its device, so one
    // installed later by someone else stays in place.
    if (GetDrawSystem() == this) SetDrawSystem(nullptr);
    if (DrawSystemDetail::g_current == this) DrawSystemDetail::g_current = nullptr;
    if (ZKGR::GetCurrentDrawDevice() == m_device) ZKGR::SetCurrentDrawDevice(nullptr);
    m_device->UnregisterDeviceLostHandler(this);
    plat::d3d9::SetDeviceCallGuard(m_device->GetD3DDevice(), nullptr, nullptr);
    m_device->UnbindAll();
    // Starts at 1 because Direct3D 9 refuses a null render target 0.
    for (zk_int32 i = 1; i < ZKGR::kDrawDeviceRenderTargets; ++i) m_device->SetRenderTarget(i, nullptr);
    m_device->Finalize();
    ZKUT::DropRef(m_device);
    ZKUT::DropRef(m_factory);
    ForgetAllocators();
    m_inScene = false;
    m_created = false;
    m_mutex.Unlock();
}

// Can be nested: each call takes the mutex again and raises the depth, and needs its own Unlock.
// The owner's id is stored at the first level only.
void DrawSystem::Lock() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    if (m_lockDepth == 0) m_owner.store(ZKKR::GetCurrentThreadId());
    ++m_lockDepth;
}

void DrawSystem::Unlock() {
    // Only the owner unlocks; anyone else's call changes nothing.
    if (m_owner.load() != ZKKR::GetCurrentThreadId() || m_lockDepth <= 0) return;
    // The id is cleared while the mutex is still held; cleared after the unlock, it could wipe out
    // the id the next owner has just stored.
    if (--m_lockDepth == 0) m_owner.store(0);
    m_mutex.Unlock();
}

bool DrawSystem::IsLockedByCurrentThread() const {
    // Only the owner's own thread can see its id here, so the depth it reads is its own.
    return m_owner.load() == ZKKR::GetCurrentThreadId() && m_lockDepth > 0;
}

bool DrawSystem::MayCallDevice(void* system) {
    // While a frame is open only the lock's owner draws; between frames loading may create
    // resources from any thread.
    auto* self = static_cast<DrawSystem*>(system);
    return !self->m_inScene.load() || self->IsLockedByCurrentThread();
}

// BeginScene and EndScene call this first, as both must run on the thread that holds the lock.
void DrawSystem::RequireLockOwner() {
    if (!IsLockedByCurrentThread()) ZK_PANIC("事前にLockを呼び出してください");
}

// Opens a frame and redirects drawing from the back buffer to the screen targets. The caller holds
// the lock, and a second call without an EndScene panics.
void DrawSystem::BeginScene() {
    RequireLockOwner();
    if (m_inScene) ZK_PANIC("EndSceneの前にBeginSceneが呼ばれました！");
    if (m_device == nullptr) return;
    if (m_presentIntervalPending) {
        // A new interval equal to the current one only clears the pending mark and is not sent to
        // the device.
        if (m_pendingPresentInterval != m_presentInterval) {
            m_device->SetRenderStateCache(ZKGR::kRenderStatePresentIntervalType,
                                          static_cast<zk_uint32>(m_pendingPresentInterval));
            m_presentInterval = m_pendingPresentInterval;
        }
        m_presentIntervalPending = false;
    }
    // Comes before the back buffer is held and the targets are pushed, since it may replace the
    // screen targets.
    SyncWithDevice();
    // Held for this frame only, so that EndScene can draw into it. A back buffer reference kept
    // between frames would make a device reset fail.
    ZKUT::HoldRef(m_backBuffer, m_device->GetRenderTarget(0));
    m_device->SetRenderState(DrawSystemDetail::kRenderStateCull, DrawSystemDetail::kCullNone);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateMultiSample, 0);
    m_device->SetRenderState(DrawSystemDetail::kRenderState70, 0);
    m_device->BeginScene();
    // Done while the back buffer is still the target: EndScene fills just the letterbox rectangle,
    // so without this the bars would keep old contents.
    if (m_letterbox.top != 0 || m_letterbox.left != 0) {
        if (IDirect3DDevice9* d3d = m_device->GetD3DDevice()) d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
    }
    // A null target is not pushed, and EndScene makes the same test before it pops, which keeps
    // the stacks level.
    if (m_screenColour != nullptr) PushRenderTarget(0, m_screenColour);
    if (m_screenDepth != nullptr) PushDepthStencil(m_screenDepth);
    m_inScene = true;
}

// Takes over just the refresh rate; a changed size is picked up by SyncWithDevice at the next
// BeginScene.
void DrawSystem::OnDeviceReset() {
    zk_int32 width = 0, height = 0, refresh = 0, format = 0;
    if (m_device != nullptr && m_device->GetAdapterDisplayMode(&width, &height, &refresh, &format))
        m_refreshRate = refresh;
}

// Brings m_params, the letterbox and the screen targets in line with the device's present
// parameters. Returns early if the device reports no size or nothing has changed.
void DrawSystem::SyncWithDevice() {
    if (m_device == nullptr) return;
    DrawSystemLock lock(this);
    const D3DPRESENT_PARAMETERS& present = m_device->GetPresentParameters();
    const zk_uint8 windowed = present.Windowed != 0 ? 1 : 0;
    const auto width = static_cast<zk_int32>(present.BackBufferWidth);
    const auto height = static_cast<zk_int32>(present.BackBufferHeight);
    if (width <= 0 || height <= 0) return;
    // The device's size is rounded before comparing: a back buffer 1366 wide matches the stored
    // 1368, so the targets are not rebuilt at each frame.
    if (windowed == m_params.windowed && DrawSystemDetail::RoundUp4(width) == m_params.width &&
        DrawSystemDetail::RoundUp4(height) == m_params.height)
        return;
    m_params.windowed = windowed;
    m_params.width = DrawSystemDetail::RoundUp4(width);
    m_params.height = DrawSystemDetail::RoundUp4(height);
    if (windowed != 0) {
        // Kept unrounded for ChangeScreenMode, which asks the device for this size when it goes
        // back to a window.
        m_windowWidth = width;
        m_windowHeight = height;
    }
    // Uses the true back buffer size, not the rounded one, because EndScene copies to exactly
    // these pixels.
    m_letterbox = windowed != 0 ? DrawLetterbox{0, 0, 0, 0} : ComputeLetterbox(width, height);
    ReleaseScreenTargets();
    CreateScreenTargets();
}

// Closes the frame: pops the targets, brings the picture to the back buffer, unbinds the pipeline
// and releases the oldest deferred objects. Needs the lock and a preceding BeginScene, and leaves
// showing the result to Present.
void DrawSystem::EndScene() {
    RequireLockOwner();
    if (!m_inScene) ZK_PANIC("Begin/EndScene不一致！");
    if (m_device == nullptr) return;
    if (m_screenDepth != nullptr) PopDepthStencil();
    if (m_screenColour != nullptr) PopRenderTarget(0);
    ApplyTargetViewport();
    // Bound outright, so the copy or the quad below lands in the back buffer even if pushes and
    // pops during the frame did not balance.
    m_device->SetRenderTarget(0, m_backBuffer);
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (m_params.windowed == 0) {
        if (m_screenColour != nullptr && m_backBuffer != nullptr && d3d != nullptr) {
            // Source and destination are the same size, so nothing is scaled, and the columns or
            // rows added by rounding the target up are left out.
            const RECT source{0, 0, m_letterbox.width, m_letterbox.height};
            const RECT destination{m_letterbox.left, m_letterbox.top, m_letterbox.left + m_letterbox.width,
                                   m_letterbox.top + m_letterbox.height};
            d3d->StretchRect(m_screenColour->GetNative(), &source, m_backBuffer->GetNative(), &destination,
                             D3DTEXF_LINEAR);
        }
    } else if (m_screenTexture != nullptr && m_screenColour != nullptr && d3d != nullptr) {
        // Copying to the texture also resolves the samples of a multisampled colour surface, which
        // the shader could not read directly.
        ZKGR::ZKSurface* level = m_screenTexture->GetSurface(0);
        if (level != nullptr) d3d->StretchRect(m_screenColour->GetNative(), nullptr, level->GetNative(), nullptr, D3DTEXF_LINEAR);
        // Over the window's client area, the back buffer: the screen targets may be up to three
        // texels larger, so the texture coordinates stop short of their edge.
        const D3DPRESENT_PARAMETERS& present = m_device->GetPresentParameters();
        DrawColourControlQuad(m_screenTexture, static_cast<zk_int32>(present.BackBufferWidth),
                              static_cast<zk_int32>(present.BackBufferHeight));
    }
    ZKUT::DropRef(m_backBuffer);
    m_device->EndScene();
    ApplyGammaRamp();
    // A bound object is kept alive by the device, so shaders, buffers and textures are unbound
    // before the deferred objects are released.
    m_device->SetPixelShader(nullptr);
    m_device->SetVertexShader(nullptr);
    m_device->SetVertexDeclaration(nullptr);
    m_device->SetIndices(nullptr);
    for (zk_int32 i = 0; i < ZKGR::kDrawDeviceStreams; ++i) m_device->SetStreamSource(i, nullptr, 0, 0);
    for (zk_int32 i = 0; i < ZKGR::kDrawDeviceSamplers; ++i) m_device->SetTexture(i, nullptr);
    // From here MayCallDevice lets threads without the lock use the device again.
    m_inScene = false;
    m_releaseMutex.Lock(ZKKR::kSyncInfinite);
    // The list moved to is the oldest, and it is emptied before new objects go in. Something
    // deferred on list 0 in frame n passes the moves to 1 and 2 and is released at the end of
    // frame n + 2, when the index returns to 0.
    m_currentDeferred = (m_currentDeferred + 1) % 3;
    ReleaseDeferredList(m_currentDeferred);
    m_releaseMutex.Unlock();
}

// Draws the texture's top left width x height texels over as many pixels of the current target,
// through the colour control shader.
void DrawSystem::DrawColourControlQuad(ZKGR::ZKTexture2D* texture, zk_int32 width, zk_int32 height) {
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (d3d == nullptr || width <= 0 || height <= 0) return;
    // The frame's own drawing may have left any of these states on, and they could blend, cull or
    // reject the quad.
    m_device->SetRenderState(DrawSystemDetail::kRenderStateAlphaBlend, 0);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateCull, DrawSystemDetail::kCullNone);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateDepthTest, 0);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateStencil, 0);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateAlphaTest, 0);
    d3d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d3d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d3d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_device->SetTexture(0, texture);
    m_device->SetVertexDeclaration(m_controlDeclaration);
    m_device->SetVertexShader(m_controlVertexShader);
    m_device->SetPixelShader(m_controlPixelShader);
    // Each register takes three values and the next stored one as its fourth.
    zk_float32 constants[12] = {};
    for (zk_int32 r = 0; r < 3; ++r)
        for (zk_int32 c = 0; c < 4; ++c) {
            const zk_int32 at = r * 3 + c;
            // For r = 2 and c = 3 the position is 9, one past the nine stored values, so the other
            // array fills the slot. The shader reads only xyz of each register, so no fourth
            // component affects the picture.
            constants[r * 4 + c] = at < kColourControlCount ? m_colourControl[at] : m_appliedColourControl[0];
        }
    d3d->SetPixelShaderConstantF(0, constants, 3);
    const zk_float32 w = static_cast<zk_float32>(width);
    const zk_float32 h = static_cast<zk_float32>(height);
    const zk_float32 tw = texture->GetWidth() != 0 ? static_cast<zk_float32>(texture->GetWidth()) : 1.0f;
    const zk_float32 th = texture->GetHeight() != 0 ? static_cast<zk_float32>(texture->GetHeight()) : 1.0f;
    // Direct3D 9 has pixel centres at whole coordinates, so the quad is moved half a pixel left
    // and up to make texels meet pixels: for w = 1000, x runs from -1.001 to 0.999.
    const zk_float32 x0 = -1.0f - 1.0f / w, x1 = 2.0f * (w - 0.5f) / w - 1.0f;
    const zk_float32 y0 = 1.0f + 1.0f / h, y1 = 1.0f - 2.0f * (h - 0.5f) / h;
    // A picture 1366 wide in a texture of 1368 gives u1 = 1366 / 1368, about 0.9985.
    const zk_float32 u1 = w / tw, v1 = h / th;
    const DrawSystemDetail::ControlVertex quad[4] = {
        {x0, y0, 0, 0xFFFFFFFFu, 0, 0},
        {x1, y0, 0, 0xFFFFFFFFu, u1, 0},
        {x0, y1, 0, 0xFFFFFFFFu, 0, v1},
        {x1, y1, 0, 0xFFFFFFFFu, u1, v1},
    };
    m_device->DrawPrimitiveFromMemory(DrawSystemDetail::kPrimitiveTriangleStrip, 4, quad, sizeof(quad[0]));
    m_device->SetTexture(0, nullptr);
}

// Sends a new ramp to the device only when the wanted values differ from those applied last, so an
// unchanged frame costs one compare.
void DrawSystem::ApplyGammaRamp() {
    if (std::memcmp(m_colourControl, m_appliedColourControl, sizeof(m_colourControl)) == 0) return;
    std::memcpy(m_appliedColourControl, m_colourControl, sizeof(m_colourControl));
    zk_uint16 ramps[3][ZKGR::kGammaRampEntries];
    for (zk_int32 channel = 0; channel < 3; ++channel) {
        const double exponent = m_colourControl[channel];
        const double scale = m_colourControl[3 + channel];
        const double offset = m_colourControl[6 + channel];
        for (zk_int32 i = 0; i < ZKGR::kGammaRampEntries; ++i) {
            double v = std::pow(i / 255.0, exponent) * scale + offset;
            v = std::clamp(v, 0.0, 1.0);
            // Scales 0 to 1 onto 0 to 65280: 0.5 gives 32640 and 1.0 gives 0xFF00. The clamp above
            // keeps the result within 16 bits.
            ramps[channel][i] = static_cast<zk_uint16>(static_cast<zk_uint32>(v * 255.0 * 256.0));
        }
    }
    m_device->SetGammaRamp(ramps[0], ramps[1], ramps[2]);
    ++m_gammaRampCount;
}

void DrawSystem::Present() {
    if (m_device == nullptr) return;
    m_device->Present(0, nullptr, nullptr);
}

// Gives the references back without binding anything on the device; meant for teardown, where
// UnbindAll follows.
void DrawSystem::ClearStack(TargetStack& stack) {
    while (stack.count > 0) {
        TargetEntry& entry = stack.entries[--stack.count];
        ZKUT::DropRef(entry.previous);
        ZKUT::DropRef(entry.pushed);
    }
}

// Saves what is bound at index and binds surface in its place; -1 stands for the depth surface.
// Without a device or with a full stack it answers false and changes nothing, so the caller must
// not pop for that push.
bool DrawSystem::PushOn(TargetStack& stack, zk_int32 index, ZKGR::ZKSurface* surface) {
    if (m_device == nullptr || stack.count >= kRenderTargetStackDepth) return false;
    TargetEntry& entry = stack.entries[stack.count];
    entry = TargetEntry{};
    ZKGR::ZKSurface* before = index < 0 ? m_device->GetDepthStencilSurface() : m_device->GetRenderTarget(index);
    // Setting colour target 0 makes Direct3D reset the viewport to the whole surface, so the old
    // one is read before the change. Other targets and the depth surface leave it alone.
    if (index == 0) {
        D3DVIEWPORT9 viewport{};
        if (IDirect3DDevice9* d3d = m_device->GetD3DDevice()) d3d->GetViewport(&viewport);
        entry.viewport[0] = static_cast<zk_int32>(viewport.X);
        entry.viewport[1] = static_cast<zk_int32>(viewport.Y);
        entry.viewport[2] = static_cast<zk_int32>(viewport.Width);
        entry.viewport[3] = static_cast<zk_int32>(viewport.Height);
        entry.depth[0] = viewport.MinZ;
        entry.depth[1] = viewport.MaxZ;
    }
    // Both surfaces are held until the pop, so neither can go away while it is bound or waiting to
    // be bound again.
    ZKUT::HoldRef(entry.previous, before);
    ZKUT::HoldRef(entry.pushed, surface);
    ++stack.count;
    if (index < 0)
        m_device->SetDepthStencilSurface(surface);
    else
        m_device->SetRenderTarget(index, surface);
    // The count is already raised, so this finds the new surface as the current target.
    if (index == 0) ApplyTargetViewport();
    return true;
}

// Binds again what PushOn saved and gives both references back. An empty stack answers false.
bool DrawSystem::PopOff(TargetStack& stack, zk_int32 index) {
    if (m_device == nullptr || stack.count <= 0) return false;
    TargetEntry& entry = stack.entries[--stack.count];
    if (index < 0)
        m_device->SetDepthStencilSurface(entry.previous);
    else
        m_device->SetRenderTarget(index, entry.previous);
    if (index == 0) {
        if (IDirect3DDevice9* d3d = m_device->GetD3DDevice()) {
            D3DVIEWPORT9 viewport{static_cast<DWORD>(entry.viewport[0]), static_cast<DWORD>(entry.viewport[1]),
                                  static_cast<DWORD>(entry.viewport[2]), static_cast<DWORD>(entry.viewport[3]),
                                  entry.depth[0], entry.depth[1]};
            // A saved viewport of zero size means none could be read at the push.
            if (viewport.Width != 0 && viewport.Height != 0) d3d->SetViewport(&viewport);
        }
        // If an outer push is still on the stack, its whole surface becomes the viewport and
        // scissor and overrides the one just restored. With the stack now empty this does nothing,
        // and the saved viewport stays.
        ApplyTargetViewport();
    }
    ZKUT::DropRef(entry.previous);
    ZKUT::DropRef(entry.pushed);
    return true;
}

bool DrawSystem::PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) {
    if (index < 0 || index >= kRenderTargetIndexCount) return false;
    return PushOn(m_colourStacks[index], index, surface);
}

bool DrawSystem::PopRenderTarget(zk_int32 index) {
    if (index < 0 || index >= kRenderTargetIndexCount) return false;
    return PopOff(m_colourStacks[index], index);
}

bool DrawSystem::PushDepthStencil(ZKGR::ZKSurface* surface) { return PushOn(m_depthStack, -1, surface); }

bool DrawSystem::PopDepthStencil() { return PopOff(m_depthStack, -1); }

// Null when nothing is pushed, even though the device still has a target of its own bound. No
// reference is taken for the caller.
ZKGR::ZKSurface* DrawSystem::GetCurrentRenderTarget() const {
    const TargetStack& stack = m_colourStacks[0];
    return stack.count > 0 ? stack.entries[stack.count - 1].pushed : nullptr;
}

// Sets viewport and scissor to the whole current target and turns the scissor test on, so limits
// set for an earlier target do not carry over. Does nothing when the stack is empty.
void DrawSystem::ApplyTargetViewport() {
    ZKGR::ZKSurface* target = GetCurrentRenderTarget();
    if (target == nullptr || m_device == nullptr) return;
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    if (d3d == nullptr) return;
    D3DVIEWPORT9 viewport{0, 0, target->GetWidth(), target->GetHeight(), 0.0f, 1.0f};
    d3d->SetViewport(&viewport);
    m_device->SetRenderState(DrawSystemDetail::kRenderStateScissor, 1);
    const RECT scissor{0, 0, static_cast<LONG>(target->GetWidth()), static_cast<LONG>(target->GetHeight())};
    d3d->SetScissorRect(&scissor);
}

// The size of the picture, not of the display: at 1280 x 1024 in full screen these two answer 1280
// and 720.
zk_int32 DrawSystem::GetScreenWidth() const { return m_params.windowed != 0 ? m_params.width : m_letterbox.width; }

zk_int32 DrawSystem::GetScreenHeight() const {
    return m_params.windowed != 0 ? m_params.height : m_letterbox.height;
}

// The 16:9 rectangle that fits centred into width x height. For 1280 x 1024, 1024 / 9 = 113.8 is
// above 1280 / 16 = 80, so it is 1280 x 720 at top 152. For 2560 x 1080, 120 is below 160, so it
// is 1920 x 1080 at left 320.
DrawLetterbox DrawSystem::ComputeLetterbox(zk_int32 width, zk_int32 height) {
    DrawLetterbox box{};
    const zk_float32 w = static_cast<zk_float32>(width);
    const zk_float32 h = static_cast<zk_float32>(height);
    if (h / 9.0f > w / 16.0f) {
        box.width = width;
        box.height = static_cast<zk_int32>(w / 16.0f * 9.0f);
        box.top = static_cast<zk_int32>(static_cast<zk_uint32>(height - box.height) >> 1);
        box.left = 0;
    } else {
        box.width = static_cast<zk_int32>(h / 9.0f * 16.0f);
        box.height = height;
        box.top = 0;
        // An odd remainder is rounded down, which puts the extra column on the right: 1366 - 1365
        // = 1 gives left 0.
        box.left = static_cast<zk_int32>(static_cast<zk_uint32>(width - box.width) >> 1);
    }
    return box;
}

// Goes through the caller's context rather than the device. Does nothing without a screen texture,
// which CreateScreenTargets makes for a window only.
void DrawSystem::CopyScreenToTexture(IDrawContext* context, const RECT* source, const RECT* destination) {
    if (context == nullptr || m_screenColour == nullptr || m_screenTexture == nullptr) return;
    ZKGR::ZKSurface* level = m_screenTexture->GetSurface(0);
    if (level != nullptr) context->StretchRect(m_screenColour, source, level, destination, DrawSystemDetail::kFilterLinear);
}

// Null for an index out of range and for a texture that could not be made. The system keeps the
// reference.
ZKGR::ZKTexture2D* DrawSystem::GetDefaultTexture(zk_int32 index) const {
    return index >= 0 && index < kDefaultTextureCount ? m_defaultTextures[index] : nullptr;
}

Texture2D* DrawSystem::CreateTexture(ZKKR::ZKAllocator* allocator) {
    // The caller's allocator comes first, then the resource allocator, which may be someone
    // else's, and last the system's own.
    ZKKR::ZKAllocator* heap = allocator != nullptr ? allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (heap == nullptr) heap = Allocator();
    return new (heap) Texture2D(heap);
}

Texture* DrawSystem::CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size,
                                               zk_int32 kind) {
    // Qualified: the member hides the free function of the same name.
    return ::CreateTextureFromFileData(allocator, data, size, kind);
}

// Takes a reference of its own, so the caller still has to release the one it holds. The object is
// kept until the third EndScene from now, or until Finalize. The list has its own mutex, so the
// draw lock is not needed.
void DrawSystem::DeferRelease(GraphicsObject* object) {
    if (object == nullptr) return;
    m_releaseMutex.Lock(ZKKR::kSyncInfinite);
    object->AddRef();
    m_deferred[m_currentDeferred].push_back(object);
    m_releaseMutex.Unlock();
}

// The caller holds m_releaseMutex.
void DrawSystem::ReleaseDeferredList(zk_int32 index) {
    // Taken out first: a release may defer another object, which then starts the list afresh.
    std::vector<GraphicsObject*> held;
    held.swap(m_deferred[index]);
    for (GraphicsObject* object : held) object->Release();
    // The storage goes back to the list, so a frame's end allocates nothing.
    held.clear();
    // If a release has deferred something meanwhile, the list is no longer empty and must keep its
    // new contents, so the old storage is let go instead.
    if (m_deferred[index].empty()) m_deferred[index].swap(held);
}

// Without a font renderer the answer is false and the set is not touched, so it still belongs to
// the caller.
bool DrawSystem::AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) {
    return m_fontRenderer != nullptr && m_fontRenderer->AddFont(id, set, data, size);
}

void DrawSystem::RemoveFont(zk_uint32 id) {
    if (m_fontRenderer != nullptr) m_fontRenderer->RemoveFont(id);
}

// Only noted here; the next BeginScene applies it, so a change in the middle of a frame waits. Of
// several calls in between, the last one counts.
void DrawSystem::SetPresentInterval(zk_int32 interval) {
    if (m_device == nullptr) return;
    m_pendingPresentInterval = interval;
    m_presentIntervalPending = true;
}

// Maps 0 to 100 onto an exponent from 1.2 down to 0.8, so a higher number is brighter: 75 gives
// 0.8 + 25 * 0.004 = 0.9. Scales and offsets return to neutral, which discards an earlier
// SetColourControl.
void DrawSystem::SetBrightness(zk_int32 brightness) {
    m_brightness = std::clamp(brightness, 0, 100);
    const zk_float32 exponent = 0.8f + static_cast<zk_float32>(100 - m_brightness) * 0.004f;
    const zk_float32 values[kColourControlCount] = {exponent, exponent, exponent, 1, 1, 1, 0, 0, 0};
    std::memcpy(m_colourControl, values, sizeof(values));
}

// values must hold kColourControlCount floats: the exponents, then the scales, then the offsets.
// Null is ignored, and m_brightness keeps its number.
void DrawSystem::SetColourControl(const zk_float32* values) {
    if (values != nullptr) std::memcpy(m_colourControl, values, sizeof(m_colourControl));
}

// For a window only; in full screen, or for a size of 0 or less, nothing happens.
void DrawSystem::ResizeBackBuffer(zk_int32 width, zk_int32 height) {
    if (m_device == nullptr || m_params.windowed == 0 || width <= 0 || height <= 0) return;
    DrawSystemLock lock(this);
    // Released first, so no target of the old size is held through the mode change and
    // CreateScreenTargets has new ones to make.
    ReleaseScreenTargets();
    m_params.width = DrawSystemDetail::RoundUp4(width);
    m_params.height = DrawSystemDetail::RoundUp4(height);
    m_windowWidth = width;
    m_windowHeight = height;
    // A windowed mode change, not a bare Reset: the device then keeps the new parameters, which
    // the next BeginScene compares with ours.
    const D3DDISPLAYMODE mode{static_cast<UINT>(width), static_cast<UINT>(height), 0, D3DFMT_UNKNOWN};
    m_device->ChangeDisplayMode(&mode, true);
    CreateScreenTargets();
}

// Only stored; ChangeScreenMode looks for a display mode of exactly this size at the next switch
// to full screen.
void DrawSystem::SetFullScreenSize(zk_int32 width, zk_int32 height) {
    m_fullScreenWidth = width;
    m_fullScreenHeight = height;
}

// Switches to full screen or to a window and writes the size reached to width and height, either
// of which may be null; when it answers false they are left alone. The two styles are those of the
// mode being entered.
bool DrawSystem::ChangeScreenMode(zk_int32* width, zk_int32* height, zk_uint32 style, zk_uint32 extendedStyle,
                                  bool toFullScreen) {
    if (m_device == nullptr) return false;
    DrawSystemLock lock(this);
    auto* window = static_cast<HWND>(m_params.window);
    if (toFullScreen) {
        DrawDisplayMode mode{};
        // Looked up before the window is touched, so a size the adapter does not offer changes
        // nothing.
        if (!FindDisplayMode(&mode, m_fullScreenWidth, m_fullScreenHeight)) return false;
        // The window takes the full-screen styles before the reset; a failed reset gives the old
        // ones back.
        LONG oldStyle = 0, oldExtended = 0;
        if (window != nullptr) {
            oldStyle = GetWindowLongW(window, GWL_STYLE);
            oldExtended = GetWindowLongW(window, GWL_EXSTYLE);
            // Going from one full-screen size to another leaves the window styles as they are.
            if (m_params.windowed != 0) {
                SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
                SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(extendedStyle));
                SetWindowPos(window, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            }
        }
        const D3DDISPLAYMODE native{static_cast<UINT>(mode.width), static_cast<UINT>(mode.height),
                                    static_cast<UINT>(mode.refreshRate), D3DFMT_A8R8G8B8};
        if (!m_device->ChangeDisplayMode(&native, false)) {
            if (window != nullptr) {
                SetWindowLongW(window, GWL_STYLE, oldStyle);
                SetWindowLongW(window, GWL_EXSTYLE, oldExtended);
                SetWindowPos(window, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            }
            return false;
        }
        // Rebuilds the screen targets for the new mode now instead of waiting for the next
        // BeginScene.
        SyncWithDevice();
        if (width != nullptr) *width = mode.width;
        if (height != nullptr) *height = mode.height;
        return true;
    }
    // The refresh rate is 0 because Direct3D 9 accepts no other for a window.
    const D3DDISPLAYMODE native{static_cast<UINT>(m_windowWidth), static_cast<UINT>(m_windowHeight), 0,
                                D3DFMT_A8R8G8B8};
    if (!m_device->ChangeDisplayMode(&native, true)) return false;
    SyncWithDevice();
    // Here the styles change after the device has switched, so a refusal above leaves the window
    // as it was and nothing has to be undone.
    if (window != nullptr) {
        // The client area becomes the window size.
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
        SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(extendedStyle));
        RECT outer{0, 0, m_windowWidth, m_windowHeight};
        // Grows the wanted client rectangle by the frame and title bar, because SetWindowPos takes
        // the outer size.
        AdjustWindowRectEx(&outer, style, 0, extendedStyle);
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOMOVE);
    }
    if (width != nullptr) *width = m_windowWidth;
    if (height != nullptr) *height = m_windowHeight;
    return true;
}

void DrawSystem::ListResolutions(std::vector<std::pair<zk_int32, zk_int32>>& sizes) {
    // Cleared before the device is looked at, so without one the caller gets an empty list and not
    // an old one.
    sizes.clear();
    IDirect3D9* d3d = m_device != nullptr ? m_device->GetD3D() : nullptr;
    if (d3d == nullptr) return;
    for (const D3DFORMAT format : DrawSystemDetail::kModeFormats) {
        const UINT count = d3d->GetAdapterModeCount(0, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            if (d3d->EnumAdapterModes(0, format, i, &mode) < 0) continue;
            sizes.emplace_back(static_cast<zk_int32>(mode.Width), static_cast<zk_int32>(mode.Height));
        }
    }
    // A size turns up once per refresh rate and format. unique drops only neighbouring duplicates,
    // so the sort has to come first; it orders by width, then height.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
}

// Finds a mode of exactly width x height in the best format class offered, at 60 Hz if there is
// one, else at 59 Hz. On false, mode is left unchanged.
bool DrawSystem::FindDisplayMode(DrawDisplayMode* mode, zk_int32 width, zk_int32 height) {
    IDirect3D9* d3d = m_device != nullptr ? m_device->GetD3D() : nullptr;
    if (d3d == nullptr || mode == nullptr) return false;
    std::vector<DrawDisplayMode> kept;
    zk_int32 bestClass = 0;
    for (const D3DFORMAT format : DrawSystemDetail::kModeFormats) {
        const zk_int32 surfaceFormat = ZKGR::D3DToSurfaceFormat(format);
        const UINT count = d3d->GetAdapterModeCount(0, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE native{};
            if (d3d->EnumAdapterModes(0, format, i, &native) < 0) continue;
            if (static_cast<zk_int32>(native.Width) != width || static_cast<zk_int32>(native.Height) != height) continue;
            const zk_int32 formatClass = DrawSystemDetail::FormatClass(surfaceFormat);
            // A worse class is skipped, a better one throws out what was kept and an equal one is
            // added, so kept ends up with a single class: modes met with classes 1, 2, 1 leave
            // just the second.
            if (formatClass < bestClass) continue;
            if (formatClass > bestClass) {
                kept.clear();
                bestClass = formatClass;
            }
            kept.push_back({width, height, static_cast<zk_int32>(native.RefreshRate), surfaceFormat, 0});
        }
    }
    auto hasRate = [&kept](zk_int32 rate) {
        return std::any_of(kept.begin(), kept.end(), [rate](const DrawDisplayMode& m) { return m.refreshRate == rate; });
    };
    // Adapters often report 59.94 Hz as 59. With neither rate present, 0 matches only a mode whose
    // rate is reported as 0, and otherwise the search fails.
    const zk_int32 wanted = hasRate(60) ? 60 : (hasRate(59) ? 59 : 0);
    // Searched from the back, so among modes with the same rate the one enumerated last wins; a
    // later entry of kModeFormats goes before an earlier one of the same class.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->refreshRate == wanted) {
            *mode = *it;
            return true;
        }
    }
    return false;
}
