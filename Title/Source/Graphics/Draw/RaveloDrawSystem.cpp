#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/Graphics/Draw/DrawContextView.h"
#include "Title/Source/Graphics/Draw/MtTaskClaims.h"
#include "Title/Source/Graphics/Light/GXDeferredLightRenderer.h"
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"

namespace RaveloDrawSystemDetail {

constexpr zk_uint8 kDitherTable[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
// The main stage's scene passes that open with a pass marker and the view.
constexpr zk_uint32 kViewPasses[] = {3, 11, 15, 22, 41, 46};
// The passes that write the light pre-pass target as their second render target.
constexpr zk_uint32 kSecondTargetPasses[] = {33, 34, 47, 25, 29};
constexpr zk_uint32 kPixelQueryPass = 33;
constexpr zk_uint32 kSceneCopyPass = 32;
constexpr zk_uint32 kAnotherWorldTargetPass = 27;
constexpr zk_int32 kColourWriteMask1 = 58;
constexpr zk_int32 kAlphaBlendEnable = 25;
constexpr zk_int32 kAlphaTestEnable = 3;

using GXDrawCommand::PassOf;
using GXDrawCommand::StageOf;

// The another-world target's marker: recorded so the frame's key layout holds.
void ReplayNothing(GXDrawExecContext*, zk_uintptr) {}

// The merge's per-part jobs (gather, sort, markers) as tasks, on the workers when the passes
// ran there. Each task takes one job not yet taken, first one whose entries its own thread
// recorded (they are still in that core's cache, and the replay of that part prefers the same
// thread), else the first left; a job no task took runs on the calling thread afterwards.
class MergeJobRunner : public GXDrawSceneManager::JobRunner {
public:
    struct Claims {
        void (*job)(void* context, zk_uint32 index);
        void* context;
        MtTaskClaims* jobs;
    };
    struct JOB_INFO {
        Claims* claims;
    };

    MergeJobRunner(MtTaskWorkerPool* pool, ZKKR::ZKAllocator* temporary, bool onWorkers, bool wakeAtOnce)
        : m_pool(pool), m_temporary(temporary), m_onWorkers(onWorkers), m_wakeAtOnce(wakeAtOnce) {}

    void Run(zk_uint32 count, void (*job)(void* context, zk_uint32 index), void* context,
             const zk_uint8* recorders) override {
        MtTaskList list;
        if (m_pool == nullptr || !m_onWorkers || count < 2 ||
            !list.Init(m_temporary, count * kBytesPerJob < kMinimumListBytes ? kMinimumListBytes : count * kBytesPerJob)) {
            for (zk_uint32 i = 0; i < count; ++i) job(context, i);
            return;
        }
        MtTaskClaims jobs(count, recorders);
        Claims claims{job, context, &jobs};
        for (zk_uint32 i = 0; i < count; ++i) {
            auto* item = list.NewItem<TMtTaskItem1<MergeJobRunner, JOB_INFO>>(this, &MergeJobRunner::RunJob,
                                                                              JOB_INFO{&claims});
            if (item == nullptr) break;
            if (!list.Append(item, 0)) {
                item->~TMtTaskItem1();
                break;
            }
        }
        const bool ran = m_wakeAtOnce ? m_pool->Execute(&list, nullptr, INT_MAX, true, 0)
                                      : m_pool->Execute(&list, nullptr, INT_MAX, true);
        if (!ran) MtTaskWorkerPool::ExecuteOnCallingThread(&list, nullptr);
        list.Release();
        for (zk_uint32 i = 0; i < count; ++i) {
            if (jobs.TakeJob(i)) job(context, i);
        }
    }

    void RunJob(MtTaskContext* context, JOB_INFO* info) {
        Claims& claims = *info->claims;
        const zk_uint32 i = claims.jobs->Take(context != nullptr ? context->workerIndex : 0);
        if (i != MtTaskClaims::kNone) claims.job(claims.context, i);
    }

private:
    static constexpr zk_uint32 kBytesPerJob = 128;
    static constexpr zk_uint32 kMinimumListBytes = 0x1000;
    MtTaskWorkerPool* m_pool;
    ZKKR::ZKAllocator* m_temporary;
    bool m_onWorkers;
    bool m_wakeAtOnce;
};

// Destroys a replay context made on the heap (freed there) or in a thread's arena (destroyed in
// place; the arena's memory goes when the frame ends).
template <class T>
void DestroyReplayObject(T* object, ZKKR::ZKAllocator* heap) {
    if (object == nullptr) return;
    if (heap != nullptr) {
        ZKKR::DeleteObject(object, heap);
    } else {
        object->~T();
    }
}

}  // namespace RaveloDrawSystemDetail

// ---- DrawTaskWorkerThreadEventHandler --------------------------------------------------------

DrawTaskWorkerThreadEventHandler::~DrawTaskWorkerThreadEventHandler() {
    for (GXDrawCommandBuffer*& buffer : m_buffers) {
        if (buffer == nullptr) continue;
        buffer->FlushKeys();
        buffer->~GXDrawCommandBuffer();
        buffer = nullptr;
    }
}

void DrawTaskWorkerThreadEventHandler::OnThreadBegin(MtTaskContext* context) {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return;
    const zk_uint32 index = context->workerIndex;
    if (m_buffers[index] != nullptr) return;
    ZKKR::ZKAllocator* source = m_linearAllocator;
    if (m_arenas != nullptr) {
        // The arena is this thread's alone: made here, on the thread that writes it.
        GXDrawThreadArena& arena = m_arenas[index];
        if (arena.GetBlock() == nullptr && m_arenaHeap != nullptr) arena.Create(m_arenaHeap, m_arenaBytes);
        arena.SetFallback(m_linearAllocator);
        source = &arena;
    }
    m_buffers[index] = new (m_storage[index].bytes) GXDrawCommandBuffer(m_manager, source);
    m_buffers[index]->SetRecorder(static_cast<zk_uint8>(index));
}

void DrawTaskWorkerThreadEventHandler::OnThreadEnd(MtTaskContext* context) {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return;
    GXDrawCommandBuffer*& buffer = m_buffers[context->workerIndex];
    if (buffer == nullptr) return;
    buffer->FlushKeys();
    buffer->~GXDrawCommandBuffer();
    buffer = nullptr;
}

GXDrawCommandBuffer* DrawTaskWorkerThreadEventHandler::GetBuffer(const MtTaskContext* context) const {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return nullptr;
    return m_buffers[context->workerIndex];
}

// ---- RaveloDrawSystem ----------------------------------------------------------------------

struct RaveloDrawSystem::Frame {
    explicit Frame(GXLinearAllocator& memory) : linear(memory) {}
    GXLinearAllocator& linear;
    DrawTaskWorkerThreadEventHandler* handler = nullptr;
    std::mutex passLock;
    std::vector<RaveloDrawPassContext*> passes;
};

RaveloDrawSystem::RaveloDrawSystem(ZKKR::ZKAllocator* allocator, GXFilterServices* filterServices)
    : m_allocator(allocator), m_mainState(allocator, filterServices), m_lightManager(allocator),
      m_dynamicShadows(allocator), m_cubeMapBlur(filterServices) {
    m_frameView.InitDefault();
    m_sceneLighting = allocator != nullptr ? new (allocator) RaveloSceneLighting(allocator)
                                           : new (std::nothrow) RaveloSceneLighting(allocator);
    m_lighting = m_sceneLighting;
}

RaveloDrawSystem::~RaveloDrawSystem() {
    Finalize();
    ReleaseFrameMemory();
    if (m_allocator != nullptr) {
        ZKKR::DeleteObject(m_sceneLighting, m_allocator);
    } else {
        delete m_sceneLighting;
    }
    m_sceneLighting = nullptr;
}

void RaveloDrawSystem::ApplyEnvironment(RaveloDrawScene* drawState) const {
    RaveloDrawSceneEnvironment environment = drawState->GetEnvironment();
    environment.shadowQuality = m_services.shadowQuality;
    environment.waterSurfaceQuality = m_services.waterSurfaceQuality;
    environment.forceShadowsAndReflections = m_services.forceShadowsAndReflections;
    drawState->SetEnvironment(environment);
}

zk_uint32 RaveloDrawSystem::GetGameSceneMask() const {
    zk_uint32 mask = sceneMaskFull != 0 ? 255u : 247u;
    if (sceneMaskKeep04 == 0) mask &= ~0x04u;
    if (sceneMaskKeep02 == 0) mask &= ~0x02u;
    return mask;
}

RaveloDrawSceneSetup RaveloDrawSystem::MakeSetup(zk_uint32 width, zk_uint32 height) const {
    RaveloDrawSceneSetup setup;
    setup.width = width;
    setup.height = height;
    setup.shadowMapWidth = 2048;
    setup.shadowMapHeight = 2048;
    setup.colourSurfaceOption = m_services.backBufferFormat0;
    setup.depthSurfaceOption = nullptr;
    setup.deviceSurfaceValue = m_services.deviceSurfaceValue;
    setup.featureFlags = 0xFFFFFFFFu;
    std::memset(setup.options, 1, sizeof(setup.options));
    return setup;
}

bool RaveloDrawSystem::Initialize() {
    m_mainState.SetDevice(m_services.device);
    ApplyEnvironment(&m_mainState);
    m_mainState.Setup(MakeSetup(m_services.backBufferWidth, m_services.backBufferHeight));
    m_mainState.depthOfFieldSwitch = 1;
    m_mainState.lensMotionSwitch = 1;
    if (m_sceneLighting != nullptr) {
        m_sceneLighting->Initialize();
        // The fog and directional light filters write fog record 0 and light records 0, 9 and 10.
        if (m_mainState.GetFogFilter() != nullptr) m_mainState.GetFogFilter()->SetFogRecords(&m_sceneLighting->GetFog());
        if (m_mainState.GetLightFilter() != nullptr) {
            m_mainState.GetLightFilter()->SetLightRecords(&m_sceneLighting->GetLights());
        }
    }
    ConfigureDynamicShadows();
    CreateDitherTextures();
    CreateLightRenderer();
    LoadLightAccumulationShaders(m_services.shaderSystem);
    if (m_services.shaderSystem != nullptr) {
        m_services.shaderSystem->AddReloadListener(this);
        m_shaderListenedTo = m_services.shaderSystem;
    }
    if (m_services.application != nullptr) {
        m_services.application->AddDisplayModeListener(this);
        m_applicationListenedTo = m_services.application;
    }
    m_initialized = true;
    return true;
}

void RaveloDrawSystem::Finalize() {
    if (!m_initialized) return;
    if (m_applicationListenedTo != nullptr) m_applicationListenedTo->RemoveDisplayModeListener(this);
    m_applicationListenedTo = nullptr;
    if (m_shaderListenedTo != nullptr) m_shaderListenedTo->RemoveReloadListener(this);
    m_shaderListenedTo = nullptr;
    if (m_sceneLighting != nullptr) m_sceneLighting->Finalize();
    m_lightManager.Clear();  // the lights go with the draw system
    ReleaseDitherTextures();
    DestroyLightRenderer();
    m_lightAccVertexShader.reset();
    m_mainState.Release();
    // The atlas is a device resource: it goes with the others, before the device does.
    m_dynamicShadows.Release();
    ReleaseFrameMemory();
    m_initialized = false;
}

void RaveloDrawSystem::ReleaseFrameMemory() {
    if (m_frameMemoryHeap == nullptr) return;
    m_frameMemory.Destroy(m_frameMemoryHeap);
    for (GXDrawThreadArena& arena : m_threadArenas) arena.Destroy(m_frameMemoryHeap);
    m_frameMemoryHeap = nullptr;
}

// The light-volume renderer: its meshes are built on the current device; the LightAcc programs
// reach it through SetShaders.
void RaveloDrawSystem::CreateLightRenderer() {
    DestroyLightRenderer();
    m_lightRenderer = m_allocator != nullptr ? new (m_allocator) GXDeferredLightRenderer(m_allocator)
                                             : new (std::nothrow) GXDeferredLightRenderer(m_allocator);
    if (m_lightRenderer == nullptr) return;
    m_lightRenderer->Initialize(nullptr);
    m_lightRenderer->SetShadowQuality(m_services.shadowQuality);
}

void RaveloDrawSystem::DestroyLightRenderer() {
    if (m_lightRenderer == nullptr) return;
    m_lightRenderer->Release();
    if (m_allocator != nullptr) {
        ZKKR::DeleteObject(m_lightRenderer, m_allocator);
    } else {
        delete m_lightRenderer;
    }
    m_lightRenderer = nullptr;
}

zk_uint32 RaveloDrawSystem::ConvertColourToLinear(zk_uint32 argb) {
    zk_uint32 result = argb & 0xFF000000u;
    for (zk_uint32 shift = 0; shift <= 16; shift += 8) {
        const zk_float32 c = static_cast<zk_float32>((argb >> shift) & 0xFFu) / 255.0f;
        const zk_float32 linear = std::min(std::max(c * c, 0.0f), 1.0f);
        const zk_uint32 channel = static_cast<zk_uint32>(std::lround(linear * 255.0f));
        result |= std::min(channel, 255u) << shift;
    }
    return result;
}

zk_uint8 RaveloDrawSystem::DitherValue(zk_uint32 texture, zk_uint32 x, zk_uint32 y) {
    const zk_uint32 d = RaveloDrawSystemDetail::kDitherTable[(4u * (y & 3u) + (x & 3u))];
    return static_cast<zk_uint8>(((d + 5u * texture) % 16u) * 17u);
}

// The textures are one byte per texel in an 8-bit one-channel format: the fill writes bytes, so a
// wider format would leave its texels half written.
void RaveloDrawSystem::CreateDitherTextures() {
    ReleaseDitherTextures();
    ZKGR::ZKDrawDevice* device = m_services.device;
    if (device == nullptr || m_allocator == nullptr) return;
    const zk_int32 format = ZKGR::D3DToTextureFormat(D3DFMT_L8);
    for (zk_uint32 t = 0; t < kDitherTextureCount; ++t) {
        ZKGR::ZKTexture2D* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(m_allocator, device, m_allocator);
        if (texture == nullptr) continue;
        texture->AddRef();
        bool ok = texture->Create(kDitherSize, kDitherSize, format, 1, nullptr);
        IDirect3DTexture9* native = ok ? texture->GetNativeTexture() : nullptr;
        D3DLOCKED_RECT locked{};
        ok = native != nullptr && SUCCEEDED(native->LockRect(0, &locked, nullptr, 0)) && locked.pBits != nullptr &&
             locked.Pitch >= static_cast<INT>(kDitherSize);
        if (ok) {
            auto* rows = static_cast<zk_uint8*>(locked.pBits);
            for (zk_uint32 y = 0; y < kDitherSize; ++y)
                for (zk_uint32 x = 0; x < kDitherSize; ++x) rows[y * locked.Pitch + x] = DitherValue(t, x, y);
            native->UnlockRect(0);
            m_dither[t] = texture;
        } else {
            texture->Unref();  // a texture that cannot be made or filled is skipped
        }
    }
}

void RaveloDrawSystem::ReleaseDitherTextures() {
    for (ZKGR::ZKTexture2D*& texture : m_dither) {
        if (texture != nullptr) texture->Unref();
        texture = nullptr;
    }
}

ZKGR::ZKTexture2D* RaveloDrawSystem::GetDitherTexture(zk_int32 index) const {
    return index >= 0 && index < kDitherTextureCount ? m_dither[index] : nullptr;
}

void RaveloDrawSystem::Update(zk_float32 dt) {
    m_accumulatedTime += dt;
    m_lastFrameTime = dt;
    ApplyEnvironment(&m_mainState);
    if (m_lightRenderer != nullptr) m_lightRenderer->SetShadowQuality(m_services.shadowQuality);
    m_mainState.Update(dt);
    m_lightManager.Update(dt);  // light flicker
}

void RaveloDrawSystem::ResetScene() {
    m_accumulatedTime = 0.0f;
    m_mainState.Reset();
}

void RaveloDrawSystem::UpdateEnvironment() {
    if (m_lighting == nullptr) return;
    m_lighting->Latch();
    ++m_environmentLatches;
}

void RaveloDrawSystem::RequestLightRefresh() {
    if (AppLightFilter* light = m_mainState.GetLightFilter()) light->WriteRecords();
    if (m_lighting != nullptr) m_lighting->Latch();
    ++m_lightRefreshes;
}

zk_int32 RaveloDrawSystem::Draw(IDrawContext* context, const ViewParam& view, const IDrawScene* scene) {
    return DrawView(context, view, scene, &m_mainState);
}

void RaveloDrawSystem::OnShadersPurged() { OnShadersReloaded(); }
void RaveloDrawSystem::OnShadersReloaded() {
    m_lightAccVertexShader.reset();
    LoadLightAccumulationShaders(m_services.shaderSystem);
}

void RaveloDrawSystem::OnScreenSizeChanged(zk_int32 width, zk_int32 height) {
    if (!m_mainState.IsSetUp() || width <= 0 || height <= 0) return;
    RaveloDrawSceneSetup setup = m_mainState.GetSetup();
    m_mainState.Release();
    setup.width = static_cast<zk_uint32>(width);
    setup.height = static_cast<zk_uint32>(height);
    setup.shadowMapWidth = setup.shadowMapHeight = 2048;
    setup.colourSurfaceOption = m_services.backBufferFormat0;
    // The switches the game or the user turned, the tone map's adaptation and the frame count
    // outlive the new targets.
    m_mainState.Reconfigure(setup);
}

void RaveloDrawSystem::OnSettingsChanged(zk_uint32 mask) {
    if ((mask & 0x1030u) != 0 && m_mainState.IsSetUp()) {
        const RaveloDrawSceneSetup saved = m_mainState.GetSetup();
        OnScreenSizeChanged(static_cast<zk_int32>(saved.width), static_cast<zk_int32>(saved.height));
    }
    if ((mask & 0x10u) != 0) ConfigureDynamicShadows();
}

void RaveloDrawSystem::ConfigureDynamicShadows() {
    DynamicShadowConfig config;
    config.SetDefaults();
    if (m_services.shadowQuality > 2) {
        config.spotRegionSize *= 2;
        config.pointFaceSize *= 2;
        config.atlasSize *= 2;
    }
    m_dynamicShadows.Configure(config);
}

// ---- the frame -----------------------------------------------------------------------------

RaveloDrawPassContext* RaveloDrawSystem::OpenPass(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                                  RaveloDrawScene* drawState, zk_int32 renderKind,
                                                  bool withPreviousView) {
    const ViewParam* previous = withPreviousView && drawState != nullptr && drawState->hasPreviousView != 0
                                    ? &drawState->previousView
                                    : nullptr;
    RaveloDrawPassContext* pass =
        OpenViewPass(buffer, layer, stage, drawState, m_frameView, previous, 0xFFFFFFFFu);
    if (pass != nullptr) pass->renderKind = renderKind;
    return pass;
}

RaveloDrawPassContext* RaveloDrawSystem::OpenViewPass(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                                      RaveloDrawScene* drawState, const ViewParam& view,
                                                      const ViewParam* previous, zk_uint32 mask) {
    if (m_frame == nullptr || buffer == nullptr) return nullptr;
    // The pass context's cursors are written with every command: it comes from the memory of the
    // thread that records into the buffer, not from between other threads' allocations.
    ZKKR::ZKAllocator* source = buffer->GetSourceAllocator();
    void* block = source != nullptr ? source->AllocateAligned(sizeof(RaveloDrawPassContext), alignof(RaveloDrawPassContext))
                                    : nullptr;
    if (block == nullptr) return nullptr;
    auto* pass = new (block) RaveloDrawPassContext(buffer, layer, stage, drawState, view, previous, mask);
    {
        std::lock_guard<std::mutex> lock(m_frame->passLock);
        m_frame->passes.push_back(pass);
    }
    pass->passKind = static_cast<zk_int32>(stage);
    return pass;
}

// The frame's linear allocator is shared by the pass tasks; it takes its own lock.
void* RaveloDrawSystem::FrameAllocate(zk_uint32 size, zk_uint32 alignment) {
    GXLinearAllocator* linear = FrameAllocator();
    return linear != nullptr ? linear->AllocateAligned(size, alignment) : nullptr;
}

void RaveloDrawSystem::RecordScene(MtTaskContext* context, const IDrawScene* scene, RaveloDrawScene* drawState,
                                   zk_uint32 layer, zk_uint32 stage, zk_int32 renderKind, zk_uint32 mask) {
    RaveloDrawPassContext* pass = OpenPass(TaskBuffer(context), layer, stage, drawState, renderKind);
    if (pass == nullptr) return;
    if (scene != nullptr) scene->Draw(pass, mask);
    pass->Finish();
}

GXDrawCommandBuffer* RaveloDrawSystem::TaskBuffer(MtTaskContext* context) const {
    return m_frame != nullptr && m_frame->handler != nullptr ? m_frame->handler->GetBuffer(context) : nullptr;
}

GXLinearAllocator* RaveloDrawSystem::FrameAllocator() const { return m_frame != nullptr ? &m_frame->linear : nullptr; }

// Dynamic shadows need their switch and a draw command system that is not at its highest load.
bool RaveloDrawSystem::DynamicShadowsAllowed(const RaveloDrawScene* drawState) const {
    const zk_int32 loadLevel =
        m_services.drawCommandSystem != nullptr ? m_services.drawCommandSystem->GetLoadLevel() : 0;
    return drawState != nullptr && drawState->dynamicShadowsSwitch != 0 && loadLevel < DrawCommandSystem::kMaxLoadLevel;
}

// One cascade of the sun's shadow: the cascade's slice of the view, drawn into its quadrant.
void RaveloDrawSystem::RunShadow(MtTaskContext* context, SHADOW_PASS_INFO* info) {
    DrawShadowCascadePass(context, info);
}
void RaveloDrawSystem::DrawShadowCascadePass(MtTaskContext* context, SHADOW_PASS_INFO* info) {
    if (info->drawState == nullptr || info->view == nullptr) return;
    GXCascadedShadowScene& cascades = info->drawState->GetCascadedShadowScene();
    GXViewRecord slice{};
    cascades.GetCascadeViewParam(&slice, ToViewRecord(*info->view), info->cascade);
    if (!(slice.farDistance > slice.nearDistance)) return;
    ViewParam view = *info->view;
    view.nearDistance = slice.nearDistance;
    view.farDistance = slice.farDistance;
    const zk_uint32 stage = kStageFirstCascade + static_cast<zk_uint32>(info->cascade);
    RaveloDrawPassContext* pass =
        OpenViewPass(TaskBuffer(context), static_cast<zk_uint32>(info->layer), stage, info->drawState, view, nullptr,
                     0xFFFFFFFFu);
    if (pass == nullptr) return;
    cascades.RecordCascade(pass, info->lightDirection, info->cascade);
    if (info->scene != nullptr) info->scene->Draw(pass, 0xFFFFFFFFu);
    pass->Finish();
}

void RaveloDrawSystem::RunDynamicShadow(MtTaskContext* context, DYNAMIC_SHADOW_PASS_INFO* info) {
    DrawDynamicShadowPass(context, info);
}
void RaveloDrawSystem::DrawDynamicShadowPass(MtTaskContext* context, DYNAMIC_SHADOW_PASS_INFO* info) {
    const DynamicShadowView* record = info->shadowView;
    if (record == nullptr || info->view == nullptr) return;
    RaveloDrawPassContext* pass = OpenPass(TaskBuffer(context), static_cast<zk_uint32>(info->layer),
                                           static_cast<zk_uint32>(info->stage), info->drawState, 0);
    if (pass == nullptr) return;
    // The casters are culled against the shadow camera; the pass reads the volume while it records.
    void* volumeBlock = FrameAllocate(sizeof(GXViewVolume), alignof(GXViewVolume));
    if (volumeBlock != nullptr) {
        auto* volume = new (volumeBlock) GXViewVolume();
        volume->SetFromViewParam(ToViewRecord(record->camera));
        pass->SetTestVolume(volume);
    }
    const zk_uint32 mode = m_dynamicShadows.GetShadowMapMode();
    pass->SetCommandKey(0, 0);
    pass->SetMatrices(record->camera.GetViewMatrix(), record->camera.GetProjectionMatrix());
    pass->SetShadowFormat(mode);
    pass->SetPassFlag(static_cast<zk_uint8>(record->cubeFlag));
    if (mode == 0) {
        pass->PushRenderState(kStateDepthBias);
        pass->PushRenderState(kStateSlopeScaleDepthBias);
        pass->SetRenderState(kStateDepthBias, kShadowDepthBiasBits);
        pass->SetRenderState(kStateSlopeScaleDepthBias, 0x40400000u);  // 3.0
    }
    pass->CloseCommand();
    if (record->target != nullptr)
        record->target->RecordRender(pass, record->clearColor, record->clearFlags, 2, &record->clearRect);
    if (info->scene != nullptr) info->scene->Draw(pass, record->maskChoice != 0 ? 2u : 14u);

    ZKGR::ZKTexture2D* shadow = record->texture;
    GXFilterServices* services = info->drawState != nullptr ? info->drawState->GetFilterServices() : nullptr;
    // The blur needs somewhere to blur into: a record without a scratch texture is not blurred.
    if (mode == 1 && shadow != nullptr && record->scratchTexture != nullptr) {
        const zk_int32 type = static_cast<ZKGR::ZKGPUResource*>(shadow)->GetResourceType();
        pass->SetCommandKey(63, 0);
        if (type == ZKGR::kResourceTexture2D) {
            RecordCopiedCallback(pass, &BlurShadowMap, ShadowBlurBlock{services, shadow, record->scratchTexture});
        } else if (type == ZKGR::kResourceTextureCube) {
            auto* cube = static_cast<ZKGR::ZKTextureCube*>(static_cast<ZKGR::ZKTextureBase*>(shadow));
            RecordCopiedCallback(pass, &BlurCubeShadowFace,
                                 CubeShadowFaceBlock{services, record->cubeFace, cube, record->scratchTexture});
        }
        pass->CloseCommand();
    }
    if (mode == 0) {
        pass->SetCommandKey(63, 0);
        pass->PopRenderState(kStateDepthBias);
        pass->PopRenderState(kStateSlopeScaleDepthBias);
        pass->CloseCommand();
    }
    pass->Finish();
}

Matrix44 RaveloDrawSystem::ReflectCameraMatrix(const Matrix44& viewMatrix, const Vector4& plane) {
    const zk_float32 length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    Vector4 n{0.0f, 0.0f, 0.0f, 0.0f};
    if (length != 0.0f && std::isfinite(length))
        n = Vector4{plane.x / length, plane.y / length, plane.z / length, plane.w / length};
    const zk_float32 normal[3] = {n.x, n.y, n.z};
    Matrix44 reflect{};
    for (zk_int32 i = 0; i < 3; ++i) {
        reflect.row[i] = Vector4{-2.0f * normal[i] * n.x, -2.0f * normal[i] * n.y, -2.0f * normal[i] * n.z, 0.0f};
        (&reflect.row[i].x)[i] += 1.0f;
    }
    reflect.row[3] = Vector4{-2.0f * n.w * n.x, -2.0f * n.w * n.y, -2.0f * n.w * n.z, 1.0f};
    Matrix44 view = reflect.Multiply(&viewMatrix);
    // The mirror flips the winding; negating Y (translation included) turns it back.
    for (Vector4& row : view.row) row.y = -row.y;
    return Matrix44::Inverse(&view);
}

void RaveloDrawSystem::RunReflect(MtTaskContext* context, REFLECT_PASS_INFO* info) {
    DrawReflectionPass(context, info);
}
void RaveloDrawSystem::DrawReflectionPass(MtTaskContext* context, REFLECT_PASS_INFO* info) {
    RaveloDrawScene* drawState = info->drawState;
    if (drawState == nullptr || info->view == nullptr) return;
    zk_uint32 mask = static_cast<zk_uint32>(info->mask);
    const zk_uint32 features = drawState->GetEnvironment().governorFeatures;
    if ((features >> 10 & 1u) == 0) mask &= ~0x08u;
    if ((features >> 11 & 1u) == 0) mask &= ~0x10u;

    ViewParam reflected = *info->view;
    reflected.world = ReflectCameraMatrix(info->view->GetViewMatrix(), info->plane);
    const ViewParam* previous = drawState->hasPreviousView != 0 ? &drawState->previousView : nullptr;
    RaveloDrawPassContext* pass = OpenViewPass(TaskBuffer(context), static_cast<zk_uint32>(info->layer), kStageReflect,
                                               drawState, reflected, previous, mask);
    if (pass == nullptr) return;

    // The clip plane lives in clip space: the world plane times the transposed inverse of the
    // reflected view-projection.
    const Matrix44 viewProjection = reflected.GetViewProjectionMatrix();
    const Matrix44 inverse = Matrix44::Inverse(&viewProjection);
    const Vector4& p = info->plane;
    zk_float32 clip[4];
    for (zk_int32 j = 0; j < 4; ++j) {
        const Vector4& r = inverse.row[j];
        clip[j] = r.x * p.x + r.y * p.y + r.z * p.z + r.w * p.w;
    }
    GXRenderToTexture& target = drawState->GetTarget(RaveloDrawScene::kTargetReflection);
    target.RecordBegin(pass, 0, 0, ConvertColourToLinear(drawState->clearColour), 7);
    pass->SetCommandKey(0, 0);
    pass->PushRenderState(kStateClipPlaneEnable);
    pass->SetRenderState(kStateClipPlaneEnable, 1);
    pass->SetClipPlane(0, clip);
    pass->CloseCommand();
    if (info->scene != nullptr) info->scene->Draw(pass, mask);
    target.RecordEnd(pass, 63, 0, 0, 0);
    pass->SetCommandKey(63, 0);
    pass->PopRenderState(kStateClipPlaneEnable);
    pass->CloseCommand();
    pass->Finish();
}

void RaveloDrawSystem::RunAnotherWorld(MtTaskContext* context, ANOTHERWORLD_PASS_INFO* info) {
    DrawAnotherWorldPass(context, info);
}
void RaveloDrawSystem::DrawAnotherWorldPass(MtTaskContext* context, ANOTHERWORLD_PASS_INFO* info) {
    RaveloDrawScene* drawState = info->drawState;
    if (drawState == nullptr || info->view == nullptr) return;
    ViewParam view;
    view.InitDefault();
    view = *info->view;
    const ViewParam* previous = drawState->hasPreviousView != 0 ? &drawState->previousView : nullptr;
    RaveloDrawPassContext* pass = OpenViewPass(TaskBuffer(context), static_cast<zk_uint32>(info->layer),
                                               static_cast<zk_uint32>(info->stage), drawState, view, previous,
                                               0xFFFFFFFFu);
    if (pass == nullptr) return;
    GXRenderToTexture& target = drawState->GetTarget(RaveloDrawScene::kTargetReflection);
    target.RecordBegin(pass, 0, 0, ConvertColourToLinear(drawState->anotherWorldClearColour) & 0x00FFFFFFu, 7);
    if (info->scene != nullptr) info->scene->Draw(pass, 0xFFFFFFFFu);
    target.RecordEnd(pass, 63, 0, 0, 0);
    pass->Finish();
}

void RaveloDrawSystem::RunFilter(MtTaskContext* context, FILTER_PASS_INFO* info) { DrawFilterPass(context, info); }

// The post-effect chain in two contexts: stage 34 (lens, tone map, fogs), stage 35 (anti-aliasing,
// palette view, lens flare, vignetting, black-out). Each filter copies what its replay reads.
void RaveloDrawSystem::DrawFilterPass(MtTaskContext* context, FILTER_PASS_INFO* info) {
    RaveloDrawScene* drawState = info->drawState;
    if (drawState == nullptr || info->view == nullptr) return;
    const zk_uint32 layer = static_cast<zk_uint32>(info->layer);
    GXDrawCommandBuffer* buffer = TaskBuffer(context);
    ZKGR::ZKTexture2D* colour15 = drawState->GetTarget(RaveloDrawScene::kTargetFullColour15).GetColorTexture();
    ZKGR::ZKSurface* colour15Surface = drawState->GetTarget(RaveloDrawScene::kTargetFullColour15).GetColorSurface();
    ZKGR::ZKSurface* mainColour = drawState->GetMainColourSurface();
    GXDepthScaleFilter& depthScale = drawState->GetDepthScaleFilter();
    ZKGR::ZKTexture2D* depthHalf = depthScale.GetHalf().GetColorTexture();
    ZKGR::ZKTexture2D* depthQuarter = depthScale.GetQuarter().GetColorTexture();
    const GXRenderToTexture& mainTarget = drawState->GetTarget(RaveloDrawScene::kTargetMain);
    const zk_uint32 width = mainTarget.GetWidth(), height = mainTarget.GetHeight();
    const zk_float32 aspect =
        height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 0.0f;
    ZKGR::ZKTexture2D* lightPrePass = drawState->GetTarget(RaveloDrawScene::kTargetLightPrePass).GetColorTexture();

    if (RaveloDrawPassContext* pass =
            OpenViewPass(buffer, layer, kStageMain, drawState, *info->view, nullptr, 0xFFFFFFFFu)) {
        GXLensSimulationFilter* lens = drawState->GetLensSimulationFilter();
        if (drawState->lensSimulationSwitch != 0 && lens != nullptr) {
            const zk_uint32 flags = (drawState->lensFlag1 != 0 ? 1u : 0u) | (drawState->IsLensMotionActive() ? 2u : 0u);
            ZKGR::ZKTexture2D* motion = drawState->IsMotionPassActive() && noDepthOfFieldSource == 0
                                            ? drawState->GetTarget(RaveloDrawScene::kTargetHalf1).GetColorTexture()
                                            : nullptr;
            lens->RecordLens(pass, 51, 0, colour15, depthHalf, depthQuarter, motion, flags, info->view->trailing,
                             nullptr);
        }
        if (GXToneMapFilter* toneMap = drawState->GetToneMapFilter())
            toneMap->RecordToneMap(pass, 53, 1, colour15, mainColour, depthHalf, depthQuarter, info->lightDirection,
                                   mainToneMapVariant);
        if (AppFogFilter* fog = drawState->GetFogFilter())
            fog->Record(pass, 36, 0, aspect, lightPrePass, colour15Surface);
        if (AppVolumeFogFilter* volumeFog = drawState->GetVolumeFogFilter())
            volumeFog->Record(pass, 36, 0, lightPrePass, colour15Surface);
        pass->Finish();
    }

    if (RaveloDrawPassContext* pass =
            OpenViewPass(buffer, layer, kStageLateFilter, drawState, *info->view, nullptr, 0xFFFFFFFFu)) {
        if (drawState->antiAliasingSwitch != 0) drawState->GetAntiAliasingFilter().Record(pass, 53, 2);
        GXToneMapFilter* toneMap = drawState->GetToneMapFilter();
        if (toneMap != nullptr && drawState == &m_mainState && mainToneMapVariant != 0)
            toneMap->RecordPalette(pass, 53, 3);
        if (GXLensFlareFilter* flare = drawState->GetLensFlareFilter())
            flare->RecordDraw(pass, 54, 0, mainColour, info->lightDirection);
        if (AppVignettingFilter* vignetting = drawState->GetVignettingFilter())
            vignetting->Record(pass, 54, 0, mainColour);
        if (AppBlackOutFilter* blackOut = drawState->GetBlackOutFilter())
            blackOut->Record(pass, 54, 0, mainColour, aspect);
        pass->Finish();
    }
}

// The scene copy reads its target and source from the block; the target is chosen now, while
// the draw state holds this frame's values.
void RaveloDrawSystem::RecordSceneCopy(RaveloDrawPassContext* pass, RaveloDrawScene* drawState) {
    SceneCopyBlock block{drawState->GetFilterServices(), nullptr,
                         drawState->GetTarget(RaveloDrawScene::kTargetFullColour15).GetColorTexture()};
    if (drawState->halfSize3Ready != 0) {
        block.target = drawState->GetTarget(RaveloDrawScene::kTargetHalf3).GetColorSurface();
    } else if (block.services != nullptr) {
        ZKGR::ZKTexture2D* screen = block.services->GetScreenTexture();
        block.target = screen != nullptr ? screen->GetSurface(0) : nullptr;
    }
    RecordCopiedCallback(pass, &CopySceneColour, block);
}

void RaveloDrawSystem::CopySceneColour(GXDrawExecContext* context, zk_uintptr value) {
    const auto* block = reinterpret_cast<const SceneCopyBlock*>(value);
    if (context == nullptr || block == nullptr || block->services == nullptr || block->target == nullptr ||
        block->source == nullptr)
        return;
    block->services->CopyTexture(context->drawContext, block->target, block->source);
}

void RaveloDrawSystem::BlurShadowMap(GXDrawExecContext* context, zk_uintptr value) {
    const auto* block = reinterpret_cast<const ShadowBlurBlock*>(value);
    if (context == nullptr || block == nullptr || block->services == nullptr || block->shadow == nullptr ||
        block->scratch == nullptr)
        return;
    block->services->GaussianBlur(context->drawContext, block->shadow, kShadowBlurRadius,
                                  block->scratch->GetSurface(0));
    block->services->GaussianBlur(context->drawContext, block->scratch, kShadowBlurRadius,
                                  block->shadow->GetSurface(0));
}

void RaveloDrawSystem::BlurCubeShadowFace(GXDrawExecContext* context, zk_uintptr value) {
    const auto* block = reinterpret_cast<const CubeShadowFaceBlock*>(value);
    if (context == nullptr || context->drawContext == nullptr || block == nullptr || block->texture == nullptr ||
        block->scratch == nullptr || block->face < 0 || block->face > 5)
        return;
    ZKGR::ZKSurface* face = block->texture->GetSurface(static_cast<zk_uint32>(block->face), 0);
    ZKGR::ZKSurface* scratch = block->scratch->GetSurface(0);
    if (face == nullptr || scratch == nullptr) return;
    context->drawContext->StretchRect(face, nullptr, scratch, nullptr, 2);
    if (block->services != nullptr)
        block->services->GaussianBlur(context->drawContext, block->scratch, kShadowBlurRadius, face);
}

void RaveloDrawSystem::RecordMainStage(RaveloDrawPassContext* pass, RaveloDrawScene* drawState) {
    using namespace RaveloDrawSystemDetail;
    // Each pass marker starts a command group of its own, replayed by its own runner context in
    // the parallel replay, so every such group carries the view and the previous view itself.
    for (zk_uint32 p : kViewPasses) {
        pass->MarkPass(p);
        pass->SetCommandKey(p, 0);
        pass->RecordView(m_frameViewRecord);
        if (drawState->hasPreviousView != 0) pass->RecordPreviousView(drawState->previousView);
        pass->CloseCommand();
    }
    if (drawState->pixelQuerySwitch != 0) {
        pass->SetCommandKey(kPixelQueryPass, 1);
        drawState->GetPixelQuery().RecordBegin(pass);
        pass->CloseCommand();
        pass->SetCommandKey(kPixelQueryPass, 0xFFFF);
        drawState->GetPixelQuery().RecordEnd(pass);
        pass->CloseCommand();
    }
    ZKGR::ZKSurface* lightPrePass = drawState->GetLightPrePassSurface();
    for (zk_uint32 p : kSecondTargetPasses) {
        pass->SetCommandKey(p, 1);
        pass->PushRenderTarget(1, lightPrePass);
        pass->PushRenderState(kColourWriteMask1);
        pass->SetRenderState(kColourWriteMask1, 15);
        pass->CloseCommand();
        pass->SetCommandKey(p, 0xFFFF);
        pass->PopRenderState(kColourWriteMask1);
        pass->PopRenderTarget(1, 0);
        pass->CloseCommand();
    }
}

// The scene's own two draw calls of a frame (or the first alone, when the second is a task of
// the list), recorded into the main thread's buffer, whose keys then go to the manager.
class RaveloDrawSystem::SceneCalls final : public MtTaskCallerWork {
public:
    SceneCalls(RaveloDrawSystem* system, GXDrawCommandBuffer* buffer, zk_uint32 layer, const IDrawScene* scene,
               RaveloDrawScene* drawState, bool withSecond)
        : m_system(system), m_buffer(buffer), m_layer(layer), m_scene(scene), m_drawState(drawState),
          m_withSecond(withSecond) {}
    void Run() override {
        for (zk_uint32 stage : {kStageSceneFirst, kStageSceneSecond}) {
            if (stage == kStageSceneSecond && !m_withSecond) break;
            RaveloDrawPassContext* pass = m_system->OpenPass(m_buffer, m_layer, stage, m_drawState, 0);
            if (pass == nullptr) continue;
            if (m_scene != nullptr) m_scene->Draw(pass, 0xFFFFFFFFu);
            pass->Finish();
        }
        m_buffer->FlushKeys();
    }

private:
    RaveloDrawSystem* m_system;
    GXDrawCommandBuffer* m_buffer;
    zk_uint32 m_layer;
    const IDrawScene* m_scene;
    RaveloDrawScene* m_drawState;
    bool m_withSecond;
};

// A large frame's second scene call, recorded by whichever thread takes it into its own buffer:
// stage 1 holds its commands alone, so the merged frame is the same whoever records it.
void RaveloDrawSystem::RunSceneCall(MtTaskContext* context, SCENE_CALL_PASS_INFO* info) {
    RecordScene(context, info->scene, info->drawState, static_cast<zk_uint32>(info->layer),
                static_cast<zk_uint32>(info->stage), 0, 0xFFFFFFFFu);
}

void RaveloDrawSystem::RunList(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, bool onWorkers) {
    MtTaskWorkerPool* pool = m_services.workerPool;
    if (onWorkers && pool != nullptr) {
        // A large frame's lists are worth the workers from their first item.
        const bool ran = m_largeFrame ? pool->Execute(list, handler, INT_MAX, true, 0)
                                      : pool->Execute(list, handler, INT_MAX, true);
        if (ran) return;
    }
    if (pool != nullptr) {
        pool->ExecuteOnCallingThread(list, handler);
        return;
    }
    MtTaskLocalQueueOut local;
    local.SetList(list);
    MtTaskWorkerPool::RunQueue(&local, handler, 0);
    list->Reset();
}

// The worker index whose memory holds the group's first command (the calling thread's own
// buffer, in the frame's shared block, counts as 0, the index the caller runs tasks under): the
// replay prefers to read a group's commands on the core that wrote them. *inFrameMemory says
// whether that command is in the frame's shared block rather than in a thread's arena.
zk_uint32 RaveloDrawSystem::RecorderOf(const GXDrawKeyBatch& group, zk_uint8* inFrameMemory) {
    *inFrameMemory = 0;
    for (zk_uint32 i = 0; i < group.count; ++i) {
        void* command = group.entries[i].command;
        if (command == nullptr) continue;
        for (zk_uint32 t = 0; t < DrawTaskWorkerThreadEventHandler::kMaxThreads; ++t)
            if (m_threadArenas[t].GetBlock() != nullptr && m_threadArenas[t].IsAllocatedBlock(command)) return t;
        *inFrameMemory = m_frame != nullptr && m_frame->linear.IsAllocatedBlock(command) ? 1 : 0;
        return 0;
    }
    return 0;
}

// Largest cost first so the longest groups start early; equal costs keep key order.
void RaveloDrawSystem::OrderGroupsByCost(const zk_uint64* costs, zk_uint32 count, zk_uint32* order) {
    for (zk_uint32 g = 0; g < count; ++g) order[g] = g;
    std::stable_sort(order, order + count, [costs](zk_uint32 a, zk_uint32 b) { return costs[a] > costs[b]; });
}

void RaveloDrawSystem::RunDrawExec(MtTaskContext*, DRAW_EXEC_INFO* info) {
    info->runner->layer = 0;
    RaveloDrawCommandRunner runner(info->group->entries, info->group->count);
    runner.Run(info->runner);
}

// What a group's replay found for the reflection feedback, kept past its runner context.
struct RaveloDrawSystem::ReplayFindings {
    zk_uint8 reflectionFound;
    zk_uint8 sceneCopyRequest;
    zk_uint32 reflectionMask;
    zk_float32 nearestReflectiveDistance;
    Vector4 nearestReflectionPlane;
    static ReplayFindings Of(const RaveloDrawRunnerContext& runner) {
        return ReplayFindings{runner.reflectionFound, runner.sceneCopyRequest, runner.reflectionMask,
                              runner.nearestReflectiveDistance, runner.nearestReflectionPlane};
    }
};

struct RaveloDrawSystem::ReplayClaims {
    struct Group {
        DRAW_EXEC_INFO* info;
        MtTaskTimingRing* timing;
        zk_uint32 recorder;
        zk_uint8 inFrameMemory = 0;  // its first command is in the frame's shared memory
        // Written by the task that replayed the group, read by the calling thread once the run
        // is over: whether it ran, its ended list and what its runner context found.
        zk_uint8 made = 0;
        DrawCommandList* list = nullptr;
        ReplayFindings findings{};
    };
    Group* groups;
    zk_uint32 count;
    MtTaskClaims* taken;  // over groups[0, count), the order they were listed in
    // What every group's contexts are made over.
    DrawCommandSystem* commands;
    IDrawContext* target;
    ZKKR::ZKAllocator* temporary;
    GXLinearAllocator* frameAllocator;
};

// Each task takes one group not yet taken: first one its own thread recorded (its commands are
// still in this core's cache), else the costliest left. There are as many tasks as groups, so
// each group replays exactly once, into its own deferred context, whichever thread takes it.
// The task makes the group's contexts itself (in the replaying thread's memory, see below), so
// making them is not left to the calling thread alone. The runner context goes
// once its findings are copied; the deferred context stays until its list has executed on the
// calling thread, which destroys it: the list does not hold the targets the context counted.
void RaveloDrawSystem::RunClaimedDrawExec(MtTaskContext* context, REPLAY_CLAIM_INFO* info) {
    ReplayClaims* claims = info->claims;
    const zk_uint32 g = claims->taken->Take(context != nullptr ? context->workerIndex : 0);
    ReplayClaims::Group* chosen = g != MtTaskClaims::kNone ? &claims->groups[g] : nullptr;
    if (chosen == nullptr) return;
    // The contexts are written with every replayed command. The replaying thread makes them in
    // its arena, which only it writes and which lives to the frame's end (past the list's
    // execution): heap blocks the calling thread freed, or that sit beside another thread's,
    // would move cache lines between the cores at every command. A thread without an arena, or
    // whose arena and its fallback are full, takes the heap.
    const zk_uint32 thread = context != nullptr ? context->workerIndex : 0;
    GXDrawThreadArena* arena =
        thread < DrawTaskWorkerThreadEventHandler::kMaxThreads && m_threadArenas[thread].GetBlock() != nullptr
            ? &m_threadArenas[thread]
            : nullptr;
    void* deferredBlock = arena != nullptr ? arena->AllocateAligned(sizeof(DrawDeferredContext), alignof(DrawDeferredContext))
                                           : nullptr;
    void* runnerBlock = deferredBlock != nullptr ? arena->AllocateAligned(sizeof(RaveloDrawRunnerContext),
                                                                          alignof(RaveloDrawRunnerContext))
                                                 : nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    if (runnerBlock == nullptr) {
        // What the arena handed out stays with it until the frame ends.
        heap = claims->temporary;
        deferredBlock = heap->AllocateAligned(sizeof(DrawDeferredContext), alignof(DrawDeferredContext));
        runnerBlock = deferredBlock != nullptr ? heap->AllocateAligned(sizeof(RaveloDrawRunnerContext),
                                                                       alignof(RaveloDrawRunnerContext))
                                               : nullptr;
        if (runnerBlock == nullptr) {
            // Left out of the replay, as a group whose contexts could not be made always was.
            if (deferredBlock != nullptr) heap->Free(deferredBlock);
            return;
        }
    }
    auto* deferred = new (deferredBlock) DrawDeferredContext(claims->commands, claims->target);
    auto* runner = new (runnerBlock) RaveloDrawRunnerContext(deferred, claims->frameAllocator);
    DRAW_EXEC_INFO* exec = chosen->info;
    exec->context = deferred;
    exec->runner = runner;
    exec->contextHeap = heap;
    // The group's own ring is charged, as the pool charges a timed item.
    RunCharged(chosen->timing, [&] { RunDrawExec(context, exec); });
    chosen->list = deferred->EndRecording();
    chosen->findings = ReplayFindings::Of(*runner);
    RaveloDrawSystemDetail::DestroyReplayObject(runner, heap);
    exec->runner = nullptr;
    chosen->made = 1;
}

zk_int32 RaveloDrawSystem::DrawView(IDrawContext* context, const ViewParam& view, const IDrawScene* scene,
                                    RaveloDrawScene* drawState) {
    using namespace RaveloDrawSystemDetail;
    m_report = FrameReport{};
    if (context == nullptr || drawState == nullptr) return 0;
    ZKKR::ZKAllocator* temporary = m_services.temporaryAllocator;
    GXDrawSceneManager* manager = m_services.drawSceneManager;
    if (temporary == nullptr || manager == nullptr) return 0;
    // Frames are alike from one to the next: the last one's size says whether this one's lists
    // are worth waking the workers for at once.
    m_largeFrame = m_lastMergedCount >= kLargeFrameEntries;
    m_report.largeFrame = m_largeFrame;
    m_poolFrame = m_lastMergedCount >= (m_poolFrame ? poolFrameEntries - poolFrameEntries / 8 : poolFrameEntries);
    m_report.passesOnWorkers =
        parallelPasses != 0 && m_services.deferredPath && m_services.workerPool != nullptr && m_poolFrame;
    // The view's set-up below takes the workers' wake-up time: they are awake when the passes start.
    if (m_largeFrame && m_report.passesOnWorkers) m_services.workerPool->WakeAhead(INT_MAX);

    // 1. The frame's view.
    m_drawing = drawState;
    m_frameView = view;
    m_frameViewRecord = ToViewRecord(view);
    ++drawState->frameCounter;
    SetDrawContextView(context, &m_frameView);
    const Matrix44& camera = view.world;
    context->SetVertexShaderConstantF(4, 4, reinterpret_cast<const zk_float32*>(&camera));

    // 2. Frame-wide pixel constants.
    const Vector4 lightDirection =
        m_lighting != nullptr ? m_lighting->GetMainLightDirection(view) : Vector4{0.0f, -1.0f, 0.0f, 0.0f};
    const zk_float32 ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const zk_float32 sixteen[4] = {16.0f, 1.0f, 1.0f, 1.0f};
    context->SetPixelShaderConstantF(0, 1, ones);
    context->SetPixelShaderConstantF(1, 1, ones);
    context->SetPixelShaderConstantF(2, 1, sixteen);
    context->SetPixelShaderConstantF(31, 1, ones);

    // 3. Light and fog of the view; the draw state prepares it.
    if (m_lighting != nullptr) m_lighting->Apply(context, view);
    ApplyEnvironment(drawState);
    drawState->BeginView(m_lastFrameTime, view);

    // 4. Targets and states.
    const zk_float32 register199[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    context->SetPixelShaderConstantF(199, 1, register199);
    context->SetRenderState(kAlphaBlendEnable, 0);
    context->SetRenderState(kAlphaTestEnable, 0);
    if (ZKGR::ZKSurface* colour = drawState->GetMainColourSurface()) context->SetRenderTarget(0, colour);
    if (ZKGR::ZKSurface* depth = drawState->GetMainDepthSurface()) context->SetDepthStencil(depth);

    // 5. The view volume; the lights it touches are collected here.
    GXViewVolume volume;
    volume.SetFromViewParam(m_frameViewRecord);
    GXViewVolumeLightCollector lightCollector(temporary, &volume, 0x7FFFFFFFu, 0xFFFFFFFFu);
    if (drawState->lightsSwitch != 0) m_lightManager.CollectLights(lightCollector);
    const zk_int32 lightsFound = static_cast<zk_int32>(lightCollector.GetCount());

    // 6. Frame memory, the task list and the main thread's command buffer.
    if (m_frameMemory.GetBlock() != nullptr && m_frameMemoryHeap != temporary) ReleaseFrameMemory();
    if (m_frameMemory.GetBlock() == nullptr) {
        if (!m_frameMemory.Create(temporary, kFrameAllocatorBytes)) {
            m_drawing = nullptr;
            return 0;
        }
        m_frameMemoryHeap = temporary;
    }
    Frame frame(m_frameMemory);
    m_frame = &frame;
    m_dynamicShadows.BeginFrame();
    manager->BeginFrame(&frame.linear);
    MtTaskList list;
    const bool listReady = list.Init(temporary, kTaskListBytes);
    DrawTaskWorkerThreadEventHandler handler(manager, &frame.linear, m_threadArenas, temporary, kThreadArenaBytes);
    frame.handler = &handler;
    GXDrawCommandBuffer mainBuffer(manager, &frame.linear);

    // An item the list cannot link is destroyed, as every list's unlinked item is, and its pass
    // is skipped and not counted as listed.
    auto append = [&](auto* item) {
        if (item != nullptr && list.Append(item, 0)) return true;
        using Item = std::remove_pointer_t<decltype(item)>;
        if (item != nullptr) item->~Item();
        ++m_report.skippedTasks;
        return false;
    };
    const zk_int32 layer = 0;

    // A large frame on the workers lists the scene's second call first, so a worker records it
    // while the calling thread records the first: the calling thread then joins the passes one
    // call sooner. Without room in the list the calling thread records both, as in a small frame.
    bool secondSceneCallListed = false;
    if (listReady && m_report.passesOnWorkers && m_largeFrame) {
        auto* item = list.NewItem<TMtTaskItem1<RaveloDrawSystem, SCENE_CALL_PASS_INFO>>(
            this, &RaveloDrawSystem::RunSceneCall,
            SCENE_CALL_PASS_INFO{layer, static_cast<zk_int32>(kStageSceneSecond), scene, drawState});
        secondSceneCallListed = item != nullptr && list.Append(item, 0);
        if (item != nullptr && !secondSceneCallListed) item->~TMtTaskItem1();
        if (secondSceneCallListed) ++m_report.sceneCallTasks;
    }

    // 7. The scene pass by render mode.
    if (drawState->renderMode == 0) {
        if (listReady &&
            append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, FORWARD_SCENE_PASS_INFO>>(
                this, &RaveloDrawSystem::RunForwardScene,
                FORWARD_SCENE_PASS_INFO{layer, scene, drawState, &m_frameView})))
            ++m_report.forwardSceneTasks;
    } else {
        if (listReady &&
            append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, LIGHTPREPASS_SCENE_PASS_INFO>>(
                this, &RaveloDrawSystem::RunLightPrePassScene,
                LIGHTPREPASS_SCENE_PASS_INFO{layer, scene, drawState, &m_frameView, &lightCollector})))
            ++m_report.lightPrePassSceneTasks;
        // The light accumulation: the shadowed lights take their atlas regions here, before the
        // DYNAMIC_SHADOW passes are listed.
        if (RaveloDrawPassContext* pass = OpenPass(&mainBuffer, layer, kStageMain, drawState, 0)) {
            RecordLightAccumulation(pass, drawState, m_frameView, &lightCollector);
            pass->Finish();
        }
        if (DynamicShadowsAllowed(drawState)) {
            const DynamicShadowView* shadowViews = m_dynamicShadows.GetShadowViews();
            const zk_int32 count = m_dynamicShadows.GetShadowViewCount();
            for (zk_int32 i = 0; i < count; ++i) {
                const zk_uint32 stage = kStageFirstDynamicShadow + static_cast<zk_uint32>(i);
                if (stage > kStageLastDynamicShadow) break;
                if (listReady &&
                    append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, DYNAMIC_SHADOW_PASS_INFO>>(
                        this, &RaveloDrawSystem::RunDynamicShadow,
                        DYNAMIC_SHADOW_PASS_INFO{layer, static_cast<zk_int32>(stage), scene, drawState, &m_frameView,
                                                 &shadowViews[i]})))
                    m_report.dynamicShadowStages.push_back(stage);
            }
        }
    }

    // 8. The main stage's fixed commands.
    if (RaveloDrawPassContext* mainPass = OpenPass(&mainBuffer, layer, kStageMain, drawState, 0)) {
        RecordMainStage(mainPass, drawState);
        mainPass->Finish();
    }

    // 9. Shadow cascades.
    if (drawState->shadowsThisFrame != 0 && drawState->shadowMode == 1 && drawState->cascadeSwitch != 0) {
        for (zk_int32 cascade = 0; cascade < 4; ++cascade) {
            if (drawState->IsCascadeReusable(cascade) && !m_services.forceShadowsAndReflections) continue;
            if (listReady && append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, SHADOW_PASS_INFO>>(
                                 this, &RaveloDrawSystem::RunShadow,
                                 SHADOW_PASS_INFO{lightDirection, cascade, layer, scene, drawState, &m_frameView})))
                ++m_report.shadowTasks;
        }
    }

    // 10. Another world, else the planar reflection of the surface found last frame.
    if (drawState->anotherWorld != 0) {
        if (listReady && append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, ANOTHERWORLD_PASS_INFO>>(
                             this, &RaveloDrawSystem::RunAnotherWorld,
                             ANOTHERWORLD_PASS_INFO{layer, static_cast<zk_int32>(kStageAnotherWorld), scene, drawState,
                                                    &m_frameView})))
            ++m_report.anotherWorldTasks;
    } else if (drawState->IsReflectionPassScheduled()) {
        if (listReady && append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, REFLECT_PASS_INFO>>(
                             this, &RaveloDrawSystem::RunReflect,
                             REFLECT_PASS_INFO{layer, static_cast<zk_int32>(kStageReflect), drawState->reflectionPlane,
                                               drawState->reflectionMask, scene, drawState, &m_frameView})))
            ++m_report.reflectTasks;
    }

    // 11. The post-effect chain.
    if (listReady && append(list.NewItem<TMtTaskItem1<RaveloDrawSystem, FILTER_PASS_INFO>>(
                         this, &RaveloDrawSystem::RunFilter,
                         FILTER_PASS_INFO{layer, scene, drawState, &m_frameView, lightDirection})))
        ++m_report.filterTasks;
    const bool sceneCopy = drawState->reflectionForced != 0 || drawState->sceneCopyRequest != 0;

    // 12. The scene copy and the another-world target.
    if (sceneCopy || drawState->anotherWorldTargetPresent != 0) {
        if (RaveloDrawPassContext* pass = OpenPass(&mainBuffer, layer, kStageMain, drawState, 0)) {
            if (sceneCopy) {
                pass->SetCommandKey(kSceneCopyPass, 0);
                RecordSceneCopy(pass, drawState);
                pass->CloseCommand();
            }
            if (drawState->anotherWorldTargetPresent != 0) {
                pass->SetCommandKey(kAnotherWorldTargetPass, 1);
                pass->Callback(&ReplayNothing, 0);
                pass->CloseCommand();
            }
        }
    }

    // 13 and 14. The scene's own two draw calls on the main thread (stage 36, then stage 1), and
    // the pass tasks. The main stage's keys go to the manager first, so they stay ahead of the
    // filter task's in stage 34 whoever submits next; stages 36 and 1 are the scene calls' alone,
    // so the merged frame is the same whenever and wherever they are recorded. A large frame's
    // passes (its second scene call among them) start on the workers while the main thread
    // records the first call, then it joins them; otherwise the two calls come first, as their
    // recording is all the main thread does before the run.
    mainBuffer.FlushKeys();
    SceneCalls sceneCalls(this, &mainBuffer, layer, scene, drawState, !secondSceneCallListed);
    const bool beside = listReady && m_report.passesOnWorkers && m_largeFrame &&
                        m_services.workerPool->ExecuteBeside(&list, &handler, INT_MAX, true, &sceneCalls);
    if (!beside) {
        sceneCalls.Run();
        if (listReady) RunList(&list, &handler, m_report.passesOnWorkers);
    }
    MergeJobRunner mergeJobs(m_services.workerPool, temporary, m_report.passesOnWorkers, m_largeFrame);
    manager->Merge(&mergeJobs);
    m_lastMergedCount = manager->GetMergedCount();

    // 15 and 16. Replay and reflection feedback.
    Replay(context, drawState);

    // The reflection refresh of the next update reads what the pixel query reported.
    if (drawState->pixelQuerySwitch != 0) drawState->SetReportedPixelCount(drawState->GetPixelQuery().GetResult());

    // 17. The frame ends: every pass context goes, then the frame memory.
    list.Release();
    for (RaveloDrawPassContext* pass : frame.passes) pass->~RaveloDrawPassContext();
    frame.passes.clear();
    m_frame = nullptr;
    frame.linear.FreeAll();
    for (GXDrawThreadArena& arena : m_threadArenas) {
        arena.FreeAll();
        arena.SetFallback(nullptr);
    }
    drawState->previousView = view;
    drawState->hasPreviousView = 1;
    m_drawing = nullptr;
    return lightsFound;
}

void RaveloDrawSystem::Replay(IDrawContext* context, RaveloDrawScene* drawState) {
    using namespace RaveloDrawSystemDetail;
    GXDrawSceneManager* manager = m_services.drawSceneManager;
    ZKKR::ZKAllocator* temporary = m_services.temporaryAllocator;
    const auto& groups = manager->GetGroups();
    const zk_uint32 groupCount = static_cast<zk_uint32>(groups.size());
    m_report.groupCount = groupCount;
    for (const GXDrawKeyBatch& batch : groups) {
        const zk_uint32 key = batch.count != 0 ? batch.entries[0].key : 0;
        m_report.groupMarkers.push_back(StageOf(key) << 8 | PassOf(key));
    }

    zk_uint8 found = 0;
    zk_uint8 copyRequest = 0;
    zk_uint32 mask = 0;
    zk_float32 nearest = 3.4028235e38f;
    Vector4 plane = drawState->reflectionPlane;
    auto gather = [&](const ReplayFindings& runner) {
        copyRequest |= runner.sceneCopyRequest;
        if (runner.reflectionFound == 0) return;
        found = 1;
        mask |= runner.reflectionMask;
        if (runner.nearestReflectiveDistance < nearest) {
            nearest = runner.nearestReflectiveDistance;
            plane = runner.nearestReflectionPlane;
        }
    };

    DrawCommandSystem* commands = m_services.drawCommandSystem;
    m_report.parallelReplay = parallelExecution != 0 && m_services.multithreadedRendering && m_services.deferredPath &&
                              commands != nullptr;
    if (m_report.parallelReplay) {
        struct Slot {
            zk_uint64 cost;
            DRAW_EXEC_INFO info;
            ReplayClaims::Group* claim;
        };
        std::vector<Slot> slots(groupCount);
        for (zk_uint32 g = 0; g < groupCount; ++g) {
            const GXDrawKeyBatch& batch = groups[g];
            const zk_uint32 key = batch.count != 0 ? batch.entries[0].key : 0;
            slots[g].cost = drawState->GetGroupSortValue(StageOf(key), PassOf(key));
            slots[g].info = DRAW_EXEC_INFO{nullptr, nullptr, &m_frame->linear, &batch, 0};
            slots[g].claim = nullptr;
        }
        std::vector<zk_uint64> costs(groupCount);
        for (zk_uint32 g = 0; g < groupCount; ++g) costs[g] = slots[g].cost;
        std::vector<zk_uint32> order(groupCount);
        OrderGroupsByCost(costs.data(), groupCount, order.data());

        MtTaskList list;
        const bool listReady = list.Init(temporary, kTaskListBytes);
        std::vector<ReplayClaims::Group> claimGroups(groupCount);
        ReplayClaims claims{claimGroups.data(), 0, nullptr, commands, context, temporary, &m_frame->linear};
        auto destroy = [](DRAW_EXEC_INFO& info) {
            DestroyReplayObject(info.runner, info.contextHeap);
            DestroyReplayObject(info.context, info.contextHeap);
            info.runner = nullptr;
            info.context = nullptr;
        };
        for (zk_uint32 g : order) {
            Slot& slot = slots[g];
            const zk_uint32 key = groups[g].count != 0 ? groups[g].entries[0].key : 0;
            auto* item = listReady ? list.NewItem<TMtTaskItem1<RaveloDrawSystem, REPLAY_CLAIM_INFO>>(
                                         this, &RaveloDrawSystem::RunClaimedDrawExec, REPLAY_CLAIM_INFO{&claims})
                                   : nullptr;
            if (item == nullptr || !list.Append(item, static_cast<zk_uint32>(slot.cost))) {
                // Left out of the replay; nothing of it was recorded.
                if (item != nullptr) item->~TMtTaskItem1();
                ++m_report.droppedGroups;
                continue;
            }
            ReplayClaims::Group& claim = claimGroups[claims.count++];
            claim.info = &slot.info;
            claim.timing = drawState->GetGroupStatistics(StageOf(key), PassOf(key));
            claim.recorder = RecorderOf(groups[g], &claim.inFrameMemory);
            slot.claim = &claim;
            m_report.execTaskOrder.push_back(g);
        }
        // The calling thread replays the groups it recorded into the frame's shared memory before
        // its others: it writes those lines again, alone, early in the next frame, and a line
        // another core has read since costs it several times one only it has held.
        std::vector<zk_uint8> recorders(claims.count);
        std::vector<zk_uint8> early(claims.count);
        for (zk_uint32 c = 0; c < claims.count; ++c) {
            recorders[c] = static_cast<zk_uint8>(claimGroups[c].recorder);
            early[c] = claimGroups[c].inFrameMemory;
        }
        MtTaskClaims taken(claims.count, recorders.data(), early.data());
        claims.taken = &taken;
        if (listReady) RunList(&list, nullptr, parallelPasses != 0 && m_poolFrame);
        list.Release();
        // The lists execute in key order, so the frame's stage order holds whatever ran first.
        for (zk_uint32 g = 0; g < groupCount; ++g) {
            Slot& slot = slots[g];
            const ReplayClaims::Group* claim = slot.claim;
            if (claim == nullptr) continue;
            if (claim->made == 0) {
                ++m_report.droppedGroups;
            } else {
                gather(claim->findings);
                if (claim->list != nullptr) context->ExecuteCommandList(claim->list);
            }
            destroy(slot.info);
        }
    } else {
        RaveloDrawRunnerContext runner(context, &m_frame->linear);
        RaveloDrawCommandRunner replay(manager->GetMergedEntries(), manager->GetMergedCount());
        replay.Run(&runner);
        gather(ReplayFindings::Of(runner));
    }

    drawState->reflectionFound = found;
    if (found != 0) drawState->reflectionPlane = plane;
    drawState->sceneCopyRequest = copyRequest;
    drawState->reflectionMask = static_cast<zk_int32>(mask);
}
