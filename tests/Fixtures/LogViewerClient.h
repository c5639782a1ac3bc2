// A log viewer over loopback TCP for tests of the TCP log server: connects, reads what arrives
// (waiting on poll with a generous bound, never on a sleep), can stop reading, and closes.
// Header only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace ZKTest {

class LogViewerClient {
public:
    // The bound on any one wait: only reached when the code under test is broken.
    static constexpr int kWaitMilliseconds = 20000;

    LogViewerClient() = default;
    ~LogViewerClient() { Close(); }
    LogViewerClient(const LogViewerClient&) = delete;
    LogViewerClient& operator=(const LogViewerClient&) = delete;

    // A receive buffer of receiveBuffer bytes (0: the system's) makes a viewer that stops reading
    // fill up quickly.
    bool Connect(unsigned short port, int receiveBuffer = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0) return false;
        if (receiveBuffer > 0) setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0;
    }

    // Reads until at least count bytes have arrived in all, or the server closed; what arrived.
    const std::string& ReadAtLeast(size_t count) {
        while (m_received.size() < count && ReadSome()) {
        }
        return m_received;
    }
    // Reads until the text appears or the server closed.
    bool ReadUntil(const std::string& text) {
        while (m_received.find(text) == std::string::npos) {
            if (!ReadSome()) return m_received.find(text) != std::string::npos;
        }
        return true;
    }
    // Reads until the server closes the connection; true when it did.
    bool ReadToEnd() {
        while (ReadSome()) {
        }
        return m_ended;
    }
    // One wait for data; false once the connection ended (or the wait bound passed).
    bool ReadSome() {
        if (m_fd < 0 || m_ended) return false;
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, kWaitMilliseconds) <= 0) return false;
        char chunk[4096];
        const ssize_t got = recv(m_fd, chunk, sizeof(chunk), 0);
        if (got <= 0) {
            m_ended = true;
            return false;
        }
        m_received.append(chunk, static_cast<size_t>(got));
        return true;
    }
    void ShutdownSending() {
        if (m_fd >= 0) shutdown(m_fd, SHUT_WR);
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

    const std::string& Received() const { return m_received; }
    bool Ended() const { return m_ended; }

private:
    int m_fd = -1;
    bool m_ended = false;
    std::string m_received;
};

}  // namespace ZKTest
