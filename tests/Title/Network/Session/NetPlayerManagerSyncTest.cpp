/*
 * Checks the two small player packets, types 84 and 89, from sending through receiving to taking
 * them out again. Sends are recorded by a session fake, and received bodies are handed straight to
 * OnReceivePacket, so a test chooses their exact bytes. Values and flags wait in separate queues
 * of at most nine entries until TakeValue or TakeFlags fetches them by key. The fixture installs
 * the registry and the session manager before it registers the receivers, and undoes this in
 * reverse order.
 */
#include "Title/Source/Network/Session/NetPlayerManagerSync.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetSmallPacketWriter.h"

namespace NetPlayerManagerSyncTest {

using namespace NetSessionTestSupport;
typedef std::vector<std::uint8_t> Bytes;
namespace W = NetSmallPacketWriter;

class NetPlayerManagerSyncFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetNetManagerRegistry(&registry);
        InstallSessionManager(&session);
        sync.Register();
    }
    void TearDown() override {
        sync.Unregister();
        InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
    }
    void Receive(zk_uint8 type, const Bytes& body) {
        // An empty body goes in as a null pointer with size 0, because data() of an empty vector
        // need not be null.
        sync.OnReceivePacket(type, body.empty() ? nullptr : body.data(), static_cast<zk_uint16>(body.size()),
                             NetTestMember(2));
    }

    NetRegistryStandIn registry;
    NetSessionManagerFake session;
    NetPlayerManagerSync sync;
};

TEST_F(NetPlayerManagerSyncFixture, RegistersBothTypesOnceAndUnregistersThem) {
    EXPECT_TRUE(sync.IsRegistered());
    EXPECT_EQ(session.FindReceiver(84), &sync);
    EXPECT_EQ(session.FindReceiver(89), &sync);
    EXPECT_EQ(session.minimumStates[84], 3);
    EXPECT_EQ(session.minimumStates[89], 2);
    // A second Register adds no receiver, and a second Unregister, further down, removes none.
    sync.Register();
    EXPECT_EQ(session.receivers.size(), 2u);

    sync.Unregister();
    EXPECT_FALSE(sync.IsRegistered());
    EXPECT_EQ(session.unregistered, (std::vector<zk_uint8>{89, 84}));
    sync.Unregister();
    EXPECT_EQ(session.unregistered.size(), 2u);
}

TEST_F(NetPlayerManagerSyncFixture, SendsItsBodiesToAllMembers) {
    sync.SendValue(0x00017F01u, 5, 0xA0B0C0D0u);
    sync.SendFlags(0x7F02u, 9);
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(session.sent[0].type, 84);
    EXPECT_EQ(session.sent[0].body, W::PlayerValue(0x00017F01u, 5, 0xA0B0C0D0u));
    EXPECT_EQ(session.sent[1].type, 89);
    EXPECT_EQ(session.sent[1].body, W::PlayerFlags(0x7F02u, 9));
    for (const auto& sent : session.sent) {
        EXPECT_TRUE(sent.checked);
        // No receiver named and nobody left out is how a send to all members looks.
        EXPECT_FALSE(sent.toPeer.IsValid());
        EXPECT_FALSE(sent.except.IsValid());
    }
}

TEST_F(NetPlayerManagerSyncFixture, TakesTheOldestEntryOfAKey) {
    Receive(84, W::PlayerValue(0x7F01, 1, 10));
    Receive(84, W::PlayerValue(0x7F02, 2, 20));
    // Only the low 16 bits of the id are the key.
    Receive(84, W::PlayerValue(0xFFFF7F01u, 3, 30));
    zk_uint32 words[2] = {};
    ASSERT_TRUE(sync.TakeValue(0x7F01, words));
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 10u);
    // The same key finds the later entry next: 0xFFFF7F01 was cut down to 0x7F01 and waits behind
    // the first.
    ASSERT_TRUE(sync.TakeValue(0x7F01, words));
    EXPECT_EQ(words[0], 3u);
    EXPECT_FALSE(sync.TakeValue(0x7F01, words));
    ASSERT_TRUE(sync.TakeValue(0x7F02, words));
    EXPECT_EQ(words[1], 20u);

    Receive(89, W::PlayerFlags(0x7F03, 7));
    Receive(89, W::PlayerFlags(0x7F03, 8));
    zk_uint32 word = 0;
    ASSERT_TRUE(sync.TakeFlags(0x7F03, word));
    EXPECT_EQ(word, 7u);
    ASSERT_TRUE(sync.TakeFlags(0x7F03, word));
    EXPECT_EQ(word, 8u);
    EXPECT_FALSE(sync.TakeFlags(0x7F03, word));
}

TEST_F(NetPlayerManagerSyncFixture, ATenthEntryDropsTheOldest) {
    for (zk_uint32 i = 0; i < 10; ++i) Receive(84, W::PlayerValue(0x7F00 + i, i, i));
    for (zk_uint32 i = 0; i < 10; ++i) Receive(89, W::PlayerFlags(0x7F00 + i, i));
    EXPECT_EQ(sync.GetWaitingValueCount(), 9u);
    EXPECT_EQ(sync.GetWaitingFlagsCount(), 9u);
    zk_uint32 words[2] = {};
    zk_uint32 word = 0;
    // Nine entries fit, so the tenth, 0x7F09, pushed out 0x7F00; the keys 0x7F01 to 0x7F09 remain.
    EXPECT_FALSE(sync.TakeValue(0x7F00, words));
    EXPECT_FALSE(sync.TakeFlags(0x7F00, word));
    for (zk_uint32 i = 1; i < 10; ++i) {
        ASSERT_TRUE(sync.TakeValue(static_cast<zk_uint16>(0x7F00 + i), words)) << i;
        EXPECT_EQ(words[0], i);
    }
}

TEST_F(NetPlayerManagerSyncFixture, IgnoresShortBodiesAndOtherTypes) {
    Bytes shortValue = W::PlayerValue(0x7F01, 1, 1);
    // One byte short is enough to drop a body: nothing is queued from it.
    shortValue.pop_back();
    Bytes shortFlags = W::PlayerFlags(0x7F01, 1);
    shortFlags.pop_back();
    Receive(84, shortValue);
    Receive(89, shortFlags);
    Receive(84, Bytes{});
    Receive(90, W::PlayerValue(0x7F01, 1, 1));
    // A body of the other type's size: a flags body is too short for a value.
    Receive(84, W::PlayerFlags(0x7F01, 1));
    EXPECT_EQ(sync.GetWaitingValueCount(), 0u);
    EXPECT_EQ(sync.GetWaitingFlagsCount(), 0u);
    // A longer one is read for its own size.
    Receive(89, W::PlayerValue(0x7F01, 4, 5));
    zk_uint32 word = 0;
    ASSERT_TRUE(sync.TakeFlags(0x7F01, word));
    // Only the id and the word after it are read, so the value's second word, 5, is not looked at.
    EXPECT_EQ(word, 4u);
}

}  // namespace NetPlayerManagerSyncTest
