/*
 * Builds small light and fog rows in memory, feeds them to MapLightingData and checks which
 * records of the two tables change. Rows are routed by the index in their first byte, and a value
 * derived from that index shows which row reached which record. Records that no accepted row names
 * must keep the values they had after creation, 0.1 for light and 0 for fog, so those defaults
 * serve as proof that nothing was written.
 */
#include "Title/Source/Game/Map/MapLightingDataStandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MapLightRowWriter.h"

namespace MapLightingDataStandInTestDetail {

using ZKTest::MapLightRowWriter;

// GoogleTest constructs this fixture anew for each test, so both tables are created again and no
// test sees rows applied by another.
class MapLightingDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_lights.Create(GetSystemHeapAllocator()));
        m_lights.Bind();
        m_fog.Init(GetSystemHeapAllocator());
        ASSERT_TRUE(m_fog.Create());
    }

    // Rows of the given indices, each stride bytes, with the index in byte 0 and a marker value.
    static std::vector<zk_uint8> Rows(std::initializer_list<zk_uint8> indices, zk_size_t stride, bool fog) {
        std::vector<zk_uint8> bytes;
        for (zk_uint8 index : indices) {
            MapLightRowWriter row(stride);
            row.Byte(0, index);
            // The marker is 10 plus the index, so index 3 reads back as 13. In a fog row, bytes 21
            // and 22 are percentages (50 becomes 0.5) and colour bytes are divided by 255 (51
            // becomes 0.2).
            if (fog) row.Float(8, 10.0f + index).Byte(20, 0).Byte(21, 50).Byte(22, 25).Colour(4, 255, 0, 51, 255);
            else row.Float(64, 10.0f + index);
            bytes.insert(bytes.end(), row.Bytes().begin(), row.Bytes().end());
        }
        return bytes;
    }

    SceneLightRecordTable m_lights;
    SceneFogRecordTable m_fog;
};

TEST_F(MapLightingDataTest, LightRowsGoToTheRecordOfTheirIndex) {
    // Index 11 is the last one accepted; 12 and 255 are counted as skipped without failing the
    // section.
    const auto bytes = Rows({3, 11, 12, 255}, 72, false);
    MapLightingData::ApplyCounts counts;
    ASSERT_TRUE(MapLightingData::ApplySection({MapLightingData::kLightSection, bytes.data(), bytes.size(), 72},
                                              &m_lights, &m_fog, &counts));
    EXPECT_EQ(counts.applied, 2);
    EXPECT_EQ(counts.skipped, 2);
    EXPECT_FLOAT_EQ(m_lights.Get(3)->mapValue, 13.0f);
    EXPECT_FLOAT_EQ(m_lights.Get(11)->mapValue, 21.0f);
    EXPECT_FLOAT_EQ(m_lights.Get(0)->mapValue, 0.1f);
}

TEST_F(MapLightingDataTest, FogRowsGoToRecordsOneToEleven) {
    // Unlike light rows, a fog row for index 0 is skipped, so record 0 keeps its distance of 0.
    const auto bytes = Rows({0, 1, 11, 12}, MapLightingData::kFogRowSize, true);
    MapLightingData::ApplyCounts counts;
    ASSERT_TRUE(MapLightingData::ApplySection(
        {MapLightingData::kFogSection, bytes.data(), bytes.size(), MapLightingData::kFogRowSize}, &m_lights, &m_fog,
        &counts));
    EXPECT_EQ(counts.applied, 2);
    EXPECT_EQ(counts.skipped, 2);
    EXPECT_FLOAT_EQ(m_fog.Get(0)->distance, 0.0f);
    const SceneFogRecord& one = *m_fog.Get(1);
    EXPECT_FLOAT_EQ(one.distance, 11.0f);
    EXPECT_EQ(one.attenuateUpward, 0);
    EXPECT_FLOAT_EQ(one.alpha, 0.5f);
    EXPECT_FLOAT_EQ(one.contrast, 0.25f);
    EXPECT_FLOAT_EQ(one.colour.z, 0.2f);
    EXPECT_FLOAT_EQ(one.colour.w, 1.0f);
    EXPECT_FLOAT_EQ(m_fog.Get(11)->distance, 21.0f);
}

TEST_F(MapLightingDataTest, MalformedSectionsAreRefusedWhole) {
    // A stride of 68 just holds the float at offset 64. Both sections name record 1, which would
    // become 11 if a row slipped through.
    const auto light = Rows({1, 2}, 68, false);
    const auto fog = Rows({1, 2}, MapLightingData::kFogRowSize, true);
    struct Case {
        const char* name;
        MapLightingData::Section section;
    };
    // The partial case passes 135 bytes for two rows of 68: the first row is complete, yet it must
    // not be applied either.
    const Case cases[] = {
        {"stride below a light row", {MapLightingData::kLightSection, light.data(), light.size(), 34}},
        {"partial last row", {MapLightingData::kLightSection, light.data(), light.size() - 1, 68}},
        {"stride below a fog row", {MapLightingData::kFogSection, fog.data(), fog.size(), 1}},
        {"zero stride", {MapLightingData::kFogSection, fog.data(), fog.size(), 0}},
        {"no rows", {MapLightingData::kLightSection, nullptr, 68, 68}},
        {"unknown kind", {4, light.data(), light.size(), 68}},
    };
    for (const Case& c : cases) {
        // The counts pointer may be null.
        EXPECT_FALSE(MapLightingData::ApplySection(c.section, &m_lights, &m_fog, nullptr)) << c.name;
        EXPECT_FLOAT_EQ(m_lights.Get(1)->mapValue, 0.1f) << c.name;
        EXPECT_FLOAT_EQ(m_fog.Get(1)->distance, 0.0f) << c.name;
    }
    // Cascade settings are not lighting records' business.
    EXPECT_TRUE(MapLightingData::ApplySection({MapLightingData::kCascadeSection, light.data(), 5, 5}, &m_lights,
                                              &m_fog, nullptr));
}

TEST_F(MapLightingDataTest, LightNodesNeedARecordIndexInRange) {
    MapLightRowWriter node(SceneLightRecord::kMapLightNodeRowSize);
    node.Int(92, 1).NodeColour(25, 255, 255, 255, 7.0f);
    // Valid record indices run from 0 to 11, so 12 and -1 fall just outside either end.
    EXPECT_FALSE(MapLightingData::ApplyLightNode(&m_lights, 12, {}, node.Data(), node.Size()));
    EXPECT_FALSE(MapLightingData::ApplyLightNode(&m_lights, -1, {}, node.Data(), node.Size()));
    EXPECT_FALSE(MapLightingData::ApplyLightNode(nullptr, 0, {}, node.Data(), node.Size()));
    ASSERT_TRUE(MapLightingData::ApplyLightNode(&m_lights, 5, {}, node.Data(), node.Size()));
    EXPECT_FLOAT_EQ(m_lights.Get(5)->secondDiffuse.w, 7.0f);
}

}  // namespace MapLightingDataStandInTestDetail
