// The one draw device of the process: owns the device interface, caches everything bound to it
// (targets, depth buffer, streams, indices, declaration, shaders, textures, render and sampler
// states), tells the registered default-pool objects about device loss and reset and restores the
// bindings afterwards, and brackets each frame with begin and end of scene. Presentation timing
// and gamma bookkeeping go through the resolution object.
//
// Contract: every operation runs on the thread that created the device (the draw command thread
// replays through the same calls while it owns the device); recording threads never call it.
// Binding setters answer whether the device call succeeded; when it did, the cache keeps a
// counted reference of what is bound now (a refused binding leaves the cache as it was).
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Graphics/ZKDeviceLostEventHandler.h"
#include "ClassLibrary/Graphics/ZKGPUResource.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKSurface;
class ZKTexture2D;
class ZKTextureBase;
class ZKVertexBuffer;
class ZKIndexBuffer;
class ZKVertexDeclaration;
class ZKVertexShader;
class ZKPixelShader;
class ZKResolution;
struct ZKPresentRect;

// What the draw system fills before creating the device; all zero when new.
struct ZKDrawDeviceCreationParams {
    zk_int32 width;
    zk_int32 height;
    zk_int32 backBufferFormat;  // surface format index
    zk_int32 multiSample;       // multisample index
    zk_int32 depthFormat;       // surface format index
    zk_int32 presentIntervalType;  // 0 to 5
    zk_int32 backBufferCount;
    zk_int32 multiSampleQuality;
    zk_int32 swapEffect;  // 1 discard, 2 flip, 3 copy
    HWND deviceWindow;
    zk_uint8 windowed;
    zk_int32 fullScreenRefreshRate;  // Hz; ignored when windowed
    HWND focusWindow;
    zk_uint8 referenceDevice;
    const zk_wchar* adapterDescription;  // filter, or null
    const zk_wchar* adapterDeviceName;   // filter, or null
    zk_uint8 offscreenBackBuffer;
    zk_uint8 softwareFramePacing;
    zk_uint8 adaptivePresentation;
    zk_int32 presentedWidth;
    zk_int32 presentedHeight;
    zk_uint32 behaviourFlags;
    zk_uint8 autoDepthBuffer;
};

inline constexpr zk_int32 kDrawDeviceRenderTargets = 4;
inline constexpr zk_int32 kDrawDeviceStreams = 16;
inline constexpr zk_int32 kDrawDeviceSamplers = 20;
inline constexpr zk_int32 kDrawDeviceRenderStates = 87;
inline constexpr zk_int32 kDrawDeviceSamplerStates = 24;
// Render-state cache entry that holds the presentation-interval type.
inline constexpr zk_int32 kRenderStatePresentIntervalType = 81;
// Target slot a surface records when bound as the depth-stencil surface.
inline constexpr zk_int32 kDepthStencilTargetSlot = 4;

class ZKDrawDevice : public ZKGfxReferenceCountObject {
public:
    // Allocator: the resource allocator; keeps a reference of factory.
    explicit ZKDrawDevice(ZKSDObjectFactory* factory);
    ~ZKDrawDevice() override;

    bool Initialize(const ZKDrawDeviceCreationParams& params);
    void Finalize();
    // Every render and sampler state to its default, on the device and in the caches.
    void ResetStates();
    // Lost to every handler, device reset, reset to every handler, bindings restored. Null: the
    // stored parameters; on success the ones used become the stored ones. Answers the device's
    // result (0 on success).
    HRESULT Reset(const D3DPRESENT_PARAMETERS* parameters = nullptr);
    // 0 when the device is usable or merely lost, 2 when it has failed.
    zk_int32 CheckDevice();
    void BeginScene();
    zk_int32 EndScene();
    bool ChangeDisplayMode(const D3DDISPLAYMODE* mode, bool windowed);
    void UnbindAll();
    // Three 256-entry ramps; answers the resolution object.
    ZKResolution* SetGammaRamp(const zk_uint16* red, const zk_uint16* green, const zk_uint16* blue);
    bool GetAdapterDisplayMode(zk_int32* width, zk_int32* height, zk_int32* refreshRate, zk_int32* surfaceFormat);
    // Filter: 0 none, 1 point, 2 linear, 3 anisotropic, 4 Gaussian quad.
    bool CopyTextureLevelToSurface(IDirect3DBaseTexture9* source, zk_uint32 level, zk_uint32 face,
                                   ZKSurface* destination, const RECT* sourceRect, const RECT* destinationRect,
                                   zk_int32 filter);

    // Presentation, through the resolution object. Present answers as the resolution object does:
    // 0, or ZKResolution::kPresentRetry when adaptive presentation asks for the frame again.
    zk_int32 Present(zk_int32 mode, ZKTexture2D* backBuffer, const ZKPresentRect* rect);
    bool PresentNow(ZKTexture2D* backBuffer);
    void WaitForPresentation();
    zk_uint32 GetFrameCount();
    zk_uint32 GetPresentCount();

    bool IsBound(const ZKGPUResource* resource) const;

    // Binding setters (null unbinds; a null declaration binds the empty one).
    bool SetRenderTarget(zk_int32 index, ZKSurface* surface);
    bool SetDepthStencilSurface(ZKSurface* surface);
    // Stages 0 to 15: pixel samplers; 16 to 19: vertex-texture samplers 257 to 260.
    bool SetTexture(zk_int32 stage, ZKTextureBase* texture);
    bool SetStreamSource(zk_int32 stream, ZKVertexBuffer* buffer, zk_uint32 offset, zk_uint32 stride);
    bool SetIndices(ZKIndexBuffer* buffer);
    bool SetVertexDeclaration(ZKVertexDeclaration* declaration);
    bool SetVertexShader(ZKVertexShader* shader);
    bool SetPixelShader(ZKPixelShader* shader);
    // Engine sampler state kind 0 to 23 of stage 0 to 19 (kinds without a device state reach the
    // cache only); other stages or kinds answer false and change nothing.
    bool SetSamplerState(zk_int32 stage, zk_int32 kind, zk_uint32 value);
    // Engine render state 0 to 86 through the render-state setter table, then the cache.
    bool SetRenderState(zk_int32 state, zk_uint32 value);
    // Kinds 0 point list .. 5 triangle fan; 6 and 7 draw nothing and answer false.
    bool DrawPrimitiveFromMemory(zk_int32 kind, zk_uint32 vertexCount, const void* vertexData, zk_uint32 stride);

    // The caches.
    ZKSurface* GetRenderTarget(zk_int32 index) const;
    ZKSurface* GetDepthStencilSurface() const;
    ZKTextureBase* GetTexture(zk_int32 stage) const;
    ZKVertexBuffer* GetStreamSource(zk_int32 stream, zk_uint32* offset = nullptr, zk_uint32* stride = nullptr) const;
    ZKIndexBuffer* GetIndices() const;
    ZKVertexDeclaration* GetVertexDeclaration() const;
    ZKVertexShader* GetVertexShader() const;
    ZKPixelShader* GetPixelShader() const;
    zk_uint32 GetRenderState(zk_int32 state) const;
    void SetRenderStateCache(zk_int32 state, zk_uint32 value);
    zk_uint32 GetSamplerState(zk_int32 stage, zk_int32 kind) const;
    void SetSamplerStateCache(zk_int32 stage, zk_int32 kind, zk_uint32 value);

    ZKSurface* GetBackBufferSurface() const;
    ZKSurface* GetDepthSurface() const;
    ZKTexture2D* GetBackBufferTexture() const;
    IDirect3D9* GetD3D() const { return m_d3d; }
    IDirect3DDevice9* GetD3DDevice() const { return m_device; }
    zk_uint32 GetAdapterIndex() const { return m_adapter; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
    IDirect3DVertexDeclaration9* GetEmptyDeclaration() const { return m_emptyDeclaration; }
    ZKKR::ZKPlainLightMutex& GetLightMutex() { return m_lightMutex; }

    // Device-lost handlers: an object registers at most once; answers its list position, or -1
    // when the handler record could not be allocated (the object then misses notices).
    template <class T>
    zk_int32 RegisterDeviceLostHandler(T* owner);
    // Removes and frees the first handler of owner; nothing when none.
    void UnregisterDeviceLostHandler(const void* owner);
    zk_int32 GetDeviceLostHandlerCount() const { return m_handlerCount; }

    // The device's own handler: back-buffer and depth surfaces.
    void OnDeviceLost();
    void OnDeviceReset();

private:
    struct HandlerEntry {
        ZKGRD::ZKDeviceLostEventHandlerBase* handler;
        const void* owner;
        ZKKR::ZKAllocator* allocator;  // where the record goes back
    };
    // The back-buffer surface (off-screen texture level or the device's own) and the depth
    // surface, bound as target 0 and depth-stencil surface.
    bool CreateBackBufferSurfaces(const ZKDrawDeviceCreationParams& params);
    bool WrapImplicitSurfaces(bool withDepth);
    // Leaves nothing of ours bound on the device before it is released.
    void ReleaseDeviceBindings();
    zk_int32 FindDeviceLostHandler(const void* owner) const;
    // Appends; frees the record and answers -1 when the list cannot grow.
    zk_int32 AppendDeviceLostHandler(ZKGRD::ZKDeviceLostEventHandlerBase* handler, const void* owner,
                                     ZKKR::ZKAllocator* allocator);

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    zk_uint32 m_adapter = 0;
    ZKSDObjectFactory* m_factory = nullptr;
    ZKSurface* m_renderTargets[kDrawDeviceRenderTargets] = {};
    ZKSurface* m_depthStencil = nullptr;
    ZKTexture2D* m_backBufferTexture = nullptr;
    ZKSurface* m_backBufferSurface = nullptr;
    ZKSurface* m_depthSurface = nullptr;
    ZKVertexDeclaration* m_vertexDeclaration = nullptr;
    ZKIndexBuffer* m_indexBuffer = nullptr;
    ZKVertexBuffer* m_streams[kDrawDeviceStreams] = {};
    zk_uint32 m_streamOffsets[kDrawDeviceStreams] = {};
    zk_uint32 m_streamStrides[kDrawDeviceStreams] = {};
    zk_uint32 m_renderStates[kDrawDeviceRenderStates] = {};
    zk_uint32 m_samplerStates[kDrawDeviceSamplers][kDrawDeviceSamplerStates] = {};
    ZKTextureBase* m_textures[kDrawDeviceSamplers] = {};
    ZKVertexShader* m_vertexShader = nullptr;
    ZKPixelShader* m_pixelShader = nullptr;
    ZKKR::ZKPlainLightMutex m_lightMutex;
    D3DPRESENT_PARAMETERS m_presentParameters{};
    HandlerEntry* m_handlers = nullptr;
    zk_int32 m_handlerCount = 0;
    zk_int32 m_handlerCapacity = 0;
    ZKKR::ZKAllocator* m_handlerAllocator = nullptr;
    IDirect3DVertexDeclaration9* m_emptyDeclaration = nullptr;
    bool m_inScene = false;
    bool m_offscreenBackBuffer = false;
    bool m_threadInitialized = false;      // this device marked its thread as a graphics thread
    bool m_resolutionInitialized = false;  // this device initialised the resolution object
};

// The process's current draw device (the one the draw system created and keeps), or null.
ZKDrawDevice* GetCurrentDrawDevice();
void SetCurrentDrawDevice(ZKDrawDevice* device);

template <class T>
zk_int32 ZKDrawDevice::RegisterDeviceLostHandler(T* owner) {
    const zk_int32 found = FindDeviceLostHandler(owner);
    if (found >= 0) return found;
    ZKKR::ZKAllocator* allocator = GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (allocator == nullptr) return -1;
    void* memory = allocator->Allocate(sizeof(ZKGRD::ZKGenericDeviceLostEventHandler<T>));
    if (memory == nullptr) return -1;
    auto* handler = new (memory) ZKGRD::ZKGenericDeviceLostEventHandler<T>(owner);
    return AppendDeviceLostHandler(handler, owner, allocator);
}

}  // namespace ZKGR
