#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

namespace RenderUtilitiesTestDetail {

using namespace RenderUtilities;

TEST(RenderUtilities, SamplerPresetsAreDistinctAndPresetTwoIsTheStandardDescription) {
    ZKTest::CountingAllocator allocator;
    SamplerStateTable table;
    ASSERT_TRUE(table.Init(&allocator));
    CreateSamplerPresets(&table);
    const SamplerStateDesc* const* presets = GetSamplerPresets();
    EXPECT_EQ(presets[2], table.GetHandle(SamplerStateDesc::Standard()));
    for (zk_int32 i = 0; i < kSamplerPresetCount; ++i) {
        ASSERT_NE(presets[i], nullptr);
        for (zk_int32 j = 0; j < i; ++j) EXPECT_NE(presets[i], presets[j]);
    }
    EXPECT_EQ(table.GetCount(), 7);
    const SamplerStateDesc clampedPoint = *presets[6];
    EXPECT_EQ(clampedPoint.AddressU(), 2u);
    EXPECT_EQ(clampedPoint.AddressW(), 2u);
    EXPECT_EQ(clampedPoint.MagFilter(), 1u);
    EXPECT_EQ(clampedPoint.MipFilter(), 0u);
    EXPECT_EQ(clampedPoint.MaxAnisotropy(), 1u);
    EXPECT_EQ(clampedPoint.words[2] & 0x240000DFu, 0x240000D0u);  // carried bits, mip level 0
    CreateSamplerPresets(nullptr);
    table.Release();
}

TEST(RenderUtilities, CoefficientOperations) {
    // Face 6 has no basis: zero rotation rows and the position row.
    Matrix44 basis{};
    CubeFaceViewBasis(&basis, 6, Vector4{1, 2, 3, 9});
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Dot3(basis.row[r], basis.row[r]), 0.0f);
    EXPECT_EQ(basis.row[3].w, 1.0f);
    EXPECT_EQ(basis.row[3].z, 3.0f);
    CubeFaceViewBasis(&basis, 2, Vector4{});  // forward +Y, up -Z: right = up × forward = +X
    EXPECT_EQ(basis.row[0].x, 1.0f);

    // A and B equal and constant: the blend is that constant, whatever the direction.
    LinearLightCoefficients constant{};
    for (auto& row : constant.rows) row = Vector4{0, 0, 0, 0.25f};
    LinearLightCoefficients blended{};
    BlendCoefficientsAlongDirection(&blended, constant, constant, Vector4{0, 3, 4, 0});
    for (const auto& row : blended.rows) {
        EXPECT_FLOAT_EQ(row.w, 0.25f);
        EXPECT_FLOAT_EQ(Dot3(row, row), 0.0f);
    }
    BlendCoefficientsAlongDirection(&blended, constant, constant, Vector4{});
    EXPECT_FLOAT_EQ(blended.rows[1].w, 0.25f);

    ScaleCoefficients(&constant, Vector4{2, 1, 1, 1}, Vector4{0.5f, 0, 0, 0});
    EXPECT_FLOAT_EQ(constant.rows[0].w, 1.0f);
    EXPECT_EQ(SaturateVector(Vector4{-1, 0.5f, 2, 1}).z, 1.0f);
    EXPECT_EQ(SquareColor(Vector4{0.5f, 2, 3, 0.5f}).w, 0.5f);
}

// A 2 x 2 cube of format 45 whose faces the test fills texel by texel (A, R, G, B words).
class CubeCoefficientsTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> MakeCube(zk_int32 format) {
        auto cube = Make<ZKGR::ZKTextureCube>();
        EXPECT_TRUE(cube->Create(2, format, 1, nullptr));
        return cube;
    }
    static void Fill(ZKGR::ZKTextureCube* cube, zk_uint32 face, const zk_uint32 (&texels)[4]) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->GetNativeTexture()->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0),
                  D3D_OK);
        for (int y = 0; y < 2; ++y)
            std::memcpy(static_cast<zk_uint8*>(locked.pBits) + y * locked.Pitch, &texels[y * 2], 8);
        cube->GetNativeTexture()->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
};

TEST_F(CubeCoefficientsTest, FacesAverageTheirTexelsAndTransparentTexelsAreLeftOut) {
    auto cube = MakeCube(45);
    ASSERT_TRUE(cube->IsValid());
    // +X: three opaque red texels and a transparent one with a colour; +Y: half-alpha grey, which
    // divides back to white; every other face opaque black.
    Fill(cube.Get(), 0, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0x0012FF34u});
    Fill(cube.Get(), 1, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});
    Fill(cube.Get(), 2, {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u});
    for (zk_uint32 face = 3; face < 6; ++face) Fill(cube.Get(), face, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});

    LinearLightCoefficients out{};
    ASSERT_TRUE(ComputeCubeLightCoefficients(Device(), cube.Get(), 0, &out));
    // A face's colour is a quarter of its texels' mean.
    EXPECT_FLOAT_EQ(out.rows[0].x, 0.125f);  // red: +X is 0.25, -X 0
    EXPECT_FLOAT_EQ(out.rows[0].y, 0.125f);  // +Y white
    EXPECT_FLOAT_EQ(out.rows[0].w, 0.5f / 6.0f);
    EXPECT_FLOAT_EQ(out.rows[1].x, 0.0f);  // green: the transparent texel's colour is not counted
    EXPECT_FLOAT_EQ(out.rows[2].y, 0.125f);
}

TEST_F(CubeCoefficientsTest, OnlyThirtyTwoBitCubesAreRead) {
    auto cube = MakeCube(45);
    for (zk_uint32 face = 0; face < 6; ++face) Fill(cube.Get(), face, {0, 0, 0, 0});
    LinearLightCoefficients out{};
    EXPECT_FALSE(ComputeCubeLightCoefficients(Device(), cube.Get(), 0, &out));  // no face has colour
    EXPECT_FALSE(ComputeCubeLightCoefficients(Device(), nullptr, 0, &out));
    EXPECT_FALSE(ComputeCubeLightCoefficients(Device(), cube.Get(), 40, &out));
}

TEST_F(CubeCoefficientsTest, ADefaultPoolCubeIsReadBackThroughSystemMemory) {
    IDirect3DCubeTexture9* native = nullptr;
    ASSERT_EQ(Native()->CreateCubeTexture(2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &native,
                                          nullptr),
              D3D_OK);
    auto cube = Make<ZKGR::ZKTextureCube>();
    ASSERT_TRUE(cube->Attach(native));
    native->Release();
    ASSERT_EQ(cube->GetFormat(), 45);
    // Each face cleared through the device: +Z opaque blue, the rest opaque black.
    for (zk_uint32 face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetNativeTexture()->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
        ASSERT_EQ(Native()->SetRenderTarget(0, surface), D3D_OK);
        ASSERT_EQ(Native()->Clear(0, nullptr, D3DCLEAR_TARGET, face == 4 ? 0xFF0000FFu : 0xFF000000u, 1.0f, 0), D3D_OK);
        surface->Release();
    }
    ASSERT_EQ(Native()->SetRenderTarget(0, Device()->GetBackBufferSurface()->GetNative()), D3D_OK);
    LinearLightCoefficients out{};
    ASSERT_TRUE(ComputeCubeLightCoefficients(Device(), cube.Get(), 0, &out));
    EXPECT_FLOAT_EQ(out.rows[2].z, 0.125f);
    EXPECT_FLOAT_EQ(out.rows[2].w, 0.25f / 6.0f);
    EXPECT_FLOAT_EQ(out.rows[0].w, 0.0f);
}

}  // namespace RenderUtilitiesTestDetail
