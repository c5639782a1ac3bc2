// The enciphered packet stream between the local player and up to three remote session members.
// One logical message (a batch with its latency prefix) is deflated once when that makes it
// smaller, cut into records that fit the member's data channel, and every record is enciphered and
// authenticated with AES-CWC; what does not fit waits in the member's queue and leaves one
// fragment per Flush. The receive side checks, deciphers, reassembles and inflates, and hands each
// complete message to the session manager.
//
// Record on the wire (little-endian):
//   0  4   header word: bits 0-6 kind, bit 7 last record of the message, bits 8-31 the message's
//          uncompressed length
//   4  8   attachment value A: drawn by the sender for this member each time it adds the member
//   12 16  CWC tag over the payload, with the nonce material, the header word and A as header data
//   28 n   payload, enciphered
// Kinds: 1 whole plain message, 2 whole deflated message, 3 fragment of a plain one, 4 fragment of
// a deflated one.
//
// Keys: the 16-byte session key K gives each pair of players a pair key
// P = AES-128_K(lower Steam ID || higher Steam ID, 8 bytes LE each); each record key is
// AES-128_P(A || direction byte (1 when the sender's Steam ID is the larger) || 7 zero bytes).
// Record number i under A XORs i (32-bit big-endian) into bytes 7-10 of the nonce, so no two
// records of a session share a keystream in any direction or pairing, also across restarts.
//
// No lock of its own: the session manager calls every operation under its lock. Sending a record
// allocates nothing beyond the temporary stream of the deflate step.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionHandle.h"
#include "Belko/common/src/Security/AesCypher.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {
class ZKInputStream;
class ZKMemoryOutputStream;
class ZKOutputStream;
class ZKSharedMemoryStream;
}  // namespace ZKIO

namespace ZKCM {
class ZKCompressionStream;
}

class NetP2pPacketStream;

// One outgoing message waiting for room on a member's channel.
struct NetP2pQueuedRecord {
    NetP2pQueuedRecord* next;
    zk_uint8* data;        // the body as it will be enciphered, on the stream's allocator
    zk_uint32 size;        // bytes in data
    zk_uint32 headerWord;  // as on the wire; kind and last bit are rewritten as fragments leave
    zk_uint8 tag[16];      // tag of the last record sent from this message
    zk_uint32 sent;        // bytes of data already sent
};

// One remote member's slot: its queue, its receive reassembly and the cipher state of both
// directions.
class NetP2pStreamPeer {
public:
    NetP2pStreamPeer();
    ~NetP2pStreamPeer();
    NetP2pStreamPeer(const NetP2pStreamPeer&) = delete;
    NetP2pStreamPeer& operator=(const NetP2pStreamPeer&) = delete;

    bool IsFree() const { return !m_member.IsValid(); }
    const ZKJT::JTPlayerDataHandle& GetMember() const { return m_member; }
    zk_uint32 GetQueueCount() const { return m_queueCount; }
    // True while a fragmented message is being collected.
    bool IsReassembling() const { return (m_reassemblyHeader[0] & 0x7F) != 0; }

private:
    friend class NetP2pPacketStream;

    ZKJT::JTPlayerDataHandle m_member;
    NetP2pQueuedRecord* m_queueHead;
    NetP2pQueuedRecord* m_queueTail;
    zk_uint32 m_queueCount;
    ZKKR::ZKAllocator* m_queueAllocator;
    ZKIO::ZKSharedMemoryStream* m_reassembly;
    zk_uint8 m_reassemblyHeader[28];

    // Sending: the attachment value drawn when the member was added, the next record number and
    // the record key's cipher.
    Cypher::AesCypher m_sendCipher;
    zk_uint8 m_sendAttachment[8];
    zk_uint32 m_sendCounter;
    bool m_sendKeyed;
    // Receiving: the pair key, the attachment value latched from the first record that verified,
    // its record key's cipher and the next record number expected.
    Cypher::AesCypher m_receiveCipher;
    zk_uint8 m_receiveAttachment[8];
    zk_uint32 m_receiveCounter;
    bool m_receiveLatched;
};

class NetSessionManager;

class NetP2pPacketStream {
public:
    static constexpr zk_uint32 kMemberSlots = 3;
    static constexpr zk_uint32 kHeaderSize = 28;
    static constexpr zk_uint32 kWorkAreaSize = 16384;
    static constexpr zk_uint32 kMaxMessageLength = 1u << 20;
    static constexpr zk_uint32 kDataChannelId = 0;
    static constexpr zk_uint32 kKindPlain = 1;
    static constexpr zk_uint32 kKindDeflated = 2;
    static constexpr zk_uint32 kKindPlainFragment = 3;
    static constexpr zk_uint32 kKindDeflatedFragment = 4;
    static constexpr zk_uint32 kLastBit = 0x80;
    // Received records may run ahead of the expected record number by at most this much.
    static constexpr zk_uint32 kCounterWindow = 63;
    // A sender whose record number reaches this stops sending and leaves the session before the
    // 32-bit number could wrap onto a used keystream.
    static constexpr zk_uint32 kCounterLimit = 0xFFFFF000u;

    // One piece of a message to send.
    struct Piece {
        const void* data;
        zk_uint32 length;
    };

    // allocator: the stream's own allocations (network heap); temporary: the deflate output and
    // the inflate buffers (buffer heap). owner receives every complete message.
    NetP2pPacketStream(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* temporary, NetSessionManager* owner);
    virtual ~NetP2pPacketStream();
    NetP2pPacketStream(const NetP2pPacketStream&) = delete;
    NetP2pPacketStream& operator=(const NetP2pPacketStream&) = delete;

    // Creates the compressor and the three slots; false (nothing kept) on any failure.
    bool Initialize();
    // False when a session is already attached (or the handle is empty, or the local Steam ID is
    // unknown); otherwise keeps the session, keys the cipher with the 16-byte session key and takes
    // the local Steam ID for the pair keys (the first form asks the player-data manager for it).
    bool AttachSession(const ZKJT::JTSessionHandle& session, const zk_uint8* key);
    bool AttachSession(const ZKJT::JTSessionHandle& session, const zk_uint8* key, zk_uint64 localSteamId);
    // True when the member has a slot already; else takes the first free slot and draws a fresh
    // attachment value for it; false when all three are taken.
    bool AddMember(const ZKJT::JTPlayerDataHandle& member);
    // Frees the member's queue and reassembly and empties the slot; false when it has no slot.
    bool RemoveMember(const ZKJT::JTPlayerDataHandle& member);
    // Without a session nothing; else RemoveMember for every occupied slot and detaches.
    void CloseAll();
    // Sends the pieces concatenated as one message; false when the member has no slot or the
    // message could be neither sent nor queued.
    bool SendTo(const ZKJT::JTPlayerDataHandle& member, const Piece* pieces, zk_uint32 pieceCount);
    // Sends what waits in the queues: per slot any whole records that fit, at most one fragment.
    void Flush();
    // Reads and handles every waiting record of every occupied slot.
    void ReceiveAll();

    bool IsSessionAttached() const { return m_session.IsValid(); }
    // The slot of a member, or null.
    const NetP2pStreamPeer* FindPeer(const ZKJT::JTPlayerDataHandle& member) const;
    const NetP2pStreamPeer* GetPeer(zk_uint32 slot) const { return slot < kMemberSlots ? m_members[slot] : nullptr; }

protected:
    // Hands one complete message to the owner.
    virtual void Deliver(const ZKJT::JTPlayerDataHandle& member, const zk_uint8* data, zk_uint32 length);
    // The member's channels; the session's by default.
    virtual ZKIO::ZKOutputStream* OpenOutput(const ZKJT::JTPlayerDataHandle& member);
    virtual void CloseOutput(ZKIO::ZKOutputStream* output);
    virtual ZKIO::ZKInputStream* OpenInput(const ZKJT::JTPlayerDataHandle& member);
    virtual void CloseInput(ZKIO::ZKInputStream* input);
    // Draws an attachment value (8 random bytes); false when no randomness could be had.
    virtual bool DrawAttachment(zk_uint8* value);
    // The record number at which a sender stops (kCounterLimit).
    virtual zk_uint32 GetCounterLimit() const { return kCounterLimit; }
    // Called once when a sender's record number reaches the limit: leaves the session.
    virtual void LeaveBeforeCounterWrap();
    // Compares a computed tag with a received one in constant time. Only the fuzz target, which
    // cannot forge tags, answers otherwise.
    virtual bool TagsMatch(const zk_uint8* computed, const zk_uint8* received);

private:
    NetP2pStreamPeer* FindSlot(const ZKJT::JTPlayerDataHandle& member);
    void ClearSlot(NetP2pStreamPeer& peer);
    void FreeQueue(NetP2pStreamPeer& peer);
    void ResetReassembly(NetP2pStreamPeer& peer);
    // Deflates the pieces into output (capacity length, on the temporary heap); compressed tells
    // whether the result is the body. False only when the output could not be opened.
    bool Compress(const Piece* pieces, zk_uint32 pieceCount, zk_uint32 length, ZKIO::ZKMemoryOutputStream& output,
                  bool& compressed);
    bool SendBody(NetP2pStreamPeer& peer, const zk_uint8* body, zk_uint32 size, zk_uint32 headerWord);
    static zk_uint32 KindOfFragment(zk_uint32 headerWord);
    bool Enqueue(NetP2pStreamPeer& peer, const zk_uint8* body, zk_uint32 size, zk_uint32 headerWord,
                 NetP2pQueuedRecord** added);
    void Dequeue(NetP2pStreamPeer& peer);
    // Enciphers count bytes of data into the staging area behind a header for headerWord and
    // writes that one record to the channel.
    bool SendRecord(NetP2pStreamPeer& peer, ZKIO::ZKOutputStream* output, zk_uint32 headerWord, const zk_uint8* data,
                    zk_uint32 count, zk_uint8* tagOut);
    bool KeySendSide(NetP2pStreamPeer& peer);
    bool DeriveRecordKey(zk_uint64 remoteSteamId, const zk_uint8* attachment, bool senderIsLocal,
                         Cypher::AesCypher& cipher);
    zk_uint32 ChannelCapacity(ZKIO::ZKOutputStream* output) const;
    void FlushSlot(NetP2pStreamPeer& peer);
    void ReceiveSlot(NetP2pStreamPeer& peer);
    // Checks and deciphers one record's payload in place; false on any failure.
    bool OpenRecord(NetP2pStreamPeer& peer, zk_uint8* record, zk_uint32 size);
    // False when the message in progress is to be discarded.
    bool HandleRecord(NetP2pStreamPeer& peer, const ZKJT::JTPlayerDataHandle& member, zk_uint8* record,
                      zk_uint32 size);
    bool Inflate(ZKIO::ZKInputStream& input, zk_uint8* target, zk_uint32 length);

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_temporary;
    NetSessionManager* m_owner;
    ZKCM::ZKCompressionStream* m_compressor;
    Cypher::AesCypher m_cipher;
    NetP2pStreamPeer* m_members[kMemberSlots];
    ZKJT::JTSessionHandle m_session;
    zk_uint64 m_localSteamId;
    bool m_leftForCounter;
};
