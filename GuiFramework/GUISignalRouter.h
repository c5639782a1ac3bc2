// The connection table and the queues of posted signals of one GUI system.
//
// Connections are hashed by sender address into 31 buckets, so an emission scans only the
// connections of senders in one bucket; dead connections are purged lazily (when an emission or a
// disconnection meets one, or when a bucket of more than 20 slots is about to grow). Postings go
// to one of two queues; Deliver swaps them pass by pass, so postings made by handlers are
// delivered one pass later within the same Deliver (breadth first), at most 100 passes. Main
// thread only; handlers may connect, disconnect, post and kill objects while they run.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUISignalConnection.h"

namespace GuiFramework {

class GUIPostedSignal;

class GUISignalRouter {
public:
    static constexpr zk_uint32 kBucketCount = 31;
    static constexpr zk_uint32 kPurgeCapacity = 20;
    static constexpr zk_uint32 kMaxPasses = 100;

    typedef ZKUT::ZKVector<GUISignalConnection> Bucket;
    typedef ZKUT::PODVector<GUIPostedSignal*> Queue;

    // Storage on GUIContainerAllocator, which must be set.
    GUISignalRouter();
    // Frees every queued posting and releases every connection.
    ~GUISignalRouter();
    GUISignalRouter(const GUISignalRouter&) = delete;
    GUISignalRouter& operator=(const GUISignalRouter&) = delete;

    // 1 on success (an existing identical connection takes the new user value and flag); 0 when
    // sender, signal, receiver or method is null.
    zk_int32 Connect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                     ZKRF::MethodOverloadSet* method, zk_int32 passInfo, zk_int32 userValue);
    // Removes the matching connections (null sender, signal or method match any); true when one
    // was removed. A null receiver removes nothing.
    bool Disconnect(GUIObject* sender, const GUISignal* signal, GUIMsgReceiver* receiver,
                    ZKRF::MethodOverloadSet* method);
    // Takes ownership of the record; null is ignored.
    void Post(GUIPostedSignal* posting);
    void Deliver();
    // Drops every connection and frees every queued posting without delivering.
    void Clear();

    static zk_uint32 BucketOf(const void* sender);
    const Bucket& GetBucket(zk_uint32 index) const { return *m_buckets[index]; }
    zk_size_t GetConnectionCount() const;
    // The queue receiving postings.
    const Queue& GetPendingQueue() const { return *m_queues[m_receiving]; }

private:
    void Emit(GUIPostedSignal& posting);
    void Purge(Bucket& bucket);
    static void FreeAll(Queue& queue);

    Bucket* m_buckets[kBucketCount];
    Queue* m_queues[2];
    zk_uint32 m_receiving;
};

}  // namespace GuiFramework
