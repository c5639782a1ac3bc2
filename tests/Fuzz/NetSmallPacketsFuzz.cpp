// Hands arbitrary bytes to the receivers of the small peer-to-peer packets as a member's packet:
// the first byte picks the type (mod 7: 32, 41, 42, 43, 48, 84, 89), the second the machine's part
// (bit 0: this machine is a guest; bit 1: no enemy table; bits 2-3: the sender; bit 4: the player
// table takes the waiting entry of the body's player afterwards), the rest is the body at any size.
// Whatever arrives, nothing is read past the body; only target kinds 0 and 1 reach the game; only
// the host relays, only enemy effects, to all but the sender, without the relay bit; received
// flags, AI and player values are never sent on; the player mailbox holds at most nine of each
// kind, and a whole body just received can be taken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetPlayerManagerSync.h"

namespace NetSmallPacketsFuzzDetail {

class Enemies : public INetAiPacketEnemies {
public:
    bool IsTrackedAndValid(zk_uint16 id) const override { return (id & 1) != 0; }
    bool IsDrivenLocally(zk_uint16 id) const override { return (id & 2) != 0; }
    bool IsUnownedOrInvalid(zk_uint16 id) const override { return (id & 4) != 0; }
    void ApplyAiPacket(zk_uint8 type, const zk_uint8 (&body)[12], bool fromNetwork) override {
        if (type < 41 || type > 43 || !fromNetwork) std::abort();
        // The table's records change with every packet, as the real one's would.
        for (int i = 0; i < 12; ++i) record[i] ^= body[i];
    }
    zk_uint8 record[12] = {};
};

int g_effects = 0;

void SetFlag(zk_uint32, bool) {}
void Apply(const ZKJT::JTPlayerDataHandle&, zk_int32 kind, zk_int32, zk_int32, zk_uint32, zk_float32) {
    if (kind != 0 && kind != 1) std::abort();
    ++g_effects;
}
void Cancel(const ZKJT::JTPlayerDataHandle&, zk_int32 kind, zk_int32, zk_int32, zk_uint32) {
    if (kind != 0 && kind != 1) std::abort();
    ++g_effects;
}

struct World {
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    Enemies enemies;
    NetP2pPacketRegistry packets;
    NetPlayerManagerSync playerSync;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        SetNetManagerRegistry(&w->registry);
        NetSessionTestSupport::InstallSessionManager(&w->session);
        NetP2pPacketGameHooks hooks;
        hooks.setEventFlag = &SetFlag;
        hooks.applySpEffect = &Apply;
        hooks.cancelSpEffect = &Cancel;
        NetSetP2pPacketGameHooks(hooks);
        if (!w->packets.Initialize()) std::abort();
        w->playerSync.Register();
        return w;
    }();
    return *world;
}

}  // namespace NetSmallPacketsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetSmallPacketsFuzzDetail;
    if (size < 2) return 0;
    World& world = Get();
    static const zk_uint8 kTypes[] = {32, 41, 42, 43, 48, 84, 89};
    const zk_uint8 type = kTypes[data[0] % 7];
    const bool guest = (data[1] & 1) != 0;
    world.session.hostPeer = NetSessionTestSupport::NetTestMember(guest ? 2 : 1);
    world.packets.SetEnemies((data[1] & 2) != 0 ? nullptr : &world.enemies);
    const ZKJT::JTPlayerDataHandle sender = NetSessionTestSupport::NetTestMember(2 + ((data[1] >> 2) & 3));
    // A copy of exactly the body's size, so a read past it is a read past an allocation.
    const std::vector<zk_uint8> body(data + 2, data + size);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    world.session.sent.clear();
    g_effects = 0;
    NetPacketReceiver* receiver = world.session.FindReceiver(type);
    if (receiver == nullptr) std::abort();
    receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()), sender);

    if (type != 48 && !world.session.sent.empty()) std::abort();
    NetPlayerManagerSync& mailbox = world.playerSync;
    if (mailbox.GetWaitingValueCount() > NetPlayerManagerSync::kQueueCapacity ||
        mailbox.GetWaitingFlagsCount() > NetPlayerManagerSync::kQueueCapacity)
        std::abort();
    if ((type == 84 || type == 89) && (data[1] & 0x10) != 0) {
        const zk_uint16 key = body.size() >= 2 ? static_cast<zk_uint16>(body[0] | (body[1] << 8)) : 0;
        zk_uint32 words[2] = {};
        zk_uint32 word = 0;
        const bool whole = body.size() >= (type == 84 ? 12u : 8u);
        const bool taken = type == 84 ? mailbox.TakeValue(key, words) : mailbox.TakeFlags(key, word);
        if (whole && !taken) std::abort();
    }
    if (type != 48) return 0;
    if (body.size() < 20 && (g_effects != 0 || !world.session.sent.empty())) std::abort();
    for (const auto& sent : world.session.sent) {
        if (guest || sent.type != 48 || sent.body.size() != 20 || !(sent.except == sender)) std::abort();
        if ((sent.body[3] & 0x80) != 0 || (sent.body[0] & 3) != 1) std::abort();
        if (std::memcmp(sent.body.data() + 4, bytes + 4, 16) != 0) std::abort();
    }
    return 0;
}
