// Carries the rating pushes of the player's own messages from the client library's thread to
// the main thread: OnEvaluated appends a copy; FlushTo hands the stored records, in arrival
// order, to the receiver and empties the buffer (capacity kept).
//
// Contract: OnEvaluated and FlushTo are called with the buffer locked (Lock/Unlock).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"

class NetSvrBloodMessagePushNotifyBuffer : public INetSvrBloodMessageReceiver {
public:
    NetSvrBloodMessagePushNotifyBuffer() { m_records.reserve(2); }
    ~NetSvrBloodMessagePushNotifyBuffer() override {}

    void OnEvaluated(const NetSvrBloodMessageEvaluation& record) override { m_records.push_back(record); }
    void FlushTo(INetSvrBloodMessageReceiver& receiver) {
        for (const NetSvrBloodMessageEvaluation& record : m_records) receiver.OnEvaluated(record);
        m_records.clear();
    }
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }
    zk_size_t GetCount() const { return m_records.size(); }

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    std::vector<NetSvrBloodMessageEvaluation> m_records;
};
