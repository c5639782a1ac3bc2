// The collision components that read the hit-group row (brightness, material slots) and the
// connect component that follows the layout's connect parts.
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"
#include "Title/Source/Game/Map/Hit/MapHitMaterialSlotComponent.h"

#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapHitComponentsTest {
using namespace EventFlagsTestSupport;

// A HitGroupParam table of one row (id 7): brightness bytes 5 and 9, slot s variant v holding
// 100 + 4 * s + v; a second row (id 8) of two bytes only.
struct HitGroupTable {
    HitGroupTable() {
        ZKTest::ParamTableDescription description;
        ZKTest::ParamTableRow row;
        row.id = 7;
        row.data.assign(68, 0);
        row.data[0] = 5;
        row.data[1] = 9;
        for (zk_int32 i = 0; i < 64; ++i) row.data[4 + i] = static_cast<zk_uint8>(100 + i);
        description.rows.push_back(row);
        ZKTest::ParamTableRow shortRow;
        shortRow.id = 8;
        shortRow.data = {5, 9};
        description.rows.push_back(shortRow);
        image = ZKTest::WriteParamTable(description).bytes;
        table = ParamTable(image.data(), image.size());
    }
    const void* Row(zk_uint32 id) const { return table.GetRowById(id).data; }
    zk_size_t Bytes(zk_uint32 id) const { return table.GetRowBytes(Row(id)); }
    ZKTest::Bytes image;
    ParamTable table;
};

TEST(MapHitRowComponents, BrightnessTakesRowByteZeroAtAttachAndModesZeroAndOneOnly) {
    HitGroupTable rows;
    MapEntity entity;
    auto* brightness = new (ZKKR::GetDefaultHeap()) MapHitBrightnessComponent(rows.Row(7), rows.Bytes(7));
    EXPECT_EQ(brightness->GetBrightness(), 0);
    entity.AddComponent(brightness);
    EXPECT_EQ(brightness->GetBrightness(), 5);
    brightness->SetMode(1);
    EXPECT_EQ(brightness->GetBrightness(), 9);
    brightness->SetMode(2);
    brightness->SetMode(-1);
    EXPECT_EQ(brightness->GetBrightness(), 9);
    brightness->SetMode(0);
    EXPECT_EQ(brightness->GetBrightness(), 5);
    // Without a row every mode reads 0.
    MapHitBrightnessComponent bare;
    bare.SetMode(1);
    EXPECT_EQ(bare.GetBrightness(), 0);
}

TEST(MapHitRowComponents, SlotsResolveOnlyIdsTwoFortyToTwoFiftyFiveAndVariantsZeroToThree) {
    HitGroupTable rows;
    MapEntity entity;
    auto* slots = new (ZKKR::GetDefaultHeap()) MapHitMaterialSlotComponent(rows.Row(7), rows.Bytes(7));
    entity.AddComponent(slots);
    struct Case {
        zk_int32 id, variant, material;
    };
    for (const Case& c : {Case{240, 0, 100}, Case{240, 3, 103}, Case{255, 0, 160}, Case{255, 3, 163},
                          Case{239, 0, 0}, Case{240, 4, 0}, Case{240, -1, 0}, Case{256, 0, 0}})
        EXPECT_EQ(slots->GetSlotMaterial(c.id, c.variant), c.material) << c.id << " " << c.variant;
    // Variant 0 is current at attach; a switch changes only its slot; other ids stand as they are.
    EXPECT_EQ(slots->Resolve(241), 104);
    slots->SetSlotVariant(241, 2);
    slots->SetSlotVariant(242, 4);
    EXPECT_EQ(slots->Resolve(241), 106);
    EXPECT_EQ(slots->Resolve(242), 108);
    EXPECT_EQ(slots->Resolve(17), 17);
    // A row too short for the table reads as no table.
    MapHitMaterialSlotComponent shortRow(rows.Row(8), rows.Bytes(8));
    shortRow.OnAttached();
    EXPECT_EQ(shortRow.GetSlotMaterial(240, 0), 0);
    EXPECT_EQ(shortRow.Resolve(255), 0);
}

// A game in play (map index 1 is m10_18) with a layout of collision 0 and its connect parts.
class MapHitConnectTest : public EventFlagsTest {
protected:
    struct Connect {
        zk_int32 collision;
        zk_int8 aa, bb;
        zk_uint32 flagId, expected, floorGroup;
    };
    void Load(const std::vector<Connect>& connects) {
        ZKTest::MsbLayoutSpec description;
        description.models.push_back(ZKTest::MsbModel(u"h0100B0", 3, 0));
        ZKTest::MsbPartSpec hit = ZKTest::MsbPart(u"h0100B0_0000", 3, 0, 0);
        hit.typeData = ZKTest::MsbCollisionData({});
        description.parts.push_back(hit);
        hit = ZKTest::MsbPart(u"h0100B0_0001", 3, 1, 0);
        hit.typeData = ZKTest::MsbCollisionData({});
        description.parts.push_back(hit);
        for (zk_size_t i = 0; i < connects.size(); ++i) {
            const Connect& c = connects[i];
            ZKTest::MsbPartSpec part =
                ZKTest::MsbPart(u"h0100B0_c" + std::u16string(1, u'a' + static_cast<char16_t>(i)), 5,
                                static_cast<zk_int16>(i), 0);
            part.typeData = ZKTest::MsbConnectData(c.collision, c.aa, c.bb, 0, 0);
            part.typeData.resize(16, 0);
            ZKUT::StoreLittleEndian32(part.typeData.data() + 8, c.flagId);
            ZKUT::StoreLittleEndian32(part.typeData.data() + 12, c.expected);
            part.floorGroups[0] = 1u << c.floorGroup;
            description.parts.push_back(part);
        }
        bytes = ZKTest::WriteMsb(description).bytes;
        ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
    }
    MapGroupMask Collected(const MapHitConnectComponent& connect, zk_int32 area) {
        MapGroupMask masks[3];
        connect.CollectConnectMasks(masks, 3);
        return masks[area];
    }

    ZKTest::Bytes bytes;
    MapAreaCtrl area;
    MsbData msb{ZKKR::GetDefaultHeap()};
    MapAreaLayout layout{ZKKR::GetDefaultHeap(), &area};
};

TEST_F(MapHitConnectTest, FlagsEnableConnectionsAndOnlyLoadedMapsOfOtherCollisionsStayOut) {
    constexpr zk_uint32 kFlag = 118000081;
    // The flag lives in the block of map m10_18.
    flags->OnAreaLoaded(kMap10_18);
    ASSERT_FALSE(flags->GetFlag(kFlag));
    // Map m10_18 (index 1): no flag, then the flag expected set; m11_99 is not known; the last
    // belongs to another collision.
    Load({{0, 10, 18, 0, 1, 1}, {0, 10, 18, kFlag, 1, 2}, {0, 11, 99, 0, 0, 3}, {1, 10, 18, 0, 0, 4}});
    MapHitConnectComponent connect(nullptr, &layout, layout.GetPart(3, 0), maps);
    ASSERT_EQ(connect.GetConnectionCount(), 3);
    EXPECT_EQ(connect.GetConnection(0)->GetAreaIndex(), 1);
    EXPECT_EQ(connect.GetConnection(2)->GetAreaIndex(), MapHitConnectComponent::kNoArea);
    EXPECT_EQ(Collected(connect, 1), MapGroupMask::Bit(1));
    EXPECT_TRUE(Collected(connect, 0).IsZero());

    ASSERT_TRUE(flags->SetEventFlag(kFlag, true));
    EXPECT_FALSE(connect.GetConnection(1)->IsDisabled());
    EXPECT_EQ(Collected(connect, 1), MapGroupMask::Bit(1) | MapGroupMask::Bit(2));
    ASSERT_TRUE(flags->SetEventFlag(kFlag, false));
    EXPECT_TRUE(connect.GetConnection(1)->IsDisabled());
    EXPECT_FALSE(connect.GetConnection(0)->IsDisabled());
    EXPECT_EQ(connect.GetConnection(0)->GetMask(), MapGroupMask::Bit(1));
    // An entry count that leaves the area out adds nothing.
    MapGroupMask one[1];
    connect.CollectConnectMasks(one, 1);
    EXPECT_TRUE(one[0].IsZero());
}

TEST_F(MapHitConnectTest, NoConnectPartOrNoMapManagerLeavesNothingToCollect) {
    Load({{1, 10, 18, 0, 0, 1}});
    MapHitConnectComponent none(nullptr, &layout, layout.GetPart(3, 0), maps);
    EXPECT_EQ(none.GetConnectionCount(), 0);
    EXPECT_TRUE(Collected(none, 1).IsZero());
    MapHitConnectComponent unmanaged(nullptr, &layout, layout.GetPart(3, 1), nullptr);
    ASSERT_EQ(unmanaged.GetConnectionCount(), 1);
    EXPECT_EQ(unmanaged.GetConnection(0)->GetAreaIndex(), MapHitConnectComponent::kNoArea);
    EXPECT_TRUE(Collected(unmanaged, 0).IsZero());
}

TEST_F(MapHitConnectTest, TheMapManagerLetsAFloorsConnectionsAddTheirAreasGroups) {
    // One connection to m10_02 (map index 0), one to m10_18 (index 1), both within the world
    // list's areas; none reaches the areas past them.
    Load({{0, 10, 2, 0, 0, 5}, {0, 10, 18, 0, 0, 6}});
    MapEntity floor, plain;
    floor.AddComponent(new (ZKKR::GetDefaultHeap())
                           MapHitConnectComponent(nullptr, &layout, layout.GetPart(3, 0), maps));
    ASSERT_EQ(maps->GetAreaCount(), EventFlagManager::kMapIndexCount);
    MapGroupMask masks[42];
    masks[0] = MapGroupMask::Bit(9);
    maps->ConnectFloorGroups(&floor, masks);
    EXPECT_EQ(masks[0], MapGroupMask::Bit(9) | MapGroupMask::Bit(5));
    EXPECT_EQ(masks[1], MapGroupMask::Bit(6));
    EXPECT_TRUE(masks[2].IsZero());
    // A floor without connections, no floor and no array change nothing.
    maps->ConnectFloorGroups(&plain, masks);
    maps->ConnectFloorGroups(nullptr, masks);
    maps->ConnectFloorGroups(&floor, nullptr);
    EXPECT_EQ(masks[0], MapGroupMask::Bit(9) | MapGroupMask::Bit(5));
}

}  // namespace MapHitComponentsTest
