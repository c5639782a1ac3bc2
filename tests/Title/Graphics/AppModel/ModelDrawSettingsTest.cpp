/*
 * Checks how draw settings are filled from name prefixes, a row table, a bounding extent, a model
 * link record and an asset config entry. The tests build their input bytes by hand, run one apply
 * function on a fresh settings object or a read on the table, then compare fields. Where a source
 * leaves a field unset, the expected value is the default or the value set earlier. The row table
 * ties the tests together: it can be filled row by row or read from a param table image, and a
 * lookup that misses falls back to row 0.
 */
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ModelDrawSettingsTest {

using namespace ModelDrawSettingsRules;
using ZKTest::Bytes;

// Stores the low byte first, so 300 becomes 0x2C then 0x01. The buffer must already reach past at
// + 1, because indexing does not grow it.
void PutU16(Bytes& b, zk_size_t at, zk_uint16 v) {
    b[at] = static_cast<zk_uint8>(v);
    b[at + 1] = static_cast<zk_uint8>(v >> 8);
}
void PutU32(Bytes& b, zk_size_t at, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(v >> (8 * i));
}

// Builds a row of seven consecutive values, so an expected number also tells which column it came
// from. Columns 0 to 3 are the lod distances, 4 the draw distance, 5 the shadow distance and 6 the
// velocity distance: Row(100) gives a shadow distance of 105.
ModelLinkLodRow Row(zk_uint16 base) {
    ModelLinkLodRow row;
    for (int i = 0; i < 7; ++i) row.values[i] = static_cast<zk_uint16>(base + i);
    return row;
}

TEST(ModelDrawSettingsTest, NamePrefixesPickLodRowsThatFallBackToRowZero) {
    struct Case {
        const char16_t* name;
        zk_int32 row;
    };
    // The match is case sensitive and needs the underscore: "hr_lower" and a bare "HR" both end at
    // row 0.
    const Case cases[] = {{u"AM_M_1000", 200}, {u"LG_x", 200}, {u"HR_F_1", 211}, {u"FG_a", 211},
                          {u"WP_a", 221},      {u"AS_a", 221}, {u"hr_lower", 0}, {u"HR", 0}, {u"c0000", 0}};
    for (const Case& c : cases) EXPECT_EQ(LodRowIdForName(c.name), c.row);

    ModelLinkLodTable table;
    // With no rows there is no row 0 to fall back to, so the result is null. A caller may
    // dereference Find without a check only once row 0 is set.
    EXPECT_EQ(table.Find(211), nullptr);
    table.SetRow(0, Row(1));
    ModelDrawSettings settings;
    // Row 211 is not in the table yet, so row 0 is applied and its last column, 1 + 6, becomes the
    // velocity distance.
    ApplyLodRow(settings, *table.Find(LodRowIdForName(u"HR_F_1")));
    EXPECT_EQ(settings.lodDistances[0], 1);
    EXPECT_EQ(settings.velocityDistance, 7);
    table.SetRow(211, Row(100));
    ApplyLodRow(settings, *table.Find(LodRowIdForName(u"HR_F_1")));
    EXPECT_EQ(settings.lodDistances[0], 100);
    EXPECT_EQ(settings.drawDistance, 104);
    EXPECT_EQ(settings.shadowDistance, 105);
    EXPECT_EQ(settings.velocityDistance, 106);
}

TEST(ModelDrawSettingsTest, ComputedDistancesHaveAFloorOfTenAndKeepSetValues) {
    ModelDrawSettings tiny;
    ApplyComputedDistances(tiny, 0.1f, true);
    EXPECT_EQ(tiny.drawDistance, 10);  // 0.1 / 0.0295 is 3
    EXPECT_EQ(tiny.shadowDistance, 10);
    ModelDrawSettings large;
    // A distance that is already nonzero must survive, while the draw distance, still 0, is
    // computed.
    large.shadowDistance = 77;
    ApplyComputedDistances(large, 10.0f, true);
    // 10 / 0.0295 is about 338.98, and the fraction is dropped rather than rounded.
    EXPECT_EQ(large.drawDistance, 338);
    EXPECT_EQ(large.shadowDistance, 77);
    ModelDrawSettings noMeshes;
    // When the last argument is false nothing is computed, not even the floor of ten, so the
    // distance stays 0.
    ApplyComputedDistances(noMeshes, 10.0f, false);
    EXPECT_EQ(noMeshes.drawDistance, 0);
    // A huge extent saturates instead of wrapping round to a short distance.
    ModelDrawSettings huge;
    ApplyComputedDistances(huge, 1.0e9f, true);
    EXPECT_EQ(huge.drawDistance, 65535);
}

TEST(ModelDrawSettingsTest, ModelLinkRecordSetsDistancesAndFlags) {
    Bytes record(30, 0);
    PutU16(record, 0, 300);
    PutU16(record, 4, 11);
    PutU16(record, 8, 33);
    // This row id takes effect only when a table is passed. The first call passes null, so the
    // distances stored at bytes 4 and 8 are used instead.
    PutU32(record, 12, 211);
    record[20] = 4;
    record[21] = 9;
    record[23] = 1;
    record[28] = 1;
    const float bias = 0.5f;
    // The float is copied bytewise because the record is a plain byte buffer, which avoids reading
    // or writing it through a float pointer.
    std::memcpy(&record[24], &bias, 4);
    ModelDrawSettings settings;
    ApplyModelLinkRecord(settings, record.data(), nullptr);
    EXPECT_EQ(settings.drawDistance, 300);
    EXPECT_EQ(settings.lodDistances[0], 11);
    EXPECT_EQ(settings.lodDistances[1], 40);  // zero keeps the default
    EXPECT_EQ(settings.lodDistances[2], 33);
    EXPECT_EQ(settings.drawType, 4);
    EXPECT_EQ(settings.castsNoShadow, 1);
    EXPECT_EQ(settings.receivesNoShadow, 0);
    EXPECT_EQ(settings.noSecondTarget, 1);
    EXPECT_EQ(settings.sky, 1);
    EXPECT_EQ(settings.sortDepthBias, 0.5f);
    // With the table, the row named at 12 gives the four lod distances only.
    ModelLinkLodTable table;
    table.SetRow(211, Row(500));
    ModelDrawSettings withTable;
    ApplyModelLinkRecord(withTable, record.data(), &table);
    // Row(500) holds 503 in column 3. Its column 5 holds 505, but the shadow distance below stays
    // 0 because this path takes no more than the lod columns.
    EXPECT_EQ(withTable.lodDistances[3], 503);
    EXPECT_EQ(withTable.shadowDistance, 0);
}

TEST(ModelDrawSettingsTest, AssetConfigEntryOfKindTwoSetsTheWholeRecord) {
    Bytes settingsBytes(40, 0);  // entry bytes 16 to 55
    // Turns an offset within the entry into an index in this buffer, which starts at entry byte
    // 16. Offset 55 becomes 39, the last valid index.
    const auto at = [](int offset) { return offset - 16; };
    PutU16(settingsBytes, at(16), 250);
    PutU16(settingsBytes, at(22), 44);
    PutU16(settingsBytes, at(28), 200);
    // If the row id were read as 32 bits, this 1 would turn 200 into 65736 and the lookup of row
    // 200 further down would miss.
    settingsBytes[at(30)] = 1;  // beside the 16-bit row id
    settingsBytes[at(36)] = 3;
    settingsBytes[at(44)] = 2;
    PutU16(settingsBytes, at(50), 60);
    settingsBytes[at(52)] = 9;
    settingsBytes[at(55)] = 1;
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"m/a.sib", 2, settingsBytes});
    // Same bytes as the first entry under another kind, so a difference in the outcome can come
    // only from the kind.
    spec.entries.push_back({u"m/b.sib", 1, settingsBytes});
    const Bytes file = ZKTest::WriteAcbFile(spec);
    AssetConfigData data;
    ASSERT_TRUE(data.Load(file.data(), file.size()));

    ModelDrawSettings settings;
    // The entry is stored as "m/a.sib" but found by its file name alone.
    ApplyAssetConfigEntry(settings, *data.FindEntry(u"a.sib"), nullptr);
    EXPECT_EQ(settings.drawDistance, 250);
    // Entry bytes 20 and 21 were left zero, so the default of 20 remains.
    EXPECT_EQ(settings.lodDistances[0], 20);
    EXPECT_EQ(settings.lodDistances[1], 44);
    EXPECT_EQ(settings.renderItemFlag, 1);
    EXPECT_EQ(settings.drawType, 3);
    EXPECT_EQ(settings.sky, 1);
    EXPECT_EQ(settings.cheapDistance, 60);
    EXPECT_EQ(settings.copiedValue, 9);
    EXPECT_EQ(settings.reflectionFlags[1], 1);
    // With the table the row named at 28 gives all seven values; the entry's draw distance wins.
    ModelLinkLodTable table;
    table.SetRow(200, Row(70));
    ModelDrawSettings withTable;
    ApplyAssetConfigEntry(withTable, *data.FindEntry(u"a.sib"), &table);
    // The row's 71 replaces the 44 stored in the entry itself, whereas the draw distance below
    // keeps 250 over the row's 74.
    EXPECT_EQ(withTable.lodDistances[1], 71);
    EXPECT_EQ(withTable.shadowDistance, 75);
    EXPECT_EQ(withTable.velocityDistance, 76);
    EXPECT_EQ(withTable.drawDistance, 250);
    // Another kind changes nothing.
    ModelDrawSettings other;
    ApplyAssetConfigEntry(other, *data.FindEntry(u"b.sib"), nullptr);
    EXPECT_EQ(other.drawDistance, 0);
    EXPECT_EQ(other.cheapDistance, 0);
}

TEST(ModelDrawSettingsTest, LodParamTableRowsAreReadWithinTheImage) {
    auto row = [](zk_uint32 id, zk_size_t bytes) {
        ZKTest::ParamTableRow r;
        r.id = id;
        // Writes 16-bit values low byte first: even bytes hold id, id + 1 and so on, odd bytes
        // hold 0. The values must stay below 256, which holds here since row 211 ends at 217.
        for (zk_size_t i = 0; i < bytes; ++i) r.data.push_back(static_cast<zk_uint8>(i % 2 == 0 ? id + i / 2 : 0));
        return r;
    };
    ZKTest::ParamTableDescription description;
    description.rows = {row(0, 14), row(211, 14)};
    ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    ModelLinkLodTable table;
    ASSERT_TRUE(table.ReadParamTable(image.data(), image.size()));
    ASSERT_EQ(table.GetRowCount(), 2u);
    ASSERT_NE(table.Find(211), nullptr);
    for (int v = 0; v < 7; ++v) EXPECT_EQ(table.Find(211)->values[v], 211 + v) << v;

    // The last row's data ends with the file after three values: that row alone is left out.
    description.rows = {row(0, 14), row(211, 6)};
    image = ZKTest::WriteParamTable(description).bytes;
    // Reads into the same table on purpose: the count of 1 below shows that the complete row 211
    // from the first read is gone.
    ASSERT_TRUE(table.ReadParamTable(image.data(), image.size()));
    EXPECT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.Find(211)->values[0], 0);  // falls back to row 0

    // No table at all: no rows, so nothing stays from an earlier read.
    const ZKTest::Bytes junk(20, 0xFF);
    EXPECT_FALSE(table.ReadParamTable(junk.data(), junk.size()));
    // Even the row 0 fallback is gone after the failed read, so a caller must be ready for null
    // again.
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_FALSE(table.ReadParamTable(nullptr, 0));
}

}  // namespace ModelDrawSettingsTest
