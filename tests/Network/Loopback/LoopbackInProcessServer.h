// The loopback game server on the in-process path: each client's stage-2 request server answers
// through the handlers over one shared world, as the authenticated player it was attached as, and
// the pushes of an answer go at once to the connected target players under request 800. Two
// clients attached to one of these meet through its world.
#pragma once

#include <map>
#include <string>

#include "Network/Loopback/LoopbackHandlers.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace NetworkTest {

class LoopbackInProcessServer {
public:
    explicit LoopbackInProcessServer(LoopbackWorld& world) : world(world) {}
    LoopbackInProcessServer(const LoopbackInProcessServer&) = delete;
    LoopbackInProcessServer& operator=(const LoopbackInProcessServer&) = delete;
    ~LoopbackInProcessServer() {
        for (auto& entry : m_servers) entry.second->handler = nullptr;
    }

    // The client behind server is the player: joined in the world, its requests answered by the
    // handlers (ids with a fixed script of the server keep the script).
    void Attach(LoopbackRequestServer& server, uint32_t playerId, const std::string& userId = std::string()) {
        world.Join(playerId, userId);
        m_servers[playerId] = &server;
        server.handler = [this, playerId](const LoopbackRequestServer::Request& request,
                                          LoopbackRequestServer::Script* script) {
            const LoopbackReply reply = LoopbackHandlers::Handle(world, playerId, request.messageId, request.payload);
            script->result = reply.result;
            script->detail = reply.detail;
            script->body = reply.body;
            script->delayRounds = reply.delayRounds;
            script->noReply = !reply.answer;
            for (const LoopbackPush& push : reply.pushes) Push(push);
            return true;
        };
    }
    void Detach(uint32_t playerId) {
        auto found = m_servers.find(playerId);
        if (found == m_servers.end()) return;
        found->second->handler = nullptr;
        m_servers.erase(found);
        world.Leave(playerId);
    }

    // Delivers a push to its target now when connected; recorded in the world either way.
    bool Push(const LoopbackPush& push) {
        auto found = m_servers.find(push.targetPlayerId);
        const bool delivered = found != m_servers.end();
        world.RecordPush(push.targetPlayerId, push.pushId, push.body, delivered);
        if (delivered) found->second->Inject(800, push.body);
        return delivered;
    }

    LoopbackWorld& world;

private:
    std::map<uint32_t, LoopbackRequestServer*> m_servers;
};

}  // namespace NetworkTest
