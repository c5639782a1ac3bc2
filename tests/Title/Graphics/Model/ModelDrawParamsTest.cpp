/*
 * Checks three separate pieces of model drawing on plain objects. The depth state test reads back
 * what a recording context was told, the value stack test works without a context, and the dummy
 * polygon test compares the matrix built from an entry and a world transform with values worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

using ModelTestSupport::FakeModelDC;
using ModelTestSupport::RecordingContext;

namespace {

TEST(ModelDrawParams, ApplyDepthStateSetsDepthTestAndTheWriteSwitch) {
    for (zk_uint8 write : {zk_uint8{1}, zk_uint8{0}}) {
        RecordingContext context;
        FakeModelDC parameters(&context);
        parameters.depthWrite = write;
        EXPECT_EQ(parameters.depthStateApplied, 0);
        parameters.ApplyDepthState();
        // Whole vectors are compared, so the order of the three calls counts too; only state 8
        // follows depthWrite.
        EXPECT_EQ(context.renderStates, (std::vector<std::pair<zk_int32, zk_uint32>>{{6, 1}, {7, 3}, {8, write}}));
        EXPECT_EQ(parameters.depthStateApplied, 1);
    }
}

TEST(ModelDrawParams, ValueStackPushesPopsAndRefusesOverflow) {
    FakeModelDC parameters(nullptr);
    EXPECT_EQ(parameters.drawFlags, 4u);
    EXPECT_EQ(parameters.PushValue(7), 0);
    EXPECT_EQ(parameters.PushValue(9), 1);
    EXPECT_EQ(parameters.PopValue(), 9);
    EXPECT_EQ(parameters.PopValue(), 7);
    EXPECT_ANY_THROW(parameters.PopValue());
    // Both earlier values are popped, so exactly kStackSize pushes fit and one more throws.
    for (int i = 0; i < ModelDC::kStackSize; ++i) parameters.PushValue(i);
    EXPECT_ANY_THROW(parameters.PushValue(0));
}

TEST(DummyQuery, MatrixFromForwardUpwardAndWorldUp) {
    Flver::MdlDmyEntry entry{};
    entry.position = {1, 2, 3, 1};
    entry.forward = {0, 0, 2, 0};
    entry.upward = {0, 1, 0, 0};
    DummyPolyMatrixQuery query;
    Matrix34 world = ModelMatrixMath::Identity();
    world.row[0].w = 10.0f;
    query.Set(&entry, world, 3);
    zk_float32 rows[4][4];
    query.GetMatrix(rows);
    // Forward (0, 0, 2) is scaled to unit length in row 2. Translation moves from the w column
    // into row 3: x is 1 + 10 = 11.
    const zk_float32 expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {11, 2, 3, 1}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(rows[r][c], expected[r][c]) << r << c;
    }

    // Forward straight up without the use-upward flag: zero X and Y rows.
    entry.forward = {0, 5, 0, 0};
    // The query sees these edits without a second Set because it reads the entry through its
    // pointer.
    entry.useUpward = 0;  // the world up then
    query.GetMatrix(rows);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rows[0][c], 0.0f);
        EXPECT_EQ(rows[1][c], 0.0f);
    }
    EXPECT_EQ(rows[2][1], 1.0f);

    const Vector4 inf = DummyPolyMatrixQuery::Normalize({INFINITY, 0, 0, 0});
    EXPECT_TRUE(std::isnan(inf.x) && std::isnan(inf.w));
    // A zero vector stays zero, with no NaN from dividing by its length.
    const Vector4 zero = DummyPolyMatrixQuery::Normalize({0, 0, 0, 0});
    EXPECT_EQ(zero.x, 0.0f);

    query.Clear();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(query.GetIndex(), 0);
    EXPECT_EQ(query.GetTransform().row[0].w, 0.0f);
}

}  // namespace
