// The HP and stamina gauge: its settings from "FeHpStSetting" row 1 (or the defaults), the bar
// lengths that grow with the player's maximum, the trailing value behind a large drop, the bar
// elements it sets, and the mode icon with the online mark.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeParamTableSupport.h"
#include "Title/Game/FrontEnd/support/FePlayerHudSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"

namespace FeSceneHpGuageTest {

using FePlayerHudTest::FakeSource;
using FePlayerHudTest::LabelAt;
using FePlayerHudTest::Labelled;
using FePlayerHudTest::Leaf;
using FePlayerHudTest::LoadedTree;
using FePlayerHudTest::Node;
using Bar = FeSceneHpGuage;

constexpr zk_uint32 kRoot = FeSceneHpGuage::kBarsRoot;
constexpr zk_uint32 kIcon = FeSceneHpGuage::kModeIconElement;
constexpr zk_uint32 kOnline = FeSceneHpGuage::kOnlineElement;

std::vector<Node> GaugeTree() {
    std::vector<Node> bars;
    for (zk_uint32 id :
         {1010009u, 1010006u, 1010003u, 1010004u, 1010008u, 1010007u, 1010005u, 1010002u, 1010001u, 1010000u})
        bars.push_back(Labelled(id));
    bars.push_back(Labelled(kIcon, {Labelled(1010022, {Leaf(1010018)})}));
    bars.push_back(Labelled(kOnline));
    return {Labelled(kRoot, bars)};
}

// Row 1 of "FeHpStSetting" with the floats at the offsets given, the rest 0.
std::vector<zk_uint8> SettingRow(const std::vector<std::pair<zk_size_t, zk_float32>>& fields) {
    std::vector<zk_uint8> row(0x34, 0);
    for (const auto& [offset, value] : fields) std::memcpy(row.data() + offset, &value, sizeof(value));
    return row;
}

class FeSceneHpGuageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        ASSERT_TRUE(tree.loaded);
        manager.SetResourceManager(&resources);
        manager.LoadParamTables();
    }
    void TearDown() override {
        if (scene) scene->Detach(heap.get());
        scene.reset();
        manager.ReleaseParamTables();
    }
    void Deliver(const std::vector<std::pair<zk_size_t, zk_float32>>& fields) {
        FeParamTableTest::Deliver(resources, images, FeParamSlot::kHpStSetting, {{1, SettingRow(fields)}});
    }
    // Settings that make the bar's scale the fill's own: range 0 to 1, threshold 0.05, a delay of
    // 4 frames, 0.01 a frame.
    void DeliverWholeRange() {
        Deliver({{0x00, 0.01f},
                 {0x08, 0.05f},
                 {0x10, 4.0f},
                 {0x24, 0.0f},
                 {0x2C, 1.0f},
                 {0x04, 0.01f},
                 {0x0C, 0.05f},
                 {0x14, 4.0f},
                 {0x28, 0.0f},
                 {0x30, 1.0f}});
    }
    void Attach(FeManager* with) {
        scene = std::make_unique<FeSceneHpGuage>(with, &source);
        ASSERT_TRUE(scene->Attach(heap.get(), &tree.file, 0, 0x11, 0));
    }
    void SetHp(zk_int32 current, zk_int32 maximum, zk_int32 reduced) {
        source.hp.current = current;
        source.hp.maximum = maximum;
        source.hp.reducedMaximum = reduced;
    }

    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;
    FeManager manager;
    LoadedTree tree{GaugeTree()};
    FakeSource source;
    std::unique_ptr<FeSceneHpGuage> scene;
};

TEST_F(FeSceneHpGuageTest, SettingsComeFromRowOneAtTheirOffsetsOrTheDefaults) {
    const auto expect = [](const Bar::BarSetting& got, const Bar::BarSetting& want, const char* what) {
        EXPECT_FLOAT_EQ(got.speed, want.speed) << what;
        EXPECT_FLOAT_EQ(got.threshold, want.threshold) << what;
        EXPECT_FLOAT_EQ(got.delaySeconds, want.delaySeconds) << what;
        EXPECT_FLOAT_EQ(got.rangeLow, want.rangeLow) << what;
        EXPECT_FLOAT_EQ(got.rangeHigh, want.rangeHigh) << what;
    };
    const Bar::BarSetting defaults{0.01f, 0.05f, 4.0f / 30.0f, 0.05f, 0.1f};
    expect(Bar::ReadSetting(nullptr, Bar::kHp), defaults, "no manager");
    expect(Bar::ReadSetting(&manager, Bar::kStamina), defaults, "no row");
    Deliver({{0x00, 0.02f},
             {0x08, 0.1f},
             {0x10, 6.0f},
             {0x24, 0.2f},
             {0x2C, 0.6f},
             {0x04, 0.03f},
             {0x0C, 0.15f},
             {0x14, 9.0f},
             {0x28, 0.3f},
             {0x30, 0.5f}});
    expect(Bar::ReadSetting(&manager, Bar::kHp), {0.02f, 0.1f, 6.0f / 30.0f, 0.2f, 0.6f}, "HP");
    expect(Bar::ReadSetting(&manager, Bar::kStamina), {0.03f, 0.15f, 9.0f / 30.0f, 0.3f, 0.5f}, "stamina");
}

TEST_F(FeSceneHpGuageTest, TheBarGrowsWithTheMaximumBetweenTheFormulasBounds) {
    Attach(nullptr);  // the default range 0.05 to 0.1
    source.hp.formulaAtOne = 100;
    source.hp.formulaAtNinetyNine = 900;
    SetHp(250, 500, 250);
    source.stamina = {120.0f, 30.0f, 80.0f, 160.0f};
    scene->Update(1.0f / 30.0f);
    // Half way from 100 to 900: 0.05 + 0.05 x 0.5; the reduced maximum halves the usable part.
    const Bar::BarDrawn& hp = scene->GetDrawn(Bar::kHp);
    EXPECT_FLOAT_EQ(hp.length, 0.075f);
    EXPECT_FLOAT_EQ(hp.usable, 0.0375f) << "the length x 250 / 500";
    EXPECT_FLOAT_EQ(hp.fill, 0.0375f) << "250 of the usable 250";
    const Bar::BarDrawn& stamina = scene->GetDrawn(Bar::kStamina);
    EXPECT_FLOAT_EQ(stamina.length, 0.075f) << "120 half way from 80 to 160";
    EXPECT_FLOAT_EQ(stamina.usable, 0.075f) << "stamina always uses the whole length";
    EXPECT_FLOAT_EQ(stamina.fill, 0.075f * 0.25f);
    EXPECT_FLOAT_EQ(scene->GetShownValue(Bar::kHp), 250.0f);
    EXPECT_FLOAT_EQ(scene->GetShownMaximum(Bar::kHp), 500.0f);
    EXPECT_FLOAT_EQ(scene->GetShownValue(Bar::kStamina), 30.0f);
    EXPECT_FLOAT_EQ(scene->GetShownMaximum(Bar::kStamina), 120.0f);

    // A maximum above the formula's top raises the top: the bar is whole. A top equal to the low
    // end (no formula known) draws the bar whole instead of dividing by nothing.
    SetHp(1000, 1000, 1000);
    scene->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kHp).length, 0.1f);
    source.hp.formulaAtOne = 1000;
    source.hp.formulaAtNinetyNine = 0;
    scene->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kHp).length, 0.1f);
}

TEST_F(FeSceneHpGuageTest, ASmallDropMovesTheTrailingValueAtOnceALargeOneWaitsThenSlides) {
    DeliverWholeRange();
    Attach(&manager);
    SetHp(1000, 1000, 1000);
    const zk_float32 frame = 1.0f / 30.0f;
    scene->Update(frame);
    EXPECT_FLOAT_EQ(scene->GetBarState(Bar::kHp).trailing, 1.0f);

    SetHp(960, 1000, 1000);  // 0.04: within the threshold
    scene->Update(frame);
    EXPECT_FLOAT_EQ(scene->GetBarState(Bar::kHp).trailing, 0.96f);
    EXPECT_EQ(scene->GetBarState(Bar::kHp).delaying, 0);

    // A drop of the usable part too (the reduced maximum halves): the trailing value waits at
    // 0.96 for the delay, and the usable part and the length are drawn no shorter than it.
    SetHp(400, 1000, 500);
    scene->Update(frame);
    EXPECT_EQ(scene->GetBarState(Bar::kHp).delaying, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(scene->GetBarState(Bar::kHp).trailing, 0.96f) << "frame " << i;
        scene->Update(frame);
    }
    const Bar::BarDrawn& drawn = scene->GetDrawn(Bar::kHp);
    EXPECT_FLOAT_EQ(drawn.fill, 0.4f);
    EXPECT_FLOAT_EQ(drawn.usable, 0.96f) << "the computed 0.5 is below the trailing value";
    EXPECT_FLOAT_EQ(drawn.length, 1.0f);

    // Then it slides at 0.01 a frame until it falls below the fill, which it then takes.
    zk_float32 before = scene->GetBarState(Bar::kHp).trailing;
    int frames = 0;
    while (scene->GetBarState(Bar::kHp).delaying != 0 && frames < 200) {
        scene->Update(frame);
        const zk_float32 now = scene->GetBarState(Bar::kHp).trailing;
        EXPECT_LE(now, before);
        EXPECT_GE(scene->GetDrawn(Bar::kHp).usable, now < 0.5f ? 0.5f : now);
        before = now;
        ++frames;
    }
    EXPECT_NEAR(frames, 56, 2) << "0.56 at 0.01 a frame";
    EXPECT_FLOAT_EQ(scene->GetBarState(Bar::kHp).trailing, 0.4f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kHp).usable, 0.5f);

    // A step too short to count takes the fill at once.
    SetHp(100, 1000, 500);
    scene->Update(0.0f);
    EXPECT_FLOAT_EQ(scene->GetBarState(Bar::kHp).trailing, 0.1f);
}

TEST_F(FeSceneHpGuageTest, BarElementsTakeOneMinusTheirValueAndRestWithoutAPlayer) {
    DeliverWholeRange();
    Attach(&manager);
    SetHp(250, 1000, 1000);
    source.stamina = {100.0f, 75.0f, 0.0f, 0.0f};
    scene->SetFurtherBar(1, 0.5f, false);
    scene->Update(1.0f / 30.0f);
    // Each bar element is paused at (1 - value) of its label 100, plus 1.
    const auto frameOf = [&](zk_uint32 element) {
        // The element is an object around the group's sprite, which keeps the frame.
        auto* object = dynamic_cast<FeComponentComposite*>(FePlayerHudTest::At(*scene, {kRoot, element}));
        FeComponentLinked* sprite = object != nullptr ? object->GetFirstChild() : nullptr;
        EXPECT_NE(sprite, nullptr);
        return sprite != nullptr ? (sprite->GetFrame() - 1.0f) / sprite->GetLabelLength(100) : -1.0f;
    };
    EXPECT_FLOAT_EQ(frameOf(1010004), 0.75f) << "HP fill 0.25";
    EXPECT_FLOAT_EQ(frameOf(1010009), 0.0f) << "HP length 1";
    EXPECT_FLOAT_EQ(frameOf(1010002), 0.25f) << "stamina fill 0.75";
    EXPECT_FLOAT_EQ(frameOf(1010000), 0.5f) << "the second further bar";
    EXPECT_TRUE(FePlayerHudTest::Shown(*scene, {kRoot, 1010004}));
    EXPECT_FALSE(FePlayerHudTest::Shown(*scene, {kRoot, 1010000}));
    EXPECT_FALSE(FePlayerHudTest::Shown(*scene, {kRoot, 1010001}));

    source.query = false;
    scene->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kHp).length, 1.0f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kHp).usable, 1.0f);
    EXPECT_FLOAT_EQ(scene->GetDrawn(Bar::kStamina).fill, 0.0f);
    EXPECT_FLOAT_EQ(frameOf(1010004), 1.0f);
    EXPECT_EQ(scene->GetShownMaximum(Bar::kHp), 0.0f);
}

TEST_F(FeSceneHpGuageTest, TheModeIconLeavesForANewModeThenShowsItAndTheOnlineMarkFollows) {
    Attach(&manager);
    SetHp(100, 100, 100);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kIcon}), 101u);
    EXPECT_FALSE(FePlayerHudTest::Shown(*scene, {kRoot, kIcon, 1010022, 1010018}));
    scene->SetRequestedMode(2);
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(scene->GetShownMode(), 2);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kIcon}), 104u);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kOnline}), 101u);
    // Once the icon has left and rests, the mode's icon shows and the icon appears.
    FePlayerHudTest::Play(*scene, {kRoot, kIcon}, 101);
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kIcon}), 102u);
    EXPECT_TRUE(FePlayerHudTest::Shown(*scene, {kRoot, kIcon, 1010022, 1010018}));
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kOnline}), 101u) << "offline: stays at rest";
    scene->SetOnline(1);
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kOnline}), 105u);
    scene->SetOnline(0);
    scene->Update(1.0f / 30.0f);
    EXPECT_EQ(LabelAt(*scene, {kRoot, kOnline}), 107u);
}

}  // namespace FeSceneHpGuageTest
