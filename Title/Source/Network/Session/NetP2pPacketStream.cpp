/*
 * Turns session messages into compressed, enciphered and numbered records on a data channel per
 * member, and arriving records back into messages. SendTo picks the smaller of the deflated and
 * plain forms, and SendBody writes it as one record or queues it for Flush to send, in fragments
 * if need be. ReceiveAll passes each record through OpenRecord, which verifies and deciphers it,
 * and HandleRecord, which delivers it or collects fragments. Each direction between two members
 * has its own key, made from the session key, both Steam IDs and a random attachment value.
 * Initialize comes first; members may be added before or after AttachSession, but records need
 * both. All slots share two global work areas.
 */
#include "Title/Source/Network/Session/NetP2pPacketStream.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>

#include "Belko/common/src/Security/AesCore.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Compression/DeflateLimits.h"
#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKSharedMemoryStream.h"
#include "Title/Source/Network/Session/NetSessionManager.h"

namespace NetP2pPacketStreamDetail {

// Used for the compressor and the decompressor alike, so a change here also changes what this side
// can read from its peers.
const char kAlgorithm[] = "algorithm=deflate;level=9";

// The two work areas every record passes through: the payload being enciphered or deciphered and
// the record being assembled for one channel write. One caller at a time (the session manager's
// lock).
zk_uint8 g_cipherWork[NetP2pPacketStream::kWorkAreaSize];
zk_uint8 g_staging[NetP2pPacketStream::kWorkAreaSize];

void StoreLittle32(zk_uint8* out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<zk_uint8>(value >> (8 * i));
}
zk_uint32 LoadLittle32(const zk_uint8* in) {
    return static_cast<zk_uint32>(in[0]) | (static_cast<zk_uint32>(in[1]) << 8) | (static_cast<zk_uint32>(in[2]) << 16) |
           (static_cast<zk_uint32>(in[3]) << 24);
}
// Writes the Steam IDs for the key derivation, where both members must arrive at the same bytes.
void StoreLittle64(zk_uint8* out, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<zk_uint8>(value >> (8 * i));
}

// Splits the header word together with LengthOf: 0x12C05 has kind 5 and length 300. Bit 7 belongs
// to neither.
zk_uint32 KindOf(zk_uint32 headerWord) {
    return headerWord & 0x7F;
}
zk_uint32 LengthOf(zk_uint32 headerWord) {
    return headerWord >> 8;
}

// The nonce of record number counter under a record key's material: the first 11 bytes with the
// number XORed big-endian into bytes 7-10.
void RecordNonce(const zk_uint8* material, zk_uint32 counter, zk_uint8* nonce) {
    std::memcpy(nonce, material, Cypher::kCwcNonceSize);
    // Under one key, different numbers give different nonces, because the XOR is applied to fixed
    // bytes. Number 0 leaves the material as it is, number 1 flips the lowest bit of byte 10.
    nonce[7] ^= static_cast<zk_uint8>(counter >> 24);
    nonce[8] ^= static_cast<zk_uint8>(counter >> 16);
    nonce[9] ^= static_cast<zk_uint8>(counter >> 8);
    nonce[10] ^= static_cast<zk_uint8>(counter);
}

// The header data of a record: the key's nonce material, the header word and the attachment value.
void RecordHeaderData(const zk_uint8* material, const zk_uint8* record, zk_uint8* out) {
    std::memcpy(out, material, Cypher::AesCypher::kNonceMaterialSize);
    // These 12 bytes are the header word and the attachment value. They travel readable but are
    // covered by the tag, so a change to either makes the check fail. The tag that follows them in
    // the record is left out.
    std::memcpy(out + Cypher::AesCypher::kNonceMaterialSize, record, 12);
}
constexpr zk_uint32 kHeaderDataSize = Cypher::AesCypher::kNonceMaterialSize + 12;

// Accepts null, which SendTo and Enqueue pass when there was nothing to copy.
void FreeBlock(ZKKR::ZKAllocator* allocator, void* block) {
    if (block != nullptr) ZKKR::HeapDelete(block, allocator);
}

}  // namespace NetP2pPacketStreamDetail

NetP2pStreamPeer::NetP2pStreamPeer()
    : m_queueHead(nullptr),
      m_queueTail(nullptr),
      m_queueCount(0),
      m_queueAllocator(nullptr),
      m_reassembly(nullptr),
      m_sendCounter(0),
      m_sendKeyed(false),
      m_receiveCounter(0),
      m_receiveLatched(false) {
    std::memset(m_reassemblyHeader, 0, sizeof(m_reassemblyHeader));
    std::memset(m_sendAttachment, 0, sizeof(m_sendAttachment));
    std::memset(m_receiveAttachment, 0, sizeof(m_receiveAttachment));
}

NetP2pStreamPeer::~NetP2pStreamPeer() {
    // OPENSSL_cleanse rather than memset, because a compiler may drop a plain memset on an object
    // that is about to end.
    OPENSSL_cleanse(m_sendAttachment, sizeof(m_sendAttachment));
    OPENSSL_cleanse(m_receiveAttachment, sizeof(m_receiveAttachment));
}

// The two allocators serve different lifetimes: m_allocator holds slots, queues and reassembly
// streams, m_temporary holds buffers freed within the call that made them. Without a temporary
// allocator both roles fall to the first.
NetP2pPacketStream::NetP2pPacketStream(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* temporary,
                                       NetSessionManager* owner)
    : m_allocator(allocator),
      m_temporary(temporary != nullptr ? temporary : allocator),
      m_owner(owner),
      m_compressor(nullptr),
      m_localSteamId(0),
      m_leftForCounter(false) {
    for (NetP2pStreamPeer*& member : m_members) member = nullptr;
}

NetP2pPacketStream::~NetP2pPacketStream() {
    for (NetP2pStreamPeer*& member : m_members) {
        if (member == nullptr) continue;
        // Must come before the delete: queued records and the reassembly stream are freed with the
        // stream's allocator, and the peer's own destructor only wipes the attachment values.
        ClearSlot(*member);
        ZKKR::DeleteObject(member, m_allocator);
        member = nullptr;
    }
    if (m_compressor != nullptr) ZKKR::DeleteObject(m_compressor, m_allocator);
    m_compressor = nullptr;
    m_session.Release();
    m_cipher.Clear();
}

// Refuses a second call while a compressor exists. When any part cannot be made, everything made
// so far is taken down and the pointers are null again, so the call can be repeated.
bool NetP2pPacketStream::Initialize() {
    if (m_allocator == nullptr || m_compressor != nullptr) return false;
    m_compressor = ZKCM::CreateCompressionStream(NetP2pPacketStreamDetail::kAlgorithm, m_allocator);
    bool made = m_compressor != nullptr;
    for (zk_uint32 i = 0; made && i < kMemberSlots; ++i) {
        m_members[i] = new (m_allocator) NetP2pStreamPeer();
        made = m_members[i] != nullptr;
    }
    if (made) return true;
    for (NetP2pStreamPeer*& member : m_members) {
        ZKKR::DeleteObject(member, m_allocator);
        member = nullptr;
    }
    if (m_compressor != nullptr) ZKKR::DeleteObject(m_compressor, m_allocator);
    m_compressor = nullptr;
    return false;
}

bool NetP2pPacketStream::AttachSession(const ZKJT::JTSessionHandle& session, const zk_uint8* key) {
    ZKJTD::PlayerDataManager* players = ZKJTD::PlayerDataManager::GetInstance();
    // Without a player data manager the ID is 0, which the other overload refuses.
    const zk_uint64 local = players != nullptr ? players->GetLocalPlayer().GetSteamId() : 0;
    return AttachSession(session, key, local);
}

bool NetP2pPacketStream::AttachSession(const ZKJT::JTSessionHandle& session, const zk_uint8* key,
                                       zk_uint64 localSteamId) {
    // Without the local Steam ID the pair keys would differ from the peers' own.
    if (m_session.IsValid() || !session.IsValid() || key == nullptr || localSteamId == 0) return false;
    // The key is set before the session is kept, so a refused key leaves the stream unattached.
    if (!m_cipher.SetKey(key)) return false;
    m_session = session;
    m_localSteamId = localSteamId;
    // Each attached session gets its own single leave when a counter reaches its limit.
    m_leftForCounter = false;
    // Members added before the session came keyed nothing yet: their send side keys at its first
    // record, their receive side at the first record that arrives.
    for (NetP2pStreamPeer* member : m_members)
        if (member != nullptr) member->m_sendKeyed = false;
    return true;
}

// Free slots are passed over, so a cleared slot is not found under its old member.
NetP2pStreamPeer* NetP2pPacketStream::FindSlot(const ZKJT::JTPlayerDataHandle& member) {
    if (!member.IsValid()) return nullptr;
    for (NetP2pStreamPeer* peer : m_members)
        if (peer != nullptr && !peer->IsFree() && peer->m_member == member) return peer;
    return nullptr;
}

const NetP2pStreamPeer* NetP2pPacketStream::FindPeer(const ZKJT::JTPlayerDataHandle& member) const {
    return const_cast<NetP2pPacketStream*>(this)->FindSlot(member);
}

// Adding a member twice returns true and keeps its keys, counters and queue. False means an
// invalid handle, no free slot or no random bytes.
bool NetP2pPacketStream::AddMember(const ZKJT::JTPlayerDataHandle& member) {
    if (!member.IsValid()) return false;
    if (FindSlot(member) != nullptr) return true;
    for (NetP2pStreamPeer* peer : m_members) {
        if (peer == nullptr || !peer->IsFree()) continue;
        // Has to precede the draw, because it wipes the attachment value as well.
        ClearSlot(*peer);
        // A fresh attachment value each time: the keystreams of this pairing never repeat those
        // of an earlier one.
        if (!DrawAttachment(peer->m_sendAttachment)) return false;
        // Set only after the draw, so a failed draw leaves no member in the slot.
        peer->m_member = member;
        peer->m_queueAllocator = m_allocator;
        return true;
    }
    return false;
}

void NetP2pPacketStream::FreeQueue(NetP2pStreamPeer& peer) {
    while (peer.m_queueHead != nullptr) Dequeue(peer);
}

// Drops a partly collected message, if there is one, and the saved header that its later fragments
// are compared with.
void NetP2pPacketStream::ResetReassembly(NetP2pStreamPeer& peer) {
    std::memset(peer.m_reassemblyHeader, 0, sizeof(peer.m_reassemblyHeader));
    if (peer.m_reassembly != nullptr) ZKKR::DeleteObject(peer.m_reassembly, m_allocator);
    peer.m_reassembly = nullptr;
}

// Setting the counters back to 0 is sound only because AddMember draws a new attachment value, and
// so a new key, before the slot is used again. The same key with number 0 twice would repeat a
// nonce.
void NetP2pPacketStream::ClearSlot(NetP2pStreamPeer& peer) {
    FreeQueue(peer);
    ResetReassembly(peer);
    peer.m_member.Release();
    peer.m_sendCipher.Clear();
    peer.m_receiveCipher.Clear();
    OPENSSL_cleanse(peer.m_sendAttachment, sizeof(peer.m_sendAttachment));
    OPENSSL_cleanse(peer.m_receiveAttachment, sizeof(peer.m_receiveAttachment));
    peer.m_sendCounter = 0;
    peer.m_sendKeyed = false;
    peer.m_receiveCounter = 0;
    peer.m_receiveLatched = false;
}

// Messages still queued for the member are discarded, not flushed.
bool NetP2pPacketStream::RemoveMember(const ZKJT::JTPlayerDataHandle& member) {
    NetP2pStreamPeer* peer = FindSlot(member);
    if (peer == nullptr) return false;
    ClearSlot(*peer);
    return true;
}

// Without an attached session nothing happens, so members added in advance stay. Otherwise the
// slots are emptied too, and members have to be added again for the next session.
void NetP2pPacketStream::CloseAll() {
    if (!m_session.IsValid()) return;
    for (NetP2pStreamPeer* peer : m_members)
        if (peer != nullptr && !peer->IsFree()) ClearSlot(*peer);
    m_session.Release();
}

bool NetP2pPacketStream::DrawAttachment(zk_uint8* value) {
    // RAND_bytes returns 1 only on success; after any other answer the bytes must not be used.
    return RAND_bytes(value, 8) == 1;
}

void NetP2pPacketStream::LeaveBeforeCounterWrap() {
    m_session.LeaveSession();
}

bool NetP2pPacketStream::TagsMatch(const zk_uint8* computed, const zk_uint8* received) {
    return Cypher::CwcTagsEqual(computed, received, Cypher::kCwcTagSize);
}

void NetP2pPacketStream::Deliver(const ZKJT::JTPlayerDataHandle& member, const zk_uint8* data, zk_uint32 length) {
    // Without an owner the message is dropped silently.
    if (m_owner != nullptr) m_owner->DeliverMessage(member, data, length);
}

// A stream obtained here must go back through CloseOutput on each way out, as SendBody and
// FlushSlot do.
ZKIO::ZKOutputStream* NetP2pPacketStream::OpenOutput(const ZKJT::JTPlayerDataHandle& member) {
    return m_session.GetOutputStream(kDataChannelId, member);
}

void NetP2pPacketStream::CloseOutput(ZKIO::ZKOutputStream* output) {
    m_session.ReleaseOutputStream(output);
}

ZKIO::ZKInputStream* NetP2pPacketStream::OpenInput(const ZKJT::JTPlayerDataHandle& member) {
    return m_session.GetInputStream(kDataChannelId, member);
}

void NetP2pPacketStream::CloseInput(ZKIO::ZKInputStream* input) {
    m_session.ReleaseInputStream(input);
}

// Record key of one direction: AES-128 under the pair key of (attachment || direction || zeros),
// keyed into the cipher with its nonce material derived as for the session key.
bool NetP2pPacketStream::DeriveRecordKey(const zk_uint64 remoteSteamId, const zk_uint8* attachment, bool senderIsLocal,
                                         Cypher::AesCypher& cipher) {
    namespace D = NetP2pPacketStreamDetail;
    // Equal identifiers would give both directions one key.
    if (remoteSteamId == m_localSteamId) return false;
    const Cypher::CwcContext& session = m_cipher.GetContext();
    if (session.aes.info[0] == 0) return false;
    zk_uint8 block[16];
    // Sorted, so that both ends build the same block: IDs 5 and 9 are stored as 5, 9 on either
    // machine.
    const zk_uint64 lower = remoteSteamId < m_localSteamId ? remoteSteamId : m_localSteamId;
    const zk_uint64 higher = remoteSteamId < m_localSteamId ? m_localSteamId : remoteSteamId;
    D::StoreLittle64(block, lower);
    D::StoreLittle64(block + 8, higher);
    Belko::Security::AesKeySchedule pairSchedule;
    // Two steps in place: the sorted IDs enciphered under the session key become the pair key, and
    // that key is expanded for the second encryption.
    bool made = Belko::Security::AesEncryptBlock(block, block, &session.aes) == 0 &&
                Belko::Security::AesSetEncryptKey(block, 16, &pairSchedule) == 0;
    if (made) {
        const zk_uint64 sender = senderIsLocal ? m_localSteamId : remoteSteamId;
        const zk_uint64 receiver = senderIsLocal ? remoteSteamId : m_localSteamId;
        std::memcpy(block, attachment, 8);
        // Both ends agree on this byte. When 9 sends to 5, the sender compares 9 > 5 and so does
        // the receiver, giving 1; the opposite direction gives 0 and therefore another key.
        block[8] = sender > receiver ? 1 : 0;
        std::memset(block + 9, 0, 7);
        made = Belko::Security::AesEncryptBlock(block, block, &pairSchedule) == 0 && cipher.SetKey(block);
    }
    // Reached on success and failure alike: block has held the pair key and may now hold the
    // record key.
    OPENSSL_cleanse(block, sizeof(block));
    OPENSSL_cleanse(&pairSchedule, sizeof(pairSchedule));
    return made;
}

// Keys on first use, because a member may be added before the session key is known. After a
// failure m_sendKeyed stays false, so the next record tries again.
bool NetP2pPacketStream::KeySendSide(NetP2pStreamPeer& peer) {
    if (peer.m_sendKeyed) return true;
    if (!DeriveRecordKey(peer.m_member.GetSteamId(), peer.m_sendAttachment, true, peer.m_sendCipher)) return false;
    peer.m_sendKeyed = true;
    return true;
}

zk_uint32 NetP2pPacketStream::ChannelCapacity(ZKIO::ZKOutputStream* output) const {
    // A record never exceeds the staging area, whatever the channel would take.
    const zk_uint32 capacity = output->GetWritableSize();
    return capacity < kWorkAreaSize ? capacity : kWorkAreaSize;
}

// Record layout: header word in bytes 0 to 3, attachment value in 4 to 11, tag from 12, enciphered
// payload from kHeaderSize. False covers a record that is too large, a missing key, a spent
// counter, a cipher failure and a short write.
bool NetP2pPacketStream::SendRecord(NetP2pStreamPeer& peer, ZKIO::ZKOutputStream* output, zk_uint32 headerWord,
                                    const zk_uint8* data, zk_uint32 count, zk_uint8* tagOut) {
    namespace D = NetP2pPacketStreamDetail;
    if (count + kHeaderSize > kWorkAreaSize || !KeySendSide(peer)) return false;
    // A number must not come round again under the same key, since that would repeat a nonce. The
    // flag makes the leave happen once, while every further record is still refused.
    if (peer.m_sendCounter >= GetCounterLimit()) {
        if (!m_leftForCounter) {
            m_leftForCounter = true;
            LeaveBeforeCounterWrap();
        }
        return false;
    }
    zk_uint8* record = D::g_staging;
    D::StoreLittle32(record, headerWord);
    // Sent with each record, because the receiver derives its key from the first one that
    // verifies.
    std::memcpy(record + 4, peer.m_sendAttachment, 8);
    const zk_uint8* material = peer.m_sendCipher.GetNonceMaterial();
    zk_uint8 nonce[Cypher::kCwcNonceSize];
    zk_uint8 header[D::kHeaderDataSize];
    D::RecordNonce(material, peer.m_sendCounter, nonce);
    // Reads the header word and attachment back from the record, so both must be stored before
    // this.
    D::RecordHeaderData(material, record, header);
    if (!peer.m_sendCipher.EncryptMessage(nonce, header, D::kHeaderDataSize, data, D::g_cipherWork, count) ||
        !peer.m_sendCipher.GetTag(record + 12))
        return false;
    // Joined to the header in the staging area so that the channel gets the record in a single
    // write.
    std::memcpy(record + kHeaderSize, D::g_cipherWork, count);
    if (tagOut != nullptr) std::memcpy(tagOut, record + 12, Cypher::kCwcTagSize);
    // The number is spent once the record is enciphered, sent or not.
    ++peer.m_sendCounter;
    // A short write counts as not sent, although the number is used up. The receiver bridges such
    // gaps with its counter window.
    return output->Write(record, count + kHeaderSize) == count + kHeaderSize;
}

// Copies the body, since SendTo's joined or deflated buffer is gone once it returns. On failure
// the queue is unchanged.
bool NetP2pPacketStream::Enqueue(NetP2pStreamPeer& peer, const zk_uint8* body, zk_uint32 size, zk_uint32 headerWord,
                                 NetP2pQueuedRecord** added) {
    zk_uint8* data = nullptr;
    // An empty message is queued with null data and size 0; it still yields a record.
    if (size != 0) {
        data = static_cast<zk_uint8*>(m_allocator->Allocate(size));
        if (data == nullptr) return false;
        std::memcpy(data, body, size);
    }
    NetP2pQueuedRecord* record = new (m_allocator) NetP2pQueuedRecord();
    if (record == nullptr) {
        NetP2pPacketStreamDetail::FreeBlock(m_allocator, data);
        return false;
    }
    record->next = nullptr;
    record->data = data;
    record->size = size;
    record->headerWord = headerWord;
    std::memset(record->tag, 0, sizeof(record->tag));
    // Counts the body bytes that have already left as fragments.
    record->sent = 0;
    if (peer.m_queueTail != nullptr)
        peer.m_queueTail->next = record;
    else
        peer.m_queueHead = record;
    peer.m_queueTail = record;
    ++peer.m_queueCount;
    // The pointer is good only until this record is dequeued.
    if (added != nullptr) *added = record;
    return true;
}

void NetP2pPacketStream::Dequeue(NetP2pStreamPeer& peer) {
    NetP2pQueuedRecord* record = peer.m_queueHead;
    if (record == nullptr) return;
    peer.m_queueHead = record->next;
    // Otherwise the next Enqueue would link its record to the one freed below.
    if (peer.m_queueHead == nullptr) peer.m_queueTail = nullptr;
    --peer.m_queueCount;
    NetP2pPacketStreamDetail::FreeBlock(m_allocator, record->data);
    ZKKR::DeleteObject(record, m_allocator);
}

// False only when the output buffer cannot be opened. Any other trouble leaves compressed false,
// and the message goes plain.
bool NetP2pPacketStream::Compress(const Piece* pieces, zk_uint32 pieceCount, zk_uint32 length,
                                  ZKIO::ZKMemoryOutputStream& output, bool& compressed) {
    compressed = false;
    if (length == 0 || m_compressor == nullptr) return true;
    if (!output.Open(m_temporary, length, false, 0)) return false;
    if (!m_compressor->Open(&output)) return true;
    bool accepted = true;
    for (zk_uint32 i = 0; i < pieceCount; ++i) {
        if (pieces[i].length == 0) continue;
        if (m_compressor->Write(pieces[i].data, pieces[i].length) != pieces[i].length) accepted = false;
    }
    // Ends the deflate stream, so it has to come before the size is read. The comparison is
    // strict: 100 bytes that deflate to 100 go plain, to 99 deflated.
    m_compressor->Close();
    // A deflate output that does not fit the message's own size is cut short: the message goes
    // plain then.
    compressed = accepted && output.GetError() == 0 && output.GetSize() != 0 && output.GetSize() < length;
    return true;
}

// True means written or queued, not received. An unknown member, a null piece with a length, a
// message over the limit or a lack of memory gives false.
bool NetP2pPacketStream::SendTo(const ZKJT::JTPlayerDataHandle& member, const Piece* pieces, zk_uint32 pieceCount) {
    NetP2pStreamPeer* peer = FindSlot(member);
    if (peer == nullptr || (pieceCount != 0 && pieces == nullptr)) return false;
    // Summed in 64 bits, so that large pieces cannot wrap round to a total below the limit.
    zk_uint64 total = 0;
    for (zk_uint32 i = 0; i < pieceCount; ++i) {
        if (pieces[i].length != 0 && pieces[i].data == nullptr) return false;
        total += pieces[i].length;
    }
    // The receiver takes no message above this, so none is sent.
    if (total > kMaxMessageLength) return false;
    const zk_uint32 length = static_cast<zk_uint32>(total);

    ZKIO::ZKMemoryOutputStream deflated;
    bool compressed = false;
    if (!Compress(pieces, pieceCount, length, deflated, compressed)) return false;

    // The body: the deflated bytes, or the pieces joined (in place when there is only one).
    zk_uint8* joined = nullptr;
    const zk_uint8* body = nullptr;
    zk_uint32 size = length;
    if (compressed) {
        // Points into the local stream, so it must be sent or copied before this call returns.
        body = deflated.GetData();
        size = deflated.GetSize();
    } else if (pieceCount == 1) {
        body = static_cast<const zk_uint8*>(pieces[0].data);
    } else if (length != 0) {
        joined = static_cast<zk_uint8*>(m_temporary->Allocate(length));
        if (joined == nullptr) return false;
        zk_uint32 at = 0;
        for (zk_uint32 i = 0; i < pieceCount; ++i) {
            if (pieces[i].length != 0) std::memcpy(joined + at, pieces[i].data, pieces[i].length);
            at += pieces[i].length;
        }
        body = joined;
    }
    // The length is that of the original message even when the body is deflated: 300 bytes
    // deflated to 120 are announced as 300, which is how the receiver sizes its buffer.
    const zk_uint32 headerWord = (length << 8) + kLastBit + (compressed ? kKindDeflated : kKindPlain);
    const bool sent = SendBody(*peer, body, size, headerWord);
    NetP2pPacketStreamDetail::FreeBlock(m_temporary, joined);
    return sent;
}

bool NetP2pPacketStream::SendBody(NetP2pStreamPeer& peer, const zk_uint8* body, zk_uint32 size, zk_uint32 headerWord) {
    // Behind a non-empty queue the message waits its turn, even when it would fit now.
    if (peer.m_queueHead != nullptr) return Enqueue(peer, body, size, headerWord, nullptr);
    ZKIO::ZKOutputStream* output = OpenOutput(peer.m_member);
    if (output == nullptr) return false;
    const zk_uint32 capacity = ChannelCapacity(output);
    if (size + kHeaderSize <= capacity) {
        const bool sent = SendRecord(peer, output, headerWord, body, size, nullptr);
        CloseOutput(output);
        return sent;
    }
    // From here on the body is too long for the channel's present room, so it is kept in the
    // queue.
    NetP2pQueuedRecord* record = nullptr;
    if (!Enqueue(peer, body, size, headerWord, &record)) {
        CloseOutput(output);
        return false;
    }
    // Not even one payload byte would fit. The message counts as accepted and waits for a flush.
    if (capacity <= kHeaderSize) {
        CloseOutput(output);
        return true;
    }
    // Too long for one record: the first fragment leaves now, the rest with later flushes.
    const zk_uint32 kind = KindOfFragment(headerWord);
    // Replaces the low byte with the fragment kind and keeps the length above it, which the
    // receiver compares from fragment to fragment.
    record->headerWord = (headerWord & ~0xFFu) | kind;
    // Less than the whole body, because body and header together exceeded the capacity. Something
    // therefore remains for a later record, the one that carries the last bit.
    const zk_uint32 count = capacity - kHeaderSize;
    const bool sent = SendRecord(peer, output, record->headerWord, record->data, count, record->tag);
    CloseOutput(output);
    if (!sent) {
        // Taken off again: the queue held nothing before it.
        Dequeue(peer);
        return false;
    }
    record->sent = count;
    return true;
}

// Keeps the difference between plain and deflated, which tells the receiver whether to inflate the
// collected bytes.
zk_uint32 NetP2pPacketStream::KindOfFragment(zk_uint32 headerWord) {
    return NetP2pPacketStreamDetail::KindOf(headerWord) == kKindDeflated ? kKindDeflatedFragment : kKindPlainFragment;
}

void NetP2pPacketStream::Flush() {
    for (NetP2pStreamPeer* peer : m_members)
        if (peer != nullptr && !peer->IsFree() && peer->m_queueHead != nullptr) FlushSlot(*peer);
}

// Works from the head, so messages leave in the order they were queued. Records that fit follow
// one another in the loop; the first that does not fit ends it.
void NetP2pPacketStream::FlushSlot(NetP2pStreamPeer& peer) {
    while (peer.m_queueHead != nullptr) {
        // Opened anew for each record, so the capacity is measured again after the previous write.
        ZKIO::ZKOutputStream* output = OpenOutput(peer.m_member);
        if (output == nullptr) return;
        const zk_uint32 capacity = ChannelCapacity(output);
        NetP2pQueuedRecord* record = peer.m_queueHead;
        // A body of 1000 bytes with 600 sent has 400 left to place.
        const zk_uint32 remaining = record->size - record->sent;
        if (remaining + kHeaderSize <= capacity) {
            // The whole record, or the final fragment. A cipher failure drops it unsent.
            record->headerWord |= kLastBit;
            SendRecord(peer, output, record->headerWord, record->data + record->sent, remaining, record->tag);
            Dequeue(peer);
            CloseOutput(output);
            continue;
        }
        // The record keeps its place at the head and waits for the next flush.
        if (capacity <= kHeaderSize) {
            CloseOutput(output);
            return;
        }
        // One fragment per flush for a long message.
        if (record->sent == 0) record->headerWord = (record->headerWord & ~0xFFu) | KindOfFragment(record->headerWord);
        // The receiver finishes the message at the last bit, and here at least one byte is still
        // to come.
        record->headerWord &= ~kLastBit;
        const zk_uint32 count = capacity - kHeaderSize;
        if (SendRecord(peer, output, record->headerWord, record->data + record->sent, count, record->tag))
            record->sent += count;
        CloseOutput(output);
        return;
    }
}

// Members are read separately, so a failed record from one does not hold up the others.
void NetP2pPacketStream::ReceiveAll() {
    for (NetP2pStreamPeer* peer : m_members)
        if (peer != nullptr && !peer->IsFree()) ReceiveSlot(*peer);
}

void NetP2pPacketStream::ReceiveSlot(NetP2pStreamPeer& peer) {
    namespace D = NetP2pPacketStreamDetail;
    ZKIO::ZKInputStream* input = OpenInput(peer.m_member);
    if (input == nullptr) return;
    // Holds the member across deliveries: the owner may remove it meanwhile.
    const ZKJT::JTPlayerDataHandle member = peer.m_member;
    for (;;) {
        const zk_uint32 size = input->GetRemainingSize();
        if (size == 0) break;
        // The first comparison also guards the second, whose unsigned subtraction would wrap for a
        // size below the header's.
        if (size < kHeaderSize || size - kHeaderSize > kWorkAreaSize) {
            // Not a record of ours: read past it, then treat it as a failed check.
            zk_uint32 left = size;
            while (left != 0) {
                const zk_uint32 take = left < kWorkAreaSize ? left : kWorkAreaSize;
                // The bytes are only discarded here. A read that gives nothing ends the loop,
                // which would otherwise not finish.
                if (input->Read(D::g_cipherWork, take) <= 0) break;
                left -= take;
            }
            ResetReassembly(peer);
            break;
        }
        // A buffer of its own rather than a work area: if the owner sends during a delivery,
        // SendRecord overwrites both work areas.
        zk_uint8* record = static_cast<zk_uint8*>(m_temporary->Allocate(size));
        // Nothing has been read yet, so the record is still in the channel for the next call.
        if (record == nullptr) break;
        const zk_int32 got = input->Read(record, size);
        if (got != static_cast<zk_int32>(size)) {
            // Skipped; a channel that gives nothing is left for the next frame.
            D::FreeBlock(m_temporary, record);
            if (got <= 0) break;
            continue;
        }
        const bool handled = HandleRecord(peer, member, record, size);
        D::FreeBlock(m_temporary, record);
        if (!handled) {
            // The message in progress is lost; this member's later records wait for the next frame.
            ResetReassembly(peer);
            break;
        }
        // After a removal the slot's keys are wiped or belong to another member, so the rest of
        // this input must not be opened with them.
        if (peer.m_member != member) break;
    }
    CloseInput(input);
}

// Verifies first and deciphers in place afterwards. The latch and the counter change only once a
// tag has matched, so a failed record leaves the expected number as it was.
bool NetP2pPacketStream::OpenRecord(NetP2pStreamPeer& peer, zk_uint8* record, zk_uint32 size) {
    namespace D = NetP2pPacketStreamDetail;
    const zk_uint8* attachment = record + 4;
    const zk_uint8* tag = record + 12;
    zk_uint8* payload = record + kHeaderSize;
    const zk_uint32 payloadSize = size - kHeaderSize;
    // Until a record verifies, the record's own attachment value keys the receive side (from
    // record number 0); afterwards only the latched value is taken.
    zk_uint32 expected = peer.m_receiveCounter;
    if (peer.m_receiveLatched) {
        // A peer that starts again with a new attachment value is refused until this slot has been
        // cleared and the member added again.
        if (CRYPTO_memcmp(attachment, peer.m_receiveAttachment, 8) != 0) return false;
    } else {
        // Until the latch is set, each record keys the cipher afresh, so one that fails does not
        // spoil the next attempt.
        if (!DeriveRecordKey(peer.m_member.GetSteamId(), attachment, false, peer.m_receiveCipher)) return false;
        expected = 0;
    }
    Cypher::AesCypher& cipher = peer.m_receiveCipher;
    const zk_uint8* material = cipher.GetNonceMaterial();
    zk_uint8 header[D::kHeaderDataSize];
    D::RecordHeaderData(material, record, header);
    zk_uint8 nonce[Cypher::kCwcNonceSize];
    zk_uint8 computed[Cypher::kCwcTagSize];
    // The expected record number or one of the next ones (records the sender could not send). The
    // hash is the same under every number: one pass over the payload, then two AES blocks per
    // number tried, so a forged record costs little more than a genuine one.
    D::RecordNonce(material, expected, nonce);
    if (!cipher.HashMessage(nonce, header, D::kHeaderDataSize, payload, payloadSize)) return false;
    // Tries the expected number and up to kCounterWindow numbers after it. Lower ones are never
    // tried, so a repeated record fails here.
    for (zk_uint32 step = 0; step <= kCounterWindow; ++step) {
        const zk_uint32 counter = expected + step;
        // Stops when the sum wraps past the 32-bit maximum, which would lead back to old numbers.
        if (counter < expected) break;
        D::RecordNonce(material, counter, nonce);
        if (!cipher.TagUnderNonce(nonce, computed)) return false;
        if (!TagsMatch(computed, tag)) continue;
        if (!cipher.DecipherUnderNonce(nonce, payload, payload, payloadSize)) return false;
        if (!peer.m_receiveLatched) {
            std::memcpy(peer.m_receiveAttachment, attachment, 8);
            peer.m_receiveLatched = true;
        }
        // Jumps over the gap: if 10 was expected and 12 matched, 13 is next, and records 10 and 11
        // are no longer accepted.
        peer.m_receiveCounter = counter + 1;
        return true;
    }
    return false;
}

// True only when the input inflates to exactly length bytes without an error. target must have
// room for length bytes, and its contents are of no use after false.
bool NetP2pPacketStream::Inflate(ZKIO::ZKInputStream& input, zk_uint8* target, zk_uint32 length) {
    ZKCM::ZKDecompressionStream* inflater =
        ZKCM::CreateDecompressionStream(NetP2pPacketStreamDetail::kAlgorithm, m_temporary);
    if (inflater == nullptr) return false;
    bool exact = false;
    if (inflater->Open(&input, nullptr)) {
        zk_uint32 got = 0;
        // A read may return less than asked, so the loop goes on until the length is reached or
        // nothing more comes.
        while (got < length) {
            const zk_int32 read = inflater->Read(target + got, length - got);
            if (read <= 0) break;
            got += static_cast<zk_uint32>(read);
        }
        // Exactly the announced length: short is a failure, and so is anything beyond it.
        zk_uint8 extra;
        // Asks for one byte more than announced; getting it means that the message is longer than
        // its header says.
        exact = got == length && inflater->Read(&extra, 1) <= 0 && inflater->GetError() == 0;
        inflater->Close();
    }
    ZKKR::DeleteObject(inflater, m_temporary);
    return exact;
}

// False tells ReceiveSlot to drop the message being collected and to stop reading this member for
// now. True also covers a fragment that was merely stored.
bool NetP2pPacketStream::HandleRecord(NetP2pStreamPeer& peer, const ZKJT::JTPlayerDataHandle& member, zk_uint8* record,
                                      zk_uint32 size) {
    namespace D = NetP2pPacketStreamDetail;
    // The header word and payload are read only after this, since the check covers both and the
    // payload is still enciphered before it.
    if (!OpenRecord(peer, record, size)) return false;
    const zk_uint32 headerWord = D::LoadLittle32(record);
    const zk_uint32 kind = D::KindOf(headerWord);
    const zk_uint32 length = D::LengthOf(headerWord);
    const zk_uint8* payload = record + kHeaderSize;
    const zk_uint32 payloadSize = size - kHeaderSize;

    // While a message is being collected, only its next fragment is accepted; a record of another
    // kind or length is a failure.
    if (peer.IsReassembling()) {
        const zk_uint32 saved = D::LoadLittle32(peer.m_reassemblyHeader);
        if (kind != D::KindOf(saved) || length != D::LengthOf(saved)) return false;
        if (payloadSize != 0 &&
            peer.m_reassembly->GetOutputStream()->Write(payload, payloadSize) != payloadSize)
            return false;
        if ((headerWord & kLastBit) == 0) return true;
        // Never asks for zero bytes, so null here can only mean that memory ran out.
        zk_uint8* message = static_cast<zk_uint8*>(m_temporary->Allocate(length != 0 ? length : 1));
        if (message == nullptr) return false;
        bool whole;
        if (kind == kKindDeflatedFragment) {
            whole = Inflate(*peer.m_reassembly->GetInputStream(), message, length);
        } else {
            ZKIO::ZKInputStream* collected = peer.m_reassembly->GetInputStream();
            // The collected bytes must match the announced length: 990 collected out of 1000
            // announced is dropped.
            whole = collected->GetRemainingSize() == length &&
                    (length == 0 || collected->Read(message, length) == static_cast<zk_int32>(length));
        }
        // Done before the delivery, during which the owner may remove the member and clear the
        // slot. The message lies in its own buffer and is not affected.
        ResetReassembly(peer);
        if (whole) Deliver(member, message, length);
        D::FreeBlock(m_temporary, message);
        return whole;
    }

    switch (kind) {
        case kKindPlain:
            // Points into the record buffer, which ReceiveSlot frees after this returns, so the
            // pointer holds only for the duration of the call.
            Deliver(member, payload, payloadSize);
            return true;
        case kKindDeflated: {
            // A peer-given length sizes the buffer: bounded, and reachable from this payload.
            if (length > kMaxMessageLength || !ZKCM::IsReachableInflatedSize(payloadSize, length)) return false;
            zk_uint8* message = static_cast<zk_uint8*>(m_temporary->Allocate(length != 0 ? length : 1));
            if (message == nullptr) return false;
            ZKIO::ZKMemoryInputStream source(payload, payloadSize);
            const bool whole = Inflate(source, message, length);
            if (whole) Deliver(member, message, length);
            D::FreeBlock(m_temporary, message);
            return whole;
        }
        case kKindPlainFragment:
        case kKindDeflatedFragment: {
            // The limit is checked before a stream of that size is made. A zero length is refused
            // because an empty message needs no fragments.
            if (length > kMaxMessageLength || length == 0) return false;
            // Every fragment of a message carries the same length, and the collected bytes never
            // exceed it (a deflated message is sent as such only when smaller): the buffer needs
            // no growth, and a peer cannot make it grow.
            peer.m_reassembly = new (m_allocator) ZKIO::ZKSharedMemoryStream(m_allocator, length, false);
            if (peer.m_reassembly == nullptr) return false;
            // Saves the header for the comparison with later fragments, which uses its first four
            // bytes.
            std::memcpy(peer.m_reassemblyHeader, record, kHeaderSize);
            if (payloadSize != 0 && peer.m_reassembly->GetOutputStream()->Write(payload, payloadSize) != payloadSize)
                return false;
            // A first fragment marked last is not a fragmented message.
            return (headerWord & kLastBit) == 0;
        }
        default:
            // A verified record of an unknown kind is passed over, and the member's later records
            // are still read.
            return true;
    }
}
