// The client's peer-to-peer packets between users, in process: the offline user sends through
// SteamNetworking(), scripted peers (the test control, SteamTesting.h) send to it. A packet is
// sent whole or refused: refused for user 0, above 1200 bytes unreliable, above 1,048,576
// reliable, or when the test control refuses. The first packet of a user the receiver has no
// session with is held and raises a P2PSessionRequest_t at the next SteamAPI_RunCallbacks; the
// held packets become readable once AcceptP2PSessionWithUser (or a send to the user) opens the
// session. Packets arrive in order and none is lost, unless the test control seeds faults into
// unreliable ones; a packet held 10 s of the process clock is dropped. Interface calls are
// thread-safe.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamUserStats.h"

enum EP2PSend : int32_t {
    k_EP2PSendUnreliable = 0,
    k_EP2PSendUnreliableNoDelay = 1,
    k_EP2PSendReliable = 2,
    k_EP2PSendReliableWithBuffering = 3,
};

// The largest packet of each kind of send.
constexpr uint32_t k_cbMaxSteamP2PUnreliablePacket = 1200;
constexpr uint32_t k_cbMaxSteamP2PReliablePacket = 1048576;

class ISteamNetworking {
public:
    // False (nothing sent) when refused; see above.
    virtual bool SendP2PPacket(CSteamID remote, const void* data, uint32_t size, EP2PSend sendType,
                               int32_t channel = 0) = 0;
    // The size of the next readable packet of the channel; false when none is readable.
    virtual bool IsP2PPacketAvailable(uint32_t* size, int32_t channel = 0) = 0;
    // Copies the next readable packet of the channel whole and removes it. With a buffer too
    // short for it the packet stays and false is answered, its size and sender still reported.
    virtual bool ReadP2PPacket(void* destination, uint32_t destinationSize, uint32_t* size, CSteamID* remote,
                               int32_t channel = 0) = 0;
    // Opens the session with the user: its held packets become readable. False for user 0.
    virtual bool AcceptP2PSessionWithUser(CSteamID remote) = 0;
    // Ends the session with the user and drops its queued packets; false when there was none.
    virtual bool CloseP2PSessionWithUser(CSteamID remote) = 0;

protected:
    virtual ~ISteamNetworking() = default;
};

// Null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamNetworking* SteamNetworking();

// A user without a session sent a packet; accept to read it.
struct P2PSessionRequest_t {
    enum { k_iCallback = 1202 };
    CSteamID m_steamIDRemote;
};

// The session with the user failed (m_eP2PSessionError: 4 timeout, ...).
struct P2PSessionConnectFail_t {
    enum { k_iCallback = 1203 };
    CSteamID m_steamIDRemote;
    uint8_t m_eP2PSessionError;
};
