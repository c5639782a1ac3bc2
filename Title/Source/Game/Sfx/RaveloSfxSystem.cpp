#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxShaderManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxWindControl.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"  // the lights the system still keeps in the stand-in
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Draw/QualityGovernor.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameApplication.h"

namespace RaveloSfxSystemDetail {
// The quality table's entries the effects follow.
constexpr zk_int32 kDrawDetailEntry = 6;
constexpr zk_int32 kHalfDetailEntry = 13;
// The draw-entity hosts' sizes; every effect node reserves the largest.
constexpr zk_int32 kHostSizes[7] = {136, 60, 72, 232, 156, 56, 40};
// One handle per sampler selector (plain, then two, four and eight samples); none until the
// sampler-state table hands them out.
const SamplerStateDesc* samplerHandles[4] = {nullptr, nullptr, nullptr, nullptr};
}  // namespace RaveloSfxSystemDetail

void RaveloSfxSystem::Step(zk_float32 dt) {
    const GameApplication* app = GetGameApplication();
    if (const QualityGovernor* governor = app != nullptr ? app->GetQualityGovernor() : nullptr) {
        m_halfDetailSwitch = governor->IsFeatureOn(RaveloSfxSystemDetail::kHalfDetailEntry) ? 0 : 1;
        m_drawDetailSwitch = governor->IsFeatureOn(RaveloSfxSystemDetail::kDrawDetailEntry) ? 0 : 1;
    }
    if (const GraphicsConfig* config = GetCurrentGraphicsConfig()) {
        m_view.distanceBias = EffectsLodBias();
        m_sceneTexture = config->effectsQuality > 2 ? 1 : 0;
        // The second view is the water surface's reflection.
        m_view.highQuality = config->waterSurfaceQuality > 2 ? 1 : 0;
        const zk_int32 filtering = config->anisotropicFiltering;
        m_samplerSelector = filtering >= 1 && filtering <= 3 ? filtering : 0;
    }
    SfxSystem::Step(dt);
    StepFadingLights(dt);
}

GXLightManager* RaveloSfxSystem::FindSceneLights() const {
    if (m_sceneLights != nullptr) return m_sceneLights;
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    return draw != nullptr ? &draw->GetLightManager() : nullptr;
}

GXLightBase* RaveloSfxSystem::CreatePointLight() {
    GXLightManager* lights = FindSceneLights();
    GXPointLight* light = lights != nullptr ? lights->CreatePointLight(Vector4{0.0f, 0.0f, 0.0f, 0.0f}) : nullptr;
    if (light == nullptr) return nullptr;
    // Dark until the effect first colours it.
    light->color1 = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    light->color2 = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return light;
}

GXLightBase* RaveloSfxSystem::CreateSpotLight() {
    GXLightManager* lights = FindSceneLights();
    return lights != nullptr ? lights->CreateSpotLight() : nullptr;
}

void RaveloSfxSystem::AttachLight(GXLightBase* light, bool attach) {
    GXLightManager* lights = FindSceneLights();
    if (light == nullptr || lights == nullptr) return;
    if (attach)
        lights->AddLight(light);
    else
        lights->RemoveLight(light);
}

void RaveloSfxSystem::ReleaseLight(GXLightBase* light, zk_float32 fadeTime) {
    if (light == nullptr) return;
    // NaN fades, like 0, end at once.
    if (!(fadeTime > 0.0f)) {
        AttachLight(light, false);
        return;
    }
    light->AddRef();
    if (!m_fadingLights.TryPushBack(FadingLight{light->color1, light->color2, fadeTime, fadeTime, light}))
        EndFade(light);
}

void RaveloSfxSystem::EndFade(GXLightBase* light) {
    AttachLight(light, false);
    light->Unref();
}

void RaveloSfxSystem::StepFadingLights(zk_float32 dt) {
    for (zk_size_t i = 0; i < m_fadingLights.size();) {
        FadingLight& fade = m_fadingLights[i];
        if (fade.timeLeft <= 0.0f) {
            GXLightBase* light = fade.light;
            m_fadingLights.erase(&fade);
            EndFade(light);
            continue;
        }
        const zk_float32 share = fade.timeLeft / fade.duration;
        fade.light->color1 = Vector4{fade.color1.x * share, fade.color1.y * share, fade.color1.z * share,
                                     fade.color1.w * share};
        fade.light->color2 = Vector4{fade.color2.x * share, fade.color2.y * share, fade.color2.z * share,
                                     fade.color2.w * share};
        fade.timeLeft -= dt;
        ++i;
    }
}

void RaveloSfxSystem::Draw(GXDrawCommandList* renderContext, zk_int32 drawArg) {
    LogValue("Draw", drawArg);
    DrawWithFlag(renderContext, drawArg, false);
}

SfxFxDrawEntityHostBuilder* RaveloSfxSystem::CreateHostBuilder() { return new RaveloSfxFxHostBuilder(this); }

zk_int32 RaveloSfxSystem::GetDrawEntitySize() const {
    zk_int32 largest = 0;
    for (zk_int32 size : RaveloSfxSystemDetail::kHostSizes) largest = size > largest ? size : largest;
    return largest;
}

bool RaveloSfxSystem::QueryEnvironment(zk_int32* a, zk_int32* b, zk_int32* c, Vector4* vector) {
    if (a != nullptr) *a = 1;
    if (b != nullptr) *b = 1;
    if (c != nullptr) *c = 0;
    if (vector != nullptr) *vector = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return false;
}

SfxWindControl* RaveloSfxSystem::CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle,
                                                   zk_int32 effectId, zk_uint8 mode) {
    if (allocator == nullptr) return nullptr;
    const SfxParamRecord* record = FindSfxParam(effectId);
    const zk_float32 lingerSeconds = record != nullptr ? static_cast<zk_float32>(record->GetWindValue()) / 30.0f : 0.0f;
    return new (allocator)
        RaveloSfxWindControl(this, handle, GetWindControls(), effectId, lingerSeconds, WindControlMode(mode));
}

void* RaveloSfxSystem::GetSamplerState() { return &RaveloSfxSystemDetail::samplerHandles[m_samplerSelector & 3]; }

SfxFlverModelRenderer* RaveloSfxSystem::CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory =
        allocator->AllocateAligned(sizeof(RaveloSfxFlverModelRenderer), alignof(RaveloSfxFlverModelRenderer));
    return memory != nullptr ? new (memory) RaveloSfxFlverModelRenderer(allocator) : nullptr;
}

SfxFxShaderManager* RaveloSfxSystem::CreateShaderManager(ZKKR::ZKAllocator* allocator) {
    return new RaveloSfxFxShaderManager(allocator);
}

FFX::FXActionHandler* RaveloSfxSystem::CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                                           SfxFxAdapterLink* adapter,
                                                           SfxFxDefaultShaderContext* owner) {
    (void)allocator;
    return new RaveloSfxFxActionHandler(manager, adapter, owner, GetHostBuilder());
}

RaveloSfxSystem::RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap)
    : GameStandIn("RaveloSfxSystem"),
      SfxSystem(sfxHeap),
      m_sfxHeap(sfxHeap),
      m_lights(new SfxStandInLights),
      m_fadingLights(sfxHeap != nullptr ? sfxHeap : ZKKR::GetDefaultHeap()) {
    // The slot controls reach the game's system through the game manager, so the source stays
    // right whichever system the manager holds.
    SfxSlotCtrl::SetSystemSource(&RaveloSfxSystem::FindGameSystem);
    SfxFxSoundOutput::Install(&m_soundOutput);
}

SfxSystem* RaveloSfxSystem::FindGameSystem(bool ready) {
    GameManager* game = GetGameManager();
    RaveloSfxSystem* system = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (system == nullptr || (ready && !system->IsReady())) return nullptr;
    return system;
}

RaveloSfxSystem::~RaveloSfxSystem() {
    if (SfxFxSoundOutput::GetInstalled() == &m_soundOutput) SfxFxSoundOutput::Install(nullptr);
    for (FadingLight& fade : m_fadingLights) EndFade(fade.light);
    m_fadingLights.clear();
}

void RaveloSfxSystem::Start(const SfxSystemStartRecord& record) {
    m_record = record;
    Log("Start");
    if (m_sfxHeap == nullptr || SfxSystem::IsLibraryStarted()) return;
    if (!SfxSystem::Initialize(record)) Log("InitializeFailed");
}

void RaveloSfxSystem::Stop() {
    Log("Stop");
    SfxSystem::DeleteAllEffects();
}

void RaveloSfxSystem::CleanUp() {
    Log("CleanUp");
    SfxSystem::ClearWindControls();
}

void RaveloSfxSystem::BeginLoad() {
    Log("BeginLoad");
    SfxSystem::LoadBinders();
}

void RaveloSfxSystem::Tick() {
    Log("Tick");
    Step(0.0f);
}

void RaveloSfxSystem::End() {
    Log("End");
    SfxSystem::ReleaseBinders();
}

void RaveloSfxSystem::Leave() {
    Log("Leave");
    SfxSystem::Flush();
}

bool RaveloSfxSystem::IsEffectLibraryStarted() const {
    return SfxSystem::GetManager() != nullptr && FFX::IsSystemStarted();
}

FFX::FXManager* RaveloSfxSystem::GetEffectManager() const {
    return SfxSystem::GetManager() != nullptr ? SfxSystem::GetManager()->GetLibraryManager() : nullptr;
}

zk_int32 RaveloSfxSystem::GetEffectCount() const {
    const FFX::FXManager* manager = GetEffectManager();
    return manager != nullptr ? manager->GetInstanceCount() : 0;
}

void RaveloSfxSystem::BeginFrame() {
    Log("BeginFrame");
    SfxSystem::BeginFrame();
}

void RaveloSfxSystem::Frame(zk_float32 dt, MtTaskWorkerPool* pool) {
    (void)pool;
    Log("Frame", dt);
    Step(dt);
}

void RaveloSfxSystem::SetDemoSuspended(bool on) {
    LogValue("SetDemoSuspended", on ? 1 : 0);
    SfxSystem::SetCutsceneMode(on);
}

void RaveloSfxSystem::SetCameraMatrix(const Matrix44& matrix) {
    Log("SetCameraMatrix");
    SfxSystem::SetCamera(matrix);
}

