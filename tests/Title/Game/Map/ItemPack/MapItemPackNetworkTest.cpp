// The item packs' network control: its registration, the outgoing queue (room, order, the save
// system's busy time), the sharing rules, a guest's pick-up through the host, and the packets it
// refuses.
#include "Title/Source/Game/Map/ItemPack/MapItemPackNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace MapItemPackNetworkTest {

using Ctrl = MapItemPackNetworkCtrl;

// The flags are public so that a test can change the session, the host role or the save system's
// state between two calls and see how the control reacts.
class FakeNetServices : public MapItemPackNetworkServices {
public:
    bool IsInSession() const override { return inSession; }
    bool IsHosting() const override { return hosting; }
    bool IsSaveIdle() const override { return saveIdle; }
    void RequestSave(SaveRequestCode code) override { saves.push_back(static_cast<zk_int32>(code)); }
    // Items 1 to 999 are known. Tests that drop packs stay inside that range, and 5000 serves as
    // the unknown item.
    bool IsKnownItem(zk_uint32 itemId) const override { return itemId != 0 && itemId < 1000; }
    bool inSession = true;
    bool hosting = true;
    bool saveIdle = true;
    std::vector<zk_int32> saves;
};

// Accepts every pack and every effect, so a pick-up that fails in these tests was stopped by the
// sharing rules and not by a full inventory.
class FakePackServices : public MapItemPackServices {
public:
    // Differs from owner 0x99, which the tests put into the ids of received packs, so those ids
    // cannot clash with locally made ones.
    zk_uint32 GetLocalOnlineId() const override { return 0x77; }
    bool StartEffect(MapItemPackEffect& effect, zk_int32 effectId, const Matrix44&) override {
        effect.effectId = effectId;
        return true;
    }
    bool IsEffectAlive(MapItemPackEffect&) override { return true; }
    void PlaceEffect(MapItemPackEffect&, const Matrix44&) override {}
    void StopEffect(MapItemPackEffect& effect, bool, zk_float32) override { effect = MapItemPackEffect(); }
    MapItemPackRayHit CastRay(zk_uint32, const Vector4&, const Vector4&) override { return {}; }
    bool ContentsFit(const MapItemPackRecord&) override { return true; }
    bool AddContents(const MapItemPackRecord& contents) override {
        added.push_back(contents);
        return true;
    }
    // One record for each pick-up that really delivered its contents; a request still waiting for
    // the host adds nothing here.
    std::vector<MapItemPackRecord> added;
};

const ZKJT::JTPlayerDataHandle kHost = NetSessionTestSupport::NetTestMember(1);
const ZKJT::JTPlayerDataHandle kGuest = NetSessionTestSupport::NetTestMember(2);

class MapItemPackNetworkTest : public ::testing::Test {
protected:
    // Every test starts as the host, with one guest in the session. The session manager is
    // installed before any control is made, because the control registers its packet types with
    // it.
    void SetUp() override {
        session.localPeer = kHost;
        session.hostPeer = kHost;
        session.members = {kGuest};
        NetSessionTestSupport::InstallSessionManager(&session);
        system.Initialize();
        system.SetServices(&packServices);
    }
    void TearDown() override {
        // The control goes first: its destruction withdraws its receivers from the session and
        // itself from the system, so both must still be there.
        ctrl.reset();
        system.Finalize();
        system.SetServices(nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
    }
    // Kept out of SetUp so that a test can first become a guest or refuse a packet type. The new
    // control is built before reset destroys the old one, so a test that wants a second control
    // empties the pointer beforehand.
    void MakeCtrl() { ctrl.reset(new Ctrl(&system, &net)); }
    // Becomes a guest of the host.
    void BeGuest() {
        // The host peer stays kHost from SetUp, so from here on the local peer and the host
        // differ.
        session.localPeer = kGuest;
        session.members = {};
        net.hosting = false;
    }
    // Makes a dropped pack (kind 2) with a single entry. It goes through the system's own Create,
    // so with a control present the pack is also announced if the sharing rules allow it.
    MapItemPackId Drop(zk_uint32 item, zk_uint8 expansionMark = 0) {
        MapItemPackRequest request;
        request.kind = 2;
        MapItemPackEntry entry;
        entry.itemId = item;
        entry.quantity = 1;
        request.contents.Append(entry);
        request.contents.expansionMark = expansionMark;
        return system.Create(request);
    }
    // Builds the body of a creation packet: owner and id word in the first 8 bytes, little-endian,
    // then the 152-byte placement, 160 bytes in all. The defaults give a valid packet, which the
    // refusal cases then spoil in one place.
    std::vector<zk_uint8> Created(const MapItemPackId& id, zk_uint32 item, zk_uint16 quantity = 1) {
        MapItemPackPlacement placement;
        MapItemPackEntry entry;
        entry.itemId = item;
        entry.quantity = quantity;
        placement.contents.Append(entry);
        placement.position = {1.0f, 5.0f, 2.0f, 1.0f};
        std::vector<zk_uint8> bytes(Ctrl::kCreatedSize);
        ZKUT::StoreLittleEndian32(bytes.data(), id.owner);
        ZKUT::StoreLittleEndian32(bytes.data() + 4, id.word);
        placement.Write(bytes.data() + 8);
        return bytes;
    }
    // Eight bytes serve for removals and pick-up requests. The host's answer takes 16, with the
    // verdict in byte 8, and other sizes are for the refusal tests.
    static std::vector<zk_uint8> IdBytes(const MapItemPackId& id, zk_size_t size = 8) {
        std::vector<zk_uint8> bytes(size, 0);
        ZKUT::StoreLittleEndian32(bytes.data(), id.owner);
        ZKUT::StoreLittleEndian32(bytes.data() + 4, id.word);
        return bytes;
    }
    std::vector<zk_uint8> SentTypes() const {
        std::vector<zk_uint8> types;
        for (const auto& packet : session.sent) types.push_back(packet.type);
        return types;
    }

    NetSessionTestSupport::NetSessionManagerFake session;
    FakeNetServices net;
    FakePackServices packServices;
    MapItemPackSystem system;
    // Declared after the system and the services it is given pointers to, so it is also destroyed
    // before them.
    std::unique_ptr<Ctrl> ctrl;
};

TEST_F(MapItemPackNetworkTest, RegistersAllFourTypesOnChannelTwoOrNone) {
    MakeCtrl();
    // 85 announces a creation, 86 a removal, 87 asks the host for a pick-up and 88 carries the
    // host's answer.
    for (zk_uint8 type : {85, 86, 87, 88}) {
        EXPECT_EQ(session.FindReceiver(type), ctrl.get());
        EXPECT_EQ(session.minimumStates[type], 2);
    }
    EXPECT_EQ(system.GetAnnouncer(), ctrl.get());
    ctrl.reset();
    for (zk_uint8 type : {85, 86, 87, 88}) EXPECT_EQ(session.FindReceiver(type), nullptr);
    EXPECT_EQ(system.GetAnnouncer(), nullptr);

    // One refused type must undo the whole registration: 85, 86 and 88 are accepted by the
    // session, yet none of them may keep a receiver.
    session.refusedTypes = {87};
    MakeCtrl();
    EXPECT_FALSE(ctrl->IsRegistered());
    for (zk_uint8 type : {85, 86, 87, 88}) EXPECT_EQ(session.FindReceiver(type), nullptr);
}

TEST_F(MapItemPackNetworkTest, QueueHoldsThirtyCreationsAndDropsTheThirtyFirst) {
    MakeCtrl();
    // A busy save system holds the creations back, which is the way to fill the queue.
    net.saveIdle = false;
    for (zk_uint32 i = 0; i < 31; ++i) Drop(i + 1);
    // Each queued creation takes 168 bytes, 8 more than the 160-byte body that is sent, so thirty
    // of them use 5040.
    EXPECT_EQ(ctrl->GetQueueUsed(), 30u * 168u);
    EXPECT_FALSE(ctrl->HasQueueRoom());
    net.saveIdle = true;
    system.Update(0.0f);
    ASSERT_EQ(session.sent.size(), 30u);
    for (const auto& packet : session.sent) {
        EXPECT_EQ(packet.type, 85);
        EXPECT_EQ(packet.body.size(), 160u);
    }
    // Oldest first: the first announcement names the first pack's item.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(session.sent.front().body.data() + 8 + 4), 1u);
    // The last one sent names item 30, so the full queue turned away the newcomer, item 31, and
    // did not overwrite an older entry.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(session.sent.back().body.data() + 8 + 4), 30u);
    EXPECT_TRUE(ctrl->IsQueueEmpty());
    EXPECT_TRUE(ctrl->HasQueueRoom());
}

TEST_F(MapItemPackNetworkTest, NothingLeavesWhileTheSaveSystemIsBusyThenAllInOrder) {
    MakeCtrl();
    net.saveIdle = false;
    const MapItemPackId first = Drop(5);
    // Sent ahead of the waiting creation, this removal would reach the guests before they knew the
    // pack, and the creation would then bring back a pack that is gone.
    system.Remove(first, true);  // queued behind the creation
    const MapItemPackId second = Drop(6);
    // Several frames, since an update that cannot send must leave the queue as it is.
    for (int frame = 0; frame < 3; ++frame) system.Update(0.0f);
    EXPECT_TRUE(session.sent.empty());
    net.saveIdle = true;
    system.Update(0.0f);
    EXPECT_EQ(SentTypes(), (std::vector<zk_uint8>{85, 86, 85}));
    EXPECT_EQ(session.sent[1].body, IdBytes(first));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(session.sent[2].body.data() + 4), second.word);
    // With the queue empty a removal leaves at once.
    system.Remove(second, true);
    // No update runs between the removal and this check, so the packet did not pass through the
    // queue.
    EXPECT_EQ(SentTypes().back(), 86);
}

TEST_F(MapItemPackNetworkTest, ThrownMarkersLeaveAtOnceAndNothingIsAnnouncedOutsideASession) {
    MakeCtrl();
    net.saveIdle = false;
    MapItemPackRequest marker;
    marker.kind = 3;
    // The save system is busy and no update follows, so a marker (kind 3) bypasses the queue that
    // a dropped pack would wait in.
    system.Create(marker);
    EXPECT_EQ(SentTypes(), (std::vector<zk_uint8>{85}));
    net.inSession = false;
    Drop(5);
    system.Create(marker);
    EXPECT_TRUE(ctrl->IsQueueEmpty());
    // The one packet is the marker from before the session ended; neither the pack nor the second
    // marker was sent or kept for later.
    EXPECT_EQ(session.sent.size(), 1u);
}

TEST_F(MapItemPackNetworkTest, ExpandedDroppedPackIsPickedUpByAGuestWithoutAskingAndNeverAnnounced) {
    BeGuest();
    MakeCtrl();
    // The expansion mark of 3 is what keeps this pack private; with a mark of zero a dropped pack
    // is shared and announced.
    const MapItemPackId id = Drop(7, 3);
    // The pick-up completes within the call: the contents are added and the pack is gone, with no
    // request of type 87 sent to the host.
    EXPECT_TRUE(system.PickUp(id));
    system.Update(0.0f);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_EQ(packServices.added.size(), 1u);
    EXPECT_FALSE(system.Exists(id));
}

TEST_F(MapItemPackNetworkTest, GuestPicksUpASharedPackOnlyOnTheHostsGrant) {
    BeGuest();
    MakeCtrl();
    // Serial 3 and kind 2 under a foreign owner, as a pack dropped by another player would arrive.
    const MapItemPackId id = MapItemPackId::Make(0x99, 3, 2);
    const std::vector<zk_uint8> created = Created(id, 12);
    ctrl->OnReceivePacket(85, created.data(), created.size(), kHost);
    ASSERT_TRUE(system.Exists(id));
    zk_int32 state = 0;
    ASSERT_TRUE(system.GetState(id, &state));
    EXPECT_EQ(state, MapItemPack::kPlaced);
    MapItemPackRecord contents;
    system.GetContents(id, &contents);
    EXPECT_NE(contents.flags & MapItemPackRecord::kForeignBit, 0);

    // True here means only that the request went out. The pack stays and nothing is added until
    // the host's answer comes.
    EXPECT_TRUE(system.PickUp(id));
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 87);
    EXPECT_TRUE(session.sent[0].toHost);
    EXPECT_TRUE(system.Exists(id));
    EXPECT_TRUE(packServices.added.empty());

    std::vector<zk_uint8> grant = IdBytes(id, 16);
    grant[8] = 1;
    // Not from the host, or for a pack never asked for: ignored.
    ctrl->OnReceivePacket(88, grant.data(), grant.size(), NetSessionTestSupport::NetTestMember(5));
    // Comes from the host and is well formed, but names serial 4, for which no request is open.
    std::vector<zk_uint8> other = IdBytes(MapItemPackId::Make(0x99, 4, 2), 16);
    other[8] = 1;
    ctrl->OnReceivePacket(88, other.data(), other.size(), kHost);
    EXPECT_TRUE(system.Exists(id));
    ctrl->OnReceivePacket(88, grant.data(), grant.size(), kHost);
    EXPECT_FALSE(system.Exists(id));
    EXPECT_EQ(packServices.added.size(), 1u);
    // The answer is used once.
    ctrl->OnReceivePacket(88, grant.data(), grant.size(), kHost);
    // A repeated grant that was honoured again would hand out the same items twice.
    EXPECT_EQ(packServices.added.size(), 1u);
}

// Grants queued for two guests leave together, each to the guest that asked.
TEST_F(MapItemPackNetworkTest, QueuedGrantsReachEachAskingGuest) {
    const ZKJT::JTPlayerDataHandle second = NetSessionTestSupport::NetTestMember(3);
    session.members = {kGuest, second};
    MakeCtrl();
    const MapItemPackId first = Drop(8);
    const MapItemPackId other = Drop(9);
    // Sends the two creations first, so that after the clear only the answers to the guests are
    // left to look at.
    system.Update(0.0f);
    session.sent.clear();
    // With the save system busy both grants wait in the queue together, so each entry has to
    // remember its own guest.
    net.saveIdle = false;
    // The temporary vector lives until the end of the full expression, so the pointer into it is
    // valid throughout the call.
    ctrl->OnReceivePacket(87, IdBytes(first).data(), 8, kGuest);
    ctrl->OnReceivePacket(87, IdBytes(other).data(), 8, second);
    net.saveIdle = true;
    system.Update(0.0f);
    std::vector<ZKJT::JTPlayerDataHandle> repliedTo;
    for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent)
        if (packet.type == 88) repliedTo.push_back(packet.toPeer);
    EXPECT_EQ(repliedTo, (std::vector<ZKJT::JTPlayerDataHandle>{kGuest, second}));
}

TEST_F(MapItemPackNetworkTest, HostGrantsRequestsInTheQueueAndRefusesAbsentPacksAtOnce) {
    MakeCtrl();
    const MapItemPackId id = Drop(8);
    system.Update(0.0f);
    session.sent.clear();
    net.saveIdle = false;
    const std::vector<zk_uint8> request = IdBytes(id);
    ctrl->OnReceivePacket(87, request.data(), request.size(), kGuest);
    // The host removes the pack as soon as it accepts the request, while the grant is still
    // queued. A second guest asking in the meantime can therefore not be granted the same pack.
    EXPECT_FALSE(system.Exists(id));
    EXPECT_EQ(net.saves, (std::vector<zk_int32>{4}));
    EXPECT_TRUE(session.sent.empty());
    net.saveIdle = true;
    system.Update(0.0f);
    // The grant carries an id and a verdict but no contents, so it leaves before the removal,
    // while the asking guest still has the pack to take them from.
    ASSERT_EQ(SentTypes(), (std::vector<zk_uint8>{88, 86}));
    EXPECT_EQ(session.sent[0].toPeer, kGuest);
    EXPECT_EQ(session.sent[0].body.size(), 16u);
    EXPECT_EQ(session.sent[0].body[8], 1);
    for (zk_size_t i = 9; i < 16; ++i) EXPECT_EQ(session.sent[0].body[i], 0);

    // The pack is gone now: a second request is refused at once.
    session.sent.clear();
    // Busy again, yet the refusal leaves without an update: unlike a grant, it does not wait for
    // the save system.
    net.saveIdle = false;
    ctrl->OnReceivePacket(87, request.data(), request.size(), kGuest);
    ASSERT_EQ(SentTypes(), (std::vector<zk_uint8>{88}));
    EXPECT_EQ(session.sent[0].body[8], 0);

    // Only while hosting.
    session.sent.clear();
    net.hosting = false;
    // The save system is still busy, so no announcement of this pack can slip into the sent
    // packets checked below.
    const MapItemPackId kept = Drop(9);
    ctrl->OnReceivePacket(87, IdBytes(kept).data(), 8, kGuest);
    EXPECT_TRUE(system.Exists(kept));
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(MapItemPackNetworkTest, RefusesPacketsOfTheWrongSizeSenderOrContent) {
    BeGuest();
    MakeCtrl();
    const MapItemPackId id = MapItemPackId::Make(0x99, 1, 2);
    struct Case {
        const char* name;
        std::vector<zk_uint8> bytes;
        ZKJT::JTPlayerDataHandle sender;
    };
    std::vector<Case> cases;
    // One byte short of the 160 a creation needs; the next case is one byte too long.
    cases.push_back({"short", std::vector<zk_uint8>(159, 0), kHost});
    std::vector<zk_uint8> longer = Created(id, 12);
    longer.push_back(0);
    cases.push_back({"long", longer, kHost});
    cases.push_back({"not a member", Created(id, 12), NetSessionTestSupport::NetTestMember(9)});
    cases.push_back({"kind 0", Created(MapItemPackId::Make(0x99, 1, 0), 12), kHost});
    cases.push_back({"kind 1", Created(MapItemPackId::Make(0x99, 1, 1), 12), kHost});
    // Read as a signed 16-bit number, 0xFFFF is -1.
    cases.push_back({"negative kind", Created(MapItemPackId::Make(0x99, 1, 0xFFFF), 12), kHost});
    cases.push_back({"unknown item", Created(id, 5000), kHost});
    cases.push_back({"no quantity", Created(id, 12, 0), kHost});
    cases.push_back({"huge quantity", Created(id, 12, 60000), kHost});
    std::vector<zk_uint8> overfull = Created(id, 12);
    // Byte 128 of the placement, behind the 8-byte id, is the entry count, and a pack holds at
    // most eight. A creation packet with nine is refused, whereas the join block clamps such a
    // count.
    overfull[8 + 128] = 9;
    cases.push_back({"nine entries", overfull, kHost});
    std::vector<zk_uint8> nan = Created(id, 12);
    // The bit pattern of a quiet NaN, written over the first component of the position at byte 132
    // of the placement.
    const zk_uint32 nanBits = 0x7FC00000u;
    std::memcpy(&nan[8 + 132], &nanBits, 4);
    cases.push_back({"position not a number", nan, kHost});
    for (const Case& c : cases) {
        ctrl->OnReceivePacket(85, c.bytes.data(), c.bytes.size(), c.sender);
        // Counts the pools of kinds 0 and 1 too, where a pack with a wrong kind might have landed.
        // Nothing is cleared between cases, so one accepted packet would also fail those after it.
        EXPECT_EQ(system.GetPool(2)->GetActiveCount() + system.GetPool(0)->GetActiveCount() +
                      system.GetPool(1)->GetActiveCount(),
                  0)
            << c.name;
    }

    // The same id and item unspoiled are accepted, so the refusals above came from the changed
    // part and not from the set-up.
    const std::vector<zk_uint8> good = Created(id, 12);
    ctrl->OnReceivePacket(85, good.data(), good.size(), kHost);
    ASSERT_TRUE(system.Exists(id));
    // Removals of the wrong size or from anyone but the host are ignored.
    ctrl->OnReceivePacket(86, IdBytes(id, 9).data(), 9, kHost);
    ctrl->OnReceivePacket(86, IdBytes(id).data(), 8, NetSessionTestSupport::NetTestMember(9));
    EXPECT_TRUE(system.Exists(id));
    ctrl->OnReceivePacket(86, IdBytes(id).data(), 8, kHost);
    EXPECT_FALSE(system.Exists(id));
    // A guest does not announce the removal again, and answers no requests.
    ctrl->OnReceivePacket(87, IdBytes(id).data(), 8, kHost);
    system.Update(0.0f);
    EXPECT_TRUE(session.sent.empty());
}

}  // namespace MapItemPackNetworkTest

namespace MapItemPackNetworkTest {

// The join record's item-pack block: what the host writes and what a joining player takes.
class PackJoinTest : public MapItemPackNetworkTest {
protected:
    using System = MapItemPackSystem;
    // The record ends exactly where the block ends, so one byte less already cuts into it.
    static constexpr zk_size_t kRecordSize = System::kJoinBlockOffset + System::kJoinBlockSize;

    MapItemPackId Marker(zk_float32 x) {
        MapItemPackRequest request;
        request.kind = 3;
        request.matrix.row[3] = {x, 0.0f, 0.0f, 1.0f};
        return system.Create(request);
    }
    // A record exported by a host holding two dropped packs and one marker.
    std::vector<zk_uint8> HostRecord() {
        // A second system plays the host, which leaves the fixture's own system free to be the
        // joiner. It has no announcer, so building the record sends nothing.
        MapItemPackSystem host;
        host.Initialize();
        host.SetServices(&packServices);
        for (zk_uint32 item : {11u, 12u}) {
            MapItemPackRequest request;
            request.kind = 2;
            MapItemPackEntry entry;
            entry.itemId = item;
            entry.quantity = 2;
            request.contents.Append(entry);
            // The item number doubles as the x position, so a test can tell whether a pack came
            // through with its own place.
            request.matrix.row[3] = {static_cast<zk_float32>(item), 1.0f, 0.0f, 1.0f};
            hostIds.push_back(host.Create(request));
        }
        MapItemPackRequest marker;
        marker.kind = 3;
        hostIds.push_back(host.Create(marker));
        // Filled with 0xEE so that bytes the export leaves alone can be told from those it writes.
        std::vector<zk_uint8> record(kRecordSize, 0xEE);
        EXPECT_TRUE(host.ExportForJoin(record.data(), record.size()));
        host.Finalize();
        return record;
    }
    // Points into the vector's own buffer, so it is valid only as long as the record is not
    // resized.
    zk_uint8* Block(std::vector<zk_uint8>& record) { return record.data() + System::kJoinBlockOffset; }
    // Filled by HostRecord in the order of creation: the two dropped packs, then the marker.
    std::vector<MapItemPackId> hostIds;
};

TEST_F(PackJoinTest, TheHostWritesItsSharedPacksAndTheJoinerTakesThemResting) {
    std::vector<zk_uint8> record = HostRecord();
    zk_uint8* block = Block(record);
    // 32 dropped ids and 32 marker ids of 8 bytes take the first 512 bytes, 64 placements of 152
    // bytes follow up to 10240, and one count byte for each kind closes the block.
    EXPECT_EQ(System::kJoinBlockSize, 10242u);
    EXPECT_EQ(block[10240], 2);
    EXPECT_EQ(block[10241], 1);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 4), hostIds[0].word);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 8 + 4), hostIds[1].word);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 16 + 4), 0xFFFFFFFFu) << "past the count: the null id";
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 256 + 4), hostIds[2].word);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 512 + 4), 11u) << "the first placement's item";
    // The third placement starts at 512 + 2 * 152 = 816, and its extra lies 148 bytes further in,
    // at 964.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(block + 512 + 2 * 152 + 148), 0xFFFFFFFFu)
        << "an empty placement's extra";
    EXPECT_EQ(record[System::kJoinBlockOffset - 1], 0xEE) << "nothing before the block";

    // The joiner's own packs of both kinds go; the host's come in at rest, unannounced.
    MakeCtrl();
    // With an announcer in place, an import that announced its changes would show up in the queue
    // or among the sent packets.
    system.SetAnnouncer(ctrl.get());
    const MapItemPackId own = Drop(5);
    Marker(3.0f);
    session.sent.clear();
    // The creation of the joiner's own pack still waits for an update, so the queue is compared
    // with this figure and not with zero.
    const zk_size_t queued = ctrl->GetQueueUsed();
    ASSERT_EQ(system.ImportFromJoin(record.data(), record.size()), MapItemPackJoinResult::kOk);
    EXPECT_FALSE(system.Exists(own));
    ASSERT_EQ(system.GetPool(2)->GetActiveCount(), 2);
    ASSERT_EQ(system.GetPool(3)->GetActiveCount(), 1);
    for (const MapItemPackId& id : hostIds) {
        zk_int32 state = 0;
        ASSERT_TRUE(system.GetState(id, &state));
        // Packs from a join are at rest straight away, unlike one from a creation packet, which
        // starts as kPlaced.
        EXPECT_EQ(state, MapItemPack::kResting);
    }
    MapItemPackRecord contents;
    ASSERT_TRUE(system.GetContents(hostIds[1], &contents));
    EXPECT_EQ(contents.entries[0].itemId, 12u);
    EXPECT_NE(contents.flags & MapItemPackRecord::kForeignBit, 0);
    // The pack with item 12 is in pool 2 and carries the foreign bit, and HasItem does not report
    // it.
    EXPECT_FALSE(system.HasItem(2, 12));
    Matrix44 at;
    ASSERT_TRUE(system.GetMatrix(hostIds[0], &at));
    EXPECT_EQ(at.row[3].x, 11.0f);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_EQ(ctrl->GetQueueUsed(), queued);
    system.SetAnnouncer(nullptr);
}

TEST_F(PackJoinTest, ABlockThatFailsItsCheckChangesNothing) {
    const std::vector<zk_uint8> good = HostRecord();
    struct Case {
        const char* name;
        void (*spoil)(zk_uint8* block);
        MapItemPackJoinResult result;
    };
    // Offset 8 is the second dropped id; a null id has owner 0 and a word of all ones. Byte 4 is
    // the low byte of the first id's word, so writing 3 there turns its kind from 2 to 3. The
    // position spoiled is that of the second placement, at 512 + 152 + 132 = 796, and the entry
    // count that of the first, at 640.
    const Case cases[] = {
        {"33 dropped packs", [](zk_uint8* b) { b[10240] = 33; }, MapItemPackJoinResult::kBadCount},
        {"255 markers", [](zk_uint8* b) { b[10241] = 255; }, MapItemPackJoinResult::kBadCount},
        {"a counted null id", [](zk_uint8* b) { std::memset(b + 8, 0xFF, 8), std::memset(b + 8, 0, 4); },
         MapItemPackJoinResult::kBadId},
        {"a marker's id in the dropped section", [](zk_uint8* b) { b[4] = 3; },
         MapItemPackJoinResult::kBadId},
        {"an id given twice", [](zk_uint8* b) { std::memcpy(b + 8, b, 8); }, MapItemPackJoinResult::kBadId},
        {"a position that is no number",
         [](zk_uint8* b) { ZKUT::StoreLittleEndian32(b + 512 + 152 + 132, 0x7FC00000u); },
         MapItemPackJoinResult::kBadPlacement},
        {"a dropped pack without entries", [](zk_uint8* b) { b[512 + 128] = 0; },
         MapItemPackJoinResult::kBadPlacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<zk_uint8> record = good;
        c.spoil(Block(record));
        // Removes the own pack of the previous case, so that exactly one is expected below.
        system.ClearAll();
        const MapItemPackId own = Drop(5);
        EXPECT_EQ(system.ImportFromJoin(record.data(), record.size()), c.result);
        // The joiner's pack survives even when the fault sits in the second entry, so the block is
        // checked as a whole before anything is removed or added.
        EXPECT_TRUE(system.Exists(own));
        EXPECT_EQ(system.GetPool(2)->GetActiveCount(), 1);
        EXPECT_EQ(system.GetPool(3)->GetActiveCount(), 0);
    }
    // A record that ends inside the block is neither read nor written.
    std::vector<zk_uint8> shortRecord(kRecordSize - 1, 0);
    EXPECT_EQ(system.ImportFromJoin(shortRecord.data(), shortRecord.size()),
              MapItemPackJoinResult::kTooShort);
    // A null record is answered like a short one, even with a full size given.
    EXPECT_EQ(system.ImportFromJoin(nullptr, kRecordSize), MapItemPackJoinResult::kTooShort);
    EXPECT_FALSE(system.ExportForJoin(shortRecord.data(), shortRecord.size()));
    // Still zero: a refused export does not write the part of the block that would have fitted.
    EXPECT_EQ(shortRecord[System::kJoinBlockOffset], 0);
}

TEST_F(PackJoinTest, ACountOfEntriesAboveEightIsClampedToThePacksEight) {
    std::vector<zk_uint8> record = HostRecord();
    // The entry count of the first dropped placement, the same byte whose zero is refused as
    // kBadPlacement.
    Block(record)[512 + 128] = 200;
    ASSERT_EQ(system.ImportFromJoin(record.data(), record.size()), MapItemPackJoinResult::kOk);
    MapItemPackRecord contents;
    ASSERT_TRUE(system.GetContents(hostIds[0], &contents));
    EXPECT_EQ(contents.GetCount(), MapItemPackRecord::kMaxEntries);
    // The stored count itself is lowered to eight, not just the value GetCount returns, so code
    // that reads the field directly also stays within the entries.
    EXPECT_EQ(contents.count, MapItemPackRecord::kMaxEntries);
}

}  // namespace MapItemPackNetworkTest
