// Handles: counted references to the resource info of one request in flight. A handle keeps the
// info (and so the request's slot) alive; the slot returns to the manager only after every handle,
// including those inside undrained load events, is released and the task has finished.
//
// Every operation tolerates a handle without info: it answers 0, false or null then.
#pragma once

#include "ClassLibrary/Resource/ZKResourceInfo.h"

namespace ZKRS {

class ZKResourceHandle {
public:
    // Data access modes of GetData.
    static constexpr zk_int32 kDataIfFinished = 0;
    static constexpr zk_int32 kDataWait = 1;
    static constexpr zk_int32 kDataNow = 2;

    ZKResourceHandle() : m_info(nullptr) {}
    // Takes one reference on info (none for null).
    explicit ZKResourceHandle(ZKResourceInfo* info) : m_info(nullptr) { Bind(info); }
    ZKResourceHandle(const ZKResourceHandle& other) : m_info(nullptr) { Bind(other.m_info); }
    // Nothing when both refer to the same info; otherwise drops the old reference, takes the new.
    ZKResourceHandle& operator=(const ZKResourceHandle& other);
    virtual ~ZKResourceHandle() { Drop(); }

    // Drops the reference and forgets the info.
    virtual void Release() = 0;

    bool operator==(const ZKResourceHandle& other) const { return m_info == other.m_info; }
    bool operator!=(const ZKResourceHandle& other) const { return m_info != other.m_info; }

    bool IsValid() const { return m_info != nullptr; }
    ZKResourceInfo* GetInfo() const { return m_info; }
    // The key recorded in the info; all zeros without info.
    ZKResourceKey GetKey() const;
    zk_uint8 GetFlags() const;
    bool IsDataAvailable() const;
    // Asks the task serving the request to stop; the request then ends with -256.
    void Cancel();
    // Mode 2: the data at once; mode 1: waits (1 ms per look) until the transfer finished; mode 0:
    // null unless it finished. A pointer answered counts one lock on the data.
    void* GetData(zk_int32 mode);
    // One lock on the data less; a stream's buffer goes back to its queue with the last one.
    void UnlockData();
    zk_uint32 GetDataSize() const;

protected:
    // Takes one reference on info; drops the one held.
    void Bind(ZKResourceInfo* info);
    void Drop();

    ZKResourceInfo* m_info;
};

class ZKResourceFileHandle : public ZKResourceHandle {
public:
    ZKResourceFileHandle() = default;
    explicit ZKResourceFileHandle(ZKResourceInfo* info) : ZKResourceHandle(info) {}
    ZKResourceFileHandle(const ZKResourceFileHandle&) = default;
    ZKResourceFileHandle& operator=(const ZKResourceFileHandle&) = default;
    void Release() override { Drop(); }
};

// A handle on a stream: it also knows the queue that serves the stream, which takes the filled
// buffers back and steers the stream's task. Releasing the last reference cancels the task.
class ZKResourceStreamHandle : public ZKResourceHandle {
public:
    ZKResourceStreamHandle() : m_queue(nullptr) {}
    // Binding records the queue in the info too, so the info can return its buffers there.
    ZKResourceStreamHandle(ZKResourceInfo* info, ZKResourceStreamQueueInterface* queue);
    ZKResourceStreamHandle(const ZKResourceStreamHandle& other) : ZKResourceHandle(other), m_queue(other.m_queue) {}
    ZKResourceStreamHandle& operator=(const ZKResourceStreamHandle& other);
    ~ZKResourceStreamHandle() override { ReleaseStream(); }

    void Release() override { ReleaseStream(); }
    ZKResourceStreamQueueInterface* GetQueue() const { return m_queue; }
    // Hands the oldest filled buffer back to the queue and marks the output handed over; false
    // when there was none.
    bool ReleaseBuffer();
    void ReleaseAllBuffers();
    void PauseStream();
    void ResumeStream();

private:
    void ReleaseStream();

    ZKResourceStreamQueueInterface* m_queue;
};

}  // namespace ZKRS
