// The frames the loopback hub and its clients exchange over one TCP connection: a fixed 24-byte
// little-endian header, then at most kMaxFramePayload bytes. The reader takes bytes as they come
// off the socket and hands out whole frames; a header announcing a larger payload, or an unknown
// frame type, is an error that sticks (the connection is then closed). Memory held is one
// frame's worth at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::steam::loopback {

constexpr uint32_t kFrameHeaderSize = 24;
constexpr uint32_t kMaxFramePayload = 1048576;

// Client to hub, then hub to client (a Reply answers a request by its number).
enum class FrameType : uint16_t {
    Hello = 1,            // user: the client's id; payload: its name. Answered by Welcome.
    CreateLobby = 2,      // small: lobby type; value: member limit. Reply user: call handle.
    JoinLobby = 3,        // user: lobby. Reply user: call handle.
    LeaveLobby = 4,       // user: lobby. No reply.
    LobbyMemberCount = 5, // user: lobby. Reply value: count.
    LobbyMember = 6,      // user: lobby; value: index. Reply user: member.
    LobbyOwner = 7,       // user: lobby. Reply user: owner.
    FriendName = 8,       // user. Reply payload: name.
    UserInSource = 9,     // user; payload: 8-byte lobby. Reply value: 0 or 1.
    SendPacket = 10,      // user: receiver; small: send type; value: channel; payload: data. Reply value: 0 or 1.
    AcceptSession = 11,   // user. Reply value: 0 or 1.
    CloseSession = 12,    // user. Reply value: 0 or 1.
    MailPut = 13,         // payload: name, a 0 byte, the blob. No reply.
    MailGet = 14,         // payload: name; small: 1 to answer only once the blob is there. Reply value: found; payload: blob.
    Welcome = 32,         // value: 1 accepted, 0 refused (the id is taken).
    Reply = 33,           // request: the request's number.
    Callback = 34,        // value: callback id; user: call handle (0 for a callback); payload: the data.
    Packet = 35,          // user: sender; value: channel; payload: data.
    ServersConnected = 36 // value: 1 connected, 0 disconnected (test control).
};

bool IsKnownFrameType(uint16_t type);

struct Frame {
    FrameType type = FrameType::Reply;
    uint16_t small = 0;
    uint32_t request = 0;
    int32_t value = 0;
    uint64_t user = 0;
    std::vector<uint8_t> payload;
};

// Appends the frame's bytes; false (nothing appended) when its payload is above the limit.
bool AppendFrame(const Frame& frame, std::vector<uint8_t>& out);

class SteamHubFrameReader {
public:
    enum class Status { NeedMore, Ready, TooLarge, UnknownType };

    // Takes the bytes; they wait in the reader until Next takes them as frames.
    void Feed(const uint8_t* bytes, size_t size);
    // The next whole frame (Ready), NeedMore, or the reader's sticky error.
    Status Next(Frame& frame);
    Status Error() const { return m_error; }
    size_t Buffered() const { return m_buffer.size() - m_at; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_at = 0;
    Status m_error = Status::NeedMore;  // NeedMore: no error
};

}  // namespace plat::steam::loopback
