/*
 * Checks how server list records become game-side message data and how requests are turned down
 * when they cannot be sent. One test encodes a valid blob, spoils copies of it and passes good and
 * bad records through a single Convert call. The other hands over a null client and expects no job
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodMessageJobs.h"

namespace {

// The id fields all get different values, so a mix-up of two of them in Convert fails an
// expectation.
Marn2ClientLib::BloodMessageListData ListRecord(zk_uint32 id, std::vector<zk_uint8> blob, const char* userId) {
    Marn2ClientLib::BloodMessageListData r;
    r.area_id = 10010203;
    r.cell_id = 41;
    r.player_id = 7;
    r.character_id = 8;
    r.user_id.assign(userId);
    r.blood_message_id = id;
    r.evaluation_count = 3;
    r.message_data.assign(blob.begin(), blob.end());
    return r;
}

TEST(NetSvrBloodMessageJobsTest, ListAnswerSkipsRecordsWhoseBlobDoesNotDecode) {
    NetSvrBloodMessageAppData data;
    data.position[0] = 2.0f;
    data.floorIndex = 5;
    data.content.word1 = 44;
    std::vector<zk_uint8> good;
    ASSERT_TRUE(data.Encode(good));
    std::vector<zk_uint8> tooLong = good;
    tooLong.push_back(0);
    // The blob's first byte is its version, and 3 is one that decoding turns down.
    std::vector<zk_uint8> badVersion = good;
    badVersion[0] = 3;

    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
    list.push_back(ListRecord(1, good, "0123456789abcdefXYZ"));  // the id text is cut at 16
    list.push_back(ListRecord(2, tooLong, "a"));
    list.push_back(ListRecord(3, badVersion, "b"));
    list.push_back(ListRecord(4, {}, "c"));
    list.push_back(ListRecord(5, good, "short"));

    std::vector<App_BloodMessageData> out;
    NetSvrGetBloodMessageListJob::Convert(list, out);
    // Records 2, 3 and 4 sit between the good ones, so a bad record is skipped alone and the order
    // of the rest is kept.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].messageId, 1u);
    EXPECT_EQ(out[0].mapNumber, 10010203u);
    EXPECT_EQ(out[0].cellId, 41u);
    EXPECT_EQ(out[0].playerId, 7u);
    EXPECT_EQ(out[0].secondId, 8u);
    EXPECT_EQ(out[0].ratingCount, 3u);
    EXPECT_STREQ(out[0].onlineId, "0123456789abcdef");
    EXPECT_FLOAT_EQ(out[0].position[0], 2.0f);
    EXPECT_EQ(out[0].floorIndex, 5);
    EXPECT_EQ(out[0].content.word1, 44);
    EXPECT_EQ(out[1].messageId, 5u);
    EXPECT_STREQ(out[1].onlineId, "short");
}

TEST(NetSvrBloodMessageJobsTest, RequestsAreRefusedWithoutAClientOrAnUnknownArea) {
    NetSvrBloodMessageAppData data;
    zk_uint32 id = 0;
    // Starts with three entries, so an empty vector afterwards proves that GetList cleared it
    // although no job came back.
    std::vector<App_BloodMessageData> received(3);
    EXPECT_EQ(NetSvrBloodMessageRequests::Create(nullptr, 10010203, 1, 2, data, &id), nullptr);
    EXPECT_EQ(NetSvrBloodMessageRequests::Remove(nullptr, 10010203, 1, 2), nullptr);
    EXPECT_EQ(NetSvrBloodMessageRequests::GetList(nullptr, 10010203, {}, 20, &received), nullptr);
    EXPECT_TRUE(received.empty());  // emptied before anything else
    EXPECT_FALSE(NetSvrBloodMessageRequests::IsKnownArea(-5));
}

}  // namespace
