// An area's disguise offer: which kinds its AreaParam row and its placed objects back, how a kind
// is drawn in each chameleon mode, and the taking and giving back of the kinds' objects.
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace MapChameleonAreaDataTest {

// An AreaParam row with the chameleon fields (the object ids of kinds 0-2, their weights, the
// reserved flag and the placements).
struct Row {
    // A zeroed row of exactly kRowBytes, the smallest size the tests see Build accept. The setters
    // write into it in place and return the row, so a test can chain the few fields it needs and
    // leave the rest zero.
    std::vector<zk_uint8> bytes = std::vector<zk_uint8>(MapChameleonAreaData::kRowBytes, 0);
    Row& Id(zk_int32 kind, zk_int32 id) {
        std::memcpy(&bytes[MapChameleonAreaData::kObjectIdsAt + 4 * kind], &id, 4);
        return *this;
    }
    // One byte per kind at 41 to 43, directly after the reserved flag at 40.
    Row& Weights(zk_uint8 a, zk_uint8 b, zk_uint8 c) {
        bytes[41] = a;
        bytes[42] = b;
        bytes[43] = c;
        return *this;
    }
    Row& Reserved(zk_uint8 flag) {
        bytes[40] = flag;
        return *this;
    }
    // The yaw is stored in degrees, while GetPlacement hands it back in radians.
    Row& Placement(zk_int32 kind, zk_float32 yawDegrees, zk_float32 height) {
        std::memcpy(&bytes[MapChameleonAreaData::kYawOffsetsAt + 4 * kind], &yawDegrees, 4);
        std::memcpy(&bytes[MapChameleonAreaData::kHeightOffsetsAt + 4 * kind], &height, 4);
        return *this;
    }
};

// Count objects of the id, with handle words base+1, base+2, ...
void Place(std::vector<MapChameleonAreaData::Object>* objects, zk_int32 id, zk_int32 count, zk_uint32 base) {
    // Words start at base + 1, so a base of 0 still gives a first word of 1. Base 0x200 with four
    // objects gives 0x201 to 0x204.
    for (zk_int32 i = 0; i < count; ++i)
        objects->push_back({id, GameEntityHandle(base + 1 + static_cast<zk_uint32>(i))});
}

TEST(MapChameleonAreaDataTest, AKindNeedsAtLeastFourObjectsAndKeepsTheFirstFour) {
    Row row;
    row.Id(0, 500).Id(1, 600).Id(2, 700);
    std::vector<MapChameleonAreaData::Object> objects;
    // Three objects are one short of a kind, so kind 0 must drop out. Id 999 belongs to no kind of
    // the row, and the fifth object of id 700, word 0x305, is surplus.
    Place(&objects, 500, 3, 0x100);
    Place(&objects, 600, 4, 0x200);
    Place(&objects, 999, 2, 0x900);
    Place(&objects, 700, 5, 0x300);
    MapChameleonAreaData area(0x0A0B0000);
    ASSERT_TRUE(area.Build(row.bytes.data(), row.bytes.size(), &objects));
    ASSERT_EQ(area.GetKinds().size(), 2u);
    // The list holds only the kinds that are backed, so an index into it is not a kind number:
    // entry 0 is kind 1 here.
    EXPECT_EQ(area.GetKinds()[0].kind, 1);
    EXPECT_EQ(area.GetKinds()[1].kind, 2);
    for (zk_uint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(area.GetKinds()[0].handles[i].GetWord(), 0x201 + i);
        EXPECT_EQ(area.GetKinds()[1].handles[i].GetWord(), 0x301 + i);
    }
    // Built once only.
    EXPECT_FALSE(area.Build(row.bytes.data(), row.bytes.size(), &objects));
}

TEST(MapChameleonAreaDataTest, WithoutAFullRowTheAreaOffersNothing) {
    Row row;
    row.Id(0, 500).Weights(1, 0, 0);
    std::vector<MapChameleonAreaData::Object> objects;
    Place(&objects, 500, 4, 0);
    // Both ways of having no usable row: a null pointer with size 0, and a real row that is one
    // byte short.
    for (const zk_size_t bytes : {zk_size_t{0}, MapChameleonAreaData::kRowBytes - 1}) {
        MapChameleonAreaData area(1);
        EXPECT_FALSE(area.Build(bytes != 0 ? row.bytes.data() : nullptr, bytes, &objects));
        EXPECT_TRUE(area.GetKinds().empty());
        EXPECT_EQ(area.ChooseKind(2, [] { return 0u; }), -1);
    }
}

TEST(MapChameleonAreaDataTest, ModeTwoDrawsByWeightAndModeThreeTakesTheReservedKind) {
    std::vector<MapChameleonAreaData::Object> objects;
    Place(&objects, 500, 4, 0x100);
    Place(&objects, 600, 4, 0x200);
    Place(&objects, 700, 4, 0x300);
    struct Case {
        zk_uint8 reserved, w0, w1, w2;
        zk_int32 mode;
        zk_uint32 drawn;
        zk_int32 kind;
        bool drawAsked;
    };
    // Weights 2, 3 and 5 split a total of 10 into 0-1, 2-4 and 5-9: draw 4 falls to kind 1, and
    // 19, whose remainder is 9, to kind 2. With the reserved flag set, kind 0 leaves the mode 2
    // draw, so weights 9, 0, 1 give kind 2 even for draw 0. Mode 3 takes kind 0 only when it is
    // reserved, and mode 1 gives nothing.
    const Case cases[] = {
        {0, 2, 3, 5, 2, 0, 0, true},    {0, 2, 3, 5, 2, 4, 1, true},  {0, 2, 3, 5, 2, 19, 2, true},
        {0, 0, 0, 0, 2, 7, -1, true},   {1, 9, 0, 1, 2, 0, 2, true},  {1, 2, 3, 5, 3, 4, 0, false},
        {0, 2, 3, 5, 3, 4, -1, false},  {0, 2, 3, 5, 1, 4, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " drawn " << c.drawn << " reserved "
                                        << static_cast<int>(c.reserved));
        Row row;
        row.Id(0, 500).Id(1, 600).Id(2, 700).Weights(c.w0, c.w1, c.w2).Reserved(c.reserved);
        MapChameleonAreaData area(1);
        ASSERT_TRUE(area.Build(row.bytes.data(), row.bytes.size(), &objects));
        // Notes whether the callback ran: mode 2 asks for a number even when all weights are 0,
        // while modes 1 and 3 must answer without drawing.
        bool asked = false;
        EXPECT_EQ(area.ChooseKind(c.mode,
                                  [&] {
                                      asked = true;
                                      return c.drawn;
                                  }),
                  c.kind);
        EXPECT_EQ(asked, c.drawAsked);
    }
}

TEST(MapChameleonAreaDataTest, AKindWhoseObjectsAreAllTakenIsNotChosenUntilOneComesBack) {
    Row row;
    row.Id(1, 600).Weights(0, 1, 0).Placement(1, 90.0f, 0.5f);
    std::vector<MapChameleonAreaData::Object> objects;
    Place(&objects, 600, 4, 0x200);
    MapChameleonAreaData area(1);
    ASSERT_TRUE(area.Build(row.bytes.data(), row.bytes.size(), &objects));
    const auto draw = [] { return 0u; };
    // ChooseKind only names a kind and takes no object; Take is what uses them up, in the order
    // they were placed.
    for (zk_uint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(area.ChooseKind(2, draw), 1);
        EXPECT_EQ(area.Take(1).GetWord(), 0x201 + i);
    }
    // The weight of kind 1 is still 1, so it is the lack of a free object alone that rules it out.
    // Take then answers with an empty handle.
    EXPECT_EQ(area.ChooseKind(2, draw), -1);
    EXPECT_TRUE(area.Take(1).IsEmpty());
    // The handle alone is enough to give an object back. With the other three still taken, the
    // next Take can only return 0x203.
    area.GiveBack(GameEntityHandle(0x203));
    EXPECT_EQ(area.Take(1).GetWord(), 0x203u);
    zk_float32 yaw = 0.0f, height = 0.0f;
    ASSERT_TRUE(area.GetPlacement(1, &yaw, &height));
    EXPECT_NEAR(yaw, 1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(height, 0.5f);
}

}  // namespace MapChameleonAreaDataTest
