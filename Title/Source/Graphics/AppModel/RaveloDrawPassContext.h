#pragma once
// Stand-ins for the framework's pass context and runner context, holding only what the model draw
// path reads and writes: the pass kind and its switches, instance batching keyed by the model
// layer's key, and the reflection and scene-copy feedback of the replay. The framework's own
// classes replace this header when they land; nothing else in the model layer depends on how
// these are built. A pass context belongs to the one thread that records it.
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"

class RaveloDrawScene;
struct ViewParam;

class RaveloDrawPassContext : public GXDrawCommandList {
public:
    // Pass kinds the model path tells apart: 2..30 shadow passes, 31/32 cheap scene passes, 33
    // depth pass, 34 the scene pass.
    static constexpr zk_int32 kFirstShadowKind = 2;
    static constexpr zk_int32 kLastShadowKind = 30;
    static constexpr zk_int32 kScenePass = 34;

    RaveloDrawPassContext();
    ~RaveloDrawPassContext();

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

    // Adds the instance to the batch of its key (key word 0 and the 64-bit key), making the batch
    // when it is new. The key and the record are copied.
    void AddInstance(const ModelInstanceKey& key, const ModelInstanceRecord& record);
    // Records every batch at its key's pass, sorted by sort value, as one callback command that
    // draws it through AppFlverModelCtrl::DrawInstanceBatch, then empties the batches.
    void Finish();

    struct Batch {
        ModelInstanceKey key;
        std::vector<ModelInstanceRecord> instances;
    };
    using BatchKey = std::pair<const void*, zk_uint64>;
    const std::map<BatchKey, Batch>& GetBatches() const { return m_batches; }

    zk_int32 passKind = kScenePass;
    zk_int32 passSubKind = 0;
    zk_int32 renderKind = 0;     // 1: the light pre-pass scene pass
    zk_uint8 motionOutput = 0;   // the pass records velocity
    zk_uint8 countDisabled = 0;  // set: draws in this pass do not count as drawn
    zk_uint8 cullingDisabled = 0;
    Vector4 distancePlane{0, 0, 0, 0};  // the pass's plane for models measured by plane distance
    // Requests that could not be allocated from the pass's memory and were dropped.
    zk_uint32 droppedRequests = 0;
    // The framework's per-pass data: the previous frame's view (null: none, so no type-15
    // command), the draw state being drawn and the scene's draw mask for this pass.
    const ViewParam* previousView = nullptr;
    RaveloDrawScene* drawState = nullptr;
    zk_uint32 drawMask = 0xFFFFFFFFu;

private:
    std::map<BatchKey, Batch> m_batches;
};

class RaveloDrawRunnerContext : public GXDrawExecContext {
public:
    explicit RaveloDrawRunnerContext(IDrawContext* drawContext);
    // Over a frame: replay-time memory from the frame's linear allocator.
    RaveloDrawRunnerContext(IDrawContext* drawContext, ZKKR::ZKAllocator* linearAllocator);
    ~RaveloDrawRunnerContext();

    // The runner context an execution context belongs to, or null for a plain one.
    static RaveloDrawRunnerContext* FromExec(GXDrawExecContext* context);

    // Sets found, keeps the nearest distance with its plane and ORs the mask in.
    void ReportReflectiveSurface(zk_float32 distance, const Vector4& plane, zk_uint32 mask);

    zk_uint8 reflectionFound = 0;
    zk_float32 nearestReflectiveDistance = 3.4028235e38f;
    Vector4 nearestReflectionPlane{0, 1, 0, 0};
    zk_uint8 sceneCopyRequest = 0;
    zk_uint32 reflectionMask = 0;
};

// Replays merged key entries with the framework's command types on top of the base runner's.
class RaveloDrawCommandRunner : public GXCommandRunner {
public:
    RaveloDrawCommandRunner(const GXDrawKeyEntry* entries, zk_uint32 count) : GXCommandRunner(entries, count) {}
    bool HandleCustomCommand(GXDrawExecContext* context, zk_uint8 opcode, void* payload,
                             zk_uint32 payloadSize) override;
};
