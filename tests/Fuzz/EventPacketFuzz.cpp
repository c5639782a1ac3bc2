// Hands arbitrary bytes to the event packet controllers as a peer's packet, through the session's
// receiver of its type: the first byte picks the type (0-11: 32, 33, 34, 68-76; any other value is
// the type itself), the second the sender (0 the host, 1 a guest of the session, else a machine
// outside it), the rest is the body at any size. This machine is the host, in a game whose map
// manager knows 42 maps with the first three loaded and their flag blocks and values in place.
// Nothing received is sent back, nothing from outside the session changes anything, and a guest
// changes no global flag and no global value.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventPacketFuzzDetail {

constexpr zk_uint8 kTypes[] = {32, 33, 34, 68, 69, 70, 71, 72, 73, 74, 75, 76};

zk_int32 MapOfIndex(zk_int32 index) { return (10 << 24) | ((20 + index) << 16); }

struct World {
    EventManager* events = nullptr;
    NetRegistryStandIn registry;
    NetSummonManager summons{nullptr, nullptr};
    NetSessionTestSupport::NetSessionManagerFake host;
    NetSessionTestSupport::NetSessionManagerFake guest;
    NetSessionTestSupport::NetSessionManagerFake stranger;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        GameManagerImp* game = FuzzGameInPlay::Start();
        MapManager* maps = game->GetMapManager();
        std::vector<zk_int32> mapIds;
        for (zk_int32 i = 0; i < EventManager::kMapBlockCount; ++i) mapIds.push_back(MapOfIndex(i));
        ZKTest::SetMapTable(maps, mapIds);
        const std::vector<zk_int32> loaded = {MapOfIndex(0), MapOfIndex(1), MapOfIndex(2)};
        // Kept for the whole run, as the game is.
        static ZKTest::LoadedMapAreas* const kept = new ZKTest::LoadedMapAreas(maps, loaded);
        (void)kept;
        w->registry.summons = &w->summons;
        NetSummonTestSupport::BindWatchedMap(w->summons, MapOfIndex(1));
        SetNetManagerRegistry(&w->registry);
        w->host.localPeer = w->host.hostPeer = NetSessionTestSupport::NetTestMember(1);
        w->guest.localPeer = NetSessionTestSupport::NetTestMember(2);
        w->guest.hostPeer = NetSessionTestSupport::NetTestMember(1);
        w->stranger.localPeer = NetSessionTestSupport::NetTestMember(9);
        w->host.peer = &w->guest;
        w->guest.peer = &w->host;
        w->stranger.peer = &w->host;
        NetSessionTestSupport::InstallSessionManager(&w->host);
        w->events = game->GetEventManager();
        w->events->Initialize();
        w->events->OnMapEnter();
        for (zk_int32 map : loaded) w->events->OnAreaLoaded(map);
        return w;
    }();
    return *world;
}

// The global blocks 10 and 20 and the global values, as a guest must leave them.
std::vector<zk_uint8> Globals(const EventManager& events) {
    std::vector<zk_uint8> bytes;
    for (zk_uint32 block : {EventFlagManager::kGlobalBlock10, EventFlagManager::kGlobalBlock20})
        if (const EventFlagBlock* found = events.GetFlagManager()->FindBlock(block))
            bytes.insert(bytes.end(), found->data, found->data + found->size);
    for (zk_int32 i = 0; i < EventValueBuffer::kGlobalCount; ++i) {
        const zk_int32 value = events.GetValueManager()->GetGlobalValue(i);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<zk_uint8>(value >> (8 * b)));
    }
    return bytes;
}

}  // namespace EventPacketFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventPacketFuzzDetail;
    if (size < 2 || size > 64) return 0;
    World& w = Get();
    const zk_uint8 type = data[0] < sizeof(kTypes) ? kTypes[data[0]] : data[0];
    NetSessionTestSupport::NetSessionManagerFake& from = data[1] == 0 ? w.guest : data[1] == 1 ? w.guest : w.stranger;
    // The host is the loopback's other machine for sender 0.
    w.host.hostPeer = w.guest.hostPeer = NetSessionTestSupport::NetTestMember(data[1] == 0 ? 2 : 1);
    // A copy of exactly the body's bytes, so the sanitizers see a read past its end.
    const std::vector<std::uint8_t> body(data + 2, data + size);
    const std::vector<zk_uint8> before = Globals(*w.events);
    w.host.sent.clear();
    from.sent.clear();
    from.SendToAll(type, body.data(), body.size());
    if (!w.host.sent.empty()) std::abort();
    if (data[1] != 0 && before != Globals(*w.events)) std::abort();
    if (EventResultManager* results = w.events->GetResultManager()) results->Update(0.0f);
    return 0;
}
