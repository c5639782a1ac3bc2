// The framework's renderer of the 3D world. Once per frame DrawView turns one camera view of one
// scene into draw commands: frame-wide constants on the main thread, one render-pass task per
// scene pass, shadow view, reflection and post-effect chain on the task worker pool, the merge of
// every thread's command groups, then the replay of those groups (in parallel deferred contexts
// ordered by their measured cost, or on the calling context). It owns the main view's draw state,
// the scene light and fog records and the four ordered-dither textures.
//
// Cost: per frame, O(commands) plus one task per pass; all per-frame memory comes from the
// temporary allocator (the task list, the frame's linear allocator, per-thread command buffers)
// and is released in one piece at the end of DrawView.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawThreadArena.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/Draw/AppSystemMessageListener.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKSurface;
class ZKTexture2D;
class ZKTextureCube;
}  // namespace ZKGR

class IDrawContext;
class GXDrawSceneManager;
class GXLinearAllocator;
class GXFilterServices;
class RaveloSceneLighting;
class DrawCommandSystem;
class DrawDeferredContext;
class GXDeferredLightRenderer;
class GXDrawLightBase;
class GXViewVolumeLightCollector;
struct GXDrawKeyBatch;

// Where the draw system reaches the rest of the application. The game fills it from its
// subsystems; tests fill it with their own pool, scene manager and device. Pointers may be null
// where noted.
struct RaveloDrawSystemServices {
    ZKKR::ZKAllocator* temporaryAllocator = nullptr;  // per-frame memory (heap 14)
    GXDrawSceneManager* drawSceneManager = nullptr;
    DrawCommandSystem* drawCommandSystem = nullptr;   // null: load level 0, no deferred replay
    MtTaskWorkerPool* workerPool = nullptr;           // null: every list runs on the calling thread
    ZKGR::ZKDrawDevice* device = nullptr;             // null: no dither textures
    AppFlverShaderSystem* shaderSystem = nullptr;     // told about shader reloads when set
    AppSystemMessageSource* application = nullptr;    // told about size and settings changes when set
    zk_uint32 backBufferWidth = 1280;
    zk_uint32 backBufferHeight = 720;
    zk_int32 backBufferFormat0 = 0;
    zk_int32 backBufferFormat1 = 0;
    zk_int32 deviceSurfaceValue = 0;
    bool multithreadedRendering = true;  // the application's multithreaded-rendering report
    bool deferredPath = true;            // the frame records on the deferred path
    bool forceShadowsAndReflections = false;
    zk_int32 shadowQuality = 2;        // graphics configuration "ShadowQuality"
    zk_int32 waterSurfaceQuality = 2;  // graphics configuration "WaterSurfaceQuality"
};

// Gives every thread of a pass run its own command buffer over the draw scene manager and the
// frame's linear allocator: made when the thread starts the list, flushed and dropped when it ends
// it. Threads are told apart by their worker index (0 to 8).
class DrawTaskWorkerThreadEventHandler : public MtTaskWorkerThreadEventHandler {
public:
    static constexpr zk_uint32 kMaxThreads = MtTaskWorkerSettings::kMaxWorkers + 1;

    DrawTaskWorkerThreadEventHandler(GXDrawSceneManager* manager, ZKKR::ZKAllocator* linearAllocator)
        : m_manager(manager), m_linearAllocator(linearAllocator) {}
    // Each thread's buffer takes its memory from the arena of its worker index (kMaxThreads of
    // them), made from the heap of arenaBytes at that thread's first run; the arenas fall back
    // on the linear allocator.
    DrawTaskWorkerThreadEventHandler(GXDrawSceneManager* manager, ZKKR::ZKAllocator* linearAllocator,
                                     GXDrawThreadArena* arenas, ZKKR::ZKAllocator* arenaHeap, zk_uint32 arenaBytes)
        : m_manager(manager), m_linearAllocator(linearAllocator), m_arenas(arenas), m_arenaHeap(arenaHeap),
          m_arenaBytes(arenaBytes) {}
    ~DrawTaskWorkerThreadEventHandler() override;
    void OnThreadBegin(MtTaskContext* context) override;
    void OnThreadEnd(MtTaskContext* context) override;
    // The running thread's buffer, or null when it has none (index out of range).
    GXDrawCommandBuffer* GetBuffer(const MtTaskContext* context) const;

private:
    GXDrawSceneManager* m_manager;
    ZKKR::ZKAllocator* m_linearAllocator;
    GXDrawThreadArena* m_arenas = nullptr;
    ZKKR::ZKAllocator* m_arenaHeap = nullptr;
    zk_uint32 m_arenaBytes = 0;
    // Each thread writes its buffer's cursors with every command it records: each buffer has cache
    // lines of its own, or the threads would take the lines from each other at every command.
    static constexpr zk_size_t kCacheLine = 64;
    struct alignas(kCacheLine) BufferSlot {
        alignas(GXDrawCommandBuffer) unsigned char bytes[sizeof(GXDrawCommandBuffer)];
    };
    GXDrawCommandBuffer* m_buffers[kMaxThreads] = {};
    BufferSlot m_storage[kMaxThreads];
};

class RaveloDrawSystem : public AppFlverShaderReloadListener, public AppSystemMessageListener {
public:
    static constexpr zk_int32 kSceneLightCount = 12;
    static constexpr zk_int32 kDitherTextureCount = 4;
    static constexpr zk_uint32 kDitherSize = 4;
    static constexpr zk_uint32 kFrameAllocatorBytes = 0x100000;
    // Each recording thread's own memory, kept from frame to frame (see GXDrawThreadArena).
    static constexpr zk_uint32 kThreadArenaBytes = 0x100000;
    static constexpr zk_uint32 kTaskListBytes = 0x20000;
    // A frame of at least this many key entries records, merges and replays for longer than the
    // pool's keep time on the calling thread: the next frame wakes the workers as each list starts.
    static constexpr zk_uint32 kLargeFrameEntries = 4096;
    // A frame after one of fewer key entries than this records, merges and replays on the calling
    // thread alone, pool or not: four threads are no faster on such a frame (RaveloDrawSystemBench:
    // slower with 1,100 and 4,000 entries, faster from 7,800). The same scene gives a few per cent
    // fewer entries when recorded on the workers, so once a frame went to them the next one does
    // while the last had seven eighths of this: a scene near the figure does not switch every frame.
    static constexpr zk_uint32 kPoolFrameEntries = 6144;

    // Stages of the frame, in replay order.
    static constexpr zk_uint32 kStageSceneSecond = 1;
    static constexpr zk_uint32 kStageFirstCascade = 2;
    static constexpr zk_uint32 kStageFirstDynamicShadow = 6;
    static constexpr zk_uint32 kStageLastDynamicShadow = 30;
    static constexpr zk_uint32 kStageReflect = 31;
    static constexpr zk_uint32 kStageAnotherWorld = 32;
    static constexpr zk_uint32 kStageForwardDepth = 33;
    static constexpr zk_uint32 kStageMain = 34;
    static constexpr zk_uint32 kStageLateFilter = 35;
    static constexpr zk_uint32 kStageSceneFirst = 36;

    // Draws a scene without knowing its type.
    class IDrawScene {
    public:
        virtual ~IDrawScene() {}
        virtual void Draw(RaveloDrawPassContext* context, zk_uint32 mask) const = 0;
    };

    // A scene object whose const Draw(RaveloDrawPassContext*) records it; the scene mask is ANDed
    // with the pass's mask into the pass context's draw mask before the scene records.
    template <class Scene>
    class TDrawScene : public IDrawScene {
    public:
        TDrawScene(const Scene* scene, zk_uint32 sceneMask) : m_scene(scene), m_sceneMask(sceneMask) {}
        void Draw(RaveloDrawPassContext* context, zk_uint32 mask) const override;

    private:
        const Scene* m_scene;
        zk_uint32 m_sceneMask;
    };

    // The game scene's mask from the three scene-mask switches: 255 (or 247 without the full mask),
    // then bit 0x04 and bit 0x02 cleared when their switches are off. The cube capture uses 23.
    zk_uint32 GetGameSceneMask() const;
    static constexpr zk_uint32 kCubeCaptureSceneMask = 23;

    // Pass-info records, copied by value into their task items.
    // The second of the scene's own two draw calls, as a task of a large frame's list.
    struct SCENE_CALL_PASS_INFO {
        zk_int32 layer;
        zk_int32 stage;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
    };
    struct FORWARD_SCENE_PASS_INFO {
        zk_int32 layer;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
    };
    struct LIGHTPREPASS_SCENE_PASS_INFO {
        zk_int32 layer;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
        const GXViewVolumeLightCollector* lightCollector;
    };
    struct SHADOW_PASS_INFO {
        Vector4 lightDirection;
        zk_int32 cascade;
        zk_int32 layer;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
    };
    struct DYNAMIC_SHADOW_PASS_INFO {
        zk_int32 layer;
        zk_int32 stage;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
        const DynamicShadowView* shadowView;  // the collector's record, unchanged until the passes are recorded
    };
    struct REFLECT_PASS_INFO {
        zk_int32 layer;
        zk_int32 stage;
        Vector4 plane;
        zk_int32 mask;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
    };
    struct ANOTHERWORLD_PASS_INFO {
        zk_int32 layer;
        zk_int32 stage;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
    };
    struct FILTER_PASS_INFO {
        zk_int32 layer;
        const IDrawScene* scene;
        RaveloDrawScene* drawState;
        const ViewParam* view;
        Vector4 lightDirection;
    };
    struct DRAW_EXEC_INFO {
        DrawDeferredContext* context;
        RaveloDrawRunnerContext* runner;
        GXLinearAllocator* frameAllocator;
        const GXDrawKeyBatch* group;
        zk_uint32 groupWord;
        // Where the two contexts were made: the heap they go back to, or null when they came
        // from the replaying thread's arena (destroyed in place, their memory freed with it).
        ZKKR::ZKAllocator* contextHeap = nullptr;
    };
    // The replay's groups, each taken by exactly one of as many tasks (see RunClaimedDrawExec).
    struct ReplayClaims;
    struct ReplayFindings;
    struct REPLAY_CLAIM_INFO {
        ReplayClaims* claims;
    };

    // The scene light and fog records as DrawView uses them: the main light direction for a view,
    // and the constants of light record 0 and fog record 0. Null: the light points straight down
    // and nothing is applied.
    class ISceneLighting {
    public:
        virtual ~ISceneLighting() {}
        virtual Vector4 GetMainLightDirection(const ViewParam& view) = 0;
        virtual void Apply(IDrawContext* context, const ViewParam& view) = 0;
        virtual void Latch() = 0;
    };

    // What the last DrawView did, for the application's statistics and for tests.
    struct FrameReport {
        zk_int32 forwardSceneTasks = 0;
        // The scene's own calls recorded as tasks of the list rather than by the calling thread.
        zk_int32 sceneCallTasks = 0;
        zk_int32 lightPrePassSceneTasks = 0;
        zk_int32 lightAccumulations = 0;
        zk_int32 shadowTasks = 0;
        std::vector<zk_uint32> dynamicShadowStages;
        zk_int32 reflectTasks = 0;
        zk_int32 anotherWorldTasks = 0;
        zk_int32 filterTasks = 0;
        zk_int32 skippedTasks = 0;  // items that did not fit in the task list
        // The passes, the merge and the replay were handed to the worker pool (parallelPasses on,
        // a pool, and the last frame at least poolFrameEntries, or seven eighths of it after a
        // frame on the pool).
        bool passesOnWorkers = false;
        bool parallelReplay = false;
        // The last frame had at least kLargeFrameEntries: this one's lists woke the workers as
        // each started.
        bool largeFrame = false;
        zk_uint32 groupCount = 0;
        // Each replayed group's (stage << 8 | pass), in key order.
        std::vector<zk_uint32> groupMarkers;
        // Group indices (key order) in the order their DRAW_EXEC tasks were queued.
        std::vector<zk_uint32> execTaskOrder;
        zk_uint32 droppedGroups = 0;  // groups left out of the parallel replay
    };

    // filterServices: what the main view's post-effects draw through (null: they set up but cannot
    // draw). The scene light and fog records are made here, on the allocator.
    explicit RaveloDrawSystem(ZKKR::ZKAllocator* allocator, GXFilterServices* filterServices = nullptr);
    ~RaveloDrawSystem() override;
    RaveloDrawSystem(const RaveloDrawSystem&) = delete;
    RaveloDrawSystem& operator=(const RaveloDrawSystem&) = delete;

    void SetServices(const RaveloDrawSystemServices& services) { m_services = services; }
    const RaveloDrawSystemServices& GetServices() const { return m_services; }
    // The frame's dynamic shadow views: regions of the shadow atlas that the shadowed lights take
    // while the light accumulation is recorded; one DYNAMIC_SHADOW pass each.
    DynamicShadowCollector& GetDynamicShadowCollector() { return m_dynamicShadows; }
    // The records DrawView applies; the draw system's own records unless another set is given.
    void SetSceneLighting(ISceneLighting* lighting) { m_lighting = lighting; }
    RaveloSceneLighting* GetOwnSceneLighting() const { return m_sceneLighting; }
    const FrameReport& GetLastFrameReport() const { return m_report; }
    // The dynamic lights every view collects from.
    GXLightManager& GetLightManager() { return m_lightManager; }
    // Turns captured environment cubes into pre-filtered RGBM cubes.
    GXCubeMapBlurFilter& GetCubeMapBlurFilter() { return m_cubeMapBlur; }

    // Sets the main draw state up, binds the light and fog records, creates the dither textures.
    bool Initialize();
    void Finalize();
    void Update(zk_float32 dt);
    void ResetScene();
    // Latches the scene light and fog records for the frame's views; the update step calls it
    // once per frame after everything that writes them (the game's update and Update above).
    void UpdateEnvironment();
    // Latches made by UpdateEnvironment since construction.
    zk_uint64 GetEnvironmentLatchCount() const { return m_environmentLatches; }
    // Refreshes the lights at once (the map asks after it overrides the directional light): the
    // main draw state's directional-light filter writes its present settings into the scene light
    // records and the records latch, so views drawn before the next update already show them.
    void RequestLightRefresh();
    // Refreshes made since construction.
    zk_uint64 GetLightRefreshCount() const { return m_lightRefreshes; }
    zk_int32 Draw(IDrawContext* context, const ViewParam& view, const IDrawScene* scene);
    // Records and replays one frame of one view; the lights found in the view.
    zk_int32 DrawView(IDrawContext* context, const ViewParam& view, const IDrawScene* scene,
                      RaveloDrawScene* drawState);
    // Sets the main draw state up again at the new size (when it is set up).
    void OnScreenSizeChanged(zk_int32 width, zk_int32 height) override;
    // Mask bits 0x1030 set the main draw state up again at its size; bit 0x10 (shadows) also
    // configures the dynamic-shadow collector again.
    void OnSettingsChanged(zk_uint32 mask) override;
    // The light-accumulation shaders are dropped and loaded again with the shader set.
    void OnShadersPurged() override;
    void OnShadersReloaded() override;

    // The replay's task order: group indices by cost, largest first; equal costs keep their order.
    static void OrderGroupsByCost(const zk_uint64* costs, zk_uint32 count, zk_uint32* order);

    // The scene passes' shared pieces. The light accumulation runs on the main thread into the
    // main stage's pass context: its targets and blend, then one draw light per collected light
    // (sorted by sort value, largest first), the shadowed ones given their shadow-atlas regions
    // when dynamic shadows are on, and one replay callback that draws them all.
    void RecordLightAccumulation(RaveloDrawPassContext* pass, RaveloDrawScene* drawState, const ViewParam& view,
                                 const GXViewVolumeLightCollector* lights);
    // Passes 48 to 50: the velocity target, the depth bias and the lens simulation's motion draw.
    void RecordMotionPass(RaveloDrawPassContext* pass, RaveloDrawScene* drawState);
    // Passes 42 to 45, only with the draw state's measured-section target switch: the section
    // timed by the GPU timer, drawn at half resolution and composited when the timer asks for it.
    void RecordMeasuredSection(RaveloDrawPassContext* pass, RaveloDrawScene* drawState);
    // Looks the "LightAcc" vertex program and the fifteen light-volume programs up in the shader
    // group "Filter" and hands the set to the light renderer; a missing program leaves its slot
    // empty. Null: the current shader system (nothing when there is none).
    void LoadLightAccumulationShaders(AppFlverShaderSystem* shaders);
    const AppFlverVertexProgram& GetLightAccumulationVertexShader() const { return m_lightAccVertexShader; }

    // Replay side of the scene passes (on the replaying thread; they read only their arguments).
    // Draws the frame's draw lights into the light accumulation with the LightAcc programs.
    // stencilMasked and scissor are the switches as they were when the frame was recorded.
    void DrawLightAccumulation(GXDrawExecContext* context, RaveloDrawScene* drawState,
                               GXDrawLightBase* const* lights, zk_uint32 count, bool stencilMasked,
                               bool scissor) const;
    // Blends the half-resolution section's texture over the current target.
    static void CompositeHalfResolution(GXDrawExecContext* context, const GXFilterServices* services,
                                        ZKGR::ZKTexture2D* texture);
    // Fills the current target with the colour by a full-screen quad at depth 1.
    static void FillTargetWithColour(GXDrawExecContext* context, const GXFilterServices* services, zk_uint32 argb);
    // Phase non-zero: the GPU timer's begin with that phase as its scale; 0: its end.
    static void RecordGpuTimer(GXDrawExecContext* context, RaveloDrawScene* drawState, zk_int32 phase);
    // The fill program's colour register.
    static constexpr zk_uint32 kFillColourRegister = 0;

    // A clear colour as the scene passes use it: red, green and blue each / 255, squared, clamped to
    // [0, 1], x 255 and rounded; alpha unchanged (0xFF003020 -> 0xFF000904).
    static zk_uint32 ConvertColourToLinear(zk_uint32 argb);

    // What the replayed callbacks of the passes read: each is copied into the frame's data when it
    // is recorded, so the replay never reads the draw state that the next update is changing.
    struct SceneCopyBlock {
        const GXFilterServices* services;
        ZKGR::ZKSurface* target;     // half-size target 3's level 0, else the screen texture's
        ZKGR::ZKTexture2D* source;   // the colour-15 target's texture
    };
    struct ShadowBlurBlock {
        const GXFilterServices* services;
        ZKGR::ZKTexture2D* shadow;
        ZKGR::ZKTexture2D* scratch;
    };
    struct CubeShadowFaceBlock {
        const GXFilterServices* services;
        zk_int32 face;
        ZKGR::ZKTextureCube* texture;
        ZKGR::ZKTexture2D* scratch;
    };
    // The filter manager copies the whole colour-15 texture into the block's target.
    static void CopySceneColour(GXDrawExecContext* context, zk_uintptr block);
    // Two blurs of radius kShadowBlurRadius: shadow into scratch, then scratch back into shadow.
    static void BlurShadowMap(GXDrawExecContext* context, zk_uintptr block);
    // The face into the scratch surface (filter 2), then one blur back into the face.
    static void BlurCubeShadowFace(GXDrawExecContext* context, zk_uintptr block);
    static constexpr zk_float32 kShadowBlurRadius = 3.2f;
    // Render states the passes save and set.
    static constexpr zk_int32 kStateClipPlaneEnable = 41;
    static constexpr zk_int32 kStateSlopeScaleDepthBias = 55;
    static constexpr zk_int32 kStateDepthBias = 56;
    static constexpr zk_uint32 kShadowDepthBiasBits = 0x38000080u;  // 3.0518044e-05

    // The reflection of the frame's view in the plane: the camera matrix of the REFLECT pass. The
    // plane is normalised by its normal's length (a zero or infinite length gives the zero plane).
    static Matrix44 ReflectCameraMatrix(const Matrix44& viewMatrix, const Vector4& plane);

    // The value of dither texture t at (x, y): ((D[4y + x] + 5t) mod 16) x 17.
    static zk_uint8 DitherValue(zk_uint32 texture, zk_uint32 x, zk_uint32 y);
    ZKGR::ZKTexture2D* GetDitherTexture(zk_int32 index) const;

    // The light-volume renderer the light accumulation draws with; null outside Initialize/Finalize.
    GXDeferredLightRenderer* GetLightRenderer() const { return m_lightRenderer; }
    RaveloDrawScene& GetMainDrawState() { return m_mainState; }
    RaveloDrawScene* GetDrawingState() const { return m_drawing; }
    zk_float32 GetAccumulatedTime() const { return m_accumulatedTime; }
    zk_float32 GetLastFrameTime() const { return m_lastFrameTime; }

    // Switches.
    zk_uint8 stencilMaskedLightAccumulation = 1;
    zk_uint8 clearLightTargetsByQuad = 0;
    zk_uint8 mainToneMapVariant = 0;
    zk_uint8 noColourWriteMasking = 0;  // set: the light accumulation leaves the scissor test off
    zk_uint8 noDepthOfFieldSource = 0;
    zk_uint8 parallelPasses = 1;
    zk_uint8 parallelExecution = 1;
    // The last frame's key entries from which a frame's lists go to the worker pool (seven eighths
    // of it while the frames go there).
    zk_uint32 poolFrameEntries = kPoolFrameEntries;
    zk_uint8 sceneMaskFull = 1;
    zk_uint8 sceneMaskKeep04 = 1;
    zk_uint8 sceneMaskKeep02 = 1;
    // Set for the frame in which a cut-scene camera cuts (its cut's first frame).
    zk_uint8 cameraCutMarker = 0;
    zk_uint8 cameraCutMarkerSecond = 0;

private:
    // One frame's recording: where the pass tasks find their command buffers and the pass
    // contexts that must live until the replay (model requests point back at their pass).
    struct Frame;

    void RunForwardScene(MtTaskContext* context, FORWARD_SCENE_PASS_INFO* info);
    void RunSceneCall(MtTaskContext* context, SCENE_CALL_PASS_INFO* info);
    void RunLightPrePassScene(MtTaskContext* context, LIGHTPREPASS_SCENE_PASS_INFO* info);
    void RunShadow(MtTaskContext* context, SHADOW_PASS_INFO* info);
    void RunDynamicShadow(MtTaskContext* context, DYNAMIC_SHADOW_PASS_INFO* info);
    void RunReflect(MtTaskContext* context, REFLECT_PASS_INFO* info);
    void RunAnotherWorld(MtTaskContext* context, ANOTHERWORLD_PASS_INFO* info);
    void RunFilter(MtTaskContext* context, FILTER_PASS_INFO* info);
    void RunDrawExec(MtTaskContext* context, DRAW_EXEC_INFO* info);
    void RunClaimedDrawExec(MtTaskContext* context, REPLAY_CLAIM_INFO* info);
    zk_uint32 RecorderOf(const GXDrawKeyBatch& group, zk_uint8* inFrameMemory);
    // The bodies of the shadow, reflection, another-world and post-effect tasks.
    void DrawShadowCascadePass(MtTaskContext* context, SHADOW_PASS_INFO* info);
    void DrawDynamicShadowPass(MtTaskContext* context, DYNAMIC_SHADOW_PASS_INFO* info);
    void DrawReflectionPass(MtTaskContext* context, REFLECT_PASS_INFO* info);
    void DrawAnotherWorldPass(MtTaskContext* context, ANOTHERWORLD_PASS_INFO* info);
    void DrawFilterPass(MtTaskContext* context, FILTER_PASS_INFO* info);

    // A pass context of the frame at (layer, stage) on the buffer, living until the frame ends;
    // null when the frame memory is exhausted.
    RaveloDrawPassContext* OpenPass(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                    RaveloDrawScene* drawState, zk_int32 renderKind, bool withPreviousView = true);
    // The running thread's command buffer and the frame's linear allocator (null outside a frame).
    GXDrawCommandBuffer* TaskBuffer(MtTaskContext* context) const;
    GXLinearAllocator* FrameAllocator() const;
    // Pass 10 of both scene passes: the screen-space shadow of the cascades when they are on.
    void RecordScreenSpaceShadow(RaveloDrawPassContext* pass, RaveloDrawScene* drawState);
    RaveloDrawPassContext* OpenViewPass(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                        RaveloDrawScene* drawState, const ViewParam& view,
                                        const ViewParam* previous, zk_uint32 mask);
    void* FrameAllocate(zk_uint32 size, zk_uint32 alignment);
    // Records a callback that reads a copy of the block kept in the pass's data, which lives until
    // the pass is replayed; false when the frame memory is exhausted.
    template <class Block>
    static bool RecordCopiedCallback(GXDrawCommandList* pass, GXCommandRunner::Function function, const Block& block) {
        void* copy = pass->CopyToData(&block, sizeof block, alignof(Block));
        return copy != nullptr && pass->Callback(function, reinterpret_cast<zk_uintptr>(copy));
    }
    // Whether this frame's shadowed lights may take shadow-atlas regions and have their passes.
    bool DynamicShadowsAllowed(const RaveloDrawScene* drawState) const;
    void RecordFilterChain(MtTaskContext* context, const FILTER_PASS_INFO& info);
    void RecordSceneCopy(RaveloDrawPassContext* pass, RaveloDrawScene* drawState);
    void RecordScene(MtTaskContext* context, const IDrawScene* scene, RaveloDrawScene* drawState, zk_uint32 layer,
                     zk_uint32 stage, zk_int32 renderKind, zk_uint32 mask);
    void RecordMainStage(RaveloDrawPassContext* pass, RaveloDrawScene* drawState);
    class SceneCalls;
    void RunList(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, bool onWorkers);
    void Replay(IDrawContext* context, RaveloDrawScene* drawState);
    void CreateDitherTextures();
    void CreateLightRenderer();
    void DestroyLightRenderer();
    void ReleaseDitherTextures();
    // The frame block and the thread arenas go back to the heap they came from.
    void ReleaseFrameMemory();
    // The collector's configuration: the defaults, sizes doubled when "ShadowQuality" is above 2.
    void ConfigureDynamicShadows();
    RaveloDrawSceneSetup MakeSetup(zk_uint32 width, zk_uint32 height) const;
    // Hands a draw state the graphics configuration and the force switch of the services.
    void ApplyEnvironment(RaveloDrawScene* drawState) const;

    ZKKR::ZKAllocator* m_allocator;
    RaveloDrawScene m_mainState;
    GXLightManager m_lightManager;  // the dynamic lights; flickered by Update, collected by DrawView
    RaveloSceneLighting* m_sceneLighting = nullptr;  // owned; null when it could not be made
    ISceneLighting* m_lighting = nullptr;
    FrameReport m_report;
    Frame* m_frame = nullptr;
    // The frame's shared block and the recording threads' arenas live from the first DrawView to
    // Finalize: the frames reuse the same memory, already faulted in and in the same cores' caches.
    GXLinearAllocator m_frameMemory;
    GXDrawThreadArena m_threadArenas[DrawTaskWorkerThreadEventHandler::kMaxThreads];
    ZKKR::ZKAllocator* m_frameMemoryHeap = nullptr;
    ViewParam m_frameView{};
    GXViewRecord m_frameViewRecord{};
    RaveloDrawScene* m_drawing = nullptr;
    RaveloDrawSystemServices m_services;
    DynamicShadowCollector m_dynamicShadows;
    GXCubeMapBlurFilter m_cubeMapBlur;
    ZKGR::ZKTexture2D* m_dither[kDitherTextureCount] = {};
    GXDeferredLightRenderer* m_lightRenderer = nullptr;  // owned, made by Initialize
    AppFlverVertexProgram m_lightAccVertexShader;
    zk_float32 m_accumulatedTime = 0.0f;
    zk_float32 m_lastFrameTime = 1.0f / 60.0f;
    zk_uint64 m_environmentLatches = 0;
    zk_uint64 m_lightRefreshes = 0;
    zk_uint32 m_lastMergedCount = 0;
    bool m_largeFrame = false;
    // This frame's lists go to the worker pool (see poolFrameEntries).
    bool m_poolFrame = false;
    bool m_initialized = false;
    AppFlverShaderSystem* m_shaderListenedTo = nullptr;
    AppSystemMessageSource* m_applicationListenedTo = nullptr;
};

template <class Scene>
void RaveloDrawSystem::TDrawScene<Scene>::Draw(RaveloDrawPassContext* context, zk_uint32 mask) const {
    context->drawMask = m_sceneMask & mask;
    m_scene->Draw(context);
}
