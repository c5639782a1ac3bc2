/*
 * Draws a view in two halves. DrawView records the scene into keyed command buffers, on the main
 * thread and through pass tasks, and has the scene manager merge them; Replay then runs the merged
 * groups on the draw context, either as one deferred list per group or in a single run. Both
 * halves share m_frame, which is set only while DrawView runs and whose memory holds the pass
 * contexts. What Replay gathers about reflections and scene copies is stored in the draw state and
 * steers the next view. Initialize reads m_services, so those must be filled in first; Finalize
 * undoes it.
 */
#include "Title/Source/App/RaveloDrawSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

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
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/App/DrawContextView.h"
#include "Title/Source/App/Light/GXDeferredLightRenderer.h"
#include "Title/Source/App/Light/GXViewVolumeLightCollector.h"
#include "Title/Source/App/MainApp.h"
#include "Title/Source/App/RaveloSceneLighting.h"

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

// The stage sits in bits 22 to 27 of a key and the pass in bits 16 to 21. Key 0x610001, for
// example, gives stage 1 and pass 33, with 1 left in the low 16 bits.
zk_uint32 KeyStage(zk_uint32 key) { return (key >> 22) & 63u; }
zk_uint32 KeyPass(zk_uint32 key) { return (key >> 16) & 63u; }

// Callbacks whose bodies belong to the post-effect passes; recorded so the frame's key layout holds.
void ReplaySceneCopy(GXDrawExecContext*, zk_uintptr) {}
void ReplayNothing(GXDrawExecContext*, zk_uintptr) {}

}  // namespace RaveloDrawSystemDetail

// ---- DrawTaskWorkerThreadEventHandler --------------------------------------------------------

DrawTaskWorkerThreadEventHandler::~DrawTaskWorkerThreadEventHandler() {
    // Catches buffers whose thread never reported its end. They live in m_storage, so they are
    // destroyed by an explicit destructor call and not deleted, and their keys are flushed first
    // or the merge would not see them.
    for (GXDrawCommandBuffer*& buffer : m_buffers) {
        if (buffer == nullptr) continue;
        buffer->FlushKeys();
        buffer->~GXDrawCommandBuffer();
        buffer = nullptr;
    }
}

// Builds the worker's buffer in its own storage slot. A slot that is already filled is kept, so a
// second begin without an end does not construct over a live buffer.
void DrawTaskWorkerThreadEventHandler::OnThreadBegin(MtTaskContext* context) {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return;
    const zk_uint32 index = context->workerIndex;
    if (m_buffers[index] == nullptr)
        m_buffers[index] = new (m_storage[index]) GXDrawCommandBuffer(m_manager, m_linearAllocator);
}

// Flushing here is what hands a worker's recorded keys on before the merge. The slot is nulled
// afterwards, so the destructor skips it and a later begin builds a new buffer.
void DrawTaskWorkerThreadEventHandler::OnThreadEnd(MtTaskContext* context) {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return;
    GXDrawCommandBuffer*& buffer = m_buffers[context->workerIndex];
    if (buffer == nullptr) return;
    buffer->FlushKeys();
    buffer->~GXDrawCommandBuffer();
    buffer = nullptr;
}

// Returns null for a missing context, an index out of range or a thread that has not begun;
// OpenPass turns that null into a skipped pass.
GXDrawCommandBuffer* DrawTaskWorkerThreadEventHandler::GetBuffer(const MtTaskContext* context) const {
    if (context == nullptr || context->workerIndex >= kMaxThreads) return nullptr;
    return m_buffers[context->workerIndex];
}

// ---- RaveloDrawSystem ----------------------------------------------------------------------

struct RaveloDrawSystem::Frame {
    // Backs the pass contexts, the command buffers and the replay runners; DrawView frees it as
    // its last use of the frame.
    GXLinearAllocator linear;
    // Points at a local of DrawView, so it is valid only during that call.
    DrawTaskWorkerThreadEventHandler* handler = nullptr;
    // Guards passes, because OpenPass is called from pass tasks on workers as well as from the
    // main thread.
    std::mutex passLock;
    // The contexts are built in place in the linear memory, so this list is what lets DrawView
    // call their destructors before the memory goes.
    std::vector<RaveloDrawPassContext*> passes;
};

RaveloDrawSystem::RaveloDrawSystem(ZKKR::ZKAllocator* allocator, GXFilterServices* filterServices)
    : m_allocator(allocator), m_mainState(allocator, filterServices), m_lightManager(allocator),
      m_dynamicShadows(allocator), m_cubeMapBlur(filterServices) {
    m_frameView.InitDefault();
    // The destructor takes the same branch on m_allocator, so the object is released the way it
    // was allocated.
    m_sceneLighting = allocator != nullptr ? new (allocator) RaveloSceneLighting(allocator)
                                           : new (std::nothrow) RaveloSceneLighting(allocator);
    // Drawing goes through m_lighting, while set-up, finalisation and deletion go through
    // m_sceneLighting, which is the owning pointer.
    m_lighting = m_sceneLighting;
}

// Finalize has to come first because it still calls into the scene lighting that is deleted below.
RaveloDrawSystem::~RaveloDrawSystem() {
    Finalize();
    if (m_allocator != nullptr) {
        ZKKR::DeleteObject(m_sceneLighting, m_allocator);
    } else {
        delete m_sceneLighting;
    }
    m_sceneLighting = nullptr;
}

// Starts from the state's current environment and overwrites three fields, so the other values in
// it survive.
void RaveloDrawSystem::ApplyEnvironment(RaveloDrawScene* drawState) const {
    RaveloDrawSceneEnvironment environment = drawState->GetEnvironment();
    environment.shadowQuality = m_services.shadowQuality;
    environment.waterSurfaceQuality = m_services.waterSurfaceQuality;
    environment.forceShadowsAndReflections = m_services.forceShadowsAndReflections;
    drawState->SetEnvironment(environment);
}

// Builds the mask by clearing bits: 0x08 goes unless sceneMaskFull is set, and 0x04 and 0x02 go
// unless their keep switches are set. With all three at zero the result is 247 - 4 - 2 = 241; with
// all three set it is 255.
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
    if (m_sceneLighting != nullptr) m_sceneLighting->Initialize();
    ConfigureDynamicShadows();
    CreateDitherTextures();
    CreateLightRenderer();
    if (m_services.shaderSystem != nullptr) {
        m_services.shaderSystem->AddReloadListener(this);
        // The object registered with is remembered, so Finalize unregisters from that same one
        // even if m_services has been changed since. The same holds for the application below.
        m_shaderListenedTo = m_services.shaderSystem;
    }
    if (m_services.application != nullptr) {
        m_services.application->AddDisplayModeListener(this);
        m_applicationListenedTo = m_services.application;
    }
    m_initialized = true;
    return true;
}

// Does nothing unless Initialize has run, and clears the flag at the end, so the destructor may
// call it again after an explicit call. The listeners are removed first, so no reload or
// display-mode call arrives for resources that are being released.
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
    m_mainState.Release();
    // The atlas is a device resource: it goes with the others, before the device does.
    m_dynamicShadows.Release();
    m_initialized = false;
}

// The light-volume renderer: its meshes are built on the current device; the LightAcc programs
// reach it through SetShaders.
void RaveloDrawSystem::CreateLightRenderer() {
    // Drops an earlier renderer, so calling this again replaces it instead of leaking it.
    DestroyLightRenderer();
    m_lightRenderer = m_allocator != nullptr ? new (m_allocator) GXDeferredLightRenderer(m_allocator)
                                             : new (std::nothrow) GXDeferredLightRenderer(m_allocator);
    // A failed allocation leaves the pointer null; Update and DestroyLightRenderer both test for
    // that.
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

// Tiles a 4 by 4 pattern and shifts it by 5 steps per texture, so the textures differ at the same
// texel. The modulo keeps the level in 0 to 15 and the factor 17 spreads it over the whole byte,
// 15 becoming 255. With a table entry of 14 and texture 1, (14 + 5) % 16 = 3 gives 51.
zk_uint8 RaveloDrawSystem::DitherValue(zk_uint32 texture, zk_uint32 x, zk_uint32 y) {
    const zk_uint32 d = RaveloDrawSystemDetail::kDitherTable[(4u * (y & 3u) + (x & 3u))];
    return static_cast<zk_uint8>(((d + 5u * texture) % 16u) * 17u);
}

// The textures are one byte per texel in an 8-bit one-channel format: the fill writes bytes, so a
// wider format would leave its texels half written.
void RaveloDrawSystem::CreateDitherTextures() {
    ReleaseDitherTextures();
    ZKGR::ZKDrawDevice* device = m_services.device;
    // Without a device or an allocator all slots stay null, and GetDitherTexture reports that to
    // its caller.
    if (device == nullptr || m_allocator == nullptr) return;
    const zk_int32 format = ZKGR::D3DToTextureFormat(D3DFMT_L8);
    for (zk_uint32 t = 0; t < kDitherTextureCount; ++t) {
        ZKGR::ZKTexture2D* texture = ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(m_allocator, device, m_allocator);
        if (texture == nullptr) continue;
        // This is the reference m_dither keeps; ReleaseDitherTextures gives it back, or the
        // failure branch below does.
        texture->AddRef();
        bool ok = texture->Create(kDitherSize, kDitherSize, format, 1, nullptr);
        IDirect3DTexture9* native = ok ? texture->GetNativeTexture() : nullptr;
        D3DLOCKED_RECT locked{};
        // The order of the tests matters: the lock is tried only on a native texture that exists,
        // and the pointer and pitch are read only after the lock succeeded. A pitch below the
        // width would make rows overlap.
        ok = native != nullptr && SUCCEEDED(native->LockRect(0, &locked, nullptr, 0)) && locked.pBits != nullptr &&
             locked.Pitch >= static_cast<INT>(kDitherSize);
        if (ok) {
            auto* rows = static_cast<zk_uint8*>(locked.pBits);
            // Rows are stepped by the locked pitch and not by the width, since the driver may pad
            // each row.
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
    // An index out of range gives null, as does a texture that could not be made.
    return index >= 0 && index < kDitherTextureCount ? m_dither[index] : nullptr;
}

void RaveloDrawSystem::Update(zk_float32 dt) {
    m_accumulatedTime += dt;
    // Kept for DrawView, which hands it to the draw state's BeginView.
    m_lastFrameTime = dt;
    // Applied every frame, so a quality setting changed in m_services reaches the draw state and
    // the light renderer without a new set-up.
    ApplyEnvironment(&m_mainState);
    if (m_lightRenderer != nullptr) m_lightRenderer->SetShadowQuality(m_services.shadowQuality);
    m_mainState.Update(dt);
    m_lightManager.Update(dt);  // light flicker
}

void RaveloDrawSystem::ResetScene() {
    m_accumulatedTime = 0.0f;
    // The reset also clears hasPreviousView, so the first view afterwards is drawn without the
    // previous view's data.
    m_mainState.Reset();
}

void RaveloDrawSystem::UpdateEnvironment() {
    if (m_lighting != nullptr) m_lighting->Latch();
}

zk_int32 RaveloDrawSystem::Draw(IDrawContext* context, const ViewParam& view, const IDrawScene* scene) {
    return DrawView(context, view, scene, &m_mainState);
}

void RaveloDrawSystem::OnShadersPurged() {}
void RaveloDrawSystem::OnShadersReloaded() {}

void RaveloDrawSystem::OnScreenSizeChanged(zk_int32 width, zk_int32 height) {
    // Sizes of zero or less are ignored and leave the current targets as they are, as does a call
    // before the state is set up.
    if (!m_mainState.IsSetUp() || width <= 0 || height <= 0) return;
    // A copy of the current setup, so the feature flags and options carry over while the size, the
    // shadow-map size and the colour format are replaced.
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

// Any of the bits 0x1000, 0x20 and 0x10 rebuilds the targets at their present size, and 0x10 also
// reconfigures the dynamic shadows. Mask 0x20 therefore only rebuilds; mask 0x10 does both, or
// only the shadows while the main state is not set up.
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
    // Regions, faces and atlas are doubled together, so their proportions stay the same: a higher
    // quality gives finer shadows, not more of them.
    if (m_services.shadowQuality > 2) {
        config.spotRegionSize *= 2;
        config.pointFaceSize *= 2;
        config.atlasSize *= 2;
    }
    m_dynamicShadows.Configure(config);
}

// The light volumes and their shadow requests come with the light-accumulation pass itself.
void RaveloDrawSystem::RecordLightAccumulation(RaveloDrawScene*) { ++m_report.lightAccumulations; }

// ---- the frame -----------------------------------------------------------------------------

RaveloDrawPassContext* RaveloDrawSystem::OpenPass(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                                  RaveloDrawScene* drawState, zk_int32 renderKind) {
    // No frame or no buffer means no pass. Callers must test the result, which is also null when
    // the frame memory is used up.
    if (m_frame == nullptr || buffer == nullptr) return nullptr;
    void* block = m_frame->linear.AllocateAligned(sizeof(RaveloDrawPassContext), alignof(RaveloDrawPassContext));
    if (block == nullptr) return nullptr;
    // Points into the draw state instead of copying, which is why DrawView overwrites previousView
    // only after every pass context is destroyed.
    const ViewParam* previous =
        drawState != nullptr && drawState->hasPreviousView != 0 ? &drawState->previousView : nullptr;
    auto* pass = new (block) RaveloDrawPassContext(buffer, layer, stage, drawState, m_frameView, previous, 0xFFFFFFFFu);
    {
        // Only the list needs the lock here; the new context belongs to the calling thread alone.
        std::lock_guard<std::mutex> lock(m_frame->passLock);
        m_frame->passes.push_back(pass);
    }
    pass->renderKind = renderKind;
    // The pass kind is the stage number itself.
    pass->passKind = static_cast<zk_int32>(stage);
    return pass;
}

// Common body of the scene tasks: takes the buffer of the worker it runs on, opens a pass, lets
// the scene record into it and finishes it. Running on several workers at once is possible because
// each records into its own buffer, so scene->Draw must bear being called from several threads
// together.
void RaveloDrawSystem::RecordScene(MtTaskContext* context, const IDrawScene* scene, RaveloDrawScene* drawState,
                                   zk_uint32 layer, zk_uint32 stage, zk_int32 renderKind, zk_uint32 mask) {
    GXDrawCommandBuffer* buffer = m_frame != nullptr && m_frame->handler != nullptr ? m_frame->handler->GetBuffer(context)
                                                                                      : nullptr;
    RaveloDrawPassContext* pass = OpenPass(buffer, layer, stage, drawState, renderKind);
    if (pass == nullptr) return;
    if (scene != nullptr) scene->Draw(pass, mask);
    pass->Finish();
}

// The scene passes proper (light pre-pass, forward, shadows, reflection and the post-effect chain)
// record their scene at their stage; their shaders and targets come with the passes' own bodies.
void RaveloDrawSystem::RunForwardScene(MtTaskContext* context, FORWARD_SCENE_PASS_INFO* info) {
    // Both render modes record at the main stage and differ in the render kind, 0 here and 1 for
    // the light pre-pass. DrawView queues only one of the two for a view.
    RecordScene(context, info->scene, info->drawState, info->layer, kStageMain, 0, 0xFFFFFFFFu);
}
void RaveloDrawSystem::RunLightPrePassScene(MtTaskContext* context, LIGHTPREPASS_SCENE_PASS_INFO* info) {
    RecordScene(context, info->scene, info->drawState, info->layer, kStageMain, 1, 0xFFFFFFFFu);
}
void RaveloDrawSystem::RunShadow(MtTaskContext* context, SHADOW_PASS_INFO* info) {
    // Each cascade has a stage of its own, so cascade 2 records at kStageFirstCascade + 2 and its
    // commands form separate groups.
    RecordScene(context, info->scene, info->drawState, info->layer,
                kStageFirstCascade + static_cast<zk_uint32>(info->cascade), 0, 0xFFFFFFFFu);
}
void RaveloDrawSystem::RunDynamicShadow(MtTaskContext* context, DYNAMIC_SHADOW_PASS_INFO* info) {
    RecordScene(context, info->scene, info->drawState, info->layer, static_cast<zk_uint32>(info->stage), 0,
                0xFFFFFFFFu);
}
void RaveloDrawSystem::RunReflect(MtTaskContext* context, REFLECT_PASS_INFO* info) {
    // The one scene task that narrows the scene mask: it draws just what the mask gathered by the
    // previous replay asks for.
    RecordScene(context, info->scene, info->drawState, info->layer, static_cast<zk_uint32>(info->stage), 0,
                static_cast<zk_uint32>(info->mask));
}
void RaveloDrawSystem::RunAnotherWorld(MtTaskContext* context, ANOTHERWORLD_PASS_INFO* info) {
    RecordScene(context, info->scene, info->drawState, info->layer, static_cast<zk_uint32>(info->stage), 0,
                0xFFFFFFFFu);
}
void RaveloDrawSystem::RunFilter(MtTaskContext*, FILTER_PASS_INFO*) {}

// Records the commands that frame the scene's own draws in the main stage. The low part of a
// command key orders commands within a pass: 0 for the view, 1 for what has to open the pass and
// 0xFFFF for what has to close it, so the scene's draws fall in between after the merge.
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
    // DrawView reads the query's result under the same switch, so a result is fetched only for a
    // query that was recorded.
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
        // The state is pushed before it is set, so the pop at the end of the pass restores the
        // earlier value. Each push needs its pop at 0xFFFF, or the second target would stay bound
        // for later passes.
        pass->PushRenderState(kColourWriteMask1);
        pass->SetRenderState(kColourWriteMask1, 15);
        pass->CloseCommand();
        pass->SetCommandKey(p, 0xFFFF);
        pass->PopRenderState(kColourWriteMask1);
        pass->PopRenderTarget(1, 0);
        pass->CloseCommand();
    }
}

// Runs every task of the list before returning, which the callers rely on: they merge or execute
// the results straight away. If the workers are not wanted or the pool refuses the list, the
// calling thread does the work.
void RaveloDrawSystem::RunList(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, bool onWorkers) {
    MtTaskWorkerPool* pool = m_services.workerPool;
    if (onWorkers && pool != nullptr && pool->Execute(list, handler, INT_MAX, true)) return;
    if (pool != nullptr) {
        pool->ExecuteOnCallingThread(list, handler);
        return;
    }
    // Without a pool the list is drained here through a local queue, with the same handler, and
    // then reset.
    MtTaskLocalQueueOut local;
    local.SetList(list);
    MtTaskWorkerPool::RunQueue(&local, handler, 0);
    list->Reset();
}

// Largest cost first so the longest groups start early; equal costs keep key order.
void RaveloDrawSystem::OrderGroupsByCost(const zk_uint64* costs, zk_uint32 count, zk_uint32* order) {
    // Starting from key order and sorting stably is what keeps ties in that order. Costs 5, 9, 5
    // give the order 1, 0, 2.
    for (zk_uint32 g = 0; g < count; ++g) order[g] = g;
    std::stable_sort(order, order + count, [costs](zk_uint32 a, zk_uint32 b) { return costs[a] > costs[b]; });
}

// Replays one group with the runner made for it. The runner is not shared with other tasks, so
// groups can run side by side.
void RaveloDrawSystem::RunDrawExec(MtTaskContext*, DRAW_EXEC_INFO* info) {
    info->runner->layer = 0;
    RaveloDrawCommandRunner runner(info->group->entries, info->group->count);
    runner.Run(info->runner);
}

// Draws one view from start to end and returns the number of lights collected for it, or 0 if the
// frame could not start. The numbered steps depend on their order: record, flush, merge, replay,
// then free.
zk_int32 RaveloDrawSystem::DrawView(IDrawContext* context, const ViewParam& view, const IDrawScene* scene,
                                    RaveloDrawScene* drawState) {
    using namespace RaveloDrawSystemDetail;
    // Reset before the early returns, so the report never shows the counts of an earlier view.
    m_report = FrameReport{};
    if (context == nullptr || drawState == nullptr) return 0;
    ZKKR::ZKAllocator* temporary = m_services.temporaryAllocator;
    GXDrawSceneManager* manager = m_services.drawSceneManager;
    if (temporary == nullptr || manager == nullptr) return 0;

    // 1. The frame's view.
    m_drawing = drawState;
    // Kept in a member because the context, the pass contexts and the task arguments are given
    // this copy and not the caller's object.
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
    // Latches shadowsThisFrame, which step 9 tests, so it has to run before the cascades are
    // queued.
    drawState->BeginView(m_lastFrameTime, view);

    // 4. Targets and states.
    const zk_float32 register199[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    context->SetPixelShaderConstantF(199, 1, register199);
    context->SetRenderState(kAlphaBlendEnable, 0);
    context->SetRenderState(kAlphaTestEnable, 0);
    // A null surface leaves the target that is already bound on the context in place, and the
    // depth line below does the same.
    if (ZKGR::ZKSurface* colour = drawState->GetMainColourSurface()) context->SetRenderTarget(0, colour);
    if (ZKGR::ZKSurface* depth = drawState->GetMainDepthSurface()) context->SetDepthStencil(depth);

    // 5. The view volume; the lights it touches are collected here.
    GXViewVolume volume;
    volume.SetFromViewParam(m_frameViewRecord);
    GXViewVolumeLightCollector lightCollector(temporary, &volume, 0x7FFFFFFFu, 0xFFFFFFFFu);
    // With the switch off the collector stays empty and the view returns 0 lights.
    if (drawState->lightsSwitch != 0) m_lightManager.CollectLights(lightCollector);
    const zk_int32 lightsFound = static_cast<zk_int32>(lightCollector.GetCount());

    // 6. Frame memory, the task list and the main thread's command buffer.
    Frame frame;
    // On failure m_drawing is cleared again; m_frame has not been set yet, so nothing else needs
    // undoing.
    if (!frame.linear.Create(temporary, kFrameAllocatorBytes)) {
        m_drawing = nullptr;
        return 0;
    }
    // Set only now that the memory exists, because from here on OpenPass allocates from it.
    m_frame = &frame;
    m_dynamicShadows.BeginFrame();
    manager->BeginFrame(&frame.linear);
    MtTaskList list;
    // If the list cannot be set up, the task passes are left out but the frame goes on: the main
    // thread's own commands are still recorded, merged and replayed.
    const bool listReady = list.Init(temporary, kTaskListBytes);
    DrawTaskWorkerThreadEventHandler handler(manager, &frame.linear);
    frame.handler = &handler;
    // The main thread records into a buffer of its own, since the handler's buffers belong to the
    // workers.
    GXDrawCommandBuffer mainBuffer(manager, &frame.linear);

    auto append = [&](auto* item) {
        // An item that could not be made or appended costs the view that one pass, not the whole
        // frame.
        if (item == nullptr || !list.Append(item, 0)) ++m_report.skippedTasks;
        return item != nullptr;
    };
    const zk_int32 layer = 0;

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
        RecordLightAccumulation(drawState);
        // Without a command system the load level counts as 0, so the dynamic shadows are drawn;
        // at the maximum level they are dropped to save work.
        const zk_int32 loadLevel =
            m_services.drawCommandSystem != nullptr ? m_services.drawCommandSystem->GetLoadLevel() : 0;
        if (drawState->dynamicShadowsSwitch != 0 && loadLevel < DrawCommandSystem::kMaxLoadLevel) {
            const DynamicShadowView* shadowViews = m_dynamicShadows.GetShadowViews();
            const zk_int32 count = m_dynamicShadows.GetShadowViewCount();
            for (zk_int32 i = 0; i < count; ++i) {
                const zk_uint32 stage = kStageFirstDynamicShadow + static_cast<zk_uint32>(i);
                // Views beyond the last reserved stage are left out, because their numbers would
                // run into stages used for something else.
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
            // A reusable cascade keeps the map it already has, unless the services force shadows
            // to be drawn each frame.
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
        // The plane and mask are those the last replay stored in the draw state, so a reflective
        // surface is reflected one view after it is first found.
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
    // sceneCopyRequest also comes from the last replay, so a copy asked for in one view is
    // recorded in the next.
    const bool sceneCopy = drawState->reflectionForced != 0 || drawState->sceneCopyRequest != 0;

    // 12. The scene copy and the another-world target.
    if (sceneCopy || drawState->anotherWorldTargetPresent != 0) {
        if (RaveloDrawPassContext* pass = OpenPass(&mainBuffer, layer, kStageMain, drawState, 0)) {
            if (sceneCopy) {
                pass->SetCommandKey(kSceneCopyPass, 0);
                pass->Callback(&ReplaySceneCopy, 0);
                pass->CloseCommand();
            }
            if (drawState->anotherWorldTargetPresent != 0) {
                pass->SetCommandKey(kAnotherWorldTargetPass, 1);
                pass->Callback(&ReplayNothing, 0);
                pass->CloseCommand();
            }
        }
    }

    // 13. The scene's own two draw calls, then the main thread's keys go to the manager.
    MtTaskContext mainContext{0, 0};
    // These two stages are recorded here on the main thread, before the tasks start, and so do not
    // depend on the task list.
    for (zk_uint32 stage : {kStageSceneFirst, kStageSceneSecond}) {
        RaveloDrawPassContext* pass = OpenPass(&mainBuffer, layer, stage, drawState, 0);
        if (pass == nullptr) continue;
        if (scene != nullptr) scene->Draw(pass, 0xFFFFFFFFu);
        pass->Finish();
    }
    (void)mainContext;
    // Must precede the merge, or everything recorded on the main thread would be missing from the
    // frame.
    mainBuffer.FlushKeys();

    // 14. The pass tasks, then the merge.
    m_report.passesOnWorkers = parallelPasses != 0 && m_services.deferredPath && m_services.workerPool != nullptr;
    if (listReady) RunList(&list, &handler, m_report.passesOnWorkers);
    // Needs every buffer flushed: the main one just above, the workers' in OnThreadEnd.
    manager->Merge();

    // 15 and 16. Replay and reflection feedback.
    Replay(context, drawState);

    // The reflection refresh of the next update reads what the pixel query reported.
    if (drawState->pixelQuerySwitch != 0) drawState->SetReportedPixelCount(drawState->GetPixelQuery().GetResult());

    // 17. The frame ends: every pass context goes, then the frame memory.
    list.Release();
    // Must come before the memory is freed, because the contexts live in it.
    for (RaveloDrawPassContext* pass : frame.passes) pass->~RaveloDrawPassContext();
    frame.passes.clear();
    // From here OpenPass refuses to open a pass until the next view has its memory.
    m_frame = nullptr;
    frame.linear.FreeAll();
    frame.linear.Destroy(temporary);
    // Stored last, after the passes that could point at the old value are gone; the next view
    // drawn with this state uses it as its previous view.
    drawState->previousView = view;
    drawState->hasPreviousView = 1;
    m_drawing = nullptr;
    return lightsFound;
}

// Runs the merged commands and stores what they report in the draw state. It needs the manager's
// merge to be done and m_frame still set, because the runners allocate from the frame memory.
void RaveloDrawSystem::Replay(IDrawContext* context, RaveloDrawScene* drawState) {
    using namespace RaveloDrawSystemDetail;
    GXDrawSceneManager* manager = m_services.drawSceneManager;
    ZKKR::ZKAllocator* temporary = m_services.temporaryAllocator;
    const auto& groups = manager->GetGroups();
    const zk_uint32 groupCount = static_cast<zk_uint32>(groups.size());
    m_report.groupCount = groupCount;

    zk_uint8 found = 0;
    zk_uint8 copyRequest = 0;
    zk_uint32 mask = 0;
    zk_float32 nearest = 3.4028235e38f;
    // Starts from the plane already stored, which is kept if no runner finds a reflection.
    Vector4 plane = drawState->reflectionPlane;
    // Joins the runners' findings: masks are combined and the plane with the smallest distance
    // wins, the first one on a tie. Masks 2 and 4 at distances 12 and 5 give mask 6 and the second
    // plane. The copy request is taken before the early return, so it counts even without a
    // reflection.
    auto gather = [&](const RaveloDrawRunnerContext& runner) {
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
    // All four conditions are needed; if one fails, the merged entries are replayed serially on
    // the main context.
    m_report.parallelReplay = parallelExecution != 0 && m_services.multithreadedRendering && m_services.deferredPath &&
                              commands != nullptr;
    if (m_report.parallelReplay) {
        struct Slot {
            zk_uint64 cost;
            zk_uint32 group;
            DRAW_EXEC_INFO info;
        };
        std::vector<Slot> slots(groupCount);
        for (zk_uint32 g = 0; g < groupCount; ++g) {
            const GXDrawKeyBatch& batch = groups[g];
            // The first entry's key stands for the whole group; an empty group falls back to key
            // 0.
            const zk_uint32 key = batch.count != 0 ? batch.entries[0].key : 0;
            slots[g].cost = drawState->GetGroupSortValue(KeyStage(key), KeyPass(key));
            slots[g].group = g;
            // The batch is referenced and not copied, so the manager's groups must stay unchanged
            // until the replay is finished.
            slots[g].info = DRAW_EXEC_INFO{nullptr, nullptr, &m_frame->linear, &batch, 0};
        }
        std::vector<zk_uint64> costs(groupCount);
        for (zk_uint32 g = 0; g < groupCount; ++g) costs[g] = slots[g].cost;
        std::vector<zk_uint32> order(groupCount);
        OrderGroupsByCost(costs.data(), groupCount, order.data());

        MtTaskList list;
        const bool listReady = list.Init(temporary, kTaskListBytes);
        for (zk_uint32 g : order) {
            Slot& slot = slots[g];
            const zk_uint32 key = groups[g].count != 0 ? groups[g].entries[0].key : 0;
            // Each group gets its own deferred context and runner, so tasks running together share
            // no recording state.
            auto* deferred = listReady ? new (temporary) DrawDeferredContext(commands, context) : nullptr;
            auto* runner = deferred != nullptr
                               ? new (temporary) RaveloDrawRunnerContext(deferred, &m_frame->linear)
                               : nullptr;
            // Both pointers must be in the info before NewItem is given it, or the task would run
            // with nulls.
            slot.info.context = deferred;
            slot.info.runner = runner;
            auto* item = runner != nullptr ? list.NewItem<TMtTaskItem1<RaveloDrawSystem, DRAW_EXEC_INFO>>(
                                                 this, &RaveloDrawSystem::RunDrawExec, slot.info)
                                           : nullptr;
            // The time measured for this group goes into the record GetGroupSortValue reads, so
            // this view's cost orders the next replay.
            MtTaskTimingRing* timing = drawState->GetGroupStatistics(KeyStage(key), KeyPass(key));
            if (item == nullptr || !list.AppendTimed(item, timing, static_cast<zk_uint32>(slot.cost))) {
                // Left out of the replay; nothing of it was recorded.
                if (runner != nullptr) ZKKR::DeleteObject(runner, temporary);
                if (deferred != nullptr) ZKKR::DeleteObject(deferred, temporary);
                // The nulls tell the execution loop below to pass over this slot, whose objects
                // have just been deleted.
                slot.info.context = nullptr;
                slot.info.runner = nullptr;
                ++m_report.droppedGroups;
                continue;
            }
            m_report.execTaskOrder.push_back(g);
        }
        // No thread handler is passed, because these tasks record into deferred contexts and not
        // into key buffers. With parallelPasses off they run on the calling thread but still
        // produce one list per group.
        if (listReady) RunList(&list, nullptr, parallelPasses != 0);
        list.Release();
        // The lists execute in key order, so the frame's stage order holds whatever ran first.
        for (zk_uint32 g = 0; g < groupCount; ++g) {
            Slot& slot = slots[g];
            if (slot.info.runner != nullptr) {
                // Gathered in group order and not in the order the tasks ran, so ties between
                // distances do not depend on thread timing.
                gather(*slot.info.runner);
                ZKKR::DeleteObject(slot.info.runner, temporary);
            }
            if (slot.info.context != nullptr) {
                // The recording is ended and executed before its context is deleted. The runner
                // built on that context has already gone.
                context->ExecuteCommandList(slot.info.context->EndRecording());
                ZKKR::DeleteObject(slot.info.context, temporary);
            }
        }
    } else {
        // A single runner goes through all entries on the main context, so its findings already
        // cover the whole view and one gather is enough.
        RaveloDrawRunnerContext runner(context, &m_frame->linear);
        RaveloDrawCommandRunner replay(manager->GetMergedEntries(), manager->GetMergedCount());
        replay.Run(&runner);
        gather(runner);
    }

    // Written for every view, so a reflection that is no longer seen clears the flag and the mask
    // while the old plane stays stored.
    drawState->reflectionFound = found;
    if (found != 0) drawState->reflectionPlane = plane;
    drawState->sceneCopyRequest = copyRequest;
    drawState->reflectionMask = static_cast<zk_int32>(mask);
}
