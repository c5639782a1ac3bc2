// The online client's plain datagram socket: one Winsock datagram socket, single datagrams with
// the peer named per call, would-block reported as a status, and a wait on incoming data that
// another thread can wake. The reliable datagram socket above it serialises every call but Wake.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Kernel/Winsock.h"

namespace CSNWD {

struct UDPBuffer {
    zk_uint32 size;
    void* data;
};

// Send and receive status: 0 done, 1 would block, 2 not possible.
struct UDPSendResult {
    zk_int32 status;
    zk_int32 error;
    zk_uint32 bytes;
};

struct UDPReceiveResult {
    zk_int32 status;
    zk_int32 error;
    zk_uint32 bytes;
    plat::winsock::sockaddr_in source;
};

// Wait status: 0 ready, 1 timed out, 2 woken, 3 failed or nothing to wait for.
struct UDPWaitResult {
    zk_int32 status;
    zk_int32 error;
};

// The plain socket's interface, under which the reliable socket runs; named apart from the class
// library's ZKNWD::UDPSocketBase, the multi-channel UDP socket's, which keeps a channel per peer.
class PlainUDPSocketBase {
public:
    virtual ~PlainUDPSocketBase() {}
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual bool Bind(const plat::winsock::sockaddr_in* address) = 0;
    virtual bool IsBound() = 0;
    virtual const plat::winsock::sockaddr_in* GetLocalSockAddr() = 0;
    virtual bool IsWritable() = 0;
    virtual void SendTo(UDPSendResult* result, const UDPBuffer* buffer, const plat::winsock::sockaddr_in* peer) = 0;
    virtual bool IsReadable() = 0;
    virtual void ReceiveFrom(UDPReceiveResult* result, const UDPBuffer* buffer) = 0;
    // A negative time-out waits for ever.
    virtual void Wait(UDPWaitResult* result, bool writeInterest, bool readInterest, zk_int32 milliseconds) = 0;
    virtual bool Wake() = 0;
    virtual bool GetOption(zk_uint32 id, void* value, zk_uint32* size) = 0;
    virtual bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) = 0;
};

class Win32UDPSocket : public PlainUDPSocketBase {
public:
    // More consecutive would-block receives than this re-create the socket.
    static constexpr zk_uint32 kRecreateAfterWouldBlocks = 100000;

    Win32UDPSocket();
    ~Win32UDPSocket() override;
    bool Open() override;
    bool Close() override;
    bool IsOpen() override;
    bool Bind(const plat::winsock::sockaddr_in* address) override;
    bool IsBound() override;
    const plat::winsock::sockaddr_in* GetLocalSockAddr() override;
    bool IsWritable() override;
    void SendTo(UDPSendResult* result, const UDPBuffer* buffer, const plat::winsock::sockaddr_in* peer) override;
    bool IsReadable() override;
    void ReceiveFrom(UDPReceiveResult* result, const UDPBuffer* buffer) override;
    void Wait(UDPWaitResult* result, bool writeInterest, bool readInterest, zk_int32 milliseconds) override;
    bool Wake() override;
    bool GetOption(zk_uint32 id, void* value, zk_uint32* size) override;
    bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) override;

    // Allocated on the client allocator; null when it refuses.
    static Win32UDPSocket* New();
    static void Delete(Win32UDPSocket* socket);

private:
    void Recreate();

    plat::winsock::sockaddr_in m_local;
    plat::winsock::SOCKET m_socket;
    plat::winsock::WSAEVENT m_readEvent;
    plat::winsock::WSAEVENT m_wakeEvent;
    zk_uint8 m_bound;
    zk_uint8 m_writable;
    zk_uint8 m_readable;
    zk_uint8 m_fixedPort;
    zk_uint8 m_receiveBlocked;
    zk_uint32 m_wouldBlockCount;
};

}  // namespace CSNWD
