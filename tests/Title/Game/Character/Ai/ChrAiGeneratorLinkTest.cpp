// The AI's generator link: the home record and what it publishes, the assist count, the block's
// switch, the accessors, the home triangle, the script flags, and, over a map block's generators,
// the entry found from the character's generator reference, the sync messages received and the
// flag counts.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorBlockTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiSyncReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace ChrAiGeneratorLinkTest {

// A link to the entry of generator 0x1234 with settings and an active block, bound to an AI,
// online through a recording session.
class GeneratorLinkTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        // The fake session goes in before the link's first update, so whatever the link publishes
        // from then on is recorded in session.sent.
        NetSessionTestSupport::InstallSessionManager(&session);
        // Active, assist count 10, with a bit outside the link's kept.
        zk_uint8 home[8] = {};
        // Byte 6 carries bit 0 for active and the assist count in bits 2 to 5: 0x01 | (10 << 2) is
        // 0x29. With 0x80 in byte 7 the state word reads 0x8029, and bit 1, the home-stored flag,
        // starts clear.
        home[6] = 0x01 | (10 << 2);
        home[7] = 0x80;
        generated.SetHome(home);
        ai.character = &own;
        // The link's own first update runs here.
        link.initialised = 0;
        // Initialize only binds the link to the AI; the settings arrive with the first Update, so
        // both calls are needed before the checks below can hold.
        link.Initialize(&ai);
        link.Update();
        ASSERT_TRUE(link.IsInitialised());
        ASSERT_TRUE(link.IsEnabled());
    }
    void TearDown() override {
        // The session is a member of this fixture, so the global pointer to it is cleared before
        // the fixture is destroyed.
        NetSessionTestSupport::InstallSessionManager(nullptr);
        GameTest::TearDown();
    }
    // Copies the whole record out and picks one byte. The index is not checked and must stay
    // within 0 to 7.
    zk_uint8 Home(zk_int32 i) const {
        zk_uint8 home[8];
        generated.Home(home);
        return home[i];
    }
    // Joins two bytes, low byte first, into one signed coordinate in tenths. Index 1 reads bytes 2
    // and 3: 0xE7 and 0xFF make 0xFFE7, which is -25. Only 0 to 2 are coordinates; 3 would read
    // the state word.
    zk_int16 Stored(zk_int32 i) const { return static_cast<zk_int16>(Home(2 * i) | (Home(2 * i + 1) << 8)); }
    zk_uint16 State() const { return static_cast<zk_uint16>(Home(6) | (Home(7) << 8)); }
    // Reads the record first and replaces only bytes 6 and 7, so the stored coordinates survive a
    // change of state.
    void SetState(zk_uint16 state) {
        zk_uint8 home[8];
        generated.Home(home);
        home[6] = static_cast<zk_uint8>(state);
        home[7] = static_cast<zk_uint8>(state >> 8);
        generated.SetHome(home);
    }

    NetSessionTestSupport::NetSessionManagerFake session;
    ZKTest::ChrAiTestCharacter own;
    ChrAi ai{nullptr};
    // Declaration order matters from here: the navigation fake, the generator entry and the link
    // reference are all bound to ai, which must already be constructed.
    ZKTest::ChrAiNavimeshStepFake& navigation = ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
    ZKTest::ChrAiTestGeneratorEntry generated{ai, 0x1234};
    ChrAiGeneratorLink& link = *ai.generatorLink;
};

TEST_F(GeneratorLinkTest, TheHomeRecordHoldsTruncatedTenthsAndUnchangedTenthsPublishNothing) {
    // Scaled by ten and cut toward zero: 12.6 becomes 12, -25.5 becomes -25 and 3000.4 becomes
    // 3000.
    link.SetHomePosition({1.26f, -2.55f, 300.04f, 1.0f}, true);
    EXPECT_EQ(Stored(0), 12);
    EXPECT_EQ(Stored(1), -25) << "toward zero";
    EXPECT_EQ(Stored(2), 3000);
    // The setup's 0x8029 gains only bit 1, giving 0x802B. Bit 15 does not belong to the link and
    // has to come through untouched.
    EXPECT_EQ(State(), 0x8001 | 0x2 | (10 << 2)) << "home stored, other bits kept";
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, ChrAiGeneratorLink::kPacketAiData);
    // Twelve bytes, low byte first: three 16-bit coordinates (3000 is 0x0BB8, so B8 0B), the state
    // word, then the 32-bit generator id 0x1234 that tells the receiver which entry to fill.
    const std::vector<zk_uint8> expected = {12, 0, 0xE7, 0xFF, 0xB8, 0x0B, Home(6), Home(7), 0x34, 0x12, 0, 0};
    EXPECT_EQ(session.sent[0].body, expected);

    // These coordinates also truncate to 12, -25 and 3000. The comparison is made on the stored
    // tenths, not on the floats, so small movements cause no traffic.
    link.SetHomePosition({1.29f, -2.51f, 300.01f, 1.0f}, true);
    EXPECT_EQ(session.sent.size(), 1u) << "the same tenths with the home stored";
    // With false the record is still written, as the 50 tenths read back further down show; only
    // the sending is left out.
    link.SetHomePosition({5.0f, 0.0f, 0.0f, 1.0f}, false);
    EXPECT_EQ(session.sent.size(), 1u) << "not published";
    link.SetAssistCount(3);
    EXPECT_EQ(session.sent.size(), 2u) << "a new assist count publishes";
    EXPECT_EQ((State() >> 2) & 0xF, 3);
    EXPECT_EQ(Stored(0), 50);
    // Going to 0 is a change and sends the third message. The following 7 is refused and sends
    // nothing, which is why the total stays at three.
    link.SetAssistCount(0);
    link.SetAssistCount(7);
    EXPECT_EQ(link.GetAssistCount(), 0) << "never back from 0";
    EXPECT_EQ(session.sent.size(), 3u);
}

TEST_F(GeneratorLinkTest, AHomeBeyondTheConvertibleRangeStoresSaturatedTenths) {
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the value is
    // saturated to 32 bits first and then cut to 16. The large positive value becomes 0x7FFFFFFF,
    // whose low half 0xFFFF reads as -1.
    link.SetHomePosition({std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 1.0f}, true);
    EXPECT_EQ(Stored(0), 0) << "NaN";
    EXPECT_EQ(Stored(1), -1) << "the low 16 bits of INT32_MAX";
    EXPECT_EQ(Stored(2), 0) << "the low 16 bits of INT32_MIN";
}

TEST_F(GeneratorLinkTest, TheBlocksActiveBitSwitchesTheLinkAndReEnablingReloadsAndResetsOnce) {
    // Clears bit 0, the active bit, and the assist count with it. The link notices at its next
    // Update, not when the record changes.
    SetState(0x8000);
    link.Update();
    EXPECT_FALSE(link.IsEnabled());
    link.Update();
    EXPECT_FALSE(link.IsEnabled());
    // Re-enabled: flags and home (with assist count 5) reload, the AI resets.
    const zk_uint8 flags[8] = {1, 2, 3, 4, 5, 6, 7, 63};
    // Written straight into the entry, past the link and the AI, so the AI can only see these
    // values if re-enabling reloads them.
    std::memcpy(generated.Flags(), flags, sizeof flags);
    // Byte 6 is 0x17: active, home stored and assist count 5. An x of 100 tenths comes back as 10
    // m.
    zk_uint8 home[8] = {100, 0, 0, 0, 0, 0, 0x01 | 0x02 | (5 << 2), 0};
    generated.SetHome(home);
    ai.scriptId1 = 1;
    // A non-zero cooldown serves as the marker for a reset, since the reset puts it back to 0.
    ai.cooldown = 2.0f;
    link.Update();
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(ai.cooldown, 0.0f) << "the AI was reset";
    EXPECT_EQ(ai.GetScriptFlag(7), 63);
    EXPECT_FLOAT_EQ(link.GetHomePosition().x, 10.0f);
    EXPECT_EQ(link.GetAssistCount(), 5);
    // Sets the marker again: an Update on a link that is already enabled must not reset the AI a
    // second time.
    ai.cooldown = 2.0f;
    link.Update();
    EXPECT_EQ(ai.cooldown, 2.0f) << "once";
}

TEST_F(GeneratorLinkTest, AccessorsTakeTheFirstIdOutsideTheirRangeAndDefaultWithoutSettings) {
    // Each id gets a distinct value, so a fallback to the first one cannot be mistaken for the id
    // that was asked for. The valid indices end at 5 here, at 1 for the second location ids, 2 for
    // watch ids and 3 for extra ids.
    for (zk_uint32 i = 0; i < 6; ++i) generated.settings.SetLinkLocationId(i, 100 + static_cast<zk_int32>(i));
    generated.settings.SetLinkLocationId2(0, 200);
    generated.settings.SetLinkLocationId2(1, 201);
    generated.settings.SetWatchId(0, 300);
    generated.settings.SetWatchId(2, 302);
    generated.settings.SetExtraId(3, 403);
    generated.settings.SetHomeRadius(12.0f);
    generated.settings.SetExtraValue(-1.5f);
    generated.settings.SetGroupId(9);
    EXPECT_EQ(link.GetLinkLocationId(5), 105);
    EXPECT_EQ(link.GetLinkLocationId(6), 100);
    EXPECT_EQ(link.GetLinkLocationId(-1), 100);
    EXPECT_EQ(link.GetLinkLocationId2(1), 201);
    EXPECT_EQ(link.GetLinkLocationId2(2), 200);
    EXPECT_EQ(link.GetWatchId(2), 302);
    EXPECT_EQ(link.GetWatchId(3), 300);
    EXPECT_EQ(link.GetExtraId(3), 403);
    EXPECT_EQ(link.GetExtraId(4), 0);
    EXPECT_EQ(link.GetHomeRadius(), 12.0f);
    EXPECT_EQ(link.GetExtraValue(), -1.5f);
    EXPECT_EQ(link.GetGroupId(), 9);
    ChrAiGeneratorLink bare;
    // This second link shares the AI but finds no entry through it, so even after its first Update
    // it has no settings and answers with defaults: radius 60 and ids of 0.
    bare.Initialize(&ai);
    bare.Update();
    EXPECT_EQ(bare.GetHomeRadius(), 60.0f);
    EXPECT_EQ(bare.GetLinkLocationId(1), 0);
    EXPECT_EQ(bare.GetGroupId(), 0);
    EXPECT_FALSE(bare.IsReady());
    EXPECT_TRUE(link.IsReady());
    EXPECT_FALSE(bare.IsBlockFlagSet());
    // All three low bits are set so that the clear can be seen to take only bit 2: 0x7 becomes
    // 0x3.
    generated.SetFlagByte(0x7);
    EXPECT_TRUE(link.IsBlockFlagSet());
    link.ClearBlockFlag();
    EXPECT_EQ(generated.FlagByte(), 0x3);
}

TEST_F(GeneratorLinkTest, TheHomeTriangleIsRecomputedAfterEverySetHomePositionOnly) {
    const ChrAiStepRecord& searches = navigation.record;
    // Taken as a baseline because setup may already have searched; only the differences count.
    const zk_int32 before = searches.triangleSearches;
    EXPECT_EQ(link.GetHomeTriangle(), -1);
    EXPECT_EQ(searches.triangleSearches, before + 2) << "under the home, then the nearest";
    // The result was -1, yet no new search follows: a failed search is remembered just like a
    // found triangle.
    link.GetHomeTriangle();
    EXPECT_EQ(searches.triangleSearches, before + 2);
    // Setting the very same position still discards the remembered triangle. The call itself
    // triggers the new search, not a change in value.
    link.SetHomePosition(link.GetHomePosition(), false);
    link.GetHomeTriangle();
    EXPECT_EQ(searches.triangleSearches, before + 4);
}

TEST_F(GeneratorLinkTest, ScriptFlagsPublishPackedIntoTheEntrysRecord) {
    ChrAi bare{nullptr};
    // Flag indices run from 0 to 7; outside them the getter answers -1, which no six-bit flag can
    // hold.
    EXPECT_EQ(bare.GetScriptFlag(8), -1);
    EXPECT_EQ(bare.GetScriptFlag(-1), -1);
    bare.SetScriptFlag(1, 4, true);
    EXPECT_TRUE(session.sent.empty()) << "no entry, nothing sent";
    // Index 8 is out of range, so this call neither stores nor sends. The one message expected
    // below comes from the first write of flag 1.
    ai.SetScriptFlag(8, 4, true);
    ai.SetScriptFlag(1, 0x3F, true);
    ai.SetScriptFlag(1, 0x3F, true);
    ASSERT_EQ(session.sent.size(), 1u) << "an unchanged flag publishes nothing";
    EXPECT_EQ(session.sent[0].type, ChrAiGeneratorLink::kPacketAiFlag);
    // Each flag takes six bits, so flag 1 occupies bits 6 to 11: 0x3F << 6 is 0x0FC0, sent as C0
    // 0F. Eight bytes of packed flags are followed by the generator id.
    const std::vector<zk_uint8> expected = {0xC0, 0x0F, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0};
    EXPECT_EQ(session.sent[0].body, expected);
    // The entry keeps both forms in step: one value per flag for reading, and the packed bytes as
    // they are sent.
    EXPECT_EQ(generated.record.unpackedValues[1], 0x3F);
    EXPECT_EQ(generated.record.packedValues[0], 0xC0);
}

// Generators 0x1234 (group 2), 0x1235 and 0x1236 (group 2) and 0x1237 (group 3) in the map block
// of slot 3, which the enemy generator manager holds.
class GeneratorBlockLinkTest : public EnemyGeneratorBlockTestSupport::BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        if (HasFatalFailure()) return;
        using EnemyGeneratorBlockTestSupport::GeneratorRow;
        MakeBlock({GeneratorRow(0x1234).U8(3, 2).F32(ChrAiGeneratorLink::kSettingsHomeRadius, 7.0f),
                   GeneratorRow(0x1235).U8(3, 2), GeneratorRow(0x1236).U8(3, 2), GeneratorRow(0x1237).U8(3, 3)});
        // The manager builds its own block of the area's tables.
        DestroyBlock();
        generators->CreateBlock(EnemyGeneratorBlockTestSupport::kSlot);
        area_ = generators->GetAreaCtrlAt(EnemyGeneratorBlockTestSupport::kSlot);
        ASSERT_NE(area_, nullptr);
        ASSERT_EQ(area_->GetCount(), 4u);
        // The character's generator reference must be set before Initialize, which uses it to look
        // up the entry.
        own.generatorOrigin = area_->GetGenerator(0)->GetPackedOrigin();
        ai.character = &own;
    }
    void TearDown() override {
        // One test has already destroyed this block by the time it gets here, so destroying an
        // empty slot has to be harmless.
        generators->DestroyBlock(EnemyGeneratorBlockTestSupport::kSlot);
        BlockTest::TearDown();
    }
    // The pointer belongs to the block and is dead once the block is destroyed.
    EnemyGeneratorChrRecord* RecordOf(zk_uint32 i) const { return area_->GetGenerator(i)->GetRecord(); }

    const EnemyGeneratorAreaCtrl* area_ = nullptr;
    ZKTest::ChrAiTestCharacter own;
    ChrAi ai{nullptr};
};

TEST_F(GeneratorBlockLinkTest, TheLinkFindsItsEntryFromTheCharactersGeneratorReference) {
    ChrAiGeneratorLink& link = *ai.generatorLink;
    link.Initialize(&ai);
    EXPECT_EQ(link.entry, RecordOf(0));
    const EnemyGeneratorCtrl* generator = area_->GetGenerator(0);
    EXPECT_FLOAT_EQ(link.GetHomePosition().x, generator->GetPosition().x);
    EXPECT_FLOAT_EQ(link.GetHomePosition().z, generator->GetPosition().z);
    EXPECT_FALSE(link.IsReady()) << "settings come with the first update";
    link.Update();
    EXPECT_TRUE(link.IsReady());
    EXPECT_EQ(link.settings, generator->GetParam());
    EXPECT_EQ(link.GetHomeRadius(), 7.0f);
    EXPECT_EQ(link.GetGroupId(), 2);
    EXPECT_EQ(link.GetMapBlock(), EnemyGeneratorBlockTestSupport::kSlot);
    EXPECT_EQ(link.GetRegisteredTarget(), generator->GetTarget());
    EXPECT_TRUE(link.IsEnabled()) << "the record of a character this machine controls is active";
    RecordOf(0)->scriptCounters[3] = 9;
    EXPECT_EQ(link.GetGeneratorByte(3), 9);
    EXPECT_EQ(link.GetGeneratorByte(4), 0);
    // The block goes while the character lives: the next step lets go of the entry and its row.
    generators->DestroyBlock(EnemyGeneratorBlockTestSupport::kSlot);
    // Update finds that the entry is gone and drops both pointers. After a block is destroyed, it
    // has to run before anything reads through them.
    link.Update();
    EXPECT_EQ(link.entry, nullptr);
    EXPECT_EQ(link.settings, nullptr);
    EXPECT_EQ(link.GetHomeRadius(), 60.0f);
    EXPECT_EQ(link.GetMapBlock(), -1);
    // A character no generator made keeps its own position as its home.
    ZKTest::ChrAiTestCharacter loose;
    ChrAi looseAi{nullptr};
    looseAi.character = &loose;
    looseAi.generatorLink->Initialize(&looseAi);
    looseAi.generatorLink->Update();
    EXPECT_EQ(looseAi.generatorLink->entry, nullptr);
    EXPECT_EQ(looseAi.generatorLink->GetHomeRadius(), 60.0f);
}

TEST_F(GeneratorBlockLinkTest, TheReceiverTakesWhatThePeerSentIntoTheEntryOfItsId) {
    const std::vector<zk_uint8> message = {0xC0, 0x0F, 0, 0, 0, 0, 0, 0, 0x35, 0x12, 0, 0};
    // One byte short of the twelve that a message needs, so it is refused before anything is
    // stored.
    EXPECT_EQ(ChrAiSyncReceiver::Apply(41, message.data(), 11), ChrAiSyncResult::kTooShort);
    EXPECT_EQ(ChrAiSyncReceiver::Apply(40, message.data(), 12), ChrAiSyncResult::kUnknownType);
    std::vector<zk_uint8> other = message;
    // Turns the id from 0x1235 into 0x1335, which no generator in the block has.
    other[9] = 0x13;
    EXPECT_EQ(ChrAiSyncReceiver::Apply(41, other.data(), 12), ChrAiSyncResult::kUnknownEntry);
    ChrAiSyncReceiver receiver;
    // The same message through the packet callback, which keeps the outcome in lastResult instead
    // of returning it.
    receiver.OnReceivePacket(41, message.data(), static_cast<zk_uint16>(message.size()), NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(receiver.lastResult, ChrAiSyncResult::kApplied);
    EXPECT_EQ(RecordOf(1)->unpackedValues[1], 0x3F);
    EXPECT_EQ(RecordOf(1)->packedValues[0], 0xC0);
    // Type 42 carries a home record: 10, 20 and 30 tenths, state 0x0003 for active and home
    // stored, then id 0x1235. All eight record bytes must arrive unchanged.
    const std::vector<zk_uint8> home = {10, 0, 20, 0, 30, 0, 0x03, 0x00, 0x35, 0x12, 0, 0};
    EXPECT_EQ(ChrAiSyncReceiver::Apply(42, home.data(), home.size()), ChrAiSyncResult::kApplied);
    zk_uint8 stored[8];
    ChrAiGeneratorLink::ReadHomeRecord(*RecordOf(1), stored);
    EXPECT_EQ(std::vector<zk_uint8>(stored, stored + 8), std::vector<zk_uint8>(home.begin(), home.begin() + 8));
}

TEST_F(GeneratorBlockLinkTest, FlagCountsTakeTheBlocksEntriesOfTheGroupThatTakePart) {
    ChrAiGeneratorLink& link = *ai.generatorLink;
    link.Initialize(&ai);
    link.Update();
    for (zk_uint32 i = 0; i < 4; ++i) RecordOf(i)->unpackedValues[1] = 7;
    ChrAiGeneratorLink::SetFlagByte(*RecordOf(2), 0x2);  // left out of counts
    // 0x1237 is of another group.
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 7, false), 1);
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 7, true), 2);
    EXPECT_EQ(link.CountEntriesWithScriptFlag(1, 6, true), 0);
    // An index past the last flag matches nothing, even when the value asked for is 0.
    EXPECT_EQ(link.CountEntriesWithScriptFlag(8, 0, true), 0);
}

}  // namespace ChrAiGeneratorLinkTest
