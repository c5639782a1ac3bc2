// The session control protocol: the messages the members of a light session exchange on its
// control channel. Each is a 7-byte header ("TSLN", the 16-bit communication version, a 1-byte
// protocol id) and a body; every multi-byte field is big-endian. Senders build a whole message in
// a fixed room and copy it into the channel, or nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKJT {
class JTSessionPropertyList;
}

namespace ZKJTD {

// The named protocol ids: X(name, id, room). The room is the fixed memory a sender builds the
// message in (0: the library never sends it). The names keep their historical spelling.
#define ZKJT_SESSION_PROTOCOL_IDS(X)                 \
    X(ProtocolID_SessionPropertyRequest, 4, 128)     \
    X(ProtocolID_SyncSessionMemberRequest, 10, 2016) \
    X(ProtocolID_SearchHost, 11, 0)                  \
    X(ProtocolID_P2PConnectCheckRequest, 12, 128)    \
    X(ProtocolID_SessionProperty, 24, 512)           \
    X(ProtocolID_StartGameRequest, 29, 0)            \
    X(ProtocolID_ShowSession, 30, 0)                 \
    X(ProtocolID_HideSession, 31, 0)                 \
    X(ProtocolID_SyncSessionMemberResponce, 34, 512) \
    X(ProtocolID_SearchHostResponce, 35, 256)        \
    X(ProtocolID_P2PConnectCheckResponce, 36, 128)   \
    X(ProtocolID_NotifyLeavePlayer, 42, 0)           \
    X(ProtocolID_KickOut, 46, 128)                   \
    X(ProtocolID_NotifyJoinComplete, 49, 128)        \
    X(ProtocolID_NotifyErrorLeave, 50, 128)

enum ProtocolID : zk_uint8 {
#define ZKJT_SESSION_PROTOCOL_ENUM(name, id, room) name = id,
    ZKJT_SESSION_PROTOCOL_IDS(ZKJT_SESSION_PROTOCOL_ENUM)
#undef ZKJT_SESSION_PROTOCOL_ENUM
};

// The header: signature, version, id.
constexpr zk_uint32 kProtocolHeaderSize = 7;
// The signature and the version alone (search data has no protocol id).
constexpr zk_uint32 kProtocolVersionHeaderSize = 6;
// The scratch in which SendProtocolOnly and SendSessionProperties build their message.
constexpr zk_uint32 kProtocolScratchSize = 2016;

// True for the ids of the table above.
bool IsNamedProtocolID(zk_uint32 id);
// True for the ids the receiver accepts and hands to empty handlers: 6, 7, 26-28, 32, 33, 43, 44,
// 47, 48.
bool IsIgnoredProtocolID(zk_uint32 id);
// The room a sender builds the message in: 128, 256, 512 or 2016; 0 for an id the library does
// not send.
zk_uint32 GetProtocolRoomSize(zk_uint32 id);
// The name of a named id, for logs; "Unknown" otherwise.
const char16_t* GetProtocolName(zk_uint32 id);

// The signature and the version; true when both writes took all their bytes.
bool WriteProtocolHeader(ZKIO::ZKOutputStream& stream, zk_uint16 version);
// At least 6 bytes, the signature and the expected version; consumes them. False (with its log
// line) when the message may not be dispatched.
bool CheckProtocolHeader(ZKIO::ZKInputStream& stream, zk_uint16 version);
bool WriteProtocolID(ZKIO::ZKOutputStream& stream, zk_uint8 id);
// The next byte; 0 when the stream has no data left.
zk_uint8 ReadProtocolID(ZKIO::ZKInputStream& stream);
// The two above with the library's communication version.
bool WriteCurrentProtocolHeader(ZKIO::ZKOutputStream& stream);
bool CheckCurrentProtocolHeader(ZKIO::ZKInputStream& stream);

// Copies the bytes of a finished message into the target when its room holds them all, else logs
// "書き込みバッファが不足しています：Stream=%u, Data=%u" and leaves it untouched; true when every
// byte was taken.
bool CopyMessageToStream(ZKIO::ZKOutputStream& target, const void* message, zk_uint32 size);
// A message of header and id alone, built in the scratch and copied as CopyMessageToStream does.
bool SendProtocolOnly(ZKIO::ZKOutputStream& stream, zk_uint8 id);
// SendProtocolOnly with ProtocolID_SessionPropertyRequest.
bool SendSessionPropertyRequest(ZKIO::ZKOutputStream& stream);
// Header, ProtocolID_SessionProperty and the list encoding, copied whole or not at all.
bool SendSessionProperties(ZKIO::ZKOutputStream& stream, const ZKJT::JTSessionPropertyList& list);

}  // namespace ZKJTD
