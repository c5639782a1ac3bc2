// A fixed set of plain TCP sockets, listening and connected, whose network events one dispatch
// call collects and reports to one listener as small codes. No receive path and no buffering:
// a connected socket sends with a single send. The group and its sockets belong to one thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNW {

class ZKSimpleTCPSocket;

// Codes delivered by the group. Connected sockets: 1 connected, 2 connection failed (the socket
// is closed), 8 aborted by its owner, 16 closed (send error or graceful close), 32 data or the
// peer's end waits (repeated at every dispatch until the socket closes). Listening sockets: 64 a
// connection waits (repeated until an accept finds none).
enum ZKSimpleTCPSocketCode : zk_uint32 {
    kSimpleTcpConnected = 1,
    kSimpleTcpConnectFailed = 2,
    kSimpleTcpAborted = 8,
    kSimpleTcpClosed = 16,
    kSimpleTcpReadable = 32,
    kSimpleTcpAcceptable = 64,
};

class ZKSimpleTCPSocketEventListener {
public:
    virtual ~ZKSimpleTCPSocketEventListener() {}
    virtual void OnSocketEvent(ZKSimpleTCPSocket* socket, zk_uint32 code);
    virtual void OnListenEvent(ZKSimpleTCPSocket* socket, zk_uint32 code);
};

class ZKSimpleTCPSocket {
public:
    enum State : zk_uint32 {
        kClosed = 1,
        kListening = 2,
        kConnected = 4,
        kSendShutdown = 8,
    };

    ZKSimpleTCPSocket() { Initialize(0); }
    ~ZKSimpleTCPSocket() { Reset(); }
    ZKSimpleTCPSocket(const ZKSimpleTCPSocket&) = delete;
    ZKSimpleTCPSocket& operator=(const ZKSimpleTCPSocket&) = delete;

    // No socket, no event, user word 0, closed, in no group; the value goes to accepted sockets.
    void Initialize(zk_uint32 value);
    // Address and port in host order. False when listening already or on any failure (then the
    // socket is closed).
    bool Listen(zk_uint32 address, zk_uint16 port, zk_int32 backlog);
    // A new connected socket on the allocator (null: the network service's), or null.
    ZKSimpleTCPSocket* Accept(ZKKR::ZKAllocator* allocator);
    // The bytes the system took (0 when it took none); a hard error closes the socket.
    zk_int32 Send(const void* data, zk_uint32 size, zk_uint32 flags);
    // Connected: shuts the sending side (state 8). Other states: false.
    bool Shutdown();
    // Shuts both sides and closes (code 8 at the next dispatch). False when closed.
    bool Abort();
    // Closes the socket when it has one; every field back to its initial value.
    void Reset();
    bool CloseListening();
    void ResetListening();
    // The peer's IPv4 address in host order, 0 when closed.
    zk_uint32 GetPeerAddress();
    // The port the socket is bound to (the system's choice after listening on port 0), else 0.
    zk_uint16 GetLocalPort();
    // The address it is bound to, in host order (0: any, or not bound).
    zk_uint32 GetLocalAddress();
    bool SetOption(zk_uint32 id, const void* value, zk_uint32 size);

    zk_uint32 GetState() const { return m_state; }
    bool CanSend() const { return m_state == kConnected; }
    zk_int32 GetIndex() const { return m_index; }
    zk_uint32 GetUserData() const { return m_userData; }
    void SetUserData(zk_uint32 value) { m_userData = value; }
    zk_int32 GetSocketHandle() const { return m_socket; }

private:
    friend class ZKSimpleTCPSocketGroup;

    // A new stream socket tied to a new event for these network events.
    bool MakeSocket(zk_int32 networkEvents);
    bool Attach(zk_int32 accepted);
    void CloseSocket();

    zk_int32 m_socket;
    zk_int32 m_event;
    zk_uint32 m_userData;
    zk_int32 m_index;
    zk_uint32 m_state;
    zk_uint32 m_flags;
    zk_uint32 m_value;
};

class ZKSimpleTCPSocketGroup {
public:
    // The listener of every group without one of its own; it does nothing.
    static ZKSimpleTCPSocketEventListener NullListener;

    ZKSimpleTCPSocketGroup();
    ~ZKSimpleTCPSocketGroup() { Release(); }
    ZKSimpleTCPSocketGroup(const ZKSimpleTCPSocketGroup&) = delete;
    ZKSimpleTCPSocketGroup& operator=(const ZKSimpleTCPSocketGroup&) = delete;

    // Room for capacity sockets in all (null allocator: the network service's). False when
    // initialised already, for capacity 0 or without memory.
    bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32 value);
    // Null: the null listener.
    void SetListener(ZKSimpleTCPSocketEventListener* listener);
    // False when not initialised, full, for null, for a socket in a group, or when a socket
    // without a system socket cannot get one.
    bool AddSocket(ZKSimpleTCPSocket* socket);
    bool AddListeningSocket(ZKSimpleTCPSocket* socket);
    // From the connected half (the last one takes its place) or the listening half.
    bool RemoveSocket(ZKSimpleTCPSocket* socket, bool connected);
    void Clear();
    // Reads every member's network events and delivers its codes.
    void Dispatch();
    // Clears the members, frees the block and returns to the uninitialised defaults.
    void Release();

    zk_uint32 GetConnectedCount() const { return m_connectedCount; }
    zk_uint32 GetListeningCount() const { return m_listeningCount; }
    zk_uint32 GetCapacity() const { return m_capacity; }
    ZKSimpleTCPSocket* GetConnected(zk_uint32 index) const { return index < m_connectedCount ? m_sockets[index] : nullptr; }

private:
    bool Add(ZKSimpleTCPSocket* socket, bool connected);
    void Deliver(ZKSimpleTCPSocket* socket);

    ZKSimpleTCPSocket** m_sockets;  // connected half, then the listening half from m_listenStart
    zk_uint32 m_connectedCount;
    zk_uint32 m_listeningCount;
    zk_uint32 m_capacity;
    zk_uint32 m_listenStart;
    ZKSimpleTCPSocketEventListener* m_listener;
    zk_uint32 m_value;
};

}  // namespace ZKNW
