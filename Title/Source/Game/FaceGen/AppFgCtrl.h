// The face-generation controller of one character: it owns the face parameters, up to ten face
// part models built from the face binders the face generation manager caches, one morph
// transformer per morphable part while a generation runs, and the vertex move record. Update runs
// a ten-step state machine once per frame: acquire the manager, build the parts, wait for their
// binders, build the models, start and wait for the morph jobs, record the moves, finish; then it
// rests in step 8, watching the parameters, and an edit leads through step 9 back to step 2,
// rebuilding only the parts the edit concerns.
//
// Contract: main thread only. The manager is held from the acquiring step to the finishing one;
// the jobs run on the face generation thread and are only polled here. A frame costs one pass over
// the ten slots plus what the steps it passes do.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFgFlver;
class AppFgFlverTransformer;
class AppFgResource;
class AppFgVertexMoveInfo;
class FaceGenManager;
class FaceGenParameter;
class GXDrawCommandList;
class IDrawContext;

// What a face is set up from (the assembled model's face fills it from the appearance block).
struct AppFgFaceSetup {
    zk_int8 packedCoefficients[130] = {};
    zk_uint8 switchValue = 0;
    zk_int32 lowDetail = 0;
    zk_int32 thirdSelection = 0;
    zk_int32 secondSelection = 0;
    zk_int32 tattooSelection = 0;
    zk_float32 tattooX = 0.0f;
    zk_float32 tattooY = 0.0f;
    zk_float32 tattooRotation = 0.0f;
    zk_float32 tattooScale = 0.0f;
    zk_float32 colours[5][4] = {};
    zk_uint8 extra = 0;
    // Carried with the face and read by nobody.
    zk_int32 spareValue = 0;
    zk_int32 firstSelection = 0;
};

class AppFgCtrl {
public:
    static constexpr zk_int32 kSlotCount = 10;
    static constexpr zk_int32 kNameCapacity = 32;
    // The steps of the status byte's low four bits.
    enum Step : zk_uint8 {
        kStepAcquire = 0,
        kStepBuildParts = 1,
        kStepWaitData = 2,
        kStepBuildModels = 3,
        kStepStartJobs = 4,
        kStepWaitJobs = 5,
        kStepRecordMoves = 6,
        kStepFinish = 7,
        kStepSteady = 8,
        kStepRegenerate = 9,
    };
    // The slot's names for a face (empty: none). Slots 5 and 7 and any beyond 9 have none.
    struct PartNames {
        zk_wchar model[kNameCapacity] = {};
        zk_wchar faceGen[kNameCapacity] = {};
        zk_wchar head[kNameCapacity] = {};
    };
    struct NameInputs {
        zk_uint8 switchValue = 0;
        zk_int32 firstSelection = 0;
        zk_int32 secondSelection = 0;
        zk_int32 thirdSelection = 0;
        zk_int32 fourthSelection = 0;
        bool lowDetail = false;
    };
    // What the controller writes on a part's model beyond its tint (which goes to the model
    // control's colour): the colour vector, the packed colour of the coloured parts (ARGB), the
    // draw parameter with its set flag, and the model pair.
    struct PartLook {
        Vector4 colour = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_uint32 packedColour = 0;
        Vector4 drawParam = {0.0f, 0.0f, 0.0f, 0.0f};
        bool drawParamSet = false;
        zk_int32 pair[2] = {0, 0};
    };

    explicit AppFgCtrl(ZKKR::ZKAllocator* allocator);
    virtual ~AppFgCtrl();
    AppFgCtrl(const AppFgCtrl&) = delete;
    AppFgCtrl& operator=(const AppFgCtrl&) = delete;

    // Releases, then makes the face parameters (filled from the setup) and the vertex move record
    // on the allocator; step 0, not stopped. True.
    virtual bool Init(const AppFgFaceSetup& setup);
    // Lets go of the manager's hold, destroys the transformers and their jobs, and stops: the
    // parts stay drawable, Update does nothing until Init.
    virtual void Stop();
    // Stop, then every part slot, the move record and the face parameters go; step 8.
    virtual void Release();
    // The state machine; nothing when stopped or without face parameters.
    virtual void Update(zk_float32 frameTime);
    bool IsPartsReady() const { return (m_status & kStatusPartsReady) != 0; }
    bool IsGenerating() const { return GetStep() != kStepSteady; }
    // Parts ready, step 8 and no edit of the parameters waiting.
    bool IsComplete() const;
    virtual const AppFgVertexMoveInfo* GetVertexMoveInfo() const { return m_moves; }

    zk_uint8 GetStep() const { return static_cast<zk_uint8>(m_status & kStatusStepMask); }
    bool IsHolding() const { return (m_status & kStatusHolding) != 0; }
    bool IsStopped() const { return m_stopped; }
    // Set by the owner while its model is busy: an edit waits in step 9 without holding the
    // manager.
    void SetRegenerationSuspended(bool suspended);
    bool IsRegenerationSuspended() const { return (m_status & kStatusSuspended) != 0; }
    zk_int32 GetLowDetail() const { return m_lowDetail; }
    // The setup's spare value, carried for the block the face writes back.
    zk_int32 GetSpareValue() const { return m_spareValue; }

    // ---- The parts
    FaceGenParameter* GetParameters() const { return m_parameters; }
    AppFgFlver* GetPart(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_parts[slot] : nullptr;
    }
    AppFgResource* GetModelResource(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_modelResources[slot] : nullptr;
    }
    AppFgResource* GetFaceGenResource(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_faceGenResources[slot] : nullptr;
    }
    AppFgResource* GetHeadResource() const { return m_headResource; }
    AppFgFlverTransformer* GetTransformer(zk_int32 slot) const {
        return slot >= 0 && slot < kSlotCount ? m_transformers[slot] : nullptr;
    }
    const PartLook& GetPartLook(zk_int32 slot) const {
        return m_looks[slot < 0 || slot >= kSlotCount ? 0 : slot];
    }
    // Whether a slot is drawn under the display variant (the parameters' extra byte): slots 3, 4
    // and 6 for variants 0 and 1, slots 7, 8 and 9 for variant 2, the others always.
    static bool IsSlotShown(zk_int32 slot, zk_int32 displayVariant);
    zk_int32 GetDisplayVariant() const;
    // The names of a slot for the face (the parameters' applied switch and selections).
    static bool MakePartNames(zk_int32 slot, const NameInputs& inputs, PartNames& out);
    // 0xFF000000 + red x 65536 + green x 256 + blue, each held to 0-255 and truncated.
    static zk_uint32 PackColour(const zk_float32* colour);

    void SetTint(const Vector4& tint);
    const Vector4& GetTint() const { return m_tint; }
    void SetDrawParam(const Vector4& value);
    void SetModelPair(zk_int32 first, zk_int32 second);
    const zk_int32* GetModelPair() const { return m_modelPair; }
    // The mesh-group mask every part's model takes.
    void SetGroupMask(zk_uint64 mask);
    // (0, 0, 0, 1) for a display variant other than 0, else the skin colour.
    Vector4 GetSkinColor() const;
    void Draw(IDrawContext* context);
    void DrawPass(IDrawContext* context, zk_int32 passMask);
    void DrawToList(GXDrawCommandList* list);
    // The parts' merged world box (empty: minimum above maximum).
    const Vector4& GetBoundsMin() const { return m_boundsMin; }
    const Vector4& GetBoundsMax() const { return m_boundsMax; }
    bool HasBounds() const { return m_boundsMin.x <= m_boundsMax.x; }
    // Every part model's colour vector and packed colour; with clearChanged the parameters'
    // colour changed flag goes afterwards.
    void ApplyColors(bool clearChanged);

protected:
    static constexpr zk_uint8 kStatusStepMask = 0x0F;
    static constexpr zk_uint8 kStatusHolding = 0x10;
    static constexpr zk_uint8 kStatusPartsReady = 0x20;
    static constexpr zk_uint8 kStatusGeometryPosted = 0x40;
    static constexpr zk_uint8 kStatusSuspended = 0x80;

    void SetStep(zk_uint8 step) { m_status = static_cast<zk_uint8>((m_status & ~kStatusStepMask) | step); }
    bool CreatePart(zk_int32 slot);
    void ReleaseSlot(zk_int32 slot);
    void DestroyTransformer(zk_int32 slot);
    void ReleaseHold();
    void ResetBounds();
    void ComputeBounds();
    void WriteTint();
    void WritePair();
    // Whether the parameters report an edit that needs a rebuild.
    bool HasRebuildChange() const;
    // Step 0's and step 9's mode check: false (and the mode requested) while the manager's mode
    // does not match the detail level.
    bool IsModeMatching(FaceGenManager* manager) const;

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_lowDetail = 0;
    zk_int32 m_spareValue = 0;
    zk_uint8 m_status = kStepSteady;
    bool m_stopped = false;
    FaceGenParameter* m_parameters = nullptr;
    AppFgFlver* m_parts[kSlotCount] = {};
    AppFgResource* m_modelResources[kSlotCount] = {};
    AppFgResource* m_faceGenResources[kSlotCount] = {};
    AppFgResource* m_headResource = nullptr;
    AppFgFlverTransformer* m_transformers[kSlotCount] = {};
    // The heap each transformer was made on (the manager's job heap changes with its mode).
    ZKKR::ZKAllocator* m_transformerHeaps[kSlotCount] = {};
    AppFgVertexMoveInfo* m_moves = nullptr;
    PartLook m_looks[kSlotCount];
    Vector4 m_skinColour = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_tint = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_boundsMin;
    Vector4 m_boundsMax;
    zk_int32 m_modelPair[2] = {0, 0};
    Vector4 m_drawParam = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_drawParamSet = false;
    zk_uint64 m_groupMask = ~0ull;

private:
    bool StepAcquire();
    bool StepBuildParts();
    bool StepWaitData();
    bool StepBuildModels(zk_float32 frameTime);
    bool StepStartJobs(zk_float32 frameTime);
    bool StepWaitJobs(zk_float32 frameTime);
    bool StepRecordMoves();
    bool StepFinish();
    bool StepSteady(zk_float32 frameTime);
    bool StepRegenerate();
};
