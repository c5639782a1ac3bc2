// The application's Sfx system: the framework's system with the application's hooks (the quality
// governor and graphics configuration read each step, the draw-entity size, the environment query,
// wind controls, sampler states and the game's action handler) and the game manager's hooks, each
// logged to the game call log under "RaveloSfxSystem". Main thread only.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxModelSource.h"
#include "Title/Source/Game/Sfx/RaveloSfxSoundOutput.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

namespace FFX {

class FXActionHandler;
class FXEffectInstance;
class FXManager;

}  // namespace FFX

class GXDrawCommandList;
class GXLightBase;
class SamplerStateDesc;
class SamplerStateTable;
class GXLightManager;
class MtTaskWorkerPool;
class SfxWindControl;

class RaveloSfxSystem : public GameStandIn, public SfxSystem {
public:
    explicit RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap);
    ~RaveloSfxSystem() override;

    // ---- The application form's hooks.
    // Reads the quality switches and the graphics configuration, then the base step, then fades
    // the released lights.
    void Step(zk_float32 dt) override;
    // Logged, then the base draw (the scene's effect switch is not reachable yet: flag false).
    void Draw(GXDrawCommandList* renderContext, zk_int32 drawArg) override;
    zk_int32 GetDrawEntitySize() const override;
    bool QueryEnvironment(zk_int32* a, zk_int32* b, zk_int32* c, Vector4* vector) override;
    SfxWindControl* CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle, zk_int32 effectId,
                                      zk_uint8 mode) override;
    // The handle of the sampler selector's sampler state (see the sampler states below).
    void* GetSamplerState() override;
    // The application's model renderer, over its FLVER model data and model control.
    SfxFlverModelRenderer* CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator) override;
    // The application's shader manager, with the game's own programs.
    SfxFxShaderManager* CreateShaderManager(ZKKR::ZKAllocator* allocator) override;
    // The application's action handler: the game's hosts (20000 to 20006) and the framework's.
    FFX::FXActionHandler* CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                              SfxFxAdapterLink* adapter, SfxFxDefaultShaderContext* owner) override;
    zk_uint8 GetSceneTextureByte() const { return m_sceneTexture; }
    // The game's host kinds with the framework's.
    SfxFxDrawEntityHostBuilder* CreateHostBuilder() override;

    // ---- The effects' lights. A made light is listed in the scene's light list, which holds its
    // reference (the caller takes its own); none without a scene list. Attaching lists the light
    // again, detaching takes it off. A release with a fade of 0 or less takes the light off at
    // once; a longer one keeps a reference and dims both colours linearly to 0 over the fade, the
    // light coming off the list at the first step whose time left is 0 or less.
    GXLightBase* CreatePointLight() override;
    GXLightBase* CreateSpotLight() override;
    void ReleaseLight(GXLightBase* light, zk_float32 fadeTime) override;
    void AttachLight(GXLightBase* light, bool attach) override;
    // The scene list the lights go to; null (the default) takes the renderer's.
    void SetSceneLights(GXLightManager* lights) { m_sceneLights = lights; }
    zk_size_t GetFadingLightCount() const { return m_fadingLights.size(); }
    zk_int32 GetSamplerSelector() const { return m_samplerSelector; }

    // ---- The effects' sampler states: four handles of the sampler-state table, taken after the
    // framework's set-up succeeded and let go at Finalize. Handle 0 filters linearly with one
    // sample; handles 1 to 3 filter anisotropically with at most 2, 4 and 8 samples, as far as the
    // device's limit allows. The sampler selector (0 to 3, from the graphics configuration) picks
    // the one the draw uses.
    bool Initialize(const SfxSystemStartRecord& settings) override;
    void Finalize() override;
    // Handle i (null before Initialize, after Finalize, for i outside 0..3, or when the table had
    // no room).
    const SamplerStateDesc* GetSamplerStateHandle(zk_int32 i) const;
    // The handles the system holds.
    zk_int32 GetSamplerStateCount() const;
    // The table the handles come from; null (the default) takes the current draw system's.
    void SetSamplerStateTable(SamplerStateTable* table) { m_samplerTable = table; }
    // The wind mode a new wind control is made with.
    static zk_uint8 WindControlMode(zk_uint8 mode) { return (mode & 0x80) != 0 ? 3 : mode; }

    // ---- The game manager's hooks: Start initialises the system, BeginLoad loads its binders,
    // Tick and Frame step it, End releases the binders, Leave flushes it, Stop deletes its effects
    // and CleanUp its wind controls; the destructor finalises it.
    void Start(const SfxSystemStartRecord& record);
    void Stop();
    // The library's environment is up and this system's manager runs on it.
    bool IsEffectLibraryStarted() const;
    // The manager's live instance blocks (0 while it does not run).
    zk_int32 GetEffectCount() const;
    void CleanUp();
    void BeginLoad();
    // The system's ready byte (a test's stand-in answers can hold it back).
    bool IsReady() const;
    void Tick();
    void End();
    void Leave();
    void BeginFrame();
    void Frame(zk_float32 dt, MtTaskWorkerPool* pool);
    // The origin shift reaches no effect (logged only).
    void Shift(const zk_float32* vector) {
        (void)vector;
        Log("Shift");
    }
    // The game manager's system (null without one, or, with ready set, while it is not ready):
    // where the slot controls find the game's effects.
    static SfxSystem* FindGameSystem(bool ready);
    // The framework's part of the system.
    const SfxSystem& GetSfxSystem() const { return *this; }
    SfxSystem& GetSfxSystem() { return *this; }
    const SfxSystemStartRecord& GetStartRecord() const { return m_record; }
    // A cut-scene puts the effects into cut-scene mode and tells of its cut changes.
    void SetDemoSuspended(bool on);
    void NotifyCutChanged() { Log("NotifyCutChanged"); }
    // The camera the effects are drawn for.
    void SetCameraMatrix(const Matrix44& matrix);
    // The manager the effects live in (null while it does not run).
    FFX::FXManager* GetEffectManager() const;

    // ---- Still stood in: the switch byte (the bullets, the hit reactions and the character
    // effect routines make effects only while it is 1).
    zk_uint8 GetSwitchByte() const { return m_switchByte; }
    void SetSwitchByte(zk_uint8 value) { m_switchByte = value; }

private:
    struct FadingLight {
        Vector4 color1;
        Vector4 color2;
        zk_float32 duration;
        zk_float32 timeLeft;
        GXLightBase* light;
    };
    GXLightManager* FindSceneLights() const;
    void StepFadingLights(zk_float32 dt);
    // Takes the light off the scene list and drops the reference the fade held.
    void EndFade(GXLightBase* light);

    ZKKR::ZKAllocator* m_sfxHeap;
    SfxSystemStartRecord m_record{};
    zk_uint8 m_sceneTexture = 0;
    zk_int32 m_samplerSelector = 0;
    SamplerStateTable* m_samplerTable = nullptr;
    const SamplerStateDesc* m_samplerStates[4] = {nullptr, nullptr, nullptr, nullptr};
    zk_uint8 m_switchByte = 1;
    GXLightManager* m_sceneLights = nullptr;
    // Installed for the effects' sounds and the effect binders' models while this system lives.
    RaveloSfxSoundOutput m_soundOutput;
    RaveloSfxModelSource m_modelSource;
    ZKUT::PODVector<FadingLight> m_fadingLights;
};
