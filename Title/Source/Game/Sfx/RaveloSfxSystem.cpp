/*
 * Runs the game's effect system on top of SfxSystem. Frame and Tick lead to Step, which copies the
 * quality settings into the system's switches, steps the effects and then fades out released
 * lights. The constructor installs the sound output and model source that the framework uses, and
 * the destructor takes them out; Start initializes the system and fills the four sampler states,
 * of which Step selects one. The Create methods give the framework the game's own builders,
 * managers and renderer. Lights enter and leave the scene through whichever manager
 * FindSceneLights returns.
 */
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Platform/D3D9/D3D9.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Title/Source/Game/Sfx/RaveloSfxFlverModelRenderer.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxShaderManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxWindControl.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Draw/QualityGovernor.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace RaveloSfxSystemDetail {
// The quality table's entries the effects follow.
constexpr zk_int32 kDrawDetailEntry = 6;
constexpr zk_int32 kHalfDetailEntry = 13;
// The draw-entity hosts' sizes; every effect node reserves the largest.
constexpr zk_int32 kHostSizes[7] = {136, 60, 72, 232, 156, 56, 40};
// The sampler states' descriptions (words 2 and 3 of the table's five): linear filters with
// address wrap and one sample, then the same with anisotropic minification (the minification code
// 2 becomes 3) and at most 2, 4 and 8 samples.
constexpr zk_uint32 kPlainFilterWord = 0x252400D0u;
constexpr zk_uint32 kPlainSampleWord = 0x100000u;
// Bits 20-22 hold the minification code. Clearing bit 22 and setting 20 and 21 makes it 3 whatever
// it was before, so 0x252400D0 becomes 0x253400D0.
constexpr zk_uint32 kAnisotropicFilterWord = (kPlainFilterWord & ~(1u << 22)) | (1u << 20) | (1u << 21);
constexpr zk_uint32 kSampleLimits[3] = {2, 4, 8};

// The device's anisotropy limit; 1 without a device or its capabilities. Asked of the adapter,
// not of the device, which only the draw lock's holder may call during a frame.
zk_uint32 DeviceAnisotropyLimit() {
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    IDirect3D9* d3d = device != nullptr ? device->GetD3D() : nullptr;
    D3DCAPS9 caps{};
    // The tests run left to right, so the capabilities are read only after the call succeeded. A
    // reported limit of 0 becomes 1, which keeps Initialize from ever setting a limit of 0.
    if (d3d == nullptr || FAILED(d3d->GetDeviceCaps(device->GetAdapterIndex(), D3DDEVTYPE_HAL, &caps)) ||
        caps.MaxAnisotropy < 1)
        return 1;
    return caps.MaxAnisotropy;
}
}  // namespace RaveloSfxSystemDetail

void RaveloSfxSystem::Step(zk_float32 dt) {
    const GameApplication* app = GetGameApplication();
    if (const QualityGovernor* governor = app != nullptr ? app->GetQualityGovernor() : nullptr) {
        // The switches are inverted: a feature that is on gives 0. Without a governor both keep
        // their last values.
        m_halfDetailSwitch = governor->IsFeatureOn(RaveloSfxSystemDetail::kHalfDetailEntry) ? 0 : 1;
        m_drawDetailSwitch = governor->IsFeatureOn(RaveloSfxSystemDetail::kDrawDetailEntry) ? 0 : 1;
    }
    if (const GraphicsConfig* config = GetCurrentGraphicsConfig()) {
        m_view.distanceBias = EffectsLodBias();
        m_sceneTexture = config->effectsQuality > 2 ? 1 : 0;
        // The second view is the water surface's reflection.
        m_view.highQuality = config->waterSurfaceQuality > 2 ? 1 : 0;
        const zk_int32 filtering = config->anisotropicFiltering;
        // Values outside 1 to 3 fall back to 0, the plain filter; a setting of 5 selects state 0
        // and not state 3.
        m_samplerSelector = filtering >= 1 && filtering <= 3 ? filtering : 0;
    }
    // The settings above are in place before the effects step. Lights released during this call
    // get their first fade step in the same frame.
    SfxSystem::Step(dt);
    StepFadingLights(dt);
}

GXLightManager* RaveloSfxSystem::FindSceneLights() const {
    // A manager set on this system wins over the draw system's.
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

// The manager is looked up on each call, and without one nothing happens, so a light can be
// released after the scene's manager is gone.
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
        // No reference has been taken on this path, so the light is only detached; EndFade would
        // drop one too many.
        AttachLight(light, false);
        return;
    }
    // The list holds its own reference, so the light lives through its fade even if the caller
    // lets go. If the list cannot grow, EndFade removes the light at once and gives that reference
    // back.
    light->AddRef();
    if (!m_fadingLights.TryPushBack(FadingLight{light->color1, light->color2, fadeTime, fadeTime, light}))
        EndFade(light);
}

void RaveloSfxSystem::EndFade(GXLightBase* light) {
    // Detached first, because the Unref may drop the last reference.
    AttachLight(light, false);
    light->Unref();
}

// Scales both colours from their values at release, not from the current ones, so the fade is
// linear. With a fade of 1 second and steps of 0.5, the light shows full colour, then half, and is
// removed in the third step.
void RaveloSfxSystem::StepFadingLights(zk_float32 dt) {
    for (zk_size_t i = 0; i < m_fadingLights.size();) {
        FadingLight& fade = m_fadingLights[i];
        if (fade.timeLeft <= 0.0f) {
            // The pointer is copied out before the erase, after which the reference no longer
            // names this fade. The index stays put, because the next fade moves into this place.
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

// Gives the largest entry of the table, 232 bytes, so that any of the listed hosts fits.
zk_int32 RaveloSfxSystem::GetDrawEntitySize() const {
    zk_int32 largest = 0;
    for (zk_int32 size : RaveloSfxSystemDetail::kHostSizes) largest = size > largest ? size : largest;
    return largest;
}

// Each output may be null and is then skipped. The answers are constant, and the return is false
// even though the outputs were written.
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
    // The record's wind value is divided by 30 to give seconds, so 45 becomes 1.5. An effect
    // without a record does not linger.
    const zk_float32 lingerSeconds = record != nullptr ? static_cast<zk_float32>(record->GetWindValue()) / 30.0f : 0.0f;
    return new (allocator)
        RaveloSfxWindControl(this, handle, GetWindControls(), effectId, lingerSeconds, WindControlMode(mode));
}

// Returns the address of the slot, not the handle in it, so the result is non-null even when the
// slot is empty. The mask keeps the index within the four slots.
void* RaveloSfxSystem::GetSamplerState() { return &m_samplerStates[m_samplerSelector & 3]; }

bool RaveloSfxSystem::Initialize(const SfxSystemStartRecord& settings) {
    using namespace RaveloSfxSystemDetail;
    if (!SfxSystem::Initialize(settings)) return false;
    SamplerStateTable* table = m_samplerTable;
    if (table == nullptr) {
        DrawSystem* draw = DrawSystem::GetCurrent();
        table = draw != nullptr ? draw->GetSamplerStateTable() : nullptr;
    }
    // Missing sampler states do not make the start fail; the slots are simply left unfilled.
    if (table == nullptr) return true;
    SamplerStateDesc description{};
    description.words[2] = kPlainFilterWord;
    description.words[3] = kPlainSampleWord;
    m_samplerStates[0] = table->GetHandle(description);
    const zk_uint32 limit = DeviceAnisotropyLimit();
    description.words[2] = kAnisotropicFilterWord;
    for (zk_int32 i = 0; i < 3; ++i) {
        // Each level is capped by the device: a limit of 4 gives 2, 4 and 4 for states 1 to 3, and
        // a limit of 16 gives 2, 4 and 8. The one description is reused, so its other words carry
        // over.
        description.SetMaxAnisotropy(limit < kSampleLimits[i] ? limit : kSampleLimits[i]);
        m_samplerStates[i + 1] = table->GetHandle(description);
    }
    return true;
}

void RaveloSfxSystem::Finalize() {
    // The base finalizes first, so the handles can still be read while it does.
    SfxSystem::Finalize();
    // The table keeps its descriptions for its own life; the system only lets go of its handles.
    for (const SamplerStateDesc*& handle : m_samplerStates) handle = nullptr;
}

// Gives the handle itself, unlike GetSamplerState, and null for an index outside 0 to 3.
const SamplerStateDesc* RaveloSfxSystem::GetSamplerStateHandle(zk_int32 i) const {
    return i >= 0 && i < 4 ? m_samplerStates[i] : nullptr;
}

zk_int32 RaveloSfxSystem::GetSamplerStateCount() const {
    zk_int32 count = 0;
    for (const SamplerStateDesc* handle : m_samplerStates) count += handle != nullptr ? 1 : 0;
    return count;
}

SfxFlverModelRenderer* RaveloSfxSystem::CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory =
        allocator->AllocateAligned(sizeof(RaveloSfxFlverModelRenderer), alignof(RaveloSfxFlverModelRenderer));
    // Placement new does not test its address, so a failed allocation has to be caught here.
    return memory != nullptr ? new (memory) RaveloSfxFlverModelRenderer(allocator) : nullptr;
}

SfxFxShaderManager* RaveloSfxSystem::CreateShaderManager(ZKKR::ZKAllocator* allocator) {
    return new RaveloSfxFxShaderManager(allocator);
}

FFX::FXActionHandler* RaveloSfxSystem::CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                                           SfxFxAdapterLink* adapter,
                                                           SfxFxDefaultShaderContext* owner) {
    (void)allocator;
    // The handler works with the system's current host builder, so that builder must outlive it.
    return new RaveloSfxFxActionHandler(manager, adapter, owner, GetHostBuilder());
}

// Without an effect heap the fade list uses the default heap, so the object is still usable,
// though Start then initializes nothing.
RaveloSfxSystem::RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap)
    : GameStandIn("RaveloSfxSystem"),
      SfxSystem(sfxHeap),
      m_sfxHeap(sfxHeap),
      m_fadingLights(sfxHeap != nullptr ? sfxHeap : ZKKR::GetDefaultHeap()) {
    // The slot controls reach the game's system through the game manager, so the source stays
    // right whichever system the manager holds.
    SfxSlotCtrl::SetSystemSource(&RaveloSfxSystem::FindGameSystem);
    SfxFxSoundOutput::Install(&m_soundOutput);
    SfxFxModelSource::Install(&m_modelSource);
}

SfxSystem* RaveloSfxSystem::FindGameSystem(bool ready) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* system = game != nullptr ? game->GetSfxSystem() : nullptr;
    // With ready set, a system that exists but is not ready counts as missing.
    if (system == nullptr || (ready && !system->IsReady())) return nullptr;
    return system;
}

RaveloSfxSystem::~RaveloSfxSystem() {
    // Only this system's own objects are uninstalled, so a system constructed later keeps its
    // installation when an earlier one is destroyed.
    if (SfxFxSoundOutput::GetInstalled() == &m_soundOutput) SfxFxSoundOutput::Install(nullptr);
    if (SfxFxModelSource::GetInstalled() == &m_modelSource) SfxFxModelSource::Install(nullptr);
    // Lights still fading are detached and their references returned. A manager held in
    // m_sceneLights must therefore still be alive here.
    for (FadingLight& fade : m_fadingLights) EndFade(fade.light);
    m_fadingLights.clear();
}

void RaveloSfxSystem::Start(const SfxSystemStartRecord& record) {
    m_record = record;
    Log("Start");
    // The record is stored even when this returns early, so a second Start while the library runs
    // replaces m_record without initializing again.
    if (m_sfxHeap == nullptr || SfxSystem::IsLibraryStarted()) return;
    if (!Initialize(record)) Log("InitializeFailed");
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
    // A step of zero time leaves running fades where they are but still removes those that have
    // already run out.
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
    // Both are needed: the library may be running without this system having a manager.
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
    // The qualified name reaches the base's method; without it this would call itself without end.
    SfxSystem::BeginFrame();
}

// The worker pool is not used; the step is called directly from here.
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

