// The player client: its hand-overs to the status synchroniser, what its requests carry, how its
// character and ranking answers fill the caller's records, and its failure texts.
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"

#include <functional>

#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "FeatureClientTestSupport.h"

namespace PlayerClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::PowerStoneRankingRecord;

class PlayerClientTest : public FeatureClientFixture {
protected:
    // Each test calls StartServing() or StartOffline() before it uses this.
    Marn2ClientLib::Marn2Player* Player() { return client->GetPlayerClient(); }
    // Builds one ranking entry. The fixed 30, 40 and 50 in fields 3 to 5 name their own field, so
    // a value copied into the wrong member of the record is visible. Field 6 is written even when
    // info is empty.
    WireWriter::Body Ranking(zk_uint32 player, zk_uint32 character, const std::string& info) {
        return WireWriter::Body()
            .VarintField(1, player)
            .VarintField(2, character)
            .VarintField(3, 30)
            .VarintField(4, 40)
            .VarintField(5, 50)
            .BytesField(6, info);
    }
};

TEST_F(PlayerClientTest, CharacterDataAndStatusGoToTheSynchroniserAndEmptyDataNeverReachesIt) {
    StartServing();
    system.SetLoggedIn(3);
    // Empty data is refused at once with 1 and an error text, before the synchroniser gets a task.
    // GetPlayerCharacterList below treats an empty input differently and sends it.
    EXPECT_EQ(1, Player()->UpdatePlayerCharacter(5, Marn2Vector<zk_uint8>()));
    EXPECT_TRUE(Has(Errors(), u"キャラクタバイナリデータが空です"));
    EXPECT_FALSE(client->GetPlayerStatusSynchronizer().HasCharacterTask());
    // Running an exchange makes the next check meaningful: a task that had been queued after all
    // would reach the server here.
    Exchange();
    EXPECT_TRUE(server.received.empty());

    // Answer 0 only means that the data was handed over. The server is inspected after the single
    // Exchange below, which sends both hand-overs in the order they were made, 936 and then 952.
    ASSERT_EQ(0, Player()->UpdatePlayerCharacter(5, ByteVector("chr")));
    Marn2ClientLib::PlayerStatusRecord record;
    record.SetUInt32(0, 12);
    ASSERT_EQ(0, Player()->UpdatePlayerStatus(record));
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    EXPECT_EQ(936u, server.received[0].messageId);
    EXPECT_EQ(WireWriter::Body().VarintField(1, 5).BytesField(2, "chr").Bytes(), server.received[0].payload);
    EXPECT_EQ(952u, server.received[1].messageId);
}

TEST_F(PlayerClientTest, RequestsCarryTheirInputsAndAnEmptyCharacterListIsStillSent) {
    StartServing();
    Marn2Vector<Marn2ClientLib::PlayerCharacterID> none;
    // An empty list is a valid request. It serializes to zero bytes, so the server receives
    // message 949 with an empty payload.
    ASSERT_EQ(0, Player()->GetPlayerCharacterList(&Holder(), none));
    Exchange();
    EXPECT_TRUE(OnlyRequest(949).empty());

    Marn2Vector<Marn2ClientLib::PlayerCharacterID> ids;
    ids.push_back({1, 2});
    ids.push_back({3, 4});
    ASSERT_EQ(0, Player()->GetPlayerCharacterList(&Holder(), ids));
    Exchange();
    // Each id becomes one entry in field 1, with the player in field 1 and the character in field
    // 2 of that entry. Four different numbers make a swap or a changed order visible.
    EXPECT_EQ(WireWriter::Body()
                  .MessageField(1, WireWriter::Body().VarintField(1, 1).VarintField(2, 2))
                  .MessageField(1, WireWriter::Body().VarintField(1, 3).VarintField(2, 4))
                  .Bytes(),
              OnlyRequest(949));

    Marn2Vector<zk_uint32> others;
    others.push_back(7);
    others.push_back(8);
    // The calls are stored and not yet made, so the loop below can run an exchange after each one
    // and look at a single request. The lambdas capture by reference, which works because others
    // and the fixture outlive the loop.
    const std::pair<zk_uint32, std::function<zk_int32()>> calls[] = {
        {937, [&] { return Player()->GetPlayerCharacter(&Holder(), 11, 12); }},
        {947, [&] { return Player()->GetLoginPlayerCharacter(&Holder(), 13); }},
        {950, [&] { return Player()->UpdateLoginPlayerCharacter(&Holder(), 5, others); }},
        {1008, [&] { return Player()->GetTotalDeathCount(&Holder()); }},
        {1011, [&] { return Player()->RegisterPowerStoneData(&Holder(), 21, 22, Marn2Vector<zk_uint8>()); }},
        {1012, [&] { return Player()->GetPowerStoneRanking(&Holder(), 100, 20); }},
        {1013, [&] { return Player()->GetPowerStoneMyRanking(&Holder(), 23); }},
        {1016, [&] { return Player()->GetPowerStoneRankingRecordCount(&Holder()); }},
    };
    // Matched to calls by position, so a new call needs its body at the same index; the loop takes
    // its bound from this array. Message 1011 still writes its empty data as a zero-length field
    // 3, 950 repeats field 2 for each other id, and the two count requests have no body at all.
    const Bytes expected[] = {
        WireWriter::Body().VarintField(1, 11).VarintField(2, 12).Bytes(),
        WireWriter::Body().VarintField(1, 13).Bytes(),
        WireWriter::Body().VarintField(1, 5).VarintField(2, 7).VarintField(2, 8).Bytes(),
        Bytes(),
        WireWriter::Body().VarintField(1, 21).VarintField(2, 22).BytesField(3, "").Bytes(),
        WireWriter::Body().VarintField(1, 100).VarintField(2, 20).Bytes(),
        WireWriter::Body().VarintField(1, 23).Bytes(),
        Bytes(),
    };
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        ASSERT_EQ(0, calls[i].second());
        Exchange();
        EXPECT_EQ(expected[i], OnlyRequest(calls[i].first)) << calls[i].first;
    }
}

TEST_F(PlayerClientTest, AnswersFillTheCallersRecordsInOrder) {
    StartServing();
    // Answers are keyed by message id and have to be in place before the exchange. They are
    // independent of the request values below: the character request asks for 1 and 2, and the
    // ranking request for 1 and 2 gets two entries.
    server.scripts[937].body = WireWriter::Body().VarintField(1, 1).VarintField(2, 2).BytesField(3, "one").Bytes();
    server.scripts[947].body = WireWriter::Body().VarintField(1, 3).VarintField(2, 4).BytesField(3, "").Bytes();
    server.scripts[949].body =
        WireWriter::Body()
            .MessageField(1, WireWriter::Body().VarintField(1, 5).VarintField(2, 6).BytesField(3, "a"))
            .MessageField(1, WireWriter::Body().VarintField(1, 7).VarintField(2, 8).BytesField(3, "bb"))
            .Bytes();
    server.scripts[950].body = WireWriter::Body().VarintField(1, 77).Bytes();
    // The value needs 33 bits. Cut to 32 bits it would read as 2, so this shows that the total is
    // carried in 64 bits all the way to the caller.
    server.scripts[1008].body = WireWriter::Body().VarintField(1, 0x100000002ull).Bytes();
    server.scripts[1012].body =
        WireWriter::Body().MessageField(1, Ranking(9, 10, "info")).MessageField(1, Ranking(11, 12, "")).Bytes();
    server.scripts[1013].body = WireWriter::Body().MessageField(1, Ranking(13, 14, "mine")).Bytes();
    server.scripts[1016].body = WireWriter::Body().VarintField(1, 321).Bytes();
    // Each Holder() call adds the next handle, so holders[0] to holders[7] below follow the order
    // of these eight calls. Inserting or moving a call shifts the indexes.
    ASSERT_EQ(0, Player()->GetPlayerCharacter(&Holder(), 1, 2));
    ASSERT_EQ(0, Player()->GetLoginPlayerCharacter(&Holder(), 3));
    ASSERT_EQ(0, Player()->GetPlayerCharacterList(&Holder(), Marn2Vector<Marn2ClientLib::PlayerCharacterID>()));
    ASSERT_EQ(0, Player()->UpdateLoginPlayerCharacter(&Holder(), 1, Marn2Vector<zk_uint32>()));
    ASSERT_EQ(0, Player()->GetTotalDeathCount(&Holder()));
    ASSERT_EQ(0, Player()->GetPowerStoneRanking(&Holder(), 1, 2));
    ASSERT_EQ(0, Player()->GetPowerStoneMyRanking(&Holder(), 14));
    ASSERT_EQ(0, Player()->GetPowerStoneRankingRecordCount(&Holder()));
    // One exchange serves all eight outstanding requests; each result is then read from its own
    // handle.
    Exchange();

    zk_uint32 player = 0;
    zk_uint32 character = 0;
    // Starts with content, so the result "one" proves that the buffer is replaced and not appended
    // to.
    Marn2Vector<zk_uint8> data = ByteVector("old");
    ASSERT_EQ(0, Player()->GetPlayerCharacterResult(holders[0], &player, &character, &data));
    EXPECT_EQ(1u, player);
    EXPECT_EQ(2u, character);
    EXPECT_EQ("one", Text(data));
    ASSERT_EQ(0, Player()->GetLoginPlayerCharacterResult(holders[1], &player, &character, &data));
    EXPECT_EQ(3u, player);
    EXPECT_EQ(4u, character);
    // The answer carried field 3 with length 0. The earlier "one" has to be gone, since the same
    // buffer was passed again.
    EXPECT_TRUE(data.empty());

    // The entries come out in wire order, and each record owns its data: "a" and "bb" differ in
    // length, so mixed-up buffers would show.
    Marn2Vector<Marn2ClientLib::PlayerCharacterRecord> characters;
    ASSERT_EQ(0, Player()->GetPlayerCharacterListResult(holders[2], &characters));
    ASSERT_EQ(2u, characters.size());
    EXPECT_EQ(5u, characters[0].player_id);
    EXPECT_EQ(6u, characters[0].character_id);
    EXPECT_EQ("a", Text(characters[0].character_data));
    EXPECT_EQ(8u, characters[1].character_id);
    EXPECT_EQ("bb", Text(characters[1].character_data));

    zk_uint32 value = 0;
    ASSERT_EQ(0, Player()->UpdateLoginPlayerCharacterResult(holders[3], &value));
    EXPECT_EQ(77u, value);
    zk_uint64 deaths = 0;
    ASSERT_EQ(0, Player()->GetTotalDeathCountResult(holders[4], &deaths));
    EXPECT_EQ(0x100000002ull, deaths);

    // The fields of an entry map straight to the members: 1 and 2 are the ids, 3 to 5 the three
    // values, 6 the player info. The second entry checks that an empty info stays empty and does
    // not take over "info" from the first.
    Marn2Vector<PowerStoneRankingRecord> ranking;
    ASSERT_EQ(0, Player()->GetPowerStoneRankingResult(holders[5], &ranking));
    ASSERT_EQ(2u, ranking.size());
    EXPECT_EQ(9u, ranking[0].player_id);
    EXPECT_EQ(10u, ranking[0].character_id);
    EXPECT_EQ(30u, ranking[0].ranking_value_3);
    EXPECT_EQ(40u, ranking[0].ranking_value_4);
    EXPECT_EQ(50u, ranking[0].ranking_value_5);
    EXPECT_EQ("info", Text(ranking[0].player_info));
    EXPECT_EQ(11u, ranking[1].player_id);
    EXPECT_TRUE(ranking[1].player_info.empty());
    // A single record and not a list: the answer to 1013 holds its one entry in field 1, laid out
    // like the entries of 1012.
    PowerStoneRankingRecord mine;
    ASSERT_EQ(0, Player()->GetPowerStoneMyRankingResult(holders[6], &mine));
    EXPECT_EQ(13u, mine.player_id);
    EXPECT_EQ("mine", Text(mine.player_info));
    zk_uint32 records = 0;
    ASSERT_EQ(0, Player()->GetPowerStoneRankingRecordCountResult(holders[7], &records));
    EXPECT_EQ(321u, records);
}

TEST_F(PlayerClientTest, AMyRankingAnswerWithoutItsEntryOrWithAnIncompleteOneWritesNothing) {
    StartServing();
    // The first body has no entry at all; the second has one with only field 1, so its other
    // required fields are missing. Both have to end the same way.
    const Bytes bodies[] = {Bytes(), WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 5)).Bytes()};
    for (const Bytes& body : bodies) {
        server.scripts[1013].body = body;
        // A reference to the slot, not a copy: the request fills the slot through its address, and
        // the result call below then reads the filled value.
        RequestStatusEntityBase*& handle = Holder();
        ASSERT_EQ(0, Player()->GetPowerStoneMyRanking(&handle, 1));
        Exchange();
        PowerStoneRankingRecord entry;
        // A marker to see whether the result call touches the caller's record. The request and the
        // exchange both succeed; the failure only appears when the answer is parsed for the
        // caller.
        entry.player_id = 99;
        EXPECT_EQ(1, Player()->GetPowerStoneMyRankingResult(handle, &entry));
        EXPECT_TRUE(Has(Errors(), u"ProtocolBuffersでのパースに失敗しました"));
        EXPECT_EQ(99u, entry.player_id);
    }
}

TEST_F(PlayerClientTest, CharacterDataThatCannotBeStoredAnswersOneWithTheNumbersWritten) {
    StartServing();
    server.scripts[937].body = WireWriter::Body().VarintField(1, 1).VarintField(2, 2).BytesField(3, "data").Bytes();
    server.scripts[1012].body = WireWriter::Body().MessageField(1, Ranking(1, 2, "x")).Bytes();
    ASSERT_EQ(0, Player()->GetPlayerCharacter(&Holder(), 1, 2));
    ASSERT_EQ(0, Player()->GetPowerStoneRanking(&Holder(), 1, 1));
    Exchange();
    // Installed after the exchange, so the answers have already arrived normally and only the
    // copying into the caller's buffers meets an allocator with a limit of 0.
    LimitedAllocator refusing(0);
    Marn2ClientLib::SetContextAllocator(&refusing);
    zk_uint32 player = 0;
    zk_uint32 character = 0;
    Marn2Vector<zk_uint8> data;
    // The two ids are written before the data is stored. Answer 1 therefore does not mean that the
    // outputs are untouched, unlike the failed parse in the test above, where the record keeps its
    // old values.
    EXPECT_EQ(1, Player()->GetPlayerCharacterResult(holders[0], &player, &character, &data));
    Marn2Vector<PowerStoneRankingRecord> ranking;
    EXPECT_EQ(1, Player()->GetPowerStoneRankingResult(holders[1], &ranking));
    // Put back before anything else runs, because refusing is a local object and the context must
    // not keep a pointer to it beyond this test.
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(1u, player);
    EXPECT_EQ(2u, character);
    const std::vector<std::u16string> errors = Errors();
    EXPECT_TRUE(Has(errors, u"キャラクタデータの格納用バッファ確保に失敗しました"));
    EXPECT_TRUE(Has(errors, u"結果格納領域の確保に失敗しました"));
}

TEST_F(PlayerClientTest, EveryFailedSendAnswersOneWithItsOwnText) {
    StartOffline();
    // Each text belongs to one call, so a message copied between two requests would fail here. The
    // lambdas are run one at a time by the loop below.
    const std::pair<const char16_t*, std::function<zk_int32()>> cases[] = {
        {u"プレイヤーキャラクタデータの取得リクエストの送信に失敗しました",
         [&] { return Player()->GetPlayerCharacter(&Holder(), 1, 2); }},
        {u"ログイン中プレイヤーキャラクタデータ取得リクエストの送信に失敗しました",
         [&] { return Player()->GetLoginPlayerCharacter(&Holder(), 1); }},
        {u"プレイヤーキャラデータ一括取得リクエストの送信に失敗しました",
         [&] { return Player()->GetPlayerCharacterList(&Holder(), Marn2Vector<Marn2ClientLib::PlayerCharacterID>()); }},
        {u"ログインプレイヤーキャラクタ情報更新リクエストの送信に失敗しました",
         [&] { return Player()->UpdateLoginPlayerCharacter(&Holder(), 1, Marn2Vector<zk_uint32>()); }},
        {u"総死亡回数取得リクエストの送信に失敗しました", [&] { return Player()->GetTotalDeathCount(&Holder()); }},
        {u"力石データ登録リクエストの送信に失敗しました",
         [&] { return Player()->RegisterPowerStoneData(&Holder(), 1, 2, ByteVector("p")); }},
        {u"力石ランキング取得リクエストの送信に失敗しました", [&] { return Player()->GetPowerStoneRanking(&Holder(), 1, 2); }},
        {u"力石ランキング取得（キャラクターID指定）リクエストの送信に失敗しました",
         [&] { return Player()->GetPowerStoneMyRanking(&Holder(), 1); }},
        {u"力石ランキングレコード数取得リクエストの送信に失敗しました",
         [&] { return Player()->GetPowerStoneRankingRecordCount(&Holder()); }},
    };
    // Only the last error is compared, so other layers may log their own errors before it. The
    // check for an empty list comes first because back() on an empty vector is undefined.
    for (const auto& [text, call] : cases) {
        EXPECT_EQ(1, call());
        const std::vector<std::u16string> errors = Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(std::u16string(text), errors.back());
    }
}

}  // namespace PlayerClientTest
