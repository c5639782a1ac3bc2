// An in-memory datagram network for the reliable socket's tests: fake plain sockets bound on it
// hand their datagrams to the wire, which records every one and delivers it to the socket bound at
// the destination, straight or through a seeded lossy relay. Tests also inject raw datagrams into
// a socket and read what it sent. No system sockets, no time: the tests drive the clock.
#pragma once

#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"

namespace NetworkTest {

struct WireDatagram {
    zk_uint32 fromAddress;
    zk_uint16 fromPort;
    zk_uint32 toAddress;
    zk_uint16 toPort;
    std::vector<zk_uint8> bytes;
};

class FakeDatagramSocket;

// Forwards with a drop, duplicate and reorder schedule drawn from a seed: the same seed gives the
// same schedule. A reordered datagram is held and released after the next one passes.
class LossyRelay {
public:
    LossyRelay(zk_uint32 seed, zk_uint32 dropPercent, zk_uint32 duplicatePercent, zk_uint32 reorderPercent)
        : m_random(seed), m_drop(dropPercent), m_duplicate(duplicatePercent), m_reorder(reorderPercent) {}

    // The datagrams to deliver now for one sent.
    std::vector<WireDatagram> Forward(const WireDatagram& datagram) {
        std::vector<WireDatagram> out;
        const zk_uint32 roll = static_cast<zk_uint32>(m_random() % 100);
        if (roll < m_drop) {
            ++dropped;
        } else if (roll < m_drop + m_duplicate) {
            out.push_back(datagram);
            out.push_back(datagram);
            ++duplicated;
        } else if (roll < m_drop + m_duplicate + m_reorder && m_held.empty()) {
            m_held.push_back(datagram);
            ++reordered;
            return out;
        } else {
            out.push_back(datagram);
        }
        for (const WireDatagram& held : m_held) out.push_back(held);
        m_held.clear();
        return out;
    }
    // Lets a held datagram go (a quiet wire must not keep one for ever).
    std::vector<WireDatagram> Release() {
        std::vector<WireDatagram> out(m_held.begin(), m_held.end());
        m_held.clear();
        return out;
    }

    zk_uint32 dropped = 0;
    zk_uint32 duplicated = 0;
    zk_uint32 reordered = 0;

private:
    std::mt19937 m_random;
    zk_uint32 m_drop;
    zk_uint32 m_duplicate;
    zk_uint32 m_reorder;
    std::vector<WireDatagram> m_held;
};

class DatagramWire {
public:
    void Attach(zk_uint32 address, zk_uint16 port, FakeDatagramSocket* socket) { m_bound[Key(address, port)] = socket; }
    void Detach(FakeDatagramSocket* socket) {
        for (auto it = m_bound.begin(); it != m_bound.end();) {
            it = it->second == socket ? m_bound.erase(it) : std::next(it);
        }
    }
    inline void Send(const WireDatagram& datagram);
    inline void Deliver(const WireDatagram& datagram);
    // Releases what the relay holds.
    inline void Flush();

    LossyRelay* relay = nullptr;
    // When false nothing is delivered (everything is still recorded).
    bool connected = true;
    std::vector<WireDatagram> log;

private:
    static std::pair<zk_uint32, zk_uint16> Key(zk_uint32 a, zk_uint16 p) { return std::make_pair(a, p); }
    std::map<std::pair<zk_uint32, zk_uint16>, FakeDatagramSocket*> m_bound;
};

// A plain datagram socket on the wire: always writable, readable while its inbox holds a datagram.
class FakeDatagramSocket : public CSNWD::PlainUDPSocketBase {
public:
    explicit FakeDatagramSocket(DatagramWire* wire) : m_wire(wire) { std::memset(&m_local, 0, sizeof(m_local)); }
    ~FakeDatagramSocket() override {
        if (m_wire != nullptr) m_wire->Detach(this);
    }
    bool Open() override { return m_open = true; }
    bool Close() override {
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool Bind(const plat::winsock::sockaddr_in* address) override {
        if (m_bound || address == nullptr) return false;
        m_local = *address;
        m_bound = true;
        m_wire->Attach(LocalAddress(), LocalPort(), this);
        return true;
    }
    bool IsBound() override { return m_bound; }
    const plat::winsock::sockaddr_in* GetLocalSockAddr() override { return &m_local; }
    bool IsWritable() override { return writable; }
    void SendTo(CSNWD::UDPSendResult* result, const CSNWD::UDPBuffer* buffer,
                const plat::winsock::sockaddr_in* peer) override {
        *result = CSNWD::UDPSendResult{0, 0, 0};
        if (!m_bound) {
            result->status = 2;
            return;
        }
        if (sendStatus != 0) {
            result->status = sendStatus;
            result->error = 10055;
            return;
        }
        WireDatagram datagram{LocalAddress(), LocalPort(), __builtin_bswap32(peer->sin_addr.s_addr),
                              __builtin_bswap16(peer->sin_port), {}};
        const zk_uint8* bytes = static_cast<const zk_uint8*>(buffer->data);
        datagram.bytes.assign(bytes, bytes + buffer->size);
        sent.push_back(datagram);
        result->bytes = buffer->size;
        m_wire->Send(datagram);
    }
    bool IsReadable() override { return !inbox.empty(); }
    void ReceiveFrom(CSNWD::UDPReceiveResult* result, const CSNWD::UDPBuffer* buffer) override {
        std::memset(result, 0, sizeof(*result));
        if (inbox.empty()) {
            result->status = 1;
            return;
        }
        const WireDatagram datagram = inbox.front();
        inbox.pop_front();
        const zk_uint32 size = static_cast<zk_uint32>(datagram.bytes.size());
        const zk_uint32 copied = size < buffer->size ? size : buffer->size;
        if (copied != 0) std::memcpy(buffer->data, datagram.bytes.data(), copied);
        result->bytes = copied;
        result->source.sin_family = plat::winsock::WS_AF_INET;
        result->source.sin_port = __builtin_bswap16(datagram.fromPort);
        result->source.sin_addr.s_addr = __builtin_bswap32(datagram.fromAddress);
    }
    void Wait(CSNWD::UDPWaitResult* result, bool writeInterest, bool, zk_int32) override {
        ++waits;
        lastWriteInterest = writeInterest;
        result->status = inbox.empty() ? 1 : 0;
        result->error = 0;
    }
    bool Wake() override { return true; }
    bool GetOption(zk_uint32 id, void* value, zk_uint32* size) override {
        const zk_uint32 answer = id == 14 ? maxMessage : (id == 9 || id == 12) ? bufferSize : 0;
        if (answer == 0 || *size < 4) return false;
        std::memcpy(value, &answer, 4);
        *size = 4;
        return true;
    }
    bool SetOption(zk_uint32, const void*, zk_uint32*) override { return true; }

    // A raw datagram as from that peer.
    void Inject(zk_uint32 fromAddress, zk_uint16 fromPort, const std::vector<zk_uint8>& bytes) {
        inbox.push_back(WireDatagram{fromAddress, fromPort, LocalAddress(), LocalPort(), bytes});
    }
    zk_uint32 LocalAddress() const { return __builtin_bswap32(m_local.sin_addr.s_addr); }
    zk_uint16 LocalPort() const { return __builtin_bswap16(m_local.sin_port); }

    std::deque<WireDatagram> inbox;
    std::vector<WireDatagram> sent;
    zk_uint32 maxMessage = 0;  // 0: the option is not available
    zk_uint32 bufferSize = 0;
    zk_int32 sendStatus = 0;
    bool writable = true;
    zk_uint32 waits = 0;
    bool lastWriteInterest = false;

private:
    DatagramWire* m_wire;
    plat::winsock::sockaddr_in m_local;
    bool m_open = false;
    bool m_bound = false;
};

inline void DatagramWire::Send(const WireDatagram& datagram) {
    log.push_back(datagram);
    if (!connected) return;
    if (relay == nullptr) {
        Deliver(datagram);
        return;
    }
    for (const WireDatagram& out : relay->Forward(datagram)) Deliver(out);
}

inline void DatagramWire::Deliver(const WireDatagram& datagram) {
    const auto it = m_bound.find(Key(datagram.toAddress, datagram.toPort));
    if (it != m_bound.end()) it->second->inbox.push_back(datagram);
}

inline void DatagramWire::Flush() {
    if (relay == nullptr) return;
    for (const WireDatagram& out : relay->Release()) Deliver(out);
}

}  // namespace NetworkTest
