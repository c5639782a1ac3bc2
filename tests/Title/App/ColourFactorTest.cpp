#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/App/AppSubsystems.h"

namespace ColourFactorTestDetail {

// The draw system stand-in, recording what its callers ask of it.
class RecordingDrawSystem : public AppSubsystems {
public:
    void Note(const char* operation) override { calls.push_back(operation); }
    std::vector<std::string> calls;
};

// The options' screen-colour setting as the game data manager changes it: the new value, then
// the draw system's colour factor at once.
void SetScreenColourOption(AppSubsystems& drawSystem, zk_int32 value) {
    drawSystem.SetScreenColour(value);
    drawSystem.UpdateColourFactor();
}

TEST(ColourFactorTest, ScreenColourSettingGivesTheShaderFactors) {
    RecordingDrawSystem drawSystem;
    EXPECT_EQ(drawSystem.GetScreenColour(), 50);
    struct Case {
        zk_int32 value;
        float scale;
    };
    const Case cases[] = {{0, 1.2f}, {25, 1.1f}, {50, 1.0f}, {75, 0.9f}, {100, 0.8f}};
    for (const Case& c : cases) {
        SetScreenColourOption(drawSystem, c.value);
        const zk_float32* factor = drawSystem.GetColourFactor();
        for (zk_int32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(factor[i], c.scale) << c.value;
        for (zk_int32 i = 3; i < 6; ++i) EXPECT_EQ(factor[i], 1.0f);
        for (zk_int32 i = 6; i < 9; ++i) EXPECT_EQ(factor[i], 0.0f);
    }
    EXPECT_EQ(drawSystem.calls.size(), 5u);
    EXPECT_EQ(drawSystem.calls.back(), "DrawSystem.UpdateColourFactor");
    // Worked out in double precision, the two settings land exactly on these floats.
    SetScreenColourOption(drawSystem, 25);
    EXPECT_EQ(drawSystem.GetColourFactor()[0], 1.1f);
    SetScreenColourOption(drawSystem, 50);
    EXPECT_EQ(drawSystem.GetColourFactor()[0], 1.0f);
}

}  // namespace ColourFactorTestDetail
