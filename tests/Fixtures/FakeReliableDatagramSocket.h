// A reliable-datagram socket that records what it is sent: its stream takes as many bytes as the
// test allows, it reports its end when the test says, and it raises socket events on demand.
// Installed as the socket factory for the lifetime of a FakeDatagramNetwork. Header only.
#pragma once

#include <cstring>
#include <mutex>
#include <string>

#include "ClassLibrary/IO/ZKOutputStream.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKTest {

// What the fake socket saw; shared with the test, which may outlive the socket.
struct FakeDatagramLink {
    std::mutex mutex;
    std::string sent;              // every byte written to the connection, in order
    unsigned writable = 1u << 20;  // what the stream takes now
    bool alive = true;
    bool closed = false;           // Disconnect(-1) was called
    bool endsOnClose = true;       // false: the connection never reports its end
    bool deleted = false;
    int connectResult = 7;         // the handle Connect answers (-1: failure)
    unsigned connectAddress = 0;
    unsigned short connectPort = 0;
    unsigned option = 0, optionValue = 0;
    int streamsOut = 0;            // streams handed out and not yet released
    ZKNW::ZKSocketEventListener* listener = nullptr;

    std::string Sent() {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    void SetWritable(unsigned bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        writable = bytes;
    }
    void SetAlive(bool value) {
        std::lock_guard<std::mutex> lock(mutex);
        alive = value;
    }
    // Raises a socket event of that kind, as the protocol does when a connection fails or ends.
    void Raise(unsigned kind) {
        ZKNW::ZKSocketEventListener* target;
        {
            std::lock_guard<std::mutex> lock(mutex);
            target = listener;
        }
        ZKNW::ZKSocketEvent event{};
        event.type = kind;
        event.channel = connectResult;
        if (target != nullptr) target->OnSocketEvent(nullptr, &event);
    }
};

class FakeDatagramStream : public ZKIO::ZKOutputStream {
public:
    explicit FakeDatagramStream(FakeDatagramLink* link) : m_link(link) {}
    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return 0; }
    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        const zk_uint32 take = size < m_link->writable ? size : m_link->writable;
        m_link->sent.append(static_cast<const char*>(buffer), take);
        m_link->writable -= take;
        return take;
    }
    zk_uint32 GetWritableSize() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        return m_link->writable;
    }
    void Close() override {}
    void Flush() override {}
    bool IsOpen() override { return true; }
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32*, zk_uint32*) override { return false; }
    bool WriteExact(const void* buffer, zk_uint32 size) override { return Write(buffer, size) == size; }

private:
    FakeDatagramLink* m_link;
};

class FakeReliableDatagramSocket : public ZKNW::ZKSocket {
public:
    explicit FakeReliableDatagramSocket(FakeDatagramLink* link) : m_link(link), m_stream(link) {}
    ~FakeReliableDatagramSocket() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->deleted = true;
        m_link->listener = nullptr;
    }
    bool SetOption(zk_uint32 option, const void* value, zk_uint32* size) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        if (value == nullptr || size == nullptr || *size < 4) return false;
        m_link->option = option;
        std::memcpy(&m_link->optionValue, value, 4);
        *size = 4;
        return true;
    }
    bool GetOption(zk_uint32, void*, zk_uint32*) override { return false; }
    void SetEventListener(ZKNW::ZKSocketEventListener* listener, bool) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->listener = listener;
    }
    void SetEventCallback(ZKNW::ZKSocketEventCallback) override {}
    bool Bind(zk_uint32, zk_uint16) override { return true; }
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->connectAddress = address;
        m_link->connectPort = port;
        return m_link->connectResult;
    }
    ZKIO::ZKOutputStream* AcquireOutputStream(zk_int32 handle) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        if (handle != m_link->connectResult || m_link->closed) return nullptr;
        ++m_link->streamsOut;
        return &m_stream;
    }
    bool ReleaseOutputStream(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        --m_link->streamsOut;
        return true;
    }
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32) override { return nullptr; }
    ZKIO::ZKInputStream* GetInputStream(zk_int32) override { return nullptr; }
    ZKIO::ZKInputStream* AcquireInputStream(zk_int32) override { return nullptr; }
    bool ReleaseInputStream(zk_int32) override { return false; }
    bool Update() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        return m_link->alive;
    }
    bool Poll() override { return Update(); }
    bool Wait(zk_int32) override { return true; }
    bool Wake() override { return true; }
    bool IsConnected(zk_int32) override { return Update(); }
    bool Disconnect(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->closed = true;
        // A closed connection ends once the peer has acknowledged; the fake's peer has at once.
        if (m_link->endsOnClose) m_link->alive = false;
        return true;
    }
    zk_uint32 GetRemoteAddress(zk_int32) override { return m_link->connectAddress; }
    zk_uint16 GetRemotePort(zk_int32) override { return m_link->connectPort; }
    zk_uint16 GetRemotePortHigh(zk_int32) override { return 0; }
    zk_uint32 GetLocalAddress(zk_int32) override { return 0; }
    zk_uint16 GetLocalPort(zk_int32) override { return 0; }
    zk_uint16 GetLocalPortHigh(zk_int32) override { return 0; }
    zk_uint32 GetProtocolId() override { return ZKNW::kProtocolUdp; }
    zk_uint32 GetTypeFlags() override { return ZKNW::kSocketFlagsStream; }
    bool GetChannelStatistics(zk_int32, ZKNW::ZKSocketChannelStatistics*) override { return false; }
    const ZKNW::ZKSocketChannelStatistics* GetChannelStatisticsRecord(zk_int32) override { return nullptr; }
    bool SetCryptoListener(ZKNW::ZKSocketCryptoListener*, zk_uint32, zk_uint32, zk_uint32, zk_uint32) override {
        return false;
    }
    void RemoveCryptoListener() override {}
    void SetUserData(zk_uint32) override {}
    bool SetChannelUserData(zk_int32, zk_uint32) override { return false; }
    zk_uint32 GetUserData() override { return 0; }
    zk_uint32 GetChannelUserData(zk_int32) override { return 0; }
    zk_int32 GetOpenChannelCount() override { return 1; }

private:
    FakeDatagramLink* m_link;
    FakeDatagramStream m_stream;
};

// Installs a factory whose sockets report to one link; uninstalls it at the end.
class FakeDatagramNetwork {
public:
    FakeDatagramNetwork() { ZKNW::SetReliableDatagramFactory(&Make, &link); }
    ~FakeDatagramNetwork() { ZKNW::SetReliableDatagramFactory(nullptr, nullptr); }
    FakeDatagramNetwork(const FakeDatagramNetwork&) = delete;
    FakeDatagramNetwork& operator=(const FakeDatagramNetwork&) = delete;

    FakeDatagramLink link;

private:
    static ZKNW::ZKSocket* Make(void* context) {
        return new FakeReliableDatagramSocket(static_cast<FakeDatagramLink*>(context));
    }
};

}  // namespace ZKTest
