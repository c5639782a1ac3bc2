// The owner of the draw device. It creates the device, renders every frame into screen targets of
// its own and at the end of the frame puts that image onto the back buffer: in full screen by a
// stretch copy into a 16:9 letterbox, in a window through a colour-control shader. It applies the
// gamma ramp of the brightness setting, keeps stacks of render targets and depth surfaces,
// serialises all device access through one recursive lock, owns the eleven 1x1 default textures
// and delays the release of objects a frame being drawn may still use.
//
// Contract: Initialize, Finalize, the screen-mode calls and SetBrightness run on the main thread.
// BeginScene/EndScene/Present need the lock held by the calling thread (Lock/Unlock or
// DrawSystemLock). DeferRelease runs on the main thread too: it takes a reference of the object,
// whose count is not atomic.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Resource/DrawSystem.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKSDObjectFactory;
class ZKSurface;
class ZKTexture2D;
class ZKVertexShader;
class ZKPixelShader;
class ZKVertexDeclaration;
}  // namespace ZKGR

// What the application hands to Initialize.
struct DrawSystemCreationParams {
    ZKKR::ZKAllocator* allocator = nullptr;  // graphics main heap; null: the system heap
    zk_int32 width = 1280;
    zk_int32 height = 720;
    zk_int32 multiSample = 0;  // 0 none, 1 two samples, 2 four samples
    zk_int32 presentInterval = 0;
    zk_uint8 windowed = 1;
    zk_uint8 singleThreaded = 0;
    zk_uint8 driverManagementOff = 1;
    zk_uint8 noMultiSample = 0;
    void* window = nullptr;
    zk_uint32 backBufferFormat[2] = {0, 0};  // filled by Initialize
};

// One display mode of the adapter; format is the graphics layer's format number.
struct DrawDisplayMode {
    zk_int32 width;
    zk_int32 height;
    zk_int32 refreshRate;
    zk_int32 format;
    zk_int32 reserved;
};

// Where the 16:9 image sits on a full-screen back buffer (all 0 in a window).
struct DrawLetterbox {
    zk_int32 width;
    zk_int32 height;
    zk_int32 top;
    zk_int32 left;
};

class MdlErrorTexture;

class DrawSystem : public DrawSystemBase, public IDrawContextServices {
public:
    static constexpr zk_int32 kDefaultTextureCount = 11;
    static constexpr zk_int32 kRenderTargetStackDepth = 15;
    static constexpr zk_int32 kRenderTargetIndexCount = 4;
    static constexpr zk_int32 kColourControlCount = 9;

    DrawSystem();
    ~DrawSystem() override;
    DrawSystem(const DrawSystem&) = delete;
    DrawSystem& operator=(const DrawSystem&) = delete;

    // Creates the device and every screen object; false (nothing left behind) when the device
    // cannot be created. Installs the system as the resources' draw system.
    bool Initialize(const DrawSystemCreationParams& params);
    // The device's own creation failing makes Initialize answer false instead of running on a
    // null device.
    // Releases everything Initialize made; must be called with the lock not held.
    void Finalize();
    bool IsCreated() const { return m_created; }
    // The draw system between its Initialize and Finalize, or null.
    static DrawSystem* GetCurrent();

    // The recursive device lock.
    void Lock() override;
    void Unlock() override;
    bool IsLockedByCurrentThread() const;

    void BeginScene();
    void EndScene();
    void Present();
    bool IsInScene() const { return m_inScene.load(); }

    // Render-target (index 0 to 3) and depth stacks; false on a full or empty stack.
    // Draw contexts reach these through their render-target slots.
    bool PushRenderTarget(zk_int32 index, ZKGR::ZKSurface* surface) override;
    bool PopRenderTarget(zk_int32 index) override;
    bool PushDepthStencil(ZKGR::ZKSurface* surface) override;
    bool PopDepthStencil() override;
    void ApplyTargetViewport();

    // The screen size everything screen-sized uses: the back buffer in a window, the letterbox in
    // full screen.
    zk_int32 GetScreenWidth() const;
    zk_int32 GetScreenHeight() const;
    const DrawLetterbox& GetLetterbox() const { return m_letterbox; }
    static DrawLetterbox ComputeLetterbox(zk_int32 width, zk_int32 height);

    // Stretch-copies the screen colour surface into level 0 of the screen texture through the
    // context's stretch-copy slot, linearly filtered (null rectangles: whole surfaces), so that
    // filters can read the frame drawn so far. Nothing without a context or screen texture.
    void CopyScreenToTexture(IDrawContext* context, const RECT* source, const RECT* destination);
    // The texture CopyScreenToTexture fills (windowed path only; null otherwise).
    ZKGR::ZKTexture2D* GetScreenTexture() const { return m_screenTexture; }
    // Creation options for screen-sized targets: on this platform nothing is taken from the
    // screen surfaces, so they are empty.
    ZKGR::ZKTextureCreateOptions GetScreenTargetOptions() const { return ZKGR::ZKTextureCreateOptions{}; }

    // The event drawing mark: set (1) while an event script has the world drawn in its event
    // drawing mode, clear (0) otherwise. Main thread only.
    void SetEventDrawMark(zk_uint8 mark) { m_eventDrawMark = mark; }
    zk_uint8 GetEventDrawMark() const { return m_eventDrawMark; }

    // The default textures (index 0 to 10); null out of range or before Initialize.
    ZKGR::ZKTexture2D* GetDefaultTexture(zk_int32 index) const;

    // The texture models get for a texture nobody provides: default textures 0 and 1 in turn
    // (null before Initialize). The application's frame step advances it.
    MdlErrorTexture* GetErrorTexture() const { return m_errorTexture; }

    ZKGR::ZKDrawDevice* GetDevice() const { return m_device; }
    // The immediate draw context on the device (null before Initialize).
    DrawContext* GetImmediateContext() const { return m_immediateContext; }
    // The shared sampler descriptions with the seven presets (the render-state object cache).
    SamplerStateTable* GetSamplerStateTable() { return &m_samplerTable; }

    // DrawSystemBase
    Texture2D* CreateTexture(ZKKR::ZKAllocator* allocator) override;
    // A 2D or cube texture built from a whole TPF or DDS file (the texture file utilities).
    Texture* CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size,
                                       zk_int32 kind) override;
    void DeferRelease(GraphicsObject* object) override;
    bool AddFont(zk_uint32 id, FontSet* set, const void* data, zk_uint32 size) override;
    void RemoveFont(zk_uint32 id) override;
    // The renderer AddFont/RemoveFont go to (null: none).
    void SetFontRenderer(DrawSystemBase* renderer) { m_fontRenderer = renderer; }
    bool HasFontRenderer() const override { return m_fontRenderer != nullptr; }

    void SetPresentInterval(zk_int32 interval);
    // 0 to 100; EndScene applies a change as a gamma ramp.
    void SetBrightness(zk_int32 brightness);
    zk_int32 GetBrightness() const { return m_brightness; }
    // exponent r g b, scale r g b, offset r g b
    const zk_float32* GetColourControl() const { return m_colourControl; }
    void SetColourControl(const zk_float32* values);

    void ResizeBackBuffer(zk_int32 width, zk_int32 height);
    bool ChangeScreenMode(zk_int32* width, zk_int32* height, zk_uint32 style, zk_uint32 extendedStyle,
                          bool toFullScreen);
    void ListResolutions(std::vector<std::pair<zk_int32, zk_int32>>& sizes);
    bool FindDisplayMode(DrawDisplayMode* mode, zk_int32 width, zk_int32 height);
    void SetFullScreenSize(zk_int32 width, zk_int32 height);
    // Takes up a size or mode the device was reset to from outside: the screen targets and the
    // letterbox follow its back buffer. BeginScene does it too.
    void SyncWithDevice();

    // Device-loss notifications: a loss needs nothing here; a reset takes up the adapter's
    // current refresh rate.
    void OnDeviceLost() {}
    void OnDeviceReset();

    zk_uint32 GetAvailableTextureMemory() const { return m_availableTextureMemory; }
    zk_int32 GetRefreshRate() const { return m_refreshRate; }
    // Gamma ramps handed to the device since Initialize.
    zk_uint32 GetGammaRampCount() const { return m_gammaRampCount; }
    // The current colour target of index 0 (null when none is pushed).
    ZKGR::ZKSurface* GetCurrentRenderTarget() const;

private:
    struct TargetEntry {
        ZKGR::ZKSurface* previous;  // counted
        ZKGR::ZKSurface* pushed;    // counted
        zk_int32 viewport[4];
        zk_float32 depth[2];
    };
    struct TargetStack {
        TargetEntry entries[kRenderTargetStackDepth];
        zk_int32 count = 0;
    };

    bool CreateDevice();
    void ForgetAllocators();
    static bool MayCallDevice(void* system);
    void CreateScreenTargets();
    void ReleaseScreenTargets();
    void CreateDefaultTextures();
    void ReleaseDefaultTextures();
    void CreateErrorTexture();
    void CreateColourControl();
    void ReleaseColourControl();
    void DrawColourControlQuad(ZKGR::ZKTexture2D* texture, zk_int32 width, zk_int32 height);
    void ApplyGammaRamp();
    void ReleaseDeferredList(zk_int32 index);
    void ClearStack(TargetStack& stack);
    bool PushOn(TargetStack& stack, zk_int32 index, ZKGR::ZKSurface* surface);
    bool PopOff(TargetStack& stack, zk_int32 index);
    void RequireLockOwner();
    ZKKR::ZKAllocator* Allocator() const;

    DrawSystemCreationParams m_params;
    ZKGR::ZKTexture2D* m_screenTexture = nullptr;
    ZKGR::ZKSurface* m_screenColour = nullptr;
    ZKGR::ZKSurface* m_screenDepth = nullptr;
    ZKGR::ZKSurface* m_backBuffer = nullptr;
    ZKGR::ZKTexture2D* m_defaultTextures[kDefaultTextureCount] = {};
    MdlErrorTexture* m_errorTexture = nullptr;  // counted
    TargetStack m_colourStacks[kRenderTargetIndexCount];
    TargetStack m_depthStack;
    ZKGR::ZKVertexShader* m_controlVertexShader = nullptr;
    ZKGR::ZKPixelShader* m_controlPixelShader = nullptr;
    ZKGR::ZKVertexDeclaration* m_controlDeclaration = nullptr;
    zk_int32 m_presentInterval = 0;
    zk_int32 m_pendingPresentInterval = 0;
    bool m_presentIntervalPending = false;
    zk_int32 m_fullScreenWidth = 1280;
    zk_int32 m_fullScreenHeight = 720;
    zk_int32 m_windowWidth = 1280;
    zk_int32 m_windowHeight = 720;
    zk_uint32 m_gammaRampCount = 0;
    ZKKR::ZKPlainLightMutex m_releaseMutex;
    std::vector<GraphicsObject*> m_deferred[3];
    zk_int32 m_currentDeferred = 0;
    bool m_ownsResourceAllocator = false;
    bool m_ownsAllocator3 = false;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    ZKGR::ZKSDObjectFactory* m_factory = nullptr;
    DrawContext* m_immediateContext = nullptr;
    SamplerStateTable m_samplerTable;
    DrawSystemBase* m_fontRenderer = nullptr;
    DrawLetterbox m_letterbox = {0, 0, 0, 0};
    zk_int32 m_brightness = 50;
    zk_float32 m_colourControl[kColourControlCount] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    zk_float32 m_appliedColourControl[kColourControlCount] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
    zk_uint32 m_availableTextureMemory = 0;
    zk_int32 m_refreshRate = 0;
    bool m_created = false;
    zk_uint8 m_eventDrawMark = 0;
    std::atomic<bool> m_inScene{false};  // read by the device's caller guard on any thread
    ZKKR::ZKPlainLightMutex m_mutex;
    zk_int32 m_lockDepth = 0;               // changed only by the owner
    std::atomic<zk_uint32> m_owner{0};  // read by any thread asking whether it holds the lock
};

// Holds the draw system's lock for a scope.
class DrawSystemLock {
public:
    explicit DrawSystemLock(DrawSystem* system) : m_system(system) { m_system->Lock(); }
    ~DrawSystemLock() { m_system->Unlock(); }
    DrawSystemLock(const DrawSystemLock&) = delete;
    DrawSystemLock& operator=(const DrawSystemLock&) = delete;

private:
    DrawSystem* m_system;
};
