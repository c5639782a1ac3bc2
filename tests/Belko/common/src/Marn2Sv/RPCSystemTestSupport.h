// A remote-call system stepped by the test (no background thread) with its game connection on the
// recording datagram socket: the test reads what the client sent and delivers server messages.
#pragma once

#include <cstring>
#include <new>
#include <vector>

#include "Belko/common/src/Communication/RequestSystem.h"
#include "Belko/common/src/Communication/UDPConnectionManager.h"
#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/RecordingCSSocket.h"
#include "Network/Loopback/WireBuilders.h"

namespace RPCSystemTest {

using NetworkTest::Bytes;

// A request message the client sent: message id, request header, payload.
struct SentRequest {
    zk_uint32 messageId;
    Bytes header;
    Bytes payload;
};

template <class T, class... Args>
T* NewOnMain(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), Marn2ClientLib::GetMainAllocator());
    return ::new (block) T(static_cast<Args&&>(args)...);
}

template <class T, class... Args>
T* NewStatus(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), Belko::System::GetClientAllocator());
    T* status = ::new (block) T(static_cast<Args&&>(args)...);
    status->AddRef();  // the test's own reference
    return status;
}

// A response body: the 16-byte big-endian header, extra header bytes, then the payload.
inline Bytes ResponseBody(zk_uint32 result, zk_uint32 detail, zk_uint32 lifetime, const Bytes& extra,
                          const Bytes& payload) {
    Bytes body;
    NetworkTest::PutU32(body, result);
    NetworkTest::PutU32(body, detail);
    NetworkTest::PutU32(body, lifetime);
    NetworkTest::PutU32(body, static_cast<zk_uint32>(extra.size()));
    body.insert(body.end(), extra.begin(), extra.end());
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

inline Bytes IdBytes(zk_uint32 id) {
    Bytes b(4);
    std::memcpy(b.data(), &id, 4);
    return b;
}

class RPCSystemFixture : public NetworkTest::NetworkFixture {
protected:
    // The disk store needs the default disk device, which whichever test registers it first leaves
    // behind for the rest of the process: off unless a test turns it on, so no result depends on
    // the order the tests run in.
    RPCSystemFixture() : system(*NewOnMain<Marn2Sv::RPCSystemImpl>(false)) { system.GetRequestCache().SetDiskCapacity(0); }
    // The client, once started, owns the system.
    ~RPCSystemFixture() override {
        if (client != nullptr) {
            Marn2ClientLib::DestroyClient(client);
        } else {
            system.Finalize();
            Marn2Sv::RPCSystemImpl* owned = &system;
            ZKKR::DeleteObject(owned, Marn2ClientLib::GetMainAllocator());
        }
    }

    // The client library's start-up over the unthreaded system: the library set up, the client
    // made over the system (which it then owns) and initialised, which registers its push
    // dispatch; then the game server, here on the recording socket.
    void Start() {
        ASSERT_TRUE(Marn2ClientLib::InitializeClientLibrary(false));
        client = NewOnMain<Marn2ClientLib::Marn2ClientImpl>(&system);
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->Initialize());
        const zk_uint8 key[16] = {};
        ASSERT_TRUE(system.ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        ASSERT_TRUE(system.IsConnectedToGameServer());
    }
    Marn2ClientLib::RequestManager& Manager() { return client->GetRequestManager(); }
    // Runs rounds until the scheduler has settled (tasks run, queued packets sent).
    zk_int32 Round() { return system.RunRound(idle, busyRounds); }
    void Pump(int rounds = 3) {
        for (int i = 0; i < rounds; ++i) system.Update(true);
    }
    // Whole request messages sent so far (one packet each here), taken from the socket.
    std::vector<SentRequest> TakeSent() {
        std::vector<SentRequest> sent;
        for (const Bytes& packet : socket->output.flushed) {
            const Bytes m = NetworkTest::PacketBody(packet);
            if (m.size() < 8) continue;
            const zk_uint32 h = NetworkTest::GetU32(m.data());
            if (h < 8 || h > m.size()) continue;
            sent.push_back(SentRequest{NetworkTest::GetU32(m.data() + 4), Bytes(m.begin() + 8, m.begin() + h),
                                       Bytes(m.begin() + h, m.end())});
        }
        socket->output.flushed.clear();
        return sent;
    }
    // Delivers one server message in a single packet.
    void Deliver(zk_uint32 messageId, const Bytes& header, const Bytes& payload) {
        const Bytes message = NetworkTest::MakeRequestMessage(messageId, header, payload);
        const Bytes packet = NetworkTest::MakePacket(++transferId, static_cast<zk_uint32>(message.size()), 0, message);
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }
    void AdvanceSeconds(zk_uint64 seconds) { clock.AdvanceMilliseconds(seconds * 1000); }

    NetworkTest::RecordingSocketFactory factory;
    Marn2Sv::RPCSystemImpl& system;
    Marn2ClientLib::Marn2ClientImpl* client = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    bool idle = true;
    zk_int32 busyRounds = 0;
    zk_uint16 transferId = 100;
};

}  // namespace RPCSystemTest
