// A datagram relay on 127.0.0.1 between the game client and the loopback game server, on a plain
// POSIX socket stepped by the test: what comes from the server goes to the last client heard
// from, everything else goes to the server. On the way it drops, duplicates or holds back (to
// reorder) datagrams as a seeded generator decides, sends raw datagrams of its own to the client as
// the server, or goes silent. Test-only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <vector>

namespace NetworkTest {

class LoopbackDatagramRelay {
public:
    // What happens to the datagrams of one direction; percentages of the datagrams relayed.
    struct Faults {
        int dropPercent = 0;
        int duplicatePercent = 0;
        int reorderPercent = 0;
        // The first datagrams of the direction that are dropped whatever the generator says.
        int dropFirst = 0;
    };

    LoopbackDatagramRelay(uint16_t serverPort, uint32_t seed) : m_serverPort(serverPort), m_random(seed) {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof(address);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~LoopbackDatagramRelay() {
        if (m_socket >= 0) ::close(m_socket);
    }
    LoopbackDatagramRelay(const LoopbackDatagramRelay&) = delete;
    LoopbackDatagramRelay& operator=(const LoopbackDatagramRelay&) = delete;

    // The port the client is sent to, and the one the server sees the client on.
    uint16_t GetPort() const { return m_port; }

    // One bounded round: relays what has arrived, with the faults of its direction.
    void Pump() {
        if (m_socket < 0) return;
        for (int i = 0; i < 64; ++i) {
            uint8_t buffer[65536];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t n =
                ::recvfrom(m_socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) break;
            const std::vector<uint8_t> datagram(buffer, buffer + n);
            const bool fromServer = ntohs(from.sin_port) == m_serverPort;
            if (!fromServer) {
                m_clientPort = ntohs(from.sin_port);
                ++toServerCount;
                fromClient.push_back(datagram);
                Relay(datagram, toServer, m_heldToServer, m_serverPort, toServerCount);
            } else {
                ++toClientCount;
                if (silent || m_clientPort == 0) continue;
                Relay(datagram, toClient, m_heldToClient, m_clientPort, toClientCount);
            }
        }
        // A datagram held back longer than a round goes out anyway: reordered, never lost.
        ReleaseStale(m_heldToServer, m_heldToServerRounds, m_serverPort);
        ReleaseStale(m_heldToClient, m_heldToClientRounds, m_clientPort);
    }
    // A datagram of the relay's own to the client, as if from the server.
    bool SendToClient(const std::vector<uint8_t>& datagram) {
        return m_clientPort != 0 && Send(datagram, m_clientPort);
    }

    Faults toServer;
    Faults toClient;
    // Nothing more from the server reaches the client.
    bool silent = false;
    int toServerCount = 0;
    // Every datagram the client sent, before any fault.
    std::vector<std::vector<uint8_t>> fromClient;
    int toClientCount = 0;
    int dropped = 0;
    int duplicated = 0;
    int reordered = 0;

private:
    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    bool Send(const std::vector<uint8_t>& datagram, uint16_t port) {
        const sockaddr_in to = Loopback(port);
        return ::sendto(m_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                        sizeof(to)) == ssize_t(datagram.size());
    }
    void ReleaseStale(std::vector<uint8_t>& held, int& rounds, uint16_t port) {
        if (held.empty()) {
            rounds = 0;
            return;
        }
        if (++rounds < 2) return;
        Send(held, port);
        held.clear();
        rounds = 0;
    }
    bool Roll(int percent) { return percent > 0 && int(m_random() % 100) < percent; }
    // A held datagram goes out after the next one of its direction.
    void Relay(const std::vector<uint8_t>& datagram, const Faults& faults, std::vector<uint8_t>& held, uint16_t port,
               int count) {
        if (count <= faults.dropFirst || Roll(faults.dropPercent)) {
            ++dropped;
            return;
        }
        if (held.empty() && Roll(faults.reorderPercent)) {
            held = datagram;
            ++reordered;
            return;
        }
        Send(datagram, port);
        if (Roll(faults.duplicatePercent)) {
            Send(datagram, port);
            ++duplicated;
        }
        if (!held.empty()) {
            Send(held, port);
            held.clear();
        }
    }

    int m_socket = -1;
    uint16_t m_port = 0;
    uint16_t m_serverPort;
    uint16_t m_clientPort = 0;
    std::mt19937 m_random;
    std::vector<uint8_t> m_heldToServer;
    std::vector<uint8_t> m_heldToClient;
    int m_heldToServerRounds = 0;
    int m_heldToClientRounds = 0;
};

}  // namespace NetworkTest
