/*
 * Frames the session control messages and keeps the table that ties protocol ids to rooms and
 * names. The Send functions assemble header, id and any body in a scratch block on the stack, and
 * CopyMessageToStream passes the result on only after each part has succeeded. On receipt the
 * header check consumes six bytes and ReadProtocolID then takes the seventh, so they must run in
 * that order. No state is kept here; the current version comes from the LibrarySettings singleton.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProtocol.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace JTSessionProtocolDetail {

// Exactly the four bytes that go on the wire, with no terminating zero, so writer and checker both
// work with a length of 4.
constexpr zk_uint8 kSignature[4] = {'T', 'S', 'L', 'N'};

struct ProtocolEntry {
    zk_uint8 id;
    zk_uint32 room;
    const char16_t* name;
};

// Expands the same list as the ProtocolID enum, so value, room and name cannot drift apart. The
// first row becomes {4, 128, u"ProtocolID_SessionPropertyRequest"}.
constexpr ProtocolEntry kProtocols[] = {
#define ZKJT_SESSION_PROTOCOL_ROW(name, id, room) {id, room, u## #name},
    ZKJT_SESSION_PROTOCOL_IDS(ZKJT_SESSION_PROTOCOL_ROW)
#undef ZKJT_SESSION_PROTOCOL_ROW
};

// None of these ids has a row in kProtocols, so for them IsNamedProtocolID is false and the room
// is 0.
constexpr zk_uint8 kIgnoredIds[] = {6, 7, 26, 27, 28, 32, 33, 43, 44, 47, 48};

// The id is compared at its full 32 bits: 260 finds nothing, though its low byte is 4. The result
// points into the constant table and is not to be freed.
inline const ProtocolEntry* Find(zk_uint32 id) {
    for (const ProtocolEntry& entry : kProtocols)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Keeps control and non-ASCII bytes of a foreign signature out of the log text: 0x54 shows as T,
// 0x00 and 0x7F as a dot.
inline char Printable(zk_uint8 byte) {
    return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
}

}  // namespace JTSessionProtocolDetail

namespace ZKJTD {

bool IsNamedProtocolID(zk_uint32 id) {
    return JTSessionProtocolDetail::Find(id) != nullptr;
}

bool IsIgnoredProtocolID(zk_uint32 id) {
    for (zk_uint8 ignored : JTSessionProtocolDetail::kIgnoredIds)
        if (ignored == id) return true;
    return false;
}

zk_uint32 GetProtocolRoomSize(zk_uint32 id) {
    const JTSessionProtocolDetail::ProtocolEntry* entry = JTSessionProtocolDetail::Find(id);
    // 0 has two meanings: an id without a row, or a named id whose row has room 0, such as 11.
    return entry != nullptr ? entry->room : 0;
}

const char16_t* GetProtocolName(zk_uint32 id) {
    const JTSessionProtocolDetail::ProtocolEntry* entry = JTSessionProtocolDetail::Find(id);
    return entry != nullptr ? entry->name : u"Unknown";
}

bool WriteProtocolHeader(ZKIO::ZKOutputStream& stream, zk_uint16 version) {
    using JTSessionProtocolDetail::kSignature;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"バージョンの書き込み");
    Log(ZKJT::LOG_LEVEL_DEBUG, u"シグネチャの書き込み：%c%c%c%c", kSignature[0], kSignature[1], kSignature[2],
        kSignature[3]);
    ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kBigEndian);
    if (writer.WriteRaw(kSignature, 4) != 4) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"書き込み失敗");
        return false;
    }
    Log(ZKJT::LOG_LEVEL_DEBUG, u"バージョン番号の書き込み：%hu", version);
    // The result counts bytes. If this write fails the signature is already in the stream, which
    // is why the senders write to a scratch first.
    if (writer.Write(version) != 2) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"書き込み失敗");
        return false;
    }
    return true;
}

bool CheckProtocolHeader(ZKIO::ZKInputStream& stream, zk_uint16 version) {
    using JTSessionProtocolDetail::Printable;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"バージョンのチェック");
    const zk_uint32 remaining = stream.GetRemainingSize();
    // Checked before any read: once the 4 signature bytes are taken, the 2 that ReadUInt16 needs
    // are sure to be there.
    if (remaining < kProtocolVersionHeaderSize) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"データサイズが不足しています：Size=%u", remaining);
        return false;
    }
    zk_uint8 signature[4] = {};
    if (stream.Read(signature, 4) != 4) return false;
    for (int i = 0; i < 4; ++i) {
        // The first differing byte decides, but the log line shows all four. The signature stays
        // consumed after a mismatch, so the stream cannot simply be checked again.
        if (signature[i] == JTSessionProtocolDetail::kSignature[i]) continue;
        Log(ZKJT::LOG_LEVEL_ERROR, u"シグネチャが一致しません：%2.2x:%2.2x:%2.2x:%2.2x(%c%c%c%c)",
            signature[0], signature[1], signature[2], signature[3], Printable(signature[0]),
            Printable(signature[1]), Printable(signature[2]), Printable(signature[3]));
        return false;
    }
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kBigEndian);
    const zk_uint16 received = reader.ReadUInt16();
    if (received != version) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バージョン番号が一致しません：%hu!=%hu", received, version);
        return false;
    }
    return true;
}

bool WriteProtocolID(ZKIO::ZKOutputStream& stream, zk_uint8 id) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プロトコルＩＤの書き込み：%u", static_cast<zk_uint32>(id));
    if (stream.Write(&id, 1) != 1) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"書き込み失敗");
        return false;
    }
    return true;
}

zk_uint8 ReadProtocolID(ZKIO::ZKInputStream& stream) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プロトコルＩＤの読み込み");
    zk_uint8 id = 0;
    // 0 is neither a named nor an ignored id, so it can stand for missing data; a received zero
    // byte gives the same result.
    if (stream.GetRemainingSize() == 0 || stream.Read(&id, 1) != 1) return 0;
    return id;
}

bool WriteCurrentProtocolHeader(ZKIO::ZKOutputStream& stream) {
    return WriteProtocolHeader(stream, LibrarySettings::GetInstance()->GetCommunicationVersion());
}

bool CheckCurrentProtocolHeader(ZKIO::ZKInputStream& stream) {
    return CheckProtocolHeader(stream, LibrarySettings::GetInstance()->GetCommunicationVersion());
}

bool CopyMessageToStream(ZKIO::ZKOutputStream& target, const void* message, zk_uint32 size) {
    const zk_uint32 room = target.GetWritableSize();
    // Comparing first keeps a partial message out of the target: with 6 bytes of room, a 7-byte
    // message is refused before anything is written.
    if (room < size) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"書き込みバッファが不足しています：Stream=%u, Data=%u", room, size);
        return false;
    }
    return target.Write(message, size) == size;
}

bool SendProtocolOnly(ZKIO::ZKOutputStream& stream, zk_uint8 id) {
    zk_uint8 scratch[kProtocolScratchSize];
    ZKIO::ZKMemoryOutputStream message(scratch, sizeof(scratch));
    if (!WriteCurrentProtocolHeader(message) || !WriteProtocolID(message, id)) return false;
    // GetSize gives the bytes built, here 4 + 2 + 1 = 7, so the unused rest of the scratch is not
    // sent.
    return CopyMessageToStream(stream, scratch, message.GetSize());
}

bool SendSessionPropertyRequest(ZKIO::ZKOutputStream& stream) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティ送信要求を送信します");
    return SendProtocolOnly(stream, ProtocolID_SessionPropertyRequest);
}

bool SendSessionProperties(ZKIO::ZKOutputStream& stream, const ZKJT::JTSessionPropertyList& list) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"セッションプロパティを送信します");
    zk_uint8 scratch[kProtocolScratchSize];
    ZKIO::ZKMemoryOutputStream message(scratch, sizeof(scratch));
    // The header and id take 7 of the 2016 bytes, which leaves 2009 for the list. A list that
    // needs more fails here, before the caller's stream is touched.
    if (!WriteCurrentProtocolHeader(message) || !WriteProtocolID(message, ProtocolID_SessionProperty) ||
        !WriteSessionProperties(message, list))
        return false;
    return CopyMessageToStream(stream, scratch, message.GetSize());
}

}  // namespace ZKJTD
