/*
 * Loads small RPC settings files built in memory and checks the table made from them: lookup by
 * name and index, clamped values with a changed flag, and curves that turn a value into a
 * parameter. SetValue raises the flag, a parameter's Update recomputes only while it is up, and
 * ClearChanged lowers it, so a clear belongs after the parameters were updated. Load takes over
 * the heap block it is given and frees it when it refuses the file. The last test covers an index
 * check that panics.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"

#include <gtest/gtest.h>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/FMOD/LYFmodDataDefine.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYParameter.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/SoundDataFileWriter.h"

namespace LYRpcTableTest {

namespace W = SoundDataFileWriter;
using ZKLY::LYFmodDataDefine::ReadU32;

// Each setting is a name, its start value and its lower and upper limit. Group 0 has one curve
// through (0, 0) and (1, 10); group 1 has two, the first without points.
std::vector<uint8_t> TwoGroups() {
    return W::WriteRpcSettings({{"wind", 0.5f, 0.0f, 2.0f}, {"rain", 0.0f, -1.0f, 1.0f}},
                               {{{1, 7, {{0, 0}, {1, 10}}}}, {{0, 2, {}}, {1, 3, {{0, 5}}}}});
}

TEST(LYRpcTableTest, LoadBuildsEntriesThatClampAndMarkChanges) {
    ZKLY::LYRpcTable table;
    EXPECT_EQ(table.Load(W::ToHeapBlock(TwoGroups())), 2u);
    EXPECT_EQ(table.FindId("rain"), 1u);
    EXPECT_EQ(table.FindId("snow"), ZKLY::LYRpcTable::kAbsent);
    EXPECT_EQ(table.FindId(nullptr), 0xFFFFu);
    ZKLY::LYRpcEntry* wind = table.FindEntry(0);
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->value, 0.5f);
    // A freshly loaded entry counts as changed, so the first update after loading is not skipped.
    EXPECT_EQ(wind->changed, 1);
    EXPECT_EQ(table.FindEntry(5), nullptr);

    table.ClearChanged();
    table.SetValue(0, 0.5f);  // equal: the flag stays clear
    EXPECT_EQ(wind->changed, 0);
    table.SetValue(0, 9.0f);
    EXPECT_FLOAT_EQ(wind->value, 2.0f);
    EXPECT_EQ(wind->changed, 1);
    // 0xFFFF is what FindId gives for an unknown name, so passing such an id on changes nothing.
    table.SetValue(0xFFFF, 1.0f);
    EXPECT_FLOAT_EQ(wind->value, 2.0f);

    ASSERT_EQ(table.GetCurveGroupCount(), 2u);
    const zk_uint8* curve = table.GetCurve(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve[3], 7);
    struct Case {
        float x, y;
    };
    // Below the first point the line is carried on, -1 * 10 = -10; past the last point its value
    // is held, so 2 gives 10 and not 20.
    for (Case c : {Case{-1, -10}, Case{0.25f, 2.5f}, Case{1, 10}, Case{2, 10}}) {
        EXPECT_FLOAT_EQ(ZKLY::LYRpcTable::Evaluate(curve, c.x), c.y) << c.x;
    }
    // A group uses its first curve; a curve without points gives 1.0.
    EXPECT_FLOAT_EQ(ZKLY::LYRpcTable::Evaluate(table.GetCurve(1), 4.0f), 1.0f);
    EXPECT_EQ(table.GetCurve(2), nullptr);
}

TEST(LYRpcTableTest, ParametersFollowTheirOwnEntryOnlyWhenItChanged) {
    ZKLY::LYRpcTable table;
    ASSERT_EQ(table.Load(W::ToHeapBlock(TwoGroups())), 2u);
    ZKLY::LYRpcEntry* wind = table.FindEntry(0);
    ZKLY::LYRPCParameter rpc(table.GetCurve(0), wind);
    ZKLY::LYFixedParameter fixed(0.25f);
    EXPECT_FLOAT_EQ(rpc.GetValue(), 5.0f);
    EXPECT_EQ(rpc.GetCurveKind(), 7);
    EXPECT_TRUE(rpc.IsDrivenBy(wind));
    EXPECT_FALSE(rpc.IsDrivenBy(table.FindEntry(1)));
    EXPECT_FALSE(fixed.IsDrivenBy(wind));
    EXPECT_EQ(fixed.GetCurveKind(), 0);

    table.ClearChanged();
    wind->value = 1.0f;  // not through SetValue: the flag stays clear
    EXPECT_FALSE(rpc.Update(0));
    EXPECT_FLOAT_EQ(rpc.GetValue(), 5.0f);
    // The curve has slope 10, so 0.1 gives 1.0; the 1.0 written past the flag would have given 10.
    table.SetValue(0, 0.1f);
    EXPECT_TRUE(rpc.Update(0));
    EXPECT_FLOAT_EQ(rpc.GetValue(), 1.0f);
    EXPECT_FALSE(fixed.Update(0));
    EXPECT_FLOAT_EQ(fixed.GetValue(), 0.25f);
}

TEST(LYRpcTableTest, OffsetsAreRebasedToTheirHeader) {
    std::vector<uint8_t> bytes = TwoGroups();
    uint32_t section = ReadU32(bytes.data() + 8);
    uint32_t settingsInFile = ReadU32(bytes.data() + section + 8);
    void* block = W::ToHeapBlock(bytes);
    zk_uint8* file = static_cast<zk_uint8*>(block);
    // The rebase works inside the block and takes no ownership, which is why this test frees the
    // block itself.
    ASSERT_TRUE(ZKLY::LYFmodDataDefine::RebaseRpcSettings(file, ZKKR::GetDefaultHeap()->GetBlockSize(block)));
    EXPECT_EQ(ReadU32(file + 8), section);  // the file header is at 0
    EXPECT_EQ(ReadU32(file + section + 8), settingsInFile - section);
    EXPECT_EQ(ReadU32(file + section + 12), 0u);  // the empty second list stays 0
    ZKKR::GetDefaultHeap()->Free(block);
}

TEST(LYRpcTableTest, CorruptFilesAreRefusedAndFreed) {
    std::vector<uint8_t> good = TwoGroups();
    uint32_t section = ReadU32(good.data() + 8);
    uint32_t curves = ReadU32(good.data() + 12);
    // Writes the value low byte first over four bytes of a fresh copy, so a patched case differs
    // from the valid file in one word.
    auto patch = [&](uint32_t at, uint32_t value) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 4; ++i) bad[at + i] = uint8_t(value >> (8 * i));
        return bad;
    };
    const std::vector<std::vector<uint8_t>> corrupt = {
        patch(4, 0x00010001u),                       // wrong version
        patch(0, 0x4C594658u),                       // wrong tag
        patch(section, 0x01000000u),                 // count past the block
        patch(section + 8, 0x00FFFFF0u),             // offset past the end
        patch(curves + 4, ReadU32(good.data() + section + 8)),  // curve groups over the settings
        patch(ReadU32(good.data() + section + 8) + 16, 0x7FFFFFF0u),  // a name past the end
        std::vector<uint8_t>(good.begin(), good.begin() + 12),        // cut inside the header
        // Names over offset words, which rebasing would rewrite under them.
        patch(ReadU32(good.data() + section + 8) + 16, ReadU32(good.data() + section + 8) + 16),
        patch(ReadU32(good.data() + section + 8) + 36, curves + 4),
    };
    // Compared below while the table is still alive: the block must be gone when Load returns, not
    // when the table is destroyed.
    zk_uint32 before = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    for (size_t i = 0; i < corrupt.size(); ++i) {
        ZKLY::LYRpcTable table;
        EXPECT_EQ(table.Load(W::ToHeapBlock(corrupt[i])), 0u) << i;
        EXPECT_EQ(table.GetEntryCount(), 0u);
        EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), before) << i;
    }
}

TEST(LYRpcTableTest, AnIndexPastTheCountPanics) {
    // The mode is global, so it is saved here and put back at the end. Index 2 of 2 elements is
    // the first one out of range.
    zk_int32 saved = ZKKR::GetPanicMode();
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    const zk_uint8 header[8] = {};
    try {
        ZKLY::LYFmodDataDefine::Element(header, 8, 2, 2, 8, ZKLY::LYFmodDataDefine::kLineLevels);
        FAIL();
    } catch (const corvale2::ZKPanicException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid index(2).Array size is (2)"), std::string::npos);
    }
    ZKKR::SetPanicMode(saved);
}

}  // namespace LYRpcTableTest
