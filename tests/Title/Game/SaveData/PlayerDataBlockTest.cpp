// The temporary player data: storing the 860-byte block and converting the 844-byte version 110,
// capturing a player character into it (what stays zero, what a failing part leaves) and handing
// it back, and the player save section's reads.
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Fixtures/SaveRecordWriter.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"

namespace PlayerDataBlockTest {

// The second argument is an offset in bytes, not a word index.
zk_uint32 Word(const zk_uint8* block, zk_uint32 at) { return ZKUT::LoadLittleEndian32(block + at); }

TEST(PlayerDataBlock, AVersion110BlockGainsFourZeroSlotEntriesAndEverythingLaterMovesBySixteen) {
    const ZKTest::Bytes old = ZKTest::WritePlayerBlockVersion110(0x31);
    GameDataPlayerTempData temp;
    EXPECT_FALSE(temp.IsValid());
    ASSERT_TRUE(temp.ReadSection(old.data(), static_cast<zk_uint32>(old.size()), 110));
    EXPECT_TRUE(temp.IsValid());
    EXPECT_EQ(temp.GetSourceKind(), 1);
    const zk_uint8* block = temp.GetBlock();
    // The bytes ahead of the slot entries do not move. The two after them, 362 and 363, are
    // padding and come out zero.
    EXPECT_EQ(0, std::memcmp(block, old.data(), 362));
    EXPECT_EQ(block[362], 0);
    EXPECT_EQ(block[363], 0);
    for (zk_uint32 i = 0; i < 40; ++i) EXPECT_EQ(Word(block, 364 + 4 * i), 1000 + i) << i;
    // The new entries fill bytes 524 to 539, between the 40 old ones in front and the 8 behind.
    for (zk_uint32 i = 40; i < 44; ++i) EXPECT_EQ(Word(block, 364 + 4 * i), 0u) << i;
    // Entry 44 lies at 540 and holds 1040, the value that was entry 40 in the older block, hence
    // the - 4.
    for (zk_uint32 i = 44; i < 52; ++i) EXPECT_EQ(Word(block, 364 + 4 * i), 1000 + i - 4) << i;
    EXPECT_EQ(block[572], 0xA0);
    EXPECT_EQ(block[580], 0xC0);
    EXPECT_EQ(block[603], 0xC0 + 23);
    EXPECT_EQ(Word(block, 604), 5000u);
    // The last of 64 words: 604 + 4 * 63 = 856, which ends at byte 860, the full size of the
    // block.
    EXPECT_EQ(Word(block, 856), 5063u);
}

TEST(PlayerDataBlock, TheSectionReadsOnlyVersions110And111InFull) {
    // One repeated byte is enough here, since only size and version decide whether the block is
    // taken.
    ZKTest::Bytes current(GameDataPlayerTempData::kBlockSize, 0x77);
    const ZKTest::Bytes old = ZKTest::WritePlayerBlockVersion110(1);
    const struct {
        const ZKTest::Bytes* bytes;
        zk_uint32 size;
        zk_uint32 version;
        bool read;
    } cases[] = {
        {&current, 860, 111, true}, {&current, 859, 111, false}, {&old, 844, 110, true},
        {&old, 843, 110, false},    {&current, 860, 109, false}, {&current, 860, 112, false},
    };
    // Each row goes through the memory read and the stream read with fresh holders, and both must
    // agree on the verdict and on the resulting block.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.size);
        GameDataPlayerTempData direct;
        EXPECT_EQ(direct.ReadSection(c.bytes->data(), c.size, c.version), c.read);
        // A refused read leaves a new holder without data, not with part of it.
        EXPECT_EQ(direct.IsValid(), c.read);
        GameDataPlayerTempData streamed;
        ZKIO::ZKMemoryInputStream in(c.bytes->data(), c.size);
        EXPECT_EQ(streamed.ReadSection(in, c.version), c.read);
        if (c.read) {
            EXPECT_EQ(0, std::memcmp(direct.GetBlock(), streamed.GetBlock(), GameDataPlayerTempData::kBlockSize));
            // The stream stands at the end of the block, whatever follows.
            EXPECT_EQ(in.GetPosition(), c.size);
        }
    }
}

// A player whose face record fills all 164 bytes: the two it never writes still come out zero.
void Fill(ZKTest::PlayerTestCharacter& player) {
    // A failed ASSERT only returns from this helper, and the calling test goes on.
    ASSERT_TRUE(player.gameData.SetAttributes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The cast wraps from index 128 on, so bytes 162 and 163 are 0x22 and 0x23. Being nonzero,
    // they would show if they were copied into the block.
    for (zk_uint32 i = 0; i < ChrAsmCtrl::kRecordBlockSize; ++i) player.appearance.record.block[i] = static_cast<zk_uint8>(0x80 + i);
    for (zk_uint32 i = 0; i < 32; ++i) {
        // The pairs are split on capture: the first halves, 100 to 131, start at byte 604 and the
        // second halves, 200 to 231, at 732.
        player.effects.savedPairs[2 * i] = 100 + i;
        player.effects.savedPairs[2 * i + 1] = 200 + i;
    }
}

TEST(PlayerDataBlock, ACaptureKeepsTheUnwrittenBytesZeroAndAFailingPartStoresNothing) {
    ZKTest::PlayerTestCharacter player;
    Fill(player);
    GameDataPlayerTempData temp;
    ASSERT_TRUE(temp.CaptureFrom(&player, 3));
    EXPECT_EQ(temp.GetSourceKind(), 3);
    const zk_uint8* block = temp.GetBlock();
    // The face record starts at byte 200, so 362 and 363 are its last two bytes, zero although the
    // source has values there.
    for (zk_uint32 at : {22u, 23u, 362u, 363u}) EXPECT_EQ(block[at], 0) << at;
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[200], 0x80);
    EXPECT_EQ(Word(block, 604), 100u);
    EXPECT_EQ(Word(block, 732 + 4 * 31), 231u);

    // Whatever part fails, the holder keeps what it held.
    ZKTest::Bytes before(block, block + GameDataPlayerTempData::kBlockSize);
    for (int fail = 0; fail < 2; ++fail) {
        ZKTest::PlayerTestCharacter broken;
        Fill(broken);
        // The broken player is otherwise filled like the one already held. The extra currency
        // makes its block differ, so a partly stored capture could not pass unnoticed.
        broken.gameData.AddCurrency(55);
        if (fail == 0) broken.appearance.record.failWrite = true;  // the face model
        if (fail == 1) broken.effects.failSave = true;             // the special effects
        EXPECT_FALSE(temp.CaptureFrom(&broken, 2)) << fail;
        EXPECT_EQ(temp.GetSourceKind(), 3);
        EXPECT_EQ(0, std::memcmp(temp.GetBlock(), before.data(), before.size())) << fail;
        ZKIO::ZKMemoryOutputStream out(ZKKR::GetDefaultHeap(), 1024, true, 0);
        EXPECT_FALSE(GameDataPlayerTempData::WriteSection(out, &broken));
        // Nothing reaches the stream before the capture has succeeded, so no half section is left
        // behind.
        EXPECT_EQ(out.GetSize(), 0u);
    }
    GameDataPlayerTempData empty;
    EXPECT_FALSE(empty.CaptureFrom(nullptr, 1));
    EXPECT_FALSE(empty.IsValid());
}

TEST(PlayerDataBlock, TheHeldBlockComesBackWithItsCapsAndAtLeastOneHitPoint) {
    ZKTest::PlayerTestCharacter source;
    Fill(source);
    zk_uint8 block[GameDataPlayerTempData::kBlockSize];
    ASSERT_TRUE(GameDataPlayerTempData::Capture(&source, block));
    ZKUT::StoreLittleEndian32(block + 40, 0);              // hit points
    // One above the cap, so the player must end up with 999999999.
    ZKUT::StoreLittleEndian32(block + 28, 1000000000u);    // the spendable amount
    GameDataPlayerTempData temp;
    ZKTest::PlayerTestCharacter player;
    EXPECT_FALSE(temp.ApplyTo(&player, 0));  // nothing held
    ASSERT_TRUE(temp.Store(1, block));
    // A starting value of 30 is neither the stored 0 nor the expected 1, so the 1 can only come
    // from applying the block.
    player.SetVitals(30, 100);
    ASSERT_TRUE(temp.ApplyTo(&player, 0));
    EXPECT_EQ(player.GetVitalValue(), 1);
    EXPECT_EQ(player.gameData.GetCurrency(), 999999999u);
    EXPECT_EQ(player.effects.restoreKind, 1);
    // A block is held by now, so the missing player is the only cause of this refusal.
    EXPECT_FALSE(temp.ApplyTo(nullptr, 0));
}

}  // namespace PlayerDataBlockTest
