// Stand-in for: effects
// The effect system as the game manager and the characters reach it: its start record, its
// hooks (logged to the game call log) and the effects it is asked to create, which it makes as
// instances of the effect library. Whether it is ready comes from the test's answers when one is
// set, else ready. Delete when the effect system lands.
//
// What the characters use of the effect framework, until it lands: the framework's slot
// controller (slot effects created at every dummy polygon of an id, ended or deleted by slot id,
// moved each frame to the placement its owner reports), which records its calls in the shared
// GameCallLog as "<name>.<Hook>".
//
// Delete this file when the effect framework lands. Main thread only.

#pragma once

#include <deque>
#include <vector>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sfx/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/SfxSlotCtrl.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/World/GameStandIn.h"

// What the slot controller stand-in keeps of each slot controller: the effects created, by id,
// the effects still shown (handle, slot id, effect id and dummy polygon, in creation order), the
// slots and the handles ended with their fade values, in order. Kept from the controller's first
// call until it is destroyed.
struct SfxSlotCtrlRecord {
    std::vector<zk_int32> createdEffects;
    struct LiveSfx {
        zk_int32 handle = 0;
        zk_int32 slotId = 0;
        zk_int32 effectId = 0;
        zk_int32 dummyPolyId = 0;
    };
    std::vector<LiveSfx> liveEffects;
    std::vector<std::pair<zk_int32, zk_float32>> endedSlots;
    std::vector<std::pair<zk_int32, zk_float32>> endedHandles;
    // The live effect of the id in the slot, or null.
    const LiveSfx* FindLive(zk_int32 slotId, zk_int32 effectId) const;
};
// The record of the slot controller (made empty on first use).
SfxSlotCtrlRecord& GetSfxSlotCtrlRecord(const SfxSlotCtrl* slots);

namespace FFX {

class FXBasicActionHandler;
class FXEffectInstance;
class FXManager;
struct FXParamList;

}  // namespace FFX

class GXDrawCommandList;
class MtTaskWorkerPool;
class RaveloDrawPassContext;
class SfxWindControl;

// A point light the effect system made, as the light runtime will hold it: what its owner last
// pushed (colours and intensities, the fourth position value, strength, the two times in
// seconds, the value at row byte 40, the on flag and the position), counted references, and
// whether it was handed back.
struct SfxPointLight {
    zk_int32 references = 0;
    bool released = false;
    zk_float32 strengthFactor = 0.5f;
    zk_float32 colour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 secondColour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 intensity = 0.0f;
    zk_float32 secondIntensity = 0.0f;
    zk_float32 positionW = 0.0f;
    zk_float32 strength = 0.0f;
    zk_float32 times[2] = {0.0f, 0.0f};
    zk_float32 value40 = 0.0f;
    bool on = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 pushes = 0;
    // What a cut-scene light sets besides: its radius, shadow switch and the two light values.
    zk_float32 radius = 0.0f;
    bool shadow = false;
    zk_float32 valueA = 0.0f;
    zk_float32 valueB = 0.0f;
};

// A spot light the effect system made, as the light runtime will hold it: its matrix (rotation
// rows and position), colours with their intensities, spot shape (value, distance, the two cone
// angles in radians), shadow switch, the two light values and times in seconds, counted
// references, and whether it was handed back.
struct SfxSpotLight {
    zk_int32 references = 0;
    bool released = false;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 colour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 secondColour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 intensity = 0.0f;
    zk_float32 secondIntensity = 0.0f;
    zk_float32 spotValue = 0.0f;
    zk_float32 distance = 0.0f;
    zk_float32 coneAngles[2] = {0.0f, 0.0f};
    bool shadow = false;
    zk_float32 valueA = 0.0f;
    zk_float32 times[2] = {0.0f, 0.0f};
    zk_float32 valueB = 0.0f;
};

// The application's Sfx system. Its own hooks (RaveloSfxSystem.cpp) read the quality governor and
// the graphics configuration each step and size the draw entities; what the game still reaches
// through stand-ins is kept here: the game manager's hooks (Start initialises the system,
// BeginLoad makes its binders, Tick and Frame step it, End releases the binders, Leave flushes it,
// Stop deletes its effects and CleanUp its wind controls; the destructor finalises it), readiness
// that a test's answers can hold back, creation at a matrix with the creation values kept in the
// stand-in entity, the stand-in lights and the switch byte. The rest still records.
class RaveloSfxSystem : public GameStandIn, public SfxSystem {
public:
    explicit RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap) : GameStandIn("RaveloSfxSystem"), SfxSystem(sfxHeap), m_sfxHeap(sfxHeap) {}
    ~RaveloSfxSystem() override;

    // ---- The application form's hooks.
    // Reads the quality switches and the graphics configuration, then the base step.
    void Step(zk_float32 dt) override;
    // Logged, then the base draw (the scene's effect switch is not reachable yet: flag false).
    void Draw(GXDrawCommandList* renderContext, zk_int32 drawArg) override;
    zk_int32 GetDrawEntitySize() const override;
    bool QueryEnvironment(zk_int32* a, zk_int32* b, zk_int32* c, Vector4* vector) override;
    SfxWindControl* CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle, zk_int32 effectId,
                                      zk_uint8 mode) override;
    void* GetSamplerState() override;
    // The application's action handler: the game's hosts (20000 to 20006) and the framework's.
    FFX::FXActionHandler* CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                              SfxFxAdapterLink* adapter, SfxFxDefaultShaderContext* owner) override;
    zk_uint8 GetSceneTextureByte() const { return m_sceneTexture; }
    zk_int32 GetSamplerSelector() const { return m_samplerSelector; }
    // The wind mode a new wind control is made with.
    static zk_uint8 WindControlMode(zk_uint8 mode) { return (mode & 0x80) != 0 ? 3 : mode; }

    // ---- The game manager's hooks.
    void Start(const SfxSystemStartRecord& record);
    void Stop();
    // The library's environment is up and this system's manager runs on it.
    bool IsEffectLibraryStarted() const;
    // The manager's live instance blocks (0 while it does not run).
    zk_int32 GetEffectCount() const;
    void CleanUp();
    void BeginLoad();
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
    // The framework's part of the system.
    const SfxSystem& GetSfxSystem() const { return *this; }
    SfxSystem& GetSfxSystem() { return *this; }
    const SfxSystemStartRecord& GetStartRecord() const { return m_record; }
    // A cut-scene puts the effects into cut-scene mode and tells of its cut changes.
    void SetDemoSuspended(bool on);
    void NotifyCutChanged() { Log("NotifyCutChanged"); }
    // The camera the effects are drawn for.
    void SetCameraMatrix(const Matrix44& matrix);
    // ---- Effect creation. Effects are made only while the switch byte is 1 and the system's
    // manager runs: the system's effect of the id (every id runs a one-state definition until the
    // effect data loads) at the matrix's placement, with the further values as its category, wind
    // mode and second-view switch, scaled uniformly by the length of the matrix's first axis, the
    // values also kept in its stand-in entity. Each effect
    // made is told to a test's record (SfxSystemStandInRecord) and linked to the handle when one
    // is given (none: it plays on by itself). CreateSfx takes the further values (0, 255, 0) and
    // CreateSfxAtMatrix (2, 4, 0) from their callers. The handle forms answer the instance, or
    // null; the free form at a matrix answers handles 1, 2, ... (0 when none was made). Every id's
    // stand-in definition runs for ever, where the framework's would end, so once the manager
    // holds kKeptEffects instances each creation first deletes the oldest effect no handle holds.
    struct CreatedSfx {
        zk_int32 effectId = 0;
        Matrix44 matrix;
        zk_int32 values[3] = {0, 0, 0};
    };
    zk_uint32 CreateSfxAtMatrix(zk_int32 effectId, const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                zk_int32 c) {
        return CreateSfxAtMatrix(nullptr, effectId, matrix, a, b, c) ? m_madeCount : 0;
    }
    static constexpr zk_int32 kKeptEffects = 1024;
    // ---- Point lights (delete with the stand-in): made and kept until the system goes; a
    // released light is marked and its reference dropped. The scene's light factor is there only
    // while hasSceneLightFactor is set.
    SfxPointLight* CreateSfxPointLight();
    void ReleaseLight(SfxPointLight* light);
    std::deque<SfxPointLight>& GetPointLights() { return m_pointLights; }
    SfxSpotLight* CreateSfxSpotLight();
    void ReleaseLight(SfxSpotLight* light);
    std::deque<SfxSpotLight>& GetSpotLights() { return m_spotLights; }
    bool hasSceneLightFactor = false;
    zk_float32 sceneLightFactor = 1.0f;
    zk_uint8 GetSwitchByte() const { return m_switchByte; }
    void SetSwitchByte(zk_uint8 value) { m_switchByte = value; }
    FFX::FXEffectInstance* CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                     zk_int32 a, zk_int32 b, zk_int32 c);
    FFX::FXEffectInstance* CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                             const Matrix44& matrix, zk_int32 a, zk_int32 b, zk_int32 c);
    // The manager the effects live in (null while it does not run).
    FFX::FXManager* GetEffectManager() const;

private:
    FFX::FXEffectInstance* MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                      zk_int32 a, zk_int32 b, zk_int32 c);
    void TrimUnheldEffects();

    ZKKR::ZKAllocator* m_sfxHeap;
    SfxSystemStartRecord m_record{};
    zk_uint8 m_sceneTexture = 0;
    zk_int32 m_samplerSelector = 0;
    zk_uint8 m_switchByte = 1;
    zk_uint32 m_madeCount = 0;
    std::deque<SfxPointLight> m_pointLights;
    std::deque<SfxSpotLight> m_spotLights;
};

// What a test's record hears of the effect system while set: each effect made.
class SfxSystemStandInRecord {
public:
    virtual ~SfxSystemStandInRecord() = default;
    virtual void RecordSfx(const RaveloSfxSystem::CreatedSfx& made) = 0;
};
// Not owned; null: none.
void SetSfxSystemStandInRecord(SfxSystemStandInRecord* record);

// The answers a test gives in the effect system's place (none by default: ready).
class SfxStandInAnswers {
public:
    virtual ~SfxStandInAnswers() = default;
    virtual bool IsReady() const = 0;
};
// Not owned; null: the defaults.
void SetSfxStandInAnswers(const SfxStandInAnswers* answers);

// ---- The foot effects a character's foot-effect control asks for, until the effect system lands:
// the water effect table's effect of (water id, movement kind, depth class), 0 when the table has
// none, and the ground effect the foot-effect routine creates at a matrix in a mode (none is made).
// A test's answers take both while set.
class CharacterCtrl;
class SfxFootEffectAnswers {
public:
    virtual ~SfxFootEffectAnswers() = default;
    virtual zk_int32 FindWaterEffect(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass) const = 0;
    virtual void RecordFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                                  zk_int32 mode) = 0;
};
// Not owned; null: the defaults.
void SetSfxFootEffectAnswers(SfxFootEffectAnswers* answers);
zk_int32 ChrFootEffectWaterLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass);
void ChrCreateFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                         zk_int32 mode);

// ---- The effects of a dying character's killer, until the effect system lands; none is made.
namespace SfxDeaths {
void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b);
}  // namespace SfxDeaths

// ---- The effect bookkeeping of a character's slot effects, as its TimeAct tracks keep it, until
// the effect system lands: every status allows it, and a noted slot changes nothing.
bool SfxAllowsCharacterBookkeeping(CharacterCtrl* character);
void SfxNoteCharacterSlotEffect(CharacterCtrl* character, zk_int32 slotId);
