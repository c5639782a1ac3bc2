// The directional-light host: the filter manager's change from the action's integers (frames to
// seconds, missing or mistyped entries 0), nothing without a filter manager, and the game builder
// building it in place.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostDirectionalLight.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxFxDrawEntityHostDirectionalLightTestDetail {

using FXActionTestSupport::ParamStore;

// A game builder that finds the test's filter manager and builds where it is told.
class TestBuilder : public RaveloSfxFxHostBuilder {
public:
    // The base gets a null pointer; the filter manager comes in through the override below
    // instead.
    explicit TestBuilder(MapFilterManager* filters) : RaveloSfxFxHostBuilder(nullptr), m_filters(filters) {}
    MapFilterManager* FindMapFilterManager() const override { return m_filters; }
    // Gives the tests direct access to Construct with nothing but the parameters filled in. The
    // caller must supply memory that is large enough and aligned for the host of that id.
    FX4CG::FXCGDrawEntityHost* BuildAt(zk_uint32 id, void* place, FFX::FXParamList* params) {
        SfxFxHostArgs args;
        args.params = params;
        return Construct(id, place, args);
    }

private:
    MapFilterManager* m_filters;
};

class DirectionalLightTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        store = std::make_unique<ParamStore>();
    }
    // The store goes before the environment it was made in, the reverse of SetUp. This is why it
    // is held by pointer and not as a plain member.
    void TearDown() override {
        store.reset();
        EnvironmentTest::TearDown();
    }
    std::unique_ptr<ParamStore> store;
    // Nothing of the running game: no filters, no renderer.
    class NoGame : public MapFilterEnvironment {
    public:
        bool IsCutSceneRunning() const override { return false; }
        bool GetEventFlag(zk_uint32) const override { return false; }
        AppSystemMessageSource* GetApplication() const override { return nullptr; }
        AppVolumeFogFilter* GetVolumeFogBank() const override { return nullptr; }
        AppLightFilter* GetLightFilter() const override { return nullptr; }
        // Counting the requests is how the tests see that a change reached the filter manager, and
        // how many did.
        void RequestLightRefresh() override { ++refreshes; }
        const MetaInfoRegistry* GetFilterRegistry() const override { return nullptr; }
        int refreshes = 0;
    };
    // The declaration order matters: members are built from top to bottom and destroyed from
    // bottom to top, so the game exists for as long as the filter manager that holds its address.
    NoGame game;
    MapFilterManager filters{ZKKR::GetDefaultHeap(), nullptr, &game};
};

TEST_F(DirectionalLightTest, TheActionsIntegersBecomeTheTargetAndTwoTimesInSeconds) {
    struct Case {
        FFX::FXParamList* params;
        zk_int32 target;
        zk_float32 first, second;
    };
    // The times are in frames at 30 to the second: 60 gives 2.0, 45 gives 1.5 and 3 gives 0.1. A
    // missing third entry gives 0. In the third case the float is not converted but read as 0, and
    // the integer after it is still used. A null list gives three zeros.
    const Case cases[] = {
        {store->List({store->Int(5), store->Int(60), store->Int(45)}), 5, 2.0f, 1.5f},
        {store->List({store->Int(7), store->Int(30)}), 7, 1.0f, 0.0f},
        {store->List({store->Int(8), store->Float(60.0f), store->Int(3)}), 8, 0.0f, 0.1f},
        {nullptr, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The constructor alone makes the change, so the filter manager can be checked before the
        // host is drawn.
        SfxFxDrawEntityHostDirectionalLight host(nullptr, c.params, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 &filters);
        // The state is holding even when the hold time is 0, as in the last two cases.
        EXPECT_EQ(filters.GetDirectionalLightState(), MapFilterManager::kHolding);
        EXPECT_EQ(filters.GetDirectionalLightValue(), c.target);
        EXPECT_FLOAT_EQ(filters.GetDirectionalLightHoldTime(), c.first);
        EXPECT_FLOAT_EQ(filters.GetDirectionalLightReturnTime(), c.second);
        // Draw has nothing to draw here; its answer follows the host's visibility.
        EXPECT_TRUE(host.Draw(nullptr));
        host.SetVisible(false);
        EXPECT_FALSE(host.Draw(nullptr));
        EXPECT_EQ(host.GetKind(), 11);
    }
    // One request for each of the four cases: neither drawing, hiding nor destroying a host adds
    // another.
    EXPECT_EQ(game.refreshes, 4);
    SfxFxDrawEntityHostDirectionalLight alone(nullptr, cases[0].params, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr);
    // Without a filter manager the host can still be built, but the count stays at 4.
    EXPECT_EQ(game.refreshes, 4);
}

TEST_F(DirectionalLightTest, TheGameBuilderBuildsItInPlaceWithTheGamesOtherKinds) {
    TestBuilder builder(&filters);
    // The largest size is what a caller would reserve for a host of any kind, so it must not be
    // smaller than this one.
    EXPECT_GE(builder.GetLargestHostSize(), sizeof(SfxFxDrawEntityHostDirectionalLight));
    for (zk_uint32 id : {SfxFxHostAction::kFlicker, SfxFxHostAction::kBlink, SfxFxHostAction::kRadialBlur}) {
        EXPECT_GT(builder.GetHostSize(id), 0u) << id;
        EXPECT_GE(builder.GetLargestHostSize(), builder.GetHostSize(id)) << id;
        alignas(16) zk_uint8 place[512];
        // The size is checked before building, because BuildAt would otherwise write past the end
        // of the array.
        ASSERT_LE(builder.GetHostSize(id), sizeof(place));
        FX4CG::FXCGDrawEntityHost* quad = builder.BuildAt(id, place, store->List({}));
        ASSERT_NE(quad, nullptr) << id;
        EXPECT_EQ(quad->GetKind(), 2);
        FX4CG::FXCGDrawEntityHost::Destroy(quad);
    }
    // The array has exactly the host's size and a 16-byte alignment, so the host is built with no
    // room to spare.
    alignas(16) zk_uint8 reserve[sizeof(SfxFxDrawEntityHostDirectionalLight)];
    FX4CG::FXCGDrawEntityHost* host =
        builder.BuildAt(SfxFxHostAction::kDirectionalLight, reserve, store->List({store->Int(2)}));
    ASSERT_NE(host, nullptr);
    // The count is 1, so the three hosts built before this one asked for no refresh.
    EXPECT_EQ(game.refreshes, 1);
    EXPECT_EQ(filters.GetDirectionalLightValue(), 2);
    // The host has to know that its memory is not from a heap, because Destroy is called next on
    // an object that lives in a stack array.
    EXPECT_FALSE(host->IsHeapAllocated());
    FX4CG::FXCGDrawEntityHost::Destroy(host);
    // Both tracer ids give a host of kind 6, whereas the three ids in the loop above give kind 2.
    for (zk_uint32 id : {SfxFxHostAction::kSwordTracer, SfxFxHostAction::kTracer}) {
        alignas(16) zk_uint8 trailReserve[256];
        EXPECT_GT(builder.GetHostSize(id), 0u) << id;
        EXPECT_GE(builder.GetLargestHostSize(), builder.GetHostSize(id)) << id;
        ASSERT_LE(builder.GetHostSize(id), sizeof(trailReserve));
        FX4CG::FXCGDrawEntityHost* trail = builder.BuildAt(id, trailReserve, store->List({}));
        ASSERT_NE(trail, nullptr) << id;
        EXPECT_EQ(trail->GetKind(), 6);
        FX4CG::FXCGDrawEntityHost::Destroy(trail);
    }
    // A node that is not the framework's builds nothing.
    EXPECT_FALSE(builder.BuildHost(SfxFxHostAction::kDirectionalLight, nullptr, nullptr, nullptr));
}

}  // namespace SfxFxDrawEntityHostDirectionalLightTestDetail
