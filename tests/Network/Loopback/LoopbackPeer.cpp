/*
 * Plays the far end of a TCP connection on the test's own thread, over non-blocking sockets. After
 * Listen, a Pump accepts a client if none is held, drains its bytes and has CutRecords split them
 * into records, which are answered through SendRaw as the mode asks. One client is held at a time,
 * and TakeNextClient makes room for another once the first has closed its side.
 */
#include "Network/Loopback/LoopbackPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace NetworkTest {

LoopbackPeer::LoopbackPeer()
    : m_listener(-1), m_client(-1), m_port(0), m_mode(PeerMode::Echo), m_sawClose(false) {}

LoopbackPeer::~LoopbackPeer() {
    CloseClient();
    CloseListener();
}

uint16_t LoopbackPeer::Listen() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still zero here, so bind lets the kernel pick a free one and getsockname writes
    // the choice back into address.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 128) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseListener();
        return 0;
    }
    m_port = ntohs(address.sin_port);
    return m_port;
}

bool LoopbackPeer::Pump(int timeoutMilliseconds) {
    pollfd polls[2];
    nfds_t count = 0;
    // This condition and the next exclude each other, so at most one entry is filled and polls[0]
    // is the listener whenever no client is held.
    if (m_client < 0 && m_listener >= 0) polls[count++] = pollfd{m_listener, POLLIN, 0};
    // A stream at its end stays readable, so polling it again would make every later round return
    // at once.
    if (m_client >= 0 && m_mode != PeerMode::Stall && !m_sawClose) polls[count++] = pollfd{m_client, POLLIN, 0};
    if (count == 0 || ::poll(polls, count, timeoutMilliseconds) <= 0) return false;
    bool did = false;
    if (m_client < 0 && m_listener >= 0 && (polls[0].revents & POLLIN) != 0) {
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        did = m_client >= 0;
    }
    // Also reached right after an accept, so a new client's first bytes can be read in the same
    // round.
    if (m_client >= 0 && m_mode != PeerMode::Stall && !m_sawClose) {
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_client, buffer, sizeof(buffer), 0);
            if (n > 0) {
                m_raw.insert(m_raw.end(), buffer, buffer + n);
                m_pending.insert(m_pending.end(), buffer, buffer + n);
                did = true;
                continue;
            }
            if (n == 0) {
                m_sawClose = true;
                did = true;
            }
            break;
        }
        // Runs even when the close was just seen, so records that arrived ahead of it are still
        // kept and answered.
        CutRecords();
    }
    return did;
}

void LoopbackPeer::CutRecords() {
    while (m_pending.size() >= 2) {
        // Bytes 01 02 give 258, so nothing is cut until 260 bytes are pending; a partial record
        // waits for a later Pump.
        const size_t length = static_cast<size_t>(m_pending[0]) << 8 | m_pending[1];
        if (m_pending.size() < length + 2) break;
        Bytes record(m_pending.begin() + 2, m_pending.begin() + 2 + static_cast<std::ptrdiff_t>(length));
        m_pending.erase(m_pending.begin(), m_pending.begin() + 2 + static_cast<std::ptrdiff_t>(length));
        m_records.push_back(record);
        if (m_mode == PeerMode::Echo) {
            SendRaw(Record(record));
        } else if (m_mode == PeerMode::Script && !m_script.empty()) {
            // Once the script has run out, records are still stored but get no answer.
            SendRaw(Record(m_script.front()));
            m_script.pop_front();
        }
    }
}

bool LoopbackPeer::SendRaw(const Bytes& bytes) {
    if (m_client < 0) return false;
    size_t done = 0;
    // Test records are small; a full socket buffer is waited out with a bounded poll.
    for (int round = 0; done < bytes.size() && round < 1000; ++round) {
        // May take only part of the bytes, hence done. MSG_NOSIGNAL turns a write to a closed
        // connection into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        pollfd p{m_client, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    return done == bytes.size();
}

void LoopbackPeer::HalfClose() {
    // The client reads end of stream, while Pump can still receive from it.
    if (m_client >= 0) ::shutdown(m_client, SHUT_WR);
}

void LoopbackPeer::CloseClient() {
    if (m_client >= 0) ::close(m_client);
    m_client = -1;
}

void LoopbackPeer::TakeNextClient() {
    if (!m_sawClose) return;
    CloseClient();
    // Leftover bytes of an unfinished record would otherwise be read as the next client's length
    // prefix. Records, raw bytes and remaining script carry over.
    m_pending.clear();
    m_sawClose = false;
}

void LoopbackPeer::CloseListener() {
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
}

uint16_t LoopbackPeer::UnusedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// The length field has 16 bits, so a payload may hold at most 65535 bytes.
Bytes LoopbackPeer::Record(const Bytes& payload) {
    Bytes record;
    record.push_back(static_cast<uint8_t>(payload.size() >> 8));
    record.push_back(static_cast<uint8_t>(payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

}  // namespace NetworkTest
