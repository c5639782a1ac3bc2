// Event conditions: group evaluation, generations, recorded results, stale states and the
// synchronised reading of a group between a guest and the host.
#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetSummonManagerTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventConditionHolderTest {

using Holder = EventConditionHolder;

// A condition answering what the test sets; counts its deletions.
class FixedCondition : public EventConditionBase {
public:
    // The counter behind `deleted` has to outlive the condition, because the destructor writes
    // through it. Leave it null where a test only cares about the answer.
    FixedCondition(bool value, zk_int32* deleted = nullptr) : m_value(value), m_deleted(deleted) {}
    ~FixedCondition() override {
        if (m_deleted != nullptr) ++*m_deleted;
    }
    bool Evaluate() override { return m_value; }

private:
    bool m_value;
    zk_int32* m_deleted;
};

// Only the first two levels are set; the rest keep what Path's constructor gives. The packet tests
// compare MakePath(1) with the six bytes 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, so an unused level reads
// 0xFF.
Holder::Path MakePath(zk_uint8 a, zk_uint8 b = 0xFF) {
    Holder::Path path;
    path.bytes[0] = a;
    path.bytes[1] = b;
    return path;
}

// The index travels as the first byte of the task's packets, as the guest test shows with index 3.
// The map has to match the one the fixture lets the summon manager watch, or the task sends
// nothing.
EventTaskCtrl::Definition Synchronised(zk_uint8 index = 3) {
    EventTaskCtrl::Definition definition;
    definition.mapId = EventFlagsTestSupport::kMap10_02;
    definition.index = index;
    definition.flags = EventTaskCtrl::kFlagSynchronised;
    return definition;
}

TEST(EventConditionHolder, GroupsBelowEightNeedOneTrueConditionAndTheOthersAll) {
    EventTaskCtrl task;
    Holder* holder = task.GetConditions();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->EvaluateGroups());  // no groups: the script steps
    const Holder::Path path = MakePath(1);
    struct Case {
        zk_int32 group;
        std::vector<bool> conditions;
        bool expected;
    };
    const Case cases[] = {
        {2, {false, true}, true}, {2, {false, false}, false}, {12, {true, true}, true},
        {12, {true, false}, false}, {0, {true}, true}, {15, {false}, false},
    };
    for (const Case& c : cases) {
        // Groups 2 and 12 each occur twice in the table. Without the clear the second case would
        // add its conditions to those of the first and be judged on four.
        holder->ClearGroups();
        for (bool value : c.conditions) holder->AddCondition(c.group, new FixedCondition(value), path);
        EXPECT_EQ(holder->EvaluateGroups(), c.expected) << c.group;
        // With one group in the holder its mask bit and the overall answer must agree: group 12
        // with two true conditions gives bit 12, and with one false condition that bit stays 0.
        EXPECT_EQ((holder->GetMask() >> c.group) & 1, c.expected ? 1 : 0) << c.group;
    }
    // Empty groups: 3 is false, 9 true.
    EventConditionGroup empty3;
    // An empty group shows which rule applies: "one true is enough" over nothing is false, "all
    // must be true" over nothing is true.
    empty3.number = 3;
    EventConditionGroup empty9;
    empty9.number = 9;
    EXPECT_FALSE(empty3.Evaluate());
    EXPECT_TRUE(empty9.Evaluate());
}

TEST(EventConditionHolder, AStaleStateOrAGroupWithoutAMaskBitLosesItsCondition) {
    EventTaskCtrl task;
    Holder* holder = task.GetConditions();
    zk_int32 deleted = 0;
    holder->AddCondition(4, new FixedCondition(true, &deleted), MakePath(1));
    holder->AddCondition(4, new FixedCondition(true, &deleted), MakePath(2));  // stale path
    // The holder owns a condition from the call on, even one it refuses: the refused one is
    // deleted before AddCondition returns, so a caller must not use the pointer afterwards.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(holder->GetPath(), MakePath(1));
    // These two carry the current path, so only the group number can be the reason for the
    // refusal: the mask has bits 0 to 15.
    holder->AddCondition(16, new FixedCondition(true, &deleted), MakePath(1));
    holder->AddCondition(-1, new FixedCondition(true, &deleted), MakePath(1));
    EXPECT_EQ(deleted, 3);
    ASSERT_NE(holder->GetGroups(), nullptr);
    EXPECT_EQ(holder->GetGroups()->next, nullptr);
    // Clearing deletes the rest and forgets the path.
    holder->ClearGroups();
    // Three refusals and the one condition kept in group 4 make four. Nothing is left in the
    // holder to write to the local counter after the test.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(holder->GetPath(), Holder::Path());
}

TEST(EventConditionHolder, GenerationsCompareWithWrapAround) {
    struct Case {
        zk_uint8 g, h;
        bool newer;
    };
    // Newer means that g - h, taken modulo 256, lies in 1 to 127. So 131 against 4 is 127 ahead
    // and newer, 132 is 128 ahead and not, and 0 against 254 is 2 ahead.
    const Case cases[] = {{5, 4, true}, {4, 4, false}, {131, 4, true}, {132, 4, false},
                          {204, 4, false}, {0, 254, true}, {254, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(Holder::IsNewer(c.g, c.h), c.newer) << int(c.g) << " " << int(c.h);
    // 0xFF stands for "no generation", so it is not current even against itself.
    // FindLatestGeneration answers the same value when it finds nothing.
    EXPECT_FALSE(Holder::IsCurrent(0xFF, 0xFF));
    EXPECT_TRUE(Holder::IsCurrent(7, 7));

    EventTaskCtrl task;
    Holder* holder = task.GetConditions();
    const Holder::Path path = MakePath(1);
    holder->RecordResult(1, 250, path, 0x1, 0x10);
    holder->RecordResult(1, 250, path, 0x2, 0x11);  // equal: refused
    holder->RecordResult(1, 194, path, 0x4, 0x12);  // 200 ahead: refused
    ASSERT_NE(holder->GetRecords(), nullptr);
    // The two refused results changed neither the mask nor the sender, so a refusal leaves the
    // record whole.
    EXPECT_EQ(holder->GetRecords()->mask, 0x1);
    EXPECT_EQ(holder->GetSender(), 0x10);
    holder->RecordResult(1, 254, path, 0x8, 0x13);
    holder->RecordResult(1, 0, path, 0x20, 0x14);  // 0 after 254: accepted
    EXPECT_EQ(holder->GetRecords()->generation, 0);
    EXPECT_EQ(holder->GetRecords()->mask, 0x20);
    // The record now holds generation 0, which is 6 ahead of 250. Against 5 it is 251 ahead, which
    // counts as older, so the answer is 0xFF.
    EXPECT_EQ(holder->FindLatestGeneration(250), 0);
    EXPECT_EQ(holder->FindLatestGeneration(5), 0xFF);
}

TEST(EventConditionHolder, ACurrentRecordDecidesTheGroupOverTheLocalMask) {
    EventTaskCtrl task;
    // Records are judged against this sequence: generation 3 below is older than 4 and is passed
    // over, generation 5 counts.
    task.SetSequence(4);
    Holder* holder = task.GetConditions();
    const Holder::Path path = MakePath(2, 1);
    holder->AddCondition(1, new FixedCondition(true), path);
    holder->AddCondition(2, new FixedCondition(true), path);
    EXPECT_FALSE(holder->HasNews());  // news, but no record of the path yet
    ASSERT_TRUE(holder->EvaluateGroups());
    EXPECT_EQ(holder->GetGroupResult(1), Holder::kGroupLocallyTrue);
    EXPECT_EQ(holder->GetGroupResult(5), Holder::kGroupFalse);
    // A record of an older run does not count; a current one without bit 1 makes it false.
    holder->RecordResult(1, 3, path, 0x2, 0x20);
    EXPECT_EQ(holder->GetGroupResult(1), Holder::kGroupLocallyTrue);
    holder->RecordResult(1, 5, path, 0x4, 0x20);
    // Mask 0x4 holds bit 2 only, so group 1 turns false although its own condition is true, and
    // group 2 counts as decided rather than locally true.
    EXPECT_EQ(holder->GetGroupResult(1), Holder::kGroupFalse);
    EXPECT_EQ(holder->GetGroupResult(2), Holder::kGroupDecided);
    EXPECT_TRUE(holder->HasNews());
    // Asking consumes the news: the second call answers false until something new arrives.
    EXPECT_FALSE(holder->HasNews());
    // A state change publishes the local result, then clears the groups; records stay.
    holder->PublishLocalResult();
    holder->ClearGroups();
    EXPECT_FALSE(holder->HasGroups());
    EXPECT_EQ(holder->GetMask(), 0);
    EXPECT_NE(holder->GetRecords(), nullptr);
}

TEST(EventConditionHolder, ShortOrForeignPacketsChangeNothing) {
    EventTaskCtrl task;
    Holder* holder = task.GetConditions();
    // The layout is kind, generation, six path bytes, then mask and sender as 16-bit values with
    // the low byte first: 0x05 0x00 is mask 5 and 0x34 0x12 is sender 0x1234.
    const zk_uint8 bytes[12] = {3, 9, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x34, 0x12};
    // Each refused packet has one thing against it: the first is a byte short with an accepted
    // type, the second has full length with type 71.
    holder->OnConditionPacket(70, bytes, 11);
    holder->OnConditionPacket(71, bytes, 12);
    EXPECT_EQ(holder->GetRecords(), nullptr);
    holder->OnConditionPacket(70, bytes, 12);
    ASSERT_NE(holder->GetRecords(), nullptr);
    EXPECT_EQ(holder->GetRecords()->kind, 3);
    EXPECT_EQ(holder->GetRecords()->generation, 9);
    EXPECT_EQ(holder->GetRecords()->path, MakePath(1));
    EXPECT_EQ(holder->GetRecords()->mask, 5);
    EXPECT_EQ(holder->GetSender(), 0x1234);
}

TEST(EventConditionHolder, PeersCannotGrowTheRecordsWithoutEnd) {
    EventTaskCtrl task;
    Holder* holder = task.GetConditions();
    zk_uint8 bytes[12] = {3, 9, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x34, 0x12};
    // Each packet names a new state path.
    for (zk_int32 n = 0; n < Holder::kMaxRecords + 50; ++n) {
        // The counter is spread over two path bytes so that the paths stay different past 255.
        bytes[2] = static_cast<zk_uint8>(n);
        bytes[3] = static_cast<zk_uint8>(n >> 8);
        holder->OnConditionPacket(68, bytes, sizeof(bytes));
    }
    EXPECT_EQ(holder->GetRecordCount(), Holder::kMaxRecords);
    // A path already kept still takes newer results, and this machine's own results are kept.
    bytes[1] = 10;
    bytes[2] = 0;
    bytes[3] = 0;
    bytes[8] = 0x02;
    holder->OnConditionPacket(70, bytes, sizeof(bytes));
    holder->RecordResult(Holder::kKindLocal, 9, MakePath(0xF0, 0xF0), 0x4, Holder::kHostNetworkId);
    // The local result goes in above the limit, which therefore holds back peers but not this
    // machine.
    EXPECT_EQ(holder->GetRecordCount(), Holder::kMaxRecords + 1);
    zk_int32 updated = 0;
    for (const Holder::Record* record = holder->GetRecords(); record != nullptr; record = record->next) {
        // A correct match adds 1 and a bad one 100, so a total of 2 means that both paths were
        // found once and with the right contents.
        if (record->path == MakePath(0, 0)) updated += record->generation == 10 && record->mask == 2 ? 1 : 100;
        if (record->path == MakePath(0xF0, 0xF0)) updated += record->kind == Holder::kKindLocal ? 1 : 100;
    }
    EXPECT_EQ(updated, 2);
}

class SynchronisedGroupTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        registry.players = &players;
        registry.summons = &summons;
        NetSummonTestSupport::SetWatchedMap(summons, EventFlagsTestSupport::kMap10_02);
    }
    NetPlayerManager players;
    NetSummonManager summons{nullptr, nullptr};
};

TEST_F(SynchronisedGroupTest, AGuestAsksTheHostOncePerStateAndWaits) {
    BecomeGuest();
    players.SetOwnEntry(0x0102, -1.0f);
    EventTaskCtrl task(Synchronised(3));
    task.SetSequence(7);
    Holder* holder = task.GetConditions();
    const Holder::Path path = MakePath(4, 2);
    holder->AddCondition(6, new FixedCondition(true), path);
    // The first read sends the request and the second finds it already asked, which is why one
    // packet is expected after two reads. The true local condition does not decide for a guest.
    EXPECT_FALSE(holder->ReadSynchronisedGroup(6));
    EXPECT_FALSE(holder->ReadSynchronisedGroup(6));
    ASSERT_EQ(session.sent.size(), 1u);
    const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet = session.sent[0];
    EXPECT_EQ(packet.type, 69);
    EXPECT_TRUE(packet.toHost);
    // Index 3, sequence 7, path 4, 2 and four unused levels, mask 0x0040 for group 6, then the
    // guest's own id 0x0102 with the low byte first.
    const std::vector<zk_uint8> expected = {3, 7, 4, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x02, 0x01};
    EXPECT_EQ(packet.body, expected);
    // The host's packet 70 for the state decides it.
    const zk_uint8 resync[12] = {3, 7, 4, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x7F};
    holder->OnConditionPacket(70, resync, sizeof(resync));
    EXPECT_TRUE(holder->ReadSynchronisedGroup(6));
    // A new state may ask again.
    holder->ClearGroups();
    holder->AddCondition(6, new FixedCondition(true), MakePath(5));
    EXPECT_FALSE(holder->ReadSynchronisedGroup(6));
    EXPECT_EQ(Sent(69).size(), 2u);
}

TEST_F(SynchronisedGroupTest, TheHostDecidesAtOnceAndPublishesWithAResync) {
    GoOnline();
    EventTaskCtrl task(Synchronised(2));
    task.SetSequence(1);
    Holder* holder = task.GetConditions();
    holder->AddCondition(0, new FixedCondition(true), MakePath(1));
    // The read evaluates the groups by itself here; no EvaluateGroups call comes before it.
    EXPECT_TRUE(holder->ReadSynchronisedGroup(0));
    EXPECT_TRUE(session.sent.empty());
    holder->PublishLocalResult();
    ASSERT_EQ(Sent(70).size(), 1u);
    // Byte 8 is the low byte of the mask, and group 0 is bit 0.
    EXPECT_EQ(Sent(70)[0][8], 0x01);
    EXPECT_FALSE(session.sent[0].toHost);
    // A task of another map than the summon manager's stays quiet.
    NetSummonTestSupport::SetWatchedMap(summons, EventFlagsTestSupport::kMap10_18);
    holder->ClearGroups();
    holder->AddCondition(0, new FixedCondition(true), MakePath(2));
    holder->EvaluateGroups();
    holder->PublishLocalResult();
    EXPECT_EQ(session.sent.size(), 1u);
}

}  // namespace EventConditionHolderTest
