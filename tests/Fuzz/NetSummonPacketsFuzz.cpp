// Hands arbitrary bytes to the summon packet receiver of a guest (member 2 of a session hosted by
// member 1, with member 3 as another guest) and to the world data reader. The first byte picks
// the packet type (4 + the low nibble mod 15) and the sender (bit 4: the host, else member 3);
// bit 5 also hands the body to the world data reader directly. The rest is the body at any size.
// Whatever arrives: nothing is read past the body, host packets from another member reach nothing
// and answer nothing, every delivered text ends inside its field, every delivered count is within
// its bound, and what was delivered writes back to a body that reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonPacketsFuzzDetail {

void CheckName(const NetSummonName& name) {
    if (name.units[NetSummonPacket::kNameFieldUnits - 1] != 0) std::abort();
}

void CheckId(const MemberIdText& id) {
    if (id.text[MemberIdText::kLength] != 0) std::abort();
}

bool SameMaps(const NetWorldDataRecord::EffectMap& a, const NetWorldDataRecord::EffectMap& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size()) return false;
        for (std::size_t k = 0; k < i->second.size(); ++k)
            if (std::memcmp(i->second[k].bytes, j->second[k].bytes, NetWorldDataRecord::kElementBytes) != 0) return false;
    }
    return true;
}

void CheckWorld(const NetWorldDataRecord& world) {
    typedef NetWorldDataRecord R;
    if (world.block.size() != R::kBlockBytes || world.playerEffects.size() > R::kMaxPlayerEntries ||
        world.enemyEffects.size() > R::kMaxEnemyEntries || world.block[R::kMemberRecordCountOffset] > 3 ||
        world.block[R::kBreakCountAOffset] > 32 || world.block[R::kBreakCountBOffset] > 32)
        std::abort();
    for (const auto* map : {&world.playerEffects, &world.enemyEffects})
        for (const auto& entry : *map)
            if (entry.second.size() > R::kMaxElements) std::abort();
    for (zk_uint32 i = 0; i < R::kMemberRecords; ++i)
        if (world.MemberRecord(i)[619] != 0 || world.MemberRecord(i)[730] != 0 || world.MemberRecord(i)[731] != 0)
            std::abort();
    const std::vector<zk_uint8> again = WorldData::Build(world);
    if (again.size() != world.WireSize()) std::abort();
    // The writer sets the counts from what was read (a repeated key is read into one entry).
    NetWorldDataRecord expected = world;
    expected.WriteBlockWord(R::kPlayerEntryCountOffset, static_cast<zk_uint32>(world.playerEffects.size()));
    expected.WriteBlockWord(R::kEnemyEntryCountOffset, static_cast<zk_uint32>(world.enemyEffects.size()));
    NetWorldDataRecord reread;
    if (WorldData::Parse(again.data(), static_cast<zk_uint32>(again.size()), reread) != NetSummonReadResult::kOk ||
        reread.block != expected.block || !SameMaps(reread.playerEffects, world.playerEffects) ||
        !SameMaps(reread.enemyEffects, world.enemyEffects) || reread.eventRecords != world.eventRecords ||
        reread.generatorRecords != world.generatorRecords || reread.emitterRecords != world.emitterRecords)
        std::abort();
}

class CheckingSink : public INetSummonPacketSink {
public:
    void OnGuestInfo(const ZKJT::JTPlayerDataHandle&, const MultiplayRequestRecord&) override { ++calls; }
    void FailJoin(zk_int32) override { ++calls; }
    void OnMemberReadyA(const ZKJT::JTPlayerDataHandle&, zk_uint8) override { ++calls; }
    void OnMemberReadyB(const ZKJT::JTPlayerDataHandle&, zk_uint8) override { ++calls; }
    void OnHostReply(const zk_uint8 (&)[NetSummonPacket::kHostReplyBytes]) override { ++calls; }
    void OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle&) override { ++calls; }
    void OnWorldData(const NetWorldDataRecord& world) override {
        ++calls;
        CheckWorld(world);
    }
    void OnGuestData(const ZKJT::JTPlayerDataHandle&, const NetPlayerRecord& record) override {
        ++calls;
        if (record.entryCount > NetPlayerRecord::kMaxEntries || record.name[31] != 0 || record.onlineId[16] != 0)
            std::abort();
        if (MemberData::Build(record).size() != MemberData::kFixedBytes + 12 * record.entryCount) std::abort();
    }
    void OnGuestArrived(const NetGuestArrivedRecord& arrival) override {
        ++calls;
        CheckId(arrival.guestId);
        CheckName(arrival.name);
    }
    void OnHostPlace(const NetHostPlaceRecord&) override { ++calls; }
    void OnGuestExpelled(zk_uint8, const MemberIdText& id, const NetSummonName& name) override {
        ++calls;
        CheckId(id);
        CheckName(name);
    }
    void OnMemberDefeated(zk_uint8, bool, const ZKJT::JTPlayerDataHandle&, const NetSummonName& name) override {
        ++calls;
        CheckName(name);
    }
    void SendEndNoticeFor(const ZKJT::JTPlayerDataHandle&, zk_uint8) override { ++calls; }

    zk_int32 calls = 0;
};

struct Guest {
    NetRegistryStandIn registry;
    NetSessionTestSupport::NetSessionManagerFake session;
    CheckingSink sink;
    NetSummonPacketCtrl* ctrl = nullptr;
};

Guest& Get() {
    static Guest* guest = [] {
        Guest* g = new Guest();
        SetNetManagerRegistry(&g->registry);
        NetSessionTestSupport::InstallSessionManager(&g->session);
        g->session.localPeer = NetSessionTestSupport::NetTestMember(2);
        g->session.hostPeer = NetSessionTestSupport::NetTestMember(1);
        g->session.members = {NetSessionTestSupport::NetTestMember(3)};
        g->ctrl = new NetSummonPacketCtrl(&g->sink);
        if (!g->ctrl->Register()) std::abort();
        return g;
    }();
    return *guest;
}

}  // namespace NetSummonPacketsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NetSummonPacketsFuzzDetail;
    if (size < 1) return 0;
    Guest& guest = Get();
    const zk_uint8 type = static_cast<zk_uint8>(4 + (data[0] & 0x0F) % 15);
    const bool fromHost = (data[0] & 0x10) != 0;
    // A copy of exactly the body's size, so a read past it is a read past an allocation.
    std::vector<zk_uint8> body(data + 1, data + size);
    if (body.size() > 0xFFFF) body.resize(0xFFFF);
    const zk_uint8* bytes = body.empty() ? nullptr : body.data();
    if ((data[0] & 0x20) != 0) {
        NetWorldDataRecord world;
        if (WorldData::Parse(bytes, static_cast<zk_uint32>(body.size()), world) == NetSummonReadResult::kOk)
            CheckWorld(world);
    }
    guest.sink.calls = 0;
    guest.session.sent.clear();
    NetPacketReceiver* receiver = guest.session.FindReceiver(type);
    if (receiver == nullptr) std::abort();
    receiver->OnReceivePacket(type, bytes, static_cast<zk_uint16>(body.size()),
                              NetSessionTestSupport::NetTestMember(fromHost ? 1 : 3));
    const zk_int32 effects = guest.sink.calls + static_cast<zk_int32>(guest.session.sent.size());
    if (effects > 1) std::abort();
    if (!fromHost && NetSummonPacket::IsHostOnly(type) && effects != 0) std::abort();
    for (const auto& packet : guest.session.sent)
        if (packet.body.size() != 1 || packet.body[0] != 1 || !packet.toHost) std::abort();
    if (guest.ctrl->GetLastMemberList().size() > NetSummonMemberList::kMaxIds) std::abort();
    return 0;
}
