#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace RaveloDrawPassContextDetail {

// Live contexts, so that a plain list or execution context is never taken for one.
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

// The recorded batch: the key, the count, then the records in ascending sort value.
struct BatchPayload {
    ModelInstanceKey key;
    zk_uint32 count;
};

void ReplayBatch(GXDrawExecContext* context, zk_uintptr payloadAddress, zk_uintptr) {
    const auto* payload = reinterpret_cast<const BatchPayload*>(payloadAddress);
    const auto* records = reinterpret_cast<const ModelInstanceRecord*>(payload + 1);
    AppFlverModelCtrl::DrawInstanceBatch(context, payload->key.model, payload->key, records, payload->count);
}

}  // namespace RaveloDrawPassContextDetail

RaveloDrawPassContext::RaveloDrawPassContext() {
    RaveloDrawPassContextDetail::Enter(RaveloDrawPassContextDetail::Passes(),
                                       static_cast<GXDrawCommandList*>(this));
}
RaveloDrawPassContext::~RaveloDrawPassContext() {
    RaveloDrawPassContextDetail::Leave(RaveloDrawPassContextDetail::Passes(),
                                       static_cast<GXDrawCommandList*>(this));
}

RaveloDrawPassContext* RaveloDrawPassContext::FromList(GXDrawCommandList* list) {
    // Only a list known to be the base of a live context is converted.
    if (list == nullptr ||
        !RaveloDrawPassContextDetail::Contains(RaveloDrawPassContextDetail::Passes(), list)) {
        return nullptr;
    }
    return static_cast<RaveloDrawPassContext*>(list);
}

Vector4 RaveloDrawPassContext::GetCameraPosition() const {
    return GetCameraMatrix().row[3];
}

zk_float32 RaveloDrawPassContext::GetLodScale() const {
    return GetViewVolume().GetLodScale();
}

zk_int32 RaveloDrawPassContext::TestOrientedBox(const GXOrientedBox& box) const {
    const GXTestVolume* volume = GetTestVolume();
    return volume != nullptr ? volume->TestOrientedBox(box) : GetViewVolume().TestOrientedBox(box);
}

zk_int32 RaveloDrawPassContext::SortKey(const Vector4& p, zk_float32 bias) const {
    const Vector4& depth = GetViewVolume().GetDepthVector();
    const zk_float32 z = depth.x * p.x + depth.y * p.y + depth.z * p.z + depth.w + bias;
    const zk_float32 scaled = std::clamp(z * 256.0f, -2147483520.0f, 2147483520.0f);
    return static_cast<zk_int32>(scaled);
}

void RaveloDrawPassContext::AddInstance(const ModelInstanceKey& key, const ModelInstanceRecord& record) {
    Batch& batch = m_batches[BatchKey{key.model, key.key}];
    if (batch.instances.empty()) {
        batch.key = key;
        batch.instances.reserve(4);
    }
    batch.instances.push_back(record);
}

void RaveloDrawPassContext::Finish() {
    using RaveloDrawPassContextDetail::BatchPayload;
    for (auto& [id, batch] : m_batches) {
        std::sort(batch.instances.begin(), batch.instances.end(),
                  [](const ModelInstanceRecord& a, const ModelInstanceRecord& b) {
                      return a.sortValue < b.sortValue;
                  });
        const zk_uint64 size = sizeof(BatchPayload) + batch.instances.size() * sizeof(ModelInstanceRecord);
        auto* payload = static_cast<BatchPayload*>(CopyToData(nullptr, size, 16));
        if (payload == nullptr) {
            droppedRequests += static_cast<zk_uint32>(batch.instances.size());
            continue;
        }
        std::memcpy(static_cast<void*>(&payload->key), &batch.key, sizeof batch.key);
        payload->count = static_cast<zk_uint32>(batch.instances.size());
        std::memcpy(static_cast<void*>(payload + 1), batch.instances.data(),
                    batch.instances.size() * sizeof(ModelInstanceRecord));
        const zk_int32 smallest = batch.instances.front().sortValue;
        SetCommandKey(batch.key.passNumber, static_cast<zk_uint32>(std::clamp(smallest, 0, 65535)));
        if (!Callback2(&RaveloDrawPassContextDetail::ReplayBatch, reinterpret_cast<zk_uintptr>(payload), 0)) {
            droppedRequests += payload->count;
        }
        CloseCommand();
    }
    m_batches.clear();
}

RaveloDrawRunnerContext::RaveloDrawRunnerContext(IDrawContext* drawContext) : GXDrawExecContext(drawContext) {
    RaveloDrawPassContextDetail::Enter(RaveloDrawPassContextDetail::Runners(),
                                       static_cast<GXDrawExecContext*>(this));
}
RaveloDrawRunnerContext::RaveloDrawRunnerContext(IDrawContext* drawContext, ZKKR::ZKAllocator* linearAllocator)
    : GXDrawExecContext(drawContext, linearAllocator) {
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

void RaveloDrawRunnerContext::ReportReflectiveSurface(zk_float32 distance, const Vector4& plane,
                                                      zk_uint32 mask) {
    reflectionFound = 1;
    if (distance < nearestReflectiveDistance) {
        nearestReflectiveDistance = distance;
        nearestReflectionPlane = plane;
    }
    reflectionMask |= mask;
}

bool RaveloDrawCommandRunner::HandleCustomCommand(GXDrawExecContext* context, zk_uint8 opcode, void* payload,
                                                  zk_uint32 payloadSize) {
    return GXCommandRunner::HandleCustomCommand(context, opcode, payload, payloadSize);
}
