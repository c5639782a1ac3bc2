#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/FaceGenTinyModel.h"
#include "Title/Source/Game/FaceGen/FaceGenControls.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"

namespace FaceGenControlsTest {

using namespace FaceGenControls;

class FaceGenControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKTest::FillTinyFaceGenCtlData(ctl);
        set.ctlData = &ctl;
    }
    float& GS(zk_uint32 i) { return set.coefficients[kFaceGenGeometrySymmetric].values[i]; }
    float& TS(zk_uint32 i) { return set.coefficients[kFaceGenTextureSymmetric].values[i]; }

    FaceGenCtlData ctl;
    FaceGenCoefficients set;
};

TEST_F(FaceGenControlsTest, LinearControlsReadAndMoveAlongTheirDirection) {
    EXPECT_TRUE(SetLinearControl(set, kFaceGenGeometrySymmetric, 7, 2.5f));
    EXPECT_FLOAT_EQ(GS(7), 2.5f);
    EXPECT_FLOAT_EQ(GetLinearControl(set, kFaceGenGeometrySymmetric, 7), 2.5f);
    // Control 57 of the GS list is e7 again: it reads the same coefficient.
    EXPECT_FLOAT_EQ(GetLinearControl(set, kFaceGenGeometrySymmetric, 57), 2.5f);

    // A direction that is not of unit length misses the target: c += (v - d.c) d.
    ctl.controls[kFaceGenTextureSymmetric][3].direction.values[3] = 2.0f;
    EXPECT_TRUE(SetLinearControl(set, kFaceGenTextureSymmetric, 3, 1.0f));
    EXPECT_FLOAT_EQ(TS(3), 2.0f);
    EXPECT_FLOAT_EQ(GetLinearControl(set, kFaceGenTextureSymmetric, 3), 4.0f);

    // Index = list length, and a list without controls.
    const FaceGenMatrix before = set.coefficients[kFaceGenGeometryAsymmetric];
    EXPECT_FALSE(SetLinearControl(set, kFaceGenGeometryAsymmetric, 30, 1.0f));
    EXPECT_EQ(GetLinearControl(set, kFaceGenGeometryAsymmetric, 30), 0.0f);
    EXPECT_FALSE(SetLinearControl(set, kFaceGenTextureAsymmetric, 0, 1.0f));
    EXPECT_FALSE(SetLinearControl(set, 4, 0, 1.0f));
    EXPECT_TRUE(std::equal(before.values.begin(), before.values.end(),
                           set.coefficients[kFaceGenGeometryAsymmetric].values.begin()));

    // A direction of another length than its vector is refused, not read past.
    ctl.controls[kFaceGenGeometrySymmetric][0].direction.Resize(1, 60);
    EXPECT_FALSE(SetLinearControl(set, kFaceGenGeometrySymmetric, 0, 1.0f));
}

TEST_F(FaceGenControlsTest, AttributesMoveTogetherThroughTheInverseGramMatrix) {
    for (zk_uint32 kind : {kGeometry, kTexture}) {
        SetAttributes(set, 2, kind, 30.0f, 1.0f);
        EXPECT_NEAR(GetAttribute(set, 2, 0, kind), 30.0f, 1e-4f);
        EXPECT_NEAR(GetAttribute(set, 2, 1, kind), 1.0f, 1e-4f);
    }
    // d0 = e0 (offset 40), d1 = e0 + e1: the targets 30 and 1 need c0 = -10, c1 = 11.
    EXPECT_NEAR(GS(0), -10.0f, 1e-4f);
    EXPECT_NEAR(GS(1), 11.0f, 1e-4f);

    // The targets are clamped: 80 acts as 65, -10 as -4; each setter keeps the other attribute.
    EXPECT_TRUE(SetAttribute0(set, 0, kGeometry, 80.0f));
    EXPECT_NEAR(GetAttribute(set, 0, 0, kGeometry), 65.0f, 1e-4f);
    EXPECT_NEAR(GetAttribute(set, 0, 1, kGeometry), 1.0f, 1e-4f);
    EXPECT_TRUE(SetAttribute1(set, 0, kGeometry, -10.0f));
    EXPECT_NEAR(GetAttribute(set, 0, 0, kGeometry), 65.0f, 1e-4f);
    EXPECT_NEAR(GetAttribute(set, 0, 1, kGeometry), -4.0f, 1e-4f);
    EXPECT_TRUE(SetAttribute0(set, 0, kGeometry, 0.0f));
    EXPECT_NEAR(GetAttribute(set, 0, 0, kGeometry), 15.0f, 1e-4f);

    // Without the statistics' loaded flag the attributes read 0 and the setter changes nothing,
    // but still answers true while the controls are usable.
    ctl.stats.loaded = 0;
    EXPECT_EQ(GetAttribute(set, 0, 0, kGeometry), 0.0f);
    const float gs0 = GS(0);
    EXPECT_TRUE(SetAttribute0(set, 0, kGeometry, 50.0f));
    EXPECT_EQ(GS(0), gs0);
}

TEST_F(FaceGenControlsTest, CaricatureScalesOnlyTheDeviationTheAttributesLeave) {
    // At the mean the caricature is 0 and cannot be scaled.
    for (zk_uint32 i = 2; i < 50; ++i) GS(i) = ZKTest::kTinyMean;
    EXPECT_EQ(GetCaricature(set, 1, kGeometry), 0.0f);
    EXPECT_TRUE(SetCaricature(set, 1, kGeometry, 3.0f));
    EXPECT_EQ(GS(2), ZKTest::kTinyMean);
    EXPECT_EQ(set.currentGroup, 1u);

    // Deviation 3 and 4 outside the attribute plane: |(3, 4)| / sqrt(48).
    GS(0) = 9.0f;
    GS(1) = -2.0f;
    GS(2) = ZKTest::kTinyMean + 3.0f;
    GS(3) = ZKTest::kTinyMean + 4.0f;
    EXPECT_NEAR(GetCaricature(set, 1, kGeometry), 5.0f / std::sqrt(48.0f), 1e-6f);
    const float attribute0 = GetAttribute(set, 1, 0, kGeometry);
    EXPECT_TRUE(SetCaricature(set, 1, kGeometry, 2.0f));
    EXPECT_NEAR(GetCaricature(set, 1, kGeometry), 2.0f, 1e-5f);
    EXPECT_EQ(GetAttribute(set, 1, 0, kGeometry), attribute0);
    EXPECT_NEAR(GS(2) - ZKTest::kTinyMean, 3.0f * 2.0f * std::sqrt(48.0f) / 5.0f, 1e-3f);

    // Zero and negative targets become 0.01.
    for (float value : {0.0f, -3.0f}) {
        EXPECT_TRUE(SetCaricature(set, 1, kGeometry, value));
        EXPECT_NEAR(GetCaricature(set, 1, kGeometry), 0.01f, 1e-6f);
    }
    // The texture kind works on TS alone.
    TS(5) = 4.0f;
    EXPECT_GT(GetCaricature(set, 1, kTexture), 0.0f);
    EXPECT_NEAR(GetCaricature(set, 1, kGeometry), 0.01f, 1e-6f);
}

TEST_F(FaceGenControlsTest, CaricatureTakesTheMatrixRowByRow) {
    // M = I + m(2, 3): M x (0, 0, 3, 4) is (3 + 4, 4), its transpose would give (3, 4 + 3).
    const zk_size_t n = set.coefficients[kFaceGenGeometrySymmetric].GetCount();
    ctl.stats.groups[1].geometryMatrix.values[2 * n + 3] = 1.0f;
    for (zk_uint32 i = 2; i < n; ++i) GS(i) = ZKTest::kTinyMean;
    GS(2) = ZKTest::kTinyMean + 3.0f;
    GS(3) = ZKTest::kTinyMean + 4.0f;
    const float n2 = static_cast<float>(n - 2);
    EXPECT_NEAR(GetCaricature(set, 1, kGeometry), std::sqrt(65.0f) / std::sqrt(n2), 1e-5f);
    EXPECT_TRUE(SetCaricature(set, 1, kGeometry, 1.0f));
    EXPECT_NEAR(GetCaricature(set, 1, kGeometry), 1.0f, 1e-5f);
    EXPECT_NEAR((GS(3) - ZKTest::kTinyMean) / (GS(2) - ZKTest::kTinyMean), 4.0f / 3.0f, 1e-4f);
}

TEST_F(FaceGenControlsTest, ReplaceCopiesOnlyVectorsOfTheSameShape) {
    FaceGenCoefficients source;
    source.coefficients[kFaceGenGeometryAsymmetric].values[4] = 6.0f;
    EXPECT_TRUE(ReplaceCoefficients(set, source));
    EXPECT_EQ(set.coefficients[kFaceGenGeometryAsymmetric].values[4], 6.0f);
    source.coefficients[kFaceGenTextureSymmetric].Resize(40, 1);
    source.coefficients[kFaceGenGeometryAsymmetric].values[4] = 1.0f;
    EXPECT_FALSE(ReplaceCoefficients(set, source));
    EXPECT_EQ(set.coefficients[kFaceGenGeometryAsymmetric].values[4], 6.0f);
}

TEST_F(FaceGenControlsTest, NothingWorksWithoutUsableControls) {
    const FaceGenCoefficients untouched;
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) ctl.firstIdentifier = 0;
        if (variant == 1) set.ctlData = nullptr;
        EXPECT_FALSE(SetLinearControl(set, kFaceGenGeometrySymmetric, 0, 1.0f));
        EXPECT_EQ(GetLinearControl(set, kFaceGenGeometrySymmetric, 0), 0.0f);
        EXPECT_FALSE(SetAttribute0(set, 0, kGeometry, 30.0f));
        EXPECT_FALSE(SetAttribute1(set, 0, kGeometry, 1.0f));
        SetAttributes(set, 0, kGeometry, 30.0f, 1.0f);
        EXPECT_EQ(GetAttribute(set, 0, 0, kGeometry), 0.0f);
        EXPECT_FALSE(SetCaricature(set, 0, kGeometry, 1.0f));
        EXPECT_EQ(GetCaricature(set, 0, kGeometry), 0.0f);
        EXPECT_FALSE(ReplaceCoefficients(set, untouched));
        EXPECT_EQ(set.currentGroup, kFaceGenNoGroup);
        for (zk_uint32 list = 0; list < 4; ++list) {
            for (float value : set.coefficients[list].values) EXPECT_EQ(value, 0.0f);
        }
    }
}

}  // namespace FaceGenControlsTest
