// The event packet controllers: registration (all ids or none), what they send, and, over the
// session's two-peer loopback, which packets a guest's machine may change the host's world with.
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventPacketCtrlsTestDetail {

using namespace EventFlagsTestSupport;

const ZKJT::JTPlayerDataHandle kHost = NetSessionTestSupport::NetTestMember(1);
const ZKJT::JTPlayerDataHandle kGuest = NetSessionTestSupport::NetTestMember(2);
// A flag of block 10 (global: a guest may not set it) and one of the first area block of map
// index 0 ("m10_02_00_00", block 10200).
constexpr zk_uint32 kGlobalFlag = 100500;
constexpr zk_uint32 kAreaFlag = 102000005;

class Inbox : public NetPacketReceiver {
public:
    void OnReceivePacket(zk_uint8, const zk_uint8*, zk_uint16, const ZKJT::JTPlayerDataHandle&) override {}
};

class EventPacketTest : public EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        if (HasFatalFailure()) return;
        GoOnline();
        session.localPeer = kHost;
        session.hostPeer = kHost;
        guest.localPeer = kGuest;
        guest.hostPeer = kHost;
        guest.peer = &session;
        session.peer = &guest;
        registry.summons = &summons;
        NetSummonTestSupport::SetWatchedMap(summons, kMap10_02);
        flags->OnAreaLoaded(kMap10_02);
        values->OnAreaLoaded(kMap10_02);
        ASSERT_TRUE(Ctrls()[0]->Register() && Ctrls()[1]->Register() && Ctrls()[2]->Register() &&
                    Ctrls()[3]->Register());
    }
    void TearDown() override {
        if (events != nullptr)
            for (EventPacketCtrl* ctrl : Ctrls()) ctrl->Unregister();
        session.peer = nullptr;
        EventFlagsTest::TearDown();
    }
    std::vector<EventPacketCtrl*> Ctrls() const {
        return {events->GetPacketConditionCtrl(), events->GetPacketResultCtrl(), events->GetPacketBossBattleCtrl(),
                events->GetPacketFlagCtrl()};
    }
    // The packet as the peer's machine sends it: it reaches this machine's receiver with the
    // peer's id.
    void FromPeer(NetSessionTestSupport::NetSessionManagerFake& from, zk_uint8 type, const std::vector<zk_uint8>& body) {
        from.SendToAll(type, body.data(), body.size());
    }
    static std::vector<zk_uint8> FlagBody(zk_uint32 id, zk_uint8 value) {
        std::vector<zk_uint8> body(8, 0);
        ZKUT::StoreLittleEndian32(body.data(), id);
        body[4] = value;
        return body;
    }
    static std::vector<zk_uint8> GlobalBody(zk_uint8 index, zk_int32 value) {
        std::vector<zk_uint8> body(20, 0);
        body[0] = index;
        ZKUT::StoreLittleEndian32(body.data() + 16, static_cast<zk_uint32>(value));
        return body;
    }
    static std::vector<zk_uint8> AreaBody(zk_uint8 slot, zk_int32 value) {
        std::vector<zk_uint8> body(8, 0);
        body[0] = slot;
        ZKUT::StoreLittleEndian32(body.data() + 4, static_cast<zk_uint32>(value));
        return body;
    }

    NetSessionTestSupport::NetSessionManagerFake guest;
    NetSummonManager summons{nullptr, nullptr};
};

TEST_F(EventPacketTest, EachControllerRegistersItsIdsWithTheirModesOrNone) {
    for (zk_uint8 type : {32, 33, 34, 68, 69, 70, 71, 72, 73, 74, 75, 76}) {
        EXPECT_NE(session.FindReceiver(type), nullptr) << int(type);
        EXPECT_EQ(session.minimumStates[type], type == 75 ? 1 : 2) << int(type);
    }
    for (EventPacketCtrl* ctrl : Ctrls()) ctrl->Unregister();
    EXPECT_TRUE(session.receivers.empty());
    // One refused id: the controller keeps none of its others.
    session.refusedTypes = {73};
    EXPECT_FALSE(events->GetPacketResultCtrl()->Register());
    for (zk_uint8 type : {71, 72, 73, 74}) EXPECT_EQ(session.FindReceiver(type), nullptr) << int(type);
    // An id another receiver holds stays with it.
    session.refusedTypes.clear();
    Inbox other;
    ASSERT_TRUE(session.RegisterPacketReceiver(72, 2, &other));
    EXPECT_FALSE(events->GetPacketResultCtrl()->Register());
    EXPECT_EQ(session.FindReceiver(72), &other);
    EXPECT_EQ(session.FindReceiver(71), nullptr);
    session.UnregisterPacketReceiver(72);
}

TEST_F(EventPacketTest, SentPacketsHaveTheirSizesAndLayouts) {
    session.peer = nullptr;
    events->GetPacketResultCtrl()->SendBonfireLit(0x01020304u);
    events->GetPacketBossBattleCtrl()->SendPhantomCount(3);
    events->GetPacketBossBattleCtrl()->SendVictoryReport(-7, 12);
    ASSERT_TRUE(SetEventFlag(kAreaFlag, true));
    ASSERT_TRUE(values->SetGlobalValue(9, -2));
    ASSERT_EQ(Sent(74).size(), 1u);
    EXPECT_EQ(Sent(74)[0], (std::vector<zk_uint8>{4, 3, 2, 1}));
    EXPECT_EQ(Sent(75)[0], (std::vector<zk_uint8>{3}));
    EXPECT_EQ(Sent(76)[0], (std::vector<zk_uint8>{0xF9, 0xFF, 0xFF, 0xFF, 12, 0, 0, 0}));
    EXPECT_EQ(Sent(32)[0], FlagBody(kAreaFlag, 1));
    EXPECT_EQ(Sent(34)[0], GlobalBody(9, -2));
}

TEST_F(EventPacketTest, TheHostsChangesApplyAndAreNeverSentBack) {
    // This machine is the guest now: the host is the loopback's other peer.
    session.hostPeer = kGuest;
    guest.hostPeer = kGuest;
    FromPeer(guest, 32, FlagBody(kGlobalFlag, 1));
    EXPECT_TRUE(flags->GetFlag(kGlobalFlag));
    FromPeer(guest, 34, GlobalBody(7, 70));
    EXPECT_EQ(values->GetGlobalValue(7), 70);
    FromPeer(guest, 33, AreaBody(5, 50));
    EXPECT_EQ(values->GetAreaValue(0, 5), 50);
    EXPECT_TRUE(session.sent.empty());
    // A flag outside every block and global value 0 change nothing.
    FromPeer(guest, 32, FlagBody(990000001, 1));
    EXPECT_FALSE(flags->GetFlag(990000001));
    FromPeer(guest, 34, GlobalBody(0, 5));
    EXPECT_EQ(values->GetGlobalValue(0), 0);
    // The host's phantom count reaches the boss battle, and so does the reporter of a victory.
    EventBossBattleManager* battles = events->GetBossBattleManager();
    ASSERT_NE(battles, nullptr);
    FromPeer(guest, 75, {4});
    EXPECT_EQ(battles->GetPhantomCount(), 4);
    FromPeer(guest, 71, {0x78, 0x56, 0x34, 0x12});
    EXPECT_EQ(battles->GetVictoryReporter(), 0x12345678u);
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(EventPacketTest, AGuestsPacketsChangeOnlyWhatAGuestMay) {
    struct Case {
        const char* what;
        zk_uint8 type;
        std::vector<zk_uint8> body;
    };
    const Case refused[] = {
        {"a global flag", 32, FlagBody(kGlobalFlag, 1)},
        {"a flag value other than 0 or 1", 32, FlagBody(kAreaFlag, 2)},
        {"a short flag packet", 32, std::vector<zk_uint8>(7, 0)},
        {"a global value", 34, GlobalBody(7, 70)},
        {"area slot 0", 33, AreaBody(0, 1)},
        {"area slot 64", 33, AreaBody(64, 1)},
        {"a long area packet", 33, std::vector<zk_uint8>(9, 1)},
        {"a phantom count", 75, {4}},
        {"a victory", 76, std::vector<zk_uint8>(8, 0)},
    };
    for (const Case& c : refused) FromPeer(guest, c.type, c.body);
    EXPECT_FALSE(flags->GetFlag(kGlobalFlag));
    EXPECT_FALSE(flags->GetFlag(kAreaFlag));
    EXPECT_EQ(values->GetGlobalValue(7), 0);
    for (zk_int32 slot = 0; slot < 64; ++slot) EXPECT_EQ(values->GetAreaValue(0, slot), 0) << slot;
    // What a guest may change.
    FromPeer(guest, 32, FlagBody(kAreaFlag, 1));
    EXPECT_TRUE(flags->GetFlag(kAreaFlag));
    FromPeer(guest, 33, AreaBody(63, 9));
    EXPECT_EQ(values->GetAreaValue(0, 63), 9);
    EXPECT_TRUE(session.sent.empty());
    // A machine outside the session changes nothing at all.
    NetSessionTestSupport::NetSessionManagerFake stranger;
    stranger.localPeer = NetSessionTestSupport::NetTestMember(9);
    stranger.peer = &session;
    FromPeer(stranger, 32, FlagBody(kAreaFlag, 0));
    EXPECT_TRUE(flags->GetFlag(kAreaFlag));
}

TEST_F(EventPacketTest, ResultsFromMembersAreQueuedWithTheirWords) {
    EventResultManager* results = events->GetResultManager();
    ASSERT_NE(results, nullptr);
    const std::vector<zk_uint8> word{1, 0, 0, 0};
    FromPeer(guest, 74, word);
    EXPECT_TRUE(results->IsResultQueued(5));
    FromPeer(guest, 73, word);
    EXPECT_TRUE(results->IsResultQueued(2));
    FromPeer(guest, 72, {1, 0, 0});
    EXPECT_FALSE(results->IsResultQueued(7));
    NetSessionTestSupport::NetSessionManagerFake stranger;
    stranger.localPeer = NetSessionTestSupport::NetTestMember(9);
    stranger.peer = &session;
    FromPeer(stranger, 71, word);
    EXPECT_FALSE(results->IsResultQueued(6));
    FromPeer(guest, 71, word);
    EXPECT_TRUE(results->IsResultQueued(6));
}

TEST_F(EventPacketTest, ConditionsReachTheWatchedMapsTaskWithTheSendersIdInTheirRecord) {
    ZKTest::ParamTableDescription description;
    ZKTest::ParamTableRow row;
    row.id = 1;
    row.data.assign(EventTaskAreaCtrl::kRowSize, 0);
    row.data[0] = 7;
    row.data[EventTaskAreaCtrl::kRowFlags] = 1;  // its results are shared
    description.rows.push_back(row);
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    EventTaskAreaResources resources;
    resources.table = ParamTable(image.data(), image.size());
    EventTaskManager* tasks = events->GetTaskManager();
    ASSERT_NE(tasks, nullptr);
    // Areas are built once there is a local player.
    auto player = std::make_unique<PlayerCtrl>(ZKKR::GetDefaultHeap(), 7, 1);
    game->TakePlayer(player.get());
    tasks->AddArea(kMap10_02, resources);
    tasks->Update(0.1f);
    EventTaskAreaCtrl* area = tasks->FindArea(kMap10_02);
    ASSERT_NE(area, nullptr);
    const EventConditionHolder* conditions = area->GetTask(0)->GetConditions();
    ASSERT_NE(conditions, nullptr);
    // Task 0, generation 5, a path, mask 1, and a sender word the receiver must not believe.
    const std::vector<zk_uint8> record{0, 5, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0x34, 0x12};
    // A guest the player table cannot name, and condition 70 from a guest, are refused.
    FromPeer(guest, 69, record);
    FromPeer(guest, 70, record);
    FromPeer(guest, 68, std::vector<zk_uint8>(record.begin(), record.end() - 1));
    EXPECT_EQ(conditions->GetRecords(), nullptr);
    // From the host its own id replaces the word.
    session.hostPeer = kGuest;
    guest.hostPeer = kGuest;
    FromPeer(guest, 69, record);
    ASSERT_NE(conditions->GetRecords(), nullptr);
    EXPECT_EQ(conditions->GetRecords()->sender, EventConditionHolder::kHostNetworkId);
    // The host's resync relays who decided, which a guest's conditions test against their own id:
    // its word stands.
    std::vector<zk_uint8> resync = record;
    resync[2] = 2;
    FromPeer(guest, 70, resync);
    EXPECT_EQ(conditions->GetRecords()->sender, 0x1234);
    // A guest's result names the guest, whatever its word says.
    session.hostPeer = kHost;
    guest.hostPeer = kHost;
    auto phantom = std::make_unique<PlayerCtrl>(ZKKR::GetDefaultHeap(), 8, 2);
    phantom->SetChrType(2);
    NetPlayerManager players;
    NetPlayerTableTestSupport::SetActivePlayer(players, kGuest, phantom.get(), 3);
    registry.players = &players;
    std::vector<zk_uint8> result = record;
    result[2] = 3;
    FromPeer(guest, 68, result);
    EXPECT_EQ(conditions->GetRecords()->sender, 3);
    registry.players = nullptr;
    tasks->Clear();
    game->TakePlayer(nullptr);
}

}  // namespace EventPacketCtrlsTestDetail
