// Hands arbitrary bytes to what the enemy generators read from outside. The first byte selects
// (modulo 4):
//   0 a peer's packet: the second byte is the packet type (77-81 are the generators', any other
//     is ignored), the third picks the sender (modulo 3: the session host, the bound world's owner,
//     a stranger), the rest is the payload at any size, through EnemyGeneratorPacketCtrl::Receive;
//   1 a saved dead-counter block (the rest, at any size) through LoadBlock;
//   2 a host's block through StoreVisitEntry, then counted in as a guest;
//   3 a host's record transfer items through ImportRecords (ReadTransfer per 52-byte item).
// The world is a game in play with one block of eight generators on the group's bound map. A
// block is taken only when its count is at most 256 and its ids ascend; every look-up of a taken
// block finds its ids, and its copy gives back what was read. Nothing crashes or reads outside
// the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/AppLog.h"

namespace EnemyGeneratorPersistenceFuzzDetail {

constexpr zk_int32 kSlot = 3;
constexpr zk_int32 kMapId = 0x0A0B0000;
const ZKJT::JTPlayerDataHandle kPeers[3] = {NetSessionTestSupport::NetTestMember(1), NetSessionTestSupport::NetTestMember(7), NetSessionTestSupport::NetTestMember(9)};

struct World {
    GameManagerImp* game = nullptr;
    EnemyGeneratorTestWorld::World* generators = nullptr;
    NetRegistryStandIn* registry = nullptr;
    NetSessionTestSupport::NetSessionManagerFake* session = nullptr;
    NetSummonManager* summons = nullptr;
};

World& Get() {
    static World world = [] {
        AppLog::SetEnabled(false);
        World w;
        w.game = FuzzGameInPlay::Start();
        w.generators = new EnemyGeneratorTestWorld::World(w.game, false);
        std::vector<EnemyGeneratorTestWorld::GeneratorSpec> specs;
        for (zk_uint32 id = 1; id <= 8; ++id) specs.push_back(EnemyGeneratorTestWorld::At(id * 3, 1.0f * id));
        w.generators->AddArea(kSlot, kMapId, specs);
        w.generators->Manager()->CreateBlock(kSlot);
        w.registry = new NetRegistryStandIn();
        w.session = new NetSessionTestSupport::NetSessionManagerFake();
        w.summons = new NetSummonManager(nullptr, nullptr);
        NetSummonTestSupport::BindWatchedMap(*w.summons, kMapId);
        w.registry->summons = w.summons;
        w.session->localPeer = NetSessionTestSupport::NetTestMember(3);
        w.session->hostPeer = kPeers[0];
        SetNetManagerRegistry(w.registry);
        NetSessionTestSupport::InstallSessionManager(w.session);
        return w;
    }();
    return world;
}

// A taken block holds ascending ids within its count, each of which a look-up finds.
void CheckBlock(const EnemyGeneratorDeadCounter::Block& block, const EnemyGeneratorDeadCounter& counter,
                zk_int32 slot) {
    if (block.count > EnemyGeneratorDeadCounter::kEntryCount) std::abort();
    for (zk_uint32 i = 0; i < block.count; ++i) {
        if (block.ids[i] == 0 || (i > 0 && block.ids[i] <= block.ids[i - 1])) std::abort();
        if (counter.GetCount(slot, block.ids[i]) != block.counts[i]) std::abort();
    }
}

void Packet(World& w, const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const zk_uint8 type = data[0];
    const ZKJT::JTPlayerDataHandle sender = kPeers[data[1] % 3];
    // An exact-size copy, so the sanitizers see a read past the payload.
    std::vector<zk_uint8> payload(data + 2, data + size);
    w.generators->Manager()->GetPacketCtrl()->Receive(type, payload.data(), payload.size(), sender);
}

void Saved(const std::uint8_t* data, std::size_t size) {
    EnemyGeneratorDeadCounter counter;
    const EnemyGeneratorDeadCounter::LoadResult result = counter.LoadBlock(data, size);
    if (result != EnemyGeneratorDeadCounter::LoadResult::Loaded) return;
    const EnemyGeneratorDeadCounter::Block* block = counter.GetBlock(kSlot);
    if (block == nullptr) std::abort();
    CheckBlock(*block, counter, kSlot);
    zk_uint8 copy[EnemyGeneratorDeadCounter::kBlockSize];
    if (!counter.CopyBlock(copy, block->mapId)) std::abort();
    // Everything but the ten padding bytes comes back as it was read.
    if (std::memcmp(copy, data, 6) != 0 || std::memcmp(copy + 16, data + 16, sizeof(copy) - 16) != 0) std::abort();
    // The block's table merges in without breaking the order.
    const EnemyGeneratorAreaCtrl* area = Get().generators->Manager()->GetAreaCtrlAt(kSlot);
    if (area != nullptr) {
        counter.BuildTable(block->mapId, &area->GetGeneratorTable());
        CheckBlock(*block, counter, kSlot);
    }
    counter.ClearTransientBits(block->mapId);
}

void Guest(World& w, const std::uint8_t* data, std::size_t size) {
    EnemyGeneratorDeadCounter counter;
    if (counter.StoreVisitEntry(data, size) != EnemyGeneratorDeadCounter::LoadResult::Loaded) return;
    w.game->SetMultiplayFlag(true);
    counter.BindGuestMap();
    const EnemyGeneratorDeadCounter::Block* block = counter.GetBlock(kSlot);
    if (block != &counter.GetGuestBlock()) std::abort();
    CheckBlock(*block, counter, kSlot);
    for (zk_uint32 i = 0; i < block->count; ++i) counter.Increment(kSlot, block->ids[i]);
    w.game->SetMultiplayFlag(false);
}

void Transfer(World& w, const std::uint8_t* data, std::size_t size) {
    EnemyGeneratorAreaChrStatus* block = w.generators->Manager()->GetBlockAt(kSlot);
    if (block == nullptr) return;
    std::vector<zk_uint8> items(data, data + size);
    block->ImportRecords(items.empty() ? nullptr : items.data(), items.size());
    std::vector<zk_uint8> out;
    block->ExportRecords(&out);
}

}  // namespace EnemyGeneratorPersistenceFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EnemyGeneratorPersistenceFuzzDetail;
    World& w = Get();
    if (size == 0) return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    switch (data[0] % 4) {
    case 0:
        Packet(w, rest, restSize);
        break;
    case 1:
        Saved(rest, restSize);
        break;
    case 2:
        Guest(w, rest, restSize);
        break;
    default:
        Transfer(w, rest, restSize);
        break;
    }
    return 0;
}
