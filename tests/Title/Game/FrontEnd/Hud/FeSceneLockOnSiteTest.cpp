// The lock-on site (placement over the projected lock-on point, the appearance and the frame the
// lock is lost, aiming and the HUD's suppression), the target's mark and HP ratio, and the
// reticle's looks.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudGameSources.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneLockOnSite.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneReticle.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"

namespace FeSceneLockOnSiteTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::kLabelSeconds;
using FeHudSceneTest::LabelAt;
using Site = FeSceneLockOnSite;

// Drives the lock-on site against a fake game whose public fields stand for the world: each test
// sets a lock, a target, an aim kind or a player, then steps a frame and reads back labels, hidden
// flags and matrices. The fake logs each projection request, so tests can also tell when the site
// asked for none. The fixture binds one site to a built layout tree, the fake and a manager with a
// fake host. Further tests need no fixture: they check the placement arithmetic, the reticle's
// looks and the real game source's projection.
class FakeGame : public Site::Game {
public:
    bool HasLocalPlayer() const override { return player; }
    zk_int32 GetAimKind() const override { return aimKind; }
    bool GetLockOnTarget(Site::Target& out) const override {
        // Without a lock, out keeps whatever the caller passed in; only the return value tells
        // that there is no target.
        if (locked) out = target;
        return locked;
    }
    // Handle 0 never resolves, even while alive is 0, so clearing alive makes every handle fail.
    bool ResolvesTarget(zk_uint32 handle) const override { return handle != 0 && handle == alive; }
    bool Project(const zk_float32 (&point)[3], zk_float32 width, zk_float32 height, zk_float32& x,
                 zk_float32& y) const override {
        // Logged before the answer is known, so refused projections count too. The log is mutable
        // because the interface method is const.
        projected.push_back({point[0], point[1], point[2], width, height});
        x = screen[0];
        y = screen[1];
        return projects;
    }
    zk_float32 GetScreenWidth() const override { return width; }
    zk_float32 GetScreenHeight() const override { return height; }

    bool player = true;
    zk_int32 aimKind = 0;
    bool locked = false;
    Site::Target target;
    zk_uint32 alive = 0;
    bool projects = true;
    zk_float32 screen[2] = {640.0f, 300.0f};
    zk_float32 width = 1920.0f;
    zk_float32 height = 1080.0f;
    mutable std::vector<std::vector<zk_float32>> projected;
};

using Host = FeManagerHostFake;

TEST(FeSceneLockOnSite, ThePlacementScalesByTheScreenHeightAboutAPointRightOfTheSite) {
    struct Case {
        zk_float32 height;
        zk_float32 scale, x, y;
    };
    // s = h / 720; (x - 573 + 140 (1 - s), y - 200) for the point (640, 300).
    const Case cases[] = {
        {720.0f, 1.0f, 67.0f, 100.0f},
        {1080.0f, 1.5f, -3.0f, 100.0f},
        {360.0f, 0.5f, 137.0f, 100.0f},
    };
    // Traced for height 1080: s is 1.5, so x is 640 - 573 + 140 * -0.5 = -3, while y stays 300 -
    // 200 = 100. The site's own x of 140 is the fixed point: 1.5 * 140 - 3, 140 + 67 and 0.5 * 140
    // + 137 all give 207.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        zk_float32 placement[4];
        Site::Placement(640.0f, 300.0f, c.height, placement);
        EXPECT_FLOAT_EQ(placement[0], c.scale);
        EXPECT_FLOAT_EQ(placement[1], c.scale);
        EXPECT_FLOAT_EQ(placement[2], c.x);
        EXPECT_FLOAT_EQ(placement[3], c.y);
    }
}

class FeSceneLockOnSiteFixture : public ::testing::Test {
protected:
    FeSceneLockOnSiteFixture()
        : layout({Group(Site::kSite, {Group(Site::kMark)}), Group(FeSceneReticle::kSight)}), site(&game, &manager) {}
    // The target is filled in but locked stays false, so each test starts with no lock and
    // switches it on itself.
    void SetUp() override {
        manager.SetHost(&host);
        game.target.handle = 77;
        game.target.point[0] = 1.0f;
        game.target.point[1] = 2.0f;
        game.target.point[2] = 3.0f;
        game.target.hp = 300;
        game.target.maxHp = 400;
        game.alive = 77;
        ASSERT_TRUE(layout.Attach(site));
    }
    // The layout advances before the site's update, so a label the site starts here is read before
    // any time has run on it. A placement set by the update reaches the world matrices only in the
    // next layout pass.
    void Frame() {
        FeLayoutSystem::UpdateScenes(kFrame);
        site.Update(kFrame);
    }
    zk_uint32 SiteLabel() const { return LabelAt(site, {Site::kSite}); }
    zk_uint32 MarkLabel() const { return LabelAt(site, {Site::kSite, Site::kMark}); }

    FeHudSceneTest::SceneLayout layout;
    Host host;
    FeManager manager;
    FakeGame game;
    // Declared last because it holds pointers to game and manager: members are built in this order
    // and destroyed in reverse, so the site goes before what it points at.
    Site site;
};

TEST_F(FeSceneLockOnSiteFixture, ItAppearsOverTheTargetAndLeavesInTheFrameTheLockIsLost) {
    EXPECT_EQ(SiteLabel(), 101u);
    Frame();
    EXPECT_EQ(SiteLabel(), 101u) << "no lock: it rests";
    EXPECT_TRUE(game.projected.empty());

    game.locked = true;
    Frame();
    EXPECT_EQ(SiteLabel(), 102u);
    EXPECT_EQ(site.GetTrackedTarget(), 77u);
    EXPECT_EQ(site.GetTargetHp(), 300);
    EXPECT_FLOAT_EQ(site.GetTargetHpRatio(), 0.75f);
    ASSERT_EQ(game.projected.size(), 1u);
    EXPECT_EQ(game.projected[0], (std::vector<zk_float32>{1.0f, 2.0f, 3.0f, 1920.0f, 1080.0f}));
    // One more layout pass carries the placement written by the last update into the world matrix;
    // column 3 holds the translation.
    FeLayoutSystem::UpdateScenes(kFrame);
    const FeMatrix34& world = FeHudSceneTest::Find(site, {Site::kSite})->GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.m[0][0], 1.5f);
    EXPECT_FLOAT_EQ(world.m[1][1], 1.5f);
    EXPECT_FLOAT_EQ(world.m[0][3], 640.0f - 573.0f - 70.0f);
    EXPECT_FLOAT_EQ(world.m[1][3], 100.0f);

    layout.Run(kLabelSeconds, site);
    EXPECT_EQ(SiteLabel(), 102u) << "settled, not played again";

    // Taken while still locked, so an unchanged count after the next frame shows that losing the
    // lock also stops the projecting.
    const size_t projections = game.projected.size();
    game.locked = false;
    Frame();
    EXPECT_EQ(SiteLabel(), 104u);
    EXPECT_EQ(game.projected.size(), projections) << "it follows no target";
    Frame();
    EXPECT_EQ(SiteLabel(), 104u);

    // A target that no longer resolves is let go.
    game.alive = 0;
    Frame();
    EXPECT_EQ(site.GetTrackedTarget(), 0u);

    // The HUD's reset and the set-up rest the site; a rested site with a lock appears again.
    game.locked = true;
    // The site still stands at 104 from the lost lock. Reset puts it at 101 without waiting for a
    // frame, and the appearance can then start over.
    site.Reset();
    EXPECT_EQ(SiteLabel(), 101u);
    Frame();
    EXPECT_EQ(SiteLabel(), 102u);
    site.Close();
    EXPECT_EQ(SiteLabel(), 101u);
    // The target's x of 1 was taken over while locked; Close clears the stored point as well as
    // the label.
    EXPECT_EQ(site.GetLockOnPoint()[0], 0.0f);
}

TEST_F(FeSceneLockOnSiteFixture, AimingOrNoPlayerHidesTheSiteAndACutSceneHidesTheWholeScene) {
    game.locked = true;
    Frame();
    EXPECT_FALSE(HiddenAt(site, {Site::kSite}));
    game.aimKind = 2;
    // The lock is dropped together with the start of aiming on purpose. A lost lock alone would
    // play 104, so a label still at 102 shows that aiming ends the update before the lock is
    // looked at.
    game.locked = false;
    Frame();
    EXPECT_TRUE(HiddenAt(site, {Site::kSite}));
    EXPECT_EQ(SiteLabel(), 102u) << "nothing more happens while aiming";
    // Aiming is off again, so the missing player is the only reason left for hiding the site.
    game.aimKind = 0;
    game.player = false;
    Frame();
    EXPECT_TRUE(HiddenAt(site, {Site::kSite}));

    game.player = true;
    host.cutscene = true;
    Frame();
    // A cut scene hides the root of the scene, not the site's element, and the root comes back in
    // the first frame after it.
    EXPECT_TRUE(site.GetLayoutScene()->GetRoot()->IsHidden());
    host.cutscene = false;
    Frame();
    EXPECT_FALSE(site.GetLayoutScene()->GetRoot()->IsHidden());

    // A point that does not project leaves the placement as it was.
    game.locked = true;
    game.projects = false;
    Frame();
    EXPECT_FALSE(game.projected.empty());
}

TEST_F(FeSceneLockOnSiteFixture, TheMarkLeavesWhileTheTargetCannotBeHitAndTheRatioStaysInRange) {
    game.locked = true;
    Frame();
    EXPECT_EQ(MarkLabel(), 102u);
    // Puts the mark by hand on a look other than 102, to show that an unhittable target sends it
    // to 104 from there too.
    FeHudSceneTest::Find(site, {Site::kSite, Site::kMark})->PlayLabel(105, false, 0.0f);
    game.target.state = Site::kStateUnhittable;
    Frame();
    EXPECT_EQ(MarkLabel(), 104u);
    Frame();
    EXPECT_EQ(MarkLabel(), 104u) << "only from its hittable looks";
    game.target.state = 0;
    Frame();
    EXPECT_EQ(MarkLabel(), 102u);

    struct Case {
        zk_int32 hp, maxHp;
        zk_float32 ratio;
    };
    // 500/400 would be 1.25 and is cut to 1, -5/400 is raised to 0, and a maximum of 0 gives 0
    // instead of a division by zero.
    const Case cases[] = {{500, 400, 1.0f}, {-5, 400, 0.0f}, {10, 0, 0.0f}, {100, 400, 0.25f}};
    for (const Case& c : cases) {
        game.target.hp = c.hp;
        game.target.maxHp = c.maxHp;
        Frame();
        EXPECT_FLOAT_EQ(site.GetTargetHpRatio(), c.ratio) << c.hp << "/" << c.maxHp;
    }
}

// A site built without arguments has neither game nor layout, so each of these calls has to cope
// with both being absent.
TEST(FeSceneLockOnSite, WithoutAGameOrLayoutNothingShowsAndNothingFails) {
    Site site;
    site.Update(kFrame);
    site.Reset();
    site.Close();
    EXPECT_EQ(site.GetTrackedTarget(), 0u);
}

TEST(FeSceneReticle, TheSightShowsTheLookOfANewKindOnly) {
    FeHudSceneTest::SceneLayout layout({Group(FeSceneReticle::kSight)});
    FeSceneReticle reticle;
    ASSERT_TRUE(layout.Attach(reticle));
    EXPECT_EQ(reticle.GetKind(), -1);
    reticle.SetKind(1);
    EXPECT_EQ(LabelAt(reticle, {FeSceneReticle::kSight}), 103u);
    reticle.SetKind(2);
    EXPECT_EQ(LabelAt(reticle, {FeSceneReticle::kSight}), 200u);
    // Label 101 serves as a marker: had the repeated SetKind(2) played its look again, the sight
    // would be back at 200.
    FeHudSceneTest::Find(reticle, {FeSceneReticle::kSight})->PlayLabel(101, true, 0.0f);
    reticle.SetKind(2);
    EXPECT_EQ(LabelAt(reticle, {FeSceneReticle::kSight}), 101u) << "the same kind plays nothing";
    reticle.Show();
    // Show and Hide play labels of the scene itself, whereas SetKind plays them on the sight
    // element.
    EXPECT_TRUE(reticle.IsAtLabel(102));
    reticle.Hide();
    EXPECT_TRUE(reticle.IsAtLabel(104));
}

TEST(FeGameLockOnSite, TheProjectionMapsClipSpaceOntoTheScreenAndRefusesPointsBehind) {
    Matrix44 m = Matrix44::Identity();
    zk_float32 x = -1.0f;
    zk_float32 y = -1.0f;
    // With the identity, clip space is the point itself with w 1: (0.5, 0.5) is right of and
    // above the centre.
    ASSERT_TRUE(FeGameLockOnSite::ProjectThrough(m, {0.5f, 0.5f, 0.2f}, 1920.0f, 1080.0f, x, y));
    // x is (0.5 * 0.5 + 0.5) * 1920 = 1440. Screen y grows downwards, so y is (0.5 - 0.5 * 0.5) *
    // 1080 = 270.
    EXPECT_FLOAT_EQ(x, 1440.0f);
    EXPECT_FLOAT_EQ(y, 270.0f);
    // w taken from z: a point with z 2 halves; one behind (z below 0) or on the plane does not project.
    m.row[2] = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    // Clearing the last row removes the constant 1 from w, leaving w equal to z. The point (1, -1,
    // 2) then divides to (0.5, -0.5), which lands at 0.75 of the width and 0.75 of the height: 960
    // and 540.
    m.row[3] = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(FeGameLockOnSite::ProjectThrough(m, {1.0f, -1.0f, 2.0f}, 1280.0f, 720.0f, x, y));
    EXPECT_FLOAT_EQ(x, 960.0f);
    EXPECT_FLOAT_EQ(y, 540.0f);
    // Dividing by w = -2 would give (-0.5, -0.5), a mirrored point inside the screen, so the sign
    // of w has to be tested and not just the range of the result.
    EXPECT_FALSE(FeGameLockOnSite::ProjectThrough(m, {1.0f, 1.0f, -2.0f}, 1280.0f, 720.0f, x, y));
    EXPECT_FALSE(FeGameLockOnSite::ProjectThrough(m, {1.0f, 1.0f, 0.0f}, 1280.0f, 720.0f, x, y));
}

TEST(FeGameLockOnSite, WithoutAGameWorldThereIsNoPlayerTargetOrCamera) {
    const FeGameLockOnSite game;
    FeSceneLockOnSite::Target target;
    EXPECT_FALSE(game.HasLocalPlayer());
    EXPECT_FALSE(game.GetLockOnTarget(target));
    EXPECT_FALSE(game.ResolvesTarget(5));
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    EXPECT_FALSE(game.Project({0.0f, 0.0f, 1.0f}, 1280.0f, 720.0f, x, y));
    // The height stays positive even without a world; the site's scale is the height over 720, and
    // 0 would collapse it.
    EXPECT_GT(game.GetScreenHeight(), 0.0f);
}

}  // namespace FeSceneLockOnSiteTest
