// The light hosts: flicker, colours and multipliers, attaching and detaching with the radius or
// cone, the wide-range switch, the enabled byte, the end fade, the library's light, and actions
// without curves or a system without lights.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostLights.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace SfxFxDrawEntityHostLightsTestDetail {

using FXActionTestSupport::ParamStore;

// A system that makes real lights and records what the hosts ask of it.
class LightSystem : public SfxSystem {
public:
    struct Release {
        GXLightBase* light;
        zk_float32 fade;
    };
    LightSystem() : SfxSystem(ZKKR::GetDefaultHeap()) {}
    // A null return is how a test stands in for a system that has no lights to give, so a host
    // must cope with never getting one.
    GXLightBase* CreatePointLight() override {
        if (!givesLights) return nullptr;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        // The light is built by placement new in 16-byte aligned heap memory, so it must not be
        // ended with a plain delete. It is handed the heap its memory came from before the host
        // sees it.
        auto* light = new (heap->AllocateAligned(sizeof(GXPointLight), 16)) GXPointLight(Vector4{0, 0, 0, 0});
        light->SetHeap(heap);
        return light;
    }
    GXLightBase* CreateSpotLight() override {
        if (!givesLights) return nullptr;
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* light = new (heap->AllocateAligned(sizeof(GXSpotLight), 16)) GXSpotLight();
        light->SetHeap(heap);
        return light;
    }
    // Records the call and its fade in order, which lets a test count releases after deleting a
    // host.
    void ReleaseLight(GXLightBase* light, zk_float32 fade) override { releases.push_back({light, fade}); }
    // Keeps the flag but not the light, so the list makes sense while a single host is reporting
    // to this system.
    void AttachLight(GXLightBase*, bool attach) override { attaches.push_back(attach); }

    bool givesLights = true;
    std::vector<bool> attaches;
    std::vector<Release> releases;
};

class LightHostTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        store = std::make_unique<ParamStore>();
        // The translation sits in the last column, so the node stands at (3, 4, 5). The lights are
        // expected to report x 3 and z 5.
        node.world = Matrix34{{{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}}};
    }
    void TearDown() override {
        // The reverse of SetUp: the parameters go before the environment they were made under.
        store.reset();
        EnvironmentTest::TearDown();
    }
    FFX::FXParam* Colour(const Vector4& c) {
        return store->Sequence<FFX::FXRGBASequenceParamReal, Vector4>({{0.0f, c}});
    }
    FFX::FXParam* Floats(std::initializer_list<std::pair<zk_float32, zk_float32>> keys) {
        return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>(keys);
    }
    // A point-light list: diffuse, specular, radius curve, then the values from index 3 on.
    FFX::FXParamList* PointList(FFX::FXParam* radius, std::vector<FFX::FXParam*> rest = {}) {
        // The channels differ between and within the two colours, so a check such as color1.y
        // being 0.25 or color2.w being 0.5 also catches swapped colours or channels.
        std::vector<FFX::FXParam*> entries{Colour({0.5f, 0.25f, 1.0f, 1.0f}), Colour({1.0f, 1.0f, 0.5f, 0.5f}), radius};
        entries.insert(entries.end(), rest.begin(), rest.end());
        return store->List(entries);
    }
    template <class Host>
    Host* Make(FFX::FXParamList* list) {
        // The start is the node's tick at this moment. The tests build their hosts before calling
        // At, so curve keys line up with the ticks they set later. The caller deletes the returned
        // host.
        const zk_float32 start = node.totalTick;
        return new Host(&system, list, &start, &node, nullptr, nullptr, nullptr);
    }
    // Moves the clock and nothing else; a light changes at the host's next Update.
    void At(zk_float32 t) { node.totalTick = t; }

    // Hosts call into this system while they are being destroyed, so a test deletes its host
    // before the fixture ends and before it reads the releases.
    LightSystem system;
    FFX::FXEffectInstance node;
    std::unique_ptr<ParamStore> store;
};

TEST(SfxFxLightFlicker, APeriodOfFourTicksDimsToTheMinimumAtItsMiddle) {
    SfxFxLightFlicker flicker;
    // With equal shortest and longest periods the length is fixed at four ticks, which makes the
    // values below exact.
    flicker.Configure(4, 4, 0.2f);
    // Samples are 1/30 second apart. From the second one the value falls in equal steps, 1.0, 0.6,
    // 0.2, then climbs back over two more; 0.6 is halfway between full brightness and the minimum
    // of 0.2.
    const zk_float32 expected[] = {1.0f, 1.0f, 0.6f, 0.2f, 0.6f, 1.0f};
    for (zk_int32 i = 0; i < 6; ++i)
        EXPECT_NEAR(flicker.Update(static_cast<zk_float32>(2 * i) / 60.0f), expected[i], 1e-6f) << i;
}

TEST(SfxFxLightFlicker, NoPeriodsOrAFullMinimumDisableItAndAWrappedRangeIsSwapped) {
    struct Case {
        zk_int32 shortest, longest;
        zk_float32 minimum;
        bool enabled;
    };
    // Two zero periods disable the flicker, and so does a minimum of 1, which leaves nothing to
    // dim. A shortest period of 0 alone does not, as long as the longest is above it.
    for (const Case& c : {Case{0, 0, 0.2f, false}, Case{2, 6, 1.0f, false}, Case{0, 1, 0.5f, true}}) {
        SfxFxLightFlicker flicker;
        flicker.Configure(c.shortest, c.longest, c.minimum);
        EXPECT_EQ(flicker.enabled != 0, c.enabled) << c.shortest << " " << c.longest;
        // A disabled flicker must give exactly 1, so multiplying by it leaves the light unchanged.
        if (!c.enabled) EXPECT_EQ(flicker.Update(0.5f), 1.0f);
    }
    SfxFxLightFlicker wrapped;
    wrapped.Configure(6, 2, 0.5f);
    EXPECT_EQ(wrapped.shortestPeriod, 2);
    EXPECT_EQ(wrapped.longestPeriod, 6);
    wrapped.Update(0.0f);
    EXPECT_GE(wrapped.period, 2);
    EXPECT_LE(wrapped.period, 6);
}

TEST(SfxFxLightFlicker, EveryLightRunsTheSamePeriodsAndAPeriodOfZeroIsDark) {
    SfxFxLightFlicker a;
    SfxFxLightFlicker b;
    a.Configure(0, 1, 0.5f);
    b.Configure(0, 1, 0.5f);
    bool sawDark = false;
    for (zk_int32 i = 0; i < 40; ++i) {
        const zk_float32 t = static_cast<zk_float32>(i) / 30.0f;
        const zk_float32 va = a.Update(t);
        // The two are updated in turn with the same times, so exact equality shows that updating
        // one does not advance the other's run of periods.
        EXPECT_EQ(va, b.Update(t)) << i;
        // A zero period gives full darkness, below the configured minimum of 0.5.
        if (a.period == 0) {
            EXPECT_EQ(va, 0.0f);
            sawDark = true;
        }
    }
    // Without this the test would also pass if no zero period turned up in the 40 steps.
    EXPECT_TRUE(sawDark);
}

// The four keys drive one change each: 44 is still normal range, 44.5 is wide, 0 detaches and 2
// attaches again.
TEST_F(LightHostTest, APointLightFollowsItsRadiusAttachingDetachingAndWidening) {
    auto* host = Make<SfxFxDrawEntityHostPointLight>(
        PointList(Floats({{0.0f, 44.0f}, {1.0f, 44.5f}, {2.0f, 0.0f}, {3.0f, 2.0f}})));
    host->Update(nullptr);
    ASSERT_NE(host->light, nullptr);
    GXPointLight* light = host->light;
    EXPECT_EQ(light->wideRange, 0);
    EXPECT_EQ(light->positionAndRadius.x, 3.0f);
    EXPECT_EQ(light->positionAndRadius.z, 5.0f);
    EXPECT_EQ(light->positionAndRadius.w, 44.0f);
    EXPECT_EQ(light->color1.y, 0.25f);
    EXPECT_EQ(light->color2.w, 0.5f);
    EXPECT_TRUE(system.attaches.empty());  // attached from the start
    EXPECT_TRUE(host->Draw(nullptr));
    EXPECT_EQ(light->enabled, 1);
    At(1.0f);
    host->Update(nullptr);
    EXPECT_EQ(light->wideRange, 1);
    At(2.0f);
    host->Update(nullptr);
    At(3.0f);
    host->Update(nullptr);
    // Two calls for four updates: the host reports changes of state, so the updates at ticks 0 and
    // 1, with the light already attached, add nothing.
    EXPECT_EQ(system.attaches, (std::vector<bool>{false, true}));
    // Detaching is not releasing; the same light object is kept and attached again when the radius
    // returns.
    EXPECT_TRUE(system.releases.empty());
    EXPECT_EQ(host->light, light);
    // Hidden: detached at the next update, the enabled byte cleared at the next draw.
    host->SetVisible(false);
    host->Update(nullptr);
    EXPECT_EQ(system.attaches.back(), false);
    host->Draw(nullptr);
    EXPECT_EQ(light->enabled, 0);
    delete host;
    ASSERT_EQ(system.releases.size(), 1u);
    // The list stops at the radius curve and so gives no end fade, which makes the release
    // immediate.
    EXPECT_EQ(system.releases[0].fade, 0.0f);
}

TEST_F(LightHostTest, MultipliersScaleTheColoursAndTheEndFadesByFrames) {
    FFX::FXParamList* list = PointList(Floats({{0.0f, 3.0f}}),
                                       {store->Float(0.0f), store->Int(1), store->Float(0.25f), store->Int(0),
                                        store->Int(0), store->Float(1.0f), store->Int(10),
                                        Colour({2.0f, 2.0f, 2.0f, 2.0f}), nullptr, store->Int(1), store->Int(0)});
    auto* host = Make<SfxFxDrawEntityHostPointLight>(list);
    host->Update(nullptr);
    GXPointLight* light = host->light;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->color1.x, 1.0f);  // 0.5 × 2
    // The product is 1 × 2 and is not clamped to 1.
    EXPECT_EQ(light->color1.w, 2.0f);  // alpha too
    // The null entry after the diffuse multiplier counts as a factor of one, so the specular blue
    // stays at 0.5.
    EXPECT_EQ(light->color2.z, 0.5f);  // no specular multiplier
    EXPECT_EQ(light->castsShadow, 1);
    EXPECT_EQ(light->shadowStrength, 0.25f);
    EXPECT_EQ(light->shadowCubeFlag, 1);
    EXPECT_EQ(light->shadowMaskChoice, 0);
    delete host;
    ASSERT_EQ(system.releases.size(), 1u);
    // The list's 10 is a count of frames, turned into seconds at 0.033 each: 0.33.
    EXPECT_FLOAT_EQ(system.releases[0].fade, 10 * 0.033f);
}

TEST_F(LightHostTest, AMissingCurveSkipsTheFrameAndNoLightDrawsNothing) {
    // The specular colour is null and an integer stands where the radius curve belongs. The light
    // is still made, but nothing is written to it.
    auto* host = Make<SfxFxDrawEntityHostPointLight>(store->List({Colour({1, 1, 1, 1}), nullptr, store->Int(3)}));
    host->Update(nullptr);
    ASSERT_NE(host->light, nullptr);
    EXPECT_EQ(host->light->positionAndRadius.w, 0.0f);
    EXPECT_TRUE(system.attaches.empty());
    delete host;

    system.givesLights = false;
    auto* dark = Make<SfxFxDrawEntityHostPointLight>(PointList(Floats({{0.0f, 3.0f}})));
    dark->Update(nullptr);
    // A second update covers the frame after a failed creation, when the host still has no light.
    dark->Update(nullptr);
    EXPECT_FALSE(dark->Draw(nullptr));
    delete dark;
    auto* nothing = Make<SfxFxDrawEntityHostPointLight>(nullptr);
    nothing->Update(nullptr);
    EXPECT_FALSE(nothing->Draw(nullptr));
    delete nothing;
    // The one release belongs to the first host; the two hosts that never had a light release
    // nothing.
    EXPECT_EQ(system.releases.size(), 1u);
}

TEST_F(LightHostTest, ASpotLightDoublesItsHalfAnglesAndDetachesWithoutACone) {
    FFX::FXParamList* list =
        store->List({Colour({1, 1, 1, 1}), Colour({1, 1, 1, 1}), Floats({{0.0f, 1.0f}}), Floats({{0.0f, 10.0f}, {1.0f, 0.5f}}),
                     Floats({{0.0f, 30.0f}}), Floats({{0.0f, 20.0f}}), store->Float(0.0f), store->Int(0),
                     store->Float(1.0f), store->Int(0), store->Int(0), store->Float(1.0f), store->Int(3)});
    auto* host = Make<SfxFxDrawEntityHostSpotLight>(list);
    host->Update(nullptr);
    GXSpotLight* light = host->light;
    ASSERT_NE(light, nullptr);
    // The curve holds half the cone angle in degrees: 30 doubles to 60, about 1.047 radians.
    EXPECT_FLOAT_EQ(light->GetAngleA(), 30.0f * 2.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(light->GetAngleB(), 20.0f * 2.0f * 0.017453292f);
    EXPECT_EQ(light->GetFar(), 10.0f);
    EXPECT_EQ(light->GetMatrix().row[3].x, 3.0f);
    EXPECT_EQ(light->GetMatrix().row[3].z, 5.0f);
    // The node keeps its translation in the last column and the light in its last row. A zero here
    // shows that the matrix was converted, not copied as it stands.
    EXPECT_EQ(light->GetMatrix().row[0].w, 0.0f);
    EXPECT_TRUE(system.attaches.empty());
    At(1.0f);  // far below near
    host->Update(nullptr);
    // At tick 1 the far distance is 0.5 against a near of 1, so there is no cone to light. The
    // light is detached but kept until the host ends.
    EXPECT_EQ(system.attaches, (std::vector<bool>{false}));
    delete host;
    ASSERT_EQ(system.releases.size(), 1u);
    EXPECT_FLOAT_EQ(system.releases[0].fade, 3 * 0.033f);
}

TEST_F(LightHostTest, TheLibrarysLightScalesAlphaAndEndsWithoutFade) {
    FFX::FXPointLightRecord record;
    record.curveA = Floats({{0.0f, 2.0f}, {1.0f, 0.0f}});
    // Alpha here is scaled by 2.55, so 100 becomes 255 and the 10 below becomes 25.5, while the
    // colour channels pass through unscaled.
    record.curveB = Colour({0.5f, 0.5f, 0.5f, 100.0f});
    record.curveC = Colour({1.0f, 1.0f, 1.0f, 10.0f});
    const zk_float32 start = 0.0f;
    auto* host = new SfxFxDrawEntityHostMarnPointLight(&system, &record, &start, &node);
    // Checked before any update: this host already has its light when its constructor returns.
    ASSERT_NE(host->light, nullptr);
    host->Update(nullptr);
    EXPECT_FLOAT_EQ(host->light->color1.w, 255.0f);
    EXPECT_FLOAT_EQ(host->light->color2.w, 25.5f);
    EXPECT_EQ(host->light->color1.x, 0.5f);
    EXPECT_EQ(host->light->positionAndRadius.w, 2.0f);
    // Draw answers false even though the light exists and is attached, unlike the point-light host
    // above.
    EXPECT_FALSE(host->Draw(nullptr));
    At(1.0f);
    host->Update(nullptr);
    EXPECT_EQ(system.attaches, (std::vector<bool>{false}));
    delete host;
    ASSERT_EQ(system.releases.size(), 1u);
    EXPECT_EQ(system.releases[0].fade, 0.0f);
}

}  // namespace SfxFxDrawEntityHostLightsTestDetail
