/*
 * Pins down the geometry that one event location row produces. Raw bytes are read into an
 * EventLocationRow, the row builds a MapGeneralLocationRegion, and the region answers the exact
 * inside test, exposes a world matrix and describes a physics phantom. A sphere is centred on the
 * row's position, while cylinders and boxes stand on it with their base. The closing tests map the
 * kind byte to a class and a phantom mask, then send a row through EventPointAreaCtrl to show that
 * a location found there carries the same region.
 */
#include "Title/Source/Game/Map/Location/MapGeneralLocationRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Fixtures/EventPointTableWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

namespace MapGeneralLocationRegionTestRows {
// The sizes change meaning with the shape: a radius for a sphere, radius then height for a
// cylinder, and full width, height and depth for a box. Position and rotation keep their defaults,
// which the tests below rely on being zero.
EventLocationRow Row(zk_uint8 shape, zk_float32 s1, zk_float32 s2 = 0.0f, zk_float32 s3 = 0.0f) {
    EventLocationRow row;
    row.shape = shape;
    row.size1 = s1;
    row.size2 = s2;
    row.size3 = s3;
    return row;
}
Vector4 P(zk_float32 x, zk_float32 y, zk_float32 z) { return Vector4{x, y, z, 1.0f}; }

TEST(MapGeneralLocationRegionTest, ReadsTheRowFieldsAndRefusesShortRows) {
    // The buffer is exactly kSize bytes, so dropping a single byte further down is the smallest
    // short row.
    std::vector<zk_uint8> bytes(EventLocationRow::kSize, 0);
    const zk_float32 floats[9] = {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f, 0.0f, 0.0f, 0.0f};
    // 24 bytes take the first six floats: position at offset 0 and rotation, in degrees, at offset
    // 12.
    std::memcpy(bytes.data(), floats, 24);
    bytes[24] = 3;
    const zk_float32 sizes[3] = {4.0f, 2.0f, 6.0f};
    // The sizes start at 28 because the one-byte shape at 24 is followed by three bytes that stay
    // zero here.
    std::memcpy(bytes.data() + 28, sizes, 12);
    bytes[42] = 7;
    bytes[43] = 17;
    const zk_int32 parameter = -5;
    std::memcpy(bytes.data() + 44, &parameter, 4);
    EventLocationRow row;
    ASSERT_TRUE(EventLocationRow::Read(bytes.data(), bytes.size(), &row));
    EXPECT_EQ(row.position[2], 3.0f);
    EXPECT_EQ(row.rotation[1], 20.0f);
    EXPECT_EQ(row.shape, 3);
    EXPECT_EQ(row.size3, 6.0f);
    EXPECT_EQ(row.group, 7);
    EXPECT_EQ(row.kind, 17);
    EXPECT_EQ(row.parameter, -5);
    EventLocationRow untouched;
    EXPECT_FALSE(EventLocationRow::Read(bytes.data(), bytes.size() - 1, &untouched));
    EXPECT_FALSE(EventLocationRow::Read(nullptr, 64, &untouched));
    // The buffer holds kind 17, so a 0 here shows that the refused reads left the output's kind at
    // its default.
    EXPECT_EQ(untouched.kind, 0);
}

TEST(MapGeneralLocationRegionTest, InsideTestsOfEachShape) {
    EventLocationRow point = Row(EventLocationRow::kPoint, 0.0f);
    point.position[0] = 1.0f;
    const EventLocationRow sphere = Row(EventLocationRow::kSphere, 2.0f);
    const EventLocationRow cylinder = Row(EventLocationRow::kCylinder, 2.0f, 3.0f);
    EventLocationRow turned = cylinder;
    // Turning about y spins a cylinder around its own axis, so this row must keep the upright test
    // and its inclusive limits.
    turned.rotation[1] = 37.0f;
    EventLocationRow tilted = cylinder;
    // A thousandth of a degree about x is enough to leave the upright test. The point (2, 1, 0) is
    // therefore inside the cylinder row but outside this one.
    tilted.rotation[0] = 0.001f;
    // This box covers x from -2 to 2, y from 0 to 2 and z from -3 to 3, with the faces included.
    const EventLocationRow box = Row(EventLocationRow::kBox, 4.0f, 2.0f, 6.0f);
    // The limits differ by shape: a sphere excludes its surface, while upright cylinders and boxes
    // include theirs. For the tilted rows the segment runs from about y 0 to y 3 with radius 2. At
    // (1.9, 3.5) the squared distance to its top is 3.61 + 0.25 = 3.86, under 4 and inside; at
    // (1.9, 3.7) it is 3.61 + 0.49 = 4.10 and outside.
    struct Case {
        const char* name;
        EventLocationRow row;
        Vector4 point;
        bool inside;
    } cases[] = {
        {"point at its position", point, P(1.0f, 0.0f, 0.0f), true},
        {"point beside it", point, P(1.0f, 0.0f, 0.0001f), false},
        {"sphere at distance 2", sphere, P(0.0f, 2.0f, 0.0f), false},
        {"sphere within", sphere, P(1.9f, 0.0f, 0.0f), true},
        {"cylinder at horizontal distance 2", cylinder, P(2.0f, 1.0f, 0.0f), true},
        {"cylinder at y + height", cylinder, P(0.0f, 3.0f, 0.0f), true},
        {"cylinder above", cylinder, P(0.0f, 3.01f, 0.0f), false},
        {"cylinder below", cylinder, P(0.0f, -0.01f, 0.0f), false},
        {"rotation y ignored", turned, P(2.0f, 3.0f, 0.0f), true},
        // Tilted, it is a capsule: distance exactly 2 to the segment is outside and the top rounds.
        {"tilted at segment distance 2", tilted, P(2.0f, 1.0f, 0.0f), false},
        {"tilted past the top within the rounding", tilted, P(1.9f, 3.5f, 0.0f), true},
        {"tilted past the rounding", tilted, P(1.9f, 3.7f, 0.0f), false},
        {"tilted on the axis past the top", tilted, P(0.0f, 4.5f, 0.0f), true},
        {"box corner", box, P(2.0f, 2.0f, 3.0f), true},
        {"box base centre", box, P(0.0f, 0.0f, 0.0f), true},
        {"box below its base", box, P(0.0f, -0.01f, 0.0f), false},
        {"box past its depth", box, P(0.0f, 1.0f, 3.01f), false},
        {"unknown shape", Row(4, 100.0f, 100.0f, 100.0f), P(0.0f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        const MapGeneralLocationRegion region(c.row);
        EXPECT_EQ(region.IsPointInside(c.point), c.inside) << c.name;
    }
}

TEST(MapGeneralLocationRegionTest, RotationsApplyXThenZThenY) {
    EventLocationRow row = Row(EventLocationRow::kBox, 2.0f, 10.0f, 2.0f);
    row.rotation[0] = 90.0f;
    row.rotation[1] = 90.0f;
    const MapGeneralLocationRegion region(row);
    const Matrix44& m = region.GetWorldMatrix();
    // Local y goes to +z under x, then to +x under y (y first would leave it at +z).
    EXPECT_NEAR(m.row[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(m.row[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(m.row[1].z, 0.0f, 1e-5f);
    // The 10-high box now lies along x from 0 to 10 and is 2 wide, so x = 9 is inside while y = 9,
    // where it would stand unrotated, is not.
    EXPECT_TRUE(region.IsPointInside(P(9.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(region.IsPointInside(P(0.0f, 9.0f, 0.0f)));
    // Without a y rotation this row isolates the order of x and z, which the first row cannot tell
    // apart from its own result.
    EventLocationRow roll = Row(EventLocationRow::kBox, 2.0f, 10.0f, 2.0f);
    roll.rotation[0] = 90.0f;
    roll.rotation[2] = 90.0f;
    // x, then z: local y goes to +z and stays (z first would take it to -x).
    EXPECT_NEAR(MapGeneralLocationRegion(roll).GetWorldMatrix().row[1].z, 1.0f, 1e-5f);
}

TEST(MapGeneralLocationRegionTest, BadSizesMakeAnEmptyRegion) {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    // Negative, infinite and NaN sizes are covered, and one bad size empties the region even when
    // the others are usable.
    const EventLocationRow rows[] = {
        Row(EventLocationRow::kSphere, -2.0f),
        Row(EventLocationRow::kSphere, inf),
        Row(EventLocationRow::kCylinder, 2.0f, nan),
        Row(EventLocationRow::kBox, 4.0f, 2.0f, -6.0f),
    };
    for (const EventLocationRow& row : rows) {
        const MapGeneralLocationRegion region(row);
        EXPECT_FALSE(region.HasExtent());
        // The probe would be inside if the sizes were positive and finite: it is 0.5 from the
        // centre of a sphere of radius 2. The refusal thus comes from the sizes, not from the
        // place.
        EXPECT_FALSE(region.IsPointInside(P(0.0f, 0.5f, 0.0f)));
        PXShapeDesc shape;
        // The matrix output is optional, so null is accepted. The shape is still written, with
        // radius 0 to mark it as empty.
        region.GetPhantom(&shape, nullptr);
        EXPECT_EQ(shape.kind, 0);
        EXPECT_EQ(shape.radius, 0.0f);
    }
}

TEST(MapGeneralLocationRegionTest, PhantomsMatchTheShapes) {
    PXShapeDesc shape;
    Matrix44 at;
    // A point ignores its size of 5 and gets a tiny phantom of radius 0.01, although its exact
    // test accepts no such margin.
    MapGeneralLocationRegion(Row(EventLocationRow::kPoint, 5.0f)).GetPhantom(&shape, &at);
    EXPECT_EQ(shape.kind, 0);
    EXPECT_EQ(shape.radius, 0.01f);

    MapGeneralLocationRegion(Row(EventLocationRow::kCylinder, 1.5f, 4.0f)).GetPhantom(&shape, &at);
    EXPECT_EQ(shape.kind, 1);
    EXPECT_EQ(shape.radius, 1.5f);
    EXPECT_EQ(shape.pointB[1], 4.0f);

    EventLocationRow box = Row(EventLocationRow::kBox, 4.0f, 2.0f, 6.0f);
    box.position[1] = 10.0f;
    box.rotation[2] = 90.0f;
    MapGeneralLocationRegion(box).GetPhantom(&shape, &at);
    EXPECT_EQ(shape.kind, 2);
    // For a box the descriptor's fields hold half extents: 4 / 2 in radius, 2 / 2 in pointA[0] and
    // 6 / 2 in pointA[1].
    EXPECT_EQ(shape.radius, 2.0f);
    EXPECT_EQ(shape.pointA[0], 1.0f);
    EXPECT_EQ(shape.pointA[1], 3.0f);
    // Centred on the box: half the height along the rotated local y (now -x).
    EXPECT_NEAR(at.row[3].x, -1.0f, 1e-5f);
    // The height of 10 is unchanged because the half height of 1 now points along -x. Unrotated,
    // the centre would be at y = 11.
    EXPECT_NEAR(at.row[3].y, 10.0f, 1e-5f);

    MapGeneralLocationRegion(Row(9, 5.0f)).GetPhantom(&shape, &at);
    // The descriptor still held the box's radius of 2, so 0 shows that an unknown shape overwrites
    // it.
    EXPECT_EQ(shape.radius, 0.0f);
}

TEST(MapGeneralLocationRegionTest, SetPositionMovesTheRegionAndKeepsTheRotation) {
    EventLocationRow row = Row(EventLocationRow::kSphere, 1.0f);
    row.rotation[1] = 45.0f;
    MapGeneralLocationRegion region(row);
    // Taken by value before the move; a reference into the matrix would be compared with itself
    // afterwards.
    const Vector4 axis = region.GetWorldMatrix().row[0];
    region.SetPosition(5.0f, 6.0f, 7.0f);
    // The stored row and the matrix must move together, since callers can read the position from
    // either.
    EXPECT_EQ(region.GetRow().position[1], 6.0f);
    EXPECT_EQ(region.GetWorldMatrix().row[3].z, 7.0f);
    EXPECT_EQ(region.GetWorldMatrix().row[0].x, axis.x);
    EXPECT_TRUE(region.IsPointInside(P(5.0f, 6.5f, 7.0f)));
    EXPECT_FALSE(region.IsPointInside(P(0.0f, 0.0f, 0.0f)));
}

TEST(MapGeneralLocationRegionTest, KindsChooseClassesAndPhantomMasks) {
    using C = MapGeneralLocationClass;
    EXPECT_EQ(MapGeneralLocationClassOf(0), C::kPlain);
    // Kind 16 is a gap between listed kinds, while 24 and 255 lie beyond the last one; they fall
    // back to the plain class.
    EXPECT_EQ(MapGeneralLocationClassOf(16), C::kPlain);
    EXPECT_EQ(MapGeneralLocationClassOf(13), C::kBloodMsg);
    EXPECT_EQ(MapGeneralLocationClassOf(20), C::kBloodMsgDisable);
    EXPECT_EQ(MapGeneralLocationClassOf(23), C::kBackreadSafety);
    EXPECT_EQ(MapGeneralLocationClassOf(24), C::kPlain);
    EXPECT_EQ(MapGeneralLocationClassOf(255), C::kPlain);
    EXPECT_EQ(MapGeneralLocationPhantomMask(MapGeneralLocationClassOf(15)), 1u);
    // This mask has every bit set except bit 5 (0x20). A mask of 0 goes with classes that ask for
    // no phantom.
    EXPECT_EQ(MapGeneralLocationPhantomMask(MapGeneralLocationClassOf(8)), 0xFFFFFFDFu);
    EXPECT_EQ(MapGeneralLocationPhantomMask(MapGeneralLocationClassOf(10)), 0u);
    EXPECT_EQ(MapGeneralLocationPhantomMask(C::kPlain), 0u);
}
TEST(MapGeneralLocationRegionTest, AreaLocationsTakeTheRowsRegion) {
    ZKTest::EventPointRowSpec spec;
    spec.id = 7;
    spec.type = 0;
    spec.position[0] = 1.0f;
    ZKTest::Bytes image = ZKTest::WriteEventPointTable({spec});
    const ParamTable table(image.data(), image.size());
    const auto* data = static_cast<const zk_uint8*>(table.GetRow(0).data);
    // The table hands out a const pointer into the image, so its offset is used to reach the same
    // bytes through the writable buffer. The edits have to be done before the area is built from
    // the table.
    zk_uint8* row = image.data() + (data - image.data());
    const zk_float32 rotationZ = 90.0f;
    // Byte 20 is the third rotation float: 12 + 2 * 4.
    std::memcpy(row + 20, &rotationZ, 4);
    row[24] = EventLocationRow::kBox;
    const zk_float32 sizes[3] = {4.0f, 2.0f, 6.0f};
    std::memcpy(row + 28, sizes, 12);
    const ZKTest::Bytes noIntrusions = ZKTest::WriteIntrusionTable({});
    EventPointAreaCtrl area(nullptr, 1, table, ParamTable(noIntrusions.data(), noIntrusions.size()),
                            Vector4{100.0f, 0.0f, 0.0f, 1.0f});
    const MapGeneralLocation* location = area.FindLocation(7);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetRow().shape, EventLocationRow::kBox);
    EXPECT_EQ(location->GetAngles().z, 90.0f);
    EXPECT_NEAR(location->GetWorldMatrix().row[1].x, -1.0f, 1e-5f) << "rotated, not only placed";
    // The row's x of 1 is added to the area's 100.
    EXPECT_EQ(location->GetWorldMatrix().row[3].x, 101.0f) << "with the area's offset";
    Vector4 half, centre;
    Matrix44 frame;
    location->GetBox(&half, &frame, &centre);
    // The base is at x = 101 and the half height of 1 points along -x, which puts the centre at
    // 100.
    EXPECT_NEAR(centre.x, 100.0f, 1e-5f) << "the box stands on its position";
    EXPECT_EQ(half.z, 3.0f);
}
}  // namespace MapGeneralLocationRegionTestRows
