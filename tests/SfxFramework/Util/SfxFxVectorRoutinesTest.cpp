// The builders' free vector routines: lengths, bitwise selection, products, the structure-of-
// arrays transform, byte-offset access and the colour and matrix reshapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SfxFramework/Source/Util/SfxFxVectorRoutines.h"

namespace SfxFxVectorRoutinesTestDetail {

using namespace SfxFxVectorRoutines;

// Checks the vector helpers on small inputs whose answers can be worked by hand. Routines answer
// by value or through a leading output pointer, and the whole-vector checks go through
// Vector4Equals, which is itself tested here. Bit-level results are copied out to integer words
// first, because comparing them as floats could hide or invent differences.
TEST(SfxFxVectorRoutinesTest, LengthsSplatsAndProducts) {
    EXPECT_EQ(Vector4Length3(Vector4{3, 4, 0, 9}), 5.0f);  // w ignored
    Vector4 out;
    Vector4SplatLength(&out, Vector4{3, 4, 0, 9});
    EXPECT_TRUE(Vector4Equals(out, Vector4{5, 5, 5, 5}));
    Vector4SplatY(&out, Vector4{1, 2, 3, 4});
    EXPECT_TRUE(Vector4Equals(out, Vector4{2, 2, 2, 2}));
    // Both inputs carry 7 in w, yet the result's w must be 0.
    Vector4Cross3(&out, Vector4{1, 0, 0, 7}, Vector4{0, 1, 0, 7});
    EXPECT_TRUE(Vector4Equals(out, Vector4{0, 0, 1, 0}));
    EXPECT_EQ(Vector4Dot4(Vector4{1, 2, 3, 4}, Vector4{5, 6, 7, 8}), 70.0f);
    Vector4Dot4Splat(&out, Vector4{1, 2, 3, 4}, Vector4{5, 6, 7, 8});
    EXPECT_EQ(out.w, 70.0f);
    Vector4 a{1, 2, 3, 4};
    Vector4MultiplyAdd(&a, a, Vector4{2, 2, 2, 2}, Vector4{1, 1, 1, 1});  // aliasing out and input
    EXPECT_TRUE(Vector4Equals(a, Vector4{3, 5, 7, 9}));
    // Equality follows float rules, not bits: identical NaN patterns still compare unequal.
    EXPECT_FALSE(Vector4Equals(Vector4{std::nanf(""), 0, 0, 0}, Vector4{std::nanf(""), 0, 0, 0}));
    zk_float32 c[3];
    Cross3(c, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], 0.0f);
}

TEST(SfxFxVectorRoutinesTest, BitwiseSelection) {
    // Set mask bits take the second input. Word 0 mixes both within one lane: 0xFFFF0000 &
    // 0xFF00FF00 gives 0xFF000000, 0x0000FFFF & 0x00FF00FF gives 0x000000FF, and together they
    // make 0xFF0000FF.
    const zk_uint32 fw[4] = {0xFFFF0000u, 1, 2, 3}, sw[4] = {0x0000FFFFu, 5, 6, 7}, mw[4] = {0x00FF00FFu, 0, ~0u, 0};
    Vector4 f, s, m, out;
    std::memcpy(&f, fw, 16);
    std::memcpy(&s, sw, 16);
    std::memcpy(&m, mw, 16);
    SelectBits(&out, f, s, m);
    zk_uint32 ow[4];
    std::memcpy(ow, &out, 16);
    EXPECT_EQ(ow[0], 0xFF0000FFu);
    EXPECT_EQ(ow[1], 1u);
    EXPECT_EQ(ow[2], 6u);
    Vector4And(&out, f, m);
    std::memcpy(ow, &out, 16);
    EXPECT_EQ(ow[0], 0x00FF0000u);
    EXPECT_EQ(ow[2], 2u);
}

TEST(SfxFxVectorRoutinesTest, TransformsAndReshapes) {
    // A quarter turn about z as nine splats: (x, y) -> (-y, x) for row vectors with m3 = -1, m1 = 1.
    const zk_float32 r[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    Vector4 m[9];
    for (int i = 0; i < 9; ++i) m[i] = Vector4{r[i], r[i], r[i], r[i]};
    Vector4 x{1, 0, 2, 3}, y{0, 1, 5, 4}, z{0, 0, 7, 1};
    // The transform works in place, so all three inputs must be read before any is stored;
    // otherwise the new y would be built from the already turned x.
    TransformSoA3x3(&x, &y, &z, m);
    EXPECT_TRUE(Vector4Equals(x, Vector4{0, -1, -5, -4}));
    EXPECT_TRUE(Vector4Equals(y, Vector4{1, 0, 2, 3}));
    EXPECT_TRUE(Vector4Equals(z, Vector4{0, 0, 7, 1}));

    const zk_float32 rows[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    zk_float32 t[12];
    // Three rows of four become four rows of three, so t[1] is rows[4], which is 5.
    Transpose3x4(t, rows);
    const zk_float32 expected[12] = {1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], expected[i]) << i;
    const zk_float32 affine[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 10, 20, 30};
    const zk_float32 p[3] = {1, 1, 1};
    zk_float32 q[3];
    // The translation sits in the last three elements and is added after scaling: 1 * 1 + 10 = 11,
    // 1 * 2 + 20 = 22, 1 * 3 + 30 = 33.
    TransformPoint4x3(q, p, affine);
    EXPECT_EQ(q[0], 11.0f);
    EXPECT_EQ(q[1], 22.0f);
    EXPECT_EQ(q[2], 33.0f);

    // Bytes are in the order blue, green, red, alpha and are divided by 255: 255 becomes x = 1, 51
    // becomes y = 0.2, and 102 becomes w = 0.4.
    const zk_uint8 bgra[4] = {0, 51, 255, 102};
    const Vector4 colour = ColorFromBgraBytes(bgra);
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_FLOAT_EQ(colour.y, 0.2f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_FLOAT_EQ(colour.w, 0.4f);
    Vector4 pair[2];
    // w is forced to 1 whatever comes in, here 0 and 9.
    MakePointPair(pair, Vector4{1, 2, 3, 0}, Vector4{4, 5, 6, 9});
    EXPECT_TRUE(Vector4Equals(pair[0], Vector4{1, 2, 3, 1}));
    EXPECT_TRUE(Vector4Equals(pair[1], Vector4{4, 5, 6, 1}));
}

TEST(SfxFxVectorRoutinesTest, ByteOffsetAccess) {
    zk_uint8 buffer[40] = {};
    // Offset 3 is deliberately unaligned, so access must not assume 16-byte alignment. The vector
    // fills bytes 3 to 18, clear of the words stored from 21.
    StoreVector4At(buffer, 3, Vector4{1, 2, 3, 4});
    EXPECT_TRUE(Vector4Equals(LoadVector4At(buffer, 3), Vector4{1, 2, 3, 4}));
    const zk_uint32 words[3] = {7, 8, 9};
    StoreWordsAt(buffer, 21, words, 3);
    EXPECT_EQ(ReadWordAt(buffer, 25), 8u);
    // The three words end at byte 32, so a zero at 33 shows that the store wrote no fourth word.
    EXPECT_EQ(ReadWordAt(buffer, 33), 0u);
}

}  // namespace SfxFxVectorRoutinesTestDetail
