/*
 * Checks two independent pieces of shared lighting state: the clock and index lookups of the
 * lighting system, and the per-pass environment with its process-wide default. The environment
 * registry is static, so its test puts back what it changed, while the other tests work on local
 * objects.
 */
#include "Title/Source/Graphics/AppModel/LightingSystem.h"

#include <gtest/gtest.h>

#include "Title/Source/Graphics/AppModel/PassEnvironment.h"

namespace LightingSystemTest {

TEST(LightingSystem, ElapsedTimeSumsTheFrameTimesSinceTheLastReset) {
    LightingSystem lighting;
    EXPECT_EQ(lighting.GetElapsedTime(), 0.0f);
    lighting.Update(0.25f);
    lighting.Update(0.5f);
    EXPECT_FLOAT_EQ(lighting.GetElapsedTime(), 0.75f);
    // The frame time is the last step alone (0.5), while the elapsed time is the sum 0.25 + 0.5 =
    // 0.75.
    EXPECT_FLOAT_EQ(lighting.GetFrameTime(), 0.5f);
    lighting.ResetTime();
    EXPECT_EQ(lighting.GetElapsedTime(), 0.0f);
    lighting.Update(0.125f);
    EXPECT_FLOAT_EQ(lighting.GetElapsedTime(), 0.125f);
}

TEST(LightingSystem, SetsAndTablesAreFoundByIndexWithinTheirTables) {
    class NullTable : public PointLightTable {
    public:
        void Apply(IDrawContext*) override {}
    } table;
    LightingSystem lighting;
    // Slot 0 holds a null entry and slot 2 lies past the end; both lookups give null, so a caller
    // cannot tell the two apart.
    lighting.SetPointLightTables({nullptr, &table});
    EXPECT_EQ(lighting.GetPointLightTable(1), &table);
    EXPECT_EQ(lighting.GetPointLightTable(0), nullptr);
    EXPECT_EQ(lighting.GetPointLightTable(2), nullptr);
    EXPECT_EQ(lighting.GetLightingSet(0), nullptr);
    EXPECT_EQ(lighting.GetLightingSetCount(), 0u);
}

TEST(PassEnvironment, APassUsesItsOwnEnvironmentElseTheDefault) {
    // Remembered so that the last check can show that clearing the default brings back the same
    // object.
    PassEnvironment* const before = PassEnvironment::GetDefault();
    PassEnvironment own, fallback;
    const auto* pass = reinterpret_cast<const GXDrawCommandList*>(&own);  // only its address is used
    ASSERT_NE(PassEnvironment::ForPass(nullptr), nullptr);  // an empty one before any is set
    PassEnvironment::SetDefault(&fallback);
    EXPECT_EQ(PassEnvironment::ForPass(pass), &fallback);
    PassEnvironment::SetForPass(pass, &own);
    EXPECT_EQ(PassEnvironment::ForPass(pass), &own);
    EXPECT_EQ(PassEnvironment::ForPass(nullptr), &fallback);
    // Registering null removes the pass's own entry, so the lookup falls back to the default again
    // and does not return null.
    PassEnvironment::SetForPass(pass, nullptr);
    EXPECT_EQ(PassEnvironment::ForPass(pass), &fallback);
    PassEnvironment::SetDefault(nullptr);
    EXPECT_EQ(PassEnvironment::GetDefault(), before);  // the built-in empty one again
}

TEST(PassEnvironment, AProjectedShadowIsActiveWithItsSwitchPositiveFactorsAndATexture) {
    auto* texture = reinterpret_cast<ZKGR::ZKTextureBase*>(0x10);  // never dereferenced
    struct Case {
        bool on;
        float a, b;
        ZKGR::ZKTextureBase* texture;
        bool active;
    };
    // The rows fit a test on the product of the two factors, not on each sign: -1 x -1 = 1 is
    // active, while -1 x 1 = -1 and 0 x 0.5 = 0 are not. The switch and the texture are each taken
    // away once with good factors.
    const Case cases[] = {
        {true, 1.0f, 0.5f, texture, true},   {false, 1.0f, 0.5f, texture, false},
        {true, 0.0f, 0.5f, texture, false},  {true, -1.0f, -1.0f, texture, true},
        {true, -1.0f, 1.0f, texture, false}, {true, 1.0f, 0.5f, nullptr, false},
    };
    for (const Case& k : cases) {
        PassEnvironment environment;
        environment.projectedShadowOn = k.on;
        environment.projectedShadowFactors[0] = k.a;
        environment.projectedShadowFactors[1] = k.b;
        environment.projectedShadowTexture = k.texture;
        EXPECT_EQ(environment.IsProjectedShadowActive(), k.active) << k.on << ' ' << k.a << ' ' << k.b;
    }
}

}  // namespace LightingSystemTest
