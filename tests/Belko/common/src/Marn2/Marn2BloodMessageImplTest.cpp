// The blood-message client's requests as they leave the client, its list and rating results and
// its rating push.
#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"

#include "FeatureClientTestSupport.h"

namespace BloodMessageClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::BloodMessageCellLimit;
using Marn2ClientLib::Marn2BloodMessage;

// Drives the blood-message client against a scripted request server and checks both directions:
// the bytes of each request, and the records filled from answers and pushes. A test first starts
// the fixture, serving or offline, then makes the call with a status handle; Exchange carries the
// request over and the answer back, and the result call reads it through the same handle. Calls
// return 0 on success and 1 on failure, and the reason for a failure is looked up in the error
// log.
class BloodMessageClientTest : public FeatureClientFixture {
protected:
    Marn2BloodMessage* Messages() { return client->GetBloodMessageClient(); }
};

TEST_F(BloodMessageClientTest, RequestsCarryTheirFieldsInTheMessagesOrder) {
    StartServing();
    // The arguments 7, 100, 3 leave as the values 100, 3, 7. All three differ, so a swapped pair
    // would show.
    ASSERT_EQ(0, Messages()->CreateBloodMessage(&Holder(), 7, 100, 3, ByteVector("hello")));
    Exchange();
    // Walk lists the keys in the order they stand in the body, so an index checks the position
    // while number checks the field.
    std::vector<WireWalker::Key> keys = Walk(OnlyRequest(939));
    ASSERT_EQ(4u, keys.size());
    // The character id, first in the call, goes to field 3.
    EXPECT_EQ(100u, keys[0].value);
    EXPECT_EQ(3u, keys[1].value);
    EXPECT_EQ(3u, keys[2].number);
    EXPECT_EQ(7u, keys[2].value);
    EXPECT_EQ("hello", std::string(keys[3].data.begin(), keys[3].data.end()));

    // The four calls share one signature, so a member pointer lets a single loop check them all.
    // The values 11, 22 and 33 must come out in the order of the arguments.
    typedef zk_int32 (Marn2BloodMessage::*Address)(RequestStatusEntityBase**, zk_uint32, zk_uint32, zk_uint32);
    const struct {
        Address send;
        zk_uint32 id;
    } addressed[] = {{&Marn2BloodMessage::RemoveBloodMessage, 940},
                     {&Marn2BloodMessage::ReentryBloodMessage, 941},
                     {&Marn2BloodMessage::EvaluateBloodMessage, 943},
                     {&Marn2BloodMessage::GetBloodMessageEvaluation, 944}};
    for (const auto& c : addressed) {
        ASSERT_EQ(0, (Messages()->*c.send)(&Holder(), 11, 22, 33)) << c.id;
        Exchange();
        keys = Walk(OnlyRequest(c.id));
        ASSERT_EQ(3u, keys.size()) << c.id;
        EXPECT_EQ(11u, keys[0].value);
        EXPECT_EQ(22u, keys[1].value);
        EXPECT_EQ(33u, keys[2].value);
    }

    // Each limit holds a zero in a different place, {5, 0, 2} and {6, 1, 0}, so both count fields
    // are tried with zero. The request has four keys: two numbers and then one nested message per
    // limit.
    Marn2Vector<BloodMessageCellLimit> limits;
    limits.push_back({5, 0, 2});
    limits.push_back({6, 1, 0});
    ASSERT_EQ(0, Messages()->GetBloodMessageList(&Holder(), 40, 12, limits));
    Exchange();
    keys = Walk(OnlyRequest(942));
    ASSERT_EQ(4u, keys.size());
    EXPECT_EQ(40u, keys[0].value);
    EXPECT_EQ(12u, keys[1].value);
    // Zero counts are sent all the same.
    EXPECT_EQ("1:0 2:0 3:0", Keys(keys[2].data));
    // An encoder that drops zeros would leave out field 3 here, and the bytes would be shorter
    // than expected.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 6).VarintField(2, 1).VarintField(3, 0).Bytes(), keys[3].data);
}

TEST_F(BloodMessageClientTest, FailedChecksSendNothingAndLeaveTheHandle) {
    StartServing();
    // A reference to the slot itself, so the last check sees whether either refused call put a
    // status object there.
    RequestStatusEntityBase*& handle = Holder();
    EXPECT_EQ(1, Messages()->CreateBloodMessage(&handle, 7, 100, 3, Marn2Vector<zk_uint8>()));
    EXPECT_TRUE(Has(Errors(), u"血文字メッセージデータが空です"));
    EXPECT_EQ(1, Messages()->GetBloodMessageList(&handle, 1, 1, Marn2Vector<BloodMessageCellLimit>()));
    // The lines are taken once because two checks need them. The second one rules out the wording
    // that the bloodstain and ghost lists use for the same mistake.
    const std::vector<std::u16string> errors = Errors();
    EXPECT_TRUE(Has(errors, u"セル毎の取得上限設定が空です"));
    EXPECT_FALSE(Has(errors, u"指定されたセル毎の取得上限リストが空です"));
    // Run although both calls failed: a request queued in spite of the failed check would reach
    // the server here and show up in received.
    Exchange();
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(nullptr, handle);
}

TEST_F(BloodMessageClientTest, EverySendFailureHasItsOwnText) {
    StartOffline();
    // One limit is needed to get past the check for an empty list, which would fail with another
    // text before any sending is tried. The one-byte message data serves the same purpose.
    Marn2Vector<BloodMessageCellLimit> limits;
    limits.push_back({1, 1, 1});
    // The calls run while the table is being built, one after another in the order written. All
    // their errors are therefore in the log before it is read once below.
    const struct {
        zk_int32 result;
        const char16_t* text;
    } cases[] = {
        {Messages()->CreateBloodMessage(&Holder(), 1, 2, 3, ByteVector("x")), u"血文字データ作成リクエストの送信に失敗しました"},
        {Messages()->RemoveBloodMessage(&Holder(), 1, 2, 3), u"血文字データ削除リクエストの送信に失敗しました"},
        {Messages()->ReentryBloodMessage(&Holder(), 1, 2, 3), u"血文字データ再登録リクエストの送信に失敗しました"},
        {Messages()->GetBloodMessageList(&Holder(), 1, 2, limits), u"血文字データリスト取得リクエストの送信に失敗しました"},
        {Messages()->EvaluateBloodMessage(&Holder(), 1, 2, 3), u"血文字データ評価リクエストの送信に失敗しました"},
        {Messages()->GetBloodMessageEvaluation(&Holder(), 1, 2, 3), u"血文字データ評価取得リクエストの送信に失敗しました"},
    };
    const std::vector<std::u16string> errors = Errors();
    for (const auto& c : cases) {
        EXPECT_EQ(1, c.result);
        EXPECT_TRUE(Has(errors, c.text));
    }
}

TEST_F(BloodMessageClientTest, ListElementsTakeTheAreaOfTheListAndEveryRecordField) {
    StartServing();
    // The character id is derived as player + 1 and the user id as "online-" plus the player, so
    // player 21 must come back with character 22 and "online-21". Field 4 is 6 in every record.
    auto record = [](zk_uint32 player, zk_uint32 message, const std::string& content, zk_uint32 cell) {
        return WireWriter::Body()
            .VarintField(1, player)
            .VarintField(2, player + 1)
            .VarintField(3, message)
            .VarintField(4, 6)
            .BytesField(5, content)
            .BytesField(6, "online-" + std::to_string(player))
            .VarintField(7, cell);
    };
    // The area 4010 stands once, beside the records, and no record repeats it; the reader has to
    // copy it into each element. The second record has empty content, which the stale bytes below
    // depend on. The script must be in place before Exchange, when the server answers.
    server.scripts[942].body = WireWriter::Body()
                                   .VarintField(1, 4010)
                                   .MessageField(2, record(21, 501, "first", 0x00010002))
                                   .MessageField(2, record(31, 502, "", 0x00030004))
                                   .Bytes();
    Marn2Vector<BloodMessageCellLimit> limits;
    limits.push_back({1, 1, 1});
    ASSERT_EQ(0, Messages()->GetBloodMessageList(&Holder(), 4010, 2, limits));
    Exchange();
    Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
    // A vector that held more bytes in an element is emptied first.
    list.resize(2);
    // This is the element that the record with empty content lands in. If the reader kept the old
    // elements, "stale" would still be there.
    list[1].message_data = ByteVector("stale");
    ASSERT_EQ(0, Messages()->GetBloodMessageListResult(holders[0], &list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(4010u, list[0].area_id);
    EXPECT_EQ(4010u, list[1].area_id);
    EXPECT_EQ(0x00010002u, list[0].cell_id);
    EXPECT_EQ(21u, list[0].player_id);
    EXPECT_EQ(22u, list[0].character_id);
    EXPECT_EQ("online-21", Text(list[0].user_id));
    // The filled text has encoding 3 while a new element has 0, so the encoding is set along with
    // the text.
    EXPECT_EQ(3, list[0].user_id.GetEncoding());
    EXPECT_EQ(501u, list[0].blood_message_id);
    EXPECT_EQ(6u, list[0].evaluation_count);
    EXPECT_EQ("first", Text(list[0].message_data));
    EXPECT_EQ(502u, list[1].blood_message_id);
    EXPECT_TRUE(list[1].message_data.empty());
    // A new element starts with empty text of encoding 0.
    Marn2ClientLib::BloodMessageListData fresh;
    EXPECT_EQ(0, fresh.user_id.GetEncoding());
    EXPECT_TRUE(fresh.message_data.empty());
}

TEST_F(BloodMessageClientTest, TheSecondRatingValueCarriesAFlagOfItsPresence) {
    StartServing();
    // The first two cases both read as 0 in the second value; only the flag tells a value that was
    // not sent from a zero that was. Hence {40, 0, 0} against {41, 0, 1}.
    const struct {
        Bytes body;
        Marn2ClientLib::BloodMessageEvaluationData expected;
    } cases[] = {
        {WireWriter::Body().VarintField(1, 40).Bytes(), {40, 0, 0}},
        {WireWriter::Body().VarintField(1, 41).VarintField(2, 0).Bytes(), {41, 0, 1}},
        {WireWriter::Body().VarintField(1, 42).VarintField(2, 9).Bytes(), {42, 9, 1}},
    };
    for (const auto& c : cases) {
        server.scripts[944].body = c.body;
        RequestStatusEntityBase*& handle = Holder();
        ASSERT_EQ(0, Messages()->GetBloodMessageEvaluation(&handle, 1, 2, 3));
        Exchange();
        // Starts with a 7 in each member, so one that the reader leaves alone is noticed. In the
        // first case the absent second value must be written as 0.
        Marn2ClientLib::BloodMessageEvaluationData out{7, 7, 7};
        ASSERT_EQ(0, Messages()->GetBloodMessageEvaluationResult(handle, &out));
        EXPECT_EQ(c.expected.first_value, out.first_value);
        EXPECT_EQ(c.expected.second_value, out.second_value);
        EXPECT_EQ(c.expected.has_second_value, out.has_second_value);
    }
}

TEST_F(BloodMessageClientTest, TheRatingPushHandsTypeZeroAndAnEightByteRecordOfPlayerThenMessage) {
    StartServing();
    // The callback has to be set before the push arrives, since the push is handed on at once and
    // nothing is fetched later.
    Messages()->SetCallback(recorder.Callback<Marn2BloodMessage::CallbackType>());
    // Field 1 picks the handler, and fields 2 and 3 become the two 32-bit words of the record, 12
    // and 34. The text in field 4 has no place in those eight bytes.
    Push(WireWriter::Body().VarintField(1, 938).VarintField(2, 12).VarintField(3, 34).BytesField(4, "who").Bytes());
    ASSERT_EQ(1u, recorder.calls.size());
    EXPECT_EQ(Marn2BloodMessage::kEvaluationPush, recorder.calls[0].type);
    EXPECT_EQ(0, recorder.calls[0].type);
    EXPECT_EQ(8u, recorder.calls[0].size);
    EXPECT_EQ(12u, recorder.calls[0].Word(0));
    EXPECT_EQ(34u, recorder.calls[0].Word(1));
    const std::vector<std::u16string> lines = Lines();
    ASSERT_EQ(1u, lines.size());
    // A find result of 0 means that the line begins with this text; the next check only asks that
    // the message id appears somewhere in it.
    EXPECT_EQ(0u, lines[0].find(u"血文字評価メッセージが届きました. "));
    EXPECT_NE(std::u16string::npos, lines[0].find(u"34"));
}

}  // namespace BloodMessageClientTest
