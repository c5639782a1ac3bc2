// A real enemy table put into a chosen state for tests of the game code that asks it who drives an
// enemy. Build makes it a guest's table (local member 1 with id 0x0101, host member 2) over its own
// session fake and game fake, then takes each listed enemy through the packets that give it its
// ownership: remote (the host handed it to member 3), owned here (claimed and confirmed) or claimed
// here (the claim not yet confirmed). The game fake stays installed while the object lives; the
// registry's session slot is the test's again once Build returns.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Network/Session/support/NetEnemyGameFake.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"

namespace NetSessionTestSupport {

class NetEnemyTestTable {
public:
    enum Ownership { kRemote, kOwnedHere, kClaimedHere };
    struct Enemy {
        zk_uint16 id = 0;
        Ownership ownership = kRemote;
    };
    static constexpr zk_int16 kOwnId = 0x0101;
    static constexpr zk_int16 kRemoteId = 0x0303;

    NetEnemyTestTable() : manager(nullptr, GetSystemHeapAllocator()) {}
    ~NetEnemyTestTable() {
        if (NetGetEnemyGame() == &game) NetSetEnemyGame(nullptr);
    }
    NetEnemyTestTable(const NetEnemyTestTable&) = delete;
    NetEnemyTestTable& operator=(const NetEnemyTestTable&) = delete;

    // Replaces the table with the listed enemies; any other id is untracked.
    void Build(const std::vector<Enemy>& enemies) {
        NetManagerRegistry* registry = GetNetManagerRegistry();
        NetRegistryStandIn own;
        if (registry == nullptr) {
            SetNetManagerRegistry(&own);
            registry = &own;
        }
        INetSessionManager* saved = registry->sessionManager;
        registry->sessionManager = &session;
        manager.Finalize();
        session.receivers.clear();
        session.localPeer = NetTestMember(1);
        session.hostPeer = NetTestMember(2);
        game.ownId = kOwnId;
        game.memberIds = {{1, kOwnId}, {2, NetEnemyManager::kWorldOwner}, {3, kRemoteId}};
        game.entries.clear();
        for (const Enemy& enemy : enemies) {
            NetEnemyFakeEntry entry;
            entry.syncId = enemy.id;
            game.entries.push_back(entry);
        }
        NetSetEnemyGame(&game);
        manager.Initialize();
        manager.MarkSessionStarted();
        manager.Update(0.0f);
        for (const Enemy& enemy : enemies) {
            const zk_int32 index = manager.FindIndex(enemy.id);
            if (index < 0) continue;
            if (enemy.ownership == kRemote) {
                Notice(index, kRemoteId);
                continue;
            }
            manager.RequestOwnership(index, NetEnemyManager::kNoOwner);
            if (enemy.ownership == kOwnedHere) Notice(index, kOwnId);
        }
        registry->sessionManager = saved;
        if (registry == &own) SetNetManagerRegistry(nullptr);
    }

    NetEnemyManager manager;
    NetEnemyGameFake game;
    NetSessionManagerFake session;

private:
    void Notice(zk_int32 index, zk_int16 owner) {
        const zk_uint8 body[4] = {static_cast<zk_uint8>(owner), static_cast<zk_uint8>(owner >> 8),
                                  static_cast<zk_uint8>(index), 0};
        manager.OnReceivePacket(22, body, 4, session.hostPeer);
    }
};

}  // namespace NetSessionTestSupport
