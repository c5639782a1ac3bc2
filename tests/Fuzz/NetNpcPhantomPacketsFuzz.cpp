// Hands arbitrary bytes to the NPC phantom manager of a guest as packet 82, packet 83 or a join
// snapshot, over one manager that keeps its state across inputs (a fake generator area of six
// entries of mixed multiplay types, and the summon slots the phantoms hold). The first byte picks
// what the body is (bits 0-1: 82, 83, snapshot), the sender (bit 2: the host, else another
// member), whether a frame runs afterwards (bit 3, bits 4-5 its length) and whether every phantom
// is dropped first (bit 6); the second byte sets the state of one generator entry (bits 0-1:
// alive, dead, no character, inactive; bits 2-4 the entry). The rest is the body at any size.
// Whatever arrives: nothing is read past the body, packets from anyone but the host change
// nothing, no list grows past three, every entry's phases stay 0-3, an entry sits at the slot its
// id names, and the summon slots held are exactly those of the occupied entries.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Network/Session/support/NetNpcPhantomGameFake.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetPacketIds.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"
#include "Title/Source/Network/Session/NetSummonSlots.h"

namespace NetNpcPhantomPacketsFuzzDetail {

struct World {
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::NetNpcPhantomGameFake game;
    NetSummonSlotAreaManager slots;
    NetNpcPhantomManager* manager = nullptr;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        SetNetManagerRegistry(&w->registry);
        NetSessionTestSupport::InstallSessionManager(&w->session);
        w->session.localPeer = NetSessionTestSupport::NetTestMember(2);
        w->session.hostPeer = NetSessionTestSupport::NetTestMember(1);
        NetSetNpcPhantomGame(&w->game);
        const zk_uint8 types[6] = {1, 7, 8, 2, 0, 15};
        for (zk_uint32 handle = 1; handle <= 6; ++handle) {
            w->game.entries[handle].type = types[handle - 1];
            w->game.stayTimes[types[handle - 1]] = 2.0f * static_cast<zk_float32>(handle);
        }
        if (!w->slots.Start(nullptr)) std::abort();
        w->manager = new NetNpcPhantomManager(&w->slots, nullptr);
        return w;
    }();
    return *world;
}

struct Lists {
    std::vector<zk_uint32> generated, ended;
    std::vector<NetNpcPhantomDeadSync::Pair> pending;
};

Lists Take(const NetNpcPhantomManager& manager) {
    Lists out;
    for (zk_uint32 v : manager.GetGenerateSync().generated) out.generated.push_back(v);
    for (zk_uint32 v : manager.GetGenerateSync().ended) out.ended.push_back(v);
    for (const NetNpcPhantomDeadSync::Pair& p : manager.GetDeadSync().pending) out.pending.push_back(p);
    return out;
}

bool Same(const Lists& a, const Lists& b) {
    if (a.generated != b.generated || a.ended != b.ended || a.pending.size() != b.pending.size()) return false;
    for (size_t i = 0; i < a.pending.size(); ++i)
        if (a.pending[i].handle != b.pending[i].handle || a.pending[i].leaveKind != b.pending[i].leaveKind) return false;
    return true;
}

void Check(World& w) {
    const NetNpcPhantomManager& m = *w.manager;
    if (m.GetGenerateSync().generated.size() > 3 || m.GetGenerateSync().ended.size() > 3 ||
        m.GetDeadSync().pending.size() > 3 || m.GetDeadSync().outgoing.size() > 3)
        std::abort();
    zk_int32 held = 0;
    for (zk_int32 i = 0; i < NetNpcPhantomManager::kEntryCount; ++i) {
        const NetNpcPhantomEntry& e = m.GetEntry(i);
        if (e.phase < 0 || e.phase > 3 || e.nextPhase < 0 || e.nextPhase > 3) std::abort();
        if (!e.IsOccupied()) {
            if (e.slotId != -1) std::abort();
            continue;
        }
        if ((static_cast<zk_uint32>(e.id) & 0xFFFF) != static_cast<zk_uint32>(i)) std::abort();
        if (e.slotId != -1) ++held;
    }
    if (w.slots.GetSlotCtrl()->CountFreeMembers() + held != NetSummonSlots::kMemberSlotCount) std::abort();
}

}  // namespace NetNpcPhantomPacketsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetNpcPhantomPacketsFuzzDetail;
    if (size < 2) return 0;
    World& world = Get();
    const zk_uint32 what = data[0] & 3;
    const bool fromHost = (data[0] & 4) != 0;
    if ((data[0] & 0x40) != 0) world.manager->ClearAll();
    NetSessionTestSupport::NetNpcPhantomGameFake::Entry& entry = world.game.entries[1 + ((data[1] >> 2) & 7) % 6];
    const zk_uint32 state = data[1] & 3;
    entry.active = state != 3;
    entry.character = state == 1   ? INetNpcPhantomGame::kDead
                      : state == 2 ? INetNpcPhantomGame::kNoCharacter
                                   : INetNpcPhantomGame::kAlive;
    // A copy of exactly the body's size, so a read past it is a read past an allocation.
    const std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    const Lists before = Take(*world.manager);
    if (what == 2 || what == 3) {
        NetNpcPhantomSnapshot snapshot;
        if (NetNpcPhantomSnapshot::Read(bytes, static_cast<zk_uint32>(body.size()), snapshot) ==
            NetNpcPhantomReadResult::kOk) {
            if (snapshot.count > NetNpcPhantomSnapshot::kRecordCount) std::abort();
            zk_uint8 again[NetNpcPhantomSnapshot::kSize];
            snapshot.Write(again);
            NetNpcPhantomSnapshot reread;
            if (NetNpcPhantomSnapshot::Read(again, sizeof again, reread) != NetNpcPhantomReadResult::kOk ||
                reread.count != snapshot.count || reread.serial != snapshot.serial)
                std::abort();
            world.manager->ApplySnapshot(snapshot);
        }
    } else {
        const zk_uint8 type = what == 0 ? NetPacketId::kNpcPhantomGenerate : NetPacketId::kNpcPhantomDead;
        NetPacketReceiver* receiver = world.session.FindReceiver(type);
        if (receiver == nullptr) std::abort();
        receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size() > 0xFFFF ? 0xFFFF : body.size()),
                                  NetSessionTestSupport::NetTestMember(fromHost ? 1 : 3));
        if (!fromHost && !Same(before, Take(*world.manager))) std::abort();
    }
    Check(world);
    if ((data[0] & 0x08) != 0) {
        world.manager->Update(0.5f * static_cast<zk_float32>(1 + ((data[0] >> 4) & 3)));
        if (!world.session.sent.empty()) std::abort();  // a guest sends nothing
        Check(world);
    }
    return 0;
}
