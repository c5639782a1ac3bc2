// The real multiplayer clients against the loopback game server's world on the in-process path:
// invasions, visits and duels reach the players they name and no others, the relay passes only
// allowances and stamps their sender, and notifications, bells and the ranking answer from what
// the players sent.
#include "LoopbackWorldClientsTestSupport.h"

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "FeatureClientTestSupport.h"
#include <type_traits>
#include "Network/Loopback/LoopbackMultiplayHandlers.h"

namespace LoopbackMultiplayClientsTest {

using FeatureClientTest::ByteVector;
using FeatureClientTest::Text;
using LoopbackWorldClientsTest::WorldClient;
using Marn2ClientLib::Marn2Vector;
using Marn2Sv::RequestStatusEntityBase;
using NetworkTest::Bytes;
using NetworkTest::LoopbackCall;

// What a multiplayer callback received: its type and the fields the test looks at.
struct Seen {
    // The number means something different for each client: 1 is a rejection for break-ins but an
    // allowance for quick matches.
    zk_int32 type;
    zk_uint32 size;
    // The other side of the exchange: the applicant in a request, the answering player in an
    // allowance or a rejection.
    zk_uint32 player;
    zk_uint32 value;  // reject code, or area
    // Stays empty unless the record carries a user id, as the break-in, visit and join requests
    // do.
    std::string user;
    std::string session;
};

// Three players share one world. A test queues requests on their clients, runs Exchange so that
// the server answers and pushes, then reads the results, the recorded callbacks and the world's
// own records. A 0 from a client call only says that the request was taken; the server's verdict
// is the result code after Exchange.
class LoopbackMultiplayClientsTest : public LoopbackWorldClientsTest::WorldClientsFixture {
protected:
    void SetUp() override {
        // The addresses are kept while more clients are added, so AddClient must return references
        // that stay valid as the fixture grows.
        alice = &AddClient(11, "alice");
        bob = &AddClient(22, "bob");
        carol = &AddClient(33, "carol");
        // Drops the log lines of the start, so that a test sees its own.
        Lines();
    }
    // Puts the player in an area, with the visitor kinds its items 23 to 25 let in.
    void Place(zk_uint32 playerId, zk_uint32 areaId, int visitorKind = -1) {
        // Writes the status straight into the world, without a request from the player's client,
        // so no Exchange is needed before the server can use it.
        Marn2PlayerData::AllStatus status(LoopbackCall::Heap());
        status.mutable_player_location()->set_area_id(areaId);
        Marn2PlayerData::ItemUsingInfo* items = status.mutable_item_using_info();
        // At most one flag is true: kind 2 sets only the third, and the default -1 sets none,
        // which leaves the player closed to visitors of these kinds.
        items->set_visit_kind_5_enabled(visitorKind == 0);
        items->set_visit_kind_11_enabled(visitorKind == 1);
        items->set_visit_kind_12_enabled(visitorKind == 2);
        ASSERT_TRUE(world.MergeStatus(playerId, LoopbackCall::Serialise(status)));
    }
    // Gives every player the same values apart from the covenant, which goes into affiliation; the
    // fields not named here are zero.
    static Marn2Sv::MatchingParameter Parameter(zk_uint32 covenant = 0) {
        Marn2Sv::MatchingParameter p{};
        p.level = 30;
        p.region = 2;
        p.cycleCount = 1;
        p.affiliation = covenant;
        return p;
    }
    // A request the client library would never send, straight through a client's system.
    zk_int32 SendRaw(WorldClient& from, zk_uint32 requestId, const Bytes& payload) {
        auto* status = RPCSystemTest::NewStatus<Marn2Sv::RequestStatusForInternalDefault>();
        RequestStatusEntityBase* holder = nullptr;
        // A return of 0 would mean that nothing was sent, and the result code read below would
        // then say nothing about the server.
        EXPECT_NE(0u, from.system.SendRequest(requestId, payload.data(), zk_uint32(payload.size()), status, &holder,
                                              nullptr));
        Exchange();
        // Read before the references go. There are two to release: the one SendRequest put into
        // holder and the one that came with the new status.
        const zk_int32 result = status->GetResultCode();
        ZKUT::DropRef(holder);
        status->Unref();
        return result;
    }
    // Lists the pushes to all players in the order they were made. The tests do not clear the
    // world's list, so an expected sequence covers everything since the start of the test.
    std::vector<zk_uint32> PushIds() const {
        std::vector<zk_uint32> ids;
        for (const auto& push : world.pushes) ids.push_back(push.pushId);
        return ids;
    }

    WorldClient* alice = nullptr;
    WorldClient* bob = nullptr;
    WorldClient* carol = nullptr;
};

// Returns a callback that turns each record into a Seen. It holds the vector by reference, so the
// vector must outlive the last Exchange that can deliver a push.
template <class CallbackType>
Marn2ClientLib::FeatureCallback<CallbackType> Record(std::vector<Seen>& seen) {
    return Marn2ClientLib::FeatureCallback<CallbackType>::FromFunction(
        [&seen](CallbackType type, const void* record, zk_uint32 size) {
            Seen s{static_cast<zk_int32>(type), size, 0, 0, "", ""};
            // These are ordinary conditions, so every branch is compiled for every callback type.
            // That works because the record is a void pointer and the type compares with an int;
            // the class test must stay beside the number, since type 0 has a different record for
            // each client.
            if (std::is_same<CallbackType, Marn2ClientLib::Marn2BreakIn::CallbackType>::value && type == 0) {
                const auto* r = static_cast<const Marn2ClientLib::BreakInRequestPushRecord*>(record);
                s.player = r->player_id;
                s.value = r->area_id;
                s.user = Text(r->user_id);
            } else if (std::is_same<CallbackType, Marn2ClientLib::Marn2BreakIn::CallbackType>::value && type == 2) {
                // The id here is the player who allowed the break-in, not the one who asked for
                // it.
                const auto* r = static_cast<const Marn2ClientLib::BreakInAllowPushRecord*>(record);
                s.player = r->target_player_id;
                s.session = Text(r->session_info);
            } else if (std::is_same<CallbackType, Marn2ClientLib::Marn2Visitor::CallbackType>::value && type == 0) {
                const auto* r = static_cast<const Marn2ClientLib::VisitPushRecord*>(record);
                s.player = r->applicant_player_id;
                s.value = r->area_id;
                s.user = Text(r->applicant_user_id);
                s.session = Text(r->session_info);
            } else if (std::is_same<CallbackType, Marn2ClientLib::Marn2QuickMatch::CallbackType>::value && type == 0) {
                const auto* r = static_cast<const Marn2ClientLib::QuickMatchJoinPushRecord*>(record);
                s.player = r->applicant_player_id;
                s.value = r->area_id;
                s.user = Text(r->applicant_user_id);
            } else if (std::is_same<CallbackType, Marn2ClientLib::Marn2QuickMatch::CallbackType>::value && type == 1) {
                const auto* r = static_cast<const Marn2ClientLib::QuickMatchAllowPushRecord*>(record);
                s.player = r->target_player_id;
                s.session = Text(r->session_info);
            } else {
                // Every other record opens with a player id, the rejections follow it with the code.
                const auto* words = static_cast<const zk_uint32*>(record);
                s.player = words[0];
                // A record of four bytes holds the player id alone; value then stays 0 and nothing
                // is read past the end.
                if (size >= 8) s.value = words[1];
            }
            // The entry holds copies of the strings, so it can be read after the record is gone.
            seen.push_back(s);
        });
}

TEST_F(LoopbackMultiplayClientsTest, AnInvasionReachesOnlyItsTargetAndTheAnswersReachOnlyTheInvader) {
    // Alice and Bob share area 100 and Carol stands in 200, so she must appear neither in the list
    // nor among those pushed.
    Place(11, 100);
    Place(22, 100);
    Place(33, 200);
    Marn2ClientLib::Marn2BreakIn* invader = alice->client->GetBreakInClient1();
    Marn2ClientLib::Marn2BreakIn* target = bob->client->GetBreakInClient1();
    std::vector<Seen> atAlice, atBob, atCarol;
    invader->SetCallback(Record<Marn2ClientLib::Marn2BreakIn::CallbackType>(atAlice));
    target->SetCallback(Record<Marn2ClientLib::Marn2BreakIn::CallbackType>(atBob));
    carol->client->GetBreakInClient1()->SetCallback(Record<Marn2ClientLib::Marn2BreakIn::CallbackType>(atCarol));

    // The list: players of the area, the asker aside.
    ASSERT_EQ(0, invader->GetBreakInTargetList(&alice->Holder(), 100, 7, 10, Parameter()));
    Exchange();
    Marn2Vector<Marn2ClientLib::BreakInTargetData> targets;
    ASSERT_EQ(0, invader->GetBreakInTargetListResult(alice->Last(), &targets));
    ASSERT_EQ(1u, targets.size());
    EXPECT_EQ(22u, targets[0].player_id);
    EXPECT_EQ("bob", Text(targets[0].user_id));
    // Place sets no domain; the 7 is the one Alice asked with.
    EXPECT_EQ(7u, targets[0].domain_id);

    ASSERT_EQ(0, invader->BreakInTarget(&alice->Holder(), 100, 7, 22));
    Exchange();
    EXPECT_EQ(0, alice->Last()->GetResultCode());
    ASSERT_EQ(1u, atBob.size());
    EXPECT_EQ(0, atBob[0].type);
    EXPECT_EQ(11u, atBob[0].player);
    EXPECT_EQ("alice", atBob[0].user);
    EXPECT_EQ(100u, atBob[0].value);

    // The target allows through the relay: the invader gets the target's session bytes, under
    // the target's id whatever the message said.
    ASSERT_EQ(0, target->AllowBreakIn(&bob->Holder(), 100, 7, 11, ByteVector("bob-session")));
    Exchange();
    ASSERT_EQ(1u, atAlice.size());
    EXPECT_EQ(2, atAlice[0].type);
    EXPECT_EQ(22u, atAlice[0].player);
    EXPECT_EQ("bob-session", atAlice[0].session);

    // The allowance left the request waiting, so this rejection still finds it and is answered
    // with 0. The rejection uses it up: the same call repeated below gets 1.
    ASSERT_EQ(0, target->RejectBreakIn(&bob->Holder(), 100, 7, 11, 4));
    Exchange();
    EXPECT_EQ(0, bob->Last()->GetResultCode());
    ASSERT_EQ(2u, atAlice.size());
    EXPECT_EQ(1, atAlice[1].type);
    EXPECT_EQ(22u, atAlice[1].player);
    EXPECT_EQ(4u, atAlice[1].value);
    // 957 is the request at Bob, 959 his allowance and 958 his rejection, both at Alice. They
    // arrive as callback types 0, 2 and 1, so the push ids and the types run in the same order.
    EXPECT_EQ((std::vector<zk_uint32>{957, 959, 958}), PushIds());

    // Nothing left to reject, a player not online, a break-in of a kind that does not exist:
    // refused, and nobody is pushed.
    ASSERT_EQ(0, target->RejectBreakIn(&bob->Holder(), 100, 7, 11, 4));
    Exchange();
    EXPECT_EQ(1, bob->Last()->GetResultCode());
    ASSERT_EQ(0, invader->BreakInTarget(&alice->Holder(), 100, 7, 99));
    Exchange();
    EXPECT_EQ(1, alice->Last()->GetResultCode());
    // Built by hand on Alice's request manager to send a kind the server does not know. The client
    // side takes the call with 0, and the refusal comes from the server.
    Marn2ClientLib::Marn2BreakInImpl fifthKind(&alice->client->GetRequestManager(), 4);
    ASSERT_EQ(0, fifthKind.BreakInTarget(&alice->Holder(), 100, 7, 22));
    Exchange();
    EXPECT_EQ(1, alice->Last()->GetResultCode());
    // Still the three pushes from before: none of the refused requests added one.
    EXPECT_EQ(3u, world.pushes.size());
    EXPECT_TRUE(atCarol.empty());
}

// Carol sends raw relay requests that carry different pushes. The server answers each with 0,
// whether it passes the push on or drops it, so the outcome has to be read from the world's
// dropped and pushed records.
TEST_F(LoopbackMultiplayClientsTest, TheRelayPassesOnlyWholeAllowancesStampedWithTheirSender) {
    namespace msg = Marn2RequestMessage;
    // Wraps any bytes as the push, even ones that do not parse, and keeps repeated recipients as
    // they are.
    auto relay = [](const std::vector<zk_uint32>& to, const Bytes& push) {
        msg::RequestSendMessageToPlayers request(LoopbackCall::Heap());
        for (zk_uint32 id : to) request.add_player_id(id);
        request.set_push_message(push.data(), push.size());
        return LoopbackCall::Serialise(request);
    };
    // claimed is the sender the message names for itself, which the server is expected to replace.
    // Without a session the message is still sent, with that field missing.
    auto allowance = [](zk_uint32 pushId, zk_uint32 claimed, bool withSession) {
        msg::PushRequestAllowBreakInTarget push(LoopbackCall::Heap());
        push.set_request_id(pushId);
        push.set_target_player_id(claimed);
        if (withSession) push.set_session_info("carol-session");
        push.set_break_in_type(0);
        return LoopbackCall::Serialise(push);
    };
    msg::ManagementTextMessage text(LoopbackCall::Heap());
    text.set_request_id(905);
    text.set_text("forged");
    // Touching the time makes it present, though empty. With its fields filled in, the message is
    // dropped for its kind and not for a missing part.
    text.mutable_time();
    text.set_language(1);
    text.set_value_5(0);
    const Bytes forgedText = LoopbackCall::Serialise(text);
    std::vector<Seen> atAlice;
    alice->client->GetBreakInClient0()->SetCallback(Record<Marn2ClientLib::Marn2BreakIn::CallbackType>(atAlice));

    // The relayed case must stay last: every dropped case checks that the world has made no push
    // at all so far.
    const struct {
        const char* name;
        Bytes push;
        bool relayed;
        // It is 0 for bytes from which no id can be read, and unused for the relayed case, which
        // leaves the loop body before the check.
        zk_uint32 droppedId;  // the push id the drop is recorded under
    } cases[] = {
        {"a server text message", forgedText, false, 905},
        {"an invasion request", Bytes{0x08, 0xB9, 0x07, 0x10, 0x16}, false, 953},
        {"an allowance missing its session", allowance(955, 22, false), false, 955},
        {"no push at all", Bytes{0xFF, 0xFF}, false, 0},
        {"an allowance naming another sender", allowance(955, 22, true), true, 0},
    };
    size_t dropped = 0;
    for (const auto& c : cases) {
        // Empties the log, so that the search below sees the lines of this case alone.
        Lines();
        EXPECT_EQ(0, SendRaw(*carol, 800, relay({11, 11}, c.push))) << c.name;
        if (c.relayed) continue;
        ++dropped;
        ASSERT_EQ(dropped, world.droppedRelays.size()) << c.name;
        EXPECT_EQ(c.droppedId, world.droppedRelays.back().requestId) << c.name;
        EXPECT_EQ(33u, world.droppedRelays.back().playerId) << c.name;
        EXPECT_TRUE(world.pushes.empty()) << c.name;
        // This is the line a client logs when a server text arrives, as the last test shows; its
        // absence means that the forged text reached nobody.
        EXPECT_FALSE(Has(Lines(), u"サーバーからメッセージが到着しました")) << c.name;
    }
    // Only the last reached Alice, once though listed twice, under Carol's id.
    ASSERT_EQ(1u, world.pushes.size());
    ASSERT_EQ(1u, atAlice.size());
    // The message claimed 22, and Alice's client reports 33.
    EXPECT_EQ(33u, atAlice[0].player);
    EXPECT_EQ("carol-session", atAlice[0].session);
    // Parses the pushed body itself to show that the sender is replaced in the bytes sent, and not
    // only in what the client reports.
    msg::PushRequestAllowBreakInTarget relayed(LoopbackCall::Heap());
    ASSERT_TRUE(relayed.ParseFromArray(world.pushes[0].body.data(), int(world.pushes[0].body.size())));
    EXPECT_EQ(33u, relayed.target_player_id());
}

TEST_F(LoopbackMultiplayClientsTest, VisitsGoToPlayersWhoseItemsLetTheKindInAndAreWithdrawnWhenTheVisitorGoes) {
    // Bob admits the kind that visitor client 2 asks for and Carol admits another, so the list for
    // area 100 holds Bob alone although both are there.
    Place(22, 100, 2);
    Place(33, 100, 0);
    Marn2ClientLib::Marn2Visitor* visitor = alice->client->GetVisitorClient2();
    std::vector<Seen> atAlice, atBob;
    visitor->SetCallback(Record<Marn2ClientLib::Marn2Visitor::CallbackType>(atAlice));
    bob->client->GetVisitorClient2()->SetCallback(Record<Marn2ClientLib::Marn2Visitor::CallbackType>(atBob));

    ASSERT_EQ(0, visitor->GetVisitorList(&alice->Holder(), 100, 8, 5, Parameter(), 1));
    Exchange();
    Marn2Vector<Marn2ClientLib::VisitorData> visitors;
    ASSERT_EQ(0, visitor->GetVisitorListResult(alice->Last(), &visitors));
    ASSERT_EQ(1u, visitors.size());
    EXPECT_EQ(22u, visitors[0].player_id);
    EXPECT_EQ("bob", Text(visitors[0].user_id));

    // The visitor's session travels with the request itself, whereas in a break-in the target
    // sends its session with the allowance.
    ASSERT_EQ(0, visitor->Visit(&alice->Holder(), 100, 8, 22, ByteVector("alice-session")));
    Exchange();
    ASSERT_EQ(1u, atBob.size());
    EXPECT_EQ(0, atBob[0].type);
    EXPECT_EQ(11u, atBob[0].player);
    EXPECT_EQ("alice", atBob[0].user);
    EXPECT_EQ("alice-session", atBob[0].session);

    // Ends the first visit, so only the second one is waiting when Alice is withdrawn.
    ASSERT_EQ(0, bob->client->GetVisitorClient2()->RejectVisit(&bob->Holder(), 100, 8, 11, 6));
    Exchange();
    ASSERT_EQ(1u, atAlice.size());
    EXPECT_EQ(1, atAlice[0].type);
    EXPECT_EQ(22u, atAlice[0].player);
    EXPECT_EQ(6u, atAlice[0].value);

    // A visit still waiting when the visitor goes is withdrawn at the player it was for.
    ASSERT_EQ(0, visitor->Visit(&alice->Holder(), 100, 8, 22, ByteVector("again")));
    Exchange();
    // Withdraw removes what player 11 has waiting and returns the pushes that tell the other side.
    // They reach Bob only after they are handed to the hub and exchanged.
    for (const NetworkTest::LoopbackPush& push : NetworkTest::LoopbackMultiplay::Withdraw(world, 11)) hub.Push(push);
    Exchange();
    // Bob has received the first visit, the second visit and the withdrawal; the rejection in
    // between went to Alice.
    ASSERT_EQ(3u, atBob.size());
    EXPECT_EQ(2, atBob[2].type);
    EXPECT_EQ(11u, atBob[2].player);
    // 975 is a visit, 976 the rejection and 977 the withdrawal.
    EXPECT_EQ((std::vector<zk_uint32>{975, 976, 975, 977}), PushIds());
    EXPECT_TRUE(world.registrations.empty());
}

// Bob hosts on client 0 and Carol on client 1, both in area 300. The test follows Bob's entry
// through search, join, allowance, rejection and removal, and uses Carol's to show that the types
// are kept apart.
TEST_F(LoopbackMultiplayClientsTest, QuickMatchRegistrationsAreSearchedByTypeJoinedAnsweredAndRemoved) {
    Marn2ClientLib::Marn2QuickMatch* host = bob->client->GetQuickMatchClient0();
    Marn2ClientLib::Marn2QuickMatch* guest = alice->client->GetQuickMatchClient0();
    std::vector<Seen> atAlice, atBob;
    guest->SetCallback(Record<Marn2ClientLib::Marn2QuickMatch::CallbackType>(atAlice));
    host->SetCallback(Record<Marn2ClientLib::Marn2QuickMatch::CallbackType>(atBob));

    Marn2Sv::MatchingParameter blue = Parameter(2);
    // Differs from the 30 that searches send, so finding 44 in the result shows that the
    // parameters come from the host's registration and not from the search.
    blue.level = 44;
    ASSERT_EQ(0, host->RegisterQuickMatch(&bob->Holder(), 300, 9, blue));
    Marn2Sv::MatchingParameter red = Parameter(3);
    ASSERT_EQ(0, carol->client->GetQuickMatchClient1()->RegisterQuickMatch(&carol->Holder(), 300, 9, red));
    Exchange();
    // Sends with Alice's holder and reads her last status, so the client passed in must be one of
    // hers.
    auto search = [&](Marn2ClientLib::Marn2QuickMatch* client, const Marn2Sv::MatchingParameter& p) {
        EXPECT_EQ(0, client->SearchQuickMatch(&alice->Holder(), 300, 9, 10, p));
        Exchange();
        Marn2Vector<Marn2ClientLib::QuickMatchSearchData> found;
        EXPECT_EQ(0, client->SearchQuickMatchResult(alice->Last(), &found));
        return found;
    };
    const auto blues = search(guest, Parameter(2));
    ASSERT_EQ(1u, blues.size());
    EXPECT_EQ(22u, blues[0].player_id);
    EXPECT_EQ(44u, blues[0].matching_parameter.level);
    EXPECT_EQ("bob", Text(blues[0].user_id));
    const auto reds = search(alice->client->GetQuickMatchClient1(), Parameter(3));
    ASSERT_EQ(1u, reds.size());
    EXPECT_EQ(33u, reds[0].player_id);

    ASSERT_EQ(0, guest->JoinQuickMatch(&alice->Holder(), 300, 9, 22));
    Exchange();
    ASSERT_EQ(1u, atBob.size());
    EXPECT_EQ(0, atBob[0].type);
    EXPECT_EQ(11u, atBob[0].player);
    EXPECT_EQ("alice", atBob[0].user);
    // Both answers go out in one Exchange and arrive in the order sent. As with break-ins, the
    // allowance leaves the join waiting, so the rejection after it still counts.
    ASSERT_EQ(0, host->SendAllowQuickMatch(&bob->Holder(), 300, 9, 11, ByteVector("host-session")));
    ASSERT_EQ(0, host->RejectQuickMatch(&bob->Holder(), 300, 9, 11, 5));
    Exchange();
    ASSERT_EQ(2u, atAlice.size());
    EXPECT_EQ(1, atAlice[0].type);
    EXPECT_EQ(22u, atAlice[0].player);
    EXPECT_EQ("host-session", atAlice[0].session);
    EXPECT_EQ(2, atAlice[1].type);
    EXPECT_EQ(5u, atAlice[1].value);

    // Joined again, the host goes off the list: the guest hears of it; the entry is gone.
    ASSERT_EQ(0, guest->JoinQuickMatch(&alice->Holder(), 300, 9, 22));
    ASSERT_EQ(0, host->UnregisterQuickMatch(&bob->Holder(), 300, 9));
    Exchange();
    ASSERT_EQ(3u, atAlice.size());
    EXPECT_EQ(3, atAlice[2].type);
    EXPECT_EQ(22u, atAlice[2].player);
    EXPECT_TRUE(search(guest, Parameter(2)).empty());
    // 993 is a join, 997 the allowance, 995 the rejection and 999 the removal. Here the allowance
    // is callback type 1 and the rejection type 2, the reverse of break-ins.
    EXPECT_EQ((std::vector<zk_uint32>{993, 997, 995, 993, 999}), PushIds());
    // Refreshing or joining an entry that is gone is refused.
    ASSERT_EQ(0, host->UpdateQuickMatch(&bob->Holder(), 300, 9));
    Exchange();
    EXPECT_EQ(1, bob->Last()->GetResultCode());
    ASSERT_EQ(0, guest->JoinQuickMatch(&alice->Holder(), 300, 9, 22));
    Exchange();
    EXPECT_EQ(1, alice->Last()->GetResultCode());
}

// These calls take no holder, so there is no status to read afterwards; the world's records are
// the evidence that they arrived.
TEST_F(LoopbackMultiplayClientsTest, NotificationsAreRecordedInOrderAndTheDeathsAreCounted) {
    Marn2ClientLib::Marn2Notify* notify = alice->client->GetNotifyClient();
    const Marn2ClientLib::NotifyPosition at{1.0f, 2.0f, 3.0f};
    ASSERT_EQ(0, notify->NotifyMirrorKnight(1));
    ASSERT_EQ(0, notify->NotifyDeath(1, 2, 3, 4, 5, 6, 7, at));
    ASSERT_EQ(0, notify->NotifyBuyItem(3, 4000, 50, 2));
    // Called between two of Alice's notifications but recorded after all of hers, because requests
    // wait with their own client until it is served.
    ASSERT_EQ(0, bob->client->GetNotifyClient()->NotifyDeath(1, 2, 3, 4, 5, 6, 7, at));
    ASSERT_EQ(0, notify->NotifyJoinSession(1, 2, 1, 3));
    ASSERT_EQ(0, notify->NotifyDisconnectSession(9));
    Exchange();
    std::vector<std::pair<zk_uint32, zk_uint32>> got;
    for (const auto& record : world.notifications) got.emplace_back(record.playerId, record.requestId);
    // Each client's requests in the order sent; the clients in the order the server was served.
    EXPECT_EQ((std::vector<std::pair<zk_uint32, zk_uint32>>{{11, 984}, {11, 1009}, {11, 1015}, {11, 1002}, {11, 1017}, {22, 1009}}),
              got);

    Marn2ClientLib::Marn2Player* player = carol->client->GetPlayerClient();
    // Carol reported no death herself, so the 2 she gets is the total over all players: one from
    // Alice and one from Bob.
    ASSERT_EQ(0, player->GetTotalDeathCount(&carol->Holder()));
    Exchange();
    zk_uint64 deaths = 0;
    ASSERT_EQ(0, player->GetTotalDeathCountResult(carol->Last(), &deaths));
    EXPECT_EQ(2u, deaths);
}

// All three listen, so the test covers both silent cases: Alice is in the area but rang the bell,
// and Carol is in another area.
TEST_F(LoopbackMultiplayClientsTest, ABellIsHeardByThePlayersOfItsAreaOnly) {
    Place(11, 100);
    Place(22, 100);
    Place(33, 200);
    std::vector<Seen> atAlice, atBob, atCarol;
    alice->client->GetNotifyClient()->SetCallback(Record<Marn2ClientLib::Marn2Notify::CallbackType>(atAlice));
    bob->client->GetNotifyClient()->SetCallback(Record<Marn2ClientLib::Marn2Notify::CallbackType>(atBob));
    carol->client->GetNotifyClient()->SetCallback(Record<Marn2ClientLib::Marn2Notify::CallbackType>(atCarol));
    ASSERT_EQ(0, alice->client->GetNotifyClient()->NotifyRingBell(100, ByteVector("")));
    Exchange();
    ASSERT_EQ(1u, atBob.size());
    EXPECT_EQ(11u, atBob[0].player);
    // The bell has no branch of its own in Record; the area is the second word of its record.
    EXPECT_EQ(100u, atBob[0].value);
    EXPECT_TRUE(atAlice.empty());
    EXPECT_TRUE(atCarol.empty());
    // A bell is passed on and not kept, unlike the notifications of the test before.
    EXPECT_TRUE(world.notifications.empty());
}

TEST_F(LoopbackMultiplayClientsTest, TheRankingPagesAHundredAtATimeAndAnswersTheOwnEntryAndTheCount) {
    Marn2ClientLib::Marn2Player* mine = alice->client->GetPlayerClient();
    const Marn2Vector<zk_uint8> info = ByteVector("alice's");
    // 150 characters of Alice with counts 1 to 150, then one of Bob's that ties the top.
    for (zk_uint32 character = 1; character <= 150; ++character) {
        ASSERT_EQ(0, mine->RegisterPowerStoneData(&alice->Holder(), character, character, info));
        Exchange();
    }
    // Alice has a character 7 too. The entries stay separate because one belongs to a player and a
    // character together.
    ASSERT_EQ(0, bob->client->GetPlayerClient()->RegisterPowerStoneData(&bob->Holder(), 7, 150, ByteVector("bob's")));
    // A second registration adds to the character's count.
    ASSERT_EQ(0, mine->RegisterPowerStoneData(&alice->Holder(), 1, 1, info));
    Exchange();
    // 150 of Alice's and one of Bob's; registering character 1 again raised its count and added no
    // entry.
    EXPECT_EQ(151u, world.ranking.size());

    // start is a place in the ranking counted from 1, not an offset. An empty page is still
    // answered with 0.
    auto page = [&](zk_uint32 start, zk_uint32 count) {
        EXPECT_EQ(0, mine->GetPowerStoneRanking(&alice->Holder(), start, count));
        Exchange();
        Marn2Vector<Marn2ClientLib::PowerStoneRankingRecord> entries;
        EXPECT_EQ(0, mine->GetPowerStoneRankingResult(alice->Last(), &entries));
        return entries;
    };
    // Asks for 500 and gets 100, the most one page holds.
    const auto first = page(1, 500);
    ASSERT_EQ(100u, first.size());
    // Ties rank by first registration: Alice's 150 before Bob's.
    EXPECT_EQ(11u, first[0].player_id);
    EXPECT_EQ(150u, first[0].character_id);
    // ranking_value_3 holds the place and ranking_value_4 the count.
    EXPECT_EQ(1u, first[0].ranking_value_3);
    EXPECT_EQ(150u, first[0].ranking_value_4);
    EXPECT_EQ("alice's", Text(first[0].player_info));
    EXPECT_EQ(22u, first[1].player_id);
    EXPECT_EQ(2u, first[1].ranking_value_3);
    // Places 101 to 151 remain, which makes 51 entries. Index 49 is therefore place 150 and index
    // 50 the last, place 151.
    const auto last = page(101, 100);
    ASSERT_EQ(51u, last.size());
    EXPECT_EQ(101u, last[0].ranking_value_3);
    // Character 1 (1 + 1) ties character 2 and ranks before it: it registered first.
    EXPECT_EQ(1u, last[49].character_id);
    EXPECT_EQ(2u, last[49].ranking_value_4);
    EXPECT_EQ(2u, last[50].character_id);
    EXPECT_TRUE(page(200, 100).empty());

    ASSERT_EQ(0, mine->GetPowerStoneMyRanking(&alice->Holder(), 149));
    Exchange();
    Marn2ClientLib::PowerStoneRankingRecord own;
    ASSERT_EQ(0, mine->GetPowerStoneMyRankingResult(alice->Last(), &own));
    EXPECT_EQ(149u, own.character_id);
    // The two entries with 150 come first, so 149 takes place 3.
    EXPECT_EQ(3u, own.ranking_value_3);
    // Bob's character 7 is not Carol's: she has no entry.
    ASSERT_EQ(0, carol->client->GetPlayerClient()->GetPowerStoneMyRanking(&carol->Holder(), 7));
    Exchange();
    // A missing entry is refused with 1; it is not answered with an empty record.
    EXPECT_EQ(1, carol->Last()->GetResultCode());

    ASSERT_EQ(0, mine->GetPowerStoneRankingRecordCount(&alice->Holder()));
    Exchange();
    zk_uint32 count = 0;
    ASSERT_EQ(0, mine->GetPowerStoneRankingRecordCountResult(alice->Last(), &count));
    EXPECT_EQ(151u, count);
}

// Hands three pushes for player 11 to the hub without any request from her. What her client made
// of them shows only in the log, so the test looks for the lines written on arrival.
TEST_F(LoopbackMultiplayClientsTest, TheServersOwnPushesReachTheRequestManager) {
    Lines();
    NetworkTest::LoopbackMultiplay::DateTime date;
    date.year = 2026;
    date.month = 6;
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::TextMessagePush(11, "maintenance", date, 1, 0)));
    NetworkTest::LoopbackMultiplay::RegulationDiff diff;
    diff.version = 2;
    diff.path = "regulation";
    diff.data = Bytes{1, 2, 3};
    // The same difference is given twice so that the count in the log line, 2, can be told from a
    // single one.
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::RegulationUpdatePush(11, {diff, diff})));
    ASSERT_TRUE(hub.Push(NetworkTest::LoopbackMultiplay::UploadConfigPush(11, {0, 100}, 1, 2, 3)));
    Exchange();
    const std::vector<std::u16string> lines = Lines();
    // Matched only as far as the year; how the rest of the date is written is left open.
    EXPECT_TRUE(Has(lines, u"サーバーからメッセージが到着しました : maintenance (2026-"));
    EXPECT_TRUE(Has(lines, u"サーバーからレギュレーション差分データが到着しました. 2 件"));
    EXPECT_TRUE(Has(lines, u"プレイヤーステータスアップロード設定データが到着しました."));
    // One check for all three pushes: none may have logged a parse failure.
    EXPECT_FALSE(Has(lines, u"パースに失敗しました"));
    // 905 is the id the relay drops when a player sends it; from the server itself it goes
    // through.
    EXPECT_EQ((std::vector<zk_uint32>{905, 907, 908}), PushIds());
}

}  // namespace LoopbackMultiplayClientsTest
