#include "Title/Source/Graphics/AppModel/CubeLightingVectors.h"

#include <gtest/gtest.h>

#include <vector>

namespace CubeLightingVectorsTest {

// Six 2x2 faces of one colour each (red, green, blue bytes), rows padded to a 12-byte pitch.
struct Cube {
    explicit Cube(const zk_uint8 (&colours)[6][3]) {
        for (int f = 0; f < 6; ++f) {
            bytes[f].assign(24, 0xEE);  // padding bytes must not count
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) {
                    zk_uint8* texel = &bytes[f][y * 12 + x * 4];
                    texel[0] = colours[f][2];
                    texel[1] = colours[f][1];
                    texel[2] = colours[f][0];
                    texel[3] = 255;
                }
            faces[f] = CubeFaceTexels{bytes[f].data(), 12, 2, 2};
        }
    }
    std::vector<zk_uint8> bytes[6];
    CubeFaceTexels faces[6];
};

TEST(CubeLightingVectors, EachChannelIsTheMeanPlusHalfTheDifferenceAlongEachAxis) {
    // Red light from +X only, green everywhere, blue from -Z and a little from +Y.
    const zk_uint8 colours[6][3] = {{255, 255, 0}, {0, 255, 0}, {0, 255, 51}, {0, 255, 0}, {0, 255, 0}, {0, 255, 255}};
    Cube cube(colours);
    Vector4 v[3];
    ASSERT_TRUE(CubeLightingVectorsFromFaces(cube.faces, v));
    const float expected[3][4] = {{0.5f, 0, 0, 1.0f / 6}, {0, 0, 0, 1.0f}, {0, 0.1f, -0.5f, 1.2f / 6}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(v[c].x, expected[c][0], 1e-6) << c;
        EXPECT_NEAR(v[c].y, expected[c][1], 1e-6) << c;
        EXPECT_NEAR(v[c].z, expected[c][2], 1e-6) << c;
        EXPECT_NEAR(v[c].w, expected[c][3], 1e-6) << c;
    }
}

TEST(CubeLightingVectors, UnreadableInputGivesWhiteLight) {
    const zk_uint8 colours[6][3] = {};
    Cube narrow(colours);
    narrow.faces[3].pitch = 4;  // cannot hold a 2-texel row
    Cube empty(colours);
    empty.faces[5].bits = nullptr;
    for (Cube* cube : {&narrow, &empty}) {
        Vector4 v[3];
        EXPECT_FALSE(CubeLightingVectorsFromFaces(cube->faces, v));
        for (const Vector4& channel : v) {
            EXPECT_EQ(channel.x, 0.0f);
            EXPECT_EQ(channel.w, 1.0f);
        }
    }
    Vector4 v[3];
    EXPECT_FALSE(CubeLightingVectors(nullptr, 0, v));
    EXPECT_EQ(v[1].w, 1.0f);
}

}  // namespace CubeLightingVectorsTest
