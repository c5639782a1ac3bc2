#include "ClassLibrary/Network/ZKSimpleTCPSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKNW {

void ZKSimpleTCPSocketEventListener::OnSocketEvent(SimpleTCPSocket*, zk_uint32) {}
void ZKSimpleTCPSocketEventListener::OnListeningSocketEvent(SimpleTCPSocket*, zk_uint32) {}

namespace SimpleTCPSocketDetail {

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Where the descriptor is bound; all zero when it is closed or not bound.
sockaddr_in LocalName(int fd) {
    sockaddr_in where{};
    socklen_t size = sizeof(where);
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) != 0) return sockaddr_in{};
    return where;
}

}  // namespace SimpleTCPSocketDetail

SimpleTCPSocket::SimpleTCPSocket() : m_fd(-1), m_state(kClosed), m_closeReported(true) {}

SimpleTCPSocket::~SimpleTCPSocket() { Close(); }

bool SimpleTCPSocket::Listen(zk_uint32 address, zk_uint16 port, zk_int32 backlog) {
    Close();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(address);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0 ||
        listen(fd, backlog > 0 ? backlog : 1) != 0 || !SimpleTCPSocketDetail::MakeNonBlocking(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_state = kListening;
    m_closeReported = false;
    return true;
}

zk_uint16 SimpleTCPSocket::GetLocalPort() const {
    return ntohs(SimpleTCPSocketDetail::LocalName(m_fd).sin_port);
}

zk_uint32 SimpleTCPSocket::GetLocalAddress() const {
    return ntohl(SimpleTCPSocketDetail::LocalName(m_fd).sin_addr.s_addr);
}

bool SimpleTCPSocket::SetOption(zk_uint32 option, zk_int32 value, zk_uint32) {
    if (option != kOptionSendBuffer || m_fd < 0) return false;
    return setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value)) == 0;
}

SimpleTCPSocket* SimpleTCPSocket::Accept(ZKKR::ZKAllocator* allocator) {
    if (m_state != kListening || allocator == nullptr) return nullptr;
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    auto* accepted = new (allocator) SimpleTCPSocket();
    if (accepted == nullptr) {
        ::close(fd);
        return nullptr;
    }
    accepted->m_fd = fd;
    accepted->m_state = kConnected;
    accepted->m_closeReported = false;
    return accepted;
}

zk_uint32 SimpleTCPSocket::Send(const void* data, zk_uint32 count, zk_uint32) {
    if (!CanSend() || count == 0) return 0;
    const ssize_t sent = ::send(m_fd, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return static_cast<zk_uint32>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    Close();
    return 0;
}

void SimpleTCPSocket::ShutdownGracefully() {
    if (m_state == kConnected) {
        shutdown(m_fd, SHUT_WR);
        m_state = kSendShutdown;
    } else if (m_state == kPeerShutdown) {
        shutdown(m_fd, SHUT_WR);
        Close();
    }
}

void SimpleTCPSocket::Disconnect() {
    if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
    Close();
}

void SimpleTCPSocket::Close() {
    // A listening socket's end is its owner's doing: nothing to report.
    if (m_state == kListening) m_closeReported = true;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_state = kClosed;
}

ZKSimpleTCPSocketGroup::ZKSimpleTCPSocketGroup(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, zk_uint32)
    : m_allocator(allocator),
      m_capacity(capacity),
      m_sockets(nullptr),
      m_listeningCount(0),
      m_connectedCount(0),
      m_listener(nullptr) {
    if (capacity > 0 && allocator != nullptr)
        m_sockets = static_cast<SimpleTCPSocket**>(allocator->Allocate(sizeof(SimpleTCPSocket*) * capacity));
    if (m_sockets == nullptr) m_capacity = 0;
}

ZKSimpleTCPSocketGroup::~ZKSimpleTCPSocketGroup() {
    if (m_sockets != nullptr) m_allocator->Free(m_sockets);
}

bool ZKSimpleTCPSocketGroup::AddListeningSocket(SimpleTCPSocket* socket) {
    if (socket == nullptr || GetCount() >= m_capacity) return false;
    // Listening sockets come first: the first connected one moves to the end.
    if (m_connectedCount > 0) m_sockets[GetCount()] = m_sockets[m_listeningCount];
    m_sockets[m_listeningCount++] = socket;
    return true;
}

bool ZKSimpleTCPSocketGroup::AddSocket(SimpleTCPSocket* socket) {
    if (socket == nullptr || GetCount() >= m_capacity) return false;
    m_sockets[m_listeningCount + m_connectedCount++] = socket;
    return true;
}

bool ZKSimpleTCPSocketGroup::RemoveSocket(SimpleTCPSocket* socket) {
    for (zk_uint32 i = 0; i < GetCount(); ++i) {
        if (m_sockets[i] != socket) continue;
        if (i < m_listeningCount) {
            m_sockets[i] = m_sockets[m_listeningCount - 1];
            if (m_connectedCount > 0) m_sockets[m_listeningCount - 1] = m_sockets[GetCount() - 1];
            --m_listeningCount;
        } else {
            m_sockets[i] = m_sockets[GetCount() - 1];
            --m_connectedCount;
        }
        return true;
    }
    return false;
}

void ZKSimpleTCPSocketGroup::RemoveAll() {
    m_listeningCount = 0;
    m_connectedCount = 0;
}

void ZKSimpleTCPSocketGroup::Poll() {
    // A snapshot: the listener may add sockets while it is called.
    std::vector<SimpleTCPSocket*> sockets(m_sockets, m_sockets + GetCount());
    std::vector<pollfd> fds(sockets.size());
    for (size_t i = 0; i < sockets.size(); ++i) {
        fds[i].fd = sockets[i]->m_fd;  // a closed socket (-1) is skipped by poll
        fds[i].events = POLLIN;
        fds[i].revents = 0;
    }
    if (!fds.empty()) poll(fds.data(), fds.size(), 0);
    ZKSimpleTCPSocketEventListener fallback;
    ZKSimpleTCPSocketEventListener* listener = m_listener != nullptr ? m_listener : &fallback;
    for (size_t i = 0; i < sockets.size(); ++i) {
        SimpleTCPSocket* socket = sockets[i];
        if (socket->m_state == SimpleTCPSocket::kListening) {
            if ((fds[i].revents & POLLIN) != 0) listener->OnListeningSocketEvent(socket, kTcpEventAccept);
            continue;
        }
        if (socket->m_state != SimpleTCPSocket::kClosed && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char scratch[4096];
            const ssize_t got = recv(socket->m_fd, scratch, sizeof(scratch), MSG_DONTWAIT);
            if (got > 0) {
                listener->OnSocketEvent(socket, kTcpEventData);
            } else if (got == 0 && socket->m_state != SimpleTCPSocket::kPeerShutdown) {
                // The peer has nothing more to say: it waits for this side to finish.
                socket->m_state = socket->m_state == SimpleTCPSocket::kSendShutdown ? SimpleTCPSocket::kClosed
                                                                                    : SimpleTCPSocket::kPeerShutdown;
                if (socket->m_state == SimpleTCPSocket::kClosed) socket->Close();
                else listener->OnSocketEvent(socket, kTcpEventPeerShutdown);
            } else if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                socket->Close();
            }
        }
        if (socket->m_state == SimpleTCPSocket::kClosed && !socket->m_closeReported) {
            socket->m_closeReported = true;
            listener->OnSocketEvent(socket, kTcpEventClosed);
        }
    }
}

}  // namespace ZKNW
