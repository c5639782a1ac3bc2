// The real feature clients against the loopback game server's world on the in-process path: two
// players meet through one world, and the stores, lists and pushes behave as the handlers promise.
#include "LoopbackWorldClientsTestSupport.h"

#include "Belko/common/src/Marn2/AnnounceMessage.h"
#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "FeatureClientTestSupport.h"

namespace LoopbackWorldClientsTest {

using FeatureClientTest::ByteVector;
using FeatureClientTest::Text;

// The pushes one client's sign-like feature received: type, size, the first two words (or the
// summoner and sign of a summon) and a summon's user id and session bytes.
struct SeenPush {
    zk_int32 type;
    zk_uint32 size;
    zk_uint32 first;
    zk_uint32 second;
    std::string user;
    std::string session;
};

// Turns pushes into plain values a test can compare after the exchange. The callback it hands out
// holds a pointer to the log, so the log must stay at the same address, neither moved nor copied
// over, while pushes can still arrive.
struct PushLog {
    std::vector<SeenPush> seen;

    // A template because ordinary signs and mirror knight signs have separate callback enums. The
    // lambda stores the enum as a plain number, so one log type serves both and the tests compare
    // types 0, 1 and 2.
    template <class CallbackType>
    Marn2ClientLib::FeatureCallback<CallbackType> Callback() {
        return Marn2ClientLib::FeatureCallback<CallbackType>::FromFunction(
            [this](CallbackType type, const void* record, zk_uint32 size) {
                SeenPush s{static_cast<zk_int32>(type), size, 0, 0, "", ""};
                // Type 0 is the summon. The exact size is checked as well, so that the cast to the
                // full record, with its user id and session, is made just for a record of that
                // length.
                if (type == 0 && size == sizeof(Marn2ClientLib::SignSummonPushRecord)) {
                    const auto* summons = static_cast<const Marn2ClientLib::SignSummonPushRecord*>(record);
                    s.first = summons->player_id;
                    s.second = summons->sign_id;
                    s.user = Text(summons->user_id);
                    s.session = Text(summons->session_info);
                } else {
                    // Rejections and removals are read as two leading 32-bit words. Their meaning
                    // depends on the type: a rejection gives the sign id and then the reason, a
                    // removal gives the owner's player id and then the sign id. The summon record
                    // above puts the player first too.
                    const auto* words = static_cast<const zk_uint32*>(record);
                    s.first = words[0];
                    s.second = words[1];
                }
                // Stored by value: the strings were copied out of the record, so nothing in the
                // log refers to the push's memory afterwards.
                seen.push_back(s);
            });
    }
};

// Gives each test a fresh pair of players in one world. The ids 11 and 22 appear as literals
// throughout the tests, in requests as well as in expected pushes, so changing them here means
// changing them there.
class LoopbackWorldClientsTest : public WorldClientsFixture {
protected:
    void SetUp() override {
        // The addresses are kept for the whole test. AddClient must therefore leave earlier
        // clients in place when another is added: the summon test adds carol and goes on using
        // both pointers.
        alice = &AddClient(11, "alice");
        bob = &AddClient(22, "bob");
        Lines();
    }

    WorldClient* alice = nullptr;
    WorldClient* bob = nullptr;
};

TEST_F(LoopbackWorldClientsTest, MeasurementsComeBackWithTheirSendTimeAndAnnouncementsInBothLists) {
    // The four result getters share one signature, so a member pointer in the table lets a single
    // loop check them all.
    typedef zk_int32 (Marn2ClientLib::Marn2Client::*Result)(RequestStatusEntityBase*, zk_int32*);
    struct Case {
        zk_int32 sent;
        Result result;
        // Used just to label a failure with the request it belongs to.
        zk_uint32 id;
    };
    Marn2ClientLib::Marn2Client* c = alice->client;
    // Building this table is what sends the requests. Initializers in braces run from left to
    // right, so the holders are created in table order and holders[i] belongs to cases[i].
    // Reordering rows is harmless, but a Holder() call before the table would shift the pairing.
    const Case cases[] = {
        {c->SendServerPing(&alice->Holder()), &Marn2ClientLib::Marn2Client::GetServerPingResult, 909},
        {c->MeasureUploadBandwidth(&alice->Holder(), 300), &Marn2ClientLib::Marn2Client::GetUploadBandwidthResult, 910},
        {c->MeasureDownloadBandwidth(&alice->Holder(), 5000), &Marn2ClientLib::Marn2Client::GetDownloadBandwidthResult,
         911},
        {c->BenchmarkThroughput(&alice->Holder(), 0, 777), &Marn2ClientLib::Marn2Client::GetBenchmarkThroughputResult,
         951},
    };
    // The clock moves after the sends and before the exchange, so the 40 ms lie between stamp and
    // answer. Moved before the sends, the same step would measure 0.
    clock.AdvanceMilliseconds(40);
    Exchange();
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(0, cases[i].sent) << cases[i].id;
        // Starts at a value no measurement can have, so a getter that returned 0 without writing
        // would still fail the check for 40.
        zk_int32 milliseconds = -1;
        // The time is the client's own clock since sending: the server echoed the stamp.
        EXPECT_EQ(0, (c->*cases[i].result)(alice->holders[i], &milliseconds)) << cases[i].id;
        EXPECT_EQ(40, milliseconds) << cases[i].id;
    }
    // Confirms that the four measurements travelled as four separate requests and that the world
    // could parse each of them.
    ASSERT_EQ(4u, alice->server.received.size());
    EXPECT_TRUE(world.protocolErrors.empty());

    NetworkTest::LoopbackAnnouncement news;
    news.firstText = "first";
    news.secondText = "body";
    // The first list takes its copy here, before the same object is changed for the second list.
    // That is why it still answers "first" while both later entries say "other".
    world.firstAnnouncements = {news};
    news.firstText = "other";
    news.hasDate = true;
    // The order starts with the year, which is the one part checked after the round trip through
    // the message.
    const zk_uint32 date[7] = {2024, 5, 6, 7, 8, 9, 10};
    std::copy(date, date + 7, news.date);
    world.secondAnnouncements = {news, news};
    ASSERT_EQ(0, c->GetAnnounceMessageList(&alice->Holder(), 3));
    Exchange();
    Marn2Vector<Marn2ClientLib::AnnounceMessage> first;
    Marn2Vector<Marn2ClientLib::AnnounceMessage> second;
    // One answer fills both vectors. The sizes 1 and 2 differ on purpose of the check: swapped
    // lists would fail at once.
    ASSERT_EQ(0, c->GetAnnounceMessageListResult(alice->Last(), &first, &second));
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ("first", Text(first[0].first_text));
    EXPECT_EQ("body", Text(first[0].second_text));
    ASSERT_EQ(2u, second.size());
    EXPECT_EQ("other", Text(second[1].first_text));
    EXPECT_EQ(2024, second[1].date.GetYear());
}

TEST_F(LoopbackWorldClientsTest, BloodstainsListPerCellNewestFirstWithinTheTotalAndGiveBackTheirReplay) {
    Marn2ClientLib::Marn2Bloodstain* stains = alice->client->GetBloodstainClient();
    // Ids count up in creation order over all cells: a1 is 1, a2 is 2, b1 is 3, a3 is 4 and c1 is
    // 5. The expected lists below and the replay lookup for id 2 rest on this order.
    const struct {
        zk_uint32 cell;
        const char* data;
    } made[] = {{1, "a1"}, {1, "a2"}, {2, "b1"}, {1, "a3"}, {3, "c1"}};
    for (const auto& m : made) {
        ASSERT_EQ(0, stains->CreateBloodstain(&alice->Holder(), 40, m.cell, ByteVector(m.data),
                                              ByteVector(std::string("replay ") + m.data)));
        // One exchange per stain, so the world stores them one after another in table order.
        Exchange();
    }
    ASSERT_EQ(5u, world.bloodstains.size());
    EXPECT_EQ(5u, world.bloodstains.back().id);

    Marn2ClientLib::Marn2Bloodstain* theirs = bob->client->GetBloodstainClient();
    struct ListCase {
        zk_uint32 total;
        zk_uint32 cell1;
        zk_uint32 cell2;
        std::vector<std::string> expected;
    };
    // In the first case cell 1 may give two, so a3 (id 4) and a2 (id 2) stay and a1 drops out; b1
    // (id 3) then sorts between them. In the second case a total of 2 keeps ids 4 and 3. In the
    // third, the first entry for cell 1 says 0 and wins over the repeated entry with 9, leaving
    // b1. Cell 3 is not asked for, so c1 never shows.
    const ListCase lists[] = {
        {10, 2, 5, {"a3", "b1", "a2"}},  // cell 1 at most 2, newest first over both cells
        {2, 5, 5, {"a3", "b1"}},         // the total cuts
        {10, 0, 1, {"b1"}},              // a cell with 0 gives none
    };
    for (const ListCase& l : lists) {
        Marn2Vector<Marn2ClientLib::RequestCellLimit> limits;
        limits.push_back({1, l.cell1});
        limits.push_back({2, l.cell2});
        limits.push_back({1, 9});  // a cell listed twice counts once
        ASSERT_EQ(0, theirs->GetBloodstainList(&bob->Holder(), 40, l.total, limits));
        Exchange();
        Marn2Vector<Marn2ClientLib::BloodstainListData> list;
        ASSERT_EQ(0, theirs->GetBloodstainListResult(bob->Last(), &list));
        std::vector<std::string> got;
        for (const auto& e : list) got.push_back(Text(e.data));
        EXPECT_EQ(l.expected, got) << l.total;
    }

    // Area 40, cell 1, id 2 is a2. The list returned the short data; the replay is the second
    // buffer given at creation and is fetched separately by id.
    ASSERT_EQ(0, theirs->GetDeadingGhost(&bob->Holder(), 40, 1, 2));
    Exchange();
    Marn2ClientLib::DeadingGhostData ghost;
    ASSERT_EQ(0, theirs->GetDeadingGhostResult(bob->Last(), &ghost));
    EXPECT_EQ("replay a2", Text(ghost.data));
    EXPECT_EQ(2u, ghost.bloodstain_id);
    // The wrong cell for that id finds nothing.
    ASSERT_EQ(0, theirs->GetDeadingGhost(&bob->Holder(), 40, 2, 2));
    Exchange();
    // A failed lookup is a result code of 1 with detail 2, so the request itself was sent and
    // answered. The id exists, but in cell 1, which shows that the cell is part of the key.
    EXPECT_EQ(1, bob->Last()->GetResultCode());
    EXPECT_EQ(2, bob->Last()->GetResultDetail());
}

TEST_F(LoopbackWorldClientsTest, GhostsListPerCellWithTheirCellAndId) {
    Marn2ClientLib::Marn2Ghost* ghosts = alice->client->GetGhostClient();
    // The ghosts get ids 1, 2 and 3 in cells 7, 8 and 7, so cell 7 holds an old and a new one.
    for (zk_uint32 cell : {7u, 8u, 7u}) {
        ASSERT_EQ(0, ghosts->CreateGhostData(&alice->Holder(), 50, cell, ByteVector("g" + std::to_string(cell))));
        Exchange();
    }
    Marn2Vector<Marn2ClientLib::RequestCellLimit> limits;
    // With room for one ghost per cell, cell 7 must give its newer ghost, id 3, and not id 1. Cell
    // 8 gives id 2.
    limits.push_back({7, 1});
    limits.push_back({8, 1});
    ASSERT_EQ(0, bob->client->GetGhostClient()->GetGhostDataList(&bob->Holder(), 50, 5, limits));
    Exchange();
    Marn2Vector<Marn2ClientLib::GhostListData> list;
    ASSERT_EQ(0, bob->client->GetGhostClient()->GetGhostDataListResult(bob->Last(), &list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(50u, list[0].area_id);
    // The field ghost_value_1 carries the cell the ghost was created in.
    EXPECT_EQ(7u, list[0].ghost_value_1);
    EXPECT_EQ(3u, list[0].ghost_id);
    EXPECT_EQ(8u, list[1].ghost_value_1);
    EXPECT_EQ(2u, list[1].ghost_id);
}

TEST_F(LoopbackWorldClientsTest, BloodMessagesAreWrittenListedRatedWithAPushToTheWriterRemovedAndEnteredAgain) {
    Marn2ClientLib::Marn2BloodMessage* mine = alice->client->GetBloodMessageClient();
    Marn2ClientLib::Marn2BloodMessage* theirs = bob->client->GetBloodMessageClient();
    // Registered on Alice's client because she wrote the message that is rated later; the rating
    // push goes to the writer, not to the rater.
    FeatureClientTest::CallbackRecorder ratings;
    mine->SetCallback(ratings.Callback<Marn2ClientLib::Marn2BloodMessage::CallbackType>());

    zk_uint32 ids[3] = {};
    const char* texts[3] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        // Alice writes messages 1 and 2 and Bob writes 3, so Bob's lists can tell his own messages
        // from those of others.
        WorldClient* writer = i == 2 ? bob : alice;
        ASSERT_EQ(0, writer->client->GetBloodMessageClient()->CreateBloodMessage(&writer->Holder(), 5, 60, 1,
                                                                                  ByteVector(texts[i])));
        Exchange();
        ASSERT_EQ(0, writer->client->GetBloodMessageClient()->CreateBloodMessageResult(writer->Last(), &ids[i]));
    }
    EXPECT_EQ(1u, ids[0]);
    EXPECT_EQ(2u, ids[1]);
    EXPECT_EQ(3u, ids[2]);

    // Lists cell 1 as Bob sees it and returns "text/writer" strings. It uses EXPECT, not ASSERT,
    // because a fatal assertion returns without a value and so does not compile in a lambda that
    // returns a vector.
    auto list = [&](zk_uint32 others, zk_uint32 own, zk_uint32 total) {
        Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
        limits.push_back({1, others, own});
        EXPECT_EQ(0, theirs->GetBloodMessageList(&bob->Holder(), 60, total, limits));
        Exchange();
        Marn2Vector<Marn2ClientLib::BloodMessageListData> got;
        EXPECT_EQ(0, theirs->GetBloodMessageListResult(bob->Last(), &got));
        std::vector<std::string> texts;
        for (const auto& m : got) texts.push_back(Text(m.message_data) + "/" + Text(m.user_id));
        return texts;
    };
    // For Bob the first count is Alice's messages, the second his own.
    EXPECT_EQ((std::vector<std::string>{"three/bob", "two/alice", "one/alice"}), list(5, 5, 10));
    // A count of 0 for his own messages hides "three", and one message of others leaves the newer
    // of Alice's two.
    EXPECT_EQ((std::vector<std::string>{"two/alice"}), list(1, 0, 10));
    // Both per-cell counts would let all three through, so here it is the total of 2 that drops
    // the oldest.
    EXPECT_EQ((std::vector<std::string>{"three/bob", "two/alice"}), list(5, 5, 2));

    ASSERT_EQ(0, theirs->EvaluateBloodMessage(&bob->Holder(), 60, 1, ids[0]));
    Exchange();
    EXPECT_EQ(0, bob->Last()->GetResultCode());
    // The push reaches Alice within the same exchange that answers Bob's request; no further round
    // is needed.
    ASSERT_EQ(1u, ratings.calls.size());
    EXPECT_EQ(22u, ratings.calls[0].Word(0));  // the rater
    EXPECT_EQ(ids[0], ratings.calls[0].Word(1));
    // The world keeps its own record of pushes, apart from what the client's callback saw, with
    // the push id and whether it was delivered.
    ASSERT_EQ(1u, world.pushes.size());
    EXPECT_EQ(938u, world.pushes[0].pushId);
    EXPECT_TRUE(world.pushes[0].delivered);
    ASSERT_EQ(0, theirs->GetBloodMessageEvaluation(&bob->Holder(), 60, 1, ids[0]));
    Exchange();
    Marn2ClientLib::BloodMessageEvaluationData rating{};
    ASSERT_EQ(0, theirs->GetBloodMessageEvaluationResult(bob->Last(), &rating));
    EXPECT_EQ(ids[0], rating.first_value);
    // The second value is the number of ratings, one after the single evaluation above. The first
    // repeats the message id.
    EXPECT_EQ(1u, rating.second_value);

    // Only the writer removes; a removed message is not listed until it is entered again, newest.
    ASSERT_EQ(0, theirs->RemoveBloodMessage(&bob->Holder(), 60, 1, ids[0]));
    Exchange();
    // Bob's attempt is answered with result 1, and the message must survive it, since Alice's
    // removal of the same id succeeds next.
    EXPECT_EQ(1, bob->Last()->GetResultCode());
    ASSERT_EQ(0, mine->RemoveBloodMessage(&alice->Holder(), 60, 1, ids[0]));
    Exchange();
    EXPECT_EQ(0, alice->Last()->GetResultCode());
    EXPECT_EQ((std::vector<std::string>{"three/bob", "two/alice"}), list(5, 5, 10));
    ASSERT_EQ(0, mine->ReentryBloodMessage(&alice->Holder(), 60, 1, ids[0]));
    Exchange();
    // The message comes back under its old id 1 but at the front. After a re-entry the list order
    // therefore no longer follows the ids.
    EXPECT_EQ((std::vector<std::string>{"one/alice", "three/bob", "two/alice"}), list(5, 5, 10));
}

// Adds the matching data the sign requests need to the two-player fixture.
class LoopbackSignTest : public LoopbackWorldClientsTest {
protected:
    // Owner and summoner pass the same values, so a sign missing from a list cannot be blamed on a
    // mismatch between the players. Fields not set here are zero. The level of 12 is read back
    // from the listed sign.
    Marn2Sv::MatchingParameter Parameter() {
        Marn2Sv::MatchingParameter p{};
        p.level = 12;
        p.region = 3;
        p.cycleCount = 1;
        return p;
    }
};

TEST_F(LoopbackSignTest, SummonSignsAreListedSummonedRejectedAndRemovedWithPushesToTheRightPlayers) {
    Marn2ClientLib::Marn2Sign* owner = alice->client->GetSignClient();
    Marn2ClientLib::Marn2Sign* summoner = bob->client->GetSignClient();
    PushLog ownerPushes;
    PushLog summonerPushes;
    // Both callbacks are set before the first request, so no push of this test can arrive
    // unrecorded.
    owner->SetCallback(ownerPushes.Callback<Marn2ClientLib::Marn2Sign::CallbackType>());
    summoner->SetCallback(summonerPushes.Callback<Marn2ClientLib::Marn2Sign::CallbackType>());

    ASSERT_EQ(0, owner->CreateSign(&alice->Holder(), 70, 4, Parameter(), 2, ByteVector("sign bytes")));
    Exchange();
    zk_uint32 signId = 0;
    ASSERT_EQ(0, owner->CreateSignResult(alice->Last(), &signId));
    EXPECT_EQ(1u, signId);

    // Asks for area 70, cell 4, optionally telling the server which sign the player already holds.
    // The answer has two parts: valid names the held signs that still exist, fresh carries the
    // full data of signs the player does not hold. A failed ASSERT in here leaves the lambda but
    // not the test, so the checks that follow still run.
    auto listFor = [&](WorldClient* who, bool holding, Marn2Vector<Marn2Sv::SignInfo>* valid,
                       Marn2Vector<Marn2ClientLib::SignData>* fresh) {
        Marn2Vector<Marn2ClientLib::SignCellGetInfo> cells;
        cells.resize(1);
        cells[0].cell_id = 4;
        cells[0].max_count = 5;
        // A held sign is named by its owner's player id and the sign id. signId is captured by
        // reference and must be filled before a call with holding set.
        if (holding) cells[0].held_signs.push_back({11, signId});
        ASSERT_EQ(0, who->client->GetSignClient()->GetSignList(&who->Holder(), 70, cells, 10, Parameter(), 0, 0, 0));
        Exchange();
        ASSERT_EQ(0, who->client->GetSignClient()->GetSignListResult(who->Last(), valid, fresh));
    };
    Marn2Vector<Marn2Sv::SignInfo> valid;
    Marn2Vector<Marn2ClientLib::SignData> fresh;
    listFor(bob, false, &valid, &fresh);
    EXPECT_TRUE(valid.empty());
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ(11u, fresh[0].sign_info.player_id);
    EXPECT_EQ(signId, fresh[0].sign_info.sign_id);
    EXPECT_EQ("sign bytes", Text(fresh[0].sign_data));
    EXPECT_EQ("alice", Text(fresh[0].user_id));
    EXPECT_EQ(2u, fresh[0].sign_type);
    EXPECT_EQ(12u, fresh[0].matching_parameter.level);
    // The owner never sees its own sign; a held sign that exists is valid and not new again.
    listFor(alice, false, &valid, &fresh);
    EXPECT_TRUE(fresh.empty());
    listFor(bob, true, &valid, &fresh);
    ASSERT_EQ(1u, valid.size());
    EXPECT_EQ(signId, valid[0].sign_id);
    EXPECT_TRUE(fresh.empty());

    // A summon names the owner (11) as well as the sign. The session bytes are passed on to the
    // owner unchanged, as the checks below show.
    ASSERT_EQ(0, summoner->SummonSign(&bob->Holder(), 70, 4, 11, signId, ByteVector("bob's session")));
    Exchange();
    ASSERT_EQ(1u, ownerPushes.seen.size());
    EXPECT_EQ(0, ownerPushes.seen[0].type);
    EXPECT_EQ(22u, ownerPushes.seen[0].first);
    EXPECT_EQ(signId, ownerPushes.seen[0].second);
    EXPECT_EQ("bob", ownerPushes.seen[0].user);
    EXPECT_EQ("bob's session", ownerPushes.seen[0].session);

    // A rejection names the summoner (22) whose summon is refused. The last argument, 6, arrives
    // at that player as the second word of the push.
    ASSERT_EQ(0, owner->RejectSign(&alice->Holder(), 70, 4, signId, 22, 6));
    Exchange();
    ASSERT_EQ(1u, summonerPushes.seen.size());
    EXPECT_EQ(1, summonerPushes.seen[0].type);
    EXPECT_EQ(signId, summonerPushes.seen[0].first);
    EXPECT_EQ(6u, summonerPushes.seen[0].second);
    // The rejection ended that summon: a second one is refused and pushes nothing.
    ASSERT_EQ(0, owner->RejectSign(&alice->Holder(), 70, 4, signId, 22, 6));
    Exchange();
    // The refusal shows in the result code, and the count staying at 1 shows that Bob was not told
    // twice.
    EXPECT_EQ(1, alice->Last()->GetResultCode());
    EXPECT_EQ(1u, summonerPushes.seen.size());

    // Only the owner removes; the removal reaches every summoner.
    WorldClient& carol = AddClient(33, "carol");
    // A rejection does not bar the summoner: Bob may summon the same sign again. With carol's
    // request the sign then has two open summons, which the removal below must both end.
    ASSERT_EQ(0, summoner->SummonSign(&bob->Holder(), 70, 4, 11, signId, ByteVector("again")));
    ASSERT_EQ(0, carol.client->GetSignClient()->SummonSign(&carol.Holder(), 70, 4, 11, signId, ByteVector("c")));
    Exchange();
    // One push from the first summon and two from this exchange make three. Bob's comes before
    // carol's, so hers is at index 2.
    ASSERT_EQ(3u, ownerPushes.seen.size());
    EXPECT_EQ("carol", ownerPushes.seen[2].user);
    EXPECT_EQ("c", ownerPushes.seen[2].session);
    // Bob has an open summon on the sign, but that gives him no right to remove it.
    ASSERT_EQ(0, summoner->RemoveSign(&bob->Holder(), 70, 4, signId));
    Exchange();
    EXPECT_EQ(1, bob->Last()->GetResultCode());
    ASSERT_EQ(0, owner->RemoveSign(&alice->Holder(), 70, 4, signId));
    Exchange();
    // Bob has now seen the rejection and the removal. In the removal push the first word is the
    // owner's player id, 11.
    ASSERT_EQ(2u, summonerPushes.seen.size());
    EXPECT_EQ(2, summonerPushes.seen[1].type);
    EXPECT_EQ(11u, summonerPushes.seen[1].first);
    EXPECT_EQ(signId, summonerPushes.seen[1].second);
    // Carol has no callback set, so the world's record is used to prove that the removal was sent
    // to her too. Filtering by 925 leaves out the summons and the rejection recorded in the same
    // list.
    std::vector<zk_uint32> removalTargets;
    for (const auto& p : world.pushes)
        if (p.pushId == 925) removalTargets.push_back(p.targetPlayerId);
    EXPECT_EQ((std::vector<zk_uint32>{22, 33}), removalTargets);
    // Bob still claims to hold the sign. It is missing from the valid list, which is how a client
    // learns that a held sign is gone.
    listFor(bob, true, &valid, &fresh);
    EXPECT_TRUE(valid.empty());
    EXPECT_TRUE(world.signs.empty());
}

// With a lifetime of L seconds, both signs start at 0. Sign 1 is refreshed at L - 1, so at L its
// age is 1, while sign 2 has reached the age L and is gone. A sign therefore ends at exactly L,
// not one second later.
TEST_F(LoopbackSignTest, SignsLiveTheirLifetimeOnTheManualClockAndARefreshRenewsIt) {
    Marn2ClientLib::Marn2Sign* owner = alice->client->GetSignClient();
    ASSERT_EQ(0, owner->CreateSign(&alice->Holder(), 70, 4, Parameter(), 0, ByteVector("s")));
    ASSERT_EQ(0, owner->CreateSign(&alice->Holder(), 70, 4, Parameter(), 0, ByteVector("t")));
    Exchange();
    world.AdvanceSeconds(NetworkTest::LoopbackWorld::kSignLifetimeSeconds - 1);
    // Refreshes sign 1 in its last second. The ids 1 and 2 follow from the order of the two
    // creations above.
    ASSERT_EQ(0, owner->UpdateSign(&alice->Holder(), 70, 4, 1));
    Exchange();
    EXPECT_EQ(0, alice->Last()->GetResultCode());
    world.AdvanceSeconds(1);
    ASSERT_EQ(0, owner->UpdateSign(&alice->Holder(), 70, 4, 2));
    Exchange();
    // Updating an expired sign is answered with result 1 and does not bring it back.
    EXPECT_EQ(1, alice->Last()->GetResultCode());
    ASSERT_EQ(1u, world.signs.size());
    EXPECT_EQ(1u, world.signs[0].id);
}

TEST_F(LoopbackSignTest, MirrorKnightSignsBehaveAlikeWithTheirOwnPushes) {
    Marn2ClientLib::Marn2MirrorKnightSign* owner = alice->client->GetMirrorKnightSignClient();
    Marn2ClientLib::Marn2MirrorKnightSign* summoner = bob->client->GetMirrorKnightSignClient();
    PushLog ownerPushes;
    PushLog summonerPushes;
    owner->SetCallback(ownerPushes.Callback<Marn2ClientLib::Marn2MirrorKnightSign::CallbackType>());
    summoner->SetCallback(summonerPushes.Callback<Marn2ClientLib::Marn2MirrorKnightSign::CallbackType>());
    // An ordinary sign does not share the store or the ids.
    ASSERT_EQ(0, alice->client->GetSignClient()->CreateSign(&alice->Holder(), 1, 1, Parameter(), 0, ByteVector("x")));
    ASSERT_EQ(0, owner->CreateMirrorKnightSign(&alice->Holder(), Parameter(), ByteVector("knight")));
    Exchange();
    zk_uint32 signId = 0;
    ASSERT_EQ(0, owner->CreateMirrorKnightSignResult(alice->Last(), &signId));
    // The ordinary sign was created just before, yet this sign is also number 1, so the two kinds
    // count separately.
    EXPECT_EQ(1u, signId);

    ASSERT_EQ(0, summoner->GetMirrorKnightSignList(&bob->Holder(), 3, Parameter()));
    Exchange();
    Marn2Vector<Marn2ClientLib::SignData> signs;
    ASSERT_EQ(0, summoner->GetMirrorKnightSignListResult(bob->Last(), &signs));
    // One entry, although two signs exist in the world: the ordinary sign does not leak into this
    // list.
    ASSERT_EQ(1u, signs.size());
    EXPECT_EQ("knight", Text(signs[0].sign_data));

    // Runs summon, reject, summon, remove with an exchange after each step, so that the pushes are
    // recorded in that order. The second summon gives the removal someone to tell, since the
    // rejection ended the first.
    ASSERT_EQ(0, summoner->SummonMirrorKnightSign(&bob->Holder(), 11, signId, ByteVector("sess")));
    Exchange();
    ASSERT_EQ(0, owner->RejectMirrorKnightSign(&alice->Holder(), signId, 22, 4));
    Exchange();
    ASSERT_EQ(0, summoner->SummonMirrorKnightSign(&bob->Holder(), 11, signId, ByteVector("sess 2")));
    Exchange();
    ASSERT_EQ(0, owner->RemoveMirrorKnightSign(&alice->Holder(), signId));
    Exchange();
    ASSERT_EQ(2u, ownerPushes.seen.size());
    EXPECT_EQ("sess 2", ownerPushes.seen[1].session);
    ASSERT_EQ(2u, summonerPushes.seen.size());
    EXPECT_EQ(1, summonerPushes.seen[0].type);
    EXPECT_EQ(4u, summonerPushes.seen[0].second);
    EXPECT_EQ(2, summonerPushes.seen[1].type);
    std::vector<zk_uint32> pushIds;
    for (const auto& p : world.pushes) pushIds.push_back(p.pushId);
    // The world records the pushes to both players in one list: 933 for a summon, 934 for the
    // rejection and 935 for the removal. None of them uses the 925 of an ordinary sign's removal.
    EXPECT_EQ((std::vector<zk_uint32>{933, 934, 933, 935}), pushIds);
}

TEST_F(LoopbackWorldClientsTest, CharactersAreCreatedStoredAndReadByAnyPlayer) {
    Marn2ClientLib::Marn2Player* mine = alice->client->GetPlayerClient();
    Marn2ClientLib::Marn2Player* theirs = bob->client->GetPlayerClient();
    // A value of 0 asks for a new character and returns the next free number; another value logs
    // in with that existing character and returns it.
    auto login = [&](zk_uint32 value) {
        EXPECT_EQ(0, mine->UpdateLoginPlayerCharacter(&alice->Holder(), value, Marn2Vector<zk_uint32>()));
        Exchange();
        zk_uint32 id = 0;
        EXPECT_EQ(0, mine->UpdateLoginPlayerCharacterResult(alice->Last(), &id));
        return id;
    };
    EXPECT_EQ(1u, login(0));
    EXPECT_EQ(2u, login(0));
    // This also makes character 1 the current one again, which the lookup of Alice's login
    // character relies on further down. Without it the answer would be 2, "alt".
    EXPECT_EQ(1u, login(1));
    // Character uploads go at most once per character interval (60 s until the server says).
    ASSERT_EQ(0, mine->UpdatePlayerCharacter(1, ByteVector("hero")));
    Exchange();
    clock.AdvanceMilliseconds(61000);
    ASSERT_EQ(0, mine->UpdatePlayerCharacter(2, ByteVector("alt")));
    Exchange(2);
    // Both uploads arrived under their own numbers; the second did not replace the first.
    ASSERT_EQ(2u, world.characters.size());

    ASSERT_EQ(0, theirs->GetLoginPlayerCharacter(&bob->Holder(), 11));
    ASSERT_EQ(0, theirs->GetPlayerCharacter(&bob->Holder(), 11, 2));
    Marn2Vector<Marn2ClientLib::PlayerCharacterID> ids;
    ids.push_back({11, 2});
    // Character 9 does not exist. It is left out of the answer without failing the request, and
    // the others keep the order asked for, 2 before 1, not the order of their ids.
    ids.push_back({11, 9});
    ids.push_back({11, 1});
    ASSERT_EQ(0, theirs->GetPlayerCharacterList(&bob->Holder(), ids));
    Exchange();
    zk_uint32 player = 0;
    zk_uint32 character = 0;
    Marn2Vector<zk_uint8> data;
    // Three requests went out in one exchange, so each is read through its own holder by position.
    // This holds because they are Bob's first requests in this test.
    ASSERT_EQ(0, theirs->GetLoginPlayerCharacterResult(bob->holders[0], &player, &character, &data));
    EXPECT_EQ(11u, player);
    EXPECT_EQ(1u, character);
    EXPECT_EQ("hero", Text(data));
    ASSERT_EQ(0, theirs->GetPlayerCharacterResult(bob->holders[1], &player, &character, &data));
    EXPECT_EQ("alt", Text(data));
    Marn2Vector<Marn2ClientLib::PlayerCharacterRecord> list;
    ASSERT_EQ(0, theirs->GetPlayerCharacterListResult(bob->holders[2], &list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("alt", Text(list[0].character_data));
    EXPECT_EQ("hero", Text(list[1].character_data));

    // Bob has no login character yet.
    ASSERT_EQ(0, theirs->GetLoginPlayerCharacter(&bob->Holder(), 22));
    Exchange();
    // Bob exists as a player but has not logged in with a character, which is answered with result
    // 1, not with an empty character.
    EXPECT_EQ(1, bob->Last()->GetResultCode());
}

TEST_F(LoopbackWorldClientsTest, StatusUploadsMergeFieldByFieldIntoThePlayersPicture) {
    Marn2ClientLib::PlayerStatusRecord record;
    record.SetUInt32(0, 100);  // area
    record.SetUInt32(16, 20);  // soul level
    ASSERT_EQ(0, alice->client->GetPlayerClient()->UpdatePlayerStatus(record));
    Exchange();
    // The next upload waits out the interval and carries only the difference.
    clock.AdvanceMilliseconds(10000);
    // The area is left as it was, so the second upload has just the soul level to report.
    record.SetUInt32(16, 21);
    ASSERT_EQ(0, alice->client->GetPlayerClient()->UpdatePlayerStatus(record));
    Exchange();
    ASSERT_EQ(2u, alice->server.received.size());

    // The stored status is a serialized AllStatus. The area of 100 was sent once, in the first
    // upload, so finding it next to the new level 21 shows that the world merges and does not
    // overwrite the whole status.
    Marn2PlayerData::AllStatus picture(GetSystemHeapAllocator());
    const Bytes& bytes = world.Player(11).status;
    ASSERT_TRUE(picture.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(100u, picture.player_location().area_id());
    EXPECT_EQ(21u, picture.player_status().soul_level());
    // The status is kept per player: Bob has sent none, so his stays empty.
    EXPECT_TRUE(world.Player(22).status.empty());
}

// ---- faults ----

TEST_F(LoopbackWorldClientsTest, ScriptedFaultsReachTheClientAsItsResultsAndTheWorldStaysAsItWas) {
    using NetworkTest::LoopbackFault;
    Marn2ClientLib::Marn2BloodMessage* messages = alice->client->GetBloodMessageClient();
    // Separates three outcomes that can differ: the result code of the status, the answer of the
    // result getter, and what the world has stored.
    struct Case {
        const char* name;
        LoopbackFault fault;
        zk_int32 result;  // the status's result code
        zk_int32 detail;  // checked when not -1
        zk_int32 getter;  // what the result getter answers
        size_t stored;  // messages in the world afterwards
    };
    auto fault = [](uint32_t result, uint32_t detail, bool truncate, uint32_t drop) {
        LoopbackFault f;
        f.result = result;
        f.detail = detail;
        f.truncateBody = truncate;
        f.dropField = drop;
        return f;
    };
    // An error result stops the request before anything is stored, so the count stays at 0. A
    // truncated or incomplete answer spoils just the reply: the status says 0, the getter fails
    // with 1, and the message is in the world all the same. The stored counts add up over the
    // cases, 1 and then 2, because they share one world; reordering the cases changes them.
    const Case cases[] = {
        {"result 7", fault(7, 3, false, 0), 7, 3, 1, 0},
        {"result 3", fault(3, 12, false, 0), 3, 12, 1, 0},
        {"truncated", fault(0, 0, true, 0), 0, 0, 1, 1},
        {"missing field", fault(0, 0, false, 1), 0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        // Faults are looked up by request id, 939 being the creation of a blood message. The
        // assignment replaces the fault of the case before.
        world.faults[939] = c.fault;
        ASSERT_EQ(0, messages->CreateBloodMessage(&alice->Holder(), 1, 2, 3, ByteVector("m")));
        Exchange();
        EXPECT_EQ(c.result, alice->Last()->GetResultCode()) << c.name;
        EXPECT_EQ(c.detail, alice->Last()->GetResultDetail()) << c.name;
        zk_uint32 id = 0;
        EXPECT_EQ(c.getter, messages->CreateBloodMessageResult(alice->Last(), &id)) << c.name;
        EXPECT_EQ(c.stored, world.bloodMessages.size()) << c.name;
    }

    // Once: the next answer is normal again.
    LoopbackFault once = fault(7, 1, false, 0);
    // Limits the fault to one answer. The entry may stay in the map, as the second creation below
    // is already answered normally.
    once.times = 1;
    world.faults[939] = once;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(0, messages->CreateBloodMessage(&alice->Holder(), 1, 2, 3, ByteVector("m")));
    Exchange();
    // Counted from the end because the cases above have already used holders: the last but one is
    // the first of the two requests.
    EXPECT_EQ(7, alice->holders[alice->holders.size() - 2]->GetResultCode());
    EXPECT_EQ(0, alice->Last()->GetResultCode());
}

TEST_F(LoopbackWorldClientsTest, ADelayedAnswerComesRoundsLaterAndAMissingOneTimesOutWithThree) {
    NetworkTest::LoopbackFault delayed;
    // With a delay of 2, the answer is still pending after two rounds and comes in the third.
    delayed.delayRounds = 2;
    world.faults[909] = delayed;
    NetworkTest::LoopbackFault lost;
    lost.noAnswer = true;
    world.faults[910] = lost;
    ASSERT_EQ(0, alice->client->SendServerPing(&alice->Holder()));
    ASSERT_EQ(0, alice->client->MeasureUploadBandwidth(&alice->Holder(), 4));
    // Both requests are sent first, so the delayed and the lost one are in flight together and
    // neither fault may affect the other.
    Exchange(2);
    EXPECT_EQ(RequestStatusEntityBase::kPending, alice->holders[0]->GetState());
    Exchange();
    EXPECT_EQ(0, alice->holders[0]->GetResultCode());
    // Moves the clock past the client's wait for an answer. The update alone then ends the request
    // with result 3; no exchange with the server is needed.
    clock.AdvanceMilliseconds(31000);
    alice->system.Update(false);
    EXPECT_EQ(3, alice->holders[1]->GetResultCode());
}

TEST_F(LoopbackWorldClientsTest, APushUnderAnUnknownIdIsDroppedByTheClientWithItsWarning) {
    Marn2ClientLib::Marn2BloodMessage* mine = alice->client->GetBloodMessageClient();
    FeatureClientTest::CallbackRecorder ratings;
    mine->SetCallback(ratings.Callback<Marn2ClientLib::Marn2BloodMessage::CallbackType>());
    ASSERT_EQ(0, mine->CreateBloodMessage(&alice->Holder(), 1, 2, 3, ByteVector("m")));
    Exchange();
    NetworkTest::LoopbackFault unknown;
    // Replaces the id under which the rating push is sent, normally 938. The fault hangs on 943,
    // the request that rates a message and so causes the push.
    unknown.pushId = 1199;
    world.faults[943] = unknown;
    // Bob rates message 1, the first one in this world, which Alice created above.
    ASSERT_EQ(0, bob->client->GetBloodMessageClient()->EvaluateBloodMessage(&bob->Holder(), 2, 3, 1));
    Lines();
    Exchange();
    EXPECT_TRUE(ratings.calls.empty());
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::WARN), u"サーバーから知らないプッシュメッセージが送られてきました. req_id=1199"));
    ASSERT_EQ(1u, world.pushes.size());
    EXPECT_EQ(1199u, world.pushes[0].pushId);
    // The rating is counted as usual. The fault changes the push and not the handling of the
    // request, and the world's record shows the id that was really sent.
    EXPECT_EQ(1u, world.bloodMessages[0].ratingCount);
}

TEST_F(LoopbackWorldClientsTest, ARequestThatDoesNotParseIsAnsweredWithOneAndRecorded) {
    // These requests go straight through the request system, because the feature clients would
    // build well-formed messages. The test therefore creates the status objects itself.
    auto* status = RPCSystemTest::NewStatus<Marn2Sv::RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    const Bytes garbage{0x08, 0x01, 0x12, 0x40};  // field 2 claims more bytes than follow
    ASSERT_NE(0u, alice->system.SendRequest(939, garbage.data(), 4, status, &holder, nullptr));
    auto* empty = RPCSystemTest::NewStatus<Marn2Sv::RequestStatusForInternalDefault>();
    RequestStatusEntityBase* emptyHolder = nullptr;
    // An empty payload is the second way to be unparseable. It uses another request, 916, so the
    // handling is not tied to one handler.
    ASSERT_NE(0u, alice->system.SendRequest(916, nullptr, 0, empty, &emptyHolder, nullptr));
    Exchange();
    EXPECT_EQ(1, status->GetResultCode());
    // The detail is 0 here, unlike the 2 of a failed bloodstain lookup, so the two kinds of
    // failure can be told apart.
    EXPECT_EQ(0, status->GetResultDetail());
    EXPECT_EQ(1, empty->GetResultCode());  // every required field missing
    // Both requests are recorded, in the order sent, with the request id, the player and the
    // payload as received.
    ASSERT_EQ(2u, world.protocolErrors.size());
    EXPECT_EQ(939u, world.protocolErrors[0].requestId);
    EXPECT_EQ(11u, world.protocolErrors[0].playerId);
    EXPECT_EQ(garbage, world.protocolErrors[0].payload);
    EXPECT_TRUE(world.bloodMessages.empty());
    EXPECT_TRUE(world.signs.empty());
    // The test holds a reference to each holder and each status, four in all, and gives them back
    // itself.
    ZKUT::DropRef(holder);
    ZKUT::DropRef(emptyHolder);
    status->Unref();
    empty->Unref();
}

TEST_F(LoopbackWorldClientsTest, APushOnDemandReachesOnlyItsConnectedTargetAndIsRecordedEitherWay) {
    std::vector<std::string> texts;
    // The receiver writes into the local vector by reference, so the vector must outlive any
    // exchange that can deliver a text.
    alice->client->GetRequestManager().SetTextMessageReceiver(
        Marn2ClientLib::RequestManager::TextMessageReceiver::FromFunction(
            [&texts](const ZKTX::ZKString& text, const ZKUT::ZKDateTime&, zk_uint32, zk_uint32) {
                texts.push_back(Text(text));
            }));
    Marn2RequestMessage::ManagementTextMessage text(NetworkTest::LoopbackCall::Heap());
    // The push takes its id from this field: MakePush is given just the target and the message,
    // and the result carries 905.
    text.set_request_id(905);
    text.set_text("closing soon");
    Marn2RequestMessage::DateTime* date = text.mutable_time();
    date->set_year(2024);
    date->set_month(1);
    date->set_day(1);
    date->set_hour(0);
    date->set_minute(0);
    date->set_second(0);
    date->set_millisecond(0);
    text.set_language(1);
    text.set_value_5(0);
    const NetworkTest::LoopbackPush toAlice = NetworkTest::LoopbackHandlers::MakePush(11, text);
    EXPECT_EQ(905u, toAlice.pushId);
    EXPECT_TRUE(hub.Push(toAlice));
    // The same message for player 99, who has no client in this test. Push answers false for it.
    NetworkTest::LoopbackPush toNobody = toAlice;
    toNobody.targetPlayerId = 99;
    EXPECT_FALSE(hub.Push(toNobody));
    Exchange();
    // Seen once, so the message for player 99 did not end up with Alice. The world still records
    // both attempts and tells them apart by the delivered flag.
    EXPECT_EQ((std::vector<std::string>{"closing soon"}), texts);
    ASSERT_EQ(2u, world.pushes.size());
    EXPECT_TRUE(world.pushes[0].delivered);
    EXPECT_FALSE(world.pushes[1].delivered);
    EXPECT_EQ(99u, world.pushes[1].targetPlayerId);
}

TEST_F(LoopbackWorldClientsTest, AFixedScriptOfTheRequestServerStillAnswersItsId) {
    // The script is set on Alice's server object and applies to her connection alone: Bob sends
    // the same request in the same exchange and gets the world's normal answer.
    alice->server.scripts[909].result = 5;
    ASSERT_EQ(0, alice->client->SendServerPing(&alice->Holder()));
    ASSERT_EQ(0, bob->client->SendServerPing(&bob->Holder()));
    Exchange();
    EXPECT_EQ(5, alice->Last()->GetResultCode());
    EXPECT_EQ(0, bob->Last()->GetResultCode());
}

}  // namespace LoopbackWorldClientsTest
