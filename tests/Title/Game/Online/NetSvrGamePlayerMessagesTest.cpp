// The message pages' service over the online service manager's blood-message history: the own and
// read lists as history entries (the map id's bytes most significant first), and the answers of a
// service without a manager.
#include <gtest/gtest.h>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Game/Online/NetSvrGamePlayerMessages.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"

namespace NetSvrGamePlayerMessagesTest {

TEST(NetSvrGamePlayerMessages, TheHistoriesAreTheManagersListsAndNothingAnswersWithoutOne) {
    NetSvrGamePlayerMessages none(nullptr);
    EXPECT_FALSE(none.MayPost());
    EXPECT_FALSE(none.Post(PlayerMessageContent()));
    EXPECT_EQ(none.GetWrittenCount(), 0);
    EXPECT_EQ(none.GetRead(0), nullptr);
    EXPECT_FALSE(none.Rate(5));

    ZKTest::InitializedNetSvrManager server;
    ASSERT_TRUE(server.IsInitialised());
    NetSvrBloodMessageHistory* history = server.GetBloodMessageHistory();
    ASSERT_NE(history, nullptr);
    BloodMessageInfo own;
    own.valid = 1;
    own.messageId = 41;
    own.placement.mapId = 0x0A020000;
    own.content.template1 = 12;
    own.ratingCount = 3;
    history->AddOwn(own);
    BloodMessageInfo read = own;
    read.messageId = 77;
    history->AddRead(read);

    NetSvrGamePlayerMessages messages(&server);
    ASSERT_EQ(messages.GetWrittenCount(), 1);
    const PlayerMessageHistoryEntry* written = messages.GetWritten(0);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->messageId, 41u);
    EXPECT_EQ(written->map[0], 0x0A);
    EXPECT_EQ(written->map[1], 0x02);
    EXPECT_EQ(written->content.template1, 12);
    EXPECT_EQ(written->ratingCount, 3u);
    EXPECT_EQ(messages.GetWritten(1), nullptr);
    EXPECT_EQ(messages.GetWritten(-1), nullptr);
    ASSERT_EQ(messages.GetReadCount(), 1);
    EXPECT_EQ(messages.GetRead(0)->messageId, 77u);
}

}  // namespace NetSvrGamePlayerMessagesTest
