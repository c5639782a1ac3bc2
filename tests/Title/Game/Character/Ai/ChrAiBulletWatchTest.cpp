// The AI's bullet watch over the world's live bullets: only the shooter's, at most 32, rebuilt
// every 0.1 s, with the threshold of a shared row or the explicit one.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiBulletWatch.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"

namespace ChrAiBulletWatchTest {

class BulletWatchTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        if (HasFatalFailure()) return;
        Bullets({BulletTestSupport::BulletRow(10)});
        watch.character = &own;
        own.Place(0.0f, 0.0f, 0.0f);
        // Bullets name their owner by handle: the shooters are registered characters.
        shooter = AddCharacter();
        bystander = AddCharacter();
        target.entity = shooter;
    }
    // count bullets of the owner at z = 5, 6, ...
    void Fire(GameEntity* owner, zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) {
            BulletCreateInfo info = Info(10, 0, {0.0f, 0.0f, 5.0f + static_cast<zk_float32>(i), 1.0f});
            info.owner = owner;
            ASSERT_NE(bullets->CreateBullet(info, 0), nullptr);
        }
    }

    ZKTest::ChrAiTestCharacter own;
    CharacterCtrlBase* shooter = nullptr;
    CharacterCtrlBase* bystander = nullptr;
    ZKTest::FakeCharacterTarget target;
    ChrAiBulletWatch watch;
};

TEST_F(BulletWatchTest, OnlyTheShootersBulletsAreKeptAtMostThirtyTwoAndRefreshedEveryTenthSecond) {
    EXPECT_FALSE(watch.Refresh(nullptr));
    Fire(bystander, 2);
    Fire(shooter, 40);
    ASSERT_TRUE(watch.Refresh(&target));
    EXPECT_EQ(watch.count, ChrAiBulletWatch::kMaxEntries);
    EXPECT_NEAR(watch.entries[0].distance, 5.0f, 1e-4f) << "the shooter's first, in the manager's order";
    EXPECT_NEAR(watch.entries[0].facingAngle, 0.0f, 1e-4f) << "straight ahead";
    EXPECT_EQ(watch.refreshTimer, ChrAiBulletWatch::kRefreshPeriod);

    bullets->Clear();
    watch.Step(0.05f);
    EXPECT_TRUE(watch.Refresh(&target));
    EXPECT_EQ(watch.count, ChrAiBulletWatch::kMaxEntries) << "still fresh";
    watch.Step(0.05f);
    EXPECT_TRUE(watch.Refresh(&target));
    EXPECT_EQ(watch.count, 0) << "rebuilt after 0.1 s";
    EXPECT_FALSE(watch.IsBulletIncoming(&target, 100.0f, 6, 0.0f)) << "no bullet";
}

TEST_F(BulletWatchTest, IndexSixUsesTheExplicitThresholdAndIndicesToFiveTheSharedRows) {
    Fire(shooter, 1);
    // No shared table here: the rows read 0, which every bullet reaches.
    EXPECT_TRUE(watch.IsBulletIncoming(&target, 100.0f, 5, 1.0e9f));
    watch.refreshTimer = 0.0f;
    EXPECT_FALSE(watch.IsBulletIncoming(&target, 100.0f, 6, 1.0e9f));
    watch.refreshTimer = 0.0f;
    EXPECT_TRUE(watch.IsBulletIncoming(&target, 100.0f, 6, 0.0f));
    watch.refreshTimer = 0.0f;
    EXPECT_FALSE(watch.IsBulletIncoming(&target, 5.0f, 6, 0.0f)) << "not nearer than 5";
}

}  // namespace ChrAiBulletWatchTest
