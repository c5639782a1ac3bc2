// A collision part's level number from its name, and its model's shape file paths: the two
// mounts, the low-detail letter, and names that could leave the map's folder or overrun the path.
#include "Title/Source/Game/Map/Hit/MapHitNames.h"

#include <gtest/gtest.h>

#include <string>

namespace MapHitNamesTest {

// "h99_" must be followed by two digits: "h99_0512" reads 05 and gives 5, and "h99_00" gives 0, a
// real level and not the fallback. A name cut short, letters in the digit places, an empty name
// and null give 100.
TEST(MapHitNamesTest, TheLevelNumberIsTheTwoDigitsAfterANinetyNinePrefixElseOneHundred) {
    const struct {
        const zk_wchar* name;
        zk_int32 level;
    } cases[] = {{u"h99_1200", 12}, {u"h99_0512", 5}, {u"h99_00", 0}, {u"h10_0000", 100}, {u"h90_1200", 100},
                 {u"h99_1", 100},   {u"h99", 100},      {u"", 100},     {u"h99_AB00", 100}, {nullptr, 100}};
    for (const auto& c : cases) {
        // The null case is tested first because building a string from a null pointer is
        // undefined.
        SCOPED_TRACE(c.name != nullptr ? std::u16string(c.name).size() : 0);
        EXPECT_EQ(MapHitNames::ParseLevelNumber(c.name), c.level);
    }
}

TEST(MapHitNamesTest, ShapePathsNameTheMountTheMapAndTheModelAndRefuseUnsafeNames) {
    zk_wchar out[MapHitNames::kPathCapacity];
    ASSERT_TRUE(MapHitNames::FormatShapePath(false, u"m12_01_00_00", u"h0110B1", out, MapHitNames::kPathCapacity));
    EXPECT_EQ(std::u16string(out), u"hihkxbnd:/m12_01_00_00/h0110B1.hkx.dcx");
    // The flag changes two things: the mount turns from hi to lo, and the model's leading h
    // becomes l.
    ASSERT_TRUE(MapHitNames::FormatShapePath(true, u"m12_01_00_00", u"h0110B1", out, MapHitNames::kPathCapacity));
    EXPECT_EQ(std::u16string(out), u"lohkxbnd:/m12_01_00_00/l0110B1.hkx.dcx");

    const struct {
        const zk_wchar* map;
        const zk_wchar* model;
    } refused[] = {{u"m12_01_00_00", u"h../x"}, {u"..", u"h0110B1"},        {u"m12/01", u"h0110B1"},
                   {u"m12_01", u"h\\x"},        {u"m12_01", u"c:h0110"},      {u"", u"h0110B1"},
                   {u"m12_01", u""},            {u".", u"h0110B1"},           {nullptr, u"h0110B1"},        {u"m12_01", nullptr}};
    for (const auto& c : refused) {
        // Seeding the buffer proves that the refusal itself writes the empty string, so no path
        // from an earlier call is left to read.
        out[0] = u'x';
        EXPECT_FALSE(MapHitNames::FormatShapePath(false, c.map, c.model, out, MapHitNames::kPathCapacity));
        EXPECT_EQ(out[0], 0);
    }

    // The path and its terminator must fit: 38 characters need 39.
    EXPECT_FALSE(MapHitNames::FormatShapePath(false, u"m12_01_00_00", u"h0110B1", out, 38));
    EXPECT_EQ(out[0], 0);
    // The 38 are 10 for "hihkxbnd:/", 12 for the map, 1 for the slash, 7 for the model and 8 for
    // ".hkx.dcx".
    EXPECT_TRUE(MapHitNames::FormatShapePath(false, u"m12_01_00_00", u"h0110B1", out, 39));
    EXPECT_EQ(std::u16string(out).size(), 38u);
}

}  // namespace MapHitNamesTest

#include "Title/Source/Game/Map/Hit/MapHitLayers.h"

namespace MapHitNamesTest {

// Special kinds keep one layer across the three roles. Kind 0 gives 12 for a low body alone, 9 for
// the high one and 10 for a low body beside it; the alternate byte turns 12 into 13 and 10 into 11
// but leaves 9. Unlisted kinds such as 100 and -1 count as ordinary.
TEST(MapHitLayersTest, TheLayersFollowTheKindAndForOrdinaryKindsTheRoleAndAlternateByte) {
    const struct {
        zk_int32 kind;
        bool alternate;
        zk_int32 lowAlone, high, lowWithHigh, listener;
    } cases[] = {{1, false, 14, 14, 14, 0},  {8, true, 14, 14, 14, 0},   {10, false, 14, 14, 14, 0},
                 {20, true, 14, 14, 14, 0},  {50, false, 14, 14, 14, 0}, {60, false, 14, 14, 14, 0},
                 {11, true, 15, 15, 15, -1}, {30, false, 16, 16, 16, 1}, {31, true, 16, 16, 16, -1},
                 {40, true, 17, 17, 17, 2},  {0, false, 12, 9, 10, -1},  {0, true, 13, 9, 11, -1},
                 {9, false, 12, 9, 10, -1},  {100, true, 13, 9, 11, -1}, {-1, false, 12, 9, 10, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.alternate);
        EXPECT_EQ(MapHitLayers::GetLayer(c.kind, c.alternate, MapHitLayers::kLowAlone), c.lowAlone);
        EXPECT_EQ(MapHitLayers::GetLayer(c.kind, c.alternate, MapHitLayers::kHigh), c.high);
        EXPECT_EQ(MapHitLayers::GetLayer(c.kind, c.alternate, MapHitLayers::kLowWithHigh), c.lowWithHigh);
        // The listener does not follow from the layer: kinds 30 and 31 share layer 16, yet 30 has
        // index 1 and 31 has -1, none.
        EXPECT_EQ(MapHitLayers::GetContactListenerIndex(c.kind), c.listener);
    }
}

}  // namespace MapHitNamesTest
