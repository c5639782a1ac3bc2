// The interface the online transport's UDP connections and manager call; the process-wide factory
// makes reliable datagram sockets (CSNWD::KWDPSocket) unless tests install another. Addresses and
// ports are IPv4 in host order.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace CSNW {

class CSSocket;

// Event kinds a socket reports: 0 connected, 1 connect failed, 2 disconnected, 3 a new peer asks
// (the answer decides), 5 recovery retries exhausted, 6 datagram not accepted, 7 data readable.
struct CSSocketEvent {
    zk_uint32 localAddress;
    zk_uint32 remoteAddress;
    zk_uint32 localPort;
    zk_uint32 remotePort;
    zk_uint32 kind;
    zk_int32 channel;
    const void* data;
    zk_uint32 length;
    zk_int64 result;
};

class CSSocketEventListener {
public:
    virtual ~CSSocketEventListener() {}
    // For kind 3: 0 or 1 accept the peer, 4 refuses it, anything else ignores the datagram.
    virtual zk_int32 OnSocketEvent(CSSocket* socket, const CSSocketEvent& event) = 0;
};

// A per-datagram cipher: 0 done, 1 ask again later, 2 drop, 3 failed.
class CSSocketCryptoListener {
public:
    virtual ~CSSocketCryptoListener() {}
    virtual zk_int32 Decrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input,
                             zk_uint32 inputSize, zk_uint32 inputLength, const zk_uint8** output,
                             zk_uint32 outputCapacity, zk_uint32* outputLength, bool firstDatagram) = 0;
    virtual zk_int32 Encrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input,
                             zk_uint32 inputSize, zk_uint32 inputLength, zk_uint8* output, zk_uint32 outputCapacity,
                             zk_uint32* outputLength, bool firstDatagram) = 0;
};

class CSSocket {
public:
    virtual ~CSSocket() {}
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool Bind(zk_uint32 address, zk_uint16 port) = 0;
    // A channel index, -1 on failure.
    virtual zk_int32 Connect(zk_uint32 address, zk_uint16 port) = 0;
    // -1 closes every channel.
    virtual bool Disconnect(zk_int32 channel) = 0;
    virtual bool Poll() = 0;
    virtual bool Wait(zk_uint32 milliseconds) = 0;
    virtual bool Wake() = 0;
    // Streams with a reference added; releasing the output stream ends the current message.
    virtual ZKIO::ZKInputStream* AcquireInputStream(zk_int32 channel) = 0;
    virtual bool ReleaseInputStream(zk_int32 channel) = 0;
    virtual ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 channel) = 0;
    virtual bool ReleaseOutputStream(zk_int32 channel) = 0;
    virtual void SetEventListener(CSSocketEventListener* listener, bool owned) = 0;
    virtual bool SetOption(zk_uint32 number, const void* value, zk_uint32 length) = 0;
    virtual bool SetCryptoListener(CSSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendQueueSize,
                                   zk_uint32 receiveQueueSize, zk_uint32 overhead) = 0;
};

}  // namespace CSNW

namespace CSNW {

// Makes the client's sockets from a flag word (4: a reliable datagram socket) and destroys them.
class CSSocketFactory {
public:
    virtual const char* GetName() = 0;
    virtual const char16_t* GetWideName() = 0;
    virtual zk_uint32 GetProtocolId() = 0;
    virtual ~CSSocketFactory() {}
    virtual CSSocket* CreateSocket(zk_uint32 flags) = 0;
    // Sockets come from the factory's allocator and go back to it.
    virtual void DestroySocket(CSSocket* socket) = 0;
};

}  // namespace CSNW

namespace CSNWD {

class Win32UDPSocket;

// The process-wide factory: the installed one, else the datagram factory.
CSNW::CSSocketFactory* GetUDPSocketFactory();
// Null returns to the default. The caller keeps the factory alive while it is installed.
void SetUDPSocketFactory(CSNW::CSSocketFactory* factory);

// A reliable datagram socket over the plain one, which it then owns; null when it cannot be made
// (the plain socket is then still the caller's).
CSNW::CSSocket* NewKWDPSocket(Win32UDPSocket* udp);
// A test seam: an installed maker makes the reliable sockets instead (null: the real one again).
void SetKWDPSocketMaker(CSNW::CSSocket* (*maker)(Win32UDPSocket* udp));

}  // namespace CSNWD
