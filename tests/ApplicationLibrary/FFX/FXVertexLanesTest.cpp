/*
 * Checks the vertex maths that works on four vectors at once, comparing it with the one-vector
 * forms, with values worked out by hand and with a double-precision reference. Vectors are held by
 * component: one array has the four x values, another the four y values, and index i across the
 * arrays is vector i. Matrices follow the same layout, with element e of lane l at 4 * e + l. The
 * last tests cover the fixed shape templates, where a shape number is also its vertex count, and
 * the different ways in which the vertex and index lookups treat an unknown number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXVertexLanes.h"
#include "Fixtures/PanicText.h"

namespace {

using namespace FFX;

// One component of four vectors, aligned to 16 bytes so that it fills one 128-bit register. The
// inner braces in the initialisers fill v.
struct alignas(16) LaneFloats {
    zk_float32 v[4];
};
// The same layout for 32-bit words: packed results, generator states and raw fields to scatter.
struct alignas(16) LaneWords {
    zk_uint32 v[4];
};

// Lane 0 is the zero vector, where dividing by the length would give NaN; it must come out as zero
// without disturbing its neighbours. Lane 1 is a 3-4-5 triangle, giving 0.6 and 0.8.
TEST(FXVertexLanesTest, NormaliseMatchesTheScalarFormAndZeroStaysZero) {
    const LaneFloats x{{0.0f, 3.0f, -1.0f, 1e-3f}}, y{{0.0f, 4.0f, 2.0f, 0.0f}}, z{{0.0f, 0.0f, -2.0f, 2e-3f}};
    LaneFloats ox, oy, oz;
    NormalizeLanes3(ox.v, oy.v, oz.v, x.v, y.v, z.v);
    for (int i = 0; i < 4; ++i) {
        zk_float32 sx, sy, sz;
        // The scalar form returns its first output pointer.
        EXPECT_EQ(NormalizeScalar3(&sx, &sy, &sz, &x.v[i], &y.v[i], &z.v[i]), &sx);
        EXPECT_FLOAT_EQ(ox.v[i], sx) << i;
        EXPECT_FLOAT_EQ(oy.v[i], sy) << i;
        EXPECT_FLOAT_EQ(oz.v[i], sz) << i;
    }
    EXPECT_EQ(ox.v[0], 0.0f);
    EXPECT_EQ(oy.v[0], 0.0f);
    EXPECT_EQ(oz.v[0], 0.0f);
    EXPECT_FLOAT_EQ(ox.v[1], 0.6f);
    EXPECT_FLOAT_EQ(oy.v[1], 0.8f);
    // The scalar form may normalise in place.
    zk_float32 px = 0.0f, py = 0.0f, pz = 2.0f;
    // Outputs alias inputs here, so all three components have to be read before the first is
    // written.
    NormalizeScalar3(&px, &py, &pz, &px, &py, &pz);
    EXPECT_EQ(pz, 1.0f);
}

TEST(FXVertexLanesTest, PackedNormalsPutXYZInTheLowBytes) {
    const LaneFloats x{{1.0f, -1.0f, 0.0f, 1.0f}}, y{{1.0f, -1.0f, 0.0f, -1.0f}}, z{{1.0f, -1.0f, 0.0f, 0.5f}};
    LaneWords out;
    PackNormalLanes(out.v, x.v, y.v, z.v);
    // A component c packs as (c + 1) × 127, truncated: 1 gives 254, 0 gives 127 and -1 gives 0.
    // For 0.5 that is 190.5, hence 190. The top byte stays 0.
    EXPECT_EQ(out.v[0], 0x00FEFEFEu);
    EXPECT_EQ(out.v[1], 0u);
    EXPECT_EQ(out.v[2], 0x007F7F7Fu);
    EXPECT_EQ(out.v[3], 0x00BE00FEu);  // z 0.5 -> 190
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PackNormalScalar(x.v[i], y.v[i], z.v[i]), out.v[i]) << i;
    // Bad data never makes the scalar conversion undefined.
    EXPECT_EQ(PackNormalScalar(std::nanf(""), 0.0f, -1.0f), 0x00007F00u);
}

TEST(FXVertexLanesTest, PackedColoursClampEachChannelAndTruncate) {
    // Channels given as R, G, B, A.
    const LaneFloats r{{1.0f, 2.0f, 0.999f, std::nanf("")}}, g{{0.0f, -1.0f, 0.5f, 1.0f}};
    const LaneFloats b{{0.0f, 2.0f, 0.0f, 0.0f}}, a{{1.0f, -1.0f, 1.0f, 0.25f}};
    LaneWords out;
    PackColorLanes(out.v, r.v, g.v, b.v, a.v);
    // Although the channels are passed as R, G, B, A, the word holds A in the top byte, then R, G
    // and B.
    EXPECT_EQ(out.v[0], 0xFFFF0000u);
    EXPECT_EQ(out.v[1], 0x00FF00FFu);
    EXPECT_EQ(out.v[2], 0xFFFE7F00u);
    // NaN red clamps to 0, and alpha 0.25 × 255 = 63.75 truncates to 0x3F.
    EXPECT_EQ(out.v[3], 0x3F00FF00u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PackColorScalar(&r.v[i], &g.v[i], &b.v[i], &a.v[i]), out.v[i]) << i;
}

TEST(FXVertexLanesTest, VectorProductsAndTheLaneTransform) {
    // Lanes 0 and 1 hold unit axes, whose cross products fix the sign and order of the operands.
    // Lanes 2 and 3 hold general vectors.
    const LaneFloats ax{{1, 0, 2, -1}}, ay{{0, 1, 3, 2}}, az{{0, 0, 4, 0.5f}};
    const LaneFloats bx{{0, 0, 5, 3}}, by{{1, 0, 6, -2}}, bz{{0, 1, 7, 1}};
    LaneFloats dot, len, cx, cy, cz;
    DotLanes3(dot.v, ax.v, ay.v, az.v, bx.v, by.v, bz.v);
    LengthSquaredLanes3(len.v, ax.v, ay.v, az.v);
    CrossLanes3(cx.v, cy.v, cz.v, ax.v, ay.v, az.v, bx.v, by.v, bz.v);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(dot.v[i], ax.v[i] * bx.v[i] + ay.v[i] * by.v[i] + az.v[i] * bz.v[i]);
        EXPECT_FLOAT_EQ(len.v[i], ax.v[i] * ax.v[i] + ay.v[i] * ay.v[i] + az.v[i] * az.v[i]);
        EXPECT_FLOAT_EQ(cx.v[i], ay.v[i] * bz.v[i] - by.v[i] * az.v[i]);
        EXPECT_FLOAT_EQ(cy.v[i], bx.v[i] * az.v[i] - ax.v[i] * bz.v[i]);
        EXPECT_FLOAT_EQ(cz.v[i], ax.v[i] * by.v[i] - ay.v[i] * bx.v[i]);
    }
    EXPECT_EQ(cz.v[0], 1.0f);  // x × y = z
    EXPECT_EQ(cx.v[1], 1.0f);  // y × z = x

    // Elements m0..m11 splatted: rows of a scale-and-turn with translation (9, 10, 11).
    const zk_float32 m[12] = {0, 2, 0, -1, 0, 0, 0, 0, 3, 9, 10, 11};
    // Twelve elements times four lanes. Each element is repeated across its four lanes, so all the
    // vectors go through the same matrix.
    alignas(16) zk_float32 matrix[48];
    for (int e = 0; e < 12; ++e)
        for (int l = 0; l < 4; ++l) matrix[4 * e + l] = m[e];
    LaneFloats tx, ty, tz;
    // Vectors are rows multiplied from the left, and elements 9 to 11 are added at the end. Lane
    // 2, (2, 3, 4), becomes (-3 + 9, 4 + 10, 12 + 11) = (6, 14, 23).
    TransformLanes3(tx.v, ty.v, tz.v, ax.v, ay.v, az.v, matrix);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(tx.v[i], -ay.v[i] + 9);
        EXPECT_FLOAT_EQ(ty.v[i], 2 * ax.v[i] + 10);
        EXPECT_FLOAT_EQ(tz.v[i], 3 * az.v[i] + 11);
    }
}

TEST(FXVertexLanesTest, FloorTruncationAndRandomLanes) {
    // 1e10 does not fit a 32-bit integer, so a floor that simply went through one would lose it.
    const LaneFloats v{{-0.5f, 2.0f, 1e10f, -3.25f}};
    LaneFloats floored;
    FloorLanes(floored.v, v.v);
    EXPECT_EQ(floored.v[0], -1.0f);
    EXPECT_EQ(floored.v[1], 2.0f);
    EXPECT_EQ(floored.v[2], 1e10f);
    EXPECT_EQ(floored.v[3], -4.0f);
    // From 2^23 = 8388608 upwards a float has no fraction bits left, so such values and infinity
    // must pass through unchanged. 8388607.5 is the largest float that still has a fraction to
    // drop.
    const LaneFloats big{{-1e10f, std::numeric_limits<zk_float32>::infinity(), 8388607.5f, -8388608.0f}};
    FloorLanes(floored.v, big.v);
    EXPECT_EQ(floored.v[0], -1e10f);
    EXPECT_TRUE(std::isinf(floored.v[1]));
    EXPECT_EQ(floored.v[2], 8388607.0f);
    EXPECT_EQ(floored.v[3], -8388608.0f);

    alignas(16) zk_int32 ints[4];
    const LaneFloats t{{-1.75f, 1.75f, 3e9f, std::nanf("")}};
    FloatToIntLanes(ints, t.v);
    // Conversion cuts towards zero, so -1.75 gives -1 where the floor would give -2. Values out of
    // range and NaN both give the smallest integer, which callers cannot tell apart from a real
    // result.
    EXPECT_EQ(ints[0], -1);
    EXPECT_EQ(ints[1], 1);
    EXPECT_EQ(ints[2], std::numeric_limits<zk_int32>::min());
    EXPECT_EQ(ints[3], std::numeric_limits<zk_int32>::min());

    // A state whose next value has all 23 low bits set would give the largest fraction; every
    // result stays below 1 and the state advances like the scalar xorshift.
    LaneWords state{{1u, 0x12345678u, 0xFFFFFFFFu, 0x7FFFFFu}};
    for (int step = 0; step < 1000; ++step) {
        // RandomLanes advances the state in place, so the expected step is worked out on a copy
        // taken before the call.
        LaneWords expected = state;
        for (zk_uint32& s : expected.v) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
        }
        LaneFloats r;
        RandomLanes(r.v, state.v);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(state.v[i], expected.v[i]);
            ASSERT_GE(r.v[i], 0.0f);
            ASSERT_LT(r.v[i], 1.0f);
            // The result is the low 23 bits of the new state over 2^23, which a float holds
            // exactly and which peaks at 8388607 / 8388608. From state 1 the next state is 270369,
            // giving about 0.032.
            ASSERT_EQ(r.v[i], static_cast<zk_float32>(expected.v[i] & 0x7FFFFFu) / 8388608.0f);
        }
    }
}

TEST(FXVertexLanesTest, ScattersFillOneFieldOfFourVerticesAtTheStride) {
    const LaneWords a{{1, 2, 3, 4}}, b{{5, 6, 7, 8}}, c{{9, 10, 11, 12}}, d{{13, 14, 15, 16}};
    constexpr zk_uint32 kStride = 48;
    // Four vertices of 12 words plus one guard word, all prefilled with a marker so that any stray
    // write shows.
    std::vector<zk_uint32> buffer(4 * kStride / 4 + 1, 0xEEEEEEEEu);
    // Offsets that are not multiples of 16: the fields need no alignment.
    EXPECT_EQ(ScatterLanes4(buffer.data(), 4, kStride, a.v, b.v, c.v, d.v), kStride);
    EXPECT_EQ(ScatterLanes3(buffer.data(), 20, kStride, d.v, c.v, b.v), kStride);
    EXPECT_EQ(ScatterLanes2(buffer.data(), 36, kStride, a.v, d.v), kStride);
    for (zk_uint32 i = 0; i < 4; ++i) {
        const zk_uint32* vertex = buffer.data() + i * kStride / 4;
        EXPECT_EQ(vertex[0], 0xEEEEEEEEu);
        // Lane i of each source lands in vertex i, in argument order. The marker in word 8 shows
        // that the three-word form does not write a fourth.
        EXPECT_EQ((std::vector<zk_uint32>(vertex + 1, vertex + 12)),
                  (std::vector<zk_uint32>{a.v[i], b.v[i], c.v[i], d.v[i], d.v[i], c.v[i], b.v[i], 0xEEEEEEEEu,
                                          a.v[i], d.v[i], 0xEEEEEEEEu}))
            << i;
    }
    // The last vertex is the one where too wide a write would run past the buffer's vertices.
    EXPECT_EQ(buffer.back(), 0xEEEEEEEEu);
}

TEST(FXVertexLanesTest, ComposedTransformsAreThePerLaneProduct) {
    // Lane l of A is a turn about z by 90° scaled by l + 1; B is a fixed non-symmetric matrix.
    const zk_float32 bm[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    // Nine elements times four lanes; there is no translation part.
    alignas(16) zk_float32 a[36], b[36], out[36];
    for (int l = 0; l < 4; ++l) {
        const zk_float32 s = static_cast<zk_float32>(l + 1);
        const zk_float32 am[9] = {0, s, 0, -s, 0, 0, 0, 0, s};
        for (int e = 0; e < 9; ++e) {
            a[4 * e + l] = am[e];
            b[4 * e + l] = bm[e];
        }
    }
    ComposeTransformLanes(out, a, b);
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                zk_float32 expected = 0.0f;
                // Entry (i, j) is row i of A times column j of B. The order matters: swapped, the
                // first entry of lane 0 would be -2 instead of 4.
                for (int k = 0; k < 3; ++k) expected += a[4 * (3 * i + k) + l] * b[4 * (3 * k + j) + l];
                EXPECT_FLOAT_EQ(out[4 * (3 * i + j) + l], expected) << l << i << j;
            }
    EXPECT_EQ(out[4 * 0 + 0], 4.0f);  // row 0 of A is (0, 1, 0): row 0 of the product is B's row 1
}

// Random lanes against a double-precision reference: every result within 1.5 × 2^-12 of the
// magnitude of the terms it sums (the bound the builders are held to).
TEST(FXVertexLanesTest, TheLaneRoutinesMatchADoubleReference) {
    // The allowance scales with the sum of the terms' magnitudes, not with the result. Where large
    // terms nearly cancel, the result can be tiny while the rounding error still has the size of
    // the terms.
    constexpr double kBound = 1.5 / 4096.0;
    zk_uint32 seed = 0x2468ACEu;
    // A fixed seed makes every run draw the same values. The low 24 bits are scaled to the range
    // from -10 up to 10.
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<zk_float32>(seed & 0xFFFFFFu) / 16777216.0f * 20.0f - 10.0f;
    };
    auto near = [&](zk_float32 actual, double expected, double magnitude) {
        // The small constant leaves some room when the magnitude is zero.
        return std::fabs(actual - expected) <= kBound * magnitude + 1e-30;
    };
    for (int round = 0; round < 500; ++round) {
        LaneFloats ax, ay, az, bx, by, bz;
        for (int i = 0; i < 4; ++i) {
            // The comma operator evaluates from left to right, so the order of the draws is fixed.
            // As arguments of one call they could be drawn in any order.
            ax.v[i] = next(), ay.v[i] = next(), az.v[i] = next();
            bx.v[i] = next(), by.v[i] = next(), bz.v[i] = next();
        }
        alignas(16) zk_float32 matrix[48], a[36], b[36], composed[36];
        for (int e = 0; e < 12; ++e) {
            // One value for all four lanes, as the transform's matrix is shared. The matrices to
            // compose differ in every lane.
            const zk_float32 m = next();
            for (int l = 0; l < 4; ++l) matrix[4 * e + l] = m;
        }
        for (int e = 0; e < 36; ++e) a[e] = next(), b[e] = next();
        LaneFloats nx, ny, nz, dot, cx, cy, cz, tx, ty, tz;
        NormalizeLanes3(nx.v, ny.v, nz.v, ax.v, ay.v, az.v);
        DotLanes3(dot.v, ax.v, ay.v, az.v, bx.v, by.v, bz.v);
        CrossLanes3(cx.v, cy.v, cz.v, ax.v, ay.v, az.v, bx.v, by.v, bz.v);
        TransformLanes3(tx.v, ty.v, tz.v, ax.v, ay.v, az.v, matrix);
        ComposeTransformLanes(composed, a, b);
        for (int i = 0; i < 4; ++i) {
            const double x = ax.v[i], y = ay.v[i], z = az.v[i], u = bx.v[i], v = by.v[i], w = bz.v[i];
            const double length = std::sqrt(x * x + y * y + z * z);
            ASSERT_TRUE(near(nx.v[i], x / length, 1.0) && near(ny.v[i], y / length, 1.0) && near(nz.v[i], z / length, 1.0));
            ASSERT_TRUE(near(dot.v[i], x * u + y * v + z * w, std::fabs(x * u) + std::fabs(y * v) + std::fabs(z * w)));
            ASSERT_TRUE(near(cx.v[i], y * w - v * z, std::fabs(y * w) + std::fabs(v * z)));
            ASSERT_TRUE(near(cy.v[i], u * z - x * w, std::fabs(u * z) + std::fabs(x * w)));
            ASSERT_TRUE(near(cz.v[i], x * v - y * u, std::fabs(x * v) + std::fabs(y * u)));
            zk_float32* outs[3] = {tx.v, ty.v, tz.v};
            for (int c = 0; c < 3; ++c) {
                // Output c uses elements c, c + 3, c + 6 and c + 9; for y these are 1, 4, 7 and
                // 10. Reading lane 0 is enough because the lanes are equal.
                const double m0 = matrix[4 * c], m1 = matrix[4 * (c + 3)], m2 = matrix[4 * (c + 6)], m3 = matrix[4 * (c + 9)];
                const double magnitude = std::fabs(x * m0) + std::fabs(y * m1) + std::fabs(z * m2) + std::fabs(m3);
                ASSERT_TRUE(near(outs[c][i], x * m0 + y * m1 + z * m2 + m3, magnitude)) << c;
            }
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0.0, magnitude = 0.0;
                    for (int k = 0; k < 3; ++k) {
                        // Widening one factor first makes the product itself double, so the
                        // reference does not pick up float rounding.
                        const double term = static_cast<double>(a[4 * (3 * r + k) + i]) * b[4 * (3 * k + c) + i];
                        sum += term;
                        magnitude += std::fabs(term);
                    }
                    ASSERT_TRUE(near(composed[4 * (3 * r + c) + i], sum, magnitude)) << r << c;
                }
        }
    }
}

TEST(FXShapesTest, TheThreeShapesAndTheirIndexLists) {
    struct Case {
        zk_int32 shape;
        zk_int32 indexCount;
    };
    // The index counts amount to 2, 4 and 6 triangles.
    for (const Case& c : {Case{4, 6}, Case{5, 12}, Case{8, 18}}) {
        const FXShapeVertex* vertices = FXParameterUtility::GetShapeVertices(c.shape);
        ASSERT_NE(vertices, nullptr);
        zk_int32 count = -1, kind = -1;
        const zk_uint16* indices = FXParameterUtility::GetShapeIndices(c.shape, &count, &kind);
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(count, c.indexCount);
        EXPECT_EQ(kind, 3);
        // Both outputs are optional, and repeated calls return the same table.
        EXPECT_EQ(FXParameterUtility::GetShapeIndices(c.shape, nullptr, nullptr), indices);
        for (zk_int32 i = 0; i < c.shape; ++i) {
            const FXShapeVertex& v = vertices[i];
            EXPECT_EQ(v.position[2], 0.0f);
            EXPECT_LE(std::fabs(v.position[0]), 0.5f);
            EXPECT_LE(std::fabs(v.position[1]), 0.5f);
            // v grows downward, u to the right: the texture spans the square once.
            EXPECT_FLOAT_EQ(v.uv[0], v.position[0] + 0.5f) << c.shape << i;
            EXPECT_FLOAT_EQ(v.uv[1], 0.5f - v.position[1]) << c.shape << i;
            EXPECT_LT(v.normal[2], 0.0f);
            EXPECT_NEAR(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2], 1.0f, 1e-6f);
            EXPECT_EQ((std::vector<zk_float32>(v.axisY, v.axisY + 3)), (std::vector<zk_float32>{0, 1, 0}));
            EXPECT_EQ((std::vector<zk_float32>(v.axisX, v.axisX + 3)), (std::vector<zk_float32>{1, 0, 0}));
            EXPECT_EQ((std::vector<zk_float32>(v.color, v.color + 4)), (std::vector<zk_float32>{1, 1, 1, 1}));
        }
        for (zk_int32 i = 0; i < count; ++i) EXPECT_LT(indices[i], c.shape);
    }
    const zk_uint16* square = FXParameterUtility::GetShapeIndices(4, nullptr, nullptr);
    // Two triangles that share the edge between vertices 1 and 3.
    EXPECT_EQ((std::vector<zk_uint16>(square, square + 6)), (std::vector<zk_uint16>{0, 1, 3, 1, 2, 3}));
    const zk_uint16* centred = FXParameterUtility::GetShapeIndices(5, nullptr, nullptr);
    // Vertex 0 opens each triangle, so the five-vertex shape is a fan around it.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(centred[3 * t], 0) << t;
    // The tilted normals lean outward towards their corners.
    const FXShapeVertex* five = FXParameterUtility::GetShapeVertices(5);
    for (int i = 1; i < 5; ++i) {
        // A positive product means that normal and position have the same sign and that neither is
        // zero. Vertex 0 is left out of the loop.
        EXPECT_GT(five[i].normal[0] * five[i].position[0], 0.0f);
        EXPECT_GT(five[i].normal[1] * five[i].position[1], 0.0f);
    }
}

TEST(FXShapesTest, OtherShapeNumbersHaveNoTemplateAndNoIndexList) {
    // An unknown number gives null vertices, which a caller can test for, whereas the index lookup
    // panics.
    EXPECT_EQ(FXParameterUtility::GetShapeVertices(6), nullptr);
    EXPECT_EQ(FXParameterUtility::GetShapeVertices(0), nullptr);
    zk_int32 count = -1;
    EXPECT_EQ(ZKTest::PanicText([&] { FXParameterUtility::GetShapeIndices(6, &count, nullptr); }), "invalid type.");
    // The panic comes before the outputs are written, so count keeps its value.
    EXPECT_EQ(count, -1);
}

TEST(FXShapesDeathTest, AnUnknownShapeStopsTheProgramAtTheUtilitysLine) {
    // The statement runs in a child process, so the panic mode set there does not reach the other
    // tests. The pattern is a regular expression, hence the escaped brackets and full stop. It
    // pins path, line number and message, so a change to the reported line breaks this test.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            FXParameterUtility::GetShapeIndices(6, nullptr, nullptr);
        },
        "Source/Utility/FXParameterUtility\\(1159\\)\ninvalid type\\.");
}

}  // namespace
