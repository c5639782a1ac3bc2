// The point-wind host: the map point wind it makes at its first update, the values its curves
// write, the switch of its visibility, its end, and the game builder building it.
#include <gtest/gtest.h>

#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostPointWind.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxFxDrawEntityHostPointWindTestDetail {

using FXActionTestSupport::ParamStore;

// Gives the real builder the test's own wind manager in place of the one it would look up, and
// opens its in-place construction to the tests.
class WindBuilder : public RaveloSfxFxHostBuilder {
public:
    explicit WindBuilder(MapWindManager* winds) : RaveloSfxFxHostBuilder(nullptr), m_winds(winds) {}
    MapWindManager* FindMapWindManager() const override { return m_winds; }
    // Fills in just the parameters and the node and leaves the other arguments at their defaults.
    // The caller supplies storage large and aligned enough for the host, and keeps owning it.
    FX4CG::FXCGDrawEntityHost* BuildAt(zk_uint32 id, void* place, FFX::FXParamList* params,
                                       FFX::FXEffectInstance* node) {
        SfxFxHostArgs args;
        args.params = params;
        args.instance = node;
        return Construct(id, place, args);
    }

private:
    MapWindManager* m_winds;
};

class PointWindTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        store = std::make_unique<ParamStore>();
        // The translation is the last column, so the node stands at (4, 5, 6).
        node.world = Matrix34{{{1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}}};
        node.local.rotation = Vector4{0, 0, 0, 1};
    }
    void TearDown() override {
        store.reset();
        EnvironmentTest::TearDown();
    }
    FFX::FXParam* Curve(zk_float32 v) {
        return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}});
    }
    // In order: outer radius, inner radius, least strength, greatest strength, priority and
    // period. The priority is a plain value and the others are curves. All six numbers differ, so
    // a value read from the wrong entry shows up.
    FFX::FXParamList* FullList() {
        return store->List(
            {Curve(8.0f), Curve(2.0f), Curve(1.5f), Curve(3.5f), store->Float(0.75f), Curve(0.25f)});
    }
    std::unique_ptr<ParamStore> store;
    FFX::FXEffectInstance node;
    // The hosts are locals of the test bodies, so they end, and mark their winds for removal,
    // while this manager still exists.
    MapWindManager winds;
};

TEST_F(PointWindTest, TheFirstUpdateMakesAWindThatGrowsInAndTheCurvesShapeIt) {
    node.totalTick = 1.0f;
    SfxFxDrawEntityHostPointWind host(nullptr, FullList(), nullptr, &node, nullptr, nullptr, nullptr, &winds);
    EXPECT_EQ(host.GetKind(), 11);
    // Construction alone makes no wind; the first update does.
    EXPECT_EQ(host.GetWind(), nullptr);
    host.Update(nullptr);
    MapPointWind* wind = host.GetWind();
    ASSERT_NE(wind, nullptr);
    ASSERT_EQ(winds.GetPointWinds().size(), 1u);
    EXPECT_FLOAT_EQ(wind->fadeTime, 0.5f);
    // The wind starts with no radius while its target is already 2, so it grows in rather than
    // appearing at full size.
    EXPECT_FLOAT_EQ(wind->innerRadius, 0.0f);
    EXPECT_NE(wind->flags & MapWind::kFlagKindsChanged, 0);
    EXPECT_NE(wind->flags & MapWind::kFlagMoved, 0);
    EXPECT_FLOAT_EQ(wind->priority, 0.75f);
    EXPECT_FLOAT_EQ(wind->position.x, 4.0f);
    EXPECT_FLOAT_EQ(wind->position.z, 6.0f);
    EXPECT_FLOAT_EQ(wind->targetOuterRadius, 8.0f);
    EXPECT_FLOAT_EQ(wind->targetInnerRadius, 2.0f);
    EXPECT_FLOAT_EQ(wind->strength.minStrength, 1.5f);
    // Each strength curve sets two fields, the limit and the current extreme, so the wind starts
    // at the curve's values.
    EXPECT_FLOAT_EQ(wind->strength.trough, 1.5f);
    EXPECT_FLOAT_EQ(wind->strength.maxStrength, 3.5f);
    EXPECT_FLOAT_EQ(wind->strength.crest, 3.5f);
    // The frequency is one over the period, 1 / 0.25 = 4. Least and greatest are equal, which
    // leaves no spread.
    EXPECT_FLOAT_EQ(wind->strength.minFrequency, 4.0f);
    EXPECT_FLOAT_EQ(wind->strength.maxFrequency, 4.0f);
    host.Update(nullptr);
    EXPECT_EQ(host.GetWind(), wind) << "one wind for the host's life";
    EXPECT_EQ(winds.GetPointWinds().size(), 1u);
}

TEST_F(PointWindTest, HidingSwitchesTheWindOffShowingOnAndTheEndMarksItForRemoval) {
    auto host = std::make_unique<SfxFxDrawEntityHostPointWind>(nullptr, FullList(), nullptr, &node, nullptr,
                                                               nullptr, nullptr, &winds);
    host->Update(nullptr);
    MapPointWind* wind = host->GetWind();
    ASSERT_NE(wind, nullptr);
    // The test takes its own reference so that the wind can still be read after the manager has
    // dropped it; the Unref at the end balances it.
    wind->AddRef();
    // Cleared by hand, so that finding the flag set again proves that hiding the host raised it.
    wind->flags = static_cast<zk_uint16>(wind->flags & ~MapWind::kFlagKindsChanged);
    host->SetVisible(false);
    // The visibility reaches the wind's flags by the time Draw returns, with no Update in between.
    EXPECT_FALSE(host->Draw(nullptr));
    EXPECT_EQ(wind->flags & MapWind::kFlagActive, 0);
    EXPECT_NE(wind->flags & MapWind::kFlagKindsChanged, 0);
    EXPECT_EQ(wind->flags & MapWind::kFlagRemove, 0) << "hidden, not removed";
    wind->flags = static_cast<zk_uint16>(wind->flags & ~MapWind::kFlagKindsChanged);
    host->SetVisible(true);
    EXPECT_TRUE(host->Draw(nullptr));
    EXPECT_NE(wind->flags & MapWind::kFlagActive, 0);
    EXPECT_NE(wind->flags & MapWind::kFlagKindsChanged, 0);
    host.reset();
    EXPECT_NE(wind->flags & MapWind::kFlagRemove, 0);
    // The host's end only marks the wind. It leaves the manager's list when the manager next
    // updates, even with no time passing.
    winds.Update(0.0f);
    EXPECT_TRUE(winds.GetPointWinds().empty());
    wind->Unref();
}

TEST_F(PointWindTest, MissingCurvesOrNoWindManagerLeaveTheWindAlone) {
    // The period (entry 5) is missing: the wind is made but not shaped.
    FFX::FXParamList* partial =
        store->List({Curve(8.0f), Curve(2.0f), Curve(1.5f), Curve(3.5f), store->Float(1.0f)});
    SfxFxDrawEntityHostPointWind host(nullptr, partial, nullptr, &node, nullptr, nullptr, nullptr, &winds);
    host.Update(nullptr);
    ASSERT_NE(host.GetWind(), nullptr);
    // The outer radius curve is present with a value of 8, yet the target stays 0: one missing
    // entry holds back the whole set.
    EXPECT_FLOAT_EQ(host.GetWind()->targetOuterRadius, 0.0f);
    SfxFxDrawEntityHostPointWind alone(nullptr, FullList(), nullptr, &node, nullptr, nullptr, nullptr,
                                       nullptr);
    alone.Update(nullptr);
    EXPECT_EQ(alone.GetWind(), nullptr);
    // Having no wind does not make Draw fail; its answer follows the host's visibility.
    EXPECT_TRUE(alone.Draw(nullptr));
}

TEST_F(PointWindTest, TheGameBuilderBuildsItInPlaceOnTheMapsWinds) {
    WindBuilder builder(&winds);
    EXPECT_EQ(builder.GetHostSize(SfxFxHostAction::kPointWind), sizeof(SfxFxDrawEntityHostPointWind));
    // A reserve sized by the largest host must also hold this one.
    EXPECT_GE(builder.GetLargestHostSize(), sizeof(SfxFxDrawEntityHostPointWind));
    // Sized and aligned for exactly this host, because the builder constructs into it and
    // allocates nothing for the host itself.
    alignas(16) zk_uint8 reserve[sizeof(SfxFxDrawEntityHostPointWind)];
    FX4CG::FXCGDrawEntityHost* host =
        builder.BuildAt(SfxFxHostAction::kPointWind, reserve, FullList(), &node);
    ASSERT_NE(host, nullptr);
    host->Update(nullptr);
    EXPECT_EQ(winds.GetPointWinds().size(), 1u);
    // The storage is an array on the stack, so the host is ended through Destroy and not with
    // delete. That also marks its wind, which the update below then removes.
    FX4CG::FXCGDrawEntityHost::Destroy(host);
    winds.Update(0.0f);
    EXPECT_TRUE(winds.GetPointWinds().empty());
}

}  // namespace SfxFxDrawEntityHostPointWindTestDetail
