// The directional light filter: its alpha fade, what it writes into light records 0, 9 and 10,
// its angle callback, and the map's filter-set switch restarting the fade.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Title/Source/Graphics/Filter/AppLightFilter.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"

namespace AppLightFilterTest {

// Each test sets the filter's public fields, calls Update and reads the results back from the
// record table. Update turns the time step into an alpha and writes lights[0] to record 0 and
// lights[1] to record 10, which is also copied into record 9. Changing a fade field starts nothing
// by itself: OnFadeChanged, RestartFade or the map's ApplyFilterSet has to run first. SetUp gives
// the two lights different colours, so a value that lands in the wrong record shows.
class LightFilter : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test reads records from a
        // table that was not created.
        ASSERT_TRUE(table.Create(GetSystemHeapAllocator()));
        table.Bind();
        filter.SetLightRecords(&table);
        filter.lights[0].diffuse = ZKMT::ZK_VECTOR4AL{{0.2f, 0.3f, 0.4f, 0.8f}};
        filter.lights[1].diffuse = ZKMT::ZK_VECTOR4AL{{0.6f, 0.5f, 0.4f, 1.0f}};
    }
    SceneLightRecord& Record(int index) { return *table.Get(index); }

    // Declared before the filter, which is given its address, so it is destroyed after the filter.
    SceneLightRecordTable table;
    AppLightFilter filter;
};

TEST_F(LightFilter, StartsDisabledAndWritesNothingWhileDisabled) {
    EXPECT_FALSE(filter.enabled);
    // Neither light uses 9, so a write by Update would show. The flag below starts at 0 because an
    // enabled filter sets it to 1 in record 9.
    Record(0).mainDiffuse = Vector4{9.0f, 9.0f, 9.0f, 9.0f};
    Record(9).directionFollowsLight0 = 0;
    filter.Update(0.1f);
    EXPECT_FLOAT_EQ(Record(0).mainDiffuse.x, 9.0f);
    EXPECT_EQ(Record(9).directionFollowsLight0, 0);
}

TEST_F(LightFilter, WritesLight0AndLight10AndCopiesLight10IntoRecord9) {
    filter.enabled = true;
    filter.lights[1].followCamera = true;
    // Only slot 3 is changed and slot 1 keeps its default, so the checks below catch a copy that
    // mixes up the slots.
    filter.lights[1].pointCloudOffset[3] = ZKMT::ZK_VECTOR4AL{{0.1f, 0.2f, 0.3f, 0.4f}};
    filter.Update(0.1f);
    EXPECT_FLOAT_EQ(Record(0).mainDiffuse.x, 0.2f);
    EXPECT_FLOAT_EQ(Record(0).mainDiffuse.w, 0.8f);
    EXPECT_EQ(Record(0).directionFollowsLight0, 0);
    EXPECT_EQ(Record(0).followCamera, 0);
    for (int index : {9, 10}) {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(Record(index).mainDiffuse.x, 0.6f);
        EXPECT_FLOAT_EQ(Record(index).pointCloudOffset[3].w, 0.4f);
        EXPECT_FLOAT_EQ(Record(index).pointCloudOffset[1].w, 0.5f);  // light 10's own slot-1 default
        EXPECT_EQ(Record(index).followCamera, 1);
        EXPECT_EQ(Record(index).directionFollowsLight0, 1);
    }
    // Until now both records read 1. Clearing light 10's flag tells a plain copy from one that
    // forces the flag in record 9.
    filter.lights[1].directionFollowsLight0 = false;
    filter.Update(0.1f);
    EXPECT_EQ(Record(10).directionFollowsLight0, 0);
    EXPECT_EQ(Record(9).directionFollowsLight0, 1);  // record 9 always follows light 0
}

TEST_F(LightFilter, FadeOnWithAFadeTimeOfZeroKeepsTheLightsOff) {
    filter.enabled = true;
    filter.fadeAlpha = true;
    filter.OnFadeChanged();
    // Light 0's own alpha is 0.8, so record 0 gets 0.8 * 0 = 0. The repeated updates show that the
    // alpha stays there.
    for (int i = 0; i < 3; ++i) filter.Update(0.5f);
    EXPECT_FLOAT_EQ(filter.GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Record(0).mainDiffuse.w, 0.0f);
    EXPECT_FLOAT_EQ(Record(0).mainDiffuse.x, 0.2f);  // only alpha fades
}

TEST_F(LightFilter, FadeWaitsThenFallsWithTheSquareOfTheRemainingShare) {
    filter.enabled = true;
    filter.fadeAlpha = true;
    filter.waitTime = 1.0f;
    filter.fadeTime = 2.0f;
    filter.RestartFade();
    // remaining 3 s: 2.5 and 2.0 are still waiting, then (remaining / 2)².
    const zk_float32 expected[] = {1.0f, 1.0f, 0.5625f, 0.25f, 0.0625f, 0.0f, 0.0f};
    for (zk_float32 alpha : expected) {
        // The step is taken off before the alpha is worked out: the third update leaves 3 - 1.5 =
        // 1.5 s, and (1.5 / 2)² = 0.5625. The seventh update goes past the end, where the alpha
        // must stay 0 and not rise again as the square of a negative share.
        filter.Update(0.5f);
        EXPECT_NEAR(filter.GetAlpha(), alpha, 1e-6f);
    }
}

TEST_F(LightFilter, WithTheFadeOffARestartRampsAlphaUpOverOneSecond) {
    filter.enabled = true;
    filter.fadeAlpha = true;
    filter.OnFadeChanged();
    filter.Update(0.25f);  // the fade restart also asks for the ramp
    // Time spent while the fade is on does not count towards the ramp: the first update after this
    // line gives 0.25, not 0.5.
    filter.fadeAlpha = false;
    const zk_float32 expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (zk_float32 alpha : expected) {
        filter.Update(0.25f);
        EXPECT_NEAR(filter.GetAlpha(), alpha, 1e-6f);
    }
    EXPECT_FLOAT_EQ(Record(10).mainDiffuse.w, 1.0f);
}

TEST_F(LightFilter, TurningOffTheFadeFlagDoesNotRestart) {
    filter.fadeAlpha = false;
    filter.OnFadeChanged();
    filter.enabled = true;
    // A restart would have made this first update give 0.25, so full alpha shows that none was
    // asked for.
    filter.Update(0.25f);
    EXPECT_FLOAT_EQ(filter.GetAlpha(), 1.0f);
}

TEST_F(LightFilter, TheAngleCallbackTurnsOnlyItsLight) {
    MetaInfoRegistry registry(nullptr);
    registry.BeginRegistration(nullptr);
    filter.RegisterTunables(registry);
    registry.EndRegistration();
    MetaInfoEntry entry;
    ASSERT_TRUE(registry.FindEntry(&entry, "平行ライト", "Angle 10"));
    ASSERT_NE(entry.callback, nullptr);
    for (const char* name : {"有効", "Light 0", "PointCloud Offset 10 Slot3", "ライト向きを、ライト0に追従 10",
                             "αをフェードで薄くする時間"}) {
        EXPECT_TRUE(registry.FindEntry(&entry, "平行ライト", name)) << name;
    }
    // Light 0 is the one being followed, so it has no such tunable.
    EXPECT_FALSE(registry.FindEntry(&entry, "平行ライト", "ライト向きを、ライト0に追従 0"));

    filter.enabled = true;
    // Record 0 is written only while the filter is enabled, so this update is what makes before0 a
    // value worth comparing with.
    filter.Update(0.1f);
    const Vector4 before0 = Record(0).mainDirection;

    filter.lights[1].angle = ZKMT::ZK_VECTOR2AL{{0.0f, 0.0f, 0.0f, 0.0f}};
    // The lookups above reused entry, so the callback has to be fetched again.
    ASSERT_TRUE(registry.FindEntry(&entry, "平行ライト", "Angle 10"));
    // The callback turns the angle into a direction at once: zero angles give (0, 0, 1). The next
    // Update carries it to record 10.
    entry.callback->Invoke();
    EXPECT_NEAR(filter.lights[1].direction.v[0], 0.0f, 1e-6f);
    EXPECT_NEAR(filter.lights[1].direction.v[1], 0.0f, 1e-6f);
    EXPECT_NEAR(filter.lights[1].direction.v[2], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Record(0).mainDirection.x, before0.x);
    EXPECT_FLOAT_EQ(Record(0).mainDirection.y, before0.y);
    filter.Update(0.1f);
    EXPECT_NEAR(Record(10).mainDirection.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Record(0).mainDirection.y, before0.y);
}

TEST_F(LightFilter, SwitchingTheMapsFilterSetRestartsTheFade) {
    filter.enabled = true;
    filter.fadeAlpha = true;
    filter.fadeTime = 1.0f;
    filter.Update(0.1f);
    EXPECT_FLOAT_EQ(filter.GetAlpha(), 0.0f);  // nothing started it yet
    // The map's filters draw with this light filter and nothing else of a game.
    class Renderer : public MapFilterEnvironment {
    public:
        // Keeps the pointer without owning it; the fixture's filter outlives this local object.
        explicit Renderer(AppLightFilter* light) : m_light(light) {}
        bool IsCutSceneRunning() const override { return false; }
        bool GetEventFlag(zk_uint32) const override { return false; }
        AppSystemMessageSource* GetApplication() const override { return nullptr; }
        AppVolumeFogFilter* GetVolumeFogBank() const override { return nullptr; }
        AppLightFilter* GetLightFilter() const override { return m_light; }
        const MetaInfoRegistry* GetFilterRegistry() const override { return nullptr; }

    private:
        AppLightFilter* m_light;
    } renderer(&filter);
    MapFilterManager map(ZKKR::GetDefaultHeap(), nullptr, &renderer);
    // The fade starts again with its length of 1 s, so 0.5 s later the alpha is (0.5 / 1)² = 0.25.
    // Without the restart it would stay 0.
    map.ApplyFilterSet(1.0f, 4, false);
    filter.Update(0.5f);
    EXPECT_NEAR(filter.GetAlpha(), 0.25f, 1e-6f);
}

}  // namespace AppLightFilterTest
