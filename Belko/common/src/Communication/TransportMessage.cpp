/*
 * Cuts a message into numbered packets on the sending side and puts it together again on the
 * receiving side. A sender runs CreateSendMessage, AppendData as often as needed,
 * FinishCompression, then BuildPacket and AdvancePacket in turn until IsSendFinished. A receiver
 * gives packet 0 to CreateReceiveMessage and later ones to AppendPacket; both store through
 * AppendBody, which also inflates and detects the end. The two sides share the TransportMessage
 * struct but read dataSize and packetIndex differently. The transfer id counter is the one piece
 * of message state shared between threads, so it has its own lock.
 */
#include "Belko/common/src/Communication/TransportMessage.h"

#include <cstring>
#include <new>

#include "Belko/common/src/Compression/ZlibUtil.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Communication {

namespace TransportMessageDetail {

ZKLG::ZKCategoryHandle g_communicationLog = {u"Belko.Communication", nullptr, 0, 0};

// The top zlib level: smallest output for the most processor time.
constexpr zk_uint8 kCompressionLevel = 9;
constexpr zk_uint32 kTransferIdSpinCount = 4000;

// The id handed out last, not the next one. Read and written only under TransferIdLock.
zk_uint16 g_transferId = 0;

// The lock is a function-local static, so it is built on first use and does not depend on the
// order in which globals are initialised.
ZKKR::ZKPlainSpinLock& TransferIdLock() {
    static ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock> lock(kTransferIdSpinCount);
    return lock;
}

// The fields of a header as read from the wire.
struct Header {
    zk_uint16 transferId;
    bool compressed;
    zk_uint32 totalSize;
    zk_uint16 index;
    zk_uint16 bodySize;
    // Stays 0 unless this is packet 0 of a compressed message.
    zk_uint32 uncompressedSize;
    zk_uint32 length;  // 12, or 16 for packet 0 of a compressed message
};

zk_uint16 ReadU16(const zk_uint8* p) {
    return static_cast<zk_uint16>(p[0] << 8 | p[1]);
}

// Each byte is widened to unsigned before the shift; a plain byte would be promoted to signed int,
// and a top byte of 0x80 or more shifted by 24 would reach the sign bit.
zk_uint32 ReadU32(const zk_uint8* p) {
    return static_cast<zk_uint32>(p[0]) << 24 | static_cast<zk_uint32>(p[1]) << 16 | static_cast<zk_uint32>(p[2]) << 8 |
           p[3];
}

// Keeps only the low 16 bits of value, so the caller must cap it first, as BuildPacket does with
// the body size.
void WriteU16(zk_uint8* p, zk_uint32 value) {
    p[0] = static_cast<zk_uint8>(value >> 8);
    p[1] = static_cast<zk_uint8>(value);
}

void WriteU32(zk_uint8* p, zk_uint32 value) {
    p[0] = static_cast<zk_uint8>(value >> 24);
    p[1] = static_cast<zk_uint8>(value >> 16);
    p[2] = static_cast<zk_uint8>(value >> 8);
    p[3] = static_cast<zk_uint8>(value);
}

// Reads the header of a packet; firstPacket says whether a set flag adds the uncompressed size.
// False when the packet is shorter than its header.
bool ReadHeader(const zk_uint8* packet, zk_uint32 length, bool firstPacket, Header& header) {
    // Zeroed first because CheckFirstPacket logs the fields and subtracts header.length even when
    // the read fails.
    std::memset(&header, 0, sizeof(header));
    if (packet == nullptr || length < kPacketHeaderSize) return false;
    header.transferId = ReadU16(packet);
    // Any nonzero flag byte counts as compressed; the reserved byte at offset 3 is not looked at.
    header.compressed = packet[2] != 0;
    header.totalSize = ReadU32(packet + 4);
    header.index = ReadU16(packet + 8);
    header.bodySize = ReadU16(packet + 10);
    // A continuation packet of a compressed message also has the flag set but carries only 12
    // header bytes, hence the firstPacket condition.
    header.length = firstPacket && header.compressed ? kCompressedFirstHeaderSize : kPacketHeaderSize;
    if (length < header.length) return false;
    if (header.length == kCompressedFirstHeaderSize) header.uncompressedSize = ReadU32(packet + 12);
    return true;
}

// For the sending side, where packetIndex is the packet about to be built. BuildPacket and
// AdvancePacket must both ask before the index moves, or they would disagree about packet 0.
zk_uint32 HeaderLength(const TransportMessage* message) {
    return message->compressed != 0 && message->packetIndex == 0 ? kCompressedFirstHeaderSize : kPacketHeaderSize;
}

void DestroyCompressor(TransportMessage* message) {
    ZKKR::DeleteObject(message->compressor, System::GetClientAllocator());
    // Null is the sign that no stream is open: BuildPacket refuses to run while this pointer is
    // set.
    message->compressor = nullptr;
}

void DestroyDecompressor(TransportMessage* message) {
    ZKKR::DeleteObject(message->decompressor, System::GetClientAllocator());
    message->decompressor = nullptr;
}

// Takes the block from the client allocator, so DestroyMessage must return it there. With growable
// false, capacity is a hard limit on what the buffer will hold.
TransportMessage* NewMessage(zk_uint32 capacity, bool growable) {
    ZKKR::ZKAllocator* heap = System::GetClientAllocator();
    void* block = ZKKR::HeapNew(sizeof(TransportMessage), alignof(TransportMessage), heap);
    if (block == nullptr) return nullptr;
    TransportMessage* message = ::new (block) TransportMessage();
    message->totalSize = 0;
    message->dataSize = 0;
    message->transferId = 0;
    message->packetIndex = 0;
    message->compressed = 0;
    message->lastPacketTime = 0;
    message->compressor = nullptr;
    message->decompressor = nullptr;
    message->uncompressedSize = 0;
    message->buffer.AttachAllocator(heap, capacity, growable, 0);
    return message;
}

// The checks every first packet passes, logged with the caller's texts.
struct FirstPacketTexts {
    // Format strings, so their placeholders must match the arguments below: five integers here,
    // two for indexNotZero and one for badTotal. A null here selects a shorter text with the id
    // alone.
    const zk_wchar* sizeMismatch;
    const zk_wchar* indexNotZero;
    const zk_wchar* badTotal;
};

bool CheckFirstPacket(const zk_uint8* packet, zk_uint32 length, const FirstPacketTexts& texts, Header& header) {
    const bool whole = ReadHeader(packet, length, true, header);
    // Signed 64-bit, so a packet shorter than its header gives a negative body instead of
    // wrapping: 14 bytes with the compressed flag set gives 14 - 16 = -2.
    const zk_int64 body = static_cast<zk_int64>(length) - header.length;
    // The packet must be exactly header plus announced body; trailing bytes are refused just like
    // missing ones.
    if (!whole || header.bodySize != body) {
        if (texts.sizeMismatch != nullptr)
            ZKLG::LogError(g_communicationLog, texts.sizeMismatch, static_cast<int>(header.transferId),
                           static_cast<int>(header.totalSize), static_cast<int>(header.index),
                           static_cast<int>(header.bodySize), static_cast<int>(body));
        else
            ZKLG::LogError(g_communicationLog, u"ヘッダに指定されたサイズと実体のサイズが異なります : MsgID=%d",
                           static_cast<int>(header.transferId));
        return false;
    }
    if (header.index != 0) {
        ZKLG::LogError(g_communicationLog, texts.indexNotZero, static_cast<int>(header.transferId),
                       static_cast<int>(header.index));
        return false;
    }
    // A total or an inflated size beyond what any message may hold is refused before anything is
    // set aside for it.
    // A compressed message is never empty on the wire: a zlib stream has a header and a trailer.
    if (header.totalSize < header.bodySize || header.totalSize > kMaxMessageSize ||
        header.uncompressedSize > kMaxMessageSize || (header.compressed && header.totalSize == 0)) {
        ZKLG::LogError(g_communicationLog, texts.badTotal, static_cast<int>(header.transferId));
        return false;
    }
    // An uncompressed message with total 0 and an empty body passes and is complete as soon as it
    // is created.
    return true;
}

}  // namespace TransportMessageDetail

zk_uint16 NextTransferId() {
    ZKKR::ScopedLock lock(TransportMessageDetail::TransferIdLock());
    zk_uint16 next = static_cast<zk_uint16>(TransportMessageDetail::g_transferId + 1);
    // After 65535 the cast wraps to 0, which is skipped, so the id that follows is 1.
    if (next == 0) next = 1;
    TransportMessageDetail::g_transferId = next;
    return next;
}

void SetTransferIdCounter(zk_uint16 value) {
    ZKKR::ScopedLock lock(TransportMessageDetail::TransferIdLock());
    TransportMessageDetail::g_transferId = value;
}

// ---- Sender ----------------------------------------------------------------------------------

TransportMessage* CreateSendMessage(zk_uint32 capacity, bool compressed) {
    TransportMessage* message = TransportMessageDetail::NewMessage(capacity, true);
    if (message == nullptr) return nullptr;
    // The id is drawn only after the allocation succeeded, so a refused message uses none up.
    message->transferId = NextTransferId();
    message->compressed = compressed ? 1 : 0;
    return message;
}

bool AppendData(TransportMessage* message, const void* bytes, zk_uint32 length) {
    using TransportMessageDetail::g_communicationLog;
    if (message == nullptr || (bytes == nullptr && length != 0)) return false;
    // dataSize never passes the cap, so the subtraction cannot wrap. With 1048000 bytes held, 576
    // more are taken and 577 are refused. For a compressed message this limits the size before
    // compression.
    if (length > kMaxMessageSize - message->dataSize) {
        ZKLG::LogError(g_communicationLog, message->compressed ? u"ストリームバッファへの圧縮書き込みに失敗しました"
                                                               : u"ストリームバッファに空き容量がありません");
        return false;
    }
    if (message->compressed == 0) {
        // An empty append skips Reserve, so a null pointer with a nonzero length can only mean
        // that there was no room.
        zk_uint8* room = length == 0 ? nullptr : message->buffer.Reserve(length);
        if (length != 0 && room == nullptr) {
            ZKLG::LogError(g_communicationLog, u"ストリームバッファに空き容量がありません");
            return false;
        }
        if (length != 0) {
            std::memcpy(room, bytes, length);
            message->buffer.Commit(length);
        }
        message->totalSize += length;
        message->dataSize += length;
        return true;
    }
    // The compressor is made by the first append and kept for the later ones, so all the pieces
    // form one zlib stream.
    if (message->compressor == nullptr) {
        ZKKR::ZKAllocator* heap = System::GetClientAllocator();
        message->compressor = new (heap)
            Compression::ZlibCompressor(&message->buffer, heap, TransportMessageDetail::kCompressionLevel);
        if (message->compressor == nullptr) {
            ZKLG::LogError(g_communicationLog, u"送信メッセージデータ圧縮用コンプレッサーの生成に失敗しました");
            return false;
        }
        if (!message->compressor->Initialize()) {
            ZKLG::LogError(g_communicationLog, u"メッセージデータ圧縮用コンプレッサーの初期化に失敗しました");
            // Without this, the next append would find a compressor that was never initialised and
            // write through it.
            TransportMessageDetail::DestroyCompressor(message);
            return false;
        }
    }
    if (!message->compressor->Compress(bytes, length)) {
        ZKLG::LogError(g_communicationLog, u"ストリームバッファへの圧縮書き込みに失敗しました");
        return false;
    }
    message->dataSize += length;
    // Taken from the buffer rather than added up, since the compressed length does not follow from
    // length. The value is provisional: FinishCompression sets the final one.
    message->totalSize = message->buffer.GetUnreadSize();
    // Data that does not shrink grows on the wire; the receiver refuses a total past the cap.
    if (message->totalSize > kMaxMessageSize) {
        ZKLG::LogError(g_communicationLog, u"ストリームバッファへの圧縮書き込みに失敗しました");
        return false;
    }
    return true;
}

// Call it after the last AppendData and before the first BuildPacket. An append after sealing
// would start a second zlib stream behind the finished one. Calling it again is harmless, because
// the compressor is gone by then.
bool FinishCompression(TransportMessage* message) {
    using TransportMessageDetail::g_communicationLog;
    if (message == nullptr) return false;
    if (message->compressed == 0 || message->compressor == nullptr) return true;
    if (!message->compressor->Flush()) {
        ZKLG::LogError(g_communicationLog, u"圧縮メッセージのフラッシュに失敗しました");
        return false;
    }
    if (!message->compressor->Finish()) {
        ZKLG::LogError(g_communicationLog, u"圧縮処理の終了に失敗しました");
        return false;
    }
    // Read after Finish, because ending the stream can still add bytes, the zlib trailer among
    // them.
    message->totalSize = message->buffer.GetUnreadSize();
    TransportMessageDetail::DestroyCompressor(message);
    if (message->totalSize > kMaxMessageSize) {
        ZKLG::LogError(g_communicationLog, u"圧縮処理の終了に失敗しました");
        return false;
    }
    return true;
}

// May be repeated with the same result until AdvancePacket is called, so a packet that could not
// be sent can be built again. With 1024 bytes of room, 2500 uncompressed bytes leave as bodies of
// 1012, 1012 and 476; 2500 compressed bytes leave as 1008, 1012 and 480, since the first header is
// 4 bytes longer.
bool BuildPacket(TransportMessage* message, zk_uint8* out, zk_uint32& capacity) {
    using TransportMessageDetail::g_communicationLog;
    if (out == nullptr || message == nullptr) {
        ZKLG::LogError(g_communicationLog, u"パケットデータ書き込み先がNULL");
        return false;
    }
    const zk_uint32 remaining = message->buffer.GetUnreadSize();
    if (remaining == 0) {
        ZKLG::LogError(g_communicationLog, u"残りデータがありません");
        return false;
    }
    const zk_uint32 headerLength = TransportMessageDetail::HeaderLength(message);
    // At least one body byte must fit, so the smallest usable room is 13 bytes, or 17 for packet 0
    // of a compressed message.
    if (capacity <= headerLength) {
        ZKLG::LogError(g_communicationLog, u"パケットデータ書き込み用バッファが小さすぎます");
        return false;
    }
    // Until the compressor is gone the total is not final. It goes into every header, and
    // AppendPacket refuses a packet whose total differs from the one in packet 0.
    if (message->compressed != 0 && message->compressor != nullptr) {
        ZKLG::LogError(g_communicationLog, u"圧縮メッセージのデータ末尾設定がコールされていません");
        return false;
    }
    zk_uint32 body = capacity - headerLength;
    if (body > remaining) body = remaining;
    if (body > 0xFFFFu) body = 0xFFFFu;  // the body size field is 16 bits wide
    TransportMessageDetail::WriteU16(out, message->transferId);
    out[2] = message->compressed != 0 ? 1 : 0;
    out[3] = 0;
    TransportMessageDetail::WriteU32(out + 4, message->totalSize);
    TransportMessageDetail::WriteU16(out + 8, message->packetIndex);
    TransportMessageDetail::WriteU16(out + 10, body);
    // On the sending side dataSize counts bytes before compression, which is the size the receiver
    // sets aside for the inflated message.
    if (headerLength == kCompressedFirstHeaderSize) TransportMessageDetail::WriteU32(out + 12, message->dataSize);
    std::memcpy(out + headerLength, message->buffer.GetReadPointer(), body);
    capacity = headerLength + body;
    return true;
}

// packetLength is the whole packet as BuildPacket returned it in capacity, header included. For
// packet 0 of a compressed message a length of 1024 consumes 1008 bytes.
bool AdvancePacket(TransportMessage* message, zk_uint32 packetLength) {
    using TransportMessageDetail::g_communicationLog;
    if (message == nullptr) return false;
    if (packetLength <= kPacketHeaderSize) {
        ZKLG::LogError(g_communicationLog, u"カレット移動のためのパケットサイズが不正です");
        return false;
    }
    const zk_uint32 remaining = message->buffer.GetUnreadSize();
    if (remaining == 0) {
        ZKLG::LogError(g_communicationLog, u"すでに残りのデータがありません");
        return false;
    }
    const zk_uint32 headerLength = TransportMessageDetail::HeaderLength(message);
    if (packetLength <= headerLength || packetLength - headerLength > remaining) {
        ZKLG::LogError(g_communicationLog, u"カレット移動サイズと残データの関係が不正です");
        return false;
    }
    message->buffer.Consume(packetLength - headerLength);
    // Moved last, because HeaderLength above depends on the index of the packet just sent.
    ++message->packetIndex;
    return true;
}

// Looks only at unread bytes, so a message to which nothing was appended also counts as finished.
bool IsSendFinished(const TransportMessage* message) {
    return message != nullptr && message->buffer.GetUnreadSize() == 0;
}

// ---- Receiver --------------------------------------------------------------------------------

bool PeekPacketHeader(const zk_uint8* packet, zk_uint32 length, bool& compressed) {
    const TransportMessageDetail::FirstPacketTexts texts = {
        u"ヘッダにあるサイズと実体のサイズが異なります : MsgID=%d, header.totalSize=%d, header.index=%d, "
        u"header.size=%d, bodySize=%d",
        u"初回データにもかかわらずインデックスが1以上になっています : MsgID=%d, index=%d",
        u"ヘッダサイズが不正です : MsgID=%d"};
    TransportMessageDetail::Header header;
    compressed = false;
    if (!TransportMessageDetail::CheckFirstPacket(packet, length, texts, header)) return false;
    // Set before the size test, so the first packet of a split message returns false yet still
    // reports its flag. The return value alone does not tell a split message from a malformed one.
    compressed = header.compressed;
    return header.totalSize == header.bodySize;
}

// An uncompressed message starts with room for this packet's body alone and grows as more arrives,
// so an announced total by itself reserves nothing.
TransportMessage* CreateReceiveMessage(const zk_uint8* packet, zk_uint32 length) {
    using TransportMessageDetail::g_communicationLog;
    const TransportMessageDetail::FirstPacketTexts texts = {
        nullptr, u"初回データにもかかわらずインデックスが1以上になっています : MsgID=%d, index=%d",
        u"ヘッダのサイズが不正です : MsgID=%d"};
    TransportMessageDetail::Header header;
    if (!TransportMessageDetail::CheckFirstPacket(packet, length, texts, header)) return nullptr;
    // A compressed message inflates into exactly the room it announced: the buffer cannot grow.
    TransportMessage* message = header.compressed
                                    ? TransportMessageDetail::NewMessage(header.uncompressedSize, false)
                                    : TransportMessageDetail::NewMessage(header.bodySize, true);
    if (message == nullptr) return nullptr;
    // These fields must be in place before AppendBody, which checks the body against totalSize,
    // chooses its path by compressed and finally compares with uncompressedSize.
    message->transferId = header.transferId;
    message->totalSize = header.totalSize;
    message->compressed = header.compressed ? 1 : 0;
    message->uncompressedSize = header.uncompressedSize;
    // A nonempty body moves packetIndex to 1, the index AppendPacket then expects.
    if (!AppendBody(message, packet + header.length, header.bodySize)) {
        ZKLG::LogFatal(g_communicationLog, u"生成したメッセージにデータを登録できない");
        DestroyMessage(message);
        return nullptr;
    }
    if (!IsComplete(message))
        ZKLG::LogDebug(g_communicationLog, u"新しい分割メッセージの受信を開始しました : MsgID=%d",
                       static_cast<int>(message->transferId));
    return message;
}

// The checks run before anything is stored, so a packet they refuse leaves the message as it was.
// A failure inside AppendBody may come after bytes were written.
bool AppendPacket(TransportMessage* message, const zk_uint8* packet, zk_uint32 length) {
    using TransportMessageDetail::g_communicationLog;
    if (message == nullptr) return false;
    TransportMessageDetail::Header header;
    const bool whole = TransportMessageDetail::ReadHeader(packet, length, false, header);
    if (!whole) {
        ZKLG::LogError(g_communicationLog, u"ヘッダと実データのサイズが異なります : MsgID=%d",
                       static_cast<int>(message->transferId));
        return false;
    }
    if (header.transferId != message->transferId) {
        ZKLG::LogError(g_communicationLog, u"メッセージIDが不正です 正：%d, 誤：%d", static_cast<int>(message->transferId),
                       static_cast<int>(header.transferId));
        return false;
    }
    // ReadHeader has ensured at least 12 bytes, so the subtraction cannot wrap.
    if (header.bodySize != length - kPacketHeaderSize || header.totalSize != message->totalSize) {
        ZKLG::LogError(g_communicationLog, u"ヘッダと実データのサイズが異なります : MsgID=%d",
                       static_cast<int>(message->transferId));
        return false;
    }
    // Packets must come strictly in order. After packets 0 and 1 only index 2 is taken; a repeated
    // 1 or an early 3 fails.
    if (header.index != message->packetIndex) {
        ZKLG::LogError(g_communicationLog, u"パケットインデックスが不正です : MsgID=%d, index=%d, CurrentIndex=%d",
                       static_cast<int>(message->transferId), static_cast<int>(header.index),
                       static_cast<int>(message->packetIndex));
        return false;
    }
    // Brought to 0 or 1, the form in which the message stores it.
    const int flag = header.compressed ? 1 : 0;
    if (flag != message->compressed) {
        ZKLG::LogError(g_communicationLog, u"先頭パケットと圧縮フラグが異なっています : 先頭=%d, compress=%d",
                       static_cast<int>(message->compressed), flag);
        return false;
    }
    if (!AppendBody(message, packet + kPacketHeaderSize, header.bodySize)) {
        ZKLG::LogError(g_communicationLog, u"なぜかメッセージに受信データを追加できませんでした : MsgID=%d",
                       static_cast<int>(message->transferId));
        return false;
    }
    return true;
}

bool AppendBody(TransportMessage* message, const zk_uint8* body, zk_uint32 size) {
    using TransportMessageDetail::g_communicationLog;
    if (message == nullptr) return false;
    // An empty body changes nothing: the expected index and the time of the last packet stay as
    // they are.
    if (size == 0) return true;
    if (body == nullptr) return false;
    // Both counts are wire bytes, before inflating, and dataSize never exceeds totalSize, so this
    // cannot wrap. With a total of 2500 and 2024 received, 476 bytes fit and 477 are refused.
    if (size > message->totalSize - message->dataSize) {
        ZKLG::LogError(g_communicationLog, u"受信データが予定サイズを超えています. totalSize=%d < receivedSize=%d",
                       static_cast<int>(message->totalSize), static_cast<int>(message->dataSize + size));
        return false;
    }
    if (message->compressed == 0) {
        zk_uint8* room = message->buffer.Reserve(size);
        if (room == nullptr) {
            ZKLG::LogError(g_communicationLog, u"ストリームバッファに空き容量がありません");
            return false;
        }
        std::memcpy(room, body, size);
        message->buffer.Commit(size);
    } else {
        // Only packet 0 may open the stream. The later packets continue the same decompressor,
        // which keeps the inflate state between them.
        if (message->packetIndex == 0 && message->decompressor == nullptr) {
            ZKKR::ZKAllocator* heap = System::GetClientAllocator();
            message->decompressor = new (heap) Compression::ZlibDecompressor(&message->buffer, heap);
            if (message->decompressor == nullptr) {
                ZKLG::LogError(g_communicationLog, u"受信メッセージデータ解凍用デコンプレッサーの生成に失敗しました");
                return false;
            }
            if (!message->decompressor->Initialize()) {
                ZKLG::LogError(g_communicationLog, u"デコンプレッサーの初期化に失敗しました");
                TransportMessageDetail::DestroyDecompressor(message);
                return false;
            }
        }
        if (message->decompressor == nullptr || !message->decompressor->Decompress(body, size)) {
            ZKLG::LogError(g_communicationLog, u"ストリームバッファへの解凍書き込みに失敗しました");
            return false;
        }
    }
    // Counted only once the bytes are stored, so a failed write does not advance the message.
    message->dataSize += size;
    ++message->packetIndex;
    message->lastPacketTime = System::CurrentTimeSeconds();
    if (!IsComplete(message)) return true;
    ZKLG::LogDebug(g_communicationLog, u"分割メッセージが揃いました : MsgID=%d, totalSize=%d",
                   static_cast<int>(message->transferId), static_cast<int>(message->totalSize));
    if (message->compressed == 0) return true;
    // A failure here is only logged; whether the stream ended and how many bytes came out decide
    // the result below.
    if (!message->decompressor->Finish())
        ZKLG::LogError(g_communicationLog, u"デコンプレッサーでの終了処理が失敗しました");
    // Must be read before the decompressor is destroyed on the next line.
    const bool ended = message->decompressor->IsEnded();
    TransportMessageDetail::DestroyDecompressor(message);
    // A stream cut short or inflating to another size than announced is no message.
    if (!ended || message->buffer.GetUnreadSize() != message->uncompressedSize) {
        ZKLG::LogError(g_communicationLog, u"解凍後のサイズが不正です : MsgID=%d, size=%d, decompressed=%d",
                       static_cast<int>(message->transferId), static_cast<int>(message->uncompressedSize),
                       static_cast<int>(message->buffer.GetUnreadSize()));
        // By now the counts already say complete, so callers must go by this return value and not
        // by IsComplete.
        return false;
    }
    return true;
}

// Meant for the receiving side. On an uncompressed sender the two counts are equal from the start.
bool IsComplete(const TransportMessage* message) {
    return message != nullptr && message->dataSize == message->totalSize;
}

void DestroyMessage(TransportMessage* message) {
    if (message == nullptr) return;
    // The compressor and decompressor were given a pointer to the buffer, so they go before it is
    // released.
    TransportMessageDetail::DestroyCompressor(message);
    TransportMessageDetail::DestroyDecompressor(message);
    message->buffer.Release();
    ZKKR::DeleteObject(message, System::GetClientAllocator());
}

}  // namespace Communication
}  // namespace Belko
