// The reliable-datagram socket as the network log appender uses it, the socket event listener,
// the socket factory, and IPv4 address resolution and formatting.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {
class ZKOutputStream;
}



namespace ZKNW {

class ZKSocketEventListener;

// One event a socket reports to its listener; kind 1 and 2 end a connection.
struct ZKSocketEvent {
    zk_int32 handle;
    zk_uint32 kind;
};

class ZKSocketEventListener {
public:
    virtual ~ZKSocketEventListener() {}
    virtual void OnSocketEvent(const ZKSocketEvent& event) = 0;
};

// Protocol number of the reliable datagram protocol over UDP, and the option flags that select it.
constexpr zk_uint32 kProtocolReliableDatagram = 4097;
constexpr zk_uint32 kReliableDatagramOptions = 4;
// The option that sizes the underlying UDP socket's buffers.
constexpr zk_uint32 kSocketOptionDatagramBuffer = 36;

}  // namespace ZKNW

namespace ZKNWD {

// A socket of the reliable datagram protocol: connections by handle, each with an output stream
// whose GetWritableSize is what its send ring takes now. Deleting the socket releases it.
class KWDPSocket {
public:
    virtual ~KWDPSocket() {}
    virtual bool SetOption(zk_uint32 option, zk_uint32 value, zk_uint32 size) = 0;
    virtual void SetEventListener(ZKNW::ZKSocketEventListener* listener, zk_uint32 flags) = 0;
    // The connection's handle, -1 on failure. The address is IPv4 in host byte order.
    virtual zk_int32 Connect(zk_uint32 address, zk_uint16 port) = 0;
    // Null when the handle has no stream; a stream handed out is given back by ReleaseOutputStream.
    virtual ZKIO::ZKOutputStream* GetOutputStream(zk_int32 handle) = 0;
    virtual void ReleaseOutputStream(zk_int32 handle) = 0;
    virtual bool IsAlive() = 0;
    // -1 closes every connection.
    virtual void Close(zk_int32 handle) = 0;
};

}  // namespace ZKNWD

namespace ZKNW {

// Makes sockets of a protocol. The reliable datagram protocol itself is not part of this build:
// until it is, a factory installed here (by a test, say) supplies its sockets.
typedef ZKNWD::KWDPSocket* (*ReliableDatagramFactory)(void* context);
void SetReliableDatagramFactory(ReliableDatagramFactory factory, void* context);

// A socket of the protocol with those option flags, or null (unknown protocol, or no factory).
ZKNWD::KWDPSocket* CreateSocket(zk_uint32 protocol, zk_uint32 options);

// Host text to an IPv4 address in host byte order: dotted text as it is, anything else through
// getaddrinfo (IPv4 only, the first result). False for null arguments or a name that does not
// resolve, leaving the result untouched; the resolver's error stays the thread's last Winsock
// error. A look-up may block.
bool ResolveHostAddress(const char* host, zk_uint32* address);
// The same for wide text, encoded in the default narrow encoding into 16 bytes: a text that needs
// more than 15 bytes does not fit and answers false.
bool ResolveHostAddressW(const zk_wchar* host, zk_uint32* address);
// The dotted text of a host-order address replaces the string's contents; false for a null string.
bool FormatHostAddress(zk_uint32 address, ZKTX::ZKWString* text);

}  // namespace ZKNW
