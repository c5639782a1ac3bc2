/*
 * Serves many peers over one datagram socket, each with a channel that holds an input and an
 * output stream. Update, or Wait followed by Poll, runs Process: pending announcements, received
 * datagrams, packets from the channels, then the crypto queues when a listener is set. Channels
 * live in m_channels, while m_peers, m_free and the work lists refer to them by index. Handlers
 * are called under the main lock, which nested public calls take again, so it has to be recursive.
 * A failed send or a handler can close the socket midway, hence the repeated tests of
 * kFlagCreated.
 */
#include "ClassLibrary/Network/Win32UDPSocket.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/IOStreamFactory.h"
#include "ClassLibrary/Network/UDPChannel.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "ClassLibrary/Network/UDPOutputStream.h"
#include "ClassLibrary/Network/ZKSocketOptions.h"

namespace ZKNWD {

namespace ws = plat::winsock;

// A datagram waiting for the crypto listener; the datagram follows the header in its ring block.
struct Win32UDPSocket::QueueRecord {
    // A copy, because the channel may be released while the record waits.
    ws::sockaddr_in peer;
    // A hint taken when the datagram arrived, checked against the peer's address before use; -1 on
    // the sending side.
    zk_int32 channel;
    zk_uint8* datagram;
    zk_uint8* output;
    zk_uint32 size;
    zk_uint32 outputCapacity;
    zk_uint32 outputLength;
    zk_int32 state;  // 1 waiting for the listener, 0 ready, 2 finished, 3 failed
    zk_uint8 firstDatagram;
    QueueRecord* next;
    // Where its blocks sit in the rings, to give them back in order.
    zk_uint32 recordBytes;
    // 0 when no block was taken from an output ring, so FreeFinished has nothing to give back
    // there.
    zk_uint32 outputBytes;
    bool recordAtStart;
    bool outputAtStart;
};

namespace Win32UDPSocketDetail {

constexpr zk_uint32 kChannelBufferCap = 16384;
constexpr zk_uint32 kDefaultMaxMessage = 1024;
constexpr zk_uint32 kSystemBuffer = 65536;
constexpr zk_int32 kStateWaiting = 1;
constexpr zk_int32 kStateReady = 0;
constexpr zk_int32 kStateFinished = 2;
constexpr zk_int32 kStateFailed = 3;

// The system option and level of the class library's option ids 0 to 32; ids 24 to 26 are
// control commands (no level). False for id 13 and ids above 32.
bool SystemOption(zk_uint32 id, zk_int32* level, zk_int32* name, bool* control) {
    if (!ToSystemSocketOption(id, name) || !ToSystemSocketOptionLevel(id, level)) return false;
    *control = id >= 24 && id <= 26;
    return true;
}

// 13 becomes 16 and 16 stays 16. Block sizes are thus multiples of 8, and records placed one after
// another stay aligned relative to the first.
zk_uint32 RoundUp8(zk_uint32 value) { return (value + 7u) & ~7u; }

// The same swap serves both directions: port 80 is 0x0050 in host order and 0x5000 in network
// order, and swapping again restores it.
zk_uint32 HostOrder32(zk_uint32 value) { return __builtin_bswap32(value); }
zk_uint16 HostOrder16(zk_uint16 value) { return __builtin_bswap16(value); }

// Holds a mutex for a scope.
using Hold = ZKKR::ScopedLock;

zk_int32 CallListener(ZKNW::ZKSocketEventListener* listener, ZKNW::ZKSocket* socket, ZKNW::ZKSocketEvent* event) {
    return listener->OnSocketEvent(socket, event);
}

}  // namespace Win32UDPSocketDetail

using Win32UDPSocketDetail::Hold;

// The allocator is borrowed, while the factory is deleted by the destructor. No system socket
// exists until EnsureSocket runs.
Win32UDPSocket::Win32UDPSocket(ZKKR::ZKAllocator* allocator, IOStreamFactory* factory)
    : m_allocator(allocator), m_factory(factory) {
    m_mainLock.Create();
    m_streamLock.Create();
    m_wakeLock.Create();
    m_local.sin_family = ws::WS_AF_INET;
}

Win32UDPSocket::~Win32UDPSocket() {
    {
        // Channels are released first, while the listener or callback is still set, so the
        // Released events can go out. The listener follows once nothing is left to report, and the
        // factory goes last, after the channels that were built with it.
        Hold lock(m_mainLock);
        for (UDPChannel* channel : m_channels) {
            if (channel == nullptr) continue;
            channel->RecordResult(ZKNW::MakeSocketResult(kUDPResultDestroyed));
            if (!channel->IsFree()) {
                channel->Disconnect();
                ReleaseChannel(channel->GetIndex());
            }
        }
        CloseSocket();
        DestroyChannels();
        RemoveCryptoListener();
        DropListener();
    }
    if (m_factory != nullptr) ZKKR::DeleteObject(m_factory, ZKKR::GetAllocatorOf(m_factory));
}

// ---- socket life ----------------------------------------------------------------------------

bool Win32UDPSocket::SaveOption(zk_uint32 id, const void* value, zk_uint32 size) {
    // Keeps one entry per option id: setting an option again replaces its value in place, so
    // Recreate replays the latest values in the order the ids were first set.
    const zk_uint8* bytes = static_cast<const zk_uint8*>(value);
    for (SavedOption& saved : m_savedOptions) {
        if (saved.id == id) {
            saved.value.assign(bytes, bytes + size);
            return true;
        }
    }
    m_savedOptions.push_back(SavedOption{id, std::vector<zk_uint8>(bytes, bytes + size)});
    return true;
}

bool Win32UDPSocket::ApplySystemOption(zk_uint32 id, const void* value, zk_uint32 size) {
    zk_int32 level = 0, name = 0;
    bool control = false;
    if (!Win32UDPSocketDetail::SystemOption(id, &level, &name, &control)) return false;
    // Control commands go through ioctlsocket, which takes a writable word, so four bytes are
    // copied out of the caller's constant value and a shorter value is refused.
    if (control) {
        if (size < 4) return false;
        zk_uint32 argument = 0;
        std::memcpy(&argument, value, 4);
        return ws::ioctlsocket(m_socket, static_cast<zk_uint32>(name), &argument) == 0;
    }
    return ws::setsockopt(m_socket, level, name, static_cast<const char*>(value), static_cast<zk_int32>(size)) == 0;
}

// Builds the socket in stages and sets kFlagCreated at the end, so a failed step leaves the object
// uncreated and a later call can try again. After success further calls return at once.
bool Win32UDPSocket::EnsureSocket() {
    if ((m_flags & kFlagCreated) != 0) return true;
    if (m_socket == ws::INVALID_SOCKET) {
        m_socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
        if (m_socket == ws::INVALID_SOCKET) {
            FailSocket();
            return false;
        }
        // The system may grant a different size from the 65536 bytes asked for, so the sizes are
        // read back below. Saving the request lets Recreate ask for the same on a new handle.
        const zk_int32 big = static_cast<zk_int32>(Win32UDPSocketDetail::kSystemBuffer);
        ws::setsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, reinterpret_cast<const char*>(&big), 4);
        SaveOption(12, &big, 4);
        ws::setsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF, reinterpret_cast<const char*>(&big), 4);
        SaveOption(9, &big, 4);
        zk_int32 value = 0;
        zk_int32 length = 4;
        // The channel capacity is the granted size up to 16384: a grant of 8192 gives 8192, a
        // grant of 65536 gives 16384, and a failed query also gives 16384.
        if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_SNDBUF, reinterpret_cast<char*>(&value), &length) == 0)
            m_outputCapacity = value <= 16383 ? static_cast<zk_uint32>(value) : Win32UDPSocketDetail::kChannelBufferCap;
        else
            m_outputCapacity = Win32UDPSocketDetail::kChannelBufferCap;
        length = 4;
        if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_RCVBUF, reinterpret_cast<char*>(&value), &length) == 0)
            m_inputCapacity = value < 16384 ? static_cast<zk_uint32>(value) : Win32UDPSocketDetail::kChannelBufferCap;
        else
            m_inputCapacity = Win32UDPSocketDetail::kChannelBufferCap;
    }
    m_socketEvent = ws::WSACreateEvent();
    // Selecting events also makes the socket non-blocking, so the receive and send loops get
    // WSAEWOULDBLOCK instead of waiting.
    if (m_socketEvent == ws::WSA_INVALID_EVENT ||
        ws::WSAEventSelect(m_socket, m_socketEvent, ws::FD_READ | ws::FD_WRITE) != 0) {
        FailSocket();
        return false;
    }
    {
        // The wake event has its own lock because Wake must get at it while another thread sits in
        // Wait with the main lock held.
        Hold wake(m_wakeLock);
        m_wakeEvent = ws::WSACreateEvent();
    }
    if (m_wakeEvent == ws::WSA_INVALID_EVENT) {
        FailSocket();
        return false;
    }
    if (m_buffer == nullptr) {
        zk_int32 maxMessage = 0;
        zk_int32 length = 4;
        if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&maxMessage),
                           &length) != 0 ||
            maxMessage <= 0)
            maxMessage = Win32UDPSocketDetail::kDefaultMaxMessage;
        // Allocates the shared buffer, which takes incoming datagrams and is also handed to the
        // output streams as space for assembling a packet.
        if (!SetMaxMessageSize(static_cast<zk_uint32>(maxMessage))) {
            FailSocket();
            return false;
        }
    } else if (m_bufferSize == 0) {
        FailSocket();
        return false;
    }
    const zk_int32 one = 1;
    if (ws::setsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_BROADCAST, reinterpret_cast<const char*>(&one), 4) != 0) {
        FailSocket();
        return false;
    }
    SaveOption(0, &one, 4);
    {
        Hold streams(m_streamLock);
        m_channels.reserve(m_precreated > 0 ? static_cast<zk_uint32>(m_precreated) : 8u);
    }
    m_flags |= kFlagCreated;
    return true;
}

// Leaves the shared buffer in place, and EnsureSocket reuses it on the next try. The saved options
// go, because they described the lost handle, and a bind has to be made again.
void Win32UDPSocket::FailSocket() {
    if (m_socket != ws::INVALID_SOCKET) ws::closesocket(m_socket);
    m_socket = ws::INVALID_SOCKET;
    m_flags &= static_cast<zk_uint16>(~(kFlagSendBlocked | kFlagReceiveBlocked | kFlagBound));
    if (m_socketEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_socketEvent);
    m_socketEvent = ws::WSA_INVALID_EVENT;
    {
        Hold wake(m_wakeLock);
        if (m_wakeEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_wakeEvent);
        m_wakeEvent = ws::WSA_INVALID_EVENT;
    }
    m_savedOptions.clear();
}

// Replaces the handle and its event while channels, peers, queues and the wake event stay, so open
// channels survive a failed system socket. A false return may leave it half built; the next
// attempt begins by closing what is there.
bool Win32UDPSocket::Recreate() {
    if (m_socketEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_socketEvent);
    m_socketEvent = ws::WSA_INVALID_EVENT;
    if (m_socket != ws::INVALID_SOCKET) ws::closesocket(m_socket);
    m_socket = ws::socket(ws::WS_AF_INET, ws::WS_SOCK_DGRAM, 0);
    if (m_socket == ws::INVALID_SOCKET) return false;
    m_socketEvent = ws::WSACreateEvent();
    if (m_socketEvent == ws::WSA_INVALID_EVENT ||
        ws::WSAEventSelect(m_socket, m_socketEvent, ws::FD_READ | ws::FD_WRITE) != 0)
        return false;
    // m_local holds the port the system chose, so peers keep reaching this socket at the same
    // port. The options are replayed after the bind, and one refused option fails the attempt.
    if ((m_flags & kFlagBound) != 0 &&
        ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&m_local), sizeof(m_local)) != 0)
        return false;
    for (const SavedOption& saved : m_savedOptions) {
        if (!ApplySystemOption(saved.id, saved.value.data(), static_cast<zk_uint32>(saved.value.size()))) return false;
    }
    // These flags described the old handle; the new one gets a fresh try in both directions.
    m_flags &= static_cast<zk_uint16>(~(kFlagSendBlocked | kFlagReceiveBlocked));
    return true;
}

void Win32UDPSocket::CloseSocket() {
    if ((m_flags & kFlagCreated) == 0 && m_socket == ws::INVALID_SOCKET) return;
    // Queued datagrams belong to the socket's peers, which are gone with it.
    ClearQueues();
    // A size of 0 frees the shared buffer without asking the socket, which may be invalid here.
    SetMaxMessageSize(0);
    DestroyChannels();
    if (m_socket != ws::INVALID_SOCKET) {
        // Interrupted closes are retried; a socket the system no longer knows is given up.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (ws::closesocket(m_socket) == 0) break;
            const zk_int32 error = ws::WSAGetLastError();
            if (error != ws::WSAEINTR && error != ws::WSAEWOULDBLOCK && error != ws::WSAEINPROGRESS) break;
        }
    }
    m_socket = ws::INVALID_SOCKET;
    if (m_socketEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_socketEvent);
    m_socketEvent = ws::WSA_INVALID_EVENT;
    {
        Hold wake(m_wakeLock);
        if (m_wakeEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_wakeEvent);
        m_wakeEvent = ws::WSA_INVALID_EVENT;
    }
    // Clearing these flags makes the object ready for a new EnsureSocket. Settings such as channel
    // growth, the retry budget and the precreated count are kept, whereas the saved system options
    // are dropped with the handle.
    m_flags &= static_cast<zk_uint16>(
        ~(kFlagSendBlocked | kFlagReceiveBlocked | kFlagBound | kFlagCreated | kFlagShuttingDown));
    m_savedOptions.clear();
    m_local = ws::sockaddr_in{};
    m_local.sin_family = ws::WS_AF_INET;
}

void Win32UDPSocket::DestroyChannels() {
    // Sends no Released events; callers that owe them run ReleaseChannel first. The peer map, free
    // list and work lists hold indices into the table, so they are emptied together with it.
    Hold streams(m_streamLock);
    for (UDPChannel* channel : m_channels) {
        if (channel != nullptr) ZKKR::DeleteObject(channel, ZKKR::GetAllocatorOf(channel));
    }
    m_channels.clear();
    m_peers.clear();
    m_free.clear();
    m_work[0].clear();
    m_work[1].clear();
}

bool Win32UDPSocket::SetMaxMessageSize(zk_uint32 bytes) {
    if (bytes == 0) {
        if (m_buffer != nullptr) m_allocator->Free(m_buffer);
        m_buffer = nullptr;
        m_bufferSize = 0;
        m_maxMessage = 0;
        return true;
    }
    zk_int32 system = 0;
    zk_int32 length = 4;
    if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&system), &length) != 0)
        return false;
    // Asking for 100000 bytes when the system reports 60000 gives 60000.
    if (system > 0 && static_cast<zk_uint32>(system) < bytes) bytes = static_cast<zk_uint32>(system);
    // The old buffer is freed before the new one is requested, so a failed allocation leaves no
    // buffer and both sizes 0, and Receive then returns at once.
    if (m_buffer != nullptr) m_allocator->Free(m_buffer);
    m_buffer = static_cast<zk_uint8*>(m_allocator->Allocate(bytes));
    if (m_buffer == nullptr) {
        m_bufferSize = 0;
        m_maxMessage = 0;
        return false;
    }
    m_bufferSize = bytes;
    m_maxMessage = bytes;
    // Open channels learn the new limit here; a free channel gets it when it is opened for its
    // next peer.
    for (UDPChannel* channel : m_channels) {
        if (channel != nullptr && !channel->IsFree()) channel->GetOutputStream()->SetMaxPayload(MaxPayload());
    }
    return true;
}

zk_uint32 Win32UDPSocket::MaxPayload() const {
    // With a limit of 1024 and an overhead of 24, 1000 bytes are left for the caller. An overhead
    // as large as the limit gives 0 instead of wrapping round.
    return m_maxMessage > Overhead() ? m_maxMessage - Overhead() : 0;
}

// ---- binding and channels ---------------------------------------------------------------------

bool Win32UDPSocket::Bind(zk_uint32 address, zk_uint16 port) {
    Hold lock(m_mainLock);
    // A socket binds once; it has to be closed before another Bind can succeed.
    if (!EnsureSocket() || (m_flags & kFlagBound) != 0) return false;
    if (!PrecreateChannels()) return false;
    ws::sockaddr_in local{};
    local.sin_family = ws::WS_AF_INET;
    local.sin_port = Win32UDPSocketDetail::HostOrder16(port);
    local.sin_addr.s_addr = Win32UDPSocketDetail::HostOrder32(address);
    if (ws::bind(m_socket, reinterpret_cast<const ws::sockaddr*>(&local), sizeof(local)) != 0) return false;
    // The port the system chose, so that a re-created socket binds to the same one.
    zk_int32 length = sizeof(local);
    ws::sockaddr_in bound = local;
    if (ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&bound), &length) == 0) local.sin_port = bound.sin_port;
    m_local = local;
    m_flags |= kFlagBound;
    return true;
}

bool Win32UDPSocket::PrecreateChannels() {
    Hold streams(m_streamLock);
    // Tops the table up to m_precreated, so channels left from a partly failed Bind count. The
    // free list is used from its back: after creating four channels it reads 0, 1, 2, 3, and the
    // first peer gets index 3.
    while (static_cast<zk_int32>(m_channels.size()) < m_precreated) {
        const zk_int32 index = static_cast<zk_int32>(m_channels.size());
        UDPChannel* channel = CreateChannel(index);
        if (channel == nullptr) return false;
        if (!channel->Prepare(m_inputCapacity, m_outputCapacity)) {
            ZKKR::DeleteObject(channel, ZKKR::GetAllocatorOf(channel));
            return false;
        }
        m_channels.push_back(channel);
        m_free.push_back(index);
    }
    return true;
}

UDPChannel* Win32UDPSocket::CreateChannel(zk_int32 index) {
    void* block = m_allocator->AllocateAligned(sizeof(UDPChannel), 8);
    if (block == nullptr) return nullptr;
    return new (block) UDPChannel(m_factory, m_allocator, index);
}

zk_int32 Win32UDPSocket::Connect(zk_uint32 address, zk_uint16 port) {
    Hold lock(m_mainLock);
    if (!EnsureSocket() || address == 0 || port == 0) return -1;
    ws::sockaddr_in peer{};
    peer.sin_family = ws::WS_AF_INET;
    peer.sin_port = Win32UDPSocketDetail::HostOrder16(port);
    peer.sin_addr.s_addr = Win32UDPSocketDetail::HostOrder32(address);
    // A peer that already has a channel gets its existing index back, so connecting twice opens
    // nothing new.
    const zk_int32 known = FindPeer(peer);
    if (known >= 0) return known;
    // Process receives and sends on a bound socket, so an unbound one first takes a port of the
    // system's choice.
    if ((m_flags & kFlagBound) == 0 && !Bind(0, 0)) return -1;
    const zk_int32 index = OpenChannelForPeer(peer);
    // Datagrams from this peer already wait for decryption, so what the new channel receives next
    // is no longer the first.
    if (index >= 0 && m_crypto != nullptr && ReceiveQueueHolds(peer)) m_channels[index]->SetFirstDatagram(0);
    return index;
}

zk_int32 Win32UDPSocket::OpenChannelForPeer(const ws::sockaddr_in& peer) {
    zk_uint64 failure = 0;
    zk_int32 index = -1;
    // A free slot is used first, then the table grows if that is allowed, otherwise the peer is
    // refused. The ways to fail meet below in one Refused event with index -1 and the reason.
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else if ((m_flags & kFlagGrowChannels) != 0) {
        // push_back may move the table, and the Acquire methods read it under the stream lock
        // alone.
        Hold streams(m_streamLock);
        const zk_int32 next = static_cast<zk_int32>(m_channels.size());
        UDPChannel* channel = CreateChannel(next);
        if (channel == nullptr) {
            failure = ZKNW::MakeSocketResult(kUDPResultOutOfMemory);
        } else {
            m_channels.push_back(channel);
            index = next;
        }
    } else {
        failure = ZKNW::MakeSocketResult(kUDPResultNoFreeChannel);
    }
    if (index >= 0) {
        UDPChannel* channel = m_channels[index];
        failure = channel->Open(peer, m_inputCapacity, m_outputCapacity, m_retryBudget, MaxPayload());
        if (failure != 0) {
            // The slot stays in the table for the next peer.
            channel->Close();
            m_free.push_back(index);
            index = -1;
        }
    }
    if (index < 0) {
        Emit(kUDPEventRefused, -1, &peer, nullptr, 0, failure);
        return -1;
    }
    m_peers[AddressKey(peer)] = index;
    // Without announce-at-once the Opened event waits for the next Announce, so a caller of
    // Connect has the index before the handler hears of the channel.
    if ((m_flags & kFlagAnnounceAtOnce) == 0) {
        m_flags |= kFlagAnnouncePending;
    } else {
        m_channels[index]->SetState(UDPChannel::kAnnounced);
        Emit(kUDPEventOpened, index, &peer, nullptr, 0, 0);
    }
    return index;
}

bool Win32UDPSocket::Disconnect(zk_int32 index) {
    Hold lock(m_mainLock);
    // Closing is gradual: channels are told to disconnect here, SendChannels releases a closing
    // one when its packets have left, and Process closes the socket once none is open. Index -1
    // means the whole socket, and repeating it returns true without effect.
    if ((m_flags & kFlagCreated) == 0 || (m_flags & kFlagShuttingDown) != 0) return true;
    const zk_uint64 local = ZKNW::MakeSocketResult(kUDPResultDisconnected);
    if (index == -1) {
        for (UDPChannel* channel : m_channels) {
            if (channel == nullptr) continue;
            channel->RecordResult(local);
            channel->Disconnect();
        }
        m_flags |= kFlagShuttingDown;
    } else if (ValidIndex(index)) {
        m_channels[index]->RecordResult(local);
        m_channels[index]->Disconnect();
    }
    return true;
}

bool Win32UDPSocket::IsConnected(zk_int32 index) {
    Hold lock(m_mainLock);
    // For index -1 the question is whether the system socket exists, not whether a peer is
    // connected.
    if (index == -1) return (m_flags & kFlagCreated) != 0;
    return ValidIndex(index) && !m_channels[index]->IsFree();
}

void Win32UDPSocket::ReleaseChannel(zk_int32 index) {
    if (index < 0 || index >= static_cast<zk_int32>(m_channels.size()) || m_channels[index] == nullptr) return;
    UDPChannel* channel = m_channels[index];
    if (channel->IsFree()) return;
    // The event goes out before the result is cleared and the channel closed, because it reports
    // both the peer and the reason. The map entry is likewise erased while the channel still knows
    // its peer.
    if (HasCallback()) {
        const ws::sockaddr_in peer = channel->GetPeer();
        Emit(kUDPEventReleased, index, &peer, nullptr, 0, channel->GetResult());
    }
    channel->ClearResult();
    m_peers.erase(AddressKey(channel->GetPeer()));
    channel->Close();
    m_free.push_back(index);
    // Reset so that the next peer in this slot does not inherit the value.
    channel->SetUserData(0);
}

void Win32UDPSocket::CloseAllChannels() {
    // Channels are released one by one so that the handler hears of them; CloseSocket then
    // destroys the objects without events.
    for (UDPChannel* channel : m_channels) {
        if (channel == nullptr || channel->IsFree()) continue;
        channel->Disconnect();
        ReleaseChannel(channel->GetIndex());
    }
    CloseSocket();
}

void Win32UDPSocket::FailAllChannels(const ws::sockaddr_in* culprit, zk_int32 error) {
    // The culprit's channel gets a different code from the others. With no culprit, or an address
    // that has no channel, guilty is -1, which matches no index, and the general code is used
    // throughout.
    const zk_int32 guilty = culprit != nullptr ? FindPeer(*culprit) : -1;
    for (UDPChannel* channel : m_channels) {
        if (channel == nullptr) continue;
        const zk_uint32 code = channel->GetIndex() == guilty ? kUDPResultRecreateFailed : kUDPResultSocketError;
        channel->RecordResult(ZKNW::MakeSocketResult(code, static_cast<zk_uint32>(error)));
    }
    CloseAllChannels();
}

void Win32UDPSocket::DropChannelWithError(zk_int32 index, zk_uint64 result) {
    UDPChannel* channel = m_channels[index];
    channel->RecordResult(result);
    if (!channel->IsFree()) {
        channel->Disconnect();
        ReleaseChannel(index);
    }
}

// ---- waiting and updating ---------------------------------------------------------------------

bool Win32UDPSocket::WaitOnce(zk_int32 milliseconds, zk_int32* error) {
    *error = 0;
    // When both events are signalled the wait reports the lower index, so network events are
    // handled first and the wake event stays set for the next wait.
    ws::WSAEVENT events[2] = {m_socketEvent, m_wakeEvent};
    const zk_uint32 count = m_wakeEvent != ws::WSA_INVALID_EVENT ? 2 : 1;
    // A negative time waits without limit; Wake can still end it, as it does not need the main
    // lock.
    const zk_uint32 timeout = milliseconds < 0 ? ws::WSA_INFINITE : static_cast<zk_uint32>(milliseconds);
    const zk_uint32 answer = ws::WSAWaitForMultipleEvents(count, events, false, timeout, false);
    if (answer == ws::WSA_WAIT_FAILED) {
        *error = ws::WSAGetLastError();
        // The listed errors make the caller recreate the socket. After another failure the wait
        // counts as done, with the code left in error.
        return !(*error == 87 || *error == 6 || *error == 8 || *error == ws::WSAEINPROGRESS ||
                 *error == ws::WSANOTINITIALISED);
    }
    if (answer == ws::WSA_WAIT_EVENT_0) {
        ws::WSANETWORKEVENTS network{};
        // Reading the network events also resets the event object. FD_READ and FD_WRITE lift the
        // blocked flags that ReceiveOnce and SendOnce set.
        if (ws::WSAEnumNetworkEvents(m_socket, m_socketEvent, &network) == 0) {
            if ((network.lNetworkEvents & ws::FD_READ) != 0) m_flags &= static_cast<zk_uint16>(~kFlagReceiveBlocked);
            if ((network.lNetworkEvents & ws::FD_WRITE) != 0) m_flags &= static_cast<zk_uint16>(~kFlagSendBlocked);
        }
    } else if (answer == ws::WSA_WAIT_EVENT_0 + 1) {
        ws::WSAResetEvent(m_wakeEvent);
    }
    return true;
}

bool Win32UDPSocket::WaitWithRecreate(zk_int32 milliseconds, zk_int32* error) {
    // With two attempts allowed, up to three waits are made; with none, the first failure is
    // final.
    if (WaitOnce(milliseconds, error)) return true;
    for (zk_int32 attempt = 0; attempt < m_recreateAttempts; ++attempt) {
        if (Recreate() && WaitOnce(milliseconds, error)) return true;
    }
    return false;
}

bool Win32UDPSocket::Wait(zk_int32 milliseconds) {
    Hold lock(m_mainLock);
    if ((m_flags & kFlagCreated) == 0) return false;
    zk_int32 error = 0;
    // A lasting failure is recorded on the channels and flagged, and closing is left to the next
    // Poll, where the Released events go out. The return value is true in either case.
    if (!WaitWithRecreate(milliseconds, &error)) {
        for (UDPChannel* channel : m_channels) {
            if (channel != nullptr)
                channel->RecordResult(ZKNW::MakeSocketResult(kUDPResultSocketError, static_cast<zk_uint32>(error)));
        }
        m_flags |= kFlagBroken;
    }
    return true;
}

bool Win32UDPSocket::Wake() {
    Hold wake(m_wakeLock);
    // Before the socket exists there is no wait to end, so this counts as success.
    if (m_wakeEvent == ws::WSA_INVALID_EVENT) return true;
    return ws::WSASetEvent(m_wakeEvent);
}

bool Win32UDPSocket::Update() {
    Hold lock(m_mainLock);
    if ((m_flags & kFlagCreated) == 0) return false;
    zk_int32 error = 0;
    // A wait of 0 collects pending events without blocking. Unlike Wait, a lasting failure closes
    // the channels and the socket right here.
    if (!WaitWithRecreate(0, &error)) {
        FailAllChannels(nullptr, error);
        return false;
    }
    return Process();
}

bool Win32UDPSocket::Poll() {
    Hold lock(m_mainLock);
    if ((m_flags & kFlagCreated) == 0) return false;
    // Finishes what a failed Wait left open. Poll does not look at the events itself, so blocked
    // flags are lifted by a preceding Wait or Update.
    if ((m_flags & kFlagBroken) != 0) {
        m_flags &= static_cast<zk_uint16>(~kFlagBroken);
        CloseAllChannels();
        return false;
    }
    return Process();
}

bool Win32UDPSocket::Process() {
    if ((m_flags & kFlagAnnouncePending) != 0) Announce();
    if ((m_flags & kFlagBound) != 0) {
        if ((m_flags & kFlagReceiveBlocked) == 0) Receive();
        if ((m_flags & kFlagCreated) == 0) return false;
        // With a crypto listener the packets go into a queue rather than to the system, so a
        // blocked system socket is no reason to hold them back.
        if (m_crypto != nullptr || (m_flags & kFlagSendBlocked) == 0) SendChannels();
        if ((m_flags & kFlagCreated) == 0) return false;
        // A shutdown is complete when the channels are released and both queues are empty; closing
        // earlier would drop encrypted packets that have not left yet.
        if ((m_flags & kFlagShuttingDown) != 0 && GetOpenChannelCount() == 0 && m_sendQueue.head == nullptr &&
            m_receiveQueue.head == nullptr) {
            CloseSocket();
            return false;
        }
        if (m_crypto != nullptr) {
            ProcessSendQueue();
            ProcessReceiveQueue();
        }
    }
    return true;
}

void Win32UDPSocket::Announce() {
    for (UDPChannel* channel : m_channels) {
        if (channel == nullptr || channel->GetState() != UDPChannel::kOpened) continue;
        channel->SetState(UDPChannel::kAnnounced);
        const ws::sockaddr_in peer = channel->GetPeer();
        Emit(kUDPEventOpened, channel->GetIndex(), &peer, nullptr, 0, 0);
        UDPInputStream* input = nullptr;
        ZKUT::HoldRef(input, channel->GetInputStream());
        // AcceptAndDeliver stores datagrams silently when announcements are deferred, so the
        // Readable event it left out is sent here, after Opened.
        if (input != nullptr && input->GetRemainingSize() != 0)
            Emit(kUDPEventReadable, channel->GetIndex(), &peer, nullptr, 0, 0);
        ZKUT::DropRef(input);
    }
    m_flags &= static_cast<zk_uint16>(~kFlagAnnouncePending);
}

// ---- receiving --------------------------------------------------------------------------------

bool Win32UDPSocket::ReceiveOnce(bool* stop, ws::sockaddr_in* source, zk_int32* error) {
    *stop = false;
    *error = 0;
    zk_int32 length = sizeof(*source);
    // The next receive overwrites the shared buffer, so Dispatch has to deliver or copy the bytes
    // before it returns.
    const zk_int32 got = ws::recvfrom(m_socket, reinterpret_cast<char*>(m_buffer), static_cast<zk_int32>(m_bufferSize),
                                      0, reinterpret_cast<ws::sockaddr*>(source), &length);
    if (got > 0) {
        Dispatch(*source, m_buffer, static_cast<zk_uint32>(got));
        return true;
    }
    if (got == 0) {
        // An empty datagram is the peer's way of saying it has gone.
        const zk_int32 index = FindPeer(*source);
        if (index >= 0) {
            m_channels[index]->RecordResult(ZKNW::MakeSocketResult(kUDPResultPeerSentEmpty));
            m_channels[index]->Disconnect();
        }
        *stop = true;
        return true;
    }
    *error = ws::WSAGetLastError();
    // The source names the peer concerned if the system filled it in; an address with no channel
    // gives -1, and no channel is touched.
    const zk_int32 index = FindPeer(*source);
    switch (*error) {
        case ws::WSAEWOULDBLOCK:
            // Process skips receiving while this is set; WaitOnce clears it when FD_READ comes.
            m_flags |= kFlagReceiveBlocked;
            *stop = true;
            return true;
        // These blame neither a peer nor the socket, so the round just ends. A datagram too large
        // for the buffer is not delivered.
        case ws::WSAEINTR:
        case ws::WSAEINPROGRESS:
        case ws::WSAEMSGSIZE:
            *stop = true;
            return true;
        case ws::WSAEADDRNOTAVAIL:
        case ws::WSAEHOSTUNREACH:
            // The retry budget decides whether the channel goes. Reading continues either way,
            // since other peers may have data waiting.
            if (index >= 0) Unreachable(index, *error);
            else *stop = true;
            return true;
        case ws::WSAENETRESET:
        case ws::WSAECONNRESET:
        case ws::WSAECONNREFUSED:  // what this system's stack reports for a port nobody listens on
        case ws::WSAETIMEDOUT:
            // The channel of the peer concerned is dropped, and the socket goes on serving the
            // others.
            if (index >= 0)
                DropChannelWithError(index, ZKNW::MakeSocketResult(kUDPResultSocketError, static_cast<zk_uint32>(*error)));
            else *stop = true;
            return true;
        default:
            // Taken as a failure of the socket itself; false makes Receive recreate it.
            return false;
    }
}

void Win32UDPSocket::Receive() {
    // Bounded so that a flood cannot hold the update for ever; the rest waits for the next one.
    for (zk_uint32 round = 0; round < 4096; ++round) {
        if ((m_flags & kFlagCreated) == 0 || m_buffer == nullptr) return;
        bool stop = false;
        ws::sockaddr_in source{};
        zk_int32 error = 0;
        bool ok = ReceiveOnce(&stop, &source, &error);
        // Three attempts allow up to four receives. When none succeeds, the peer last named gets
        // its own error code and the socket is closed with its channels.
        for (zk_int32 attempt = 0; !ok && attempt < m_recreateAttempts; ++attempt) {
            if (Recreate()) ok = ReceiveOnce(&stop, &source, &error);
        }
        if (!ok) {
            FailAllChannels(&source, error);
            return;
        }
        if (stop) return;
    }
}

void Win32UDPSocket::Dispatch(const ws::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size) {
    const zk_int32 index = FindPeer(peer);
    if (m_crypto == nullptr) {
        if (index < 0) OnDatagramFromNewPeer(peer, data, size);
        else DeliverToChannel(index, data, size);
        return;
    }
    zk_uint8 first = 0;
    if (index < 0) {
        // If datagrams of this unknown peer are queued already, this one is not its first, and the
        // handler is not asked about the peer again.
        first = ReceiveQueueHolds(peer) ? 0 : 1;
        if (first != 0 && HasCallback()) {
            const zk_int32 answer = Emit(kUDPEventNewPeer, 0, &peer, data, size, 0);
            // Answers 0 and 1 let the peer in; with another answer the datagram is dropped before
            // it takes ring space.
            if (answer != 0 && answer != 1) return;
        }
    } else {
        first = m_channels[index]->GetFirstDatagram();
    }
    // The mark is cleared after queueing has worked. When the ring is full the datagram is lost,
    // and the next one still counts as the first.
    if (QueueForDecryption(peer, index, data, size, first) && index >= 0) m_channels[index]->SetFirstDatagram(0);
}

void Win32UDPSocket::OnDatagramFromNewPeer(const ws::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size) {
    // Without a handler nobody can accept an unknown peer, so its datagram is dropped.
    if (!HasCallback()) return;
    const zk_int32 answer = Emit(kUDPEventNewPeer, 0, &peer, data, size, 0);
    if (answer != 0 && answer != 1) return;
    AcceptAndDeliver(peer, data, size, true);
}

void Win32UDPSocket::AcceptAndDeliver(const ws::sockaddr_in& peer, const zk_uint8* data, zk_uint32 size, bool) {
    // New peers are turned away during a shutdown, which waits for the number of open channels to
    // reach 0.
    if ((m_flags & kFlagShuttingDown) != 0) return;
    const zk_int32 index = OpenChannelForPeer(peer);
    if (index < 0) return;
    UDPChannel* channel = m_channels[index];
    channel->SetFirstDatagram(0);
    UDPInputStream* input = nullptr;
    ZKUT::HoldRef(input, channel->GetInputStream());
    bool stored = false;
    input->PushDatagram(data, size, &stored);
    ZKUT::DropRef(input);
    // In deferred mode this stays silent, because a Readable event here would reach the handler
    // ahead of Opened.
    if ((m_flags & kFlagAnnounceAtOnce) != 0 && HasCallback()) {
        if (!stored) Emit(kUDPEventNotStored, index, &peer, data, size, 0);
        else Emit(kUDPEventReadable, index, &peer, nullptr, 0, 0);
    }
}

void Win32UDPSocket::DeliverToChannel(zk_int32 index, const zk_uint8* data, zk_uint32 size) {
    if (!ValidIndex(index)) return;
    UDPChannel* channel = m_channels[index];
    // A closing channel may still send what it has, but takes nothing in.
    if (channel->IsFree() || channel->GetState() == UDPChannel::kClosing) return;
    UDPInputStream* input = nullptr;
    ZKUT::HoldRef(input, channel->GetInputStream());
    bool stored = false;
    input->PushDatagram(data, size, &stored);
    ZKUT::DropRef(input);
    if (HasCallback()) {
        const ws::sockaddr_in peer = channel->GetPeer();
        // A datagram that was not stored is passed to the handler with its bytes, since no stream
        // holds them.
        if (!stored) Emit(kUDPEventNotStored, index, &peer, data, size, 0);
        else Emit(kUDPEventReadable, index, &peer, nullptr, 0, 0);
    }
    // Hearing from the peer shows that it is reachable, so its retry budget starts afresh.
    channel->SetRetryBudget(m_retryBudget);
}

// ---- sending ----------------------------------------------------------------------------------

void Win32UDPSocket::SendChannels() {
    // A channel sends one packet per pass, so a long queue cannot starve the others: with three
    // packets on A and one on B the order is A, B, A, A. The two lists take turns as the current
    // pass and the next.
    m_work[0].clear();
    m_work[1].clear();
    for (zk_uint32 i = 0; i < m_channels.size(); ++i) {
        UDPChannel* channel = m_channels[i];
        if (channel == nullptr || channel->IsFree()) continue;
        const zk_int32 index = static_cast<zk_int32>(i);
        // A closing channel is released once its last packet is gone, which completes a
        // Disconnect.
        if (channel->GetState() == UDPChannel::kClosing && !channel->HasPacketToSend()) {
            ReleaseChannel(index);
            continue;
        }
        // A channel whose packet could not go is left out of the list, so the passes end instead
        // of spinning on a blocked socket.
        if (channel->HasPacketToSend() && SendChannelPacket(channel, index) && channel->HasPacketToSend())
            m_work[0].push_back(index);
        if ((m_flags & kFlagCreated) == 0) return;
    }
    int current = 0;
    while (!m_work[current].empty()) {
        std::vector<zk_int32>& next = m_work[1 - current];
        next.clear();
        for (zk_int32 index : m_work[current]) {
            if (!ValidIndex(index)) continue;
            UDPChannel* channel = m_channels[index];
            if (SendChannelPacket(channel, index) && channel->HasPacketToSend()) next.push_back(index);
            // Closing the socket clears the list being walked here, so the loop must end before
            // its next step.
            if ((m_flags & kFlagCreated) == 0) return;
        }
        m_work[current].clear();
        current = 1 - current;
    }
}

bool Win32UDPSocket::SendChannelPacket(UDPChannel* channel, zk_int32 index) {
    UDPOutputStream* output = nullptr;
    // The reference can outlive the channel: a failed send may destroy the channel, yet the stream
    // must still be unlocked below.
    ZKUT::HoldRef(output, channel->GetOutputStream());
    if (output == nullptr) return false;
    output->Lock();
    bool sent = false;
    const zk_uint32 size = output->PeekPacketSize();
    // Added in 64 bits so that a huge size cannot wrap. With a limit of 1200 and an overhead of
    // 24, a packet of 1180 makes 1204 and does not fit.
    if (size != 0 && zk_uint64(size) + Overhead() > m_maxMessage) {
        // Too large to ever leave: thrown away, as if sent.
        output->ConsumePacket();
        sent = true;
    } else if (size != 0) {
        UDPPacket packet;
        output->GetPacket(&packet, m_buffer, m_bufferSize);
        bool done = false;
        if (packet.data != nullptr) {
            if (m_crypto == nullptr) {
                const ws::sockaddr_in peer = channel->GetPeer();
                // Results other than kUDPTryLater count as done, a dropped peer included, since
                // the packet has no further use then. kUDPTryLater leaves it in the stream for
                // another update.
                done = SendTo(packet.data, size, peer) != kUDPTryLater;
            } else {
                done = QueueForEncryption(channel, packet.data, size, packet.firstPacket);
                // Cleared after queueing, so a packet turned away by a full ring is still marked
                // as the first when it is tried again.
                if (done) output->ClearFirstPacketFlag();
            }
        }
        // The send may have released the channel or closed the socket, so the slot must still hold
        // this same open channel before the packet is consumed and the Drained event sent.
        if (done && ValidIndex(index) && m_channels[index] == channel && !channel->IsFree()) {
            output->ConsumePacket();
            channel->SetRetryBudget(m_retryBudget);
            if (HasCallback() && output->PeekPacketSize() == 0) {
                const ws::sockaddr_in peer = channel->GetPeer();
                Emit(kUDPEventDrained, index, &peer, nullptr, 0, 0);
            }
        }
        sent = done;
    }
    output->Unlock();
    ZKUT::DropRef(output);
    return sent;
}

zk_int32 Win32UDPSocket::SendOnce(const zk_uint8* data, zk_uint32 size, const ws::sockaddr_in& peer, zk_int32* error) {
    *error = 0;
    const zk_int32 sent = ws::sendto(m_socket, reinterpret_cast<const char*>(data), static_cast<zk_int32>(size), 0,
                                     reinterpret_cast<const ws::sockaddr*>(&peer), sizeof(peer));
    if (sent > 0) return kUDPSent;
    if (sent == 0) return kUDPTryLater;
    *error = ws::WSAGetLastError();
    const zk_int32 index = FindPeer(peer);
    switch (*error) {
        // These leave peer and socket alone, and the packet stays queued for a later update.
        case ws::WSAEINTR:
        case ws::WSAEINPROGRESS:
        case ws::WSAEMSGSIZE:
        case ws::WSAENOBUFS:
            return kUDPTryLater;
        case ws::WSAEWOULDBLOCK:
            // Without a crypto listener, Process skips sending until WaitOnce sees FD_WRITE and
            // clears this.
            m_flags |= kFlagSendBlocked;
            return kUDPTryLater;
        case ws::WSAEADDRNOTAVAIL:
        case ws::WSAENETUNREACH:
        case ws::WSAEHOSTUNREACH:
        case ws::WSAECONNREFUSED:  // this system's stack reports a refusal on the next send
            // While the budget holds, the channel stays and the option decides about the packet:
            // counted as sent it is discarded, otherwise it is tried again.
            if (index < 0 || Unreachable(index, *error)) return kUDPPeerDropped;
            return (m_flags & kFlagUnreachableCountsAsSent) != 0 ? kUDPSent : kUDPTryLater;
        case ws::WSAENETRESET:
        case ws::WSAECONNABORTED:
        case ws::WSAECONNRESET:
        case ws::WSAETIMEDOUT:
            if (index < 0) return kUDPTryLater;
            DropChannelWithError(index, ZKNW::MakeSocketResult(kUDPResultSocketError, static_cast<zk_uint32>(*error)));
            return kUDPPeerDropped;
        default:
            // The one result that makes SendTo recreate the socket.
            return kUDPSocketFailed;
    }
}

zk_int32 Win32UDPSocket::SendTo(const zk_uint8* data, zk_uint32 size, const ws::sockaddr_in& peer) {
    zk_int32 error = 0;
    zk_int32 result = SendOnce(data, size, peer, &error);
    for (zk_int32 attempt = 0; result == kUDPSocketFailed && attempt < m_recreateAttempts; ++attempt) {
        if (Recreate()) result = SendOnce(data, size, peer, &error);
    }
    // This closes the socket and destroys its channels, so callers have to check again what they
    // hold.
    if (result == kUDPSocketFailed) FailAllChannels(&peer, error);
    return result;
}

bool Win32UDPSocket::Unreachable(zk_int32 index, zk_int32 error) {
    // True means that the peer has no channel any more. While TakeRetry gives a nonzero answer the
    // channel stays; once the budget is used up the handler is asked, and an answer of 2 keeps the
    // channel.
    if (!ValidIndex(index)) return true;
    UDPChannel* channel = m_channels[index];
    if (channel->TakeRetry() != 0) return false;
    if (HasCallback()) {
        const ws::sockaddr_in peer = channel->GetPeer();
        if (Emit(kUDPEventUnreachable, index, &peer, nullptr, 0, 0) == 2) return false;
    }
    DropChannelWithError(index, ZKNW::MakeSocketResult(kUDPResultSocketError, static_cast<zk_uint32>(error)));
    return true;
}

// ---- crypto queues ----------------------------------------------------------------------------

bool Win32UDPSocket::SetCryptoListener(ZKNW::ZKSocketCryptoListener* listener, zk_uint32 mode, zk_uint32 sendRingBytes,
                                       zk_uint32 receiveRingBytes, zk_uint32 overhead) {
    Hold lock(m_mainLock);
    // Replacing a listener takes two calls: setting one while another is in place removes the old
    // one and returns false. A null listener removes it as well.
    if (m_crypto != nullptr || listener == nullptr || mode > 2) {
        RemoveCryptoListener();
        return false;
    }
    ClearQueues();
    // The rings are built before m_crypto is set, since a listener in place is what makes Dispatch
    // and SendChannelPacket use them. Separate-ring mode adds an output ring of the same size for
    // each direction.
    bool ok = m_sendRecords.Build(m_allocator, sendRingBytes) && m_receiveRecords.Build(m_allocator, receiveRingBytes);
    if (ok && mode == ZKNW::kCryptoSeparateRing)
        ok = m_sendOutputs.Build(m_allocator, sendRingBytes) && m_receiveOutputs.Build(m_allocator, receiveRingBytes);
    if (!ok) {
        RemoveCryptoListener();
        return false;
    }
    m_crypto = listener;
    m_cryptoMode = mode;
    m_sendRingBytes = sendRingBytes;
    m_receiveRingBytes = receiveRingBytes;
    m_overhead = overhead;
    // The overhead changes the payload limit, so channels that are already open must be told.
    for (UDPChannel* channel : m_channels) {
        if (channel != nullptr && !channel->IsFree()) channel->GetOutputStream()->SetMaxPayload(MaxPayload());
    }
    return true;
}

void Win32UDPSocket::RemoveCryptoListener() {
    Hold lock(m_mainLock);
    m_crypto = nullptr;
    m_cryptoMode = 0;
    // Datagrams still queued are discarded. The queues are cleared before the rings are released,
    // because the records lie in ring memory.
    ClearQueues();
    m_sendRecords.Release();
    m_receiveRecords.Release();
    m_sendOutputs.Release();
    m_receiveOutputs.Release();
    m_sendRingBytes = m_receiveRingBytes = m_overhead = 0;
}

void Win32UDPSocket::ClearQueues() {
    // Forgetting the pointers is enough, as the records own nothing beyond their ring blocks.
    m_sendQueue = Queue{};
    m_receiveQueue = Queue{};
    m_sendRecords.Clear();
    m_receiveRecords.Clear();
    m_sendOutputs.Clear();
    m_receiveOutputs.Clear();
}

bool Win32UDPSocket::ReceiveQueueHolds(const ws::sockaddr_in& peer) const {
    for (const QueueRecord* record = m_receiveQueue.head; record != nullptr; record = record->next) {
        if (record->peer.sin_addr.s_addr == peer.sin_addr.s_addr && record->peer.sin_port == peer.sin_port) return true;
    }
    return false;
}

bool Win32UDPSocket::QueueForEncryption(UDPChannel* channel, const zk_uint8* data, zk_uint32 size, zk_uint8 first) {
    using namespace Win32UDPSocketDetail;
    // One block holds the record and then the datagram, both parts rounded to 8. In-place mode
    // adds room to grow: 13 bytes with an overhead of 8 need 21, rounded to 24, after the header.
    const zk_uint32 header = RoundUp8(sizeof(QueueRecord));
    const zk_uint32 body = m_cryptoMode == ZKNW::kCryptoInPlace ? size + m_overhead : size;
    const zk_uint32 bytes = header + RoundUp8(body);
    bool atStart = false;
    zk_uint8* block = m_sendRecords.Carve(bytes, &atStart);
    if (block == nullptr) return false;
    zk_uint8* output = nullptr;
    zk_uint32 outputCapacity = 0, outputBytes = 0;
    bool outputAtStart = false;
    if (m_cryptoMode == ZKNW::kCryptoSeparateRing) {
        outputBytes = RoundUp8(size + m_overhead);
        // When this ring has no room the record is still queued, with a null output, and
        // ProcessSendQueue finishes it unsent.
        output = m_sendOutputs.Carve(outputBytes, &outputAtStart);
        outputCapacity = output != nullptr ? size + m_overhead : 0;
    }
    QueueRecord* record = new (block) QueueRecord{};
    record->peer = channel->GetPeer();
    record->channel = -1;
    record->datagram = block + header;
    // Copied because the packet may lie in the shared buffer, which the next packet or datagram
    // overwrites.
    std::memcpy(record->datagram, data, size);
    record->output = output;
    record->size = size;
    record->outputCapacity = outputCapacity;
    record->state = kStateWaiting;
    record->firstDatagram = first;
    record->recordBytes = bytes;
    record->recordAtStart = atStart;
    record->outputBytes = output != nullptr && m_cryptoMode == ZKNW::kCryptoSeparateRing ? outputBytes : 0;
    record->outputAtStart = outputAtStart;
    // Records are linked in the order their blocks were carved, which FreeFinished depends on.
    if (m_sendQueue.tail != nullptr) m_sendQueue.tail->next = record;
    else m_sendQueue.head = record;
    m_sendQueue.tail = record;
    return true;
}

void Win32UDPSocket::ProcessSendQueue() {
    using namespace Win32UDPSocketDetail;
    // A record that is still waiting is offered to the listener again at each call, and one that
    // is ready but could not be sent is tried again without a second encryption.
    for (QueueRecord* record = m_sendQueue.head; record != nullptr && m_crypto != nullptr; record = record->next) {
        const bool inPlace = m_cryptoMode == ZKNW::kCryptoInPlace;
        zk_uint32 capacity = 0;
        zk_uint8* output = OutputOf(record, &capacity);
        if (record->state == kStateWaiting) {
            if (record->datagram == nullptr || (!inPlace && output == nullptr)) {
                record->state = kStateFinished;
            } else {
                record->outputLength = 0;
                // In place, the datagram's own room of size plus overhead is the target and the
                // output is null. The listener's answer becomes the record's state, and
                // outputLength says how much to send.
                record->state = m_crypto->Encrypt(GetAddressValue(record->peer), GetAddressPort(record->peer), 0,
                                                  record->datagram, inPlace ? record->size + m_overhead : record->size,
                                                  record->size, inPlace ? nullptr : output, inPlace ? 0 : capacity,
                                                  &record->outputLength, record->firstDatagram);
            }
        }
        if (record->state == kStateReady) {
            const zk_uint8* out = inPlace ? record->datagram : output;
            const zk_uint32 limit = inPlace ? record->size + m_overhead : capacity;
            if (out == nullptr || record->outputLength > limit) {
                // A listener that claims more than its room gets nothing sent.
                record->state = kStateFinished;
            } else {
                const zk_int32 result = SendTo(out, record->outputLength, record->peer);
                // A failed socket has been closed, and its queues with it.
                if (m_crypto == nullptr || (m_flags & kFlagCreated) == 0) return;
                if (result != kUDPTryLater) record->state = kStateFinished;
            }
        } else if (record->state == kStateFailed) {
            // Looked up by address, because the channel may have been released since the packet
            // was queued.
            const zk_int32 index = FindPeer(record->peer);
            if (index >= 0) m_channels[index]->Disconnect();
            record->state = kStateFinished;
        } else if (record->state != kStateWaiting) {
            record->state = kStateFinished;
        }
    }
    FreeFinished(m_sendQueue, m_sendRecords, m_sendOutputs);
}

bool Win32UDPSocket::QueueForDecryption(const ws::sockaddr_in& peer, zk_int32 index, const zk_uint8* data,
                                        zk_uint32 size, zk_uint8 first) {
    using namespace Win32UDPSocketDetail;
    const zk_uint32 header = RoundUp8(sizeof(QueueRecord));
    const zk_uint32 bytes = header + RoundUp8(size);
    bool atStart = false;
    zk_uint8* block = m_receiveRecords.Carve(bytes, &atStart);
    if (block == nullptr) return false;
    zk_uint8* output = nullptr;
    zk_uint32 outputCapacity = 0, outputBytes = 0;
    bool outputAtStart = false;
    if (m_cryptoMode == ZKNW::kCryptoSeparateRing) {
        outputBytes = RoundUp8(size);
        output = m_receiveOutputs.Carve(outputBytes, &outputAtStart);
        outputCapacity = output != nullptr ? size : 0;
    }
    QueueRecord* record = new (block) QueueRecord{};
    record->peer = peer;
    record->channel = index;
    record->datagram = block + header;
    // Must be copied before Decrypt runs: in shared-buffer mode the datagram comes from the very
    // buffer that the output goes to.
    std::memcpy(record->datagram, data, size);
    record->output = output;
    record->size = size;
    record->outputCapacity = outputCapacity;
    record->firstDatagram = first;
    record->recordBytes = bytes;
    record->recordAtStart = atStart;
    record->outputBytes = output != nullptr && m_cryptoMode == ZKNW::kCryptoSeparateRing ? outputBytes : 0;
    record->outputAtStart = outputAtStart;
    const bool inPlace = m_cryptoMode == ZKNW::kCryptoInPlace;
    zk_uint32 capacity = 0;
    zk_uint8* target = OutputOf(record, &capacity);
    if (!inPlace && target == nullptr) {
        record->state = kStateFinished;
    } else {
        // Decryption is tried on arrival; a listener that answers waiting is asked again by
        // ProcessReceiveQueue.
        record->state = m_crypto->Decrypt(GetAddressValue(peer), GetAddressPort(peer), 0, record->datagram, size, size,
                                          inPlace ? nullptr : target, inPlace ? 0 : capacity, &record->outputLength,
                                          first);
        // The decrypted bytes lie in the shared buffer, which the next receive overwrites, so they
        // are delivered now rather than from the queue.
        if (m_cryptoMode == ZKNW::kCryptoSharedBuffer && record->state == kStateReady) CompleteReceived(record);
    }
    if (m_receiveQueue.tail != nullptr) m_receiveQueue.tail->next = record;
    else m_receiveQueue.head = record;
    m_receiveQueue.tail = record;
    return true;
}

void Win32UDPSocket::ProcessReceiveQueue() {
    using namespace Win32UDPSocketDetail;
    for (QueueRecord* record = m_receiveQueue.head; record != nullptr && m_crypto != nullptr; record = record->next) {
        if (record->state == kStateWaiting) {
            const bool inPlace = m_cryptoMode == ZKNW::kCryptoInPlace;
            zk_uint32 capacity = 0;
            zk_uint8* target = OutputOf(record, &capacity);
            if (!inPlace && target == nullptr) {
                record->state = kStateFinished;
                continue;
            }
            record->state = m_crypto->Decrypt(GetAddressValue(record->peer), GetAddressPort(record->peer), 0,
                                              record->datagram, record->size, record->size, inPlace ? nullptr : target,
                                              inPlace ? 0 : capacity, &record->outputLength, record->firstDatagram);
        }
        if (record->state == kStateReady) {
            CompleteReceived(record);
            // An event handler may have removed the listener, and the queue with it.
            if (m_crypto == nullptr || (m_flags & kFlagCreated) == 0) return;
        } else if (record->state == kStateFailed) {
            const zk_int32 index = FindPeer(record->peer);
            if (index >= 0) m_channels[index]->Disconnect();
            record->state = kStateFinished;
        } else if (record->state != kStateWaiting) {
            record->state = kStateFinished;
        }
    }
    FreeFinished(m_receiveQueue, m_receiveRecords, m_receiveOutputs);
}

void Win32UDPSocket::CompleteReceived(QueueRecord* record) {
    using namespace Win32UDPSocketDetail;
    // Marked first, so the record counts as finished whichever way this returns.
    record->state = kStateFinished;
    zk_uint32 capacity = 0;
    const zk_uint8* output = OutputOf(record, &capacity);
    const zk_uint8* out = m_cryptoMode == ZKNW::kCryptoInPlace ? record->datagram : output;
    const zk_uint32 limit = m_cryptoMode == ZKNW::kCryptoInPlace ? record->size : capacity;
    // A listener that claims more than its room delivers nothing.
    if (out == nullptr || record->outputLength > limit) return;
    zk_int32 index = record->channel;
    // The slot may have gone to another peer since the datagram arrived, so the index counts if
    // the address still matches. Two quick datagrams from a new peer both carry -1; the first
    // opens the channel and the second finds it here.
    if (!(ValidIndex(index) && AddressEquals(m_channels[index]->GetPeer(), record->peer))) index = FindPeer(record->peer);
    // A peer without a channel gets one if this was its first datagram; a later one is dropped.
    if (index >= 0) DeliverToChannel(index, out, record->outputLength);
    else if (record->firstDatagram != 0) AcceptAndDeliver(record->peer, out, record->outputLength, false);
}

zk_uint8* Win32UDPSocket::OutputOf(const QueueRecord* record, zk_uint32* capacity) const {
    // The shared buffer is looked up when used: it moves when the message size changes.
    if (m_cryptoMode == ZKNW::kCryptoSharedBuffer) {
        *capacity = m_bufferSize;
        return m_buffer;
    }
    *capacity = record->outputCapacity;
    return record->output;
}

void Win32UDPSocket::FreeFinished(Queue& queue, UDPByteRing& records, UDPByteRing& outputs) {
    // Blocks go back in the order they were carved, so the walk stops at the first unfinished
    // record: with finished, waiting, finished, one record is freed. The next pointer is read
    // before the block goes back, because the record lies inside it.
    while (queue.head != nullptr && queue.head->state == Win32UDPSocketDetail::kStateFinished) {
        QueueRecord* record = queue.head;
        queue.head = record->next;
        if (queue.head == nullptr) queue.tail = nullptr;
        if (record->outputBytes != 0) outputs.Give(record->outputBytes, record->outputAtStart);
        records.Give(record->recordBytes, record->recordAtStart);
    }
}

// ---- streams, listeners, options, addresses ----------------------------------------------------

bool Win32UDPSocket::ValidIndex(zk_int32 index) const {
    return index >= 0 && index < static_cast<zk_int32>(m_channels.size()) && m_channels[index] != nullptr &&
           !m_channels[index]->IsFree();
}

UDPChannel* Win32UDPSocket::GetChannel(zk_int32 index) {
    Hold lock(m_mainLock);
    if (index < 0 || index >= static_cast<zk_int32>(m_channels.size())) return nullptr;
    // Unlike the stream getters, this also returns a free channel.
    return m_channels[index];
}

zk_int32 Win32UDPSocket::FindPeer(const ws::sockaddr_in& peer) {
    const auto found = m_peers.find(AddressKey(peer));
    return found != m_peers.end() ? found->second : -1;
}

ZKIO::ZKInputStream* Win32UDPSocket::GetInputStream(zk_int32 index) {
    Hold lock(m_mainLock);
    return ValidIndex(index) ? m_channels[index]->GetInputStream() : nullptr;
}

ZKIO::ZKOutputStream* Win32UDPSocket::GetOutputStream(zk_int32 index) {
    Hold lock(m_mainLock);
    return ValidIndex(index) ? m_channels[index]->GetOutputStream() : nullptr;
}

ZKIO::ZKInputStream* Win32UDPSocket::AcquireInputStream(zk_int32 index) {
    // Takes the stream lock alone, so it does not wait for a thread that sits in Wait with the
    // main lock. The added reference is to be given back through ReleaseInputStream.
    Hold streams(m_streamLock);
    if (!ValidIndex(index)) return nullptr;
    UDPInputStream* stream = m_channels[index]->GetInputStream();
    stream->AddRef();
    return stream;
}

bool Win32UDPSocket::ReleaseInputStream(zk_int32 index) {
    Hold streams(m_streamLock);
    if (!ValidIndex(index)) return false;
    ZKNWD::ReleaseInputStream(m_channels[index]->GetInputStream());
    return true;
}

ZKIO::ZKOutputStream* Win32UDPSocket::AcquireOutputStream(zk_int32 index) {
    Hold streams(m_streamLock);
    if (!ValidIndex(index)) return nullptr;
    UDPOutputStream* stream = m_channels[index]->GetOutputStream();
    stream->AddRef();
    return stream;
}

bool Win32UDPSocket::ReleaseOutputStream(zk_int32 index) {
    Hold streams(m_streamLock);
    if (!ValidIndex(index)) return false;
    ZKNWD::FlushAndReleaseOutputStream(m_channels[index]->GetOutputStream());
    return true;
}

void Win32UDPSocket::DropListener() {
    // The cast to a void pointer yields the start of the complete object, which the allocator
    // lookup needs when the listener interface is not its first base.
    if ((m_flags & kFlagListenerOwned) != 0 && m_listener != nullptr)
        ZKKR::DeleteObject(m_listener, ZKKR::GetAllocatorOf(dynamic_cast<void*>(m_listener)));
    m_listener = nullptr;
    m_flags &= static_cast<zk_uint16>(~kFlagListenerOwned);
}

void Win32UDPSocket::SetEventListener(ZKNW::ZKSocketEventListener* listener, bool owned) {
    Hold lock(m_mainLock);
    // The same listener just changes ownership; going through DropListener would delete an owned
    // one and then store it again.
    if (listener == m_listener) {
        if (owned) m_flags |= kFlagListenerOwned;
        else m_flags &= static_cast<zk_uint16>(~kFlagListenerOwned);
        return;
    }
    DropListener();
    m_listener = listener;
    if (owned && listener != nullptr) m_flags |= kFlagListenerOwned;
    // Listener and callback exclude each other, so setting one replaces the other.
    m_callback = nullptr;
}

void Win32UDPSocket::SetEventCallback(ZKNW::ZKSocketEventCallback callback) {
    Hold lock(m_mainLock);
    DropListener();
    m_callback = callback;
}

zk_int32 Win32UDPSocket::Emit(zk_uint32 type, zk_int32 index, const ws::sockaddr_in* peer, const void* data,
                              zk_uint32 size, zk_uint64 result) {
    if (!HasCallback()) return 0;
    // The event lives on the stack and data may point into the shared buffer, so a handler has to
    // copy what it wants to keep.
    ZKNW::ZKSocketEvent event{};
    event.localAddress = GetAddressValue(m_local);
    event.localPortWord = GetAddressPort(m_local);
    if (peer != nullptr) {
        event.peerAddress = GetAddressValue(*peer);
        event.peerPortWord = GetAddressPort(*peer);
    }
    event.type = type;
    event.channel = index;
    event.data = data;
    event.size = size;
    event.result = result;
    if (m_callback != nullptr) return m_callback(this, &event);
    return Win32UDPSocketDetail::CallListener(m_listener, this, &event);
}

bool Win32UDPSocket::GetOption(zk_uint32 id, void* value, zk_uint32* size) {
    Hold lock(m_mainLock);
    if (value == nullptr || size == nullptr || (m_flags & kFlagCreated) == 0) return false;
    if (*size < 4) return false;
    zk_int32 answer = 0;
    switch (id) {
        case kOptionMaxMessageSize:
            if (m_buffer != nullptr) {
                // With a buffer in place the answer is the limit in use, which may be below the
                // system's.
                answer = static_cast<zk_int32>(m_maxMessage);
            } else {
                zk_int32 length = 4;
                if (ws::getsockopt(m_socket, ws::WS_SOL_SOCKET, ws::WS_SO_MAX_MSG_SIZE, reinterpret_cast<char*>(&answer),
                                   &length) != 0)
                    return false;
            }
            break;
        case kOptionRetryBudget: answer = m_retryBudget; break;
        case kOptionUnreachableCountsAsSent: answer = (m_flags & kFlagUnreachableCountsAsSent) != 0; break;
        case kOptionInputCapacity: answer = static_cast<zk_int32>(m_inputCapacity); break;
        case kOptionOutputCapacity: answer = static_cast<zk_int32>(m_outputCapacity); break;
        case kOptionAlwaysOne: answer = 1; break;
        case kOptionPrecreatedChannels: answer = m_precreated; break;
        case kOptionGrowChannels: answer = (m_flags & kFlagGrowChannels) != 0; break;
        case kOptionAnnounceAtOnce: answer = (m_flags & kFlagAnnounceAtOnce) != 0; break;
        case kOptionRecreateAttempts: return false;
        default: {
            zk_int32 level = 0, name = 0;
            bool control = false;
            if (!Win32UDPSocketDetail::SystemOption(id, &level, &name, &control)) return false;
            // Control commands can be set but not read back; the size of 0 says that nothing was
            // written.
            if (control) {
                *size = 0;
                return false;
            }
            zk_int32 length = static_cast<zk_int32>(*size);
            if (ws::getsockopt(m_socket, level, name, static_cast<char*>(value), &length) != 0) return false;
            *size = static_cast<zk_uint32>(length);
            return true;
        }
    }
    std::memcpy(value, &answer, 4);
    *size = 4;
    return true;
}

bool Win32UDPSocket::SetOption(zk_uint32 id, const void* value, zk_uint32* size) {
    Hold lock(m_mainLock);
    if (value == nullptr || size == nullptr || *size < 4) return false;
    // Creates the system socket if needed, so options can be set before Bind or Connect.
    if (!EnsureSocket()) return false;
    zk_int32 given = 0;
    std::memcpy(&given, value, 4);
    auto setFlag = [this](zk_uint16 flag, bool on) {
        if (on) m_flags |= flag;
        else m_flags &= static_cast<zk_uint16>(~flag);
    };
    switch (id) {
        case kOptionMaxMessageSize:
            *size = 4;
            // 0 is refused here because SetMaxMessageSize would take it as a request to free the
            // buffer.
            return given > 0 && SetMaxMessageSize(static_cast<zk_uint32>(given));
        case kOptionRetryBudget:
            *size = 4;
            // The budget is stored in 16 bits: 32767 is accepted and 32768 refused.
            if (given < -32768 || given > 32767) return false;
            m_retryBudget = static_cast<zk_int16>(given);
            return true;
        case kOptionUnreachableCountsAsSent: setFlag(kFlagUnreachableCountsAsSent, given != 0); break;
        // Takes effect on channels prepared or opened afterwards.
        case kOptionInputCapacity: m_inputCapacity = static_cast<zk_uint32>(given); break;
        case kOptionOutputCapacity: m_outputCapacity = static_cast<zk_uint32>(given); break;
        case kOptionAlwaysOne: return false;
        case kOptionPrecreatedChannels:
            if (given < 0) return false;
            // Used by Bind, so a change after binding adds no channels.
            m_precreated = given;
            break;
        case kOptionGrowChannels: setFlag(kFlagGrowChannels, given != 0); break;
        case kOptionRecreateAttempts: m_recreateAttempts = given; break;
        case kOptionAnnounceAtOnce: setFlag(kFlagAnnounceAtOnce, given != 0); break;
        default:
            // Saved after the system has taken it, so a refused option is not replayed by
            // Recreate.
            if (!ApplySystemOption(id, value, *size)) return false;
            return SaveOption(id, value, *size);
    }
    *size = 4;
    return true;
}

zk_uint32 Win32UDPSocket::GetRemoteAddress(zk_int32 index) {
    Hold lock(m_mainLock);
    return ValidIndex(index) ? GetAddressValue(m_channels[index]->GetPeer()) : 0;
}

zk_uint16 Win32UDPSocket::GetRemotePort(zk_int32 index) {
    Hold lock(m_mainLock);
    return ValidIndex(index) ? GetAddressPort(m_channels[index]->GetPeer()) : 0;
}

zk_uint32 Win32UDPSocket::GetLocalAddress(zk_int32) {
    Hold lock(m_mainLock);
    if (m_socket == ws::INVALID_SOCKET) return 0;
    // While the port is 0 the system is asked, and a successful answer is kept in m_local.
    if (m_local.sin_port == 0) {
        zk_int32 length = sizeof(m_local);
        if (ws::getsockname(m_socket, reinterpret_cast<ws::sockaddr*>(&m_local), &length) != 0) return 0;
    }
    return GetAddressValue(m_local);
}

zk_uint16 Win32UDPSocket::GetLocalPort(zk_int32 index) {
    Hold lock(m_mainLock);
    if (m_socket == ws::INVALID_SOCKET) return 0;
    // Called for its side effect of filling m_local; it takes the main lock a second time.
    GetLocalAddress(index);
    return GetAddressPort(m_local);
}

void Win32UDPSocket::SetUserData(zk_uint32 value) {
    Hold lock(m_mainLock);
    m_userData = value;
}

zk_uint32 Win32UDPSocket::GetUserData() {
    Hold lock(m_mainLock);
    return m_userData;
}

bool Win32UDPSocket::SetChannelUserData(zk_int32 index, zk_uint32 value) {
    Hold lock(m_mainLock);
    // A free channel is accepted too, unlike with ValidIndex; ReleaseChannel puts the value back
    // to 0.
    if (index < 0 || index >= static_cast<zk_int32>(m_channels.size()) || m_channels[index] == nullptr) return false;
    m_channels[index]->SetUserData(value);
    return true;
}

zk_uint32 Win32UDPSocket::GetChannelUserData(zk_int32 index) {
    Hold lock(m_mainLock);
    if (index < 0 || index >= static_cast<zk_int32>(m_channels.size()) || m_channels[index] == nullptr) return 0;
    return m_channels[index]->GetUserData();
}

zk_int32 Win32UDPSocket::GetOpenChannelCount() {
    // Free slots do not count: with four precreated channels and one peer the answer is 1.
    Hold streams(m_streamLock);
    zk_int32 count = 0;
    for (UDPChannel* channel : m_channels) {
        if (channel != nullptr && !channel->IsFree()) ++count;
    }
    return count;
}

bool Win32UDPSocket::AddressEquals(const ws::sockaddr_in& a, const ws::sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port && a.sin_family == b.sin_family;
}

zk_uint32 Win32UDPSocket::GetAddressValue(const ws::sockaddr_in& address) {
    return Win32UDPSocketDetail::HostOrder32(address.sin_addr.s_addr);
}

zk_uint16 Win32UDPSocket::GetAddressPort(const ws::sockaddr_in& address) {
    return Win32UDPSocketDetail::HostOrder16(address.sin_port);
}

zk_uint64 Win32UDPSocket::AddressKey(const ws::sockaddr_in& address) {
    // The raw address fills the low 32 bits and the port the 16 above: an address value of 1 with
    // a port value of 0x5000 gives 0x0000500000000001. Different pairs therefore cannot share a
    // key.
    return zk_uint64(address.sin_addr.s_addr) | (zk_uint64(address.sin_port) << 32);
}

}  // namespace ZKNWD
