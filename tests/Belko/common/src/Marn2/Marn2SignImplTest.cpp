// The summon-sign, mirror-knight sign and break-in clients: the matching-parameter checks each of
// them runs, the parameter as it leaves the client, their requests and result records, the
// sign pushes, and the break-in client's registrations and relayed allowance.
#include "Belko/common/src/Marn2/Marn2SignImpl.h"

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "FeatureClientTestSupport.h"

namespace SignClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::Marn2BreakIn;
using Marn2ClientLib::Marn2MirrorKnightSign;
using Marn2ClientLib::Marn2Sign;
using Marn2ClientLib::SignCellGetInfo;
using Marn2Sv::MatchingParameter;

// In range everywhere, at the edges: covenant 9, region 4, NAT type 3, level 999, playthrough 1.
MatchingParameter EdgeParameter() {
    // Starting from zeroes, the fields get values that can be told apart on the wire. Where a
    // field has no limit at play here, its value is 100 plus its field number: regulationVersion
    // travels in field 1 as 101, accumulatedValue in 4 as 104, extraValue in 11 as 111 and
    // playerValue in 12 as 112.
    MatchingParameter p{};
    p.regulationVersion = 101;
    p.playerValue = 112;
    p.level = 999;
    p.cycleCount = 1;
    p.accumulatedValue = 104;
    p.extraValue = 111;
    p.affiliation = 9;
    p.region = 4;
    p.natType = 3;
    p.gameFlag = 1;
    p.natFlag = 1;
    return p;
}

// One cell with no held signs is the shortest list that gets past the check for an empty cell
// list.
Marn2Vector<SignCellGetInfo> OneCell() {
    Marn2Vector<SignCellGetInfo> cells;
    cells.resize(1);
    cells[0].cell_id = 5;
    cells[0].max_count = 2;
    return cells;
}

// The embedded message of field number inside a request body.
Bytes FieldBytes(const Bytes& body, zk_uint32 number) {
    // The first match wins, so a repeated field yields its first element. Wire type 2 is the
    // length-delimited kind that embedded messages and byte strings use; a varint under the same
    // number is passed over.
    for (const WireWalker::Key& key : Walk(body))
        if (key.number == number && key.wireType == 2) return key.data;
    // ADD_FAILURE marks the test failed without leaving the function. The ASSERT macros return
    // without a value and so cannot be used in a function that returns bytes.
    ADD_FAILURE() << "no field " << number;
    return Bytes();
}

// The request wrappers are public because a TEST_F body is a class derived from this one. It takes
// addresses such as &SignClientTest::CreateSign, and C++ refuses a pointer to a protected member
// named through the base class.
class SignClientTest : public FeatureClientFixture {
protected:
    Marn2Sign* Signs() { return client->GetSignClient(); }
    Marn2MirrorKnightSign* Knights() { return client->GetMirrorKnightSignClient(); }
    // Kinds 0 to 2 pick their own client and any other number falls through to client 3, so a
    // mistyped kind does not fail here.
    Marn2BreakIn* BreakIn(int kind) {
        switch (kind) {
            case 0: return client->GetBreakInClient0();
            case 1: return client->GetBreakInClient1();
            case 2: return client->GetBreakInClient2();
            default: return client->GetBreakInClient3();
        }
    }

public:
    // The five parameter-checked requests, each answering its result.
    zk_int32 CreateSign(const MatchingParameter& p) {
        // The remaining arguments of the five wrappers are valid (data that is not empty, a total
        // of 3, one cell), so the parameter alone decides whether a request is refused.
        return Signs()->CreateSign(&Holder(), 1, 2, p, 0, ByteVector("sign"));
    }
    zk_int32 GetSignList(const MatchingParameter& p) { return Signs()->GetSignList(&Holder(), 1, OneCell(), 3, p, 0, 0, 0); }
    zk_int32 CreateKnight(const MatchingParameter& p) {
        return Knights()->CreateMirrorKnightSign(&Holder(), p, ByteVector("sign"));
    }
    zk_int32 GetKnights(const MatchingParameter& p) { return Knights()->GetMirrorKnightSignList(&Holder(), 3, p); }
    zk_int32 GetTargets(const MatchingParameter& p) { return BreakIn(0)->GetBreakInTargetList(&Holder(), 1, 2, 3, p); }
};

// Six cases run through five requests, 30 calls in all. Apart from the passing case and the last
// one, a case breaks the limit it is named after together with a field that is checked later, so a
// changed order of checks would log a different text.
TEST_F(SignClientTest, ParameterChecksRunInOrderAndOnlyTheFirstFailureIsLogged) {
    StartServing();
    const MatchingParameter edge = EdgeParameter();
    struct Case {
        const char* name;
        MatchingParameter parameter;
        const char16_t* text;  // null: passes
    };
    std::vector<Case> cases;
    cases.push_back({"edges", edge, nullptr});
    MatchingParameter p = edge;
    p.affiliation = 10;
    p.region = 5;  // also out of range, not reported
    cases.push_back({"covenant", p, u"マッチングパラメータの盟約が値域外です"});
    // The copy starts again from the valid parameter for each case. If affiliation stayed at 10,
    // the covenant text would be logged here too and the region check would never be reached.
    p = edge;
    p.region = 5;
    p.natType = 4;
    cases.push_back({"region", p, u"マッチングパラメータのリージョンが値域外です"});
    p = edge;
    p.natType = 4;
    p.level = 1000;
    cases.push_back({"NAT", p, u"マッチングパラメータのNATタイプが値域外です"});
    p = edge;
    // The limit is inclusive: 999 passes in the first case and 1000 is the first level refused.
    // The playthrough of 0 set next to it must stay unreported, because the level is checked
    // earlier.
    p.level = 1000;
    p.cycleCount = 0;
    cases.push_back({"level", p, u"マッチングパラメータのレベルが制限値(999)以上です. level=1000"});
    p = edge;
    // The largest unsigned value would be -1 in a signed comparison and slip under the limit. The
    // expected text also pins that the level is printed unsigned, as 4294967295.
    p.level = 0xFFFFFFFFu;
    cases.push_back({"level, unsigned", p, u"マッチングパラメータのレベルが制限値(999)以上です. level=4294967295"});

    // The five wrappers share one signature, so a single pointer-to-member type lets the loop
    // drive three different clients with the same table.
    typedef zk_int32 (SignClientTest::*Checked)(const MatchingParameter&);
    const Checked checked[] = {&SignClientTest::CreateSign, &SignClientTest::GetSignList, &SignClientTest::CreateKnight,
                               &SignClientTest::GetKnights, &SignClientTest::GetTargets};
    for (const Case& c : cases) {
        for (Checked send : checked) {
            const zk_int32 result = (this->*send)(c.parameter);
            // The log is read after every call, passing ones included. The exact counts below rely
            // on a read taking the logged errors away; otherwise errors of earlier calls would add
            // up.
            const std::vector<std::u16string> errors = Errors();
            if (c.text == nullptr) {
                EXPECT_EQ(0, result) << c.name;
                EXPECT_TRUE(errors.empty()) << c.name;
            } else {
                EXPECT_EQ(1, result) << c.name;
                ASSERT_EQ(1u, errors.size()) << c.name;
                EXPECT_EQ(c.text, errors[0]) << c.name;
            }
        }
    }
    Exchange();
    // Only the passing case sends, once through each of the five wrappers. The other 25 calls must
    // be refused before anything reaches the server.
    EXPECT_EQ(5u, server.received.size());
}

// The lower limit on the playthrough belongs to the sign client, not to the shared parameter
// checks. The mirror-knight and break-in clients let 0 through, and the server sees it.
TEST_F(SignClientTest, PlaythroughZeroFailsOnlyTheSignClient) {
    StartServing();
    MatchingParameter p = EdgeParameter();
    p.cycleCount = 0;
    EXPECT_EQ(1, CreateSign(p));
    EXPECT_EQ(std::vector<std::u16string>{u"周回数は1が下限値です."}, Errors());
    EXPECT_EQ(1, GetSignList(p));
    EXPECT_EQ(std::vector<std::u16string>{u"周回数は1が下限値です."}, Errors());
    EXPECT_EQ(0, CreateKnight(p));
    EXPECT_EQ(0, GetKnights(p));
    EXPECT_EQ(0, GetTargets(p));
    EXPECT_TRUE(Errors().empty());
    Exchange();
    // The three requests arrive in the order they were made, so the first is the mirror-knight
    // creation. It holds the parameter in field 1, whereas the creation of an ordinary sign holds
    // it in field 2.
    ASSERT_EQ(3u, server.received.size());
    // Sent as it stands.
    std::vector<WireWalker::Key> parameter = Walk(FieldBytes(server.received[0].payload, 1));
    // Fields are written in ascending order, so index 2 is field 3, the playthrough. Its key must
    // be there with the value 0 rather than be left out as a default.
    EXPECT_EQ(3u, parameter[2].number);
    EXPECT_EQ(0u, parameter[2].value);
}

// Each call breaks two rules at once, or just the last one left, and the single logged text shows
// which check ran first. For the sign list the order is cells, parameter, total; for a creation it
// is parameter, then data.
TEST_F(SignClientTest, ListChecksComeInTheirOrderAroundTheParameter) {
    StartServing();
    MatchingParameter bad = EdgeParameter();
    bad.affiliation = 10;
    // The empty cell list is reported before the parameter.
    EXPECT_EQ(1, Signs()->GetSignList(&Holder(), 1, Marn2Vector<SignCellGetInfo>(), 3, bad, 0, 0, 0));
    EXPECT_EQ(std::vector<std::u16string>{u"セル毎のサイン取得情報が空です"}, Errors());
    // The parameter before the total.
    EXPECT_EQ(1, Signs()->GetSignList(&Holder(), 1, OneCell(), 0, bad, 0, 0, 0));
    EXPECT_EQ(std::vector<std::u16string>{u"マッチングパラメータの盟約が値域外です"}, Errors());
    EXPECT_EQ(1, Knights()->GetMirrorKnightSignList(&Holder(), 0, bad));
    EXPECT_EQ(std::vector<std::u16string>{u"マッチングパラメータの盟約が値域外です"}, Errors());
    // The playthrough of 0 goes only to the mirror-knight and break-in lists. As they do not check
    // it, the total of 0 is what they report. The sign client would object to the playthrough
    // itself, so it gets a valid parameter for this step.
    MatchingParameter noPlaythrough = EdgeParameter();
    noPlaythrough.cycleCount = 0;
    const std::vector<std::u16string> zero{u"取得上限が0です"};
    EXPECT_EQ(1, Signs()->GetSignList(&Holder(), 1, OneCell(), 0, EdgeParameter(), 0, 0, 0));
    EXPECT_EQ(zero, Errors());
    EXPECT_EQ(1, Knights()->GetMirrorKnightSignList(&Holder(), 0, noPlaythrough));
    EXPECT_EQ(zero, Errors());
    EXPECT_EQ(1, BreakIn(1)->GetBreakInTargetList(&Holder(), 1, 2, 0, noPlaythrough));
    EXPECT_EQ(zero, Errors());
    // Empty data after the parameter.
    EXPECT_EQ(1, Signs()->CreateSign(&Holder(), 1, 2, bad, 0, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(std::vector<std::u16string>{u"マッチングパラメータの盟約が値域外です"}, Errors());
    EXPECT_EQ(1, Signs()->CreateSign(&Holder(), 1, 2, EdgeParameter(), 0, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(std::vector<std::u16string>{u"サインバイナリデータが空です"}, Errors());
    EXPECT_EQ(1, Knights()->CreateMirrorKnightSign(&Holder(), EdgeParameter(), Marn2Vector<zk_uint8>()));
    EXPECT_EQ(std::vector<std::u16string>{u"ミラーナイト霊サインバイナリデータが空です"}, Errors());
    Exchange();
    EXPECT_TRUE(server.received.empty());
    // A refused call must leave the caller's handle null, so that there is no request to wait for
    // or to release.
    for (RequestStatusEntityBase* holder : holders) EXPECT_EQ(nullptr, holder);
}

// The parameter is compared byte by byte once, with a NAT type set, and then key by key with NAT
// type 0. A change to the field numbers, their order or the handling of zeroes shows up here.
TEST_F(SignClientTest, TheParameterCarriesAllElevenFieldsAndNatTypeZeroWritesZeroAndFalse) {
    StartServing();
    MatchingParameter p = EdgeParameter();
    // With NAT type 2 and natFlag 1, fields 9 and 10 carry different values, so the expected bytes
    // below would expose an exchange of the two.
    p.natType = 2;
    ASSERT_EQ(0, CreateSign(p));
    // NAT type 0 still writes fields 9 and 10, so that lists holding it stay readable.
    p.natType = 0;
    ASSERT_EQ(0, CreateSign(p));
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    const Bytes withNat = FieldBytes(server.received[0].payload, 2);
    // Number 5 is not used: the keys go from 4 to 6. The order of the struct's members is not that
    // of the wire either; playerValue, for one, comes last, in field 12.
    EXPECT_EQ(WireWriter::Body()
                  .VarintField(1, 101)
                  .VarintField(2, 999)
                  .VarintField(3, 1)
                  .VarintField(4, 104)
                  .VarintField(6, 9)
                  .VarintField(7, 4)
                  .VarintField(8, 1)
                  .VarintField(9, 2)
                  .VarintField(10, 1)
                  .VarintField(11, 111)
                  .VarintField(12, 112)
                  .Bytes(),
              withNat);
    const std::vector<WireWalker::Key> without = Walk(FieldBytes(server.received[1].payload, 2));
    // Because number 5 is skipped, index 7 is field 9 and index 8 is field 10. The flag in p is
    // still 1, yet field 10 reads 0, so with NAT type 0 the flag is not simply copied.
    ASSERT_EQ(11u, without.size());
    EXPECT_EQ(9u, without[7].number);
    EXPECT_EQ(0u, without[7].value);
    EXPECT_EQ(10u, without[8].number);
    EXPECT_EQ(0u, without[8].value);
}

// The arguments of a call mostly differ from one another, so that one landing in the wrong field
// changes the bytes. Where a client takes them in another order than the message holds them, the
// expected body is the record of that mapping.
TEST_F(SignClientTest, SignRequestsCarryTheirFields) {
    StartServing();
    // The summons further down are compared with the own id. Their target, 50, has to differ from
    // 41 or they would be refused before sending.
    system.SetLoggedIn(41);
    Marn2Vector<SignCellGetInfo> cells;
    cells.resize(2);
    cells[0].cell_id = 7;
    // A limit of 0 is accepted for a single cell and still written, as field 3 with the value 0.
    // Only the total of the whole list is refused when it is 0.
    cells[0].max_count = 0;
    cells[1].cell_id = 8;
    cells[1].max_count = 4;
    cells[1].held_signs.push_back({70, 71});
    cells[1].held_signs.push_back({72, 73});
    ASSERT_EQ(0, Signs()->GetSignList(&Holder(), 30, cells, 9, EdgeParameter(), 1, 0, 1));
    Exchange();
    Bytes body = OnlyRequest(919);
    // The string gives number and wire type of each key in order. The pair 2:2 appears twice
    // because a repeated message has one key per element, here per cell; 4:2 is the matching
    // parameter and 3:0 the total of 9.
    EXPECT_EQ("1:0 2:2 2:2 3:0 4:2 5:0 6:0 7:0", Keys(body));
    const std::vector<WireWalker::Key> keys = Walk(body);
    // A cell without held signs: fields 1 and 3 only.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 7).VarintField(3, 0).Bytes(), keys[1].data);
    EXPECT_EQ(WireWriter::Body()
                  .VarintField(1, 8)
                  .MessageField(2, WireWriter::Body().VarintField(1, 70).VarintField(2, 71))
                  .MessageField(2, WireWriter::Body().VarintField(1, 72).VarintField(2, 73))
                  .VarintField(3, 4)
                  .Bytes(),
              keys[2].data);
    EXPECT_EQ(9u, keys[3].value);
    // The last three arguments, 1, 0 and 1, end up in fields 5, 6 and 7. The cell list takes two
    // keys, which moves these fields to indexes 5, 6 and 7 as well.
    EXPECT_EQ(1u, keys[5].value);
    EXPECT_EQ(0u, keys[6].value);
    EXPECT_EQ(1u, keys[7].value);

    ASSERT_EQ(0, Signs()->CreateSign(&Holder(), 30, 31, EdgeParameter(), 6, ByteVector("blob")));
    Exchange();
    body = OnlyRequest(916);
    EXPECT_EQ("1:0 2:2 3:2 4:0 5:0", Keys(body));
    // The second argument, 31, goes into field 4, behind the parameter and the data, and the 6
    // follows in field 5.
    EXPECT_EQ(31u, Walk(body)[3].value);
    EXPECT_EQ(6u, Walk(body)[4].value);

    ASSERT_EQ(0, Signs()->UpdateSign(&Holder(), 30, 31, 32));
    Exchange();
    // The second and third arguments change places: 31 lands in field 3 and 32 in field 2. Removal
    // below uses the same layout under its own message id.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 30).VarintField(2, 32).VarintField(3, 31).Bytes(), OnlyRequest(917));
    ASSERT_EQ(0, Signs()->RemoveSign(&Holder(), 30, 31, 32));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 30).VarintField(2, 32).VarintField(3, 31).Bytes(), OnlyRequest(918));
    ASSERT_EQ(0, Signs()->SummonSign(&Holder(), 30, 31, 50, 51, ByteVector("session")));
    Exchange();
    // Player 50 and sign 51 are wrapped in a message of their own in field 2, while the 31 that
    // was passed ahead of them is written last, in field 4.
    EXPECT_EQ(WireWriter::Body()
                  .VarintField(1, 30)
                  .MessageField(2, WireWriter::Body().VarintField(1, 50).VarintField(2, 51))
                  .BytesField(3, "session")
                  .VarintField(4, 31)
                  .Bytes(),
              OnlyRequest(920));
    // Area, cell, sign, summoner, code land in fields 1, 5, 2, 3, 4.
    ASSERT_EQ(0, Signs()->RejectSign(&Holder(), 1, 2, 3, 4, 0));
    Exchange();
    // The trailing code of 0 still has to appear on the wire, so the expected body names field 4
    // explicitly.
    EXPECT_EQ(
        WireWriter::Body().VarintField(1, 1).VarintField(2, 3).VarintField(3, 4).VarintField(4, 0).VarintField(5, 2).Bytes(),
        OnlyRequest(922));

    // Five requests are queued before one exchange and are then found by position, so their order
    // here must match the indexes used below.
    ASSERT_EQ(0, Knights()->UpdateMirrorKnightSign(&Holder(), 5));
    ASSERT_EQ(0, Knights()->RemoveMirrorKnightSign(&Holder(), 6));
    ASSERT_EQ(0, Knights()->SummonMirrorKnightSign(&Holder(), 50, 51, ByteVector("s")));
    ASSERT_EQ(0, Knights()->RejectMirrorKnightSign(&Holder(), 7, 8, 9));
    ASSERT_EQ(0, Knights()->GetMirrorKnightSignList(&Holder(), 4, EdgeParameter()));
    Exchange();
    ASSERT_EQ(5u, server.received.size());
    EXPECT_EQ(WireWriter::Body().VarintField(1, 5).Bytes(), server.received[0].payload);
    EXPECT_EQ(928u, server.received[1].messageId);
    EXPECT_EQ(WireWriter::Body()
                  .MessageField(1, WireWriter::Body().VarintField(1, 50).VarintField(2, 51))
                  .BytesField(2, "s")
                  .Bytes(),
              server.received[2].payload);
    EXPECT_EQ(WireWriter::Body().VarintField(1, 7).VarintField(2, 8).VarintField(3, 9).Bytes(),
              server.received[3].payload);
    // The list request has just the total and the parameter; the mirror-knight client sends
    // neither an area nor cells.
    EXPECT_EQ("1:0 2:2", Keys(server.received[4].payload));
}

// The own-id check comes first and the session check second. The first two calls break both rules
// and must log only the text about the own player.
TEST_F(SignClientTest, TheOwnPlayerCannotBeSummonedOrInvadedAndEmptySessionsAreRefused) {
    StartServing();
    system.SetLoggedIn(41);
    // One handle serves all six calls. None of them may create a request, so nothing is
    // overwritten in between and a single null check at the end covers them all.
    RequestStatusEntityBase*& handle = Holder();
    // Own id before anything else, even with empty session information.
    EXPECT_EQ(1, Signs()->SummonSign(&handle, 1, 2, 41, 3, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(std::vector<std::u16string>{u"自分自身を召喚することはできません."}, Errors());
    EXPECT_EQ(1, Knights()->SummonMirrorKnightSign(&handle, 41, 3, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(std::vector<std::u16string>{u"自分自身を召喚することはできません."}, Errors());
    EXPECT_EQ(1, BreakIn(0)->BreakInTarget(&handle, 1, 2, 41));
    EXPECT_EQ(std::vector<std::u16string>{u"自分自身に乱入することはできません."}, Errors());
    // Player 40 is not the one logged in, so these calls get past the own-id check and fail on the
    // empty session alone.
    const std::vector<std::u16string> empty{u"セッション情報が空です"};
    EXPECT_EQ(1, Signs()->SummonSign(&handle, 1, 2, 40, 3, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(empty, Errors());
    EXPECT_EQ(1, Knights()->SummonMirrorKnightSign(&handle, 40, 3, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(empty, Errors());
    EXPECT_EQ(1, BreakIn(0)->AllowBreakIn(&handle, 1, 2, 40, Marn2Vector<zk_uint8>()));
    EXPECT_EQ(empty, Errors());
    Exchange();
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(nullptr, handle);
}

// The same answer body serves both list messages. First one sign in it has a parameter without its
// fields, then both signs are complete, and finally the good answers are read into vectors that
// cannot grow.
TEST_F(SignClientTest, SignListsFillBothVectorsAndAListWithAnIncompleteParameterIsRefused) {
    StartServing();
    WireWriter::Body parameter;
    const zk_uint32 numbers[] = {1, 2, 3, 4, 6, 7};
    // Fields 1 to 7 carry 10 plus their number, so field 2 reads back as level 12 and field 6 as
    // affiliation 16. Fields 11 and 12 follow the same pattern with 21 and 22.
    for (zk_uint32 n : numbers) parameter.VarintField(n, 10 + n);
    parameter.VarintField(8, 1).VarintField(9, 2).VarintField(10, 1).VarintField(11, 21).VarintField(12, 22);
    auto sign = [](zk_uint32 owner, bool withParameter, const WireWriter::Body& parameter) {
        WireWriter::Body data;
        // The owner's sign id is the owner's player id plus one, so an exchange of the two shows:
        // owner 80 must come back as player 80 with sign 81.
        data.MessageField(1, WireWriter::Body().VarintField(1, owner).VarintField(2, owner + 1)).VarintField(2, 400);
        if (withParameter) data.MessageField(3, parameter);
        data.BytesField(4, "opaque").BytesField(5, "owner-id").VarintField(6, 0x00050006).VarintField(7, 3);
        return data;
    };
    // The second sign does have field 3, but the message in it is empty. That differs from a sign
    // with no parameter field, which the record copy test below accepts.
    const Bytes answer = WireWriter::Body()
                             .MessageField(1, WireWriter::Body().VarintField(1, 60).VarintField(2, 61))
                             .MessageField(2, sign(80, true, parameter))
                             .MessageField(2, sign(90, true, WireWriter::Body()))
                             .Bytes();
    server.scripts[919].body = answer;
    server.scripts[929].body = answer;
    ASSERT_EQ(0, GetSignList(EdgeParameter()));
    ASSERT_EQ(0, GetKnights(EdgeParameter()));
    Exchange();

    Marn2Vector<Marn2Sv::SignInfo> valid;
    Marn2Vector<Marn2ClientLib::SignData> signs;
    // The second sign's parameter lacks its fields: the whole answer does not parse.
    EXPECT_EQ(1, Signs()->GetSignListResult(holders[0], &valid, &signs));
    // The first sign was complete, yet it is not handed out either: a parse failure rejects the
    // answer as a whole.
    EXPECT_TRUE(signs.empty());
    server.scripts[919].body = WireWriter::Body()
                                   .MessageField(1, WireWriter::Body().VarintField(1, 60).VarintField(2, 61))
                                   .MessageField(2, sign(80, true, parameter))
                                   .MessageField(2, sign(90, true, parameter))
                                   .Bytes();
    // New answers need new requests. The handles are indexed in the order the calls were made, so
    // the second sign list is holders[2] and the second mirror-knight list holders[3].
    server.scripts[929].body = server.scripts[919].body;
    ASSERT_EQ(0, GetSignList(EdgeParameter()));
    ASSERT_EQ(0, GetKnights(EdgeParameter()));
    Exchange();
    ASSERT_EQ(0, Signs()->GetSignListResult(holders[2], &valid, &signs));
    // Field 1 of the answer goes to its own vector of signs that are still valid, apart from the
    // full records in the other one.
    ASSERT_EQ(1u, valid.size());
    EXPECT_EQ(60u, valid[0].player_id);
    EXPECT_EQ(61u, valid[0].sign_id);
    ASSERT_EQ(2u, signs.size());
    const Marn2ClientLib::SignData& first = signs[0];
    EXPECT_EQ(80u, first.sign_info.player_id);
    EXPECT_EQ(81u, first.sign_info.sign_id);
    EXPECT_EQ(400u, first.area_id);
    EXPECT_EQ(0x00050006u, first.cell_id);
    EXPECT_EQ(11u, first.matching_parameter.regulationVersion);
    EXPECT_EQ(22u, first.matching_parameter.playerValue);
    EXPECT_EQ(12u, first.matching_parameter.level);
    EXPECT_EQ(13u, first.matching_parameter.cycleCount);
    EXPECT_EQ(21u, first.matching_parameter.extraValue);
    EXPECT_EQ(16u, first.matching_parameter.affiliation);
    EXPECT_EQ(17u, first.matching_parameter.region);
    EXPECT_EQ(2u, first.matching_parameter.natType);
    EXPECT_EQ(1, first.matching_parameter.natFlag);
    EXPECT_EQ("opaque", Text(first.sign_data));
    EXPECT_EQ("owner-id", Text(first.user_id));
    EXPECT_EQ(3u, first.sign_type);
    Marn2Vector<Marn2ClientLib::SignData> knights;
    ASSERT_EQ(0, Knights()->GetMirrorKnightSignListResult(holders[3], &knights));
    ASSERT_EQ(2u, knights.size());
    EXPECT_EQ(90u, knights[1].sign_info.player_id);

    // Storage failures, each with its own text.
    LimitedAllocator none(0);
    // The vectors bring their own allocator, which refuses everything, so the failure comes from
    // growing that one vector. Reading holders[2] again also shows that an answer stays readable
    // after it has been read.
    Marn2Vector<Marn2Sv::SignInfo> refusedValid(&none);
    EXPECT_EQ(1, Signs()->GetSignListResult(holders[2], &refusedValid, &signs));
    EXPECT_TRUE(Has(Errors(), u"有効サイン情報の格納領域の確保に失敗しました"));
    Marn2Vector<Marn2ClientLib::SignData> refusedSigns(&none);
    EXPECT_EQ(1, Signs()->GetSignListResult(holders[2], &valid, &refusedSigns));
    EXPECT_TRUE(Has(Errors(), u"サイン格納領域の確保に失敗しました"));
    EXPECT_EQ(1, Knights()->GetMirrorKnightSignListResult(holders[3], &refusedSigns));
    EXPECT_TRUE(Has(Errors(), u"ミラーナイト霊サイン格納領域の確保に失敗しました"));
}

// The copy function is called directly on a message built by hand, without a server or a parse,
// because only this way does a record without its parameter reach it.
TEST(SignRecordCopyTest, ASignWithoutItsParameterReadsAnAllZeroParameter) {
    Marn2RequestMessage::SignData record(Marn2ClientLib::GetMessageAllocator());
    record.mutable_sign_info()->set_player_id(3);
    record.mutable_sign_info()->set_sign_id(4);
    record.set_area_id(5);
    Marn2ClientLib::SignData entry;
    // The entry is filled beforehand, so that the zeroes below can only come from the copy. With a
    // fresh entry the test could not tell clearing from leaving the field alone.
    entry.matching_parameter = EdgeParameter();
    ASSERT_TRUE(Marn2ClientLib::SignClientShared::CopySignData(record, &entry, u"unused"));
    const MatchingParameter& zero = entry.matching_parameter;
    // The fields are unsigned, so one leftover such as the level of 999 makes the sum differ from
    // 0. Nothing negative could cancel it out.
    EXPECT_EQ(0u, zero.regulationVersion + zero.playerValue + zero.level + zero.cycleCount + zero.accumulatedValue +
                      zero.extraValue + zero.affiliation + zero.region + zero.natType);
    EXPECT_EQ(0, zero.gameFlag + zero.natFlag);
    EXPECT_EQ(3u, entry.sign_info.player_id);
    EXPECT_EQ(5u, entry.area_id);
}

// Reads the sign pushes' records as the game would.
struct SignPushes {
    // The values are copied out while the callback runs, so the checks that follow do not depend
    // on the record pointer outliving the call.
    struct Seen {
        zk_int32 type;
        zk_uint32 size;
        zk_uint32 first;
        zk_uint32 second;
        std::string text;
        std::string bytes;
    };
    std::vector<Seen> seen;

    // The sign and mirror-knight clients each have a callback type of their own, and the template
    // gives both the same body. The lambda captures this, so the object has to stay where it is,
    // and alive, for as long as pushes can arrive.
    template <class CallbackType>
    Marn2ClientLib::FeatureCallback<CallbackType> Callback() {
        return Marn2ClientLib::FeatureCallback<CallbackType>::FromFunction(
            [this](CallbackType type, const void* record, zk_uint32 size) {
                Seen s{static_cast<zk_int32>(type), size, 0, 0, "", ""};
                // Type 0 has a full summons record. The other types are read as two 32-bit words,
                // which needs a record of at least 8 bytes; the test below checks that size for
                // both of them.
                if (type == 0) {
                    const auto* summons = static_cast<const Marn2ClientLib::SignSummonPushRecord*>(record);
                    s.first = summons->player_id;
                    s.second = summons->sign_id;
                    s.text = Text(summons->user_id);
                    s.bytes = Text(summons->session_info);
                } else {
                    const auto* words = static_cast<const zk_uint32*>(record);
                    s.first = words[0];
                    s.second = words[1];
                }
                seen.push_back(s);
            });
    }
};

// Each client gets five pushes and must hand on four. A rejection with no sign at all is delivered
// with sign id 0, while one whose sign is there but incomplete is dropped.
TEST_F(SignClientTest, SignPushesHandTheirRecordsAndARejectionWithoutItsSignReadsSignZero) {
    StartServing();
    SignPushes signPushes;
    SignPushes knightPushes;
    Signs()->SetCallback(signPushes.Callback<Marn2Sign::CallbackType>());
    Knights()->SetCallback(knightPushes.Callback<Marn2MirrorKnightSign::CallbackType>());
    // The two clients use the same three payload layouts under ids that lie ten apart: 923 to 925
    // for signs and 933 to 935 for mirror-knight signs, in the order summons, rejection, removal.
    for (zk_uint32 base : {923u, 933u}) {
        Push(WireWriter::Body()
                 .VarintField(1, base)
                 .VarintField(2, 15)
                 .VarintField(3, 16)
                 .BytesField(4, "sess")
                 .BytesField(5, "summoner")
                 .Bytes());
        // The callback's record begins with the sign id 17 taken out of the nested message, and
        // the player 5 of field 3 comes second. The player id 1 inside the nested message is not
        // handed on.
        Push(WireWriter::Body()
                 .VarintField(1, base + 1)
                 .MessageField(2, WireWriter::Body().VarintField(1, 1).VarintField(2, 17))
                 .VarintField(3, 5)
                 .BytesField(4, "u")
                 .Bytes());
        Push(WireWriter::Body().VarintField(1, base + 1).VarintField(3, 6).BytesField(4, "u").Bytes());
        Push(WireWriter::Body().VarintField(1, base + 2).VarintField(2, 18).VarintField(3, 19).BytesField(4, "u").Bytes());
        // A rejection whose sign lacks its required fields is still refused.
        Push(WireWriter::Body()
                 .VarintField(1, base + 1)
                 .MessageField(2, WireWriter::Body().VarintField(1, 1))
                 .VarintField(3, 7)
                 .BytesField(4, "u")
                 .Bytes());
    }
    const std::vector<std::u16string> lines = Lines();
    // Separate recorders show that no push went to the other client: four records each, where a
    // mix-up would give one of them more.
    for (const SignPushes* pushes : {&signPushes, &knightPushes}) {
        ASSERT_EQ(4u, pushes->seen.size());
        EXPECT_EQ(0, pushes->seen[0].type);
        EXPECT_EQ(sizeof(Marn2ClientLib::SignSummonPushRecord), pushes->seen[0].size);
        EXPECT_EQ(15u, pushes->seen[0].first);
        EXPECT_EQ(16u, pushes->seen[0].second);
        EXPECT_EQ("summoner", pushes->seen[0].text);
        EXPECT_EQ("sess", pushes->seen[0].bytes);
        EXPECT_EQ(1, pushes->seen[1].type);
        EXPECT_EQ(8u, pushes->seen[1].size);
        EXPECT_EQ(17u, pushes->seen[1].first);
        EXPECT_EQ(5u, pushes->seen[1].second);
        EXPECT_EQ(0u, pushes->seen[2].first);
        EXPECT_EQ(6u, pushes->seen[2].second);
        EXPECT_EQ(2, pushes->seen[3].type);
        EXPECT_EQ(8u, pushes->seen[3].size);
        EXPECT_EQ(18u, pushes->seen[3].first);
        EXPECT_EQ(19u, pushes->seen[3].second);
    }
    int summons = 0;
    int rejections = 0;
    for (const std::u16string& line : lines) {
        // Only a line that begins with the text counts. The totals cover both clients: one summons
        // each makes 2, two readable rejections each make 4, and the two incomplete rejections
        // must not be logged as having arrived.
        if (line.find(u"召喚メッセージが届きました. ") == 0) ++summons;
        if (line.find(u"召喚拒否メッセージが届きました. ") == 0) ++rejections;
    }
    EXPECT_EQ(2, summons);
    EXPECT_EQ(4, rejections);
    EXPECT_TRUE(Has(lines, u"サイン削除メッセージが届きました. "));
    EXPECT_TRUE(Has(lines, u"ミラーナイト霊サイン削除メッセージが届きました. "));
}

// When the session data cannot be stored, the push is dropped with an error instead of reaching
// the game with a record that is only partly filled.
TEST_F(SignClientTest, ASummonsWhoseSessionCannotBeStoredReachesNoCallback) {
    StartServing();
    SignPushes pushes;
    Signs()->SetCallback(pushes.Callback<Marn2Sign::CallbackType>());
    // The session of 3000 bytes is larger than this limit of 2000, so the failure comes while the
    // session is being stored.
    LimitedAllocator small(2000);
    Marn2ClientLib::SetContextAllocator(&small);
    Push(WireWriter::Body()
             .VarintField(1, 923)
             .VarintField(2, 1)
             .VarintField(3, 2)
             .BytesField(4, std::string(3000, 's'))
             .BytesField(5, "x")
             .Bytes());
    // The allocator set here is not tied to this test's objects, and small is a local variable.
    // The system heap has to be put back before small goes out of scope, and before the next push,
    // which must succeed.
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_TRUE(pushes.seen.empty());
    EXPECT_TRUE(Has(Errors(), u"召喚メッセージのセッション情報の格納に失敗しました"));
    // An ordinary push afterwards shows that the failure left the callback registered.
    Push(WireWriter::Body().VarintField(1, 923).VarintField(2, 1).VarintField(3, 2).BytesField(4, "s").BytesField(5, "x").Bytes());
    EXPECT_EQ(1u, pushes.seen.size());
}

}  // namespace SignClientTest
