#include "Belko/common/src/Communication/CSNWD/KWDPCryptoHook.h"

#include <cstring>
#include <initializer_list>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace CSNWD {

namespace KWDPCryptoHookDetail {

zk_uint32 HostAddress(const plat::winsock::sockaddr_in& peer) {
    return __builtin_bswap32(peer.sin_addr.s_addr);
}

zk_uint32 HostPort(const plat::winsock::sockaddr_in& peer) {
    return __builtin_bswap16(peer.sin_port);
}

bool SamePeer(const plat::winsock::sockaddr_in& a, const plat::winsock::sockaddr_in& b) {
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// A new connection must open with a connection request (type byte 2, or 50 with an acknowledgement).
bool IsConnectionRequest(const zk_uint8* data, zk_uint32 length) {
    return data != nullptr && length > 5 && (data[5] == 2 || data[5] == 50);
}

}  // namespace KWDPCryptoHookDetail

KWDPCryptoRing::~KWDPCryptoRing() {
    Release();
}

bool KWDPCryptoRing::Allocate(zk_uint32 size) {
    Release();
    const zk_uint32 bytes = size + 1;
    if (bytes == 0) return false;
    m_region = static_cast<zk_uint8*>(ZKKR::HeapNew(bytes, 8, Belko::System::GetClientAllocator()));
    if (m_region == nullptr) return false;
    m_capacity = bytes;
    return true;
}

void KWDPCryptoRing::Release() {
    if (m_region != nullptr) ZKKR::HeapDelete(m_region, Belko::System::GetClientAllocator());
    m_region = nullptr;
    m_capacity = 0;
    m_write = 0;
    m_read = 0;
    m_slices.clear();
}

zk_uint8* KWDPCryptoRing::Take(zk_uint32 bytes) {
    if (m_region == nullptr || bytes == 0 || bytes > m_capacity) return nullptr;
    if (m_slices.empty()) {
        m_write = 0;
        m_read = 0;
    }
    zk_uint32 at = 0;
    if (m_slices.empty() || m_write > m_read) {
        // Free space runs from the write end to the region's end, then from its start to the front.
        if (m_capacity - m_write >= bytes) at = m_write;
        else if (m_read >= bytes) at = 0;
        else return nullptr;
    } else {
        // Wrapped: free space lies between the write end and the front.
        if (m_read - m_write < bytes) return nullptr;
        at = m_write;
    }
    m_slices.push_back(Slice{at, bytes});
    m_write = at + bytes;
    return m_region + at;
}

void KWDPCryptoRing::GiveBackNewest() {
    if (m_slices.empty()) return;
    m_slices.pop_back();
    if (m_slices.empty()) {
        m_write = 0;
        m_read = 0;
    } else {
        m_write = m_slices.back().offset + m_slices.back().size;
    }
}

void KWDPCryptoRing::GiveBackFront() {
    if (m_slices.empty()) return;
    m_slices.pop_front();
    if (m_slices.empty()) {
        m_write = 0;
        m_read = 0;
    } else {
        m_read = m_slices.front().offset;
    }
}

bool KWDPCryptoHook::SetCryptoListener(CSNW::CSSocketCryptoListener* listener, zk_uint32 mode,
                                       zk_uint32 sendQueueSize, zk_uint32 receiveQueueSize, zk_uint32 overhead) {
    if (m_listener != nullptr) return true;
    if (listener == nullptr || mode > 2) return false;
    m_listener = listener;
    m_mode = mode;
    m_overhead = overhead;
    m_send.clear();
    m_receive.clear();
    bool ok = m_sendRing.Allocate(sendQueueSize) && m_receiveRing.Allocate(receiveQueueSize);
    if (ok && mode == 1) ok = m_sendPool.Allocate(sendQueueSize) && m_receivePool.Allocate(receiveQueueSize);
    if (!ok) {
        RemoveCryptoListener();
        return false;
    }
    return true;
}

void KWDPCryptoHook::RemoveCryptoListener() {
    m_listener = nullptr;
    m_mode = 0;
    m_send.clear();
    m_receive.clear();
    m_sendRing.Release();
    m_receiveRing.Release();
    m_sendPool.Release();
    m_receivePool.Release();
    m_overhead = 0;
}

void KWDPCryptoHook::SetDatagramBuffer(zk_uint8* buffer, zk_uint32 size) {
    if (m_mode == 2 && buffer != m_datagramBuffer) {
        // A result still waiting in the buffer being replaced is gone with it; pending entries
        // take the new buffer at their next cipher call.
        for (std::deque<Entry>* queue : {&m_send, &m_receive})
            for (Entry& entry : *queue)
                if (!entry.finished && entry.status == kDone) entry.status = kDrop;
    }
    m_datagramBuffer = buffer;
    m_datagramBufferSize = size;
}

bool KWDPCryptoHook::FollowDatagramBuffer(Entry& entry) {
    if (m_mode != 2) return true;
    entry.output = m_datagramBuffer;
    entry.capacity = m_datagramBufferSize;
    if (m_datagramBuffer != nullptr) return true;
    entry.status = kDrop;
    return false;
}

// The entry over its ring slot (the header, then a copy of the datagram) with its output: a
// pooled block of the datagram and its extra room in mode 1, the datagram buffer in mode 2, its
// own slot in mode 0. False when there is no output.
bool KWDPCryptoHook::PlaceEntry(Entry* entry, zk_uint8* slot, KWDPCryptoRing& pool,
                                const plat::winsock::sockaddr_in& peer, zk_int32 channel, const zk_uint8* data,
                                zk_uint32 length, bool firstDatagram, zk_uint32 extra) {
    entry->peer = peer;
    entry->channel = channel;
    entry->data = slot + kEntryHeaderSize;
    std::memcpy(entry->data, data, length);
    entry->length = length;
    entry->status = kPending;
    entry->firstDatagram = firstDatagram;
    if (m_mode == 1) {
        entry->output = pool.Take(length + extra);
        entry->capacity = length + extra;
        entry->pooled = entry->output != nullptr;
    } else if (m_mode == 2) {
        entry->output = m_datagramBuffer;
        entry->capacity = m_datagramBufferSize;
    } else {
        entry->output = entry->data;
        entry->capacity = length + extra;
    }
    return entry->output != nullptr;
}

bool KWDPCryptoHook::QueueReceived(const plat::winsock::sockaddr_in& peer, zk_int32 channel, const zk_uint8* data,
                                   zk_uint32 length, bool firstDatagram) {
    if (m_listener == nullptr || data == nullptr || length == 0) return false;
    if (length > 0xFFFFFFFFu - kEntryHeaderSize) return false;
    zk_uint8* slot = m_receiveRing.Take(kEntryHeaderSize + length);
    if (slot == nullptr) return false;
    Entry entry{};
    if (!PlaceEntry(&entry, slot, m_receivePool, peer, channel, data, length, firstDatagram, 0)) {
        m_receiveRing.GiveBackNewest();
        return false;
    }
    m_receive.push_back(entry);
    Decrypt(m_receive.back());
    return true;
}

bool KWDPCryptoHook::HasReceivedFrom(const plat::winsock::sockaddr_in& peer) const {
    for (const Entry& entry : m_receive)
        if (!entry.finished && KWDPCryptoHookDetail::SamePeer(entry.peer, peer)) return true;
    return false;
}

void KWDPCryptoHook::Decrypt(Entry& entry) {
    using namespace KWDPCryptoHookDetail;
    entry.outputLength = 0;
    if (!FollowDatagramBuffer(entry)) return;
    const zk_uint8* result = entry.output;
    entry.status = m_listener->Decrypt(HostAddress(entry.peer), HostPort(entry.peer), 0, entry.data, entry.length,
                                       entry.length, &result, entry.capacity, &entry.outputLength,
                                       entry.firstDatagram);
    if (entry.status == kDone) {
        // A result the cipher claims larger than the room it was given is not trusted.
        const bool inPlace = result == entry.data || result == entry.output;
        if (result == nullptr || (inPlace && entry.outputLength > entry.capacity)) {
            entry.status = kDrop;
            return;
        }
        if (entry.firstDatagram && !IsConnectionRequest(result, entry.outputLength)) entry.status = kDrop;
        // Keep where the result is for delivery.
        entry.output = const_cast<zk_uint8*>(result);
    }
}

void KWDPCryptoHook::ServiceReceiveQueue(KWDPCryptoHost& host) {
    if (m_listener == nullptr) return;
    for (size_t i = 0; i < m_receive.size(); ++i) {
        Entry& entry = m_receive[i];
        if (entry.finished) continue;
        if (entry.status == kPending) Decrypt(entry);
        if (entry.status == kPending) continue;
        entry.finished = true;
        if (entry.status == kDone) {
            host.DeliverDecrypted(entry.peer, entry.channel, entry.output, entry.outputLength, entry.firstDatagram);
        } else if (entry.status == kDropAndClose) {
            host.ClosePeerChannel(entry.peer, entry.channel);
        }
        // The host may have removed the hook while handling the entry.
        if (m_listener == nullptr) return;
    }
    FreeFinished(m_receive, m_receiveRing, m_receivePool);
}

bool KWDPCryptoHook::QueueSend(const plat::winsock::sockaddr_in& peer, zk_int32 channel, const zk_uint8* data,
                               zk_uint32 length, bool firstDatagram) {
    if (m_listener == nullptr || data == nullptr || length == 0) return false;
    const zk_uint32 room = m_mode == 0 ? m_overhead : 0;
    if (length > 0xFFFFFFFFu - kEntryHeaderSize - room || length > 0xFFFFFFFFu - m_overhead) return false;
    zk_uint8* slot = m_sendRing.Take(kEntryHeaderSize + length + room);
    if (slot == nullptr) return false;
    Entry entry{};
    if (!PlaceEntry(&entry, slot, m_sendPool, peer, channel, data, length, firstDatagram, m_overhead)) {
        m_sendRing.GiveBackNewest();
        return false;
    }
    m_send.push_back(entry);
    return true;
}

void KWDPCryptoHook::Encrypt(Entry& entry) {
    using namespace KWDPCryptoHookDetail;
    entry.outputLength = 0;
    if (!FollowDatagramBuffer(entry)) return;
    const zk_uint32 bufferSize = m_mode == 0 ? entry.length + m_overhead : entry.length;
    entry.status = m_listener->Encrypt(HostAddress(entry.peer), HostPort(entry.peer), 0, entry.data, bufferSize,
                                       entry.length, entry.output, entry.capacity, &entry.outputLength,
                                       entry.firstDatagram);
    // A cipher that claims more bytes than its buffer holds would make us send past it.
    if (entry.status == kDone && entry.outputLength > entry.capacity) entry.status = kDrop;
}

void KWDPCryptoHook::ServiceSendQueue(KWDPCryptoHost& host) {
    if (m_listener == nullptr) return;
    for (size_t i = 0; i < m_send.size(); ++i) {
        Entry& entry = m_send[i];
        if (entry.finished) continue;
        if (entry.status == kPending) Encrypt(entry);
        if (entry.status == kPending) continue;
        if (entry.status == kDone) {
            // The send keeps its order on the wire: a datagram that did not leave stops the walk.
            if (!host.SendEncrypted(entry.peer, entry.output, entry.outputLength)) {
                // The shared datagram buffer serves every receive before the retry: the datagram
                // is ciphered again then rather than sent from a buffer that holds something else.
                if (m_mode == 2) entry.status = kPending;
                break;
            }
        } else if (entry.status == kDropAndClose) {
            host.ClosePeerChannel(entry.peer, entry.channel);
        }
        if (m_listener == nullptr) return;
        entry.finished = true;
    }
    FreeFinished(m_send, m_sendRing, m_sendPool);
}

void KWDPCryptoHook::FreeFinished(std::deque<Entry>& queue, KWDPCryptoRing& ring, KWDPCryptoRing& pool) {
    while (!queue.empty() && queue.front().finished) {
        ring.GiveBackFront();
        if (queue.front().pooled) pool.GiveBackFront();
        queue.pop_front();
    }
}

}  // namespace CSNWD
