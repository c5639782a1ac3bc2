// The gauges' shared rules: the settings read from their rows, the ratio and the projection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeGameWorld.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeWorld.h"

namespace FeHpGaugeWorldTest {

// Builds a zeroed parameter row of the given size with floats at byte offsets. Each offset plus 4
// must stay within the size, as the writes are not bounds-checked.
std::vector<zk_uint8> Floats(std::vector<std::pair<zk_size_t, zk_float32>> fields, zk_size_t size) {
    std::vector<zk_uint8> row(size, 0);
    for (const auto& [offset, value] : fields) {
        zk_uint32 bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        // The lowest byte goes first: 0.5f has the bits 0x3F000000 and is stored as 00 00 00 3F.
        for (int i = 0; i < 4; ++i) row[offset + i] = static_cast<zk_uint8>(bits >> (8 * i));
    }
    return row;
}

TEST(FeHpGaugeSettings, ReadsTheRowsFieldsAndFallsBackWithoutThemOrForAShortRow) {
    const FeHpGaugeSettings none = FeHpGaugeSettings::FromRows(nullptr, nullptr, 0);
    EXPECT_EQ(none.damageNumberSeconds, 5.0f);
    EXPECT_EQ(none.bossSpeed, 0.01f);
    EXPECT_EQ(none.bossThreshold, 0.05f);
    EXPECT_EQ(none.bossDelayFrames, 4.0f);
    EXPECT_EQ(none.slideFactor, 0.05f);
    EXPECT_EQ(none.snapThreshold, 0.01f);
    EXPECT_EQ(none.delayFrames, 5.0f);

    const std::vector<zk_uint8> time = Floats({{0, 3.0f}}, 4);
    // The last field starts at 32 and ends at 36, the smallest size that is read. The values are
    // exact in binary, so plain equality is enough.
    const std::vector<zk_uint8> row =
        Floats({{0, 0.5f}, {8, 0.25f}, {16, 6.0f}, {24, 0.125f}, {28, 0.0625f}, {32, 7.0f}}, 36);
    const FeHpGaugeSettings read = FeHpGaugeSettings::FromRows(time.data(), row.data(), row.size());
    EXPECT_EQ(read.damageNumberSeconds, 3.0f);
    EXPECT_EQ(read.bossSpeed, 0.5f);
    EXPECT_EQ(read.bossThreshold, 0.25f);
    EXPECT_EQ(read.bossDelayFrames, 6.0f);
    EXPECT_EQ(read.slideFactor, 0.125f);
    EXPECT_EQ(read.snapThreshold, 0.0625f);
    EXPECT_EQ(read.delayFrames, 7.0f);

    // The buffer still holds all 36 bytes; only the stated size is one short. Even the field at
    // offset 0 then falls back, so a row is taken whole or not at all.
    const FeHpGaugeSettings shortRow = FeHpGaugeSettings::FromRows(nullptr, row.data(), 35);
    EXPECT_EQ(shortRow.bossSpeed, 0.01f) << "a row too short for its last field is not read";
    EXPECT_EQ(shortRow.delayFrames, 5.0f);
}

TEST(FeHpGauge, RatiosClampAndProjectionsRejectPointsBehindTheCamera) {
    // A maximum of zero or below yields 0 before any division.
    EXPECT_EQ(FeHpGauge::Ratio(50, 0), 0.0f);
    EXPECT_EQ(FeHpGauge::Ratio(50, -3), 0.0f);
    EXPECT_EQ(FeHpGauge::Ratio(150, 100), 1.0f);
    EXPECT_EQ(FeHpGauge::Ratio(-5, 100), 0.0f);
    EXPECT_EQ(FeHpGauge::Ratio(25, 100), 0.25f);

    // A view-projection that keeps x and y and puts z into w.
    Matrix44 m{};
    m.row[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    m.row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    // The point multiplies as a row vector, so the 1 in the fourth column makes w equal to z.
    m.row[2] = {0.0f, 0.0f, 1.0f, 1.0f};
    m.row[3] = {0.0f, 0.0f, 0.0f, 0.0f};
    FeHpGaugeScreenPoint at;
    // With w = 1, x is (0.5 + 1) / 2 * 1280 = 960 and y is (1 - 0.5) / 2 * 720 = 180.
    ASSERT_TRUE(FeHpGauge::ProjectToScreen(m, {0.5f, 0.5f, 1.0f}, 1280.0f, 720.0f, at));
    EXPECT_FLOAT_EQ(at.x, 960.0f);
    EXPECT_FLOAT_EQ(at.y, 180.0f) << "y grows downwards";
    // With w = 2 the point becomes (0.5, -0.5), so y is (1 + 0.5) / 2 * 720 = 540.
    ASSERT_TRUE(FeHpGauge::ProjectToScreen(m, {1.0f, -1.0f, 2.0f}, 1280.0f, 720.0f, at));
    EXPECT_FLOAT_EQ(at.x, 960.0f) << "divided by w";
    EXPECT_FLOAT_EQ(at.y, 540.0f);
    EXPECT_FALSE(FeHpGauge::ProjectToScreen(m, {0.0f, 0.0f, 0.0f}, 1280.0f, 720.0f, at)) << "w = 0";
    // Dividing by w = -1 would put this point at the screen's centre, so the sign of w has to be
    // tested.
    EXPECT_FALSE(FeHpGauge::ProjectToScreen(m, {0.0f, 0.0f, -1.0f}, 1280.0f, 720.0f, at));
}

TEST(FeHpGaugeGameWorld, WithoutAGameItAnswersNothingThere) {
    const FeHpGaugeGameWorld game;
    EXPECT_FALSE(game.IsHudSuppressed());
    EXPECT_EQ(game.GetSettings().damageNumberSeconds, 5.0f);
    EXPECT_EQ(game.GetCharacterCount(), 0u);
    FeHpGaugeCharacter character;
    EXPECT_FALSE(game.GetCharacter(0, character));
    FeHpGaugeScreenPoint at;
    EXPECT_FALSE(game.Project({0.0f, 0.0f, 1.0f}, at)) << "no camera";
    EXPECT_FALSE(game.GetLockOnTarget(character));
    EXPECT_FALSE(game.HasMultiplayerSession());
    EXPECT_GT(game.GetScreenHeight(), 0.0f);
    zk_wchar out[4];
    // The capacity counts the terminator: 4 leaves room for three characters.
    game.FilterText(u"abcdef", out, 4);
    EXPECT_EQ(std::u16string(out), u"abc") << "no checker: unchanged, cut to the buffer";
    // A null text must still write a terminator, or the "abc" from the call before would remain.
    game.FilterText(nullptr, out, 4);
    EXPECT_EQ(std::u16string(out), u"");
}

}  // namespace FeHpGaugeWorldTest
