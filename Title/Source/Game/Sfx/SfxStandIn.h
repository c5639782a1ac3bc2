// Stand-in for: effects
// The effect system as the game manager and the characters reach it: its start record, its
// hooks (logged to the game call log) and the effects it is asked to create, which it keeps as
// instances for tests to read. Whether it is ready comes from the test's answers when one is
// set, else ready. Delete when the effect system lands.
#pragma once

#include <deque>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Neighbours/SfxStandInCharacter.h"
#include "Title/Source/Game/World/GameStandIn.h"

class MtTaskWorkerPool;
class RaveloDrawPassContext;

struct SfxSystemStartRecord {
    const zk_wchar* const* effectPaths = nullptr;
    const zk_wchar* const* shaderPaths = nullptr;
    zk_int32 effectPathCount = 0;
    zk_int32 shaderPathCount = 0;
    void* modelFactory = nullptr;
    zk_int32 renderLayers[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    zk_uint8 highQuality = 0;
    zk_uint8 capture = 0;
    zk_int32 size = 0x100000;
};

class RaveloSfxSystem : public GameStandIn {
public:
    explicit RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap) : GameStandIn("RaveloSfxSystem") { (void)sfxHeap; }
    void Start(const SfxSystemStartRecord& record) {
        m_record = record;
        Log("Start");
    }
    void Stop() { Log("Stop"); }
    void CleanUp() { Log("CleanUp"); }
    void BeginLoad() { Log("BeginLoad"); }
    bool IsReady() const;
    void Tick() { Log("Tick"); }
    void End() { Log("End"); }
    void Leave() { Log("Leave"); }
    void BeginFrame() { Log("BeginFrame"); }
    void Frame(zk_float32 dt, MtTaskWorkerPool* pool) {
        (void)pool;
        Log("Frame", dt);
    }
    void Shift(const zk_float32* vector) {
        (void)vector;
        Log("Shift");
    }
    // Draws the effects into a render pass (second argument 0 in the scene pass, 1 in the
    // reflection pass).
    void Draw(RaveloDrawPassContext* context, zk_int32 argument) const {
        (void)context;
        LogValue("Draw", argument);
    }
    const SfxSystemStartRecord& GetStartRecord() const { return m_record; }
    // The camera the effects are drawn for.
    void SetCameraMatrix(const Matrix44& matrix) {
        cameraMatrix = matrix;
        Log("SetCameraMatrix");
    }
    Matrix44 cameraMatrix = Matrix44::Identity();
    // ---- Effect creation (delete with the stand-in). Effects are made only while the switch byte
    // is 1. Each effect made is logged in createdSfx and kept as an instance in createdEffects
    // (which handles must not outlive), linked to the handle when one is given (none: it plays on
    // by itself). CreateSfx takes the further values (0, 255, 0) and CreateSfxAtMatrix (2, 4, 0)
    // from their callers. The handle forms answer the instance, or null while the switch is off;
    // the free form at a matrix answers handles 1, 2, ... (0 while the switch is off). Only the
    // latest kKeptEffects or so are kept.
    struct CreatedSfx {
        zk_int32 effectId = 0;
        Matrix44 matrix;
        zk_int32 values[3] = {0, 0, 0};
    };
    zk_uint32 CreateSfxAtMatrix(zk_int32 effectId, const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                zk_int32 c) {
        return CreateSfxAtMatrix(nullptr, effectId, matrix, a, b, c)
                   ? static_cast<zk_uint32>(createdSfx.size())
                   : 0;
    }
    std::vector<CreatedSfx> createdSfx;
    static constexpr zk_size_t kKeptEffects = 4096;
    zk_uint8 switchByte = 1;
    zk_uint8 GetSwitchByte() const { return switchByte; }
    FFX::FXSfxInstance* CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                  zk_int32 a, zk_int32 b, zk_int32 c);
    FFX::FXSfxInstance* CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                          const Matrix44& matrix, zk_int32 a, zk_int32 b, zk_int32 c);
    std::deque<FFX::FXSfxInstance> createdEffects;

private:
    FFX::FXSfxInstance* MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                   zk_int32 creation, zk_int32 a, zk_int32 b, zk_int32 c);
    SfxSystemStartRecord m_record{};
};

// The answers a test gives in the effect system's place (none by default: ready).
class SfxStandInAnswers {
public:
    virtual ~SfxStandInAnswers() = default;
    virtual bool IsReady() const = 0;
};
// Not owned; null: the defaults.
void SetSfxStandInAnswers(const SfxStandInAnswers* answers);
