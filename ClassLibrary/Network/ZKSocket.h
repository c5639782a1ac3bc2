// The class library's socket interface: one interface for TCP, multi-channel UDP and
// reliable-datagram sockets, the event record they report through a listener or a callback, the
// per-datagram crypto listener, the socket factory, and IPv4 address resolution and formatting.
#pragma once

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKNW {

class ZKSocket;

// What a socket reports. The types each socket raises are given with the socket; result is a
// 64-bit code: high word the class library's code, low word a Winsock error where one applies.
struct ZKSocketEvent {
    zk_uint32 localAddress;   // IPv4, host order
    zk_uint32 peerAddress;    // IPv4, host order
    zk_uint32 localPortWord;  // low half the local port, high half GetLocalPortHigh
    zk_uint32 peerPortWord;   // low half the peer port, high half the peer's port-high word
    zk_uint32 type;
    zk_int32 channel;         // -1: the socket itself
    const void* data;         // datagram bytes, or null
    zk_uint32 size;
    zk_uint64 result;
};

inline zk_uint32 GetEventPeerAddress(const ZKSocketEvent* event) { return event->peerAddress; }
inline zk_uint16 GetEventPeerPort(const ZKSocketEvent* event) {
    return static_cast<zk_uint16>(event->peerPortWord & 0xFFFFu);
}
inline zk_uint16 GetEventPeerPortHigh(const ZKSocketEvent* event) {
    return static_cast<zk_uint16>(event->peerPortWord >> 16);
}
inline zk_uint64 GetEventResult(const ZKSocketEvent* event) { return event->result; }

// Result words: the class library's code in the high word, a Winsock error in the low one.
inline zk_uint64 MakeSocketResult(zk_uint32 code, zk_uint32 detail = 0) {
    return (static_cast<zk_uint64>(code) << 32) | detail;
}
inline zk_uint32 GetResultCode(zk_uint64 result) { return static_cast<zk_uint32>(result >> 32); }

// Receives a socket's events; the answer matters only where an event type says so. A socket does
// not own its listener unless it is handed over with the owned flag.
class ZKSocketEventListener {
public:
    virtual ~ZKSocketEventListener() {}
    virtual zk_int32 OnSocketEvent(ZKSocket* socket, ZKSocketEvent* event) = 0;
};

// The same as a free function.
typedef zk_int32 (*ZKSocketEventCallback)(ZKSocket* socket, ZKSocketEvent* event);

// Status answers of the crypto listener.
enum ZKSocketCryptoStatus : zk_int32 {
    kCryptoDone = 0,     // the output length is set
    kCryptoPending = 1,  // asked again at each later update until it answers otherwise
    kCryptoDiscard = 2,  // the datagram is dropped
    kCryptoFailed = 3,   // the peer's channel is disconnected
};

// Where a crypto listener writes its output.
enum ZKSocketCryptoMode : zk_uint32 {
    kCryptoInPlace = 0,       // into the input's own record, which has room for the overhead
    kCryptoSeparateRing = 1,  // into a block of a second ring
    kCryptoSharedBuffer = 2,  // into the socket's shared datagram buffer; must finish at once
};

// A cipher every datagram of a socket runs through: Decrypt after receiving, Encrypt before
// sending. The peer port-high word is 0 for UDP peers.
class ZKSocketCryptoListener {
public:
    virtual ~ZKSocketCryptoListener() {}
    virtual zk_int32 Decrypt(zk_uint32 peerAddress, zk_uint16 peerPort, zk_uint16 peerPortHigh, const void* input,
                             zk_uint32 inputCapacity, zk_uint32 inputSize, void* output, zk_uint32 outputCapacity,
                             zk_uint32* outputLength, zk_uint8 firstDatagram) = 0;
    virtual zk_int32 Encrypt(zk_uint32 peerAddress, zk_uint16 peerPort, zk_uint16 peerPortHigh, const void* input,
                             zk_uint32 inputCapacity, zk_uint32 inputSize, void* output, zk_uint32 outputCapacity,
                             zk_uint32* outputLength, zk_uint8 firstDatagram) = 0;
};

// A reliable channel's statistics: smoothed RTT, RTT variation, the clean-sample smoothed RTT and
// variation, data packets sent, retransmitted, bits sent, data packets received, accepted, bits
// received.
struct ZKSocketChannelStatistics {
    zk_uint32 values[10];
};

// Protocol ids and creation flags of the sockets the network service makes.
constexpr zk_uint32 kProtocolTcp = 0x1000;
constexpr zk_uint32 kProtocolUdp = 0x1001;
constexpr zk_uint32 kSocketFlagsDatagram = 0;
constexpr zk_uint32 kSocketFlagsStream = 4;
constexpr zk_uint32 kSocketFlagsReliableNoFin = 0x20;

// One socket of any protocol. Peers are addressed by channel index, -1 meaning the socket itself;
// TCP sockets have one channel. Addresses and ports are host order. Destroyed through delete on
// its heap. Which threads may call a socket is given with each kind.
class ZKSocket {
public:
    // A socket goes back to the heap it was made on when it is deleted, whoever deletes it.
    static void* operator new(std::size_t size);  // the default heap
    static void* operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept;
    static void operator delete(void* block);
    static void operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept;

    virtual ~ZKSocket() {}
    virtual bool Bind(zk_uint32 address, zk_uint16 port) = 0;
    // UDP: the peer's channel index, -1 on failure.
    virtual zk_int32 Connect(zk_uint32 address, zk_uint16 port) = 0;
    virtual bool Disconnect(zk_int32 index) = 0;
    virtual bool IsConnected(zk_int32 index) = 0;
    // False once the socket is no longer usable.
    virtual bool Update() = 0;
    // The work of Update without polling the system's sockets.
    virtual bool Poll() = 0;
    // A negative time-out waits for ever.
    virtual bool Wait(zk_int32 milliseconds) = 0;
    // Ends a wait of another thread.
    virtual bool Wake() = 0;
    // The channel's streams, no reference taken; null for no channel.
    virtual ZKIO::ZKInputStream* GetInputStream(zk_int32 index) = 0;
    virtual ZKIO::ZKOutputStream* GetOutputStream(zk_int32 index) = 0;
    // With one more reference, dropped by the matching release (the output release flushes).
    virtual ZKIO::ZKInputStream* AcquireInputStream(zk_int32 index) = 0;
    virtual bool ReleaseInputStream(zk_int32 index) = 0;
    virtual ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 index) = 0;
    virtual bool ReleaseOutputStream(zk_int32 index) = 0;
    virtual void SetEventListener(ZKSocketEventListener* listener, bool owned) = 0;
    virtual void SetEventCallback(ZKSocketEventCallback callback) = 0;
    // Values are 32-bit for every option but the system ones that say otherwise; the size word
    // gives the room and receives the length.
    virtual bool GetOption(zk_uint32 id, void* value, zk_uint32* size) = 0;
    virtual bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) = 0;
    virtual zk_uint32 GetRemoteAddress(zk_int32 index) = 0;
    virtual zk_uint16 GetRemotePort(zk_int32 index) = 0;
    virtual zk_uint16 GetRemotePortHigh(zk_int32 index) = 0;
    virtual zk_uint32 GetLocalAddress(zk_int32 index) = 0;
    virtual zk_uint16 GetLocalPort(zk_int32 index) = 0;
    virtual zk_uint16 GetLocalPortHigh(zk_int32 index) = 0;
    virtual zk_uint32 GetProtocolId() = 0;
    // The creation flags the socket stands for: 0 plain datagrams, 4 TCP and reliable datagrams,
    // 0x20 the reliable variant without the closing exchange.
    virtual zk_uint32 GetTypeFlags() = 0;
    virtual bool GetChannelStatistics(zk_int32 index, ZKSocketChannelStatistics* out) = 0;
    virtual const ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32 index) = 0;
    virtual bool SetCryptoListener(ZKSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendRingBytes,
                                   zk_uint32 receiveRingBytes, zk_uint32 overhead) = 0;
    virtual void RemoveCryptoListener() = 0;
    virtual void SetUserData(zk_uint32 value) = 0;
    virtual bool SetChannelUserData(zk_int32 index, zk_uint32 value) = 0;
    virtual zk_uint32 GetUserData() = 0;
    virtual zk_uint32 GetChannelUserData(zk_int32 index) = 0;
    // Channels that are not free.
    virtual zk_int32 GetOpenChannelCount() = 0;
};

// The option of a reliable-datagram socket that sizes each channel's output stream.
constexpr zk_uint32 kSocketOptionDatagramBuffer = 36;

// The maker of reliable-datagram sockets that the "UDP" factory hands out for the creation flags
// 4 and 0x20. The protocol lives in a module above this library, so the application installs its
// maker at start-up; without one those requests answer null.
typedef ZKSocket* (*ReliableDatagramFactory)(void* context);
void SetReliableDatagramFactory(ReliableDatagramFactory factory, void* context);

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
