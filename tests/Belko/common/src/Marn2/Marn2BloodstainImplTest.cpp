// The bloodstain and ghost clients: what their requests carry, which of them never leave, and how
// their list and dying-ghost answers fill the caller's records.
#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"

#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "FeatureClientTestSupport.h"

namespace BloodstainClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::RequestCellLimit;

// Checks the bloodstain and ghost clients together, as their list requests share one layout and
// their answers differ only in how records are nested. Requests are compared byte for byte with
// bodies built by WireWriter; answers are scripted on the server by message id before Exchange and
// read back through the handle of their own request. Failures are provoked in three ways: empty
// input, an offline connection, and allocators too small for the answer. Each must return 1 and
// log a text.
class BloodstainClientTest : public FeatureClientFixture {
protected:
    Marn2ClientLib::Marn2Bloodstain* Bloodstains() { return client->GetBloodstainClient(); }
    Marn2ClientLib::Marn2Ghost* Ghosts() { return client->GetGhostClient(); }
};

TEST_F(BloodstainClientTest, ABloodstainWithEmptyDataGoesOutWithBothByteFieldsPresentAndIsNotRead) {
    StartServing();
    // Kept as a reference to the slot, so the checks after the call see the status object the
    // client stored there.
    RequestStatusEntityBase*& handle = Holder();
    ASSERT_EQ(0, Bloodstains()->CreateBloodstain(&handle, 10, 20, Marn2Vector<zk_uint8>(), Marn2Vector<zk_uint8>()));
    ASSERT_NE(nullptr, handle);
    // The handle is filled by the call itself, before any exchange, and the cast shows which
    // concrete status class the client chose.
    EXPECT_NE(nullptr, dynamic_cast<Marn2ClientLib::RequestStatusForDefault*>(handle));
    Exchange();
    const Bytes body = OnlyRequest(913);
    // An empty byte field still writes its key and a length of zero. Comparing the whole body
    // therefore tells a field that is present but empty from one that was left out.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 10).VarintField(2, 20).BytesField(3, "").BytesField(4, "").Bytes(),
              body);

    // Two different contents show which argument goes where: the first into field 3, the second
    // into field 4.
    ASSERT_EQ(0, Bloodstains()->CreateBloodstain(&Holder(), 1, 2, ByteVector("stain"), ByteVector("replay")));
    Exchange();
    const std::vector<WireWalker::Key> keys = Walk(OnlyRequest(913));
    ASSERT_EQ(4u, keys.size());
    EXPECT_EQ("stain", std::string(keys[2].data.begin(), keys[2].data.end()));
    EXPECT_EQ("replay", std::string(keys[3].data.begin(), keys[3].data.end()));
}

TEST_F(BloodstainClientTest, EmptyLimitListsAndEmptyGhostDataSendNothing) {
    StartServing();
    RequestStatusEntityBase*& handle = Holder();
    const Marn2Vector<RequestCellLimit> none;
    EXPECT_EQ(1, Bloodstains()->GetBloodstainList(&handle, 1, 5, none));
    // The log is read straight after each call. Both list calls fail with the same wording, and
    // reading empties the log, so the second match cannot be the line of the first call.
    EXPECT_TRUE(Has(Errors(), u"指定されたセル毎の取得上限リストが空です"));
    EXPECT_EQ(1, Ghosts()->GetGhostDataList(&handle, 1, 5, none));
    EXPECT_TRUE(Has(Errors(), u"指定されたセル毎の取得上限リストが空です"));
    EXPECT_EQ(1, Ghosts()->CreateGhostData(&handle, 1, 2, Marn2Vector<zk_uint8>()));
    EXPECT_TRUE(Has(Errors(), u"幻影データが空です"));
    // Gives a request that was queued by mistake the chance to arrive, so the empty server list
    // below means something.
    Exchange();
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(nullptr, handle);
}

TEST_F(BloodstainClientTest, ListRequestsSendEveryLimitInOrderZeroCountsIncluded) {
    StartServing();
    // The cell ids need two varint bytes each: 0x0102 is 258 and goes out as 82 02. The second
    // limit has a count of 0 and must still be sent, after the first one.
    Marn2Vector<RequestCellLimit> limits;
    limits.push_back({0x0102, 3});
    limits.push_back({0x0304, 0});
    // One expected body serves both list requests, as 914 and 946 carry the same fields and differ
    // only in the message id.
    const Bytes expected = WireWriter::Body()
                               .VarintField(1, 70)
                               .VarintField(2, 9)
                               .MessageField(3, WireWriter::Body().VarintField(1, 0x0102).VarintField(2, 3))
                               .MessageField(3, WireWriter::Body().VarintField(1, 0x0304).VarintField(2, 0))
                               .Bytes();
    ASSERT_EQ(0, Bloodstains()->GetBloodstainList(&Holder(), 70, 9, limits));
    Exchange();
    EXPECT_EQ(expected, OnlyRequest(914));
    ASSERT_EQ(0, Ghosts()->GetGhostDataList(&Holder(), 70, 9, limits));
    Exchange();
    EXPECT_EQ(expected, OnlyRequest(946));
    ASSERT_EQ(0, Bloodstains()->GetDeadingGhost(&Holder(), 1, 2, 3));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).Bytes(), OnlyRequest(915));
    ASSERT_EQ(0, Ghosts()->CreateGhostData(&Holder(), 4, 5, ByteVector("g")));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 4).VarintField(2, 5).BytesField(3, "g").Bytes(), OnlyRequest(945));
}

TEST_F(BloodstainClientTest, AnswersFillTheRecordsBloodstainIdFirstAndTheGhostListsAreaInEveryElement) {
    StartServing();
    // The same shape serves twice: as an element of the list answer 914 and as the whole body of
    // the dying-ghost answer 915.
    auto stain = [](zk_uint32 area, zk_uint32 cell, zk_uint32 id, const std::string& data) {
        return WireWriter::Body().VarintField(1, area).VarintField(2, cell).VarintField(3, id).BytesField(4, data);
    };
    server.scripts[914].body =
        WireWriter::Body().MessageField(1, stain(1, 2, 300, "a")).MessageField(1, stain(4, 5, 600, "bb")).Bytes();
    server.scripts[915].body = stain(7, 8, 900, "replay").Bytes();
    auto ghost = [](zk_uint32 value, zk_uint32 id, const std::string& data) {
        return WireWriter::Body().VarintField(1, value).VarintField(2, id).BytesField(3, data);
    };
    // The area 5 stands beside the elements, not in them, unlike the bloodstain list, where each
    // element brings its own. The second ghost has empty data to show that the element is kept.
    server.scripts[946].body =
        WireWriter::Body().VarintField(1, 5).MessageField(2, ghost(11, 12, "g1")).MessageField(2, ghost(13, 14, "")).Bytes();
    Marn2Vector<RequestCellLimit> limits;
    limits.push_back({1, 1});
    // All three requests go out in one exchange. The handles are later taken by index, so
    // holders[0] is the bloodstain list, holders[1] the dying ghost and holders[2] the ghost list;
    // a new request put in between would shift them.
    ASSERT_EQ(0, Bloodstains()->GetBloodstainList(&Holder(), 1, 2, limits));
    ASSERT_EQ(0, Bloodstains()->GetDeadingGhost(&Holder(), 7, 8, 900));
    ASSERT_EQ(0, Ghosts()->GetGhostDataList(&Holder(), 5, 2, limits));
    Exchange();

    Marn2Vector<Marn2ClientLib::BloodstainListData> stains;
    ASSERT_EQ(0, Bloodstains()->GetBloodstainListResult(holders[0], &stains));
    ASSERT_EQ(2u, stains.size());
    EXPECT_EQ(300u, stains[0].bloodstain_id);
    EXPECT_EQ(1u, stains[0].area_id);
    EXPECT_EQ(2u, stains[0].cell_id);
    EXPECT_EQ("a", Text(stains[0].data));
    EXPECT_EQ(600u, stains[1].bloodstain_id);
    EXPECT_EQ("bb", Text(stains[1].data));

    Marn2ClientLib::DeadingGhostData dying;
    ASSERT_EQ(0, Bloodstains()->GetDeadingGhostResult(holders[1], &dying));
    EXPECT_EQ(900u, dying.bloodstain_id);
    EXPECT_EQ(7u, dying.area_id);
    EXPECT_EQ(8u, dying.cell_id);
    EXPECT_EQ("replay", Text(dying.data));

    Marn2Vector<Marn2ClientLib::GhostListData> ghosts;
    ASSERT_EQ(0, Ghosts()->GetGhostDataListResult(holders[2], &ghosts));
    ASSERT_EQ(2u, ghosts.size());
    for (const auto& g : ghosts) EXPECT_EQ(5u, g.area_id);
    EXPECT_EQ(11u, ghosts[0].ghost_value_1);
    EXPECT_EQ(12u, ghosts[0].ghost_id);
    EXPECT_EQ("g1", Text(ghosts[0].ghost_data));
    EXPECT_EQ(14u, ghosts[1].ghost_id);
    EXPECT_TRUE(ghosts[1].ghost_data.empty());

    // Each answer is only its own request's.
    EXPECT_EQ(1, Ghosts()->GetGhostDataListResult(holders[0], &ghosts));
    // The refused read, made with the bloodstain list's handle, leaves the two ghosts from the
    // good read in place.
    EXPECT_EQ(2u, ghosts.size());
}

TEST_F(BloodstainClientTest, StorageFailuresAnswerOneWithTheirTextsAndTheDyingGhostKeepsItsNumbers) {
    StartServing();
    // At 3000 bytes the data cannot fit the 2000-byte allocator used further down, while the small
    // records around it can.
    const std::string big(3000, 'x');
    server.scripts[914].body = WireWriter::Body()
                                   .MessageField(1, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, big))
                                   .Bytes();
    server.scripts[915].body =
        WireWriter::Body().VarintField(1, 7).VarintField(2, 8).VarintField(3, 9).BytesField(4, big).Bytes();
    server.scripts[946].body =
        WireWriter::Body()
            .VarintField(1, 5)
            .MessageField(2, WireWriter::Body().VarintField(1, 1).VarintField(2, 2).BytesField(3, big))
            .Bytes();
    Marn2Vector<RequestCellLimit> limits;
    limits.push_back({1, 1});
    ASSERT_EQ(0, Bloodstains()->GetBloodstainList(&Holder(), 1, 2, limits));
    ASSERT_EQ(0, Bloodstains()->GetDeadingGhost(&Holder(), 7, 8, 9));
    ASSERT_EQ(0, Ghosts()->GetGhostDataList(&Holder(), 5, 2, limits));
    Exchange();
    // Clears the log of anything written during the exchange, so each text below comes from its
    // own result call.
    Errors();

    // With no bytes to give, this allocator makes the list itself fail to grow. That is the first
    // of two storage steps, and each step has its own text.
    LimitedAllocator none(0);
    Marn2Vector<Marn2ClientLib::BloodstainListData> refusedStains(&none);
    EXPECT_EQ(1, Bloodstains()->GetBloodstainListResult(holders[0], &refusedStains));
    EXPECT_TRUE(Has(Errors(), u"結果格納領域の確保に失敗しました"));
    Marn2Vector<Marn2ClientLib::GhostListData> refusedGhosts(&none);
    EXPECT_EQ(1, Ghosts()->GetGhostDataListResult(holders[2], &refusedGhosts));
    EXPECT_TRUE(Has(Errors(), u"結果格納先のリサイズに失敗しました"));

    LimitedAllocator small(2000);
    // Changed only after the exchange, so the answers were received with ordinary memory. The
    // containers declared from here on are given no allocator of their own, and now the list
    // elements fit but the 3000 bytes do not.
    Marn2ClientLib::SetContextAllocator(&small);
    Marn2Vector<Marn2ClientLib::BloodstainListData> stains;
    EXPECT_EQ(1, Bloodstains()->GetBloodstainListResult(holders[0], &stains));
    EXPECT_TRUE(Has(Errors(), u"血痕データ格納用バッファの確保に失敗しました"));
    // The one element was made before its data failed, so the list is not empty although the call
    // returned 1. A caller has to go by the result, not by the size.
    EXPECT_EQ(1u, stains.size());
    Marn2ClientLib::DeadingGhostData dying;
    EXPECT_EQ(1, Bloodstains()->GetDeadingGhostResult(holders[1], &dying));
    EXPECT_TRUE(Has(Errors(), u"死亡幻影データ格納用バッファの確保に失敗しました"));
    // The numbers are filled in even though the data could not be stored, so 9 and 7 are there
    // beside the failure result.
    EXPECT_EQ(9u, dying.bloodstain_id);
    EXPECT_EQ(7u, dying.area_id);
    Marn2Vector<Marn2ClientLib::GhostListData> ghosts;
    EXPECT_EQ(1, Ghosts()->GetGhostDataListResult(holders[2], &ghosts));
    EXPECT_TRUE(Has(Errors(), u"幻影データの格納に失敗しました"));
    // The small allocator is a local of this test, so the context must stop pointing at it before
    // it goes.
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
}

TEST_F(BloodstainClientTest, EverySendFailureHasItsOwnText) {
    StartOffline();
    // The list calls need one limit, or they would stop at the check for an empty list and log
    // that text instead.
    Marn2Vector<RequestCellLimit> limits;
    limits.push_back({1, 1});
    // Initialisers in braces run from first to last, so all five calls are finished and logged
    // before the log is read.
    const struct {
        zk_int32 result;
        const char16_t* text;
    } cases[] = {
        {Bloodstains()->CreateBloodstain(&Holder(), 1, 2, ByteVector("a"), ByteVector("b")),
         u"血痕データ・死亡幻影データ作成リクエストの送信に失敗しました"},
        {Bloodstains()->GetBloodstainList(&Holder(), 1, 2, limits), u"血痕データリスト取得リクエストの送信に失敗しました"},
        {Bloodstains()->GetDeadingGhost(&Holder(), 1, 2, 3), u"死亡幻影データ取得リクエストの送信に失敗しました"},
        {Ghosts()->CreateGhostData(&Holder(), 1, 2, ByteVector("g")), u"幻影データ作成リクエストの送信に失敗しました"},
        {Ghosts()->GetGhostDataList(&Holder(), 1, 2, limits), u"幻影データリスト取得リクエストの送信に失敗しました"},
    };
    const std::vector<std::u16string> errors = Errors();
    for (const auto& c : cases) {
        EXPECT_EQ(1, c.result);
        EXPECT_TRUE(Has(errors, c.text));
    }
}

}  // namespace BloodstainClientTest
