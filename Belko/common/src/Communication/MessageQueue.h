// The outgoing transport messages of one message connection and the one incoming message in
// reassembly. Every queue operation holds one process-wide spin lock, never while the connection
// sends or a message is handed on. Nodes come from the online client's allocator; an append that
// cannot get one fails instead of throwing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKPlainSpinLock;
}

namespace Belko {
namespace Communication {

class Connection;
struct TransportMessage;

// What a message connection adds to its connection: the compression choice and the handler of
// whole messages.
class MessageEndpoint {
public:
    virtual ~MessageEndpoint() {}
    virtual bool ShouldCompress(zk_uint32 size);
    virtual void OnMessage(const zk_uint8* bytes, zk_uint32 length);
};

class MessageQueue {
public:
    static constexpr zk_uint32 kSpinCount = 4000;

    MessageQueue();
    virtual ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    bool PushSendMessage(TransportMessage* message);
    void PopSendMessage();
    void ClearSendMessages();
    bool RegisterRecvMessage(TransportMessage* message);
    void RemoveRecvMessage();

    // One packet from the transport (a TCP record or a datagram channel's message): completes the
    // pending message or starts one; whole messages go to the endpoint. singleLog adds the TCP
    // connection's note on single-packet messages.
    void ReceivePacket(MessageEndpoint& endpoint, const zk_uint8* packet, zk_uint32 length, bool singleLog);
    // Sends queued packets until the connection has no room or the queue is empty.
    void SendQueued(Connection& connection);

    // The pending message may be read by others while they hold this lock.
    static ZKKR::ZKPlainSpinLock& GetLock();
    TransportMessage* GetPendingMessage() const { return m_pending; }
    zk_uint32 GetSendCount() const { return m_sendCount; }
    zk_uint32 GetMessageCount() const { return m_messageCount; }

private:
    struct Node {
        Node* previous;
        Node* next;
        TransportMessage* message;
    };
    TransportMessage* Front();

    Node m_sentinel;
    zk_uint32 m_sendCount;
    TransportMessage* m_pending;
    zk_uint32 m_messageCount;
};

}  // namespace Communication
}  // namespace Belko
