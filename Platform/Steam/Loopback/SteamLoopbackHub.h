// The hub on 127.0.0.1 that lets processes meet: each connected client is a user of this
// process's in-process hub (Platform/Steam/SteamHub.h), which holds the lobbies, names and packet
// queues; a client's calls arrive as frames and run as that user's, its callbacks and readable
// packets go back as frames. No authentication: it binds 127.0.0.1 only and is for tests and test
// drivers. A frame above the size limit, an unknown frame or a first frame other than a greeting
// closes that connection; a greeting with an id already taken is refused. A reply to a client
// comes after every callback and packet that waited for it when the request was served. One thread serves every
// connection; each connection's unsent bytes are bounded, and a packet that would pass the bound
// is dropped and its sender gets P2PSessionConnectFail_t (kQueueFullError).
#pragma once

#include <cstdint>
#include <memory>

namespace plat::steam {

// Seeded faults met by unreliable packets on their way through the hub (percentages, 0 for
// none): lost, delivered twice, or held back behind the sender's next packet.
struct LoopbackHubFaults {
    uint32_t seed = 1;
    uint32_t lossPercent = 0;
    uint32_t duplicatePercent = 0;
    uint32_t reorderPercent = 0;
};

class LoopbackHub {
public:
    using Faults = LoopbackHubFaults;

    static constexpr uint8_t kQueueFullError = 5;
    static constexpr size_t kMaxUnsentBytes = 8u << 20;

    // Listens on 127.0.0.1:port (0: a free port of the system's choosing); null when it cannot.
    static std::unique_ptr<LoopbackHub> ListenLoopback(uint16_t port, const Faults& faults = Faults());
    // Stops the thread and closes every connection (their users vanish from their lobbies).
    ~LoopbackHub();

    uint16_t Port() const;
    // Connections greeted and still open.
    int32_t ClientCount() const;
    // Connections the hub closed for a bad frame, since it started.
    int32_t ClosedForBadFrames() const;
    // The unreliable packets the seeded faults lost, doubled and held back, since it started.
    struct FaultCounts {
        uint32_t lost = 0;
        uint32_t doubled = 0;
        uint32_t heldBack = 0;
    };
    FaultCounts GetFaultCounts() const;
    // Test control: the connected user's servers go away or come back (SteamServersDisconnected_t
    // or SteamServersConnected_t at the client, whose BLoggedOn follows). False for no such user.
    bool SetServersConnected(uint64_t user, bool connected);

    struct Impl;

private:
    explicit LoopbackHub(Impl* impl) : m_impl(impl) {}
    Impl* m_impl;
};

}  // namespace plat::steam
