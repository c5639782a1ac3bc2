#include "GuiFramework/GUISignalRouter.h"

#include <cstdint>

#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIPostedSignal.h"

namespace GuiFramework {

GUISignalRouter::GUISignalRouter() : m_receiving(0) {
    for (Bucket*& bucket : m_buckets) bucket = new (GUIContainerAllocator) Bucket(GUIContainerAllocator);
    for (Queue*& queue : m_queues) queue = new (GUIContainerAllocator) Queue(GUIContainerAllocator);
}

GUISignalRouter::~GUISignalRouter() {
    Clear();
    for (Bucket*& bucket : m_buckets) {
        ZKKR::DeleteObject(bucket, GUIContainerAllocator);
        bucket = nullptr;
    }
    for (Queue*& queue : m_queues) {
        ZKKR::DeleteObject(queue, GUIContainerAllocator);
        queue = nullptr;
    }
}

zk_uint32 GUISignalRouter::BucketOf(const void* sender) {
    return static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(sender)) % kBucketCount;
}

zk_size_t GUISignalRouter::GetConnectionCount() const {
    zk_size_t count = 0;
    for (const Bucket* bucket : m_buckets) count += bucket->size();
    return count;
}

zk_int32 GUISignalRouter::Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                                  ZKRF::MethodOverloadSet* method, zk_int32 passInfo, zk_int32 userValue) {
    if (sender == nullptr || signal == nullptr || receiver == nullptr || method == nullptr) return 0;
    Bucket& bucket = *m_buckets[BucketOf(sender)];
    for (GUISignalConnection& connection : bucket) {
        if (connection.sender.Get() == sender && connection.signal == signal && connection.receiver.Get() == receiver &&
            connection.method == method) {
            connection.userValue = userValue;
            connection.passInfo = passInfo;
            return 1;
        }
    }
    if (bucket.size() == bucket.capacity() && bucket.capacity() > kPurgeCapacity) Purge(bucket);
    bucket.push_back(GUISignalConnection{sender, signal, receiver, method, userValue, passInfo});
    return 1;
}

bool GUISignalRouter::Disconnect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                                 ZKRF::MethodOverloadSet* method) {
    if (receiver == nullptr) return false;
    bool removed = false;
    for (zk_uint32 index = 0; index < kBucketCount; ++index) {
        if (sender != nullptr && index != BucketOf(sender)) continue;
        Bucket& bucket = *m_buckets[index];
        bool metDead = false;
        auto out = bucket.begin();
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            const bool matches = (sender == nullptr || it->sender.Get() == sender) &&
                                 (signal == nullptr || it->signal == signal) && it->receiver.Get() == receiver &&
                                 (method == nullptr || it->method == method);
            if (matches) {
                removed = true;
                continue;
            }
            if (!it->EndsAlive()) metDead = true;
            if (out != it) *out = *it;
            ++out;
        }
        bucket.erase(out, bucket.end());
        if (metDead) Purge(bucket);
    }
    return removed;
}

void GUISignalRouter::Purge(Bucket& bucket) {
    auto out = bucket.begin();
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (!it->EndsAlive()) continue;
        if (out != it) *out = *it;
        ++out;
    }
    bucket.erase(out, bucket.end());
}

void GUISignalRouter::Post(GUIPostedSignal* posting) {
    if (posting == nullptr) return;
    Queue& queue = *m_queues[m_receiving];
    const GUISignal* signal = posting->GetSignal();
    const zk_uint32 flags = signal != nullptr ? signal->number : 0;
    GUIObject* sender = posting->GetSender().Get();
    if (flags & kGUISignalCoalesce) {
        for (GUIPostedSignal* queued : queue) {
            if (queued->GetSender().Get() == sender && queued->GetSignal() == signal) {
                FreePostedSignal(posting);
                return;
            }
        }
    }
    if (flags & kGUISignalReplace) {
        for (GUIPostedSignal** it = queue.begin(); it != queue.end(); ++it) {
            if ((*it)->GetSender().Get() == sender && (*it)->GetSignal() == signal) {
                GUIPostedSignal* old = *it;
                queue.erase(it);
                FreePostedSignal(old);
                break;
            }
        }
    }
    queue.push_back(posting);
}

void GUISignalRouter::FreeAll(Queue& queue) {
    // Freeing a posting may release the last holder of an object whose teardown posts again:
    // take the records out before freeing them.
    while (!queue.empty()) {
        GUIPostedSignal* posting = queue.back();
        queue.pop_back();
        FreePostedSignal(posting);
    }
}

void GUISignalRouter::Deliver() {
    zk_uint32 passes = 0;
    while (!m_queues[m_receiving]->empty()) {
        if (++passes > kMaxPasses) {
            FreeAll(*m_queues[m_receiving]);
            return;
        }
        Queue& current = *m_queues[m_receiving];
        m_receiving ^= 1u;
        for (zk_size_t index = 0; index < current.size(); ++index) {
            GUIPostedSignal* posting = current[index];
            current[index] = nullptr;
            Emit(*posting);
            FreePostedSignal(posting);
        }
        current.clear();
    }
}

void GUISignalRouter::Emit(GUIPostedSignal& posting) {
    if (!posting.GetSender().IsValid() || posting.GetInvoker() == nullptr) return;
    GUIObject* sender = posting.GetSender().Get();
    const GUISignal* signal = posting.GetSignal();
    Bucket& bucket = *m_buckets[BucketOf(sender)];
    // A copy, so handlers may connect and disconnect while it is worked through; connections made
    // now are not called for this posting.
    Bucket targets(GUIContainerAllocator);
    bool metDead = false;
    for (const GUISignalConnection& connection : bucket) {
        if (!connection.EndsAlive()) {
            metDead = true;
            continue;
        }
        if (connection.sender.Get() == sender && connection.signal == signal) targets.push_back(connection);
    }
    for (const GUISignalConnection& connection : targets) {
        // An earlier handler of this posting may have killed the receiver or the sender.
        if (!connection.EndsAlive()) {
            metDead = true;
            continue;
        }
        GUIMsgReceiver* receiver = connection.receiver.Get();
        ZKRF::ZKMethodInvokeContext context(
            ZKRF::ZKInstancePair{receiver->GetRuntimeClass(), dynamic_cast<void*>(receiver)},
                                            connection.method);
        if (connection.passInfo != 0)
            posting.GetInvoker()->Invoke(context, GUISignalInfo{sender, connection.userValue});
        else
            posting.GetInvoker()->InvokeNoInfo(context);
    }
    if (metDead) Purge(*m_buckets[BucketOf(sender)]);
}

void GUISignalRouter::Clear() {
    for (Queue* queue : m_queues) FreeAll(*queue);
    for (Bucket* bucket : m_buckets) {
        // Releasing the last weak holders may free objects; move the records out first.
        Bucket dropped(GUIContainerAllocator);
        dropped.swap(*bucket);
    }
}

}  // namespace GuiFramework
