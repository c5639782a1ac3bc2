// The cloth's wind reactor: which winds take its three point slots and two directional slots,
// that a point wind staying near keeps its action, the group filter of global directional winds,
// and what the actions are set to at the cloth's centre (the origin here: the cloth has no
// simulated part, so its box is the point (0, 0, 0)).
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/Cloth/PXClothWindActions.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

namespace MapClothWindReactorTest {

class MapClothWindReactorTest : public ::testing::Test {
protected:
    MapClothWindReactorTest() : cloth(ZKKR::GetDefaultHeap()) {
        for (zk_int32 i = 0; i < 4; ++i) {
            points[i].position = Vector4{static_cast<zk_float32>(i + 1), 0.0f, 0.0f, 10.0f};
            points[i].strength.currentStrength = 2.0f;
        }
        reactor.Attach(&cloth);
    }
    void Hand(std::vector<MapWind*> winds) { reactor.UpdateWind(winds.data(), static_cast<zk_int32>(winds.size())); }

    ClothModelCtrl cloth;
    MapPointWind points[4];
    MapClothWindReactor reactor;
};

TEST_F(MapClothWindReactorTest, OnlyTheFirstThreePointWindsGetActionsAndAStayingWindKeepsItsOwn) {
    Hand({&points[0], &points[1], &points[2], &points[3]});
    ASSERT_EQ(reactor.GetPointCount(), 3);
    for (zk_int32 i = 0; i < 3; ++i) {
        ASSERT_NE(reactor.GetPointAction(i), nullptr);
        EXPECT_EQ(reactor.GetPointWind(i), &points[i]);
        EXPECT_FLOAT_EQ(reactor.GetPointAction(i)->GetVector().x, static_cast<zk_float32>(i + 1));
        EXPECT_FLOAT_EQ(reactor.GetPointAction(i)->GetStrength(), 2.0f);
        EXPECT_FLOAT_EQ(reactor.GetPointAction(i)->GetCoefficient(), MapClothWindReactor::kActionCoefficient);
    }
    EXPECT_EQ(reactor.GetDirectionAction(), nullptr);

    // Wind 1 goes, 2 stays and moves up a slot with its action, 3 comes in with a new one.
    PXClothLocalPointWindAction* kept = reactor.GetPointAction(2);
    Hand({&points[2], &points[3]});
    ASSERT_EQ(reactor.GetPointCount(), 2);
    EXPECT_EQ(reactor.GetPointAction(0), kept);
    EXPECT_EQ(reactor.GetPointWind(1), &points[3]);
    EXPECT_NE(reactor.GetPointAction(1), nullptr);
    EXPECT_EQ(reactor.GetPointAction(2), nullptr);

    // Applying: the action follows its wind and takes its strength at the cloth's centre.
    points[2].position = Vector4{5.0f, 0.0f, 0.0f, 10.0f};
    reactor.UpdateWindSecondary(0.1f);
    EXPECT_FLOAT_EQ(kept->GetVector().x, 5.0f);
    EXPECT_FLOAT_EQ(kept->GetVector().w, 1.0f);
    EXPECT_FLOAT_EQ(kept->GetStrength(), 2.0f * (1.0f - 5.0f / 10.0f));

    reactor.Detach();
    EXPECT_EQ(reactor.GetPointCount(), 0);
    EXPECT_EQ(reactor.GetPointAction(0), nullptr);
    Hand({});  // still attached to its cloth: an empty list changes nothing
    EXPECT_EQ(reactor.GetPointCount(), 0);
}

TEST_F(MapClothWindReactorTest, DirectionalWindsOfTheReactorsGroupsSumIntoOneDirectionAction) {
    reactor.SetWind(7, 9);
    MapTargetDirectionalWind open, ours, theirs, extra;
    open.direction = Vector4{2.0f, 0.0f, 0.0f, 0.0f};
    open.radius = 100.0f;
    open.strength.currentStrength = 3.0f;
    for (MapTargetDirectionalWind* restricted : {&ours, &theirs}) {
        restricted->restricted = true;
        restricted->blockSlot = 7;
        restricted->collisionKey = 9;
        restricted->direction = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        restricted->strength.currentStrength = 4.0f;
    }
    theirs.collisionKey = 8;
    extra.direction = open.direction;
    extra.radius = open.radius;
    extra.strength = open.strength;

    Hand({&theirs, &open, &points[0], &ours, &extra});
    EXPECT_EQ(reactor.GetDirectionalCount(), 2) << "another group's global wind and a third are skipped";
    EXPECT_EQ(reactor.GetPointCount(), 1);
    PXClothLocalDirectionWindAction* direction = reactor.GetDirectionAction();
    ASSERT_NE(direction, nullptr);
    EXPECT_FLOAT_EQ(direction->GetStrength(), 0.0f);
    EXPECT_FLOAT_EQ(direction->GetCoefficient(), MapClothWindReactor::kActionCoefficient);

    // (3, 0, 0) + (0, 0, 4): strength 5 along (0.6, 0, 0.8).
    reactor.UpdateWindSecondary(0.1f);
    EXPECT_FLOAT_EQ(direction->GetStrength(), 5.0f);
    EXPECT_FLOAT_EQ(direction->GetVector().x, 0.6f);
    EXPECT_FLOAT_EQ(direction->GetVector().y, 0.0f);
    EXPECT_FLOAT_EQ(direction->GetVector().z, 0.8f);

    // Still directional winds: the action stays; none: it goes.
    Hand({&ours});
    EXPECT_EQ(reactor.GetDirectionAction(), direction);
    ours.strength.currentStrength = 0.0f;
    reactor.UpdateWindSecondary(0.1f);
    EXPECT_FLOAT_EQ(direction->GetStrength(), 0.0f);
    EXPECT_FLOAT_EQ(direction->GetVector().z, 0.0f) << "no sum: the zero direction";
    Hand({&points[0]});
    EXPECT_EQ(reactor.GetDirectionAction(), nullptr);
}

TEST(MapClothWindReactor, WithoutClothItHasNoCentreAndTakesNoWinds) {
    MapClothWindReactor reactor;
    EXPECT_EQ(reactor.GetKind(), 0);
    EXPECT_TRUE(reactor.IsEnabled());
    Vector4 centre{9.0f, 9.0f, 9.0f, 9.0f};
    reactor.GetBounds(&centre);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.w, 1.0f);
    MapPointWind wind;
    MapWind* winds[] = {&wind};
    reactor.UpdateWind(winds, 1);
    EXPECT_EQ(reactor.GetPointCount(), 0);
    EXPECT_TRUE(reactor.Attach(nullptr));
}

// The winds' strengths as a reactor reads them: full inside the inner radius, none beyond the
// outer one, linear between; a global directional wind reaches everywhere.
TEST(MapWindStrength, FallsOffLinearlyBetweenTheInnerAndOuterRadius) {
    MapPointWind point;
    point.position = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    point.innerRadius = 2.0f;
    point.position.w = 6.0f;
    point.strength.currentStrength = 8.0f;
    EXPECT_FLOAT_EQ(point.GetStrengthAt(Vector4{1.0f, 0.0f, 0.0f, 1.0f}), 8.0f);
    EXPECT_FLOAT_EQ(point.GetStrengthAt(Vector4{0.0f, 4.0f, 0.0f, 1.0f}), 4.0f);
    EXPECT_FLOAT_EQ(point.GetStrengthAt(Vector4{0.0f, 0.0f, 7.0f, 1.0f}), 0.0f);

    MapTargetDirectionalWind segment;
    segment.direction = Vector4{10.0f, 0.0f, 0.0f, 0.0f};
    segment.innerRadius = 1.0f;
    segment.radius = 3.0f;
    segment.strength.currentStrength = 4.0f;
    EXPECT_FLOAT_EQ(segment.GetStrengthAt(Vector4{5.0f, 2.0f, 0.0f, 1.0f}), 2.0f);
    EXPECT_FLOAT_EQ(segment.GetStrengthAt(Vector4{-2.0f, 0.0f, 0.0f, 1.0f}), 2.0f) << "beyond the origin end";
    EXPECT_FLOAT_EQ(segment.GetStrengthAt(Vector4{5.0f, 0.0f, 9.0f, 1.0f}), 0.0f);
    segment.windFlags = MapTargetDirectionalWind::kFlagGlobal;
    EXPECT_FLOAT_EQ(segment.GetStrengthAt(Vector4{5.0f, 0.0f, 9.0f, 1.0f}), 4.0f);
}

class MapClothWindReactorGameTest : public GameTestSupport::GameTest {};

TEST_F(MapClothWindReactorGameTest, JoinsTheMapsWindSystemWhileAttached) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetMapManager(), nullptr);
    MapWindManager winds;
    game->GetMapManager()->SetWindSystem(&winds);
    ClothModelCtrl cloth(ZKKR::GetDefaultHeap());
    {
        MapClothWindReactor reactor;
        EXPECT_TRUE(reactor.Attach(&cloth));
        EXPECT_TRUE(reactor.Attach(&cloth));
        ASSERT_EQ(winds.GetReactors().size(), 1u);
        EXPECT_EQ(winds.GetReactors()[0], &reactor);
    }
    EXPECT_TRUE(winds.GetReactors().empty()) << "the destructor detaches";
    game->GetMapManager()->SetWindSystem(nullptr);
}

}  // namespace MapClothWindReactorTest
