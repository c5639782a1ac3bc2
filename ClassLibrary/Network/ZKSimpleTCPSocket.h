// Plain TCP sockets over POSIX, kept in a group that polls them all at once and reports what
// happened to a listener: the transport of the TCP log server.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNW {

class SimpleTCPSocket;

// Kinds the group reports. Connected sockets: 1 connected, 2 connection failed, 4 the peer shut
// its sending side down, 8 this side's sending side shut down, 16 closed, 32 data from the peer.
// Listening sockets: 64 a connection waits.
enum SimpleTCPSocketEventKind : zk_uint32 {
    kTcpEventConnected = 1,
    kTcpEventConnectFailed = 2,
    kTcpEventPeerShutdown = 4,
    kTcpEventSendShutdown = 8,
    kTcpEventClosed = 16,
    kTcpEventData = 32,
    kTcpEventAccept = 64,
};

// The group's listener; both calls do nothing by default.
class ZKSimpleTCPSocketEventListener {
public:
    virtual ~ZKSimpleTCPSocketEventListener() {}
    virtual void OnSocketEvent(SimpleTCPSocket* socket, zk_uint32 kind);
    virtual void OnListeningSocketEvent(SimpleTCPSocket* socket, zk_uint32 kind);
};

// One non-blocking TCP socket. Sending is allowed in states 4 (connected) and 16.
class SimpleTCPSocket {
public:
    enum State : zk_uint32 {
        kClosed = 1,
        kListening = 2,
        kConnected = 4,
        kSendShutdown = 8,
        kPeerShutdown = 16,
    };
    static constexpr zk_uint32 kOptionSendBuffer = 12;

    SimpleTCPSocket();
    ~SimpleTCPSocket();
    SimpleTCPSocket(const SimpleTCPSocket&) = delete;
    SimpleTCPSocket& operator=(const SimpleTCPSocket&) = delete;

    // Binds (address in host byte order, 0 = any) and listens. True when listening.
    bool Listen(zk_uint32 address, zk_uint16 port, zk_int32 backlog);
    // The port the socket is bound to (the system's choice after a Listen on port 0), else 0.
    zk_uint16 GetLocalPort() const;
    // The address it is bound to, in host byte order (0 = any, or not bound).
    zk_uint32 GetLocalAddress() const;
    // Option 12 sets the send buffer size; any other option fails.
    bool SetOption(zk_uint32 option, zk_int32 value, zk_uint32 size);
    // A new connected socket built on the allocator, or null when none waits.
    SimpleTCPSocket* Accept(ZKKR::ZKAllocator* allocator);
    // Bytes taken: 0 when the socket cannot take data now (or is not in a sending state); any
    // other error closes the socket.
    zk_uint32 Send(const void* data, zk_uint32 count, zk_uint32 flags);
    // Connected: shuts the sending side down (state 8); peer already shut down: shuts down and
    // closes.
    void ShutdownGracefully();
    // Shuts both directions down and closes.
    void Disconnect();
    void Close();

    zk_uint32 GetState() const { return m_state; }
    bool CanSend() const { return m_state == kConnected || m_state == kPeerShutdown; }
    zk_int32 GetDescriptor() const { return m_fd; }

private:
    friend class ZKSimpleTCPSocketGroup;

    zk_int32 m_fd;
    zk_uint32 m_state;
    bool m_closeReported;
};

// Holds up to a capacity of sockets, listening and connected together. Not thread-safe: its owner
// serialises every call.
class ZKSimpleTCPSocketGroup {
public:
    ZKSimpleTCPSocketGroup(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 flags);
    ~ZKSimpleTCPSocketGroup();
    ZKSimpleTCPSocketGroup(const ZKSimpleTCPSocketGroup&) = delete;
    ZKSimpleTCPSocketGroup& operator=(const ZKSimpleTCPSocketGroup&) = delete;

    void SetListener(ZKSimpleTCPSocketEventListener* listener) { m_listener = listener; }
    // Both fail when the group already holds its capacity of sockets.
    bool AddListeningSocket(SimpleTCPSocket* socket);
    bool AddSocket(SimpleTCPSocket* socket);
    // Removes a connected socket (the last one moves into its place) or a listening one.
    bool RemoveSocket(SimpleTCPSocket* socket);
    // Forgets every socket (it closes none).
    void RemoveAll();
    zk_uint32 GetCount() const { return m_listeningCount + m_connectedCount; }
    // Looks at every socket without waiting and reports to the listener: data (drained and
    // discarded, the peer is never read from), the peer's end, closed sockets (once each), and
    // waiting connections.
    void Poll();

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_capacity;
    SimpleTCPSocket** m_sockets;  // listening sockets first, then connected ones
    zk_uint32 m_listeningCount;
    zk_uint32 m_connectedCount;
    ZKSimpleTCPSocketEventListener* m_listener;
};

}  // namespace ZKNW
