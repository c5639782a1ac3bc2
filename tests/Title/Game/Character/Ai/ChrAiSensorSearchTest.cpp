// The AI's sensor searches over the world's target table: the player the enemy generators created
// is found by the character kinds, the searcher is left out, and the kinds' radius, order, limit
// and live-only flag hold; map points are found by kind 19.
#include "Title/Source/Game/Character/Ai/ChrAiSensorSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrAiSensorSearchTest {

// A world in play whose local player the enemy generators created at (4, 0, -2).
class SensorSearchTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    // The constructor runs before SetUp, so the start position is already in place when the base
    // SetUp runs.
    SensorSearchTest() { playerStart = Vector4{4.0f, 0.0f, -2.0f, 1.0f}; }
    void SetUp() override {
        LocalPlayerWorldTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the lines below from using a world that did not come up.
        if (HasFatalFailure()) return;
        ASSERT_NE(game->GetTargetManager(), nullptr);
        // Runs once, before any test body. Targets registered later through Add are searched
        // without another Update.
        game->GetTargetManager()->Update();
    }
    void TearDown() override {
        // Targets leave the manager before owned frees them, and before the base TearDown, while
        // game can still be used. If SetUp stopped early, owned is empty and game is not touched.
        for (auto& t : owned) ZKTest::UnregisterTarget(game->GetTargetManager(), t.get());
        owned.clear();
        LocalPlayerWorldTest::TearDown();
    }
    // Creates a target, places it and registers it. The fixture keeps ownership, so the returned
    // pointer is valid until TearDown. T must derive from TargetCtrl.
    template <class T>
    T* Add(const Vector4& position) {
        owned.push_back(std::make_unique<T>());
        T* target = static_cast<T*>(owned.back().get());
        // Both points get the same value, so a test's distances hold whichever of them a search
        // measures.
        target->position = target->targetPoint = position;
        ZKTest::RegisterTarget(game->GetTargetManager(), target);
        return target;
    }
    // A radius of 0 sets no explicit bound: character kinds then use their own radius, and map
    // points are found at any distance. Searcher, limit and kindFlag keep the request's defaults.
    static AiSensorSearchRequest Request(zk_int32 kind, const Vector4& origin, zk_float32 radius = 0.0f) {
        AiSensorSearchRequest request;
        request.kind = kind;
        request.origin = origin;
        request.radius = radius;
        return request;
    }
    // Keeps the order of the hits, so comparing the result with a list checks the order as well as
    // the members.
    static std::vector<TargetCtrl*> Targets(const std::vector<SensorHit>& hits) {
        std::vector<TargetCtrl*> out;
        for (const SensorHit& hit : hits) out.push_back(hit.GetTarget());
        return out;
    }

    std::vector<std::unique_ptr<TargetCtrl>> owned;
};

TEST_F(SensorSearchTest, ACharacterSearchFindsThePlayerThroughTheTargetTable) {
    ASSERT_GT(player->GetTargetCount(), 0u);
    TargetCtrl* playerTarget = player->GetTarget(0);
    const Vector4 near = {2.0f, 0.0f, -2.0f, 1.0f};
    for (zk_int32 kind : {AiSensorSearchRequest::kKindCharactersNearestFirst, AiSensorSearchRequest::kKindCharacters}) {
        const std::vector<SensorHit> hits = SearchAiSensor(Request(kind, near));
        // Fatal on purpose: hits[0] is read below and must exist.
        ASSERT_EQ(Targets(hits), std::vector<TargetCtrl*>{playerTarget}) << kind;
        EXPECT_EQ(hits[0].GetTarget()->GetEntity(), player);
        EXPECT_TRUE(hits[0].IsAccepting());
        // The player holds the area against anyone else, never against itself.
        EXPECT_EQ(hits[0].TestCharacterState(nullptr), -1);
        EXPECT_EQ(hits[0].TestCharacterState(player), 0);
    }
    // Beyond the characters' own radius, or the request's, nobody is found.
    EXPECT_TRUE(SearchAiSensor(Request(AiSensorSearchRequest::kKindCharacters, {12.0f, 0.0f, -2.0f, 1.0f})).empty());
    // The player at x = 4 is 2 m from x = 2, just outside 1.5. The search above starts 8 m away
    // and gives no radius, so there the kind's own limit applies.
    EXPECT_TRUE(SearchAiSensor(Request(AiSensorSearchRequest::kKindCharacters, near, 1.5f)).empty());
    // The player searching leaves itself out; kinds the sensor has no search for find nothing.
    AiSensorSearchRequest own = Request(AiSensorSearchRequest::kKindCharacters, near);
    // The same request without a searcher found the player in the loop above, so the empty result
    // comes from this field alone.
    own.searcher = player;
    EXPECT_TRUE(SearchAiSensor(own).empty());
    EXPECT_TRUE(SearchAiSensor(Request(2, near)).empty());
}

TEST_F(SensorSearchTest, KindOneIsNearestFirstTheLimitCutsAndTheKindFlagKeepsTheLiving) {
    TargetCtrl* playerTarget = player->GetTarget(0);
    // Shares the player's z, so distances are plain x differences: dead 1, mid 3, player 4.
    const Vector4 origin = {0.0f, 0.0f, -2.0f, 1.0f};
    ZKTest::FakeCharacterTarget* dead = Add<ZKTest::FakeCharacterTarget>({1.0f, 0.0f, -2.0f, 1.0f});
    dead->alive = false;
    ZKTest::FakeCharacterTarget* mid = Add<ZKTest::FakeCharacterTarget>({3.0f, 0.0f, -2.0f, 1.0f});
    const std::vector<SensorHit> all = SearchAiSensor(Request(AiSensorSearchRequest::kKindCharactersNearestFirst, origin));
    // The player existed before both fakes yet is expected last, so creation order would not pass.
    EXPECT_EQ(Targets(all), (std::vector<TargetCtrl*>{dead, mid, playerTarget}));
    EXPECT_FALSE(all[0].IsAccepting());
    EXPECT_EQ(all[0].TestCharacterState(nullptr), 0) << "the dead hold nothing";

    AiSensorSearchRequest request = Request(AiSensorSearchRequest::kKindCharactersNearestFirst, origin);
    request.kindFlag = 1;
    // The dead target is nearest, so getting mid shows that the living are picked before the limit
    // counts; cutting first would leave nothing.
    request.limit = 1;
    EXPECT_EQ(Targets(SearchAiSensor(request)), std::vector<TargetCtrl*>{mid});
    // A limit of 0 means no cut, so both living targets return, still nearest first.
    request.limit = 0;
    EXPECT_EQ(Targets(SearchAiSensor(request)), (std::vector<TargetCtrl*>{mid, playerTarget}));
}

TEST_F(SensorSearchTest, KindNineteenFindsMapPointsWithinTheRadiusOrAtAnyDistance) {
    ZKTest::FakeLocationTarget* far = Add<ZKTest::FakeLocationTarget>({50.0f, 0.0f, 0.0f, 1.0f});
    ZKTest::FakeLocationTarget* near = Add<ZKTest::FakeLocationTarget>({1.0f, 0.0f, 0.0f, 1.0f});
    const Vector4 origin = {0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<SensorHit> any = SearchAiSensor(Request(AiSensorSearchRequest::kKindMapPoints, origin));
    // Only the count is checked, so no order is required here. It also shows that the player's
    // target is not among the map points.
    EXPECT_EQ(any.size(), 2u);
    // With a radius of 5, the point 1 m away stays and the one 50 m away drops out.
    const std::vector<SensorHit> close = SearchAiSensor(Request(AiSensorSearchRequest::kKindMapPoints, origin, 5.0f));
    EXPECT_EQ(Targets(close), std::vector<TargetCtrl*>{near});
    EXPECT_TRUE(close[0].IsAccepting());
    EXPECT_EQ(close[0].TestCharacterState(player), 0);
    (void)far;
}

}  // namespace ChrAiSensorSearchTest
