/*
 * Wraps one Direct3D 9 device: creates it, keeps what is bound to it and the state values last
 * set, and brings it back after it is lost. Setters for bindings pass the native object to the
 * device first and keep a reference after the device accepts it, so the members mirror the device.
 * A frame runs through BeginScene, which may reset the device, the draws, EndScene, which checks
 * the device, and Present, which goes to the ZKResolution singleton. Reset tells the registered
 * handlers to let go of their device storage, resets the device, lets them rebuild and then binds
 * the targets and textures again. Initialize must succeed before other calls have an effect, and
 * Finalize undoes it from whatever stage it reached.
 */
#include "ClassLibrary/Graphics/ZKDrawDevice.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDeviceStateTable.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "ClassLibrary/Graphics/ZKResolution.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"

namespace ZKGR {

namespace ZKDrawDeviceDetail {

// A plain pointer that holds no reference. Finalize sets it back to null when it still points at
// the device being torn down, so it does not outlive that device.
ZKDrawDevice* g_currentDevice = nullptr;

// Behaviour bit of the creation record -> device creation flag.
struct BehaviourBit {
    zk_uint32 bit;
    DWORD flag;
};
// Bits without an entry here are ignored, except 0x40, which BehaviourFlags tests on its own
// because it works the other way round.
constexpr BehaviourBit kBehaviourBits[] = {
    {0x1, D3DCREATE_FPU_PRESERVE},
    {0x2, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {0x4, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {0x8, D3DCREATE_MIXED_VERTEXPROCESSING},
    {0x10, D3DCREATE_DISABLE_DRIVER_MANAGEMENT},
    {0x80, D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX},
    {0x100, D3DCREATE_ADAPTERGROUP_DEVICE},
    {0x200, D3DCREATE_NOWINDOWCHANGES},
    {0x400, D3DCREATE_PUREDEVICE},
    {0x800, D3DCREATE_MULTITHREADED},
};
// When this bit is set, the multithreaded flag is not added by default. Bit 0x800 still adds it
// through the table.
constexpr zk_uint32 kNoMultithreadBit = 0x40;

// Multithreading is on unless it is refused: bits 0x2 give hardware processing plus multithreaded,
// and bits 0x42 give hardware processing alone.
DWORD BehaviourFlags(zk_uint32 bits, DWORD vertexShaderVersion) {
    DWORD flags = 0;
    for (const BehaviourBit& entry : kBehaviourBits) {
        if ((bits & entry.bit) != 0) flags |= entry.flag;
    }
    if ((bits & kNoMultithreadBit) == 0) flags |= D3DCREATE_MULTITHREADED;
    const DWORD hardware = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
    // The low 16 bits of the caps value hold major and minor version, so 0xFFFE0300 reads as
    // 0x0300, version 3.0. Below 1.1 the hardware and mixed flags are exchanged for software
    // processing. Caps that could not be read arrive as zero and end up here too.
    if ((vertexShaderVersion & 0xFFFFu) < 0x0101u && (flags & hardware) != 0) {
        flags = (flags & ~hardware) | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    return flags;
}

// Indices 1 to 3 equal the device's own numbers, but the switch keeps other values out: 4 becomes
// 0 and is refused instead of selecting some further device effect.
D3DSWAPEFFECT SwapEffect(zk_int32 index) {
    switch (index) {
        case 1: return D3DSWAPEFFECT_DISCARD;
        case 2: return D3DSWAPEFFECT_FLIP;
        case 3: return D3DSWAPEFFECT_COPY;
        default: return static_cast<D3DSWAPEFFECT>(0);  // not valid: the device refuses it
    }
}

// An adapter text (narrow, each byte one character) equals a wide filter.
bool NarrowEqualsWide(const char* narrow, zk_size_t capacity, const zk_wchar* wide) {
    zk_size_t i = 0;
    for (; i < capacity && narrow[i] != '\0'; ++i) {
        // The cast through unsigned char stops sign extension, so byte 0xE9 compares as 0x00E9. A
        // wide text that is shorter differs at its terminator, which returns here before anything
        // behind that terminator is read.
        if (wide[i] != static_cast<zk_wchar>(static_cast<unsigned char>(narrow[i]))) return false;
    }
    // The narrow text has ended, by its terminator or by its capacity, so the two are equal only
    // if the wide text ends at the same place. A filter that merely begins with the adapter text
    // does not match.
    return wide[i] == 0;
}

// A filter that is null is not tested; when both are given, both must match the same adapter.
// Without filters, without a match, or after an adapter that cannot be read, the result is adapter
// 0, so a caller cannot tell a fallback from a real match on the first adapter.
UINT FindAdapter(IDirect3D9* d3d, const zk_wchar* description, const zk_wchar* deviceName) {
    if (description == nullptr && deviceName == nullptr) return 0;
    const UINT count = d3d->GetAdapterCount();
    for (UINT adapter = 0; adapter < count; ++adapter) {
        D3DADAPTER_IDENTIFIER9 identifier{};
        if (d3d->GetAdapterIdentifier(adapter, 0, &identifier) < 0) break;
        if (description != nullptr &&
            !NarrowEqualsWide(identifier.Description, sizeof(identifier.Description), description)) {
            continue;
        }
        if (deviceName != nullptr &&
            !NarrowEqualsWide(identifier.DeviceName, sizeof(identifier.DeviceName), deviceName)) {
            continue;
        }
        return adapter;
    }
    return 0;
}

// Compares member by member, covering the whole structure. ChangeDisplayMode uses it to avoid a
// device reset that would change nothing, so a member left out here would make a change to it go
// unnoticed.
bool SameParameters(const D3DPRESENT_PARAMETERS& a, const D3DPRESENT_PARAMETERS& b) {
    return a.BackBufferWidth == b.BackBufferWidth && a.BackBufferHeight == b.BackBufferHeight &&
           a.BackBufferFormat == b.BackBufferFormat && a.BackBufferCount == b.BackBufferCount &&
           a.MultiSampleType == b.MultiSampleType && a.MultiSampleQuality == b.MultiSampleQuality &&
           a.SwapEffect == b.SwapEffect && a.hDeviceWindow == b.hDeviceWindow && a.Windowed == b.Windowed &&
           a.EnableAutoDepthStencil == b.EnableAutoDepthStencil &&
           a.AutoDepthStencilFormat == b.AutoDepthStencilFormat && a.Flags == b.Flags &&
           a.FullScreen_RefreshRateInHz == b.FullScreen_RefreshRateInHz &&
           a.PresentationInterval == b.PresentationInterval;
}

// Initialize starts with this ramp, and ChangeDisplayMode puts it on the device when switching to
// a window.
D3DGAMMARAMP LinearRamp() {
    D3DGAMMARAMP ramp{};
    ZKResolution::MakeLinearGammaRamp(ramp.red, ramp.green, ramp.blue);
    return ramp;
}

// Whether a native texture's level 0 lives in the default pool.
bool IsDefaultPoolTexture(IDirect3DBaseTexture9* texture) {
    if (texture == nullptr) return false;
    // The level description comes from a different interface for each texture type, so the type
    // has to be known before the cast. A description that cannot be read counts as not being in
    // the default pool.
    switch (texture->GetType()) {
        case D3DRTYPE_TEXTURE: {
            D3DSURFACE_DESC desc{};
            return static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc) >= 0 &&
                   desc.Pool == D3DPOOL_DEFAULT;
        }
        case D3DRTYPE_CUBETEXTURE: {
            D3DSURFACE_DESC desc{};
            return static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc) >= 0 &&
                   desc.Pool == D3DPOOL_DEFAULT;
        }
        case D3DRTYPE_VOLUMETEXTURE: {
            D3DVOLUME_DESC desc{};
            return static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(0, &desc) >= 0 &&
                   desc.Pool == D3DPOOL_DEFAULT;
        }
        default: return false;
    }
}

// Primitive type and count of an engine primitive kind over n vertices; false when the kind has
// no device primitive or the vertices make no whole primitive.
bool PrimitiveOf(zk_int32 kind, zk_uint32 n, D3DPRIMITIVETYPE* type, UINT* count) {
    // Signed 64-bit arithmetic lets a strip with too few vertices come out as zero or negative.
    // With unsigned 32-bit values, 0 vertices minus 1 would become 4294967295 primitives.
    zk_int64 primitives = 0;
    switch (kind) {
        case 0: *type = D3DPT_POINTLIST; primitives = n; break;
        case 1: *type = D3DPT_LINELIST; primitives = n / 2; break;
        case 2: *type = D3DPT_LINESTRIP; primitives = static_cast<zk_int64>(n) - 1; break;
        // Lists drop the remainder: 7 vertices make 2 triangles and the last vertex is not drawn.
        case 3: *type = D3DPT_TRIANGLELIST; primitives = n / 3; break;
        // Each vertex after the first two adds a triangle, so 5 vertices make 3.
        case 4: *type = D3DPT_TRIANGLESTRIP; primitives = static_cast<zk_int64>(n) - 2; break;
        case 5: *type = D3DPT_TRIANGLEFAN; primitives = static_cast<zk_int64>(n) - 2; break;
        default: return false;
    }
    // Rejects a single vertex for a line strip (1 - 1 = 0) and two for a triangle strip (2 - 2 =
    // 0). The type has been written by then, but the count has not, so callers must look at the
    // result first.
    if (primitives <= 0) return false;
    *count = static_cast<UINT>(primitives);
    return true;
}

}  // namespace ZKDrawDeviceDetail

ZKDrawDevice* GetCurrentDrawDevice() { return ZKDrawDeviceDetail::g_currentDevice; }
// Takes no reference, so the caller has to keep the device alive while it is current.
void SetCurrentDrawDevice(ZKDrawDevice* device) { ZKDrawDeviceDetail::g_currentDevice = device; }

// Only stores the factory and the allocators; the native device comes with Initialize. The handler
// allocator serves the array of the device-lost list, while each handler is freed by the allocator
// recorded in its own entry.
ZKDrawDevice::ZKDrawDevice(ZKSDObjectFactory* factory)
    : ZKGfxReferenceCountObject(GraphicsAllocators::GetInstance()->GetResourceAllocator()),
      m_handlerAllocator(GraphicsAllocators::GetInstance()->GetResourceAllocator()) {
    ZKUT::HoldRef(m_factory, factory);
}

// Finalize clears what it releases, so it does no harm here if it has already been called.
ZKDrawDevice::~ZKDrawDevice() { Finalize(); }

// Builds everything in dependency order: interface, device, thread data, surfaces, default states,
// gamma, empty declaration, handler, resolution. Failures before the device exists release the
// interface directly; later ones go through Finalize, which also drops the factory.
bool ZKDrawDevice::Initialize(const ZKDrawDeviceCreationParams& params) {
    // A second call on a live device is refused, since it would overwrite the interface and device
    // pointers without releasing them.
    if (m_device != nullptr) return false;
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (m_d3d == nullptr) return false;
    D3DCAPS9 caps{};
    // Failed caps are zeroed so that BehaviourFlags sees shader version 0 and chooses software
    // vertex processing over hardware.
    if (m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps) < 0) caps = D3DCAPS9{};
    const DWORD flags = ZKDrawDeviceDetail::BehaviourFlags(params.behaviourFlags, caps.VertexShaderVersion);
    m_adapter = ZKDrawDeviceDetail::FindAdapter(m_d3d, params.adapterDescription, params.adapterDeviceName);

    D3DDISPLAYMODE mode{};
    if (m_d3d->GetAdapterDisplayMode(m_adapter, &mode) < 0) {
        m_d3d->Release();
        m_d3d = nullptr;
        return false;
    }

    const bool presentedSize = params.presentedWidth != 0 || params.presentedHeight != 0;
    // With any of these settings the scene is drawn into a texture of our own and not straight
    // into the device's back buffer. For example, a size of 1280x720 with a presented size of
    // 1920x1080 gives a 1920x1080 device back buffer and a 1280x720 texture to draw into.
    m_offscreenBackBuffer = params.offscreenBackBuffer != 0 || params.adaptivePresentation != 0 || presentedSize;
    const bool windowed = params.windowed != 0;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = static_cast<UINT>(presentedSize ? params.presentedWidth : params.width);
    pp.BackBufferHeight = static_cast<UINT>(presentedSize ? params.presentedHeight : params.height);
    pp.BackBufferFormat = SurfaceFormatToD3D(params.backBufferFormat);
    pp.BackBufferCount = static_cast<UINT>(params.backBufferCount);
    pp.MultiSampleType = MultiSampleToD3D(params.multiSample);
    pp.MultiSampleQuality = static_cast<DWORD>(params.multiSampleQuality);
    pp.SwapEffect = ZKDrawDeviceDetail::SwapEffect(params.swapEffect);
    pp.hDeviceWindow = params.deviceWindow;
    pp.Windowed = windowed ? 1 : 0;
    // The device makes a depth buffer only when drawing goes to its own back buffer. In the
    // offscreen case CreateBackBufferSurfaces creates one of the drawing size, which can differ
    // from the device's.
    if (params.autoDepthBuffer != 0 && !m_offscreenBackBuffer) {
        pp.EnableAutoDepthStencil = 1;
        pp.AutoDepthStencilFormat = SurfaceFormatToD3D(params.depthFormat);
        pp.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    }
    // Direct3D requires a rate of 0 for a windowed device.
    pp.FullScreen_RefreshRateInHz = windowed ? 0 : static_cast<UINT>(params.fullScreenRefreshRate);
    // The interval choice needs a real rate, so an unspecified one is replaced by the rate of the
    // adapter's current mode. The zero in the creation record thus never counts as a rate of its
    // own.
    const zk_int32 refresh =
        params.fullScreenRefreshRate != 0 ? params.fullScreenRefreshRate : static_cast<zk_int32>(mode.RefreshRate);
    pp.PresentationInterval = ZKResolution::ChoosePresentationInterval(
        params.softwareFramePacing != 0, params.adaptivePresentation != 0, windowed, refresh,
        params.presentIntervalType, 0);

    const D3DDEVTYPE deviceType = params.referenceDevice != 0 ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    if (m_d3d->CreateDevice(m_adapter, deviceType, params.focusWindow, flags, &pp, &m_device) < 0 ||
        m_device == nullptr) {
        m_device = nullptr;
        m_d3d->Release();
        m_d3d = nullptr;
        return false;
    }
    // Stored only now because CreateDevice may write back into the structure, for example the size
    // and format it settled on. Reset without arguments starts from this copy.
    m_presentParameters = pp;

    const zk_int32 threadSettings[1] = {0};
    if (!ZKGraphicsThreadLocalSystem::Initialize(threadSettings, false)) {
        Finalize();
        return false;
    }
    // Tells Finalize that the thread data is ours to shut down. Set only after success, so a
    // failed start is not followed by a shutdown.
    m_threadInitialized = true;
    if (!CreateBackBufferSurfaces(params)) {
        Finalize();
        return false;
    }

    // Fills the state caches as well as the device. It passes over the presentation-interval type,
    // which is therefore stored separately further down.
    ResetStates();

    D3DGAMMARAMP ramp = ZKDrawDeviceDetail::LinearRamp();
    // Only a full-screen device gets the ramp; ZKResolution receives it in either case, so it is
    // there for a later switch to full screen.
    if (!windowed) m_device->SetGammaRamp(0, 0, &ramp);
    ZKResolution* resolution = ZKResolution::GetInstance();
    resolution->SetGammaRamp(ramp.red, ramp.green, ramp.blue);
    resolution->MarkGammaDirty();

    // A declaration holding nothing but the end marker. SetVertexDeclaration binds it whenever the
    // caller passes null, so the device has a declaration bound even when the engine has none.
    const D3DVERTEXELEMENT9 end[1] = {D3DDECL_END()};
    if (m_device->CreateVertexDeclaration(end, &m_emptyDeclaration) < 0 || m_emptyDeclaration == nullptr) {
        m_emptyDeclaration = nullptr;
        Finalize();
        return false;
    }
    m_device->SetVertexDeclaration(m_emptyDeclaration);

    // BeginScene reads this cached value to choose the presentation interval for the frame.
    m_renderStates[kRenderStatePresentIntervalType] = static_cast<zk_uint32>(params.presentIntervalType);
    // Registers the device for its own lost and reset notices, through which the back buffer and
    // depth wrappers give up and regain their native surfaces.
    if (RegisterDeviceLostHandler(this) < 0) {
        Finalize();
        return false;
    }
    m_resolutionInitialized = resolution->Initialize(this, params);
    // The mode is read again because creating a full-screen device can switch the display to
    // another one. The flag is set before this test so that Finalize tears the resolution down if
    // only the mode query fails.
    if (!m_resolutionInitialized || m_d3d->GetAdapterDisplayMode(m_adapter, &mode) < 0) {
        Finalize();
        return false;
    }
    resolution->SetDisplayInfo(static_cast<zk_int32>(mode.RefreshRate), windowed);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    return true;
}

// Leaves the drawing surfaces created and bound. On failure the parts already made stay in the
// members, and the caller must run Finalize to release them.
bool ZKDrawDevice::CreateBackBufferSurfaces(const ZKDrawDeviceCreationParams& params) {
    ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (m_offscreenBackBuffer) {
        ZKTexture2D* texture = NewGfxObject<ZKTexture2D>(allocator, this, allocator);
        if (texture == nullptr) return false;
        ZKUT::HoldRef(m_backBufferTexture, texture);
        // Uses the drawing size, not the presented size given to the device. The surface of level
        // 0 is then held on its own, so code that draws sees the same kind of object in both back
        // buffer modes.
        if (!texture->CreateRenderTarget(static_cast<zk_uint32>(params.width), static_cast<zk_uint32>(params.height),
                                         params.backBufferFormat, 1, nullptr, nullptr) ||
            texture->GetSurface(0) == nullptr) {
            return false;
        }
        ZKUT::HoldRef(m_backBufferSurface, texture->GetSurface(0));
        if (params.autoDepthBuffer != 0) {
            ZKSurface* depth = NewGfxObject<ZKSurface>(allocator, this, allocator);
            if (depth == nullptr) return false;
            ZKUT::HoldRef(m_depthSurface, depth);
            if (!depth->Create(static_cast<zk_uint32>(params.width), static_cast<zk_uint32>(params.height),
                               params.depthFormat, 0, nullptr)) {
                return false;
            }
        }
    } else {
        if (!WrapImplicitSurfaces(params.autoDepthBuffer != 0)) return false;
    }
    // Binding through the setters also records the target slots and the references, so Reset can
    // bind the same surfaces again.
    if (!SetRenderTarget(0, m_backBufferSurface)) return false;
    // No depth surface is a valid setup and skips the call.
    if (m_depthSurface != nullptr && !SetDepthStencilSurface(m_depthSurface)) return false;
    return true;
}

// Gives the device's own back buffer, and its automatic depth buffer if wanted, the same wrapper
// type as surfaces we create. It must run while those are still bound, because it finds them by
// asking the device for its current targets.
bool ZKDrawDevice::WrapImplicitSurfaces(bool withDepth) {
    ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKSurface* surface = NewGfxObject<ZKSurface>(allocator, this, allocator);
    if (surface == nullptr) return false;
    ZKUT::HoldRef(m_backBufferSurface, surface);
    IDirect3DSurface9* native = nullptr;
    if (m_device->GetRenderTarget(0, &native) < 0 || native == nullptr) return false;
    const bool attached = surface->Attach(native);
    // GetRenderTarget added a reference, which is given back whether or not the attach worked. A
    // reference left over would keep the back buffer alive and make a later device reset fail.
    native->Release();
    if (!attached) return false;
    if (!withDepth) return true;

    ZKSurface* depth = NewGfxObject<ZKSurface>(allocator, this, allocator);
    if (depth == nullptr) return false;
    ZKUT::HoldRef(m_depthSurface, depth);
    native = nullptr;
    if (m_device->GetDepthStencilSurface(&native) < 0 || native == nullptr) return false;
    const bool depthAttached = depth->Attach(native);
    native->Release();
    if (!depthAttached) return false;
    depth->SetTargetSlot(kDepthStencilTargetSlot);
    // The device already has this depth buffer bound, so the binding is only recorded and no
    // device call is made.
    ZKUT::HoldRef(m_depthStencil, depth);
    return true;
}

// Can be called at any stage of a failed Initialize and more than once, because each step tests or
// clears its member. The order matters: the bindings are undone while the device exists, our
// wrappers go next, and the device and its interface are released last.
void ZKDrawDevice::Finalize() {
    // Goes first, while the device and its back buffer still exist.
    if (m_resolutionInitialized) ZKResolution::GetInstance()->Teardown();
    m_resolutionInitialized = false;
    for (zk_int32 i = 0; i < m_handlerCount; ++i) m_handlers[i].allocator->Free(m_handlers[i].handler);
    if (m_handlers != nullptr) m_handlerAllocator->Free(m_handlers);
    m_handlers = nullptr;
    // With the count at 0, an owner that unregisters during the rest of the teardown finds no
    // entry and returns without touching freed memory.
    m_handlerCount = 0;
    m_handlerCapacity = 0;
    if (m_device != nullptr) {
        // Puts the back buffer and depth surface back as current targets, so those references are
        // dropped again below.
        UnbindAll();
        std::memset(m_renderStates, 0, sizeof(m_renderStates));
        std::memset(m_samplerStates, 0, sizeof(m_samplerStates));
        ReleaseDeviceBindings();
    }
    for (ZKSurface*& target : m_renderTargets) ZKUT::DropRef(target);
    ZKUT::DropRef(m_depthStencil);
    if (m_emptyDeclaration != nullptr) m_emptyDeclaration->Release();
    m_emptyDeclaration = nullptr;
    ZKUT::DropRef(m_depthSurface);
    ZKUT::DropRef(m_backBufferSurface);
    ZKUT::DropRef(m_backBufferTexture);
    ZKUT::DropRef(m_factory);
    if (m_threadInitialized) ZKGraphicsThreadLocalSystem::Finalize();
    m_threadInitialized = false;
    if (m_device != nullptr) m_device->Release();
    m_device = nullptr;
    if (m_d3d != nullptr) m_d3d->Release();
    m_d3d = nullptr;
    m_inScene = false;
    if (GetCurrentDrawDevice() == this) SetCurrentDrawDevice(nullptr);
}

// Needs a live device and follows UnbindAll, which leaves our own back buffer, depth surface and
// empty declaration bound.
void ZKDrawDevice::ReleaseDeviceBindings() {
    // Nothing of ours stays bound on the device we let go of: its bindings would keep our objects'
    // native storage alive for as long as anyone else still holds the device.
    m_device->SetVertexDeclaration(nullptr);
    IDirect3DSurface9* own = nullptr;
    // Direct3D 9 does not accept null for render target 0, so the device's own back buffer takes
    // the place of ours. The higher targets and the depth buffer can simply be cleared.
    if (m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &own) >= 0 && own != nullptr) {
        m_device->SetRenderTarget(0, own);
        own->Release();
    }
    for (DWORD i = 1; i < kDrawDeviceRenderTargets; ++i) m_device->SetRenderTarget(i, nullptr);
    m_device->SetDepthStencilSurface(nullptr);
}

// Brings caches and device to the engine defaults. Initialize runs it once, after the device
// exists.
void ZKDrawDevice::ResetStates() {
    for (zk_int32 state = 0; state < kDrawDeviceRenderStates; ++state) {
        // The presentation-interval type is the device's own setting, not a drawing state.
        if (state == kRenderStatePresentIntervalType) continue;
        const zk_uint32 value = ZKDeviceStateTable::DefaultRenderState(state);
        // Some defaults are not sent, but the cache takes them all, so GetRenderState answers with
        // the default for these too.
        if (ZKDeviceStateTable::IsResetOnDevice(state)) ZKDeviceStateTable::SetRenderState(m_device, state, value);
        m_renderStates[state] = value;
    }
    for (zk_int32 sampler = 0; sampler < kDrawDeviceSamplers; ++sampler) {
        for (zk_int32 kind = 0; kind < kDrawDeviceSamplerStates; ++kind) {
            const zk_uint32 value = ZKDeviceStateTable::DefaultSamplerState(kind);
            // Kinds the device does not know are kept in the cache only.
            if (ZKDeviceStateTable::HasDeviceSamplerState(kind)) {
                ZKDeviceStateTable::SetSamplerState(m_device, sampler, kind, value);
            }
            m_samplerStates[sampler][kind] = value;
        }
    }
}

// Without an argument it uses the stored parameters, so a caller can change those first and then
// reset. The device must not be in use by a scene, and on failure the stored parameters stay as
// they were.
HRESULT ZKDrawDevice::Reset(const D3DPRESENT_PARAMETERS* parameters) {
    if (m_device == nullptr) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS pp = parameters != nullptr ? *parameters : m_presentParameters;
    // Direct3D refuses a reset while default-pool resources or references to its implicit surfaces
    // remain, so the handlers release theirs first. If the reset fails, the handlers get no reset
    // notice and may be told of the loss again on the next try, so they must cope with repeated
    // calls.
    for (zk_int32 i = 0; i < m_handlerCount; ++i) m_handlers[i].handler->OnDeviceLost();
    const HRESULT result = m_device->Reset(&pp);
    if (result < 0) return result;
    // The device now runs with these: later readers and the next reset of our own must see them.
    m_presentParameters = pp;
    // Must come before the rebinding below, which reads native pointers that the handlers renew
    // here.
    for (zk_int32 i = 0; i < m_handlerCount; ++i) m_handlers[i].handler->OnDeviceReset();

    // The reset dropped the device's bindings while our references stayed. A target whose native
    // surface was not rebuilt is skipped.
    for (zk_int32 i = 0; i < kDrawDeviceRenderTargets; ++i) {
        if (m_renderTargets[i] != nullptr && m_renderTargets[i]->GetNative() != nullptr) {
            m_device->SetRenderTarget(static_cast<DWORD>(i), m_renderTargets[i]->GetNative());
        }
    }
    if (m_depthStencil != nullptr && m_depthStencil->GetNative() != nullptr) {
        m_device->SetDepthStencilSurface(m_depthStencil->GetNative());
    }
    for (zk_int32 stage = 0; stage < kDrawDeviceSamplers; ++stage) {
        if (m_textures[stage] == nullptr) continue;
        IDirect3DBaseTexture9* native = m_textures[stage]->GetNative();
        // Engine samplers 16 to 19 are vertex-texture samplers with other device numbers, so stage
        // 17 goes to device sampler 258.
        if (ZKDrawDeviceDetail::IsDefaultPoolTexture(native)) m_device->SetTexture(DeviceSamplerOf(stage), native);
    }

    zk_int32 refresh = static_cast<zk_int32>(pp.FullScreen_RefreshRateInHz);
    // A windowed device has rate 0 in its parameters, so the rate comes from the display mode. If
    // that query fails too, 0 is passed on.
    if (refresh == 0) {
        D3DDISPLAYMODE mode{};
        if (m_d3d->GetAdapterDisplayMode(m_adapter, &mode) >= 0) refresh = static_cast<zk_int32>(mode.RefreshRate);
    }
    ZKResolution::GetInstance()->SetDisplayInfo(refresh, pp.Windowed != 0);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    return D3D_OK;
}

// Returns 0 when the device works or is merely lost and may come back, and 2 when there is no
// device or it cannot be recovered. A device that is ready for a reset is reset here, and losing
// it again during that reset still counts as 0.
zk_int32 ZKDrawDevice::CheckDevice() {
    if (m_device == nullptr) return 2;
    const HRESULT state = m_device->TestCooperativeLevel();
    if (state == D3D_OK || state == D3DERR_DEVICELOST) return 0;
    if (state == D3DERR_DRIVERINTERNALERROR) return 2;
    const HRESULT result = Reset();
    return (result == D3D_OK || result == D3DERR_DEVICELOST) ? 0 : 2;
}

// Any reset has to happen here, before the native scene opens.
void ZKDrawDevice::BeginScene() {
    if (m_device == nullptr) return;
    const UINT interval = ZKResolution::GetInstance()->SelectPresentationInterval(
        static_cast<zk_int32>(m_renderStates[kRenderStatePresentIntervalType]));
    if (interval != m_presentParameters.PresentationInterval) {
        // Stored before the call because Reset without arguments reads it. If that reset fails,
        // the new interval stays stored and the next reset applies it.
        m_presentParameters.PresentationInterval = interval;
        Reset();
    }
    const HRESULT state = m_device->TestCooperativeLevel();
    // A lost device cannot be reset yet and a driver error cannot be cured by it, so both are left
    // alone. What remains is chiefly the state in which the device waits for its reset.
    if (state != D3D_OK && state != D3DERR_DEVICELOST && state != D3DERR_DRIVERINTERNALERROR) Reset();
    // Set only when the scene really opened, so EndScene never closes one that did not.
    if (m_device->BeginScene() >= 0) m_inScene = true;
}

// The result is that of CheckDevice, so a device that can be recovered is reset between frames.
// The check runs even when no scene was open.
zk_int32 ZKDrawDevice::EndScene() {
    if (m_inScene && m_device != nullptr) {
        m_device->EndScene();
        m_inScene = false;
    }
    return CheckDevice();
}

// Works on a copy of the parameters and resets only if something differs. A null mode keeps the
// present size. True is also returned for a device that is lost at the moment, since a later reset
// can still bring in the new mode.
bool ZKDrawDevice::ChangeDisplayMode(const D3DDISPLAYMODE* mode, bool windowed) {
    if (m_device == nullptr) return false;
    D3DPRESENT_PARAMETERS pp = m_presentParameters;
    if (windowed) {
        if (mode != nullptr) {
            pp.BackBufferWidth = mode->Width;
            pp.BackBufferHeight = mode->Height;
        }
        pp.FullScreen_RefreshRateInHz = 0;
        // For a windowed device the unknown format means the format of the current display.
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        // Direct3D allows intervals of two to four refreshes only in full screen, so a reset to a
        // window would fail with them.
        if (pp.PresentationInterval == D3DPRESENT_INTERVAL_TWO || pp.PresentationInterval == D3DPRESENT_INTERVAL_THREE ||
            pp.PresentationInterval == D3DPRESENT_INTERVAL_FOUR) {
            pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        }
    } else if (mode != nullptr) {
        pp.BackBufferWidth = mode->Width;
        pp.BackBufferHeight = mode->Height;
        pp.FullScreen_RefreshRateInHz = mode->RefreshRate;
        // The way through the engine's numbering and back limits the format to what the engine's
        // tables can express.
        pp.BackBufferFormat = SurfaceFormatToD3D(D3DToSurfaceFormat(mode->Format));
    }
    pp.Windowed = windowed ? 1 : 0;
    if (ZKDrawDeviceDetail::SameParameters(pp, m_presentParameters)) return true;

    ZKResolution* resolution = ZKResolution::GetInstance();
    if (windowed) {
        // The ramp acts on the whole display, so the linear one goes in before the window appears;
        // otherwise other windows would show in the full-screen colours. Switching to full screen
        // sends the stored ramp instead.
        D3DGAMMARAMP ramp = ZKDrawDeviceDetail::LinearRamp();
        m_device->SetGammaRamp(0, 0, &ramp);
        resolution->MarkGammaDirty();
    } else {
        D3DGAMMARAMP ramp{};
        resolution->GetGammaRamp(ramp.red, ramp.green, ramp.blue);
        m_device->SetGammaRamp(0, 0, &ramp);
    }
    const HRESULT result = Reset(&pp);
    if (result == D3DERR_DEVICELOST) {
        CheckDevice();
    } else if (result < 0) {
        return false;
    }
    // A lost device made Reset return before it stored the parameters, so they are stored here for
    // the next reset to use.
    m_presentParameters = pp;
    return true;
}

// Clears each binding on the device before dropping our reference, so the device is not left using
// an object whose last engine reference is gone. The state caches are not touched.
void ZKDrawDevice::UnbindAll() {
    if (m_device == nullptr) return;
    for (zk_int32 stage = 0; stage < kDrawDeviceSamplers; ++stage) {
        m_device->SetTexture(DeviceSamplerOf(stage), nullptr);
        ZKUT::DropRef(m_textures[stage]);
    }
    for (zk_int32 stream = 0; stream < kDrawDeviceStreams; ++stream) {
        m_device->SetStreamSource(static_cast<UINT>(stream), nullptr, 0, 0);
        ZKUT::DropRef(m_streams[stream]);
        m_streamOffsets[stream] = 0;
        m_streamStrides[stream] = 0;
    }
    m_device->SetIndices(nullptr);
    ZKUT::DropRef(m_indexBuffer);
    m_device->SetVertexDeclaration(m_emptyDeclaration);
    ZKUT::DropRef(m_vertexDeclaration);
    // Target 0 goes back to the back buffer because it cannot be null; the loop below therefore
    // starts at 1.
    if (m_backBufferSurface != nullptr) SetRenderTarget(0, m_backBufferSurface);
    for (zk_int32 i = 1; i < kDrawDeviceRenderTargets; ++i) {
        m_device->SetRenderTarget(static_cast<DWORD>(i), nullptr);
        ZKUT::DropRef(m_renderTargets[i]);
    }
    // Without a depth surface this passes null and turns depth off.
    SetDepthStencilSurface(m_depthSurface);
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    ZKUT::DropRef(m_vertexShader);
    ZKUT::DropRef(m_pixelShader);
}

// The ramp is always stored, but it reaches the device only in full screen. In a window it waits
// in ZKResolution until ChangeDisplayMode switches to full screen.
ZKResolution* ZKDrawDevice::SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue) {
    ZKResolution* resolution = ZKResolution::GetInstance();
    resolution->SetGammaRamp(red, green, blue);
    resolution->MarkGammaDirty();
    if (m_device != nullptr && m_presentParameters.Windowed == 0) {
        D3DGAMMARAMP ramp{};
        resolution->GetGammaRamp(ramp.red, ramp.green, ramp.blue);
        m_device->SetGammaRamp(0, 0, &ramp);
    }
    return resolution;
}

// Asks the adapter, not the stored parameters, so it reports the desktop mode for a windowed
// device. Null outputs are skipped, and on false nothing has been written.
bool ZKDrawDevice::GetAdapterDisplayMode(zk_int32* width, zk_int32* height, zk_int32* refreshRate,
                                         zk_int32* surfaceFormat) {
    if (m_d3d == nullptr) return false;
    D3DDISPLAYMODE mode{};
    if (m_d3d->GetAdapterDisplayMode(m_adapter, &mode) < 0) return false;
    if (width != nullptr) *width = static_cast<zk_int32>(mode.Width);
    if (height != nullptr) *height = static_cast<zk_int32>(mode.Height);
    if (refreshRate != nullptr) *refreshRate = static_cast<zk_int32>(mode.RefreshRate);
    if (surfaceFormat != nullptr) *surfaceFormat = D3DToSurfaceFormat(mode.Format);
    return true;
}

// Gets the surface of one texture level and lets the device stretch it onto the destination. The
// face counts only for cube textures, volume textures are not accepted, and a null rectangle means
// the whole surface.
bool ZKDrawDevice::CopyTextureLevelToSurface(IDirect3DBaseTexture9* source, zk_uint32 level, zk_uint32 face,
                                             ZKSurface* destination, const RECT* sourceRect,
                                             const RECT* destinationRect, zk_int32 filter) {
    if (m_device == nullptr || source == nullptr || destination == nullptr || destination->GetNative() == nullptr) {
        return false;
    }
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = D3DERR_INVALIDCALL;
    switch (source->GetType()) {
        case D3DRTYPE_TEXTURE:
            result = static_cast<IDirect3DTexture9*>(source)->GetSurfaceLevel(level, &surface);
            break;
        case D3DRTYPE_CUBETEXTURE:
            result = static_cast<IDirect3DCubeTexture9*>(source)->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face),
                                                                                   level, &surface);
            break;
        default: ZK_PANIC("%s", "");
    }
    if (result < 0 || surface == nullptr) return false;
    // A filter index outside the translation table becomes an invalid device value, which makes
    // the call fail and the result false.
    result = m_device->StretchRect(surface, sourceRect, destination->GetNative(), destinationRect,
                                   static_cast<D3DTEXTUREFILTERTYPE>(TranslateFilter(static_cast<zk_uint32>(filter))));
    // The level getters added a reference, which is given back on success and on failure alike.
    surface->Release();
    return result >= 0;
}

// The back buffer texture exists only in the offscreen mode, so in the direct mode a null argument
// is passed on as null.
zk_int32 ZKDrawDevice::Present(zk_int32 mode, ZKTexture2D* backBuffer, const ZKPresentRect* rect) {
    return ZKResolution::GetInstance()->Present(this, mode, backBuffer != nullptr ? backBuffer : m_backBufferTexture,
                                                rect);
}

bool ZKDrawDevice::PresentNow(ZKTexture2D* backBuffer) {
    return ZKResolution::GetInstance()->PresentNow(this, backBuffer != nullptr ? backBuffer : m_backBufferTexture) >= 0;
}

void ZKDrawDevice::WaitForPresentation() { ZKResolution::GetInstance()->WaitForPresentation(this); }
zk_uint32 ZKDrawDevice::GetFrameCount() { return ZKResolution::GetInstance()->GetFrameCount(); }
zk_uint32 ZKDrawDevice::GetPresentCount() { return ZKResolution::GetInstance()->GetPresentCount(); }

bool ZKDrawDevice::IsBound(const ZKGPUResource* resource) const {
    // The cast is needed because the resource asks for a device it may change, while this query is
    // const.
    return resource != nullptr && resource->IsBound(const_cast<ZKDrawDevice*>(this));
}

// Passing null clears a target, but the device refuses that for index 0 and the result is then
// false with the old surface still recorded.
bool ZKDrawDevice::SetRenderTarget(zk_int32 index, ZKSurface* surface) {
    if (m_device == nullptr || index < 0 || index >= kDrawDeviceRenderTargets) return false;
    if (surface != nullptr) surface->SetTargetSlot(index);
    if (m_device->SetRenderTarget(static_cast<DWORD>(index), surface != nullptr ? surface->GetNative() : nullptr) < 0) {
        return false;
    }
    // Done after the device call so that a refused surface does not replace the recorded one. The
    // other binding setters follow the same order.
    ZKUT::HoldRef(m_renderTargets[index], surface);
    return true;
}

bool ZKDrawDevice::SetDepthStencilSurface(ZKSurface* surface) {
    if (m_device == nullptr) return false;
    if (surface != nullptr) surface->SetTargetSlot(kDepthStencilTargetSlot);
    if (m_device->SetDepthStencilSurface(surface != nullptr ? surface->GetNative() : nullptr) < 0) return false;
    ZKUT::HoldRef(m_depthStencil, surface);
    return true;
}

// The stage is an engine sampler number and also indexes the member array; only the device call
// uses the translated number.
bool ZKDrawDevice::SetTexture(zk_int32 stage, ZKTextureBase* texture) {
    if (m_device == nullptr || stage < 0 || stage >= kDrawDeviceSamplers) return false;
    if (m_device->SetTexture(DeviceSamplerOf(stage), texture != nullptr ? texture->GetNative() : nullptr) < 0) {
        return false;
    }
    ZKUT::HoldRef(m_textures[stage], texture);
    return true;
}

bool ZKDrawDevice::SetStreamSource(zk_int32 stream, ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride) {
    if (m_device == nullptr || stream < 0 || stream >= kDrawDeviceStreams) return false;
    if (m_device->SetStreamSource(static_cast<UINT>(stream), buffer != nullptr ? buffer->GetNative() : nullptr, offset,
                                  stride) < 0) {
        return false;
    }
    ZKUT::HoldRef(m_streams[stream], buffer);
    m_streamOffsets[stream] = offset;
    m_streamStrides[stream] = stride;
    return true;
}

bool ZKDrawDevice::SetIndices(ZKIndexBuffer* buffer) {
    if (m_device == nullptr) return false;
    if (m_device->SetIndices(buffer != nullptr ? buffer->GetNative() : nullptr) < 0) return false;
    ZKUT::HoldRef(m_indexBuffer, buffer);
    return true;
}

bool ZKDrawDevice::SetVertexDeclaration(ZKVertexDeclaration* declaration) {
    if (m_device == nullptr) return false;
    // With null the device gets the empty declaration, while GetVertexDeclaration still answers
    // null.
    IDirect3DVertexDeclaration9* native = declaration != nullptr ? declaration->GetNative() : m_emptyDeclaration;
    if (m_device->SetVertexDeclaration(native) < 0) return false;
    ZKUT::HoldRef(m_vertexDeclaration, declaration);
    return true;
}

bool ZKDrawDevice::SetVertexShader(ZKVertexShader* shader) {
    if (m_device == nullptr) return false;
    if (m_device->SetVertexShader(shader != nullptr ? shader->GetNativeVertexShader() : nullptr) < 0) return false;
    ZKUT::HoldRef(m_vertexShader, shader);
    return true;
}

bool ZKDrawDevice::SetPixelShader(ZKPixelShader* shader) {
    if (m_device == nullptr) return false;
    if (m_device->SetPixelShader(shader != nullptr ? shader->GetNativePixelShader() : nullptr) < 0) return false;
    ZKUT::HoldRef(m_pixelShader, shader);
    return true;
}

bool ZKDrawDevice::SetSamplerState(zk_int32 stage, zk_int32 kind, zk_uint32 value) {
    if (m_device == nullptr || stage < 0 || stage >= kDrawDeviceSamplers || kind < 0 ||
        kind >= kDrawDeviceSamplerStates) {
        return false;
    }
    const HRESULT result = ZKDeviceStateTable::SetSamplerState(m_device, stage, kind, value);
    // Unlike the bindings, the cache takes the value even if the device refuses it, so the getter
    // returns what was last asked for, not necessarily what the device uses.
    m_samplerStates[stage][kind] = value;
    return result >= 0;
}

// False means either an index out of range, where the cache is unchanged, or a value the device
// refused, where the cache has it anyway.
bool ZKDrawDevice::SetRenderState(zk_int32 state, zk_uint32 value) {
    if (m_device == nullptr || state < 0 || state >= kDrawDeviceRenderStates) return false;
    const HRESULT result = ZKDeviceStateTable::SetRenderState(m_device, state, value);
    m_renderStates[state] = value;
    return result >= 0;
}

// Draws from the caller's memory without a vertex buffer. The memory must hold the vertices that
// are used: kind 3 with 6 vertices of 24 bytes draws 2 triangles from 144 bytes.
bool ZKDrawDevice::DrawPrimitiveFromMemory(zk_int32 kind, zk_uint32 vertexCount, const void* vertexData,
                                           zk_uint32 stride) {
    D3DPRIMITIVETYPE type{};
    UINT count = 0;
    if (m_device == nullptr || !ZKDrawDeviceDetail::PrimitiveOf(kind, vertexCount, &type, &count)) return false;
    return m_device->DrawPrimitiveUP(type, count, vertexData, stride) >= 0;
}

// This getter and those that follow hand out the recorded pointer without adding a reference. An
// index out of range gives null, the same answer as for an empty slot.
ZKSurface* ZKDrawDevice::GetRenderTarget(zk_int32 index) const {
    return index >= 0 && index < kDrawDeviceRenderTargets ? m_renderTargets[index] : nullptr;
}
ZKSurface* ZKDrawDevice::GetDepthStencilSurface() const { return m_depthStencil; }
ZKTextureBase* ZKDrawDevice::GetTexture(zk_int32 stage) const {
    return stage >= 0 && stage < kDrawDeviceSamplers ? m_textures[stage] : nullptr;
}
ZKVertexBuffer* ZKDrawDevice::GetStreamSource(zk_int32 stream, zk_uint32* offset, zk_uint32* stride) const {
    // On a bad index the outputs keep their old contents, so callers should not read them after a
    // null unless they know the index was valid.
    if (stream < 0 || stream >= kDrawDeviceStreams) return nullptr;
    if (offset != nullptr) *offset = m_streamOffsets[stream];
    if (stride != nullptr) *stride = m_streamStrides[stream];
    return m_streams[stream];
}
ZKIndexBuffer* ZKDrawDevice::GetIndices() const { return m_indexBuffer; }
ZKVertexDeclaration* ZKDrawDevice::GetVertexDeclaration() const { return m_vertexDeclaration; }
ZKVertexShader* ZKDrawDevice::GetVertexShader() const { return m_vertexShader; }
ZKPixelShader* ZKDrawDevice::GetPixelShader() const { return m_pixelShader; }

// An index out of range reads as 0, which is also a possible value of a real state.
zk_uint32 ZKDrawDevice::GetRenderState(zk_int32 state) const {
    return state >= 0 && state < kDrawDeviceRenderStates ? m_renderStates[state] : 0;
}
// Changes only what the getter returns; the device keeps its current value. SetSamplerStateCache
// does the same for samplers.
void ZKDrawDevice::SetRenderStateCache(zk_int32 state, zk_uint32 value) {
    if (state >= 0 && state < kDrawDeviceRenderStates) m_renderStates[state] = value;
}
zk_uint32 ZKDrawDevice::GetSamplerState(zk_int32 stage, zk_int32 kind) const {
    if (stage < 0 || stage >= kDrawDeviceSamplers || kind < 0 || kind >= kDrawDeviceSamplerStates) return 0;
    return m_samplerStates[stage][kind];
}
void ZKDrawDevice::SetSamplerStateCache(zk_int32 stage, zk_int32 kind, zk_uint32 value) {
    if (stage < 0 || stage >= kDrawDeviceSamplers || kind < 0 || kind >= kDrawDeviceSamplerStates) return;
    m_samplerStates[stage][kind] = value;
}

ZKSurface* ZKDrawDevice::GetBackBufferSurface() const { return m_backBufferSurface; }
ZKSurface* ZKDrawDevice::GetDepthSurface() const { return m_depthSurface; }
ZKTexture2D* ZKDrawDevice::GetBackBufferTexture() const { return m_backBufferTexture; }

// Compares owners by address and returns the first match, or -1.
zk_int32 ZKDrawDevice::FindDeviceLostHandler(const void* owner) const {
    for (zk_int32 i = 0; i < m_handlerCount; ++i) {
        if (m_handlers[i].owner == owner) return i;
    }
    return -1;
}

// Takes over the handler even on failure, when it is freed with its own allocator and -1 is
// returned. Handlers are called in the order they were added. The returned index holds only until
// an earlier entry is removed.
zk_int32 ZKDrawDevice::AppendDeviceLostHandler(ZKGRD::ZKDeviceLostEventHandlerBase* handler, const void* owner,
                                               ZKKR::ZKAllocator* allocator) {
    // Keeps the size of the array in bytes within a signed 32-bit number.
    constexpr zk_int32 kMaxHandlers = 0x7FFFFFFF / static_cast<zk_int32>(sizeof(HandlerEntry));
    if (m_handlerCount == m_handlerCapacity) {
        if (m_handlerCount >= kMaxHandlers) ZK_PANIC("vector<T> too long");
        const zk_int64 needed = static_cast<zk_int64>(m_handlerCount) + 1;
        // Grows by half, and by at least one entry: capacities go 0, 1, 2, 3, 4, 6, 9. The 64-bit
        // sum cannot overflow before it is cut to the limit.
        zk_int64 grown = static_cast<zk_int64>(m_handlerCapacity) + m_handlerCapacity / 2;
        if (grown < needed) grown = needed;
        if (grown > kMaxHandlers) grown = kMaxHandlers;
        auto* entries = m_handlerAllocator != nullptr
                            ? static_cast<HandlerEntry*>(m_handlerAllocator->Allocate(
                                  static_cast<zk_size_t>(grown) * sizeof(HandlerEntry)))
                            : nullptr;
        if (entries == nullptr) {
            // The list stays as it was; the owner misses device-lost notices.
            allocator->Free(handler);
            return -1;
        }
        for (zk_int32 i = 0; i < m_handlerCount; ++i) entries[i] = m_handlers[i];
        // The old array is freed only after its entries have been copied, and the members change
        // only once the new array is complete.
        if (m_handlers != nullptr) m_handlerAllocator->Free(m_handlers);
        m_handlers = entries;
        m_handlerCapacity = static_cast<zk_int32>(grown);
    }
    m_handlers[m_handlerCount] = HandlerEntry{handler, owner, allocator};
    return m_handlerCount++;
}

// Removes the first entry of the owner and frees its handler; an unknown owner is ignored. Do not
// call it from inside a notice, because Reset walks this list by index and would skip the entry
// that moves down.
void ZKDrawDevice::UnregisterDeviceLostHandler(const void* owner) {
    const zk_int32 index = FindDeviceLostHandler(owner);
    if (index < 0) return;
    m_handlers[index].allocator->Free(m_handlers[index].handler);
    // Shifting the rest down, instead of moving the last entry into the gap, keeps the order of
    // the calls.
    for (zk_int32 i = index + 1; i < m_handlerCount; ++i) m_handlers[i - 1] = m_handlers[i];
    --m_handlerCount;
}

// Lets go of the native surfaces but keeps the wrappers, so pointers the engine holds to them stay
// valid across the reset.
void ZKDrawDevice::OnDeviceLost() {
    if (m_backBufferSurface != nullptr) m_backBufferSurface->ReleaseNative();
    if (m_depthSurface != nullptr) m_depthSurface->ReleaseNative();
}

void ZKDrawDevice::OnDeviceReset() {
    // With an offscreen back buffer our surfaces are not the device's own, so there is nothing to
    // fetch from the device.
    if (m_offscreenBackBuffer || m_device == nullptr) return;
    IDirect3DSurface9* native = nullptr;
    // Right after a reset the device has its new back buffer bound as target 0, which is how it is
    // found here. This works because Reset sends its notices before it binds our targets again.
    if (m_backBufferSurface != nullptr && m_device->GetRenderTarget(0, &native) >= 0 && native != nullptr) {
        m_backBufferSurface->Attach(native);
        m_backBufferSurface->SetTargetSlot(0);
        native->Release();
    }
    // Cleared so that a failed depth query cannot leave the pointer to the back buffer released
    // above.
    native = nullptr;
    if (m_depthSurface != nullptr && m_device->GetDepthStencilSurface(&native) >= 0 && native != nullptr) {
        m_depthSurface->Attach(native);
        m_depthSurface->SetTargetSlot(kDepthStencilTargetSlot);
        native->Release();
    }
}

}  // namespace ZKGR
