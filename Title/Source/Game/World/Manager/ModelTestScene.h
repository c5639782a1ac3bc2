// The boot scene, and despite its name not a test: the application makes it as the scene manager's
// first scene at start-up, and it is the game's only scene, kept for the whole run. Starting it
// starts the game (the game manager is made and initialised here, on the start map
// "m10_02_00_00"), its update is the game's frame and its draw the game's draw. The name is the
// game's own, the one its runtime class is registered under (RegisterModelTestSceneClass), and it
// stays although the scene does far more than show a model.
//
// Its working part, ModelTestSceneImpl, creates the game manager with the start configuration
// (start map, effect and shader archives, start-up callbacks), hands it the active camera and
// steps it once per frame, and draws the frame through the framework draw system with two scene
// adapters: one over the Impl (the whole scene with the characters, the front end and the debug
// grid) and one over the game manager (the world alone, for cube-map captures). The Impl also
// keeps a few debug switches: the grid and axes, and a cube-map capture centred on the player.
//
// Contract: the scene's operations do nothing without an Impl (before Initialize, after Finalize,
// or when the Impl or its game could not be made) and CanClose then answers true. The render-pass
// hook runs on the draw system's pass tasks, several at once; it only reads. Everything else is
// main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Game/Character/ChrSettingsBlock.h"
#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
class ModelTestScene;
class RaveloDrawPassContext;
struct GameManagerConfig;

// What the scene hands its Impl to start the game with.
struct ModelTestStartRecord {
    zk_wchar mapName[MapWorldHooks::kMapNameCapacity] = {};
    // Handed to the game manager as its start value.
    zk_int32 startEntry = 1;
    ChrSettingsBlock characterSettings;
};

class ModelTestSceneImpl : public GXDrawItem {
public:
    static constexpr zk_uint32 kManagerFlags = 0xFFC01FF7;
    static constexpr zk_float32 kWorldExtent = 6000.0f;
    static constexpr zk_float32 kCaptureFarDistance = 100.0f;
    static constexpr zk_float32 kCaptureNearDistance = 0.1f;
    // The draw items the Impl records into the render passes, by their item pass.
    enum ItemPass : zk_uint32 { kItemGrid = 0, kItemNothing = 1, kItemFrontEndAndFade = 2, kItemCharacters = 3 };
    static constexpr zk_uint32 kGridColour = 0xFF00FF00u;
    static constexpr zk_uint32 kFirstAxisColour = 0xFFFFFFFFu;
    static constexpr zk_uint32 kSecondAxisColour = 0xFF808080u;
    // The debug manager's simple shader combination of the grid: transformed position, vertex colour.
    static constexpr zk_int32 kGridShaderCombination = 3;
    // The effect binders the game manager loads (three, of the normal or the high texture
    // quality) and its shader binder (one).
    static constexpr zk_int32 kEffectArchiveCount = 3;
    static constexpr zk_int32 kShaderArchiveCount = 1;
    static const zk_wchar* const* EffectArchives(bool highQuality);
    static const zk_wchar* const* ShaderArchives();

    explicit ModelTestSceneImpl(ModelTestScene* scene);
    ~ModelTestSceneImpl() override = default;
    ModelTestSceneImpl(const ModelTestSceneImpl&) = delete;
    ModelTestSceneImpl& operator=(const ModelTestSceneImpl&) = delete;

    // Keeps the record, creates the game manager on the scene's global heap and initialises it
    // with the configuration; the initialisation's answer, false when no game manager was made.
    bool Start(const ModelTestStartRecord& record);
    // Takes the active camera's view and position, then steps the game manager; false without one.
    bool Update(zk_float32 frameTime);
    // Lets go of the framework draw system's scene slot, closes the debug window and destroys the
    // game manager.
    void Finalize();
    // The game manager's answer; true without one.
    bool CanClose() const;

    // The configuration Start passes, without its callbacks.
    void FillConfig(GameManagerConfig& config) const;

    // The hook of the draw system's adapter over the Impl: records the characters (pass type 1)
    // and the front end and fade (36) as draw items of this Impl; any other pass type is the
    // game manager's, and the main scene pass (34) adds the grid and a closing item.
    void DrawPass(RaveloDrawPassContext* context) const;
    void Draw(RaveloDrawPassContext* context) const { DrawPass(context); }
    // The draw item at replay: the camera's view, then the grid and axes (when the application
    // draws debug things), the front end and fade, or the characters, by the item pass.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The start-up callbacks the game manager invokes: the camera operators 0 to 4 with the free
    // camera active; the character settings block handed to the character manager; nothing.
    void CreateCameraOperators();
    void CopyCharacterSettings();
    void OnWorldLeft() {}

    const ModelTestStartRecord& GetStartRecord() const { return m_startRecord; }
    // The active camera's view, as last taken by Update.
    const ViewParam& GetView() const { return m_view; }
    // A window the debug GUI opened over the scene (closed by Finalize).
    // Holds the window strongly; the finalisation lets it go.
    void SetDebugWindow(GuiFramework::GUIMsgReceiver* window) { m_debugWindow = window; }
    GuiFramework::GUIMsgReceiver* GetDebugWindow() const { return m_debugWindow.Get(); }

    // Debug switches.
    zk_uint8 gridFlag = 1;
    zk_uint8 axesFlag = 1;
    // Set: the off-screen draw captures a cube map around the player every frame.
    zk_uint8 captureFlag = 0;
    // Set: the captured cube becomes the materials' environment cube map.
    zk_uint8 installFlag = 0;
    // How far above the player the capture is centred, and the blur's level-0 intensity.
    zk_float32 captureHeight = 2.0f;
    zk_float32 captureBlurAmount = 1.0f;

private:
    void DrawGrid(GXDrawExecContext* context) const;

    ModelTestScene* m_scene;
    ViewParam m_viewSettings;
    ViewParam m_view;
    ModelTestStartRecord m_startRecord;
    GuiFramework::TGUIObjectPtr<GuiFramework::GUIMsgReceiver> m_debugWindow;
};

class ModelTestScene : public AppScene {
public:
    // The scene's start map and start entry until the game asks for others.
    static constexpr const zk_wchar* kStartMapName = u"m10_02_00_00";

    explicit ModelTestScene(zk_int32 sceneId);
    // Finalises what Finalize did not.
    ~ModelTestScene() override;

    // Makes the Impl on the system heap and starts it; GetStartResult answers how that went. A
    // game that does not start is torn down at once, so the scene may close.
    void Initialize() override;
    void Update(zk_float32 frameTime) override;
    // Out of the game: the characters, a cleared target, the face generation, the front end and
    // fade. In the game: the scene through the framework draw system from the active camera, then
    // the face generation and the capture queue's frame.
    void Draw(AppDrawContext* context) override;
    // The off-screen draw of the frame, on the frame's context.
    void PreDraw(AppDrawDevice* device) override;
    void Finalize() override;
    bool CanClose() override;
    void Prepare() override {}
    void OnMouseEvent(const AppMouseEvent& event) override { DispatchSceneEvent(event); }

    // In the game with the Impl's capture flag: the cube map around the player, raised by the
    // capture height, drawn into the game manager's renderer and blurred into its result cube,
    // which is installed as the environment cube map when the install flag is set.
    void DrawOffscreen(IDrawContext* context);
    // A mouse event, for the game manager's camera and front end.
    void DispatchSceneEvent(const AppMouseEvent& event);

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    zk_int32 GetSceneId() const { return m_sceneId; }
    ModelTestSceneImpl* GetImpl() const { return m_impl; }
    bool GetStartResult() const { return m_startResult; }
    const ZKTX::ZKWString& GetStartMapName() const { return m_startMapName; }
    zk_int32 GetStartEntry() const { return m_startEntry; }
    void SetStartEntry(zk_int32 value) { m_startEntry = value; }
    const ChrSettingsBlock& GetCharacterSettings() const { return m_characterSettings; }

    // The heaps the Impl (system heap) and the game (global heap) are made on; null gives the
    // application's. Tests hand in heaps that fail.
    void UseHeaps(ZKKR::ZKAllocator* systemHeap, ZKKR::ZKAllocator* globalHeap);
    ZKKR::ZKAllocator* GetSystemHeap() const;
    ZKKR::ZKAllocator* GetGlobalHeap() const;

private:
    void DestroyImpl();

    zk_int32 m_sceneId;
    ModelTestSceneImpl* m_impl = nullptr;
    ZKTX::ZKWString m_startMapName;
    zk_uint8 m_flag = 1;
    zk_int32 m_startEntry = -1;
    ChrSettingsBlock m_characterSettings;
    bool m_startResult = false;
    bool m_inGameLogged = false;
    ZKKR::ZKAllocator* m_systemHeap = nullptr;
    ZKKR::ZKAllocator* m_globalHeap = nullptr;
};

// Names the scene's runtime class "ModelTestScene", by which the scene manager knows it.
void RegisterModelTestSceneClass();
