/*
 * Checks what the target classes answer about the thing they wrap, and when a TargetRef lets go of
 * its target. The location tests build a row, wrap its raw pointer and compare distances with
 * values worked out by hand, so the row has to outlive the wrapper. The reference tests run in a
 * started game, because handles come from its target manager. The last test spawns a character and
 * follows it from entity to target, to handle and back.
 */
#include "Title/Source/Game/Target/TargetCtrl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Fixtures/FakeTargets.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Target/TargetRef.h"

namespace TargetCtrlTest {

using MapGeneralLocationTestSupport::LocationRow;

TEST(GeneralLocationTarget, DistancesFollowTheShape) {
    const Vector4 p{5.0f, 0.0f, 0.0f, 1.0f};
    // A point answers the 3D and XZ distances to the position.
    const auto point = LocationRow(1).At(1.0f, 2.0f, 3.0f).Make();
    TargetMapGeneralLocationCtrl pointTarget(point.get());
    // The differences are 4, -2 and -3, which gives the squares 16, 4 and 9.
    EXPECT_FLOAT_EQ(pointTarget.GetDistance(p), std::sqrt(16.0f + 4.0f + 9.0f));
    // Height is left out: the root of 16 + 9 is exactly 5.
    EXPECT_FLOAT_EQ(pointTarget.GetHorizontalDistance(p), 5.0f);
    // A sphere of radius 2 at the origin: 3 for (5, 0, 0); no horizontal distance outside its height.
    const auto sphere = LocationRow(2).Sphere(2.0f).Make();
    TargetMapGeneralLocationCtrl sphereTarget(sphere.get());
    EXPECT_FLOAT_EQ(sphereTarget.GetDistance(p), 3.0f);
    EXPECT_FLOAT_EQ(sphereTarget.GetHorizontalDistance(p), 3.0f);
    // Height 3 lies above the sphere's top at 2, so the answer is FLT_MAX, meaning no horizontal
    // distance, instead of a number that could be taken for a near target.
    EXPECT_EQ(sphereTarget.GetHorizontalDistance({5.0f, 3.0f, 0.0f, 1.0f}), FLT_MAX);
    // A location without a shape, or a target without a location, answers 0 for both.
    const auto shapeless = LocationRow(3).At(1.0f, 2.0f, 3.0f).Shape(7, 2.0f).Make();
    // The shapeless row still has a position about 5.4 away from p, so a 0 here shows that the
    // position is not used as a fallback.
    for (const TargetMapGeneralLocationCtrl& none :
         {TargetMapGeneralLocationCtrl(shapeless.get()), TargetMapGeneralLocationCtrl(nullptr)}) {
        EXPECT_EQ(none.GetDistance(p), 0.0f);
        EXPECT_EQ(none.GetHorizontalDistance(p), 0.0f);
    }
}

TEST(GeneralLocationTarget, TheTargetAnswersTheLocationsIdKindParameterAndFacing) {
    const auto location = LocationRow(77, 17).At(1.0f, 2.0f, 3.0f).Rotated(0.0f, 90.0f, 0.0f).Parameter(4500).Make();
    TargetMapGeneralLocationCtrl target(location.get());
    EXPECT_EQ(target.GetLocationId(), 77);
    EXPECT_EQ(target.GetLocationCategory(), 17);
    EXPECT_EQ(target.GetLocationWord(), 4500);
    Vector4 out;
    target.GetPosition(&out);
    EXPECT_EQ(out.z, 3.0f);
    // A quarter turn about y faces +x.
    target.GetDirection(&out);
    // A quarter turn is not exact in floating point, so x and z need a tolerance. The w of a
    // direction is a plain 0 and is compared exactly.
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    EXPECT_EQ(out.w, 0.0f);
}

TEST(GeneralLocationTarget, CylinderAndBoxDistancesAreNegativeInside) {
    const auto cylinder = LocationRow(1).Cylinder(1.0f, 4.0f).Make();
    TargetMapGeneralLocationCtrl cylinderTarget(cylinder.get());
    struct Case {
        Vector4 p;
        zk_float32 distance;
        zk_float32 horizontal;
    };
    // The cylinder stands on its position and spans heights 0 to 4 with radius 1. Beside it the
    // gap is 3 - 1 = 2. Outside both the side and the top, the gaps of 3 and 4 combine to 5.
    // Inside, the answer is minus the distance to the nearest surface. Above the top there is no
    // horizontal distance, even over the middle.
    const Case cylinderCases[] = {
        {{3.0f, 2.0f, 0.0f, 1.0f}, 2.0f, 2.0f},        // beside: the side's gap
        {{0.0f, 1.0f, 0.0f, 1.0f}, -1.0f, -1.0f},      // inside, nearest the bottom
        {{4.0f, 8.0f, 0.0f, 1.0f}, 5.0f, FLT_MAX},     // above and out: rim distance
        {{0.5f, 6.0f, 0.0f, 1.0f}, 2.0f, FLT_MAX},     // above, within the radius: the gap
    };
    for (const Case& c : cylinderCases) {
        EXPECT_FLOAT_EQ(cylinderTarget.GetDistance(c.p), c.distance) << c.p.x << " " << c.p.y;
        EXPECT_FLOAT_EQ(cylinderTarget.GetHorizontalDistance(c.p), c.horizontal) << c.p.x << " " << c.p.y;
    }
    // The box stands on its position: centre (10, 0, 0), half extents (1, 2, 3).
    const auto box = LocationRow(2).At(10.0f, -2.0f, 0.0f).Box(2.0f, 4.0f, 6.0f).Make();
    TargetMapGeneralLocationCtrl boxTarget(box.get());
    // Inside, the box combines the depths of all axes instead of taking the nearest face: at the
    // centre they are 1, 2 and 3, and the horizontal value leaves out the 2. In the second row the
    // gaps are 13 - 11 = 2 in x and 7 - 3 = 4 in z. In the third, height 5 is 3 above the top at
    // 2, outside the box's height range.
    const Case boxCases[] = {
        {{10.0f, 0.0f, 0.0f, 1.0f}, -std::sqrt(1.0f + 4.0f + 9.0f), -std::sqrt(1.0f + 9.0f)},
        {{13.0f, 0.0f, 7.0f, 1.0f}, std::sqrt(4.0f + 16.0f), std::sqrt(4.0f + 16.0f)},
        {{10.0f, 5.0f, 0.0f, 1.0f}, 3.0f, FLT_MAX},
    };
    for (const Case& c : boxCases) {
        EXPECT_FLOAT_EQ(boxTarget.GetDistance(c.p), c.distance) << c.p.x << " " << c.p.y;
        EXPECT_FLOAT_EQ(boxTarget.GetHorizontalDistance(c.p), c.horizontal) << c.p.x << " " << c.p.y;
    }
}

TEST(CharacterTarget, AStaleCharacterAnswersTheZeroPointNoTeamAndNoHitPoints) {
    TargetCharacterCtrl stale;
    // Filled with nines so that the zeros below can only come from the call writing them.
    Vector4 point{9.0f, 9.0f, 9.0f, 9.0f};
    stale.GetPosition(&point);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.w, 0.0f);
    stale.GetTargetPoint(&point);
    EXPECT_EQ(point.y, 0.0f);
    EXPECT_EQ(stale.GetEntity(), nullptr);
    EXPECT_EQ(stale.GetTeamMask(), 0u);
    EXPECT_EQ(stale.GetTeamType(), 255);
    EXPECT_FALSE(stale.IsAlive());
    EXPECT_EQ(stale.GetHp(), 0);
    // The sevens serve the same purpose: a word left unwritten would show up as 7.
    zk_uint32 info[3] = {7, 7, 7};
    stale.GetTargetInfo(info);
    EXPECT_EQ(info[0], 1u);
    EXPECT_EQ(info[1], 0u);
    // The other kinds answer three zero words and the base's weight.
    TargetMapCtrl map;
    map.GetTargetInfo(info);
    // The combined bits are zero only if all three words are.
    EXPECT_EQ(info[0] | info[1] | info[2], 0u);
    EXPECT_EQ(map.GetWeight(), 1.0f);
    // Every bit is set, so a map target matches whichever team bit is tested, while the stale
    // character's empty mask above matches none.
    EXPECT_EQ(map.GetTeamMask(), 0xFFFFFFFFu);
}

class TargetRefTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x20 | 0x100);
        // A fatal failure in SetUp also keeps the test body from running, so the tests can use
        // both pointers without checking them again.
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        targets = game->GetTargetManager();
        ASSERT_NE(targets, nullptr);
    }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
};

TEST_F(TargetRefTest, RefreshDropsAReleasedDeadOrVanishedTargetAtOnce) {
    ZKTest::FakeMapTarget target;
    const TargetHandle handle = ZKTest::RegisterTarget(targets, &target);
    TargetRef ref;
    ref.Set(&target);
    EXPECT_EQ(ref.GetHandle(), handle);
    EXPECT_EQ(ref.GetTarget(), &target);
    EXPECT_FALSE(ref.IsCharacterTarget());
    EXPECT_EQ(ref.GetCharacter(), nullptr);
    ref.Refresh();
    EXPECT_EQ(ref.GetTarget(), &target);
    target.alive = false;
    // The target is still registered here, so its being no longer alive is enough. The pointer and
    // the handle are cleared together.
    ref.Refresh();
    EXPECT_EQ(ref.GetTarget(), nullptr);
    EXPECT_EQ(ref.GetHandle(), 0u);
    // Released: the table still resolves it, the reference lets go at once.
    target.alive = true;
    ref.Set(&target);
    TargetManager::ReleaseTarget(&target);
    EXPECT_EQ(targets->GetTarget(handle), &target);
    ref.Refresh();
    EXPECT_EQ(ref.GetTarget(), nullptr);
    // An unregistered target has no handle and does not survive a refresh.
    ZKTest::FakeMapTarget loose;
    ref.Set(&loose);
    EXPECT_EQ(ref.GetHandle(), 0u);
    ref.Refresh();
    EXPECT_EQ(ref.GetTarget(), nullptr);
    ref.Set(nullptr);
    // With nothing held, the queries below have to answer false without reaching for a target,
    // even when IsRelation is given a null character.
    ref.Refresh();  // nothing cached: nothing happens
    EXPECT_FALSE(ref.IsClass2Target());
    EXPECT_FALSE(ref.HasMarkEffect());
    EXPECT_FALSE(ref.IsRelation(nullptr, TargetRef::kRelationCode0));
    // Drops the released row while the local target still exists; otherwise the table would keep
    // pointing at a destroyed object after the test.
    targets->Update();
}

}  // namespace TargetCtrlTest

namespace TargetCtrlTest {

// Adds nothing to the bullet fixture, which supplies the game and SpawnCharacter; it only gives
// the test below its own suite name.
class WorldCharacterTest : public BulletTestSupport::BulletWorldTest {};

TEST_F(WorldCharacterTest, ARegisteredCharacterAnswersThroughItsHandle) {
    CharacterCtrl* character = SpawnCharacter(Vector4{4.0f, 5.0f, 6.0f, 1.0f}, 1);
    ASSERT_NE(character, nullptr);
    TargetCharacterCtrl* target = character->GetTarget(0);
    ASSERT_NE(target, nullptr);
    TargetManager* targets = game->GetTargetManager();
    const TargetHandle handle = targets->MakeHandle(GetEntityTargetCtrl(character));
    // The lower 16 bits of a handle hold the kind, the upper 16 the serial.
    EXPECT_EQ(handle & 0xFFFFu, kTargetKindCharacter);
    EXPECT_EQ(targets->GetTarget(handle), target);
    EXPECT_EQ(target->GetEntity(), character);
    Vector4 point;
    target->GetPosition(&point);
    EXPECT_EQ(point.x, 4.0f);
    EXPECT_EQ(point.z, 6.0f);
    // Masking with 31 keeps the shift below the width of the word, where a larger one would be
    // undefined. Teams 1 and 33 would therefore share a bit.
    EXPECT_EQ(target->GetTeamMask(), 1u << (static_cast<zk_uint32>(character->GetTeam()) & 31u));
    zk_uint32 info[3];
    target->GetTargetInfo(info);
    EXPECT_EQ(info[0], 1u);
    EXPECT_EQ(info[1], target->GetCharacterWord());
    EXPECT_EQ(info[2], 0u);
    // The reference caches the character and reads relations between team types.
    TargetRef ref;
    ref.Set(target);
    EXPECT_TRUE(ref.IsCharacterTarget());
    EXPECT_EQ(ref.GetCharacter(), character);
    const zk_uint8 team = target->GetTeamType();
    EXPECT_EQ(team, TargetRef::TeamTypeOf(character));
    // The expected relation is read from the attribute table, so the test does not depend on the
    // table's contents. Any other value, such as the next one, must not match.
    const zk_int32 relation = ChrAttributeTable::GetKind(team, team);
    EXPECT_TRUE(ref.IsRelation(character, relation));
    EXPECT_FALSE(ref.IsRelation(character, relation + 1));
}

}  // namespace TargetCtrlTest
