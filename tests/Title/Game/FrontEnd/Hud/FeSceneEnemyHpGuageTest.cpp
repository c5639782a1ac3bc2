// The enemy gauges: which characters get a bar, when a bar opens and closes, its delayed bar, its
// damage number and where it stands, over a gauge layout.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Hud/FeHpGaugeTestSupport.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEnemyHpGuage.h"

namespace FeSceneEnemyHpGuageTest {

using Enemies = FeSceneEnemyHpGuage;
using FeHpGaugeTest::Enemy;
using FeHpGaugeTest::FrameAt;
using FeHpGaugeTest::LabelOf;
using FeHpGaugeTest::TextAt;

std::vector<zk_uint8> EnemyLayout() {
    FeHpGaugeTest::LayoutWriter w;
    // The root stands at (5, 8) and the frame at (15, -22). Their difference, (-10, 30), is the
    // offset the tests expect when a bar is placed. The text in the number box reuses the root's
    // id, so it is reached through the box.
    return w.Write({w.Holder(Enemies::kRoot, {}, 5.0f, 8.0f), w.Holder(Enemies::kFrame, {}, 15.0f, -22.0f),
                    w.Gauge(Enemies::kDelayedBar), w.Gauge(Enemies::kBar),
                    w.Holder(Enemies::kNumberBox, {w.Text(Enemies::kRoot)})},
                   {0});
}

// Seconds per update. Enemies::kFrame is something else, the id of a holder in the layout.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

class EnemyGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layout.loaded);
        ASSERT_TRUE(gauge.Attach(nullptr, &layout.file, 0, 0x88, -1));
    }
    void TearDown() override { gauge.Detach(nullptr); }
    // The slot that shows the handle, or -1.
    int SlotOf(zk_uint32 handle) const {
        for (zk_uint32 i = 0; i < Enemies::kCapacity; ++i) {
            if (gauge.GetSlot(i).handle == handle) return static_cast<int>(i);
        }
        return -1;
    }
    // Slot i draws with copy i. Once a slot is freed this returns null, so checks on a closed bar
    // go through GetCopy with the index.
    FeLayoutSceneLinked* CopyOf(zk_uint32 handle) const {
        const int slot = SlotOf(handle);
        return slot >= 0 ? gauge.GetCopy(static_cast<zk_uint32>(slot)) : nullptr;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) gauge.Update(kFrame);
    }

    // The gauge points into the layout and the world, so both are declared before it and outlive
    // it.
    FeHpGaugeTest::LoadedLayout layout{EnemyLayout()};
    FeHpGaugeTest::FakeWorld world;
    Enemies gauge{&world};
};

TEST_F(EnemyGaugeTest, SetUpMakesTwentyRestingCopiesAndMeasuresTheRootFromTheFrame) {
    for (zk_uint32 i = 0; i < Enemies::kCapacity; ++i) {
        ASSERT_NE(gauge.GetCopy(i), nullptr);
        EXPECT_EQ(LabelOf(gauge.GetCopy(i)), 101u);
        EXPECT_EQ(FrameAt(gauge.GetCopy(i), {Enemies::kBar}), 1.0f) << "full";
    }
    // Root minus frame: 5 - 15 = -10 and 8 - (-22) = 30.
    EXPECT_EQ(gauge.GetRootOffset().x, -10.0f);
    EXPECT_EQ(gauge.GetRootOffset().y, 30.0f);
    // The gauge's own scene and its twenty copies.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 21u);
    gauge.Close();  // set-up again makes no more copies
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 21u);
    // TearDown detaches again after this, so a repeated call must be harmless.
    gauge.Detach(nullptr);
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    EXPECT_EQ(gauge.GetCopy(0), nullptr);
}

TEST_F(EnemyGaugeTest, AtMostTwentyBarsTheLockOnTargetFirstAndATwentyFirstGetsNone) {
    for (zk_uint32 handle = 1; handle <= 21; ++handle) world.characters.push_back(Enemy(handle, 50, 100));
    world.hasTarget = true;
    // The target is a copy of the character with handle 6. The lock position below is set on that
    // copy alone, so candidate 0 can have y = 300.8 only if it was built from the target and not
    // from the list.
    world.target = world.characters[5];
    world.target.hasLockPosition = true;
    world.target.lockPosition = {500.0f, 300.0f, 1.0f};
    gauge.Update(kFrame);
    ASSERT_EQ(gauge.GetCandidateCount(), 20u);
    EXPECT_EQ(gauge.GetCandidate(0).handle, 6u);
    EXPECT_TRUE(gauge.GetCandidate(0).lockOn);
    EXPECT_FLOAT_EQ(gauge.GetCandidate(0).screen.y, 300.8f) << "its lock position, raised by 0.8";
    EXPECT_EQ(gauge.GetCandidate(1).handle, 1u);
    // After the target come handles 1 to 5 at indices 1 to 5, then 7 to 20 at 6 to 19. That fills
    // the twenty places and leaves 21 out.
    EXPECT_EQ(gauge.GetCandidate(19).handle, 20u) << "the target is not taken twice";
    EXPECT_EQ(gauge.GetUsedSlotCount(), 0u) << "no bar before a character was seen a frame before";

    // This lowers the health in the list, while the target's own copy still has 50. Its slot
    // therefore comes from the lock, the others' from the hit.
    for (FeHpGaugeCharacter& enemy : world.characters) enemy.hp = 40;
    gauge.Update(kFrame);
    EXPECT_EQ(gauge.GetUsedSlotCount(), 20u);
    EXPECT_EQ(SlotOf(6), 0) << "the target takes the first slot";
    EXPECT_EQ(SlotOf(21), -1);
}

TEST_F(EnemyGaugeTest, OnlyEnemiesInFrontOfTheCameraAreCandidates) {
    struct Case {
        const char* what;
        void (*spoil)(FeHpGaugeCharacter&);
        bool kept;
        bool hidden;
        bool numbers;
    };
    // A case starts from a plain enemy and spoils one property. Two outcomes have to be kept
    // apart: a character that is no candidate at all, and one that stays a candidate with its bar
    // marked hidden, with or without its numbers.
    const Case cases[] = {
        {"an enemy", [](FeHpGaugeCharacter&) {}, true, false, true},
        {"the local player", [](FeHpGaugeCharacter& c) { c.isLocalPlayer = true; }, false, false, false},
        {"a type without the bar", [](FeHpGaugeCharacter& c) { c.chrTypeGaugeColumn = 0; }, false, false, false},
        {"no HP bar state", [](FeHpGaugeCharacter& c) { c.specialStateFlags = 0x11; }, false, false, false},
        {"without a handle number", [](FeHpGaugeCharacter& c) { c.handle = 0x200000; }, false, false, false},
        {"behind the camera", [](FeHpGaugeCharacter& c) { c.position.z = -1.0f; }, false, false, false},
        {"a remote player's", [](FeHpGaugeCharacter& c) { c.isRemotePlayer = c.remoteDisplayFlag = true; }, true, true,
         true},
        {"a remote player's without numbers", [](FeHpGaugeCharacter& c) { c.isRemotePlayer = true; }, true, true,
         false},
        {"one whose generator hides it", [](FeHpGaugeCharacter& c) { c.generatorHidesBar = true; }, true, true, false},
    };
    for (const Case& c : cases) {
        // The handle has 22 bits set and is cut to its low 21, giving 0x1FFFFF. The case with
        // 0x200000 has none of those bits, so nothing is left to identify it and it is dropped.
        FeHpGaugeCharacter enemy = Enemy(0x3FFFFF, 50, 100);
        c.spoil(enemy);
        world.characters = {enemy};
        gauge.Update(kFrame);
        ASSERT_EQ(gauge.GetCandidateCount(), c.kept ? 1u : 0u) << c.what;
        // A dropped character leaves no candidate, so there is no entry to read.
        if (!c.kept) continue;
        EXPECT_EQ(gauge.GetCandidate(0).handle, 0x1FFFFFu) << "21 bits";
        EXPECT_EQ(gauge.GetCandidate(0).hidden, c.hidden) << c.what;
        EXPECT_EQ(gauge.GetCandidate(0).numbers, c.numbers) << c.what;
        EXPECT_FLOAT_EQ(gauge.GetCandidate(0).ratio, 0.5f);
    }
}

TEST_F(EnemyGaugeTest, ABarOpensOnAHitAndClosesTheTimeAfterTheLastChangeUnlessLockedOn) {
    world.settings.damageNumberSeconds = 2.0f;
    world.characters = {Enemy(1, 100, 100), Enemy(2, 100, 100)};
    Frames(3);
    EXPECT_EQ(gauge.GetUsedSlotCount(), 0u) << "full health, not locked on";

    world.characters[0].hp = 80;
    gauge.Update(kFrame);
    ASSERT_EQ(SlotOf(1), 0);
    EXPECT_EQ(LabelOf(CopyOf(1)), 102u);
    // The bar's timeline runs from frame 1, full, to frame 2, empty. The co-op gauge spreads the
    // same ratio over ten frames instead.
    EXPECT_FLOAT_EQ(FrameAt(CopyOf(1), {Enemies::kBar}), 1.2f) << "(1 - 0.8) + 1";
    EXPECT_FLOAT_EQ(FrameAt(CopyOf(1), {Enemies::kDelayedBar}), 1.0f) << "the delayed bar waits";
    Frames(3);
    EXPECT_FLOAT_EQ(FrameAt(CopyOf(1), {Enemies::kDelayedBar}), 1.0f) << "for 5 frames";
    Frames(27);
    // The number's time (a quarter of 2 s) ended during the slide: the slide still lands on the
    // bar and the number stays cleared.
    EXPECT_FLOAT_EQ(FrameAt(CopyOf(1), {Enemies::kDelayedBar}), 1.2f) << "then slides onto the bar";
    EXPECT_EQ(TextAt(CopyOf(1), {Enemies::kNumberBox, Enemies::kRoot}), u"");
    world.characters[0].hp = 70;  // the time starts again
    // These frames end 2.6 s after the first hit, past the 2 s set above, so the bar can still be
    // open only because the second hit restarted the time. Another 15 bring it to about 2.1 s
    // after that second hit, and it closes.
    Frames(50);
    EXPECT_EQ(SlotOf(1), 0);
    Frames(15);
    EXPECT_EQ(SlotOf(1), -1) << "freed as it closes";
    // The slot is free and CopyOf would return null, so the copy is read by its index.
    EXPECT_EQ(LabelOf(gauge.GetCopy(0)), 104u);

    world.characters[0].hp = 60;
    gauge.Update(kFrame);
    EXPECT_EQ(SlotOf(1), 0) << "the next hit opens it again";
    EXPECT_EQ(LabelOf(gauge.GetCopy(0)), 102u);

    // A lock-on target at full health gets a bar that stays.
    world.hasTarget = true;
    world.target = world.characters[1];
    gauge.Update(kFrame);
    gauge.Update(kFrame);
    // Enemy 1 may still hold the first slot from its last hit, so the test asks for some slot and
    // not for a particular one.
    ASSERT_GE(SlotOf(2), 0);
    // 60 frames are the full 2 s, and the lock keeps the bar open past them. Once the lock is gone
    // nothing holds it, and it closes within two frames.
    Frames(60);
    EXPECT_GE(SlotOf(2), 0);
    EXPECT_NE(LabelOf(CopyOf(2)), 104u);
    world.hasTarget = false;
    Frames(2);
    EXPECT_EQ(SlotOf(2), -1) << "released, its time has long run out";
}

TEST_F(EnemyGaugeTest, AnEnemyKilledByTheHitKeepsItsBarUntilTheDelayedBarIsEmpty) {
    world.characters = {Enemy(1, 100, 100)};
    Frames(2);
    // The death has to be seen as a change from 100 to 0. A character already dead and unchanged
    // gets no bar, as the last check shows.
    world.characters[0].hp = 0;
    gauge.Update(kFrame);
    ASSERT_EQ(SlotOf(1), 0) << "died in this frame";
    EXPECT_FLOAT_EQ(FrameAt(CopyOf(1), {Enemies::kBar}), 2.0f);
    int frames = 0;
    zk_float32 delayed = 0.0f;
    // The frame is read before each update, so when the loop ends it holds the last position seen
    // while the bar was still open. The limit of 120 stops the loop if the bar never closes.
    while (SlotOf(1) == 0 && frames < 120) {
        delayed = FrameAt(gauge.GetCopy(0), {Enemies::kDelayedBar});
        gauge.Update(kFrame);
        ++frames;
    }
    EXPECT_EQ(delayed, 2.0f) << "open until the delayed bar is empty";
    EXPECT_EQ(SlotOf(1), -1);
    // 40 frames are 1.3 s, so it is the emptied delayed bar that closes the gauge and not the
    // display time.
    EXPECT_LT(frames, 40) << "long before the time runs out";
    EXPECT_EQ(FrameAt(gauge.GetCopy(0), {Enemies::kDelayedBar}), 2.0f);
    EXPECT_EQ(LabelOf(gauge.GetCopy(0)), 104u);
    Frames(3);
    EXPECT_EQ(SlotOf(1), -1) << "dead and unchanged: not opened again";
}

TEST_F(EnemyGaugeTest, TheDamageNumberSumsTheHitsCapsAt99999AndGoes) {
    world.characters = {Enemy(1, 1000000, 1000000), Enemy(2, 100, 100)};
    world.characters[1].isRemotePlayer = true;  // no numbers without the entry's display flag
    Frames(2);
    world.characters[0].hp = 800000;
    world.characters[1].hp = 50;
    gauge.Update(kFrame);
    EXPECT_EQ(TextAt(CopyOf(1), {Enemies::kNumberBox, Enemies::kRoot}), u"99999");
    // The cap applies to the text alone; the sum behind it keeps the full 1000000 - 800000.
    EXPECT_EQ(gauge.GetSlot(0).delayed.accumulatedDamage, 200000);
    // Enemy 2 lost health and has a bar, but its number stays blank.
    EXPECT_EQ(TextAt(CopyOf(2), {Enemies::kNumberBox, Enemies::kRoot}), u"");

    world.characters = {Enemy(3, 100, 100)};
    Frames(2);
    world.characters[0].hp = 90;
    gauge.Update(kFrame);
    // 100 to 90 to 58 is 10 + 32 = 42. The second hit falls within the same sequence and adds to
    // the first.
    world.characters[0].hp = 58;
    gauge.Update(kFrame);
    EXPECT_EQ(TextAt(CopyOf(3), {Enemies::kNumberBox, Enemies::kRoot}), u"42") << "the hits of the sequence";
    // 36 frames at four times the clock count as 4.8 s and the number still stands. Two more make
    // 5.07 s and it is gone.
    Frames(36);  // 1.2 s: the number's time runs at four times the clock
    EXPECT_EQ(TextAt(CopyOf(3), {Enemies::kNumberBox, Enemies::kRoot}), u"42");
    Frames(2);
    EXPECT_EQ(TextAt(CopyOf(3), {Enemies::kNumberBox, Enemies::kRoot}), u"");
    // The sum is cleared together with the text, so the next hit counts from 0. The slot is looked
    // up because enemy 3 need not have the first one.
    EXPECT_EQ(gauge.GetSlot(SlotOf(3)).delayed.accumulatedDamage, 0);
}

TEST_F(EnemyGaugeTest, ABarStandsOverItsEnemyScaledToTheScreenAndFollowsTheScene) {
    world.height = 1080.0f;
    world.characters = {Enemy(1, 100, 100)};
    world.characters[0].position = {100.0f, 200.0f, 1.0f};
    // An enemy outside the camera's view still gets a slot and a position; its root holder is
    // hidden instead. The bar can then appear in place in the frame that sees the enemy.
    world.characters[0].visible = false;
    Frames(2);
    world.characters[0].hp = 90;
    gauge.Update(kFrame);
    const FrontendEx::FexVector2 at = FeHpGaugeTest::RootPosition(CopyOf(1));
    // The offset is added before scaling by 1080 / 720 = 1.5: (100 - 10) x 1.5 = 135 and (200.8 +
    // 30) x 1.5 = 346.2.
    EXPECT_FLOAT_EQ(at.x, (100.0f - 10.0f) * 1.5f);
    EXPECT_FLOAT_EQ(at.y, (200.8f + 30.0f) * 1.5f);
    EXPECT_TRUE(FeHpGaugeTest::HiddenAt(CopyOf(1), {Enemies::kRoot})) << "not visible to the camera";
    world.characters[0].visible = true;
    gauge.Update(kFrame);
    EXPECT_FALSE(FeHpGaugeTest::HiddenAt(CopyOf(1), {Enemies::kRoot}));

    world.suppressed = true;
    gauge.Update(kFrame);
    EXPECT_TRUE(FeHpGaugeTest::RootHidden(CopyOf(1)));
    // Copy 19 shows no enemy, so suppression has to reach the unused copies as well.
    EXPECT_TRUE(FeHpGaugeTest::RootHidden(gauge.GetCopy(19)));

    gauge.PushHide();
    gauge.PushHide();
    // The copies move one step per call toward the scene's count of 2: first 1, then 2, where a
    // further call changes nothing. After ClearHide they step back down the same way, from 2 to 1.
    gauge.FollowHide();
    EXPECT_EQ(gauge.GetCopy(5)->GetDrawSuppression(), 1) << "one step toward the scene's count";
    gauge.FollowHide();
    gauge.FollowHide();
    EXPECT_EQ(gauge.GetCopy(5)->GetDrawSuppression(), 2);
    gauge.ClearHide();
    gauge.FollowHide();
    EXPECT_EQ(gauge.GetCopy(5)->GetDrawSuppression(), 1);

    // Takes effect without an update: the slots are freed, the open copy goes to its closing label
    // and the candidates are dropped.
    gauge.Reset();
    EXPECT_EQ(gauge.GetUsedSlotCount(), 0u);
    EXPECT_EQ(LabelOf(gauge.GetCopy(0)), 104u);
    EXPECT_EQ(gauge.GetCandidateCount(), 0u);
}

}  // namespace FeSceneEnemyHpGuageTest
