// The loopback game server: a reliable datagram socket on an ephemeral port of 127.0.0.1 behind
// the game server's side of the datagram envelope, for every client a login admitted. A client's
// envelope names it by the id its login handed out; its channel is the first peer that opened
// under that id, and an opening from any other peer is refused. Request 902 is answered with the
// player the login authenticated; every other request goes to the handlers over the attached
// world (without one it gets result 0 and no body) and is answered under message 0 with the client's request header echoed and the 16-byte
// response header before the body; pushes go to a player's channel under message 800. Stepped by
// its caller on the caller's thread: no thread of its own, no sleep, nothing beyond 127.0.0.1.
// Test-only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Network/Loopback/KWDPEventLog.h"
#include "Network/Loopback/LoopbackHandlers.h"
#include "Network/Loopback/WireBuilders.h"

namespace CSNWD {
class KWDPSocket;
}

namespace NetworkTest {

class GameServerCipher;
class LoopbackLoginServer;

class LoopbackGameServer {
public:
    LoopbackGameServer();
    ~LoopbackGameServer();
    // Opens the socket on an ephemeral port of 127.0.0.1 (the client runtime must be up, its
    // allocator holds the socket); false when it cannot. Close ends every channel at once.
    bool Open();
    void Close();
    LoopbackGameServer(const LoopbackGameServer&) = delete;
    LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

    bool IsOpen() const { return m_port != 0; }
    zk_uint16 GetPort() const { return m_port; }

    // A client a login admitted: the 8-byte id its envelope carries, its 16-byte session key, and
    // the player and user id it authenticated as. Admitting an id again replaces its key and
    // player and lets it open afresh.
    void Admit(const Bytes& clientId, const Bytes& sessionKey, zk_uint32 playerId, const std::string& userId);
    // Admits every login the login server granted since the last call whose ticket checked out,
    // each as the player of its platform user (PlayerOf).
    void AdmitFrom(const LoopbackLoginServer& login);
    // The player id of a platform user: the one set, else the next free id counting up from 1.
    zk_uint32 PlayerOf(uint64_t steamId);
    void SetPlayerOf(uint64_t steamId, zk_uint32 playerId) { m_players[steamId] = playerId; }
    // A platform user's id as the protocol writes it: 16 lower-case hexadecimal digits.
    static std::string UserIdText(uint64_t steamId);

    // One round of the socket: receive, send, timers.
    void Update();
    // Reads every whole request that has arrived, answers what is due and counts a round.
    void Serve();
    void Step() {
        Update();
        Serve();
    }

    // Answers every request through the handlers over the world (LoopbackHandlers::Handle) and
    // delivers and records their pushes; a player joins the world when its channel opens and
    // leaves it, withdrawing what it had registered, when the channel closes.
    void AttachWorld(LoopbackWorld& world);
    // A push to the player's channel under message 800 (a user logged in twice is one player:
    // its newest login's channel); false when the player has none.
    bool Push(zk_uint32 playerId, const Bytes& body);
    // A push of the world's (a handler's, or one sent on demand): delivered when its target is
    // connected, recorded in the attached world either way.
    bool Deliver(const LoopbackPush& push);
    // A whole message of the server's own to the player's channel, as it stands.
    bool SendMessage(zk_uint32 playerId, const Bytes& message);
    // The players with an open channel, in the order they connected.
    std::vector<zk_uint32> ConnectedPlayers() const;
    // The envelope of the client admitted first (null before any), or of the player's client.
    GameServerCipher* FirstCipher() const;
    GameServerCipher* CipherOf(zk_uint32 playerId) const;

    // The socket's events; an opening request from a peer no admitted client opened from, or
    // from a second peer of a client already bound, is refused and counted in refusedPeers.
    KWDPEventLog& Events();
    // Request message ids in arrival order, and messages that did not read as requests.
    std::vector<zk_uint32> requests;
    int badMessages = 0;
    // Datagrams whose envelope named no admitted client.
    int unknownClients = 0;

private:
    struct Client;
    class Envelope;
    class Listener;
    struct Pending {
        size_t client;
        int rounds;
        Bytes message;
    };

    Client* FindByPlayer(zk_uint32 playerId) const;
    Client* FindByPeer(zk_uint32 address, zk_uint16 port) const;
    void Receive(size_t index, const Bytes& packet);
    void OnRequest(size_t index, const Bytes& message);
    bool Send(Client& client, const Bytes& message);

    CSNWD::KWDPSocket* m_socket = nullptr;
    zk_uint16 m_port = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::unique_ptr<Envelope> m_envelope;
    std::unique_ptr<Listener> m_listener;
    std::vector<Pending> m_pending;
    std::map<uint64_t, zk_uint32> m_players;
    LoopbackWorld* m_world = nullptr;
    size_t m_grantsTaken = 0;
};

}  // namespace NetworkTest
