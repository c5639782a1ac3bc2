// The notification and power-stone ranking messages of the feature schema: their names, their wire
// forms, the text dump of the relayed bell, and the whole-buffer parse of the answers the client
// reads.
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Belko/common/src/Marn2/Marn2MessageClasses.h"
#include "Belko/common/src/Marn2/Marn2MessageTestSupport.h"
#include "Fixtures/WireWalker.h"
#include "Fixtures/WireWriter.h"

namespace Marn2NotifyRankingMessagesTest {

using namespace Marn2RequestMessage;
using namespace Marn2MessageTestSupport;

// A complete ranking entry; without names one field left out.
WireWriter::Body RankingEntry(std::uint32_t player, std::uint32_t without = 0) {
    WireWriter::Body entry;
    // The slot of a field is its number minus 1. The fixed 7 belongs to field 2, the character id
    // that is read back from the player's own ranking.
    const std::uint64_t values[] = {player, 7, 30, 4, 1};
    // Numbering starts at 1, so the default of 0 leaves nothing out. Field 6 holds bytes instead
    // of a varint and is therefore added after the loop.
    for (std::uint32_t field = 1; field <= 5; ++field)
        if (field != without) entry.VarintField(field, values[field - 1]);
    if (without != 6) entry.BytesField(6, Bytes(120, 0x11));
    return entry;
}

TEST(NotifyRankingMessages, EveryClassIsNamedAfterThePackageAndAFreshOneWritesNothing) {
    int classes = 0;
// #name turns the class name into text, so the type name is checked against the very class being
// built. A fresh message has size 0 even where fields are required, since measuring does not check
// for them.
#define MARN2_NOTIFY_RANKING_TEST_NAME(name)                                                   \
    {                                                                                          \
        ++classes;                                                                             \
        EXPECT_EQ(Text(name::default_instance().GetTypeName()), "Marn2RequestMessage." #name); \
        name fresh(Heap());                                                                    \
        EXPECT_EQ(fresh.ByteSize(), 0) << #name;                                               \
    }
    // The list expands the block once per class; the total of 28 below therefore catches a class
    // added to or lost from the list.
    MARN2_NOTIFY_RANKING_MESSAGE_CLASSES(MARN2_NOTIFY_RANKING_TEST_NAME)
#undef MARN2_NOTIFY_RANKING_TEST_NAME
    EXPECT_EQ(classes, 16 + 12);
    // The group of the kill report: a dot in its type name, an underscore in its class name.
    EXPECT_EQ(Text(RequestNotifyKillEnemy_Enemy_count::default_instance().GetTypeName()),
              "Marn2RequestMessage.RequestNotifyKillEnemy.Enemy_count");
    static_assert(std::is_same<RequestNotifyKillEnemy::Enemy_count, RequestNotifyKillEnemy_Enemy_count>::value, "group class");
}

TEST(NotifyRankingMessages, FieldlessAnswersParseAnEmptyBodyAndSkipForeignFields) {
    RequestNotifyKillPlayerResponse kill(Heap());
    RequestNotifyKillEnemyResponse enemies(Heap());
    RequestNotifyRingBellResponse bell(Heap());
    RequestNotifyDeathResponse death(Heap());
    RequestNotifyOfflineDeathCountResponse offline(Heap());
    RequestNotifyBuyItemResponse buy(Heap());
    RequestRegisterPowerStoneDataResponse registered(Heap());
    RequestGetTotalDeathCount totalQuestion(Heap());
    RequestGetPowerStoneRankingRecordCount countQuestion(Heap());
    // Three wire types, varint, length-delimited and fixed32, because each is skipped in its own
    // way.
    const Bytes foreign = WireWriter::Body().VarintField(1, 5).BytesField(3, "x").Fixed32Field(9, 1).Bytes();
    for (google_custom_ns::protobuf::MessageLite* m : std::vector<google_custom_ns::protobuf::MessageLite*>{
             &kill, &enemies, &bell, &death, &offline, &buy, &registered, &totalQuestion, &countQuestion}) {
        EXPECT_TRUE(m->ParseFromArray(nullptr, 0)) << Text(m->GetTypeName());
        EXPECT_TRUE(Parse(*m, foreign)) << Text(m->GetTypeName());
        // Skipped fields are not kept either: the size is still 0 after the foreign body.
        EXPECT_EQ(m->ByteSize(), 0);
    }
}

TEST(NotifyRankingMessages, KillReportsWriteTheirGroupsOrNothing) {
    RequestNotifyKillEnemy none(Heap());
    EXPECT_TRUE(none.IsInitialized());
    EXPECT_EQ(Serialize(none), Bytes{});

    RequestNotifyKillEnemy kills(Heap());
    for (const auto& pair : {std::make_pair(2000u, 3u), std::make_pair(226000u, 1u)}) {
        RequestNotifyKillEnemy::Enemy_count* entry = kills.add_enemy_count();
        entry->set_enemy_id(pair.first);
        entry->set_count(pair.second);
    }
    ASSERT_TRUE(kills.IsInitialized());
    const Bytes b = Serialize(kills);
    // A group has no length: 0x0B opens field 1 and 0x0C closes it. 2000 is written as 0xD0 0x0F,
    // since 0x50 + 15 * 128 = 2000; 226000 needs a third byte: 0x50 + 0x65 * 128 + 0x0D * 16384.
    EXPECT_EQ(b, (Bytes{0x0B, 0x08, 0xD0, 0x0F, 0x10, 0x03, 0x0C, 0x0B, 0x08, 0xD0, 0xE5, 0x0D, 0x10, 0x01, 0x0C}));
    RequestNotifyKillEnemy back(Heap());
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(back.enemy_count(1).enemy_id(), 226000u);
    // An entry without its count is not a report.
    kills.add_enemy_count()->set_enemy_id(5);
    EXPECT_FALSE(kills.IsInitialized());
    EXPECT_FALSE(Parse(back, WireWriter::Body().GroupField(1, WireWriter::Body().VarintField(1, 5)).Bytes()));

    // The player kill: three required numbers and two flags.
    RequestNotifyKillPlayer player(Heap());
    player.set_killer_phantom_type(1);
    player.set_victim_value(2);
    EXPECT_FALSE(player.IsInitialized());
    player.set_victim_phantom_type(3);
    EXPECT_TRUE(player.IsInitialized());
    player.set_victim_flag(true);
    // Field 4, the flag left unset, is absent: the bytes go from 0x18, field 3, straight to 0x28,
    // field 5. The flags are optional, as the message was complete without them.
    EXPECT_EQ(Serialize(player), (Bytes{0x08, 0x01, 0x10, 0x02, 0x18, 0x03, 0x28, 0x01}));
}

TEST(NotifyRankingMessages, BellAndDeathReportsNeedEveryField) {
    // A present empty payload is still written: key and length 0.
    RequestNotifyRingBell bell(Heap());
    bell.set_area_id(10020000);
    EXPECT_FALSE(bell.IsInitialized());
    bell.set_ring_bell_data("");
    ASSERT_TRUE(bell.IsInitialized());
    // Keys lists field number and wire type: field 1 is a varint (0), field 2 is length-delimited
    // (2).
    EXPECT_EQ(WireWalker::Keys(Serialize(bell)), "1:0 2:2");
    EXPECT_EQ(Serialize(bell).back(), 0x00);

    // A death whose position lacks a coordinate.
    RequestNotifyDeath death(Heap());
    death.set_area_id(10020000);
    death.set_cell_id(1);
    death.set_phantom_type(1);
    death.set_location_type(0);
    death.set_location_value(0);
    death.set_bloodstain_value_2(500);
    death.set_bloodstain_value_1(0);
    // Asking for the mutable position makes it present, and its own required fields then count for
    // the whole report. x and z alone keep the death incomplete until y is set, even to 0.
    Marn2PlayerData::Vector* position = death.mutable_position();
    position->set_x(1.0f);
    position->set_z(-2.5f);
    EXPECT_FALSE(death.IsInitialized());
    position->set_y(0.0f);
    ASSERT_TRUE(death.IsInitialized());
    const Bytes b = Serialize(death);
    EXPECT_EQ(WireWalker::Keys(b), "1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:2");
    RequestNotifyDeath back(Heap());
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(back.position().z(), -2.5f);
    EXPECT_EQ(back.bloodstain_value_2(), 500u);

    // The purchase widens the item id to 64 bits.
    RequestNotifyBuyItem buy(Heap());
    buy.set_shop_id(0xFFFF);
    // With the top bit of 32 set, a signed widening on the way would turn this into
    // 0xFFFFFFFFFFFFFFFF.
    buy.set_item_id(0xFFFFFFFFull);
    buy.set_total_value(3000);
    EXPECT_FALSE(buy.IsInitialized());
    buy.set_buy_count(3);
    RequestNotifyBuyItem buyBack(Heap());
    ASSERT_TRUE(Parse(buyBack, Serialize(buy)));
    EXPECT_EQ(buyBack.item_id(), 0xFFFFFFFFull);
}

TEST(NotifyRankingMessages, TheRelayedBellDumpsItsNumbersAndThePayloadLength) {
    PushRequestNotifyRingBell push(Heap());
    // The player id is above 2147483647, so a signed dump would show a negative number. The
    // payload has a zero byte in the middle and gets an explicit length of 3, the number the dump
    // prints in place of the bytes.
    const Bytes body = WireWriter::Body()
                           .VarintField(1, 1007)
                           .VarintField(2, 4000000000u)
                           .VarintField(3, 10020000)
                           .BytesField(4, std::string("\x01\x00\x02", 3))
                           .Bytes();
    ASSERT_TRUE(Parse(push, body));
    // These settings are one shared instance, which a message follows until its own useGlobal is
    // 0; from then on its own showTypeTags decides.
    KWProtobufExtension::ToStringGlobalSettings::GetInstance()->showTypeTags = 0;
    EXPECT_EQ(Text(push.ToString()), "request_id:1007,player_id:4000000000,area_id:10020000,ring_bell_data:3");
    push.GetToStringSettings().useGlobal = 0;
    push.GetToStringSettings().showTypeTags = 1;
    EXPECT_EQ(Text(push.ToString()),
              "request_id<uint32>:1007,player_id<uint32>:4000000000,area_id<uint32>:10020000,ring_bell_data<bytes>:3");
    // Without its payload the push fails the whole parse; the dump leaves the value out.
    PushRequestNotifyRingBell lacking(Heap());
    // The last field takes 5 bytes, key, length and 3 of payload, so the cut removes exactly that
    // field and leaves well-formed data. What was read before the refusal stays in the message,
    // which is why the dump still has the first three values.
    const Bytes cut(body.begin(), body.end() - 5);
    EXPECT_FALSE(Parse(lacking, cut));
    EXPECT_EQ(Text(lacking.ToString()), "request_id:1007,player_id:4000000000,area_id:10020000,ring_bell_data:");
}

TEST(NotifyRankingMessages, AnswersLackingARequiredFieldFailTheWholeParse) {
    RequestGetTotalDeathCountResponse total(Heap());
    EXPECT_FALSE(Parse(total, Bytes{}));
    // A field the answer does not know cannot replace the required one.
    EXPECT_FALSE(Parse(total, WireWriter::Body().VarintField(2, 9).Bytes()));
    ASSERT_TRUE(Parse(total, WireWriter::Body().VarintField(1, 1ull << 40).Bytes()));
    EXPECT_EQ(total.total_death_count(), 1ull << 40);

    RequestGetPowerStoneRankingRecordCountResponse count(Heap());
    EXPECT_FALSE(Parse(count, Bytes{}));
    ASSERT_TRUE(Parse(count, WireWriter::Body().VarintField(1, 250).Bytes()));
    EXPECT_EQ(count.record_count(), 250u);

    // A page: empty is a page; an entry lacking any field spoils it, read as far as it went.
    RequestGetPowerStoneRankingResponse page(Heap());
    // Entries are repeated, so none at all is valid; the count answers above have a required field
    // and refuse the same empty body.
    ASSERT_TRUE(Parse(page, Bytes{}));
    EXPECT_EQ(page.ranking_data_size(), 0);
    ASSERT_TRUE(Parse(page, WireWriter::Body().MessageField(1, RankingEntry(1)).MessageField(1, RankingEntry(2)).Bytes()));
    ASSERT_EQ(page.ranking_data_size(), 2);
    EXPECT_EQ(page.ranking_data(1).player_id(), 2u);
    EXPECT_EQ(page.ranking_data(1).player_info().size(), 120u);
    for (std::uint32_t without = 1; without <= 6; ++without) {
        const Bytes b = WireWriter::Body().MessageField(1, RankingEntry(1)).MessageField(1, RankingEntry(2, without)).Bytes();
        EXPECT_FALSE(Parse(page, b)) << without;
        // The size is 2 and does not grow from one round to the next, because parsing clears the
        // page first. The broken second entry remains in the list although the parse failed.
        EXPECT_EQ(page.ranking_data_size(), 2) << without;
    }

    RequestGetPowerStoneMyRankingResponse mine(Heap());
    // Here the entry is a single required field, so an empty body is refused, unlike the empty
    // page.
    EXPECT_FALSE(Parse(mine, Bytes{}));
    EXPECT_FALSE(Parse(mine, WireWriter::Body().MessageField(1, RankingEntry(3, 6)).Bytes()));
    ASSERT_TRUE(Parse(mine, WireWriter::Body().MessageField(1, RankingEntry(3)).Bytes()));
    EXPECT_EQ(mine.ranking_data().character_id(), 7u);
}

TEST(NotifyRankingMessages, RankingRequestsAndTheUnusedDataMessages) {
    RequestGetPowerStoneRanking query(Heap());
    query.set_start_rank(101);
    EXPECT_FALSE(query.IsInitialized());
    query.set_count(100);
    EXPECT_EQ(Serialize(query), (Bytes{0x08, 0x65, 0x10, 0x64}));

    RequestRegisterPowerStoneData registration(Heap());
    registration.set_character_id(7);
    registration.set_power_stone_count(2);
    EXPECT_FALSE(registration.IsInitialized());
    registration.set_player_info(Bytes(120, 0).data(), 120);
    EXPECT_TRUE(registration.IsInitialized());
    EXPECT_EQ(WireWalker::Keys(Serialize(registration)), "1:0 2:0 3:2");

    // A pack needs its first value and every entry whole.
    PowerStoneRankingDataPack pack(Heap());
    EXPECT_FALSE(pack.IsInitialized());
    pack.set_pack_value_1(1);
    EXPECT_TRUE(pack.IsInitialized());
    PowerStoneRankingData* entry = pack.add_ranking_data();
    // Parses straight into an entry the pack owns. The parse answers false, yet fields 1 to 5 stay
    // filled, so only player_info is missing and an empty one completes the entry.
    EXPECT_FALSE(Parse(*entry, RankingEntry(4, 6).Bytes()));
    EXPECT_FALSE(pack.IsInitialized());
    entry->set_player_info("");
    EXPECT_TRUE(pack.IsInitialized());
    // Clearing removes the field's presence, so the pack is incomplete again although its entry is
    // whole.
    pack.clear_pack_value_1();
    EXPECT_FALSE(pack.IsInitialized());

    RankingRotationID rotation(Heap());
    rotation.set_rotation_value_1(1);
    EXPECT_FALSE(rotation.IsInitialized());
    rotation.set_rotation_value_2(2);
    EXPECT_TRUE(rotation.IsInitialized());
    RankingRecordCount record(Heap());
    record.set_record_value_2(2);
    EXPECT_FALSE(record.IsInitialized());

    LoginClientInfo info(Heap());
    // The two bodies differ only in field 6: leaving it out fails the parse, while an empty string
    // there is enough, since presence counts and not length.
    EXPECT_FALSE(Parse(info, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, "a").BytesField(5, "b").Bytes()));
    EXPECT_TRUE(Parse(info, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, "a").BytesField(5, "b").BytesField(6, "").Bytes()));
}

}  // namespace Marn2NotifyRankingMessagesTest
