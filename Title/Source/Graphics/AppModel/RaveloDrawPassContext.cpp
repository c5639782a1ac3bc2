/*
 * Records the draws of one pass and carries the matching state while they are replayed. On the
 * recording side a pass context gathers model instances into batches through AddInstance, and
 * Finish writes each batch into pass memory as one callback command. On the replay side
 * ReplayBatch draws such a batch, and the command runner hands a recorded previous view to the
 * runner context. Both kinds of context enter a locked registry while they live, which is how
 * FromList and FromExec tell them from plain base objects.
 */
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace RaveloDrawPassContextDetail {

// Live contexts, so that a plain list or execution context is never taken for one. Pass tasks
// make and drop their contexts on several threads at once.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const void*> live;
};
Registry& Passes() {
    static Registry registry;
    return registry;
}
Registry& Runners() {
    static Registry registry;
    return registry;
}
void Enter(Registry& registry, const void* object) {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.insert(object);
}
void Leave(Registry& registry, const void* object) {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.erase(object);
}
bool Contains(Registry& registry, const void* object) {
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.live.count(object) != 0;
}

using BatchPayload = RaveloDrawPassContext::BatchPayload;

// Reads the block Finish laid out: one BatchPayload with the instance records directly behind it,
// hence payload + 1. The two must change together.
void ReplayBatch(GXDrawExecContext* context, zk_uintptr payloadAddress, zk_uintptr) {
    const auto* payload = reinterpret_cast<const BatchPayload*>(payloadAddress);
    const auto* records = reinterpret_cast<const ModelInstanceRecord*>(payload + 1);
    AppFlverModelCtrl::DrawInstanceBatch(context, payload->key.model, payload->key, records, payload->count);
}

// The sub-key of a batch: its smallest sort value held in the sub-key's range, so a negative
// value keeps the batch first instead of wrapping it to the end.
zk_uint32 BatchSubKey(zk_int32 smallest) { return static_cast<zk_uint32>(std::clamp(smallest, 0, 65535)); }

}  // namespace RaveloDrawPassContextDetail

GXViewRecord ToViewRecord(const ViewParam& view) {
    GXViewRecord record{};
    record.world = view.world;
    record.focusPoint = view.focusPoint;
    record.fieldOfView = view.fieldOfView;
    record.nearDistance = view.nearDistance;
    record.farDistance = view.farDistance;
    record.width = view.width;
    record.height = view.height;
    record.aspect = view.aspect;
    record.lodOverride = view.lodOverride;
    record.lodMultiplier = view.lodMultiplier;
    return record;
}

// ---- pass context ----

RaveloDrawPassContext::RaveloDrawPassContext() {
    // Entered under the address of the base, since that is the pointer FromList is later asked
    // about; a base can lie at another address than the whole object.
    RaveloDrawPassContextDetail::Enter(RaveloDrawPassContextDetail::Passes(),
                                       static_cast<GXDrawCommandList*>(this));
    // The pass table gets a pointer to a member, so the context must stay where it is until its
    // destructor runs.
    ModelDrawPassState::SetForPass(this, &m_modelState);
}

RaveloDrawPassContext::RaveloDrawPassContext(GXDrawCommandBuffer* buffer, zk_uint32 layer, zk_uint32 stage,
                                             RaveloDrawScene* state, const ViewParam& view,
                                             const ViewParam* previous, zk_uint32 mask)
    : RaveloDrawPassContext() {
    // Begin is given the address of this member, so the record is filled first; the matrices read
    // further down come after Begin.
    m_viewRecord = ToViewRecord(view);
    Begin(buffer, layer, stage, &m_viewRecord);
    for (zk_uint32 pass : kBackToFrontPasses) SetBackToFront(pass, 1);
    drawState = state;
    drawMask = mask;
    // Velocity draws measure against this frame's view-projection and the previous frame's
    // view and projection (this frame's again when there is no previous view).
    m_modelState.velocity[0] = GetViewProjectionMatrix();
    if (previous != nullptr) {
        m_previousView = *previous;
        previousView = &m_previousView;
        m_modelState.velocity[1] = m_previousView.GetViewMatrix();
        m_modelState.velocity[2] = m_previousView.GetProjectionMatrix();
        SetCommandKey(0, 0);
        // A previous view that finds no room counts as one dropped request, and the pass goes on.
        // The velocity matrices above are already set by then.
        if (!RecordPreviousView(m_previousView)) ++droppedRequests;
        CloseCommand();
    } else {
        m_modelState.velocity[1] = GetViewMatrix();
        m_modelState.velocity[2] = GetProjectionMatrix();
    }
}

RaveloDrawPassContext::~RaveloDrawPassContext() {
    // Replaces the pointer to m_modelState, which would otherwise outlive the member it points to.
    ModelDrawPassState::SetForPass(this, nullptr);
    RaveloDrawPassContextDetail::Leave(RaveloDrawPassContextDetail::Passes(),
                                       static_cast<GXDrawCommandList*>(this));
}

// Gives null for a null list, a plain list or a context already destroyed. The registry lock is
// released before the return, so the caller has to keep the context alive while using the result.
RaveloDrawPassContext* RaveloDrawPassContext::FromList(GXDrawCommandList* list) {
    // Only a list known to be the base of a live context is converted.
    if (list == nullptr ||
        !RaveloDrawPassContextDetail::Contains(RaveloDrawPassContextDetail::Passes(), list)) {
        return nullptr;
    }
    return static_cast<RaveloDrawPassContext*>(list);
}

Vector4 RaveloDrawPassContext::GetCameraPosition() const { return GetCameraMatrix().row[3]; }

zk_float32 RaveloDrawPassContext::GetLodScale() const { return GetViewVolume().GetLodScale(); }

zk_int32 RaveloDrawPassContext::TestOrientedBox(const GXOrientedBox& box) const {
    // A test volume, when there is one, decides alone; the view volume is then not asked.
    const GXTestVolume* volume = GetTestVolume();
    return volume != nullptr ? volume->TestOrientedBox(box) : GetViewVolume().TestOrientedBox(box);
}

zk_int32 RaveloDrawPassContext::SortKey(const Vector4& p, zk_float32 bias) const {
    const Vector4& depth = GetViewVolume().GetDepthVector();
    const zk_float32 z = depth.x * p.x + depth.y * p.y + depth.z * p.z + depth.w + bias;
    // Keeps 1/256 of a unit as the sorting step: a depth of 2.5 becomes 640. The limits are the
    // largest floats inside the 32-bit range, 2^31 - 128 either way; 2147483647 itself would round
    // up to 2^31 as a float and overflow the cast.
    const zk_float32 scaled = std::clamp(z * 256.0f, -2147483520.0f, 2147483520.0f);
    return static_cast<zk_int32>(scaled);
}

// The caller sets the command key before and closes the command after. The view is stored as raw
// bytes, which HandleCustomCommand copies back out.
bool RaveloDrawPassContext::RecordPreviousView(const ViewParam& view) {
    void* payload = AppendCommand(RaveloDrawCommand::kPreviousView, sizeof(ViewParam), alignof(ViewParam));
    if (payload == nullptr) return false;
    std::memcpy(payload, &view, sizeof(ViewParam));
    return true;
}

// Instances share a batch when model and key.key agree. The first one's key is kept for the whole
// batch, so any other field of a later key has no effect.
void RaveloDrawPassContext::AddInstance(const ModelInstanceKey& key, const ModelInstanceRecord& record) {
    Batch& batch = m_batches[BatchKey{reinterpret_cast<zk_uintptr>(key.model), key.key}];
    if (batch.instances.empty()) {
        batch.key = key;
        batch.instances.reserve(4);
    }
    batch.instances.push_back(record);
}

// Call it once the pass has all its instances: batches reach the command list only here. The map
// is emptied at the end, so a second call does not record them again.
void RaveloDrawPassContext::Finish() {
    for (auto& [id, batch] : m_batches) {
        // Ascending order puts the smallest sort value at the front, which the sub-key below
        // relies on. Instances with equal values may end up in any order.
        std::sort(batch.instances.begin(), batch.instances.end(),
                  [](const ModelInstanceRecord& a, const ModelInstanceRecord& b) {
                      return a.sortValue < b.sortValue;
                  });
        const zk_uint64 size = sizeof(BatchPayload) + batch.instances.size() * sizeof(ModelInstanceRecord);
        // Called without a source, just to obtain the block; the header and the records are
        // written into it below.
        auto* payload = static_cast<BatchPayload*>(CopyToData(nullptr, size, 16));
        if (payload == nullptr) {
            // Out of pass memory: the batch is lost for this pass, never written through null.
            droppedRequests += static_cast<zk_uint32>(batch.instances.size());
            continue;
        }
        std::memcpy(static_cast<void*>(&payload->key), &batch.key, sizeof batch.key);
        payload->count = static_cast<zk_uint32>(batch.instances.size());
        payload->spare = 0;
        std::memcpy(static_cast<void*>(payload + 1), batch.instances.data(),
                    batch.instances.size() * sizeof(ModelInstanceRecord));
        // The whole batch takes one place in the pass, that of its smallest value: instances at
        // 700, 40 and 90 are keyed at 40.
        SetCommandKey(batch.key.passNumber,
                      RaveloDrawPassContextDetail::BatchSubKey(batch.instances.front().sortValue));
        if (!Callback2(&RaveloDrawPassContextDetail::ReplayBatch, reinterpret_cast<zk_uintptr>(payload), 0)) {
            // Dropped requests are counted in instances, not batches, as in the branch above.
            droppedRequests += payload->count;
        }
        CloseCommand();
    }
    m_batches.clear();
    // Closes a command that was still open when Finish was called.
    if (IsCommandOpen()) CloseCommand();
}

// ---- runner context ----

RaveloDrawRunnerContext::RaveloDrawRunnerContext(IDrawContext* drawContext) : GXDrawExecContext(drawContext) {
    Register();
}

RaveloDrawRunnerContext::RaveloDrawRunnerContext(IDrawContext* drawContext, ZKKR::ZKAllocator* linearAllocator,
                                                 RaveloDrawScene* state)
    : GXDrawExecContext(drawContext, linearAllocator), drawState(state) {
    Register();
}

// Shared by both constructors. The default view gives the previous matrices defined values for a
// replay that meets no previous-view command.
void RaveloDrawRunnerContext::Register() {
    ViewParam view;
    view.InitDefault();
    SetPreviousView(view);
    RaveloDrawPassContextDetail::Enter(RaveloDrawPassContextDetail::Runners(),
                                       static_cast<GXDrawExecContext*>(this));
}

RaveloDrawRunnerContext::~RaveloDrawRunnerContext() {
    RaveloDrawPassContextDetail::Leave(RaveloDrawPassContextDetail::Runners(),
                                       static_cast<GXDrawExecContext*>(this));
}

RaveloDrawRunnerContext* RaveloDrawRunnerContext::FromExec(GXDrawExecContext* context) {
    if (context == nullptr ||
        !RaveloDrawPassContextDetail::Contains(RaveloDrawPassContextDetail::Runners(), context)) {
        return nullptr;
    }
    return static_cast<RaveloDrawRunnerContext*>(context);
}

// The matrices are all derived from the view here, so change previousView through this call or
// they fall out of step. The product needs both factors set first, view before projection.
void RaveloDrawRunnerContext::SetPreviousView(const ViewParam& view) {
    previousView = view;
    previousViewMatrix = view.GetViewMatrix();
    previousProjectionMatrix = view.GetProjectionMatrix();
    previousViewProjectionMatrix = previousViewMatrix.Multiply(&previousProjectionMatrix);
    previousCameraMatrix = view.world;
}

void RaveloDrawRunnerContext::ReportReflectiveSurface(zk_float32 distance, const Vector4& plane,
                                                      zk_uint32 mask) {
    reflectionFound = 1;
    // Only a strictly nearer surface replaces the plane, so the first of two equal distances wins.
    // The mask gathers every report: one at 20 after one at 12 adds its bits but leaves the plane
    // alone.
    if (distance < nearestReflectiveDistance) {
        nearestReflectiveDistance = distance;
        nearestReflectionPlane = plane;
    }
    reflectionMask |= mask;
}

// ---- runner ----

bool RaveloDrawCommandRunner::HandleCustomCommand(GXDrawExecContext* context, zk_uint8 opcode, void* payload,
                                                  zk_uint32 payloadSize) {
    if (opcode == RaveloDrawCommand::kNoOperation) return true;
    // False tells the caller that the opcode is not handled here.
    if (opcode != RaveloDrawCommand::kPreviousView) return false;
    RaveloDrawRunnerContext* runner = RaveloDrawRunnerContext::FromExec(context);
    // On a plain execution context, or with a payload too short for a ViewParam, the command still
    // counts as handled but changes nothing.
    if (runner != nullptr && payload != nullptr && payloadSize >= sizeof(ViewParam)) {
        ViewParam view;
        // Copied into a local first, so the payload need not be aligned for a ViewParam.
        std::memcpy(static_cast<void*>(&view), payload, sizeof view);
        runner->SetPreviousView(view);
    }
    return true;
}
