// Carries text-message pushes from the client library's thread to the main thread: Store appends
// a copy under the buffer's lock; FlushTo hands every stored record, in arrival order, to the
// receiver and empties the buffer (capacity kept).
//
// Contract: Store and FlushTo are called with the buffer locked (Lock/Unlock, infinite wait).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

struct NetSvrTextMessageRecord {
    std::u16string text;
    zk_uint32 value1 = 0;
    zk_uint32 value2 = 0;
};

struct NetSvrRegulationDiffList;

// What the client library's pushes reach: text messages, and the regulation differences (applied
// on the push thread at once).
class INetSvrClientReceiver {
public:
    virtual ~INetSvrClientReceiver() {}
    virtual void OnTextMessage(const NetSvrTextMessageRecord& record) = 0;
    virtual void OnRegulationDiff(const NetSvrRegulationDiffList& diffs) = 0;
};

class NetSvrClientPushNotifyBuffer : public INetSvrClientReceiver {
public:
    explicit NetSvrClientPushNotifyBuffer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { m_records.reserve(1); }
    ~NetSvrClientPushNotifyBuffer() override {}

    void OnTextMessage(const NetSvrTextMessageRecord& record) override { m_records.push_back(record); }
    // The regulation push is not buffered.
    void OnRegulationDiff(const NetSvrRegulationDiffList&) override {}

    void Store(const NetSvrTextMessageRecord& record) { OnTextMessage(record); }
    void FlushTo(INetSvrClientReceiver& receiver) {
        for (const NetSvrTextMessageRecord& record : m_records) receiver.OnTextMessage(record);
        m_records.clear();
    }
    void Lock() { m_mutex.Lock(ZKKR::kSyncInfinite); }
    void Unlock() { m_mutex.Unlock(); }
    zk_size_t GetCount() const { return m_records.size(); }

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    ZKKR::ZKAllocator* m_allocator;
    std::vector<NetSvrTextMessageRecord> m_records;
};
