/*
 * Builds duck and stream marker blocks byte by byte and feeds them to their loaders, checking what
 * is read and what is refused. The helpers write well-formed blocks; the tests then alter a size,
 * an offset, a count or a length so that one thing no longer fits. Loading a duck table also
 * changes the caller's block, since channels are limited in place.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace LYDuckTableTest {

// A duck block in the parameter-file layout: first word the size, count at 10, byte 45 choosing
// whether the entries start at the offset at 4 or at the one at 48.
std::vector<zk_uint8> DuckBlock(zk_uint8 selector, zk_uint32 first,
                                const std::vector<std::pair<std::string, zk_uint32>>& entries) {
    // Each entry takes 32 bytes: the level at 0, the channel at 4 and the name from 8. The zero
    // fill terminates the name, so it has to stay under 24 characters. Two entries from offset 64
    // make 128 bytes.
    std::vector<zk_uint8> block(first + 32 * entries.size(), 0);
    auto put32 = [&](zk_uint32 at, zk_uint32 v) { std::memcpy(block.data() + at, &v, 4); };
    put32(0, static_cast<zk_uint32>(block.size()));
    zk_uint16 count = static_cast<zk_uint16>(entries.size());
    std::memcpy(block.data() + 10, &count, 2);
    block[45] = selector;
    put32(selector < 3 ? 4 : 48, first);
    // The other offset points nowhere useful, so reading the wrong one shows.
    put32(selector < 3 ? 48 : 4, 0x7FFFFFF0u);
    for (size_t i = 0; i < entries.size(); ++i) {
        zk_uint32 at = first + static_cast<zk_uint32>(i) * 32;
        // Levels run 50, 51 and so on, which shows which entry a lookup returned.
        float level = 50.0f + static_cast<float>(i);
        std::memcpy(block.data() + at, &level, 4);
        put32(at + 4, entries[i].second);
        std::memcpy(block.data() + at + 8, entries[i].first.data(), entries[i].first.size());
    }
    return block;
}

TEST(LYDuckTable, ReadsItsEntriesFromTheOffsetTheSelectorChoosesAndLimitsChannels) {
    for (zk_uint8 selector : {zk_uint8(0), zk_uint8(3)}) {
        std::vector<zk_uint8> block = DuckBlock(selector, 64, {{"sfx/a", 2}, {"sfx/b", 7}});
        ZKLY::LYDuckTable table;
        ASSERT_TRUE(table.Load(block.data(), static_cast<zk_uint32>(block.size()))) << int(selector);
        ASSERT_EQ(table.GetCount(), 2u);
        const ZKLY::LYDuckRecord* b = table.Find("sfx/b");
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->level, 51.0f);
        EXPECT_EQ(b->channel, 5u);
        zk_uint32 inBlock;
        // 64 + 32 + 4 is the channel word of the second entry, written as 7.
        std::memcpy(&inBlock, block.data() + 64 + 32 + 4, 4);
        EXPECT_EQ(inBlock, 5u) << "limited in the block itself";
        EXPECT_EQ(table.Find("sfx/a")->channel, 2u);
        EXPECT_EQ(table.Find("sfx/c"), nullptr);
    }
}

TEST(LYDuckTable, RefusesABlockWhoseWordOrEntriesDoNotFit) {
    ZKLY::LYDuckTable table;
    std::vector<zk_uint8> block = DuckBlock(0, 64, {{"sfx/a", 1}});
    // Only the stated size grows, not the buffer, so the loader has to compare it with the first
    // word before reading further.
    EXPECT_FALSE(table.Load(block.data(), static_cast<zk_uint32>(block.size()) + 4)) << "first word differs";
    std::vector<zk_uint8> empty = DuckBlock(0, 64, {});
    // With no entries the offset 64 equals the block size, and that is still accepted.
    EXPECT_TRUE(table.Load(empty.data(), static_cast<zk_uint32>(empty.size())));
    EXPECT_EQ(table.GetCount(), 0u);
    // An offset or count that runs past the block.
    for (zk_uint32 first : {40u, 0xFFFFFFF0u}) {
        std::vector<zk_uint8> shifted = DuckBlock(0, 64, {{"sfx/a", 1}});
        std::memcpy(shifted.data() + 4, &first, 4);
        // Offset 40 alone would fit, as 40 + 32 is 72 of 96 bytes, so the count is raised to 3 and
        // the end moves to 136. The huge offset needs one entry only: adding 32 in 32 bits wraps
        // to 16, which a plain comparison would let through.
        if (first == 40u) {
            zk_uint16 many = 3;
            std::memcpy(shifted.data() + 10, &many, 2);
        }
        EXPECT_FALSE(table.Load(shifted.data(), static_cast<zk_uint32>(shifted.size()))) << first;
        EXPECT_EQ(table.GetCount(), 0u);
    }
    std::vector<zk_uint8> tiny(8, 0);
    // The first word agrees with the size, so the refusal comes from the block being too short to
    // hold its count at byte 10.
    tiny[0] = 8;
    EXPECT_FALSE(table.Load(tiny.data(), 8));
}

std::vector<zk_uint8> MarkerBlock(const char* tag, const std::vector<std::pair<std::string, zk_uint32>>& markers) {
    // The tag is at 0 and the count at 8. Each marker follows as a length, the name without a
    // terminator, and a value, so "loop" takes 12 bytes.
    std::vector<zk_uint8> block(12, 0);
    std::memcpy(block.data(), tag, 4);
    zk_uint32 count = static_cast<zk_uint32>(markers.size());
    std::memcpy(block.data() + 8, &count, 4);
    for (const auto& marker : markers) {
        zk_uint32 length = static_cast<zk_uint32>(marker.first.size());
        block.insert(block.end(), reinterpret_cast<zk_uint8*>(&length), reinterpret_cast<zk_uint8*>(&length) + 4);
        block.insert(block.end(), marker.first.begin(), marker.first.end());
        zk_uint32 value = marker.second;
        block.insert(block.end(), reinterpret_cast<zk_uint8*>(&value), reinterpret_cast<zk_uint8*>(&value) + 4);
    }
    return block;
}

TEST(LYStreamMarkers, ReadOnlyAfterTheTagAndNeverPastTheBlock) {
    std::vector<ZKLY::LYStreamMarker> markers;
    std::vector<zk_uint8> good = MarkerBlock("LWYL", {{"loop", 100}, {"", 7}, {"end", 900}});
    ASSERT_TRUE(ZKLY::LYReadStreamMarkers(good.data(), static_cast<zk_uint32>(good.size()), markers));
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].name, "loop");
    EXPECT_EQ(markers[2].value, 900u);

    markers.clear();
    std::vector<zk_uint8> untagged = MarkerBlock("LWYX", {{"loop", 100}});
    // A different tag is no error: the call succeeds and gives no markers.
    EXPECT_TRUE(ZKLY::LYReadStreamMarkers(untagged.data(), static_cast<zk_uint32>(untagged.size()), markers));
    EXPECT_TRUE(markers.empty());
    // Cut anywhere inside the markers, or claiming more than it holds: no marker at all.
    for (zk_uint32 cut = 13; cut < good.size(); cut += 3) {
        EXPECT_FALSE(ZKLY::LYReadStreamMarkers(good.data(), cut, markers)) << cut;
        // The block is 43 bytes and "loop" ends at 24, so cuts from 25 on hold a whole marker; it
        // must not be kept either.
        EXPECT_TRUE(markers.empty());
    }
    std::vector<zk_uint8> lying = MarkerBlock("LWYL", {{"a", 1}});
    zk_uint32 length = 0xFFFFFFFFu;
    // Byte 12 is the first name's length. Added to a 32-bit position, this value would wrap.
    std::memcpy(lying.data() + 12, &length, 4);
    EXPECT_FALSE(ZKLY::LYReadStreamMarkers(lying.data(), static_cast<zk_uint32>(lying.size()), markers));
}

}  // namespace LYDuckTableTest
