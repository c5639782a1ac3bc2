/*
 * Exchanges two kinds of player synchronisation packet with the session and keeps received ones
 * until they are collected by network id. Incoming bodies pass through OnReceivePacket into one
 * bounded queue per kind, and TakeValue and TakeFlags remove them from there. Receiving needs a
 * successful Register first, while sending needs just a session manager.
 */
#include "Title/Source/Network/Session/NetPlayerManagerSync.h"

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPacketIds.h"

namespace NetPlayerManagerSyncDetail {

// Assembles the word byte by byte, least significant first, so neither the buffer's alignment nor
// the host's byte order matters: 02 01 00 00 gives 0x0102.
zk_uint32 Read32(const zk_uint8* bytes) {
    return static_cast<zk_uint32>(bytes[0]) | (static_cast<zk_uint32>(bytes[1]) << 8) |
           (static_cast<zk_uint32>(bytes[2]) << 16) | (static_cast<zk_uint32>(bytes[3]) << 24);
}

void Write32(zk_uint8* bytes, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<zk_uint8>(value >> (8 * i));
}

// The oldest goes when the queue is full; the others keep their order.
template <class Queue, class Entry>
void Append(Queue& queue, const Entry& entry) {
    if (queue.full()) queue.erase(queue.begin());
    queue.push_back(entry);
}

}  // namespace NetPlayerManagerSyncDetail

// Unregistering here keeps the session from holding a pointer to a destroyed receiver.
NetPlayerManagerSync::~NetPlayerManagerSync() {
    Unregister();
}

void NetPlayerManagerSync::Register() {
    if (m_registered) return;
    INetSessionManager* session = NetGetSessionManager();
    // The flag stays false here, so a later call can still register once a session manager exists.
    if (session == nullptr) return;
    session->RegisterPacketReceiver(NetPacketId::kPlayerManagerReady, NetPacketId::kStateReady, this);
    session->RegisterPacketReceiver(NetPacketId::kPlayerManager, NetPacketId::kStateArriving, this);
    m_registered = true;
}

void NetPlayerManagerSync::Unregister() {
    if (!m_registered) return;
    if (INetSessionManager* session = NetGetSessionManager()) {
        session->UnregisterPacketReceiver(NetPacketId::kPlayerManager);
        session->UnregisterPacketReceiver(NetPacketId::kPlayerManagerReady);
    }
    // Cleared even when the session manager is already gone, which lets Register run again with a
    // new one.
    m_registered = false;
}

// The body is three words: id at byte 0, then the two values at 4 and 8. Without a session manager
// the message is dropped, not kept for later.
void NetPlayerManagerSync::SendValue(zk_uint32 networkId, zk_uint32 first, zk_uint32 second) {
    using namespace NetPlayerManagerSyncDetail;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 body[kValueBodySize];
    Write32(body, networkId);
    Write32(body + 4, first);
    Write32(body + 8, second);
    session->SendToAll(NetPacketId::kPlayerManagerReady, body, kValueBodySize);
}

void NetPlayerManagerSync::SendFlags(zk_uint32 networkId, zk_uint32 word) {
    using namespace NetPlayerManagerSyncDetail;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 body[kFlagsBodySize];
    Write32(body, networkId);
    Write32(body + 4, word);
    session->SendToAll(NetPacketId::kPlayerManager, body, kFlagsBodySize);
}

void NetPlayerManagerSync::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                           const ZKJT::JTPlayerDataHandle&) {
    using namespace NetPlayerManagerSyncDetail;
    if (body == nullptr) return;
    // The length test must precede the reads. Shorter bodies are ignored, and extra bytes in
    // longer ones are left unread.
    if (type == NetPacketId::kPlayerManagerReady && length >= kValueBodySize) {
        Append(m_valueQueue, ValueEntry{Read32(body), {Read32(body + 4), Read32(body + 8)}});
    } else if (type == NetPacketId::kPlayerManager && length >= kFlagsBodySize) {
        Append(m_flagQueue, FlagsEntry{Read32(body), Read32(body + 4)});
    }
}

// Hands out one entry per call, the oldest for that id; on false, out is left untouched.
bool NetPlayerManagerSync::TakeValue(zk_uint16 key, zk_uint32 (&out)[2]) {
    for (auto entry = m_valueQueue.begin(); entry != m_valueQueue.end(); ++entry) {
        // Just the low 16 bits count, so a received 0x00010102 matches key 0x0102.
        if (static_cast<zk_uint16>(entry->networkId & 0xFFFFu) != key) continue;
        out[0] = entry->words[0];
        out[1] = entry->words[1];
        m_valueQueue.erase(entry);
        return true;
    }
    return false;
}

bool NetPlayerManagerSync::TakeFlags(zk_uint16 key, zk_uint32& out) {
    for (auto entry = m_flagQueue.begin(); entry != m_flagQueue.end(); ++entry) {
        if (static_cast<zk_uint16>(entry->networkId & 0xFFFFu) != key) continue;
        out = entry->word;
        // Erasing invalidates the iterator, so the word is copied before and the loop ends right
        // after.
        m_flagQueue.erase(entry);
        return true;
    }
    return false;
}
