// The pattern every feature client shares, shown on the blood-message client and on a small
// client of three pushes: getters answer -2 until finished and leave outputs alone, pushes reach
// the callback only while one is set and only when they parse, and a failed registration is
// logged once without costing the client its other pushes.
#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "FeatureClientTestSupport.h"

namespace FeatureClientPatternTest {

using namespace FeatureClientTest;
using Marn2ClientLib::Marn2BloodMessage;

// A client of three pushes, each parsed as a rating push and handed on as its player id.
class ThreePushClient {
public:
    // The values double as indexes into kIds, so both must keep the same order.
    enum CallbackType : zk_int32 { kFirst = 0, kSecond = 1, kThird = 2 };
    static constexpr zk_uint32 kIds[3] = {1101, 1102, 1103};

    explicit ThreePushClient(Marn2ClientLib::RequestManager* manager) : m_core(manager) {
        // Registers all three ids for the one member function. A failed id does not stop the
        // constructor, which has no result to report it with; the log is the only trace.
        m_core.Register(this, &ThreePushClient::OnPush, kIds, 3);
    }
    void SetCallback(Marn2ClientLib::FeatureCallback<CallbackType> callback) {
        // The cast turns the parameter into an rvalue, as std::move would.
        m_core.SetCallback(static_cast<Marn2ClientLib::FeatureCallback<CallbackType>&&>(callback));
    }
    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
        // Turns the push id back into its callback type: 1102 is found at index 1 and delivered as
        // kSecond. An id outside the table delivers nothing.
        for (zk_int32 kind = 0; kind < 3; ++kind) {
            if (pushId != kIds[kind]) continue;
            // The first type is the message to parse, the second the record the callback receives.
            // The record is a single zk_uint32, hence the size of 4 checked further down.
            m_core.Deliver<Marn2RequestMessage::PushRequestEvaluateBloodMessage, zk_uint32>(
                static_cast<CallbackType>(kind), body, size, u"試験メッセージが届きました. %hS",
                [](const Marn2RequestMessage::PushRequestEvaluateBloodMessage& push, zk_uint32& record) {
                    record = push.player_id();
                });
        }
    }

private:
    Marn2ClientLib::FeaturePushCore<CallbackType> m_core;
};

// Writes all four fields, because a body without field 4 does not parse. The id in field 1 has to
// be the push id that is to be handled.
Bytes RatingPush(zk_uint32 id, zk_uint32 playerId, zk_uint32 messageId) {
    return WireWriter::Body()
        .VarintField(1, id)
        .VarintField(2, playerId)
        .VarintField(3, messageId)
        .BytesField(4, "rater")
        .Bytes();
}

class FeatureClientPatternTest : public FeatureClientFixture {};

TEST_F(FeatureClientPatternTest, AGetterAnswersMinusTwoUntilFinishedThenZeroAndOneForAnEmptyOrForeignHandle) {
    StartServing();
    Marn2BloodMessage* messages = client->GetBloodMessageClient();
    // The 77 in field 1 is the id the getter is expected to hand out.
    server.scripts[939].body = WireWriter::Body().VarintField(1, 77).Bytes();
    RequestStatusEntityBase*& created = Holder();
    ASSERT_EQ(0, messages->CreateBloodMessage(&created, 7, 100, 3, ByteVector("msg")));
    ASSERT_NE(nullptr, created);

    // A value that the answer does not contain, so an untouched output can be told from a written
    // one.
    zk_uint32 id = 5;
    EXPECT_EQ(-2, messages->CreateBloodMessageResult(created, &id));
    EXPECT_EQ(5u, id);
    EXPECT_TRUE(Has(Errors(), u"指定された非同期リクエストはまだ完了していません"));

    Exchange();
    EXPECT_EQ(0, messages->CreateBloodMessageResult(created, &id));
    EXPECT_EQ(77u, id);
    // A finished status parses its answer again.
    id = 0;
    EXPECT_EQ(0, messages->CreateBloodMessageResult(created, &id));
    EXPECT_EQ(77u, id);

    id = 5;
    // A null handle is a failure (1), not a request still under way (-2).
    EXPECT_EQ(1, messages->CreateBloodMessageResult(nullptr, &id));
    EXPECT_EQ(5u, id);
    // Another operation's status fails the request-id check.
    Marn2ClientLib::BloodMessageEvaluationData evaluation{9, 9, 9};
    EXPECT_EQ(1, messages->GetBloodMessageEvaluationResult(created, &evaluation));
    EXPECT_EQ(9u, evaluation.first_value);
    EXPECT_EQ(9, evaluation.has_second_value);
}

TEST_F(FeatureClientPatternTest, AResponseWithoutElementsEmptiesTheCallersList) {
    StartServing();
    // Only field 1 is present. The list elements would be repeated entries of field 2.
    server.scripts[942].body = WireWriter::Body().VarintField(1, 4).Bytes();
    Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
    limits.push_back({1, 2, 3});
    ASSERT_EQ(0, client->GetBloodMessageClient()->GetBloodMessageList(&Holder(), 4, 10, limits));
    Exchange();
    Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
    // Filled beforehand, so that a getter which merely added the received elements would leave
    // three.
    list.resize(3);
    EXPECT_EQ(0, client->GetBloodMessageClient()->GetBloodMessageListResult(holders[0], &list));
    EXPECT_TRUE(list.empty());
}

TEST_F(FeatureClientPatternTest, PushesReachTheCallbackOnlyWhileOneIsSetAndOnlyWhenTheyParse) {
    StartServing();
    Marn2BloodMessage* messages = client->GetBloodMessageClient();
    Push(RatingPush(938, 1, 2));
    EXPECT_TRUE(recorder.calls.empty());
    // Dropped before parsing: not even the arrival line.
    EXPECT_FALSE(Has(Lines(), u"血文字評価メッセージが届きました"));

    messages->SetCallback(recorder.Callback<Marn2BloodMessage::CallbackType>());
    Push(RatingPush(938, 12, 34));
    ASSERT_EQ(1u, recorder.calls.size());
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::DEBUG), u"血文字評価メッセージが届きました. "));

    // Required field 4 missing: the body does not parse; no callback, no line at all.
    Push(WireWriter::Body().VarintField(1, 938).VarintField(2, 5).VarintField(3, 6).Bytes());
    EXPECT_EQ(1u, recorder.calls.size());
    EXPECT_TRUE(Lines().empty());

    // An empty callback switches delivery off. The push handler stays registered, which is why
    // setting a callback again is enough to resume.
    messages->SetCallback(Marn2BloodMessage::Callback());
    Push(RatingPush(938, 3, 4));
    EXPECT_EQ(1u, recorder.calls.size());
    // A callback set again gets the next push.
    messages->SetCallback(recorder.Callback<Marn2BloodMessage::CallbackType>());
    Push(RatingPush(938, 8, 9));
    ASSERT_EQ(2u, recorder.calls.size());
    // The second call carries player 8. The push for player 3, sent while no callback was set, was
    // dropped and not kept for later.
    EXPECT_EQ(8u, recorder.calls[1].Word(0));
}

TEST_F(FeatureClientPatternTest, OneFailedRegistrationIsLoggedOnceAndTheOtherPushesStillArrive) {
    StartServing();
    int taken = 0;
    // Takes 1102 before the client exists, so that the client's own registration of this id is the
    // one that fails.
    ASSERT_TRUE(Manager().RegisterPushHandler(
        1102, Marn2ClientLib::RequestManager::PushHandler::FromFunction(
                  [&taken](zk_uint32, const void*, zk_uint32) { ++taken; })));
    // Clears the log, so the errors read next come from the constructor alone.
    Lines();
    ThreePushClient three(&Manager());
    const std::vector<std::u16string> errors = Errors();
    int failures = 0;
    for (const std::u16string& line : errors)
        if (line == u"プッシュコールバックの紐づけに失敗しました") ++failures;
    EXPECT_EQ(1, failures);

    three.SetCallback(recorder.Callback<ThreePushClient::CallbackType>());
    Push(RatingPush(1101, 11, 0));
    Push(RatingPush(1102, 22, 0));
    Push(RatingPush(1103, 33, 0));
    // Three pushes but two calls: 1102 goes to the earlier handler, while 1101 and 1103 on either
    // side of the failed id arrive.
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_EQ(ThreePushClient::kFirst, recorder.calls[0].type);
    EXPECT_EQ(11u, recorder.calls[0].Word(0));
    EXPECT_EQ(4u, recorder.calls[0].size);
    EXPECT_EQ(ThreePushClient::kThird, recorder.calls[1].type);
    EXPECT_EQ(33u, recorder.calls[1].Word(0));
    // The id held by the earlier handler stays with it.
    EXPECT_EQ(1, taken);
}

TEST_F(FeatureClientPatternTest, AListThatCannotBeStoredAnswersOneWithItsText) {
    StartServing();
    WireWriter::Body record;
    record.VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).VarintField(4, 4);
    // The text of 3000 characters is what decides the second half of the test: it is larger than
    // the 2000 the small allocator will give.
    record.BytesField(5, std::string(3000, 'm')).BytesField(6, "writer").VarintField(7, 9);
    server.scripts[942].body =
        WireWriter::Body().VarintField(1, 4).MessageField(2, record).MessageField(2, record).Bytes();
    Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
    limits.push_back({1, 2, 3});
    ASSERT_EQ(0, client->GetBloodMessageClient()->GetBloodMessageList(&Holder(), 4, 10, limits));
    Exchange();
    Errors();

    // With a limit of 0 not even the elements can be allocated, so the getter fails at the resize
    // and the list stays empty.
    LimitedAllocator none(0);
    Marn2Vector<Marn2ClientLib::BloodMessageListData> refused(&none);
    EXPECT_EQ(1, client->GetBloodMessageClient()->GetBloodMessageListResult(holders[0], &refused));
    EXPECT_TRUE(Has(Errors(), u"結果格納用の領域確保に失敗しました"));
    EXPECT_TRUE(refused.empty());

    // The elements fit, their contents do not.
    LimitedAllocator small(2000);
    Marn2ClientLib::SetContextAllocator(&small);
    Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
    EXPECT_EQ(1, client->GetBloodMessageClient()->GetBloodMessageListResult(holders[0], &list));
    // Restored straight after the call, so the checks below and the following tests do not run on
    // the small allocator.
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_TRUE(Has(Errors(), u"血文字データの格納に失敗しました"));
    // The list is not rolled back when an element's contents fail: both elements remain, and the
    // first already has its cell id 9 from field 7. A caller must therefore go by the return value
    // and not by the size.
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(9u, list[0].cell_id);
    EXPECT_FALSE(Marn2ClientLib::AllocationGuard::IsActive());
}

}  // namespace FeatureClientPatternTest
