// One remote peer of the multi-channel UDP socket: its two streams, its address and its state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

class IOStreamFactory;
class UDPInputStream;
class UDPOutputStream;

// Built once per slot of the socket's channel table and reused from peer to peer; the streams
// and their rings survive a release. The channel holds one reference to each stream. Locked by
// the socket.
class UDPChannel {
public:
    enum State : zk_int32 { kOpened = 0, kAnnounced = 1, kClosing = 2, kFree = 3 };

    // A null factory panics "IOStreamFactory is NULL.".
    UDPChannel(IOStreamFactory* factory, ZKKR::ZKAllocator* allocator, zk_int32 index);
    virtual ~UDPChannel();

    // 0; 0x80000003 in the high word when not free, 0x80000001 when a stream cannot be made, or
    // the error of a stream's Open.
    virtual zk_uint64 Open(const plat::winsock::sockaddr_in& peer, zk_uint32 inputCapacity, zk_uint32 outputCapacity,
                           zk_int16 retryBudget, zk_uint32 maxPayload);
    // Opened or announced channels: the input takes no more, the output sends what it holds.
    virtual void Disconnect();
    virtual bool HasPacketToSend();
    // Back to free: input closed, output emptied, peer cleared.
    virtual zk_int32 Close();
    // Makes the missing streams and builds their rings.
    virtual bool Prepare(zk_uint32 inputCapacity, zk_uint32 outputCapacity);

    UDPInputStream* GetInputStream() const { return m_input; }
    UDPOutputStream* GetOutputStream() const { return m_output; }
    const plat::winsock::sockaddr_in& GetPeer() const { return m_peer; }
    zk_int32 GetState() const { return m_state; }
    void SetState(zk_int32 state) { m_state = state; }
    zk_int32 GetIndex() const { return m_index; }
    bool IsFree() const { return m_state == kFree; }

    zk_uint8 GetFirstDatagram() const { return m_firstDatagram; }
    void SetFirstDatagram(zk_uint8 value) { m_firstDatagram = value; }
    zk_int16 GetRetryBudget() const { return m_retryBudget; }
    void SetRetryBudget(zk_int16 value) { m_retryBudget = value; }
    // The budget before the call; a positive one is decremented, others stay.
    zk_int16 TakeRetry();
    zk_uint32 GetUserData() const { return m_userData; }
    void SetUserData(zk_uint32 value) { m_userData = value; }
    zk_uint64 GetResult() const { return m_result; }
    // Keeps the first result recorded.
    void RecordResult(zk_uint64 result) {
        if (m_result == 0) m_result = result;
    }
    void ClearResult() { m_result = 0; }

private:
    bool MakeStreams();

    IOStreamFactory* m_factory;
    ZKKR::ZKAllocator* m_allocator;
    UDPInputStream* m_input = nullptr;
    UDPOutputStream* m_output = nullptr;
    plat::winsock::sockaddr_in m_peer{};
    zk_int32 m_state = kFree;
    zk_int16 m_retryBudget = 0;
    zk_uint8 m_firstDatagram = 1;
    zk_int32 m_index;
    zk_uint32 m_userData = 0;
    zk_uint64 m_result = 0;
};

}  // namespace ZKNWD
