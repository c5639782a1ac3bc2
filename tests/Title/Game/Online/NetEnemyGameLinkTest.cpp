/*
 * Checks how the enemy link turns an opaque entry pointer into reads and writes on a generator's
 * character record. Values set through the link are looked up in the record's own fields and then
 * read back through the link, so both directions are covered. The entries here have a generator
 * but no character, and no world is set up, which exercises the fallback answers. The link is one
 * shared instance, while each entry is built and torn down by a local helper.
 */
#include "Title/Source/Game/Online/NetEnemyGameLink.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"

namespace NetEnemyGameLinkTest {

// A generator of the kind (its parameter row's byte 132) with its record.
struct Generated {
    // Generator and record are tied in both directions: the generator is given the record, then
    // the record initialises itself from the generator. The row is zero except for the kind byte,
    // and it is a member so that it lasts as long as the generator made from it.
    explicit Generated(zk_uint8 kind) {
        row[132] = kind;
        EnemyGeneratorCtrl::CreateInfo info;
        info.id = 4321;
        info.param = row;
        generator = new EnemyGeneratorCtrl(info);
        generator->SetRecord(&record);
        record.InitFromGenerator(generator);
    }
    // Both ties are cut before the delete. The record is a member and outlives this body, so it
    // would otherwise still refer to a deleted generator.
    ~Generated() {
        record.ForgetGenerator();
        generator->SetRecord(nullptr);
        delete generator;
    }
    zk_uint8 row[256] = {};
    EnemyGeneratorCtrl* generator = nullptr;
    EnemyGeneratorChrRecord record;
};

TEST(NetEnemyGameLink, AnEntryIsAGeneratorRecordWithItsIdAndItsAiValues) {
    NetEnemyGameLink& link = NetEnemyGameLink::Instance();
    EnemyGeneratorChrRecord loose;
    EXPECT_FALSE(link.IsEntryValid(&loose)) << "a record without a generator";
    Generated enemy(0);
    void* entry = &enemy.record;
    EXPECT_TRUE(link.IsEntryValid(entry));
    EXPECT_EQ(link.GetSyncId(entry), 4321u);
    EXPECT_FALSE(link.HasCharacter(entry));
    EXPECT_FALSE(link.HasController(entry));

    NetEnemyAiValues values;
    const zk_uint8 block[6] = {0x05, 0x01, 0x82, 0x03, 0x04, 0x05};
    std::memcpy(values.flagBlock, block, 6);
    values.data1 = 1;
    // 0x00010002 has bit 16 set, which is what makes the record report local control below; the
    // low part, 2, shows that the rest of the word is kept.
    values.data2 = 0x00010002u;
    values.group1 = 3;
    // The top bit is set, so the record's signed word is negative; reading back 0xFF000004 shows
    // that no bits are lost in the conversion.
    values.group2 = 0xFF000004u;
    link.SetAiValues(entry, values);
    EXPECT_EQ(std::memcmp(enemy.record.packedValues, block, 6), 0);
    EXPECT_EQ(enemy.record.words[1], 0x00010002);
    EXPECT_TRUE(enemy.record.IsLocallyControlled())
        << "bit 16 of data word 2 is the record's local-control bit";
    EXPECT_EQ(enemy.record.words[3], static_cast<zk_int32>(0xFF000004u));
    NetEnemyAiValues back;
    link.GetAiValues(entry, back);
    EXPECT_EQ(std::memcmp(back.flagBlock, block, 6), 0);
    EXPECT_EQ(back.data1, 1u);
    EXPECT_EQ(back.data2, 0x00010002u);
    EXPECT_EQ(back.group1, 3u);
    EXPECT_EQ(back.group2, 0xFF000004u);
    // The values set above were checked in packed form. After this call the first block byte,
    // 0x05, is expected as 5 in the unpacked values.
    link.HandAiFlagToAi(entry);
    EXPECT_EQ(enemy.record.unpackedValues[0], 5) << "the AI reads the unpacked values";

    // Without a character the entry's own position answers.
    enemy.record.position[2] = 7.5f;
    zk_float32 at[3];
    ASSERT_TRUE(link.GetPosition(entry, at));
    EXPECT_FLOAT_EQ(at[2], 7.5f);
    NetEnemyStateValues state;
    EXPECT_FALSE(link.ReadState(entry, state)) << "nothing to send without a character";
    // A received state whose part is nowhere leaves the record where it was.
    state.position[2] = 99.0f;
    state.entityBits = 0x805;
    link.ApplyState(entry, state);
    EXPECT_FLOAT_EQ(enemy.record.position[2], 7.5f);
}

TEST(NetEnemyGameLink, KindsTwoAndThreeAreTheWorldOwners) {
    NetEnemyGameLink& link = NetEnemyGameLink::Instance();
    // Kind 4 is included to show that the rule is exactly 2 or 3, not 2 and above.
    const struct {
        zk_uint8 kind;
        bool bound;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        Generated enemy(c.kind);
        EXPECT_EQ(link.IsBoundToWorldOwner(&enemy.record), c.bound) << int(c.kind);
    }
}

TEST(NetEnemyGameLink, WithoutAWorldThereIsNoBlockAndNoPlayer) {
    NetEnemyGameLink& link = NetEnemyGameLink::Instance();
    // No block is reported as -1, not 0, so callers can't mistake it for a block index.
    EXPECT_EQ(link.GetLocalBlock(), -1);
    EXPECT_EQ(link.GetEntryCount(7), 0);
    EXPECT_EQ(link.GetEntry(7, 0), nullptr);
    zk_float32 at[3];
    EXPECT_FALSE(link.GetLocalPosition(at));
    NetEnemyRemotePlayer remotes[3];
    EXPECT_EQ(link.GetRemotePlayers(remotes), 0);
    EXPECT_FALSE(link.IsMultiplayWorldLoaded());
}

}  // namespace NetEnemyGameLinkTest
