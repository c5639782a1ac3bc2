// The class library's TCP stream socket (one channel), its two buffered streams and its
// listening socket. Sockets are non-blocking once opened and move bytes in Update; one thread
// owns a socket. Stream buffers have the size of the system's own socket buffers and are taken
// from the network allocator on first use.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"
#include "ClassLibrary/Network/ZKServerSocket.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

// A fixed-capacity byte buffer with a read and a write index, on the network allocator.
struct Win32TCPStreamBuffer {
    ZKKR::ZKAllocator* allocator = nullptr;
    zk_uint8* storage = nullptr;
    zk_uint32 capacity = 0;
    zk_uint32 readIndex = 0;
    zk_uint32 writeIndex = 0;

    zk_uint32 GetUnread() const { return writeIndex - readIndex; }
    // Moves the unread bytes to the front.
    void Compact();
    // Allocates the storage on first use; false when that fails.
    bool EnsureStorage();
    void Release();
};

class Win32TCPInputStream : public ZKIO::ZKPseudoAsyncInputStream {
public:
    Win32TCPInputStream() = default;
    ~Win32TCPInputStream() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return m_buffer.GetUnread() > 0; }
    zk_uint32 GetRemainingSize() override { return m_buffer.GetUnread(); }
    zk_uint64 Skip(zk_uint64 count) override;
    // Forgets the socket and releases the storage.
    void Close() override;
    bool IsOpen() override { return m_socket != -1; }

    // Sized by the socket's receive buffer (8192 when it cannot be read). False when already
    // attached, without a network allocator, or for a size of 0.
    bool Attach(zk_int32 socket);
    // Back to unattached: no socket, no storage, no allocator.
    void Reset();
    // One receive into the free room: true when bytes arrived. The peer's end or a hard error
    // makes the stream forget its socket.
    bool Receive();

private:
    Win32TCPStreamBuffer m_buffer;
    zk_int32 m_socket = -1;
    zk_int32 m_error = 0;
};

class Win32TCPOutputStream : public ZKIO::ZKPseudoAsyncOutputStream {
public:
    Win32TCPOutputStream() = default;
    ~Win32TCPOutputStream() override;

    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    // Takes what fits (possibly less than size); the bytes leave at the socket's update or a flush.
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override;
    // Flushes, releases the storage and forgets the socket.
    void Close() override;
    // Sends until the buffer is empty, the system takes nothing, or the socket is gone.
    void Flush() override;
    bool IsOpen() override { return m_socket != -1; }

    bool Attach(zk_int32 socket);
    void Reset();
    // One send of the unsent bytes: true when some left. A hard error makes the stream forget
    // its socket.
    bool Send();
    bool HasUnsent() const { return m_buffer.GetUnread() > 0; }
    zk_uint32 GetUnsent() const { return m_buffer.GetUnread(); }

private:
    Win32TCPStreamBuffer m_buffer;
    zk_int32 m_socket = -1;
    zk_int32 m_error = 0;
};

class Win32TCPSocket : public ZKNW::ZKSocket {
public:
    // Seconds a connect may take before the update abandons it; every constructor sets it.
    static zk_uint32 s_connectTimeoutSeconds;

    Win32TCPSocket();
    // A connection accepted by a listening socket: opened on it and connected at once. Peer in
    // host order.
    Win32TCPSocket(zk_int32 accepted, zk_uint32 peerAddress, zk_uint16 peerPort);
    ~Win32TCPSocket() override;

    bool Bind(zk_uint32 address, zk_uint16 port) override;
    // 0 when connected or connecting, -1 otherwise (address or port 0 without touching anything).
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override;
    // Sends what is buffered (while the link holds, 10 s at most), shuts the sending side and
    // waits in the closing state for the peer's end.
    bool Disconnect(zk_int32 index) override;
    bool IsConnected(zk_int32) override { return m_connected; }
    bool Update() override;
    bool Poll() override { return false; }
    bool Wait(zk_int32) override { return false; }
    bool Wake() override { return false; }
    ZKIO::ZKInputStream* GetInputStream(zk_int32 index) override { return index == 0 ? &m_input : nullptr; }
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32 index) override { return index == 0 ? &m_output : nullptr; }
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32 index) override { return GetInputStream(index); }
    bool ReleaseInputStream(zk_int32) override { return true; }
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 index) override { return GetOutputStream(index); }
    bool ReleaseOutputStream(zk_int32) override;
    void SetEventListener(ZKNW::ZKSocketEventListener*, bool) override {}
    void SetEventCallback(ZKNW::ZKSocketEventCallback) override {}
    bool GetOption(zk_uint32 id, void* value, zk_uint32* size) override;
    bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) override;
    zk_uint32 GetRemoteAddress(zk_int32 index) override { return index == 0 || index == 1 ? m_peerAddress : 0; }
    zk_uint16 GetRemotePort(zk_int32 index) override { return index == 0 || index == 1 ? m_peerPort : 0; }
    zk_uint16 GetRemotePortHigh(zk_int32) override { return 0; }
    zk_uint32 GetLocalAddress(zk_int32 index) override;
    zk_uint16 GetLocalPort(zk_int32 index) override;
    zk_uint16 GetLocalPortHigh(zk_int32) override { return 0; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolTcp; }
    zk_uint32 GetTypeFlags() override { return ZKNW::kSocketFlagsStream; }
    bool GetChannelStatistics(zk_int32, ZKNW::ZKSocketChannelStatistics*) override { return false; }
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32) override { return nullptr; }
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) override {
        return true;
    }
    void RemoveCryptoListener() override {}
    void SetUserData(zk_uint32 value) override { m_userData = value; }
    bool SetChannelUserData(zk_int32, zk_uint32) override { return false; }
    zk_uint32 GetUserData() override { return m_userData; }
    zk_uint32 GetChannelUserData(zk_int32) override { return 0; }
    zk_int32 GetOpenChannelCount() override { return 0; }

    bool IsClosing() const { return m_closing; }
    bool IsOpened() const { return m_opened; }
    // The system socket (-1 none), for waiting on it from outside.
    zk_int32 GetSocketHandle() const { return m_socket; }
    // Disconnects, then closes the socket and its event.
    void Close();

private:
    bool Open(zk_int32 accepted);
    void CloseAll();
    void RefreshLocal();

    zk_int32 m_socket = -1;
    zk_int32 m_event = -1;
    zk_uint32 m_peerAddress = 0;
    zk_uint16 m_peerPort = 0;
    zk_uint32 m_localAddress = 0;
    zk_uint16 m_localPort = 0;
    bool m_connected = false;
    bool m_closing = false;
    bool m_opened = false;
    Win32TCPInputStream m_input;
    Win32TCPOutputStream m_output;
    zk_uint64 m_connectDeadline = 0;
    zk_uint32 m_userData = 0;
};

class Win32TCPServerSocket : public ZKNW::ZKServerSocket {
public:
    ~Win32TCPServerSocket() override;
    bool Listen(zk_uint16 port, zk_uint32 address, zk_int32 backlog) override;
    bool IsListening() override { return m_listening; }
    void Close() override;
    ZKNW::ZKSocket* Accept() override;
    zk_uint32 GetLocalAddress() override;
    zk_uint16 GetLocalPort() override;
    bool GetOption(zk_uint32 id, void* value, zk_uint32* size) override;
    bool SetOption(zk_uint32 id, const void* value, zk_uint32* size) override;

private:
    zk_int32 m_socket = -1;
    zk_int32 m_event = -1;
    zk_uint32 m_localAddress = 0;
    zk_uint16 m_localPort = 0;
    bool m_listening = false;
};

}  // namespace ZKNWD
