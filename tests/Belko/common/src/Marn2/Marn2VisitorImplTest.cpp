// The visitor and quick-match clients: their push registrations per kind, their checks and the
// order of them, what their requests carry (the relayed allowance among them), their list records
// and their pushes; and the order the client builds all sixteen feature clients in.
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"

#include <functional>
#include <string>

#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "FeatureClientTestSupport.h"

namespace VisitorClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::Marn2QuickMatch;
using Marn2ClientLib::Marn2Visitor;
using Marn2Sv::MatchingParameter;

// The ids the request manager refused, in the order tried.
std::vector<zk_uint32> RefusedIds(const std::vector<std::u16string>& lines, int* failures) {
    // The ids are read back from the logged text, so the result depends on the exact prefix. The
    // caller has to set the failure counter to 0 first, because it is only ever increased here.
    std::vector<zk_uint32> ids;
    const std::u16string prefix = u"リクエストID(";
    for (const std::u16string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            zk_uint32 id = 0;
            // Digits are gathered up to the first other character: 969 builds up as 9, 96, 969.
            for (size_t i = prefix.size(); i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
                id = id * 10 + zk_uint32(line[i] - u'0');
            ids.push_back(id);
        }
        if (line == u"プッシュコールバックの紐づけに失敗しました") ++*failures;
    }
    return ids;
}

// Apart from the covenant, which the caller picks, the values set here pass the checks: level 50,
// playthrough 1, region 2, NAT type 1. The fields not named stay 0.
MatchingParameter Parameter(zk_uint32 covenant) {
    MatchingParameter p{};
    p.level = 50;
    p.cycleCount = 1;
    p.affiliation = covenant;
    p.region = 2;
    p.natType = 1;
    return p;
}

class VisitorClientTest : public FeatureClientFixture {
protected:
    // Kinds 0 and 1 pick their client and any other number gives client 2. In the same way the
    // quick-match helper gives client 1 for anything but 0.
    Marn2Visitor* Visitor(int kind) {
        return kind == 0 ? client->GetVisitorClient0() : kind == 1 ? client->GetVisitorClient1() : client->GetVisitorClient2();
    }
    Marn2QuickMatch* QuickMatch(int kind) {
        return kind == 0 ? client->GetQuickMatchClient0() : client->GetQuickMatchClient1();
    }
};

// The running client already holds these ids, so a second client of the same kind has its
// registrations refused, and the refusals in the log reveal which ids it tried and in what order.
// A kind outside the known range tries none but still logs one failure.
TEST_F(VisitorClientTest, EachClientRegistersItsKindsPushIdsInOrder) {
    StartServing();
    const struct {
        const char* name;
        std::vector<zk_uint32> order;
        std::function<void()> build;
    } cases[] = {
        {"visitor 0", {969, 970, 971}, [this] { Marn2ClientLib::Marn2VisitorImpl second(&Manager(), 0); }},
        {"visitor 1", {972, 973, 974}, [this] { Marn2ClientLib::Marn2VisitorImpl second(&Manager(), 1); }},
        {"visitor 2", {975, 976, 977}, [this] { Marn2ClientLib::Marn2VisitorImpl second(&Manager(), 2); }},
        {"visitor 3", {}, [this] { Marn2ClientLib::Marn2VisitorImpl second(&Manager(), 3); }},
        {"quick match 0", {993, 995, 997, 999}, [this] { Marn2Sv::Marn2QuickMatchImpl second(&Manager(), 0); }},
        {"quick match 1", {992, 994, 996, 998}, [this] { Marn2Sv::Marn2QuickMatchImpl second(&Manager(), 1); }},
        {"quick match 2", {}, [this] { Marn2Sv::Marn2QuickMatchImpl second(&Manager(), 2); }},
    };
    for (const auto& c : cases) {
        c.build();
        int failures = 0;
        // Reading the log once per case keeps the ids of one kind out of the next comparison. The
        // failure text is expected once per client built, not once per refused id.
        EXPECT_EQ(c.order, RefusedIds(Errors(), &failures)) << c.name;
        EXPECT_EQ(1, failures) << c.name;
    }
}

TEST_F(VisitorClientTest, TheClientBuildsAllSixteenFeatureClientsInOrder) {
    StartServing();
    // Address order stands in for construction order here. That holds only while the clients come
    // from memory handed out at rising addresses, so a change of allocator could break this test
    // without any change to the order.
    const void* order[] = {client->GetBloodstainClient(), client->GetPlayerClient(),   client->GetBloodMessageClient(),
                           client->GetGhostClient(),      client->GetSignClient(),     client->GetMirrorKnightSignClient(),
                           client->GetBreakInClient0(),   client->GetBreakInClient1(), client->GetBreakInClient2(),
                           client->GetBreakInClient3(),   Visitor(0),                  Visitor(1),
                           Visitor(2),                    client->GetNotifyClient(),   QuickMatch(0),
                           QuickMatch(1)};
    // The addresses are compared as integers, because the result of comparing unrelated pointers
    // with < is not specified. Sixteen clients give fifteen pairs, and the index printed on a
    // failure is that of the later one.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        EXPECT_LT(reinterpret_cast<uintptr_t>(order[i - 1]), reinterpret_cast<uintptr_t>(order[i])) << i;
    // The downcast reaches the stored kind, which shows that each getter returns the client built
    // for that number and not merely one of the right class.
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(zk_uint32(kind), static_cast<Marn2ClientLib::Marn2VisitorImpl*>(Visitor(kind))->GetVisitorType());
    for (int kind = 0; kind < 2; ++kind)
        EXPECT_EQ(zk_uint32(kind), static_cast<Marn2Sv::Marn2QuickMatchImpl*>(QuickMatch(kind))->GetQuickMatchType());
}

// One test covers what sets the visitor client apart: the kind is written into each request, a
// playthrough of 0 is accepted, and a total of 0 is refused after the parameter has been checked.
TEST_F(VisitorClientTest, VisitorRequestsCarryTheirKindAndTheListNeedsNoPlaythroughButALargestNumber) {
    StartServing();
    system.SetLoggedIn(41);
    MatchingParameter noPlaythrough = Parameter(1);
    noPlaythrough.cycleCount = 0;
    ASSERT_EQ(0, Visitor(2)->GetVisitorList(&Holder(), 10, 20, 5, noPlaythrough, 1));
    Exchange();
    Bytes body = OnlyRequest(981);
    EXPECT_EQ("1:0 2:0 3:0 4:2 5:0 6:0", Keys(body));
    std::vector<WireWalker::Key> keys = Walk(body);
    // Index 2 is the total of 5 and index 4 the client's own kind, 2, which the caller did not
    // pass. The caller's last argument, 1, follows behind the kind.
    EXPECT_EQ(5u, keys[2].value);
    EXPECT_EQ(2u, keys[4].value);
    EXPECT_EQ(1u, keys[5].value);

    // The parameter is checked before the largest number.
    MatchingParameter badRegion = Parameter(1);
    // Region 5 is one past the largest accepted value. The call also has a total of 0, so the
    // logged region text proves the order, and the next call, with a valid parameter, brings out
    // the text about the total.
    badRegion.region = 5;
    EXPECT_EQ(1, Visitor(0)->GetVisitorList(&Holder(), 1, 2, 0, badRegion, 0));
    EXPECT_EQ(std::vector<std::u16string>{u"マッチングパラメータのリージョンが値域外です"}, Errors());
    EXPECT_EQ(1, Visitor(0)->GetVisitorList(&Holder(), 1, 2, 0, Parameter(1), 0));
    EXPECT_EQ(std::vector<std::u16string>{u"取得上限が0です"}, Errors());

    // Player 41 is the one logged in, so this visit is refused. The same call with 42 goes out,
    // and only two requests are expected below.
    EXPECT_EQ(1, Visitor(1)->Visit(&Holder(), 1, 2, 41, ByteVector("s")));
    EXPECT_TRUE(Has(Errors(), u"自分自身に訪問することはできません."));
    ASSERT_EQ(0, Visitor(1)->Visit(&Holder(), 1, 2, 42, ByteVector("s")));
    ASSERT_EQ(0, Visitor(1)->RejectVisit(&Holder(), 1, 2, 3, 4));
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    EXPECT_EQ(982u, server.received[0].messageId);
    // The kind stands in field 3, between the place and the player to visit, who is therefore in
    // field 4.
    EXPECT_EQ(
        WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 1).VarintField(4, 42).BytesField(5, "s").Bytes(),
        server.received[0].payload);
    EXPECT_EQ(983u, server.received[1].messageId);
    // The message does not follow the order of the arguments. The third and fourth, 3 and 4, come
    // first in fields 1 and 2, and the second argument, 2, is found in field 4.
    EXPECT_EQ(
        WireWriter::Body().VarintField(1, 3).VarintField(2, 4).VarintField(3, 1).VarintField(4, 2).VarintField(5, 1).Bytes(),
        server.received[1].payload);
}

// The answer names area and domain once for the whole list, while the records handed to the game
// hold them per visitor, so reading the result has to copy them into each element.
TEST_F(VisitorClientTest, AVisitorListPutsTheAnswersPlaceInEveryElement) {
    StartServing();
    server.scripts[981].body = WireWriter::Body()
                                   .VarintField(1, 7)
                                   .VarintField(2, 8)
                                   .MessageField(3, WireWriter::Body().VarintField(1, 100).BytesField(2, "alpha"))
                                   .MessageField(3, WireWriter::Body().VarintField(1, 200).BytesField(2, ""))
                                   .Bytes();
    RequestStatusEntityBase*& handle = Holder();
    ASSERT_EQ(0, Visitor(0)->GetVisitorList(&handle, 7, 8, 2, Parameter(0), 0));
    Exchange();
    Marn2Vector<Marn2ClientLib::VisitorData> visitors;
    ASSERT_EQ(0, Visitor(0)->GetVisitorListResult(handle, &visitors));
    ASSERT_EQ(2u, visitors.size());
    for (const auto& v : visitors) {
        EXPECT_EQ(7u, v.area_id);
        EXPECT_EQ(8u, v.domain_id);
    }
    EXPECT_EQ(100u, visitors[0].player_id);
    EXPECT_EQ("alpha", Text(visitors[0].user_id));
    EXPECT_EQ(200u, visitors[1].player_id);
    EXPECT_EQ("", Text(visitors[1].user_id));

    // The allocator is swapped only after the answer has arrived, so the failure can come from
    // nothing but building the records. It is put back before the log is checked and before the
    // local object ends.
    LimitedAllocator refusing(0);
    Marn2ClientLib::SetContextAllocator(&refusing);
    Marn2Vector<Marn2ClientLib::VisitorData> none;
    EXPECT_EQ(1, Visitor(0)->GetVisitorListResult(handle, &none));
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_TRUE(Has(Errors(), u"訪問情報の格納領域の確保に失敗しました"));
}

// The order under test is covenant, the shared parameter checks, then the playthrough. Kind 0
// takes covenant 2 and kind 1 covenant 3; registering and searching apply the same rule but log
// texts of their own.
TEST_F(VisitorClientTest, TheDuelKindsCovenantIsCheckedBeforeTheParameterAndThePlaythroughLast) {
    StartServing();
    MatchingParameter blueWithBadRegion = Parameter(3);
    // Region 9 is out of range as well, so the covenant text in the first case shows that the
    // covenant is looked at before the region.
    blueWithBadRegion.region = 9;
    // Covenant 3 is right for kind 1, which leaves two faults: level 5000 and playthrough 0. The
    // last case of the table must report the level.
    MatchingParameter redNoPlaythrough = Parameter(3);
    redNoPlaythrough.cycleCount = 0;
    redNoPlaythrough.level = 5000;
    const struct {
        const char* name;
        std::function<zk_int32()> call;
        const char16_t* text;
    } cases[] = {
        {"blue register", [&] { return QuickMatch(0)->RegisterQuickMatch(&Holder(), 1, 2, blueWithBadRegion); },
         u"決闘青霊として登録できるのは誓約が守護の騎士の場合だけです"},
        {"blue search", [&] { return QuickMatch(0)->SearchQuickMatch(&Holder(), 1, 2, 5, Parameter(3)); },
         u"決闘青霊を検索できるのは誓約が守護の騎士の場合だけです"},
        {"red register", [&] { return QuickMatch(1)->RegisterQuickMatch(&Holder(), 1, 2, Parameter(2)); },
         u"決闘赤霊として登録できるのは誓約が血の闇霊の場合だけです"},
        {"red search", [&] { return QuickMatch(1)->SearchQuickMatch(&Holder(), 1, 2, 5, Parameter(2)); },
         u"決闘赤霊を検索できるのは誓約が血の闇霊の場合だけです"},
        {"red level first", [&] { return QuickMatch(1)->RegisterQuickMatch(&Holder(), 1, 2, redNoPlaythrough); },
         u"マッチングパラメータのレベルが制限値(999)以上です. level=5000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(1, c.call()) << c.name;
        EXPECT_EQ(std::vector<std::u16string>{c.text}, Errors()) << c.name;
    }
    // With the level brought into range, the playthrough is the only fault left and its text
    // appears at last.
    redNoPlaythrough.level = 10;
    EXPECT_EQ(1, QuickMatch(1)->SearchQuickMatch(&Holder(), 1, 2, 5, redNoPlaythrough));
    EXPECT_EQ(std::vector<std::u16string>{u"周回数は1が下限値です."}, Errors());
    Exchange();
    EXPECT_TRUE(server.received.empty());
}

// Player 41 is logged in because two things depend on the own id: joining one's own entry is
// refused, and the relayed allowance names 41 as its sender.
TEST_F(VisitorClientTest, QuickMatchRequestsCarryTheirKindAndTheAllowanceIsRelayedFromTheOwnId) {
    StartServing();
    system.SetLoggedIn(41);
    // Covenant 2 here and covenant 3 for the search below are what the two kinds demand; with them
    // exchanged, neither request would be sent.
    ASSERT_EQ(0, QuickMatch(0)->RegisterQuickMatch(&Holder(), 10, 20, Parameter(2)));
    ASSERT_EQ(0, QuickMatch(1)->SearchQuickMatch(&Holder(), 10, 20, 6, Parameter(3)));
    ASSERT_EQ(0, QuickMatch(1)->UnregisterQuickMatch(&Holder(), 10, 20));
    ASSERT_EQ(0, QuickMatch(0)->UpdateQuickMatch(&Holder(), 10, 20));
    ASSERT_EQ(0, QuickMatch(1)->JoinQuickMatch(&Holder(), 10, 20, 77));
    ASSERT_EQ(0, QuickMatch(1)->RejectQuickMatch(&Holder(), 10, 20, 78, 4));
    // This refused call comes after the six accepted ones and before the exchange, so a count of
    // six also shows that it sent nothing.
    EXPECT_EQ(1, QuickMatch(1)->JoinQuickMatch(&Holder(), 10, 20, 41));
    EXPECT_TRUE(Has(Errors(), u"自分自身のエントリに参加することはできません."));
    Exchange();
    ASSERT_EQ(6u, server.received.size());
    EXPECT_EQ("1:0 2:0 3:2 4:0", Keys(server.received[0].payload));
    // Registering has the kind in field 4. Searching puts its total of 6 there and moves the kind
    // to field 5.
    EXPECT_EQ(0u, Walk(server.received[0].payload)[3].value);
    EXPECT_EQ("1:0 2:0 3:2 4:0 5:0", Keys(server.received[1].payload));
    EXPECT_EQ(6u, Walk(server.received[1].payload)[3].value);
    EXPECT_EQ(1u, Walk(server.received[1].payload)[4].value);
    // These are the bodies for ending, renewing, joining and rejecting, in that order. The kind
    // comes last in each, behind the player and, for a rejection, the code 4.
    const Bytes expected[] = {
        WireWriter::Body().VarintField(1, 10).VarintField(2, 20).VarintField(3, 1).Bytes(),
        WireWriter::Body().VarintField(1, 10).VarintField(2, 20).VarintField(3, 0).Bytes(),
        WireWriter::Body().VarintField(1, 10).VarintField(2, 20).VarintField(3, 77).VarintField(4, 1).Bytes(),
        WireWriter::Body().VarintField(1, 10).VarintField(2, 20).VarintField(3, 78).VarintField(4, 4).VarintField(5, 1).Bytes(),
    };
    const zk_uint32 ids[] = {986, 987, 989, 990};
    // The offset of 2 skips the registration and the search, whose keys were checked above.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[i], server.received[i + 2].messageId);
        EXPECT_EQ(expected[i], server.received[i + 2].payload) << ids[i];
    }
    // These requests were read directly from the list, so they have to be removed before the next
    // check, which expects a single request.
    server.received.clear();

    // The allowance: kind 1 is push 996, kind 0 push 997, sent as from the own player.
    for (int kind = 0; kind < 2; ++kind) {
        RequestStatusEntityBase*& relayed = Holder();
        ASSERT_EQ(0, QuickMatch(kind)->SendAllowQuickMatch(&relayed, 10, 20, 88, ByteVector("session")));
        // The allowance is no quick-match request but a push sent through the server to another
        // player, and its handle is therefore of the default status type.
        EXPECT_NE(nullptr, dynamic_cast<Marn2ClientLib::RequestStatusForDefault*>(relayed));
        Exchange();
        // The inner push is built in full and then embedded as bytes in field 2 of message 800,
        // with the receiver, 88, in field 1. The receiver is not repeated inside the push; the
        // sender, 41, is.
        const Bytes push = WireWriter::Body()
                               .VarintField(1, kind == 1 ? 996 : 997)
                               .VarintField(2, 41)
                               .VarintField(3, 10)
                               .VarintField(4, 20)
                               .BytesField(5, "session")
                               .Bytes();
        EXPECT_EQ(WireWriter::Body().VarintField(1, 88).BytesField(2, push).Bytes(), OnlyRequest(800)) << kind;
    }
    // An empty session is refused before anything is sent, which the empty server list at the end
    // confirms.
    EXPECT_EQ(1, QuickMatch(0)->SendAllowQuickMatch(&Holder(), 10, 20, 88, Marn2Vector<zk_uint8>()));
    EXPECT_TRUE(Has(Errors(), u"セッション情報が空です"));
    Exchange();
    EXPECT_TRUE(server.received.empty());
}

// The parameter of a waiting player makes the trip back from wire fields to struct members. The
// server's values differ from those sent with the search (playthrough 2 against 1, NAT type 2
// against 1), so an echo of the caller's own parameter would be noticed.
TEST_F(VisitorClientTest, ASearchAnswerGivesEachWaitingPlayerItsParameterBack) {
    StartServing();
    const WireWriter::Body parameter = WireWriter::Body()
                                           .VarintField(1, 101)
                                           .VarintField(2, 50)
                                           .VarintField(3, 2)
                                           .VarintField(4, 104)
                                           .VarintField(6, 3)
                                           .VarintField(7, 1)
                                           .VarintField(8, 1)
                                           .VarintField(9, 2)
                                           .VarintField(10, 1)
                                           .VarintField(11, 111)
                                           .VarintField(12, 112);
    // The parameter sits in field 4 of each result, between the place and the user id.
    server.scripts[988].body = WireWriter::Body()
                                   .MessageField(1, WireWriter::Body()
                                                        .VarintField(1, 5)
                                                        .VarintField(2, 6)
                                                        .VarintField(3, 7)
                                                        .MessageField(4, parameter)
                                                        .BytesField(5, "host"))
                                   .Bytes();
    RequestStatusEntityBase*& handle = Holder();
    ASSERT_EQ(0, QuickMatch(1)->SearchQuickMatch(&handle, 1, 2, 3, Parameter(3)));
    Exchange();
    Marn2Vector<Marn2ClientLib::QuickMatchSearchData> results;
    ASSERT_EQ(0, QuickMatch(1)->SearchQuickMatchResult(handle, &results));
    ASSERT_EQ(1u, results.size());
    const Marn2ClientLib::QuickMatchSearchData& r = results[0];
    EXPECT_EQ(5u, r.player_id);
    EXPECT_EQ(6u, r.area_id);
    EXPECT_EQ(7u, r.domain_id);
    EXPECT_EQ("host", Text(r.user_id));
    // Field numbers and members pair up as they do when sending: field 1 gives regulationVersion
    // 101, field 6 affiliation 3, field 9 natType 2 and field 12 playerValue 112.
    EXPECT_EQ(101u, r.matching_parameter.regulationVersion);
    EXPECT_EQ(112u, r.matching_parameter.playerValue);
    EXPECT_EQ(50u, r.matching_parameter.level);
    EXPECT_EQ(2u, r.matching_parameter.cycleCount);
    EXPECT_EQ(3u, r.matching_parameter.affiliation);
    EXPECT_EQ(2u, r.matching_parameter.natType);
    EXPECT_EQ(1, r.matching_parameter.natFlag);

    // The answer is already held by the handle, so reading it again with an allocator that refuses
    // everything tests only the storing of the records.
    LimitedAllocator refusing(0);
    Marn2ClientLib::SetContextAllocator(&refusing);
    Marn2Vector<Marn2ClientLib::QuickMatchSearchData> none;
    EXPECT_EQ(1, QuickMatch(1)->SearchQuickMatchResult(handle, &none));
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_TRUE(Has(Errors(), u"クイックマッチ結果格納用バッファの確保に失敗しました"));
}

// Only the client of kind 1 has a callback here. Four pushes arrive, the one for kind 0 must not
// show up, and a fifth fails in storage before a sixth gets through again.
TEST_F(VisitorClientTest, VisitPushesReachTheirKindsCallbackAndOneWhoseSessionCannotBeStoredReachesNothing) {
    StartServing();
    // One struct serves three record shapes. The member reserved holds the visit record's own
    // value for a visit and the second word for a rejection; it stays 0 for a removal.
    struct Seen {
        zk_int32 type;
        zk_uint32 size;
        zk_uint32 first;
        std::string text;
        zk_uint32 reserved;
        zk_uint32 area;
        zk_uint32 domain;
        std::string session;
    };
    std::vector<Seen> seen;
    Visitor(1)->SetCallback(Marn2Visitor::Callback::FromFunction(
        [&seen](Marn2Visitor::CallbackType type, const void* raw, zk_uint32 size) {
            if (type == Marn2Visitor::kVisitPush) {
                const auto* r = static_cast<const Marn2ClientLib::VisitPushRecord*>(raw);
                seen.push_back({type, size, r->applicant_player_id, Text(r->applicant_user_id), r->reserved, r->area_id,
                                r->domain_id, Text(r->session_info)});
            } else {
                const zk_uint32* words = static_cast<const zk_uint32*>(raw);
                // A removal record is 4 bytes long, so the second word may be read only for a
                // rejection. Reading it for both would go past the end of the shorter record.
                seen.push_back({type, size, words[0], "", type == Marn2Visitor::kRejectPush ? words[1] : 0, 0, 0, ""});
            }
        }));
    // Fields 6 and 7 become area 8 and domain 9 of the record. Field 5 is 1, yet the record's
    // reserved value is expected to be 0, so the one is not copied into the other.
    const Bytes visit = WireWriter::Body()
                            .VarintField(1, 972)
                            .VarintField(2, 31)
                            .BytesField(3, "guest")
                            .BytesField(4, "sess")
                            .VarintField(5, 1)
                            .VarintField(6, 8)
                            .VarintField(7, 9)
                            .Bytes();
    Push(visit);
    // Kind 0's id is not this client's.
    Push(WireWriter::Body().VarintField(1, 969).VarintField(2, 1).BytesField(3, "x").BytesField(4, "y").VarintField(5, 0).VarintField(6, 1).VarintField(7, 1).Bytes());
    // The rejection hands on two words, 32 and 6. The removal after it has no such second value
    // and hands on one word, 33.
    Push(WireWriter::Body().VarintField(1, 973).VarintField(2, 32).VarintField(3, 6).BytesField(4, "v").VarintField(5, 1).Bytes());
    Push(WireWriter::Body().VarintField(1, 974).VarintField(2, 33).BytesField(3, "v").VarintField(4, 1).Bytes());
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(0, seen[0].type);
    EXPECT_EQ(sizeof(Marn2ClientLib::VisitPushRecord), seen[0].size);
    EXPECT_EQ(31u, seen[0].first);
    EXPECT_EQ("guest", seen[0].text);
    EXPECT_EQ(0u, seen[0].reserved);
    EXPECT_EQ(8u, seen[0].area);
    EXPECT_EQ(9u, seen[0].domain);
    EXPECT_EQ("sess", seen[0].session);
    EXPECT_EQ(1, seen[1].type);
    EXPECT_EQ(8u, seen[1].size);
    EXPECT_EQ(32u, seen[1].first);
    EXPECT_EQ(6u, seen[1].reserved);
    EXPECT_EQ(2, seen[2].type);
    EXPECT_EQ(4u, seen[2].size);
    EXPECT_EQ(33u, seen[2].first);
    EXPECT_TRUE(Has(Lines(), u"訪問希望メッセージが届きました. "));

    LimitedAllocator refusing(0);
    // The payload is the one that worked before, so the allocator alone makes the difference. The
    // count stays at 3 and then rises to 4 once the system heap is back, which shows that the
    // callback survived the failure.
    Marn2ClientLib::SetContextAllocator(&refusing);
    Push(visit);
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(3u, seen.size());
    EXPECT_TRUE(Has(Errors(), u"セッション情報の格納に失敗しました"));
    Push(visit);
    EXPECT_EQ(4u, seen.size());
}

// The type numbers do not follow the ids: 993 is type 0, 997 type 1, 995 type 2 and 999 type 3.
// The pushes are sent in the order of their types, so the records can be checked by index.
TEST_F(VisitorClientTest, QuickMatchPushesReachTheirKindsCallbackWithTheirRecords) {
    StartServing();
    // The member data takes the applicant's user id for a join and the session for an allowance.
    // The member second takes the domain for a join and the second word for a rejection.
    struct Seen {
        zk_int32 type;
        zk_uint32 size;
        zk_uint32 first;
        std::string data;
        zk_uint32 second;
    };
    std::vector<Seen> seen;
    QuickMatch(0)->SetCallback(Marn2QuickMatch::Callback::FromFunction(
        [&seen](Marn2QuickMatch::CallbackType type, const void* raw, zk_uint32 size) {
            switch (type) {
                case Marn2QuickMatch::kJoinPush: {
                    const auto* r = static_cast<const Marn2ClientLib::QuickMatchJoinPushRecord*>(raw);
                    seen.push_back({type, size, r->applicant_player_id, Text(r->applicant_user_id), r->domain_id});
                    break;
                }
                case Marn2QuickMatch::kAllowPush: {
                    const auto* r = static_cast<const Marn2ClientLib::QuickMatchAllowPushRecord*>(raw);
                    seen.push_back({type, size, r->target_player_id, Text(r->session_info), 0});
                    break;
                }
                default: {
                    const zk_uint32* words = static_cast<const zk_uint32*>(raw);
                    // Of the two remaining types only the rejection has a second word; the other
                    // record is 4 bytes long, as checked below, and must not be read beyond that.
                    seen.push_back({type, size, words[0], "", type == Marn2QuickMatch::kRejectPush ? words[1] : 0});
                }
            }
        }));
    Push(WireWriter::Body().VarintField(1, 993).VarintField(2, 51).BytesField(3, "duelist").VarintField(4, 1).VarintField(5, 2).VarintField(6, 0).Bytes());
    Push(WireWriter::Body().VarintField(1, 997).VarintField(2, 52).VarintField(3, 1).VarintField(4, 2).BytesField(5, "room").Bytes());
    Push(WireWriter::Body().VarintField(1, 995).VarintField(2, 53).BytesField(3, "u").VarintField(4, 1).VarintField(5, 2).VarintField(6, 7).VarintField(7, 0).Bytes());
    Push(WireWriter::Body().VarintField(1, 999).VarintField(2, 54).VarintField(3, 1).VarintField(4, 2).BytesField(5, "u").VarintField(6, 0).Bytes());
    // Kind 1's allowance is not this client's.
    Push(WireWriter::Body().VarintField(1, 996).VarintField(2, 55).VarintField(3, 1).VarintField(4, 2).BytesField(5, "room").Bytes());
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(0, seen[0].type);
    EXPECT_EQ(51u, seen[0].first);
    EXPECT_EQ("duelist", seen[0].data);
    // The domain comes from field 5 of the join push, next to the area in field 4, which the
    // recorder does not keep.
    EXPECT_EQ(2u, seen[0].second);
    EXPECT_EQ(1, seen[1].type);
    EXPECT_EQ(52u, seen[1].first);
    EXPECT_EQ("room", seen[1].data);
    EXPECT_EQ(2, seen[2].type);
    EXPECT_EQ(8u, seen[2].size);
    EXPECT_EQ(53u, seen[2].first);
    EXPECT_EQ(7u, seen[2].second);
    EXPECT_EQ(3, seen[3].type);
    EXPECT_EQ(4u, seen[3].size);
    EXPECT_EQ(54u, seen[3].first);

    LimitedAllocator refusing(0);
    Marn2ClientLib::SetContextAllocator(&refusing);
    // The allowance carries session bytes that have to be stored, so it is the push used to
    // provoke a storage failure. It must log its own text and leave the count at 4.
    Push(WireWriter::Body().VarintField(1, 997).VarintField(2, 52).VarintField(3, 1).VarintField(4, 2).BytesField(5, "room").Bytes());
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(4u, seen.size());
    EXPECT_TRUE(Has(Errors(), u"クイックマッチ参加許可メッセージのセッション情報の格納に失敗しました"));
}

// Offline, the ten requests of the two clients fail at sending. Each must answer 1 and log a text
// of its own, so that the log tells which request was lost.
TEST_F(VisitorClientTest, EveryFailedSendAnswersOneWithItsOwnText) {
    StartOffline();
    // The arguments have to pass the checks made before sending, or a different text would be
    // logged. That is why kind 0 registers with covenant 2, kind 1 searches with covenant 3, and
    // the totals and sessions are filled in.
    const std::pair<const char16_t*, std::function<zk_int32()>> cases[] = {
        {u"訪問取得リクエストの送信に失敗しました", [&] { return Visitor(0)->GetVisitorList(&Holder(), 1, 2, 3, Parameter(0), 0); }},
        {u"訪問希望リクエストの送信に失敗しました", [&] { return Visitor(0)->Visit(&Holder(), 1, 2, 3, ByteVector("s")); }},
        {u"訪問拒否リクエストの送信に失敗しました", [&] { return Visitor(0)->RejectVisit(&Holder(), 1, 2, 3, 4); }},
        {u"クイックマッチ登録リクエストの送信に失敗しました",
         [&] { return QuickMatch(0)->RegisterQuickMatch(&Holder(), 1, 2, Parameter(2)); }},
        {u"クイックマッチ登録解除リクエストの送信に失敗しました", [&] { return QuickMatch(0)->UnregisterQuickMatch(&Holder(), 1, 2); }},
        {u"クイックマッチ定期更新リクエストの送信に失敗しました", [&] { return QuickMatch(0)->UpdateQuickMatch(&Holder(), 1, 2); }},
        {u"クイックマッチ検索リクエストの送信に失敗しました",
         [&] { return QuickMatch(1)->SearchQuickMatch(&Holder(), 1, 2, 3, Parameter(3)); }},
        {u"クイックマッチ参加リクエストの送信に失敗しました", [&] { return QuickMatch(0)->JoinQuickMatch(&Holder(), 1, 2, 3); }},
        {u"クイックマッチ参加拒否リクエストの送信に失敗しました",
         [&] { return QuickMatch(0)->RejectQuickMatch(&Holder(), 1, 2, 3, 4); }},
        {u"プレイヤーに対する直接プッシュメッセージ送信に失敗しました",
         [&] { return QuickMatch(0)->SendAllowQuickMatch(&Holder(), 1, 2, 3, ByteVector("s")); }},
    };
    for (const auto& [text, call] : cases) {
        EXPECT_EQ(1, call());
        const std::vector<std::u16string> errors = Errors();
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // logged.
        ASSERT_FALSE(errors.empty());
        // Only the last error is compared, which leaves room for other errors logged earlier
        // during the same call.
        EXPECT_EQ(std::u16string(text), errors.back());
    }
}

}  // namespace VisitorClientTest
