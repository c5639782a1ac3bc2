/*
 * Checks how hair and rim-lighting material parameters turn an MTD definition into pixel-shader
 * constants. A definition is written to bytes in memory and loaded into a document, and the
 * parameter object is built from that document. Apply then uploads through a recording context,
 * where the start register and the floats can be compared. Some values are read straight from the
 * object with GetValues, which needs no context.
 */
#include "Title/Source/Graphics/AppModel/AppMaterialParamHairSpecular.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/MtdWriter.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "KWLibBin/Mtd/MTDDocument.h"

namespace AppMaterialParamHairSpecularTest {

// Records every pixel-shader constant upload with all its vectors.
class UploadContext : public IDrawContext {
public:
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // A constant register holds four floats, so a count of 3 copies 12 values. The copy keeps
        // the record valid after the caller's array is gone.
        uploads.push_back({start, std::vector<zk_float32>(data, data + 4 * count)});
    }
    struct Upload {
        zk_uint32 start;
        std::vector<zk_float32> values;
    };
    std::vector<Upload> uploads;
};

bool LoadMtd(MTD::MTDDocument& document, const std::vector<ZKTest::MtdParam>& params) {
    ZKTest::MtdDescription description;
    description.shader = "Hair.spx";
    description.params = params;
    const std::vector<std::uint8_t> bytes = ZKTest::WriteMtd(description);
    return document.Load(bytes.data(), bytes.size());
}

TEST(AppMaterialParamHairSpecularTest, UploadsDefaultsWithTheValuesTheDefinitionHolds) {
    MTD::MTDDocument document;
    ASSERT_TRUE(LoadMtd(document, {{"g_HairSpecularPower", "float2", ZKTest::MtdParam::kF32, {3, 5}}}));
    AppMaterialParamHairSpecular hair(&document, nullptr);
    UploadContext context;
    hair.Apply(&context, nullptr, nullptr);
    ASSERT_EQ(context.uploads.size(), 1u);
    EXPECT_EQ(context.uploads[0].start, 50u);
    // The offset, range and intensity pairs fill slots 0 to 5 and stay 0. The power pair lands in
    // slots 6 and 7, and slots 8 and 9 keep the defaults 256 and 1.
    EXPECT_EQ(context.uploads[0].values, (std::vector<zk_float32>{0, 0, 0, 0, 0, 0, 3, 5, 256, 1, 0, 0}));

    // Every name read into its slot; a missing definition keeps the defaults.
    ASSERT_TRUE(LoadMtd(document, {{"g_HairSpecularOffset", "float2", ZKTest::MtdParam::kF32, {1, 2}},
                                   {"g_HairSpecularRange", "float2", ZKTest::MtdParam::kF32, {3, 4}},
                                   {"g_HairSpecularIntensity", "float2", ZKTest::MtdParam::kF32, {5, 6}},
                                   {"g_HairSpecularShininess", "float", ZKTest::MtdParam::kF32, {9}},
                                   {"g_HairSpecularDynLightSpecFactor", "float", ZKTest::MtdParam::kF32, {10}}}));
    AppMaterialParamHairSpecular full(&document, nullptr);
    const std::vector<zk_float32> fullValues(full.GetValues(), full.GetValues() + 12);
    // This definition has no power, so slots 6 and 7 are 0, while 9 and 10 replace the defaults
    // 256 and 1.
    EXPECT_EQ(fullValues, (std::vector<zk_float32>{1, 2, 3, 4, 5, 6, 0, 0, 9, 10, 0, 0}));
    AppMaterialParamHairSpecular none(nullptr, nullptr);
    EXPECT_EQ(none.GetValues()[8], 256.0f);
}

TEST(AppMaterialParamHairSpecularTest, RimLightingUploadsOneVectorToRegister54) {
    MTD::MTDDocument document;
    ASSERT_TRUE(LoadMtd(document, {{"g_RimLightingPower", "float", ZKTest::MtdParam::kF32, {2}},
                                   {"g_RimLightingIblPower", "float", ZKTest::MtdParam::kF32, {7}}}));
    AppMaterialParamRimLighting rim(&document, nullptr);
    UploadContext context;
    rim.Apply(&context, nullptr, nullptr);
    ASSERT_EQ(context.uploads.size(), 1u);
    EXPECT_EQ(context.uploads[0].start, 54u);
    // The power goes to y and the IBL power to w; x and z stay 0.
    EXPECT_EQ(context.uploads[0].values, (std::vector<zk_float32>{0, 2, 0, 7}));
}

}  // namespace AppMaterialParamHairSpecularTest
