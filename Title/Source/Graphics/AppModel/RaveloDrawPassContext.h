#pragma once
// The framework's pass context and its replay side.
//
// RaveloDrawPassContext: the command list one pass task records through, carrying the pass's
// framework data (render kind, motion flag, previous view, draw state, draw mask, the model
// path's pass kind and switches) and batching model instances: instances that share a key are
// flushed by Finish into one callback command with one contiguous payload, drawn in ascending
// sort value. A pass context, its batches and its command buffer belong to the one thread that
// records the pass; AddInstance is O(log batches), Finish O(instances log instances).
//
// RaveloDrawRunnerContext: the replay state of one command group plus the previous frame's view
// (set by type-15 commands) and the reflection and scene-copy feedback of the model layer.
//
// RaveloDrawCommandRunner: the base runner with the framework's command types 15 and 16.
#include <map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

class RaveloDrawScene;
class GXDrawCommandBuffer;

// The framework's command types, above the base runner's.
namespace RaveloDrawCommand {
// Payload: a copy of the whole previous view record (ViewParam, half-texel switch included).
constexpr zk_uint8 kPreviousView = 15;
// Handled, no effect.
constexpr zk_uint8 kNoOperation = 16;
}  // namespace RaveloDrawCommand

// The base list's view record: the view's first values, field by field (the application's record
// is longer and keeps its own layout).
GXViewRecord ToViewRecord(const ViewParam& view);

class RaveloDrawPassContext : public GXDrawCommandList {
public:
    // Pass kinds the model path tells apart: 2..30 shadow passes, 31/32 cheap scene passes, 33
    // depth pass, 34 the scene pass.
    static constexpr zk_int32 kFirstShadowKind = 2;
    static constexpr zk_int32 kLastShadowKind = 30;
    static constexpr zk_int32 kScenePass = 34;
    // Passes whose depth-derived sub-keys are reversed (drawn back to front).
    static constexpr zk_uint32 kBackToFrontPasses[7] = {34, 30, 33, 40, 49, 44, 47};

    // A context with no buffer, for code that fills its fields by hand (recording needs Begin).
    RaveloDrawPassContext();
    // Begins the list for layer, stage and view over the thread's buffer; render kind 0, motion
    // off; marks the back-to-front passes; with a previous view, records at pass 0 sub-key 0 a
    // type-15 command carrying a copy of it. The view and the previous view are copied.
    RaveloDrawPassContext(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage, RaveloDrawScene* drawState,
                          const ViewParam& view, const ViewParam* previousView, zk_uint32 mask);
    ~RaveloDrawPassContext();
    RaveloDrawPassContext(const RaveloDrawPassContext&) = delete;
    RaveloDrawPassContext& operator=(const RaveloDrawPassContext&) = delete;

    // The pass context a list belongs to, or null when the list is a plain one.
    static RaveloDrawPassContext* FromList(GXDrawCommandList* list);

    bool IsShadowPass() const { return passKind >= kFirstShadowKind && passKind <= kLastShadowKind; }
    // The camera position (row 3 of the camera matrix) and the level-of-detail scale of the view.
    Vector4 GetCameraPosition() const;
    zk_float32 GetLodScale() const;
    // 0 outside, 1 crossing, 2 inside the pass's test volume (its view volume without one).
    zk_int32 TestOrientedBox(const GXOrientedBox& box) const;
    // The sort value of an instance at the position: its view depth plus the bias, in 1/256 units.
    zk_int32 SortKey(const Vector4& position, zk_float32 bias) const;

    // Records a type-15 command with a copy of the view at the current key; false when nothing
    // could be recorded.
    bool RecordPreviousView(const ViewParam& view);

    // Adds the instance to the batch of its key (key word 0 as an unsigned address, then the
    // 64-bit key), making the batch, with a copy of the key, when it is new. The record is copied.
    void AddInstance(const ModelInstanceKey& key, const ModelInstanceRecord& record);
    // Records every batch, in batch order, at its key's pass and at the smallest sort value as
    // one callback command whose payload holds the key, the count and the records sorted by sort
    // value, ascending; then empties the batches and closes the open command. Call once per pass.
    void Finish();

    // A batch as Finish records it (aligned 16): the key, the count, a spare word, then the count
    // records in ascending sort value.
    struct BatchPayload {
        ModelInstanceKey key;
        zk_uint32 count;
        zk_uint32 spare;
    };

    struct Batch {
        ModelInstanceKey key;
        std::vector<ModelInstanceRecord> instances;
    };
    using BatchKey = std::pair<zk_uintptr, zk_uint64>;
    const std::map<BatchKey, Batch>& GetBatches() const { return m_batches; }

    // The per-draw constants' record of this pass (velocity matrices, depth-only marker); the
    // context registers it for itself while it lives.
    ModelDrawPassState& GetModelPassState() { return m_modelState; }

    zk_int32 passKind = kScenePass;
    zk_int32 passSubKind = 0;
    zk_int32 renderKind = 0;     // 1: the light pre-pass scene pass
    zk_uint8 firstByte = 1;
    zk_uint8 motionOutput = 0;   // the pass records velocity
    zk_uint8 countDisabled = 0;  // set: draws in this pass do not count as drawn
    zk_uint8 cullingDisabled = 0;
    Vector4 distancePlane{0, 0, 0, 0};  // the pass's plane for models measured by plane distance
    // Requests and instances that could not be recorded in the pass's memory and were dropped.
    zk_uint32 droppedRequests = 0;
    // The framework's per-pass data: the previous frame's view (null: none, so no type-15
    // command), the draw state being drawn and the scene's draw mask for this pass.
    const ViewParam* previousView = nullptr;
    RaveloDrawScene* drawState = nullptr;
    zk_uint32 drawMask = 0xFFFFFFFFu;

private:
    std::map<BatchKey, Batch> m_batches;
    GXViewRecord m_viewRecord{};
    ViewParam m_previousView{};
    ModelDrawPassState m_modelState;
};

class RaveloDrawRunnerContext : public GXDrawExecContext {
public:
    explicit RaveloDrawRunnerContext(IDrawContext* drawContext);
    // Over a frame: replay-time memory from the frame's linear allocator.
    RaveloDrawRunnerContext(IDrawContext* drawContext, ZKKR::ZKAllocator* linearAllocator,
                            RaveloDrawScene* drawState = nullptr);
    ~RaveloDrawRunnerContext();
    RaveloDrawRunnerContext(const RaveloDrawRunnerContext&) = delete;
    RaveloDrawRunnerContext& operator=(const RaveloDrawRunnerContext&) = delete;

    // The runner context an execution context belongs to, or null for a plain one.
    static RaveloDrawRunnerContext* FromExec(GXDrawExecContext* context);

    // Takes the view as the previous frame's and derives its matrices.
    void SetPreviousView(const ViewParam& view);

    // Sets found, keeps the nearest distance with its plane and ORs the mask in.
    void ReportReflectiveSurface(zk_float32 distance, const Vector4& plane, zk_uint32 mask);
    void RequestSceneCopy() { sceneCopyRequest = 1; }

    // The previous frame's view (the default view until a type-15 command arrives) and its
    // matrices; the camera matrix is the view's world matrix.
    ViewParam previousView{};
    Matrix44 previousViewMatrix{};
    Matrix44 previousProjectionMatrix{};
    Matrix44 previousViewProjectionMatrix{};
    Matrix44 previousCameraMatrix{};
    RaveloDrawScene* drawState = nullptr;
    zk_uint8 reflectionFound = 0;
    zk_float32 nearestReflectiveDistance = 3.4028235e38f;
    Vector4 nearestReflectionPlane{0, 1, 0, 0};
    zk_uint8 sceneCopyRequest = 0;
    zk_uint32 reflectionMask = 0;

private:
    void Register();
};

// Replays merged key entries with the framework's command types on top of the base runner's.
class RaveloDrawCommandRunner : public GXCommandRunner {
public:
    RaveloDrawCommandRunner(const GXDrawKeyEntry* entries, zk_uint32 count) : GXCommandRunner(entries, count) {}
    // Type 15 sets the runner context's previous view (a payload shorter than a view record is
    // ignored); type 16 does nothing; both count as handled. Other types are not handled.
    bool HandleCustomCommand(GXDrawExecContext* context, zk_uint8 opcode, void* payload,
                             zk_uint32 payloadSize) override;
};
