// The started client on the loopback request server, for the feature clients' tests: requests
// go out when Exchange runs and come back as the server's scripts say; pushes arrive as the
// server's message 800; callbacks are recorded with a copy of their record.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/WireWalker.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace FeatureClientTest {

using Marn2ClientLib::Marn2Vector;
using Marn2Sv::RequestStatusEntityBase;
using NetworkTest::Bytes;

inline Marn2Vector<zk_uint8> ByteVector(const std::string& text) {
    Marn2Vector<zk_uint8> bytes;
    bytes.assign(text.begin(), text.end());
    return bytes;
}

inline std::string Text(const Marn2Vector<zk_uint8>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::string Text(const ZKTX::ZKString& text) {
    return std::string(text.begin(), text.end());
}

// Refuses every block above its cap (0: every block).
class LimitedAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit LimitedAllocator(zk_size_t cap) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_cap(cap) {}
    void* Allocate(zk_size_t size) override { return size > m_cap ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size > m_cap ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }

private:
    zk_size_t m_cap;
};

// One call of a feature callback: its kind, a copy of the record and the size it was given.
struct Call {
    zk_int32 type;
    Bytes record;
    zk_uint32 size;

    zk_uint32 Word(size_t index) const {
        zk_uint32 value = 0;
        for (size_t i = 0; i < 4; ++i) value |= zk_uint32(record.at(index * 4 + i)) << (8 * i);
        return value;
    }
};

struct CallbackRecorder {
    std::vector<Call> calls;

    template <class CallbackType>
    Marn2ClientLib::FeatureCallback<CallbackType> Callback() {
        return Marn2ClientLib::FeatureCallback<CallbackType>::FromFunction(
            [this](CallbackType type, const void* record, zk_uint32 size) {
                const zk_uint8* bytes = static_cast<const zk_uint8*>(record);
                calls.push_back(Call{static_cast<zk_int32>(type), Bytes(bytes, bytes + size), size});
            });
    }
};

// The keys of a request body as "number:wire type" text ("1:0 2:0 3:2").
inline std::string Keys(const Bytes& body) {
    return WireWalker::Keys(body);
}

inline std::vector<WireWalker::Key> Walk(const Bytes& body) {
    std::vector<WireWalker::Key> keys;
    EXPECT_TRUE(WireWalker::Walk(body, &keys));
    return keys;
}

class FeatureClientFixture : public RPCSystemTest::RPCSystemFixture {
protected:
    ~FeatureClientFixture() override {
        for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    }
    // The client started on the game server; earlier log lines dropped.
    void StartServing() {
        Start();
        Pump();
        socket->output.flushed.clear();
        Lines();
    }
    // The client built and initialised without a game server: every send fails.
    void StartOffline() {
        client = RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(&system);
        ASSERT_TRUE(client->Initialize());
        Lines();
    }
    // Sends what is queued and lets the server answer.
    void Exchange() {
        Pump(2);
        server.Serve(*socket);
    }
    RequestStatusEntityBase*& Holder() {
        holders.push_back(nullptr);
        return holders.back();
    }
    // A push of the server (message 800 on the game connection).
    void Push(const Bytes& body) { Deliver(800, Bytes(4, 0), body); }
    // The payload of the only request the server received since the last call.
    Bytes OnlyRequest(zk_uint32 requestId) {
        EXPECT_EQ(1u, server.received.size());
        Bytes payload;
        if (!server.received.empty()) {
            EXPECT_EQ(requestId, server.received.back().messageId);
            payload = server.received.back().payload;
        }
        server.received.clear();
        return payload;
    }
    std::vector<std::u16string> Errors() { return Lines(ZKLG::ZKLogLevel::ERROR); }

    NetworkTest::LoopbackRequestServer server{[this](const Bytes& packet) {
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    std::deque<RequestStatusEntityBase*> holders;  // references stay valid as it grows
    CallbackRecorder recorder;
};

}  // namespace FeatureClientTest
