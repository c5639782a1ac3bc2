// The tracer's ribbon builders (facing and axis forms, four points a step and one) and the box of a
// point set.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FXTracerStripTest {

using namespace FFX;

// A trail of n points (plus the phantom entry after them) along +x, one unit apart, born at 0.
struct Trail {
    // Each point takes its direction from the step to the next entry, so the last of n points
    // still needs entry n to exist. The arrays are filled past n with the same spacing, which
    // gives the last point a segment like the others. A test that moves points must keep the entry
    // after the last one meaningful too.
    explicit Trail(int n) : times(n + 4, 0.0f), xs(n + 4), ys(n + 4, 0.0f), zs(n + 4, 0.0f), us(n + 4), extras(n + 4) {
        for (int i = 0; i < n + 4; ++i) {
            xs[i] = static_cast<zk_float32>(i);
            us[i] = 0.1f * static_cast<zk_float32>(i);
            extras[i] = 0.5f * static_cast<zk_float32>(i);
        }
        params.t = 0.0f;
        params.eye[2] = 10.0f;
        params.width = 0.25f;
        params.frameOffset = 1.0f;
        params.frameSize = 2.0f;
        params.vertexValue = 7.0f;
        for (zk_float32& c : params.colour) c = 1.0f;
        params.total = n;
    }
    // The per-point pointers move on by from, while the three axis pointers stay put, because a
    // single axis of three floats serves the whole trail. An emptied extras vector becomes a null
    // pointer rather than an offset from its data.
    FXTracerStripPoints Points(int from) const {
        return {times.data() + from, xs.data() + from, ys.data() + from, zs.data() + from, us.data() + from,
                extras.empty() ? nullptr : extras.data() + from, axis, axis + 1, axis + 2, 0};
    }
    // The whole trail as the tracer's draw builds it: whole groups, then the rest from start 4g.
    std::vector<FXTracerVertex> Build(bool facing) {
        // Each point yields two vertices, one per edge of the ribbon, so a group of four fills 8.
        // The 8 spare vertices are cut off again before returning.
        std::vector<FXTracerVertex> out(2 * static_cast<zk_size_t>(params.total) + 8);
        const int groups = params.total / 4;
        // Work on a copy, so that setting start below does not leak into the trail's own params
        // and a later Build.
        FXTracerStripParams p = params;
        if (groups > 0) {
            if (facing)
                FXBuildTracerStripFacing4(out.data(), groups, Points(0), p);
            else
                FXBuildTracerStripAxis4(out.data(), groups, Points(0), p);
        }
        // The end fades depend on a point's index in the whole trail, but the remainder call
        // counts its points from 0. With 7 points there is one group, so start is 4 and the last
        // three points go to vertices 8 to 13.
        p.start = 4 * groups;
        if (params.total % 4 != 0) {
            if (facing)
                FXBuildTracerStripFacing(out.data() + 8 * groups, params.total % 4, Points(4 * groups), p);
            else
                FXBuildTracerStripAxis(out.data() + 8 * groups, params.total % 4, Points(4 * groups), p);
        }
        out.resize(2 * static_cast<zk_size_t>(params.total));
        return out;
    }
    std::vector<zk_float32> times, xs, ys, zs, us, extras;
    zk_float32 axis[3] = {2.0f, 0.0f, 0.0f};
    FXTracerStripParams params{};
};

zk_uint32 Alpha(const FXTracerVertex& v) { return v.colour >> 24; }

// The eye is at (0, 0, 10), in the plane y = 0 that holds the trail. The view direction changes
// from point to point, but its cross product with the trail direction keeps pointing along y, so
// one expected side fits every point.
TEST(FXTracerStrip, FacingRibbonsSpanTheSideAcrossTheTrailWithTheirVRange) {
    // 4 points use the group builder alone, 5 leave a remainder of one and 7 the largest
    // remainder, three.
    for (const int n : {4, 5, 7}) {
        Trail trail(n);
        const std::vector<FXTracerVertex> out = trail.Build(true);
        for (int i = 0; i < n; ++i) {
            const FXTracerVertex& a = out[2 * i];
            const FXTracerVertex& b = out[2 * i + 1];
            // Moving along +x, seen from above: S = (0, 1, 0).
            EXPECT_FLOAT_EQ(a.position[0], static_cast<zk_float32>(i)) << n << " " << i;
            // The width is applied to each side of the point, so 0.25 gives a ribbon 0.5 across.
            EXPECT_FLOAT_EQ(a.position[1], 0.25f) << n << " " << i;
            EXPECT_FLOAT_EQ(b.position[1], -0.25f) << n << " " << i;
            // The first edge gets frameOffset plus the point's extra, and the other edge lies
            // frameSize further on. Point 3 has 1 + 1.5 = 2.5 and 4.5.
            EXPECT_FLOAT_EQ(a.v, 1.0f + 0.5f * static_cast<zk_float32>(i)) << n << " " << i;
            EXPECT_FLOAT_EQ(b.v, a.v + 2.0f) << n << " " << i;
            EXPECT_FLOAT_EQ(a.u, 0.1f * static_cast<zk_float32>(i)) << i;
            EXPECT_EQ(a.value, 7.0f);
            // Directions pack one byte per component with x lowest: 0 becomes 0x7F and 1 becomes
            // 0xFE.
            EXPECT_EQ(a.side, 0x7FFE7Fu) << i;       // (0, 1, 0)
            EXPECT_EQ(a.direction, 0x7F7FFEu) << i;  // (1, 0, 0)
            EXPECT_EQ(a.normal, b.normal);
            EXPECT_EQ(a.colour, 0xFFFFFFFFu) << i;
            EXPECT_EQ(a.reserved[0], 0.0f);
            EXPECT_EQ(b.reserved[1], 0.0f);
        }
    }
}

// Both forms get the same bent, ageing trail with both end fades active, so position, side and
// alpha all vary along it. Here the one-point form handles all 8 points itself, not just a
// remainder.
TEST(FXTracerStrip, TheFourPointAndOnePointFormsAgree) {
    for (const bool facing : {true, false}) {
        Trail trail(8);
        for (int i = 0; i < 12; ++i) {
            trail.ys[i] = std::sin(0.7f * static_cast<zk_float32>(i));
            trail.zs[i] = 0.3f * static_cast<zk_float32>(i * i % 5);
            trail.times[i] = 0.1f * static_cast<zk_float32>(i);
        }
        trail.params.t = 1.0f;
        trail.params.life = 2.0f;
        trail.params.oldEnd = 3;
        trail.params.newEnd = 2;
        trail.params.eye[0] = 3.0f;
        std::vector<FXTracerVertex> four(16), one(16);
        if (facing) {
            FXBuildTracerStripFacing4(four.data(), 2, trail.Points(0), trail.params);
            FXBuildTracerStripFacing(one.data(), 8, trail.Points(0), trail.params);
        } else {
            FXBuildTracerStripAxis4(four.data(), 2, trail.Points(0), trail.params);
            FXBuildTracerStripAxis(one.data(), 8, trail.Points(0), trail.params);
        }
        for (int k = 0; k < 16; ++k) {
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(four[k].position[j], one[k].position[j], 1e-5f) << facing << k;
            // Alpha is truncated to a byte, so a tiny difference in the float can move it by one
            // step.
            EXPECT_NEAR(static_cast<int>(Alpha(four[k])), static_cast<int>(Alpha(one[k])), 1) << facing << k;
            EXPECT_EQ(four[k].v, one[k].v) << k;
            // Compare byte by byte: a difference of 1 in the z byte would look like 65536 in the
            // whole word.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((four[k].side >> shift) & 0xFF),
                            static_cast<int>((one[k].side >> shift) & 0xFF), 1)
                    << facing << k;
        }
    }
}

// Without a segment length or a view direction there is no side to span. Both vertices must then
// land on the same position, with a zero side that packs as 0x7F in each byte, instead of
// spreading NaN into the strip.
TEST(FXTracerStrip, AZeroSegmentOrAnEyeOnThePointCollapsesThePoint) {
    Trail trail(5);
    trail.xs[2] = trail.xs[1];  // point 1 has no length
    trail.xs[3] = 0.0f;
    trail.zs[3] = 10.0f;  // point 3 sits in the eye
    for (int i = 4; i < 9; ++i) trail.xs[i] = static_cast<zk_float32>(i);
    const std::vector<FXTracerVertex> out = trail.Build(true);
    for (const int i : {1, 3}) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(out[2 * i].position[j], out[2 * i + 1].position[j]) << i << j;
        EXPECT_EQ(out[2 * i].side, 0x7F7F7Fu) << i;
    }
}

// The old end ramps up as i / oldEnd and the new end ramps down to 0 at the last point. With
// lengths 1 and 2, point 3 is one step from the end: 1/2 of 255 truncates to 127. Zero or NaN
// lengths, and a life of zero or less, switch their fade off. At age 3 with life 1 the remainder
// must be clamped before squaring, since (1 - 3)² would come out opaque.
TEST(FXTracerStrip, AlphaFadesAtBothEndsAndWithAge) {
    const struct {
        zk_float32 oldEnd, newEnd;
        zk_float32 life, t;
        std::vector<zk_uint32> alpha;  // per point
    } cases[] = {
        {0, 0, 0.0f, 5.0f, {255, 255, 255, 255, 255}},
        {5, 2, 0.0f, 0.0f, {0, 51, 102, 153, 204}},  // the old end covers the trail and wins
        {1, 2, 0.0f, 0.0f, {0, 255, 255, 127, 0}},
        {2.5f, 0, 0.0f, 0.0f, {0, 102, 204, 255, 255}},  // a fade length between points
        {NAN, NAN, 0.0f, 0.0f, {255, 255, 255, 255, 255}},
        {0, 0, 2.0f, 1.0f, {63, 63, 63, 63, 63}},  // (1 - 1/2)² of 255
        {0, 0, 1.0f, 3.0f, {0, 0, 0, 0, 0}},
        {0, 0, -1.0f, 3.0f, {255, 255, 255, 255, 255}},
    };
    for (const auto& k : cases) {
        Trail trail(5);
        trail.params.oldEnd = k.oldEnd;
        trail.params.newEnd = k.newEnd;
        trail.params.life = k.life;
        trail.params.t = k.t;
        const std::vector<FXTracerVertex> out = trail.Build(true);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Alpha(out[2 * i]), k.alpha[i]) << k.oldEnd << " " << k.newEnd << " " << k.life << " " << i;
            // Fading touches alpha only; the colour bytes are not multiplied by it.
            EXPECT_EQ(out[2 * i].colour & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
}

TEST(FXTracerStrip, ColourChannelsSaturateAndNullExtrasLeaveTheFrameOffset) {
    Trail trail(5);
    trail.extras.clear();
    trail.params.colour[0] = 2.0f;
    trail.params.colour[1] = -1.0f;
    trail.params.colour[2] = 0.999f;
    const std::vector<FXTracerVertex> out = trail.Build(true);
    for (int i = 0; i < 5; ++i) {
        // From the top byte down this is alpha, red, green, blue. 2 saturates to FF, -1 to 00, and
        // 0.999 × 255 = 254.7 truncates to FE.
        EXPECT_EQ(out[2 * i].colour, 0xFFFF00FEu) << i;
        EXPECT_EQ(out[2 * i].v, 1.0f) << i;
        EXPECT_EQ(out[2 * i + 1].v, 3.0f) << i;
    }
}

TEST(FXTracerStrip, AxisRibbonsSpanTheAxisAsGivenAndClampItsPackedBytes) {
    Trail trail(5);
    // The trail runs along +y; the axis (2, 0, 0) is not normalised.
    for (int i = 0; i < 9; ++i) {
        // Copy x to y before x is cleared, phantom entry included, or the last point would lose
        // its direction.
        trail.ys[i] = trail.xs[i];
        trail.xs[i] = 0.0f;
    }
    const std::vector<FXTracerVertex> out = trail.Build(false);
    for (int i = 0; i < 5; ++i) {
        // The axis length scales the ribbon: 0.25 × 2 = 0.5 on each side.
        EXPECT_FLOAT_EQ(out[2 * i].position[0], 0.5f) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1].position[0], -0.5f) << i;
        EXPECT_EQ(out[2 * i].side, 0x7F7FFEu) << i;  // 2 packs as 1
        // N = normalise(T × S) = normalise((0, 1, 0) × (2, 0, 0)) = (0, 0, -1).
        EXPECT_EQ(out[2 * i].normal, 0x007F7Fu) << i;
    }
}

TEST(FXTracerStrip, PointBoundsCoverEveryPoint) {
    Vector4 lo, hi;
    // With no points the arrays are not read and may be null. The box comes back inverted, low at
    // FLT_MAX and high at -FLT_MAX, so merging any finite point by min and max gives that point.
    FXComputePointBounds(&lo, &hi, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(lo.x, FLT_MAX);
    EXPECT_EQ(lo.z, FLT_MAX);
    EXPECT_EQ(hi.y, -FLT_MAX);
    EXPECT_EQ(lo.w, 1.0f);
    EXPECT_EQ(hi.w, 1.0f);
    const zk_float32 x[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    const zk_float32 y[8] = {-1, -5, 2, 0, 0, 0, 7, 0};
    const zk_float32 z[8] = {0, 0, 0, 0, 0, 0, 0, -8};
    FXComputePointBounds(&lo, &hi, 1, x + 2, y + 2, z + 2);
    EXPECT_EQ(lo.x, 4.0f);
    EXPECT_EQ(hi.x, 4.0f);
    EXPECT_EQ(lo.y, 2.0f);
    EXPECT_EQ(hi.w, 1.0f);
    // The extremes sit at chosen indices: x peaks at 5, y at 6, and z has its minimum at 7. A
    // count of 7 must therefore pick up 9 and 7 but not the -8 just past its end.
    for (const int n : {4, 7, 8}) {
        FXComputePointBounds(&lo, &hi, n, x, y, z);
        EXPECT_EQ(lo.x, 1.0f) << n;
        EXPECT_EQ(hi.x, n > 5 ? 9.0f : 4.0f) << n;
        EXPECT_EQ(lo.y, -5.0f) << n;
        EXPECT_EQ(hi.y, n > 6 ? 7.0f : 2.0f) << n;
        EXPECT_EQ(lo.z, n == 8 ? -8.0f : 0.0f) << n;
    }
}

}  // namespace FXTracerStripTest
