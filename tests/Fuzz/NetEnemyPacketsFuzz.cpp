// Hands arbitrary bytes to the enemy table's receivers as a member's packet, over one table that
// keeps its state across inputs: the first byte picks the type (mod 5: 20-24), the second the
// machine's part (bit 0: this machine is a guest; bits 1-2: the sender, member 1 the host, member
// 4 one without a network id; bit 3: a frame of the table runs afterwards, bits 4-5 its length;
// bit 6: the shared world ends and starts again first), the rest is the body at any size.
// Whatever arrives, nothing is read past the body; notices and refusals from anyone but the host
// change nothing; a state packet sends nothing; what the table sends has the packets' sizes (20:
// whole states, at most 8); the table never tracks more than its records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Network/Session/support/NetEnemyGameFake.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"

namespace NetEnemyPacketsFuzzDetail {

struct World {
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::NetEnemyGameFake game;
    NetEnemyManager manager{nullptr, GetSystemHeapAllocator()};
};

void Start(World& w, bool guest) {
    w.session.localPeer = NetSessionTestSupport::NetTestMember(guest ? 2 : 1);
    w.session.hostPeer = NetSessionTestSupport::NetTestMember(1);
    w.session.members = {NetSessionTestSupport::NetTestMember(2), NetSessionTestSupport::NetTestMember(3)};
    w.game.ownId = guest ? 0x0102 : NetEnemyManager::kWorldOwner;
    w.manager.MarkSessionStarted();
    w.manager.Update(0.0f);
}

World& Get() {
    static World* world = [] {
        World* w = new World();
        SetNetManagerRegistry(&w->registry);
        NetSessionTestSupport::InstallSessionManager(&w->session);
        NetSetEnemyGame(&w->game);
        w->game.memberIds = {{1, NetEnemyManager::kWorldOwner}, {2, 0x0102}, {3, 0x0203}};
        w->game.remotes = {{0x0203, {3.0f, 0.0f, 0.0f}}};
        for (zk_uint32 i = 0; i < 12; ++i) {
            NetSessionTestSupport::NetEnemyFakeEntry entry;
            entry.syncId = 500 + i % 10;  // two duplicates
            entry.hasCharacter = i % 3 != 0;
            entry.boundToWorldOwner = i % 4 == 1;
            entry.wideRange = i % 5 == 2;
            entry.position[0] = static_cast<zk_float32>(i) * 8.0f;
            entry.sendable = i % 6 != 5;
            w->game.entries.push_back(entry);
        }
        if (!w->manager.Initialize()) std::abort();
        Start(*w, false);
        return w;
    }();
    return *world;
}

struct Snapshot {
    std::vector<NetEnemyRecord> records;
    std::vector<NetEnemyAiValues> ai;
    std::vector<zk_int32> modes;
};

Snapshot Take(World& w) {
    Snapshot out;
    for (zk_int32 i = 0; i < NetEnemyManager::kRecordCount; ++i)
        out.records.push_back(*w.manager.GetRecord(i));
    for (const auto& entry : w.game.entries) {
        out.ai.push_back(entry.ai);
        out.modes.push_back(entry.controlMode);
    }
    return out;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    for (size_t i = 0; i < a.records.size(); ++i) {
        const NetEnemyRecord& x = a.records[i];
        const NetEnemyRecord& y = b.records[i];
        if (x.owner != y.owner || x.previousOwner != y.previousOwner || x.flags != y.flags ||
            x.timer != y.timer)
            return false;
    }
    for (size_t i = 0; i < a.ai.size(); ++i)
        if (std::memcmp(a.ai[i].flagBlock, b.ai[i].flagBlock, sizeof a.ai[i].flagBlock) != 0 ||
            a.ai[i].data1 != b.ai[i].data1 || a.ai[i].data2 != b.ai[i].data2 ||
            a.ai[i].group1 != b.ai[i].group1 || a.ai[i].group2 != b.ai[i].group2 || a.modes[i] != b.modes[i])
            return false;
    return true;
}

void CheckSent(const World& w) {
    for (const auto& sent : w.session.sent) {
        const size_t n = sent.body.size();
        switch (sent.type) {
            case 20:
                if (n == 0 || n % 20 != 0 || n > 160) std::abort();
                break;
            case 21:
            case 22:
                if (n != 4) std::abort();
                break;
            case 23:
                if (n != 24) std::abort();
                break;
            case 24:
                if (n != 2) std::abort();
                break;
            default:
                std::abort();
        }
    }
}

}  // namespace NetEnemyPacketsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetEnemyPacketsFuzzDetail;
    if (size < 2) return 0;
    World& world = Get();
    const zk_uint8 type = static_cast<zk_uint8>(20 + data[0] % 5);
    const bool guest = (data[1] & 1) != 0;
    const zk_uint64 from = 1 + ((data[1] >> 1) & 3);
    const bool wasGuest = world.session.localPeer == NetSessionTestSupport::NetTestMember(2);
    if ((data[1] & 0x40) != 0 || guest != wasGuest) {
        world.manager.Reset();
        Start(world, guest);
    }
    if (world.manager.GetEnemyCount() > NetEnemyManager::kRecordCount) std::abort();
    // A copy of exactly the body's size, so a read past it is a read past an allocation.
    const std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    world.session.sent.clear();
    const Snapshot before = Take(world);
    NetPacketReceiver* receiver = world.session.FindReceiver(type);
    if (receiver == nullptr) std::abort();
    receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()),
                              NetSessionTestSupport::NetTestMember(from));
    if ((type == 22 || type == 24) && from != 1 && !Same(before, Take(world))) std::abort();
    if (from == 4 && !Same(before, Take(world))) std::abort();
    if (type == 20 && !world.session.sent.empty()) std::abort();
    CheckSent(world);
    if ((data[1] & 0x08) != 0) {
        world.session.sent.clear();
        world.manager.Update(0.03f * static_cast<zk_float32>(1 + ((data[1] >> 4) & 3)));
        CheckSent(world);
    }
    if (world.manager.GetEnemyCount() > NetEnemyManager::kRecordCount) std::abort();
    return 0;
}
