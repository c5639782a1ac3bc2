// The one object through which the game uses effects. Initialize starts the effect library and
// the system's lists; Step runs the set-up states (0 start, 1 manager and wind set-up, 2 binder
// loads, 3 wait for the binders, 4 shader programs, then the ready byte) and, in state 5, the
// per-frame update and the lazy unload of unused effect data; CreateSfx makes effects by id at a
// placement; Draw records the draw groups' set-up callbacks and the effects' draw. Application
// forms override the virtual hooks (quality, lights, scene textures, samplers). Main thread only.
// A frame's update is O(live effects); creation is the library's cost plus O(log ids).
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxSystemPassInterface.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXActionHandler;
class FXActionHandlerPreprocessor;
class FXBasicActionHandler;
class FXEffectInstance;
class FXManager;
class FXSfxCtrl;
struct FXParamList;
}  // namespace FFX
namespace FX4CG {
class FXCGDrawPass;
class FXCGSfxCtrl;
}

class GXDrawCommandList;
class GXDrawExecContext;
class GXLightBase;
class LiveResourceManager;
class ResourceObjectRef;
class SfxBinderResourceObject;
class SfxEffectColourControllers;
class SfxFlverModelRenderer;
class SfxFxActionHandlerPreprocessor;
class SfxFxHostBuilder;
class SfxFxDrawEntityHostBuilder;
class SfxFxAdapterLink;
class SfxFxDefaultShaderContext;
class SfxFxManagerBase;
class SfxFxResourceManager;
class SfxFxShaderManager;
class SfxFxWindField;
class SfxParamTableList;
class SfxResourceManager;
class SfxTimedFadeList;
class SfxWindControl;
class SfxWindControlList;
struct SfxDrawHolder;
struct SfxParamRecord;
struct SfxShaderContextRecord;

// What Initialize copies: the two binder path lists (effect binders, then the shader binder), the
// application's model resource factory, the renderer's draw-group ids by position (groups 0, 1, 2,
// 4, 5, 6 and 3 get set-up callbacks, 3 is also the update's replay group, 7 gets none), the two
// switches (highQuality has no reader in the framework; capture keeps every entity of draw groups
// 5 and 6 out of the draw) and the update's command-buffer size in bytes.
struct SfxSystemStartRecord {
    const zk_wchar* const* effectPaths = nullptr;
    const zk_wchar* const* shaderPaths = nullptr;
    zk_int32 effectPathCount = 0;
    zk_int32 shaderPathCount = 0;
    void* modelFactory = nullptr;
    zk_int32 renderLayers[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    zk_uint8 highQuality = 0;
    zk_uint8 capture = 0;
    zk_int32 size = 0x100000;
};

// What every effect root and the draw pass read of the system's view, refreshed by every update.
struct SfxViewRecord {
    Vector4 referencePosition{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 distanceBias = 0.0f;
    zk_uint8 detailDivisor = 0;
    zk_uint8 reducedDetail = 0;
    zk_uint8 highQuality = 0;
};

class SfxSystem : public SfxSystemPassInterface {
public:
    static constexpr zk_int32 kMaxHandlerCalls = 128;
    static constexpr zk_uint32 kMaxDetailLevel = 11;
    static constexpr zk_int32 kShaderConstantCount = 10;
    static constexpr zk_float32 kSweepSeconds = 5.0f;
    static constexpr zk_float32 kFrameSeconds = 0.033f;
    static constexpr zk_int32 kWindSlots = 200;
    // The wind field's slots before it is resized to kWindSlots.
    static constexpr zk_int32 kInitialWindSlots = 16;
    static constexpr zk_int32 kResourceBuckets = 109;
    static constexpr zk_uint32 kSmallObjectSize = 10240;
    static constexpr zk_int32 kTemporaryHeap = 14;

    explicit SfxSystem(ZKKR::ZKAllocator* allocator);
    SfxSystem(const SfxSystem&) = delete;
    SfxSystem& operator=(const SfxSystem&) = delete;
    ~SfxSystem() override;

    // ---- The virtual interface, in slot order.
    // False (and nothing kept) when a part cannot be made.
    virtual bool Initialize(const SfxSystemStartRecord& settings);
    virtual void Finalize();
    virtual void LoadBinders();
    virtual void ReleaseBinders();
    virtual void Step(zk_float32 dt);
    // Only once ready and with a manager; the base passes flag false.
    virtual void Draw(GXDrawCommandList* renderContext, zk_int32 drawArg);
    virtual void OnPointerHook(void* value);
    virtual void RemoveEffectEntry(zk_int32 key);
    virtual zk_int32 GetDrawEntitySize() const;
    virtual bool QueryEnvironment(zk_int32* a, zk_int32* b, zk_int32* c, Vector4* vector);
    virtual FFX::FXActionHandler* CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                                      SfxFxAdapterLink* adapter, SfxFxDefaultShaderContext* owner);
    virtual void* ResolveSceneTexture(IDrawContext* drawContext);
    virtual void* GetSceneTexture();
    virtual void* GetSceneTexture2();
    virtual bool GetSceneLight(zk_int32 index, Vector4* position, Vector4* colour, void* record);
    virtual GXLightBase* CreatePointLight();
    virtual void ReleaseLight(GXLightBase* light, zk_float32 fadeTime);
    virtual void AttachLight(GXLightBase* light, bool attach);
    virtual GXLightBase* CreateSpotLight();
    virtual void ReleaseSpotLight(GXLightBase* light, zk_float32 fadeTime);
    virtual void AttachSpotLight(GXLightBase* light, bool attach);
    // The model renderer of a model appearance, on the allocator (none without one): the neutral
    // renderer here, which draws nothing.
    virtual SfxFlverModelRenderer* CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator);
    virtual zk_int32 GetTextureSlot(const zk_wchar* parameterName, zk_int32* kind);
    virtual SfxFxShaderManager* CreateShaderManager(ZKKR::ZKAllocator* allocator);
    virtual SfxWindControl* CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle,
                                              zk_int32 effectId, zk_uint8 mode);
    // Colour and a record of 12 signed 16-bit values and a word (count of 13 values in record).
    virtual zk_int32 GetAreaLight(Vector4* colour, zk_int16* record, const Vector4& position);
    virtual void* GetSamplerState();

    // ---- Effects. outHandle holds the new effect, or is emptied: false while suspended, without a
    // manager, or when no binder holds the id.
    // The handle is bound to this system.
    bool CreateSfx(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const PosQuat& placement,
                   zk_uint32 category, zk_uint8 windMode, bool secondViewHidden);
    // The 4x4 matrix (translation in the last row) as a placement.
    bool CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const Matrix44& matrix,
                           zk_uint32 category, zk_uint8 windMode, bool secondViewHidden);
    // CreateSfx, then the handle's FadeIn.
    bool CreateSfxWithFadeIn(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const PosQuat& placement,
                             zk_float32 fadeInSeconds, zk_uint32 category, zk_uint8 windMode);
    void BeginFrame();
    void Flush();
    void SetFocus(const Vector4& position);
    void SetCamera(const Matrix44& matrix);
    Matrix44 GetCameraMatrix() const;
    void SetDetailLevel(zk_uint32 level);
    void RequestExtraUpdate() { m_extraUpdate = 1; }
    bool AddShaderConstant(zk_uint8 stage, zk_uint8 reg, const Vector4& value);
    bool GetShaderConstant(zk_int32 index, zk_uint8* stage, zk_uint8* reg, Vector4* value) const;
    bool AddSfxParamTable(const void* data, zk_uint32 size);
    const SfxParamRecord* FindSfxParam(zk_int32 effectId) const;
    // A fade-out of the handle's effect: time left delay + fade over the last fade seconds; the
    // root goes once done with endWhenDone. False without the list or memory.
    bool ScheduleFade(const FX4CG::FXCGSfxCtrl& handle, zk_float32 delay, zk_float32 fade, const void* owner,
                      bool endWhenDone);
    // Alpha 0 to 255 over fade seconds; the effect goes on.
    bool ScheduleFadeIn(const FX4CG::FXCGSfxCtrl& handle, zk_float32 fade);
    // A timed fade entry has the owner.
    bool HasPendingFade(const void* owner) const;
    // Sends the effect a record with the reference position and the start offset.
    void SetStartOffset(FX4CG::FXCGSfxCtrl& handle, zk_float32 seconds);
    // The root's colour mode byte; mode 2 makes the root's light colour and area-light vectors.
    void SetColourMode(FX4CG::FXCGSfxCtrl& handle, zk_uint8 mode);
    SfxTimedFadeList* GetFades() const { return m_fades; }
    SfxEffectColourControllers* GetColourControllers() const { return m_colourControllers; }
    void SetCutsceneMode(bool on);
    void DeleteAllEffects();
    void ClearWindControls();
    void NoteEffectRootDestroyed(zk_int32 effectId);

    // ---- State.
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SfxFxManagerBase* GetManager() const { return m_manager; }
    SfxResourceManager* GetResourceManager() const { return m_resources; }
    SfxFxResourceManager* GetFxResourceManager() const { return m_fxResources; }
    SfxParamTableList* GetParamTables() const { return m_paramTables; }
    SfxWindControlList* GetWindControls() const { return m_windControls; }
    SfxFxWindField* GetWindField() const { return m_windField; }
    const SfxSystemStartRecord& GetSettings() const { return m_settings; }
    const SfxViewRecord& GetViewRecord() const { return m_view; }
    const Vector4& GetReferencePosition() const { return m_referencePosition; }
    zk_int32 GetStateNumber() const { return m_state; }
    bool IsReady() const { return m_ready != 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    bool IsLibraryStarted() const { return m_libraryStarted != 0; }
    bool AreBindersRequested() const { return m_bindersRequested != 0; }
    // The manager whose load ledger counts the binders' loads and names their failures (the
    // game's resource manager), set before the binders are made; null: the system's own.
    void SetLoadLedger(LiveResourceManager* ledger) { m_loadLedger = ledger; }
    zk_uint8 GetRawDetailLevel() const override { return m_rawDetail; }
    zk_uint8 GetDrawDetailSwitch() const { return m_drawDetailSwitch; }
    zk_int32 GetShaderConstantCount() const { return m_shaderConstantCount; }
    zk_int32 GetBinderCount() const { return static_cast<zk_int32>(m_binders.size()); }
    SfxBinderResourceObject* GetBinder(zk_int32 index) const { return m_binders[static_cast<zk_size_t>(index)]; }
    // The binders whose load state is state (kResourceLoadLoaded, kResourceLoadFailed...).
    zk_int32 CountBindersInState(zk_int32 state) const;
    // The use count and idle sweeps of an id; false when the table has no entry.
    bool GetEffectUse(zk_int32 effectId, zk_int32* useCount, zk_uint8* idleSweeps) const;
    zk_float32 GetSweepClock() const { return m_sweepClock; }
    // Handler calls of the last Step.
    zk_int32 GetLastHandlerCalls() const { return m_lastHandlerCalls; }
    // Set-up callbacks replayed so far and the render context of the last one.
    zk_int32 GetDrawCallbacks() const { return m_drawCallbacks; }
    const GXDrawCommandList* GetLastCallbackContext() const { return m_lastCallbackContext; }

    // ---- What the passes and the render-state routines read (SfxSystemPassInterface).
    const zk_int32* GetDrawGroupIds() const override { return m_settings.renderLayers; }
    zk_float32 GetDistanceBias() const override { return m_view.distanceBias; }
    zk_uint8 GetHighQualityByte() const override { return m_view.highQuality; }
    zk_uint8 GetSwitchB() const override { return m_settings.capture; }
    bool FindSecondViewByte(zk_int32 effectId, zk_uint8* secondView) const override;
    // GetSamplerState's handle, GetSceneTexture's and ResolveSceneTexture's textures.
    const SamplerStateDesc* const* GetSamplerHandle() override;
    ZKGR::ZKTextureBase* GetSceneTextureObject() override;
    SfxFxDefaultShaderContext* GetDefaultShaderContext() const override;
    ZKGR::ZKTextureBase* ResolveSceneTextureFor(IDrawContext* drawContext) override;

    // The draw context the update's commands and the draw's entities read (made in state 1).
    const FX4CG::FXCGDrawContext* GetDrawContext() const { return m_drawContext; }
    SfxFxDrawEntityHostBuilder* GetHostBuilder() const { return m_hosts; }

protected:
    // The builder of the hosts the action handlers ask for (made once, at set-up).
    virtual SfxFxDrawEntityHostBuilder* CreateHostBuilder();
    // One state's handler; may change the state number and set the run-again byte.
    virtual void RunStateHandler(zk_int32 state, zk_float32 dt);
    void Advance() {
        ++m_state;
        m_runAgain = 1;
    }
    void SetRunAgain() { m_runAgain = 1; }
    // The shared Draw with the flag the application form gives.
    void DrawWithFlag(GXDrawCommandList* renderContext, zk_int32 drawArg, bool flag);
    void UpdateFrame(zk_float32 dt);

    zk_uint8 m_halfDetailSwitch = 0;
    zk_uint8 m_drawDetailSwitch = 0;
    SfxViewRecord m_view;

private:
    static void DrawCallback(GXDrawExecContext* context, zk_uintptr system, zk_uintptr renderContext);
    void SetUpManager();
    void DeleteDrawRecords();
    void RequestBinderLoads();
    bool BindersSettled() const;
    // The wind, fade and colour lists' update and, unless suspended, the manager's with the pass.
    void UpdateLists(zk_float32 dt, FX4CG::FXCGDrawPass* pass);
    void SweepEffectUse();
    void ClearFrameState();
    void FreeNameLists();

    ZKKR::ZKAllocator* m_allocator;
    SfxFxManagerBase* m_manager = nullptr;
    FX4CG::FXCGDrawContext* m_drawContext = nullptr;
    SfxShaderContextRecord* m_shaderRecord = nullptr;
    SfxDrawHolder* m_holder = nullptr;
    // The walk the draw context belongs to: this system and the render context of the callback
    // last replayed (none while updating).
    SfxDrawPair m_pair;
    SfxFxActionHandlerPreprocessor* m_preprocessor = nullptr;
    // What the action handlers build the nodes' draw-entity hosts with.
    SfxFxDrawEntityHostBuilder* m_hosts = nullptr;
    FFX::FXActionHandlerPreprocessor* m_previousPreprocessor = nullptr;
    zk_uint8 m_suspended = 1;
    SfxFxWindField* m_windField = nullptr;
    SfxResourceManager* m_resources = nullptr;
    LiveResourceManager* m_loadLedger = nullptr;
    SfxFxResourceManager* m_fxResources = nullptr;
    zk_uint8 m_libraryStarted = 0;
    zk_uint8 m_bindersRequested = 0;
    zk_uint8 m_ready = 0;
    std::vector<SfxBinderResourceObject*> m_binders;
    // The system's hold on each binder while its loads are requested (one per binder).
    ResourceObjectRef* m_binderHolds = nullptr;
    SfxSystemStartRecord m_settings;
    void* m_modelFactory = nullptr;
    SfxTimedFadeList* m_fades = nullptr;
    SfxParamTableList* m_paramTables = nullptr;
    SfxEffectColourControllers* m_colourControllers = nullptr;
    Vector4 m_focus{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 m_focusSet = 0;
    XorShiftRandom m_random{XorShiftRandom::kDefaultSeed};
    std::vector<std::vector<zk_wchar>> m_effectNames;
    std::vector<std::vector<zk_wchar>> m_shaderNames;
    struct ShaderConstant {
        zk_uint8 reg;
        zk_uint8 stage;
        Vector4 value;
    };
    ShaderConstant m_shaderConstants[kShaderConstantCount] = {};
    zk_uint8 m_shaderConstantCount = 0;
    struct EffectUse {
        zk_int32 useCount = 0;
        zk_uint8 idleSweeps = 0;
    };
    std::map<zk_int32, EffectUse> m_effectUse;
    zk_float32 m_sweepClock = 0.0f;
    zk_uint8 m_rawDetail = 0;
    zk_uint8 m_extraUpdate = 0;
    SfxWindControlList* m_windControls = nullptr;
    zk_int32 m_state = 0;
    zk_uint8 m_runAgain = 0;
    Vector4 m_referencePosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_effectColour{1.0f, 1.0f, 1.0f, 1.0f};
    zk_int32 m_lastHandlerCalls = 0;
    zk_int32 m_drawCallbacks = 0;
    const GXDrawCommandList* m_lastCallbackContext = nullptr;
    // The library's routine for action 36 while the framework's replaces it.
    zk_int32 (*m_previousPlacementRoutine)(FFX::FXBasicActionHandler*, FFX::FXEffectInstance*, FFX::FXParamList*,
                                           void*) = nullptr;
    zk_uint8 m_placementRoutineInstalled = 0;
};
