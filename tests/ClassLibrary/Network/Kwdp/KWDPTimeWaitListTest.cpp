/*
 * Checks how a peer's last sequence number is remembered for a while after its channel ends, so
 * that a quick reconnect continues past it. Entries are keyed by address and port, and times are
 * passed in as plain milliseconds. A second generator with the same seed predicts what the list
 * should draw when it has no entry.
 */
#include "ClassLibrary/Network/Kwdp/KWDPTimeWaitList.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Network/Kwdp/KWDPPacket.h"

namespace KWDPTimeWaitListTest {

using namespace ZKNWD;

constexpr zk_uint32 kPeer = 0x7F000001u;

TEST(KWDPTimeWaitListTest, ReconnectWithinLifetimeStartsFiftyPastTheLastNumberOnce) {
    KWDPTimeWaitList list;
    KWDPSequenceGenerator generator;
    generator.Seed(0xDEADBEEF00000000ull);
    KWDPSequenceGenerator reference;
    reference.Seed(0xDEADBEEF00000000ull);

    list.Add(kPeer, 4000, 4090, 1000);
    list.Add(kPeer, 4001, 7, 1000);
    list.Expire(1000 + KWDPTimeWaitList::kLifetimeMs - 1);
    EXPECT_EQ(2u, list.GetCount());
    // Wraps past 4095; another port of the same address is another peer.
    EXPECT_EQ(44, list.TakeInitialSequence(kPeer, 4000, generator));
    EXPECT_EQ(1u, list.GetCount());
    // The entry is gone: the next channel to that peer draws from the generator.
    EXPECT_EQ(reference.NextInitialSequence(), list.TakeInitialSequence(kPeer, 4000, generator));
    // Adds 50 to the stored 7.
    EXPECT_EQ(57, list.TakeInitialSequence(kPeer, 4001, generator));
}

TEST(KWDPTimeWaitListTest, EntriesExpireFromTheFrontAfterTwoMinutes) {
    KWDPTimeWaitList list;
    KWDPSequenceGenerator generator;
    generator.Seed(1);
    KWDPSequenceGenerator reference;
    reference.Seed(1);
    list.Add(kPeer, 1, 100, 0);
    list.Add(kPeer, 2, 200, 60000);
    // An entry expires when its age equals the lifetime, so the one added at 0 goes and the one
    // from 60000 stays.
    list.Expire(KWDPTimeWaitList::kLifetimeMs);
    EXPECT_EQ(1u, list.GetCount());
    EXPECT_EQ(reference.NextInitialSequence(), list.TakeInitialSequence(kPeer, 1, generator));
    list.Expire(60000 + KWDPTimeWaitList::kLifetimeMs);
    EXPECT_EQ(0u, list.GetCount());
}

}  // namespace KWDPTimeWaitListTest
