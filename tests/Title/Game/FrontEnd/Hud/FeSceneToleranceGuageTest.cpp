// The bad-status gauges and the effect icons: the rows' priority and the three-gauge limit, the
// 0.02 threshold of a build-up against an active state that always shows, the bar frames and the
// bar of each mode, all hidden while the HUD is suppressed; the effect icons of the slots a layout
// has.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSpEffectIcon.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneToleranceGuage.h"

namespace FeSceneToleranceGuageTest {

using FeHudSceneTest::Element;
using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;
using Gauge = FeSceneToleranceGuage;

// Runs the tolerance gauges and the effect icons on element trees built in memory, with fakes in
// place of the player. A test fills the fake's maps or id list, calls Update for one frame, and
// then reads which rows became entries and which elements are hidden. Each checked Update reflects
// the fake's present contents, so clearing a map is enough to drop its rows. The rows that show
// take the gauges from the first one on, whatever their own numbers are. The gauge scene also asks
// the manager, whose host can suppress the HUD.
class FakePlayer : public Gauge::Player {
public:
    // A kind without an entry reads 0, which stands for a state that is not active.
    zk_float32 GetActiveStateFraction(zk_int32 kind) const override {
        const auto found = active.find(kind);
        return found != active.end() ? found->second : 0.0f;
    }
    // Succeeds for any slot with a maximum of 100, so a slot without an entry is an empty
    // build-up, not a failed query. A value of 50 means half full.
    bool GetBuildUp(zk_int32 slot, zk_float32& value, zk_float32& maximum) const override {
        const auto found = buildUp.find(slot);
        value = found != buildUp.end() ? found->second : 0.0f;
        maximum = 100.0f;
        return true;
    }
    std::map<zk_int32, zk_float32> active;   // by special-state kind
    std::map<zk_int32, zk_float32> buildUp;  // by status slot, of 100
};

// Builds three gauges, each with a bar holder that contains six icons and the two bars. Ids run on
// from kFirstGauge and kFirstIcon, which lets the tests address a gauge or icon by adding its
// index.
std::vector<Element> GaugeTree() {
    std::vector<Element> icons;
    for (zk_uint32 k = 0; k < 6; ++k) icons.push_back(Group(Gauge::kFirstIcon + k));
    std::vector<Element> root;
    for (zk_uint32 i = 0; i < 3; ++i)
        root.push_back(
            Group(Gauge::kFirstGauge + i,
                  {Group(Gauge::kBarHolder, {Group(Gauge::kIconHolder, icons), Group(Gauge::kBuildUpBar),
                                             Group(Gauge::kActiveBar)})}));
    return root;
}

// Ties the gauge to the fake player and to a real manager with a fake host. The gauge keeps no
// data of the tests' own, so its inputs are the player's maps and the host's flags.
class FeSceneToleranceGuageFixture : public ::testing::Test {
protected:
    FeSceneToleranceGuageFixture() : layout(GaugeTree()), gauge(&player, &manager) {}
    void SetUp() override {
        manager.SetHost(&host);
        ASSERT_TRUE(layout.Attach(gauge));
    }
    // With no inner path this asks about the whole gauge; with one it asks about an element below
    // it, such as a single bar.
    bool Hidden(zk_uint32 i, std::vector<zk_uint32> inner = {}) const {
        std::vector<zk_uint32> path = {Gauge::kFirstGauge + i};
        path.insert(path.end(), inner.begin(), inner.end());
        return HiddenAt(gauge, path);
    }
    // Answers -1 if the bar is not a composite or has no child. The bar frames run from 1 to 11,
    // so -1 cannot be taken for a real one.
    zk_float32 FrameOf(zk_uint32 i, zk_uint32 bar) const {
        // The bar element's timeline holds the frame.
        const auto* found = dynamic_cast<const FeComponentComposite*>(
            FeHudSceneTest::Find(gauge, {Gauge::kFirstGauge + i, Gauge::kBarHolder, bar}));
        return found != nullptr && found->GetFirstChild() != nullptr ? found->GetFirstChild()->GetFrame()
                                                                     : -1.0f;
    }
    // Lists the entries in gauge order, so a comparison checks both which rows won and where each
    // is shown.
    std::vector<zk_int32> Rows() const {
        std::vector<zk_int32> rows;
        for (zk_int32 i = 0; i < gauge.GetEntryCount(); ++i) rows.push_back(gauge.GetEntry(i).row);
        return rows;
    }

    // The gauge is declared last because its constructor receives the addresses of the player and
    // the manager; they are built before it and destroyed after it.
    FeHudSceneTest::SceneLayout layout;
    FeManagerHostFake host;
    FeManager manager;
    FakePlayer player;
    Gauge gauge;
};

TEST_F(FeSceneToleranceGuageFixture, TheFirstThreeRowsAboveTheThresholdWin) {
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_TRUE(Hidden(i)) << "set-up hides every gauge";
    // Rows 0, 1, 3 and 4 (slots 6, 3, 5 and 0) build up at once.
    player.buildUp = {{6, 50.0f}, {3, 25.0f}, {5, 10.0f}, {0, 80.0f}};
    gauge.Update(kFrame);
    // Row 4 is the fullest at 80 but is left out: the order of the rows decides, not the amount.
    EXPECT_EQ(Rows(), (std::vector<zk_int32>{0, 1, 3}));
    for (zk_uint32 i = 0; i < 3; ++i) {
        EXPECT_FALSE(Hidden(i));
        EXPECT_FALSE(Hidden(i, {Gauge::kBarHolder, Gauge::kBuildUpBar}));
        EXPECT_TRUE(Hidden(i, {Gauge::kBarHolder, Gauge::kActiveBar}));
    }
    // Each gauge shows its row's icon alone.
    for (zk_uint32 k = 0; k < 6; ++k)
        EXPECT_EQ(Hidden(2, {Gauge::kBarHolder, Gauge::kIconHolder, Gauge::kFirstIcon + k}), k != 3) << k;
    // Half built up: frame 10 - 5 + 1 on both bars.
    EXPECT_FLOAT_EQ(FrameOf(0, Gauge::kBuildUpBar), 6.0f);
    // Both bars are set to the same frame, even the one that is hidden in this mode.
    EXPECT_FLOAT_EQ(FrameOf(0, Gauge::kActiveBar), 6.0f);
    // The frame is 10 - 10 * fraction + 1, so it runs backwards: empty is 11 and full is 1.
    EXPECT_FLOAT_EQ(Gauge::BarFrame(0.0f), 11.0f);
    EXPECT_FLOAT_EQ(Gauge::BarFrame(1.0f), 1.0f);
}

TEST_F(FeSceneToleranceGuageFixture, ABuildUpOfExactlyTwoHundredthsShowsNothingButAnActiveStateAlwaysShows) {
    // Slot 6 stands at 2/100 = 0.02, exactly on the threshold, and must exceed it to show. Slot 3
    // at 0.0201 does, so its row 1 is the only entry.
    player.buildUp = {{6, 2.0f}, {3, 2.01f}};
    gauge.Update(kFrame);
    EXPECT_EQ(Rows(), (std::vector<zk_int32>{1}));
    // Row 1 is shown on gauge 0, the first free one, so gauge 1 stays hidden in spite of the
    // matching number.
    EXPECT_TRUE(Hidden(1));
    // The state of row 0 (kind 10) takes hold: the gauge counts its time, whatever its build-up.
    player.buildUp.clear();
    player.active = {{10, 0.25f}};
    gauge.Update(kFrame);
    ASSERT_EQ(Rows(), (std::vector<zk_int32>{0}));
    EXPECT_EQ(gauge.GetEntry(0).mode, Gauge::kActive);
    EXPECT_TRUE(Hidden(0, {Gauge::kBarHolder, Gauge::kBuildUpBar}));
    EXPECT_FALSE(Hidden(0, {Gauge::kBarHolder, Gauge::kActiveBar}));
    // 10 - 10 * 0.25 + 1 = 8.5: the frame is not rounded, so the bar can move smoothly between
    // whole frames.
    EXPECT_FLOAT_EQ(FrameOf(0, Gauge::kActiveBar), 8.5f);
    // Row 2 has no build-up slot: its state never shows a gauge.
    player.active = {{2, 0.5f}};
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetEntryCount(), 0);
}

TEST_F(FeSceneToleranceGuageFixture, WhileTheHudIsSuppressedEveryGaugeHides) {
    player.buildUp = {{6, 50.0f}, {3, 50.0f}};
    gauge.Update(kFrame);
    ASSERT_FALSE(Hidden(0));
    // The build-ups stay as they were, so the cutscene alone must empty the entries and hide
    // gauges that were already showing.
    host.cutscene = true;
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetEntryCount(), 0);
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_TRUE(Hidden(i));
}

class FakeEffects : public FeEffectIconSource {
public:
    bool HoldsStateQuery(zk_int32) const override { return false; }
    bool HasStatus() const override { return true; }
    // Writes at most capacity ids and returns how many it wrote, so the surplus is dropped and the
    // caller's array is not overrun.
    zk_int32 GetSpecialEffectIconIds(zk_int32* out, zk_int32 capacity) const override {
        zk_int32 n = 0;
        for (const zk_int32 id : ids)
            if (n < capacity) out[n++] = id;
        return n;
    }
    bool SlotWantsRepair(zk_int32) const override { return false; }
    bool IsStatusTestSet() const override { return false; }
    std::vector<zk_int32> ids;
};

// The tree has three slots, and the scene must find that number for itself on attaching.
TEST(FeSceneSpecialEffectIconTest, ALayoutWithFewerSlotsUsesOnlyThoseItHas) {
    std::vector<Element> slots;
    for (zk_uint32 k = 0; k < 3; ++k) slots.push_back(Group(FeSceneSpecialEffectIcon::kFirstIcon + k));
    FeHudSceneTest::SceneLayout layout({Group(FeSceneSpecialEffectIcon::kHolder, slots)});
    FakeEffects effects;
    FeSceneSpecialEffectIcon icons(&effects);
    ASSERT_TRUE(layout.Attach(icons));
    EXPECT_EQ(icons.GetSlotCount(), 3);
    // The ids are written out here, while the tree was built from the named constant, so this also
    // pins the constant's value.
    for (zk_uint32 k = 0; k < 3; ++k)
        EXPECT_TRUE(HiddenAt(icons, {FeSceneSpecialEffectIcon::kHolder, 99992544 + k}));

    // Four effects for three slots: 31, 32 and 33 are shown in order and 34 finds no place.
    effects.ids = {31, 32, 33, 34};
    icons.Update(kFrame);
    for (zk_int32 k = 0; k < 3; ++k) {
        EXPECT_FALSE(
            HiddenAt(icons, {FeSceneSpecialEffectIcon::kHolder, 99992544u + static_cast<zk_uint32>(k)}));
        EXPECT_EQ(icons.GetShownId(k), 31 + k);
    }
    EXPECT_EQ(icons.GetShownId(3), 0) << "no fourth slot";
    // With one effect left, the later slots must hide again and forget their ids, or old icons
    // would remain on screen.
    effects.ids = {31};
    icons.Update(kFrame);
    EXPECT_FALSE(HiddenAt(icons, {FeSceneSpecialEffectIcon::kHolder, 99992544}));
    EXPECT_TRUE(HiddenAt(icons, {FeSceneSpecialEffectIcon::kHolder, 99992545}));
    EXPECT_EQ(icons.GetShownId(1), 0);
}

}  // namespace FeSceneToleranceGuageTest
