// The boss gauge: its bars, its delayed bar, its damage number and name, over a gauge layout.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Hud/FeHpGaugeTestSupport.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeScenes.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBossHpGuage.h"

namespace FeSceneBossHpGuageTest {

using Boss = FeSceneBossHpGuage;
using FeHpGaugeTest::GaugeRatioAt;
using FeHpGaugeTest::HiddenAt;
using FeHpGaugeTest::LabelOf;
using FeHpGaugeTest::TextAt;

// The text id stands under the name plate and again under the damage box inside it, so a lookup
// needs the whole path: plate then text for the name, plate, box, text for the number.
std::vector<zk_uint8> BossLayout() {
    FeHpGaugeTest::LayoutWriter w;
    const auto plate = w.Holder(Boss::kNamePlate,
                                {w.Text(Boss::kText), w.Holder(Boss::kDamageBox, {w.Text(Boss::kText)})});
    return w.Write({plate, w.Gauge(Boss::kDelayedBar), w.Gauge(Boss::kBar)}, {0, 1, 3});
}

constexpr zk_float32 kFrame = 1.0f / 30.0f;

class BossGaugeTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(layout.loaded);
        ASSERT_TRUE(gauge.Attach(nullptr, &layout.file, 1, 0, -1));
    }
    void TearDown() override { gauge.Detach(nullptr); }
    FeLayoutSceneLinked* Scene() const { return gauge.GetLayoutScene(); }
    // The layout's timelines run the other way from the gauge's own ratios: 0 is a full bar and 1
    // an empty one. At 500 of 1000 both readings are 0.5, so that value alone can't tell the two
    // directions apart.
    zk_float32 Bar() const { return GaugeRatioAt(Scene(), {Boss::kBar}); }
    zk_float32 DelayedBar() const { return GaugeRatioAt(Scene(), {Boss::kDelayedBar}); }
    std::u16string Number() const { return TextAt(Scene(), {Boss::kNamePlate, Boss::kDamageBox, Boss::kText}); }
    bool NumberHidden() const { return HiddenAt(Scene(), {Boss::kNamePlate, Boss::kDamageBox}); }

    // The gauge keeps pointers into the layout and the world. Members are destroyed in reverse
    // order, so both must stay declared before it.
    FeHpGaugeTest::LoadedLayout layout{BossLayout()};
    FeHpGaugeTest::FakeWorld world;
    Boss gauge{&world};
};

TEST_F(BossGaugeTest, SetUpRestsTheLayoutAndOpenAndCloseShowAndClearTheName) {
    EXPECT_EQ(LabelOf(Scene()), 101u);
    EXPECT_FALSE(gauge.IsDelaying());
    EXPECT_EQ(gauge.GetDelayedRatio(), 0.0f) << "the set-up's update of no time snaps it to the empty ratio";

    // No bar has been opened yet, so label 101 must survive this call. After Open the same call
    // leads to 104.
    gauge.CloseGauge();
    EXPECT_EQ(LabelOf(Scene()), 101u) << "at rest: not closed again";
    gauge.Open(7, 1000, 1);
    EXPECT_EQ(LabelOf(Scene()), 102u);
    EXPECT_EQ(TextAt(Scene(), {Boss::kNamePlate, Boss::kText}), u"Gatekeeper");
    EXPECT_EQ(gauge.GetMaxHp(), 1000);
    gauge.CloseGauge();
    EXPECT_EQ(LabelOf(Scene()), 104u);
    EXPECT_EQ(TextAt(Scene(), {Boss::kNamePlate, Boss::kText}), u"");

    world.suppressed = true;
    // Suppression is read from the world during Update, so a change to the flag shows up on the
    // next update and not before.
    gauge.Update(kFrame);
    EXPECT_TRUE(FeHpGaugeTest::RootHidden(Scene()));
    world.suppressed = false;
    gauge.Update(kFrame);
    EXPECT_FALSE(FeHpGaugeTest::RootHidden(Scene()));
}

TEST_F(BossGaugeTest, AMaximumOfZeroShowsAnEmptyBarWithoutDividing) {
    gauge.Open(7, 0, 1);
    // The health is deliberately not zero: 500 over a maximum of 0 would give infinity, which
    // could not pass for an empty bar.
    gauge.SetHp(500);
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetRatio(), 0.0f);
    EXPECT_FLOAT_EQ(Bar(), 1.0f) << "1 - ratio: empty";
    EXPECT_FLOAT_EQ(DelayedBar(), 1.0f);
}

TEST_F(BossGaugeTest, TheNumberShowsTheDropOfTheLatestFrameOnlyAndGoesAfterAQuarterOfTheTime) {
    world.settings.damageNumberSeconds = 4.0f;  // the number shows for 1 s
    gauge.Open(7, 1000, 1);
    // This value gives the later drops a base. Without it the hits below would not be measured
    // from 1000.
    gauge.SetHp(1000);
    gauge.Update(kFrame);
    EXPECT_TRUE(NumberHidden());

    // Two hits within one frame show their total.
    gauge.SetHp(900);
    gauge.SetHp(800);
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetDamageShown(), 200);
    EXPECT_EQ(Number(), u"200");
    EXPECT_FALSE(NumberHidden());
    // The hit of the next frame replaces the number.
    gauge.SetHp(750);
    // 800 - 750 = 50. The 200 of the frame before is not added, unlike the enemy gauges, whose
    // number sums a sequence of hits.
    gauge.Update(kFrame);
    EXPECT_EQ(Number(), u"50");

    // 0.5 s twice reaches the 1 s set above, and the first half must leave the number standing.
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.GetDamageShown(), 50);
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.GetDamageShown(), 0);
    EXPECT_TRUE(NumberHidden());

    // Without damage numbers the box is left alone.
    Boss quiet(&world);
    ASSERT_TRUE(quiet.Attach(nullptr, &layout.file, 0, 0, -1));
    // The last argument is the value GetShowDamage returns. With 0 the drop of 100 is still
    // counted in GetDamageShown, but the text in the box is never written.
    quiet.Open(7, 1000, 0);
    quiet.SetHp(1000);
    quiet.Update(kFrame);
    quiet.SetHp(900);
    quiet.Update(kFrame);
    EXPECT_EQ(quiet.GetDamageShown(), 100);
    EXPECT_EQ(TextAt(quiet.GetLayoutScene(), {Boss::kNamePlate, Boss::kDamageBox, Boss::kText}), u"");
    // TearDown detaches the fixture's own gauge, so this local one has to be detached here, while
    // the layout is still alive.
    quiet.Detach(nullptr);
}

TEST_F(BossGaugeTest, TheDelayedBarWaitsThenSlidesAndAPausedFrameSnapsIt) {
    gauge.Open(7, 1000, 1);
    gauge.SetHp(1000);
    gauge.Update(kFrame);
    EXPECT_FLOAT_EQ(gauge.GetDelayedRatio(), 1.0f);

    gauge.SetHp(500);
    gauge.Update(kFrame);
    EXPECT_FLOAT_EQ(Bar(), 0.5f) << "the bright bar jumps at once";
    EXPECT_TRUE(gauge.IsDelaying());
    EXPECT_FLOAT_EQ(gauge.GetDelayWait(), 4.0f / 30.0f);
    EXPECT_FLOAT_EQ(DelayedBar(), 0.0f) << "still full";
    int waited = 0;
    // The exact comparison works because the ratio isn't touched during the wait. The limit of 10
    // ends the loop if the slide never starts, and the range of 4 to 5 below allows for rounding
    // when 1/30 is subtracted repeatedly.
    while (gauge.GetDelayedRatio() == 1.0f && waited < 10) {
        gauge.Update(kFrame);
        ++waited;
    }
    EXPECT_GE(waited, 4) << "4 frames of 1/30 s";
    EXPECT_LE(waited, 5);
    EXPECT_NEAR(gauge.GetDelayedRatio(), 0.99f, 1e-5f) << "one step of 0.01 per 1/30 s";
    gauge.Update(kFrame);
    EXPECT_NEAR(gauge.GetDelayedRatio(), 0.98f, 1e-5f);

    // A step this short counts as paused. At 0.01 a frame the way from 0.98 to 0.5 would take 48
    // more frames, so reaching 0.5 here can only be the snap.
    gauge.Update(1.0e-8f);
    EXPECT_FLOAT_EQ(gauge.GetDelayedRatio(), 0.5f) << "a paused frame snaps it";
    EXPECT_FLOAT_EQ(DelayedBar(), 0.5f);

    // The snap leaves the delay running; it ends on the next frame, already on the bar.
    gauge.Update(kFrame);
    EXPECT_FALSE(gauge.IsDelaying());
    // A drop below the threshold follows at once; a slide ends on the bar.
    gauge.SetHp(480);
    // 500 to 480 is a drop of 0.02 and starts no delay; 480 to 400 below is 0.08 and does. The
    // threshold lies between the two.
    gauge.Update(kFrame);
    EXPECT_FALSE(gauge.IsDelaying());
    EXPECT_FLOAT_EQ(gauge.GetDelayedRatio(), 0.48f);
    gauge.SetHp(400);
    gauge.Update(kFrame);
    ASSERT_TRUE(gauge.IsDelaying());
    // About 4 frames of waiting and 8 steps of 0.01 from 0.48 to 0.40 fit within the 20 allowed.
    for (int i = 0; i < 20 && gauge.IsDelaying(); ++i) gauge.Update(kFrame);
    EXPECT_FALSE(gauge.IsDelaying());
    EXPECT_FLOAT_EQ(gauge.GetDelayedRatio(), 0.4f);
}

TEST_F(BossGaugeTest, TheManagersRequestsReachTheGaugeOfTheirIndexOnly) {
    FeHpGaugeScenes scenes;
    scenes.boss[1] = &gauge;
    // The gauge sits at index 1, so these are its neighbours and values further out, including a
    // negative one that must not be used to index the table.
    for (zk_int32 index : {-1, 0, 2, 3}) {
        scenes.ShowBossGauge(index, 7, 500, 1);
        scenes.SetBossGaugeValue(index, 10);
        scenes.CloseBossGauge(index);
    }
    scenes.ResetGauges();
    scenes.FollowHide();
    EXPECT_EQ(gauge.GetMaxHp(), 0) << "no other index reaches it";
    EXPECT_EQ(LabelOf(Scene()), 101u);

    scenes.ShowBossGauge(1, 7, 500, 1);
    // The value can be read back without an Update in between: the request stores it at once, and
    // Update brings the bars in line later.
    scenes.SetBossGaugeValue(1, 400);
    EXPECT_EQ(gauge.GetMaxHp(), 500);
    EXPECT_EQ(gauge.GetShowDamage(), 1);
    EXPECT_EQ(gauge.GetCurrentHp(), 400);
    EXPECT_EQ(LabelOf(Scene()), 102u);
    scenes.CloseBossGauge(1);
    EXPECT_EQ(LabelOf(Scene()), 104u);
}

}  // namespace FeSceneBossHpGuageTest
