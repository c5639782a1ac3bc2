/*
 * Runs a game server on the loopback address that decrypts datagrams, reassembles them into
 * requests and sends back answers and pushes. Admitted logins become clients, and the envelope
 * uses the client id at the front of a datagram to choose the cipher. The listener then ties each
 * client to one peer and one channel. Serve drives the rest: Receive rebuilds messages, OnRequest
 * has them handled against the attached world, and Send splits the replies into packets. Clients
 * are found by index, player or peer, and their entries outlast a closed channel.
 */
#include "Network/Loopback/LoopbackGameServer.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Network/Loopback/GameServerCipher.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackMultiplayHandlers.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace NetworkTest {

namespace LoopbackGameServerDetail {
// The largest request message the server reads (compressed or not).
constexpr zk_uint32 kMaxMessage = 1u << 24;
}  // namespace LoopbackGameServerDetail

// One admitted login. A player who logged in twice has two of these with the same player id. A
// channel of -1 means none is open; transferId numbers outgoing messages, while assembly is keyed
// by the transfer ids of incoming ones.
struct LoopbackGameServer::Client {
    Bytes clientId;
    zk_uint32 playerId = 0;
    std::string userId;
    std::unique_ptr<GameServerCipher> cipher;
    // The peer its channel opened from, once it opened.
    bool bound = false;
    zk_uint32 address = 0;
    zk_uint16 port = 0;
    zk_int32 channel = -1;
    zk_uint16 transferId = 0;
    // A message still arriving. total counts the bytes as sent, so for a compressed message it is
    // the compressed size; nextIndex is the only packet index accepted next.
    struct Assembly {
        zk_uint32 total = 0;
        bool compressed = false;
        zk_uint32 uncompressedSize = 0;
        zk_uint32 nextIndex = 0;
        Bytes data;
    };
    std::map<zk_uint32, Assembly> assembly;
};

// Hands each datagram to the envelope of the client it names; answers go out under the envelope
// of the client last heard from at that peer.
class LoopbackGameServer::Envelope : public CSNW::CSSocketCryptoListener {
public:
    explicit Envelope(LoopbackGameServer& server) : m_server(server) {}

    zk_int32 Decrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 inputSize,
                     zk_uint32 length, const zk_uint8** output, zk_uint32 capacity, zk_uint32* outputLength,
                     bool first) override {
        // The client id takes the first 8 bytes, so anything shorter cannot be compared.
        if (length < 8) return 3;
        for (size_t i = 0; i < m_server.m_clients.size(); ++i) {
            Client& client = *m_server.m_clients[i];
            if (std::memcmp(client.clientId.data(), input, 8) != 0) continue;
            const zk_int32 status = client.cipher->Decrypt(address, port, zero, input, inputSize, length, output,
                                                           capacity, outputLength, first);
            // Recorded only after the cipher accepted the datagram, so merely naming a client does
            // not redirect the answers for that peer. An index is kept because clients are
            // appended and not removed here.
            if (status == 0) m_heardFrom[Peer(address, port)] = i;
            return status;
        }
        ++m_server.unknownClients;
        return 3;
    }
    zk_int32 Encrypt(zk_uint32 address, zk_uint32 port, zk_uint32 zero, const zk_uint8* input, zk_uint32 inputSize,
                     zk_uint32 length, zk_uint8* output, zk_uint32 capacity, zk_uint32* outputLength,
                     bool first) override {
        Client* client = ClientAt(address, port);
        // Nothing can be encrypted for a peer before a datagram from it was decrypted, as no
        // client and so no key is known for it.
        if (client == nullptr) return 3;
        return client->cipher->Encrypt(address, port, zero, input, inputSize, length, output, capacity, outputLength,
                                       first);
    }
    Client* ClientAt(zk_uint32 address, zk_uint32 port) const {
        auto found = m_heardFrom.find(Peer(address, port));
        return found == m_heardFrom.end() ? nullptr : m_server.m_clients[found->second].get();
    }

private:
    // Packs address and port into one map key: address 0x7F000001 with port 0x1234 gives
    // 0x7F0000011234. The mask keeps a wide port value out of the address bits.
    static uint64_t Peer(zk_uint32 address, zk_uint32 port) { return uint64_t(address) << 16 | (port & 0xFFFF); }

    LoopbackGameServer& m_server;
    std::map<uint64_t, size_t> m_heardFrom;
};

// Admits an opening only from the peer a client's envelope opened from, once per client.
class LoopbackGameServer::Listener : public KWDPEventLog {
public:
    explicit Listener(LoopbackGameServer& server) : m_server(server) {}

    zk_int32 OnSocketEvent(CSNW::CSSocket* socket, const CSNW::CSSocketEvent& event) override {
        // The base class handles each event first, refused ones included, and its answer is
        // returned unless the opening is refused below.
        const zk_int32 answer = KWDPEventLog::OnSocketEvent(socket, event);
        const zk_uint16 port = zk_uint16(event.remotePort);
        switch (event.kind) {
        case 3: {
            Client* client = m_server.m_envelope->ClientAt(event.remoteAddress, port);
            // A bound client may repeat the opening from the same peer, but another peer is
            // refused until the channel closes or the login is admitted again.
            if (client == nullptr || (client->bound && (client->address != event.remoteAddress || client->port != port))) {
                ++refusedPeers;
                return 4;
            }
            client->bound = true;
            client->address = event.remoteAddress;
            client->port = port;
            return answer;
        }
        case 0: {
            // Relies on the peer stored in case 3; a client that was not bound there is not found
            // and gets no channel.
            Client* client = m_server.FindByPeer(event.remoteAddress, port);
            if (client == nullptr) return answer;
            client->channel = event.channel;
            if (m_server.m_world != nullptr) m_server.m_world->Join(client->playerId, client->userId);
            return answer;
        }
        case 2: {
            for (const std::unique_ptr<Client>& client : m_server.m_clients) {
                // Clients without a channel also hold -1, so a negative event channel would match
                // all of them without the second test.
                if (client->channel != event.channel || event.channel < 0) continue;
                // Cleared before FindByPlayer is asked, as it would otherwise return this very
                // client and the player would never leave the world.
                client->channel = -1;
                client->bound = false;
                client->assembly.clear();
                // A user logged in twice is one player: it leaves with its last channel.
                if (m_server.m_world != nullptr && m_server.FindByPlayer(client->playerId) == nullptr) {
                    // The withdrawal needs the player still in the world, so its pushes are
                    // delivered before Leave.
                    for (const LoopbackPush& push : LoopbackMultiplay::Withdraw(*m_server.m_world, client->playerId))
                        m_server.Deliver(push);
                    m_server.m_world->Leave(client->playerId);
                }
            }
            return answer;
        }
        default:
            return answer;
        }
    }

private:
    LoopbackGameServer& m_server;
};

LoopbackGameServer::LoopbackGameServer()
    : m_envelope(std::make_unique<Envelope>(*this)), m_listener(std::make_unique<Listener>(*this)) {}

// The socket holds raw pointers to the envelope and the listener, so it must be deleted before
// those members are destroyed.
LoopbackGameServer::~LoopbackGameServer() { Close(); }

bool LoopbackGameServer::Open() {
    // A second call creates no new socket and just reports the state of the present one.
    if (m_socket != nullptr) return IsOpen();
    m_socket = CSNWD::KWDPSocket::New(CSNWD::Win32UDPSocket::New());
    if (m_socket == nullptr) return false;
    m_socket->SetEventListener(m_listener.get(), false);
    // Only ever the loopback address, on a port the system picks.
    if (!m_socket->Open() || !m_socket->Bind(kKWDPLoopback, 0) ||
        !m_socket->SetCryptoListener(m_envelope.get(), 0, 0x28000, 0x28000, 27)) {
        Close();
        return false;
    }
    m_port = m_socket->GetLocalPort();
    return m_port != 0;
}

// Can be called repeatedly. Clients keep their ids and ciphers, so after another Open they can
// connect without a new login; delayed answers are dropped because their channels are gone.
void LoopbackGameServer::Close() {
    if (m_socket != nullptr) ZKKR::DeleteObject(m_socket, Belko::System::GetClientAllocator());
    m_socket = nullptr;
    m_port = 0;
    for (const std::unique_ptr<Client>& client : m_clients) {
        client->channel = -1;
        client->bound = false;
    }
    m_pending.clear();
}

KWDPEventLog& LoopbackGameServer::Events() { return *m_listener; }

void LoopbackGameServer::Admit(const Bytes& clientId, const Bytes& sessionKey, zk_uint32 playerId,
                               const std::string& userId) {
    // The envelope compares 8 id bytes without checking the length again, and the cipher gets only
    // a pointer to the key, so wrong sizes are ignored here.
    if (clientId.size() != 8 || sessionKey.size() != 16) return;
    Client* client = nullptr;
    for (const std::unique_ptr<Client>& known : m_clients) {
        if (known->clientId == clientId) client = known.get();
    }
    if (client == nullptr) {
        m_clients.push_back(std::make_unique<Client>());
        client = m_clients.back().get();
        client->clientId = clientId;
    }
    // Admitting a known client id again replaces its key, player and user in place; clearing bound
    // lets the next opening come from a different peer.
    client->cipher = std::make_unique<GameServerCipher>(sessionKey.data());
    client->playerId = playerId;
    client->userId = userId;
    client->bound = false;
}

void LoopbackGameServer::AdmitFrom(const LoopbackLoginServer& login) {
    // m_grantsTaken persists between calls, so each grant is looked at once. After three grants
    // were taken, a fourth login makes the next call handle only index 3. Skipped grants count as
    // taken too.
    for (; m_grantsTaken < login.grants.size(); ++m_grantsTaken) {
        const LoopbackLoginServer::Grant& grant = login.grants[m_grantsTaken];
        // A login whose ticket did not check out names nobody: it gets no player.
        if (!grant.ticketValid) continue;
        Admit(grant.clientId, grant.sessionKey, PlayerOf(grant.steamId), UserIdText(grant.steamId));
    }
}

// Gives the same player number for the same account each time, so a second login is the same
// player. A new account gets the lowest free number from 1 up: with 1 and 2 in use it gets 3.
zk_uint32 LoopbackGameServer::PlayerOf(uint64_t steamId) {
    auto found = m_players.find(steamId);
    if (found != m_players.end()) return found->second;
    zk_uint32 next = 1;
    for (bool taken = true; taken; ++next) {
        taken = false;
        for (const auto& entry : m_players) taken = taken || entry.second == next;
        // Leaves before the loop's ++next, which would otherwise step past the free number just
        // found.
        if (!taken) break;
    }
    m_players[steamId] = next;
    return next;
}

std::string LoopbackGameServer::UserIdText(uint64_t steamId) {
    // Sixteen hex digits and the closing zero. The padding gives every id the same length: 0x1234
    // becomes 0000000000001234.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(steamId));
    return text;
}

void LoopbackGameServer::Update() {
    if (m_socket != nullptr) m_socket->Update(0);
}

// Handles everything received, then the delayed answers. It does not pump the socket itself;
// Update does that.
void LoopbackGameServer::Serve() {
    if (m_socket == nullptr) return;
    for (size_t i = 0; i < m_clients.size(); ++i) {
        const zk_int32 channel = m_clients[i]->channel;
        if (channel < 0) continue;
        ZKIO::ZKInputStream* in = m_socket->AcquireInputStream(channel);
        if (in == nullptr) continue;
        while (in->GetRemainingSize() != 0) {
            // Takes all that remains as one packet; Receive checks that size against the packet's
            // own header.
            Bytes packet(in->GetRemainingSize());
            in->Read(packet.data(), zk_uint32(packet.size()));
            Receive(i, packet);
        }
        m_socket->ReleaseInputStream(channel);
    }
    std::vector<Pending> still;
    std::vector<Pending> due;
    // Runs after the receiving above, and OnRequest stores delayRounds - 1. A delay of 1 is
    // therefore sent at the end of the same round, after the immediate answers, and a delay of 2
    // at the end of the next.
    for (Pending& pending : m_pending) (pending.rounds-- > 0 ? still : due).push_back(std::move(pending));
    m_pending.swap(still);
    for (const Pending& pending : due) Send(*m_clients[pending.client], pending.message);
}

// One packet of a client: reassembled per transfer id, inflated when compressed (zlib with a 2^13
// window, the uncompressed size in the first packet's 16-byte header).
void LoopbackGameServer::Receive(size_t index, const Bytes& packet) {
    Client& client = *m_clients[index];
    const PacketHeader h = ReadPacketHeader(packet);
    const size_t headerSize = h.index == 0 && h.compressed ? 16 : 12;
    // The first test protects the subtraction in the second, which would wrap around for a short
    // packet, and ensures that bytes 12 to 15 exist before they are read as the uncompressed size.
    if (packet.size() < headerSize || packet.size() - headerSize != h.bodySize) {
        ++badMessages;
        return;
    }
    // A message may claim any size: more than a request can be is refused before it is kept.
    if (h.index == 0 && (h.total > LoopbackGameServerDetail::kMaxMessage ||
                         (h.compressed && GetU32(packet.data() + 12) > LoopbackGameServerDetail::kMaxMessage))) {
        ++badMessages;
        client.assembly.erase(h.transferId);
        return;
    }
    Client::Assembly& a = client.assembly[h.transferId];
    // Index 0 starts afresh and discards any unfinished message with the same transfer id. Other
    // packets must follow without gaps: after index 0, index 2 drops the whole message. A stray
    // later packet fails too, as a new assembly expects 0.
    if (h.index == 0) {
        a = Client::Assembly();
        a.total = h.total;
        a.compressed = h.compressed;
        if (h.compressed) a.uncompressedSize = GetU32(packet.data() + 12);
    } else if (h.index != a.nextIndex) {
        ++badMessages;
        client.assembly.erase(h.transferId);
        return;
    }
    a.nextIndex = h.index + 1;
    a.data.insert(a.data.end(), packet.begin() + static_cast<std::ptrdiff_t>(headerSize), packet.end());
    if (a.data.size() > a.total) {
        ++badMessages;
        client.assembly.erase(h.transferId);
        return;
    }
    if (a.data.size() < a.total) return;
    Bytes message;
    // The data is moved out and the two values copied before the erase, because a refers to the
    // entry being erased.
    message.swap(a.data);
    const bool compressed = a.compressed;
    const zk_uint32 size = a.uncompressedSize;
    client.assembly.erase(h.transferId);
    if (compressed && !LoopbackRequestServer::Inflate(message, size)) {
        ++badMessages;
        return;
    }
    OnRequest(index, message);
}

// A message starts with the header length, counting these first 8 bytes, and the request id. With
// a length of 12 in a 20-byte message, bytes 8 to 11 are the header to echo and the last 8 are the
// payload.
void LoopbackGameServer::OnRequest(size_t index, const Bytes& m) {
    if (m.size() < 8) {
        ++badMessages;
        return;
    }
    const zk_uint32 h = GetU32(m.data());
    if (h < 8 || h > m.size()) {
        ++badMessages;
        return;
    }
    const zk_uint32 id = GetU32(m.data() + 4);
    const Bytes header(m.begin() + 8, m.begin() + h);
    const Bytes payload(m.begin() + h, m.end());
    // Noted before the header check, so ids of messages rejected just below appear in the record
    // as well.
    requests.push_back(id);
    // Only a request carries the 4-byte header its answer echoes.
    if (header.size() != 4) {
        ++badMessages;
        return;
    }
    Client& client = *m_clients[index];
    LoopbackReply reply;
    // Answered from the login itself, so it works without a world attached; other ids go to the
    // registered handlers.
    if (id == 902) {
        Marn2RequestMessage::RequestWaitForUserLoginResponse answer(GetSystemHeapAllocator());
        answer.set_user_id(client.userId.c_str());
        answer.set_player_id(client.playerId);
        reply.body.resize(static_cast<size_t>(answer.ByteSize()));
        answer.SerializeToArray(reply.body.data(), int(reply.body.size()));
    } else if (m_world != nullptr) {
        reply = LoopbackHandlers::Handle(*m_world, client.playerId, id, payload);
    }
    if (reply.answer) {
        const Bytes message = MakeRequestMessage(0, header, reply.ResponseBytes());
        if (reply.delayRounds > 0) {
            m_pending.push_back(Pending{index, reply.delayRounds - 1, message});
        } else {
            Send(client, message);
        }
    }
    // Pushes go out after an immediate answer, but do not wait for a delayed one.
    for (const LoopbackPush& push : reply.pushes) Deliver(push);
}

void LoopbackGameServer::AttachWorld(LoopbackWorld& world) {
    // Only a pointer is kept, so the world must live as long as the server uses it. Players
    // already connected join here; later ones join when their channel opens.
    m_world = &world;
    for (const std::unique_ptr<Client>& client : m_clients) {
        if (client->channel >= 0) world.Join(client->playerId, client->userId);
    }
}

// Records the push even when the player has no open channel, with the outcome noted, so
// undelivered pushes can be seen too.
bool LoopbackGameServer::Deliver(const LoopbackPush& push) {
    const bool delivered = Push(push.targetPlayerId, push.body);
    if (m_world != nullptr) m_world->RecordPush(push.targetPlayerId, push.pushId, push.body, delivered);
    return delivered;
}

bool LoopbackGameServer::Send(Client& client, const Bytes& message) {
    if (m_socket == nullptr || client.channel < 0) return false;
    // All packets of a message share this id. It runs from 1 to 0xFFFF and wraps back to 1,
    // leaving out 0.
    client.transferId = client.transferId == 0xFFFF ? 1 : zk_uint16(client.transferId + 1);
    for (const Bytes& packet : MakePackets(client.transferId, message)) {
        ZKIO::ZKOutputStream* out = m_socket->AcquireOutputStream(client.channel);
        // Packets written before this point are not taken back, so false can also mean that a
        // message went out in part.
        if (out == nullptr) return false;
        out->Write(packet.data(), zk_uint32(packet.size()));
        m_socket->ReleaseOutputStream(client.channel);
    }
    return true;
}

bool LoopbackGameServer::Push(zk_uint32 playerId, const Bytes& body) {
    // A push answers no request, so its 4 header bytes are zeros and not an echo.
    return SendMessage(playerId, MakeRequestMessage(800, Bytes(4, 0), body));
}

bool LoopbackGameServer::SendMessage(zk_uint32 playerId, const Bytes& message) {
    Client* client = FindByPlayer(playerId);
    return client != nullptr && Send(*client, message);
}

// One entry per open channel, so a player connected through two logins appears twice.
std::vector<zk_uint32> LoopbackGameServer::ConnectedPlayers() const {
    std::vector<zk_uint32> players;
    for (const std::unique_ptr<Client>& client : m_clients) {
        if (client->channel >= 0) players.push_back(client->playerId);
    }
    return players;
}

GameServerCipher* LoopbackGameServer::FirstCipher() const {
    return m_clients.empty() ? nullptr : m_clients.front()->cipher.get();
}

// Takes the earliest admitted login of the player, connected or not, whereas FindByPlayer wants
// the latest with an open channel.
GameServerCipher* LoopbackGameServer::CipherOf(zk_uint32 playerId) const {
    for (const std::unique_ptr<Client>& client : m_clients) {
        if (client->playerId == playerId) return client->cipher.get();
    }
    return nullptr;
}

// The player's newest login with an open channel.
LoopbackGameServer::Client* LoopbackGameServer::FindByPlayer(zk_uint32 playerId) const {
    for (auto it = m_clients.rbegin(); it != m_clients.rend(); ++it) {
        if ((*it)->playerId == playerId && (*it)->channel >= 0) return it->get();
    }
    return nullptr;
}

LoopbackGameServer::Client* LoopbackGameServer::FindByPeer(zk_uint32 address, zk_uint16 port) const {
    for (const std::unique_ptr<Client>& client : m_clients) {
        // The bound test matters because a closed client keeps its old address and port.
        if (client->bound && client->address == address && client->port == port) return client.get();
    }
    return nullptr;
}

}  // namespace NetworkTest
