// The services the application object drives whose own subsystems are built later: the draw
// system, its command system and contexts, the font renderer, the filter manager, the framework's
// draw scene manager and draw system, the front-end render system, the debug GUI, the sound
// manager, the input object and its key configuration, the task worker pool, the model shader
// set-up, the network service and the session library's surveillance.
//
// Contract: one object answers for all of them (SetAppSubsystems; null goes back to the default,
// a plain AppSubsystems). The default is headless: every start answers true, the draw system
// creates the draw device (the headless device layer's) and keeps the display settings, applying
// pending ones at the start of a frame; the command system completes a list at once. Each operation first calls Note with its name, so a recording fake
// that overrides Note sees the order of calls. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Game/Input/InputServices.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKSDObjectFactory;
class ZKFontSystem;
}
class MainApp;
namespace Sound {
class AppSoundManager;
}
class SoftKeyManager;
class AppInput;
namespace ZKUID {
class ZKUserInputManagerImpl;
}
class AppFontRenderer;
class DrawSystem;
class AppFlverShaderSystem;
class AppFlverResourceFactory;
class AppFlverDeviceProgramFactory;
class MaterialSystem;
class GXDrawSceneManager;
class DrawCommandSystem;
class DrawDeferredContext;

// The draw device's creation settings the application fills (defaults: system heap allocator,
// 1280, 720, 0, 0, true, 1, 0, no window, 0, back-buffer format 22).
struct AppDrawDeviceSettings {
    ZKKR::ZKAllocator* allocator = nullptr;
    zk_int32 width = 1280;
    zk_int32 height = 720;
    zk_int32 multiSampleType = 0;
    zk_int32 presentationInterval = 0;
    zk_uint8 windowed = 1;
    zk_uint8 flag1 = 1;
    zk_uint8 flag2 = 0;
    void* window = nullptr;
    zk_uint32 word = 0;
    zk_int32 backBufferFormat = 22;
};

// One (action, key, modifier) entry of the key configuration.
typedef KeyConfigEntry AppKeyConfigTriple;

struct AppDisplayMode {
    zk_int32 width;
    zk_int32 height;
};

class FilterManager;
class FeRenderSystem;
class AppGUISystem;

class AppSubsystems : public GraphicsServices, public InputServices {
public:
    ~AppSubsystems() override;

    // Called with the operation's name before each operation below; the default does nothing.
    virtual void Note(const char* operation) { (void)operation; }

    // Session library and network service.
    virtual bool PreInitializeSurveillance();
    // Whether the session library's start-up preparation answered true.
    bool IsSurveillancePreInitialized() const { return m_surveillancePreInitialized; }
    virtual bool StartNetworkService();
    virtual void StopNetworkService();
    // Whether a start of the network service has not been matched by a stop yet: the application
    // stops it before the heaps go when a start-up ended without its shutdown hooks.
    bool IsNetworkServiceStarted() const { return m_networkServiceStarted; }

    // Input object and key configuration.
    virtual bool InitializeInput(ZKKR::ZKAllocator* heap, const AppKeyConfigTriple* triples, zk_size_t count);
    virtual void FinalizeInput();
    virtual void UpdateInput(zk_float32 frameTime, zk_int32 offsetX, zk_int32 offsetY);
    virtual void InputMouseEvent(const AppMouseEvent& event);
    virtual void InputWindowMessage(void* window, zk_uint32 message, uintptr_t wparam, intptr_t lparam);
    virtual void InputResetMouse(bool active);
    virtual void InputCursorOutside(bool outside);
    bool HasInput() const override { return m_input; }
    // The input object and its soft keyboard while input is up, else null.
    AppInput* GetAppInput() const override { return m_appInput; }
    SoftKeyManager* GetSoftKeyManager() const override;
    // The input flag byte the front end's menu modes clear while a popup holds their mode (1
    // otherwise), and the input state reset they ask for as such a popup closes (nothing without
    // input). The running input installs them for the menu modes and takes them back with itself.
    void SetInputSuspendFlag(zk_uint8 value) { m_inputSuspendFlag = value; }
    zk_uint8 GetInputSuspendFlag() const { return m_inputSuspendFlag; }
    void ResetInputState();

    // Draw system.
    virtual bool InitializeDrawSystem(const AppDrawDeviceSettings& settings);
    virtual void FinalizeDrawSystem();
    bool HasDrawSystem() const { return m_drawSystem; }
    // The draw system's font system and the font renderer that owns the font sets (font binder
    // files), while the draw system runs; null otherwise.
    ZKGR::ZKFontSystem* GetFontSystem() const { return m_fontSystem; }
    AppFontRenderer* GetFontRenderer() const { return m_fontRenderer; }
    virtual bool IsHighResolution();
    // The application's device-lost handler with the draw device (once; nothing without one).
    virtual void RegisterDeviceLostHandler(MainApp* app);
    virtual void UnregisterDeviceLostHandler(MainApp* app);
    // The draw device the draw system made, or null.
    ZKGR::ZKDrawDevice* GetDrawDevice() const override { return m_drawDevice; }
    // The draw system that owns the device and draws the frames, or null.
    DrawSystem* GetDeviceDrawSystem() const { return m_deviceDrawSystem; }
    void LockDrawSystem() override;
    void UnlockDrawSystem() override;
    // Applies pending display settings first (then tells the application, OnDisplayModeChanged).
    virtual void BeginScene();
    // Draws the font system's queued texts over the frame: once per frame, on the main thread
    // under the draw system's lock, after the frame's list has been replayed and before EndScene.
    virtual void DrawTextQueue();
    // The frames whose queue DrawTextQueue drew. The font system's own count is higher: a text
    // drawer's end (the front end's texts) draws the queue in the middle of a frame too.
    zk_uint64 GetTextQueueFrameCount() const { return m_textQueueFrames; }
    virtual void EndScene();
    virtual void Present();
    virtual bool SupportsDeferredDrawing();
    // Restyles and resizes for the mode; false when the mode cannot be had.
    virtual bool ChangeDisplayMode(zk_int32& width, zk_int32& height, zk_uint32 style, zk_uint32 extendedStyle,
                                   bool fullScreen);
    virtual void ResizeBackBuffer(zk_int32 width, zk_int32 height);
    virtual void GetModeList(std::vector<AppDisplayMode>& modes);
    virtual void SetPresentationInterval(zk_int32 interval);
    // Advances the draw system's error texture by the frame time.
    virtual void UpdateErrorTexture(zk_float32 frameTime);
    // Presentations made through Present since the draw system started.
    zk_uint32 GetPresentCount() const { return m_presentCount; }
    // The screen colour setting (0 to 100, 50 at start-up); the options that change it call
    // UpdateColourFactor at once.
    static constexpr zk_int32 kColourFactorCount = 9;
    void SetScreenColour(zk_int32 value) { m_screenColour = value; }
    zk_int32 GetScreenColour() const { return m_screenColour; }
    // The nine floats a pixel shader takes from the setting v: s = (100 - v) x 0.004 + 0.8 (in
    // double precision from the single-precision constants), then (s, s, s, 1, 1, 1, 0, 0, 0).
    virtual void UpdateColourFactor();
    const zk_float32* GetColourFactor() const { return m_colourFactor; }
    // The display settings in force and the ones to apply at the start of the next frame.
    const GraphicsConfig& GetDisplaySettings() const { return m_settings; }
    void SetPendingDisplaySettings(const GraphicsConfig& settings);
    bool HasPendingDisplaySettings() const { return m_hasPending; }
    bool IsWindowed() const { return m_settings.fullScreen == 0; }
    void SetWindowedSize(zk_int32 width, zk_int32 height);
    void SetFullScreenSize(zk_int32 width, zk_int32 height);
    // The draw system's screen size while it runs (the letterbox in full screen), else the size
    // of the display settings in force.
    zk_int32 GetScreenWidth() const override;
    zk_int32 GetScreenHeight() const override;
    // Where the screen starts on the back buffer: the letterbox's left and top in full screen,
    // 0 in a window or without a draw system. Input takes pointer positions relative to it.
    zk_int32 GetViewportOffsetX() const override;
    zk_int32 GetViewportOffsetY() const override;

    // Draw command system and the two draw contexts.
    virtual bool InitializeDrawCommands(ZKKR::ZKAllocator* graphicsHeap, zk_uint32 bufferSize);
    virtual void FinalizeDrawCommands();
    // A deferred context over the command system with the device's two default targets set;
    // closing it submits the recorded list and answers its handle.
    virtual void BeginDeferredContext();
    virtual zk_uint64 SubmitDeferredContext();
    virtual void BeginImmediateContext();
    virtual void EndImmediateContext();
    virtual void WaitForList(zk_uint64 handle);
    virtual void UpdateLoadLevel(zk_float32 frameTime);
    virtual zk_int32 GetFrameEndResult();
    // The draw command system while it runs (null otherwise), and the deferred lists handed to it
    // and replayed by it since it started.
    DrawCommandSystem* GetDrawCommandSystem() const { return m_drawCommands; }
    zk_uint64 GetSubmittedListCount() const { return m_submittedLists; }
    zk_uint64 GetCompletedListCount() const;

    // Font renderer, filter manager, debug GUI, sound manager.
    virtual bool InitializeFontRenderer();
    virtual void FinalizeFontRenderer();
    virtual bool InitializeFilterManager();
    virtual void UpdateFilterManager(zk_float32 frameTime);
    virtual void FinalizeFilterManager();
    // The filter manager between InitializeFilterManager and FinalizeFilterManager (else null);
    // filters skip their drawing without one.
    FilterManager* GetFilterManager() const { return m_filterManager; }
    // Null until CreateSoundManager and after FinalizeSoundManager.
    Sound::AppSoundManager* GetSoundManager() const { return m_soundManager; }
    virtual bool InitializeGui(zk_int32 width, zk_int32 height, ZKKR::ZKAllocator* guiHeap);
    virtual void UpdateGui(zk_float32 frameTime);
    virtual void DrawGui();
    virtual void SetGuiViewport(zk_int32 width, zk_int32 height);
    virtual void FinalizeGui();
    bool HasGui() const { return m_gui; }
    // The debug GUI between InitializeGui and FinalizeGui (on the GUI heap), else null.
    AppGUISystem* GetGuiSystem() const { return m_guiSystem; }
    // GUI draws since start-up (one per frame drawn while the GUI is up).
    zk_uint32 GetGuiFramesDrawn() const { return m_guiFramesDrawn; }
    virtual bool CreateSoundManager(ZKKR::ZKAllocator* soundHeap);
    virtual void UpdateSoundManager(zk_float32 frameTime);
    virtual void FinalizeSoundManager();

    // The framework layer's objects.
    virtual bool InitializeDrawSceneManager(zk_uint32 bytes);
    virtual void FinalizeDrawSceneManager();
    // Null outside InitializeDrawSceneManager .. FinalizeDrawSceneManager.
    GXDrawSceneManager* GetDrawSceneManager() const { return m_drawSceneManager; }
    virtual bool InitializeFrameworkDrawSystem();
    virtual void UpdateFrameworkDrawSystem(zk_float32 frameTime);
    // Latches the framework draw system's scene light and fog records (after every writer of the
    // update step); nothing without the framework draw system.
    virtual void UpdateFrameworkEnvironment();
    // Draws the scene set in slot 0 (SetFrameworkDrawScene) from its view through the framework
    // draw system on the frame's context; nothing while the slot is empty (the game's scene draws
    // itself from its Draw through DrawFrameworkScene).
    virtual void DrawFrameworkDrawSystem();
    // One frame of the scene from the view through the framework draw system on the context (null:
    // the frame's context); nothing without the framework draw system, its scene manager or a
    // context.
    void DrawFrameworkScene(IDrawContext* context, const RaveloDrawSystem::IDrawScene* scene,
                            const ViewParam& view) override;
    // The context the frame records into: the deferred one while it is open, else the device's
    // immediate context; null without a draw system.
    IDrawContext* GetFrameContext() const override;
    virtual void FinalizeFrameworkDrawSystem();
    // Null outside InitializeFrameworkDrawSystem .. FinalizeFrameworkDrawSystem.
    RaveloDrawSystem* GetFrameworkDrawSystem() const override { return m_frameworkDrawSystem; }
    // What the framework draw system's post-effects draw through (null without a filter manager).
    GXFilterServices* GetFrameworkFilterServices() const override { return m_frameworkFilterServices; }
    // Slot 0: the scene object the framework draw system draws each frame (null: none), and the
    // camera view it draws from (null: the default view). Both stay the caller's.
    void SetFrameworkDrawScene(const RaveloDrawSystem::IDrawScene* scene, const ViewParam* view) override;
    const RaveloDrawSystem::IDrawScene* GetFrameworkDrawScene() const { return m_frameworkScene; }
    zk_uint64 GetFrameworkFramesDrawn() const { return m_frameworkFramesDrawn; }
    zk_uint64 GetFrameworkGroupsReplayed() const { return m_frameworkGroupsReplayed; }
    virtual void MarkDrawSceneReset();
    // Creates the front end's render system on heap 3 and loads its shaders; a binder that cannot
    // be read leaves them null (the front end then draws nothing) and start-up goes on.
    virtual bool InitializeFrontEndRender();
    virtual void FinalizeFrontEndRender();
    // The front end's render system while it lives, else null.
    FeRenderSystem* GetFeRenderSystem() const { return m_feRenderSystem; }
    virtual bool InitializeModelShaders(ZKKR::ZKAllocator* graphicsHeap);
    virtual void UpdateModelShaders(zk_float32 frameTime);
    virtual void FinalizeModelShaders();
    // The model shader system while it runs, else null.
    AppFlverShaderSystem* GetModelShaders() const { return m_modelShaders; }
    // The material system made with the model shaders (the process's current one), else null.
    MaterialSystem* GetMaterialSystem() const { return m_materialSystem; }
    AppFlverResourceFactory* GetModelResourceFactory() const { return m_modelFactory; }

private:
    bool CreateDrawDevice(const AppDrawDeviceSettings& settings);
    void ApplyPendingDisplaySettings();
    // Resets the draw device to the size and mode; true without a device.
    bool ApplyDeviceMode(zk_int32 width, zk_int32 height, bool fullScreen);
    void ReleaseDrawDevice();
    // The model resource factory holds the draw system's default textures: it goes before them.
    void ReleaseModelFactory();
    void ReleaseModelShaders();
    void ReleaseFeRenderSystem();

    ZKGR::ZKDrawDevice* m_drawDevice = nullptr;  // one reference of the draw system's device
    // Owned; raw so that this header needs neither class whole.
    AppFlverDeviceProgramFactory* m_modelShaderPrograms = nullptr;
    AppFlverShaderSystem* m_modelShaders = nullptr;
    AppFlverResourceFactory* m_modelFactory = nullptr;
    MaterialSystem* m_materialSystem = nullptr;
    DrawSystem* m_deviceDrawSystem = nullptr;
    ZKKR::ZKAllocator* m_graphicsAllocator = nullptr;
    GXDrawSceneManager* m_drawSceneManager = nullptr;
    ZKGR::ZKFontSystem* m_fontSystem = nullptr;
    zk_uint64 m_textQueueFrames = 0;
    AppFontRenderer* m_fontRenderer = nullptr;
    FilterManager* m_filterManager = nullptr;
    FeRenderSystem* m_feRenderSystem = nullptr;
    Sound::AppSoundManager* m_soundManager = nullptr;
    bool m_input = false;
    bool m_networkServiceStarted = false;
    bool m_surveillancePreInitialized = false;
    AppInput* m_appInput = nullptr;
    zk_uint8 m_inputSuspendFlag = 1;
    ZKUID::ZKUserInputManagerImpl* m_inputManager = nullptr;
    bool m_drawSystem = false;
    bool m_gui = false;
    // One strong reference and one holder, as the GUI's pointers keep them.
    AppGUISystem* m_guiSystem = nullptr;
    zk_uint32 m_guiFramesDrawn = 0;
    bool m_guiSetAllocators = false;
    bool m_hasPending = false;
    GraphicsConfig m_settings{};
    GraphicsConfig m_pending{};
    zk_int32 m_screenWidth = 1280;
    zk_int32 m_screenHeight = 720;
    DrawCommandSystem* m_drawCommands = nullptr;
    DrawDeferredContext* m_deferredContext = nullptr;
    RaveloDrawSystem* m_frameworkDrawSystem = nullptr;
    // What the main view's post-effects draw through: the filter manager and the device draw system.
    GXFilterServices* m_frameworkFilterServices = nullptr;
    const RaveloDrawSystem::IDrawScene* m_frameworkScene = nullptr;
    const ViewParam* m_frameworkView = nullptr;
    zk_uint64 m_frameworkFramesDrawn = 0;
    zk_uint64 m_frameworkGroupsReplayed = 0;
    zk_uint64 m_submittedLists = 0;
    zk_uint32 m_presentCount = 0;
    zk_int32 m_screenColour = 50;
    zk_float32 m_colourFactor[kColourFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};

// The object in use; the default headless one while none is set. Graphics and game code reach the
// same object through GetGraphicsServices and GetInputServices.
AppSubsystems* GetAppSubsystems();
// Null goes back to the default. The caller keeps the object alive while it is set.
void SetAppSubsystems(AppSubsystems* subsystems);
