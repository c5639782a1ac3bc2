// Started clients that meet through one loopback world on the in-process path: each has its own
// unthreaded remote-call system on a recording socket and its own stage-2 request server, attached
// to the shared in-process server as its player. Exchange lets every client send and every server
// answer, so that the pushes of one client's request reach the others.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Network/Loopback/LoopbackInProcessServer.h"
#include "Network/Loopback/NetworkTestSupport.h"

namespace LoopbackWorldClientsTest {

using Marn2ClientLib::Marn2Vector;
using Marn2Sv::RequestStatusEntityBase;
using NetworkTest::Bytes;

class WorldClient {
public:
    WorldClient(NetworkTest::RecordingSocketFactory& factory, NetworkTest::LoopbackInProcessServer& hub,
                zk_uint32 playerId, const std::string& userId)
        : playerId(playerId), hub(hub), system(*RPCSystemTest::NewOnMain<Marn2Sv::RPCSystemImpl>(false)) {
        system.GetRequestCache().SetDiskCapacity(0);
        EXPECT_TRUE(Marn2ClientLib::InitializeClientLibrary(false));
        client = RPCSystemTest::NewOnMain<Marn2ClientLib::Marn2ClientImpl>(&system);
        EXPECT_TRUE(client->Initialize());
        const zk_uint8 key[16] = {};
        EXPECT_TRUE(system.ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
        socket = factory.made.back();
        socket->Raise(0, 0, 0x7F000001u, 4000);
        EXPECT_TRUE(system.IsConnectedToGameServer());
        system.SetLoggedIn(playerId);
        Pump(3);
        socket->output.flushed.clear();
        hub.Attach(server, playerId, userId);
    }
    ~WorldClient() {
        hub.Detach(playerId);
        for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
        Marn2ClientLib::DestroyClient(client);
    }
    WorldClient(const WorldClient&) = delete;
    WorldClient& operator=(const WorldClient&) = delete;

    void Pump(int rounds = 2) {
        for (int i = 0; i < rounds; ++i) system.Update(true);
    }
    // A fresh status handle of this client, kept until the client goes.
    RequestStatusEntityBase*& Holder() {
        holders.push_back(nullptr);
        return holders.back();
    }
    RequestStatusEntityBase* Last() { return holders.back(); }

    const zk_uint32 playerId;
    NetworkTest::LoopbackInProcessServer& hub;
    Marn2Sv::RPCSystemImpl& system;
    Marn2ClientLib::Marn2ClientImpl* client = nullptr;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    NetworkTest::LoopbackRequestServer server{[this](const Bytes& packet) {
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    std::deque<RequestStatusEntityBase*> holders;
};

class WorldClientsFixture : public NetworkTest::NetworkFixture {
protected:
    explicit WorldClientsFixture(zk_uint32 seed = 1) : world(seed), hub(world) {}
    ~WorldClientsFixture() override {
        clients.clear();
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    }

    WorldClient& AddClient(zk_uint32 playerId, const std::string& userId) {
        clients.push_back(std::make_unique<WorldClient>(factory, hub, playerId, userId));
        return *clients.back();
    }
    // Every client sends what is queued, every server answers; then the clients take the answers
    // and pushes in.
    void Exchange(int rounds = 1) {
        for (int i = 0; i < rounds; ++i) {
            for (auto& c : clients) c->Pump();
            for (auto& c : clients) c->server.Serve(*c->socket);
            for (auto& c : clients) c->Pump();
        }
    }

    NetworkTest::RecordingSocketFactory factory;
    NetworkTest::LoopbackWorld world;
    NetworkTest::LoopbackInProcessServer hub;
    std::vector<std::unique_ptr<WorldClient>> clients;
};

}  // namespace LoopbackWorldClientsTest
