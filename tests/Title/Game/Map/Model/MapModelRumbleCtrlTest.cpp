// The shake of a hit map object: a fading random offset of the model's translation while it runs,
// nothing once it is over, and the instance-type row fields that ask for it.
#include "Title/Source/Game/Map/Model/MapModelRumbleCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/App/GameTestSupport.h"

namespace MapModelRumbleCtrlTest {

class MapModelRumbleTest : public GameTestSupport::GameTest {};

// The fade is read halfway through the run, and then the end is approached in 1.0 steps so that it
// lands exactly on the duration.
TEST_F(MapModelRumbleTest, OffsetsFadeWithTheTimeLeftAndStopAtTheEnd) {
    ASSERT_NE(StartInPlay(), nullptr);
    MapModelRumbleCtrl rumble;
    EXPECT_FALSE(rumble.IsActive());
    rumble.Start(2.0f, 0.1f);
    EXPECT_TRUE(rumble.IsActive());
    rumble.Update(1.0f);
    Matrix44 base = Matrix44::Identity();
    base.row[3] = Vector4{10.0f, 20.0f, 30.0f, 1.0f};
    bool moved = false;
    for (zk_int32 i = 0; i < 200; ++i) {
        Matrix44 m = base;
        rumble.Apply(&m);
        // Start takes the duration first, then the amplitude. With 1.0 of 2.0 elapsed, half the
        // time is left, so the largest offset per axis is 0.1 * 0.5 = 0.05. The extra 1e-5 absorbs
        // the rounding of adding an offset to values as large as 30 and subtracting them again.
        EXPECT_LE(std::fabs(m.row[3].x - 10.0f), 0.05f + 1e-5f);
        EXPECT_LE(std::fabs(m.row[3].y - 20.0f), 0.05f + 1e-5f);
        EXPECT_LE(std::fabs(m.row[3].z - 30.0f), 0.05f + 1e-5f);
        EXPECT_EQ(m.row[3].w, 1.0f);
        EXPECT_EQ(std::memcmp(&m.row[0], &base.row[0], sizeof(Vector4) * 3), 0) << "only the translation moves";
        // One random offset may happen to be zero, so a single moved x among the 200 draws is
        // enough.
        moved = moved || m.row[3].x != 10.0f;
    }
    EXPECT_TRUE(moved);
    // Elapsed time now equals the duration, which already counts as over; Apply must then leave
    // the matrix identical byte for byte.
    rumble.Update(1.0f);
    EXPECT_FALSE(rumble.IsActive());
    Matrix44 after = base;
    rumble.Apply(&after);
    EXPECT_EQ(std::memcmp(&after, &base, sizeof(Matrix44)), 0);
    rumble.Update(1.0f);
    EXPECT_FLOAT_EQ(rumble.GetElapsed(), 2.0f) << "time stops once it is over";

    // A finished shake can be started again, and Stop ends it with no time having passed.
    rumble.Start(2.0f, 0.1f);
    rumble.Stop();
    EXPECT_FALSE(rumble.IsActive());
}

TEST(MapModelRumbleRow, BothTheAmplitudeAndTheDurationMustBeNonZero) {
    const struct {
        zk_float32 amplitude;
        zk_float32 duration;
        // The size handed to the call, not that of the buffer, which is 40 bytes in every case.
        // With the same non-zero values, 36 is accepted and 35 refused.
        zk_size_t size;
        bool shakes;
    } cases[] = {
        {0.1f, 2.0f, 36, true}, {0.0f, 2.0f, 36, false}, {0.1f, 0.0f, 36, false}, {0.1f, 2.0f, 35, false},
    };
    for (const auto& c : cases) {
        std::vector<zk_uint8> row(40, 0);
        std::memcpy(row.data() + MapModelRumbleCtrl::kAmplitudeAt, &c.amplitude, 4);
        std::memcpy(row.data() + MapModelRumbleCtrl::kDurationAt, &c.duration, 4);
        // No case uses -1, so finding it afterwards shows that a refused row leaves both outputs
        // unwritten.
        zk_float32 duration = -1.0f;
        zk_float32 amplitude = -1.0f;
        EXPECT_EQ(MapModelRumbleCtrl::HasRumbleParameters(row.data(), c.size, &duration, &amplitude), c.shakes)
            << c.amplitude << " " << c.duration << " " << c.size;
        EXPECT_EQ(duration, c.shakes ? c.duration : -1.0f);
        EXPECT_EQ(amplitude, c.shakes ? c.amplitude : -1.0f);
    }
    EXPECT_FALSE(MapModelRumbleCtrl::HasRumbleParameters(nullptr, 40, nullptr, nullptr));
}

}  // namespace MapModelRumbleCtrlTest
