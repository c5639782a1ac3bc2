/*
 * Queues outgoing messages in a circular list and puts incoming ones together from packets.
 * PushSendMessage appends a message; SendQueued cuts the front one into packets and pops it once
 * it is finished. In the other direction ReceivePacket hands a single-packet message on at once,
 * while a longer one waits in the pending slot until it is complete. A message pushed or
 * registered with success belongs to the queue, which destroys it; after a false result it still
 * belongs to the caller.
 */
#include "Belko/common/src/Communication/MessageQueue.h"

#include "Belko/common/src/Communication/Connection.h"
#include "Belko/common/src/Communication/TransportMessage.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace MessageQueueDetail {

ZKLG::ZKCategoryHandle g_log = {u"Belko.Communication", nullptr, 0, 0};

}  // namespace MessageQueueDetail

bool MessageEndpoint::ShouldCompress(zk_uint32) {
    return false;
}

void MessageEndpoint::OnMessage(const zk_uint8*, zk_uint32) {}

// A function-local static, so the lock is created on the first call and shared by every queue.
ZKKR::ZKPlainSpinLock& MessageQueue::GetLock() {
    static ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock> lock(kSpinCount);
    return lock;
}

// The sentinel linked to itself is the empty list, so linking and unlinking need no null checks.
// m_messageCount stays equal to m_sendCount plus one while a message is pending.
MessageQueue::MessageQueue() : m_sendCount(0), m_pending(nullptr), m_messageCount(0) {
    m_sentinel.previous = &m_sentinel;
    m_sentinel.next = &m_sentinel;
    m_sentinel.message = nullptr;
}

MessageQueue::~MessageQueue() {
    ClearSendMessages();
    RemoveRecvMessage();
}

bool MessageQueue::PushSendMessage(TransportMessage* message) {
    using MessageQueueDetail::g_log;
    ZKKR::ScopedLock lock(GetLock());
    if (message == nullptr) {
        ZKLG::LogError(g_log, u"指定されたメッセージがNULLです.");
        return false;
    }
    // The node is obtained before any link or count changes, so a refused allocation leaves the
    // queue as it was.
    Node* node = static_cast<Node*>(System::GetClientAllocator()->Allocate(sizeof(Node)));
    if (node == nullptr) {
        ZKLG::LogError(g_log, u"送信メッセージキューへのpush_back_safe()に失敗しました");
        return false;
    }
    node->message = message;
    node->next = &m_sentinel;
    node->previous = m_sentinel.previous;
    m_sentinel.previous->next = node;
    m_sentinel.previous = node;
    ++m_sendCount;
    ++m_messageCount;
    return true;
}

void MessageQueue::PopSendMessage() {
    ZKKR::ScopedLock lock(GetLock());
    Node* node = m_sentinel.next;
    if (node == &m_sentinel) return;
    DestroyMessage(node->message);
    node->previous->next = node->next;
    node->next->previous = node->previous;
    System::GetClientAllocator()->Free(node);
    --m_sendCount;
    --m_messageCount;
}

void MessageQueue::ClearSendMessages() {
    ZKKR::ScopedLock lock(GetLock());
    Node* node = m_sentinel.next;
    while (node != &m_sentinel) {
        Node* next = node->next;
        DestroyMessage(node->message);
        System::GetClientAllocator()->Free(node);
        node = next;
    }
    // The freed nodes are still linked from the sentinel, so it is closed on itself again before
    // the lock is released.
    m_sentinel.previous = &m_sentinel;
    m_sentinel.next = &m_sentinel;
    // Takes off just the sends: with 3 queued and 1 pending the count goes from 4 to 1.
    m_messageCount -= m_sendCount;
    m_sendCount = 0;
}

bool MessageQueue::RegisterRecvMessage(TransportMessage* message) {
    using MessageQueueDetail::g_log;
    ZKKR::ScopedLock lock(GetLock());
    if (message == nullptr) {
        ZKLG::LogError(g_log, u"登録する受信メッセージがNULLです");
        return false;
    }
    // There is one slot, and overwriting it would leak the message in it. ReceivePacket empties
    // the slot before it registers another.
    if (m_pending != nullptr) {
        ZKLG::LogError(g_log, u"登録済みの受信メッセージが存在します. "
                              u"事前にRemoveRecvMessage()で解放してから登録しなおしてください.");
        return false;
    }
    m_pending = message;
    ++m_messageCount;
    return true;
}

void MessageQueue::RemoveRecvMessage() {
    ZKKR::ScopedLock lock(GetLock());
    if (m_pending == nullptr) return;
    DestroyMessage(m_pending);
    m_pending = nullptr;
    --m_messageCount;
}

TransportMessage* MessageQueue::Front() {
    ZKKR::ScopedLock lock(GetLock());
    return m_sentinel.next != &m_sentinel ? m_sentinel.next->message : nullptr;
}

void MessageQueue::ReceivePacket(MessageEndpoint& endpoint, const zk_uint8* packet, zk_uint32 length,
                                 bool singleLog) {
    using MessageQueueDetail::g_log;
    TransportMessage* pending = nullptr;
    {
        // Held just to read the pointer. The handler runs without the lock, so it can push a
        // reply, which takes the same lock.
        ZKKR::ScopedLock lock(GetLock());
        pending = m_pending;
    }
    if (pending != nullptr) {
        if (AppendPacket(pending, packet, length)) {
            if (IsComplete(pending)) {
                // The handler reads straight from the pending buffer, so the message is removed
                // after the call and the pointer must not be kept.
                endpoint.OnMessage(pending->buffer.GetReadPointer(), pending->buffer.GetUnreadSize());
                RemoveRecvMessage();
            }
            return;
        }
        // Not a continuation: the pending message is dropped and this packet starts anew.
        RemoveRecvMessage();
    }
    bool compressed = false;
    TransportMessage* created = nullptr;
    if (PeekPacketHeader(packet, length, compressed)) {
        if (singleLog) ZKLG::LogDebug(g_log, u"シングルパケットメッセージを受信しました");
        // An uncompressed single packet needs no message object: the handler gets the bytes behind
        // the packet header in place, valid for the call.
        if (!compressed) {
            endpoint.OnMessage(packet + kPacketHeaderSize, length - kPacketHeaderSize);
            return;
        }
        created = CreateReceiveMessage(packet, length);
        if (created != nullptr) {
            endpoint.OnMessage(created->buffer.GetReadPointer(), created->buffer.GetUnreadSize());
            DestroyMessage(created);
            return;
        }
    } else {
        // The packet does not hold a whole message, so what it starts becomes the pending message
        // for later packets to extend.
        created = CreateReceiveMessage(packet, length);
        if (created != nullptr) {
            if (!RegisterRecvMessage(created)) {
                ZKLG::LogError(g_log, u"受信メッセージの登録に失敗しました");
                DestroyMessage(created);
            }
            return;
        }
    }
    // Reached from both branches when no message could be created; the packet is lost.
    ZKLG::LogError(g_log, u"受信メッセージ用バッファのアロケートに失敗しました");
}

void MessageQueue::SendQueued(Connection& connection) {
    using MessageQueueDetail::g_log;
    for (;;) {
        TransportMessage* message = Front();
        if (message == nullptr) return;
        for (;;) {
            zk_uint8 packet[kMaxPacketSize];
            // Passed by reference: the capacity goes in and the size of the built packet comes
            // out, so it is set anew for each packet.
            zk_uint32 length = sizeof(packet);
            if (!BuildPacket(message, packet, length)) {
                ZKLG::LogError(g_log, u"メッセージ送信パケットの作成に失敗しました。メッセージを破棄します");
                // Drops this message alone; the outer loop goes on with the next one.
                PopSendMessage();
                break;
            }
            const zk_int32 sent = connection.Send(packet, length);
            if (sent < 0) {
                connection.Disconnect();
                return;
            }
            // No room: the same packet is built again on the next update.
            if (sent == 0) return;
            // Advances by length and not by sent, since a TCP Send counts 2 bytes more: a 100-byte
            // packet returns 102.
            if (!AdvancePacket(message, length) || IsSendFinished(message)) {
                PopSendMessage();
                break;
            }
        }
    }
}

}  // namespace Communication
}  // namespace Belko
