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

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/App/Camera/ViewParam.h"
#include "Title/Source/App/RaveloDrawScene.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKTexture;
}  // namespace ZKGR

class IDrawContext;
class GXDrawSceneManager;
class GXLinearAllocator;
class DrawCommandSystem;
class DrawDeferredContext;
class MtTaskList;
class MtTaskWorkerPool;
struct MtTaskContext;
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

class RaveloDrawSystem {
public:
    static constexpr zk_int32 kSceneLightCount = 12;
    static constexpr zk_int32 kDitherTextureCount = 4;
    static constexpr zk_uint32 kDitherSize = 4;
    static constexpr zk_uint32 kFrameAllocatorBytes = 0x100000;
    static constexpr zk_uint32 kTaskListBytes = 0x20000;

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
        void* lightCollector;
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
        const void* shadowView;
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
    };

    // The dynamic shadow views of a frame (V6's collector yields at most 24; the stage table has
    // room for 25). Until that collector lands the draw system asks this source, null for none.
    class IDynamicShadowSource {
    public:
        virtual ~IDynamicShadowSource() {}
        virtual zk_int32 GetShadowViewCount() const = 0;
        virtual const void* GetShadowView(zk_int32 index) const = 0;
    };

    explicit RaveloDrawSystem(ZKKR::ZKAllocator* allocator);
    ~RaveloDrawSystem();
    RaveloDrawSystem(const RaveloDrawSystem&) = delete;
    RaveloDrawSystem& operator=(const RaveloDrawSystem&) = delete;

    void SetServices(const RaveloDrawSystemServices& services) { m_services = services; }
    const RaveloDrawSystemServices& GetServices() const { return m_services; }
    void SetDynamicShadowSource(const IDynamicShadowSource* source) { m_shadowSource = source; }

    // Sets the main draw state up, binds the light and fog records, creates the dither textures.
    bool Initialize();
    void Finalize();
    void Update(zk_float32 dt);
    void ResetScene();
    void UpdateEnvironment();
    zk_int32 Draw(IDrawContext* context, const ViewParam& view, const IDrawScene* scene);
    // Records and replays one frame of one view; the lights found in the view.
    zk_int32 DrawView(IDrawContext* context, const ViewParam& view, const IDrawScene* scene,
                      RaveloDrawScene* drawState);
    void OnScreenSizeChanged(zk_uint32 width, zk_uint32 height);
    void OnSettingsChanged(zk_uint32 mask);

    // The value of dither texture t at (x, y): ((D[4y + x] + 5t) mod 16) x 17.
    static zk_uint8 DitherValue(zk_uint32 texture, zk_uint32 x, zk_uint32 y);
    ZKGR::ZKTexture* GetDitherTexture(zk_int32 index) const;

    RaveloDrawScene& GetMainDrawState() { return m_mainState; }
    RaveloDrawScene* GetDrawingState() const { return m_drawing; }
    zk_float32 GetAccumulatedTime() const { return m_accumulatedTime; }
    zk_float32 GetLastFrameTime() const { return m_lastFrameTime; }

    // Switches (bytes in the original; plain members here).
    zk_uint8 stencilMaskedLightAccumulation = 1;
    zk_uint8 clearLightTargetsByQuad = 0;
    zk_uint8 mainToneMapVariant = 0;
    zk_uint8 noColourWriteMasking = 0;
    zk_uint8 noDepthOfFieldSource = 0;
    zk_uint8 parallelPasses = 1;
    zk_uint8 parallelExecution = 1;
    zk_uint8 sceneMaskFull = 1;
    zk_uint8 sceneMaskKeep04 = 1;
    zk_uint8 sceneMaskKeep02 = 1;

private:
    ZKKR::ZKAllocator* m_allocator;
    RaveloDrawScene m_mainState;
    RaveloDrawScene* m_drawing = nullptr;
    RaveloDrawSystemServices m_services;
    const IDynamicShadowSource* m_shadowSource = nullptr;
    ZKGR::ZKTexture* m_dither[kDitherTextureCount] = {};
    zk_float32 m_accumulatedTime = 0.0f;
    zk_float32 m_lastFrameTime = 1.0f / 60.0f;
    bool m_initialized = false;
};

template <class Scene>
void RaveloDrawSystem::TDrawScene<Scene>::Draw(RaveloDrawPassContext* context, zk_uint32 mask) const {
    context->drawMask = m_sceneMask & mask;
    m_scene->Draw(context);
}
