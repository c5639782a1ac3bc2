// The AI's generator link: the home record and what it publishes, the assist count, the block's
// switch, the accessors, the home triangle, the script flags and the sync messages received.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorEntryStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiSyncReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace ChrAiGeneratorLinkTest {

// A link to entry 0x1234 with settings and an active block, bound to an AI, online through a
// recording session.
class GeneratorLinkTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        NetSetSessionManager(&session);
        entry.id = 0x1234;
        entry.settings = &settings;
        entry.block = &block;
        // Active, assist count 10, with a bit outside the link's kept.
        block.home[6] = 0x01 | (10 << 2);
        block.home[7] = 0x80;
        ai.character = &own;
        link.Initialize(&ai);
        link.Update();
        ASSERT_TRUE(link.IsInitialised());
        ASSERT_TRUE(link.IsEnabled());
    }
    void TearDown() override {
        NetSetSessionManager(nullptr);
        ChrAiGeneratorEntries::Clear();
        GameTest::TearDown();
    }
    zk_int16 Stored(zk_int32 i) const { return static_cast<zk_int16>(block.home[2 * i] | (block.home[2 * i + 1] << 8)); }
    zk_uint16 State() const { return static_cast<zk_uint16>(block.home[6] | (block.home[7] << 8)); }

    NetSessionManager session;
    ChrAiGeneratorSettings settings;
    ChrAiGeneratorBlock block;
    ChrAiGeneratorEntry entry;
    ZKTest::ChrAiTestCharacter own;
    ChrAi ai{nullptr};
    ZKTest::ChrAiNavimeshStepFake& navigation = ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
    ChrAiGeneratorLink link{&entry};
};

TEST_F(GeneratorLinkTest, TheHomeRecordHoldsTruncatedTenthsAndUnchangedTenthsPublishNothing) {
    link.SetHomePosition({1.26f, -2.55f, 300.04f, 1.0f}, true);
    EXPECT_EQ(Stored(0), 12);
    EXPECT_EQ(Stored(1), -25) << "toward zero";
    EXPECT_EQ(Stored(2), 3000);
    EXPECT_EQ(State(), 0x8001 | 0x2 | (10 << 2)) << "home stored, other bits kept";
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, ChrAiGeneratorLink::kPacketAiData);
    const std::vector<zk_uint8> expected = {12, 0, 0xE7, 0xFF, 0xB8, 0x0B, block.home[6], block.home[7], 0x34, 0x12, 0, 0};
    EXPECT_EQ(session.sent[0].body, expected);

    link.SetHomePosition({1.29f, -2.51f, 300.01f, 1.0f}, true);
    EXPECT_EQ(session.sent.size(), 1u) << "the same tenths with the home stored";
    link.SetHomePosition({5.0f, 0.0f, 0.0f, 1.0f}, false);
    EXPECT_EQ(session.sent.size(), 1u) << "not published";
    link.SetAssistCount(3);
    EXPECT_EQ(session.sent.size(), 2u) << "a new assist count publishes";
    EXPECT_EQ((State() >> 2) & 0xF, 3);
    EXPECT_EQ(Stored(0), 50);
    link.SetAssistCount(0);
    link.SetAssistCount(7);
    EXPECT_EQ(link.GetAssistCount(), 0) << "never back from 0";
    EXPECT_EQ(session.sent.size(), 3u);
}

TEST_F(GeneratorLinkTest, AHomeBeyondTheConvertibleRangeStoresSaturatedTenths) {
    link.SetHomePosition({std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 1.0f}, true);
    EXPECT_EQ(Stored(0), 0) << "NaN";
    EXPECT_EQ(Stored(1), -1) << "the low 16 bits of INT32_MAX";
    EXPECT_EQ(Stored(2), 0) << "the low 16 bits of INT32_MIN";
}

TEST_F(GeneratorLinkTest, TheBlocksActiveBitSwitchesTheLinkAndReEnablingReloadsAndResetsOnce) {
    block.home[6] = 0x00;
    link.Update();
    EXPECT_FALSE(link.IsEnabled());
    link.Update();
    EXPECT_FALSE(link.IsEnabled());
    // Re-enabled: flags and home (with assist count 5) reload, the AI resets.
    const zk_uint8 flags[8] = {1, 2, 3, 4, 5, 6, 7, 63};
    std::memcpy(block.flags, flags, sizeof flags);
    block.home[0] = 100;
    block.home[6] = 0x01 | 0x02 | (5 << 2);
    ai.scriptId1 = 1;
    ai.cooldown = 2.0f;
    link.Update();
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(ai.cooldown, 0.0f) << "the AI was reset";
    EXPECT_EQ(ai.GetScriptFlag(7), 63);
    EXPECT_FLOAT_EQ(link.GetHomePosition().x, 10.0f);
    EXPECT_EQ(link.GetAssistCount(), 5);
    ai.cooldown = 2.0f;
    link.Update();
    EXPECT_EQ(ai.cooldown, 2.0f) << "once";
}

TEST_F(GeneratorLinkTest, AccessorsTakeTheFirstIdOutsideTheirRangeAndDefaultWithoutSettings) {
    for (zk_int32 i = 0; i < 6; ++i) settings.linkLocationIds[i] = 100 + i;
    settings.linkLocationIds2[0] = 200;
    settings.linkLocationIds2[1] = 201;
    settings.watchIds[0] = 300;
    settings.watchIds[2] = 302;
    settings.homeRadius = 12.0f;
    settings.groupId = 9;
    EXPECT_EQ(link.GetLinkLocationId(5), 105);
    EXPECT_EQ(link.GetLinkLocationId(6), 100);
    EXPECT_EQ(link.GetLinkLocationId(-1), 100);
    EXPECT_EQ(link.GetLinkLocationId2(1), 201);
    EXPECT_EQ(link.GetLinkLocationId2(2), 200);
    EXPECT_EQ(link.GetWatchId(2), 302);
    EXPECT_EQ(link.GetWatchId(3), 300);
    EXPECT_EQ(link.GetHomeRadius(), 12.0f);
    EXPECT_EQ(link.GetGroupId(), 9);
    ChrAiGeneratorLink bare;
    bare.Initialize(&ai);
    bare.Update();
    EXPECT_EQ(bare.GetHomeRadius(), 60.0f);
    EXPECT_EQ(bare.GetLinkLocationId(1), 0);
    EXPECT_EQ(bare.GetGroupId(), 0);
    EXPECT_FALSE(bare.IsReady());
    EXPECT_TRUE(link.IsReady());
    EXPECT_FALSE(bare.IsBlockFlagSet());
    block.flagByte = 0x7;
    EXPECT_TRUE(link.IsBlockFlagSet());
    link.ClearBlockFlag();
    EXPECT_EQ(block.flagByte, 0x3);
}

TEST_F(GeneratorLinkTest, TheHomeTriangleIsRecomputedAfterEverySetHomePositionOnly) {
    const ChrAiStepRecord& searches = navigation.record;
    const zk_int32 before = searches.triangleSearches;
    EXPECT_EQ(link.GetHomeTriangle(), -1);
    EXPECT_EQ(searches.triangleSearches, before + 2) << "under the home, then the nearest";
    link.GetHomeTriangle();
    EXPECT_EQ(searches.triangleSearches, before + 2);
    link.SetHomePosition(link.GetHomePosition(), false);
    link.GetHomeTriangle();
    EXPECT_EQ(searches.triangleSearches, before + 4);
}

TEST_F(GeneratorLinkTest, ScriptFlagsPublishPackedAndTheReceiverTakesWhatThePeerSent) {
    EXPECT_EQ(ai.GetScriptFlag(8), -1);
    EXPECT_EQ(ai.GetScriptFlag(-1), -1);
    ai.SetScriptFlag(8, 4, true);
    EXPECT_TRUE(session.sent.empty());
    ai.generatorLink = std::make_unique<ChrAiGeneratorLink>(&entry);
    ai.generatorLink->Initialize(&ai);
    ai.generatorLink->Update();
    ai.SetScriptFlag(1, 0x3F, true);
    ai.SetScriptFlag(1, 0x3F, true);
    ASSERT_EQ(session.sent.size(), 1u) << "an unchanged flag publishes nothing";
    EXPECT_EQ(session.sent[0].type, ChrAiGeneratorLink::kPacketAiFlag);
    const std::vector<zk_uint8> expected = {0xC0, 0x0F, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0};
    EXPECT_EQ(session.sent[0].body, expected);
    EXPECT_EQ(block.flags[1], 0x3F);

    // The peer's side: the same message lands in its block.
    ChrAiGeneratorBlock peerBlock;
    ChrAiGeneratorEntry peer;
    peer.id = 0x1234;
    peer.block = &peerBlock;
    ChrAiGeneratorEntries::Register(&peer);
    const std::vector<zk_uint8>& message = session.sent[0].body;
    EXPECT_EQ(ChrAiSyncReceiver::Apply(41, message.data(), 11), ChrAiSyncResult::kTooShort);
    EXPECT_EQ(ChrAiSyncReceiver::Apply(40, message.data(), 12), ChrAiSyncResult::kUnknownType);
    std::vector<zk_uint8> other = message;
    other[9] = 0x13;
    EXPECT_EQ(ChrAiSyncReceiver::Apply(41, other.data(), 12), ChrAiSyncResult::kUnknownEntry);
    ChrAiSyncReceiver receiver;
    receiver.OnReceivePacket(41, message.data(), message.size(), 2);
    EXPECT_EQ(receiver.lastResult, ChrAiSyncResult::kApplied);
    EXPECT_EQ(peerBlock.flags[1], 0x3F);
    EXPECT_EQ(peerBlock.packedFlags[0], 0xC0);
}

TEST_F(GeneratorLinkTest, FlagCountsTakeTheGeneratorsEntriesOfTheGroupThatTakePart) {
    settings.groupId = 2;
    ChrAiGeneratorSettings otherGroup;
    otherGroup.groupId = 3;
    struct Other {
        ChrAiGeneratorBlock block;
        ChrAiGeneratorEntry entry;
    };
    Other others[4];
    const void* generator = &settings;
    entry.generator = generator;
    block.flags[1] = 7;
    ChrAiGeneratorEntries::Register(&entry);
    for (Other& o : others) {
        o.entry.generator = generator;
        o.entry.settings = &settings;
        o.entry.block = &o.block;
        o.block.flags[1] = 7;
        ChrAiGeneratorEntries::Register(&o.entry);
    }
    others[1].block.flagByte = 0x2;         // left out of counts
    others[2].entry.settings = &otherGroup;  // another group
    others[3].entry.generator = &otherGroup; // another generator
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 7, false), 1);
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 7, true), 2);
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 6, true), 0);
    EXPECT_EQ(link.CountEntriesWithScriptFlag(8, 0, true), 0);
    entry.generatorBytes[3] = 9;
    EXPECT_EQ(link.GetGeneratorByte(3), 9);
    EXPECT_EQ(link.GetGeneratorByte(4), 0);
}

}  // namespace ChrAiGeneratorLinkTest
