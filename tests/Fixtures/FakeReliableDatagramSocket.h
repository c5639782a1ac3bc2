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
    bool closed = false;           // Close(-1) was called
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
        if (target != nullptr) target->OnSocketEvent(ZKNW::ZKSocketEvent{connectResult, kind});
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

class FakeReliableDatagramSocket : public ZKNWD::KWDPSocket {
public:
    explicit FakeReliableDatagramSocket(FakeDatagramLink* link) : m_link(link), m_stream(link) {}
    ~FakeReliableDatagramSocket() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->deleted = true;
        m_link->listener = nullptr;
    }
    bool SetOption(zk_uint32 option, zk_uint32 value, zk_uint32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->option = option;
        m_link->optionValue = value;
        return true;
    }
    void SetEventListener(ZKNW::ZKSocketEventListener* listener, zk_uint32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->listener = listener;
    }
    zk_int32 Connect(zk_uint32 address, zk_uint16 port) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->connectAddress = address;
        m_link->connectPort = port;
        return m_link->connectResult;
    }
    ZKIO::ZKOutputStream* GetOutputStream(zk_int32 handle) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        if (handle != m_link->connectResult || m_link->closed) return nullptr;
        ++m_link->streamsOut;
        return &m_stream;
    }
    void ReleaseOutputStream(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        --m_link->streamsOut;
    }
    bool IsAlive() override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        return m_link->alive;
    }
    void Close(zk_int32) override {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->closed = true;
        // A closed connection ends once the peer has acknowledged; the fake's peer has at once.
        if (m_link->endsOnClose) m_link->alive = false;
    }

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
    static ZKNWD::KWDPSocket* Make(void* context) {
        return new FakeReliableDatagramSocket(static_cast<FakeDatagramLink*>(context));
    }
};

}  // namespace ZKTest
