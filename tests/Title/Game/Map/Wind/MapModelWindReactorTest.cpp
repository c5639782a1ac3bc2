// The map model's wind reactor: the point wind's pick and its one-second cross-fades in and out,
// the collision restriction and first-wins rule of directional winds, the gust decay, and the
// scales the wind block is written with. The component has no model here, so the reactor sits at
// (0, 0, 0) and a wind's strength there is its full strength.
#include "Title/Source/Game/Map/Wind/MapModelWindReactor.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapModelWindReactorTest {

class MapModelWindReactorTest : public ::testing::Test {
protected:
    // Wind 0 is at x = 0 with strength 10, wind 1 at x = 2 with strength 20. Inner and outer
    // radius are both 100, so at the origin neither loses any strength, and a blend of the two
    // shows in both position and strength.
    MapModelWindReactorTest() {
        for (zk_int32 i = 0; i < 2; ++i) {
            // w: the outer radius.
            points[i].position = Vector4{2.0f * static_cast<zk_float32>(i), 0.0f, 0.0f, 100.0f};
            points[i].innerRadius = 100.0f;
            points[i].strength.currentStrength = 10.0f * static_cast<zk_float32>(i + 1);
        }
        reactor.Attach(&component);
        // Block slot 3 and collision key 7 are what the restricted directional winds below are
        // matched against.
        reactor.SetCollision(3, 7);
    }
    // Each call hands over the complete list of winds: one that is left out counts as gone. The
    // reactor gets pointers, so a wind changed later is seen without handing it over again.
    void Hand(std::vector<MapWind*> winds) { reactor.UpdateWind(winds.data(), static_cast<zk_int32>(winds.size())); }
    const ModelWindBlock::PointPart& Point() const { return reactor.GetWindBlock().GetPoint(); }
    const ModelWindBlock::DirectionalPart& Directional() const { return reactor.GetWindBlock().GetDirectional(); }
    static void MakeGlobal(MapTargetDirectionalWind& wind, zk_float32 strength) {
        // The length is 5 on purpose: only a normalised direction gives the expected vectors.
        wind.direction = Vector4{0.0f, 0.0f, 5.0f, 0.0f};
        wind.windFlags = MapTargetDirectionalWind::kFlagGlobal;
        wind.strength.currentStrength = strength;
    }

    MapModelComponent component;
    MapPointWind points[2];
    MapModelWindReactor reactor;
};

TEST_F(MapModelWindReactorTest, FirstPointWindTakesHoldAtOnceAndASecondOneInTheFrameIsIgnored) {
    Hand({&points[0], &points[1]});
    EXPECT_EQ(reactor.GetPointCount(), 1);
    EXPECT_EQ(reactor.GetPointWind(), &points[0]);
    reactor.UpdateWindSecondary(0.25f);
    ASSERT_TRUE(Point().active);
    EXPECT_FLOAT_EQ(Point().scaledStrength, 0.02f * 10.0f);
    EXPECT_FLOAT_EQ(Point().baseStrength, 10.0f);
    EXPECT_FLOAT_EQ(Point().position.x, 0.0f);
    // The phase is written before it is advanced, so the first write shows 0 and the second the
    // 0.25 of the first step.
    EXPECT_FLOAT_EQ(Point().phase, 0.0f);
    reactor.UpdateWindSecondary(0.25f);
    EXPECT_FLOAT_EQ(Point().phase, 0.25f) << "the phase runs at 1.0 per second";
    // Only half a second has been passed in, so 1.0 was not counted up: with no wind before it,
    // the first one starts with its fade already complete.
    EXPECT_FLOAT_EQ(reactor.GetFadeElapsed(), 1.0f);
}

TEST_F(MapModelWindReactorTest, AChangeOfPointWindCrossFadesOverOneSecond) {
    Hand({&points[0]});
    // The first wind has to be written once, so that there is something to fade from.
    reactor.UpdateWindSecondary(0.5f);
    Hand({&points[1]});
    // (seconds into the fade when written, strength, x)
    const struct {
        zk_float32 at, strength, x;
    } steps[] = {{0.0f, 10.0f, 0.0f}, {0.5f, 15.0f, 1.0f}, {1.0f, 20.0f, 2.0f}, {1.0f, 20.0f, 2.0f}};
    for (const auto& step : steps) {
        reactor.UpdateWindSecondary(0.5f);
        EXPECT_FLOAT_EQ(Point().scaledStrength, 0.02f * step.strength) << step.at;
        EXPECT_FLOAT_EQ(Point().baseStrength, step.strength) << step.at;
        EXPECT_FLOAT_EQ(Point().position.x, step.x) << step.at;
    }
    EXPECT_FLOAT_EQ(reactor.GetFadeDuration(), 1.0f);
}

TEST_F(MapModelWindReactorTest, AGonePointWindFadesToNothingOverOneSecondAndThePartIsCleared) {
    Hand({&points[1]});
    reactor.UpdateWindSecondary(0.5f);
    Hand({});
    EXPECT_EQ(reactor.GetPointWind(), nullptr);
    // Written at 0 s and 0.5 s into the fade: 20 * 1 = 20, then 20 * 0.5 = 10.
    const zk_float32 expected[] = {20.0f, 10.0f};
    for (zk_float32 strength : expected) {
        reactor.UpdateWindSecondary(0.5f);
        ASSERT_TRUE(Point().active);
        EXPECT_FLOAT_EQ(Point().baseStrength, strength);
        EXPECT_FLOAT_EQ(Point().position.x, 2.0f) << "the position stays where the wind was";
    }
    // The second update has used up the whole second, so the duration is already back to 0, while
    // the part stays active until the next write clears it.
    EXPECT_FLOAT_EQ(reactor.GetFadeDuration(), 0.0f);
    reactor.UpdateWindSecondary(0.5f);
    EXPECT_FALSE(Point().active);
    EXPECT_FLOAT_EQ(Point().scaledStrength, 0.0f);
}

TEST_F(MapModelWindReactorTest, DirectionalWindsOfAnotherCollisionAreIgnoredAndOnlyTheFirstCounts) {
    MapTargetDirectionalWind other, sameSlotOtherKey, own, open;
    MakeGlobal(other, 1.0f);
    MakeGlobal(sameSlotOtherKey, 2.0f);
    MakeGlobal(own, 3.0f);
    MakeGlobal(open, 4.0f);
    // Slot and key must both match 3 and 7: the first wind has the wrong slot, the second the
    // wrong key, the third fits. The fourth is unrestricted and open to every reactor.
    other.restricted = sameSlotOtherKey.restricted = own.restricted = true;
    other.blockSlot = 4, other.collisionKey = 7;
    sameSlotOtherKey.blockSlot = 3, sameSlotOtherKey.collisionKey = 8;
    own.blockSlot = 3, own.collisionKey = 7;
    // A restricted point wind of another collision still counts.
    points[0].restricted = true;
    points[0].blockSlot = 9;
    const struct {
        std::vector<MapWind*> winds;
        const MapTargetDirectionalWind* taken;
    } cases[] = {
        {{&other}, nullptr},
        {{&sameSlotOtherKey}, nullptr},
        {{&other, &own, &open}, &own},
        {{&open, &own}, &open},
        {{&other, &points[0]}, nullptr},
    };
    // One reactor runs through all the cases, so each list must also clear the earlier pick: the
    // last case expects none right after the open wind was taken.
    for (const auto& c : cases) {
        Hand(c.winds);
        EXPECT_EQ(reactor.GetDirectionalWind(), c.taken) << c.winds.size();
        EXPECT_EQ(reactor.GetDirectionalCount(), c.taken != nullptr ? 1 : 0);
        // A step of zero writes the wind block without moving any fade or gust.
        reactor.UpdateWindSecondary(0.0f);
        EXPECT_EQ(Directional().active, c.taken != nullptr);
    }
    EXPECT_EQ(reactor.GetPointWind(), &points[0]) << "point winds have no restriction";
}

TEST_F(MapModelWindReactorTest, TheGustFallsByTwentyPerSecondAndTheDirectionalPartIsScaled) {
    MapTargetDirectionalWind wind;
    MakeGlobal(wind, 10.0f);
    Hand({&wind});
    // The gust jumps to the wind's 10 and does not decay in this step. The block then gets 0.02 *
    // 10 = 0.2 along z and 0.4 * 10 = 4 as its value.
    reactor.UpdateWindSecondary(0.1f);
    EXPECT_FLOAT_EQ(reactor.GetGust(), 10.0f);
    EXPECT_FLOAT_EQ(Directional().vector.z, 0.02f * 10.0f) << "the direction is normalised first";
    EXPECT_FLOAT_EQ(Directional().vector.x, 0.0f);
    EXPECT_FLOAT_EQ(Directional().value, 0.4f * 10.0f);
    wind.strength.currentStrength = 0.0f;
    // A quarter second takes off 20 * 0.25 = 5: from 10 to 5, then to 0, where it stops instead of
    // going negative.
    const zk_float32 gusts[] = {5.0f, 0.0f, 0.0f};
    for (zk_float32 gust : gusts) {
        reactor.UpdateWindSecondary(0.25f);
        EXPECT_FLOAT_EQ(reactor.GetGust(), gust);
        EXPECT_FLOAT_EQ(Directional().vector.z, 0.02f * gust);
    }
    wind.strength.currentStrength = 3.0f;
    reactor.UpdateWindSecondary(0.25f);
    EXPECT_FLOAT_EQ(reactor.GetGust(), 3.0f) << "a stronger wind raises the gust at once";
    // Without a directional wind the part is switched off at once, with no fade like that of the
    // point wind.
    Hand({});
    reactor.UpdateWindSecondary(0.25f);
    EXPECT_FALSE(Directional().active);
}

TEST_F(MapModelWindReactorTest, WithoutAModelItSitsAtTheOriginAndIsNotEnabled) {
    // Filled with fives so that the zeros and the 1 in w can only come from the call.
    Vector4 centre{5.0f, 5.0f, 5.0f, 5.0f};
    reactor.GetBounds(&centre);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.w, 1.0f);
    EXPECT_FALSE(reactor.IsEnabled());
    EXPECT_EQ(reactor.GetKind(), 1);
    EXPECT_EQ(reactor.GetBlockSlot(), 3);
    EXPECT_EQ(reactor.GetCollisionKey(), 7);
}

class MapModelWindReactorGameTest : public GameTestSupport::GameTest {};

TEST_F(MapModelWindReactorGameTest, JoinsTheMapsWindSystemWhileItLives) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetMapManager(), nullptr);
    MapWindManager winds;
    // Set before the reactor attaches, because attaching is what enters it in the map's wind
    // system.
    game->GetMapManager()->SetWindSystem(&winds);
    MapModelComponent component;
    {
        // The inner scope destroys the reactor while the wind system and the component are still
        // alive, so that its leaving can be checked.
        MapModelWindReactor reactor;
        EXPECT_TRUE(reactor.Attach(&component));
        ASSERT_EQ(winds.GetReactors().size(), 1u);
        EXPECT_EQ(winds.GetReactors()[0], &reactor);
    }
    EXPECT_TRUE(winds.GetReactors().empty());
    // The wind system is a local, so the map manager must let go of its address before the test
    // returns.
    game->GetMapManager()->SetWindSystem(nullptr);
}

}  // namespace MapModelWindReactorTest
