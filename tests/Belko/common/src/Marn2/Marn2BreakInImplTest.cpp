// The break-in clients of the four types: their push registrations and the order of them, their
// requests and relayed allowance, the target list and the three pushes; and the order the client
// builds its feature clients in.
#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"

#include <functional>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "FeatureClientTestSupport.h"

namespace BreakInClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::Marn2BreakIn;

// The ids whose registration the request manager refused, in the order they were tried, and how
// often the client said its registration failed.
struct Refusals {
    // Kept in the order of the log lines and not sorted, because the order of the attempts is what
    // the test compares.
    std::vector<zk_uint32> ids;
    int failures = 0;
};

// A refusal is recognised by the start of its line, and the id is the run of digits after the
// bracket. Other lines add no id, and a line can only count as a failure if it equals the full
// text.
Refusals ReadRefusals(const std::vector<std::u16string>& lines) {
    Refusals refusals;
    const std::u16string prefix = u"リクエストID(";
    for (const std::u16string& line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            zk_uint32 id = 0;
            // Builds the number digit by digit and stops at the first other character or at the
            // end of the line: 953 grows as 9, 95, 953. The length is tested before the character
            // is read.
            for (size_t i = prefix.size(); i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i)
                id = id * 10 + zk_uint32(line[i] - u'0');
            refusals.ids.push_back(id);
        }
        // Compares the whole line, not just its beginning, so a longer line with the same words
        // would not be counted.
        if (line == u"プッシュコールバックの紐づけに失敗しました") ++refusals.failures;
    }
    return refusals;
}

class BreakInClientTest : public FeatureClientFixture {
protected:
    // Any number other than 0, 1 or 2 ends up at client 3, so a wrong kind is not noticed here;
    // callers keep to 0 to 3.
    Marn2BreakIn* BreakIn(int kind) {
        switch (kind) {
            case 0: return client->GetBreakInClient0();
            case 1: return client->GetBreakInClient1();
            case 2: return client->GetBreakInClient2();
            default: return client->GetBreakInClient3();
        }
    }
    // The braces set every field to zero before two are filled, so the requests do not carry
    // leftover memory.
    static Marn2Sv::MatchingParameter Parameter() {
        Marn2Sv::MatchingParameter p{};
        p.level = 10;
        p.cycleCount = 1;
        return p;
    }
};

TEST_F(BreakInClientTest, EachClientRegistersItsPushIdsInItsOwnOrder) {
    StartServing();
    // A second client of a kind finds every id taken: the manager names each id as it is tried.
    const struct {
        const char* name;
        // The ids in the order they must be tried, not in rising order: each break-in kind has
        // four ids from 953 + 4 * kind, and the last two change places, as in 953, 954, 956, 955.
        // Kind 4 has no ids at all, yet it must still report a failure.
        std::vector<zk_uint32> order;
        // Builds the second client as a local, so it is gone again when the function returns and
        // does not reach into the next case.
        std::function<void()> build;
    } cases[] = {
        {"blood message", {938}, [this] { Marn2ClientLib::Marn2BloodMessageImpl second(&Manager()); }},
        {"sign", {923, 924, 925}, [this] { Marn2ClientLib::Marn2SignImpl second(&Manager()); }},
        {"mirror knight", {933, 934, 935}, [this] { Marn2ClientLib::Marn2MirrorKnightSignImpl second(&Manager()); }},
        {"break-in 0", {953, 954, 956, 955}, [this] { Marn2ClientLib::Marn2BreakInImpl second(&Manager(), 0); }},
        {"break-in 1", {957, 958, 960, 959}, [this] { Marn2ClientLib::Marn2BreakInImpl second(&Manager(), 1); }},
        {"break-in 2", {961, 962, 964, 963}, [this] { Marn2ClientLib::Marn2BreakInImpl second(&Manager(), 2); }},
        {"break-in 3", {965, 966, 968, 967}, [this] { Marn2ClientLib::Marn2BreakInImpl second(&Manager(), 3); }},
        {"break-in 4", {}, [this] { Marn2ClientLib::Marn2BreakInImpl second(&Manager(), 4); }},
    };
    for (const auto& c : cases) {
        // The build has to come before the log is read. Since reading empties the log, each case
        // sees only its own refusals.
        c.build();
        const Refusals refusals = ReadRefusals(Errors());
        EXPECT_EQ(c.order, refusals.ids) << c.name;
        // One failure for the client as a whole, however many ids were refused. A refused id does
        // not end the attempts either, or the lists above would hold one id each.
        EXPECT_EQ(1, refusals.failures) << c.name;
    }
}

TEST_F(BreakInClientTest, TheClientBuildsItsFeatureClientsInOrder) {
    StartServing();
    // The order is read off the addresses: each feature client must lie higher in memory than the
    // one listed before it. A change in how the client creates or stores them can therefore break
    // this test.
    const void* order[] = {client->GetBloodstainClient(),     client->GetBloodMessageClient(),
                           client->GetGhostClient(),          client->GetSignClient(),
                           client->GetMirrorKnightSignClient(), client->GetBreakInClient0(),
                           client->GetBreakInClient1(),       client->GetBreakInClient2(),
                           client->GetBreakInClient3()};
    // Starts at 1 because each entry is compared with the one before it. The pointers are turned
    // into integers, as the language gives no order to pointers of unrelated objects.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        EXPECT_LT(reinterpret_cast<uintptr_t>(order[i - 1]), reinterpret_cast<uintptr_t>(order[i])) << i;
    // Ties each getter to its type number, which the client puts into its requests and from which
    // its push ids follow.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(zk_uint32(kind), static_cast<Marn2ClientLib::Marn2BreakInImpl*>(BreakIn(kind))->GetBreakInType());
}

TEST_F(BreakInClientTest, RequestsCarryTheClientsTypeAndTheAllowanceIsRelayedToTheInvader) {
    StartServing();
    // The player id set here comes back in the relayed allowance below, as field 2 of the inner
    // push.
    system.SetLoggedIn(41);
    ASSERT_EQ(0, BreakIn(1)->GetBreakInTargetList(&Holder(), 10, 20, 5, Parameter()));
    Exchange();
    Bytes body = OnlyRequest(978);
    // Each pair is a field number and its wire type. Field 4 has type 2, a length-delimited value,
    // because the matching parameter is a nested message; the others are plain numbers.
    EXPECT_EQ("1:0 2:0 3:0 4:2 5:0", Keys(body));
    // The fifth key is the client's own type, 1 for BreakIn(1); the caller does not pass it.
    EXPECT_EQ(1u, Walk(body)[4].value);
    ASSERT_EQ(0, BreakIn(3)->BreakInTarget(&Holder(), 10, 20, 77));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 10).VarintField(2, 20).VarintField(3, 77).VarintField(4, 3).Bytes(),
              OnlyRequest(979));
    // The arguments do not go out in the order of the call: 1, 2, 3, 4 leave as 3, 4, 1, 2. The
    // type of the client, 2, follows in field 5.
    ASSERT_EQ(0, BreakIn(2)->RejectBreakIn(&Holder(), 1, 2, 3, 4));
    Exchange();
    EXPECT_EQ(
        WireWriter::Body().VarintField(1, 3).VarintField(2, 4).VarintField(3, 1).VarintField(4, 2).VarintField(5, 2).Bytes(),
        OnlyRequest(980));

    RequestStatusEntityBase*& relayed = Holder();
    // No break-in request of its own is sent for this. The client builds the finished push and has
    // the server pass it on under id 800.
    ASSERT_EQ(0, BreakIn(2)->AllowBreakIn(&relayed, 10, 20, 88, ByteVector("session")));
    EXPECT_NE(nullptr, dynamic_cast<Marn2ClientLib::RequestStatusForDefault*>(relayed));
    Exchange();
    body = OnlyRequest(800);
    // The invader's id, then the push as the invader's client will read it; area and domain stay home.
    const Bytes push = WireWriter::Body()
                           .VarintField(1, 963)
                           .VarintField(2, 41)
                           .BytesField(3, "session")
                           .VarintField(4, 2)
                           .Bytes();
    // The outer body has just two fields: the receiver 88 and the push as opaque bytes. The inner
    // id is 963, which is 953 + 4 * 2 + 2, the allowance id of kind 2, and its fields have the
    // layout that the push test below delivers.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 88).BytesField(2, push).Bytes(), body);
}

TEST_F(BreakInClientTest, TheTargetListTakesAreaAndDomainIntoEveryElement) {
    StartServing();
    // An element holds only the player and the user id. Area and domain stand once in the answer
    // around it.
    auto target = [](zk_uint32 player, const std::string& id) {
        return WireWriter::Body().VarintField(1, player).BytesField(2, id);
    };
    server.scripts[978].body = WireWriter::Body()
                                   .VarintField(1, 1010)
                                   .VarintField(2, 7)
                                   .MessageField(3, target(5, "five"))
                                   .MessageField(3, target(6, "six"))
                                   .Bytes();
    ASSERT_EQ(0, BreakIn(0)->GetBreakInTargetList(&Holder(), 1010, 7, 2, Parameter()));
    Exchange();
    Marn2Vector<Marn2ClientLib::BreakInTargetData> targets;
    ASSERT_EQ(0, BreakIn(0)->GetBreakInTargetListResult(holders[0], &targets));
    ASSERT_EQ(2u, targets.size());
    for (const auto& t : targets) {
        EXPECT_EQ(1010u, t.area_id);
        EXPECT_EQ(7u, t.domain_id);
    }
    EXPECT_EQ(5u, targets[0].player_id);
    EXPECT_EQ("five", Text(targets[0].user_id));
    EXPECT_EQ("six", Text(targets[1].user_id));
    // The same answer is read a second time, now into a list that cannot get any memory. The
    // handle still has its answer, so the failure comes from the storage alone.
    LimitedAllocator none(0);
    Marn2Vector<Marn2ClientLib::BreakInTargetData> refused(&none);
    EXPECT_EQ(1, BreakIn(0)->GetBreakInTargetListResult(holders[0], &refused));
    EXPECT_TRUE(Has(Errors(), u"乱入ターゲット情報の格納領域の確保に失敗しました"));
}

// Reads the break-in pushes' records as the game would.
struct BreakInPushes {
    // One flat record for all three kinds of push. What a kind does not have stays 0 or empty: a
    // rejection fills first and second, an allowance fills first and text.
    struct Seen {
        zk_int32 type;
        zk_uint32 size;
        zk_uint32 first;
        zk_uint32 second;
        zk_uint32 third;
        std::string text;
    };
    std::vector<Seen> seen;

    // The callback holds a pointer to this object, so the object must stay where it is for as long
    // as pushes are delivered.
    Marn2BreakIn::Callback Callback() {
        return Marn2BreakIn::Callback::FromFunction([this](Marn2BreakIn::CallbackType type, const void* record,
                                                           zk_uint32 size) {
            // The values are copied during the call and the text becomes a std::string, so nothing
            // here points into the record afterwards.
            Seen s{type, size, 0, 0, 0, ""};
            // The type decides which struct the untyped record is read as. Everything that is
            // neither a request nor a rejection is read as an allowance, so a new type would need
            // its own branch here.
            if (type == Marn2BreakIn::kRequestPush) {
                const auto* r = static_cast<const Marn2ClientLib::BreakInRequestPushRecord*>(record);
                s.first = r->player_id;
                s.second = r->area_id;
                s.third = r->domain_id;
                s.text = Text(r->user_id);
            } else if (type == Marn2BreakIn::kRejectPush) {
                const auto* r = static_cast<const Marn2ClientLib::BreakInRejectPushRecord*>(record);
                s.first = r->target_player_id;
                s.second = r->reject_code;
            } else {
                const auto* r = static_cast<const Marn2ClientLib::BreakInAllowPushRecord*>(record);
                s.first = r->target_player_id;
                s.text = Text(r->session_info);
            }
            seen.push_back(s);
        });
    }
};

TEST_F(BreakInClientTest, PushesOfAKindReachThatKindsCallbackAndTheFourthIdIsDroppedSilently) {
    StartServing();
    // One recorder for each kind, so that a push which reaches the wrong client is seen as well as
    // one that is lost.
    BreakInPushes kinds[4];
    for (int kind = 0; kind < 4; ++kind) BreakIn(kind)->SetCallback(kinds[kind].Callback());
    // Gives 961. From there base is the request, base + 1 the rejection, base + 2 the allowance
    // and base + 3 the id that is dropped.
    const zk_uint32 base = 953 + 4 * 2;  // kind 2
    Push(WireWriter::Body()
             .VarintField(1, base)
             .VarintField(2, 31)
             .BytesField(3, "invader")
             .VarintField(4, 2)
             .VarintField(5, 1010)
             .VarintField(6, 7)
             .Bytes());
    // The rejection brings the player 32 and the code 4; its text and its type are not part of the
    // record.
    Push(WireWriter::Body().VarintField(1, base + 1).VarintField(2, 32).VarintField(3, 4).BytesField(4, "t").VarintField(5, 2).Bytes());
    Push(WireWriter::Body().VarintField(1, base + 2).VarintField(2, 33).BytesField(3, "sess").VarintField(4, 2).Bytes());
    // Taking the lines here also empties the log, which the check after the fourth push relies on.
    std::vector<std::u16string> lines = Lines();
    EXPECT_TRUE(Has(lines, u"乱入希望メッセージが届きました. "));
    EXPECT_TRUE(Has(lines, u"乱入拒否メッセージが届きました. "));
    EXPECT_TRUE(Has(lines, u"乱入許可メッセージが届きました. "));
    // Id 964 is among those the client registers, so no complaint about an unknown push is logged;
    // neither a line nor a call follows.
    Push(WireWriter::Body().VarintField(1, base + 3).VarintField(2, 34).BytesField(3, "t").VarintField(4, 2).Bytes());
    EXPECT_TRUE(Lines().empty());

    for (int kind : {0, 1, 3}) EXPECT_TRUE(kinds[kind].seen.empty()) << kind;
    // A reference and not a copy, so the last check in this test also sees any push added after
    // this point.
    const std::vector<BreakInPushes::Seen>& seen = kinds[2].seen;
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(Marn2BreakIn::kRequestPush, seen[0].type);
    EXPECT_EQ(sizeof(Marn2ClientLib::BreakInRequestPushRecord), seen[0].size);
    EXPECT_EQ(31u, seen[0].first);
    EXPECT_EQ(1010u, seen[0].second);
    EXPECT_EQ(7u, seen[0].third);
    EXPECT_EQ("invader", seen[0].text);
    EXPECT_EQ(Marn2BreakIn::kRejectPush, seen[1].type);
    // Two 32-bit values, the player and the code, fill the eight bytes.
    EXPECT_EQ(8u, seen[1].size);
    EXPECT_EQ(32u, seen[1].first);
    EXPECT_EQ(4u, seen[1].second);
    EXPECT_EQ(Marn2BreakIn::kAllowPush, seen[2].type);
    EXPECT_EQ(33u, seen[2].first);
    EXPECT_EQ("sess", seen[2].text);

    // An allowance whose session cannot be stored calls nothing.
    LimitedAllocator small(2000);
    // Put in place for this one push only: 3000 bytes of session cannot be stored in 2000. The
    // system heap is set again right after it, as the small allocator is a local of this test.
    Marn2ClientLib::SetContextAllocator(&small);
    Push(WireWriter::Body().VarintField(1, base + 2).VarintField(2, 33).BytesField(3, std::string(3000, 's')).VarintField(4, 2).Bytes());
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    // Still the three records from before. The callback is skipped entirely, so the game never
    // gets an allowance with an empty session.
    EXPECT_EQ(3u, seen.size());
    EXPECT_TRUE(Has(Errors(), u"セッション情報の格納に失敗しました"));
}

TEST_F(BreakInClientTest, EverySendFailureOfTheSignAndBreakInClientsHasItsOwnText) {
    StartOffline();
    Marn2Vector<Marn2ClientLib::SignCellGetInfo> cells;
    // One cell with default values, so that the list passed to the sign request is not empty.
    cells.resize(1);
    Marn2ClientLib::Marn2Sign* signs = client->GetSignClient();
    Marn2ClientLib::Marn2MirrorKnightSign* knights = client->GetMirrorKnightSignClient();
    // All sixteen calls run in the order of the table before the log is read. AllowBreakIn expects
    // the general text for direct pushes to a player, because it goes out through the relay and
    // not as a break-in request.
    const struct {
        zk_int32 result;
        const char16_t* text;
    } cases[] = {
        {signs->CreateSign(&Holder(), 1, 2, Parameter(), 0, ByteVector("s")), u"サインの作成リクエストの送信に失敗しました"},
        {signs->UpdateSign(&Holder(), 1, 2, 3), u"サインの定期更新リクエストの送信に失敗しました"},
        {signs->RemoveSign(&Holder(), 1, 2, 3), u"サインの削除リクエストの送信に失敗しました"},
        {signs->GetSignList(&Holder(), 1, cells, 3, Parameter(), 0, 0, 0), u"サイン定期取得リクエストの送信に失敗しました"},
        {signs->SummonSign(&Holder(), 1, 2, 3, 4, ByteVector("s")), u"サイン召喚希望リクエストの送信に失敗しました"},
        {signs->RejectSign(&Holder(), 1, 2, 3, 4, 5), u"サイン召喚拒否リクエストの送信に失敗しました"},
        {knights->CreateMirrorKnightSign(&Holder(), Parameter(), ByteVector("s")),
         u"ミラーナイト霊サインの作成リクエストの送信に失敗しました"},
        {knights->UpdateMirrorKnightSign(&Holder(), 1), u"ミラーナイト霊サインの定期更新リクエストの送信に失敗しました"},
        {knights->RemoveMirrorKnightSign(&Holder(), 1), u"ミラーナイト霊サインの削除リクエストの送信に失敗しました"},
        {knights->GetMirrorKnightSignList(&Holder(), 3, Parameter()), u"ミラーナイト霊サイン定期取得リクエストの送信に失敗しました"},
        {knights->SummonMirrorKnightSign(&Holder(), 3, 4, ByteVector("s")),
         u"ミラーナイト霊サイン召喚希望リクエストの送信に失敗しました"},
        {knights->RejectMirrorKnightSign(&Holder(), 1, 2, 3), u"ミラーナイト霊サイン召喚拒否リクエストの送信に失敗しました"},
        {BreakIn(0)->GetBreakInTargetList(&Holder(), 1, 2, 3, Parameter()), u"乱入ターゲット取得リクエストの送信に失敗しました"},
        {BreakIn(0)->BreakInTarget(&Holder(), 1, 2, 3), u"乱入希望リクエストの送信に失敗しました"},
        {BreakIn(0)->AllowBreakIn(&Holder(), 1, 2, 3, ByteVector("s")), u"プレイヤーに対する直接プッシュメッセージ送信に失敗しました"},
        {BreakIn(0)->RejectBreakIn(&Holder(), 1, 2, 3, 4), u"訪問拒否リクエストの送信に失敗しました"},
    };
    const std::vector<std::u16string> errors = Errors();
    // The index is added to both messages, as it is the only thing that tells which call of the
    // table failed.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(1, cases[i].result) << i;
        EXPECT_TRUE(Has(errors, cases[i].text)) << i;
    }
}

}  // namespace BreakInClientTest
