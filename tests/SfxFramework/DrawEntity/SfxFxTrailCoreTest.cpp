// The trail core: the ring and its ageing, the per-sample records (blade and trail coordinates,
// the degenerate blade and the trail that never moved) and the subdivision of segments by
// density, with the life cut and both linear parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SfxFramework/Source/DrawEntity/SfxFxTrailCore.h"
#include "tests/Fixtures/RecordingAllocator.h"

namespace SfxFxTrailCoreTestDetail {

namespace T = SfxFxTrailCore;

T::Sample SampleAt(zk_float32 x, zk_float32 life, zk_float32 bladeLength = 1.0f) {
    T::Sample s;
    s.points[0] = Vector4{x, 0.0f, 0.0f, 0.0f};
    s.points[1] = Vector4{x, bladeLength, 0.0f, 0.0f};
    s.life = life;
    return s;
}

// Records of samples pushed in order (identity view-projection, no ageing).
std::vector<T::Record> RecordsOf(const std::vector<T::Sample>& samples, const T::Shape& shape) {
    ZKTest::RecordingAllocator allocator;
    T::Ring ring;
    ring.Allocate(&allocator, static_cast<zk_int32>(samples.size()));
    for (const T::Sample& s : samples) ring.Push(s);
    std::vector<T::Record> records(samples.size());
    T::BuildRecords(ring, shape, Matrix44::Identity(), records.data());
    return records;
}

std::vector<T::TrailPoint> Subdivided(const std::vector<T::Record>& records, const T::Shape& shape,
                                      zk_float32 density) {
    std::vector<T::TrailPoint> points(records.size() * 101);
    const zk_int32 n = T::Subdivide(records.data(), static_cast<zk_int32>(records.size()), shape, density,
                                    Matrix44::Identity(), points.data());
    points.resize(static_cast<size_t>(n));
    return points;
}

TEST(SfxFxTrailCore, RingCapacityOrderAndAgeing) {
    ZKTest::RecordingAllocator allocator;
    {
        T::Ring ring;
        ring.Allocate(&allocator, 250);
        EXPECT_EQ(ring.GetCapacity(), 100);
        ASSERT_EQ(allocator.requests.size(), 1u);
        EXPECT_EQ(allocator.requests[0].alignment, 16u);
        ring.Allocate(&allocator, 3);
        for (zk_int32 i = 0; i < 4; ++i) ring.Push(SampleAt(static_cast<zk_float32>(i), 1.0f));
        // Full: the oldest was dropped and the head moved on.
        EXPECT_EQ(ring.GetCount(), 3);
        EXPECT_EQ(ring.GetHead(), 1);
        EXPECT_EQ(ring.At(0).points[0].x, 1.0f);
        EXPECT_EQ(ring.At(2).points[0].x, 3.0f);
        ring.At(0).life = 0.0f;
        ring.Age(0.5f);
        EXPECT_EQ(ring.At(0).dead, 1);
        EXPECT_EQ(ring.At(0).life, -0.5f);
        EXPECT_EQ(ring.At(1).dead, 0);
        EXPECT_EQ(ring.At(1).life, 0.5f);
    }
    EXPECT_TRUE(allocator.AllReturned());

    T::Ring none;
    none.Allocate(&allocator, 0);
    EXPECT_EQ(none.GetCapacity(), 0);
    none.Push(SampleAt(0.0f, 1.0f));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(SfxFxTrailCore, OnlyTheFirstFrameSamplesWithoutElapsedTime) {
    T::Ring ring;
    EXPECT_TRUE(ring.BeginFrame(0.0f));
    EXPECT_FALSE(ring.BeginFrame(0.0f));
    EXPECT_FALSE(ring.BeginFrame(-0.1f));
    EXPECT_TRUE(ring.BeginFrame(0.1f));
}

TEST(SfxFxTrailCore, RecordsShareBladeAndTrailCoordinatesByLength) {
    T::Shape shape;
    shape.points = 3;
    T::Sample a = SampleAt(0.0f, 1.0f);
    a.points[2] = Vector4{0.0f, 3.0f, 0.0f, 0.0f};
    T::Sample b = a, c = a;
    for (T::Sample* s : {&b, &c})
        for (Vector4& p : s->points) p.x += (s == &b ? 1.0f : 4.0f);
    const auto records = RecordsOf({a, b, c}, shape);
    EXPECT_FLOAT_EQ(records[0].blade[0], 0.0f);
    EXPECT_FLOAT_EQ(records[0].blade[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(records[0].blade[2], 1.0f);
    EXPECT_FLOAT_EQ(records[0].distance, 1.0f);
    EXPECT_FLOAT_EQ(records[1].distance, 3.0f);
    EXPECT_FLOAT_EQ(records[0].trail, 0.0f);
    EXPECT_FLOAT_EQ(records[1].trail, 0.25f);
    EXPECT_FLOAT_EQ(records[2].trail, 1.0f);
    // The screen position is x / w through the approximate reciprocal.
    EXPECT_NEAR(records[2].screen[0].x, 4.0f, 4.0f / 2048.0f);

    // A blade folded onto one point and a trail standing still give 0, never NaN.
    shape.points = 2;
    const auto flat = RecordsOf({SampleAt(2.0f, 1.0f, 0.0f), SampleAt(2.0f, 1.0f, 0.0f), SampleAt(2.0f, 1.0f, 0.0f)},
                                shape);
    for (const T::Record& r : flat)
        for (zk_int32 k = 0; k < 2; ++k) EXPECT_EQ(r.blade[k], 0.0f);
    EXPECT_EQ(flat[0].trail, 0.0f);
    EXPECT_EQ(flat[1].trail, 0.0f);
    EXPECT_EQ(flat[2].trail, 1.0f);
}

TEST(SfxFxTrailCore, DensitySetsThePartsOfEachSegment) {
    T::Shape shape;
    // distance, density, interpolated points of the first segment.
    struct Case {
        zk_float32 distance, density;
        zk_int32 interpolated;
    };
    const Case cases[] = {{0.35f, 10.0f, 2}, {0.19f, 10.0f, 0}, {1.0f, 1.0e6f, 99}};
    for (const Case& c : cases) {
        const auto records =
            RecordsOf({SampleAt(0.0f, 1.0f), SampleAt(c.distance, 1.0f), SampleAt(c.distance + 0.01f, 1.0f)}, shape);
        const auto points = Subdivided(records, shape, c.density);
        // Three samples, the first segment's points, none for the second (0.01 x density < 2
        // except for the large density, which adds 99 there too).
        const zk_int32 second = c.density > 1000.0f ? 99 : 0;
        EXPECT_EQ(static_cast<zk_int32>(points.size()), 3 + c.interpolated + second) << c.distance;
    }
}

TEST(SfxFxTrailCore, TwoSamplesBecomeTheTrailAsTheyAre) {
    T::Shape shape;
    const auto records = RecordsOf({SampleAt(0.0f, -1.0f), SampleAt(10.0f, 1.0f)}, shape);
    // No subdivision and no life test, however dense.
    const auto points = Subdivided(records, shape, 100.0f);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].world[0].x, 0.0f);
    EXPECT_EQ(points[1].world[0].x, 10.0f);
    EXPECT_EQ(Subdivided(RecordsOf({SampleAt(0.0f, 1.0f)}, shape), shape, 100.0f).size(), 1u);
}

TEST(SfxFxTrailCore, LifeCutStartsTheLinearParameterAtTheFirstKeptPoint) {
    // Segment 0 runs from life -1 to 1 over 4 parts: t = 1/4 is cut, j0 = 2.
    struct Case {
        zk_int32 bias;
        zk_float32 firstS;
    };
    for (const Case& c : {Case{1, 1.0f / 3.0f}, Case{0, 0.0f}}) {
        T::Shape shape;
        shape.linearBias = c.bias;
        shape.divide = c.bias == 1;
        T::Sample a = SampleAt(0.0f, -1.0f), b = SampleAt(4.0f, 1.0f), d = SampleAt(4.01f, 1.0f);
        a.colour1 = 0xFF000000u;
        b.colour1 = 0xFF0000FFu;
        const auto records = RecordsOf({a, b, d}, shape);
        const auto points = Subdivided(records, shape, 1.0f);
        // a is cut (life below 0); j = 2, 3 of its segment; then b and d.
        ASSERT_EQ(points.size(), 4u);
        const zk_float32 trail = records[0].trail + (records[1].trail - records[0].trail) * c.firstS;
        EXPECT_FLOAT_EQ(points[0].trail, trail);
        EXPECT_EQ(points[0].colour1 & 0xFFu, static_cast<zk_uint32>(std::lround(255.0f * c.firstS)));
        // t = 1/2 with the oldest's tangent P1 - P0 = 4 and T1 = (4.01 - 0) / 2.
        const zk_float32 x = 2.0f + 0.125f * (4.0f - 2.005f);
        EXPECT_FLOAT_EQ(points[0].world[0].x, x);
        if (!shape.divide) {
            EXPECT_FLOAT_EQ(points[0].screen[0].x, x);
        }
    }
}

TEST(SfxFxTrailCore, HermiteAndColours) {
    const Vector4 p0{0, 0, 0, 0}, p1{1, 2, 3, 0}, t0{1, 0, 0, 0}, t1{0, 1, 0, 0};
    const Vector4 start = T::HermitePoint(0.0f, p0, p1, t0, t1), end = T::HermitePoint(1.0f, p0, p1, t0, t1);
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(end.y, 2.0f);
    const Vector4 mid = T::HermitePoint(0.5f, p0, p1, t0, t1);
    EXPECT_FLOAT_EQ(mid.x, 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f - 0.125f);
    EXPECT_EQ(T::PackColour(Vector4{1.5f, 0.5f, -1.0f, 1.0f}), 0xFFFF8000u);
    EXPECT_EQ(T::PackColour(Vector4{std::nanf(""), 0.0f, 0.0f, 1.0f}), 0xFF000000u);
    EXPECT_EQ(T::LerpColour(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x80808080u);
}

}  // namespace SfxFxTrailCoreTestDetail
