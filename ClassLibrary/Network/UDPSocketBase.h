// The datagram half of the class library's socket interface: what the multi-channel UDP socket
// adds to ZKNW::ZKSocket.
#pragma once

#include "ClassLibrary/Network/ZKSocket.h"
#include "Platform/Kernel/Winsock.h"

namespace ZKNWD {

class UDPChannel;

// Event types a UDP socket raises.
enum UDPSocketEventType : zk_uint32 {
    kUDPEventOpened = 0,       // a channel was opened for a peer and is announced
    kUDPEventRefused = 1,      // a peer was refused a channel (index -1, result the reason)
    kUDPEventReleased = 2,     // a channel is released (result the channel's result)
    kUDPEventNewPeer = 3,      // a datagram from a peer without a channel: 0 or 1 accept
    kUDPEventDrained = 4,      // a channel's output has no packet left after a send
    kUDPEventUnreachable = 5,  // a peer stays unreachable with its budget spent: 2 keeps it
    kUDPEventNotStored = 6,    // a channel's input did not store a datagram
    kUDPEventReadable = 7,     // a channel's input stored a non-empty datagram
};

// High words of the UDP socket's results; the low word is a Winsock error where one applies.
enum UDPSocketResultCode : zk_uint32 {
    kUDPResultOutOfMemory = 0x80000001u,
    kUDPResultSocketError = 0x80000002u,
    kUDPResultAlreadyOpen = 0x80000003u,
    kUDPResultRecreateFailed = 0x80000004u,
    kUDPResultDisconnected = 0x80001001u,
    kUDPResultPeerSentEmpty = 0x80001002u,
    kUDPResultDestroyed = 0x80001003u,
    kUDPResultNoFreeChannel = 0x80001004u,
};

// Outcomes of SendTo.
enum UDPSendOutcome : zk_int32 { kUDPSent = 0, kUDPTryLater = 1, kUDPPeerDropped = 2, kUDPSocketFailed = 3 };

class UDPSocketBase : public ZKNW::ZKSocket {
public:
    virtual UDPChannel* CreateChannel(zk_int32 index) = 0;
    virtual void OnDatagramFromNewPeer(const plat::winsock::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size) = 0;
    virtual void DeliverToChannel(zk_int32 index, const zk_uint8* data, zk_uint32 size) = 0;
    virtual bool SendChannelPacket(UDPChannel* channel, zk_int32 index) = 0;
    // 0 releases the shared datagram buffer.
    virtual bool SetMaxMessageSize(zk_uint32 bytes) = 0;
    virtual const plat::winsock::sockaddr_in* GetLocalSockAddr() = 0;
    virtual bool AddressEquals(const plat::winsock::sockaddr_in& a, const plat::winsock::sockaddr_in& b) = 0;
    virtual zk_uint32 GetAddressValue(const plat::winsock::sockaddr_in& address) = 0;
    virtual zk_uint16 GetAddressPort(const plat::winsock::sockaddr_in& address) = 0;
    virtual zk_uint16 GetAddressPortHigh() = 0;
    virtual void ReleaseChannel(zk_int32 index) = 0;
    // Low word the address, high word the port, both in network order as stored.
    virtual zk_uint64 AddressKey(const plat::winsock::sockaddr_in& address) = 0;
    virtual zk_int32 SendTo(const zk_uint8* data, zk_uint32 size, const plat::winsock::sockaddr_in& peer) = 0;
};

}  // namespace ZKNWD
